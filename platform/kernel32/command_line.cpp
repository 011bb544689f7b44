// The command line by the platform's rules: splitting one into its
// arguments (CreateProcessA) and joining arguments into one
// (GetCommandLineA of a program that its parent started with an argument
// vector), so that the split gives back what was joined.
//
// The program name ends at the first blank or tab, or, when it starts with
// a double quote, at the next double quote; backslashes mean nothing in it.
// In the other arguments blanks and tabs separate outside double quotes;
// 2n backslashes before a double quote give n backslashes and the quote
// opens or closes a quoted part; 2n+1 backslashes before it give n
// backslashes and a literal quote; inside a quoted part two double quotes
// give one literal quote; other backslashes are literal.
#include <string.h>

#include "kernel32_private.h"

std::vector<std::string> split_command_line(const char *line)
{
    std::vector<std::string> args;
    const char *p = line;
    while (*p == ' ' || *p == '\t')
        p++;
    std::string program;
    if (*p == '"') {
        p++;
        while (*p && *p != '"')
            program += *p++;
        if (*p == '"')
            p++;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            program += *p++;
    }
    args.push_back(program);
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            break;
        std::string arg;
        bool quoted = false;
        while (*p) {
            if (!quoted && (*p == ' ' || *p == '\t'))
                break;
            if (*p == '\\') {
                size_t count = 0;
                while (*p == '\\') {
                    count++;
                    p++;
                }
                if (*p == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2) {
                        arg += '"';
                        p++;
                    }
                } else {
                    arg.append(count, '\\');
                }
                continue;
            }
            if (*p == '"') {
                if (quoted && p[1] == '"') {
                    arg += '"';
                    p += 2;
                    continue;
                }
                quoted = !quoted;
                p++;
                continue;
            }
            arg += *p++;
        }
        args.push_back(arg);
    }
    return args;
}

namespace {

// The program name: as it is when it has no blank or tab and does not
// start with a double quote, otherwise in double quotes.  A quoted name
// ends at the next double quote, so the name's own double quotes (which
// no file name of the platform has) are left out.
void append_program_name(std::string &line, const char *name)
{
    if (*name && *name != '"' && !strpbrk(name, " \t")) {
        line += name;
        return;
    }
    line += '"';
    for (const char *p = name; *p; p++)
        if (*p != '"')
            line += *p;
    line += '"';
}

// One argument after the program name, quoted so that the splitting above
// gives it back.
void append_argument(std::string &line, const char *arg)
{
    line += ' ';
    if (*arg && !strpbrk(arg, " \t\"")) {
        line += arg;
        return;
    }
    line += '"';
    unsigned backslashes = 0;
    for (const char *p = arg; *p; p++) {
        if (*p == '\\') {
            backslashes++;
            continue;
        }
        if (*p == '"')
            line.append(backslashes * 2 + 1, '\\');
        else
            line.append(backslashes, '\\');
        backslashes = 0;
        line += *p;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

} // namespace

std::string join_command_line(int argc, const char *const *argv)
{
    std::string line;
    if (argc > 0)
        append_program_name(line, argv[0]);
    for (int i = 1; i < argc; i++)
        append_argument(line, argv[i]);
    return line;
}
