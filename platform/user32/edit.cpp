// The edit control: its text (the window text), a selection, the
// characters and editing keys typed into it, a limit, read-only mode, and
// the EN_ notifications.  Lines of a multi-line control end in "\r\n".
// The control does not lay out its text: a click gives it the focus but
// leaves the caret where it was.
#include "controls.h"

#include <cstring>

namespace {

// Keeps the edit control's state and answers its messages. Both window procedures at the end lead
// to edit_proc, which fetches the state of the window, lets common_control_message answer first
// and then handles what is left. Typing, deleting and EM_REPLACESEL meet in replace_selection,
// which edits the window text, moves the caret and notifies the parent. The text itself is not
// held here: it is read afresh from the window, so positions are checked against its present
// length where they are used to edit it. Line messages split that text anew at each call.
struct edit_state : control_state {
    // May lie after the caret, as when Shift+Left extends a selection; start() and end() put the
    // two in order. Equal values mean that nothing is selected.
    size_t anchor = 0; // the selection runs from anchor to caret
    size_t caret = 0;
    // Applied in replace_selection alone, so WM_SETTEXT is not cut to it. A line break counts as
    // two characters.
    size_t limit = 32767; // characters the user may enter
    // Set by replace_selection; cleared by WM_SETTEXT and set or cleared by EM_SETMODIFY.
    bool modified = false;
    // 0 shows the text as it is.
    WCHAR password = 0;

    size_t start() const { return anchor < caret ? anchor : caret; }
    size_t end() const { return anchor < caret ? caret : anchor; }

    void paint(HWND hwnd, HDC dc, HBRUSH brush) override;
};

// The text from the top left, a line per line of a multi-line control, in
// the colours the parent chose (grey for a read-only or disabled one).
void edit_state::paint(HWND hwnd, HDC dc, HBRUSH brush)
{
    DWORD style = control_style(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    wstring16 text = window_text(hwnd);
    // Only the local copy is masked, one mark for each character; the window text keeps what was
    // typed.
    if (password && !(style & ES_MULTILINE))
        text.assign(text.size(), password);
    InflateRect(&r, -1, 0);
    UINT format = DT_NOPREFIX | DT_EXPANDTABS | (style & ES_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE);
    format |= (style & ES_CENTER) ? DT_CENTER : (style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
    SetBkMode(dc, TRANSPARENT);
    // Being read-only does not grey the text here; only WS_DISABLED does.
    if (style & WS_DISABLED)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, format);
}

bool multiline(DWORD style) { return (style & ES_MULTILINE) != 0; }

// The parent's EN_UPDATE handler may destroy the window, so it is looked up again before EN_CHANGE
// is sent.
void changed(HWND hwnd, bool unicode)
{
    notify_parent(hwnd, EN_UPDATE, unicode);
    if (IsWindow(hwnd))
        notify_parent(hwnd, EN_CHANGE, unicode);
}

// Replaces the selection with `text`, cut to the limit; the caret ends
// after it.  False when nothing changed.
bool replace_selection(HWND hwnd, edit_state &st, wstring16 text, bool unicode)
{
    wstring16 now = window_text(hwnd);
    // A stored position can lie past the end of the present text; clamping keeps replace() within
    // range.
    size_t s = st.start() < now.size() ? st.start() : now.size();
    size_t e = st.end() < now.size() ? st.end() : now.size();
    // The selected characters make room for new ones. With a limit of 10 and 9 characters, 2 of
    // them selected, 7 are kept and 3 fit: inserting 5 puts in the first 3 and reports EN_MAXTEXT.
    // A text already over the limit leaves room 0, not a wrapped value.
    size_t kept = now.size() - (e - s);
    size_t room = st.limit > kept ? st.limit - kept : 0;
    bool cut = text.size() > room;
    if (cut)
        text.resize(room);
    // Nothing to insert and nothing to remove: the text stays unmodified and no EN_CHANGE goes
    // out, but a character refused by the limit is still reported.
    if (text.empty() && s == e) {
        if (cut)
            notify_parent(hwnd, EN_MAXTEXT, unicode);
        return false;
    }
    now.replace(s, e - s, text);
    store_window_text(hwnd, now);
    // Text and caret are both up to date before the parent is told, since its handler may send
    // messages back to this control.
    st.anchor = st.caret = s + text.size();
    st.modified = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    changed(hwnd, unicode);
    if (cut && IsWindow(hwnd))
        notify_parent(hwnd, EN_MAXTEXT, unicode);
    return true;
}

// Case mapping of the letters of code page 1252's Latin-1 range.
WCHAR to_upper(WCHAR c)
{
    // 0xF7 is the division sign, not a letter. 0xFF is left out too, as its capital is not 0x20
    // below it.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<WCHAR>(c - 0x20);
    return c;
}

WCHAR to_lower(WCHAR c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<WCHAR>(c + 0x20);
    return c;
}

// The character typed as the style lets it in, or 0.
WCHAR typed(WCHAR ch, DWORD style)
{
    // ES_NUMBER is tested first and so wins over the case styles.
    if (style & ES_NUMBER)
        return ch >= '0' && ch <= '9' ? ch : 0;
    if (style & ES_UPPERCASE)
        return to_upper(ch);
    if (style & ES_LOWERCASE)
        return to_lower(ch);
    return ch;
}

// The lines of a multi-line text: start and length of each.
std::vector<std::pair<size_t, size_t>> lines_of(const wstring16 &text, bool multi)
{
    std::vector<std::pair<size_t, size_t>> lines;
    // A single-line control is one line even if its text holds "\r\n". The result has at least one
    // entry in either case, so callers may index what line_of returns.
    if (!multi) {
        lines.emplace_back(0, text.size());
        return lines;
    }
    size_t begin = 0;
    for (;;) {
        size_t at = text.find(u"\r\n", begin);
        if (at == wstring16::npos) {
            lines.emplace_back(begin, text.size() - begin);
            return lines;
        }
        lines.emplace_back(begin, at - begin);
        begin = at + 2;
    }
}

size_t line_of(const std::vector<std::pair<size_t, size_t>> &lines, size_t index)
{
    size_t i = 0;
    while (i + 1 < lines.size() && lines[i + 1].first <= index)
        i++;
    return i;
}

// Without extend the anchor follows the caret, which drops the selection.
void move_caret(edit_state &st, size_t to, bool extend)
{
    st.caret = to;
    if (!extend)
        st.anchor = to;
}

LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    std::shared_ptr<edit_state> st = control_data<edit_state>(hwnd);
    if (!st)
        return 0;
    DWORD style = control_style(hwnd);
    bool multi = multiline(style);
    bool read_only = (style & ES_READONLY) != 0;
    bool grey = read_only || (style & WS_DISABLED);
    LRESULT result;
    if (common_control_message(hwnd, *st, msg, wp, lp, unicode, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, result))
        return result;
    switch (msg) {
    case WM_CREATE:
        if (style & ES_PASSWORD)
            st->password = '*';
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multi ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT: {
        LRESULT r = def_window_proc(hwnd, msg, wp, lp, unicode);
        st->anchor = st->caret = 0;
        st->modified = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (!multi)
            changed(hwnd, unicode);
        return r;
    }
    case WM_CHAR: {
        WCHAR ch = char_param(wp, unicode);
        if (read_only) {
            MessageBeep(MB_OK);
            return 0;
        }
        if (ch == '\b') {
            if (st->start() == st->end() && st->caret > 0)
                st->anchor = st->caret - 1;
            replace_selection(hwnd, *st, wstring16(), unicode);
            return 0;
        }
        if (multi && ch == '\r') {
            replace_selection(hwnd, *st, u"\r\n", unicode);
            return 0;
        }
        if (ch < 0x20 && !(multi && ch == '\t'))
            return 0;
        WCHAR in = typed(ch, style);
        if (!in) {
            MessageBeep(MB_OK);
            return 0;
        }
        replace_selection(hwnd, *st, wstring16(1, in), unicode);
        return 0;
    }
    case WM_KEYDOWN: {
        bool extend = GetKeyState(VK_SHIFT) < 0;
        size_t size = window_text(hwnd).size();
        switch (wp) {
        case VK_LEFT:
            move_caret(*st, st->caret > 0 ? st->caret - 1 : 0, extend);
            break;
        case VK_RIGHT:
            move_caret(*st, st->caret < size ? st->caret + 1 : size, extend);
            break;
        case VK_HOME:
            move_caret(*st, 0, extend);
            break;
        case VK_END:
            move_caret(*st, size, extend);
            break;
        case VK_DELETE:
            if (read_only)
                break;
            if (st->start() == st->end() && st->caret < size)
                st->anchor = st->caret + 1;
            replace_selection(hwnd, *st, wstring16(), unicode);
            break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        notify_parent(hwnd, EN_SETFOCUS, unicode);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        notify_parent(hwnd, EN_KILLFOCUS, unicode);
        return 0;
    case WM_CLEAR:
        if (!read_only)
            replace_selection(hwnd, *st, wstring16(), unicode);
        return 0;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
        // There is no clipboard: nothing is taken or given.
        return 0;
    case WM_UNDO:
    case EM_UNDO:
    case EM_CANUNDO:
        return FALSE;
    case EM_EMPTYUNDOBUFFER:
        return 0;
    case EM_GETSEL: {
        size_t s = st->start(), e = st->end();
        if (wp)
            *reinterpret_cast<DWORD *>(wp) = static_cast<DWORD>(s);
        if (lp)
            *reinterpret_cast<DWORD *>(lp) = static_cast<DWORD>(e);
        return e > 0xFFFF ? -1 : MAKELONG(s, e);
    }
    case EM_SETSEL: {
        size_t size = window_text(hwnd).size();
        int from = static_cast<int>(wp), to = static_cast<int>(lp);
        if (from == -1) {
            st->anchor = st->caret; // no selection; the caret stays
            return TRUE;
        }
        st->anchor = from < 0 || static_cast<size_t>(from) > size ? size : static_cast<size_t>(from);
        st->caret = to < 0 || static_cast<size_t>(to) > size ? size : static_cast<size_t>(to);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_REPLACESEL:
        replace_selection(hwnd, *st, text_param(lp, unicode), unicode);
        return 0;
    case EM_GETMODIFY:
        return st->modified;
    case EM_SETMODIFY:
        st->modified = wp != 0;
        return 0;
    case EM_LIMITTEXT:
        st->limit = wp ? static_cast<size_t>(wp) : (multi ? 0xFFFFFFFFu : 0x7FFFFFFEu);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(st->limit);
    case EM_SETREADONLY:
        change_control_style(hwnd, ES_READONLY, wp ? ES_READONLY : 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_SETPASSWORDCHAR:
        if (multi)
            return 0;
        st->password = char_param(wp, unicode);
        change_control_style(hwnd, ES_PASSWORD, wp ? ES_PASSWORD : 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR:
        if (unicode || !st->password)
            return st->password;
        return static_cast<unsigned char>(narrow(&st->password, 1)[0]);
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(lines_of(window_text(hwnd), multi).size());
    case EM_LINEINDEX: {
        auto lines = lines_of(window_text(hwnd), multi);
        int line = static_cast<int>(wp);
        if (line == -1)
            return static_cast<LRESULT>(lines[line_of(lines, st->caret)].first);
        if (line < 0 || static_cast<size_t>(line) >= lines.size())
            return -1;
        return static_cast<LRESULT>(lines[line].first);
    }
    case EM_LINEFROMCHAR: {
        auto lines = lines_of(window_text(hwnd), multi);
        int index = static_cast<int>(wp);
        return static_cast<LRESULT>(line_of(lines, index < 0 ? st->caret : static_cast<size_t>(index)));
    }
    case EM_LINELENGTH: {
        auto lines = lines_of(window_text(hwnd), multi);
        int index = static_cast<int>(wp);
        return static_cast<LRESULT>(lines[line_of(lines, index < 0 ? st->caret : static_cast<size_t>(index))].second);
    }
    case EM_GETLINE: {
        // The buffer's first WORD holds its size; the line is copied
        // without a terminator.
        auto lines = lines_of(window_text(hwnd), multi);
        if (!lp || static_cast<size_t>(wp) >= lines.size())
            return 0;
        // An ANSI buffer may lie at any address.
        WORD size;
        memcpy(&size, reinterpret_cast<const void *>(lp), sizeof(size));
        wstring16 line = window_text(hwnd).substr(lines[wp].first, lines[wp].second);
        if (line.size() > size)
            line.resize(size);
        if (unicode) {
            memcpy(reinterpret_cast<WCHAR *>(lp), line.data(), line.size() * sizeof(WCHAR));
        } else {
            std::string a = narrow(line.c_str(), static_cast<int>(line.size()));
            memcpy(reinterpret_cast<char *>(lp), a.data(), a.size());
        }
        return static_cast<LRESULT>(line.size());
    }
    case EM_SCROLLCARET:
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return 0;
    }
    return def_window_proc(hwnd, msg, wp, lp, unicode);
}

} // namespace

// The two procedures differ only in the flag, which tells how character and text parameters are
// read and how text is handed back.
LRESULT WINAPI edit_proc_a(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return edit_proc(hwnd, msg, wp, lp, false); }
LRESULT WINAPI edit_proc_w(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return edit_proc(hwnd, msg, wp, lp, true); }
