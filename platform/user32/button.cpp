// The button control: push buttons (plain and default), check boxes,
// radio buttons and group boxes.  A click by mouse, by the space bar or by
// BM_CLICK checks the automatic kinds and tells the parent BN_CLICKED.
#include "controls.h"

namespace {

// State kept for one button window. `tracking` and `space` say which input is holding the button
// down, while `pushed` is only how it looks: it changes in BM_SETSTATE alone, so handlers go
// through set_pushed instead of writing it.
struct button_state : control_state {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool tracking = false; // the left button went down on it
    bool space = false;    // the space bar is down on it
    bool clicking = false; // BM_CLICK is on its way
    // The caller's handle: BM_SETIMAGE swaps it and BM_GETIMAGE returns it, and nothing here frees
    // it.
    HANDLE image = nullptr;

    void paint(HWND hwnd, HDC dc, HBRUSH brush) override;
};

// The kind is a number in the low style bits, not a set of flags, so it has to be masked and
// compared whole: BS_AUTORADIOBUTTON (9) also contains the bit of BS_DEFPUSHBUTTON (1).
UINT button_type(DWORD style) { return style & BS_TYPEMASK; }

bool is_radio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// Kinds that carry a check. For the others BM_SETCHECK changes nothing and BM_GETCHECK answers
// BST_UNCHECKED.
bool is_checkable(UINT type)
{
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return true;
    }
    return false;
}

// Tells the dialog manager how to treat the button. The two push button codes let it move the
// default from one button to another; a group box answers as static text because it takes no
// input.
LRESULT dialog_code(UINT type)
{
    switch (type) {
    case BS_PUSHBUTTON:
    case BS_PUSHBOX:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    }
    return DLGC_BUTTON;
}

// Push buttons: the face, the text in the middle, the focus inside; check
// boxes and radio buttons: the box and the text right of it; group boxes:
// an etched frame with the text in its top edge.
void button_state::paint(HWND hwnd, HDC dc, HBRUSH brush)
{
    DWORD style = control_style(hwnd);
    UINT type = button_type(style);
    bool enabled = !(style & WS_DISABLED);
    wstring16 text = window_text(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    if (type == BS_OWNERDRAW)
        return;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX) {
        draw_push_face(dc, r, pushed, type == BS_DEFPUSHBUTTON);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        draw_face_text(dc, text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
        if (focused) {
            InflateRect(&r, -2, -2);
            DrawFocusRect(dc, &r);
        }
        return;
    }
    FillRect(dc, &r, brush);
    if (type == BS_GROUPBOX) {
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        // The frame starts half a text line down, so its top edge runs through the middle of the
        // label: with a text height of 16 it starts 8 pixels below the top.
        RECT frame = {r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        SIZE size = {0, 0};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        // Filling this strip first wipes out the frame behind the text. For a text 40 wide it
        // spans 8 to 50 and the text starts at 9, which leaves one pixel free on either side.
        RECT label = {r.left + 8, r.top, r.left + 10 + size.cx, r.top + tm.tmHeight};
        FillRect(dc, &label, brush);
        label.left += 1;
        draw_face_text(dc, text, label, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, enabled);
        return;
    }
    const int box = 13;
    // Centres the box vertically: in a client area 20 high, (20 - 13) / 2 gives 3, so the box
    // covers 3 to 16.
    int top = (r.top + r.bottom - box) / 2;
    bool left_text = (style & BS_LEFTTEXT) != 0;
    RECT b = left_text ? RECT{r.right - box, top, r.right, top + box} : RECT{r.left, top, r.left + box, top + box};
    draw_check_mark(dc, b, is_radio(type), check, enabled);
    // The text takes what the box leaves, less a gap of 4 pixels, on whichever side BS_LEFTTEXT
    // puts it.
    RECT t = left_text ? RECT{r.left, r.top, r.right - box - 4, r.bottom} : RECT{r.left + box + 4, r.top, r.right, r.bottom};
    draw_face_text(dc, text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
    if (focused) {
        SIZE size = {0, 0};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        int middle = (r.top + r.bottom) / 2;
        // One pixel larger than the text all round. Rounding the lower half up keeps odd heights
        // whole: for a middle of 10 and a height of 13 the frame runs from 3 to 18, which is 13 +
        // 2.
        RECT f = {t.left - 1, middle - size.cy / 2 - 1, t.left + size.cx + 1, middle + (size.cy + 1) / 2 + 1};
        DrawFocusRect(dc, &f);
    }
}

// The automatic radio buttons of the group that `hwnd` belongs to among its
// siblings: from the nearest WS_GROUP at or before it to the next one.
std::vector<HWND> radio_group(HWND hwnd)
{
    std::vector<HWND> out;
    // Held only for the walk. The result is a copy of the handles, so click can send messages to
    // them after the lock is gone.
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    wnd *p = w ? find_wnd(w->parent) : nullptr;
    if (!p)
        return out;
    const std::vector<HWND> &sib = p->children;
    size_t at = 0;
    while (at < sib.size() && sib[at] != hwnd)
        at++;
    size_t first = at;
    // Without any WS_GROUP before it, the group starts at the first sibling.
    while (first > 0) {
        wnd *s = find_wnd(sib[first]);
        if (s && (s->style & WS_GROUP))
            break;
        first--;
    }
    // With siblings A (WS_GROUP), B, C and D (WS_GROUP), asking for C scans from A and stops at D.
    // The test `i > first` keeps A's own WS_GROUP from ending the scan at once. `hwnd` itself is
    // left out, so the caller does not clear the button it has just checked.
    for (size_t i = first; i < sib.size(); i++) {
        wnd *s = find_wnd(sib[i]);
        if (!s)
            continue;
        if (i > first && (s->style & WS_GROUP))
            break;
        if (sib[i] != hwnd && s->cls == w->cls && button_type(s->style) == BS_AUTORADIOBUTTON)
            out.push_back(sib[i]);
    }
    return out;
}

// Changes the look by message, so that the window's current procedure sees it too. The early
// return keeps a run of mouse moves from sending the same state again. The window may be gone when
// this returns.
void set_pushed(HWND hwnd, button_state &st, bool pushed, bool unicode)
{
    if (st.pushed == pushed)
        return;
    send_message(hwnd, BM_SETSTATE, pushed, 0, unicode);
}

// The click itself: the automatic kinds change their check, then the
// parent hears of it.
void click(HWND hwnd, bool unicode)
{
    // BS_CHECKBOX, BS_3STATE and BS_RADIOBUTTON match no case below: their check stays as it is,
    // and only the parent's answer to BN_CLICKED can change it.
    UINT type = button_type(control_style(hwnd));
    LRESULT check = send_message(hwnd, BM_GETCHECK, 0, 0, unicode);
    switch (type) {
    case BS_AUTOCHECKBOX:
        send_message(hwnd, BM_SETCHECK, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0, unicode);
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
        send_message(hwnd, BM_SETCHECK, (check + 1) % 3, 0, unicode);
        break;
    case BS_AUTORADIOBUTTON:
        send_message(hwnd, BM_SETCHECK, BST_CHECKED, 0, unicode);
        // The list was taken before the first message went out, and each message can run code that
        // destroys windows, so every handle is tested again just before use.
        for (HWND other : radio_group(hwnd))
            if (IsWindow(other))
                send_message(other, BM_SETCHECK, BST_UNCHECKED, 0, unicode);
        break;
    }
    if (IsWindow(hwnd))
        notify_parent(hwnd, BN_CLICKED, unicode);
}

bool point_inside(HWND hwnd, LPARAM lp)
{
    RECT r;
    GetClientRect(hwnd, &r);
    // The casts keep the sign. While the mouse is captured it can be left of or above the window,
    // and a low word of 0xFFFB must read as -5, not 65531.
    POINT p = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    return PtInRect(&r, p) != FALSE;
}

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    // Holding the shared pointer keeps the state alive to the end of this call, even if a message
    // sent below destroys the window.
    std::shared_ptr<button_state> st = control_data<button_state>(hwnd);
    if (!st)
        return 0;
    DWORD style = control_style(hwnd);
    UINT type = button_type(style);
    bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX;
    LRESULT result;
    // The shared handling goes first; when it returns true, `result` is the answer and the switch
    // below is not reached.
    if (common_control_message(hwnd, *st, msg, wp, lp, unicode, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, result))
        return result;
    switch (msg) {
    case WM_GETDLGCODE:
        return dialog_code(type);
    case WM_NCHITTEST:
        // Lets the mouse through to the controls that the group box surrounds.
        if (type == BS_GROUPBOX)
            return HTTRANSPARENT;
        break;
    case WM_ENABLE:
    case WM_SETTEXT: {
        // The default procedure has to run first, so that the repaint finds the new text or
        // enabled state.
        LRESULT r = def_window_proc(hwnd, msg, wp, lp, unicode);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_LBUTTONDBLCLK:
        // These kinds report the double click. For the rest it falls through and counts as another
        // press, so rapid clicks on a check box each toggle it.
        if ((style & BS_NOTIFY) || is_radio(type) || type == BS_OWNERDRAW) {
            notify_parent(hwnd, BN_DOUBLECLICKED, unicode);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type == BS_GROUPBOX)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // SetFocus sends messages to the old and new focus windows, and their handlers may have
        // destroyed this one.
        if (!IsWindow(hwnd))
            return 0;
        SetCapture(hwnd);
        st->tracking = true;
        set_pushed(hwnd, *st, true, unicode);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging off the button lets it up and dragging back pushes it again, while `tracking`
        // stays set until the release.
        if (st->tracking)
            set_pushed(hwnd, *st, point_inside(hwnd, lp), unicode);
        return 0;
    case WM_LBUTTONUP: {
        if (!st->tracking)
            return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED here; that handler then has
        // nothing left to cancel.
        st->tracking = false;
        // BM_CLICK sends no real position, so its release counts as inside whatever the size of
        // the window.
        bool inside = st->clicking || point_inside(hwnd, lp);
        set_pushed(hwnd, *st, false, unicode);
        ReleaseCapture();
        if (inside && IsWindow(hwnd))
            click(hwnd, unicode);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture lost in the middle of a press: the button comes up and no click follows.
        if (st->tracking) {
            st->tracking = false;
            set_pushed(hwnd, *st, false, unicode);
        }
        return 0;
    case WM_KEYDOWN:
        // The `space` test swallows the key's auto-repeat, so holding the bar down is one press.
        if (wp == VK_SPACE && type != BS_GROUPBOX && !st->space) {
            st->space = true;
            set_pushed(hwnd, *st, true, unicode);
        }
        return 0;
    case WM_KEYUP:
        // A release counts only if the press was seen here, so a bar already down when the focus
        // arrived does not click.
        if (wp == VK_SPACE && st->space) {
            st->space = false;
            set_pushed(hwnd, *st, false, unicode);
            click(hwnd, unicode);
        }
        return 0;
    case WM_SETFOCUS:
        st->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (style & BS_NOTIFY)
            notify_parent(hwnd, BN_SETFOCUS, unicode);
        return 0;
    case WM_KILLFOCUS:
        st->focused = false;
        // Losing the focus with the bar down cancels the press without a click.
        if (st->space) {
            st->space = false;
            set_pushed(hwnd, *st, false, unicode);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        if (style & BS_NOTIFY)
            notify_parent(hwnd, BN_KILLFOCUS, unicode);
        return 0;
    case BM_GETCHECK:
        return is_checkable(type) ? st->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (is_checkable(type)) {
            UINT check = static_cast<UINT>(wp);
            // Two-state kinds have no third state, so 2 is stored as 1.
            if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
                check = BST_CHECKED;
            st->check = check & (BST_CHECKED | BST_INDETERMINATE);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case BM_GETSTATE:
        // The check sits in the low two bits, below the flags: checked, pushed and focused
        // together give 1 + 4 + 8 = 13.
        return st->check | (st->pushed ? BST_PUSHED : 0) | (st->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: {
        bool pushed = wp != 0;
        if (pushed != st->pushed) {
            st->pushed = pushed;
            InvalidateRect(hwnd, nullptr, TRUE);
            if (style & BS_NOTIFY)
                notify_parent(hwnd, pushed ? BN_HILITE : BN_UNHILITE, unicode);
        }
        return 0;
    }
    case BM_SETSTYLE:
        // The kind of button changes, as between the default and a plain
        // push button; the other style bits stay.
        change_control_style(hwnd, BS_TYPEMASK, static_cast<DWORD>(wp) & BS_TYPEMASK);
        if (lp)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        if (!IsWindowEnabled(hwnd) || type == BS_GROUPBOX)
            return 0;
        st->clicking = true;
        // Sending a full press and release takes BM_CLICK down the same path as the mouse, with
        // focus, capture, highlight and click.
        send_message(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0, unicode);
        send_message(hwnd, WM_LBUTTONUP, 0, 0, unicode);
        st->clicking = false;
        return 0;
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(st->image);
    case BM_SETIMAGE: {
        HANDLE old = st->image;
        st->image = reinterpret_cast<HANDLE>(lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    }
    return def_window_proc(hwnd, msg, wp, lp, unicode);
}

} // namespace

// The two entry points differ only in the flag, which is handed on to the messages and
// notifications sent from here.
LRESULT WINAPI button_proc_a(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return button_proc(hwnd, msg, wp, lp, false); }
LRESULT WINAPI button_proc_w(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return button_proc(hwnd, msg, wp, lp, true); }
