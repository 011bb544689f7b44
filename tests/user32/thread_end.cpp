// What a thread leaves behind when it ends, and what others may still
// hand it: a sender that ends while it waits in a send withdraws its
// record (the receiver neither handles the message later nor answers into
// the gone sender's stack), the hooks set for a thread end with it even
// when it never used a window, and a posted WM_TIMER does not make
// DispatchMessage call whatever its lParam holds.
#include <windows.h>

#include <stdio.h>

#include <string>

#include "check.h"
#include "test_class.h"

namespace {

constexpr UINT msg_withdrawn = WM_APP + 1; // must never arrive
constexpr UINT msg_hold = WM_APP + 2;      // the receiver holds it until told, then replies
constexpr UINT msg_exit = WM_APP + 3;      // ends the sender's thread inside its procedure
constexpr DWORD limit_ms = 20000;

const char class_name[] = "ThreadEndTarget";

volatile LONG withdrawn_seen;
HANDLE holding, release_hold;
volatile BOOL reply_result = -1;

LRESULT CALLBACK target_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case msg_withdrawn:
        InterlockedIncrement(&withdrawn_seen);
        return 1;
    case msg_hold:
        SetEvent(holding);
        WaitForSingleObject(release_hold, limit_ms);
        // The sender is gone by now: nobody is there to answer.
        reply_result = ReplyMessage(5);
        return 9;
    case msg_exit:
        ExitThread(3);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND create_target()
{
    return CreateWindowExA(0, class_name, "target", WS_POPUP, 0, 0, 10, 10, 0, 0, GetModuleHandleA(NULL), NULL);
}

bool wait_for(HANDLE h, const char *what)
{
    if (CHECK_MSG(WaitForSingleObject(h, limit_ms) == WAIT_OBJECT_0, what))
        return true;
    check::summary("user32_thread_end");
    fflush(stdout);
    ExitProcess(1);
}

// The receiving thread: makes its window, then waits for `go` before it
// looks at its queue at all (or at once without one), and then pumps
// until `stop`.
struct receiver {
    HWND hwnd = 0;
    HANDLE ready = 0, go = 0, stop = 0, thread = 0;
};

DWORD WINAPI receiver_main(void *arg)
{
    receiver *r = (receiver *)arg;
    r->hwnd = create_target();
    SetEvent(r->ready);
    if (r->go)
        WaitForSingleObject(r->go, limit_ms);
    while (WaitForSingleObject(r->stop, 0) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(1, &r->stop, FALSE, 50, QS_ALLINPUT);
    }
    DestroyWindow(r->hwnd);
    return 0;
}

void start(receiver &r, bool wait_for_go)
{
    r.ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    r.go = wait_for_go ? CreateEventA(NULL, TRUE, FALSE, NULL) : 0;
    r.stop = CreateEventA(NULL, TRUE, FALSE, NULL);
    r.thread = CreateThread(NULL, 0, receiver_main, &r, 0, NULL);
    wait_for(r.ready, "the receiver made its window");
}

void finish(receiver &r)
{
    SetEvent(r.stop);
    wait_for(r.thread, "the receiver ended");
    CloseHandle(r.thread);
    CloseHandle(r.ready);
    CloseHandle(r.stop);
    if (r.go)
        CloseHandle(r.go);
}

// The sending thread: makes a window of its own (through which it is
// ended while it waits), then sends `message` to the receiver.
struct sender {
    HWND target = 0;
    UINT message = 0;
    HWND own = 0;
    HANDLE ready = 0, thread = 0;
};

DWORD WINAPI sender_main(void *arg)
{
    sender *s = (sender *)arg;
    s->own = create_target();
    SetEvent(s->ready);
    SendMessageA(s->target, s->message, 0, 0);
    return 0; // not reached: the thread ends inside the send
}

// Starts the sender, lets it send, and ends it from inside its wait: the
// main thread's send reaches the sender only while the sender waits in
// its own send, whose record is queued by then.
void send_and_end(sender &s)
{
    s.ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    s.thread = CreateThread(NULL, 0, sender_main, &s, 0, NULL);
    wait_for(s.ready, "the sender made its window");
    SendMessageA(s.own, msg_exit, 0, 0);
    wait_for(s.thread, "the sender ended inside its send");
    DWORD code = 0;
    GetExitCodeThread(s.thread, &code);
    CHECK_MSG(code == 3, "the sender ended through its procedure, code " + std::to_string(code));
    CloseHandle(s.thread);
    CloseHandle(s.ready);
}

void test_queued_send_withdrawn()
{
    receiver r;
    start(r, true);
    sender s;
    s.target = r.hwnd;
    s.message = msg_withdrawn;
    withdrawn_seen = 0;
    send_and_end(s);
    // Only now does the receiver look at its queue.
    SetEvent(r.go);
    Sleep(100);
    finish(r);
    CHECK_MSG(withdrawn_seen == 0, "a send whose sender has ended is not handled, seen " +
                                       std::to_string(withdrawn_seen) + " times");
}

void test_answer_to_gone_sender()
{
    receiver r;
    start(r, false);
    holding = CreateEventA(NULL, TRUE, FALSE, NULL);
    release_hold = CreateEventA(NULL, TRUE, FALSE, NULL);
    reply_result = -1;
    sender s;
    s.target = r.hwnd;
    s.message = msg_hold;
    s.ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    s.thread = CreateThread(NULL, 0, sender_main, &s, 0, NULL);
    wait_for(s.ready, "the sender made its window");
    wait_for(holding, "the receiver is handling the send");
    SendMessageA(s.own, msg_exit, 0, 0);
    wait_for(s.thread, "the sender ended while its message was handled");
    SetEvent(release_hold);
    finish(r);
    CHECK_MSG(reply_result == FALSE, "ReplyMessage finds no sender to answer once it has ended, got " +
                                         std::to_string(reply_result));
    CloseHandle(s.thread);
    CloseHandle(s.ready);
    CloseHandle(holding);
    CloseHandle(release_hold);
}

LRESULT CALLBACK cbt_proc(int code, WPARAM wParam, LPARAM lParam) { return CallNextHookEx(0, code, wParam, lParam); }

HANDLE hooked_go;
bool hooked_uses_windows;

DWORD WINAPI hooked_main(void *)
{
    WaitForSingleObject(hooked_go, limit_ms);
    if (hooked_uses_windows) {
        HWND h = create_target();
        DestroyWindow(h);
    }
    return 0;
}

// A hook set for another thread goes when that thread ends, whether the
// thread ever used a window or not.
void test_hooks_end_with_thread()
{
    for (int uses = 0; uses < 2; uses++) {
        hooked_uses_windows = uses != 0;
        hooked_go = CreateEventA(NULL, TRUE, FALSE, NULL);
        DWORD tid = 0;
        HANDLE thread = CreateThread(NULL, 0, hooked_main, NULL, 0, &tid);
        HHOOK hook = SetWindowsHookExA(WH_CBT, cbt_proc, NULL, tid);
        std::string what = uses ? "a thread that made a window" : "a thread that never used a window";
        CHECK_MSG(hook != NULL, "a hook is set for " + what);
        SetEvent(hooked_go);
        wait_for(thread, "the hooked thread ended");
        SetLastError(0);
        CHECK_MSG(!UnhookWindowsHookEx(hook) && GetLastError() == ERROR_INVALID_HOOK_HANDLE,
                  "the hook of " + what + " went with it");
        CloseHandle(thread);
        CloseHandle(hooked_go);
    }
}

volatile LONG timer_calls;
volatile LONG timer_window_calls;

void CALLBACK counting_timer(HWND, UINT, UINT_PTR, DWORD) { InterlockedIncrement(&timer_calls); }

LRESULT CALLBACK timer_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER)
        InterlockedIncrement(&timer_window_calls);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// No timer runs, so no lParam of a posted WM_TIMER is a timer procedure:
// neither a real function nor a made-up address is called, and the
// message is not handed to the window either.  A WM_TIMER without a
// procedure goes to the window as any message.
void test_posted_timer()
{
    HWND hwnd = create_target();
    SetWindowLongA(hwnd, GWL_WNDPROC, (LONG)timer_window_proc);
    const LPARAM procs[] = {(LPARAM)counting_timer, (LPARAM)0x1234, (LPARAM)0};
    for (LPARAM p : procs) {
        timer_calls = 0;
        timer_window_calls = 0;
        CHECK(PostMessageA(hwnd, WM_TIMER, 1, p));
        MSG msg;
        LRESULT r = -1;
        while (PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE))
            r = DispatchMessageA(&msg);
        char what[96];
        snprintf(what, sizeof(what), "a posted WM_TIMER with lParam %#lx", (unsigned long)p);
        CHECK_MSG(timer_calls == 0, std::string(what) + " calls no timer procedure");
        CHECK_MSG(timer_window_calls == (p ? 0 : 1), std::string(what) + (p ? " is dropped" : " reaches the window"));
        CHECK_MSG(r == 0, std::string(what) + ": DispatchMessage returns 0");
    }
    DestroyWindow(hwnd);
}

} // namespace

int main()
{
    if (!CHECK(register_test_class(class_name, target_proc)))
        return check::summary("user32_thread_end");
    test_queued_send_withdrawn();
    test_answer_to_gone_sender();
    test_hooks_end_with_thread();
    test_posted_timer();
    return check::summary("user32_thread_end");
}
