// System parameters held to the rules of docs/window-manager.md where the
// suite's test would not show a fault: the platform's defaults in a fresh
// registry, the registry texts and clamps, settings written by one process
// and read by the next, a registry value that is no value, the change
// message to every top-level window of every thread (and to nothing else,
// and not without SPIF_SENDCHANGE), errors, and the suite's module run
// with failing reads.  Each process that needs a registry of its own is a
// child of this program with VOLE_REGISTRY_DIR set to a new directory.
#include <windows.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check.h"
#include "run.h"

namespace {

constexpr DWORD limit_ms = 20000;

std::string self_path()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, n) : std::string();
}

std::string new_registry()
{
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vole_settings_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data())) {
        perror("mkdtemp");
        exit(2);
    }
    return buffer.data();
}

// Runs this program in a role, with the registry in `registry`; the child
// makes its own checks and fails by its exit code.
void run_child(const char *role, const std::string &registry)
{
    run::options opts;
    opts.set_env = {"VOLE_REGISTRY_DIR=" + registry};
    run::result r = run::program({self_path(), role}, opts);
    CHECK_MSG(r.exit_code == 0, std::string("child ") + role + " exit code " + std::to_string(r.exit_code) + "\n" +
                                    r.err + r.out);
}

int get_int(UINT action)
{
    int v = -12345;
    CHECK_MSG(SystemParametersInfoA(action, 0, &v, 0), "read of " + std::to_string(action));
    return v;
}

std::string registry_text(const char *key, const char *name)
{
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
        return "<no key>";
    char text[300];
    DWORD type = 0, size = sizeof(text);
    LONG r = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE *>(text), &size);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS)
        return "<no value>";
    return type == REG_SZ ? std::string(text) : "<type " + std::to_string(type) + ">";
}

void set_registry_text(const char *key, const char *name, const char *text)
{
    HKEY k;
    CHECK(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) ==
          ERROR_SUCCESS);
    CHECK(RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), strlen(text) + 1) ==
          ERROR_SUCCESS);
    RegCloseKey(k);
}

// ---- Roles of a child, each in a registry of its own ----------------------

// The platform's defaults, where the registry holds nothing.
void role_defaults()
{
    static const struct {
        UINT action;
        int expected;
    } cases[] = {
        {SPI_GETBEEP, 1}, {SPI_GETKEYBOARDSPEED, 31}, {SPI_GETKEYBOARDDELAY, 1}, {SPI_GETSCREENSAVETIMEOUT, 600},
        {SPI_GETSCREENSAVEACTIVE, 1}, {SPI_GETICONTITLEWRAP, 1}, {SPI_GETMENUDROPALIGNMENT, 0},
        {SPI_GETFASTTASKSWITCH, 1}, {SPI_GETDRAGFULLWINDOWS, 1}, {SPI_GETSHOWSOUNDS, 0},
        {SPI_GETMOUSEHOVERWIDTH, 4}, {SPI_GETMOUSEHOVERHEIGHT, 4}, {SPI_GETMOUSEHOVERTIME, 400},
        {SPI_GETWHEELSCROLLLINES, 3}, {SPI_GETMENUSHOWDELAY, 400}, {SPI_ICONHORIZONTALSPACING, 75},
        {SPI_ICONVERTICALSPACING, 75},
    };
    for (const auto &c : cases)
        CHECK_MSG(get_int(c.action) == c.expected, "default of action " + std::to_string(c.action));
    int mouse[3] = {};
    CHECK(SystemParametersInfoA(SPI_GETMOUSE, 0, mouse, 0));
    CHECK(mouse[0] == 6 && mouse[1] == 10 && mouse[2] == 1);
    static const struct {
        int index;
        int expected;
    } metrics[] = {{SM_SWAPBUTTON, 0}, {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4}, {SM_CXICONSPACING, 75},
                   {SM_CYICONSPACING, 75}, {SM_MENUDROPALIGNMENT, 0}, {SM_SHOWSOUNDS, 0}};
    for (const auto &m : metrics)
        CHECK_MSG(GetSystemMetrics(m.index) == m.expected, "default of metric " + std::to_string(m.index));
    CHECK(GetDoubleClickTime() == 500);
    RECT area = {};
    CHECK(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    CHECK(area.left == 0 && area.top == 0 && area.right == GetSystemMetrics(SM_CXSCREEN) &&
          area.bottom == GetSystemMetrics(SM_CYSCREEN));
    char path[8] = "x";
    CHECK(SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof(path), path, 0));
    CHECK(path[0] == 0);
    // Reading changed nothing in the registry.
    CHECK_MSG(registry_text("Control Panel\\Sound", "Beep").compare(0, 3, "<no") == 0, "nothing written by reads");
}

// Sets with SPIF_UPDATEINIFILE, one without; the texts the registry holds.
void role_write()
{
    CHECK(SystemParametersInfoA(SPI_SETBEEP, FALSE, nullptr, SPIF_UPDATEINIFILE));
    int mouse[3] = {2, 7, 0};
    CHECK(SystemParametersInfoW(SPI_SETMOUSE, 0, mouse, SPIF_UPDATEINIFILE));
    CHECK(SystemParametersInfoA(SPI_SETKEYBOARDSPEED, 40, nullptr, SPIF_UPDATEINIFILE)); // becomes 31
    CHECK(SystemParametersInfoA(SPI_SETKEYBOARDDELAY, 9, nullptr, SPIF_UPDATEINIFILE)); // becomes 3
    CHECK(SystemParametersInfoA(SPI_ICONHORIZONTALSPACING, 80, nullptr, SPIF_UPDATEINIFILE));
    CHECK(SystemParametersInfoA(SPI_ICONVERTICALSPACING, 10, nullptr, SPIF_UPDATEINIFILE)); // becomes 32
    CHECK(SystemParametersInfoA(SPI_SETDOUBLECLICKTIME, 6000, nullptr, SPIF_UPDATEINIFILE));
    CHECK(SystemParametersInfoA(SPI_SETMOUSEBUTTONSWAP, 7, nullptr, SPIF_UPDATEINIFILE));
    CHECK(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_UPDATEINIFILE));
    CHECK(SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, (PVOID)u"C:\\caf\u00e9.bmp", SPIF_UPDATEINIFILE));
    // Memory only: the next process does not see it.
    CHECK(SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, 9, nullptr, 0));
    CHECK(get_int(SPI_GETWHEELSCROLLLINES) == 9);

    static const struct {
        const char *key, *name, *text;
    } texts[] = {
        {"Control Panel\\Sound", "Beep", "No"},
        {"Control Panel\\Mouse", "MouseThreshold1", "2"},
        {"Control Panel\\Mouse", "MouseThreshold2", "7"},
        {"Control Panel\\Mouse", "MouseSpeed", "0"},
        {"Control Panel\\Keyboard", "KeyboardSpeed", "31"},
        {"Control Panel\\Keyboard", "KeyboardDelay", "3"},
        {"Control Panel\\Desktop\\WindowMetrics", "IconSpacing", "-1200"},
        {"Control Panel\\Desktop\\WindowMetrics", "IconVerticalSpacing", "-480"},
        {"Control Panel\\Mouse", "DoubleClickSpeed", "6000"},
        {"Control Panel\\Mouse", "SwapMouseButtons", "1"},
        {"Control Panel\\Desktop", "ScreenSaveActive", "0"},
        {"Control Panel\\Desktop", "Wallpaper", "C:\\caf\xe9.bmp"},
        {"Control Panel\\Desktop", "WheelScrollLines", "<no value>"},
    };
    for (const auto &t : texts)
        CHECK_TEXT(registry_text(t.key, t.name), t.text, std::string("registry ") + t.name);
    CHECK(GetDoubleClickTime() == 5000);
}

// What the writer left, read by a process of its own.
void role_read()
{
    CHECK(get_int(SPI_GETBEEP) == 0);
    int mouse[3] = {};
    CHECK(SystemParametersInfoA(SPI_GETMOUSE, 0, mouse, 0));
    CHECK(mouse[0] == 2 && mouse[1] == 7 && mouse[2] == 0);
    CHECK(get_int(SPI_GETKEYBOARDSPEED) == 31);
    CHECK(get_int(SPI_GETKEYBOARDDELAY) == 3);
    CHECK(get_int(SPI_ICONHORIZONTALSPACING) == 80 && GetSystemMetrics(SM_CXICONSPACING) == 80);
    CHECK(get_int(SPI_ICONVERTICALSPACING) == 32 && GetSystemMetrics(SM_CYICONSPACING) == 32);
    CHECK(GetDoubleClickTime() == 5000);
    CHECK(GetSystemMetrics(SM_SWAPBUTTON) == 1);
    CHECK(get_int(SPI_GETSCREENSAVEACTIVE) == 0);
    CHECK(get_int(SPI_GETWHEELSCROLLLINES) == 3);
    WCHAR wide[32] = {};
    CHECK(SystemParametersInfoW(SPI_GETDESKWALLPAPER, 32, wide, 0));
    CHECK(std::u16string(wide) == u"C:\\caf\u00e9.bmp");
    char narrow[32] = {};
    CHECK(SystemParametersInfoA(SPI_GETDESKWALLPAPER, 32, narrow, 0));
    CHECK_TEXT(narrow, "C:\\caf\xe9.bmp", "wallpaper, narrow");
    // The whole path or nothing: a buffer one character short fails.
    memset(narrow, 'x', sizeof(narrow));
    SetLastError(0);
    CHECK(!SystemParametersInfoA(SPI_GETDESKWALLPAPER, 11, narrow, 0));
    CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    CHECK(narrow[0] == 'x');
    CHECK(SystemParametersInfoA(SPI_GETDESKWALLPAPER, 12, narrow, 0));
}

// Texts in the registry that are no values of their settings.
void role_bad_texts()
{
    set_registry_text("Control Panel\\Keyboard", "KeyboardSpeed", "fast");
    set_registry_text("Control Panel\\Mouse", "MouseHoverTime", "12ms");
    set_registry_text("Control Panel\\Sound", "Beep", "maybe");
    set_registry_text("Control Panel\\Desktop", "MenuShowDelay", "");
    set_registry_text("Control Panel\\Mouse", "MouseHoverWidth", "9");
}

void role_bad_texts_read()
{
    CHECK(get_int(SPI_GETKEYBOARDSPEED) == 31);
    CHECK(get_int(SPI_GETMOUSEHOVERTIME) == 400);
    CHECK(get_int(SPI_GETBEEP) == 1);
    CHECK(get_int(SPI_GETMENUSHOWDELAY) == 400);
    CHECK(get_int(SPI_GETMOUSEHOVERWIDTH) == 9);
}

// ---- Errors -----------------------------------------------------------------

void check_errors()
{
    static const struct {
        const char *what;
        UINT action;
        UINT ui;
        PVOID pv;
        DWORD error;
    } cases[] = {
        {"unknown action", 0x7777, 0, nullptr, ERROR_INVALID_SPI_VALUE},
        {"read without a place", SPI_GETBEEP, 0, nullptr, ERROR_INVALID_PARAMETER},
        {"mouse read without a place", SPI_GETMOUSE, 0, nullptr, ERROR_INVALID_PARAMETER},
        {"mouse set without values", SPI_SETMOUSE, 0, nullptr, ERROR_INVALID_PARAMETER},
        {"wallpaper into no buffer", SPI_GETDESKWALLPAPER, 0, nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const auto &c : cases) {
        SetLastError(0);
        CHECK_MSG(!SystemParametersInfoA(c.action, c.ui, c.pv, SPIF_SENDCHANGE), std::string(c.what) + ": fails");
        CHECK_MSG(GetLastError() == c.error, std::string(c.what) + ": error " + std::to_string(GetLastError()));
    }
    // A work area must lie inside the screen and hold something.
    RECT saved;
    CHECK(SystemParametersInfoA(SPI_GETWORKAREA, 0, &saved, 0));
    RECT bad[] = {{0, 0, 2000, 100}, {-1, 0, 100, 100}, {50, 50, 50, 100}, {10, 20, 5, 30}};
    for (RECT &r : bad) {
        SetLastError(0);
        CHECK(!SystemParametersInfoA(SPI_SETWORKAREA, 0, &r, 0));
        CHECK(GetLastError() == ERROR_INVALID_PARAMETER);
    }
    RECT now;
    CHECK(SystemParametersInfoA(SPI_GETWORKAREA, 0, &now, 0));
    CHECK(EqualRect(&now, &saved));
    // A path as long as MAX_PATH does not fit.
    std::string long_path(MAX_PATH, 'p');
    SetLastError(0);
    CHECK(!SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (PVOID)long_path.c_str(), 0));
    CHECK(GetLastError() == ERROR_INVALID_PARAMETER);
}

// ---- The change message -------------------------------------------------------

const char listener_class[] = "SettingsListener";
volatile LONG changes;        // WM_SETTINGCHANGE messages since the last reset
volatile LONG child_changes;  // those that reached a child window
volatile LONG last_action;
volatile LONG beep_seen = -1; // SPI_GETBEEP as the receiver read it
HWND child_window;

LRESULT CALLBACK listener_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_SETTINGCHANGE) {
        InterlockedIncrement(&changes);
        if (hwnd == child_window)
            InterlockedIncrement(&child_changes);
        InterlockedExchange(&last_action, (LONG)wp);
        // The new value is in place, and no lock is held while we are told.
        int beep = -1;
        SystemParametersInfoA(SPI_GETBEEP, 0, &beep, 0);
        InterlockedExchange(&beep_seen, beep);
        return 0;
    }
    if (msg == WM_APP)
        PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND make_listener(HWND parent, DWORD style)
{
    return CreateWindowExA(0, listener_class, "listener", style, 0, 0, 50, 50, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

struct pumping_thread {
    HANDLE thread = nullptr;
    HANDLE ready = nullptr;
    HWND hwnd = nullptr;
};

DWORD WINAPI pumping_main(void *arg)
{
    pumping_thread *p = static_cast<pumping_thread *>(arg);
    p->hwnd = make_listener(nullptr, WS_POPUP);
    child_window = make_listener(p->hwnd, WS_CHILD | WS_VISIBLE);
    SetEvent(p->ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}

struct set_call {
    UINT action, ui, flags;
    BOOL result;
};

DWORD WINAPI set_from_thread(void *arg)
{
    set_call *c = static_cast<set_call *>(arg);
    c->result = SystemParametersInfoA(c->action, c->ui, nullptr, c->flags);
    return 0;
}

void reset_changes()
{
    InterlockedExchange(&changes, 0);
    InterlockedExchange(&child_changes, 0);
    InterlockedExchange(&last_action, 0);
}

void check_broadcast()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = listener_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = listener_class;
    CHECK(RegisterClassA(&wc));
    // One top-level window here, one with a child on a thread that waits
    // in GetMessage.
    HWND here = make_listener(nullptr, WS_OVERLAPPEDWINDOW);
    CHECK(here != nullptr);
    pumping_thread other;
    other.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    other.thread = CreateThread(nullptr, 0, pumping_main, &other, 0, nullptr);
    CHECK(WaitForSingleObject(other.ready, limit_ms) == WAIT_OBJECT_0);
    CHECK(other.hwnd && child_window);

    // Both top-level windows hear of it before the call returns; the
    // child does not; the receivers read the new value.
    reset_changes();
    CHECK(SystemParametersInfoA(SPI_SETBEEP, FALSE, nullptr, SPIF_SENDCHANGE));
    CHECK_MSG(changes == 2, "two change messages, not " + std::to_string(changes));
    CHECK(child_changes == 0);
    CHECK(last_action == SPI_SETBEEP);
    CHECK(beep_seen == 0);

    // From a third thread, while this one handles sends as it waits.
    reset_changes();
    set_call call = {SPI_SETBEEP, TRUE, SPIF_SENDCHANGE | SPIF_UPDATEINIFILE, FALSE};
    HANDLE third = CreateThread(nullptr, 0, set_from_thread, &call, 0, nullptr);
    DWORD start = GetTickCount();
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &third, FALSE, limit_ms, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0 || GetTickCount() - start > limit_ms)
            break;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    CHECK(WaitForSingleObject(third, 0) == WAIT_OBJECT_0);
    CloseHandle(third);
    CHECK(call.result);
    CHECK_MSG(changes == 2, "two change messages from the third thread, not " + std::to_string(changes));
    CHECK(beep_seen == 1);

    // Nothing is told without SPIF_SENDCHANGE, for reads, for a set that
    // failed, and for SetDoubleClickTime.
    reset_changes();
    CHECK(SystemParametersInfoA(SPI_SETBEEP, TRUE, nullptr, SPIF_UPDATEINIFILE));
    int v;
    CHECK(SystemParametersInfoA(SPI_GETBEEP, 0, &v, SPIF_SENDCHANGE));
    RECT bad = {0, 0, 5000, 5000};
    CHECK(!SystemParametersInfoA(SPI_SETWORKAREA, 0, &bad, SPIF_SENDCHANGE));
    CHECK(SetDoubleClickTime(700));
    CHECK(GetDoubleClickTime() == 700);
    CHECK_MSG(changes == 0, "no change messages, not " + std::to_string(changes));

    PostMessageA(other.hwnd, WM_APP, 0, 0);
    CHECK(WaitForSingleObject(other.thread, limit_ms) == WAIT_OBJECT_0);
    CloseHandle(other.thread);
    CloseHandle(other.ready);
    DestroyWindow(here);
}

// The suite's module with failing reads sets nothing it could not read.
void check_failing_reads()
{
    run::options opts;
    opts.set_env = {"VOLE_REGISTRY_DIR=" + new_registry()};
    run::result r = run::program({FAILING_READS_PROGRAM, "sysparams_reads"}, opts);
    CHECK_MSG(r.out.find("failed reads: 19, sets after them: 0\r\n") != std::string::npos, r.out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2) {
        std::string role = argv[1];
        if (role == "defaults")
            role_defaults();
        else if (role == "write")
            role_write();
        else if (role == "read")
            role_read();
        else if (role == "bad-texts")
            role_bad_texts();
        else if (role == "bad-texts-read")
            role_bad_texts_read();
        else
            CHECK_MSG(false, "unknown role " + role);
        return check::summary(argv[1]);
    }
    run_child("defaults", new_registry());
    std::string shared = new_registry();
    run_child("write", shared);
    run_child("read", shared);
    std::string bad = new_registry();
    run_child("bad-texts", bad);
    run_child("bad-texts-read", bad);
    check_errors();
    check_broadcast();
    check_failing_reads();
    return check::summary("user32_settings");
}
