/* Message sequence tests: which messages the window manager sends, in which
   order, from where and with which parameters, when windows are created,
   shown, redrawn, moved, given menus and destroyed.

   The window procedures of the test classes and a CBT hook append every
   message and hook call that reaches a test window to one log; after each
   operation the log is compared with a static table of expected records
   and emptied. */
#include <assert.h>
#include <string.h>

#include <windows.h>

#include "test.h"

/* Flags of an expected or logged record. */
#define SEQ_SENT 0x01         /* sent (every logging procedure sets it) */
#define SEQ_POSTED 0x02       /* posted (never logged by this module) */
#define SEQ_PARENT 0x04       /* arrived at the parent class's procedure */
#define SEQ_CHECK_WPARAM 0x08 /* compare wParam */
// In these tables just the WM_QUERYNEWPALETTE records ask for it, and they want 0. A pointer or
// handle in lParam differs from run to run, so a static table cannot hold it.
#define SEQ_CHECK_LPARAM 0x10 /* compare lParam */
// Nesting is counted separately in each logging procedure. A message that the popup's default
// procedure causes at the parent window is therefore logged without this flag, because the parent
// procedure's own counter is still 0.
#define SEQ_DEFPROC 0x20      /* arrived while inside the default procedure */
#define SEQ_OPTIONAL 0x40     /* may be missing */
// Hook codes share their numbers with window messages: HCBT_CREATEWND and WM_MOVE are both 3,
// HCBT_ACTIVATE and WM_SIZE are both 5. This flag is what tells such records apart.
#define SEQ_HOOK 0x80         /* a CBT hook call; message holds the hook code */

/* One expected or logged record.  For a hook record, message is the CBT
   hook code. */
struct expected_message {
    // The value 0 marks the end of a table and of a finished log, so WM_NULL and HCBT_MOVESIZE,
    // which are both 0, cannot be used as expected records.
    UINT message;
    // SEQ_OPTIONAL and the two SEQ_CHECK flags take effect in expected records only.
    // compare_message_log ignores them in the log, although the window procedures set the
    // SEQ_CHECK flags there.
    UINT flags;
    WPARAM wParam;
    // Holds the low 32 bits; the logging procedures cast the LPARAM down, so on a 64-bit build a
    // pointer is cut off here and must not be turned back into one.
    DWORD lParam;
};

/* The log of the messages seen since the last clear, on the process heap. */
static struct expected_message *sequence;
// Number of records in use and also the index of the next free one. It stays at or below
// sequence_size.
static int sequence_count;
// Capacity in records, not bytes. It is 0 exactly while there is no buffer, and record_message
// then starts again at 10.
static int sequence_size;

// Installed by msg_entry before the first test window is created, because the creation tables
// begin with a hook record. The hook procedure passes it on to CallNextHookEx.
static HHOOK hCBT_hook;

/* The expected sequences, each ended by a record whose message is 0. */

static const struct expected_message create_overlapped_seq[] = {
    {HCBT_CREATEWND, SEQ_HOOK, 0, 0},
    {WM_GETMINMAXINFO, SEQ_SENT, 0, 0},
    {WM_NCCREATE, SEQ_SENT, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_CREATE, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

// A single record: the style bit changes without WM_STYLECHANGING or WM_STYLECHANGED, and either
// of them in the log would make the comparison fail. wParam is the redraw flag that was sent.
static const struct expected_message set_redraw_false_seq[] = {
    {WM_SETREDRAW, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {0, 0, 0, 0},
};

// The counterpart with wParam 1. No paint or show message is expected, even though the window
// counts as visible afterwards.
static const struct expected_message set_redraw_true_seq[] = {
    {WM_SETREDRAW, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {0, 0, 0, 0},
};

// The first show also delivers the WM_SIZE and WM_MOVE that are absent from create_overlapped_seq,
// and they come from outside the default procedure. WM_SETFOCUS carries SEQ_DEFPROC because
// DefWindowProc sets the focus while it handles WM_ACTIVATE; its wParam 0 means that no window
// lost the focus. The painting records are optional, since they depend on what has to be redrawn.
static const struct expected_message show_overlapped_seq[] = {
    {WM_SHOWWINDOW, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_NCPAINT, SEQ_SENT | SEQ_OPTIONAL | SEQ_CHECK_WPARAM, 1, 0},
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCPAINT, SEQ_SENT | SEQ_OPTIONAL | SEQ_CHECK_WPARAM, 1, 0},
    {WM_GETTEXT, SEQ_SENT | SEQ_DEFPROC | SEQ_OPTIONAL, 0, 0},
    {WM_ERASEBKGND, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {HCBT_ACTIVATE, SEQ_HOOK, 0, 0},
    {WM_QUERYNEWPALETTE, SEQ_SENT | SEQ_OPTIONAL | SEQ_CHECK_WPARAM | SEQ_CHECK_LPARAM, 0, 0},
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_ACTIVATEAPP, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_NCACTIVATE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_GETTEXT, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {WM_ACTIVATE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {HCBT_SETFOCUS, SEQ_HOOK, 0, 0},
    {WM_IME_SETCONTEXT, SEQ_SENT | SEQ_DEFPROC | SEQ_OPTIONAL, 0, 0},
    {WM_SETFOCUS, SEQ_SENT | SEQ_DEFPROC | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCPAINT, SEQ_SENT | SEQ_OPTIONAL | SEQ_CHECK_WPARAM, 1, 0},
    {WM_GETTEXT, SEQ_SENT | SEQ_DEFPROC | SEQ_OPTIONAL, 0, 0},
    {WM_ERASEBKGND, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_SIZE, SEQ_SENT, 0, 0},
    {WM_MOVE, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

// Hiding comes first, then deactivation, then the two destroy messages. The zeros in wParam are
// meaningful: WM_ACTIVATE with 0 is WA_INACTIVE, and WM_KILLFOCUS with 0 says that no other window
// receives the focus.
static const struct expected_message destroy_overlapped_seq[] = {
    {HCBT_DESTROYWND, SEQ_HOOK, 0, 0},
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCACTIVATE, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_ACTIVATE, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_ACTIVATEAPP, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_KILLFOCUS, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_IME_SETCONTEXT, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_DESTROY, SEQ_SENT, 0, 0},
    {WM_NCDESTROY, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

// Unlike an overlapped window, a child gets WM_SIZE and WM_MOVE during creation. WM_PARENTNOTIFY
// reaches the parent with the event in the low word and the child's identifier in the high word:
// WM_CREATE is 1 and the identifier is 0, which gives 1.
static const struct expected_message create_child_seq[] = {
    {HCBT_CREATEWND, SEQ_HOOK, 0, 0},
    {WM_NCCREATE, SEQ_SENT, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_CREATE, SEQ_SENT, 0, 0},
    {WM_SIZE, SEQ_SENT, 0, 0},
    {WM_MOVE, SEQ_SENT, 0, 0},
    {WM_PARENTNOTIFY, SEQ_SENT | SEQ_PARENT | SEQ_CHECK_WPARAM, 1, 0},
    {0, 0, 0, 0},
};

// No activation or focus records, because showing a child does not activate it. The WM_ERASEBKGND
// record is optional and is simply passed over: logging_parent_proc does not log that message.
static const struct expected_message show_child_seq[] = {
    {WM_SHOWWINDOW, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_ERASEBKGND, SEQ_SENT | SEQ_PARENT | SEQ_OPTIONAL, 0, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {0, 0, 0, 0},
};

// WM_MOVE and WM_SIZE carry SEQ_DEFPROC because DefWindowProc produces them from
// WM_WINDOWPOSCHANGED. Both appear since the call changes the position and the size.
static const struct expected_message move_child_seq[] = {
    {WM_WINDOWPOSCHANGING, SEQ_SENT, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_ERASEBKGND, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT, 0, 0},
    {WM_MOVE, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {WM_SIZE, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {0, 0, 0, 0},
};

// WM_PARENTNOTIFY has wParam 2, the value of WM_DESTROY, with identifier 0 in the high word. The
// focus records depend on the SetFocus call made before the move. The second, optional WM_DESTROY
// and WM_NCDESTROY leave room for the button, which has the same class and lives inside this
// child.
static const struct expected_message destroy_child_seq[] = {
    {HCBT_DESTROYWND, SEQ_HOOK, 0, 0},
    {WM_PARENTNOTIFY, SEQ_SENT | SEQ_PARENT | SEQ_CHECK_WPARAM, 2, 0},
    {WM_SHOWWINDOW, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_ERASEBKGND, SEQ_SENT | SEQ_PARENT | SEQ_OPTIONAL, 0, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {HCBT_SETFOCUS, SEQ_HOOK, 0, 0},
    {WM_KILLFOCUS, SEQ_SENT, 0, 0},
    {WM_IME_SETCONTEXT, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_DESTROY, SEQ_SENT, 0, 0},
    {WM_DESTROY, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_NCDESTROY, SEQ_SENT, 0, 0},
    {WM_NCDESTROY, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {0, 0, 0, 0},
};

// The same as create_child_seq but without WM_PARENTNOTIFY: with WS_POPUP added to WS_CHILD the
// parent is not told about the new window.
static const struct expected_message create_child_popup_seq[] = {
    {HCBT_CREATEWND, SEQ_HOOK, 0, 0},
    {WM_NCCREATE, SEQ_SENT, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_CREATE, SEQ_SENT, 0, 0},
    {WM_SIZE, SEQ_SENT, 0, 0},
    {WM_MOVE, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

// The two style records come from SetWindowLongA in logging_popup_proc. They lack SEQ_DEFPROC
// because that call is made before the procedure raises its nesting counter. The table also serves
// the popup that is created with WS_VISIBLE.
static const struct expected_message create_invisible_popup_seq[] = {
    {HCBT_CREATEWND, SEQ_HOOK, 0, 0},
    {WM_NCCREATE, SEQ_SENT, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_CREATE, SEQ_SENT, 0, 0},
    {WM_STYLECHANGING, SEQ_SENT, 0, 0},
    {WM_STYLECHANGED, SEQ_SENT, 0, 0},
    {WM_SIZE, SEQ_SENT, 0, 0},
    {WM_MOVE, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

// Deliberately empty: showing a window whose WS_VISIBLE is already set must send nothing. The
// comparison loop does not run at all, and any logged record is reported by the check after it.
static const struct expected_message show_visible_popup_seq[] = {
    {0, 0, 0, 0},
};

// SetWindowPos still announces the change, but with nothing to move, size, reorder or activate
// there is no WM_WINDOWPOSCHANGED.
static const struct expected_message show_visible_popup_2_seq[] = {
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {0, 0, 0, 0},
};

// Without SWP_NOACTIVATE the same call activates the popup. There is no WM_ACTIVATEAPP, because
// the active window before it belonged to the same application. WM_KILLFOCUS is logged by the
// parent's procedure, hence SEQ_PARENT and no SEQ_DEFPROC.
static const struct expected_message show_visible_popup_3_seq[] = {
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {HCBT_ACTIVATE, SEQ_HOOK, 0, 0},
    {WM_QUERYNEWPALETTE, SEQ_SENT | SEQ_OPTIONAL | SEQ_CHECK_WPARAM | SEQ_CHECK_LPARAM, 0, 0},
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCACTIVATE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_ACTIVATE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {HCBT_SETFOCUS, SEQ_HOOK, 0, 0},
    {WM_KILLFOCUS, SEQ_SENT | SEQ_PARENT, 0, 0},
    {WM_IME_SETCONTEXT, SEQ_SENT | SEQ_DEFPROC | SEQ_OPTIONAL, 0, 0},
    {WM_SETFOCUS, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {0, 0, 0, 0},
};

// The window is created visible, so creation, activation, painting and the late WM_SIZE and
// WM_MOVE make one sequence. WM_SETFOCUS is not marked as nested, in contrast to the popup, while
// WM_GETDLGCODE and WM_CTLCOLORDLG are sent from inside DefDlgProcA.
static const struct expected_message create_custom_dialog_seq[] = {
    {HCBT_CREATEWND, SEQ_HOOK, 0, 0},
    {WM_GETMINMAXINFO, SEQ_SENT, 0, 0},
    {WM_NCCREATE, SEQ_SENT, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_CREATE, SEQ_SENT, 0, 0},
    {WM_SHOWWINDOW, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {HCBT_ACTIVATE, SEQ_HOOK, 0, 0},
    {WM_QUERYNEWPALETTE, SEQ_SENT | SEQ_OPTIONAL | SEQ_CHECK_WPARAM | SEQ_CHECK_LPARAM, 0, 0},
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCACTIVATE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_ACTIVATE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_KILLFOCUS, SEQ_SENT | SEQ_PARENT, 0, 0},
    {WM_IME_SETCONTEXT, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_SETFOCUS, SEQ_SENT, 0, 0},
    {WM_GETDLGCODE, SEQ_SENT | SEQ_DEFPROC | SEQ_CHECK_WPARAM, 0, 0},
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCPAINT, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_GETTEXT, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {WM_ERASEBKGND, SEQ_SENT, 0, 0},
    {WM_CTLCOLORDLG, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_SIZE, SEQ_SENT, 0, 0},
    {WM_MOVE, SEQ_SENT, 0, 0},
    {0, 0, 0, 0},
};

// Taking the menu bar away enlarges the client area and shifts its origin, so WM_MOVE and WM_SIZE
// follow from the default handling of WM_WINDOWPOSCHANGED. Nothing is painted, as the window is
// hidden.
static const struct expected_message set_menu_nonvisible_size_change_seq[] = {
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_MOVE, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {WM_SIZE, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {0, 0, 0, 0},
};

// The frame is recalculated even when there was no menu to remove: WM_NCCALCSIZE still comes with
// wParam 1. The client area stays as it was, so the sequence ends without WM_MOVE and WM_SIZE.
static const struct expected_message set_menu_nonvisible_no_size_change_seq[] = {
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {0, 0, 0, 0},
};

// On a visible window the frame is painted again as well. WM_GETTEXT is nested in the default
// procedure, which fetches the title in order to draw the caption.
static const struct expected_message set_menu_visible_no_size_change_seq[] = {
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_NCPAINT, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_GETTEXT, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {WM_ERASEBKGND, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_ACTIVATE, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {0, 0, 0, 0},
};

// The visible repaint followed by the two client area messages: the menu bar comes back and takes
// its height from the client area.
static const struct expected_message set_menu_visible_size_change_seq[] = {
    {WM_WINDOWPOSCHANGING, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_NCCALCSIZE, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_NCPAINT, SEQ_SENT | SEQ_CHECK_WPARAM, 1, 0},
    {WM_GETTEXT, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {WM_ERASEBKGND, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_ACTIVATE, SEQ_SENT | SEQ_OPTIONAL, 0, 0},
    {WM_WINDOWPOSCHANGED, SEQ_SENT | SEQ_CHECK_WPARAM, 0, 0},
    {WM_MOVE, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {WM_SIZE, SEQ_SENT | SEQ_DEFPROC, 0, 0},
    {0, 0, 0, 0},
};

/* Appends a copy of the record to the log; the log grows 10, 20, 40... */
static void record_message(const struct expected_message *msg)
{
    // The buffer is made on first use, so the log needs no setup call and works again after
    // clear_message_log has freed it.
    if (!sequence) {
        sequence_size = 10;
        sequence = (struct expected_message *)HeapAlloc(GetProcessHeap(), 0,
                                                        sequence_size * sizeof(*sequence));
    }
    // Checked before the write, so there is always room for one more record: the 11th finds count
    // and size both 10 and doubles the size to 20. HeapReAlloc may move the block, so no pointer
    // into the log may be held across a call.
    if (sequence_count == sequence_size) {
        sequence_size *= 2;
        sequence = (struct expected_message *)HeapReAlloc(GetProcessHeap(), 0, sequence,
                                                          sequence_size * sizeof(*sequence));
    }
    // Covers a failure of either allocation. A window procedure has no way to report one, and a
    // log with gaps would be useless.
    assert(sequence);

    sequence[sequence_count].message = msg->message;
    sequence[sequence_count].flags = msg->flags;
    sequence[sequence_count].wParam = msg->wParam;
    sequence[sequence_count].lParam = msg->lParam;
    sequence_count++;
}

// Can be called at any time, also twice in a row or with no log. Creation, focus and cleanup steps
// that are not under test are followed by it so that their messages do not run into the next
// comparison.
static void clear_message_log(void)
{
    if (sequence)
        HeapFree(GetProcessHeap(), 0, sequence);
    // The pointer and both counters must go back together, because record_message takes a null
    // pointer as its sign to allocate afresh.
    sequence = NULL;
    sequence_count = sequence_size = 0;
}

/* Walks the log against the expected sequence record by record, reports
   what differs, then empties the log. */
static void compare_message_log(const struct expected_message *expected, const char *context)
{
    // Only the log needs this mark added; the expected tables carry their own.
    static const struct expected_message end_of_sequence = {0, 0, 0, 0};
    const struct expected_message *actual;

    // Ends the log with message 0 so that the loop can stop on it. It also makes sure that a
    // buffer exists when nothing was logged, so actual is never null below.
    record_message(&end_of_sequence);

    actual = sequence;
    // Stops as soon as either side reaches its end mark. What remains on the other side is judged
    // after the loop.
    while (expected->message && actual->message) {
        trace("expected %04x - actual %04x\n", expected->message, actual->message);

        // Only the number is matched here. A hook record and a window message with the same number
        // pair up and are then told apart by the flag checks below.
        if (expected->message == actual->message) {
            // The expected record decides whether parameters are compared. A table entry without
            // the flag accepts any wParam, whatever its own wParam field holds.
            if (expected->flags & SEQ_CHECK_WPARAM)
                ok(expected->wParam == actual->wParam,
                   "%s: in msg 0x%04x expecting wParam 0x%x got 0x%x\n",
                   context, expected->message, expected->wParam, actual->wParam);
            if (expected->flags & SEQ_CHECK_LPARAM)
                ok(expected->lParam == actual->lParam,
                   "%s: in msg 0x%04x expecting lParam 0x%lx got 0x%lx\n",
                   context, expected->message, expected->lParam, actual->lParam);
            // Checked in both directions: a message that the table does not mark as nested must
            // have arrived at the top level of its procedure.
            ok((expected->flags & SEQ_DEFPROC) == (actual->flags & SEQ_DEFPROC),
               "%s: the msg 0x%04x should %shave been sent by DefWindowProc\n",
               context, expected->message, (expected->flags & SEQ_DEFPROC) ? "" : "NOT ");
            ok((expected->flags & (SEQ_SENT | SEQ_POSTED)) == (actual->flags & (SEQ_SENT | SEQ_POSTED)),
               "%s: the msg 0x%04x should have been %s\n",
               context, expected->message, (expected->flags & SEQ_POSTED) ? "posted" : "sent");
            ok((expected->flags & SEQ_PARENT) == (actual->flags & SEQ_PARENT),
               "%s: the msg 0x%04x was expected in %s\n",
               context, expected->message, (expected->flags & SEQ_PARENT) ? "parent" : "child");
            // Separates equal numbers, for example a logged WM_MOVE standing where HCBT_CREATEWND
            // is expected; both are 3.
            ok((expected->flags & SEQ_HOOK) == (actual->flags & SEQ_HOOK),
               "%s: the msg 0x%04x should have been sent by a hook\n",
               context, expected->message);
            expected++;
            actual++;
        } else if (expected->flags & SEQ_OPTIONAL) {
            // Skips the optional record but keeps the logged one for the next round. If the log
            // has WM_WINDOWPOSCHANGING where show_overlapped_seq offers an optional WM_NCPAINT,
            // the next expected record is tried and matches.
            expected++;
        } else {
            todo("vole") {
                ok(FALSE, "%s: the msg 0x%04x was expected, but got msg 0x%04x instead\n",
                   context, expected->message, actual->message);
            }
            // Both sides move on, so one message replaced by another costs one report. A message
            // that is missing or extra shifts the rest and can cause several.
            expected++;
            actual++;
        }
    }

    todo("vole") {
        if (expected->message || actual->message)
            ok(FALSE, "%s: the msg sequence is not complete\n", context);
    }

    // Every comparison leaves an empty log, so consecutive operations can be compared without
    // clearing in between.
    clear_message_log();
}

// Records first and calls the default procedure afterwards, so a message that causes others stands
// before them in the log, as the tables expect.
static LRESULT WINAPI logging_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Static, so it is shared by all windows that use this procedure. No locking is needed as long
    // as they all belong to one thread. It counts levels rather than holding a flag, because
    // default calls can nest more than once.
    static LONG defwndproc_counter = 0;
    struct expected_message msg;
    LRESULT ret;

    trace("%p, %04x, %08x, %08lx\n", hwnd, message, wParam, (long)lParam);

    msg.message = message;
    msg.flags = SEQ_SENT | SEQ_CHECK_WPARAM | SEQ_CHECK_LPARAM;
    if (defwndproc_counter)
        msg.flags |= SEQ_DEFPROC;
    msg.wParam = wParam;
    msg.lParam = (DWORD)lParam;
    record_message(&msg);

    // The increment and decrement must enclose the default call on every path. A return between
    // them would mark all later messages of this procedure as nested.
    defwndproc_counter++;
    ret = DefWindowProcA(hwnd, message, wParam, lParam);
    defwndproc_counter--;

    return ret;
}

// Works like logging_window_proc, with a nesting counter of its own. The style change for
// WM_CREATE sits after the record and before the increment, so the style messages are logged after
// WM_CREATE and as not nested.
static LRESULT WINAPI logging_popup_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    static LONG defwndproc_counter = 0;
    struct expected_message msg;
    LRESULT ret;

    trace("popup: %p, %04x, %08x, %08lx\n", hwnd, message, wParam, (long)lParam);

    msg.message = message;
    msg.flags = SEQ_SENT | SEQ_CHECK_WPARAM | SEQ_CHECK_LPARAM;
    if (defwndproc_counter)
        msg.flags |= SEQ_DEFPROC;
    msg.wParam = wParam;
    msg.lParam = (DWORD)lParam;
    record_message(&msg);

    /* The popup makes itself visible while it is being created. */
    if (message == WM_CREATE)
        SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) | WS_VISIBLE);

    defwndproc_counter++;
    ret = DefWindowProcA(hwnd, message, wParam, lParam);
    defwndproc_counter--;

    return ret;
}

// Logs just four messages and passes everything to DefWindowProcA. The counter covers the unlogged
// ones too, so a logged message that arrives while one of them is being handled still gets
// SEQ_DEFPROC.
static LRESULT WINAPI logging_parent_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    static LONG defwndproc_counter = 0;
    struct expected_message msg;
    LRESULT ret;

    trace("parent: %p, %04x, %08x, %08lx\n", hwnd, message, wParam, (long)lParam);

    /* Only the messages that a child's operations send to its parent. */
    if (message == WM_KILLFOCUS || message == WM_ENABLE || message == WM_CANCELMODE ||
        message == WM_PARENTNOTIFY) {
        msg.message = message;
        // SEQ_PARENT is how the comparison tells this window from the child; the log keeps no
        // window handle.
        msg.flags = SEQ_SENT | SEQ_PARENT | SEQ_CHECK_WPARAM | SEQ_CHECK_LPARAM;
        if (defwndproc_counter)
            msg.flags |= SEQ_DEFPROC;
        msg.wParam = wParam;
        msg.lParam = (DWORD)lParam;
        record_message(&msg);
    }

    defwndproc_counter++;
    ret = DefWindowProcA(hwnd, message, wParam, lParam);
    defwndproc_counter--;

    return ret;
}

// Uses DefDlgProcA as its default procedure. Before each message it also sets a default button
// identifier and reads it back, which must work from the first message of the window's life.
static LRESULT WINAPI logging_dialog_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    static LONG defwndproc_counter = 0;
    struct expected_message msg;
    LRESULT ret;

    trace("dialog: %p, %04x, %08x, %08lx\n", hwnd, message, wParam, (long)lParam);

    /* Straight to the dialog's default procedure: no records, outside the
       nesting counter. */
    DefDlgProcA(hwnd, DM_SETDEFID, 1, 0);
    // The variable is used only for this probe here and is overwritten by the real result further
    // down. The high word carries the DC_HASDEFID mark, the low word the identifier.
    ret = DefDlgProcA(hwnd, DM_GETDEFID, 0, 0);
    ok(HIWORD(ret) == DC_HASDEFID, "DM_GETDEFID should return DC_HASDEFID\n");

    msg.message = message;
    msg.flags = SEQ_SENT | SEQ_CHECK_WPARAM | SEQ_CHECK_LPARAM;
    if (defwndproc_counter)
        msg.flags |= SEQ_DEFPROC;
    msg.wParam = wParam;
    msg.lParam = (DWORD)lParam;
    record_message(&msg);

    defwndproc_counter++;
    ret = DefDlgProcA(hwnd, message, wParam, lParam);
    defwndproc_counter--;

    return ret;
}

// For the codes in the tables wParam is a window handle. It finds the class name and so decides
// whether the call is logged. If it names no window, GetClassNameA returns 0 and the call is
// passed on without a record.
static LRESULT CALLBACK logging_cbt_hook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // A new test class must be added here as well, or its hook records will be missing.
    // SimpleWindowClass is listed although its window messages are not logged.
    static const char *const logged_classes[] = {
        "TestWindowClass",
        "TestParentClass",
        "TestPopupClass",
        "SimpleWindowClass",
        "TestDialogClass",
    };
    char buf[256];
    unsigned int i;

    trace("CBT: %d, %08x, %08lx\n", nCode, wParam, (long)lParam);

    /* Only calls for windows of the test's own classes are logged. */
    if (GetClassNameA((HWND)wParam, buf, sizeof(buf))) {
        for (i = 0; i < sizeof(logged_classes) / sizeof(logged_classes[0]); i++) {
            if (!strcmp(buf, logged_classes[i])) {
                struct expected_message msg;

                msg.message = nCode;
                // No SEQ_SENT or SEQ_POSTED: the hook entries in the tables have neither, and the
                // comparison wants both sides equal.
                msg.flags = SEQ_HOOK;
                // The handle is kept but not compared, since the hook entries in the tables have
                // no SEQ_CHECK_WPARAM.
                msg.wParam = wParam;
                msg.lParam = (DWORD)lParam;
                record_message(&msg);
                break;
            }
        }
    }

    // The answer of the rest of the chain goes back unchanged. A nonzero value from here would
    // forbid the operation that is being tested.
    return CallNextHookEx(hCBT_hook, nCode, wParam, lParam);
}

// One structure is filled once and reused; each class replaces just the procedure and the name.
// The first failure ends the function, and classes registered before it stay registered.
static BOOL register_logging_classes(void)
{
    WNDCLASSA cls;

    cls.style = 0;
    cls.lpfnWndProc = logging_window_proc;
    cls.cbClsExtra = 0;
    cls.cbWndExtra = 0;
    cls.hInstance = GetModuleHandleA(NULL);
    cls.hIcon = 0;
    cls.hCursor = LoadCursorA(NULL, IDC_ARROW);
    cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    cls.lpszMenuName = NULL;
    cls.lpszClassName = "TestWindowClass";
    if (!RegisterClassA(&cls))
        return FALSE;

    cls.lpfnWndProc = logging_popup_proc;
    cls.lpszClassName = "TestPopupClass";
    if (!RegisterClassA(&cls))
        return FALSE;

    cls.lpfnWndProc = logging_parent_proc;
    cls.lpszClassName = "TestParentClass";
    if (!RegisterClassA(&cls))
        return FALSE;

    // No logging procedure, so a window of this class can sit beside the tested ones without
    // adding its own messages.
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = "SimpleWindowClass";
    if (!RegisterClassA(&cls))
        return FALSE;

    /* The dialog class takes the attributes of the system dialog class. */
    ok(GetClassInfoA(0, "#32770", &cls), "GetClassInfo failed\n");
    // GetClassInfoA has overwritten the whole structure, including the extra window bytes that
    // DefDlgProcA relies on. That is why this class comes last: one added after it would inherit
    // the dialog attributes.
    cls.lpfnWndProc = logging_dialog_proc;
    cls.lpszClassName = "TestDialogClass";
    return RegisterClassA(&cls) != 0;
}

/* WM_SETREDRAW clears and sets WS_VISIBLE and sends nothing else; the
   window's style is put back afterwards. */
static void check_set_redraw(HWND hwnd)
{
    // Saved because the TRUE step leaves WS_VISIBLE set even on a window that was hidden. Without
    // the restore, the ShowWindow test after it would find the window already visible.
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);

    // Drops whatever earlier steps have logged, so callers need not clear first.
    clear_message_log();

    SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
    compare_message_log(set_redraw_false_seq, "SetRedraw:FALSE");
    ok(!(GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE), "WS_VISIBLE should NOT be set\n");
    ok(!IsWindowVisible(hwnd), "IsWindowVisible() should return FALSE\n");

    clear_message_log();

    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    compare_message_log(set_redraw_true_seq, "SetRedraw:TRUE");
    ok(GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE, "WS_VISIBLE should be set\n");
    // IsWindowVisible also looks at the ancestors, so for a child this holds only because the
    // parent was created with WS_VISIBLE.
    ok(IsWindowVisible(hwnd), "IsWindowVisible() should return TRUE");

    // This call sends style messages of its own, which the clearing after it removes.
    SetWindowLongA(hwnd, GWL_STYLE, style);
    clear_message_log();
}

static void check_message_sequences(void)
{
    HWND hwnd, hparent, hchild, hchild2, hbutton;
    HMENU hmenu;

    /* An overlapped window: created, redrawn, shown, destroyed. */
    hwnd = CreateWindowExA(0, "TestWindowClass", "Test overlapped", WS_OVERLAPPEDWINDOW,
                           100, 100, 200, 200, 0, 0, 0, NULL);
    ok(hwnd != 0, "Failed to create overlapped window\n");
    compare_message_log(create_overlapped_seq, "CreateWindow:overlapped");

    check_set_redraw(hwnd);

    ShowWindow(hwnd, SW_SHOW);
    compare_message_log(show_overlapped_seq, "ShowWindow:overlapped");

    // The same check on a window that is really shown. Its style keeps WS_VISIBLE afterwards, so
    // the window is still active and visible when it is destroyed.
    check_set_redraw(hwnd);

    DestroyWindow(hwnd);
    compare_message_log(destroy_overlapped_seq, "DestroyWindow:overlapped");

    /* Children of a visible parent. */
    hparent = CreateWindowExA(0, "TestParentClass", "Test parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              100, 100, 200, 200, 0, 0, 0, NULL);
    ok(hparent != 0, "Failed to create parent window\n");
    // The parent's creation also leaves hook and focus records, which belong to no table.
    clear_message_log();

    hchild = CreateWindowExA(0, "TestWindowClass", "Test child", WS_CHILD,
                             0, 0, 10, 10, hparent, 0, 0, NULL);
    ok(hchild != 0, "Failed to create child window\n");
    compare_message_log(create_child_seq, "CreateWindow:child");

    hchild2 = CreateWindowExA(0, "SimpleWindowClass", "Test child2", WS_CHILD,
                              100, 100, 50, 50, hparent, 0, 0, NULL);
    ok(hchild2 != 0, "Failed to create child2 window\n");
    clear_message_log();

    // A child of hchild, not of hparent, so it is destroyed together with hchild. Its creation
    // records are removed by the clearing at the start of check_set_redraw.
    hbutton = CreateWindowExA(0, "TestWindowClass", "Test button", WS_CHILD,
                              0, 100, 50, 50, hchild, 0, 0, NULL);
    ok(hbutton != 0, "Failed to create button window\n");

    check_set_redraw(hchild);

    ShowWindow(hchild, SW_SHOW);
    compare_message_log(show_child_seq, "ShowWindow:child");

    check_set_redraw(hchild);

    // Gives the child the focus so that its destruction has to take it away; destroy_child_seq
    // expects those focus records.
    SetFocus(hchild);
    clear_message_log();

    // From 0,0 with size 10 by 10 to 10,10 with size 20 by 20, so position and size both change.
    MoveWindow(hchild, 10, 10, 20, 20, TRUE);
    compare_message_log(move_child_seq, "MoveWindow:child");

    /* The button goes with its parent. */
    DestroyWindow(hchild);
    compare_message_log(destroy_child_seq, "DestroyWindow:child");

    DestroyWindow(hchild2);
    DestroyWindow(hbutton);
    clear_message_log();

    hchild = CreateWindowExA(0, "TestWindowClass", "Test Child Popup", WS_CHILD | WS_POPUP,
                             0, 0, 100, 100, hparent, 0, 0, NULL);
    ok(hchild != 0, "Failed to create child popup window\n");
    compare_message_log(create_child_popup_seq, "CreateWindow:child_popup");
    DestroyWindow(hchild);
    clear_message_log();

    /* A popup that makes itself visible in WM_CREATE. */
    hwnd = CreateWindowExA(0, "TestPopupClass", "Test Popup", WS_POPUP,
                           0, 0, 100, 100, hparent, 0, 0, NULL);
    ok(hwnd != 0, "Failed to create popup window\n");
    compare_message_log(create_invisible_popup_seq, "CreateWindow:invisible_popup");
    ok(GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE, "WS_VISIBLE should be set\n");
    ok(IsWindowVisible(hwnd), "IsWindowVisible() should return TRUE\n");

    clear_message_log();
    ShowWindow(hwnd, SW_SHOW);
    compare_message_log(show_visible_popup_seq, "CreateWindow:show_visible_popup");

    clear_message_log();
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    compare_message_log(show_visible_popup_2_seq, "CreateWindow:show_visible_popup_2");

    clear_message_log();
    // The same call without SWP_NOACTIVATE and SWP_NOZORDER, which is what brings in the
    // activation records.
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    compare_message_log(show_visible_popup_3_seq, "CreateWindow:show_visible_popup_3");

    DestroyWindow(hwnd);
    clear_message_log();

    /* The same popup created visible. */
    hwnd = CreateWindowExA(0, "TestPopupClass", "Test Popup", WS_POPUP | WS_VISIBLE,
                           0, 0, 100, 100, hparent, 0, 0, NULL);
    ok(hwnd != 0, "Failed to create popup window\n");
    compare_message_log(create_invisible_popup_seq, "CreateWindow:invisible_popup");
    ok(GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE, "WS_VISIBLE should be set\n");
    ok(IsWindowVisible(hwnd), "IsWindowVisible() should return TRUE\n");

    clear_message_log();
    ShowWindow(hwnd, SW_SHOW);
    compare_message_log(show_visible_popup_seq, "CreateWindow:show_visible_popup");

    clear_message_log();
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    compare_message_log(show_visible_popup_2_seq, "CreateWindow:show_visible_popup_2");

    DestroyWindow(hwnd);
    clear_message_log();

    /* A window of a class built on the system dialog class. */
    hwnd = CreateWindowExA(WS_EX_DLGMODALFRAME, "TestDialogClass", NULL,
                           WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                           0, 0, 100, 100, hparent, 0, 0, NULL);
    ok(hwnd != 0, "Failed to create custom dialog window\n");
    compare_message_log(create_custom_dialog_seq, "CreateCustomDialog");

    DestroyWindow(hwnd);
    DestroyWindow(hparent);
    clear_message_log();

    /* Menus taken away from and given to an overlapped window. */
    hmenu = CreateMenu();
    ok(hmenu != 0, "Failed to create menu\n");
    // Position -1 appends the item. With an item the menu bar has a height, so adding or removing
    // it changes the client area.
    ok(InsertMenuA(hmenu, (UINT)-1, MF_BYPOSITION, 0x1000, "foo"), "InsertMenu failed\n");

    hwnd = CreateWindowExA(0, "TestWindowClass", "Test overlapped", WS_OVERLAPPEDWINDOW,
                           100, 100, 200, 200, 0, hmenu, 0, NULL);
    compare_message_log(create_overlapped_seq, "CreateWindow:overlapped");

    // SetMenu detaches the old menu without destroying it, so hmenu stays valid and can be
    // attached again further down.
    ok(SetMenu(hwnd, 0), "SetMenu");
    compare_message_log(set_menu_nonvisible_size_change_seq, "SetMenu:NonVisibleSizeChange");

    // The menu is already gone, so this call covers the case where the size stays the same.
    ok(SetMenu(hwnd, 0), "SetMenu");
    compare_message_log(set_menu_nonvisible_no_size_change_seq, "SetMenu:NonVisibleNoSizeChange");

    ShowWindow(hwnd, SW_SHOW);
    // The show sequence was checked at the start of the function and is of no interest here.
    clear_message_log();

    ok(SetMenu(hwnd, 0), "SetMenu");
    compare_message_log(set_menu_visible_no_size_change_seq, "SetMenu:VisibleNoSizeChange");

    ok(SetMenu(hwnd, hmenu), "SetMenu");
    compare_message_log(set_menu_visible_size_change_seq, "SetMenu:VisibleSizeChange");

    /* The menu goes with the window. */
    DestroyWindow(hwnd);
}

extern "C" void msg_entry(void)
{
    // The registration is called outside the assert, so it still takes place in a build where
    // NDEBUG removes asserts.
    if (!register_logging_classes())
        assert(0);

    // Limited to the current thread, where the test windows are created. A thread hook whose
    // procedure lies in the same process needs no module handle.
    hCBT_hook = SetWindowsHookExA(WH_CBT, logging_cbt_hook, 0, GetCurrentThreadId());
    assert(hCBT_hook);

    check_message_sequences();

    UnhookWindowsHookEx(hCBT_hook);
}
