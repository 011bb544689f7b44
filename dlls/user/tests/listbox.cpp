/* List box selection tests: the current selection, anchor, caret and
   selection count of a list box of three items right after creation,
   after a click on the second item and after a DOWN key, for single and
   multiple selection, each with and without LBS_NOSEL. */
#include <assert.h>
#include <string.h>

#include <windows.h>

#include "test.h"

/* The four values read from a list box, in this order. */
struct listbox_state {
    int selected; /* LB_GETCURSEL */
    int anchor;   /* LB_GETANCHORINDEX */
    int caret;    /* LB_GETCARETINDEX */
    int selcount; /* LB_GETSELCOUNT */
};

/* Non-zero flags mark the fields whose check is expected to fail on
   "vole". */
struct listbox_todo {
    int selected;
    int anchor;
    int caret;
    int selcount;
};

// One style with the state expected at three stages: init after creation, click after the mouse
// click, step after the DOWN key. The stages build on one another in the same list box.
// check_field forms the name of the flags by adding _todo to the stage name, so each pair of
// fields must keep matching names.
struct listbox_case {
    LONG style;
    struct listbox_state init;
    struct listbox_todo init_todo;
    struct listbox_state click;
    struct listbox_todo click_todo;
    struct listbox_state step;
    struct listbox_todo step_todo;
};

// listbox_entry picks the rows by index, so their order is fixed. The LBS_MULTIPLESEL row shows
// how caret and selection part: the click selects item 1, then DOWN moves the caret to 2 while the
// anchor stays at 1 and the count at 1. LB_GETCURSEL follows the caret there, which is why it
// gives 0 at the start with nothing selected.
static const struct listbox_case listbox_cases[] = {
    {0,
     {LB_ERR, LB_ERR, 0, LB_ERR}, {0, 0, 0, 0},
     {1, 1, 1, LB_ERR}, {0, 1, 0, 0},
     {2, 2, 2, LB_ERR}, {0, 1, 0, 0}},
    {LBS_NOSEL,
     {LB_ERR, LB_ERR, 0, LB_ERR}, {0, 0, 0, 0},
     {1, 1, 1, LB_ERR}, {1, 1, 0, 0},
     {2, 2, 2, LB_ERR}, {1, 1, 1, 0}},
    {LBS_MULTIPLESEL,
     {0, LB_ERR, 0, 0}, {0, 0, 0, 0},
     {1, 1, 1, 1}, {0, 1, 0, 0},
     {2, 1, 2, 1}, {0, 1, 0, 1}},
    {LBS_NOSEL | LBS_MULTIPLESEL,
     {LB_ERR, LB_ERR, 0, LB_ERR}, {1, 0, 0, 1},
     {1, 1, 1, LB_ERR}, {0, 1, 0, 1},
     {2, 2, 2, LB_ERR}, {0, 1, 0, 1}},
};

// Three items leave one below the clicked second item for the DOWN key to reach.
static const char *const strings[] = {"First added", "Second added", "Third added"};

// Makes a top level list box that the caller has to destroy. LBS_SORT is not among the styles, so
// the items keep the order of adding and index 1 is "Second added".
static HWND create_test_listbox(DWORD style)
{
    HWND handle = CreateWindowExA(0, "LISTBOX", "TestList", style | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 0, 100,
                                  100, NULL, NULL, NULL, 0);
    assert(handle);
    SendMessageA(handle, LB_ADDSTRING, 0, (LPARAM)strings[0]);
    SendMessageA(handle, LB_ADDSTRING, 0, (LPARAM)strings[1]);
    SendMessageA(handle, LB_ADDSTRING, 0, (LPARAM)strings[2]);
    return handle;
}

// Reads the state without changing it. LB_ERR is negative and survives the conversion to int, so
// it can be compared with the table directly.
static void query_listbox_state(HWND handle, struct listbox_state *results)
{
    results->selected = SendMessageA(handle, LB_GETCURSEL, 0, 0);
    results->anchor = SendMessageA(handle, LB_GETANCHORINDEX, 0, 0);
    results->caret = SendMessageA(handle, LB_GETCARETINDEX, 0, 0);
    results->selcount = SendMessageA(handle, LB_GETSELCOUNT, 0, 0);
}

// Takes client coordinates. SendMessageA returns once the list box has handled each message, so
// the new state can be read at once without a message loop. The release carries no MK_LBUTTON
// because the button is up by then.
static void click_at(HWND handle, int x, int y)
{
    LPARAM lp = MAKELPARAM(x, y);

    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    SendMessageA(handle, WM_LBUTTONUP, 0, lp);
}

static void press_key(HWND handle, WPARAM vk, unsigned int scancode, BOOL extended)
{
    // Repeat count 1, scan code from bit 16, extended flag in bit 24. For the DOWN key used below
    // this gives 0x01500001.
    LPARAM lp = 1 | ((scancode & 0xFF) << 16) | (extended ? 0x01000000 : 0);

    SendMessageA(handle, WM_KEYDOWN, vk, lp);
    // A release also sets bits 30 and 31, the key was down and is going up, giving 0xC1500001 for
    // DOWN.
    SendMessageA(handle, WM_KEYUP, vk, lp | 0xC0000000);
}

/* One field of one step, checked on a line of its own: a plain check, or
   one inside a todo block. */
#define check_field(step, field)                                                                                \
    do {                                                                                                        \
        if (test.step##_todo.field) {                                                                           \
            todo("vole")                                                                                        \
            {                                                                                                   \
                ok(answer.field == test.step.field,                                                             \
                   "style %#x, step " #step ", field " #field ": expected %d, got %d\n", (unsigned)test.style, \
                   test.step.field, answer.field);                                                              \
            }                                                                                                   \
        } else {                                                                                                \
            ok(answer.field == test.step.field, "style %#x, step " #step ", field " #field ": expected %d, got %d\n", \
               (unsigned)test.style, test.step.field, answer.field);                                            \
        }                                                                                                       \
    } while (0)

// The names test and answer are used inside check_field, so renaming either one here breaks the
// macro.
static void check_listbox_case(const struct listbox_case test)
{
    struct listbox_state answer;
    RECT second_item;
    // Each case gets a fresh list box, so no selection, anchor or caret carries over from the case
    // before.
    HWND hLB = create_test_listbox(test.style);

    query_listbox_state(hLB, &answer);
    check_field(init, selected);
    check_field(init, anchor);
    check_field(init, caret);
    check_field(init, selcount);

    /* Zeroed, so that a failed query clicks at a known place. */
    memset(&second_item, 0, sizeof(second_item));
    // Asks for the rectangle of index 1 in client coordinates. Its top left corner lies inside the
    // item, so it serves as the click position whatever the item height is.
    SendMessageA(hLB, LB_GETITEMRECT, (WPARAM)1, (LPARAM)&second_item);
    click_at(hLB, (WORD)second_item.left, (WORD)second_item.top);

    query_listbox_state(hLB, &answer);
    check_field(click, selected);
    check_field(click, anchor);
    check_field(click, caret);
    check_field(click, selcount);

    // Scan code 0x50 with the extended flag is the separate DOWN arrow; without the flag it would
    // be the one on the numeric keypad.
    press_key(hLB, VK_DOWN, 0x50, TRUE);

    query_listbox_state(hLB, &answer);
    check_field(step, selected);
    check_field(step, anchor);
    check_field(step, caret);
    check_field(step, selcount);

    DestroyWindow(hLB);
}

extern "C" void listbox_entry(void)
{
    trace(" Testing single selection...\n");
    // The indexes must match the trace lines, which say which style the following results belong
    // to.
    check_listbox_case(listbox_cases[0]);
    trace(" ... with NOSEL\n");
    check_listbox_case(listbox_cases[1]);
    trace(" Testing multiple selection...\n");
    check_listbox_case(listbox_cases[2]);
    trace(" ... with NOSEL\n");
    check_listbox_case(listbox_cases[3]);
}
