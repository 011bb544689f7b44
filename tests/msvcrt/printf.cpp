// The printf family formats as the platform's runtime does: "%p" as eight
// upper-case hexadecimal digits, "%S" and "%ls" as 16-bit text, doubles
// from at most 17 significant digits rounded half away from zero, three
// exponent digits, "1.#INF00" and its kin for the special values, and a
// character after '%' that is no conversion copied as it is.
#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <windows.h>

#include <string>

#include "check.h"

// The compiler checks formats by the host's rules ("%S" as a wchar_t
// string) and knows what the host's snprintf cuts; the calls here are the
// platform's.
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-truncation"

namespace {

// The text of one call, through vsnprintf; the result must be its length.
std::string fmt(const char *format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0 || n >= static_cast<int>(sizeof(buffer)))
        return "<result " + std::to_string(n) + ">";
    if (strlen(buffer) != static_cast<size_t>(n) && !(n == 1 && buffer[0] == 0))
        return "<length " + std::to_string(n) + " for " + buffer + ">";
    return std::string(buffer, n);
}

double from_bits(uint64_t bits)
{
    double d;
    memcpy(&d, &bits, sizeof(d));
    return d;
}

struct text_case {
    const char *what;
    std::string got;
    const char *expected;
};

void check_cases(const text_case *cases, size_t count)
{
    for (size_t i = 0; i < count; i++)
        CHECK_TEXT(cases[i].got, cases[i].expected, cases[i].what);
}

void check_integers()
{
    const text_case cases[] = {
        {"%p", fmt("%p", reinterpret_cast<void *>(0x10021)), "00010021"},
        {"%p null", fmt("%p", nullptr), "00000000"},
        {"%p high", fmt("%p", reinterpret_cast<void *>(0xfff3d3c8u)), "FFF3D3C8"},
        {"%10p", fmt("%10p|%-10p|", reinterpret_cast<void *>(0xab), reinterpret_cast<void *>(0xab)),
         "  000000AB|000000AB  |"},
        {"%d", fmt("%d %i %d", -1, 42, INT32_MIN), "-1 42 -2147483648"},
        {"%010ld", fmt("%010ld", -1L), "-000000001"},
        {"flags", fmt("%+d % d %+d %-4d| %04d", 5, 5, -5, 7, -7), "+5  5 -5 7   | -007"},
        {"precision", fmt("%5.3d|%05.3d|%.0d|%.0x|%-6.4x|", 7, 7, 0, 0, 0x2a), "  007|  007|||002a  |"},
        {"hex", fmt("%x %X %#x %#X %#x %08lx", 255, 255, 255, 255, 0, 0xdeadbeefUL),
         "ff FF 0xff 0XFF 0 deadbeef"},
        {"octal", fmt("%o %#o %#o %#.3o", 8, 8, 0, 8), "10 010 0 010"},
        {"%u", fmt("%u %lu", -1, 4294967295UL), "4294967295 4294967295"},
        {"h", fmt("%hd %hu %hx", 65535, -1, 0x12345), "-1 65535 2345"},
        {"64-bit", fmt("%lld %I64d %I64u %I64x %llX", -(1LL << 40), -5LL, ~0ULL, 0x123456789abcdef0ULL, 255ULL),
         "-1099511627776 -5 18446744073709551615 123456789abcdef0 FF"},
        {"I32 and I", fmt("%I32d %Id %Ix", -3, 4, 255), "-3 4 ff"},
        {"*", fmt("%*d|%-*d|%*d|%.*d", 5, 42, 5, 42, -5, 42, 4, 7), "   42|42   |42   |0007"},
        {"%c", fmt("%c%3c%-3c|", 'A', 'b', 'c'), "A  bc  |"},
    };
    check_cases(cases, sizeof(cases) / sizeof(cases[0]));

    // A NUL character is written and counted.
    char buffer[8];
    memset(buffer, 'x', sizeof(buffer));
    CHECK(snprintf(buffer, sizeof(buffer), "%c%c", 0, 'z') == 2);
    CHECK(buffer[0] == 0 && buffer[1] == 'z' && buffer[2] == 0);
}

void check_text()
{
    const text_case cases[] = {
        {"%s", fmt("[%s] [%5s] [%-5s] [%05s] [%.3s]", "ab", "ab", "ab", "ab", "abcdef"),
         "[ab] [   ab] [ab   ] [000ab] [abc]"},
        {"%.*s", fmt("%.*s|%.*s", 3, "abcdef", -1, "abc"), "abc|abc"},
        {"null", fmt("%s %.3s %S", static_cast<char *>(nullptr), static_cast<char *>(nullptr),
                     static_cast<WCHAR *>(nullptr)),
         "(null) (nu (null)"},
        {"wide", fmt("%S %ls %ws %hs %.2S", u"wide", u"ls", u"ws", "hs", u"wide"), "wide ls ws hs wi"},
        {"code page", fmt("%S", u"caf\u00e9 \u20ac\u03a9"), "caf\xe9 \x80?"},
        {"wide char", fmt("%C%lc%wc%hc", u'\u20ac', u'Z', u'y', 'x'), "\x80Zyx"},
    };
    check_cases(cases, sizeof(cases) / sizeof(cases[0]));
}

void check_unknown()
{
    // No conversion: the character itself, with the flags and width gone.
    int untouched = 7;
    const text_case cases[] = {
        {"%y", fmt("%y %5y %%"), "y y %"},
        {"end", fmt("abc%"), "abc"},
        {"%zu", fmt("%zu", 5), "zu"},
        {"%hh", fmt("%hhd", 5), "hd"},
        {"%a", fmt("%a", 1.0), "a"},
        {"%n", fmt("%d%n|", 12, &untouched), "12n|"},
    };
    check_cases(cases, sizeof(cases) / sizeof(cases[0]));
    CHECK_MSG(untouched == 7, "%n writes nothing");
}

void check_doubles()
{
    const double inf = from_bits(0x7FF0000000000000ULL);
    const double indefinite = from_bits(0xFFF8000000000000ULL);
    const double quiet = from_bits(0x7FF8000000000000ULL);
    const double negative_quiet = from_bits(0xFFF8000000000001ULL); // a payload: not the indefinite
    const double signalling = from_bits(0x7FF0000000000001ULL);
    const text_case cases[] = {
        {"%f", fmt("%f %f %f", 1.5, -0.0, 0.0), "1.500000 -0.000000 0.000000"},
        {"half away from zero", fmt("%.2f %.0f %.0f %.0f %.1f", 0.125, 0.5, 2.5, -2.5, 0.05), "0.13 1 3 -3 0.1"},
        {"below half", fmt("%.2f %.0f %.1f", 2.675, 0.49, 0.04), "2.67 0 0.0"},
        {"carry", fmt("%.2f %.0f %.1e", 9.996, 99.5, 9.96), "10.00 100 1.0e+001"},
        {"17 digits", fmt("%.20f|%.17g|%.16g", 0.1, 0.1, 0.1), "0.10000000000000001000|0.10000000000000001|0.1"},
        {"large", fmt("%f|%.0f", 1e20, 123456789012345678901234567890.0),
         "100000000000000000000.000000|123456789012345680000000000000"},
        {"%e", fmt("%e %E %.0e %#.0e %e", 1.0, 12345.678, 12345.0, 12345.0, 0.0),
         "1.000000e+000 1.234568E+004 1e+004 1.e+004 0.000000e+000"},
        {"%e tiny", fmt("%e %e", 1e-300, 4.9406564584124654e-324), "1.000000e-300 4.940656e-324"},
        {"%g", fmt("%g %g %g %g %g %g", 1e20, 0.0001, 1e-5, 123456789.0, 100000.0, 1000000.0),
         "1e+020 0.0001 1e-005 1.23457e+008 100000 1e+006"},
        {"%g zero", fmt("%g %G %#g %.0g %g", 0.0, 1e-10, 1.0, 7.0, 0.5), "0 1E-010 1.00000 7 0.5"},
        {"flags", fmt("%+.1f|% .1f|%08.2f|%-8.2f|%#.0f|%Lf", 0.25, 0.25, -3.14159, 3.14159, 3.0, 2.0),
         "+0.3| 0.3|-0003.14|3.14    |3.|2.000000"},
        {"suite forms", fmt("%15.15f|%16.16g|%.16g", -1.0, 29587.5, 38353.25),
         "-1.000000000000000|         29587.5|38353.25"},
        {"infinity", fmt("%f %f %e %g %G", inf, -inf, inf, inf, -inf),
         "1.#INF00 -1.#INF00 1.#INF00e+000 1.#INF -1.#INF"},
        {"infinity rounded", fmt("%.2f %.1f %.0f %10.3f|", inf, inf, inf, inf), "1.#J 1.$ 1      1.#IO|"},
        {"NaN", fmt("%f %f %f %f %g", indefinite, quiet, negative_quiet, signalling, indefinite),
         "-1.#IND00 1.#QNAN0 -1.#QNAN0 1.#SNAN0 -1.#IND"},
    };
    check_cases(cases, sizeof(cases) / sizeof(cases[0]));
    // The runtime's bound on the digits after the point.
    CHECK(fmt("%.600f", 1.0).size() == 2 + 512);
}

void check_calls()
{
    char buffer[16];
    // snprintf: the length of the whole text; at most size - 1 stored.
    memset(buffer, 'x', sizeof(buffer));
    CHECK(snprintf(buffer, 4, "abcdef") == 6);
    CHECK_TEXT(buffer, "abc", "snprintf cut");
    CHECK(buffer[4] == 'x');
    CHECK(snprintf(nullptr, 0, "%d", 12345) == 5);
    CHECK(snprintf(buffer, 1, "x") == 1 && buffer[0] == 0);
    CHECK(snprintf(nullptr, 0, "%3000d", 1) == 3000);
    CHECK(sprintf(buffer, "%p", reinterpret_cast<void *>(0x1234)) == 8);
    CHECK_TEXT(buffer, "00001234", "sprintf");

    // A text longer than INT_MAX is -1 with EOVERFLOW, however far past
    // the limit it goes (two widths of INT_MAX pass 2^32).
    struct overflow_case {
        const char *what;
        int result;
    };
    const overflow_case overflows[] = {
        {"one character past INT_MAX", snprintf(buffer, 16, "%2147483647dab", 1)},
        {"2^32 characters", snprintf(buffer, 16, "%2147483647d%2147483647dab", 1, 2)},
        {"2^32 and seven characters", snprintf(buffer, 16, "%2147483647d%2147483647dab%7d", 1, 2, 3)},
    };
    for (const overflow_case &c : overflows)
        CHECK_MSG(c.result == -1, c.what);
    errno = 0;
    CHECK(snprintf(buffer, 16, "%2147483647d%2147483647dab", 1, 2) == -1 && errno == EOVERFLOW);

    // A stream: the text goes there whole, and the count comes back.
    char path[] = "/tmp/vole_printf_XXXXXX";
    int fd = mkstemp(path);
    CHECK(fd >= 0);
    FILE *f = fdopen(fd, "w+");
    CHECK(f != nullptr);
    if (f) {
        CHECK(fprintf(f, "%p|%S|%g", reinterpret_cast<void *>(0x10021), u"w", 1e100) == 17);
        rewind(f);
        char back[64] = {};
        size_t n = fread(back, 1, sizeof(back) - 1, f);
        CHECK_TEXT(std::string(back, n), "00010021|w|1e+100", "fprintf");
        fclose(f);
    }
    unlink(path);

    // A stream that cannot be written: -1.
    FILE *read_only = fopen("/dev/null", "r");
    CHECK(read_only != nullptr);
    if (read_only) {
        CHECK(fprintf(read_only, "%s", "text") == -1);
        fclose(read_only);
    }
}

} // namespace

int main()
{
    check_integers();
    check_text();
    check_unknown();
    check_doubles();
    check_calls();
    return check::summary("msvcrt_printf");
}
