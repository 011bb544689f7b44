// Who formats: the program's printf family is msvcrt's, also past a
// library that defines the same names ahead of msvcrt and passes the
// calls on (as a sanitizer's interceptors do); a library of the host keeps
// the C library's formatting, directly and through that library; and
// GetProcAddress finds msvcrt's functions by the platform's names.
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "check.h"

extern "C" const char *host_format(void);
extern "C" int format_interposer_calls(void);

int main()
{
    int before = format_interposer_calls();
    char text[64];
    snprintf(text, sizeof(text), "%p %e", (void *)0x12ab, 1.0);
    CHECK_TEXT(std::string(text), "000012AB 1.000000e+000", "the program's snprintf is msvcrt's");
    sprintf(text, "%p", (void *)0x12ab);
    CHECK_TEXT(std::string(text), "000012AB", "the program's sprintf is msvcrt's");
    fflush(stdout);
    CHECK_MSG(format_interposer_calls() == before,
              "the program's calls bypass the interposer: " + std::to_string(format_interposer_calls() - before) +
                  " came through it");

    CHECK_TEXT(std::string(host_format()), "0x12ab 1.000000e+00", "a host library formats as the C library does");
    CHECK_MSG(format_interposer_calls() > before, "the host library's call passes the interposer");

    HMODULE msvcrt = GetModuleHandleA("msvcrt.dll");
    CHECK(msvcrt != NULL);
    for (const char *name : {"printf", "vprintf", "fprintf", "vfprintf", "sprintf", "vsprintf", "snprintf", "vsnprintf"}) {
        FARPROC found = GetProcAddress(msvcrt, name);
        CHECK_MSG(found != NULL && found == GetProcAddress(msvcrt, (std::string("msvcrt_") + name).c_str()),
                  std::string("GetProcAddress of ") + name + " is msvcrt's");
    }
    typedef int(__cdecl * snprintf_type)(char *, size_t, const char *, ...);
    snprintf_type exported = (snprintf_type)GetProcAddress(msvcrt, "snprintf");
    if (exported) {
        exported(text, sizeof(text), "%p", (void *)0x12ab);
        CHECK_TEXT(std::string(text), "000012AB", "msvcrt's snprintf by its platform name");
    }
    return check::summary("msvcrt_binding");
}
