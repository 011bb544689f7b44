/* GUID: the 16-byte globally unique identifier. */
#ifndef VOLE_GUIDDEF_H
#define VOLE_GUIDDEF_H

#include "windef.h"

#ifndef GUID_DEFINED
#define GUID_DEFINED
/* Data1 to Data3 are stored in native byte order while Data4 is a plain byte sequence, so
   comparing raw memory with the printed form must allow for that. */
typedef struct _GUID {
    unsigned long Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
} GUID;
#endif

typedef GUID *LPGUID;
typedef const GUID *LPCGUID;
typedef GUID IID, *LPIID;
typedef GUID CLSID, *LPCLSID;
typedef GUID FMTID, *LPFMTID;

#ifdef __cplusplus
#define REFGUID const GUID &
#define REFIID const IID &
#define REFCLSID const CLSID &
#define REFFMTID const FMTID &
#else
#define REFGUID const GUID *
#define REFIID const IID *
#define REFCLSID const CLSID *
#define REFFMTID const FMTID *
#endif

#ifdef __cplusplus
/* The sum 4 + 2 + 2 + 8 holds only where unsigned long has four bytes. */
static_assert(sizeof(GUID) == 16, "GUID layout");
#endif

#endif
