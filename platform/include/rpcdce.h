/* rpcrt4: UUIDs and RPC strings. */
#ifndef VOLE_RPCDCE_H
#define VOLE_RPCDCE_H

#include "windef.h"
#include "winerror.h"
#include "guiddef.h"

/* Declares the rpcrt4 functions that make, compare, hash and convert UUIDs, as C-linkage stdcall
   imports. A string made by UuidToStringA or UuidToStringW is allocated by the runtime and goes
   back through the RpcStringFree function of the same width. */
#define RPCRTAPI DECLSPEC_IMPORT
#define RPC_ENTRY __stdcall

#ifndef UUID_DEFINED
#define UUID_DEFINED
typedef GUID UUID;
#endif

typedef long RPC_STATUS;
typedef unsigned char *RPC_CSTR;
typedef unsigned short *RPC_WSTR;
typedef const unsigned char *RPC_CCSTR;
typedef const unsigned short *RPC_CWSTR;

EXTERN_C_START

RPCRTAPI RPC_STATUS RPC_ENTRY UuidCreate(UUID *uuid);
RPCRTAPI RPC_STATUS RPC_ENTRY UuidCreateNil(UUID *uuid);
RPCRTAPI RPC_STATUS RPC_ENTRY UuidToStringA(UUID *uuid, RPC_CSTR *string);
RPCRTAPI RPC_STATUS RPC_ENTRY UuidToStringW(UUID *uuid, RPC_WSTR *string);
RPCRTAPI RPC_STATUS RPC_ENTRY UuidFromStringA(RPC_CSTR string, UUID *uuid);
RPCRTAPI RPC_STATUS RPC_ENTRY UuidFromStringW(RPC_WSTR string, UUID *uuid);
/* Takes the address of the string pointer because the runtime also sets that pointer to null. */
RPCRTAPI RPC_STATUS RPC_ENTRY RpcStringFreeA(RPC_CSTR *string);
RPCRTAPI RPC_STATUS RPC_ENTRY RpcStringFreeW(RPC_WSTR *string);
/* Returns -1, 0 or 1 for the order; status reports separately whether the call worked. */
RPCRTAPI signed int RPC_ENTRY UuidCompare(UUID *uuid1, UUID *uuid2, RPC_STATUS *status);
RPCRTAPI int RPC_ENTRY UuidEqual(UUID *uuid1, UUID *uuid2, RPC_STATUS *status);
RPCRTAPI unsigned short RPC_ENTRY UuidHash(UUID *uuid, RPC_STATUS *status);
RPCRTAPI int RPC_ENTRY UuidIsNil(UUID *uuid, RPC_STATUS *status);

EXTERN_C_END

#define UuidToString UuidToStringA
#define UuidFromString UuidFromStringA
#define RpcStringFree RpcStringFreeA

#endif
