// The control classes held to what the suite's tests leave loose: list
// boxes of thousands of items whose selection must stay right through
// insertions, deletions, ranges and keys, and that answer their keys and
// draw their changes of selection; the dialog codes and clicks of
// the button kinds; static controls and the mouse; the edit control's
// limit, read-only mode, lines and notifications; text between the ANSI
// and wide entries of a control; and the title of a window whose
// procedure calls the default procedure of the other character set.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

// Creates one system control at a time, sends it messages directly and compares the answers, texts
// and notifications with fixed expected values. main registers the parent class and makes the
// parent window first, because the child helper needs both, then runs the tests in turn and
// returns the summary as the exit code. Controls report to parent_proc, which appends their
// WM_COMMAND codes to the shared string that the tests clear before an action and read after it.
// Messages go through SendMessage, so an answer and its notifications are complete when the call
// returns. Each test makes the controls it needs and destroys them at its end.
const char parent_class[] = "ControlParent";
HINSTANCE instance;
// Parent of the controls made by child(). It is created without WS_VISIBLE and stays hidden, so
// drawing has to be tested under another window.
HWND parent;

// The WM_COMMAND notifications the parent received, as "code:id".
std::string notes;
// The list box that asks its parent for colours before it draws, and how
// often it asked.
HWND colours_of;
int colour_asks;

// Answers for both parents used here: it counts the colour requests of one chosen list box and
// records the notifications. A colour request still falls through to the default procedure, which
// supplies the brush.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The last test keeps a message with a null lParam from counting while no list box is being
    // watched.
    if (message == WM_CTLCOLORLISTBOX && (HWND)lParam == colours_of && colours_of)
        colour_asks++;
    if (message == WM_COMMAND) {
        char item[24];
        // The notification code is the high word and the control's id the low word, so
        // LBN_SELCHANGE (1) from id 10 reads "1:10". Two words need at most eleven characters and
        // the terminator.
        snprintf(item, sizeof(item), "%u:%u", HIWORD(wParam), LOWORD(wParam));
        // The space goes between entries only, so two clicks on button 22 read "0:22 0:22" with
        // nothing trailing.
        if (!notes.empty())
            notes += ' ';
        notes += item;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The menu parameter of a child window is its control id, the number that later comes back in
// WM_COMMAND. The controls may overlap at the same place, because messages are sent to a handle
// and not found by position.
HWND child(const char *cls, DWORD style, int id, const char *text = "")
{
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, parent, (HMENU)(ULONG_PTR)id,
                           instance, NULL);
}

// Sends through the ANSI entry, so text passed here is in the ANSI code page. The character set
// tests call SendMessageW themselves where they need the wide entry.
LRESULT send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageA(hwnd, message, wParam, lParam);
}

// ---- list boxes -----------------------------------------------------------------

const int many = 5000;

// In an unsorted list box LB_ADDSTRING appends, so the item at index i reads as i padded to five
// digits: index 4999 holds "item 04999". Tests use that text to tell which item they are looking
// at after others have moved.
void fill(HWND lb, int count)
{
    char text[16];
    for (int i = 0; i < count; i++) {
        snprintf(text, sizeof(text), "item %05d", i);
        send(lb, LB_ADDSTRING, 0, (LPARAM)text);
    }
}

// LB_GETTEXT is given no buffer size, so the items must stay shorter than 64 characters. The
// buffer starts empty, which makes a refused index come back as an empty string.
std::string item_text(HWND lb, int i)
{
    char text[64] = "";
    send(lb, LB_GETTEXT, i, (LPARAM)text);
    return text;
}

// One list box is carried through every step, so the indexes and counts below depend on the steps
// before them.
void test_large_single()
{
    HWND lb = child("listbox", LBS_NOTIFY, 10);
    fill(lb, many);
    CHECK_MSG(send(lb, LB_GETCOUNT) == many, "single: every item is there");
    CHECK_MSG(send(lb, LB_SETCURSEL, many - 1) == many - 1, "single: select the last item");
    CHECK_MSG(send(lb, LB_GETCURSEL) == many - 1, "single: the last item is selected");

    // Insertions and deletions before the selection move it with its item.
    send(lb, LB_INSERTSTRING, 0, (LPARAM) "first");
    // The selected item stood at 4999; with one more item before it, it stands at 5000.
    CHECK_MSG(send(lb, LB_GETCURSEL) == many, "single: an insertion before moves the selection");
    send(lb, LB_DELETESTRING, 10);
    // Both deleted indexes lie before the selection, which goes from 5000 to 4998.
    send(lb, LB_DELETESTRING, 20);
    CHECK_MSG(send(lb, LB_GETCURSEL) == many - 2, "single: deletions before move it back");
    // The index alone could be right by accident. The text shows that the selection stayed with
    // its item.
    CHECK_TEXT(item_text(lb, (int)send(lb, LB_GETCURSEL)), "item 04999", "single: still the same item");
    // Index -1 appends at the end, even past the selected item.
    send(lb, LB_INSERTSTRING, -1, (LPARAM) "last");
    CHECK_MSG(send(lb, LB_GETCURSEL) == many - 2, "single: an insertion after leaves it");
    // Index 4998 is the selected item itself, so no other item may inherit the selection.
    send(lb, LB_DELETESTRING, many - 2);
    CHECK_MSG(send(lb, LB_GETCURSEL) == LB_ERR, "single: deleting the selected item clears the selection");

    // Keys: the selection follows the caret, and the view follows it.
    int count = (int)send(lb, LB_GETCOUNT);
    SetFocus(lb);
    send(lb, LB_SETCURSEL, 100);
    // The list box now holds 4999 items, so END must land on index 4998.
    send(lb, WM_KEYDOWN, VK_END, 0);
    CHECK_MSG(send(lb, LB_GETCURSEL) == count - 1, "single: END selects the last item");
    int top = (int)send(lb, LB_GETTOPINDEX);
    RECT r = {};
    // The item's rectangle is in client coordinates and takes the scrolling into account. Lying
    // between 0 and the client height therefore means that the whole item shows.
    send(lb, LB_GETITEMRECT, count - 1, (LPARAM)&r);
    RECT client;
    GetClientRect(lb, &client);
    CHECK_MSG(top > 0 && r.top >= 0 && r.bottom <= client.bottom, "single: END scrolls the last item into view");
    send(lb, WM_KEYDOWN, VK_HOME, 0);
    CHECK_MSG(send(lb, LB_GETCURSEL) == 0 && send(lb, LB_GETTOPINDEX) == 0, "single: HOME selects and shows the first");
    send(lb, WM_KEYDOWN, VK_NEXT, 0);
    // Only whole items count as a page. With a client area 100 high and items 16 high the page
    // would be 6, and PAGE DOWN from item 0 would select item 5.
    int page = (client.bottom - client.top) / (int)send(lb, LB_GETITEMHEIGHT);
    CHECK_MSG(send(lb, LB_GETCURSEL) == page - 1, "single: PAGE DOWN moves by a page less one");

    // A click with the list scrolled hits the item drawn there.
    send(lb, LB_SETTOPINDEX, 1000);
    // Item 1003 is the fourth one drawn now that 1000 is at the top. Its rectangle is fetched
    // after the scroll, because an earlier one would name another place.
    send(lb, LB_GETITEMRECT, 1003, (LPARAM)&r);
    // Drops whatever the keys notified, so that the check below sees the click alone.
    notes.clear();
    send(lb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 1, r.top + 1));
    send(lb, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 1, r.top + 1));
    CHECK_MSG(send(lb, LB_GETCURSEL) == 1003, "single: a click on a scrolled list");
    CHECK_TEXT(notes, "1:10", "single: LBN_SELCHANGE for the click");
    notes.clear();
    // The same point again: item 1003 is selected already, so there is no change to report.
    send(lb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 1, r.top + 1));
    send(lb, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 1, r.top + 1));
    CHECK_TEXT(notes, "", "single: no LBN_SELCHANGE when the selection stays");
    DestroyWindow(lb);
}

// In a multiple-selection list box every item has a selected state of its own, so the tests follow
// the count of selected items as well as single ones.
void test_large_multiple()
{
    HWND lb = child("listbox", LBS_MULTIPLESEL, 11);
    fill(lb, many);
    for (int i = 0; i < many; i += 3)
        send(lb, LB_SETSEL, TRUE, i);
    // The division rounds up, as item 0 is selected too: (5000 + 2) / 3 is 1667, for the indexes
    // 0, 3 and so on up to 4998.
    int expected = (many + 2) / 3;
    CHECK_MSG(send(lb, LB_GETSELCOUNT) == expected, "multiple: every third item selected");
    // Room for every item, matching the capacity passed in wParam. The entries start at 0, so one
    // that is left unwritten fails the comparison below, except the first.
    std::vector<int> items(many);
    CHECK_MSG(send(lb, LB_GETSELITEMS, many, (LPARAM)items.data()) == expected, "multiple: LB_GETSELITEMS count");
    bool right = true;
    for (int i = 0; i < expected; i++)
        right = right && items[i] == 3 * i;
    CHECK_MSG(right, "multiple: LB_GETSELITEMS lists them in order");

    // Deleting a selected item counts it off, an insertion shifts the rest.
    send(lb, LB_DELETESTRING, 0);
    CHECK_MSG(send(lb, LB_GETSELCOUNT) == expected - 1, "multiple: deleting a selected item");
    // Item 3 was selected and has become item 2, while the old item 4, which was not selected, is
    // now item 3.
    CHECK_MSG(send(lb, LB_GETSEL, 2) > 0 && send(lb, LB_GETSEL, 3) == 0, "multiple: the rest moved up by one");
    send(lb, LB_INSERTSTRING, 0, (LPARAM) "new");
    // The new item comes in unselected and pushes the selected item 2 back to 3.
    CHECK_MSG(send(lb, LB_GETSEL, 3) > 0 && send(lb, LB_GETSEL, 0) == 0, "multiple: and down again after an insertion");

    // An index of -1 stands for every item. It gives the range tests an empty selection to start
    // from.
    send(lb, LB_SETSEL, FALSE, -1);
    CHECK_MSG(send(lb, LB_GETSELCOUNT) == 0, "multiple: LB_SETSEL -1 clears all");
    // Both ends belong to the range: 100 to 199 is 100 items.
    send(lb, LB_SELITEMRANGEEX, 100, 199);
    CHECK_MSG(send(lb, LB_GETSELCOUNT) == 100, "multiple: a range of 100");
    // A first index above the last one turns the message into a deselection. It takes 120 to 149,
    // 30 items, out of the 100 and leaves 70.
    send(lb, LB_SELITEMRANGEEX, 149, 120);
    CHECK_MSG(send(lb, LB_GETSELCOUNT) == 70, "multiple: a reversed range deselects");
    CHECK_MSG(send(lb, LB_SETCURSEL, 5) == LB_ERR, "multiple: LB_SETCURSEL is refused");

    // The space bar flips the caret's item; the arrows move the caret only.
    SetFocus(lb);
    // Item 300 lies outside the range that is still selected, so flipping it must add one to the
    // 70.
    send(lb, LB_SETCARETINDEX, 300);
    send(lb, WM_KEYDOWN, VK_SPACE, 0);
    CHECK_MSG(send(lb, LB_GETSEL, 300) > 0 && send(lb, LB_GETSELCOUNT) == 71, "multiple: SPACE selects");
    send(lb, WM_KEYDOWN, VK_DOWN, 0);
    CHECK_MSG(send(lb, LB_GETCARETINDEX) == 301 && send(lb, LB_GETSELCOUNT) == 71, "multiple: DOWN moves the caret");
    send(lb, LB_RESETCONTENT);
    CHECK_MSG(send(lb, LB_GETSELCOUNT) == 0 && send(lb, LB_GETCOUNT) == 0, "multiple: reset");
    DestroyWindow(lb);
}

// Covers an extended-selection list box first and then a sorted one. They share nothing but the
// variable that holds the handle.
void test_large_extended_and_sorted()
{
    HWND lb = child("listbox", LBS_EXTENDEDSEL, 12);
    fill(lb, many);
    SetFocus(lb);
    RECT r;
    send(lb, LB_GETITEMRECT, 2, (LPARAM)&r);
    // A plain click selects item 2 and makes it the anchor from which the next click extends.
    send(lb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, r.top + 1));
    send(lb, WM_LBUTTONUP, 0, MAKELPARAM(1, r.top + 1));
    send(lb, LB_GETITEMRECT, 5, (LPARAM)&r);
    // The modifier travels in wParam. From the anchor 2 to the clicked item 5 there are four
    // items.
    send(lb, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(1, r.top + 1));
    send(lb, WM_LBUTTONUP, 0, MAKELPARAM(1, r.top + 1));
    CHECK_MSG(send(lb, LB_GETSELCOUNT) == 4 && send(lb, LB_GETANCHORINDEX) == 2 && send(lb, LB_GETCARETINDEX) == 5,
              "extended: SHIFT and a click select from the anchor");
    send(lb, LB_GETITEMRECT, 3, (LPARAM)&r);
    // CTRL flips item 3 alone, which leaves 2, 4 and 5 selected.
    send(lb, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(1, r.top + 1));
    send(lb, WM_LBUTTONUP, 0, MAKELPARAM(1, r.top + 1));
    CHECK_MSG(send(lb, LB_GETSELCOUNT) == 3 && send(lb, LB_GETSEL, 3) == 0, "extended: CTRL and a click flip one");
    // Without a modifier the key replaces the selection, so the three items give way to the last
    // one.
    send(lb, WM_KEYDOWN, VK_END, 0);
    CHECK_MSG(send(lb, LB_GETSELCOUNT) == 1 && send(lb, LB_GETSEL, many - 1) > 0,
              "extended: a key alone selects the one item");
    DestroyWindow(lb);

    // A sorted list box keeps its order whatever order the items come in.
    lb = child("listbox", LBS_SORT, 13);
    char text[16];
    for (int i = 0; i < many; i++) {
        // 7919 shares no factor with 5000, so the remainders run through every number from 0 to
        // 4999 once, in a scattered order that starts 0, 2919, 838. The largest product, 4999 *
        // 7919, still fits in an int.
        snprintf(text, sizeof(text), "k%05d", (i * 7919) % many);
        send(lb, LB_ADDSTRING, 0, (LPARAM)text);
    }
    bool sorted = true;
    for (int i = 0; i < many && sorted; i++) {
        // Five digits padded with zeros make the order of the text the same as the order of the
        // numbers, so index i must hold number i.
        snprintf(text, sizeof(text), "k%05d", i);
        sorted = item_text(lb, i) == text;
    }
    CHECK_MSG(sorted, "sorted: the items stand in order");
    CHECK_MSG(send(lb, LB_FINDSTRINGEXACT, -1, (LPARAM) "K04321") == 4321, "sorted: found regardless of case");
    // The search begins after the given index. Item 4321 has the prefix too but is passed over,
    // and 4322 is the next match.
    CHECK_MSG(send(lb, LB_FINDSTRING, 4321, (LPARAM) "k0432") == 4322, "sorted: a prefix after the start");
    // The prefix fits the ten items 4990 to 4999, and the first of them is taken.
    CHECK_MSG(send(lb, LB_SELECTSTRING, -1, (LPARAM) "k0499") == 4990 && send(lb, LB_GETCURSEL) == 4990,
              "sorted: LB_SELECTSTRING selects the first match");
    CHECK_MSG(send(lb, LB_FINDSTRING, -1, (LPARAM) "x") == LB_ERR, "sorted: no match");
    DestroyWindow(lb);
}

// What a list box answers of itself, whatever its items.
void test_listbox_answers()
{
    // LBS_USETABSTOPS is needed for the list box to accept the tab stops set below.
    HWND lb = child("listbox", LBS_USETABSTOPS, 14);
    CHECK_MSG(send(lb, WM_GETDLGCODE) == (DLGC_WANTARROWS | DLGC_WANTCHARS),
              "a list box wants the arrow keys and characters");
    CHECK_MSG(send(lb, LB_GETHORIZONTALEXTENT) == 0, "a new list box scrolls no width");
    int stops[2] = {10, 30};
    CHECK_MSG(send(lb, LB_SETTABSTOPS, 2, (LPARAM)stops) == TRUE, "LB_SETTABSTOPS of two stops: TRUE");
    // A count of 0 comes with no array and asks for the default stops.
    CHECK_MSG(send(lb, LB_SETTABSTOPS, 0, 0) == TRUE, "LB_SETTABSTOPS 0, the default stops: TRUE");
    DestroyWindow(lb);

    // A key that the list box handles, moving the selection, the caret
    // alone or nothing, is answered 0.
    struct key_case {
        DWORD style;
        WPARAM key;
        int items;
        const char *what;
    };
    const key_case keys[] = {
        {0, VK_DOWN, 5, "single, DOWN"},
        {0, VK_END, 5, "single, END"},
        {0, VK_F1, 5, "single, a key that moves nothing"},
        {0, VK_DOWN, 0, "single and empty, DOWN"},
        {LBS_MULTIPLESEL, VK_DOWN, 5, "multiple, DOWN (the caret alone)"},
        {LBS_MULTIPLESEL, VK_NEXT, 5, "multiple, NEXT (the caret alone)"},
        {LBS_MULTIPLESEL, VK_SPACE, 5, "multiple, SPACE"},
        {LBS_EXTENDEDSEL, VK_HOME, 5, "extended, HOME"},
        {LBS_EXTENDEDSEL, VK_SPACE, 5, "extended, SPACE"},
    };
    // A new list box for each row, so that no caret or selection is carried over.
    for (const key_case &c : keys) {
        lb = child("listbox", c.style, 15);
        fill(lb, c.items);
        // Starts the caret in the middle, at item 2 of five, so that a key has room to move it
        // either way. For the empty list the index is 0.
        send(lb, LB_SETCARETINDEX, c.items / 2);
        CHECK_MSG(send(lb, WM_KEYDOWN, c.key, 1) == 0, std::string("WM_KEYDOWN answered 0: ") + c.what);
        DestroyWindow(lb);
    }

    // An index past the items: no text.
    lb = child("listbox", 0, 16);
    fill(lb, 3);
    char text[64] = "";
    // With three items the valid indexes are 0 to 2, so 3 is the first one past the end.
    CHECK_MSG(send(lb, LB_GETTEXT, 3, (LPARAM)text) == LB_ERR, "LB_GETTEXT past the last item: LB_ERR");
    CHECK_MSG(send(lb, LB_GETTEXT, (WPARAM)-1, (LPARAM)text) == LB_ERR, "LB_GETTEXT of -1: LB_ERR");
    // The top index stays on an item when the item at the top, the last
    // one, goes.
    CHECK(send(lb, LB_SETTOPINDEX, 2) != LB_ERR);
    // LB_DELETESTRING answers with the number of items left, 2, whose last index is 1.
    CHECK_MSG(send(lb, LB_DELETESTRING, 2) == 2 && send(lb, LB_GETTOPINDEX) == 1,
              "after deleting the last item at the top, the top index is the new last item");
    DestroyWindow(lb);

    // Dragging with the button down moves a single selection with the
    // pointer.
    lb = child("listbox", LBS_NOTIFY, 17);
    fill(lb, 5);
    int height = (int)send(lb, LB_GETITEMHEIGHT, 0);
    send(lb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, height / 2));
    // Half a height past two full rows is the middle of the third item, index 2. The selection is
    // checked before the button is released, so it must follow the move itself.
    send(lb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, height * 2 + height / 2));
    CHECK_MSG(send(lb, LB_GETCURSEL) == 2, "a drag to the third item selects it");
    send(lb, WM_LBUTTONUP, 0, MAKELPARAM(5, height * 2 + height / 2));
    DestroyWindow(lb);
}

// Each change of the selection is drawn: by the time the list box is
// painted up to date it has asked its parent for colours again.
void test_listbox_redraws()
{
    // A visible window of its own, since children of a hidden parent are not painted. It uses the
    // same class, so that parent_proc counts the colour requests.
    HWND shown = CreateWindowExA(0, parent_class, "shown", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, instance,
                                 NULL);
    if (!CHECK(shown != 0))
        return;
    // One message and whether it must make the list box draw again. The last row is the
    // counterexample that shows the count does not rise by itself.
    struct redraw_case {
        DWORD style;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool draws;
        const char *what;
    };
    const redraw_case cases[] = {
        {LBS_MULTIPLESEL, LB_SETSEL, TRUE, 2, true, "LB_SETSEL of one item"},
        {LBS_MULTIPLESEL, LB_SETSEL, TRUE, -1, true, "LB_SETSEL of every item"},
        {LBS_EXTENDEDSEL, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 3), true, "LB_SELITEMRANGE"},
        {LBS_EXTENDEDSEL, LB_SELITEMRANGEEX, 1, 3, true, "LB_SELITEMRANGEEX"},
        {0, LB_SETCURSEL, 3, 0, true, "LB_SETCURSEL"},
        {LBS_MULTIPLESEL, LB_GETSELCOUNT, 0, 0, false, "LB_GETSELCOUNT, which changes nothing"},
    };
    for (const redraw_case &c : cases) {
        HWND lb = CreateWindowExA(0, "listbox", "", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 100, 100, shown,
                                  (HMENU)16, instance, NULL);
        fill(lb, 5);
        // Set after the items are in, so the count covers only what is drawn from here on.
        colours_of = lb;
        // Paints at once instead of waiting for a message loop, which these tests do not run.
        UpdateWindow(lb);
        std::string what = c.what;
        // Makes sure that the first drawing is over and nothing is left to paint. Otherwise a
        // later request could belong to it and not to the message under test.
        CHECK_MSG(colour_asks > 0 && !GetUpdateRect(lb, NULL, FALSE), what + ": the list box was drawn first");
        colour_asks = 0;
        send(lb, c.message, c.wParam, c.lParam);
        // Paints only if something was invalidated. A list box that draws during the message
        // itself is counted just the same.
        UpdateWindow(lb);
        CHECK_MSG((colour_asks > 0) == c.draws, what + (c.draws ? ": drawn again" : ": not drawn again"));
        // Stops the counting before the window goes, so that the next row starts from 0.
        colours_of = NULL;
        colour_asks = 0;
        DestroyWindow(lb);
    }
    DestroyWindow(shown);
}

// Room asked for more items than memory can hold is refused with
// LB_ERRSPACE, and the list box goes on as before.
void test_storage_refused()
{
    HWND lb = child("listbox", LBS_NOTIFY, 14);
    fill(lb, 3);
    // The later two wrap round when the three items present are added in 32 bits: 0xFFFFFFFD + 3
    // gives 0 and 0xFFFFFFFF + 3 gives 2. A sum taken without care would look like a small
    // request.
    const WPARAM counts[] = {0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFFD};
    for (WPARAM count : counts) {
        char what[48];
        snprintf(what, sizeof(what), "LB_INITSTORAGE of %#lx items", (unsigned long)count);
        CHECK_MSG(send(lb, LB_INITSTORAGE, count, 0) == LB_ERRSPACE, what);
    }
    // The answer counts the whole room: the 3 items held and the 100 asked for. More than that is
    // accepted too.
    CHECK_MSG(send(lb, LB_INITSTORAGE, 100, 0) >= 103, "a count that fits is still granted");
    CHECK_MSG(send(lb, LB_GETCOUNT) == 3, "the items are kept after a refusal");
    // LB_ADDSTRING answers with the new item's index, 3, which shows that the count was not
    // disturbed by the refusals.
    CHECK_MSG(send(lb, LB_ADDSTRING, 0, (LPARAM) "item 00003") == 3, "an item is still added after a refusal");
    CHECK_TEXT(item_text(lb, 1), "item 00001", "an item's text after a refusal");
    CHECK_TEXT(item_text(lb, 3), "item 00003", "the added item's text");
    DestroyWindow(lb);
}

// ---- buttons and statics ----------------------------------------------------------

void test_buttons()
{
    // A button style and the exact dialog code it must answer. The comparison is for equality, so
    // an extra bit fails as well.
    struct code_case {
        DWORD style;
        LRESULT code;
    };
    const code_case codes[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}, {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},                          {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},    {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},                          {BS_AUTO3STATE, DLGC_BUTTON},
    };
    for (const code_case &c : codes) {
        HWND b = child("button", c.style, 20);
        char what[64];
        snprintf(what, sizeof(what), "WM_GETDLGCODE of button style %lx", (unsigned long)c.style);
        CHECK_MSG(send(b, WM_GETDLGCODE) == c.code, what);
        DestroyWindow(b);
    }

    // BM_SETSTYLE makes a push button the default one and back.
    HWND b = child("button", BS_PUSHBUTTON | WS_TABSTOP, 21);
    // Only the type bits are replaced. WS_TABSTOP was set at creation so that the next check can
    // see it survive.
    send(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    CHECK_MSG(send(b, WM_GETDLGCODE) == (DLGC_BUTTON | DLGC_DEFPUSHBUTTON), "BM_SETSTYLE: now the default button");
    CHECK_MSG((GetWindowLongA(b, GWL_STYLE) & (WS_TABSTOP | BS_TYPEMASK)) == (WS_TABSTOP | BS_DEFPUSHBUTTON),
              "BM_SETSTYLE: the other style bits stay");
    send(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    CHECK_MSG(send(b, WM_GETDLGCODE) == (DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON), "BM_SETSTYLE: a plain one again");

    // A click: BN_CLICKED; outside the button, nothing.
    RECT r;
    GetClientRect(b, &r);
    notes.clear();
    send(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The state is read between press and release, the only time at which the button shows as
    // pushed.
    CHECK_MSG(send(b, BM_GETSTATE) & BST_PUSHED, "a button held down is pushed");
    send(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // BN_CLICKED is 0, so a click of button 21 is noted as "0:21".
    CHECK_TEXT(notes, "0:21", "a click: BN_CLICKED");
    CHECK_MSG(!(send(b, BM_GETSTATE) & BST_PUSHED), "released, it is not pushed");
    notes.clear();
    send(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Ten pixels beyond the right edge: letting go outside takes the press back.
    send(b, WM_LBUTTONUP, 0, MAKELPARAM(r.right + 10, 5));
    CHECK_TEXT(notes, "", "released outside: no click");
    notes.clear();
    send(b, WM_KEYDOWN, VK_SPACE, 0);
    send(b, WM_KEYUP, VK_SPACE, 0);
    CHECK_TEXT(notes, "0:21", "the space bar clicks");
    DestroyWindow(b);

    // The automatic kinds check themselves on a click; a disabled button
    // is not clicked by BM_CLICK.
    b = child("button", BS_AUTOCHECKBOX, 22);
    notes.clear();
    // BM_CLICK acts as a press and a release, so it runs through the check box's own handling and
    // notifies the parent.
    send(b, BM_CLICK);
    CHECK_MSG(send(b, BM_GETCHECK) == BST_CHECKED, "an automatic check box is checked by a click");
    send(b, BM_CLICK);
    CHECK_MSG(send(b, BM_GETCHECK) == BST_UNCHECKED, "and unchecked by the next");
    CHECK_TEXT(notes, "0:22 0:22", "each click tells the parent");
    EnableWindow(b, FALSE);
    notes.clear();
    send(b, BM_CLICK);
    CHECK_MSG(send(b, BM_GETCHECK) == BST_UNCHECKED && notes.empty(), "a disabled button is not clicked");
    DestroyWindow(b);

    b = child("button", BS_AUTO3STATE, 23);
    LRESULT states[3];
    // The box starts unchecked, so three clicks pass through every state and come back to the
    // first.
    for (LRESULT &s : states) {
        send(b, BM_CLICK);
        s = send(b, BM_GETCHECK);
    }
    CHECK_MSG(states[0] == BST_CHECKED && states[1] == BST_INDETERMINATE && states[2] == BST_UNCHECKED,
              "an automatic three-state box cycles through its states");
    send(b, BM_SETCHECK, BST_INDETERMINATE);
    DestroyWindow(b);
    b = child("button", BS_CHECKBOX, 24);
    send(b, BM_SETCHECK, BST_INDETERMINATE);
    CHECK_MSG(send(b, BM_GETCHECK) == BST_CHECKED, "a two-state box takes BST_INDETERMINATE as checked");
    // BS_CHECKBOX leaves its check mark to the program. The click only notifies, and the state set
    // before remains.
    send(b, BM_CLICK);
    CHECK_MSG(send(b, BM_GETCHECK) == BST_CHECKED, "a check box that is not automatic stays");
    DestroyWindow(b);

    // Static controls are passed over by the mouse unless SS_NOTIFY.
    HWND s = child("static", SS_LEFT, 30, "text");
    HWND n = child("static", SS_NOTIFY, 31, "text");
    CHECK_MSG(send(s, WM_GETDLGCODE) == DLGC_STATIC, "a static control: DLGC_STATIC");
    CHECK_MSG(send(s, WM_NCHITTEST, 0, 0) == HTTRANSPARENT, "a static control is transparent to the mouse");
    CHECK_MSG(send(n, WM_NCHITTEST, 0, 0) != HTTRANSPARENT, "unless SS_NOTIFY");
    notes.clear();
    // Both clicks are sent straight to the handles, past any hit test. The silence of the first
    // control therefore comes from its style.
    send(s, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    send(n, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    CHECK_TEXT(notes, "0:31", "STN_CLICKED only with SS_NOTIFY");
    HICON icon = LoadIconA(NULL, IDI_APPLICATION);
    // STM_SETICON answers with the icon held before, and there was none.
    CHECK_MSG(send(s, STM_SETICON, (WPARAM)icon) == 0 && send(s, STM_GETICON) == (LRESULT)icon,
              "STM_SETICON keeps the icon");
    DestroyWindow(s);
    DestroyWindow(n);
}

// ---- edit controls -------------------------------------------------------------------

std::string edit_text(HWND e)
{
    // Longer texts would be cut to 255 characters; the ones used here are far shorter.
    char text[256] = "";
    GetWindowTextA(e, text, sizeof(text));
    return text;
}

// Sends one WM_CHAR per byte. The cast to unsigned char keeps a byte such as 0xE9 from being
// sign-extended into a different character code.
void type(HWND e, const char *chars)
{
    for (; *chars; chars++)
        send(e, WM_CHAR, (unsigned char)*chars, 1);
}

// The edit control made for each group is carried through its steps, so the text and selection
// left by one step are the start of the next.
void test_edit()
{
    // Created without a parent and with no style at all.
    HWND top = CreateWindowExA(0, "EDIT", "alone", 0, 0, 0, 100, 20, 0, 0, instance, NULL);
    CHECK_MSG(top != 0, "a top-level edit control with style 0");
    CHECK_TEXT(edit_text(top), "alone", "its text");
    // Puts the caret after the five characters of "alone", so that the typed one is appended.
    SendMessageA(top, EM_SETSEL, 5, 5);
    type(top, "!");
    CHECK_TEXT(edit_text(top), "alone!", "typed into it, with nobody to tell");
    DestroyWindow(top);

    HWND e = child("edit", 0, 40, "hello");
    notes.clear();
    SetWindowTextA(e, "world");
    // EN_UPDATE is 0x400 and EN_CHANGE 0x300, which parent_proc writes as 1024 and 768. The order
    // counts too.
    CHECK_TEXT(notes, "1024:40 768:40", "WM_SETTEXT of a single-line control: EN_UPDATE, EN_CHANGE");
    CHECK_MSG(!send(e, EM_GETMODIFY), "text that is set is no change of the user's");
    // From 0 to -1 selects the whole text. The "a" replaces it and the "b" follows.
    send(e, EM_SETSEL, 0, -1);
    type(e, "ab");
    CHECK_TEXT(edit_text(e), "ab", "typing replaces the selection");
    CHECK_MSG(send(e, EM_GETMODIFY), "the user's change is noted");
    // BACKSPACE reaches the control as a character, DELETE further down as a key press.
    send(e, WM_CHAR, '\b', 1);
    CHECK_TEXT(edit_text(e), "a", "BACKSPACE deletes before the caret");
    send(e, EM_SETSEL, 0, 0);
    send(e, WM_KEYDOWN, VK_DELETE, 0);
    CHECK_TEXT(edit_text(e), "", "DELETE deletes after it");

    // The limit holds for typing and for EM_REPLACESEL, not for WM_SETTEXT.
    send(e, EM_LIMITTEXT, 4);
    CHECK_MSG(send(e, EM_GETLIMITTEXT) == 4, "EM_GETLIMITTEXT");
    notes.clear();
    // Four characters fit; "e" and "f" are turned away.
    type(e, "abcdef");
    CHECK_TEXT(edit_text(e), "abcd", "typing stops at the limit");
    // Looked for inside the notes, because the characters that were accepted have notified the
    // parent as well. EN_MAXTEXT is 0x501, or 1281.
    CHECK_MSG(notes.find("1281:40") != std::string::npos, "EN_MAXTEXT when it does");
    send(e, EM_SETSEL, 0, 0);
    // Nothing is selected and the text is already at the limit, so there is no room for any of the
    // three characters.
    send(e, EM_REPLACESEL, FALSE, (LPARAM) "xyz");
    CHECK_TEXT(edit_text(e), "abcd", "EM_REPLACESEL keeps to the limit too");
    SetWindowTextA(e, "longer than four");
    CHECK_TEXT(edit_text(e), "longer than four", "WM_SETTEXT does not");

    // Read-only: nothing typed gets in, but the program may still replace.
    send(e, EM_SETREADONLY, TRUE);
    CHECK_MSG(GetWindowLongA(e, GWL_STYLE) & ES_READONLY, "EM_SETREADONLY sets ES_READONLY");
    // A limit of 0 restores the default one. Without this the old limit of 4 could be what keeps
    // the typing out, and "replaced" would not fit.
    send(e, EM_LIMITTEXT, 0);
    // With everything selected, any change that slipped through would wipe out the text and be
    // seen.
    send(e, EM_SETSEL, 0, -1);
    type(e, "q");
    send(e, WM_KEYDOWN, VK_DELETE, 0);
    send(e, WM_CLEAR);
    CHECK_TEXT(edit_text(e), "longer than four", "a read-only control takes no typing, DELETE or WM_CLEAR");
    send(e, EM_REPLACESEL, FALSE, (LPARAM) "replaced");
    CHECK_TEXT(edit_text(e), "replaced", "EM_REPLACESEL still works");
    send(e, EM_SETREADONLY, FALSE);
    CHECK_MSG(!(GetWindowLongA(e, GWL_STYLE) & ES_READONLY), "EM_SETREADONLY FALSE clears it");
    DestroyWindow(e);

    // ES_NUMBER and ES_UPPERCASE filter what is typed.
    e = child("edit", ES_NUMBER, 41);
    type(e, "1a2");
    CHECK_TEXT(edit_text(e), "12", "ES_NUMBER lets digits in only");
    DestroyWindow(e);
    e = child("edit", ES_UPPERCASE, 42);
    // 0xE9 and 0xC9 are the small and the capital letter in a code page such as Windows-1252. They
    // show that the conversion goes beyond the ASCII letters.
    type(e, "Ab\xe9");
    CHECK_TEXT(edit_text(e), "AB\xc9", "ES_UPPERCASE");
    DestroyWindow(e);

    // Lines of a multi-line control.
    e = child("edit", ES_MULTILINE, 43, "one\r\ntwo\r\nthree");
    CHECK_MSG(send(e, EM_GETLINECOUNT) == 3, "three lines");
    CHECK_MSG(send(e, EM_LINEINDEX, 2) == 10 && send(e, EM_LINEINDEX, 3) == -1, "EM_LINEINDEX");
    CHECK_MSG(send(e, EM_LINEFROMCHAR, 6) == 1 && send(e, EM_LINELENGTH, 6) == 3, "EM_LINEFROMCHAR, EM_LINELENGTH");
    char line[8];
    *(WORD *)line = sizeof(line);
    // The buffer's first word told the control how much room there is. The text comes back without
    // a terminator, so the string below is built from the returned length.
    LRESULT n = send(e, EM_GETLINE, 2, (LPARAM)line);
    CHECK_TEXT(std::string(line, n > 0 ? (size_t)n : 0), "three", "EM_GETLINE");
    // An ANSI buffer may start at an odd address, its size word too.
    char odd[9];
    WORD room = 8;
    // Copied byte by byte, since storing a WORD through a pointer at an odd address is not
    // portable. The 8 bytes are what odd has left after its first.
    memcpy(odd + 1, &room, sizeof(room));
    n = send(e, EM_GETLINE, 0, (LPARAM)(odd + 1));
    CHECK_TEXT(std::string(odd + 1, n > 0 ? (size_t)n : 0), "one", "EM_GETLINE into a buffer at an odd address");
    CHECK_MSG(send(e, WM_GETDLGCODE) & DLGC_WANTALLKEYS, "a multi-line control wants all keys");
    // Position 3 is the end of "one", so RETURN splits off an empty line and makes four of three.
    send(e, EM_SETSEL, 3, 3);
    send(e, WM_CHAR, '\r', 1);
    CHECK_MSG(send(e, EM_GETLINECOUNT) == 4, "RETURN starts a line");
    DestroyWindow(e);
}

// ---- the character sets ----------------------------------------------------------------

void test_character_sets()
{
    // A list box made by the ANSI entry, filled through the wide one.
    HWND lb = child("listbox", 0, 50);
    SendMessageW(lb, LB_ADDSTRING, 0, (LPARAM)u"caf\u00e9");
    char a[16] = "";
    // The text went in as UTF-16 and comes out in the ANSI code page, where this letter is the
    // single byte 0xE9.
    SendMessageA(lb, LB_GETTEXT, 0, (LPARAM)a);
    CHECK_TEXT(std::string(a), "caf\xe9", "wide in, ANSI out");
    WCHAR w[16] = {};
    // The answer is the length in characters without the terminator, 4 here.
    CHECK_MSG(SendMessageW(lb, LB_GETTEXT, 0, (LPARAM)w) == 4 && !lstrcmpW(w, u"caf\u00e9"), "wide in, wide out");
    CHECK_MSG(SendMessageW(lb, LB_FINDSTRINGEXACT, -1, (LPARAM)u"CAF\u00c9") == 0, "a wide search, regardless of case");
    DestroyWindow(lb);

    HWND e = CreateWindowExW(0, u"edit", u"", WS_CHILD, 0, 0, 10, 10, parent, (HMENU)51, instance, NULL);
    // A control made by the wide entry is given ANSI bytes, which have to be converted on the way
    // in.
    SendMessageA(e, EM_REPLACESEL, FALSE, (LPARAM) "\xe9t\xe9");
    WCHAR text[16] = {};
    GetWindowTextW(e, text, 16);
    CHECK_MSG(!lstrcmpW(text, u"\u00e9t\u00e9"), "an ANSI replacement in a wide edit control");
    // The caret stands behind the replacement, so this character is appended as the fourth.
    SendMessageA(e, WM_CHAR, 0xe9, 1);
    GetWindowTextW(e, text, 16);
    CHECK_MSG(!lstrcmpW(text, u"\u00e9t\u00e9\u00e9"), "an ANSI character in a wide edit control");
    DestroyWindow(e);
}

// A window's procedure may call the default procedure of the other
// character set: the title still comes out right.
LRESULT CALLBACK to_default_w(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The mirror case of to_default_w: meant for the class registered by the wide entry.
LRESULT CALLBACK to_default_a(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Crosses the class's character set with the creating call's, four cases in all. The title has to
// survive every conversion between the caller and the default procedure that stores it.
void test_creation_titles()
{
    WNDCLASSA ca = {};
    ca.hInstance = instance;
    ca.lpfnWndProc = to_default_w;
    ca.lpszClassName = "AnsiToWide";
    WNDCLASSW cw = {};
    cw.hInstance = instance;
    cw.lpfnWndProc = to_default_a;
    cw.lpszClassName = u"WideToAnsi";
    // The windows below need both classes, so the test ends here when either is refused.
    if (!CHECK(RegisterClassA(&ca) && RegisterClassW(&cw)))
        return;
    struct title_case {
        bool wide_creation;
        const char *cls;
        const char *what;
    };
    const title_case cases[] = {
        {false, "AnsiToWide", "an ANSI window whose procedure calls DefWindowProcW"},
        {true, "AnsiToWide", "the same, created by the wide entry"},
        {false, "WideToAnsi", "a wide window whose procedure calls DefWindowProcA"},
        {true, "WideToAnsi", "the same, created by the wide entry"},
    };
    for (const title_case &c : cases) {
        HWND hwnd;
        if (c.wide_creation) {
            WCHAR cls[32];
            // The class name is converted at run time, as the table holds it in one form only. The
            // length of -1 takes the terminator along.
            MultiByteToWideChar(CP_ACP, 0, c.cls, -1, cls, 32);
            hwnd = CreateWindowExW(0, cls, u"t\u00eftle", WS_POPUP, 0, 0, 10, 10, 0, 0, instance, NULL);
        } else {
            hwnd = CreateWindowExA(0, c.cls, "t\xeftle", WS_POPUP, 0, 0, 10, 10, 0, 0, instance, NULL);
        }
        // The stored title, read without the window's procedure (whose
        // WM_GETTEXT would mix the character sets again).
        char text[32] = "";
        DefWindowProcA(hwnd, WM_GETTEXT, sizeof(text), (LPARAM)text);
        // The expected text is the same for every row, because both creation calls name the same
        // title in their own character set.
        CHECK_TEXT(std::string(text), "t\xeftle", c.what);
        DestroyWindow(hwnd);
    }
}

} // namespace

int main()
{
    // Set first, since the window class, the parent and every control are created with it.
    instance = GetModuleHandleA(NULL);
    WNDCLASSA cls = {};
    cls.hInstance = instance;
    cls.lpfnWndProc = parent_proc;
    cls.lpszClassName = parent_class;
    // Without the class or the parent no test can run, so the summary is returned at once with the
    // failure counted.
    if (!CHECK(RegisterClassA(&cls)))
        return check::summary("user32_controls");
    // No WS_VISIBLE: messages and notifications work for a hidden window, and nothing needs to be
    // seen.
    parent = CreateWindowExA(0, parent_class, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, 0, 0, instance, NULL);
    if (!CHECK(parent != 0))
        return check::summary("user32_controls");
    test_large_single();
    test_large_multiple();
    test_large_extended_and_sorted();
    test_listbox_answers();
    test_listbox_redraws();
    test_storage_refused();
    test_buttons();
    test_edit();
    test_character_sets();
    test_creation_titles();
    DestroyWindow(parent);
    return check::summary("user32_controls");
}
