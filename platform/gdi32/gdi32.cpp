// gdi32 stand-in of the platform layer: the object table, stock objects,
// brushes, pens, bitmaps and device contexts.  A device context keeps its
// selected objects and colours; it draws into a bitmap selected into it,
// or into the picture of a window that the display shows
// (layer_gdi_set_target), and nowhere otherwise.
#include "gdi32.h"

#include "../common/layer_gdi.h"

#include <string.h>

#include <memory>
#include <new>

// Handles are turned into records through one table, and callers keep handles rather than
// pointers, so a deleted object is noticed at the next lookup. Creating calls fill in a record and
// hand it to gdi_add; later calls resolve the handle with gdi_find or gdi_dc and read or change
// the record. The stock objects live in the same table and must exist before a new context or an
// empty bitmap refers to them, hence the make_stock calls ahead of creation. Pixels are held by
// shared pointer, so a store can outlive its bitmap's record while a context or a reader still
// uses it.
std::recursive_mutex gdi_mutex;

namespace {

// A handle is (generation << 16) | (slot + 0x100); a freed slot comes back
// with the next generation.
struct slot {
    // Null marks a free slot. The generation stays behind, so the next object put here gets a
    // different handle.
    gdi_object *o = nullptr;
    WORD generation = 0;
};

// Outlives every static destructor: objects stay reachable to the end.
std::vector<slot> &objects = *new std::vector<slot>;
// Handles by stock index, filled by make_stock; an index without an object stays null.
HGDIOBJ stock[STOCK_LAST + 1];
// The Windows stock numbering leaves 9 unused, so the bitmap can share the array; GetStockObject
// hides it.
const int default_bitmap = 9; // the 1x1 bitmap of a new memory device context

} // namespace

// Takes ownership of the record and reuses the first free slot before growing the table. Slot 0 at
// generation 1 gives the handle 0x10100.
HGDIOBJ gdi_add(gdi_object *o)
{
    size_t i = 0;
    while (i < objects.size() && objects[i].o)
        i++;
    if (i == objects.size()) {
        // Slot 0xFE00 plus 0x100 would be 0x10000 and spill into the generation bits. The record
        // is deleted here, so the caller must not touch it after a null return.
        if (i >= 0xFE00) {
            delete o;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        objects.push_back(slot());
    }
    slot &s = objects[i];
    // Generations run from 1 to 0x7FFF and then back to 1. Zero is skipped because gdi_find takes
    // it as no handle.
    s.generation = static_cast<WORD>(s.generation % 0x7FFF + 1);
    s.o = o;
    return reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(s.generation) << 16 | (i + 0x100));
}

namespace {

// Checks nothing: the caller must have found the handle through gdi_find first, under the same
// lock.
void remove(HGDIOBJ h)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
    slot &s = objects[(v & 0xFFFF) - 0x100];
    delete s.o;
    s.o = nullptr;
}

// Runs its body once. The flag is a plain bool, so the caller must hold gdi_mutex.
void make_stock()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    struct row {
        int index;
        DWORD type;
        COLORREF color;
    };
    static const row rows[] = {
        {WHITE_BRUSH, OBJ_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, OBJ_BRUSH, RGB(192, 192, 192)},
        {GRAY_BRUSH, OBJ_BRUSH, RGB(128, 128, 128)},  {DKGRAY_BRUSH, OBJ_BRUSH, RGB(64, 64, 64)},
        {BLACK_BRUSH, OBJ_BRUSH, RGB(0, 0, 0)},       {NULL_BRUSH, OBJ_BRUSH, 0},
        {WHITE_PEN, OBJ_PEN, RGB(255, 255, 255)},     {BLACK_PEN, OBJ_PEN, RGB(0, 0, 0)},
        {NULL_PEN, OBJ_PEN, 0},                       {OEM_FIXED_FONT, OBJ_FONT, 0},
        {ANSI_FIXED_FONT, OBJ_FONT, 0},               {ANSI_VAR_FONT, OBJ_FONT, 0},
        {SYSTEM_FONT, OBJ_FONT, 0},                   {DEVICE_DEFAULT_FONT, OBJ_FONT, 0},
        {DEFAULT_PALETTE, OBJ_PAL, 0},                {SYSTEM_FIXED_FONT, OBJ_FONT, 0},
        {DEFAULT_GUI_FONT, OBJ_FONT, 0},              {DC_BRUSH, OBJ_BRUSH, RGB(255, 255, 255)},
        {DC_PEN, OBJ_PEN, RGB(0, 0, 0)},
    };
    for (const row &r : rows) {
        gdi_object *o = new gdi_object;
        o->type = r.type;
        o->color = r.color;
        o->stock = true;
        // Marked by index, since the colour 0 in the table is also that of the black brush.
        o->null_brush = r.index == NULL_BRUSH;
        if (r.index == NULL_PEN)
            o->pen_style = PS_NULL;
        if (r.type == OBJ_FONT)
            stock_font_model(r.index, o->font);
        stock[r.index] = gdi_add(o);
    }
    // This bitmap gets no pixel store, so a context holding it has a null target and draws
    // nowhere.
    gdi_object *bitmap = new gdi_object;
    bitmap->type = OBJ_BITMAP;
    bitmap->stock = true;
    bitmap->bits_per_pixel = 1;
    stock[default_bitmap] = gdi_add(bitmap);
}

bool is_dc(const gdi_object *o) { return o && (o->type == OBJ_DC || o->type == OBJ_MEMDC); }

// A memory context draws into the bitmap selected into it, all of it.
void target_bitmap(gdi_object *dc, gdi_object *bitmap)
{
    // The context takes a share of the store, so drawing stays valid even if the bitmap is deleted
    // while selected.
    dc->target = bitmap ? bitmap->pixels : nullptr;
    dc->origin = {0, 0};
    // Clip and origin of an earlier target must not carry over; with no target the clip stays
    // empty.
    dc->clip.clear();
    if (dc->target)
        dc->clip.push_back(RECT{0, 0, dc->target->width, dc->target->height});
}

// Needs make_stock to have run. The depth is only recorded: the store has 32-bit pixels whatever
// the value.
HBITMAP new_bitmap(int width, int height, int bits)
{
    // The product is taken in 64 bits, as 65536 x 65536 would overflow an int. The limit is 2^26
    // pixels, so 8192 x 8192 just passes; it also keeps the stride and the byte count in range.
    if (width < 0 || height < 0 || static_cast<long long>(width) * height > (1 << 26)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty size yields the shared stock bitmap, which DeleteObject accepts and leaves in
    // place.
    if (!width || !height)
        return static_cast<HBITMAP>(stock[default_bitmap]);
    std::shared_ptr<pixel_store> pixels;
    try {
        pixels = std::make_shared<pixel_store>(width, height);
    } catch (const std::bad_alloc &) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    gdi_object *o = new gdi_object;
    o->type = OBJ_BITMAP;
    o->bits_per_pixel = bits;
    o->pixels = std::move(pixels);
    return static_cast<HBITMAP>(gdi_add(o));
}

} // namespace

pixel_store::pixel_store(int w, int h) : width(w), height(h), stride(w * 4)
{
    bytes.assign(static_cast<size_t>(stride) * h, 0);
}

// Grows one bounding box: (0,0,10,10) followed by (20,5,30,8) gives (0,0,30,10), including the
// untouched gap. It takes no lock itself; the store's lock must be held, because
// layer_gdi_take_dirty reads and resets the box under it.
void pixel_store::note_dirty(const RECT &r)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // An empty box is replaced, not merged, or its zeros would stretch the result to the top left
    // corner.
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top) {
        dirty = r;
        return;
    }
    dirty.left = r.left < dirty.left ? r.left : dirty.left;
    dirty.top = r.top < dirty.top ? r.top : dirty.top;
    dirty.right = r.right > dirty.right ? r.right : dirty.right;
    dirty.bottom = r.bottom > dirty.bottom ? r.bottom : dirty.bottom;
}

gdi_object *gdi_find(HGDIOBJ h)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
    unsigned low = v & 0xFFFF, gen = v >> 16;
    if (low < 0x100 || !gen)
        return nullptr;
    unsigned i = low - 0x100;
    // A stale handle fails here once its slot has been reused. If the slot is merely free, the
    // generation still matches and the null record is returned.
    if (i >= objects.size() || objects[i].generation != gen)
        return nullptr;
    return objects[i].o;
}

gdi_object *gdi_dc(HDC dc)
{
    gdi_object *d = gdi_find(dc);
    return is_dc(d) ? d : nullptr;
}

// Unlike GetStockObject it neither locks nor checks the index, so the caller holds gdi_mutex and
// passes 0 to STOCK_LAST.
HGDIOBJ gdi_stock(int index)
{
    make_stock();
    return stock[index];
}

// The context stores a handle, so a font deleted while selected falls back to the system font. The
// reference points into the font's record and is good only until that font is deleted.
const font_model &dc_font(gdi_object *dc)
{
    gdi_object *f = gdi_find(dc->font_handle);
    if (f && f->type == OBJ_FONT)
        return f->font;
    return gdi_find(gdi_stock(SYSTEM_FONT))->font;
}

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index)
{
    gdi_lock lock(gdi_mutex);
    make_stock();
    if (index < 0 || index > STOCK_LAST || index == default_bitmap)
        return nullptr;
    return stock[index];
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    gdi_lock lock(gdi_mutex);
    make_stock();
    gdi_object *o = new gdi_object;
    o->type = OBJ_BRUSH;
    o->color = color;
    return static_cast<HBRUSH>(gdi_add(o));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color)
{
    gdi_lock lock(gdi_mutex);
    make_stock();
    if (style < PS_SOLID || style > PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    gdi_object *o = new gdi_object;
    o->type = OBJ_PEN;
    o->pen_style = style;
    // A width of zero or less becomes one pixel.
    o->pen_width = width < 1 ? 1 : width;
    o->color = color;
    return static_cast<HPEN>(gdi_add(o));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height)
{
    gdi_lock lock(gdi_mutex);
    make_stock();
    // The context is only checked for validity; the result has 32 bits whatever is selected into
    // it.
    if (!gdi_dc(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return new_bitmap(width, height, 32);
}

// Only the size and depth are kept: the pixels start black, and initial
// bits are not taken.
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void *)
{
    gdi_lock lock(gdi_mutex);
    make_stock();
    if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8 &&
                        bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return new_bitmap(width, height, static_cast<int>(bits_per_pixel));
}

BOOL WINAPI DeleteObject(HGDIOBJ h)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *o = gdi_find(h);
    // Contexts are refused here and go through DeleteDC. An object still selected somewhere is
    // deleted all the same, leaving a handle there that no longer resolves.
    if (!o || is_dc(o)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stock objects are shared by every context, so deletion reports success without removing
    // them.
    if (o->stock)
        return TRUE;
    remove(h);
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *o = gdi_find(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return o->type;
}

// The argument is ignored. The new context has the 1x1 stock bitmap and no target, so it draws
// nowhere until a bitmap with pixels is selected.
HDC WINAPI CreateCompatibleDC(HDC)
{
    gdi_lock lock(gdi_mutex);
    make_stock();
    gdi_object *o = new gdi_object;
    o->type = OBJ_MEMDC;
    o->brush = stock[WHITE_BRUSH];
    o->pen = stock[BLACK_PEN];
    o->font_handle = stock[SYSTEM_FONT];
    o->bitmap = stock[default_bitmap];
    return static_cast<HDC>(gdi_add(o));
}

BOOL WINAPI DeleteDC(HDC dc)
{
    gdi_lock lock(gdi_mutex);
    if (!gdi_dc(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Frees the context's record and its share of the target; the selected objects are held by
    // handle and stay in the table.
    remove(dc);
    return TRUE;
}

// Returns the handle previously selected in the same kind, so the caller can put it back. Failures
// return before anything in the context has changed.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ h)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    gdi_object *o = gdi_find(h);
    if (!d || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ *slot_of = nullptr;
    switch (o->type) {
    case OBJ_BRUSH: slot_of = &d->brush; break;
    case OBJ_PEN: slot_of = &d->pen; break;
    case OBJ_FONT: slot_of = &d->font_handle; break;
    case OBJ_BITMAP:
        // A bitmap goes into a memory context only.
        if (d->type != OBJ_MEMDC) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        slot_of = &d->bitmap;
        // Selecting a bitmap also moves the drawing target and resets origin and clip, even if it
        // was already selected.
        target_bitmap(d, o);
        break;
    // Contexts and the stock palette end up here.
    default: SetLastError(ERROR_INVALID_HANDLE); return nullptr;
    }
    HGDIOBJ old = *slot_of;
    *slot_of = h;
    return old;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d)
        return nullptr;
    switch (type) {
    case OBJ_BRUSH: return d->brush;
    case OBJ_PEN: return d->pen;
    case OBJ_FONT: return d->font_handle;
    case OBJ_BITMAP: return d->bitmap;
    }
    return nullptr;
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF c)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->bk_color;
    d->bk_color = c;
    return old;
}

COLORREF WINAPI GetBkColor(HDC dc)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    return d ? d->bk_color : CLR_INVALID;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF c)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->text_color;
    d->text_color = c;
    return old;
}

COLORREF WINAPI GetTextColor(HDC dc)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    return d ? d->text_color : CLR_INVALID;
}

int WINAPI SetBkMode(HDC dc, int mode)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    // Zero can signal failure because neither OPAQUE nor TRANSPARENT has that value.
    if (!d || (mode != OPAQUE && mode != TRANSPARENT))
        return 0;
    int old = d->bk_mode;
    d->bk_mode = mode;
    return old;
}

int WINAPI GetBkMode(HDC dc)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    return d ? d->bk_mode : 0;
}

int WINAPI GetDeviceCaps(HDC dc, int index)
{
    gdi_lock lock(gdi_mutex);
    if (!gdi_dc(dc))
        return 0;
    switch (index) {
    case HORZRES: return 1024;
    case VERTRES: return 768;
    // Millimetres at 96 pixels per inch: 25.4 / 96 is written as 254 / 960 to stay in integers.
    // 1024 pixels give 270 and 768 give 203, rounded down.
    case HORZSIZE: return 1024 * 254 / 960;
    case VERTSIZE: return 768 * 254 / 960;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    }
    return 0;
}

// Works on either kind of context. A null bitmap detaches the target. The bitmap reported by
// GetCurrentObject is not changed.
BOOL layer_gdi_set_target(HDC dc, HBITMAP bitmap, int x, int y, const RECT *clip, int count)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    gdi_object *b = bitmap ? gdi_find(bitmap) : nullptr;
    if (!d || (bitmap && (!b || b->type != OBJ_BITMAP))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    target_bitmap(d, b);
    d->origin = {x, y};
    // A negative count keeps the whole bitmap as the clip. Zero, or a null list, leaves the clip
    // empty, so nothing can be drawn.
    if (count >= 0 && d->target) {
        d->clip.clear();
        for (int i = 0; clip && i < count; i++) {
            // Rectangles are in the bitmap's coordinates, not shifted by the origin, and are cut
            // to its bounds: in a 100 x 50 bitmap, (-10,10,120,60) becomes (0,10,100,50). Those
            // left empty are dropped.
            RECT c = clip[i];
            c.left = c.left < 0 ? 0 : c.left;
            c.top = c.top < 0 ? 0 : c.top;
            c.right = c.right > d->target->width ? d->target->width : c.right;
            c.bottom = c.bottom > d->target->height ? d->target->height : c.bottom;
            if (c.right > c.left && c.bottom > c.top)
                d->clip.push_back(c);
        }
    }
    return TRUE;
}

BOOL layer_gdi_draw_argb(HDC dc, int x, int y, int width, int height, const DWORD *argb)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    // A null pixel pointer is accepted only when the width or height is zero.
    if (!d || width < 0 || height < 0 || (!argb && width && height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    draw_argb(d, x, y, width, height, argb);
    return TRUE;
}

BOOL layer_gdi_read_bits(HBITMAP bitmap, const RECT *area, BYTE *out, int out_stride)
{
    std::shared_ptr<pixel_store> p;
    {
        gdi_lock lock(gdi_mutex);
        gdi_object *b = gdi_find(bitmap);
        if (!b || b->type != OBJ_BITMAP || !b->pixels || !area || !out)
            return FALSE;
        // Sharing the store lets the table lock go before the copy starts, and keeps the pixels
        // alive if the bitmap is deleted meanwhile.
        p = b->pixels;
    }
    std::lock_guard<std::mutex> guard(p->lock);
    int left = area->left < 0 ? 0 : area->left, top = area->top < 0 ? 0 : area->top;
    int right = area->right > p->width ? p->width : area->right;
    int bottom = area->bottom > p->height ? p->height : area->bottom;
    // The output's first byte stands for the corner of the requested area, not of the cut one:
    // with area->left at -2, each row is written from byte 8. Parts outside the bitmap leave the
    // output as it was, and the call still returns TRUE.
    for (int y = top; y < bottom; y++)
        if (right > left)
            memcpy(out + static_cast<size_t>(y - area->top) * out_stride + (left - area->left) * 4,
                   p->bytes.data() + static_cast<size_t>(y) * p->stride + left * 4, static_cast<size_t>(right - left) * 4);
    return TRUE;
}

// FALSE means either no such bitmap or nothing drawn since the last call; the output is then left
// alone.
BOOL layer_gdi_take_dirty(HBITMAP bitmap, RECT *dirty)
{
    std::shared_ptr<pixel_store> p;
    {
        gdi_lock lock(gdi_mutex);
        gdi_object *b = gdi_find(bitmap);
        if (!b || b->type != OBJ_BITMAP || !b->pixels)
            return FALSE;
        p = b->pixels;
    }
    std::lock_guard<std::mutex> guard(p->lock);
    if (p->dirty.right <= p->dirty.left || p->dirty.bottom <= p->dirty.top)
        return FALSE;
    *dirty = p->dirty;
    // Reset under the same lock as the read, so a rectangle noted in between cannot be lost.
    p->dirty = {0, 0, 0, 0};
    return TRUE;
}

} // extern "C"
