// Icons and cursors from resources: the image a load takes from a group
// of several sizes and depths, shared and private handles, the system's
// own icons and cursors, the directory and image functions, bad
// resource data, which is refused rather than read past its end, and
// sizes whose arithmetic passes the range of an int.
#include <windows.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "byte_fields.h"
#include "check.h"
#include "../../platform/common/layer.h"

// Loads icons and cursors from the test module's resources, from the system and from byte images
// built in memory, then compares the layer's record of each handle with the expected size, depth
// and hot spot. The resource tests go from a group directory to the chosen image, while the data
// tests hand altered bytes straight to the creating functions and read the last error. The module
// handle is the state the tests share, and main sets it before the first of them. The function
// declared here serves the last test, which adds group resources to the running module and leaves
// them there.
extern "C" void layer_register_resources(const void *anchor, const void *data, unsigned size);

namespace {

// A NULL module asks for the system's images instead, as test_system_images does, so this has to
// be set before a test loads from it.
HINSTANCE self;

// The image chosen is described by one side only: check_image compares image_width with the
// record's height as well, so a source image that is not square cannot be expected here.
struct expected_image {
    int width, height;             // the size it was loaded at
    int image_width, bit_count;    // the image chosen
};

// Uses the same wording as the expected text in check_image, so that the two halves of a failure
// message can be compared word for word.
std::string describe(const layer_icon &i)
{
    // Five ints take at most 11 characters each and the fixed text 25, so the longest result is 80
    // characters and its terminator.
    char b[96];
    snprintf(b, sizeof(b), "%dx%d from a %dx%d image of %d bits", i.width, i.height, i.image_width, i.image_height,
             i.bit_count);
    return b;
}

// Leaves the handle alone, so the caller still has to destroy a private one. It returns false at
// the first failed check, and a handle without a record is not compared further.
bool check_image(HANDLE h, const expected_image &e, const std::string &what)
{
    layer_icon info = {};
    // The null test comes first, so a failed load is reported here and the layer is not asked
    // about a null handle.
    if (!CHECK_MSG(h && layer_icon_info((HICON)h, &info), what + ": loaded"))
        return false;
    char b[96];
    snprintf(b, sizeof(b), "%dx%d from a %dx%d image of %d bits", e.width, e.height, e.image_width, e.image_width,
             e.bit_count);
    // The loaded size and the source image are compared separately: a 40x40 load is right only if
    // it was also made from the 32x32 image.
    return CHECK_MSG(info.width == e.width && info.height == e.height && info.image_width == e.image_width &&
                         info.image_height == e.image_width && info.bit_count == e.bit_count,
                     what + ": " + describe(info) + ", expected " + b);
}

// Group 1 holds 16x16 images of 4, 8 and 1 bits, 32x32 of 4, 32 and 8 bits
// and one 48x48 of 24 bits (tests/user32/icons.txt).
void test_choice()
{
    // Each row gives the size asked for, the flags, and then the loaded size with the side and
    // depth of the source. For 20x12 the 16x16 images are 4 away on each side, while 32x32 is 12
    // and 20 away.
    struct {
        int cx, cy;
        UINT flags;
        expected_image e;
        const char *what;
    } cases[] = {
        {16, 16, 0, {16, 16, 16, 8}, "16x16: the deepest of that size"},
        {16, 16, LR_MONOCHROME, {16, 16, 16, 1}, "16x16 monochrome: the 1-bit image"},
        {32, 32, 0, {32, 32, 32, 32}, "32x32: the 32-bit image"},
        {32, 32, LR_MONOCHROME, {32, 32, 32, 4}, "32x32 monochrome: the shallowest there is"},
        {48, 48, 0, {48, 48, 48, 24}, "48x48"},
        {40, 40, 0, {40, 40, 32, 32}, "40x40: as near 32 as 48, the deeper one, shown at 40"},
        {64, 64, 0, {64, 64, 48, 24}, "64x64: the largest, shown at 64"},
        {20, 12, 0, {20, 12, 16, 8}, "20x12: the nearest in both sizes"},
        {0, 0, 0, {16, 16, 16, 8}, "no size: the first image's size"},
        {0, 0, LR_DEFAULTSIZE, {32, 32, 32, 32}, "no size with LR_DEFAULTSIZE: the system's icon size"},
    };
    for (const auto &c : cases) {
        // None of the rows has LR_SHARED, so each load makes a private handle that is destroyed at
        // the end of its round, after check_image has read its record.
        HANDLE h = LoadImageA(self, MAKEINTRESOURCEA(1), IMAGE_ICON, c.cx, c.cy, c.flags);
        check_image(h, c.e, std::string("LoadImageA ") + c.what);
        DestroyIcon((HICON)h);
    }
    // The handles from LoadIcon are shared ones, which is why they are not destroyed here.
    check_image(LoadIconA(self, MAKEINTRESOURCEA(1)), {32, 32, 32, 32}, "LoadIconA takes the system's size");
    check_image(LoadIconA(self, MAKEINTRESOURCEA(2)), {32, 32, 48, 8}, "LoadIconA of a group with only 48x48");
    check_image(LoadIconA(self, "document"), {32, 32, 32, 24}, "LoadIconA by name, in any case");
    check_image(LoadIconW(self, u"DOCUMENT"), {32, 32, 32, 24}, "LoadIconW by name");

    // The directory function makes the same choice.
    HRSRC r = FindResourceA(self, MAKEINTRESOURCEA(1), RT_GROUP_ICON);
    // The locked pointer refers to the module's own resource data, so nothing is released
    // afterwards.
    PBYTE dir = r ? (PBYTE)LockResource(LoadResource(self, r)) : NULL;
    if (CHECK_MSG(dir != NULL, "the group directory is there")) {
        // The number returned is the id of the chosen image's own resource, and 0 means no match.
        // Id 4 is the 32x32 image that test_bad_data loads directly.
        CHECK_MSG(LookupIconIdFromDirectoryEx(dir, TRUE, 16, 16, 0) == 2, "LookupIconIdFromDirectoryEx 16x16");
        CHECK_MSG(LookupIconIdFromDirectoryEx(dir, TRUE, 48, 48, 0) == 6, "LookupIconIdFromDirectoryEx 48x48");
        CHECK_MSG(LookupIconIdFromDirectory(dir, TRUE) == 4, "LookupIconIdFromDirectory: the system's size");
        CHECK_MSG(LookupIconIdFromDirectoryEx(dir, FALSE, 32, 32, 0) == 0, "an icon directory is no cursor's");
    }
}

// Only the cursor made by LoadImageA without LR_SHARED is private and gets destroyed. The record
// is reused from one check to the next and is read only after layer_icon_info has filled it.
void test_cursors()
{
    HCURSOR c = LoadCursorA(self, MAKEINTRESOURCEA(3));
    layer_icon info = {};
    if (CHECK_MSG(c && layer_icon_info(c, &info), "LoadCursorA of a cursor group"))
        CHECK_MSG(!info.is_icon && info.width == 32 && info.height == 32 && info.bit_count == 1 &&
                      info.hotspot.x == 1 && info.hotspot.y == 1,
                  "the cursor: 32x32, 1 bit, hot spot (1,1), " + describe(info));
    c = LoadCursorW(self, u"pointer");
    if (CHECK_MSG(c && layer_icon_info(c, &info), "LoadCursorW by name"))
        CHECK_MSG(info.hotspot.x == 12 && info.hotspot.y == 2, "its hot spot");
    c = (HCURSOR)LoadImageA(self, MAKEINTRESOURCEA(3), IMAGE_CURSOR, 16, 16, 0);
    if (CHECK_MSG(c && layer_icon_info(c, &info), "a cursor loaded at 16x16"))
        CHECK_MSG(info.width == 16 && info.hotspot.x == 0 && info.hotspot.y == 0, "its hot spot scales with it");
    DestroyCursor(c);
    // Clearing the last error first makes sure that the code read below comes from this call and
    // not from an earlier one.
    SetLastError(0);
    CHECK_MSG(!LoadCursorA(self, MAKEINTRESOURCEA(1)) && GetLastError() == ERROR_RESOURCE_NAME_NOT_FOUND,
              "an icon group is no cursor group");
}

// The steps build on each other: the shared handle taken first is compared with each later load,
// and it must still be valid after the private ones have been destroyed.
void test_sharing()
{
    HICON a = LoadIconA(self, MAKEINTRESOURCEA(1));
    CHECK_MSG(a && LoadIconA(self, MAKEINTRESOURCEA(1)) == a, "LoadIconA gives the same handle each time");
    // The size is part of what identifies a shared load, so 16x16 gets a second handle beside that
    // of the system's size, and asking again finds it.
    HANDLE s16 = LoadImageA(self, MAKEINTRESOURCEA(1), IMAGE_ICON, 16, 16, LR_SHARED);
    CHECK_MSG(s16 && s16 != a && LoadImageA(self, MAKEINTRESOURCEA(1), IMAGE_ICON, 16, 16, LR_SHARED) == s16,
              "a shared load of another size: a handle of its own, the same each time");
    HANDLE p1 = LoadImageA(self, MAKEINTRESOURCEA(1), IMAGE_ICON, 32, 32, 0);
    HANDLE p2 = LoadImageA(self, MAKEINTRESOURCEA(1), IMAGE_ICON, 32, 32, 0);
    CHECK_MSG(p1 && p2 && p1 != p2 && p1 != a, "private loads: a new handle each time");
    CHECK_MSG(DestroyIcon((HICON)p1), "a private icon is destroyed");
    SetLastError(0);
    // The second destruction has to fail, which shows that the first one removed the private icon
    // instead of merely reporting success.
    CHECK_MSG(!DestroyIcon((HICON)p1) && GetLastError() == ERROR_INVALID_CURSOR_HANDLE, "and is gone after");
    // Left without a value on purpose of the checks below, which use only whether the call
    // succeeds and read no field.
    layer_icon info;
    CHECK_MSG(!layer_icon_info((HICON)p1, &info), "no record is left of it");
    CHECK_MSG(DestroyIcon(a) && layer_icon_info(a, &info), "destroying a shared icon succeeds and leaves it");
    CHECK_MSG(LoadIconA(self, MAKEINTRESOURCEA(1)) == a, "the shared icon is still the one loaded");
    DestroyIcon((HICON)p2);
    // Icons share the handle table with windows and menus, but never a value.
    CHECK_MSG(!IsWindow((HWND)a) && !IsMenu((HMENU)a), "an icon handle is no window and no menu");
}

// Here the module is NULL, so the ids name the system's own images. The icons are expected at
// 32x32 from 32-bit images, the cursors at a width of 32.
void test_system_images()
{
    static const WORD icons[] = {32512, 32513, 32514, 32515, 32516, 32517, 32518};
    std::vector<HICON> seen;
    for (WORD id : icons) {
        HICON h = LoadIconA(NULL, MAKEINTRESOURCEA(id));
        char what[64];
        snprintf(what, sizeof(what), "system icon %u", id);
        check_image(h, {32, 32, 32, 32}, what);
        // Compares the new handle with those of all earlier ids, which makes 0 + 1 + ... + 6 = 21
        // comparisons for the seven icons.
        for (HICON o : seen)
            CHECK_MSG(o != h, std::string(what) + " has a handle of its own");
        // Added only after the comparison, since the handle would otherwise be found equal to
        // itself.
        seen.push_back(h);
    }
    // The size comes from the system metrics but the check below expects 16x16, so it also holds
    // the small icon metrics to 16.
    HANDLE small = LoadImageA(NULL, IDI_APPLICATION, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                              GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    check_image(small, {16, 16, 16, 32}, "the small application icon");
    CHECK_MSG(small != LoadIconA(NULL, IDI_APPLICATION), "the small icon is not the big one");
    // Written out one by one because the ids form no single run: 32516 is followed by 32640, and
    // 32647 is not among them.
    static const WORD cursors[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                   32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};
    for (WORD id : cursors) {
        HCURSOR h = LoadCursorA(NULL, MAKEINTRESOURCEA(id));
        layer_icon info = {};
        char what[64];
        snprintf(what, sizeof(what), "system cursor %u", id);
        CHECK_MSG(h && layer_icon_info(h, &info) && !info.is_icon && info.width == 32, what);
    }
    SetLastError(0);
    CHECK_MSG(!LoadIconA(NULL, MAKEINTRESOURCEA(32600)) && GetLastError() == ERROR_RESOURCE_NAME_NOT_FOUND,
              "an id the system has no icon for");
    CHECK_MSG(!LoadIconA(NULL, "application"), "system icons have no names");
    SetLastError(0);
    CHECK_MSG(!LoadImageA(NULL, MAKEINTRESOURCEA(32512), IMAGE_BITMAP, 0, 0, 0), "no bitmaps");
}

// The image bytes are the resource's: the AND mask of the drawing's
// transparent bottom eighth is all ones (the rows come bottom-up).
void test_image_bytes()
{
    HANDLE h = LoadImageA(self, MAKEINTRESOURCEA(1), IMAGE_ICON, 16, 16, 0);
    layer_icon info = {};
    if (!CHECK_MSG(h && layer_icon_info((HICON)h, &info), "a 16x16 icon"))
        return;
    DWORD header, colours;
    // The first four bytes of the image hold the length of its header. They are copied out because
    // the bytes need not be aligned for a DWORD.
    memcpy(&header, info.image, 4);
    // A colour table of this length belongs to the palette depths. The 16x16 load takes the 8-bit
    // image, as test_choice checks, so there are 256 entries of four bytes.
    colours = 1u << info.bit_count;
    // Rows are padded to 32 bits: 16 pixels of 8 bits give (128 + 31) / 32 * 4 = 16 bytes, and 16
    // rows make 256.
    size_t xor_size = (16 * info.bit_count + 31) / 32 * 4 * 16;
    size_t and_at = header + colours * 4 + xor_size;
    if (CHECK_MSG(and_at + 2 * 4 <= info.image_size, "the AND mask lies inside the image")) {
        // A mask row is 16 bits padded to 4 bytes, so only its first two bytes hold pixels: bytes
        // 0 and 1 are the bottom row, 4 and 5 the one above it. An eighth of 16 rows is these two.
        const BYTE *m = info.image + and_at;
        CHECK_MSG(m[0] == 0xFF && m[1] == 0xFF && m[4] == 0xFF && m[5] == 0xFF, "the bottom rows are transparent");
        const BYTE *top = info.image + and_at + 15 * 4;
        CHECK_MSG(top[0] == 0 && top[1] == 0, "the top row is not");
    }
    DestroyIcon((HICON)h);
}

// Image and directory data is checked before it is read.
void test_bad_data()
{
    HRSRC r = FindResourceA(self, MAKEINTRESOURCEA(4), RT_ICON);
    DWORD size = r ? SizeofResource(self, r) : 0;
    const BYTE *bits = r ? (const BYTE *)LockResource(LoadResource(self, r)) : NULL;
    // More than 40 bytes also means that the fields the cases overwrite, the last of which ends at
    // byte 36, lie inside the copy.
    if (!CHECK_MSG(bits && size > 40, "the 32x32 image resource"))
        return;
    // The resource itself stays untouched: the cases patch copies of this copy.
    std::vector<BYTE> good(bits, bits + size);
    // The unchanged image has to be accepted first, otherwise the refusals below would say nothing
    // about the field that was altered.
    HICON h = CreateIconFromResourceEx(good.data(), size, TRUE, 0x00030000, 0, 0, LR_DEFAULTSIZE);
    CHECK_MSG(h != NULL, "CreateIconFromResourceEx of a whole image");
    DestroyIcon(h);
    CHECK_MSG(!CreateIconFromResourceEx(good.data(), size, TRUE, 0x00010000, 0, 0, 0), "an unknown version");
    // A row either shortens the size passed or overwrites one field; a size of 0 passes the whole
    // image and a width of 0 writes nothing. The stored height counts both masks, 64 for this
    // image, so 0xFFFFFFC0 is -64 and 63 cannot be split in two.
    struct {
        const char *what;
        size_t size; // 0: all of it
        size_t at;   // where to write `value`
        DWORD value;
        int width; // bytes of value
    } cases[] = {
        {"an image cut short by one byte", size - 1, 0, 0, 0},
        {"an image cut inside its header", 20, 0, 0, 0},
        {"a header size beyond the data", 0, 0, 0x7FFFFFF0, 4},
        {"a header size below 40", 0, 0, 12, 4},
        {"a huge width", 0, 4, 0x40000000, 4},
        {"a negative height", 0, 8, 0xFFFFFFC0, 4},
        {"an odd height", 0, 8, 63, 4},
        {"two planes", 0, 12, 2, 2},
        {"3 bits a pixel", 0, 14, 3, 2},
        {"a compressed image", 0, 16, 1, 4},
        {"more colours than the depth has", 0, 32, 0x10000, 4},
        {"a PNG image", 0, 0, 0x474E5089, 4},
    };
    for (const auto &c : cases) {
        // A fresh copy for each row keeps one row's damage out of the next.
        std::vector<BYTE> bad = good;
        if (c.width)
            memcpy(bad.data() + c.at, &c.value, c.width);
        SetLastError(0);
        // The buffer keeps its full length even for the cut images. Only the size passed is
        // smaller, so the function has nothing but that number to stop at.
        HICON b = CreateIconFromResourceEx(bad.data(), c.size ? (DWORD)c.size : size, TRUE, 0x00030000, 0, 0, 0);
        CHECK_MSG(!b && GetLastError() == ERROR_INVALID_DATA, std::string("refused: ") + c.what);
    }
    // A cursor's image is its hot spot and the bitmap.
    CHECK_MSG(!CreateIconFromResourceEx(good.data(), 3, FALSE, 0x00030000, 0, 0, 0), "a cursor of three bytes");

    // A directory is 6 bytes of header and 14 for each image, so one image makes 20 bytes, a
    // length that test_group_size relies on too.
    BYTE dir[6 + 14] = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 7, 0};
    CHECK_MSG(LookupIconIdFromDirectoryEx(dir, TRUE, 32, 32, 0) == 7, "a directory of one image");
    BYTE no_images[6] = {0, 0, 1, 0, 0, 0};
    CHECK_MSG(LookupIconIdFromDirectoryEx(no_images, TRUE, 32, 32, 0) == 0, "a directory of no images");
    BYTE bad_type[6 + 14] = {0, 0, 3, 0, 1, 0};
    CHECK_MSG(LookupIconIdFromDirectoryEx(bad_type, TRUE, 32, 32, 0) == 0, "a directory of another type");
}

// The green byte sits in the same place in a COLORREF and in a 32-bit pixel, so this matches the
// 0xFF00FF00 written by icon_image without swapping red and blue.
const COLORREF green = RGB(0, 255, 0);

// An icon image of 32 bits, w x h, opaque red but for its bottom right
// pixel, which is green.
std::vector<BYTE> icon_image(int w, int h)
{
    std::vector<BYTE> b;
    // The height is doubled because it counts the colour rows and the mask rows together. The
    // fourth field packs two words, 1 plane and 32 bits a pixel.
    DWORD fields[10] = {40, (DWORD)w, (DWORD)(2 * h), 1 | (32 << 16), 0, 0, 0, 0, 0, 0};
    for (DWORD f : fields)
        put_dword(b, f);
    for (int row = 0; row < h; row++) // bottom-up: the first row stored is the bottom one
        for (int x = 0; x < w; x++)
            put_dword(b, row == 0 && x == w - 1 ? 0xFF00FF00u : 0xFFFF0000u);
    // Appends the AND mask, all zero, with rows padded to 32 bits: 4 bytes a row for 32 pixels as
    // for 1. A 32x32 image has 40 + 4096 + 128 = 4264 bytes in all.
    b.resize(b.size() + (size_t)((w + 31) / 32 * 4) * h, 0);
    return b;
}

// The vector dies when this returns, so the icon must not depend on its bytes. The caller destroys
// the icon.
HICON icon_of(std::vector<BYTE> image)
{
    return CreateIconFromResourceEx(image.data(), (DWORD)image.size(), TRUE, 0x00030000, 0, 0, 0);
}

// A size whose pixels do not fit the address space is refused before
// anything is drawn; an image scaled far up still samples its own pixels.
void test_draw_sizes()
{
    HDC dc = CreateCompatibleDC(NULL);
    // Four pixels in one column are enough, because the far-up cases below move the image until
    // just its last rows or its last column fall on them.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 1, 4);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HICON icon = icon_of(icon_image(32, 32));
    // In the third row the pixel count 2^30 still fits 32 bits, but four bytes each make 2^32,
    // which wraps to 0. Multiplying the sides alone would not catch it.
    struct {
        int cx, cy;
        const char *what;
    } huge[] = {
        {65536, 65537, "65536 x 65537 pixels, which wrap to 65536"},
        {65536, 65536, "65536 x 65536 pixels, which wrap to none"},
        {32768, 32768, "32768 x 32768 pixels, four bytes each"},
        {INT_MAX, INT_MAX, "INT_MAX x INT_MAX"},
    };
    for (const auto &c : huge) {
        SetLastError(0);
        BOOL ok = DrawIconEx(dc, 0, 0, icon, c.cx, c.cy, 0, NULL, DI_NORMAL);
        CHECK_MSG(!ok && GetLastError() == ERROR_NOT_ENOUGH_MEMORY,
                  std::string("DrawIconEx refuses ") + c.what + ": " + std::to_string(GetLastError()));
    }
    DestroyIcon(icon);

    // The last rows (columns) of 2,200,000 land on the bitmap: they are the
    // image's last.
    struct {
        // With y = 4 - 2200000 the bitmap shows rows 2199996 to 2199999 of the drawn icon. Row
        // 2199999 samples 2199999 * 1024 / 2200000 = 1023, the green one, and that product is
        // already larger than INT_MAX.
        int w, h, cx, cy, x, y;
        const char *what;
    } far_up[] = {
        {1, 1024, 1, 2200000, 0, 4 - 2200000, "1x1024 drawn 2,200,000 tall"},
        {1024, 1, 2200000, 4, 1 - 2200000, 0, "1024x1 drawn 2,200,000 wide"},
    };
    for (const auto &c : far_up) {
        HICON h = icon_of(icon_image(c.w, c.h));
        RECT all = {0, 0, 1, 4};
        // Blackens the bitmap, so that green left by the previous case cannot pass for this one's
        // result.
        FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        BOOL ok = DrawIconEx(dc, c.x, c.y, h, c.cx, c.cy, 0, NULL, DI_NORMAL);
        bool last = true;
        for (int y = 0; y < 4; y++)
            last = last && GetPixel(dc, 0, y) == green;
        CHECK_MSG(h && ok && last, std::string(c.what) + ": its last pixels are the image's last");
        DestroyIcon(h);
    }
    // The bitmap must be out of the device context before it can be deleted, and the context goes
    // last.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A cursor's hot spot scales in 64 bits; negative sizes are refused.
void test_create_sizes()
{
    // Cursor data starts with the hot spot as two words, x and y, and the image follows directly.
    std::vector<BYTE> cursor;
    put_word(cursor, 60000);
    put_word(cursor, 60000);
    std::vector<BYTE> image = icon_image(32, 32);
    cursor.insert(cursor.end(), image.begin(), image.end());
    layer_icon info = {};
    // 60000 * 100000 / 32 is 187500000, which fits a LONG, but the product 6000000000 on the way
    // does not fit 32 bits.
    HICON c = CreateIconFromResourceEx(cursor.data(), (DWORD)cursor.size(), FALSE, 0x00030000, 100000, 100000, 0);
    CHECK_MSG(c && layer_icon_info(c, &info) && info.hotspot.x == 187500000 && info.hotspot.y == 187500000,
              "a hot spot of 60000 in 32 pixels shown at 100000: 187500000, got " + std::to_string(info.hotspot.x));
    DestroyCursor(c);
    // The same two words written as bytes, low byte first: 0xEA60 is 60000.
    cursor = {0x60, 0xEA, 0x60, 0xEA};
    image = icon_image(1, 1);
    cursor.insert(cursor.end(), image.begin(), image.end());
    // Without the division by 32 the result stays 6000000000, more than a LONG can hold, so it has
    // to stop at the largest value.
    c = CreateIconFromResourceEx(cursor.data(), (DWORD)cursor.size(), FALSE, 0x00030000, 100000, 100000, 0);
    CHECK_MSG(c && layer_icon_info(c, &info) && info.hotspot.x == LONG_MAX && info.hotspot.y == LONG_MAX,
              "a hot spot of 60000 in 1 pixel shown at 100000 stops at LONG_MAX");
    DestroyCursor(c);

    image = icon_image(32, 32);
    // One negative side is enough for a refusal, even when the other is 0. INT_MIN is listed
    // because it has no positive counterpart in an int.
    struct {
        BOOL icon;
        int cx, cy;
    } negative[] = {{TRUE, -5, -7}, {TRUE, -5, 0}, {TRUE, 0, -7}, {FALSE, -5, -7}, {TRUE, INT_MIN, 32}};
    for (const auto &n : negative) {
        // The cursor row needs four more bytes in front for a hot spot, here (0,0), so that the
        // size is the only thing wrong with it.
        std::vector<BYTE> bits = image;
        if (!n.icon)
            bits.insert(bits.begin(), 4, 0);
        SetLastError(0);
        HICON h = CreateIconFromResourceEx(bits.data(), (DWORD)bits.size(), n.icon, 0x00030000, n.cx, n.cy, 0);
        char what[96];
        snprintf(what, sizeof(what), "CreateIconFromResourceEx %s at %d x %d: ERROR_INVALID_PARAMETER",
                 n.icon ? "icon" : "cursor", n.cx, n.cy);
        CHECK_MSG(!h && GetLastError() == ERROR_INVALID_PARAMETER, what);
    }

    // The nearest of 16 and 48 to INT_MIN is 16, to INT_MAX 48.
    BYTE dir[6 + 2 * 14] = {0, 0, 1, 0, 2, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 1, 0,
                            48, 48, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 2, 0};
    // From INT_MIN to 16 is 2147483664, past INT_MAX, and to 48 it is 32 more. Distances computed
    // in an int would overflow and could choose the wrong image.
    CHECK_MSG(LookupIconIdFromDirectoryEx(dir, TRUE, INT_MIN, INT_MIN, 0) == 1, "the nearest image to INT_MIN");
    CHECK_MSG(LookupIconIdFromDirectoryEx(dir, TRUE, INT_MAX, INT_MAX, 0) == 2, "the nearest image to INT_MAX");
}

// A group resource is read within its size: one cut short is refused even
// when a whole directory follows it in memory.
void test_group_size()
{
    BYTE icon_dir[6 + 14] = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 4, 0};
    BYTE cursor_dir[6 + 14] = {0, 0, 2, 0, 1, 0, 32, 0, 64, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    struct {
        WORD type, name;
        const BYTE *dir;
        DWORD size; // of the resource; the rest of the directory follows it
        const char *what;
    } cases[] = {
        {14, 200, icon_dir, 20, "a whole icon group"},
        {14, 201, icon_dir, 0, "an icon group of no bytes"},
        {12, 202, cursor_dir, 0, "a cursor group of no bytes"},
        {14, 203, icon_dir, 3, "an icon group cut inside its header"},
        {12, 204, cursor_dir, 19, "a cursor group cut inside its entry"},
    };
    // The registered data is used where it lies, so it must not go away when the function returns.
    static std::vector<std::vector<DWORD> > kept; // the images live as long as the module
    for (const auto &c : cases) {
        std::vector<BYTE> image;
        // Eight DWORDs make the 32-byte header in front of the data, beginning with the data's
        // size and the header's own. A type or name given by number is the word 0xFFFF followed by
        // the number, so type 14 becomes 0x000EFFFF.
        DWORD header[8] = {c.size, 32, 0xFFFFu | (DWORD)c.type << 16, 0xFFFFu | (DWORD)c.name << 16, 0, 0x04090030, 0, 0};
        for (DWORD f : header)
            put_dword(image, f);
        image.insert(image.end(), c.dir, c.dir + 20);
        // DWORD elements keep the image aligned to four bytes. When the outer vector grows, the
        // inner ones are moved and their buffers stay in place, so pointers registered in earlier
        // rounds remain good.
        kept.push_back(std::vector<DWORD>(image.size() / 4 + 1, 0));
        memcpy(kept.back().data(), image.data(), image.size());
        // The size registered ends at the cut, although all 20 directory bytes were copied: a
        // group of 3 bytes is registered with 35 of the 52 bytes in memory.
        layer_register_resources((const void *)&test_group_size, kept.back().data(), 32 + c.size);
        SetLastError(0);
        HANDLE h = LoadImageA(self, MAKEINTRESOURCEA(c.name), c.type == 14 ? IMAGE_ICON : IMAGE_CURSOR, 0, 0,
                              LR_DEFAULTSIZE);
        // The uncut group is the counterpart of the refusals: it shows that a group registered
        // this way can be loaded at all.
        if (c.size == 20)
            CHECK_MSG(h != NULL, std::string("loaded: ") + c.what);
        else
            CHECK_MSG(!h && GetLastError() == ERROR_INVALID_DATA,
                      std::string("refused with ERROR_INVALID_DATA: ") + c.what + ", " +
                          std::to_string(GetLastError()));
    }
}

} // namespace

// The module handle comes first because the tests load through it. Groups 200 to 204, which the
// last test registers, are not taken back, so no other test runs with them present.
int main()
{
    self = GetModuleHandleA(NULL);
    test_choice();
    test_cursors();
    test_sharing();
    test_system_images();
    test_image_bytes();
    test_bad_data();
    test_draw_sizes();
    test_create_sizes();
    test_group_size();
    return check::summary("user32_icons");
}
