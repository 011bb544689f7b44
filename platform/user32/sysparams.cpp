// System parameters: SystemParametersInfo, the double-click time and the
// metrics that the settings give.  The rules are in docs/window-manager.md
// ("System parameters").
//
// Each process keeps the current user's settings in memory, read from the
// registry under the platform's keys at the first use of any of them (a
// value missing or unreadable there takes the platform's default).  A set
// changes the memory; SPIF_UPDATEINIFILE also writes the value's text
// under its key, and SPIF_SENDCHANGE sends one WM_SETTINGCHANGE to every
// top-level window of the process before the call returns.
#include "wm.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <mutex>

namespace {

// How a value is written in the registry.
enum class text_form {
    number,  // decimal
    flag,    // "1" or "0"
    yes_no,  // "Yes" or "No"
    twips,   // a length in pixels, written as minus 15 times it
};

enum setting {
    beep,
    mouse_threshold1,
    mouse_threshold2,
    mouse_speed,
    keyboard_speed,
    keyboard_delay,
    icon_spacing_x,
    icon_spacing_y,
    screen_save_timeout,
    screen_save_active,
    icon_title_wrap,
    menu_drop_alignment,
    double_click_width,
    double_click_height,
    double_click_time,
    swap_buttons,
    drag_full_windows,
    show_sounds,
    hover_width,
    hover_height,
    hover_time,
    wheel_lines,
    menu_show_delay,
    setting_count
};

struct setting_rule {
    const char *key; // under HKEY_CURRENT_USER
    const char *name;
    text_form form;
    int fallback; // the platform's default
    int least;    // a value set below this becomes this
    int most;     // and one above this, this
};

const char mouse_key[] = "Control Panel\\Mouse";
const char desktop_key[] = "Control Panel\\Desktop";
const char keyboard_key[] = "Control Panel\\Keyboard";
const char metrics_key[] = "Control Panel\\Desktop\\WindowMetrics";
const int any_low = -0x7fffffff - 1, any_high = 0x7fffffff;

const setting_rule rules[setting_count] = {
    {"Control Panel\\Sound", "Beep", text_form::yes_no, 1, 0, 1},
    {mouse_key, "MouseThreshold1", text_form::number, 6, any_low, any_high},
    {mouse_key, "MouseThreshold2", text_form::number, 10, any_low, any_high},
    {mouse_key, "MouseSpeed", text_form::number, 1, any_low, any_high},
    {keyboard_key, "KeyboardSpeed", text_form::number, 31, 0, 31},
    {keyboard_key, "KeyboardDelay", text_form::number, 1, 0, 3},
    {metrics_key, "IconSpacing", text_form::twips, 75, 32, any_high},
    {metrics_key, "IconVerticalSpacing", text_form::twips, 75, 32, any_high},
    {desktop_key, "ScreenSaveTimeOut", text_form::number, 600, any_low, any_high},
    {desktop_key, "ScreenSaveActive", text_form::flag, 1, 0, 1},
    {metrics_key, "IconTitleWrap", text_form::flag, 1, 0, 1},
    {"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", "MenuDropAlignment", text_form::flag, 0, 0, 1},
    {mouse_key, "DoubleClickWidth", text_form::number, 4, any_low, any_high},
    {mouse_key, "DoubleClickHeight", text_form::number, 4, any_low, any_high},
    {mouse_key, "DoubleClickSpeed", text_form::number, 500, any_low, any_high},
    {mouse_key, "SwapMouseButtons", text_form::flag, 0, 0, 1},
    {desktop_key, "DragFullWindows", text_form::flag, 1, 0, 1},
    {"Control Panel\\Accessibility\\ShowSounds", "On", text_form::flag, 0, 0, 1},
    {mouse_key, "MouseHoverWidth", text_form::number, 4, any_low, any_high},
    {mouse_key, "MouseHoverHeight", text_form::number, 4, any_low, any_high},
    {mouse_key, "MouseHoverTime", text_form::number, 400, any_low, any_high},
    {desktop_key, "WheelScrollLines", text_form::number, 3, any_low, any_high},
    {desktop_key, "MenuShowDelay", text_form::number, 400, any_low, any_high},
};

const char wallpaper_name[] = "Wallpaper";

// The double-click time that 0 and values beyond the bound stand for.
constexpr int default_double_click_time = 500;
constexpr int longest_double_click_time = 5000;

struct settings_state {
    bool loaded = false;
    int value[setting_count];
    RECT work_area;
    wstring16 wallpaper;
};

std::mutex settings_lock;
settings_state state;

// The text of a value as it stands in the registry, or false.
bool read_text(const char *key, const char *name, char *text, DWORD size)
{
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, got = size;
    LONG r = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE *>(text), &got);
    RegCloseKey(k);
    return r == ERROR_SUCCESS && type == REG_SZ;
}

// A value read from its text; false when the text is not of its form.
bool parse(const setting_rule &rule, const char *text, int &value)
{
    if (rule.form == text_form::yes_no) {
        if (!strcasecmp(text, "Yes"))
            value = 1;
        else if (!strcasecmp(text, "No"))
            value = 0;
        else
            return false;
        return true;
    }
    char *end;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (end == text || *end || errno)
        return false;
    if (rule.form == text_form::flag)
        v = v != 0;
    else if (rule.form == text_form::twips && v < 0)
        v = (-v + 7) / 15;
    value = static_cast<int>(v);
    return true;
}

void format_text(const setting_rule &rule, int value, char *text, size_t size)
{
    switch (rule.form) {
    case text_form::yes_no: snprintf(text, size, "%s", value ? "Yes" : "No"); break;
    case text_form::flag: snprintf(text, size, "%d", value ? 1 : 0); break;
    case text_form::twips: snprintf(text, size, "%d", -15 * value); break;
    default: snprintf(text, size, "%d", value); break;
    }
}

// Reads every setting at the first use in the process.  Lock held.
void load()
{
    if (state.loaded)
        return;
    for (int i = 0; i < setting_count; i++) {
        char text[64];
        int v;
        state.value[i] = read_text(rules[i].key, rules[i].name, text, sizeof(text)) && parse(rules[i], text, v)
                             ? v
                             : rules[i].fallback;
    }
    state.work_area = {0, 0, metric(SM_CXSCREEN), metric(SM_CYSCREEN)};
    HKEY k;
    state.wallpaper.clear();
    if (RegOpenKeyExA(HKEY_CURRENT_USER, desktop_key, 0, KEY_QUERY_VALUE, &k) == ERROR_SUCCESS) {
        WCHAR path[MAX_PATH];
        DWORD type = 0, size = sizeof(path);
        if (RegQueryValueExW(k, u"Wallpaper", nullptr, &type, reinterpret_cast<BYTE *>(path), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            state.wallpaper = path;
        RegCloseKey(k);
    }
    state.loaded = true;
}

LONG write_value(const char *key, const char *name, const void *data, DWORD size, bool wide)
{
    HKEY k;
    LONG r = RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &k,
                             nullptr);
    if (r != ERROR_SUCCESS)
        return r;
    const BYTE *bytes = static_cast<const BYTE *>(data);
    if (wide)
        r = RegSetValueExW(k, u"Wallpaper", 0, REG_SZ, bytes, size);
    else
        r = RegSetValueExA(k, name, 0, REG_SZ, bytes, size);
    RegCloseKey(k);
    return r;
}

LONG write_setting(int i)
{
    char text[32];
    format_text(rules[i], state.value[i], text, sizeof(text));
    return write_value(rules[i].key, rules[i].name, text, static_cast<DWORD>(strlen(text) + 1), false);
}

int get(setting s)
{
    std::lock_guard<std::mutex> guard(settings_lock);
    load();
    return state.value[s];
}

// What a call changes: up to three settings.
struct change {
    int count = 0;
    setting which[3];
    int to[3];
};

int clamp(const setting_rule &rule, long long v)
{
    return static_cast<int>(v < rule.least ? rule.least : v > rule.most ? rule.most : v);
}

// Applies a change to memory and, with SPIF_UPDATEINIFILE, to the
// registry.  False, with the registry's error as the last error, when a
// write failed.
bool apply(const change &c, UINT flags)
{
    std::lock_guard<std::mutex> guard(settings_lock);
    load();
    for (int i = 0; i < c.count; i++)
        state.value[c.which[i]] = clamp(rules[c.which[i]], c.to[i]);
    if (!(flags & SPIF_UPDATEINIFILE))
        return true;
    LONG r = ERROR_SUCCESS;
    for (int i = 0; i < c.count && r == ERROR_SUCCESS; i++)
        r = write_setting(c.which[i]);
    if (r != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(r));
        return false;
    }
    return true;
}

bool fail(DWORD error)
{
    SetLastError(error);
    return false;
}

bool read_int(PVOID pv, setting s)
{
    if (!pv)
        return fail(ERROR_INVALID_PARAMETER);
    *static_cast<int *>(pv) = get(s);
    return true;
}

change one(setting s, long long v)
{
    change c;
    c.count = 1;
    c.which[0] = s;
    c.to[0] = static_cast<int>(v < any_low ? any_low : v > any_high ? any_high : v);
    return c;
}

// The wallpaper path: at most MAX_PATH - 1 characters; null or
// SETWALLPAPER_DEFAULT is the default, which is none.
bool set_wallpaper(const wstring16 &path, UINT flags)
{
    if (path.size() >= MAX_PATH)
        return fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(settings_lock);
    load();
    state.wallpaper = path;
    if (!(flags & SPIF_UPDATEINIFILE))
        return true;
    LONG r = write_value(desktop_key, wallpaper_name, path.c_str(),
                         static_cast<DWORD>((path.size() + 1) * sizeof(WCHAR)), true);
    if (r != ERROR_SUCCESS)
        return fail(static_cast<DWORD>(r));
    return true;
}

bool get_wallpaper(UINT size, PVOID pv, bool wide)
{
    if (!pv || !size)
        return fail(ERROR_INVALID_PARAMETER);
    wstring16 path;
    {
        std::lock_guard<std::mutex> guard(settings_lock);
        load();
        path = state.wallpaper;
    }
    // The whole path or nothing: a cut path would name another file.
    if (path.size() >= size)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    if (wide)
        copy_out_w(path, static_cast<WCHAR *>(pv), static_cast<int>(size));
    else
        copy_out_a(path, static_cast<char *>(pv), static_cast<int>(size));
    return true;
}

bool set_work_area(const RECT *r)
{
    RECT screen = {0, 0, metric(SM_CXSCREEN), metric(SM_CYSCREEN)};
    RECT area = r ? *r : screen;
    if (area.left < screen.left || area.top < screen.top || area.right > screen.right ||
        area.bottom > screen.bottom || area.left >= area.right || area.top >= area.bottom)
        return fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(settings_lock);
    load();
    state.work_area = area;
    return true;
}

// One action; `wide` for the strings of the W form.  `is_set` tells the
// caller whether the action set something, for the change message.
bool action(UINT what, UINT ui, PVOID pv, UINT flags, bool wide, bool &is_set)
{
    is_set = true;
    switch (what) {
    case SPI_GETBEEP: is_set = false; return read_int(pv, beep);
    case SPI_SETBEEP: return apply(one(beep, ui != 0), flags);
    case SPI_GETMOUSE: {
        is_set = false;
        if (!pv)
            return fail(ERROR_INVALID_PARAMETER);
        int *triple = static_cast<int *>(pv);
        triple[0] = get(mouse_threshold1);
        triple[1] = get(mouse_threshold2);
        triple[2] = get(mouse_speed);
        return true;
    }
    case SPI_SETMOUSE: {
        if (!pv)
            return fail(ERROR_INVALID_PARAMETER);
        const int *triple = static_cast<const int *>(pv);
        change c;
        c.count = 3;
        c.which[0] = mouse_threshold1;
        c.which[1] = mouse_threshold2;
        c.which[2] = mouse_speed;
        for (int i = 0; i < 3; i++)
            c.to[i] = triple[i];
        return apply(c, flags);
    }
    case SPI_GETKEYBOARDSPEED: is_set = false; return read_int(pv, keyboard_speed);
    case SPI_SETKEYBOARDSPEED: return apply(one(keyboard_speed, ui), flags);
    case SPI_GETKEYBOARDDELAY: is_set = false; return read_int(pv, keyboard_delay);
    case SPI_SETKEYBOARDDELAY: return apply(one(keyboard_delay, ui), flags);
    // One code for both: a place for the value reads it, none sets uiParam.
    case SPI_ICONHORIZONTALSPACING:
        if (pv) {
            is_set = false;
            return read_int(pv, icon_spacing_x);
        }
        return apply(one(icon_spacing_x, ui), flags);
    case SPI_ICONVERTICALSPACING:
        if (pv) {
            is_set = false;
            return read_int(pv, icon_spacing_y);
        }
        return apply(one(icon_spacing_y, ui), flags);
    case SPI_GETSCREENSAVETIMEOUT: is_set = false; return read_int(pv, screen_save_timeout);
    case SPI_SETSCREENSAVETIMEOUT: return apply(one(screen_save_timeout, ui), flags);
    case SPI_GETSCREENSAVEACTIVE: is_set = false; return read_int(pv, screen_save_active);
    case SPI_SETSCREENSAVEACTIVE: return apply(one(screen_save_active, ui != 0), flags);
    case SPI_GETICONTITLEWRAP: is_set = false; return read_int(pv, icon_title_wrap);
    case SPI_SETICONTITLEWRAP: return apply(one(icon_title_wrap, ui != 0), flags);
    case SPI_GETMENUDROPALIGNMENT: is_set = false; return read_int(pv, menu_drop_alignment);
    case SPI_SETMENUDROPALIGNMENT: return apply(one(menu_drop_alignment, ui != 0), flags);
    case SPI_SETDOUBLECLKWIDTH: return apply(one(double_click_width, ui), flags);
    case SPI_SETDOUBLECLKHEIGHT: return apply(one(double_click_height, ui), flags);
    case SPI_SETDOUBLECLICKTIME: return apply(one(double_click_time, ui), flags);
    case SPI_SETMOUSEBUTTONSWAP: return apply(one(swap_buttons, ui != 0), flags);
    // Task switching is always fast; setting it changes nothing.
    case SPI_GETFASTTASKSWITCH:
        is_set = false;
        if (!pv)
            return fail(ERROR_INVALID_PARAMETER);
        *static_cast<BOOL *>(pv) = TRUE;
        return true;
    case SPI_SETFASTTASKSWITCH: return true;
    case SPI_GETDRAGFULLWINDOWS: is_set = false; return read_int(pv, drag_full_windows);
    case SPI_SETDRAGFULLWINDOWS: return apply(one(drag_full_windows, ui != 0), flags);
    case SPI_GETWORKAREA: {
        is_set = false;
        if (!pv)
            return fail(ERROR_INVALID_PARAMETER);
        std::lock_guard<std::mutex> guard(settings_lock);
        load();
        *static_cast<RECT *>(pv) = state.work_area;
        return true;
    }
    case SPI_SETWORKAREA: return set_work_area(static_cast<const RECT *>(pv));
    case SPI_GETSHOWSOUNDS: is_set = false; return read_int(pv, show_sounds);
    case SPI_SETSHOWSOUNDS: return apply(one(show_sounds, ui != 0), flags);
    case SPI_GETMOUSEHOVERWIDTH: is_set = false; return read_int(pv, hover_width);
    case SPI_SETMOUSEHOVERWIDTH: return apply(one(hover_width, ui), flags);
    case SPI_GETMOUSEHOVERHEIGHT: is_set = false; return read_int(pv, hover_height);
    case SPI_SETMOUSEHOVERHEIGHT: return apply(one(hover_height, ui), flags);
    case SPI_GETMOUSEHOVERTIME: is_set = false; return read_int(pv, hover_time);
    case SPI_SETMOUSEHOVERTIME: return apply(one(hover_time, ui), flags);
    case SPI_GETWHEELSCROLLLINES: is_set = false; return read_int(pv, wheel_lines);
    case SPI_SETWHEELSCROLLLINES: return apply(one(wheel_lines, ui), flags);
    case SPI_GETMENUSHOWDELAY: is_set = false; return read_int(pv, menu_show_delay);
    case SPI_SETMENUSHOWDELAY: return apply(one(menu_show_delay, ui), flags);
    case SPI_GETDESKWALLPAPER: is_set = false; return get_wallpaper(ui, pv, wide);
    case SPI_SETDESKWALLPAPER: {
        wstring16 path;
        if (pv && pv != SETWALLPAPER_DEFAULT)
            path = wide ? wstr(static_cast<const WCHAR *>(pv)) : widen(static_cast<const char *>(pv));
        return set_wallpaper(path, flags);
    }
    }
    is_set = false;
    return fail(ERROR_INVALID_SPI_VALUE);
}

BOOL system_parameters(UINT what, UINT ui, PVOID pv, UINT flags, bool wide)
{
    bool is_set;
    if (!action(what, ui, pv, flags, wide, is_set))
        return FALSE;
    // Every top-level window hears of the change before the call returns.
    if (is_set && (flags & SPIF_SENDCHANGE))
        SendMessageA(HWND_BROADCAST, WM_SETTINGCHANGE, what, 0);
    return TRUE;
}

} // namespace

bool settings_metric(int index, int &value)
{
    switch (index) {
    case SM_SWAPBUTTON: value = get(swap_buttons); return true;
    case SM_CXDOUBLECLK: value = get(double_click_width); return true;
    case SM_CYDOUBLECLK: value = get(double_click_height); return true;
    case SM_CXICONSPACING: value = get(icon_spacing_x); return true;
    case SM_CYICONSPACING: value = get(icon_spacing_y); return true;
    case SM_MENUDROPALIGNMENT: value = get(menu_drop_alignment); return true;
    case SM_SHOWSOUNDS: value = get(show_sounds); return true;
    }
    return false;
}

extern "C" {

BOOL WINAPI SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT flags)
{
    return system_parameters(action, uiParam, pvParam, flags, false);
}

BOOL WINAPI SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT flags)
{
    return system_parameters(action, uiParam, pvParam, flags, true);
}

// 0 stands for the default time, and no time is longer than the bound.
UINT WINAPI GetDoubleClickTime(void)
{
    int t = get(double_click_time);
    if (t <= 0)
        return default_double_click_time;
    return t > longest_double_click_time ? longest_double_click_time : static_cast<UINT>(t);
}

// Memory only: the registry keeps its value and nobody is told.
BOOL WINAPI SetDoubleClickTime(UINT milliseconds)
{
    std::lock_guard<std::mutex> guard(settings_lock);
    load();
    state.value[double_click_time] = milliseconds > static_cast<UINT>(any_high) ? any_high : static_cast<int>(milliseconds);
    return TRUE;
}

} // extern "C"

// The work area, without reading the settings when nothing has been read:
// it lives in memory only, and is the whole screen until it is set.
RECT current_work_area()
{
    std::lock_guard<std::mutex> guard(settings_lock);
    if (!state.loaded)
        return RECT{0, 0, metric(SM_CXSCREEN), metric(SM_CYSCREEN)};
    return state.work_area;
}
