/* urlmon: the bind information of URL monikers.  Only the declarations;
   the layer has no urlmon library. */
#ifndef VOLE_URLMON_H
#define VOLE_URLMON_H

#include "objbase.h"

typedef struct _tagBINDINFO {
    ULONG cbSize;
    LPWSTR szExtraInfo;
    STGMEDIUM stgmedData;
    DWORD grfBindInfoF;
    DWORD dwBindVerb;
    LPWSTR szCustomVerb;
    DWORD cbstgmedData;
    DWORD dwOptions;
    DWORD dwOptionsFlags;
    DWORD dwCodePage;
    SECURITY_ATTRIBUTES securityAttributes;
    IID iid;
    IUnknown *pUnk;
    DWORD dwReserved;
} BINDINFO;

#ifdef __cplusplus
static_assert(sizeof(BINDINFO) == 84, "BINDINFO");
#endif

#endif
