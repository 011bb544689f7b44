// ws2_32 stand-in of the platform layer: Windows Sockets 2.2 over the
// host's BSD sockets, IPv4 only.  A SOCKET is the host's descriptor; the
// error of a failed call is the thread's last error, as on the platform.
#include <winsock.h>

#include <errno.h>
#include <limits.h>
#include <string.h>

#include <atomic>
#include <vector>

#include "host.h"

namespace {

// Outstanding successful WSAStartup calls.
std::atomic<int> startups{0};

// Returns SOCKET_ERROR so that calls with an int result can end in `return fail(...)`. Those that
// return a SOCKET or a pointer set the last error themselves.
int fail(int error)
{
    SetLastError(static_cast<DWORD>(error));
    return SOCKET_ERROR;
}

// Every call but start-up, the error query and the byte-order helpers
// needs the library started.
bool started()
{
    if (startups.load() > 0)
        return true;
    SetLastError(WSANOTINITIALISED);
    return false;
}

// The host descriptor of a socket, or -1 with WSAENOTSOCK set.
int descriptor(SOCKET s)
{
    // The range is tested before the cast, because a value above INT_MAX would turn into a
    // different number and might name some other descriptor.
    if (s == INVALID_SOCKET || s > static_cast<SOCKET>(INT_MAX) || !host::is_socket(static_cast<int>(s))) {
        SetLastError(WSAENOTSOCK);
        return -1;
    }
    return static_cast<int>(s);
}

// The host's flags for the platform's send and receive flags, or -1.
int host_flags(int flags, bool receiving)
{
    // These three flags have the same bits on both platforms and pass unchanged; MSG_WAITALL
    // differs and is translated below.
    int result = flags & (MSG_OOB | MSG_PEEK | MSG_DONTROUTE);
    if (flags & MSG_WAITALL) {
        if (!receiving)
            return -1;
        result |= 0x100; // the host's MSG_WAITALL
    }
    // An unknown flag refuses the whole call rather than being dropped; send and recv turn the -1
    // into WSAEOPNOTSUPP.
    if (flags & ~(MSG_OOB | MSG_PEEK | MSG_DONTROUTE | MSG_WAITALL))
        return -1;
    if (!receiving && (flags & MSG_PEEK))
        return -1;
    return result;
}

// Which sockets have been connected: the host refuses a send on a socket
// that never was with the same error as one on a reset connection.
constexpr int tracked_sockets = 4096;
// Indexed by descriptor. Static storage starts as false, and the host reuses descriptor numbers,
// so socket and closesocket both reset the entry.
std::atomic<bool> was_connected[tracked_sockets];

void set_connected(int fd, bool connected)
{
    if (fd >= 0 && fd < tracked_sockets)
        was_connected[fd] = connected;
}

bool never_connected(int fd)
{
    // A descriptor of 4096 or more has no entry and answers false here, so send keeps the error
    // that the host layer gave.
    return fd >= 0 && fd < tracked_sockets && !was_connected[fd];
}

// Which sockets have a non-blocking connect under way: select reports its
// failure in the exception set, where the host reports it as writable.
std::atomic<bool> connecting[tracked_sockets];

void set_connecting(int fd, bool pending)
{
    if (fd >= 0 && fd < tracked_sockets)
        connecting[fd] = pending;
}

bool is_connecting(int fd)
{
    // Descriptors beyond the table answer false, so select treats them by the ordinary rules even
    // while they connect.
    return fd >= 0 && fd < tracked_sockets && connecting[fd];
}

// The per-thread result of gethostbyname.
constexpr int max_addresses = 35;
// entry and address_list point into the same object, so it must stay where it is: a copy would
// still point at the old one. The extra place in address_list holds the closing null pointer.
struct lookup_result {
    HOSTENT entry;
    char name[256];
    char *aliases[1];
    DWORD addresses[max_addresses];
    char *address_list[max_addresses + 1];
};
// The next successful lookup on the same thread overwrites what an earlier gethostbyname returned;
// other threads have their own.
thread_local lookup_result last_lookup;

u_short swap16(u_short v)
{
    // v is widened to int before the shifts and the cast drops the excess: 0x1234 gives 0x123412,
    // cut to 0x3412.
    return static_cast<u_short>((v >> 8) | (v << 8));
}

u_long swap32(u_long v)
{
    // Each byte moves to its mirrored place: 0x11223344 becomes 0x44332211.
    return ((v & 0xff) << 24) | ((v & 0xff00) << 8) | ((v >> 8) & 0xff00) | (v >> 24);
}

} // namespace

extern "C" int WSAAPI WSAStartup(WORD version_requested, LPWSADATA data)
{
    // The low byte is the major version, so a request for 2.0 arrives as 0x0002.
    BYTE major = LOBYTE(version_requested);
    BYTE minor = HIBYTE(version_requested);
    // Both refusals are given as the return value, not through the last error, and leave the count
    // of startups alone.
    if (major == 0)
        return WSAVERNOTSUPPORTED;
    if (!data)
        return WSAEFAULT;
    // Versions 1.0 to 2.2 are offered: a request above them gets 2.2, one
    // above 1.1 within major version 1 gets 1.1.
    WORD version;
    // Traced: 1.0 stays 1.0, 1.5 becomes 1.1, 2.0 stays 2.0, and 3.0 becomes 2.2.
    if (major == 1)
        version = MAKEWORD(1, minor > 1 ? 1 : minor);
    else if (major == 2)
        version = MAKEWORD(2, minor > 2 ? 2 : minor);
    else
        version = MAKEWORD(2, 2);
    // The zeros are also the answer for version 2 callers, whose limits are not filled in below.
    memset(data, 0, sizeof(*data));
    data->wVersion = version;
    data->wHighVersion = MAKEWORD(2, 2);
    strcpy(data->szDescription, "WinSock 2.0");
    strcpy(data->szSystemStatus, "Running");
    // Version 2 reports no limits; version 1 callers get the old ones.
    if (major == 1) {
        data->iMaxSockets = 32767;
        data->iMaxUdpDg = 65467;
    }
    // Counted last, so that only successful calls need a matching WSACleanup.
    startups++;
    return 0;
}

extern "C" int WSAAPI WSACleanup(void)
{
    int count = startups.load();
    // A failed exchange reloads count, so the loop ends as soon as another thread has taken the
    // last one. With one start-up and two threads cleaning up, one succeeds and the other reads 0;
    // a plain decrement could reach -1.
    while (count > 0 && !startups.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 0)
        return fail(WSANOTINITIALISED);
    return 0;
}

extern "C" int WSAAPI WSAGetLastError(void)
{
    // Any call in between that sets the thread's last error replaces the socket error, so callers
    // have to ask right after the failure.
    return static_cast<int>(GetLastError());
}

extern "C" SOCKET WSAAPI socket(int af, int type, int protocol)
{
    if (!started())
        return INVALID_SOCKET;
    if (af != AF_INET) {
        SetLastError(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (type < SOCK_STREAM || type > 5) {
        SetLastError(WSAESOCKTNOSUPPORT);
        return INVALID_SOCKET;
    }
    int error;
    int fd = host::open_socket(type, protocol, &error);
    if (fd < 0) {
        SetLastError(static_cast<DWORD>(error));
        return INVALID_SOCKET;
    }
    // The host may hand out a number that an earlier socket had, whose marks must not carry over
    // to this one.
    set_connected(fd, false);
    set_connecting(fd, false);
    return static_cast<SOCKET>(fd);
}

extern "C" int WSAAPI connect(SOCKET s, const struct sockaddr *name, int namelen)
{
    if (!started())
        return SOCKET_ERROR;
    int fd = descriptor(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (!name || namelen < static_cast<int>(sizeof(SOCKADDR_IN)))
        return fail(WSAEFAULT);
    SOCKADDR_IN to;
    // Copying makes no demand on the alignment of the caller's buffer; bytes beyond a SOCKADDR_IN
    // are ignored.
    memcpy(&to, name, sizeof(to));
    if (to.sin_family != AF_INET)
        return fail(WSAEAFNOSUPPORT);
    int error;
    if (host::connect_ipv4(fd, to.sin_addr.s_addr, to.sin_port, &error) != 0) {
        // The caller still sees a failure with WSAEWOULDBLOCK, but the attempt goes on. Marking
        // the socket as connected already keeps a later reset from being reported as WSAENOTCONN,
        // and the second mark changes how select reads its result.
        if (error == WSAEWOULDBLOCK) {
            set_connected(fd, true);
            set_connecting(fd, true);
        }
        return fail(error);
    }
    set_connected(fd, true);
    return 0;
}

extern "C" int WSAAPI send(SOCKET s, const char *buf, int len, int flags)
{
    if (!started())
        return SOCKET_ERROR;
    int fd = descriptor(s);
    if (fd < 0)
        return SOCKET_ERROR;
    // A null buffer is accepted as long as the length is zero.
    if (len < 0 || (!buf && len > 0))
        return fail(WSAEFAULT);
    // The variable does not hide the namespace in `host::send_bytes` below, because a name before
    // :: is looked up only among namespaces and types.
    int host = host_flags(flags, false);
    if (host < 0)
        return fail(WSAEOPNOTSUPP);
    int error;
    int sent = host::send_bytes(fd, buf, static_cast<size_t>(len), host, &error);
    // The host's EPIPE arrives here as WSAECONNRESET; for a socket with no connect on record it
    // becomes WSAENOTCONN.
    if (sent < 0 && error == WSAECONNRESET && never_connected(fd))
        error = WSAENOTCONN;
    return sent < 0 ? fail(error) : sent;
}

extern "C" int WSAAPI recv(SOCKET s, char *buf, int len, int flags)
{
    if (!started())
        return SOCKET_ERROR;
    int fd = descriptor(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (len < 0 || (!buf && len > 0))
        return fail(WSAEFAULT);
    int host = host_flags(flags, true);
    if (host < 0)
        return fail(WSAEOPNOTSUPP);
    int error;
    int got = host::receive_bytes(fd, buf, static_cast<size_t>(len), host, &error);
    // A result of 0 is no error and is passed on without touching the last error.
    return got < 0 ? fail(error) : got;
}

namespace {

// The host descriptor of a socket whose option at the level is set or
// read, or -1 with the last error set.
int option_socket(SOCKET s, int level)
{
    if (!started())
        return -1;
    int fd = descriptor(s);
    // The TCP and IP levels pass this test, but both callers then refuse their options with
    // WSAENOPROTOOPT; an unknown level gets WSAEINVAL here.
    if (fd >= 0 && level != SOL_SOCKET && level != IPPROTO_TCP && level != IPPROTO_IP) {
        SetLastError(WSAEINVAL);
        return -1;
    }
    return fd;
}

} // namespace

extern "C" int WSAAPI setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen)
{
    int fd = option_socket(s, level);
    if (fd < 0)
        return SOCKET_ERROR;
    if (level != SOL_SOCKET || (optname != SO_SNDTIMEO && optname != SO_RCVTIMEO))
        return fail(WSAENOPROTOOPT);
    if (!optval || optlen < static_cast<int>(sizeof(DWORD)))
        return fail(WSAEFAULT);
    // The value is a DWORD of milliseconds, not the timeval that the host's option takes;
    // set_time_limit converts it. Zero removes the limit.
    DWORD milliseconds;
    memcpy(&milliseconds, optval, sizeof(milliseconds));
    int error;
    if (host::set_time_limit(fd, optname == SO_SNDTIMEO, milliseconds, &error) != 0)
        return fail(error);
    return 0;
}

extern "C" int WSAAPI getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen)
{
    int fd = option_socket(s, level);
    if (fd < 0)
        return SOCKET_ERROR;
    if (level != SOL_SOCKET || optname != SO_ERROR)
        return fail(WSAENOPROTOOPT);
    if (!optval || !optlen || *optlen < static_cast<int>(sizeof(int)))
        return fail(WSAEFAULT);
    int pending, error;
    // The host forgets the error once it is read, so a second query gives 0 unless something new
    // has failed.
    if (host::take_pending_error(fd, &pending, &error) != 0)
        return fail(error);
    memcpy(optval, &pending, sizeof(pending));
    *optlen = sizeof(pending);
    return 0;
}

extern "C" int WSAAPI ioctlsocket(SOCKET s, long cmd, u_long *argp)
{
    if (!started())
        return SOCKET_ERROR;
    int fd = descriptor(s);
    if (fd < 0)
        return SOCKET_ERROR;
    // FIONBIO is the only command served. *argp is read but not written: nonzero makes the socket
    // non-blocking, zero blocking.
    if (cmd != static_cast<long>(FIONBIO))
        return fail(WSAEINVAL);
    if (!argp)
        return fail(WSAEFAULT);
    int error;
    if (host::set_non_blocking(fd, *argp != 0, &error) != 0)
        return fail(error);
    return 0;
}

extern "C" int WSAAPI __WSAFDIsSet(SOCKET s, fd_set *set)
{
    // The second bound keeps the loop inside fd_array even if fd_count is too large. A null set
    // contains nothing.
    for (u_int i = 0; set && i < set->fd_count && i < FD_SETSIZE; i++)
        if (set->fd_array[i] == s)
            return 1;
    return 0;
}

extern "C" int WSAAPI select(int nfds, fd_set *readfds, fd_set *writefds, fd_set *exceptfds,
                             const struct timeval *timeout)
{
    if (!started())
        return SOCKET_ERROR;
    // The index carries the meaning in both loops below: 0 read, 1 write, 2 exception.
    fd_set *sets[3] = {readfds, writefds, exceptfds};
    std::vector<host::readiness> waited; // one entry a socket, whichever sets name it
    // Gives the index of the descriptor's entry, or waited.size() if it has none yet. A socket in
    // both the read and the write set thus shares one entry with both wishes.
    auto entry_of = [&waited](int fd) {
        size_t at = 0;
        while (at < waited.size() && waited[at].fd != fd)
            at++;
        return at;
    };
    for (int which = 0; which < 3; which++) {
        if (!sets[which])
            continue;
        if (sets[which]->fd_count > FD_SETSIZE)
            return fail(WSAEINVAL);
        for (u_int i = 0; i < sets[which]->fd_count; i++) {
            // One bad socket fails the whole call. The caller's sets are still as they were, since
            // they are rewritten only after the wait.
            int fd = descriptor(sets[which]->fd_array[i]);
            if (fd < 0)
                return SOCKET_ERROR;
            size_t at = entry_of(fd);
            if (at == waited.size())
                waited.push_back(host::readiness{fd, false, false, false, false, false, false, false});
            // Taken after the push_back, which may move the entries, and not kept beyond this
            // round.
            host::readiness &r = waited[at];
            // A connect under way ends in the write set or, failed, in
            // the exception set: the host is asked for writability in both.
            if (which == 0)
                r.want_read = true;
            else if (which == 1 || is_connecting(fd))
                r.want_write = true;
            if (which == 2)
                r.want_urgent = true;
        }
    }
    // Nothing to wait for is an error on the platform, not a sleep.
    if (waited.empty())
        return fail(WSAEINVAL);
    long timeout_ms = -1;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0)
            return fail(WSAEINVAL);
        // Rounds up, so that a short wait does not become none: 1 us gives 1 ms, and 1 s with 500
        // us gives 1001 ms. Zero stays zero and only polls.
        long long ms = timeout->tv_sec * 1000LL + (timeout->tv_usec + 999LL) / 1000;
        timeout_ms = ms > LONG_MAX ? LONG_MAX : static_cast<long>(ms);
    }
    int error;
    if (host::wait_sockets(waited.data(), waited.size(), timeout_ms, &error) < 0)
        return fail(error);
    int count = 0;
    // The marks are cleared after all three sets are done, so each mention of a socket in this
    // call is judged by the same rule. A descriptor listed twice does no harm.
    std::vector<int> ended; // connects whose end this call reports
    for (int which = 0; which < 3; which++) {
        fd_set *set = sets[which];
        if (!set)
            continue;
        u_int kept = 0;
        // Ready sockets move to the front in place; kept never passes i, so no unread entry is
        // overwritten. With 5, 6 and 7 given and 6 and 7 ready, the set ends as 6, 7.
        for (u_int i = 0; i < set->fd_count; i++) {
            int fd = static_cast<int>(set->fd_array[i]);
            const host::readiness *r = &waited[entry_of(fd)];
            bool ready;
            if (is_connecting(fd) && which != 0) {
                // An error sets writable as well, so failed has to be excluded for the write set:
                // a refused connect shows up only in the exception set.
                ready = which == 1 ? r->writable && !r->failed : r->failed || r->urgent;
                if (ready)
                    ended.push_back(fd);
            } else
                ready = which == 0 ? r->readable : which == 1 ? r->writable : r->urgent;
            if (ready)
                set->fd_array[kept++] = set->fd_array[i];
        }
        set->fd_count = kept;
        // A socket that is ready in two sets counts twice.
        count += static_cast<int>(kept);
    }
    for (int fd : ended)
        set_connecting(fd, false);
    return count;
}

extern "C" int WSAAPI closesocket(SOCKET s)
{
    if (!started())
        return SOCKET_ERROR;
    int fd = descriptor(s);
    if (fd < 0)
        return SOCKET_ERROR;
    int error;
    if (host::close_socket(fd, &error) != 0)
        return fail(error);
    set_connected(fd, false);
    set_connecting(fd, false);
    return 0;
}

extern "C" unsigned long WSAAPI inet_addr(const char *cp)
{
    uint32_t address;
    if (!host::parse_ipv4(cp, &address))
        return INADDR_NONE;
    return address;
}

extern "C" struct hostent *WSAAPI gethostbyname(const char *name)
{
    if (!started())
        return nullptr;
    lookup_result &r = last_lookup;
    uint32_t found[max_addresses];
    int error;
    // A null name is turned into the empty one, which lookup_ipv4 must have because it reads the
    // first character.
    int count = host::lookup_ipv4(name ? name : "", found, max_addresses, r.name, sizeof(r.name), &error);
    if (count < 0) {
        SetLastError(static_cast<DWORD>(error));
        return nullptr;
    }
    for (int i = 0; i < count; i++) {
        // The addresses are in network order already, so the bytes behind each pointer read in the
        // order of the dotted form.
        r.addresses[i] = found[i];
        r.address_list[i] = reinterpret_cast<char *>(&r.addresses[i]);
    }
    // count is at most max_addresses, so the closing null fits in the last place even when the
    // list is full.
    r.address_list[count] = nullptr;
    r.aliases[0] = nullptr;
    r.entry.h_name = r.name;
    r.entry.h_aliases = r.aliases;
    r.entry.h_addrtype = AF_INET;
    r.entry.h_length = 4;
    r.entry.h_addr_list = r.address_list;
    return &r.entry;
}

extern "C" u_short WSAAPI htons(u_short hostshort)
{
    return swap16(hostshort);
}

extern "C" u_short WSAAPI ntohs(u_short netshort)
{
    // Swapping twice restores the value, so both directions share one helper: port 80, 0x0050,
    // becomes 0x5000 and back.
    return swap16(netshort);
}

extern "C" u_long WSAAPI htonl(u_long hostlong)
{
    return swap32(hostlong);
}

extern "C" u_long WSAAPI ntohl(u_long netlong)
{
    return swap32(netlong);
}
