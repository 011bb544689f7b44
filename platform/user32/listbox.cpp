// The list box control: its items, the selection in single, multiple
// (LBS_MULTIPLESEL) and extended (LBS_EXTENDEDSEL) mode, the anchor and
// caret, selection by mouse and keyboard, and the LBN_ notifications of
// LBS_NOTIFY.  Items have a fixed height, the system font's 16 pixels
// unless LB_SETITEMHEIGHT changes it.
//
// Costs with n items: adding or finding an item by index is O(1) (a sorted
// list box inserts in O(log n + n)), deleting one O(n); the selection count
// is kept, so LB_GETSELCOUNT is O(1); LB_GETSELITEMS and a range selection
// are O(n).
#include "controls.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// The mode is worked out from the window style by mode_of on each message and is not stored. It
// decides where the selection lives: single mode uses listbox_state::selected, the other two use
// the flag in each item.
enum class select_mode { single, multiple, extended };

// With strings, `text` holds the item and `data` is a separate value for LB_SETITEMDATA. Without
// strings, `data` is the item itself and `text` stays empty.
struct item {
    wstring16 text;
    ULONG_PTR data = 0;
    bool selected = false;
};

// Rules to keep: `selected_count` equals the number of items whose flag is set, `selected` and
// `anchor` are -1 or a valid index, and `item_height` is at least 1 because it is a divisor.
struct listbox_state : control_state {
    std::vector<item> items;
    int selected = -1; // single mode
    // Stays 0 in an empty list, so it may name no item; code that indexes with it must check the
    // count first.
    int caret = 0;
    // -1 means no anchor yet; a SHIFT selection then starts at the item chosen.
    int anchor = -1;
    int top = 0;
    int item_height = 16;
    int selected_count = 0; // multiple and extended modes
    bool tracking = false;  // the left button went down in it
    // 0 means none was set, and LB_GETLOCALE then answers with the user's default.
    LCID locale = 0;

    int count() const { return static_cast<int>(items.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }

    void paint(HWND hwnd, HDC dc, HBRUSH brush) override;
};

// LBS_NOSEL takes the multiple kinds away; the current item still moves.
select_mode mode_of(DWORD style)
{
    // The order of the tests matters: LBS_NOSEL wins over both multiple kinds, and LBS_EXTENDEDSEL
    // wins when LBS_MULTIPLESEL is set too.
    if (style & LBS_NOSEL)
        return select_mode::single;
    if (style & LBS_EXTENDEDSEL)
        return select_mode::extended;
    if (style & LBS_MULTIPLESEL)
        return select_mode::multiple;
    return select_mode::single;
}

// The items from the top index, a selected one in the highlight colours;
// an owner-drawn list box draws its own.
void listbox_state::paint(HWND hwnd, HDC dc, HBRUSH brush)
{
    DWORD style = control_style(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
        return;
    bool single = mode_of(style) == select_mode::single;
    SetBkMode(dc, TRANSPARENT);
    // Kept before the loop, which changes the DC's text colour for highlighted rows and must
    // restore it for the next plain one.
    COLORREF text = GetTextColor(dc);
    // Rows are placed relative to `top`, and a row cut off at the bottom is still drawn. With top
    // 3, height 16 and a client height of 40, items 3, 4 and 5 start at 0, 16 and 32; item 6 would
    // start at 48 and ends the loop.
    for (int i = top; i < count() && (i - top) * item_height < r.bottom; i++) {
        RECT line = {r.left, (i - top) * item_height, r.right, (i - top + 1) * item_height};
        bool on = single ? i == selected : items[i].selected;
        if (on)
            FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, on ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        RECT t = line;
        // The inset moves the text alone; the highlight above already filled the full width.
        t.left += 2;
        DrawTextW(dc, items[i].text.data(), static_cast<int>(items[i].text.size()), &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    }
}

// Tells whether an item's lParam is a text pointer or a plain value. Code that receives an item
// must ask this before it reads the lParam as text.
bool has_strings(DWORD style)
{
    return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
}

// Ignores case and gives a negative, zero or positive result. Sorting, exact search and prefix
// search share it, so they agree on which texts are equal.
int compare_text(const wstring16 &a, const wstring16 &b) { return lstrcmpiW(a.c_str(), b.c_str()); }

// Cuts the text to the prefix's length and compares the two: "Apple" against "ap" compares "Ap"
// with "ap" and matches. An empty prefix matches any text.
bool starts_with(const wstring16 &text, const wstring16 &prefix)
{
    return text.size() >= prefix.size() && compare_text(text.substr(0, prefix.size()), prefix) == 0;
}

// Counts whole rows: a client height of 100 with 16-pixel items gives 6. A window lower than one
// row still counts as 1, so that paging and scrolling have a usable step.
int page_of(HWND hwnd, const listbox_state &st)
{
    RECT r;
    GetClientRect(hwnd, &r);
    int page = (r.bottom - r.top) / st.item_height;
    return page > 0 ? page : 1;
}

// Scrolls by the least amount that shows the item: with top 0 and a page of 6, item 8 sets top to
// 3, so rows 3 to 8 show. It does not repaint; the callers invalidate the window afterwards.
void make_visible(HWND hwnd, listbox_state &st, int i)
{
    if (!st.valid(i))
        return;
    int page = page_of(hwnd, st);
    if (i < st.top)
        st.top = i;
    else if (i >= st.top + page)
        st.top = i - page + 1;
}

// Changes one flag and the count together. The index is not checked here, so callers must pass a
// valid one.
void set_item_selected(listbox_state &st, int i, bool on)
{
    // Setting a flag to the value it has must leave the count alone, or overlapping ranges would
    // count an item twice.
    if (st.items[i].selected == on)
        return;
    st.items[i].selected = on;
    st.selected_count += on ? 1 : -1;
}

// Selects the items from `first` to `last` (in either order) in the
// multiple modes, leaving the others as they are.
void select_range(listbox_state &st, int first, int last, bool on)
{
    if (first > last)
        std::swap(first, last);
    // Clamping both ends lets a range outside the list fall empty: with 5 items, 7 to 9 becomes 7
    // to 4 and the loop does not run. An empty list gives a last index of -1, with the same
    // effect.
    first = std::max(first, 0);
    last = std::min(last, st.count() - 1);
    for (int i = first; i <= last; i++)
        set_item_selected(st, i, on);
}

void clear_selection(listbox_state &st)
{
    // The kept count makes clearing an empty selection free, but it also means that a wrong count
    // of 0 would leave flags set.
    if (!st.selected_count)
        return;
    for (item &it : st.items)
        it.selected = false;
    st.selected_count = 0;
}

// A snapshot of the selection, to tell whether user input changed it.
struct selection_mark {
    int selected, count, caret;
    explicit selection_mark(const listbox_state &st)
        : selected(st.selected), count(st.selected_count), caret(st.caret)
    {
    }
};

void notify(HWND hwnd, UINT code, bool unicode)
{
    if (control_style(hwnd) & LBS_NOTIFY)
        notify_parent(hwnd, code, unicode);
}

// The user chose item `i` by mouse or key: `shift` extends from the anchor,
// `ctrl` keeps the rest of an extended selection.  `toggle` is a click or
// the space bar, which flip an item in the multiple modes.
void choose(HWND hwnd, listbox_state &st, int i, bool toggle, bool shift, bool ctrl, bool unicode)
{
    // An index outside the list is ignored, which covers an out-of-range answer from the parent in
    // parent_took_key.
    if (!st.valid(i))
        return;
    int old_selected = st.selected;
    bool changed = false;
    switch (mode_of(control_style(hwnd))) {
    case select_mode::single:
        st.selected = st.caret = st.anchor = i;
        changed = old_selected != i;
        break;
    // Without `toggle` only the caret moves here, and the parent gets no LBN_SELCHANGE.
    case select_mode::multiple:
        st.caret = i;
        if (toggle) {
            set_item_selected(st, i, !st.items[i].selected);
            st.anchor = i;
            changed = true;
        }
        break;
    case select_mode::extended:
        // The anchor stays put while SHIFT is used, so the range can grow and shrink around it:
        // with anchor 2, choosing 5 selects 2 to 5, and choosing 3 next leaves 2 to 3. With `ctrl`
        // the earlier selection is kept and the range is added to it.
        if (shift) {
            if (st.anchor < 0)
                st.anchor = i;
            if (!ctrl)
                clear_selection(st);
            select_range(st, st.anchor, i, true);
            changed = true;
        } else if (ctrl) {
            if (toggle) {
                set_item_selected(st, i, !st.items[i].selected);
                st.anchor = i;
                changed = true;
            }
        } else {
            // Must be read before the selection is cleared. It is false only when item `i` was
            // already the sole selected one.
            changed = !(st.selected_count == 1 && st.items[i].selected);
            clear_selection(st);
            set_item_selected(st, i, true);
            st.anchor = i;
        }
        st.caret = i;
        break;
    }
    make_visible(hwnd, st, i);
    InvalidateRect(hwnd, nullptr, TRUE);
    // The parent is told last, when selection, caret and scroll position are final, so what it
    // asks during the notification gets the new state.
    if (changed)
        notify(hwnd, LBN_SELCHANGE, unicode);
}

// The item under a point of the client area, or -1 below the last one.
int item_at(const listbox_state &st, int y)
{
    // Captured mouse input can lie above the client area; it counts as the top row.
    if (y < 0)
        return st.count() ? st.top : -1;
    // The client height is not considered, so a point below the window can name a row further
    // down, which choose then scrolls into view. With top 3 and height 16, y 40 gives item 5.
    int i = st.top + y / st.item_height;
    return st.valid(i) ? i : -1;
}

// Items shift when one is inserted before them; an index that names no
// item yet (the caret of an empty list) stays.
void shift_for_insert(listbox_state &st, int at)
{
    // Must run after the item is in the vector, because the old count is derived from the new one.
    // For the first item of an empty list it is 0, so a caret of 0 stays and lands on that item.
    int before = st.count() - 1; // the count before the insertion
    if (st.selected >= at)
        st.selected++;
    if (st.anchor >= at)
        st.anchor++;
    if (st.caret >= at && st.caret < before)
        st.caret++;
}

LRESULT insert_item(HWND hwnd, listbox_state &st, int at, LPARAM lp, bool unicode)
{
    DWORD style = control_style(hwnd);
    item it;
    if (has_strings(style)) {
        try {
            it.text = text_param(lp, unicode);
        } catch (const std::exception &) {
            return LB_ERRSPACE;
        }
    } else {
        it.data = static_cast<ULONG_PTR>(lp);
    }
    if (at < 0) {
        at = st.count();
        if ((style & LBS_SORT) && has_strings(style))
            at = static_cast<int>(std::upper_bound(st.items.begin(), st.items.end(), it,
                                                   [](const item &a, const item &b) {
                                                       return compare_text(a.text, b.text) < 0;
                                                   }) -
                                  st.items.begin());
    }
    try {
        st.items.insert(st.items.begin() + at, it);
    } catch (const std::exception &) {
        return LB_ERRSPACE;
    }
    shift_for_insert(st, at);
    InvalidateRect(hwnd, nullptr, TRUE);
    return at;
}

// Selection, anchor, caret and top are corrected after the removal so that none names a missing
// item. The result is the number of items left.
LRESULT delete_item(HWND hwnd, listbox_state &st, int i)
{
    if (!st.valid(i))
        return LB_ERR;
    // Deselected first, while the flag still exists, so that the selection count drops with the
    // item.
    set_item_selected(st, i, false);
    st.items.erase(st.items.begin() + i);
    if (st.selected == i)
        st.selected = -1;
    else if (st.selected > i)
        st.selected--;
    if (st.anchor == i)
        st.anchor = -1;
    else if (st.anchor > i)
        st.anchor--;
    // The count here is the one after the removal. A caret beyond the item follows its own item
    // down; a caret on it stays for the successor, or steps back if there is none: with 3 items
    // and the caret on 2, deleting 2 leaves it on 1.
    if (st.caret > i || (st.caret == i && st.caret >= st.count()))
        st.caret = st.caret > 0 ? st.caret - 1 : 0;
    if (st.top >= st.count())
        st.top = st.count() ? st.count() - 1 : 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    return st.count();
}

// Searches from the item after `after` and wraps round, so that item itself is tried last: with 4
// items and `after` 2 the order is 3, 0, 1, 2. An `after` of -1 or out of range starts at 0.
LRESULT find_item(const listbox_state &st, DWORD style, int after, LPARAM lp, bool exact, bool unicode)
{
    int n = st.count();
    if (!n)
        return LB_ERR;
    int start = after >= -1 && after < n ? after + 1 : 0;
    bool strings = has_strings(style);
    // The lParam is read as text only for a list with strings; otherwise it is a value to compare
    // with the items' data, and `exact` has no effect.
    wstring16 key = strings ? text_param(lp, unicode) : wstring16();
    for (int k = 0; k < n; k++) {
        const item &it = st.items[(start + k) % n];
        bool match = strings ? (exact ? compare_text(it.text, key) == 0 : starts_with(it.text, key))
                             : it.data == static_cast<ULONG_PTR>(lp);
        if (match)
            return (start + k) % n;
    }
    return LB_ERR;
}

// Gives the index a navigation key leads to, or -1 for other keys. The list must not be empty:
// with a last index of -1 the clamp would have its bounds reversed.
int key_target(HWND hwnd, const listbox_state &st, WPARAM vk)
{
    int page = page_of(hwnd, st);
    int last = st.count() - 1;
    int t;
    switch (vk) {
    case VK_UP: t = st.caret - 1; break;
    case VK_DOWN: t = st.caret + 1; break;
    // Paging moves one row less than a page, so one row stays in view as context: with a page of
    // 6, caret 10 goes to 5 or 15.
    case VK_PRIOR: t = st.caret - page + 1; break;
    case VK_NEXT: t = st.caret + page - 1; break;
    case VK_HOME: t = 0; break;
    case VK_END: t = last; break;
    default: return -1;
    }
    return std::clamp(t, 0, last);
}

// LBS_WANTKEYBOARDINPUT: the parent hears of a key (WM_VKEYTOITEM) or a
// character (WM_CHARTOITEM) first.  It answers -2 when it has handled it,
// an index to move there instead, -1 to leave it to the list box.  True
// when nothing is left to do.
bool parent_took_key(HWND hwnd, listbox_state &st, UINT message, WPARAM key, bool unicode)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return false;
    LRESULT r = send_message(parent, message, MAKEWPARAM(key, st.caret), reinterpret_cast<LPARAM>(hwnd), unicode);
    // The parent may destroy the list box while it handles the message; answering true makes the
    // caller stop before it touches the window again.
    if (r == -2 || !IsWindow(hwnd))
        return true;
    if (r < 0)
        return false;
    // A plain move without toggling: it selects the item in single and extended mode, and moves
    // only the caret in multiple mode. The key counts as taken even when the index is out of
    // range.
    choose(hwnd, st, static_cast<int>(r), false, false, false, unicode);
    return true;
}

LRESULT listbox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    std::shared_ptr<listbox_state> st = control_data<listbox_state>(hwnd);
    if (!st)
        return 0;
    DWORD style = control_style(hwnd);
    select_mode mode = mode_of(style);
    bool single = mode == select_mode::single;
    LRESULT result;
    if (common_control_message(hwnd, *st, msg, wp, lp, unicode, WM_CTLCOLORLISTBOX, result))
        return result;
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
        return insert_item(hwnd, *st, -1, lp, unicode);
    case LB_INSERTSTRING: {
        int at = static_cast<int>(wp);
        if (at < -1 || at > st->count())
            return LB_ERR;
        return insert_item(hwnd, *st, at == -1 ? st->count() : at, lp, unicode);
    }
    case LB_DELETESTRING:
        return delete_item(hwnd, *st, static_cast<int>(wp));
    case LB_RESETCONTENT:
        st->items.clear();
        st->selected = st->anchor = -1;
        st->caret = st->top = st->selected_count = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT:
        return st->count();
    case LB_GETTEXT: {
        int i = static_cast<int>(wp);
        if (!st->valid(i) || !lp)
            return LB_ERR;
        if (!has_strings(style)) {
            memcpy(reinterpret_cast<void *>(lp), &st->items[i].data, sizeof(ULONG_PTR));
            return sizeof(ULONG_PTR);
        }
        // The caller's buffer has room for the text, as LB_GETTEXTLEN told.
        const wstring16 &text = st->items[i].text;
        return copy_text(text, lp, static_cast<int>(text.size()) + 1, unicode);
    }
    case LB_GETTEXTLEN: {
        int i = static_cast<int>(wp);
        if (!st->valid(i))
            return LB_ERR;
        return has_strings(style) ? static_cast<LRESULT>(st->items[i].text.size()) : sizeof(ULONG_PTR);
    }
    case LB_GETITEMDATA: {
        int i = static_cast<int>(wp);
        return st->valid(i) ? static_cast<LRESULT>(st->items[i].data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        int i = static_cast<int>(wp);
        if (i == -1) {
            for (item &it : st->items)
                it.data = static_cast<ULONG_PTR>(lp);
            return TRUE;
        }
        if (!st->valid(i))
            return LB_ERR;
        st->items[i].data = static_cast<ULONG_PTR>(lp);
        return TRUE;
    }
    case LB_GETCURSEL:
        if (single)
            return st->selected >= 0 ? st->selected : LB_ERR;
        return st->count() ? st->caret : LB_ERR;
    case LB_SETCURSEL: {
        int i = static_cast<int>(wp);
        if (!single)
            return LB_ERR;
        if (i == -1) {
            st->selected = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return LB_ERR;
        }
        if (!st->valid(i))
            return LB_ERR;
        st->selected = st->caret = st->anchor = i;
        make_visible(hwnd, *st, i);
        InvalidateRect(hwnd, nullptr, TRUE);
        return i;
    }
    case LB_GETSEL: {
        int i = static_cast<int>(wp);
        if (!st->valid(i))
            return LB_ERR;
        return single ? st->selected == i : st->items[i].selected;
    }
    case LB_SETSEL: {
        int i = static_cast<int>(lp);
        if (single || (i != -1 && !st->valid(i)))
            return LB_ERR;
        if (i == -1) {
            select_range(*st, 0, st->count() - 1, wp != 0);
        } else {
            set_item_selected(*st, i, wp != 0);
            st->caret = st->anchor = i;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_SELITEMRANGE:
        if (single)
            return LB_ERR;
        select_range(*st, LOWORD(lp), HIWORD(lp), wp != 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
    case LB_SELITEMRANGEEX: {
        if (single)
            return LB_ERR;
        int first = static_cast<int>(wp), last = static_cast<int>(lp);
        select_range(*st, first, last, first <= last);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_GETSELCOUNT:
        return single ? LB_ERR : st->selected_count;
    case LB_GETSELITEMS: {
        if (single || !lp)
            return LB_ERR;
        int *out = reinterpret_cast<int *>(lp);
        int n = 0, room = static_cast<int>(wp);
        for (int i = 0; i < st->count() && n < room; i++)
            if (st->items[i].selected)
                out[n++] = i;
        return n;
    }
    case LB_GETANCHORINDEX:
        return st->anchor;
    case LB_SETANCHORINDEX: {
        int i = static_cast<int>(wp);
        if (!st->valid(i))
            return LB_ERR;
        st->anchor = i;
        return 0;
    }
    case LB_GETCARETINDEX:
        return st->caret;
    case LB_SETCARETINDEX: {
        int i = static_cast<int>(wp);
        if (!st->valid(i))
            return LB_ERR;
        st->caret = i;
        if (!LOWORD(lp))
            make_visible(hwnd, *st, i);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case LB_GETTOPINDEX:
        return st->top;
    case LB_SETTOPINDEX: {
        int i = static_cast<int>(wp);
        if (i != 0 && !st->valid(i))
            return LB_ERR;
        st->top = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case LB_GETITEMRECT: {
        int i = static_cast<int>(wp);
        RECT *r = reinterpret_cast<RECT *>(lp);
        if (!st->valid(i) || !r)
            return LB_ERR;
        RECT client;
        GetClientRect(hwnd, &client);
        r->left = 0;
        r->right = client.right;
        r->top = (i - st->top) * st->item_height;
        r->bottom = r->top + st->item_height;
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        RECT client;
        GetClientRect(hwnd, &client);
        POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        if (!st->count())
            return MAKELONG(0, 1);
        int i = st->top + (p.y < 0 ? 0 : p.y / st->item_height);
        bool outside = !PtInRect(&client, p) || i >= st->count();
        if (i >= st->count())
            i = st->count() - 1;
        return MAKELONG(i, outside ? 1 : 0);
    }
    case LB_GETITEMHEIGHT:
        return st->item_height;
    case LB_SETITEMHEIGHT: {
        int h = static_cast<int>(LOWORD(lp));
        if (h <= 0 || h > 255)
            return LB_ERR;
        st->item_height = h;
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return find_item(*st, style, static_cast<int>(wp), lp, msg == LB_FINDSTRINGEXACT, unicode);
    case LB_SELECTSTRING: {
        LRESULT i = find_item(*st, style, static_cast<int>(wp), lp, false, unicode);
        if (i == LB_ERR)
            return LB_ERR;
        if (single)
            st->selected = st->anchor = static_cast<int>(i);
        st->caret = static_cast<int>(i);
        make_visible(hwnd, *st, static_cast<int>(i));
        InvalidateRect(hwnd, nullptr, TRUE);
        return i;
    }
    case LB_INITSTORAGE:
        // The count is the caller's: room that cannot be had is
        // LB_ERRSPACE, and the items stay as they were.
        if (wp > st->items.max_size() - st->items.size())
            return LB_ERRSPACE;
        try {
            st->items.reserve(st->items.size() + wp);
        } catch (const std::exception &) {
            return LB_ERRSPACE;
        }
        return static_cast<LRESULT>(st->items.capacity());
    case LB_GETLOCALE:
        return st->locale ? st->locale : GetUserDefaultLCID();
    case LB_SETLOCALE: {
        LCID old = st->locale ? st->locale : GetUserDefaultLCID();
        st->locale = static_cast<LCID>(wp);
        return old;
    }
    case LB_SETTABSTOPS:
    case LB_SETCOLUMNWIDTH:
        return TRUE;
    case LB_SETHORIZONTALEXTENT:
    case LB_GETHORIZONTALEXTENT:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        SetCapture(hwnd);
        st->tracking = true;
        int i = item_at(*st, static_cast<short>(HIWORD(lp)));
        if (i >= 0)
            choose(hwnd, *st, i, true, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0, unicode);
        if (msg == WM_LBUTTONDBLCLK && IsWindow(hwnd))
            notify(hwnd, LBN_DBLCLK, unicode);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Dragging moves a single selection, or stretches an extended one.
        if (st->tracking && mode != select_mode::multiple) {
            int y = static_cast<short>(HIWORD(lp));
            int i = item_at(*st, y);
            if (i < 0 && st->count())
                i = st->count() - 1;
            if (i >= 0 && i != st->caret)
                choose(hwnd, *st, i, false, mode == select_mode::extended, false, unicode);
        }
        return 0;
    case WM_LBUTTONUP:
        if (st->tracking) {
            st->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        st->tracking = false;
        return 0;
    case WM_KEYDOWN: {
        if ((style & LBS_WANTKEYBOARDINPUT) && parent_took_key(hwnd, *st, WM_VKEYTOITEM, wp, unicode))
            return 0;
        if (!st->count())
            return 0;
        bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
        if (wp == VK_SPACE) {
            if (!single)
                choose(hwnd, *st, st->caret, true, mode == select_mode::extended && shift, ctrl, unicode);
            return 0;
        }
        int t = key_target(hwnd, *st, wp);
        if (t < 0)
            return 0;
        if (mode == select_mode::multiple || (mode == select_mode::extended && ctrl && !shift)) {
            // The focus rectangle moves alone.
            st->caret = t;
            make_visible(hwnd, *st, t);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        choose(hwnd, *st, t, false, shift && mode == select_mode::extended, ctrl, unicode);
        return 0;
    }
    case WM_CHAR: {
        // Type-ahead: the next item whose text starts with the character.
        WCHAR ch = char_param(wp, unicode);
        if ((style & LBS_WANTKEYBOARDINPUT) && parent_took_key(hwnd, *st, WM_CHARTOITEM, ch, unicode))
            return 0;
        if (ch < 0x20 || !has_strings(style) || !st->count())
            return 0;
        int n = st->count();
        for (int k = 1; k <= n; k++) {
            int i = (st->caret + k) % n;
            if (starts_with(st->items[i].text, wstring16(1, ch))) {
                choose(hwnd, *st, i, false, false, false, unicode);
                break;
            }
        }
        return 0;
    }
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        notify(hwnd, LBN_SETFOCUS, unicode);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        notify(hwnd, LBN_KILLFOCUS, unicode);
        return 0;
    }
    return def_window_proc(hwnd, msg, wp, lp, unicode);
}

} // namespace

// The two entry points differ in the flag alone, which says whether text and characters in the
// messages are ANSI or UTF-16. The stored text is UTF-16 for both.
LRESULT WINAPI listbox_proc_a(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return listbox_proc(hwnd, msg, wp, lp, false); }
LRESULT WINAPI listbox_proc_w(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return listbox_proc(hwnd, msg, wp, lp, true); }
