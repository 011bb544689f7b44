// The comparison of the message sequence test held to its rules with
// made-up logs (msg_compare_cases.cpp): optional records, the pairing
// without resynchronisation, incomplete sequences, parameter and flag
// mismatches, todo blocks under the platform "vole", and a log that grows
// past its first allocations.  Output locations ("file.cpp:LINE: ") are
// dropped before comparing; everything else is exact.
#include <string>
#include <vector>

#include "check.h"
#include "run.h"

namespace {

const std::string program = CASES_PROGRAM;

// Drops CRs and each line's leading "file.cpp:LINE: ".
std::string normalise(const std::string &out)
{
    std::string text;
    for (char c : out)
        if (c != '\r')
            text += c;
    std::string result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        start = end == std::string::npos ? text.size() : end + 1;
        size_t ext = line.find(".cpp:");
        if (ext != std::string::npos) {
            size_t after = line.find(": ", ext + 5);
            if (after != std::string::npos)
                line = line.substr(after + 2);
        }
        result += line;
    }
    return result;
}

std::string summary(int tests, int todo, int failed)
{
    return "compare: " + std::to_string(tests) + " tests executed, " + std::to_string(todo) + " marked as todo, " +
           std::to_string(failed) + (failed == 1 ? " failure.\n" : " failures.\n");
}

std::string failed(const std::string &message)
{
    return "Test failed: ctx: " + message + "\n";
}

struct compare_case {
    const char *name;
    int tests;
    std::vector<std::string> ordinary; // failures outside todo blocks, in order
    std::vector<std::string> sequence; // failures inside the "vole" todo blocks, in order
};

const compare_case cases[] = {
    // No record on either side: no check at all (only the case's own).
    {"empty", 1, {}, {}},
    {"unexpected_in_empty", 2, {}, {"the msg sequence is not complete"}},
    {"optional_skipped", 9, {}, {}},
    {"optional_matched", 14, {}, {}},
    {"optional_matched_wrong", 14, {"in msg 0x0085 expecting wParam 0x5 got 0x6"}, {}},
    // One stray record shifts the rest; no search for a later match.
    {"shift",
     8,
     {},
     {"the msg 0x0003 was expected, but got msg 0x000d instead",
      "the msg 0x0005 was expected, but got msg 0x0003 instead", "the msg sequence is not complete"}},
    {"missing_at_end", 6, {}, {"the msg sequence is not complete"}},
    // An optional record left over once the log ends is not skipped.
    {"optional_at_end", 6, {}, {"the msg sequence is not complete"}},
    {"parameters",
     17,
     {"in msg 0x0018 expecting wParam 0x1 got 0x2", "in msg 0x030f expecting lParam 0x0 got 0xabcdef"},
     {}},
    {"flags",
     17,
     {"the msg 0x0007 should have been sent by DefWindowProc",
      "the msg 0x0003 should NOT have been sent by DefWindowProc", "the msg 0x0008 was expected in parent",
      "the msg 0x000a was expected in child"},
     {}},
    // Paired by number alone: a hook record 5 meets WM_SIZE.
    {"same_number",
     5,
     {"the msg 0x0005 should have been sent", "the msg 0x0005 should have been sent by a hook"},
     {}},
    {"grown", 233, {}, {}},
};

void run_case(const compare_case &c, const char *platform)
{
    bool vole = std::string(platform) == "vole";
    run::options opts;
    opts.set_env = {"VOLETEST_DEBUG=-1", std::string("VOLETEST_PLATFORM=") + platform, "VOLETEST_REPORT_SUCCESS=0"};
    opts.timeout_ms = 30000;
    run::result r = run::program({program, "compare", c.name}, opts);

    std::string expected;
    for (const std::string &m : c.ordinary)
        expected += failed(m);
    if (!vole)
        for (const std::string &m : c.sequence)
            expected += failed(m);
    int failures = (int)c.ordinary.size() + (vole ? 0 : (int)c.sequence.size());
    int todo = vole ? (int)c.sequence.size() : 0;
    expected += summary(c.tests, todo, failures);

    std::string what = std::string(c.name) + " under " + platform;
    CHECK_TEXT(normalise(r.out), expected, what + ": output");
    CHECK_MSG(r.exit_code == failures, what + ": exit code " + std::to_string(r.exit_code));
    CHECK_TEXT(r.err, "", what + ": nothing on standard error");
}

} // namespace

int main()
{
    for (const compare_case &c : cases) {
        run_case(c, "windows");
        run_case(c, "vole");
    }
    return check::summary("user32_msg_compare");
}
