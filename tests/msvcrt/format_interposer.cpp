// A library of the host that defines the C library's printf family itself
// and passes each call on to the next definition in the process, as a
// sanitizer's interceptors or a preloaded library do.  Linked into the
// test ahead of msvcrt: a program's calls must never come through here,
// and the calls passed on must reach the C library, never msvcrt.
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>

namespace {

int calls;

template <typename F> F next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int vsnprintf(char *buffer, size_t size, const char *format, va_list args) noexcept
{
    calls++;
    static auto real = next<decltype(&::vsnprintf)>("vsnprintf");
    return real(buffer, size, format, args);
}

int snprintf(char *buffer, size_t size, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int vfprintf(FILE *stream, const char *format, va_list args)
{
    calls++;
    static auto real = next<decltype(&::vfprintf)>("vfprintf");
    return real(stream, format, args);
}

int fprintf(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfprintf(stream, format, args);
    va_end(args);
    return n;
}

int printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfprintf(stdout, format, args);
    va_end(args);
    return n;
}

// The calls that came through so far.
__attribute__((visibility("default"))) int format_interposer_calls(void)
{
    return calls;
}

}
