// The multiple-document interface: the MDI client control, its children
// and the default procedures of the frame and of the children.
//
// Every MDI child is made by one routine, whether it is asked for with
// WM_MDICREATE, CreateMDIWindow or CreateWindowEx with WS_EX_MDICHILD:
// the client must be an MDIClient window; the style is fixed by the
// client's MDIS_ALLCHILDSTYLES; CW_USEDEFAULT places the child in the
// client's cascade; and the child is created with an MDICREATESTRUCT as
// its creation parameter, which holds the request as it was made.
#include "controls.h"
#include "dialog_box.h"

#include <algorithm>

namespace {

struct mdi_client_state : control_state {
    HMENU window_menu = nullptr;
    UINT first_id = 0;
    HWND active = nullptr;
    unsigned created = 0; // children made so far: their place in the cascade
};

bool is_mdi_client(wnd *w)
{
    return w && w->cls && w->cls->kind == class_kind::system && lstrcmpiW(w->cls->name.c_str(), u"MDIClient") == 0;
}

bool is_mdi_client(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    return is_mdi_client(find_wnd(hwnd));
}

// The MDI children of a client, in Z order; those being destroyed only
// when asked for.
std::vector<HWND> mdi_children(HWND client, bool leaving_too = false)
{
    std::vector<HWND> out;
    wm_lock lock(wm_mutex);
    wnd *c = find_wnd(client);
    if (!c)
        return out;
    for (HWND h : c->children) {
        wnd *w = find_wnd(h);
        if (w && (w->ex_style & WS_EX_MDICHILD) && (leaving_too || !w->destroying))
            out.push_back(h);
    }
    return out;
}

HWND mdi_parent(HWND child)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(child);
    if (!w || !(w->ex_style & WS_EX_MDICHILD))
        return nullptr;
    wnd *p = find_wnd(w->parent);
    return is_mdi_client(p) ? p->handle : nullptr;
}

std::shared_ptr<mdi_client_state> client_state(HWND client)
{
    if (!is_mdi_client(client))
        return nullptr;
    return control_data<mdi_client_state>(client);
}

// Makes `child` the client's active child (null: none).
void activate_child(HWND client, HWND child, bool unicode)
{
    std::shared_ptr<mdi_client_state> st = client_state(client);
    if (!st)
        return;
    HWND old = IsWindow(st->active) ? st->active : nullptr;
    if (old == child)
        return;
    st->active = child;
    if (old) {
        send_message(old, WM_NCACTIVATE, FALSE, 0, unicode);
        send_message(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child), unicode);
    }
    if (child && IsWindow(child)) {
        set_window_pos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        send_message(child, WM_NCACTIVATE, TRUE, 0, unicode);
        send_message(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child), unicode);
        // The focus follows when the frame is the active window.
        HWND frame = GetAncestor(client, GA_ROOT);
        if (IsWindow(child) && frame && frame == GetActiveWindow())
            SetFocus(child);
    }
}

// The next MDI child after `from` in Z order (before it with `previous`),
// round the list, leaving out those being destroyed; null when there is
// no other.
HWND next_child(HWND client, HWND from, bool previous)
{
    std::vector<HWND> list = mdi_children(client, true);
    auto it = std::find(list.begin(), list.end(), from);
    if (it == list.end())
        return nullptr;
    size_t i = static_cast<size_t>(it - list.begin()), n = list.size();
    for (size_t k = 1; k < n; k++) {
        HWND h = list[previous ? (i + n - k) % n : (i + k) % n];
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(h);
        if (w && !w->destroying)
            return h;
    }
    return nullptr;
}

// The n-th place of the cascade in a client: each child one caption and
// frame lower and further right than the one before, as many as fit in a
// third of the client's height before the cascade starts again; each
// child as large as the client less the whole cascade.
void cascade_place(HWND client, unsigned n, POINT &pos, SIZE &size)
{
    RECT rc;
    GetClientRect(client, &rc);
    int step = metric(SM_CYCAPTION) + metric(SM_CYFRAME) - 1;
    int steps = (rc.bottom - rc.top) / (3 * step);
    int k = static_cast<int>(n % static_cast<unsigned>(steps + 1));
    pos = {k * step, k * step};
    size = {rc.right - rc.left - steps * step, rc.bottom - rc.top - steps * step};
    if (size.cx < metric(SM_CXMINTRACK))
        size.cx = metric(SM_CXMINTRACK);
    if (size.cy < metric(SM_CYMINTRACK))
        size.cy = metric(SM_CYMINTRACK);
}

// WM_MDICREATE: the request, in the character set of the entry called,
// made into a creation record for the one routine.
LRESULT mdi_create(HWND client, LPARAM lp, bool unicode)
{
    if (!lp)
        return 0;
    // Both forms have the same layout: only the strings' character set differs.
    const MDICREATESTRUCTW *m = reinterpret_cast<const MDICREATESTRUCTW *>(lp);
    CREATESTRUCTW cs = {reinterpret_cast<LPVOID>(m->lParam), static_cast<HINSTANCE>(m->hOwner), nullptr, client,
                        m->cy, m->cx, m->y, m->x, static_cast<LONG>(m->style), m->szTitle, m->szClass,
                        WS_EX_MDICHILD};
    ATOM atom = IS_INTRESOURCE(m->szClass) ? LOWORD(reinterpret_cast<ULONG_PTR>(m->szClass)) : 0;
    wstring16 name;
    if (!atom)
        name = unicode ? wstr(m->szClass) : widen(reinterpret_cast<LPCSTR>(m->szClass));
    return reinterpret_cast<LRESULT>(create_mdi_child(cs, unicode, name, atom));
}

// A child going: another takes its place as the active one, and the child
// with the last id takes its id, so that the ids stay a run from the first.
void child_leaving(HWND client, HWND child, bool unicode)
{
    std::shared_ptr<mdi_client_state> st = client_state(client);
    if (!st)
        return;
    std::vector<HWND> list = mdi_children(client, true);
    if (std::find(list.begin(), list.end(), child) == list.end())
        return;
    if (st->active == child)
        activate_child(client, next_child(client, child, false), unicode);
    UINT id = static_cast<UINT>(GetWindowLongA(child, GWL_ID));
    UINT last = st->first_id + static_cast<UINT>(list.size()) - 1;
    for (HWND h : list)
        if (h != child && static_cast<UINT>(GetWindowLongA(h, GWL_ID)) == last && id < last) {
            SetWindowLongA(h, GWL_ID, static_cast<LONG>(id));
            break;
        }
}

LRESULT mdi_client_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    std::shared_ptr<mdi_client_state> st = control_data<mdi_client_state>(hwnd);
    if (!st)
        return 0;
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCTW *cs = reinterpret_cast<const CREATESTRUCTW *>(lp);
        const CLIENTCREATESTRUCT *ccs = cs ? static_cast<const CLIENTCREATESTRUCT *>(cs->lpCreateParams) : nullptr;
        // A dialog item's creation data too short for the structure is none.
        if (ccs && dialog_creation_data_size(ccs) < sizeof(CLIENTCREATESTRUCT))
            ccs = nullptr;
        if (ccs) {
            st->window_menu = static_cast<HMENU>(ccs->hWindowMenu);
            st->first_id = ccs->idFirstChild;
        }
        return 0;
    }
    case WM_MDICREATE:
        return mdi_create(hwnd, lp, unicode);
    case WM_MDIDESTROY: {
        HWND child = reinterpret_cast<HWND>(wp);
        if (mdi_parent(child) == hwnd)
            DestroyWindow(child);
        return 0;
    }
    case WM_MDIACTIVATE: {
        HWND child = reinterpret_cast<HWND>(wp);
        if (mdi_parent(child) == hwnd)
            activate_child(hwnd, child, unicode);
        return 0;
    }
    case WM_MDIGETACTIVE: {
        HWND active = mdi_parent(st->active) == hwnd ? st->active : nullptr;
        if (lp)
            *reinterpret_cast<BOOL *>(lp) = active && IsZoomed(active);
        return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDINEXT: {
        HWND from = wp ? reinterpret_cast<HWND>(wp) : st->active;
        HWND next = mdi_parent(from) == hwnd ? next_child(hwnd, from, lp != 0) : nullptr;
        if (next)
            activate_child(hwnd, next, unicode);
        return 0;
    }
    case WM_MDISETMENU: {
        // The frame's menu bar and the menu that lists the children.
        HWND frame = GetParent(hwnd);
        HMENU old = frame ? GetMenu(frame) : nullptr;
        if (wp && frame)
            SetMenu(frame, reinterpret_cast<HMENU>(wp));
        if (lp)
            st->window_menu = reinterpret_cast<HMENU>(lp);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_PARENTNOTIFY:
        if (LOWORD(wp) == WM_DESTROY)
            child_leaving(hwnd, reinterpret_cast<HWND>(lp), unicode);
        return 0;
    }
    return def_window_proc(hwnd, msg, wp, lp, unicode);
}

LRESULT def_frame_proc(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    // A frame whose client is gone, or was never made, is a plain window.
    std::shared_ptr<mdi_client_state> st = client && IsWindow(client) ? client_state(client) : nullptr;
    if (st) {
        switch (msg) {
        case WM_COMMAND: {
            // A command of the window menu activates its child.
            UINT id = LOWORD(wp);
            for (HWND h : mdi_children(client))
                if (static_cast<UINT>(GetWindowLongA(h, GWL_ID)) == id && id >= st->first_id) {
                    activate_child(client, h, unicode);
                    return 0;
                }
            break;
        }
        case WM_NCACTIVATE:
            if (IsWindow(st->active))
                send_message(st->active, WM_NCACTIVATE, wp, 0, unicode);
            break;
        case WM_SETFOCUS:
            SetFocus(client);
            return 0;
        case WM_SIZE:
            MoveWindow(client, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
            break;
        }
    }
    return def_window_proc(frame, msg, wp, lp, unicode);
}

LRESULT def_mdi_child_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    HWND client = mdi_parent(hwnd);
    if (client) {
        switch (msg) {
        case WM_CHILDACTIVATE:
            activate_child(client, hwnd, unicode);
            return 0;
        case WM_SETFOCUS: {
            std::shared_ptr<mdi_client_state> st = client_state(client);
            if (st && st->active != hwnd)
                activate_child(client, hwnd, unicode);
            break;
        }
        case WM_CLOSE:
            send_message(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0, unicode);
            return 0;
        case WM_GETMINMAXINFO: {
            // Maximised, a child fills its client with its frame outside it.
            def_window_proc(hwnd, msg, wp, lp, unicode);
            MINMAXINFO *mmi = reinterpret_cast<MINMAXINFO *>(lp);
            RECT rc, in;
            if (!mmi || !GetClientRect(client, &rc))
                return 0;
            {
                wm_lock lock(wm_mutex);
                wnd *w = find_wnd(hwnd);
                if (!w)
                    return 0;
                frame_insets(w->style, w->ex_style, false, in);
            }
            mmi->ptMaxSize = {rc.right + in.left + in.right, rc.bottom + in.top + in.bottom};
            mmi->ptMaxPosition = {-in.left, -in.top};
            return 0;
        }
        }
    }
    return def_window_proc(hwnd, msg, wp, lp, unicode);
}

} // namespace

HWND create_mdi_child(CREATESTRUCTW &cs, bool unicode, const wstring16 &class_name, ATOM atom)
{
    HWND client = cs.hwndParent;
    std::shared_ptr<mdi_client_state> st = client_state(client);
    if (!st) {
        SetLastError(IsWindow(client) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The request as it was made, for the child's creation parameter.
    MDICREATESTRUCTW request = {cs.lpszClass, cs.lpszName, cs.hInstance, cs.x, cs.y, cs.cx, cs.cy,
                                static_cast<DWORD>(cs.style), reinterpret_cast<LPARAM>(cs.lpCreateParams)};
    DWORD style = static_cast<DWORD>(cs.style);
    if (GetWindowLongA(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES) {
        // The child takes the style it asks for, but can be no popup.
        if (style & WS_POPUP) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        style |= WS_CHILD | WS_CLIPSIBLINGS;
    } else {
        style = (style & ~WS_POPUP) | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_OVERLAPPEDWINDOW;
    }
    POINT pos;
    SIZE size;
    cascade_place(client, st->created, pos, size);
    if (cs.x == CW_USEDEFAULT) {
        cs.x = pos.x;
        cs.y = pos.y;
    }
    if (cs.cx == CW_USEDEFAULT) {
        cs.cx = size.cx;
        cs.cy = size.cy;
    }
    cs.style = static_cast<LONG>(style);
    cs.dwExStyle |= WS_EX_MDICHILD;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(st->first_id + mdi_children(client).size()));
    cs.lpCreateParams = &request; // the same layout in both character sets
    st->created++;
    HWND child = create_mdi_window(cs, unicode, class_name, atom);
    if (child && (style & WS_VISIBLE) && IsWindow(child))
        activate_child(client, child, unicode);
    return child;
}

LRESULT WINAPI mdi_client_proc_a(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return mdi_client_proc(hwnd, msg, wp, lp, false);
}

LRESULT WINAPI mdi_client_proc_w(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return mdi_client_proc(hwnd, msg, wp, lp, true);
}

extern "C" {

LRESULT WINAPI DefFrameProcA(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp)
{
    return def_frame_proc(frame, client, msg, wp, lp, false);
}

LRESULT WINAPI DefFrameProcW(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp)
{
    return def_frame_proc(frame, client, msg, wp, lp, true);
}

LRESULT WINAPI DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return def_mdi_child_proc(hwnd, msg, wp, lp, false);
}

LRESULT WINAPI DefMDIChildProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return def_mdi_child_proc(hwnd, msg, wp, lp, true);
}

HWND WINAPI CreateMDIWindowA(LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                             int height, HWND parent, HINSTANCE instance, LPARAM param)
{
    return CreateWindowExA(WS_EX_MDICHILD, class_name, window_name, style, x, y, width, height, parent, nullptr,
                           instance, reinterpret_cast<LPVOID>(param));
}

HWND WINAPI CreateMDIWindowW(LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                             int height, HWND parent, HINSTANCE instance, LPARAM param)
{
    return CreateWindowExW(WS_EX_MDICHILD, class_name, window_name, style, x, y, width, height, parent, nullptr,
                           instance, reinterpret_cast<LPVOID>(param));
}

} // extern "C"
