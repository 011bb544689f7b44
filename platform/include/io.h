/* The C runtime's low-level descriptors.  Descriptors are in text mode
   unless opened or set binary: a text-mode write stores every "\n" as
   "\r\n" and a text-mode read turns "\r\n" back into "\n". */
#ifndef VOLE_IO_H
#define VOLE_IO_H

#include "crtdefs.h"
#include <fcntl.h>
#include <stdio.h>

EXTERN_C_START

_CRTIMP int __cdecl _open(const char *path, int flags, ...);
_CRTIMP int __cdecl _close(int fd);
_CRTIMP int __cdecl _dup(int fd);
_CRTIMP int __cdecl _dup2(int fd, int target);
_CRTIMP int __cdecl _write(int fd, const void *buffer, unsigned int count);
_CRTIMP int __cdecl _read(int fd, void *buffer, unsigned int count);
_CRTIMP int __cdecl _setmode(int fd, int mode);
_CRTIMP int __cdecl _fileno(FILE *stream);
_CRTIMP int __cdecl _unlink(const char *path);
_CRTIMP int __cdecl _isatty(int fd);
/* The kernel handle of a descriptor, and a descriptor over a handle. */
_CRTIMP long __cdecl _get_osfhandle(int fd);
_CRTIMP int __cdecl _open_osfhandle(long handle, int flags);

EXTERN_C_END

#endif
