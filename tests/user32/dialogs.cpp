// The dialog manager: templates from the program's resources, good and
// damaged (a damaged one is refused before any window is made, and never
// read past); creation with dialog units, the font of DS_SETFONT and the
// place of the dialog; the modal loop with its owner disabled, EndDialog
// from the procedure and from another thread, WM_CLOSE as IDCANCEL, the
// initial focus, WM_QUIT; and the items' helpers.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

enum { good = 1, ex = 2, too_many = 3, short_title = 4, short_header = 5, bad_class = 6, long_data = 7,
       cut_item = 8, no_class = 9, placed = 10 };

HINSTANCE self;
HWND owner;

int creations;
LRESULT CALLBACK count_creations(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
        creations++;
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// What the procedure saw and does, for one dialog.
struct run_state {
    INT_PTR end_at_init = 0; // EndDialog(result) in WM_INITDIALOG when not 0
    BOOL init_result = TRUE;
    HWND init_focus = NULL;  // WM_INITDIALOG's wParam
    LPARAM param = 0;
    HWND dialog = NULL;
    bool owner_disabled = false;
    HWND focus_seen = NULL;
    RECT client = {}, window = {}, label = {};
    HFONT font = NULL;
    LONG font_height = 0;
    int focus_id = 0, focus_seen_id = 0;
    int set_focus_to = 0; // SetFocus to this control in WM_INITDIALOG
    std::string log;
} state;

INT_PTR CALLBACK dialog_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        state.dialog = hwnd;
        state.init_focus = (HWND)wParam;
        state.param = lParam;
        state.owner_disabled = owner && !IsWindowEnabled(owner);
        GetClientRect(hwnd, &state.client);
        GetWindowRect(hwnd, &state.window);
        state.font = (HFONT)SendMessageA(hwnd, WM_GETFONT, 0, 0);
        if (state.font) {
            LOGFONTA lf;
            if (GetObjectA(state.font, sizeof(lf), &lf) == sizeof(lf))
                state.font_height = lf.lfHeight;
        }
        state.focus_id = GetDlgCtrlID((HWND)wParam);
        if (state.set_focus_to)
            SetFocus(GetDlgItem(hwnd, state.set_focus_to));
        if (GetDlgItem(hwnd, 0xFFFF)) {
            GetWindowRect(GetDlgItem(hwnd, 0xFFFF), &state.label);
            MapWindowPoints(NULL, hwnd, (POINT *)&state.label, 2);
        }
        state.log += "init ";
        if (state.end_at_init)
            EndDialog(hwnd, state.end_at_init);
        else
            PostMessageA(hwnd, WM_APP, 0, 0);
        return state.init_result;
    case WM_APP:
        // The first message of the loop: the dialog is up.
        state.focus_seen = GetFocus();
        state.focus_seen_id = GetDlgCtrlID(GetFocus());
        state.owner_disabled = owner && !IsWindowEnabled(owner);
        state.log += IsWindowVisible(hwnd) ? "shown " : "hidden ";
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            state.log += "cancel ";
            EndDialog(hwnd, 77);
        }
        return TRUE;
    }
    return FALSE;
}

INT_PTR run(int id, HWND parent = NULL)
{
    state.dialog = NULL;
    state.log.clear();
    state.focus_seen = NULL;
    return DialogBoxParamA(self, MAKEINTRESOURCEA(id), parent, dialog_proc, 1234);
}

void test_damaged()
{
    HHOOK hook = SetWindowsHookExA(WH_CBT, count_creations, NULL, GetCurrentThreadId());
    const struct {
        int id;
        const char *what;
    } cases[] = {
        {too_many, "more items claimed than held"}, {short_title, "a title without its end"},
        {short_header, "a header cut short"},      {bad_class, "a class ordinal that names nothing"},
        {long_data, "creation data past the end"}, {cut_item, "the last item cut"},
    };
    for (const auto &c : cases) {
        creations = 0;
        SetLastError(0);
        INT_PTR r = run(c.id);
        CHECK_MSG(r == -1, std::string(c.what) + ": refused, " + std::to_string(r));
        CHECK_MSG(GetLastError() == ERROR_INVALID_DATA, std::string(c.what) + ": ERROR_INVALID_DATA");
        CHECK_MSG(creations == 0, std::string(c.what) + ": no window is made");
    }
    UnhookWindowsHookEx(hook);

    // A template whose class does not exist, and one that is not there.
    CHECK(run(no_class) == -1);
    SetLastError(0);
    CHECK(run(99) == -1);
    CHECK(GetLastError() == ERROR_RESOURCE_NAME_NOT_FOUND);
    // An owner that is no window.
    CHECK(run(good, (HWND)(ULONG_PTR)0x5678) == 0);
    CHECK(GetLastError() == ERROR_INVALID_WINDOW_HANDLE);
}

void test_modal()
{
    state = run_state();
    INT_PTR r = run(good, owner);
    CHECK_MSG(r == 77, "WM_CLOSE is IDCANCEL, and EndDialog's result comes back: " + std::to_string(r));
    CHECK_TEXT(state.log, "init shown cancel ", "the dialog's course");
    CHECK(state.param == 1234);
    CHECK_MSG(state.owner_disabled, "the owner is disabled while the dialog runs");
    CHECK_MSG(IsWindowEnabled(owner), "and enabled again after");
    CHECK_MSG(!IsWindow(state.dialog), "the dialog is destroyed");
    // Units: 110 x 70 dialog units of the system font (8 x 16).
    CHECK(state.client.right == 220 && state.client.bottom == 140);
    CHECK_MSG(state.label.left == 20 && state.label.top == 20 && state.label.right == 140 && state.label.bottom == 40,
              "an item's place in pixels");
    CHECK(state.font == NULL);
    // The first tab stop has the focus once the dialog is up.
    CHECK_MSG(state.init_focus != NULL && state.focus_id == 100, "WM_INITDIALOG names the first tab stop");
    CHECK_MSG(state.focus_seen == state.init_focus, "and it takes the focus");
    // A dialog at 0, 0 of the screen keeps its caption on the screen.
    state = run_state();
    run(good);
    CHECK_MSG(state.window.left == 0 && state.window.top == 0, "the dialog is moved into the screen");

    // FALSE from WM_INITDIALOG keeps the focus the procedure chose.
    state = run_state();
    state.init_result = FALSE;
    state.set_focus_to = IDCANCEL;
    run(good, owner);
    CHECK_MSG(state.focus_seen_id == IDCANCEL, "FALSE: the procedure's focus stays");

    // EndDialog inside WM_INITDIALOG: never shown, the result at once.
    state = run_state();
    state.end_at_init = 5;
    CHECK(run(good, owner) == 5);
    CHECK_TEXT(state.log, "init ", "ended before it was shown");
    CHECK(IsWindowEnabled(owner));

    // A place relative to the owner's client area.
    SetWindowPos(owner, NULL, 100, 100, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    POINT origin = {0, 0};
    ClientToScreen(owner, &origin);
    state = run_state();
    run(placed, owner);
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    CHECK_MSG(state.window.left == origin.x + 40 + frame.left && state.window.top == origin.y + 60 + frame.top,
              "the client area at x, y of the owner's");

    // DS_SETFONT: the font of the template and the units it gives.
    state = run_state();
    run(ex, owner);
    CHECK(state.font != NULL);
    CHECK_MSG(state.font_height == -11, "8 points are 11 pixels");
    CHECK_MSG(GetObjectType(state.font) == 0, "the dialog's font goes with it");
    LOGFONTA lf = {};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    HFONT same = CreateFontIndirectA(&lf);
    HDC dc = CreateCompatibleDC(NULL);
    SelectObject(dc, same);
    SIZE size;
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    DeleteDC(dc);
    DeleteObject(same);
    int bx = (size.cx / 26 + 1) / 2;
    CHECK_MSG(state.client.right == MulDiv(100, bx, 4) && state.client.bottom == MulDiv(50, tm.tmHeight, 8),
              "the extended template's size in its font's units");
}

DWORD WINAPI end_from_afar(LPVOID)
{
    for (int i = 0; i < 500 && !state.dialog; i++)
        Sleep(10);
    Sleep(50);
    EndDialog(state.dialog, 88);
    return 0;
}

INT_PTR CALLBACK quiet_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        state.dialog = hwnd;
    return message == WM_INITDIALOG;
}

INT_PTR CALLBACK quitting_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        PostQuitMessage(9);
    return message == WM_INITDIALOG;
}

void test_other_ends()
{
    // EndDialog from another thread wakes the loop.
    state = run_state();
    HANDLE thread = CreateThread(NULL, 0, end_from_afar, NULL, 0, NULL);
    INT_PTR r = DialogBoxParamA(self, MAKEINTRESOURCEA(good), owner, quiet_proc, 0);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CHECK_MSG(r == 88, "EndDialog from another thread: " + std::to_string(r));
    CHECK(IsWindowEnabled(owner));

    // WM_QUIT ends the loop with 0 and stays for the caller's loop.
    r = DialogBoxParamA(self, MAKEINTRESOURCEA(good), owner, quitting_proc, 0);
    CHECK(r == 0);
    CHECK(IsWindowEnabled(owner));
    MSG msg;
    CHECK_MSG(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE) && msg.message == WM_QUIT && msg.wParam == 9,
              "WM_QUIT is posted again");
}

INT_PTR CALLBACK items_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    char text[32] = "";
    CHECK(GetDlgItemTextA(hwnd, 100, text, sizeof(text)) == 5);
    CHECK_TEXT(std::string(text), "typed", "GetDlgItemText");
    CHECK(SetDlgItemTextA(hwnd, 100, "new"));
    CHECK(SendDlgItemMessageA(hwnd, 100, WM_GETTEXTLENGTH, 0, 0) == 3);
    CHECK(!SetDlgItemTextA(hwnd, 555, "none"));
    CHECK(GetDlgItemTextA(hwnd, 555, text, sizeof(text)) == 0 && text[0] == 0);
    RECT r = {10, 20, 30, 40};
    CHECK(MapDialogRect(hwnd, &r));
    CHECK(r.left == 20 && r.top == 40 && r.right == 60 && r.bottom == 80);
    CHECK(SendMessageA(hwnd, DM_GETDEFID, 0, 0) == MAKELONG(IDOK, DC_HASDEFID));
    EndDialog(hwnd, 1);
    return TRUE;
}

void test_items()
{
    CHECK(GetDialogBaseUnits() == MAKELONG(8, 16));
    CHECK(DialogBoxParamA(self, MAKEINTRESOURCEA(good), owner, items_proc, 0) == 1);
    RECT r = {0, 0, 4, 8};
    SetLastError(0);
    CHECK_MSG(!MapDialogRect(owner, &r) && GetLastError() == ERROR_WINDOW_NOT_DIALOG,
              "MapDialogRect of a window that is no dialog");
}

} // namespace

int main()
{
    self = GetModuleHandleA(NULL);
    WNDCLASSA cls = {};
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = "DialogOwner";
    RegisterClassA(&cls);
    owner = CreateWindowExA(0, "DialogOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, 0, 0, self,
                            NULL);
    if (!CHECK(owner != NULL))
        return check::summary("user32_dialogs");
    test_damaged();
    test_modal();
    test_other_ends();
    test_items();
    DestroyWindow(owner);
    return check::summary("user32_dialogs");
}
