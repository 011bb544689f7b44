// wsprintf formats with the platform's conversions, flags and widths, never
// uses more than 1024 characters of its buffer (the terminator included),
// takes "%S" and "%ls" as the other width's text, and copies a character
// after '%' that is no conversion of its own: no '+' or ' ' flag, no '*',
// no floating point, no octal.
#include <string.h>

#include <windows.h>

#include <string>

#include "check.h"

namespace {

// Formats through wvsprintfA and returns exactly the n characters it reports. A count outside 0 to
// 1023, or no terminator at buffer[n], comes back as "<result n>", which matches no expected text,
// so the case fails and shows the count.
std::string narrow_text(const char *format, ...)
{
    char buffer[1100];
    // The fill leaves no zero in the buffer beforehand, so a zero found at buffer[n] was written
    // by the call.
    memset(buffer, 'x', sizeof(buffer));
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(buffer, format, args);
    va_end(args);
    // The range is tested first, so that buffer[n] is read only for an index inside the buffer.
    if (n < 0 || n > 1023 || buffer[n] != 0)
        return "<result " + std::to_string(n) + ">";
    return std::string(buffer, n);
}

// The wide twin of narrow_text, with the same range and terminator test, but its error text does
// not carry the count.
std::u16string wide_text(const WCHAR *format, ...)
{
    WCHAR buffer[1100];
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(buffer, format, args);
    va_end(args);
    if (n < 0 || n > 1023 || buffer[n] != 0)
        return u"<bad result>";
    return std::u16string(buffer, n);
}

void check_narrow()
{
    // Some rows traced: "%hd" keeps the low 16 bits, so 65535 prints as -1. In "%*d|%d" the '*' is
    // copied, "d|" is then plain text, and the 7 goes to the second conversion. In "%lld" the
    // first 'l' is a prefix and the second is copied, leaving "ld".
    static const struct {
        const char *what;
        std::string got;
        // The "characters" row splits its literal after \x80 because 'b' and 'c' are hex digits
        // and would otherwise be read as part of the escape.
        const char *expected;
    } cases[] = {
        {"%010ld", narrow_text("%010ld", -1L), "-000000001"},
        {"numbers", narrow_text("%d %i %u %lu %x %X %lx", -5, 6, -1, 7UL, 255, 255, 0xabcUL),
         "-5 6 4294967295 7 ff FF abc"},
        {"flags", narrow_text("%-5d|%05d|%#x|%#X|%#x|%.3d|%6.3d", 7, -42, 255, 255, 0, 5, 5),
         "7    |-0042|0xff|0XFF|0|005|   005"},
        {"h", narrow_text("%hd %hu", 65535, -1), "-1 65535"},
        {"I64", narrow_text("%I64d %I64u %I64x", -5LL, ~0ULL, 0x123456789ULL), "-5 18446744073709551615 123456789"},
        {"%p", narrow_text("%p %p", reinterpret_cast<void *>(0x10021), nullptr), "00010021 00000000"},
        {"strings", narrow_text("[%s] [%5s] [%-5s] [%.2s] [%s]", "ab", "ab", "ab", "abc", static_cast<char *>(nullptr)),
         "[ab] [   ab] [ab   ] [ab] [(null)]"},
        {"wide strings", narrow_text("%S %ls %hs %S", u"wide", u"ls", "hs", u"\u20ac\u03a9"), "wide ls hs \x80?"},
        {"characters", narrow_text("%c%C%lc%hc", 'a', u'\u20ac', u'b', 'c'), "a\x80" "bc"},
        {"not flags", narrow_text("%+d|% d|", 5, 6), "+d| d|"},
        {"no '*'", narrow_text("%*d|%d", 7), "*d|7"},
        {"no floating point or octal", narrow_text("%f|%e|%g|%o", 1.0), "f|e|g|o"},
        {"other", narrow_text("%%|%y|%5y|%lld|abc%", 9), "%|y|y|ld|abc"},
    };
    for (const auto &c : cases)
        CHECK_TEXT(c.got, c.expected, std::string("wsprintfA ") + c.what);
}

void check_wide()
{
    // Here "%s" and "%ls" take wide text, "%S" and "%hs" narrow text. The rows with \x80 expect an
    // ANSI code page in which that byte is the euro sign.
    static const struct {
        const char *what;
        std::u16string got;
        const char16_t *expected;
    } cases[] = {
        {"%010ld", wide_text(u"%010ld", -1L), u"-000000001"},
        {"numbers", wide_text(u"%d %u %x %X %I64d %p", -5, -1, 255, 255, -7LL, reinterpret_cast<void *>(0xab)),
         u"-5 4294967295 ff FF -7 000000AB"},
        {"strings", wide_text(u"[%s] [%ls] [%S] [%hs] [%-4s] [%.1s] [%s]", u"own", u"ls", "narrow", "hs", u"ab",
                              u"xyz", static_cast<WCHAR *>(nullptr)),
         u"[own] [ls] [narrow] [hs] [ab  ] [x] [(null)]"},
        {"code page", wide_text(u"%S", "caf\xe9 \x80"), u"caf\u00e9 \u20ac"},
        {"characters", wide_text(u"%c%C%hc%lc", u'\u20ac', 'a', '\x80', u'z'), u"\u20aca\u20acz"},
        {"other", wide_text(u"%%|%y|%+d|%f", 1.0), u"%|y|+d|f"},
    };
    for (const auto &c : cases)
        CHECK_TEXT(check::visible16(c.got), check::visible16(c.expected), std::string("wsprintfW ") + c.what);
}

void check_limit()
{
    std::string long_text(2000, 'a');
    // Exactly 1023 characters fit; more are cut there, and the buffer is
    // never written past its 1024th character.
    static const struct {
        size_t length;
        int expected;
    } cases[] = {{1022, 1022}, {1023, 1023}, {1024, 1023}, {2000, 1023}};
    for (const auto &c : cases) {
        // The 76 characters past the 1024th keep their 'x' unless the call writes too far.
        char buffer[1100];
        memset(buffer, 'x', sizeof(buffer));
        // The temporary string from substr lives until the call has returned, so its c_str() stays
        // valid that long.
        int n = wsprintfA(buffer, "%s", long_text.substr(0, c.length).c_str());
        std::string what = "narrow " + std::to_string(c.length);
        CHECK_MSG(n == c.expected, what + ": " + std::to_string(n));
        // strspn counts the leading run of 'a', so it equals the expected length only if no other
        // character comes before the terminator.
        CHECK_MSG(buffer[c.expected] == 0 && strspn(buffer, "a") == static_cast<size_t>(c.expected), what + ": text");
        CHECK_MSG(buffer[1024] == 'x' && buffer[1099] == 'x', what + ": nothing past 1024");

        WCHAR wide[1100];
        // A loop, since memset fills bytes and a WCHAR is two of them.
        for (WCHAR &w : wide)
            w = u'x';
        std::u16string long_wide(c.length, u'w');
        n = wsprintfW(wide, u"%s", long_wide.c_str());
        what = "wide " + std::to_string(c.length);
        CHECK_MSG(n == c.expected, what + ": " + std::to_string(n));
        CHECK_MSG(wide[c.expected] == 0 && wide[c.expected - 1] == u'w', what + ": text");
        CHECK_MSG(wide[1024] == u'x' && wide[1099] == u'x', what + ": nothing past 1024");
    }
    // Widths and precisions count toward the limit too.
    char buffer[1100];
    memset(buffer, 'x', sizeof(buffer));
    // The padded number would be 4999 spaces and a '1'. The cut after 1023 characters leaves only
    // spaces, hence the ' ' expected at index 1022.
    CHECK(wsprintfA(buffer, "%5000d", 1) == 1023);
    CHECK(buffer[1023] == 0 && buffer[1024] == 'x' && buffer[1022] == ' ');
    // A precision pads with zeros instead, 2999 of them before the '1', so the text starts with
    // '0'.
    CHECK(wsprintfA(buffer, "%.3000d", 1) == 1023);
    CHECK(buffer[0] == '0' && buffer[1023] == 0);
    // No buffer or no format: nothing.
    CHECK(wsprintfA(nullptr, "%d", 1) == 0);
    CHECK(wsprintfA(buffer, nullptr) == 0);
}

} // namespace

int main()
{
    check_narrow();
    check_wide();
    check_limit();
    return check::summary("user32_wsprintf");
}
