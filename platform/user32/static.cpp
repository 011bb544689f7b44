// The static control: text, frames and images that the dialog manager
// passes over.  Only with SS_NOTIFY does it take the mouse and tell its
// parent about clicks.
#include "controls.h"

namespace {

struct static_state : control_state {
    HANDLE icon = nullptr;   // SS_ICON: an icon or a cursor
    HANDLE image = nullptr;  // SS_BITMAP, SS_ENHMETAFILE
};

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    std::shared_ptr<static_state> st = control_data<static_state>(hwnd);
    if (!st)
        return 0;
    DWORD style = control_style(hwnd);
    LRESULT result;
    if (common_control_message(hwnd, *st, msg, wp, lp, unicode, WM_CTLCOLORSTATIC, result))
        return result;
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        if (!(style & SS_NOTIFY))
            return HTTRANSPARENT;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY)
            notify_parent(hwnd, msg == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK, unicode);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        if (style & SS_NOTIFY)
            notify_parent(hwnd, wp ? STN_ENABLE : STN_DISABLE, unicode);
        return 0;
    case WM_SETTEXT: {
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
