// Icons and cursors: their records in the user handle table, the choice
// of an image from a group resource, and the loaders.  The system's own
// icons and cursors are resources of user32 (images.txt), found as any
// module's are.
//
// An icon or cursor keeps the image it was made from as the resource holds
// it: a BITMAPINFOHEADER, the colour table, the XOR bits and the AND mask,
// bottom-up, the header's height being that of both masks.  Every field is
// checked against the resource's size before it is used.
#include "wm.h"
#include "layer.h"
#include "resource_format.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

namespace {

struct icon_rec {
    bool is_icon = true;
    int width = 0, height = 0; // the size it was loaded at
    int image_width = 0, image_height = 0, bit_count = 0;
    POINT hotspot = {0, 0};
    std::vector<BYTE> image;
    bool shared = false;
};

icon_rec *find_icon(HICON h) { return static_cast<icon_rec *>(user_object(h, user_kind::icon)); }

// Shared icons and cursors: one for each module, name, kind and size.
typedef std::tuple<ULONG_PTR, std::string, bool, int, int> shared_key;
std::map<shared_key, HICON> &shared_images()
{
    static auto *m = new std::map<shared_key, HICON>;
    return *m;
}

using resource_format::read_dword;
using resource_format::read_word;

const DWORD bi_rgb = 0, bi_bitfields = 3;

// Reads the size and depth of an image resource's bitmap, and checks that
// the resource holds all of it.
bool parse_image(const BYTE *bits, DWORD size, int &width, int &height, int &bit_count)
{
    if (!bits || size < 40 || !memcmp(bits, "\x89PNG", 4))
        return false;
    DWORD header = read_dword(bits);
    LONG w = static_cast<LONG>(read_dword(bits + 4)), h = static_cast<LONG>(read_dword(bits + 8));
    WORD planes = read_word(bits + 12), bpp = read_word(bits + 14);
    DWORD compression = read_dword(bits + 16), used = read_dword(bits + 32);
    if (header < 40 || header > size || planes != 1 || w < 1 || w > 1024 || h < 2 || h > 2048 || (h & 1))
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if (compression != bi_rgb && !(compression == bi_bitfields && (bpp == 16 || bpp == 32)))
        return false;
    unsigned long long colours = bpp <= 8 ? (used ? used : 1u << bpp) : used;
    if (bpp <= 8 && colours > (1u << bpp))
        return false;
    unsigned long long rows = static_cast<unsigned long long>(h / 2);
    unsigned long long xor_row = (static_cast<unsigned long long>(w) * bpp + 31) / 32 * 4;
    unsigned long long and_row = (static_cast<unsigned long long>(w) + 31) / 32 * 4;
    unsigned long long need = header + (compression == bi_bitfields ? 12 : 0) + colours * 4 + (xor_row + and_row) * rows;
    if (need > size)
        return false;
    width = w;
    height = h / 2;
    bit_count = bpp;
    return true;
}

int default_cx(bool icon) { return metric(icon ? SM_CXICON : SM_CXCURSOR); }
int default_cy(bool icon) { return metric(icon ? SM_CYICON : SM_CYCURSOR); }

// The size asked for: 0 means the system's size with LR_DEFAULTSIZE and
// the image's own size without it (left at 0 here).
void asked_size(bool icon, UINT flags, int &cx, int &cy)
{
    if (!cx && (flags & LR_DEFAULTSIZE))
        cx = default_cx(icon);
    if (!cy && (flags & LR_DEFAULTSIZE))
        cy = default_cy(icon);
}

// A hot spot coordinate at the size shown; far outside a small image it
// stops at the end of a LONG.
LONG scaled_hotspot(WORD hot, int shown, int image)
{
    long long v = static_cast<long long>(hot) * shown / image;
    return v > LONG_MAX ? LONG_MAX : static_cast<LONG>(v);
}

HICON make_icon(const BYTE *bits, DWORD size, bool icon, int cx, int cy, UINT flags)
{
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    WORD hot_x = 0, hot_y = 0;
    if (!icon) {
        // A cursor's image starts with its hot spot.
        if (!bits || size < 4) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        hot_x = read_word(bits);
        hot_y = read_word(bits + 2);
        bits += 4;
        size -= 4;
    }
    int w, h, bpp;
    if (!parse_image(bits, size, w, h, bpp)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    asked_size(icon, flags, cx, cy);
    auto *rec = new icon_rec;
    rec->is_icon = icon;
    rec->image_width = w;
    rec->image_height = h;
    rec->bit_count = bpp;
    rec->width = cx ? cx : w;
    rec->height = cy ? cy : h;
    // The hot spot keeps its place when the cursor is shown at another size.
    rec->hotspot = {scaled_hotspot(hot_x, rec->width, w), scaled_hotspot(hot_y, rec->height, h)};
    rec->image.assign(bits, bits + size);
    wm_lock lock(wm_mutex);
    HICON handle = static_cast<HICON>(alloc_user_handle(user_kind::icon, rec));
    if (!handle)
        delete rec;
    return handle;
}

// One entry of a group directory, as the choice needs it.
struct dir_entry {
    int width, height, bit_count;
    WORD id;
};

// The entries of a group directory of `size` bytes (null: as many as it
// says, for the callers that pass no size).  False when it is not a
// directory of that kind or does not fit its size.
bool read_directory(const BYTE *dir, const DWORD *size, bool icon, std::vector<dir_entry> &out)
{
    if (!dir || (size && *size < 6) || read_word(dir) != 0 || read_word(dir + 2) != (icon ? 1 : 2))
        return false;
    unsigned count = read_word(dir + 4);
    if (!count || (size && 6 + 14ull * count > *size))
        return false;
    for (unsigned i = 0; i < count; i++) {
        const BYTE *e = dir + 6 + 14 * i;
        dir_entry d;
        if (icon) {
            d.width = e[0] ? e[0] : 256;
            d.height = e[1] ? e[1] : 256;
            d.bit_count = read_word(e + 6);
            if (!d.bit_count) // an old directory gives only the colours
                d.bit_count = e[2] == 2 ? 1 : e[2] == 16 ? 4 : 8;
        } else {
            // A cursor's directory gives the height of both masks.
            d.width = read_word(e);
            d.height = read_word(e + 2) / 2;
            d.bit_count = read_word(e + 6);
        }
        d.id = read_word(e + 12);
        out.push_back(d);
    }
    return true;
}

// The image of a group for a size and depth: the nearest in size; among
// those, the deepest that the display shows (32 bits, or 1 for
// LR_MONOCHROME), else the shallowest of the deeper ones; the first of
// equals.  A size of 0 takes the first image's size.
int choose_image(const std::vector<dir_entry> &entries, int cx, int cy, UINT flags)
{
    if (entries.empty())
        return 0;
    if (!cx)
        cx = entries[0].width;
    if (!cy)
        cy = entries[0].height;
    int depth = (flags & LR_MONOCHROME) ? 1 : 32;
    const dir_entry *best = nullptr;
    long long best_size = 0, best_depth = 0;
    for (const dir_entry &e : entries) {
        long long size = llabs(static_cast<long long>(e.width) - cx) + llabs(static_cast<long long>(e.height) - cy);
        long long d = e.bit_count <= depth ? depth - e.bit_count : 1000 + e.bit_count - depth;
        if (!best || size < best_size || (size == best_size && d < best_depth)) {
            best = &e;
            best_size = size;
            best_depth = d;
        }
    }
    return best->id;
}

// LoadImage's work for icons and cursors, with the name as the resource
// functions take it.
HICON load_group(HINSTANCE instance, LPCSTR name, const std::string &key, bool icon, int cx, int cy, UINT flags)
{
    HMODULE module = instance ? instance : user32_instance();
    asked_size(icon, flags, cx, cy);
    shared_key k(reinterpret_cast<ULONG_PTR>(module), key, icon, cx, cy);
    if (flags & LR_SHARED) {
        wm_lock lock(wm_mutex);
        auto it = shared_images().find(k);
        if (it != shared_images().end() && find_icon(it->second))
            return it->second;
    }
    HRSRC group = FindResourceA(module, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
    if (!group)
        return nullptr;
    const BYTE *dir = static_cast<const BYTE *>(LockResource(LoadResource(module, group)));
    std::vector<dir_entry> entries;
    DWORD dir_size = SizeofResource(module, group);
    if (!read_directory(dir, &dir_size, icon, entries)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    int id = choose_image(entries, cx, cy, flags);
    HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(id), icon ? RT_ICON : RT_CURSOR);
    if (!image)
        return nullptr;
    const BYTE *bits = static_cast<const BYTE *>(LockResource(LoadResource(module, image)));
    HICON h = make_icon(bits, SizeofResource(module, image), icon, cx, cy, flags);
    if (h && (flags & LR_SHARED)) {
        wm_lock lock(wm_mutex);
        auto it = shared_images().find(k);
        if (it != shared_images().end() && find_icon(it->second)) {
            // Another thread loaded it meanwhile: keep the first.
            icon_rec *rec = find_icon(h);
            free_user_handle(h);
            delete rec;
            return it->second;
        }
        find_icon(h)->shared = true;
        shared_images()[k] = h;
    }
    return h;
}

// The key of a resource name, and the name as FindResourceA takes it.
std::string name_key(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
    std::string k = name ? name : "";
    for (char &c : k)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return k;
}

HANDLE load_image(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (type != IMAGE_ICON && type != IMAGE_CURSOR) {
        // Bitmaps need gdi32's bitmaps, which there are not yet.
        SetLastError(type == IMAGE_BITMAP ? ERROR_CALL_NOT_IMPLEMENTED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (flags & LR_LOADFROMFILE) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    if (!name) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return load_group(instance, name, name_key(name), type == IMAGE_ICON, cx, cy, flags);
}

// A wide name as the ANSI resource functions take it.
struct narrow_name {
    std::string text;
    LPCSTR name;
    explicit narrow_name(LPCWSTR w)
    {
        if (IS_INTRESOURCE(w))
            name = reinterpret_cast<LPCSTR>(w);
        else {
            text = narrow(w);
            name = text.c_str();
        }
    }
};

HCURSOR current_cursor = nullptr;

} // namespace

extern "C" {

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    return load_image(instance, name, type, cx, cy, flags);
}

HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    narrow_name n(name);
    return load_image(instance, name ? n.name : nullptr, type, cx, cy, flags);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    return static_cast<HICON>(load_image(instance, name, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return static_cast<HCURSOR>(load_image(instance, name, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    return static_cast<HCURSOR>(LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

int WINAPI LookupIconIdFromDirectoryEx(PBYTE directory, BOOL icon, int cx, int cy, UINT flags)
{
    std::vector<dir_entry> entries;
    if (!read_directory(directory, nullptr, icon != FALSE, entries)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    asked_size(icon != FALSE, flags, cx, cy);
    return choose_image(entries, cx, cy, flags);
}

int WINAPI LookupIconIdFromDirectory(PBYTE directory, BOOL icon)
{
    return LookupIconIdFromDirectoryEx(directory, icon, 0, 0, LR_DEFAULTSIZE);
}

HICON WINAPI CreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD version, int cx, int cy, UINT flags)
{
    if (version != 0x00030000 && version != 0x00020000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return make_icon(bits, size, icon != FALSE, cx, cy, flags);
}

HICON WINAPI CreateIconFromResource(PBYTE bits, DWORD size, BOOL icon, DWORD version)
{
    return CreateIconFromResourceEx(bits, size, icon, version, 0, 0, LR_DEFAULTSIZE);
}

// A shared icon or cursor belongs to the system: destroying it does
// nothing and succeeds.
BOOL WINAPI DestroyIcon(HICON icon)
{
    wm_lock lock(wm_mutex);
    icon_rec *rec = find_icon(icon);
    if (!rec) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (!rec->shared) {
        free_user_handle(icon);
        delete rec;
    }
    return TRUE;
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    wm_lock lock(wm_mutex);
    HCURSOR old = current_cursor;
    current_cursor = cursor;
    return old;
}

HCURSOR WINAPI GetCursor(void)
{
    wm_lock lock(wm_mutex);
    return current_cursor;
}

BOOL layer_icon_info(HICON icon, struct layer_icon *info)
{
    wm_lock lock(wm_mutex);
    icon_rec *rec = find_icon(icon);
    if (!rec || !info) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    info->is_icon = rec->is_icon;
    info->width = rec->width;
    info->height = rec->height;
    info->image_width = rec->image_width;
    info->image_height = rec->image_height;
    info->bit_count = rec->bit_count;
    info->hotspot = rec->hotspot;
    info->image = rec->image.data();
    info->image_size = static_cast<DWORD>(rec->image.size());
    return TRUE;
}

} // extern "C"
