// The static control: text, frames and images that the dialog manager
// passes over.  Only with SS_NOTIFY does it take the mouse and tell its
// parent about clicks.
#include "controls.h"

namespace {

// The control only borrows these handles: static_proc swaps them and returns the old one to the
// sender without destroying it.
struct static_state : control_state {
    HANDLE icon = nullptr;   // SS_ICON: an icon or a cursor
    HANDLE image = nullptr;  // SS_BITMAP, SS_ENHMETAFILE

    void paint(HWND hwnd, HDC dc, HBRUSH brush) override;
};

// Text (left, centred, right; broken into lines unless SS_SIMPLE or
// SS_LEFTNOWORDWRAP), an icon, or a rectangle or frame of its colour.
void static_state::paint(HWND hwnd, HDC dc, HBRUSH brush)
{
    DWORD style = control_style(hwnd);
    // The kind is a number in the low bits, not a set of flags, so it is compared whole;
    // SS_NOTIFY, SS_NOPREFIX and SS_CENTERIMAGE are tested on `style`.
    DWORD kind = style & SS_TYPEMASK;
    RECT r;
    GetClientRect(hwnd, &r);
    // These kinds return before the background fill, so `brush` plays no part in them, and the
    // etched ones draw only their edges.
    switch (kind) {
    case SS_BLACKRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); return;
    case SS_OWNERDRAW: return;
    }
    FillRect(dc, &r, brush);
    if (kind == SS_ICON) {
        // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size, not the control's.
        if (icon)
            DrawIconEx(dc, 0, 0, static_cast<HICON>(icon), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP)
        return;
    UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    if (kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP)
        format |= DT_WORDBREAK;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // DT_VCENTER works only on a single line, so this overrides the wrapping chosen above:
    // SS_CENTER with SS_CENTERIMAGE gives one centred line even though DT_WORDBREAK is set.
    if (style & SS_CENTERIMAGE)
        format |= DT_VCENTER | DT_SINGLELINE;
    draw_face_text(dc, window_text(hwnd), r, format | DT_EXPANDTABS, !(style & WS_DISABLED));
}

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    // Held for the whole call, so the state outlives a parent that destroys the control while
    // notify_parent is running.
    std::shared_ptr<static_state> st = control_data<static_state>(hwnd);
    if (!st)
        return 0;
    DWORD style = control_style(hwnd);
    LRESULT result;
    // The shared handling goes first; a message it takes never reaches the switch below.
    if (common_control_message(hwnd, *st, msg, wp, lp, unicode, WM_CTLCOLORSTATIC, result))
        return result;
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // HTTRANSPARENT passes the hit test on to the window beneath, so the mouse goes to the
        // parent; with SS_NOTIFY the default answer stands.
        if (!(style & SS_NOTIFY))
            return HTTRANSPARENT;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY)
            notify_parent(hwnd, msg == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK, unicode);
        return 0;
    case WM_ENABLE:
        // paint chooses the look of the text from WS_DISABLED, so a change of state needs a
        // repaint.
        InvalidateRect(hwnd, nullptr, TRUE);
        if (style & SS_NOTIFY)
            notify_parent(hwnd, wp ? STN_ENABLE : STN_DISABLE, unicode);
        return 0;
    case WM_SETTEXT: {
        // The default handling stores the text that paint reads back, so it runs before the
        // repaint is asked for.
        LRESULT r = def_window_proc(hwnd, msg, wp, lp, unicode);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case STM_SETICON: {
        HANDLE old = st->icon;
        st->icon = reinterpret_cast<HANDLE>(wp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(st->icon);
    case STM_SETIMAGE: {
        // `wp` picks the slot, whatever the control's style. Icons and cursors share one, so an
        // icon set here with IMAGE_ICON is also what STM_GETICON returns.
        HANDLE &slot = wp == IMAGE_ICON || wp == IMAGE_CURSOR ? st->icon : st->image;
        HANDLE old = slot;
        slot = reinterpret_cast<HANDLE>(lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(wp == IMAGE_ICON || wp == IMAGE_CURSOR ? st->icon : st->image);
    }
    return def_window_proc(hwnd, msg, wp, lp, unicode);
}

} // namespace

LRESULT WINAPI static_proc_a(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return static_proc(hwnd, msg, wp, lp, false); }
LRESULT WINAPI static_proc_w(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return static_proc(hwnd, msg, wp, lp, true); }
