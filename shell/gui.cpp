/* The progress dialog: the GUI thread that runs dialog 100 modally, the
   dialog and about procedures, and the GUI back-end, whose handlers run
   on the thread that reports and reach the dialog's controls through
   synchronous window messages. */
#include <stdlib.h>
#include <string.h>

#include <commctrl.h>

#include "shell.h"

HWND main_dialog;

/* 1.0, or 65535 divided by the total when the total is above 65535, so
   that a bar's range fits its 16 bits. */
static double progress_scale = 1.0;

#define STATUS_BAR 3000
#define MAX_STATUS_LENGTH 128

static INT_PTR CALLBACK about_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

static INT_PTR CALLBACK main_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        HICON icon = LoadIconA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(1));
        SendMessageA(dialog, WM_SETICON, ICON_SMALL, (LPARAM)icon);
        SendMessageA(dialog, WM_SETICON, ICON_BIG, (LPARAM)icon);
        main_dialog = dialog;
        if (!SetEvent(gui_ready_event)) {
            report(REPORT_STATUS, "Can't signal main thread: %d", (int)GetLastError());
            EndDialog(dialog, 2);
        }
        return TRUE;
    }
    case WM_CLOSE:
        EndDialog(dialog, 3);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 3:
            report(REPORT_WARNING, "Not implemented");
            return TRUE;
        case 9:
            DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(101), dialog, about_dialog_proc, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

DWORD WINAPI gui_thread_proc(LPVOID parameter)
{
    InitCommonControls();
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(100), NULL, main_dialog_proc, 0);
    switch (result) {
    case -1:
        report(REPORT_WARNING, "DialogBox failed: %d", (int)GetLastError());
        break;
    case 0:
        report(REPORT_WARNING, "Invalid parent handle");
        break;
    case 3:
        /* The person closed the dialog: the shell ends at once, and takes
           the test it is running with it. */
        end_running_test();
        ExitProcess(0);
    default:
        report(REPORT_STATUS, "Dialog exited: %d", (int)result);
        break;
    }
    return 0;
}

static void set_control_text(int id, const char *text)
{
    SendDlgItemMessageA(main_dialog, id, WM_SETTEXT, 0, (LPARAM)text);
}

static int gui_status(va_list *args)
{
    const char *shown;
    char *text = report_text(args, &shown);
    /* A long text keeps its first 129 characters; a shorter one is left
       as it is, so nothing is read past its end. */
    if (text && strlen(text) > MAX_STATUS_LENGTH)
        text[MAX_STATUS_LENGTH + 1] = 0;
    set_control_text(STATUS_BAR, text ? text : shown);
    free(text);
    return 0;
}

static void show_progress(va_list *args)
{
    const char *shown;
    char *text = report_text(args, &shown);
    set_control_text(1000 + 2 * progress_group, text ? text : shown);
    free(text);
    SendDlgItemMessageA(main_dialog, 1001 + 2 * progress_group, PBM_SETPOS, (WPARAM)(int)(progress_count * progress_scale),
                        0);
}

static int gui_progress_start(va_list *args)
{
    progress_group = va_arg(*args, int);
    progress_total = va_arg(*args, unsigned);
    progress_count = 0;
    unsigned range = progress_total;
    if (progress_total > 65535) {
        progress_scale = 65535.0 / progress_total;
        range = 65535;
    } else {
        progress_scale = 1.0;
    }
    int bar = 1001 + 2 * progress_group;
    SendDlgItemMessageA(main_dialog, bar, PBM_SETRANGE, 0, MAKELPARAM(0, range));
    SendDlgItemMessageA(main_dialog, bar, PBM_SETSTEP, 1, 0);
    return 0;
}

static int gui_step(va_list *args)
{
    progress_count++;
    show_progress(args);
    return 0;
}

static int gui_advance(va_list *args)
{
    progress_count += va_arg(*args, int);
    show_progress(args);
    return 0;
}

static int gui_temp_dir(va_list *args)
{
    set_control_text(2000, va_arg(*args, const char *));
    return 0;
}

static int gui_outfile(va_list *args)
{
    set_control_text(2001, va_arg(*args, const char *));
    return 0;
}

static int message(va_list *args, const char *caption, UINT type)
{
    const char *shown;
    char *text = report_text(args, &shown);
    int answer = MessageBoxA(main_dialog, text ? text : shown, caption, type);
    free(text);
    return answer;
}

static int gui_warning(va_list *args)
{
    message(args, "Warning", MB_ICONWARNING);
    return 0;
}

static int gui_error(va_list *args)
{
    message(args, "Error", MB_ICONERROR);
    return 0;
}

static int gui_fatal(va_list *args)
{
    message(args, "Error", MB_ICONERROR);
    exit(1);
}

static int gui_question(va_list *args)
{
    int type = va_arg(*args, int);
    return message(args, "Question", type | MB_ICONQUESTION);
}

const struct report_back_end gui_back_end = {{
    gui_status, gui_progress_start, gui_step, gui_advance, gui_temp_dir,
    gui_outfile, gui_warning, gui_error, gui_fatal, gui_question,
}};
