// The dialog manager: templates from the program's resources, good and
// damaged (a damaged one is refused before any window is made, and never
// read past); creation with dialog units, the font of DS_SETFONT and the
// place of the dialog; the modal loop with its owner disabled, EndDialog
// from the procedure and from another thread, WM_CLOSE as IDCANCEL, the
// initial focus, WM_QUIT; and the items' helpers.  Templates made in
// memory hold the creation data of the items, the fonts' heights, the
// focus while a dialog is made and the device contexts it takes.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "byte_fields.h"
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
    bool focus_logged = false; // the probes' focus messages go into focus_log
    std::string focus_log;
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
        state.focus_logged = false;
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

// ---- templates made in memory ----------------------------------------------------

typedef std::vector<BYTE> built;

// The help id (of the extended form only), the extended style and the
// style, in the order of the form.
void put_styles(built &t, bool ex, DWORD style)
{
    if (ex) {
        put_dword(t, 0);
        put_dword(t, 0);
        put_dword(t, style);
    } else {
        put_dword(t, style);
        put_dword(t, 0);
    }
}

// The header of a DLGTEMPLATE, or with `ex` of a DLGTEMPLATEEX, of 100 x 50
// units, with the font of DS_SETFONT at `points`.
built header(bool ex, DWORD style, WORD count, WORD points = 8)
{
    built t;
    if (ex) {
        put_word(t, 1);
        put_word(t, 0xFFFF);
    }
    put_styles(t, ex, style);
    for (WORD w : {count, (WORD)0, (WORD)0, (WORD)100, (WORD)50, (WORD)0, (WORD)0})
        put_word(t, w);
    put_text(t, "Made");
    if (style & DS_SETFONT) {
        put_word(t, points);
        if (ex) {
            put_word(t, FW_NORMAL);
            t.push_back(0);
            t.push_back(DEFAULT_CHARSET);
        }
        put_text(t, "MS Shell Dlg");
    }
    return t;
}

// A visible item of a class named by text, without a title; `data` is
// its creation data with its size word first (none when empty).
void add_item(built &t, bool ex, DWORD style, WORD id, const char *cls, const std::vector<WORD> &data)
{
    pad_to_dword(t);
    put_styles(t, ex, style | WS_CHILD | WS_VISIBLE);
    for (WORD w : {5, 5, 80, 30})
        put_word(t, w);
    if (ex)
        put_dword(t, id);
    else
        put_word(t, id);
    put_text(t, cls);
    put_word(t, 0);
    for (WORD w : data)
        put_word(t, w);
    if (data.empty())
        put_word(t, 0);
}

// Runs a template from a heap block of its own size, or followed there by
// `after`, so that nothing is read past its end unseen.
INT_PTR run_built(const built &t, DLGPROC proc, bool wide = false, const std::vector<BYTE> &after = {})
{
    BYTE *p = (BYTE *)HeapAlloc(GetProcessHeap(), 0, t.size() + after.size());
    memcpy(p, t.data(), t.size());
    if (!after.empty())
        memcpy(p + t.size(), after.data(), after.size());
    INT_PTR r = wide ? DialogBoxIndirectParamW(self, (LPCDLGTEMPLATEW)p, owner, proc, 0)
                     : DialogBoxIndirectParamA(self, (LPCDLGTEMPLATEA)p, owner, proc, 0);
    HeapFree(GetProcessHeap(), 0, p);
    return r;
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

// The dialog's font from the template's points, at 96 pixels an inch.
void test_font_heights()
{
    const struct {
        bool ex;
        WORD points;
        LONG height;
    } cases[] = {
        {false, 8, -11}, {true, 11, -15}, {false, 14, -19}, {true, 17, -23},
        {false, 20, -27}, {true, 36, -48}, {false, 100, -133},
    };
    for (const auto &c : cases) {
        state = run_state();
        state.end_at_init = 1;
        CHECK(run_built(header(c.ex, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, c.points), dialog_proc) == 1);
        CHECK_MSG(state.font_height == c.height, std::to_string(c.points) + " points are " +
                                                     std::to_string(-c.height) + " pixels, not " +
                                                     std::to_string(-state.font_height));
    }
}

LRESULT CALLBACK focus_probe(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (state.focus_logged && (message == WM_SETFOCUS || message == WM_KILLFOCUS))
        state.focus_log += (message == WM_SETFOCUS ? "set " : "kill ") + std::to_string(GetDlgCtrlID(hwnd)) + " ";
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// While a dialog is made and comes up, its first tab stop gets the focus
// once, and no control loses it.
void test_creation_focus()
{
    built t = header(false, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 3);
    add_item(t, false, 0, 10, "FocusProbe", {});
    add_item(t, false, WS_TABSTOP, 11, "FocusProbe", {});
    add_item(t, false, WS_TABSTOP, 12, "FocusProbe", {});
    SetFocus(owner);
    state = run_state();
    state.focus_logged = true;
    CHECK(run_built(t, dialog_proc) == 77);
    CHECK_TEXT(state.focus_log, "set 11 ", "the focus messages while the dialog is made");
}

// The device context that the units are measured with is given back:
// gdi32 gives a new object the lowest free place of its table (the low
// word of its handle), which a context kept would take.
void test_device_contexts()
{
    built plain = header(false, WS_POPUP | WS_CAPTION, 0);
    built font = header(true, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 9);
    state = run_state();
    state.end_at_init = 1;
    run_built(plain, dialog_proc);
    run_built(font, dialog_proc);
    HDC probe = CreateCompatibleDC(NULL);
    DeleteDC(probe);
    const char *what[] = {"GetDialogBaseUnits", "a dialog in the system font", "a dialog in its own font"};
    for (int i = 0; i < 3; i++) {
        if (i == 0)
            GetDialogBaseUnits();
        else
            run_built(i == 1 ? plain : font, dialog_proc);
        HDC again = CreateCompatibleDC(NULL);
        CHECK_MSG(LOWORD((ULONG_PTR)again) == LOWORD((ULONG_PTR)probe),
                  std::string(what[i]) + " leaves no device context behind");
        DeleteDC(again);
    }
}

// An MDI client item reads a CLIENTCREATESTRUCT from its creation data,
// which begins with the size word; data shorter than that is none (the
// first child's id 0), and what follows the template is never read.
int mdi_child_id;
INT_PTR CALLBACK mdi_item_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    mdi_child_id = -1;
    MDICREATESTRUCTA mc = {"DialogOwner", "child", self, 0, 0, 50, 50, 0, 0};
    HWND child = (HWND)SendDlgItemMessageA(hwnd, 50, WM_MDICREATE, 0, (LPARAM)&mc);
    if (child)
        mdi_child_id = GetDlgCtrlID(child);
    EndDialog(hwnd, 1);
    return TRUE;
}

void test_creation_data()
{
    const struct {
        bool ex;
        std::vector<WORD> data;
        int child_id;
        const char *what;
    } cases[] = {
        {false, {4, 0}, 0, "4 bytes"},
        {true, {4, 0, 0}, 0, "6 bytes, extended"},
        {false, {8, 0, 500, 0}, 500, "the whole structure"},
        {true, {6, 0, 500, 0}, 500, "the whole structure, extended"},
    };
    const std::vector<BYTE> after = {0x41, 0x01, 0, 0, 0x41, 0x01, 0, 0};
    for (const auto &c : cases)
        for (int followed = 0; followed < 2; followed++) {
            built t = header(c.ex, WS_POPUP | WS_CAPTION, 1);
            add_item(t, c.ex, 0, 50, "MDIClient", c.data);
            INT_PTR r = run_built(t, mdi_item_proc, c.ex, followed ? after : std::vector<BYTE>());
            std::string what = std::string(c.what) + (followed ? ", more after the template" : "");
            CHECK_MSG(r == 1, what + ": the dialog is made");
            CHECK_MSG(mdi_child_id == c.child_id, what + ": the first child's id " + std::to_string(mdi_child_id));
        }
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

// The modal loop dispatches what is posted to a window outside the dialog.
HWND outside;
int outside_seen;
LRESULT CALLBACK outside_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 5)
        outside_seen++;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK posting_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        PostMessageA(outside, WM_APP + 5, 0, 0);
        PostMessageA(hwnd, WM_APP + 6, 0, 0);
        return TRUE;
    }
    if (message == WM_APP + 6) {
        EndDialog(hwnd, 10 + outside_seen);
        return TRUE;
    }
    return FALSE;
}

void test_outside_messages()
{
    outside = CreateWindowExA(0, "Outside", "outside", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, self, NULL);
    for (int wide = 0; wide < 2; wide++) {
        outside_seen = 0;
        INT_PTR r = wide ? DialogBoxParamW(self, MAKEINTRESOURCEW(good), owner, posting_proc, 0)
                         : DialogBoxParamA(self, MAKEINTRESOURCEA(good), owner, posting_proc, 0);
        CHECK_MSG(r == 11, std::string(wide ? "DialogBoxParamW" : "DialogBoxParamA") +
                               ": a message for another window is dispatched, " + std::to_string(r));
    }
    DestroyWindow(outside);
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
    CHECK(SendDlgItemMessageW(hwnd, 100, WM_GETTEXTLENGTH, 0, 0) == 3);
    // A message for no control is answered 0.
    CHECK(SendDlgItemMessageA(hwnd, 555, WM_GETTEXTLENGTH, 0, 0) == 0);
    CHECK(SendDlgItemMessageW(hwnd, 555, WM_GETTEXTLENGTH, 0, 0) == 0);
    CHECK(!SetDlgItemTextA(hwnd, 555, "none"));
    CHECK(GetDlgItemTextA(hwnd, 555, text, sizeof(text)) == 0 && text[0] == 0);
    // No control, and no room: nothing is written.
    const struct {
        bool wide, null_buffer;
        int size;
    } no_room[] = {{false, true, 10}, {false, false, 0}, {true, true, 10}, {true, false, 0}};
    for (const auto &c : no_room) {
        char a[2] = {'x', 0};
        WCHAR w[2] = {'x', 0};
        UINT n = c.wide ? GetDlgItemTextW(hwnd, 555, c.null_buffer ? NULL : w, c.size)
                        : GetDlgItemTextA(hwnd, 555, c.null_buffer ? NULL : a, c.size);
        CHECK_MSG(n == 0 && a[0] == 'x' && w[0] == 'x',
                  std::string(c.wide ? "GetDlgItemTextW" : "GetDlgItemTextA") +
                      (c.null_buffer ? " without a buffer" : " of size 0") + " writes nothing");
    }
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
    cls.lpfnWndProc = focus_probe;
    cls.lpszClassName = "FocusProbe";
    RegisterClassA(&cls);
    cls.lpfnWndProc = outside_proc;
    cls.lpszClassName = "Outside";
    RegisterClassA(&cls);
    owner = CreateWindowExA(0, "DialogOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, 0, 0, self,
                            NULL);
    if (!CHECK(owner != NULL))
        return check::summary("user32_dialogs");
    test_damaged();
    test_modal();
    test_other_ends();
    test_items();
    test_font_heights();
    test_creation_focus();
    test_device_contexts();
    test_creation_data();
    test_outside_messages();
    DestroyWindow(owner);
    return check::summary("user32_dialogs");
}
