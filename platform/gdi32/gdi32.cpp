// gdi32 stand-in of the platform layer: stock objects, brushes and device
// contexts that draw nothing (the layer runs without a display) but keep
// their state, so that selecting, colours and deleting behave.
#include <windows.h>

#include <mutex>
#include <vector>

namespace {

struct gdi_object {
    DWORD type = 0; // OBJ_*
    COLORREF color = 0;
    bool stock = false;
    // Device contexts: what is selected, and their colours.
    HGDIOBJ brush = nullptr, pen = nullptr, font = nullptr, bitmap = nullptr;
    COLORREF text_color = RGB(0, 0, 0), bk_color = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
};

// A handle is (generation << 16) | (slot + 0x100); a freed slot comes back
// with the next generation.
struct slot {
    gdi_object *o = nullptr;
    WORD generation = 0;
};

std::recursive_mutex gdi_mutex;
// Outlives every static destructor: objects stay reachable to the end.
std::vector<slot> &objects = *new std::vector<slot>;
HGDIOBJ stock[STOCK_LAST + 1];

HGDIOBJ add(gdi_object *o)
{
    size_t i = 0;
    while (i < objects.size() && objects[i].o)
        i++;
    if (i == objects.size()) {
        if (i >= 0xFE00) {
            delete o;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        objects.push_back(slot());
    }
    slot &s = objects[i];
    s.generation = static_cast<WORD>(s.generation % 0x7FFF + 1);
    s.o = o;
    return reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(s.generation) << 16 | (i + 0x100));
}

gdi_object *find(HGDIOBJ h)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
    unsigned low = v & 0xFFFF, gen = v >> 16;
    if (low < 0x100 || !gen)
        return nullptr;
    unsigned i = low - 0x100;
    if (i >= objects.size() || objects[i].generation != gen)
        return nullptr;
    return objects[i].o;
}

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
        stock[r.index] = add(o);
    }
    gdi_object *bitmap = new gdi_object;
    bitmap->type = OBJ_BITMAP;
    bitmap->stock = true;
    stock[9] = add(bitmap); // the 1x1 default bitmap of memory device contexts
}

} // namespace

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    make_stock();
    if (index < 0 || index > STOCK_LAST || index == 9)
        return nullptr;
    return stock[index];
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    make_stock();
    gdi_object *o = new gdi_object;
    o->type = OBJ_BRUSH;
    o->color = color;
    return static_cast<HBRUSH>(add(o));
}

BOOL WINAPI DeleteObject(HGDIOBJ h)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *o = find(h);
    if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->stock)
        return TRUE;
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
    objects[(v & 0xFFFF) - 0x100].o = nullptr;
    delete o;
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *o = find(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return o->type;
}

HDC WINAPI CreateCompatibleDC(HDC)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    make_stock();
    gdi_object *o = new gdi_object;
    o->type = OBJ_MEMDC;
    o->brush = stock[WHITE_BRUSH];
    o->pen = stock[BLACK_PEN];
    o->font = stock[SYSTEM_FONT];
    o->bitmap = stock[9];
    return static_cast<HDC>(add(o));
}

BOOL WINAPI DeleteDC(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *o = find(dc);
    if (!o || (o->type != OBJ_DC && o->type != OBJ_MEMDC)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(dc);
    objects[(v & 0xFFFF) - 0x100].o = nullptr;
    delete o;
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ h)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *d = find(dc);
    gdi_object *o = find(h);
    if (!d || (d->type != OBJ_DC && d->type != OBJ_MEMDC) || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ *slot_of = nullptr;
    switch (o->type) {
    case OBJ_BRUSH: slot_of = &d->brush; break;
    case OBJ_PEN: slot_of = &d->pen; break;
    case OBJ_FONT: slot_of = &d->font; break;
    case OBJ_BITMAP: slot_of = &d->bitmap; break;
    default: SetLastError(ERROR_INVALID_HANDLE); return nullptr;
    }
    HGDIOBJ old = *slot_of;
    *slot_of = h;
    return old;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *d = find(dc);
    if (!d || (d->type != OBJ_DC && d->type != OBJ_MEMDC))
        return nullptr;
    switch (type) {
    case OBJ_BRUSH: return d->brush;
    case OBJ_PEN: return d->pen;
    case OBJ_FONT: return d->font;
    case OBJ_BITMAP: return d->bitmap;
    }
    return nullptr;
}

static gdi_object *dc_of(HDC dc)
{
    gdi_object *d = find(dc);
    return d && (d->type == OBJ_DC || d->type == OBJ_MEMDC) ? d : nullptr;
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF c)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *d = dc_of(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->bk_color;
    d->bk_color = c;
    return old;
}

COLORREF WINAPI GetBkColor(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *d = dc_of(dc);
    return d ? d->bk_color : CLR_INVALID;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF c)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *d = dc_of(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->text_color;
    d->text_color = c;
    return old;
}

COLORREF WINAPI GetTextColor(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *d = dc_of(dc);
    return d ? d->text_color : CLR_INVALID;
}

int WINAPI SetBkMode(HDC dc, int mode)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *d = dc_of(dc);
    if (!d || (mode != OPAQUE && mode != TRANSPARENT))
        return 0;
    int old = d->bk_mode;
    d->bk_mode = mode;
    return old;
}

int WINAPI GetBkMode(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    gdi_object *d = dc_of(dc);
    return d ? d->bk_mode : 0;
}

int WINAPI GetDeviceCaps(HDC dc, int index)
{
    std::lock_guard<std::recursive_mutex> lock(gdi_mutex);
    if (!dc_of(dc))
        return 0;
    switch (index) {
    case HORZRES: return 1024;
    case VERTRES: return 768;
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

} // extern "C"
