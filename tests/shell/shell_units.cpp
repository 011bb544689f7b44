// The shell's pieces on their own: formatting, the console and quiet
// back-ends, the tokenizer, the catalogue readers, the parse of a test
// list, run_process with short time limits, the temporary directory and
// its removal.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "check.h"
#include "files.h"
#include "run.h"
#include "shell.h"

// Makes a directory of its own for one test and returns its path without a trailing slash. mkdtemp
// overwrites the X characters in place, so the template has to be a writable array. On failure the
// result is an empty string. Whoever calls this empties and removes the directory.
static std::string make_scratch_dir()
{
    char path[] = "/tmp/shell_units_XXXXXX";
    if (!mkdtemp(path))
        return "";
    return path;
}

// What fn writes to standard error.
static std::string capture_stderr(const std::function<void()> &fn)
{
    char path[] = "/tmp/shell_units_err_XXXXXX";
    int fd = mkstemp(path);
    // Keeps a second descriptor on the real standard error, since the dup2 that follows closes
    // descriptor 2 and it could not be put back otherwise.
    int saved = dup(2);
    dup2(fd, 2);
    // Descriptor 2 now refers to the temporary file, so this one is surplus.
    close(fd);
    fn();
    dup2(saved, 2);
    close(saved);
    // The text is read back by path once standard error is restored, so messages from here on go
    // to the real stream and not into the file.
    std::string text = run::without_emulator_lines(file_text(path, ""));
    unlink(path);
    return text;
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone. A link left
// behind by a removal is therefore still noticed.
static bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

static void test_formatting()
{
    // Around the first buffer of 1000 bytes and far beyond it.
    for (size_t n : {0u, 1u, 998u, 999u, 1000u, 1001u, 1999u, 2000u, 100000u}) {
        // The last byte differs from the others, so a text cut short or padded by one byte cannot
        // pass. For n = 1000 it is 999 times 'a' and one 'z', which with the terminator needs 1001
        // bytes.
        std::string expected(n, 'a');
        if (n > 0)
            expected[n - 1] = 'z';
        // A start value that equals none of the sizes, so a call that left the length unset would
        // fail the check.
        size_t length = 12345;
        char *text = format_string(&length, "%s", expected.c_str());
        CHECK_MSG(length == n && text == expected, "format_string of " + std::to_string(n) + " bytes");
        free(text);
    }
    // The length pointer may be NULL when the caller only wants the text. The result still has to
    // be freed.
    char *text = format_string(NULL, "%d-%s-%c", 42, "x", 'y');
    CHECK_TEXT(std::string(text), "42-x-y", "format_string with several arguments");
    free(text);
}

static void test_question_default()
{
    // The type combines a button set in the low bits with a default button in the bits from 0x100
    // up: MB_YESNO | MB_DEFBUTTON2 is 4 + 256 = 260 and picks the second button, No. The answer is
    // 0 when the default lies past the last button of the set, as with MB_OK | MB_DEFBUTTON2, or
    // when the set is unknown, as with 6 and 15. An icon flag does not change the answer.
    static const struct {
        int type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK}, {MB_OK | MB_DEFBUTTON2, 0},
        {MB_OKCANCEL, IDOK}, {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT}, {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE}, {MB_ABORTRETRYIGNORE | MB_DEFBUTTON4, 0},
        {MB_YESNOCANCEL, IDYES}, {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO}, {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO, IDYES}, {MB_YESNO | MB_DEFBUTTON2, IDNO}, {MB_YESNO | MB_DEFBUTTON3, 0},
        {MB_RETRYCANCEL, IDRETRY}, {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {6, 0}, {15, 0}, {MB_YESNO | 0x400, 0},
    };
    for (const auto &c : cases)
        CHECK_MSG(question_default(c.type) == c.answer, "question_default(" + std::to_string(c.type) + ")");
}

// Sends much the same reports through the console back-end and then the quiet one. The first must
// print exact text and the second nothing, while the answers to questions must be the same in
// both.
static void test_console_back_end()
{
    report(REPORT_CONSOLE_MODE);
    // Starts at -1, which no expected answer equals, so a value that was never assigned shows up.
    int answers[3] = {-1, -1, -1};
    int unknown = -1;
    std::string err = capture_stderr([&] {
        report(REPORT_STATUS, "status %d", 1);
        // Sets the total to 3. The step after it counts as the first and prints "(1 of 3)".
        report(REPORT_PROGRESS_START, 1, 3u);
        report(REPORT_STEP, "Running: %s", "a:b");
        // A new start drops the old count and total, so the next step prints "(1 of 17)" and not
        // "(2 of 17)".
        report(REPORT_PROGRESS_START, 0, 17u);
        for (int i = 0; i < 17; i++)
            report(REPORT_STEP, "Extracting: %d", i);
        // Advancing by 0 prints the message with the count as it stands, 17 of 17 after the loop.
        report(REPORT_ADVANCE, 0, "Extracting: Done");
        // The count is not held at the total: 17 + 3 prints as "(20 of 17)".
        report(REPORT_ADVANCE, 3, "Over");
        // The percent sequences in this path and the next must come out unchanged. They show that
        // a path is printed as data and never used as a format.
        report(REPORT_TEMP_DIR, "/tmp/100%s%d");
        report(REPORT_OUTFILE, "/tmp/50%n.txt");
        report(REPORT_WARNING, "careful: %s", "x");
        report(REPORT_ERROR, "broken: %d", 7);
        answers[0] = report(REPORT_QUESTION, MB_YESNO, "Do you want %s?", "this");
        answers[1] = report(REPORT_QUESTION, MB_YESNO | MB_DEFBUTTON2, "Really?");
        // A kind that report does not know: the console back-end warns about it, the quiet one
        // stays silent, and both return 0.
        unknown = report((enum report_kind)12, "ignored");
    });
    std::string expected = "status 1\r\n"
                           "Running: a:b (1 of 3)\r\n";
    for (int i = 0; i < 17; i++)
        expected += "Extracting: " + std::to_string(i) + " (" + std::to_string(i + 1) + " of 17)\r\n";
    // The question lines show the numeric type and the default answer: 4 gives 6 (IDYES), and 4 +
    // 256 = 260 gives 7 (IDNO).
    expected += "Extracting: Done (17 of 17)\r\n"
                "Over (20 of 17)\r\n"
                "Temporary directory: /tmp/100%s%d\r\n"
                "Log file: /tmp/50%n.txt\r\n"
                "Warning: careful: x\r\n"
                "Error: broken: 7\r\n"
                "Question of type 4: Do you want this?\r\nReturning default: 6\r\n"
                "Question of type 260: Really?\r\nReturning default: 7\r\n"
                "Warning: unimplemented report type: 12\r\n";
    CHECK_TEXT(err, expected, "console back-end output");
    CHECK(answers[0] == IDYES);
    CHECK(answers[1] == IDNO);
    CHECK(unknown == 0);

    // The mode stays in force for the reports that follow, until another mode is set.
    report(REPORT_QUIET_MODE);
    err = capture_stderr([&] {
        report(REPORT_STATUS, "status");
        report(REPORT_PROGRESS_START, 1, 3u);
        report(REPORT_STEP, "step");
        report(REPORT_ADVANCE, 1, "advance");
        report(REPORT_TEMP_DIR, "/tmp");
        report(REPORT_OUTFILE, "/tmp/x");
        report(REPORT_WARNING, "warning");
        report(REPORT_ERROR, "error");
        answers[0] = report(REPORT_QUESTION, MB_YESNO, "question");
        answers[1] = report(REPORT_QUESTION, MB_YESNO | MB_DEFBUTTON2, "question");
        unknown = report((enum report_kind)12, "ignored");
    });
    CHECK_TEXT(err, "", "the quiet back-end prints nothing");
    CHECK(answers[0] == IDYES);
    CHECK(answers[1] == IDNO);
    CHECK(unknown == 0);
    // Later tests compare messages such as "Temporary directory:" and "Error:", which the quiet
    // back-end would swallow.
    report(REPORT_CONSOLE_MODE);
}

static void test_tokens()
{
    // Only the space separates tokens here: the tab stays inside "-o\tx", and runs of spaces at
    // the start, middle and end give no empty tokens.
    char line[] = "  -c   -o\tx  file  ";
    const char *expected[] = {"-c", "-o\tx", "file"};
    int n = 0;
    // The first call hands over the line and later calls pass NULL to go on in it, so next_token
    // keeps its position between calls.
    for (char *token = next_token(line); token; token = next_token(NULL), n++)
        CHECK_MSG(n < 3 && strcmp(token, expected[n]) == 0, "token " + std::to_string(n) + ": " + token);
    // The loop checks only the tokens it gets, so a missing one is caught here.
    CHECK(n == 3);
    // Once the line is used up, further calls keep returning NULL.
    CHECK(next_token(NULL) == NULL);
    char empty[] = "   ";
    CHECK(next_token(empty) == NULL);
    char last[] = "-q";
    CHECK(strcmp(next_token(last), "-q") == 0);
    CHECK(next_token(NULL) == NULL);

    // Unlike next_token, this treats a tab as a blank too. A quoted name runs to its closing
    // quote, blanks included, and without a closing quote it takes the whole line and leaves an
    // empty rest.
    static const struct {
        const char *line;
        const char *rest;
    } cases[] = {
        {"voletest -c -o f", "-c -o f"},
        {"  \t\"C:\\a b\\voletest.exe\"  \t-c", "-c"},
        {"\"unterminated -c", ""},
        {"prog\t-q", "-q"},
        {"prog", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        // skip_program_name takes a writable char pointer, and the rest it returns is read while
        // this copy is still alive.
        std::string copy = c.line;
        CHECK_TEXT(std::string(skip_program_name(copy.data())), c.rest, std::string("skip_program_name ") + c.line);
    }
}

static void test_tag_chars()
{
    // Letters, digits, '-' and '.' pass. The single-character rows are the neighbours of those
    // ranges in ASCII: '/' and ':' around the digits, '@' and '[' around the capitals, '`' and '{'
    // around the small letters. The bytes from 0x80 up are negative where char is signed, so they
    // catch a comparison that forgets this.
    static const struct {
        const char *tag;
        int bad; // index of the first bad character, or -1
    } cases[] = {
        {"", -1},           {"my-tag.1", -1},   {"AZaz09-.", -1},  {"bad_tag", 3},  {"a b", 1},
        {"@", 0},           {"[", 0},           {"`", 0},          {"{", 0},        {"/", 0},
        {":", 0},           {"ok\xe9", 2},      {"\x80", 0},       {"\xff", 0},     {"tab\there", 3},
    };
    for (const auto &c : cases) {
        // The result points into the tag itself, so the difference is the index: for "bad_tag" it
        // is 3. NULL means that every character is allowed.
        const char *bad = find_bad_tag_char(c.tag);
        int at = bad ? (int)(bad - c.tag) : -1;
        CHECK_MSG(at == c.bad, "find_bad_tag_char(\"" + check::visible(c.tag) + "\") = " + std::to_string(at));
    }
}

// The submission's pieces that need no network: the file name in the
// form and in the reply, the boundary, and the time-limit setting.
static void test_submission_pieces()
{
    // Only the double quote, CR and LF are encoded, as %22, %0D and %0A, since they would end the
    // quoted name or the header line. Backslashes and percent signs stay as they are, so a name
    // that already holds "%22" comes out unchanged.
    static const struct {
        const char *path, *field;
    } names[] = {
        {"report.txt", "report.txt"},
        {"/tmp/a b/r%22.txt", "/tmp/a b/r%22.txt"},
        {"we\"ird", "we%22ird"},
        {"C:\\temp\\res1.tmp", "C:\\temp\\res1.tmp"},
        {"\\\\server\\share\\r.txt", "\\\\server\\share\\r.txt"},
        {"a\r\nContent-Type: text/html", "a%0D%0AContent-Type: text/html"},
        {"\"\\\n", "%22\\%0A"},
        {"", ""},
    };
    for (const auto &n : names) {
        char *field = form_file_name(n.path);
        CHECK_TEXT(field, n.field, "form_file_name of " + check::visible(n.path));
        free(field);
    }

    // Takes candidates 0 to 49, so the first free one is 50.
    std::string many;
    for (int i = 0; i < 50; i++)
        many += "--voletest-" + std::to_string(i) + "-boundary\r\n";
    static const struct {
        std::string data;
        const char *boundary;
    } boundaries[] = {
        {"", "voletest-0-boundary"},
        {"---\r\n-----\r\n", "voletest-0-boundary"},
        {"--voletest-0-boundary", "voletest-1-boundary"},
        {"x--voletest-0-boundary--voletest-1-boundary", "voletest-2-boundary"},
        // Only the whole text takes a candidate.
        {"--voletest-0-boundar", "voletest-0-boundary"},
        {"--voletest-00-boundary--voletest--boundary-voletest-0-boundary", "voletest-0-boundary"},
        {"--voletest-10-boundary", "voletest-0-boundary"},
        {"--voletest-1-boundary", "voletest-0-boundary"},
        {"--voletest-0-boundary--voletest-2-boundary", "voletest-1-boundary"},
        {many, "voletest-50-boundary"},
        {std::string("\0--voletest-0-boundary\0", 23), "voletest-1-boundary"},
    };
    // The choice is the lowest number whose text, with "--" in front, does not occur in the data.
    // "--voletest-10-boundary" does not take candidate 1 or 0, and data holding candidates 0 and 2
    // gives 1.
    for (const auto &b : boundaries) {
        // The size is passed along because the data may contain zero bytes. The last row has one
        // before and one after the 21 characters of the delimiter, 23 bytes in all, and a search
        // that stopped at the first zero byte would wrongly choose candidate 0.
        char *boundary = choose_boundary(b.data.data(), b.data.size());
        CHECK_TEXT(boundary, b.boundary, "choose_boundary for " + check::visible(b.data.substr(0, 60)));
        CHECK_MSG(b.data.find(std::string("--") + boundary) == std::string::npos, "the boundary is not in the data");
        free(boundary);
    }

    // Whole numbers from 1 to 86400 are taken. Other values are not clamped but replaced by the
    // default: 86401 gives 30, and so do a sign, a leading blank, a trailing letter and a number
    // too large for 64 bits.
    static const struct {
        const char *value; // NULL: unset
        unsigned seconds;
    } limits[] = {
        {NULL, 30}, {"", 30}, {"1", 1}, {"2", 2}, {"120", 120}, {"86400", 86400}, {"86401", 30},
        {"0", 30},  {"-5", 30}, {"5s", 30}, {" 5", 30}, {"99999999999999999999", 30},
    };
    for (const auto &l : limits) {
        if (l.value)
            setenv(SUBMISSION_TIMEOUT_VARIABLE, l.value, 1);
        else
            unsetenv(SUBMISSION_TIMEOUT_VARIABLE);
        CHECK_MSG(submission_time_limit() == l.seconds,
                  std::string("time limit for ") + (l.value ? l.value : "(unset)") + ": " +
                      std::to_string(submission_time_limit()));
    }
    // The environment is shared by the whole process, so the last row's value must not outlive
    // this test.
    unsetenv(SUBMISSION_TIMEOUT_VARIABLE);

    // An empty value counts as unset, and both give the loopback address.
    static const struct {
        const char *value;
        const char *host;
    } hosts[] = {{NULL, "127.0.0.1"}, {"", "127.0.0.1"}, {"example.invalid", "example.invalid"}};
    for (const auto &h : hosts) {
        if (h.value)
            setenv(SUBMISSION_HOST_VARIABLE, h.value, 1);
        else
            unsetenv(SUBMISSION_HOST_VARIABLE);
        CHECK_TEXT(submission_host(), h.host, std::string("host for ") + (h.value ? h.value : "(unset)"));
    }
    unsetenv(SUBMISSION_HOST_VARIABLE);
}

static void test_catalogue()
{
    // The directory is not always the module's name: user32 lives in "user", winspool.drv in
    // "winspool" and ws2_32 in "winsock", while rpcrt4 keeps its own.
    CHECK_TEXT(std::string(test_source_file("user32", "msg")), "dlls/user/tests/msg.cpp", "user32 directory");
    CHECK_TEXT(std::string(test_source_file("winspool.drv", "info")), "dlls/winspool/tests/info.cpp",
               "winspool.drv directory");
    CHECK_TEXT(std::string(test_source_file("rpcrt4", "rpc")), "dlls/rpcrt4/tests/rpc.cpp", "own directory");
    CHECK_TEXT(std::string(test_source_file("ws2_32", "sock")), "dlls/winsock/tests/sock.cpp", "ws2_32 directory");
    std::string long_test(400, 't');
    std::string path = test_source_file("rpcrt4", long_test.c_str());
    // The full path would have 18 + 400 + 4 = 422 characters. It is cut at the end, so the
    // directory part of 18 characters survives and the extension is lost. With its terminator the
    // result fills 260 bytes.
    CHECK_MSG(path.size() == 259 && path.compare(0, 18, "dlls/rpcrt4/tests/") == 0, "a long path is cut to 259");

    // Has to come before the lookups, which search the rows it loads.
    load_revisions();
    CHECK_TEXT(std::string(lookup_revision("dlls/rpcrt4/tests/rpc.cpp")), "1.3", "revision of a row");
    CHECK_TEXT(std::string(lookup_revision(test_source_file("user32", "msg"))), "2.1", "user32 row");
    CHECK_TEXT(std::string(lookup_revision(test_source_file("winspool.drv", "info"))), "1.1", "winspool row");
    CHECK_TEXT(std::string(lookup_revision("dlls/a:b/tests/colon.cpp")), "1.5", "split at the last colon");
    // The path has 16 + 230 + 4 = 250 characters, and ":9.9" brings the row to 254.
    std::string long_path = "dlls/long/tests/" + std::string(230, 'x') + ".cpp";
    CHECK_TEXT(std::string(lookup_revision(long_path.c_str())), "9.9", "a row of 254 characters");
    CHECK_TEXT(std::string(lookup_revision("dlls/rpcrt4/tests/none.cpp")), "-", "no row");
    CHECK_TEXT(std::string(lookup_revision("DLLS/RPCRT4/TESTS/RPC.CPP")), "-", "case-sensitive");
}

// Parses text and returns the names found, each followed by '|', so that a wrong split or an empty
// name shows in the comparison. The parser's own result goes to *parsed.
static std::string subtests_of(const char *text, int *parsed)
{
    // Starts zeroed, so that with no names found the count is 0 and the loop below adds nothing.
    struct test_program program = {};
    *parsed = parse_subtest_list(&program, text);
    std::string names;
    for (int i = 0; i < program.subtest_count; i++)
        names += std::string(program.subtests[i]) + "|";
    // The names were copied into the string above, so the program's own storage can go before the
    // return.
    free_test_program(&program);
    return names;
}

static void test_parse_list()
{
    int parsed;
    CHECK_TEXT(subtests_of("Usage: x test_name\r\n\r\nValid test names:\r\n    one\r\n    two\r\n", &parsed),
               "one|two|", "list with CR LF");
    CHECK(parsed == 1);
    // A space ends a name but a tab does not: the last line gives "\tb" and "c".
    CHECK_TEXT(subtests_of("\nValid test names:\n    a\n\tb c\n", &parsed), "a|\tb|c|", "split at blanks, CR, LF");
    // A heading without names is still a valid list: the parse succeeds with zero names. Without
    // the heading it fails, which is how the two empty results are told apart.
    CHECK_TEXT(subtests_of("\nValid test names:\n", &parsed), "", "no names");
    CHECK(parsed == 1);
    CHECK_TEXT(subtests_of("no heading here", &parsed), "", "no heading");
    CHECK(parsed == 0);
    // The heading at the very end of the text: nothing beyond the text's
    // end is read as a name.
    static const char ends_at_heading[] = "Valid test names:\0stale names";
    // The array goes on after the zero byte that ends the text, so a parser that steps one
    // character past the heading would pick up "stale" and "names".
    CHECK_TEXT(subtests_of(ends_at_heading, &parsed), "", "the text ends right after the heading");
    CHECK(parsed == 1);
    // 25 names make the parser enlarge its array, and the names stored before that must survive in
    // order.
    std::string many = "Valid test names:\n";
    for (int i = 0; i < 25; i++)
        many += "    t" + std::to_string(i) + "\n";
    std::string expected;
    for (int i = 0; i < 25; i++)
        expected += "t" + std::to_string(i) + "|";
    CHECK_TEXT(subtests_of(many.c_str(), &parsed), expected, "more names than the first room");
}

// Milliseconds on the monotonic clock, which setting the system time does not move, so a
// difference of two calls is a true duration. 2 s and 345678901 ns give 2345.
static long long now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// An inode number is unique only within its device, so both have to match.
static bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

static void test_run_process()
{
    std::string dir = make_scratch_dir();
    std::string out = dir + "/out.txt";
    struct stat before, after;
    // Remembers which file descriptor 1 refers to, for the comparison after all the runs.
    fstat(1, &before);

    // A program that ran gives its own exit status, 0 or 1 here. One that could not be started
    // gives -2, whether the file is corrupt or absent, and its output reads as empty. None of
    // these cases may print a message, not even the crash.
    static const struct {
        const char *command;
        int status;
        const char *output;
    } cases[] = {
        {"\"" PASS_PROGRAM "\" first", 0, "first: 2 tests executed, 0 marked as todo, 0 failures.\r\n"},
        {"\"" FAIL_PROGRAM "\" failing", 1, "failing.cpp:7: Test failed: expected 3, got 2\r\n"
                                            "failing: 2 tests executed, 0 marked as todo, 1 failure.\r\n"},
        {"\"" CRASH_PROGRAM "\" crashing", -1073741819, ""},
        {"\"" HANG_PROGRAM "\" hanging", 0, "hanging: 1 tests executed, 0 marked as todo, 0 failures.\r\n"},
        {"\"" CORRUPT_PROGRAM "\" x", -2, ""},
        {"\"/nonexistent/program\" x", -2, ""},
    };
    for (const auto &c : cases) {
        // Removes the output of the case before, which could otherwise pass for this one's.
        unlink(out.c_str());
        // A status that no case expects, so it shows if run_process never assigned one.
        int status = 99;
        std::string err = capture_stderr([&] { status = run_process(c.command, out.c_str(), 10000); });
        CHECK_MSG(status == c.status, std::string("status of ") + c.command + ": " + std::to_string(status));
        CHECK_TEXT(file_text(out, ""), c.output, std::string("output of ") + c.command);
        CHECK_TEXT(err, "", std::string("no message for ") + c.command);
    }

    // The listing hangs: the short limit ends it.
    unlink(out.c_str());
    int status = 99;
    long long start = now_ms();
    std::string err = capture_stderr([&] { status = run_process("\"" HANG_PROGRAM "\"", out.c_str(), 300); });
    long long elapsed = now_ms() - start;
    CHECK_MSG(status == 258, "a time-out gives 258, got " + std::to_string(status));
    // The message puts the command between single quotes exactly as it was passed, including its
    // own double quotes.
    CHECK_TEXT(err, "Error: Process '\"" HANG_PROGRAM "\"' timed out.\r\n", "time-out message");
    // The bound is far above the limit of 300 so that a slow machine does not fail the test, yet
    // it still catches a wait for a program that never ends.
    CHECK_MSG(elapsed < 20000, "the hanging program was terminated (" + std::to_string(elapsed) + " ms)");

    // Standard output is the same file as before, whatever ran.
    fstat(1, &after);
    CHECK_MSG(same_file(before, after), "descriptor 1 is restored after run_process");

    unlink(out.c_str());
    rmdir(dir.c_str());
}

static void test_temp_directory()
{
    // The trailing slash stays in the base path, which is passed on as it is.
    std::string base = make_scratch_dir() + "/";
    std::string outside = make_scratch_dir();
    char planted[MAX_PATH], second[MAX_PATH], third[MAX_PATH];
    // With a number other than 0, GetTempFileNameA only builds the name and creates no file, so
    // the test can work out beforehand which names will be tried.
    GetTempFileNameA(base.c_str(), "wct", 0x1234, planted);
    GetTempFileNameA(base.c_str(), "wct", 0x1235, second);
    GetTempFileNameA(base.c_str(), "wct", 0x1236, third);
    // The first name is taken by a link to a real directory and the second by a plain file.
    // Starting from 0x1234, create_temp_directory has to pass over both and make the third,
    // 0x1236.
    CHECK(symlink(outside.c_str(), planted) == 0);
    FILE *f = fopen(second, "w");
    if (f)
        fclose(f);

    char *made = NULL;
    std::string err = capture_stderr([&] { made = create_temp_directory(base.c_str(), 0x1234); });
    CHECK_TEXT(std::string(made), std::string(third), "existing names are passed over");
    CHECK_TEXT(err, "Temporary directory: " + std::string(third) + "\r\n", "the directory made is reported");
    struct stat st;
    // lstat shows that the result is a directory itself and not a link to one. Mode 0700 gives
    // access to the owner alone.
    CHECK(lstat(made, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700);
    CHECK(lstat(planted, &st) == 0 && S_ISLNK(st.st_mode));
    // rmdir succeeds only on an empty directory, so this call is both the check and the cleanup.
    CHECK_MSG(rmdir(outside.c_str()) == 0, "nothing was made behind the planted link");
    rmdir(made);
    free(made);
    unlink(planted);
    unlink(second);
    rmdir(base.c_str());
}

static void test_remove_tree()
{
    std::string root = make_scratch_dir();
    // Stands outside the tree and is reached only through links in it. Its files must survive the
    // removal.
    std::string outside = make_scratch_dir();
    write_file(outside + "/keep.txt", "keep");
    mkdir((outside + "/inner").c_str(), 0700);
    write_file(outside + "/inner/keep.txt", "keep");

    std::string tree = root + "/tree";
    mkdir(tree.c_str(), 0700);
    write_file(tree + "/a.txt", "a");
    // A name with a leading dot has to be removed too, or the directory would not be empty and
    // would stay.
    write_file(tree + "/.hidden", "h");
    mkdir((tree + "/sub").c_str(), 0700);
    write_file(tree + "/sub/b.txt", "b");
    mkdir((tree + "/sub/deeper").c_str(), 0700);
    // The three links cover a directory, a file and a target that does not exist. Each must be
    // removed as a link: following the first would delete the files outside, and asking for the
    // target of the last would fail.
    CHECK(symlink(outside.c_str(), (tree + "/dirlink").c_str()) == 0);
    CHECK(symlink((outside + "/keep.txt").c_str(), (tree + "/sub/filelink").c_str()) == 0);
    CHECK(symlink("/nonexistent/target", (tree + "/dangling").c_str()) == 0);

    std::string err = capture_stderr([&] { remove_directory_tree(tree.c_str()); });
    CHECK_TEXT(err, "", "no warnings while removing the tree");
    CHECK_MSG(!exists(tree), "the tree is removed");
    CHECK_MSG(exists(outside + "/keep.txt") && exists(outside + "/inner/keep.txt"),
              "what the links point to is untouched");

    // A directory that cannot be listed is left alone, without a message.
    err = capture_stderr([&] { remove_directory_tree((root + "/missing").c_str()); });
    CHECK_TEXT(err, "", "a missing directory gives no message");

    // Contents go before their directories, because rmdir refuses one that is not empty.
    unlink((outside + "/inner/keep.txt").c_str());
    rmdir((outside + "/inner").c_str());
    unlink((outside + "/keep.txt").c_str());
    rmdir(outside.c_str());
    rmdir(root.c_str());
}

int main()
{
    // The mode is set before any test runs, because several of them compare the console back-end's
    // messages.
    report(REPORT_CONSOLE_MODE);
    test_formatting();
    test_question_default();
    test_console_back_end();
    test_tokens();
    test_tag_chars();
    test_submission_pieces();
    test_catalogue();
    test_parse_list();
    test_run_process();
    test_temp_directory();
    test_remove_tree();
    // The summary's result becomes the exit status of the program.
    return check::summary("shell_units");
}
