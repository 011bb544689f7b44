// The dialog manager's templates, creation and modal loop: DialogBoxParam
// and DialogBoxIndirectParam, EndDialog, dialog units, and the helpers for
// a dialog's items.  Navigation and IsDialogMessage are in dialog.cpp.
//
// A template is read in full before anything is made: every field is
// checked against the template's size (the resource's, when it comes from
// one), so a template that ends early, or claims more items than it
// holds, is refused with ERROR_INVALID_DATA and nothing is read past it.
#include "dialog_box.h"

#include <stdint.h>
#include <string.h>

namespace {

// ---- reading templates ---------------------------------------------------------

// A cursor over the template's bytes that refuses to move past its end.
struct reader {
    // The bytes belong to the caller and are neither copied nor freed here, so they must stay in
    // place as long as the reader is used.
    const BYTE *base;
    size_t size;
    size_t pos = 0;
    // Once false this stays false: each later read yields 0 and moves nothing. The parser can
    // therefore read a run of fields and test it once at the end.
    bool ok = true;

    bool need(size_t n)
    {
        // Comparing against what is left, not against pos + n, keeps a huge n from wrapping round.
        // With size 10 and pos 9 one byte is left, so a need for 2 fails.
        if (!ok || pos > size || size - pos < n)
            ok = false;
        return ok;
    }
    WORD word()
    {
        if (!need(2))
            return 0;
        // Low byte first, put together from single bytes, so the data may start at an odd address:
        // 0x34 0x12 gives 0x1234.
        WORD v = static_cast<WORD>(base[pos] | base[pos + 1] << 8);
        pos += 2;
        return v;
    }
    DWORD dword()
    {
        // The low word is read in a statement of its own because each call moves pos; within one
        // expression the order of the two reads would not be fixed.
        DWORD lo = word();
        return lo | static_cast<DWORD>(word()) << 16;
    }
    BYTE byte()
    {
        if (!need(1))
            return 0;
        return base[pos++];
    }
    // Rounds pos up to a multiple of `to`, counted from the start of the template and not from the
    // memory address: 22 becomes 24 for 4, and 24 stays. Landing exactly on the end is allowed,
    // and the next read then fails.
    void align(size_t to)
    {
        size_t next = (pos + to - 1) / to * to;
        if (next > size)
            ok = false;
        else
            pos = next;
    }
    // Reads up to and past the zero word. A string that runs into the end of the data returns what
    // was gathered with ok false, which also ends the loop; an empty string uses up just its
    // terminator.
    wstring16 text()
    {
        wstring16 s;
        for (;;) {
            WORD c = word();
            if (!ok || !c)
                return s;
            s.push_back(c);
        }
    }
    // A field that is 0 (none), 0xFFFF and an ordinal, or a string.
    dialog_name name_field()
    {
        // Starts as "none". A caller tells the three cases apart by is_text first and then by a
        // nonzero ordinal.
        dialog_name n;
        WORD first = word();
        if (!ok || first == 0)
            return n;
        if (first == 0xFFFF) {
            n.ordinal = word();
            return n;
        }
        // The word just read was already the string's first character, so step back and let text()
        // read it again.
        pos -= 2;
        n.text = text();
        n.is_text = true;
        return n;
    }
};

// Indexed by class ordinal minus 0x80, so the order matters: 0x80 is Button and 0x85 is ComboBox.
// The range check in parse_template has to match this table's length.
const WCHAR *const predefined_classes[] = {u"Button", u"Edit", u"Static", u"ListBox", u"ScrollBar", u"ComboBox"};

// Reads both template forms into one layout. They differ in the order of style and extended style,
// the help ids, the extra font fields, the width of an item's id and the meaning of the creation
// data's size. On failure the layout may be partly filled, and callers must not use it.
bool parse_template(const void *data, size_t size, dialog_layout &layout)
{
    reader r{static_cast<const BYTE *>(data), size};
    // The extended form begins with the words 1 and 0xFFFF. The size is tested first because these
    // bytes are looked at directly, without the reader's own check.
    bool ex = size >= 4 && r.base[0] == 1 && r.base[1] == 0 && r.base[2] == 0xFF && r.base[3] == 0xFF;
    WORD count;
    if (ex) {
        r.pos = 4;
        r.dword(); // help id
        layout.ex_style = r.dword();
        layout.style = r.dword();
    } else {
        layout.style = r.dword();
        layout.ex_style = r.dword();
    }
    count = r.word();
    // Coordinates are signed 16-bit values: the word 0xFFFF has to become -1, not 65535.
    layout.x = static_cast<short>(r.word());
    layout.y = static_cast<short>(r.word());
    layout.cx = static_cast<short>(r.word());
    layout.cy = static_cast<short>(r.word());
    layout.menu = r.name_field();
    layout.cls = r.name_field();
    layout.title = r.text();
    // The font fields exist only when this style bit is set. Reading them without it would swallow
    // the start of the first item.
    if (layout.style & DS_SETFONT) {
        layout.has_font = true;
        layout.points = r.word();
        if (ex) {
            layout.weight = r.word();
            layout.italic = r.byte();
            layout.charset = r.byte();
        }
        layout.face = r.text();
    }
    // Stops before the items when the header was cut short, since count itself may then be a 0
    // from a failed read.
    if (!r.ok)
        return false;
    for (WORD i = 0; i < count; i++) {
        // Each item starts on a 4-byte boundary. The strings and creation data before it can end
        // anywhere, so this has to come before the first field of every item.
        r.align(4);
        dialog_item_layout item;
        if (ex) {
            r.dword(); // help id
            item.ex_style = r.dword();
            item.style = r.dword();
        } else {
            item.style = r.dword();
            item.ex_style = r.dword();
        }
        item.x = static_cast<short>(r.word());
        item.y = static_cast<short>(r.word());
        item.cx = static_cast<short>(r.word());
        item.cy = static_cast<short>(r.word());
        item.id = ex ? r.dword() : r.word();
        item.cls = r.name_field();
        item.title = r.name_field();
        // The creation data: a size and that many bytes, which the
        // control gets in WM_CREATE.
        size_t at = r.pos;
        // `at` still points to this size word, as the copy below includes it.
        WORD extra = r.word();
        // In the extended form the size counts just the bytes that follow; in the plain form it
        // counts the size word too. A size of 6 thus means 6 more bytes in the first and 4 in the
        // second.
        size_t bytes = ex ? extra : (extra > 2 ? extra - 2u : 0u);
        if (!r.need(bytes))
            return false;
        if (extra) {
            // The copy is the size word plus the data, held in DWORDs so that the control gets an
            // aligned pointer. Size 5 in the extended form gives data_size 7 and, rounded up, two
            // DWORDs, the last byte being zero padding.
            item.data_size = 2 + bytes;
            item.data.assign((item.data_size + 3) / 4, 0);
            memcpy(item.data.data(), r.base + at, item.data_size);
        }
        // The copy did not go through the reader, so step over the bytes here. The need() above
        // has already made sure that they exist.
        r.pos += bytes;
        if (!r.ok)
            return false;
        // A class that is not given by name must be one of the predefined ordinals. This also
        // refuses an item with no class at all, whose ordinal is 0, and it is what lets
        // create_dialog index its table unchecked.
        if (!item.cls.is_text && (item.cls.ordinal < 0x80 || item.cls.ordinal > 0x85))
            return false;
        layout.items.push_back(item);
    }
    return r.ok;
}

// The creation data of the control being made on this thread.
struct handed_data {
    const void *data = nullptr;
    size_t size = 0;
};
// One per thread, so that dialogs being built on different threads do not see each other's data.
// It is set just around the CreateWindowExW call for a control.
thread_local handed_data handing;

// ---- units ------------------------------------------------------------------------

void units_of_font(HFONT font, int &x, int &y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {0, 0};
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32A(dc, alphabet, 52, &size);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // Puts the old font back before the DC goes, so that the caller's font is no longer selected
    // anywhere and can be deleted later.
    SelectObject(dc, old);
    DeleteDC(dc);
    // The average width of the 52 letters, rounded to nearest: a width of 400 gives 400 / 26 = 15,
    // then (15 + 1) / 2 = 8, where 400 / 52 is about 7.7.
    x = (size.cx / 26 + 1) / 2;
    y = tm.tmHeight;
}

RECT to_pixels(int x, int y, int cx, int cy, int bx, int by)
{
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. The far edges are converted rather than the sizes, so that controls which touch in
    // units also touch in pixels. With bx 6, x 1 and cx 1 the edges are 2 and 3, a width of 1,
    // while cx converted alone would round to 2.
    return RECT{MulDiv(x, bx, 4), MulDiv(y, by, 8), MulDiv(x + cx, bx, 4), MulDiv(y + cy, by, 8)};
}

dialog_info *info_of(HWND hwnd)
{
    // The result points into the window's own record, so call this with wm_mutex held and drop the
    // pointer before letting go of the lock. It is null once the window is gone.
    wnd *w = find_wnd(hwnd);
    return w ? &w->dialog : nullptr;
}

// A top-level dialog is moved so that it lies inside the work area, its
// caption in reach.
void keep_on_screen(RECT &r)
{
    RECT work = current_work_area();
    int w = r.right - r.left, h = r.bottom - r.top;
    // Right and bottom are corrected before left and top, so the later tests win. A dialog wider
    // than the work area ends up with its left edge inside and runs over on the right.
    if (r.right > work.right)
        OffsetRect(&r, work.right - r.right, 0);
    if (r.bottom > work.bottom)
        OffsetRect(&r, 0, work.bottom - r.bottom);
    if (r.left < work.left)
        OffsetRect(&r, work.left - r.left, 0);
    if (r.top < work.top)
        OffsetRect(&r, 0, work.top - r.top);
    r.right = r.left + w;
    r.bottom = r.top + h;
}

} // namespace

void system_base_units(int &x, int &y) { units_of_font(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), x, y); }

size_t dialog_creation_data_size(const void *params)
{
    // For a control to ask, while it is being created, how long its creation data is. A match
    // needs the very pointer handed over on this thread; null, or any other pointer, gives
    // SIZE_MAX, meaning that no size is known.
    return params && params == handing.data ? handing.size : SIZE_MAX;
}

bool read_dialog_template(const void *data, size_t size, dialog_layout &layout)
{
    return data && parse_template(data, size, layout);
}

// Builds the dialog hidden, then its controls, then sends WM_INITDIALOG, and shows it last.
// Returns null when a window could not be made, and also when the dialog was destroyed during
// these steps, so the caller can't take null to mean that the procedure never ran.
HWND create_dialog(HINSTANCE instance, const dialog_layout &layout, HWND owner, DLGPROC proc, LPARAM param,
                   bool unicode)
{
    DWORD style = layout.style, ex_style = layout.ex_style;
    if (style & DS_MODALFRAME)
        ex_style |= WS_EX_DLGMODALFRAME;
    // A DS_CONTROL dialog sits inside another one: it loses its caption, and WS_EX_CONTROLPARENT
    // lets the outer dialog's navigation go into its controls.
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        ex_style |= WS_EX_CONTROLPARENT;
    }
    // The font and the units that follow from it.
    HFONT font = nullptr;
    int bx, by;
    if (layout.has_font) {
        LOGFONTW lf = {};
        // Points to pixels at 96 per inch: 8 points give 10.67, rounded to 11. The negative sign
        // asks for that character height rather than the cell height.
        lf.lfHeight = -MulDiv(layout.points, 96, 72);
        lf.lfWeight = layout.weight ? layout.weight : FW_NORMAL;
        lf.lfItalic = layout.italic;
        lf.lfCharSet = layout.charset;
        // Stops one short of the array, so that a long face name is cut and the zero from the
        // initialisation still ends it.
        for (size_t i = 0; i < layout.face.size() && i < LF_FACESIZE - 1; i++)
            lf.lfFaceName[i] = layout.face[i];
        font = CreateFontIndirectW(&lf);
        units_of_font(font, bx, by);
    } else {
        system_base_units(bx, by);
    }

    bool child = is_child_style(style);
    // The layout's size is that of the client area. A layout marked as pixels is taken as it
    // stands, any other goes through the base units.
    RECT client = layout.pixels ? RECT{0, 0, layout.cx, layout.cy} : to_pixels(0, 0, layout.cx, layout.cy, bx, by);
    RECT frame = client;
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    POINT at = layout.pixels ? POINT{layout.x, layout.y} : POINT{MulDiv(layout.x, bx, 4), MulDiv(layout.y, by, 8)};
    // The frame's left and top are zero or negative, so the client area, not the border, lands on
    // the template's position: at 100 with a frame edge of -3, the window starts at 97.
    RECT r = {at.x + frame.left, at.y + frame.top, at.x + frame.right, at.y + frame.bottom};
    if (!child) {
        RECT area;
        // Centring replaces the template's position altogether: over the owner's window if there
        // is one, else in the work area.
        if (style & DS_CENTER) {
            if (owner)
                GetWindowRect(owner, &area);
            else
                area = current_work_area();
            int w = r.right - r.left, h = r.bottom - r.top;
            r.left = area.left + (area.right - area.left - w) / 2;
            r.top = area.top + (area.bottom - area.top - h) / 2;
            r.right = r.left + w;
            r.bottom = r.top + h;
        } else if (owner && !(style & DS_ABSALIGN)) {
            // Without DS_ABSALIGN the position is relative to the owner's client area, while a
            // top-level window needs screen coordinates.
            POINT o = {0, 0};
            ClientToScreen(owner, &o);
            OffsetRect(&r, o.x, o.y);
        }
        keep_on_screen(r);
    }

    // Widened to pointer size first, because an ordinal class is passed in the place of the name
    // pointer. A class that is neither text nor ordinal gets the standard dialog class.
    ULONG_PTR cls_ordinal = layout.cls.ordinal;
    const WCHAR *cls = layout.cls.is_text ? layout.cls.text.c_str()
                       : cls_ordinal      ? reinterpret_cast<const WCHAR *>(cls_ordinal)
                                          : u"#32770";
    HWND dialog;
    if (unicode) {
        dialog = CreateWindowExW(ex_style, cls, layout.title.c_str(), style & ~WS_VISIBLE, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, owner, nullptr, instance, nullptr);
    } else {
        std::string title = narrow(layout.title.c_str()), name = layout.cls.is_text ? narrow(cls) : std::string();
        const char *cls_a = layout.cls.is_text ? name.c_str()
                            : cls_ordinal      ? reinterpret_cast<const char *>(cls_ordinal)
                                               : "#32770";
        dialog = CreateWindowExA(ex_style, cls_a, title.c_str(), style & ~WS_VISIBLE, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, owner, nullptr, instance, nullptr);
    }
    if (!dialog) {
        if (font)
            DeleteObject(font);
        return nullptr;
    }
    {
        // Held just for storing the fields. The messages sent further down run window procedures,
        // which must not happen under the lock.
        wm_lock lock(wm_mutex);
        dialog_info *d = info_of(dialog);
        if (d) {
            d->base_x = bx;
            d->base_y = by;
            d->font = font;
        }
    }
    // Set after the window exists, so the dialog procedure does not see the messages of the
    // window's own creation. It has to be in place before WM_SETFONT and WM_INITDIALOG, which are
    // meant for it.
    if (unicode)
        SetWindowLongW(dialog, DWL_DLGPROC, reinterpret_cast<LONG>(proc));
    else
        SetWindowLongA(dialog, DWL_DLGPROC, reinterpret_cast<LONG>(proc));
    if (font)
        send_message(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0, unicode);

    for (const dialog_item_layout &item : layout.items) {
        RECT c = layout.pixels ? RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}
                             : to_pixels(item.x, item.y, item.cx, item.cy, bx, by);
        const WCHAR *item_cls = item.cls.is_text ? item.cls.text.c_str() : predefined_classes[item.cls.ordinal - 0x80];
        // A title given as an ordinal is passed on as 0xFFFF, the ordinal and a terminator, the
        // form in which a control recognises a resource id instead of text.
        WCHAR ordinal_title[3] = {0xFFFF, item.title.ordinal, 0};
        const WCHAR *title = item.title.is_text ? item.title.text.c_str() : item.title.ordinal ? ordinal_title : u"";
        void *params = item.data_size ? const_cast<DWORD *>(item.data.data()) : nullptr;
        // Saved and put back because creating a control can itself create a dialog on this thread,
        // whose items would otherwise overwrite the data of the one under way.
        handed_data outer = handing;
        handing = handed_data{params, item.data_size};
        HWND control = CreateWindowExW(item.ex_style | WS_EX_NOPARENTNOTIFY, item_cls, title, item.style | WS_CHILD,
                                       c.left, c.top, c.right - c.left, c.bottom - c.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance, params);
        handing = outer;
        // With DS_NOFAILCREATE a control that can't be made is left out and the rest go on;
        // otherwise the whole dialog fails.
        if (!control) {
            if (style & DS_NOFAILCREATE)
                continue;
            // Destroying the dialog can change the last error, so it is kept for the caller. The
            // font goes after the windows that were told to use it.
            DWORD error = GetLastError();
            DestroyWindow(dialog);
            if (font)
                DeleteObject(font);
            SetLastError(error);
            return nullptr;
        }
        if (font)
            send_message(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0, unicode);
    }

    // The first tab stop takes the focus once the dialog is active, when
    // the procedure asks for it.
    HWND first = next_dialog_item(dialog, nullptr, false, true);
    // The procedure may destroy the dialog or the control here, which is why both handles are
    // checked again below. A zero result means that it has set the focus itself, and saved_focus
    // is left alone.
    LRESULT focus = send_message(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param, unicode);
    if (focus && first && IsWindow(first)) {
        wm_lock lock(wm_mutex);
        dialog_info *d = info_of(dialog);
        if (d)
            d->saved_focus = first;
    }
    if (IsWindow(dialog) && (layout.style & WS_VISIBLE))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

// Runs the message loop until EndDialog marks the dialog, the window disappears, WM_QUIT arrives
// or GetMessage fails. It takes over the dialog and its font: both are gone when it returns.
INT_PTR run_modal(HWND dialog, HWND owner, bool unicode)
{
    HFONT font;
    {
        // Read now, because the record that holds the font may vanish along with the window during
        // the loop.
        wm_lock lock(wm_mutex);
        dialog_info *d = info_of(dialog);
        font = d ? d->font : nullptr;
    }
    // The owner is disabled while the dialog runs, and enabled again by
    // EndDialog, before the dialog is hidden, so it gets the activation.
    // A dialog that ended in WM_INITDIALOG never disables it.
    bool disabled = false;
    bool ended_early;
    {
        wm_lock lock(wm_mutex);
        dialog_info *d = info_of(dialog);
        ended_early = !d || d->ended;
    }
    // An owner that was disabled already is left out of this, so that it is not wrongly enabled
    // when the dialog ends.
    if (owner && !ended_early && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabled = true;
        // EnableWindow can run the owner's code before this is stored. If that code ends the
        // dialog, EndDialog finds no owner to enable, and the check after the loop makes up for
        // it.
        wm_lock lock(wm_mutex);
        dialog_info *d = info_of(dialog);
        if (d)
            d->disabled_owner = owner;
    }
    // Stays -1 when the window is destroyed without EndDialog or when GetMessage fails.
    INT_PTR result = -1;
    bool ended = false;
    for (;;) {
        {
            // Looked at before waiting for a message, so a dialog that ended in WM_INITDIALOG
            // returns at once. It also comes before the ShowWindow below, which would otherwise
            // bring an ended, hidden dialog back.
            wm_lock lock(wm_mutex);
            dialog_info *d = info_of(dialog);
            if (!d)
                break;
            if (d->ended) {
                ended = true;
                result = d->result;
                break;
            }
        }
        if (!IsWindowVisible(dialog))
            ShowWindow(dialog, SW_SHOWNORMAL);
        MSG msg;
        // No window filter: the thread's other windows go on getting their messages while the
        // dialog is up.
        BOOL got = unicode ? GetMessageW(&msg, nullptr, 0, 0) : GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT ends the loop and goes on to the caller's loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            result = 0;
            break;
        }
        if (got < 0)
            break;
        // False means that the message is for a window outside the dialog, and it is dispatched
        // here in the usual way. For the dialog and its controls IsDialogMessage has already done
        // that.
        if (!(unicode ? IsDialogMessageW(dialog, &msg) : IsDialogMessageA(dialog, &msg))) {
            TranslateMessage(&msg);
            if (unicode)
                DispatchMessageW(&msg);
            else
                DispatchMessageA(&msg);
        }
    }
    // A dialog that went without EndDialog gives its owner back here.
    bool still_disabled = disabled;
    {
        // After EndDialog the stored owner is normally null and nothing is left to do. On the
        // other ways out, `disabled` alone decides.
        wm_lock lock(wm_mutex);
        dialog_info *d = info_of(dialog);
        if (d && ended)
            still_disabled = d->disabled_owner != nullptr;
    }
    if (still_disabled)
        EnableWindow(owner, TRUE);
    // Needed both after EndDialog, which merely hides the window, and after WM_QUIT, which leaves
    // it standing. The font is deleted after it, when no control uses it any more.
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    if (font)
        DeleteObject(font);
    return result;
}

namespace {

INT_PTR dialog_box(HINSTANCE instance, const void *data, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                   bool unicode)
{
    // An invalid owner gives 0, while a bad template or a failed creation gives -1.
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    dialog_layout layout;
    if (!read_dialog_template(data, size, layout)) {
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    // A top-level dialog is owned by the owner's top-level window.
    HWND root = owner && !is_child_style(layout.style) ? GetAncestor(owner, GA_ROOT) : owner;
    HWND dialog = create_dialog(instance, layout, root, proc, param, unicode);
    if (!dialog)
        return -1;
    return run_modal(dialog, root, unicode);
}

HRSRC find_template_a(HINSTANCE instance, LPCSTR name) { return FindResourceA(instance, name, RT_DIALOG); }

INT_PTR dialog_box_resource(HINSTANCE instance, HRSRC res, HWND owner, DLGPROC proc, LPARAM param, bool unicode)
{
    if (!res)
        return -1;
    HGLOBAL global = LoadResource(instance, res);
    const void *data = global ? LockResource(global) : nullptr;
    if (!data)
        return -1;
    // The resource's own size is the limit for the parser, so a template cut short is refused.
    return dialog_box(instance, data, SizeofResource(instance, res), owner, proc, param, unicode);
}

// A template given by pointer has no size of its own: it is read as far as
// its fields go.
const size_t unbounded = 0x7FFFFFFF;

} // namespace

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    return dialog_box_resource(instance, find_template_a(instance, name), owner, proc, param, false);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    HRSRC res;
    if (IS_INTRESOURCE(name)) {
        res = find_template_a(instance, reinterpret_cast<LPCSTR>(name));
    } else {
        // The search takes a narrow name, and the string has to live until it is done. An integer
        // name is no pointer to text and must not be converted, hence the branch above.
        std::string a = narrow(name);
        res = find_template_a(instance, a.c_str());
    }
    return dialog_box_resource(instance, res, owner, proc, param, true);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND owner, DLGPROC proc,
                                       LPARAM param)
{
    return dialog_box(instance, dialog_template, unbounded, owner, proc, param, false);
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND owner, DLGPROC proc,
                                       LPARAM param)
{
    return dialog_box(instance, dialog_template, unbounded, owner, proc, param, true);
}

// Marks the dialog ended with its result; the modal loop sees it when it
// next looks and destroys the dialog.  The owner is enabled again first,
// so that hiding the dialog activates the owner.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    HWND owner;
    DWORD tid;
    {
        // Everything is read and marked in one step under the lock; enabling and hiding send
        // messages and so wait until it is released. A second call before the loop looks replaces
        // the result.
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(dialog);
        if (!w)
            return FALSE;
        w->dialog.ended = true;
        w->dialog.result = result;
        owner = w->dialog.disabled_owner;
        // Cleared so that the owner is enabled once, and so that run_modal can tell that this was
        // done.
        w->dialog.disabled_owner = nullptr;
        tid = w->tid;
    }
    if (owner)
        EnableWindow(owner, TRUE);
    if (IsWindowVisible(dialog))
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    // A loop on another thread wakes up to see the end.
    if (tid != GetCurrentThreadId())
        PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void)
{
    int x, y;
    system_base_units(x, y);
    // The width goes into the low word and the height into the high one: 7 and 16 give 0x00100007.
    return MAKELONG(x, y);
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect)
{
    int bx, by;
    {
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(dialog);
        if (!w)
            return FALSE;
        // create_dialog stores the base units, so a width of 0 marks a window that it did not
        // make.
        if (!w->dialog.base_x) {
            SetLastError(ERROR_WINDOW_NOT_DIALOG);
            return FALSE;
        }
        bx = w->dialog.base_x;
        by = w->dialog.base_y;
    }
    // The rectangle is converted in place and by its edges: with base units 7 and 16, {4, 8, 54,
    // 22} becomes {7, 16, 95, 44}.
    if (!rect)
        return FALSE;
    *rect = to_pixels(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, bx, by);
    return TRUE;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    // GetDlgItem looks at direct children alone and takes the first with this id. If there is none
    // it sets the last error, and FALSE is returned with nothing sent.
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<BOOL>(send_message(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), false)) : FALSE;
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<BOOL>(send_message(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), true)) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // With no such control the buffer is still made an empty string, so a caller that ignores
        // the result does not read old contents. A size of 0 leaves it untouched.
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(send_message(item, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer), false));
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(send_message(item, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer), true));
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    // A missing control also gives 0, which looks the same as a control that answers 0; the last
    // error set by GetDlgItem is the one difference.
    return item ? send_message(item, message, wParam, lParam, false) : 0;
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? send_message(item, message, wParam, lParam, true) : 0;
}

} // extern "C"
