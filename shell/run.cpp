/* One run of the suite: the temporary directory, the report file and its
   header, unpacking and listing of the test programs, the tests, each a
   process of its own with a time limit, and the clean-up. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fcntl.h>
#include <io.h>

#include "shell.h"

/* What a run makes that must not outlive the shell, whatever ends it (a
   fatal error ends the process at once): the temporary directory, and
   the list file of the listing in progress. */
static char *run_directory;
static char *run_list_file;

// Exit handler. Each pointer is set only while its file or directory still has to go, so after a
// run that ended normally this finds nothing to do.
static void remove_run_leftovers(void)
{
    if (run_list_file) {
        remove(run_list_file);
        free(run_list_file);
        run_list_file = NULL;
    }
    if (run_directory) {
        remove_directory_tree(run_directory);
        free(run_directory);
        run_directory = NULL;
    }
}

// Registers the exit handler once, however many runs the command line starts; when atexit fails,
// the next run tries again.
static void watch_run_leftovers(void)
{
    static int watching;
    if (!watching && atexit(remove_run_leftovers) == 0)
        watching = 1;
}

/* Tries of unique names for the temporary directory. */
#define DIRECTORY_TRIES 0x10000

/* The limit on the output of a listing: a list must be smaller. */
#define LIST_LIMIT 8192

static char *copy_string(const char *text)
{
    size_t length = strlen(text);
    char *copy = (char *)checked_malloc(length + 1);
    memcpy(copy, text, length + 1);
    return copy;
}

// Walks through the 16-bit numbers from first_unique, wrapping at the top, until a directory can
// be created: a start of 0x1ffff is cut to 0xffff, then 0 is passed over and 1 comes next. The
// caller owns the returned path.
char *create_temp_directory(const char *base, unsigned first_unique)
{
    char name[MAX_PATH];
    unsigned unique = first_unique & 0xffff;
    for (int attempt = 0; attempt < DIRECTORY_TRIES; attempt++, unique = (unique + 1) & 0xffff) {
        // With the number 0, GetTempFileNameA would pick a number itself and create a file of that
        // name, which would then block the directory.
        if (unique == 0)
            continue;
        if (!GetTempFileNameA(base, "wct", unique, name))
            report(REPORT_FATAL, "Can't name temporary dir (check %%TEMP%%).");
        if (CreateDirectoryA(name, NULL)) {
            report(REPORT_TEMP_DIR, name);
            return copy_string(name);
        }
        // Only a name already in use is worth another number; any other error would most likely
        // repeat for every name.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    report(REPORT_TEMP_DIR, name);
    report(REPORT_FATAL, "Could not create directory: %s", name);
    return NULL;
}

static char *make_temp_directory(void)
{
    char base[MAX_PATH];
    DWORD length = GetTempPathA(sizeof(base), base);
    // When the buffer is too small, GetTempPathA returns the size it needs, so a length at or
    // above the buffer's size means that base holds no usable path.
    if (length == 0 || length >= sizeof(base))
        report(REPORT_FATAL, "Can't name temporary dir (check %%TEMP%%).");
    return create_temp_directory(base, GetTickCount() ^ (GetCurrentProcessId() << 4));
}

/* A new, empty file in the system's temporary directory, or none. */
static char *make_temp_file(const char *prefix)
{
    char base[MAX_PATH];
    DWORD length = GetTempPathA(sizeof(base), base);
    if (length == 0 || length >= sizeof(base))
        return NULL;
    char name[MAX_PATH];
    // Here the number 0 is wanted: GetTempFileNameA finds an unused name and creates the empty
    // file, which keeps the name taken until it is used.
    if (!GetTempFileNameA(base, prefix, 0, name))
        return NULL;
    return copy_string(name);
}

int running_under_vole(void)
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll)
        return 0;
    return GetProcAddress(ntdll, "vole_server_call") != NULL;
}

void print_os_version(void)
{
    OSVERSIONINFOEXA version;
    memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    BOOL extended = GetVersionExA((LPOSVERSIONINFOA)&version);
    // The extended structure begins with the fields of the plain one, so the same variable serves
    // for a second try with the smaller size. The service pack lines below are then left out,
    // since their fields were not filled.
    if (!extended) {
        version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA((LPOSVERSIONINFOA)&version))
            report(REPORT_FATAL, "Can't get OS version.");
    }
    report_printf("    bRunningUnderVole=%d\n", running_under_vole());
    report_printf("    dwMajorVersion=%ld\n"
                  "    dwMinorVersion=%ld\n"
                  "    dwBuildNumber=%ld\n"
                  "    PlatformId=%ld\n"
                  "    szCSDVersion=%s\n",
                  (long)version.dwMajorVersion, (long)version.dwMinorVersion, (long)version.dwBuildNumber,
                  (long)version.dwPlatformId, version.szCSDVersion);
    if (extended)
        report_printf("    wServicePackMajor=%d\n"
                      "    wServicePackMinor=%d\n"
                      "    wSuiteMask=%d\n"
                      "    wProductType=%d\n"
                      "    wReserved=%d\n",
                      (unsigned)version.wServicePackMajor, (unsigned)version.wServicePackMinor,
                      (unsigned)version.wSuiteMask, (unsigned)version.wProductType, (unsigned)version.wReserved);
}

// The id names two resources: the program's bytes under USERDATA and its file name in the string
// table. "gdi32_test.exe" gives the name "gdi32" and an exe_path inside the directory. Both
// strings belong to the program and are released by free_test_program.
void extract_test(struct test_program *program, const char *directory, int id)
{
    DWORD size;
    const void *data = load_test_resource(id, &size);

    HMODULE module = GetModuleHandleA(NULL);
    int buffer_size = 128;
    char *file_name = (char *)checked_malloc(buffer_size);
    int length;
    // A result that fills the buffer may be a cut name, so the buffer doubles and the name is read
    // again: 127 characters in 128 bytes lead to a second read with 256.
    while ((length = LoadStringA(module, id, file_name, buffer_size)) == buffer_size - 1) {
        buffer_size *= 2;
        file_name = (char *)checked_realloc(file_name, buffer_size);
    }
    if (length == 0)
        report(REPORT_FATAL, "Can't read name of test %d.", id);

    program->exe_path = format_string(NULL, "%s/%s", directory, file_name);
    const char *suffix = strstr(file_name, "_test.exe");
    if (!suffix)
        report(REPORT_FATAL, "Not an .exe file: %s", file_name);
    size_t name_length = suffix - file_name;
    program->name = (char *)checked_malloc(name_length + 1);
    memcpy(program->name, file_name, name_length);
    program->name[name_length] = 0;
    free(file_name);

    report(REPORT_STEP, "Extracting: %s", program->name);

    FILE *file = fopen(program->exe_path, "wb");
    if (!file)
        report(REPORT_FATAL, "Failed to write file %s.", program->exe_path);
    size_t written = fwrite(data, 1, size, file);
    // Buffered bytes may reach the disk only in fclose, so a full disk can show up there and not
    // in fwrite. The file must also be closed before the program can be started from it.
    if (fclose(file) != 0 || written != size)
        report(REPORT_FATAL, "Failed to write file %s.", program->exe_path);
}

/* Adds a copy of one test name to the program's list. */
static void add_subtest(struct test_program *program, int *capacity, const char *name, size_t length)
{
    // The caller keeps the capacity, which must start above zero for the doubling to work: 10, 20,
    // 40 and so on.
    if (program->subtest_count == *capacity) {
        *capacity *= 2;
        program->subtests = (char **)checked_realloc(program->subtests, *capacity * sizeof(char *));
    }
    char *copy = (char *)checked_malloc(length + 1);
    memcpy(copy, name, length);
    copy[length] = 0;
    program->subtests[program->subtest_count++] = copy;
}

// Returns 0 only when the heading is not found, and then leaves the program untouched; a heading
// with no names after it is a valid, empty list. "Valid test names:\n  pen\r\n  brush\n" gives
// "pen" and "brush".
int parse_subtest_list(struct test_program *program, const char *text)
{
    static const char heading[] = "Valid test names:";
    static const char separators[] = " \r\n";

    const char *start = strstr(text, heading);
    if (!start)
        return 0;
    /* The heading, and the line end after it when there is one: the text
       may end right after the heading. */
    const char *p = start + strlen(heading);
    if (*p)
        p++;
    int capacity = 10;
    program->subtest_count = 0;
    program->subtests = (char **)checked_malloc(capacity * sizeof(char *));
    for (;;) {
        p += strspn(p, separators);
        if (!*p)
            break;
        // strcspn also stops at the end of the text, so a last name without a line end is still
        // taken.
        size_t length = strcspn(p, separators);
        add_subtest(program, &capacity, p, length);
        p += length;
    }
    // The array shrinks to its final size. An empty list is freed instead, because a reallocation
    // to zero bytes does not behave alike in all C libraries.
    if (program->subtest_count) {
        program->subtests = (char **)checked_realloc(program->subtests, program->subtest_count * sizeof(char *));
    } else {
        free(program->subtests);
        program->subtests = NULL;
    }
    return 1;
}

// Releases what the program owns but not the structure itself, which is an element of the run's
// array. The cleared fields make a second call harmless.
void free_test_program(struct test_program *program)
{
    for (int i = 0; i < program->subtest_count; i++)
        free(program->subtests[i]);
    free(program->subtests);
    free(program->name);
    free(program->exe_path);
    program->subtests = NULL;
    program->subtest_count = 0;
    program->name = NULL;
    program->exe_path = NULL;
}

// Unpacks one program, runs it without arguments with its output going to a temporary file, and
// parses the names out of that file. The list is emptied first, so a program whose output cannot
// be opened or parsed, or is too big, simply counts as having no tests.
void list_subtests(const char *directory, struct test_program *program, int id)
{
    program->subtest_count = 0;
    program->subtests = NULL;
    char *list_file = make_temp_file("sub");
    if (!list_file)
        report(REPORT_FATAL, "Can't name subtests file.");
    // Registered before the unpacking, which can end the process through a fatal report; the exit
    // handler then deletes the list file.
    run_list_file = list_file;

    extract_test(program, directory, id);

    char *command_line = format_string(NULL, "\"%s\"", program->exe_path);
    // The status is not looked at: whatever the program wrote, even before a time-out, goes to the
    // parser.
    run_process(command_line, list_file, LIST_TIME_LIMIT);
    free(command_line);

    FILE *file = fopen(list_file, "r");
    if (!file) {
        report(REPORT_ERROR, "Can't open subtests output of %s: %d", program->name, errno);
    } else {
        char *buffer = (char *)checked_malloc(LIST_LIMIT + 1);
        size_t got = fread(buffer, 1, LIST_LIMIT, file);
        fclose(file);
        buffer[got] = 0;
        // A full read cannot be told from a cut one, so 8191 bytes is the longest list accepted.
        // The buffer's extra byte holds the terminator.
        if (got == LIST_LIMIT)
            report(REPORT_ERROR, "Subtest list of %s too big.", program->name);
        else if (!parse_subtest_list(program, buffer))
            report(REPORT_ERROR, "Can't parse subtests output of %s", program->name);
        free(buffer);
    }

    // From here this function deletes and frees the file name itself; the exit handler must not do
    // either a second time.
    run_list_file = NULL;
    if (remove(list_file) != 0)
        report(REPORT_WARNING, "Can't delete file '%s': %d", list_file, errno);
    free(list_file);
}

/* The test program that is running, and whether the shell is ending, both
   under one lock: the GUI thread's end of the shell either finds the
   program and ends it, or the run sees the end before it starts one. */
static LONG running_lock;
// Set and cleared only under the lock. run_process clears it before closing the handle, so
// end_running_test never uses a closed one.
static HANDLE running_process;
static int shell_ending;

// The exchange returns the old value: 0 means that this thread now has the lock, 1 that another
// holds it. The lock is not recursive, so a thread that takes it twice without releasing it waits
// for ever.
static void lock_running(void)
{
    while (InterlockedExchange(&running_lock, 1))
        Sleep(1);
}

static void unlock_running(void)
{
    InterlockedExchange(&running_lock, 0);
}

/* The shell is ending: this thread waits for the end. */
__attribute__((noreturn)) static void wait_for_the_end(void)
{
    for (;;)
        Sleep(INFINITE);
}

// Called on the GUI thread just before it ends the process. The flag is set even when no test is
// running, which keeps run_process from starting another one.
void end_running_test(void)
{
    lock_running();
    shell_ending = 1;
    if (running_process) {
        TerminateProcess(running_process, 257);
        // TerminateProcess returns before the process is gone. The lock stays held during this
        // wait, so the running thread cannot close the handle meanwhile.
        WaitForSingleObject(running_process, 5000);
    }
    unlock_running();
}

// Returns the exit code of the process, -2 when it could not be started, or the result of the wait
// when that did not end normally, such as 258 after a time-out. Without an output file the process
// writes to the standard output in force, which during a run is the report.
int run_process(const char *command_line, const char *output_file, DWORD limit)
{
    STARTUPINFOA startup;
    GetStartupInfoA(&startup);
    // The flags copied from the shell's own start are replaced, so of the start-up settings only
    // the hidden window is asked for.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;

    int saved_stdout = -1;
    if (output_file) {
        // An existing file is not truncated here; list_subtests passes one that was just created
        // empty.
        int fd = _open(output_file, _O_WRONLY | _O_CREAT, _S_IREAD | _S_IWRITE);
        if (fd == -1)
            report(REPORT_FATAL, "Can't open '%s': %d", output_file, errno);
        saved_stdout = _dup(1);
        if (saved_stdout == -1)
            report(REPORT_FATAL, "Can't save stdout: %d", errno);
        // The Microsoft C runtime's _dup2 returns 0 on success, not the new descriptor as on POSIX
        // systems.
        if (_dup2(fd, 1) != 0)
            report(REPORT_FATAL, "Can't redirect stdout: %d", errno);
        _close(fd);
    }

    /* CreateProcessA may write into the command line. */
    char *command = copy_string(command_line);
    PROCESS_INFORMATION info;
    int status;
    // The check of shell_ending and the start happen under one hold of the lock. Released in
    // between, it would let the GUI thread find no process to end while a new one was about to
    // start.
    lock_running();
    if (shell_ending) {
        unlock_running();
        wait_for_the_end();
    }
    // Handle inheritance is on so that the process can write to the redirected standard output.
    BOOL started = CreateProcessA(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &info);
    running_process = started ? info.hProcess : NULL;
    unlock_running();
    if (!started) {
        status = -2;
    } else {
        CloseHandle(info.hThread);
        DWORD wait = WaitForSingleObject(info.hProcess, limit);
        lock_running();
        running_process = NULL;
        // The process may have been ended by end_running_test, so its exit code must not be
        // reported as a test result.
        if (shell_ending) {
            unlock_running();
            wait_for_the_end();
        }
        unlock_running();
        if (wait == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(info.hProcess, &code);
            // Codes with the top bit set become negative: an access violation, 0xC0000005, is
            // returned as -1073741819.
            status = (int)code;
        } else {
            if (wait == WAIT_TIMEOUT)
                report(REPORT_ERROR, "Process '%s' timed out.", command_line);
            else if (wait == WAIT_FAILED)
                report(REPORT_ERROR, "Wait for '%s' failed: %d", command_line, (int)GetLastError());
            else
                report(REPORT_ERROR, "Wait returned %d", (int)wait);
            // Kept before the wait below reuses the variable; the 257 given to TerminateProcess is
            // therefore not what the caller sees.
            status = (int)wait;
            if (!TerminateProcess(info.hProcess, 257))
                report(REPORT_ERROR, "TerminateProcess failed: %d", (int)GetLastError());
            wait = WaitForSingleObject(info.hProcess, 5000);
            if (wait == WAIT_TIMEOUT)
                report(REPORT_ERROR, "Can't kill process '%s'", command_line);
            else if (wait == WAIT_FAILED)
                report(REPORT_ERROR, "Wait for termination of '%s' failed: %d", command_line,
                       (int)GetLastError());
            else if (wait != WAIT_OBJECT_0)
                report(REPORT_ERROR, "Waiting for termination: %d", (int)wait);
        }
        CloseHandle(info.hProcess);
    }
    free(command);

    if (output_file) {
        // Gives up the shell's hold on the output file and puts the former standard output back.
        // Windows would refuse to delete the list file while descriptor 1 was still open on it.
        _close(1);
        if (_dup2(saved_stdout, 1) != 0)
            report(REPORT_FATAL, "Can't recover stdout: %d", errno);
        _close(saved_stdout);
    }
    return status;
}

// Brackets the test's own output between a start and a done line, for example "gdi32:pen start
// dlls/gdi/tests/pen.cpp 1.5" and "gdi32:pen done (0)". The revision is "-" when the table has no
// such path.
void run_subtest(const struct test_program *program, const char *test)
{
    const char *source = test_source_file(program->name, test);
    report_printf("%s:%s start %s %s\n", program->name, test, source, lookup_revision(source));
    char *command_line = format_string(NULL, "\"%s\" %s", program->exe_path, test);
    int status = run_process(command_line, NULL, TEST_TIME_LIMIT);
    free(command_line);
    report_printf("%s:%s done (%d)\n", program->name, test, status);
}

// Works depth first, since RemoveDirectoryA takes only an empty directory. A failed deletion is
// reported and the rest goes on; a directory that cannot be searched is left without a message.
void remove_directory_tree(const char *directory)
{
    char *pattern = format_string(NULL, "%s\\*", directory);
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern, &entry);
    free(pattern);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const char *name = entry.cFileName[0] ? entry.cFileName : entry.cAlternateFileName;
        // Following these two entries would recurse into the same directory or climb to its
        // parent. In a do-while loop, continue goes on to the condition, so the next entry is
        // still fetched.
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        /* Paths of any length: an entry is never left behind, nor a path
           cut, for want of room. */
        char *path = format_string(NULL, "%s\\%s", directory, name);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            /* A link is removed itself and never followed: what it points
               to lies outside this tree. */
            if (!DeleteFileA(path) &&
                !((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && RemoveDirectoryA(path)))
                report(REPORT_WARNING, "Can't delete file %s: error %d", path, (int)GetLastError());
        } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            remove_directory_tree(path);
        } else if (!DeleteFileA(path)) {
            report(REPORT_WARNING, "Can't delete file %s: error %d", path, (int)GetLastError());
        }
        free(path);
    } while (FindNextFileA(find, &entry));
    // The search handle keeps the directory in use, so it is closed before the removal.
    FindClose(find);
    if (!RemoveDirectoryA(directory))
        report(REPORT_WARNING, "Can't remove directory %s: error %d", directory, (int)GetLastError());
}

// The unsigned parameter matters: as a signed char, a byte from 0x80 up would be negative and pass
// for a control character. A line feed, 0x0a, is one; a space, 0x20, is not.
static int is_control_character(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

/* Opens the report file for appending and makes it descriptor 1, which
   the C runtime makes the standard output handle as well.  The stream's own descriptor is copied before
   the stream is closed, so this holds also when the stream got
   descriptor 1 itself. */
static void open_report(const char *name)
{
    // Append mode keeps what the file already holds, so two runs into the same file follow one
    // another.
    FILE *file = fopen(name, "a");
    if (!file)
        report(REPORT_FATAL, "Could not open logfile.");
    int copy = _dup(_fileno(file));
    fclose(file);
    if (copy == -1 || _dup2(copy, 1) != 0)
        report(REPORT_FATAL, "Can't redirect stdout.");
    _close(copy);
}

// Lists all programs before running any test, because the second progress bar needs the total.
// Returns the name of the report file as an allocated string that the caller frees; the file
// itself is left in place.
char *run_all_tests(const char *report_name, const char *tag, const char *url)
{
    // Child processes inherit the error mode, so a crashing test ends at once and does not wait in
    // a system fault dialog until its time limit.
    SetErrorMode(SEM_NOGPFAULTERRORBOX);

    watch_run_leftovers();
    char *directory = make_temp_directory();
    // Shares the pointer with the exit handler until the clean-up below takes it back.
    run_directory = directory;

    char *name;
    if (report_name) {
        name = copy_string(report_name);
    } else {
        name = make_temp_file("res");
        if (!name)
            report(REPORT_FATAL, "Can't name logfile.");
    }
    report(REPORT_OUTFILE, name);

    /* The standard output that was in force before the run; it is put
       back at the end, so that descriptor 1 never stays closed and a
       later run cannot open its report on it. */
    int original_stdout = _dup(1);
    open_report(name);

    HMODULE module = GetModuleHandleA(NULL);
    char build[128];
    int length = LoadStringA(module, 0, build, sizeof(build));
    if (length == 0)
        report(REPORT_FATAL, "Build descriptor not found: %d", (int)GetLastError());
    // 127 characters fill the buffer, so the text may have been cut.
    if (length >= (int)sizeof(build) - 1)
        report(REPORT_FATAL, "Build descriptor too long.");
    /* No URL can add a line of its own to the header. */
    char *archive = percent_escape(url ? url : "", is_control_character);
    report_printf("Version 3\n"
                  "Tests from build %s\n"
                  "Archive: %s\n"
                  "Tag: %s\n"
                  "Build info:\n"
                  "Operating system version:\n",
                  build, archive, tag ? tag : "");
    free(archive);
    print_os_version();
    report_printf("Test output:\n");

    report(REPORT_STATUS, "Counting tests");
    int count = 0;
    if (!EnumResourceNamesA(module, "USERDATA", count_resource_proc, (LONG_PTR)&count))
        report(REPORT_FATAL, "Can't enumerate test files: %d", (int)GetLastError());
    struct test_program *programs = (struct test_program *)checked_malloc(count * sizeof(*programs));

    report(REPORT_STATUS, "Extracting tests");
    report(REPORT_PROGRESS_START, PROGRESS_EXTRACTION, (unsigned)count);
    unsigned total = 0;
    // The resources must be numbered from 1 to count without a gap, since a number with no
    // resource is fatal; id 1 goes to element 0.
    for (int id = 1; id <= count; id++) {
        list_subtests(directory, &programs[id - 1], id);
        total += programs[id - 1].subtest_count;
    }
    // An advance of 0 leaves the bar where it is and changes only its text.
    report(REPORT_ADVANCE, 0, "Extracting: Done");

    report(REPORT_STATUS, "Running tests");
    report(REPORT_PROGRESS_START, PROGRESS_RUNNING, total);
    for (int i = 0; i < count; i++)
        for (int j = 0; j < programs[i].subtest_count; j++) {
            // The step comes before the test, so the text names the test now running and the count
            // already includes it.
            report(REPORT_STEP, "Running: %s:%s", programs[i].name, programs[i].subtests[j]);
            run_subtest(&programs[i], programs[i].subtests[j]);
        }
    report(REPORT_ADVANCE, 0, "Running: Done");

    report(REPORT_STATUS, "Cleaning up");
    /* The report is complete. */
    if (original_stdout != -1) {
        // Standard output leaves the report before the clean-up, so the file is no longer held
        // open when the caller submits or removes it.
        _dup2(original_stdout, 1);
        _close(original_stdout);
    } else {
        _close(1);
    }
    // Cleared before the removal, so an exit from here on does not remove the tree or free the
    // string again.
    run_directory = NULL;
    remove_directory_tree(directory);
    free(directory);
    for (int i = 0; i < count; i++)
        free_test_program(&programs[i]);
    free(programs);
    return name;
}
