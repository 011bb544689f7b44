// MDI where the suite's checks leave room: the style each client gives its
// children, refused children that cause no message at all, the cascade of
// default places, child ids that stay a run, the active child, the
// creation parameter translated for procedures of the other character
// set, and the default procedures of the frame and the children, also
// with no client or a gone one.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

const char frame_class[] = "MdiFrame";
const char child_class[] = "MdiChildA";
const char16_t child_class_w[] = u"MdiChildW";
// The procedures compare the address of this array, not its text, so every creation has to pass
// this very object.
const char param[] = "the caller's parameter";

// What the children's procedures saw at WM_NCCREATE.
struct seen_creation {
    // These come from the CREATESTRUCT and so show what the child is really made with, after the
    // client has changed the request.
    DWORD style;
    int x, y, cx, cy;
    bool mdi_ok; // the nested MDICREATESTRUCT held the request
};
// Each WM_NCCREATE adds one entry, whichever procedure gets it. Tests clear the list before a
// creation and expect exactly one entry after it.
std::vector<seen_creation> seen;
// Counts every message to either child procedure, so that 0 proves a refused child was not sent
// even its first message.
int child_messages;

// Records the creation data and hands every message on. The caller's own parameter is one level
// down: lpCreateParams points to the MDICREATESTRUCT, and its lParam is `param`.
LRESULT CALLBACK child_proc_a(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    child_messages++;
    if (msg == WM_NCCREATE) {
        const CREATESTRUCTA *cs = (const CREATESTRUCTA *)lp;
        const MDICREATESTRUCTA *m = (const MDICREATESTRUCTA *)cs->lpCreateParams;
        // A missing record makes this false instead of being read through. The class and title
        // must be readable as ANSI text here.
        bool ok = m && m->lParam == (LPARAM)param && !strcmp(m->szClass, child_class) &&
                  !strcmp(m->szTitle, "child") && m->hOwner == cs->hInstance;
        // The entry is made even when the check failed, so a test can tell a wrong parameter from
        // a child that was not created.
        seen.push_back({(DWORD)cs->style, cs->x, cs->y, cs->cx, cs->cy, ok});
    }
    return DefMDIChildProcA(hwnd, msg, wp, lp);
}

// The wide twin of child_proc_a. It reads the same records as wide text and also compares the
// window name, so strings left in ANSI would fail.
LRESULT CALLBACK child_proc_w(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    child_messages++;
    if (msg == WM_NCCREATE) {
        const CREATESTRUCTW *cs = (const CREATESTRUCTW *)lp;
        const MDICREATESTRUCTW *m = (const MDICREATESTRUCTW *)cs->lpCreateParams;
        bool ok = m && m->lParam == (LPARAM)param && !lstrcmpW(m->szClass, (LPCWSTR)child_class_w) &&
                  !lstrcmpW(m->szTitle, u"child") && !lstrcmpW(cs->lpszName, u"child") && m->hOwner == cs->hInstance;
        seen.push_back({(DWORD)cs->style, cs->x, cs->y, cs->cx, cs->cy, ok});
    }
    return DefMDIChildProcW(hwnd, msg, wp, lp);
}

// Most tests put their current client here, and frame_proc and mdi_create read it at each use. It
// is NULL while the frame itself is being created.
HWND frame, client;

// DefFrameProcA needs to know the client for each message, so it cannot be registered directly as
// the window procedure.
LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefFrameProcA(hwnd, client, msg, wp, lp);
}

// Makes a 600x400 client under the frame and returns it without setting `client`, which is left to
// the caller. first_id becomes the id of its first child.
HWND make_client(DWORD style, UINT first_id)
{
    // A local record is enough, because it is needed only while the window is being created.
    CLIENTCREATESTRUCT ccs = {0, first_id};
    return CreateWindowExA(0, "MDICLIENT", NULL, WS_CHILD | WS_VISIBLE | style, 0, 0, 600, 400, frame, 0,
                           GetModuleHandleA(NULL), &ccs);
}

// Asks the current client for an ANSI child through WM_MDICREATE and returns its handle, or NULL
// if it was refused. SendMessageA comes back after the creation, so the local record lives long
// enough.
HWND mdi_create(DWORD style, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
                int cy = CW_USEDEFAULT)
{
    MDICREATESTRUCTA m = {child_class, "child", GetModuleHandleA(NULL), x, y, cx, cy, style, (LPARAM)param};
    return (HWND)SendMessageA(client, WM_MDICREATE, 0, (LPARAM)&m);
}

std::string hex(DWORD v)
{
    char b[16];
    snprintf(b, sizeof(b), "%08lx", (unsigned long)v);
    return b;
}

// The style a child sees in its creation record, for both kinds of client.
void test_styles()
{
    // A plain client adds child 40000000, visible 10000000, clipped siblings 04000000 and the
    // overlapped frame 00CF0000, together 54CF0000, and drops WS_POPUP. With MDIS_ALLCHILDSTYLES
    // only 44000000 is added to the style asked for, and WS_POPUP is refused.
    struct {
        DWORD client_style, asked;
        bool created;
        DWORD style; // as WM_NCCREATE sees it
    } cases[] = {
        {0, 0, true, 0x54CF0000},
        {0, WS_POPUP, true, 0x54CF0000},
        {0, 0xFFFFFFFF, true, 0x7FFFFFFF},
        {0, WS_BORDER | WS_DISABLED, true, 0x5CCF0000},
        {MDIS_ALLCHILDSTYLES, 0, true, 0x44000000},
        {MDIS_ALLCHILDSTYLES, WS_VISIBLE | WS_CAPTION, true, 0x54C00000},
        {MDIS_ALLCHILDSTYLES, 0x7FFFFFFF, true, 0x7FFFFFFF},
        {MDIS_ALLCHILDSTYLES, WS_POPUP, false, 0},
        {MDIS_ALLCHILDSTYLES, 0xFFFFFFFF, false, 0},
    };
    for (const auto &c : cases) {
        // The client's style decides how children are treated, so each case gets a client of its
        // own.
        client = make_client(c.client_style, 1);
        seen.clear();
        // Reset just before the creation, so messages from the children of the previous case are
        // not counted.
        child_messages = 0;
        HWND h = mdi_create(c.asked);
        std::string what = std::string(c.client_style ? "MDIS_ALLCHILDSTYLES" : "plain") + " client, style " +
                           hex(c.asked);
        if (c.created) {
            // The size is checked before the first entry is read, and the message text guards the
            // empty list in the same way.
            CHECK_MSG(h && seen.size() == 1 && seen[0].style == c.style,
                      what + ": created with " + hex(c.style) + ", saw " + (seen.empty() ? "nothing" : hex(seen[0].style)));
            CHECK_MSG(h && (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_MDICHILD), what + ": WS_EX_MDICHILD");
            CHECK_MSG(!seen.empty() && seen[0].mdi_ok, what + ": the creation parameter holds the request");
        } else {
            // No handle alone would not be enough: a child could have been started and then given
            // up, and its procedure would have seen messages.
            CHECK_MSG(!h && child_messages == 0, what + ": refused before any message");
        }
        // The child goes with its client, which leaves the frame empty for the next case.
        DestroyWindow(client);
    }
}

// CW_USEDEFAULT places each child one step (caption + frame - 1 = 22)
// further down the cascade, which starts again after as many steps as fit
// in a third of the client's height (400 / 66 = 6); the size is the
// client's less the whole cascade.
void test_cascade()
{
    // The client has to be new, because the cascade goes on from the children already made in it.
    client = make_client(0, 1);
    seen.clear();
    std::vector<HWND> children;
    for (int i = 0; i < 8; i++)
        children.push_back(mdi_create(0));
    // Taken from the system metrics and not written as 22, so the test follows the metrics if they
    // change.
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
    // Doubles as the guard of the loop: with a wrong number of entries no place is compared.
    bool places = seen.size() == 8;
    for (size_t i = 0; places && i < seen.size(); i++) {
        // Steps 0 to 6 make seven different places, so the eighth child, i = 7, starts again at 0.
        int k = (int)i % 7;
        // With a step of 22 the size is 600 - 132 = 468 by 400 - 132 = 268, the same for every
        // child.
        places = seen[i].x == k * step && seen[i].y == k * step && seen[i].cx == 600 - 6 * step &&
                 seen[i].cy == 400 - 6 * step;
    }
    CHECK_MSG(places, "the cascade of default places and sizes");
    // A place or size that is given is kept.
    seen.clear();
    // None of the four values is CW_USEDEFAULT, so nothing of the cascade may show in the result.
    mdi_create(0, 5, 7, 100, 50);
    CHECK_MSG(seen.size() == 1 && seen[0].x == 5 && seen[0].y == 7 && seen[0].cx == 100 && seen[0].cy == 50,
              "a given place and size are kept");
    seen.clear();
    mdi_create(0, CW_USEDEFAULT, 0, 100, 50);
    // Nine children came before this one, the eight of the loop and the one with a given place, so
    // its step is 9 % 7 = 2. The placed child used up a step too.
    CHECK_MSG(seen.size() == 1 && seen[0].x == 2 * step && seen[0].cx == 100, "a default place with a given size");
    DestroyWindow(client);
}

UINT id_of(HWND h) { return (UINT)GetWindowLongA(h, GWL_ID); }

// With no lParam the message returns just the handle of the active child, or NULL when there is
// none.
HWND active() { return (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0); }

void test_ids_and_activation()
{
    client = make_client(0, 100);
    // The three are created from left to right, which the expected ids 100, 101 and 102 depend on.
    HWND a = mdi_create(0), b = mdi_create(0), c = mdi_create(0);
    CHECK_MSG(id_of(a) == 100 && id_of(b) == 101 && id_of(c) == 102, "ids run from the client's first id");
    CHECK_MSG(active() == c, "the child made last is the active one");
    // Set to TRUE first, so the check fails if the message does not write the flag.
    BOOL maximized = TRUE;
    SendMessageA(client, WM_MDIGETACTIVE, 0, (LPARAM)&maximized);
    CHECK_MSG(!maximized, "and not maximised");

    SendMessageA(client, WM_MDIACTIVATE, (WPARAM)a, 0);
    CHECK_MSG(active() == a, "WM_MDIACTIVATE makes a child active");
    // GW_CHILD gives the first child in the stacking order, which is the topmost one.
    CHECK_MSG(GetWindow(client, GW_CHILD) == a, "and brings it to the top");
    SendMessageA(client, WM_MDINEXT, 0, 0);
    HWND next = active();
    // Any child but `a` will do: the check does not fix which one comes next.
    CHECK_MSG(next && next != a, "WM_MDINEXT goes on to another child");

    // The child is made active again first, so that the active one is what gets destroyed and the
    // client has to choose another.
    SendMessageA(client, WM_MDIACTIVATE, (WPARAM)a, 0);
    SendMessageA(client, WM_MDIDESTROY, (WPARAM)a, 0);
    CHECK_MSG(!IsWindow(a), "WM_MDIDESTROY destroys the child");
    CHECK_MSG(active() && active() != a, "another child becomes active");
    // The gap at 100 is closed by moving one child: c goes from 102 to 100 and b keeps 101.
    CHECK_MSG(id_of(c) == 100 && id_of(b) == 101, "the last child takes the gone child's id");
    HWND d = mdi_create(0);
    // With ids 100 and 101 in use, 102 is free again, so new ids follow the number of children and
    // not the highest id given so far.
    CHECK_MSG(id_of(d) == 102, "a new child takes the next id");

    SendMessageA(b, WM_CLOSE, 0, 0);
    CHECK_MSG(!IsWindow(b), "DefMDIChildProc closes a child through its client");
    // The same rule once more: b leaves a gap at 101, and d, last with 102, moves into it.
    CHECK_MSG(id_of(c) == 100 && id_of(d) == 101, "the ids stay a run");

    // The frame's window menu commands activate the child of that id.
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(100, 0), 0);
    // By now id 100 belongs to c, so the command must go by the present ids and not by the order
    // of creation.
    CHECK_MSG(active() == c, "DefFrameProc: a command of a child's id activates it");

    // Hidden children are made but not activated.
    DestroyWindow(client);
    // A plain client would add WS_VISIBLE to any child, as test_styles shows, so a hidden one
    // needs this style.
    client = make_client(MDIS_ALLCHILDSTYLES, 1);
    HWND hidden = mdi_create(0);
    CHECK_MSG(hidden && !IsWindowVisible(hidden) && active() == NULL, "a hidden child is not activated");
    HWND shown = mdi_create(WS_VISIBLE);
    CHECK_MSG(active() == shown, "a visible one is");
    DestroyWindow(shown);
    // Either answer is accepted, the hidden child or none. What must not come back is the
    // destroyed one.
    CHECK_MSG(active() == hidden || active() == NULL, "the active child that goes leaves no stale handle");
    DestroyWindow(client);
}

// A wide procedure created through the ANSI message, and the other way,
// sees the creation parameter in its own character set.
void test_translation()
{
    // Four ways to make a child whose procedure has the other character set. In each, mdi_ok is
    // worked out by the child's own procedure, so it holds only if the strings arrived in that
    // procedure's character set.
    client = make_client(0, 1);
    seen.clear();
    MDICREATESTRUCTA ma = {(LPCSTR)"MdiChildW", "child", GetModuleHandleA(NULL), CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, 0, (LPARAM)param};
    HWND w = (HWND)SendMessageA(client, WM_MDICREATE, 0, (LPARAM)&ma);
    CHECK_MSG(w && seen.size() == 1 && seen[0].mdi_ok, "a wide child made by WM_MDICREATE (ANSI)");
    seen.clear();
    MDICREATESTRUCTW mw = {u"MdiChildA", u"child", GetModuleHandleA(NULL), CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, 0, (LPARAM)param};
    HWND a = (HWND)SendMessageW(client, WM_MDICREATE, 0, (LPARAM)&mw);
    CHECK_MSG(a && seen.size() == 1 && seen[0].mdi_ok, "an ANSI child made by WM_MDICREATE (wide)");
    seen.clear();
    HWND c = CreateMDIWindowW((LPCWSTR)u"MdiChildA", u"child", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, client, GetModuleHandleA(NULL), (LPARAM)param);
    CHECK_MSG(c && seen.size() == 1 && seen[0].mdi_ok, "an ANSI child made by CreateMDIWindowW");
    seen.clear();
    // The caller passes no MDICREATESTRUCT here, just the bare parameter. The child must still
    // find one, with `param` as its lParam.
    HWND d = CreateWindowExA(WS_EX_MDICHILD, "MdiChildW", "child", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, client, 0, GetModuleHandleA(NULL), (LPVOID)param);
    CHECK_MSG(d && seen.size() == 1 && seen[0].mdi_ok, "a wide child made by CreateWindowExA with WS_EX_MDICHILD");
    DestroyWindow(client);
}

void test_bad_parents()
{
    // Reset here because the tests before this one have made children and raised the count.
    child_messages = 0;
    SetLastError(0);
    // The frame is an existing window but not an MDI client, so the parent's kind is what is
    // refused. The next call covers a handle that is no window.
    HWND h = CreateWindowExA(WS_EX_MDICHILD, child_class, "child", 0, 0, 0, 10, 10, frame, 0, GetModuleHandleA(NULL),
                             (LPVOID)param);
    CHECK_MSG(!h && GetLastError() == ERROR_INVALID_PARAMETER && child_messages == 0,
              "WS_EX_MDICHILD under a window that is no MDI client fails before any message");
    SetLastError(0);
    h = CreateWindowExA(WS_EX_MDICHILD, child_class, "child", 0, 0, 0, 10, 10, (HWND)0x1234, 0, GetModuleHandleA(NULL),
                        (LPVOID)param);
    CHECK_MSG(!h && GetLastError() == ERROR_INVALID_WINDOW_HANDLE, "or under no window at all");
    h = CreateMDIWindowA(child_class, "child", 0, 0, 0, 10, 10, NULL, GetModuleHandleA(NULL), (LPARAM)param);
    CHECK_MSG(!h, "CreateMDIWindowA with no client");
}

void test_default_procs()
{
    // No client, then a gone one: the frame is a plain window.
    client = NULL;
    CHECK_MSG(DefFrameProcA(frame, NULL, WM_SETTEXT, 0, (LPARAM)"frame one") == TRUE, "DefFrameProcA with no client");
    char text[32] = "";
    GetWindowTextA(frame, text, sizeof(text));
    CHECK_TEXT(text, "frame one", "it sets the title");
    // A handle that was valid once, which differs from NULL: DefFrameProc cannot see from the
    // value that there is nothing behind it.
    HWND gone = make_client(0, 1);
    DestroyWindow(gone);
    CHECK_MSG(DefFrameProcW(frame, gone, WM_SETTEXT, 0, (LPARAM)u"frame two") == TRUE, "DefFrameProcW, client gone");
    DefFrameProcA(frame, gone, WM_SIZE, 0, MAKELPARAM(300, 200));
    DefFrameProcA(frame, gone, WM_COMMAND, 5, 0);
    // Reading the title again after WM_SIZE and WM_COMMAND shows that neither has disturbed it.
    GetWindowTextA(frame, text, sizeof(text));
    CHECK_TEXT(text, "frame two", "and sends nothing to the gone client");

    client = make_client(0, 1);
    // The message is handed to the procedure directly. The new client size, 300x200, comes from
    // its lParam, and the frame itself is not resized.
    DefFrameProcA(frame, client, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    RECT rc;
    GetClientRect(client, &rc);
    CHECK_MSG(rc.right == 300 && rc.bottom == 200, "DefFrameProc's WM_SIZE makes the client fill the frame");

    // A maximised child fills the client, with its frame outside.
    HWND c = mdi_create(0);
    // Zeroed, so that values the child's procedure does not fill in fail the comparison below.
    MINMAXINFO mmi = {};
    SendMessageA(c, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
    // The child is larger than the client by its borders and caption and moved up and left by as
    // much. With borders of 4 and a caption of 19 that is 308x227 at (-4,-23).
    CHECK_MSG(mmi.ptMaxSize.x == 300 + 2 * fx && mmi.ptMaxSize.y == 200 + 2 * fy + cap &&
                  mmi.ptMaxPosition.x == -fx && mmi.ptMaxPosition.y == -fy - cap,
              "the maximised size of a child: " + std::to_string(mmi.ptMaxSize.x) + "x" +
                  std::to_string(mmi.ptMaxSize.y));
    // DefMDIChildProc on a window that is no MDI child is DefWindowProc.
    HWND plain = CreateWindowExA(0, "static", "x", WS_POPUP, 0, 0, 5, 5, 0, 0, 0, NULL);
    // The same message to a real MDI child goes through its client, as the WM_CLOSE in
    // test_ids_and_activation does.
    DefMDIChildProcA(plain, WM_CLOSE, 0, 0);
    CHECK_MSG(!IsWindow(plain), "DefMDIChildProc of a plain window closes it as DefWindowProc does");
    DestroyWindow(client);
}

} // namespace

int main()
{
    WNDCLASSA cls = {};
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpfnWndProc = frame_proc;
    cls.lpszClassName = frame_class;
    RegisterClassA(&cls);
    // The record is used again for the second class, and only the procedure and the name differ.
    cls.lpfnWndProc = child_proc_a;
    cls.lpszClassName = child_class;
    RegisterClassA(&cls);
    // Registered as a wide class, so its procedure gets wide text however the child is asked for.
    // test_translation depends on that.
    WNDCLASSW wcls = {};
    wcls.hInstance = GetModuleHandleA(NULL);
    wcls.lpfnWndProc = child_proc_w;
    wcls.lpszClassName = (LPCWSTR)child_class_w;
    RegisterClassW(&wcls);
    frame = CreateWindowExA(0, frame_class, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, 0, 0, GetModuleHandleA(NULL),
                            NULL);
    // Every client is a child of the frame, so without it no test could run.
    if (!CHECK(frame != NULL))
        return check::summary("user32_mdi");
    test_styles();
    test_cascade();
    test_ids_and_activation();
    test_translation();
    test_bad_parents();
    test_default_procs();
    return check::summary("user32_mdi");
}
