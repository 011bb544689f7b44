/* Window relation tests: the parent, owner, root and root-owner relations
   of windows of every kind before and after their style, parent or owner
   changes; the order of WM_GETMINMAXINFO and WM_NCCREATE at creation; the
   CBT hook's view of every creation; positions and sizes beyond 16 bits;
   menus on top-level and child windows; the Z order of child windows; the
   shell window and its place in the Z order; MDI children made in every
   way user32 offers; and the big and small icons of a window. */
#include <assert.h>
#include <string.h>

#include <windows.h>

#include "test.h"

// Checks how user32 relates, creates, orders and moves windows, with each expectation reported
// through ok(). win_entry drives it: it looks up GetAncestor, registers the window classes,
// installs the CBT hook, creates the two main windows and then runs the check functions in turn.
// Many verdicts fall in callbacks, not in the caller: the hook and the window procedures judge
// windows while they are being created or moved, and the MDI checks run inside the frame's
// WM_CREATE. The main windows, the hook handle and the looked-up functions are module statics, so
// they must be set before the checks that read them.
typedef HWND(WINAPI *get_ancestor_fn)(HWND, UINT);
typedef BOOL(WINAPI *set_shell_window_fn)(HWND);

// Set once in win_entry. The static tables cannot hold handles known only at run time, so they
// name these windows by the codes 'M' and '2', which relation_handle turns into the current
// values.
static HWND hwndMain, hwndMain2;
// Looked up at run time and null where user32 does not export GetAncestor; expect_relations then
// leaves out the GA_PARENT, GA_ROOT and GA_ROOTOWNER checks and still makes the other three.
static get_ancestor_fn pGetAncestor;
static set_shell_window_fn pSetShellWindow;
static HHOOK hhook;

/* The marker that the window procedures leave on WM_GETMINMAXINFO. */
#define MINMAX_MARKER 0x20031021

/* ---- relations -------------------------------------------------------- */

static void expect_relations(HWND hwnd, HWND parent, HWND gwl_parent, HWND get_parent, HWND owner, HWND root,
                             HWND root_owner)
{
    // The six expected handles come in the order the tables use: GA_PARENT, GWL_HWNDPARENT,
    // GetParent, GW_OWNER, GA_ROOT, GA_ROOTOWNER. A null argument is an expectation like the
    // others: the query must return null, as for the desktop, where all six are 0.
    HWND res;

    if (pGetAncestor) {
        res = pGetAncestor(hwnd, GA_PARENT);
        ok(res == parent, "Wrong result for GA_PARENT %p expected %p\n", res, parent);
    }
    res = (HWND)GetWindowLongA(hwnd, GWL_HWNDPARENT);
    ok(res == gwl_parent, "Wrong result for GWL_HWNDPARENT %p expected %p\n", res, gwl_parent);
    res = GetParent(hwnd);
    ok(res == get_parent, "Wrong result for GetParent %p expected %p\n", res, get_parent);
    res = GetWindow(hwnd, GW_OWNER);
    ok(res == owner, "Wrong result for GW_OWNER %p expected %p\n", res, owner);
    if (pGetAncestor) {
        res = pGetAncestor(hwnd, GA_ROOT);
        ok(res == root, "Wrong result for GA_ROOT %p expected %p\n", res, root);
        res = pGetAncestor(hwnd, GA_ROOTOWNER);
        ok(res == root_owner, "Wrong result for GA_ROOTOWNER %p expected %p\n", res, root_owner);
    }
}

// The parent argument turns into a real parent or an owner depending on the style, which is what
// the relation tables explore. A failed creation is reported but the null handle is still
// returned, so later checks on it fail as well instead of stopping the run.
static HWND make_tool_window(DWORD style, HWND parent)
{
    HWND ret = CreateWindowExA(0, "ToolWindowClass", "Tool window 1", style, 0, 0, 100, 100, parent, 0, 0, NULL);
    ok(ret != 0, "Creation failed\n");
    return ret;
}

/* One case of the relation matrix: W as created, then after each style
   change, then one more window for each extra style. */
struct relation_row {
    DWORD style; /* (DWORD)-1 ends the rows; 0 with `change` is a change to style 0 */
    int change;  /* 0: the window as created; 1: after SetWindowLongA(GWL_STYLE, style); 2: change, no check */
    char rel[7]; /* D M 2 (hwndMain2) C W 0 for each of the six relations */
};

// The rows run until a style of (DWORD)-1 or until all five are used. A case with fewer than five
// rows needs that end mark: the rest of the array is zero-filled, and a zero row would be taken as
// a check that all six relations are null. trace_text is used as a format and must contain exactly
// one %p. The extra styles are created with the same parent as the case.
struct relation_case {
    DWORD style;
    char parent; /* 0, D, M or C */
    const char *trace_text;
    struct relation_row rows[5];
    DWORD extra[3];
    int extra_count;
};

// Any code without a case of its own gives null. That covers the character '0' in a relation
// string, the value 0 used as a case's parent, and the terminating zero of an empty string.
static HWND relation_handle(char c, HWND desktop, HWND child, HWND w)
{
    switch (c) {
    case 'D': return desktop;
    case 'M': return hwndMain;
    case '2': return hwndMain2;
    case 'C': return child;
    case 'W': return w;
    }
    return 0;
}

// Each string gives GA_PARENT, GWL_HWNDPARENT, GetParent, GW_OWNER, GA_ROOT and GA_ROOTOWNER. Take
// an overlapped window created with parent M, "DM0MWW": it sits under the desktop, is owned by M,
// yet GetParent gives null. After a change to WS_POPUP it reads "DMMMWM", because GetParent now
// reports the owner and the root owner climbs to M. A window created with parent C but without a
// plain WS_CHILD style shows M as its owner, since the owner becomes the top-level window above C.
static const struct relation_case relation_cases[] = {
    {WS_CHILD, 'M', "created child %p\n",
     {{0, 0, "MMM0MM"}, {0, 1, "MM00MW"}, {WS_POPUP, 1, "MM00MW"}, {WS_CHILD | WS_POPUP, 1, "MM00MW"},
      {WS_CHILD, 2, ""}},
     {WS_CHILD | WS_MAXIMIZE, WS_CHILD | WS_THICKFRAME, WS_POPUP | WS_THICKFRAME}, 3},
    {WS_CHILD, 'D', "created child of desktop %p\n",
     {{0, 0, "D0D0WD"}, {WS_POPUP, 1, "D000WW"}, {0, 1, "D000WW"}, {(DWORD)-1, 0, ""}},
     {WS_CHILD | WS_MAXIMIZE, WS_CHILD | WS_MINIMIZE}, 2},
    {WS_CHILD, 'C', "created child of child %p\n",
     {{0, 0, "CCC0MM"}, {0, 1, "CC00MW"}, {WS_POPUP, 1, "CC00MW"}, {(DWORD)-1, 0, ""}},
     {WS_CHILD | WS_MAXIMIZE, WS_CHILD | WS_MINIMIZE}, 2},
    {0, 0, "created top-level %p\n",
     {{0, 0, "D000WW"}, {WS_POPUP, 1, "D000WW"}, {WS_CHILD, 1, "D0D0WD"}, {(DWORD)-1, 0, ""}},
     {WS_MAXIMIZE}, 1},
    {0, 'M', "created owned top-level %p\n",
     {{0, 0, "DM0MWW"}, {WS_POPUP, 1, "DMMMWM"}, {WS_CHILD, 1, "DMDMWD"}, {(DWORD)-1, 0, ""}},
     {WS_MAXIMIZE}, 1},
    {WS_POPUP, 0, "created popup %p\n",
     {{0, 0, "D000WW"}, {WS_CHILD, 1, "D0D0WD"}, {0, 1, "D000WW"}, {(DWORD)-1, 0, ""}},
     {WS_POPUP | WS_MAXIMIZE}, 1},
    {WS_POPUP, 'M', "created owned popup %p\n",
     {{0, 0, "DMMMWM"}, {WS_CHILD, 1, "DMDMWD"}, {0, 1, "DM0MWW"}, {(DWORD)-1, 0, ""}},
     {WS_POPUP | WS_MAXIMIZE}, 1},
    {0, 'C', "created top-level owned by child %p\n", {{0, 0, "DM0MWW"}, {(DWORD)-1, 0, ""}}, {WS_MAXIMIZE}, 1},
    {WS_POPUP, 'D', "created popup owned by desktop %p\n", {{0, 0, "D000WW"}, {(DWORD)-1, 0, ""}},
     {WS_POPUP | WS_MAXIMIZE}, 1},
    {WS_POPUP, 'C', "created popup owned by child %p\n", {{0, 0, "DMMMWM"}, {(DWORD)-1, 0, ""}},
     {WS_POPUP | WS_MAXIMIZE}, 1},
    {WS_CHILD | WS_POPUP, 0, "created WS_CHILD popup %p\n", {{0, 0, "D000WW"}, {(DWORD)-1, 0, ""}},
     {WS_CHILD | WS_POPUP | WS_MAXIMIZE}, 1},
    {WS_CHILD | WS_POPUP, 'M', "created owned WS_CHILD popup %p\n", {{0, 0, "DMMMWM"}, {(DWORD)-1, 0, ""}},
     {WS_CHILD | WS_POPUP | WS_MAXIMIZE}, 1},
};

// The position in the string decides which relation a letter stands for, so the argument order
// here has to stay in step with expect_relations and with the strings in relation_cases.
static void check_relation_row(const char *rel, HWND desktop, HWND child, HWND w)
{
    expect_relations(w, relation_handle(rel[0], desktop, child, w), relation_handle(rel[1], desktop, child, w),
                     relation_handle(rel[2], desktop, child, w), relation_handle(rel[3], desktop, child, w),
                     relation_handle(rel[4], desktop, child, w), relation_handle(rel[5], desktop, child, w));
}

// Runs the table from top to bottom. Each case gets a fresh window whose style is changed step by
// step, so a row depends on the rows before it and cannot be moved within its case. The window
// codes D, M, 2 and C refer to windows that outlive the loop; only W is new for each case.
static void check_relation_matrix(HWND desktop, HWND child)
{
    unsigned i;
    int j;

    for (i = 0; i < sizeof(relation_cases) / sizeof(relation_cases[0]); i++) {
        const struct relation_case *c = &relation_cases[i];
        // No case names W as its parent, and the window does not exist yet, so null is passed for
        // it.
        HWND parent = relation_handle(c->parent, desktop, child, 0);
        HWND w = make_tool_window(c->style, parent);

        trace(c->trace_text, w);
        // Testing the bound first keeps the loop within the array for the first case, which fills
        // all five rows and has no end mark.
        for (j = 0; j < 5 && c->rows[j].style != (DWORD)-1; j++) {
            // A row with change 0 describes the window as it was created. Values 1 and 2 both
            // write the style; 2 skips the check, as in the first case, where WS_CHILD is put back
            // just before the window is destroyed.
            if (c->rows[j].change)
                SetWindowLongA(w, GWL_STYLE, c->rows[j].style);
            if (c->rows[j].change != 2)
                check_relation_row(c->rows[j].rel, desktop, child, w);
        }
        DestroyWindow(w);
        // These windows get no relation check. Their creation is the test: tool_window_checks_proc
        // decides at WM_NCCREATE whether WM_GETMINMAXINFO had to come first, and the CBT hook
        // compares the styles. For example, WS_CHILD | WS_THICKFRAME must have had the message,
        // while WS_CHILD | WS_MAXIMIZE must not.
        for (j = 0; j < c->extra_count; j++) {
            w = make_tool_window(c->extra[j], parent);
            DestroyWindow(w);
        }
    }
}

/* One step of a parent or owner change: SetWindowLongA(GWL_HWNDPARENT) or
   SetParent, the previous value it must return, the relations after it. */
struct change_step {
    char how;      /* 'L': GWL_HWNDPARENT, 'P': SetParent, 0: no step */
    char target;   /* D M 2 C O 0 */
    char returns;  /* the previous value */
    char rel[7];
};

// Adds the code O, a window made for a single case, to the codes of relation_handle. Cases without
// such a window pass null for the owner and do not use the letter.
static HWND change_handle(char c, HWND desktop, HWND child, HWND owner, HWND w)
{
    return c == 'O' ? owner : relation_handle(c, desktop, child, w);
}

// Applies the steps to one window in order, so each expected previous value is the state that the
// step before it left. The relations are checked after every step, also when how is 0 and nothing
// is changed. The count must match the length of the array passed in.
static void run_change_steps(const struct change_step *steps, int count, HWND desktop, HWND child, HWND owner,
                             HWND w)
{
    int i;

    for (i = 0; i < count; i++) {
        const struct change_step *s = &steps[i];
        HWND target = change_handle(s->target, desktop, child, owner, w);
        HWND expected = change_handle(s->returns, desktop, child, owner, w);
        HWND ret;

        if (s->how == 'L') {
            ret = (HWND)SetWindowLongA(w, GWL_HWNDPARENT, (LONG_PTR)target);
            // Both branches compare with the same expected value and differ only in the message. A
            // return of 0 is the right answer when the window had no parent or owner to report, as
            // for a fresh top-level window.
            if (expected)
                ok(ret == expected, "GWL_HWNDPARENT return value %p expected %p\n", ret, expected);
            else
                ok(!ret, "GWL_HWNDPARENT return value %p expected 0\n", ret);
        } else if (s->how == 'P') {
            ret = SetParent(w, target);
            ok(ret == expected, "SetParent return value %p expected %p\n", ret, expected);
        }
        expect_relations(w, change_handle(s->rel[0], desktop, child, owner, w),
                         change_handle(s->rel[1], desktop, child, owner, w),
                         change_handle(s->rel[2], desktop, child, owner, w),
                         change_handle(s->rel[3], desktop, child, owner, w),
                         change_handle(s->rel[4], desktop, child, owner, w),
                         change_handle(s->rel[5], desktop, child, owner, w));
    }
}

static void check_parent_changes(HWND desktop, HWND child)
{
    // GWL_HWNDPARENT changes the parent while the window sits under an ordinary window, but the
    // owner once it sits under the desktop. The steps show the switch: after the move to D the
    // window reads "D0D0WD", and the next step with C gives "DCDCWD", so GA_PARENT stays the
    // desktop and GW_OWNER becomes C.
    static const struct change_step case13[] = {
        {'L', '2', 'M', "222022"}, {'L', 'C', '2', "CCC0MM"}, {'L', 'D', 'C', "D0D0WD"},
        {'L', 'C', 0, "DCDCWD"},   {'L', 0, 'C', "D0D0WD"},
    };
    // Here the owner is set after creation and is kept exactly as given: with C the window reads
    // "DC0CWW". That differs from a creation with parent C, where relation_cases expects M as the
    // owner.
    static const struct change_step case14[] = {
        {'L', '2', 0, "D202WW"}, {'L', 'C', '2', "DC0CWW"}, {'L', 0, 'C', "D000WW"},
    };
    // The same three steps as for the overlapped window, but with WS_POPUP GetParent reports the
    // owner and the root owner follows the chain. With owner C the string is "DCCCWM", since C
    // leads on to M.
    static const struct change_step case15[] = {
        {'L', '2', 0, "D222W2"}, {'L', 'C', '2', "DCCCWM"}, {'L', 0, 'C', "D000WW"},
    };
    // SetParent returns the previous parent: M first, then the desktop, then C. Each step moves
    // the window for good, so a return value is always the target of the step before.
    static const struct change_step case16[] = {
        {'P', 'D', 'M', "D0D0WD"}, {'P', 'C', 'D', "CCC0MM"}, {'P', '2', 'C', "222022"},
    };
    static const struct change_step case17[] = {{'P', 'C', 'D', "CC00MW"}};
    // Parent and owner are separate here. The popup is owned by hwndMain2, and SetParent puts it
    // under C: "CC22M2". GWL_HWNDPARENT then moves it from C to M and leaves the owner alone,
    // giving "MM22M2", because the window no longer sits under the desktop.
    static const struct change_step case18[] = {{'P', 'C', 'D', "CC22M2"}, {'L', 'M', 'C', "MM22M2"}};
    static const struct change_step case19[] = {{'P', 'C', 'D', "CCOOMO"}};
    // A step with how 0 changes nothing and only has the relations checked as they stand after
    // creation.
    static const struct change_step case20[] = {{0, 0, 0, "DOOOWO"}};
    static const struct change_step case21[] = {{'L', 'O', 0, "DOOOW2"}};
    HWND w, owner;

    w = make_tool_window(WS_CHILD, hwndMain);
    trace("created child %p\n", w);
    run_change_steps(case13, 5, desktop, child, 0, w);
    DestroyWindow(w);

    w = make_tool_window(0, 0);
    trace("created top-level %p\n", w);
    run_change_steps(case14, 3, desktop, child, 0, w);
    DestroyWindow(w);

    w = make_tool_window(WS_POPUP, 0);
    trace("created popup %p\n", w);
    run_change_steps(case15, 3, desktop, child, 0, w);
    DestroyWindow(w);

    w = make_tool_window(WS_CHILD, hwndMain);
    trace("created child %p\n", w);
    run_change_steps(case16, 3, desktop, child, 0, w);
    DestroyWindow(w);

    w = make_tool_window(0, 0);
    trace("created top-level %p\n", w);
    run_change_steps(case17, 1, desktop, child, 0, w);
    DestroyWindow(w);

    w = make_tool_window(WS_POPUP, hwndMain2);
    trace("created owned popup %p\n", w);
    run_change_steps(case18, 2, desktop, child, 0, w);
    DestroyWindow(w);

    /* A popup put under another parent survives its owner. */
    owner = make_tool_window(0, 0);
    w = make_tool_window(WS_POPUP, owner);
    trace("created owner %p and popup %p\n", owner, w);
    run_change_steps(case19, 1, desktop, child, owner, w);
    DestroyWindow(owner);
    ok(IsWindow(w), "Window %p destroyed by owner destruction\n", w);
    // The dead owner's handle is still expected from GetParent, GW_OWNER and GA_ROOTOWNER. The
    // relations are stored handles that the owner's destruction does not clear for a window living
    // under another parent.
    expect_relations(w, child, child, owner, owner, hwndMain, owner);
    ok(!IsWindow(owner), "Owner %p not destroyed\n", owner);
    DestroyWindow(w);

    /* A popup owned from its creation goes with its owner. */
    owner = make_tool_window(0, 0);
    w = make_tool_window(WS_POPUP, owner);
    trace("created owner %p and popup %p\n", owner, w);
    run_change_steps(case20, 1, desktop, child, owner, w);
    DestroyWindow(owner);
    ok(!IsWindow(w), "Window %p not destroyed by owner destruction\n", w);

    /* An owner that is a child window takes nothing with it. */
    owner = make_tool_window(WS_CHILD, hwndMain2);
    w = make_tool_window(WS_POPUP, 0);
    trace("created owner %p and popup %p\n", owner, w);
    run_change_steps(case21, 1, desktop, child, owner, w);
    DestroyWindow(owner);
    ok(IsWindow(w), "Window %p destroyed by owner destruction\n", w);
    ok(!IsWindow(owner), "Owner %p not destroyed\n", owner);
    // Before the owner died the root owner was hwndMain2, reached through the owner's own parent.
    // With the owner gone the climb ends at its stale handle, so the last expected value changes
    // from hwndMain2 to owner while the other five stay as they were.
    expect_relations(w, desktop, owner, owner, owner, w, owner);
    DestroyWindow(w);
}

// Makes the child that stands for C in all the tables and keeps it alive through both the style
// matrix and the parent changes. It is destroyed at the end, which also leaves hwndMain without
// children, as check_child_order later requires.
static void check_parents_and_owners(void)
{
    HWND test, desktop = GetDesktopWindow(), child;
    LONG style;

    child = make_tool_window(WS_CHILD, hwndMain);
    trace("main window %p main2 %p desktop %p child %p\n", hwndMain, hwndMain2, desktop, child);

    // WS_CHILD alone demands a parent. The table shows the contrast: WS_CHILD | WS_POPUP with no
    // parent is created and behaves as a top-level window.
    test = CreateWindowExA(0, "ToolWindowClass", "Tool window 1", WS_CHILD, 0, 0, 100, 100, 0, 0, 0, NULL);
    ok(!test, "WS_CHILD without parent created\n");

    expect_relations(desktop, 0, 0, 0, 0, 0, 0);
    // A return of 0 from SetWindowLongA can mean failure or a previous style of 0. Saving the
    // style first and comparing it after both attempts shows that the desktop was really left
    // unchanged.
    style = GetWindowLongA(desktop, GWL_STYLE);
    ok(!SetWindowLongA(desktop, GWL_STYLE, WS_POPUP), "Set GWL_STYLE on desktop succeeded\n");
    ok(!SetWindowLongA(desktop, GWL_STYLE, 0), "Set GWL_STYLE on desktop succeeded\n");
    ok(GetWindowLongA(desktop, GWL_STYLE) == style, "Desktop style changed\n");

    check_relation_matrix(desktop, child);

    trace("testing parent changes\n");
    expect_relations(desktop, 0, 0, 0, 0, 0, 0);
    check_parent_changes(desktop, child);

    DestroyWindow(child);
}

/* ---- window procedures and the hook ----------------------------------- */

static void trace_minmax(HWND hwnd, WPARAM wparam, LPARAM lparam)
{
    // The message can arrive before WM_NCCREATE, so the window itself has to remember it. The
    // marker goes into GWL_USERDATA, which starts at 0 for a new window, and check_nccreate_order
    // reads it back. Other code must not use that slot on windows of these two classes.
    MINMAXINFO *minmax = (MINMAXINFO *)lparam;

    trace("hwnd %p, WM_GETMINMAXINFO, %08x, %08lx\n", hwnd, wparam, (long)lparam);
    trace("ptReserved (%ld,%ld), ptMaxSize (%ld,%ld), ptMaxPosition (%ld,%ld)\n"
          "\t  ptMinTrackSize (%ld,%ld), ptMaxTrackSize (%ld,%ld)\n",
          minmax->ptReserved.x, minmax->ptReserved.y, minmax->ptMaxSize.x, minmax->ptMaxSize.y,
          minmax->ptMaxPosition.x, minmax->ptMaxPosition.y, minmax->ptMinTrackSize.x, minmax->ptMinTrackSize.y,
          minmax->ptMaxTrackSize.x, minmax->ptMaxTrackSize.y);
    SetWindowLongA(hwnd, GWL_USERDATA, MINMAX_MARKER);
}

/* Whether WM_GETMINMAXINFO came before WM_NCCREATE, and whether it had to. */
static void check_nccreate_order(HWND hwnd, const CREATESTRUCTA *cs, const char *before, const char *not_before)
{
    // Relies on trace_minmax having left its marker on this same window. The message is due before
    // WM_NCCREATE for a sizing border, or for a window that is neither child nor popup. So style 0
    // and WS_POPUP | WS_THICKFRAME need it, while a bare WS_POPUP or WS_CHILD must not have had
    // it. The two texts carry the name of the calling procedure.
    BOOL got = GetWindowLongA(hwnd, GWL_USERDATA) == MINMAX_MARKER;

    trace("WM_NCCREATE: hwnd %p, parent %p, style %08lx\n", hwnd, cs->hwndParent, cs->style);
    if (got)
        trace("%p got WM_GETMINMAXINFO\n", hwnd);
    if ((cs->style & WS_THICKFRAME) || !(cs->style & (WS_CHILD | WS_POPUP)))
        ok(got, "%s", before);
    else
        ok(!got, "%s", not_before);
}

static void check_winpos(const WINDOWPOS *winpos, BOOL position, BOOL size)
{
    trace("%p after %p, x %d, y %d, cx %d, cy %d flags %08x\n", winpos->hwnd, winpos->hwndInsertAfter, winpos->x,
          winpos->y, winpos->cx, winpos->cy, winpos->flags);
    if (position) {
        // Adding 32768 and casting to unsigned tests both ends of -32768..32767 at once. A value
        // of 32767 gives 65535 and passes; 32768 gives 65536 and fails; -32769 gives -1, which
        // turns into a huge unsigned number and fails.
        ok((unsigned)(winpos->x + 32768) <= 65535, "bad winpos->x %d\n", winpos->x);
        ok((unsigned)(winpos->y + 32768) <= 65535, "bad winpos->y %d\n", winpos->y);
    }
    if (size) {
        // The cast makes a negative size a large number, so a single comparison demands 0..32767.
        ok((unsigned)winpos->cx <= 32767, "bad winpos->cx %d\n", winpos->cx);
        ok((unsigned)winpos->cy <= 32767, "bad winpos->cy %d\n", winpos->cy);
    }
}

// Only looks at the messages: each case ends by passing the message on to DefWindowProcA, so the
// checks do not alter creation or moving. move_window_extremes depends on this procedure for its
// verdicts.
static LRESULT WINAPI main_window_checks_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    switch (msg) {
    case WM_GETMINMAXINFO:
        trace_minmax(hwnd, wparam, lparam);
        break;
    case WM_NCCREATE:
        check_nccreate_order(hwnd, (const CREATESTRUCTA *)lparam,
                             "main: WM_GETMINMAXINFO should have been received before WM_NCCREATE\n",
                             "main: WM_GETMINMAXINFO should NOT have been received before WM_NCCREATE\n");
        break;
    case WM_WINDOWPOSCHANGING: {
        const WINDOWPOS *winpos = (const WINDOWPOS *)lparam;
        // Where GetWindowLongW does not work it returns 0, which no real window procedure address
        // can be. The size check of WM_WINDOWPOSCHANGING is then left out; the position check
        // stays.
        BOOL wide_broken = !GetWindowLongW(hwnd, GWL_WNDPROC);

        trace("main: WM_WINDOWPOSCHANGING\n");
        // While the change is still pending, the coordinates count only if the flags say they are
        // to be used. A call with SWP_NOMOVE may carry any x and y.
        check_winpos(winpos, !(winpos->flags & SWP_NOMOVE), !(winpos->flags & SWP_NOSIZE) && !wide_broken);
        break;
    }
    case WM_WINDOWPOSCHANGED:
        trace("main: WM_WINDOWPOSCHANGED\n");
        // The flags are not consulted here: after the change both the position and the size must
        // be within range, also when the request had SWP_NOMOVE or SWP_NOSIZE.
        check_winpos((const WINDOWPOS *)lparam, TRUE, TRUE);
        break;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Makes the same creation-order check as the main window's procedure, but no position checks.
// Every window from make_tool_window passes through it, which is how the extra styles in
// relation_cases get tested.
static LRESULT WINAPI tool_window_checks_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    switch (msg) {
    case WM_GETMINMAXINFO:
        trace_minmax(hwnd, wparam, lparam);
        break;
    case WM_NCCREATE:
        check_nccreate_order(hwnd, (const CREATESTRUCTA *)lparam,
                             "tool: WM_GETMINMAXINFO should have been received before WM_NCCREATE\n",
                             "tool: WM_GETMINMAXINFO should NOT have been received before WM_NCCREATE\n");
        break;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

/* Registers a class of the module's one kind: style 0, no extra bytes,
   the program's instance, no icon, the arrow cursor, a white background,
   no menu. */
static BOOL register_test_class(WNDPROC proc, const char *name)
{
    // The structure is not cleared first, so each field must be assigned; one left out would hand
    // stack garbage to RegisterClassA. A name that is already registered makes the call fail, so
    // this works once per class name.
    WNDCLASSA cls;

    cls.style = 0;
    cls.lpfnWndProc = proc;
    cls.cbClsExtra = 0;
    cls.cbWndExtra = 0;
    cls.hInstance = GetModuleHandleA(0);
    cls.hIcon = 0;
    cls.hCursor = LoadCursorA(0, IDC_ARROW);
    cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    cls.lpszMenuName = NULL;
    cls.lpszClassName = name;
    return RegisterClassA(&cls) != 0;
}

static BOOL register_main_classes(void)
{
    return register_test_class(main_window_checks_proc, "MainWindowClass") &&
           register_test_class(tool_window_checks_proc, "ToolWindowClass");
}

// Runs for every window the thread creates while the hook is installed, whichever check function
// made it. The names are indexed by the hook code, 0 to 9; the cast to unsigned sends a negative
// code to "Unknown" instead of reading before the array.
static LRESULT CALLBACK creation_cbt_hook(int code, WPARAM wparam, LPARAM lparam)
{
    static const char *const names[] = {"HCBT_MOVESIZE", "HCBT_MINMAX", "HCBT_QS",
                                        "HCBT_CREATEWND", "HCBT_DESTROYWND", "HCBT_ACTIVATE",
                                        "HCBT_CLICKSKIPPED", "HCBT_KEYSKIPPED", "HCBT_SYSCOMMAND",
                                        "HCBT_SETFOCUS"};
    const char *name = (unsigned)code <= 9 ? names[code] : "Unknown";

    trace("CBT: %d (%s), %08x, %08lx\n", code, name, wparam, (long)lparam);
    if (code == HCBT_CREATEWND) {
        HWND hwnd = (HWND)wparam;
        const CBT_CREATEWNDA *createwnd = (const CBT_CREATEWNDA *)lparam;
        DWORD style, expected;

        trace("HCBT_CREATEWND: hwnd %p, parent %p, style %08lx\n", hwnd, createwnd->lpcs->hwndParent,
              createwnd->lpcs->style);
        // At this point the window exists but has received no message yet, so its stored style can
        // be compared with the creation record. WS_VISIBLE is taken out of the expected value
        // because the window becomes visible only later in its creation: a request for WS_CHILD |
        // WS_VISIBLE must show WS_CHILD here.
        ok(createwnd->hwndInsertAfter == HWND_TOP, "hwndInsertAfter should be always HWND_TOP\n");
        style = GetWindowLongA(hwnd, GWL_STYLE);
        expected = createwnd->lpcs->style & ~WS_VISIBLE;
        ok(style == expected, "style of hwnd and style in the CREATESTRUCT do not match: %08lx != %08lx\n", style,
           expected);
    }
    // The result of the next hook is passed on as it is. For HCBT_CREATEWND a nonzero result would
    // cancel the creation and break the checks that expect a window.
    return CallNextHookEx(hhook, code, wparam, lparam);
}

/* ---- positions, menus, child order ------------------------------------ */

static void move_window_extremes(HWND hwnd)
{
    // The verdict comes from check_winpos, so hwnd must belong to MainWindowClass. The first two
    // calls try sizes only, the last two positions only, each just past the 16-bit limits and far
    // beyond them. A height of -90000, for instance, has to reach the window procedure as
    // something from 0 to 32767.
    SetWindowPos(hwnd, 0, -32769, -40000, -32769, -90000, SWP_NOMOVE);
    SetWindowPos(hwnd, 0, 32768, 40000, 32768, 40000, SWP_NOMOVE);
    SetWindowPos(hwnd, 0, -32769, -40000, -32769, -90000, SWP_NOSIZE);
    SetWindowPos(hwnd, 0, 32768, 40000, 32768, 40000, SWP_NOSIZE);
}

// After each SetMenu call GetMenu is read again, so a failed call must also leave the earlier
// value in place. The window must come in without a menu and leaves without one.
static void check_window_menus(HWND hwnd)
{
    HMENU hMenu, ret;
    HWND child;
    BOOL res;

    hMenu = CreateMenu();
    assert(hMenu);

    ret = GetMenu(hwnd);
    ok(ret == 0, "unexpected menu id %p\n", ret);

    // The number 20 is no menu handle, so the call has to fail and change nothing.
    res = SetMenu(hwnd, (HMENU)20);
    ok(!res, "SetMenu with invalid menu handle should fail\n");
    ret = GetMenu(hwnd);
    ok(ret == 0, "unexpected menu id %p\n", ret);

    res = SetMenu(hwnd, hMenu);
    ok(res, "SetMenu on a top level window should not fail\n");
    ret = GetMenu(hwnd);
    ok(ret == hMenu, "unexpected menu id %p\n", ret);

    // Takes the menu off the window without destroying it. The handle is used again for the child
    // below and then freed by DestroyMenu; a menu still attached would have been destroyed along
    // with its window.
    res = SetMenu(hwnd, 0);
    ok(res, "SetMenu(0) on a top level window should not fail\n");
    ret = GetMenu(hwnd);
    ok(ret == 0, "unexpected menu id %p\n", ret);

    // For a child window the menu parameter is its control identifier, and GetMenu returns that
    // number. So 10 is expected after each SetMenu call on the child, all of which must fail.
    child = CreateWindowExA(0, "static", NULL, WS_CHILD, 0, 0, 0, 0, hwnd, (HMENU)10, 0, NULL);
    assert(child);

    ret = GetMenu(child);
    ok(ret == (HMENU)10, "unexpected menu id %p\n", ret);

    res = SetMenu(child, (HMENU)20);
    ok(!res, "SetMenu with invalid menu handle should fail\n");
    ret = GetMenu(child);
    ok(ret == (HMENU)10, "unexpected menu id %p\n", ret);

    res = SetMenu(child, hMenu);
    ok(!res, "SetMenu on a child window should fail\n");
    ret = GetMenu(child);
    ok(ret == (HMENU)10, "unexpected menu id %p\n", ret);

    res = SetMenu(child, 0);
    ok(!res, "SetMenu(0) on a child window should fail\n");
    ret = GetMenu(child);
    ok(ret == (HMENU)10, "unexpected menu id %p\n", ret);

    DestroyWindow(child);
    DestroyMenu(hMenu);
}

/* The module holds room for five children. */
#define MAX_ORDER_CHILDREN 5

// order[i] is the creation index of the child expected at place i, counted from the top of the Z
// order, so it must be a permutation of 0 to total - 1. style needs at least total entries. total
// must be 1 or more, because child[total - 1] is read.
static void check_child_order(HWND parent, const DWORD *style, const int *order, int total)
{
    HWND child[MAX_ORDER_CHILDREN], hwnd;
    int i;

    // The assertion disappears in a build with NDEBUG; the clamp after it still keeps the loops
    // inside the child array.
    assert(total <= 5);
    if (total > MAX_ORDER_CHILDREN)
        total = MAX_ORDER_CHILDREN;

    // A child already there would come up in the walk through the siblings and shift every place.
    // The loop at the end destroys the new children, so the next call can start from an empty
    // parent again.
    hwnd = GetWindow(parent, GW_CHILD);
    ok(!hwnd, "have to start without children to perform the test\n");

    for (i = 0; i < total; i++) {
        child[i] = CreateWindowExA(0, "static", "", style[i], 0, 0, 10, 10, parent, 0, 0, NULL);
        trace("child[%d] = %p\n", i, child[i]);
        ok(child[i] != 0, "CreateWindowEx failed to create child window\n");
    }

    hwnd = GetWindow(parent, GW_CHILD);
    ok(hwnd != 0, "GetWindow(GW_CHILD) failed\n");
    // The first sibling is asked for from the child created last, and the last sibling from the
    // child created first, so both queries start from windows whose own places vary with the case.
    ok(hwnd == GetWindow(child[total - 1], GW_HWNDFIRST), "GW_HWNDFIRST is wrong\n");
    ok(child[order[total - 1]] == GetWindow(child[0], GW_HWNDLAST), "GW_HWNDLAST is wrong\n");

    for (i = 0; i < total; i++) {
        trace("hwnd[%d] = %p\n", i, hwnd);
        ok(child[order[i]] == hwnd, "Z order of child #%d is wrong\n", i);
        hwnd = GetWindow(hwnd, GW_HWNDNEXT);
    }

    for (i = 0; i < total; i++)
        ok(DestroyWindow(child[i]), "DestroyWindow failed\n");
}

// A new child goes to the bottom, except that a maximized one goes to the top. With the complex
// styles the order grows as 0; then 1 0; then 1 0 2; then 1 0 2 3; then 4 1 0 2 3, since children
// 1 and 4 are maximized. WS_VISIBLE makes no difference to the place.
static void check_child_orders(HWND parent)
{
    static const DWORD simple[] = {WS_CHILD, WS_CHILD, WS_CHILD, WS_CHILD, WS_CHILD};
    static const DWORD complex[] = {WS_CHILD, WS_CHILD | WS_MAXIMIZE, WS_CHILD | WS_VISIBLE, WS_CHILD,
                                    WS_CHILD | WS_VISIBLE | WS_MAXIMIZE};
    static const int simple_order[] = {0, 1, 2, 3, 4};
    static const int complex_order_1[] = {0};
    static const int complex_order_2[] = {1, 0};
    static const int complex_order_3[] = {1, 0, 2};
    static const int complex_order_4[] = {1, 0, 2, 3};
    static const int complex_order_5[] = {4, 1, 0, 2, 3};

    check_child_order(parent, simple, simple_order, 5);
    check_child_order(parent, complex, complex_order_1, 1);
    check_child_order(parent, complex, complex_order_2, 2);
    check_child_order(parent, complex, complex_order_3, 3);
    check_child_order(parent, complex, complex_order_4, 4);
    check_child_order(parent, complex, complex_order_5, 5);
}

/* ---- the shell window --------------------------------------------------- */

static void check_shell_window(void)
{
    BOOL ret;
    HWND hwnd1, hwnd2, hwnd3, hwnd4, hwnd5;
    HWND shellWindow, nextWnd;
    HMODULE hinst;
    LONG exstyle;

    // The checks need the shell window slot to be empty, so they are skipped when a shell has
    // already registered its window, as on an ordinary desktop, or when user32 does not export
    // SetShellWindow.
    shellWindow = GetShellWindow();
    pSetShellWindow = (set_shell_window_fn)GetProcAddress(GetModuleHandleA("user32"), "SetShellWindow");
    hinst = GetModuleHandleA(0);

    trace("previous shell window: %p\n", shellWindow);
    if (!pSetShellWindow || shellWindow)
        return;

    hwnd1 = CreateWindowExA(0, "#32770", "TEST1", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, 0, 0, hinst, 0);
    trace("created window 1: %p\n", hwnd1);

    ret = pSetShellWindow(hwnd1);
    ok(ret, "first call to SetShellWindow(hwnd1)\n");
    shellWindow = GetShellWindow();
    ok(shellWindow == hwnd1, "wrong shell window: %p\n", shellWindow);
    // An occupied slot refuses a further registration, even for the same window.
    ret = pSetShellWindow(hwnd1);
    ok(!ret, "second call to SetShellWindow(hwnd1)\n");

    pSetShellWindow(0);
    pSetShellWindow(hwnd1);

    todo("vole") {
        // The topmost bit is written through SetWindowLongA and read back; the check expects it
        // not to be there.
        SetWindowLongA(hwnd1, GWL_EXSTYLE, GetWindowLongA(hwnd1, GWL_EXSTYLE) | WS_EX_TOPMOST);
        exstyle = GetWindowLongA(hwnd1, GWL_EXSTYLE);
        ok(!(exstyle & WS_EX_TOPMOST), "SetWindowExStyle(hwnd1, WS_EX_TOPMOST)\n");
    }

    // Destroying hwnd1 has to empty the slot, as the later registration of hwnd4 must succeed. It
    // also means that the refusal of hwnd2 can be put down to its WS_EX_TOPMOST style and not to
    // an occupied slot.
    ret = DestroyWindow(hwnd1);
    ok(ret, "DestroyWindow(hwnd1)\n");

    hwnd2 = CreateWindowExA(WS_EX_TOPMOST, "#32770", "TEST2", WS_OVERLAPPEDWINDOW, 150, 250, 300, 200, 0, 0, hinst,
                            0);
    trace("created window 2: %p\n", hwnd2);
    ret = pSetShellWindow(hwnd2);
    ok(!ret, "SetShellWindow(hwnd2) with WS_EX_TOPMOST\n");

    hwnd3 = CreateWindowExA(0, "#32770", "TEST3", WS_OVERLAPPEDWINDOW, 200, 400, 300, 200, 0, 0, hinst, 0);
    trace("created window 3: %p\n", hwnd3);

    hwnd4 = CreateWindowExA(0, "#32770", "TEST4", WS_OVERLAPPEDWINDOW, 250, 500, 300, 200, 0, 0, hinst, 0);
    trace("created window 4: %p\n", hwnd4);

    // Fixes the starting order: the newer hwnd4 lies directly above hwnd3. The registration that
    // follows must move it below all other top-level windows, so that it has no next window.
    nextWnd = GetWindow(hwnd4, GW_HWNDNEXT);
    ok(nextWnd == hwnd3, "wrong next window for hwnd4: %p - expected hwnd3\n", nextWnd);

    ret = pSetShellWindow(hwnd4);
    ok(ret, "SetShellWindow(hwnd4)\n");
    shellWindow = GetShellWindow();
    ok(shellWindow == hwnd4, "wrong shell window: %p - expected hwnd4\n", shellWindow);

    nextWnd = GetWindow(hwnd4, GW_HWNDNEXT);
    ok(nextWnd == 0, "wrong next window for hwnd4: %p - expected 0\n", nextWnd);

    ret = SetWindowPos(hwnd4, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ok(ret, "SetWindowPos(hwnd4, HWND_TOPMOST)\n");

    ret = SetWindowPos(hwnd4, hwnd3, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ok(ret, "SetWindowPos(hwnd4, hwnd3\n");

    // hwnd4 still holds the slot, so hwnd3 is refused and the query must go on returning hwnd4.
    ret = pSetShellWindow(hwnd3);
    ok(!ret, "SetShellWindow(hwnd3)\n");
    shellWindow = GetShellWindow();
    ok(shellWindow == hwnd4, "wrong shell window: %p - expected hwnd4\n", shellWindow);

    hwnd5 = CreateWindowExA(0, "#32770", "TEST5", WS_OVERLAPPEDWINDOW, 300, 600, 300, 200, 0, 0, hinst, 0);
    trace("created window 5: %p\n", hwnd5);
    // hwnd5 is new and hwnd4 is asked to go right behind it, which would put it above older
    // windows. The check after this expects hwnd4 to have no window below it all the same.
    ret = SetWindowPos(hwnd4, hwnd5, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ok(ret, "SetWindowPos(hwnd4, hwnd5)\n");

    todo("vole") {
        nextWnd = GetWindow(hwnd4, GW_HWNDNEXT);
        ok(nextWnd == 0, "wrong next window for hwnd4 after SetWindowPos(): %p - expected 0\n", nextWnd);
    }

    DestroyWindow(hwnd2);
    DestroyWindow(hwnd3);
    DestroyWindow(hwnd4);
    DestroyWindow(hwnd5);
}

/* ---- MDI ------------------------------------------------------------------- */

static const char mdi_lParam_test_message[] = "just a test string";
// Assigned only in the WM_CREATE case of mdi_frame_proc. Until then it is null, and that is what
// DefFrameProcA is given for the frame's earlier messages.
static HWND mdi_client;

// Tries three ways of creating an MDI child: the WM_MDICREATE message, the CreateMDIWindow
// functions and CreateWindowEx with WS_EX_MDICHILD. Each is tried with style 0, with all bits but
// WS_POPUP, with all bits, and once in its wide form. Only success or failure is judged here; the
// contents of the creation records are checked in the window procedures of the two child classes.
// The result for WS_POPUP depends on the client's style, so it is called once for each kind of
// client.
static void check_mdi_children(HWND parent, HWND mdi_client_window)
{
    MDICREATESTRUCTA mdi_cs;
    HWND mdi_child;
    static const WCHAR classW[] = u"MDI_child_Class_1";
    static const WCHAR titleW[] = u"MDI child";
    BOOL isWin9x = FALSE;

    mdi_cs.szClass = "MDI_child_Class_1";
    mdi_cs.szTitle = "MDI child";
    mdi_cs.hOwner = GetModuleHandleA(0);
    mdi_cs.x = CW_USEDEFAULT;
    mdi_cs.y = CW_USEDEFAULT;
    mdi_cs.cx = CW_USEDEFAULT;
    mdi_cs.cy = CW_USEDEFAULT;
    mdi_cs.style = 0;
    mdi_cs.lParam = (LPARAM)mdi_lParam_test_message;
    mdi_child = (HWND)SendMessageA(mdi_client_window, WM_MDICREATE, 0, (LPARAM)&mdi_cs);
    ok(mdi_child != 0, "MDI child creation failed\n");
    DestroyWindow(mdi_child);

    mdi_cs.style = 0x7fffffff; /* without WS_POPUP */
    mdi_child = (HWND)SendMessageA(mdi_client_window, WM_MDICREATE, 0, (LPARAM)&mdi_cs);
    ok(mdi_child != 0, "MDI child creation failed\n");
    DestroyWindow(mdi_child);

    mdi_cs.style = 0xffffffff; /* with WS_POPUP */
    mdi_child = (HWND)SendMessageA(mdi_client_window, WM_MDICREATE, 0, (LPARAM)&mdi_cs);
    // With MDIS_ALLCHILDSTYLES the client takes the style as given and must refuse WS_POPUP.
    // Without the flag the bit is dropped and the child is created. DestroyWindow in the first
    // branch only matters if a child appeared against the expectation.
    if (GetWindowLongA(mdi_client_window, GWL_STYLE) & MDIS_ALLCHILDSTYLES) {
        ok(!mdi_child, "MDI child with WS_POPUP and with MDIS_ALLCHILDSTYLES should fail\n");
        DestroyWindow(mdi_child);
    } else
        ok(mdi_child != 0, "MDI child creation failed\n");

    /* The wide form of the same request. */
    mdi_cs.style = 0;
    // The ANSI and wide forms of the structure have the same layout and differ only in the type of
    // the string pointers. The casts put wide strings into it, and SendMessageW makes the receiver
    // read them as such.
    mdi_cs.szClass = (LPCSTR)classW;
    mdi_cs.szTitle = (LPCSTR)titleW;
    // Sets a known value first, so that ERROR_CALL_NOT_IMPLEMENTED read afterwards must come from
    // this call and not from an earlier one. That error marks a system without the wide functions
    // and is not counted as a failure.
    SetLastError(0xdeadbeef);
    mdi_child = (HWND)SendMessageW(mdi_client_window, WM_MDICREATE, 0, (LPARAM)&mdi_cs);
    if (!mdi_child) {
        if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
            isWin9x = TRUE;
        else
            ok(mdi_child != 0, "MDI child creation failed\n");
    }
    DestroyWindow(mdi_child);

    mdi_child = CreateMDIWindowA("MDI_child_Class_1", "MDI child", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, mdi_client_window, GetModuleHandleA(0),
                                 (LPARAM)mdi_lParam_test_message);
    ok(mdi_child != 0, "MDI child creation failed\n");
    DestroyWindow(mdi_child);

    mdi_child = CreateMDIWindowA("MDI_child_Class_1", "MDI child", 0x7fffffff, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, mdi_client_window, GetModuleHandleA(0),
                                 (LPARAM)mdi_lParam_test_message);
    ok(mdi_child != 0, "MDI child creation failed\n");
    DestroyWindow(mdi_child);

    mdi_child = CreateMDIWindowA("MDI_child_Class_1", "MDI child", 0xffffffff, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, mdi_client_window, GetModuleHandleA(0),
                                 (LPARAM)mdi_lParam_test_message);
    if (GetWindowLongA(mdi_client_window, GWL_STYLE) & MDIS_ALLCHILDSTYLES) {
        ok(!mdi_child, "MDI child with WS_POPUP and with MDIS_ALLCHILDSTYLES should fail\n");
        DestroyWindow(mdi_child);
    } else
        ok(mdi_child != 0, "MDI child creation failed\n");

    SetLastError(0xdeadbeef);
    mdi_child = CreateMDIWindowW(classW, titleW, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 mdi_client_window, GetModuleHandleA(0), (LPARAM)mdi_lParam_test_message);
    if (!mdi_child) {
        if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
            isWin9x = TRUE;
        else
            ok(mdi_child != 0, "MDI child creation failed\n");
    }
    DestroyWindow(mdi_child);

    mdi_child = CreateWindowExA(WS_EX_MDICHILD, "MDI_child_Class_1", "MDI child", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, mdi_client_window, 0, GetModuleHandleA(0),
                                (LPVOID)mdi_lParam_test_message);
    ok(mdi_child != 0, "MDI child creation failed\n");
    DestroyWindow(mdi_child);

    mdi_child = CreateWindowExA(WS_EX_MDICHILD, "MDI_child_Class_1", "MDI child", 0x7fffffff, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, mdi_client_window, 0,
                                GetModuleHandleA(0), (LPVOID)mdi_lParam_test_message);
    ok(mdi_child != 0, "MDI child creation failed\n");
    DestroyWindow(mdi_child);

    mdi_child = CreateWindowExA(WS_EX_MDICHILD, "MDI_child_Class_1", "MDI child", 0xffffffff, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, mdi_client_window, 0,
                                GetModuleHandleA(0), (LPVOID)mdi_lParam_test_message);
    if (GetWindowLongA(mdi_client_window, GWL_STYLE) & MDIS_ALLCHILDSTYLES) {
        ok(!mdi_child, "MDI child with WS_POPUP and with MDIS_ALLCHILDSTYLES should fail\n");
        DestroyWindow(mdi_child);
    } else
        ok(mdi_child != 0, "MDI child creation failed\n");

    SetLastError(0xdeadbeef);
    mdi_child = CreateWindowExW(WS_EX_MDICHILD, classW, titleW, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, mdi_client_window, 0, GetModuleHandleA(0),
                                (LPVOID)mdi_lParam_test_message);
    if (!mdi_child) {
        if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
            isWin9x = TRUE;
        else
            ok(mdi_child != 0, "MDI child creation failed\n");
    }
    DestroyWindow(mdi_child);

    /* WS_EX_MDICHILD needs an MDI client as the parent. */
    if (!isWin9x) {
        mdi_child = CreateWindowExA(WS_EX_MDICHILD, "MDI_child_Class_2", "MDI child", WS_CHILD, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, 0, GetModuleHandleA(0),
                                    (LPVOID)mdi_lParam_test_message);
        ok(!mdi_child, "WS_EX_MDICHILD with a not MDIClient parent should fail\n");
    }

    // Without WS_EX_MDICHILD the client is a parent like any other: the second class sees the
    // creation parameter directly, and WS_POPUP together with WS_CHILD is accepted for both kinds
    // of client.
    mdi_child = CreateWindowExA(0, "MDI_child_Class_2", "MDI child", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, mdi_client_window, 0, GetModuleHandleA(0),
                                (LPVOID)mdi_lParam_test_message);
    ok(mdi_child != 0, "MDI child creation failed\n");
    DestroyWindow(mdi_child);

    mdi_child = CreateWindowExA(0, "MDI_child_Class_2", "MDI child", WS_CHILD | WS_POPUP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, mdi_client_window, 0,
                                GetModuleHandleA(0), (LPVOID)mdi_lParam_test_message);
    ok(mdi_child != 0, "MDI child creation failed\n");
    DestroyWindow(mdi_child);
}

/* The MDICREATESTRUCT that an MDI child's creation record carries, or
   null after a failed check when the record carries something else: no
   WS_EX_MDICHILD, nothing, or the caller's own creation parameter. */
static const MDICREATESTRUCTA *mdi_create_params(const CREATESTRUCTA *cs)
{
    const MDICREATESTRUCTA *mdi_cs = (const MDICREATESTRUCTA *)cs->lpCreateParams;

    ok(cs->dwExStyle & WS_EX_MDICHILD, "WS_EX_MDICHILD should be set\n");
    // The marker is compared by address, not by text. A plain creation passes the string itself as
    // its parameter, and reading that as an MDICREATESTRUCT would make nonsense of its bytes, so
    // the caller gets a null pointer instead.
    if (!(cs->dwExStyle & WS_EX_MDICHILD) || !mdi_cs || cs->lpCreateParams == (LPVOID)mdi_lParam_test_message) {
        ok(0, "the creation parameter %p is not an MDICREATESTRUCT\n", cs->lpCreateParams);
        return NULL;
    }
    return mdi_cs;
}

// Checks the same record twice, at WM_NCCREATE and at WM_CREATE. The class name, the title and the
// three permitted styles are written out here, so a new kind of request in check_mdi_children
// needs a matching change in this procedure.
static LRESULT WINAPI mdi_child_checks_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    switch (msg) {
    case WM_NCCREATE:
    case WM_CREATE: {
        const CREATESTRUCTA *cs = (const CREATESTRUCTA *)lparam;
        const MDICREATESTRUCTA *mdi_cs = mdi_create_params(cs);
        DWORD style;

        // Skips the remaining checks but still lets DefMDIChildProcA handle the message, so the
        // creation itself goes on.
        if (!mdi_cs)
            break;

        ok(mdi_cs->lParam == (LPARAM)mdi_lParam_test_message, "wrong mdi_cs->lParam\n");

        ok(!lstrcmpA(cs->lpszClass, "MDI_child_Class_1"), "wrong class name\n");
        ok(!lstrcmpA(cs->lpszClass, mdi_cs->szClass), "class name does not match\n");
        ok(!lstrcmpA(cs->lpszName, "MDI child"), "wrong title\n");
        ok(!lstrcmpA(cs->lpszName, mdi_cs->szTitle), "title does not match\n");
        ok(cs->hInstance == mdi_cs->hOwner, "%p != %p\n", cs->hInstance, mdi_cs->hOwner);

        /* The MDICREATESTRUCT holds the request as it was made. */
        ok(mdi_cs->style == 0 || mdi_cs->style == 0x7fffffff || mdi_cs->style == 0xffffffff,
           "mdi_cs->style does not match (%08lx)\n", mdi_cs->style);
        ok(mdi_cs->x == CW_USEDEFAULT, "%d != CW_USEDEFAULT\n", mdi_cs->x);
        ok(mdi_cs->y == CW_USEDEFAULT, "%d != CW_USEDEFAULT\n", mdi_cs->y);
        ok(mdi_cs->cx == CW_USEDEFAULT, "%d != CW_USEDEFAULT\n", mdi_cs->cx);
        ok(mdi_cs->cy == CW_USEDEFAULT, "%d != CW_USEDEFAULT\n", mdi_cs->cy);

        /* The CREATESTRUCT holds the place and size chosen. */
        ok(cs->x != CW_USEDEFAULT, "%d == CW_USEDEFAULT\n", cs->x);
        ok(cs->y != CW_USEDEFAULT, "%d == CW_USEDEFAULT\n", cs->y);

        ok(cs->cx != CW_USEDEFAULT && cs->cx != 0, "%d == CW_USEDEFAULT\n", cs->cx);
        ok(cs->cy != CW_USEDEFAULT && cs->cy != 0, "%d == CW_USEDEFAULT\n", cs->cy);

        ok(!(cs->style & WS_POPUP), "WS_POPUP is not allowed\n");

        // The parent is the MDI client, and its style decides what is added. A request of 0
        // becomes 0x44000000 with MDIS_ALLCHILDSTYLES (WS_CHILD and WS_CLIPSIBLINGS) and
        // 0x54CF0000 without it (also WS_VISIBLE and WS_OVERLAPPEDWINDOW). A request of 0xffffffff
        // without the flag loses WS_POPUP and becomes 0x7fffffff.
        if (GetWindowLongA(cs->hwndParent, GWL_STYLE) & MDIS_ALLCHILDSTYLES)
            style = mdi_cs->style | WS_CHILD | WS_CLIPSIBLINGS;
        else
            style = (mdi_cs->style & ~WS_POPUP) | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_OVERLAPPEDWINDOW;
        ok((DWORD)cs->style == style, "cs->style does not match (%08lx)\n", cs->style);
        break;
    }
    }
    return DefMDIChildProcA(hwnd, msg, wparam, lparam);
}

// The counterpart for children made without WS_EX_MDICHILD: here lpCreateParams must be the
// caller's own pointer, with no MDICREATESTRUCT around it.
static LRESULT WINAPI plain_child_checks_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    switch (msg) {
    case WM_NCCREATE:
    case WM_CREATE: {
        const CREATESTRUCTA *cs = (const CREATESTRUCTA *)lparam;

        ok(!(cs->dwExStyle & WS_EX_MDICHILD), "WS_EX_MDICHILD should not be set\n");
        ok(cs->lpCreateParams == (LPVOID)mdi_lParam_test_message, "wrong cs->lpCreateParams\n");

        ok(!lstrcmpA(cs->lpszClass, "MDI_child_Class_2"), "wrong class name\n");
        ok(!lstrcmpA(cs->lpszName, "MDI child"), "wrong title\n");

        /* A plain child given CW_USEDEFAULT is placed at 0 with no size. */
        ok(cs->y != CW_USEDEFAULT, "%d == CW_USEDEFAULT\n", cs->y);
        ok(cs->cx == 0, "%d != 0\n", cs->cx);
        ok(cs->cy == 0, "%d != 0\n", cs->cy);
        break;
    }
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Runs the whole set of MDI checks while the frame is still being created. The two clients exist
// one after the other, and mdi_client follows the current one, since DefFrameProcA needs the
// client's handle for the messages that arrive in between.
static LRESULT WINAPI mdi_frame_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    switch (msg) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT client_cs;
        RECT rc;

        GetClientRect(hwnd, &rc);

        // An MDI client requires this structure as its creation parameter. It lives on the stack,
        // which is enough because it is used only during the two CreateWindowExA calls. Child
        // identifiers start at 1 and there is no window menu.
        client_cs.hWindowMenu = 0;
        client_cs.idFirstChild = 1;

        /* MDIClient without MDIS_ALLCHILDSTYLES */
        mdi_client = CreateWindowExA(0, "mdiclient", NULL, WS_CHILD /*| WS_VISIBLE*/, 0, 0, rc.right, rc.bottom, hwnd,
                                     0, GetModuleHandleA(0), (LPVOID)&client_cs);
        assert(mdi_client);
        check_mdi_children(hwnd, mdi_client);
        // Destroying the client also takes with it any children that check_mdi_children left
        // alive, so the second round starts with none.
        DestroyWindow(mdi_client);

        /* MDIClient with MDIS_ALLCHILDSTYLES */
        mdi_client = CreateWindowExA(0, "mdiclient", NULL, WS_CHILD | MDIS_ALLCHILDSTYLES /*| WS_VISIBLE*/, 0, 0,
                                     rc.right, rc.bottom, hwnd, 0, GetModuleHandleA(0), (LPVOID)&client_cs);
        assert(mdi_client);
        check_mdi_children(hwnd, mdi_client);
        DestroyWindow(mdi_client);
        break;
    }
    case WM_CLOSE:
        PostQuitMessage(0);
        break;
    }
    return DefFrameProcA(hwnd, mdi_client, msg, wparam, lparam);
}

static BOOL register_mdi_classes(void)
{
    return register_test_class(mdi_frame_proc, "MDI_parent_Class") &&
           register_test_class(mdi_child_checks_proc, "MDI_child_Class_1") &&
           register_test_class(plain_child_checks_proc, "MDI_child_Class_2");
}

// By the time CreateWindowExA returns, all MDI checks have run from the frame's WM_CREATE, so
// creating the frame is the whole test. It can be called once, as a second registration of the
// same classes would fail.
static HWND create_mdi_frame(void)
{
    HWND mdi_hwndMain;

    // The registration stands outside the assertion because assert removes its argument under
    // NDEBUG, and the classes would then never be registered.
    if (!register_mdi_classes())
        assert(0);

    mdi_hwndMain = CreateWindowExA(0, "MDI_parent_Class", "MDI parent window",
                                   WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 100, 100,
                                   CW_USEDEFAULT, CW_USEDEFAULT, GetDesktopWindow(), 0, GetModuleHandleA(0), NULL);
    assert(mdi_hwndMain);
    return mdi_hwndMain;
}

/* ---- icons ------------------------------------------------------------------- */

/* Every expected value of the icon checks is 0 when loading failed, so a
   missing icon is named in a trace. */
static void trace_missing_icon(HICON icon, const char *call)
{
    // With a null icon, comparisons such as res == icon also hold when WM_SETICON did nothing,
    // since both sides are 0. The trace shows that a pass then means nothing.
    if (!icon)
        trace("%s failed, error %lu: the icon checks below prove nothing\n", call, GetLastError());
}

// Works through the big and the small icon of one window. WM_SETICON returns the icon it replaces
// and WM_GETICON the current one, so each step checks the one before. The window uses
// DefWindowProcA, which keeps the two icons.
static void check_window_icons(void)
{
    HICON icon = LoadIconA(0, IDI_APPLICATION);
    HICON icon2 = LoadIconA(0, IDI_QUESTION);
    // LR_SHARED makes this a system-owned icon, like those from LoadIconA, so none of them may be
    // passed to DestroyIcon.
    HICON small_icon = (HICON)LoadImageA(0, IDI_APPLICATION, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                         GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    HICON res;
    HWND hwnd;
    WNDCLASSEXA cls;

    trace_missing_icon(icon, "LoadIconA(NULL, IDI_APPLICATION)");
    trace_missing_icon(icon2, "LoadIconA(NULL, IDI_QUESTION)");
    trace_missing_icon(small_icon, "LoadImageA(NULL, IDI_APPLICATION, IMAGE_ICON, SM_CXSMICON, SM_CYSMICON)");

    cls.cbSize = sizeof(cls);
    cls.style = 0;
    cls.lpfnWndProc = DefWindowProcA;
    cls.cbClsExtra = 0;
    cls.cbWndExtra = 0;
    cls.hInstance = 0;
    // The class gets icons of its own, a big and a small one. The first queries below still expect
    // 0, because WM_GETICON reports only what WM_SETICON has set on the window, not the icons of
    // its class.
    cls.hIcon = LoadIconA(0, IDI_ERROR);
    cls.hCursor = LoadCursorA(0, IDC_ARROW);
    cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    cls.lpszMenuName = NULL;
    cls.lpszClassName = "IconWindowClass";
    cls.hIconSm = small_icon;
    RegisterClassExA(&cls);

    hwnd = CreateWindowExA(0, "IconWindowClass", "icon test", 0, 100, 100, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL,
                           NULL, NULL);
    assert(hwnd);

    res = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0);
    ok(res == 0, "wrong big icon %p/0\n", res);
    res = (HICON)SendMessageA(hwnd, WM_SETICON, ICON_BIG, (LPARAM)icon);
    ok(res == 0, "wrong previous big icon %p/0\n", res);
    res = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0);
    ok(res == icon, "wrong big icon after set %p/%p\n", res, icon);
    res = (HICON)SendMessageA(hwnd, WM_SETICON, ICON_BIG, (LPARAM)icon2);
    ok(res == icon, "wrong previous big icon %p/%p\n", res, icon);
    res = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0);
    ok(res == icon2, "wrong big icon after set %p/%p\n", res, icon2);

    res = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0);
    ok(res == 0, "wrong small icon %p/0\n", res);
    res = (HICON)SendMessageA(hwnd, WM_SETICON, ICON_SMALL, (LPARAM)icon);
    ok(res == 0, "wrong previous small icon %p/0\n", res);
    res = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0);
    ok(res == icon, "wrong small icon after set %p/%p\n", res, icon);
    res = (HICON)SendMessageA(hwnd, WM_SETICON, ICON_SMALL, (LPARAM)small_icon);
    ok(res == icon, "wrong previous small icon %p/%p\n", res, icon);
    res = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0);
    ok(res == small_icon, "wrong small icon after set %p/%p\n", res, small_icon);
    // The big icon is read again after the small one was changed twice: the two are stored
    // separately, so icon2 must still be there.
    res = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0);
    ok(res == icon2, "wrong big icon after set %p/%p\n", res, icon2);
}

// The hook goes in before the first window is created, so that both main windows and everything
// after them pass through creation_cbt_hook, and it comes out only when the last check is done.
// The classes must be registered before hwndMain can be created.
extern "C" void win_entry(void)
{
    pGetAncestor = (get_ancestor_fn)GetProcAddress(GetModuleHandleA("user32.dll"), "GetAncestor");

    if (!register_main_classes())
        assert(0);

    hhook = SetWindowsHookExA(WH_CBT, creation_cbt_hook, 0, GetCurrentThreadId());
    assert(hhook);

    // A popup without WS_THICKFRAME: by the rule in check_nccreate_order these two windows must
    // not get WM_GETMINMAXINFO before WM_NCCREATE. They have no owner, so each is its own root and
    // root owner, as the relation tables assume.
    hwndMain = CreateWindowExA(0, "MainWindowClass", "Main window",
                               WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 100, 100, 200, 200, 0,
                               0, 0, NULL);
    hwndMain2 = CreateWindowExA(0, "MainWindowClass", "Main window 2",
                                WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 100, 100, 200, 200, 0,
                                0, 0, NULL);
    assert(hwndMain);
    assert(hwndMain2);

    // Both this call and check_window_menus put children under hwndMain and destroy them again.
    // check_child_orders comes last and depends on that, because it needs a parent with no
    // children.
    check_parents_and_owners();
    check_shell_window();
    create_mdi_frame();
    check_window_icons();
    move_window_extremes(hwndMain);
    check_window_menus(hwndMain);
    check_child_orders(hwndMain);

    UnhookWindowsHookEx(hhook);
}
