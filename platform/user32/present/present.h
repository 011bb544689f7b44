// The display presenter: what the window manager asks of it.  When
// DISPLAY names an X server (and VOLE_DISPLAY is not "none"), the
// presenter shows the visible top-level windows in X11 windows, each with
// a picture that the window's device contexts draw into, and turns the
// person's clicks and keys into input for the window manager.  It only
// presents: it reads window state and never changes it, so the window
// manager behaves the same with a display and without.
//
// Only the paint path (device contexts), the input path (the person's
// mouse and keys) and message boxes (whether a person can answer them)
// call it.
#ifndef VOLE_USER32_PRESENT_H
#define VOLE_USER32_PRESENT_H

#include <windows.h>

// Whether a display shows the windows; the first call connects.
bool present_active();
// Makes a device context of `hwnd` draw into its top-level window's
// picture: the client area, or the whole window.  Headless, or for a
// window that is not shown, it draws nowhere.
void present_attach_dc(HDC dc, HWND hwnd, bool whole_window);
// A device context of `hwnd` was released: what it drew is shown.
void present_dc_released(HWND hwnd);

#endif
