// Icon and cursor resources: a group directory through
// LookupIconIdFromDirectoryEx and LoadImageA, an image through LoadImageA
// and CreateIconFromResourceEx, and every icon made drawn by DrawIconEx.
// user32's icon.cpp and draw.cpp are built in; the handle table, the
// resources of the module and gdi32's drawing are small stand-ins here,
// and each resource lies in a heap block of exactly its size, so a read
// past it is seen.
//
// What must hold: no read past a group or an image; the id chosen is one
// of the directory's; a negative size to CreateIconFromResourceEx fails
// with ERROR_INVALID_PARAMETER; an icon made has a positive size; DrawIconEx
// hands gdi32 all the pixels of the size it draws, and a size whose pixels
// the address space cannot hold fails with ERROR_NOT_ENOUGH_MEMORY.
//
// Input: a mode byte (bit 0 an icon, else a cursor; bit 1 LR_MONOCHROME;
// bit 2 LR_DEFAULTSIZE), cx and cy (4 bytes each, little-endian), the
// drawn cx and cy (4 bytes each), a drawing byte (the DI_ flags in bits 0
// to 3, bit 4 a background brush), x and y (a signed byte each), the
// group's size (2 bytes), the group, and the rest the image.
#include "../../platform/user32/icon.cpp"
#include "../../platform/user32/draw.cpp"

#include "fuzz.h"

// ---- stand-ins for kernel32, gdi32 and the rest of user32 ----------------

namespace {

DWORD last_error;
HMODULE const fuzz_module = reinterpret_cast<HMODULE>(0x10000);

struct resource {
    const BYTE *data;
    DWORD size;
};
resource group_resource, image_resource;

std::map<HANDLE, std::pair<user_kind, void *>> &user_handles()
{
    static auto *m = new std::map<HANDLE, std::pair<user_kind, void *>>;
    return *m;
}

// What DrawIconEx last handed to gdi32.
long long drawn_pixels;

} // namespace

wm_mutex_type wm_mutex;
void wm_mutex_type::lock() {}
void wm_mutex_type::unlock() {}

HANDLE alloc_user_handle(user_kind kind, void *object)
{
    static ULONG_PTR next = 0x100;
    HANDLE h = reinterpret_cast<HANDLE>(next += 4);
    user_handles()[h] = {kind, object};
    return h;
}

void *user_object(HANDLE handle, user_kind kind)
{
    auto it = user_handles().find(handle);
    return it != user_handles().end() && it->second.first == kind ? it->second.second : nullptr;
}

void free_user_handle(HANDLE handle) { user_handles().erase(handle); }
HINSTANCE user32_instance() { return fuzz_module; }
int metric(int) { return 32; }

wstring16 widen(const char *s, int length)
{
    wstring16 w;
    for (int i = 0; length < 0 ? s[i] != 0 : i < length; i++)
        w += static_cast<char16_t>(static_cast<unsigned char>(s[i]));
    return w;
}

std::string narrow(const WCHAR *s, int length)
{
    std::string n;
    for (int i = 0; length < 0 ? s[i] != 0 : i < length; i++)
        n += static_cast<char>(s[i]);
    return n;
}

extern "C" {

void WINAPI SetLastError(DWORD error) { last_error = error; }
DWORD WINAPI GetLastError(void) { return last_error; }

// The module holds one group, name 1, of the kind asked for, and every
// image id names the one image.
HRSRC WINAPI FindResourceA(HMODULE, LPCSTR name, LPCSTR type)
{
    if ((type == RT_GROUP_ICON || type == RT_GROUP_CURSOR) && name == MAKEINTRESOURCEA(1))
        return reinterpret_cast<HRSRC>(&group_resource);
    if (type == RT_ICON || type == RT_CURSOR)
        return reinterpret_cast<HRSRC>(&image_resource);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC r) { return reinterpret_cast<resource *>(r)->size; }
HGLOBAL WINAPI LoadResource(HMODULE, HRSRC r) { return reinterpret_cast<HGLOBAL>(r); }
LPVOID WINAPI LockResource(HGLOBAL g) { return const_cast<BYTE *>(reinterpret_cast<resource *>(g)->data); }

BOOL layer_gdi_draw_argb(HDC, int, int, int width, int height, const DWORD *argb)
{
    FUZZ_CHECK(width > 0 && height > 0 && argb);
    // Every pixel is read, so that a buffer short of the size is seen.
    volatile DWORD sum = 0;
    for (long long i = 0; i < static_cast<long long>(width) * height; i++)
        sum = sum + argb[i];
    drawn_pixels = static_cast<long long>(width) * height;
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC, HGDIOBJ o) { return o; }
BOOL WINAPI PatBlt(HDC, int, int, int, int, DWORD) { return TRUE; }
HBRUSH WINAPI GetSysColorBrush(int) { return reinterpret_cast<HBRUSH>(0x20); }
BOOL WINAPI DeleteObject(HGDIOBJ) { return TRUE; }
HPEN WINAPI CreatePen(int, int, COLORREF) { return reinterpret_cast<HPEN>(0x24); }
COLORREF WINAPI GetTextColor(HDC) { return 0; }
BOOL WINAPI MoveToEx(HDC, int, int, LPPOINT) { return TRUE; }
BOOL WINAPI LineTo(HDC, int, int) { return TRUE; }
BOOL WINAPI GetTextMetricsW(HDC, LPTEXTMETRICW) { return FALSE; }
BOOL WINAPI GetTextExtentPoint32W(HDC, LPCWSTR, int, LPSIZE) { return FALSE; }
BOOL WINAPI ExtTextOutW(HDC, int, int, UINT, const RECT *, LPCWSTR, UINT, const INT *) { return TRUE; }

} // extern "C"

// ---- the target ---------------------------------------------------------

namespace {

struct draw_params {
    int cx, cy, x, y;
    UINT flags;
    bool background;
};

// Draws an icon made from the input at the size asked for, where that
// size's pixels are few enough to draw or too many to hold at all.
void draw(HICON icon, const draw_params &p)
{
    layer_icon info;
    FUZZ_CHECK(layer_icon_info(icon, &info));
    FUZZ_CHECK(info.width > 0 && info.height > 0);
    long long cx = p.cx ? p.cx : (p.flags & DI_DEFAULTSIZE) ? 32 : info.width;
    long long cy = p.cy ? p.cy : (p.flags & DI_DEFAULTSIZE) ? 32 : info.height;
    bool fits = cx > 0 && cy > 0 && cx * cy <= (1 << 22);
    bool too_many = cx > 0 && cy > 0 && static_cast<unsigned long long>(cx * cy) > std::vector<DWORD>().max_size();
    if (cx > 0 && cy > 0 && !fits && !too_many)
        return; // an allocation that may succeed and is too large for a run
    drawn_pixels = 0;
    SetLastError(0);
    BOOL ok = DrawIconEx(reinterpret_cast<HDC>(0x30), p.x, p.y, icon, p.cx, p.cy, 0,
                         p.background ? reinterpret_cast<HBRUSH>(0x20) : nullptr, p.flags);
    if (fits) {
        FUZZ_CHECK(ok);
        FUZZ_CHECK(!(p.flags & DI_IMAGE) || drawn_pixels == cx * cy);
    } else if (too_many)
        FUZZ_CHECK(!ok && GetLastError() == ERROR_NOT_ENOUGH_MEMORY);
    else
        FUZZ_CHECK(!ok);
}

BYTE *exact_block(const std::string &bytes)
{
    BYTE *b = new BYTE[bytes.size()];
    memcpy(b, bytes.data(), bytes.size());
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    uint8_t mode = in.byte();
    bool icon = mode & 1;
    UINT flags = ((mode & 2) ? LR_MONOCHROME : 0) | ((mode & 4) ? LR_DEFAULTSIZE : 0);
    int cx = static_cast<int>(in.dword()), cy = static_cast<int>(in.dword());
    draw_params d;
    d.cx = static_cast<int>(in.dword());
    d.cy = static_cast<int>(in.dword());
    uint8_t how = in.byte();
    d.flags = how & 0xF;
    d.background = how & 0x10;
    d.x = static_cast<int8_t>(in.byte());
    d.y = static_cast<int8_t>(in.byte());
    size_t group_size = in.byte();
    group_size |= static_cast<size_t>(in.byte()) << 8;
    if (group_size > in.n)
        group_size = in.n;
    std::string group_bytes(reinterpret_cast<const char *>(in.p), group_size);
    in.p += group_size;
    in.n -= group_size;
    std::string image_bytes = in.rest_bytes();

    BYTE *group = exact_block(group_bytes);
    BYTE *image = exact_block(image_bytes);
    group_resource = {group, static_cast<DWORD>(group_bytes.size())};
    image_resource = {image, static_cast<DWORD>(image_bytes.size())};

    // The directory function has no size: it is given only whole
    // directories.
    unsigned count = group_size >= 6 ? group[4] | group[5] << 8 : 0;
    if (group_size >= 6 && 6 + 14ull * count <= group_size) {
        int id = LookupIconIdFromDirectoryEx(group, icon, cx, cy, flags);
        bool listed = id == 0;
        for (unsigned i = 0; i < count && !listed; i++)
            listed = id == (group[6 + 14 * i + 12] | group[6 + 14 * i + 13] << 8);
        FUZZ_CHECK(listed);
    }

    HANDLE loaded = LoadImageA(fuzz_module, MAKEINTRESOURCEA(1), icon ? IMAGE_ICON : IMAGE_CURSOR, cx, cy, flags);
    if (loaded) {
        draw(static_cast<HICON>(loaded), d);
        FUZZ_CHECK(DestroyIcon(static_cast<HICON>(loaded)));
    }

    SetLastError(0);
    HICON made = CreateIconFromResourceEx(image, static_cast<DWORD>(image_bytes.size()), icon, 0x00030000, cx, cy, flags);
    if (cx < 0 || cy < 0)
        FUZZ_CHECK(!made && GetLastError() == ERROR_INVALID_PARAMETER);
    if (made) {
        draw(made, d);
        FUZZ_CHECK(DestroyIcon(made));
    }
    delete[] group;
    delete[] image;
    return 0;
}
