// The non-client area as DefWindowProc draws it: the frame, the caption
// with the small icon, the title and the caption buttons, and the client
// edge; and where the caption buttons are, for WM_NCHITTEST and the
// close box.  Drawing goes through a window device context, which draws
// nowhere headless; nothing here sends a message.
#include "wm.h"

#include <map>

namespace {

// A rectangle means something only when its flag is set; otherwise it stays zero. One flag covers
// both the maximize and the minimize box.
struct caption_parts {
    RECT bar = {};              // the caption, window coordinates
    RECT icon = {}, close = {}, maximize = {}, minimize = {};
    bool has_icon = false, has_close = false, has_boxes = false;
};

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a plain bit
// test would give a caption to any window with a border.
bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The width of the frame outside the client edges.
int frame_width(DWORD style, DWORD ex)
{
    // The order matters because styles overlap: a captioned window also has the WS_BORDER bit, yet
    // must get the dialog frame of 3 and not the border of 1.
    if (style & WS_THICKFRAME)
        return metric(SM_CXFRAME);
    if ((ex & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME))
        return metric(SM_CXDLGFRAME);
    if (style & WS_BORDER)
        return metric(SM_CXBORDER);
    return 0;
}

// Both the drawing and the hit test take their layout from here, so what is seen and what can be
// clicked stay the same.
caption_parts caption_of(DWORD style, DWORD ex, int width)
{
    caption_parts c;
    if (!has_caption(style))
        return c;
    int f = frame_width(style, ex);
    int height = (ex & WS_EX_TOOLWINDOW) ? metric(SM_CYSMCAPTION) : metric(SM_CYCAPTION);
    // The bar is one row shorter than the caption metric; draw_nonclient fills that last row as a
    // separating line. With a frame of 4 and a caption of 19 the bar covers rows 4 to 21 and the
    // line is row 22.
    c.bar = {f, f, width - f, f + height - 1};
    // Without a system menu the caption has a title but neither buttons nor icon.
    if (!(style & WS_SYSMENU))
        return c;
    // With the default metrics a button is 16 by 14. In a window 200 wide with a frame of 4, the
    // close box is {178, 6, 194, 20}, the maximize box {160, 6, 176, 20} and the minimize box
    // {144, 6, 160, 20}.
    int bw = metric(SM_CXSIZE) - 2, bh = metric(SM_CYSIZE) - 4;
    int top = c.bar.top + (c.bar.bottom - c.bar.top - bh) / 2;
    c.close = {c.bar.right - 2 - bw, top, c.bar.right - 2, top + bh};
    c.has_close = true;
    // Either style brings both boxes, which touch each other, while a gap of 2 separates them from
    // the close box.
    if ((style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) && !(ex & WS_EX_TOOLWINDOW)) {
        c.has_boxes = true;
        c.maximize = {c.close.left - 2 - bw, top, c.close.left - 2, top + bh};
        c.minimize = {c.maximize.left - bw, top, c.maximize.left, top + bh};
    }
    if (!(ex & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW))) {
        int s = metric(SM_CXSMICON);
        int y = c.bar.top + (c.bar.bottom - c.bar.top - s) / 2;
        c.icon = {c.bar.left + 2, y, c.bar.left + 2 + s, y + s};
        c.has_icon = true;
    }
    return c;
}

// The caption button pressed, per window, until the button goes up.
std::map<HWND, int> &pressed()
{
    // The map is never deleted, so it remains usable while the process shuts down. Its users hold
    // wm_mutex around each access.
    static auto *m = new std::map<HWND, int>;
    return *m;
}

// LineTo leaves out the end point, so callers pass a coordinate one past the last pixel they want.
void line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// A caption button: a raised face (sunken while pressed) and its glyph.
void draw_button(HDC dc, RECT r, int which, bool down)
{
    // BF_ADJUST shrinks the rectangle to the inside of the edge, and the glyph is centred in what
    // is left.
    DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    if (down)
        OffsetRect(&r, 1, 1);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (which) {
    case HTCLOSE:
        // Each diagonal is drawn twice, one pixel apart, to make the cross two pixels thick.
        for (int d = 0; d < 2; d++) {
            line(dc, cx - 4 + d, cy - 3, cx + 3 + d, cy + 4);
            line(dc, cx - 4 + d, cy + 3, cx + 3 + d, cy - 4);
        }
        break;
    case HTMAXBUTTON:
        line(dc, cx - 4, cy - 4, cx + 4, cy - 4);
        line(dc, cx - 4, cy - 3, cx + 4, cy - 3);
        line(dc, cx - 4, cy - 3, cx - 4, cy + 4);
        line(dc, cx + 4, cy - 3, cx + 4, cy + 4);
        line(dc, cx - 4, cy + 4, cx + 5, cy + 4);
        break;
    case HTMINBUTTON:
        line(dc, cx - 4, cy + 3, cx + 2, cy + 3);
        line(dc, cx - 4, cy + 4, cx + 2, cy + 4);
        break;
    }
    // The pen has to be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

int caption_button_hit(HWND hwnd, POINT screen)
{
    DWORD style, ex;
    RECT wr;
    {
        // The lock covers just the copying of the styles. A window that no longer exists hits
        // nothing.
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w)
            return 0;
        style = w->style;
        ex = w->ex_style;
    }
    GetWindowRect(hwnd, &wr);
    caption_parts c = caption_of(style, ex, wr.right - wr.left);
    // The layout is in window coordinates. For a window at (100, 50) the screen point (280, 60)
    // becomes (180, 10), which lies in the close box of the example in caption_of.
    POINT p = {screen.x - wr.left, screen.y - wr.top};
    if (c.has_close && PtInRect(&c.close, p))
        return HTCLOSE;
    if (c.has_boxes && PtInRect(&c.maximize, p))
        return HTMAXBUTTON;
    if (c.has_boxes && PtInRect(&c.minimize, p))
        return HTMINBUTTON;
    if (c.has_icon && PtInRect(&c.icon, p))
        return HTSYSMENU;
    // Zero means no caption part was hit; the caller must look further.
    return 0;
}

// A negative value for active means that the function finds out itself whether the window is its
// thread's active one.
void draw_nonclient(HWND hwnd, const wstring16 &title, int active)
{
    DWORD style, ex;
    RECT wr, cr;
    HICON icon;
    int down;
    {
        // Everything the drawing needs is copied under the lock, and the drawing then works on the
        // copies without holding it.
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        if (!w || !visible_chain(w))
            return;
        style = w->style;
        ex = w->ex_style;
        wr = w->window_rect;
        cr = w->client_rect;
        // The window's own icons come first, slot 0 before slot 1, and the small icon of its class
        // is the last resort.
        icon = w->icons[0] ? w->icons[0] : w->icons[1] ? w->icons[1] : w->cls ? w->cls->icon_small : nullptr;
        if (active < 0)
            active = w->thread && w->thread->active == hwnd;
        auto it = pressed().find(hwnd);
        // Zero stands for no button held, which none of the three button hit codes equals.
        down = it == pressed().end() ? 0 : it->second;
    }
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    RECT r = {0, 0, width, height};
    int f = frame_width(style, ex);
    if (f > 1) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // The raised edge has taken 2 pixels, and each turn fills one more ring: two for a frame
        // of 4, one for a frame of 3.
        for (int i = 2; i < f; i++) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
            InflateRect(&r, -1, -1);
        }
    } else if (f == 1) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    caption_parts c = caption_of(style, ex, width);
    if (has_caption(style)) {
        FillRect(dc, &c.bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT under = {c.bar.left, c.bar.bottom, c.bar.right, c.bar.bottom + 1};
        FillRect(dc, &under, GetSysColorBrush(COLOR_3DFACE));
        if (c.has_icon && icon)
            DrawIconEx(dc, c.icon.left, c.icon.top, icon, c.icon.right - c.icon.left, c.icon.bottom - c.icon.top, 0,
                       nullptr, DI_NORMAL);
        // The title gets what is left between the icon and the leftmost button, with 2 pixels
        // spare on each side: 24 to 142 in a 200 wide window with all parts.
        RECT text = c.bar;
        text.left = (c.has_icon ? c.icon.right : c.bar.left) + 2;
        if (c.has_close)
            text.right = (c.has_boxes ? c.minimize.left : c.close.left) - 2;
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextW(dc, title.data(), static_cast<int>(title.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        if (c.has_close)
            draw_button(dc, c.close, HTCLOSE, down == HTCLOSE);
        if (c.has_boxes) {
            draw_button(dc, c.maximize, HTMAXBUTTON, down == HTMAXBUTTON);
            draw_button(dc, c.minimize, HTMINBUTTON, down == HTMINBUTTON);
        }
    }
    // The client edge lies round the client area.
    RECT client = {cr.left - wr.left, cr.top - wr.top, cr.right - wr.left, cr.bottom - wr.top};
    if (ex & WS_EX_CLIENTEDGE) {
        // The edge lies outside the client area, so the rectangle is grown by the edge's thickness
        // before drawing; otherwise the edge would cover client pixels.
        InflateRect(&client, metric(SM_CXEDGE), metric(SM_CYEDGE));
        DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    } else if (ex & WS_EX_STATICEDGE) {
        InflateRect(&client, 1, 1);
        DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
    }
    ReleaseDC(hwnd, dc);
}

// A press on a caption button holds it down; its release over the same
// button does what the button is for.  Only the close box acts: windows
// are not minimised or maximised.
bool nonclient_button(HWND hwnd, UINT msg, WPARAM hit, LPARAM lp, bool unicode)
{
    // False leaves every other hit code to the caller.
    if (hit != HTCLOSE && hit != HTMAXBUTTON && hit != HTMINBUTTON)
        return false;
    // The second press of a quick pair arrives as a double click, and it has to sink the button
    // like the first.
    if (msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK) {
        {
            wm_lock lock(wm_mutex);
            pressed()[hwnd] = static_cast<int>(hit);
        }
        // The new state is stored before the redraw, which reads it back from the map to choose
        // the sunken look.
        draw_nonclient(hwnd, window_text(hwnd), -1);
        return true;
    }
    bool was;
    {
        wm_lock lock(wm_mutex);
        auto it = pressed().find(hwnd);
        // The release counts only over the button that was pressed. Pressing the close box and
        // letting go over the maximize box closes nothing.
        was = it != pressed().end() && it->second == static_cast<int>(hit);
        // Forgotten whether or not it matched, so that the redraw below shows the buttons raised
        // again.
        pressed().erase(hwnd);
    }
    draw_nonclient(hwnd, window_text(hwnd), -1);
    // Sent last and without the lock, because the command may destroy the window; nothing after it
    // touches the handle.
    if (was && hit == HTCLOSE)
        send_message(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp, unicode);
    return true;
}
