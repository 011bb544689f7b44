// The layout checks of the suite held to their form and their purpose: as
// the headers stand every check passes, on its own line and in the order
// of the type names; a header with a field moved or retyped fails exactly
// the checks that see it, with the value found and the value expected.
#include <stdlib.h>

#include <string>
#include <vector>

#include "check.h"
#include "run.h"

namespace {

// The lines of a program's standard output, without their CR LF.
std::vector<std::string> lines_of(const std::string &out)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(out.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(out.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

run::result run_test(const std::string &program, bool report_success)
{
    run::options opts;
    opts.unset_env = {"VOLETEST_PLATFORM", "VOLETEST_DEBUG", "VOLETEST_INTERACTIVE"};
    opts.set_env = {std::string("VOLETEST_REPORT_SUCCESS=") + (report_success ? "1" : "0")};
    return run::program({program, "generated"}, opts);
}

// The line numbers of the success lines "generated.cpp:N: Test succeeded".
std::vector<int> success_lines(const std::vector<std::string> &lines)
{
    std::vector<int> found;
    const std::string head = "generated.cpp:", tail = ": Test succeeded";
    for (const std::string &l : lines)
        if (l.compare(0, head.size(), head) == 0 && l.size() > tail.size() &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
            found.push_back(atoi(l.c_str() + head.size()));
    return found;
}

void check_windowing_module()
{
    run::result r = run_test(WINDOWING_TESTS, true);
    CHECK(r.exit_code == 0);
    std::vector<std::string> lines = lines_of(r.out);
    std::vector<int> at = success_lines(lines);
    CHECK_MSG(at.size() == 2115, "2115 success lines, not " + std::to_string(at.size()));
    CHECK_MSG(lines.size() == at.size() + 1, "nothing but the success lines and the summary");
    CHECK_TEXT(lines.empty() ? "" : lines.back(), "generated: 2115 tests executed, 0 marked as todo, 0 failures.",
               "summary");
    if (at.empty())
        return;
    CHECK(at.front() == 115);
    CHECK(at.back() == 2133);
    // The checks run by type name, which is the source order but for one
    // type: GRAYSTRINGPROC runs before GUITHREADINFO, which stands above it.
    std::vector<std::pair<int, int>> descents;
    for (size_t i = 1; i < at.size(); i++)
        if (at[i] < at[i - 1])
            descents.push_back({at[i - 1], at[i]});
    CHECK_MSG(descents.size() == 1 && descents[0] == std::make_pair(409, 394),
              "one step back in the order of lines, from GRAYSTRINGPROC's 409 to GUITHREADINFO's 394");

    // Quiet, the test prints its summary alone.
    r = run_test(WINDOWING_TESTS, false);
    CHECK(r.exit_code == 0);
    CHECK_TEXT(r.out, "generated: 2115 tests executed, 0 marked as todo, 0 failures.\r\n", "quiet summary");
}

void check_moniker_module()
{
    run::result r = run_test(MONIKER_TESTS, true);
    CHECK(r.exit_code == 0);
    CHECK_TEXT(r.out,
               "generated.cpp:118: Test succeeded\r\ngenerated.cpp:118: Test succeeded\r\n"
               "generated.cpp:118: Test succeeded\r\ngenerated.cpp:119: Test succeeded\r\n"
               "generated.cpp:119: Test succeeded\r\ngenerated.cpp:119: Test succeeded\r\n"
               "generated: 6 tests executed, 0 marked as todo, 0 failures.\r\n",
               "moniker_tests generated");
    r = run::program({MONIKER_TESTS});
    CHECK(r.exit_code == 1);
    CHECK(r.out.find("\r\nValid test names:\r\n    generated\r\n") != std::string::npos);
    CHECK(r.out.size() >= 15 && r.out.compare(r.out.size() - 15, 15, "    generated\r\n") == 0);
}

// A mutant fails exactly these checks, in this order.
void check_mutant(const char *program, const std::vector<std::string> &expected)
{
    run::result r = run_test(program, false);
    CHECK_MSG(r.exit_code == static_cast<int>(expected.size()),
              std::string(program) + ": exit code " + std::to_string(r.exit_code));
    std::string failed;
    const std::string marker = ": Test failed: ";
    for (const std::string &l : lines_of(r.out)) {
        size_t at = l.find(marker);
        if (l.compare(0, 14, "generated.cpp:") == 0 && at != std::string::npos)
            failed += l.substr(at + marker.size()) + "\n";
    }
    std::string want;
    for (const std::string &e : expected)
        want += e + "\n";
    CHECK_TEXT(failed, want, std::string("failures of ") + program);
    CHECK(r.out.find("generated: 2115 tests executed, 0 marked as todo, " + std::to_string(expected.size()) +
                     " failures.\r\n") != std::string::npos);
}

} // namespace

int main()
{
    check_windowing_module();
    check_moniker_module();
    // Without its 2-byte packing DLGTEMPLATE aligns and rounds up to 4;
    // its fields stay where they were.
    check_mutant(UNPACKED, {
                               "TYPE_ALIGNMENT(DLGTEMPLATE) == 4 (expected 2)",
                               "sizeof(DLGTEMPLATE) == 20 (expected 18)",
                               "FIELD_ALIGNMENT(DLGTEMPLATE, style) == 4 (expected 2)",
                               "FIELD_ALIGNMENT(DLGTEMPLATE, dwExtendedStyle) == 4 (expected 2)",
                               "TYPE_ALIGNMENT(*(LPCDLGTEMPLATEA)0) == 4 (expected 2)",
                               "sizeof(*(LPCDLGTEMPLATEA)0) == 20 (expected 18)",
                               "TYPE_ALIGNMENT(*(LPCDLGTEMPLATEW)0) == 4 (expected 2)",
                               "sizeof(*(LPCDLGTEMPLATEW)0) == 20 (expected 18)",
                               "TYPE_ALIGNMENT(*(LPDLGTEMPLATEA)0) == 4 (expected 2)",
                               "sizeof(*(LPDLGTEMPLATEA)0) == 20 (expected 18)",
                               "TYPE_ALIGNMENT(*(LPDLGTEMPLATEW)0) == 4 (expected 2)",
                               "sizeof(*(LPDLGTEMPLATEW)0) == 20 (expected 18)",
                           });
    // A DWORD key moves the command and widens the record and its field.
    check_mutant(WIDENED, {
                              "TYPE_ALIGNMENT(ACCEL) == 4 (expected 2)",
                              "sizeof(ACCEL) == 12 (expected 6)",
                              "sizeof(WORD) == 4 (expected 2)",
                              "FIELD_ALIGNMENT(ACCEL, key) == 4 (expected 2)",
                              "FIELD_OFFSET(ACCEL, key) == 4 (expected 2)",
                              "FIELD_OFFSET(ACCEL, cmd) == 8 (expected 4)",
                              "TYPE_ALIGNMENT(*(LPACCEL)0) == 4 (expected 2)",
                              "sizeof(*(LPACCEL)0) == 12 (expected 6)",
                          });
    return check::summary("layout");
}
