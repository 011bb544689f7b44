// ntdll: the lowest module of the platform, loaded into every process.
#include <windows.h>

#include <time.h>

EXTERN_C_START
NTSYSAPI ULONG NTAPI NtGetTickCount(void);
EXTERN_C_END

extern "C" ULONG NTAPI NtGetTickCount(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONG>(static_cast<unsigned long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}
