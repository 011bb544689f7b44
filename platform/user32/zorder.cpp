// The Z order of sibling windows, and the shell window.
//
// Each window keeps its children top first.  Among top-level windows:
// topmost windows (WS_EX_TOPMOST) lie above all others; a window moves
// together with the windows it owns, which stay right above it in their
// order and share its band; an owned window never goes below its owner;
// a topmost window that leaves its band takes its topmost owners along;
// the shell window lies below every other and never moves from there.
#include "wm.h"

#include <algorithm>

namespace {

HWND the_shell = nullptr;

bool topmost(const wnd *w) { return (w->ex_style & WS_EX_TOPMOST) != 0; }

// Whether `x` is owned by `w`, directly or through owned windows.  Lock held.
bool owned_by(wnd *x, HWND w)
{
    for (int depth = 0; x && x->owner && depth < 64; depth++) {
        if (x->owner == w)
            return true;
        x = find_wnd(x->owner);
    }
    return false;
}

size_t index_in(const std::vector<HWND> &list, HWND h)
{
    auto it = std::find(list.begin(), list.end(), h);
    return static_cast<size_t>(it - list.begin());
}

bool is_special(HWND after)
{
    return after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST || after == HWND_NOTOPMOST;
}

// The band a top-level window takes when it goes `after`: HWND_TOPMOST
// makes it topmost; HWND_NOTOPMOST, HWND_BOTTOM and a place after a
// sibling that is not topmost make it plain; anything else keeps its band.
bool band_after(wnd *w, HWND after)
{
    if (after == HWND_TOPMOST)
        return true;
    if (after == HWND_NOTOPMOST || after == HWND_BOTTOM)
        return false;
    if (after == HWND_TOP || !topmost(w))
        return topmost(w);
    wnd *a = find_wnd(after);
    if (!a || a == w || a->parent != w->parent || owned_by(a, w->handle))
        return true;
    return topmost(a);
}

// A topmost window that leaves its band takes its owners along: what
// moves is the group of its highest topmost owner.  Lock held.
wnd *mover_for(wnd *w, HWND after)
{
    if (!topmost(w) || band_after(w, after))
        return w;
    wnd *m = w;
    for (int depth = 0; m->owner && depth < 64; depth++) {
        wnd *o = find_wnd(m->owner);
        if (!o || !is_desktop(o->parent) || !topmost(o))
            break;
        m = o;
    }
    return m;
}

// What going `after` does to the desktop's list: the new order, the
// windows that move (w and those it owns) and the band they take.
struct top_level_plan {
    std::vector<HWND> order;
    std::vector<HWND> moved;
    bool band = false;
};

top_level_plan plan_top_level(wnd *w, HWND after)
{
    top_level_plan plan;
    wnd *p = find_wnd(w->parent);
    const std::vector<HWND> list = p ? p->children : std::vector<HWND>();
    plan.band = w->handle != the_shell && band_after(w, after);

    // The windows that move: w, with its owned windows above it.
    std::vector<HWND> rest;
    for (HWND h : list) {
        wnd *x = h == w->handle ? nullptr : find_wnd(h);
        if (x && owned_by(x, w->handle))
            plan.moved.push_back(h);
        else if (h != w->handle)
            rest.push_back(h);
    }
    plan.moved.push_back(w->handle);

    size_t first_plain = 0; // the first window below the topmost band
    while (first_plain < rest.size()) {
        wnd *x = find_wnd(rest[first_plain]);
        if (!x || !topmost(x))
            break;
        first_plain++;
    }
    size_t bottom = rest.size(); // above the shell window
    if (the_shell && the_shell != w->handle) {
        size_t s = index_in(rest, the_shell);
        if (s < bottom)
            bottom = s;
    }
    // Where w is now, counted among the windows that do not move.
    size_t here = 0;
    for (size_t i = 0; i < list.size() && list[i] != w->handle; i++)
        if (std::find(plan.moved.begin(), plan.moved.end(), list[i]) == plan.moved.end())
            here++;

    size_t pos;
    if (w->handle == the_shell)
        pos = rest.size();
    else {
        if (after == HWND_NOTOPMOST && !topmost(w))
            pos = here; // already out of the topmost band: no effect
        else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
            pos = plan.band ? 0 : first_plain;
        else if (after == HWND_BOTTOM)
            pos = bottom;
        else {
            // After a sibling; after itself, a window of its own group or
            // one that is no sibling, it stays where it is.
            size_t a = index_in(rest, after);
            pos = a < rest.size() ? a + 1 : here;
        }
        // Within the band, above the shell window, and above the owner.
        if (plan.band && pos > first_plain)
            pos = first_plain;
        if (!plan.band && pos < first_plain)
            pos = first_plain;
        if (pos > bottom)
            pos = bottom;
        size_t o = w->owner ? index_in(rest, w->owner) : rest.size();
        wnd *owner = o < rest.size() ? find_wnd(w->owner) : nullptr;
        if (owner && topmost(owner) == plan.band && pos > o)
            pos = o;
    }
    plan.order = rest;
    plan.order.insert(plan.order.begin() + pos, plan.moved.begin(), plan.moved.end());
    return plan;
}

// Where a child goes among its siblings: children have no owners and no
// shell window, and a new one at the bottom is the common case, so this
// looks at no more of the list than it must.  Lock held.
size_t child_position(const std::vector<HWND> &c, wnd *w, HWND after)
{
    if (after == HWND_BOTTOM)
        return c.size();
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        size_t pos = 0;
        if (!topmost(w) && after != HWND_TOPMOST)
            while (pos < c.size()) {
                wnd *o = find_wnd(c[pos]);
                if (!o || !topmost(o))
                    break;
                pos++;
            }
        return pos;
    }
    size_t a = index_in(c, after);
    return a < c.size() ? a + 1 : c.size();
}

} // namespace

void unlink_window(wnd *w)
{
    wnd *p = find_wnd(w->parent);
    if (!p)
        return;
    auto &c = p->children;
    auto it = std::find(c.begin(), c.end(), w->handle);
    if (it != c.end())
        c.erase(it);
}

void link_window(wnd *w, HWND after)
{
    wnd *p = find_wnd(w->parent);
    if (!p)
        return;
    auto &c = p->children;
    auto me = std::find(c.begin(), c.end(), w->handle);
    if (!is_desktop(p->handle)) {
        if (me != c.end()) {
            // After itself or a window that is no sibling, or out of a
            // topmost band it is not in: it stays.
            if (after == w->handle || (!is_special(after) && index_in(c, after) >= c.size()) ||
                (after == HWND_NOTOPMOST && !topmost(w)))
                return;
            c.erase(me);
        }
        if (after == HWND_TOPMOST)
            w->ex_style |= WS_EX_TOPMOST;
        else if (after == HWND_NOTOPMOST || after == HWND_BOTTOM)
            w->ex_style &= ~WS_EX_TOPMOST;
        c.insert(c.begin() + child_position(c, w, after), w->handle);
        return;
    }
    // A new member of the list goes to its bottom first, so that a window
    // given as `after` keeps its meaning.
    if (me == c.end())
        c.push_back(w->handle);
    top_level_plan plan = plan_top_level(mover_for(w, after), after);
    for (HWND h : plan.moved)
        if (wnd *x = find_wnd(h)) {
            if (plan.band)
                x->ex_style |= WS_EX_TOPMOST;
            else
                x->ex_style &= ~WS_EX_TOPMOST;
        }
    c = std::move(plan.order);
}

bool already_placed(wnd *w, HWND after)
{
    wnd *p = find_wnd(w->parent);
    if (!p)
        return true;
    auto &c = p->children;
    size_t me = index_in(c, w->handle);
    if (me == c.size())
        return true;
    if (!is_desktop(p->handle)) {
        if (after == w->handle)
            return true;
        if (after == HWND_TOPMOST && !topmost(w))
            return false;
        // Out of the topmost band: a topmost child must leave it even
        // where it stands.
        if (after == HWND_NOTOPMOST)
            return !topmost(w);
        if (after == HWND_BOTTOM)
            return me + 1 == c.size() && !topmost(w);
        std::vector<HWND> rest = c;
        rest.erase(rest.begin() + me);
        if (!is_special(after) && index_in(rest, after) == rest.size())
            return true;
        return child_position(rest, w, after) == me;
    }
    top_level_plan plan = plan_top_level(mover_for(w, after), after);
    for (HWND h : plan.moved)
        if (wnd *x = find_wnd(h); x && topmost(x) != plan.band)
            return false;
    return plan.order == c;
}

HWND shell_window()
{
    return find_wnd(the_shell) ? the_shell : nullptr;
}

void forget_shell_window(HWND hwnd)
{
    if (the_shell == hwnd)
        the_shell = nullptr;
}

extern "C" {

HWND WINAPI GetShellWindow(void)
{
    wm_lock lock(wm_mutex);
    return shell_window();
}

// There is one shell window at a time; it must be a top-level window that
// is not topmost.  It goes to the bottom of the Z order and stays there
// until it is destroyed.
BOOL WINAPI SetShellWindow(HWND hwnd)
{
    {
        wm_lock lock(wm_mutex);
        if (shell_window()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        wnd *w = get_wnd(hwnd);
        if (!w)
            return FALSE;
        if (!is_desktop(w->parent) || topmost(w)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        the_shell = hwnd;
    }
    set_window_pos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

} // extern "C"
