// GetCommandLineA of a program started with an argument vector: each
// argument quoted so that the platform's splitting rules give it back,
// and a command line handed down by a parent taken as it is.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check.h"
#include "run.h"

namespace {

const char *const self = SELF_PROGRAM;
const char command_line_variable[] = "VOLE_LAYER_COMMAND_LINE";
const char target_variable[] = "VOLE_LAYER_TARGET";

// Splits a command line by the platform's rules: the program name ends at
// the next quote when it starts with one, else at the first blank or tab;
// after it blanks and tabs separate arguments outside quotes; 2n
// backslashes before a quote give n and the quote opens or closes quoting;
// 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> split(const std::string &line)
{
    std::vector<std::string> args;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return args;
    if (line[i] == '"') {
        size_t end = line.find('"', i + 1);
        args.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
        i = end == std::string::npos ? line.size() : end + 1;
    } else {
        size_t end = line.find_first_of(" \t", i);
        args.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? line.size() : end;
    }
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            i++;
        if (i == line.size())
            break;
        std::string arg;
        bool quoted = false;
        while (i < line.size()) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == '\\') {
                backslashes++;
                i++;
            }
            if (i < line.size() && line[i] == '"') {
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2)
                    arg += '"';
                else
                    quoted = !quoted;
                i++;
                continue;
            }
            arg.append(backslashes, '\\');
            if (i == line.size() || ((line[i] == ' ' || line[i] == '\t') && !quoted))
                break;
            arg += line[i++];
        }
        args.push_back(arg);
    }
    return args;
}

std::string command_line_of(const std::vector<std::string> &args, const run::options &opts = {})
{
    std::vector<std::string> argv = {self, "child"};
    argv.insert(argv.end(), args.begin(), args.end());
    run::result r = run::program(argv, opts);
    CHECK_MSG(r.exit_code == 0, "child exit code " + std::to_string(r.exit_code));
    size_t end = r.out.rfind('\n');
    CHECK_TEXT(end == std::string::npos ? "" : r.out.substr(end + 1), "hidden",
               "the variable that hands a command line down is not in the child's environment");
    return r.out.substr(0, end);
}

struct quoting_case {
    std::string arg;
    std::string quoted; // as it appears in the command line
};

void test_quoting()
{
    const quoting_case cases[] = {
        {"plain", "plain"},
        {"two words", "\"two words\""},
        {"", "\"\""},
        {"tab\there", "\"tab\there\""},
        {"C:\\dir\\file.txt", "C:\\dir\\file.txt"},
        {"trailing\\", "trailing\\"},
        {"a b\\", "\"a b\\\\\""},
        {"a b\\\\", "\"a b\\\\\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"x\\\"y", "\"x\\\\\\\"y\""},
        {"\"", "\"\\\"\""},
        {"\\\\server\\share dir\\", "\"\\\\server\\share dir\\\\\""},
    };
    for (const quoting_case &c : cases) {
        std::string line = command_line_of({c.arg});
        CHECK_TEXT(line, std::string(self) + " child " + c.quoted, "command line of [" + c.arg + "]");
        std::vector<std::string> back = split(line);
        CHECK_MSG(back.size() == 3 && back[2] == c.arg, "[" + c.arg + "] splits back");
    }

    // All at once, with neighbours: every argument comes back in order.
    std::vector<std::string> all;
    for (const quoting_case &c : cases)
        all.push_back(c.arg);
    std::vector<std::string> back = split(command_line_of(all));
    std::vector<std::string> expected = {self, "child"};
    expected.insert(expected.end(), all.begin(), all.end());
    CHECK(back == expected);
}

// A program started under a name with blanks or double quotes (a link
// to it): the program name is written so that the platform's rule for
// program names reads it back, and the arguments after it stay whole.
void test_program_names()
{
    char dir_template[] = "/tmp/layer_command_line_XXXXXX";
    if (!mkdtemp(dir_template)) {
        CHECK_MSG(false, "a scratch directory");
        return;
    }
    std::string dir = dir_template;
    char *real = realpath(self, nullptr);
    std::string image = real ? real : self;
    free(real);
    struct name_case {
        std::string link;   // the link's name in the scratch directory
        bool relative;      // started by that name from the scratch directory
        std::string written; // the program name as the command line writes it
        std::string read;    // the program name that the rule reads back
    };
    const name_case cases[] = {
        {"v\"x", false, dir + "/v\"x", dir + "/v\"x"},
        {"v x", false, "\"" + dir + "/v x\"", dir + "/v x"},
        // A name that cannot be written as it is loses its double quotes.
        {"v\"x y", false, "\"" + dir + "/vx y\"", dir + "/vx y"},
        {"\"v", true, "\"v\"", "v"},
        {"v\"", true, "v\"", "v\""},
    };
    for (const name_case &c : cases) {
        std::string link = dir + "/" + c.link;
        if (symlink(image.c_str(), link.c_str()) != 0) {
            CHECK_MSG(false, "a link named [" + c.link + "]");
            continue;
        }
        run::options opts;
        if (c.relative)
            opts.directory = dir;
        std::string started = c.relative ? c.link : link;
        std::vector<std::string> argv = {started, "child", "-c", "a b", "x\""};
        run::result r = run::program(argv, opts);
        std::string line = r.out.substr(0, r.out.rfind('\n'));
        CHECK_TEXT(line, c.written + " child -c \"a b\" \"x\\\"\"", "command line of the program [" + c.link + "]");
        std::vector<std::string> back = split(line);
        std::vector<std::string> expected = {c.read, "child", "-c", "a b", "x\""};
        CHECK_MSG(back == expected, "the program [" + c.link + "] and its arguments split back");
        unlink(link.c_str());
    }
    rmdir(dir.c_str());
}

// The hand-over counts only when it names this process as the parent and
// the child's own image as the one started.
void test_given_line()
{
    char *real = realpath(self, nullptr);
    std::string image = real ? real : self;
    free(real);
    std::string given = std::string(command_line_variable) + "=given  \"command\" line ";
    struct target_case {
        std::string target;
        const char *expected; // NULL: the line built from the arguments
        const char *what;
    };
    const target_case cases[] = {
        {std::to_string(getpid()) + ":" + image, "given  \"command\" line ", "a command line handed down"},
        {"", NULL, "no target named"},
        {std::to_string(getpid() + 1) + ":" + image, NULL, "another parent named"},
        {std::to_string(getpid()) + ":/bin/sh", NULL, "another image named"},
        {"x:" + image, NULL, "a malformed target"},
    };
    for (const target_case &c : cases) {
        run::options opts;
        opts.set_env = {given};
        if (!c.target.empty())
            opts.set_env.push_back(std::string(target_variable) + "=" + c.target);
        std::string expected = c.expected ? c.expected : std::string(self) + " child ignored";
        CHECK_TEXT(command_line_of({"ignored"}, opts), expected, c.what);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && strcmp(argv[1], "child") == 0) {
        _setmode(1, _O_BINARY);
        // The command line, then whether the variable that hands one down
        // is still in the environment.
        printf("%s\n%s", GetCommandLineA(), getenv(command_line_variable) ? "visible" : "hidden");
        return 0;
    }
    test_quoting();
    test_program_names();
    test_given_line();
    return check::summary("layer command line");
}
