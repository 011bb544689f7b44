/* System parameter tests: SystemParametersInfo for 24 actions.  Each
   action that can be set is set to one or more values; each set must
   succeed, bring exactly one change message with the action's code to the
   test's hidden top-level window, leave the value's text in the current
   user's registry and read back as set (through the action, or the
   matching metric), and the value saved at the start must go back.

   The main thread owns the window and runs its message loop; every
   setting call and check runs on a second thread, so that the change
   messages reach the window while the setting call waits for them. */
#include <assert.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "test.h"

/* Set from the program's third argument: registry values must then be
   under the first key. */
static int strict;
/* Change messages since the last expect_setting_change, and the code of
   the last one: written by the window procedure on the main thread while
   the test thread waits in a broadcast, read and reset by the test
   thread afterwards. */
static int change_counter;
// Holds the wParam of the message, which is the action code. expect_setting_change sets it back to
// 0 once it has been compared.
static int last_change;
// Assigned before the test thread is started, which uses it at the end to stop the message loop.
static HWND settings_window;
// Counts the calls of apply_mouse_setting and is not reset. Its lowest bit selects the wide or the
// narrow call.
static int mouse_set_count;

// Runs on the main thread even for messages that the test thread sends, since that thread owns the
// window. WM_WININICHANGE has the same number as WM_SETTINGCHANGE.
static LRESULT CALLBACK settings_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_WININICHANGE:
        // A counter above 0 means that the previous change has not been collected by
        // expect_setting_change. The report is made before last_change is overwritten, so it shows
        // the earlier code.
        if (change_counter > 0)
            ok(0, "too many changes counter=%d last change=%d\n", change_counter, last_change);
        last_change = (int)wParam;
        change_counter++;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

/* Exactly one change message with this code since the last call; with
   optional set, none at all passes too. */
static void expect_setting_change(int action, int optional)
{
    // An optional change that did not come leaves nothing to reset: the counter is already 0.
    if (change_counter == 0 && optional)
        return;
    ok(change_counter == 1, "Missed a message: change_counter=%d\n", change_counter);
    // Reset even after a failed check, so that one missing or extra message does not spoil the
    // checks of the next setting.
    change_counter = 0;
    ok(last_change == action, "Wrong action got %d expected %d\n", last_change, action);
    last_change = 0;
}

/* Reads a string value under HKEY_CURRENT_USER; a key that cannot be
   opened counts as a missing value.  The buffer always ends in a NUL. */
static int read_registry_value(const char *key, const char *name, char *value, DWORD size)
{
    HKEY hkey;
    // The caller gets an empty string when the key cannot be opened. The size must be at least 1
    // for this write and for the one at the end of the buffer.
    value[0] = 0;
    if (RegOpenKeyA(HKEY_CURRENT_USER, key, &hkey) != ERROR_SUCCESS)
        return 0;
    DWORD type, got = size;
    // On input got is the buffer size. A value that does not fit gives an error and so counts as
    // missing, and its type is not examined.
    LONG rc = RegQueryValueExA(hkey, name, NULL, &type, (LPBYTE)value, &got);
    RegCloseKey(hkey);
    // Registry strings need not be stored with their terminator, so the last byte is set here in
    // any case.
    value[size - 1] = 0;
    return rc == ERROR_SUCCESS;
}

// In strict mode only the first key counts, and a value missing there is reported. Otherwise the
// value may be under either key, but wherever it is found it must match. IconTitleWrap found only
// under the alternative key therefore passes without strict and fails with it.
static void expect_registry_value(const char *key, const char *alternative, const char *name, const char *expected)
{
    char value[260];
    int found = 0;
    if (read_registry_value(key, name, value, sizeof(value))) {
        ok(!strcmp(value, expected), "Wrong value in registry: subKey=%s, valName=%s, testValue=%s, value=%s\n", key,
           name, expected, value);
        found = 1;
    } else if (strict) {
        ok(0, "Missing registry entry: subKey=%s, valName=%s\n", key, name);
    }
    // Read even when the first key had the value, so a stale copy under the second key is noticed
    // as well.
    if (alternative && !strict && read_registry_value(alternative, name, value, sizeof(value))) {
        ok(!strcmp(value, expected), "Wrong value in registry: subKey=%s, valName=%s, testValue=%s, value=%s\n",
           alternative, name, expected, value);
        found++;
    }
    // Zero means that no permitted key had the value. A wrong text still counts as found, because
    // it has been reported already.
    ok(found, "Missing registry entry: %s in %s or %s\n", name, key, alternative ? alternative : "<n/a>");
}

/* ---- The common procedure of the actions that set a list of values ---- */

/* When a failed read means that the platform lacks the action. */
enum unsupported_rule {
    // A failed read is then a test failure and not a reason to skip.
    ALWAYS_SUPPORTED,
    UNSUPPORTED_IF_NO_ERROR_OR_NOT_IMPLEMENTED, /* last error 0 or ERROR_CALL_NOT_IMPLEMENTED */
    UNSUPPORTED_IF_NO_ERROR,                    /* last error 0, cleared before the read */
    UNSUPPORTED_IF_NO_ERROR_OR_BAD_SPI,         /* last error 0 or ERROR_INVALID_SPI_VALUE */
};

// Describes one action for run_common_action. Either get_action or metric must supply the value to
// save, and a read-back needs a get_action, so compared must be NULL where get_action is 0.
struct common_action {
    const char *traced;
    UINT get_action; /* 0: the saved value is the metric's */
    // Also the code that the change message must carry in wParam.
    UINT set_action;
    // Set in this order, each passed in uiParam. Only the first value_count entries are used, so
    // an initializer may leave the rest out.
    int values[3];
    int value_count;
    const char *key;
    // A second place for the value, accepted only without strict; NULL if there is none.
    const char *alternative;
    const char *value_name;
    const char *compared; /* name of the read-back in messages; NULL: no read-back */
    // Index for GetSystemMetrics. It is compared after each set and also supplies the value to
    // restore when there is no get_action.
    int metric;           /* -1: none */
    const char *metric_name;
    // Nonzero lets a set pass without any change message. More than one message is still reported.
    int optional_change;
    // Applies only to the first read, the one that saves the original value.
    enum unsupported_rule rule;
    const char *unsupported;
};

// Call it only after a failed read. The error code must be taken directly after the call under
// test, before anything else can change it.
static int is_unsupported(const struct common_action *a, DWORD err)
{
    switch (a->rule) {
    case UNSUPPORTED_IF_NO_ERROR_OR_NOT_IMPLEMENTED: return err == 0 || err == ERROR_CALL_NOT_IMPLEMENTED;
    case UNSUPPORTED_IF_NO_ERROR: return err == 0;
    case UNSUPPORTED_IF_NO_ERROR_OR_BAD_SPI: return err == 0 || err == ERROR_INVALID_SPI_VALUE;
    default: return 0;
    }
}

// Saves the value, sets each listed value, checks message, registry, read-back and metric, then
// puts the saved value back. Both early returns come before the first set, so nothing needs
// restoring there.
static void run_common_action(const struct common_action *a)
{
    int saved = 0;
    BOOL rc;
    trace("%s", a->traced);
    if (a->get_action) {
        // This rule reads a last error of 0 as a missing action. That works only if no older error
        // code is still standing when the call is made.
        if (a->rule == UNSUPPORTED_IF_NO_ERROR)
            SetLastError(0);
        rc = SystemParametersInfoA(a->get_action, 0, &saved, 0);
        if (!rc && is_unsupported(a, GetLastError())) {
            trace("%s", a->unsupported);
            return;
        }
        ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
        /* Without the value there is nothing to put back: set nothing. */
        if (!rc)
            return;
    } else {
        // Actions without a reading code, such as SPI_SETDOUBLECLKWIDTH, are saved through their
        // metric.
        saved = GetSystemMetrics(a->metric);
    }
    for (int i = 0; i < a->value_count; i++) {
        int v = a->values[i];
        char text[16];
        // SPIF_UPDATEINIFILE writes the registry value and SPIF_SENDCHANGE sends the change
        // message. The call waits for the window to handle it, so the counter is up to date when
        // the call returns.
        rc = SystemParametersInfoA(a->set_action, v, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        ok(rc != 0, "%d: rc=%d err=%ld\n", i, rc, GetLastError());
        expect_setting_change(a->set_action, a->optional_change);
        // The longest int, -2147483648, takes 11 characters and the terminator, so 16 bytes are
        // enough. For the value 32767 the registry must hold the text 32767.
        sprintf(text, "%d", v);
        expect_registry_value(a->key, a->alternative, a->value_name, text);
        if (a->compared) {
            // A fresh variable for each value, so a result left from the previous round cannot be
            // mistaken for this one.
            int read = 0;
            rc = SystemParametersInfoA(a->get_action, 0, &read, 0);
            ok(rc != 0, "%d: rc=%d err=%ld\n", i, rc, GetLastError());
            ok(read == v, "%s: got %d instead of %d\n", a->compared, read, v);
        }
        if (a->metric >= 0)
            ok(GetSystemMetrics(a->metric) == v, "%s: got %d instead of %d\n", a->metric_name,
               GetSystemMetrics(a->metric), v);
    }
    // Leaves out SPIF_SENDCHANGE, so no message is due and none is awaited. One that came anyway
    // would still be counted at the next action and reported there.
    rc = SystemParametersInfoA(a->set_action, saved, NULL, SPIF_UPDATEINIFILE);
    ok(rc != 0, "***warning*** failed to restore the original value: rc=%d err=%ld\n", rc, GetLastError());
}

/* ---- The actions, in the order the test thread runs them ---- */

static void check_spi_beep(void)
{
    // Written out instead of using run_common_action because the registry holds Yes and No here,
    // not a number, and because the wide form is tested as well.
    BOOL rc;
    int saved = 0, b = 0;
    trace("testing SPI_{GET,SET}BEEP\n");
    rc = SystemParametersInfoA(SPI_GETBEEP, 0, &saved, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    // Nothing has been changed yet, and without the saved value there would be nothing to put
    // back.
    if (!rc)
        return;

    rc = SystemParametersInfoA(SPI_SETBEEP, TRUE, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(SPI_SETBEEP, 0);
    expect_registry_value("Control Panel\\Sound", NULL, "Beep", "Yes");
    rc = SystemParametersInfoA(SPI_GETBEEP, 0, &b, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    ok(b == 1, "%s: got %d instead of %d\n", "SPI_{GET,SET}BEEP", b, 1);
    rc = SystemParametersInfoW(SPI_GETBEEP, 0, &b, 0);
    // A wide call that fails with ERROR_CALL_NOT_IMPLEMENTED means that the platform has only the
    // narrow form, so its result is not judged. Any other failure is.
    if (rc || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) {
        ok(rc != 0, "SystemParametersInfoW: rc=%d err=%ld\n", rc, GetLastError());
        ok(b == 1, "%s: got %d instead of %d\n", "SystemParametersInfoW", b, 1);
    }

    // Sets the value that is already in force. A change message must arrive all the same, as the
    // system does not drop repeated settings.
    rc = SystemParametersInfoA(SPI_SETBEEP, TRUE, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(SPI_SETBEEP, 0);
    // Goes through the wide form and falls back to the narrow one where it is not implemented.
    // Exactly one change message is expected either way.
    rc = SystemParametersInfoW(SPI_SETBEEP, FALSE, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    if (!rc && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
        rc = SystemParametersInfoA(SPI_SETBEEP, FALSE, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "SystemParametersInfo: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(SPI_SETBEEP, 0);
    expect_registry_value("Control Panel\\Sound", NULL, "Beep", "No");
    rc = SystemParametersInfoA(SPI_GETBEEP, 0, &b, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    ok(b == 0, "%s: got %d instead of %d\n", "SPI_{GET,SET}BEEP", b, 0);
    rc = SystemParametersInfoW(SPI_GETBEEP, 0, &b, 0);
    if (rc || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) {
        ok(rc != 0, "SystemParametersInfoW: rc=%d err=%ld\n", rc, GetLastError());
        ok(b == 0, "%s: got %d instead of %d\n", "SystemParametersInfoW", b, 0);
    }
    // With the beep switched off the call must still report success.
    ok(MessageBeep(MB_OK), "Return value of MessageBeep when sound is disabled\n");

    rc = SystemParametersInfoA(SPI_SETBEEP, saved, NULL, SPIF_UPDATEINIFILE);
    ok(rc != 0, "***warning*** failed to restore the original value: rc=%d err=%ld\n", rc, GetLastError());
}

/* Sets one triple (first threshold, second threshold, speed), through the
   wide form on odd-numbered calls, and checks it back. */
static void apply_mouse_setting(const int *triple)
{
    BOOL rc;
    int read[3];
    char text[16];
    // Raised before the test, so the first call has number 1 and uses the wide form. With the
    // eight triples of check_spi_mouse, the 1st, 3rd, 5th and 7th go through
    // SystemParametersInfoW.
    mouse_set_count++;
    if (mouse_set_count & 1) {
        // The three numbers travel by pointer and uiParam is unused. They are integers and not
        // text, so both forms take the same array.
        rc = SystemParametersInfoW(SPI_SETMOUSE, 0, (PVOID)triple, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        if (!rc && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
            rc = SystemParametersInfoA(SPI_SETMOUSE, 0, (PVOID)triple, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    } else {
        rc = SystemParametersInfoA(SPI_SETMOUSE, 0, (PVOID)triple, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    }
    ok(rc != 0, "SystemParametersInfo: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(SPI_SETMOUSE, 0);
    // Each element has its own registry value. The triple 7, 10, 1 must give MouseThreshold1 as 7,
    // MouseThreshold2 as 10 and MouseSpeed as 1.
    sprintf(text, "%d", triple[0]);
    expect_registry_value("Control Panel\\Mouse", NULL, "MouseThreshold1", text);
    sprintf(text, "%d", triple[1]);
    expect_registry_value("Control Panel\\Mouse", NULL, "MouseThreshold2", text);
    sprintf(text, "%d", triple[2]);
    expect_registry_value("Control Panel\\Mouse", NULL, "MouseSpeed", text);

    memset(read, 0, sizeof(read));
    rc = SystemParametersInfoA(SPI_GETMOUSE, 0, read, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    for (int i = 0; i < 3; i++)
        ok(read[i] == triple[i], "incorrect value for %d: %d != %d\n", i, read[i], triple[i]);

    // Cleared again so that the numbers of the narrow read are not still in the array when the
    // wide read is checked.
    memset(read, 0, sizeof(read));
    rc = SystemParametersInfoW(SPI_GETMOUSE, 0, read, 0);
    if (rc || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) {
        ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
        for (int i = 0; i < 3; i++)
            ok(read[i] == triple[i], "incorrect value for %d: %d != %d\n", i, read[i], triple[i]);
    }
}

static void check_spi_mouse(void)
{
    // The first rows vary the speed from 0 to 3. The last three put the second threshold level
    // with, just above and just below the first, and all must read back exactly as given.
    static const int triples[][3] = {
        {6, 10, 1}, {6, 10, 2}, {6, 10, 3}, {6, 10, 0}, {7, 10, 1}, {6, 6, 2}, {6, 7, 2}, {6, 5, 2},
    };
    BOOL rc;
    int saved[3] = {0, 0, 0};
    trace("testing SPI_{GET,SET}MOUSE\n");
    rc = SystemParametersInfoA(SPI_GETMOUSE, 0, saved, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    if (!rc)
        return;
    for (size_t i = 0; i < sizeof(triples) / sizeof(triples[0]); i++)
        apply_mouse_setting(triples[i]);
    // One restore after all rows is enough, because each row replaces the whole triple.
    rc = SystemParametersInfoA(SPI_SETMOUSE, 0, saved, SPIF_UPDATEINIFILE);
    ok(rc != 0, "***warning*** failed to restore the original value: rc=%d err=%ld\n", rc, GetLastError());
}

static void check_spi_keyboard_speed(void)
{
    // Three values: both ends of the range, 0 and 31, and one in between. No metric exists for it,
    // so the read-back is the only check besides message and registry.
    static const struct common_action a = {
        "testing SPI_{GET,SET}KEYBOARDSPEED\n", SPI_GETKEYBOARDSPEED, SPI_SETKEYBOARDSPEED, {0, 20, 31}, 3,
        "Control Panel\\Keyboard", NULL, "KeyboardSpeed", "SPI_{GET,SET}KEYBOARDSPEED", -1, NULL, 0,
        ALWAYS_SUPPORTED, NULL};
    run_common_action(&a);
}

/* One code reads the spacing (into pvParam) and sets it (from uiParam,
   pvParam null); 32 is the smallest spacing. */
static void check_icon_spacing(UINT action, int metric, const char *name, const char *metric_name)
{
    BOOL rc;
    int saved = 0, spacing, got = 0;
    rc = SystemParametersInfoA(action, 0, &saved, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    if (!rc)
        return;
    // Picks a permitted value that differs from the saved one where possible: 75 gives 74, while
    // 32 stays 32 because 31 would be raised to the minimum.
    spacing = saved > 32 ? saved - 1 : 32;
    rc = SystemParametersInfoA(action, spacing, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(action, 0);
    // A non-null pvParam turns the same code into a read, and uiParam is then 0.
    rc = SystemParametersInfoA(action, 0, &got, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    ok(got == spacing, "%s: got %d instead of %d\n", name, got, spacing);
    ok(GetSystemMetrics(metric) == spacing, "%s: got %d instead of %d\n", metric_name, GetSystemMetrics(metric),
       spacing);

    // Asks for less than the minimum. The call must succeed and send its message, but the spacing
    // read back and the metric must both be 32, not 10.
    rc = SystemParametersInfoA(action, 10, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(action, 0);
    rc = SystemParametersInfoA(action, 0, &got, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    ok(got == 32, "%s: got %d instead of %d\n", name, got, 32);
    ok(GetSystemMetrics(metric) == 32, "%s: got %d instead of %d\n", metric_name, GetSystemMetrics(metric), 32);

    // The saved spacing travels in uiParam with a null pvParam, as in the sets above.
    rc = SystemParametersInfoA(action, saved, NULL, SPIF_UPDATEINIFILE);
    ok(rc != 0, "***warning*** failed to restore the original value: rc=%d err=%ld\n", rc, GetLastError());
}

static void check_spi_icon_horizontal_spacing(void)
{
    // The trace is issued here because the shared check serves both directions and does not know
    // which one it is testing.
    trace("testing SPI_ICONHORIZONTALSPACING\n");
    check_icon_spacing(SPI_ICONHORIZONTALSPACING, SM_CXICONSPACING, "ICONHORIZONTALSPACING", "SM_CXICONSPACING");
}

static void check_spi_screensave_timeout(void)
{
    // The two ends, 0 and 32767, the largest signed 16-bit number. The second stays in force only
    // until the restore.
    static const struct common_action a = {
        "testing SPI_{GET,SET}SCREENSAVETIMEOUT\n", SPI_GETSCREENSAVETIMEOUT, SPI_SETSCREENSAVETIMEOUT, {0, 32767},
        2, "Control Panel\\Desktop", NULL, "ScreenSaveTimeOut", "SPI_{GET,SET}SCREENSAVETIMEOUT", -1, NULL, 0,
        ALWAYS_SUPPORTED, NULL};
    run_common_action(&a);
}

static void check_spi_screensave_active(void)
{
    // On first, then off, so both texts, 1 and 0, are seen in the registry whatever the user had
    // set.
    static const struct common_action a = {
        "testing SPI_{GET,SET}SCREENSAVEACTIVE\n", SPI_GETSCREENSAVEACTIVE, SPI_SETSCREENSAVEACTIVE, {1, 0}, 2,
        "Control Panel\\Desktop", NULL, "ScreenSaveActive", "SPI_{GET,SET}SCREENSAVEACTIVE", -1, NULL, 0,
        ALWAYS_SUPPORTED, NULL};
    run_common_action(&a);
}

static void check_spi_keyboard_delay(void)
{
    // Covers the smallest and the largest delay step, 0 and 3.
    static const struct common_action a = {
        "testing SPI_{GET,SET}KEYBOARDDELAY\n", SPI_GETKEYBOARDDELAY, SPI_SETKEYBOARDDELAY, {0, 3}, 2,
        "Control Panel\\Keyboard", NULL, "KeyboardDelay", "SPI_{GET,SET}KEYBOARDDELAY", -1, NULL, 0,
        ALWAYS_SUPPORTED, NULL};
    run_common_action(&a);
}

static void check_spi_icon_vertical_spacing(void)
{
    trace("testing SPI_ICONVERTICALSPACING\n");
    check_icon_spacing(SPI_ICONVERTICALSPACING, SM_CYICONSPACING, "ICONVERTICALSPACING", "SM_CYICONSPACING");
}

static void check_spi_icon_title_wrap(void)
{
    // The change message is optional for this action alone among the common ones, and the value
    // may be under either of two keys unless strict is set.
    static const struct common_action a = {
        "testing SPI_{GET,SET}ICONTITLEWRAP\n", SPI_GETICONTITLEWRAP, SPI_SETICONTITLEWRAP, {1, 0}, 2,
        "Control Panel\\Desktop\\WindowMetrics", "Control Panel\\Desktop", "IconTitleWrap",
        "SPI_{GET,SET}ICONTITLEWRAP", -1, NULL, 1, ALWAYS_SUPPORTED, NULL};
    /* This X server's window manager keeps the title wrap to itself. */
    if (FindWindowA(NULL, "Cygwin/XFree86"))
        return;
    run_common_action(&a);
}

static void check_spi_menu_drop_alignment(void)
{
    // Checked in two ways after each set: through the reading code and through
    // SM_MENUDROPALIGNMENT, which must agree.
    static const struct common_action a = {
        "testing SPI_{GET,SET}MENUDROPALIGNMENT\n", SPI_GETMENUDROPALIGNMENT, SPI_SETMENUDROPALIGNMENT, {1, 0}, 2,
        "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", "Control Panel\\Desktop", "MenuDropAlignment",
        "SPI_{GET,SET}MENUDROPALIGNMENT", SM_MENUDROPALIGNMENT, "SM_MENUDROPALIGNMENT", 0, ALWAYS_SUPPORTED, NULL};
    run_common_action(&a);
}

static void check_spi_double_click_width(void)
{
    // There is no reading code, so get_action is 0 and compared is NULL. SM_CXDOUBLECLK supplies
    // the value to save and also confirms each set.
    static const struct common_action a = {
        "testing SPI_{GET,SET}DOUBLECLKWIDTH\n", 0, SPI_SETDOUBLECLKWIDTH, {0, 10000}, 2, "Control Panel\\Mouse",
        "Control Panel\\Desktop", "DoubleClickWidth", NULL, SM_CXDOUBLECLK, "SM_CXDOUBLECLK", 0, ALWAYS_SUPPORTED,
        NULL};
    run_common_action(&a);
}

static void check_spi_double_click_height(void)
{
    // Same arrangement as for the width, with SM_CYDOUBLECLK as the source and the check.
    static const struct common_action a = {
        "testing SPI_{GET,SET}DOUBLECLKHEIGHT\n", 0, SPI_SETDOUBLECLKHEIGHT, {0, 10000}, 2, "Control Panel\\Mouse",
        "Control Panel\\Desktop", "DoubleClickHeight", NULL, SM_CYDOUBLECLK, "SM_CYDOUBLECLK", 0, ALWAYS_SUPPORTED,
        NULL};
    run_common_action(&a);
}

static void check_spi_double_click_time(void)
{
    // Has its own procedure because the value is read with GetDoubleClickTime and because setting
    // 0 does not read back as 0.
    BOOL rc;
    UINT saved;
    trace("testing SPI_{GET,SET}DOUBLECLICKTIME\n");
    saved = GetDoubleClickTime();

    rc = SystemParametersInfoA(SPI_SETDOUBLECLICKTIME, 0, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(SPI_SETDOUBLECLICKTIME, 0);
    // The registry keeps the 0 that was asked for, while the time in force becomes the default of
    // 500 milliseconds. The two are therefore checked against different numbers.
    expect_registry_value("Control Panel\\Mouse", NULL, "DoubleClickSpeed", "0");
    ok(GetDoubleClickTime() == 500, "%s: got %d instead of %d\n", "GetDoubleClickTime", GetDoubleClickTime(), 500);

    rc = SystemParametersInfoA(SPI_SETDOUBLECLICKTIME, 1000, NULL, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(SPI_SETDOUBLECLICKTIME, 0);
    expect_registry_value("Control Panel\\Mouse", NULL, "DoubleClickSpeed", "1000");
    ok(GetDoubleClickTime() == 1000, "%s: got %d instead of %d\n", "GetDoubleClickTime", GetDoubleClickTime(),
       1000);

    /* SetDoubleClickTime changes the time only: no registry, no message. */
    SetDoubleClickTime(0);
    // Still 1000 from the setting call before, although the time in force has just gone back to
    // 500.
    expect_registry_value("Control Panel\\Mouse", NULL, "DoubleClickSpeed", "1000");
    ok(GetDoubleClickTime() == 500, "%s: got %d instead of %d\n", "GetDoubleClickTime", GetDoubleClickTime(), 500);
    SetDoubleClickTime(1000);
    // This line could not show a write by itself, since both values are 1000; the check after
    // SetDoubleClickTime(0) does that.
    expect_registry_value("Control Panel\\Mouse", NULL, "DoubleClickSpeed", "1000");
    ok(GetDoubleClickTime() == 1000, "%s: got %d instead of %d\n", "GetDoubleClickTime", GetDoubleClickTime(),
       1000);

    // The earlier SetDoubleClickTime calls do not undo the registry change, so the restore has to
    // go through the setting action.
    rc = SystemParametersInfoA(SPI_SETDOUBLECLICKTIME, saved, NULL, SPIF_UPDATEINIFILE);
    ok(rc != 0, "***warning*** failed to restore the original value: rc=%d err=%ld\n", rc, GetLastError());
}

static void check_spi_mouse_button_swap(void)
{
    // While the first value is in force the user's mouse buttons are really swapped. The second
    // value and the restore end that.
    static const struct common_action a = {
        "testing SPI_{GET,SET}MOUSEBUTTONSWAP\n", 0, SPI_SETMOUSEBUTTONSWAP, {1, 0}, 2, "Control Panel\\Mouse", NULL,
        "SwapMouseButtons", NULL, SM_SWAPBUTTON, "SM_SWAPBUTTON", 0, ALWAYS_SUPPORTED, NULL};
    run_common_action(&a);
}

static void check_spi_fast_task_switch(void)
{
    BOOL rc;
    int v = 0;
    // Only the read is tested. Nothing is set, so there is no message to expect and no value to
    // restore.
    trace("testing SPI_GETFASTTASKSWITCH\n");
    rc = SystemParametersInfoA(SPI_GETFASTTASKSWITCH, 0, &v, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
}

static void check_spi_drag_full_windows(void)
{
    // The first read may fail on platforms without this action. The text at the end is then traced
    // and the setting is left alone.
    static const struct common_action a = {
        "testing SPI_{GET,SET}DRAGFULLWINDOWS\n", SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, {1, 0}, 2,
        "Control Panel\\Desktop", NULL, "DragFullWindows", "SPI_{GET,SET}DRAGFULLWINDOWS", -1, NULL, 0,
        UNSUPPORTED_IF_NO_ERROR_OR_NOT_IMPLEMENTED, "SPI_{GET,SET}DRAGFULLWINDOWS not supported on this platform\n"};
    run_common_action(&a);
}

// One check for each edge, so a failure names the edge that differs.
static void compare_rect(const RECT *got, const RECT *expected)
{
    ok(got->left == expected->left, "%s: got %ld instead of %ld\n", "left", got->left, expected->left);
    ok(got->top == expected->top, "%s: got %ld instead of %ld\n", "top", got->top, expected->top);
    ok(got->right == expected->right, "%s: got %ld instead of %ld\n", "right", got->right, expected->right);
    ok(got->bottom == expected->bottom, "%s: got %ld instead of %ld\n", "bottom", got->bottom, expected->bottom);
}

static void check_spi_work_area(void)
{
    // A rectangle does not fit the integer lists of run_common_action. It is passed by pointer,
    // and no registry value is checked for it.
    BOOL rc;
    RECT saved, area, got;
    trace("testing SPI_{GET,SET}WORKAREA\n");
    memset(&saved, 0, sizeof(saved));
    rc = SystemParametersInfoA(SPI_GETWORKAREA, 0, &saved, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    if (!rc)
        return;

    area = saved;
    // One pixel less on the right and at the bottom: a work area of 0, 0, 1024, 768 becomes 0, 0,
    // 1023, 767. The change is small but visible in two of the four comparisons.
    area.right--;
    area.bottom--;
    rc = SystemParametersInfoA(SPI_SETWORKAREA, 0, &area, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(SPI_SETWORKAREA, 0);
    // Cleared before each read so that no edge from an earlier read remains in it.
    memset(&got, 0, sizeof(got));
    rc = SystemParametersInfoA(SPI_GETWORKAREA, 0, &got, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    compare_rect(&got, &area);

    /* This restore, unlike the others, tells the windows. */
    rc = SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "***warning*** failed to restore the original value: rc=%d err=%ld\n", rc, GetLastError());
    // Needed because the restore was sent with SPIF_SENDCHANGE: an uncollected message would be
    // reported at the next setting.
    expect_setting_change(SPI_SETWORKAREA, 0);
    memset(&got, 0, sizeof(got));
    rc = SystemParametersInfoA(SPI_GETWORKAREA, 0, &got, 0);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    compare_rect(&got, &saved);
}

static void check_spi_show_sounds(void)
{
    // The rule for this action has the last error cleared before the read, so an error of 0
    // afterwards reliably means that the failed call set none.
    static const struct common_action a = {
        "testing SPI_{GET,SET}SHOWSOUNDS\n", SPI_GETSHOWSOUNDS, SPI_SETSHOWSOUNDS, {1, 0}, 2,
        "Control Panel\\Accessibility\\ShowSounds", NULL, "On", "SPI_GETSHOWSOUNDS", SM_SHOWSOUNDS, "SM_SHOWSOUNDS",
        0, UNSUPPORTED_IF_NO_ERROR, "SPI_{GET,SET}SHOWSOUNDS not supported on this platform\n"};
    run_common_action(&a);
}

static void check_spi_mouse_hover_width(void)
{
    // A platform without the action may either set no error or set ERROR_INVALID_SPI_VALUE; both
    // lead to a skip.
    static const struct common_action a = {
        "testing SPI_{GET,SET}MOUSEHOVERWIDTH\n", SPI_GETMOUSEHOVERWIDTH, SPI_SETMOUSEHOVERWIDTH, {0, 32767}, 2,
        "Control Panel\\Mouse", NULL, "MouseHoverWidth", "SPI_{GET,SET}MOUSEHOVERWIDTH", -1, NULL, 0,
        UNSUPPORTED_IF_NO_ERROR_OR_BAD_SPI, "SPI_{GET,SET}MOUSEHOVERWIDTH not supported on this platform\n"};
    run_common_action(&a);
}

static void check_spi_mouse_hover_height(void)
{
    // Follows the width case, with its own registry value and the same rule for skipping.
    static const struct common_action a = {
        "testing SPI_{GET,SET}MOUSEHOVERHEIGHT\n", SPI_GETMOUSEHOVERHEIGHT, SPI_SETMOUSEHOVERHEIGHT, {0, 32767}, 2,
        "Control Panel\\Mouse", NULL, "MouseHoverHeight", "SPI_{GET,SET}MOUSEHOVERHEIGHT", -1, NULL, 0,
        UNSUPPORTED_IF_NO_ERROR_OR_BAD_SPI, "SPI_{GET,SET}MOUSEHOVERHEIGHT not supported on this platform\n"};
    run_common_action(&a);
}

static void check_spi_mouse_hover_time(void)
{
    // Also skipped under the rule of the two hover sizes, since the three actions share that test
    // for support.
    static const struct common_action a = {
        "testing SPI_{GET,SET}MOUSEHOVERTIME\n", SPI_GETMOUSEHOVERTIME, SPI_SETMOUSEHOVERTIME, {0, 32767}, 2,
        "Control Panel\\Mouse", NULL, "MouseHoverTime", "SPI_{GET,SET}MOUSEHOVERTIME", -1, NULL, 0,
        UNSUPPORTED_IF_NO_ERROR_OR_BAD_SPI, "SPI_{GET,SET}MOUSEHOVERTIME not supported on this platform\n"};
    run_common_action(&a);
}

static void check_spi_wheel_scroll_lines(void)
{
    // A failed read-back appears in the messages as SPI_{GET,SET}MOUSESCROLLLINES, not under the
    // name that the trace prints.
    static const struct common_action a = {
        "testing SPI_{GET,SET}WHEELSCROLLLINES\n", SPI_GETWHEELSCROLLLINES, SPI_SETWHEELSCROLLLINES, {0, 32767}, 2,
        "Control Panel\\Desktop", NULL, "WheelScrollLines", "SPI_{GET,SET}MOUSESCROLLLINES", -1, NULL, 0,
        ALWAYS_SUPPORTED, NULL};
    run_common_action(&a);
}

static void check_spi_menu_show_delay(void)
{
    // Tested at 0 and 32767 like the other open-ended numbers. Menus open with the tested delay
    // until the restore.
    static const struct common_action a = {
        "testing SPI_{GET,SET}MENUSHOWDELAY\n", SPI_GETMENUSHOWDELAY, SPI_SETMENUSHOWDELAY, {0, 32767}, 2,
        "Control Panel\\Desktop", NULL, "MenuShowDelay", "SPI_{GET,SET}MENUSHOWDELAY", -1, NULL, 0,
        ALWAYS_SUPPORTED, NULL};
    run_common_action(&a);
}

static void check_spi_desk_wallpaper(void)
{
    // A path is text, so it goes through pvParam both ways and the common procedure cannot be
    // used.
    BOOL rc;
    char saved[260];
    trace("testing SPI_{GET,SET}DESKWALLPAPER\n");
    memset(saved, 0, sizeof(saved));
    // Makes a last error of 0 after the call a dependable sign that the call itself reported
    // nothing.
    SetLastError(0);
    // uiParam gives the size of the buffer in characters; it must match the array above.
    rc = SystemParametersInfoA(SPI_GETDESKWALLPAPER, 260, saved, 0);
    if (!rc && (GetLastError() == 0 || GetLastError() == ERROR_INVALID_SPI_VALUE)) {
        trace("SPI_{GET,SET}DESKWALLPAPER not supported on this platform\n");
        return;
    }
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    /* An unread path is no path to put back. */
    if (!rc)
        return;

    rc = SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (PVOID) "", SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ok(rc != 0, "SystemParametersInfoA: rc=%d err=%ld\n", rc, GetLastError());
    expect_setting_change(SPI_SETDESKWALLPAPER, 0);

    rc = SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, saved, SPIF_UPDATEINIFILE);
    ok(rc != 0, "***warning*** failed to restore the original value: rc=%d err=%ld\n", rc, GetLastError());
    // Checked after the restore, unlike the other actions: the registry must again hold the path
    // that was read at the start. The restore sends no message, so none is expected.
    expect_registry_value("Control Panel\\Desktop", NULL, "Wallpaper", saved);
}

// Runs the checks strictly one after another, because they share the change counter. Each must
// collect its own messages before the next begins.
static DWORD WINAPI settings_test_thread(LPVOID param)
{
    check_spi_beep();
    check_spi_mouse();
    check_spi_keyboard_speed();
    check_spi_icon_horizontal_spacing();
    check_spi_screensave_timeout();
    check_spi_screensave_active();
    check_spi_keyboard_delay();
    check_spi_icon_vertical_spacing();
    check_spi_icon_title_wrap();
    check_spi_menu_drop_alignment();
    check_spi_double_click_width();
    check_spi_double_click_height();
    check_spi_double_click_time();
    check_spi_mouse_button_swap();
    check_spi_fast_task_switch();
    check_spi_drag_full_windows();
    check_spi_work_area();
    check_spi_show_sounds();
    check_spi_mouse_hover_width();
    check_spi_mouse_hover_height();
    check_spi_mouse_hover_time();
    check_spi_wheel_scroll_lines();
    check_spi_menu_show_delay();
    check_spi_desk_wallpaper();
    // Sent rather than posted, and handled on the main thread, where PostQuitMessage ends that
    // thread's loop. It has to be the last step, as no change could be counted afterwards.
    SendMessageA(settings_window, WM_DESTROY, 0, 0);
    return 0;
}

// Prepares the window, starts the test thread and then serves messages until that thread reports
// the end.
extern "C" void sysparams_entry(void)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    char **argv;
    int argc = test_get_mainargs(&argv);
    // The argument count is tested first, so argv[2] is read only if it exists. Any other word
    // there leaves strict at 0.
    strict = argc >= 3 && !strcmp(argv[2], "strict");
    trace("strict=%d\n", strict);

    // Reset before the test thread exists, so no locking is needed at this point.
    change_counter = 0;
    last_change = 0;
    WNDCLASSA wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = settings_window_proc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = "SysParamsTestClass";
    // The result is not looked at here; if the registration fails, the window cannot be created
    // and the assert below stops the run.
    RegisterClassA(&wc);
    // No parent and no WS_VISIBLE: a top-level window receives broadcasts even while it stays
    // hidden.
    settings_window = CreateWindowExA(0, "SysParamsTestClass", "Test System Parameters Application",
                                      WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL, instance, NULL);
    /* Without the window no change could be counted and the loop below
       would never end. */
    assert(settings_window);

    DWORD id;
    // Started only now because the checks need the window. Broadcasts sent before the loop below
    // begins wait until this thread fetches messages.
    HANDLE hThread = CreateThread(NULL, 0, settings_test_thread, NULL, 0, &id);
    assert(hThread);
    // Closing the handle does not stop the thread. Nothing waits on it; its end is signalled by
    // the WM_DESTROY that it sends.
    CloseHandle(hThread);

    MSG msg;
    // GetMessageA also delivers the messages sent from the test thread, straight to the window
    // procedure and without returning them here. It returns 0 once PostQuitMessage has been
    // called.
    while (GetMessageA(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
