/* netapi32: user accounts. */
#ifndef VOLE_LMACCESS_H
#define VOLE_LMACCESS_H

#include "lmcons.h"

/* Bits of a flags word, read with a mask: 0x0202 is a normal account that is disabled. */
#define UF_SCRIPT 0x0001
#define UF_ACCOUNTDISABLE 0x0002
#define UF_HOMEDIR_REQUIRED 0x0008
#define UF_LOCKOUT 0x0010
#define UF_PASSWD_NOTREQD 0x0020
#define UF_PASSWD_CANT_CHANGE 0x0040
#define UF_NORMAL_ACCOUNT 0x0200
#define UF_DONT_EXPIRE_PASSWD 0x10000

/* Values to compare, not bits to mask: a guest is zero, so a nonzero test would miss it. */
#define USER_PRIV_GUEST 0
#define USER_PRIV_USER 1
#define USER_PRIV_ADMIN 2

typedef struct _USER_INFO_0 {
    LPWSTR usri0_name;
} USER_INFO_0, *PUSER_INFO_0, *LPUSER_INFO_0;

/* The strings live in the same returned buffer as the record, so one NetApiBufferFree ends both;
   copy any string that must outlast it. */
typedef struct _USER_INFO_1 {
    LPWSTR usri1_name;
    LPWSTR usri1_password;
    DWORD usri1_password_age;
    DWORD usri1_priv;
    LPWSTR usri1_home_dir;
    LPWSTR usri1_comment;
    DWORD usri1_flags;
    LPWSTR usri1_script_path;
} USER_INFO_1, *PUSER_INFO_1, *LPUSER_INFO_1;

typedef struct _USER_INFO_10 {
    LPWSTR usri10_name;
    LPWSTR usri10_comment;
    LPWSTR usri10_usr_comment;
    LPWSTR usri10_full_name;
} USER_INFO_10, *PUSER_INFO_10, *LPUSER_INFO_10;

typedef struct _USER_INFO_20 {
    LPWSTR usri20_name;
    LPWSTR usri20_full_name;
    LPWSTR usri20_comment;
    DWORD usri20_flags;
    DWORD usri20_user_id;
} USER_INFO_20, *PUSER_INFO_20, *LPUSER_INFO_20;

/* The member prefix repeats that of USER_INFO_1, but flags lie at offset 8 here and at 24 there,
   so the two records can't be cast to each other. */
typedef struct _NET_DISPLAY_USER {
    LPWSTR usri1_name;
    LPWSTR usri1_comment;
    DWORD usri1_flags;
    LPWSTR usri1_full_name;
    DWORD usri1_user_id;
    /* The value in the last record of a batch is the index to pass for the next batch. */
    DWORD usri1_next_index;
} NET_DISPLAY_USER, *PNET_DISPLAY_USER;

#ifdef __cplusplus
/* The sizes hold only with four-byte pointers: six members of four bytes make 24. */
static_assert(sizeof(NET_DISPLAY_USER) == 24, "NET_DISPLAY_USER layout");
static_assert(sizeof(USER_INFO_1) == 32, "USER_INFO_1 layout");
static_assert(sizeof(USER_INFO_20) == 20, "USER_INFO_20 layout");
#endif

EXTERN_C_START
NET_API_IMPORT NET_API_STATUS NET_API_FUNCTION NetUserGetInfo(LPCWSTR server, LPCWSTR user, DWORD level,
                                                              LPBYTE *buffer);
/* A status of ERROR_MORE_DATA still delivers records, so they must be read and freed before the
   next call. */
NET_API_IMPORT NET_API_STATUS NET_API_FUNCTION NetQueryDisplayInformation(LPCWSTR server, DWORD level, DWORD index,
                                                                          DWORD entries_requested,
                                                                          DWORD preferred_maximum_length,
                                                                          LPDWORD returned_entry_count,
                                                                          PVOID *sorted_buffer);
EXTERN_C_END

#endif
