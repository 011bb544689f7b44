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

// The brush and colours the parent chooses for painting (WM_CTLCOLOR*);
// a control without a parent takes the system's for the message.
inline HBRUSH ask_colours(HWND hwnd, UINT message, HDC dc, bool unicode)
{
    HWND parent = GetParent(hwnd);
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(
            send_message(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd), unicode));
    if (!brush) {
        bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
        brush = GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE);
    }
    return brush;
}

// ---- faces (faces.cpp) ----------------------------------------------------

// The font a control draws with: WM_SETFONT's, else the system font.
HFONT face_font(const control_state &st);
// A push button's face: raised, or pushed in; a default button has a
// black frame round it.  `r` becomes the area inside.
void draw_push_face(HDC dc, RECT &r, bool pushed, bool is_default);
// Text in the context's colour, or embossed grey when disabled.
void draw_face_text(HDC dc, const wstring16 &text, RECT r, UINT format, bool enabled);
// The box of a check box or radio button, with its mark.
void draw_check_mark(HDC dc, RECT box, bool radio, UINT check, bool enabled);

// The messages every control answers alike: WM_SETFONT and WM_GETFONT,
// and WM_PAINT, which asks the parent for the colours of
// `colour_message` and draws the control's face in them.  True when `msg` was one of them,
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
            HBRUSH brush = ask_colours(hwnd, colour_message, dc, unicode);
            HGDIOBJ old = SelectObject(dc, face_font(st));
            st.paint(hwnd, dc, brush);
            SelectObject(dc, old);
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
