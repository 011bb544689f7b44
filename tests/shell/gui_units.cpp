// The progress dialog headless: the first report brings it up on its own
// thread; the handlers fill its controls (the status cut to 129
// characters, the progress arithmetic of each bar); the keys of dialog
// 100 and the about box; Stop, whose warning a message box answers with
// its default, and the message trace that shows it; and the message
// boxes' default answers.
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "check.h"
#include "run.h"
#include "shell.h"

namespace {

std::string self_path;

std::string text_of(int id)
{
    char text[512] = "";
    GetDlgItemTextA(main_dialog, id, text, sizeof(text));
    return text;
}

LRESULT bar(int id, UINT message, WPARAM wParam = 0)
{
    return SendDlgItemMessageA(main_dialog, id, message, wParam, 0);
}

// Waits up to five seconds for a condition that another thread brings.
template <typename F> bool eventually(F condition)
{
    for (int i = 0; i < 500; i++) {
        if (condition())
            return true;
        Sleep(10);
    }
    return condition();
}

void key(WORD vk)
{
    keybd_event((BYTE)vk, 0, 0, 0);
    keybd_event((BYTE)vk, 0, KEYEVENTF_KEYUP, 0);
}

HWND about_box() { return FindWindowA(NULL, "About Vole Test Shell"); }

// The about box runs: shown, in front, and its owner disabled.  The box
// is made before its modal loop disables the owner, on the dialog's own
// thread, so a key sent on seeing the box alone may reach the main dialog.
bool about_box_runs()
{
    HWND about = about_box();
    return about && IsWindowVisible(about) && GetForegroundWindow() == about && !IsWindowEnabled(main_dialog);
}

// Waits until the thread of a window takes sent messages again, that is
// until it is back in its message loop.  A window becomes the foreground
// before its activation has moved the focus into it, and a key goes to
// the focus that stands when the key is sent, so a key sent before then
// may reach the window that had the focus.
bool settled(HWND window)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
}

bool about_box_ready() { return eventually(about_box_runs) && settled(about_box()); }

void test_start()
{
    report(REPORT_STATUS, "Starting up");
    CHECK_MSG(main_dialog != NULL, "the first report brings the dialog up");
    CHECK(FindWindowA(NULL, "Vole Test Shell") == main_dialog);
    CHECK(IsWindowVisible(main_dialog));
    CHECK_TEXT(text_of(3000), "Starting up", "the status bar");
    RECT client;
    GetClientRect(main_dialog, &client);
    CHECK_MSG(client.right == 320 && client.bottom == 280, "160 x 140 dialog units of the system font");
    RECT r;
    GetWindowRect(GetDlgItem(main_dialog, 1003), &r);
    MapWindowPoints(NULL, main_dialog, (POINT *)&r, 2);
    CHECK_MSG(r.left == 10 && r.top == 80 && r.right == 310 && r.bottom == 110, "bar 1003 in pixels");
    CHECK(SendMessageA(main_dialog, WM_GETICON, ICON_SMALL, 0) != 0);
    CHECK(SendMessageA(main_dialog, WM_GETICON, ICON_BIG, 0) == SendMessageA(main_dialog, WM_GETICON, ICON_SMALL, 0));
    CHECK_TEXT(text_of(1000), "Extracting:", "a label from the template");
    CHECK_TEXT(text_of(2), "Edit", "the Edit button");
    CHECK(!IsWindowEnabled(GetDlgItem(main_dialog, 2)));
}

void test_handlers()
{
    std::string long_text(200, 'x');
    for (int i = 0; i < 200; i++)
        long_text[i] = (char)('a' + i % 26);
    report(REPORT_STATUS, "%s", long_text.c_str());
    CHECK_TEXT(text_of(3000), long_text.substr(0, 129), "a status of 200 characters shows its first 129");
    std::string exact(128, 'y');
    report(REPORT_STATUS, "%s", exact.c_str());
    CHECK_TEXT(text_of(3000), exact, "128 characters stay whole");

    // A total above 65535 is scaled to 0..65535.
    report(REPORT_PROGRESS_START, PROGRESS_EXTRACTION, 100000u);
    CHECK(bar(1001, PBM_GETRANGE, TRUE) == 0 && bar(1001, PBM_GETRANGE, FALSE) == 65535);
    for (int i = 0; i < 50000; i++)
        report(REPORT_STEP, "Extracting: %d", i);
    CHECK_MSG(bar(1001, PBM_GETPOS) == 32767, "after 50000 of 100000 steps: " + std::to_string(bar(1001, PBM_GETPOS)));
    CHECK_TEXT(text_of(1000), "Extracting: 49999", "the step's text in the group's label");
    report(REPORT_ADVANCE, 50000, "Extracting: Done");
    CHECK(bar(1001, PBM_GETPOS) == 65535);

    // Up to 65535 the count is the position.
    report(REPORT_PROGRESS_START, PROGRESS_RUNNING, 65535u);
    CHECK(bar(1003, PBM_GETRANGE, FALSE) == 65535);
    report(REPORT_STEP, "Running: a");
    report(REPORT_STEP, "Running: b");
    report(REPORT_ADVANCE, 3, "Running: c");
    CHECK(bar(1003, PBM_GETPOS) == 5);
    CHECK_TEXT(text_of(1002), "Running: c", "the running label");

    // A network transfer of 1000 bytes moves bar 1005 by each piece.
    report(REPORT_PROGRESS_START, PROGRESS_NETWORK, 1000u);
    CHECK(bar(1005, PBM_GETRANGE, FALSE) == 1000);
    report(REPORT_ADVANCE, 400, "Network transfer: In progress");
    CHECK(bar(1005, PBM_GETPOS) == 400);
    report(REPORT_ADVANCE, 600, "Network transfer: In progress");
    CHECK(bar(1005, PBM_GETPOS) == 1000);
    report(REPORT_ADVANCE, 0, "Network transfer: Done");
    CHECK_TEXT(text_of(1004), "Network transfer: Done", "the transfer label");

    report(REPORT_TEMP_DIR, "/tmp/wct1.tmp");
    report(REPORT_OUTFILE, "/tmp/report %d.txt");
    CHECK_TEXT(text_of(2000), "/tmp/wct1.tmp", "the working directory");
    CHECK_TEXT(text_of(2001), "/tmp/report %d.txt", "the output file, as plain text");

    // Headless, a message box answers with its default button at once.
    CHECK(report(REPORT_QUESTION, MB_YESNO, "Do you want to submit the test results?") == IDYES);
    CHECK(report(REPORT_QUESTION, MB_YESNO | MB_DEFBUTTON2, "Really?") == IDNO);
    CHECK(report(REPORT_QUESTION, MB_OKCANCEL | MB_DEFBUTTON2, "Go on?") == IDCANCEL);
    CHECK(report(REPORT_WARNING, "a warning") == 0);
    CHECK(report(REPORT_ERROR, "an error") == 0);
}

void test_keys()
{
    // The focus starts on the first tab stop, the working directory.
    CHECK(eventually([] { return GetForegroundWindow() == main_dialog; }) && settled(main_dialog));
    // ESC is IDCANCEL, the disabled Edit button: nothing happens.
    key(VK_ESCAPE);
    Sleep(200);
    CHECK_MSG(IsWindow(main_dialog) && !about_box(), "ESC leaves the dialog as it is");
    // Enter presses the default button, About.
    key(VK_RETURN);
    CHECK_MSG(eventually([] { return about_box() != NULL; }), "Enter opens the about box");
    HWND about = about_box();
    CHECK(GetWindow(about, GW_OWNER) == main_dialog);
    CHECK_MSG(about_box_ready(), "the main dialog is disabled while the about box runs");
    char text[200] = "";
    GetWindowTextA(GetWindow(about, GW_CHILD), text, sizeof(text));
    CHECK(strstr(text, "conformance to the Windows API") != NULL);
    key(VK_ESCAPE);
    CHECK_MSG(eventually([] { return about_box() == NULL; }), "ESC closes the about box");
    CHECK(eventually([] { return IsWindowEnabled(main_dialog) != FALSE; }) && settled(main_dialog));
    key(VK_RETURN);
    CHECK(about_box_ready());
    key(VK_RETURN);
    CHECK_MSG(eventually([] { return about_box() == NULL; }), "Enter closes the about box");
    // The reports still reach the dialog.
    report(REPORT_STATUS, "still there");
    CHECK_TEXT(text_of(3000), "still there", "the dialog after the about box");
}

// Run as a child: Stop shows the warning "Not implemented", which the
// message trace shows answered with OK, and the dialog goes on.
int stop_child()
{
    report(REPORT_STATUS, "Starting up");
    SendDlgItemMessageA(main_dialog, 3, BM_CLICK, 0, 0);
    Sleep(200);
    report(REPORT_STATUS, "after Stop");
    return text_of(3000) == "after Stop" ? 0 : 1;
}

void test_stop()
{
    run::options opts;
    opts.set_env = {"VOLE_TRACE_MESSAGES=1"};
    run::result r = run::program({self_path, "stop"}, opts);
    CHECK_MSG(r.exit_code == 0, "Stop: the run goes on");
    CHECK_MSG(r.err.find("message box \"Warning\": \"Not implemented\" answers 1") != std::string::npos,
              "Stop: the warning \"Not implemented\"");
    // The status is set and read back: the trace names both messages by
    // their numbers.
    const struct {
        UINT message;
        const char *name;
    } names[] = {{WM_SETTEXT, "WM_SETTEXT"}, {WM_GETTEXT, "WM_GETTEXT"}};
    for (const auto &n : names) {
        char line[40];
        snprintf(line, sizeof(line), " %04x %s ", n.message, n.name);
        CHECK_MSG(r.err.find(line) != std::string::npos, std::string("Stop: the trace names ") + n.name);
    }
}

} // namespace

int main(int argc, char **argv)
{
    self_path = argv[0];
    if (argc > 1 && strcmp(argv[1], "stop") == 0)
        return stop_child();
    test_start();
    test_handlers();
    test_keys();
    test_stop();
    return check::summary("shell_gui");
}
