// A library of the host, built against the C library's own socket
// headers and knowing nothing of ws2_32, as a resolver module or any other
// library of the host that shares a process with ws2_32 is.  Its calls of
// socket, connect, send, recv, setsockopt, gethostbyname and the rest must
// reach the C library, never the Winsock functions of the same names.
#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool unix_socket()
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool unix_connect()
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    struct sockaddr_un to;
    memset(&to, 0, sizeof(to));
    to.sun_family = AF_UNIX;
    strcpy(to.sun_path, "/nonexistent/host-socket-calls");
    errno = 0;
    bool ok = connect(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof(to)) == -1 && errno == ENOENT;
    close(fd);
    return ok;
}

bool pair_send_recv()
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return false;
    char got[4] = {};
    bool ok = send(fds[0], "abc", 3, 0) == 3 && recv(fds[1], got, sizeof(got), 0) == 3 && memcmp(got, "abc", 3) == 0;
    close(fds[0]);
    close(fds[1]);
    return ok;
}

bool receive_time_limit()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    struct timeval limit = {1, 500000};
    struct timeval back = {};
    socklen_t length = sizeof(back);
    bool ok = setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit)) == 0 &&
              getsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &back, &length) == 0 && back.tv_sec == 1;
    close(fd);
    return ok;
}

bool host_entry()
{
    struct hostent *entry = gethostbyname("127.0.0.1");
    return entry && entry->h_addrtype == AF_INET && entry->h_length == 4 && entry->h_addr_list[0] &&
           memcmp(entry->h_addr_list[0], "\x7f\0\0\x01", 4) == 0;
}

bool byte_order()
{
    return htons(0x1234) == 0x3412 && ntohs(0x3412) == 0x1234 && htonl(0x12345678) == 0x78563412 &&
           ntohl(0x78563412) == 0x12345678 && inet_addr("1.2.3.4") == htonl(0x01020304);
}

} // namespace

// The name of the first call that did not behave as the C library's, or
// a null pointer.
extern "C" __attribute__((visibility("default"))) const char *host_socket_calls(void)
{
    static const struct {
        const char *name;
        bool (*call)();
    } calls[] = {
        {"socket(AF_UNIX)", unix_socket},
        {"connect(AF_UNIX)", unix_connect},
        {"send and recv on a socket pair", pair_send_recv},
        {"setsockopt(SO_RCVTIMEO)", receive_time_limit},
        {"gethostbyname", host_entry},
        {"byte order and inet_addr", byte_order},
    };
    for (const auto &c : calls)
        if (!c.call())
            return c.name;
    return nullptr;
}
