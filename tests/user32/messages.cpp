// Messages and hooks where the message sequence tests see only the order:
// a message posted to no window, SendMessageTimeout's results and its
// timeout, global hooks in one chain with the thread's own, hooks removed
// while their chain runs, UnhookWindowsHookEx's answers, the creation
// record translated between the character sets for procedures and CBT
// hooks, a CBT hook's changes to it, a translated WM_GETTEXT that must
// not run past the caller's buffer, sends to another thread from inside
// the creation's, a move's and a style change's own messages, and
// WM_ACTIVATEAPP only for the threads whose application changes.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

// Drives posting, sending, hooks and window creation through the Windows API and compares what the
// window procedures and hooks recorded in file-level variables with expected logs and values. The
// tests run one after another on the main thread, which registers the common window classes first.
// Where a second thread is needed, it gets a small record, and events show when that record or a
// window may be used. Waits on handles are bounded, here by this limit in milliseconds or by a
// shorter one. The logs, hook tables and switches are shared between tests, so they are cleared
// before they are measured again.
constexpr DWORD limit_ms = 20000;
// Instance used for the window classes and as the module that a global hook has to name; main sets
// it before anything is registered.
HINSTANCE self;

// Ends the program as a failure when a thread does not finish in time: a
// deadlocked window manager must fail the test, not hang it.
DWORD run_bounded(LPTHREAD_START_ROUTINE fn, void *arg, const char *what)
{
    // The callers hand over pointers to objects on their own stacks. That works because this
    // returns only after the thread has ended, or does not return at all.
    DWORD id = 0;
    HANDLE thread = CreateThread(NULL, 0, fn, arg, 0, &id);
    if (!CHECK_MSG(thread != NULL, std::string(what) + ": thread started"))
        return 0;
    // Returning here would let the caller's frame go while the thread still uses it, so a thread
    // that is late ends the whole process.
    if (!CHECK_MSG(WaitForSingleObject(thread, limit_ms) == WAIT_OBJECT_0, std::string(what) + ": finished in time")) {
        check::summary("user32_messages");
        // Flushed by hand because ExitProcess is not the C runtime's own exit, so buffered text of
        // the summary could otherwise be lost.
        fflush(stdout);
        ExitProcess(1);
    }
    // Callers read 0 as success. A thread that could not be started gives 0 too, but by then the
    // failed check above has been recorded.
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

// Empties the calling thread's queue without dispatching, a waiting WM_QUIT included. Peeking also
// lets messages sent by other threads run, so window procedures can be called from here.
void drain()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
        ;
}

// ---- a target with a message loop on a thread of its own ----------------

constexpr UINT msg_compute = WM_APP + 1; // wParam * 3 + 1
constexpr UINT msg_block = WM_APP + 2;   // waits for the event in lParam
constexpr UINT msg_probe = WM_APP + 3;   // asks the window in lParam about itself
constexpr UINT msg_echo = WM_APP + 4;    // answered by the probed window: wParam + 1000

constexpr UINT msg_reply_early = WM_APP + 5; // ReplyMessage(77), then waits for the event in lParam
constexpr UINT msg_make_window = WM_APP + 6; // creates a window of the hooked class

const char target_class[] = "MessagesTarget";
HANDLE blocking; // set by msg_block once it waits
// Written by target_proc on the receiver's thread. test_send_timeout reads them only after a later
// send has been answered, which cannot happen before the early reply's procedure has returned.
volatile BOOL reply_in_send, reply_first, reply_second, reply_waited;
// Counts the runs of msg_compute on whichever thread they happen, hence the interlocked increment.
// The tests compare it before and after a step to learn whether a procedure was called.
volatile LONG compute_calls;

// Serves the windows of the test's own thread as well as those of the receiver, waiter and quitter
// threads. Its private messages give distinct results, so a sender can tell a real answer from a
// failure's 0.
LRESULT CALLBACK target_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case msg_compute:
        InterlockedIncrement(&compute_calls);
        // Adding 1 keeps the answer from being 0 even for wParam 0, so a returned 0 means that the
        // send failed. An input of 6 gives 19.
        return (LRESULT)(wParam * 3 + 1);
    case msg_block:
        if (blocking)
            SetEvent(blocking);
        // The limit lets the receiver go on even if a failed test does not set the event.
        WaitForSingleObject((HANDLE)lParam, limit_ms);
        return 5;
    case msg_probe: {
        // Calls back into the window manager about a window of the thread
        // that sent this, which waits for the answer.
        HWND other = (HWND)lParam;
        RECT r;
        // The negative answers tell the two failing calls apart in the log: -1 for the rectangle,
        // -2 for the title.
        if (!GetWindowRect(other, &r))
            return -1;
        // Setting the title of another thread's window sends a message to it. The thread that is
        // waiting for this probe's answer has to handle that message during its wait, or both
        // would stand still.
        if (!SetWindowTextA(other, "probed"))
            return -2;
        // A second call back into the waiting thread, whose procedure adds 1000: a probe sent with
        // 7 ends as 1007 only if the nested send got through.
        return SendMessageA(other, msg_echo, wParam, 0);
    }
    case msg_make_window: {
        // Creates and destroys a window of the hooked class on this thread.
        HWND made = CreateWindowExA(0, "MessagesHooked", "h", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
        if (!made)
            return 0;
        DestroyWindow(made);
        return 1;
    }
    case msg_reply_early: {
        // Answers at once, then goes on until the sender has its answer.
        reply_in_send = InSendMessage();
        // The sender goes on with 77 from here and then sets the event in lParam. If the reply did
        // not release it, the wait below would run to its limit and reply_waited would be false.
        reply_first = ReplyMessage(77);
        reply_waited = WaitForSingleObject((HANDLE)lParam, limit_ms) == WAIT_OBJECT_0;
        reply_second = ReplyMessage(78);
        // Reaches no one, since the sender already has its answer; a 5 arriving there would show
        // that the early reply was lost.
        return 5;
    }
    // Only ends the message loop. The window is destroyed by receiver_main after the loop, on the
    // thread that owns it.
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Shared between a test and its receiver thread, so it has to stay in place until stop returns.
// The thread writes hwnd before it sets ready, and the test reads it only after that event.
struct receiver {
    HWND hwnd = 0;
    HANDLE thread = 0;
    HANDLE ready = 0;
};

// Creates the window, reports, and then serves messages until WM_CLOSE makes target_proc post
// WM_QUIT.
DWORD WINAPI receiver_main(void *arg)
{
    receiver *r = (receiver *)arg;
    r->hwnd = CreateWindowExA(0, target_class, "target", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, self, NULL);
    // Set even when the creation failed, so that start finds the missing window at once instead of
    // waiting out its limit.
    SetEvent(r->ready);
    if (!r->hwnd)
        return 1;
    MSG msg;
    // The comparison with 0 also ends the loop on -1, which GetMessage returns for an error and
    // which would count as true by itself.
    while (GetMessageA(&msg, 0, 0, 0) > 0)
        DispatchMessageA(&msg);
    DestroyWindow(r->hwnd);
    return 0;
}

// The checks stand in this order because each relies on the one before: hwnd means nothing until
// the ready event has come.
bool start(receiver &r)
{
    r.ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    DWORD id;
    r.thread = CreateThread(NULL, 0, receiver_main, &r, 0, &id);
    return CHECK(r.thread != NULL) && CHECK(WaitForSingleObject(r.ready, limit_ms) == WAIT_OBJECT_0) &&
           CHECK(r.hwnd != 0);
}

// The close request goes through target_proc, which posts WM_QUIT, so the loop ends and the thread
// destroys its window. The wait has to succeed before the receiver record may go out of scope.
void stop(receiver &r)
{
    PostMessageA(r.hwnd, WM_CLOSE, 0, 0);
    if (!CHECK_MSG(WaitForSingleObject(r.thread, limit_ms) == WAIT_OBJECT_0, "the receiver ends")) {
        check::summary("user32_messages");
        fflush(stdout);
        ExitProcess(1);
    }
    CloseHandle(r.thread);
    CloseHandle(r.ready);
}

// ---- posting to no window --------------------------------------------------

void test_post_to_thread()
{
    // A window of this thread is needed so that one window message can lie in the queue between
    // two messages of no window.
    HWND hwnd = CreateWindowExA(0, target_class, "own", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, self, NULL);
    if (!CHECK(hwnd != 0))
        return;
    // Whatever the creation left in the queue is removed, because the peeks below expect the
    // test's own messages first.
    drain();
    // A message posted to no window goes to the calling thread's queue,
    // with no window in it.
    CHECK(PostMessageA(NULL, WM_APP + 20, 11, 22));
    // The three posts stand in the queue as 20, 21, 22 above WM_APP. The first peek takes 20, the
    // filter of -1 passes over 21 and takes 22, and the last peek finds 21.
    CHECK(PostMessageA(hwnd, WM_APP + 21, 33, 44));
    CHECK(PostMessageW(NULL, WM_APP + 22, 55, 66));
    MSG m;
    // Filling the record with a pattern proves that the NULL window and the parameters were
    // written by the call and are not left over.
    memset(&m, 0xcc, sizeof(m));
    CHECK_MSG(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE) && m.hwnd == NULL && m.message == WM_APP + 20 &&
                  m.wParam == 11 && m.lParam == 22,
              "PostMessage(NULL) queues the message for the thread, hwnd NULL");
    // A filter of -1 takes only the messages of no window.
    memset(&m, 0xcc, sizeof(m));
    CHECK_MSG(PeekMessageA(&m, (HWND)-1, 0, 0, PM_REMOVE) && m.hwnd == NULL && m.message == WM_APP + 22 &&
                  m.wParam == 55 && m.lParam == 66,
              "a filter of -1 skips the window's message for the thread's own");
    CHECK_MSG(!PeekMessageA(&m, (HWND)-1, 0, 0, PM_NOREMOVE), "no other message of no window");
    CHECK_MSG(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE) && m.hwnd == hwnd && m.message == WM_APP + 21,
              "the window's message is still there");
    // PostThreadMessage to the own thread: the same, both forms.
    CHECK(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 23, 1, 2));
    CHECK(PostThreadMessageW(GetCurrentThreadId(), WM_APP + 24, 3, 4));
    // Filled again, since the window field of the previous message could otherwise pass for this
    // one's.
    memset(&m, 0xcc, sizeof(m));
    CHECK_MSG(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE) && m.hwnd == NULL && m.message == WM_APP + 23 && m.wParam == 1 &&
                  m.lParam == 2,
              "PostThreadMessageA: hwnd NULL, the parameters intact");
    memset(&m, 0xcc, sizeof(m));
    CHECK_MSG(PeekMessageW(&m, NULL, 0, 0, PM_REMOVE) && m.hwnd == NULL && m.message == WM_APP + 24 && m.wParam == 3 &&
                  m.lParam == 4,
              "PostThreadMessageW: hwnd NULL, the parameters intact");
    // Dispatching a message of no window calls no procedure.
    LONG calls = compute_calls;
    // msg_compute is used because target_proc counts it: had the dispatch found its way to that
    // procedure, compute_calls would have changed.
    CHECK(PostMessageA(NULL, msg_compute, 1, 0));
    CHECK(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE) && m.hwnd == NULL);
    CHECK_MSG(DispatchMessageA(&m) == 0 && compute_calls == calls, "a message of no window is not dispatched");
    // The posting thread's own queue: another thread cannot see it.
    DestroyWindow(hwnd);
    // The window was destroyed just above, so its handle is a stale one; the last error is cleared
    // so that the code read next belongs to this post.
    SetLastError(0);
    CHECK_MSG(!PostMessageA(hwnd, WM_APP, 0, 0) && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "posting to a destroyed window fails");
    drain();
}

// ---- the queue's filters, WM_QUIT, the status ------------------------------

// Posted messages of a parent, its child and no window, taken by filters.
struct filter_case {
    // A row is one filter tried against the same four posted messages.
    const char *what;
    // A number instead of a handle, as the windows exist only once the test runs; the loop turns
    // it into the filter.
    int window;        // 0 none, 1 the parent, 2 the child, 3 -1 (thread messages)
    // Both 0 means no range. With first 0 and last set, the range still counts, as the rows that
    // start from 0 show.
    UINT first, last;
    UINT remove;
    // One letter for each successful peek, at most four.
    const char *taken; // messages taken, in order, by repeated peeks
};

// Three windows cover the relations a filter has to tell apart: a parent, its child, and a
// top-level window that is neither. They have no posted messages of their own when a row starts.
void test_queue_filters()
{
    HWND parent = CreateWindowExA(0, target_class, "p", WS_POPUP, 0, 0, 50, 50, 0, 0, self, NULL);
    HWND child = CreateWindowExA(0, target_class, "c", WS_CHILD, 0, 0, 10, 10, parent, (HMENU)1, self, NULL);
    HWND other = CreateWindowExA(0, target_class, "o", WS_POPUP, 0, 0, 50, 50, 0, 0, self, NULL);
    if (!CHECK(parent && child && other))
        return;
    // Letters for the posted messages: p (parent, WM_APP+1), c (child,
    // WM_APP+2), o (other window, WM_APP+3), t (no window, WM_APP+4).
    static const filter_case cases[] = {
        {"no filter", 0, 0, 0, PM_REMOVE, "pcot"},
        {"the parent takes its child's messages", 1, 0, 0, PM_REMOVE, "pc"},
        {"the child only its own", 2, 0, 0, PM_REMOVE, "c"},
        {"-1 takes the thread's own", 3, 0, 0, PM_REMOVE, "t"},
        {"a range of one", 0, WM_APP + 3, WM_APP + 3, PM_REMOVE, "o"},
        {"a range of two", 0, WM_APP + 2, WM_APP + 3, PM_REMOVE, "co"},
        {"a range and a window", 1, WM_APP + 2, WM_APP + 4, PM_REMOVE, "c"},
        {"a range with nothing in it", 0, WM_APP + 10, WM_APP + 20, PM_REMOVE, ""},
        {"a range from 0", 0, 0, WM_APP + 1, PM_REMOVE, "p"},
        {"a range from 0 for the child", 2, 0, WM_APP + 3, PM_REMOVE, "c"},
        {"not removed: the same message again", 0, 0, 0, PM_NOREMOVE, "pppp"},
    };
    // In the row with a range and a window, the parent's own message lies below the range and the
    // thread's message belongs to no window, so only the child's c is left.
    for (const filter_case &c : cases) {
        std::string what = c.what;
        // Each row starts from an empty queue and posts all four again, since the row before may
        // have left some behind.
        drain();
        PostMessageA(parent, WM_APP + 1, 0, 0);
        PostMessageA(child, WM_APP + 2, 0, 0);
        PostMessageA(other, WM_APP + 3, 0, 0);
        PostThreadMessageA(GetCurrentThreadId(), WM_APP + 4, 0, 0);
        HWND filter = c.window == 1 ? parent : c.window == 2 ? child : c.window == 3 ? (HWND)-1 : NULL;
        std::string taken;
        MSG m;
        // Four peeks are enough to take all that was posted, and the limit also ends the row that
        // does not remove anything, which gives pppp.
        for (int i = 0; i < 4 && PeekMessageA(&m, filter, c.first, c.last, c.remove); i++)
            taken += m.message == WM_APP + 1 ? 'p' : m.message == WM_APP + 2 ? 'c' : m.message == WM_APP + 3 ? 'o'
                     : m.message == WM_APP + 4 ? 't' : '?';
        CHECK_TEXT(taken, c.taken, what + ": messages taken");
    }
    drain();

    // WM_QUIT comes after the posted messages, whatever the filter, and
    // GetMessage returns 0 for it with the code in wParam.
    PostMessageA(parent, WM_APP + 1, 0, 0);
    // The parent's message is still queued at this point. The peek below filters it out by window
    // and by range, yet gets WM_QUIT.
    PostQuitMessage(23);
    MSG m;
    CHECK_MSG(PeekMessageA(&m, child, WM_APP + 10, WM_APP + 20, PM_REMOVE) && m.message == WM_QUIT && m.wParam == 23 &&
                  m.hwnd == NULL,
              "WM_QUIT whatever the filter");
    // A second request to quit with another code, so that the code 24 read below cannot come from
    // the first.
    PostQuitMessage(24);
    // The parent's message, skipped by the filtered peek above, must come out before the new
    // WM_QUIT. The comparison is with TRUE, because an error would give -1.
    CHECK_MSG(GetMessageA(&m, NULL, 0, 0) == TRUE && m.message == WM_APP + 1, "the posted message before WM_QUIT");
    CHECK_MSG(GetMessageA(&m, NULL, 0, 0) == FALSE && m.message == WM_QUIT && m.wParam == 24,
              "GetMessage returns FALSE for WM_QUIT");
    CHECK_MSG(!PeekMessageA(&m, NULL, 0, 0, PM_REMOVE), "WM_QUIT is taken once");

    // Errors of GetMessage and PostThreadMessage.
    SetLastError(0);
    // The result is -1 and not FALSE, so a loop that only tests for nonzero would go on here with
    // no message.
    CHECK_MSG(GetMessageA(&m, (HWND)(ULONG_PTR)0x4321, 0, 0) == -1 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "GetMessage for a bad window: -1");
    SetLastError(0);
    CHECK_MSG(!PostThreadMessageA(0x7ffffff0, WM_APP, 0, 0) && GetLastError() == ERROR_INVALID_THREAD_ID,
              "PostThreadMessage to no thread");

    // The queue status: what is there, in both words, masked by the flags.
    drain();
    // Takes away a pending paint, which QS_ALLINPUT includes and which would keep the status from
    // being 0.
    ValidateRect(parent, NULL);
    // The high word shows what is queued now and the low word what has arrived since the last
    // query, so both have to be 0. The call also starts the low word afresh for the next check.
    CHECK_MSG(GetQueueStatus(QS_ALLINPUT) == 0, "an empty queue");
    PostMessageA(parent, WM_APP + 1, 0, 0);
    DWORD status = GetQueueStatus(QS_ALLINPUT);
    CHECK_MSG((HIWORD(status) & QS_POSTMESSAGE) && !(HIWORD(status) & (QS_SENDMESSAGE | QS_PAINT)),
              "a posted message: QS_POSTMESSAGE now");
    CHECK_MSG(GetQueueStatus(QS_KEY) == 0, "masked out by the flags");
    drain();
    PostQuitMessage(3);
    // QS_ALLPOSTMESSAGE is asked for separately, because the status returned is limited to the
    // flags passed in.
    status = GetQueueStatus(QS_ALLINPUT | QS_ALLPOSTMESSAGE);
    CHECK_MSG((HIWORD(status) & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) == (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE) &&
                  !(HIWORD(status) & QS_INPUT),
              "WM_QUIT waiting: a posted message, no input");
    CHECK(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE) && m.message == WM_QUIT);
    PostMessageA(parent, WM_APP + 1, 0, 0);
    // MsgWaitForMultipleObjects sees it at once.
    HANDLE never = CreateEventA(NULL, TRUE, FALSE, NULL);
    // With one handle, the handle itself is result 0 and the queue is result 1. The event is not
    // set, so only the posted message can end the wait.
    CHECK_MSG(MsgWaitForMultipleObjects(1, &never, FALSE, 1000, QS_POSTMESSAGE) == WAIT_OBJECT_0 + 1,
              "MsgWaitForMultipleObjects: the queue has a message");
    // The message is still queued, but it is not of the kind asked for, so the wait runs its full
    // 30 milliseconds.
    CHECK_MSG(MsgWaitForMultipleObjects(1, &never, FALSE, 30, QS_KEY) == WAIT_TIMEOUT,
              "MsgWaitForMultipleObjects: none of the kinds asked for");
    SetEvent(never);
    CHECK_MSG(MsgWaitForMultipleObjects(1, &never, FALSE, 1000, QS_KEY) == WAIT_OBJECT_0,
              "MsgWaitForMultipleObjects: the object");
    CloseHandle(never);
    drain();
    // The time of the last message taken.
    PostMessageA(parent, WM_APP + 1, 0, 0);
    CHECK(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE));
    // The cast brings the signed LONG to the unsigned type of the message's time field.
    CHECK_MSG((DWORD)GetMessageTime() == m.time, "GetMessageTime is the time of the message taken");

    // Input for a window is skipped by a filter of another window or
    // range, and stays queued.
    drain();
    // Keyboard input goes to the focus window. Only with the parent in focus does a peek filtered
    // by the parent find the key below.
    SetActiveWindow(parent);
    SetFocus(parent);
    INPUT in[2] = {};
    // Two inputs, the press and the release of the same key. The release is taken last and shows
    // that the skipped peeks lost neither.
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = 'Q';
    in[0].ki.wScan = in[1].ki.wScan = 0x10;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    CHECK(SendInput(2, in, sizeof(INPUT)) == 2);
    // The next three peeks would remove the key if their filters let it through, so each of them
    // also tests that the key stays queued for the checks after it.
    CHECK_MSG(!PeekMessageA(&m, other, 0, 0, PM_REMOVE), "another window's filter skips the key");
    CHECK_MSG(!PeekMessageA(&m, NULL, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE), "the mouse range skips the key");
    CHECK_MSG(!PeekMessageA(&m, (HWND)-1, 0, 0, PM_REMOVE), "the thread filter skips the key");
    CHECK_MSG(HIWORD(GetQueueStatus(QS_ALLINPUT)) & QS_KEY, "a key waits: QS_KEY");
    CHECK_MSG(PeekMessageA(&m, parent, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) && m.message == WM_KEYDOWN && m.wParam == 'Q',
              "the key is still there");
    CHECK_MSG(PeekMessageA(&m, NULL, WM_KEYUP, WM_KEYUP, PM_REMOVE) && m.message == WM_KEYUP, "and its release");
    drain();

    // Outside a send from another thread there is nothing to reply to.
    CHECK_MSG(!ReplyMessage(1), "ReplyMessage outside a send");
    CHECK_MSG(!InSendMessage(), "InSendMessage outside a send");
    // Destroying the parent takes the child along, so only the other window is left to destroy.
    DestroyWindow(parent);
    DestroyWindow(other);
}

// WaitMessage returns for a message that arrives after the call, posted
// or sent.
struct waiter {
    // Lives on the test's stack while the waiting thread uses it, so a round may end only when
    // that thread has ended. The window is written before ready is set.
    HWND hwnd;            // a window of the waiting thread
    HANDLE ready;
    // Set right after WaitMessage comes back, so the test can see from outside whether the thread
    // is still waiting.
    volatile LONG returned;
    volatile LONG computed; // compute_calls seen after WaitMessage
};

// The queue is emptied before the event is set, so that nothing from the window's creation can end
// the wait. After WaitMessage the rest is taken, so that a sender gets its answer in either case.
DWORD WINAPI wait_for_message(void *arg)
{
    waiter *w = (waiter *)arg;
    w->hwnd = CreateWindowExA(0, target_class, "waiter", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
        ;
    // The test may go on from here although WaitMessage has not been reached yet. Its pause and
    // its repeated posts make up for that gap.
    SetEvent(w->ready);
    WaitMessage();
    InterlockedExchange(&w->returned, 1);
    // Whatever came is taken now: a send is handled here at the latest.
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
        ;
    DestroyWindow(w->hwnd);
    return 0;
}

// Both kinds of message go through the same steps. The send is extra: the posts that follow it end
// the thread's wait in case the send alone did not.
void test_wait_message()
{
    struct wake_case {
        const char *what;
        bool by_send;
    };
    static const wake_case cases[] = {{"a posted message", false}, {"a sent message", true}};
    for (const wake_case &c : cases) {
        waiter w = {NULL, CreateEventA(NULL, TRUE, FALSE, NULL), 0, 0};
        DWORD tid;
        HANDLE thread = CreateThread(NULL, 0, wait_for_message, &w, 0, &tid);
        if (!CHECK(thread) || !CHECK(WaitForSingleObject(w.ready, limit_ms) == WAIT_OBJECT_0))
            return;
        // Gives the waiter time to enter WaitMessage; a flag that is already set afterwards means
        // that it returned with nothing to return for.
        Sleep(100);
        CHECK_MSG(!w.returned, std::string(c.what) + ": WaitMessage waits while nothing comes");
        if (c.by_send) {
            LONG before = compute_calls;
            // 2 * 3 + 1 is 7, and the counter shows that the procedure ran exactly once for it.
            CHECK_MSG(SendMessageA(w.hwnd, msg_compute, 2, 0) == 7 && compute_calls == before + 1,
                      std::string(c.what) + ": handled, its result back");
        }
        // A post that came before the waiter reached WaitMessage is old by
        // then: post until one arrives while it waits.
        bool ended = false;
        // Each try posts once and gives the thread a second to end, at most 20 seconds in all. If
        // a sent message has already ended it, the post reaches no one and the first wait
        // succeeds.
        for (int i = 0; i < 20 && !ended; i++) {
            PostThreadMessageA(tid, WM_APP, 0, 0);
            ended = WaitForSingleObject(thread, 1000) == WAIT_OBJECT_0;
        }
        CHECK_MSG(ended && w.returned, std::string(c.what) + ": WaitMessage returns");
        // The thread would still be using the record on this stack frame, so the process ends
        // instead of going to the next round.
        if (!ended) {
            check::summary("user32_messages");
            fflush(stdout);
            ExitProcess(1);
        }
        CloseHandle(thread);
        CloseHandle(w.ready);
    }
}

// ---- SendMessageTimeout ----------------------------------------------------

struct timeout_send {
    // The first two fields are what to send and how long to wait; the thread fills in the others,
    // and the test reads them after run_bounded has returned.
    HWND hwnd;
    UINT timeout;
    LRESULT returned;
    DWORD error;
    DWORD_PTR result;
    DWORD elapsed;
};

// Runs on a thread of its own under run_bounded, so that a send whose timeout does not work ends
// as a failed test.
DWORD WINAPI send_with_timeout(void *arg)
{
    timeout_send *s = (timeout_send *)arg;
    s->result = 0xdead;
    DWORD start = GetTickCount();
    // A value that no expected outcome has, so a call that leaves the last error alone cannot look
    // like ERROR_TIMEOUT.
    SetLastError(0xbeef);
    s->returned = SendMessageTimeoutA(s->hwnd, msg_compute, 6, 0, SMTO_NORMAL, s->timeout, &s->result);
    // Read directly after the send, before another call has a chance to change it.
    s->error = GetLastError();
    // Unsigned subtraction gives the right span even if the tick count wraps around in between.
    s->elapsed = GetTickCount() - start;
    return 0;
}

// First the thread's own window, then a receiver that answers, one that is busy, and one that
// replies early. The same receiver serves all three, so each part must leave it free for the next.
void test_send_timeout()
{
    HWND hwnd = CreateWindowExA(0, target_class, "own", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, self, NULL);
    if (!CHECK(hwnd != 0))
        return;
    // Bad handles fail with the window error, whatever the timeout.
    static HWND const bad[] = {(HWND)(ULONG_PTR)0x4321, (HWND)(ULONG_PTR)0xdead0, NULL};
    // NULL is among them: it means the thread's own queue when posting, but a send has no window
    // to call and must fail like the other two.
    for (HWND h : bad) {
        DWORD_PTR result = 7;
        SetLastError(0);
        CHECK_MSG(SendMessageTimeoutW(h, msg_compute, 1, 0, SMTO_NORMAL, 100, &result) == 0 &&
                      GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                  "SendMessageTimeoutW to a bad handle: 0 and ERROR_INVALID_WINDOW_HANDLE");
        SetLastError(0);
        CHECK_MSG(SendMessageTimeoutA(h, msg_compute, 1, 0, SMTO_NORMAL, 100, &result) == 0 &&
                      GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                  "SendMessageTimeoutA to a bad handle: 0 and ERROR_INVALID_WINDOW_HANDLE");
    }
    // A window of the own thread: the procedure runs at once, its result
    // comes back through the pointer, and the call returns nonzero.
    static const WPARAM inputs[] = {0, 4, 1000};
    // The expected results are 1, 13 and 3001. The wide call has a timeout of 0 and must still
    // succeed, since the procedure is called directly and no other thread is waited for.
    for (WPARAM in : inputs) {
        DWORD_PTR result = 0xdead;
        CHECK_MSG(SendMessageTimeoutW(hwnd, msg_compute, in, 0, SMTO_NORMAL, 0, &result) != 0 &&
                      result == in * 3 + 1,
                  "SendMessageTimeoutW to an own window: result " + std::to_string(result));
        // Set back to a value the procedure does not give, so that the second call cannot pass
        // with the first call's result.
        result = 0xdead;
        CHECK_MSG(SendMessageTimeoutA(hwnd, msg_compute, in, 0, SMTO_ABORTIFHUNG, 10, &result) != 0 &&
                      result == in * 3 + 1,
                  "SendMessageTimeoutA to an own window: result " + std::to_string(result));
    }
    CHECK_MSG(SendMessageTimeoutA(hwnd, msg_compute, 1, 0, SMTO_NORMAL, 10, NULL) != 0,
              "no result pointer: the call still succeeds");
    DestroyWindow(hwnd);

    receiver r;
    if (!start(r))
        return;
    // Another thread that answers in time.
    timeout_send s = {r.hwnd, 5000, 0, 0, 0, 0};
    // The input is 6, so 19 has to come back.
    run_bounded(send_with_timeout, &s, "send with a timeout to a waiting thread");
    CHECK_MSG(s.returned != 0 && s.result == 19, "a cross-thread SendMessageTimeout brings the result back");

    // Another thread that is busy past the timeout: 0 and ERROR_TIMEOUT,
    // within a bound well short of the busy time.
    HANDLE release = CreateEventA(NULL, TRUE, FALSE, NULL);
    // Created before msg_block is posted, because target_proc signals it only if it is there by
    // then.
    blocking = CreateEventA(NULL, TRUE, FALSE, NULL);
    PostMessageA(r.hwnd, msg_block, 0, (LPARAM)release);
    // Ensures that the receiver is already sitting in its wait. Otherwise it might still answer
    // the send below in time.
    CHECK(WaitForSingleObject(blocking, limit_ms) == WAIT_OBJECT_0);
    // The returned field starts as 1, so the 0 checked below has to come from the call.
    timeout_send t = {r.hwnd, 300, 1, 0, 0, 0};
    run_bounded(send_with_timeout, &t, "send with a timeout to a busy thread");
    CHECK_MSG(t.returned == 0 && t.error == ERROR_TIMEOUT,
              "a send that is not answered in time: 0 and ERROR_TIMEOUT, got " + std::to_string(t.returned) + " / " +
                  std::to_string(t.error));
    // The lower bound leaves 50 milliseconds for the coarse steps of the tick count. The upper one
    // is half the time the receiver would stay blocked, so the sender cannot have waited for it.
    CHECK_MSG(t.elapsed >= 250 && t.elapsed < 10000, "the timeout is waited for, got " + std::to_string(t.elapsed));
    SetEvent(release);
    CloseHandle(blocking);
    // Cleared along with the handle, since target_proc would signal a closed handle at the next
    // msg_block.
    blocking = NULL;
    // The receiver goes on working after the abandoned send.
    timeout_send u = {r.hwnd, 5000, 0, 0, 0, 0};
    // Can be answered only once the receiver has left msg_block, so it also shows that the release
    // was noticed.
    run_bounded(send_with_timeout, &u, "send after a timed-out one");
    CHECK_MSG(u.returned != 0 && u.result == 19, "the receiver answers the next send");
    // Closed only now, because the answer above proves that the receiver no longer waits on this
    // event.
    CloseHandle(release);

    // ReplyMessage answers the sender while the procedure goes on; a
    // second reply has no one to answer.
    reply_in_send = FALSE;
    // The flags start as the opposite of what is expected, so that a procedure which did not run
    // fails the check.
    reply_first = FALSE;
    reply_second = TRUE;
    HANDLE answered = CreateEventA(NULL, TRUE, FALSE, NULL);
    // This send comes back while the procedure is still waiting for the event, and only after that
    // is the event set. The order is the test: with the event set beforehand, the wait would prove
    // nothing.
    LRESULT early = SendMessageA(r.hwnd, msg_reply_early, 0, (LPARAM)answered);
    SetEvent(answered);
    CHECK_MSG(early == 77, "ReplyMessage's value reaches the sender, got " + std::to_string(early));
    timeout_send v = {r.hwnd, 5000, 0, 0, 0, 0};
    // Another send is handled only after the procedure above has returned. When it is answered,
    // the reply flags are final and the event is no longer in use.
    run_bounded(send_with_timeout, &v, "send after an early reply");
    CHECK_MSG(reply_waited, "the sender had its answer while the procedure still ran");
    CHECK_MSG(reply_in_send && reply_first && !reply_second,
              "InSendMessage inside, ReplyMessage TRUE once, then FALSE");
    CloseHandle(answered);
    stop(r);
}

// A receiver that ends without ever looking at its queue lets a waiting
// sender go with 0.
struct quitter {
    // Shared by three threads: the quitter writes hwnd before it sets ready, and the coordinating
    // thread sets go when the send is under way.
    HWND hwnd;
    HANDLE ready, go;
};

// Waits on an event without fetching messages, so a message sent to its window stays unhandled
// until the thread ends and the window goes with it.
DWORD WINAPI quitter_main(void *arg)
{
    quitter *q = (quitter *)arg;
    q->hwnd = CreateWindowExA(0, target_class, "quitter", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
    SetEvent(q->ready);
    WaitForSingleObject(q->go, limit_ms);
    return 0;
}

// The result starts as 1 where the record is made, so a 0 has to come from the send itself.
struct plain_send {
    HWND hwnd;
    LRESULT result;
    HANDLE sending;
};

// The event is set before the send because SendMessage does not return until it is answered or
// given up; nothing could be signalled in between.
DWORD WINAPI send_compute(void *arg)
{
    plain_send *p = (plain_send *)arg;
    SetEvent(p->sending);
    p->result = SendMessageA(p->hwnd, msg_compute, 5, 0);
    return 0;
}

// Brings the order about: start the sender, wait until it is about to send, let the quitter end,
// then collect the sender's result. It runs under run_bounded itself, which turns a sender that
// stays stuck into a failure.
DWORD WINAPI send_to_quitter(void *arg)
{
    quitter *q = (quitter *)arg;
    plain_send p = {q->hwnd, 1, CreateEventA(NULL, TRUE, FALSE, NULL)};
    HANDLE t = CreateThread(NULL, 0, send_compute, &p, 0, NULL);
    WaitForSingleObject(p.sending, limit_ms);
    Sleep(100); // the send waits in the quitter's queue
    SetEvent(q->go);
    // Has to come before the record is read or goes out of scope, since the sending thread writes
    // its result there.
    WaitForSingleObject(t, limit_ms);
    CloseHandle(t);
    CloseHandle(p.sending);
    return (DWORD)p.result;
}

void test_receiver_ends_unread()
{
    quitter q = {NULL, CreateEventA(NULL, TRUE, FALSE, NULL), CreateEventA(NULL, TRUE, FALSE, NULL)};
    HANDLE thread = CreateThread(NULL, 0, quitter_main, &q, 0, NULL);
    if (!CHECK(thread && WaitForSingleObject(q.ready, limit_ms) == WAIT_OBJECT_0 && q.hwnd))
        return;
    LONG calls = compute_calls;
    // The thread's exit code is the result of the send. With the counter unchanged as well, the 0
    // cannot be an answer from the procedure.
    DWORD result = run_bounded(send_to_quitter, &q, "a send to a thread that ends unread");
    CHECK_MSG(result == 0, "a send to a thread that ends unread: 0, got " + std::to_string(result));
    CHECK_MSG(compute_calls == calls, "and it was never handled");
    WaitForSingleObject(thread, limit_ms);
    CloseHandle(thread);
    CloseHandle(q.ready);
    CloseHandle(q.go);
}

// ---- hook chains -------------------------------------------------------------

const char hooked_class[] = "MessagesHooked";

// The hooks of one test: letter, handle, what to remove on the first call.
struct chain_hook {
    // One entry for each hook procedure. A hook that removes another one names it by its index in
    // the chain, which is the order of installation, not of calling.
    char name;
    HHOOK handle;
    int remove; // index of a hook to remove at the first call, or -1
    bool removed_once;
    // Kept in the record because the removal happens inside the hook procedure, where the test
    // cannot check it in the name of the case.
    BOOL remove_result;
};
// hook_procs[i] works on entry i, so a handle has to be stored under the index of the procedure it
// was installed with.
chain_hook chain[4];
// The letters in calling order. A hook running on another thread adds to it as well, but the test
// is then waiting for that thread and reads the string only afterwards.
std::string calls;

// Keeps windows of other classes, such as the receiver's own, out of the log.
bool is_hooked(HWND hwnd)
{
    char name[64];
    return GetClassNameA(hwnd, name, sizeof(name)) && !strcmp(name, hooked_class);
}

// Logs the call, removes a hook if this entry says so, and passes the call on. The removal comes
// before CallNextHookEx, so it tests whether the rest of the chain is still found after the next
// hook, or this one itself, has gone.
LRESULT chain_body(int i, int code, WPARAM wParam, LPARAM lParam)
{
    chain_hook &h = chain[i];
    if (code == HCBT_CREATEWND && is_hooked((HWND)wParam)) {
        calls += h.name;
        if (h.remove >= 0 && !h.removed_once) {
            // Set before the removal, which is thus tried once per case, even though a hook that
            // removes another one is called again for the second window.
            h.removed_once = true;
            h.remove_result = UnhookWindowsHookEx(chain[h.remove].handle);
        }
    }
    // The hook's own handle may have been removed a few lines earlier. In the case cba the first
    // hook removes itself and the other two must still be called.
    return CallNextHookEx(h.handle, code, wParam, lParam);
}

// A hook procedure gets no argument that tells which hook it belongs to, so each of these four
// fixes one index.
LRESULT CALLBACK hook0(int c, WPARAM w, LPARAM l) { return chain_body(0, c, w, l); }
LRESULT CALLBACK hook1(int c, WPARAM w, LPARAM l) { return chain_body(1, c, w, l); }
LRESULT CALLBACK hook2(int c, WPARAM w, LPARAM l) { return chain_body(2, c, w, l); }
LRESULT CALLBACK hook3(int c, WPARAM w, LPARAM l) { return chain_body(3, c, w, l); }
// Indexed like the chain.
HOOKPROC const hook_procs[] = {hook0, hook1, hook2, hook3};

// One window gives one creation call per hook that applies, so the log holds one letter for each
// of them.
void create_hooked()
{
    HWND hwnd = CreateWindowExA(0, hooked_class, "h", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
    CHECK(hwnd != 0);
    DestroyWindow(hwnd);
}

// Reports through its exit code; the caller reads the log once run_bounded has seen the thread
// end.
DWORD WINAPI create_hooked_elsewhere(void *)
{
    HWND hwnd = CreateWindowExA(0, hooked_class, "h", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
    if (!hwnd)
        return 1;
    DestroyWindow(hwnd);
    return 0;
}

// Entries whose handle is 0 are passed over, which is how a test marks a hook that was already
// removed inside the chain.
void unhook_all()
{
    for (chain_hook &h : chain)
        if (h.handle) {
            UnhookWindowsHookEx(h.handle);
            h.handle = 0;
        }
}

// A chain of hooks installed in order, each global (thread 0) or the
// thread's own; the first hook that removes one does so at its first call.
struct chain_case {
    // The logs for two windows are needed because a removal can show late: a hook that removes
    // itself is still in the first log and missing from the second.
    const char *what;
    const char *kinds;   // per hook in installation order: g(lobal) or t(hread)
    int remove_by;       // the hook that removes, or -1
    int removes;         // the hook it removes
    const char *first;   // hook letters called for the first window
    const char *second;  // for the window after it
};

// Goes from one thread's chains to hooks on other threads, and last to the answers of the removal.
// Each part takes its hooks out again, since a global one left behind would be called in the parts
// and tests that follow.
void test_hook_chains()
{
    // A global hook needs a module.
    SetLastError(0);
    // No thread is named, which makes it a global hook, and that is what requires a module; the
    // hooks of this thread below pass NULL and are accepted.
    CHECK_MSG(SetWindowsHookExA(WH_CBT, hook0, NULL, 0) == NULL && GetLastError() == ERROR_HOOK_NEEDS_HMOD,
              "a global hook without a module is refused");

    // Letters a, b, c, d in installation order: the hook installed last is
    // called first, and the thread's own hooks come before the global ones.
    static const chain_case cases[] = {
        {"two global hooks", "gg", -1, 0, "ba", "ba"},
        {"a global hook and a thread hook after it", "gt", -1, 0, "ba", "ba"},
        {"two global hooks and two thread hooks", "ggtt", -1, 0, "dcba", "dcba"},
        {"the first removes the next one", "ttt", 2, 1, "ca", "ca"},
        {"the first removes itself", "ttt", 2, 2, "cba", "ba"},
        {"the first removes the last one", "ttt", 2, 0, "cb", "cb"},
        {"the middle removes itself", "ttt", 1, 1, "cba", "ca"},
        {"a thread hook removes the global one after it", "gtt", 2, 0, "cb", "cb"},
        {"a global hook removes itself", "gt", 0, 0, "ba", "b"},
        {"a thread hook removes a global hook after the next", "ggt", 2, 0, "cb", "cb"},
    };
    // In the row ggt, c is called first and removes a, which is two places further on. The next
    // hook b still runs, a does not, and both windows log cb.
    for (const chain_case &c : cases) {
        std::string what = c.what;
        int n = (int)strlen(c.kinds);
        for (int i = 0; i < n; i++) {
            // The entry is complete before the hook is installed, because the procedure reads it
            // as soon as it is called.
            chain[i] = {(char)('a' + i), 0, i == c.remove_by ? c.removes : -1, false, FALSE};
            chain[i].handle = c.kinds[i] == 'g' ? SetWindowsHookExA(WH_CBT, hook_procs[i], self, 0)
                                                : SetWindowsHookExA(WH_CBT, hook_procs[i], NULL, GetCurrentThreadId());
            CHECK_MSG(chain[i].handle != NULL, what + ": hook installed");
        }
        calls.clear();
        create_hooked();
        CHECK_TEXT(calls, c.first, what + ": hooks called for the first window");
        if (c.remove_by >= 0) {
            // The handle is then cleared so that unhook_all does not try to remove the same hook
            // again.
            CHECK_MSG(chain[c.remove_by].remove_result, what + ": the removal inside the chain succeeds");
            chain[c.removes].handle = 0;
        }
        calls.clear();
        create_hooked();
        CHECK_TEXT(calls, c.second, what + ": hooks called for the next window");
        unhook_all();
        for (chain_hook &h : chain)
            h = {};
    }

    // A global hook sees another thread's windows; a thread hook does not.
    chain[0] = {'a', SetWindowsHookExA(WH_CBT, hook0, self, 0), -1, false, FALSE};
    // With one global and one thread hook in place, the window made on another thread must be seen
    // by the first alone.
    chain[1] = {'b', SetWindowsHookExA(WH_CBT, hook1, NULL, GetCurrentThreadId()), -1, false, FALSE};
    calls.clear();
    // The global hook writes the log while this thread waits for the other to end, so the string
    // has one user at a time.
    CHECK(run_bounded(create_hooked_elsewhere, NULL, "creation on another thread") == 0);
    CHECK_TEXT(calls, "a", "another thread's window: the global hook only");
    unhook_all();

    // A hook set for another thread is called for that thread's windows
    // only, and can be removed from here.
    receiver remote;
    if (start(remote)) {
        // The hook is set for the thread that owns the receiver's window, not for the one that
        // installs it.
        DWORD remote_tid = GetWindowThreadProcessId(remote.hwnd, NULL);
        chain[0] = {'x', SetWindowsHookExA(WH_CBT, hook0, NULL, remote_tid), -1, false, FALSE};
        CHECK(chain[0].handle != NULL);
        calls.clear();
        // A window of the installing thread comes first, so that an empty log shows the hook is
        // not tied to this thread.
        create_hooked();
        CHECK_TEXT(calls, "", "a hook of another thread: not called for this thread's window");
        // Makes the receiver create a window on its own thread; the send returns when that window
        // is gone again, so the log is complete.
        CHECK(SendMessageA(remote.hwnd, msg_make_window, 0, 0) == 1);
        CHECK_TEXT(calls, "x", "a hook of another thread: called for that thread's window");
        CHECK_MSG(UnhookWindowsHookEx(chain[0].handle) == TRUE, "removing another thread's hook: TRUE");
        SetLastError(0);
        CHECK_MSG(!UnhookWindowsHookEx(chain[0].handle) && GetLastError() == ERROR_INVALID_HOOK_HANDLE,
                  "removing it again: ERROR_INVALID_HOOK_HANDLE");
        chain[0] = {};
        calls.clear();
        // The same request after the removal: the receiver still creates its window, and only the
        // hook's letter must be missing.
        SendMessageA(remote.hwnd, msg_make_window, 0, 0);
        CHECK_TEXT(calls, "", "removed: not called");
        stop(remote);
    }

    // Removing: TRUE once, then FALSE with ERROR_INVALID_HOOK_HANDLE, as for
    // a handle that never was a hook.
    HHOOK global = SetWindowsHookExW(WH_CBT, hook0, self, 0);
    HHOOK local = SetWindowsHookExW(WH_CBT, hook1, NULL, GetCurrentThreadId());
    // Each kind must be given a handle of its own, as the removals below are checked by handle.
    CHECK(global && local && global != local);
    CHECK_MSG(UnhookWindowsHookEx(global) == TRUE, "removing a global hook: TRUE");
    CHECK_MSG(UnhookWindowsHookEx(local) == TRUE, "removing a thread hook: TRUE");
    // Two handles that were valid until a moment ago, one made up, and NULL: all have to fail in
    // the same way.
    HHOOK gone[] = {global, local, (HHOOK)(ULONG_PTR)0x12345678, NULL};
    for (HHOOK h : gone) {
        SetLastError(0);
        CHECK_MSG(!UnhookWindowsHookEx(h) && GetLastError() == ERROR_INVALID_HOOK_HANDLE,
                  "removing a removed or made-up hook: FALSE and ERROR_INVALID_HOOK_HANDLE");
    }
    calls.clear();
    create_hooked();
    CHECK_TEXT(calls, "", "removed hooks are not called");
}

// The CBT calls for activation and focus: their parameters, and a hook
// that prevents the change.
std::string cbt_log;
// When set, the logger answers 1 and does not pass the call on, which refuses the change.
bool cbt_prevent;
// The place in the array gives the letter in the log: a, b and c.
HWND cbt_names[3];
HHOOK cbt_hook, other_kind_hook;
int other_kind_calls;

// The log thus shows 0 for no window and ? for a window outside the test. Testing h first keeps
// NULL from matching a slot that is empty.
char cbt_name(HWND h)
{
    for (int i = 0; i < 3; i++)
        if (h && h == cbt_names[i])
            return (char)('a' + i);
    return h ? '?' : '0';
}

// Writes the window that gains before the one that loses, so focus:b<a means that b takes the
// focus from a. It logs before it refuses, so a prevented change still leaves its entry.
LRESULT CALLBACK cbt_logger(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SETFOCUS) {
        cbt_log += std::string("focus:") + cbt_name((HWND)wParam) + "<" + cbt_name((HWND)lParam) + " ";
        if (cbt_prevent)
            return 1;
    } else if (code == HCBT_ACTIVATE) {
        const CBTACTIVATESTRUCT *a = (const CBTACTIVATESTRUCT *)lParam;
        cbt_log += std::string("activate:") + cbt_name((HWND)wParam) + "<" + cbt_name(a->hWndActive) +
                   (a->fMouse ? " mouse " : " ");
        if (cbt_prevent)
            return 1;
    }
    return CallNextHookEx(cbt_hook, code, wParam, lParam);
}

// Installed as a keyboard hook, so any count above 0 means that a CBT call went into the wrong
// chain.
LRESULT CALLBACK other_kind(int code, WPARAM wParam, LPARAM lParam)
{
    other_kind_calls++;
    return CallNextHookEx(other_kind_hook, code, wParam, lParam);
}

// The steps form a sequence: each one starts with the focus and the active window that the step
// before left, so changing their order changes the expected logs.
void test_cbt_codes()
{
    for (int i = 0; i < 3; i++)
        cbt_names[i] = CreateWindowExA(0, target_class, "cbt", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, 0, 0, self, NULL);
    HWND a = cbt_names[0], b = cbt_names[1], c = cbt_names[2];
    if (!CHECK(a && b && c))
        return;
    // Done before the hooks are installed, so that the starting state leaves nothing in the log.
    SetActiveWindow(a);
    SetFocus(a);
    // A hook of another kind is never called for these.
    other_kind_hook = SetWindowsHookExA(WH_KEYBOARD, other_kind, NULL, GetCurrentThreadId());
    cbt_hook = SetWindowsHookExA(WH_CBT, cbt_logger, NULL, GetCurrentThreadId());
    if (!CHECK(cbt_hook && other_kind_hook))
        return;
    struct step {
        const char *what;
        char action;   // f SetFocus, a SetActiveWindow
        HWND target;
        bool prevent;
        const char *log;
        HWND focus, active; // afterwards
    };
    // Moving the focus within the active window asks about activation not at all. Moving it to c,
    // another top-level window, also activates c, and the log then shows the focus call both
    // before and after the activation.
    const step steps[] = {
        {"SetActiveWindow", 'a', b, false, "activate:b<a focus:b<a ", b, b},
        {"SetFocus within the active window", 'f', b, false, "", b, b},
        {"SetActiveWindow prevented", 'a', c, true, "activate:c<b ", b, b},
        {"SetFocus to another window, prevented", 'f', c, true, "focus:c<b ", b, b},
        {"SetFocus to another window", 'f', c, false, "focus:c<b activate:c<b focus:c<b ", c, c},
        {"SetFocus(NULL)", 'f', NULL, false, "focus:0<c ", NULL, c},
    };
    // Focus and active window are checked after the refused steps too: there b must have kept
    // both.
    for (const step &st : steps) {
        std::string what = st.what;
        cbt_prevent = st.prevent;
        cbt_log.clear();
        if (st.action == 'f')
            SetFocus(st.target);
        else
            SetActiveWindow(st.target);
        CHECK_TEXT(cbt_log, st.log, what + ": CBT calls");
        CHECK_MSG(GetFocus() == st.focus, what + ": the focus afterwards");
        CHECK_MSG(GetActiveWindow() == st.active, what + ": the active window afterwards");
    }
    // Switched off before the windows are destroyed, which changes the activation again.
    cbt_prevent = false;
    CHECK_MSG(other_kind_calls == 0, "a hook of another kind is not called");
    UnhookWindowsHookEx(cbt_hook);
    UnhookWindowsHookEx(other_kind_hook);
    // Taken by reference so that the slots are cleared as well, not just the windows destroyed.
    for (HWND &h : cbt_names) {
        DestroyWindow(h);
        h = 0;
    }

    // Bad hooks, and CallNextHookEx with no hook running.
    SetLastError(0);
    // Each refusal has its own error: a kind outside WH_MIN to WH_MAX is a bad filter, and a
    // missing procedure is reported as such.
    CHECK_MSG(!SetWindowsHookExA(WH_MIN - 1, other_kind, NULL, GetCurrentThreadId()) &&
                  GetLastError() == ERROR_INVALID_HOOK_FILTER,
              "a hook kind below the first");
    SetLastError(0);
    CHECK_MSG(!SetWindowsHookExA(WH_MAX + 1, other_kind, NULL, GetCurrentThreadId()) &&
                  GetLastError() == ERROR_INVALID_HOOK_FILTER,
              "a hook kind past the last");
    SetLastError(0);
    CHECK_MSG(!SetWindowsHookExA(WH_CBT, NULL, NULL, GetCurrentThreadId()) &&
                  GetLastError() == ERROR_INVALID_FILTER_PROC,
              "a hook without a procedure");
    CHECK_MSG(CallNextHookEx(NULL, HCBT_CREATEWND, 0, 0) == 0, "CallNextHookEx outside a hook: 0");
}

// HWND_BROADCAST reaches the top-level windows, not their children.
int broadcast_calls[3];
// The index is shared with the counters: 0 and 1 are top-level windows, 2 is a child of window 0.
HWND broadcast_windows[3];

// Counts by window, so that it can tell a window reached twice from two windows reached once.
LRESULT CALLBACK broadcast_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 40)
        for (int i = 0; i < 3; i++)
            if (hwnd == broadcast_windows[i])
                broadcast_calls[i]++;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Sends, sends with a timeout and posts go through one loop, because the rule is the same for
// them: each top-level window once and no child.
void test_broadcast()
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = broadcast_proc;
    cls.hInstance = self;
    cls.lpszClassName = "MsgBroadcast";
    CHECK(RegisterClassA(&cls) != 0);
    broadcast_windows[0] = CreateWindowExA(0, "MsgBroadcast", "t1", WS_POPUP, 0, 0, 20, 20, 0, 0, self, NULL);
    broadcast_windows[1] = CreateWindowExA(0, "MsgBroadcast", "t2", WS_OVERLAPPED, 0, 0, 20, 20, 0, 0, self, NULL);
    broadcast_windows[2] = CreateWindowExA(0, "MsgBroadcast", "c", WS_CHILD, 0, 0, 5, 5, broadcast_windows[0],
                                           (HMENU)1, self, NULL);
    if (!CHECK(broadcast_windows[0] && broadcast_windows[1] && broadcast_windows[2]))
        return;
    struct broadcast_case {
        const char *what;
        int how; // 0 SendMessage, 1 SendMessageTimeout, 2 PostMessage
    };
    static const broadcast_case cases[] = {
        {"SendMessage", 0}, {"SendMessageTimeout", 1}, {"PostMessage", 2},
    };
    for (const broadcast_case &c : cases) {
        std::string what = std::string(c.what) + " to HWND_BROADCAST";
        drain();
        // The counters start afresh so that each way of sending is judged alone.
        broadcast_calls[0] = broadcast_calls[1] = broadcast_calls[2] = 0;
        if (c.how == 0) {
            SendMessageA(HWND_BROADCAST, WM_APP + 40, 0, 0);
        } else if (c.how == 1) {
            DWORD_PTR result;
            CHECK_MSG(SendMessageTimeoutA(HWND_BROADCAST, WM_APP + 40, 0, 0, SMTO_NORMAL, 1000, &result) != 0,
                      what + ": succeeds");
        } else {
            CHECK_MSG(PostMessageA(HWND_BROADCAST, WM_APP + 40, 0, 0), what + ": succeeds");
            MSG m;
            // A posted broadcast has only been queued so far. The messages have to be dispatched
            // before the counters can be read, while the two kinds of send have called the
            // procedures already.
            while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
                DispatchMessageA(&m);
        }
        CHECK_MSG(broadcast_calls[0] == 1 && broadcast_calls[1] == 1, what + ": each top-level window once");
        CHECK_MSG(broadcast_calls[2] == 0, what + ": no child");
    }
    // The child goes with its parent, so two calls cover three windows.
    DestroyWindow(broadcast_windows[0]);
    DestroyWindow(broadcast_windows[1]);
}

// ---- the creation record across the character sets --------------------------

const char narrow_class[] = "MsgNarrowCreate";
// The character set of the registering function decides which kind of text the procedure is given,
// which is why the two classes are registered through different functions in main.
const WCHAR wide_class[] = u"MsgWideCreate";
// Kept from the registration so that a class can also be named by its atom.
ATOM narrow_atom, wide_atom;

// What the procedures and hooks saw, as text of their own set: "?" for no
// text, "#n" for an integer.
struct seen_record {
    // The narrow procedure fills the first four and the wide one the next four. The nc fields come
    // from WM_NCCREATE, the others from WM_CREATE, since the record is translated for both
    // messages.
    std::string nc_name, nc_class, create_name, create_class;
    std::u16string w_nc_name, w_nc_class, w_create_name, w_create_class;
    DWORD create_style = 0;
    // Holds x, y, width and height in the order of the four fields: right is the width here and
    // bottom the height, not edges.
    RECT create_rect = {};
} seen;
// Each hook stores what it read in its own character set; the two installed together see the same
// creation.
std::string hook_a_name, hook_a_class;
std::u16string hook_w_name, hook_w_class;

// A class given by atom is a small number in the place of a pointer. It has to be recognised
// before it is read as text, which would access a bad address.
std::string show_a(LPCSTR s)
{
    if (!s)
        return "?";
    if (IS_INTRESOURCE(s))
        return "#" + std::to_string((ULONG_PTR)s);
    return s;
}

std::u16string show_w(LPCWSTR s)
{
    if (!s)
        return u"?";
    if (IS_INTRESOURCE(s)) {
        std::string n = "#" + std::to_string((ULONG_PTR)s);
        // The digits are plain ASCII, so widening them one by one gives the right text.
        return std::u16string(n.begin(), n.end());
    }
    return s;
}

// Copies the strings, as the creation record is only good while its message is being handled.
// Everything then goes to the default procedure, without which the creation would not run its
// normal course.
LRESULT CALLBACK narrow_create_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE || message == WM_CREATE) {
        const CREATESTRUCTA *cs = (const CREATESTRUCTA *)lParam;
        (message == WM_NCCREATE ? seen.nc_name : seen.create_name) = show_a(cs->lpszName);
        (message == WM_NCCREATE ? seen.nc_class : seen.create_class) = show_a(cs->lpszClass);
        if (message == WM_CREATE) {
            // Recorded at WM_CREATE, after the CBT hooks have run, so it shows whether their
            // changes reached the procedure.
            seen.create_style = cs->style;
            seen.create_rect = {cs->x, cs->y, cs->cx, cs->cy};
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The counterpart for the wide class. It reads the record as wide text and passes it on to the
// wide default procedure.
LRESULT CALLBACK wide_create_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE || message == WM_CREATE) {
        const CREATESTRUCTW *cs = (const CREATESTRUCTW *)lParam;
        (message == WM_NCCREATE ? seen.w_nc_name : seen.w_create_name) = show_w(cs->lpszName);
        (message == WM_NCCREATE ? seen.w_nc_class : seen.w_create_class) = show_w(cs->lpszClass);
        if (message == WM_CREATE) {
            seen.create_style = cs->style;
            seen.create_rect = {cs->x, cs->y, cs->cx, cs->cy};
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Limits the hooks to windows of the two creation classes. The name is asked for in narrow form,
// which works for both classes as their names are ASCII.
bool is_test_class(HWND hwnd)
{
    char name[64];
    return GetClassNameA(hwnd, name, sizeof(name)) &&
           (!strcmp(name, narrow_class) || !strcmp(name, "MsgWideCreate"));
}

// What a CBT hook does to the creation record it is given.
struct cbt_change {
    // While this is false the hooks only look at the record.
    bool active;
    int x, y, cx, cy;
    DWORD add_style;
} change;
HHOOK hook_a, hook_w;

// A template because the narrow and the wide record have different types but the same names for
// these fields. The record is edited in place, and the style bits are added, so the creator's own
// bits stay.
template <typename CS> void apply_change(CS *cs)
{
    if (!change.active)
        return;
    cs->x = change.x;
    cs->y = change.y;
    cs->cx = change.cx;
    cs->cy = change.cy;
    cs->style |= change.add_style;
}

// The texts are noted before the change is made, and the call is passed on, so that the other hook
// sees the creation as well.
LRESULT CALLBACK cbt_a(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && is_test_class((HWND)wParam)) {
        CBT_CREATEWNDA *c = (CBT_CREATEWNDA *)lParam;
        hook_a_name = show_a(c->lpcs->lpszName);
        hook_a_class = show_a(c->lpcs->lpszClass);
        apply_change(c->lpcs);
    }
    return CallNextHookEx(hook_a, code, wParam, lParam);
}

// Does the same for the wide record; with both hooks installed, one creation has to be shown to
// each in its own character set.
LRESULT CALLBACK cbt_w(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && is_test_class((HWND)wParam)) {
        CBT_CREATEWNDW *c = (CBT_CREATEWNDW *)lParam;
        hook_w_name = show_w(c->lpcs->lpszName);
        hook_w_class = show_w(c->lpcs->lpszClass);
        apply_change(c->lpcs);
    }
    return CallNextHookEx(hook_w, code, wParam, lParam);
}

std::string hex16(const std::u16string &s)
{
    std::string out;
    for (char16_t c : s) {
        char b[8];
        snprintf(b, sizeof(b), c < 0x80 ? "%c" : "\\u%04x", (unsigned)c);
        out += b;
    }
    return out;
}

// Empties the fields of both character sets, so that a message which did not arrive shows as an
// empty text and not as the previous case's.
void reset_seen()
{
    seen = seen_record();
    hook_a_name = hook_a_class = "";
    hook_w_name = hook_w_class = u"";
}

struct translation_case {
    const char *what;
    bool wide_class_window; // the window's procedure is wide
    bool wide_creator;      // CreateWindowExW
    bool by_atom;           // the class given by its atom
};

// First checks that the record is translated for each reader, then that a change made by a hook
// survives the translation back. The second part installs its hooks anew for each case.
void test_creation_translation()
{
    static const translation_case cases[] = {
        {"narrow window, narrow creator", false, false, false},
        {"narrow window, wide creator", false, true, false},
        {"wide window, narrow creator", true, false, false},
        {"wide window, wide creator", true, true, false},
        {"narrow window by atom, wide creator", false, true, true},
        {"wide window by atom, narrow creator", true, false, true},
    };
    // The title has characters of code page 1252 above ASCII: é, € and ’.
    const char title_a[] = "caf\xe9 \x80 it\x92s";
    // The bytes 0x80 and 0x92 become U+20AC and U+2019, while the accented e has the same number
    // in both. A conversion that only widened the bytes would get the e right and the other two
    // wrong.
    const WCHAR title_w[] = u"caf\u00e9 \u20ac it\u2019s";
    hook_w = SetWindowsHookExW(WH_CBT, cbt_w, NULL, GetCurrentThreadId());
    hook_a = SetWindowsHookExA(WH_CBT, cbt_a, NULL, GetCurrentThreadId());
    if (!CHECK(hook_a && hook_w))
        return;
    for (const translation_case &c : cases) {
        std::string what = c.what;
        reset_seen();
        // Matches the class of this row; it is used only when the row names the class by atom.
        ATOM atom = c.wide_class_window ? wide_atom : narrow_atom;
        HWND hwnd;
        if (c.wide_creator)
            hwnd = CreateWindowExW(0, c.by_atom ? (LPCWSTR)MAKEINTATOM(atom) : c.wide_class_window ? wide_class : u"MsgNarrowCreate",
                                   title_w, WS_POPUP, 1, 2, 30, 40, 0, 0, self, NULL);
        else
            hwnd = CreateWindowExA(0, c.by_atom ? (LPCSTR)MAKEINTATOM(atom) : c.wide_class_window ? "MsgWideCreate" : narrow_class,
                                   title_a, WS_POPUP, 1, 2, 30, 40, 0, 0, self, NULL);
        if (!CHECK_MSG(hwnd != 0, what + ": created"))
            continue;
        // What the readers must report for the class: its name, or # and the number if the creator
        // gave the atom, which must arrive as a number and not be turned into a name.
        std::string cls_a = c.by_atom ? "#" + std::to_string(atom) : c.wide_class_window ? "MsgWideCreate" : narrow_class;
        std::u16string cls_w(cls_a.begin(), cls_a.end());
        // Only the procedure belonging to the window's class has filled its fields, so the check
        // follows the class and not the creator.
        if (c.wide_class_window) {
            CHECK_TEXT(hex16(seen.w_nc_name), hex16(title_w), what + ": WM_NCCREATE name, wide");
            CHECK_TEXT(hex16(seen.w_create_name), hex16(title_w), what + ": WM_CREATE name, wide");
            CHECK_TEXT(hex16(seen.w_nc_class), hex16(cls_w), what + ": WM_NCCREATE class, wide");
            CHECK_TEXT(hex16(seen.w_create_class), hex16(cls_w), what + ": WM_CREATE class, wide");
        } else {
            CHECK_TEXT(seen.nc_name, title_a, what + ": WM_NCCREATE name, narrow");
            CHECK_TEXT(seen.create_name, title_a, what + ": WM_CREATE name, narrow");
            CHECK_TEXT(seen.nc_class, cls_a, what + ": WM_NCCREATE class, narrow");
            CHECK_TEXT(seen.create_class, cls_a, what + ": WM_CREATE class, narrow");
        }
        // Each hook reads the record in its own character set.
        CHECK_TEXT(hook_a_name, title_a, what + ": the ANSI hook's name");
        CHECK_TEXT(hook_a_class, cls_a, what + ": the ANSI hook's class");
        CHECK_TEXT(hex16(hook_w_name), hex16(title_w), what + ": the wide hook's name");
        CHECK_TEXT(hex16(hook_w_class), hex16(cls_w), what + ": the wide hook's class");
        // And the title stored is the same text.
        WCHAR stored[64] = {};
        // Reads the title back in wide form whatever the creator was, which shows that no
        // character was lost when it was stored.
        GetWindowTextW(hwnd, stored, 64);
        CHECK_TEXT(hex16(stored), hex16(title_w), what + ": the window's title");
        DestroyWindow(hwnd);
    }

    // A hook's changes to the record take effect, whichever character set
    // the hook, the creator and the procedure have: the place and size of
    // the window, and the style the procedure is told of.
    struct change_case {
        const char *what;
        bool wide_class_window, wide_creator;
        bool ansi_hook_changes; // else the wide hook changes
    };
    static const change_case changes[] = {
        {"ANSI hook, narrow creator", false, false, true},
        {"wide hook, narrow creator", false, false, false},
        {"ANSI hook, wide creator", true, true, true},
        {"wide hook, wide creator", true, true, false},
        {"ANSI hook, wide creator of a narrow window", false, true, true},
        {"wide hook, narrow creator of a wide window", true, false, false},
    };
    for (const change_case &c : changes) {
        std::string what = std::string("CBT change: ") + c.what;
        // Only one hook changes: the other one is removed for the call.
        UnhookWindowsHookEx(hook_a);
        // From the second round on one of the two handles is 0, for which the removal merely
        // returns FALSE, as test_hook_chains checks.
        UnhookWindowsHookEx(hook_w);
        hook_a = hook_w = 0;
        if (c.ansi_hook_changes)
            hook_a = SetWindowsHookExA(WH_CBT, cbt_a, NULL, GetCurrentThreadId());
        else
            hook_w = SetWindowsHookExW(WH_CBT, cbt_w, NULL, GetCurrentThreadId());
        // Each number differs from the creator's 1, 2, 30 and 40 and from the others, so a field
        // that was skipped or swapped shows up.
        change = {true, 17, 23, 71, 53, WS_VISIBLE | WS_BORDER};
        reset_seen();
        HWND hwnd = c.wide_creator
                        ? CreateWindowExW(0, c.wide_class_window ? wide_class : u"MsgNarrowCreate", u"changed", WS_POPUP,
                                          1, 2, 30, 40, 0, 0, self, NULL)
                        : CreateWindowExA(0, c.wide_class_window ? "MsgWideCreate" : narrow_class, "changed", WS_POPUP,
                                          1, 2, 30, 40, 0, 0, self, NULL);
        // Turned off as soon as the creation is over, and before the case can be left early, so
        // that later windows are not changed.
        change.active = false;
        if (!CHECK_MSG(hwnd != 0, what + ": created"))
            continue;
        RECT r;
        GetWindowRect(hwnd, &r);
        // The hook gave a width and a height, so the edges are 17 + 71 = 88 and 23 + 53 = 76.
        CHECK_MSG(r.left == 17 && r.top == 23 && r.right == 17 + 71 && r.bottom == 23 + 53,
                  what + ": the window has the hook's place and size");
        CHECK_MSG(seen.create_rect.left == 17 && seen.create_rect.top == 23 && seen.create_rect.right == 71 &&
                      seen.create_rect.bottom == 53,
                  what + ": WM_CREATE is told the hook's place and size");
        // WS_POPUP came from the creator and the other two bits from the hook; all three have to
        // be present.
        CHECK_MSG((seen.create_style & (WS_VISIBLE | WS_BORDER | WS_POPUP)) == (WS_VISIBLE | WS_BORDER | WS_POPUP),
                  what + ": WM_CREATE is told the hook's style");
        // The creator did not ask for a visible window and nothing shows it later, so it can be
        // visible only through the hook's bit.
        CHECK_MSG(IsWindowVisible(hwnd), what + ": WS_VISIBLE from the hook shows the window");
        DestroyWindow(hwnd);
    }
    if (hook_a)
        UnhookWindowsHookEx(hook_a);
    if (hook_w)
        UnhookWindowsHookEx(hook_w);
    hook_a = hook_w = 0;
}

// ---- WM_GETTEXT translated, with procedures that answer too much -------------

// How the procedure fills the buffer of a WM_GETTEXT of `count` characters.
enum fill_kind {
    fill_proper,   // what fits with its terminator; the count copied
    fill_full,     // `count` characters, no terminator; returns `count`
    fill_claims,   // what fits with its terminator, but returns count + 5
};
// Chosen by the test before each send; both procedures run on the same thread and read it while
// answering.
fill_kind fill;
// 26 characters. The first is not ASCII, so a text that was copied without being translated is
// noticed.
const WCHAR long_text_w[] = u"\u00c0bcdefghijklmnopqrstuvwxyz";
// The literal is split because b, c and the letters after them are hex digits and would otherwise
// be read as part of the escape.
const char long_text_a[] = "\xc0" "bcdefghijklmnopqrstuvwxyz";

// One body for both character sets. The count includes the terminator and must be at least 1,
// which both callers ensure, as count - 1 would wrap around at 0.
template <typename T> LRESULT answer_gettext(T *buffer, WPARAM count, const T *text)
{
    size_t length = 0;
    while (text[length])
        length++;
    if (fill == fill_full) {
        // Fills the whole count by starting the text over: with 40 characters asked for, the 26
        // are followed by the first 14 again.
        for (WPARAM i = 0; i < count; i++)
            buffer[i] = text[i % length];
        return (LRESULT)count;
    }
    // The smaller of the room and the text: a count of 5 leaves 4 characters, a count of 40 all
    // 26.
    size_t n = count - 1 < length ? count - 1 : length;
    for (size_t i = 0; i < n; i++)
        buffer[i] = text[i];
    buffer[n] = 0;
    // The claimed length is 5 more than the buffer holds. A translation that trusted it would read
    // and write past the end.
    return fill == fill_claims ? (LRESULT)(count + 5) : (LRESULT)n;
}

// A request without a buffer or with a count of 0 goes to the default procedure, since
// answer_gettext could not handle it.
LRESULT CALLBACK wide_gettext_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETTEXT && wParam && lParam)
        return answer_gettext((WCHAR *)lParam, wParam, long_text_w);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK narrow_gettext_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETTEXT && wParam && lParam)
        return answer_gettext((char *)lParam, wParam, long_text_a);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Sends from each character set to a window of the other, so that each answer has to pass through
// a translation. The buffers are larger than what is announced, and the surplus shows any overrun.
void test_gettext_bounds()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = wide_gettext_proc;
    wc.hInstance = self;
    wc.lpszClassName = u"MsgWideGetText";
    WNDCLASSA ac = {};
    ac.lpfnWndProc = narrow_gettext_proc;
    ac.hInstance = self;
    ac.lpszClassName = "MsgNarrowGetText";
    if (!CHECK(RegisterClassW(&wc) && RegisterClassA(&ac)))
        return;
    HWND wide = CreateWindowExW(0, u"MsgWideGetText", u"", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
    HWND narrow = CreateWindowExA(0, "MsgNarrowGetText", "", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
    if (!CHECK(wide && narrow))
        return;
    static const fill_kind kinds[] = {fill_proper, fill_full, fill_claims};
    static const char *const kind_names[] = {"proper", "full", "claims more"};
    // 1 has room for the terminator alone, 26 is one short of the text with its terminator, 27
    // fits exactly and 40 leaves space.
    static const int sizes[] = {1, 2, 5, 26, 27, 40};
    const int length = 26;
    for (int k = 0; k < 3; k++) {
        fill = kinds[k];
        for (int size : sizes) {
            std::string what = std::string(kind_names[k]) + " answer, buffer of " + std::to_string(size);
            // What the caller must get: as much as fits with a terminator.
            int expect = size - 1 < length ? size - 1 : length;
            std::string expected_a(long_text_a, expect);
            std::u16string expected_w(long_text_w, expect);
            if (fill == fill_full) {
                // The procedure used all of the buffer, so the last character has to give way to a
                // terminator: a size of 40 leaves 39, the text and 13 characters of its
                // repetition.
                expect = size - 1;
                expected_a.clear();
                expected_w.clear();
                for (int i = 0; i < expect; i++) {
                    expected_a += long_text_a[i % length];
                    expected_w += long_text_w[i % length];
                }
            }

            // An ANSI caller, a wide procedure: guard bytes after the buffer.
            char a[64];
            // The largest size tried is 40, so at least 24 of the 64 bytes lie behind the
            // announced buffer and must still be z afterwards.
            memset(a, 'z', sizeof(a));
            LRESULT n = SendMessageA(wide, WM_GETTEXT, size, (LPARAM)a);
            CHECK_MSG(n == expect, "ANSI caller, " + what + ": count " + std::to_string(n));
            CHECK_MSG(a[expect] == 0, "ANSI caller, " + what + ": terminated");
            // The length is searched only within the announced size, so a missing terminator gives
            // a wrong text and not a read into the guard bytes.
            CHECK_TEXT(std::string(a, strnlen(a, size)), expected_a, "ANSI caller, " + what + ": text");
            bool intact = true;
            for (int i = size; i < (int)sizeof(a); i++)
                intact = intact && a[i] == 'z';
            CHECK_MSG(intact, "ANSI caller, " + what + ": nothing written past the buffer");

            // A wide caller, an ANSI procedure.
            WCHAR w[64];
            // The same guard in wide characters, 64 of them.
            for (WCHAR &c : w)
                c = u'z';
            n = SendMessageW(narrow, WM_GETTEXT, size, (LPARAM)w);
            CHECK_MSG(n == expect, "wide caller, " + what + ": count " + std::to_string(n));
            CHECK_MSG(w[expect] == 0, "wide caller, " + what + ": terminated");
            CHECK_MSG(std::u16string(w, expect) == expected_w, "wide caller, " + what + ": text");
            intact = true;
            for (int i = size; i < 64; i++)
                intact = intact && w[i] == u'z';
            CHECK_MSG(intact, "wide caller, " + what + ": nothing written past the buffer");
        }
    }
    // GetWindowTextA goes the same way.
    fill = fill_full;
    char a[16];
    memset(a, 'z', sizeof(a));
    // Seven characters and the terminator fill the buffer of 8, and the ninth byte must keep its
    // guard value.
    CHECK_MSG(GetWindowTextA(wide, a, 8) == 7 && !memcmp(a, long_text_a, 7) && a[7] == 0 && a[8] == 'z',
              "GetWindowTextA of a wide window whose procedure fills the buffer");
    DestroyWindow(wide);
    DestroyWindow(narrow);
}

// ---- character messages across the character sets ---------------------------

UINT char_seen_message;
// The last logged message and its wParam. The char cases clear both before each send, so a message
// that did not arrive is not taken for the one before.
WPARAM char_seen;
// Copies of the record as the procedure got it. Its string pointers are good only during the
// message, so the texts are kept separately in the strings below.
MDICREATESTRUCTW mdi_seen_w;
MDICREATESTRUCTA mdi_seen_a;
std::u16string mdi_class_w, mdi_title_w;
std::string mdi_class_a, mdi_title_a;

// Besides the character messages, this includes some whose wParam must pass unchanged. They are
// logged in the same way, so one table can test both.
bool logged_char_message(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_CTLCOLORLISTBOX ||
           message == WM_COMMAND || message == WM_APP + 60;
}

// Returns 0 for what it logs and does not call the default procedure, so a key or character
// message has no further effect on the record.
LRESULT CALLBACK char_proc_a(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MDICREATE && lParam) {
        mdi_seen_a = *(const MDICREATESTRUCTA *)lParam;
        mdi_class_a = mdi_seen_a.szClass;
        mdi_title_a = mdi_seen_a.szTitle;
        return 0;
    }
    if (logged_char_message(message)) {
        char_seen_message = message;
        char_seen = wParam;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The wide counterpart; which of the two runs is decided by the window a message is sent to.
LRESULT CALLBACK char_proc_w(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MDICREATE && lParam) {
        mdi_seen_w = *(const MDICREATESTRUCTW *)lParam;
        mdi_class_w = mdi_seen_w.szClass;
        mdi_title_w = mdi_seen_w.szTitle;
        return 0;
    }
    if (logged_char_message(message)) {
        char_seen_message = message;
        char_seen = wParam;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The sending function stands for the sender's character set and the target window for the
// receiver's. A value may change only if the two differ and the message carries a character.
void test_char_translation()
{
    WNDCLASSA ac = {};
    ac.lpfnWndProc = char_proc_a;
    ac.hInstance = self;
    ac.lpszClassName = "MsgCharA";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = char_proc_w;
    wc.hInstance = self;
    wc.lpszClassName = u"MsgCharW";
    if (!CHECK(RegisterClassA(&ac) && RegisterClassW(&wc)))
        return;
    HWND narrow = CreateWindowExA(0, "MsgCharA", "", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
    HWND wide = CreateWindowExW(0, u"MsgCharW", u"", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
    if (!CHECK(narrow && wide))
        return;
    // The last two fields are wParam as sent and as the procedure must see it. In code page 1252
    // the byte 0x9f is U+0178, and U+0416 has no code there, so ? takes its place.
    struct char_case {
        const char *what;
        UINT message;
        bool wide_sender;
        bool to_wide;
        WPARAM sent;
        WPARAM seen;
    };
    static const char_case cases[] = {
        {"WM_CHAR euro, ANSI to wide", WM_CHAR, false, true, 0x80, 0x20ac},
        {"WM_CHAR e acute, ANSI to wide", WM_CHAR, false, true, 0xe9, 0xe9},
        {"WM_CHAR euro, wide to ANSI", WM_CHAR, true, false, 0x20ac, 0x80},
        {"WM_CHAR quote, wide to ANSI", WM_CHAR, true, false, 0x2019, 0x92},
        {"WM_CHAR without a code, wide to ANSI", WM_CHAR, true, false, 0x0416, '?'},
        {"WM_SYSCHAR, ANSI to wide", WM_SYSCHAR, false, true, 0x9f, 0x178},
        {"WM_DEADCHAR, wide to ANSI", WM_DEADCHAR, true, false, 0x20ac, 0x80},
        {"WM_SYSDEADCHAR, ANSI to wide", WM_SYSDEADCHAR, false, true, 0x80, 0x20ac},
        {"WM_CHAR within one set", WM_CHAR, true, true, 0x0416, 0x0416},
        {"WM_CHAR within the ANSI set", WM_CHAR, false, false, 0x80, 0x80},
        {"WM_KEYDOWN is no text", WM_KEYDOWN, false, true, 0x80, 0x80},
        {"WM_KEYUP is no text", WM_KEYUP, true, false, 0x20ac, 0x20ac},
        {"WM_CTLCOLORLISTBOX is no text", WM_CTLCOLORLISTBOX, false, true, 0x80, 0x80},
        {"WM_COMMAND is no text", WM_COMMAND, true, false, 0x20ac, 0x20ac},
        {"an application's message is no text", WM_APP + 60, false, true, 0x9f, 0x9f},
    };
    for (const char_case &c : cases) {
        // Cleared so that the check below cannot succeed with what the previous row left.
        char_seen_message = 0;
        char_seen = 0;
        HWND target = c.to_wide ? wide : narrow;
        if (c.wide_sender)
            SendMessageW(target, c.message, c.sent, 1);
        else
            SendMessageA(target, c.message, c.sent, 1);
        CHECK_MSG(char_seen_message == c.message && char_seen == c.seen,
                  std::string(c.what) + ": the procedure saw " + std::to_string(char_seen));
    }

    // WM_MDICREATE: the record's strings translated, the rest intact.
    MDICREATESTRUCTA ma = {"MdiKid", "caf\xe9", self, 1, 2, 30, 40, WS_VISIBLE | WS_CAPTION, 0x5678};
    // The 0 is the procedure's own answer, passed back unchanged through the translation.
    CHECK(SendMessageA(wide, WM_MDICREATE, 0, (LPARAM)&ma) == 0);
    CHECK_MSG(mdi_class_w == u"MdiKid" && mdi_title_w == u"caf\u00e9", "WM_MDICREATE A to W: the strings");
    // The fields that are not text lie between and behind the two string pointers, so a record
    // rebuilt for the other character set has to carry each of them over.
    CHECK_MSG(mdi_seen_w.hOwner == self && mdi_seen_w.x == 1 && mdi_seen_w.y == 2 && mdi_seen_w.cx == 30 &&
                  mdi_seen_w.cy == 40 && mdi_seen_w.style == (WS_VISIBLE | WS_CAPTION) && mdi_seen_w.lParam == 0x5678,
              "WM_MDICREATE A to W: the rest intact");
    MDICREATESTRUCTW mw = {u"MdiKid", u"\u20ac", self, 5, 6, 70, 80, WS_CHILD, 0x9abc};
    CHECK(SendMessageW(narrow, WM_MDICREATE, 0, (LPARAM)&mw) == 0);
    CHECK_MSG(mdi_class_a == "MdiKid" && mdi_title_a == "\x80", "WM_MDICREATE W to A: the strings");
    CHECK_MSG(mdi_seen_a.hOwner == self && mdi_seen_a.x == 5 && mdi_seen_a.y == 6 && mdi_seen_a.cx == 70 &&
                  mdi_seen_a.cy == 80 && mdi_seen_a.style == WS_CHILD && mdi_seen_a.lParam == 0x9abc,
              "WM_MDICREATE W to A: the rest intact");

    // CallWindowProc without a procedure calls nothing.
    CHECK_MSG(CallWindowProcA(NULL, narrow, WM_APP + 60, 1, 2) == 0, "CallWindowProcA(NULL)");
    CHECK_MSG(CallWindowProcW(NULL, wide, WM_APP + 60, 1, 2) == 0, "CallWindowProcW(NULL)");
    DestroyWindow(narrow);
    DestroyWindow(wide);
}

// ---- sends to another thread from inside a creation ------------------------

const char probing_class[] = "MsgProbing";
// Switches on the first kind of probe while it is not 0: the receiver's window, to which
// probing_proc sends. create_probed turns it off again when its window is done.
HWND probe_target;
// Set together for the second kind of probe, in which probing_proc waits on an event. As long as
// probe_go is NULL that kind is off.
HANDLE probe_go, probe_done, probe_stop;
// Not always the window whose message is being handled: during the second creation it is an older
// window.
volatile HWND probe_window; // the window the asking thread looks at
volatile bool probe_rect_ok;

// Answers one question per go event. Stop stands first in the array, so it wins if both are set,
// and a wait that runs out ends the thread too.
DWORD WINAPI asking_thread(void *)
{
    HANDLE waits[2] = {probe_stop, probe_go};
    while (WaitForMultipleObjects(2, waits, FALSE, limit_ms) == WAIT_OBJECT_0 + 1) {
        // The event has to be reset by hand, otherwise the loop would go round again without a new
        // question.
        ResetEvent(probe_go);
        RECT r;
        // All three only read the window's state and send no message to it. A send could not be
        // answered, because the window's thread is in a wait that handles none.
        probe_rect_ok = GetWindowRect(probe_window, &r) && IsWindow(probe_window) &&
                        (GetWindowLongA(probe_window, GWL_STYLE) & WS_POPUP) == WS_POPUP;
        // Set after the result is written, so the waiting procedure reads a complete answer.
        SetEvent(probe_done);
    }
    return 0;
}
std::string probe_log; // message names that sent a probe, with its answer

// NULL means that the message is not probed. The names form the log, so the list also decides
// which messages appear in the expected texts.
const char *probe_name(UINT m)
{
    switch (m) {
    case WM_NCCREATE: return "nccreate";
    case WM_CREATE: return "create";
    case WM_SIZE: return "size";
    case WM_MOVE: return "move";
    case WM_SHOWWINDOW: return "show";
    case WM_STYLECHANGING: return "stylechanging";
    case WM_STYLECHANGED: return "stylechanged";
    }
    return NULL;
}

// Answers the echo first, which arrives while an outer call of this procedure is still waiting for
// its probe. The two probe kinds are controlled by separate variables and are used in separate
// parts of the test.
LRESULT CALLBACK probing_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == msg_echo)
        return (LRESULT)(wParam + 1000);
    const char *name = probe_name(message);
    if (name && probe_go) {
        // Another thread asks about this window while this one sits in a
        // kernel wait, which handles nothing: only a window manager that
        // holds no lock across the message lets it through.
        ResetEvent(probe_done);
        // The done event was reset just before; in the other order a fast answer could be wiped
        // out.
        SetEvent(probe_go);
        bool answered = WaitForSingleObject(probe_done, 3000) == WAIT_OBJECT_0;
        // A stuck entry means either that no answer came in time or that the asker could not read
        // the window properly.
        probe_log += std::string(name) + ":" + (answered && probe_rect_ok ? "ok" : "stuck") + " ";
    }
    if (name && probe_target) {
        // The other thread calls back into the window manager about this
        // window while the creation waits for it.
        DWORD_PTR result = 0;
        // The timeout makes a deadlock visible as an entry in the log instead of a hang. With 7
        // sent, the full way there and back gives 1007.
        LRESULT ok = SendMessageTimeoutA(probe_target, msg_probe, 7, (LPARAM)hwnd, SMTO_NORMAL, 8000, &result);
        probe_log += std::string(name) + ":" + (ok ? std::to_string((long)result) : "timeout") + " ";
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The expected text holds the answers in the order of the messages, followed by the window's
// title.
struct probe_case {
    const char *what;
    DWORD style;
    bool child;
    const char *expected;
};

// Runs on its own thread under run_bounded. The exit code tells what failed: 1 for the parent, 2
// for the window itself.
DWORD WINAPI create_probed(void *arg)
{
    const probe_case *c = (const probe_case *)arg;
    HWND parent = 0;
    if (c->child) {
        // The parent belongs to the same class, so its creation would send probes as well; the
        // target is put away until it is done.
        HWND saved = probe_target;
        probe_target = 0;
        parent = CreateWindowExA(0, probing_class, "parent", WS_POPUP, 0, 0, 200, 200, 0, 0, self, NULL);
        probe_target = saved;
        if (!parent)
            return 1;
    }
    probe_log.clear();
    HWND hwnd = CreateWindowExA(0, probing_class, "created", c->style, 5, 6, 70, 80, parent, 0, self, NULL);
    if (!hwnd)
        return 2;
    char text[32] = "";
    GetWindowTextA(hwnd, text, sizeof(text));
    // The window was created with another title, so probed at the end of the log proves that the
    // receiver's change of the title took effect during the creation.
    probe_log += text;
    // Ends the probing before the destruction, whose messages would otherwise be added to the
    // finished log.
    probe_target = 0;
    DestroyWindow(parent ? parent : hwnd);
    return 0;
}

// Two ways of asking during a message: a send that calls back into the waiting thread, and reads
// from another thread while this one handles nothing at all. The first has to be finished before
// the events for the second exist.
void test_creation_sends()
{
    receiver r;
    if (!start(r))
        return;
    // The expected logs fix the order of the messages too: the overlapped window is told that it
    // is shown before its size and position, the child and the popup after.
    static const probe_case cases[] = {
        {"child", WS_CHILD | WS_VISIBLE, true, "nccreate:1007 create:1007 size:1007 move:1007 show:1007 probed"},
        {"popup", WS_POPUP | WS_VISIBLE, false, "nccreate:1007 create:1007 size:1007 move:1007 show:1007 probed"},
        {"overlapped", WS_OVERLAPPEDWINDOW | WS_VISIBLE, false,
         "nccreate:1007 create:1007 show:1007 size:1007 move:1007 probed"},
    };
    for (const probe_case &c : cases) {
        // Set again in each round, because create_probed clears it.
        probe_target = r.hwnd;
        DWORD code = run_bounded(create_probed, (void *)&c, c.what);
        CHECK_MSG(code == 0, std::string(c.what) + ": created, code " + std::to_string(code));
        CHECK_TEXT(probe_log, c.expected, std::string(c.what) + ": every probe answered, the title set from the other thread");
    }
    stop(r);

    // The same messages, the other thread asking while this one waits in
    // the kernel.
    probe_go = CreateEventA(NULL, TRUE, FALSE, NULL);
    probe_done = CreateEventA(NULL, TRUE, FALSE, NULL);
    probe_stop = CreateEventA(NULL, TRUE, FALSE, NULL);
    // Started only when all three events exist, since the thread copies two of the handles at its
    // beginning.
    HANDLE asker = CreateThread(NULL, 0, asking_thread, NULL, 0, NULL);
    probe_log.clear();
    // During this creation probe_window is still empty, so the answers it logs are of no use; the
    // log is cleared right after.
    probe_window = CreateWindowExA(0, probing_class, "waiting", WS_POPUP, 0, 0, 10, 10, 0, 0, self, NULL);
    HWND first = probe_window;
    probe_log.clear();
    // Created while asked about: the window the asker looks at is the
    // first one, so that it exists from the start.
    HWND hwnd = CreateWindowExA(0, probing_class, "asked", WS_POPUP | WS_VISIBLE, 5, 6, 70, 80, 0, 0, self, NULL);
    CHECK(hwnd != NULL);
    CHECK_TEXT(probe_log, "nccreate:ok create:ok size:ok move:ok show:ok ",
               "another thread reads windows while the creation's messages wait in the kernel");
    probe_log.clear();
    // From here on the asker looks at the very window whose message is waiting.
    probe_window = hwnd;
    // Changes both the place and the size, so both messages are sent, the move first.
    MoveWindow(hwnd, 20, 30, 40, 50, TRUE);
    ShowWindow(hwnd, SW_HIDE);
    CHECK_TEXT(probe_log, "move:ok size:ok show:ok ", "and while a move's and a hide's messages wait");
    probe_log.clear();
    // The window was hidden just before, so WS_VISIBLE is gone and the old style is WS_POPUP
    // alone. That is the top bit, hence the cast to the signed type.
    LONG old = SetWindowLongA(hwnd, GWL_STYLE, WS_POPUP | WS_BORDER);
    CHECK_MSG(old == (LONG)WS_POPUP, "SetWindowLongA(GWL_STYLE): the old style, " + std::to_string(old));
    CHECK_TEXT(probe_log, "stylechanging:ok stylechanged:ok ", "and while a style change's messages wait");
    HANDLE saved_go = probe_go;
    // Switches the probes off so that the destruction below does not wait for answers; the handle
    // is kept aside to be closed.
    probe_go = NULL;
    DestroyWindow(hwnd);
    DestroyWindow(first);
    SetEvent(probe_stop);
    // The asker uses the events until it ends, so they are closed only after this.
    WaitForSingleObject(asker, limit_ms);
    CloseHandle(asker);
    CloseHandle(saved_go);
    CloseHandle(probe_done);
    CloseHandle(probe_stop);
}

// ---- WM_ACTIVATEAPP across threads -------------------------------------------

const char app_class[] = "MsgActivateApp";
// Lets a test make another thread activate its own window, since SetActiveWindow works on windows
// of the calling thread.
constexpr UINT msg_activate_self = WM_APP + 70; // SetActiveWindow(this), then sets the event in lParam
// Index 0 is window A on the main thread, 1 and 2 are B and C on threads of their own. Each thread
// fills in its own slot before it reports that it is ready.
volatile HWND app_windows[3];
std::string app_log[3]; // each written only by the thread of its window
// Used to turn the thread id that comes with WM_ACTIVATEAPP into a letter.
volatile DWORD app_tids[3];

// An entry consists of the direction and the other thread: on:A means that this window's
// application becomes active and the one left belongs to A's thread.
LRESULT CALLBACK app_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == msg_activate_self) {
        SetActiveWindow(hwnd);
        // Set after the activation has returned, so the waiting test knows that the change was
        // made.
        SetEvent((HANDLE)lParam);
        return 0;
    }
    if (message == WM_ACTIVATEAPP)
        for (int i = 0; i < 3; ++i)
            if (app_windows[i] == hwnd) {
                // Stays -1 for a thread that is none of the three, which is logged as a question
                // mark.
                int from = -1;
                for (int j = 0; j < 3; ++j)
                    if (app_tids[j] == (DWORD)lParam)
                        from = j;
                app_log[i] += std::string(wParam ? "on:" : "off:") + (from < 0 ? "?" : std::string(1, (char)('A' + from))) + " ";
            }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One per extra thread, kept on the test's stack until that thread has ended.
struct app_thread {
    int index;
    HANDLE ready;
};

// The slot is filled after the creation, so activation messages that arrive during it are not
// logged. The window is shown without being activated, which leaves the choice of the active one
// to the test.
HWND make_app_window(int index)
{
    HWND hwnd = CreateWindowExA(0, app_class, "app", WS_OVERLAPPEDWINDOW, 10 + 40 * index, 10, 100, 100, 0, 0, self, NULL);
    app_windows[index] = hwnd;
    app_tids[index] = GetCurrentThreadId();
    if (hwnd)
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    return hwnd;
}

// Serves its window until WM_QUIT arrives or the limit has passed. The bound keeps the thread from
// staying for good if the test gives up on it.
DWORD WINAPI app_thread_main(void *arg)
{
    app_thread *t = (app_thread *)arg;
    HWND hwnd = make_app_window(t->index);
    MSG m;
    PeekMessageA(&m, NULL, 0, 0, PM_NOREMOVE); // the queue exists before the thread is told to quit
    SetEvent(t->ready);
    if (!hwnd)
        return 1;
    DWORD until = GetTickCount() + limit_ms;
    while (GetTickCount() < until) {
        // Waits with no handles, for messages only, and in pieces of 200 milliseconds so that the
        // time limit is looked at again.
        if (MsgWaitForMultipleObjects(0, NULL, FALSE, 200, QS_ALLINPUT) == WAIT_FAILED)
            break;
        bool quit = false;
        // WM_QUIT only sets a flag, so the rest of the queue is still handled before the loop
        // ends.
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT)
                quit = true;
            DispatchMessageA(&m);
        }
        if (quit)
            break;
    }
    DestroyWindow(hwnd);
    return 0;
}

// Waits for the event while handling what is sent to this thread; false
// when it does not come in a few seconds.
bool pump_until(HANDLE event)
{
    // A plain wait on the event would leave messages from other threads unanswered, and the very
    // thread that is to set the event could be waiting for such an answer.
    DWORD until = GetTickCount() + 5000;
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        // Tested after the queue has been emptied, so even an event that is already set gives one
        // full round of message handling.
        if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0)
            return true;
        DWORD now = GetTickCount();
        if (now >= until)
            return false;
        // Wakes for the event or for a message, at the latest after 100 milliseconds. With 40 left
        // until the limit, it waits just those 40.
        MsgWaitForMultipleObjects(1, &event, FALSE, until - now < 100 ? until - now : 100, QS_ALLINPUT);
    }
}

// Three threads with one window each: A is active at first, then B takes over, and C must hear
// nothing. The logs are emptied once A is active, so that they hold only the change from A to B.
void test_activate_app()
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = app_proc;
    cls.hInstance = self;
    cls.lpszClassName = app_class;
    CHECK(RegisterClassA(&cls) != 0);
    drain();
    HWND a = make_app_window(0);
    CHECK(a != NULL);
    app_thread t[2] = {{1, CreateEventA(NULL, TRUE, FALSE, NULL)}, {2, CreateEventA(NULL, TRUE, FALSE, NULL)}};
    HANDLE threads[2];
    DWORD ids[2];
    bool started = true;
    for (int i = 0; i < 2; ++i) {
        threads[i] = CreateThread(NULL, 0, app_thread_main, &t[i], 0, &ids[i]);
        // Waiting for the first thread before starting the second keeps their creations apart. The
        // earlier result stands last in the condition, so the check runs for both threads.
        started = CHECK_MSG(threads[i] && pump_until(t[i].ready) && app_windows[i + 1], "activate app: thread started") && started;
    }
    if (started) {
        // A becomes the active window of its thread and the foreground.
        SetActiveWindow(a);
        // This event is set already and stays set, so the call just handles the messages that the
        // activation has caused and returns.
        pump_until(t[0].ready);
        CHECK_MSG(GetActiveWindow() == a && GetForegroundWindow() == a, "activate app: A active");
        for (int i = 0; i < 2; ++i) {
            DWORD_PTR r = 0;
            // A sent message that does nothing. Its return shows that the thread is handling
            // messages, so it has been through what was sent to it before and the logs can be
            // cleared.
            SendMessageTimeoutA(app_windows[i + 1], WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
        }
        for (std::string &l : app_log)
            l.clear();
        HANDLE done = CreateEventA(NULL, TRUE, FALSE, NULL);
        // B's thread activates B: its application becomes the active one.
        PostMessageA(app_windows[1], msg_activate_self, 0, (LPARAM)done);
        CHECK_MSG(pump_until(done), "activate app: B activated in time");
        // Another round trip to each thread, so that anything sent to C
        // has been handled.
        for (int i = 0; i < 2; ++i) {
            DWORD_PTR r = 0;
            // Unlike the round trip before the change, this one is checked: without an answer, the
            // empty log of C would prove nothing.
            CHECK(SendMessageTimeoutA(app_windows[i + 1], WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r) != 0);
        }
        MSG m;
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        CHECK_MSG(GetForegroundWindow() == app_windows[1], "activate app: B in the foreground");
        // The round trips above have let each thread finish what was sent
        // to it; the logs are read before the windows' destruction adds to
        // them.
        std::string logs[3] = {app_log[0], app_log[1], app_log[2]};
        // A single entry is expected, so a message sent twice would fail as well.
        CHECK_TEXT(logs[1], "on:A ", "activate app: B's application becomes active, the old one A's thread");
        CHECK_TEXT(logs[2], "", "activate app: C's thread, neither the old nor the new one, hears nothing");
        CHECK_MSG(logs[0].find("on:") == std::string::npos,
                  "activate app: A, whose application is left, is not told it becomes active: " + logs[0]);
        CloseHandle(done);
        // Reaches the loops as WM_QUIT, for which each thread destroys its window and ends.
        for (int i = 0; i < 2; ++i)
            PostThreadMessageA(ids[i], WM_QUIT, 0, 0);
    }
    for (int i = 0; i < 2; ++i) {
        if (!threads[i])
            continue;
        DWORD w = WAIT_TIMEOUT;
        DWORD until = GetTickCount() + 5000;
        while (w != WAIT_OBJECT_0 && GetTickCount() < until) {
            // Result 0 is the thread's end and 1 means that messages came. They are handled as
            // long as the threads are ending, because the destruction of their windows can send to
            // A's thread.
            w = MsgWaitForMultipleObjects(1, &threads[i], FALSE, 100, QS_ALLINPUT);
            MSG m;
            while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
                DispatchMessageA(&m);
        }
        CHECK_MSG(w == WAIT_OBJECT_0, "activate app: thread ended");
        CloseHandle(threads[i]);
        CloseHandle(t[i].ready);
    }
    // A is destroyed on the thread that created it, after the others have gone.
    DestroyWindow(a);
}

} // namespace

// The classes are registered before any test creates a window. One record serves the narrow
// classes, with only procedure and name exchanged. hooked_class gets the default procedure, since
// its windows exist for the hooks alone.
int main()
{
    self = GetModuleHandleA(NULL);
    WNDCLASSA cls = {};
    cls.lpfnWndProc = target_proc;
    cls.hInstance = self;
    cls.lpszClassName = target_class;
    CHECK(RegisterClassA(&cls) != 0);
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = hooked_class;
    CHECK(RegisterClassA(&cls) != 0);
    cls.lpfnWndProc = narrow_create_proc;
    cls.lpszClassName = narrow_class;
    // The atom is kept for the creations that name the class by number; the check below covers
    // both atoms together.
    narrow_atom = RegisterClassA(&cls);
    cls.lpfnWndProc = probing_proc;
    cls.lpszClassName = probing_class;
    CHECK(RegisterClassA(&cls) != 0);
    WNDCLASSW wcls = {};
    wcls.lpfnWndProc = wide_create_proc;
    wcls.hInstance = self;
    wcls.lpszClassName = wide_class;
    wide_atom = RegisterClassW(&wcls);
    CHECK(narrow_atom && wide_atom);

    // The order matters little between the tests, but each has to leave no hook and no queued
    // message behind, because all of them share this thread.
    test_post_to_thread();
    test_queue_filters();
    test_wait_message();
    test_send_timeout();
    test_receiver_ends_unread();
    test_hook_chains();
    test_cbt_codes();
    test_broadcast();
    test_creation_translation();
    test_gettext_bounds();
    test_char_translation();
    test_creation_sends();
    test_activate_app();
    return check::summary("user32_messages");
}
