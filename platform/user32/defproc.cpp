// The default window procedure and the default dialog procedure.  Every
// message they cause goes through the real sending path.
#include "wm.h"

#include <climits>
#include <cstring>


namespace {

// Counts the default procedure on the thread's stack, for the trace.
struct defproc_scope {
    thread_state *t;
    // The constructor raises the count and the destructor lowers it, so each way out of a
    // procedure restores it. A default procedure entered again through a message it sent counts
    // one deeper.
    defproc_scope() : t(current_thread().get()) { t->defproc_depth++; }
    ~defproc_scope() { t->defproc_depth--; }
};

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Without the comparison against the whole
// mask, a window with just a thin border would count as captioned.
bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Draws the frame and the caption of a visible window: the caption's text
// is asked for, as drawing it needs.  `active` is -1 for the window's own
// state.
void draw_caption(HWND hwnd, bool unicode, int active)
{
    bool visible, caption;
    {
        // What is needed is copied out here and the lock dropped, because WM_GETTEXT below runs
        // the window's own procedure. A window that is gone comes out as not visible.
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        visible = w && visible_chain(w);
        caption = visible && has_caption(w->style);
    }
    if (!visible)
        return;
    wstring16 title;
    if (caption && unicode) {
        // The buffer takes 255 characters and the terminator, so a longer title is drawn cut off.
        // The first character is cleared beforehand so that a procedure which ignores WM_GETTEXT
        // yields an empty title.
        WCHAR text[256];
        text[0] = 0;
        send_message(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), true);
        title = text;
    } else if (caption) {
        char text[256];
        text[0] = 0;
        send_message(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), false);
        title = widen(text);
    }
    // Without a caption the title stays empty, but the rest of the frame still has to be drawn.
    draw_nonclient(hwnd, title, active);
}

// The part of a window under a point of the screen, as WM_NCHITTEST
// names it.  From the outside in: the sizing border of a resizable window
// (its corners as far as a caption button's size along each edge), the
// border of any other frame, the caption with its buttons and icon, the
// menu bar, the scroll bars, the client area.
LRESULT hit_test(HWND hwnd, POINT p)
{
    RECT wr, cr;
    DWORD style, ex;
    bool menu;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w)
            return HTNOWHERE;
        style = w->style;
        ex = w->ex_style;
        // A child window counts as having no menu bar, whatever its menu field holds.
        menu = w->menu && menu_valid(w->menu) && !is_child_style(style);
    }
    GetWindowRect(hwnd, &wr);
    if (!PtInRect(&wr, p))
        return HTNOWHERE;
    GetClientRect(hwnd, &cr);
    // Both corners go from client to screen coordinates, so that `cr` can be compared with `p` and
    // `wr`.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT *>(&cr), 2);
    // Once this test has failed, everything below deals with points of the frame alone.
    if (PtInRect(&cr, p))
        return HTCLIENT;

    RECT inner = wr;
    if (style & WS_THICKFRAME) {
        InflateRect(&inner, -metric(SM_CXFRAME), -metric(SM_CYFRAME));
        if (!PtInRect(&inner, p)) {
            int cx = metric(SM_CXSIZE), cy = metric(SM_CYSIZE);
            // The corners reach along the edges beyond the border's own thickness. With wr.left at
            // 100 and cx 18, a point on the top border at x 110 is HTTOPLEFT, since 110 < 118, and
            // one at x 130 is HTTOP.
            bool left = p.x < wr.left + cx, right = p.x >= wr.right - cx;
            bool top = p.y < wr.top + cy, bottom = p.y >= wr.bottom - cy;
            if (p.y < inner.top)
                return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
            if (p.y >= inner.bottom)
                return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
            if (p.x < inner.left)
                return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
            // The point is outside `inner` but not above, below or left of it, so it is on the
            // right border.
            return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
        }
    } else {
        // WS_DLGFRAME is also one of the caption's two bits, so a captioned window without a
        // sizing border gets the dialog frame's thickness here.
        if ((ex & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME))
            InflateRect(&inner, -metric(SM_CXDLGFRAME), -metric(SM_CYDLGFRAME));
        else if (style & WS_BORDER)
            InflateRect(&inner, -metric(SM_CXBORDER), -metric(SM_CYBORDER));
        // With none of these styles `inner` still equals `wr`, which holds the point, so this test
        // cannot fail.
        if (!PtInRect(&inner, p))
            return HTBORDER;
    }
    if (has_caption(style)) {
        int height = (ex & WS_EX_TOOLWINDOW) ? metric(SM_CYSMCAPTION) : metric(SM_CYCAPTION);
        // The frame is already ruled out, so the point is at or below inner.top and the lower end
        // of the caption is the only limit to check.
        if (p.y < inner.top + height) {
            if (int button = caption_button_hit(hwnd, p))
                return button;
            return HTCAPTION;
        }
    }
    // The point is outside the client area but may still lie within its width or its height. That
    // tells the menu bar and the scroll bars from the corners beside them.
    bool across = p.x >= cr.left && p.x < cr.right;
    bool down = p.y >= cr.top && p.y < cr.bottom;
    if (menu && p.y < cr.top && across)
        return HTMENU;
    // The scroll bars lie just outside the client area, as WM_NCCALCSIZE takes their size off its
    // right and bottom. With cr.right at 300 and a bar 16 wide, x from 300 to 315 is in the bar.
    bool in_vscroll = (style & WS_VSCROLL) && p.x >= cr.right && p.x < cr.right + metric(SM_CXVSCROLL);
    bool in_hscroll = (style & WS_HSCROLL) && p.y >= cr.bottom && p.y < cr.bottom + metric(SM_CYHSCROLL);
    if (in_vscroll && down)
        return HTVSCROLL;
    if (in_hscroll && across)
        return HTHSCROLL;
    // Where the two strips cross, the point is neither `down` nor `across`: this is the square
    // between the ends of both bars.
    if (in_vscroll && in_hscroll)
        return HTSIZE;
    // The client edges lie between the frame and the client area.
    if (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
        return HTBORDER;
    return HTNOWHERE;
}

// A class background may be a system colour's index plus one instead of a handle; the one added
// keeps index 0 apart from no brush. COLOR_WINDOW is 5, so a value of 6 becomes
// GetSysColorBrush(5). Null and larger values come back unchanged.
HBRUSH brush_of(HBRUSH b)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(b);
    if (v && v <= COLOR_GRADIENTINACTIVECAPTION + 1)
        return GetSysColorBrush(static_cast<int>(v - 1));
    return b;
}

// Stores the text as wide characters whichever set it arrives in; a null pointer stores an empty
// text. The caller's string is read before the lock is taken. False means the window is gone.
bool set_text(HWND hwnd, LPARAM lp, bool unicode)
{
    wstring16 text;
    if (lp) {
        if (unicode)
            text = wstr(reinterpret_cast<LPCWSTR>(lp));
        else
            text = widen(reinterpret_cast<LPCSTR>(lp));
    }
    wm_lock lock(wm_mutex);
    wnd *w = find_wnd(hwnd);
    if (!w)
        return false;
    w->text = text;
    return true;
}

// ---- dialogs -------------------------------------------------------------

bool is_dialog_child(HWND dlg, HWND h) { return h && IsChild(dlg, h); }

// Children of a dialog in order, for the tab and default-button searches.
std::vector<HWND> dialog_controls(HWND dlg)
{
    // The result is a copy, so callers can send messages while walking it without holding the
    // lock. A handle in it may be dead by the time it is used. It holds direct children only,
    // whereas is_dialog_child accepts deeper descendants too.
    std::vector<HWND> out;
    wm_lock lock(wm_mutex);
    wnd *d = find_wnd(dlg);
    if (d)
        out = d->children;
    return out;
}

// The first match in child order wins when several controls share an id. Each handle is looked up
// again, which passes over a control destroyed since the list was copied.
HWND control_by_id(HWND dlg, UINT id)
{
    for (HWND h : dialog_controls(dlg)) {
        wm_lock lock(wm_mutex);
        wnd *c = find_wnd(h);
        if (c && c->id == id)
            return h;
    }
    return nullptr;
}

// The caller must hold wm_mutex, since `w` is read here without taking it. A window with fewer
// than DLGWINDOWEXTRA extra bytes has no room for the pointer and yields null. memcpy avoids
// relying on the alignment of those bytes.
DLGPROC dialog_proc_of(wnd *w)
{
    if (w->extra.size() < DLGWINDOWEXTRA)
        return nullptr;
    LONG v;
    memcpy(&v, w->extra.data() + DWL_DLGPROC, 4);
    return reinterpret_cast<DLGPROC>(v);
}

// For these messages a dialog procedure's return value is the answer itself, such as a brush or an
// index. For others it says only whether the message was handled, and the answer is in
// DWL_MSGRESULT.
bool returns_directly(UINT msg)
{
    switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    }
    return false;
}

// Runs when the dialog procedure has not handled the message. Cases that end in def_window_proc
// add the dialog's bookkeeping to the ordinary default; the others replace it.
LRESULT dialog_default(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    switch (msg) {
    case DM_SETDEFID: {
        UINT old;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            if (!w)
                return FALSE;
            // The new id is in place before any button is told, so a DM_GETDEFID sent during the
            // restyling already gets it.
            old = w->dialog.def_id;
            w->dialog.def_id = static_cast<UINT>(wp);
        }
        if (old != wp) {
            // The push buttons show which of them is the default.
            HWND a = old ? control_by_id(hwnd, old) : nullptr;
            // A control that does not report itself as a default push button is left alone, as
            // BM_SETSTYLE would mean nothing to it. The old button is restyled before the new one,
            // so the two are not both shown as default.
            if (a && (send_message(a, WM_GETDLGCODE, 0, 0, unicode) & DLGC_DEFPUSHBUTTON))
                send_message(a, BM_SETSTYLE, BS_PUSHBUTTON, TRUE, unicode);
            HWND b = wp ? control_by_id(hwnd, static_cast<UINT>(wp)) : nullptr;
            if (b && (send_message(b, WM_GETDLGCODE, 0, 0, unicode) & DLGC_UNDEFPUSHBUTTON))
                send_message(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE, unicode);
        }
        return TRUE;
    }
    case DM_GETDEFID: {
        UINT id;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            if (!w)
                return 0;
            id = w->dialog.def_id;
        }
        if (id)
            return MAKELONG(id, DC_HASDEFID);
        // With no id recorded, the first child that reports itself as the default push button
        // supplies one. The result has the id in its low word and DC_HASDEFID in its high word; 0
        // means no default.
        for (HWND h : dialog_controls(hwnd))
            if (send_message(h, WM_GETDLGCODE, 0, 0, unicode) & DLGC_DEFPUSHBUTTON)
                return MAKELONG(GetWindowLongA(h, GWL_ID), DC_HASDEFID);
        return 0;
    }
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wp);
        // The dialog asks itself, which gives its own procedure the chance to choose the brush. If
        // that yields null, the dialog face colour is used.
        HBRUSH b = reinterpret_cast<HBRUSH>(
            send_message(hwnd, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(hwnd), unicode));
        if (!b)
            b = GetSysColorBrush(COLOR_3DFACE);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, b);
        return 1;
    }
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = GetFocus();
            // A focus outside the dialog is not recorded, so the control saved earlier is kept.
            if (is_dialog_child(hwnd, f)) {
                wm_lock lock(wm_mutex);
                wnd *w = find_wnd(hwnd);
                if (w)
                    w->dialog.saved_focus = f;
            }
        } else if (IsWindowVisible(hwnd)) {
            HWND saved;
            {
                wm_lock lock(wm_mutex);
                wnd *w = find_wnd(hwnd);
                saved = w ? w->dialog.saved_focus : nullptr;
            }
            // The saved control may have been destroyed or moved elsewhere since, so it is checked
            // again. A null handle fails the same check.
            if (is_dialog_child(hwnd, saved))
                dialog_set_focus(saved, unicode);
        }
        return 0;
    case WM_SHOWWINDOW:
        if (!wp) {
            HWND f = GetFocus();
            if (is_dialog_child(hwnd, f)) {
                wm_lock lock(wm_mutex);
                wnd *w = find_wnd(hwnd);
                if (w)
                    w->dialog.saved_focus = f;
            }
        }
        return def_window_proc(hwnd, msg, wp, lp, unicode);
    case WM_SETFOCUS: {
        HWND saved;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            saved = w ? w->dialog.saved_focus : nullptr;
        }
        // The order of choice is the saved control, then the item found by a search with no
        // starting point, then the dialog itself.
        HWND target = is_dialog_child(hwnd, saved) ? saved : next_dialog_item(hwnd, nullptr, false, true);
        dialog_set_focus(target ? target : hwnd, unicode);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target = nullptr;
        // The low word of lParam decides what wParam is: the handle of the control to focus, or a
        // direction in which nonzero means backwards.
        if (LOWORD(lp))
            target = reinterpret_cast<HWND>(wp);
        else {
            // The next or previous tab stop from the focus, by the
            // navigation rules of GetNextDlgTabItem.
            HWND f = GetFocus();
            if (!is_dialog_child(hwnd, f))
                f = nullptr;
            target = next_dialog_item(hwnd, f, wp != 0, true, wp && !f);
        }
        // The handle may come straight from the sender, and the search may find nothing, so both
        // are checked.
        if (target && IsWindow(target))
            dialog_set_focus(target, unicode);
        return 0;
    }
    case WM_CLOSE: {
        // IDCANCEL's BN_CLICKED, unless that control is there but disabled.
        HWND cancel = control_by_id(hwnd, IDCANCEL);
        // A dialog without such a control still gets the command, with a null handle in lParam.
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        // The dialog is not destroyed here, unlike in the plain WM_CLOSE default; its procedure
        // decides what cancelling does. Posting lets WM_CLOSE return before the command is
        // handled.
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NCDESTROY: {
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            // This drops the saved focus, default id and font together, so later queries see none
            // of them.
            if (w)
                w->dialog = dialog_info();
        }
        return def_window_proc(hwnd, msg, wp, lp, unicode);
    }
    case WM_GETDLGCODE:
        return 0;
    case WM_GETFONT: {
        // The font of the dialog's template.
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        return w ? reinterpret_cast<LRESULT>(w->dialog.font) : 0;
    }
    }
    return def_window_proc(hwnd, msg, wp, lp, unicode);
}

} // namespace

// Answers 0 to everything once the window is gone. Cases look the window up again under a short
// lock instead of keeping a pointer, because the messages they send can destroy it.
LRESULT def_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    {
        wm_lock lock(wm_mutex);
        if (!find_wnd(hwnd))
            return 0;
    }
    defproc_scope scope;
    switch (msg) {
    case WM_NCCREATE: {
        // The ANSI and wide records have the same layout and differ only in the type of their
        // string pointers, so one cast serves both.
        const CREATESTRUCTW *cs = reinterpret_cast<const CREATESTRUCTW *>(lp);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            // The title is read in the character set of the record it
            // came in, which need not be that of this default procedure:
            // an ANSI window's procedure may call DefWindowProcW.
            bool text_unicode = unicode;
            {
                wm_lock lock(wm_mutex);
                wnd *w = find_wnd(hwnd);
                if (w)
                    for (const wnd::creation_title &t : w->creation_titles)
                        if (t.text && t.text == cs->lpszName)
                            text_unicode = t.unicode;
            }
            // A name that starts with 0xFFFF is a resource ordinal, no text.
            if (text_unicode ? cs->lpszName[0] != 0xFFFF
                             : static_cast<unsigned char>(reinterpret_cast<LPCSTR>(cs->lpszName)[0]) != 0xFF)
                set_text(hwnd, reinterpret_cast<LPARAM>(cs->lpszName), text_unicode);
        }
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // lParam points to a RECT or to NCCALCSIZE_PARAMS, whose first member is a RECT, so the
        // cast holds for either value of wParam. The window's rectangle goes in and the client
        // area's comes out.
        RECT *r = reinterpret_cast<RECT *>(lp);
        if (!r)
            return 0;
        RECT in;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            if (!w)
                return 0;
            // With insets of 4 on each side and a vertical bar 16 wide, in.right is 20, and a
            // window from 0 to 200 gets a client area from 4 to 180.
            frame_insets(w->style, w->ex_style, w->menu && menu_valid(w->menu), in);
            if (w->style & WS_VSCROLL)
                in.right += metric(SM_CXVSCROLL);
            if (w->style & WS_HSCROLL)
                in.bottom += metric(SM_CYHSCROLL);
        }
        // The rectangle is the sender's and may hold any edges.
        *r = clamped_rect(static_cast<long long>(r->left) + in.left, static_cast<long long>(r->top) + in.top,
                          static_cast<long long>(r->right) - in.right, static_cast<long long>(r->bottom) - in.bottom);
        // A window smaller than its frame would come out inverted. With edges 0 and 10 and insets
        // of 8, left is 8 and right 2, so right is raised to 8 and the width is 0.
        if (r->right < r->left)
            r->right = r->left;
        if (r->bottom < r->top)
            r->bottom = r->top;
        return 0;
    }
    case WM_NCACTIVATE:
        // An lParam of -1 asks for no redrawing of the frame. TRUE lets the change of activation
        // go ahead either way.
        if (lp != -1)
            draw_caption(hwnd, unicode, wp != 0);
        return TRUE;
    case WM_NCPAINT:
        draw_caption(hwnd, unicode, -1);
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
        nonclient_button(hwnd, msg, wp, lp, unicode);
        return 0;
    case WM_NCHITTEST:
        // The casts keep the sign, as points left of or above the primary monitor are negative: a
        // low word of 0xFFF6 is -10, not 65526.
        return hit_test(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
    case WM_ERASEBKGND: {
        HBRUSH b;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            b = w && w->cls ? w->cls->background : nullptr;
        }
        // Without a class brush nothing is drawn, and 0 tells the sender that the background is
        // still not erased.
        if (!b)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, brush_of(b));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair draws nothing but validates the update region; otherwise WM_PAINT would keep
        // coming.
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETREDRAW: {
        // Drawing off and on: the visible bit alone.
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (w) {
            if (wp)
                w->style |= WS_VISIBLE;
            else
                w->style &= ~WS_VISIBLE;
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS *p = reinterpret_cast<const WINDOWPOS *>(lp);
        if (!p)
            return 0;
        RECT c;
        DWORD style;
        {
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            if (!w)
                return 0;
            // Position and size are copied before any message goes out, so WM_SIZE reports the
            // values from before WM_MOVE was handled.
            c = w->client_rect;
            style = w->style;
        }
        if (!(p->flags & SWP_NOCLIENTMOVE))
            send_message(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top), unicode);
        // The handler of WM_MOVE may have destroyed the window.
        if (!(p->flags & SWP_NOCLIENTSIZE) && IsWindow(hwnd)) {
            WPARAM kind = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
            send_message(hwnd, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top), unicode);
        }
        return 0;
    }
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimized, and then it does not take the focus.
        if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp))
            SetFocus(hwnd);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off: 0xF063
        // still counts as SC_CLOSE, 0xF060. WM_CLOSE is sent, not carried out here, so the
        // window's procedure can refuse it.
        if ((wp & 0xFFF0) == SC_CLOSE)
            send_message(hwnd, WM_CLOSE, 0, 0, unicode);
        return 0;
    case WM_GETTEXT: {
        if (!wp || !lp)
            return 0;
        wstring16 text = window_text(hwnd);
        // wParam counts characters; no title comes near a count past INT_MAX.
        int size = wp > INT_MAX ? INT_MAX : static_cast<int>(wp);
        if (unicode)
            return copy_out_w(text, reinterpret_cast<LPWSTR>(lp), size);
        return copy_out_a(text, reinterpret_cast<LPSTR>(lp), size);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window_text(hwnd).size());
    case WM_SETTEXT:
        return set_text(hwnd, lp, unicode);
    case WM_GETICON:
    case WM_SETICON: {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w)
            return 0;
        // Any kind other than ICON_BIG shares slot 0. Both messages return the icon held on entry,
        // and WM_SETICON with a null lParam empties the slot.
        int slot = wp == ICON_BIG ? 1 : 0;
        HICON old = w->icons[slot];
        if (msg == WM_SETICON)
            w->icons[slot] = reinterpret_cast<HICON>(lp);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        return FALSE;
    case WM_CANCELMODE:
        // A capture held by another window is left alone.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        // Edit controls and list boxes get the window colour, the others the dialog face. The text
        // background and the brush share one colour, so text does not stand out as a box.
        bool window_colour = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window_colour ? COLOR_WINDOW : COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window_colour ? COLOR_WINDOW : COLOR_3DFACE));
    }
    case WM_NOTIFYFORMAT:
        // The answer follows the window's own character set, not that of the entry called.
        return IsWindowUnicode(hwnd) ? NFR_UNICODE : NFR_ANSI;
    }
    return 0;
}

// Offers the message to the dialog procedure first and falls back to dialog_default when that
// returns 0. A window becomes a dialog simply by having this procedure run for it.
LRESULT def_dlg_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    DLGPROC proc;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w)
            return 0;
        w->is_dialog = true;
        proc = dialog_proc_of(w);
        if (w->extra.size() >= DLGWINDOWEXTRA) {
            // Clearing the slot keeps an earlier message's result from being returned for this
            // one.
            LONG zero = 0;
            memcpy(w->extra.data() + DWL_MSGRESULT, &zero, 4);
        }
    }
    if (proc) {
        // The lock has been released by now, so the dialog procedure can send messages or destroy
        // the window.
        INT_PTR r = proc(hwnd, msg, wp, lp);
        if (r) {
            if (returns_directly(msg))
                return r;
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(hwnd);
            // If the window went away during the call, its result slot went too, and the
            // procedure's own return value has to do.
            if (!w || w->extra.size() < DLGWINDOWEXTRA)
                return r;
            LONG v;
            // A procedure that stores 5 in DWL_MSGRESULT and returns TRUE makes the result 5; one
            // that returns TRUE without storing anything gives 0.
            memcpy(&v, w->extra.data() + DWL_MSGRESULT, 4);
            return v;
        }
        // An unhandled message that destroyed the window gets no default treatment.
        if (!IsWindow(hwnd))
            return 0;
    }
    // A message that dialog_default passes on to def_window_proc is counted twice, once here and
    // once there.
    defproc_scope scope;
    return dialog_default(hwnd, msg, wp, lp, unicode);
}

extern "C" {

// The two entries differ only in the flag, which sets how text is read and written and goes along
// with the messages sent from here.
LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return def_window_proc(hwnd, msg, wp, lp, false);
}

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return def_window_proc(hwnd, msg, wp, lp, true);
}

// The flag reaches only the default handling; the dialog procedure is called directly, with the
// parameters as they came.
LRESULT WINAPI DefDlgProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return def_dlg_proc(hwnd, msg, wp, lp, false); }
LRESULT WINAPI DefDlgProcW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return def_dlg_proc(hwnd, msg, wp, lp, true); }

} // extern "C"
