/* Dialog navigation tests: GetNextDlgTabItem and GetNextDlgGroupItem over
   a tree of windows with tab stops, groups, disabled and hidden windows
   and nested control parents; then TAB, TAB and ENTER passed through
   IsDialogMessageA to a plain window with three buttons. */
#include <assert.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "test.h"

// Checks keyboard navigation against tables of expected results. build_window_tree turns one table
// into real windows and stores each handle under its id, so that check_next_items can name
// dialogs, controls and results by small numbers and turn handles back into ids for its messages.
// The second half creates a window whose WM_CREATE handler makes three buttons, then hands it TAB
// and ENTER messages built by hand. Both halves need the window classes registered first, and the
// classes need g_hinst.
#define MAXHWNDS 1024
// Indexed by window id. Slot 0 is never filled, so id 0 gives NULL, which serves as "no parent",
// "no control" and "no result" in the tables.
static HWND tree_windows[MAXHWNDS];
static unsigned int tree_window_count = 1; /* one more than the highest id created */
static HINSTANCE g_hinst;

/* One window of the tree: its id, the id of its parent (0 for the top
   level window), its style and its extended style.  Parents come before
   their children. */
struct window_row {
    unsigned int id;
    unsigned int parent;
    // Passed to CreateWindowExA unchanged, so the hex values in the table are ordinary window
    // styles. For example, 0x58010000 is WS_CHILD, WS_VISIBLE, WS_DISABLED and WS_TABSTOP
    // together, and 0x50020000 is a visible child with WS_GROUP.
    LONG style;
    LONG exstyle;
};

// Row order matters beyond parents coming first: a new child window goes to the bottom of its
// siblings' Z-order, so the rows of one parent are also the order in which navigation walks them.
// The row with id 0 ends the table.
static const struct window_row window_tree[] = {
    {1, 0, 0x04CF0000, WS_EX_WINDOWEDGE},
    {20, 1, 0x50020000, 0},
    {2, 1, 0x50000000, WS_EX_CONTROLPARENT},
    {60, 2, 0x50010000, 0},
    {8, 2, 0x58010000, WS_EX_CONTROLPARENT},
    {85, 8, 0x50030000, 0},
    {9, 8, 0x40000000, WS_EX_CONTROLPARENT},
    {86, 9, 0x50000000, 0},
    {87, 9, 0x50000000, 0},
    {31, 8, 0x50020000, 0},
    {10, 2, 0x50000000, WS_EX_CONTROLPARENT},
    {88, 10, 0x50020000, 0},
    {11, 10, 0x40000000, WS_EX_CONTROLPARENT},
    {89, 11, 0x50000000, 0},
    {32, 11, 0x50020000, 0},
    {90, 11, 0x50000000, 0},
    {33, 10, 0x50020000, 0},
    {21, 2, 0x50020000, 0},
    {61, 2, 0x50010000, 0},
    {3, 1, 0x50000400, 0},
    {22, 3, 0x50020000, 0},
    {62, 3, 0x50010000, 0},
    {7, 3, 0x50000000, WS_EX_CONTROLPARENT},
    {4, 7, 0x50000400, 0},
    {83, 4, 0x50000000, 0},
    {5, 4, 0x50000400, 0},
    {29, 5, 0x50020000, 0},
    {81, 5, 0x50000000, 0},
    {6, 5, 0x50000000, WS_EX_CONTROLPARENT},
    {63, 6, 0x58010000, 0},
    {64, 6, 0x40010000, 0},
    {65, 6, 0x48010000, 0},
    {66, 6, 0x50000000, 0},
    {23, 6, 0x50020000, 0},
    {67, 6, 0x50010000, 0},
    {24, 6, 0x48020000, 0},
    {68, 6, 0x58010000, 0},
    {69, 6, 0x40010000, 0},
    {25, 6, 0x50020000, 0},
    {70, 6, 0x50000000, 0},
    {71, 6, 0x58010000, 0},
    {72, 6, 0x50010000, 0},
    {73, 6, 0x58010000, 0},
    {26, 6, 0x50020000, 0},
    {74, 6, 0x50010000, 0},
    {75, 6, 0x50010000, 0},
    {27, 6, 0x58020000, 0},
    {76, 6, 0x50010000, 0},
    {77, 6, 0x50010000, 0},
    {28, 6, 0x40020000, 0},
    {78, 6, 0x50010000, 0},
    {79, 6, 0x50000000, 0},
    {80, 6, 0x58010000, 0},
    {82, 5, 0x50000000, 0},
    {30, 5, 0x50020000, 0},
    {84, 4, 0x50010000, 0},
    {0, 0, 0, 0},
};

/* One navigation case: isok 0 marks the check as expected to fail on
   "vole"; dlg and ctl name windows of the tree (ctl 0 for none); tab
   chooses GetNextDlgTabItem over GetNextDlgGroupItem; res is the id of the
   expected result (0 for none). */
struct next_item_case {
    int isok;
    // Only a label for the messages; the numbers need not be consecutive.
    int test;
    int dlg;
    int ctl;
    int tab;
    int prev;
    int res;
};

// Expected results follow from the tree. In test 11 the next tab stop after 81 in window 5 is 67:
// the search enters control parent 6, where 63 to 65 are disabled or hidden and 66 and 23 have no
// tab stop. In test 16 the next group item after 72 is 25: 73 is disabled and 26 starts another
// group, so the search wraps to the start of its own group.
static const struct next_item_case next_item_cases[] = {
    {1, 1, 6, 0, 0, 1, 0},
    {1, 2, 6, 0, 1, 1, 0},
    {1, 3, 6, 6, 0, 1, 0},
    {1, 4, 6, 6, 1, 1, 0},
    {1, 5, 6, 0, 0, 0, 66},
    {1, 6, 6, 0, 1, 0, 67},
    {1, 7, 6, 6, 0, 0, 66},
    {1, 8, 6, 6, 1, 0, 67},
    {1, 9, 4, 83, 1, 0, 84},
    {1, 10, 4, 83, 0, 0, 5},
    {1, 11, 5, 81, 1, 0, 67},
    {1, 12, 5, 81, 0, 0, 66},
    {1, 13, 5, 82, 1, 1, 78},
    {1, 14, 5, 82, 0, 1, 79},
    {1, 15, 6, 70, 0, 0, 72},
    {1, 16, 6, 72, 0, 0, 25},
    {1, 17, 6, 75, 0, 0, 26},
    {1, 18, 6, 77, 0, 0, 76},
    {1, 19, 6, 79, 0, 0, 66},
    {1, 20, 6, 71, 0, 0, 72},
    {1, 21, 6, 64, 0, 0, 66},
    {1, 22, 6, 25, 0, 0, 70},
    {1, 23, 6, 68, 0, 0, 68},
    {1, 24, 6, 25, 0, 1, 72},
    {1, 25, 1, 70, 0, 0, 72},
    {0, 26, 1, 70, 0, 1, 3},
    {1, 27, 1, 70, 1, 0, 72},
    {0, 28, 1, 70, 1, 1, 61},
    {1, 29, 6, 67, 1, 0, 72},
    {1, 30, 6, 72, 1, 1, 67},
    {1, 35, 2, 0, 0, 0, 60},
    {1, 36, 2, 0, 1, 0, 60},
    {0, 0, 0, 0, 0, 0, 0},
};

// Creates the windows row by row and stops at the first row that fails, returning FALSE; windows
// made before that stay in tree_windows.
static BOOL build_window_tree(HINSTANCE hinst)
{
    const struct window_row *p = window_tree;

    while (p->id) {
        char ctrlname[16];
        // The parent's handle must already be stored. A child row placed before its parent would
        // get NULL here, and a WS_CHILD window cannot be created without a parent.
        HWND parent = tree_windows[p->parent];

        // The limit needs testing only when the id raises the count: the count never exceeds
        // MAXHWNDS, so a smaller id is in range. Row 1 raises it to 2 and row 20 to 21; row 2 then
        // leaves it alone.
        if (p->id >= tree_window_count) {
            if (p->id >= MAXHWNDS) {
                trace("Control %d is out of range\n", p->id);
                return FALSE;
            }
            tree_window_count = p->id + 1;
        }
        if (p->id <= 0) {
            trace("Control %d is out of range\n", p->id);
            return FALSE;
        }
        // A repeated id would overwrite the earlier handle, and the cases naming that id would
        // then check the wrong window.
        if (tree_windows[p->id]) {
            trace("Control %d is used more than once\n", p->id);
            return FALSE;
        }

        // The window text carries the id padded to four digits, so id 20 becomes "ctrl0020".
        snprintf(ctrlname, sizeof(ctrlname), "ctrl%4.4d", p->id);
        // For a child window the menu argument is its control id, here the tree id plus 2000. The
        // top level window has no menu and passes 0.
        tree_windows[p->id] =
            CreateWindowExA(p->exstyle, p->parent ? "static" : "GetNextDlgItemWindowClass", ctrlname, p->style,
                            10, 10, 10, 10, parent, p->parent ? (HMENU)(ULONG_PTR)(p->id + 2000) : 0, hinst, 0);
        if (!tree_windows[p->id]) {
            trace("Failed to create control %d\n", p->id);
            return FALSE;
        }

        /* Children keep exactly the styles they were given. */
        if (p->parent) {
            DWORD style = GetWindowLongA(tree_windows[p->id], GWL_STYLE);
            DWORD exstyle = GetWindowLongA(tree_windows[p->id], GWL_EXSTYLE);
            if (style != (DWORD)p->style || exstyle != (DWORD)p->exstyle)
                trace("Style mismatch at %d: %8.8lx %8.8lx cf %8.8lx %8.8lx\n", p->id, style, exstyle,
                      (DWORD)p->style, (DWORD)p->exstyle);
        }
        p++;
    }
    return TRUE;
}

/* The id of a window of the tree, 0 for NULL, -1 for any other window. */
static int window_tree_index(HWND hwnd)
{
    unsigned int i;

    // The scan starts at slot 0 so that NULL is reported as 0. Ids that no row uses, such as 12 to
    // 19, also hold NULL, but slot 0 matches first.
    for (i = 0; i < tree_window_count; i++)
        if (tree_windows[i] == hwnd)
            return i;
    return -1;
}

static void check_next_items(void)
{
    const struct next_item_case *p;

    ok(build_window_tree(g_hinst), "Could not create test windows\n");

    // The table ends at dlg 0, because ctl and res may be 0 in a real case.
    for (p = next_item_cases; p->dlg; p++) {
        HWND dlg = tree_windows[p->dlg];
        HWND ctl = tree_windows[p->ctl];
        HWND actual = p->tab ? GetNextDlgTabItem(dlg, ctl, p->prev) : GetNextDlgGroupItem(dlg, ctl, p->prev);

        // Handles are compared, not ids; ids are looked up just for the message. With res 0 the
        // call has to return NULL.
        if (p->isok) {
            ok(actual == tree_windows[p->res], "Test %d: %s %s item of %d in %d was %d instead of %d\n", p->test,
               p->prev ? "Prev" : "Next", p->tab ? "Tab" : "Group", p->ctl, p->dlg, window_tree_index(actual),
               p->res);
        } else {
            todo("vole")
            {
                ok(actual == tree_windows[p->res],
                   "Test %d: %s %s item of %d in %d was actually  %d matching expected %d\n", p->test,
                   p->prev ? "Prev" : "Next", p->tab ? "Tab" : "Group", p->ctl, p->dlg,
                   window_tree_index(actual), p->res);
            }
        }
    }
}

static HWND g_hwndMain, g_hwndButton1, g_hwndButton2, g_hwndButtonCancel;
// Set by dialog_test_proc when the cancel command arrives and never reset, so it records one run
// of the key test.
static BOOL dialog_terminated;

// Packs the lParam of a key message: repeat count in bits 0 to 15, scan code in bits 16 to 23, the
// extended key flag in bit 24 and the previous key state in bit 30. The TAB press below gives
// 0x000F0001.
static LPARAM key_lparam(unsigned int repeat, unsigned int scancode, BOOL extended, BOOL was_down)
{
    return (LPARAM)(repeat & 0xFFFF) | (LPARAM)((scancode & 0xFF) << 16) | (extended ? 0x01000000 : 0) |
           (was_down ? 0x40000000 : 0);
}

// Fills just the four fields that describe the key; the caller zeroes the rest of the MSG
// beforehand.
static void make_tab_keydown(MSG *msg, HWND hwnd)
{
    msg->hwnd = hwnd;
    msg->message = WM_KEYDOWN;
    msg->wParam = VK_TAB;
    msg->lParam = key_lparam(1, 0x0F, FALSE, FALSE);
}

static void make_return_keydown(MSG *msg, HWND hwnd)
{
    msg->hwnd = hwnd;
    msg->message = WM_KEYDOWN;
    msg->wParam = VK_RETURN;
    msg->lParam = key_lparam(1, 0x1C, FALSE, FALSE);
}

// Runs inside WM_CREATE, so the handles are set before the parent's CreateWindowExA returns. The
// order of creation is the tab order.
static BOOL create_dialog_buttons(HWND parent)
{
    g_hwndButton1 = CreateWindowExA(0, "button", "Button &1",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 10, 80, 80, parent,
                                    (HMENU)100, g_hinst, 0);
    if (!g_hwndButton1)
        return FALSE;
    // Leaves out WS_TABSTOP on purpose of the check: the second TAB has to pass over this button.
    g_hwndButton2 = CreateWindowExA(0, "button", "Button &2", WS_CHILD | WS_VISIBLE, 110, 10, 80, 80, parent,
                                    (HMENU)200, g_hinst, 0);
    if (!g_hwndButton2)
        return FALSE;
    g_hwndButtonCancel = CreateWindowExA(0, "button", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 210, 10, 80,
                                         80, parent, (HMENU)IDCANCEL, g_hinst, 0);
    if (!g_hwndButtonCancel)
        return FALSE;
    return TRUE;
}

static LRESULT CALLBACK dialog_test_proc(HWND hwnd, UINT uiMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uiMsg) {
    case WM_CREATE:
        // Returning -1 makes the creation of the main window fail, so a missing button shows up as
        // a NULL g_hwndMain.
        return create_dialog_buttons(hwnd) ? 0 : -1;
    case WM_COMMAND:
        // The whole wParam is compared. A click has notification code BN_CLICKED, which is 0, so
        // the high word is empty and the value equals the control id.
        if (wParam == IDCANCEL) {
            dialog_terminated = TRUE;
            return 0;
        }
        break;
    }
    return DefWindowProcA(hwnd, uiMsg, wParam, lParam);
}

static BOOL register_dialog_classes(void)
{
    WNDCLASSA cls;

    memset(&cls, 0, sizeof(cls));
    cls.style = 0;
    cls.lpfnWndProc = DefWindowProcA;
    cls.cbClsExtra = 0;
    cls.cbWndExtra = 0;
    cls.hInstance = g_hinst;
    cls.hIcon = NULL;
    cls.hCursor = LoadCursorA(NULL, IDC_ARROW);
    cls.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    cls.lpszMenuName = NULL;
    cls.lpszClassName = "GetNextDlgItemWindowClass";
    if (!RegisterClassA(&cls))
        return FALSE;

    // The second class reuses the structure and differs in window procedure and name alone.
    cls.lpfnWndProc = dialog_test_proc;
    cls.lpszClassName = "IsDialogMessageWindowClass";
    if (!RegisterClassA(&cls))
        return FALSE;
    return TRUE;
}

/* TAB and ENTER through IsDialogMessageA on a window that is no dialog. */
static void check_dialog_keys(void)
{
    MSG msg;

    g_hwndMain = CreateWindowExA(0, "IsDialogMessageWindowClass", "IsDialogMessageWindowClass",
                                 WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 NULL, NULL, g_hinst, 0);
    assert(g_hwndMain);
    assert(g_hwndButton1);
    assert(g_hwndButtonCancel);

    /* The focus moves to the first tab stop, then past the button without
       one to the cancel button. */
    memset(&msg, 0, sizeof(msg));
    // No button has the focus yet, so the first TAB is addressed to the main window itself; later
    // keys go to the button expected to hold it.
    make_tab_keydown(&msg, g_hwndMain);
    ok(IsDialogMessageA(g_hwndMain, &msg), "Did not handle first TAB\n");
    ok(GetFocus() == g_hwndButton1, "Focus did not move to first button\n");

    make_tab_keydown(&msg, g_hwndButton1);
    ok(IsDialogMessageA(g_hwndMain, &msg), "Did not handle second TAB\n");
    ok(GetFocus() == g_hwndButtonCancel, "Focus did not move to cancel button\n");

    /* ENTER on the focused push button clicks it. */
    make_return_keydown(&msg, g_hwndButtonCancel);
    ok(IsDialogMessageA(g_hwndMain, &msg), "Did not handle the ENTER\n");
    // No message loop runs here, so the check passes only if WM_COMMAND reached dialog_test_proc
    // before IsDialogMessageA returned.
    ok(dialog_terminated, "ENTER did not terminate\n");
}

extern "C" void dialog_entry(void)
{
    // Must come first: class registration and the window creation in both tests read g_hinst.
    g_hinst = GetModuleHandleA(NULL);

    if (!register_dialog_classes())
        assert(0);

    check_next_items();
    check_dialog_keys();
}
