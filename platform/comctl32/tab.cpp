// The tab control "SysTabControl32": a row of items, each a text and an
// image of the control's image list, drawn as tabs over a pane or, with
// TCS_BUTTONS, as buttons.  The layout is worked out from the current
// style, font, image list, padding and item size whenever it is asked
// for, so a style set with SetWindowLong takes effect at once.
//
// The item rectangle:
// - height: the height TCM_SETITEMSIZE gave (0 keeps the default), else
//   the font's height or the images' height, whichever is more, with the
//   vertical padding above and below;
// - width, with TCS_FIXEDWIDTH: the width TCM_SETITEMSIZE gave, 96 until
//   it is called; an image list widens it to hold one image inside the
//   item's 3-D edges (the image's width and two edges);
// - width, without it: the label's width with the horizontal padding on
//   each side, and an item with an image adds the image and one padding.
// Items lie side by side from the left, 2 pixels below the top (above the
// pane's bottom edge with TCS_BOTTOM), buttons 3 pixels apart from the
// top (or bottom).  A control without a parent notifies nobody.
#include "comctl32.h"
#include "layer_coords.h"

#include <exception>
#include <vector>

namespace {

const int default_fixed_width = 96;
const int default_padding_x = 6;
const int default_padding_y = 3;
const int tab_offset = 2;    // the row's distance from the edge; a selected tab grows into it
const int button_spacing = 3;

// An image below 0 means no image: such an item gets no extra width and its label is not shifted.
// The param is the caller's own value, stored and handed back unread.
struct tab_item {
    text16 text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

// The selected and focus members are indices into items, or -1 for none, so code that inserts or
// removes items has to adjust them. The font and the image list are plain handles that belong to
// the caller; deleting this record does not destroy them.
struct tab_state {
    std::vector<tab_item> items;
    HIMAGELIST images = nullptr;
    int item_cx = 0, item_cy = 0;
    // Tells a width of 0 that the caller asked for from one that was not set: once true, item_cx
    // counts even when it is 0, while an item_cy of 0 still means the default height.
    bool size_set = false;
    int pad_x = default_padding_x, pad_y = default_padding_y;
    int selected = -1;
    int focus = -1;
    HFONT font = nullptr;
};

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// Holds the window's DC with the control's font selected for as long as the object lives, so that
// text is measured with the font that paint draws with.
struct measure {
    HWND hwnd;
    HDC dc;
    HGDIOBJ old;
    measure(HWND h, HFONT font) : hwnd(h), dc(GetDC(h)) { old = SelectObject(dc, control_font(font)); }
    ~measure()
    {
        // The former font goes back first, because the DC must not be released with the caller's
        // font still selected.
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
    }
    int text_height()
    {
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        return tm.tmHeight;
    }
    int width(const text16 &s)
    {
        SIZE sz = {0, 0};
        GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &sz);
        return sz.cx;
    }
};

// False when there is no list or its handle has been destroyed, as ImageList_GetIconSize refuses
// such handles. Both sizes are zeroed first, so they are defined even then.
bool image_size(const tab_state &st, int &cx, int &cy)
{
    cx = cy = 0;
    return st.images && ImageList_GetIconSize(st.images, &cx, &cy);
}

int item_height(HWND hwnd, const tab_state &st)
{
    // A height given by the caller is final: neither padding nor image height is added to it.
    if (st.size_set && st.item_cy > 0)
        return st.item_cy;
    measure m(hwnd, st.font);
    int h = m.text_height();
    int icx, icy;
    // With a font 16 high, images 32 high and a vertical padding of 3, the item is 32 + 2 * 3 = 38
    // high. The images count even if no item uses one, which gives the whole row one height.
    if (image_size(st, icx, icy) && icy > h)
        h = icy;
    return h + 2 * st.pad_y;
}

int item_width(HWND hwnd, const tab_state &st, const tab_item &item, DWORD style)
{
    int icx, icy;
    bool images = image_size(st, icx, icy);
    if (style & (TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED)) {
        int w = st.size_set ? st.item_cx : default_fixed_width;
        // With images 32 wide and an edge of 2, the least width is 36, so a requested width of 20
        // becomes 36 and one of 50 stays. The item's own image index plays no part here.
        int least = images ? icx + 2 * GetSystemMetrics(SM_CXEDGE) : 0;
        return w > least ? w : least;
    }
    measure m(hwnd, st.font);
    // A label 40 wide with a padding of 6 gives 52; an image 16 wide makes it 52 + 16 + 6 = 74.
    int w = m.width(item.text) + 2 * st.pad_x;
    if (images && item.image >= 0)
        w += icx + st.pad_x;
    return w;
}

// The rectangles of all items in the client area.
std::vector<RECT> layout(HWND hwnd, const tab_state &st)
{
    DWORD style = style_of(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    bool buttons = (style & TCS_BUTTONS) != 0;
    int h = item_height(hwnd, st);
    int top;
    // In a client area 100 high with items 22 high, bottom tabs run from 76 to 98 and bottom
    // buttons from 78 to 100.
    if (style & TCS_BOTTOM)
        top = client.bottom - (buttons ? 0 : tab_offset) - h;
    else
        top = buttons ? 0 : tab_offset;
    std::vector<RECT> rects;
    long long x = 0; // many wide items may pass the int range
    for (const tab_item &item : st.items) {
        int w = item_width(hwnd, st, item, style);
        rects.push_back(clamped_rect(x, top, x + w, top + h));
        // Tabs touch and buttons leave a gap: after a first item 50 wide, the second starts at 50
        // as a tab and at 53 as a button.
        x += w + (buttons ? button_spacing : 0);
    }
    // There is one rectangle for each item, in the same order. Painting, hit testing and
    // TCM_GETITEMRECT use an item's index directly on this result.
    return rects;
}

// The height the row takes from the window, and the pane's border.
void adjust_rect(HWND hwnd, const tab_state &st, BOOL larger, RECT *r)
{
    // Turns a window rectangle into the display area inside it, or back when larger is set. With
    // tabs 22 high on top and an edge of 2, the row takes 24 and the border 4: (0, 0, 200, 100)
    // becomes (4, 24, 196, 96), and larger turns that into the first again.
    DWORD style = style_of(hwnd);
    bool buttons = (style & TCS_BUTTONS) != 0;
    long long row = item_height(hwnd, st) + (buttons ? button_spacing : tab_offset);
    long long border = buttons ? 0 : 2 * GetSystemMetrics(SM_CXEDGE);
    long long sign = larger ? -1 : 1;
    // The caller's edges may be anywhere in the int range.
    long long left = r->left, top = r->top, right = r->right, bottom = r->bottom;
    // The side that holds the row moves by the row alone; the border applies to the other three
    // sides.
    if (style & TCS_BOTTOM)
        bottom -= sign * row;
    else
        top += sign * row;
    left += sign * border;
    right -= sign * border;
    if (style & TCS_BOTTOM)
        top += sign * border;
    else
        bottom -= sign * border;
    *r = clamped_rect(left, top, right, bottom);
}

// The index of the item under the point, or -1. PtInRect leaves out the right and bottom edges, so
// the shared edge of two touching tabs belongs to the right one. The flags pointer may be null
// when the caller wants just the index.
int hit_test(HWND hwnd, const tab_state &st, POINT p, UINT *flags)
{
    std::vector<RECT> rects = layout(hwnd, st);
    for (size_t i = 0; i < rects.size(); i++)
        if (PtInRect(&rects[i], p)) {
            if (flags)
                *flags = TCHT_ONITEMLABEL;
            return static_cast<int>(i);
        }
    if (flags)
        *flags = TCHT_NOWHERE;
    return -1;
}

// A change of the selection by the user: the parent may refuse it.
void select_by_user(HWND hwnd, tab_state &st, int index)
{
    // The range check also serves the arrow keys, which pass the neighbour's index unchecked: at
    // either end of the row nothing happens. Choosing the selected item again sends no
    // notification.
    if (index < 0 || index >= static_cast<int>(st.items.size()) || index == st.selected)
        return;
    // Sent while st.selected still holds the old index, so a parent that asks for the selection
    // now learns which page is being left. A nonzero answer keeps that page.
    if (notify_parent(hwnd, TCN_SELCHANGING))
        return;
    st.selected = index;
    st.focus = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    // Comes after the new index is stored, because a parent usually reads it with TCM_GETCURSEL to
    // decide which page to show.
    notify_parent(hwnd, TCN_SELCHANGE);
}

void paint(HWND hwnd, tab_state &st)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    DWORD style = style_of(hwnd);
    bool buttons = (style & TCS_BUTTONS) != 0;
    RECT client;
    GetClientRect(hwnd, &client);
    std::vector<RECT> rects = layout(hwnd, st);
    if (!buttons) {
        RECT pane = client;
        // The pane starts exactly where the tabs end: tabs 22 high on top run from 2 to 24, and
        // the pane's top is 24. This has to agree with the offsets in layout.
        int row = item_height(hwnd, st) + tab_offset;
        if (style & TCS_BOTTOM)
            pane.bottom -= row;
        else
            pane.top += row;
        DrawEdge(dc, &pane, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    HGDIOBJ old = SelectObject(dc, control_font(st.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < rects.size(); i++) {
        RECT r = rects[i];
        bool selected = static_cast<int>(i) == st.selected;
        if (buttons) {
            DrawEdge(dc, &r, selected ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        } else {
            if (selected) {
                // A selected tab at (50, 2, 100, 24) is drawn as (48, 0, 102, 24). Just this local
                // copy grows; hit testing and TCM_GETITEMRECT keep the size from layout.
                InflateRect(&r, tab_offset, 0);
                if (style & TCS_BOTTOM)
                    r.bottom += tab_offset;
                else
                    r.top -= tab_offset;
            }
            // The edge below is drawn without BF_MIDDLE and leaves the inside alone, so the face
            // has to be filled first. The side towards the pane gets no edge, which joins the tab
            // to it.
            FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
            DrawEdge(dc, &r, EDGE_RAISED, BF_SOFT | BF_LEFT | BF_RIGHT | ((style & TCS_BOTTOM) ? BF_BOTTOM : BF_TOP));
        }
        RECT t = r;
        int icx, icy;
        // Takes off the same image width and padding that item_width added, so the label is
        // centred in the space meant for it.
        if (image_size(st, icx, icy) && st.items[i].image >= 0)
            t.left += icx + st.pad_x;
        // DT_NOPREFIX is not given, so an ampersand in a label underlines the character after it.
        DrawTextW(dc, st.items[i].text.data(), static_cast<int>(st.items[i].text.size()), &t,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // Depends on the window's keyboard focus as well as on st.focus, which is why WM_SETFOCUS
        // and WM_KILLFOCUS repaint the control.
        if (static_cast<int>(i) == st.focus && GetFocus() == hwnd) {
            RECT f = r;
            InflateRect(&f, -3, -3);
            DrawFocusRect(dc, &f);
        }
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

// Copies an item description into an item, the text in either set.
void take_item(tab_item &item, UINT mask, const TCITEMW *w, const TCITEMA *a)
{
    // Either w or a is set and the other is null. Fields whose mask bit is missing keep their
    // value, so the same code serves a new item and a partial change.
    if (mask & TCIF_TEXT)
        item.text = w ? (w->pszText ? text16(w->pszText) : text16()) : text_from_ansi(a->pszText);
    if (mask & TCIF_IMAGE)
        item.image = w ? w->iImage : a->iImage;
    if (mask & TCIF_PARAM)
        item.param = w ? w->lParam : a->lParam;
    if (mask & TCIF_STATE) {
        DWORD state_mask = w ? w->dwStateMask : a->dwStateMask;
        DWORD state = w ? w->dwState : a->dwState;
        // Just the bits in the state mask change: state 5 with mask 3 and new bits 2 becomes 4 | 2
        // = 6.
        item.state = (item.state & ~state_mask) | (state & state_mask);
    }
}

LRESULT insert_item(HWND hwnd, tab_state &st, int index, UINT mask, const TCITEMW *w, const TCITEMA *a)
{
    if (index < 0 || (!w && !a))
        return -1;
    // An index past the end appends; the index actually used is the result.
    if (index > static_cast<int>(st.items.size()))
        index = static_cast<int>(st.items.size());
    // The item is filled apart from the list, so running out of memory while its text is copied
    // leaves the list and the selection as they were.
    tab_item item;
    // No memory for the item is the refusal, -1, not an exception.
    try {
        take_item(item, mask, w, a);
        st.items.insert(st.items.begin() + index, item);
    } catch (const std::exception &) {
        return -1;
    }
    // Keeps the same item selected when it moves right: with item 1 selected, an insertion at 1
    // makes the selection 2. An index of -1 is not touched, since index is at least 0 here.
    if (st.selected >= index)
        st.selected++;
    if (st.focus >= index)
        st.focus++;
    // With nothing selected, item 0 becomes the selection, wherever the new item went. The parent
    // is not notified.
    if (st.selected < 0) {
        st.selected = 0;
        st.focus = 0;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

// Fills in the fields that the caller's mask asks for and leaves the others alone. Text goes into
// the caller's own buffer, bounded by cchTextMax.
LRESULT get_item(const tab_state &st, int index, TCITEMW *w, TCITEMA *a)
{
    if (index < 0 || index >= static_cast<int>(st.items.size()) || (!w && !a))
        return FALSE;
    const tab_item &item = st.items[index];
    UINT mask = w ? w->mask : a->mask;
    if (mask & TCIF_TEXT) {
        if (w)
            copy_text_w(item.text, w->pszText, w->cchTextMax);
        else
            copy_text_a(item.text, a->pszText, a->cchTextMax);
    }
    if (mask & TCIF_IMAGE)
        (w ? w->iImage : a->iImage) = item.image;
    if (mask & TCIF_PARAM)
        (w ? w->lParam : a->lParam) = item.param;
    // State bits outside the caller's state mask come back as 0.
    if (mask & TCIF_STATE)
        (w ? w->dwState : a->dwState) = item.state & (w ? w->dwStateMask : a->dwStateMask);
    return TRUE;
}

LRESULT CALLBACK tab_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Has to run before anything else, as it makes and frees the record. Messages without a
    // record, among them the final WM_NCDESTROY, get the default handling.
    tab_state *st = control_lifetime<tab_state>(hwnd, msg);
    if (!st)
        return DefWindowProcW(hwnd, msg, wp, lp);
    // Meaningful just for messages that carry an item index in wp. The cast turns an index passed
    // as -1 back into a negative number, which the range checks catch.
    int index = static_cast<int>(wp);
    switch (msg) {
    case TCM_INSERTITEMW: {
        const TCITEMW *item = reinterpret_cast<const TCITEMW *>(lp);
        return item ? insert_item(hwnd, *st, index, item->mask, item, nullptr) : -1;
    }
    case TCM_INSERTITEMA: {
        const TCITEMA *item = reinterpret_cast<const TCITEMA *>(lp);
        return item ? insert_item(hwnd, *st, index, item->mask, nullptr, item) : -1;
    }
    case TCM_SETITEMW:
    case TCM_SETITEMA: {
        if (index < 0 || index >= static_cast<int>(st->items.size()) || !lp)
            return FALSE;
        if (msg == TCM_SETITEMW)
            take_item(st->items[index], reinterpret_cast<const TCITEMW *>(lp)->mask, reinterpret_cast<const TCITEMW *>(lp),
                      nullptr);
        else
            take_item(st->items[index], reinterpret_cast<const TCITEMA *>(lp)->mask, nullptr,
                      reinterpret_cast<const TCITEMA *>(lp));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_GETITEMW:
        return get_item(*st, index, reinterpret_cast<TCITEMW *>(lp), nullptr);
    case TCM_GETITEMA:
        return get_item(*st, index, nullptr, reinterpret_cast<TCITEMA *>(lp));
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(st->items.size());
    case TCM_DELETEITEM:
        if (index < 0 || index >= static_cast<int>(st->items.size()))
            return FALSE;
        st->items.erase(st->items.begin() + index);
        // Deleting the selected item leaves nothing selected; no neighbour takes over. Deleting an
        // earlier one shifts the index along: with 3 selected, deleting item 1 gives 2.
        if (st->selected == index)
            st->selected = -1;
        else if (st->selected > index)
            st->selected--;
        if (st->focus >= static_cast<int>(st->items.size()))
            st->focus = static_cast<int>(st->items.size()) - 1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_DELETEALLITEMS:
        st->items.clear();
        st->selected = st->focus = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMRECT: {
        RECT *r = reinterpret_cast<RECT *>(lp);
        if (!r || index < 0 || index >= static_cast<int>(st->items.size()))
            return FALSE;
        *r = layout(hwnd, *st)[static_cast<size_t>(index)];
        return TRUE;
    }
    case TCM_GETCURSEL:
        return st->selected;
    // Selects without asking or telling the parent, unlike select_by_user. The result is the
    // former index, so -1 can mean a refused index or that nothing was selected before.
    case TCM_SETCURSEL: {
        int old = st->selected;
        if (index < 0 || index >= static_cast<int>(st->items.size()))
            return -1;
        st->selected = index;
        st->focus = index;
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_GETCURFOCUS:
        return st->focus;
    case TCM_SETCURFOCUS:
        // Moves the focus mark and leaves the selection alone; an index out of range is ignored.
        if (index >= 0 && index < static_cast<int>(st->items.size())) {
            st->focus = index;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case TCM_HITTEST: {
        TCHITTESTINFO *info = reinterpret_cast<TCHITTESTINFO *>(lp);
        return info ? hit_test(hwnd, *st, info->pt, &info->flags) : -1;
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(st->images);
    case TCM_SETIMAGELIST: {
        // The former list goes back to the caller, who still has to destroy it.
        HIMAGELIST old = st->images;
        st->images = reinterpret_cast<HIMAGELIST>(lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_SETITEMSIZE: {
        LRESULT old = MAKELONG(st->item_cx, st->item_cy);
        // Both sizes arrive as 16-bit halves of lp, so they lie between 0 and 65535.
        st->item_cx = LOWORD(lp);
        st->item_cy = HIWORD(lp);
        st->size_set = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_SETPADDING:
        st->pad_x = LOWORD(lp);
        st->pad_y = HIWORD(lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TCM_ADJUSTRECT:
        if (lp)
            adjust_rect(hwnd, *st, static_cast<BOOL>(wp), reinterpret_cast<RECT *>(lp));
        return 0;
    case TCM_GETROWCOUNT:
        // Items are laid out in a single row, however many there are.
        return st->items.empty() ? 0 : 1;
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);
    case WM_STYLECHANGED:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN: {
        // The halves are signed: 0xFFFE has to become -2, not 65534, for a point left of or above
        // the client area.
        POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        // The hit is worked out before SetFocus, which runs focus handlers that may change the
        // items; select_by_user checks the index against the list as it is by then.
        int hit = hit_test(hwnd, *st, p, nullptr);
        if (!(style_of(hwnd) & TCS_FOCUSNEVER))
            SetFocus(hwnd);
        if (hit >= 0)
            select_by_user(hwnd, *st, hit);
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_LEFT)
            select_by_user(hwnd, *st, st->selected - 1);
        else if (wp == VK_RIGHT)
            select_by_user(hwnd, *st, st->selected + 1);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        // Without DLGC_WANTARROWS a dialog would use the arrow keys to move between its controls,
        // and WM_KEYDOWN would not see them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        paint(hwnd, *st);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

void register_tab_class(HINSTANCE instance)
{
    // The redraw styles repaint the whole control when its size changes, as the pane follows the
    // client area. WM_ERASEBKGND is left to the default handling, which clears the space around
    // the tabs with this brush; a system colour is passed as its index plus 1.
    register_control_class(instance, WC_TABCONTROLW, tab_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}
