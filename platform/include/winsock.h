/* Windows Sockets (ws2_32): start-up, name lookup and TCP/UDP sockets
   over IPv4, blocking or not, with select.  A SOCKET is a handle of the
   sockets library; the error of a failed call is read with
   WSAGetLastError. */
#ifndef VOLE_WINSOCK_H
#define VOLE_WINSOCK_H

#include "windows.h"

/* The host's C library may declare its own select, fd_set, timeval and
   FD_ macros through stdlib.h; it is read here first, and the Winsock
   names below are macros for types and a function of their own, so that
   both can be in one source whichever header comes first. */
#include <stdlib.h>
#undef FD_SETSIZE
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#undef FD_ZERO
#define fd_set ws2_32_fd_set
#define timeval ws2_32_timeval
#define select ws2_32_select_function

#define WSAAPI WINAPI
#define WINSOCK_API_LINKAGE DECLSPEC_IMPORT

typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef unsigned long u_long;

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

#define AF_UNSPEC 0
#define AF_INET 2
#define PF_UNSPEC AF_UNSPEC
#define PF_INET AF_INET

#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define SOCK_RAW 3

#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define INADDR_ANY ((u_long)0x00000000)
#define INADDR_LOOPBACK 0x7f000001
#define INADDR_BROADCAST ((u_long)0xffffffff)
#define INADDR_NONE 0xffffffff

#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4
#define MSG_WAITALL 0x8

#define SOL_SOCKET 0xffff
/* Time limits of blocking sends and receives: a DWORD of milliseconds,
   0 for none. */
#define SO_SNDTIMEO 0x1005
#define SO_RCVTIMEO 0x1006
/* The pending error of a socket (an int), cleared by reading it: how a
   non-blocking connect ended. */
#define SO_ERROR 0x1007

/* ioctlsocket: a u_long, non-zero for a non-blocking socket. */
#define FIONBIO 0x8004667EL

/* A set of sockets for select: a count and that many sockets. */
#define FD_SETSIZE 64
typedef struct fd_set {
    u_int fd_count;
    SOCKET fd_array[FD_SETSIZE];
} fd_set;

struct timeval {
    long tv_sec;
    long tv_usec;
};
typedef struct timeval TIMEVAL, *PTIMEVAL, *LPTIMEVAL;

#define FD_ZERO(set) (((fd_set *)(set))->fd_count = 0)
#define FD_ISSET(s, set) __WSAFDIsSet((SOCKET)(s), (fd_set *)(set))
#define FD_SET(s, set)                                                                                                  \
    do {                                                                                                              \
        u_int fd_set_at_;                                                                                             \
        for (fd_set_at_ = 0; fd_set_at_ < ((fd_set *)(set))->fd_count; fd_set_at_++)                                 \
            if (((fd_set *)(set))->fd_array[fd_set_at_] == (SOCKET)(s))                                               \
                break;                                                                                                \
        if (fd_set_at_ == ((fd_set *)(set))->fd_count && ((fd_set *)(set))->fd_count < FD_SETSIZE)                    \
            ((fd_set *)(set))->fd_array[((fd_set *)(set))->fd_count++] = (SOCKET)(s);                                 \
    } while (0)
#define FD_CLR(s, set)                                                                                                  \
    do {                                                                                                              \
        u_int fd_clr_at_;                                                                                             \
        for (fd_clr_at_ = 0; fd_clr_at_ < ((fd_set *)(set))->fd_count; fd_clr_at_++)                                 \
            if (((fd_set *)(set))->fd_array[fd_clr_at_] == (SOCKET)(s)) {                                             \
                ((fd_set *)(set))->fd_array[fd_clr_at_] = ((fd_set *)(set))->fd_array[--((fd_set *)(set))->fd_count]; \
                break;                                                                                                \
            }                                                                                                         \
    } while (0)

struct in_addr {
    union {
        struct {
            u_char s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        struct {
            u_short s_w1, s_w2;
        } S_un_w;
        u_long S_addr;
    } S_un;
};
#define s_addr S_un.S_addr
typedef struct in_addr IN_ADDR, *PIN_ADDR, *LPIN_ADDR;

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};
typedef struct sockaddr SOCKADDR, *PSOCKADDR, *LPSOCKADDR;

struct sockaddr_in {
    short sin_family;
    u_short sin_port;
    struct in_addr sin_addr;
    char sin_zero[8];
};
typedef struct sockaddr_in SOCKADDR_IN, *PSOCKADDR_IN, *LPSOCKADDR_IN;

/* The result of a name lookup; it belongs to the sockets library and
   stays valid on the calling thread until its next lookup. */
struct hostent {
    char *h_name;
    char **h_aliases;
    short h_addrtype;
    short h_length;
    char **h_addr_list;
};
#define h_addr h_addr_list[0]
typedef struct hostent HOSTENT, *PHOSTENT, *LPHOSTENT;

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

typedef struct WSAData {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char *lpVendorInfo;
} WSADATA, *LPWSADATA;

#ifdef __cplusplus
static_assert(sizeof(struct in_addr) == 4, "in_addr");
static_assert(sizeof(struct sockaddr) == 16, "sockaddr");
static_assert(sizeof(struct sockaddr_in) == 16, "sockaddr_in");
static_assert(sizeof(struct hostent) == 16, "hostent");
static_assert(offsetof(struct hostent, h_length) == 10, "hostent.h_length");
static_assert(sizeof(WSADATA) == 400, "WSADATA");
static_assert(offsetof(WSADATA, iMaxSockets) == 390, "WSADATA.iMaxSockets");
static_assert(offsetof(WSADATA, lpVendorInfo) == 396, "WSADATA.lpVendorInfo");
#endif

/* Error codes of Windows Sockets. */
#define WSABASEERR 10000
#define WSAEINTR 10004L
#define WSAEBADF 10009L
#define WSAEACCES 10013L
#define WSAEFAULT 10014L
#define WSAEINVAL 10022L
#define WSAEMFILE 10024L
#define WSAEWOULDBLOCK 10035L
#define WSAEINPROGRESS 10036L
#define WSAEALREADY 10037L
#define WSAENOTSOCK 10038L
#define WSAEDESTADDRREQ 10039L
#define WSAEMSGSIZE 10040L
#define WSAEPROTOTYPE 10041L
#define WSAENOPROTOOPT 10042L
#define WSAEPROTONOSUPPORT 10043L
#define WSAESOCKTNOSUPPORT 10044L
#define WSAEOPNOTSUPP 10045L
#define WSAEPFNOSUPPORT 10046L
#define WSAEAFNOSUPPORT 10047L
#define WSAEADDRINUSE 10048L
#define WSAEADDRNOTAVAIL 10049L
#define WSAENETDOWN 10050L
#define WSAENETUNREACH 10051L
#define WSAENETRESET 10052L
#define WSAECONNABORTED 10053L
#define WSAECONNRESET 10054L
#define WSAENOBUFS 10055L
#define WSAEISCONN 10056L
#define WSAENOTCONN 10057L
#define WSAESHUTDOWN 10058L
#define WSAETOOMANYREFS 10059L
#define WSAETIMEDOUT 10060L
#define WSAECONNREFUSED 10061L
#define WSAELOOP 10062L
#define WSAENAMETOOLONG 10063L
#define WSAEHOSTDOWN 10064L
#define WSAEHOSTUNREACH 10065L
#define WSASYSNOTREADY 10091L
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L
#define WSAEDISCON 10101L
#define WSAHOST_NOT_FOUND 11001L
#define WSATRY_AGAIN 11002L
#define WSANO_RECOVERY 11003L
#define WSANO_DATA 11004L

EXTERN_C_START

/* Start-up returns its error code itself; every other call sets the
   thread's last error on failure. */
WINSOCK_API_LINKAGE int WSAAPI WSAStartup(WORD version_requested, LPWSADATA data);
WINSOCK_API_LINKAGE int WSAAPI WSACleanup(void);
WINSOCK_API_LINKAGE int WSAAPI WSAGetLastError(void);

/* These names are also the C library's.  A program refers to each under
   a link name of ws2_32's own ("ws2_32_send"), so that its call reaches
   ws2_32 whatever else in the process defines the name (the C library, a
   sanitizer's interceptors, a preloaded library); ws2_32 exports the
   platform's names as well, for GetProcAddress. */
#define WS2_32_LINK_NAME(name) __asm__("ws2_32_" #name)

WINSOCK_API_LINKAGE SOCKET WSAAPI socket(int af, int type, int protocol) WS2_32_LINK_NAME(socket);
WINSOCK_API_LINKAGE int WSAAPI connect(SOCKET s, const struct sockaddr *name, int namelen) WS2_32_LINK_NAME(connect);
WINSOCK_API_LINKAGE int WSAAPI send(SOCKET s, const char *buf, int len, int flags) WS2_32_LINK_NAME(send);
WINSOCK_API_LINKAGE int WSAAPI recv(SOCKET s, char *buf, int len, int flags) WS2_32_LINK_NAME(recv);
WINSOCK_API_LINKAGE int WSAAPI setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen)
    WS2_32_LINK_NAME(setsockopt);
WINSOCK_API_LINKAGE int WSAAPI closesocket(SOCKET s);
WINSOCK_API_LINKAGE int WSAAPI getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen)
    WS2_32_LINK_NAME(getsockopt);
WINSOCK_API_LINKAGE int WSAAPI ioctlsocket(SOCKET s, long cmd, u_long *argp);
/* Waits until a socket of the sets is ready or the time is up (NULL: no
   limit); the sets keep the ready sockets, and the count of them is
   returned.  A non-blocking connect that succeeded makes its socket
   writable, one that failed puts it in the exception set. */
WINSOCK_API_LINKAGE int WSAAPI select(int nfds, fd_set *readfds, fd_set *writefds, fd_set *exceptfds,
                                      const struct timeval *timeout) WS2_32_LINK_NAME(select);
WINSOCK_API_LINKAGE int WSAAPI __WSAFDIsSet(SOCKET s, fd_set *set);

WINSOCK_API_LINKAGE unsigned long WSAAPI inet_addr(const char *cp) WS2_32_LINK_NAME(inet_addr);
WINSOCK_API_LINKAGE struct hostent *WSAAPI gethostbyname(const char *name) WS2_32_LINK_NAME(gethostbyname);

WINSOCK_API_LINKAGE u_short WSAAPI htons(u_short hostshort) WS2_32_LINK_NAME(htons);
WINSOCK_API_LINKAGE u_short WSAAPI ntohs(u_short netshort) WS2_32_LINK_NAME(ntohs);
WINSOCK_API_LINKAGE u_long WSAAPI htonl(u_long hostlong) WS2_32_LINK_NAME(htonl);
WINSOCK_API_LINKAGE u_long WSAAPI ntohl(u_long netlong) WS2_32_LINK_NAME(ntohl);

EXTERN_C_END

#endif
