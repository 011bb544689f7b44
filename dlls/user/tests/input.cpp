/* Keyboard input sequence tests: presses and releases of ALT, X, SHIFT and
   CTRL synthesised with SendInput, in every order of pressing combined with
   every order of releasing, and the key messages they queue, compared with
   the module's own model of the keyboard.

   Everything runs inside the test window's first WM_SETFOCUS.  A watchdog
   ends the message loop if the focus never arrives, so that the test fails
   at once instead of waiting for the shell's time limit. */
#include <assert.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "test.h"

#define MAXKEYEVENTS 6
#define WATCHDOG_MS 30000

/* The synthesisable key events, in four columns; slot 0 is no key. */
static const char *key_names[16] = {"", "+alt", "-alt", "+X", "-X", "+shift", "-shift", "+ctrl", "-ctrl"};
static const DWORD key_vk[16] = {0, VK_MENU, VK_MENU, 'X', 'X', VK_SHIFT, VK_SHIFT, VK_CONTROL, VK_CONTROL};
static const DWORD key_scan[16] = {0, 0x38, 0x38, 0x2D, 0x2D, 0x2A, 0x2A, 0x1D, 0x1D};
static const DWORD key_flags[16] = {0, 0, KEYEVENTF_KEYUP, 0, KEYEVENTF_KEYUP, 0, KEYEVENTF_KEYUP, 0, KEYEVENTF_KEYUP};

/* A group of keys to press and release in every order. */
struct key_set {
    int count;
    int presses[6];
    int releases[6];
};

static const struct key_set key_sets[] = {
    {2, {1, 3}, {2, 4}},
    {3, {1, 3, 5}, {2, 4, 6}},
    {3, {1, 3, 7}, {2, 4, 8}},
    {3, {5, 3, 7}, {6, 4, 8}},
    {0, {0}, {0}},
};

/* The module's model of the keyboard: bit 7 of a key's byte is set while
   it is down. */
static BYTE key_state[256];
/* The key whose press last gave WM_SYSKEYDOWN, 0 for none. */
static BYTE remembered_key;

struct expected_key_message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

static const char *key_message_names[] = {
    "WM_KEYDOWN",   "WM_KEYUP",   "WM_CHAR",        "WM_DEADCHAR",     "WM_SYSKEYDOWN",
    "WM_SYSKEYUP",  "WM_SYSCHAR", "WM_SYSDEADCHAR", "WM_KEYLAST",
};

static int sequence_counter;
static DWORD event_time_counter = 0x10000000;
static HWND hWndTest;
static BOOL watchdog_fired;

/* The message the model predicts for one key event, which it then
   applies. */
static UINT predict_key_message(int slot, WPARAM *pwParam, LPARAM *plParam)
{
    UINT message;
    BYTE vk = (BYTE)key_vk[slot];
    LPARAM lParam = ((key_scan[slot] & 0xFF) << 16) | 1;

    if (!(key_flags[slot] & KEYEVENTF_KEYUP)) {
        if (key_state[vk] & 0x80)
            lParam |= 0x40000000;
        key_state[vk] |= 0x80;
        if ((key_state[VK_MENU] & 0x80) && !(key_state[VK_CONTROL] & 0x80)) {
            message = WM_SYSKEYDOWN;
            remembered_key = vk;
        } else {
            message = WM_KEYDOWN;
        }
    } else {
        if ((key_state[VK_MENU] & 0x80) &&
            (vk == VK_CONTROL || vk == VK_MENU || !(key_state[VK_CONTROL] & 0x80))) {
            if (vk == VK_MENU && remembered_key != VK_MENU)
                message = WM_KEYUP;
            else
                message = WM_SYSKEYUP;
            remembered_key = 0;
        } else {
            message = WM_KEYUP;
        }
        key_state[vk] &= ~0x80;
        lParam |= 0xC0000000;
    }
    if (key_state[VK_MENU] & 0x80)
        lParam |= 0x20000000;
    if (pwParam)
        *pwParam = vk;
    if (plParam)
        *plParam = lParam;
    return message;
}

/* One sequence of up to six events (slot 0: no event), and the messages
   it queues for the test window. */
static void run_key_sequence(HWND hWnd, int seqnr, const int *slots)
{
    INPUT inputs[MAXKEYEVENTS];
    struct expected_key_message expected[MAXKEYEVENTS];
    char description[MAXKEYEVENTS * 8 + 1];
    UINT evtctr = 0;
    int expected_count, i;
    MSG msg;

    remembered_key = 0;
    description[0] = 0;
    memset(inputs, 0, sizeof(inputs));
    for (i = 0; i < MAXKEYEVENTS; i++) {
        int slot = slots[i];
        inputs[evtctr].type = INPUT_KEYBOARD;
        inputs[evtctr].ki.wVk = (WORD)key_vk[slot];
        inputs[evtctr].ki.wScan = (WORD)key_scan[slot];
        inputs[evtctr].ki.dwFlags = key_flags[slot];
        inputs[evtctr].ki.dwExtraInfo = 0;
        inputs[evtctr].ki.time = ++event_time_counter;
        if (slot)
            evtctr++;
        strcat(description, key_names[slot]);
        if (slot)
            expected[i].message = predict_key_message(slot, &expected[i].wParam, &expected[i].lParam);
        else
            expected[i].message = 0;
    }
    for (expected_count = 0; expected_count < MAXKEYEVENTS && expected[expected_count].message; expected_count++)
        ;

    assert(evtctr <= MAXKEYEVENTS);
    assert(evtctr == SendInput(evtctr, &inputs[0], sizeof(INPUT)));

    trace("======== key stroke sequence #%d: %s =============\n", seqnr + 1, description);
    i = 0;
    while (PeekMessageA(&msg, hWnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        trace("message[%d] %-15s wParam %04x lParam %08lx time %lx\n", i, key_message_names[msg.message - WM_KEYFIRST],
              msg.wParam, (unsigned long)msg.lParam, msg.time);
        if (i < expected_count) {
            ok(msg.message == expected[i].message && msg.wParam == expected[i].wParam &&
                   msg.lParam == expected[i].lParam,
               "wrong message! expected:\nmessage[%d] %-15s wParam %04x lParam %08lx\n", i,
               key_message_names[expected[i].message - WM_KEYFIRST], expected[i].wParam,
               (unsigned long)expected[i].lParam);
        }
        i++;
    }
    trace("%d messages retrieved\n", i);
    ok(i == expected_count, "message count is wrong: got %d expected: %d\n", i, expected_count);
}

/* Every order of pressing with every order of releasing. */
static void run_key_set_orders(HWND hWnd, int nrkev, const int *presses, const int *releases)
{
    int slots[MAXKEYEVENTS];
    int i, j, k, l, m, n;

    assert(nrkev==2 || nrkev==3);
    memset(slots, 0, sizeof(slots));
    if (nrkev == 2) {
        for (i = 0; i < 2; i++) {
            for (j = 0; j < 2; j++) {
                slots[0] = presses[i];
                slots[1] = presses[1 - i];
                slots[2] = releases[j];
                slots[3] = releases[1 - j];
                run_key_sequence(hWnd, sequence_counter++, slots);
            }
        }
        return;
    }
    for (i = 0; i < 3; i++)
        for (j = 0; j < 3; j++) {
            if (j == i)
                continue;
            k = 3 - i - j;
            for (l = 0; l < 3; l++)
                for (m = 0; m < 3; m++) {
                    if (m == l)
                        continue;
                    n = 3 - l - m;
                    slots[0] = presses[i];
                    slots[1] = presses[j];
                    slots[2] = presses[k];
                    slots[3] = releases[l];
                    slots[4] = releases[m];
                    slots[5] = releases[n];
                    run_key_sequence(hWnd, sequence_counter++, slots);
                }
        }
}

static void run_key_sets(HWND hWnd)
{
    const struct key_set *p;

    for (p = key_sets; p->count; p++)
        run_key_set_orders(hWnd, p->count, p->presses, p->releases);
}

static LRESULT CALLBACK input_test_proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SETFOCUS:
        if (hWnd == hWndTest)
            run_key_sets(hWnd);
        DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

/* Ends the message loop when the window never received the focus. */
static HANDLE loop_done;
static DWORD main_thread;

static DWORD WINAPI watchdog(void *arg)
{
    (void)arg;
    if (WaitForSingleObject(loop_done, WATCHDOG_MS) == WAIT_TIMEOUT) {
        watchdog_fired = TRUE;
        PostThreadMessageA(main_thread, WM_QUIT, 0, 0);
    }
    return 0;
}

extern "C" void input_entry(void)
{
    MSG msg;
    WNDCLASSA wclass;
    HINSTANCE hInstance = GetModuleHandleA(NULL);
    HANDLE thread;

    memset(&wclass, 0, sizeof(wclass));
    wclass.lpszClassName = "InputSysKeyTestClass";
    wclass.style = CS_HREDRAW | CS_VREDRAW;
    wclass.lpfnWndProc = input_test_proc;
    wclass.hInstance = hInstance;
    wclass.hIcon = LoadIconA(0, IDI_APPLICATION);
    wclass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wclass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wclass.lpszMenuName = 0;
    wclass.cbClsExtra = 0;
    wclass.cbWndExtra = 0;
    assert(RegisterClassA( &wclass ));
    /* clang-format off */
    assert(hWndTest = CreateWindowA( wclass.lpszClassName, "InputSysKeyTest", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 100, 100, NULL, NULL, hInstance, NULL));
    /* clang-format on */

    main_thread = GetCurrentThreadId();
    loop_done = CreateEventA(NULL, TRUE, FALSE, NULL);
    thread = CreateThread(NULL, 0, watchdog, NULL, 0, NULL);

    ShowWindow(hWndTest, SW_SHOW);
    UpdateWindow(hWndTest);

    while (GetMessageA(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    SetEvent(loop_done);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(loop_done);
    if (watchdog_fired)
        ok(FALSE, "the test window did not receive the focus within %d ms; no key sequence ran\n", WATCHDOG_MS);
}
