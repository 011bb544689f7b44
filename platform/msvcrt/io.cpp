// Low-level descriptors of the C runtime with the platform's text mode,
// and the text-mode standard streams.
//
// Descriptors are the host's own; beside them the runtime keeps one flag
// per descriptor, text or binary.  A descriptor the runtime did not open
// itself (the C library's fopen, an inherited one) counts as text, as a
// stream opened without "b" is on the platform.
#include <io.h>
#include <windows.h>

#include <errno.h>
#include <stdarg.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "layer_fd.h"

namespace {

constexpr unsigned max_descriptors = 4096;
std::mutex mode_lock;
bool binary_mode[max_descriptors];
int pending_byte[max_descriptors]; // a byte read ahead in text mode, or -1
// The kernel handle of each descriptor, made on first request: a handle
// over the descriptor itself, or the handle that _open_osfhandle adopted.
// Closing the descriptor closes its handle.
HANDLE os_handle[max_descriptors];

__attribute__((constructor)) void clear_pending()
{
    for (int &b : pending_byte)
        b = -1;
}

bool valid_fd(int fd)
{
    return fd >= 0 && static_cast<unsigned>(fd) < max_descriptors && fcntl(fd, F_GETFD) != -1;
}

// Forgets the handle of a descriptor and closes it.
void drop_os_handle(int fd)
{
    HANDLE handle;
    {
        std::lock_guard<std::mutex> guard(mode_lock);
        handle = os_handle[fd];
        os_handle[fd] = nullptr;
    }
    if (handle)
        layer_close_handle_of_fd(handle, fd);
}

bool is_binary(int fd)
{
    std::lock_guard<std::mutex> guard(mode_lock);
    return binary_mode[fd];
}

void set_binary(int fd, bool binary)
{
    std::lock_guard<std::mutex> guard(mode_lock);
    binary_mode[fd] = binary;
}

// Takes a descriptor the host just gave into the runtime's table: a handle
// left over from a descriptor closed behind the runtime's back is dropped,
// and the mode is set.  Returns the descriptor, or -1 (EMFILE) when it lies
// beyond the table.
int adopt_descriptor(int fd, bool binary)
{
    if (static_cast<unsigned>(fd) >= max_descriptors) {
        ::close(fd);
        errno = EMFILE;
        return -1;
    }
    drop_os_handle(fd);
    set_binary(fd, binary);
    return fd;
}

// Writes every byte or fails.
bool write_all(int fd, const char *data, size_t size)
{
    while (size) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

ssize_t stream_write(void *cookie, const char *buffer, size_t size)
{
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
    return _write(fd, buffer, static_cast<unsigned>(size)) < 0 ? -1 : static_cast<ssize_t>(size);
}

FILE *text_stdout;
FILE *text_stderr;

// stdout and stderr become streams over descriptors 1 and 2 that write
// through _write, so that they follow the descriptors' text mode.
__attribute__((constructor)) void open_text_streams()
{
    cookie_io_functions_t io = {nullptr, stream_write, nullptr, nullptr};
    text_stdout = fopencookie(reinterpret_cast<void *>(1), "w", io);
    text_stderr = fopencookie(reinterpret_cast<void *>(2), "w", io);
    if (!text_stdout || !text_stderr)
        return;
    setvbuf(text_stdout, nullptr, isatty(1) ? _IOLBF : _IOFBF, 4096);
    setvbuf(text_stderr, nullptr, _IONBF, 0);
    fflush(stdout);
    fflush(stderr);
    stdout = text_stdout;
    stderr = text_stderr;
}

} // namespace

extern "C" int __cdecl _open(const char *path, int flags, ...)
{
    int mode = 0666;
    if (flags & _O_CREAT) {
        va_list args;
        va_start(args, flags);
        int pmode = va_arg(args, int);
        va_end(args);
        // The platform knows only a read-only bit: _S_IWRITE absent means read-only.
        mode = (pmode & 0x0080) ? 0666 : 0444;
    }
    int host = 0;
    switch (flags & 3) {
    case _O_WRONLY: host = O_WRONLY; break;
    case _O_RDWR: host = O_RDWR; break;
    default: host = O_RDONLY; break;
    }
    if (flags & _O_APPEND) host |= O_APPEND;
    if (flags & _O_CREAT) host |= O_CREAT;
    if (flags & _O_TRUNC) host |= O_TRUNC;
    if (flags & _O_EXCL) host |= O_EXCL | O_NOFOLLOW;
    if (flags & _O_NOINHERIT) host |= O_CLOEXEC;
    int fd = ::open(path, host, mode);
    if (fd < 0)
        return -1;
    return adopt_descriptor(fd, (flags & _O_BINARY) != 0);
}

extern "C" int __cdecl _close(int fd)
{
    if (!valid_fd(fd)) {
        errno = EBADF;
        return -1;
    }
    set_binary(fd, false);
    {
        std::lock_guard<std::mutex> guard(mode_lock);
        pending_byte[fd] = -1;
    }
    drop_os_handle(fd);
    return ::close(fd) == 0 ? 0 : -1;
}

extern "C" int __cdecl _dup(int fd)
{
    if (!valid_fd(fd)) {
        errno = EBADF;
        return -1;
    }
    int copy = ::dup(fd);
    if (copy < 0)
        return -1;
    return adopt_descriptor(copy, is_binary(fd));
}

extern "C" int __cdecl _dup2(int fd, int target)
{
    if (!valid_fd(fd) || target < 0 || static_cast<unsigned>(target) >= max_descriptors) {
        errno = EBADF;
        return -1;
    }
    if (fd == target)
        return 0;
    drop_os_handle(target);
    if (::dup2(fd, target) < 0)
        return -1;
    set_binary(target, is_binary(fd));
    {
        std::lock_guard<std::mutex> guard(mode_lock);
        pending_byte[target] = -1;
    }
    // A standard descriptor is also the process's standard handle.
    if (target <= 2) {
        static const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        SetStdHandle(which[target], reinterpret_cast<HANDLE>(_get_osfhandle(target)));
    }
    return 0;
}

extern "C" int __cdecl _write(int fd, const void *buffer, unsigned int count)
{
    if (!valid_fd(fd)) {
        errno = EBADF;
        return -1;
    }
    const char *data = static_cast<const char *>(buffer);
    if (is_binary(fd))
        return write_all(fd, data, count) ? static_cast<int>(count) : -1;
    char chunk[4096];
    size_t used = 0;
    for (unsigned i = 0; i < count; i++) {
        if (used + 2 > sizeof(chunk)) {
            if (!write_all(fd, chunk, used))
                return -1;
            used = 0;
        }
        if (data[i] == '\n')
            chunk[used++] = '\r';
        chunk[used++] = data[i];
    }
    if (used && !write_all(fd, chunk, used))
        return -1;
    return static_cast<int>(count);
}

extern "C" int __cdecl _read(int fd, void *buffer, unsigned int count)
{
    if (!valid_fd(fd)) {
        errno = EBADF;
        return -1;
    }
    if (!count)
        return 0;
    char *out = static_cast<char *>(buffer);
    size_t have = 0;
    {
        std::lock_guard<std::mutex> guard(mode_lock);
        if (pending_byte[fd] >= 0) {
            out[have++] = static_cast<char>(pending_byte[fd]);
            pending_byte[fd] = -1;
        }
    }
    if (have < count) {
        ssize_t n;
        do
            n = ::read(fd, out + have, count - have);
        while (n < 0 && errno == EINTR);
        if (n < 0 && !have)
            return -1;
        if (n > 0)
            have += static_cast<size_t>(n);
    }
    if (!have || is_binary(fd))
        return static_cast<int>(have);
    // Text mode: CR LF reads as LF.  A CR at the end of what was read looks
    // at the next byte; one that is not LF waits for the next read.
    size_t kept = 0;
    for (size_t i = 0; i < have; i++) {
        if (out[i] == '\r') {
            if (i + 1 < have) {
                if (out[i + 1] == '\n')
                    continue;
            } else {
                char next;
                ssize_t m;
                do
                    m = ::read(fd, &next, 1);
                while (m < 0 && errno == EINTR);
                if (m == 1) {
                    if (next == '\n') {
                        out[kept++] = '\n';
                        break;
                    }
                    std::lock_guard<std::mutex> guard(mode_lock);
                    pending_byte[fd] = static_cast<unsigned char>(next);
                }
            }
        }
        out[kept++] = out[i];
    }
    return static_cast<int>(kept);
}

extern "C" int __cdecl _setmode(int fd, int mode)
{
    if (!valid_fd(fd)) {
        errno = EBADF;
        return -1;
    }
    if (mode != _O_TEXT && mode != _O_BINARY) {
        errno = EINVAL;
        return -1;
    }
    int previous = is_binary(fd) ? _O_BINARY : _O_TEXT;
    set_binary(fd, mode == _O_BINARY);
    return previous;
}

extern "C" int __cdecl _fileno(FILE *stream)
{
    if (stream && stream == text_stdout)
        return 1;
    if (stream && stream == text_stderr)
        return 2;
    return fileno(stream);
}

extern "C" int __cdecl _unlink(const char *path)
{
    return ::unlink(path);
}

extern "C" int __cdecl _isatty(int fd)
{
    return isatty(fd);
}

extern "C" long __cdecl _get_osfhandle(int fd)
{
    if (!valid_fd(fd)) {
        errno = EBADF;
        return -1;
    }
    std::lock_guard<std::mutex> guard(mode_lock);
    if (!os_handle[fd]) {
        // The standard descriptors start with the process's standard handles.
        static const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        if (fd <= 2) {
            HANDLE std = GetStdHandle(which[fd]);
            DWORD error = GetLastError();
            if (std && std != INVALID_HANDLE_VALUE && layer_fd_of_handle(std) == fd)
                os_handle[fd] = std;
            SetLastError(error);
        }
        if (!os_handle[fd])
            os_handle[fd] = layer_handle_for_fd(fd, FALSE);
        if (!os_handle[fd]) {
            errno = EMFILE;
            return -1;
        }
    }
    return reinterpret_cast<long>(os_handle[fd]);
}

extern "C" int __cdecl _open_osfhandle(long handle, int flags)
{
    int source = layer_fd_of_handle(reinterpret_cast<HANDLE>(handle));
    if (source < 0) {
        errno = EBADF;
        return -1;
    }
    int fd = fcntl(source, (flags & _O_NOINHERIT) ? F_DUPFD_CLOEXEC : F_DUPFD, 3);
    if (fd < 0)
        return -1;
    if (adopt_descriptor(fd, (flags & _O_BINARY) != 0) < 0)
        return -1;
    std::lock_guard<std::mutex> guard(mode_lock);
    pending_byte[fd] = -1;
    os_handle[fd] = reinterpret_cast<HANDLE>(handle);
    return fd;
}
