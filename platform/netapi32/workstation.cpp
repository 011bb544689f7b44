// The workstation: the names of this machine and of its user, the server
// names that mean this machine, and its transports, which are the host's
// network interfaces.
#include "netapi32.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <map>

namespace net {

// Gives an empty string when the name can't be read. The constant leaves out the terminator, hence
// the extra element.
wstring computer_name()
{
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? wstring(name) : wstring();
}

wstring user_name()
{
    WCHAR name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    return GetUserNameW(name, &size) ? wstring(name) : wstring();
}

// Skips a leading pair of backslashes and compares the rest with the computer name, ignoring case:
// "\\box" matches a machine named BOX, while "\box" is ERROR_INVALID_NAME.
NET_API_STATUS check_server(LPCWSTR server)
{
    if (!server || !server[0])
        return NERR_Success;
    const WCHAR *name = server;
    if (name[0] == '\\') {
        // The order matters: name[2] is read only once name[1] is known to be a backslash, so a
        // lone "\" is not read past its terminator.
        if (name[1] != '\\' || !name[2])
            return ERROR_INVALID_NAME;
        name += 2;
    }
    return lstrcmpiW(name, computer_name().c_str()) == 0 ? NERR_Success : ERROR_BAD_NETPATH;
}

} // namespace net

namespace {

using net::wstring;

// Widens char by char without decoding, so it suits ASCII text only.
wstring ascii(const std::string &s) { return wstring(s.begin(), s.end()); }

struct transport {
    wstring name;
    wstring address;
};

// The interfaces that are up, loopback left out, with their hardware
// addresses as 12 hexadecimal digits.
std::vector<transport> transports()
{
    // getifaddrs can list an interface several times, once per address. The map merges these
    // entries by name, and its sorted order gives the positions that the resume handle of
    // NetWkstaTransportEnum counts.
    std::map<std::string, std::string> found;
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    for (struct ifaddrs *i = list; i; i = i->ifa_next) {
        if (!i->ifa_name || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP))
            continue;
        // Creates the entry even when no hardware address follows, so such an interface is still
        // listed, with twelve zeros as its address.
        std::string &address = found[i->ifa_name];
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_PACKET) {
            const struct sockaddr_ll *ll = reinterpret_cast<const struct sockaddr_ll *>(i->ifa_addr);
            address.clear();
            // Always writes six bytes: a shorter address is filled up with 00, so the three bytes
            // 02 42 AC become "0242AC000000", and a longer one is cut.
            for (int b = 0; b < 6; b++) {
                char hex[3];
                snprintf(hex, sizeof(hex), "%02X", b < ll->sll_halen ? ll->sll_addr[b] : 0);
                address += hex;
            }
        }
    }
    // The names and addresses have been copied into the map by now, so nothing points into the
    // list any more.
    freeifaddrs(list);
    std::vector<transport> out;
    for (auto &[name, address] : found)
        out.push_back({u"\\Device\\NetBT_Tcpip_" + ascii(name), ascii(address.empty() ? "000000000000" : address)});
    return out;
}

} // namespace

extern "C" {

// The computer name in a buffer of NetApiBufferAllocate.
DECLSPEC_EXPORT NET_API_STATUS WINAPI NetpGetComputerName(LPWSTR *buffer)
{
    if (!buffer)
        return ERROR_INVALID_PARAMETER;
    wstring name = net::computer_name();
    LPVOID block;
    // The size is in bytes and includes the terminator, so an empty name still gets a valid
    // two-byte string.
    NET_API_STATUS r = NetApiBufferAllocate(static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR)), &block);
    if (r != NERR_Success)
        return r;
    memcpy(block, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *buffer = static_cast<LPWSTR>(block);
    return NERR_Success;
}

// A stand-alone machine: the user logs on to the computer itself, and
// there are no other domains.
NET_API_STATUS WINAPI NetWkstaUserGetInfo(LMSTR reserved, DWORD level, LPBYTE *buffer)
{
    if (reserved)
        return ERROR_INVALID_PARAMETER;
    // The level is checked before the buffer, so a bad level with a null buffer gives
    // ERROR_INVALID_LEVEL.
    if (level != 0 && level != 1 && level != 1101)
        return ERROR_INVALID_LEVEL;
    if (!buffer)
        return ERROR_INVALID_PARAMETER;
    wstring user = net::user_name(), computer = net::computer_name();
    if (level == 0) {
        net::record_buffer records(sizeof(WKSTA_USER_INFO_0));
        WKSTA_USER_INFO_0 info = {};
        records.add(&info, {offsetof(WKSTA_USER_INFO_0, wkui0_username)}, {user});
        return records.build(buffer);
    }
    if (level == 1) {
        net::record_buffer records(sizeof(WKSTA_USER_INFO_1));
        WKSTA_USER_INFO_1 info = {};
        // Offsets and texts pair up by position: the computer name serves as both logon domain and
        // logon server. The empty text makes the other domains a pointer to an empty string, not a
        // null pointer.
        records.add(&info,
                    {offsetof(WKSTA_USER_INFO_1, wkui1_username), offsetof(WKSTA_USER_INFO_1, wkui1_logon_domain),
                     offsetof(WKSTA_USER_INFO_1, wkui1_oth_domains), offsetof(WKSTA_USER_INFO_1, wkui1_logon_server)},
                    {user, computer, u"", computer});
        return records.build(buffer);
    }
    net::record_buffer records(sizeof(WKSTA_USER_INFO_1101));
    WKSTA_USER_INFO_1101 info = {};
    records.add(&info, {offsetof(WKSTA_USER_INFO_1101, wkui1101_oth_domains)}, {u""});
    return records.build(buffer);
}

// The parameters are checked in this order: the server, the level, the
// total count (RPC_X_NULL_REF_POINTER), the buffer and the count read
// (ERROR_INVALID_PARAMETER).  A machine without a network interface other
// than loopback is ERROR_NETWORK_UNREACHABLE.
NET_API_STATUS WINAPI NetWkstaTransportEnum(LMSTR server, DWORD level, LPBYTE *buffer,
                                            DWORD preferred_maximum_length, LPDWORD entries_read,
                                            LPDWORD total_entries, LPDWORD resume_handle)
{
    NET_API_STATUS r = net::check_server(server);
    if (r != NERR_Success)
        return r;
    if (level != 0)
        return ERROR_INVALID_LEVEL;
    if (!total_entries)
        return RPC_X_NULL_REF_POINTER;
    if (!buffer || !entries_read)
        return ERROR_INVALID_PARAMETER;
    *buffer = nullptr;
    *entries_read = 0;
    // An empty list also results when getifaddrs fails, so that case too ends in
    // ERROR_NETWORK_UNREACHABLE.
    std::vector<transport> list = transports();
    if (list.empty())
        return ERROR_NETWORK_UNREACHABLE;
    *total_entries = static_cast<DWORD>(list.size());
    // The handle is the index of the first transport to return, in a list built anew by each call.
    DWORD at = resume_handle ? *resume_handle : 0;
    net::record_buffer records(sizeof(WKSTA_TRANSPORT_INFO_0));
    for (; at < list.size(); at++) {
        WKSTA_TRANSPORT_INFO_0 info = {};
        info.wkti0_wan_ish = TRUE;
        // When a record does not fit, `at` stays on it, and the next call starts there. With three
        // transports and room for two, this call returns two, sets the handle to 2 and gives
        // ERROR_MORE_DATA; the next returns the third and resets the handle to 0.
        if (!records.add_within(preferred_maximum_length, &info,
                                {offsetof(WKSTA_TRANSPORT_INFO_0, wkti0_transport_name),
                                 offsetof(WKSTA_TRANSPORT_INFO_0, wkti0_transport_address)},
                                {list[at].name, list[at].address}))
            break;
    }
    // Reached when the handle is at or past the end of the list: success with a null buffer and no
    // entries, the handle left as it was.
    if (records.count() == 0)
        return NERR_Success;
    // build() writes the buffer only on success, so after a failure the caller sees a null buffer,
    // a count of 0 and an unchanged handle, and can repeat the call.
    r = records.build(buffer);
    if (r != NERR_Success)
        return r;
    *entries_read = static_cast<DWORD>(records.count());
    if (resume_handle)
        *resume_handle = at < list.size() ? at : 0;
    return at < list.size() ? ERROR_MORE_DATA : NERR_Success;
}

} // extern "C"
