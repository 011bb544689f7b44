// The harness held to its exact output bytes and exit codes.  Each case
// runs the fixture test program with chosen arguments and environment.
//
// The fixture's checks print "file.cpp:LINE: ..."; their lines are found
// from the "mark:NAME" comments in the fixture's sources, so the expected
// texts stay exact when the sources move.
#include <stdio.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "check.h"
#include "run.h"

namespace {

// Runs the fixture program once for every case in a table and compares its standard output, exit
// code and standard error with exact expectations. The table is built first, and its expected
// texts are put together from small helpers that each spell one kind of message. Source locations
// come from at, which reads a fixture source when one of its marks is first asked for and keeps
// the line numbers in marks. main then starts one process per case, with the harness's variables
// removed except those the case sets, and converts the expected text to CR LF before comparing.
const std::string program = FIXTURE_PROGRAM;
const std::string sources = FIXTURE_SOURCES;

// Removed from the inherited environment before each run, so that a value in the developer's shell
// cannot change the defaults the cases expect.
const char *const settings_variables[] = {"VOLETEST_PLATFORM", "VOLETEST_DEBUG", "VOLETEST_INTERACTIVE",
                                          "VOLETEST_REPORT_SUCCESS"};

// Module name, then mark name, to line number; a module's entry is filled on first use.
std::map<std::string, std::map<std::string, int>> marks;

// Lines are counted from 1, as the compiler counts them for the locations the fixture prints.
void read_marks(const std::string &module)
{
    std::ifstream in(sources + "/" + module + ".cpp");
    CHECK_MSG(in.good(), "fixture source " + module + ".cpp readable");
    std::string text;
    for (int line = 1; std::getline(in, text); line++) {
        size_t at = text.find("// mark:");
        if (at == std::string::npos)
            continue;
        // The 8 is the length of "// mark:". Everything after it belongs to the name, so a mark
        // must be the last thing on its line.
        std::string name = text.substr(at + 8);
        // Trailing blanks and the CR of a source with CR LF line ends are not part of the name.
        while (!name.empty() && (name.back() == ' ' || name.back() == '\r'))
            name.pop_back();
        CHECK_MSG(!marks[module].count(name), module + ": mark " + name + " appears once");
        marks[module][name] = line;
    }
}

// "module.cpp:LINE" of a marked line of the fixture.
std::string at(const std::string &module, const std::string &mark)
{
    if (!marks.count(module))
        read_marks(module);
    // Indexing creates an empty entry for a module without marks, so the iterator stays valid and
    // the file is not read again.
    auto it = marks[module].find(mark);
    CHECK_MSG(it != marks[module].end(), module + ": mark " + mark + " exists");
    int line = it == marks[module].end() ? 0 : it->second;
    return module + ".cpp:" + std::to_string(line);
}

// Standard output is in text mode: every line end is CR LF.
std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The name is the argument as typed, not the test it resolves to: "single.cpp" stays "single.cpp".
// Only a count of 1 takes the singular, so 0 gives "0 failures".
std::string summary(const std::string &name, int executed, int todo, int failed)
{
    return name + ": " + std::to_string(executed) + " tests executed, " + std::to_string(todo) + " marked as todo, " +
           std::to_string(failed) + (failed == 1 ? " failure" : " failures") + ".\n";
}

std::string fatal(const std::string &name)
{
    return "Fatal: test '" + name + "' does not exist.\n";
}

// The names must match the fixture's tests in content and order; a test added to the fixture has
// to be added here too.
std::string usage(const std::string &path)
{
    std::string text = "Usage: " + path + " test_name\n\nValid test names:\n";
    for (const char *name : {"empty", "lasterror", "location", "many", "mixed", "pass", "settings", "single", "thread", "todo",
                             "trace", "vartest", "vartype"})
        text += std::string("    ") + name + "\n";
    return text;
}

// Cases are written as brace lists in member order. The last two members have defaults, so most
// cases stop at the exit code.
struct harness_case {
    std::string what;
    std::vector<std::string> args;        // after the program path
    std::vector<std::string> environment; // "NAME=value"
    std::string out;                      // with "\n" line ends; compared as CR LF
    int exit_code;
    std::string directory = "";           // working directory
    std::string path = program;           // the program as started
};

// Building the table already calls at, so an unreadable source or a missing mark is reported
// before the first process starts.
std::vector<harness_case> cases()
{
    std::vector<harness_case> t;
    std::string bin_dir = program.substr(0, program.rfind('/'));
    std::string base_name = program.substr(program.rfind('/') + 1);

    // Usage and lookup.
    t.push_back({"usage, absolute path", {}, {}, usage(program), 1});
    // Started from its own directory as "./name", the program must show that spelling in the usage
    // text, not its absolute path.
    t.push_back({"usage, relative path", {}, {}, usage("./" + base_name), 1, bin_dir, "./" + base_name});
    t.push_back({"usage without summary settings", {}, {"VOLETEST_DEBUG=0"}, usage(program), 1});
    t.push_back({"unknown test", {"nosuch"}, {}, fatal("nosuch"), 1});
    t.push_back({"unknown test, debug 0", {"nosuch"}, {"VOLETEST_DEBUG=0"}, fatal("nosuch"), 1});
    // An empty argument still counts as a name, so it gives the fatal message and not the usage
    // text.
    t.push_back({"empty test name", {""}, {}, fatal(""), 1});
    t.push_back({"prefix of two names", {"var"}, {}, fatal("var"), 1});
    // Near misses: another case, a letter short or over, another extension, ".cpp" twice or alone,
    // nothing after the last slash, and a test name that is only a directory.
    for (const char *name : {"VARTEST", "vartes", "vartestx", "vartest.c", "vartest.cpp.cpp", ".cpp", "vartest/",
                             "vartest\\", "dir/vartest.cpp/x"})
        t.push_back({std::string("not a test: ") + name, {name}, {}, fatal(name), 1});
    // Directories are dropped at either kind of slash, then one ".cpp" at the end. The summary
    // still repeats the whole argument.
    for (const char *name : {"vartest", "vartest.cpp", "dlls/automation/tests/vartest.cpp",
                             "/abs/dlls/automation/tests/vartest.cpp", "dlls\\automation\\tests\\vartest.cpp",
                             "C:\\src\\dlls/automation\\tests\\vartest.cpp", "x\\y/vartest.cpp", "dir.cpp/vartest",
                             "./vartest"})
        t.push_back({std::string("lookup of ") + name, {name}, {}, summary(name, 1, 0, 0), 0});
    // vartype makes 2 checks where vartest makes 1, so the count shows that the right test ran.
    t.push_back({"lookup of the other name", {"a/b\\vartype.cpp"}, {}, summary("a/b\\vartype.cpp", 2, 0, 0), 0});

    // Locations given as paths.
    t.push_back({"location paths", {"location"}, {},
                 "back.cpp:5: Test failed: backslashes\nslash.cpp:6: Test failed: slashes\n"
                 "c\\mixed.cpp:7: Test failed: both\nplain.cpp:8: Test failed: neither\n"
                 ":9: Test failed: trailing slash\n" +
                     summary("location", 5, 0, 5),
                 5});

    // Counting and exit codes.
    t.push_back({"single failure", {"single"}, {},
                 at("single", "fail") + ": Test failed: value 42 is not zero\n" + summary("single", 1, 0, 1), 1});
    t.push_back({"single failure, name with extension", {"single.cpp"}, {},
                 at("single", "fail") + ": Test failed: value 42 is not zero\n" + summary("single.cpp", 1, 0, 1), 1});
    // With an empty message the failure prints neither ": " nor a line end, so the summary follows
    // on the same line as "Test failedempty: 2 tests executed".
    t.push_back({"empty message leaves the line open", {"empty"}, {},
                 at("empty", "fail") + ": Test failed" + summary("empty", 2, 0, 1), 1});
    t.push_back({"empty message, successes reported", {"empty"}, {"VOLETEST_REPORT_SUCCESS=1"},
                 at("empty", "fail") + ": Test failed" + at("empty", "pass") + ": Test succeeded\n" +
                     summary("empty", 2, 0, 1),
                 1});
    std::string many_lines;
    for (int i = 0; i < 300; i++)
        many_lines += at("many", "fail") + ": Test failed: failure " + std::to_string(i) + "\n";
    // The exit code is the number of failures but stops at 255; cut to eight bits, 300 would come
    // out as 44. The summary keeps the full count.
    t.push_back({"300 failures", {"many"}, {}, many_lines + summary("many", 300, 0, 300), 255});
    // Debug level 0 drops the summary, but neither the failure lines nor the exit code.
    t.push_back({"300 failures, debug 0", {"many"}, {"VOLETEST_DEBUG=0"}, many_lines, 255});
    std::string mixed_fail = at("mixed", "fail") + ": Test failed: plain failure\n";
    std::string mixed_todo_pass = at("mixed", "todo_pass") + ": Test succeeded inside todo block: todo pass\n";
    t.push_back({"failure and todo pass, vole", {"mixed"}, {"VOLETEST_PLATFORM=vole"},
                 mixed_fail + mixed_todo_pass + summary("mixed", 2, 0, 2), 2});
    t.push_back({"failure and todo pass, vole, successes reported", {"mixed"},
                 {"VOLETEST_PLATFORM=vole", "VOLETEST_REPORT_SUCCESS=1"},
                 mixed_fail + mixed_todo_pass + summary("mixed", 2, 0, 2), 2});
    // With no platform set the same block is ordinary, so its passing check is silent and one
    // failure remains.
    t.push_back({"failure and todo pass, windows", {"mixed"}, {}, mixed_fail + summary("mixed", 2, 0, 1), 1});
    t.push_back({"failure and todo pass, windows, successes reported", {"mixed"}, {"VOLETEST_REPORT_SUCCESS=1"},
                 mixed_fail + at("mixed", "todo_pass") + ": Test succeeded\n" + summary("mixed", 2, 0, 1), 1});

    // VOLETEST_REPORT_SUCCESS.
    std::string pass_lines = at("pass", "first") + ": Test succeeded\n" + at("pass", "second") +
                             ": Test succeeded\n" + at("pass", "third") + ": Test succeeded\n";
    t.push_back({"passes, default", {"pass"}, {}, summary("pass", 3, 0, 0), 0});
    // The value is read as a leading number, after blanks and a sign and up to the first other
    // character: " +2" is 2 and "7abc" is 7. Any number but zero, even a negative one, turns
    // reporting on.
    for (const char *value : {"1", "-1", " +2", "7abc"})
        t.push_back({std::string("passes reported, ") + value, {"pass"},
                     {std::string("VOLETEST_REPORT_SUCCESS=") + value}, pass_lines + summary("pass", 3, 0, 0), 0});
    // No leading number counts as 0, the same as a written zero.
    for (const char *value : {"0", "", "abc", "-0"})
        t.push_back({std::string("passes not reported, [") + value + "]", {"pass"},
                     {std::string("VOLETEST_REPORT_SUCCESS=") + value}, summary("pass", 3, 0, 0), 0});
    t.push_back({"passes reported, no summary", {"pass"}, {"VOLETEST_REPORT_SUCCESS=1", "VOLETEST_DEBUG=0"},
                 pass_lines, 0});

    // VOLETEST_DEBUG.
    std::string trace_first = at("trace", "first") + ":first trace 7\n";
    std::string trace_fail = at("trace", "fail") + ": Test failed: traced failure\n";
    std::string trace_second = at("trace", "second") + ": second trace\n";
    std::string traced = trace_first + trace_fail + trace_second;
    t.push_back({"traces, default", {"trace"}, {}, traced + summary("trace", 1, 0, 1), 1});
    // A variable that is set but empty means 0, while an unset one means the default level 1.
    for (const char *value : {"0", "", "abc", "x1", "-0"})
        t.push_back({std::string("no traces, no summary, [") + value + "]", {"trace"},
                     {std::string("VOLETEST_DEBUG=") + value}, trace_fail, 1});
    // The summary needs a level other than 0 and traces need one above 0, so a negative level
    // gives the summary alone.
    for (const char *value : {"-1", " -3"})
        t.push_back({std::string("summary without traces, ") + value, {"trace"},
                     {std::string("VOLETEST_DEBUG=") + value}, trace_fail + summary("trace", 1, 0, 1), 1});
    for (const char *value : {"1", " 2", "3x", "+4"})
        t.push_back({std::string("traces and summary, [") + value + "]", {"trace"},
                     {std::string("VOLETEST_DEBUG=") + value}, traced + summary("trace", 1, 0, 1), 1});

    // Settings as the tests see them, and the saved arguments.
    std::string settings_line = at("settings", "settings") + ":debug %s interactive %s report %s platform [%s]\n";
    // settings_line serves as the format string, location included, so the module name must not
    // contain a percent sign. The values are passed as text because the expected spelling is what
    // matters.
    auto settings_text = [&](const char *debug, const char *inter, const char *report, const char *plat) {
        char buf[512];
        snprintf(buf, sizeof(buf), settings_line.c_str(), debug, inter, report, plat);
        return std::string(buf);
    };
    std::string argument = at("settings", "argument") + ":argument ";
    // The test makes no checks, hence 0 executed. Numbering starts at 1 with the test name, and
    // further arguments are handed to the test without affecting the lookup.
    t.push_back({"settings, default", {"settings", "strict", "two words"}, {},
                 settings_text("1", "0", "0", "windows") + argument + "1 [settings]\n" + argument + "2 [strict]\n" +
                     argument + "3 [two words]\n" + summary("settings", 0, 0, 0),
                 0});
    // The three numbers lose blanks and trailing letters (" 5" is 5, "-7z" is -7), but the
    // platform keeps its blanks and case.
    t.push_back({"settings from the environment", {"settings.cpp"},
                 {"VOLETEST_DEBUG= 5", "VOLETEST_INTERACTIVE=-7z", "VOLETEST_REPORT_SUCCESS=12abc",
                  "VOLETEST_PLATFORM= Vole x"},
                 settings_text("5", "-7", "12", " Vole x") + argument + "1 [settings.cpp]\n" +
                     summary("settings.cpp", 0, 0, 0),
                 0});
    // An empty platform stays empty and does not fall back to "windows".
    t.push_back({"settings, empty platform", {"settings"}, {"VOLETEST_PLATFORM=", "VOLETEST_INTERACTIVE=1"},
                 settings_text("1", "1", "0", "") + argument + "1 [settings]\n" + summary("settings", 0, 0, 0), 0});

    // VOLETEST_PLATFORM and nested todo blocks.
    auto todo_line = [&](const char *mark, const char *outcome, const char *message) {
        return at("todo", mark) + ": " + outcome + ": " + message + "\n";
    };
    // The four failing checks of the seven; the three that pass print nothing when the blocks are
    // ordinary.
    std::string ordinary = todo_line("outer_fail", "Test failed", "outer failure") +
                           todo_line("inner_fail", "Test failed", "inner failure") +
                           todo_line("after_fail", "Test failed", "after failure") +
                           todo_line("deep_fail", "Test failed", "deep failure");
    // The platform must match exactly: another case or a trailing blank is not vole.
    for (const char *value : {"windows", "Vole", "", "vole "})
        t.push_back({std::string("todo blocks ordinary under [") + value + "]", {"todo"},
                     {std::string("VOLETEST_PLATFORM=") + value}, ordinary + summary("todo", 7, 0, 4), 4});
    t.push_back({"todo blocks ordinary by default", {"todo"}, {}, ordinary + summary("todo", 7, 0, 4), 4});
    std::string vole = todo_line("outer_pass", "Test succeeded inside todo block", "outer pass") +
                       todo_line("after_fail", "Test failed", "after failure") +
                       todo_line("shallow_pass", "Test succeeded inside todo block", "shallow pass");
    t.push_back({"todo blocks under vole", {"todo"}, {"VOLETEST_PLATFORM=vole"}, vole + summary("todo", 7, 3, 3), 3});
    t.push_back({"todo blocks under vole, successes reported", {"todo"},
                 {"VOLETEST_PLATFORM=vole", "VOLETEST_REPORT_SUCCESS=1"},
                 vole + at("todo", "runs") + ": Test succeeded\n" + summary("todo", 7, 3, 3), 3});
    t.push_back({"todo blocks under other", {"todo"}, {"VOLETEST_PLATFORM=other"},
                 todo_line("outer_fail", "Test failed", "outer failure") +
                     todo_line("after_fail", "Test failed", "after failure") +
                     todo_line("deep_fail", "Test failed", "deep failure") + summary("todo", 7, 1, 3),
                 3});

    // Threads.
    std::string thread_lines = at("thread", "thread_trace") + ":thread trace\n" + at("thread", "thread_fail") +
                               ": Test failed: thread failure\n";
    std::string main_before = at("thread", "main_before") + ": Test failed: main before\n";
    // The exact total shows that no check is lost when threads count at the same time; only three
    // of the 80004 fail.
    t.push_back({"checks on threads", {"thread"}, {},
                 main_before + thread_lines + at("thread", "main_location") + ": Test failed: main location kept\n" +
                     summary("thread", 80004, 0, 3),
                 3});
    t.push_back({"checks on threads, vole", {"thread"}, {"VOLETEST_PLATFORM=vole"},
                 main_before + thread_lines + summary("thread", 80004, 1, 2), 2});

    // The last error survives the harness.
    t.push_back({"last error kept", {"lasterror"}, {},
                 at("lasterror", "trace") + ":a trace between\n" + summary("lasterror", 7, 0, 0), 0});
    // Without traces and summary a passing test prints nothing at all.
    t.push_back({"last error kept, no traces", {"lasterror"}, {"VOLETEST_DEBUG=0"}, "", 0});
    return t;
}

} // namespace

int main()
{
    for (const harness_case &c : cases()) {
        run::options opts;
        // A case may set a variable that is also listed here, so these cases rely on the case's
        // value taking effect after the removal.
        for (const char *variable : settings_variables)
            opts.unset_env.push_back(variable);
        opts.set_env = c.environment;
        opts.directory = c.directory;
        std::vector<std::string> argv = {c.path};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        run::result r = run::program(argv, opts);
        CHECK_TEXT(r.out, crlf(c.out), c.what + ": standard output");
        CHECK_MSG(r.exit_code == c.exit_code, c.what + ": exit code " + std::to_string(r.exit_code) + ", expected " +
                                                  std::to_string(c.exit_code));
        // Failures, usage and fatal messages all belong on standard output, so anything on
        // standard error is a failure.
        CHECK_TEXT(r.err, "", c.what + ": nothing on standard error");
    }
    return check::summary("harness");
}
