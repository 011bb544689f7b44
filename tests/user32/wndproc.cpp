// Window procedures seen from the other character set: GetWindowLong and
// GetClassLong give a caller a value it can hand to CallWindowProc of its
// own set, which then translates the text messages; SetWindowLong takes
// such a value back as the procedure it stands for, so that subclassing
// across the character sets keeps every procedure's text right.
#include <windows.h>

#include <string.h>

#include <string>

#include "check.h"
#include "test_class.h"

namespace {

const char class_a[] = "ProcA";
std::string last_text_a;       // WM_SETTEXT as the ANSI procedure saw it
std::u16string last_text_w;    // and as the wide one did
int wide_calls;

LRESULT CALLBACK proc_a(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_SETTEXT && lp)
        last_text_a = (const char *)lp;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

WNDPROC subclassed_old; // what SetWindowLongW gave back

LRESULT CALLBACK proc_w(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    wide_calls++;
    if (msg == WM_SETTEXT && lp)
        last_text_w = (const char16_t *)lp;
    return CallWindowProcW(subclassed_old, hwnd, msg, wp, lp);
}

void test_window_procs()
{
    HWND hwnd = CreateWindowExA(0, class_a, "x", WS_POPUP, 0, 0, 10, 10, 0, 0, GetModuleHandleA(NULL), NULL);
    WNDPROC as_a = (WNDPROC)GetWindowLongA(hwnd, GWL_WNDPROC);
    WNDPROC as_w = (WNDPROC)GetWindowLongW(hwnd, GWL_WNDPROC);
    CHECK_MSG(as_a == proc_a, "GetWindowLongA gives an ANSI window's procedure itself");
    CHECK_MSG(as_w && as_w != proc_a, "GetWindowLongW gives something else, not 0");
    CHECK_MSG((WNDPROC)GetWindowLongW(hwnd, GWL_WNDPROC) == as_w, "the same value each time");

    last_text_a.clear();
    CallWindowProcW(as_w, hwnd, WM_SETTEXT, 0, (LPARAM)u"caf\u00e9");
    CHECK_TEXT(last_text_a, "caf\xe9", "CallWindowProcW through it gives the ANSI procedure ANSI text");
    char text[16] = "";
    GetWindowTextA(hwnd, text, sizeof(text));
    CHECK_TEXT(text, "caf\xe9", "and the title is set");
    char16_t wtext[16] = {};
    CallWindowProcW(as_w, hwnd, WM_GETTEXT, 16, (LPARAM)wtext);
    CHECK_MSG(std::u16string(wtext) == u"caf\u00e9", "WM_GETTEXT through it comes back wide");
    last_text_a.clear();
    CallWindowProcA(as_a, hwnd, WM_SETTEXT, 0, (LPARAM) "plain");
    CHECK_TEXT(last_text_a, "plain", "CallWindowProcA calls the procedure itself");

    // Subclassed by a wide procedure, which passes messages on.
    subclassed_old = (WNDPROC)SetWindowLongW(hwnd, GWL_WNDPROC, (LONG)proc_w);
    CHECK_MSG(subclassed_old == as_w, "SetWindowLongW gives back the old procedure as GetWindowLongW does");
    CHECK_MSG(IsWindowUnicode(hwnd), "the window is a wide one now");
    CHECK_MSG((WNDPROC)GetWindowLongW(hwnd, GWL_WNDPROC) == proc_w, "with its procedure itself for wide callers");
    last_text_a.clear();
    last_text_w.clear();
    SetWindowTextA(hwnd, "abc");
    CHECK_MSG(last_text_w == u"abc", "the wide procedure gets wide text");
    CHECK_TEXT(last_text_a, "abc", "and the ANSI one behind it ANSI text");

    // Putting the wrapper back restores the ANSI procedure.
    WNDPROC back = (WNDPROC)SetWindowLongA(hwnd, GWL_WNDPROC, (LONG)subclassed_old);
    CHECK_MSG(back != proc_w && back, "SetWindowLongA gives back the wide procedure in a form for ANSI callers");
    CHECK_MSG(!IsWindowUnicode(hwnd) && (WNDPROC)GetWindowLongA(hwnd, GWL_WNDPROC) == proc_a,
              "the wrapper given back stands for the ANSI procedure");
    wide_calls = 0;
    CallWindowProcA(back, hwnd, WM_NULL, 0, 0);
    CHECK_MSG(wide_calls == 1, "and the value given back calls the wide procedure");
    DestroyWindow(hwnd);
}

void test_class_procs()
{
    WNDPROC as_w = (WNDPROC)GetClassLongW(
        CreateWindowExA(0, class_a, "y", WS_POPUP, 0, 0, 10, 10, 0, 0, GetModuleHandleA(NULL), NULL), GCL_WNDPROC);
    CHECK_MSG(as_w && as_w != proc_a, "GetClassLongW of an ANSI class gives a wrapper");
    WNDCLASSW info = {};
    CHECK_MSG(GetClassInfoW(GetModuleHandleA(NULL), u"ProcA", &info) && info.lpfnWndProc == as_w,
              "GetClassInfoW gives the same");
    WNDCLASSA info_a = {};
    CHECK_MSG(GetClassInfoA(GetModuleHandleA(NULL), class_a, &info_a) && info_a.lpfnWndProc == proc_a,
              "GetClassInfoA gives the procedure itself");
    // A class registered with the wrapper is the ANSI class again.
    WNDCLASSW again = info;
    again.lpszClassName = u"ProcAgain";
    CHECK(RegisterClassW(&again) != 0);
    HWND h = CreateWindowExW(0, u"ProcAgain", u"z", WS_POPUP, 0, 0, 10, 10, 0, 0, GetModuleHandleA(NULL), NULL);
    CHECK_MSG(h && !IsWindowUnicode(h) && (WNDPROC)GetWindowLongA(h, GWL_WNDPROC) == proc_a,
              "a class registered with the wrapper has the ANSI procedure");
    DestroyWindow(h);
}

// The built-in procedures have an entry for each set: no wrapper.
void test_builtin_procs()
{
    HWND edit = CreateWindowExA(0, "edit", "text", WS_POPUP, 0, 0, 50, 20, 0, 0, 0, NULL);
    WNDPROC w = (WNDPROC)GetWindowLongW(edit, GWL_WNDPROC);
    char16_t buf[16] = {};
    CHECK_MSG(CallWindowProcW(w, edit, WM_GETTEXT, 16, (LPARAM)buf) == 4 && std::u16string(buf) == u"text",
              "an edit control's wide entry answers in wide text");
    WNDPROC a = (WNDPROC)GetWindowLongA(edit, GWL_WNDPROC);
    char abuf[16] = "";
    CHECK_MSG(CallWindowProcA(a, edit, WM_GETTEXT, 16, (LPARAM)abuf) == 4 && !strcmp(abuf, "text"),
              "and its ANSI entry in ANSI text");
    DestroyWindow(edit);
}

} // namespace

int main()
{
    if (!CHECK(register_test_class(class_a, proc_a)))
        return check::summary("user32_wndproc");
    test_window_procs();
    test_class_procs();
    test_builtin_procs();
    return check::summary("user32_wndproc");
}
