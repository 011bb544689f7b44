/* netapi32: the buffers in which the network management functions return
   their records. */
#ifndef VOLE_LMAPIBUF_H
#define VOLE_LMAPIBUF_H

#include "lmcons.h"

EXTERN_C_START
NET_API_IMPORT NET_API_STATUS NET_API_FUNCTION NetApiBufferAllocate(DWORD size, LPVOID *buffer);
NET_API_IMPORT NET_API_STATUS NET_API_FUNCTION NetApiBufferFree(LPVOID buffer);
NET_API_IMPORT NET_API_STATUS NET_API_FUNCTION NetApiBufferReallocate(LPVOID old_buffer, DWORD new_size,
                                                                      LPVOID *new_buffer);
NET_API_IMPORT NET_API_STATUS NET_API_FUNCTION NetApiBufferSize(LPVOID buffer, LPDWORD size);
EXTERN_C_END

#endif
