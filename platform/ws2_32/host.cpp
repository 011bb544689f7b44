// The host side of the ws2_32 stand-in: BSD sockets and the resolver.
#include "host.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <vector>

namespace {

// The host's functions whose names the stand-in exports itself, taken
// from the C library's own handle so that a call never lands on an
// export of ours.
struct host_functions {
    // decltype takes only the type of each declaration, so these fields create no reference that
    // the linker could bind to the library's own export.
    decltype(&::socket) socket_fn;
    decltype(&::connect) connect_fn;
    decltype(&::send) send_fn;
    decltype(&::recv) recv_fn;
    decltype(&::setsockopt) setsockopt_fn;
    decltype(&::getsockopt) getsockopt_fn;
};

template <typename F> F find_host(void *library, const char *name)
{
    // A null handle or a failed lookup falls back to RTLD_NEXT, which searches the objects loaded
    // after the one that holds this code and so passes over its own exports as well.
    void *address = library ? dlsym(library, name) : nullptr;
    if (!address)
        address = dlsym(RTLD_NEXT, name);
    return reinterpret_cast<F>(address);
}

const host_functions &functions()
{
    // The table is filled on the first call; the language makes the start of a local static happen
    // once even when threads race for it, and afterwards the table is only read.
    static const host_functions table = [] {
        // RTLD_NOLOAD gives a handle only if the C library is already in the process, so no second
        // copy is loaded; otherwise the handle is null and find_host uses its fallback.
        void *libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
        host_functions t;
        t.socket_fn = find_host<decltype(&::socket)>(libc, "socket");
        t.connect_fn = find_host<decltype(&::connect)>(libc, "connect");
        t.send_fn = find_host<decltype(&::send)>(libc, "send");
        t.recv_fn = find_host<decltype(&::recv)>(libc, "recv");
        t.setsockopt_fn = find_host<decltype(&::setsockopt)>(libc, "setsockopt");
        t.getsockopt_fn = find_host<decltype(&::getsockopt)>(libc, "getsockopt");
        return t;
    }();
    return table;
}

// The Windows Sockets code of a host error.
int wsa_error(int err)
{
    switch (err) {
    case EINTR: return 10004;        // WSAEINTR
    case EACCES:
    case EPERM: return 10013;        // WSAEACCES
    case EFAULT: return 10014;       // WSAEFAULT
    case EINVAL: return 10022;       // WSAEINVAL
    case EMFILE:
    case ENFILE: return 10024;       // WSAEMFILE
    // A blocking socket gives EAGAIN only when its time limit has passed.
    case EAGAIN: return 10060;       // WSAETIMEDOUT
    case EINPROGRESS: return 10036;  // WSAEINPROGRESS
    case EALREADY: return 10037;     // WSAEALREADY
    case EBADF:
    case ENOTSOCK: return 10038;     // WSAENOTSOCK
    case EDESTADDRREQ: return 10039; // WSAEDESTADDRREQ
    case EMSGSIZE: return 10040;     // WSAEMSGSIZE
    case EPROTOTYPE: return 10041;   // WSAEPROTOTYPE
    case ENOPROTOOPT: return 10042;  // WSAENOPROTOOPT
    case EPROTONOSUPPORT: return 10043; // WSAEPROTONOSUPPORT
    case ESOCKTNOSUPPORT: return 10044; // WSAESOCKTNOSUPPORT
    case EOPNOTSUPP: return 10045;   // WSAEOPNOTSUPP
    case EPFNOSUPPORT: return 10046; // WSAEPFNOSUPPORT
    case EAFNOSUPPORT: return 10047; // WSAEAFNOSUPPORT
    case EADDRINUSE: return 10048;   // WSAEADDRINUSE
    case EADDRNOTAVAIL: return 10049; // WSAEADDRNOTAVAIL
    case ENETDOWN: return 10050;     // WSAENETDOWN
    case ENETUNREACH: return 10051;  // WSAENETUNREACH
    case ENETRESET: return 10052;    // WSAENETRESET
    case ECONNABORTED: return 10053; // WSAECONNABORTED
    // A send after the peer reset the connection: the host says EPIPE
    // once it has reported the reset itself.
    case ECONNRESET:
    case EPIPE: return 10054;        // WSAECONNRESET
    case ENOBUFS:
    case ENOMEM: return 10055;       // WSAENOBUFS
    case EISCONN: return 10056;      // WSAEISCONN
    case ENOTCONN: return 10057;     // WSAENOTCONN
    case ESHUTDOWN: return 10058;    // WSAESHUTDOWN
    case ETIMEDOUT: return 10060;    // WSAETIMEDOUT
    case ECONNREFUSED: return 10061; // WSAECONNREFUSED
    case ELOOP: return 10062;        // WSAELOOP
    case ENAMETOOLONG: return 10063; // WSAENAMETOOLONG
    case EHOSTDOWN: return 10064;    // WSAEHOSTDOWN
    case EHOSTUNREACH: return 10065; // WSAEHOSTUNREACH
    // An error with no row of its own reads as an invalid argument, so callers never receive a raw
    // host number.
    default: return 10022;           // WSAEINVAL
    }
}

// Keeps errno as the caller had it: the C runtime's error number is no
// business of the sockets library.
struct keep_errno {
    int saved = errno;
    // The destructor runs after the return expression has been evaluated, so `return fail(error)`
    // still translates the errno of the failed call before the caller's value is put back.
    ~keep_errno() { errno = saved; }
};

// Reads errno, so it must run before any other call that could change it. The fixed -1 lets
// callers return its result directly.
int fail(int *error)
{
    *error = wsa_error(errno);
    return -1;
}

// A send or receive that failed: on a non-blocking socket EAGAIN is no
// time limit but a call that would have to wait.
int fail_transfer(int fd, int *error)
{
    // The descriptor's mode tells the two meanings of EAGAIN apart: with O_NONBLOCK set the result
    // is 10035, without it fail turns the same errno into 10060.
    int flags = fcntl(fd, F_GETFL);
    if (errno == EAGAIN && flags >= 0 && (flags & O_NONBLOCK)) {
        *error = 10035; // WSAEWOULDBLOCK
        return -1;
    }
    return fail(error);
}

// The monotonic clock does not jump when the wall clock is set, so deadlines built on it hold. 5 s
// and 250000000 ns give 5250.
int64_t now_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

namespace host {

int open_socket(int type, int protocol, int *error)
{
    keep_errno keep;
    // Asking for close-on-exec in the same call leaves no moment in which another thread's fork
    // and exec could pass the descriptor on.
    int fd = functions().socket_fn(AF_INET, type | SOCK_CLOEXEC, protocol);
    return fd < 0 ? fail(error) : fd;
}

int connect_ipv4(int fd, uint32_t address, uint16_t port, int *error)
{
    keep_errno keep;
    struct sockaddr_in to;
    memset(&to, 0, sizeof(to));
    to.sin_family = AF_INET;
    // Port and address arrive in network byte order and are stored as they are; an htons here
    // would swap the port back.
    to.sin_port = port;
    to.sin_addr.s_addr = address;
    // Unlike a send or receive, an interrupted connect is not repeated: the attempt goes on in the
    // background, and a second call could answer EALREADY. The caller gets 10004 instead.
    if (functions().connect_fn(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof(to)) != 0) {
        // A non-blocking socket's connection goes on without the caller.
        if (errno == EINPROGRESS) {
            *error = 10035; // WSAEWOULDBLOCK
            return -1;
        }
        return fail(error);
    }
    return 0;
}

int send_bytes(int fd, const void *data, size_t length, int flags, int *error)
{
    keep_errno keep;
    for (;;) {
        // Without MSG_NOSIGNAL a send to a closed connection would raise SIGPIPE, which ends the
        // process by default. With it the call fails with EPIPE, which becomes 10054.
        ssize_t sent = functions().send_fn(fd, data, length, flags | MSG_NOSIGNAL);
        // The count may be smaller than length; it is passed on as it is, and the loop does not
        // send the rest. Only EINTR leads to another round.
        if (sent >= 0)
            return static_cast<int>(sent);
        if (errno != EINTR)
            return fail_transfer(fd, error);
    }
}

int receive_bytes(int fd, void *buffer, size_t length, int flags, int *error)
{
    keep_errno keep;
    for (;;) {
        ssize_t got = functions().recv_fn(fd, buffer, length, flags);
        // Zero counts as success: on a stream socket it means that the peer has ended its side,
        // unless length was zero.
        if (got >= 0)
            return static_cast<int>(got);
        if (errno != EINTR)
            return fail_transfer(fd, error);
    }
}

int set_time_limit(int fd, bool for_send, unsigned long milliseconds, int *error)
{
    keep_errno keep;
    struct timeval limit;
    // 1500 ms become 1 s and 500000 us; the remainder keeps tv_usec below the million that the
    // host demands. Zero gives an all-zero timeval, which the host takes as no limit.
    limit.tv_sec = static_cast<time_t>(milliseconds / 1000);
    limit.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    if (functions().setsockopt_fn(fd, SOL_SOCKET, for_send ? SO_SNDTIMEO : SO_RCVTIMEO, &limit,
                                  sizeof(limit)) != 0)
        return fail(error);
    return 0;
}

int set_non_blocking(int fd, bool non_blocking, int *error)
{
    keep_errno keep;
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and only
    // O_NONBLOCK is changed.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0)
        return fail(error);
    flags = non_blocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    if (fcntl(fd, F_SETFL, flags) != 0)
        return fail(error);
    return 0;
}

int take_pending_error(int fd, int *pending, int *error)
{
    keep_errno keep;
    int code = 0;
    socklen_t size = sizeof(code);
    // Two errors are kept apart here: the return value tells whether the query worked, *pending
    // what the socket had stored. A refused connection gives 0 with *pending at 10061; a failed
    // query leaves *pending untouched.
    if (functions().getsockopt_fn(fd, SOL_SOCKET, SO_ERROR, &code, &size) != 0)
        return fail(error);
    *pending = code ? wsa_error(code) : 0;
    return 0;
}

int wait_sockets(readiness *sockets, size_t count, long timeout_ms, int *error)
{
    keep_errno keep;
    // polled[i] belongs to sockets[i] throughout; the results are copied back by the same index.
    std::vector<struct pollfd> polled(count);
    for (size_t i = 0; i < count; i++) {
        polled[i].fd = sockets[i].fd;
        polled[i].events = static_cast<short>((sockets[i].want_read ? POLLIN : 0) |
                                              (sockets[i].want_write ? POLLOUT : 0) |
                                              (sockets[i].want_urgent ? POLLPRI : 0));
        polled[i].revents = 0;
    }
    // The end is fixed once, so interruptions do not stretch the wait: with a limit of 1000 ms and
    // a signal after 300, the next poll waits about 700.
    int64_t deadline = timeout_ms < 0 ? 0 : now_ms() + timeout_ms;
    int ready;
    for (;;) {
        int wait = -1;
        if (timeout_ms >= 0) {
            int64_t left = deadline - now_ms();
            // A deadline already passed must become 0, because poll takes a negative number as no
            // limit. Larger waits are cut to what its int parameter holds.
            wait = left < 0 ? 0 : left > INT32_MAX ? INT32_MAX : static_cast<int>(left);
        }
        ready = poll(polled.data(), polled.size(), wait);
        if (ready >= 0)
            break;
        if (errno != EINTR)
            return fail(error);
    }
    for (size_t i = 0; i < count; i++) {
        short r = polled[i].revents;
        // A hang-up or error also counts as readable and writable, since the next call on the
        // socket then returns at once instead of blocking.
        sockets[i].readable = (r & (POLLIN | POLLHUP | POLLERR)) != 0;
        sockets[i].writable = (r & (POLLOUT | POLLHUP | POLLERR)) != 0;
        sockets[i].urgent = (r & POLLPRI) != 0;
        sockets[i].failed = (r & POLLERR) != 0;
    }
    // poll reports POLLERR and POLLHUP even when nobody asked, so this number can exceed the
    // sockets that are ready as asked. The flags of each entry decide, not the count.
    return ready;
}

bool is_socket(int fd)
{
    keep_errno keep;
    struct stat st;
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

int close_socket(int fd, int *error)
{
    keep_errno keep;
    // Files and sockets share one range of descriptor numbers, so without this test a wrong number
    // could close an open file.
    if (!is_socket(fd)) {
        *error = 10038; // WSAENOTSOCK
        return -1;
    }
    // The descriptor is gone after close, whatever close reports.
    close(fd);
    return 0;
}

bool parse_ipv4(const char *text, uint32_t *address)
{
    keep_errno keep;
    struct in_addr parsed;
    if (!text || !*text || inet_aton(text, &parsed) == 0)
        return false;
    *address = parsed.s_addr;
    return true;
}

int lookup_ipv4(const char *name, uint32_t *addresses, int max_addresses, char *canonical, size_t name_size,
                int *error)
{
    keep_errno keep;
    char local[256];
    // name itself must not be null, as it is read here at once.
    if (!*name) {
        if (gethostname(local, sizeof(local)) != 0)
            return fail(error);
        // gethostname may leave a name that it had to cut without a terminator.
        local[sizeof(local) - 1] = 0;
        name = local;
    }
    struct addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo lists an address once for each type, and the repeats would
    // use up max_addresses.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    struct addrinfo *found = nullptr;
    int status = getaddrinfo(name, nullptr, &hints, &found);
    if (status != 0) {
        switch (status) {
        case EAI_NONAME: *error = 11001; break;  // WSAHOST_NOT_FOUND
        case EAI_AGAIN: *error = 11002; break;   // WSATRY_AGAIN
        case EAI_NODATA:
        case EAI_ADDRFAMILY: *error = 11004; break; // WSANO_DATA
        case EAI_MEMORY: *error = 10055; break;  // WSAENOBUFS
        // EAI_SYSTEM means that the real reason is in errno, so it has to be read before anything
        // else can change it.
        case EAI_SYSTEM: *error = wsa_error(errno); break;
        default: *error = 11003; break;          // WSANO_RECOVERY
        }
        return -1;
    }
    const char *canon = found->ai_canonname ? found->ai_canonname : name;
    // name_size must be at least 1, or name_size - 1 would wrap around. With 256, a name of 300
    // characters is cut to 255 and the terminator goes to index 255.
    size_t length = strlen(canon);
    if (length >= name_size)
        length = name_size - 1;
    memcpy(canonical, canon, length);
    canonical[length] = 0;
    int count = 0;
    for (struct addrinfo *a = found; a && count < max_addresses; a = a->ai_next)
        if (a->ai_family == AF_INET)
            addresses[count++] = reinterpret_cast<struct sockaddr_in *>(a->ai_addr)->sin_addr.s_addr;
    // canon may point into this list, so the name and the addresses are copied out before it is
    // freed.
    freeaddrinfo(found);
    // A success therefore always carries at least one address.
    if (count == 0) {
        *error = 11004; // WSANO_DATA
        return -1;
    }
    return count;
}

} // namespace host
