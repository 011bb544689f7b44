// A library of the host, built against the C library's headers and knowing
// nothing of msvcrt, as the C++ runtime or SQLite are: its formatting must
// stay the C library's in a process whose program formats as msvcrt does.
#include <stdio.h>

extern "C" __attribute__((visibility("default"))) const char *host_format(void)
{
    static char text[64];
    snprintf(text, sizeof(text), "%p %e", (void *)0x12ab, 1.0);
    return text;
}
