// The current process: its command line, start-up information, error
// mode, environment, identity and end.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "kernel32_private.h"

extern char **environ;

namespace {

// The start-up constructor below (priority 102) writes the command line
// and the start-up record; they are initialised before it runs, so that
// the ordinary initialisation of this file cannot reset them afterwards.
#define STARTUP_STATE __attribute__((init_priority(101)))

std::string command_line STARTUP_STATE;

STARTUPINFOA make_startup()
{
    STARTUPINFOA info = {};
    info.cb = sizeof(info);
    return info;
}

// A process started by CreateProcessA receives its parent's exact command
// line in this variable; it is taken out of the environment at once, so
// the program and its own children never see it.
constexpr const char command_line_variable[] = LAYER_COMMAND_LINE_VARIABLE;

STARTUPINFOA startup STARTUP_STATE = make_startup();
std::string startup_desktop STARTUP_STATE, startup_title STARTUP_STATE;
UINT error_mode = 0;
std::mutex error_mode_lock;
bool core_limit_saved = false;
struct rlimit saved_core_limit;

// Reads one "-" or "length:text" field of the start-up record.
bool decode_text(const char *&p, std::string &text, bool &present)
{
    if (*p == '-') {
        present = false;
        p++;
        return true;
    }
    char *end;
    unsigned long length = strtoul(p, &end, 10);
    if (end == p || *end != ':' || strlen(end + 1) < length)
        return false;
    text.assign(end + 1, length);
    present = true;
    p = end + 1 + length;
    return true;
}

void decode_startup(const char *text)
{
    unsigned long v[11];
    int used = 0;
    if (sscanf(text, "%lu,%lu,%lu,%lu,%lu,%lu,%lu,%lu,%lu,%lu,%n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
               &v[7], &v[8], &v[9], &used) != 10 || !used)
        return;
    const char *p = text + used;
    bool has_desktop, has_title;
    if (!decode_text(p, startup_desktop, has_desktop) || *p++ != ',' || !decode_text(p, startup_title, has_title))
        return;
    startup.dwX = v[0];
    startup.dwY = v[1];
    startup.dwXSize = v[2];
    startup.dwYSize = v[3];
    startup.dwXCountChars = v[4];
    startup.dwYCountChars = v[5];
    startup.dwFillAttribute = v[6];
    startup.dwFlags = v[7];
    startup.wShowWindow = static_cast<WORD>(v[8]);
    error_mode = static_cast<UINT>(v[9]);
    startup.lpDesktop = has_desktop ? const_cast<LPSTR>(startup_desktop.c_str()) : nullptr;
    startup.lpTitle = has_title ? const_cast<LPSTR>(startup_title.c_str()) : nullptr;
}

// Whether the hand-over variables were meant for this process: a program
// that is not ours passes its environment on unchanged, so a process that
// it starts (or execs) must not take its parent's command line for its own.
bool hand_over_is_ours()
{
    const char *target = getenv(LAYER_TARGET_VARIABLE);
    if (!target)
        return false;
    char *end;
    unsigned long pid = strtoul(target, &end, 10);
    if (end == target || *end != ':' || pid != static_cast<unsigned long>(getppid()))
        return false;
    char *self = realpath("/proc/self/exe", nullptr);
    bool same = self && strcmp(self, end + 1) == 0;
    free(self);
    return same;
}

__attribute__((constructor(102))) void capture_command_line(int argc, char **argv, char **)
{
    bool ours = hand_over_is_ours();
    const char *startup_given = getenv(LAYER_STARTUP_VARIABLE);
    const char *line_given = getenv(command_line_variable);
    if (ours && startup_given)
        decode_startup(startup_given);
    if (ours && line_given)
        command_line = line_given;
    unsetenv(LAYER_STARTUP_VARIABLE);
    unsetenv(command_line_variable);
    unsetenv(LAYER_TARGET_VARIABLE);
    if (ours && line_given)
        return;
    command_line = join_command_line(argc, argv);
}

void append_number(std::string &out, unsigned long value)
{
    out += std::to_string(value);
    out += ',';
}

void append_text(std::string &out, const char *text)
{
    if (!text) {
        out += '-';
        return;
    }
    out += std::to_string(strlen(text));
    out += ':';
    out += text;
}

std::mutex environment_lock;

} // namespace

extern "C" LPSTR WINAPI GetCommandLineA(void)
{
    return const_cast<LPSTR>(command_line.c_str());
}

// The leak checker of a sanitizer build runs at exit(), which ExitProcess
// bypasses; it runs here instead.  Absent from every other build.
extern "C" void __lsan_do_leak_check(void) __attribute__((weak));

extern "C" void WINAPI ExitProcess(UINT code)
{
    fflush(nullptr);
    if (__lsan_do_leak_check)
        __lsan_do_leak_check();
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

std::string encode_startup(const STARTUPINFOA *info, UINT mode)
{
    STARTUPINFOA none = make_startup();
    if (!info)
        info = &none;
    std::string out;
    for (unsigned long v : {info->dwX, info->dwY, info->dwXSize, info->dwYSize, info->dwXCountChars,
                            info->dwYCountChars, info->dwFillAttribute, info->dwFlags,
                            static_cast<DWORD>(info->wShowWindow), static_cast<DWORD>(mode)})
        append_number(out, v);
    append_text(out, info->lpDesktop);
    out += ',';
    append_text(out, info->lpTitle);
    return out;
}

extern "C" void WINAPI GetStartupInfoA(LPSTARTUPINFOA info)
{
    if (!info)
        return;
    *info = startup;
    info->cb = sizeof(STARTUPINFOA);
    if (startup.dwFlags & STARTF_USESTDHANDLES) {
        info->hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        info->hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        info->hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
}

UINT current_error_mode(void)
{
    std::lock_guard<std::mutex> guard(error_mode_lock);
    return error_mode;
}

// SEM_NOGPFAULTERRORBOX: a crash leaves no core dump behind.  The limit is
// inherited by child processes, as the platform's children inherit the
// error mode; clearing the flag restores the limit found before.
extern "C" UINT WINAPI SetErrorMode(UINT mode)
{
    std::lock_guard<std::mutex> guard(error_mode_lock);
    UINT previous = error_mode;
    if ((mode & SEM_NOGPFAULTERRORBOX) && !(previous & SEM_NOGPFAULTERRORBOX)) {
        if (!core_limit_saved && getrlimit(RLIMIT_CORE, &saved_core_limit) == 0)
            core_limit_saved = true;
        struct rlimit none = {0, core_limit_saved ? saved_core_limit.rlim_max : 0};
        setrlimit(RLIMIT_CORE, &none);
    } else if (!(mode & SEM_NOGPFAULTERRORBOX) && (previous & SEM_NOGPFAULTERRORBOX) && core_limit_saved) {
        setrlimit(RLIMIT_CORE, &saved_core_limit);
    }
    error_mode = mode;
    return previous;
}

// Environment variables: names are compared as the host compares them
// (case matters).
extern "C" DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
    if (!name || !*name) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::lock_guard<std::mutex> guard(environment_lock);
    const char *value = getenv(name);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    DWORD length = static_cast<DWORD>(strlen(value));
    if (!buffer || length >= size)
        return length + 1;
    memcpy(buffer, value, length + 1);
    return length;
}

extern "C" BOOL WINAPI SetEnvironmentVariableA(LPCSTR name, LPCSTR value)
{
    if (!name || !*name || strchr(name, '=')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(environment_lock);
    int result = value ? setenv(name, value, 1) : unsetenv(name);
    if (result != 0) {
        set_error_from_errno(errno);
        return FALSE;
    }
    return TRUE;
}

std::vector<std::string> environment_copy(void)
{
    std::lock_guard<std::mutex> guard(environment_lock);
    std::vector<std::string> env;
    for (char **e = environ; *e; e++)
        env.push_back(*e);
    return env;
}
