// The command line: arguments joined by kernel32 split back into the same
// arguments, and a line split and joined again splits into what it split
// into before.  The program name follows the platform's own rule, so a
// name that must be quoted loses its double quotes.
//
// Input: a mode (1 byte), then either arguments separated by NUL bytes
// (even modes) or one command line (odd modes).
#include "../../platform/kernel32/command_line.cpp"

#include "fuzz.h"

static std::string joined(const std::vector<std::string> &args)
{
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    return join_command_line(static_cast<int>(argv.size()), argv.data());
}

// The program name as the split reads it back from the join.
static std::string name_read_back(const std::string &name)
{
    if (!name.empty() && name[0] != '"' && name.find_first_of(" \t") == std::string::npos)
        return name;
    std::string unquoted;
    for (char c : name)
        if (c != '"')
            unquoted += c;
    return unquoted;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    bool arguments = (in.byte() & 1) == 0;
    std::string rest = in.rest_bytes();
    if (arguments) {
        std::vector<std::string> args;
        size_t start = 0;
        for (;;) {
            size_t end = rest.find('\0', start);
            args.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        std::string line = joined(args);
        std::vector<std::string> back = split_command_line(line.c_str());
        std::vector<std::string> expected = args;
        expected[0] = name_read_back(args[0]);
        FUZZ_CHECK(back == expected);
    } else {
        std::string line = rest.substr(0, rest.find('\0'));
        std::vector<std::string> first = split_command_line(line.c_str());
        FUZZ_CHECK(!first.empty());
        std::vector<std::string> again = split_command_line(joined(first).c_str());
        FUZZ_CHECK(again == first);
    }
    return 0;
}
