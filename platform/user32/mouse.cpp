// The person's mouse.  The display queues each event for the thread of the
// top-level window it happened in; when that thread looks at its queue,
// the event becomes a mouse message there, as the platform makes one: the
// window under the point answers WM_NCHITTEST, a press activates its
// top-level window (WM_MOUSEACTIVATE), and the message is a client one
// (WM_LBUTTONDOWN in client coordinates) or a non-client one
// (WM_NCLBUTTONDOWN with the hit code and the screen point).  Headless no
// event ever comes, so none of this runs.
#include "wm.h"

#include <cstdlib>

namespace {

// The window's rectangle on the screen.  Lock held.
RECT screen_rect(wnd *w)
{
    RECT r = w->window_rect;
    for (wnd *p = find_wnd(w->parent); p && !is_desktop(p->handle); p = find_wnd(p->parent))
        OffsetRect(&r, p->client_rect.left, p->client_rect.top);
    return r;
}

bool is_press(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

// The deepest window at the point below `h` that takes the mouse: visible
// and enabled children, the top of the Z order first.  A window that
// answers HTTRANSPARENT lets the point through to what lies below it.
HWND hit_window(HWND h, POINT p, int &hit)
{
    std::vector<HWND> under;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(h);
        if (!w)
            return nullptr;
        for (HWND c : w->children) {
            wnd *cw = find_wnd(c);
            if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED))
                continue;
            RECT r = screen_rect(cw);
            if (PtInRect(&r, p))
                under.push_back(c);
        }
    }
    for (HWND c : under) {
        HWND found = hit_window(c, p, hit);
        if (found)
            return found;
    }
    hit = static_cast<int>(static_cast<short>(send_message(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y), false)));
    return hit == HTTRANSPARENT ? nullptr : h;
}

// A second press of the same button on the same window, soon enough and
// near enough, is a double click.
bool double_click(thread_state *self, const MSG &m, bool client)
{
    bool wants = !client;
    if (client) {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(m.hwnd);
        wants = w && w->cls && (w->cls->style & CS_DBLCLKS);
    }
    const MSG &last = self->last_press;
    bool twice = wants && last.hwnd == m.hwnd && last.message == m.message &&
                 m.time - last.time <= GetDoubleClickTime() &&
                 std::abs(m.pt.x - last.pt.x) <= metric(SM_CXDOUBLECLK) / 2 &&
                 std::abs(m.pt.y - last.pt.y) <= metric(SM_CYDOUBLECLK) / 2;
    self->last_press = twice ? MSG() : m;
    return twice;
}

void cook_one(thread_state *self, const MSG &raw)
{
    POINT p = raw.pt;
    UINT message = raw.message;
    HWND capture = GetCapture();
    HWND target;
    int hit = HTCLIENT;
    if (capture) {
        target = capture;
    } else {
        if (!IsWindow(raw.hwnd) || !IsWindowVisible(raw.hwnd))
            return;
        // The owner of a modal dialog takes no clicks.
        if (!IsWindowEnabled(raw.hwnd)) {
            if (is_press(message))
                MessageBeep(0);
            return;
        }
        target = hit_window(raw.hwnd, p, hit);
        if (!target)
            return;
    }
    if (is_press(message) && !capture) {
        HWND top = GetAncestor(target, GA_ROOT);
        if (top && GetActiveWindow() != top) {
            LRESULT how = send_message(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, message),
                                       false);
            if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT)
                activate_window(top, true);
            if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT)
                return;
        }
    }
    if (!IsWindow(target))
        return;
    MSG m = {};
    m.hwnd = target;
    m.time = raw.time;
    m.pt = p;
    bool client = hit == HTCLIENT;
    if (client) {
        POINT c = p;
        ScreenToClient(target, &c);
        m.message = message;
        m.wParam = raw.wParam;
        m.lParam = MAKELPARAM(c.x, c.y);
    } else {
        m.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = static_cast<WPARAM>(hit);
        m.lParam = MAKELPARAM(p.x, p.y);
    }
    if (is_press(message)) {
        MSG press = m;
        press.message = message;
        if (double_click(self, press, client))
            m.message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    wm_lock lock(wm_mutex);
    post_input(self, m);
}

} // namespace

void post_raw_mouse(HWND top, UINT message, POINT screen, WPARAM keys, DWORD time)
{
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(top);
    if (!w || !w->thread || !w->thread->alive)
        return;
    MSG m = {top, message, keys, 0, time, screen};
    std::deque<MSG> &q = w->thread->mouse;
    // Moves in a row are one move: the last.
    if (message == WM_MOUSEMOVE && !q.empty() && q.back().message == WM_MOUSEMOVE)
        q.back() = m;
    else
        q.push_back(m);
    w->thread->new_bits |= input_bits(message);
    wm_notify();
}

void cook_mouse_input(thread_state *self)
{
    for (;;) {
        MSG raw;
        {
            wm_lock lock(wm_mutex);
            if (self->mouse.empty())
                return;
            raw = self->mouse.front();
            self->mouse.pop_front();
        }
        cook_one(self, raw);
    }
}
