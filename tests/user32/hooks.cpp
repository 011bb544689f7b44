// CBT hook chains of a thread: the hook installed last is called first,
// CallNextHookEx calls the next one and hands back its result, the first
// hook's result decides whether a creation or destruction goes ahead, and
// a removed hook is called no more.  A thread's hooks see only that
// thread's windows.
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "check.h"

namespace {

const char hooked_class[] = "HookedWindow";

// How a hook answers a HCBT_CREATEWND or HCBT_DESTROYWND call.
enum answer {
    pass_on,     // return CallNextHookEx's result
    allow,       // return 0 without calling the next hook
    prevent,     // return 1 without calling the next hook
    pass_allow,  // call the next hook, then return 0 whatever it said
};

struct hook_state {
    char name;
    HHOOK handle;
    answer on_create;
    answer on_destroy;
    std::string calls;           // one letter per call: c(reate) or d(estroy)
    std::vector<LRESULT> nexts;  // results that CallNextHookEx returned to it
    std::string names;           // window names seen at HCBT_CREATEWND, one per call
};

hook_state first = {'a', 0, pass_on, pass_on, "", {}, ""};
hook_state second = {'b', 0, pass_on, pass_on, "", {}, ""};
// The hooks' letters in call order, per hook code.
std::string create_order;
std::string destroy_order;

bool is_hooked_window(HWND hwnd)
{
    char name[64];
    return GetClassNameA(hwnd, name, sizeof(name)) && !strcmp(name, hooked_class);
}

LRESULT hook_body(hook_state &h, int code, WPARAM wParam, LPARAM lParam)
{
    if ((code != HCBT_CREATEWND && code != HCBT_DESTROYWND) || !is_hooked_window((HWND)wParam))
        return CallNextHookEx(h.handle, code, wParam, lParam);
    (code == HCBT_CREATEWND ? create_order : destroy_order) += h.name;
    h.calls += code == HCBT_CREATEWND ? 'c' : 'd';
    if (code == HCBT_CREATEWND) {
        const CBT_CREATEWNDA *cbt = (const CBT_CREATEWNDA *)lParam;
        h.names += cbt && cbt->lpcs && cbt->lpcs->lpszName ? cbt->lpcs->lpszName : "?";
    }
    answer a = code == HCBT_CREATEWND ? h.on_create : h.on_destroy;
    switch (a) {
    case allow:
        return 0;
    case prevent:
        return 1;
    case pass_allow:
        h.nexts.push_back(CallNextHookEx(h.handle, code, wParam, lParam));
        return 0;
    case pass_on:
        break;
    }
    LRESULT next = CallNextHookEx(h.handle, code, wParam, lParam);
    h.nexts.push_back(next);
    return next;
}

LRESULT CALLBACK first_hook(int code, WPARAM wParam, LPARAM lParam)
{
    return hook_body(first, code, wParam, lParam);
}

LRESULT CALLBACK second_hook(int code, WPARAM wParam, LPARAM lParam)
{
    return hook_body(second, code, wParam, lParam);
}

void reset(answer first_create, answer second_create, answer first_destroy, answer second_destroy)
{
    first.on_create = first_create;
    second.on_create = second_create;
    first.on_destroy = first_destroy;
    second.on_destroy = second_destroy;
    first.calls.clear();
    second.calls.clear();
    first.nexts.clear();
    second.nexts.clear();
    first.names.clear();
    second.names.clear();
    create_order.clear();
    destroy_order.clear();
}

HWND create_hooked(const char *name)
{
    return CreateWindowExA(0, hooked_class, name, WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, GetModuleHandleA(NULL), NULL);
}

// Both hooks installed: the creation and destruction answers of each, what
// is called, what CallNextHookEx hands back, and whether the operation
// goes ahead.
struct chain_case {
    const char *what;
    answer first_create, second_create;
    bool created;
    const char *create_order;        // hook letters in call order at HCBT_CREATEWND
    std::vector<LRESULT> second_next; // what CallNextHookEx gave the second hook
    answer first_destroy, second_destroy;
    bool destroyed;
    const char *destroy_order;
};

void test_chain()
{
    first.handle = SetWindowsHookExA(WH_CBT, first_hook, NULL, GetCurrentThreadId());
    second.handle = SetWindowsHookExA(WH_CBT, second_hook, NULL, GetCurrentThreadId());
    if (!CHECK(first.handle != NULL) || !CHECK(second.handle != NULL))
        return;
    CHECK(first.handle != second.handle);

    static const chain_case cases[] = {
        {"both pass on", pass_on, pass_on, true, "ba", {0}, pass_on, pass_on, true, "ba"},
        {"first prevents, second passes its answer on", prevent, pass_on, false, "ba", {1},
         pass_on, pass_on, true, ""},
        {"second allows without the first", pass_on, allow, true, "b", {}, pass_on, allow, true, "b"},
        {"second prevents without the first", pass_on, prevent, false, "b", {}, pass_on, pass_on, true, ""},
        {"first prevents, second overrides", prevent, pass_allow, true, "ba", {1},
         prevent, pass_allow, true, "ba"},
        {"first prevents the destruction", pass_on, pass_on, true, "ba", {0}, prevent, pass_on, false, "ba"},
        {"second prevents the destruction", pass_on, pass_on, true, "ba", {0}, pass_on, prevent, false, "b"},
    };
    for (const chain_case &c : cases) {
        std::string what = c.what;
        reset(c.first_create, c.second_create, c.first_destroy, c.second_destroy);
        HWND hwnd = create_hooked(c.what);
        CHECK_MSG((hwnd != NULL) == c.created, what + ": creation " + (c.created ? "goes ahead" : "is prevented"));
        CHECK_TEXT(create_order, c.create_order, what + ": hooks called at creation");
        CHECK_MSG(second.nexts == c.second_next, what + ": CallNextHookEx hands back the next hook's answer");
        // Each hook that is called sees the window's creation parameters.
        if (strchr(c.create_order, 'b'))
            CHECK_TEXT(second.names, c.what, what + ": second hook sees the window name");
        if (strchr(c.create_order, 'a'))
            CHECK_TEXT(first.names, c.what, what + ": first hook sees the window name");
        if (!hwnd)
            continue;
        destroy_order.clear();
        second.nexts.clear();
        BOOL destroyed = DestroyWindow(hwnd);
        CHECK_MSG(!!destroyed == c.destroyed, what + ": DestroyWindow " + (c.destroyed ? "succeeds" : "is prevented"));
        CHECK_MSG(!!IsWindow(hwnd) == !c.destroyed, what + ": window " + (c.destroyed ? "gone" : "still there"));
        CHECK_TEXT(destroy_order, c.destroy_order, what + ": hooks called at destruction");
        if (IsWindow(hwnd)) {
            reset(pass_on, pass_on, pass_on, pass_on);
            CHECK_MSG(DestroyWindow(hwnd), what + ": destroyed once the hooks allow it");
        }
    }

    // Without the second hook only the first is called; without both none.
    reset(pass_on, pass_on, pass_on, pass_on);
    CHECK(UnhookWindowsHookEx(second.handle));
    HWND hwnd = create_hooked("one hook");
    CHECK(hwnd != NULL);
    CHECK(DestroyWindow(hwnd));
    CHECK_TEXT(create_order + destroy_order, "aa", "after removing the second hook");

    reset(pass_on, pass_on, pass_on, pass_on);
    CHECK(UnhookWindowsHookEx(first.handle));
    hwnd = create_hooked("no hook");
    CHECK(hwnd != NULL);
    CHECK(DestroyWindow(hwnd));
    CHECK_TEXT(create_order + destroy_order, "", "after removing both hooks");

    CHECK_MSG(!UnhookWindowsHookEx(first.handle), "a removed hook cannot be removed again");
}

// A hook of one thread is not called for another thread's windows.
DWORD WINAPI create_elsewhere(void *)
{
    HWND hwnd = create_hooked("other thread");
    if (!hwnd)
        return 1;
    DestroyWindow(hwnd);
    return 0;
}

void test_thread_scope()
{
    reset(pass_on, pass_on, pass_on, pass_on);
    first.handle = SetWindowsHookExA(WH_CBT, first_hook, NULL, GetCurrentThreadId());
    if (!CHECK(first.handle != NULL))
        return;
    DWORD id;
    HANDLE thread = CreateThread(NULL, 0, create_elsewhere, NULL, 0, &id);
    if (CHECK(thread != NULL)) {
        CHECK(WaitForSingleObject(thread, 20000) == WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeThread(thread, &code);
        CHECK_MSG(code == 0, "window created and destroyed on another thread");
        CloseHandle(thread);
    }
    CHECK_TEXT(create_order + destroy_order, "", "a thread's hook is not called for another thread's window");

    // The same hook is called for its own thread's windows.
    HWND hwnd = create_hooked("own thread");
    CHECK(hwnd != NULL);
    CHECK(DestroyWindow(hwnd));
    CHECK_TEXT(create_order + destroy_order, "aa", "a thread's hook sees its own thread's window");
    CHECK(UnhookWindowsHookEx(first.handle));
}

} // namespace

int main()
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = DefWindowProcA;
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpszClassName = hooked_class;
    if (!CHECK(RegisterClassA(&cls) != 0))
        return check::summary("user32_hooks");

    test_chain();
    test_thread_scope();
    return check::summary("user32_hooks");
}
