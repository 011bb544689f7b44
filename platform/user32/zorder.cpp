// The Z order of sibling windows, and the shell window.
//
// Each window keeps its children top first.  Among top-level windows:
// topmost windows (WS_EX_TOPMOST) lie above all others; a window moves
// together with the windows it owns, which stay right above it in their
// order and share its band; an owned window never goes below its owner;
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

// The child list of w's parent as it is once w has gone `after`, and the
// band the windows that move take.  Lock held.
std::vector<HWND> order_after(wnd *w, HWND after, bool &band)
{
    wnd *p = find_wnd(w->parent);
    std::vector<HWND> list = p ? p->children : std::vector<HWND>();
    band = after == HWND_TOPMOST || (topmost(w) && after != HWND_NOTOPMOST && after != HWND_BOTTOM);
    bool top_level = p && is_desktop(p->handle);

    // The windows that move: w, with its owned windows above it.
    std::vector<HWND> block, rest;
    for (HWND h : list) {
        if (h == w->handle)
            continue;
        wnd *x = find_wnd(h);
        if (top_level && x && owned_by(x, w->handle))
            block.push_back(h);
        else
            rest.push_back(h);
    }
    block.push_back(w->handle);

    size_t first_normal = 0; // the first window below the topmost band
    while (first_normal < rest.size()) {
        wnd *x = find_wnd(rest[first_normal]);
        if (!x || !topmost(x))
            break;
        first_normal++;
    }
    size_t bottom = rest.size(); // where the bottom is: above the shell window
    if (top_level && the_shell && the_shell != w->handle) {
        size_t s = index_in(rest, the_shell);
        if (s < bottom)
            bottom = s;
    }

    // Where w is now, counted among the windows that do not move.
    size_t here = 0;
    for (size_t i = 0; i < list.size() && list[i] != w->handle; i++)
        if (std::find(block.begin(), block.end(), list[i]) == block.end())
            here++;

    size_t pos;
    if (top_level && w->handle == the_shell)
        pos = rest.size();
    else {
        if (after == HWND_NOTOPMOST && !topmost(w))
            pos = here; // already out of the topmost band: no effect
        else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
            pos = band ? 0 : first_normal;
        else if (after == HWND_BOTTOM)
            pos = bottom;
        else {
            // After a sibling; after itself, a window of its own block or
            // one that is not a sibling, it stays where it is.
            size_t a = index_in(rest, after);
            pos = a < rest.size() ? a + 1 : here;
        }
        // Within the band, above the shell window, and above the owner.
        if (band && pos > first_normal)
            pos = first_normal;
        if (!band && pos < first_normal)
            pos = first_normal;
        if (pos > bottom)
            pos = bottom;
        if (top_level && w->owner) {
            size_t o = index_in(rest, w->owner);
            wnd *ow = find_wnd(w->owner);
            if (o < rest.size() && ow && topmost(ow) == band && pos > o)
                pos = o;
        }
    }
    rest.insert(rest.begin() + pos, block.begin(), block.end());
    return rest;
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
    if (!is_desktop(p->handle)) {
        auto &c = p->children;
        auto me = std::find(c.begin(), c.end(), w->handle);
        if (me != c.end()) {
            bool special = after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST || after == HWND_NOTOPMOST;
            // After itself or a window that is no sibling, or out of a
            // topmost band it is not in: it stays.
            if (after == w->handle || (!special && index_in(c, after) >= c.size()) ||
                (after == HWND_NOTOPMOST && !topmost(w)))
                return;
            c.erase(me);
        }
        c.insert(c.begin() + child_position(c, w, after), w->handle);
        return;
    }
    if (std::find(p->children.begin(), p->children.end(), w->handle) == p->children.end()) {
        // A new member of the list goes to its bottom first, so that a
        // window given as `after` keeps its meaning.
        p->children.push_back(w->handle);
    }
    bool band;
    std::vector<HWND> order = order_after(w, after, band);
    if (is_desktop(p->handle)) {
        // The windows that moved share w's band.
        for (HWND h : order) {
            wnd *x = find_wnd(h);
            if (x && (h == w->handle || owned_by(x, w->handle))) {
                if (band && h != the_shell)
                    x->ex_style |= WS_EX_TOPMOST;
                else
                    x->ex_style &= ~WS_EX_TOPMOST;
            }
        }
    }
    p->children = std::move(order);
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
        if (after == HWND_NOTOPMOST && !topmost(w))
            return true;
        if (after == HWND_BOTTOM)
            return me + 1 == c.size();
        std::vector<HWND> rest = c;
        rest.erase(rest.begin() + me);
        if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST && index_in(rest, after) == rest.size())
            return true;
        return child_position(rest, w, after) == me;
    }
    bool band;
    std::vector<HWND> order = order_after(w, after, band);
    if (is_desktop(p->handle) && w->handle != the_shell && band != topmost(w))
        return false;
    return order == p->children;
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
