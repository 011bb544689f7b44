// The windows of a thread end with it wherever their handles lie, the
// first handle of the process among them: the program starts with a menu
// for its first user object and frees it, so that the first window made
// after takes the handle place the menu left (a freed place is used again
// before new ones), and that window belongs to a thread that ends without
// destroying it.  A program of its own, since only a fresh process has its
// first handle place free for such a window.
#include <windows.h>

#include <stdio.h>

#include <string>

#include "check.h"
#include "test_class.h"

namespace {

const char class_name[] = "FirstSlotTest";
constexpr DWORD limit_ms = 20000;

LRESULT CALLBACK plain_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct thread_windows {
    HWND first, child, second;
};

// Makes a popup with a child and a second popup, and ends with them.
DWORD WINAPI maker_main(void *param)
{
    thread_windows *t = static_cast<thread_windows *>(param);
    t->first = CreateWindowExA(0, class_name, "first", WS_POPUP, 0, 0, 20, 20, 0, 0, GetModuleHandleA(NULL), NULL);
    t->child = CreateWindowExA(0, class_name, "child", WS_CHILD, 0, 0, 5, 5, t->first, 0, GetModuleHandleA(NULL), NULL);
    t->second = CreateWindowExA(0, class_name, "second", WS_POPUP, 0, 0, 20, 20, 0, 0, GetModuleHandleA(NULL), NULL);
    return 0;
}

} // namespace

int main()
{
    HMENU menu = CreateMenu();
    if (!CHECK_MSG(menu != 0, "the set-up: the first menu"))
        return check::summary("user32_first_slot");
    HWND desktop = GetDesktopWindow();
    CHECK_MSG(DestroyMenu(menu), "the set-up: the menu is freed");
    if (!CHECK(register_test_class(class_name, plain_proc)))
        return check::summary("user32_first_slot");

    thread_windows t = {};
    HANDLE thread = CreateThread(NULL, 0, maker_main, &t, 0, NULL);
    if (!CHECK_MSG(thread && WaitForSingleObject(thread, limit_ms) == WAIT_OBJECT_0, "the thread ends"))
        return check::summary("user32_first_slot");
    CloseHandle(thread);
    CHECK_MSG(t.first && t.child && t.second, "the thread made its windows");
    CHECK_MSG(LOWORD((ULONG_PTR)t.first) == LOWORD((ULONG_PTR)menu),
              "the set-up: the first window takes the handle place of the freed menu");
    CHECK_MSG(!IsWindow(t.first), "the window in the first handle place ends with its thread");
    CHECK_MSG(!IsWindow(t.child), "and its child");
    CHECK_MSG(!IsWindow(t.second), "and the thread's other window");
    CHECK_MSG(IsWindow(desktop) && GetDesktopWindow() == desktop, "the desktop stays");

    // The main thread's own window in that place does not end with
    // another thread.
    HWND mine = CreateWindowExA(0, class_name, "mine", WS_POPUP, 0, 0, 20, 20, 0, 0, GetModuleHandleA(NULL), NULL);
    thread_windows other = {};
    thread = CreateThread(NULL, 0, maker_main, &other, 0, NULL);
    if (CHECK_MSG(thread && WaitForSingleObject(thread, limit_ms) == WAIT_OBJECT_0, "the second thread ends")) {
        CloseHandle(thread);
        CHECK_MSG(IsWindow(mine), "a window of a thread that goes on stays");
        CHECK_MSG(!IsWindow(other.first) && !IsWindow(other.second), "the second thread's windows end with it");
    }
    DestroyWindow(mine);
    return check::summary("user32_first_slot");
}
