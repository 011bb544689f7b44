/* netapi32: the workstation: its user and its transports. */
#ifndef VOLE_LMWKSTA_H
#define VOLE_LMWKSTA_H

#include "lmcons.h"

typedef struct _WKSTA_USER_INFO_0 {
    LMSTR wkui0_username;
} WKSTA_USER_INFO_0, *PWKSTA_USER_INFO_0, *LPWKSTA_USER_INFO_0;

/* The level passed to NetWkstaUserGetInfo selects the record: 0, 1 or 1101, matching the suffix of
   the type to cast the buffer to. */
typedef struct _WKSTA_USER_INFO_1 {
    LMSTR wkui1_username;
    LMSTR wkui1_logon_domain;
    LMSTR wkui1_oth_domains;
    LMSTR wkui1_logon_server;
} WKSTA_USER_INFO_1, *PWKSTA_USER_INFO_1, *LPWKSTA_USER_INFO_1;

typedef struct _WKSTA_USER_INFO_1101 {
    LMSTR wkui1101_oth_domains;
} WKSTA_USER_INFO_1101, *PWKSTA_USER_INFO_1101, *LPWKSTA_USER_INFO_1101;

/* Transport records come back as a contiguous array, so entries_read bounds the walk over them. */
typedef struct _WKSTA_TRANSPORT_INFO_0 {
    DWORD wkti0_quality_of_service;
    DWORD wkti0_number_of_vcs;
    LMSTR wkti0_transport_name;
    LMSTR wkti0_transport_address;
    BOOL wkti0_wan_ish;
} WKSTA_TRANSPORT_INFO_0, *PWKSTA_TRANSPORT_INFO_0, *LPWKSTA_TRANSPORT_INFO_0;

#ifdef __cplusplus
/* Five four-byte members, with pointers and BOOL of four bytes each, make 20. */
static_assert(sizeof(WKSTA_TRANSPORT_INFO_0) == 20, "WKSTA_TRANSPORT_INFO_0 layout");
#endif

EXTERN_C_START
NET_API_IMPORT NET_API_STATUS NET_API_FUNCTION NetWkstaUserGetInfo(LMSTR reserved, DWORD level, LPBYTE *buffer);
/* The function allocates the buffer itself, and the caller releases it with NetApiBufferFree.
   MAX_PREFERRED_LENGTH asks for everything in one call. */
NET_API_IMPORT NET_API_STATUS NET_API_FUNCTION NetWkstaTransportEnum(LMSTR server, DWORD level, LPBYTE *buffer,
                                                                     DWORD preferred_maximum_length,
                                                                     LPDWORD entries_read, LPDWORD total_entries,
                                                                     LPDWORD resume_handle);
EXTERN_C_END

#endif
