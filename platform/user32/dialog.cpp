// The dialog manager's navigation: the tab and group order of a dialog's
// controls (GetNextDlgTabItem, GetNextDlgGroupItem), and the keys that
// IsDialogMessage handles, on dialogs and on any other window alike.
#include "wm.h"

#include <unordered_map>

namespace {

// A control takes part in navigation when its own style shows it and
// does not disable it; the state of its parents does not count, so that
// a dialog that was never shown can be navigated.
bool usable(const wnd *w) { return (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED); }

// A usable window with WS_EX_CONTROLPARENT and children stands for its
// children: navigation goes into it, never to it.
bool container(const wnd *w)
{
    return usable(w) && (w->ex_style & WS_EX_CONTROLPARENT) && !w->children.empty();
}

// The controls of one dialog in navigation order, made under the lock for
// one call.  `order` is the dialog's descendants in creation order with
// every container replaced by its own order.  A control under a window
// that is no container (a DS_CONTROL child without WS_EX_CONTROLPARENT, a
// hidden or disabled control parent) is not in the order; from such a
// control, "next" walks out through its parents until it meets the order,
// and "previous" starts after the order's last control.
//
// "Previous" is the control whose successor is the given one, as a walk
// through the order from its start finds it: the same rule decides both
// directions, and a control outside the order has no predecessor in it.
struct dialog_order {
    HWND dialog;
    std::vector<HWND> order;
    std::unordered_map<HWND, size_t> position;
    size_t limit = 0; // more steps than any search needs

    explicit dialog_order(HWND d) : dialog(d)
    {
        wnd *w = find_wnd(d);
        if (w)
            add(w);
        for (size_t i = 0; i < order.size(); i++)
            position[order[i]] = i;
        limit = 2 * (order.size() + descendants) + 2;
    }

    wnd *at(HWND h) const { return find_wnd(h); }

    bool has_style(HWND h, DWORD bits) const
    {
        wnd *w = at(h);
        return w && (w->style & bits);
    }

    bool is_usable(HWND h) const
    {
        wnd *w = at(h);
        return w && usable(w);
    }

    // The first control of a container, going into nested containers.
    HWND first_in(wnd *c) const
    {
        while (c && container(c)) {
            wnd *next = at(c->children.front());
            if (!next)
                return nullptr;
            c = next;
        }
        return c ? c->handle : nullptr;
    }

    HWND successor(HWND h) const
    {
        if (order.empty())
            return nullptr;
        auto it = position.find(h);
        if (it != position.end())
            return order[(it->second + 1) % order.size()];
        // Outside the order: the next sibling, else out to the parent.
        for (size_t steps = 0; steps < limit; steps++) {
            wnd *w = at(h);
            wnd *p = w ? at(w->parent) : nullptr;
            if (!p)
                return nullptr;
            const std::vector<HWND> &sib = p->children;
            size_t i = 0;
            while (i < sib.size() && sib[i] != h)
                i++;
            if (i + 1 < sib.size()) {
                wnd *n = at(sib[i + 1]);
                return n ? first_in(n) : nullptr;
            }
            if (p->handle == dialog)
                return order.front();
            auto pit = position.find(p->handle);
            if (pit != position.end())
                return order[(pit->second + 1) % order.size()];
            h = p->handle;
        }
        return nullptr;
    }

    HWND predecessor(HWND h) const
    {
        if (order.empty())
            return nullptr;
        auto it = position.find(h);
        if (it == position.end())
            return order.back();
        return order[(it->second + order.size() - 1) % order.size()];
    }

    // The window that begins the group of `h`: the nearest window with
    // WS_GROUP at or before it.  The order is a ring, so the last group
    // runs on into the controls before the first WS_GROUP.
    HWND group_head(HWND h) const
    {
        HWND x = h;
        for (size_t steps = 0; steps < limit && x; steps++) {
            if (has_style(x, WS_GROUP))
                return x;
            x = predecessor(x);
            if (x == h)
                break;
        }
        return h;
    }

    // The last window of the group that `head` begins.
    HWND group_tail(HWND head) const
    {
        HWND x = head;
        for (size_t steps = 0; steps < limit; steps++) {
            HWND n = successor(x);
            if (!n || n == head || has_style(n, WS_GROUP))
                return x;
            x = n;
        }
        return x;
    }

private:
    size_t descendants = 0;

    void add(wnd *parent)
    {
        for (HWND h : parent->children) {
            wnd *c = at(h);
            if (!c)
                continue;
            descendants++;
            if (container(c))
                add(c);
            else
                order.push_back(h);
        }
    }
};

bool is_tab_stop(const dialog_order &o, HWND h) { return o.is_usable(h) && o.has_style(h, WS_TABSTOP); }

HWND first_item(const dialog_order &o, bool tab)
{
    for (HWND h : o.order)
        if (tab ? is_tab_stop(o, h) : o.is_usable(h))
            return h;
    return nullptr;
}

HWND next_tab_item(const dialog_order &o, HWND control, bool previous)
{
    HWND h = control;
    for (size_t steps = 0; steps < o.limit; steps++) {
        h = previous ? o.predecessor(h) : o.successor(h);
        if (!h || h == control)
            return control;
        if (is_tab_stop(o, h))
            return h;
    }
    return control;
}

// Within the control's group; past its end the search starts again at
// the group's head, before its head it goes on from the group's end.
HWND next_group_item(const dialog_order &o, HWND control, bool previous)
{
    HWND h = control;
    for (size_t steps = 0; steps < o.limit; steps++) {
        if (previous) {
            h = o.has_style(h, WS_GROUP) ? o.group_tail(h) : o.predecessor(h);
        } else {
            HWND n = o.successor(h);
            h = n && o.has_style(n, WS_GROUP) ? o.group_head(control) : n;
        }
        if (!h || h == control)
            return control;
        if (o.is_usable(h))
            return h;
    }
    return control;
}

bool in_dialog(HWND dialog, HWND h) { return h && (h == dialog || IsChild(dialog, h)); }

// The WM_COMMAND of a control that a key stands for; a missing control is
// sent with a null handle, a disabled one not at all.
void send_command(HWND dialog, UINT id, bool unicode)
{
    HWND control = GetDlgItem(dialog, static_cast<int>(id));
    if (control && !IsWindowEnabled(control))
        return;
    send_message(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control), unicode);
}

bool is_push_button(HWND h, bool unicode)
{
    return send_message(h, WM_GETDLGCODE, 0, 0, unicode) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

// ENTER: the focused push button, else the default one, else IDOK.
void press_default(HWND dialog, bool unicode)
{
    HWND focus = GetFocus();
    if (focus != dialog && in_dialog(dialog, focus) && is_push_button(focus, unicode)) {
        if (IsWindowEnabled(focus))
            send_message(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                         reinterpret_cast<LPARAM>(focus), unicode);
        return;
    }
    LRESULT def = send_message(dialog, DM_GETDEFID, 0, 0, unicode);
    send_command(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK, unicode);
}

// TAB, shift-TAB and the arrow keys move the focus; a radio button reached
// by an arrow is also clicked.
void move_focus(HWND dialog, bool tab, bool previous, bool unicode)
{
    HWND focus = GetFocus();
    HWND from = in_dialog(dialog, focus) && focus != dialog ? focus : nullptr;
    HWND target = next_dialog_item(dialog, from, previous, tab, previous && !from);
    if (!target || target == focus)
        return;
    dialog_set_focus(target, unicode);
    if (!tab && (send_message(target, WM_GETDLGCODE, 0, 0, unicode) & DLGC_RADIOBUTTON))
        send_message(target, BM_CLICK, 0, 0, unicode);
}

BOOL is_dialog_message(HWND dialog, MSG *msg, bool unicode)
{
    if (!msg || !IsWindow(dialog) || !in_dialog(dialog, msg->hwnd))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        LRESULT code = send_message(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg), unicode);
        if (!(code & DLGC_WANTMESSAGE)) {
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB)
                    break;
                move_focus(dialog, true, GetKeyState(VK_SHIFT) < 0, unicode);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (code & DLGC_WANTARROWS)
                    break;
                move_focus(dialog, false, msg->wParam == VK_LEFT || msg->wParam == VK_UP, unicode);
                return TRUE;
            case VK_RETURN:
                press_default(dialog, unicode);
                return TRUE;
            case VK_ESCAPE:
                send_command(dialog, IDCANCEL, unicode);
                return TRUE;
            }
        }
    }
    // Everything else belongs to the control: translated and dispatched
    // here, as the caller must not do it again.
    TranslateMessage(msg);
    if (unicode)
        DispatchMessageW(msg);
    else
        DispatchMessageA(msg);
    return TRUE;
}

} // namespace

HWND next_dialog_item(HWND dialog, HWND control, bool previous, bool tab, bool from_end)
{
    wm_lock lock(wm_mutex);
    dialog_order o(dialog);
    if (from_end) {
        for (size_t i = o.order.size(); i-- > 0;)
            if (tab ? is_tab_stop(o, o.order[i]) : o.is_usable(o.order[i]))
                return o.order[i];
        return nullptr;
    }
    if (!control)
        return first_item(o, tab);
    return tab ? next_tab_item(o, control, previous) : next_group_item(o, control, previous);
}

void dialog_set_focus(HWND target, bool unicode)
{
    LRESULT code = send_message(target, WM_GETDLGCODE, 0, 0, unicode);
    if (code & DLGC_HASSETSEL)
        send_message(target, EM_SETSEL, 0, -1, unicode);
    if (IsWindow(target))
        SetFocus(target);
}

namespace {

// The checks the two exported searches share: no start control (or the
// dialog itself) searches forward from the start, or finds nothing
// backward; a control outside the dialog finds nothing.
HWND dialog_search(HWND dialog, HWND control, BOOL previous, bool tab)
{
    {
        wm_lock lock(wm_mutex);
        if (!get_wnd(dialog))
            return nullptr;
        if (control && control != dialog && !get_wnd(control))
            return nullptr;
    }
    if (!control || control == dialog)
        return previous ? nullptr : next_dialog_item(dialog, nullptr, false, tab);
    if (!IsChild(dialog, control))
        return nullptr;
    return next_dialog_item(dialog, control, previous != FALSE, tab);
}

} // namespace

extern "C" {

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    return dialog_search(dialog, control, previous, true);
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    return dialog_search(dialog, control, previous, false);
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) { return is_dialog_message(dialog, msg, false); }
BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) { return is_dialog_message(dialog, msg, true); }

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    wm_lock lock(wm_mutex);
    wnd *d = get_wnd(dialog);
    if (!d)
        return nullptr;
    for (HWND h : d->children) {
        wnd *c = find_wnd(h);
        if (c && c->id == static_cast<UINT_PTR>(static_cast<UINT>(id)))
            return h;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return 0;
    return is_child_style(w->style) ? static_cast<int>(w->id) : 0;
}

} // extern "C"
