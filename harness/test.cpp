// The test harness: settings, the test list, checks and their counters,
// per-thread location and todo state, the summary and the exit code.
#include "test.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Runs one named test per process and turns its checks into a summary and an exit code. main
// passes the arguments to test_main, which reads the settings and hands over to run_test, or lists
// the names when none is given. During the test, a check records its location in the calling
// thread's record and then reports through test_ok, which reads it back and raises one of four
// shared counters. The counters are changed atomically because tests may run threads.
int debug_level = 1;
const char *platform = "windows";
int interactive = 0;
int report_success = 0;

// LONG, because the interlocked functions work on that type.
static LONG successes;
static LONG failures;
static LONG todo_successes; // failed inside a todo block: expected there
static LONG todo_failures;  // passed inside a todo block: unexpected

// Holds this value until run_test allocates the slot, and also if the allocation fails;
// thread_data then uses the shared record.
static DWORD thread_data_index = TLS_OUT_OF_INDEXES;
// Used by every thread when the slot or a thread's record cannot be had;
// the locations of such threads then mix, but no check goes uncounted.
static struct test_thread_data fallback_thread_data;

static int saved_argc;
static char **saved_argv;

// An unset variable leaves the default in *value. Text that is not a number becomes 0, as atoi
// defines.
static void read_setting(const char *variable, int *value)
{
    const char *text = getenv(variable);
    if (text)
        *value = atoi(text);
}

int test_main(int argc, char **argv)
{
    saved_argc = argc;
    saved_argv = argv;
    if (const char *p = getenv("VOLETEST_PLATFORM"))
        platform = p;
    read_setting("VOLETEST_DEBUG", &debug_level);
    read_setting("VOLETEST_INTERACTIVE", &interactive);
    read_setting("VOLETEST_REPORT_SUCCESS", &report_success);
    // list_tests ends the process, so argv[1] is read only when it exists.
    if (argc < 2)
        list_tests(argv[0]);
    return run_test(argv[1]);
}

// Accepts a bare name or a source path. If the extension is ".cpp", "tests/wave.cpp" is reduced to
// "wave". The comparison is case sensitive, and an unknown name gives null.
const struct test_entry *find_test(const char *name)
{
    const char *rest = name;
    if (const char *slash = strrchr(rest, '/'))
        rest = slash + 1;
    if (const char *backslash = strrchr(rest, '\\'))
        rest = backslash + 1;
    size_t n = strlen(rest);
    size_t ext = strlen(test_source_extension);
    // Strictly longer, so that a name consisting of nothing but the extension is not cut down to
    // nothing.
    if (n > ext && strcmp(rest + n - ext, test_source_extension) == 0)
        n -= ext;
    // A null name ends the list. Comparing lengths first keeps "info" from matching a longer name
    // that starts with it.
    for (const struct test_entry *t = test_list; t->name; t++)
        if (strlen(t->name) == n && strncmp(t->name, rest, n) == 0)
            return t;
    return nullptr;
}

int run_test(const char *name)
{
    const struct test_entry *test = find_test(name);
    if (!test) {
        printf("Fatal: test '%s' does not exist.\n", name);
        test_exit(1);
    }
    successes = failures = todo_successes = todo_failures = 0;
    // Has to happen before the test runs, since its first check already looks for the thread's
    // record.
    thread_data_index = TlsAlloc();
    test->func();
    long failed = failures + todo_failures;
    if (debug_level != 0)
        printf("%s: %ld tests executed, %ld marked as todo, %ld %s.\n", name,
               (long)(successes + failures + todo_successes + todo_failures), (long)todo_successes, failed,
               failed == 1 ? "failure" : "failures");
    // Capped so that the count fits in one byte: 256 failures would otherwise look like 0 where
    // only the low byte of the exit code is kept.
    return failed > 255 ? 255 : (int)failed;
}

void list_tests(const char *program)
{
    printf("Usage: %s test_name\n", program);
    printf("\nValid test names:\n");
    for (const struct test_entry *t = test_list; t->name; t++)
        printf("    %s\n", t->name);
    test_exit(1);
}

// Does not return. ExitProcess bypasses the C library's own exit, so buffered output is flushed
// first.
void test_exit(int code)
{
    fflush(stdout);
    ExitProcess((UINT)code);
}

// Every thread's record, also of threads that have ended: the harness
// owns them for the life of the program.
struct thread_record {
    struct test_thread_data data;
    struct thread_record *next;
};
static struct thread_record *volatile thread_records;

// A thread's first call: its record is made and stored in the slot.
__attribute__((noinline)) static struct test_thread_data *new_thread_data(void)
{
    struct thread_record *record =
        (struct thread_record *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(*record));
    if (!record)
        return &fallback_thread_data;
    // The record is not yet on the list, so on failure it can simply be freed.
    if (!TlsSetValue(thread_data_index, &record->data)) {
        HeapFree(GetProcessHeap(), 0, record);
        return &fallback_thread_data;
    }
    struct thread_record *head;
    do {
        // Adds the record at the head without a lock. If another thread changed the head in
        // between, the exchange fails and the link is made again with the new head.
        head = thread_records;
        record->next = head;
    } while (InterlockedCompareExchangePointer((PVOID volatile *)&thread_records, record, head) != head);
    return &record->data;
}

// get_thread_data, inlined into the calls that every check makes.
static inline struct test_thread_data *thread_data(void)
{
    // TlsGetValue resets the last error when it succeeds. Tests often check GetLastError in a
    // second ok after the first, so the value has to survive the harness.
    DWORD saved_error = GetLastError();
    struct test_thread_data *data = &fallback_thread_data;
    if (thread_data_index != TLS_OUT_OF_INDEXES) {
        data = (struct test_thread_data *)TlsGetValue(thread_data_index);
        // A new slot reads as null in each thread until that thread stores its record.
        if (__builtin_expect(!data, 0))
            data = new_thread_data();
    }
    SetLastError(saved_error);
    return data;
}

struct test_thread_data *get_thread_data(void)
{
    return thread_data();
}

// Keeps only the part after the last slash, so "tests/wave.cpp" is shown as "wave.cpp". The
// pointer is stored and not the text, so file must outlive later checks.
void test_set_location(const char *file, int line)
{
    struct test_thread_data *data = thread_data();
    const char *base = strrchr(file, '/');
    if (!base)
        base = strrchr(file, '\\');
    data->current_file = base ? base + 1 : file;
    data->current_line = line;
}

int test_ok(int condition, const char *format, ...)
{
    struct test_thread_data *data = thread_data();
    const char *outcome;
    if (data->todo_level) {
        if (!condition) {
            InterlockedIncrement(&todo_successes);
            return 1;
        }
        InterlockedIncrement(&todo_failures);
        outcome = "Test succeeded inside todo block";
    } else {
        if (condition) {
            InterlockedIncrement(&successes);
            if (report_success)
                printf("%s:%d: Test succeeded\n", data->current_file, data->current_line);
            return 1;
        }
        InterlockedIncrement(&failures);
        outcome = "Test failed";
    }
    if (format[0]) {
        printf("%s:%d: %s: ", data->current_file, data->current_line, outcome);
        va_list args;
        va_start(args, format);
        vprintf(format, args);
        va_end(args);
    } else {
        printf("%s:%d: %s", data->current_file, data->current_line, outcome);
    }
    return 0;
}

void test_trace(const char *format, ...)
{
    if (debug_level <= 0)
        return;
    struct test_thread_data *data = get_thread_data();
    printf("%s:%d:", data->current_file, data->current_line);
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

// The level rises only on the named platform, but the loop flag is set in either case, so the
// block's body runs everywhere.
void test_start_todo(const char *platform_name)
{
    struct test_thread_data *data = get_thread_data();
    if (strcmp(platform, platform_name) == 0)
        data->todo_level++;
    data->todo_loop = 1;
}

// Returns 1 once after test_start_todo and then 0, which lets a loop run its body exactly one
// time.
int test_loop_todo(void)
{
    struct test_thread_data *data = get_thread_data();
    int looping = data->todo_loop;
    data->todo_loop = 0;
    return looping;
}

// Needs the same platform name as the matching start, or the level would not return to its former
// value.
void test_end_todo(const char *platform_name)
{
    struct test_thread_data *data = get_thread_data();
    if (strcmp(platform, platform_name) == 0)
        data->todo_level--;
}

int test_get_mainargs(char ***argv)
{
    if (argv)
        *argv = saved_argv;
    return saved_argc;
}

int main(int argc, char **argv)
{
    return test_main(argc, argv);
}
