// netapi32 held to its rules where the suite's checks are loose: buffers
// of huge and zero sizes, records packed into one buffer, the paging of
// the account listing, the server names that mean this machine, and the
// order of the transport enumeration's parameter checks.
#include <windows.h>
#include <lm.h>

#include <pwd.h>
#include <string.h>
#include <unistd.h>

#include <set>
#include <string>

#include "check.h"

namespace {

// One block is carried through most of these steps: the empty block in p survives a refused
// growth, then becomes the 100-byte block in q, which is freed. The order matters, since p may not
// be used once the growth has succeeded.
void test_buffers()
{
    LPVOID p = nullptr;
    DWORD size = 1;
    // Sizes beyond what a block can hold fail cleanly and give nothing.
    for (DWORD huge : {0xFFFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFF8u}) {
        // A non-null start value makes the check for null below prove that the failed call cleared
        // the pointer itself.
        p = reinterpret_cast<LPVOID>(1);
        CHECK(NetApiBufferAllocate(huge, &p) == ERROR_NOT_ENOUGH_MEMORY);
        CHECK(p == nullptr);
    }
    CHECK(NetApiBufferAllocate(0, &p) == NERR_Success && p != nullptr);
    CHECK(NetApiBufferSize(p, &size) == NERR_Success && size == 0);
    LPVOID q = nullptr;
    CHECK(NetApiBufferReallocate(p, 0xFFFFFFFFu, &q) == ERROR_NOT_ENOUGH_MEMORY);
    // The old block is still whole after a failed reallocation.
    CHECK(NetApiBufferSize(p, &size) == NERR_Success && size == 0);
    // On success the memory belongs to q, so p is neither freed nor read again.
    CHECK(NetApiBufferReallocate(p, 100, &q) == NERR_Success);
    memset(q, 0x5a, 100);
    CHECK(NetApiBufferSize(q, &size) == NERR_Success && size == 100);
    CHECK(NetApiBufferFree(q) == NERR_Success);
    // test_server_names relies on this: it frees its out pointer after refused calls too.
    CHECK(NetApiBufferFree(nullptr) == NERR_Success);
    CHECK(NetApiBufferAllocate(10, nullptr) == ERROR_INVALID_PARAMETER);
    CHECK(NetApiBufferSize(nullptr, &size) == ERROR_INVALID_PARAMETER);
    // A block that NetApiBufferAllocate did not make is refused.
    static DWORD not_a_block[8];
    // The pointer lies 16 bytes into the array, so a look at memory just before it still lands
    // inside the array.
    CHECK(NetApiBufferSize(&not_a_block[4], &size) == ERROR_INVALID_PARAMETER);
}

// Every string of a record lies in the record's own buffer, after it.
void test_packed_records()
{
    USER_INFO_10 *info = nullptr;
    CHECK(NetUserGetInfo(nullptr, u"guest", 10, reinterpret_cast<LPBYTE *>(&info)) == NERR_Success);
    if (!info)
        return;
    DWORD size = 0;
    NetApiBufferSize(info, &size);
    const BYTE *start = reinterpret_cast<const BYTE *>(info), *end = start + size;
    for (LPWSTR s : {info->usri10_name, info->usri10_comment, info->usri10_usr_comment, info->usri10_full_name}) {
        const BYTE *at = reinterpret_cast<const BYTE *>(s);
        // The bound covers the terminator and counts two bytes a character: "Guest" takes (5 + 1)
        // * 2 = 12 bytes, and those must end within the size NetApiBufferSize gave.
        CHECK(at >= start + sizeof(USER_INFO_10) && at + (lstrlenW(s) + 1) * 2 <= end);
    }
    // The lookup was made with "guest", so this also shows that case is ignored and the account's
    // own spelling is returned.
    CHECK(!lstrcmpW(info->usri10_name, u"Guest"));
    NetApiBufferFree(info);

    // No record gives a password.
    USER_INFO_1 *one = nullptr;
    CHECK(NetUserGetInfo(nullptr, u"Administrator", 1, reinterpret_cast<LPBYTE *>(&one)) == NERR_Success);
    CHECK(one && one->usri1_password == nullptr && one->usri1_priv == USER_PRIV_ADMIN);
    NetApiBufferFree(one);
}

// One entry a page walks the same accounts as one page of all; the
// current user is among them.
void test_paging()
{
    std::set<std::u16string> all, paged;
    DWORD count = 0;
    NET_DISPLAY_USER *users = nullptr;
    // NERR_Success rather than ERROR_MORE_DATA means that the whole listing fitted in this page,
    // so the set can serve as the reference for the paged walk.
    CHECK(NetQueryDisplayInformation(nullptr, 1, 0, 1000, MAX_PREFERRED_LENGTH, &count,
                                     reinterpret_cast<PVOID *>(&users)) == NERR_Success);
    for (DWORD i = 0; i < count; i++)
        all.insert(users[i].usri1_name);
    NetApiBufferFree(users);

    DWORD index = 0, pages = 0;
    NET_API_STATUS r;
    // Each round asks for one entry, and the usri1_next_index of that entry is where the next
    // round starts. With three accounts the calls return ERROR_MORE_DATA, ERROR_MORE_DATA and
    // NERR_Success, and pages ends at 3.
    do {
        // The last round's buffer is already freed; clearing the pointer keeps it from being freed
        // twice if this call gives nothing.
        users = nullptr;
        r = NetQueryDisplayInformation(nullptr, 1, index, 1, MAX_PREFERRED_LENGTH, &count,
                                       reinterpret_cast<PVOID *>(&users));
        CHECK(count == 1 || (count == 0 && r == NERR_Success));
        for (DWORD i = 0; i < count; i++) {
            paged.insert(users[i].usri1_name);
            index = users[i].usri1_next_index;
        }
        NetApiBufferFree(users);
        pages++;
    } while (r == ERROR_MORE_DATA && pages < 10000);
    CHECK(paged == all);
    // The set hides repeats, so the count is compared as well: an account listed twice would leave
    // paged equal to all but add a page.
    CHECK(pages == all.size());
    // A preferred length of one byte still gives one entry.
    users = nullptr;
    CHECK(NetQueryDisplayInformation(nullptr, 1, 0, 1000, 1, &count, reinterpret_cast<PVOID *>(&users)) ==
              ERROR_MORE_DATA &&
          count == 1);
    NetApiBufferFree(users);
    // Past the end: nothing, and no ERROR_MORE_DATA.
    CHECK(NetQueryDisplayInformation(nullptr, 1, 100000, 10, MAX_PREFERRED_LENGTH, &count,
                                     reinterpret_cast<PVOID *>(&users)) == NERR_Success &&
          count == 0 && users == nullptr);

    WCHAR me[UNLEN + 1];
    DWORD size = UNLEN + 1;
    GetUserNameW(me, &size);
    CHECK(all.count(me) == 1);
    CHECK(all.count(u"Administrator") == 1 && all.count(u"Guest") == 1);
}

void test_server_names()
{
    WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerNameW(computer, &size);
    std::u16string unc = u"\\\\" + std::u16string(computer), lower = unc;
    for (char16_t &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = c - 'A' + 'a';
    // none picks a null pointer rather than an empty string. The rows split refusals in two:
    // malformed names give ERROR_INVALID_NAME, well-formed names of other machines
    // ERROR_BAD_NETPATH. unc + u"x" shows that the whole name must match, not a prefix.
    const struct {
        std::u16string server;
        bool none;
        NET_API_STATUS expected;
    } cases[] = {
        {u"", true, NERR_Success},
        {u"", false, NERR_Success},
        {unc, false, NERR_Success},
        {lower, false, NERR_Success},
        {computer, false, NERR_Success},
        {u"\\", false, ERROR_INVALID_NAME},
        {u"\\\\", false, ERROR_INVALID_NAME},
        {u"\\x", false, ERROR_INVALID_NAME},
        {u"\\\\elsewhere", false, ERROR_BAD_NETPATH},
        {unc + u"x", false, ERROR_BAD_NETPATH},
        {u"\\\\127.0.0.1", false, ERROR_BAD_NETPATH},
    };
    for (const auto &c : cases) {
        LPBYTE out = nullptr;
        NET_API_STATUS r = NetUserGetInfo(c.none ? nullptr : c.server.c_str(), u"Guest", 0, &out);
        CHECK_MSG(r == c.expected, "server name case " + std::to_string(&c - cases) + ": " + std::to_string(r));
        NetApiBufferFree(out);
    }
}

// Each of the first four calls has one thing wrong, so the status tells which check refused it.
void test_transport_checks()
{
    LPBYTE buffer = nullptr;
    DWORD read = 0, total = 0;
    CHECK(NetWkstaTransportEnum(nullptr, 1, &buffer, MAX_PREFERRED_LENGTH, &read, &total, nullptr) ==
          ERROR_INVALID_LEVEL);
    CHECK(NetWkstaTransportEnum(nullptr, 0, &buffer, MAX_PREFERRED_LENGTH, &read, nullptr, nullptr) ==
          RPC_X_NULL_REF_POINTER);
    CHECK(NetWkstaTransportEnum(nullptr, 0, nullptr, MAX_PREFERRED_LENGTH, &read, &total, nullptr) ==
          ERROR_INVALID_PARAMETER);
    CHECK(NetWkstaTransportEnum(const_cast<LMSTR>(u"\\\\elsewhere"), 0, &buffer, MAX_PREFERRED_LENGTH, &read, &total,
                                nullptr) == ERROR_BAD_NETPATH);
    NET_API_STATUS r = NetWkstaTransportEnum(nullptr, 0, &buffer, MAX_PREFERRED_LENGTH, &read, &total, nullptr);
    CHECK(r == NERR_Success || r == ERROR_NETWORK_UNREACHABLE);
    if (r == NERR_Success) {
        WKSTA_TRANSPORT_INFO_0 *t = reinterpret_cast<WKSTA_TRANSPORT_INFO_0 *>(buffer);
        CHECK(read == total && read > 0);
        // The address is 12 characters, two for each of six address bytes. The name comparison
        // covers 40 bytes, the 20 characters of the prefix, and leaves what follows open.
        for (DWORD i = 0; i < read; i++)
            CHECK(lstrlenW(t[i].wkti0_transport_address) == 12 &&
                  !memcmp(t[i].wkti0_transport_name, u"\\Device\\NetBT_Tcpip_", 40));
        NetApiBufferFree(buffer);
    }
}

void test_workstation_user()
{
    WKSTA_USER_INFO_1 *info = nullptr;
    CHECK(NetWkstaUserGetInfo(nullptr, 1, reinterpret_cast<LPBYTE *>(&info)) == NERR_Success);
    WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerNameW(computer, &size);
    CHECK(info && !lstrcmpW(info->wkui1_logon_domain, computer) && !lstrcmpW(info->wkui1_oth_domains, u""));
    NetApiBufferFree(info);
    CHECK(NetWkstaUserGetInfo(const_cast<LMSTR>(u"x"), 0, reinterpret_cast<LPBYTE *>(&info)) ==
          ERROR_INVALID_PARAMETER);

    // The account names agree with the host's user database.
    char login[256] = "";
    struct passwd *pw = getpwuid(geteuid());
    if (pw)
        strncpy(login, pw->pw_name, sizeof(login) - 1);
    char user[UNLEN + 1];
    // Two bytes hold one character and a terminator, so this case needs a login of at least two
    // characters; for "root" the call must ask for 5.
    DWORD length = 2;
    CHECK(!GetUserNameA(user, &length) && GetLastError() == ERROR_INSUFFICIENT_BUFFER &&
          length == strlen(login) + 1);
    length = sizeof(user);
    // GetUserNameA counts the terminator on success, while GetComputerNameA below leaves it out
    // and counts it only when the buffer is short.
    CHECK(GetUserNameA(user, &length) && !strcmp(user, login) && length == strlen(login) + 1);
    // The computer name: the host name's first label in upper case.
    char host[256] = "", expected[16] = "";
    gethostname(host, sizeof(host) - 1);
    // Stopping at 15 keeps the last element zero. A host called "build-01.example" becomes
    // "BUILD-01".
    for (int i = 0; host[i] && host[i] != '.' && i < 15; i++)
        expected[i] = (host[i] >= 'a' && host[i] <= 'z') ? host[i] - 'a' + 'A' : host[i];
    char name[16];
    size = 1;
    CHECK(!GetComputerNameA(name, &size) && GetLastError() == ERROR_BUFFER_OVERFLOW &&
          size == strlen(expected) + 1);
    size = sizeof(name);
    CHECK(GetComputerNameA(name, &size) && !strcmp(name, expected) && size == strlen(expected));
}

} // namespace

int main()
{
    test_buffers();
    test_packed_records();
    test_paging();
    test_server_names();
    test_transport_checks();
    test_workstation_user();
    return check::summary("netapi");
}
