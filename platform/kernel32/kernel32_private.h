// Shared internals of the kernel32 stand-in.
#ifndef VOLE_KERNEL32_PRIVATE_H
#define VOLE_KERNEL32_PRIVATE_H

#include <windows.h>
#include <errno.h>

// Maps a C library error number onto the system error code.
DWORD error_from_errno(int err);
// Sets the last error from a C library error number.
void set_error_from_errno(int err);

#endif
