// The progress bar "msctls_progress32": a range, a position inside it and
// a step.  The position is always kept inside the range; it is drawn as
// chunks of the highlight colour (one smooth bar with PBS_SMOOTH) in a
// sunken frame.
#include "comctl32.h"
#include "layer_coords.h"

namespace {

// Keeps the range, position, step and colours of one progress bar and draws it from them. Messages
// reach progress_proc, which fetches the window's record and changes it through move_to or
// set_range; both clamp the position and invalidate the window, and the later WM_PAINT draws from
// the record alone. The range may be given in reverse, so code that compares against its ends
// sorts them first.
struct progress_state {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT; // the system's colours until set
    COLORREF back = CLR_DEFAULT;
    HFONT font = nullptr;
};

// A position worked out in 64 bits (a sum of the position and a delta or a
// step need not fit an int), brought into the range.
int clamp(const progress_state &st, long long pos)
{
    int lo = st.low < st.high ? st.low : st.high;
    int hi = st.low < st.high ? st.high : st.low;
    return pos < lo ? lo : pos > hi ? hi : static_cast<int>(pos);
}

// Moves to a new position; the old one is the result.
LRESULT move_to(HWND hwnd, progress_state &st, long long pos)
{
    int old = st.pos;
    st.pos = clamp(st, pos);
    if (st.pos != old)
        InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

void set_range(HWND hwnd, progress_state &st, int low, int high)
{
    st.low = low;
    st.high = high;
    // The old position may lie outside the new range: position 80 becomes 50 when the range
    // shrinks to 0 through 50.
    st.pos = clamp(st, st.pos);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// System brushes belong to the system and must not be deleted, so `made` is set only for a brush
// created here. The caller starts it at null and deletes it after drawing if it was set.
HBRUSH colour_brush(COLORREF c, int fallback, HBRUSH &made)
{
    if (c == CLR_DEFAULT)
        return GetSysColorBrush(fallback);
    made = CreateSolidBrush(c);
    return made;
}

void paint(HWND hwnd, const progress_state &st, DWORD style)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT r;
    GetClientRect(hwnd, &r);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    HBRUSH made_back = nullptr, made_bar = nullptr;
    FillRect(dc, &r, colour_brush(st.back, COLOR_3DFACE, made_back));
    HBRUSH bar = colour_brush(st.bar, COLOR_HIGHLIGHT, made_bar);
    InflateRect(&r, -1, -1);
    bool vertical = (style & PBS_VERTICAL) != 0;
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    long long span = static_cast<long long>(st.high) - st.low, done = static_cast<long long>(st.pos) - st.low;
    int filled = span > 0 && length > 0 ? static_cast<int>(done * length / span) : 0;
    if (style & PBS_SMOOTH) {
        RECT f = r;
        if (vertical)
            f.top = f.bottom - filled;
        else
            f.right = f.left + filled;
        FillRect(dc, &f, bar);
    } else {
        // Chunks two thirds as wide as the bar is high, two pixels apart;
        // the last chunk shown is a whole one.
        int thickness = vertical ? r.right - r.left : r.bottom - r.top;
        int chunk = thickness * 2 / 3 > 1 ? thickness * 2 / 3 : 2;
        for (int at = 0; at < filled; at += chunk + 2) {
            RECT c = r;
            int end = at + chunk < length ? at + chunk : length;
            if (vertical) {
                c.bottom = r.bottom - at;
                c.top = r.bottom - end;
            } else {
                c.left = r.left + at;
                c.right = r.left + end;
            }
            FillRect(dc, &c, bar);
        }
    }
    if (made_back)
        DeleteObject(made_back);
    if (made_bar)
        DeleteObject(made_bar);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK progress_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    progress_state *st = control_lifetime<progress_state>(hwnd, msg);
    if (!st)
        return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case PBM_SETRANGE: {
        LRESULT old = MAKELONG(st->low, st->high);
        set_range(hwnd, *st, LOWORD(lp), HIWORD(lp));
        return old;
    }
    case PBM_SETRANGE32: {
        LRESULT old = MAKELONG(st->low, st->high);
        set_range(hwnd, *st, static_cast<int>(wp), static_cast<int>(lp));
        return old;
    }
    case PBM_GETRANGE: {
        PBRANGE *range = reinterpret_cast<PBRANGE *>(lp);
        if (range) {
            range->iLow = st->low;
            range->iHigh = st->high;
        }
        return wp ? st->low : st->high;
    }
    case PBM_SETPOS:
        return move_to(hwnd, *st, static_cast<int>(wp));
    case PBM_DELTAPOS:
        return move_to(hwnd, *st, static_cast<long long>(st->pos) + static_cast<int>(wp));
    case PBM_GETPOS:
        return st->pos;
    case PBM_SETSTEP: {
        int old = st->step;
        st->step = static_cast<int>(wp);
        return old;
    }
    case PBM_STEPIT: {
        // Past the end of the range the bar starts again from its low end.
        long long next = static_cast<long long>(st->pos) + st->step;
        int lo = st->low < st->high ? st->low : st->high;
        int hi = st->low < st->high ? st->high : st->low;
        if (next > hi)
            next = lo + (next - hi);
        else if (next < lo)
            next = hi - (lo - next);
        return move_to(hwnd, *st, next);
    }
    case PBM_SETBARCOLOR: {
        COLORREF old = st->bar;
        st->bar = static_cast<COLORREF>(lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case PBM_SETBKCOLOR: {
        COLORREF old = st->back;
        st->back = static_cast<COLORREF>(lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wp);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(hwnd, *st, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

void register_progress_class(HINSTANCE instance)
{
    // Redraws fully on any size change, since the filled length and the chunk width both depend on
    // the size.
    register_control_class(instance, PROGRESS_CLASSW, progress_proc, CS_HREDRAW | CS_VREDRAW, nullptr);
}
