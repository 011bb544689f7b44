// A thread's message queue seen through its documented calls: messages
// posted to the thread, the window and range filters of PeekMessage and
// GetMessage (input included), GetQueueStatus's words, ReplyMessage and
// InSendMessageEx in a send from another thread, DispatchMessage of
// another thread's window, the translation of
// messages between ANSI and wide procedures, and the wake-up of a thread
// waiting for messages when another thread invalidates its window.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "check.h"
#include "test_class.h"

namespace {

const DWORD limit_ms = 5000; // bound of every wait for another thread

const char target_class[] = "QueueTarget";
// The u prefix gives char16_t text, so this initialiser needs a WCHAR that is char16_t.
// test_translation registers this class and ansi_class and leaves them registered; test_hooks
// later creates windows of both, so it has to run after test_translation.
const WCHAR wide_class[] = u"QueueWide";
const char ansi_class[] = "QueueAnsi";

// Ends the program when another thread does not finish in time: it may
// still use what the test owns.
void wait_or_die(HANDLE thread, const char *what)
{
    // The check macro yields the condition, so a time-out is recorded as a failure before the
    // program stops. On success the handle is closed here and the caller must not use it again.
    if (!CHECK_MSG(WaitForSingleObject(thread, limit_ms) == WAIT_OBJECT_0, std::string(what) + ": thread ended")) {
        check::summary("user32_queues");
        // ExitProcess skips the C runtime's own exit work, so text still buffered in stdout would
        // be lost without this flush.
        fflush(stdout);
        ExitProcess(1);
    }
    CloseHandle(thread);
}

std::string hex(unsigned long v)
{
    // Eight digits and the terminator are enough for a 32-bit unsigned long. There is no 0x
    // prefix: 0x8000 gives "8000". A wider WPARAM passed in shows its low 32 bits.
    char buf[16];
    snprintf(buf, sizeof(buf), "%lx", v);
    return buf;
}

// Everything posted to the thread, taken out.
void drain()
{
    MSG m;
    // PM_REMOVE does not take WM_PAINT away, so without the dispatch to a procedure that validates
    // the window this loop would not end. Other messages are dropped without reaching a procedure,
    // a pending WM_QUIT included. Sends waiting from other threads are handled inside PeekMessage
    // on the way.
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE))
        if (m.message == WM_PAINT)
            DispatchMessageA(&m);
}

// ---- the target: a procedure that answers some messages ---------------------

const UINT msg_reply = WM_APP + 20;   // ReplyMessage(42), then returns 7
const UINT msg_own = WM_APP + 21;     // ReplyMessage and InSendMessageEx in a send of the own thread
const UINT msg_pending = WM_APP + 22; // returns wParam + 1
const UINT msg_broadcast = WM_APP + 23; // noted in broadcast_seen

// One entry for each delivery, so a window reached twice is listed twice. target_proc fills it and
// test_broadcast reads it, both on the main thread, which is why it has no lock.
std::vector<HWND> broadcast_seen;

// target_proc leaves here what the calls returned inside a send. For msg_reply that happens on the
// receiver's thread, so test_reply reads them after that thread has ended. Before each send it
// presets the ones it checks to values the checks reject, so a handler that did not run cannot
// pass.
volatile BOOL reply_first, reply_second, reply_in_send;
volatile DWORD ismex_before, ismex_after;
volatile LONG_PTR sender_saw = -1;
// Manual-reset, created by test_reply before the sender starts and closed once both the sender and
// the receiver have ended, as both threads use it.
HANDLE sender_has_result; // set by the sender once its send came back

// Runs on the thread that owns the window. In msg_reply the event can be set only after the
// sender's SendMessage has returned, and this procedure is still waiting for it then: that shows
// the reply itself released the sender. If the reply did not release it, the wait would run to its
// limit.
LRESULT CALLBACK target_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case msg_reply:
        ismex_before = InSendMessageEx(NULL);
        reply_first = ReplyMessage(42);
        // The sender goes on at once: it gets 42 while this procedure
        // still runs.
        WaitForSingleObject(sender_has_result, limit_ms);
        // The send has its answer by now, so this second reply must be refused. The 7 returned
        // below goes nowhere, as the sender already has 42.
        reply_second = ReplyMessage(43);
        reply_in_send = InSendMessage();
        ismex_after = InSendMessageEx(NULL);
        return 7;
    case msg_own:
        ismex_before = InSendMessageEx(NULL);
        // In a send from the own thread the procedure is called directly and no thread is waiting,
        // so the reply is refused and the 9 returned below is the result.
        reply_first = ReplyMessage(5);
        reply_in_send = InSendMessage();
        return 9;
    case msg_pending:
        // The result depends on the parameter, so a test can tell an answer from this procedure
        // from a plain 0: wParam 4 gives 5, 8 gives 9.
        return (LRESULT)(wParam + 1);
    case msg_broadcast:
        broadcast_seen.push_back(hwnd);
        return 0;
    }
    // The default procedure also answers WM_PAINT by validating the window, which drain and
    // remaining rely on to finish their loops.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND create_target(DWORD style = WS_OVERLAPPEDWINDOW)
{
    // The window belongs to the calling thread, which has to pump for it and destroy it. The
    // default style lacks WS_VISIBLE, so such a window stays hidden and brings no WM_PAINT into
    // the queue.
    return CreateWindowExA(0, target_class, "queue", style, 0, 0, 120, 100, 0, 0, GetModuleHandleA(NULL), NULL);
}

// ---- messages posted to the thread -----------------------------------------

DWORD WINAPI no_queue_thread(void *arg)
{
    // Never calls the window manager: it has no message queue.
    WaitForSingleObject((HANDLE)arg, limit_ms);
    return 0;
}

void test_thread_messages()
{
    // Anything left in the queue would come out before the message a case posts and be compared
    // with it.
    drain();
    // Both character sets, parameters with the top bit of 32 set, WM_NULL, whose number is 0, and
    // a key message that is posted and so must come back like any other posted message.
    struct post_case {
        bool wide;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {false, WM_APP, 1, 2},
        {true, WM_APP, 1, 2},
        {false, WM_USER + 7, 0xFFFFFFFF, (LPARAM)0x80000001},
        {true, WM_NULL, 0, 0},
        {false, WM_KEYDOWN, 'Q', 0x00100001},
    };
    for (const post_case &c : cases) {
        std::string what = std::string(c.wide ? "PostThreadMessageW" : "PostThreadMessageA") + " of " +
                           hex(c.message) + " to the own thread";
        BOOL posted = c.wide ? PostThreadMessageW(GetCurrentThreadId(), c.message, c.wParam, c.lParam)
                             : PostThreadMessageA(GetCurrentThreadId(), c.message, c.wParam, c.lParam);
        CHECK_MSG(posted, what + ": posted");
        MSG m = {};
        // A value that is not NULL, so the check below shows that PeekMessage really wrote NULL
        // for a message without a window.
        m.hwnd = (HWND)1;
        BOOL got = c.wide ? PeekMessageW(&m, 0, 0, 0, PM_REMOVE) : PeekMessageA(&m, 0, 0, 0, PM_REMOVE);
        CHECK_MSG(got && m.hwnd == NULL && m.message == c.message && m.wParam == c.wParam && m.lParam == c.lParam,
                  what + ": comes with no window and its parameters, got " + hex(m.message) + " " + hex(m.wParam) +
                      " " + hex((unsigned long)m.lParam));
        // Besides proving a single delivery, this leaves the queue empty for the next case.
        CHECK_MSG(!PeekMessageA(&m, 0, 0, 0, PM_REMOVE), what + ": once");
    }

    // A thread that has no queue takes nothing.
    HANDLE stop = CreateEventA(NULL, TRUE, FALSE, NULL);
    DWORD tid = 0;
    // The thread stays blocked on the event while both posts are tried, so its id is valid
    // throughout and the missing queue is the one reason left for a refusal.
    HANDLE thread = CreateThread(NULL, 0, no_queue_thread, stop, 0, &tid);
    for (int wide = 0; wide < 2; wide++) {
        // Clears the error of an earlier call, which could otherwise satisfy the check by itself.
        SetLastError(0);
        BOOL r = wide ? PostThreadMessageW(tid, WM_APP, 0, 0) : PostThreadMessageA(tid, WM_APP, 0, 0);
        CHECK_MSG(!r && GetLastError() == ERROR_INVALID_THREAD_ID,
                  std::string(wide ? "W" : "A") + ": a thread without a queue: FALSE, ERROR_INVALID_THREAD_ID");
    }
    // Must come before the wait below, or the thread would sit out its own time limit first.
    SetEvent(stop);
    wait_or_die(thread, "the thread without a queue");
    CloseHandle(stop);
}

// ---- filters -----------------------------------------------------------------

struct queued {
    int window; // 0: none (a thread message), 1: first, 2: second, 3: first's child
    UINT message;
};

// What the filter table's queue holds, in the order posted.
const queued fixture[] = {
    {1, WM_APP},         {2, WM_APP + 1}, {0, WM_USER + 5}, {2, WM_KEYDOWN},
    {3, WM_APP + 2},     {1, WM_LBUTTONDOWN},
};
// Below ten, so remaining can write each index as one digit and its text stays unambiguous.
const int fixture_size = sizeof(fixture) / sizeof(fixture[0]);

// Indexed by queued::window and filled by test_filters. Entry 0 is NULL, and PostMessage with a
// NULL window posts to the calling thread, which is how the fixture gets its thread message.
HWND windows[4];

void post_fixture()
{
    // wParam carries the index, by which index_of knows the message again: entry 2 goes to
    // windows[0] as WM_USER + 5 with wParam 2.
    for (int i = 0; i < fixture_size; i++)
        PostMessageA(windows[fixture[i].window], fixture[i].message, (WPARAM)i, 0);
}

// The fixture's index of a message taken, or -1.
int index_of(const MSG &m)
{
    // Window, number and wParam must all agree, so a stray message or one with the wrong window
    // gives -1 instead of passing for a fixture entry.
    for (int i = 0; i < fixture_size; i++)
        if ((WPARAM)i == m.wParam && windows[fixture[i].window] == m.hwnd && fixture[i].message == m.message)
            return i;
    return -1;
}

// What is left, as the fixture's indexes in queue order.
std::string remaining()
{
    std::string out;
    MSG m;
    // This empties the queue as well as describing it, so a test can post the fixture afresh
    // afterwards. A message that is not from the fixture adds "-1" to the text and spoils the
    // comparison.
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_PAINT) {
            // Validates the window, since PM_REMOVE leaves WM_PAINT pending and the loop would
            // meet it again and again.
            DispatchMessageA(&m);
            continue;
        }
        out += std::to_string(index_of(m));
    }
    return out;
}

void test_filters()
{
    windows[0] = NULL;
    windows[1] = create_target();
    windows[2] = create_target();
    // A child of the first window: a filter on the child must take entry 4 and not the parent's
    // entry 0. It is destroyed together with its parent at the end.
    windows[3] = CreateWindowExA(0, target_class, "child", WS_CHILD, 0, 0, 10, 10, windows[1], 0,
                                 GetModuleHandleA(NULL), NULL);
    if (!CHECK(windows[1] && windows[2] && windows[3]))
        return;
    drain();

    // This handle value asks for messages without a window, while NULL asks for those of every
    // window of the thread and the thread messages too.
    const HWND thread_only = (HWND)-1;
    // The oldest match in queue order wins. With range 0 to WM_USER - 1 both WM_KEYDOWN (entry 3)
    // and WM_LBUTTONDOWN (entry 5) match; 3 was posted earlier, so it is taken and "01245" stays.
    // No range applies only when both limits are 0: a minimum of WM_APP + 100 with maximum 0
    // matches nothing.
    struct filter_case {
        const char *what;
        int window; // index into windows, or -1 for (HWND)-1
        UINT first, last;
        int expected;     // fixture index, -1 for none
        const char *left; // what stays after a PM_REMOVE
    } cases[] = {
        {"no filter", 0, 0, 0, 0, "12345"},
        {"the first window", 1, 0, 0, 0, "12345"},
        {"the second window: the first's message stays", 2, 0, 0, 1, "02345"},
        {"thread messages only", -1, 0, 0, 2, "01345"},
        {"a window and its child", 3, 0, 0, 4, "01235"},
        {"one message", 0, WM_APP + 1, WM_APP + 1, 1, "02345"},
        {"a range", 0, WM_USER, WM_USER + 10, 2, "01345"},
        {"the key range: a posted WM_KEYDOWN", 0, WM_KEYFIRST, WM_KEYLAST, 3, "01245"},
        {"the mouse range: a posted WM_LBUTTONDOWN", 0, WM_MOUSEFIRST, WM_MOUSELAST, 5, "01234"},
        {"the key range for the first window", 1, WM_KEYFIRST, WM_KEYLAST, -1, "012345"},
        {"a range for the other window", 1, WM_APP + 1, WM_APP + 1, -1, "012345"},
        {"minimum 0, maximum below every message", 0, 0, WM_KEYFIRST - 1, -1, "012345"},
        {"minimum 0, maximum below WM_USER", 0, 0, WM_USER - 1, 3, "01245"},
        {"minimum above every message, maximum 0", 0, WM_APP + 100, 0, -1, "012345"},
        {"a range with nothing in it", 0, WM_APP + 50, WM_APP + 60, -1, "012345"},
    };
    for (const filter_case &c : cases) {
        HWND hwnd = c.window < 0 ? thread_only : windows[c.window];
        std::string what = std::string(c.what);

        // PM_NOREMOVE leaves the queue as it was.
        post_fixture();
        MSG m = {};
        BOOL got = PeekMessageA(&m, hwnd, c.first, c.last, PM_NOREMOVE);
        // -1 stands both for no message and for one that is not in the fixture; the check tells
        // them apart by comparing got as well.
        int taken = got ? index_of(m) : -1;
        CHECK_MSG(got == (c.expected >= 0) && taken == c.expected,
                  what + ": PeekMessage(PM_NOREMOVE) takes " + std::to_string(c.expected) + ", got " +
                      std::to_string(taken));
        // Reading what is left also empties the queue, which is why the fixture is posted again
        // before the next call.
        CHECK_TEXT(remaining(), "012345", what + ": PM_NOREMOVE leaves everything");

        // PM_REMOVE takes that one message and nothing else.
        post_fixture();
        got = PeekMessageA(&m, hwnd, c.first, c.last, PM_REMOVE);
        taken = got ? index_of(m) : -1;
        CHECK_MSG(taken == c.expected, what + ": PeekMessage(PM_REMOVE) takes " + std::to_string(c.expected) +
                                           ", got " + std::to_string(taken));
        CHECK_TEXT(remaining(), c.left, what + ": what PM_REMOVE leaves");

        // GetMessage filters in the same way; with nothing to take it
        // would wait, so those cases are left to PeekMessage.
        if (c.expected >= 0) {
            post_fixture();
            // The expected entry is already queued, so this returns without waiting. TRUE also
            // shows that the message is not WM_QUIT.
            BOOL r = GetMessageA(&m, hwnd, c.first, c.last);
            CHECK_MSG(r == TRUE && index_of(m) == c.expected,
                      what + ": GetMessage takes " + std::to_string(c.expected) + ", got " +
                          std::to_string(index_of(m)));
            CHECK_TEXT(remaining(), c.left, what + ": what GetMessage leaves");
        }
    }

    // WM_QUIT comes whatever the range: GetMessage returns FALSE for it and
    // the messages outside the range stay.
    post_fixture();
    // No fixture entry lies between WM_APP + 50 and WM_APP + 60, so nothing in the range can come
    // ahead of the quit. The exit code 3 comes back as its wParam.
    PostQuitMessage(3);
    MSG m = {};
    BOOL r = GetMessageA(&m, 0, WM_APP + 50, WM_APP + 60);
    CHECK_MSG(r == FALSE && m.message == WM_QUIT && m.wParam == 3, "GetMessage with a range returns WM_QUIT");
    CHECK_TEXT(remaining(), "012345", "the posted messages outside the range stay");

    // Destroys windows[3] too, as its child.
    DestroyWindow(windows[1]);
    DestroyWindow(windows[2]);
}

// Key messages from SendInput are input: the filters skip them and they
// stay, behind any posted message.
void test_input_filters()
{
    HWND w = create_target();
    HWND other = create_target();
    if (!CHECK(w && other))
        return;
    ShowWindow(other, SW_SHOW);
    ShowWindow(w, SW_SHOW);
    // Keyboard input goes to the window with the focus in the foreground. w is shown last and then
    // given both, so the key sent below is meant for it and not for the other window.
    SetForegroundWindow(w);
    SetFocus(w);
    // Without the focus the key would go elsewhere and the later checks would say nothing about
    // filters, so the test stops here.
    if (!CHECK_MSG(GetFocus() == w, "the shown window has the focus"))
        return;
    // Showing and activating the windows can leave messages of their own; they must be gone before
    // the key is sent, as the status check below wants nothing posted.
    drain();

    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = 'K';
    in.ki.wScan = 0x25;
    if (!CHECK(SendInput(1, &in, sizeof(in)) == 1))
        return;

    CHECK_MSG((HIWORD(GetQueueStatus(QS_KEY)) & QS_KEY) != 0, "a key waits: QS_KEY");
    CHECK_MSG(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE) == 0, "and nothing posted or sent");

    // The calls use PM_REMOVE on purpose: a filter that wrongly matched would take the key out,
    // and the check after the loop that it is still there would fail too.
    struct skip_case {
        const char *what;
        HWND hwnd;
        UINT first, last;
    } skips[] = {
        {"another window", other, 0, 0},
        {"thread messages only", (HWND)-1, 0, 0},
        {"the mouse range", 0, WM_MOUSEFIRST, WM_MOUSELAST},
        {"WM_KEYUP only", 0, WM_KEYUP, WM_KEYUP},
        {"the window, below the keys", w, 0, WM_KEYFIRST - 1},
        {"the window, above the keys", w, WM_KEYLAST + 1, 0xFFFF},
    };
    MSG m;
    for (const skip_case &c : skips) {
        // WM_PAINT is let through because the windows are shown and may need painting; it says
        // nothing about the key.
        bool got = PeekMessageA(&m, c.hwnd, c.first, c.last, PM_REMOVE) && m.message != WM_PAINT;
        CHECK_MSG(!got, std::string("a pending key is not taken for ") + c.what + ", got " + hex(m.message));
    }
    CHECK_MSG(PeekMessageA(&m, w, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && m.message == WM_KEYDOWN && m.wParam == 'K',
              "it is still there (PM_NOREMOVE)");
    // Posted after the key and still returned before it, because PeekMessage gives posted messages
    // ahead of input.
    PostMessageA(w, WM_APP, 0, 0);
    CHECK_MSG(PeekMessageA(&m, w, 0, 0, PM_REMOVE) && m.message == WM_APP, "a later posted message comes first");
    CHECK_MSG(PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) && m.message == WM_KEYDOWN && m.hwnd == w &&
                  m.wParam == 'K',
              "then the key, for its window");
    CHECK_MSG(!PeekMessageA(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE), "taken once");

    // The same structure is sent again as a release, so the key is not left down for the tests
    // that follow.
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof(in));
    CHECK_MSG(GetMessageA(&m, w, WM_KEYUP, WM_KEYUP) && m.message == WM_KEYUP, "GetMessage takes the release");
    drain();
    DestroyWindow(other);
    DestroyWindow(w);
}

// ---- GetQueueStatus -----------------------------------------------------------

struct sender_args {
    // Shared by the test and its sender thread and kept on the test's stack. The result may be
    // read only once the thread has ended, and the structure must live until then.
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LRESULT result;
};

DWORD WINAPI sender_main(void *arg)
{
    sender_args *a = (sender_args *)arg;
    // Blocks until the receiving thread handles the message, replies early or loses the window. A
    // test whose own window is the target therefore has to look at its queue before it waits for
    // this thread.
    a->result = SendMessageA(a->hwnd, a->message, a->wParam, 0);
    if (a->message == msg_reply) {
        sender_saw = a->result;
        // target_proc is waiting for this inside msg_reply, so it must follow the return of the
        // send and not precede it.
        SetEvent(sender_has_result);
    }
    return 0;
}

// Waits (bounded) until the asked bit shows in GetQueueStatus's high word.
bool wait_for_status(UINT bit)
{
    DWORD start = GetTickCount();
    // The difference is unsigned, so the bound holds even when the tick count wraps to 0 between
    // the two readings.
    while (GetTickCount() - start < limit_ms) {
        // GetQueueStatus looks without handling anything, so a send found here still waits
        // afterwards. PeekMessage in its place would answer the send and the caller would have
        // nothing left to examine.
        if (HIWORD(GetQueueStatus(bit)) & bit)
            return true;
        Sleep(5);
    }
    return false;
}

// Each asked set of bits against what the state has: only asked bits
// come, in both words, and the asked bits the state has are in the high
// word.
void check_status(const char *state, UINT has)
{
    // Single kinds, the combined masks and one free mixture. QS_ALLINPUT has QS_POSTMESSAGE but
    // not QS_ALLPOSTMESSAGE, so the two bits have to be looked at separately.
    static const UINT asks[] = {QS_KEY,       QS_MOUSE,       QS_POSTMESSAGE, QS_ALLPOSTMESSAGE, QS_SENDMESSAGE,
                                QS_PAINT,     QS_TIMER,       QS_HOTKEY,      QS_INPUT,          QS_ALLEVENTS,
                                QS_ALLINPUT,  QS_PAINT | QS_KEY};
    for (UINT ask : asks) {
        DWORD r = GetQueueStatus(ask);
        std::string what = std::string(state) + ": GetQueueStatus(" + hex(ask) + ") = " + hex(r);
        CHECK_MSG((HIWORD(r) & ~ask) == 0 && (LOWORD(r) & ~ask) == 0, what + ": only the asked bits");
        // With has = QS_POSTMESSAGE | QS_ALLPOSTMESSAGE and ask = QS_INPUT, want is 0; with ask =
        // QS_POSTMESSAGE it is that bit. Asked bits beyond has do not fail here, so callers that
        // need a kind to be absent compare GetQueueStatus with 0 themselves. The low word is not
        // required, since an earlier ask in this loop may have used up the news.
        UINT want = has & ask;
        CHECK_MSG((HIWORD(r) & want) == want, what + ": has " + hex(want));
    }
}

void test_queue_status()
{
    HWND w = create_target();
    if (!CHECK(w))
        return;
    drain();
    CHECK_MSG(GetQueueStatus(QS_ALLINPUT) == 0, "an empty queue: 0");
    check_status("an empty queue", 0);

    PostMessageA(w, WM_APP, 0, 0);
    // This must be the first look after the post: a look clears the low word for the kinds it asks
    // about. QS_POSTMESSAGE is 8, so both words together make 0x80008; a second look would give
    // 0x80000.
    DWORD first = GetQueueStatus(QS_POSTMESSAGE);
    CHECK_MSG(first == MAKELONG(QS_POSTMESSAGE, QS_POSTMESSAGE),
              "a posted message, first look: in both words, got " + hex(first));
    check_status("a posted message", QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    // A kind that was not asked for must not show, even while a message waits.
    CHECK_MSG(GetQueueStatus(QS_KEY) == 0, "a posted message is no key");
    drain();
    CHECK_MSG(GetQueueStatus(QS_ALLINPUT) == 0, "taken: 0 again");

    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    check_status("a thread message", QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    drain();

    // The low word has what arrived since the last look at the queue and
    // still waits; the high word what waits.
    struct step {
        const char *what;
        int action; // 0 post, 1 look with GetQueueStatus only, 2 PeekMessage(PM_NOREMOVE), 3 take everything
        DWORD expected;
    } steps[] = {
        {"posted", 0, MAKELONG(QS_POSTMESSAGE, QS_POSTMESSAGE)},
        {"asked again: no longer new", 1, MAKELONG(0, QS_POSTMESSAGE)},
        {"a second post: new again", 0, MAKELONG(QS_POSTMESSAGE, QS_POSTMESSAGE)},
        {"seen by PeekMessage(PM_NOREMOVE): not new", 2, MAKELONG(0, QS_POSTMESSAGE)},
        {"a third post after the peek", 0, MAKELONG(QS_POSTMESSAGE, QS_POSTMESSAGE)},
        {"taken out: nothing in either word", 3, 0},
    };
    for (const step &s : steps) {
        MSG peeked;
        if (s.action == 0)
            PostMessageA(w, WM_APP, 0, 0);
        else if (s.action == 2)
            PeekMessageA(&peeked, 0, 0, 0, PM_NOREMOVE);
        else if (s.action == 3)
            drain();
        // This call is itself a look, so it turns the low word off for the next step. Action 1
        // does nothing beforehand and shows just that effect.
        DWORD r = GetQueueStatus(QS_POSTMESSAGE);
        CHECK_MSG(r == s.expected,
                  std::string("GetQueueStatus(QS_POSTMESSAGE), ") + s.what + ": " + hex(s.expected) + ", got " + hex(r));
    }
    // Asking for other kinds leaves a message's news for who asks for it.
    PostMessageA(w, WM_APP, 0, 0);
    // Must come before the next check, which shows that this look did not use up the news of the
    // posted message.
    CHECK_MSG(GetQueueStatus(QS_KEY | QS_PAINT) == 0, "a post, asked for keys and painting: 0");
    CHECK_MSG(GetQueueStatus(QS_POSTMESSAGE) == MAKELONG(QS_POSTMESSAGE, QS_POSTMESSAGE),
              "then asked for posted messages: still new");
    drain();

    // After PostQuitMessage the queue has a posted message and no input.
    PostQuitMessage(1);
    // Read once and kept: a second call would have lost the low word that the check also needs.
    DWORD quit = GetQueueStatus(QS_ALLINPUT);
    CHECK_MSG((HIWORD(quit) & QS_POSTMESSAGE) && (LOWORD(quit) & QS_POSTMESSAGE) && !(HIWORD(quit) & QS_INPUT) &&
                  !(LOWORD(quit) & QS_INPUT),
              "after PostQuitMessage: QS_POSTMESSAGE, new, and no input, got " + hex(quit));
    check_status("after PostQuitMessage", QS_POSTMESSAGE);
    MSG m;
    // Takes the quit out, so it cannot turn up in the painting and sending checks below.
    CHECK_MSG(PeekMessageA(&m, 0, 0, 0, PM_REMOVE) && m.message == WM_QUIT && m.wParam == 1, "WM_QUIT comes");
    CHECK_MSG(GetQueueStatus(QS_ALLINPUT) == 0, "WM_QUIT taken: 0");

    // A window that needs painting.
    ShowWindow(w, SW_SHOW);
    // Paints at once through the window procedure, without going through the queue, so the
    // invalidation below is what sets QS_PAINT.
    UpdateWindow(w);
    drain();
    CHECK_MSG(GetQueueStatus(QS_PAINT) == 0, "painted: no QS_PAINT");
    InvalidateRect(w, NULL, TRUE);
    check_status("an invalid window", QS_PAINT);
    CHECK_MSG(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE | QS_INPUT) == 0, "an invalid window: nothing else");
    ValidateRect(w, NULL);
    CHECK_MSG(GetQueueStatus(QS_PAINT) == 0, "validated: no QS_PAINT");

    // A send from another thread waits in the queue until a look at it.
    sender_args a = {w, msg_pending, 4, 0};
    HANDLE thread = CreateThread(NULL, 0, sender_main, &a, 0, NULL);
    if (CHECK_MSG(wait_for_status(QS_SENDMESSAGE), "a send from another thread shows as QS_SENDMESSAGE")) {
        check_status("a send waits", QS_SENDMESSAGE);
        CHECK_MSG(GetQueueStatus(QS_POSTMESSAGE | QS_PAINT | QS_INPUT) == 0, "a send waits: nothing else");
    }
    // The procedure runs inside this call, on this thread, and that releases the sender. It must
    // precede the wait below: with nobody looking at the queue, the sender would stay blocked
    // until wait_or_die ends the program. FALSE is right because a handled send is not a message
    // to return.
    CHECK_MSG(!PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE), "PeekMessage handles the send and has nothing to return");
    wait_or_die(thread, "the sender");
    CHECK_MSG(a.result == 5, "the sender got the procedure's result");
    CHECK_MSG(GetQueueStatus(QS_SENDMESSAGE) == 0, "handled: no QS_SENDMESSAGE");

    // A send whose window is destroyed before it is handled still comes
    // back (with 0), and the sends queued behind it are handled.
    HWND doomed = create_target();
    HWND kept = create_target();
    // The result starts at -1, so a 0 found later was stored by the returning send and not left
    // from the start.
    sender_args to_doomed = {doomed, msg_pending, 1, -1};
    HANDLE first_sender = CreateThread(NULL, 0, sender_main, &to_doomed, 0, NULL);
    if (CHECK_MSG(wait_for_status(QS_SENDMESSAGE), "a send to a window about to go waits")) {
        // Lives in this block alone, so its sender has to be waited for before the block ends.
        sender_args to_kept = {kept, msg_pending, 8, 0};
        HANDLE second_sender = CreateThread(NULL, 0, sender_main, &to_kept, 0, NULL);
        Sleep(100); // most likely queued behind the first; either order holds
        // Destroyed while the send is still unhandled: GetQueueStatus saw it, but no call in
        // between has processed it.
        DestroyWindow(doomed);
        PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE);
        wait_or_die(first_sender, "the sender to the destroyed window");
        CHECK_MSG(to_doomed.result == 0, "a send to a window destroyed before handling: 0");
        DWORD start = GetTickCount();
        // The second send may reach the queue after the peek above, so the queue is looked at
        // until that thread has ended. The zero wait merely asks whether it has, and the tick
        // count bounds the loop.
        while (WaitForSingleObject(second_sender, 0) == WAIT_TIMEOUT && GetTickCount() - start < limit_ms)
            PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE);
        wait_or_die(second_sender, "the sender behind it");
        CHECK_MSG(to_kept.result == 9, "the send behind it is handled");
    } else {
        // The first send was not seen in time, yet its thread exists. Destroying the window lets a
        // send to it come back, so the thread can be waited for.
        DestroyWindow(doomed);
        wait_or_die(first_sender, "the sender to the destroyed window");
    }
    DestroyWindow(kept);
    DestroyWindow(w);
}

// ---- ReplyMessage ---------------------------------------------------------------

DWORD WINAPI pump_main(void *arg)
{
    HWND *out = (HWND *)arg;
    *out = create_target();
    MSG m;
    // GetMessage returns 0 for WM_QUIT and -1 on an error; the comparison with 0 ends the loop for
    // both, where a plain truth test would spin on -1.
    while (GetMessageA(&m, 0, 0, 0) > 0)
        DispatchMessageA(&m);
    // A window can be destroyed only by the thread that created it, so the tests post WM_QUIT and
    // leave this to the pump.
    DestroyWindow(*out);
    return 0;
}

// Starts a thread that pumps for its window; the window, NULL when it did
// not come in time.
HWND start_pump(HANDLE *thread)
{
    // Static, so the address given to the thread stays valid even if the window comes after this
    // function has given up waiting.
    static HWND window;
    // The variable is shared by all calls, so the window of an earlier pump has to be cleared
    // before the new thread starts, or the loop below would return at once with the old handle.
    window = NULL;
    *thread = CreateThread(NULL, 0, pump_main, &window, 0, NULL);
    DWORD start = GetTickCount();
    while (!window && GetTickCount() - start < limit_ms)
        Sleep(5);
    // The caller gets the thread's handle as well and ends the pump by posting WM_QUIT to the
    // window, then waiting for the thread.
    return window;
}

void test_reply()
{
    // Outside any send there is nobody to answer.
    CHECK_MSG(!ReplyMessage(1), "ReplyMessage outside a send: FALSE");
    CHECK_MSG(!InSendMessage(), "InSendMessage outside a send: FALSE");
    CHECK_MSG(InSendMessageEx(NULL) == ISMEX_NOSEND, "InSendMessageEx outside a send: ISMEX_NOSEND");

    // A send of the own thread is no send from another thread.
    HWND own = create_target();
    // Presets opposite to what is expected: if msg_own did not run, these values would fail the
    // checks below.
    reply_first = TRUE;
    reply_in_send = TRUE;
    ismex_before = 0xFF;
    CHECK_MSG(SendMessageA(own, msg_own, 0, 0) == 9, "an own-thread send gets the procedure's result");
    CHECK_MSG(!reply_first, "ReplyMessage in a send of the own thread: FALSE");
    CHECK_MSG(!reply_in_send && ismex_before == ISMEX_NOSEND, "InSendMessage(Ex) there: no send");
    DestroyWindow(own);

    // A receiver on another thread replies early.
    HANDLE pump;
    HWND remote = start_pump(&pump);
    if (!CHECK_MSG(remote != NULL, "the receiver's window"))
        return;
    // Created before the sender starts, because the receiver waits for it as soon as the message
    // arrives. Manual reset keeps it set, whichever thread gets there first.
    sender_has_result = CreateEventA(NULL, TRUE, FALSE, NULL);
    reply_first = FALSE;
    reply_second = TRUE;
    reply_in_send = FALSE;
    ismex_before = 0;
    ismex_after = 0;
    sender_saw = -1;
    sender_args a = {remote, msg_reply, 0, 0};
    HANDLE sender = CreateThread(NULL, 0, sender_main, &a, 0, NULL);
    // This thread does not own the window, so it can simply block here; the pump thread handles
    // the send.
    wait_or_die(sender, "the replied-to sender");
    CHECK_MSG(a.result == 42, "the sender gets the replied value, not the later return, got " +
                                  std::to_string((long)a.result));
    // The procedure goes on after the sender has its answer: what it saw
    // is read once its thread has ended.
    PostMessageA(remote, WM_QUIT, 0, 0);
    // Ending the receiver guarantees that its handler has finished, so the values it stored after
    // the reply are final when they are read.
    wait_or_die(pump, "the receiver");
    CHECK_MSG(reply_first, "the first ReplyMessage: TRUE");
    // The mask picks out the two bits that matter: sent, and not yet replied to. After the reply
    // both must be set.
    CHECK_MSG((ismex_before & (ISMEX_SEND | ISMEX_REPLIED)) == ISMEX_SEND,
              "InSendMessageEx before the reply: ISMEX_SEND, got " + hex(ismex_before));
    CHECK_MSG(!reply_second, "a second ReplyMessage in the same handler: FALSE");
    CHECK_MSG((ismex_after & (ISMEX_SEND | ISMEX_REPLIED)) == (ISMEX_SEND | ISMEX_REPLIED),
              "InSendMessageEx after the reply: ISMEX_SEND | ISMEX_REPLIED, got " + hex(ismex_after));
    // Closed last, because the receiver waits for it inside its handler.
    CloseHandle(sender_has_result);
}

// A message for another thread's window is not dispatched: that window's
// procedure runs on its own thread only.
void test_dispatch_to_other_thread()
{
    HANDLE pump;
    HWND remote = start_pump(&pump);
    if (!CHECK_MSG(remote != NULL, "the other thread's window"))
        return;
    // Built by hand, without a queue. The procedure would turn wParam 4 into 5, so a result of 0
    // shows that it did not run.
    MSG m = {};
    m.hwnd = remote;
    m.message = msg_pending;
    m.wParam = 4;
    SetLastError(0);
    LRESULT r = DispatchMessageA(&m);
    // Read straight after the call, before the calls that build the check's text can change it.
    DWORD error = GetLastError();
    CHECK_MSG(r == 0 && error == ERROR_MESSAGE_SYNC_ONLY,
              "DispatchMessageA of another thread's window: 0, ERROR_MESSAGE_SYNC_ONLY, got " + std::to_string(r) +
                  ", " + std::to_string(error));
    SetLastError(0);
    r = DispatchMessageW(&m);
    error = GetLastError();
    CHECK_MSG(r == 0 && error == ERROR_MESSAGE_SYNC_ONLY, "DispatchMessageW of it: the same");
    // The same window and message do give 5 by a send, so the refusals above come from the thread
    // and not from a bad window.
    CHECK_MSG(SendMessageA(remote, msg_pending, 4, 0) == 5, "a send to it is answered by its procedure");
    PostMessageA(remote, WM_QUIT, 0, 0);
    wait_or_die(pump, "the other thread");
}

// ---- A <-> W translation ---------------------------------------------------------

struct seen_message {
    // What wide_proc or ansi_proc received, kept after the call. Strings are copied into cls and
    // title, because pointers in a translated MDICREATESTRUCT need not outlive the call. The
    // pointers in mdi_w and mdi_a are therefore not to be followed later; comparing one with an
    // atom is fine.
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool mdi;
    MDICREATESTRUCTW mdi_w;
    MDICREATESTRUCTA mdi_a;
    std::u16string cls_w, title_w;
    std::string cls_a, title_a;
};
// One record for both procedures. The tests reset it before a send they examine, so a message that
// does not arrive cannot pass on old values.
seen_message seen;

// Returned for recorded messages, so a test sees that the procedure's own result comes back
// through the translation.
const LRESULT seen_result = 0x5EE;

LRESULT CALLBACK wide_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages outside these groups, such as those of creation and destruction, go to the default
    // procedure: the window can be made at all, and they do not overwrite the record. The key
    // range includes WM_CHAR and its relatives.
    if (message >= WM_USER || message == WM_MDICREATE || (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
        (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)) {
        seen.message = message;
        seen.wParam = wParam;
        seen.lParam = lParam;
        seen.mdi = message == WM_MDICREATE && lParam;
        if (seen.mdi) {
            seen.mdi_w = *(const MDICREATESTRUCTW *)lParam;
            // An atom is a small number in place of a pointer, and reading it as text would fault,
            // so such a class is recorded as empty text.
            seen.cls_w = !IS_INTRESOURCE(seen.mdi_w.szClass) ? std::u16string(seen.mdi_w.szClass) : u"";
            seen.title_w = seen.mdi_w.szTitle ? std::u16string(seen.mdi_w.szTitle) : u"";
        }
        return seen_result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Takes the same messages as wide_proc but reads the MDI record in its ANSI form. The two
// conditions must stay alike, since test_characters sends the same messages to both.
LRESULT CALLBACK ansi_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER || message == WM_MDICREATE || (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
        (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)) {
        seen.message = message;
        seen.wParam = wParam;
        seen.lParam = lParam;
        seen.mdi = message == WM_MDICREATE && lParam;
        if (seen.mdi) {
            seen.mdi_a = *(const MDICREATESTRUCTA *)lParam;
            seen.cls_a = !IS_INTRESOURCE(seen.mdi_a.szClass) ? std::string(seen.mdi_a.szClass) : "";
            seen.title_a = seen.mdi_a.szTitle ? std::string(seen.mdi_a.szTitle) : "";
        }
        return seen_result;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void test_mdicreate(HWND wide, HWND ansi)
{
    // Just a recognisable value to compare on arrival, not the handle of a loaded module.
    HINSTANCE owner = (HINSTANCE)0x00400000;
    // A \x escape takes all hex digits that follow, so the letters after it matter: in "T\xeetre"
    // it stops at t and gives 0xEE. Byte 0x80 is the euro sign in code page 1252, which a plain
    // widening to U+0080 would miss.
    MDICREATESTRUCTA ma = {"Cl\xe9s", "T\xeetre \x80", owner, 11, 22, 333, 444, WS_VISIBLE | WS_CAPTION,
                           (LPARAM)0x12345678};
    seen = seen_message();
    LRESULT r = SendMessageA(wide, WM_MDICREATE, 0, (LPARAM)&ma);
    CHECK_MSG(r == seen_result && seen.mdi, "WM_MDICREATE, ANSI to a wide procedure: arrives");
    const MDICREATESTRUCTW &w = seen.mdi_w;
    CHECK_MSG(w.hOwner == owner && w.x == 11 && w.y == 22 && w.cx == 333 && w.cy == 444 &&
                  w.style == (WS_VISIBLE | WS_CAPTION) && w.lParam == (LPARAM)0x12345678,
              "WM_MDICREATE, ANSI to wide: the numbers intact");
    CHECK_MSG(seen.cls_w == u"Cl\u00e9s" && seen.title_w == u"T\u00eetre \u20ac",
              "WM_MDICREATE, ANSI to wide: the strings in code page 1252, got " + check::visible16(seen.cls_w) +
                  " " + check::visible16(seen.title_w));

    // The way back, with negative numbers that must keep their sign: x is -5 and lParam is -2.
    MDICREATESTRUCTW mw = {u"Cl\u00e9s", u"T\u00eetre \u20ac", owner, -5, 6, 70, 80, WS_CHILD, (LPARAM)-2};
    seen = seen_message();
    r = SendMessageW(ansi, WM_MDICREATE, 0, (LPARAM)&mw);
    CHECK_MSG(r == seen_result && seen.mdi, "WM_MDICREATE, wide to an ANSI procedure: arrives");
    const MDICREATESTRUCTA &a = seen.mdi_a;
    CHECK_MSG(a.hOwner == owner && a.x == -5 && a.y == 6 && a.cx == 70 && a.cy == 80 && a.style == WS_CHILD &&
                  a.lParam == (LPARAM)-2,
              "WM_MDICREATE, wide to ANSI: the numbers intact");
    CHECK_TEXT(seen.cls_a + "|" + seen.title_a, "Cl\xe9s|T\xeetre \x80", "WM_MDICREATE, wide to ANSI: the strings");

    // A class given as an atom passes as it is.
    ma.szClass = (LPCSTR)MAKEINTATOM(0xC123);
    seen = seen_message();
    SendMessageA(wide, WM_MDICREATE, 0, (LPARAM)&ma);
    CHECK_MSG(seen.mdi && seen.mdi_w.szClass == (LPCWSTR)MAKEINTATOM(0xC123), "WM_MDICREATE: an atom for the class");
}

void test_characters(HWND wide, HWND ansi)
{
    static const UINT char_messages[] = {WM_CHAR, WM_DEADCHAR, WM_SYSCHAR, WM_SYSDEADCHAR};
    // Pairs in code page 1252. For 'a', 0xE9 and 0xFF the two numbers are equal; 0x80 and 0x9F
    // become U+20AC and U+0178, so these two show whether a real conversion took place.
    static const struct {
        unsigned char ansi;
        WCHAR wide;
    } chars[] = {{'a', u'a'}, {0xE9, 0x00E9}, {0x80, 0x20AC}, {0xFF, 0x00FF}, {0x9F, 0x0178}};
    for (UINT message : char_messages)
        for (const auto &c : chars) {
            std::string what = "message " + hex(message) + " with " + hex(c.ansi);
            seen = seen_message();
            // The lParam of a character message is no text and has to arrive unchanged in both
            // directions.
            SendMessageA(wide, message, c.ansi, 0x00210001);
            CHECK_MSG(seen.message == message && seen.wParam == c.wide && seen.lParam == 0x00210001,
                      what + ": ANSI to wide gives " + hex(c.wide) + ", got " + hex(seen.wParam));
            seen = seen_message();
            SendMessageW(ansi, message, c.wide, 0x00210001);
            CHECK_MSG(seen.message == message && seen.wParam == c.ansi && seen.lParam == 0x00210001,
                      what + ": wide to ANSI gives " + hex(c.ansi) + ", got " + hex(seen.wParam));
        }

    // Messages whose parameters are no text pass as they are, both ways.
    static const UINT plain[] = {WM_CTLCOLORMSGBOX, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,
                                 WM_CTLCOLORDLG,    WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC, WM_KEYDOWN,
                                 WM_KEYUP,          WM_SYSKEYDOWN,     WM_USER + 1,       WM_APP + 99};
    // Its low byte is 0xE9 and there are bits far above a character, so a translation that took it
    // for one would cut it down and be seen.
    const WPARAM handle_like = 0x01E9A0E9;
    for (UINT message : plain)
        for (int dir = 0; dir < 2; dir++) {
            seen = seen_message();
            LRESULT r = dir ? SendMessageW(ansi, message, handle_like, (LPARAM)ansi)
                            : SendMessageA(wide, message, handle_like, (LPARAM)wide);
            CHECK_MSG(r == seen_result && seen.message == message && seen.wParam == handle_like &&
                          seen.lParam == (LPARAM)(dir ? ansi : wide),
                      "message " + hex(message) + (dir ? " wide to ANSI" : " ANSI to wide") +
                          ": the parameters unchanged, got " + hex(seen.wParam));
            // Through PostMessage and DispatchMessage the same.
            seen = seen_message();
            // A MSG filled in by position: window, message, wParam, lParam, time and point. It
            // goes straight to DispatchMessage, so no queue is involved.
            MSG m = {dir ? ansi : wide, message, (WPARAM)0xE9, 0, 0, {0, 0}};
            if (dir)
                DispatchMessageW(&m);
            else
                DispatchMessageA(&m);
            CHECK_MSG(seen.message == message && seen.wParam == 0xE9,
                      "message " + hex(message) + " dispatched: wParam unchanged, got " + hex(seen.wParam));
        }

    // A character posted and dispatched is translated as a send is.
    MSG m = {wide, WM_CHAR, 0xE9, 1, 0, {0, 0}};
    seen = seen_message();
    DispatchMessageA(&m);
    CHECK_MSG(seen.message == WM_CHAR && seen.wParam == 0x00E9, "WM_CHAR dispatched ANSI to wide: U+00E9");
    m.hwnd = ansi;
    m.wParam = 0x00E9;
    seen = seen_message();
    DispatchMessageW(&m);
    CHECK_MSG(seen.message == WM_CHAR && seen.wParam == 0xE9, "WM_CHAR dispatched wide to ANSI: 0xE9");
}

void test_call_window_proc(HWND wide)
{
    SetLastError(0);
    CHECK_MSG(CallWindowProcA(NULL, wide, WM_USER, 1, 2) == 0, "CallWindowProcA with no procedure: 0");
    CHECK_MSG(CallWindowProcW(NULL, wide, WM_USER, 1, 2) == 0, "CallWindowProcW with no procedure: 0");
    seen = seen_message();
    // wide_proc is passed as a plain function pointer and is called directly with the given
    // parameters.
    CHECK_MSG(CallWindowProcA(wide_proc, wide, WM_USER, 1, 2) == seen_result && seen.wParam == 1 && seen.lParam == 2,
              "CallWindowProcA calls the procedure given");
    // The ANSI call of a wide procedure's wrapper translates.
    WNDPROC wrapped = (WNDPROC)GetWindowLongPtrA(wide, GWLP_WNDPROC);
    seen = seen_message();
    CallWindowProcA(wrapped, wide, WM_CHAR, 0xE9, 0);
    CHECK_MSG(seen.message == WM_CHAR && seen.wParam == 0x00E9, "CallWindowProcA through the wrapper: U+00E9");
}

void test_translation()
{
    WNDCLASSW cw = {};
    // The register function used decides the window's kind: RegisterClassW makes windows of this
    // class Unicode, RegisterClassA makes those of the other ANSI. IsWindowUnicode confirms this
    // below, before the translation tests build on it.
    cw.lpfnWndProc = wide_proc;
    cw.hInstance = GetModuleHandleA(NULL);
    cw.lpszClassName = wide_class;
    WNDCLASSA ca = {};
    ca.lpfnWndProc = ansi_proc;
    ca.hInstance = GetModuleHandleA(NULL);
    ca.lpszClassName = ansi_class;
    if (!CHECK(RegisterClassW(&cw) && RegisterClassA(&ca)))
        return;
    HWND wide = CreateWindowExW(0, wide_class, u"wide", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0, 0,
                                GetModuleHandleA(NULL), NULL);
    HWND ansi = CreateWindowExA(0, ansi_class, "ansi", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0, 0,
                                GetModuleHandleA(NULL), NULL);
    if (!CHECK(wide && ansi))
        return;
    CHECK_MSG(IsWindowUnicode(wide) && !IsWindowUnicode(ansi), "the procedures' kinds");
    test_mdicreate(wide, ansi);
    test_characters(wide, ansi);
    test_call_window_proc(wide);
    DestroyWindow(wide);
    DestroyWindow(ansi);
}

// ---- more of retrieval: painting, WM_QUIT, the message time, waiting ---------------

// WM_PAINT comes while the window needs painting: PM_REMOVE does not take
// it away, validation does; the filters apply to it as to others.
void test_paint_retrieval()
{
    HWND w = create_target(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND other = create_target(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    if (!CHECK(w && other))
        return;
    // Both windows are painted now, so the one invalidated below is the sole reason for a WM_PAINT
    // in the cases.
    UpdateWindow(w);
    UpdateWindow(other);
    drain();
    InvalidateRect(w, NULL, FALSE);
    MSG m;
    // One invalidation serves the whole table, although the calls use PM_REMOVE: WM_PAINT stays
    // pending until the window is validated.
    struct paint_case {
        const char *what;
        HWND hwnd;
        UINT first, last;
        bool comes;
    } cases[] = {
        {"no filter", 0, 0, 0, true},
        {"its window", w, 0, 0, true},
        {"WM_PAINT alone", 0, WM_PAINT, WM_PAINT, true},
        {"another window", other, 0, 0, false},
        {"thread messages only", (HWND)-1, 0, 0, false},
        {"a range below WM_PAINT", 0, WM_NULL + 1, WM_PAINT - 1, false},
        {"a range above WM_PAINT", 0, WM_PAINT + 1, WM_USER, false},
    };
    for (const paint_case &c : cases) {
        m = {};
        BOOL got = PeekMessageA(&m, c.hwnd, c.first, c.last, PM_REMOVE);
        CHECK_MSG(got == (BOOL)c.comes && (!c.comes || (m.message == WM_PAINT && m.hwnd == w)),
                  std::string("WM_PAINT for ") + c.what + (c.comes ? ": comes" : ": does not come") + ", got " +
                      hex(got ? m.message : 0));
    }
    CHECK_MSG(PeekMessageA(&m, 0, 0, 0, PM_REMOVE) && m.message == WM_PAINT, "PM_REMOVE left WM_PAINT there");
    // Validation ends the request for painting without any WM_PAINT being dispatched.
    ValidateRect(w, NULL);
    CHECK_MSG(!PeekMessageA(&m, 0, 0, 0, PM_REMOVE), "validated: no WM_PAINT");

    // Posted messages come before WM_PAINT.
    InvalidateRect(w, NULL, FALSE);
    PostMessageA(w, WM_APP, 0, 0);
    CHECK_MSG(PeekMessageA(&m, 0, 0, 0, PM_REMOVE) && m.message == WM_APP, "a posted message before WM_PAINT");
    CHECK_MSG(PeekMessageA(&m, 0, 0, 0, PM_REMOVE) && m.message == WM_PAINT, "then WM_PAINT");
    ValidateRect(w, NULL);

    // Dispatching another message to the window leaves it to be painted.
    InvalidateRect(w, NULL, FALSE);
    PostMessageA(w, WM_APP, 0, 0);
    CHECK_MSG(PeekMessageA(&m, 0, 0, 0, PM_REMOVE) && m.message == WM_APP, "a posted message, taken");
    DispatchMessageA(&m);
    CHECK_MSG(PeekMessageA(&m, 0, 0, 0, PM_REMOVE) && m.message == WM_PAINT && m.hwnd == w,
              "and dispatched: WM_PAINT still comes");
    // The default procedure begins and ends painting, which validates the window, so the next peek
    // must find nothing.
    DispatchMessageA(&m);
    CHECK_MSG(!PeekMessageA(&m, 0, 0, 0, PM_REMOVE), "painted by the default procedure: no more WM_PAINT");
    DestroyWindow(other);
    DestroyWindow(w);
}

void test_quit()
{
    drain();
    PostQuitMessage(0x1234);
    MSG m = {};
    CHECK_MSG(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE) && m.message == WM_QUIT && m.wParam == 0x1234,
              "WM_QUIT seen with PM_NOREMOVE");
    CHECK_MSG(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE) && m.message == WM_QUIT, "and still there");
    // Posted after PostQuitMessage but returned first: WM_QUIT is held back until no posted
    // message is left.
    PostMessageA(0, WM_APP, 5, 0);
    CHECK_MSG(PeekMessageA(&m, 0, 0, 0, PM_REMOVE) && m.message == WM_APP, "a posted message comes before WM_QUIT");
    // Nothing else is queued now, so GetMessage returns at once with the quit and takes it.
    CHECK_MSG(GetMessageA(&m, 0, 0, 0) == FALSE && m.message == WM_QUIT && m.wParam == 0x1234,
              "GetMessage: FALSE and WM_QUIT with its code");
    CHECK_MSG(!PeekMessageA(&m, 0, 0, 0, PM_REMOVE), "WM_QUIT taken once");
}

// GetMessageTime is the time of the message last taken.
void test_message_time()
{
    drain();
    MSG m = {};
    PostMessageA(0, WM_APP, 0, 0);
    PeekMessageA(&m, 0, 0, 0, PM_REMOVE);
    DWORD first = m.time;
    CHECK_MSG((DWORD)GetMessageTime() == first, "GetMessageTime: the time of the message taken");
    Sleep(60);
    PostMessageA(0, WM_APP, 0, 0);
    // The bound is 40 and not 60 ms because the tick count moves in coarse steps. The subtraction
    // is unsigned and stays right if the count wraps.
    CHECK_MSG(GetMessageA(&m, 0, 0, 0) && m.time - first >= 40, "a later message has a later time");
    CHECK_MSG((DWORD)GetMessageTime() == m.time, "GetMessageTime follows GetMessage");
}

// MsgWaitForMultipleObjects returns for a queue that has something of the
// asked kinds, and not for other kinds (here with no time to wait).
void test_wait_masks()
{
    HWND w = create_target(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    if (!CHECK(w))
        return;
    // Painted and drained first, so an unwanted QS_PAINT cannot make the cases for posted messages
    // return.
    UpdateWindow(w);
    drain();
    struct wait_case {
        const char *what;
        int state; // 0 posted, 1 thread message, 2 after PostQuitMessage, 3 an invalid window
        DWORD mask;
        bool returns;
    } cases[] = {
        {"posted, QS_POSTMESSAGE", 0, QS_POSTMESSAGE, true},
        {"posted, QS_ALLPOSTMESSAGE", 0, QS_ALLPOSTMESSAGE, true},
        {"posted, QS_ALLINPUT", 0, QS_ALLINPUT, true},
        {"posted, QS_KEY", 0, QS_KEY, false},
        {"posted, QS_MOUSE", 0, QS_MOUSE, false},
        {"posted, QS_PAINT", 0, QS_PAINT, false},
        {"posted, QS_SENDMESSAGE", 0, QS_SENDMESSAGE, false},
        {"a thread message, QS_POSTMESSAGE", 1, QS_POSTMESSAGE, true},
        {"a thread message, QS_INPUT", 1, QS_INPUT, false},
        {"quit, QS_POSTMESSAGE", 2, QS_POSTMESSAGE, true},
        {"quit, QS_INPUT", 2, QS_INPUT, false},
        {"an invalid window, QS_PAINT", 3, QS_PAINT, true},
        {"an invalid window, QS_POSTMESSAGE", 3, QS_POSTMESSAGE, false},
        {"an invalid window, QS_INPUT", 3, QS_INPUT, false},
    };
    for (const wait_case &c : cases) {
        // Each case begins with a fresh arrival: nothing has looked at it.
        if (c.state == 0)
            PostMessageA(w, WM_APP, 0, 0);
        else if (c.state == 1)
            PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
        else if (c.state == 2)
            PostQuitMessage(0);
        else
            InvalidateRect(w, NULL, FALSE);
        // There is no handle to wait for and a time-out of 0, so the call merely reports. The
        // queue's index equals the number of handles, here 0, hence WAIT_OBJECT_0.
        DWORD r = MsgWaitForMultipleObjects(0, NULL, FALSE, 0, c.mask);
        CHECK_MSG(r == (c.returns ? WAIT_OBJECT_0 : (DWORD)WAIT_TIMEOUT),
                  std::string("MsgWaitForMultipleObjects, ") + c.what + ": " +
                      (c.returns ? "the queue" : "a time-out") + ", got " + hex(r));
        if (c.state == 3)
            ValidateRect(w, NULL);
        // Takes out whatever the case left, WM_QUIT included, so the next case starts from an
        // empty queue.
        drain();
    }
    // A signalled object comes before the queue, by its index.
    HANDLE e = CreateEventA(NULL, TRUE, TRUE, NULL);
    PostMessageA(w, WM_APP, 0, 0);
    CHECK_MSG(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_ALLINPUT) == WAIT_OBJECT_0, "a signalled event: 0");
    // The event is manual-reset and stays signalled after a wait, so it would win again without
    // this.
    ResetEvent(e);
    PostMessageA(w, WM_APP, 0, 0);
    // With one handle the queue's index is 1, which is how the two sources are told apart.
    CHECK_MSG(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_ALLINPUT) == WAIT_OBJECT_0 + 1, "then the queue: 1");
    drain();
    CloseHandle(e);
    DestroyWindow(w);
}

// SendMessageTimeout: the procedure's result through the last parameter.
void test_send_timeout()
{
    HWND w = create_target();
    DWORD_PTR result = 0;
    // The return value says only that the send succeeded; the procedure's answer, 10 + 1, arrives
    // through the pointer.
    CHECK_MSG(SendMessageTimeoutA(w, msg_pending, 10, 0, SMTO_NORMAL, 1000, &result) && result == 11,
              "SendMessageTimeoutA: nonzero, the result stored");
    result = 0;
    CHECK_MSG(SendMessageTimeoutW(w, msg_pending, 20, 0, SMTO_NORMAL, 1000, &result) && result == 21,
              "SendMessageTimeoutW: nonzero, the result stored");
    CHECK_MSG(SendMessageTimeoutW(w, msg_pending, 20, 0, SMTO_NORMAL, 1000, NULL), "no place for the result: nonzero");
    DestroyWindow(w);
    // The handle is used after its window was destroyed on purpose, to get the error.
    for (int wide = 0; wide < 2; wide++) {
        SetLastError(0);
        result = 77;
        LRESULT r = wide ? SendMessageTimeoutW(w, msg_pending, 0, 0, SMTO_NORMAL, 1000, &result)
                         : SendMessageTimeoutA(w, msg_pending, 0, 0, SMTO_NORMAL, 1000, &result);
        CHECK_MSG(r == 0 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
                  std::string(wide ? "W" : "A") + ": a destroyed window: 0, ERROR_INVALID_WINDOW_HANDLE");
    }
}

// HWND_BROADCAST reaches every top-level window, hidden or disabled, and
// no child.
void test_broadcast()
{
    HWND a = create_target();
    HWND b = create_target(WS_POPUP | WS_VISIBLE);
    HWND child = CreateWindowExA(0, target_class, "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a, 0,
                                 GetModuleHandleA(NULL), NULL);
    if (!CHECK(a && b && child))
        return;
    // Now a is hidden and b is visible but disabled, so between them they cover both states that a
    // broadcast must not skip.
    EnableWindow(b, FALSE);
    drain();
    auto count = [](HWND h) {
        int n = 0;
        // The comparison adds 1 for a match, so the sum is the number of deliveries to that
        // window.
        for (HWND s : broadcast_seen)
            n += s == h;
        return n;
    };
    for (int how = 0; how < 3; how++) {
        const char *what = how == 0 ? "SendMessageA" : how == 1 ? "SendMessageW" : "PostMessageA";
        broadcast_seen.clear();
        if (how == 0)
            SendMessageA(HWND_BROADCAST, msg_broadcast, 0, 0);
        else if (how == 1)
            SendMessageW(HWND_BROADCAST, msg_broadcast, 0, 0);
        else {
            CHECK_MSG(PostMessageA(HWND_BROADCAST, msg_broadcast, 0, 0), "PostMessage(HWND_BROADCAST): TRUE");
            // A posted broadcast waits in the queue, so the list must still be empty until the
            // loop below dispatches it.
            CHECK_MSG(broadcast_seen.empty(), "posted: nothing handled yet");
            MSG m;
            // The loop dispatches everything it gets, so a WM_PAINT of the visible window is
            // answered and cannot keep it going.
            while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE))
                DispatchMessageA(&m);
        }
        CHECK_MSG(count(a) == 1 && count(b) == 1,
                  std::string(what) + "(HWND_BROADCAST): each top-level window once");
        CHECK_MSG(count(child) == 0, std::string(what) + "(HWND_BROADCAST): no child");
    }
    // The child goes with its parent.
    DestroyWindow(a);
    DestroyWindow(b);
}

// ---- hooks: the errors, a hook set for a thread before it used a window,
// and HCBT_CREATEWND's record changed by a hook of the other character set

volatile LONG cbt_creates;
// On only while test_hooks creates the window to be placed, so the placing hooks leave other
// windows alone.
bool cbt_moves;

LRESULT CALLBACK counting_cbt(int code, WPARAM wParam, LPARAM lParam)
{
    // Runs on the hooked thread while the test's thread reads the count later, hence the
    // interlocked increment.
    if (code == HCBT_CREATEWND)
        InterlockedIncrement(&cbt_creates);
    // The result must be passed on: a nonzero value for HCBT_CREATEWND would stop the window from
    // being made.
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// Places the windows it sees at 7,9 with size 111x77.
LRESULT CALLBACK placing_cbt_a(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && cbt_moves) {
        // The record is changed in place, and the system creates the window from the changed
        // values.
        CREATESTRUCTA *cs = ((CBT_CREATEWNDA *)lParam)->lpcs;
        cs->x = 7;
        cs->y = 9;
        cs->cx = 111;
        cs->cy = 77;
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

LRESULT CALLBACK placing_cbt_w(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && cbt_moves) {
        // The same change through the wide form of the record, for a hook set with
        // SetWindowsHookExW.
        CREATESTRUCTW *cs = ((CBT_CREATEWNDW *)lParam)->lpcs;
        cs->x = 7;
        cs->y = 9;
        cs->cx = 111;
        cs->cy = 77;
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

HANDLE late_go;

DWORD WINAPI late_user_main(void *)
{
    // Uses no window until the hook for it has been set.
    WaitForSingleObject(late_go, limit_ms);
    // The first use of a window by this thread; with the hook already set, it must be seen.
    HWND h = create_target();
    DestroyWindow(h);
    return 0;
}

void test_hooks()
{
    // Each row has one thing wrong. Thread id 0 asks for a hook on all threads, which needs a
    // module; the other rows name the current thread, so their error comes from the missing
    // procedure or the kind outside WH_MIN to WH_MAX.
    struct error_case {
        const char *what;
        int id;
        HOOKPROC proc;
        HINSTANCE module;
        DWORD tid;
        DWORD error;
    } errors[] = {
        {"a process-wide hook without a module", WH_CBT, counting_cbt, NULL, 0, ERROR_HOOK_NEEDS_HMOD},
        {"no procedure", WH_CBT, NULL, NULL, GetCurrentThreadId(), ERROR_INVALID_FILTER_PROC},
        {"a kind above the last", WH_MAX + 1, counting_cbt, NULL, GetCurrentThreadId(), ERROR_INVALID_HOOK_FILTER},
        {"a kind below the first", WH_MIN - 1, counting_cbt, NULL, GetCurrentThreadId(), ERROR_INVALID_HOOK_FILTER},
    };
    for (const error_case &c : errors)
        for (int wide = 0; wide < 2; wide++) {
            SetLastError(0);
            HHOOK h = wide ? SetWindowsHookExW(c.id, c.proc, c.module, c.tid)
                           : SetWindowsHookExA(c.id, c.proc, c.module, c.tid);
            CHECK_MSG(h == NULL && GetLastError() == c.error,
                      std::string(wide ? "SetWindowsHookExW, " : "SetWindowsHookExA, ") + c.what + ": NULL, error " +
                          std::to_string(c.error) + ", got " + std::to_string(GetLastError()));
            // A hook that was set against expectation is removed, so it cannot run during the
            // later checks.
            if (h)
                UnhookWindowsHookEx(h);
        }

    // A hook set for a thread that has not used a window yet is called
    // once that thread makes one.
    late_go = CreateEventA(NULL, TRUE, FALSE, NULL);
    DWORD tid = 0;
    HANDLE thread = CreateThread(NULL, 0, late_user_main, NULL, 0, &tid);
    cbt_creates = 0;
    // The thread is still waiting for late_go here, so the hook is certain to be there before its
    // first window.
    HHOOK hook = SetWindowsHookExA(WH_CBT, counting_cbt, NULL, tid);
    CHECK_MSG(hook != NULL, "a hook for a thread that has used no window");
    SetEvent(late_go);
    wait_or_die(thread, "the late window user");
    // The thread makes exactly one window and has ended by now, so the count is final.
    CHECK_MSG(cbt_creates == 1, "the hook saw that thread's window made, calls " + std::to_string(cbt_creates));
    UnhookWindowsHookEx(hook);
    CloseHandle(late_go);

    // The hook's changes to the creation record place the window, also
    // through the translation to the hook's character set.
    struct place_case {
        const char *what;
        bool hook_wide, create_wide;
    } places[] = {
        {"ANSI hook, ANSI window", false, false},
        {"ANSI hook, wide window", false, true},
        {"wide hook, ANSI window", true, false},
        {"wide hook, wide window", true, true},
    };
    // The classes decide the procedures and the create call the character set of the record, so
    // the mixed rows make the system translate the record to the hook's form and its changes back.
    for (const place_case &c : places) {
        HHOOK h = c.hook_wide ? SetWindowsHookExW(WH_CBT, placing_cbt_w, NULL, GetCurrentThreadId())
                              : SetWindowsHookExA(WH_CBT, placing_cbt_a, NULL, GetCurrentThreadId());
        cbt_moves = true;
        HWND w = c.create_wide ? CreateWindowExW(0, wide_class, u"placed", WS_POPUP, 100, 200, 30, 40, 0, 0,
                                                 GetModuleHandleA(NULL), NULL)
                               : CreateWindowExA(0, ansi_class, "placed", WS_POPUP, 100, 200, 30, 40, 0, 0,
                                                 GetModuleHandleA(NULL), NULL);
        cbt_moves = false;
        UnhookWindowsHookEx(h);
        RECT r = {};
        GetWindowRect(w, &r);
        // From left 7 and width 111 follows right 118, from top 9 and height 77 follows bottom 86.
        // The window was asked for at 100,200 with size 30x40, so ignored changes would show.
        CHECK_MSG(w && r.left == 7 && r.top == 9 && r.right == 118 && r.bottom == 86,
                  std::string(c.what) + ": placed where the hook said, got " + std::to_string(r.left) + "," +
                      std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
        DestroyWindow(w);
    }
}

// ---- waking on invalidation --------------------------------------------------------

struct invalidator_args {
    // Lives on the waiter's stack for one round; the waiter ends the thread before the round is
    // over.
    HWND hwnd;
    HANDLE woken; // set by the waiter once it has come back
};

DWORD WINAPI invalidator_main(void *arg)
{
    invalidator_args *a = (invalidator_args *)arg;
    // Gives the main thread time to be blocked in its wait, so that the invalidation has to wake
    // it and is not found on entry.
    Sleep(200);
    InvalidateRect(a->hwnd, NULL, FALSE);
    // A waiter the invalidation did not wake is woken here, late, by
    // something else: the test then sees the wrong message and the time.
    if (WaitForSingleObject(a->woken, 2000) == WAIT_TIMEOUT)
        PostMessageA(a->hwnd, WM_APP + 30, 0, 0);
    return 0;
}

void test_paint_wakes()
{
    HWND w = create_target(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    if (!CHECK(w))
        return;
    for (int how = 0; how < 3; how++) {
        UpdateWindow(w);
        drain();
        // A paint request already pending would end the wait at once and prove nothing about
        // waking.
        if (!CHECK_MSG(GetQueueStatus(QS_PAINT) == 0, "painted before the wait"))
            break;
        invalidator_args a = {w, CreateEventA(NULL, TRUE, FALSE, NULL)};
        HANDLE thread = CreateThread(NULL, 0, invalidator_main, &a, 0, NULL);
        DWORD start = GetTickCount();
        MSG m = {};
        const char *what;
        if (how == 0) {
            what = "GetMessage";
            GetMessageA(&m, 0, 0, 0);
        } else if (how == 1) {
            what = "WaitMessage";
            WaitMessage();
            // WaitMessage returns no message, so it is fetched here. If there is none, m keeps its
            // zeros and the check for WM_PAINT fails.
            PeekMessageA(&m, 0, 0, 0, PM_REMOVE);
        } else {
            what = "MsgWaitForMultipleObjects(QS_PAINT)";
            CHECK_MSG(MsgWaitForMultipleObjects(0, NULL, FALSE, limit_ms, QS_PAINT) == WAIT_OBJECT_0,
                      "MsgWaitForMultipleObjects: the queue");
            PeekMessageA(&m, 0, 0, 0, PM_REMOVE);
        }
        DWORD took = GetTickCount() - start;
        // Set as soon as the waiter is back: otherwise the thread would wait its 2000 ms and post
        // the substitute message after all.
        SetEvent(a.woken);
        CHECK_MSG(m.message == WM_PAINT && m.hwnd == w,
                  std::string(what) + ": woken by another thread's InvalidateRect, got " + hex(m.message));
        // A proper wake comes after about 200 ms, the substitute after about 200 + 2000 = 2200 ms.
        // 1500 lies between them, with room for a slow machine.
        CHECK_MSG(took < 1500, std::string(what) + ": woken at once, took " + std::to_string(took) + " ms");
        // Lets the default procedure validate the window, so the next round starts painted.
        if (m.message == WM_PAINT)
            DispatchMessageA(&m);
        wait_or_die(thread, "the invalidator");
        CloseHandle(a.woken);
        // After the thread has ended nothing more can arrive from it, so this also removes a
        // substitute message posted late.
        drain();
    }
    DestroyWindow(w);
}

} // namespace

int main()
{
    // create_target needs this class on every thread that calls it, so without it no test could
    // work and the program reports and stops.
    if (!CHECK(register_test_class(target_class, target_proc)))
        return check::summary("user32_queues");
    test_thread_messages();
    test_filters();
    test_input_filters();
    test_queue_status();
    test_reply();
    test_dispatch_to_other_thread();
    test_translation();
    test_paint_retrieval();
    test_quit();
    test_message_time();
    test_wait_masks();
    test_send_timeout();
    test_broadcast();
    test_hooks();
    test_paint_wakes();
    return check::summary("user32_queues");
}
