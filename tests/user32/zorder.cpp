// The Z order of top-level windows under SetWindowPos with every kind of
// insert-after value, with topmost windows, owned windows and the shell
// window; the Z order of children; WS_EX_TOPMOST, which only SetWindowPos
// changes (WM_STYLECHANGED included); the destruction of owners; and
// windows reparented across threads.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "check.h"
#include "named_windows.h"
#include "test_class.h"

namespace {

// Makes small windows, moves or destroys them, and compares the resulting state with expected
// strings. Most tests file their handles in the shared table `named`, one slot per capital letter,
// so that a walk through the window list can be turned into a string such as TQPOCBA. Each of
// those tests empties the table at its end, because a leftover lettered window would show up in
// the next test's order. Procedures installed on single windows report through globals, which a
// test resets before the call it watches. The cross-thread test keeps its handles in locals and
// steers a second thread through events and a flag.
const char class_name[] = "ZOrderTest";

// The Z order is written as the windows' letters, top first, leaving out
// every window that has none.  A new popup under its letter:
HWND make_named(char letter, DWORD ex_style, HWND owner)
{
    // The owner is passed as the parent argument: for a WS_POPUP window it means ownership, so the
    // new window stays top-level and takes part in the top-level order.
    HWND h = CreateWindowExA(ex_style, class_name, "z", WS_POPUP, 0, 0, 10, 10, owner, 0, GetModuleHandleA(NULL),
                             NULL);
    // The slot is the distance from 'A', so only 'A' to 'Z' may be passed. Using a letter again
    // overwrites the earlier handle.
    named[letter - 'A'] = h;
    return h;
}

// GW_HWNDNEXT leads to the next sibling below, so starting from the top sibling lists them all
// from top to bottom. A null `first` gives an empty string. Siblings without a letter, such as the
// windows of other programs, are passed over, so the strings compare relative order only.
std::string order_of(HWND first)
{
    std::string s;
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT))
        if (char c = letter_of(h))
            s += c;
    return s;
}

std::string top_order() { return order_of(GetTopWindow(NULL)); }

// The letters of the test's windows that are topmost, in letter order.
std::string topmost_set()
{
    std::string s;
    // IsWindow keeps out slots whose window is already destroyed. Going by slot makes the result
    // independent of the Z order: with B above T, or T above B, it is "BT".
    for (int i = 0; i < 26; i++)
        if (named[i] && IsWindow(named[i]) && (GetWindowLongA(named[i], GWL_EXSTYLE) & WS_EX_TOPMOST))
            s += static_cast<char>('A' + i);
    return s;
}

// A window by its letter, or an insert-after value: t HWND_TOP, b
// HWND_BOTTOM, m HWND_TOPMOST, n HWND_NOTOPMOST.
HWND by_letter(char c)
{
    // The special values are lower case and windows are upper case, so B the window and b for
    // HWND_BOTTOM cannot be confused. Any other lower-case letter would index past the slots for A
    // to Z.
    switch (c) {
    case 't': return HWND_TOP;
    case 'b': return HWND_BOTTOM;
    case 'm': return HWND_TOPMOST;
    case 'n': return HWND_NOTOPMOST;
    }
    return named[c - 'A'];
}

// The set-up: T topmost; A, B, C plain (C created last, so on top of them);
// O owning P, which owns Q.  Created in the order T A B C O P Q, which
// gives T Q P O C B A.
void set_up()
{
    // The order of these calls matters twice. Each plain window lands on top of the plain band, so
    // the list grows T, TA, TBA, TCBA, TOCBA, TPOCBA, TQPOCBA. And P and Q read their owner's
    // handle from the table, so the owner must be filed first.
    make_named('T', WS_EX_TOPMOST, 0);
    make_named('A', 0, 0);
    make_named('B', 0, 0);
    make_named('C', 0, 0);
    make_named('O', 0, 0);
    make_named('P', 0, named['O' - 'A']);
    make_named('Q', 0, named['P' - 'A']);
}

void test_top_level_order()
{
    set_up();
    CHECK_TEXT(top_order(), "TQPOCBA", "new windows go on top, below the topmost band, each above its owner");
    CHECK_TEXT(topmost_set(), "T", "only T is topmost");
    destroy_named();

    // Each row is one move made from a fresh TQPOCBA, with the order and the topmost set expected
    // after it. For C after A, C is taken out, leaving TQPOBA, and put back right below A:
    // TQPOBAC. For O to the bottom, Q and P travel with it and keep their places above it:
    // TCBAQPO.
    struct {
        char window, after;
        const char *order, *topmost, *what;
    } cases[] = {
        {'A', 't', "TAQPOCB", "T", "HWND_TOP: the top of the plain band"},
        {'T', 't', "TQPOCBA", "T", "HWND_TOP on a topmost window: the top of its band, where it is"},
        {'C', 'b', "TQPOBAC", "T", "HWND_BOTTOM: the bottom"},
        {'T', 'b', "QPOCBAT", "", "HWND_BOTTOM on a topmost window: out of the band, to the bottom"},
        {'B', 'm', "BTQPOCA", "BT", "HWND_TOPMOST: the top of everything, and topmost"},
        {'A', 'm', "ATQPOCB", "AT", "HWND_TOPMOST on the bottom window"},
        {'T', 'n', "TQPOCBA", "", "HWND_NOTOPMOST on a topmost window: the top of the plain band"},
        {'C', 'n', "TQPOCBA", "T", "HWND_NOTOPMOST on a plain window: nothing"},
        {'C', 'A', "TQPOBAC", "T", "after a sibling: right below it"},
        {'C', 'C', "TQPOCBA", "T", "after itself: nothing"},
        {'B', 'T', "TBQPOCA", "T", "a plain window after a topmost one: the top of the plain band"},
        {'T', 'A', "QPOCBAT", "", "a topmost window after a plain one: out of the band, below it"},
        {'O', 't', "TQPOCBA", "T", "an owner goes to the top with its owned windows above it"},
        {'O', 'b', "TCBAQPO", "T", "and to the bottom with them"},
        {'O', 'A', "TCBAQPO", "T", "after a sibling, with its owned windows"},
        {'O', 'P', "TQPOCBA", "T", "after a window of its own: nothing"},
        {'P', 'b', "TQPOCBA", "T", "an owned window goes no lower than its owner"},
        {'P', 'C', "TQPOCBA", "T", "nor after a window below its owner"},
        {'Q', 't', "TQPOCBA", "T", "nor anywhere but above it"},
        {'O', 'm', "QPOTCBA", "OPQT", "HWND_TOPMOST on an owner makes its owned windows topmost"},
        {'C', 'm', "CTQPOBA", "CT", "a window made topmost goes above the others"},
    };
    for (const auto &c : cases) {
        // Building the windows anew for every row keeps the rows independent, so they can be
        // added, removed or reordered freely.
        set_up();
        std::string what = std::string(1, c.window) + " after " + c.after + ": " + c.what;
        // SWP_NOMOVE and SWP_NOSIZE make the four zeros ignored. SWP_NOACTIVATE matters for the
        // result: activating a window can raise it, which would mix a second change of order into
        // the one being tested.
        CHECK_MSG(SetWindowPos(named[c.window - 'A'], by_letter(c.after), 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE),
                  what + ": SetWindowPos succeeds");
        CHECK_TEXT(top_order(), c.order, what);
        CHECK_TEXT(topmost_set(), c.topmost, what + ": the topmost windows");
        destroy_named();
    }
}

// A window that a topmost window owns is made topmost.  Leaving the band,
// an owner takes its owned windows along, and an owned window its owners.
void test_topmost_owners()
{
    // Round 0 moves the owner O and round 1 the owned window P; both must end in the same state.
    for (int which = 0; which < 2; which++) {
        make_named('O', WS_EX_TOPMOST, 0);
        make_named('A', 0, 0);
        // P is created without WS_EX_TOPMOST, so if it shows up in the topmost set it can only
        // have got the bit through its owner.
        make_named('P', 0, named['O' - 'A']);
        CHECK_TEXT(topmost_set(), "OP", "a window owned by a topmost window is topmost");
        CHECK_TEXT(top_order(), "POA", "and lies above its owner");
        HWND moved = named[(which ? 'P' : 'O') - 'A'];
        SetWindowPos(moved, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const char *what = which ? "HWND_NOTOPMOST on the owned window takes its owner out too"
                                 : "HWND_NOTOPMOST on the owner takes its owned window out too";
        CHECK_TEXT(topmost_set(), "", what);
        CHECK_TEXT(top_order(), "POA", std::string(what) + ", at the top of the plain band");
        destroy_named();
    }
}

// SetWindowLong changes every bit of the extended style but WS_EX_TOPMOST.
void test_exstyle_topmost()
{
    HWND a = make_named('A', 0, 0);
    HWND t = make_named('T', WS_EX_TOPMOST, 0);
    // A asks for the topmost bit together with another one, which shows that the request is
    // carried out in part and not refused as a whole.
    SetWindowLongA(a, GWL_EXSTYLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    CHECK_MSG(GetWindowLongA(a, GWL_EXSTYLE) == WS_EX_TOOLWINDOW, "WS_EX_TOPMOST is not set by SetWindowLong");
    SetWindowLongA(t, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    CHECK_MSG(GetWindowLongA(t, GWL_EXSTYLE) == (WS_EX_TOPMOST | WS_EX_TOOLWINDOW),
              "nor cleared by it, while the other bits change");
    CHECK_TEXT(top_order(), "TA", "and the order stays");
    destroy_named();
}

// WM_STYLECHANGED carries the styles the window now has, so a request
// for WS_EX_TOPMOST that SetWindowLong leaves out is left out there too.
DWORD changed_new, changed_had;
// Counts the messages about the extended style only, so a change of the ordinary style would not
// disturb it.
int changed_count;

LRESULT CALLBACK style_noting_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // For this message wParam tells which of the two style words changed. GWL_EXSTYLE is negative,
    // hence the cast to the unsigned type of wParam before comparing.
    if (message == WM_STYLECHANGED && wParam == (WPARAM)GWL_EXSTYLE) {
        changed_count++;
        changed_new = ((const STYLESTRUCT *)lParam)->styleNew;
        // Read while the message is being handled, so it shows that the window already has its
        // final style at that moment, and not just after SetWindowLongA returns.
        changed_had = (DWORD)GetWindowLongA(hwnd, GWL_EXSTYLE);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void test_exstyle_topmost_messages()
{
    make_named('A', 0, 0);
    make_named('T', WS_EX_TOPMOST, 0);
    const struct {
        char letter;
        DWORD value, result;
        const char *what;
    } cases[] = {
        {'A', WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW, "WS_EX_TOPMOST asked of a plain window"},
        {'T', WS_EX_TOOLWINDOW, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "WS_EX_TOPMOST left out for a topmost window"},
    };
    for (const auto &c : cases) {
        HWND h = named[c.letter - 'A'];
        // The class procedure is DefWindowProcA, which the new procedure calls itself, so the old
        // value need not be kept. Installing it after creation leaves the messages of creation
        // out.
        SetWindowLongA(h, GWL_WNDPROC, (LONG)style_noting_proc);
        changed_count = 0;
        // All bits set equals neither expected result, so a message that never comes cannot pass
        // for a right one.
        changed_new = changed_had = 0xFFFFFFFF;
        SetWindowLongA(h, GWL_EXSTYLE, (LONG)c.value);
        std::string what = c.what;
        CHECK_MSG(changed_count == 1, what + ": one WM_STYLECHANGED");
        CHECK_MSG(changed_new == c.result && changed_had == c.result,
                  what + ": WM_STYLECHANGED tells the style the window has, got " + std::to_string(changed_new));
    }
    destroy_named();
}

void test_shell_window()
{
    // Needs a session in which no shell window has been set, so nothing run before this may leave
    // one behind.
    CHECK_MSG(GetShellWindow() == NULL, "no shell window at first");
    HWND s = make_named('S', 0, 0);
    make_named('A', 0, 0);
    HWND t = make_named('T', WS_EX_TOPMOST, 0);
    HWND child = CreateWindowExA(0, class_name, "c", WS_CHILD, 0, 0, 1, 1, s, 0, GetModuleHandleA(NULL), NULL);
    SetLastError(0);
    CHECK_MSG(!SetShellWindow(t), "a topmost window cannot be the shell window");
    CHECK_MSG(!SetShellWindow(child), "nor a child window");
    CHECK_MSG(!SetShellWindow((HWND)0x1234), "nor a made-up handle");
    CHECK_MSG(SetShellWindow(s) && GetShellWindow() == s, "S becomes the shell window");
    CHECK_TEXT(top_order(), "TAS", "and goes to the bottom");
    CHECK_MSG(!SetShellWindow(s) && !SetShellWindow(named['A' - 'A']) && !SetShellWindow(NULL),
              "there is one shell window; no call replaces or clears it");
    // These rows build on one another, unlike those of the top-level test: each starts from the
    // order the row before it left. The last one puts T below A, giving ATS, and so takes T out of
    // the topmost band.
    const struct {
        HWND window, after;
        const char *order, *what;
    } cases[] = {
        {s, HWND_TOP, "TAS", "HWND_TOP on the shell window: it stays at the bottom"},
        {s, HWND_TOPMOST, "TAS", "HWND_TOPMOST on the shell window: it stays, and is not made topmost"},
        {s, named['T' - 'A'], "TAS", "the shell window after another: it stays"},
        {named['A' - 'A'], HWND_BOTTOM, "TAS", "HWND_BOTTOM on another window: just above the shell window"},
        {named['T' - 'A'], s, "ATS", "another window after the shell window: just above it"},
    };
    for (const auto &c : cases) {
        CHECK_MSG(SetWindowPos(c.window, c.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE),
                  std::string(c.what) + ": SetWindowPos succeeds");
        CHECK_TEXT(top_order(), c.order, c.what);
    }
    CHECK_MSG(!(GetWindowLongA(s, GWL_EXSTYLE) & WS_EX_TOPMOST), "the shell window is never topmost");
    // B lands above T because T is a plain window by now; were it still topmost, the order would
    // be TBAS.
    make_named('B', 0, 0);
    CHECK_TEXT(top_order(), "BATS", "a new window goes on top, the shell window stays");
    DestroyWindow(s);
    // The slot is cleared by hand because S was destroyed directly. Its unlettered child went with
    // it.
    named['S' - 'A'] = 0;
    CHECK_MSG(GetShellWindow() == NULL, "the shell window goes with its window");
    HWND a = named['A' - 'A'];
    // The order before this is BAT, so here the move to the bottom is visible: A goes below T,
    // giving BTA.
    CHECK_MSG(SetShellWindow(a) && GetShellWindow() == a, "then another can be it");
    CHECK_TEXT(top_order(), "BTA", "at the bottom");
    destroy_named();
    CHECK_MSG(GetShellWindow() == NULL, "and none is left");
}

// Children are placed below their existing siblings when created, the reverse of new popups, so A
// to D read ABCD without any move.
void test_child_order()
{
    HWND parent = make_named('Z', 0, 0);
    for (char c = 'A'; c <= 'D'; c++)
        named[c - 'A'] = CreateWindowExA(0, class_name, "c", WS_CHILD, 0, 0, 1, 1, parent, 0, GetModuleHandleA(NULL),
                                         NULL);
    CHECK_TEXT(order_of(GetWindow(parent, GW_CHILD)), "ABCD", "children in creation order, the first on top");
    // The rows are cumulative. D made HWND_TOPMOST turns BCAD into DBCA, and B sent to HWND_TOP
    // then stays below D, since topmost children form a band of their own. HWND_NOTOPMOST puts D
    // at the top of the plain children, which is the same place, so only the last row moves it
    // again.
    const struct {
        char window, after;
        const char *order;
    } cases[] = {
        {'D', 't', "DABC"}, {'D', 'b', "ABCD"}, {'A', 'C', "BCAD"}, {'A', 'A', "BCAD"}, {'B', 'n', "BCAD"},
        {'D', 'm', "DBCA"}, {'B', 't', "DBCA"}, {'D', 'n', "DBCA"}, {'D', 'b', "BCAD"},
    };
    for (const auto &c : cases) {
        SetWindowPos(named[c.window - 'A'], by_letter(c.after), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        CHECK_TEXT(order_of(GetWindow(parent, GW_CHILD)), c.order,
                   std::string("child ") + c.window + " after " + c.after);
    }
    // The parent is a valid window, so the call fails because of its relation to A and not because
    // of a bad handle.
    CHECK_MSG(!SetWindowPos(named['A' - 'A'], parent, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE) &&
                  GetLastError() == ERROR_INVALID_PARAMETER,
              "a child cannot go after a window that is no sibling");
    destroy_named();
}

// Destroying an owner destroys the top-level windows it owns, those they
// own too, before the owner itself hears WM_DESTROY.
std::string destroyed;

// The letters are added in the order in which the windows hear WM_DESTROY. The handle must still
// be in the table at that time, so slots may be cleared only after the destruction.
LRESULT CALLBACK logging_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        char c = letter_of(hwnd);
        if (c)
            destroyed += c;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void test_owner_destruction()
{
    set_up();
    HWND o = named['O' - 'A'];
    // R belongs to O as owner but is a child of C now; S is owned by a
    // child window.
    make_named('R', 0, o);
    HWND c = named['C' - 'A'];
    HWND child = CreateWindowExA(0, class_name, "c", WS_CHILD, 0, 0, 1, 1, c, 0, GetModuleHandleA(NULL), NULL);
    named['K' - 'A'] = child;
    make_named('S', 0, 0);
    // The owner is set afterwards because CreateWindowExA, given a child window as owner, would
    // take its top-level window C instead.
    SetWindowLongA(named['S' - 'A'], GWL_HWNDPARENT, (LONG)child);
    // SetParent does not touch WS_CHILD, so the style is changed first to make R a real child of
    // C.
    SetWindowLongA(named['R' - 'A'], GWL_STYLE, WS_CHILD);
    SetParent(named['R' - 'A'], c);
    // Done once all relations are in place, for every lettered window, so that one destroyed by
    // mistake would show up in the string too.
    for (int i = 0; i < 26; i++)
        if (named[i])
            SetWindowLongA(named[i], GWL_WNDPROC, (LONG)logging_proc);
    destroyed.clear();
    CHECK(DestroyWindow(o));
    CHECK_TEXT(destroyed, "QPO", "the owned windows go first, the most deeply owned first");
    CHECK_MSG(IsWindow(named['R' - 'A']), "a window that became a child survives its owner");
    // Only the stored handle value is compared; O itself no longer exists here.
    CHECK_MSG(GetWindow(named['R' - 'A'], GW_OWNER) == o, "and keeps the gone owner's handle");
    destroyed.clear();
    DestroyWindow(child);
    CHECK_TEXT(destroyed, "K", "a child window takes none of the windows it owns");
    CHECK_MSG(IsWindow(named['S' - 'A']), "the window it owned is still there");
    // These four are gone, while T, A, B, C, R and S are left for destroy_named.
    named['O' - 'A'] = named['P' - 'A'] = named['Q' - 'A'] = named['K' - 'A'] = 0;
    destroy_named();
}

// ---- reparenting across threads -----------------------------------------

struct other_thread {
    // Shared by the test and its second thread. `window` is written before `ready` is signalled,
    // so the test may read it only after waiting for that event. The object is a local of the test
    // and must outlive the thread.
    HWND window = 0;
    HANDLE ready = 0, stop = 0, thread = 0;
    DWORD id = 0;
    volatile LONG destroy = 0; // set: destroy the window, then go on
};

DWORD WINAPI other_main(void *arg)
{
    other_thread *o = (other_thread *)arg;
    o->window = CreateWindowExA(0, class_name, "other", WS_POPUP, 0, 0, 50, 50, 0, 0, GetModuleHandleA(NULL), NULL);
    SetEvent(o->ready);
    // The thread must keep handling messages while it waits, since calls made by the test on its
    // window may send messages here. It returns without destroying its window, which leaves that
    // to the system as the thread ends; the second half of the test relies on this.
    while (WaitForSingleObject(o->stop, 0) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // Reading and clearing the flag in one step makes one request destroy the window once.
        // `ready` is used again to report that it is done.
        if (InterlockedExchange(&o->destroy, 0)) {
            DestroyWindow(o->window);
            SetEvent(o->ready);
        }
        // Setting `destroy` wakes nobody, so the 10 ms limit is what gets the flag noticed. `stop`
        // or a message ends the wait sooner.
        MsgWaitForMultipleObjects(1, &o->stop, FALSE, 10, QS_ALLINPUT);
    }
    return 0;
}

// Thread id noted by the procedure below. The test sets it to 0 first, which is no thread's id, so
// a missing WM_DESTROY is noticed.
volatile DWORD destroy_thread;

LRESULT CALLBACK thread_noting_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        destroy_thread = GetCurrentThreadId();
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Pumps the calling thread's queue until `h` is signalled.
bool pump_until(HANDLE h)
{
    // With no messages coming in, 2000 rounds of 10 ms give up after about 20 seconds; messages
    // shorten a round.
    for (int i = 0; i < 2000; i++) {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // With one handle, WAIT_OBJECT_0 means `h`, and the next value means that input arrived.
        // That and a timeout both lead to another round of dispatching.
        if (MsgWaitForMultipleObjects(1, &h, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0)
            return true;
    }
    return false;
}

void test_cross_thread_parents()
{
    other_thread o;
    // `ready` resets itself when a wait succeeds, so it can report twice. `stop` is a manual-reset
    // event and stays set once signalled.
    o.ready = CreateEventA(NULL, FALSE, FALSE, NULL);
    o.stop = CreateEventA(NULL, TRUE, FALSE, NULL);
    o.thread = CreateThread(NULL, 0, other_main, &o, 0, &o.id);
    if (!CHECK(WaitForSingleObject(o.ready, 20000) == WAIT_OBJECT_0))
        return;
    HWND mine = CreateWindowExA(0, class_name, "mine", WS_POPUP, 0, 0, 20, 20, 0, 0, GetModuleHandleA(NULL), NULL);
    HWND w = CreateWindowExA(0, class_name, "w", WS_CHILD, 0, 0, 10, 10, mine, 0, GetModuleHandleA(NULL), NULL);
    SetWindowLongA(w, GWL_WNDPROC, (LONG)thread_noting_proc);

    // SetParent returns the previous parent, so each call here also checks the state the one
    // before it left.
    CHECK_MSG(SetParent(w, o.window) == mine, "a window goes under another thread's window");
    CHECK_MSG(GetParent(w) == o.window && IsChild(o.window, w) && GetAncestor(w, GA_ROOT) == o.window,
              "the relations follow it");
    CHECK_MSG(GetWindow(o.window, GW_CHILD) == w, "it is the other window's child");
    CHECK_MSG(GetWindowThreadProcessId(w, NULL) == GetCurrentThreadId(), "and stays this thread's window");
    CHECK_MSG(!IsChild(mine, w) && !GetWindow(mine, GW_CHILD), "its old parent has no child left");

    // The window is a WS_POPUP, for which GetParent would tell the owner; GA_PARENT asks for the
    // real parent. The chain is now `mine`, then the other thread's window, then `w`, which makes
    // `mine` the root of `w`.
    CHECK_MSG(SetParent(o.window, mine) == GetDesktopWindow() && GetAncestor(o.window, GA_PARENT) == mine,
              "the other thread's window goes under this thread's");
    CHECK_MSG(GetAncestor(w, GA_ROOT) == mine, "taking its child along");
    CHECK_MSG(SetParent(o.window, NULL) == mine && GetAncestor(o.window, GA_PARENT) == GetDesktopWindow(),
              "and back to the desktop");

    // The other thread destroys its window, and this thread's child in it,
    // whose procedure runs on this thread.
    destroy_thread = 0;
    InterlockedExchange(&o.destroy, 1);
    // A plain wait would not do: the other thread's DestroyWindow needs this thread to run the
    // procedure of `w`, and that happens only while messages are being pumped here.
    CHECK_MSG(pump_until(o.ready), "the other thread destroyed its window");
    CHECK_MSG(!IsWindow(w) && destroy_thread == GetCurrentThreadId(),
              "the child went with it, told on its own thread");

    // A window of this thread inside the other thread's window when that
    // thread ends goes with it.
    InterlockedExchange(&o.destroy, 0);
    // The window of this thread is already gone, so its end has nothing left to take along; that
    // case needs the fresh thread below.
    SetEvent(o.stop);
    WaitForSingleObject(o.thread, 20000);
    CloseHandle(o.thread);

    other_thread o2;
    o2.ready = CreateEventA(NULL, FALSE, FALSE, NULL);
    o2.stop = CreateEventA(NULL, TRUE, FALSE, NULL);
    o2.thread = CreateThread(NULL, 0, other_main, &o2, 0, &o2.id);
    WaitForSingleObject(o2.ready, 20000);
    HWND w2 = CreateWindowExA(0, class_name, "w2", WS_CHILD, 0, 0, 10, 10, mine, 0, GetModuleHandleA(NULL), NULL);
    SetParent(w2, o2.window);
    SetEvent(o2.stop);
    // This wait handles no messages, unlike pump_until. The end of the thread must therefore get
    // rid of `w2` without waiting for this thread to answer, or the 20 seconds run out and the
    // check fails.
    CHECK_MSG(WaitForSingleObject(o2.thread, 20000) == WAIT_OBJECT_0, "the other thread ended");
    CHECK_MSG(!IsWindow(o2.window) && !IsWindow(w2), "its window went, and this thread's child in it");
    // GetParent also returns null for a valid window without a parent, so the cleared error code
    // is what tells the two apart.
    SetLastError(0);
    CHECK_MSG(!GetParent(w2) && GetLastError() == ERROR_INVALID_WINDOW_HANDLE, "the child's handle names nothing");
    CHECK_MSG(!GetWindow(mine, GW_CHILD), "nothing came back to the old parent");
    CloseHandle(o2.thread);
    DestroyWindow(mine);
    // The events are closed only after waiting for both threads, which use them until they end.
    CloseHandle(o.ready);
    CloseHandle(o.stop);
    CloseHandle(o2.ready);
    CloseHandle(o2.stop);
}

} // namespace

int main()
{
    // Without the class no window can be created, so the tests are skipped. DefWindowProcA serves
    // as its procedure because tests that watch messages install their own on single windows.
    if (!CHECK(register_test_class(class_name, DefWindowProcA)))
        return check::summary("user32_zorder");
    test_top_level_order();
    test_topmost_owners();
    test_exstyle_topmost();
    test_exstyle_topmost_messages();
    test_shell_window();
    test_child_order();
    test_owner_destruction();
    test_cross_thread_parents();
    return check::summary("user32_zorder");
}
