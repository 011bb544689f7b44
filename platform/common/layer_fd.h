// What kernel32 offers msvcrt for its descriptors' kernel handles.  Not a
// header of the platform: the suite never includes it.
#ifndef VOLE_LAYER_FD_H
#define VOLE_LAYER_FD_H

#include <windows.h>

EXTERN_C_START

// A new file handle over host descriptor fd; with owns, closing its last
// handle closes fd.  NULL when the table is full.
DECLSPEC_EXPORT HANDLE layer_handle_for_fd(int fd, BOOL owns);
// The host descriptor of a file handle, or -1 (last error set).
DECLSPEC_EXPORT int layer_fd_of_handle(HANDLE handle);
// Closes a handle; when its object works on descriptor fd, that
// descriptor is left open (the caller closes it).
DECLSPEC_EXPORT void layer_close_handle_of_fd(HANDLE handle, int fd);

EXTERN_C_END

#endif
