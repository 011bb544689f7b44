/* The one report function of the shell, the choice of its back-end, and
   the console and quiet back-ends. */
#include <stdio.h>
#include <stdlib.h>

#include <atomic>

#include "shell.h"

int progress_group;
unsigned progress_total;
unsigned progress_count;

HANDLE gui_ready_event;

/* The back-end in force; none until the first report.  Written by report
   on the main thread, read by the GUI thread when it reports. */
static std::atomic<const struct report_back_end *> current_back_end{NULL};

/* Default answers by button set (type bits 0 to 3) and default button
   (type bits 8 to 11); 0 where the set has no such button. */
static const int question_default_table[6][4] = {
    {IDOK, 0, 0, 0},
    {IDOK, IDCANCEL, 0, 0},
    {IDABORT, IDRETRY, IDIGNORE, 0},
    {IDYES, IDNO, IDCANCEL, 0},
    {IDYES, IDNO, 0, 0},
    {IDRETRY, IDCANCEL, 0, 0},
};

int question_default(int type)
{
    int set = type & MB_TYPEMASK;
    int button = (type & MB_DEFMASK) >> 8;
    /* Outside the table: no such button. */
    if (set > 5 || button > 3)
        return 0;
    return question_default_table[set][button];
}

/* The text of a report.  When it cannot be formatted for lack of memory,
   the format itself stands in for it, so that a message is still shown
   (the fatal "Out of memory." in particular) and nothing is printed from
   a missing text. */
char *report_text(va_list *args, const char **shown)
{
    va_list peek;
    va_copy(peek, *args);
    const char *format = va_arg(peek, const char *);
    va_end(peek);
    char *text = format_args(NULL, args);
    *shown = text ? text : format;
    return text;
}

static void console_line(const char *prefix, va_list *args, const char *suffix)
{
    const char *shown;
    char *text = report_text(args, &shown);
    fprintf(stderr, "%s%s%s", prefix, shown, suffix);
    free(text);
}

static int console_status(va_list *args)
{
    console_line("", args, "\n");
    return 0;
}

static int console_progress_start(va_list *args)
{
    progress_group = va_arg(*args, int);
    progress_total = va_arg(*args, unsigned);
    progress_count = 0;
    return 0;
}

static void console_progress_line(va_list *args)
{
    const char *shown;
    char *text = report_text(args, &shown);
    fprintf(stderr, "%s (%d of %d)\n", shown, (int)progress_count, (int)progress_total);
    free(text);
}

static int console_step(va_list *args)
{
    progress_count++;
    console_progress_line(args);
    return 0;
}

static int console_advance(va_list *args)
{
    progress_count += va_arg(*args, int);
    console_progress_line(args);
    return 0;
}

static int console_temp_dir(va_list *args)
{
    fprintf(stderr, "Temporary directory: %s\n", va_arg(*args, const char *));
    return 0;
}

static int console_outfile(va_list *args)
{
    fprintf(stderr, "Log file: %s\n", va_arg(*args, const char *));
    return 0;
}

static int console_warning(va_list *args)
{
    console_line("Warning: ", args, "\n");
    return 0;
}

static int console_error(va_list *args)
{
    console_line("Error: ", args, "\n");
    return 0;
}

static int console_fatal(va_list *args)
{
    console_error(args);
    exit(1);
}

static int console_question(va_list *args)
{
    int type = va_arg(*args, int);
    int answer = question_default(type);
    const char *shown;
    char *text = report_text(args, &shown);
    fprintf(stderr, "Question of type %d: %s\nReturning default: %d\n", type, shown, answer);
    free(text);
    return answer;
}

static int quiet_ignore(va_list *args)
{
    return 0;
}

static int quiet_fatal(va_list *args)
{
    exit(1);
}

static int quiet_question(va_list *args)
{
    return question_default(va_arg(*args, int));
}

static const struct report_back_end console_back_end = {{
    console_status, console_progress_start, console_step, console_advance, console_temp_dir,
    console_outfile, console_warning, console_error, console_fatal, console_question,
}};

static const struct report_back_end quiet_back_end = {{
    quiet_ignore, quiet_ignore, quiet_ignore, quiet_ignore, quiet_ignore,
    quiet_ignore, quiet_ignore, quiet_ignore, quiet_fatal, quiet_question,
}};

/* The first report that is no mode switch starts the dialog on a thread
   of its own and waits until it is ready or the thread has ended.  The
   console serves every report in the meantime, and afterwards whenever the
   dialog did not come up. */
static void start_gui(void)
{
    current_back_end = &console_back_end;
    gui_ready_event = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!gui_ready_event) {
        report(REPORT_STATUS, "Can't create event object: %d", (int)GetLastError());
        return;
    }
    HANDLE thread = CreateThread(NULL, 0, gui_thread_proc, NULL, 0, NULL);
    if (!thread) {
        report(REPORT_STATUS, "Can't create GUI thread: %d", (int)GetLastError());
        return;
    }
    HANDLE handles[2] = {gui_ready_event, thread};
    DWORD result = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (result == WAIT_FAILED)
        report(REPORT_STATUS, "Wait for GUI failed: %d", (int)GetLastError());
    else if (result != WAIT_OBJECT_0 && result != WAIT_OBJECT_0 + 1)
        report(REPORT_STATUS, "Wait returned %d", (int)result);
    /* The dialog is up: its back-end serves the reports from now on.  When
       the GUI thread ended first, the console stays. */
    if (result == WAIT_OBJECT_0)
        current_back_end = &gui_back_end;
    CloseHandle(thread);
}

int report(enum report_kind kind, ...)
{
    if (kind == REPORT_CONSOLE_MODE) {
        current_back_end = &console_back_end;
        return 0;
    }
    if (kind == REPORT_QUIET_MODE) {
        current_back_end = &quiet_back_end;
        return 0;
    }
    if (!current_back_end)
        start_gui();
    va_list args;
    va_start(args, kind);
    int result = 0;
    if (kind >= REPORT_STATUS && kind <= REPORT_QUESTION)
        result = current_back_end.load()->handlers[kind](&args);
    else
        report(REPORT_WARNING, "unimplemented report type: %d", (int)kind);
    va_end(args);
    return result;
}
