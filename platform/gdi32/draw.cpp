// The drawing primitives of device contexts.  They draw into the context's
// target (a bitmap, or a window's picture on the display) inside its clip,
// and do nothing without one: a program draws the same calls with a
// display and without, and only the pixels differ.
//
// Rectangles and lines are set pixel by pixel, exactly as the platform
// sets them (right and bottom edges excluded, a line without its last
// point).  Text goes through cairo, glyph by glyph at the advances of the
// font model, so that it lands where GetTextExtentPoint32 says it does.
#include "gdi32.h"

#include "../common/layer.h"
#include "../common/layer_coords.h"

#include <cairo.h>
#include <stdlib.h>

#include <string>

namespace {

// A rectangle of context coordinates in the target: its pieces inside the
// clip's rectangles, none when nothing of it is drawn.
std::vector<RECT> to_target(const gdi_object *dc, const RECT &r)
{
    // The fills and pixel reads below index memory straight from these pieces and check no bounds
    // of their own, so the clip is what keeps them inside the bitmap.
    std::vector<RECT> pieces;
    if (!dc->target)
        return pieces;
    // The origin is added in 64 bits because an edge near the end of the int range would otherwise
    // wrap and bring a far-off rectangle back into view.
    RECT t = clamped_rect(static_cast<long long>(r.left) + dc->origin.x, static_cast<long long>(r.top) + dc->origin.y,
                          static_cast<long long>(r.right) + dc->origin.x,
                          static_cast<long long>(r.bottom) + dc->origin.y);
    // The clip is already in target coordinates. With origin (10, 20), the rectangle (0, 0, 5, 5)
    // becomes (10, 20, 15, 25), and a clip rectangle (0, 0, 12, 100) leaves the piece (10, 20, 12,
    // 25).
    for (const RECT &c : dc->clip) {
        RECT p = {t.left > c.left ? t.left : c.left, t.top > c.top ? t.top : c.top,
                  t.right < c.right ? t.right : c.right, t.bottom < c.bottom ? t.bottom : c.bottom};
        // The strict comparisons drop empty and inverted results, so callers may pass a rectangle
        // with right below left and nothing is drawn.
        if (p.right > p.left && p.bottom > p.top)
            pieces.push_back(p);
    }
    return pieces;
}

// A COLORREF has red in its lowest byte, a stored pixel has blue there: RGB(255, 0, 0) is 0x0000FF
// and becomes 0xFF0000. The COLORREF's top byte is dropped.
unsigned pixel_of(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

COLORREF colour_of(unsigned p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// The stride counts bytes, so the offset is applied before the cast to pixels. The caller holds
// the store's lock for as long as it uses the pointer.
unsigned *row(pixel_store &s, int y)
{
    return reinterpret_cast<unsigned *>(s.bytes.data() + static_cast<size_t>(y) * s.stride);
}

// Encodes one UTF-16 unit by itself, in one to three bytes: 0x20AC gives E2 82 AC.
void utf8_append(std::string &out, WCHAR c)
{
    unsigned u = c;
    // A surrogate has no UTF-8 form of its own, and cairo puts a context that is given invalid
    // UTF-8 into an error state in which later drawing is ignored. Each half of a pair therefore
    // becomes a replacement character.
    if (u >= 0xD800 && u <= 0xDFFF)
        u = 0xFFFD;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

} // namespace

// Takes the store's lock itself. That is a std::mutex, which is not recursive, so a caller must
// not already hold it.
void draw_fill(gdi_object *dc, const RECT &r, COLORREF color)
{
    std::vector<RECT> pieces = to_target(dc, r);
    if (pieces.empty())
        return;
    pixel_store &s = *dc->target;
    std::lock_guard<std::mutex> guard(s.lock);
    unsigned p = pixel_of(color);
    for (const RECT &t : pieces) {
        for (int y = t.top; y < t.bottom; y++) {
            unsigned *line = row(s, y);
            for (int x = t.left; x < t.right; x++)
                line[x] = p;
        }
        // The dirty area is noted in target coordinates and under the same lock as the pixels, so
        // the two change together for other holders of the lock.
        s.note_dirty(t);
    }
}

void draw_invert(gdi_object *dc, const RECT &r)
{
    std::vector<RECT> pieces = to_target(dc, r);
    if (pieces.empty())
        return;
    pixel_store &s = *dc->target;
    std::lock_guard<std::mutex> guard(s.lock);
    for (const RECT &t : pieces) {
        for (int y = t.top; y < t.bottom; y++) {
            unsigned *line = row(s, y);
            // Only the three colour bytes are flipped and the top byte keeps its value. Inverting
            // the same area twice restores it.
            for (int x = t.left; x < t.right; x++)
                line[x] ^= 0xFFFFFF;
        }
        s.note_dirty(t);
    }
}

void draw_argb(gdi_object *dc, int x0, int y0, int width, int height, const DWORD *argb)
{
    // A width or height of zero or less gives a rectangle without pieces, so the source is not
    // touched then.
    std::vector<RECT> pieces = to_target(dc, clamped_rect(x0, y0, static_cast<long long>(x0) + width,
                                                           static_cast<long long>(y0) + height));
    if (pieces.empty())
        return;
    pixel_store &s = *dc->target;
    std::lock_guard<std::mutex> guard(s.lock);
    // The image's corner in the target, kept unclamped so that source offsets stay right when the
    // image starts outside the clip: with ox at -3, target column 0 reads source column 3.
    long long ox = static_cast<long long>(x0) + dc->origin.x, oy = static_cast<long long>(y0) + dc->origin.y;
    for (const RECT &t : pieces) {
        for (int y = t.top; y < t.bottom; y++) {
            unsigned *line = row(s, y);
            const DWORD *src = argb + static_cast<size_t>(y - oy) * width;
            for (int x = t.left; x < t.right; x++) {
                DWORD p = src[x - ox];
                unsigned a = p >> 24;
                // Full alpha replaces the pixel and zero alpha leaves it as it is; only the values
                // between need the blend.
                if (a == 255) {
                    line[x] = p & 0xFFFFFF;
                } else if (a) {
                    unsigned d = line[x], out = 0;
                    for (int shift = 0; shift < 24; shift += 8) {
                        // The source colours are not premultiplied, so each is weighted here, and
                        // the 127 rounds to the nearest value. Source 200 over 100 at alpha 128 is
                        // (25600 + 12700 + 127) / 255 = 150. The result never exceeds 255, so no
                        // channel spills into the next.
                        unsigned c = ((p >> shift & 0xFF) * a + (d >> shift & 0xFF) * (255 - a) + 127) / 255;
                        out |= c << shift;
                    }
                    line[x] = out;
                }
            }
        }
        s.note_dirty(t);
    }
}

// From `from` up to, not including, `to`; a width above 1 widens a
// straight line below and to the right of its path.
void draw_line(gdi_object *dc, POINT from, POINT to, COLORREF color, int width)
{
    // Leaves early so that a slanted line is not walked point by point for nothing.
    if (!dc->target)
        return;
    if (width < 1)
        width = 1;
    long long fx = from.x, fy = from.y, tx = to.x, ty = to.y;
    // Going left, the range shifts by one to keep the start and leave out the end: from 10 to 5
    // fills columns 6 to 10. Equal points give an empty rectangle.
    if (fy == ty) {
        draw_fill(dc, clamped_rect(fx < tx ? fx : tx + 1, fy, fx < tx ? tx : fx + 1, fy + width), color);
        return;
    }
    if (fx == tx) {
        draw_fill(dc, clamped_rect(fx, fy < ty ? fy : ty + 1, fx + width, fy < ty ? ty : fy + 1), color);
        return;
    }
    // Bresenham's walk, with dy held negative so that err serves both axes and one step may move
    // along both. From (0, 0) to (3, 1), err starts at 2 and the points drawn are (0, 0), (1, 0)
    // and (2, 1).
    long long dx = tx > fx ? tx - fx : fx - tx, sx = fx < tx ? 1 : -1;
    long long dy = -(ty > fy ? ty - fy : fy - ty), sy = fy < ty ? 1 : -1;
    long long err = dx + dy;
    long long px = fx, py = fy;
    while (px != tx || py != ty) {
        // Points outside the clip are walked too, so the visible part of a line has the same
        // pixels whatever the clip is.
        draw_fill(dc, clamped_rect(px, py, px + width, py + width), color);
        long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
}

// The text's cell starts at (x, y): its top is the font's ascent above the
// baseline.  An opaque context fills the cell with its background first.
void draw_text(gdi_object *dc, int x, int y, const WCHAR *text, int length, const RECT *clip)
{
    if (!dc->target || length <= 0)
        return;
    const font_model &m = dc_font(dc);
    RECT cell = clamped_rect(x, y, static_cast<long long>(x) + text_width(m, text, length),
                             static_cast<long long>(y) + m.ascent + m.descent);
    // The cell is kept beside its cut copy because the underline is measured from the whole cell.
    RECT area = cell;
    if (clip) {
        area.left = area.left > clip->left ? area.left : clip->left;
        area.top = area.top > clip->top ? area.top : clip->top;
        area.right = area.right < clip->right ? area.right : clip->right;
        area.bottom = area.bottom < clip->bottom ? area.bottom : clip->bottom;
    }
    // This must come before the lock below, which draw_fill takes for itself.
    if (dc->bk_mode == OPAQUE)
        draw_fill(dc, area, dc->bk_color);
    std::vector<RECT> pieces = to_target(dc, area);
    if (pieces.empty())
        return;
    pixel_store &s = *dc->target;
    std::lock_guard<std::mutex> guard(s.lock);
    // Cairo draws straight into the store's memory, since RGB24 has the same 0x00RRGGBB layout in
    // 32-bit pixels. The lock has to be held until the surface is gone.
    cairo_surface_t *surface =
        cairo_image_surface_create_for_data(s.bytes.data(), CAIRO_FORMAT_RGB24, s.width, s.height, s.stride);
    cairo_t *cr = cairo_create(surface);
    for (const RECT &t : pieces)
        cairo_rectangle(cr, t.left, t.top, t.right - t.left, t.bottom - t.top);
    // Glyph parts that reach beyond the cell are cut here, so the pieces noted as dirty at the end
    // cover all that was drawn. The call also clears the path, leaving it empty for the underline.
    cairo_clip(cr);
    cairo_select_font_face(cr, m.fixed ? "monospace" : "sans-serif",
                           m.logfont.lfItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           m.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, m.em);
    COLORREF c = dc->text_color;
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    double pen = static_cast<double>(x) + dc->origin.x;
    double baseline = static_cast<double>(y) + dc->origin.y + m.ascent;
    for (int i = 0; i < length; i++) {
        // Spaces and control characters draw nothing but still advance the pen.
        if (text[i] > 0x20) {
            std::string glyph;
            utf8_append(glyph, text[i]);
            // Showing a glyph moves cairo's current point by cairo's own advance; setting the
            // point anew for each glyph keeps the spacing that of the font model.
            cairo_move_to(cr, pen, baseline);
            cairo_show_text(cr, glyph.c_str());
        }
        pen += char_advance(m, text[i]);
    }
    if (m.logfont.lfUnderline) {
        double left = static_cast<double>(cell.left) + dc->origin.x;
        double right = static_cast<double>(cell.right) + dc->origin.x;
        // One pixel high, on the row after the baseline: a baseline of 20 puts it at row 21. The
        // cast keeps it on a whole row.
        cairo_rectangle(cr, left, static_cast<double>(static_cast<long long>(baseline) + 1), right - left, 1);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // Pending drawing must reach the pixels before the lock is released. Destroying the surface
    // does not free them, as they belong to the store.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    for (const RECT &t : pieces)
        s.note_dirty(t);
}

// The one-pixel rectangle at (x, y); at the end of the int range it is
// empty, and so outside every target.
RECT pixel_at(int x, int y) { return clamped_rect(x, y, static_cast<long long>(x) + 1, static_cast<long long>(y) + 1); }

bool read_pixel(gdi_object *dc, int x, int y, COLORREF &color)
{
    // The clip's rectangles do not overlap, so a single pixel yields one piece at most, and its
    // left and top are the pixel's place in the target.
    std::vector<RECT> pieces = to_target(dc, pixel_at(x, y));
    if (pieces.empty())
        return false;
    pixel_store &s = *dc->target;
    std::lock_guard<std::mutex> guard(s.lock);
    color = colour_of(row(s, pieces[0].top)[pieces[0].left]);
    return true;
}

bool write_pixel(gdi_object *dc, int x, int y, COLORREF color)
{
    // Tested first only because draw_fill does not report whether anything was drawn, and SetPixel
    // has to know.
    if (to_target(dc, pixel_at(x, y)).empty())
        return false;
    draw_fill(dc, pixel_at(x, y), color);
    return true;
}

namespace {

gdi_object *pen_of(gdi_object *dc, COLORREF &color, int &width)
{
    // The context holds the pen as a handle, looked up at each use. The colour and width are set
    // only when a pen is returned, so callers must test the result before using them.
    gdi_object *p = gdi_find(dc->pen);
    if (!p || p->type != OBJ_PEN || p->pen_style == PS_NULL)
        return nullptr;
    color = p->color;
    width = p->pen_width;
    return p;
}

// The colour a brush paints with, or false for the null brush.
bool brush_colour(gdi_object *dc, COLORREF &color)
{
    gdi_object *b = gdi_find(dc->brush);
    if (!b || b->type != OBJ_BRUSH || b->null_brush)
        return false;
    color = b->color;
    return true;
}

} // namespace

extern "C" {

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    // The object lock is taken first and the store's lock inside the drawing functions; keeping
    // that order everywhere avoids a deadlock.
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    long long right = static_cast<long long>(x) + width, bottom = static_cast<long long>(y) + height;
    // A negative size extends to the left of or above the point: x = 10 with width -4 covers
    // columns 6 to 9.
    RECT r = clamped_rect(width >= 0 ? x : right, height >= 0 ? y : bottom, width >= 0 ? right : x,
                          height >= 0 ? bottom : y);
    COLORREF c;
    switch (rop) {
    case PATCOPY:
        // A null brush paints nothing, yet the call succeeds.
        if (brush_colour(d, c))
            draw_fill(d, r, c);
        return TRUE;
    case BLACKNESS:
        draw_fill(d, r, RGB(0, 0, 0));
        return TRUE;
    case WHITENESS:
        draw_fill(d, r, RGB(255, 255, 255));
        return TRUE;
    case DSTINVERT:
    case PATINVERT:
        draw_invert(d, r);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    long long l = left, t = top, r = right, b = bottom;
    COLORREF fill;
    // The interior is filled first, inset by one pixel even when there is no pen, and a wider pen
    // then paints over its rim. For (0, 0, 10, 8) it covers columns 1 to 8 and rows 1 to 6.
    if (brush_colour(d, fill))
        draw_fill(d, clamped_rect(l + 1, t + 1, r - 1, b - 1), fill);
    COLORREF c;
    int w;
    if (pen_of(d, c, w)) {
        // The four bars lie inside the rectangle, so a wider pen grows inwards. The corners are
        // painted twice, which changes nothing in a solid colour.
        draw_fill(d, clamped_rect(l, t, r, t + w), c);
        draw_fill(d, clamped_rect(l, b - w, r, b), c);
        draw_fill(d, clamped_rect(l, t, l + w, b), c);
        draw_fill(d, clamped_rect(r - w, t, r, b), c);
    }
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Copied out before the new position replaces it.
    if (old)
        *old = d->position;
    d->position = {x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC dc, int x, int y)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    COLORREF c;
    int w;
    if (pen_of(d, c, w))
        draw_line(d, d->position, POINT{x, y}, c, w);
    // The position moves even when no pen draws. As a line leaves out its end point, the next
    // LineTo paints that point as its start.
    d->position = {x, y};
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d || !write_pixel(d, x, y, color))
        return static_cast<COLORREF>(-1);
    // Without the top byte, this is the value GetPixel reads back from that point.
    return color & 0xFFFFFF;
}

// CLR_INVALID outside the target, and for a context that draws nowhere.
COLORREF WINAPI GetPixel(HDC dc, int x, int y)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    COLORREF c;
    if (!d || !read_pixel(d, x, y, c))
        return CLR_INVALID;
    return c;
}

BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *rect, LPCWSTR text, UINT length,
                        const INT *)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Null text is accepted with a length of 0, which lets a caller use the call just to fill a
    // rectangle.
    if (length && !text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if ((options & ETO_OPAQUE) && rect)
        draw_fill(d, *rect, d->bk_color);
    // The rectangle has been filled above, so the context is made transparent for the text to keep
    // draw_text from filling the cell as well. The mode is the context's own state and must be put
    // back before the lock is released.
    int saved = d->bk_mode;
    if (options & ETO_OPAQUE)
        d->bk_mode = TRANSPARENT;
    // A length above INT_MAX turns negative in the cast, and draw_text then draws nothing.
    draw_text(d, x, y, text, static_cast<int>(length), (options & ETO_CLIPPED) ? rect : nullptr);
    d->bk_mode = saved;
    return TRUE;
}

BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int length)
{
    // Checked before the cast, which would turn -1 into 4294967295.
    if (length < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (length < 0 || (length && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string w;
    // Code page 1252 has one byte per character, so the length in bytes is also the length of the
    // converted text.
    for (int i = 0; i < length; i++)
        w.push_back(layer_wide_from_ansi(text[i]));
    return ExtTextOutW(dc, x, y, 0, nullptr, w.data(), static_cast<UINT>(length), nullptr);
}

} // extern "C"
