// Message boxes.  On a display a message box is a modal dialog of the
// layer that a person answers: its text, an icon for MB_ICON*, and the
// buttons of its type, the default one (MB_DEFBUTTONn) focused.  Headless
// nobody can answer it, and it returns its default button at once.
#include "dialog_box.h"
#include "present/present.h"

#include <string>
#include <vector>

namespace {

struct box_button {
    int id;
    const char16_t *text;
};

// Every id that box_buttons can put in a list needs a row here: show_box looks labels up by id,
// and an id without a row would get a button with no text.
const box_button button_texts[] = {
    {IDOK, u"OK"},         {IDCANCEL, u"Cancel"},        {IDABORT, u"&Abort"},     {IDRETRY, u"&Retry"},
    {IDIGNORE, u"&Ignore"}, {IDYES, u"&Yes"},            {IDNO, u"&No"},           {IDHELP, u"Help"},
    {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"},
};

// The buttons of a type, and which of them is the default.
bool box_buttons(UINT type, std::vector<int> &list, int &def)
{
    static const int buttons[][3] = {
        {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO},
        {IDRETRY, IDCANCEL}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
    };
    // Rows of the table shorter than three are padded with zeros, so the count decides how many
    // entries are real ids.
    static const int counts[] = {1, 2, 3, 3, 2, 2, 3};
    UINT kind = type & MB_TYPEMASK;
    if (kind > 6)
        return false;
    list.assign(buttons[kind], buttons[kind] + counts[kind]);
    if (type & MB_HELP)
        list.push_back(IDHELP);
    // The default is a position, not an id. MB_YESNO | MB_DEFBUTTON2 gives n = 1 and so IDNO.
    // MB_DEFBUTTON4 gives n = 3, which a three-button box reaches only with MB_HELP, so Help has
    // to be in the list before this test; a position past the end falls back to the first button.
    unsigned n = (type & MB_DEFMASK) >> 8;
    def = n < list.size() ? static_cast<int>(n) : 0;
    return true;
}

// What box_proc needs while the box is open. It lives on message_box's stack, which outlasts the
// modal loop. `def` is an index into `buttons`, which is never empty once box_buttons succeeds.
struct box_state {
    UINT type;
    std::vector<int> buttons;
    int def;
};

// ESC and the close box answer Cancel when there is one, OK in a box
// that has only OK, and nothing otherwise.
int escape_answer(const box_state &b)
{
    for (int id : b.buttons)
        if (id == IDCANCEL)
            return IDCANCEL;
    // OK together with Help makes two buttons, so such a box gets 0 and ESC does not close it.
    return b.buttons.size() == 1 && b.buttons[0] == IDOK ? IDOK : 0;
}

const int margin = 12, icon_size = 32, button_cx = 75, button_cy = 23, button_gap = 8, text_limit = 400;

// The system's icon of the box's kind, drawn at (x, y).
void draw_icon(HDC dc, UINT kind, int x, int y)
{
    LPCSTR id = kind == MB_ICONHAND       ? IDI_HAND
                : kind == MB_ICONQUESTION ? IDI_QUESTION
                : kind == MB_ICONEXCLAMATION ? IDI_EXCLAMATION
                : kind == MB_ICONASTERISK ? IDI_ASTERISK
                                          : nullptr;
    // A predefined icon is shared by the system, so it is not destroyed here. A kind outside the
    // four draws nothing, though show_box still leaves room for it.
    HICON icon = id ? LoadIconA(nullptr, id) : nullptr;
    if (icon)
        DrawIconEx(dc, x, y, icon, icon_size, icon_size, 0, nullptr, DI_NORMAL);
}

INT_PTR CALLBACK box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null until WM_INITDIALOG has stored the pointer, so the cases below check it before use.
    box_state *b = reinterpret_cast<box_state *>(GetWindowLongW(hwnd, DWL_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        b = reinterpret_cast<box_state *>(lp);
        SetWindowLongW(hwnd, DWL_USER, static_cast<LONG>(lp));
        int def = b->buttons[static_cast<size_t>(b->def)];
        SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(def), 0);
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        // The default button is recorded as the focus to restore, and FALSE tells the dialog
        // manager not to pick a focus itself.
        if (w)
            w->dialog.saved_focus = GetDlgItem(hwnd, def);
        return FALSE;
    }
    case WM_COMMAND: {
        if (!b)
            return FALSE;
        int id = LOWORD(wp);
        // A button's id is the box's answer. Cancel is matched here when the box has it, so the
        // code after the loop sees IDCANCEL only from ESC or the close box.
        for (int button : b->buttons)
            if (button == id) {
                EndDialog(hwnd, id);
                return TRUE;
            }
        // ESC and the close box when the box has no Cancel button.
        if (id == IDCANCEL && escape_answer(*b))
            EndDialog(hwnd, escape_answer(*b));
        return TRUE;
    }
    case WM_PAINT: {
        // Without an icon there is nothing to draw, and FALSE leaves the painting to the default
        // handling.
        if (!b || !(b->type & MB_ICONMASK))
            return FALSE;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        draw_icon(dc, b->type & MB_ICONMASK, margin, margin);
        EndPaint(hwnd, &ps);
        return TRUE;
    }
    }
    return FALSE;
}

int show_box(HWND owner, const wstring16 &text, const wstring16 &caption, UINT type, box_state &b, bool unicode)
{
    dialog_layout layout;
    layout.pixels = true;
    // A box that ESC cannot answer, such as Yes/No, gets no system menu and so no close box.
    layout.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | (escape_answer(b) ? WS_SYSMENU : 0);
    layout.title = caption;

    // The text's size, broken into lines no wider than the limit.
    HDC dc = CreateCompatibleDC(nullptr);
    RECT t = {0, 0, text_limit, 0};
    // DT_CALCRECT draws nothing and only fits `t` to the text. DT_NOPREFIX has to match the
    // label's SS_NOPREFIX, or an & in the text would be measured differently from how it is shown.
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &t, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    DeleteDC(dc);
    int text_x = margin + ((type & MB_ICONMASK) ? icon_size + margin : 0);
    int top = margin;
    // The body is never lower than an icon when there is one, and text of no height still gets 32
    // pixels.
    int body = t.bottom > ((type & MB_ICONMASK) ? icon_size : 0) ? t.bottom : icon_size;
    int n = static_cast<int>(b.buttons.size());
    int row = n * button_cx + (n - 1) * button_gap;
    int width = text_x + t.right + margin;
    // The buttons can be wider than the text: three take 3 * 75 + 2 * 8 = 241 pixels, so the box
    // is at least 265 wide.
    if (width < row + 2 * margin)
        width = row + 2 * margin;
    int buttons_y = top + body + margin;
    layout.cx = width;
    layout.cy = buttons_y + button_cy + margin;

    dialog_item_layout label;
    label.style = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    label.x = text_x;
    label.y = top;
    label.cx = t.right;
    label.cy = t.bottom;
    label.id = 0xFFFF;
    label.cls.ordinal = 0x82;
    label.title.is_text = true;
    label.title.text = text;
    layout.items.push_back(label);
    int x = (width - row) / 2;
    for (int i = 0; i < n; i++) {
        dialog_item_layout button;
        // Only the first button starts a group, so the arrow keys move among all the buttons.
        button.style = WS_VISIBLE | WS_TABSTOP | (i == b.def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i ? 0 : WS_GROUP);
        button.x = x + i * (button_cx + button_gap);
        button.y = buttons_y;
        button.cx = button_cx;
        button.cy = button_cy;
        button.id = static_cast<DWORD>(b.buttons[static_cast<size_t>(i)]);
        button.cls.ordinal = 0x80;
        button.title.is_text = true;
        for (const box_button &bt : button_texts)
            if (bt.id == b.buttons[static_cast<size_t>(i)])
                button.title.text = bt.text;
        layout.items.push_back(button);
    }
    // The owner may be a child control; the box is made modal to its top-level window.
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = create_dialog(nullptr, layout, root, box_proc, reinterpret_cast<LPARAM>(&b), unicode);
    if (!dialog)
        return 0;
    return static_cast<int>(run_modal(dialog, root, unicode));
}

// Both entry points end here; `unicode` says how the two untyped strings are read, so it must
// match the caller's type. A bad style or owner fails with 0 before any string is touched.
int message_box(HWND owner, UINT type, bool unicode, const void *text, const void *caption)
{
    box_state b;
    b.type = type;
    if (!box_buttons(type, b.buttons, b.def)) {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    wstring16 t = unicode ? wstr(static_cast<const WCHAR *>(text)) : widen(static_cast<const char *>(text));
    wstring16 c = !caption ? wstring16(u"Error")
                  : unicode ? wstr(static_cast<const WCHAR *>(caption))
                            : widen(static_cast<const char *>(caption));
    // Headless, MB_YESNO | MB_DEFBUTTON2 returns IDNO without creating a window. On a display, 0
    // means the dialog could not be created.
    int answer = present_active() ? show_box(owner, t, c, type, b, unicode) : b.buttons[static_cast<size_t>(b.def)];
    if (trace_enabled())
        trace_line("message box \"%s\": \"%s\" answers %d", narrow(c.c_str()).c_str(), narrow(t.c_str()).c_str(),
                   answer);
    return answer;
}

} // namespace

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return message_box(owner, type, false, text, caption);
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return message_box(owner, type, true, text, caption);
}

} // extern "C"
