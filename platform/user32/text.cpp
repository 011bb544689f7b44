// wsprintf: the layer's formatter in wsprintf's dialect (flags "-#0",
// widths and precisions as digits, c C d i u x X p s S with the sizes h,
// l and I64, no floating point), into a buffer of which it never uses
// more than 1024 characters, the terminator included.
#include <windows.h>

#include "format.h"

namespace {

// The platform's bound on wsprintf's output, in characters.
constexpr size_t wsprintf_limit = 1024;

template <typename C> int format_bounded(C *buffer, const C *format, va_list args)
{
    if (!buffer || !format)
        return 0;
    buffer_sink<C> out(buffer, wsprintf_limit);
    layer_format(out, format_dialect::wsprintf, format, &args);
    return static_cast<int>(out.finish());
}

} // namespace

extern "C" {

int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) { return format_bounded(buffer, format, args); }

int WINAPI wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) { return format_bounded(buffer, format, args); }

int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = format_bounded(buffer, format, args);
    va_end(args);
    return n;
}

int WINAPIV wsprintfW(LPWSTR buffer, LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int n = format_bounded(buffer, format, args);
    va_end(args);
    return n;
}

} // extern "C"
