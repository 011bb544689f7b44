/* Tests of the user account functions of netapi32: the information of
   the local Administrator account, error results for bad levels, unknown
   users and malformed server names, and the paged listing of all users. */
#include <stdio.h>

#include <windows.h>
#include <lm.h>

#include "test.h"

// Asks netapi32 for user accounts and compares the answers with fixed account names and error
// codes. access_entry looks the functions up at run time, reads the names of the user and the
// computer, then runs the single-account queries and the paged listing. A function that is not
// found leaves its pointer NULL, and each test returns early when one it needs is absent. Buffers
// that the library hands out are released with NetApiBufferFree.
static const WCHAR admin_name[] = u"Administrator";
static const WCHAR guest_name[] = u"Guest";
static const WCHAR nonexistent_user[] = u"Nonexistent User";
static const WCHAR bad_network_name[] = u"\\\\Ba  path";
static const WCHAR empty_server[] = u"";
static const WCHAR one_backslash[] = u"\\";
static const WCHAR two_backslashes[] = u"\\\\";

/* The names of the current user and of this computer, shared with the
   wksta module. */
WCHAR local_user_name[UNLEN + 1];
// Holds up to 31 characters and the terminator. The wksta module declares the array with the same
// size, so a change has to be made in both places.
WCHAR local_computer_name[32];

// WINAPI has to be part of these types, because on 32-bit x86 a call with another convention would
// unbalance the stack.
typedef NET_API_STATUS(WINAPI *net_api_buffer_free_fn)(LPVOID);
typedef NET_API_STATUS(WINAPI *net_api_buffer_size_fn)(LPVOID, LPDWORD);
typedef NET_API_STATUS(WINAPI *net_query_display_information_fn)(LPCWSTR, DWORD, DWORD, DWORD, DWORD, LPDWORD,
                                                                 PVOID *);
typedef NET_API_STATUS(WINAPI *net_user_get_info_fn)(LPCWSTR, LPCWSTR, DWORD, LPBYTE *);

static net_api_buffer_free_fn pNetApiBufferFree;
static net_api_buffer_size_fn pNetApiBufferSize;
static net_query_display_information_fn pNetQueryDisplayInformation;
static net_user_get_info_fn pNetUserGetInfo;

// Returns FALSE only when GetUserNameW is not implemented, which makes access_entry skip its
// tests. Any other failure is reported through ok and the tests still run.
static BOOL read_local_names(void)
{
    DWORD size;
    BOOL ret;

    local_user_name[0] = 0;
    // Both name functions take the size in characters, so the byte size is divided by that of a
    // WCHAR.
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

static void test_user_info(void)
{
    USER_INFO_0 *ui0 = NULL;
    USER_INFO_10 *ui10 = NULL;
    LPBYTE out = NULL;
    NET_API_STATUS rc;
    DWORD size;

    if (!pNetUserGetInfo || !pNetApiBufferSize || !pNetApiBufferFree)
        return;

    /* Level 0 */
    rc = pNetUserGetInfo(NULL, admin_name, 0, (LPBYTE *)&ui0);
    ok(rc == NERR_Success, "NetUserGetInfo: rc=%ld\n", rc);
    /* Without a record there is nothing to read. */
    if (rc == NERR_Success) {
        ok(!lstrcmpW(admin_name, ui0->usri0_name), "This is really user name\n");
        pNetApiBufferSize(ui0, &size);
        // The strings lie in the same buffer as the record, so its size must cover both. For
        // "Administrator" that is the structure and 14 characters, or 28 bytes, with the
        // terminator.
        ok(size >= (DWORD)(sizeof(USER_INFO_0) + (lstrlenW(ui0->usri0_name) + 1) * sizeof(WCHAR)),
           "Is allocated with NetApiBufferAllocate\n");
    }

    /* Level 10 */
    rc = pNetUserGetInfo(NULL, admin_name, 10, (LPBYTE *)&ui10);
    ok(rc == NERR_Success, "NetUserGetInfo: rc=%ld\n", rc);
    if (rc == NERR_Success) {
        ok(!lstrcmpW(admin_name, ui10->usri10_name), "This is really user name\n");
        pNetApiBufferSize(ui10, &size);
        // Level 10 has four strings, and each adds its length and one terminator to the smallest
        // size allowed.
        ok(size >= (DWORD)(sizeof(USER_INFO_10) +
                           (lstrlenW(ui10->usri10_name) + 1 + lstrlenW(ui10->usri10_comment) + 1 +
                            lstrlenW(ui10->usri10_usr_comment) + 1 + lstrlenW(ui10->usri10_full_name) + 1) *
                               sizeof(WCHAR)),
           "Is allocated with NetApiBufferAllocate\n");
    }

    // Released only now because the checks above read strings inside these buffers. Freeing the
    // record frees its strings too.
    pNetApiBufferFree(ui0);
    pNetApiBufferFree(ui10);

    /* errors handling */
    rc = pNetUserGetInfo(NULL, admin_name, 10000, &out);
    ok(rc == ERROR_INVALID_LEVEL, "Invalid Level: rc=%ld\n", rc);
    rc = pNetUserGetInfo(NULL, nonexistent_user, 0, &out);
    ok(rc == NERR_UserNotFound, "Invalid User Name: rc=%ld\n", rc);
    todo("vole") {
        rc = pNetUserGetInfo(bad_network_name, admin_name, 0, &out);
        ok(rc == ERROR_BAD_NETPATH || rc == ERROR_NETWORK_UNREACHABLE, "Bad Network Path: rc=%ld\n", rc);
    }
    // An empty server name may be refused or taken as the local computer. In the second case a
    // record comes back and has to be freed.
    rc = pNetUserGetInfo(empty_server, admin_name, 0, &out);
    ok(rc == ERROR_BAD_NETPATH || rc == NERR_Success, "Bad Network Path: rc=%ld\n", rc);
    if (rc == NERR_Success)
        pNetApiBufferFree(out);
    rc = pNetUserGetInfo(one_backslash, admin_name, 0, &out);
    ok(rc == ERROR_INVALID_NAME, "Invalid Server Name: rc=%ld\n", rc);
    rc = pNetUserGetInfo(two_backslashes, admin_name, 0, &out);
    ok(rc == ERROR_INVALID_NAME, "Invalid Server Name: rc=%ld\n", rc);
}

/* checks Level 1 of NetQueryDisplayInformation */
static void test_display_info(void)
{
    NET_API_STATUS result;
    DWORD entry_count, i;
    // Zero starts the listing at the first account; later rounds pass the index taken from the
    // last entry read.
    DWORD index = 0;
    PNET_DISPLAY_USER buffer, entry;
    // Both flags live outside the loop, so an account that turns up again on a later page is
    // noticed as a duplicate.
    BOOL has_admin = FALSE;
    BOOL has_guest = FALSE;

    if (!pNetQueryDisplayInformation || !pNetApiBufferFree)
        return;

    do {
        // Count and pointer are reset in each round, so a call that fails without storing anything
        // leaves no entries to walk and nothing to free.
        entry_count = 0;
        buffer = NULL;
        result = pNetQueryDisplayInformation(NULL, 1, index, 1000, MAX_PREFERRED_LENGTH, &entry_count,
                                             (PVOID *)&buffer);

        ok((result == ERROR_SUCCESS) || (result == ERROR_MORE_DATA), "Information Retrieved\n");

        for (entry = buffer, i = 0; i < entry_count; i++, entry++) {
            if (!lstrcmpW(entry->usri1_name, admin_name)) {
                ok(!has_admin, "One admin user\n");
                ok(entry->usri1_flags & UF_SCRIPT, "UF_SCRIPT flag is set\n");
                ok(entry->usri1_flags & UF_NORMAL_ACCOUNT, "UF_NORMAL_ACCOUNT flag is set\n");
                has_admin = TRUE;
            } else if (!lstrcmpW(entry->usri1_name, guest_name)) {
                ok(!has_guest, "One guest record\n");
                ok(entry->usri1_flags & UF_SCRIPT, "UF_SCRIPT flag is set\n");
                ok(entry->usri1_flags & UF_NORMAL_ACCOUNT, "UF_NORMAL_ACCOUNT flag is set\n");
                has_guest = TRUE;
            }
            // Each entry overwrites the index, so after the loop it holds the value of the last
            // entry, where the next page begins. It is copied out before the buffer is freed.
            index = entry->usri1_next_index;
        }

        if (buffer)
            pNetApiBufferFree(buffer);
        /* A page without entries cannot move the listing on. */
    } while (result == ERROR_MORE_DATA && entry_count > 0);

    // Checked after the last page, since the accounts may be on any of them. The names are
    // compared with fixed English text, so a renamed account counts as absent.
    ok(has_admin, "Has Administrator account\n");
    ok(has_guest, "Has Guest account\n");
}

extern "C" void access_entry(void)
{
    HMODULE hnetapi32 = LoadLibraryA("netapi32.dll");

    pNetApiBufferFree = (net_api_buffer_free_fn)GetProcAddress(hnetapi32, "NetApiBufferFree");
    pNetApiBufferSize = (net_api_buffer_size_fn)GetProcAddress(hnetapi32, "NetApiBufferSize");
    pNetQueryDisplayInformation =
        (net_query_display_information_fn)GetProcAddress(hnetapi32, "NetQueryDisplayInformation");
    pNetUserGetInfo = (net_user_get_info_fn)GetProcAddress(hnetapi32, "NetUserGetInfo");
    // This only leaves a note in the output. The tests check their own pointers and return by
    // themselves.
    if (!pNetApiBufferSize)
        trace("It appears there is no netapi32 functionality on this platform\n");

    if (!read_local_names())
        return;
    test_user_info();
    test_display_info();
}
