// A program's calls of the C runtime's printf family.  The C library's
// header declares these functions, and the C library and msvcrt both have
// them, so every program carries its own definitions of the names, hidden
// in the program, which pass the call on to msvcrt's exports under their
// link names (msvcrt_printf, ...).  A program's call thus reaches msvcrt
// whatever else in the process defines the names (the C library itself, a
// sanitizer's interceptors, a preloaded library), and no library of the
// host ever reaches msvcrt by them.  Linked into every program by
// vole_program.
#include <stdarg.h>
#include <stddef.h>

// The C library's stdio.h is not included: its declarations would make
// these definitions as visible as its own.  Defined in the program alone,
// they are never exported, so no library of the host binds to them.
#define PROGRAM_ONLY __attribute__((visibility("hidden")))
#define FROM_MSVCRT __attribute__((visibility("default")))

// A stream of the C library, as msvcrt takes it.
typedef struct _IO_FILE FILE;

extern "C" {

FROM_MSVCRT int msvcrt_vfprintf(FILE *stream, const char *format, va_list args);
FROM_MSVCRT int msvcrt_vprintf(const char *format, va_list args);
FROM_MSVCRT int msvcrt_vsnprintf(char *buffer, size_t size, const char *format, va_list args);
FROM_MSVCRT int msvcrt_vsprintf(char *buffer, const char *format, va_list args);

PROGRAM_ONLY int vfprintf(FILE *stream, const char *format, va_list args)
{
    return msvcrt_vfprintf(stream, format, args);
}

PROGRAM_ONLY int fprintf(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = msvcrt_vfprintf(stream, format, args);
    va_end(args);
    return n;
}

PROGRAM_ONLY int vprintf(const char *format, va_list args)
{
    return msvcrt_vprintf(format, args);
}

PROGRAM_ONLY int printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = msvcrt_vprintf(format, args);
    va_end(args);
    return n;
}

PROGRAM_ONLY int vsnprintf(char *buffer, size_t size, const char *format, va_list args) noexcept
{
    return msvcrt_vsnprintf(buffer, size, format, args);
}

PROGRAM_ONLY int snprintf(char *buffer, size_t size, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    int n = msvcrt_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

PROGRAM_ONLY int vsprintf(char *buffer, const char *format, va_list args) noexcept
{
    return msvcrt_vsprintf(buffer, format, args);
}

PROGRAM_ONLY int sprintf(char *buffer, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    int n = msvcrt_vsprintf(buffer, format, args);
    va_end(args);
    return n;
}

} // extern "C"
