// The drawing helpers of user32: rectangles in brushes, 3-D edges, the
// focus rectangle and DrawText, all made of gdi32's primitives, so that
// they draw wherever the device context draws and nowhere headless.
#include "wm.h"
#include "layer.h"
#include "resource_format.h"
#include "layer_gdi.h"
#include "layer_coords.h"

#include <new>
#include <vector>

namespace {

// A system colour index + 1 stands for that colour's brush.
HBRUSH real_brush(HBRUSH b)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(b);
    // Null is left alone. COLOR_WINDOW is 5, so a brush value of 6 gives the brush of colour 5;
    // larger values are taken as real handles.
    if (v && v <= COLOR_GRADIENTINACTIVECAPTION + 1)
        return GetSysColorBrush(static_cast<int>(v - 1));
    return b;
}

// A rectangle's width and height, which need not fit an int.
int width_of(const RECT &r) { return clamp_int(static_cast<long long>(r.right) - r.left); }
int height_of(const RECT &r) { return clamp_int(static_cast<long long>(r.bottom) - r.top); }

bool fill(HDC dc, const RECT &r, HBRUSH brush)
{
    HGDIOBJ old = SelectObject(dc, real_brush(brush));
    if (!old)
        return false;
    PatBlt(dc, r.left, r.top, width_of(r), height_of(r), PATCOPY);
    SelectObject(dc, old);
    return true;
}

void line(HDC dc, long long left, long long top, long long right, long long bottom, int colour)
{
    fill(dc, clamped_rect(left, top, right, bottom), GetSysColorBrush(colour));
}

// One ring of an edge: the colours of its top-left and bottom-right sides.
void ring(HDC dc, RECT &r, UINT flags, int light, int dark)
{
    long long left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    if (flags & BF_TOP)
        line(dc, left, top, right, top + 1, light);
    if (flags & BF_LEFT)
        line(dc, left, top, left + 1, bottom, light);
    if (flags & BF_BOTTOM)
        line(dc, left, bottom - 1, right, bottom, dark);
    if (flags & BF_RIGHT)
        line(dc, right - 1, top, right, bottom, dark);
    r = clamped_rect((flags & BF_LEFT) ? left + 1 : left, (flags & BF_TOP) ? top + 1 : top,
                     (flags & BF_RIGHT) ? right - 1 : right, (flags & BF_BOTTOM) ? bottom - 1 : bottom);
}

// The underline index counts in the stripped text, with -1 for none, and width is measured by
// layout after stripping, so both fit what is drawn.
struct text_line {
    std::u16string text; // without prefix characters
    int underline = -1;  // the character after a single '&'
    int width = 0;
};

int extent(HDC dc, const std::u16string &s)
{
    SIZE sz = {0, 0};
    GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &sz);
    return sz.cx;
}

// Removes the prefix characters: "&&" is one '&', a single '&' underlines
// the character after it.
void strip_prefix(text_line &l, UINT format)
{
    if (format & DT_NOPREFIX)
        return;
    std::u16string out;
    for (size_t i = 0; i < l.text.size(); i++) {
        if (l.text[i] == u'&' && i + 1 < l.text.size()) {
            i++;
            // The first marked character wins, and DT_HIDEPREFIX removes the marks without
            // underlining. "&File && E&xit" becomes "File & Exit" with the underline at index 0.
            if (l.text[i] != u'&' && l.underline < 0 && !(format & DT_HIDEPREFIX))
                l.underline = static_cast<int>(out.size());
        } else if (l.text[i] == u'&') {
            // A lone '&' at the very end marks nothing and is dropped.
            continue;
        }
        out.push_back(l.text[i]);
    }
    l.text = out;
}

std::u16string expand_tabs(HDC dc, const std::u16string &s, UINT format)
{
    if (!(format & DT_EXPANDTABS) || s.find(u'\t') == std::u16string::npos)
        return s;
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    int stop = 8 * (tm.tmAveCharWidth ? tm.tmAveCharWidth : 8);
    // A text's width is the sum of its characters' widths, so the width so
    // far is kept as it grows: each run between tabs is measured once.
    int space = extent(dc, u" ");
    long long width = 0;
    std::u16string out;
    size_t measured = 0; // out[0, measured) is counted in width
    for (char16_t c : s) {
        if (c != u'\t') {
            out.push_back(c);
            continue;
        }
        width += extent(dc, out.substr(measured));
        long long next = (width / stop + 1) * stop;
        do {
            out.push_back(u' ');
            width += space;
        } while (space > 0 && width < next);
        measured = out.size();
    }
    return out;
}

// Splits the text into the lines DrawText draws: at line ends unless
// DT_SINGLELINE, and with DT_WORDBREAK between words where a line would
// pass the rectangle's width (a word wider than that stands alone).
std::vector<text_line> layout(HDC dc, const std::u16string &text, const RECT &r, UINT format)
{
    std::vector<std::u16string> paragraphs;
    if (format & DT_SINGLELINE) {
        std::u16string one;
        for (char16_t c : text)
            if (c != u'\r' && c != u'\n')
                one.push_back(c);
        paragraphs.push_back(one);
    } else {
        std::u16string cur;
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                paragraphs.push_back(cur);
                cur.clear();
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    i++;
            } else {
                cur.push_back(text[i]);
            }
        }
        paragraphs.push_back(cur);
    }
    int limit = width_of(r);
    std::vector<text_line> lines;
    for (const std::u16string &p : paragraphs) {
        std::u16string expanded = expand_tabs(dc, p, format);
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            text_line l;
            l.text = expanded;
            strip_prefix(l, format);
            lines.push_back(l);
            continue;
        }
        size_t start = 0;
        for (;;) {
            // The longest run of whole words from `start` that fits.
            size_t end = start, fit = std::u16string::npos;
            while (end <= expanded.size()) {
                size_t next = expanded.find(u' ', end);
                if (next == std::u16string::npos)
                    next = expanded.size();
                text_line probe;
                probe.text = expanded.substr(start, next - start);
                strip_prefix(probe, format);
                if (extent(dc, probe.text) > limit && fit != std::u16string::npos)
                    break;
                fit = next;
                if (next == expanded.size())
                    break;
                end = next + 1;
            }
            text_line l;
            l.text = expanded.substr(start, fit - start);
            strip_prefix(l, format);
            lines.push_back(l);
            if (fit >= expanded.size())
                break;
            start = fit;
            while (start < expanded.size() && expanded[start] == u' ')
                start++;
            if (start >= expanded.size())
                break;
        }
    }
    for (text_line &l : lines)
        l.width = extent(dc, l.text);
    return lines;
}

using resource_format::read_dword;

// The pixels of an icon's image as 0xAARRGGBB, top row first: the colours
// of its XOR bits, transparent where its AND mask is set, or by their own
// alpha in a 32-bit image that has any.  False when the image holds less
// than its header says.
bool icon_pixels(const layer_icon &info, std::vector<DWORD> &out)
{
    const BYTE *p = info.image;
    if (!p || info.image_size < 40)
        return false;
    DWORD header = read_dword(p);
    int w = info.image_width, h = info.image_height, bits = info.bit_count;
    DWORD compression = read_dword(p + 16), used = read_dword(p + 32);
    if (w <= 0 || h <= 0 || header < 40 || header > info.image_size)
        return false;
    size_t colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
    size_t masks = compression == 3 ? 12 : 0;
    size_t xor_stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4, and_stride = (static_cast<size_t>(w) + 31) / 32 * 4;
    size_t table = header + masks, xor_at = table + colours * 4, and_at = xor_at + xor_stride * h;
    if (and_at + and_stride * h > info.image_size)
        return false;
    out.assign(static_cast<size_t>(w) * h, 0);
    std::vector<bool> clear(out.size());
    bool any_alpha = false;
    for (int y = 0; y < h; y++) {
        const BYTE *row = p + xor_at + (h - 1 - y) * xor_stride;
        const BYTE *mask = p + and_at + (h - 1 - y) * and_stride;
        for (int x = 0; x < w; x++) {
            DWORD c;
            if (bits <= 8) {
                unsigned index = (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1);
                c = index < colours ? read_dword(p + table + index * 4) & 0xFFFFFF : 0;
            } else if (bits == 16) {
                unsigned v = row[x * 2] | row[x * 2 + 1] << 8;
                c = ((v >> 10 & 31) * 255 / 31) << 16 | ((v >> 5 & 31) * 255 / 31) << 8 | (v & 31) * 255 / 31;
            } else if (bits == 24) {
                c = row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16;
            } else {
                c = read_dword(row + x * 4);
                any_alpha = any_alpha || (c >> 24);
            }
            size_t i = static_cast<size_t>(y) * w + x;
            out[i] = c;
            clear[i] = (mask[x / 8] & (0x80 >> (x % 8))) != 0;
        }
    }
    for (size_t i = 0; i < out.size(); i++)
        if (!any_alpha)
            out[i] = (out[i] & 0xFFFFFF) | (clear[i] ? 0 : 0xFF000000u);
    return true;
}

int draw_text(HDC dc, const std::u16string &text, LPRECT rect, UINT format)
{
    if (!rect)
        return 0;
    TEXTMETRICW tm;
    if (!GetTextMetricsW(dc, &tm))
        return 0;
    int height = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    std::vector<text_line> lines = layout(dc, text, *rect, format);
    int total = height * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const text_line &l : lines)
            widest = l.width > widest ? l.width : widest;
        rect->right = clamp_int(static_cast<long long>(rect->left) + widest);
        rect->bottom = clamp_int(static_cast<long long>(rect->top) + total);
        return total;
    }
    // Positions in 64 bits: the rectangle's edges may be anywhere.
    long long left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
    long long y = top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = top + (bottom - top - total) / 2;
        else if (format & DT_BOTTOM)
            y = bottom - total;
    }
    UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (const text_line &l : lines) {
        long long x = left;
        if (format & DT_CENTER)
            x = left + (right - left - l.width) / 2;
        else if (format & DT_RIGHT)
            x = right - l.width;
        ExtTextOutW(dc, clamp_int(x), clamp_int(y), options, rect, l.text.data(), static_cast<UINT>(l.text.size()),
                    nullptr);
        if (l.underline >= 0) {
            int before = extent(dc, l.text.substr(0, static_cast<size_t>(l.underline)));
            int w = extent(dc, l.text.substr(static_cast<size_t>(l.underline), 1));
            HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
            HGDIOBJ old = SelectObject(dc, pen);
            int under = clamp_int(y + tm.tmAscent + 1);
            MoveToEx(dc, clamp_int(x + before), under, nullptr);
            LineTo(dc, clamp_int(x + before + w), under);
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        y += height;
    }
    return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? clamp_int(y - top) : total;
}

} // namespace

// A size whose pixels the address space cannot hold, or the allocator
// cannot give, fails with ERROR_NOT_ENOUGH_MEMORY before anything is
// written.
bool icon_argb(HICON icon, int cx, int cy, std::vector<DWORD> &out)
{
    layer_icon info;
    std::vector<DWORD> image;
    if (cx <= 0 || cy <= 0 || !layer_icon_info(icon, &info) || !icon_pixels(info, image))
        return false;
    unsigned long long pixels = static_cast<unsigned long long>(cx) * static_cast<unsigned long long>(cy);
    if (pixels > out.max_size()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    try {
        out.assign(static_cast<size_t>(pixels), 0);
    } catch (const std::bad_alloc &) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    for (int j = 0; j < cy; j++) {
        size_t row = static_cast<size_t>(static_cast<long long>(j) * info.image_height / cy) * info.image_width;
        for (int i = 0; i < cx; i++)
            out[static_cast<size_t>(j) * cx + i] =
                image[row + static_cast<size_t>(static_cast<long long>(i) * info.image_width / cx)];
    }
    return true;
}

extern "C" {

int WINAPI FillRect(HDC dc, const RECT *rect, HBRUSH brush)
{
    if (!dc || !rect || !brush)
        return 0;
    return fill(dc, *rect, brush) ? 1 : 0;
}

int WINAPI FrameRect(HDC dc, const RECT *rect, HBRUSH brush)
{
    if (!dc || !rect || !brush)
        return 0;
    const RECT &r = *rect;
    // An empty rectangle counts as success with nothing drawn.
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    // An edge one pixel in from the other never passes the int range,
    // since the rectangle is not empty.
    bool ok = fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, brush);
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, brush);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, brush);
    return ok ? 1 : 0;
}

BOOL WINAPI InvertRect(HDC dc, const RECT *rect)
{
    if (!rect)
        return FALSE;
    return PatBlt(dc, rect->left, rect->top, width_of(*rect), height_of(*rect), DSTINVERT);
}

// A dotted frame, drawn by inverting, so that a second call takes it away.
BOOL WINAPI DrawFocusRect(HDC dc, const RECT *rect)
{
    if (!rect)
        return FALSE;
    const long long left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
    for (long long x = left; x < right; x += 2) {
        PatBlt(dc, static_cast<int>(x), static_cast<int>(top), 1, 1, DSTINVERT);
        if (bottom - 1 > top)
            PatBlt(dc, static_cast<int>(x), static_cast<int>(bottom - 1), 1, 1, DSTINVERT);
    }
    for (long long y = top + 2; y < bottom - 1; y += 2) {
        PatBlt(dc, static_cast<int>(left), static_cast<int>(y), 1, 1, DSTINVERT);
        if (right - 1 > left)
            PatBlt(dc, static_cast<int>(right - 1), static_cast<int>(y), 1, 1, DSTINVERT);
    }
    return TRUE;
}

// The outer ring first, then the inner one; each kind of ring has its
// light and dark side colours.  BF_FLAT and BF_MONO draw plain frames.
BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    if (!rect)
        return FALSE;
    // The rings shrink a copy; the caller's rectangle changes only with BF_ADJUST, and then
    // becomes the area left inside the edge.
    RECT r = *rect;
    if (flags & (BF_FLAT | BF_MONO)) {
        int colour = (flags & BF_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW;
        if (edge & BDR_OUTER)
            ring(dc, r, flags, colour, colour);
        // BF_MONO has no inner ring, so it draws one frame at most.
        if ((edge & BDR_INNER) && !(flags & BF_MONO))
            ring(dc, r, flags, COLOR_BTNFACE, COLOR_BTNFACE);
    } else {
        // Raised is tested before sunken for each ring, so it wins if a caller passes both bits.
        if (edge & BDR_RAISEDOUTER)
            ring(dc, r, flags, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        else if (edge & BDR_SUNKENOUTER)
            ring(dc, r, flags, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        if (edge & BDR_RAISEDINNER)
            ring(dc, r, flags, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        else if (edge & BDR_SUNKENINNER)
            ring(dc, r, flags, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    // Filled after the rings, from the shrunken copy, so the edge just drawn is not painted over.
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        fill(dc, r, GetSysColorBrush(COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

int WINAPI DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    if (!text)
        return 0;
    // A negative length means the text ends at its zero; otherwise exactly that many units are
    // taken and no terminator is needed.
    std::u16string s = length < 0 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(length));
    return draw_text(dc, s, rect, format);
}

int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    if (!text)
        return 0;
    return draw_text(dc, widen(text, length), rect, format);
}

// The icon's image scaled to cx x cy (its own size for 0, the system's
// with DI_DEFAULTSIZE), laid over what the context shows.
BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH background, UINT flags)
{
    layer_icon info;
    if (!layer_icon_info(icon, &info)) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // Width and height are settled separately, so a caller may give one and leave the other to the
    // icon or the system.
    if (!cx)
        cx = (flags & DI_DEFAULTSIZE) ? metric(info.is_icon ? SM_CXICON : SM_CXCURSOR) : info.width;
    if (!cy)
        cy = (flags & DI_DEFAULTSIZE) ? metric(info.is_icon ? SM_CYICON : SM_CYCURSOR) : info.height;
    std::vector<DWORD> scaled;
    if (!icon_argb(icon, cx, cy, scaled))
        return FALSE;
    // Painted before the image, so that the icon's transparent parts show this brush.
    if (background) {
        RECT r = {x, y, x + cx, y + cy};
        FillRect(dc, &r, background);
    }
    // Without DI_IMAGE only the background, if there is one, has been painted, and that counts as
    // success.
    if (!(flags & DI_IMAGE))
        return TRUE;
    return layer_gdi_draw_argb(dc, x, y, cx, cy, scaled.data());
}

BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon)
{
    // The zero sizes together with DI_DEFAULTSIZE choose the system's icon or cursor size, not the
    // image's own.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

} // extern "C"
