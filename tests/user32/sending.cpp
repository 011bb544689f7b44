// SendMessage within a thread and between threads: a send to a window of
// the own thread calls its procedure directly; a send to another thread's
// window blocks until that thread handles it in its message retrieval, and
// the procedure's result comes back.  While it waits, the sender still
// handles messages sent to its own windows.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

constexpr UINT msg_compute = WM_APP + 1;   // returns wParam * 3 + 1
constexpr UINT msg_posted = WM_APP + 2;    // posted; only counted
constexpr UINT msg_quit = WM_APP + 3;      // posted; the receiver quits its loop
constexpr UINT msg_call_back = WM_APP + 4; // sends msg_compute to the window in lParam
constexpr UINT msg_nested = WM_APP + 5;    // sends itself lParam more times; the depth plus wParam
constexpr UINT msg_exit = WM_APP + 6;      // ends the receiving thread inside the procedure
constexpr DWORD limit_ms = 20000;          // generous bound for anything to finish

const char target_class[] = "SendingTarget";

// What the target procedure saw, for the checks that follow a send.
volatile DWORD compute_thread;   // thread that ran msg_compute last
volatile BOOL compute_in_send;   // InSendMessage() inside msg_compute
volatile LONG compute_calls;     // how often msg_compute ran
volatile LONG caller_in_send;    // set by the own-thread sender around its call

LRESULT CALLBACK target_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case msg_compute:
        compute_thread = GetCurrentThreadId();
        compute_in_send = InSendMessage();
        InterlockedIncrement(&compute_calls);
        return (LRESULT)(wParam * 3 + 1);
    case msg_quit:
        PostQuitMessage(0);
        return 0;
    case msg_call_back:
        return SendMessageA((HWND)lParam, msg_compute, wParam, 0) + 100;
    case msg_nested:
        if (lParam > 0)
            return SendMessageA(hwnd, msg_nested, wParam, lParam - 1) + 1;
        return (LRESULT)wParam;
    case msg_exit:
        ExitThread(7);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND create_target(void)
{
    return CreateWindowExA(0, target_class, "target", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                           GetModuleHandleA(NULL), NULL);
}

// Runs fn on a thread of its own and waits for it within the limit; a
// thread that hangs (a deadlocked send) ends the whole program as a failure.
DWORD run_bounded(LPTHREAD_START_ROUTINE fn, void *arg, const char *what)
{
    DWORD id = 0;
    HANDLE thread = CreateThread(NULL, 0, fn, arg, 0, &id);
    if (!CHECK_MSG(thread != NULL, std::string(what) + ": thread started"))
        return 0;
    if (!CHECK_MSG(WaitForSingleObject(thread, limit_ms) == WAIT_OBJECT_0,
                   std::string(what) + ": finished within the limit")) {
        check::summary("user32_sending");
        fflush(stdout);
        ExitProcess(1);
    }
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

// A receiver thread: owns a target window and runs a message loop.
struct receiver {
    HWND hwnd = 0;
    DWORD thread_id = 0;
    HANDLE thread = 0;
    HANDLE ready = 0;           // set once the window exists
    HANDLE go = 0;              // when set, the loop starts only after it is signalled
    volatile LONG in_loop = 0;  // set just before the first GetMessageA
    UINT filter_first = 0;      // GetMessageA's message filter
    UINT filter_last = 0;
    std::vector<UINT> returned; // messages that GetMessageA returned
};

DWORD WINAPI receiver_main(void *arg)
{
    receiver *r = (receiver *)arg;
    r->hwnd = create_target();
    SetEvent(r->ready);
    if (!r->hwnd)
        return 1;
    if (r->go)
        WaitForSingleObject(r->go, INFINITE);
    InterlockedExchange(&r->in_loop, 1);
    MSG msg;
    while (GetMessageA(&msg, 0, r->filter_first, r->filter_last) > 0) {
        r->returned.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    r->returned.push_back(msg.message);
    DestroyWindow(r->hwnd);
    return 0;
}

bool start_receiver(receiver &r, bool wait_for_go)
{
    r.ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    r.go = wait_for_go ? CreateEventA(NULL, TRUE, FALSE, NULL) : 0;
    r.thread = CreateThread(NULL, 0, receiver_main, &r, 0, &r.thread_id);
    if (!CHECK(r.thread != NULL))
        return false;
    if (!CHECK(WaitForSingleObject(r.ready, limit_ms) == WAIT_OBJECT_0))
        return false;
    return CHECK(r.hwnd != 0);
}

// Ends the receiver's loop with posted messages and waits for it.
void stop_receiver(receiver &r, const char *what)
{
    CHECK(PostMessageA(r.hwnd, msg_posted, 0, 0));
    CHECK(PostMessageA(r.hwnd, msg_quit, 0, 0));
    if (!CHECK_MSG(WaitForSingleObject(r.thread, limit_ms) == WAIT_OBJECT_0, std::string(what) + ": receiver ended")) {
        // The receiver still uses r: nothing can go on safely.
        check::summary("user32_sending");
        fflush(stdout);
        ExitProcess(1);
    }
    // GetMessageA returned the posted messages only, never a sent one.
    std::vector<UINT> expected = {msg_posted, msg_quit, WM_QUIT};
    std::string seen;
    for (UINT m : r.returned)
        seen += " " + std::to_string(m);
    CHECK_MSG(r.returned == expected, std::string(what) + ": GetMessageA returned exactly the posted messages, got" + seen);
    CloseHandle(r.thread);
    CloseHandle(r.ready);
    if (r.go)
        CloseHandle(r.go);
}

// A send to a window of the own thread runs the procedure inside the call,
// on the calling thread, and queues nothing.
void test_own_thread_send()
{
    HWND hwnd = create_target();
    if (!CHECK(hwnd != 0))
        return;
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
        ;

    static const WPARAM inputs[] = {0, 1, 7, 0x1000};
    for (WPARAM input : inputs) {
        std::string what = "own-thread send of " + std::to_string(input);
        LONG calls = compute_calls;
        compute_thread = 0;
        compute_in_send = TRUE;
        LRESULT result = SendMessageA(hwnd, msg_compute, input, 0);
        CHECK_MSG(result == (LRESULT)(input * 3 + 1), what + ": result");
        CHECK_MSG(compute_calls == calls + 1, what + ": procedure ran once");
        CHECK_MSG(compute_thread == GetCurrentThreadId(), what + ": procedure ran on the calling thread");
        CHECK_MSG(!compute_in_send, what + ": InSendMessage is FALSE for a send of the own thread");
    }
    CHECK_MSG(!PeekMessageA(&msg, 0, 0, 0, PM_REMOVE), "own-thread sends queue nothing");

    // Sends nest inside the procedure, each result handed back to its caller.
    CHECK_MSG(SendMessageA(hwnd, msg_nested, 1000, 50) == 1050, "own-thread sends nested 50 deep");
    CHECK(DestroyWindow(hwnd));
}

// The receiver sits in GetMessageA when the sends come.
DWORD WINAPI send_while_waiting(void *arg)
{
    receiver *r = (receiver *)arg;
    // Give the receiver time to enter GetMessageA; a send that arrives
    // earlier must work as well, so nothing depends on this.
    Sleep(100);
    for (WPARAM input = 1; input <= 5; input++) {
        std::string what = "cross-thread send of " + std::to_string(input);
        compute_thread = 0;
        compute_in_send = FALSE;
        LRESULT result = SendMessageA(r->hwnd, msg_compute, input, 0);
        CHECK_MSG(result == (LRESULT)(input * 3 + 1), what + ": result comes back");
        CHECK_MSG(compute_thread == r->thread_id, what + ": handled on the receiver's thread");
        CHECK_MSG(compute_in_send, what + ": InSendMessage is TRUE for a send from another thread");
    }
    return 0;
}

void run_waiting_receiver(const char *what, UINT filter_first, UINT filter_last)
{
    receiver r;
    r.filter_first = filter_first;
    r.filter_last = filter_last;
    if (!start_receiver(r, false))
        return;
    CHECK(GetWindowThreadProcessId(r.hwnd, NULL) == r.thread_id);
    run_bounded(send_while_waiting, &r, what);
    stop_receiver(r, what);
}

void test_send_to_waiting_receiver()
{
    run_waiting_receiver("unfiltered receiver", 0, 0);
}

// A window of another thread cannot be destroyed.
void test_foreign_destroy()
{
    receiver r;
    if (!start_receiver(r, false))
        return;
    CHECK_MSG(!DestroyWindow(r.hwnd), "DestroyWindow of another thread's window fails");
    CHECK_MSG(IsWindow(r.hwnd), "another thread's window survives DestroyWindow");
    stop_receiver(r, "foreign destroy");
}

// Sent messages are handled whatever GetMessageA's filter, and WM_QUIT is
// retrieved whatever the filter too.  Last, as a receiver that never sees
// its WM_QUIT ends the program.
void test_send_to_filtering_receiver()
{
    run_waiting_receiver("receiver filtering the posted messages only", msg_posted, msg_quit);
}

// The receiver is busy (in a kernel wait, which handles no messages) when
// the send comes; the send completes only once it reaches its loop.
struct busy_send {
    receiver *r;
    HANDLE about_to_send;
    LRESULT result;
    LONG loop_reached_at_return;
};

DWORD WINAPI send_to_busy(void *arg)
{
    busy_send *s = (busy_send *)arg;
    SetEvent(s->about_to_send);
    s->result = SendMessageA(s->r->hwnd, msg_compute, 9, 0);
    s->loop_reached_at_return = s->r->in_loop;
    return 0;
}

DWORD WINAPI release_busy_receiver(void *arg)
{
    busy_send *s = (busy_send *)arg;
    DWORD id;
    HANDLE sender = CreateThread(NULL, 0, send_to_busy, s, 0, &id);
    if (!sender)
        return 1;
    WaitForSingleObject(s->about_to_send, limit_ms);
    Sleep(100); // let the send reach its wait
    SetEvent(s->r->go);
    DWORD waited = WaitForSingleObject(sender, limit_ms);
    CloseHandle(sender);
    return waited == WAIT_OBJECT_0 ? 0 : 2;
}

void test_send_to_busy_receiver()
{
    receiver r;
    if (!start_receiver(r, true))
        return;
    busy_send s = {&r, CreateEventA(NULL, TRUE, FALSE, NULL), 0, 0};
    compute_thread = 0;
    DWORD code = run_bounded(release_busy_receiver, &s, "send to a busy receiver");
    CHECK_MSG(code == 0, "send to a busy receiver: sender finished");
    CHECK_MSG(s.result == 28, "send to a busy receiver: result comes back");
    CHECK_MSG(s.loop_reached_at_return == 1, "send to a busy receiver: returned only after the receiver reached its loop");
    CHECK_MSG(compute_thread == r.thread_id, "send to a busy receiver: handled on the receiver's thread");
    CloseHandle(s.about_to_send);
    stop_receiver(r, "busy receiver");
}

// While the sender waits, the receiver sends back to a window of the
// sender's thread; the sender handles that inside its own SendMessageA.
struct call_back_send {
    receiver *r;
    DWORD sender_thread;
    DWORD inner_thread;
    LRESULT result;
};

DWORD WINAPI send_with_call_back(void *arg)
{
    call_back_send *s = (call_back_send *)arg;
    s->sender_thread = GetCurrentThreadId();
    HWND own = create_target();
    if (!own)
        return 1;
    compute_thread = 0;
    s->result = SendMessageA(s->r->hwnd, msg_call_back, 4, (LPARAM)own);
    s->inner_thread = compute_thread;
    DestroyWindow(own);
    return 0;
}

void test_send_with_call_back()
{
    receiver r;
    if (!start_receiver(r, false))
        return;
    call_back_send s = {&r, 0, 0, 0};
    DWORD code = run_bounded(send_with_call_back, &s, "send with a send back to the sender");
    CHECK_MSG(code == 0, "send with call back: sender's window created");
    CHECK_MSG(s.result == 4 * 3 + 1 + 100, "send with call back: both results come back");
    CHECK_MSG(s.inner_thread == s.sender_thread, "send with call back: inner send handled on the waiting sender's thread");
    stop_receiver(r, "call-back receiver");
}

// The receiver's thread ends while it handles the send: the sender is let
// go with 0, and the receiver's window goes with its thread.
struct exit_send {
    receiver *r;
    LRESULT result;
};

DWORD WINAPI send_to_exiting(void *arg)
{
    exit_send *s = (exit_send *)arg;
    s->result = SendMessageA(s->r->hwnd, msg_exit, 0, 0);
    return 0;
}

void test_receiver_ends_in_send()
{
    receiver r;
    if (!start_receiver(r, false))
        return;
    exit_send s = {&r, 1};
    run_bounded(send_to_exiting, &s, "send to a receiver that ends inside it");
    CHECK_MSG(s.result == 0, "send to a receiver that ends inside it: result 0, got " + std::to_string(s.result));
    CHECK_MSG(WaitForSingleObject(r.thread, limit_ms) == WAIT_OBJECT_0, "the ended receiver's thread is gone");
    DWORD code = 0;
    GetExitCodeThread(r.thread, &code);
    CHECK_MSG(code == 7, "the receiver ended through its procedure");
    CHECK_MSG(!IsWindow(r.hwnd), "the ended receiver's window went with its thread");
    SetLastError(0);
    CHECK_MSG(SendMessageA(r.hwnd, msg_compute, 1, 0) == 0 && GetLastError() == ERROR_INVALID_WINDOW_HANDLE,
              "a later send to the gone window fails at once");
    CloseHandle(r.thread);
    CloseHandle(r.ready);
}

} // namespace

int main()
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = target_proc;
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpszClassName = target_class;
    if (!CHECK(RegisterClassA(&cls) != 0))
        return check::summary("user32_sending");

    test_own_thread_send();
    test_send_to_waiting_receiver();
    test_send_to_busy_receiver();
    test_send_with_call_back();
    test_foreign_destroy();
    test_receiver_ends_in_send();
    test_send_to_filtering_receiver();
    return check::summary("user32_sending");
}
