/* Submission of a report: an HTTP/1.0 POST of a multipart/form-data form
   with the report as its only file, over Windows Sockets, to port 80 of
   the submission host. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <winsock.h>

#include "shell.h"

/* The largest report that is sent. */
#define REPORT_LIMIT 1048576
/* Pieces of the body, and the room for the reply. */
#define PIECE_SIZE 4096
#define REPLY_SIZE 8192

/* The default time limit of every send and receive, in seconds. */
#define DEFAULT_TIME_LIMIT 30

/* The clock of the submission in progress: when it started, the limit of
   each send and receive, and of the whole submission (both in ms). */
static DWORD submission_start;
static DWORD call_limit_ms;
static DWORD whole_limit_ms;

const char *submission_host(void)
{
    const char *host = getenv(SUBMISSION_HOST_VARIABLE);
    return host && *host ? host : DEFAULT_SUBMISSION_HOST;
}

unsigned submission_time_limit(void)
{
    const char *text = getenv(SUBMISSION_TIMEOUT_VARIABLE);
    if (!text || !*text)
        return DEFAULT_TIME_LIMIT;
    unsigned long seconds = 0;
    for (const char *p = text; *p; p++) {
        if (*p < '0' || *p > '9')
            return DEFAULT_TIME_LIMIT;
        seconds = seconds * 10 + (unsigned long)(*p - '0');
        if (seconds > MAX_SUBMISSION_TIMEOUT)
            return DEFAULT_TIME_LIMIT;
    }
    return seconds ? (unsigned)seconds : DEFAULT_TIME_LIMIT;
}

/* The limit of the next call in ms: the per-call limit or what is left of
   the whole submission's time, whichever ends first; 0 when the
   submission's time is up. */
static DWORD next_call_limit(void)
{
    DWORD spent = GetTickCount() - submission_start;
    if (spent >= whole_limit_ms)
        return 0;
    return whole_limit_ms - spent < call_limit_ms ? whole_limit_ms - spent : call_limit_ms;
}

/* Connects within the limit of one call, as sends and receives are
   limited: a connect of its own would wait as long as the host keeps
   trying (minutes, for a server whose queue is full).  The connect runs
   without blocking and select waits for its end; the socket blocks again
   afterwards.  0, or SOCKET_ERROR with the last error set, WSAETIMEDOUT
   when the time ran out. */
static int connect_in_time(SOCKET s, const SOCKADDR_IN *address)
{
    u_long non_blocking = 1;
    if (ioctlsocket(s, FIONBIO, &non_blocking) != 0)
        return SOCKET_ERROR;
    if (connect(s, (const struct sockaddr *)address, sizeof(*address)) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return SOCKET_ERROR;
        DWORD limit = next_call_limit();
        fd_set connected, failed;
        FD_ZERO(&connected);
        FD_ZERO(&failed);
        FD_SET(s, &connected);
        FD_SET(s, &failed);
        struct timeval wait;
        wait.tv_sec = (long)(limit / 1000);
        wait.tv_usec = (long)(limit % 1000) * 1000;
        int ready = limit ? select(0, NULL, &connected, &failed, &wait) : 0;
        if (ready < 0)
            return SOCKET_ERROR;
        if (ready == 0) {
            SetLastError(WSAETIMEDOUT);
            return SOCKET_ERROR;
        }
        if (FD_ISSET(s, &failed)) {
            int error = 0, size = sizeof(error);
            if (getsockopt(s, SOL_SOCKET, SO_ERROR, (char *)&error, &size) == 0)
                SetLastError((DWORD)error);
            return SOCKET_ERROR;
        }
    }
    non_blocking = 0;
    return ioctlsocket(s, FIONBIO, &non_blocking);
}

SOCKET open_connection(const char *host)
{
    report(REPORT_STATUS, "Opening HTTP connection to %s", host);
    submission_start = GetTickCount();
    call_limit_ms = (DWORD)submission_time_limit() * 1000;
    whole_limit_ms = call_limit_ms * SUBMISSION_DEADLINE_FACTOR;

    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return INVALID_SOCKET;

    SOCKADDR_IN address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(80);
    address.sin_addr.s_addr = inet_addr(host);
    if (address.sin_addr.s_addr == INADDR_NONE) {
        struct hostent *entry = gethostbyname(host);
        if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) {
            report(REPORT_ERROR, "Hostname lookup failed for %s", host);
            WSACleanup();
            return INVALID_SOCKET;
        }
        memcpy(&address.sin_addr, entry->h_addr_list[0], sizeof(address.sin_addr));
    }

    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        report(REPORT_ERROR, "Can't open network socket: %d", WSAGetLastError());
        WSACleanup();
        return INVALID_SOCKET;
    }
    if (connect_in_time(s, &address) != 0) {
        report(REPORT_ERROR, "Can't connect: %d", WSAGetLastError());
        closesocket(s);
        WSACleanup();
        return INVALID_SOCKET;
    }

    /* A server that stops answering must not hold the shell for ever:
       every send and receive on the connection has a time limit. */
    DWORD limit = call_limit_ms;
    if (setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, (const char *)&limit, sizeof(limit)) != 0 ||
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char *)&limit, sizeof(limit)) != 0) {
        report(REPORT_ERROR, "Can't set network time limit: %d", WSAGetLastError());
        closesocket(s);
        WSACleanup();
        return INVALID_SOCKET;
    }
    return s;
}

int close_connection(SOCKET s)
{
    int failed = closesocket(s) != 0;
    if (WSACleanup() != 0)
        failed = 1;
    return failed;
}

/* Limits the next send or receive (option SO_SNDTIMEO or SO_RCVTIMEO) to
   next_call_limit.  0 when the submission's time is up: the last
   error is then WSAETIMEDOUT, as after a call that ran over its limit, so
   that a server that trickles its bytes fails as a silent one does. */
static int limit_next_call(SOCKET s, int option)
{
    DWORD limit = next_call_limit();
    if (limit == 0) {
        SetLastError(WSAETIMEDOUT);
        return 0;
    }
    return setsockopt(s, SOL_SOCKET, option, (const char *)&limit, sizeof(limit)) == 0;
}

int send_bytes(SOCKET s, const char *data, size_t length)
{
    while (length > 0) {
        int piece = length > 0x40000000 ? 0x40000000 : (int)length;
        if (!limit_next_call(s, SO_SNDTIMEO))
            return 1;
        int sent = send(s, data, piece, 0);
        if (sent <= 0)
            return 1;
        data += sent;
        length -= (size_t)sent;
    }
    return 0;
}

int send_formatted(SOCKET s, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    size_t length;
    char *text = format_va(&length, format, args);
    va_end(args);
    if (!text)
        return 1;
    int failed = send_bytes(s, text, length);
    free(text);
    return failed;
}

/* The path as the form field carries it: '"', CR and LF, which would end
   the quoted name or the header line, become %22, %0D and %0A, as web
   browsers send them; everything else, backslashes included, goes as it
   is, so that a Windows path reaches the server unchanged. */
static int ends_file_name(unsigned char c)
{
    return c == '\r' || c == '\n' || c == '"';
}

char *form_file_name(const char *path)
{
    return percent_escape(path, ends_file_name);
}

/* Candidate boundaries are "voletest-N-boundary" for N = 0, 1, ...: one
   of them occurs in the data only as that whole text, since a digit
   never follows N in it, so a single pass tells which are taken. */
static const char boundary_prefix[] = "--voletest-";
static const char boundary_suffix[] = "-boundary";

char *choose_boundary(const char *data, size_t size)
{
    const size_t prefix_length = sizeof(boundary_prefix) - 1;
    const size_t suffix_length = sizeof(boundary_suffix) - 1;
    /* At most this many candidates can occur, so one of the first
       slots + 1 is free. */
    size_t slots = size / (prefix_length + 1 + suffix_length) + 1;
    unsigned char *taken = (unsigned char *)checked_malloc(slots);
    memset(taken, 0, slots);
    for (size_t at = 0; at + prefix_length <= size; at++) {
        if (memcmp(data + at, boundary_prefix, prefix_length) != 0)
            continue;
        size_t p = at + prefix_length;
        size_t n = 0;
        int digits = 0;
        while (p < size && data[p] >= '0' && data[p] <= '9' && digits < 10) {
            n = n * 10 + (size_t)(data[p] - '0');
            p++;
            digits++;
        }
        if (digits == 0 || (digits > 1 && data[at + prefix_length] == '0'))
            continue;
        if (p + suffix_length <= size && memcmp(data + p, boundary_suffix, suffix_length) == 0 && n < slots)
            taken[n] = 1;
    }
    size_t chosen = 0;
    while (taken[chosen])
        chosen++;
    free(taken);
    return format_string(NULL, "voletest-%u-boundary", (unsigned)chosen);
}

/* The report's bytes, at most REPORT_LIMIT + 1 of them; NULL after a
   warning when the file cannot be opened or is too big. */
static char *read_report(const char *path, size_t *size)
{
    FILE *file = fopen(path, "rb");
    if (!file) {
        report(REPORT_WARNING, "Can't open file '%s': %d", path, errno);
        return NULL;
    }
    /* A file whose size cannot be taken (a pipe) or that cannot be read
       is not sent: an empty or cut report would pass for the whole. */
    long length = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
        report(REPORT_WARNING, "Can't read file '%s': %d", path, errno);
        fclose(file);
        return NULL;
    }
    if (length > REPORT_LIMIT) {
        report(REPORT_WARNING, "File too big (%d > 1 MB), copy and submit manually", (int)length);
        fclose(file);
        return NULL;
    }
    char *data = (char *)checked_malloc(length > 0 ? (size_t)length : 1);
    /* The bytes read are the bytes sent, also when the file changed
       since its size was taken. */
    *size = length > 0 ? fread(data, 1, (size_t)length, file) : 0;
    if (ferror(file)) {
        report(REPORT_WARNING, "Can't read file '%s': %d", path, errno);
        fclose(file);
        free(data);
        return NULL;
    }
    fclose(file);
    return data;
}

int submit_report(const char *path)
{
    static const char request_format[] = "POST /submit HTTP/1.0\r\n"
                                         "Host: %s\r\n"
                                         "User-Agent: Voletest Shell\r\n"
                                         "Content-Type: multipart/form-data; boundary=%s\r\n"
                                         "Content-Length: %u\r\n"
                                         "\r\n";
    static const char part_format[] = "--%s\r\n"
                                      "Content-Disposition: form-data; name=reportfile; filename=\"%s\"\r\n"
                                      "Content-Type: application/octet-stream\r\n"
                                      "\r\n";
    static const char trailer_format[] = "\r\n--%s\r\n"
                                         "Content-Disposition: form-data; name=submit\r\n"
                                         "\r\n"
                                         "Upload File\r\n"
                                         "--%s--\r\n";

    char *reply = (char *)checked_malloc(REPLY_SIZE + 1);
    const char *host = submission_host();
    SOCKET s = open_connection(host);
    if (s == INVALID_SOCKET) {
        free(reply);
        return 1;
    }

    size_t size = 0;
    char *data = read_report(path, &size);
    if (!data) {
        close_connection(s);
        free(reply);
        return 1;
    }

    char *file_name = form_file_name(path);
    char *boundary = choose_boundary(data, size);
    size_t part_length, trailer_length;
    char *part = format_string(&part_length, part_format, boundary, file_name);
    char *trailer = format_string(&trailer_length, trailer_format, boundary, boundary);
    int result = 1;
    size_t received = 0;

    report(REPORT_STATUS, "Sending header");
    if (send_formatted(s, request_format, host, boundary, (unsigned)(part_length + size + trailer_length)) ||
        send_bytes(s, part, part_length)) {
        report(REPORT_WARNING, "Error sending header: %d, %d", errno, WSAGetLastError());
        goto close;
    }

    report(REPORT_STATUS, "Sending %u bytes of data", (unsigned)size);
    report(REPORT_PROGRESS_START, PROGRESS_NETWORK, (unsigned)size);
    for (size_t sent = 0; sent < size;) {
        size_t piece = size - sent > PIECE_SIZE ? PIECE_SIZE : size - sent;
        if (send_bytes(s, data + sent, piece)) {
            report(REPORT_WARNING, "Error sending body: %d, %d", errno, WSAGetLastError());
            goto close;
        }
        sent += piece;
        report(REPORT_ADVANCE, (int)piece, "Network transfer: In progress");
    }
    if (send_bytes(s, trailer, trailer_length)) {
        report(REPORT_WARNING, "Error sending trailer: %d, %d", errno, WSAGetLastError());
        goto close;
    }
    report(REPORT_ADVANCE, 0, "Network transfer: Done");

    for (;;) {
        int got = limit_next_call(s, SO_RCVTIMEO) ? recv(s, reply + received, (int)(REPLY_SIZE - received), 0) : -1;
        if (got < 0) {
            report(REPORT_WARNING, "Error receiving reply: %d, %d", errno, WSAGetLastError());
            goto close;
        }
        if (got == 0)
            break;
        received += (size_t)got;
        if (received >= REPLY_SIZE) {
            report(REPORT_WARNING, "Buffer overflow");
            goto close;
        }
    }
    result = 0;

close:
    if (close_connection(s) && result == 0) {
        report(REPORT_WARNING, "Error closing connection: %d, %d", errno, WSAGetLastError());
        result = 1;
    }
    if (result == 0) {
        size_t expected_length;
        char *expected = format_string(&expected_length, "Received %s (%d bytes).\n", file_name, (int)size);
        reply[received] = 0;
        if (received < expected_length || memcmp(reply + received - expected_length, expected, expected_length) != 0) {
            const char *body = strstr(reply, "\r\n\r\n");
            report(REPORT_ERROR, "Can't submit logfile '%s'. Server response: %s", path, body ? body + 4 : reply);
            result = 1;
        }
        free(expected);
    }
    free(part);
    free(trailer);
    free(boundary);
    free(file_name);
    free(data);
    free(reply);
    return result;
}
