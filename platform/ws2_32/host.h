// The host's sockets as the ws2_32 stand-in uses them.  The Winsock names
// (socket, send, ...) are the library's own exports, so the host's
// functions of the same names are reached only through this file, whose
// source never sees the Winsock header.  Failures return -1 and give the
// Windows Sockets error code through *error; errno is left as it was.
#ifndef VOLE_WS2_32_HOST_H
#define VOLE_WS2_32_HOST_H

#include <stddef.h>
#include <stdint.h>

namespace host {

// A new socket of the host (type 1 to 5 as both platforms number them),
// close-on-exec; the descriptor, or -1.
int open_socket(int type, int protocol, int *error);
// Connects to an IPv4 address and port, both in network byte order.
int connect_ipv4(int fd, uint32_t address, uint16_t port, int *error);
// One send or receive; flags are the host's.  Interrupted calls are
// repeated.  MSG_NOSIGNAL is added to every send.
int send_bytes(int fd, const void *data, size_t length, int flags, int *error);
int receive_bytes(int fd, void *buffer, size_t length, int flags, int *error);
// The time limit of blocking sends (for_send) or receives, in ms.
int set_time_limit(int fd, bool for_send, unsigned long milliseconds, int *error);
// Makes a socket non-blocking or blocking again.
int set_non_blocking(int fd, bool non_blocking, int *error);
// The socket's pending error as a Windows Sockets code (0 for none), which
// the host clears by this reading.
int take_pending_error(int fd, int *pending, int *error);
// What a wait asks of one socket and what it found.  A socket with an
// error is readable, writable and failed, so that the next call reports it.
struct readiness {
    int fd;
    bool want_read, want_write, want_urgent;
    bool readable, writable, urgent, failed;
};
// Waits until one of the sockets is ready as asked or timeout_ms have
// passed (negative: no limit); the number of sockets with anything found,
// or -1.  Interrupted waits go on for the time that is left.
int wait_sockets(readiness *sockets, size_t count, long timeout_ms, int *error);
// Closes a socket; a descriptor that is no socket is left open.
int close_socket(int fd, int *error);
// Whether fd is an open socket of the host.
bool is_socket(int fd);

// Parses a dotted IPv4 address (each part decimal, octal or hexadecimal,
// the forms a, a.b, a.b.c and a.b.c.d); true and the address in network
// order, or false.
bool parse_ipv4(const char *text, uint32_t *address);

// Up to max_addresses IPv4 addresses of a host name or dotted address, in
// network order, and its canonical name (cut to name_size - 1).  The
// count, or -1 with the error code.  An empty name is the local host.
int lookup_ipv4(const char *name, uint32_t *addresses, int max_addresses, char *canonical,
                size_t name_size, int *error);

} // namespace host

#endif
