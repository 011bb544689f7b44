// Positions, showing and hiding, activation, focus, enabling, painting.
#include "wm.h"
#include "present/present.h"

#include <cstring>
#include <map>
#include <set>

// The owed frame is left alone: ncpaint_pending keeps its value, so BeginPaint clears that flag
// itself. No lock is taken here; the callers in this file hold wm_mutex.
void validate_window(wnd *w)
{
    w->update_pending = false;
    w->erase_pending = false;
    w->update_rect = {};
}

namespace {

// Kept apart from each thread's own `active`. The handle can outlast its window, so readers pass
// it through find_wnd first. It is read and written under wm_mutex.
HWND foreground = nullptr;

// Adds a part of the client area (`r` in client coordinates, or null for
// all of it) to the update region, which is kept as its bounding
// rectangle; false when the part lies outside the client area.
bool add_update(wnd *w, const RECT *r)
{
    // Shifts the client rectangle to origin 0,0: a client_rect of {10, 30, 210, 130} gives {0, 0,
    // 200, 100}.
    RECT client = {0, 0, w->client_rect.right - w->client_rect.left, w->client_rect.bottom - w->client_rect.top};
    RECT part = client;
    // With a 200 by 100 client area, {150, 50, 300, 80} is cut to {150, 50, 200, 80}. A null `r`
    // skips the test, so even an empty client area is marked as pending.
    if (r && !IntersectRect(&part, r, &client))
        return false;
    // Only the first part wakes the thread and sets QS_PAINT. Later parts join a WM_PAINT that is
    // already owed.
    if (!w->update_pending) {
        wm_notify(); // a thread waiting for messages may now have a WM_PAINT
        if (w->thread)
            w->thread->new_bits |= QS_PAINT;
        w->update_rect = part;
    } else {
        // The union may cover more than was asked for: {0, 0, 10, 10} and {90, 90, 100, 100}
        // become {0, 0, 100, 100}.
        UnionRect(&w->update_rect, &w->update_rect, &part);
    }
    w->update_pending = true;
    return true;
}

// Takes a part of the client area out of the update region: the bounds
// shrink where the part covers them across their whole width or height.
void remove_update(wnd *w, const RECT &r)
{
    if (!w->update_pending)
        return;
    // A reference, so the trims below change the window's own update rectangle.
    RECT &u = w->update_rect;
    bool across = r.left <= u.left && r.right >= u.right;
    bool down = r.top <= u.top && r.bottom >= u.bottom;
    if (across && down) {
        validate_window(w);
        return;
    }
    // Each trim needs the part to reach one edge of the bounds. With bounds {0, 0, 100, 100}, the
    // part {0, 0, 100, 40} moves the top to 40. A middle band {0, 40, 100, 60} would leave two
    // pieces, which one rectangle can't hold, so nothing changes.
    if (across && r.top <= u.top && r.bottom > u.top)
        u.top = r.bottom;
    else if (across && r.bottom >= u.bottom && r.top < u.bottom)
        u.bottom = r.top;
    else if (down && r.left <= u.left && r.right > u.left)
        u.left = r.right;
    else if (down && r.right >= u.right && r.left < u.right)
        u.right = r.left;
}

// The flags are only ever added to, so a request that wants less does not cancel an earlier one.
// Visible children are invalidated with frame, background and their own children; a hidden child
// is skipped with its whole subtree. The window itself is not tested for visibility, so callers
// check visible_chain first. Lock held, because the child lists are walked.
void mark_invalid(wnd *w, bool erase, bool frame, bool children)
{
    add_update(w, nullptr);
    w->erase_pending = w->erase_pending || erase;
    w->ncpaint_pending = w->ncpaint_pending || frame;
    if (children)
        for (HWND c : w->children) {
            wnd *cw = find_wnd(c);
            if (cw && (cw->style & WS_VISIBLE))
                mark_invalid(cw, true, true, true);
        }
}

bool is_top_level(wnd *w) { return w && is_desktop(w->parent); }

void send_activate_app(DWORD tid, bool active, DWORD other_tid)
{
    // The handles are copied under the lock and the messages sent after it is released, because a
    // window procedure may create or destroy windows and so change the desktop's child list. For
    // the same reason each handle is tested again just before its message.
    std::vector<HWND> tops;
    {
        wm_lock lock(wm_mutex);
        wnd *d = find_wnd(desktop_handle());
        for (HWND h : d->children) {
            wnd *w = find_wnd(h);
            if (w && w->tid == tid)
                tops.push_back(h);
        }
    }
    for (HWND h : tops)
        if (IsWindow(h))
            send_message(h, WM_ACTIVATEAPP, active, other_tid, false);
}

// Passing false also skips the branch of set_focus_window that activates the root window, which
// would lead back into activate_window.
HWND focus_move(HWND hwnd)
{
    // The focus moves without the CBT hook: the activation's own move.
    return set_focus_window(hwnd, false);
}

// Maps each context made by window_dc to its window, or to null for GetDC(nullptr). The map is
// created on first use and never destroyed, so it stays usable while static objects are torn down
// at exit. Use it with wm_mutex held.
std::map<HDC, HWND> &dc_windows()
{
    static auto *m = new std::map<HDC, HWND>;
    return *m;
}

// The arguments of one DeferWindowPos call, kept unchanged until EndDeferWindowPos passes them to
// set_window_pos.
struct defer_entry {
    HWND hwnd, after;
    int x, y, cx, cy;
    UINT flags;
};

// The moves collected for each HDWP that has not been ended yet.
std::set<std::vector<defer_entry> *> &defer_lists()
{
    static auto *s = new std::set<std::vector<defer_entry> *>;
    return *s;
}

// The list of an HDWP, or null with ERROR_INVALID_DWP_HANDLE.  Lock held.
std::vector<defer_entry> *defer_list(HDWP info)
{
    // An HDWP is the address of its list. The pointer is only compared with the set's members and
    // not followed until it is found there, so a stale or made-up handle is rejected without
    // touching memory.
    auto it = defer_lists().find(static_cast<std::vector<defer_entry> *>(info));
    if (it == defer_lists().end()) {
        SetLastError(ERROR_INVALID_DWP_HANDLE);
        return nullptr;
    }
    return *it;
}

} // namespace

// Fills in the limits that WM_GETMINMAXINFO offers to the window procedure for editing. With a
// frame inset of 4 on a 1920 by 1080 screen, the maximum size is 1928 by 1088 at -4, -4, which
// puts the frame just outside the screen.
void default_minmax(wnd *w, MINMAXINFO &mmi)
{
    RECT in;
    // The menu is passed as false because it would only alter the top inset, and only the left one
    // is used.
    frame_insets(w->style, w->ex_style, false, in);
    int fx = in.left;
    mmi.ptReserved = {w->window_rect.right - w->window_rect.left, w->window_rect.bottom - w->window_rect.top};
    mmi.ptMaxSize = {metric(SM_CXSCREEN) + 2 * fx, metric(SM_CYSCREEN) + 2 * fx};
    mmi.ptMaxPosition = {-fx, -fx};
    mmi.ptMinTrackSize = {metric(SM_CXMINTRACK), metric(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {metric(SM_CXMAXTRACK), metric(SM_CYMAXTRACK)};
}

// The first matching frame style sets the base thickness, and the two edge styles add to it. If
// the dialog frame is 3, the edge 2 and the caption 19, a captioned window without a thick frame
// but with a client edge gets 3 + 2 = 5 on each side and 5 + 19 = 24 at the top.
void frame_insets(DWORD style, DWORD ex_style, bool menu, RECT &r)
{
    int x = 0, y = 0;
    if (style & WS_THICKFRAME) {
        x = metric(SM_CXFRAME);
        y = metric(SM_CYFRAME);
    } else if ((ex_style & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME)) {
        x = metric(SM_CXDLGFRAME);
        y = metric(SM_CYDLGFRAME);
    } else if (style & WS_BORDER) {
        x = metric(SM_CXBORDER);
        y = metric(SM_CYBORDER);
    }
    if (ex_style & WS_EX_CLIENTEDGE) {
        x += metric(SM_CXEDGE);
        y += metric(SM_CYEDGE);
    }
    if (ex_style & WS_EX_STATICEDGE) {
        x += metric(SM_CXBORDER);
        y += metric(SM_CYBORDER);
    }
    r = {x, y, x, y};
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole value
    // keeps a window that has just one of them from getting a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += (ex_style & WS_EX_TOOLWINDOW) ? metric(SM_CYSMCAPTION) : metric(SM_CYCAPTION);
    if (menu && !is_child_style(style))
        r.top += metric(SM_CYMENU);
}

// Sends the frame and background messages directly, then clears their flags so they are not sent
// again. update_pending stays, so the client area is still owed its WM_PAINT. Call it without the
// lock, since window procedures run inside.
void paint_now(HWND hwnd, bool frame, bool erase)
{
    if (frame)
        send_message(hwnd, WM_NCPAINT, 1, 0, false);
    if (erase && IsWindow(hwnd)) {
        HDC dc = GetDC(hwnd);
        send_message(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, false);
        // ReleaseDC finds its record by the context, so this works even when the handler has
        // destroyed the window.
        ReleaseDC(hwnd, dc);
    }
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    if (w) {
        if (frame)
            w->ncpaint_pending = false;
        if (erase)
            w->erase_pending = false;
    }
}

// The lock is held only for short steps and never across a message, since the window procedure may
// call back in or destroy the window. A wnd pointer is therefore not kept over a send: the window
// is looked up again by handle, and its loss ends the call. Nothing is stored until the size,
// place and client area have been negotiated with the procedure.
BOOL set_window_pos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    WINDOWPOS pos;
    RECT old_window, old_client;
    bool top_level, thick;
    {
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(hwnd);
        if (!w)
            return FALSE;
        if (is_desktop(hwnd)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Only a real window handle is looked up; null and the four special HWND values pass. A
        // real one must share the window's parent, because the order is kept among siblings.
        if (!(flags & SWP_NOZORDER) && after && after != HWND_TOP && after != HWND_BOTTOM &&
            after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
            wnd *a = get_wnd(after);
            if (!a)
                return FALSE;
            if (a->parent != w->parent) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
        }
        old_window = w->window_rect;
        old_client = w->client_rect;
        top_level = is_top_level(w);
        // Wider than its name: it also holds for an overlapped window, one that is neither child
        // nor popup, even without a thick frame. These are the windows whose size is limited
        // below.
        thick = (w->style & WS_THICKFRAME) || !(w->style & (WS_CHILD | WS_POPUP));
    }
    x = window_coord(x);
    y = window_coord(y);
    cx = window_size(cx);
    cy = window_size(cy);
    // Arguments that the flags tell us to ignore are replaced by the current values, so
    // WM_WINDOWPOSCHANGING shows the procedure the real placement.
    if (flags & SWP_NOMOVE) {
        x = old_window.left;
        y = old_window.top;
    }
    if (flags & SWP_NOSIZE) {
        cx = old_window.right - old_window.left;
        cy = old_window.bottom - old_window.top;
    }
    pos = {hwnd, (flags & SWP_NOZORDER) ? nullptr : after, x, y, cx, cy, flags};
    {
        // The shell window keeps to the bottom, whatever place is asked.
        wm_lock lock(wm_mutex);
        if (!(flags & SWP_NOZORDER) && hwnd == shell_window())
            pos.hwndInsertAfter = HWND_BOTTOM;
    }

    if (!(flags & SWP_NOSIZE) && thick) {
        MINMAXINFO mmi;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            if (!w)
                return FALSE;
            default_minmax(w, mmi);
        }
        send_message(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), false);
        if (pos.cx > mmi.ptMaxTrackSize.x)
            pos.cx = mmi.ptMaxTrackSize.x;
        if (pos.cy > mmi.ptMaxTrackSize.y)
            pos.cy = mmi.ptMaxTrackSize.y;
        // The minimum is applied after the maximum and so wins if they conflict: a width of 150
        // with maximum 100 and minimum 120 becomes 100, then 120.
        if (pos.cx < mmi.ptMinTrackSize.x)
            pos.cx = mmi.ptMinTrackSize.x;
        if (pos.cy < mmi.ptMinTrackSize.y)
            pos.cy = mmi.ptMinTrackSize.y;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        send_message(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos), false);
        if (!IsWindow(hwnd))
            return FALSE;
    }
    // The procedure may also have changed the flags, for example by adding SWP_NOMOVE, so its
    // version rules from here on.
    flags = pos.flags;

    // What really changes.  The procedure may have written any place or
    // size; the window takes them in the manager's ranges.
    RECT new_window = window_box((flags & SWP_NOMOVE) ? old_window.left : pos.x,
                                 (flags & SWP_NOMOVE) ? old_window.top : pos.y,
                                 (flags & SWP_NOSIZE) ? old_window.right - old_window.left : pos.cx,
                                 (flags & SWP_NOSIZE) ? old_window.bottom - old_window.top : pos.cy);
    // Decided by comparing rectangles rather than by the flags, so a move to the present place
    // counts as no move.
    bool moved = new_window.left != old_window.left || new_window.top != old_window.top;
    bool sized = (new_window.right - new_window.left) != (old_window.right - old_window.left) ||
                 (new_window.bottom - new_window.top) != (old_window.bottom - old_window.top);
    bool show, hide, zorder;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w)
            return FALSE;
        // `show` and `hide` stand for a real change of WS_VISIBLE. Showing a window that is
        // already visible sets neither, and so causes no repaint by itself.
        show = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
        hide = (flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE) && !show;
        if (show && (flags & SWP_HIDEWINDOW))
            hide = false;
        zorder = !(flags & SWP_NOZORDER) && !already_placed(w, pos.hwndInsertAfter);
    }
    bool frame = (flags & SWP_FRAMECHANGED) != 0;
    // The flags are narrowed to what really changes before others see them. A call that names the
    // same place but a new size gains SWP_NOMOVE, while SWP_NOSIZE stays off.
    if (!moved)
        flags |= SWP_NOMOVE;
    if (!sized)
        flags |= SWP_NOSIZE;
    if (!zorder)
        flags |= SWP_NOZORDER;
    bool changed = moved || sized || zorder || show || hide || frame;

    RECT new_client = old_client;
    if (sized || frame) {
        // On entry rgrc[0] is the new window rectangle; on return it holds the new client
        // rectangle. The other two give the old window and client rectangles.
        NCCALCSIZE_PARAMS p;
        p.rgrc[0] = new_window;
        p.rgrc[1] = old_window;
        p.rgrc[2] = old_client;
        // A copy, so whatever the handler writes into it does not reach `pos`, which is still
        // needed for the stacking place and the final message.
        WINDOWPOS calc = pos;
        calc.flags = flags;
        p.lppos = &calc;
        send_message(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p), false);
        if (!IsWindow(hwnd))
            return FALSE;
        new_client = window_box(p.rgrc[0]);
    } else {
        // Without a new size or frame the client area just travels with the window: a move from
        // left 10 to left 25 adds 15 to both sides. If only order or visibility changes, both
        // offsets are 0.
        int dx = new_window.left - old_window.left, dy = new_window.top - old_window.top;
        new_client = window_box(RECT{old_client.left + dx, old_client.top + dy, old_client.right + dx,
                                     old_client.bottom + dy});
    }
    bool client_moved = new_client.left != old_client.left || new_client.top != old_client.top;
    bool client_sized = (new_client.right - new_client.left) != (old_client.right - old_client.left) ||
                        (new_client.bottom - new_client.top) != (old_client.bottom - old_client.top);

    bool was_active = false, visible_now = false;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w)
            return FALSE;
        // Rectangles, stacking and visibility are stored under one lock, so no other holder of the
        // lock sees them half changed.
        w->window_rect = new_window;
        w->client_rect = new_client;
        if (zorder)
            link_window(w, pos.hwndInsertAfter); // the band changes with the place
        if (show)
            w->style |= WS_VISIBLE;
        if (hide)
            w->style &= ~WS_VISIBLE;
        // Noted now, because the messages sent below may change which window is active before the
        // end of this function needs to know.
        was_active = w->thread && w->thread->active == hwnd;
        visible_now = visible_chain(w);
        // Children are invalidated only when the window appears. On a resize or frame change they
        // keep their own update state.
        if (visible_now && !(flags & SWP_NOREDRAW) && (show || sized || client_sized || frame))
            mark_invalid(w, true, true, show);
        // What the window uncovered is not worked out; the parent's whole client area is
        // invalidated. The desktop is left out, so this concerns child windows.
        if (hide || moved || sized) {
            wnd *p = find_wnd(w->parent);
            if (p && !is_desktop(p->handle) && visible_chain(p))
                mark_invalid(p, true, false, false);
        }
    }

    if (!(flags & SWP_NOACTIVATE) && top_level && visible_now) {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        // activate_window works on the calling thread's state, so a window of another thread is
        // not activated from here.
        bool can = w && !(w->ex_style & WS_EX_NOACTIVATE) && w->tid == GetCurrentThreadId();
        lock.unlock();
        // This comes back into set_window_pos to raise the window, but with SWP_NOACTIVATE, which
        // ends the recursion.
        if (can)
            activate_window(hwnd, false);
        if (!IsWindow(hwnd))
            return FALSE;
    }

    // A top-level window paints what it shows at once; a child waits for
    // WM_PAINT.
    if (top_level && visible_now && !(flags & SWP_NOREDRAW)) {
        if (show || sized || client_sized)
            paint_now(hwnd, true, true);
        else if (frame)
            paint_now(hwnd, true, false);
        if (!IsWindow(hwnd))
            return FALSE;
    }

    if (changed) {
        WINDOWPOS done = pos;
        done.x = new_window.left;
        done.y = new_window.top;
        done.cx = new_window.right - new_window.left;
        done.cy = new_window.bottom - new_window.top;
        done.flags = flags;
        // The client area is reported separately from the window, since a frame change can move or
        // resize it while the window rectangle stays the same.
        if (!client_moved)
            done.flags |= SWP_NOCLIENTMOVE;
        if (!client_sized)
            done.flags |= SWP_NOCLIENTSIZE;
        send_message(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done), false);
        // The change has already been made, so a window destroyed by this last message still
        // counts as success.
        if (!IsWindow(hwnd))
            return TRUE;
    }

    // Done last, when the window is already hidden and has had its WM_WINDOWPOSCHANGED.
    if (hide && was_active)
        activate_other(hwnd);
    return TRUE;
}

void show_new_window(HWND hwnd)
{
    // A top-level window created visible: WM_SHOWWINDOW, activation, then
    // the showing move, which no longer activates, and the owed sizes.
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w || (w->style & WS_VISIBLE))
            return;
    }
    send_message(hwnd, WM_SHOWWINDOW, TRUE, 0, false);
    if (!IsWindow(hwnd))
        return;
    bool can;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        // WS_VISIBLE is not set yet at this point, so the window is told of its activation while
        // still hidden.
        can = w && !(w->ex_style & WS_EX_NOACTIVATE) && !(w->style & WS_DISABLED);
    }
    if (can)
        activate_window(hwnd, false);
    if (!IsWindow(hwnd))
        return;
    set_window_pos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    RECT c;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w || !w->need_size)
            return;
        // Cleared under the lock before the messages go out, so a handler that shows the window
        // again does not cause a second WM_SIZE and WM_MOVE. show_window settles the same debt in
        // the same way.
        w->need_size = false;
        c = w->client_rect;
    }
    send_message(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top), false);
    if (IsWindow(hwnd))
        send_message(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top), false);
}

// Returns whether the window was visible before, not whether the call worked. FALSE therefore
// means either a failure or a window that had been hidden.
BOOL show_window(HWND hwnd, int cmd)
{
    bool was_visible, child;
    {
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(hwnd);
        if (!w)
            return FALSE;
        if (cmd < 0 || cmd > SW_MAX) {
            SetLastError(ERROR_INVALID_SHOWWIN_COMMAND);
            return FALSE;
        }
        was_visible = (w->style & WS_VISIBLE) != 0;
        child = is_child_style(w->style);
    }
    if (cmd == SW_SHOWDEFAULT) {
        // The show state that the process's creator asked for.
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        GetStartupInfoA(&si);
        // A startup value of SW_SHOWDEFAULT would only refer back to itself, so it falls back to
        // SW_SHOWNORMAL, as does one above SW_MAX. wShowWindow is unsigned and needs no lower
        // check.
        cmd = (si.dwFlags & STARTF_USESHOWWINDOW) && si.wShowWindow != SW_SHOWDEFAULT && si.wShowWindow <= SW_MAX
                  ? si.wShowWindow
                  : SW_SHOWNORMAL;
    }
    bool showing = cmd != SW_HIDE;
    // Only visibility is compared, so a command that leaves it as it was sends nothing.
    if (showing == was_visible)
        return was_visible;
    UINT flags = showing ? (SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE) : (SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    // Hiding, or showing a child, leaves both activation and order alone. For a top-level window
    // SW_SHOWNOACTIVATE still raises it to the top without activating it, while SW_SHOWNA keeps
    // its place too.
    if (!showing || child)
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    if (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE || cmd == SW_MINIMIZE)
        flags |= SWP_NOACTIVATE;
    if (cmd == SW_SHOWNA)
        flags |= SWP_NOZORDER;

    send_message(hwnd, WM_SHOWWINDOW, showing, 0, false);
    if (!IsWindow(hwnd))
        return was_visible;
    set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
    if (!IsWindow(hwnd))
        return was_visible;

    if (!showing && child) {
        // The focus leaves a hidden child for its parent.
        HWND focus, parent;
        {
            wm_lock lock(wm_mutex);
            // Read after the hiding, because the handlers may have moved the focus already.
            focus = current_thread()->focus;
            wnd *w = find_wnd(hwnd);
            parent = w ? w->parent : nullptr;
        }
        if (focus && (focus == hwnd || IsChild(hwnd, focus)))
            SetFocus(is_desktop(parent) ? nullptr : parent);
    }
    if (showing) {
        RECT c;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            if (!w || !w->need_size)
                return was_visible;
            w->need_size = false;
            c = w->client_rect;
        }
        send_message(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top), false);
        if (IsWindow(hwnd))
            send_message(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top), false);
    }
    return was_visible;
}

// Acts on the calling thread; a null `hwnd` leaves it with no active window. False means that the
// hook refused, or that the window was missing before the switch was stored. True covers a window
// that was already active, and also a handler that activated another window meanwhile.
bool activate_window(HWND hwnd, bool mouse)
{
    std::shared_ptr<thread_state> self = current_thread();
    HWND old;
    DWORD old_app_tid = 0;
    {
        wm_lock lock(wm_mutex);
        old = self->active;
        if (old && !find_wnd(old))
            old = self->active = nullptr;
        if (hwnd == old)
            return true;
        if (hwnd && !find_wnd(hwnd))
            return false;
    }
    if (hwnd) {
        CBTACTIVATESTRUCT cbt = {mouse, old};
        // The hook is asked while nothing has changed yet, so a nonzero answer can refuse without
        // anything to undo.
        if (call_hooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt), false))
            return false;
        if (!IsWindow(hwnd))
            return false;
        // SWP_NOACTIVATE is essential: without it set_window_pos would call activate_window again
        // before `active` is stored.
        set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (!IsWindow(hwnd))
            return false;
    }
    {
        wm_lock lock(wm_mutex);
        // The old foreground thread is read under the same lock that replaces the handle, so the
        // comparison below describes exactly this switch.
        wnd *f = find_wnd(foreground);
        old_app_tid = f ? f->tid : 0;
        self->active = hwnd;
        foreground = hwnd;
    }
    // The old window hears of its loss after the new state is stored, so GetActiveWindow called
    // from its handler already gives the new window.
    if (old && IsWindow(old)) {
        send_message(old, WM_NCACTIVATE, FALSE, 0, false);
        if (IsWindow(old))
            send_message(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(hwnd),
                         false);
    }
    DWORD new_tid = hwnd ? self->tid : 0;
    // If the foreground passes from thread 7 to this thread 9, only the activating notice goes
    // out, naming 7. Between two windows of thread 9 there is none. With a null `hwnd` the new
    // thread is 0, and only the deactivating notice can go out.
    if (old_app_tid != new_tid) {
        // The application changes: this thread's top-level windows hear of it.
        if (old_app_tid == self->tid)
            send_activate_app(self->tid, false, new_tid);
        if (new_tid == self->tid)
            send_activate_app(self->tid, true, old_app_tid);
    }
    if (hwnd && IsWindow(hwnd)) {
        send_message(hwnd, WM_NCACTIVATE, TRUE, 0, false);
        if (IsWindow(hwnd))
            send_message(hwnd, WM_ACTIVATE, MAKEWPARAM(mouse ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd)),
                         reinterpret_cast<LPARAM>(old), false);
    }
    // The focus follows into the new active window.
    HWND focus;
    {
        wm_lock lock(wm_mutex);
        // A handler may have activated another window. That nested call has dealt with the focus,
        // and moving it here would pull it back.
        if (self->active != hwnd)
            return true;
        focus = self->focus;
    }
    if (hwnd) {
        // Focus already on the window or one of its descendants is kept; otherwise the window
        // itself takes it.
        if (IsWindow(hwnd) && focus != hwnd && !IsChild(hwnd, focus))
            focus_move(hwnd);
    } else if (focus) {
        focus_move(nullptr);
    }
    return true;
}

// Picks a successor for a window that is going away: its owner if usable, otherwise the first
// usable window in the desktop's child order. Windows owned by the departing one are passed over.
// If none is left, activate_window gets null and clears the focus as well.
void activate_other(HWND hwnd)
{
    HWND next = nullptr;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        DWORD tid = GetCurrentThreadId();
        // Accepts null, so lookup results can be passed straight in. It reads window fields, so
        // the lock must be held while it is used.
        auto usable = [&](wnd *o) {
            return o && o->handle != hwnd && !o->destroying && o->tid == tid && (o->style & WS_VISIBLE) &&
                   !(o->style & WS_DISABLED) && !(o->ex_style & WS_EX_NOACTIVATE);
        };
        wnd *owner = w ? find_wnd(w->owner) : nullptr;
        if (usable(owner))
            next = owner->handle;
        else {
            wnd *d = find_wnd(desktop_handle());
            for (HWND h : d->children) {
                wnd *o = find_wnd(h);
                if (usable(o) && o->owner != hwnd) {
                    next = h;
                    break;
                }
            }
        }
    }
    activate_window(next, false);
}

// Returns the earlier focus window. Null means a refusal or error, or simply that nothing had the
// focus. `with_hook` also decides whether the root window is activated first.
HWND set_focus_window(HWND hwnd, bool with_hook)
{
    std::shared_ptr<thread_state> self = current_thread();
    HWND old;
    {
        wm_lock lock(wm_mutex);
        old = self->focus;
        if (old && !find_wnd(old))
            old = self->focus = nullptr;
        if (hwnd == old)
            return old;
        if (hwnd) {
            wnd *w = get_wnd(hwnd);
            if (!w)
                return nullptr;
            if (w->tid != self->tid) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
        }
    }
    if (with_hook && call_hooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old),
                                false))
        return nullptr;
    if (hwnd) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        HWND active;
        {
            wm_lock lock(wm_mutex);
            active = self->active;
        }
        // Activation may itself move the focus, usually to the root window, so `old` is read again
        // below. If focus goes from window A to a button in window B, it first passes from A to B,
        // and WM_KILLFOCUS is then due to B, not A.
        if (top && top != active && with_hook) {
            activate_window(top, false);
            wm_lock lock(wm_mutex);
            // A handler has already given the focus to this very window, so its messages have been
            // sent.
            if (self->focus == hwnd)
                return old;
            if (!find_wnd(hwnd))
                return nullptr;
            old = self->focus;
        }
    }
    {
        wm_lock lock(wm_mutex);
        // Stored before WM_KILLFOCUS, so GetFocus called from that handler already gives the new
        // window.
        self->focus = hwnd;
    }
    if (old && IsWindow(old))
        send_message(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0, false);
    bool still;
    {
        wm_lock lock(wm_mutex);
        // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window;
        // WM_SETFOCUS would then announce a focus it does not have.
        still = hwnd && self->focus == hwnd && find_wnd(hwnd);
    }
    if (still)
        send_message(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0, false);
    return old;
}

// Null means either a context not recorded here or one obtained with GetDC(nullptr).
HWND window_for_dc(HDC dc)
{
    wm_lock lock(wm_mutex);
    auto it = dc_windows().find(dc);
    return it == dc_windows().end() ? nullptr : it->second;
}

extern "C" {

BOOL WINAPI SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    return set_window_pos(hwnd, after, x, y, cx, cy, flags);
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return set_window_pos(hwnd, nullptr, x, y, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmd) { return show_window(hwnd, cmd); }

BOOL WINAPI BringWindowToTop(HWND hwnd)
{
    // SWP_NOACTIVATE is absent, so a visible top-level window of the calling thread is activated
    // as well as raised.
    return set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The count is checked only for its sign and reserves nothing, since the list grows as needed.
HDWP WINAPI BeginDeferWindowPos(int count)
{
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto *list = new std::vector<defer_entry>();
    wm_lock lock(wm_mutex);
    defer_lists().insert(list);
    return list;
}

HDWP WINAPI DeferWindowPos(HDWP info, HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    wm_lock lock(wm_mutex);
    std::vector<defer_entry> *list = defer_list(info);
    if (!list)
        return nullptr;
    if (!get_wnd(hwnd))
        return nullptr;
    // Nothing moves yet. The list object stays where it is while its contents grow, so the handle
    // returned is the one passed in.
    list->push_back({hwnd, after, x, y, cx, cy, flags});
    return info;
}

BOOL WINAPI EndDeferWindowPos(HDWP info)
{
    std::vector<defer_entry> *list;
    {
        wm_lock lock(wm_mutex);
        list = defer_list(info);
        if (!list)
            return FALSE;
        // Taken out of the set before the moves run. The list is walked without the lock, and once
        // the handle is invalid no handler or other thread can add to it or end it again.
        defer_lists().erase(list);
    }
    BOOL ok = TRUE;
    // One failed move does not stop the rest, and moves already made are not undone; the result
    // only tells whether all of them succeeded.
    for (const defer_entry &e : *list)
        if (!set_window_pos(e.hwnd, e.after, e.x, e.y, e.cx, e.cy, e.flags))
            ok = FALSE;
    delete list;
    return ok;
}

HWND WINAPI SetActiveWindow(HWND hwnd)
{
    std::shared_ptr<thread_state> self = current_thread();
    HWND old;
    {
        wm_lock lock(wm_mutex);
        old = self->active;
        if (hwnd) {
            wnd *w = get_wnd(hwnd);
            if (!w)
                return nullptr;
            if (w->tid != self->tid) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            if (is_child_style(w->style) || is_desktop(hwnd))
                return old; // a child is never the active window
        }
    }
    if (!activate_window(hwnd, false))
        return nullptr;
    return old;
}

HWND WINAPI GetActiveWindow(void)
{
    std::shared_ptr<thread_state> self = current_thread();
    wm_lock lock(wm_mutex);
    // The stored handle may belong to a destroyed window, which is reported as none.
    return find_wnd(self->active) ? self->active : nullptr;
}

HWND WINAPI SetFocus(HWND hwnd) { return set_focus_window(hwnd, true); }

HWND WINAPI GetFocus(void)
{
    std::shared_ptr<thread_state> self = current_thread();
    wm_lock lock(wm_mutex);
    return find_wnd(self->focus) ? self->focus : nullptr;
}

HWND WINAPI GetForegroundWindow(void)
{
    wm_lock lock(wm_mutex);
    return find_wnd(foreground) ? foreground : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND hwnd)
{
    // A child stands for its top-level window.
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!top)
        return FALSE;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(top);
        if (!w || w->tid != GetCurrentThreadId()) {
            // Only the handle is recorded here, without activation messages, because
            // activate_window would change the calling thread's active window and not that of the
            // owner.
            foreground = top;
            return TRUE;
        }
    }
    return activate_window(top, false) ? TRUE : FALSE;
}

// Returns whether the window was disabled before. If the state already matches, no message is
// sent.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable)
{
    bool was_disabled;
    {
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(hwnd);
        if (!w)
            return FALSE;
        was_disabled = (w->style & WS_DISABLED) != 0;
    }
    if (enable && was_disabled) {
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            if (w)
                w->style &= ~WS_DISABLED;
        }
        send_message(hwnd, WM_ENABLE, TRUE, 0, false);
    } else if (!enable && !was_disabled) {
        // Sent while the window is still enabled, so it can first end what it is doing. It may
        // also destroy itself here, hence the new lookup before the style is changed.
        send_message(hwnd, WM_CANCELMODE, 0, 0, false);
        HWND focus;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            if (!w)
                return FALSE;
            w->style |= WS_DISABLED;
            focus = current_thread()->focus;
        }
        // A disabled window may not keep the focus, nor may a descendant of it. The style bit is
        // already set when the focus handlers run.
        if (focus && (focus == hwnd || IsChild(hwnd, focus)))
            SetFocus(nullptr);
        send_message(hwnd, WM_ENABLE, FALSE, 0, false);
    }
    return was_disabled;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    return w && !(w->style & WS_DISABLED);
}

HWND WINAPI GetCapture(void)
{
    std::shared_ptr<thread_state> self = current_thread();
    wm_lock lock(wm_mutex);
    return find_wnd(self->capture) ? self->capture : nullptr;
}

HWND WINAPI SetCapture(HWND hwnd)
{
    std::shared_ptr<thread_state> self = current_thread();
    HWND old;
    {
        wm_lock lock(wm_mutex);
        old = find_wnd(self->capture) ? self->capture : nullptr;
        // Stored before the old window is told, so GetCapture called from its handler gives the
        // new one. Capturing again with the same window sends nothing.
        self->capture = hwnd;
    }
    if (old && old != hwnd)
        send_message(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd), false);
    return old;
}

// Succeeds even when nothing was captured; the message goes only to a window that had the capture
// and still exists.
BOOL WINAPI ReleaseCapture(void)
{
    std::shared_ptr<thread_state> self = current_thread();
    HWND old;
    {
        wm_lock lock(wm_mutex);
        old = find_wnd(self->capture) ? self->capture : nullptr;
        self->capture = nullptr;
    }
    if (old)
        send_message(old, WM_CAPTURECHANGED, 0, 0, false);
    return TRUE;
}

// ---- painting -----------------------------------------------------------------

// A window's device context draws into its top-level window's picture
// when the display shows it, and nowhere headless.
static HDC window_dc(HWND hwnd, bool whole_window)
{
    // A null window is allowed: its context is recorded without a window and not attached to any
    // picture.
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
        {
            wm_lock lock(wm_mutex);
            dc_windows()[dc] = hwnd;
        }
        if (hwnd)
            present_attach_dc(dc, hwnd, whole_window);
    }
    return dc;
}

HDC WINAPI GetDC(HWND hwnd) { return window_dc(hwnd, false); }

HDC WINAPI GetWindowDC(HWND hwnd) { return window_dc(hwnd, true); }

int WINAPI ReleaseDC(HWND hwnd, HDC dc)
{
    {
        wm_lock lock(wm_mutex);
        auto it = dc_windows().find(dc);
        if (it == dc_windows().end())
            return 0;
        // The recorded window replaces the caller's argument, so the right window is notified even
        // if another handle was passed. An unknown or already released context returned 0 above.
        hwnd = it->second;
        // The record goes before the context is deleted. In the other order another thread could
        // be given the same handle value in between, and its new record would be erased.
        dc_windows().erase(it);
    }
    DeleteDC(dc);
    if (hwnd)
        present_dc_released(hwnd);
    return 1;
}

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase)
{
    wm_lock lock(wm_mutex);
    if (!hwnd)
        return TRUE;
    wnd *w = get_wnd(hwnd);
    if (!w)
        return FALSE;
    // The order of the tests matters: a hidden window records nothing, and the erase flag is set
    // only when the rectangle really meets the client area.
    if (visible_chain(w) && add_update(w, rect) && erase)
        w->erase_pending = true;
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT *rect)
{
    wm_lock lock(wm_mutex);
    if (!hwnd)
        return TRUE;
    wnd *w = get_wnd(hwnd);
    if (!w)
        return FALSE;
    // A partial validation leaves the erase flag set unless it covers all the bounds, and may
    // leave the bounds as they were when they can't be trimmed.
    if (rect)
        remove_update(w, *rect);
    else
        validate_window(w);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->update_pending ? w->update_rect : RECT{0, 0, 0, 0};
    // The result is the same with a null `rect`, so callers can just ask whether painting is owed.
    return w->update_pending;
}

BOOL WINAPI UpdateWindow(HWND hwnd)
{
    bool paint;
    {
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(hwnd);
        if (!w)
            return FALSE;
        // A window between BeginPaint and EndPaint is passed over, which keeps a paint handler
        // that calls UpdateWindow from entering itself.
        paint = w->update_pending && visible_chain(w) && !w->in_paint;
    }
    if (paint) {
        send_message(hwnd, WM_PAINT, 0, 0, false);
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        // A handler that never called BeginPaint would otherwise leave the update pending, and
        // WM_PAINT would come again and again.
        if (w && !w->in_paint)
            w->update_pending = w->erase_pending = false;
    }
    return TRUE;
}

// The rectangle and region are unnamed and unused: each window reached is invalidated or validated
// whole. The tree is walked under the lock, and the painting follows from a list of handles once
// it is released.
BOOL WINAPI RedrawWindow(HWND hwnd, const RECT *, HRGN, UINT flags)
{
    std::vector<HWND> targets;
    {
        wm_lock lock(wm_mutex);
        if (!hwnd)
            hwnd = desktop_handle();
        wnd *w = get_wnd(hwnd);
        if (!w)
            return FALSE;
        std::vector<wnd *> stack = {w};
        while (!stack.empty()) {
            wnd *c = stack.back();
            stack.pop_back();
            targets.push_back(c->handle);
            if (flags & RDW_INVALIDATE) {
                add_update(c, nullptr);
                if (flags & RDW_ERASE)
                    c->erase_pending = true;
                if (flags & RDW_FRAME)
                    c->ncpaint_pending = true;
            }
            if (flags & RDW_VALIDATE) {
                c->update_pending = false;
                if (flags & RDW_NOERASE)
                    c->erase_pending = false;
                if (flags & RDW_NOFRAME)
                    c->ncpaint_pending = false;
            }
            // RDW_NOCHILDREN wins when both flags are given. A parent is listed before its
            // children, so it is also painted before them.
            if ((flags & RDW_ALLCHILDREN) && !(flags & RDW_NOCHILDREN))
                for (HWND h : c->children) {
                    wnd *cw = find_wnd(h);
                    if (cw)
                        stack.push_back(cw);
                }
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        for (HWND h : targets) {
            bool nc, erase, paint;
            {
                wm_lock lock(wm_mutex);
                wnd *w = find_wnd(h);
                // Looked up anew for each window, because painting an earlier one may have hidden
                // or destroyed this one or settled its flags.
                if (!w || !visible_chain(w) || is_desktop(h))
                    continue;
                nc = w->ncpaint_pending;
                erase = w->erase_pending;
                // RDW_ERASENOW alone brings the frame and background up to date but leaves
                // WM_PAINT for later.
                paint = w->update_pending && (flags & RDW_UPDATENOW);
            }
            // This clears the erase flag, so the BeginPaint reached through UpdateWindow does not
            // erase the background a second time.
            if (nc || erase)
                paint_now(h, nc, erase);
            if (paint)
                UpdateWindow(h);
        }
    }
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps)
{
    bool nc, erase;
    RECT client;
    {
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(hwnd);
        if (!w || !ps)
            return nullptr;
        // The flags are copied before they are cleared just below, and the messages are sent from
        // the copies. Clearing first means that a new invalidation made by those handlers is kept.
        nc = w->ncpaint_pending;
        erase = w->erase_pending;
        w->in_paint = true;
        // The painting covers the update region, whatever is invalidated
        // while it runs being owed afresh.
        client = w->update_pending ? w->update_rect : RECT{0, 0, 0, 0};
        validate_window(w);
        w->ncpaint_pending = false;
    }
    if (nc)
        send_message(hwnd, WM_NCPAINT, 1, 0, false);
    HDC dc = GetDC(hwnd);
    memset(ps, 0, sizeof(*ps));
    ps->hdc = dc;
    ps->rcPaint = client;
    // The background is still to be erased when erasing was asked for and
    // WM_ERASEBKGND did not do it.
    ps->fErase = FALSE;
    // A nonzero answer means that the background was erased, so fErase becomes FALSE; zero leaves
    // the erasing to the caller.
    if (erase && IsWindow(hwnd))
        ps->fErase = send_message(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, false) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT *ps)
{
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        // The window may have been destroyed while painting. The context is released all the same,
        // since ReleaseDC finds it by its own handle.
        if (w)
            w->in_paint = false;
    }
    if (ps && ps->hdc)
        ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

} // extern "C"
