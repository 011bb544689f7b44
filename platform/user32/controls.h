// What the procedures of the control classes share: their state for each
// window, the notifications to the parent, and text in the character set
// of the entry that was called.
//
// A control's state is touched only by its own procedure, which runs on
// the window's thread, so it needs no lock; the procedure holds a
// reference to it, so a window destroyed during a notification leaves the
// state alive until the procedure returns.
#ifndef VOLE_USER32_CONTROLS_H
#define VOLE_USER32_CONTROLS_H

#include "wm.h"

// The state of type T of a control window, made on first use.  A state of
// another type (a window given another control's procedure) is replaced.
// Null for a window that is gone.
template <typename T> std::shared_ptr<T> control_data(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    if (!w)
        return nullptr;
    std::shared_ptr<T> t = std::dynamic_pointer_cast<T>(w->control);
    if (!t) {
        t = std::make_shared<T>();
        w->control = t;
    }
    return t;
}

inline DWORD control_style(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    return w ? w->style : 0;
}

// Changes style bits directly, as a control does to itself; nothing is
// sent.
inline void change_control_style(HWND hwnd, DWORD clear, DWORD set)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    if (w)
        w->style = (w->style & ~clear) | set;
}

// WM_COMMAND(MAKEWPARAM(id, code), hwnd) to the parent; a window without
// one tells nobody.
inline void notify_parent(HWND hwnd, UINT code, bool unicode)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    send_message(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd), unicode);
}

// The brush and colours the parent chooses for painting (WM_CTLCOLOR*).
inline void ask_colours(HWND hwnd, UINT message, HDC dc, bool unicode)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        send_message(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd), unicode);
}

// The messages every control answers alike: WM_SETFONT and WM_GETFONT,
// and WM_PAINT, which asks the parent for the colours of
// `colour_message` and draws nothing.  True when `msg` was one of them,
// with its result in `result`.
inline bool common_control_message(HWND hwnd, control_state &st, UINT msg, WPARAM wp, LPARAM lp, bool unicode,
                                   UINT colour_message, LRESULT &result)
{
    result = 0;
    switch (msg) {
    case WM_SETFONT:
        st.font = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp))
            InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    case WM_GETFONT:
        result = reinterpret_cast<LRESULT>(st.font);
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) {
            ask_colours(hwnd, colour_message, dc, unicode);
            EndPaint(hwnd, &ps);
        }
        return true;
    }
    }
    return false;
}

// A string parameter in the character set of the entry called.
inline wstring16 text_param(LPARAM lp, bool unicode)
{
    if (!lp)
        return wstring16();
    return unicode ? wstr(reinterpret_cast<LPCWSTR>(lp)) : widen(reinterpret_cast<LPCSTR>(lp));
}

// Copies text with its terminator into a buffer of `size` characters of
// the entry's character set; the characters copied.
inline int copy_text(const wstring16 &text, LPARAM buffer, int size, bool unicode)
{
    if (unicode)
        return copy_out_w(text, reinterpret_cast<LPWSTR>(buffer), size);
    return copy_out_a(text, reinterpret_cast<LPSTR>(buffer), size);
}

// A character message's character in the entry's character set.
inline WCHAR char_param(WPARAM wp, bool unicode)
{
    if (unicode)
        return static_cast<WCHAR>(wp);
    char c = static_cast<char>(wp);
    return widen(&c, 1)[0];
}

#endif
