// Windows among windows: GetWindow with every relation on children,
// grandchildren, top-level and owned windows, before and after the Z order
// changes; GetTopWindow; GetAncestor; window text read with no room for
// it; control ids against menus, and the menus DestroyWindow takes with
// it; what ShowWindow and SetWindowPos return, show and activate; another
// thread's window in the foreground; and the
// previous values that SetWindowLong hands back.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "check.h"
#include "named_windows.h"
#include "test_class.h"

namespace {

// make() uses this class for its windows, and the other thread creates its window from it too.
// main registers it with relation_proc before the first test, so a window made here reports to
// that log until a test gives it another procedure.
const char class_name[] = "RelationTest";
// main registers this class with 8 extra bytes per window, so a LONG can be read or written at
// indices 0 to 4 and a word at 0 to 6. test_previous_longs depends on exactly that size.
const char extra_class[] = "RelationExtra";

// Turns a handle into text so that checks can compare and print letters instead of addresses. No
// window gives "0", the desktop gives "desktop", and a window that no letter stands for gives "?",
// which no expected value in the tables uses.
std::string name_of(HWND h)
{
    if (!h)
        return "0";
    if (h == GetDesktopWindow())
        return "desktop";
    char c = letter_of(h);
    return c ? std::string(1, c) : std::string("?");
}

// Creates a 50 by 50 window at 0,0 and files it under its letter. The size matters:
// test_deferred_positions and test_redraw_children compare against 50. With WS_CHILD the menu
// argument is the control id, otherwise it is a real menu. The letter is assigned after creation
// returns, so messages sent during creation find no letter for the new window. A failed creation
// files and returns NULL.
HWND make(char letter, DWORD style, HWND parent, HMENU menu = 0, const char *title = "r")
{
    HWND h = CreateWindowExA(0, class_name, title, style, 0, 0, 50, 50, parent, menu, GetModuleHandleA(NULL), NULL);
    win(letter) = h;
    return h;
}

// The messages of interest that the test's windows get.
std::string log_text;
// Tests clear log_text, raise this just around the calls they measure and lower it again before
// checking, so messages from setup and cleanup stay out of the expected strings.
bool logging;

// Logs four messages for windows that have a letter, then hands each message on, so the log
// doesn't alter what a window does. The other thread's window runs through here as well, but the
// tests that start that thread leave logging off, so log_text is written from one thread.
LRESULT CALLBACK relation_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (logging && letter_of(hwnd)) {
        char buf[64];
        // An empty buffer after the switch means the message is not one of the logged ones, and
        // nothing is appended.
        buf[0] = 0;
        switch (message) {
        // wParam is 1 when the window is being shown and 0 when it is being hidden, so showing A
        // gives "show(A,1)".
        case WM_SHOWWINDOW: snprintf(buf, sizeof(buf), "show(%c,%d)", letter_of(hwnd), (int)wParam); break;
        case WM_GETTEXT: snprintf(buf, sizeof(buf), "gettext(%c,%d)", letter_of(hwnd), (int)wParam); break;
        case WM_SETTEXT: snprintf(buf, sizeof(buf), "settext(%c,%d)", letter_of(hwnd), (int)wParam); break;
        case WM_ACTIVATE:
            // The low word of wParam is the activation state; the high word tells about minimizing
            // and is left out. lParam is the window on the other side of the change, so
            // "activate(A,0,D)" means that A loses the activation to D, and "activate(B,1,0)" that
            // B gains it from no one.
            snprintf(buf, sizeof(buf), "activate(%c,%d,%s)", letter_of(hwnd), (int)LOWORD(wParam),
                     name_of((HWND)lParam).c_str());
            break;
        }
        if (buf[0]) {
            // Entries are joined by a single blank, with none at the start or end, so that a whole
            // sequence can be compared as one string.
            if (!log_text.empty())
                log_text += ' ';
            log_text += buf;
        }
    }
    // The default handling is part of what is tested: it stores and returns the title for
    // WM_SETTEXT and WM_GETTEXT, and on WM_ACTIVATE it gives the activated window the focus, which
    // the focus checks expect.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- GetWindow ----------------------------------------------------------------

struct relation {
    // Since D is taken for the desktop here, a table for check_relations can't name a window filed
    // under D, though other tests do use that letter for a window.
    char window; // a letter, or D for the desktop
    UINT code;
    char expected; // a letter, 0 for none
};

// The position in the array is the value of the GW_ constant, 0 to 6, so the order of the names
// must not change. Larger values, up to 0xffffffff, give "?" because the code is unsigned.
const char *code_name(UINT code)
{
    static const char *const names[] = {"GW_HWNDFIRST", "GW_HWNDLAST", "GW_HWNDNEXT", "GW_HWNDPREV",
                                        "GW_OWNER",     "GW_CHILD",    "GW_ENABLEDPOPUP"};
    return code < 7 ? names[code] : "?";
}

// Asks GetWindow for each row and reports a mismatch with the stage, the relation and both windows
// by name. The row {'O', GW_OWNER, 'P'} passes when GetWindow(O, GW_OWNER) is P. The calls only
// read, so the order of the rows doesn't matter.
void check_relations(const relation *rows, size_t count, const char *stage)
{
    for (size_t i = 0; i < count; i++) {
        const relation &r = rows[i];
        HWND h = r.window == 'D' ? GetDesktopWindow() : win(r.window);
        // A 0 in the row means that NULL is expected, and must not be looked up as a letter.
        HWND expected = r.expected ? win(r.expected) : 0;
        HWND got = GetWindow(h, r.code);
        CHECK_MSG(got == expected, std::string(stage) + ": GetWindow(" + r.window + ", " + code_name(r.code) +
                                       ") is " + name_of(expected) + ", got " + name_of(got));
    }
}

// Checks the same tree of windows three times: as created, after two moves in the Z order, and
// after a child is destroyed. A new top-level window goes to the top of its list while a new child
// goes to the bottom, so creation order gives Y O P X for the desktop but A B C for P.
void test_get_window()
{
    // Top level, oldest first: X, P (with children A, B, C, and G in A),
    // O owned by P, Y.  The Z order: Y O P X; P's children A B C.
    make('X', WS_POPUP, 0);
    make('P', WS_POPUP, 0);
    make('A', WS_CHILD, win('P'));
    make('B', WS_CHILD, win('P'));
    make('C', WS_CHILD, win('P'));
    make('G', WS_CHILD, win('A'));
    // For a popup the parent argument names the owner. O therefore stands in the desktop's list
    // beside P, not among P's children, and P's GW_CHILD is still A.
    make('O', WS_POPUP, win('P'));
    make('Y', WS_POPUP, 0);
    // The rows for X and Y hold only when the desktop's list contains nothing but these four
    // windows, which is why main checks first that there are no windows at all. G is A's only
    // child, so it is both first and last in its list and has no neighbours.
    static const relation first[] = {
        {'A', GW_HWNDFIRST, 'A'}, {'B', GW_HWNDFIRST, 'A'}, {'C', GW_HWNDFIRST, 'A'}, {'A', GW_HWNDLAST, 'C'},
        {'B', GW_HWNDLAST, 'C'},  {'C', GW_HWNDLAST, 'C'},  {'A', GW_HWNDNEXT, 'B'},  {'B', GW_HWNDNEXT, 'C'},
        {'C', GW_HWNDNEXT, 0},    {'A', GW_HWNDPREV, 0},    {'B', GW_HWNDPREV, 'A'},  {'C', GW_HWNDPREV, 'B'},
        {'P', GW_CHILD, 'A'},     {'A', GW_CHILD, 'G'},     {'B', GW_CHILD, 0},       {'G', GW_CHILD, 0},
        {'G', GW_HWNDFIRST, 'G'}, {'G', GW_HWNDLAST, 'G'},  {'G', GW_HWNDNEXT, 0},    {'G', GW_HWNDPREV, 0},
        {'A', GW_OWNER, 0},       {'G', GW_OWNER, 0},       {'P', GW_OWNER, 0},       {'O', GW_OWNER, 'P'},
        {'O', GW_CHILD, 0},       {'Y', GW_HWNDFIRST, 'Y'}, {'X', GW_HWNDFIRST, 'Y'}, {'O', GW_HWNDFIRST, 'Y'},
        {'Y', GW_HWNDLAST, 'X'},  {'P', GW_HWNDLAST, 'X'},  {'Y', GW_HWNDNEXT, 'O'},  {'O', GW_HWNDNEXT, 'P'},
        {'P', GW_HWNDNEXT, 'X'},  {'X', GW_HWNDNEXT, 0},    {'Y', GW_HWNDPREV, 0},    {'O', GW_HWNDPREV, 'Y'},
        {'P', GW_HWNDPREV, 'O'},  {'X', GW_HWNDPREV, 'P'},  {'D', GW_CHILD, 'Y'},     {'D', GW_OWNER, 0},
        {'D', GW_HWNDNEXT, 0},    {'D', GW_HWNDPREV, 0},
    };
    check_relations(first, sizeof(first) / sizeof(first[0]), "as created");
    // NULL stands for the desktop here, so this call and the next must agree.
    CHECK_MSG(GetTopWindow(NULL) == win('Y'), "GetTopWindow(NULL) is the top of the desktop's windows");
    CHECK_MSG(GetTopWindow(GetDesktopWindow()) == win('Y'), "and so is GetTopWindow of the desktop");
    CHECK_MSG(GetTopWindow(win('P')) == win('A'), "GetTopWindow of a parent is its first child");
    CHECK_MSG(GetTopWindow(win('B')) == NULL, "GetTopWindow of a window without children is NULL");

    // C to the top of its siblings, Y to the bottom.
    SetWindowPos(win('C'), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // SWP_NOACTIVATE and the two flags that keep position and size leave the Z order as the one
    // thing that changes. P's children go from A B C to C A B, and the desktop's list from Y O P X
    // to O P X Y.
    SetWindowPos(win('Y'), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // These rows pick out the places that changed: C now has no one before it and A after it, B
    // has become the last child, and Y follows X at the bottom.
    static const relation second[] = {
        {'A', GW_HWNDFIRST, 'C'}, {'B', GW_HWNDLAST, 'B'}, {'C', GW_HWNDPREV, 0},  {'C', GW_HWNDNEXT, 'A'},
        {'A', GW_HWNDPREV, 'C'},  {'B', GW_HWNDNEXT, 0},   {'P', GW_CHILD, 'C'},   {'X', GW_HWNDFIRST, 'O'},
        {'X', GW_HWNDLAST, 'Y'},  {'X', GW_HWNDNEXT, 'Y'}, {'Y', GW_HWNDPREV, 'X'}, {'Y', GW_HWNDNEXT, 0},
        {'O', GW_HWNDPREV, 0},    {'D', GW_CHILD, 'O'},
    };
    check_relations(second, sizeof(second) / sizeof(second[0]), "after the moves");
    CHECK_MSG(GetTopWindow(NULL) == win('O'), "GetTopWindow(NULL) follows the Z order");

    // A child that goes away takes its place in the list with it.
    DestroyWindow(win('A'));
    // G was A's child and went with it, so both letters are cleared to keep dead handles from
    // being looked up or cleaned up later. P's list is now C B.
    win('A') = win('G') = 0;
    static const relation third[] = {
        {'C', GW_HWNDNEXT, 'B'}, {'B', GW_HWNDPREV, 'C'}, {'P', GW_CHILD, 'C'}, {'C', GW_HWNDLAST, 'B'}};
    check_relations(third, sizeof(third) / sizeof(third[0]), "after A is destroyed");

    // Relations that are none.
    static const UINT bad_codes[] = {GW_ENABLEDPOPUP + 1, 100, 0xffffffff};
    for (UINT code : bad_codes) {
        // The last error is cleared before the call, because the same error is expected on every
        // pass and one left over from the pass before would otherwise satisfy the check.
        SetLastError(0);
        // GW_ENABLEDPOPUP is the highest relation, so the first code tried, 7, is the one just
        // past the range. B is a live window, so the relation is the only thing wrong with the
        // call.
        CHECK_MSG(GetWindow(win('B'), code) == NULL && GetLastError() == ERROR_INVALID_GW_COMMAND,
                  "GetWindow with relation " + std::to_string(code) + ": NULL, ERROR_INVALID_GW_COMMAND");
    }
    const HWND bad = (HWND)(ULONG_PTR)0x12345678;
    // The relations from 0 to 5 are tried, so that the handle is seen to be checked whichever list
    // or link the relation would follow.
    for (UINT code = GW_HWNDFIRST; code <= GW_CHILD; code++) {
        SetLastError(0);
        CHECK_MSG(GetWindow(bad, code) == NULL && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                  std::string("GetWindow of a made-up window, ") + code_name(code) +
                      ": NULL, ERROR_INVALID_WINDOW_HANDLE");
    }
    SetLastError(0);
    CHECK_MSG(GetTopWindow(bad) == NULL && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "GetTopWindow of a made-up window: NULL, ERROR_INVALID_WINDOW_HANDLE");
    destroy_named();
}

// GetParent and GetAncestor of owned and child windows, three deep.
void test_ancestors()
{
    // T owns U (a popup), U owns V (overlapped); K is T's child, L K's.
    make('T', WS_POPUP, 0);
    // The same parent argument makes T the owner of U, since U is a popup, but the parent of K,
    // since K has WS_CHILD. The expected values turn on this difference.
    make('U', WS_POPUP, win('T'));
    make('V', WS_OVERLAPPED, win('U'));
    make('K', WS_CHILD, win('T'));
    make('L', WS_CHILD, win('K'));
    // GetParent gives the owner for a popup but NULL for an overlapped window, so U has parent T
    // while V has none although U owns it. GA_ROOTOWNER climbs in the manner of GetParent and so
    // stops at V itself, but goes from U to T. GA_ROOT follows real parents only: L to K to T.
    const struct {
        char window;
        const char *parent, *ga_parent, *ga_root, *ga_rootowner;
    } cases[] = {
        {'T', "0", "desktop", "T", "T"}, {'U', "T", "desktop", "U", "T"}, {'V', "0", "desktop", "V", "V"},
        {'K', "T", "T", "T", "T"},       {'L', "K", "K", "T", "T"},
    };
    for (const auto &c : cases) {
        std::string what(1, c.window);
        HWND h = win(c.window);
        CHECK_TEXT(name_of(GetParent(h)), c.parent, what + ": GetParent");
        CHECK_TEXT(name_of(GetAncestor(h, GA_PARENT)), c.ga_parent, what + ": GA_PARENT");
        CHECK_TEXT(name_of(GetAncestor(h, GA_ROOT)), c.ga_root, what + ": GA_ROOT");
        CHECK_TEXT(name_of(GetAncestor(h, GA_ROOTOWNER)), c.ga_rootowner, what + ": GA_ROOTOWNER");
        // The kinds of ancestor are numbered 1 to 3, so 0 and 4 are the values just outside.
        CHECK_MSG(GetAncestor(h, 0) == NULL && GetAncestor(h, 4) == NULL, what + ": GetAncestor of no kind");
    }
    CHECK_MSG(GetWindow(win('V'), GW_OWNER) == win('U'), "V's owner is U all the same");
    // L is found through K, so descendants count at any depth. An owned window is no child, the
    // relation doesn't work upwards, and a window is not its own child.
    CHECK_MSG(IsChild(win('T'), win('L')) && IsChild(win('K'), win('L')) && !IsChild(win('T'), win('U')) &&
                  !IsChild(win('L'), win('K')) && !IsChild(win('T'), win('T')),
              "IsChild follows parents, not owners");
    HWND desktop = GetDesktopWindow();
    CHECK_MSG(GetParent(desktop) == NULL && GetAncestor(desktop, GA_PARENT) == NULL &&
                  GetAncestor(desktop, GA_ROOT) == NULL,
              "the desktop has no parent and no root");
    char cls[16] = "";
    // The class name has six characters, and GetClassNameA returns the count without the
    // terminating zero.
    CHECK_MSG(IsWindowUnicode(desktop) && GetClassNameA(desktop, cls, sizeof(cls)) == 6 && !strcmp(cls, "#32769") &&
                  IsWindowVisible(desktop),
              "the desktop: a visible window of the wide class #32769");
    destroy_named();
}

// Answers WM_GETTEXT with 0 and leaves the buffer as it was. A caller of GetWindowText that filled
// its buffer with z beforehand can thus tell whether the system itself puts the empty string
// there. Other messages get their default handling.
LRESULT CALLBACK silent_text_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETTEXT)
        return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The wide twin. Set with SetWindowLongW, it makes the window a Unicode one, so that
// GetWindowTextA has to cross character sets to reach it, as GetWindowTextW has to with the other
// procedure.
LRESULT CALLBACK silent_text_proc_w(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETTEXT)
        return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- window text without room -------------------------------------------------

void test_text_without_room()
{
    HWND w = make('W', WS_POPUP, 0, 0, "Hello");
    HWND e = make('E', WS_POPUP, 0, 0, "");
    CHECK_MSG(GetWindowTextLengthA(w) == 5 && GetWindowTextLengthW(w) == 5, "GetWindowTextLength of Hello");
    CHECK_MSG(GetWindowTextLengthA(e) == 0 && GetWindowTextLengthW(e) == 0, "GetWindowTextLength of no title");
    // Zero and negative sizes must leave the buffer alone altogether, without even a terminating
    // zero; size 1 below is the first that writes one.
    static const int sizes[] = {0, -1, -100};
    for (int size : sizes) {
        std::string what = "size " + std::to_string(size);
        char a[8];
        // Each buffer is filled with z before a call, so that an untouched character can be told
        // from one that was written as zero.
        memset(a, 'z', sizeof(a));
        WCHAR u[8];
        for (WCHAR &c : u)
            c = u'z';
        CHECK_MSG(GetWindowTextA(w, a, size) == 0 && a[0] == 'z', "GetWindowTextA of " + what + ": 0, untouched");
        CHECK_MSG(GetWindowTextW(w, u, size) == 0 && u[0] == u'z', "GetWindowTextW of " + what + ": 0, untouched");
    }
    CHECK_MSG(GetWindowTextA(w, NULL, 8) == 0 && GetWindowTextW(w, NULL, 8) == 0, "a NULL buffer: 0");
    char a[8];
    memset(a, 'z', sizeof(a));
    // The size counts the terminating zero. Size 1 holds nothing else, so the text is empty and
    // the second character keeps its z. Size 3 holds "He" and the zero, returns 2 and leaves the
    // fourth character alone. Size 6 is the smallest that holds all of "Hello".
    CHECK_MSG(GetWindowTextA(w, a, 1) == 0 && a[0] == 0 && a[1] == 'z', "GetWindowTextA of size 1: empty text");
    CHECK_MSG(GetWindowTextA(w, a, 3) == 2 && !strcmp(a, "He") && a[3] == 'z', "GetWindowTextA of size 3: He");
    CHECK_MSG(GetWindowTextA(w, a, 6) == 5 && !strcmp(a, "Hello"), "GetWindowTextA of size 6: all of it");
    WCHAR u[8];
    for (WCHAR &c : u)
        c = u'z';
    // The wide call counts characters, not bytes: size 3 gives two letters and the zero, just as
    // in the narrow call.
    CHECK_MSG(GetWindowTextW(w, u, 1) == 0 && u[0] == 0 && u[1] == u'z', "GetWindowTextW of size 1: empty text");
    CHECK_MSG(GetWindowTextW(w, u, 3) == 2 && u[0] == u'H' && u[1] == u'e' && u[2] == 0,
              "GetWindowTextW of size 3: He");
    memset(a, 'z', sizeof(a));
    CHECK_MSG(GetWindowTextA(e, a, 8) == 0 && a[0] == 0, "GetWindowTextA of no title: empty");

    // A procedure that answers WM_GETTEXT without writing: the text reads
    // empty all the same.
    HWND q = make('Q', WS_POPUP, 0, 0, "Quiet");
    // The procedure is replaced after creation, so "Quiet" is already stored as the title; an
    // empty result then comes from the procedure's answer and not from a missing title. Carrying a
    // procedure in a LONG needs pointers of 32 bits, as all the GWL_WNDPROC calls in these tests
    // do.
    SetWindowLongA(q, GWL_WNDPROC, (LONG)silent_text_proc);
    memset(a, 'z', sizeof(a));
    CHECK_MSG(GetWindowTextA(q, a, 8) == 0 && a[0] == 0, "GetWindowTextA from a procedure that writes nothing");
    for (WCHAR &c : u)
        c = u'z';
    CHECK_MSG(GetWindowTextW(q, u, 8) == 0 && u[0] == 0, "GetWindowTextW from a procedure that writes nothing");
    // Now the window is a wide one, and both reads are repeated. With the two before, this covers
    // each pairing of narrow or wide caller with narrow or wide procedure.
    SetWindowLongW(q, GWL_WNDPROC, (LONG)silent_text_proc_w);
    memset(a, 'z', sizeof(a));
    CHECK_MSG(GetWindowTextA(q, a, 8) == 0 && a[0] == 0, "GetWindowTextA from a wide one");
    for (WCHAR &c : u)
        c = u'z';
    CHECK_MSG(GetWindowTextW(q, u, 8) == 0 && u[0] == 0, "GetWindowTextW from a wide one");

    // SetWindowText sends WM_SETTEXT with wParam 0, from both sets.
    log_text.clear();
    logging = true;
    CHECK_MSG(SetWindowTextA(w, "Hi") && SetWindowTextW(w, u"Ho"), "SetWindowText succeeds");
    logging = false;
    // Two calls give two entries, and the names show that both the narrow and the wide one reach
    // the same procedure as WM_SETTEXT.
    CHECK_TEXT(log_text, "settext(W,0) settext(W,0)", "SetWindowText's WM_SETTEXT");
    CHECK_MSG(GetWindowTextLengthA(w) == 2, "the new title's length");

    const HWND bad = (HWND)(ULONG_PTR)0x12345678;
    memset(a, 'z', sizeof(a));
    // Unlike a size without room, an invalid window with a usable buffer does change the buffer:
    // it is set to the empty string.
    CHECK_MSG(GetWindowTextA(bad, a, 8) == 0 && a[0] == 0, "GetWindowTextA of a made-up window: an empty text");
    for (WCHAR &c : u)
        c = u'z';
    CHECK_MSG(GetWindowTextW(bad, u, 8) == 0 && u[0] == 0, "GetWindowTextW of a made-up window: an empty text");
    // A length of 0 is also right for a window without a title, so only the last error tells the
    // two cases apart; it is cleared first to make that answer certain.
    SetLastError(0);
    CHECK_MSG(GetWindowTextLengthA(bad) == 0 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "GetWindowTextLengthA of a made-up window");
    SetLastError(0);
    CHECK_MSG(GetWindowTextLengthW(bad) == 0 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "GetWindowTextLengthW of a made-up window");
    SetLastError(0);
    CHECK_MSG(GetWindowTextW(bad, u, 8) == 0 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "GetWindowTextW of a made-up window");
    destroy_named();
}

// ---- ids and menus ------------------------------------------------------------

void test_ids_and_menus()
{
    make('P', WS_POPUP, 0);
    // The hMenu argument of CreateWindowEx has two meanings: with WS_CHILD it is a number, the
    // control id, and needs no menu behind it; without WS_CHILD it must be a menu or 0. The rest
    // of the test goes through the consequences.
    HWND c = make('C', WS_CHILD, win('P'), (HMENU)1234);
    CHECK_MSG(GetDlgCtrlID(c) == 1234 && GetWindowLongA(c, GWL_ID) == 1234, "a child's hMenu is its id");
    CHECK_MSG(GetDlgItem(win('P'), 1234) == c, "GetDlgItem finds it by the id");
    CHECK_MSG(SetWindowLongA(c, GWL_ID, 77) == 1234, "SetWindowLong(GWL_ID) returns the id before");
    // GetDlgItem looks at the ids as they are now, so 77 finds the child and the old 1234 finds
    // nothing.
    CHECK_MSG(GetDlgCtrlID(c) == 77 && GetDlgItem(win('P'), 77) == c && GetDlgItem(win('P'), 1234) == NULL,
              "and the id is the new one");

    // A window that is no child has no id; its hMenu is a menu.
    HMENU menu = CreateMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 10, "Open");
    // With MF_POPUP the submenu becomes part of the bar and shares its fate, which the check after
    // T is destroyed relies on.
    AppendMenuA(menu, MF_POPUP, (UINT_PTR)sub, "File");
    HWND t = make('T', WS_POPUP | WS_CAPTION, 0, menu);
    HWND o = make('O', WS_OVERLAPPED | WS_CAPTION, 0, 0);
    CHECK_MSG(GetDlgCtrlID(t) == 0, "a popup with a menu has no control id");
    CHECK_MSG(GetDlgCtrlID(o) == 0 && GetWindowLongA(o, GWL_ID) == 0, "an overlapped window without one neither");
    CHECK_MSG(GetMenu(t) == menu && GetMenu(o) == NULL, "GetMenu is the menu given");
    SetLastError(0);
    // The same 1234 that served as the child's id above makes the creation fail here, because for
    // a popup it has to be a menu.
    CHECK_MSG(!CreateWindowExA(0, class_name, "x", WS_POPUP, 0, 0, 5, 5, 0, (HMENU)1234, GetModuleHandleA(NULL), NULL) &&
                  GetLastError() == ERROR_INVALID_MENU_HANDLE,
              "a top-level window with an hMenu that is no menu is refused");

    // DestroyWindow destroys the window's menu and its submenus; a menu
    // handle used as a child's id, or one a window no longer has, stays.
    HMENU as_id = CreateMenu();
    // A real menu handle is used as K's id on purpose: if destruction took the field for a menu
    // without looking at WS_CHILD, this menu would vanish with K.
    HWND k = make('K', WS_CHILD, t, as_id);
    HMENU old = CreateMenu();
    HMENU replaced = CreateMenu();
    HWND r = make('R', WS_POPUP, 0, old);
    CHECK_MSG(SetMenu(r, replaced) && GetMenu(r) == replaced, "SetMenu replaces R's menu");
    // SetMenu doesn't destroy the menu it replaces, so that one belongs to the test again and is
    // destroyed at the end.
    CHECK_MSG(IsMenu(old), "SetMenu leaves the menu before alone");
    HMENU dropped = CreateMenu();
    HWND s = make('S', WS_POPUP, 0, dropped);
    // Taking the menu off leaves S without one, so destroying S has nothing to take with it.
    SetMenu(s, NULL);

    // K goes before its parent T, so that its id is checked by itself before T's own menu is
    // destroyed. Each letter is cleared after its window is gone.
    CHECK(DestroyWindow(k));
    win('K') = 0;
    CHECK_MSG(IsMenu(as_id), "a menu handle that was a child's id survives the child");
    CHECK(DestroyWindow(t));
    win('T') = 0;
    CHECK_MSG(!IsMenu(menu) && !IsMenu(sub), "a top-level window's menu goes with it, submenus too");
    CHECK(DestroyWindow(r));
    win('R') = 0;
    CHECK_MSG(!IsMenu(replaced) && IsMenu(old), "R's menu at the end goes, the one it had before stays");
    CHECK(DestroyWindow(s));
    win('S') = 0;
    CHECK_MSG(IsMenu(dropped), "a menu taken off a window stays");

    // A menu goes with its window also when the window goes with its parent
    // or owner.
    HMENU owned_menu = CreateMenu();
    make('U', WS_POPUP, win('P'), owned_menu);
    HMENU child_id = CreateMenu();
    make('L', WS_CHILD, win('P'), child_id);
    // One call ends P, its children C and L, and U, which P owns. U's hMenu is a menu and must go;
    // L's is an id and must stay, although it happens to be a menu's handle.
    DestroyWindow(win('P'));
    CHECK_MSG(!IsWindow(win('U')) && !IsMenu(owned_menu), "an owned window's menu goes with it and its owner");
    CHECK_MSG(IsMenu(child_id), "a child's id does not");
    win('P') = win('C') = win('U') = win('L') = 0;
    // These four menus outlived their windows and are the test's to destroy. The others, menu with
    // sub, replaced and owned_menu, have already gone with theirs.
    DestroyMenu(as_id);
    DestroyMenu(old);
    DestroyMenu(dropped);
    DestroyMenu(child_id);
    destroy_named();
}

// ---- showing and activating ---------------------------------------------------

void test_show_and_activate()
{
    HWND a = make('A', WS_POPUP, 0);
    HWND b = make('B', WS_POPUP, 0);
    HWND c = make('C', WS_POPUP, 0);
    HWND d = make('D', WS_POPUP, 0);
    // Starting with no active window fixes the first log entry: when B is activated, the window
    // before it is none, "activate(B,1,0)".
    SetActiveWindow(NULL);
    log_text.clear();
    logging = true;
    CHECK_MSG(ShowWindow(a, SW_SHOWNA) == FALSE, "ShowWindow of a hidden window returns FALSE");
    CHECK_MSG(IsWindowVisible(a) && GetActiveWindow() != a, "SW_SHOWNA shows A without activating it");
    CHECK_MSG(ShowWindow(a, SW_SHOW) == TRUE, "ShowWindow of a visible window returns TRUE");
    // SW_SHOW normally activates, but A is visible already, so the call changes nothing, the
    // activation included.
    CHECK_MSG(GetActiveWindow() != a, "and does nothing");
    logging = false;
    // Two ShowWindow calls but one entry: WM_SHOWWINDOW is sent when the visibility changes and
    // not otherwise.
    CHECK_TEXT(log_text, "show(A,1)", "A heard of its showing once");

    log_text.clear();
    logging = true;
    CHECK_MSG(ShowWindow(b, SW_SHOW) == FALSE, "SW_SHOW on hidden B returns FALSE");
    logging = false;
    CHECK_MSG(GetActiveWindow() == b && GetTopWindow(NULL) == b, "and activates it, on top");
    CHECK_TEXT(log_text, "show(B,1) activate(B,1,0)", "B is shown, then activated");

    log_text.clear();
    logging = true;
    CHECK_MSG(ShowWindow(b, SW_HIDE) == TRUE, "SW_HIDE on visible B returns TRUE");
    CHECK_MSG(ShowWindow(b, SW_HIDE) == FALSE, "and again FALSE");
    logging = false;
    // C and D are still hidden, so A is the only window left that can take over from B.
    CHECK_MSG(!IsWindowVisible(b) && GetActiveWindow() == a, "the active window hidden, A is activated");
    // The order counts: B hears that it is being hidden before the activation moves, then the
    // loser is told before the winner. The second SW_HIDE adds nothing.
    CHECK_TEXT(log_text, "show(B,0) activate(B,0,A) activate(A,1,B)", "B hidden once, then the activation moves");

    // SetWindowPos shows and hides without WM_SHOWWINDOW, and activates
    // unless told not to.
    log_text.clear();
    logging = true;
    CHECK(SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    logging = false;
    CHECK_MSG(IsWindowVisible(c) && GetActiveWindow() == a && GetTopWindow(NULL) == c,
              "SWP_SHOWWINDOW | SWP_NOACTIVATE shows C on top, not active");
    // The empty log shows two things at once, as relation_proc would have noted WM_ACTIVATE as
    // well as WM_SHOWWINDOW.
    CHECK_TEXT(log_text, "", "without WM_SHOWWINDOW");
    log_text.clear();
    logging = true;
    CHECK(SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE));
    logging = false;
    CHECK_MSG(IsWindowVisible(d) && GetActiveWindow() == d, "SWP_SHOWWINDOW alone activates D");
    CHECK_TEXT(log_text, "activate(A,0,D) activate(D,1,A)", "with no WM_SHOWWINDOW either");
    // D is active and on top here. Raising A without activating it separates the two notions: the
    // top of the Z order and the active window need not be the same.
    CHECK(SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    CHECK_MSG(GetTopWindow(NULL) == a && GetActiveWindow() == d, "SWP_NOACTIVATE: A on top, D still active");
    CHECK(SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    CHECK_MSG(GetTopWindow(NULL) == c && GetActiveWindow() == c, "without it C is activated");
    log_text.clear();
    logging = true;
    // With SWP_NOZORDER the 0 given as the window to insert after is ignored. A and D are both
    // visible, so either may take over; the check asks only that some other window does.
    CHECK(SetWindowPos(c, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    logging = false;
    CHECK_MSG(!IsWindowVisible(c) && GetActiveWindow() != c && GetActiveWindow() != NULL,
              "SWP_HIDEWINDOW on the active window: another is activated");
    CHECK_MSG(log_text.find("show(") == std::string::npos, "SWP_HIDEWINDOW sends no WM_SHOWWINDOW");

    // A command out of range.
    SetLastError(0);
    // C was hidden just above, so a FALSE alone could mean that it was hidden before; the last
    // error shows that the command was refused.
    CHECK_MSG(ShowWindow(c, SW_MAX + 1) == FALSE && GetLastError() == ERROR_INVALID_SHOWWIN_COMMAND,
              "ShowWindow of no command: FALSE, ERROR_INVALID_SHOWWIN_COMMAND");
    SetLastError(0);
    CHECK_MSG(ShowWindow(a, -1) == FALSE && GetLastError() == ERROR_INVALID_SHOWWIN_COMMAND && IsWindowVisible(a),
              "ShowWindow of a negative command does nothing");

    // A child: ShowWindow returns the same, and never activates.
    HWND k = make('K', WS_CHILD, a);
    // The operands run from left to right: the first call finds K hidden and shows it, the second
    // finds it visible. That gives FALSE, then TRUE.
    CHECK_MSG(ShowWindow(k, SW_SHOW) == FALSE && ShowWindow(k, SW_SHOW) == TRUE, "a child's ShowWindow returns");
    CHECK_MSG(GetActiveWindow() != k, "a child is never active");
    CHECK_MSG(ShowWindow(k, SW_HIDE) == TRUE && !IsWindowVisible(k), "the child hides");
    destroy_named();
}

// ---- previous values of SetWindowLong -----------------------------------------

LRESULT CALLBACK other_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // What counts about this procedure is its address, which differs from relation_proc's, so that
    // reading and replacing GWL_WNDPROC can tell the two apart.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Writes a series of values into one window and checks that each write returns what was there
// before. The table and the checks after it form a chain: later steps expect what earlier ones
// left, so neither rows nor checks can be moved or dropped alone.
void test_previous_longs()
{
    HWND p = make('P', WS_POPUP, 0);
    HWND o = make('O', WS_POPUP, 0);
    // make() can't be used for W, which needs the class with extra bytes, an extended style to
    // start from, and P as its owner.
    HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, extra_class, "w", WS_POPUP | WS_SYSMENU, 0, 0, 10, 10, p, 0,
                             GetModuleHandleA(NULL), NULL);
    win('W') = w;
    HWND c = make('C', WS_CHILD, p, (HMENU)9);
    if (!CHECK(w && c))
        return;
    // The rows at 0, 4 and 2 overlap. After 0x33333333 at 0 and 0x22222222 at 4, bytes 2 to 5 are
    // 33 33 22 22, which read as a little-endian LONG give 0x22223333, the value expected before
    // 0x44444444 is written there. GWL_ID is tried on C, since a top-level window has no id.
    const struct {
        HWND *window;
        int index;
        LONG value;
        LONG before;
        const char *what;
    } cases[] = {
        {&w, GWL_STYLE, (LONG)(WS_POPUP | WS_BORDER), (LONG)(WS_POPUP | WS_SYSMENU), "GWL_STYLE"},
        {&w, GWL_STYLE, (LONG)WS_POPUP, (LONG)(WS_POPUP | WS_BORDER), "GWL_STYLE again"},
        {&w, GWL_EXSTYLE, WS_EX_CLIENTEDGE, WS_EX_TOOLWINDOW, "GWL_EXSTYLE"},
        {&w, GWL_EXSTYLE, 0, WS_EX_CLIENTEDGE, "GWL_EXSTYLE again"},
        {&w, GWL_USERDATA, 0x1234, 0, "GWL_USERDATA"},
        {&w, GWL_USERDATA, -5, 0x1234, "GWL_USERDATA again"},
        {&w, GWL_HINSTANCE, 0x400000, (LONG)GetModuleHandleA(NULL), "GWL_HINSTANCE"},
        {&w, GWL_HINSTANCE, (LONG)GetModuleHandleA(NULL), 0x400000, "GWL_HINSTANCE back"},
        {&c, GWL_ID, 10, 9, "GWL_ID"},
        {&c, GWL_ID, 11, 10, "GWL_ID again"},
        {&w, 0, 0x11111111, 0, "extra bytes 0..3"},
        {&w, 4, 0x22222222, 0, "extra bytes 4..7"},
        {&w, 0, 0x33333333, 0x11111111, "extra bytes 0..3 again"},
        {&w, 2, 0x44444444, 0x22223333, "extra bytes 2..5"},
        {&w, GWL_HWNDPARENT, (LONG)o, (LONG)p, "GWL_HWNDPARENT of an owned window"},
        {&w, GWL_HWNDPARENT, 0, (LONG)o, "GWL_HWNDPARENT again"},
    };
    for (const auto &k : cases) {
        std::string what = k.what;
        // SetWindowLong returns 0 both on failure and when the value before was 0. Setting a mark
        // of its own first lets the test tell them apart: the mark must still be there after a
        // successful call, and after the GetWindowLong that follows it.
        SetLastError(0xdead);
        LONG before = SetWindowLongA(*k.window, k.index, k.value);
        CHECK_MSG(before == k.before, what + ": returns the value before, got " + std::to_string(before));
        LONG now = GetWindowLongA(*k.window, k.index);
        CHECK_MSG(now == k.value, what + ": the new value is there, got " + std::to_string(now));
        if (before == 0)
            CHECK_MSG(GetLastError() == 0xdead, what + ": a value of 0 before is no error");
    }
    // The last row of the table set the owner to 0, and GetWindow must see the same link that
    // GWL_HWNDPARENT wrote.
    CHECK_MSG(GetWindow(w, GW_OWNER) == NULL, "the owner follows GWL_HWNDPARENT");
    // Writing 0x44444444 over bytes 2 to 5 leaves 33 33 44 44 at index 0 and 44 44 22 22 at index
    // 4, read as 0x44443333 and 0x22224444.
    CHECK_MSG(GetWindowLongA(w, 0) == 0x44443333 && GetWindowLongA(w, 4) == 0x22224444,
              "the bytes of the overlapping writes");
    // The word at index 0 is the low half of the LONG there. Replacing 0x3333 by 0x6666 must turn
    // 0x44443333 into 0x44446666 and leave the high half alone.
    CHECK_MSG(GetWindowWord(w, 0) == 0x3333 && SetWindowWord(w, 0, 0x6666) == 0x3333 &&
                  GetWindowLongA(w, 0) == 0x44446666,
              "the words at index 0");
    // Index 6 is the last place where a word fits into 8 bytes. It is the high half of the LONG at
    // 4, so 0x22224444 becomes 0x55554444.
    CHECK_MSG(GetWindowWord(w, 6) == 0x2222 && SetWindowWord(w, 6, 0x5555) == 0x2222 &&
                  GetWindowLongA(w, 4) == 0x55554444,
              "SetWindowWord returns the word before, and writes two bytes");

    // The procedure, in both character sets.
    WNDPROC before = (WNDPROC)SetWindowLongA(w, GWL_WNDPROC, (LONG)other_proc);
    CHECK_MSG(before == relation_proc, "GWL_WNDPROC returns the procedure before");
    CHECK_MSG((WNDPROC)GetWindowLongA(w, GWL_WNDPROC) == other_proc, "and the new one is there");
    CHECK_MSG((WNDPROC)SetWindowLongA(w, GWL_WNDPROC, (LONG)relation_proc) == other_proc,
              "setting it back returns the one set");

    // A made-up window, whatever the index.
    static const int any_indices[] = {GWL_STYLE, GWL_EXSTYLE, GWL_USERDATA, GWL_ID, GWL_HINSTANCE, GWL_HWNDPARENT,
                                      GWL_WNDPROC, 0};
    // The handle is checked before the index: each entry, the extra bytes at 0 and the procedure
    // included, must give the error for the window and not the one for the index.
    for (int index : any_indices) {
        SetLastError(0);
        CHECK_MSG(SetWindowLongA((HWND)(ULONG_PTR)0x12345678, index, 1) == 0 &&
                      GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                  "SetWindowLong of a made-up window at " + std::to_string(index));
        SetLastError(0);
        CHECK_MSG(GetWindowLongA((HWND)(ULONG_PTR)0x12345678, index) == 0 &&
                      GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                  "GetWindowLong of a made-up window at " + std::to_string(index));
    }

    // Indices that are none.
    static const int bad_indices[] = {-100, -2, 1000};
    // Here the window is good and the index is not: two negative numbers that name no value, and
    // one far beyond the 8 extra bytes.
    for (int index : bad_indices) {
        SetLastError(0);
        CHECK_MSG(SetWindowLongA(w, index, 1) == 0 && GetLastError() == ERROR_INVALID_INDEX,
                  "SetWindowLong at " + std::to_string(index) + ": ERROR_INVALID_INDEX");
        SetLastError(0);
        CHECK_MSG(GetWindowLongA(w, index) == 0 && GetLastError() == ERROR_INVALID_INDEX,
                  "GetWindowLong at " + std::to_string(index) + ": ERROR_INVALID_INDEX");
    }
    DestroyWindow(w);
    win('W') = 0;
    destroy_named();
}

// ---- enumeration and search -----------------------------------------------------

struct enum_state {
    // The letters of the windows met, in the order of the calls. Windows without a letter leave no
    // trace here.
    std::string seen;
    char stop_at; // the callback returns FALSE at this window
    // The tests set this to 0x5eed, and the callback compares it through the pointer it was
    // handed, so a parameter that got changed on the way shows up as a mismatch.
    LPARAM cookie;
    // Starts as true and stays false after the first mismatch, however many calls follow.
    bool cookie_ok;
};

// The callback shared by the enumeration tests. It notes the window before deciding whether to go
// on, so the window that stops the enumeration is itself in the list: stopping at O gives "TYO".
BOOL CALLBACK enum_note(HWND hwnd, LPARAM param)
{
    enum_state *s = (enum_state *)param;
    s->cookie_ok = s->cookie_ok && s->cookie == 0x5eed;
    char c = letter_of(hwnd);
    if (c)
        s->seen += c;
    // A stop_at of 0 means never stop. A window without a letter also yields 0, so without the
    // test of c such a window would end the enumeration.
    return !(c && c == s->stop_at);
}

// Shared between a test and the thread it starts. The thread fills in the window and then sets
// ready; the test must not read the window before that. The struct lives on the test's stack, so
// the test has to wait for the thread's end before it returns.
struct other_window_thread {
    HANDLE ready, stop;
    HWND window;
    DWORD style; // added to WS_POPUP
};

// A window belongs to the thread that creates it, and no other thread may destroy it, so this
// thread does both: it creates the window, answers messages until stop is set, and destroys the
// window on its way out. The loop makes at most 2000 waits of 10 ms, about 20 seconds, so the
// thread ends even if stop never comes.
DWORD WINAPI window_thread_main(void *arg)
{
    other_window_thread *o = (other_window_thread *)arg;
    o->window = CreateWindowExA(0, class_name, "other", WS_POPUP | o->style, 0, 0, 5, 5, 0, 0, GetModuleHandleA(NULL),
                                NULL);
    // Set after the window is stored, and also when the creation failed, so the test doesn't wait
    // in vain.
    SetEvent(o->ready);
    // Pumping, so that what this thread is sent is answered.
    for (int i = 0; i < 2000; i++) {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // Wakes for the stop event, for input, or after 10 ms. Only the stop event, the one handle
        // in the wait, returns WAIT_OBJECT_0; anything else leads back to emptying the queue.
        if (MsgWaitForMultipleObjects(1, &o->stop, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0)
            break;
    }
    DestroyWindow(o->window);
    return 0;
}

// Creates no window and stays alive until its event is set, so that EnumThreadWindows can be asked
// about a thread that exists and merely has no windows.
DWORD WINAPI empty_thread_main(void *arg)
{
    WaitForSingleObject((HANDLE)arg, 20000);
    return 0;
}

// Runs the three enumeration functions over one known set of windows, to the end and stopped
// halfway, then reads text from the other thread's window while that thread is still running.
void test_enumeration()
{
    // Top level: X, P (children A, B; G in A), O owned by P, Y; Z order
    // Y O P X.  T is another thread's, created last (on top).
    make('X', WS_POPUP, 0);
    make('P', WS_POPUP, 0);
    make('A', WS_CHILD, win('P'));
    make('B', WS_CHILD, win('P'));
    make('G', WS_CHILD, win('A'));
    make('O', WS_POPUP, win('P'));
    make('Y', WS_POPUP, 0);
    // The ready event resets itself after the one wait for it. The stop event stays set, so the
    // thread notices it no matter when it next looks. With a style of 0 the window is created
    // hidden, which doesn't keep it out of the enumerations.
    other_window_thread o = {CreateEventA(NULL, FALSE, FALSE, NULL), CreateEventA(NULL, TRUE, FALSE, NULL), 0, 0};
    HANDLE thread = CreateThread(NULL, 0, window_thread_main, &o, 0, NULL);
    CHECK(WaitForSingleObject(o.ready, 20000) == WAIT_OBJECT_0);
    // The other thread filed no letter; from here on enum_note can report the window as T.
    win('T') = o.window;

    enum_state s = {"", 0, 0x5eed, true};
    CHECK_MSG(EnumWindows(enum_note, (LPARAM)&s) == TRUE, "EnumWindows to the end returns TRUE");
    CHECK_TEXT(s.seen, "TYOPX", "EnumWindows: the top-level windows of every thread, in Z order");
    CHECK_MSG(s.cookie_ok, "EnumWindows hands the callback its parameter");
    // The state is built afresh before each enumeration, as both the letters and the cookie flag
    // add up over the calls.
    s = {"", 'O', 0x5eed, true};
    CHECK_MSG(EnumWindows(enum_note, (LPARAM)&s) == FALSE, "EnumWindows stopped returns FALSE");
    CHECK_TEXT(s.seen, "TYO", "and stops where the callback said so");

    s = {"", 0, 0x5eed, true};
    EnumChildWindows(win('P'), enum_note, (LPARAM)&s);
    // The walk goes down before it goes on: A, then A's child G, then A's sibling B. Stopping at G
    // below must therefore leave B unseen, although B lies one level higher.
    CHECK_TEXT(s.seen, "AGB", "EnumChildWindows: the descendants, each before its own children");
    CHECK_MSG(s.cookie_ok, "EnumChildWindows hands the callback its parameter");
    s = {"", 'G', 0x5eed, true};
    EnumChildWindows(win('P'), enum_note, (LPARAM)&s);
    CHECK_TEXT(s.seen, "AG", "EnumChildWindows stops where the callback said so");
    s = {"", 0, 0x5eed, true};
    EnumChildWindows(win('B'), enum_note, (LPARAM)&s);
    CHECK_TEXT(s.seen, "", "EnumChildWindows of a window without children calls nothing");

    s = {"", 0, 0x5eed, true};
    CHECK_MSG(EnumThreadWindows(GetCurrentThreadId(), enum_note, (LPARAM)&s) == TRUE,
              "EnumThreadWindows to the end returns TRUE");
    // Compared with the list from EnumWindows, T is missing because it is another thread's. A, B
    // and G are missing because only top-level windows are listed.
    CHECK_TEXT(s.seen, "YOPX", "EnumThreadWindows: this thread's top-level windows, no child, in Z order");
    s = {"", 0, 0x5eed, true};
    CHECK_MSG(EnumThreadWindows(GetWindowThreadProcessId(o.window, NULL), enum_note, (LPARAM)&s) == TRUE,
              "EnumThreadWindows of the other thread");
    CHECK_TEXT(s.seen, "T", "the other thread's window alone");
    s = {"", 'O', 0x5eed, true};
    CHECK_MSG(EnumThreadWindows(GetCurrentThreadId(), enum_note, (LPARAM)&s) == FALSE,
              "EnumThreadWindows stopped returns FALSE");
    CHECK_TEXT(s.seen, "YO", "and stops there");
    // This event keeps the second thread alive during the query. It is set afterwards, and closed
    // once the thread has ended, since the thread waits on that same handle.
    HANDLE quit = CreateEventA(NULL, TRUE, FALSE, NULL);
    DWORD empty_id = 0;
    HANDLE empty = CreateThread(NULL, 0, empty_thread_main, quit, 0, &empty_id);
    s = {"", 0, 0x5eed, true};
    // The callback is never reached, so the FALSE comes from there being no windows and not from a
    // callback that stopped.
    CHECK_MSG(EnumThreadWindows(empty_id, enum_note, (LPARAM)&s) == FALSE && s.seen.empty(),
              "EnumThreadWindows of a thread without windows returns FALSE");
    SetEvent(quit);
    WaitForSingleObject(empty, 20000);
    CloseHandle(empty);
    CloseHandle(quit);

    // Another thread's window text, with room and without.
    char a[8];
    memset(a, 'z', sizeof(a));
    CHECK_MSG(GetWindowTextA(o.window, a, 8) == 5 && !strcmp(a, "other"), "another thread's window's text");
    memset(a, 'z', sizeof(a));
    // As with a window of this thread, the size includes the terminating zero: 3 leaves room for
    // "ot".
    CHECK_MSG(GetWindowTextA(o.window, a, 3) == 2 && !strcmp(a, "ot"), "cut to the buffer");
    memset(a, 'z', sizeof(a));
    CHECK_MSG(GetWindowTextA(o.window, a, 0) == 0 && a[0] == 'z', "and no room: 0, untouched");
    WCHAR u[8];
    CHECK_MSG(GetWindowTextW(o.window, u, 8) == 5 && u[0] == u'o' && u[4] == u'r' && u[5] == 0,
              "GetWindowTextW of another thread's window");
    CHECK_MSG(GetWindowTextW(o.window, u, 2) == 1 && u[0] == u'o' && u[1] == 0, "cut to the buffer");
    CHECK_MSG(GetWindowTextLengthA(o.window) == 5, "GetWindowTextLengthA of another thread's window");

    // The order matters: the thread uses the stop event and the struct until it ends, so the
    // handles are closed after the wait. The thread destroys its window itself, which is why T is
    // just cleared.
    SetEvent(o.stop);
    WaitForSingleObject(thread, 20000);
    CloseHandle(thread);
    CloseHandle(o.ready);
    CloseHandle(o.stop);
    win('T') = 0;
    destroy_named();
}

const char find_class[] = "RelationFind";

void test_find_window()
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = relation_proc;
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpszClassName = find_class;
    // The atom is kept because the class can be looked up by it as well as by its name.
    ATOM atom = RegisterClassA(&cls);
    CHECK(atom != 0);
    // Top level, Z order top first: M ("Beta", find class), N ("alpha"),
    // L ("Alpha", find class).  P has children C1 ("Alpha", find class),
    // C2 ("Alpha", the test class), C3 ("", find class) in that order, and
    // C1 a child K ("Alpha", find class).
    auto make_in = [&](char letter, const char *cls_name, const char *title, DWORD style, HWND parent) {
        // Like make(), but with a choice of class, since the searches must tell windows of two
        // classes with like titles apart.
        win(letter) = CreateWindowExA(0, cls_name, title, style, 0, 0, 5, 5, parent, 0, GetModuleHandleA(NULL), NULL);
        return win(letter);
    };
    make_in('P', class_name, "Parent", WS_POPUP, 0);
    make_in('L', find_class, "Alpha", WS_POPUP, 0);
    make_in('N', class_name, "alpha", WS_POPUP, 0);
    make_in('M', find_class, "Beta", WS_POPUP, 0);
    // The children called C1, C2 and C3 above are filed under C, D and E. Creation order is also
    // their order in P's list, so a search from the top meets C first.
    make_in('C', find_class, "Alpha", WS_CHILD, win('P'));
    make_in('D', class_name, "Alpha", WS_CHILD, win('P'));
    make_in('E', find_class, "", WS_CHILD, win('P'));
    make_in('K', find_class, "Alpha", WS_CHILD, win('C'));
    // Names and titles match without regard to case, and the first match in Z order wins: "Alpha"
    // finds N, titled "alpha", because N lies above L. A NULL title matches any window, an empty
    // one only a window without a title, here E. A window to start after must be a direct child of
    // the parent, so K, which is C's child, gives nothing under P.
    const struct {
        char parent, after; // 0 for none
        const char *cls;    // "#" for the find class's atom
        const char *title;
        char expected;
    } cases[] = {
        {0, 0, find_class, NULL, 'M'},
        {0, 0, "relationfind", NULL, 'M'},
        {0, 0, "#", NULL, 'M'},
        {0, 0, NULL, "Alpha", 'N'},
        {0, 0, NULL, "ALPHA", 'N'},
        {0, 0, find_class, "alpha", 'L'},
        {0, 'M', find_class, NULL, 'L'},
        {0, 'L', find_class, NULL, 0},
        {0, 0, NULL, "Gamma", 0},
        {0, 0, "NoSuchClass", NULL, 0},
        {'P', 0, NULL, NULL, 'C'},
        {'P', 0, NULL, "Alpha", 'C'},
        {'P', 'C', NULL, "Alpha", 'D'},
        {'P', 'C', find_class, NULL, 'E'},
        {'P', 0, find_class, "", 'E'},
        {'P', 'E', NULL, NULL, 0},
        {'P', 'K', NULL, NULL, 0},
        {'C', 0, NULL, NULL, 'K'},
        {'D', 0, NULL, NULL, 0},
    };
    for (const auto &c : cases) {
        // Where a class name is expected, an atom may be passed in the low word of the pointer.
        // The "#" in the table stands for it because its value is known only after registration.
        const char *cls_arg = c.cls && !strcmp(c.cls, "#") ? (const char *)(ULONG_PTR)atom : c.cls;
        std::string what = std::string("FindWindowExA(") + (c.parent ? std::string(1, c.parent) : "0") + ", " +
                           (c.after ? std::string(1, c.after) : "0") + ", " + (c.cls ? c.cls : "NULL") + ", " +
                           (c.title ? std::string("\"") + c.title + "\"" : "NULL") + ")";
        HWND got = FindWindowExA(c.parent ? win(c.parent) : 0, c.after ? win(c.after) : 0, cls_arg, c.title);
        CHECK_TEXT(name_of(got), c.expected ? std::string(1, c.expected) : "0", what);
        // FindWindow can say neither where to search nor where to start, so it is compared only in
        // the rows that leave both at 0.
        if (!c.parent && !c.after) {
            HWND top = FindWindowA(cls_arg, c.title);
            CHECK_TEXT(name_of(top), name_of(got), what + ": FindWindowA agrees");
        }
    }
    CHECK_MSG(FindWindowW(u"RELATIONFIND", u"beta") == win('M'), "FindWindowW ignores case too");
    // The search begins behind C, so D is found although C has the same title.
    CHECK_MSG(FindWindowExW(win('P'), win('C'), NULL, u"alpha") == win('D'), "FindWindowExW after a child");
    CHECK_MSG(FindWindowW(u"RelationFind", u"ALPHA") == win('L'), "FindWindowW by class and title");
    CHECK_MSG(FindWindowW(NULL, u"Gamma") == NULL, "FindWindowW of a title no window has");
    CHECK_MSG(FindWindowExW(win('P'), 0, NULL, u"") == win('E'), "FindWindowExW of an empty title");
    CHECK_MSG(FindWindowExW(win('P'), 0, u"relationtest", NULL) == win('D'), "FindWindowExW by class alone");
    CHECK_MSG(FindWindowExW(0, 0, (LPCWSTR)(ULONG_PTR)atom, u"alpha") == win('L'), "FindWindowExW by atom and title");
    destroy_named();
    // A class can't be unregistered while it has windows, so the windows go first.
    UnregisterClassA(find_class, GetModuleHandleA(NULL));
}

// ---- activation, focus and deferred positions -------------------------------------

void test_activation_returns()
{
    // The checks form one long sequence, and most of them start from the active window and the
    // focus that the one before left. B is created after A, so it is B that is active at the
    // start.
    HWND a = make('A', WS_POPUP | WS_VISIBLE, 0);
    HWND b = make('B', WS_POPUP | WS_VISIBLE, 0);
    HWND k = make('K', WS_CHILD | WS_VISIBLE, a);
    CHECK_MSG(GetActiveWindow() == b, "the last window created visible is active");
    // The left side runs first: the call moves the activation and returns B, then the query sees
    // A.
    CHECK_MSG(SetActiveWindow(a) == b && GetActiveWindow() == a, "SetActiveWindow returns the one before");
    CHECK_MSG(GetForegroundWindow() == a, "and the foreground window follows");
    CHECK_MSG(SetActiveWindow(a) == a && GetActiveWindow() == a, "again: itself, nothing changes");
    // The return value is the active window as usual, so it alone doesn't show the refusal; the
    // query after it does.
    CHECK_MSG(SetActiveWindow(k) == a && GetActiveWindow() == a, "a child is never made active");
    SetActiveWindow(GetDesktopWindow());
    CHECK_MSG(GetActiveWindow() == a, "nor the desktop");
    SetLastError(0);
    CHECK_MSG(SetActiveWindow((HWND)(ULONG_PTR)0x12345678) == NULL && GetLastError() == ERROR_INVALID_WINDOW_HANDLE &&
                  GetActiveWindow() == a,
              "a made-up window: NULL, ERROR_INVALID_WINDOW_HANDLE, nothing changes");

    CHECK_MSG(GetFocus() == a, "the active window took the focus");
    CHECK_MSG(SetFocus(k) == a && GetFocus() == k, "SetFocus returns the focus before");
    CHECK_MSG(SetFocus(k) == k && GetFocus() == k, "again: itself");
    SetLastError(0);
    CHECK_MSG(SetFocus((HWND)(ULONG_PTR)0x12345678) == NULL && GetLastError() == ERROR_INVALID_WINDOW_HANDLE &&
                  GetFocus() == k,
              "SetFocus of a made-up window: NULL, ERROR_INVALID_WINDOW_HANDLE, the focus stays");
    // The focus can't be in a window that isn't active, so giving it to B takes the activation
    // from A along with it.
    CHECK_MSG(SetFocus(b) == k && GetFocus() == b && GetActiveWindow() == b,
              "the focus into another top-level window activates it");
    CHECK_MSG(SetFocus(NULL) == b && GetFocus() == NULL && GetActiveWindow() == b,
              "SetFocus(NULL) drops the focus and keeps the activation");
    // B is active and K is A's child, so success shows as A, K's top-level window, becoming both
    // active and foreground.
    CHECK_MSG(SetForegroundWindow(k) && GetActiveWindow() == a && GetForegroundWindow() == a,
              "SetForegroundWindow of a child brings its top-level window");
    CHECK_MSG(SetActiveWindow(NULL) == a && GetActiveWindow() == NULL, "SetActiveWindow(NULL) deactivates");
    CHECK_MSG(GetFocus() == NULL, "and the focus goes with the activation");
    // The top-level window of a child is its root, not its root owner.
    HWND u = make('U', WS_POPUP | WS_VISIBLE, a);
    HWND uc = make('C', WS_CHILD | WS_VISIBLE, u);
    // Creating U visible made it active. Moving the activation to B first ensures that the next
    // check sees it come back.
    SetActiveWindow(b);
    // U is owned by A. Following owners would end at A, following parents ends at U, and U is what
    // is expected.
    CHECK_MSG(SetForegroundWindow(uc) && GetActiveWindow() == u && GetForegroundWindow() == u,
              "SetForegroundWindow of an owned window's child brings the owned window");
    destroy_named();
}

// Another thread's window becomes the foreground window, but never this
// thread's active window.
void test_foreground_of_other_thread()
{
    // The other thread's window is created visible here, unlike in the other tests that use this
    // thread.
    other_window_thread o = {CreateEventA(NULL, FALSE, FALSE, NULL), CreateEventA(NULL, TRUE, FALSE, NULL), 0,
                             WS_VISIBLE};
    HANDLE thread = CreateThread(NULL, 0, window_thread_main, &o, 0, NULL);
    if (!CHECK(WaitForSingleObject(o.ready, 20000) == WAIT_OBJECT_0))
        return;
    // Created after the other window, so the foreground is this thread's to begin with and has to
    // move for the next check to pass.
    HWND a = make('A', WS_POPUP | WS_VISIBLE, 0);
    CHECK_MSG(GetActiveWindow() == a && GetForegroundWindow() == a, "this thread's new window is in the foreground");
    CHECK_MSG(SetForegroundWindow(o.window), "SetForegroundWindow of another thread's window");
    CHECK_MSG(GetForegroundWindow() == o.window, "it is the foreground window");
    // The active window is kept per thread while the foreground window is one for all, so the two
    // queries must give different answers here.
    CHECK_MSG(GetActiveWindow() != o.window, "and not this thread's active window");
    SetEvent(o.stop);
    WaitForSingleObject(thread, 20000);
    CloseHandle(thread);
    CloseHandle(o.ready);
    CloseHandle(o.stop);
    destroy_named();
}

// Collects three moves, checks that none has taken effect yet, then applies them together and
// checks places, sizes and Z order.
void test_deferred_positions()
{
    SetLastError(0);
    CHECK_MSG(BeginDeferWindowPos(-1) == NULL && GetLastError() == ERROR_INVALID_PARAMETER,
              "BeginDeferWindowPos of a negative count: NULL, ERROR_INVALID_PARAMETER");
    make('P', WS_POPUP, 0);
    HWND a = make('A', WS_CHILD, win('P'));
    HWND b = make('B', WS_CHILD, win('P'));
    HWND c = make('C', WS_CHILD, win('P'));
    // The count is a hint for how many moves to expect, not a limit; starting from 0 makes all
    // three need more room.
    HDWP info = BeginDeferWindowPos(0);
    CHECK_MSG(info != NULL, "BeginDeferWindowPos(0): room grows as needed");
    // The structure may move when it grows, so each call's result replaces the handle used for the
    // next. Ending with an older handle would not be valid.
    info = DeferWindowPos(info, a, 0, 10, 11, 20, 21, SWP_NOZORDER | SWP_NOACTIVATE);
    info = DeferWindowPos(info, c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    info = DeferWindowPos(info, b, HWND_TOP, 30, 31, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    CHECK_MSG(info != NULL, "three moves deferred");
    RECT r;
    GetWindowRect(a, &r);
    // GetWindowRect gives screen coordinates. Mapping the rectangle's two corners into P gives the
    // coordinates that the moves were given in.
    MapWindowPoints(NULL, win('P'), (POINT *)&r, 2);
    CHECK_MSG(r.left == 0 && r.top == 0 && r.right == 50, "nothing moves before EndDeferWindowPos");
    SetLastError(0);
    // The result isn't stored in info: this call is meant to fail, and the three moves collected
    // before must still be applied by the next step.
    CHECK_MSG(DeferWindowPos(info, (HWND)(ULONG_PTR)0x12345678, 0, 0, 0, 1, 1, SWP_NOZORDER) == NULL &&
                  GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "DeferWindowPos of a made-up window: NULL, ERROR_INVALID_WINDOW_HANDLE");
    CHECK_MSG(EndDeferWindowPos(info), "EndDeferWindowPos succeeds");
    GetWindowRect(a, &r);
    MapWindowPoints(NULL, win('P'), (POINT *)&r, 2);
    // Place 10,11 plus size 20 by 21 gives a right edge of 30 and a bottom of 32.
    CHECK_MSG(r.left == 10 && r.top == 11 && r.right == 30 && r.bottom == 32, "A moved and sized");
    GetWindowRect(b, &r);
    MapWindowPoints(NULL, win('P'), (POINT *)&r, 2);
    // SWP_NOSIZE ignores the size of 0 and keeps 50 by 50, so the edges are 30 + 50 = 80 and 31 +
    // 50 = 81.
    CHECK_MSG(r.left == 30 && r.top == 31 && r.right == 80 && r.bottom == 81, "B moved, its size kept");
    std::string order;
    // Starting from A B C, C goes to the top, giving C A B, and then B does, giving B C A. Applied
    // the other way round, the moves would give C B A.
    for (HWND h = GetWindow(win('P'), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        order += letter_of(h);
    CHECK_TEXT(order, "BCA", "the Z order changes in the order the moves were deferred");
    destroy_named();
}

// Which window is activated when the active one is hidden or destroyed:
// its owner when that can be, else the first that can be in Z order.
void test_activate_other()
{
    // V lies above T, so the two rules give different answers: going to the owner picks T, going
    // by Z order picks V. The last two rows make the owner unfit in one way each and expect the
    // fallback.
    const struct {
        const char *what;
        bool owner_disabled, owner_hidden, destroy;
        char expected;
    } cases[] = {
        {"the owner, though another lies above it", false, false, false, 'T'},
        {"the owner, when the window is destroyed", false, false, true, 'T'},
        {"not a disabled owner: the top window", true, false, false, 'V'},
        {"not a hidden owner: the top window", false, true, false, 'V'},
    };
    for (const auto &c : cases) {
        std::string what = c.what;
        // Z order: U (owned by T) V T; D is disabled, H hidden, both below.
        HWND d = make('D', WS_POPUP | WS_VISIBLE | WS_DISABLED, 0);
        // H and D are decoys: one hidden, the other disabled, and neither may ever be picked.
        make('H', WS_POPUP, 0);
        HWND t = make('T', WS_POPUP | WS_VISIBLE, 0);
        make('V', WS_POPUP | WS_VISIBLE, 0);
        HWND u = make('U', WS_POPUP | WS_VISIBLE, t);
        (void)d;
        if (c.owner_disabled)
            EnableWindow(t, FALSE);
        if (c.owner_hidden)
            ShowWindow(t, SW_HIDE);
        // Done after the owner was disabled or hidden, so that whatever those steps did to the
        // activation, U is the active window when it goes.
        SetActiveWindow(u);
        CHECK_MSG(GetActiveWindow() == u, what + ": U is active");
        if (c.destroy) {
            DestroyWindow(u);
            win('U') = 0;
        } else
            ShowWindow(u, SW_HIDE);
        CHECK_TEXT(name_of(GetActiveWindow()), std::string(1, c.expected), what);
        destroy_named();
    }
    // Destroying a window that is not active changes nothing.
    HWND x = make('X', WS_POPUP | WS_VISIBLE, 0);
    HWND y = make('Y', WS_POPUP | WS_VISIBLE, 0);
    // Y was created last and lies on top, but X is made active. Y is therefore a visible window
    // whose end must not disturb the activation.
    SetActiveWindow(x);
    log_text.clear();
    logging = true;
    DestroyWindow(y);
    logging = false;
    win('Y') = 0;
    CHECK_MSG(GetActiveWindow() == x, "destroying a window that is not active leaves the active one");
    CHECK_MSG(log_text.find("activate(") == std::string::npos, "and sends no WM_ACTIVATE: " + log_text);
    DestroyWindow(x);
    win('X') = 0;
    CHECK_MSG(GetActiveWindow() != x, "the active window destroyed is active no more");

    // Nothing left that can be active: none is.
    HWND only = make('O', WS_POPUP | WS_VISIBLE, 0);
    // D is visible but disabled, so the desktop's list isn't empty and the search still has to end
    // with nothing.
    make('D', WS_POPUP | WS_VISIBLE | WS_DISABLED, 0);
    SetActiveWindow(only);
    ShowWindow(only, SW_HIDE);
    CHECK_MSG(GetActiveWindow() == NULL, "with no other window to activate, none is active");
    destroy_named();
}

// A window created visible is activated, unless it is disabled or
// WS_EX_NOACTIVATE; a hidden child gives the focus it holds to its parent.
void test_created_active_and_hidden_focus()
{
    HWND a = make('A', WS_POPUP | WS_VISIBLE, 0);
    CHECK_MSG(GetActiveWindow() == a && GetFocus() == a, "a visible popup is activated and takes the focus");
    HWND d = make('D', WS_POPUP | WS_VISIBLE | WS_DISABLED, 0);
    CHECK_MSG(IsWindowVisible(d) && GetActiveWindow() == a, "a disabled one is not activated");
    // Created directly because make() takes no extended style.
    HWND n = CreateWindowExA(WS_EX_NOACTIVATE, class_name, "n", WS_POPUP | WS_VISIBLE, 0, 0, 5, 5, 0, 0,
                             GetModuleHandleA(NULL), NULL);
    win('N') = n;
    CHECK_MSG(IsWindowVisible(n) && GetActiveWindow() == a, "nor a WS_EX_NOACTIVATE one");
    CHECK(SetWindowPos(n, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    // The call does raise N to the top, so it was carried out; only the activation that normally
    // comes with it is left out.
    CHECK_MSG(GetActiveWindow() == a && GetTopWindow(NULL) == n,
              "SetWindowPos without SWP_NOACTIVATE does not activate it either");

    HWND k = make('K', WS_CHILD | WS_VISIBLE, a);
    HWND g = make('G', WS_CHILD | WS_VISIBLE, k);
    SetFocus(g);
    CHECK_MSG(GetFocus() == g, "the grandchild has the focus");
    // The focus is in G, which stays marked visible itself but disappears with K. It goes to A,
    // the parent of the window that was hidden, and not to K, G's own parent.
    ShowWindow(k, SW_HIDE);
    CHECK_MSG(GetFocus() == a, "hiding the child that holds it gives the focus to the child's parent");
    ShowWindow(k, SW_SHOW);
    // The focus is put back into K so that hiding L, a sibling without the focus, has something to
    // leave alone.
    SetFocus(k);
    HWND l = make('L', WS_CHILD | WS_VISIBLE, a);
    ShowWindow(l, SW_HIDE);
    CHECK_MSG(GetFocus() == k, "hiding another child leaves the focus alone");
    destroy_named();
}

// What may not be destroyed or moved under another window.
void test_refusals()
{
    SetLastError(0);
    CHECK_MSG(!DestroyWindow(GetDesktopWindow()) && GetLastError() == ERROR_ACCESS_DENIED,
              "DestroyWindow of the desktop: ERROR_ACCESS_DENIED");
    other_window_thread o = {CreateEventA(NULL, FALSE, FALSE, NULL), CreateEventA(NULL, TRUE, FALSE, NULL), 0, 0};
    HANDLE thread = CreateThread(NULL, 0, window_thread_main, &o, 0, NULL);
    CHECK(WaitForSingleObject(o.ready, 20000) == WAIT_OBJECT_0);
    SetLastError(0);
    // The error alone doesn't show that nothing happened, so the window is also asked for. Its own
    // thread destroys it later, when stop is set.
    CHECK_MSG(!DestroyWindow(o.window) && GetLastError() == ERROR_ACCESS_DENIED && IsWindow(o.window),
              "DestroyWindow of another thread's window: ERROR_ACCESS_DENIED, the window stays");
    DWORD pid = 0;
    CHECK_MSG(GetWindowThreadProcessId(o.window, &pid) != GetCurrentThreadId() && pid == GetCurrentProcessId(),
              "GetWindowThreadProcessId: the other thread, this process");
    SetEvent(o.stop);
    WaitForSingleObject(thread, 20000);
    CloseHandle(thread);
    CloseHandle(o.ready);
    CloseHandle(o.stop);
    pid = 5;
    SetLastError(0);
    CHECK_MSG(GetWindowThreadProcessId((HWND)(ULONG_PTR)0x12345678, &pid) == 0 &&
                  GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "GetWindowThreadProcessId of a made-up window: 0, ERROR_INVALID_WINDOW_HANDLE");

    HWND p = make('P', WS_POPUP, 0);
    HWND c = make('C', WS_CHILD, p);
    HWND g = make('G', WS_CHILD, c);
    HWND q = make('Q', WS_POPUP, 0);
    CHECK_MSG(GetWindowThreadProcessId(p, NULL) == GetCurrentThreadId(), "this thread's window");
    // The first three rows would make a window its own ancestor, by one step, two steps or none.
    // In the last two, one side of the call is no window, and that error is a different one.
    const struct {
        HWND window, parent;
        DWORD error;
        const char *what;
    } cases[] = {
        {p, c, ERROR_INVALID_PARAMETER, "a window under its own child"},
        {p, g, ERROR_INVALID_PARAMETER, "under its own grandchild"},
        {c, c, ERROR_INVALID_PARAMETER, "under itself"},
        {GetDesktopWindow(), q, ERROR_INVALID_PARAMETER, "the desktop"},
        {c, (HWND)(ULONG_PTR)0x12345678, ERROR_INVALID_WINDOW_HANDLE, "under a made-up window"},
        {(HWND)(ULONG_PTR)0x12345678, q, ERROR_INVALID_WINDOW_HANDLE, "a made-up window"},
    };
    for (const auto &k : cases) {
        std::string what = std::string("SetParent of ") + k.what;
        SetLastError(0);
        CHECK_MSG(SetParent(k.window, k.parent) == NULL && GetLastError() == k.error,
                  what + ": NULL and the error, got " + std::to_string(GetLastError()));
    }
    // P is top-level, and GetParent would give NULL for it, so GetAncestor is used to see that its
    // parent is still the desktop.
    CHECK_MSG(GetAncestor(p, GA_PARENT) == GetDesktopWindow() && GetParent(c) == p && GetParent(g) == c,
              "the refusals changed nothing");
    // All three links change together: G's parent, C's list, now empty, and Q's list, which has G
    // in it.
    CHECK_MSG(SetParent(g, q) == c && GetParent(g) == q && GetWindow(c, GW_CHILD) == NULL &&
                  GetWindow(q, GW_CHILD) == g,
              "SetParent returns the parent before, and the lists follow");
    CHECK_MSG(SetParent(g, NULL) == q && GetAncestor(g, GA_PARENT) == GetDesktopWindow(),
              "SetParent(NULL) is the desktop");
    destroy_named();
}

// ---- style changes ------------------------------------------------------------

std::string style_log;
DWORD style_added; // ORed into styleNew in WM_STYLECHANGING

// Logs both style messages, then lets a test alter the pending style. Since the logging comes
// first, "changing" shows the style that was asked for and "changed" the one that was really set.
LRESULT CALLBACK style_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_STYLECHANGING || message == WM_STYLECHANGED) {
        STYLESTRUCT *ss = (STYLESTRUCT *)lParam;
        char buf[80];
        snprintf(buf, sizeof(buf), "%s(%d,%08lx,%08lx)", message == WM_STYLECHANGING ? "changing" : "changed",
                 (int)wParam, ss->styleOld, ss->styleNew);
        if (!style_log.empty())
            style_log += ' ';
        style_log += buf;
        // styleNew is read back by the system after WM_STYLECHANGING, so writing here changes the
        // result. After WM_STYLECHANGED it would be too late.
        if (message == WM_STYLECHANGING)
            ss->styleNew |= style_added;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void test_style_changes()
{
    HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, class_name, "s", WS_POPUP, 0, 0, 10, 10, 0, 0,
                             GetModuleHandleA(NULL), NULL);
    // Replaced after creation, so what the window received while being created isn't in the log.
    SetWindowLongA(w, GWL_WNDPROC, (LONG)style_proc);
    // Each row starts from the style the row before left. In the second, 0x80000000 is asked for
    // and the procedure adds 0x00080000, so "changing" shows 80000000, "changed" shows 80080000,
    // and that is also what GetWindowLong returns. The leading -16 and -20 are the values of
    // GWL_STYLE and GWL_EXSTYLE.
    const struct {
        int index;
        DWORD value, added;
        DWORD before, after;
        const char *log;
    } cases[] = {
        {GWL_STYLE, WS_POPUP | WS_BORDER, 0, WS_POPUP, WS_POPUP | WS_BORDER,
         "changing(-16,80000000,80800000) changed(-16,80000000,80800000)"},
        {GWL_STYLE, WS_POPUP, WS_SYSMENU, WS_POPUP | WS_BORDER, WS_POPUP | WS_SYSMENU,
         "changing(-16,80800000,80000000) changed(-16,80800000,80080000)"},
        {GWL_EXSTYLE, WS_EX_CLIENTEDGE, 0, WS_EX_TOOLWINDOW, WS_EX_CLIENTEDGE,
         "changing(-20,00000080,00000200) changed(-20,00000080,00000200)"},
        {GWL_EXSTYLE, 0, WS_EX_STATICEDGE, WS_EX_CLIENTEDGE, WS_EX_STATICEDGE,
         "changing(-20,00000200,00000000) changed(-20,00000200,00020000)"},
    };
    for (const auto &c : cases) {
        char buf[64];
        snprintf(buf, sizeof(buf), "SetWindowLong(%d, %08lx)", c.index, c.value);
        std::string what = buf;
        style_log.clear();
        // Set just for the one call, so that no other style change has bits added to it.
        style_added = c.added;
        LONG before = SetWindowLongA(w, c.index, (LONG)c.value);
        style_added = 0;
        CHECK_MSG((DWORD)before == c.before, what + ": returns the style before");
        CHECK_MSG((DWORD)GetWindowLongA(w, c.index) == c.after, what + ": the style the procedure let through");
        CHECK_TEXT(style_log, c.log, what + ": WM_STYLECHANGING and WM_STYLECHANGED");
    }
    CHECK_MSG(!IsWindowVisible(w), "no style change shows the window");
    style_log.clear();
    SetWindowLongA(w, GWL_USERDATA, 3);
    SetWindowLongA(w, GWL_ID, 3);
    CHECK_TEXT(style_log, "", "other values are changed without a word");
    // This window was never filed under a letter, so the test destroys it itself.
    DestroyWindow(w);
}

// A hidden window that holds the focus and is destroyed lets go of it
// before WM_DESTROY, without WM_KILLFOCUS.
HWND focus_at_destroy;
int killfocus_count;

// K and G both use this procedure, so focus_at_destroy ends up as what the last of them to get
// WM_DESTROY saw, and killfocus_count covers both.
LRESULT CALLBACK focus_noting_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        focus_at_destroy = GetFocus();
    if (message == WM_KILLFOCUS)
        killfocus_count++;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void test_destroyed_focus()
{
    HWND a = make('A', WS_POPUP | WS_VISIBLE, 0);
    const struct {
        bool grandchild;
        const char *what;
    } cases[] = {
        {false, "a hidden child with the focus"},
        {true, "a hidden child whose child has the focus"},
    };
    for (const auto &c : cases) {
        std::string what = c.what;
        // K is hidden and G is marked visible inside it, so in both cases the window that gets the
        // focus can't be seen.
        HWND k = make('K', WS_CHILD, a);
        HWND g = make('G', WS_CHILD | WS_VISIBLE, k);
        SetWindowLongA(k, GWL_WNDPROC, (LONG)focus_noting_proc);
        SetWindowLongA(g, GWL_WNDPROC, (LONG)focus_noting_proc);
        SetFocus(c.grandchild ? g : k);
        CHECK_MSG(GetFocus() == (c.grandchild ? g : k) && GetActiveWindow() == a, what + ": set up");
        // 1 is no window that GetFocus could return, so finding NULL afterwards proves that
        // WM_DESTROY arrived and that the focus was gone by then.
        focus_at_destroy = (HWND)1;
        killfocus_count = 0;
        CHECK(DestroyWindow(k));
        win('K') = win('G') = 0;
        CHECK_MSG(focus_at_destroy == NULL, what + ": no focus by WM_DESTROY");
        CHECK_MSG(killfocus_count == 0, what + ": without WM_KILLFOCUS");
        // A stays active but doesn't get the focus: unlike hiding a child, destroying a hidden one
        // leaves the thread without a focus.
        CHECK_MSG(GetFocus() == NULL && GetActiveWindow() == a, what + ": the activation stays");
    }
    destroy_named();
}

// A descendant is being destroyed from the start of its parent's
// destruction: DestroyWindow on it meanwhile returns TRUE and does
// nothing, and the parent hears of no child going.
std::string destroy_log;
// Set only while P is being destroyed; when it is 0, P's WM_DESTROY makes no second call.
HWND destroy_target;
BOOL inner_result;
bool inner_alive;
HHOOK destroy_hook;

// Writes D for WM_DESTROY, N for WM_NCDESTROY and P for a parent's notice that a child is being
// destroyed. On P's WM_DESTROY it also calls DestroyWindow on the chosen descendant, from inside
// the destruction of P, and records the result and whether the window still exists.
LRESULT CALLBACK destroy_logging_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    char me = letter_of(hwnd);
    char buf[32] = "";
    if (message == WM_DESTROY) {
        snprintf(buf, sizeof(buf), "D:%c", me);
        if (me == 'P' && destroy_target) {
            inner_result = DestroyWindow(destroy_target);
            inner_alive = IsWindow(destroy_target) != FALSE;
        }
    } else if (message == WM_NCDESTROY)
        snprintf(buf, sizeof(buf), "N:%c", me);
    else if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_DESTROY)
        snprintf(buf, sizeof(buf), "P:%c<%c", me, letter_of((HWND)lParam));
    if (buf[0]) {
        if (!destroy_log.empty())
            destroy_log += ' ';
        destroy_log += buf;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The hook is asked before a window is destroyed. Logging it in the same string shows its place
// among the messages: "H:P" comes first, and there is none for C or G.
LRESULT CALLBACK destroy_cbt(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_DESTROYWND && letter_of((HWND)wParam)) {
        if (!destroy_log.empty())
            destroy_log += ' ';
        destroy_log += std::string("H:") + letter_of((HWND)wParam);
    }
    return CallNextHookEx(destroy_hook, code, wParam, lParam);
}

void test_destroy_during_destroy()
{
    destroy_hook = SetWindowsHookExA(WH_CBT, destroy_cbt, NULL, GetCurrentThreadId());
    // WM_DESTROY goes from the parent down, P C G, and WM_NCDESTROY from the bottom up, G C P.
    // Both rows expect the same log, because the inner call must leave no mark whichever
    // descendant it names.
    const struct {
        char target;
        const char *log;
    } cases[] = {
        {'C', "H:P D:P D:C D:G N:G N:C N:P"},
        {'G', "H:P D:P D:C D:G N:G N:C N:P"},
    };
    for (const auto &c : cases) {
        make('P', WS_POPUP, 0);
        make('C', WS_CHILD, win('P'));
        make('G', WS_CHILD, win('C'));
        for (char l : std::string("PCG"))
            SetWindowLongA(win(l), GWL_WNDPROC, (LONG)destroy_logging_proc);
        destroy_target = win(c.target);
        destroy_log.clear();
        // Both start with the opposite of what is expected, so the check fails if the inner call
        // was never made.
        inner_result = FALSE;
        inner_alive = false;
        CHECK(DestroyWindow(win('P')));
        destroy_target = 0;
        std::string what = std::string("DestroyWindow of ") + c.target + " inside P's WM_DESTROY";
        CHECK_MSG(inner_result && inner_alive, what + ": TRUE, and the window is still there");
        CHECK_TEXT(destroy_log, c.log, what + ": each window destroyed once, no hook call or notice for it");
        CHECK_MSG(!IsWindow(win('C')) && !IsWindow(win('G')), what + ": all gone in the end");
        // P's destruction has taken all three, and the next pass files new windows under the same
        // letters.
        win('P') = win('C') = win('G') = 0;
    }
    UnhookWindowsHookEx(destroy_hook);
}

// A window whose procedure refuses WM_NCCREATE is not created.
BOOL CALLBACK count_refused(HWND, LPARAM param)
{
    // Counts without regard to letters, as a refused window would never have been filed under one.
    ++*(int *)param;
    return TRUE;
}
// Returning FALSE from WM_NCCREATE makes CreateWindowEx give up and return NULL. The other
// messages get their default handling, so the refusal is the only reason for the failure.
LRESULT CALLBACK refusing_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        return FALSE;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void test_refused_creation()
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = refusing_proc;
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpszClassName = "RelationRefused";
    CHECK(RegisterClassA(&cls) != 0);
    HWND p = make('P', WS_POPUP, 0);
    // Two kinds of top-level window and a child are refused, since they go into different lists
    // and each must be left without a trace.
    for (DWORD style : {(DWORD)WS_POPUP, (DWORD)WS_OVERLAPPEDWINDOW, (DWORD)WS_CHILD}) {
        HWND h = CreateWindowExA(0, "RelationRefused", "x", style, 0, 0, 5, 5, style == WS_CHILD ? p : 0, 0,
                                 GetModuleHandleA(NULL), NULL);
        CHECK_MSG(h == NULL, "a window refused in WM_NCCREATE is not created, style " + std::to_string(style));
    }
    CHECK_MSG(GetWindow(p, GW_CHILD) == NULL, "no child is left behind");
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), count_refused, (LPARAM)&count);
    // The one window counted is P. The figure also depends on the earlier tests having left no
    // top-level window of this thread behind.
    CHECK_MSG(count == 1, "nor a top-level window");
    destroy_named();
    // Unregistering fails while a window of the class exists, so success is one more sign that
    // none was left half made.
    CHECK_MSG(UnregisterClassA("RelationRefused", GetModuleHandleA(NULL)), "the class has no windows");
}

// RedrawWindow's reach: with RDW_ALLCHILDREN the invalidation or the
// validation goes down to every child and grandchild; with RDW_NOCHILDREN,
// or with neither under a WS_CLIPCHILDREN parent, the children are left
// as they were.
void test_redraw_children()
{
    make('P', WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0);
    make('A', WS_CHILD | WS_VISIBLE, win('P'));
    make('G', WS_CHILD | WS_VISIBLE, win('A'));
    make('B', WS_CHILD | WS_VISIBLE, win('P'));
    // Parents come before their children in this string, and the table's lists of invalid windows
    // are spelled in the same order, because they are compared as strings.
    const char letters[] = "PAGB";
    // Each row starts with all four windows valid or all invalid, so a window that the call didn't
    // reach shows its old state. RDW_VALIDATE on P without RDW_ALLCHILDREN leaves "AGB" still to
    // paint; on A with it, A and G become valid and "PB" remains.
    const struct {
        char window;
        UINT flags;
        bool start_invalid; // every window invalid before, or every one valid
        const char *invalid; // the windows with an update region afterwards
        const char *what;
    } cases[] = {
        {'P', RDW_INVALIDATE | RDW_ALLCHILDREN, false, "PAGB", "RDW_INVALIDATE|RDW_ALLCHILDREN"},
        {'P', RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, false, "PAGB", "RDW_INVALIDATE|RDW_ERASE|RDW_ALLCHILDREN"},
        {'P', RDW_INVALIDATE, false, "P", "RDW_INVALIDATE"},
        {'P', RDW_INVALIDATE | RDW_NOCHILDREN, false, "P", "RDW_INVALIDATE|RDW_NOCHILDREN"},
        {'A', RDW_INVALIDATE | RDW_ALLCHILDREN, false, "AG", "RDW_INVALIDATE|RDW_ALLCHILDREN on a child"},
        {'P', RDW_VALIDATE | RDW_ALLCHILDREN, true, "", "RDW_VALIDATE|RDW_ALLCHILDREN"},
        {'P', RDW_VALIDATE, true, "AGB", "RDW_VALIDATE"},
        {'P', RDW_VALIDATE | RDW_NOCHILDREN, true, "AGB", "RDW_VALIDATE|RDW_NOCHILDREN"},
        {'A', RDW_VALIDATE | RDW_ALLCHILDREN, true, "PB", "RDW_VALIDATE|RDW_ALLCHILDREN on a child"},
    };
    for (const auto &c : cases) {
        // Sets the starting state window by window instead of relying on one call for P to reach
        // its children, which is the very thing being tested.
        for (const char *l = letters; *l; l++)
            if (c.start_invalid)
                InvalidateRect(win(*l), NULL, FALSE);
            else
                ValidateRect(win(*l), NULL);
        std::string what = std::string(c.what) + " on " + c.window;
        CHECK_MSG(RedrawWindow(win(c.window), NULL, NULL, c.flags), what + ": succeeds");
        std::string invalid;
        for (const char *l = letters; *l; l++) {
            // Filled with values that can't be right, so the check shows that GetUpdateRect wrote
            // the rectangle.
            RECT r = {1, 2, 3, 4};
            // Only looks: the update region isn't validated by the query, and FALSE keeps the
            // background from being erased.
            if (GetUpdateRect(win(*l), &r, FALSE)) {
                invalid += *l;
                CHECK_MSG(r.left == 0 && r.top == 0 && r.right == 50 && r.bottom == 50,
                          what + ": " + *l + "'s update rectangle is its client area");
            }
        }
        CHECK_MSG(invalid == c.invalid,
                  what + ": the windows left to paint are \"" + c.invalid + "\", got \"" + invalid + "\"");
    }
    destroy_named();
}

} // namespace

// Always goes on, so the count covers all the windows that EnumWindows offers.
BOOL CALLBACK count_windows(HWND, LPARAM param)
{
    ++*(int *)param;
    return TRUE;
}

int main()
{
    // The very first call of the window manager in the process.
    int count = 0;
    // The operands run from left to right, so count is compared after the enumeration. Having no
    // window at the start is also what the neighbour rows of test_get_window build on.
    CHECK_MSG(EnumWindows(count_windows, (LPARAM)&count) && count == 0,
              "EnumWindows as the first call: no window yet");
    WNDCLASSA cls = {};
    cls.lpfnWndProc = relation_proc;
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpszClassName = extra_class;
    // Room for two LONGs per window, which start as zero; test_previous_longs expects that 0 as
    // the value before its first writes.
    cls.cbWndExtra = 8;
    // Without both classes hardly any window could be created, so the run ends here with a summary
    // instead of a long list of failures that all have this one cause.
    if (!CHECK(register_test_class(class_name, relation_proc)) || !CHECK(RegisterClassA(&cls) != 0))
        return check::summary("user32_relations");
    // The tests share the letters, the log and the desktop's list of windows, so each has to
    // remove its windows before the next begins.
    test_get_window();
    test_ancestors();
    test_text_without_room();
    test_ids_and_menus();
    test_show_and_activate();
    test_previous_longs();
    test_enumeration();
    test_find_window();
    test_activation_returns();
    test_foreground_of_other_thread();
    test_deferred_positions();
    test_activate_other();
    test_created_active_and_hidden_focus();
    test_refusals();
    test_style_changes();
    test_destroyed_focus();
    test_destroy_during_destroy();
    test_refused_creation();
    test_redraw_children();
    return check::summary("user32_relations");
}
