/* Tests of the workstation functions of netapi32: the computer name, the
   information of the workstation's user, and the parameter checks of the
   transport enumeration. */
#include <windows.h>
#include <lm.h>

#include "test.h"

/* Filled here, defined in the access module. */
extern WCHAR local_user_name[UNLEN + 1];
// The size must match the definition in the access module, because read_local_names takes the
// capacity of 32 characters from this declaration.
extern WCHAR local_computer_name[32];

typedef NET_API_STATUS(WINAPI *net_api_buffer_free_fn)(LPVOID);
typedef NET_API_STATUS(WINAPI *net_api_buffer_size_fn)(LPVOID, LPDWORD);
typedef NET_API_STATUS(WINAPI *netp_get_computer_name_fn)(LPWSTR *);
typedef NET_API_STATUS(WINAPI *net_wksta_user_get_info_fn)(LPWSTR, DWORD, LPBYTE *);
typedef NET_API_STATUS(WINAPI *net_wksta_transport_enum_fn)(LPWSTR, DWORD, LPBYTE *, DWORD, LPDWORD, LPDWORD,
                                                            LPDWORD);

// These pointers are static, so they are separate from those of the same name in the other
// modules, and wksta_entry has to fill them itself.
static net_api_buffer_free_fn pNetApiBufferFree;
static net_api_buffer_size_fn pNetApiBufferSize;
static netp_get_computer_name_fn pNetpGetComputerName;
static net_wksta_user_get_info_fn pNetWkstaUserGetInfo;
static net_wksta_transport_enum_fn pNetWkstaTransportEnum;

// Fills the shared names again, so this module does not depend on access_entry having run before.
// FALSE means that GetUserNameW is not implemented; any other failure is reported and the tests go
// on.
static BOOL read_local_names(void)
{
    DWORD size;
    BOOL ret;

    // Emptied first, so that a failed call does not leave a name from an earlier run to compare
    // with.
    local_user_name[0] = 0;
    size = sizeof(local_user_name) / sizeof(WCHAR);
    ret = GetUserNameW(local_user_name, &size);
    if (!ret && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
        return FALSE;
    ok(ret, "User Name Retrieved\n");

    local_computer_name[0] = 0;
    size = sizeof(local_computer_name) / sizeof(WCHAR);
    ok(GetComputerNameW(local_computer_name, &size), "Computer Name Retrieved\n");
    return TRUE;
}

// Compares two sources for one fact: the name from netapi32 and the one GetComputerNameW stored in
// local_computer_name. read_local_names must therefore have run.
static void test_computer_name(void)
{
    LPWSTR name = NULL;

    if (!pNetpGetComputerName || !pNetApiBufferFree)
        return;

    ok(pNetpGetComputerName(&name) == NERR_Success, "Computer name is retrieved\n");
    // The pointer is tested first, so a call that returned no name gives a failed check and not a
    // crash.
    ok(name && !lstrcmpW(local_computer_name, name), "This is really computer name\n");
    pNetApiBufferFree(name);
}

// Queries the levels 0, 1 and 1101 and checks each against something already known: level 0
// against local_user_name, level 1 against level 0, and level 1101 against level 1. The buffers of
// the earlier levels therefore stay allocated until the last comparison.
static void test_wksta_user_info(void)
{
    WKSTA_USER_INFO_0 *ui0 = NULL;
    WKSTA_USER_INFO_1 *ui1 = NULL;
    WKSTA_USER_INFO_1101 *ui1101 = NULL;
    LPBYTE out = NULL;
    DWORD dwSize;
    NET_API_STATUS rc;

    if (!pNetWkstaUserGetInfo || !pNetApiBufferSize || !pNetApiBufferFree)
        return;

    /* Level 0 */
    rc = pNetWkstaUserGetInfo(NULL, 0, (LPBYTE *)&ui0);
    ok(rc == NERR_Success, "NetWkstaUserGetInfo is successful\n");
    /* Without a record there is nothing to read. */
    if (rc == NERR_Success) {
        ok(!lstrcmpW(local_user_name, ui0->wkui0_username), "This is really user name\n");
        pNetApiBufferSize(ui0, &dwSize);
        // The terminator is not counted, so this is a lower bound: a name of 5 characters asks for
        // the structure and 10 bytes.
        ok(dwSize >= (DWORD)(sizeof(WKSTA_USER_INFO_0) + lstrlenW(ui0->wkui0_username) * sizeof(WCHAR)),
           "Is allocated with NetApiBufferAllocate\n");
    }

    /* Level 1 */
    rc = pNetWkstaUserGetInfo(NULL, 1, (LPBYTE *)&ui1);
    ok(rc == NERR_Success, "NetWkstaUserGetInfo is successful\n");
    if (rc == NERR_Success) {
        // ui0 is still NULL if the level 0 query gave no record. The check then fails without
        // reading through it.
        ok(ui0 && !lstrcmpW(ui1->wkui1_username, ui0->wkui0_username), "the same name as returned for level 0\n");
        pNetApiBufferSize(ui1, &dwSize);
        ok(dwSize >= (DWORD)(sizeof(WKSTA_USER_INFO_1) +
                             (lstrlenW(ui1->wkui1_username) + lstrlenW(ui1->wkui1_logon_domain) +
                              lstrlenW(ui1->wkui1_oth_domains) + lstrlenW(ui1->wkui1_logon_server)) *
                                 sizeof(WCHAR)),
           "Is allocated with NetApiBufferAllocate\n");
    }

    /* Level 1101 */
    rc = pNetWkstaUserGetInfo(NULL, 1101, (LPBYTE *)&ui1101);
    ok(rc == NERR_Success, "NetWkstaUserGetInfo is successful\n");
    if (rc == NERR_Success) {
        // Level 1101 carries only the other domains, so that is the one field that can be compared
        // with level 1.
        ok(ui1 && !lstrcmpW(ui1101->wkui1101_oth_domains, ui1->wkui1_oth_domains),
           "the same oth_domains as returned for level 1\n");
        pNetApiBufferSize(ui1101, &dwSize);
        ok(dwSize >= (DWORD)(sizeof(WKSTA_USER_INFO_1101) + lstrlenW(ui1101->wkui1101_oth_domains) * sizeof(WCHAR)),
           "Is allocated with NetApiBufferAllocate\n");
    }

    // The releases come after all three levels because the later checks read strings inside the
    // earlier buffers.
    pNetApiBufferFree(ui0);
    pNetApiBufferFree(ui1);
    pNetApiBufferFree(ui1101);

    /* errors handling */
    rc = pNetWkstaUserGetInfo(NULL, 10000, &out);
    ok(rc == ERROR_INVALID_LEVEL, "Invalid level\n");
}

// Leaves out one argument after another to see which error the function reports, then makes a
// complete call. The codes are return values, so even STATUS_ACCESS_VIOLATION is expected as a
// result and not as a raised exception.
static void test_transport_enum(void)
{
    LPBYTE bufPtr;
    NET_API_STATUS apiReturn;
    DWORD entriesRead, totalEntries;

    if (!pNetWkstaTransportEnum || !pNetApiBufferFree)
        return;

    // The level is wrong and the buffer and count pointers are NULL as well, so the code may name
    // either problem.
    apiReturn = pNetWkstaTransportEnum(NULL, 1, NULL, MAX_PREFERRED_LENGTH, NULL, &totalEntries, NULL);
    ok(apiReturn == ERROR_INVALID_LEVEL || apiReturn == ERROR_INVALID_PARAMETER,
       "NetWkstaTransportEnum returned %ld\n", apiReturn);

    /* 1st check: is param 2 (level) correct? (only if param 5 passed?) */
    apiReturn = pNetWkstaTransportEnum(NULL, 0, NULL, MAX_PREFERRED_LENGTH, NULL, &totalEntries, NULL);
    // Without a reachable network the argument errors cannot be told apart from this one, so the
    // remaining checks are skipped.
    if (apiReturn == ERROR_NETWORK_UNREACHABLE)
        return;
    // Level 0 is valid, which leaves the NULL buffer and the NULL count of entries read as the
    // causes.
    ok(apiReturn == STATUS_ACCESS_VIOLATION || apiReturn == ERROR_INVALID_PARAMETER,
       "NetWkstaTransportEnum returned %ld\n", apiReturn);

    /* 2nd check: is param 5 passed? (only if level passes?) */
    apiReturn = pNetWkstaTransportEnum(NULL, 0, NULL, MAX_PREFERRED_LENGTH, NULL, NULL, NULL);
    // Now the total count is NULL too, and the null reference code takes the place of
    // ERROR_INVALID_PARAMETER among the accepted results.
    ok(apiReturn == STATUS_ACCESS_VIOLATION || apiReturn == RPC_X_NULL_REF_POINTER,
       "NetWkstaTransportEnum returned %ld\n", apiReturn);

    /* 3rd check: is param 3 passed? */
    apiReturn = pNetWkstaTransportEnum(NULL, 0, &bufPtr, MAX_PREFERRED_LENGTH, &entriesRead, NULL, NULL);
    // Only the total count and the resume handle are NULL here. The complete call below also
    // passes no resume handle, so it is the missing total that must be refused.
    ok(apiReturn == RPC_X_NULL_REF_POINTER, "null pointer\n");

    /* final check: valid return, actually get data back */
    apiReturn = pNetWkstaTransportEnum(NULL, 0, &bufPtr, MAX_PREFERRED_LENGTH, &entriesRead, &totalEntries, NULL);
    ok(apiReturn == NERR_Success || apiReturn == ERROR_NETWORK_UNREACHABLE, "NetWkstaTransportEnum returned %ld\n",
       apiReturn);
    // The buffer pointer and both counts have no starting value, so they are read only after a
    // success has filled them. An unreachable network is accepted as well and leaves nothing to
    // free.
    if (apiReturn == NERR_Success) {
        /* WKSTA_TRANSPORT_INFO_0 *transports = (WKSTA_TRANSPORT_INFO_0 *)bufPtr; */
        ok(bufPtr != NULL, "got data back\n");
        ok(entriesRead > 0, "read at least one transport\n");
        ok(totalEntries > 0, "at least one transport\n");
        pNetApiBufferFree(bufPtr);
    }
}

// Looks up the functions, then fills the shared names, which the computer name and user tests
// compare against, and only then runs the tests.
extern "C" void wksta_entry(void)
{
    HMODULE hnetapi32 = LoadLibraryA("netapi32.dll");

    pNetApiBufferFree = (net_api_buffer_free_fn)GetProcAddress(hnetapi32, "NetApiBufferFree");
    pNetApiBufferSize = (net_api_buffer_size_fn)GetProcAddress(hnetapi32, "NetApiBufferSize");
    pNetpGetComputerName = (netp_get_computer_name_fn)GetProcAddress(hnetapi32, "NetpGetComputerName");
    pNetWkstaUserGetInfo = (net_wksta_user_get_info_fn)GetProcAddress(hnetapi32, "NetWkstaUserGetInfo");
    pNetWkstaTransportEnum = (net_wksta_transport_enum_fn)GetProcAddress(hnetapi32, "NetWkstaTransportEnum");
    // A missing function does not end the run here; each test returns early if a pointer it needs
    // is NULL.
    if (!pNetApiBufferSize)
        trace("It appears there is no netapi32 functionality on this platform\n");

    if (!read_local_names())
        return;
    test_computer_name();
    test_wksta_user_info();
    test_transport_enum();
}
