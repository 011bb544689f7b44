// The keyboard: synthesised key events (SendInput, keybd_event), the key
// state they leave, the key messages they queue, and the characters that
// TranslateMessage makes of them.  The rules are in docs/window-manager.md.
#include "wm.h"

#include <cstring>

namespace {

// The keyboard as the events left it (GetAsyncKeyState), and the key
// whose press was the last to give WM_SYSKEYDOWN, until a key release
// with ALT held consumes it.
BYTE async_keys[256];
BYTE last_sys_key;

const BYTE key_down = 0x80;
const BYTE key_toggled = 0x01;

// The left or right key behind a generic one, by the scan code (SHIFT) or
// the extended flag (CTRL, ALT).
int sided_key(int vk, unsigned scan, bool extended)
{
    switch (vk) {
    case VK_SHIFT: return (scan & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    }
    return vk;
}

// Messages carry the generic key.
int generic_key(int vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    }
    return vk;
}

// Marks a key down or up in a state array.  A generic key is down while
// either of its sides is; a press toggles the key.
void apply_key(BYTE *state, int generic, int sided, bool down)
{
    if (down) {
        if (!(state[generic] & key_down))
            state[generic] ^= key_toggled;
        if (sided != generic && !(state[sided] & key_down))
            state[sided] ^= key_toggled;
        state[generic] |= key_down;
        state[sided] |= key_down;
        return;
    }
    state[sided] &= static_cast<BYTE>(~key_down);
    if (sided == generic) {
        return;
    }
    int other = 0;
    switch (sided) {
    case VK_LSHIFT: other = VK_RSHIFT; break;
    case VK_RSHIFT: other = VK_LSHIFT; break;
    case VK_LCONTROL: other = VK_RCONTROL; break;
    case VK_RCONTROL: other = VK_LCONTROL; break;
    case VK_LMENU: other = VK_RMENU; break;
    case VK_RMENU: other = VK_LMENU; break;
    }
    if (!other || !(state[other] & key_down))
        state[generic] &= static_cast<BYTE>(~key_down);
}

bool is_down(const BYTE *state, int vk) { return (state[vk] & key_down) != 0; }

// One key event: the key state changes, and the key message goes to the
// focus window of the foreground window's thread (to its active window,
// as a system key, when nothing there has the focus).  Lock held.
void key_event(const KEYBDINPUT &ki)
{
    bool release = (ki.dwFlags & KEYEVENTF_KEYUP) != 0;
    bool extended = (ki.dwFlags & KEYEVENTF_EXTENDEDKEY) != 0;
    int vk = generic_key(ki.wVk & 0xFF);
    int sided = sided_key(ki.wVk & 0xFF, ki.wScan, extended);
    bool was_down = is_down(async_keys, vk);
    UINT message;
    if (!release) {
        apply_key(async_keys, vk, sided, true);
        // A key pressed with ALT and without CTRL is a system key.
        if (is_down(async_keys, VK_MENU) && !is_down(async_keys, VK_CONTROL)) {
            message = WM_SYSKEYDOWN;
            last_sys_key = static_cast<BYTE>(vk);
        } else {
            message = WM_KEYDOWN;
        }
    } else {
        // A release with ALT held is a system key unless CTRL is held too
        // (CTRL and ALT themselves excepted); the release of ALT is one
        // only when ALT's own press was the last system key, so that ALT
        // pressed and released alone reaches the menu and ALT+key does not.
        bool alt = is_down(async_keys, VK_MENU), ctrl = is_down(async_keys, VK_CONTROL);
        if (alt && (vk == VK_CONTROL || vk == VK_MENU || !ctrl)) {
            message = vk == VK_MENU && last_sys_key != VK_MENU ? WM_KEYUP : WM_SYSKEYUP;
            last_sys_key = 0;
        } else {
            message = WM_KEYUP;
        }
        apply_key(async_keys, vk, sided, false);
    }
    DWORD lparam = 1 | (static_cast<DWORD>(ki.wScan & 0xFF) << 16);
    if (extended)
        lparam |= 1u << 24;
    if (is_down(async_keys, VK_MENU))
        lparam |= 1u << 29;
    if (was_down || release)
        lparam |= 1u << 30;
    if (release)
        lparam |= 1u << 31;

    HWND foreground = GetForegroundWindow();
    wnd *f = find_wnd(foreground);
    std::shared_ptr<thread_state> target = f ? f->thread : current_thread();
    if (!target || !target->alive)
        return;
    HWND to = find_wnd(target->focus) ? target->focus : nullptr;
    if (!to) {
        to = find_wnd(target->active) ? target->active : nullptr;
        if (!to)
            return;
        if (message == WM_KEYDOWN)
            message = WM_SYSKEYDOWN;
        else if (message == WM_KEYUP)
            message = WM_SYSKEYUP;
    }
    MSG m = {to, message, static_cast<WPARAM>(vk), static_cast<LPARAM>(lparam), ki.time ? ki.time : GetTickCount(),
             {0, 0}};
    post_input(target.get(), m);
}

// The character of a key on the US layout with the given key state, or 0.
WCHAR key_char(int vk, const BYTE *state)
{
    bool shift = is_down(state, VK_SHIFT);
    bool ctrl = is_down(state, VK_CONTROL);
    bool alt = is_down(state, VK_MENU);
    if (ctrl && alt)
        return 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return static_cast<WCHAR>(vk - 'A' + 1);
        bool upper = shift != ((state[VK_CAPITAL] & key_toggled) != 0);
        return static_cast<WCHAR>(upper ? vk : vk - 'A' + 'a');
    }
    if (ctrl) {
        switch (vk) {
        case VK_RETURN: return '\n';
        case VK_BACK: return 0x7F;
        case VK_ESCAPE: return 0x1B;
        case VK_SPACE: return ' ';
        }
        return 0;
    }
    if (vk >= '0' && vk <= '9')
        return shift ? static_cast<WCHAR>(")!@#$%^&*("[vk - '0']) : static_cast<WCHAR>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return static_cast<WCHAR>('0' + vk - VK_NUMPAD0);
    static const struct {
        int vk;
        char plain, shifted;
    } keys[] = {
        {VK_SPACE, ' ', ' '},       {VK_RETURN, '\r', '\r'},    {VK_BACK, 8, 8},           {VK_TAB, '\t', '\t'},
        {VK_ESCAPE, 0x1B, 0x1B},    {VK_MULTIPLY, '*', '*'},    {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},
        {VK_DECIMAL, '.', '.'},     {VK_DIVIDE, '/', '/'},      {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
        {VK_OEM_COMMA, ',', '<'},   {VK_OEM_MINUS, '-', '_'},   {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
        {VK_OEM_3, '`', '~'},       {VK_OEM_4, '[', '{'},       {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},
        {VK_OEM_7, '\'', '"'},
    };
    for (const auto &k : keys)
        if (k.vk == vk)
            return static_cast<WCHAR>(shift ? k.shifted : k.plain);
    return 0;
}

SHORT state_word(BYTE b) { return static_cast<SHORT>(((b & key_down) ? 0xFF80 : 0) | (b & key_toggled)); }

} // namespace

void note_key_message(thread_state *t, const MSG &m)
{
    bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    if (!down && m.message != WM_KEYUP && m.message != WM_SYSKEYUP)
        return;
    int vk = generic_key(static_cast<int>(m.wParam & 0xFF));
    unsigned scan = (static_cast<DWORD>(m.lParam) >> 16) & 0xFF;
    bool extended = (static_cast<DWORD>(m.lParam) >> 24) & 1;
    apply_key(t->key_state, vk, sided_key(vk, scan, extended), down);
}

extern "C" {

UINT WINAPI SendInput(UINT count, LPINPUT inputs, int size)
{
    if (size != static_cast<int>(sizeof(INPUT)) || (count && !inputs)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    wm_lock lock(wm_mutex);
    UINT done = 0;
    for (UINT i = 0; i < count; i++) {
        // Only key events by virtual key are synthesised.
        if (inputs[i].type != INPUT_KEYBOARD || (inputs[i].ki.dwFlags & (KEYEVENTF_UNICODE | KEYEVENTF_SCANCODE)) ||
            !(inputs[i].ki.wVk & 0xFF))
            continue;
        key_event(inputs[i].ki);
        done++;
    }
    return done;
}

void WINAPI keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra_info)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = flags;
    in.ki.dwExtraInfo = extra_info;
    SendInput(1, &in, sizeof(in));
}

SHORT WINAPI GetKeyState(int vk)
{
    std::shared_ptr<thread_state> self = current_thread();
    wm_lock lock(wm_mutex);
    return state_word(self->key_state[vk & 0xFF]);
}

SHORT WINAPI GetAsyncKeyState(int vk)
{
    wm_lock lock(wm_mutex);
    return static_cast<SHORT>(is_down(async_keys, vk & 0xFF) ? 0x8000 : 0);
}

BOOL WINAPI GetKeyboardState(PBYTE state)
{
    if (!state) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<thread_state> self = current_thread();
    wm_lock lock(wm_mutex);
    memcpy(state, self->key_state, sizeof(self->key_state));
    return TRUE;
}

BOOL WINAPI SetKeyboardState(LPBYTE state)
{
    if (!state) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<thread_state> self = current_thread();
    wm_lock lock(wm_mutex);
    memcpy(self->key_state, state, sizeof(self->key_state));
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG *msg)
{
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    std::shared_ptr<thread_state> self = current_thread();
    wm_lock lock(wm_mutex);
    WCHAR ch = key_char(static_cast<int>(msg->wParam & 0xFF), self->key_state);
    if (ch) {
        // The character comes next, before anything else in the queue.
        MSG m = *msg;
        m.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        m.wParam = ch;
        self->posted.push_front(m);
    }
    return TRUE;
}

} // extern "C"
