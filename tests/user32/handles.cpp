// Window, menu and icon handles over the life of a process: 100,000
// windows created and destroyed never share a handle and leave the
// memory where it was; with more than 32,000 windows alive at once no
// window handle is a menu's, nor a menu's a window's; a handle whose
// window is gone names nothing, however many windows came after it.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "test_class.h"

namespace {

const char class_name[] = "HandleTest";

LRESULT CALLBACK count_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The resident size of the process, in KiB (a host test: /proc is ours).
long resident_kib()
{
    FILE *f = fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * 4;
}

HWND make(HWND parent, DWORD style)
{
    return CreateWindowExA(0, class_name, "w", style, 0, 0, 10, 10, parent, 0, GetModuleHandleA(NULL), NULL);
}

// 100 rounds of 1,000 windows, a tenth of them top-level and the rest
// children of one parent, each round destroyed before the next.
void test_many_windows()
{
    const int rounds = 100, per_round = 1000;
    // Every page of the list is touched before the first measurement.
    std::vector<HWND> all(rounds * per_round + 1, (HWND)0);
    size_t used = 0;
    HWND parent = make(NULL, WS_POPUP);
    all[used++] = parent;
    long after_warm_up = 0;
    bool created = true, destroyed = true;
    DWORD start = GetTickCount();
    for (int r = 0; r < rounds; r++) {
        std::vector<HWND> round;
        for (int i = 0; i < per_round; i++) {
            HWND h = i % 10 ? make(parent, WS_CHILD) : make(NULL, WS_POPUP);
            created = created && h;
            round.push_back(h);
            all[used++] = h;
        }
        for (HWND h : round)
            destroyed = destroyed && DestroyWindow(h);
        if (r == 9)
            after_warm_up = resident_kib();
    }
    DWORD elapsed = GetTickCount() - start;
    long at_end = resident_kib();
    CHECK_MSG(created, "100,000 windows were created");
    CHECK_MSG(destroyed, "and destroyed");
    std::vector<HWND> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    CHECK_MSG(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
              "no two of the 100,001 windows had the same handle");
    bool none_left = true;
    for (size_t i = 1; i < all.size(); i++)
        none_left = none_left && !IsWindow(all[i]);
    CHECK_MSG(none_left, "every destroyed window's handle names nothing");
    CHECK_MSG(!GetWindow(parent, GW_CHILD), "the parent has no children left");
    // 90,000 windows that kept their records would take far more than this.
    // AddressSanitizer holds freed memory back on purpose (its quarantine),
    // so the sanitizer build cannot measure it.
#ifndef __SANITIZE_ADDRESS__
    CHECK_MSG(at_end - after_warm_up < 2048, "the memory stays flat: " + std::to_string(after_warm_up) + " KiB after " +
                                                 "10,000 windows, " + std::to_string(at_end) + " KiB after 100,000");
#endif
    printf("100,000 windows created and destroyed in %lu ms; resident %ld KiB, then %ld KiB\n",
           (unsigned long)elapsed, after_warm_up, at_end);
    DestroyWindow(parent);
}

// More windows alive than the low word of a handle could number twice.
void test_disjoint_kinds()
{
    const int count = 40000;
    HWND parent = make(NULL, WS_POPUP);
    std::vector<HWND> windows;
    std::vector<HMENU> menus;
    std::vector<HANDLE> icons;
    windows.reserve(count);
    bool created = true;
    for (int i = 0; i < count; i++) {
        HWND h = make(parent, WS_CHILD);
        created = created && h;
        windows.push_back(h);
        if (i % 400 == 0) {
            menus.push_back(CreateMenu());
            icons.push_back(LoadImageA(NULL, IDI_APPLICATION, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
        }
    }
    CHECK_MSG(created, std::to_string(count) + " windows alive at once");
    bool windows_ok = true, menus_ok = true, icons_ok = true;
    for (HWND h : windows)
        windows_ok = windows_ok && IsWindow(h) && !IsMenu((HMENU)h);
    for (HMENU m : menus)
        menus_ok = menus_ok && m && IsMenu(m) && !IsWindow((HWND)m);
    for (HANDLE i : icons)
        icons_ok = icons_ok && i && !IsWindow((HWND)i) && !IsMenu((HMENU)i);
    CHECK_MSG(windows_ok, "every window handle is a window and no menu");
    CHECK_MSG(menus_ok, "every menu handle is a menu and no window");
    CHECK_MSG(icons_ok, "no icon handle is a window or a menu");
    std::vector<ULONG_PTR> values;
    for (HWND h : windows)
        values.push_back((ULONG_PTR)h);
    for (HMENU m : menus)
        values.push_back((ULONG_PTR)m);
    for (HANDLE i : icons)
        values.push_back((ULONG_PTR)i);
    std::sort(values.begin(), values.end());
    CHECK_MSG(std::adjacent_find(values.begin(), values.end()) == values.end(), "all the values differ");
    // A menu made now, with the table this full, is still told apart.
    HMENU late = CreateMenu();
    CHECK_MSG(late && IsMenu(late) && !IsWindow((HWND)late) &&
                  std::find(windows.begin(), windows.end(), (HWND)late) == windows.end(),
              "a menu made after 40,000 windows");
    DestroyMenu(late);
    for (HMENU m : menus)
        DestroyMenu(m);
    for (HANDLE i : icons)
        DestroyIcon((HICON)i);
    DestroyWindow(parent);
    bool gone = true;
    for (HWND h : windows)
        gone = gone && !IsWindow(h);
    CHECK_MSG(gone, "the children went with their parent");
}

// A slot used again comes back with another handle; stale handles fail.
void test_stale_handles()
{
    HWND first = make(NULL, WS_POPUP);
    DestroyWindow(first);
    HWND second = make(NULL, WS_POPUP);
    CHECK_MSG(first != second, "a new window does not get the handle of one just destroyed");
    SetLastError(0);
    CHECK_MSG(!GetWindowLongA(first, GWL_STYLE) && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "the stale handle fails with ERROR_INVALID_WINDOW_HANDLE");
    // Another generation of a live handle is no handle.
    HWND other = (HWND)((ULONG_PTR)second + 0x10000);
    CHECK_MSG(!IsWindow(other), "a made-up value beside a live handle");
    DestroyWindow(second);
}

} // namespace

int main()
{
    if (!CHECK(register_test_class(class_name, count_proc)))
        return check::summary("user32_handles");
    test_stale_handles();
    test_many_windows();
    test_disjoint_kinds();
    test_stale_handles();
    return check::summary("user32_handles");
}
