/* The test shell: reporting, utilities, the resource catalogue and the
   test run. */
#ifndef VOLE_SHELL_H
#define VOLE_SHELL_H

#include <stdarg.h>
#include <stddef.h>

#include <windows.h>
#include <winsock.h>

/* The kinds of report; the arguments that follow the kind are given in
   brackets. */
enum report_kind {
    REPORT_STATUS,         /* format, arguments */
    REPORT_PROGRESS_START, /* group (int), total (unsigned) */
    REPORT_STEP,           /* format, arguments */
    REPORT_ADVANCE,        /* n (int), format, arguments */
    REPORT_TEMP_DIR,       /* path */
    REPORT_OUTFILE,        /* path */
    REPORT_WARNING,        /* format, arguments */
    REPORT_ERROR,          /* format, arguments */
    REPORT_FATAL,          /* format, arguments; does not return */
    REPORT_QUESTION,       /* message-box type (int), format, arguments */
    REPORT_CONSOLE_MODE,
    REPORT_QUIET_MODE
};

/* Progress groups. */
#define PROGRESS_EXTRACTION 0
#define PROGRESS_RUNNING 1
#define PROGRESS_NETWORK 2

/* A back-end's handler receives the arguments that followed the kind. */
typedef int (*report_handler)(va_list *args);

struct report_back_end {
    report_handler handlers[REPORT_QUESTION + 1];
};

int report(enum report_kind kind, ...);
int question_default(int type);
/* The text of a report from its format and arguments, a new text; when it
   cannot be made, null, and `shown` is the format itself. */
char *report_text(va_list *args, const char **shown);

/* The progress dialog (gui.cpp): the GUI thread, the dialog's handle once
   it is ready, and the back-end that shows the reports in it. */
DWORD WINAPI gui_thread_proc(LPVOID parameter);
extern HWND main_dialog;
extern const struct report_back_end gui_back_end;

/* Progress state of the back-ends. */
extern int progress_group;
extern unsigned progress_total;
extern unsigned progress_count;

/* Set by the dialog once it is ready. */
extern HANDLE gui_ready_event;

/* Utilities: allocation that cannot fail silently, formatting into new
   heap blocks owned by the caller, and the writer of the report file. */
void *checked_malloc(size_t size);
void *checked_realloc(void *block, size_t size);
char *format_va(size_t *length, const char *format, va_list args);
char *format_args(size_t *length, va_list *args);
char *format_string(size_t *length, const char *format, ...) __attribute__((format(printf, 2, 3)));
void report_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* A copy of the text in which every byte that `escaped` selects is written
   as '%' and two upper-case hexadecimal digits. */
char *percent_escape(const char *text, int (*escaped)(unsigned char c));

/* The resource catalogue. */
void load_revisions(void);
const char *lookup_revision(const char *path);
const char *test_source_file(const char *dll, const char *test);
BOOL CALLBACK count_resource_proc(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
const void *load_test_resource(int id, DWORD *size);

/* The test run. */
struct test_program {
    char *name;
    int subtest_count;
    char **subtests;
    char *exe_path;
};

/* Time limits of a listing and of a test, in milliseconds. */
#define LIST_TIME_LIMIT 5000
#define TEST_TIME_LIMIT 120000

char *run_all_tests(const char *report_name, const char *tag, const char *url);
int running_under_vole(void);
void print_os_version(void);
void extract_test(struct test_program *program, const char *directory, int id);
/* Creates a new directory "wct..." in base, trying unique numbers from
   first_unique on; a name that exists already, whatever it is, is never
   used. */
char *create_temp_directory(const char *base, unsigned first_unique);
/* Reads the test names after "Valid test names:" into the program's list;
   0 when the heading is missing. */
int parse_subtest_list(struct test_program *program, const char *text);
/* Frees what the record owns: its name, path and test names. */
void free_test_program(struct test_program *program);
void list_subtests(const char *directory, struct test_program *program, int id);
int run_process(const char *command_line, const char *output_file, DWORD limit);
/* Ends the test program that is running, if any, and keeps the run from
   starting another: the shell is about to end. */
void end_running_test(void);
void run_subtest(const struct test_program *program, const char *test);
void remove_directory_tree(const char *directory);

/* Submission of a report to port 80 of the submission host. */
#define SUBMISSION_HOST_VARIABLE "VOLE_SUBMISSION_HOST"
#define DEFAULT_SUBMISSION_HOST "127.0.0.1"
/* Seconds that each send and receive of a submission may take; 30 when
   unset or not a whole number from 1 to MAX_SUBMISSION_TIMEOUT. */
#define SUBMISSION_TIMEOUT_VARIABLE "VOLE_SUBMISSION_TIMEOUT"
#define MAX_SUBMISSION_TIMEOUT 86400
/* A whole submission, from the start of the connection to the end of the
   reply, may take this many times the limit of one call. */
#define SUBMISSION_DEADLINE_FACTOR 10

const char *submission_host(void);
unsigned submission_time_limit(void);
/* 0 when the report was sent and the server's reply confirms it. */
int submit_report(const char *path);
SOCKET open_connection(const char *host);
int close_connection(SOCKET s);
int send_bytes(SOCKET s, const char *data, size_t length);
int send_formatted(SOCKET s, const char *format, ...) __attribute__((format(printf, 2, 3)));
/* The report's path as the form's quoted filename field carries it, and
   as the server's reply names it: '"', CR and LF become %22, %0D and %0A.
   A new text. */
char *form_file_name(const char *path);
/* A multipart boundary that "--" plus it never occurs in the data. */
char *choose_boundary(const char *data, size_t size);

/* The front: options and the start-up hand-over. */
char *next_token(char *text);
void print_usage(void);
/* The first character of the tag outside [-.0-9A-Za-z], or none. */
const char *find_bad_tag_char(const char *tag);
__attribute__((noreturn)) void shell_main(char *command_line);
char *skip_program_name(char *command_line);

#endif
