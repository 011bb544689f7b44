// The test shell as a whole: a shell that carries small fixture programs
// (passing, failing, crashing, hanging at their listing, listing nothing,
// listing too much, and an entry that is no program) runs them into a
// report file, and the whole report is compared; then the real voletest
// with the suite's programs.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check.h"
#include "files.h"
#include "run.h"

static void replace_all(std::string &text, const std::string &from, const std::string &to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The scratch directory of this test; each case makes its own below it.
static std::string scratch;

static std::string new_dir(const std::string &name)
{
    std::string path = scratch + "/" + name;
    mkdir(path.c_str(), 0700);
    return path;
}

// Replaces the build identifier, which must be twelve digits, by <BUILD>.
static std::string mask_build(std::string report)
{
    const std::string line = "Tests from build ";
    size_t at = report.find(line);
    if (at == std::string::npos)
        return report;
    at += line.size();
    size_t end = report.find("\r\n", at);
    std::string id = report.substr(at, end == std::string::npos ? std::string::npos : end - at);
    bool digits = id.size() == 12 && id.find_first_not_of("0123456789") == std::string::npos;
    CHECK_MSG(digits, "build identifier of twelve digits: " + id);
    report.replace(at, id.size(), "<BUILD>");
    return report;
}

// The temporary directory that the console reported, or "".
static std::string reported_temp_dir(const std::string &err)
{
    const std::string line = "Temporary directory: ";
    size_t at = err.find(line);
    if (at == std::string::npos)
        return "";
    at += line.size();
    return err.substr(at, err.find("\r\n", at) - at);
}

static const char os_block[] = "Operating system version:\r\n"
                               "    bRunningUnderVole=0\r\n"
                               "    dwMajorVersion=5\r\n"
                               "    dwMinorVersion=1\r\n"
                               "    dwBuildNumber=2600\r\n"
                               "    PlatformId=2\r\n"
                               "    szCSDVersion=Service Pack 1\r\n"
                               "    wServicePackMajor=1\r\n"
                               "    wServicePackMinor=0\r\n"
                               "    wSuiteMask=256\r\n"
                               "    wProductType=1\r\n"
                               "    wReserved=0\r\n";

static const std::string expected_report = std::string("Version 3\r\n"
                                                       "Tests from build <BUILD>\r\n"
                                                       "Archive: \r\n"
                                                       "Tag: \r\n"
                                                       "Build info:\r\n") +
                                           os_block +
                                           "Test output:\r\n"
                                           "crash:crashing start dlls/crash/tests/crashing.cpp -\r\n"
                                           "crash:crashing done (-1073741819)\r\n"
                                           "fail:failing start dlls/fail/tests/failing.cpp 1.28\r\n"
                                           "failing.cpp:7: Test failed: expected 3, got 2\r\n"
                                           "failing: 2 tests executed, 0 marked as todo, 1 failure.\r\n"
                                           "fail:failing done (1)\r\n"
                                           "pass:first start dlls/pass/tests/first.cpp 1.7\r\n"
                                           "first: 2 tests executed, 0 marked as todo, 0 failures.\r\n"
                                           "pass:first done (0)\r\n"
                                           "pass:second start dlls/pass/tests/second.cpp unversioned\r\n"
                                           "second.cpp:6:tracing from the second test\r\n"
                                           "second: 1 tests executed, 0 marked as todo, 0 failures.\r\n"
                                           "pass:second done (0)\r\n";

// The console's progress of one run, with the temporary directory shown
// as <TMP> and the report as <REPORT>.
static const char expected_progress[] = "Temporary directory: <TMP>\r\n"
                                        "Log file: <REPORT>\r\n"
                                        "Counting tests\r\n"
                                        "Extracting tests\r\n"
                                        "Extracting: biglist (1 of 7)\r\n"
                                        "Error: Subtest list of biglist too big.\r\n"
                                        "Extracting: corrupt (2 of 7)\r\n"
                                        "Error: Can't parse subtests output of corrupt\r\n"
                                        "Extracting: crash (3 of 7)\r\n"
                                        "Extracting: empty (4 of 7)\r\n"
                                        "Extracting: fail (5 of 7)\r\n"
                                        "Extracting: hang (6 of 7)\r\n"
                                        "Error: Process '\"<TMP>/hang_test.exe\"' timed out.\r\n"
                                        "Error: Can't parse subtests output of hang\r\n"
                                        "Extracting: pass (7 of 7)\r\n"
                                        "Extracting: Done (7 of 7)\r\n"
                                        "Running tests\r\n"
                                        "Running: crash:crashing (1 of 4)\r\n"
                                        "Running: fail:failing (2 of 4)\r\n"
                                        "Running: pass:first (3 of 4)\r\n"
                                        "Running: pass:second (4 of 4)\r\n"
                                        "Running: Done (4 of 4)\r\n"
                                        "Cleaning up\r\n";

static const std::string usage = "Usage: voletest [OPTION]...\r\n"
                                 "\r\n"
                                 "  -c       console mode, no GUI\r\n"
                                 "  -h       print this message and exit\r\n"
                                 "  -q       quiet mode, no output at all\r\n"
                                 "  -o FILE  put report into FILE, do not submit\r\n"
                                 "  -s FILE  submit FILE, do not run tests\r\n"
                                 "  -t TAG   include TAG of characters [-.0-9a-zA-Z] in the report\r\n"
                                 "  -u URL   archive URL of this executable\r\n";

static run::result run_shell(const char *shell, const std::vector<std::string> &args, const std::string &tmp,
                             const std::vector<std::string> &env = {})
{
    std::vector<std::string> argv = {shell};
    argv.insert(argv.end(), args.begin(), args.end());
    run::options opts;
    opts.set_env = {"TMP=" + tmp};
    opts.set_env.insert(opts.set_env.end(), env.begin(), env.end());
    opts.timeout_ms = 120000;
    return run::program(argv, opts);
}

// One console run with -o into a report that may hold text already.
static void console_run(const std::string &case_name, const std::string &tmp_name, const std::string &earlier)
{
    std::string dir = new_dir(case_name);
    std::string tmp = new_dir(case_name + "/" + tmp_name);
    std::string report = dir + "/report.txt";
    if (!earlier.empty())
        write_file(report, earlier);
    run::result r = run_shell(FIXTURE_SHELL, {"-c", "-o", report}, tmp + "/");
    CHECK_MSG(r.exit_code == 0, case_name + ": exit code " + std::to_string(r.exit_code));
    CHECK_TEXT(r.out, "", case_name + ": nothing on standard output");
    CHECK_TEXT(mask_build(file_text(report)), earlier + expected_report, case_name + ": the report");

    std::string temp_dir = reported_temp_dir(r.err);
    CHECK_MSG(temp_dir.compare(0, tmp.size() + 4, tmp + "/wct") == 0,
              case_name + ": temporary directory in TMP: " + temp_dir);
    std::string err = r.err;
    replace_all(err, temp_dir, "<TMP>");
    replace_all(err, report, "<REPORT>");
    CHECK_TEXT(err, expected_progress, case_name + ": the console progress");
    CHECK_MSG(directory_entries(tmp).empty(), case_name + ": the temporary directory and list files are removed");
}

static void test_console_runs()
{
    console_run("plain", "tmp", "");
    // An existing report is appended to.
    console_run("append", "tmp", "An earlier line\r\n");
    // Blanks in the temporary directory's path.
    console_run("blanks", "temp dir with blanks", "");
}

static void test_quiet_runs()
{
    std::string dir = new_dir("quiet");
    std::string tmp = new_dir("quiet/tmp");
    std::string first = dir + "/first.txt", second = dir + "/second.txt";
    // Two runs in one process, each with a complete report.
    run::result r = run_shell(FIXTURE_SHELL, {"-q", "-o", first, "-o", second}, tmp + "/");
    CHECK_MSG(r.exit_code == 0, "quiet: exit code " + std::to_string(r.exit_code));
    CHECK_TEXT(r.out + r.err, "", "quiet: nothing is printed");
    CHECK_TEXT(mask_build(file_text(first)), expected_report, "quiet: the first report");
    CHECK_TEXT(mask_build(file_text(second)), expected_report, "quiet: the second report");
    CHECK_MSG(directory_entries(tmp).empty(), "quiet: both temporary directories are removed");
}

// A host name that the resolver refuses without sending a query: its
// first label is longer than 63 characters.
static const std::string unresolvable = std::string(64, 'n') + ".invalid";

static const std::string failed_submission = "Question of type 4: Do you want to submit the test results?\r\n"
                                             "Returning default: 6\r\n"
                                             "Opening HTTP connection to " + unresolvable + "\r\n"
                                             "Error: Hostname lookup failed for " + unresolvable + "\r\n";

// The default run asks, submits, and keeps the report when the
// submission fails; the exit code tells the failure.
static void test_default_run()
{
    std::string tmp = new_dir("default");
    run::result r = run_shell(FIXTURE_SHELL, {"-c"}, tmp + "/", {"VOLE_SUBMISSION_HOST=" + unresolvable});
    CHECK_MSG(r.exit_code == 1, "default run: exit code " + std::to_string(r.exit_code));
    std::vector<std::string> left = directory_entries(tmp);
    std::string names;
    for (const std::string &name : left)
        names += " " + name;
    CHECK_MSG(left.size() == 1 && left[0].compare(0, 3, "res") == 0, "default run: only the report stays:" + names);
    if (left.size() != 1)
        return;
    std::string report = tmp + "/" + left[0];
    CHECK_TEXT(mask_build(file_text(report)), expected_report, "default run: the report");
    std::string err = r.err;
    replace_all(err, reported_temp_dir(r.err), "<TMP>");
    replace_all(err, report, "<REPORT>");
    CHECK_TEXT(err, std::string("Starting up\r\n") + expected_progress + failed_submission + "Finished\r\n",
               "default run: progress");
    unlink(report.c_str());
}

// -o without a file runs into a new temporary report, and the default run
// follows with one more.
static void test_output_without_file()
{
    std::string tmp = new_dir("nofile");
    run::result r = run_shell(FIXTURE_SHELL, {"-q", "-o"}, tmp + "/", {"VOLE_SUBMISSION_HOST=" + unresolvable});
    // The default run's submission fails, and the exit code says so.
    CHECK_MSG(r.exit_code == 1, "-o without a file: exit code " + std::to_string(r.exit_code));
    CHECK_TEXT(r.out + r.err, "", "-o without a file: nothing is printed");
    std::vector<std::string> left = directory_entries(tmp);
    CHECK_MSG(left.size() == 2, "-o without a file: two reports stay");
    for (const std::string &name : left) {
        CHECK_MSG(name.compare(0, 3, "res") == 0, "-o without a file: a report file: " + name);
        CHECK_TEXT(mask_build(file_text(tmp + "/" + name, "")), expected_report, "-o without a file: report " + name);
        unlink((tmp + "/" + name).c_str());
    }
}

// Runs the shell with exactly the given command line, as a parent of the
// platform hands it down (blanks, tabs and quotes reach the shell as they
// are).
static run::result run_line(const char *shell, const std::string &line, const std::string &tmp,
                            const std::vector<std::string> &env = {})
{
    char *real = realpath(shell, nullptr);
    run::options opts;
    opts.set_env = {"TMP=" + tmp, "VOLE_LAYER_COMMAND_LINE=" + line,
                    "VOLE_LAYER_TARGET=" + std::to_string(getpid()) + ":" + (real ? real : shell)};
    opts.set_env.insert(opts.set_env.end(), env.begin(), env.end());
    opts.timeout_ms = 120000;
    free(real);
    return run::program({shell}, opts);
}

// The command line: each option acting in order, arguments taken
// whatever they look like, the tag's characters, the report's header, and
// the exit codes.
static void test_options()
{
    static const struct {
        const char *line; // $F is a report file in the case's directory
        int exit_code;
        const char *message; // standard error before the usage text, or NULL: no usage
        const char *header;  // the report's Archive and Tag lines, or NULL: no report
    } cases[] = {
        {"voletest -c -x", 2, "Error: invalid option: -x\r\n", NULL},
        {"voletest -c --", 2, "Error: invalid option: --\r\n", NULL},
        {"voletest -c -ab", 2, "Error: Not a single letter option: -ab\r\n", NULL},
        {"voletest -c foo", 2, "Error: Not a single letter option: foo\r\n", NULL},
        {"voletest -q -x", 2, "", NULL},
        // Without -c or -q the first report starts the dialog; headless,
        // its message box answers at once and prints nothing.
        {"voletest -x", 2, "", NULL},
        {"voletest -h", 0, "", NULL},
        {"voletest -c -h -x", 0, "", NULL},
        {"voletest -c -t bad_tag", 2, "Error: invalid char in tag: _\r\n", NULL},
        {"voletest -c -t caf\xe9", 2, "Error: invalid char in tag: \xe9\r\n", NULL},
        {"voletest -c -t a/b", 2, "Error: invalid char in tag: /\r\n", NULL},
        {"voletest -c -t", 2, "Error: Option -t needs an argument\r\n", NULL},
        {"voletest -c -s", 2, "Error: Option -s needs an argument\r\n", NULL},
        // The argument is the next token, whatever it looks like: "-x" is
        // a good tag, and "-c" too, so no console comes.
        {"voletest -c -t -x -h", 0, "", NULL},
        {"voletest -t -c -h", 0, "", NULL},
        {"voletest -c -t -_", 2, "Error: invalid char in tag: _\r\n", NULL},
        // Two blanks are one; a tab belongs to its token.
        {"voletest  -c   -x ", 2, "Error: invalid option: -x\r\n", NULL},
        {"voletest -c -t\tx", 2, "Error: Not a single letter option: -t\tx\r\n", NULL},
        {"voletest -c \"-x\"", 2, "Error: Not a single letter option: \"-x\"\r\n", NULL},
        {"voletest -q -t my-tag.1 -u x -o $F", 0, NULL, "Archive: x\r\nTag: my-tag.1\r\n"},
        {"voletest -q -o $F -t my-tag", 0, NULL, "Archive: \r\nTag: \r\n"},
        {"voletest -q -t first -u u1 -t AZaz09.- -u http://h/x?y=1 -o $F", 0, NULL,
         "Archive: http://h/x?y=1\r\nTag: AZaz09.-\r\n"},
        // -u takes "-o" for its URL; the file name is then no option.
        {"voletest -q -u -o $F", 2, "", NULL},
        // No URL adds a line to the header: control characters are
        // written as %XX, everything else as it is.
        {"voletest -q -u x\nTag:forged -o $F", 0, NULL, "Archive: x%0ATag:forged\r\nTag: \r\n"},
        {"voletest -q -u a\rb\tc\x01\x1f\x7f%41\xe9 -t t -o $F", 0, NULL,
         "Archive: a%0Db%09c%01%1F%7F%41\xe9\r\nTag: t\r\n"},
    };
    std::string cases_dir = new_dir("options");
    std::string tmp = new_dir("options/tmp");
    int number = 0;
    for (const auto &c : cases) {
        std::string report = cases_dir + "/report" + std::to_string(++number) + ".txt";
        std::string line = c.line;
        size_t at = line.find("$F");
        if (at != std::string::npos)
            line.replace(at, 2, report);
        run::result r = run_line(SMALL_SHELL, line, tmp + "/");
        std::string name = "options \"" + check::visible(line) + "\"";
        CHECK_MSG(r.exit_code == c.exit_code, name + ": exit code " + std::to_string(r.exit_code));
        if (c.message)
            CHECK_TEXT(r.err, c.message + usage, name + ": standard error");
        else
            CHECK_TEXT(r.err, "", name + ": standard error");
        CHECK_TEXT(r.out, "", name + ": standard output");
        std::string text = file_text(report, "(none)");
        if (c.header)
            CHECK_TEXT(mask_build(text.substr(0, text.find("Build info:"))),
                       std::string("Version 3\r\nTests from build <BUILD>\r\n") + c.header,
                       name + ": the report's header");
        else
            CHECK_TEXT(text, "(none)", name + ": no report");
    }
    std::vector<std::string> left = directory_entries(tmp);
    CHECK_MSG(left.empty(), "options: nothing is left in the temporary directory: " +
                                (left.empty() ? std::string() : left[0]));

    // A shell started under a name with a double quote or a blank (a link
    // to it) still reads its first option as the first option.
    for (const char *link_name : {"v\"x", "v x", "v\"x y"}) {
        std::string link = cases_dir + "/" + link_name;
        char *real = realpath(SMALL_SHELL, nullptr);
        bool linked = real && symlink(real, link.c_str()) == 0;
        free(real);
        CHECK_MSG(linked, std::string("a link named ") + link_name);
        run::result r = run_shell(link.c_str(), {"-c", "-h"}, tmp + "/");
        CHECK_MSG(r.exit_code == 0, std::string("shell named ") + link_name + ": exit code " + std::to_string(r.exit_code));
        CHECK_TEXT(r.err, usage, std::string("shell named ") + link_name + ": the usage text alone");
        unlink(link.c_str());
    }

    // A temporary directory that cannot be made is fatal.
    std::string missing = scratch + "/missing/";
    run::result r = run_shell(FIXTURE_SHELL, {"-c", "-o", scratch + "/never.txt"}, missing);
    CHECK_MSG(r.exit_code == 1, "no temporary directory: exit code " + std::to_string(r.exit_code));
    std::string dir = reported_temp_dir(r.err);
    CHECK_MSG(dir.compare(0, missing.size() + 3, missing + "wct") == 0, "no temporary directory: its name " + dir);
    CHECK_TEXT(r.err, "Temporary directory: " + dir + "\r\nError: Could not create directory: " + dir + "\r\n",
               "no temporary directory: the fatal error");
    CHECK_MSG(file_text(scratch + "/never.txt", "").empty(), "no temporary directory: no report");
}

// A fatal error after the temporary directory was made removes it: a
// report file that cannot be opened or written, a catalogue without
// programs.
static void test_fatal_leftovers()
{
    std::string dir = new_dir("fatal");
    std::string tmp = new_dir("fatal/tmp");
    std::string read_only = dir + "/read-only.txt";
    write_file(read_only, "");
    chmod(read_only.c_str(), 0444);
    struct fatal_case {
        const char *shell;
        std::string report;
        const char *what;
    };
    std::vector<fatal_case> cases = {
        {SMALL_SHELL, dir + "/missing/report.txt", "a report in a missing directory"},
        {SMALL_SHELL, dir, "a directory as the report"},
        {SMALL_SHELL, "/dev/full", "a report on a full device"},
        {EMPTY_SHELL, dir + "/empty.txt", "a catalogue without programs"},
    };
    // The owner's missing write permission means nothing to root.
    if (geteuid() != 0)
        cases.push_back({SMALL_SHELL, read_only, "a report without write access"});
    for (const fatal_case &c : cases) {
        run::result r = run_shell(c.shell, {"-c", "-o", c.report}, tmp + "/");
        CHECK_MSG(r.exit_code == 1, std::string(c.what) + ": exit code " + std::to_string(r.exit_code));
        CHECK_MSG(r.err.find("Temporary directory: ") != std::string::npos &&
                      r.err.find("\r\nError: ") != std::string::npos,
                  std::string(c.what) + ": a fatal error after the temporary directory was made: " +
                      check::visible(r.err));
        std::vector<std::string> left = directory_entries(tmp);
        CHECK_MSG(left.empty(), std::string(c.what) + ": nothing is left in the temporary directory: " +
                                    (left.empty() ? std::string() : left[0]));
    }
    chmod(read_only.c_str(), 0644);
}

// A catalogue without programs: the header is written, then the run
// ends with a fatal error.
static void test_empty_catalogue()
{
    std::string dir = new_dir("nothing");
    std::string tmp = new_dir("nothing/tmp");
    std::string report = dir + "/report.txt";
    run::result r = run_shell(EMPTY_SHELL, {"-c", "-o", report}, tmp + "/");
    CHECK_MSG(r.exit_code == 1, "no programs: exit code " + std::to_string(r.exit_code));
    std::string expected = std::string("Version 3\r\n"
                                       "Tests from build <BUILD>\r\n"
                                       "Archive: \r\n"
                                       "Tag: \r\n"
                                       "Build info:\r\n") +
                           os_block + "Test output:\r\n";
    CHECK_TEXT(mask_build(file_text(report)), expected, "no programs: the partial report");
    std::string err = r.err;
    replace_all(err, reported_temp_dir(r.err), "<TMP>");
    CHECK_TEXT(err,
               "Temporary directory: <TMP>\r\nLog file: " + report +
                   "\r\nCounting tests\r\nError: Can't enumerate test files: 1813\r\n",
               "no programs: the fatal error");
}

// Revision tables that the shell refuses.
static void test_bad_revisions()
{
    static const struct {
        const char *program;
        const char *message;
    } cases[] = {
        {REVISIONS_TOO_LONG, "Error: Revision info too long.\r\n"},
        {REVISIONS_MALFORMED, "Error: Revision info malformed (i=1)\r\n"},
    };
    for (const auto &c : cases) {
        run::result r = run::program({c.program, "dlls/rpcrt4/tests/rpc.cpp"});
        CHECK_MSG(r.exit_code == 1, std::string(c.program) + ": exit code " + std::to_string(r.exit_code));
        CHECK_TEXT(r.err, c.message, std::string(c.program) + ": the fatal error");
        CHECK_TEXT(r.out, "", std::string(c.program) + ": nothing on standard output");
    }
}

// The processes whose program lies below `directory`.
static std::vector<std::string> processes_below(const std::string &directory)
{
    std::vector<std::string> found;
    DIR *proc = opendir("/proc");
    if (!proc)
        return found;
    while (struct dirent *e = readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        char exe[4096];
        ssize_t n = readlink((std::string("/proc/") + e->d_name + "/exe").c_str(), exe, sizeof(exe) - 1);
        if (n <= 0)
            continue;
        exe[n] = 0;
        if (strncmp(exe, directory.c_str(), directory.size()) == 0)
            found.push_back(exe);
    }
    closedir(proc);
    return found;
}

// Closing the dialog while a test runs ends the shell with 0 at once; the
// test program it was running ends with it, the report keeps what was
// written (the start line, no done line), and the temporary directory
// stays.
static void test_closing()
{
    std::string tmp = new_dir("closing");
    std::string report = tmp + "/report.txt";
    time_t start = time(NULL);
    run::result r = run_shell(CLOSING_SHELL, {"-o", report}, tmp + "/");
    CHECK_MSG(r.exit_code == 0, "closing: exit code " + std::to_string(r.exit_code));
    CHECK_MSG(time(NULL) - start < 30, "closing: the shell ends before the test would");
    std::string text = file_text(report);
    CHECK_MSG(text.find("\r\nsleep:sleeping start ") != std::string::npos, "closing: the test had started");
    CHECK_MSG(text.find("sleep:sleeping done") == std::string::npos, "closing: no done line");
    std::vector<std::string> left = processes_below(tmp);
    CHECK_MSG(left.empty(), "closing: no test program is left: " + (left.empty() ? std::string() : left[0]));
    CHECK_MSG(directory_entries(tmp).size() == 2, "closing: the temporary directory stays beside the report");
}

// The real shell with the suite's programs.
static void test_voletest()
{
    std::string dir = new_dir("voletest");
    std::string tmp = new_dir("voletest/tmp");
    std::string report = dir + "/report.txt";
    run::result r = run_shell(VOLETEST, {"-c", "-o", report}, tmp + "/");
    CHECK_MSG(r.exit_code == 0, "voletest: exit code " + std::to_string(r.exit_code));
    std::string text = file_text(report);
    CHECK_MSG(text.compare(0, 11, "Version 3\r\n") == 0, "voletest: the report's header");
    CHECK_MSG(text.find(os_block) != std::string::npos, "voletest: the operating-system block");
    CHECK_MSG(text.find("\r\nrpcrt4:rpc start dlls/rpcrt4/tests/rpc.cpp ") != std::string::npos,
              "voletest: the start line of the UUID test");
    CHECK_MSG(text.find("dlls/rpcrt4/tests/rpc.cpp -\r\n") == std::string::npos,
              "voletest: the UUID test has a revision");
    CHECK_MSG(text.find("\r\nrpcrt4:rpc done (0)\r\n") != std::string::npos, "voletest: the UUID test passes");
    CHECK_MSG(r.err.find("Running: rpcrt4:rpc (") != std::string::npos, "voletest: console progress");
    CHECK_MSG(directory_entries(tmp).empty(), "voletest: the temporary directory is removed");

    r = run_shell(VOLETEST, {"-q", "-o", report}, tmp + "/");
    CHECK_MSG(r.exit_code == 0, "voletest -q: exit code " + std::to_string(r.exit_code));
    CHECK_TEXT(r.out + r.err, "", "voletest -q: nothing is printed");

    // The dialog, headless: every test runs, nothing is printed, and the
    // shell ends while its GUI thread still waits for messages.
    std::string gui_report = dir + "/gui.txt";
    r = run_shell(VOLETEST, {"-o", gui_report}, tmp + "/", {"VOLE_DISPLAY=none"});
    CHECK_MSG(r.exit_code == 0 && !r.timed_out, "voletest with the dialog: exit code " + std::to_string(r.exit_code));
    CHECK_TEXT(r.out + r.err, "", "voletest with the dialog: nothing is printed");
    text = file_text(gui_report);
    CHECK_MSG(text.find("\r\nrpcrt4:rpc done (0)\r\n") != std::string::npos &&
                  text.find("\r\ncomctl32:dpa done (0)\r\n") != std::string::npos,
              "voletest with the dialog: the tests run into the report");
}

int main()
{
    char path[] = "/tmp/shell_runs_XXXXXX";
    if (!mkdtemp(path)) {
        perror("mkdtemp");
        return 1;
    }
    scratch = path;
    test_options();
    test_bad_revisions();
    test_empty_catalogue();
    test_fatal_leftovers();
    test_console_runs();
    test_quiet_runs();
    test_default_run();
    test_output_without_file();
    test_closing();
    test_voletest();
    int code = check::summary("shell_runs");
    if (code == 0) {
        std::string command = "rm -rf '" + scratch + "'";
        if (system(command.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", scratch.c_str());
    }
    return code;
}
