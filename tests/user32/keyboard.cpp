// The keyboard beyond the suite's sequences: modifiers released in other
// orders, the right-hand keys and two SHIFT keys at once, GetKeyState
// (which follows the messages taken from the queue) against
// GetAsyncKeyState (which follows the events), key messages for the
// active window when nothing has the focus, the queue's order and exact
// message ranges, TranslateMessage with the key state, and SendInput's
// errors.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

const char key_class[] = "KeyboardTest";
// main creates it before any test runs. It is also the default argument of drain, which is
// evaluated at each call and so sees the handle set by then.
HWND window;

// One keyboard event. The flags combine UP and EXT below, and 0 is a plain press.
struct key {
    WORD vk;
    WORD scan;
    DWORD flags;
};

const DWORD UP = KEYEVENTF_KEYUP, EXT = KEYEVENTF_EXTENDEDKEY;

// Sends all events in a single SendInput call and returns how many it took, which callers compare
// with the number sent. The vector starts out zeroed, so the fields not set here, such as the
// time, are 0.
UINT send_keys(const std::vector<key> &keys)
{
    std::vector<INPUT> in(keys.size());
    for (size_t i = 0; i < keys.size(); i++) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i].vk;
        in[i].ki.wScan = keys[i].scan;
        in[i].ki.dwFlags = keys[i].flags;
    }
    return SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
}

// The messages waiting for the window, as "MESSAGE wParam lParam" with
// hexadecimal numbers, separated by blanks; WM_PAINT is left out.
std::string drain(HWND hwnd = window)
{
    std::string out;
    MSG m;
    // Messages are removed, not just looked at, so besides emptying the queue this brings the
    // thread's key state up to date. Tests call it for that effect too and ignore the text.
    while (PeekMessageA(&m, hwnd, 0, 0, PM_REMOVE)) {
        if (m.message == WM_PAINT) {
            // Painted, so that it is not made again.
            DispatchMessageA(&m);
            continue;
        }
        // Messages without a short name are given as four hexadecimal digits, without parameters:
        // WM_APP appears as 8000.
        const char *name = m.message == WM_KEYDOWN      ? "KD"
                           : m.message == WM_KEYUP      ? "KU"
                           : m.message == WM_SYSKEYDOWN ? "SD"
                           : m.message == WM_SYSKEYUP   ? "SU"
                           : m.message == WM_CHAR       ? "CH"
                           : m.message == WM_SYSCHAR    ? "SC"
                                                        : NULL;
        char item[48];
        if (name)
            snprintf(item, sizeof(item), "%s %02x %08lx", name, m.wParam, (unsigned long)m.lParam);
        else
            snprintf(item, sizeof(item), "%04x", m.message);
        // The blank goes before every item but the first, so the text can be compared whole, and
        // an empty queue gives an empty string.
        if (!out.empty())
            out += ' ';
        out += item;
    }
    return out;
}

// Compares the messages each key sequence leaves in the queue, then checks which of the sided keys
// count as down while one of a pair is held.
void test_sequences()
{
    struct sequence {
        const char *what;
        std::vector<key> keys;
        const char *expected;
    };
    // To read the expected lParam, take e02a0001: 80000000 is the release, 40000000 the key having
    // been down, 20000000 ALT being held, 2a the scan code and 1 the repeat count. An extended key
    // adds 01000000, as in 21380001.
    const sequence cases[] = {
        {"SHIFT released before ALT: the release of ALT is no system key",
         {{VK_SHIFT, 0x2A, 0}, {VK_MENU, 0x38, 0}, {VK_SHIFT, 0x2A, UP}, {VK_MENU, 0x38, UP}},
         "KD 10 002a0001 SD 12 20380001 SU 10 e02a0001 KU 12 c0380001"},
        {"CTRL released before ALT: CTRL's release is a system key, ALT's is not",
         {{VK_CONTROL, 0x1D, 0}, {VK_MENU, 0x38, 0}, {VK_CONTROL, 0x1D, UP}, {VK_MENU, 0x38, UP}},
         "KD 11 001d0001 KD 12 20380001 SU 11 e01d0001 KU 12 c0380001"},
        {"ALT released before CTRL",
         {{VK_CONTROL, 0x1D, 0}, {VK_MENU, 0x38, 0}, {VK_MENU, 0x38, UP}, {VK_CONTROL, 0x1D, UP}},
         "KD 11 001d0001 KD 12 20380001 KU 12 c0380001 KU 11 c01d0001"},
        {"ALT pressed and released alone",
         {{VK_MENU, 0x38, 0}, {VK_MENU, 0x38, UP}},
         "SD 12 20380001 SU 12 c0380001"},
        {"ALT, X with ALT held twice, in between X released",
         {{VK_MENU, 0x38, 0}, {'X', 0x2D, 0}, {'X', 0x2D, UP}, {'X', 0x2D, 0}, {'X', 0x2D, UP}, {VK_MENU, 0x38, UP}},
         "SD 12 20380001 SD 58 202d0001 SU 58 e02d0001 SD 58 202d0001 SU 58 e02d0001 KU 12 c0380001"},
        {"the right ALT: extended, and a system key alone",
         {{VK_MENU, 0x38, EXT}, {VK_MENU, 0x38, EXT | UP}},
         "SD 12 21380001 SU 12 c1380001"},
        {"both SHIFT keys: the second press finds SHIFT down",
         {{VK_LSHIFT, 0x2A, 0}, {VK_RSHIFT, 0x36, 0}, {VK_LSHIFT, 0x2A, UP}, {VK_RSHIFT, 0x36, UP}},
         "KD 10 002a0001 KD 10 40360001 KU 10 c02a0001 KU 10 c0360001"},
        {"a key held down repeats with the previous state set",
         {{'A', 0x1E, 0}, {'A', 0x1E, 0}, {'A', 0x1E, UP}},
         "KD 41 001e0001 KD 41 401e0001 KU 41 c01e0001"},
    };
    // Every sequence releases all the keys it presses and is drained after, so the next one starts
    // with no key down and an empty queue.
    for (const sequence &c : cases) {
        CHECK_MSG(send_keys(c.keys) == c.keys.size(), std::string(c.what) + ": every event is taken");
        CHECK_TEXT(drain(), c.expected, c.what);
    }

    // With both SHIFT keys down, SHIFT stays down until the second goes up.
    send_keys({{VK_LSHIFT, 0x2A, 0}, {VK_RSHIFT, 0x36, 0}, {VK_LSHIFT, 0x2A, UP}});
    // A negative result means that the key is down, since the down state is the top bit of the
    // SHORT.
    CHECK_MSG(GetAsyncKeyState(VK_SHIFT) < 0, "SHIFT is down while the right SHIFT is");
    CHECK_MSG(GetAsyncKeyState(VK_LSHIFT) >= 0 && GetAsyncKeyState(VK_RSHIFT) < 0, "the sides are told apart");
    // The release is sent separately so that the state between the two releases could be looked
    // at.
    send_keys({{VK_RSHIFT, 0x36, UP}});
    CHECK_MSG(GetAsyncKeyState(VK_SHIFT) >= 0, "SHIFT is up with both sides up");
    // Takes the messages of both calls out, or they would turn up in the next text compared. The
    // thread's key state also catches up here.
    drain();

    // The right ALT sets VK_RMENU, not VK_LMENU.
    send_keys({{VK_MENU, 0x38, EXT}});
    CHECK_MSG(GetAsyncKeyState(VK_RMENU) < 0 && GetAsyncKeyState(VK_LMENU) >= 0, "the right ALT is VK_RMENU");
    // Released with the extended flag as well, so that it is the right ALT that goes up and not
    // the left one.
    send_keys({{VK_MENU, 0x38, EXT | UP}});
    drain();
}

void test_key_state()
{
    // The thread's key state changes as it takes the key messages, not
    // before; looking without taking changes nothing.
    send_keys({{VK_SHIFT, 0x2A, 0}});
    // The message is still waiting in the queue at this point, which is what makes the two states
    // differ: the asynchronous one is down, the thread's still up.
    CHECK_MSG(GetAsyncKeyState(VK_SHIFT) < 0, "the event sets the asynchronous state at once");
    CHECK_MSG(GetKeyState(VK_SHIFT) >= 0, "the thread's state waits for the message");
    MSG m;
    // PM_NOREMOVE leaves the message where it is, so the same one can be taken two lines further
    // down.
    CHECK(PeekMessageA(&m, window, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    CHECK_MSG(GetKeyState(VK_SHIFT) >= 0, "looking at the message does not change it");
    CHECK(PeekMessageA(&m, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    CHECK_MSG(GetKeyState(VK_SHIFT) < 0, "taking the message does");
    // The event named plain VK_SHIFT with scan code 2A, yet the left key is set as well.
    CHECK_MSG(GetKeyState(VK_LSHIFT) < 0, "and the left SHIFT with it");
    send_keys({{VK_SHIFT, 0x2A, UP}});
    // Sending the release is not enough for GetKeyState: its message has to be taken first.
    drain();
    CHECK_MSG(GetKeyState(VK_SHIFT) >= 0, "SHIFT is up again");

    // A posted key message is no input: the key state does not follow it.
    PostMessageA(window, WM_KEYDOWN, VK_CONTROL, 0x001D0001);
    // Taking the posted message is the step that would change the state if it were real input.
    // Without it the check below would prove nothing.
    drain();
    CHECK_MSG(GetKeyState(VK_CONTROL) >= 0, "a posted WM_KEYDOWN leaves the key state alone");

    // Each press toggles the key.
    SHORT before = GetKeyState(VK_CAPITAL) & 1;
    // The low bit of the key state is the toggle. A press flips it and the release does not, so
    // one press and release changes it once.
    send_keys({{VK_CAPITAL, 0x3A, 0}, {VK_CAPITAL, 0x3A, UP}});
    drain();
    CHECK_MSG((GetKeyState(VK_CAPITAL) & 1) != before, "CAPS LOCK toggles");
    // A second stroke also puts CAPS LOCK back for the tests that follow.
    send_keys({{VK_CAPITAL, 0x3A, 0}, {VK_CAPITAL, 0x3A, UP}});
    drain();
    CHECK_MSG((GetKeyState(VK_CAPITAL) & 1) == before, "and toggles back");

    // GetKeyboardState and SetKeyboardState are the same state.
    BYTE state[256];
    CHECK(GetKeyboardState(state));
    // 80 is down and 01 is toggled. GetKeyState returns the byte widened to a SHORT with its sign,
    // so 81 is read back as FF81.
    state['Q'] = 0x81;
    CHECK(SetKeyboardState(state));
    CHECK_MSG(GetKeyState('Q') == (SHORT)0xFF81, "SetKeyboardState: down and toggled");
    // Q is cleared again because no event will ever release it: it was set down directly in the
    // state.
    state['Q'] = 0;
    SetKeyboardState(state);
    CHECK_MSG(!GetKeyboardState(NULL) && GetLastError() == ERROR_INVALID_PARAMETER, "GetKeyboardState(NULL)");
}

void test_queue()
{
    // Keys go to the active window as system keys when nothing has the
    // focus.
    SetFocus(NULL);
    // ALT is not held here, so the messages are system keys without the 20000000 bit: 002d0001,
    // where the ALT sequences have 202d0001.
    send_keys({{'X', 0x2D, 0}, {'X', 0x2D, UP}});
    CHECK_TEXT(drain(), "SD 58 002d0001 SU 58 c02d0001", "no focus: system keys for the active window");
    // Puts the focus back, as the rest of the tests expect ordinary key messages.
    SetFocus(window);

    // No character arises from synthesised keys that nobody translates.
    send_keys({{'X', 0x2D, 0}, {'X', 0x2D, UP}, {VK_RETURN, 0x1C, 0}, {VK_RETURN, 0x1C, UP}});
    CHECK_TEXT(drain(), "KD 58 002d0001 KU 58 c02d0001 KD 0d 001c0001 KU 0d c01c0001", "no WM_CHAR without translation");

    // Posted messages come before input, and a range takes nothing outside
    // it.
    send_keys({{'X', 0x2D, 0}});
    // The two posted messages are the direct neighbours of the key range, 00ff and 0109, so a
    // range check that is off by one at either end would return one of them.
    PostMessageA(window, WM_KEYFIRST - 1, 0, 0);
    PostMessageA(window, WM_KEYLAST + 1, 0, 0);
    MSG m;
    // The key press is found although two posted messages are ahead of it, and these stay in the
    // queue for the final text.
    CHECK(PeekMessageA(&m, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) && m.message == WM_KEYDOWN);
    CHECK_MSG(!PeekMessageA(&m, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE), "nothing else lies in the key range");
    // The release is sent before WM_APP is posted, yet the text below has it last: what counts is
    // posted or input, not the order of the calls.
    send_keys({{'X', 0x2D, UP}});
    PostMessageA(window, WM_APP, 0, 0);
    CHECK_TEXT(drain(), "00ff 0109 8000 KU 58 c02d0001", "posted messages first, then input");
}

void test_translate()
{
    // The three bytes go straight into the key state: 0x80 is a key held down, 1 a key toggled on.
    struct translation {
        const char *what;
        UINT message;
        WPARAM vk;
        BYTE shift, capital, control;
        const char *expected;
    };
    // The characters follow from the key 'X', which is 58: with CTRL it gives 58 - 40 = 18, and
    // SHIFT and CAPS LOCK together cancel out to the small letter 78. The lParam of the key
    // message is passed on unchanged.
    const translation cases[] = {
        {"a letter", WM_KEYDOWN, 'X', 0, 0, 0, "CH 78 002d0001"},
        {"a letter with SHIFT", WM_KEYDOWN, 'X', 0x80, 0, 0, "CH 58 002d0001"},
        {"a letter with CAPS LOCK on", WM_KEYDOWN, 'X', 0, 1, 0, "CH 58 002d0001"},
        {"with both", WM_KEYDOWN, 'X', 0x80, 1, 0, "CH 78 002d0001"},
        {"a letter with CTRL", WM_KEYDOWN, 'X', 0, 0, 0x80, "CH 18 002d0001"},
        {"a digit with SHIFT", WM_KEYDOWN, '1', 0x80, 0, 0, "CH 21 002d0001"},
        {"a system key", WM_SYSKEYDOWN, 'X', 0, 0, 0, "SC 78 002d0001"},
        {"a key without a character", WM_KEYDOWN, VK_F1, 0, 0, 0, ""},
    };
    // `saved` is the state before the test and goes back at the end, so no modifier stays set for
    // later tests.
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    for (const translation &c : cases) {
        // Starting from the saved state each time keeps one case's modifiers out of the next.
        memcpy(state, saved, sizeof(state));
        state[VK_SHIFT] = c.shift;
        state[VK_CAPITAL] = c.capital;
        state[VK_CONTROL] = c.control;
        SetKeyboardState(state);
        // The key message is built by hand and does not pass through the queue. All that drain can
        // find afterwards is the character made from it.
        MSG m = {window, c.message, c.vk, 0x002d0001, 0, {0, 0}};
        // The result says whether it was a key message, not whether a character came of it: F1
        // must give TRUE as well and leave the queue empty.
        CHECK_MSG(TranslateMessage(&m), std::string(c.what) + ": TranslateMessage says it is a key message");
        CHECK_TEXT(drain(), c.expected, c.what);
    }
    SetKeyboardState(saved);
    MSG up = {window, WM_KEYUP, 'X', (LPARAM)0xC02D0001, 0, {0, 0}};
    MSG other = {window, WM_APP, 'X', 0, 0, {0, 0}};
    // The order within the condition matters: drain must look at the queue after the translation.
    CHECK_MSG(TranslateMessage(&up) && drain().empty(), "a key release is a key message without a character");
    CHECK_MSG(!TranslateMessage(&other), "other messages are not key messages");
}

void test_errors()
{
    // A press and a release of X with no scan code. Having both lets the mixed call below show
    // which of the two was taken.
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = 'X';
    in[1].type = INPUT_KEYBOARD;
    in[1].ki.wVk = 'X';
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SetLastError(0);
    // The size is 4 bytes short of a real record, and the call must take neither event.
    CHECK_MSG(SendInput(2, in, sizeof(INPUT) - 4) == 0 && GetLastError() == ERROR_INVALID_PARAMETER,
              "a wrong record size: nothing, ERROR_INVALID_PARAMETER");
    CHECK_MSG(SendInput(0, in, sizeof(INPUT)) == 0, "no events: none taken");
    CHECK_MSG(drain().empty(), "and nothing queued");
    // Only the type changes. The press becomes a mouse event while the release after it stays
    // valid.
    in[0].type = INPUT_MOUSE;
    CHECK_MSG(SendInput(2, in, sizeof(INPUT)) == 1, "only the key event of two is taken");
    // The scan code byte is zero because wScan was not set. There is no KD, as the press was
    // turned into the mouse event.
    CHECK_TEXT(drain(), "KU 58 c0000001", "its message");
}

} // namespace

int main()
{
    WNDCLASSA cls = {};
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = key_class;
    if (!CHECK(RegisterClassA(&cls)))
        return check::summary("user32_keyboard");
    window = CreateWindowExA(0, key_class, "keys", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, cls.hInstance, NULL);
    ShowWindow(window, SW_SHOW);
    // The expected texts rely on the focus: without it every key would arrive as a system key, as
    // test_queue shows, so the tests are not run.
    if (!CHECK_MSG(GetFocus() == window, "the shown window has the focus"))
        return check::summary("user32_keyboard");
    // Creating and showing the window may leave messages behind, which would otherwise stand at
    // the start of the first text.
    drain();
    test_sequences();
    test_key_state();
    test_queue();
    test_translate();
    test_errors();
    DestroyWindow(window);
    return check::summary("user32_keyboard");
}
