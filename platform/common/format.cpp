// The layer's printf-style formatter (docs/formatting.md): the C runtime's
// printf family and user32's wsprintf are two dialects of it, for narrow
// and for 16-bit wide text.
#include "format.h"
#include "layer.h"

#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// The size prefix of a directive.
enum class size_prefix { none, half, full, quad, narrow_text, wide_text };

// What directive_at() and size_at() gather between the '%' and the conversion letter. width is
// never negative once read, which field() relies on when it compares it with unsigned lengths.
struct directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1; // none given
    size_prefix size = size_prefix::none;
    bool wide_prefix = false; // 'l' or 'w': a wide string or character
    bool narrow_prefix = false; // 'h': a narrow string or character
};

// Adds a decimal digit to a width or precision, stopping at INT_MAX.
int add_digit(int value, int digit) { return value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit; }

// A double as decimal digits: value = 0.D1 D2 ... x 10^(exponent + 1),
// that is, the first digit stands at 10^exponent.
struct decimal {
    // An empty string stands for zero, and both text writers treat it so. For 123 the digits start
    // "123" and the exponent is 2.
    std::string digits;
    int exponent = 0;
};

// The runtime formats doubles from at most 17 significant digits, the
// correctly rounded ones; digits beyond them print as zeros.
decimal seventeen_digits(double value)
{
    char text[40];
    // One digit before the point and 16 after it make the 17. The text takes at most 24 characters
    // with its terminator, well within the buffer.
    strfromd(text, sizeof(text), "%.16e", value < 0 ? -value : value);
    decimal d;
    const char *p = text;
    // Only digits are collected, which drops the point and also the minus of a negative zero,
    // since -0.0 is not below 0 and keeps its sign. double_text() takes the sign from the bits
    // instead.
    for (; *p && *p != 'e'; p++)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    d.exponent = *p == 'e' ? atoi(p + 1) : 0;
    return d;
}

// Rounds to n significant digits, half away from zero on the digit text;
// digits past the end count as '0'.  The characters of the special values
// (infinity, NaN) round by their codes as digits do.
decimal round_to(const decimal &in, int n)
{
    decimal out;
    out.exponent = in.exponent;
    int size = static_cast<int>(in.digits.size());
    // This happens when the first digit lies more than one place below the last one wanted: 0.06
    // with no decimals has exponent -2 and asks for -1 digits.
    if (n < 0)
        return out; // nothing is left: zero
    // No zeros are added here; digit_at() and exponent_text() supply them for places past the end.
    if (n >= size) {
        out.digits = in.digits;
        return out;
    }
    out.digits.assign(in.digits, 0, n);
    // Only the first dropped digit decides, so 2.5 to one digit gives 3. For infinity cut to three
    // characters, "1#I" is followed by 'N', which is above '5', so the 'I' goes up and "%.2f"
    // prints "1.#J".
    if (in.digits[n] < '5')
        return out;
    int i = n - 1;
    // Trailing nines turn to zeros until a digit can take the carry: 1.996 to three digits goes
    // from "199" to "200".
    for (; i >= 0 && out.digits[i] == '9'; i--)
        out.digits[i] = '0';
    if (i >= 0) {
        out.digits[i]++;
        return out;
    }
    // Every digit carried over, or there was none: one place more.
    out.digits.insert(out.digits.begin(), '1');
    // The length stays n after a full carry: 9.96 to two digits goes from "99" through "100" to
    // "10" with exponent 1, that is 10. With n of 0 the new '1' is the only digit and stays, so
    // 0.6 without decimals prints as "1".
    if (n > 0)
        out.digits.pop_back();
    out.exponent++;
    return out;
}

// The digit at 10^position of a rounded decimal.
char digit_at(const decimal &d, int position)
{
    // The index counts from the first digit: for 1.23, with exponent 0, position -2 gives index 2
    // and so '3'. A negative index is a place above the first digit, such as the zero after the
    // point in 0.05.
    int i = d.exponent - position;
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
}

void fixed_text(const decimal &d, int precision, bool point, std::string &out)
{
    // A value below 1 has no digit before the point and still gets a single 0. Otherwise the loop
    // runs from the highest place down to the units, with zeros once the digits are used up.
    if (d.exponent < 0 || d.digits.empty())
        out.push_back('0');
    else
        for (int p = d.exponent; p >= 0; p--)
            out.push_back(digit_at(d, p));
    // With no decimals the point appears only if the '#' flag asks for it.
    if (precision > 0 || point)
        out.push_back('.');
    for (int p = 1; p <= precision; p++)
        out.push_back(digit_at(d, -p));
}

void exponent_text(const decimal &d, int precision, bool point, char letter, std::string &out)
{
    out.push_back(d.digits.empty() ? '0' : d.digits[0]);
    if (precision > 0 || point)
        out.push_back('.');
    for (int i = 1; i <= precision; i++)
        out.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0');
    int e = d.digits.empty() ? 0 : d.exponent;
    out.push_back(letter);
    out.push_back(e < 0 ? '-' : '+');
    char num[12];
    int len = 0;
    // Writes at least three exponent digits, the lowest first, and the loop below turns them
    // round: an exponent of 5 gives "e+005".
    for (unsigned v = static_cast<unsigned>(e < 0 ? -e : e); v || len < 3; v /= 10)
        num[len++] = static_cast<char>('0' + v % 10);
    while (len)
        out.push_back(num[--len]);
}

// Removes trailing zeros of the fraction that stops at end, which is where the exponent begins or
// the end of the text. "1.50000e+010" becomes "1.5e+010".
void strip_zeros(std::string &text, size_t end)
{
    size_t point = text.find('.');
    // Without a point the zeros belong to the whole number and must stay, as in "100".
    if (point == std::string::npos || point >= end)
        return;
    size_t last = end;
    while (last > point + 1 && text[last - 1] == '0')
        last--;
    // No fraction is left, so the point goes too: "1.00000" becomes "1".
    if (last == point + 1)
        last = point;
    text.erase(last, end - last);
}

// The text of a double without its sign, as the runtime writes it.  The
// special values are digits of their own: "1#INF", "1#IND" (the
// indefinite NaN: negative, quiet, no payload), "1#QNAN", "1#SNAN".
std::string double_text(double value, char conversion, const directive &d, bool &negative)
{
    uint64_t bits;
    // The sign is read from the bits because a comparison with 0 would miss negative zero and NaN.
    memcpy(&bits, &value, sizeof(bits));
    negative = (bits >> 63) != 0;
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    decimal digits;
    // An exponent field of all ones marks infinity or NaN, and the mantissa tells them apart: zero
    // is infinity, and a clear top bit is a signalling NaN. These texts keep exponent 0, so the
    // point falls after the '1' and "%f" of infinity prints "1.#INF00".
    if (((bits >> 52) & 0x7FF) == 0x7FF) {
        if (!mantissa)
            digits.digits = "1#INF";
        else if (!(mantissa & (uint64_t(1) << 51)))
            digits.digits = "1#SNAN";
        else if (negative && mantissa == (uint64_t(1) << 51))
            digits.digits = "1#IND";
        else
            digits.digits = "1#QNAN";
    } else {
        digits = seventeen_digits(value);
    }
    std::string out;
    bool upper = conversion == 'E' || conversion == 'G';
    // The runtime's bound on the digits after the point.
    int precision = d.precision < 0 ? 6 : d.precision > 512 ? 512 : d.precision;
    switch (conversion) {
    case 'f': {
        // The number of significant digits depends on the size of the value: 123.456 with two
        // decimals has exponent 2 and needs 2 + 1 + 2 = 5, giving "123.46".
        fixed_text(round_to(digits, digits.exponent + 1 + precision), precision, d.alt, out);
        break;
    }
    case 'e':
    case 'E':
        exponent_text(round_to(digits, precision + 1), precision, d.alt, upper ? 'E' : 'e', out);
        break;
    default: { // g, G
        if (precision == 0)
            precision = 1;
        // Rounding comes before the choice of form because it can raise the exponent: 999999.5 at
        // precision 6 rounds to 1000000 with exponent 6, which is no longer below the precision,
        // and prints as "1e+006".
        decimal r = round_to(digits, precision);
        int x = r.exponent;
        if (x < -4 || x >= precision) {
            exponent_text(r, precision - 1, d.alt, upper ? 'E' : 'e', out);
            if (!d.alt)
                strip_zeros(out, out.find(upper ? 'E' : 'e'));
        } else {
            // The precision counts significant digits, so the decimals depend on the exponent:
            // 0.0001234 has x = -4 and gets 6 - 1 + 4 = 9 decimals, "0.000123400", which then
            // loses its last two zeros.
            fixed_text(r, precision - 1 - x, d.alt, out);
            if (!d.alt)
                strip_zeros(out, out.size());
        }
        break;
    }
    }
    return out;
}

// Gives the character type the output does not use, so one template can take strings of either
// width.
template <typename C> struct other_char;
template <> struct other_char<char> { typedef WCHAR type; };
template <> struct other_char<WCHAR> { typedef char type; };

// The pointer argument is never read; its type alone picks the overload for the wanted result.
inline char convert_char(WCHAR c, char *) { return layer_ansi_from_wide(c); }
inline WCHAR convert_char(char c, WCHAR *) { return layer_wide_from_ansi(c); }

// Turns one format string into calls of the sink. run() copies plain text and hands each directive
// to directive_at(), which parses it and calls the member for its conversion. Arguments are taken
// from the list strictly in the order of the format, so each path must consume just the arguments
// its directive names, or all later ones would be misread.
template <typename C> class formatter {
public:
    formatter(format_sink<C> &out, format_dialect dialect, va_list *args) : out_(out), dialect_(dialect), args_(args)
    {
    }

    void run(const C *format)
    {
        const C *p = format;
        while (*p) {
            const C *start = p;
            while (*p && *p != '%')
                p++;
            // Text between directives goes out in one piece, and the terminating null is never
            // passed on.
            if (p > start)
                out_.put(start, static_cast<size_t>(p - start));
            if (!*p)
                break;
            p = directive_at(p + 1);
        }
    }

private:
    typedef typename other_char<C>::type O;

    bool runtime() const { return dialect_ == format_dialect::runtime; }

    void fill(C c, size_t n)
    {
        C block[64];
        for (C &b : block)
            b = c;
        // Wide padding goes out in blocks: 200 characters take three of 64 and one of 8.
        while (n) {
            size_t k = n < 64 ? n : 64;
            out_.put(block, k);
            n -= k;
        }
    }

    // One field: the prefix (sign, "0x"), then zeros, then the body, with
    // the width's padding before (spaces or zeros) or after (spaces).
    void field(const directive &d, const char *prefix, size_t zeros, const C *body, size_t body_len)
    {
        size_t prefix_len = strlen(prefix);
        size_t used = prefix_len + zeros + body_len;
        // The comparison comes first because the subtraction is unsigned and would wrap for a body
        // longer than the width. Nothing is ever cut to the width.
        size_t pad = static_cast<size_t>(d.width) > used ? d.width - used : 0;
        if (!d.left && !d.zero)
            fill(' ', pad);
        for (size_t i = 0; i < prefix_len; i++) {
            C c = static_cast<C>(prefix[i]);
            out_.put(&c, 1);
        }
        // Zero padding follows the prefix so that the sign stays in front: -42 with width 6 and
        // the '0' flag pads by 3 and gives "-00042". With '-' the flag has no effect, as padding
        // on the right is always spaces.
        if (!d.left && d.zero)
            fill('0', pad);
        fill('0', zeros);
        out_.put(body, body_len);
        if (d.left)
            fill(' ', pad);
    }

    // Widens the body one character at a time by plain conversion, which is enough for the ASCII
    // text built in this class.
    void ascii_field(const directive &d, const char *prefix, size_t zeros, const std::string &body)
    {
        std::basic_string<C> text(body.begin(), body.end());
        field(d, prefix, zeros, text.data(), text.size());
    }

    // Own-width text: at most `precision` characters, never read beyond.
    void own_text(const directive &d, const C *s)
    {
        static const char null_text[] = "(null)";
        if (!s) {
            std::string t = null_text;
            // The precision cuts the substitute text as well, so "%.3s" with a null pointer prints
            // "(nu".
            if (d.precision >= 0 && static_cast<size_t>(d.precision) < t.size())
                t.resize(d.precision);
            ascii_field(d, "", 0, t);
            return;
        }
        size_t n = 0;
        // The precision is tested before the character is read, which lets a caller print a buffer
        // without a terminator by giving its length.
        while ((d.precision < 0 || n < static_cast<size_t>(d.precision)) && s[n])
            n++;
        field(d, "", 0, s, n);
    }

    void other_text(const directive &d, const O *s)
    {
        // The null case goes to own_text() so that both widths print the same substitute.
        if (!s) {
            own_text(d, nullptr);
            return;
        }
        size_t n = 0;
        // The precision counts characters of the source, and each of them becomes one character of
        // output.
        while ((d.precision < 0 || n < static_cast<size_t>(d.precision)) && s[n])
            n++;
        std::basic_string<C> text;
        text.reserve(n);
        for (size_t i = 0; i < n; i++)
            text.push_back(convert_char(s[i], static_cast<C *>(nullptr)));
        field(d, "", 0, text.data(), text.size());
    }

    void integer(const directive &d, char conversion)
    {
        bool is_signed = conversion == 'd' || conversion == 'i';
        uint64_t magnitude;
        bool negative = false;
        // A 64-bit argument must be fetched as such, since reading an int would leave the list in
        // the middle of it.
        if (d.size == size_prefix::quad) {
            long long v = va_arg(*args_, long long);
            if (is_signed && v < 0) {
                negative = true;
                magnitude = 0 - static_cast<uint64_t>(v);
            } else {
                magnitude = static_cast<uint64_t>(v);
            }
        } else {
            int v = va_arg(*args_, int);
            // Short values arrive promoted to int and are cut back here: 65535 prints as -1 with
            // "%hd", and -1 prints as 65535 with "%hu".
            if (d.size == size_prefix::half)
                v = is_signed ? static_cast<short>(v) : static_cast<unsigned short>(v);
            if (is_signed && v < 0) {
                negative = true;
                // The subtraction is done unsigned, so the lowest int gives 2147483648 without
                // signed overflow.
                magnitude = 0 - static_cast<uint64_t>(static_cast<long long>(v));
            } else {
                magnitude = static_cast<unsigned>(v);
            }
        }
        unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
        const char *letters = conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        // Enough for the longest case, a 64-bit value in octal with 22 digits.
        char digits[24];
        int len = 0;
        // Zero produces no digits at all. That is what a precision of 0 prints, and without a
        // precision the body becomes "0" below.
        for (uint64_t v = magnitude; v; v /= base)
            digits[len++] = letters[v % base];
        std::string body(digits, digits + len);
        body.assign(body.rbegin(), body.rend());
        directive f = d;
        size_t zeros = 0;
        if (d.precision >= 0) {
            f.zero = false; // a precision sets the digits; the '0' flag goes
            // The precision is a least number of digits: 42 at precision 5 gets 3 zeros and prints
            // "00042".
            if (static_cast<size_t>(d.precision) > body.size())
                zeros = d.precision - body.size();
        } else if (body.empty()) {
            body = "0";
        }
        // The '#' flag makes an octal number start with 0, unless the precision has already put
        // zeros there: 8 prints "010", and zero itself stays "0".
        if (conversion == 'o' && d.alt && zeros == 0 && (body.empty() || body[0] != '0'))
            zeros = 1;
        const char *prefix = "";
        // Signs belong only to the signed conversions, and '+' wins over the space. The "0x" is
        // left out for zero.
        if (is_signed)
            prefix = negative ? "-" : d.plus ? "+" : d.space ? " " : "";
        else if (d.alt && magnitude && (conversion == 'x' || conversion == 'X'))
            prefix = conversion == 'x' ? "0x" : "0X";
        ascii_field(f, prefix, zeros, body);
    }

    void pointer(const directive &d)
    {
        uintptr_t v = reinterpret_cast<uintptr_t>(va_arg(*args_, void *));
        char text[12];
        // Fills the text from the last digit backwards and always writes eight, so 0x1234 gives
        // "00001234".
        for (int i = 7; i >= 0; i--, v >>= 4)
            text[i] = "0123456789ABCDEF"[v & 15];
        text[8] = 0;
        ascii_field(d, d.alt ? "0X" : "", 0, text);
    }

    void floating(const directive &d, char conversion)
    {
        double v = va_arg(*args_, double);
        bool negative;
        // The precision is already worked into the body, so field() gets no extra zeros, and the
        // sign goes as prefix so that zero padding comes after it.
        std::string body = double_text(v, conversion, d, negative);
        ascii_field(d, negative ? "-" : d.plus ? "+" : d.space ? " " : "", 0, body);
    }

    void character(const directive &d, bool wide)
    {
        // Characters of either width are promoted to int when passed as variable arguments, so
        // both are read as int.
        int v = va_arg(*args_, int);
        C c;
        if (wide == (sizeof(C) == sizeof(WCHAR)))
            c = static_cast<C>(v);
        else
            c = convert_char(static_cast<O>(v), static_cast<C *>(nullptr));
        // The length is fixed at 1, so a null character is written like any other.
        field(d, "", 0, &c, 1);
    }

    void text(const directive &d, bool wide)
    {
        if (wide == (sizeof(C) == sizeof(WCHAR)))
            own_text(d, va_arg(*args_, const C *));
        else
            other_text(d, va_arg(*args_, const O *));
    }

    // Reads one directive after its '%'; returns where the text goes on.
    const C *directive_at(const C *p)
    {
        directive d;
        // Flags may come in any order and repeat. Where the dialect has no '+' or space flag, the
        // character ends the loop and is later written as an unknown conversion: "%+d" then prints
        // "+d" and takes no argument.
        for (;; p++) {
            if (*p == '-')
                d.left = true;
            else if (*p == '#')
                d.alt = true;
            else if (*p == '0')
                d.zero = true;
            else if (*p == '+' && runtime())
                d.plus = true;
            else if (*p == ' ' && runtime())
                d.space = true;
            else
                break;
        }
        if (*p == '*' && runtime()) {
            d.width = va_arg(*args_, int);
            // A negative width from the arguments means left alignment with its magnitude. INT_MIN
            // has no positive counterpart and becomes INT_MAX.
            if (d.width < 0) {
                d.left = true;
                d.width = d.width == INT_MIN ? INT_MAX : -d.width;
            }
            p++;
        } else {
            for (; *p >= '0' && *p <= '9'; p++)
                d.width = add_digit(d.width, *p - '0');
        }
        if (*p == '.') {
            p++;
            // A point without digits after it means a precision of 0, not the default.
            d.precision = 0;
            if (*p == '*' && runtime()) {
                d.precision = va_arg(*args_, int);
                // A negative precision from the arguments counts as none given.
                if (d.precision < 0)
                    d.precision = -1;
                p++;
            } else {
                for (; *p >= '0' && *p <= '9'; p++)
                    d.precision = add_digit(d.precision, *p - '0');
            }
        }
        p = size_at(p, d);
        C conversion = *p;
        // The format ended inside the directive. Returning the position of the null, without
        // stepping past it, makes run() stop there.
        if (!conversion)
            return p;
        p++;
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
            integer(d, static_cast<char>(conversion));
            return p;
        case 'o':
            // Leaving the switch sends the letter to the output as an unknown conversion, without
            // taking an argument.
            if (!runtime())
                break;
            integer(d, 'o');
            return p;
        case 'p':
            pointer(d);
            return p;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            if (!runtime())
                break;
            floating(d, static_cast<char>(conversion));
            return p;
        case 'c':
        case 'C':
        case 's':
        case 'S': {
            // 'c' and 's' are of the output's own width, 'C' and 'S' of
            // the other; 'h' makes either narrow, 'l' and 'w' wide.
            bool own_wide = sizeof(C) == sizeof(WCHAR);
            bool wide = (conversion == 'c' || conversion == 's') ? own_wide : !own_wide;
            if (d.narrow_prefix)
                wide = false;
            if (d.wide_prefix)
                wide = true;
            if (conversion == 'c' || conversion == 'C')
                character(d, wide);
            else
                text(d, wide);
            return p;
        }
        // "%%" arrives here too and prints one '%'. Flags and width have no effect on a character
        // written this way.
        default:
            break;
        }
        // No conversion of this dialect: the character itself.
        out_.put(&conversion, 1);
        return p;
    }

    // Reads at most one size prefix and returns where the conversion letter should be.
    const C *size_at(const C *p, directive &d)
    {
        if (*p == 'h') {
            d.size = size_prefix::half;
            d.narrow_prefix = true;
            return p + 1;
        }
        if (*p == 'l') {
            // Only the runtime dialect knows "ll" as a 64-bit size; otherwise a single 'l' is
            // taken and the next character is the conversion.
            if (p[1] == 'l' && runtime()) {
                d.size = size_prefix::quad;
                return p + 2;
            }
            d.size = size_prefix::full;
            d.wide_prefix = true;
            return p + 1;
        }
        if (*p == 'I') {
            // Each further character is read only if the one before it matched, so a format that
            // ends early is not read past its null.
            if (p[1] == '6' && p[2] == '4') {
                d.size = size_prefix::quad;
                return p + 3;
            }
            // Here a bare 'I' is no prefix, so it stays in place and is written out as an unknown
            // conversion.
            if (!runtime())
                return p;
            if (p[1] == '3' && p[2] == '2')
                return p + 3;
            return p + 1; // pointer-sized: 32 bits
        }
        if (runtime() && *p == 'w') {
            d.wide_prefix = true;
            return p + 1;
        }
        if (runtime() && *p == 'L')
            return p + 1; // a long double is a double
        return p;
    }

    format_sink<C> &out_;
    format_dialect dialect_;
    // A pointer, so that every member advances the caller's one list; with a copy, the position
    // after each va_arg would be lost between calls.
    va_list *args_;
};

} // namespace

// Writes the text only and adds no terminating null, so a caller that needs one has to see to it.
// The argument list is left after the last argument used.
void layer_format(format_sink<char> &out, format_dialect dialect, const char *format, va_list *args)
{
    formatter<char>(out, dialect, args).run(format);
}

void layer_format(format_sink<WCHAR> &out, format_dialect dialect, const WCHAR *format, va_list *args)
{
    formatter<WCHAR>(out, dialect, args).run(format);
}
