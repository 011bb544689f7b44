// A library of the host that defines the C library's socket functions
// itself and passes each call on to the next definition in the process,
// as a sanitizer's interceptors or a preloaded library do.  Linked into
// the Winsock test ahead of ws2_32: a program's Winsock calls must never
// come through here, and the calls passed on must reach the C library,
// never a Winsock function.
#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>

namespace {

int calls;

template <typename F> F next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

#define PASS_ON(name, ...)                                     \
    calls++;                                                   \
    static auto real = next<decltype(&::name)>(#name);         \
    return real(__VA_ARGS__);

extern "C" {

int socket(int domain, int type, int protocol)
{
    PASS_ON(socket, domain, type, protocol)
}

int connect(int fd, const struct sockaddr *address, socklen_t length)
{
    PASS_ON(connect, fd, address, length)
}

ssize_t send(int fd, const void *data, size_t length, int flags)
{
    PASS_ON(send, fd, data, length, flags)
}

ssize_t recv(int fd, void *data, size_t length, int flags)
{
    PASS_ON(recv, fd, data, length, flags)
}

int setsockopt(int fd, int level, int name, const void *value, socklen_t length)
{
    PASS_ON(setsockopt, fd, level, name, value, length)
}

struct hostent *gethostbyname(const char *name)
{
    PASS_ON(gethostbyname, name)
}

// The calls that came through so far.
__attribute__((visibility("default"))) int socket_interposer_calls(void)
{
    return calls;
}

}
