// Window positions as the window sees them: the WINDOWPOS records of
// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED (the values asked for, the
// values filled in for SWP_NOMOVE and SWP_NOSIZE, the flags the system
// adds for what did not change, edits made by the procedure), WM_NCCALCSIZE
// and the WM_MOVE and WM_SIZE that follow; the limits of WM_GETMINMAXINFO;
// SWP_NOZORDER with topmost windows; the WM_SIZE and WM_MOVE an overlapped
// window owes until its first show; client rectangles of every kind of
// frame against the system metrics and AdjustWindowRectEx; and the mapping
// of points between windows, with bad handles.
#include <windows.h>

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "check.h"
#include "named_windows.h"
#include "test_class.h"

namespace {

// Registered once by main with position_proc before the tests run. Every window made in this file
// is of this class, so position_proc sees its messages.
const char class_name[] = "PositionTest";

// Each named bit is cleared from `flags` once it is written, so what is left at the end is what
// the table does not know. SWP_NOZORDER | SWP_NOACTIVATE gives "NOZORDER|NOACTIVATE", and no bit
// at all gives "0", so the field in a log entry is not left blank.
std::string flag_names(UINT flags)
{
    // The order of the rows is the order of the names in the log. The expected strings of the
    // tests are compared as text, so moving a row would break them even though the flags stayed
    // the same.
    static const struct {
        UINT bit;
        const char *name;
    } names[] = {
        {SWP_NOSIZE, "NOSIZE"},
        {SWP_NOMOVE, "NOMOVE"},
        {SWP_NOZORDER, "NOZORDER"},
        {SWP_NOREDRAW, "NOREDRAW"},
        {SWP_NOACTIVATE, "NOACTIVATE"},
        {SWP_FRAMECHANGED, "FRAMECHANGED"},
        {SWP_SHOWWINDOW, "SHOWWINDOW"},
        {SWP_HIDEWINDOW, "HIDEWINDOW"},
        {SWP_NOCOPYBITS, "NOCOPYBITS"},
        {SWP_NOOWNERZORDER, "NOOWNERZORDER"},
        {SWP_NOSENDCHANGING, "NOSENDCHANGING"},
        {SWP_NOCLIENTSIZE, "NOCLIENTSIZE"},
        {SWP_NOCLIENTMOVE, "NOCLIENTMOVE"},
    };
    std::string s;
    for (const auto &n : names)
        if (flags & n.bit) {
            // The separator goes in front of each name but the first, so the text has no stray bar
            // at either end.
            if (!s.empty())
                s += '|';
            s += n.name;
            flags &= ~n.bit;
        }
    // Bits without a name are shown together as one hexadecimal number instead of being dropped,
    // so an unforeseen flag makes a comparison fail visibly. After "NOSIZE", a left-over bit
    // 0x4000 would read "NOSIZE|0x4000".
    if (flags) {
        char buf[16];
        snprintf(buf, sizeof(buf), "%s0x%x", s.empty() ? "" : "|", flags);
        s += buf;
    }
    return s.empty() ? "0" : s;
}

// A window as the log names it: its letter, or an insert-after value.
std::string name_of(HWND h)
{
    // The special insert-after values are small constants and not windows, so they are tried
    // before the letters. HWND_TOP is the null handle, which means that a record with no
    // insert-after window reads "0" as well.
    if (h == HWND_TOP)
        return "0";
    if (h == HWND_BOTTOM)
        return "bottom";
    if (h == HWND_TOPMOST)
        return "topmost";
    if (h == HWND_NOTOPMOST)
        return "notopmost";
    // A handle without a letter is written as "?", so a window that the test did not name still
    // leaves a mark in the entry.
    char c = letter_of(h);
    return c ? std::string(1, c) : std::string("?");
}

// The log of the messages that the test's windows get, one entry per
// message, separated by spaces.
std::string log_text;
// Tests turn this on just around the call they look at, so the messages of set-up and clean-up
// stay out of the log. It also gates edit_changing, min_track and max_track, which position_proc
// applies only while logging. own_frame and calc_answer work without it.
bool logging;
// Changes WM_WINDOWPOSCHANGING's record, after it is logged.
void (*edit_changing)(WINDOWPOS *) = nullptr;
// What WM_GETMINMAXINFO answers; zero fields are left alone.
POINT min_track, max_track;

// Appends one entry, with a space before it when the log has entries already. The entry itself
// must hold no space, because filtered() cuts the log at spaces. Text beyond 199 characters is cut
// off by vsnprintf.
void add_log(const char *format, ...)
{
    char buf[200];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    if (!log_text.empty())
        log_text += ' ';
    log_text += buf;
}

// Writes a WINDOWPOS as what(window,after,x,y,cx,cy,flags), for example
// "changing(W,0,30,40,60,70,NOZORDER|NOACTIVATE)". The strings whose c_str() is passed are
// temporaries that live until the whole call ends, so the pointers stay valid while add_log
// formats them.
void log_pos(const char *what, const WINDOWPOS *p)
{
    add_log("%s(%s,%s,%d,%d,%d,%d,%s)", what, name_of(p->hwnd).c_str(), name_of(p->hwndInsertAfter).c_str(), p->x,
            p->y, p->cx, p->cy, flag_names(p->flags).c_str());
}

// The letter that the next window unknown to the log takes, from its first
// message on, so that its creation is logged.
char naming_next;

// The log's entries whose names are among `names` (each written with its
// opening parenthesis, e.g. "size("), in their order.
std::string filtered(const std::string &log, std::initializer_list<const char *> names)
{
    // Cuts the log at its spaces and keeps the entries that begin with one of the names. From
    // "calc(W,30,40,90,110) move(W,30,40) size(W,0,60,70)" with the names "size(" and "move(" it
    // makes "move(W,30,40) size(W,0,60,70)": the order is the log's, not that of the names.
    std::string out;
    size_t i = 0;
    while (i < log.size()) {
        size_t end = log.find(' ', i);
        // The last entry has no space after it, so it ends where the log ends.
        if (end == std::string::npos)
            end = log.size();
        std::string entry = log.substr(i, end - i);
        for (const char *name : names)
            if (!entry.compare(0, strlen(name), name)) {
                if (!out.empty())
                    out += ' ';
                out += entry;
                // One fitting name is enough. Without leaving the loop here, an entry that fits
                // two names would be copied twice.
                break;
            }
        // Steps over the space. After the last entry this lies one past the end of the log, which
        // ends the loop.
        i = end + 1;
    }
    return out;
}

// What the first-show test looks at.
std::string filtered(const std::string &log) { return filtered(log, {"size(", "move(", "show("}); }

// The log's WM_SHOWWINDOW and WM_WINDOWPOSCHANGING entries alone.
std::string filtered_moves(const std::string &log) { return filtered(log, {"show(", "changing("}); }

// When set, the procedure answers WM_NCCALCSIZE itself: a frame of
// `own_frame` pixels on every side.
int own_frame;
// When set, the procedure answers WM_NCCALCSIZE with this client rectangle.
const RECT *calc_answer;

// The last records seen while logging: WM_WINDOWPOSCHANGING's (after the
// edit), the WINDOWPOS that WM_NCCALCSIZE(TRUE) points at, and
// WM_WINDOWPOSCHANGED's; hwnd is 0 where none came.
WINDOWPOS seen_changing, seen_calc, seen_changed;

// The steps run in a fixed order: a new window gets its letter, a WM_NCCALCSIZE answer of the
// test's own returns at once and leaves no log entry, then the message is logged and its record
// edited, and last DefWindowProcA gets the message. Edits are made in the sender's own structure,
// so both DefWindowProcA and the system go on with them.
LRESULT CALLBACK position_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // CreateWindowExA sends messages before it returns the handle, so the letter has to be given
    // here for them to be logged. Windows that have a letter already are passed over, and clearing
    // naming_next lets just one window take the name.
    if (naming_next && !letter_of(hwnd)) {
        win(naming_next) = hwnd;
        naming_next = 0;
    }
    // With wParam TRUE, lParam points at an NCCALCSIZE_PARAMS whose first rectangle is the one to
    // change; with FALSE it points at a plain RECT. This answer comes before own_frame's, so it
    // wins if both are set.
    if (calc_answer && message == WM_NCCALCSIZE) {
        *(wParam ? &((NCCALCSIZE_PARAMS *)lParam)->rgrc[0] : (RECT *)lParam) = *calc_answer;
        return 0;
    }
    // On entry the rectangle is the window's, on return the client's. With own_frame 7, a popup at
    // (10,10) of 100 by 80 comes in as 10,10,110,90 and goes out as 17,17,103,83, a client area of
    // 86 by 66. Returning here keeps DefWindowProcA from taking off the frame of the window's
    // styles as well.
    if (own_frame && message == WM_NCCALCSIZE) {
        RECT *r = wParam ? &((NCCALCSIZE_PARAMS *)lParam)->rgrc[0] : (RECT *)lParam;
        r->left += own_frame;
        r->top += own_frame;
        r->right -= own_frame;
        r->bottom -= own_frame;
        return 0;
    }
    // 0 for a window without a letter, whose messages are passed on without being logged.
    char me = letter_of(hwnd);
    if (logging && me) {
        switch (message) {
        case WM_WINDOWPOSCHANGING:
            // Logged before the edit, so the "changing(" entry shows what the system sent. The
            // effect of the edit is seen in the later "calc(" and "changed(" entries and in
            // seen_changing.
            log_pos("changing", (WINDOWPOS *)lParam);
            if (edit_changing)
                edit_changing((WINDOWPOS *)lParam);
            // Copied after the edit, since this is the record that the system goes on with and
            // that test_calc_record compares with lppos.
            seen_changing = *(WINDOWPOS *)lParam;
            break;
        case WM_WINDOWPOSCHANGED:
            log_pos("changed", (WINDOWPOS *)lParam);
            seen_changed = *(WINDOWPOS *)lParam;
            break;
        case WM_NCCALCSIZE:
            // Only the TRUE form carries a WINDOWPOS and is logged. The FALSE form goes on to
            // DefWindowProcA without an entry.
            if (wParam) {
                // On entry rgrc[0] is the proposed window rectangle, for a child in its parent's
                // client coordinates. A move of W to (30,40) with the size 60 by 70 is logged as
                // calc(W,30,40,90,110): the last two numbers are the right and bottom edges, not a
                // size.
                const RECT &r = ((NCCALCSIZE_PARAMS *)lParam)->rgrc[0];
                if (((NCCALCSIZE_PARAMS *)lParam)->lppos)
                    seen_calc = *((NCCALCSIZE_PARAMS *)lParam)->lppos;
                add_log("calc(%c,%ld,%ld,%ld,%ld)", me, r.left, r.top, r.right, r.bottom);
            }
            break;
        case WM_MOVE:
            // The coordinates are signed 16-bit halves of lParam. Without the casts to short a
            // place of -32768 would be logged as 32768.
            add_log("move(%c,%d,%d)", me, (short)LOWORD(lParam), (short)HIWORD(lParam));
            break;
        case WM_SIZE:
            // The first number is the kind of sizing, such as SIZE_RESTORED (0) or SIZE_MAXIMIZED.
            // The width and height are unsigned, so unlike those of WM_MOVE they are not cast to
            // short.
            add_log("size(%c,%d,%d,%d)", me, (int)wParam, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SHOWWINDOW:
            // The status is logged where there is one: ShowWindow sends 0.
            if (lParam)
                add_log("show(%c,%d,%ld)", me, (int)wParam, (long)lParam);
            else
                add_log("show(%c,%d)", me, (int)wParam);
            break;
        case WM_GETMINMAXINFO: {
            MINMAXINFO *mmi = (MINMAXINFO *)lParam;
            add_log("minmax(%c)", me);
            // The x value alone decides. If it is not 0, both coordinates are copied, so a test
            // that wants to bound the height has to give a width too.
            if (min_track.x)
                mmi->ptMinTrackSize = min_track;
            if (max_track.x)
                mmi->ptMaxTrackSize = max_track;
            break;
        }
        }
    }
    // This call is needed even for messages that were logged: WM_MOVE and WM_SIZE are sent by
    // DefWindowProc's handling of WM_WINDOWPOSCHANGED. That is why "move(" and "size(" follow
    // "changed(" in the expected logs, and why they are missing where no "changed(" comes.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The letter is stored after CreateWindowExA has returned, so the messages of creation are not
// logged unless naming_next was set before. For a child, `menu` is its id and not a menu. A letter
// used again overwrites the old handle, so the earlier window has to be destroyed first, or
// destroy_named can no longer find it.
HWND make(char letter, DWORD style, DWORD ex_style, int x, int y, int cx, int cy, HWND parent, HMENU menu = 0)
{
    HWND h = CreateWindowExA(ex_style, class_name, "p", style, x, y, cx, cy, parent, menu, GetModuleHandleA(NULL),
                             NULL);
    win(letter) = h;
    return h;
}

// Lists the children from the top of the Z order to the bottom, so "WAB" means that W lies above A
// and A above B. A child without a letter shows as "?", so an unexpected one makes the comparison
// fail.
std::string child_order(HWND parent)
{
    std::string s;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        s += letter_of(h) ? letter_of(h) : '?';
    return s;
}

// Walks all top-level windows, among which there can be some that the test did not make. Those
// without a letter are left out and not marked, unlike in child_order.
std::string top_order()
{
    std::string s;
    for (HWND h = GetTopWindow(NULL); h; h = GetWindow(h, GW_HWNDNEXT))
        if (char c = letter_of(h))
            s += c;
    return s;
}

// Writes the four fields as they are. Some tests put a place and a size into a RECT, and the text
// then reads x,y,cx,cy instead of left,top,right,bottom.
std::string rect_text(const RECT &r)
{
    char buf[64];
    snprintf(buf, sizeof(buf), "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
    return buf;
}

// ---- the records of SetWindowPos ----------------------------------------

void edit_x_cy(WINDOWPOS *p)
{
    // Changes one coordinate and one extent and leaves the others, so a request of 30,40 by 60,70
    // must end as 5,40 by 60,44.
    p->x = 5;
    p->cy = 44;
}
// Added while the request is under way, the flag must stop a change of the Z order that was asked
// for.
void edit_no_zorder(WINDOWPOS *p) { p->flags |= SWP_NOZORDER; }
// The letter is looked up when the message comes, so W has to exist by then.
void edit_after_w(WINDOWPOS *p) { p->hwndInsertAfter = win('W'); }

// The set-up: P, a hidden frameless popup at (100, 100), with the children
// A, B (at 0,0, 10 by 10) and W (at 10,20, 100 by 50), in that Z order.
void set_up_children()
{
    // A new child goes below its siblings, so making A, B and W in turn gives the order "ABW" from
    // the top down. P has no frame, so its client origin is its window corner at (100,100).
    make('P', WS_POPUP, 0, 100, 100, 400, 300, 0);
    make('A', WS_CHILD, 0, 0, 0, 10, 10, win('P'));
    make('B', WS_CHILD, 0, 0, 0, 10, 10, win('P'));
    make('W', WS_CHILD, 0, 10, 20, 100, 50, win('P'));
}

// Every case gets fresh windows, so none depends on the one before it. The whole log is compared
// with the expected text, which means that a message too many, one missing or two in the wrong
// order all fail, and then the Z order, the place, the client area and WS_VISIBLE are checked.
void test_windowpos_records()
{
    // How the case moves its window: p SetWindowPos, m MoveWindow with
    // `flags` as the repaint argument, b BringWindowToTop.
    const struct {
        // A, B or W. The place, the order and the client area are checked for this window, while
        // the visibility is always that of W.
        char window;
        char call;
        char after; // 0 (HWND_TOP), b HWND_BOTTOM, or a letter
        // Under SWP_NOMOVE or SWP_NOSIZE these values are not used, and the expected record shows
        // the window's present place or size instead. Asking for 30,40 with SWP_NOMOVE on a window
        // at 10,20 is logged with 10,20.
        int x, y, cx, cy;
        UINT flags;
        bool visible; // W shown first
        void (*edit)(WINDOWPOS *);
        // The full log. In it "changing(" has the flags of the caller, while "changed(" has those
        // that the system adds too: NOSIZE or NOMOVE for what stayed the same, and NOCLIENTSIZE or
        // NOCLIENTMOVE for the client area.
        const char *log;
        // P's children after the call, from the top down.
        const char *order;
        const char *rect; // of the window moved, in P's coordinates: x,y,cx,cy
    } cases[] = {
        {'W', 'p', 0, 30, 40, 60, 70, SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,30,40,60,70,NOZORDER|NOACTIVATE) calc(W,30,40,90,110) "
         "changed(W,0,30,40,60,70,NOZORDER|NOACTIVATE) move(W,30,40) size(W,0,60,70)",
         "ABW", "30,40,60,70"},
        {'W', 'p', 0, 30, 40, 60, 70, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,10,20,60,70,NOMOVE|NOZORDER|NOACTIVATE) calc(W,10,20,70,90) "
         "changed(W,0,10,20,60,70,NOMOVE|NOZORDER|NOACTIVATE|NOCLIENTMOVE) size(W,0,60,70)",
         "ABW", "10,20,60,70"},
        {'W', 'p', 0, 30, 40, 60, 70, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,30,40,100,50,NOSIZE|NOZORDER|NOACTIVATE) "
         "changed(W,0,30,40,100,50,NOSIZE|NOZORDER|NOACTIVATE|NOCLIENTSIZE) move(W,30,40)",
         "ABW", "30,40,100,50"},
        // The place and the size it has: asked for, nothing changes.
        {'W', 'p', 0, 10, 20, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,10,20,100,50,NOZORDER|NOACTIVATE)", "ABW", "10,20,100,50"},
        // One coordinate alone is a move too.
        {'W', 'p', 0, 30, 20, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,30,20,100,50,NOZORDER|NOACTIVATE) "
         "changed(W,0,30,20,100,50,NOSIZE|NOZORDER|NOACTIVATE|NOCLIENTSIZE) move(W,30,20)",
         "ABW", "30,20,100,50"},
        {'W', 'p', 0, 10, 45, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,10,45,100,50,NOZORDER|NOACTIVATE) "
         "changed(W,0,10,45,100,50,NOSIZE|NOZORDER|NOACTIVATE|NOCLIENTSIZE) move(W,10,45)",
         "ABW", "10,45,100,50"},
        {'W', 'p', 0, 10, 20, 100, 51, SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,10,20,100,51,NOZORDER|NOACTIVATE) calc(W,10,20,110,71) "
         "changed(W,0,10,20,100,51,NOMOVE|NOZORDER|NOACTIVATE|NOCLIENTMOVE) size(W,0,100,51)",
         "ABW", "10,20,100,51"},
        // A place or a size that stays gets its NO flag added.
        {'W', 'p', 0, 10, 20, 60, 70, SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,10,20,60,70,NOZORDER|NOACTIVATE) calc(W,10,20,70,90) "
         "changed(W,0,10,20,60,70,NOMOVE|NOZORDER|NOACTIVATE|NOCLIENTMOVE) size(W,0,60,70)",
         "ABW", "10,20,60,70"},
        {'W', 'p', 0, 30, 40, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,30,40,100,50,NOZORDER|NOACTIVATE) "
         "changed(W,0,30,40,100,50,NOSIZE|NOZORDER|NOACTIVATE|NOCLIENTSIZE) move(W,30,40)",
         "ABW", "30,40,100,50"},
        {'W', 'p', 0, 10, 20, 100, 50, SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,10,20,100,50,NOACTIVATE) "
         "changed(W,0,10,20,100,50,NOSIZE|NOMOVE|NOACTIVATE|NOCLIENTSIZE|NOCLIENTMOVE)",
         "WAB", "10,20,100,50"},
        // The Z order of children.
        {'W', 'p', 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,10,20,100,50,NOSIZE|NOMOVE|NOACTIVATE) "
         "changed(W,0,10,20,100,50,NOSIZE|NOMOVE|NOACTIVATE|NOCLIENTSIZE|NOCLIENTMOVE)",
         "WAB", "10,20,100,50"},
        {'B', 'p', 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, nullptr,
         "changing(B,0,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE) "
         "changed(B,0,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE|NOCLIENTSIZE|NOCLIENTMOVE)",
         "BAW", "0,0,10,10"},
        {'A', 'p', 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, nullptr,
         "changing(A,0,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE)", "ABW", "0,0,10,10"},
        {'A', 'p', 'W', 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, nullptr,
         "changing(A,W,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE) "
         "changed(A,W,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE|NOCLIENTSIZE|NOCLIENTMOVE)",
         "BWA", "0,0,10,10"},
        {'W', 'p', 'A', 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, nullptr,
         "changing(W,A,10,20,100,50,NOSIZE|NOMOVE|NOACTIVATE) "
         "changed(W,A,10,20,100,50,NOSIZE|NOMOVE|NOACTIVATE|NOCLIENTSIZE|NOCLIENTMOVE)",
         "AWB", "10,20,100,50"},
        {'W', 'p', 'B', 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, nullptr,
         "changing(W,B,10,20,100,50,NOSIZE|NOMOVE|NOACTIVATE)", "ABW", "10,20,100,50"},
        {'W', 'p', 'b', 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, nullptr,
         "changing(W,bottom,10,20,100,50,NOSIZE|NOMOVE|NOACTIVATE)", "ABW", "10,20,100,50"},
        {'A', 'p', 'b', 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, nullptr,
         "changing(A,bottom,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE) "
         "changed(A,bottom,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE|NOCLIENTSIZE|NOCLIENTMOVE)",
         "BWA", "0,0,10,10"},
        // SWP_NOZORDER: the insert-after value reads 0 and is not used.
        {'A', 'p', 'b', 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(A,0,0,0,10,10,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE)", "ABW", "0,0,10,10"},
        // Out of range: the place to 16 bits, the size to 0..32767.
        {'W', 'p', 0, 40000, -40000, 50000, -5, SWP_NOZORDER | SWP_NOACTIVATE, false, nullptr,
         "changing(W,0,32767,-32768,32767,0,NOZORDER|NOACTIVATE) calc(W,32767,-32768,65534,-32768) "
         "changed(W,0,32767,-32768,32767,0,NOZORDER|NOACTIVATE) move(W,32767,-32768) size(W,0,32767,0)",
         "ABW", "32767,-32768,32767,0"},
        // The procedure changes the record: the changes are what happens.
        {'W', 'p', 0, 30, 40, 60, 70, SWP_NOZORDER | SWP_NOACTIVATE, false, edit_x_cy,
         "changing(W,0,30,40,60,70,NOZORDER|NOACTIVATE) calc(W,5,40,65,84) "
         "changed(W,0,5,40,60,44,NOZORDER|NOACTIVATE) move(W,5,40) size(W,0,60,44)",
         "ABW", "5,40,60,44"},
        {'B', 'p', 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, edit_no_zorder,
         "changing(B,0,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE)", "ABW", "0,0,10,10"},
        {'B', 'p', 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, false, edit_after_w,
         "changing(B,0,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE) "
         "changed(B,W,0,0,10,10,NOSIZE|NOMOVE|NOACTIVATE|NOCLIENTSIZE|NOCLIENTMOVE)",
         "AWB", "0,0,10,10"},
        // MoveWindow and BringWindowToTop.
        {'W', 'm', 0, 30, 40, 60, 70, FALSE, false, nullptr,
         "changing(W,0,30,40,60,70,NOZORDER|NOREDRAW|NOACTIVATE) calc(W,30,40,90,110) "
         "changed(W,0,30,40,60,70,NOZORDER|NOREDRAW|NOACTIVATE) move(W,30,40) size(W,0,60,70)",
         "ABW", "30,40,60,70"},
        {'W', 'm', 0, 30, 40, 60, 70, TRUE, false, nullptr,
         "changing(W,0,30,40,60,70,NOZORDER|NOACTIVATE) calc(W,30,40,90,110) "
         "changed(W,0,30,40,60,70,NOZORDER|NOACTIVATE) move(W,30,40) size(W,0,60,70)",
         "ABW", "30,40,60,70"},
        {'W', 'm', 0, 10, 20, 100, 50, TRUE, false, nullptr, "changing(W,0,10,20,100,50,NOZORDER|NOACTIVATE)", "ABW",
         "10,20,100,50"},
        {'B', 'b', 0, 0, 0, 0, 0, 0, false, nullptr,
         "changing(B,0,0,0,10,10,NOSIZE|NOMOVE) changed(B,0,0,0,10,10,NOSIZE|NOMOVE|NOCLIENTSIZE|NOCLIENTMOVE)",
         "BAW", "0,0,10,10"},
        // The frame, showing and hiding.
        {'W', 'p', 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false,
         nullptr,
         "changing(W,0,10,20,100,50,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|FRAMECHANGED) calc(W,10,20,110,70) "
         "changed(W,0,10,20,100,50,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|FRAMECHANGED|NOCLIENTSIZE|NOCLIENTMOVE)",
         "ABW", "10,20,100,50"},
        {'W', 'p', 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false,
         nullptr,
         "changing(W,0,10,20,100,50,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW) "
         "changed(W,0,10,20,100,50,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW|NOCLIENTSIZE|NOCLIENTMOVE)",
         "ABW", "10,20,100,50"},
        {'W', 'p', 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, true,
         nullptr, "changing(W,0,10,20,100,50,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW)", "ABW", "10,20,100,50"},
        {'W', 'p', 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, true,
         nullptr,
         "changing(W,0,10,20,100,50,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW) "
         "changed(W,0,10,20,100,50,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW|NOCLIENTSIZE|NOCLIENTMOVE)",
         "ABW", "10,20,100,50"},
        {'W', 'p', 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, false,
         nullptr, "changing(W,0,10,20,100,50,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW)", "ABW", "10,20,100,50"},
        // No WM_WINDOWPOSCHANGING at all.
        {'W', 'p', 0, 30, 40, 60, 70, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING, false, nullptr,
         "calc(W,30,40,90,110) changed(W,0,30,40,60,70,NOZORDER|NOACTIVATE|NOSENDCHANGING) move(W,30,40) "
         "size(W,0,60,70)",
         "ABW", "30,40,60,70"},
    };
    for (const auto &c : cases) {
        set_up_children();
        // SW_SHOWNA neither activates W nor changes its place among its siblings. It is done
        // before logging starts, so its messages are not part of the case.
        if (c.visible)
            ShowWindow(win('W'), SW_SHOWNA);
        HWND moved = win(c.window);
        // A lower-case 'b' stands for HWND_BOTTOM, and the capital 'B' is the window of that
        // letter.
        HWND after = c.after == 0 ? HWND_TOP : c.after == 'b' ? HWND_BOTTOM : win(c.after);
        // The label for failures, such as "W p 0 NOZORDER|NOACTIVATE". In an 'm' case the flags
        // hold the repaint argument, so TRUE, which has the value of SWP_NOSIZE, reads as "NOSIZE"
        // here.
        std::string what = std::string(1, c.window) + " " + c.call + " " + name_of(after) + " " + flag_names(c.flags);
        // Empties the log of the case before, so that it starts with this call's first message.
        log_text.clear();
        logging = true;
        edit_changing = c.edit;
        BOOL ok = FALSE;
        if (c.call == 'p')
            ok = SetWindowPos(moved, after, c.x, c.y, c.cx, c.cy, c.flags);
        else if (c.call == 'm')
            ok = MoveWindow(moved, c.x, c.y, c.cx, c.cy, (BOOL)c.flags);
        else
            ok = BringWindowToTop(moved);
        // Turned off before the checks and the clean-up, since destroying the windows sends
        // messages as well.
        logging = false;
        edit_changing = nullptr;
        CHECK_MSG(ok, what + ": succeeds");
        CHECK_TEXT(log_text, c.log, what + ": the messages");
        CHECK_TEXT(child_order(win('P')), c.order, what + ": the order");
        RECT r, pr;
        GetWindowRect(moved, &r);
        GetWindowRect(win('P'), &pr);
        // GetWindowRect answers in screen coordinates, so P's corner is taken off to get the place
        // within P. W at 130,140,190,210 with P at (100,100) gives 30,40,60,70, where the last two
        // are the width and height.
        RECT rel = {r.left - pr.left, r.top - pr.top, r.right - r.left, r.bottom - r.top};
        CHECK_TEXT(rect_text(rel), c.rect, what + ": the window's place");
        RECT cr;
        GetClientRect(moved, &cr);
        CHECK_MSG(cr.left == 0 && cr.top == 0 && cr.right == rel.right && cr.bottom == rel.bottom,
                  what + ": a frameless window's client area is all of it, got " + rect_text(cr));
        // The style bit is read because IsWindowVisible also asks about the parents. P is hidden,
        // so that call would say FALSE whatever W's own state is.
        bool shown = (GetWindowLongA(win('W'), GWL_STYLE) & WS_VISIBLE) != 0;
        // SWP_SHOWWINDOW or SWP_HIDEWINDOW decides where one of them is given. Otherwise W has to
        // stay as the case set it up.
        bool expect_shown = c.flags & SWP_SHOWWINDOW ? true : c.flags & SWP_HIDEWINDOW ? false : c.visible;
        CHECK_MSG(shown == expect_shown, what + ": WS_VISIBLE");
        destroy_named();
    }
}

// Flags the procedure adds in WM_WINDOWPOSCHANGING hold whatever the record
// says, and so do the flags given: the window keeps what they keep.
void edit_add_nomove(WINDOWPOS *p) { p->flags |= SWP_NOMOVE; }
// The size asked for must be dropped, although SetWindowPos was called without this flag.
void edit_add_nosize(WINDOWPOS *p) { p->flags |= SWP_NOSIZE; }
// Writes four different values, none of them equal to the old or the requested ones, so the
// resulting rectangle tells for each field where it came from.
void edit_place_and_size(WINDOWPOS *p)
{
    p->x = 77;
    p->y = 78;
    p->cx = 79;
    p->cy = 81;
}

// Places and sizes at the ends of the int range, which the window takes
// within -32768...32767 and 0...32767.
void edit_far_place(WINDOWPOS *p)
{
    // With x this near INT_MAX, adding even the width of 100 would overflow an int. The place must
    // therefore be brought into range before the right edge is worked out, and the expected result
    // is 32767,-32768 by 100,32767.
    p->x = INT_MAX - 10;
    p->y = INT_MIN;
    p->cx = 100;
    p->cy = INT_MAX;
}
// Covers both ends of the size: INT_MAX becomes 32767 and a negative height becomes 0. The place
// is not written.
void edit_huge_size(WINDOWPOS *p)
{
    p->cx = INT_MAX;
    p->cy = -5;
}

// Every case asks to move W from 10,20 by 100,50 to 30,40 by 60,70. The flags given and the edit
// decide which of those values, or of the edited ones, the window ends with.
void test_windowpos_edits()
{
    const struct {
        // Given in addition to SWP_NOZORDER and SWP_NOACTIVATE, which every case has.
        UINT flags;
        void (*edit)(WINDOWPOS *);
        // The place in P and the size, as x,y,cx,cy. The same text is looked for in the "changed("
        // entry, so it has to be written just as log_pos writes these numbers.
        const char *rect;
        const char *what;
    } cases[] = {
        {0, edit_add_nomove, "10,20,60,70", "SWP_NOMOVE added: the new size at the old place"},
        {0, edit_add_nosize, "30,40,100,50", "SWP_NOSIZE added: the new place in the old size"},
        {SWP_NOMOVE, edit_place_and_size, "10,20,79,81", "a place written under SWP_NOMOVE is not taken"},
        {SWP_NOSIZE, edit_place_and_size, "77,78,100,50", "a size written under SWP_NOSIZE is not taken"},
        {SWP_NOMOVE | SWP_NOSIZE, edit_place_and_size, "10,20,100,50", "nor both"},
        {0, edit_place_and_size, "77,78,79,81", "without them both are taken"},
        {0, edit_far_place, "32767,-32768,100,32767", "a place near INT_MAX and INT_MIN written"},
        {SWP_NOMOVE, edit_huge_size, "10,20,32767,0", "a size of INT_MAX by -5 written under SWP_NOMOVE"},
    };
    for (const auto &c : cases) {
        set_up_children();
        HWND w = win('W');
        log_text.clear();
        logging = true;
        edit_changing = c.edit;
        // The call must succeed even where the edit leaves nothing to do or writes values that are
        // out of range.
        CHECK_MSG(SetWindowPos(w, 0, 30, 40, 60, 70, c.flags | SWP_NOZORDER | SWP_NOACTIVATE),
                  std::string(c.what) + ": succeeds");
        edit_changing = nullptr;
        logging = false;
        RECT r, pr;
        GetWindowRect(w, &r);
        GetWindowRect(win('P'), &pr);
        // P has no frame, so taking off its window corner gives W's place in P. The last two
        // fields hold the width and height.
        RECT rel = {r.left - pr.left, r.top - pr.top, r.right - r.left, r.bottom - r.top};
        CHECK_TEXT(rect_text(rel), c.rect, c.what);
        RECT cr;
        GetClientRect(w, &cr);
        CHECK_MSG(cr.right == rel.right && cr.bottom == rel.bottom, std::string(c.what) + ": the client area follows");
        // WM_WINDOWPOSCHANGED tells the new place and size (when there
        // is a change at all).
        if (!strcmp(c.rect, "10,20,100,50")) {
            // This text is the place and size that set_up_children gives W, so the case ends where
            // it began and no WM_WINDOWPOSCHANGED may come. If the set-up of W changes, the text
            // compared here has to change with it.
            CHECK_MSG(log_text.find("changed(") == std::string::npos, std::string(c.what) + ": nothing changed");
            destroy_named();
            continue;
        }
        size_t at = log_text.find("changed(");
        // Cuts out the "changed(" entry up to its closing parenthesis. If there is none the string
        // stays empty, and the comparison below fails instead of reading past the end.
        std::string changed = at == std::string::npos ? "" : log_text.substr(at, log_text.find(')', at) - at);
        std::string expected = "changed(W,0," + std::string(c.rect) + ",";
        // Only the beginning is compared, up to the comma after the height, as in
        // "changed(W,0,10,20,60,70,". The flags that follow are not checked here.
        CHECK_MSG(changed.compare(0, expected.size(), expected) == 0,
                  std::string(c.what) + ": WM_WINDOWPOSCHANGED has " + expected + " in " + log_text);
        destroy_named();
    }
}

// Children in the topmost band: HWND_NOTOPMOST takes a child out of it.
void test_child_topmost()
{
    // The steps build on one another: each starts from the order and the band that the step before
    // left, so they can't be reordered or taken out singly. The start is "ABW" with no child
    // topmost.
    set_up_children();
    HWND a = win('A'), b = win('B'), w = win('W');
    const struct {
        HWND window, after;
        const char *order;
        // Whether W has WS_EX_TOPMOST after the step, also for the steps that move A or B.
        bool w_topmost;
        const char *what;
    } steps[] = {
        {w, HWND_TOPMOST, "WAB", true, "W to the topmost band"},
        {b, HWND_TOP, "WBA", true, "B to the top of the plain band, below W"},
        {w, HWND_NOTOPMOST, "WBA", false, "W out of the band, at the top of the plain band"},
        {a, HWND_TOP, "AWB", false, "A above W now"},
        {w, HWND_NOTOPMOST, "AWB", false, "W, not topmost, stays"},
    };
    for (const auto &st : steps) {
        // HWND_TOP puts a plain window at the top of its own band only. With W topmost, B
        // therefore goes to the second place and the order is "WBA".
        CHECK_MSG(SetWindowPos(st.window, st.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE),
                  std::string(st.what) + ": succeeds");
        CHECK_TEXT(child_order(win('P')), st.order, st.what);
        // The order alone could not tell whether W left the band in the third step, since "WBA" is
        // the same before and after. The style bit shows it.
        CHECK_MSG(((GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) == st.w_topmost,
                  std::string(st.what) + ": W's WS_EX_TOPMOST");
    }
    destroy_named();
}

// WM_GETMINMAXINFO comes before WM_WINDOWPOSCHANGING when the size is to be
// set on a window with a sizing frame, and its track sizes bound the size.
void test_track_sizes()
{
    // Every window starts at (10,10) with 200 by 200. The width and height are bounded each by
    // itself: with a minimum of 150 by 120 a request for 100 by 200 gives 150 by 200.
    const int min_x = GetSystemMetrics(SM_CXMINTRACK), min_y = GetSystemMetrics(SM_CYMINTRACK);
    const struct {
        DWORD style;
        POINT min, max; // what the procedure answers, 0 for the default
        int cx, cy;
        UINT flags;
        // Under SWP_NOSIZE these are the 200 by 200 that the window already has, which is also
        // what the record then shows.
        int expect_cx, expect_cy; // -1: the default minimum
        // Whether WM_GETMINMAXINFO must come. Where it is false, the limits that the procedure
        // would answer must have no effect on the size.
        bool minmax;
    } cases[] = {
        {WS_POPUP | WS_THICKFRAME, {0, 0}, {0, 0}, 1, 1, 0, -1, -1, true},
        {WS_POPUP | WS_THICKFRAME, {150, 120}, {0, 0}, 100, 200, 0, 150, 200, true},
        {WS_POPUP | WS_THICKFRAME, {0, 0}, {300, 250}, 400, 260, 0, 300, 250, true},
        {WS_POPUP | WS_THICKFRAME, {0, 0}, {300, 250}, 400, 260, SWP_NOSIZE, 200, 200, false},
        {WS_OVERLAPPED | WS_CAPTION, {150, 120}, {0, 0}, 100, 100, 0, 150, 120, true},
        {WS_POPUP | WS_CAPTION, {150, 120}, {0, 0}, 100, 100, 0, 100, 100, false},
        {WS_CHILD | WS_THICKFRAME, {150, 120}, {0, 0}, 100, 100, 0, 150, 120, true},
    };
    make('P', WS_POPUP, 0, 0, 0, 500, 500, 0);
    for (const auto &c : cases) {
        char buf[96];
        snprintf(buf, sizeof(buf), "style %08lx, %dx%d, flags %s", c.style, c.cx, c.cy, flag_names(c.flags).c_str());
        std::string what = buf;
        HWND t = make('T', c.style, 0, 10, 10, 200, 200, c.style & WS_CHILD ? win('P') : 0);
        // Set after the window is made, so that it starts with 200 by 200. The answers take effect
        // only while logging is on, around the SetWindowPos below.
        min_track = c.min;
        max_track = c.max;
        log_text.clear();
        logging = true;
        SetWindowPos(t, 0, 0, 0, c.cx, c.cy, c.flags | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        logging = false;
        // Back to 0, so that the windows of later cases and tests get the default limits.
        min_track = max_track = {0, 0};
        int ex = c.expect_cx < 0 ? min_x : c.expect_cx, ey = c.expect_cy < 0 ? min_y : c.expect_cy;
        // The 10,10 is the window's present place, filled in because of SWP_NOMOVE. The size is
        // the one after the limits were applied, so WM_WINDOWPOSCHANGING must already carry it.
        // The text stops before the flags, which are not compared.
        snprintf(buf, sizeof(buf), "changing(T,0,10,10,%d,%d,", ex, ey);
        std::string changing = buf;
        if (c.minmax)
            changing = "minmax(T) " + changing;
        // Only the beginning of the log is looked at, and other messages may follow. Since the
        // expected text starts with "minmax(T)" or with "changing(", this also shows that
        // WM_GETMINMAXINFO comes first, or not at all before the record.
        CHECK_MSG(log_text.compare(0, changing.size(), changing) == 0,
                  what + ": expected the log to begin \"" + changing + "\", got \"" + log_text + "\"");
        RECT r;
        GetWindowRect(t, &r);
        CHECK_MSG(r.right - r.left == ex && r.bottom - r.top == ey, what + ": the size taken");
        // T is destroyed in each round so that its letter is free again. P stays, as the child
        // case needs it.
        DestroyWindow(t);
        win('T') = 0;
    }
    destroy_named();
}

// The WINDOWPOS that WM_NCCALCSIZE's lppos points at is the operation's:
// the place, the size and the window that WM_WINDOWPOSCHANGING had, and the
// flags as the move goes on with them, so with the NO flags that the system
// adds for what does not change (those that WM_WINDOWPOSCHANGED then
// reports, but for the client ones that only the answer decides).
void test_calc_record()
{
    // W starts at 10,20 with 100 by 50, so a case that asks for one of these values asks for no
    // change of it, and the system has a NO flag to add. Every case changes the size or the frame,
    // because otherwise no WM_NCCALCSIZE would come.
    const struct {
        int x, y, cx, cy;
        UINT flags;
        void (*edit)(WINDOWPOS *);
        UINT added; // what lppos has beyond WM_WINDOWPOSCHANGING's flags
        const char *what;
    } cases[] = {
        {10, 20, 60, 70, SWP_NOZORDER | SWP_NOACTIVATE, nullptr, SWP_NOMOVE, "a size alone: NOMOVE added"},
        {30, 40, 60, 70, SWP_NOZORDER | SWP_NOACTIVATE, nullptr, 0, "a move and a size: nothing added"},
        {0, 0, 60, 70, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, nullptr, 0, "NOMOVE asked: kept"},
        {0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE, nullptr, 0,
         "a frame change alone: the caller's flags"},
        {10, 20, 100, 50, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE, nullptr, SWP_NOMOVE | SWP_NOSIZE,
         "a frame change at the same place and size: NOMOVE and NOSIZE added"},
        {10, 20, 60, 70, SWP_NOACTIVATE, edit_no_zorder, SWP_NOMOVE,
         "NOZORDER put in by the procedure, NOMOVE by the system"},
    };
    for (const auto &c : cases) {
        std::string what = c.what;
        set_up_children();
        HWND w = win('W');
        edit_changing = c.edit;
        // An hwnd of 0 marks a record that did not come. Clearing all three keeps a record of the
        // case before from being taken for one of this case.
        seen_changing = seen_calc = seen_changed = WINDOWPOS{};
        logging = true;
        // W is the lowest child already, so HWND_BOTTOM changes nothing in the Z order.
        CHECK_MSG(SetWindowPos(w, HWND_BOTTOM, c.x, c.y, c.cx, c.cy, c.flags), what + ": succeeds");
        logging = false;
        edit_changing = nullptr;
        // The fields are compared only if all three messages came. Comparing empty records would
        // add failures that say nothing new.
        if (CHECK_MSG(seen_changing.hwnd == w && seen_calc.hwnd == w && seen_changed.hwnd == w,
                      what + ": WM_WINDOWPOSCHANGING, WM_NCCALCSIZE and WM_WINDOWPOSCHANGED come, in " + log_text)) {
            CHECK_MSG(seen_calc.x == seen_changing.x && seen_calc.y == seen_changing.y &&
                          seen_calc.cx == seen_changing.cx && seen_calc.cy == seen_changing.cy,
                      what + ": lppos has the place and size of WM_WINDOWPOSCHANGING");
            // seen_changing was copied after the edit, so flags that the procedure put in are part
            // of the comparison. In the last case NOACTIVATE was asked for, the edit adds NOZORDER
            // and the system NOMOVE.
            CHECK_TEXT(flag_names(seen_calc.flags), flag_names(seen_changing.flags | c.added),
                       what + ": lppos's flags");
            // The client flags depend on the answer to WM_NCCALCSIZE, so they can't be in lppos
            // yet and are masked out. For a size alone WM_WINDOWPOSCHANGED has NOCLIENTMOVE as
            // well, and the rest must be equal.
            CHECK_TEXT(flag_names(seen_calc.flags),
                       flag_names(seen_changed.flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)),
                       what + ": lppos's flags against WM_WINDOWPOSCHANGED's");
        }
        destroy_named();
    }
}

// CreateWindowEx asks WM_GETMINMAXINFO of a window with a sizing frame and
// of an overlapped window, and its track sizes bound the size the window is
// made with; a popup without a sizing frame is made as asked.
void test_created_track_sizes()
{
    // The limits apply during CreateWindowExA here, so they are set before the window is made and
    // naming_next gives it its letter at its first message. make() would store the letter too late
    // for that.
    const struct {
        DWORD style;
        POINT min, max; // what the procedure answers, 0 for the default
        int cx, cy;
        int expect_cx, expect_cy;
        bool minmax;
    } cases[] = {
        {WS_POPUP | WS_THICKFRAME, {150, 120}, {0, 0}, 100, 80, 150, 120, true},
        {WS_POPUP | WS_THICKFRAME, {0, 0}, {300, 250}, 400, 260, 300, 250, true},
        {WS_POPUP | WS_THICKFRAME, {150, 60}, {0, 0}, 100, 80, 150, 80, true},
        {WS_POPUP | WS_THICKFRAME, {0, 0}, {300, 250}, 200, 260, 200, 250, true},
        {WS_OVERLAPPED | WS_CAPTION, {150, 120}, {0, 0}, 100, 80, 150, 120, true},
        {WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, {0, 0}, {300, 250}, 400, 260, 300, 250, true},
        {WS_POPUP, {150, 120}, {0, 0}, 100, 80, 100, 80, false},
    };
    for (const auto &c : cases) {
        char buf[96];
        snprintf(buf, sizeof(buf), "style %08lx, %dx%d made", c.style, c.cx, c.cy);
        std::string what = buf;
        min_track = c.min;
        max_track = c.max;
        log_text.clear();
        logging = true;
        naming_next = 'T';
        HWND t = CreateWindowExA(0, class_name, "t", c.style, 10, 10, c.cx, c.cy, 0, 0, GetModuleHandleA(NULL), NULL);
        // Cleared again in case no message took it, so that a later window doesn't get this letter
        // by mistake.
        naming_next = 0;
        logging = false;
        // The limits are gone before the first show, so the size checked after it is the one from
        // creation.
        min_track = max_track = {0, 0};
        if (!CHECK_MSG(t != 0, what + ": created"))
            continue;
        CHECK_MSG((log_text.find("minmax(T)") != std::string::npos) == c.minmax,
                  what + (c.minmax ? ": WM_GETMINMAXINFO is sent" : ": no WM_GETMINMAXINFO") + ", in " + log_text);
        RECT r, cr;
        GetWindowRect(t, &r);
        // Right and bottom are worked out from the place (10,10). A request for 100 by 80 with a
        // minimum of 150 by 120 has to give 10,10,160,130.
        CHECK_TEXT(rect_text(r), rect_text(RECT{10, 10, 10 + c.expect_cx, 10 + c.expect_cy}), what + ": the window");
        GetClientRect(t, &cr);
        // The one WM_SIZE it gets, at creation or at its first show, tells
        // the client size of the window as it was made.
        logging = true;
        ShowWindow(t, SW_SHOWNOACTIVATE);
        logging = false;
        // The log was not cleared after creation, so the WM_SIZE is found whichever of the two
        // steps sent it. A second one would make the text longer and fail the comparison.
        std::string sizes = filtered(log_text, {"size("});
        snprintf(buf, sizeof(buf), "size(T,0,%ld,%ld)", cr.right, cr.bottom);
        CHECK_TEXT(sizes, buf, what + ": the WM_SIZE up to the first show");
        GetWindowRect(t, &r);
        CHECK_TEXT(rect_text(r), rect_text(RECT{10, 10, 10 + c.expect_cx, 10 + c.expect_cy}),
                   what + ": the window after the first show");
        DestroyWindow(t);
        win('T') = 0;
    }
}

// SWP_NOZORDER leaves the Z order and the topmost band alone whatever the
// insert-after value says.
void test_nozorder_topmost()
{
    // A new popup goes to the top of its band, so B lies above A, and the topmost T above both:
    // "TBA".
    make('T', WS_POPUP, WS_EX_TOPMOST, 0, 0, 10, 10, 0);
    make('A', WS_POPUP, 0, 0, 0, 10, 10, 0);
    make('B', WS_POPUP, 0, 0, 0, 10, 10, 0);
    CHECK_TEXT(top_order(), "TBA", "the set-up");
    const struct {
        char window;
        HWND after;
        const char *what;
    } cases[] = {
        {'A', HWND_TOPMOST, "HWND_TOPMOST"},
        {'T', HWND_NOTOPMOST, "HWND_NOTOPMOST"},
        {'T', HWND_BOTTOM, "HWND_BOTTOM"},
        {'A', HWND_TOP, "HWND_TOP"},
        {'B', (HWND)1, "HWND_BOTTOM on a plain window"},
    };
    int x = 0;
    for (const auto &c : cases) {
        std::string what = std::string(1, c.window) + " with " + c.what + " and SWP_NOZORDER";
        // Each case asks for a new x, 3 further than the last, so every call is a real move. That
        // shows that SWP_NOZORDER stops only the change of order and not the whole request.
        x += 3;
        CHECK_MSG(SetWindowPos(win(c.window), c.after, x, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE),
                  what + ": succeeds");
        CHECK_TEXT(top_order(), "TBA", what + ": the order stays");
        // All three windows are checked, since a wrong insert-after value could take T out of the
        // band just as well as bring A or B into it.
        CHECK_MSG((GetWindowLongA(win('T'), GWL_EXSTYLE) & WS_EX_TOPMOST) &&
                      !(GetWindowLongA(win('A'), GWL_EXSTYLE) & WS_EX_TOPMOST) &&
                      !(GetWindowLongA(win('B'), GWL_EXSTYLE) & WS_EX_TOPMOST),
                  what + ": the topmost band stays");
        RECT r;
        GetWindowRect(win(c.window), &r);
        CHECK_MSG(r.left == x, what + ": the window moves all the same");
    }
    destroy_named();
}

// ---- WM_SIZE and WM_MOVE of a new window ----------------------------------

void test_first_show()
{
    // Measures the frame by the system metrics, so the expected client sizes hold for whatever
    // values the metrics have.
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int dx = GetSystemMetrics(SM_CXDLGFRAME), dy = GetSystemMetrics(SM_CYDLGFRAME);
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    const int cap = GetSystemMetrics(SM_CYCAPTION);
    const struct {
        DWORD style;
        int left, top, right, bottom; // the frame
        // An overlapped window gets its WM_SIZE and WM_MOVE at the first show, the other windows
        // at creation.
        bool overlapped;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, fx, fy + cap, fx, fy, true},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, dx, dy + cap, dx, dy, true},
        {WS_OVERLAPPED | WS_BORDER | WS_CAPTION | WS_THICKFRAME, fx, fy + cap, fx, fy, true},
        {WS_POPUP, 0, 0, 0, 0, false},
        {WS_POPUP | WS_CAPTION, dx, dy + cap, dx, dy, false},
        {WS_POPUP | WS_THICKFRAME, fx, fy, fx, fy, false},
        {WS_CHILD | WS_BORDER, bx, by, bx, by, false},
        {WS_CHILD | WS_CAPTION, dx, dy + cap, dx, dy, false},
    };
    // Children go into P, a frameless popup at (100, 100); their WM_MOVE
    // is in P's client coordinates, a top-level window's on the screen.
    make('P', WS_POPUP | WS_VISIBLE, 0, 100, 100, 500, 400, 0);
    for (const auto &c : cases) {
        for (int visible = 0; visible < 2; visible++) {
            char buf[160];
            snprintf(buf, sizeof(buf), "style %08lx%s", c.style, visible ? " created visible" : " created hidden");
            std::string what = buf;
            bool child = (c.style & WS_CHILD) != 0;
            // The client size and place of a window of 240 by 160 at (30,40). With a sizing frame
            // of 4 and a caption of 19 this gives "size(W,0,232,133) move(W,34,63)". P has no
            // frame, so the same sum serves for a child in P's coordinates and for a top-level
            // window on the screen.
            snprintf(buf, sizeof(buf), "size(W,0,%d,%d) move(W,%d,%d)", 240 - c.left - c.right,
                     160 - c.top - c.bottom, 30 + c.left, 40 + c.top);
            const std::string sizes = buf;

            // There are four outcomes at creation. A hidden overlapped window logs nothing and a
            // visible one "show(W,1)" and then the size and move; any other window logs the size
            // and move first, with "show(W,1)" after them if it is visible.
            std::string expected;
            if (!c.overlapped)
                expected = sizes;
            if (visible) {
                expected += expected.empty() ? "" : " ";
                expected += "show(W,1)";
                if (c.overlapped)
                    expected += " " + sizes;
            }
            log_text.clear();
            logging = true;
            naming_next = 'W';
            HWND w = CreateWindowExA(0, class_name, "w", c.style | (visible ? WS_VISIBLE : 0), 30, 40, 240, 160,
                                child ? win('P') : 0, 0, GetModuleHandleA(NULL), NULL);
            naming_next = 0;
            logging = false;
            CHECK_TEXT(filtered(log_text), expected, what + ": at creation");

            log_text.clear();
            logging = true;
            // For a window created visible this changes nothing, and the log must stay empty. For
            // a hidden one it is the first show.
            BOOL was = ShowWindow(w, SW_SHOWNA);
            logging = false;
            CHECK_MSG(was == (visible ? TRUE : FALSE), what + ": ShowWindow returns the previous visibility");
            // A hidden overlapped window gets the size and move that it is owed after
            // WM_SHOWWINDOW. The other hidden windows had theirs at creation and get the show
            // alone.
            std::string first_show = visible ? "" : (c.overlapped ? "show(W,1) " + sizes : "show(W,1)");
            CHECK_TEXT(filtered(log_text), first_show, what + ": the first show");

            log_text.clear();
            logging = true;
            // Hides and shows the window once more. Only the two WM_SHOWWINDOW may be logged,
            // which proves that the size and move are sent for the first show and not for later
            // ones.
            BOOL hid = ShowWindow(w, SW_HIDE);
            BOOL again = ShowWindow(w, SW_SHOWNA);
            logging = false;
            CHECK_MSG(hid == TRUE && again == FALSE, what + ": ShowWindow's returns on hiding and showing again");
            CHECK_TEXT(filtered(log_text), "show(W,0) show(W,1)", what + ": nothing more is owed");
            DestroyWindow(w);
            win('W') = 0;
        }
    }
    destroy_named();
}

// ---- visible windows created and destroyed ------------------------------------

// A window created visible is shown by a move of its own, and a visible
// window that is destroyed is hidden first: the records of those moves.
bool visible_at_destroy;

// Notes the style bit at the moment of WM_DESTROY, when the window still exists, and then hands
// everything on to position_proc so that the log goes on as usual. It knows the window by the
// letter W, which has to be set by then.
LRESULT CALLBACK destroy_noting_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY && hwnd == win('W'))
        visible_at_destroy = (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    return position_proc(hwnd, message, wParam, lParam);
}

// The popup and the child log the same at creation but differ at the end: destroying the child
// sends WM_SHOWWINDOW with 0 before the hiding move, and for the popup only the move is expected.
void test_visible_lives()
{
    make('P', WS_POPUP | WS_VISIBLE, 0, 100, 100, 500, 400, 0);
    const struct {
        DWORD style;
        const char *created, *destroyed;
    } cases[] = {
        {WS_POPUP, "size(W,0,60,40) move(W,30,40) show(W,1) changing(W,0,30,40,60,40,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW) "
                   "changed(W,0,30,40,60,40,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW|NOCLIENTSIZE|NOCLIENTMOVE)",
         "changing(W,0,30,40,60,40,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW) "
         "changed(W,0,30,40,60,40,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW|NOCLIENTSIZE|NOCLIENTMOVE)"},
        {WS_CHILD, "size(W,0,60,40) move(W,30,40) show(W,1) changing(W,0,30,40,60,40,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW) "
                   "changed(W,0,30,40,60,40,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW|NOCLIENTSIZE|NOCLIENTMOVE)",
         "show(W,0) changing(W,0,30,40,60,40,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW) "
         "changed(W,0,30,40,60,40,NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW|NOCLIENTSIZE|NOCLIENTMOVE)"},
    };
    for (const auto &c : cases) {
        std::string what = c.style & WS_CHILD ? "a child" : "a popup";
        // Activation and painting are not looked at here.
        auto keep = [](const std::string &log) {
            // Splits the log as filtered() does but works the other way round: it keeps everything
            // except the "minmax" and "calc(" entries, so that an unforeseen message of another
            // kind still shows up.
            std::string out;
            size_t i = 0;
            while (i < log.size()) {
                size_t end = log.find(' ', i);
                if (end == std::string::npos)
                    end = log.size();
                std::string entry = log.substr(i, end - i);
                // compare() gives 0 for a match, so an entry is kept only if it begins with
                // neither of the two.
                if (entry.compare(0, 6, "minmax") && entry.compare(0, 5, "calc(")) {
                    if (!out.empty())
                        out += ' ';
                    out += entry;
                }
                i = end + 1;
            }
            return out;
        };
        log_text.clear();
        logging = true;
        naming_next = 'W';
        // The expected text has one move with NOACTIVATE and no second one. An activation would
        // bring a move of its own, as test_show_commands expects, so the window is made with
        // WS_EX_NOACTIVATE.
        HWND w = CreateWindowExA(WS_EX_NOACTIVATE, class_name, "w", c.style | WS_VISIBLE, 30, 40, 60, 40,
                                 c.style & WS_CHILD ? win('P') : 0, 0, GetModuleHandleA(NULL), NULL);
        naming_next = 0;
        logging = false;
        CHECK_TEXT(keep(log_text), c.created, what + " created visible");
        // The procedure is exchanged only after creation, since just the end of the window's life
        // is of interest. GWL_WNDPROC and the cast to LONG need a 32-bit build, where the address
        // of a procedure fits into a LONG.
        SetWindowLongA(w, GWL_WNDPROC, (LONG)destroy_noting_proc);
        // Starts as true, so that the check below also fails if WM_DESTROY never reached the
        // procedure.
        visible_at_destroy = true;
        log_text.clear();
        logging = true;
        DestroyWindow(w);
        logging = false;
        // Cleared by hand because the window is gone. The letter has to stay until DestroyWindow
        // returns, or the messages of the destruction would not be logged.
        win('W') = 0;
        CHECK_TEXT(keep(log_text), c.destroyed, what + " destroyed while visible is hidden first");
        CHECK_MSG(!visible_at_destroy, what + ": hidden by WM_DESTROY");
    }
    destroy_named();
}

// A window created minimised or maximised takes that place at once.
void test_created_min_max()
{
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    const int cap = GetSystemMetrics(SM_CYCAPTION);
    const int mx = GetSystemMetrics(SM_CXMINIMIZED), my = GetSystemMetrics(SM_CYMINIMIZED);
    make('P', WS_POPUP, 0, 100, 100, 400, 300, 0);
    // A sibling that is there already. Without it the check that W goes to the top would hold for
    // any place in the order.
    make('A', WS_CHILD, 0, 0, 0, 10, 10, win('P'));
    const struct {
        DWORD style;
        // P's client area is 400 by 300. With a sizing frame of 4 and a caption of 19 the
        // maximised child with a frame lies at -4,-23,404,304, so that its client area fills P
        // exactly. A minimised child stands on the bottom edge, so its top is 300 less its height.
        RECT rect; // in P's client coordinates
        int size_kind;
        const char *what;
    } cases[] = {
        {WS_CHILD | WS_MAXIMIZE | WS_CAPTION | WS_THICKFRAME, {-fx, -fy - cap, 400 + fx, 300 + fy}, SIZE_MAXIMIZED,
         "a maximised child fills the client area, its frame outside"},
        {WS_CHILD | WS_MAXIMIZE, {0, 0, 400, 300}, SIZE_MAXIMIZED, "a frameless maximised child"},
        {WS_CHILD | WS_MINIMIZE, {0, 300 - my, mx, 300}, SIZE_MINIMIZED, "a minimised child at the bottom left"},
        {WS_CHILD | WS_MINIMIZE | WS_MAXIMIZE, {0, 300 - my, mx, 300}, SIZE_MINIMIZED,
         "minimised wins over maximised"},
    };
    for (const auto &c : cases) {
        std::string what = c.what;
        log_text.clear();
        logging = true;
        // The WM_SIZE looked for below is sent during creation, so the window needs its letter
        // before CreateWindowExA returns.
        naming_next = 'W';
        HWND w = CreateWindowExA(0, class_name, "w", c.style, 5, 5, 50, 50, win('P'), 0, GetModuleHandleA(NULL), NULL);
        naming_next = 0;
        logging = false;
        RECT r;
        GetWindowRect(w, &r);
        // Turns the screen rectangle into P's client coordinates. A RECT is passed as two points,
        // its top left and its bottom right.
        MapWindowPoints(NULL, win('P'), (POINT *)&r, 2);
        CHECK_TEXT(rect_text(r), rect_text(c.rect), what);
        CHECK_MSG(GetWindow(win('P'), GW_CHILD) == w, what + ": it goes to the top of its siblings");
        // More than one WM_SIZE may come while the window is made, so the last one counts, as it
        // tells the state that the window ends in.
        size_t last = log_text.rfind("size(W,");
        char buf[32];
        snprintf(buf, sizeof(buf), "size(W,%d,", c.size_kind);
        CHECK_MSG(last != std::string::npos && log_text.compare(last, strlen(buf), buf) == 0,
                  what + ": the last WM_SIZE says how, in " + log_text);
        // Compared with the kind of size and not with WS_MAXIMIZE, because a window that asked for
        // both must be minimised and not zoomed.
        CHECK_MSG(IsIconic(w) == ((c.style & WS_MINIMIZE) != 0) && IsZoomed(w) == (c.size_kind == SIZE_MAXIMIZED),
                  what + ": IsIconic and IsZoomed");
        DestroyWindow(w);
        win('W') = 0;
    }
    // A top-level window: over the screen, on top, and no more topmost
    // than before.
    HWND t = make('T', WS_POPUP, WS_EX_TOPMOST, 0, 0, 10, 10, 0);
    // The place and size given here must not show in the result, since the window takes the whole
    // screen at once.
    HWND m = make('M', WS_POPUP | WS_MAXIMIZE, 0, 5, 5, 50, 50, 0);
    RECT r;
    GetWindowRect(m, &r);
    CHECK_TEXT(rect_text(r), rect_text(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}),
               "a maximised frameless popup covers the screen");
    CHECK_MSG(!(GetWindowLongA(m, GWL_EXSTYLE) & WS_EX_TOPMOST), "and is not made topmost");
    // T is topmost and made first, so it has to stay above M, and M has to follow directly after
    // it. This needs a desktop where no other window lies above or between the two.
    CHECK_MSG(GetTopWindow(NULL) == t && GetWindow(t, GW_HWNDNEXT) == m, "it lies at the top of the plain band");
    destroy_named();
}

// ---- ShowWindow's moves -------------------------------------------------------

void test_show_commands()
{
    // Each command is tried on W while V lies above it and P is active. Whether W rises and
    // whether it becomes active can then be told apart: SW_SHOWNOACTIVATE raises W without
    // activating it, and SW_SHOWNA does neither.
    const struct {
        int cmd;
        bool child, visible;
        // The flags as flag_names writes them in the "changing(" entry. An empty text means that
        // the command must send neither a show nor a move.
        const char *flags; // of the move, "" for none
        bool on_top, active;
        const char *what;
    } cases[] = {
        {SW_SHOW, false, false, "NOSIZE|NOMOVE|SHOWWINDOW", true, true, "SW_SHOW"},
        // Started without a show state, the process's default is SW_SHOWNORMAL.
        {SW_SHOWDEFAULT, false, false, "NOSIZE|NOMOVE|SHOWWINDOW", true, true, "SW_SHOWDEFAULT"},
        {SW_SHOWDEFAULT, true, false, "NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW", false, false,
         "SW_SHOWDEFAULT on a child"},
        {SW_SHOWNORMAL, false, false, "NOSIZE|NOMOVE|SHOWWINDOW", true, true, "SW_SHOWNORMAL"},
        {SW_RESTORE, false, false, "NOSIZE|NOMOVE|SHOWWINDOW", true, true, "SW_RESTORE"},
        {SW_SHOWNOACTIVATE, false, false, "NOSIZE|NOMOVE|NOACTIVATE|SHOWWINDOW", true, false, "SW_SHOWNOACTIVATE"},
        {SW_SHOWNA, false, false, "NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW", false, false, "SW_SHOWNA"},
        {SW_HIDE, false, true, "NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW", false, false, "SW_HIDE"},
        {SW_SHOW, false, true, "", false, false, "SW_SHOW on a visible window"},
        {SW_HIDE, false, false, "", false, false, "SW_HIDE on a hidden window"},
        {SW_SHOW, true, false, "NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW", false, false, "SW_SHOW on a child"},
        {SW_SHOWNORMAL, true, false, "NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|SHOWWINDOW", false, false,
         "SW_SHOWNORMAL on a child"},
        {SW_HIDE, true, true, "NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|HIDEWINDOW", false, false, "SW_HIDE on a child"},
    };
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    GetStartupInfoA(&si);
    // With STARTF_USESHOWWINDOW set, SW_SHOWDEFAULT takes the show state that the program was
    // started with. The expected results are those of SW_SHOWNORMAL, so the cases are then left
    // out.
    const bool default_is_normal = !(si.dwFlags & STARTF_USESHOWWINDOW);
    for (const auto &c : cases) {
        std::string what = c.what;
        if (c.cmd == SW_SHOWDEFAULT && !default_is_normal)
            continue;
        // W lies below V, among top-level windows or among P's children.
        make('P', WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 300, 0);
        HWND parent = c.child ? win('P') : 0;
        DWORD style = c.child ? WS_CHILD : WS_POPUP;
        // Made with WS_EX_NOACTIVATE so that setting up the windows does not activate them. The
        // cases that start visible need WS_VISIBLE from the start.
        HWND w = make('W', style | (c.visible ? WS_VISIBLE : 0), WS_EX_NOACTIVATE, 10, 20, 30, 40, parent);
        HWND v = make('V', style | WS_VISIBLE, WS_EX_NOACTIVATE, 0, 0, 5, 5, parent);
        // A new popup is on top of its siblings anyway, but a new child goes to the bottom, so V
        // has to be raised above W there.
        if (c.child)
            SetWindowPos(v, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Takes WS_EX_NOACTIVATE off again, as ShowWindow should treat W like an ordinary window
        // and be free to activate it.
        SetWindowLongA(w, GWL_EXSTYLE, 0);
        // Makes P the active window, so that W can only be active afterwards if ShowWindow made it
        // so. The check that follows makes sure that V is still on top after this.
        SetActiveWindow(win('P'));
        HWND first = c.child ? GetWindow(win('P'), GW_CHILD) : GetTopWindow(NULL);
        CHECK_MSG(first == v, what + ": V is on top before");
        log_text.clear();
        logging = true;
        ShowWindow(w, c.cmd);
        logging = false;
        std::string expected;
        if (c.flags[0]) {
            // The cases that start visible and do move are the ones that hide, so the starting
            // state tells which WM_SHOWWINDOW to expect. 10,20,30,40 are the place and size that W
            // was made with.
            expected = std::string(c.visible ? "show(W,0)" : "show(W,1)") + " changing(W,0,10,20,30,40," + c.flags + ")";
            // The activation inside the move brings the window to the top
            // by a move of its own.
            if (c.active)
                expected += " changing(W,0,10,20,30,40,NOSIZE|NOMOVE|NOACTIVATE)";
        }
        // Only the show and changing entries are compared, so the messages of activation and
        // sizing don't matter here.
        std::string got = filtered_moves(log_text);
        CHECK_TEXT(got, expected, what + ": WM_SHOWWINDOW and the move asked for");
        first = c.child ? GetWindow(win('P'), GW_CHILD) : GetTopWindow(NULL);
        CHECK_MSG((first == w) == c.on_top, what + (c.on_top ? ": W goes on top" : ": W stays below V"));
        CHECK_MSG((GetActiveWindow() == w) == c.active, what + (c.active ? ": W is activated" : ": W is not active"));
        destroy_named();
    }
}

// ---- a frame of the procedure's own ----------------------------------------------

void test_own_frame()
{
    // Set before the window is made, because WM_NCCALCSIZE comes during creation already. The
    // frame takes 7 from each side, so 100 by 80 leaves 86 by 66, and the WS_BORDER of the window
    // plays no part while the procedure answers.
    own_frame = 7;
    HWND f = make('F', WS_POPUP | WS_BORDER, 0, 10, 10, 100, 80, 0);
    RECT r;
    GetClientRect(f, &r);
    CHECK_TEXT(rect_text(r), "0,0,86,66", "WM_NCCALCSIZE answered at creation makes the client rectangle");
    POINT p = {0, 0};
    ClientToScreen(f, &p);
    // The client origin lies 7 inside the window at (10,10).
    CHECK_MSG(p.x == 17 && p.y == 17, "and its place");
    // The new size makes the system ask again: 60 by 50 less 14 each way is 46 by 36.
    SetWindowPos(f, 0, 0, 0, 60, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(f, &r);
    CHECK_TEXT(rect_text(r), "0,0,46,36", "and when the size changes");
    // With SWP_NOSIZE the client area keeps its distance to the window's corner, so (30,40) gives
    // (37,47).
    SetWindowPos(f, 0, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    p = {0, 0};
    ClientToScreen(f, &p);
    CHECK_MSG(p.x == 37 && p.y == 47, "a move takes the client area along without asking");
    // A changed answer is not seen by itself. The next call neither moves nor sizes, so only
    // SWP_FRAMECHANGED can make the system ask, and the 60 by 50 window is left with 20 by 10.
    own_frame = 20;
    SetWindowPos(f, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(f, &r);
    CHECK_TEXT(rect_text(r), "0,0,20,10", "SWP_FRAMECHANGED asks again");
    // With 0 the procedure passes WM_NCCALCSIZE on again, so the frame is the one that WS_BORDER
    // asks for.
    own_frame = 0;
    SetWindowPos(f, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(f, &r);
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    CHECK_TEXT(rect_text(r), rect_text(RECT{0, 0, 60 - 2 * bx, 50 - 2 * by}), "and the default frame is back");
    destroy_named();

    // A procedure's frame wider than the window leaves an empty client
    // area, never an inverted one.
    own_frame = 40;
    // A frame of 40 takes 80 each way. The width of 100 leaves 20, but the height of 60 would give
    // -20, which must become 0. At 70 by 50 both would be negative, so the client area is empty in
    // both directions.
    HWND t = make('T', WS_POPUP, 0, 10, 10, 100, 60, 0);
    GetClientRect(t, &r);
    CHECK_TEXT(rect_text(r), "0,0,20,0", "an inverted answer at creation is cut to empty");
    SetWindowPos(t, 0, 0, 0, 70, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(t, &r);
    CHECK_TEXT(rect_text(r), "0,0,0,0", "and when the size changes");
    // Set back here, since a frame left on would reach into the windows of every later test.
    own_frame = 0;
    destroy_named();

    // A frame wider than the window leaves an empty client area.
    const int cap = GetSystemMetrics(SM_CYCAPTION);
    // The caption alone is higher than this window, so here the frame of DefWindowProcA and not
    // one of the procedure's own is the one that does not fit.
    HWND s = make('S', WS_POPUP | WS_CAPTION, 0, 10, 10, 4, cap / 2, 0);
    GetClientRect(s, &r);
    CHECK_TEXT(rect_text(r), "0,0,0,0", "a window smaller than its frame at creation");
    // Grown first so that there is a real client area, and then shrunk to 2 by 2, which brings the
    // window below its frame by a change of size instead of by creation.
    SetWindowPos(s, 0, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(s, 0, 0, 0, 2, 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(s, &r);
    CHECK_TEXT(rect_text(r), "0,0,0,0", "and sized smaller than it");
    destroy_named();
}

// ---- where windows are created --------------------------------------------------

void test_creation_places()
{
    make('P', WS_POPUP, 0, 100, 100, 300, 300, 0);
    const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
    RECT r;
    // Only an overlapped window gets a place chosen for it by CW_USEDEFAULT. For a popup the place
    // and size are 0, and the window is made all the same.
    HWND a = make('A', WS_POPUP, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0);
    GetWindowRect(a, &r);
    CHECK_TEXT(rect_text(r), "0,0,0,0", "CW_USEDEFAULT for a popup: 0 for the place and the size");
    // The place 0,0 is counted from P's client origin, which is at (100,100) on the screen as P
    // has no frame. The size is 0, so all four numbers are 100.
    HWND c = make('C', WS_CHILD, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, win('P'));
    GetWindowRect(c, &r);
    CHECK_TEXT(rect_text(r), "100,100,100,100", "and for a child");
    HWND o = make('O', WS_OVERLAPPEDWINDOW, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0);
    GetWindowRect(o, &r);
    // The place and size are the system's choice, so only their limits are checked: at least the
    // minimum track size, and wholly on the screen.
    CHECK_MSG(r.right - r.left >= GetSystemMetrics(SM_CXMINTRACK) && r.bottom - r.top >= GetSystemMetrics(SM_CYMINTRACK) &&
                  r.left >= 0 && r.top >= 0 && r.right <= sx && r.bottom <= sy,
              "an overlapped window gets a place and a size on the screen, got " + rect_text(r));
    HWND n = make('N', WS_POPUP, 0, 5, 6, -10, -20, 0);
    GetWindowRect(n, &r);
    CHECK_TEXT(rect_text(r), "5,6,5,6", "a negative size is 0");
    // -50 + 10 and -60 + 20 both give -40 for the far edges, so neither the place nor the size was
    // changed.
    HWND m = make('M', WS_POPUP, 0, -50, -60, 10, 20, 0);
    GetWindowRect(m, &r);
    CHECK_TEXT(rect_text(r), "-50,-60,-40,-40", "a place off the screen is kept");

    // Cleared before each call, so that the code read afterwards comes from that call and not from
    // an earlier one.
    SetLastError(0);
    CHECK_MSG(!CreateWindowExA(0, class_name, "x", WS_CHILD, 0, 0, 5, 5, 0, 0, GetModuleHandleA(NULL), NULL) &&
                  GetLastError() == ERROR_TLW_WITH_WSCHILD,
              "a child without a parent: ERROR_TLW_WITH_WSCHILD");
    SetLastError(0);
    CHECK_MSG(!CreateWindowExA(0, class_name, "x", WS_CHILD, 0, 0, 5, 5, (HWND)(ULONG_PTR)0x12345678, 0,
                               GetModuleHandleA(NULL), NULL) &&
                  GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "a child of a made-up parent: ERROR_INVALID_WINDOW_HANDLE");
    SetLastError(0);
    // A popup's parent argument names its owner, and a handle that is no window is refused there
    // just as it is for a child's parent.
    CHECK_MSG(!CreateWindowExA(0, class_name, "x", WS_POPUP, 0, 0, 5, 5, (HWND)(ULONG_PTR)0x12345678, 0,
                               GetModuleHandleA(NULL), NULL) &&
                  GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "a popup of a made-up owner: ERROR_INVALID_WINDOW_HANDLE");

    // HWND_MESSAGE as the parent: a top-level window without an owner.
    HWND mw = CreateWindowExA(0, class_name, "m", WS_POPUP, 1, 2, 3, 4, HWND_MESSAGE, 0, GetModuleHandleA(NULL), NULL);
    // Its parent is the desktop and it has no owner, so HWND_MESSAGE is not kept as either.
    CHECK_MSG(mw && GetAncestor(mw, GA_PARENT) == GetDesktopWindow() && GetWindow(mw, GW_OWNER) == NULL,
              "a popup with HWND_MESSAGE as its parent is an ordinary top-level window");
    // This window never got a letter, so destroy_named at the end would not find it.
    DestroyWindow(mw);
    SetLastError(0);
    CHECK_MSG(!CreateWindowExA(0, class_name, "x", WS_CHILD, 0, 0, 5, 5, HWND_MESSAGE, 0, GetModuleHandleA(NULL), NULL) &&
                  GetLastError() == ERROR_TLW_WITH_WSCHILD,
              "a child has no parent in HWND_MESSAGE");

    // The desktop does not move.
    RECT before, after;
    // Read before the two calls, so that the check afterwards also shows that a refused call did
    // not move the desktop part of the way.
    GetWindowRect(GetDesktopWindow(), &before);
    CHECK_MSG(!SetWindowPos(GetDesktopWindow(), 0, 10, 10, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE),
              "SetWindowPos of the desktop fails");
    CHECK_MSG(!MoveWindow(GetDesktopWindow(), 10, 10, 20, 20, FALSE), "and so does MoveWindow");
    GetWindowRect(GetDesktopWindow(), &after);
    CHECK_TEXT(rect_text(after), rect_text(before), "the desktop stays where it is");
    destroy_named();
}

// ---- places and sizes at the ends of the int range ----------------------------

// Whatever place or size a caller, WM_GETMINMAXINFO or WM_NCCALCSIZE
// gives (WM_WINDOWPOSCHANGING's are in test_windowpos_edits), a window
// takes it within -32768...32767 for the place and 0...32767 for the size:
// its right and bottom never overflow and never come before its left and
// top.
void test_extreme_places()
{
    // The limits hold for the place and the size and not for the far edges. A place of 32767 with
    // a width of 100 gives a right edge of 32867, which an int holds easily, and -32768 + 32767
    // gives -1.
    const struct {
        DWORD style;
        int x, y, cx, cy;
        POINT min; // WM_GETMINMAXINFO's minimum track size, 0 for the default
        const char *rect;
        const char *what;
    } made[] = {
        {WS_POPUP, INT_MAX - 10, INT_MAX - 10, 100, 100, {0, 0}, "32767,32767,32867,32867", "made near INT_MAX"},
        // INT_MIN itself is CW_USEDEFAULT.
        {WS_POPUP, INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX, {0, 0}, "-32768,-32768,-1,-1",
         "made just above INT_MIN, INT_MAX wide"},
        {WS_POPUP, 0, 0, INT_MAX, 5, {0, 0}, "0,0,32767,5", "made INT_MAX wide"},
        {WS_POPUP | WS_THICKFRAME, 10, 10, 100, 100, {INT_MAX, INT_MAX}, "10,10,32777,32777",
         "made with a minimum track size of INT_MAX"},
    };
    for (const auto &c : made) {
        // Logging is turned on here only because the procedure answers min_track while it logs.
        // The log itself is not read in this test.
        min_track = c.min;
        logging = true;
        naming_next = 'T';
        HWND t = CreateWindowExA(0, class_name, "t", c.style, c.x, c.y, c.cx, c.cy, 0, 0, GetModuleHandleA(NULL), NULL);
        naming_next = 0;
        logging = false;
        min_track = {0, 0};
        if (!CHECK_MSG(t != 0, std::string(c.what) + ": created"))
            continue;
        RECT r, cr;
        GetWindowRect(t, &r);
        CHECK_TEXT(rect_text(r), c.rect, c.what);
        GetClientRect(t, &cr);
        // Holds for every case, with and without a frame: the client area is not negative and not
        // larger than the window.
        CHECK_MSG(cr.right >= 0 && cr.bottom >= 0 && cr.right <= r.right - r.left && cr.bottom <= r.bottom - r.top,
                  std::string(c.what) + ": the client area lies inside, got " + rect_text(cr));
        destroy_named();
    }

    // WM_GETMINMAXINFO asking for INT_MAX, and WM_NCCALCSIZE answering the
    // widest client rectangle.
    make('T', WS_POPUP | WS_THICKFRAME, 0, 10, 10, 100, 100, 0);
    // The same minimum as in the last case above, now for a change of size. The 50 by 50 asked for
    // is raised to INT_MAX and then cut to 32767, so the right edge is 10 + 32767 = 32777.
    min_track = {INT_MAX, INT_MAX};
    logging = true;
    SetWindowPos(win('T'), 0, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    logging = false;
    min_track = {0, 0};
    RECT r;
    GetWindowRect(win('T'), &r);
    CHECK_TEXT(rect_text(r), "10,10,32777,32777", "a minimum track size of INT_MAX in SetWindowPos");
    const RECT widest = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    // Works without logging. It points at a local variable, so it has to be set back before the
    // function ends, and before other windows ask for their frame.
    calc_answer = &widest;
    SetWindowPos(win('T'), 0, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    calc_answer = nullptr;
    GetClientRect(win('T'), &r);
    // The width from INT_MIN to INT_MAX does not fit into an int, so it has to be cut and not
    // simply subtracted. The result is not held to the window's own size of 200 by 200.
    CHECK_TEXT(rect_text(r), "0,0,32767,32767", "WM_NCCALCSIZE answers INT_MIN to INT_MAX");
    destroy_named();

    // Points near the ends of the range, mapped by a window at (10, 20).
    make('Q', WS_POPUP, 0, 10, 20, 50, 50, 0);
    // Q has no frame, so its client origin is (10,20). INT_MAX - 5 + 10 would overflow and stops
    // at INT_MAX, while INT_MIN + 5 + 20 is in range and gives INT_MIN + 25.
    POINT p = {INT_MAX - 5, INT_MIN + 5};
    ClientToScreen(win('Q'), &p);
    CHECK_MSG(p.x == INT_MAX && p.y == INT_MIN + 25, "ClientToScreen stops at INT_MAX");
    p = {INT_MIN + 5, INT_MAX - 5};
    ScreenToClient(win('Q'), &p);
    // The other direction takes the origin off: INT_MIN + 5 - 10 stops at INT_MIN, and INT_MAX - 5
    // - 20 is in range.
    CHECK_MSG(p.x == INT_MIN && p.y == INT_MAX - 25, "ScreenToClient stops at INT_MIN");
    POINT pts[2] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    MapWindowPoints(win('Q'), NULL, pts, 2);
    // Each coordinate is cut by itself, so the first point stays at INT_MAX while the second moves
    // by the full 10 and 20.
    CHECK_MSG(pts[0].x == INT_MAX && pts[0].y == INT_MAX && pts[1].x == INT_MIN + 10 && pts[1].y == INT_MIN + 20,
              "MapWindowPoints stops at the ends");
    destroy_named();
}

// ---- client rectangles ------------------------------------------------------

void test_client_rects()
{
    // For every style the frame is put together from the metrics and compared with three answers
    // that have to agree: the client rectangle, the client origin on the screen, and
    // AdjustWindowRectEx.
    const int cx_frame = GetSystemMetrics(SM_CXFRAME), cy_frame = GetSystemMetrics(SM_CYFRAME);
    const int cx_dlg = GetSystemMetrics(SM_CXDLGFRAME), cy_dlg = GetSystemMetrics(SM_CYDLGFRAME);
    const int cx_border = GetSystemMetrics(SM_CXBORDER), cy_border = GetSystemMetrics(SM_CYBORDER);
    const int cx_edge = GetSystemMetrics(SM_CXEDGE), cy_edge = GetSystemMetrics(SM_CYEDGE);
    const int caption = GetSystemMetrics(SM_CYCAPTION), small_caption = GetSystemMetrics(SM_CYSMCAPTION);
    const int menu_bar = GetSystemMetrics(SM_CYMENU);
    const int vscroll = GetSystemMetrics(SM_CXVSCROLL), hscroll = GetSystemMetrics(SM_CYHSCROLL);
    // A metric of 0 would let a missing part of the frame pass unnoticed, since the expected
    // rectangle would be the same with and without it.
    CHECK_MSG(cx_frame > 0 && cx_dlg > 0 && cx_border > 0 && cx_edge > 0 && caption > 0 && small_caption > 0 &&
                  menu_bar > 0 && vscroll > 0 && hscroll > 0,
              "the frame metrics are all there");

    // The parts of a frame: o none, b border, d dialog frame, t sizing
    // frame; e client edge, s static edge; c caption, m small caption; M
    // a menu bar; v, h scroll bars.
    const struct {
        DWORD style, ex_style;
        bool menu;
        // One letter for each part that the styles should give. The expected sizes come from this
        // text alone, so the table and not the test's code says, for example, that WS_THICKFRAME
        // with WS_DLGFRAME has just the sizing frame.
        const char *parts;
    } cases[] = {
        {WS_POPUP, 0, false, "o"},
        {WS_POPUP | WS_BORDER, 0, false, "b"},
        {WS_POPUP | WS_DLGFRAME, 0, false, "d"},
        {WS_POPUP | WS_CAPTION, 0, false, "dc"},
        {WS_POPUP | WS_THICKFRAME, 0, false, "t"},
        {WS_POPUP | WS_THICKFRAME | WS_CAPTION, 0, false, "tc"},
        {WS_POPUP | WS_THICKFRAME | WS_DLGFRAME, 0, false, "t"},
        {WS_POPUP | WS_BORDER, WS_EX_DLGMODALFRAME, false, "d"},
        {WS_POPUP, WS_EX_DLGMODALFRAME, false, "d"},
        {WS_POPUP, WS_EX_CLIENTEDGE, false, "e"},
        {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, false, "be"},
        {WS_POPUP, WS_EX_STATICEDGE, false, "s"},
        {WS_POPUP | WS_THICKFRAME, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, false, "tes"},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false, "dm"},
        {WS_POPUP | WS_DLGFRAME, WS_EX_TOOLWINDOW, false, "d"},
        {WS_OVERLAPPEDWINDOW, 0, false, "tc"},
        {WS_OVERLAPPEDWINDOW, 0, true, "tcM"},
        {WS_POPUP | WS_CAPTION, 0, true, "dcM"},
        {WS_POPUP, 0, true, "M"},
        {WS_POPUP | WS_VSCROLL, 0, false, "v"},
        {WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, false, "bvh"},
        {WS_OVERLAPPEDWINDOW | WS_HSCROLL, 0, true, "tcMh"},
        {WS_CHILD | WS_BORDER, 0, false, "b"},
        {WS_CHILD | WS_CAPTION, 0, false, "dc"},
        {WS_CHILD | WS_THICKFRAME, WS_EX_CLIENTEDGE, false, "te"},
        // A child's hMenu is its id: no menu bar.
        {WS_CHILD | WS_BORDER, 0, true, "b"},
    };
    // Children go into P, a popup with a border at (20, 30).
    make('P', WS_POPUP | WS_BORDER, 0, 20, 30, 600, 500, 0);
    // Where P's client area starts on the screen. The places of the children are counted from
    // here, inside P's border.
    const POINT parent_client = {20 + cx_border, 30 + cy_border};
    for (const auto &c : cases) {
        char buf[128];
        snprintf(buf, sizeof(buf), "style %08lx ex %08lx%s", c.style, c.ex_style, c.menu ? " with a menu" : "");
        std::string what = buf;
        bool child = (c.style & WS_CHILD) != 0;
        // Collects how much the frame takes from each side of the window.
        RECT in = {0, 0, 0, 0};
        for (const char *p = c.parts; *p; p++) {
            int x = 0, y = 0;
            switch (*p) {
            case 'b': x = cx_border, y = cy_border; break;
            case 'd': x = cx_dlg, y = cy_dlg; break;
            case 't': x = cx_frame, y = cy_frame; break;
            case 'e': x = cx_edge, y = cy_edge; break;
            case 's': x = cx_border, y = cy_border; break;
            }
            // Borders and edges take the same from both sides, while captions and the menu bar
            // have x and y 0 here and are added to the top only. With a sizing frame of 4 and a
            // caption of 19, "tc" takes 4 from the left, right and bottom and 23 from the top.
            in.left += x;
            in.right += x;
            in.top += y;
            in.bottom += y;
            if (*p == 'c')
                in.top += caption;
            if (*p == 'm')
                in.top += small_caption;
            if (*p == 'M')
                in.top += menu_bar;
        }
        // Scroll bars are kept apart from the frame, as they lie at the right and the bottom and
        // don't move the client origin, and because AdjustWindowRectEx does not count them.
        RECT scroll = {0, 0, strchr(c.parts, 'v') ? vscroll : 0, strchr(c.parts, 'h') ? hscroll : 0};

        HMENU menu = 0;
        // Only a top-level window gets a real menu. A child is given the number 5 in the same
        // argument, which is its id and must not take any room.
        if (c.menu && !child) {
            menu = CreateMenu();
            AppendMenuA(menu, MF_STRING, 100, "File");
        }
        HWND w = make('W', c.style, c.ex_style, 50, 60, 300, 200, child ? win('P') : 0,
                      child && c.menu ? (HMENU)5 : menu);
        if (!CHECK_MSG(w != 0, what + ": created"))
            continue;
        // The expected frame is worked out from the styles in the table, so the window has to have
        // just these.
        CHECK_MSG((DWORD)GetWindowLongA(w, GWL_EXSTYLE) == c.ex_style &&
                      (DWORD)GetWindowLongA(w, GWL_STYLE) == c.style,
                  what + ": the styles are as given, no bit added");
        POINT origin = child ? POINT{parent_client.x + 50, parent_client.y + 60} : POINT{50, 60};
        // The first round looks at the window as it was created, the second after a change to 250
        // by 180, so that the frame is checked for both ways in which the client area is worked
        // out.
        for (int sized = 0; sized < 2; sized++) {
            int cx = sized ? 250 : 300, cy = sized ? 180 : 200;
            std::string w_what = what + (sized ? " resized" : "");
            if (sized)
                CHECK_MSG(SetWindowPos(w, 0, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE),
                          w_what + ": SetWindowPos succeeds");
            RECT wr = {}, cr = {};
            CHECK_MSG(GetWindowRect(w, &wr), w_what + ": GetWindowRect succeeds");
            CHECK_MSG(GetClientRect(w, &cr), w_what + ": GetClientRect succeeds");
            RECT expect_wr = {origin.x, origin.y, origin.x + cx, origin.y + cy};
            CHECK_TEXT(rect_text(wr), rect_text(expect_wr), w_what + ": the window rectangle, on the screen");
            // The client rectangle starts at 0,0, so its right and bottom are its size. For "tc"
            // with the numbers above, 300 by 200 leaves 292 by 173.
            RECT expect_cr = {0, 0, cx - in.left - in.right - scroll.right, cy - in.top - in.bottom - scroll.bottom};
            CHECK_TEXT(rect_text(cr), rect_text(expect_cr), w_what + ": the client rectangle");
            POINT p = {0, 0};
            CHECK_MSG(ClientToScreen(w, &p), w_what + ": ClientToScreen succeeds");
            // Compares the left and top parts of the frame by themselves. The client rectangle has
            // only the sums of both sides and could not show that they were exchanged.
            CHECK_MSG(p.x == origin.x + in.left && p.y == origin.y + in.top,
                      w_what + ": the client origin on the screen, got " + std::to_string(p.x) + "," +
                          std::to_string(p.y));
            // AdjustWindowRectEx gives the window rectangle of a client
            // rectangle, scroll bars left out.
            RECT adjusted = {p.x, p.y, p.x + cr.right + scroll.right, p.y + cr.bottom + scroll.bottom};
            // Goes the way back: the client area on the screen, with the room of the scroll bars
            // added, must grow to the window rectangle when the frame is put around it. The menu
            // argument is FALSE for a child, even where it has an id.
            CHECK_MSG(AdjustWindowRectEx(&adjusted, c.style, c.menu && !child, c.ex_style),
                      w_what + ": AdjustWindowRectEx succeeds");
            CHECK_TEXT(rect_text(adjusted), rect_text(wr), w_what + ": AdjustWindowRectEx agrees");
            // AdjustWindowRect has no argument for extended styles, so it can only agree where
            // there are none.
            if (!(c.ex_style & ~WS_EX_DLGMODALFRAME) && c.ex_style == 0) {
                RECT plain = {p.x, p.y, p.x + cr.right + scroll.right, p.y + cr.bottom + scroll.bottom};
                AdjustWindowRect(&plain, c.style, c.menu && !child);
                CHECK_TEXT(rect_text(plain), rect_text(wr), w_what + ": AdjustWindowRect agrees");
            }
        }
        // The letter W is used again in the next round, while P stays for the child cases.
        DestroyWindow(w);
        win('W') = 0;
    }
    destroy_named();
}

// ---- mapping points ---------------------------------------------------------

void test_mapping()
{
    // The windows cover a parent, a child, a grandchild, a separate popup and one at negative
    // coordinates. P and C have borders, so a mapping that used window corners instead of client
    // origins would give other numbers.
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    // P at (100, 50) and C in it at (10, 20), both with a border; G in C at
    // (5, 7) without; Q a popup elsewhere, frameless, at (400, 300); N at
    // (-200, -100), frameless.
    make('P', WS_POPUP | WS_BORDER, 0, 100, 50, 300, 200, 0);
    make('C', WS_CHILD | WS_BORDER, 0, 10, 20, 100, 100, win('P'));
    make('G', WS_CHILD, 0, 5, 7, 20, 20, win('C'));
    make('Q', WS_POPUP, 0, 400, 300, 50, 50, 0);
    make('N', WS_POPUP, 0, -200, -100, 50, 50, 0);
    // Where each client area starts on the screen: every level adds the child's place in its
    // parent and its own border. With a border of 1, P is at (101,51), C at (112,72) and G at
    // (117,79).
    struct origin {
        char window;
        int x, y;
    } const origins[] = {
        {'P', 100 + bx, 50 + by},
        {'C', 100 + bx + 10 + bx, 50 + by + 20 + by},
        {'G', 100 + bx + 10 + bx + 5, 50 + by + 20 + by + 7},
        {'Q', 400, 300},
        {'N', -200, -100},
    };
    // Looks up the client origin by letter. The loops below handle the screen, '0', themselves, so
    // the fallback is not what they rely on.
    auto origin_of = [&](char c) {
        for (const auto &o : origins)
            if (o.window == c)
                return POINT{o.x, o.y};
        return POINT{0, 0};
    };
    for (const auto &o : origins) {
        std::string what = std::string(1, o.window);
        POINT p = {3, 4};
        CHECK_MSG(ClientToScreen(win(o.window), &p), what + ": ClientToScreen returns TRUE");
        CHECK_MSG(p.x == o.x + 3 && p.y == o.y + 4, what + ": ClientToScreen");
        // `p` still holds the screen point from the call before, so this takes it back and must
        // end at 3,4.
        CHECK_MSG(ScreenToClient(win(o.window), &p), what + ": ScreenToClient returns TRUE");
        CHECK_MSG(p.x == 3 && p.y == 4, what + ": ScreenToClient undoes it");
        p = {0, 0};
        ScreenToClient(win(o.window), &p);
        CHECK_MSG(p.x == -o.x && p.y == -o.y, what + ": the screen origin in client coordinates");
    }
    // Every pair, the screen (0) included: the points move by the
    // difference of the client origins, which comes back packed as two
    // 16-bit values.
    const char windows[] = "0PCGQN";
    // Pairs each of the six places with every one, itself included, which makes 36 mappings and
    // includes some with an offset of zero.
    for (const char *f = windows; *f; f++)
        for (const char *t = windows; *t; t++) {
            POINT from = *f == '0' ? POINT{0, 0} : origin_of(*f);
            POINT to = *t == '0' ? POINT{0, 0} : origin_of(*t);
            // From P to C with a border of 1 this is 101 - 112 = -11 and 51 - 72 = -21, so the
            // point (7,-9) becomes (-4,-30).
            int dx = from.x - to.x, dy = from.y - to.y;
            std::string what = std::string("MapWindowPoints from ") + *f + " to " + *t;
            // There are three points but only two are handed over. The third must keep its values,
            // which shows that the count is respected.
            POINT pts[3] = {{0, 0}, {7, -9}, {-1000, 1000}};
            POINT after = {1, 1};
            // A return value of 0 can mean an offset of zero as well as a failure. The marker
            // tells them apart, since a call that succeeds with 0 must leave it in place.
            SetLastError(0xdead);
            int ret = MapWindowPoints(*f == '0' ? NULL : win(*f), *t == '0' ? NULL : win(*t), pts, 2);
            // The low half is x and the high half is y. The casts to WORD keep the lower 16 bits
            // of a negative offset, so -11 is packed as 0xFFF5.
            CHECK_MSG(ret == (int)MAKELONG((WORD)dx, (WORD)dy),
                      what + ": returns the offset, got " + std::to_string(ret));
            CHECK_MSG(pts[0].x == dx && pts[0].y == dy && pts[1].x == 7 + dx && pts[1].y == -9 + dy,
                      what + ": the points move");
            CHECK_MSG(pts[2].x == -1000 && pts[2].y == 1000, what + ": only as many points as asked");
            (void)after;
            if (ret == 0)
                CHECK_MSG(GetLastError() == 0xdead, what + ": a zero offset is no error");
            // The same through a RECT, as two points.
            RECT r = {1, 2, 3, 4};
            // A RECT is laid out as two points, so its corners move like any others and its size
            // stays the same.
            MapWindowPoints(*f == '0' ? NULL : win(*f), *t == '0' ? NULL : win(*t), (POINT *)&r, 2);
            CHECK_MSG(r.left == 1 + dx && r.top == 2 + dy && r.right == 3 + dx && r.bottom == 4 + dy,
                      what + ": a rectangle");
        }
    // With a count of 0 the pointer is not needed, and the call serves to ask for the offset
    // alone. C's client origin lies at its place plus its border within P.
    CHECK_MSG(MapWindowPoints(win('C'), win('P'), NULL, 0) == (int)MAKELONG((WORD)(10 + bx), (WORD)(20 + by)),
              "MapWindowPoints of no points still returns the offset");

    // The window rectangles of children are on the screen too.
    RECT r;
    GetWindowRect(win('G'), &r);
    POINT g = origin_of('G');
    // G has no frame, so its window rectangle starts at its client origin.
    CHECK_TEXT(rect_text(r), rect_text(RECT{g.x, g.y, g.x + 20, g.y + 20}), "a grandchild's window rectangle");
    GetWindowRect(win('C'), &r);
    // The corner lies outside C's own border, so that border is counted in neither the origin nor
    // the 100 by 100 size. Only P's border is added.
    CHECK_TEXT(rect_text(r), rect_text(RECT{100 + bx + 10, 50 + by + 20, 100 + bx + 110, 50 + by + 120}),
               "a child's window rectangle");
    GetWindowRect(GetDesktopWindow(), &r);
    CHECK_TEXT(rect_text(r), rect_text(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}),
               "the desktop's window rectangle is the screen");
    POINT d = {5, 6};
    CHECK_MSG(ClientToScreen(GetDesktopWindow(), &d) && d.x == 5 && d.y == 6,
              "the desktop's client coordinates are the screen's");

    // A moved parent takes its children along.
    MoveWindow(win('P'), 130, 80, 300, 200, FALSE);
    // P went from (100,50) to (130,80), which is 30 each way. G itself was not touched, so its new
    // place can only come from its parents.
    POINT p = {0, 0};
    ClientToScreen(win('G'), &p);
    CHECK_MSG(p.x == g.x + 30 && p.y == g.y + 30, "the grandchild moves with P");
    CHECK_MSG(MapWindowPoints(win('G'), NULL, NULL, 0) == (int)MAKELONG((WORD)(g.x + 30), (WORD)(g.y + 30)),
              "and so does its offset to the screen");
    destroy_named();
}

// Handles that are no window: every position call fails with
// ERROR_INVALID_WINDOW_HANDLE and leaves what it was given alone.
void test_bad_handles()
{
    // Keeps the value of a handle whose window did exist, which is a different case from a number
    // that was never one. The checks count on the live window L not being given the same value
    // again.
    HWND gone = make('Z', WS_POPUP, 0, 0, 0, 10, 10, 0);
    DestroyWindow(gone);
    win('Z') = 0;
    HWND live = make('L', WS_POPUP, 0, 10, 10, 10, 10, 0);
    const HWND bad[] = {(HWND)(ULONG_PTR)0x12345678, gone};
    // The same call without SWP_NOZORDER must fail, which the "SetWindowPos after it" row below
    // checks.
    CHECK_MSG(SetWindowPos(live, bad[0], 3, 4, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE),
              "with SWP_NOZORDER the insert-after value is not looked at");
    for (HWND h : bad) {
        std::string kind = h == gone ? "a destroyed window: " : "a made-up window: ";
        const struct {
            const char *name;
            // Returns true if the call failed and the values it was given are unchanged. The first
            // argument is the bad handle and the second a live window, for the calls that take
            // two. The lambdas capture nothing, so they can be kept as plain function pointers.
            bool (*failed)(HWND, HWND);
        } calls[] = {
            {"GetWindowRect", [](HWND b, HWND) { RECT r = {1, 2, 3, 4}; return !GetWindowRect(b, &r) && r.left == 1 && r.bottom == 4; }},
            {"GetClientRect", [](HWND b, HWND) { RECT r = {1, 2, 3, 4}; return !GetClientRect(b, &r) && r.left == 1 && r.bottom == 4; }},
            {"ClientToScreen", [](HWND b, HWND) { POINT p = {1, 2}; return !ClientToScreen(b, &p) && p.x == 1 && p.y == 2; }},
            {"ScreenToClient", [](HWND b, HWND) { POINT p = {1, 2}; return !ScreenToClient(b, &p) && p.x == 1 && p.y == 2; }},
            {"MapWindowPoints from it", [](HWND b, HWND) { POINT p = {1, 2}; return MapWindowPoints(b, NULL, &p, 1) == 0 && p.x == 1 && p.y == 2; }},
            {"MapWindowPoints to it", [](HWND b, HWND l) { POINT p = {1, 2}; return MapWindowPoints(l, b, &p, 1) == 0 && p.x == 1 && p.y == 2; }},
            {"SetWindowPos after it", [](HWND b, HWND l) { return !SetWindowPos(l, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
            {"BringWindowToTop", [](HWND b, HWND) { return !BringWindowToTop(b); }},
        };
        for (const auto &call : calls) {
            std::string what = kind + call.name;
            // Set to 0 so that the error found afterwards was set by this call and not by the row
            // before.
            SetLastError(0);
            CHECK_MSG(call.failed(h, live), what + " fails and leaves its arguments alone");
            CHECK_MSG(GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                      what + " sets ERROR_INVALID_WINDOW_HANDLE, got " + std::to_string(GetLastError()));
        }
    }
    // A live window with no rectangle to fill: FALSE, and an error.
    const struct {
        const char *name;
        BOOL (*call)(HWND);
    } no_rect[] = {
        {"GetWindowRect", [](HWND h) { return GetWindowRect(h, NULL); }},
        {"GetClientRect", [](HWND h) { return GetClientRect(h, NULL); }},
    };
    for (const auto &c : no_rect) {
        // A marker instead of 0, since the code that a missing rectangle gives is not fixed here.
        // Any other value shows that the call set one.
        SetLastError(0xdead);
        CHECK_MSG(!c.call(live), std::string(c.name) + " with no rectangle fails");
        CHECK_MSG(GetLastError() != 0xdead, std::string(c.name) + " with no rectangle sets the last error");
    }
    destroy_named();
}

} // namespace

int main()
{
    // Without the class no window could be made and every later check would fail for the same
    // reason, so the program ends here with this one failure in its summary.
    if (!CHECK(register_test_class(class_name, position_proc)))
        return check::summary("user32_positions");
    // The tests share the log, the letters and the switches of position_proc. Each one therefore
    // sets its switches back and destroys its windows before the next begins, and a new test has
    // to do the same.
    test_windowpos_records();
    test_windowpos_edits();
    test_child_topmost();
    test_track_sizes();
    test_created_track_sizes();
    test_calc_record();
    test_nozorder_topmost();
    test_first_show();
    test_visible_lives();
    test_created_min_max();
    test_show_commands();
    test_own_frame();
    test_creation_places();
    test_extreme_places();
    test_client_rects();
    test_mapping();
    test_bad_handles();
    return check::summary("user32_positions");
}
