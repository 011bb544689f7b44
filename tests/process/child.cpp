// A child for the process tests.  What it does is chosen by the variable
// PROCESS_CHILD_MODE; its reports go raw (no text mode) to descriptor 1.
#include <windows.h>
#include <io.h>

#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

static void out(const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(1, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

static std::string number(unsigned long value)
{
    return std::to_string(value);
}

int main(int argc, char **argv)
{
    const char *mode_text = getenv("PROCESS_CHILD_MODE");
    std::string mode = mode_text ? mode_text : "args";
    if (mode == "args") {
        out(std::string("line=") + GetCommandLineA() + "\n");
        for (int i = 0; i < argc; i++)
            out("[" + std::string(argv[i]) + "]\n");
        return 0;
    }
    if (mode == "startup") {
        STARTUPINFOA si;
        memset(&si, 0xcc, sizeof(si));
        GetStartupInfoA(&si);
        out("cb=" + number(si.cb) + " flags=" + number(si.dwFlags) + " show=" + number(si.wShowWindow) +
            " x=" + number(si.dwX) + " y=" + number(si.dwY) + " xsize=" + number(si.dwXSize) + " fill=" +
            number(si.dwFillAttribute) + " title=" + (si.lpTitle ? si.lpTitle : "(null)") + " desktop=" +
            (si.lpDesktop ? si.lpDesktop : "(null)") + "\n");
        return 0;
    }
    if (mode == "fds") {
        // Every open descriptor above 2 and what it refers to.
        for (int fd = 3; fd < 256; fd++) {
            char link[64], target[PATH_MAX];
            snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
            ssize_t n = readlink(link, target, sizeof(target) - 1);
            if (n < 0)
                continue;
            target[n] = 0;
            out(number(fd) + " " + target + "\n");
        }
        return 0;
    }
    if (mode == "echo") {
        // Standard input to standard output, then a line to standard error,
        // all through the standard handles.
        char buffer[256];
        DWORD n = 0;
        std::string text;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof(buffer), &n, NULL) && n)
            text.append(buffer, n);
        DWORD written;
        std::string reply = "out:" + text;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), reply.data(), reply.size(), &written, NULL);
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), "err", 3, &written, NULL);
        return 0;
    }
    if (mode == "errormode") {
        UINT previous = SetErrorMode(0);
        struct rlimit limit;
        getrlimit(RLIMIT_CORE, &limit);
        out("mode=" + number(previous) + " core=" + number(static_cast<unsigned long>(limit.rlim_cur)) + "\n");
        return 0;
    }
    if (mode == "cwd") {
        char cwd[PATH_MAX];
        out(std::string("cwd=") + (getcwd(cwd, sizeof(cwd)) ? cwd : "?") + "\n");
        return 0;
    }
    if (mode == "env") {
        const char *a = getenv("PROCESS_CHILD_A");
        const char *b = getenv("PROCESS_CHILD_B");
        out(std::string("A=") + (a ? a : "(none)") + " B=" + (b ? b : "(none)") + " line=" +
            (getenv("VOLE_LAYER_COMMAND_LINE") ? "leaked" : "gone") + "\n");
        return 0;
    }
    if (mode.compare(0, 5, "exit:") == 0)
        return atoi(mode.c_str() + 5);
    if (mode.compare(0, 6, "sleep:") == 0) {
        Sleep(static_cast<DWORD>(atoi(mode.c_str() + 6)));
        return 0;
    }
    if (mode == "segv") {
        // An address in the first page, never mapped: the processor's own
        // fault, not a null-pointer check of the compiler's.
        int *volatile p = reinterpret_cast<int *>(16);
        *p = 1;
    }
    if (mode == "ill")
        __builtin_trap();
    if (mode == "fpe") {
        // An integer division by zero, which the compiler may not remove.
        __asm__ volatile("xorl %%ecx, %%ecx\n\tmovl $1, %%eax\n\tcltd\n\tidivl %%ecx" ::: "eax", "ecx", "edx");
    }
    if (mode == "abort")
        abort();
    if (mode == "term")
        raise(SIGTERM);
    return 99;
}
