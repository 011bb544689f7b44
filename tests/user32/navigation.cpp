// The dialog manager's navigation where the suite's tree does not reach:
// groups whose members are all disabled or hidden, control parents nested
// three deep beside a DS_CONTROL child that is none, a container disabled
// on the way, made-up handles; and IsDialogMessage's keys on a plain
// window: shift-TAB through the key state, TAB into an edit control,
// ENTER by the focused button, by DM_GETDEFID and by IDOK, ESC, the arrow
// keys in a group of radio buttons, and messages it dispatches itself.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

// Used by main to register the class and by both trees and the key test to create their top
// windows, which all get top_proc.
const char top_class[] = "NavigationTop";
// Set in main before the tests run, since window creation needs it.
HINSTANCE instance;

// Windows of a tree by id; 0 stands for none.
HWND windows[128];

// One window to create. The parent is given by id and must stand in an earlier row; 0 makes a
// top-level window. Ids have to lie between 1 and 127 to fit the windows array.
struct row {
    int id, parent;
    DWORD style, ex_style;
    const char *cls;
};

// H is a child style without WS_VISIBLE, so it stands for a hidden control, where V is a visible
// one. G marks the first member of a group, which runs until the next control with that style.
const DWORD V = WS_CHILD | WS_VISIBLE, T = WS_TABSTOP, G = WS_GROUP, D = WS_DISABLED, H = WS_CHILD;
const DWORD CP = WS_EX_CONTROLPARENT;

// Tree A: groups without a usable member, and a dialog whose tab stops
// are all disabled or hidden.
const row tree_a[] = {
    {1, 0, WS_OVERLAPPEDWINDOW, 0, top_class},
    {10, 1, V | G | T, 0, "button"},
    {11, 1, V | T, 0, "button"},
    {12, 1, V | G | D | T, 0, "button"},
    {13, 1, V | D | T, 0, "button"},
    {14, 1, H | T, 0, "button"},
    {15, 1, V | G | T, 0, "button"},
    {16, 1, V | T, 0, "button"},
    {30, 0, WS_OVERLAPPEDWINDOW, 0, top_class},
    {31, 30, V | D | T, 0, "button"},
    {32, 30, H | T, 0, "button"},
    {33, 30, V, 0, "static"},
};

// Tree B: control parents three levels deep (42 > 44 > 46) and a
// DS_CONTROL child (50) that is no control parent.  In navigation order:
// 41 43 45 47 48 49 50 52; 51 lies outside it.
const row tree_b[] = {
    {40, 0, WS_OVERLAPPEDWINDOW, 0, top_class},
    {41, 40, V | T, 0, "button"},
    {42, 40, V, CP, "static"},
    {43, 42, V | T, 0, "button"},
    {44, 42, V, CP, "static"},
    {45, 44, V | T, 0, "button"},
    {46, 44, V, CP, "static"},
    {47, 46, V | T, 0, "button"},
    {48, 46, V | T, 0, "button"},
    {49, 44, V | T, 0, "button"},
    {50, 42, V | DS_CONTROL, 0, "static"},
    {51, 50, V | T, 0, "button"},
    {52, 40, V | T, 0, "button"},
};

// Creates the rows in order, which matters twice: a parent's handle must exist before its children
// ask for it, and the order of siblings becomes their navigation order. Gives false at the first
// window that cannot be created.
bool build(const row *rows, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        const row &r = rows[i];
        char name[16];
        snprintf(name, sizeof(name), "w%d", r.id);
        // windows[0] is never assigned and stays null, so parent 0 needs no special case here. The
        // menu argument does: for a child it is the control id, but for a top-level window it
        // would be taken as a menu handle, hence 0.
        windows[r.id] = CreateWindowExA(r.ex_style, r.cls, name, r.style, 0, 0, 10, 10, windows[r.parent],
                                        r.parent ? (HMENU)(ULONG_PTR)r.id : 0, instance, NULL);
        if (!CHECK_MSG(windows[r.id] != 0, std::string("created ") + name))
            return false;
    }
    return true;
}

// Turns a result back into a table id: null becomes 0, the tables' word for no window, and a
// handle not in the array becomes -1, which no case expects. The two trees use separate ids, 1 to
// 33 and 40 to 52, so entries left from the first do not get in the way of the second.
int id_of(HWND hwnd)
{
    if (!hwnd)
        return 0;
    for (int i = 1; i < 128; i++)
        if (windows[i] == hwnd)
            return i;
    return -1;
}

// Windows are named by id. A control of 0 passes a null start, and an expected 0 demands a null
// result.
struct nav_case {
    bool tab; // GetNextDlgTabItem, else GetNextDlgGroupItem
    int dialog, control;
    bool previous;
    int expected;
    const char *why;
};

void run_cases(const nav_case *cases, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        const nav_case &c = cases[i];
        // Ids are looked up at the time of the call, so the tables can be static although the
        // handles differ from run to run.
        HWND got = c.tab ? GetNextDlgTabItem(windows[c.dialog], windows[c.control], c.previous)
                         : GetNextDlgGroupItem(windows[c.dialog], windows[c.control], c.previous);
        char what[200];
        // Both ids go into the text, so a failure can be read without a debugger: "next tab from
        // 11 in 1: ... (expected 15, got 12)".
        snprintf(what, sizeof(what), "%s %s from %d in %d: %s (expected %d, got %d)", c.previous ? "previous" : "next",
                 c.tab ? "tab" : "group", c.control, c.dialog, c.why, c.expected, id_of(got));
        CHECK_MSG(id_of(got) == c.expected, what);
    }
}

// In window 1 the groups are 10-11, 12-14 and 15-16, the middle one being disabled or hidden
// throughout. In window 30 the one usable control, 33, is no tab stop. The top windows themselves
// are not visible, and their controls count as usable all the same.
void test_unusable_groups()
{
    if (!build(tree_a, sizeof(tree_a) / sizeof(tree_a[0])))
        return;
    // For example, TAB from 11 meets 12 and 13 (disabled) and 14 (hidden) and stops at 15. The
    // group search from 11 ends where 12 starts a new group and goes back to the head, 10.
    static const nav_case cases[] = {
        {false, 1, 13, false, 13, "a group with nothing usable gives the control itself"},
        {false, 1, 13, true, 13, "the same backward"},
        {false, 1, 14, false, 14, "from its hidden member too"},
        {true, 1, 11, false, 15, "TAB passes over the unusable group"},
        {true, 1, 15, true, 11, "shift-TAB passes over it backward"},
        {true, 1, 16, false, 10, "TAB wraps at the end"},
        {true, 1, 10, true, 16, "shift-TAB wraps at the start"},
        {false, 1, 11, false, 10, "the end of a group leads back to its head"},
        {false, 1, 16, false, 15, "the last group ends at the end of the list"},
        {false, 1, 15, true, 16, "before its head a group goes on from its end"},
        {false, 1, 10, true, 11, "the same for the first group"},
        {true, 30, 33, false, 33, "no tab stop is usable: the control itself"},
        {true, 30, 33, true, 33, "the same backward"},
        {true, 30, 0, false, 0, "no start and no usable tab stop: nothing"},
        {false, 30, 0, false, 33, "no start: the first usable control"},
        {false, 30, 31, false, 33, "from a disabled control to the next usable one"},
    };
    run_cases(cases, sizeof(cases) / sizeof(cases[0]));
    // Destroying a top window destroys its children, so the two calls remove the whole tree.
    DestroyWindow(windows[1]);
    DestroyWindow(windows[30]);
}

// Walks the nested tree in both directions, then again with one container disabled and enabled,
// and last with handles that do not fit. The same tree serves throughout, so it is destroyed at
// the very end.
void test_nested_parents()
{
    if (!build(tree_b, sizeof(tree_b) / sizeof(tree_b[0])))
        return;
    // TAB from 49 shows the rule: 50 comes next but is no tab stop, its child 51 is not entered
    // because 50 lacks WS_EX_CONTROLPARENT, so 52 follows. With 42 as the dialog the same start
    // wraps to 43, since 52 lies outside 42.
    static const nav_case cases[] = {
        {true, 40, 41, false, 43, "into the first level"},
        {true, 40, 45, false, 47, "into the third level"},
        {true, 40, 48, false, 49, "out of the third level"},
        {true, 40, 49, false, 52, "out of two levels past a DS_CONTROL child without a tab stop"},
        {true, 40, 52, false, 41, "wraps at the end"},
        {true, 40, 47, true, 45, "back out of the third level"},
        {true, 40, 43, true, 41, "back out of the first level"},
        {true, 40, 41, true, 52, "back past the start to the end"},
        {true, 40, 51, false, 52, "from under a DS_CONTROL child: on from that child"},
        {true, 40, 51, true, 52, "backward from outside the order: its last tab stop"},
        {true, 40, 0, false, 41, "no start: the first tab stop"},
        {true, 40, 0, true, 0, "no start, backward: nothing"},
        {true, 40, 40, false, 41, "the dialog as start: the first tab stop"},
        {true, 42, 49, false, 43, "a control parent as the dialog wraps within itself"},
        {true, 44, 48, false, 49, "a deeper one too"},
        {true, 46, 48, false, 47, "and the deepest"},
        {false, 40, 47, false, 48, "without WS_GROUP the whole order is one group"},
        {false, 40, 52, false, 41, "and wraps"},
    };
    run_cases(cases, sizeof(cases) / sizeof(cases[0]));

    // A disabled container takes its children out of the order.
    EnableWindow(windows[46], FALSE);
    // Window 46 alone was disabled; 47 and 48 keep their own styles and are still skipped, so 45
    // leads straight to 49 and back.
    static const nav_case disabled[] = {
        {true, 40, 45, false, 49, "past a disabled control parent"},
        {true, 40, 49, true, 45, "and back"},
    };
    run_cases(disabled, sizeof(disabled) / sizeof(disabled[0]));
    // Enabling 46 must bring its children back, which shows that the order is worked out from the
    // present state of the windows.
    EnableWindow(windows[46], TRUE);
    static const nav_case enabled[] = {
        {true, 40, 45, false, 47, "into it again once enabled"},
    };
    run_cases(enabled, sizeof(enabled) / sizeof(enabled[0]));

    // Handles that are no window, or no control of the dialog.
    HWND made_up = (HWND)(ULONG_PTR)0x7ffe1234;
    CHECK_MSG(!GetNextDlgTabItem(NULL, NULL, FALSE), "null dialog: nothing");
    CHECK_MSG(!GetNextDlgGroupItem(NULL, windows[41], FALSE), "null dialog with a control: nothing");
    CHECK_MSG(!GetNextDlgTabItem(made_up, NULL, FALSE), "made-up dialog: nothing");
    // Reads the error set by the call checked just above, so no other API call should be put
    // between the two.
    CHECK_MSG(GetLastError() == ERROR_INVALID_WINDOW_HANDLE, "made-up dialog: ERROR_INVALID_WINDOW_HANDLE");
    CHECK_MSG(!GetNextDlgTabItem(windows[40], made_up, FALSE), "made-up control: nothing");
    CHECK_MSG(!GetNextDlgGroupItem(windows[40], made_up, TRUE), "made-up control, group: nothing");
    // 52 is a real window and a child of 40, but not a descendant of 42, the dialog given here.
    CHECK_MSG(!GetNextDlgTabItem(windows[42], windows[52], FALSE), "a control outside the dialog: nothing");
    DestroyWindow(windows[40]);
}

// ---- IsDialogMessage ----------------------------------------------------------

struct command {
    // The low word is the control id and the high word the notification code, as WM_COMMAND
    // delivers them.
    WPARAM wParam;
    HWND control;
};
// Filled by top_proc and read by test_dialog_keys, which empties it before each key whose commands
// it counts.
std::vector<command> commands;
LRESULT default_id; // what the window answers to DM_GETDEFID

LRESULT CALLBACK top_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // BN_CLICKED is 0, so this takes in clicks of real buttons as well as the commands ENTER and
    // ESC produce. Notifications of the edit control have a nonzero high word and go on to the
    // default procedure.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        commands.push_back({wParam, (HWND)lParam});
        return 0;
    }
    // The answer packs the id in the low word and DC_HASDEFID in the high word; 0 says there is no
    // default id.
    if (message == DM_GETDEFID)
        return default_id;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Builds a message as if it had been taken from the queue. It is handed straight to
// IsDialogMessage, so the tests need no message loop. An lParam of 1 is a repeat count of one.
MSG key(HWND hwnd, UINT message, WPARAM vk)
{
    MSG m = {};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = vk;
    m.lParam = 1;
    return m;
}

void set_shift(bool down)
{
    // The whole table is read and written back so that the other keys keep their state. The high
    // bit, 0x80, means that a key is down.
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

// The steps build on one another: focus, SHIFT state and the edit control's text carry over from
// one to the next. The controls are created in tab order, with ids 100, 101, 102, IDCANCEL, 110
// and 111.
void test_dialog_keys()
{
    HWND top = CreateWindowExA(0, top_class, "keys", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, 0, 0, instance, NULL);
    HWND b1 = CreateWindowExA(0, "button", "one", V | T, 0, 0, 10, 10, top, (HMENU)100, instance, NULL);
    HWND edit = CreateWindowExA(0, "edit", "abc", V | T, 0, 0, 10, 10, top, (HMENU)101, instance, NULL);
    HWND b2 = CreateWindowExA(0, "button", "two", V | T | BS_DEFPUSHBUTTON, 0, 0, 10, 10, top, (HMENU)102, instance,
                              NULL);
    HWND cancel = CreateWindowExA(0, "button", "cancel", V | T, 0, 0, 10, 10, top, (HMENU)IDCANCEL, instance, NULL);
    // WS_GROUP starts the radio group here. The second button has neither WS_GROUP nor WS_TABSTOP,
    // so it belongs to this group and TAB does not stop on it.
    HWND r1 = CreateWindowExA(0, "button", "r1", V | G | T | BS_AUTORADIOBUTTON, 0, 0, 10, 10, top, (HMENU)110,
                              instance, NULL);
    HWND r2 = CreateWindowExA(0, "button", "r2", V | BS_AUTORADIOBUTTON, 0, 0, 10, 10, top, (HMENU)111, instance, NULL);
    HWND other = CreateWindowExA(0, top_class, "other", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, instance, NULL);
    if (!CHECK(top && b1 && edit && b2 && cancel && r1 && r2 && other))
        return;
    MSG m;

    // shift-TAB with no focus goes to the last tab stop; the key state, not
    // the message, says that SHIFT is down.
    set_shift(true);
    // With no control focused, the message is addressed to the dialog itself. Going backward from
    // there passes over r2, which is no tab stop, and reaches r1.
    m = key(top, WM_KEYDOWN, VK_TAB);
    CHECK(IsDialogMessageA(top, &m));
    CHECK_MSG(GetFocus() == r1, "shift-TAB with no focus: the last tab stop");
    m = key(r1, WM_KEYDOWN, VK_TAB);
    CHECK(IsDialogMessageA(top, &m));
    CHECK_MSG(GetFocus() == cancel, "shift-TAB: the previous tab stop");
    // SHIFT must be released before the next step, or its TAB would go backward from b1 instead of
    // on to the edit control.
    set_shift(false);

    // TAB into an edit control selects its text.
    SetFocus(b1);
    m = key(b1, WM_KEYDOWN, VK_TAB);
    CHECK(IsDialogMessageA(top, &m));
    CHECK_MSG(GetFocus() == edit, "TAB: the edit control");
    // The start values differ from the expected 0 and 3, so a call that writes nothing cannot pass
    // the check.
    DWORD from = 1, to = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    CHECK_MSG(from == 0 && to == 3, "TAB into an edit control selects all of its text");

    // A character for the edit control is dispatched to it.
    SendMessageA(edit, EM_SETSEL, 3, 3);
    // The selection was just collapsed to the end of the text. With "abc" still selected from the
    // TAB, the typed character would replace it and leave "d".
    m = key(edit, WM_CHAR, 'd');
    CHECK_MSG(IsDialogMessageA(top, &m), "a character for a control is the dialog's message");
    char text[16] = "";
    GetWindowTextA(edit, text, sizeof(text));
    CHECK_TEXT(std::string(text), "abcd", "the character reached the edit control");

    // ENTER: the default id the window names, else IDOK; on a focused push
    // button that button.
    struct enter_case {
        HWND focus;
        // Handed to top_proc through default_id, which answers DM_GETDEFID with it.
        LRESULT def_id;
        WPARAM wParam;
        // Null where no control has the id: the dialog has no IDOK button, yet the command is
        // still sent.
        HWND control;
        const char *what;
    };
    // The third row names 102 as the default id too, but expects 100, so it proves that the
    // focused push button comes before the default.
    const enter_case enters[] = {
        {edit, MAKELONG(102, DC_HASDEFID), MAKEWPARAM(102, BN_CLICKED), b2, "ENTER: the id of DM_GETDEFID"},
        {edit, 0, MAKEWPARAM(IDOK, BN_CLICKED), NULL, "ENTER without a default id: IDOK"},
        {b1, MAKELONG(102, DC_HASDEFID), MAKEWPARAM(100, BN_CLICKED), b1, "ENTER on a push button: that button"},
    };
    for (const enter_case &c : enters) {
        SetFocus(c.focus);
        default_id = c.def_id;
        // Cleared after the focus has moved, so that a notification caused by SetFocus is not
        // counted as the work of ENTER.
        commands.clear();
        m = key(c.focus, WM_KEYDOWN, VK_RETURN);
        CHECK_MSG(IsDialogMessageA(top, &m), std::string(c.what) + ": handled");
        // The size is tested first, which keeps commands[0] from being read when nothing arrived.
        CHECK_MSG(commands.size() == 1 && commands[0].wParam == c.wParam && commands[0].control == c.control,
                  c.what);
    }
    // Takes the default id back so that it does not reach into the later steps.
    default_id = 0;

    commands.clear();
    // The key is addressed to b1, but the command must name the button whose id is IDCANCEL.
    m = key(b1, WM_KEYDOWN, VK_ESCAPE);
    CHECK(IsDialogMessageA(top, &m));
    CHECK_MSG(commands.size() == 1 && commands[0].wParam == MAKEWPARAM(IDCANCEL, BN_CLICKED) &&
                  commands[0].control == cancel,
              "ESC: IDCANCEL with the cancel button");

    // An arrow key moves within a group of radio buttons and checks the one
    // it reaches.
    SendMessageA(r1, BM_SETCHECK, BST_CHECKED, 0);
    SetFocus(r1);
    // Emptied after SetFocus for the same reason as with ENTER: the count below is to hold just
    // what DOWN caused.
    commands.clear();
    m = key(r1, WM_KEYDOWN, VK_DOWN);
    CHECK(IsDialogMessageA(top, &m));
    CHECK_MSG(GetFocus() == r2, "DOWN: the next radio button of the group");
    CHECK_MSG(SendMessageA(r2, BM_GETCHECK, 0, 0) == BST_CHECKED, "DOWN: that radio button is checked");
    // The parent does nothing to the buttons in top_proc; unchecking r1 is the work of
    // BS_AUTORADIOBUTTON within the group.
    CHECK_MSG(SendMessageA(r1, BM_GETCHECK, 0, 0) == BST_UNCHECKED, "DOWN: the other one is not");
    CHECK_MSG(commands.size() == 1 && commands[0].control == r2, "DOWN: the radio button tells of its click");

    // Messages of other windows are not the dialog's.
    m = key(other, WM_KEYDOWN, VK_TAB);
    // The target is a top-level window of its own, neither the dialog nor a child of it, so the
    // caller would have to dispatch the key itself.
    CHECK_MSG(!IsDialogMessageA(top, &m), "a key for another window is not the dialog's message");
    CHECK_MSG(!IsDialogMessageA(top, NULL), "no message");
    CHECK_MSG(!IsDialogMessageA((HWND)(ULONG_PTR)0x7ffe1234, &m), "a made-up dialog");

    DestroyWindow(other);
    DestroyWindow(top);
}

} // namespace

// Registers the window class before anything else, because both trees and the key test create
// windows of it. If that fails, the tests are skipped and the summary is returned with the failed
// check.
int main()
{
    instance = GetModuleHandleA(NULL);
    WNDCLASSA cls = {};
    cls.hInstance = instance;
    cls.lpfnWndProc = top_proc;
    cls.lpszClassName = top_class;
    if (!CHECK(RegisterClassA(&cls)))
        return check::summary("user32_navigation");
    test_unusable_groups();
    test_nested_parents();
    test_dialog_keys();
    return check::summary("user32_navigation");
}
