// The resources of this program (resources.txt.in) and of the library it
// links (library.txt), read back through the layer's resource API.
#include <windows.h>

#include <dlfcn.h>
#include <string.h>

#include <string>
#include <vector>

#include "check.h"

// Reads resources back with the FindResource, LoadString and Enum calls and compares each result
// with a value written into the test. A NULL module means the running program; the library is
// reached through the address of the function declared here. The helpers turn a lookup into text,
// either the bytes or "<error n>", so success and failure are checked by the same comparison. The
// enumeration callbacks gather names into a struct passed through LONG_PTR. Each check function
// covers one area, and main runs them in turn before taking its exit code from the summary.
extern "C" int resource_library_anchor(void);

namespace {

const LPCSTR userdata = "USERDATA";

// The string is built from pointer and size, not up to a NUL, because the data may hold zero
// bytes: the 256-byte resource starts with one.
std::string resource_bytes(HMODULE module, HRSRC resource)
{
    DWORD size = SizeofResource(module, resource);
    HGLOBAL data = LoadResource(module, resource);
    const char *p = static_cast<const char *>(LockResource(data));
    if (!p)
        return "<no data>";
    return std::string(p, size);
}

// The type comes before the name here, as in FindResourceExA; FindResourceA takes them the other
// way round. The language counts only when ex is true. The last error is read straight after the
// failed find, so a missing name gives "<error 1814>".
std::string find_bytes(HMODULE module, LPCSTR type, LPCSTR name, WORD language = 0, bool ex = false)
{
    HRSRC r = ex ? FindResourceExA(module, type, name, language) : FindResourceA(module, name, type);
    if (!r)
        return "<error " + std::to_string(GetLastError()) + ">";
    return resource_bytes(module, r);
}

// The names an enumeration passes, "#n" for ordinals.
struct enumeration {
    std::vector<std::string> names;
    HMODULE module = nullptr;
    // Negative means no limit.
    int stop_after = -1;
};

// An ordinal is a small number in place of a pointer and must not be read as a string, hence the
// IS_INTRESOURCE test. With stop_after 2 the first name returns TRUE (1 < 2) and the second FALSE
// (2 < 2), which ends the enumeration with two names collected.
BOOL CALLBACK collect_name(HMODULE module, LPCSTR, LPSTR name, LONG_PTR param)
{
    enumeration *e = reinterpret_cast<enumeration *>(param);
    e->module = module;
    e->names.push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(LOWORD((ULONG_PTR)name)) : std::string(name));
    return e->stop_after < 0 || static_cast<int>(e->names.size()) < e->stop_after;
}

// Works as collect_name does, but ignores stop_after and so runs through to the last type.
BOOL CALLBACK collect_type(HMODULE module, LPSTR type, LONG_PTR param)
{
    enumeration *e = reinterpret_cast<enumeration *>(param);
    e->module = module;
    e->names.push_back(IS_INTRESOURCE(type) ? "#" + std::to_string(LOWORD((ULONG_PTR)type)) : std::string(type));
    return TRUE;
}

// No names give "", and the comma goes in only once there is text before it.
std::string joined(const std::vector<std::string> &v)
{
    std::string out;
    for (const std::string &s : v)
        out += (out.empty() ? "" : ",") + s;
    return out;
}

// The text has 15 characters, so the expected length is the smaller of 15 and size - 1: a size of
// 15 leaves room for 14 characters and the NUL.
void check_load_string_lengths()
{
    // A buffer of 128 bytes shared by the cases and never cleared.
    static const struct {
        int size;
        int expected;
    } cases[] = {{128, 15}, {16, 15}, {15, 14}, {2, 1}, {1, 0}};
    char buffer[128];
    memset(buffer, 'x', sizeof(buffer));
    // The sizes go down on purpose. For 15, 2 and 1 the byte at buffer[n] still holds a letter of
    // the longer text before it, so the NUL check passes only if this call wrote the NUL.
    for (const auto &c : cases) {
        int n = LoadStringA(nullptr, 0, buffer, c.size);
        std::string what = "size " + std::to_string(c.size);
        CHECK_MSG(n == c.expected, what + ": length " + std::to_string(n));
        CHECK_MSG(memcmp(buffer, "String resource", n) == 0, what + ": text");
        CHECK_MSG(buffer[n] == 0, what + ": NUL termination");
    }
    // No room at all: nothing is written.
    buffer[0] = 'x';
    CHECK(LoadStringA(nullptr, 0, buffer, 0) == 0);
    CHECK(buffer[0] == 'x');
    CHECK(LoadStringA(nullptr, 0, buffer, -1) == 0);
    CHECK(buffer[0] == 'x');
    // The instance of the program is the same as NULL.
    CHECK(LoadStringA(GetModuleHandleA(nullptr), 0, buffer, 128) == 15);
}

// String n lies in block n / 16 + 1, slot n % 16: 15 is the last slot of block 1, 16 the first of
// block 2. An empty string and an undefined one in an existing block both return 0 and leave the
// last error alone; only a missing block sets it.
void check_load_string_entries()
{
    static const struct {
        UINT id;
        const char *text;
    } cases[] = {
        {1, ""},                      // empty by the script
        {2, ""},                      // not defined, in a block that exists
        {14, ""},
        {15, "end of block one"},     // last slot of block 1
        {16, "start of block two"},   // first slot of block 2
        {17, ""},
    };
    for (const auto &c : cases) {
        char buffer[64];
        // The fill makes a missing NUL visible, and strnlen below keeps the read inside the buffer
        // in that case.
        memset(buffer, 'x', sizeof(buffer));
        SetLastError(0xdead);
        int n = LoadStringA(nullptr, c.id, buffer, sizeof(buffer));
        std::string what = "string " + std::to_string(c.id);
        CHECK_MSG(n == static_cast<int>(strlen(c.text)), what + ": length " + std::to_string(n));
        CHECK_TEXT(std::string(buffer, strnlen(buffer, sizeof(buffer))), c.text, what);
        CHECK_MSG(GetLastError() == 0xdead, what + ": last error untouched");
    }

    // A block that does not exist.
    char buffer[16] = "untouched";
    SetLastError(0);
    // 500 / 16 + 1 is block 32. The failure still empties the buffer, which held text before the
    // call.
    CHECK(LoadStringA(nullptr, 500, buffer, sizeof(buffer)) == 0);
    CHECK(GetLastError() == ERROR_RESOURCE_NAME_NOT_FOUND);
    CHECK(buffer[0] == 0);

    // The size of block 1 in the file's format: 16 counted strings.
    HRSRC block = FindResourceA(nullptr, MAKEINTRESOURCEA(1), RT_STRING);
    CHECK(block != nullptr);
    // 16 length words take 32 bytes; "String resource" and "end of block one" add 31 characters of
    // 2 bytes, 94 bytes in all.
    CHECK(SizeofResource(nullptr, block) == 16 * 2 + 2 * (15 + 16));
}

void check_long_strings()
{
    char buffer[256];
    // The three ids share block 1876, in slots 0 to 2, so the 0 for 30002 comes from a block that
    // exists.
    CHECK(LoadStringA(nullptr, 30000, buffer, 256) == 254);
    CHECK(strlen(buffer) == 254 && buffer[0] == 'r' && buffer[253] == 'r');
    CHECK(LoadStringA(nullptr, 30001, buffer, 256) == 255); // fills the buffer
    CHECK(strlen(buffer) == 255 && buffer[254] == 's');
    CHECK(LoadStringA(nullptr, 30001, buffer, 255) == 254);
    CHECK(strlen(buffer) == 254);
    CHECK(LoadStringA(nullptr, 30002, buffer, 256) == 0);
}

void check_conversions()
{
    // U+00E9 and U+20AC are in code page 1252; U+03A9 is not.
    char buffer[64];
    int n = LoadStringA(nullptr, 40, buffer, sizeof(buffer));
    // The character outside the code page becomes "?", one byte for one character, so the ANSI and
    // wide lengths are both 14.
    CHECK_TEXT(std::string(buffer, n > 0 ? n : 0), "caf\xe9 \x80uro ?\t\"\\", "string 40, ANSI");
    CHECK(n == 14);

    WCHAR wide[64];
    n = LoadStringW(nullptr, 40, wide, 64);
    CHECK(n == 14);
    CHECK(std::u16string(wide) == u"caf\u00e9 \u20acuro \u03a9\t\"\\");
    CHECK(LoadStringW(nullptr, 40, wide, 5) == 4);
    CHECK(std::u16string(wide) == u"caf\u00e9");

    // Size 0: a read-only pointer to the string in the resource, and its
    // length; the string there has no NUL of its own.
    const WCHAR *p = nullptr;
    // With size 0 the buffer argument is really the address of a pointer, which the call fills in;
    // hence the cast.
    n = LoadStringW(nullptr, 0, reinterpret_cast<LPWSTR>(&p), 0);
    CHECK(n == 15);
    CHECK(p && std::u16string(p, 15) == u"String resource");
    p = nullptr;
    // p was reset to NULL, so this shows that even an empty string yields a pointer.
    CHECK(LoadStringW(nullptr, 1, reinterpret_cast<LPWSTR>(&p), 0) == 0);
    CHECK(p != nullptr);
    CHECK(LoadStringW(nullptr, 1, wide, 64) == 0);
    CHECK(wide[0] == 0);
}

void check_languages()
{
    // Neither block is neutral: the user's default language (0x409) wins,
    // and its block is used as a whole.
    char buffer[32];
    CHECK(LoadStringA(nullptr, 100, buffer, sizeof(buffer)) == 7);
    CHECK_TEXT(buffer, "English", "string 100");
    // 101 shares block 7 with 100. The English block has nothing in that slot, and no other
    // language's block is tried for it.
    CHECK(LoadStringA(nullptr, 101, buffer, sizeof(buffer)) == 0);

    CHECK(LoadStringA(nullptr, 200, buffer, sizeof(buffer)) == 7);
    CHECK_TEXT(buffer, "neutral", "string 200");

    CHECK_TEXT(find_bytes(nullptr, userdata, MAKEINTRESOURCEA(3)), "abcde", "neutral before others");
    CHECK_TEXT(find_bytes(nullptr, MAKEINTRESOURCEA(303), MAKEINTRESOURCEA(1)), "abcde", "neutral before 0x409");
    CHECK_TEXT(find_bytes(nullptr, MAKEINTRESOURCEA(301), MAKEINTRESOURCEA(1)), "english", "0x409 before 0x407");
    CHECK_TEXT(find_bytes(nullptr, MAKEINTRESOURCEA(302), MAKEINTRESOURCEA(1)), "deutsch", "any language last");

    CHECK_TEXT(find_bytes(nullptr, userdata, MAKEINTRESOURCEA(3), 0x407, true), "deutsch", "exact 0x407");
    CHECK_TEXT(find_bytes(nullptr, userdata, MAKEINTRESOURCEA(3), 0, true), "abcde", "FindResourceExA neutral");
    // The Ex form asks for one language and does not fall back to 0x409, which this resource does
    // have.
    CHECK_TEXT(find_bytes(nullptr, MAKEINTRESOURCEA(301), MAKEINTRESOURCEA(1), 0x40C, true), "<error 1815>",
               "missing language");
    // This id is 0x400, distinct from the 0 that asks for the neutral entry.
    CHECK_TEXT(find_bytes(nullptr, MAKEINTRESOURCEA(301), MAKEINTRESOURCEA(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                          true),
               "english", "the user's default language");
}

void check_file_resources()
{
    std::string bytes;
    for (int i = 0; i < 256; i++)
        bytes += static_cast<char>(i);
    static const struct {
        LPCSTR type;
        LPCSTR name;
        const char *what;
    } spellings[] = {
        {"USERDATA", MAKEINTRESOURCEA(1), "ordinal"},
        {"userdata", MAKEINTRESOURCEA(1), "type in lower case"},
        {"UserData", "#1", "\"#1\" form of the name"},
    };
    for (const auto &s : spellings)
        CHECK_TEXT(find_bytes(nullptr, s.type, s.name), bytes, s.what);
    CHECK_TEXT(find_bytes(GetModuleHandleA(nullptr), userdata, MAKEINTRESOURCEA(1)), bytes, "program's own handle");

    // An empty resource is still found and loaded; only its size is 0, unlike a missing one, whose
    // handle is NULL.
    HRSRC empty = FindResourceA(nullptr, MAKEINTRESOURCEA(2), userdata);
    CHECK(empty != nullptr);
    CHECK(SizeofResource(nullptr, empty) == 0);
    CHECK(LoadResource(nullptr, empty) != nullptr);

    HRSRC five = FindResourceA(nullptr, MAKEINTRESOURCEA(3), userdata);
    CHECK(SizeofResource(nullptr, five) == 5);
    HGLOBAL data = LoadResource(nullptr, five);
    // The loaded handle is itself the address of the data.
    CHECK(LockResource(data) == data);
    CHECK(FindResourceA(nullptr, MAKEINTRESOURCEA(3), userdata) == five);

    // Named resources, any case and the "#n" form of the type.
    CHECK_TEXT(find_bytes(nullptr, "#300", "alpha"), "abcde", "named resource");
    CHECK_TEXT(find_bytes(nullptr, MAKEINTRESOURCEA(300), "BeTa"), "abcde", "named resource");
    CHECK_TEXT(find_bytes(nullptr, MAKEINTRESOURCEA(300), "#7"), "abcde", "\"#7\"");
    CHECK_TEXT(find_bytes(nullptr, MAKEINTRESOURCEA(300), "gamma"), "<error 1814>", "missing name");
}

// The error tells how far the lookup got: 1812 for a module with no resources, 1813 for an unknown
// type, 1814 for a known type without that name.
void check_errors()
{
    static const struct {
        LPCSTR type;
        LPCSTR name;
        const char *expected;
    } cases[] = {
        {userdata, MAKEINTRESOURCEA(4), "<error 1814>"},
        {userdata, MAKEINTRESOURCEA(0), "<error 1814>"},
        {"NOSUCH", MAKEINTRESOURCEA(1), "<error 1813>"},
        {MAKEINTRESOURCEA(299), MAKEINTRESOURCEA(1), "<error 1813>"},
    };
    for (const auto &c : cases)
        CHECK_TEXT(find_bytes(nullptr, c.type, c.name), c.expected, "missing resource");

    // A module without any resources.
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    CHECK(kernel32 != nullptr);
    CHECK_TEXT(find_bytes(kernel32, RT_STRING, MAKEINTRESOURCEA(1)), "<error 1812>", "module without resources");
    enumeration e;
    SetLastError(0);
    CHECK(!EnumResourceNamesA(kernel32, userdata, collect_name, (LONG_PTR)&e));
    CHECK(GetLastError() == ERROR_RESOURCE_DATA_NOT_FOUND);
    char buffer[8];
    CHECK(LoadStringA(kernel32, 0, buffer, sizeof(buffer)) == 0);

    // Handles that are none.
    CHECK(SizeofResource(nullptr, nullptr) == 0);
    CHECK(LoadResource(nullptr, nullptr) == nullptr);
}

void check_enumeration()
{
    enumeration e;
    CHECK(EnumResourceNamesA(nullptr, userdata, collect_name, (LONG_PTR)&e));
    CHECK_TEXT(joined(e.names), "#1,#2,#3", "USERDATA names, once per name whatever the languages");
    CHECK(e.module == GetModuleHandleA(nullptr));

    // A fresh struct is needed before each run, since the callbacks append to names and stop_after
    // would carry over.
    e = enumeration();
    CHECK(EnumResourceNamesA(nullptr, MAKEINTRESOURCEA(300), collect_name, (LONG_PTR)&e));
    CHECK_TEXT(joined(e.names), "ALPHA,BETA,#2,#7", "names before ordinals, each sorted");

    e = enumeration();
    e.stop_after = 2;
    // A stop by the callback makes the call itself return FALSE, though the names gathered so far
    // remain.
    CHECK(!EnumResourceNamesA(nullptr, "#300", collect_name, (LONG_PTR)&e));
    CHECK_TEXT(joined(e.names), "ALPHA,BETA", "stopped by the callback");

    e = enumeration();
    SetLastError(0);
    CHECK(!EnumResourceNamesA(nullptr, "NOSUCH", collect_name, (LONG_PTR)&e));
    CHECK(GetLastError() == ERROR_RESOURCE_TYPE_NOT_FOUND);
    CHECK(e.names.empty());

    e = enumeration();
    CHECK(EnumResourceTypesA(nullptr, collect_type, (LONG_PTR)&e));
    // Named types come first, then ordinals in rising order; #6 is RT_STRING.
    CHECK_TEXT(joined(e.names), "USERDATA,#6,#300,#301,#302,#303", "types");
}

// The library's module handle is the load address that dladdr reports for a function inside it.
// The lookups then go both ways, to show that neither module finds the other's resources.
void check_library()
{
    Dl_info info;
    CHECK(dladdr(reinterpret_cast<void *>(&resource_library_anchor), &info) != 0);
    HMODULE library = static_cast<HMODULE>(info.dli_fbase);
    CHECK(library != GetModuleHandleA(nullptr));

    char buffer[32];
    CHECK(LoadStringA(library, 0, buffer, sizeof(buffer)) == 14);
    CHECK_TEXT(buffer, "library string", "the library's string 0");
    CHECK_TEXT(find_bytes(library, "LIBONLY", MAKEINTRESOURCEA(1)), "library data\n", "the library's resource");
    CHECK_TEXT(find_bytes(nullptr, "LIBONLY", MAKEINTRESOURCEA(1)), "<error 1813>", "not the program's");
    CHECK_TEXT(find_bytes(library, userdata, MAKEINTRESOURCEA(1)), "<error 1813>", "not the library's");

    enumeration e;
    CHECK(EnumResourceTypesA(library, collect_type, (LONG_PTR)&e));
    CHECK_TEXT(joined(e.names), "LIBONLY,#6", "the library's types");
    CHECK(e.module == library);
}

} // namespace

int main()
{
    check_load_string_lengths();
    check_load_string_entries();
    check_long_strings();
    check_conversions();
    check_languages();
    check_file_resources();
    check_errors();
    check_enumeration();
    check_library();
    return check::summary("resources");
}
