// Damaged resource images and string blocks: the layer's reader takes what
// comes before the damage and refuses the rest, and never reads past the
// data (the sanitizer build sees any such read).  First the reader on its
// own, then a damaged image registered for this program, which has no
// resources of its own, read through FindResourceA and LoadStringW.
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "../../platform/common/resource_format.h"
#include "byte_fields.h"
#include "check.h"

extern "C" void layer_register_resources(const void *anchor, const void *data, unsigned size);

namespace {

typedef std::vector<BYTE> bytes;

struct entry_spec {
    WORD type;
    std::u16string name; // empty: the ordinal below
    WORD ordinal;
    bytes data;
    DWORD header_size = 0; // 0: the right size
    DWORD data_size = ~0u; // ~0: the right size
    size_t cut_header = 0; // bytes of the fixed fields left out
};

// One entry as the resource compiler writes it, or damaged as the entry describes.
bytes make_entry(const entry_spec &e)
{
    bytes h;
    put_word(h, 0xFFFF);
    put_word(h, e.type);
    if (e.name.empty()) {
        put_word(h, 0xFFFF);
        put_word(h, e.ordinal);
    } else {
        for (char16_t c : e.name)
            put_word(h, c);
        put_word(h, 0);
    }
    pad_to_dword(h);
    put_dword(h, 0);      // DataVersion
    put_word(h, 0x30);    // MemoryFlags
    put_word(h, 0x409);   // LanguageId
    put_dword(h, 0);      // Version
    put_dword(h, 0);      // Characteristics
    h.resize(h.size() - e.cut_header);
    bytes out;
    put_dword(out, e.data_size == ~0u ? static_cast<DWORD>(e.data.size()) : e.data_size);
    put_dword(out, e.header_size ? e.header_size : static_cast<DWORD>(h.size() + 8));
    out.insert(out.end(), h.begin(), h.end());
    // A header size a little past the fields: the rest of it is zeros.
    while (e.header_size && e.header_size <= 0x40 && out.size() < e.header_size)
        out.push_back(0);
    out.insert(out.end(), e.data.begin(), e.data.end());
    pad_to_dword(out);
    return out;
}

bytes image_of(const std::vector<entry_spec> &entries)
{
    // The leading empty entry that marks the format.
    bytes image = make_entry({0, u"", 0, {}});
    for (const entry_spec &e : entries) {
        bytes b = make_entry(e);
        image.insert(image.end(), b.begin(), b.end());
    }
    return image;
}

// The names the reader took, "#n" for ordinals, each with its data size.
std::string read_names(const BYTE *image, size_t size, bool &whole)
{
    std::string names;
    whole = resource_format::read_image(image, size, [&](const resource_format::entry &e) {
        const BYTE *base = image;
        bool inside = e.data >= base && e.size <= size && static_cast<size_t>(e.data - base) <= size - e.size;
        check::that(inside && reinterpret_cast<uintptr_t>(e.data) % 4 == 0, __FILE__, __LINE__,
                    "the data lie inside the image, on a DWORD boundary");
        std::string name;
        for (char16_t c : e.name.name)
            name += static_cast<char>(c);
        names += (e.name.is_name ? name : "#" + std::to_string(e.name.ordinal)) + ":" + std::to_string(e.size) + " ";
    });
    return names;
}

const bytes four = {1, 2, 3, 4};

void test_images()
{
    struct image_case {
        const char *what;
        std::vector<entry_spec> entries;
        const char *names; // what is read
        bool whole;        // the whole image was read
    };
    const image_case cases[] = {
        {"two resources", {{10, u"", 1, four}, {10, u"NAMED", 0, {5}}}, "#1:4 NAMED:1 ", true},
        {"no resource at all", {}, "", true},
        // Any header size of 8 or more was taken; one that is no multiple
        // of 4 puts the data and the next entry off their boundaries.
        {"a header size that is no multiple of 4",
         {{10, u"", 1, four}, {10, u"", 2, four, 0x22}, {10, u"", 3, four}}, "#1:4 ", false},
        {"a header size below the fixed fields", {{10, u"", 1, four}, {10, u"", 2, four, 4}}, "#1:4 ", false},
        {"a header size beyond the image", {{10, u"", 2, four, 0x10000}}, "", false},
        {"data beyond the image", {{10, u"", 1, four}, {10, u"", 2, four, 0, 5}}, "#1:4 ", false},
        {"data of 4 GB", {{10, u"", 2, four, 0, 0xFFFFFFFE}}, "", false},
        {"fixed fields cut short", {{10, u"", 2, four, 0, ~0u, 4}}, "", false},
        {"a name that runs to the end of the header", {{10, u"ABCDEFGHIJKLMNOPQRSTU", 0, four, 0x30}}, "", false},
    };
    for (const image_case &c : cases) {
        bytes image = image_of(c.entries);
        bool whole = false;
        std::string names = read_names(image.data(), image.size(), whole);
        CHECK_TEXT(names, c.names, std::string(c.what) + ": the resources read");
        CHECK_MSG(whole == c.whole, std::string(c.what) + ": " + (c.whole ? "read whole" : "refused from the damage on"));
    }

    // Every cut of a good image is read without a byte beyond the cut.
    bytes image = image_of({{10, u"", 1, four}, {10, u"NAMED", 0, {5, 6, 7}}});
    for (size_t cut = 0; cut < image.size(); cut++) {
        std::vector<BYTE> *copy = new std::vector<BYTE>(image.begin(), image.begin() + cut);
        bool whole;
        read_names(copy->data(), copy->size(), whole);
        delete copy;
    }

    // An image off a DWORD boundary is refused whole.
    std::vector<DWORD> room(image.size() / 4 + 1);
    BYTE *shifted = reinterpret_cast<BYTE *>(room.data()) + 2;
    memcpy(shifted, image.data(), image.size() - 2);
    bool whole = true;
    CHECK_TEXT(read_names(shifted, image.size() - 2, whole), "", "an image off a DWORD boundary: nothing read");
    CHECK_MSG(!whole, "an image off a DWORD boundary is refused");
}

// A string block: for each string its length and characters.
bytes block_of(const std::vector<std::u16string> &strings, int bad_length_at = -1)
{
    bytes b;
    for (size_t i = 0; i < strings.size(); i++) {
        put_word(b, static_cast<int>(i) == bad_length_at ? 0x7FFF : static_cast<WORD>(strings[i].size()));
        for (char16_t c : strings[i])
            put_word(b, c);
    }
    return b;
}

void test_string_blocks()
{
    struct block_case {
        const char *what;
        bytes block;
        unsigned slot;
        const char16_t *text; // NULL: refused
    };
    const block_case cases[] = {
        {"the first string", block_of({u"one", u"two"}), 0, u"one"},
        {"the second string", block_of({u"one", u"two"}), 1, u"two"},
        {"an empty string", block_of({u"", u"x"}), 0, u""},
        {"beyond the last string", block_of({u"one"}), 1, nullptr},
        {"a length past the block's end", block_of({u"one", u"two"}, 1), 1, nullptr},
        {"a length past the end before the string", block_of({u"one", u"two"}, 0), 1, nullptr},
        {"an odd byte at the end", [] { bytes b = block_of({u"ab"}); b.resize(b.size() - 1); return b; }(), 0, nullptr},
        {"an empty block", {}, 0, nullptr},
    };
    for (const block_case &c : cases) {
        // The block alone on the heap, so that a read past it is seen.
        BYTE *copy = new BYTE[c.block.size()];
        if (!c.block.empty())
            memcpy(copy, c.block.data(), c.block.size());
        const WCHAR *text = nullptr;
        int length = -1;
        bool found = resource_format::block_string(copy, static_cast<DWORD>(c.block.size()), c.slot, text, length);
        std::u16string got = found ? std::u16string(text, length) : u"";
        CHECK_MSG(found == (c.text != nullptr) && (!found || got == c.text), std::string(c.what));
        delete[] copy;
    }
    bytes block = block_of({u"one"});
    std::vector<WORD> room(block.size() / 2 + 1);
    const BYTE *odd = reinterpret_cast<const BYTE *>(room.data()) + 1;
    const WCHAR *text;
    int length;
    CHECK_MSG(!resource_format::block_string(odd, 4, 0, text, length), "a block off a WORD boundary is refused");
}

// A damaged image of this program's own, through the API: what lies
// before the damage is found, the damaged entry and what follows are not,
// and a damaged string block is an error, not a read past it.
void test_registered_image()
{
    bytes image = image_of({
        {6, u"", 1, block_of({u"good", u"also"})},
        {6, u"", 2, block_of({u"x", u"y"}, 0)},
        {10, u"", 7, four, 0x22},
        {6, u"", 3, block_of({u"after"})},
    });
    static std::vector<DWORD> kept; // the image lives as long as the module
    kept.assign(image.size() / 4 + 1, 0);
    memcpy(kept.data(), image.data(), image.size());
    layer_register_resources(reinterpret_cast<const void *>(&test_registered_image), kept.data(),
                             static_cast<unsigned>(image.size()));

    WCHAR buffer[16];
    CHECK(LoadStringW(NULL, 0, buffer, 16) == 4 && std::u16string(buffer) == u"good");
    CHECK(LoadStringW(NULL, 1, buffer, 16) == 4 && std::u16string(buffer) == u"also");
    SetLastError(0);
    buffer[0] = 'z';
    int got = LoadStringW(NULL, 17, buffer, 16);
    CHECK_MSG(got == 0 && buffer[0] == 0 && GetLastError() == ERROR_INVALID_DATA,
              "a damaged string block: 0, an empty buffer, ERROR_INVALID_DATA: " + std::to_string(got) + ", " +
                  std::to_string(GetLastError()));
    SetLastError(0);
    CHECK_MSG(FindResourceA(NULL, MAKEINTRESOURCEA(7), MAKEINTRESOURCEA(10)) == NULL &&
                  GetLastError() == ERROR_RESOURCE_TYPE_NOT_FOUND,
              "the entry with a damaged header is not found: " + std::to_string(GetLastError()));
    SetLastError(0);
    CHECK_MSG(LoadStringW(NULL, 32, buffer, 16) == 0 && GetLastError() == ERROR_RESOURCE_NAME_NOT_FOUND,
              "the block after the damage is not found: " + std::to_string(GetLastError()));
}

} // namespace

int main()
{
    test_images();
    test_string_blocks();
    test_registered_image();
    return check::summary("resource_images");
}
