// The non-client area's answers: where the caption's buttons and icon
// are for WM_NCHITTEST, the close box pressed and released closing the
// window, and message boxes headless (their default answers and their
// errors).
#include <windows.h>

#include <limits.h>
#include <stdio.h>

#include <string>

#include "check.h"

namespace {

// What logging_proc saw, as space-separated words in order of arrival. Hit tests go through the
// same procedure but leave no trace here, so only test_close_box reads it.
std::string log;

// Records the two messages and still passes everything to DefWindowProcA, which must see the
// button messages to turn a click into WM_SYSCOMMAND, then WM_CLOSE, then the window's
// destruction.
LRESULT CALLBACK logging_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The low four bits of a WM_SYSCOMMAND wParam belong to the system, so they are masked off
    // before the command is logged.
    if (message == WM_SYSCOMMAND)
        log += "syscommand:" + std::to_string(wParam & 0xFFF0) + " ";
    if (message == WM_CLOSE)
        log += "close ";
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Takes x and y from the window's top left corner, frame included, and adds the window's position
// because WM_NCHITTEST carries screen coordinates.
LRESULT hit(HWND hwnd, int x, int y)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y));
}

void test_hit_codes()
{
    HWND w = CreateWindowExA(0, "NonClientTest", "caption", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, NULL,
                             NULL, NULL, NULL);
    // The sizing frame is 4, the caption 19; buttons of 16 x 14 from 2
    // pixels before the caption's end, 2 apart (minimise against maximise).
    CHECK_MSG(hit(w, 300 - 14, 13) == HTCLOSE, "the close box");
    CHECK_MSG(hit(w, 300 - 6 - 16 - 2 - 8, 13) == HTMAXBUTTON, "the maximise box");
    CHECK_MSG(hit(w, 300 - 6 - 16 - 2 - 16 - 8, 13) == HTMINBUTTON, "the minimise box");
    CHECK_MSG(hit(w, 4 + 2 + 8, 13) == HTSYSMENU, "the icon is the system menu");
    CHECK_MSG(hit(w, 150, 13) == HTCAPTION, "the rest is caption");
    CHECK_MSG(hit(w, 150, 100) == HTCLIENT, "the client area");
    DestroyWindow(w);

    // No system menu, no buttons; a tool window has no boxes and no icon.
    w = CreateWindowExA(0, "NonClientTest", "caption", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200, NULL,
                        NULL, NULL, NULL);
    // With a system menu, x 288 would fall on the close box.
    CHECK(hit(w, 300 - 12, 10) == HTCAPTION);
    DestroyWindow(w);
    w = CreateWindowExA(WS_EX_TOOLWINDOW, "NonClientTest", "tool", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100,
                        100, 300, 200, NULL, NULL, NULL, NULL);
    CHECK_MSG(hit(w, 300 - 3 - 2 - 8, 3 + 7) == HTCLOSE, "a tool window's close box in its small caption");
    // WS_SYSMENU is set here, yet the place of the icon still answers as caption.
    CHECK(hit(w, 3 + 2 + 8, 10) == HTCAPTION);
    DestroyWindow(w);
}

// DefWindowProc's WM_NCCALCSIZE of a rectangle anyone may send: the frame
// comes off each edge without overflow, and the client rectangle never
// comes back inverted; a window at the end of the coordinate range paints
// its frame.
void test_calc_extremes()
{
    HWND w = CreateWindowExA(0, "NonClientTest", "caption", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, NULL,
                             NULL, NULL, NULL);
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int top = fy + GetSystemMetrics(SM_CYCAPTION);
    const struct {
        RECT in, out;
        const char *what;
    } cases[] = {
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN + fx, INT_MIN + top, INT_MAX - fx, INT_MAX - fy}, "the widest"},
        {{INT_MAX - 2, INT_MAX - 2, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, "at the high end"},
        {{INT_MIN, INT_MIN, INT_MIN + 2, INT_MIN + 2}, {INT_MIN + fx, INT_MIN + top, INT_MIN + fx, INT_MIN + top},
         "at the low end"},
    };
    for (const auto &c : cases) {
        RECT r = c.in;
        SendMessageA(w, WM_NCCALCSIZE, FALSE, (LPARAM)&r);
        char got[96], want[96];
        snprintf(got, sizeof(got), "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
        snprintf(want, sizeof(want), "%ld,%ld,%ld,%ld", c.out.left, c.out.top, c.out.right, c.out.bottom);
        CHECK_TEXT(std::string(got), want, c.what);
    }
    DestroyWindow(w);

    w = CreateWindowExA(WS_EX_CLIENTEDGE, "NonClientTest", "far", WS_OVERLAPPEDWINDOW | WS_VISIBLE, INT_MAX - 10,
                        INT_MAX - 10, 300, 200, NULL, NULL, NULL, NULL);
    RECT r, cr;
    GetWindowRect(w, &r);
    GetClientRect(w, &cr);
    CHECK_MSG(r.right - r.left == 300 && r.bottom - r.top == 200 && cr.right > 0 && cr.bottom > 0,
              "a window made near INT_MAX keeps its size");
    SendMessageA(w, WM_NCPAINT, 1, 0);
    DestroyWindow(w);
}

void test_close_box()
{
    HWND w = CreateWindowExA(0, "NonClientTest", "caption", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, NULL,
                             NULL, NULL, NULL);
    RECT r;
    GetWindowRect(w, &r);
    LPARAM at = MAKELPARAM(r.right - 14, r.top + 13);
    log.clear();
    // A release alone does nothing; a press and its release close.
    SendMessageA(w, WM_NCLBUTTONUP, HTCLOSE, at);
    CHECK_TEXT(log, "", "a release without a press");
    // The press has to return at once, since this same thread sends the release afterwards.
    SendMessageA(w, WM_NCLBUTTONDOWN, HTCLOSE, at);
    CHECK_TEXT(log, "", "the press holds the button down");
    // The point is still over the close box; only the hit code in wParam differs, and that
    // decides. This release also uses up the press, hence the new one below.
    SendMessageA(w, WM_NCLBUTTONUP, HTMAXBUTTON, at);
    CHECK_TEXT(log, "", "released over another button: nothing");
    SendMessageA(w, WM_NCLBUTTONDOWN, HTCLOSE, at);
    SendMessageA(w, WM_NCLBUTTONUP, HTCLOSE, at);
    CHECK_TEXT(log, "syscommand:61536 close ", "the close box: SC_CLOSE, then WM_CLOSE");
    // DefWindowProcA destroyed the window on WM_CLOSE, so no DestroyWindow follows.
    CHECK(!IsWindow(w));
}

void test_message_boxes()
{
    // MB_DEFBUTTONn picks the nth button, with Help counted after the others; MB_DEFBUTTON4 on a
    // two-button box falls back to the first, IDRETRY.
    struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}, {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES}, {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_OK | MB_HELP | MB_DEFBUTTON2, IDHELP}, {MB_RETRYCANCEL | MB_DEFBUTTON4, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
    };
    for (const auto &c : cases)
        CHECK_MSG(MessageBoxA(NULL, "text", "caption", c.type) == c.answer,
                  "the default answer of type " + std::to_string(c.type));
    SetLastError(0);
    // 7 is one past MB_CANCELTRYCONTINUE, the last button set.
    CHECK(MessageBoxA(NULL, "text", NULL, 7) == 0 && GetLastError() == ERROR_INVALID_MSGBOX_STYLE);
    SetLastError(0);
    CHECK(MessageBoxA((HWND)(ULONG_PTR)0x4321, "text", NULL, MB_OK) == 0 &&
          GetLastError() == ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace

int main()
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = logging_proc;
    cls.lpszClassName = "NonClientTest";
    RegisterClassA(&cls);
    test_hit_codes();
    test_calc_extremes();
    test_close_box();
    test_message_boxes();
    return check::summary("user32_nonclient");
}
