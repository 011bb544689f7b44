// The status bar "msctls_statusbar32": a strip along the bottom of its
// parent (the top with CCS_TOP), made of parts that each show a text.
// It places and sizes itself, full width and as high as its font needs,
// when it is created and whenever it gets WM_SIZE (which its parent
// passes on when it changes size); CCS_NORESIZE leaves that to the
// caller.  The window text is the text of part 0.
#include "comctl32.h"
#include "layer_coords.h"

#include <vector>

namespace {

// The borders around and between the parts: horizontal, vertical,
// between two parts.
const int border_x = 0, border_y = 2, border_between = 2;
const int simple_part = 255;

struct part {
    // Stays unused for part 0, whose text is the window text.
    text16 text;
    UINT kind = 0; // SBT_* drawing kind
};

// The record of one status bar. `rights` and `parts` run in parallel and must keep the same
// length, at least one, because part_rect and paint index both with the same number. The simple
// text lives apart from them, so switching simple mode on and off loses no part.
struct status_state {
    std::vector<int> rights = {-1}; // right edge of each part, -1 to the end
    std::vector<part> parts = std::vector<part>(1);
    part simple;
    bool is_simple = false;
    HFONT font = nullptr;
    int min_height = 0;
    // Set while place moves the window: SetWindowPos sends WM_SIZE back to status_proc, which
    // calls place again, and this flag stops that recursion.
    bool placing = false;
};

int bar_height(HWND hwnd, const status_state &st)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, control_font(st.font));
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    long long font_height = tm.tmHeight + 2 * border_y + 2;
    long long asked = static_cast<long long>(st.min_height) + 2 * border_y;
    long long h = font_height > asked ? font_height : asked;
    // No taller than a window can be, so that the bar still ends at its
    // parent's bottom.
    return h < LAYER_WINDOW_SIZE_MAX ? static_cast<int>(h) : LAYER_WINDOW_SIZE_MAX;
}

void place(HWND hwnd, status_state &st)
{
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    HWND parent = GetParent(hwnd);
    if ((style & CCS_NORESIZE) || !parent || st.placing)
        return;
    RECT pr;
    GetClientRect(parent, &pr);
    int h = bar_height(hwnd, st);
    // The low two style bits hold the alignment. In a parent 300 pixels high, a bar of 22 sits at
    // y 278.
    int y = (style & 3) == CCS_TOP ? 0 : pr.bottom - h;
    st.placing = true;
    SetWindowPos(hwnd, nullptr, 0, y, pr.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
    st.placing = false;
}

// The rectangle of part i in the client area: from the end of the part
// before it to its own right edge, cut at the bar's end; a part that starts
// past its own right edge or the bar's end is empty, at its start.
RECT part_rect(HWND hwnd, const status_state &st, int i)
{
    RECT c;
    GetClientRect(hwnd, &c);
    RECT r = {c.left + border_x, c.top + border_y, c.right - border_x, c.bottom - border_y};
    if (st.is_simple)
        return r;
    if (i > 0)
        r.left = clamp_int(static_cast<long long>(st.rights[i - 1] < 0 ? r.right : st.rights[i - 1]) + border_between);
    if (st.rights[i] >= 0 && st.rights[i] < r.right)
        r.right = st.rights[i];
    if (r.right < r.left)
        r.right = r.left;
    return r;
}

// Returns null for an index out of range. The pointer goes into the vector, so it must not be kept
// across SB_SETPARTS, which may move the parts.
part *part_of(status_state &st, int index)
{
    if (index == simple_part)
        return &st.simple;
    if (index < 0 || index >= static_cast<int>(st.parts.size()))
        return nullptr;
    return &st.parts[index];
}

text16 part_text(HWND hwnd, status_state &st, int index)
{
    if (index == 0) {
        int n = GetWindowTextLengthW(hwnd);
        // One extra place for the terminator; the buffer starts as zeros, so it reads as an empty
        // string even if nothing is copied.
        std::vector<WCHAR> buffer(static_cast<size_t>(n) + 1);
        GetWindowTextW(hwnd, buffer.data(), n + 1);
        return text16(buffer.data());
    }
    part *p = part_of(st, index);
    return p ? p->text : text16();
}

void paint(HWND hwnd, status_state &st)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_3DFACE));
    HGDIOBJ old = SelectObject(dc, control_font(st.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int count = st.is_simple ? 1 : static_cast<int>(st.parts.size());
    for (int i = 0; i < count; i++) {
        const part &p = st.is_simple ? st.simple : st.parts[i];
        RECT r = part_rect(hwnd, st, i);
        // Empty or inverted rectangles come from parts that lie past the right edge.
        if (r.right <= r.left)
            continue;
        if (!(p.kind & SBT_NOBORDERS))
            DrawEdge(dc, &r, (p.kind & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        RECT t = r;
        InflateRect(&t, -3, -1);
        // part_text would return the window text for index 0, so the simple text is taken directly
        // from its own record.
        text16 shown = st.is_simple ? p.text : part_text(hwnd, st, i);
        DrawTextW(dc, shown.data(), static_cast<int>(shown.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT set_text(HWND hwnd, status_state &st, WPARAM wp, const text16 &text)
{
    int index = LOBYTE(LOWORD(wp));
    part *p = part_of(st, index);
    if (!p)
        return FALSE;
    // The low byte of wp is the part and the next byte its drawing kind: 0x0201 means part 1 with
    // SBT_POPOUT. A nonzero high word is taken as the kind instead.
    p->kind = HIWORD(wp) ? HIWORD(wp) : (LOWORD(wp) & 0xFF00);
    // Part 0 is stored as the window text, where part_text reads it back, so WM_SETTEXT and
    // SB_SETTEXT change the same string.
    if (index == 0)
        DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    else
        p->text = text;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT CALLBACK status_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    status_state *st = control_lifetime<status_state>(hwnd, msg);
    if (!st)
        return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_CREATE:
        // The size the message carries is not used; place measures the parent's client area.
        place(hwnd, *st);
        return 0;
    case WM_SIZE:
        place(hwnd, *st);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case SB_SETTEXTW:
        return set_text(hwnd, *st, wp, lp ? text16(reinterpret_cast<LPCWSTR>(lp)) : text16());
    case SB_SETTEXTA:
        return set_text(hwnd, *st, wp, text_from_ansi(reinterpret_cast<LPCSTR>(lp)));
    case SB_GETTEXTW:
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHW:
    case SB_GETTEXTLENGTHA: {
        int index = LOBYTE(LOWORD(wp));
        part *p = part_of(*st, index);
        if (!p)
            return 0;
        text16 text = part_text(hwnd, *st, index);
        // The caller's buffer is as long as SB_GETTEXTLENGTH said.
        if (msg == SB_GETTEXTW && lp)
            copy_text_w(text, reinterpret_cast<LPWSTR>(lp), static_cast<int>(text.size()) + 1);
        if (msg == SB_GETTEXTA && lp)
            copy_text_a(text, reinterpret_cast<LPSTR>(lp), static_cast<int>(text.size()) + 1);
        // Length without the terminator in the low word, drawing kind in the high word: "Ready"
        // with SBT_POPOUT gives 0x02000005. The length messages skip the copying and return the
        // same value.
        return MAKELONG(text.size(), p->kind);
    }
    case SB_SETPARTS: {
        int count = static_cast<int>(wp);
        const int *rights = reinterpret_cast<const int *>(lp);
        if (count < 1 || count > 256 || !rights)
            return FALSE;
        st->rights.assign(rights, rights + count);
        // Keeps the text and kind of the parts that remain; new ones start empty, and those past
        // the new count are lost.
        st->parts.resize(static_cast<size_t>(count));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETPARTS: {
        int *rights = reinterpret_cast<int *>(lp);
        int n = static_cast<int>(st->rights.size());
        // Copies no more than the caller's wp entries; a null array just asks for the count.
        for (int i = 0; rights && i < n && i < static_cast<int>(wp); i++)
            rights[i] = st->rights[i];
        return n;
    }
    case SB_GETBORDERS: {
        int *b = reinterpret_cast<int *>(lp);
        if (!b)
            return FALSE;
        b[0] = border_x;
        b[1] = border_y;
        b[2] = border_between;
        return TRUE;
    }
    case SB_GETRECT: {
        RECT *r = reinterpret_cast<RECT *>(lp);
        int index = static_cast<int>(wp);
        if (!r || index < 0 || index >= static_cast<int>(st->parts.size()))
            return FALSE;
        *r = part_rect(hwnd, *st, index);
        return TRUE;
    }
    case SB_SIMPLE:
        st->is_simple = wp != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case SB_ISSIMPLE:
        return st->is_simple;
    case SB_SETMINHEIGHT:
        // Only stored here; the bar takes its new height when place next runs, at the next
        // WM_SIZE.
        st->min_height = static_cast<int>(wp);
        return 0;
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wp);
        if (LOWORD(lp))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);
    case WM_ERASEBKGND:
        // paint fills the whole client area itself, so no separate erase is needed.
        return 1;
    case WM_PAINT:
        paint(hwnd, *st);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

void register_status_class(HINSTANCE instance)
{
    // No background brush, as paint fills the strip; CS_DBLCLKS makes double clicks arrive as
    // messages of their own.
    register_control_class(instance, STATUSCLASSNAMEW, status_proc, CS_DBLCLKS | CS_VREDRAW, nullptr);
}
