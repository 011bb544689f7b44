/* winspool.drv: the print spooler. */
#ifndef VOLE_WINSPOOL_H
#define VOLE_WINSPOOL_H

#include "windows.h"

#ifndef WINSPOOLAPI
/* The guard lets a program define WINSPOOLAPI before this header, for example as empty when it
   links the functions directly instead of importing them. */
#define WINSPOOLAPI DECLSPEC_IMPORT
#endif

/* C linkage keeps the names unmangled, so C and C++ callers link to the same symbols. */
EXTERN_C_START
WINSPOOLAPI BOOL WINAPI GetDefaultPrinterA(LPSTR buffer, LPDWORD size);
WINSPOOLAPI BOOL WINAPI GetDefaultPrinterW(LPWSTR buffer, LPDWORD size);
WINSPOOLAPI BOOL WINAPI GetPrinterDriverDirectoryA(LPSTR server, LPSTR environment, DWORD level, LPBYTE buffer,
                                                   DWORD size, LPDWORD needed);
WINSPOOLAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer,
                                                   DWORD size, LPDWORD needed);
EXTERN_C_END

#endif
