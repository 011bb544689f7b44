// What the common controls share: their state beside each window, the
// registration of their classes, and notifications to the parent.
//
// Each control keeps its state in a record that its window's first extra
// bytes point to; the record is made at WM_NCCREATE and freed at
// WM_NCDESTROY.  The procedures are wide, so text arrives as UTF-16
// whichever character set the caller uses.
#ifndef VOLE_COMCTL32_H
#define VOLE_COMCTL32_H

#include <windows.h>
#include <commctrl.h>

#include <string>

typedef std::u16string text16;

void register_progress_class(HINSTANCE instance);
void register_status_class(HINSTANCE instance);
void register_tab_class(HINSTANCE instance);
// A control class: global, of comctl32's module, with the arrow cursor and
// the extra bytes that point to each window's state record.
void register_control_class(HINSTANCE instance, const WCHAR *name, WNDPROC proc, UINT style, HBRUSH background);

// The state record of a control window, or null before WM_NCCREATE or
// after WM_NCDESTROY.
template <typename T> T *control_state(HWND hwnd) { return reinterpret_cast<T *>(GetWindowLongW(hwnd, 0)); }

// Makes the record at WM_NCCREATE and frees it at WM_NCDESTROY; the
// record of any other message.
template <typename T> T *control_lifetime(HWND hwnd, UINT msg)
{
    if (msg == WM_NCCREATE) {
        T *st = new T;
        SetWindowLongW(hwnd, 0, reinterpret_cast<LONG>(st));
        return st;
    }
    T *st = control_state<T>(hwnd);
    if (msg == WM_NCDESTROY && st) {
        SetWindowLongW(hwnd, 0, 0);
        delete st;
        return nullptr;
    }
    return st;
}

// WM_NOTIFY to the parent; a control without a parent tells nobody.
LRESULT notify_parent(HWND hwnd, UINT code);

// Text of the ANSI code page and back.
text16 text_from_ansi(const char *s);
std::string text_to_ansi(const text16 &s);
// Copies text and its terminator into a buffer of `size` characters; the
// characters copied.
int copy_text_w(const text16 &text, WCHAR *buffer, int size);
int copy_text_a(const text16 &text, char *buffer, int size);

// The font a control draws with: the one WM_SETFONT gave, else the
// system font.
HFONT control_font(HFONT set);

#endif
