// The progress bar, the status bar, the tab control and image lists, held
// to their rules: positions kept inside the range, the status bar's place
// in its parent, tab items measured from their labels, the parent's say
// over a change of tab, and handles that are refused once destroyed.
#include <windows.h>
#include <commctrl.h>

#include <limits.h>
#include <stdio.h>

#include <string>

#include "check.h"

namespace {

// The one window every test hangs its controls on, except for the parentless tab control in
// test_tab_selection. main creates it at 300 by 300 before the first test and destroys it after
// the last, so a test that resizes it has to put the size back.
HWND parent;
// parent_proc only appends here, with a space between entries, so a test clears it just before the
// action whose notifications it wants to compare.
std::string notes; // "code:id" of each WM_NOTIFY
// Held true around a single click. Left on, it would make the parent refuse later clicks on a tab
// as well.
bool refuse_change = false;

// WM_NOTIFY is sent, not posted, so by the time a test's own send of a click returns, notes
// already holds whatever the click caused.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const NMHDR *nm = (const NMHDR *)lParam;
        char item[32];
        // The notification codes are negative numbers kept in an unsigned field. The cast to int
        // prints them as the tests do with std::to_string((int)TCN_...).
        snprintf(item, sizeof(item), "%d:%u", (int)nm->code, (unsigned)nm->idFrom);
        if (!notes.empty())
            notes += ' ';
        notes += item;
        // A nonzero answer to TCN_SELCHANGING forbids the change of tab. Any other notification
        // gets 0, even while refuse_change is set.
        return nm->code == TCN_SELCHANGING && refuse_change;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// For a WS_CHILD window the menu argument carries the control's id, which comes back as idFrom in
// its notifications. The fixed 200 by 20 size is only a start: tests that depend on the size set
// their own.
HWND child(const char *cls, DWORD style, int id, const char *text = "")
{
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 20, parent,
                           (HMENU)(ULONG_PTR)id, NULL, NULL);
}

LRESULT send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageA(hwnd, message, wParam, lParam);
}

// One bar goes through the whole test, and each check builds on the range and position the lines
// before it left: 0..100, then 0..65535, 10..1000 and -50..50.
void test_progress()
{
    HWND bar = child(PROGRESS_CLASSA, 0, 1);
    CHECK(bar != NULL);
    PBRANGE range;
    CHECK(send(bar, PBM_GETRANGE, TRUE, (LPARAM)&range) == 0);
    CHECK(range.iLow == 0 && range.iHigh == 100);
    CHECK(send(bar, PBM_GETPOS) == 0);

    // The old range and position come back; positions stay in the range.
    CHECK(send(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 65535)) == MAKELONG(0, 100));
    // With FALSE the message returns the high end of the range, with TRUE the low end.
    CHECK(send(bar, PBM_GETRANGE, FALSE, 0) == 65535);
    CHECK(send(bar, PBM_SETPOS, 32767) == 0);
    CHECK(send(bar, PBM_GETPOS) == 32767);
    // PBM_SETPOS returns the position before the call, so 32767 comes back here and the clamped
    // 65535 shows only in the next PBM_GETPOS.
    CHECK(send(bar, PBM_SETPOS, 70000) == 32767);
    CHECK_MSG(send(bar, PBM_GETPOS) == 65535, "a position past the end is the end");
    send(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 1000));
    CHECK_MSG(send(bar, PBM_GETPOS) == 1000, "a new range moves the position into it");
    send(bar, PBM_SETPOS, 5);
    CHECK(send(bar, PBM_GETPOS) == 10);

    // Steps: the old step comes back; past the end the bar starts over.
    CHECK(send(bar, PBM_SETSTEP, 1) == 10);
    CHECK(send(bar, PBM_STEPIT) == 10);
    CHECK(send(bar, PBM_GETPOS) == 11);
    send(bar, PBM_SETSTEP, 100);
    send(bar, PBM_SETPOS, 950);
    // 950 + 100 is 1050, which is 50 past the end at 1000. Those 50 are counted again from the low
    // end, 10, and give 60.
    send(bar, PBM_STEPIT);
    CHECK_MSG(send(bar, PBM_GETPOS) == 60, "a step past the end wraps to the start: " + std::to_string(send(bar, PBM_GETPOS)));
    CHECK(send(bar, PBM_DELTAPOS, 15) == 60);
    CHECK(send(bar, PBM_GETPOS) == 75);
    // PBM_SETRANGE packs both ends into unsigned 16-bit halves, so a negative end needs
    // PBM_SETRANGE32. The position, 75 by now, is pulled down to 50.
    send(bar, PBM_SETRANGE32, -50, 50);
    CHECK(send(bar, PBM_GETRANGE, TRUE, 0) == -50);
    CHECK(send(bar, PBM_GETPOS) == 50);
    DestroyWindow(bar);
}

// Deltas and steps of any size: the new position is worked out without
// overflow and stops at the end it goes towards; a range as wide as an int
// paints.
void test_progress_extremes()
{
    // The two PBM_STEPIT rows fix what happens when a single wrap is not enough. From 50 in
    // 0..100, a step of INT_MAX is still far past 100 after starting over, so the result is 100.
    // Taking the remainder by the range's length would give 97 instead.
    const struct {
        int low, high, pos;
        UINT message; // PBM_DELTAPOS, or PBM_STEPIT with `arg` as the step
        int arg;
        int expect;
        const char *what;
    } cases[] = {
        {0, 100, 50, PBM_DELTAPOS, INT_MAX, 100, "PBM_DELTAPOS(0x7FFFFFFF) stops at the high end"},
        {-100, 100, -50, PBM_DELTAPOS, INT_MIN, -100, "PBM_DELTAPOS(INT_MIN) stops at the low end"},
        {INT_MIN, INT_MAX, INT_MAX, PBM_DELTAPOS, 1, INT_MAX, "one past INT_MAX stays at INT_MAX"},
        {0, 100, 50, PBM_STEPIT, INT_MAX, 100, "a step of INT_MAX wraps and stops at the high end"},
        {-100, 100, -50, PBM_STEPIT, INT_MIN, -100, "a step of INT_MIN wraps and stops at the low end"},
    };
    HWND bar = child(PROGRESS_CLASSA, PBS_SMOOTH, 2);
    for (const auto &c : cases) {
        // The range has to be set before the position, which is clamped to the range in force. In
        // the third row INT_MAX would be cut to 100 if the range of the row before were still
        // there.
        send(bar, PBM_SETRANGE32, (WPARAM)c.low, (LPARAM)c.high);
        send(bar, PBM_SETPOS, (WPARAM)c.pos);
        if (c.message == PBM_STEPIT)
            send(bar, PBM_SETSTEP, (WPARAM)c.arg);
        // PBM_DELTAPOS takes its distance in wParam, while PBM_STEPIT uses the step stored by
        // PBM_SETSTEP above.
        LRESULT old = send(bar, c.message, c.message == PBM_DELTAPOS ? (WPARAM)c.arg : 0);
        CHECK_MSG(old == c.pos, std::string(c.what) + ": the old position comes back");
        LRESULT now = send(bar, PBM_GETPOS);
        CHECK_MSG(now == c.expect, std::string(c.what) + ": " + std::to_string(now));
    }
    // The bar's length over the widest range, in both styles.
    send(bar, PBM_SETRANGE32, (WPARAM)INT_MIN, (LPARAM)INT_MAX);
    // The range is now 4294967295 long, more than an int holds, and 0 lies near its middle, so the
    // painted length has to come from a wider calculation.
    send(bar, PBM_SETPOS, 0);
    send(bar, WM_PAINT);
    // The bar was created with PBS_SMOOTH. Clearing it makes the second WM_PAINT draw the bar in
    // blocks.
    SetWindowLongA(bar, GWL_STYLE, GetWindowLongA(bar, GWL_STYLE) & ~PBS_SMOOTH);
    send(bar, WM_PAINT);
    PBRANGE range;
    send(bar, PBM_GETRANGE, TRUE, (LPARAM)&range);
    CHECK(range.iLow == INT_MIN && range.iHigh == INT_MAX && send(bar, PBM_GETPOS) == 0);
    DestroyWindow(bar);
}

void test_status()
{
    RECT pr;
    GetClientRect(parent, &pr);
    // Created with no position and no size: the checks below expect the control to work out both
    // from the parent's client area.
    HWND status = CreateWindowExA(0, STATUSCLASSNAMEA, "Created", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                                  (HMENU)3000, NULL, NULL);
    CHECK(status != NULL);
    RECT r;
    GetWindowRect(status, &r);
    // GetWindowRect answers in screen coordinates. The RECT is converted as two points so that it
    // can be compared with the parent's client rectangle.
    MapWindowPoints(NULL, parent, (POINT *)&r, 2);
    // The height is only held between 10 and 40 pixels, while the left, right and bottom edges
    // must match exactly.
    CHECK_MSG(r.left == 0 && r.right == pr.right && r.bottom == pr.bottom && r.top > pr.bottom - 40 &&
                  r.top < pr.bottom - 10,
              "the status bar places itself along the parent's bottom");
    char text[64] = "";
    // The low word of the result is the text's length and the high word its drawing type, so a
    // plain 7 also says that the type is 0.
    CHECK(send(status, SB_GETTEXTA, 0, (LPARAM)text) == 7);
    CHECK_TEXT(std::string(text), "Created", "part 0 is the window text");
    CHECK(SetWindowTextA(status, "Running tests"));
    CHECK(LOWORD(send(status, SB_GETTEXTLENGTHA, 0)) == 13);
    CHECK(send(status, SB_SETTEXTA, 0, (LPARAM) "Part zero"));
    GetWindowTextA(status, text, sizeof(text));
    CHECK_TEXT(std::string(text), "Part zero", "SB_SETTEXT of part 0 sets the window text");

    // After the parent grows, WM_SIZE puts it back at the bottom.
    SetWindowPos(parent, NULL, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(parent, &pr);
    // The zero width and height in the message are not used as a size: the bar measures its parent
    // again. parent_proc does not forward size changes, so the test sends this itself.
    send(status, WM_SIZE, 0, 0);
    GetWindowRect(status, &r);
    MapWindowPoints(NULL, parent, (POINT *)&r, 2);
    CHECK_MSG(r.right == pr.right && r.bottom == pr.bottom, "WM_SIZE places it again");

    // These are right edges, not widths, and -1 stands for the bar's own right end.
    int rights[3] = {100, 200, -1};
    CHECK(send(status, SB_SETPARTS, 3, (LPARAM)rights));
    // The part's index and its drawing type share wParam. The type comes back in the high word of
    // SB_GETTEXTLENGTHA, above the length 5 of "third".
    CHECK(send(status, SB_SETTEXTA, 2 | SBT_NOBORDERS, (LPARAM) "third"));
    CHECK(send(status, SB_GETTEXTLENGTHA, 2) == MAKELONG(5, SBT_NOBORDERS));
    int got[3] = {0, 0, 0};
    CHECK(send(status, SB_GETPARTS, 3, (LPARAM)got) == 3 && got[1] == 200 && got[2] == -1);
    RECT part;
    CHECK(send(status, SB_GETRECT, 2, (LPARAM)&part));
    CHECK(part.left > 200 && part.right == pr.right);
    CHECK(!send(status, SB_GETRECT, 3, (LPARAM)&part));
    CHECK(!send(status, SB_SETTEXTA, 7, (LPARAM) "none"));
    DestroyWindow(status);
    // Gives the parent back the size main created it with, for the tests that follow.
    SetWindowPos(parent, NULL, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Part edges and heights at the ends of the int range: no part comes back
// with a negative start or inverted, and a bar asked to be taller than a
// window can be is as tall as one can be, along the parent's bottom.
void test_status_extremes()
{
    HWND status = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, (HMENU)3001,
                                  NULL, NULL);
    RECT bar;
    GetClientRect(status, &bar);
    // A part starts 2 pixels after the right edge of the one before: 1000 gives 1002 and 50 gives
    // 52. INT_MAX + 2 would not fit, so that start stays at INT_MAX. In each row the right edge of
    // part 1 lies before its start and is raised to it, which leaves the part empty.
    const struct {
        int rights[2];
        int left; // where part 1 starts (and ends)
        const char *what;
    } cases[] = {
        {{INT_MAX, -1}, INT_MAX, "after a part to INT_MAX"},
        {{1000, -1}, 1002, "after a part past the bar's end"},
        {{50, 20}, 52, "a part whose right edge is before its start"},
    };
    for (const auto &c : cases) {
        CHECK(send(status, SB_SETPARTS, 2, (LPARAM)c.rights));
        RECT part = {0, 0, 0, 0};
        CHECK(send(status, SB_GETRECT, 1, (LPARAM)&part));
        CHECK_MSG(part.left == c.left && part.right == part.left,
                  std::string(c.what) + ": part 1 is empty at its start, got " + std::to_string(part.left) + ".." +
                      std::to_string(part.right));
        CHECK(send(status, SB_GETRECT, 0, (LPARAM)&part) && part.left == 0 && part.right >= part.left);
    }

    RECT pr;
    GetClientRect(parent, &pr);
    send(status, SB_SETMINHEIGHT, INT_MAX);
    // The new minimum height is applied when the bar places itself, so a WM_SIZE follows each
    // SB_SETMINHEIGHT.
    send(status, WM_SIZE, 0, 0);
    RECT r;
    GetWindowRect(status, &r);
    MapWindowPoints(NULL, parent, (POINT *)&r, 2);
    CHECK_MSG(r.bottom - r.top == 32767 && r.bottom == pr.bottom && r.right == pr.right,
              "SB_SETMINHEIGHT(INT_MAX): the tallest bar, along the bottom, got " + std::to_string(r.top) + "," +
                  std::to_string(r.bottom));
    send(status, SB_SETMINHEIGHT, 0);
    send(status, WM_SIZE, 0, 0);
    GetWindowRect(status, &r);
    // Only the height is compared, so the rectangle can stay in screen coordinates.
    CHECK_MSG(r.bottom - r.top == 22, "and back to the font's height");
    DestroyWindow(status);
}

// An image of -1 means that the item has none. An index past the last item appends, which
// test_tab_layout relies on.
void insert(HWND tab, int index, const char *text, int image = -1)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = (LPSTR)text;
    item.iImage = image;
    send(tab, TCM_INSERTITEMA, index, (LPARAM)&item);
}

// The result of the message is not passed on. For an index the control refuses, the caller gets
// the zeroed rectangle.
RECT item_rect(HWND tab, int i)
{
    RECT r = {0, 0, 0, 0};
    send(tab, TCM_GETITEMRECT, i, (LPARAM)&r);
    return r;
}

// Measures with the system font, the one a control draws with while no WM_SETFONT has been sent.
// Expected widths can then follow the font instead of being fixed numbers. The old font goes back
// into the DC before it is released.
int text_width(HWND hwnd, const char *text)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size;
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

void test_tab_layout()
{
    HWND tab = child(WC_TABCONTROLA, 0, 5);
    SetWindowPos(tab, NULL, 0, 0, 280, 100, SWP_NOMOVE | SWP_NOZORDER);
    insert(tab, 0, "One");
    // With one item present, index 5 puts "Three" at 1. Inserting "Two" at 1 then moves it to 2,
    // where it is looked up below.
    insert(tab, 5, "Three");
    insert(tab, 1, "Two");
    CHECK(send(tab, TCM_GETITEMCOUNT) == 3);
    char text[16] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    CHECK(send(tab, TCM_GETITEMA, 2, (LPARAM)&item) && std::string(text) == "Three");
    CHECK(!send(tab, TCM_GETITEMA, 3, (LPARAM)&item));

    // Labels with the padding of 6 on each side, side by side.
    RECT a = item_rect(tab, 0), b = item_rect(tab, 1), c = item_rect(tab, 2);
    CHECK_MSG(a.right - a.left == text_width(tab, "One") + 12, "width from the label: " + std::to_string(a.right - a.left));
    CHECK(b.left == a.right && c.left == b.right);
    CHECK_MSG(a.bottom - a.top == 16 + 6, "height from the font: " + std::to_string(a.bottom - a.top));
    // The padding counts on both sides: 2 across adds 4 to the label's width, and 1 down makes the
    // height 16 + 2 = 18.
    send(tab, TCM_SETPADDING, 0, MAKELPARAM(2, 1));
    a = item_rect(tab, 0);
    CHECK(a.right - a.left == text_width(tab, "One") + 4 && a.bottom - a.top == 18);

    // An image list adds room for the image to items with an image.
    HIMAGELIST list = ImageList_Create(16, 20, ILC_COLOR4, 2, 2);
    send(tab, TCM_SETIMAGELIST, 0, (LPARAM)list);
    // The list has room for images but holds none yet. Naming image 0 is enough for the item to
    // get its space: 4 of padding, 16 for the image and 2 between image and label.
    insert(tab, 3, "Four", 0);
    RECT d = item_rect(tab, 3);
    CHECK(d.right - d.left == text_width(tab, "Four") + 4 + 16 + 2);
    CHECK_MSG(d.bottom - d.top == 20 + 2, "the images' height when it is more");

    // Buttons are apart from each other.
    SetWindowLongA(tab, GWL_STYLE, GetWindowLongA(tab, GWL_STYLE) | TCS_BUTTONS);
    // The change of style moves the items, so their rectangles are read again.
    a = item_rect(tab, 0);
    b = item_rect(tab, 1);
    CHECK(b.left == a.right + 3);
    RECT out = {0, 0, 0, 0};
    CHECK(!send(tab, TCM_GETITEMRECT, 9, (LPARAM)&out) && out.right == 0);

    // Hit testing.
    TCHITTESTINFO hit = {{b.left + 1, b.top + 1}, 0};
    CHECK(send(tab, TCM_HITTEST, 0, (LPARAM)&hit) == 1 && hit.flags == TCHT_ONITEMLABEL);
    // The control is 280 wide, so 279 is its last column: still inside the window, but right of
    // the last button.
    hit.pt.x = 279;
    CHECK(send(tab, TCM_HITTEST, 0, (LPARAM)&hit) == -1 && hit.flags == TCHT_NOWHERE);

    // Setting no list returns the one in use. The tab control does not own it, so the test
    // destroys it itself once the control is gone.
    CHECK(send(tab, TCM_SETIMAGELIST, 0, 0) == (LRESULT)list);
    DestroyWindow(tab);
    ImageList_Destroy(list);
}

// TCM_ADJUSTRECT of rectangles at the ends of the int range: each edge
// stops at the end of the range, and nothing comes back inverted.
void test_tab_adjust_extremes()
{
    HWND tab = child(WC_TABCONTROLA, 0, 7);
    insert(tab, 0, "One");
    // The row is the item height that test_tab_layout checks, 16 + 6, plus 2. This is what the
    // side with the tabs moves by, while the other three edges move by border.
    const int row = 22 + 2, border = 2 * GetSystemMetrics(SM_CXEDGE);
    // Growing pushes edges outwards, so those already at INT_MIN or INT_MAX must stay there. In
    // the last row only left and top have room to move, and right and bottom stop at INT_MAX.
    const struct {
        DWORD style;
        BOOL larger;
        RECT in, out;
        const char *what;
    } cases[] = {
        {0, TRUE, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, "the widest, larger"},
        {TCS_BOTTOM, TRUE, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         "the widest, larger, TCS_BOTTOM"},
        {0, FALSE, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {INT_MIN + border, INT_MIN + row, INT_MAX - border, INT_MAX - border}, "the widest, smaller"},
        {0, TRUE, {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX},
         {INT_MAX - 1 - border, INT_MAX - 1 - row, INT_MAX, INT_MAX}, "at the high end, larger"},
    };
    for (const auto &c : cases) {
        // TCS_BOTTOM is cleared before the row's style is added, or the second row's style would
        // carry over into the third.
        SetWindowLongA(tab, GWL_STYLE, (GetWindowLongA(tab, GWL_STYLE) & ~TCS_BOTTOM) | c.style);
        RECT r = c.in;
        send(tab, TCM_ADJUSTRECT, c.larger, (LPARAM)&r);
        char got[96], want[96];
        snprintf(got, sizeof(got), "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
        snprintf(want, sizeof(want), "%ld,%ld,%ld,%ld", c.out.left, c.out.top, c.out.right, c.out.bottom);
        CHECK_TEXT(std::string(got), want, c.what);
    }
    DestroyWindow(tab);
}

void test_tab_selection()
{
    HWND tab = child(WC_TABCONTROLA, 0, 6);
    insert(tab, 0, "A");
    insert(tab, 1, "B");
    CHECK_MSG(send(tab, TCM_GETCURSEL) == 0, "the first item is selected");
    RECT b = item_rect(tab, 1);
    notes.clear();
    // The coordinates are the control's own client coordinates, 2 pixels inside the item, so the
    // click does not depend on where the window lies or on the real mouse.
    send(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.left + 2, b.top + 2));
    CHECK(send(tab, TCM_GETCURSEL) == 1);
    CHECK_TEXT(notes, std::to_string((int)TCN_SELCHANGING) + ":6 " + std::to_string((int)TCN_SELCHANGE) + ":6",
               "a click asks, then tells");
    // The parent can refuse.
    refuse_change = true;
    notes.clear();
    RECT a = item_rect(tab, 0);
    send(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.left + 2, a.top + 2));
    // Switched off before the checks, so that nothing after this click is refused.
    refuse_change = false;
    CHECK_MSG(send(tab, TCM_GETCURSEL) == 1, "a refused change keeps the selection");
    CHECK_TEXT(notes, std::to_string((int)TCN_SELCHANGING) + ":6", "only the question");
    // TCM_SETCURSEL returns the item selected before, here 1, and -1 for an index that does not
    // exist.
    CHECK(send(tab, TCM_SETCURSEL, 0) == 1);
    CHECK(send(tab, TCM_SETCURSEL, 7) == -1);
    // "B" is still there after the deletion, yet no item is selected.
    CHECK(send(tab, TCM_DELETEITEM, 0) && send(tab, TCM_GETCURSEL) == -1);
    DestroyWindow(tab);

    // A tab control without a parent tells nobody and lives.
    HWND top = CreateWindowExA(0, WC_TABCONTROLA, "TestTab", TCS_FOCUSNEVER, 10, 10, 300, 100, NULL, NULL, NULL, 0);
    CHECK(top != NULL);
    insert(top, 0, "x");
    insert(top, 1, "y");
    RECT y = item_rect(top, 1);
    send(top, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(y.left + 2, y.top + 2));
    // With no parent to ask, the click changes the selection as if it had been allowed.
    CHECK(send(top, TCM_GETCURSEL) == 1);
    CHECK_MSG(GetFocus() != top, "TCS_FOCUSNEVER takes no focus");
    DestroyWindow(top);
}

void test_image_lists()
{
    HIMAGELIST list = ImageList_Create(21, 21, 0, 3, 4);
    CHECK(list != NULL);
    int cx = 0, cy = 0;
    CHECK(ImageList_GetIconSize(list, &cx, &cy) && cx == 21 && cy == 21);
    // The 3 given at creation is room for images, not a count of them.
    CHECK(ImageList_GetImageCount(list) == 0);
    CHECK(ImageList_Create(0, 21, 0, 3, 4) == NULL);
    CHECK(ImageList_Destroy(list));
    // The variable still holds the old handle on purpose: a dead handle has to be recognised and
    // refused, here and by ImageList_GetIconSize below.
    CHECK_MSG(!ImageList_Destroy(list), "a destroyed list is refused");
    CHECK(!ImageList_GetIconSize(list, &cx, &cy));
    CHECK(!ImageList_Destroy(NULL));
}

} // namespace

int main()
{
    // Registers the common control classes. Without it the windows the tests create by class name
    // could fail to appear.
    InitCommonControls();
    WNDCLASSA cls = {};
    cls.lpfnWndProc = parent_proc;
    cls.lpszClassName = "ControlsParent";
    RegisterClassA(&cls);
    parent = CreateWindowExA(0, "ControlsParent", "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, 0, 0, NULL, NULL);
    // Nearly every test needs the parent, so without it the run ends here, with the failed check
    // in the summary.
    if (!CHECK(parent != NULL))
        return check::summary("comctl32_controls");
    test_progress();
    test_progress_extremes();
    test_status();
    test_status_extremes();
    test_tab_layout();
    test_tab_adjust_extremes();
    test_tab_selection();
    test_image_lists();
    DestroyWindow(parent);
    return check::summary("comctl32_controls");
}
