// Windows: the handle table, the tree, creation and destruction, window
// data, text, geometry queries.
#include "wm.h"

#include <cstring>
#include <exception>

namespace {

// Null until a lookup or a query first needs the desktop. Once set it stays: DestroyWindow refuses
// this handle and destroy_thread_windows skips it, so code that has called ensure_desktop may use
// it without a test.
HWND the_desktop = nullptr;

// Puts the record in the user handle table and notes the handle in it. A null result means no
// handle was had; the record then still belongs to the caller, as the failure path of
// create_window shows by deleting it.
HWND allocate(wnd *w)
{
    w->handle = static_cast<HWND>(alloc_user_handle(user_kind::window, w));
    return w->handle;
}

// The window of a slot of the user handle table, or null.
wnd *slot_window(size_t index) { return static_cast<wnd *>(user_slot_object(index, user_kind::window)); }

// Builds the root of the window tree by hand, sending no messages and without create_window, which
// itself needs the desktop as a parent. Nothing called from here may reach find_wnd: the_desktop
// is still null until the last line, so ensure_desktop would start a second desktop.
void make_desktop()
{
    register_system_classes();
    wnd *d = new wnd;
    d->cls = class_for_create(widen("#32769"), 0, nullptr);
    if (d->cls) {
        d->cls->windows++;
        d->proc = d->cls->proc_w;
    } else {
        d->proc = DefWindowProcW;
    }
    d->unicode = true;
    // WS_VISIBLE matters here: visible_chain tests that bit on the desktop too before it accepts
    // it as the end of the chain, so without it no window would count as visible.
    d->style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    d->window_rect = {0, 0, metric(SM_CXSCREEN), metric(SM_CYSCREEN)};
    d->client_rect = d->window_rect;
    d->created = true;
    allocate(d);
    the_desktop = d->handle;
}

// Creates the desktop on first use. The test and the creation are not atomic by themselves, so the
// caller holds the lock. find_wnd calls this on each lookup, which is why it has to stay cheap
// once the desktop exists.
void ensure_desktop()
{
    if (!the_desktop)
        make_desktop();
}

// Every live window of the tree under `w`, pre-order, `w` first.
void subtree(wnd *w, std::vector<HWND> &out)
{
    out.push_back(w->handle);
    // Children are looked up again by handle, and one that no longer resolves is left out with
    // everything below it. For A with children B and D, and C under B, the list is A B C D; walked
    // backwards, it gives every window before its parent, which the destruction code relies on.
    for (HWND c : w->children) {
        wnd *cw = find_wnd(c);
        if (cw)
            subtree(cw, out);
    }
}

// Unlinks the window and frees its record and handle.  The pointer is
// gone afterwards.  Lock held.
void free_window(wnd *w)
{
    // Unlinking comes first, while the record and its handle can still be looked up. Children are
    // not handled here: callers free a subtree from the end of its list, so that a window's
    // descendants are gone before it.
    unlink_window(w);
    forget_shell_window(w->handle);
    if (w->cls)
        w->cls->windows--;
    // The thread's state outlives the window, so its active, focus and capture handles are cleared
    // if they name this window. Otherwise they would hold a handle that is dead, or that a later
    // window may be given.
    if (w->thread) {
        if (w->thread->active == w->handle)
            w->thread->active = nullptr;
        if (w->thread->focus == w->handle)
            w->thread->focus = nullptr;
        if (w->thread->capture == w->handle)
            w->thread->capture = nullptr;
    }
    // The menu is read before the record is deleted and destroyed only afterwards, when no window
    // record refers to it any more. A child window has no menu of its own to free, since
    // create_window stores the hMenu argument of a child as its id.
    HMENU menu = (!is_child_style(w->style) && w->menu) ? w->menu : nullptr;
    free_user_handle(w->handle);
    delete w;
    if (menu)
        destroy_menu_tree(menu);
}

void offset_rect(RECT &r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// Screen position of a window's client origin.  Lock held.
POINT client_origin(wnd *w)
{
    // Each client_rect is relative to the client area of the parent, so the offsets are summed up
    // to the desktop, which adds nothing. With a top-level client area at (104, 123) and a child's
    // at (10, 20) inside it, the child's origin is (114, 143). A missing parent ends the walk with
    // the sum so far.
    POINT p = {0, 0};
    while (w && !is_desktop(w->handle)) {
        p.x += w->client_rect.left;
        p.y += w->client_rect.top;
        w = find_wnd(w->parent);
    }
    return p;
}

// A window created minimised or maximised takes that place at once, with
// a move to the top: minimised (which wins over maximised) at the bottom
// left of the parent's client area in the size of an icon title,
// maximised over the whole client area with the frame outside it.
void place_min_max(HWND hwnd, HWND parent)
{
    RECT pr;
    GetClientRect(parent, &pr);
    RECT inset;
    bool minimized;
    {
        // The lock covers only the reading of the record and the style change. It is released
        // before set_window_pos, and the window is looked up afresh because messages sent earlier
        // in the creation may have destroyed it.
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w)
            return;
        minimized = (w->style & WS_MINIMIZE) != 0;
        if (minimized)
            w->style &= ~WS_MAXIMIZE;
        frame_insets(w->style, w->ex_style, w->menu != nullptr, inset);
    }
    if (minimized) {
        // The bottom edge of the icon title meets the bottom of the parent's client area: with a
        // client height of 600 and a minimised height of 24, the top lies at 576.
        int cx = metric(SM_CXMINIMIZED), cy = metric(SM_CYMINIMIZED);
        set_window_pos(hwnd, HWND_TOP, pr.left, pr.bottom - cy, cx, cy, SWP_FRAMECHANGED | SWP_NOACTIVATE);
    } else {
        // The window grows by its frame on each side so that its client area fills the parent's.
        // With a parent of 800 by 600 and insets of 4 left, 23 top, 4 right and 4 bottom, the
        // window goes to (-4, -23) with a size of 808 by 627.
        set_window_pos(hwnd, HWND_TOP, pr.left - inset.left, pr.top - inset.top,
                       pr.right - pr.left + inset.left + inset.right, pr.bottom - pr.top + inset.top + inset.bottom,
                       SWP_FRAMECHANGED | SWP_NOACTIVATE);
    }
}

// Checks the arguments and links the new record under the lock, then runs the creation messages
// without it. Each hook or message may destroy the window, so after each one the handle is looked
// up again before `w` is touched, and null is returned if it is gone. The order is the CBT hook,
// WM_GETMINMAXINFO for sizable or overlapped windows, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then
// size, place and showing.
HWND create_window(CREATESTRUCTW &cs, bool unicode, const wstring16 &class_name, ATOM atom)
{
    wm_lock lock(wm_mutex);
    ensure_desktop();
    wnd_class *cls = class_for_create(class_name, atom, cs.hInstance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    DWORD style = static_cast<DWORD>(cs.style);
    // HWND_MESSAGE is treated as if no parent had been given, so a window created with it that is
    // not a child becomes an unowned window under the desktop.
    HWND parent_arg = cs.hwndParent == HWND_MESSAGE ? nullptr : cs.hwndParent;
    HWND parent, owner = nullptr;
    if (is_child_style(style)) {
        if (!parent_arg) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        if (!get_wnd(parent_arg))
            return nullptr;
        parent = parent_arg;
    } else {
        // A window that is not a child always hangs under the desktop, and the parent argument
        // only names its owner. The owner is the top-level window above the argument: given a
        // button in a dialog, the dialog becomes the owner.
        parent = the_desktop;
        if (parent_arg && !is_desktop(parent_arg)) {
            if (!get_wnd(parent_arg))
                return nullptr;
            owner = root_of(parent_arg);
        }
    }
    HMENU menu = nullptr;
    UINT_PTR id = 0;
    // The hMenu argument has two meanings. For a child it is the control id and is taken
    // unchecked; for other windows it must be a valid menu, which the window then owns and
    // free_window destroys.
    if (is_child_style(style))
        id = reinterpret_cast<UINT_PTR>(cs.hMenu);
    else if (cs.hMenu) {
        if (!menu_valid(cs.hMenu)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return nullptr;
        }
        menu = cs.hMenu;
    }
    // CW_USEDEFAULT: overlapped windows get a place and size of the
    // system's choosing, the others 0.
    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    // CW_USEDEFAULT in x decides both coordinates, so a y given along with it is replaced. The
    // same goes for cx and cy below: on a screen of 1024 by 768 an overlapped window gets 768 by
    // 576.
    if (cs.x == CW_USEDEFAULT) {
        cs.x = overlapped ? metric(SM_CXSIZEFRAME) * 6 : 0;
        cs.y = overlapped ? metric(SM_CYSIZEFRAME) * 6 : 0;
    }
    if (cs.cx == CW_USEDEFAULT) {
        cs.cx = overlapped ? metric(SM_CXSCREEN) * 3 / 4 : 0;
        cs.cy = overlapped ? metric(SM_CYSCREEN) * 3 / 4 : 0;
    }
    if (cs.cx < 0)
        cs.cx = 0;
    if (cs.cy < 0)
        cs.cy = 0;

    // The class's count of extra bytes may have been set to anything
    // (SetClassLong GCL_CBWNDEXTRA): one that memory cannot hold fails the
    // creation, a negative one gives none.
    std::vector<BYTE> extra;
    // The extra bytes are allocated before the record exists, so a failure here has nothing to
    // undo. They start as zeros, and the size of this vector is the bound that the window long and
    // window word functions check against.
    try {
        extra.assign(cls->wnd_extra > 0 ? static_cast<size_t>(cls->wnd_extra) : 0, 0);
    } catch (const std::exception &) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    wnd *w = new wnd;
    w->thread = current_thread();
    w->tid = w->thread->tid;
    w->cls = cls;
    class_start_proc(cls, unicode, w->proc, w->unicode);
    // WS_VISIBLE is held back from the record until the end of the creation, where the window is
    // shown through the usual path. Set here, the bit would make the window count as visible while
    // its creation messages are still running.
    w->style = style & ~WS_VISIBLE;
    w->ex_style = cs.dwExStyle;
    w->id = id;
    w->menu = menu;
    w->instance = cs.hInstance;
    w->extra = std::move(extra);
    w->parent = parent;
    w->owner = owner;
    // A window that a topmost window owns is topmost too.
    if (wnd *o = find_wnd(owner); o && (o->ex_style & WS_EX_TOPMOST))
        w->ex_style |= WS_EX_TOPMOST;
    // Until WM_NCCALCSIZE has been answered the client area equals the whole window. Both
    // rectangles are relative to the parent's client area.
    w->window_rect = window_box(cs.x, cs.y, cs.cx, cs.cy);
    w->client_rect = w->window_rect;
    // Nothing refers to the record yet: it is not linked and the class count has not been raised.
    // A plain delete is therefore enough here, where later failures need free_window.
    if (!allocate(w)) {
        delete w;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HWND hwnd = w->handle;
    // Counts this window against its class; free_window takes it off again. From here on the
    // record must be given up through free_window only, or the count stays too high.
    cls->windows++;
    if (is_child_style(style))
        link_window(w, HWND_BOTTOM);
    else
        link_window(w, (w->ex_style & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
    // The window is now in the tree and can be found by its handle. The lock must be dropped
    // before any hook or window procedure runs, since they call back into these functions,
    // possibly from other threads they wait for.
    lock.unlock();

    if (trace_enabled())
        trace_line("create %p style %08lx ex %08lx", static_cast<void *>(hwnd), cs.style, cs.dwExStyle);

    // The CBT hook may refuse the window, or change the creation record.
    if (has_hooks(WH_CBT)) {
        CBT_CREATEWNDW cbt = {&cs, HWND_TOP};
        if (call_hooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt),
                       unicode)) {
            lock.lock();
            // The hook may have destroyed the window itself before refusing it. The lookup by
            // handle tells whether `w` still points to a live record, and so prevents a second
            // delete.
            if (find_wnd(hwnd))
                free_window(w);
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        lock.lock();
        if (!find_wnd(hwnd))
            return nullptr;
        // The hook was given a pointer to the creation record, so place and size are computed
        // again from whatever it left there.
        w->window_rect = window_box(cs.x, cs.y, cs.cx, cs.cy);
        w->client_rect = w->window_rect;
        lock.unlock();
    }
    style = static_cast<DWORD>(cs.style);

    if ((style & WS_THICKFRAME) || !(style & (WS_CHILD | WS_POPUP))) {
        MINMAXINFO mmi;
        lock.lock();
        default_minmax(w, mmi);
        lock.unlock();
        // The procedure may change the limits that default_minmax filled in. The structure lives
        // on this stack frame, so the window can be destroyed during the call without harm to it.
        send_message(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), unicode);
        lock.lock();
        if (!find_wnd(hwnd))
            return nullptr;
        // The maximum is applied before the minimum, so the minimum wins if the two contradict
        // each other: with a maximum of 100 and a minimum of 120, a width of 300 becomes first 100
        // and then 120.
        int cx = w->window_rect.right - w->window_rect.left;
        int cy = w->window_rect.bottom - w->window_rect.top;
        if (cx > mmi.ptMaxTrackSize.x)
            cx = mmi.ptMaxTrackSize.x;
        if (cy > mmi.ptMaxTrackSize.y)
            cy = mmi.ptMaxTrackSize.y;
        if (cx < mmi.ptMinTrackSize.x)
            cx = mmi.ptMinTrackSize.x;
        if (cy < mmi.ptMinTrackSize.y)
            cy = mmi.ptMinTrackSize.y;
        w->window_rect = window_box(w->window_rect.left, w->window_rect.top, cx, cy);
        w->client_rect = w->window_rect;
        lock.unlock();
    }

    lock.lock();
    // The title as the caller passed it, with its character set, is kept only while WM_NCCREATE
    // runs. The second entry is filled by note_creation_title, and both are cleared once the
    // window counts as created, because the pointers belong to the caller.
    w->creation_titles[0] = {cs.lpszName, unicode};
    lock.unlock();
    // A window that refuses WM_NCCREATE is freed directly and gets no WM_DESTROY or WM_NCDESTROY.
    // A refusal of WM_CREATE further down goes through DestroyWindow instead, which does send
    // them.
    if (!send_message(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs), unicode)) {
        lock.lock();
        if (find_wnd(hwnd))
            free_window(w);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    lock.lock();
    if (!find_wnd(hwnd))
        return nullptr;
    w->created = true;
    w->creation_titles[0] = w->creation_titles[1] = {};
    RECT rc = w->window_rect;
    lock.unlock();
    // With FALSE as wParam the message carries a single RECT: the window rectangle goes in, and
    // what the procedure leaves there becomes the client rectangle, still in the parent's
    // coordinates.
    send_message(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc), unicode);
    lock.lock();
    if (!find_wnd(hwnd))
        return nullptr;
    w->client_rect = window_box(rc);
    lock.unlock();

    if (send_message(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs), unicode) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    lock.lock();
    if (!find_wnd(hwnd))
        return nullptr;
    // An overlapped window learns its size and place when first shown;
    // every other window now.
    if (overlapped) {
        w->need_size = true;
        lock.unlock();
    } else {
        // The rectangle is copied while the lock is held, since the WM_SIZE handler may destroy
        // the window before WM_MOVE is built from the same copy.
        RECT c = w->client_rect;
        lock.unlock();
        send_message(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top), unicode);
        if (!IsWindow(hwnd))
            return nullptr;
        send_message(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top), unicode);
        if (!IsWindow(hwnd))
            return nullptr;
    }

    if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        place_min_max(hwnd, parent);
        if (!IsWindow(hwnd))
            return nullptr;
    }

    if (is_child_style(style) && !(cs.dwExStyle & WS_EX_NOPARENTNOTIFY)) {
        send_parent_notify(hwnd, WM_CREATE);
        if (!IsWindow(hwnd))
            return nullptr;
    }

    if (style & WS_VISIBLE) {
        if (is_child_style(style))
            show_window(hwnd, SW_SHOW);
        else
            show_new_window(hwnd);
    }
    // Showing the window sends messages as well, so the handle is tested one last time and a
    // caller never gets one that died on the way.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// A non-negative index addresses the extra bytes, a negative one a fixed field. A result of 0 may
// be a stored value as well as a failure; only the failures set the last error.
LONG get_window_long(HWND hwnd, int index, bool unicode)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return 0;
    if (index >= 0) {
        // All four bytes must lie inside the extra data. With 8 extra bytes, index 4 passes (4 + 4
        // is not above 8) and index 5 fails. memcpy is used because the offset need not be
        // aligned.
        if (static_cast<size_t>(index) + 4 > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG v;
        memcpy(&v, w->extra.data() + index, 4);
        return v;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    // One index serves two fields, as in the creation: the id for a child, the menu handle for any
    // other window. set_window_long makes the same choice.
    case GWL_ID: return is_child_style(w->style) ? static_cast<LONG>(w->id) : reinterpret_cast<LONG>(w->menu);
    case GWL_HINSTANCE: return reinterpret_cast<LONG>(w->instance);
    case GWL_USERDATA: return w->user_data;
    case GWL_WNDPROC: {
        // The procedure and its character set are copied before the lock is released, and the
        // record is not touched afterwards. The caller gets a value that fits its own character
        // set, which need not be the stored pointer.
        WNDPROC proc = w->proc;
        bool pu = w->unicode;
        lock.unlock();
        return proc_for_caller(proc, pu, unicode);
    }
    // The desktop is never reported as a parent here: a top-level window gives its owner, which
    // may be null, and other windows give their parent.
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG>(is_desktop(w->parent) ? w->owner : w->parent);
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

// Changes a style word between WM_STYLECHANGING and WM_STYLECHANGED and returns the old one. The
// procedure may edit styleNew during the first message, so the value stored is the one read back
// from the structure.
LONG set_style(HWND hwnd, int index, LONG value, bool unicode)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return 0;
    if (is_desktop(hwnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    STYLESTRUCT ss;
    ss.styleOld = index == GWL_STYLE ? w->style : w->ex_style;
    ss.styleNew = static_cast<DWORD>(value);
    // Only SetWindowPos moves a window into or out of the topmost band.
    const DWORD kept = index == GWL_EXSTYLE ? WS_EX_TOPMOST : 0;
    // The topmost bit is taken from the old value whatever the caller asks for. With an old
    // extended style of 0x108, where 0x8 is WS_EX_TOPMOST, a new value of 0x200 becomes 0x208. For
    // GWL_STYLE the mask is 0 and the value passes unchanged.
    ss.styleNew = (ss.styleNew & ~kept) | (ss.styleOld & kept);
    lock.unlock();
    send_message(hwnd, WM_STYLECHANGING, index, reinterpret_cast<LPARAM>(&ss), unicode);
    lock.lock();
    // The lock was released for the message, so the pointer from before may be dead and is fetched
    // again.
    w = find_wnd(hwnd);
    if (!w)
        return 0;
    // The topmost bit now comes from the record and not from styleOld, because the window may have
    // moved into or out of the topmost band while the message was handled.
    if (index == GWL_STYLE)
        w->style = ss.styleNew;
    else
        w->ex_style = (ss.styleNew & ~kept) | (w->ex_style & kept);
    lock.unlock();
    send_message(hwnd, WM_STYLECHANGED, index, reinterpret_cast<LPARAM>(&ss), unicode);
    return static_cast<LONG>(ss.styleOld);
}

// Returns the previous value, or 0 with the last error set on failure. The styles and the parent
// are handled first, without the lock of the main part, because set_style sends messages between
// its own locks and SetParent takes its own.
LONG set_window_long(HWND hwnd, int index, LONG value, bool unicode)
{
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return set_style(hwnd, index, value, unicode);
    if (index == GWL_HWNDPARENT) {
        HWND parent;
        {
            wm_lock lock(wm_mutex);
            wnd *w = get_wnd(hwnd);
            if (!w)
                return 0;
            if (is_desktop(w->parent)) {
                // A top-level window: the value is its new owner, as given.
                HWND old = w->owner;
                w->owner = reinterpret_cast<HWND>(value);
                return reinterpret_cast<LONG>(old);
            }
            // The old parent is read before SetParent changes it, so that it can be returned after
            // the lock is gone.
            parent = w->parent;
        }
        SetParent(hwnd, reinterpret_cast<HWND>(value));
        return reinterpret_cast<LONG>(parent);
    }
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return 0;
    LONG old;
    if (index >= 0) {
        if (static_cast<size_t>(index) + 4 > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        memcpy(&old, w->extra.data() + index, 4);
        memcpy(w->extra.data() + index, &value, 4);
        return old;
    }
    switch (index) {
    case GWL_ID:
        if (is_child_style(w->style)) {
            old = static_cast<LONG>(w->id);
            w->id = static_cast<UINT_PTR>(value);
        } else {
            old = reinterpret_cast<LONG>(w->menu);
            w->menu = reinterpret_cast<HMENU>(value);
        }
        return old;
    case GWL_HINSTANCE:
        old = reinterpret_cast<LONG>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWL_USERDATA:
        old = w->user_data;
        w->user_data = value;
        return old;
    case GWL_WNDPROC:
        if (is_desktop(hwnd)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        {
            // The old procedure as this caller's set sees it; a wrapper
            // given back stands for its own procedure and set.
            WNDPROC old_proc = w->proc, proc = reinterpret_cast<WNDPROC>(value);
            // The stored procedure and its character set always change together. resolve_proc may
            // alter both: a wrapper that an earlier call returned becomes the procedure it stands
            // for, so saving and restoring a procedure adds no layer of conversion.
            bool old_unicode = w->unicode, pu = unicode;
            resolve_proc(proc, pu);
            w->proc = proc;
            w->unicode = pu;
            lock.unlock();
            return proc_for_caller(old_proc, old_unicode, unicode);
        }
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

// The client rectangle is reported with its origin at (0, 0), so it carries only a size. The
// window rectangle is stored relative to the parent's client area and is moved to screen
// coordinates by the parent's client origin.
BOOL rect_of(HWND hwnd, RECT *rect, bool client)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (client) {
        *rect = {0, 0, w->client_rect.right - w->client_rect.left, w->client_rect.bottom - w->client_rect.top};
        return TRUE;
    }
    *rect = w->window_rect;
    wnd *p = find_wnd(w->parent);
    if (p) {
        POINT o = client_origin(p);
        offset_rect(*rect, o.x, o.y);
    }
    return TRUE;
}

// What to look for. The two `any` flags tell a criterion left out from one that was given. If a
// class is wanted, a non-zero atom decides alone and `cls` is not looked at; otherwise the name is
// compared.
struct find_query {
    bool any_class = true;
    wstring16 cls;
    ATOM atom = 0;
    bool any_title = true;
    wstring16 title;
};

// Searches the direct children of `parent`, or the top-level windows if it is null, and does not
// descend further. The list is copied first, so windows may come and go between the steps; each
// one is looked up under the lock before it is compared.
HWND find_window(HWND parent, HWND after, const find_query &query)
{
    std::vector<HWND> list;
    {
        wm_lock lock(wm_mutex);
        ensure_desktop();
        wnd *p = parent ? get_wnd(parent) : find_wnd(the_desktop);
        if (!p)
            return nullptr;
        list = p->children;
    }
    // With `after` given, candidates count only from the window behind it. If `after` is not among
    // the children, the search never starts and ends as not found.
    bool started = after == nullptr;
    for (HWND h : list) {
        if (!started) {
            started = h == after;
            continue;
        }
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(h);
        if (!w || !w->cls)
            continue;
        if (!query.any_class) {
            if (query.atom ? w->cls->atom != query.atom : lstrcmpiW(w->cls->name.c_str(), query.cls.c_str()) != 0)
                continue;
        }
        // Titles, like class names, match without regard to case.
        if (!query.any_title && lstrcmpiW(w->text.c_str(), query.title.c_str()) != 0)
            continue;
        return h;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

} // namespace

// ---- shared with the rest of the window manager ------------------------------

HWND create_window_from(CREATESTRUCTW &cs, bool unicode, const wstring16 &class_name, ATOM atom)
{
    if (cs.dwExStyle & WS_EX_MDICHILD)
        return create_mdi_child(cs, unicode, class_name, atom);
    return create_window(cs, unicode, class_name, atom);
}

// Goes straight to create_window. A record that carries WS_EX_MDICHILD is thus not sent to
// create_mdi_child once more, as it would be through create_window_from.
HWND create_mdi_window(CREATESTRUCTW &cs, bool unicode, const wstring16 &class_name, ATOM atom)
{
    return create_window(cs, unicode, class_name, atom);
}

// Looks a handle up without touching the last error; get_wnd is the variant for calls that report
// a bad handle. The pointer is good only while the lock is held, because any other thread may free
// the record after that.
wnd *find_wnd(HWND handle)
{
    ensure_desktop();
    return static_cast<wnd *>(user_object(handle, user_kind::window));
}

wnd *get_wnd(HWND handle)
{
    wnd *w = find_wnd(handle);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

HWND desktop_handle()
{
    wm_lock lock(wm_mutex);
    ensure_desktop();
    return the_desktop;
}

// The null test keeps a null handle from matching while the desktop does not exist yet.
bool is_desktop(HWND handle) { return handle && handle == the_desktop; }

// A window counts as visible only if it and every ancestor up to and including the desktop have
// WS_VISIBLE. A chain that breaks off before the desktop counts as hidden.
bool visible_chain(wnd *w)
{
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (is_desktop(w->handle))
            return true;
        w = find_wnd(w->parent);
    }
    return false;
}

// Climbs through parents, not owners, to the window directly under the desktop. The desktop itself
// and unknown handles have no root. The caller holds the lock.
HWND root_of(HWND handle)
{
    wnd *w = find_wnd(handle);
    if (!w || is_desktop(handle))
        return nullptr;
    while (w && !is_desktop(w->parent)) {
        wnd *p = find_wnd(w->parent);
        if (!p)
            break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

// Frees the windows of a thread directly, without WM_DESTROY or hooks. Whole subtrees go,
// including children that belong to other threads, since they cannot stay linked to a freed
// parent. Slots emptied on the way simply give null when the outer loop reaches them.
void destroy_thread_windows(DWORD tid)
{
    wm_lock lock(wm_mutex);
    for (size_t i = 0; i < user_slot_count(); i++) {
        wnd *top = slot_window(i);
        if (top && top->tid == tid && !is_desktop(top->handle)) {
            std::vector<HWND> all;
            subtree(top, all);
            for (size_t i = all.size(); i-- > 0;) {
                wnd *w = find_wnd(all[i]);
                if (w)
                    free_window(w);
            }
        }
    }
}

// Ignored once the window is created: after that the entry would keep a pointer to text whose
// owner may have released it.
void note_creation_title(HWND hwnd, const void *text, bool unicode)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    if (w && !w->created)
        w->creation_titles[1] = {text, unicode};
}

wstring16 window_text(HWND handle)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(handle);
    return w ? w->text : wstring16();
}

void store_window_text(HWND handle, const wstring16 &text)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(handle);
    if (w)
        w->text = text;
}

// Takes the first match in the order of the handle table, not in z-order. A window inside its own
// painting is passed over. The filter admits the window itself and its descendants. The walk takes
// no lock, so the caller must hold it while the records are read.
HWND window_to_paint(DWORD tid, HWND filter)
{
    for (size_t i = 0; i < user_slot_count(); i++) {
        wnd *w = slot_window(i);
        if (!w || w->tid != tid || !w->update_pending || w->in_paint)
            continue;
        if (!visible_chain(w))
            continue;
        if (filter && filter != w->handle && !IsChild(filter, w->handle))
            continue;
        return w->handle;
    }
    return nullptr;
}

void send_parent_notify(HWND hwnd, UINT event)
{
    // To the parent, and on up while the window passing it on is itself a
    // child that accepts notifications.
    HWND cur = hwnd;
    for (;;) {
        HWND parent;
        // The id is that of the window the event is about, read again in each round and 0 if it is
        // gone by then; only `cur` moves up. For a control in a child pane of a dialog, first the
        // pane and then the dialog is told, and the dialog ends the walk because it is not a
        // child.
        UINT_PTR id;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(cur);
            if (!w || !is_child_style(w->style) || (w->ex_style & WS_EX_NOPARENTNOTIFY))
                return;
            parent = w->parent;
            if (!parent || is_desktop(parent))
                return;
            wnd *me = find_wnd(hwnd);
            id = me ? me->id : 0;
        }
        send_message(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(hwnd), false);
        cur = parent;
    }
}

extern "C" {

HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (!class_name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The fields of the structure run in the opposite order to the arguments, height before width
    // and y before x. The two strings stay ANSI behind the casts; the false passed below tells the
    // senders so, and only the class name is converted, for the lookup.
    CREATESTRUCTW cs = {param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                        reinterpret_cast<LPCWSTR>(window_name), reinterpret_cast<LPCWSTR>(class_name), ex_style};
    // A class name may be an atom in the low word of the pointer. Null was refused above, so an
    // atom of 0 means that a name was given.
    ATOM atom = IS_INTRESOURCE(class_name) ? LOWORD(reinterpret_cast<ULONG_PTR>(class_name)) : 0;
    return create_window_from(cs, false, atom ? wstring16() : widen(class_name), atom);
}

HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (!class_name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CREATESTRUCTW cs = {param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                        window_name, class_name, ex_style};
    ATOM atom = IS_INTRESOURCE(class_name) ? LOWORD(reinterpret_cast<ULONG_PTR>(class_name)) : 0;
    return create_window_from(cs, true, atom ? wstring16() : wstr(class_name), atom);
}

// Only the thread that created a window may destroy it. The CBT hook can refuse while the window
// is still untouched; after that the window is marked, hidden, its owned windows are destroyed and
// its focus released, and then the whole subtree gets its messages and is freed. A window that
// vanishes on the way counts as success.
BOOL WINAPI DestroyWindow(HWND hwnd)
{
    bool child;
    {
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(hwnd);
        if (!w)
            return FALSE;
        if (is_desktop(hwnd) || w->tid != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A nested call for a window already on its way out, such as one from its own WM_DESTROY
        // handler, reports success and does nothing, which ends the recursion.
        if (w->destroying)
            return TRUE;
        child = is_child_style(w->style);
    }
    if (call_hooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0, false))
        return FALSE;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w)
            return TRUE;
        // The mark is set only after the hook has agreed, or a refused window could never be
        // destroyed later.
        w->destroying = true;
    }
    if (child)
        send_parent_notify(hwnd, WM_DESTROY);
    if (!IsWindow(hwnd))
        return TRUE;

    // Hide it: a child through ShowWindow, a top-level window by position
    // alone.
    bool visible;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        visible = w && (w->style & WS_VISIBLE);
    }
    if (visible) {
        if (child)
            show_window(hwnd, SW_HIDE);
        else
            set_window_pos(hwnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
    if (!IsWindow(hwnd))
        return TRUE;

    // The top-level windows it owns go first.
    if (!child) {
        // The handles are collected under the lock and destroyed without it, since each
        // DestroyWindow sends messages and changes the desktop's list of children. Windows owned
        // by these in turn are handled by the nested calls.
        std::vector<HWND> owned;
        {
            wm_lock lock(wm_mutex);
            wnd *d = find_wnd(the_desktop);
            for (HWND h : d->children) {
                wnd *o = find_wnd(h);
                if (o && o->owner == hwnd && !o->destroying)
                    owned.push_back(h);
            }
        }
        for (HWND h : owned)
            if (IsWindow(h))
                DestroyWindow(h);
    }

    // Still active or holding the focus (hidden windows): let go.
    {
        std::shared_ptr<thread_state> self = current_thread();
        HWND active, focus;
        {
            wm_lock lock(wm_mutex);
            active = self->active;
            focus = self->focus;
        }
        // The focus may sit on a descendant, which is about to go as well, so IsChild is asked in
        // addition to the plain comparison.
        if (active == hwnd)
            activate_other(hwnd);
        else if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
            wm_lock lock(wm_mutex);
            self->focus = nullptr;
        }
    }

    std::vector<HWND> all;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w)
            return TRUE;
        // The list is taken only now, after the steps that may have changed the tree. Marking
        // every entry makes a DestroyWindow from a handler for one of the descendants a no-op
        // while this call is at work.
        subtree(w, all);
        for (HWND h : all) {
            wnd *d = find_wnd(h);
            if (d)
                d->destroying = true;
        }
    }
    // WM_DESTROY goes from the top down, so a parent can still reach its children in its handler.
    // For the list A B C D the order is A B C D here and D C B A for WM_NCDESTROY below.
    for (HWND h : all)
        if (IsWindow(h))
            send_message(h, WM_DESTROY, 0, 0, false);
    // WM_NCDESTROY: the descendants first, deepest last in the list first.
    for (size_t i = all.size(); i-- > 0;)
        if (IsWindow(all[i]))
            send_message(all[i], WM_NCDESTROY, 0, 0, false);
    // The records stay until every window has had its last message. They are freed from the end of
    // the list, children before parents, with a fresh lookup for any that a handler has already
    // removed.
    wm_lock lock(wm_mutex);
    for (size_t i = all.size(); i-- > 0;) {
        wnd *d = find_wnd(all[i]);
        if (d)
            free_window(d);
    }
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    return find_wnd(hwnd) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    return w && visible_chain(w);
}

BOOL WINAPI IsWindowUnicode(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    return w && w->unicode;
}

// Climbs only as long as the window passed is a child, so a top-level window is not a child of the
// desktop or of its owner. A window is not its own child either.
BOOL WINAPI IsChild(HWND parent, HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    while (w && is_child_style(w->style)) {
        if (w->parent == parent)
            return parent != nullptr;
        w = find_wnd(w->parent);
    }
    return FALSE;
}

BOOL WINAPI IsIconic(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

HWND WINAPI GetParent(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w || is_desktop(hwnd))
        return nullptr;
    // For a popup the answer is the owner, not the place in the tree. An overlapped window gets
    // null even if it has an owner; GetWindow with GW_OWNER tells that one.
    if (w->style & WS_POPUP)
        return w->owner;
    if (w->style & WS_CHILD)
        return w->parent;
    return nullptr;
}

// Moves a window in the tree and keeps it at the same spot on the screen. It returns the old
// parent and puts the window on top of its new siblings. The style is left alone, so moving a
// top-level window under another does not make it a child.
HWND WINAPI SetParent(HWND hwnd, HWND parent)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return nullptr;
    if (is_desktop(hwnd)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!parent)
        parent = the_desktop;
    wnd *p = get_wnd(parent);
    if (!p)
        return nullptr;
    // A window cannot go under itself or its own descendant.
    for (wnd *a = p; a; a = find_wnd(a->parent))
        if (a == w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND old = w->parent;
    if (old == parent)
        return old;
    // Both origins are taken before the tree changes. With an old origin of (100, 50) and a new
    // one of (30, 20), a window at (10, 10) moves to (80, 40), which is (110, 60) on the screen
    // both times.
    POINT from = client_origin(find_wnd(old)), to = client_origin(p);
    unlink_window(w);
    w->parent = parent;
    offset_rect(w->window_rect, from.x - to.x, from.y - to.y);
    offset_rect(w->client_rect, from.x - to.x, from.y - to.y);
    link_window(w, HWND_TOP);
    return old;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT kind)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w || is_desktop(hwnd))
        return nullptr;
    switch (kind) {
    case GA_PARENT:
        // This is the place in the tree and never the owner, so a top-level window gives the
        // desktop where GetParent gives its owner or null.
        return w->parent;
    case GA_ROOT:
        return root_of(hwnd);
    case GA_ROOTOWNER: {
        // Follows GetParent, which goes from child to parent and from popup to owner, until it
        // answers null; the last window reached is the result.
        HWND cur = hwnd;
        for (;;) {
            lock.unlock();
            HWND next = GetParent(cur);
            lock.lock();
            if (!next)
                return cur;
            cur = next;
        }
    }
    }
    return nullptr;
}

// The children of a window are kept in z-order with the topmost first, so GW_CHILD is the front of
// its own list, and the sibling relations are neighbours in the parent's list.
HWND WINAPI GetWindow(HWND hwnd, UINT rel)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return nullptr;
    if (rel == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (rel == GW_OWNER)
        return w->owner;
    if (rel == GW_ENABLEDPOPUP)
        return nullptr;
    if (rel > GW_MAX) {
        SetLastError(ERROR_INVALID_GW_COMMAND);
        return nullptr;
    }
    wnd *p = find_wnd(w->parent);
    if (!p)
        return nullptr;
    auto &c = p->children;
    switch (rel) {
    case GW_HWNDFIRST: return c.empty() ? nullptr : c.front();
    case GW_HWNDLAST: return c.empty() ? nullptr : c.back();
    case GW_HWNDNEXT:
    case GW_HWNDPREV:
        // The position is found by a search on each call. Next means one further down the z-order:
        // in the list A B C, the next of B is C and the previous is A, and both ends give null.
        for (size_t i = 0; i < c.size(); i++)
            if (c[i] == hwnd) {
                if (rel == GW_HWNDNEXT)
                    return i + 1 < c.size() ? c[i + 1] : nullptr;
                return i > 0 ? c[i - 1] : nullptr;
            }
    }
    return nullptr;
}

HWND WINAPI GetTopWindow(HWND hwnd)
{
    if (!hwnd)
        hwnd = desktop_handle();
    return GetWindow(hwnd, GW_CHILD);
}

HWND WINAPI GetDesktopWindow(void) { return desktop_handle(); }

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return 0;
    if (process_id)
        *process_id = GetCurrentProcessId();
    // A record without a thread id, as make_desktop leaves it, is reported as belonging to the
    // calling thread.
    return w->tid ? w->tid : GetCurrentThreadId();
}

LONG WINAPI GetWindowLongA(HWND hwnd, int index) { return get_window_long(hwnd, index, false); }
LONG WINAPI GetWindowLongW(HWND hwnd, int index) { return get_window_long(hwnd, index, true); }
LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) { return set_window_long(hwnd, index, value, false); }
LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) { return set_window_long(hwnd, index, value, true); }

WORD WINAPI GetWindowWord(HWND hwnd, int index)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return 0;
    // The same bound as for the window longs, with two bytes: with 4 extra bytes, index 2 is the
    // last one allowed. Negative indexes have no meaning here, as the fixed fields are only
    // reachable as longs.
    if (index < 0 || static_cast<size_t>(index) + 2 > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD v;
    memcpy(&v, w->extra.data() + index, 2);
    return v;
}

WORD WINAPI SetWindowWord(HWND hwnd, int index, WORD value)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return 0;
    if (index < 0 || static_cast<size_t>(index) + 2 > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD v;
    memcpy(&v, w->extra.data() + index, 2);
    memcpy(w->extra.data() + index, &value, 2);
    return v;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    DWORD tid;
    {
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(hwnd);
        if (!w) {
            buffer[0] = 0;
            return 0;
        }
        tid = w->tid;
    }
    // Only the window's own thread asks its procedure. For another thread the stored text is
    // copied, so the call does not wait for a thread that may not be handling messages; a text
    // that the procedure makes up itself is then not seen.
    if (tid != GetCurrentThreadId())
        return copy_out_a(window_text(hwnd), buffer, size);
    // The buffer starts as an empty string, so it is terminated even if the procedure does not
    // answer WM_GETTEXT.
    buffer[0] = 0;
    return static_cast<int>(send_message(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer), false));
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    DWORD tid;
    {
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(hwnd);
        if (!w) {
            buffer[0] = 0;
            return 0;
        }
        tid = w->tid;
    }
    if (tid != GetCurrentThreadId())
        return copy_out_w(window_text(hwnd), buffer, size);
    buffer[0] = 0;
    return static_cast<int>(send_message(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer), true));
}

// The text is not stored here: the window procedure receives WM_SETTEXT and decides, and its
// answer is the result. The string goes out as ANSI, marked by the false at the end.
BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return static_cast<BOOL>(send_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), false));
}

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return static_cast<BOOL>(send_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), true));
}

int WINAPI GetWindowTextLengthA(HWND hwnd)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(send_message(hwnd, WM_GETTEXTLENGTH, 0, 0, false));
}

int WINAPI GetWindowTextLengthW(HWND hwnd)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(send_message(hwnd, WM_GETTEXTLENGTH, 0, 0, true));
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) { return rect_of(hwnd, rect, false); }
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) { return rect_of(hwnd, rect, true); }

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = client_origin(w);
    // The sum is formed in 64 bits, so a point near the limit of an int cannot overflow before
    // clamp_int receives it.
    point->x = clamp_int(static_cast<long long>(point->x) + o.x);
    point->y = clamp_int(static_cast<long long>(point->y) + o.y);
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = client_origin(w);
    point->x = clamp_int(static_cast<long long>(point->x) - o.x);
    point->y = clamp_int(static_cast<long long>(point->y) - o.y);
    return TRUE;
}

// A null window stands for the screen, with its origin at (0, 0). The shift is the difference of
// the two client origins: from a window at (100, 50) to the screen, each point grows by 100 and
// 50.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    wm_lock lock(wm_mutex);
    POINT a = {0, 0}, b = {0, 0};
    if (from) {
        wnd *w = get_wnd(from);
        if (!w)
            return 0;
        a = client_origin(w);
    }
    if (to) {
        wnd *w = get_wnd(to);
        if (!w)
            return 0;
        b = client_origin(w);
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; i++) {
        points[i].x = clamp_int(static_cast<long long>(points[i].x) + dx);
        points[i].y = clamp_int(static_cast<long long>(points[i].y) + dy);
    }
    // The shift is returned as two 16-bit halves, x in the low one. A shift of nothing gives 0,
    // the same as a bad handle; only the latter sets the last error.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Works on a copy of the list and calls back without the lock, so the callback may create and
// destroy windows. Those destroyed meanwhile are skipped, and new ones are not reported.
BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param)
{
    std::vector<HWND> list;
    {
        wm_lock lock(wm_mutex);
        ensure_desktop();
        list = find_wnd(the_desktop)->children;
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, param))
            return FALSE;
    return TRUE;
}

BOOL WINAPI EnumThreadWindows(DWORD tid, WNDENUMPROC proc, LPARAM param)
{
    std::vector<HWND> list;
    {
        wm_lock lock(wm_mutex);
        ensure_desktop();
        for (HWND h : find_wnd(the_desktop)->children) {
            wnd *w = find_wnd(h);
            if (w && w->tid == tid)
                list.push_back(h);
        }
    }
    // A thread without windows is a failure, as a stop by the callback is.
    if (list.empty())
        return FALSE;
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, param))
            return FALSE;
    return TRUE;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param)
{
    std::vector<HWND> list;
    {
        wm_lock lock(wm_mutex);
        // desktop_handle takes the lock again while it is already held here, so wm_mutex has to
        // allow repeated locking by one thread.
        wnd *p = parent ? get_wnd(parent) : find_wnd(desktop_handle());
        if (!p)
            return FALSE;
        subtree(p, list);
        // subtree puts the starting window first, and it is not its own child. The rest are
        // descendants of every depth, not just the direct children.
        list.erase(list.begin());
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, param))
            return FALSE;
    return TRUE;
}

// A null class or title leaves that criterion open, and a given one must match as a whole. The
// class may also be an atom, which is compared with the atom of the window's class.
HWND WINAPI FindWindowExW(HWND parent, HWND after, LPCWSTR class_name, LPCWSTR window_name)
{
    find_query query;
    if (class_name) {
        query.any_class = false;
        if (IS_INTRESOURCE(class_name))
            query.atom = LOWORD(reinterpret_cast<ULONG_PTR>(class_name));
        else
            query.cls = wstr(class_name);
    }
    if (window_name) {
        query.any_title = false;
        query.title = wstr(window_name);
    }
    return find_window(parent, after, query);
}

HWND WINAPI FindWindowExA(HWND parent, HWND after, LPCSTR class_name, LPCSTR window_name)
{
    find_query query;
    if (class_name) {
        query.any_class = false;
        if (IS_INTRESOURCE(class_name))
            query.atom = LOWORD(reinterpret_cast<ULONG_PTR>(class_name));
        else
            query.cls = widen(class_name);
    }
    if (window_name) {
        query.any_title = false;
        query.title = widen(window_name);
    }
    return find_window(parent, after, query);
}

HWND WINAPI FindWindowA(LPCSTR class_name, LPCSTR window_name)
{
    return FindWindowExA(nullptr, nullptr, class_name, window_name);
}

HWND WINAPI FindWindowW(LPCWSTR class_name, LPCWSTR window_name)
{
    return FindWindowExW(nullptr, nullptr, class_name, window_name);
}

} // extern "C"
