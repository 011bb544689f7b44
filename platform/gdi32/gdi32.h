// Internals of the gdi32 stand-in: the object table, the records of
// brushes, pens, fonts, bitmaps and device contexts, and the pixel store
// that bitmaps and the display's window pictures share.
//
// Locking: one recursive lock (gdi_mutex) guards the table and every
// record.  A pixel store has a lock of its own, taken while it is drawn
// into or read, so a reader (the display) never waits for the table.
#ifndef VOLE_GDI32_H
#define VOLE_GDI32_H

#include <windows.h>

#include <memory>
#include <mutex>
#include <vector>

// 32-bit pixels, 0x00RRGGBB, rows of `stride` bytes, top row first.
struct pixel_store {
    std::mutex lock;
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<unsigned char> bytes;
    // What was drawn since the last look (layer_gdi_take_dirty).
    RECT dirty = {0, 0, 0, 0};

    pixel_store(int w, int h);
    void note_dirty(const RECT &r);
};

// The model of a font: every font is drawn in one sans-serif design, in a
// regular and a bold weight, or in its fixed-pitch companion.  `em` is the
// character height in pixels; all metrics follow from it and the weight,
// so that text is measured alike with a display and without.
struct font_model {
    LOGFONTW logfont = {};
    int em = 12;
    bool bold = false;
    bool fixed = false;
    int ascent = 13;
    int descent = 3;
};

struct gdi_object {
    DWORD type = 0; // OBJ_*
    bool stock = false;
    // Brushes and pens.
    COLORREF color = 0;
    bool null_brush = false;
    int pen_style = PS_SOLID;
    int pen_width = 1;
    // Fonts.
    font_model font;
    // Bitmaps.
    std::shared_ptr<pixel_store> pixels;
    int bits_per_pixel = 32;
    // Device contexts: what is selected, colours, the pen's position, and
    // where drawing goes (a store, the origin of the context's coordinates
    // in it, the clip: rectangles of the store that do not overlap).
    HGDIOBJ brush = nullptr, pen = nullptr, font_handle = nullptr, bitmap = nullptr;
    COLORREF text_color = RGB(0, 0, 0), bk_color = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    POINT position = {0, 0};
    std::shared_ptr<pixel_store> target;
    POINT origin = {0, 0};
    std::vector<RECT> clip;
};

extern std::recursive_mutex gdi_mutex;
typedef std::lock_guard<std::recursive_mutex> gdi_lock;

// Enters a new record into the table: its handle, or null when the table
// is full.  Lock held.
HGDIOBJ gdi_add(gdi_object *o);
// The record of a handle, or null.  Lock held.
gdi_object *gdi_find(HGDIOBJ h);
// A device context's record, or null.  Lock held.
gdi_object *gdi_dc(HDC dc);
// The font selected into a device context (the system font when none).
// Lock held.
const font_model &dc_font(gdi_object *dc);
HGDIOBJ gdi_stock(int index);

// Fonts (font.cpp).
void make_font_model(const LOGFONTW &lf, font_model &m);
void stock_font_model(int index, font_model &m);
// The advance of one character in a font, in pixels.
int char_advance(const font_model &m, WCHAR c);
int text_width(const font_model &m, const WCHAR *text, int length);
void fill_text_metrics(const font_model &m, TEXTMETRICW &tm);

// Drawing (draw.cpp): the primitives on a context's target, which do
// nothing when it has none.  Lock held; rectangles in the context's
// coordinates.
void draw_fill(gdi_object *dc, const RECT &r, COLORREF color);
void draw_invert(gdi_object *dc, const RECT &r);
void draw_line(gdi_object *dc, POINT from, POINT to, COLORREF color, int width);
void draw_text(gdi_object *dc, int x, int y, const WCHAR *text, int length, const RECT *clip);
bool read_pixel(gdi_object *dc, int x, int y, COLORREF &color);
// Pixels of 0xAARRGGBB laid over the target by their alpha.
void draw_argb(gdi_object *dc, int x, int y, int width, int height, const DWORD *argb);
bool write_pixel(gdi_object *dc, int x, int y, COLORREF color);

#endif
