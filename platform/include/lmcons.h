/* netapi32: the types and constants shared by the network management
   functions. */
#ifndef VOLE_LMCONS_H
#define VOLE_LMCONS_H

#include "windef.h"

#define NET_API_FUNCTION WINAPI
#ifndef NET_API_IMPORT
#define NET_API_IMPORT DECLSPEC_IMPORT
#endif

typedef DWORD NET_API_STATUS;
typedef WCHAR *LMSTR;
typedef const WCHAR *LMCSTR;

#define MAX_PREFERRED_LENGTH ((DWORD)-1)
#define CNLEN 15
#define UNLEN 256
#define LM20_UNLEN 20

#endif
