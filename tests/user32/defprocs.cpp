// The default procedures' answers where the message sequence tests see
// only the order: WM_NCHITTEST over every part of a window, DefDlgProc
// with its dialog procedure and DWL_MSGRESULT, a dialog's focus kept over
// its deactivation, the WM_CTLCOLOR* defaults, EnableWindow with
// WM_CANCELMODE and WM_ENABLE, the mouse capture, and the update region
// as InvalidateRect, ValidateRect, GetUpdateRect, BeginPaint and
// RedrawWindow see it.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "byte_fields.h"
#include "check.h"

namespace {

// Creates small windows of classes registered in main, sends or provokes one message at a time,
// and compares the answer, the messages that followed and the resulting window state with tables
// of expected values. Window procedures record what reaches them in shared variables before they
// pass it to the default procedure, and the tests clear those records right before the action they
// look at. Dialog tests do the same through dialog procedures set on the window or passed to the
// dialog functions. main must set the module handle and register the classes first. Several tables
// are sequences in which a row starts from the state that the row before it left.
HINSTANCE self;
// What logging_proc and painted_proc have seen. Every entry ends with a space, so a run of
// messages compares as one string such as "cancelmode enable:0 ".
std::string log;

// Four 32-bit numbers take at most 44 characters and the punctuation 7, so the text fits in the
// buffer. The casts match the format whatever type LONG is.
std::string rect_text(const RECT &r)
{
    char b[64];
    snprintf(b, sizeof(b), "(%ld,%ld)-(%ld,%ld)", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
    return b;
}

// Logs the messages the tests look for, then does the default.
LRESULT CALLBACK logging_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only messages that some test compares are named. Anything else passes unlogged, so that it
    // cannot disturb an expected string.
    switch (message) {
    case WM_CANCELMODE:
        log += "cancelmode ";
        break;
    case WM_ENABLE:
        log += "enable:" + std::to_string(wParam) + " ";
        break;
    // Written as loser<winner: "capturechanged:a<b " says that window a lost the capture to b. A
    // null lParam, when the capture is simply released, is written as 0.
    case WM_CAPTURECHANGED: {
        char name[32] = "0";
        if (lParam)
            GetWindowTextA((HWND)lParam, name, sizeof(name));
        char own[32] = "";
        GetWindowTextA(hwnd, own, sizeof(own));
        log += std::string("capturechanged:") + own + "<" + name + " ";
        break;
    }
    // These three are logged before the default handles them. The default painting may itself send
    // further messages, whose entries then follow.
    case WM_NCPAINT:
        log += "ncpaint ";
        break;
    case WM_ERASEBKGND:
        log += "erase ";
        break;
    case WM_PAINT:
        log += "paint ";
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---- WM_NCHITTEST ------------------------------------------------------------

enum spot {
    // left_edge and its kind lie one pixel inside the window, the frame_ ones on its outermost
    // pixel, and the edge_ ones right beside the client area.
    outside, past_corner, client, left_edge, right_edge, top_edge, bottom_edge, top_left, top_right, bottom_left,
    bottom_right, left_near_top, caption, menu_bar, vscroll, hscroll, frame_left, frame_bottom, frame_right,
    edge_left, edge_right, past_vscroll, scroll_corner, edge_top,
};

// Indexed by spot, so the strings must keep the order of the enum.
const char *const spot_names[] = {
    "outside", "past the corner", "client", "left edge", "right edge", "top edge", "bottom edge", "top left",
    "top right", "bottom left", "bottom right", "left edge near the top", "caption", "menu bar", "vertical scroll bar",
    "horizontal scroll bar", "left frame", "bottom frame", "right frame", "left of the client area",
    "right of the client area", "right of the vertical scroll bar", "corner between the scroll bars",
    "above the client area",
};

// Finds a place in the window from its real rectangles and the system metrics, not from fixed
// numbers, so it holds for any frame size. The result is in screen coordinates, which WM_NCHITTEST
// expects.
POINT spot_point(HWND hwnd, spot s)
{
    RECT w, c;
    GetWindowRect(hwnd, &w);
    GetClientRect(hwnd, &c);
    // Treats the rectangle as its two corner points, which brings the client area into the same
    // coordinates as the window rectangle.
    MapWindowPoints(hwnd, NULL, (POINT *)&c, 2);
    LONG mx = (w.left + w.right) / 2, my = (w.top + w.bottom) / 2;
    LONG cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
    switch (s) {
    case outside: return {w.left - 5, w.top - 5};
    // Right and bottom are exclusive, so this is the first pixel outside the window, while right -
    // 1 is still the frame.
    case past_corner: return {w.right, w.bottom};
    case client: return {cx, cy};
    case left_edge: return {w.left + 1, my};
    case right_edge: return {w.right - 2, my};
    case top_edge: return {mx, w.top + 1};
    case bottom_edge: return {mx, w.bottom - 2};
    case top_left: return {w.left + 1, w.top + 1};
    case top_right: return {w.right - 2, w.top + 1};
    case bottom_left: return {w.left + 1, w.bottom - 2};
    case bottom_right: return {w.right - 2, w.bottom - 2};
    // Just below the height of the frame but still near the corner. A sizing window counts the
    // ends of its sides as corners, so this must hit the top left.
    case left_near_top: return {w.left + 1, w.top + GetSystemMetrics(SM_CYFRAME) + 2};
    // Measured upwards from the client area: past the menu bar, then half a caption. It is right
    // only for a window that has both.
    case caption: return {mx, c.top - GetSystemMetrics(SM_CYMENU) - GetSystemMetrics(SM_CYCAPTION) / 2};
    case menu_bar: return {cx, c.top - GetSystemMetrics(SM_CYMENU) / 2};
    // The scroll bar lies directly beside the client area, so half its width is its middle.
    case vscroll: return {c.right + GetSystemMetrics(SM_CXVSCROLL) / 2, cy};
    case hscroll: return {cx, c.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2};
    case frame_left: return {w.left, my};
    case frame_bottom: return {mx, w.bottom - 1};
    case frame_right: return {w.right - 1, my};
    case edge_left: return {c.left - 1, cy};
    // The exclusive right side is already the first pixel beyond the client area.
    case edge_right: return {c.right, cy};
    case edge_top: return {cx, c.top - 1};
    // One full scroll bar width further on is the first pixel behind the bar, where a client edge
    // or the frame begins.
    case past_vscroll: return {c.right + GetSystemMetrics(SM_CXVSCROLL), cy};
    case scroll_corner:
        return {c.right + GetSystemMetrics(SM_CXVSCROLL) / 2, c.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2};
    }
    return {0, 0};
}

struct hit_case {
    spot where;
    LRESULT expected;
};

// A window to create and the places to probe in it. The child flag decides what the menu parameter
// of the creation means: an id for a child, a menu handle otherwise.
struct hit_window {
    const char *what;
    DWORD style, ex_style;
    bool child;
    bool with_menu;
    std::vector<hit_case> hits;
};

void test_hit_test()
{
    HWND parent = CreateWindowExA(0, "DefProcLogging", "parent", WS_POPUP | WS_VISIBLE, 20, 30, 500, 400, NULL, NULL,
                                  self, NULL);
    // Sizing frames must answer with a direction, while fixed frames and edges answer HTBORDER
    // even in a corner. A static edge inside a sizing frame is border too, though the frame around
    // it still sizes.
    static const hit_window windows[] = {
        {"overlapped with a menu and scroll bars", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 0, false, true,
         {{outside, HTNOWHERE}, {past_corner, HTNOWHERE}, {client, HTCLIENT}, {left_edge, HTLEFT},
          {right_edge, HTRIGHT}, {top_edge, HTTOP}, {bottom_edge, HTBOTTOM}, {top_left, HTTOPLEFT},
          {top_right, HTTOPRIGHT}, {bottom_left, HTBOTTOMLEFT}, {bottom_right, HTBOTTOMRIGHT},
          {left_near_top, HTTOPLEFT}, {caption, HTCAPTION}, {menu_bar, HTMENU}, {vscroll, HTVSCROLL},
          {hscroll, HTHSCROLL}, {scroll_corner, HTSIZE}}},
        {"sizable popup without a caption", WS_POPUP | WS_THICKFRAME, 0, false, false,
         {{client, HTCLIENT}, {top_edge, HTTOP}, {left_edge, HTLEFT}, {bottom_right, HTBOTTOMRIGHT},
          {top_left, HTTOPLEFT}}},
        {"popup with a dialog frame", WS_POPUP | WS_DLGFRAME, 0, false, false,
         {{client, HTCLIENT}, {frame_left, HTBORDER}, {frame_bottom, HTBORDER}, {outside, HTNOWHERE}}},
        {"popup with a caption, not sizable", WS_POPUP | WS_CAPTION, 0, false, false,
         {{frame_left, HTBORDER}, {frame_bottom, HTBORDER}, {top_left, HTBORDER}, {client, HTCLIENT}}},
        {"popup with a thin border", WS_POPUP | WS_BORDER, 0, false, false,
         {{frame_left, HTBORDER}, {frame_bottom, HTBORDER}, {frame_right, HTBORDER}, {client, HTCLIENT}}},
        {"popup with a dialog frame and a scroll bar", WS_POPUP | WS_DLGFRAME | WS_VSCROLL, 0, false, false,
         {{vscroll, HTVSCROLL}, {frame_right, HTBORDER}, {frame_left, HTBORDER}, {client, HTCLIENT}}},
        // The client edge lies inside the frame, level with the client
        // area and its scroll bar, and is border.
        {"popup with a client edge", WS_POPUP, WS_EX_CLIENTEDGE, false, false,
         {{edge_left, HTBORDER}, {edge_right, HTBORDER}, {client, HTCLIENT}}},
        {"bordered popup with a client edge and a scroll bar", WS_POPUP | WS_BORDER | WS_VSCROLL, WS_EX_CLIENTEDGE,
         false, false,
         {{vscroll, HTVSCROLL}, {past_vscroll, HTBORDER}, {edge_left, HTBORDER}, {frame_left, HTBORDER},
          {frame_right, HTBORDER}, {client, HTCLIENT}}},
        {"sizable popup with a static edge and scroll bars", WS_POPUP | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL,
         WS_EX_STATICEDGE, false, false,
         {{edge_left, HTBORDER}, {past_vscroll, HTBORDER}, {vscroll, HTVSCROLL}, {hscroll, HTHSCROLL},
          {scroll_corner, HTSIZE}, {left_edge, HTLEFT}, {frame_right, HTRIGHT}}},
        {"popup with a scroll bar and no frame", WS_POPUP | WS_VSCROLL, 0, false, false,
         {{vscroll, HTVSCROLL}, {client, HTCLIENT}, {outside, HTNOWHERE}}},
        {"sizable child with a scroll bar", WS_CHILD | WS_VISIBLE | WS_THICKFRAME | WS_HSCROLL, 0, true, false,
         {{left_edge, HTLEFT}, {bottom_right, HTBOTTOMRIGHT}, {hscroll, HTHSCROLL}, {client, HTCLIENT},
          {outside, HTNOWHERE}}},
        {"child with a dialog modal frame", WS_CHILD | WS_VISIBLE, WS_EX_DLGMODALFRAME, true, false,
         {{frame_left, HTBORDER}, {client, HTCLIENT}}},
        // A child's menu parameter is its id, not a menu bar.
        {"child with a client edge", WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, true, false,
         {{edge_top, HTBORDER}, {edge_left, HTBORDER}, {client, HTCLIENT}}},
    };
    for (const hit_window &w : windows) {
        HMENU menu = NULL;
        if (w.with_menu) {
            // The menu belongs to the window once it is created with it and is destroyed along
            // with it.
            menu = CreateMenu();
            AppendMenuA(menu, MF_STRING, 100, "File");
        }
        // A child is placed relative to the parent's client area. spot_point asks for the real
        // rectangles, so the table needs no offsets for that.
        HWND hwnd = CreateWindowExA(w.ex_style, "DefProcLogging", "hit", w.style, 40, 50, 300, 240,
                                    w.child ? parent : NULL, w.child ? (HMENU)7 : menu, self, NULL);
        // A window that cannot be made costs one failure, and the remaining rows still run.
        if (!CHECK_MSG(hwnd != NULL, std::string(w.what) + ": created"))
            continue;
        for (const hit_case &h : w.hits) {
            POINT p = spot_point(hwnd, h.where);
            // The point is packed as two 16-bit numbers, which is enough for windows this close to
            // the origin of the screen.
            LRESULT got = SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
            CHECK_MSG(got == h.expected, std::string(w.what) + ": " + spot_names[h.where] + " is " +
                                             std::to_string(h.expected) + ", got " + std::to_string(got));
        }
        DestroyWindow(hwnd);
    }
    DestroyWindow(parent);
}

// ---- DefDlgProc and the dialog procedure -----------------------------------

const char dialog_class[] = "DefProcDialog";

// What the dialog procedure does with the next message of the tests.
struct dlg_action {
    // The result is stored only when sets_result says so. That lets a test tell a procedure that
    // wrote 0 from one that wrote nothing.
    INT_PTR returns;
    bool sets_result;
    LONG result;
} action;
// These hold what the dialog procedure was last given. They are reset before each message, so that
// a call that never came is noticed.
UINT dlg_seen_message;
WPARAM dlg_seen_wparam;
LPARAM dlg_seen_lparam;
HWND dlg_seen_hwnd;
LONG dlg_seen_result; // DWL_MSGRESULT as the dialog procedure started
// The one message that dialog_proc records and acts on. Others that the system sends in between
// are left to the default processing.
UINT watched;

// Plays back the prepared action for the watched message. It returns INT_PTR because some messages
// take the return value itself as their answer, a brush handle for instance.
INT_PTR CALLBACK dialog_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != watched)
        return FALSE;
    dlg_seen_hwnd = hwnd;
    dlg_seen_message = message;
    dlg_seen_wparam = wParam;
    dlg_seen_lparam = lParam;
    // Read before anything is written, so it shows what DefDlgProc left in the slot for this
    // message.
    dlg_seen_result = GetWindowLongA(hwnd, DWL_MSGRESULT);
    if (action.sets_result)
        SetWindowLongA(hwnd, DWL_MSGRESULT, action.result);
    return action.returns;
}

// One message, what the dialog procedure does with it, and the answer that SendMessage must then
// give.
struct dlg_case {
    const char *what;
    UINT message;
    INT_PTR returns;
    bool sets_result;
    LONG result;
    LRESULT expected; // -12345: the brush of COLOR_BTNFACE
};

void test_dialog_procedure()
{
    // The title is six characters long, which is the 6 that the WM_GETTEXTLENGTH rows expect from
    // the default processing.
    HWND dlg = CreateWindowExA(0, dialog_class, "dialog", WS_POPUP, 0, 0, 100, 100, NULL, NULL, self, NULL);
    if (!CHECK(dlg != NULL))
        return;
    CHECK_MSG(GetWindowLongA(dlg, DWL_DLGPROC) == 0, "a new dialog window has no dialog procedure");
    // The address is passed as a LONG, which holds a pointer in a 32-bit program.
    CHECK_MSG(SetWindowLongA(dlg, DWL_DLGPROC, (LONG)dialog_proc) == 0, "setting it returns the previous one");
    CHECK_MSG(GetWindowLongA(dlg, DWLP_DLGPROC) == (LONG)dialog_proc, "DWLP_DLGPROC reads it back");

    LRESULT gray = (LRESULT)GetStockObject(GRAY_BRUSH);
    LRESULT face = (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    // The order of the rows matters: a row with a large stored result is followed by one that
    // stores nothing and must answer 0. A result left over from the message before would show
    // there.
    static const dlg_case cases[] = {
        // FALSE: the default processing answers.
        {"not handled", WM_GETTEXTLENGTH, FALSE, false, 0, 6},
        {"not handled, a result set anyway", WM_GETTEXTLENGTH, FALSE, true, 55, 6},
        // TRUE: the answer is DWL_MSGRESULT, which starts at 0 for each message.
        {"handled with a result", WM_GETTEXTLENGTH, TRUE, true, 99, 99},
        {"handled without a result", WM_GETTEXTLENGTH, TRUE, false, 0, 0},
        // All four bytes of the last message's result are gone.
        {"WM_NOTIFY with a four-byte result", WM_NOTIFY, TRUE, true, 0x12345678, 0x12345678},
        {"the next WM_NOTIFY handled without a result", WM_NOTIFY, TRUE, false, 0, 0},
        {"a WM_USER message with a four-byte result", WM_USER + 1, TRUE, true, (LONG)0x87654321, (LONG)0x87654321},
        {"the next WM_USER message handled without a result", WM_USER + 1, TRUE, false, 0, 0},
        {"handled, a negative result", WM_APP + 3, TRUE, true, -5, -5},
        {"handled, any nonzero return", WM_APP + 3, 42, true, 8, 8},
        // These answer with the procedure's return itself.
        {"WM_CTLCOLORDLG returns the brush", WM_CTLCOLORDLG, 0, true, 77, 0},
        {"WM_CTLCOLORSTATIC not handled", WM_CTLCOLORSTATIC, FALSE, true, 77, -12345},
        {"WM_COMPAREITEM", WM_COMPAREITEM, -1, true, 3, -1},
        {"WM_VKEYTOITEM", WM_VKEYTOITEM, -2, true, 3, -2},
        {"WM_CHARTOITEM", WM_CHARTOITEM, 5, true, 3, 5},
        {"WM_QUERYDRAGICON", WM_QUERYDRAGICON, 0x1234, true, 3, 0x1234},
        {"WM_INITDIALOG", WM_INITDIALOG, TRUE, true, 55, TRUE},
        // Other messages answer with DWL_MSGRESULT, whatever the return.
        {"WM_NOTIFY", WM_NOTIFY, TRUE, true, 31, 31},
        {"WM_MOUSEACTIVATE", WM_MOUSEACTIVATE, TRUE, true, MA_NOACTIVATE, MA_NOACTIVATE},
        {"WM_COMMAND", WM_COMMAND, 9, true, 0, 0},
    };
    // The colour messages need a real device context, because the default processing sets colours
    // on it.
    HDC dc = GetDC(dlg);
    for (const dlg_case &c : cases) {
        std::string what = c.what;
        watched = c.message;
        // Arms dialog_proc for this row before the message is sent.
        action = {c.returns, c.sets_result, c.result};
        // Arbitrary values, checked below to have arrived unchanged. In the WM_NOTIFY and
        // WM_COMPAREITEM rows the dialog procedure supplies the answer without using lParam as a
        // pointer.
        WPARAM wp = 0x1111;
        LPARAM lp = 0x2222;
        INT_PTR expected = c.expected;
        // The brush handle is known only at run time, so it takes the place of the zeros in the
        // table, both as the procedure's return and as the expected answer.
        if (c.message == WM_CTLCOLORDLG) {
            action.returns = gray;
            expected = gray;
        }
        if (c.message == WM_CTLCOLORDLG || c.message == WM_CTLCOLORSTATIC) {
            wp = (WPARAM)dc;
            lp = (LPARAM)dlg;
        }
        // Swaps the marker for the real handle, which a static table cannot hold.
        if (expected == -12345)
            expected = face;
        dlg_seen_message = 0;
        dlg_seen_hwnd = NULL;
        // Starts at -1 and not at 0, so that a dialog procedure that was never called fails the
        // check for 0.
        dlg_seen_result = -1;
        LRESULT got = SendMessageA(dlg, c.message, wp, lp);
        CHECK_MSG(got == expected, what + ": result " + std::to_string(got) + ", expected " + std::to_string(expected));
        CHECK_MSG(dlg_seen_hwnd == dlg && dlg_seen_message == c.message && dlg_seen_wparam == wp &&
                      dlg_seen_lparam == lp,
                  what + ": the dialog procedure saw the message as sent");
        CHECK_MSG(dlg_seen_result == 0, what + ": DWL_MSGRESULT reads 0 as the dialog procedure starts, not " +
                                            std::to_string(dlg_seen_result));
    }
    ReleaseDC(dlg, dc);

    // Without a dialog procedure the default processing answers at once.
    watched = WM_GETTEXTLENGTH;
    // The action would answer 99 if the procedure were still called. An answer of 6 with nothing
    // recorded shows that it was not.
    action = {TRUE, true, 99};
    CHECK(SetWindowLongA(dlg, DWL_DLGPROC, 0) == (LONG)dialog_proc);
    dlg_seen_message = 0;
    CHECK_MSG(SendMessageA(dlg, WM_GETTEXTLENGTH, 0, 0) == 6 && dlg_seen_message == 0,
              "no dialog procedure: the default answer");
    DestroyWindow(dlg);
}

std::string dialog_focus_log;
// Records whether the dialog window itself is given the focus, and returns FALSE so that the
// default processing goes on.
INT_PTR CALLBACK focus_proc(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_SETFOCUS)
        dialog_focus_log += "setfocus ";
    return FALSE;
}

// A dialog keeps the control that had the focus when it is deactivated,
// and gives it the focus back when it is activated again.
void test_dialog_focus()
{
    HWND dlg = CreateWindowExA(0, dialog_class, "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 200, NULL,
                               NULL, self, NULL);
    // Two tab stops: the test gives the focus to the second, because the first would also get it
    // from a dialog that remembered nothing.
    HWND first = CreateWindowExA(0, "DefProcLogging", "first", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 20, dlg,
                                 (HMENU)1, self, NULL);
    HWND second = CreateWindowExA(0, "DefProcLogging", "second", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 30, 50, 20,
                                  dlg, (HMENU)2, self, NULL);
    // A separate top-level window that takes the activation away from the dialog.
    HWND other = CreateWindowExA(0, "DefProcLogging", "other", WS_POPUP | WS_VISIBLE, 300, 0, 50, 50, NULL, NULL, self,
                                 NULL);
    if (!CHECK(dlg && first && second && other))
        return;
    SetWindowLongA(dlg, DWL_DLGPROC, (LONG)focus_proc);
    SetActiveWindow(dlg);
    // Moves the focus off the first tab stop, so that what the dialog has to remember differs from
    // its default choice.
    SetFocus(second);
    CHECK(GetFocus() == second);
    SetActiveWindow(other);
    CHECK_MSG(GetActiveWindow() == other && GetFocus() != second, "another window active: the control lost the focus");
    // Cleared after the dialog has lost the activation, so that the log covers only the way back.
    dialog_focus_log.clear();
    SetActiveWindow(dlg);
    CHECK_MSG(GetActiveWindow() == dlg && GetFocus() == second,
              "active again: the focus is back on the control that had it");
    // The activation itself gives the control the focus: the dialog window
    // never has it on the way.
    CHECK_TEXT(dialog_focus_log, "", "active again: the dialog window gets no WM_SETFOCUS");

    // A control that has gone cannot have it back: the first tab stop does.
    SetActiveWindow(other);
    // Destroyed while the dialog is inactive, so the remembered handle no longer names a window
    // when the dialog needs it.
    DestroyWindow(second);
    SetActiveWindow(dlg);
    CHECK_MSG(GetFocus() == first, "the saved control destroyed: the first tab stop gets the focus");
    DestroyWindow(other);
    DestroyWindow(dlg);

    // A dialog that is a child keeps the focus control when it is hidden,
    // and gives it back when it gets the focus again.
    HWND top = CreateWindowExA(0, "DefProcLogging", "top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, NULL, NULL, self,
                               NULL);
    // A dialog as a child window is never the active window. It learns of the focus through the
    // focus messages and not through activation.
    HWND inner = CreateWindowExA(WS_EX_CONTROLPARENT, dialog_class, "inner", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200,
                                 top, (HMENU)5, self, NULL);
    HWND a = CreateWindowExA(0, "DefProcLogging", "a", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 20, inner,
                             (HMENU)1, self, NULL);
    HWND b = CreateWindowExA(0, "DefProcLogging", "b", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 30, 50, 20, inner,
                             (HMENU)2, self, NULL);
    if (!CHECK(top && inner && a && b))
        return;
    SetActiveWindow(top);
    // Again the second control, to tell a remembered focus from the first tab stop.
    SetFocus(b);
    ShowWindow(inner, SW_HIDE);
    // The focus is moved out of the dialog explicitly while it is hidden, so that showing it does
    // not restore anything by itself.
    SetFocus(top);
    ShowWindow(inner, SW_SHOW);
    SetFocus(inner);
    CHECK_MSG(GetFocus() == b, "hidden and shown: the dialog gives the focus back to the control that had it");
    // A second round without hiding: giving the focus back once must not use up what the dialog
    // remembers.
    SetFocus(top);
    SetFocus(inner);
    CHECK_MSG(GetFocus() == b, "and again");
    DestroyWindow(top);
}

// The dialog's own defaults: the default button, WM_NEXTDLGCTL, WM_CLOSE
// as IDCANCEL, the focus when the dialog itself gets it, the background.
std::string commands;
// Writes each command as id/code/name of the control. "command:2/0/cancel " is IDCANCEL with
// BN_CLICKED from the window titled "cancel", and a command without a handle ends in /0.
INT_PTR CALLBACK command_proc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        char name[32] = "0";
        if (lParam)
            GetWindowTextA((HWND)lParam, name, sizeof(name));
        commands += "command:" + std::to_string(LOWORD(wParam)) + "/" + std::to_string(HIWORD(wParam)) + "/" + name + " ";
        return TRUE;
    }
    return FALSE;
}

// Delivers everything that is posted and returns once the queue is empty. A window that is painted
// must validate itself, or WM_PAINT would be found again without end.
void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
}

// One dialog is kept through the whole test. Controls added for a single part are removed after
// it, so that the later parts see only what they expect.
void test_dialog_defaults()
{
    HWND dlg = CreateWindowExA(0, dialog_class, "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 200, NULL,
                               NULL, self, NULL);
    if (!CHECK(dlg))
        return;
    SetWindowLongA(dlg, DWL_DLGPROC, (LONG)command_proc);
    HWND items[3];
    static const char *const names[] = {"one", "two", "three"};
    // The ids are 10, 11 and 12, and the creation order is also the tab order.
    for (int i = 0; i < 3; i++)
        items[i] = CreateWindowExA(0, "DefProcLogging", names[i], WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 30 * i, 50, 20,
                                   dlg, (HMENU)(INT_PTR)(10 + i), self, NULL);
    // Made without WS_TABSTOP, so that the tab order stays limited to the three items.
    HWND cancel = CreateWindowExA(0, "DefProcLogging", "cancel", WS_CHILD | WS_VISIBLE, 60, 0, 50, 20, dlg,
                                  (HMENU)IDCANCEL, self, NULL);
    SetActiveWindow(dlg);

    // Items by id: the direct children only.
    HWND inner = CreateWindowExA(0, "DefProcLogging", "inner", WS_CHILD, 0, 0, 5, 5, items[0], (HMENU)77, self, NULL);
    CHECK_MSG(GetDlgItem(dlg, 11) == items[1] && GetDlgCtrlID(items[1]) == 11, "GetDlgItem and GetDlgCtrlID");
    // Clearing the error first makes sure that the code read afterwards comes from this call.
    SetLastError(0);
    CHECK_MSG(GetDlgItem(dlg, 77) == NULL && GetLastError() == ERROR_CONTROL_ID_NOT_FOUND,
              "GetDlgItem does not look at grandchildren");
    // Found from its own parent, so the control does exist and the failure above was one of depth.
    CHECK_MSG(GetDlgItem(items[0], 77) == inner, "GetDlgItem of any parent");
    SetLastError(0);
    CHECK_MSG(GetDlgItem(dlg, 999) == NULL && GetLastError() == ERROR_CONTROL_ID_NOT_FOUND, "GetDlgItem of no id");
    CHECK_MSG(GetDlgCtrlID(dlg) == 0, "a top-level window has no control id");
    SetLastError(0);
    CHECK_MSG(GetDlgItem((HWND)(ULONG_PTR)0x4321, 11) == NULL && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "GetDlgItem of a bad dialog");

    // The default button's id, once set, comes back with DC_HASDEFID.
    CHECK_MSG(SendMessageA(dlg, DM_GETDEFID, 0, 0) == 0, "no default button: DM_GETDEFID 0");
    // Id 11 is no push button here. The dialog remembers the id all the same.
    CHECK_MSG(SendMessageA(dlg, DM_SETDEFID, 11, 0) == TRUE, "DM_SETDEFID succeeds");
    // The id is in the low word and the DC_HASDEFID mark in the high word, which sets this answer
    // apart from the plain 0 above.
    CHECK_MSG(SendMessageA(dlg, DM_GETDEFID, 0, 0) == MAKELONG(11, DC_HASDEFID), "DM_GETDEFID gives it back");
    SendMessageA(dlg, DM_SETDEFID, 0, 0);

    // The push buttons show which is the default.
    HWND ok = CreateWindowExA(0, "Button", "ok", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 100, 40, 20, dlg,
                              (HMENU)IDOK, self, NULL);
    HWND other = CreateWindowExA(0, "Button", "other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 50, 100, 40, 20, dlg,
                                 (HMENU)20, self, NULL);
    CHECK(ok && other);
    // Matches the dialog's own record with the styles the two buttons were made with, before the
    // steps begin to switch them.
    SendMessageA(dlg, DM_SETDEFID, IDOK, 0);
    struct def_step {
        UINT id;
        LONG ok_style, other_style;
    };
    // Goes to the other button, back and over again, so that both directions are seen: one button
    // gains the default style while the other loses it.
    static const def_step def_steps[] = {
        {20, BS_PUSHBUTTON, BS_DEFPUSHBUTTON},
        {IDOK, BS_DEFPUSHBUTTON, BS_PUSHBUTTON},
        {20, BS_PUSHBUTTON, BS_DEFPUSHBUTTON},
    };
    for (const def_step &d : def_steps) {
        SendMessageA(dlg, DM_SETDEFID, d.id, 0);
        // The low four bits hold the button type; the other style bits are of no interest here.
        CHECK_MSG((GetWindowLongA(ok, GWL_STYLE) & 0xF) == d.ok_style &&
                      (GetWindowLongA(other, GWL_STYLE) & 0xF) == d.other_style,
                  "DM_SETDEFID(" + std::to_string(d.id) + "): the buttons' styles follow");
        CHECK(SendMessageA(dlg, DM_GETDEFID, 0, 0) == MAKELONG(d.id, DC_HASDEFID));
    }
    SendMessageA(dlg, DM_SETDEFID, 0, 0);
    DestroyWindow(ok);
    DestroyWindow(other);

    // WM_NEXTDLGCTL: a control by handle, or the next or previous tab stop.
    struct next_case {
        const char *what;
        int from;         // control focused before
        WPARAM wp_item;   // -1: wParam is the handle of `to`
        LPARAM lp;
        int to;
    };
    // With lParam TRUE, wParam is a control's handle. With FALSE it is a direction, 0 for the next
    // tab stop and anything else for the previous one. The last two rows wrap round: 2 goes on to
    // 0, and 0 back to 2.
    static const next_case nexts[] = {
        {"to a control by its handle", 0, (WPARAM)-1, TRUE, 2},
        {"to the next tab stop", 0, 0, FALSE, 1},
        {"to the previous tab stop", 1, 1, FALSE, 0},
        {"past the last to the first", 2, 0, FALSE, 0},
        {"before the first to the last", 0, 1, FALSE, 2},
    };
    for (const next_case &c : nexts) {
        // The search starts from the control that has the focus, so each row sets its own start.
        SetFocus(items[c.from]);
        // The handles exist only at run time, and -1 in the table asks for the one of the target.
        WPARAM wp = c.wp_item == (WPARAM)-1 ? (WPARAM)items[c.to] : c.wp_item;
        SendMessageA(dlg, WM_NEXTDLGCTL, wp, c.lp);
        CHECK_MSG(GetFocus() == items[c.to], std::string("WM_NEXTDLGCTL ") + c.what);
    }

    // Backwards from outside the dialog with no tab stop to find: nothing
    // moves, in an empty dialog and in one of controls without WS_TABSTOP.
    for (int with_controls = 0; with_controls < 2; with_controls++) {
        // Never shown and not the focus's owner, so the search has no control to start from.
        HWND bare = CreateWindowExA(0, dialog_class, "bare", WS_POPUP, 0, 0, 50, 50, NULL, NULL, self, NULL);
        if (with_controls)
            CreateWindowExA(0, "DefProcLogging", "no stop", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, bare, (HMENU)1, self,
                            NULL);
        SetFocus(items[0]);
        // A nonzero wParam with lParam FALSE asks for the previous tab stop.
        SendMessageA(bare, WM_NEXTDLGCTL, 1, FALSE);
        CHECK_MSG(GetFocus() == items[0], std::string("WM_NEXTDLGCTL backwards with no tab stop") +
                                              (with_controls ? " among controls" : " in an empty dialog"));
        CHECK_MSG(GetNextDlgTabItem(bare, NULL, TRUE) == NULL, "GetNextDlgTabItem backwards from nothing");
        DestroyWindow(bare);
    }

    // The dialog given the focus passes it to the first tab stop.
    SetFocus(NULL);
    // The focus was taken away first, so this is a real change that the dialog window is told
    // about.
    SetFocus(dlg);
    CHECK_MSG(GetFocus() == items[0], "the dialog given the focus: the first tab stop takes it");

    // WM_CLOSE posts IDCANCEL's BN_CLICKED with the button's handle, not
    // when the button is disabled.
    pump();
    // Cleared after the queue has been emptied, so that no earlier command is taken for the one
    // tested here.
    commands.clear();
    SendMessageA(dlg, WM_CLOSE, 0, 0);
    // Checked before the messages are pumped. If the command had been sent and not posted, it
    // would be here already.
    CHECK_TEXT(commands, "", "WM_CLOSE posts, sends nothing");
    pump();
    CHECK_TEXT(commands, "command:2/0/cancel ", "WM_CLOSE: IDCANCEL clicked");
    CHECK_MSG(IsWindow(dlg), "WM_CLOSE does not destroy a dialog");
    // The control still exists but cannot be clicked, so the close request must come to nothing.
    EnableWindow(cancel, FALSE);
    commands.clear();
    SendMessageA(dlg, WM_CLOSE, 0, 0);
    pump();
    CHECK_TEXT(commands, "", "WM_CLOSE with IDCANCEL disabled: nothing");
    // With the control gone there is nothing to be disabled. The command comes after all, with 0
    // in place of a handle.
    DestroyWindow(cancel);
    commands.clear();
    SendMessageA(dlg, WM_CLOSE, 0, 0);
    pump();
    CHECK_TEXT(commands, "command:2/0/0 ", "WM_CLOSE without an IDCANCEL control: no handle");

    // The background is erased with the WM_CTLCOLORDLG brush.
    HDC dc = GetDC(dlg);
    // The dialog class is registered without a background brush, so the erasing has to come from
    // the dialog's own default.
    CHECK_MSG(SendMessageA(dlg, WM_ERASEBKGND, (WPARAM)dc, 0) == 1, "a dialog's WM_ERASEBKGND erases");
    ReleaseDC(dlg, dc);
    DestroyWindow(dlg);
}

// A dialog whose control cannot be made: gone with an error, unless
// DS_NOFAILCREATE lets it go on without the control.
HWND made_dialog;
// Kept for the call to the next hook and for the removal at the end of the test.
HHOOK dialog_hook;

// Catches the handle of a dialog box while it is being created, as the modal functions do not
// return it. The class name "#32770" is the system's dialog class, so the controls created along
// with it are passed over.
LRESULT CALLBACK note_dialog(int code, WPARAM wParam, LPARAM lParam)
{
    char name[16];
    if (code == HCBT_CREATEWND && GetClassNameA((HWND)wParam, name, sizeof(name)) && !strcmp(name, "#32770"))
        made_dialog = (HWND)wParam;
    return CallNextHookEx(dialog_hook, code, wParam, lParam);
}

// Taken down during WM_INITDIALOG, because the dialog is gone by the time the modal call returns.
LONG init_style, init_ex_style, init_item_ex_style;
BOOL init_visible;

// Ends the dialog as soon as it is initialised, so that no test waits for a user. The result tells
// whether the first control exists: 56 if it does, 55 if not.
INT_PTR CALLBACK ending_proc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        init_style = GetWindowLongA(hwnd, GWL_STYLE);
        init_visible = IsWindowVisible(hwnd);
        init_ex_style = GetWindowLongA(hwnd, GWL_EXSTYLE);
        // -1 stands for a control that is missing. The caller tests for it before it looks at
        // single bits.
        init_item_ex_style = GetDlgItem(hwnd, 300) ? GetWindowLongA(GetDlgItem(hwnd, 300), GWL_EXSTYLE) : -1;
        EndDialog(hwnd, GetDlgItem(hwnd, 300) ? 56 : 55);
        return TRUE;
    }
    return FALSE;
}

// Watches for about 8 seconds (800 rounds of 10 ms) and leaves as soon as the dialog has been made
// and is gone. Otherwise it ends the dialog with 99, a result that no check accepts, so the test
// fails and does not hang.
DWORD WINAPI end_stuck_dialog(void *)
{
    for (int i = 0; i < 800; i++) {
        Sleep(10);
        // Both conditions are needed: before the dialog is made there is no handle, and that must
        // not be taken for a dialog that has ended.
        if (made_dialog && !IsWindow(made_dialog))
            return 0;
    }
    if (made_dialog)
        EndDialog(made_dialog, 99);
    return 0;
}

// A template of two items: a button (id 300) and one of class `second`.
std::vector<BYTE> two_item_template(DWORD style, const char *second)
{
    // Built by hand in the binary layout of a dialog template, so that the class of the second
    // control can be chosen at run time.
    std::vector<BYTE> t;
    put_dword(t, style);
    put_dword(t, 0);
    // The number of items, which must agree with the loop below.
    put_word(t, 2);
    for (int v : {10, 10, 100, 60})
        put_word(t, (WORD)v);
    // The two empty words mean no menu and the standard dialog class; the title follows them.
    put_word(t, 0);
    put_word(t, 0);
    put_text(t, "made");
    const char *classes[] = {"Button", second};
    for (int i = 0; i < 2; i++) {
        // Every item must start on a four-byte boundary. The strings before it have varying
        // lengths, and without the padding its fields would be read from the wrong place.
        pad_to_dword(t);
        put_dword(t, WS_CHILD | WS_VISIBLE);
        put_dword(t, 0);
        // The second control sits 20 units lower: y is 5 for the first and 25 for the second.
        for (int v : {5, 5 + 20 * i, 40, 14})
            put_word(t, (WORD)v);
        // The ids are 300 and 301, and the first is the one ending_proc looks for.
        put_word(t, (WORD)(300 + i));
        put_text(t, classes[i]);
        put_text(t, "");
        // No creation data for the control.
        put_word(t, 0);
    }
    return t;
}

void test_failed_controls()
{
    // Limited to this thread, on which the dialogs below are created.
    dialog_hook = SetWindowsHookExA(WH_CBT, note_dialog, NULL, GetCurrentThreadId());
    struct fail_case {
        const char *what;
        DWORD style;
        const char *second;
        INT_PTR expected;
        bool dialog_left;
    };
    // The button is made in every row, and only the class of the second control varies. Where the
    // dialog survives, WM_INITDIALOG therefore finds id 300 and ends it with 56.
    static const fail_case cases[] = {
        {"every control made", WS_POPUP | DS_MODALFRAME, "Static", 56, false},
        {"a control of no class", WS_POPUP | DS_MODALFRAME, "NoSuchControlClass", -1, false},
        {"a control of no class, DS_NOFAILCREATE", WS_POPUP | DS_MODALFRAME | DS_NOFAILCREATE, "NoSuchControlClass", 56,
         false},
    };
    for (const fail_case &c : cases) {
        // The template lives in this vector, which has to outlast the modal call that reads it.
        std::vector<BYTE> t = two_item_template(c.style, c.second);
        // Cleared so that a handle from the row before cannot pass for this one.
        made_dialog = NULL;
        INT_PTR r = DialogBoxIndirectParamA(self, (LPCDLGTEMPLATEA)t.data(), NULL, ending_proc, 0);
        CHECK_MSG(r == c.expected, std::string(c.what) + ": DialogBoxIndirectParam returns " + std::to_string(r));
        CHECK_MSG(made_dialog != NULL, std::string(c.what) + ": the dialog was made");
        CHECK_MSG(!IsWindow(made_dialog), std::string(c.what) + ": and is gone afterwards");
    }

    // The wide forms call the dialog procedure too.  A dialog that never
    // ends is ended from another thread, so that a fault fails instead of
    // hanging.
    std::vector<BYTE> t = two_item_template(WS_POPUP | DS_MODALFRAME, "Static");
    made_dialog = NULL;
    // Started before the dialog, because the modal call keeps this thread busy until the dialog
    // ends.
    HANDLE rescue = CreateThread(NULL, 0, end_stuck_dialog, NULL, 0, NULL);
    INT_PTR r = DialogBoxIndirectParamW(self, (LPCDLGTEMPLATEW)t.data(), NULL, ending_proc, 0);
    CHECK_MSG(r == 56, "DialogBoxIndirectParamW calls the dialog procedure, got " + std::to_string(r));
    // Longer than the 8 seconds the thread can watch, so it has normally finished before
    // made_dialog is used again.
    WaitForSingleObject(rescue, 20000);
    CloseHandle(rescue);

    // A template found by its name, in either character set.
    for (int wide = 0; wide < 2; wide++) {
        made_dialog = NULL;
        rescue = CreateThread(NULL, 0, end_stuck_dialog, NULL, 0, NULL);
        // The template is looked up by name in the resources of this program, and its result must
        // again show a control with id 300.
        r = wide ? DialogBoxParamW(self, u"NamedBox", NULL, ending_proc, 0)
                 : DialogBoxParamA(self, "NamedBox", NULL, ending_proc, 0);
        CHECK_MSG(r == 56, std::string(wide ? "DialogBoxParamW" : "DialogBoxParamA") + " by name, got " +
                               std::to_string(r));
        WaitForSingleObject(rescue, 20000);
        CloseHandle(rescue);
    }
    SetLastError(0);
    // Without a template no dialog is made, so no dialog procedure runs and -1 comes back
    // directly.
    CHECK_MSG(DialogBoxParamW(self, u"NoSuchBox", NULL, ending_proc, 0) == -1, "DialogBoxParamW of no template");

    // The template's dialog styles become window styles.
    struct style_case {
        const char *what;
        DWORD style;
        // The bits that must be in the style, those that must be gone from it, and those required
        // in the extended style.
        LONG present, absent, ex_present;
    };
    // DS_MODALFRAME adds an extended style and keeps the caption. DS_CONTROL takes away the
    // caption and system menu that the template asks for, since such a dialog is embedded in
    // another.
    static const style_case styles[] = {
        {"DS_MODALFRAME", WS_POPUP | WS_CAPTION | DS_MODALFRAME, WS_CAPTION, 0, WS_EX_DLGMODALFRAME},
        {"DS_CONTROL", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CONTROL, 0, WS_CAPTION | WS_SYSMENU,
         WS_EX_CONTROLPARENT},
    };
    for (int wide = 0; wide < 2; wide++)
        for (const style_case &c : styles) {
            std::string what = std::string(wide ? "wide " : "ANSI ") + c.what;
            // WS_VISIBLE is added to each row so that the visibility check has something to hold
            // back.
            std::vector<BYTE> t = two_item_template(c.style | WS_VISIBLE, "Static");
            init_style = init_ex_style = init_item_ex_style = 0;
            // Starts at the value that fails, as do the cleared styles above, so a dialog
            // procedure that never runs cannot pass.
            init_visible = TRUE;
            made_dialog = NULL;
            HANDLE rescue = CreateThread(NULL, 0, end_stuck_dialog, NULL, 0, NULL);
            INT_PTR r = wide ? DialogBoxIndirectParamW(self, (LPCDLGTEMPLATEW)t.data(), NULL, ending_proc, 0)
                             : DialogBoxIndirectParamA(self, (LPCDLGTEMPLATEA)t.data(), NULL, ending_proc, 0);
            WaitForSingleObject(rescue, 20000);
            CloseHandle(rescue);
            CHECK(r == 56);
            CHECK_MSG((init_style & c.present) == c.present && !(init_style & c.absent), what + ": style");
            CHECK_MSG((init_ex_style & c.ex_present) == c.ex_present, what + ": extended style");
            // The test for -1 has to be there, since -1 has every bit set and would satisfy the
            // mask.
            CHECK_MSG(init_item_ex_style != -1 && (init_item_ex_style & WS_EX_NOPARENTNOTIFY),
                      what + ": the controls notify no parent");
            CHECK_MSG(!init_visible, what + ": WS_VISIBLE waits until after WM_INITDIALOG");
        }
    UnhookWindowsHookEx(dialog_hook);
}

// ---- DefWindowProc's own answers --------------------------------------------

struct place_log {
    // The last position and size reported, and how often each message came, which shows a message
    // that is sent without need.
    LPARAM move, size;
    WPARAM size_kind;
    int moves, sizes;
} place;

// Records and passes on. The default procedure has to see WM_WINDOWPOSCHANGED, because that is
// where it sends WM_MOVE and WM_SIZE from.
LRESULT CALLBACK placed_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOVE) {
        place.move = lParam;
        place.moves++;
    } else if (message == WM_SIZE) {
        place.size = lParam;
        place.size_kind = wParam;
        place.sizes++;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void test_window_defaults()
{
    // WM_MOVE tells the client area's origin (in the parent's client area
    // for a child, on the screen otherwise), WM_SIZE the client size.
    HWND parent = CreateWindowExA(0, "DefProcPlaced", "parent", WS_POPUP | WS_VISIBLE | WS_BORDER, 30, 40, 400, 300,
                                  NULL, NULL, self, NULL);
    // The thin border makes the client area differ from the window, so the two cannot be confused
    // in the numbers below.
    HWND child = CreateWindowExA(0, "DefProcPlaced", "child", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 10, 10, parent,
                                 (HMENU)1, self, NULL);
    if (!CHECK(parent && child))
        return;
    // The rectangle given to MoveWindow, the client origin and size to be reported, and how many
    // of each message are due.
    struct move_case {
        const char *what;
        HWND *hwnd;
        int x, y, cx, cy;
        int move_x, move_y, width, height;
        int moves, sizes;
    };
    HWND p = parent, c = child;
    // A one-pixel border on each side turns a child at (10,20) of 100 by 50 into a client area at
    // (11,21) of 98 by 48. The rows build on each other: the second changes only the place and the
    // third only the size.
    const move_case moves[] = {
        {"a child moved and sized", &c, 10, 20, 100, 50, 11, 21, 98, 48, 1, 1},
        {"a child moved only", &c, 15, 25, 100, 50, 16, 26, 98, 48, 1, 0},
        {"a child sized only", &c, 15, 25, 60, 70, 16, 26, 58, 68, 0, 1},
        {"a popup moved and sized", &p, 50, 60, 200, 100, 51, 61, 198, 98, 1, 1},
    };
    for (const move_case &m : moves) {
        place = {};
        // Starts from -1, which none of the expected values is, so a message that does not come
        // leaves a visible mark.
        place.move = place.size = -1;
        MoveWindow(*m.hwnd, m.x, m.y, m.cx, m.cy, TRUE);
        std::string what = m.what;
        CHECK_MSG(place.moves == m.moves && place.sizes == m.sizes, what + ": WM_MOVE and WM_SIZE as far as changed");
        // The parameters are compared only where the message is due; otherwise there is nothing to
        // compare.
        if (m.moves)
            CHECK_MSG(place.move == MAKELPARAM(m.move_x, m.move_y),
                      what + ": WM_MOVE lParam " + std::to_string(LOWORD(place.move)) + "," +
                          std::to_string(HIWORD(place.move)));
        if (m.sizes)
            CHECK_MSG(place.size == MAKELPARAM(m.width, m.height) && place.size_kind == SIZE_RESTORED,
                      what + ": WM_SIZE lParam " + std::to_string(LOWORD(place.size)) + "," +
                          std::to_string(HIWORD(place.size)));
    }
    // Takes the child with it.
    DestroyWindow(parent);

    HWND hwnd = CreateWindowExA(0, "DefProcLogging", "title", WS_POPUP, 0, 0, 50, 50, NULL, NULL, self, NULL);
    // Its class is registered by the wide entry, which makes this a wide window for the
    // WM_NOTIFYFORMAT row.
    HWND wide = CreateWindowExW(0, u"DefProcWide", u"wide", WS_POPUP, 0, 0, 50, 50, NULL, NULL, self, NULL);
    if (!CHECK(hwnd && wide))
        return;
    // The icons: each slot keeps its own, and setting one returns the old.
    HICON one = LoadIconA(NULL, IDI_APPLICATION), two = LoadIconA(NULL, IDI_HAND), three = LoadIconA(NULL, IDI_QUESTION);
    CHECK(one && two && three);
    struct icon_step {
        UINT message;
        WPARAM kind;
        HICON set;
        HICON returns;
    };
    // A sequence read row by row. The big icon is still empty after the small one has been set
    // twice, and setting the big one to NULL hands back the icon it held.
    const icon_step icons[] = {
        {WM_GETICON, ICON_BIG, NULL, NULL},      {WM_SETICON, ICON_SMALL, one, NULL},
        {WM_SETICON, ICON_SMALL, two, one},      {WM_GETICON, ICON_BIG, NULL, NULL},
        {WM_SETICON, ICON_BIG, three, NULL},     {WM_GETICON, ICON_BIG, NULL, three},
        {WM_GETICON, ICON_SMALL, NULL, two},     {WM_SETICON, ICON_BIG, NULL, three},
        {WM_GETICON, ICON_BIG, NULL, NULL},
    };
    int step = 0;
    for (const icon_step &i : icons) {
        LRESULT r = SendMessageA(hwnd, i.message, i.kind, (LPARAM)i.set);
        CHECK_MSG(r == (LRESULT)i.returns, "icon step " + std::to_string(step));
        step++;
    }

    // Plain answers.
    struct answer_case {
        const char *what;
        HWND *hwnd;
        UINT message;
        WPARAM wp;
        LPARAM lp;
        LRESULT expected;
    };
    HWND h = hwnd, w = wide;
    // The filler shows that a request for no characters leaves the buffer alone and that a short
    // one is cut and terminated.
    char buffer[8] = "zzz";
    // The flags say that neither place nor size has changed, so the default has no move or size to
    // report.
    WINDOWPOS pos = {hwnd, NULL, 0, 0, 50, 50, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER};
    // Room for 3 characters includes the terminator, so the title "title" is cut to "ti" and the
    // answer is 2. The length row expects the title's 5.
    const answer_case answers[] = {
        {"WM_NCACTIVATE", &h, WM_NCACTIVATE, TRUE, 0, TRUE},
        {"WM_NCACTIVATE inactive", &h, WM_NCACTIVATE, FALSE, 0, TRUE},
        {"WM_QUERYOPEN", &h, WM_QUERYOPEN, 0, 0, TRUE},
        {"WM_QUERYENDSESSION", &h, WM_QUERYENDSESSION, 0, 0, TRUE},
        {"WM_MOUSEACTIVATE", &h, WM_MOUSEACTIVATE, (WPARAM)hwnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), MA_ACTIVATE},
        {"WM_SETCURSOR", &h, WM_SETCURSOR, (WPARAM)hwnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), FALSE},
        {"WM_NOTIFYFORMAT of an ANSI window", &h, WM_NOTIFYFORMAT, (WPARAM)hwnd, NF_QUERY, NFR_ANSI},
        {"WM_NOTIFYFORMAT of a wide window", &w, WM_NOTIFYFORMAT, (WPARAM)hwnd, NF_QUERY, NFR_UNICODE},
        {"WM_GETTEXTLENGTH", &h, WM_GETTEXTLENGTH, 0, 0, 5},
        {"WM_GETTEXT of no characters", &h, WM_GETTEXT, 0, (LPARAM)buffer, 0},
        {"WM_GETTEXT of a short buffer", &h, WM_GETTEXT, 3, (LPARAM)buffer, 2},
        {"WM_ERASEBKGND without a class brush", &h, WM_ERASEBKGND, 0, 0, 0},
        {"an unknown message", &h, WM_APP + 50, 1, 2, 0},
        {"WM_WINDOWPOSCHANGED", &h, WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos, 0},
        {"WM_PAINT", &h, WM_PAINT, 0, 0, 0},
        {"WM_NCPAINT", &h, WM_NCPAINT, 1, 0, 0},
        {"WM_CANCELMODE", &h, WM_CANCELMODE, 0, 0, 0},
        {"WM_ACTIVATE inactive", &h, WM_ACTIVATE, WA_INACTIVE, 0, 0},
        {"WM_ACTIVATE", &h, WM_ACTIVATE, WA_ACTIVE, 0, 0},
        {"WM_SYSCOMMAND of no command", &h, WM_SYSCOMMAND, SC_CONTEXTHELP, 0, 0},
    };
    for (const answer_case &a : answers) {
        // Erasing is the one row that needs a device context, which is fetched and released around
        // the message.
        HDC dc = a.message == WM_ERASEBKGND ? GetDC(*a.hwnd) : NULL;
        LRESULT r = SendMessageA(*a.hwnd, a.message, dc ? (WPARAM)dc : a.wp, a.lp);
        if (dc)
            ReleaseDC(*a.hwnd, dc);
        CHECK_MSG(r == a.expected, std::string(a.what) + ": " + std::to_string(r));
    }
    // What the WM_GETTEXT row left in the buffer.
    CHECK_MSG(!strcmp(buffer, "ti"), "WM_GETTEXT of a short buffer: cut and ended");
    // Comes after the table, whose rows still rely on the first title.
    CHECK_MSG(SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)"new") == TRUE, "WM_SETTEXT: TRUE");
    CHECK_MSG(GetWindowTextLengthA(hwnd) == 3, "WM_SETTEXT sets the title");

    // WM_SYSCOMMAND(SC_CLOSE) sends WM_CLOSE, which destroys the window.
    CHECK(SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0) == 0);
    // Closing goes through WM_CLOSE to the destruction of the window, so nothing is left to
    // destroy here. The wide window is closed directly below.
    CHECK_MSG(!IsWindow(hwnd), "SC_CLOSE: the window is destroyed");
    CHECK(SendMessageA(wide, WM_CLOSE, 0, 0) == 0);
    CHECK_MSG(!IsWindow(wide), "WM_CLOSE: the window is destroyed");
}

// Logs WM_SYSCOMMAND(SC_CLOSE) and keeps the window; the rest is the default.
std::string close_log;
// The low four bits of a system command are used by the system and are masked off before the
// comparison. Returning 0 without the default keeps the window alive for the next step.
LRESULT CALLBACK close_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        close_log += "sc_close ";
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The second press of a double click on the close box presses it as a
// first press does, so its release closes; a character message is no
// click, even one whose code is a hit code's value.
void test_close_box_clicks()
{
    HWND hwnd = CreateWindowExA(0, "DefProcCloseBox", "close", WS_OVERLAPPEDWINDOW, 60, 60, 300, 200, NULL, NULL,
                                self, NULL);
    if (!CHECK(hwnd))
        return;
    RECT r;
    GetWindowRect(hwnd, &r);
    // A point near the top right corner. The next line checks that it really falls on the close
    // box, since the rest of the test depends on it.
    LPARAM at = MAKELPARAM(r.right - 14, r.top + 13);
    CHECK_MSG(DefWindowProcA(hwnd, WM_NCHITTEST, 0, at) == HTCLOSE, "the point is over the close box");
    struct click_step {
        const char *what;
        UINT message;
        WPARAM wp;
        const char *log; // after the step
    };
    // A sequence. A press is remembered until the release, so a release over the box closes only
    // after one. Letting go over another button drops the press, and the last release then finds
    // nothing to act on.
    static const click_step steps[] = {
        {"double click on the close box", WM_NCLBUTTONDBLCLK, HTCLOSE, ""},
        {"its release closes", WM_NCLBUTTONUP, HTCLOSE, "sc_close "},
        {"a press again", WM_NCLBUTTONDOWN, HTCLOSE, ""},
        {"WM_SYSCHAR of the code HTCLOSE has", WM_SYSCHAR, HTCLOSE, ""},
        {"a double click again", WM_NCLBUTTONDBLCLK, HTCLOSE, ""},
        {"released over another button", WM_NCLBUTTONUP, HTMAXBUTTON, ""},
        {"a release with nothing pressed", WM_NCLBUTTONUP, HTCLOSE, ""},
    };
    for (const click_step &c : steps) {
        close_log.clear();
        // For a character message lParam carries a repeat count and flags; for the mouse messages
        // it is the point on the screen.
        LPARAM lp = c.message == WM_SYSCHAR ? 1 : at;
        // The default procedure is called directly. Its WM_SYSCOMMAND goes to the window, though,
        // and is logged by close_box_proc.
        CHECK_MSG(DefWindowProcA(hwnd, c.message, c.wp, lp) == 0, std::string(c.what) + ": returns 0");
        CHECK_TEXT(close_log, c.log, c.what);
    }
    CHECK_MSG(IsWindow(hwnd), "the window is kept");
    DestroyWindow(hwnd);
}

// DefWindowProc of a handle that names no window any more answers 0, what
// would have answered otherwise.
void test_dead_window()
{
    HWND hwnd = CreateWindowExA(0, "DefProcBrushed", "title", WS_POPUP | WS_CAPTION, 10, 20, 200, 150, NULL, NULL,
                                self, NULL);
    if (!CHECK(hwnd))
        return;
    RECT c;
    GetClientRect(hwnd, &c);
    // Worked out while the window exists, because its place can no longer be asked for once it is
    // destroyed.
    MapWindowPoints(hwnd, NULL, (POINT *)&c, 2);
    // A context of the screen stays valid when the window goes, so the same rows can be used
    // before and after.
    HDC screen = GetDC(NULL);
    // In this structure the height stands before the width and y before x, so the numbers run the
    // other way round from the creation call. The wide copy differs only in the character set of
    // its strings.
    CREATESTRUCTA csa = {NULL, self, NULL, NULL, 150, 200, 20, 10, (LONG)(WS_POPUP | WS_CAPTION), "title",
                         "DefProcBrushed", 0};
    CREATESTRUCTW csw = {NULL, self, NULL, NULL, 150, 200, 20, 10, (LONG)(WS_POPUP | WS_CAPTION), u"title",
                         u"DefProcBrushed", 0};
    struct dead_case {
        const char *what;
        UINT message;
        WPARAM wp;
        LPARAM lp_a, lp_w;
        LRESULT alive;
    };
    const dead_case cases[] = {
        {"WM_NCHITTEST at a client point", WM_NCHITTEST, 0, MAKELPARAM((c.left + c.right) / 2, (c.top + c.bottom) / 2),
         MAKELPARAM((c.left + c.right) / 2, (c.top + c.bottom) / 2), HTCLIENT},
        {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH, 0, 0, 0, 5},
        {"WM_ERASEBKGND with a class brush", WM_ERASEBKGND, (WPARAM)screen, 0, 0, 1},
        {"WM_NCCREATE", WM_NCCREATE, 0, (LPARAM)&csa, (LPARAM)&csw, TRUE},
        {"WM_QUERYOPEN", WM_QUERYOPEN, 0, 0, 0, TRUE},
        {"WM_MOUSEACTIVATE", WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN),
         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), MA_ACTIVATE},
    };
    // First shows that each message has an answer other than 0 for the live window. Otherwise the
    // zeros after the destruction would prove nothing.
    for (const dead_case &d : cases) {
        std::string what = d.what;
        CHECK_MSG(DefWindowProcA(hwnd, d.message, d.wp, d.lp_a) == d.alive, what + ": the live window's answer (A)");
        CHECK_MSG(DefWindowProcW(hwnd, d.message, d.wp, d.lp_w) == d.alive, what + ": the live window's answer (W)");
    }
    CHECK(DestroyWindow(hwnd));
    CHECK(!IsWindow(hwnd));
    // The same handle and parameters again, through both character sets, with the window being the
    // only thing that has changed.
    for (const dead_case &d : cases) {
        std::string what = d.what;
        LRESULT a = DefWindowProcA(hwnd, d.message, d.wp, d.lp_a);
        LRESULT w = DefWindowProcW(hwnd, d.message, d.wp, d.lp_w);
        CHECK_MSG(a == 0 && w == 0, what + " of a destroyed window: 0, got " + std::to_string(a) + " and " +
                                        std::to_string(w));
    }
    ReleaseDC(NULL, screen);
}

// The client area that WM_NCCALCSIZE leaves inside each frame, caption,
// menu bar, scroll bar and edge.
void test_client_areas()
{
    // The frame sizes are read from the system and combined in the table, so the test does not
    // depend on particular metrics.
    int frame = GetSystemMetrics(SM_CXFRAME), dlg = GetSystemMetrics(SM_CXDLGFRAME);
    int border = GetSystemMetrics(SM_CXBORDER), edge = GetSystemMetrics(SM_CXEDGE);
    int caption = GetSystemMetrics(SM_CYCAPTION), small_caption = GetSystemMetrics(SM_CYSMCAPTION);
    int menu = GetSystemMetrics(SM_CYMENU), vscroll = GetSystemMetrics(SM_CXVSCROLL);
    int hscroll = GetSystemMetrics(SM_CYHSCROLL);
    struct area_case {
        const char *what;
        DWORD style, ex_style;
        bool with_menu;
        // How much is taken from the window on each side. The client area is what remains of 200
        // by 150 pixels.
        int left, top, right, bottom; // the non-client sizes
    };
    // The parts add up from the outside in. A bordered window with a client edge and a vertical
    // scroll bar loses border + edge on the left and border + edge + vscroll on the right.
    const area_case cases[] = {
        {"bare popup", WS_POPUP, 0, false, 0, 0, 0, 0},
        {"thin border", WS_POPUP | WS_BORDER, 0, false, border, border, border, border},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, false, dlg, dlg, dlg, dlg},
        {"modal frame", WS_POPUP, WS_EX_DLGMODALFRAME, false, dlg, dlg, dlg, dlg},
        {"caption", WS_POPUP | WS_CAPTION, 0, false, dlg, dlg + caption, dlg, dlg},
        {"tool caption", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false, dlg, dlg + small_caption, dlg, dlg},
        {"sizing frame", WS_POPUP | WS_THICKFRAME, 0, false, frame, frame, frame, frame},
        {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, frame, frame + caption, frame, frame},
        {"overlapped with a menu", WS_OVERLAPPEDWINDOW, 0, true, frame, frame + caption + menu, frame, frame},
        {"scroll bars", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, false, 0, 0, vscroll, hscroll},
        {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, false, edge, edge, edge, edge},
        {"static edge", WS_POPUP, WS_EX_STATICEDGE, false, border, border, border, border},
        {"border, edge and scroll bar", WS_POPUP | WS_BORDER | WS_VSCROLL, WS_EX_CLIENTEDGE, false, border + edge,
         border + edge, border + edge + vscroll, border + edge},
    };
    for (const area_case &c : cases) {
        std::string what = c.what;
        HMENU m = NULL;
        if (c.with_menu) {
            m = CreateMenu();
            // A menu bar takes up height only when it has something in it to show.
            AppendMenuA(m, MF_STRING, 1, "Menu");
        }
        HWND hwnd = CreateWindowExA(c.ex_style, "DefProcLogging", "area", c.style, 10, 20, 200, 150, NULL, m, self,
                                    NULL);
        if (!CHECK_MSG(hwnd != NULL, what + ": created"))
            continue;
        RECT r;
        GetClientRect(hwnd, &r);
        // Client coordinates start at 0, so right and bottom are the width and height.
        CHECK_MSG(r.right == 200 - c.left - c.right && r.bottom == 150 - c.top - c.bottom,
                  what + ": client size " + rect_text(r));
        POINT origin = {0, 0};
        ClientToScreen(hwnd, &origin);
        // The window was placed at (10,20), so the client area begins that far in plus the left
        // and top parts.
        CHECK_MSG(origin.x == 10 + c.left && origin.y == 20 + c.top, what + ": client origin");
        // The message itself, on a rectangle of the caller's.
        RECT in = {100, 200, 400, 500};
        // With wParam FALSE, lParam is a single rectangle, which is changed in place. It shrinks
        // by the same amounts wherever it lies and need not be the window's own.
        CHECK_MSG(SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&in) == 0 &&
                      in.left == 100 + c.left && in.top == 200 + c.top && in.right == 400 - c.right &&
                      in.bottom == 500 - c.bottom,
                  what + ": WM_NCCALCSIZE " + rect_text(in));
        // Too small a rectangle for the frame: nothing is left, nothing negative.
        RECT tiny = {50, 60, 50, 60};
        SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&tiny);
        // Taking the frame off an empty rectangle must not turn its sides round.
        CHECK_MSG(tiny.right >= tiny.left && tiny.bottom >= tiny.top, what + ": an empty rectangle stays empty");
        DestroyWindow(hwnd);
    }
}

// WM_SETREDRAW and WM_ACTIVATE from DefWindowProc.
void test_redraw_and_activate()
{
    HWND hwnd = CreateWindowExA(0, "DefProcLogging", "w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, self, NULL);
    HWND child = CreateWindowExA(0, "DefProcLogging", "c", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, hwnd, (HMENU)1, self,
                                 NULL);
    if (!CHECK(hwnd && child))
        return;
    // Sent to the child, since only its style bit is examined.
    SendMessageA(child, WM_SETREDRAW, FALSE, 0);
    CHECK_MSG(!(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE), "WM_SETREDRAW(FALSE) clears WS_VISIBLE");
    SendMessageA(child, WM_SETREDRAW, TRUE, 0);
    CHECK_MSG(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE, "WM_SETREDRAW(TRUE) sets it again");

    // Makes the top-level window active, so that the focus can be moved between it and its child
    // below.
    SetActiveWindow(hwnd);
    struct activate_case {
        const char *what;
        WPARAM wp;
        bool focus_moves;
    };
    // The high word says that the window is minimised. Such a window must not take the focus even
    // when it is being activated.
    static const activate_case cases[] = {
        {"WA_ACTIVE", MAKEWPARAM(WA_ACTIVE, 0), true},
        {"WA_CLICKACTIVE", MAKEWPARAM(WA_CLICKACTIVE, 0), true},
        {"WA_INACTIVE", MAKEWPARAM(WA_INACTIVE, 0), false},
        {"WA_ACTIVE while minimised", MAKEWPARAM(WA_ACTIVE, 1), false},
    };
    for (const activate_case &c : cases) {
        // Puts the focus on the parent before each row, so that finding it on the child can only
        // be the work of the message.
        SetFocus(hwnd);
        // The message is sent by hand and no window is really activated, which leaves just the
        // default procedure's own reaction.
        SendMessageA(child, WM_ACTIVATE, c.wp, 0);
        CHECK_MSG((GetFocus() == child) == c.focus_moves,
                  std::string("DefWindowProc ") + c.what + (c.focus_moves ? " takes the focus" : " leaves the focus"));
    }
    DestroyWindow(hwnd);
}

// ---- WM_CTLCOLOR* ------------------------------------------------------------

void test_control_colours()
{
    HWND hwnd = CreateWindowExA(0, "DefProcLogging", "colours", WS_POPUP, 0, 0, 50, 50, NULL, NULL, self, NULL);
    HWND dlg = CreateWindowExA(0, dialog_class, "dialog", WS_POPUP, 0, 0, 50, 50, NULL, NULL, self, NULL);
    if (!CHECK(hwnd && dlg))
        return;
    struct colour_case {
        const char *what;
        UINT message;
        int background; // the brush's and the DC's background colour
    };
    // The edit and list box messages use the window colour, the other four the button face.
    static const colour_case cases[] = {
        {"WM_CTLCOLOREDIT", WM_CTLCOLOREDIT, COLOR_WINDOW},
        {"WM_CTLCOLORLISTBOX", WM_CTLCOLORLISTBOX, COLOR_WINDOW},
        {"WM_CTLCOLORBTN", WM_CTLCOLORBTN, COLOR_BTNFACE},
        {"WM_CTLCOLORDLG", WM_CTLCOLORDLG, COLOR_BTNFACE},
        {"WM_CTLCOLORSTATIC", WM_CTLCOLORSTATIC, COLOR_BTNFACE},
        {"WM_CTLCOLORMSGBOX", WM_CTLCOLORMSGBOX, COLOR_BTNFACE},
    };
    // The dialog window has no dialog procedure, so both targets answer with their defaults and
    // must agree.
    for (HWND target : {hwnd, dlg}) {
        const char *kind = target == hwnd ? "DefWindowProc " : "DefDlgProc ";
        for (const colour_case &c : cases) {
            std::string what = std::string(kind) + c.what;
            HDC dc = GetDC(target);
            // Unusual colours are set first, so that a default procedure that leaves the context
            // alone is found out.
            SetTextColor(dc, RGB(1, 2, 3));
            SetBkColor(dc, RGB(4, 5, 6));
            LRESULT brush = SendMessageA(target, c.message, (WPARAM)dc, (LPARAM)target);
            // The system keeps one brush per colour, so the handles can be compared, and the test
            // must not delete them.
            CHECK_MSG(brush == (LRESULT)GetSysColorBrush(c.background), what + ": the system colour's brush");
            CHECK_MSG(GetTextColor(dc) == GetSysColor(COLOR_WINDOWTEXT), what + ": the text colour set on the DC");
            CHECK_MSG(GetBkColor(dc) == GetSysColor(c.background), what + ": the background colour set on the DC");
            ReleaseDC(target, dc);
        }
    }
    DestroyWindow(hwnd);
    DestroyWindow(dlg);
}

// ---- enabling and the capture ------------------------------------------------

void test_enable()
{
    HWND hwnd = CreateWindowExA(0, "DefProcLogging", "w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, self, NULL);
    HWND child = CreateWindowExA(0, "DefProcLogging", "c", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, hwnd, (HMENU)1, self,
                                 NULL);
    if (!CHECK(hwnd && child))
        return;
    // One EnableWindow call, with what is set up before it and what must be returned, logged and
    // left behind.
    struct enable_step {
        const char *what;
        HWND *target;
        BOOL enable;
        bool capture_first; // SetCapture(target) before
        bool focus_first;   // SetFocus(target) before
        BOOL returns;       // nonzero: it was disabled before
        const char *log;
        bool enabled_after;
    };
    HWND w = hwnd, c = child;
    HWND *pw = &w, *pc = &c;
    // A sequence: a row's return value depends on the state left by the row before. WM_CANCELMODE
    // comes only when an enabled window is disabled, and a call that changes nothing sends neither
    // message.
    const enable_step steps[] = {
        {"disabling", pw, FALSE, false, false, FALSE, "cancelmode enable:0 ", false},
        {"disabling again", pw, FALSE, false, false, TRUE, "", false},
        {"enabling", pw, TRUE, false, false, TRUE, "enable:1 ", true},
        {"enabling again", pw, TRUE, false, false, FALSE, "", true},
        // The default WM_CANCELMODE lets the capture go.
        {"disabling the capture window", pw, FALSE, true, false, FALSE, "cancelmode capturechanged:w<0 enable:0 ", false},
        {"enabling it", pw, TRUE, false, false, TRUE, "enable:1 ", true},
        {"disabling the focus window", pc, FALSE, false, true, FALSE, "cancelmode enable:0 ", false},
        {"enabling the child", pc, TRUE, false, false, TRUE, "enable:1 ", true},
    };
    for (const enable_step &s : steps) {
        std::string what = s.what;
        // The setup is done before the log is cleared, so its own messages are not compared.
        if (s.capture_first)
            SetCapture(*s.target);
        if (s.focus_first) {
            SetFocus(*s.target);
            CHECK(GetFocus() == *s.target);
        }
        log.clear();
        BOOL r = EnableWindow(*s.target, s.enable);
        // The functions promise only zero or nonzero, so both sides are reduced to 0 or 1.
        CHECK_MSG(!!r == !!s.returns, what + ": returns whether it was disabled, got " + std::to_string(r));
        CHECK_TEXT(log, s.log, what + ": messages");
        CHECK_MSG(!!IsWindowEnabled(*s.target) == s.enabled_after, what + ": enabled afterwards");
        // The style bit must tell the same as IsWindowEnabled.
        CHECK_MSG(!!(GetWindowLongA(*s.target, GWL_STYLE) & WS_DISABLED) == !s.enabled_after, what + ": WS_DISABLED");
        if (s.capture_first)
            CHECK_MSG(GetCapture() == NULL, what + ": the capture is gone");
        // Keys must not keep going to a window that has been disabled.
        if (s.focus_first)
            CHECK_MSG(GetFocus() != *s.target, what + ": a disabled window loses the focus");
    }
    SetLastError(0);
    // A made-up handle; the call must fail with the error and not merely do nothing.
    CHECK_MSG(!EnableWindow((HWND)(ULONG_PTR)0x4321, FALSE) && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "EnableWindow of a bad handle");
    DestroyWindow(hwnd);
}

void test_capture()
{
    HWND a = CreateWindowExA(0, "DefProcLogging", "a", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, self, NULL);
    HWND b = CreateWindowExA(0, "DefProcLogging", "b", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, NULL, NULL, self, NULL);
    if (!CHECK(a && b))
        return;
    // Starts from a known state, because the first row expects that no window had the capture.
    ReleaseCapture();
    struct capture_step {
        const char *what;
        char set;        // 'a', 'b', or 'r' for ReleaseCapture
        char returns;    // '0' for NULL, else the window
        const char *log;
        char after;      // GetCapture afterwards
    };
    // A sequence in which the capture wanders from a to b and back. The loser is told and sees the
    // new owner, while taking it from nobody or releasing it twice sends nothing.
    static const capture_step steps[] = {
        {"first capture", 'a', '0', "", 'a'},
        {"taken by another window", 'b', 'a', "capturechanged:a<b ", 'b'},
        {"taken back", 'a', 'b', "capturechanged:b<a ", 'a'},
        {"released", 'r', '1', "capturechanged:a<0 ", '0'},
        {"released again", 'r', '1', "", '0'},
        {"captured after the release", 'b', '0', "", 'b'},
    };
    for (const capture_step &s : steps) {
        std::string what = s.what;
        log.clear();
        if (s.set == 'r') {
            CHECK_MSG(ReleaseCapture(), what + ": ReleaseCapture succeeds");
        } else {
            HWND old = SetCapture(s.set == 'a' ? a : b);
            // Turns the table's letter into a handle; any other sign stands for no window.
            HWND expected = s.returns == 'a' ? a : s.returns == 'b' ? b : NULL;
            CHECK_MSG(old == expected, what + ": SetCapture returns the previous capture window");
        }
        CHECK_TEXT(log, s.log, what + ": WM_CAPTURECHANGED to the window that lost it, lParam the new one");
        HWND now = s.after == 'a' ? a : s.after == 'b' ? b : NULL;
        CHECK_MSG(GetCapture() == now, what + ": GetCapture");
    }
    // The capture goes with its window.
    DestroyWindow(b);
    // The last row left the capture with b, which has just been destroyed.
    CHECK_MSG(GetCapture() == NULL, "the capture window destroyed: no capture");
    CHECK_MSG(SetCapture(a) == NULL, "and none is returned");
    ReleaseCapture();
    DestroyWindow(a);
}

// ---- the update region -----------------------------------------------------

const char painted_class[] = "DefProcPainted"; // with a background brush
bool erase_answer_zero;                         // the procedure's own WM_ERASEBKGND answers 0
// Filled by painted_proc, so that a test can look at the painted rectangle after UpdateWindow has
// returned.
PAINTSTRUCT last_paint;
bool paint_by_test; // WM_PAINT: BeginPaint here, keeping the PAINTSTRUCT

// With both switches off it behaves like logging_proc. With one on it answers the message itself
// but writes the same log entry, so the expected strings are the same either way.
LRESULT CALLBACK painted_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND && erase_answer_zero) {
        log += "erase ";
        return 0;
    }
    if (message == WM_PAINT && paint_by_test) {
        log += "paint ";
        BeginPaint(hwnd, &last_paint);
        // Ends the painting that BeginPaint started; every BeginPaint needs its EndPaint.
        EndPaint(hwnd, &last_paint);
        return 0;
    }
    return logging_proc(hwnd, message, wParam, lParam);
}

// Looks without taking anything away: the system makes up WM_PAINT from the update region, so
// peeking does not count as painting. The message is compared as well, because WM_QUIT gets
// through any filter.
bool paint_pending(HWND hwnd)
{
    MSG m;
    return PeekMessageA(&m, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE) && m.message == WM_PAINT;
}

void test_update_region()
{
    // A popup without a border, so the client area is the full 120 by 90 pixels.
    HWND hwnd = CreateWindowExA(0, painted_class, "p", WS_POPUP | WS_VISIBLE, 10, 10, 120, 90, NULL, NULL, self, NULL);
    HWND bare = CreateWindowExA(0, "DefProcLogging", "bare", WS_POPUP | WS_VISIBLE, 200, 10, 120, 90, NULL, NULL, self,
                                NULL);
    if (!CHECK(hwnd && bare))
        return;
    RECT whole = {0, 0, 120, 90};
    RECT r;
    for (HWND h : {hwnd, bare}) {
        std::string kind = h == hwnd ? "a class with a background: " : "a class without a background: ";
        // Both windows are validated in each round, so the later search over every window can find
        // only the one under test.
        CHECK(ValidateRect(hwnd, NULL) && ValidateRect(bare, NULL));
        CHECK_MSG(!GetUpdateRect(h, &r, FALSE) && IsRectEmpty(&r), kind + "validated: no update region");
        CHECK_MSG(!paint_pending(h), kind + "validated: no WM_PAINT");

        // The whole client area, with erasing.
        CHECK(InvalidateRect(h, NULL, TRUE));
        CHECK_MSG(GetUpdateRect(h, &r, FALSE) && EqualRect(&r, &whole),
                  kind + "invalidated: the client area, got " + rect_text(r));
        CHECK_MSG(GetUpdateRect(h, NULL, FALSE), kind + "GetUpdateRect without a rectangle");
        CHECK_MSG(paint_pending(h), kind + "invalidated: WM_PAINT is owed");
        MSG m;
        // WM_PAINT is owed at this point. It must be found only by a search whose range and window
        // include it, which this and the next three checks try out.
        CHECK_MSG(!PeekMessageA(&m, h, WM_APP, WM_APP + 10, PM_NOREMOVE), kind + "WM_PAINT is outside another range");
        // A handle of -1 asks for messages posted to the thread itself, and those belong to no
        // window.
        CHECK_MSG(!PeekMessageA(&m, (HWND)-1, 0, 0, PM_NOREMOVE), kind + "WM_PAINT is no thread message");
        CHECK_MSG(!PeekMessageA(&m, h == hwnd ? bare : hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE),
                  kind + "WM_PAINT is not another window's");
        CHECK_MSG(PeekMessageA(&m, NULL, 0, 0, PM_NOREMOVE) && m.message == WM_PAINT && m.hwnd == h,
                  kind + "WM_PAINT for any window");
        // The high word tells what is waiting in the queue now, the low word what has been added
        // since the last look.
        CHECK_MSG(HIWORD(GetQueueStatus(QS_ALLINPUT)) & QS_PAINT, kind + "QS_PAINT in the queue status");
        log.clear();
        PAINTSTRUCT ps;
        // Fills the structure with a pattern, so that a field BeginPaint leaves unset does not
        // pass for a zero.
        memset(&ps, 0xcc, sizeof(ps));
        HDC dc = BeginPaint(h, &ps);
        CHECK_MSG(dc != NULL && ps.hdc == dc, kind + "BeginPaint's context");
        CHECK_MSG(EqualRect(&ps.rcPaint, &whole), kind + "rcPaint is the client area, got " + rect_text(ps.rcPaint));
        // BeginPaint is called here directly and not from a WM_PAINT handler, so the log holds the
        // erasing alone.
        CHECK_TEXT(log, "erase ", kind + "BeginPaint erases");
        // The default erasing succeeds with the class brush only.
        CHECK_MSG(!!ps.fErase == (h == bare), kind + "fErase tells whether the background is still to be erased");
        // The region is emptied when the painting begins and not when it ends, so anything
        // invalidated meanwhile would be kept for the next time.
        CHECK_MSG(!GetUpdateRect(h, &r, FALSE), kind + "inside the painting the update region is empty");
        EndPaint(h, &ps);
        CHECK_MSG(!paint_pending(h), kind + "painted: no WM_PAINT");

        // Without erasing: no WM_ERASEBKGND, nothing to erase.
        CHECK(InvalidateRect(h, NULL, FALSE));
        log.clear();
        memset(&ps, 0xcc, sizeof(ps));
        BeginPaint(h, &ps);
        // Whether to erase is noted with the invalidation; with FALSE there is no request for
        // BeginPaint to carry out.
        CHECK_TEXT(log, "", kind + "invalidated without erasing: BeginPaint sends no WM_ERASEBKGND");
        CHECK_MSG(!ps.fErase, kind + "invalidated without erasing: fErase FALSE");
        EndPaint(h, &ps);
    }

    // Parts of the client area: the update region's bounding rectangle.
    struct part_case {
        // Rectangles invalidated and then validated, and the bounding rectangle that must remain.
        // An empty expected rectangle means that no painting is owed.
        const char *what;
        std::vector<RECT> invalid;   // in order
        std::vector<RECT> validated; // afterwards
        RECT expected;
    };
    // Parts are joined into their bounding box: (10,20)-(30,40) and (50,5)-(60,25) give
    // (10,5)-(60,40). Validating takes away what it covers, so the strip down to y 30 leaves
    // (10,30)-(30,40). An all-zero rectangle in the first list stands for the whole client area.
    static const part_case parts[] = {
        {"one part", {{10, 20, 30, 40}}, {}, {10, 20, 30, 40}},
        {"two parts", {{10, 20, 30, 40}, {50, 5, 60, 25}}, {}, {10, 5, 60, 40}},
        {"clipped to the client area", {{100, 80, 200, 200}}, {}, {100, 80, 120, 90}},
        {"a part outside", {{10, 20, 30, 40}, {300, 300, 310, 310}}, {}, {10, 20, 30, 40}},
        {"validated in full", {{10, 20, 30, 40}}, {{0, 0, 120, 90}}, {0, 0, 0, 0}},
        {"validated over the part", {{10, 20, 30, 40}}, {{5, 5, 35, 45}}, {0, 0, 0, 0}},
        {"validated elsewhere", {{10, 20, 30, 40}}, {{50, 50, 60, 60}}, {10, 20, 30, 40}},
        {"top half validated", {{10, 20, 30, 40}}, {{0, 0, 120, 30}}, {10, 30, 30, 40}},
        {"left part validated", {{10, 20, 30, 40}}, {{0, 0, 15, 90}}, {15, 20, 30, 40}},
        {"right part validated", {{10, 20, 30, 40}}, {{25, 0, 120, 90}}, {10, 20, 25, 40}},
        {"bottom part validated", {{10, 20, 30, 40}}, {{0, 35, 120, 90}}, {10, 20, 30, 35}},
        {"the whole area after a part", {{10, 20, 30, 40}, {0, 0, 0, 0}}, {}, {0, 0, 120, 90}},
    };
    // From here painted_proc does the painting and keeps the PAINTSTRUCT, whose rectangle is
    // compared below.
    paint_by_test = true;
    for (const part_case &c : parts) {
        std::string what = c.what;
        // Clears what the row before may have left, so that each row starts without an update
        // region.
        ValidateRect(hwnd, NULL);
        for (const RECT &i : c.invalid)
            InvalidateRect(hwnd, IsRectEmpty(&i) ? NULL : &i, FALSE);
        for (const RECT &v : c.validated)
            ValidateRect(hwnd, &v);
        bool empty = IsRectEmpty(&c.expected);
        BOOL any = GetUpdateRect(hwnd, &r, FALSE);
        // GetUpdateRect must agree both in its return value and in the rectangle, which is set to
        // empty when nothing is owed.
        CHECK_MSG(!any == empty && (empty ? IsRectEmpty(&r) : EqualRect(&r, &c.expected)),
                  what + ": GetUpdateRect " + rect_text(r) + ", expected " + rect_text(c.expected));
        CHECK_MSG(paint_pending(hwnd) == !empty, what + ": WM_PAINT owed");
        if (!empty) {
            log.clear();
            // Sends WM_PAINT at once. The parts were invalidated without erasing, so only the
            // painting is logged.
            UpdateWindow(hwnd);
            CHECK_TEXT(log, "paint ", what + ": UpdateWindow paints");
            CHECK_MSG(EqualRect(&last_paint.rcPaint, &c.expected),
                      what + ": rcPaint " + rect_text(last_paint.rcPaint));
        }
    }
    paint_by_test = false;

    // The default erasing with and without a class brush.
    HDC edc = GetDC(hwnd);
    // The default erases with the brush of the window's class and says so by a nonzero answer. The
    // other window's class has no brush, hence its 0.
    CHECK_MSG(SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)edc, 0) != 0, "WM_ERASEBKGND with a class brush: erased");
    ReleaseDC(hwnd, edc);
    edc = GetDC(bare);
    CHECK_MSG(SendMessageA(bare, WM_ERASEBKGND, (WPARAM)edc, 0) == 0, "WM_ERASEBKGND without a class brush: 0");
    ReleaseDC(bare, edc);

    // A procedure that does not erase leaves fErase set.
    erase_answer_zero = true;
    // Asks for erasing, which the procedure then declines, so the duty passes to whoever paints.
    InvalidateRect(hwnd, NULL, TRUE);
    PAINTSTRUCT ps;
    log.clear();
    BeginPaint(hwnd, &ps);
    CHECK_TEXT(log, "erase ", "a procedure that erases nothing");
    // This window's class has a brush, so the flag follows the answer to WM_ERASEBKGND and not the
    // class.
    CHECK_MSG(ps.fErase, "fErase stays set when WM_ERASEBKGND answers 0");
    EndPaint(hwnd, &ps);
    // Switched off again, since the class is shared.
    erase_answer_zero = false;

    SetLastError(0);
    CHECK_MSG(!InvalidateRect((HWND)(ULONG_PTR)0x4321, NULL, TRUE) && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "InvalidateRect of a bad handle");
    SetLastError(0);
    CHECK_MSG(!ValidateRect((HWND)(ULONG_PTR)0x4321, NULL) && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "ValidateRect of a bad handle");
    DestroyWindow(hwnd);
    DestroyWindow(bare);
}

// An invalidation from another thread wakes the window's thread in
// GetMessage with a WM_PAINT.
struct painter {
    HWND hwnd;
    HANDLE ready;
    // Set on the painter's thread and read by the test once it has waited for that thread.
    volatile LONG painted;
};

// Creates its window on this thread, because a window's messages go to the thread that made it.
// The loop ends with the first WM_PAINT or with a WM_QUIT from outside.
DWORD WINAPI painter_main(void *arg)
{
    painter *p = (painter *)arg;
    p->hwnd = CreateWindowExA(0, "DefProcLogging", "far", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, NULL, NULL, self, NULL);
    // The new window owes a painting already. It is validated before the test is told, so that the
    // WM_PAINT seen later comes from the other thread's invalidation.
    if (p->hwnd)
        ValidateRect(p->hwnd, NULL);
    // Signalled even if the window could not be made, so that the test finds the null handle at
    // once and does not wait in vain.
    SetEvent(p->ready);
    MSG m;
    // Greater than 0 leaves the loop for WM_QUIT and for an error alike.
    while (p->hwnd && GetMessageA(&m, NULL, 0, 0) > 0) {
        if (m.message == WM_PAINT && m.hwnd == p->hwnd) {
            InterlockedExchange(&p->painted, 1);
            // Without this the region would stay and WM_PAINT would come back before the quit
            // message, which is delivered only when nothing else is waiting.
            ValidateRect(p->hwnd, NULL);
            PostQuitMessage(0);
            continue;
        }
        DispatchMessageA(&m);
    }
    // Only the thread that created a window can destroy it.
    if (p->hwnd)
        DestroyWindow(p->hwnd);
    return 0;
}

void test_paint_from_afar()
{
    painter p = {NULL, CreateEventA(NULL, TRUE, FALSE, NULL), 0};
    DWORD tid = 0;
    HANDLE thread = CreateThread(NULL, 0, painter_main, &p, 0, &tid);
    // Each condition is looked at only if those before it held: no wait without a thread, and no
    // use of the handle before the event.
    if (!CHECK(thread != NULL) || !CHECK(WaitForSingleObject(p.ready, 10000) == WAIT_OBJECT_0) || !CHECK(p.hwnd))
        return;
    Sleep(50); // let it block in GetMessage
    CHECK(InvalidateRect(p.hwnd, NULL, FALSE));
    bool ended = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
    // Both are required, as the thread may also end for another reason without having seen the
    // message.
    CHECK_MSG(ended && p.painted, "InvalidateRect from another thread wakes GetMessage with WM_PAINT");
    if (!ended) {
        // Gets the thread out of GetMessage after a failure, so that it does not go on using the
        // structure on this stack.
        PostThreadMessageA(tid, WM_QUIT, 0, 0);
        WaitForSingleObject(thread, 10000);
    }
    CloseHandle(thread);
    CloseHandle(p.ready);
}

// RedrawWindow's immediate pass: the frame when asked, the background when
// asked, the painting with RDW_UPDATENOW only.
void test_redraw()
{
    // The border gives the window a frame, without which RDW_FRAME would have nothing to draw.
    HWND hwnd = CreateWindowExA(0, "DefProcLogging", "r", WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 10, 100, 80, NULL,
                                NULL, self, NULL);
    if (!CHECK(hwnd))
        return;
    // The flags, the messages that must be sent before the call returns, and whether a painting is
    // still owed afterwards.
    struct redraw_case {
        const char *what;
        UINT flags;
        const char *log;
        bool paint_owed_after;
    };
    // RDW_ERASENOW stops after the frame and background and leaves WM_PAINT for later, while
    // RDW_UPDATENOW paints at once. Without either of them nothing is sent and everything remains
    // owed.
    static const redraw_case cases[] = {
        {"frame, update now", RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW, "ncpaint paint ", false},
        {"update now", RDW_INVALIDATE | RDW_UPDATENOW, "paint ", false},
        {"frame and erase, erase now", RDW_FRAME | RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW, "ncpaint erase ", true},
        {"erase now", RDW_ERASE | RDW_INVALIDATE | RDW_ERASENOW, "erase ", true},
        {"invalidate only", RDW_FRAME | RDW_ERASE | RDW_INVALIDATE, "", true},
        // The frame that the row above left owed was validated away with
        // RDW_NOFRAME at the loop's start: no WM_NCPAINT comes.
        {"update now after a validated frame", RDW_INVALIDATE | RDW_UPDATENOW, "paint ", false},
    };
    for (const redraw_case &c : cases) {
        std::string what = c.what;
        // Drops the region together with any frame or erasing still owed, so that a row logs only
        // what its own flags ask for.
        RedrawWindow(hwnd, NULL, NULL, RDW_VALIDATE | RDW_NOFRAME | RDW_NOERASE);
        log.clear();
        CHECK_MSG(RedrawWindow(hwnd, NULL, NULL, c.flags), what + ": succeeds");
        CHECK_TEXT(log, c.log, what + ": messages sent at once");
        CHECK_MSG(paint_pending(hwnd) == c.paint_owed_after, what + ": WM_PAINT still owed");
    }
    DestroyWindow(hwnd);
}

// A window that is not visible gets no WM_PAINT, whatever it owes: a child
// invalidated while it showed and then hidden with its parent, a window
// hidden after its invalidation.  Shown again, the parent is painted.
void test_hidden_not_painted()
{
    // Parent and child test a window hidden through its parent; the third window is hidden itself.
    HWND parent = CreateWindowExA(0, "DefProcLogging", "p", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, NULL, NULL,
                                  self, NULL);
    HWND child = CreateWindowExA(0, "DefProcLogging", "c", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, parent, NULL, self,
                                 NULL);
    HWND alone = CreateWindowExA(0, "DefProcLogging", "a", WS_POPUP | WS_VISIBLE, 120, 10, 100, 80, NULL, NULL,
                                 self, NULL);
    if (!CHECK(parent && child && alone))
        return;
    MSG m;
    // Taking WM_PAINT from the queue does not settle it, so each window found is validated. The
    // limit of 100 rounds keeps a window that stays invalid from holding the test up for ever.
    for (int i = 0; i < 100 && PeekMessageA(&m, NULL, WM_PAINT, WM_PAINT, PM_REMOVE); i++)
        ValidateRect(m.hwnd, NULL);
    CHECK(InvalidateRect(child, NULL, FALSE));
    CHECK(InvalidateRect(alone, NULL, FALSE));
    ShowWindow(parent, SW_HIDE);
    ShowWindow(alone, SW_HIDE);
    // A search by the parent's handle covers its children too, so it would find the child's
    // painting.
    CHECK_MSG(!PeekMessageA(&m, parent, WM_PAINT, WM_PAINT, PM_REMOVE), "no WM_PAINT for a hidden parent's child");
    CHECK_MSG(!PeekMessageA(&m, alone, WM_PAINT, WM_PAINT, PM_REMOVE), "no WM_PAINT for a hidden window");
    // Shows the window without activating it.
    ShowWindow(parent, SW_SHOWNA);
    // Only the first message is taken. It may be for the parent or for its child, and either shows
    // that the painting was not lost.
    bool painted = PeekMessageA(&m, parent, WM_PAINT, WM_PAINT, PM_REMOVE) != FALSE;
    CHECK_MSG(painted, "shown again, the parent or its child is painted");
    DestroyWindow(alone);
    DestroyWindow(parent);
}

} // namespace

int main()
{
    // Set first, because every class and window below is created with it.
    self = GetModuleHandleA(NULL);
    WNDCLASSA cls = {};
    cls.lpfnWndProc = logging_proc;
    cls.hInstance = self;
    cls.lpszClassName = "DefProcLogging";
    CHECK(RegisterClassA(&cls) != 0);
    cls.lpfnWndProc = painted_proc;
    // A class may name a system colour plus one in place of a brush. The one is added so that
    // colour 0 can be told from no brush at all.
    cls.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    cls.lpszClassName = painted_class;
    CHECK(RegisterClassA(&cls) != 0);
    cls.lpfnWndProc = placed_proc;
    // The structure is used again for the next classes, so the brush has to be taken out or it
    // would carry over to them.
    cls.hbrBackground = NULL;
    cls.lpszClassName = "DefProcPlaced";
    CHECK(RegisterClassA(&cls) != 0);
    cls.lpfnWndProc = close_box_proc;
    cls.lpszClassName = "DefProcCloseBox";
    CHECK(RegisterClassA(&cls) != 0);
    // No procedure of the test's own, as the windows of this class are examined by calling the
    // default procedures directly.
    cls.lpfnWndProc = DefWindowProcA;
    cls.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    cls.lpszClassName = "DefProcBrushed";
    CHECK(RegisterClassA(&cls) != 0);
    WNDCLASSW wcls = {};
    // Registered through the wide entry with the wide default procedure, which is what makes its
    // windows answer as Unicode ones.
    wcls.lpfnWndProc = DefWindowProcW;
    wcls.hInstance = self;
    wcls.lpszClassName = u"DefProcWide";
    CHECK(RegisterClassW(&wcls) != 0);
    WNDCLASSA dcls = {};
    dcls.lpfnWndProc = DefDlgProcA;
    // Reserves the extra bytes in which a dialog window keeps its procedure and message result.
    // Without them the DWL_ offsets would lie outside the window's storage.
    dcls.cbWndExtra = DLGWINDOWEXTRA;
    dcls.hInstance = self;
    dcls.lpszClassName = dialog_class;
    CHECK(RegisterClassA(&dcls) != 0);

    test_hit_test();
    test_dialog_procedure();
    test_dialog_focus();
    test_dialog_defaults();
    test_failed_controls();
    test_window_defaults();
    test_close_box_clicks();
    test_dead_window();
    test_control_colours();
    test_client_areas();
    test_redraw_and_activate();
    test_enable();
    test_capture();
    test_update_region();
    test_redraw();
    test_hidden_not_painted();
    test_paint_from_afar();
    return check::summary("user32_defprocs");
}
