// Windows as objects: the order of destruction in a tree of three levels,
// windows destroyed from inside their own message handlers, made-up
// window, menu and deferred-position handles, the translation of window
// text between the narrow (code page 1252) and wide forms, class
// registration errors, and the bounds of class and window extra bytes.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

// The windows of the destruction tests share this class and tree_proc; main registers it.
// test_made_up_handles borrows it for its ordinary windows, whose titles "gone" and "live" match
// no node letter and so leave the table of nodes alone.
const char tree_class[] = "TreeNode";

// One event of a destruction, in arrival order: "D:T" is WM_DESTROY at T,
// "N:G" WM_NCDESTROY at G, "P:T<G" WM_PARENTNOTIFY(WM_DESTROY) at T about
// G, "H:C" the CBT call HCBT_DESTROYWND for C.
std::string events;
// The index is also the depth: 0 is T, 1 is C, 2 is G, the same order as node_names. tree_proc
// relies on this to find descendants, and the case table to pick the window to destroy. The slots
// keep their values after a window dies, so the tests can still ask IsWindow about it, and are
// zeroed between trees.
HWND named[3];
// Position in this string and slot in the table above correspond, so 'G' at offset 2 belongs to
// slot 2.
const char node_names[] = "TCG";
bool log_creation; // also log WM_PARENTNOTIFY(WM_CREATE) as "p:T<G"

// During WM_DESTROY of a window its descendants still exist.
bool descendants_alive_at_destroy = true;

// Empty slots are skipped, so a null handle gives '?' just like a foreign window. tree_cbt depends
// on that answer to ignore windows outside the tree.
char name_of(HWND hwnd)
{
    for (int i = 0; i < 3; i++)
        if (named[i] && named[i] == hwnd)
            return node_names[i];
    return '?';
}

// Appends one entry, with a space before it unless it is the first. A call with 'P', T and C adds
// "P:T<C"; without a third argument the "<" part is left out. One flat string lets a whole
// sequence be compared with a single literal.
void add_event(char kind, HWND hwnd, HWND about = 0)
{
    if (!events.empty())
        events += ' ';
    events += kind;
    events += ':';
    events += name_of(hwnd);
    if (about) {
        events += '<';
        events += name_of(about);
    }
}

LRESULT CALLBACK tree_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cases record and then break instead of returning, so default handling still follows for
    // each message.
    switch (message) {
    case WM_NCCREATE: {
        // Named as soon as they exist, so that creation notifications
        // that arrive before CreateWindowExA returns can name them.
        const CREATESTRUCTA *cs = (const CREATESTRUCTA *)lParam;
        // strchr also finds the terminating null of its string, so an empty title has to be ruled
        // out first, or it would yield offset 3, one past the last slot. The test after it accepts
        // one-letter titles alone.
        const char *p = cs && cs->lpszName && cs->lpszName[0] ? strchr(node_names, cs->lpszName[0]) : NULL;
        if (p && !cs->lpszName[1])
            named[p - node_names] = hwnd;
        break;
    }
    case WM_DESTROY:
        // The event is logged before the check below, which walks the slots after this window's
        // own. For C it looks at G and not at T. An empty slot, as during a partly built tree,
        // counts as no descendant.
        add_event('D', hwnd);
        // The tree is a chain: every window after this one in it is a
        // descendant and must still exist.
        for (int i = 0; i < 3; i++)
            if (named[i] == hwnd)
                for (int j = i + 1; j < 3; j++)
                    if (named[j] && !IsWindow(named[j]))
                        descendants_alive_at_destroy = false;
        break;
    case WM_NCDESTROY:
        add_event('N', hwnd);
        break;
    case WM_PARENTNOTIFY:
        // The low word of wParam says what happened, and for creation and destruction lParam is
        // the handle of the window concerned. Other notifications, such as mouse clicks in a
        // child, are left out of the log.
        if (LOWORD(wParam) == WM_DESTROY)
            add_event('P', hwnd, (HWND)lParam);
        else if (LOWORD(wParam) == WM_CREATE && log_creation)
            add_event('p', hwnd, (HWND)lParam);
        break;
    }
    // WM_NCCREATE in particular must get here: the default procedure answers TRUE, and any window
    // whose WM_NCCREATE is answered with FALSE is not created.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HHOOK tree_hook;

LRESULT CALLBACK tree_cbt(int code, WPARAM wParam, LPARAM lParam)
{
    // The hook covers the whole thread, so it can also see windows that belong to no tree; the
    // name test keeps those out of the compared strings.
    if (code == HCBT_DESTROYWND && name_of((HWND)wParam) != '?')
        add_event('H', (HWND)wParam);
    // The result matters: a nonzero answer to HCBT_DESTROYWND would forbid the destruction that is
    // being observed.
    return CallNextHookEx(tree_hook, code, wParam, lParam);
}

// T (top level) -> C (child) -> G (grandchild); ex_style goes to G.
bool build_tree(DWORD grandchild_ex_style = 0)
{
    // Parents have to come first, since a WS_CHILD window needs an existing parent handle. The
    // assignments below repeat what WM_NCCREATE has already stored, and they put a null in the
    // slot if the creation fails.
    HINSTANCE instance = GetModuleHandleA(NULL);
    named[0] = CreateWindowExA(0, tree_class, "T", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, 0, 0, instance, NULL);
    named[1] = CreateWindowExA(0, tree_class, "C", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, named[0], 0, instance, NULL);
    named[2] = CreateWindowExA(grandchild_ex_style, tree_class, "G", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, named[1], 0,
                               instance, NULL);
    return CHECK(named[0] && named[1] && named[2]);
}

struct destruction_case {
    const char *what;
    int destroyed;             // index of the window given to DestroyWindow
    // The comparison is of the entire string, so a missing, extra or swapped event fails the case.
    const char *expected;      // events in order
    // Indexed like the node table: {true, false, false} means that T is left while C and G are
    // gone.
    bool survivors[3];         // which windows exist afterwards
};

void test_destruction_order()
{
    // A hook for a thread of the same process takes a NULL module. It has to be in place before
    // the first tree is destroyed, because the expected strings contain its "H" entries.
    tree_hook = SetWindowsHookExA(WH_CBT, tree_cbt, NULL, GetCurrentThreadId());
    if (!CHECK(tree_hook != NULL))
        return;

    static const destruction_case cases[] = {
        // WM_DESTROY goes parent first, WM_NCDESTROY children first; the
        // CBT call and the parent notification are for the window given
        // to DestroyWindow only, not for the descendants that go with it.
        {"destroy the top", 0, "H:T D:T D:C D:G N:G N:C N:T", {false, false, false}},
        {"destroy the child", 1, "H:C P:T<C D:C D:G N:G N:C", {true, false, false}},
        // A notification goes to every ancestor.
        {"destroy the grandchild", 2, "H:G P:C<G P:T<G D:G N:G", {true, true, false}},
    };
    for (const destruction_case &c : cases) {
        std::string what = c.what;
        if (!build_tree())
            break;
        // The cleanup at the end of the previous round also went through the hook and tree_proc.
        // After "destroy the child", for example, destroying the remaining T has logged its own H,
        // D and N entries.
        events.clear();
        // Set again for each round because cleanup can clear it: when C has already been destroyed
        // and T is destroyed afterwards, slot 1 still holds the dead C, and T's WM_DESTROY takes
        // that for a lost descendant.
        descendants_alive_at_destroy = true;
        HWND target = named[c.destroyed];
        CHECK_MSG(DestroyWindow(target), what + ": DestroyWindow succeeds");
        CHECK_TEXT(events, c.expected, what + ": messages and hook calls in order");
        CHECK_MSG(descendants_alive_at_destroy, what + ": descendants still exist during WM_DESTROY");
        // The double negation turns any nonzero BOOL into true, so that comparing it with a bool
        // does not depend on IsWindow returning exactly 1.
        for (int i = 0; i < 3; i++)
            CHECK_MSG(!!IsWindow(named[i]) == c.survivors[i],
                      what + ": " + node_names[i] + (c.survivors[i] ? " still exists" : " is gone"));
        // Checks the link from the parent's side too: a destroyed C must have been taken out of
        // T's list of children, and a C that lost only G must still be in it.
        if (c.survivors[0])
            CHECK_MSG(GetWindow(named[0], GW_CHILD) == (c.survivors[1] ? named[1] : NULL),
                      what + ": children of T afterwards");
        // Takes whatever is left of the tree with it. In the first case T is already gone and
        // nothing remains to be done.
        if (IsWindow(named[0]))
            DestroyWindow(named[0]);
        // A later window might be given an old handle value; empty slots keep it from being taken
        // for a node.
        named[0] = named[1] = named[2] = 0;
    }

    // Creation notifies every ancestor as well; WS_EX_NOPARENTNOTIFY on the
    // grandchild silences its notifications both ways.
    log_creation = true;
    // build_tree itself is the subject now, so the log has to be empty before it runs and not
    // after.
    events.clear();
    if (build_tree()) {
        // Making C tells its one ancestor T. Making G then tells C first and T second, nearest
        // ancestor outwards.
        CHECK_TEXT(events, "p:T<C p:C<G p:T<G", "creation notifies every ancestor");
        events.clear();
        DestroyWindow(named[0]);
        named[0] = named[1] = named[2] = 0;
    }
    events.clear();
    if (build_tree(WS_EX_NOPARENTNOTIFY)) {
        // The style sits on G alone, so C's own creation still reaches T.
        CHECK_TEXT(events, "p:T<C", "WS_EX_NOPARENTNOTIFY: no notification of the grandchild's creation");
        events.clear();
        CHECK(DestroyWindow(named[2]));
        // Without the style the same call gives "H:G P:C<G P:T<G D:G N:G". Both parent
        // notifications drop out, while the hook call and the window's own messages stay.
        CHECK_TEXT(events, "H:G D:G N:G", "WS_EX_NOPARENTNOTIFY: no notification of the grandchild's destruction");
        DestroyWindow(named[0]);
        named[0] = named[1] = named[2] = 0;
    }
    // tree_proc goes on serving windows of this class, so the extra logging is limited to the two
    // trees above.
    log_creation = false;

    UnhookWindowsHookEx(tree_hook);
    tree_hook = 0;
}

// A window that destroys itself, or its parent, from inside a handler.
const char self_class[] = "SelfDestroying";
// Values from WM_APP upwards are free for applications, so the system does not send these two by
// itself.
constexpr UINT msg_destroy_self = WM_APP + 1;
constexpr UINT msg_destroy_parent = WM_APP + 2;
// Counted for the class as a whole, not for one window, so a child that goes together with its
// parent adds two to each counter.
int destroy_calls, ncdestroy_calls;
// This and the next variable are written by self_proc while the handler is still running, because
// the state between DestroyWindow and the handler's return cannot be observed from the caller.
BOOL inner_result;
BOOL still_window_after;

LRESULT CALLBACK self_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case msg_destroy_self:
        // The procedure is re-entered here for WM_DESTROY and WM_NCDESTROY before DestroyWindow
        // returns. From then on hwnd is a dead handle, so the handler asks IsWindow about it and
        // returns without going to the default procedure.
        inner_result = DestroyWindow(hwnd);
        still_window_after = IsWindow(hwnd);
        return 42;
    case msg_destroy_parent:
        // The child has no DestroyWindow call of its own here; it goes as a descendant of its
        // parent, and must be gone by the time this call returns.
        inner_result = DestroyWindow(GetParent(hwnd));
        still_window_after = IsWindow(hwnd);
        return 43;
    case WM_DESTROY:
        destroy_calls++;
        break;
    case WM_NCDESTROY:
        ncdestroy_calls++;
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND create_self(HWND parent)
{
    // The parent decides the style as well: WS_CHILD is refused without a parent, so a null one
    // gives an ordinary top-level window.
    return CreateWindowExA(0, self_class, "self", parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW, 0, 0, 100,
                           100, parent, 0, GetModuleHandleA(NULL), NULL);
}

void test_destroy_inside_handler()
{
    struct self_case {
        const char *what;
        bool with_parent;
        UINT message;
        bool posted; // delivered through the queue and DispatchMessageA
    };
    static const self_case cases[] = {
        {"window destroys itself in a sent message", false, msg_destroy_self, false},
        {"window destroys itself in a dispatched message", false, msg_destroy_self, true},
        {"child destroys itself", true, msg_destroy_self, false},
        {"child destroys its parent", true, msg_destroy_parent, false},
        {"child destroys its parent in a dispatched message", true, msg_destroy_parent, true},
    };
    for (const self_case &c : cases) {
        std::string what = c.what;
        // Creation runs from parent to child. Without a parent the null handle makes create_self
        // build a top-level window.
        HWND parent = c.with_parent ? create_self(0) : 0;
        HWND hwnd = create_self(parent);
        if (!CHECK_MSG(hwnd != 0 && (!c.with_parent || parent != 0), what + ": created"))
            continue;
        // The counters also took in the previous round's cleanup. The two results are preset to
        // the opposite of what is expected, so a handler that does not run at all fails the checks
        // instead of passing on old values.
        destroy_calls = ncdestroy_calls = 0;
        inner_result = FALSE;
        still_window_after = TRUE;
        if (c.posted) {
            CHECK(PostMessageA(hwnd, c.message, 0, 0));
            MSG msg;
            bool dispatched = false;
            // Takes all messages of the thread, not just the posted one, so others may be
            // dispatched on the way. The loop has to survive the window vanishing inside
            // DispatchMessageA; hwnd is used here merely as a value to compare.
            while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == hwnd && msg.message == c.message)
                    dispatched = true;
                DispatchMessageA(&msg);
            }
            CHECK_MSG(dispatched, what + ": the posted message arrived");
        } else {
            SendMessageA(hwnd, c.message, 0, 0);
        }
        // Destroying the parent from the child gives 1 + 1 = 2. A child that destroys itself gives
        // 1, because its parent lives until the cleanup below, which comes after the counts are
        // checked.
        int expected_count = c.with_parent && c.message == msg_destroy_parent ? 2 : 1;
        CHECK_MSG(inner_result, what + ": DestroyWindow inside the handler succeeds");
        CHECK_MSG(!still_window_after, what + ": the window is gone inside the handler already");
        CHECK_MSG(!IsWindow(hwnd), what + ": the window is gone");
        CHECK_MSG(destroy_calls == expected_count, what + ": WM_DESTROY once per window");
        CHECK_MSG(ncdestroy_calls == expected_count, what + ": WM_NCDESTROY once per window");
        // The parent is still there only when the child destroyed itself; in the other parent
        // cases the handler has already removed it.
        if (parent && IsWindow(parent))
            DestroyWindow(parent);
    }

    // The window manager works on afterwards.
    HWND hwnd = create_self(0);
    CHECK_MSG(hwnd != 0, "a new window after the self-destructions");
    CHECK(IsWindow(hwnd));
    CHECK(DestroyWindow(hwnd));
}

// Handles that are no window or menu, or no longer one.
void test_made_up_handles()
{
    // A real window is made and destroyed at once to obtain a handle that used to be valid, which
    // may be treated differently from a number that was invented.
    HWND gone = CreateWindowExA(0, tree_class, "gone", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0,
                                GetModuleHandleA(NULL), NULL);
    CHECK(gone != 0);
    CHECK(DestroyWindow(gone));
    // Made after the other window is gone, so that handle reuse is covered: if this window got the
    // very same value, the IsWindow check on the destroyed handle would fail.
    HWND live = CreateWindowExA(0, tree_class, "live", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0,
                                GetModuleHandleA(NULL), NULL);
    CHECK(live != 0);

    struct window_call {
        const char *name;
        // A lambda without captures converts to a plain function pointer, so one table can hold
        // calls with different signatures and different ways of reporting failure.
        bool (*failed)(HWND); // calls the function, true when it reported failure
    };
    // Several of these results are ambiguous alone. ShowWindow returns FALSE for a window that was
    // merely hidden before, and GetParent returns NULL for a top-level window. The last error
    // checked in the loop below is what proves a refusal.
    static const window_call window_calls[] = {
        {"DestroyWindow", [](HWND h) { return !DestroyWindow(h); }},
        {"ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOW); }},
        {"GetWindowLongA", [](HWND h) { return GetWindowLongA(h, GWL_STYLE) == 0; }},
        {"SetWindowLongA", [](HWND h) { return SetWindowLongA(h, GWL_STYLE, WS_VISIBLE) == 0; }},
        {"SetWindowTextA", [](HWND h) { return !SetWindowTextA(h, "x"); }},
        {"SetWindowTextW", [](HWND h) { return !SetWindowTextW(h, u"x"); }},
        {"GetWindowTextA", [](HWND h) { char b[8]; return GetWindowTextA(h, b, 8) == 0; }},
        {"GetClassNameA", [](HWND h) { char b[8]; return GetClassNameA(h, b, 8) == 0; }},
        {"GetParent", [](HWND h) { return GetParent(h) == NULL; }},
        {"SetWindowPos", [](HWND h) { return !SetWindowPos(h, 0, 1, 1, 5, 5, SWP_NOZORDER); }},
        {"MoveWindow", [](HWND h) { return !MoveWindow(h, 1, 1, 5, 5, TRUE); }},
        {"GetClientRect", [](HWND h) { RECT r; return !GetClientRect(h, &r); }},
        {"SendMessageA", [](HWND h) { return SendMessageA(h, WM_APP, 1, 2) == 0; }},
        {"PostMessageA", [](HWND h) { return !PostMessageA(h, WM_APP, 1, 2); }},
        {"SetMenu", [](HWND h) { return !SetMenu(h, NULL); }},
    };
    const struct {
        const char *what;
        HWND hwnd;
    } bad_windows[] = {
        {"made-up window", (HWND)(ULONG_PTR)0x12345678},
        {"another made-up window", (HWND)(ULONG_PTR)0xfedc0000},
        {"destroyed window", gone},
    };
    for (const auto &bad : bad_windows) {
        CHECK_MSG(!IsWindow(bad.hwnd), std::string(bad.what) + ": IsWindow is FALSE");
        for (const window_call &call : window_calls) {
            std::string what = std::string(bad.what) + ": " + call.name;
            // Clears what an earlier call left behind; otherwise the expected code from the
            // previous table entry could make this one pass.
            SetLastError(0);
            CHECK_MSG(call.failed(bad.hwnd), what + " fails");
            // Saved right away, so that building the message text cannot disturb the value that is
            // compared and printed.
            DWORD error = GetLastError();
            CHECK_MSG(error == ERROR_INVALID_WINDOW_HANDLE,
                      what + " sets ERROR_INVALID_WINDOW_HANDLE, got " + std::to_string(error));
        }
    }

    HMENU gone_menu = CreateMenu();
    CHECK(gone_menu != NULL);
    CHECK(DestroyMenu(gone_menu));

    struct menu_call {
        const char *name;
        // The window is there for SetMenu; the other entries ignore it.
        bool (*failed)(HMENU, HWND);
    };
    // GetMenuItemCount reports failure with -1, since 0 is a valid count for an empty menu.
    // SetMenu gets a live window, so that the menu is the bad argument and the error is the one
    // for menus, not for windows.
    static const menu_call menu_calls[] = {
        {"DestroyMenu", [](HMENU m, HWND) { return !DestroyMenu(m); }},
        {"InsertMenuA", [](HMENU m, HWND) { return !InsertMenuA(m, (UINT)-1, MF_BYPOSITION, 1, "x"); }},
        {"AppendMenuA", [](HMENU m, HWND) { return !AppendMenuA(m, MF_STRING, 1, "x"); }},
        {"GetMenuItemCount", [](HMENU m, HWND) { return GetMenuItemCount(m) == -1; }},
        {"SetMenu", [](HMENU m, HWND w) { return !SetMenu(w, m); }},
    };
    const struct {
        const char *what;
        HMENU menu;
    } bad_menus[] = {
        {"made-up menu", (HMENU)(ULONG_PTR)0x12345678},
        {"destroyed menu", gone_menu},
    };
    for (const auto &bad : bad_menus) {
        CHECK_MSG(!IsMenu(bad.menu), std::string(bad.what) + ": IsMenu is FALSE");
        for (const menu_call &call : menu_calls) {
            std::string what = std::string(bad.what) + ": " + call.name;
            SetLastError(0);
            CHECK_MSG(call.failed(bad.menu, live), what + " fails");
            DWORD error = GetLastError();
            CHECK_MSG(error == ERROR_INVALID_MENU_HANDLE,
                      what + " sets ERROR_INVALID_MENU_HANDLE, got " + std::to_string(error));
        }
    }
    // The window was made without a menu, and SetMenu has by now been tried on it with both bad
    // handles, so anything but NULL means that a refused call had an effect.
    CHECK_MSG(GetMenu(live) == NULL, "a refused menu is not attached");

    // Deferred positions: a handle that was never made, or that has been
    // ended, is refused and stays untouched.
    HDWP used = BeginDeferWindowPos(1);
    CHECK(used != NULL);
    // DeferWindowPos may return a different handle from the one it was given, so its result has to
    // replace the old one. SWP_NOZORDER makes the NULL insert-after argument irrelevant.
    used = DeferWindowPos(used, live, NULL, 3, 4, 20, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    CHECK_MSG(used != NULL, "DeferWindowPos of a live window");
    // This ends the handle but leaves its value in the variable, which then serves as the "ended
    // HDWP" in the table below.
    CHECK_MSG(EndDeferWindowPos(used), "EndDeferWindowPos of a live handle");
    RECT moved = {};
    GetWindowRect(live, &moved);
    CHECK_MSG(moved.left == 3 && moved.top == 4, "EndDeferWindowPos moved the window");
    const struct {
        const char *what;
        HDWP info;
    } bad_dwps[] = {
        {"made-up HDWP", (HDWP)(ULONG_PTR)0x12345678},
        {"ended HDWP", used},
    };
    for (const auto &bad : bad_dwps) {
        std::string what = bad.what;
        SetLastError(0);
        // The position 5, 6 differs from the 3, 4 set above, so a bad handle that was acted on
        // anyway shows up in the last GetWindowRect.
        CHECK_MSG(DeferWindowPos(bad.info, live, NULL, 5, 6, 20, 30, SWP_NOZORDER) == NULL,
                  what + ": DeferWindowPos fails");
        CHECK_MSG(GetLastError() == ERROR_INVALID_DWP_HANDLE,
                  what + ": DeferWindowPos sets ERROR_INVALID_DWP_HANDLE, got " + std::to_string(GetLastError()));
        SetLastError(0);
        CHECK_MSG(!EndDeferWindowPos(bad.info), what + ": EndDeferWindowPos fails");
        CHECK_MSG(GetLastError() == ERROR_INVALID_DWP_HANDLE,
                  what + ": EndDeferWindowPos sets ERROR_INVALID_DWP_HANDLE, got " + std::to_string(GetLastError()));
    }
    GetWindowRect(live, &moved);
    CHECK_MSG(moved.left == 3 && moved.top == 4, "a refused HDWP moves nothing");
    if (live)
        DestroyWindow(live);
}

// Window text between the wide form and code page 1252.
const char text_class_a[] = "TextWindowA";
const WCHAR text_class_w[] = u"TextWindowW";
// A copy and not the pointer, because the text behind lParam need not outlive the message. Each
// new WM_SETTEXT overwrites it, so it has to be compared before the next text is set.
std::string seen_a;    // text of the last WM_SETTEXT at the narrow window
std::u16string seen_w; // text of the last WM_SETTEXT at the wide window

LRESULT CALLBACK text_proc_a(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null lParam is skipped, as a std::string cannot be built from a null pointer.
    if (message == WM_SETTEXT && lParam)
        seen_a = (const char *)lParam;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK text_proc_w(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reading lParam as wide text is right because the class is registered with RegisterClassW:
    // text set through a narrow call has to be converted before it gets here.
    if (message == WM_SETTEXT && lParam)
        seen_w = (const WCHAR *)lParam;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string hex(const std::string &s)
{
    std::string out;
    // Going through unsigned char matters: a byte such as 0xe9 in a signed char would be widened
    // to ffffffe9 and no longer fit. Two digits, a space and the null fill the four bytes exactly,
    // and "\xe9" gives "e9 ".
    for (unsigned char c : s) {
        char b[4];
        snprintf(b, sizeof(b), "%02x ", c);
        out += b;
    }
    return out;
}

std::string hex16(const std::u16string &s)
{
    std::string out;
    // Prints code units, so the euro sign appears as "20ac ". Failures stay readable whatever
    // character set the output uses.
    for (char16_t c : s) {
        char b[8];
        snprintf(b, sizeof(b), "%04x ", (unsigned)c);
        out += b;
    }
    return out;
}

void test_text_translation()
{
    // What makes a window narrow or wide is how its class was registered, which the two
    // IsWindowUnicode checks below confirm before any text is compared.
    HWND narrow = CreateWindowExA(0, text_class_a, "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0,
                                  GetModuleHandleA(NULL), NULL);
    HWND wide = CreateWindowExW(0, text_class_w, u"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0,
                                GetModuleHandleA(NULL), NULL);
    if (!CHECK(narrow != 0) || !CHECK(wide != 0))
        return;
    CHECK_MSG(!IsWindowUnicode(narrow), "a window of a narrow class is not Unicode");
    CHECK_MSG(IsWindowUnicode(wide), "a window of a wide class is Unicode");

    // Wide text in, narrow text out: é, €, ’ and Ÿ have 1252 codes, Ж has none.
    struct wide_case {
        const WCHAR *text;
        const char *narrow;
    };
    static const wide_case wide_cases[] = {
        {u"plain", "plain"},
        {u"caf\u00e9", "caf\xe9"},
        {u"\u20ac 5", "\x80 5"},
        {u"it\u2019s \u0178", "it\x92s \x9f"},
        {u"\u0416x", "?x"},
        {u"", ""},
    };
    // Both kinds of window take the same cases, which puts the conversion in different places: the
    // narrow one needs it when the text is set, the wide one when GetWindowTextA reads it back.
    for (HWND hwnd : {narrow, wide}) {
        const char *kind = hwnd == narrow ? "narrow window: " : "wide window: ";
        for (const wide_case &c : wide_cases) {
            std::string what = std::string(kind) + "SetWindowTextW \"" + hex16(c.text) + "\"";
            CHECK_MSG(SetWindowTextW(hwnd, c.text), what + " succeeds");
            char buf[64];
            // The filler shows whether the text was ended: without a null the 'z' bytes would turn
            // up in the comparison.
            memset(buf, 'z', sizeof(buf));
            int n = GetWindowTextA(hwnd, buf, sizeof(buf));
            CHECK_MSG(n == (int)strlen(c.narrow), what + ": GetWindowTextA count " + std::to_string(n));
            // strnlen stops at the end of the buffer, so a missing null gives a failed comparison
            // and not a read past it.
            CHECK_TEXT(hex(std::string(buf, strnlen(buf, sizeof(buf)))), hex(c.narrow), what + ": GetWindowTextA");
            if (hwnd == narrow)
                CHECK_TEXT(hex(seen_a), hex(c.narrow), what + ": the narrow procedure saw narrow text");
            else
                CHECK_TEXT(hex16(seen_w), hex16(c.text), what + ": the wide procedure saw wide text");
        }
    }

    // Narrow text in, wide text out.
    struct narrow_case {
        const char *text;
        const WCHAR *wide;
    };
    // In "a\x92" "b" the literal is split because b is a hexadecimal digit and would otherwise
    // become part of the escape.
    static const narrow_case narrow_cases[] = {
        {"plain", u"plain"},
        {"\x80\xe9\x9f", u"\u20ac\u00e9\u0178"},
        {"a\x92" "b", u"a\u2019b"},
    };
    for (HWND hwnd : {narrow, wide}) {
        const char *kind = hwnd == narrow ? "narrow window: " : "wide window: ";
        for (const narrow_case &c : narrow_cases) {
            std::string what = std::string(kind) + "SetWindowTextA \"" + hex(c.text) + "\"";
            CHECK_MSG(SetWindowTextA(hwnd, c.text), what + " succeeds");
            WCHAR buf[64];
            for (WCHAR &w : buf)
                w = u'z';
            int n = GetWindowTextW(hwnd, buf, 64);
            std::u16string expected = c.wide;
            CHECK_MSG(n == (int)expected.size(), what + ": GetWindowTextW count " + std::to_string(n));
            // The count is used as a length only when it lies inside the buffer; any other value
            // gives an empty string, which then fails the comparison. The next check guards buf[n]
            // in the same way.
            CHECK_TEXT(hex16(std::u16string(buf, n >= 0 && n < 64 ? n : 0)), hex16(expected), what + ": GetWindowTextW");
            CHECK_MSG(n >= 0 && n < 64 && buf[n] == 0, what + ": GetWindowTextW ends the text");
            CHECK_MSG(GetWindowTextLengthW(hwnd) == (int)expected.size(), what + ": GetWindowTextLengthW");
            if (hwnd == wide)
                CHECK_TEXT(hex16(seen_w), hex16(expected), what + ": the wide procedure saw wide text");
            else
                CHECK_TEXT(hex(seen_a), hex(c.text), what + ": the narrow procedure saw narrow text");
        }
    }

    // A short buffer takes what fits and is always ended.
    SetWindowTextW(narrow, u"caf\u00e9s");
    char small[4];
    memset(small, 'z', sizeof(small));
    // The title has five characters and the buffer four, so three fit beside the null. Comparing
    // four bytes with "caf" includes that null.
    CHECK_MSG(GetWindowTextA(narrow, small, 4) == 3 && !memcmp(small, "caf", 4), "GetWindowTextA truncates to the buffer");
    SetWindowTextA(wide, "\x80\x80\x80\x80");
    WCHAR small_w[3] = {u'z', u'z', u'z'};
    // Four euro signs meet room for three units: two are copied and the third place holds the
    // null. The returned count leaves the null out.
    CHECK_MSG(GetWindowTextW(wide, small_w, 3) == 2 && small_w[0] == 0x20ac && small_w[1] == 0x20ac && small_w[2] == 0,
              "GetWindowTextW truncates to the buffer");

    // A size far beyond the buffer, across the character sets: the
    // translation cannot hold that many characters, and must come back with
    // an ended text no longer than the title instead of failing outright.
    SetWindowTextW(wide, u"abc");
    SetWindowTextA(narrow, "abc");
    // All are far above the real 16 elements. Doubling the first for two-byte characters gives
    // 0x80000000, which no longer fits a signed 32-bit int, and adding one to the last overflows
    // it too.
    static const int huge_sizes[] = {0x40000000, 0x7ffffffe, 0x7fffffff};
    for (int size : huge_sizes) {
        std::string what = " of size " + std::to_string(size);
        char big[16];
        memset(big, 'z', sizeof(big));
        int n = GetWindowTextA(wide, big, size);
        // Any count from 0 to 3 is accepted, provided the text is a prefix of the title and ended.
        // The range is tested first, because n then serves as an index and as a length.
        CHECK_MSG(n >= 0 && n <= 3 && big[n] == 0 && !memcmp(big, "abc", n),
                  "GetWindowTextA of a wide window" + what + ": got " + std::to_string(n));
        WCHAR big_w[16];
        for (WCHAR &w : big_w)
            w = u'z';
        n = GetWindowTextW(narrow, big_w, size);
        CHECK_MSG(n >= 0 && n <= 3 && big_w[n] == 0 && std::u16string(big_w, n) == std::u16string(u"abc", n),
                  "GetWindowTextW of a narrow window" + what + ": got " + std::to_string(n));
    }

    // Within one character set nothing is translated: the default
    // procedure copies the title whatever the size beyond it.
    static const WPARAM huge_counts[] = {0x7fffffff, 0x80000000, 0xffffffff};
    // As a signed 32-bit number the second count is negative and the third is -1, so a signed
    // comparison inside the default procedure would show here. The full length of 3 is demanded
    // this time.
    for (WPARAM count : huge_counts) {
        std::string what = " of count " + std::to_string(count);
        char big[16];
        memset(big, 'z', sizeof(big));
        CHECK_MSG(SendMessageA(narrow, WM_GETTEXT, count, (LPARAM)big) == 3 && !strcmp(big, "abc"),
                  "WM_GETTEXT to a narrow window" + what);
        WCHAR big_w[16];
        for (WCHAR &w : big_w)
            w = u'z';
        // Sent with the wide call to a wide window; SendMessageA would bring the translation back
        // in.
        CHECK_MSG(SendMessageW(wide, WM_GETTEXT, count, (LPARAM)big_w) == 3 && std::u16string(big_w) == u"abc",
                  "WM_GETTEXT to a wide window" + what);
    }

    DestroyWindow(narrow);
    DestroyWindow(wide);
}

// Class registration errors.
LRESULT CALLBACK plain_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void test_class_errors()
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA cls = {};
    cls.lpfnWndProc = plain_proc;
    cls.hInstance = instance;
    cls.lpszClassName = "DuplicateClass";
    // This registration stays in force through the checks that follow: the repeated attempts must
    // not replace it, and the window made further down needs it.
    CHECK(RegisterClassA(&cls) != 0);

    // The name is taken, whatever its case and character set.
    static const char *const again[] = {"DuplicateClass", "DUPLICATECLASS", "duplicateclass"};
    for (const char *name : again) {
        cls.lpszClassName = name;
        SetLastError(0);
        CHECK_MSG(RegisterClassA(&cls) == 0, std::string("RegisterClassA again as ") + name + " fails");
        CHECK_MSG(GetLastError() == ERROR_CLASS_ALREADY_EXISTS,
                  std::string("RegisterClassA again as ") + name + ": ERROR_CLASS_ALREADY_EXISTS, got " +
                      std::to_string(GetLastError()));
    }
    // The wide registration uses the same name to show that narrow and wide classes share one set
    // of names.
    WNDCLASSW clsw = {};
    clsw.lpfnWndProc = plain_proc;
    clsw.hInstance = instance;
    clsw.lpszClassName = u"DuplicateClass";
    SetLastError(0);
    CHECK_MSG(RegisterClassW(&clsw) == 0, "RegisterClassW of the narrow class's name fails");
    CHECK_MSG(GetLastError() == ERROR_CLASS_ALREADY_EXISTS, "RegisterClassW again: ERROR_CLASS_ALREADY_EXISTS");

    // Unknown classes.
    WNDCLASSA info;
    SetLastError(0);
    CHECK(!GetClassInfoA(instance, "NoSuchClass", &info));
    CHECK_MSG(GetLastError() == ERROR_CLASS_DOES_NOT_EXIST, "GetClassInfoA of an unknown class: ERROR_CLASS_DOES_NOT_EXIST");
    SetLastError(0);
    CHECK(!UnregisterClassA("NoSuchClass", instance));
    CHECK_MSG(GetLastError() == ERROR_CLASS_DOES_NOT_EXIST, "UnregisterClassA of an unknown class: ERROR_CLASS_DOES_NOT_EXIST");
    SetLastError(0);
    // An unknown class gives a different code here than in the two lookups above,
    // ERROR_CANNOT_FIND_WND_CLASS.
    CHECK(CreateWindowExA(0, "NoSuchClass", "x", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, instance, NULL) == NULL);
    CHECK_MSG(GetLastError() == ERROR_CANNOT_FIND_WND_CLASS, "CreateWindowExA of an unknown class: ERROR_CANNOT_FIND_WND_CLASS");

    // A class with a window cannot go; without one it can, and the name is free again.
    HWND hwnd = CreateWindowExA(0, "duplicateCLASS", "x", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, instance, NULL);
    CHECK_MSG(hwnd != 0, "a window of the class, named in another case");
    SetLastError(0);
    // The refusal must leave class and window intact, as the DestroyWindow and the second
    // UnregisterClassA below both have to succeed.
    CHECK(!UnregisterClassA("DuplicateClass", instance));
    CHECK_MSG(GetLastError() == ERROR_CLASS_HAS_WINDOWS, "UnregisterClassA with a window: ERROR_CLASS_HAS_WINDOWS");
    CHECK(DestroyWindow(hwnd));
    CHECK_MSG(UnregisterClassA("DuplicateClass", instance), "UnregisterClassA without windows");
    SetLastError(0);
    CHECK(!GetClassInfoA(instance, "DuplicateClass", &info));
    CHECK(GetLastError() == ERROR_CLASS_DOES_NOT_EXIST);
    // The loop over spellings left the lower-case name in the structure, so the original one is
    // put back before registering.
    cls.lpszClassName = "DuplicateClass";
    CHECK_MSG(RegisterClassA(&cls) != 0, "the name can be registered again");
    CHECK(UnregisterClassA("DuplicateClass", instance));
}

// Extra bytes of a class and of a window: an index is checked against the
// bytes there are, however large it is.
void test_extra_bounds()
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA cls = {};
    cls.lpfnWndProc = plain_proc;
    cls.hInstance = instance;
    // Eight bytes have the offsets 0 to 7, so a four-byte value fits up to index 4 and a two-byte
    // value up to index 6.
    cls.cbClsExtra = 8;
    cls.cbWndExtra = 8;
    cls.lpszClassName = "ExtraBytes";
    if (!CHECK(RegisterClassA(&cls) != 0))
        return;
    HWND hwnd = CreateWindowExA(0, "ExtraBytes", "x", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, instance, NULL);
    if (!CHECK(hwnd != 0)) {
        // Without a window the class can go at once, so that a failed creation does not leave it
        // registered.
        UnregisterClassA("ExtraBytes", instance);
        return;
    }

    struct index_call {
        const char *name;
        bool (*failed)(HWND, int); // true when the call reported failure
    };
    // Zero is also what fresh extra bytes hold, and the setters return the previous value, so a
    // zero by itself does not prove failure. The loop below therefore looks at the last error as
    // well.
    static const index_call calls[] = {
        {"GetClassLongA", [](HWND h, int i) { return GetClassLongA(h, i) == 0; }},
        {"SetClassLongA", [](HWND h, int i) { return SetClassLongA(h, i, 0x11223344) == 0; }},
        {"GetClassWord", [](HWND h, int i) { return GetClassWord(h, i) == 0; }},
        {"GetWindowLongA", [](HWND h, int i) { return GetWindowLongA(h, i) == 0; }},
        {"SetWindowLongA", [](HWND h, int i) { return SetWindowLongA(h, i, 0x11223344) == 0; }},
        {"GetWindowWord", [](HWND h, int i) { return GetWindowWord(h, i) == 0; }},
        {"SetWindowWord", [](HWND h, int i) { return SetWindowWord(h, i, 0x1122) == 0; }},
    };
    // Past the end by one, and indices whose end does not fit in an int.
    static const int bad_indices[] = {7, 8, 0x7ffffffc, 0x7ffffffe, 0x7fffffff};
    // Index 7 lies inside the eight bytes, but a word there would end at 9 and a long at 11. For
    // the large ones, 0x7ffffffc + 4 is 0x80000000, which wraps to a negative int and would slip
    // through a plain "index + size <= 8" test.
    for (const index_call &call : calls)
        for (int index : bad_indices) {
            std::string what = std::string(call.name) + " at " + std::to_string(index);
            SetLastError(0);
            CHECK_MSG(call.failed(hwnd, index), what + " fails");
            CHECK_MSG(GetLastError() == ERROR_INVALID_INDEX,
                      what + ": ERROR_INVALID_INDEX, got " + std::to_string(GetLastError()));
        }
    // The last whole value in the bytes is still there.
    SetClassLongA(hwnd, 4, 0x55667788);
    // 4 + 4 = 8 ends exactly at the last byte, so this catches a bounds check that is too strict
    // by one.
    CHECK_MSG(GetClassLongA(hwnd, 4) == 0x55667788, "GetClassLongA of the last four bytes");
    SetWindowLongA(hwnd, 4, 0x55667788);
    CHECK_MSG(GetWindowLongA(hwnd, 4) == 0x55667788, "GetWindowLongA of the last four bytes");
    // The value is stored low byte first: 88 77 at offsets 4 and 5, 66 55 at 6 and 7, so the word
    // at 6 reads as 0x5566.
    CHECK_MSG(GetClassWord(hwnd, 6) == 0x5566, "GetClassWord of the last two bytes");

    // The window has to go first, since a class that still has a window cannot be unregistered.
    DestroyWindow(hwnd);
    CHECK(UnregisterClassA("ExtraBytes", instance));
}

} // namespace

int main()
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA cls = {};
    cls.hInstance = instance;
    cls.lpfnWndProc = tree_proc;
    cls.lpszClassName = tree_class;
    bool registered = RegisterClassA(&cls) != 0;
    cls.lpfnWndProc = self_proc;
    cls.lpszClassName = self_class;
    // The call stands to the left of &&, so it is made even when an earlier registration failed,
    // while the flag still remembers that failure.
    registered = RegisterClassA(&cls) != 0 && registered;
    cls.lpfnWndProc = text_proc_a;
    cls.lpszClassName = text_class_a;
    registered = RegisterClassA(&cls) != 0 && registered;
    WNDCLASSW clsw = {};
    clsw.hInstance = instance;
    clsw.lpfnWndProc = text_proc_w;
    clsw.lpszClassName = text_class_w;
    registered = RegisterClassW(&clsw) != 0 && registered;
    // The first four tests create windows of these classes, so without them they would report
    // nothing but consequential failures.
    if (!CHECK(registered))
        return check::summary("user32_windows");

    // The tests share the globals above and run one after another on this thread; this one removes
    // its hook before it returns, so the later ones run unobserved. The last two tests register
    // and remove classes of their own.
    test_destruction_order();
    test_destroy_inside_handler();
    test_made_up_handles();
    test_text_translation();
    test_class_errors();
    test_extra_bounds();
    return check::summary("user32_windows");
}
