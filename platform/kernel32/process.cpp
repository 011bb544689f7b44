// The current process: its command line, identity and end.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "kernel32_private.h"

namespace {

std::string command_line;

// Quotes one argument so that the platform's command-line rules split it
// back into the same text.
void append_argument(std::string &line, const char *arg)
{
    if (!line.empty())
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

// A process started by CreateProcessA receives its parent's exact command
// line in this variable; it is taken out of the environment at once, so
// the program and its own children never see it.
constexpr const char command_line_variable[] = "VOLE_LAYER_COMMAND_LINE";

__attribute__((constructor)) void capture_command_line(int argc, char **argv, char **)
{
    if (const char *given = getenv(command_line_variable)) {
        command_line = given;
        unsetenv(command_line_variable);
        return;
    }
    for (int i = 0; i < argc; i++)
        append_argument(command_line, argv[i]);
}

} // namespace

extern "C" LPSTR WINAPI GetCommandLineA(void)
{
    return const_cast<LPSTR>(command_line.c_str());
}

extern "C" void WINAPI ExitProcess(UINT code)
{
    fflush(nullptr);
    _exit(static_cast<int>(code));
}

extern "C" DWORD WINAPI GetCurrentProcessId(void)
{
    return static_cast<DWORD>(getpid());
}

extern "C" DWORD WINAPI GetCurrentThreadId(void)
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}

extern "C" HANDLE WINAPI GetCurrentProcess(void)
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}

extern "C" HANDLE WINAPI GetCurrentThread(void)
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
}
