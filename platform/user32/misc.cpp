// The fixed screen's metrics and colours, rectangles and the text helpers
// of the window manager.
#include "wm.h"
#include "layer.h"

#include <cstdio>
#include <map>

// ---- text -------------------------------------------------------------------

wstring16 widen(const char *s, int length)
{
    // A negative length means the text ends at its first zero; otherwise exactly that many
    // characters are read, zeros included. A null pointer gives an empty string whatever the
    // length.
    wstring16 out;
    if (!s)
        return out;
    for (int i = 0; length < 0 ? s[i] != 0 : i < length; i++)
        out.push_back(layer_wide_from_ansi(s[i]));
    return out;
}

// The reverse of widen, with the same rules for length and null. Units are converted one at a
// time, so the result has as many chars as units were read.
std::string narrow(const WCHAR *s, int length)
{
    std::string out;
    if (!s)
        return out;
    for (int i = 0; length < 0 ? s[i] != 0 : i < length; i++)
        out.push_back(layer_ansi_from_wide(s[i]));
    return out;
}

// Building a string from a null pointer is undefined, so null is turned into an empty string
// first.
wstring16 wstr(const WCHAR *s) { return s ? wstring16(s) : wstring16(); }

// The size counts the terminating zero, the returned length does not. Ten characters into a buffer
// of size 4 copy three, put the zero at index 3 and return 3.
int copy_out_a(const wstring16 &text, char *buffer, int size)
{
    // Without room for even the terminator nothing may be written, so the buffer stays untouched.
    if (!buffer || size <= 0)
        return 0;
    int n = static_cast<int>(text.size());
    if (n > size - 1)
        n = size - 1;
    for (int i = 0; i < n; i++)
        buffer[i] = layer_ansi_from_wide(text[i]);
    buffer[n] = 0;
    return n;
}

// Same contract as copy_out_a, but the units are copied without conversion.
int copy_out_w(const wstring16 &text, WCHAR *buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    int n = static_cast<int>(text.size());
    if (n > size - 1)
        n = size - 1;
    for (int i = 0; i < n; i++)
        buffer[i] = text[i];
    buffer[n] = 0;
    return n;
}

// ---- metrics ----------------------------------------------------------------

int metric(int index)
{
    const int cx = 1024, cy = 768;
    int setting;
    // A value from settings_metric wins over the table below. The variable is uninitialised until
    // then, so it may only be read after a true result.
    if (settings_metric(index, setting))
        return setting;
    switch (index) {
    case SM_CXSCREEN: return cx;
    case SM_CYSCREEN: return cy;
    case SM_CXVSCROLL: return 16;
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 3;
    case SM_CYDLGFRAME: return 3;
    case SM_CYVTHUMB: return 16;
    case SM_CXHTHUMB: return 16;
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return cx;
    // The screen less one caption: 768 - 19 = 749. The 19 repeats the SM_CYCAPTION value above, so
    // a change to one needs the other.
    case SM_CYFULLSCREEN: return cy - 19;
    case SM_MOUSEPRESENT: return 1;
    case SM_CYVSCROLL: return 16;
    case SM_CXHSCROLL: return 16;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CXFRAME: return 4;
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE: return 2;
    case SM_CYEDGE: return 2;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXSMICON: return 16;
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXMENUSIZE: return 18;
    case SM_CYMENUSIZE: return 18;
    case SM_ARRANGE: return 8;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXMAXTRACK: return cx + 12;
    case SM_CYMAXTRACK: return cy + 12;
    case SM_CXMAXIMIZED: return cx + 8;
    case SM_CYMAXIMIZED: return cy + 8;
    case SM_NETWORK: return 3;
    case SM_CXDRAG: return 4;
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: return 13;
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_XVIRTUALSCREEN: return 0;
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVIRTUALSCREEN: return cx;
    case SM_CYVIRTUALSCREEN: return cy;
    case SM_CMONITORS: return 1;
    case SM_SAMEDISPLAYFORMAT: return 1;
    }
    // An index that neither the settings nor the table know gives 0, which a caller cannot tell
    // from a metric that really is 0.
    return 0;
}

namespace {

// The position in the table is the COLOR_* index, so entries must not be reordered or dropped:
// entry 2, RGB(10, 36, 106), is COLOR_ACTIVECAPTION and entry 18, black, is COLOR_BTNTEXT.
const COLORREF sys_colors[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(236, 233, 216),
};
const int sys_color_count = sizeof(sys_colors) / sizeof(sys_colors[0]);

} // namespace

extern "C" {

int WINAPI GetSystemMetrics(int index) { return metric(index); }

DWORD WINAPI GetSysColor(int index)
{
    // An index outside the table gives 0, the same value as black.
    if (index < 0 || index >= sys_color_count)
        return 0;
    return sys_colors[index];
}

HBRUSH WINAPI GetSysColorBrush(int index)
{
    // One brush per colour, made on first use and kept for later callers. They share the handle,
    // so a caller must not delete it.
    static HBRUSH brushes[sizeof(sys_colors) / sizeof(sys_colors[0])];
    if (index < 0 || index >= sys_color_count)
        return nullptr;
    // The test and the creation must be one step, or two threads could each make a brush and one
    // handle would be lost.
    wm_lock lock(wm_mutex);
    if (!brushes[index])
        brushes[index] = CreateSolidBrush(sys_colors[index]);
    return brushes[index];
}

// Makes no sound and reports success.
BOOL WINAPI MessageBeep(UINT) { return TRUE; }

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style)
{
    if (!rect)
        return FALSE;
    // The insets are how far the frame reaches beyond the client area on each side. With insets of
    // 3, 22, 3 and 3, a client rectangle {0, 0, 100, 50} becomes {-3, -22, 103, 53}.
    RECT in;
    frame_insets(style, ex_style, menu != FALSE, in);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// ---- rectangles ---------------------------------------------------------------

BOOL WINAPI SetRect(LPRECT r, int left, int top, int right, int bottom)
{
    if (!r)
        return FALSE;
    *r = {left, top, right, bottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT r)
{
    if (!r)
        return FALSE;
    *r = {0, 0, 0, 0};
    return TRUE;
}

BOOL WINAPI CopyRect(LPRECT d, const RECT *s)
{
    if (!d || !s)
        return FALSE;
    *d = *s;
    return TRUE;
}

// Null counts as empty, and so does a rectangle with no width or height or with its sides swapped.
BOOL WINAPI IsRectEmpty(const RECT *r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL WINAPI EqualRect(const RECT *a, const RECT *b)
{
    if (!a || !b)
        return FALSE;
    // Compares the sides only, so two empty rectangles at different places are not equal.
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    // Both sides move, so the width changes by twice dx. Negative amounts shrink: {0, 0, 10, 10}
    // by -1 gives {1, 1, 9, 9}. Nothing stops the sides from crossing.
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT d, const RECT *a, const RECT *b)
{
    if (!d || !a || !b)
        return FALSE;
    // The result is built in a local first, so the destination may be one of the sources.
    RECT r = {a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
              a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
    // Rectangles that merely touch do not intersect: a right side of 10 against a left side of 10
    // leaves no width. The destination is then cleared, not left as it was.
    if (r.right <= r.left || r.bottom <= r.top) {
        *d = {0, 0, 0, 0};
        return FALSE;
    }
    *d = r;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT d, const RECT *a, const RECT *b)
{
    if (!d || !a || !b)
        return FALSE;
    // An empty rectangle must not stretch the union: {0, 0, 0, 0} with {50, 50, 60, 60} gives the
    // second one, not {0, 0, 60, 60}.
    if (IsRectEmpty(a)) {
        if (IsRectEmpty(b)) {
            *d = {0, 0, 0, 0};
            return FALSE;
        }
        *d = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *d = *a;
        return TRUE;
    }
    *d = {a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
          a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
    return TRUE;
}

BOOL WINAPI PtInRect(const RECT *r, POINT p)
{
    // The left and top sides belong to the rectangle, the right and bottom ones do not, so a point
    // on an edge shared by two neighbours hits just one of them.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

} // extern "C"
