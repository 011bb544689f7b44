// The ws2_32 stand-in on its own: start-up and clean-up, address parsing
// and lookup, socket errors, and a connection to the test server on an
// ephemeral port of 127.0.0.1 (echo, reset, silence, refusal), blocking
// and not.  The
// process keeps SIGPIPE at its default, so a send that raised it would
// end the test.
#include <winsock.h>

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "check.h"
#include "server_process.h"

// Drives the Winsock functions through tables of calls and compares each outcome with the exact
// return value and error code expected. The order in main matters: the calls made without a
// start-up come first, test_startup then balances its own starts and clean-ups, and one further
// WSAStartup covers the tests of lookups, sockets and connections. Connection tests start a server
// process, talk to it through a Winsock socket and wait for its end before the next one starts.
// Two counts run alongside: the start-ups in effect, and the calls that reached the interposer,
// which main samples around the stretches where only the program calls Winsock.
static std::string scratch;

// The host library beside ws2_32 in this process (host_socket_calls.cpp).
extern "C" const char *host_socket_calls(void);
// The host library that defines the socket functions ahead of ws2_32
// (socket_interposer.cpp): the calls that came through it.
extern "C" int socket_interposer_calls(void);

// A host name that the resolver refuses without asking anyone: its
// first label is longer than 63 characters.
static const std::string unresolvable = std::string(64, 'n') + ".invalid";

// Has to run before the first successful WSAStartup, because each row expects WSANOTINITIALISED.
// Functions with different signatures share one loop by being wrapped in lambdas without captures,
// which convert to a plain function pointer; those that signal failure by INVALID_SOCKET or a null
// pointer are mapped to -1.
static void test_not_started()
{
    // One set of valid arguments serves the whole table, and each lambda uses only what its call
    // needs. The handle passed is 0, which socket never returned here, so the expected error also
    // shows that the start-up is checked before the handle.
    char byte[4] = {};
    DWORD limit = 100;
    SOCKADDR_IN to = {};
    to.sin_family = AF_INET;
    static const struct {
        const char *call;
        int (*fn)(char *, DWORD *, SOCKADDR_IN *);
    } cases[] = {
        {"WSACleanup", [](char *, DWORD *, SOCKADDR_IN *) { return WSACleanup(); }},
        {"socket",
         [](char *, DWORD *, SOCKADDR_IN *) { return socket(AF_INET, SOCK_STREAM, 0) == INVALID_SOCKET ? -1 : 0; }},
        {"connect", [](char *, DWORD *, SOCKADDR_IN *a) { return connect(0, (struct sockaddr *)a, sizeof(*a)); }},
        {"send", [](char *b, DWORD *, SOCKADDR_IN *) { return send(0, b, 1, 0); }},
        {"recv", [](char *b, DWORD *, SOCKADDR_IN *) { return recv(0, b, 1, 0); }},
        {"setsockopt",
         [](char *, DWORD *l, SOCKADDR_IN *) { return setsockopt(0, SOL_SOCKET, SO_RCVTIMEO, (const char *)l, 4); }},
        {"closesocket", [](char *, DWORD *, SOCKADDR_IN *) { return closesocket(0); }},
        {"ioctlsocket", [](char *, DWORD *l, SOCKADDR_IN *) { return ioctlsocket(0, FIONBIO, (u_long *)l); }},
        {"getsockopt",
         [](char *b, DWORD *, SOCKADDR_IN *) {
             // Matches the four bytes of the buffer, room for one int, so the length gives no
             // reason of its own to fail.
             int size = 4;
             return getsockopt(0, SOL_SOCKET, SO_ERROR, b, &size);
         }},
        {"select",
         [](char *, DWORD *, SOCKADDR_IN *) {
             // The set holds one handle because an empty one is an error in itself:
             // test_non_blocking expects WSAEINVAL for it.
             fd_set set;
             FD_ZERO(&set);
             FD_SET(0, &set);
             struct timeval none = {0, 0};
             return select(0, &set, NULL, NULL, &none);
         }},
        {"gethostbyname", [](char *, DWORD *, SOCKADDR_IN *) { return gethostbyname("127.0.0.1") ? 0 : -1; }},
    };
    for (const auto &c : cases) {
        // Clears the error of the row before. Without this, a call that failed without setting an
        // error would pass on the old WSANOTINITIALISED.
        SetLastError(0);
        int result = c.fn(byte, &limit, &to);
        CHECK_MSG(result == -1 && WSAGetLastError() == WSANOTINITIALISED,
                  std::string(c.call) + " before WSAStartup: " + std::to_string(result) + ", error " +
                      std::to_string(WSAGetLastError()));
    }
}

// Checks the version negotiation and the counting of start-ups. It must leave the count at zero,
// so that the single WSAStartup in main is matched by the single WSACleanup there.
static void test_startup()
{
    // MAKEWORD takes the major version first, as the low byte. The version granted is the highest
    // one offered that does not exceed the request: 2.9 and 3.0 give 2.2, 1.5 gives 1.1, and 0.9
    // lies below the lowest and is refused. Messages show the word in decimal, so 2.2, which is
    // 0x0202, appears as 514.
    static const struct {
        WORD requested;
        int result;
        WORD version;
    } cases[] = {
        {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},     {MAKEWORD(2, 0), 0, MAKEWORD(2, 0)},
        {MAKEWORD(2, 1), 0, MAKEWORD(2, 1)},     {MAKEWORD(2, 9), 0, MAKEWORD(2, 2)},
        {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},     {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
        {MAKEWORD(1, 0), 0, MAKEWORD(1, 0)},     {MAKEWORD(1, 5), 0, MAKEWORD(1, 1)},
        {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, 0},
    };
    int started = 0;
    for (const auto &c : cases) {
        WSADATA data;
        // Fills the record with a pattern, so that a field WSAStartup leaves unwritten does not
        // pass for zero: an untouched iMaxSockets would read 0xcccc.
        memset(&data, 0xcc, sizeof(data));
        int result = WSAStartup(c.requested, &data);
        std::string name = "WSAStartup(" + std::to_string(c.requested) + ")";
        CHECK_MSG(result == c.result, name + ": result " + std::to_string(result));
        // A refused request is not a start, so it is left out of the count and its record is not
        // examined.
        if (result != 0)
            continue;
        started++;
        CHECK_MSG(data.wVersion == c.version, name + ": version " + std::to_string(data.wVersion));
        CHECK_MSG(data.wHighVersion == MAKEWORD(2, 2), name + ": highest version " + std::to_string(data.wHighVersion));
        CHECK_MSG(strlen(data.szDescription) > 0 && strlen(data.szDescription) <= WSADESCRIPTION_LEN,
                  name + ": a description");
        CHECK_MSG(strcmp(data.szSystemStatus, "Running") == 0, name + ": the status " + data.szSystemStatus);
        // The low byte is the major version requested, not the one granted, so the 3.0 row is
        // checked here too, while the three rows of version 1 are not.
        if (LOBYTE(c.requested) >= 2)
            CHECK_MSG(data.iMaxSockets == 0 && data.iMaxUdpDg == 0 && data.lpVendorInfo == NULL,
                      name + ": no limits for version 2");
    }
    // This failure must not count as a start either. Eight rows of the table succeed, so eight
    // clean-ups follow and the ninth has to fail; had this call been counted, the ninth would
    // succeed.
    CHECK_MSG(WSAStartup(MAKEWORD(2, 2), NULL) == WSAEFAULT, "WSAStartup without a record");
    // Each start-up is ended by one clean-up; one more fails.
    for (int i = 0; i < started; i++)
        CHECK_MSG(WSACleanup() == 0, "WSACleanup " + std::to_string(i + 1) + " of " + std::to_string(started));
    SetLastError(0);
    CHECK_MSG(WSACleanup() == SOCKET_ERROR && WSAGetLastError() == WSANOTINITIALISED, "one WSACleanup too many");
}

// Runs while no start-up is in effect: inet_addr and the byte order functions have to work without
// one.
static void test_addresses()
{
    static const struct {
        const char *text;
        unsigned long address; // in network order, as the bytes read
    } cases[] = {
        {"127.0.0.1", 0x0100007f},
        {"1.2.3.4", 0x04030201},
        {"0.0.0.0", 0},
        {"127.1", 0x0100007f},
        {"1.2.772", 0x04030201},
        {"16909060", 0x04030201},
        {"0x7f.0.0.1", 0x0100007f},
        {"010.0.0.1", 0x01000008},
        {"0x7F000001", 0x0100007f},
        {"255.255.255.255", INADDR_NONE},
        {"256.0.0.1", INADDR_NONE},
        {"1.2.3.4.5", INADDR_NONE},
        {"1.2.3.", INADDR_NONE},
        {"a.b.c.d", INADDR_NONE},
        {"08.0.0.1", INADDR_NONE},
        {"", INADDR_NONE},
        {"localhost", INADDR_NONE},
        {"1..2", INADDR_NONE},
        {"-1.2.3.4", INADDR_NONE},
    };
    for (const auto &c : cases) {
        unsigned long got = inet_addr(c.text);
        char hex[16];
        snprintf(hex, sizeof(hex), "%08lx", got);
        CHECK_MSG(got == c.address, std::string("inet_addr(\"") + c.text + "\") = " + hex);
    }
    CHECK_MSG(inet_addr(NULL) == INADDR_NONE, "inet_addr(NULL)");

    CHECK(htons(0x1234) == 0x3412);
    CHECK(ntohs(0x3412) == 0x1234);
    CHECK(htonl(0x12345678UL) == 0x78563412UL);
    CHECK(ntohl(0x78563412UL) == 0x12345678UL);
    // The port number 80 is 0x0050, and swapping its two bytes gives 0x5000.
    CHECK(htons(80) == 0x5000);
}

// Needs a start-up in effect. The first entry is kept across the lookup on the other thread and
// compared again afterwards, so no second lookup may be made on this thread before that
// comparison: it could overwrite the entry.
static void test_lookup()
{
    struct hostent *entry = gethostbyname("127.0.0.1");
    CHECK_MSG(entry != NULL, "lookup of a dotted address");
    if (entry) {
        CHECK_MSG(entry->h_addrtype == AF_INET && entry->h_length == 4, "an IPv4 entry");
        CHECK_MSG(entry->h_name && strcmp(entry->h_name, "127.0.0.1") == 0, "the name of a dotted address");
        CHECK_MSG(entry->h_aliases && entry->h_aliases[0] == NULL, "no aliases");
        // The address is raw bytes with zeros among them, so it is compared with memcmp over its
        // full length of 4; a string comparison would stop at the first zero. h_addr is the first
        // element of h_addr_list.
        CHECK_MSG(entry->h_addr_list[0] && memcmp(entry->h_addr, "\x7f\0\0\x01", 4) == 0, "the address");
        CHECK_MSG(entry->h_addr_list[1] == NULL, "one address");
    }

    // The entry belongs to the thread: a lookup on another thread leaves
    // it alone.
    struct hostent *other = NULL;
    // The join makes the write to `other` visible before it is read. The thread that owned that
    // entry has ended by then, so the pointer is only compared and never followed.
    std::thread([&other] { other = gethostbyname("10.1.2.3"); }).join();
    CHECK_MSG(other && other != entry, "another thread's entry is its own");
    if (entry)
        CHECK_MSG(memcmp(entry->h_addr, "\x7f\0\0\x01", 4) == 0, "the first thread's entry is unchanged");

    // A name may have several addresses, so the list is walked to its null end and one address in
    // 127.x.x.x is enough. A failed lookup skips the loop and fails the check below.
    entry = gethostbyname("localhost");
    bool loopback = false;
    for (int i = 0; entry && entry->h_addr_list[i]; i++)
        loopback |= (unsigned char)entry->h_addr_list[i][0] == 127;
    CHECK_MSG(entry && loopback, "localhost is a loopback address");

    SetLastError(0);
    // An arbitrary marker: if the host's resolver changes errno during the lookup, ws2_32 has to
    // put the old value back.
    errno = 4321;
    entry = gethostbyname(unresolvable.c_str());
    int error = WSAGetLastError();
    // The lookup errors from WSAHOST_NOT_FOUND to WSANO_DATA are consecutive numbers, and the
    // whole range is accepted, so the test does not depend on which one the host's resolver leads
    // to.
    CHECK_MSG(entry == NULL && error >= WSAHOST_NOT_FOUND && error <= WSANO_DATA,
              "an unresolvable name: error " + std::to_string(error));
    CHECK_MSG(errno == 4321, "a lookup leaves errno alone");
}

// Covers the errors that need no server: bad arguments, handles that are no sockets, and a socket
// that was never connected. It relies on the start-up made in main.
static void test_socket_errors()
{
    // Each row has one wrong argument, or a pair that does not match: first the family, then the
    // type, then a protocol that does not belong to a stream socket.
    static const struct {
        int af, type, protocol;
        int error;
    } cases[] = {
        {23, SOCK_STREAM, 0, WSAEAFNOSUPPORT}, // the platform's AF_INET6
        {AF_UNSPEC, SOCK_STREAM, 0, WSAEAFNOSUPPORT}, {AF_INET, 0, 0, WSAESOCKTNOSUPPORT},
        {AF_INET, 77, 0, WSAESOCKTNOSUPPORT},         {AF_INET, SOCK_STREAM, IPPROTO_UDP, WSAEPROTONOSUPPORT},
    };
    for (const auto &c : cases) {
        SetLastError(0);
        SOCKET s = socket(c.af, c.type, c.protocol);
        CHECK_MSG(s == INVALID_SOCKET && WSAGetLastError() == c.error,
                  "socket(" + std::to_string(c.af) + ", " + std::to_string(c.type) + ", " + std::to_string(c.protocol) +
                      "): error " + std::to_string(WSAGetLastError()));
        // Reached only when the check above has failed; it keeps an unexpected socket from staying
        // open.
        if (s != INVALID_SOCKET)
            closesocket(s);
    }

    // Handles that are no sockets: nothing is closed.
    int pipe_fds[2];
    if (pipe(pipe_fds) == 0) {
        // The four values are an open descriptor that is a pipe, the invalid handle, a number this
        // test never got from socket, and one with the top bit set, which is negative as an int.
        // The pipe matters most: closesocket must not close a descriptor that belongs to the host
        // side of the process.
        for (SOCKET s : {(SOCKET)pipe_fds[0], INVALID_SOCKET, (SOCKET)40000, (SOCKET)0x80000000u}) {
            SetLastError(0);
            CHECK_MSG(closesocket(s) == SOCKET_ERROR && WSAGetLastError() == WSAENOTSOCK,
                      "closesocket of no socket " + std::to_string(s) + ": error " + std::to_string(WSAGetLastError()));
            char byte = 0;
            SetLastError(0);
            CHECK_MSG(send(s, &byte, 1, 0) == SOCKET_ERROR && WSAGetLastError() == WSAENOTSOCK,
                      "send on no socket " + std::to_string(s));
        }
        // Proves that the read end survived. Had closesocket closed it, the write would find no
        // reader and raise SIGPIPE, which ends the process since main sets the default action, and
        // close would not return 0.
        CHECK_MSG(write(pipe_fds[1], "x", 1) == 1 && close(pipe_fds[0]) == 0, "the pipe stays open");
        close(pipe_fds[1]);
    }

    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    CHECK_MSG(s != INVALID_SOCKET, "a TCP socket");
    DWORD limit = 500;
    // A known level with an option not offered gives WSAENOPROTOOPT, while an unknown level gives
    // WSAEINVAL even with a valid option number. The last two rows name valid options but pass
    // fewer bytes than the DWORD they take, which is WSAEFAULT.
    static const struct {
        int level, option, length;
        int error;
    } options[] = {
        {SOL_SOCKET, 0x0008, 4, WSAENOPROTOOPT},  // SO_KEEPALIVE, not offered
        {IPPROTO_TCP, 0x0001, 4, WSAENOPROTOOPT}, // TCP_NODELAY, not offered
        {99, SO_RCVTIMEO, 4, WSAEINVAL},          {SOL_SOCKET, SO_RCVTIMEO, 2, WSAEFAULT},
        {SOL_SOCKET, SO_SNDTIMEO, 0, WSAEFAULT},
    };
    for (const auto &o : options) {
        SetLastError(0);
        int result = setsockopt(s, o.level, o.option, (const char *)&limit, o.length);
        CHECK_MSG(result == SOCKET_ERROR && WSAGetLastError() == o.error,
                  "setsockopt(" + std::to_string(o.level) + ", " + std::to_string(o.option) + ", length " +
                      std::to_string(o.length) + "): error " + std::to_string(WSAGetLastError()));
    }
    // Winsock takes the time limit as a DWORD of milliseconds, not as the timeval that the C
    // library expects, so 500 is half a second.
    CHECK(setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char *)&limit, sizeof(limit)) == 0);
    CHECK(setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, (const char *)&limit, sizeof(limit)) == 0);

    // A socket that never was connected.
    char byte = 'x';
    SetLastError(0);
    CHECK_MSG(send(s, &byte, 1, 0) == SOCKET_ERROR && WSAGetLastError() == WSAENOTCONN,
              "send before connect: error " + std::to_string(WSAGetLastError()));
    SetLastError(0);
    CHECK_MSG(recv(s, &byte, 1, 0) == SOCKET_ERROR && WSAGetLastError() == WSAENOTCONN,
              "recv before connect: error " + std::to_string(WSAGetLastError()));
    SetLastError(0);
    // The socket is still not connected, so the flag has to be examined first; otherwise the error
    // would be WSAENOTCONN, as in the send above.
    CHECK_MSG(send(s, &byte, 1, MSG_PEEK) == SOCKET_ERROR && WSAGetLastError() == WSAEOPNOTSUPP, "send with MSG_PEEK");

    SOCKADDR_IN to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(80);
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    SetLastError(0);
    // The address is complete and only the length is wrong, 8 instead of the 16 bytes of a
    // SOCKADDR_IN. Both connect calls are to be refused for their arguments, so it does not matter
    // whether something listens on port 80.
    CHECK_MSG(connect(s, (struct sockaddr *)&to, 8) == SOCKET_ERROR && WSAGetLastError() == WSAEFAULT,
              "connect with a short address");
    to.sin_family = 23;
    SetLastError(0);
    CHECK_MSG(connect(s, (struct sockaddr *)&to, sizeof(to)) == SOCKET_ERROR && WSAGetLastError() == WSAEAFNOSUPPORT,
              "connect to another family");
    CHECK(closesocket(s) == 0);
    SetLastError(0);
    // No socket or file may be opened between the two calls: it could be given the same number,
    // and the second closesocket would then close it and succeed.
    CHECK_MSG(closesocket(s) == SOCKET_ERROR && WSAGetLastError() == WSAENOTSOCK, "a socket closed twice");
}

// A connected socket to the test server on 127.0.0.1 in the given mode,
// or INVALID_SOCKET.
static SOCKET connect_to(server_process &server, const std::string &mode, const std::string &save)
{
    // Port 0 lets the system choose, and the number comes back in server.port. Failures are
    // recorded here, so callers need only compare the result with INVALID_SOCKET, but they must
    // call finish_server in either case, since the server may be running when the connect fails.
    if (!start_server(server, "127.0.0.1", 0, mode, save)) {
        CHECK_MSG(false, "the server starts in mode " + mode);
        return INVALID_SOCKET;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    SOCKADDR_IN to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons((u_short)server.port);
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    // A marker value, checked after the connect: Winsock errors are read through WSAGetLastError
    // and must not show in errno.
    errno = 1234;
    if (connect(s, (struct sockaddr *)&to, sizeof(to)) != 0) {
        CHECK_MSG(false, "connect in mode " + mode + ": error " + std::to_string(WSAGetLastError()));
        closesocket(s);
        return INVALID_SOCKET;
    }
    CHECK_MSG(errno == 1234, "connect leaves errno alone");
    return s;
}

// Sends the whole text or returns false. One send may take only part of the data, so each pass
// continues at `done`. A result of 0 counts as failure, because the loop would otherwise make no
// progress; empty data succeeds without a call.
static bool send_all(SOCKET s, const std::string &data)
{
    for (size_t done = 0; done < data.size();) {
        int sent = send(s, data.data() + done, (int)(data.size() - done), 0);
        if (sent <= 0)
            return false;
        done += (size_t)sent;
    }
    return true;
}

// Uses one server_process for servers that run one after another. Each has to be finished before
// the variable is given to the next start, or the earlier process would be lost.
static void test_connections()
{
    // The explicit length keeps the zero byte inside the body; without it the string would end
    // after "hello". The 11 bytes, 5 + 1 + 5, must agree with the Content-Length header.
    const std::string echo_request =
        "POST /echo HTTP/1.0\r\nContent-Length: 11\r\n\r\n" + std::string("hello\0world", 11);

    // A round trip: the body comes back, then the end of the stream.
    server_process server;
    SOCKET s = connect_to(server, "echo", scratch);
    if (s != INVALID_SOCKET) {
        CHECK_MSG(send_all(s, echo_request), "the request is sent");
        std::string reply;
        // Smaller than the reply on purpose of the loop below: 11 bytes need at least three
        // receives, for example 4, 4 and 3, so the parts have to arrive in order and complete.
        char buf[4];
        int got;
        errno = 999;
        while ((got = recv(s, buf, sizeof(buf), 0)) > 0)
            reply.append(buf, (size_t)got);
        CHECK_MSG(got == 0, "recv gives 0 at the end: " + std::to_string(got));
        CHECK_MSG(reply == std::string("hello\0world", 11), "the echo: " + check::visible(reply));
        CHECK_MSG(errno == 999, "send and recv leave errno alone");
        CHECK(closesocket(s) == 0);
    }
    CHECK_MSG(finish_server(server) == 0, "the echo server ends");

    // A reset: the receive reports it, and a send afterwards fails the
    // same way without a signal.
    s = connect_to(server, "reset", scratch);
    if (s != INVALID_SOCKET) {
        CHECK_MSG(send_all(s, "GET / HTTP/1.0\r\n\r\n"), "the header is sent");
        char buf[16];
        SetLastError(0);
        int got = recv(s, buf, sizeof(buf), 0);
        CHECK_MSG(got == SOCKET_ERROR && WSAGetLastError() == WSAECONNRESET,
                  "recv after a reset: " + std::to_string(got) + ", error " + std::to_string(WSAGetLastError()));
        SetLastError(0);
        // The receive has already consumed the reset, so the host's own send would now report a
        // broken pipe and raise SIGPIPE. The program must see WSAECONNRESET again, and no signal.
        int sent = send(s, "more", 4, 0);
        CHECK_MSG(sent == SOCKET_ERROR && WSAGetLastError() == WSAECONNRESET,
                  "send after a reset: " + std::to_string(sent) + ", error " + std::to_string(WSAGetLastError()));
        CHECK(closesocket(s) == 0);
    }
    CHECK_MSG(finish_server(server) == 0, "the resetting server ends");

    // A server that never answers: the receive ends at its time limit.
    s = connect_to(server, "silent", scratch);
    if (s != INVALID_SOCKET) {
        // Milliseconds. The host reports an expired limit with the same errno as a non-blocking
        // call that would wait; here it has to become WSAETIMEDOUT, while test_non_blocking
        // expects WSAEWOULDBLOCK.
        DWORD limit = 300;
        CHECK(setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char *)&limit, sizeof(limit)) == 0);
        CHECK_MSG(send_all(s, echo_request), "the request is sent");
        char buf[16];
        SetLastError(0);
        int got = recv(s, buf, sizeof(buf), 0);
        CHECK_MSG(got == SOCKET_ERROR && WSAGetLastError() == WSAETIMEDOUT,
                  "recv from a silent server: " + std::to_string(got) + ", error " + std::to_string(WSAGetLastError()));
        CHECK(closesocket(s) == 0);
    }
    CHECK_MSG(finish_server(server) == 0, "the silent server ends");

    // A port that is bound but not listening refuses.
    if (start_server(server, "127.0.0.1", 0, "none", scratch)) {
        // Connects by hand, because connect_to records a refused connection as a test failure, and
        // here the refusal is the expected result.
        SOCKET r = socket(AF_INET, SOCK_STREAM, 0);
        SOCKADDR_IN to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons((u_short)server.port);
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        SetLastError(0);
        CHECK_MSG(connect(r, (struct sockaddr *)&to, sizeof(to)) == SOCKET_ERROR &&
                      WSAGetLastError() == WSAECONNREFUSED,
                  "connect without a listener: error " + std::to_string(WSAGetLastError()));
        CHECK(closesocket(r) == 0);
        CHECK_MSG(finish_server(server) == 0, "the bound port is released");
    } else {
        CHECK_MSG(false, "the server binds a port");
    }
}

// Connects without blocking, to a server in each mode: connect returns
// WSAEWOULDBLOCK at once, and select tells how it ended: writable when it
// connected, in the exception set with its error pending when it failed,
// in neither while it waits (a full accept queue).
static void test_non_blocking()
{
    // At most one of `connects` and `fails` is true. When both are false, the connection is still
    // pending when select gives up, and no error is pending either.
    static const struct {
        const char *mode;
        bool connects, fails;
        int error; // the pending error after select
    } cases[] = {
        {"silent", true, false, 0},
        {"none", false, true, WSAECONNREFUSED},
        {"full", false, false, 0},
    };
    for (const auto &c : cases) {
        std::string name = std::string("a non-blocking connect, server mode ") + c.mode;
        server_process server;
        if (!start_server(server, "127.0.0.1", 0, c.mode, scratch)) {
            CHECK_MSG(false, name + ": the server starts");
            continue;
        }
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        u_long on = 1;
        // Must come before connect, which would otherwise block; with a full accept queue it would
        // wait for as long as the host retries.
        CHECK_MSG(ioctlsocket(s, FIONBIO, &on) == 0, name + ": ioctlsocket FIONBIO");
        SOCKADDR_IN to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons((u_short)server.port);
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        SetLastError(0);
        CHECK_MSG(connect(s, (struct sockaddr *)&to, sizeof(to)) == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK,
                  name + ": connect, error " + std::to_string(WSAGetLastError()));
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        // Where an outcome is expected, 20 seconds is only an upper bound, since select returns as
        // soon as the socket is ready. For the full queue the limit is 0 seconds and 300000
        // microseconds, and that 0.3 seconds has to pass completely for the result 0.
        struct timeval wait = {c.connects || c.fails ? 20L : 0L, c.connects || c.fails ? 0L : 300000L};
        // Winsock ignores the first argument, so 0 will do where the C library needs the highest
        // descriptor plus one. The call rewrites both sets to hold only the sockets that are
        // ready, which is why the checks below look at fd_count as well as at membership.
        int ready = select(0, NULL, &writable, &failed, &wait);
        CHECK_MSG(ready == (c.connects || c.fails ? 1 : 0), name + ": select gives " + std::to_string(ready));
        CHECK_MSG(FD_ISSET(s, &writable) == (int)c.connects && writable.fd_count == (c.connects ? 1u : 0u),
                  name + ": the write set");
        CHECK_MSG(FD_ISSET(s, &failed) == (int)c.fails && failed.fd_count == (c.fails ? 1u : 0u),
                  name + ": the exception set");
        // Starts at -1 so that a getsockopt that succeeds without writing a value is noticed, even
        // in the rows that expect 0.
        int error = -1, size = (int)sizeof(error);
        CHECK_MSG(getsockopt(s, SOL_SOCKET, SO_ERROR, (char *)&error, &size) == 0 && error == c.error &&
                      size == (int)sizeof(int),
                  name + ": the pending error " + std::to_string(error));
        // Reading the error clears it.
        CHECK_MSG(getsockopt(s, SOL_SOCKET, SO_ERROR, (char *)&error, &size) == 0 && error == 0,
                  name + ": the pending error again " + std::to_string(error));
        if (c.connects) {
            // Nothing to receive yet: a non-blocking receive would wait.
            char buf[4];
            SetLastError(0);
            CHECK_MSG(recv(s, buf, sizeof(buf), 0) == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK,
                      name + ": recv, error " + std::to_string(WSAGetLastError()));
        }
        CHECK(closesocket(s) == 0);
        CHECK_MSG(finish_server(server) == 0, name + ": the server ends");
    }

    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    u_long value = 1;
    SetLastError(0);
    CHECK_MSG(ioctlsocket(s, 0x7FFF0000L, &value) == SOCKET_ERROR && WSAGetLastError() == WSAEINVAL,
              "ioctlsocket with a command that does not exist");
    // Two bytes cannot hold the int that SO_ERROR returns.
    int error = 0, size = 2;
    SetLastError(0);
    CHECK_MSG(getsockopt(s, SOL_SOCKET, SO_ERROR, (char *)&error, &size) == SOCKET_ERROR &&
                  WSAGetLastError() == WSAEFAULT,
              "getsockopt with a short value");
    // Restores a sufficient size, so that the option is the only thing wrong. SO_RCVTIMEO can be
    // set, as test_connections does, but it is not offered for reading.
    size = 4;
    SetLastError(0);
    CHECK_MSG(getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (char *)&error, &size) == SOCKET_ERROR &&
                  WSAGetLastError() == WSAENOPROTOOPT,
              "getsockopt of an option not offered");
    // One empty set stands for both reading and writing, and there is no exception set, so no
    // socket is named at all. The C library's select would treat this as a plain wait and return
    // 0.
    fd_set empty;
    FD_ZERO(&empty);
    struct timeval none = {0, 0};
    SetLastError(0);
    CHECK_MSG(select(0, &empty, &empty, NULL, &none) == SOCKET_ERROR && WSAGetLastError() == WSAEINVAL,
              "select without a socket");
    CHECK(closesocket(s) == 0);
}

// The Winsock functions bear the C library's names: another library of
// the process that calls those names gets the C library's functions,
// whether Windows Sockets are started or not, also through a library
// that defines the names itself and passes the calls on.
static void test_host_calls(const char *when)
{
    // The counter keeps growing over the whole run, so only the increase counts. It shows that the
    // host library's calls went through the interposer, and the null result shows that, once
    // passed on, they behaved as the C library's.
    int before = socket_interposer_calls();
    const char *failed = host_socket_calls();
    CHECK_MSG(failed == NULL, std::string("the host's own call, ") + when + ": " + (failed ? failed : ""));
    CHECK_MSG(socket_interposer_calls() > before, std::string("the host's calls pass the interposer, ") + when);
}

// A program's calls reach ws2_32 itself, never the definitions of the same
// names ahead of it in the process; GetProcAddress finds the same
// functions under their platform names.
static void test_program_binding(int program_calls)
{
    // The number is measured in main around the stretches without host_socket_calls, whose own
    // calls do pass the interposer and would make it nonzero.
    CHECK_MSG(program_calls == 0,
              "the program's calls bypass the interposer: " + std::to_string(program_calls) + " came through it");
    HMODULE ws2_32 = GetModuleHandleA("ws2_32.dll");
    CHECK(ws2_32 != NULL);
    static const struct {
        const char *name;
        FARPROC bound;
    } exports[] = {
        {"socket", (FARPROC)socket},       {"connect", (FARPROC)connect},
        {"send", (FARPROC)send},           {"recv", (FARPROC)recv},
        {"setsockopt", (FARPROC)setsockopt}, {"closesocket", (FARPROC)closesocket},
        {"inet_addr", (FARPROC)inet_addr}, {"gethostbyname", (FARPROC)gethostbyname},
        {"htons", (FARPROC)htons},         {"ntohl", (FARPROC)ntohl},
        {"select", (FARPROC)select},       {"getsockopt", (FARPROC)getsockopt},
        {"ioctlsocket", (FARPROC)ioctlsocket},
    };
    // `bound` is the address the program was linked to, so equality means that calling a function
    // directly and through GetProcAddress runs the same code.
    for (const auto &e : exports) {
        FARPROC found = GetProcAddress(ws2_32, e.name);
        CHECK_MSG(found == e.bound, std::string("GetProcAddress of ") + e.name + " is the program's binding");
    }
    SetLastError(0);
    CHECK_MSG(GetProcAddress(ws2_32, "ws2_32") == NULL && GetLastError() == ERROR_PROC_NOT_FOUND,
              "no export of a bare prefix");
}

int main()
{
    // An ignored SIGPIPE is inherited from the parent process, and would hide a send that raises
    // the signal.
    signal(SIGPIPE, SIG_DFL);
    char path[] = "/tmp/winsock_tests_XXXXXX";
    if (!mkdtemp(path)) {
        perror("mkdtemp");
        return 1;
    }
    scratch = path;

    // The interposer's calls while only the program calls Winsock.
    int interposed = socket_interposer_calls();
    test_not_started();
    // Taken before test_host_calls, which raises the counter by itself; the counter is read afresh
    // after it for the same reason.
    int program_calls = socket_interposer_calls() - interposed;
    test_host_calls("before WSAStartup");
    interposed = socket_interposer_calls();
    test_addresses();
    test_startup();
    WSADATA data;
    // The start-up that the tests below depend on, ended by the WSACleanup near the end. If it
    // fails, they are skipped and the recorded failure decides the exit code.
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        CHECK_MSG(false, "WSAStartup");
        return check::summary("winsock");
    }
    test_lookup();
    test_socket_errors();
    test_connections();
    test_non_blocking();
    // Adds the second stretch to the first, and must come before the second test_host_calls.
    program_calls += socket_interposer_calls() - interposed;
    test_program_binding(program_calls);
    test_host_calls("while Windows Sockets are started");
    CHECK(WSACleanup() == 0);

    int code = check::summary("winsock");
    // After a failure the directory stays, with whatever the servers saved in it.
    if (code == 0) {
        std::string command = "rm -rf '" + scratch + "'";
        if (system(command.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", scratch.c_str());
    }
    return code;
}
