// The C runtime's printf family, on the layer's formatter in the runtime's
// dialect: "%p" as eight upper-case hexadecimal digits, "%S" and "%ls" as
// 16-bit text, three-digit exponents, "1.#INF00" and its kin.  The names
// are the C library's, so the functions are exported under link names of
// this library's own (msvcrt_printf, ...): a program reaches them through
// the definitions of the C names that every program carries
// (platform/imports/printf.cpp), and no host library, nor anything that
// passes a call on by name (a sanitizer's interceptors), ever does.
#include <windows.h>

#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include "format.h"

#define CRT_EXPORT __attribute__((visibility("default")))

namespace {

// The C library's header declares these arguments never null, which
// would let the compiler drop the checks; this keeps them.
template <typename T> T *unassumed(T *p)
{
    asm("" : "+r"(p));
    return p;
}

// Collects the text in blocks and writes them to a stream that the caller
// has locked.
class stream_sink final : public format_sink<char> {
public:
    explicit stream_sink(FILE *stream) : stream_(stream) {}

    bool flush()
    {
        if (used_ && fwrite_unlocked(block_, 1, used_, stream_) != used_)
            failed = true;
        used_ = 0;
        return !failed;
    }

private:
    bool write(const char *text, size_t n) override
    {
        while (n) {
            if (used_ == sizeof(block_) && !flush())
                return false;
            size_t k = sizeof(block_) - used_;
            if (k > n)
                k = n;
            for (size_t i = 0; i < k; i++)
                block_[used_ + i] = text[i];
            used_ += k;
            text += k;
            n -= k;
        }
        return true;
    }

    FILE *stream_;
    char block_[512];
    size_t used_ = 0;
};

// The result of a call: the characters produced, or -1 after a write
// error or when the count does not fit the result.
int result_of(const format_sink<char> &out)
{
    if (out.failed)
        return -1;
    if (out.count > INT_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<int>(out.count);
}

} // namespace

extern "C" {

CRT_EXPORT int msvcrt_vfprintf(FILE *stream, const char *format, va_list args)
{
    if (!unassumed(stream) || !unassumed(format)) {
        errno = EINVAL;
        return -1;
    }
    flockfile(stream);
    stream_sink out(stream);
    layer_format(out, format_dialect::runtime, format, &args);
    out.flush();
    funlockfile(stream);
    return result_of(out);
}

CRT_EXPORT int msvcrt_fprintf(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = msvcrt_vfprintf(stream, format, args);
    va_end(args);
    return n;
}

CRT_EXPORT int msvcrt_vprintf(const char *format, va_list args) { return msvcrt_vfprintf(stdout, format, args); }

CRT_EXPORT int msvcrt_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = msvcrt_vfprintf(stdout, format, args);
    va_end(args);
    return n;
}

// Stores at most size - 1 characters and the terminator; returns the
// length of the whole text, as C99 says.
CRT_EXPORT int msvcrt_vsnprintf(char *buffer, size_t size, const char *format, va_list args) noexcept
{
    if (!unassumed(format) || (!buffer && size)) {
        errno = EINVAL;
        return -1;
    }
    buffer_sink<char> out(buffer, size);
    layer_format(out, format_dialect::runtime, format, &args);
    out.finish();
    return result_of(out);
}

CRT_EXPORT int msvcrt_snprintf(char *buffer, size_t size, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    int n = msvcrt_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

// No bound: the caller's buffer holds the text, as it must.
CRT_EXPORT int msvcrt_vsprintf(char *buffer, const char *format, va_list args) noexcept
{
    return msvcrt_vsnprintf(buffer, SIZE_MAX, format, args);
}

CRT_EXPORT int msvcrt_sprintf(char *buffer, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    int n = msvcrt_vsnprintf(buffer, SIZE_MAX, format, args);
    va_end(args);
    return n;
}

} // extern "C"
