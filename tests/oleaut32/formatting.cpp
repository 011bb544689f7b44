// VarFormat and VarFormatNumber held to exact texts and result codes: the
// sections and their fall-backs, rounding half away from zero at the last
// shown digit, the number, date and text placeholders, the named formats,
// every value type through one format, dates at the ends of their range,
// malformed, very long and page-end format texts, and the arguments.
#include <windows.h>
#include <oleauto.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "check.h"
#include "guard_page.h"
#include "values.h"

namespace {

// Calls VarFormat and VarFormatNumber on tables of inputs and compares the result code and text
// with those in each row. The macros build the rows and store the source line, so a failed check
// points at its row and not at the shared loop. run() serves the VarFormat tables, while
// format_number() has its own row type and loop; long texts and argument errors are checked by
// direct calls. Strings made by str() go into one list that is only added to, so rows can be
// copied as plain bits. The groups do not depend on each other's order, and main returns what
// check::summary gives.
std::string narrow(const char16_t *s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; i++)
        if (s[i] < 0x80)
            out += static_cast<char>(s[i]);
        else {
            // The longest escape is a backslash, the letter u, four hex digits and the terminator,
            // seven bytes, since a char16_t never exceeds FFFF.
            char buf[12];
            snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(s[i]));
            out += buf;
        }
    return out;
}

// The length comes from the BSTR's own prefix, so an embedded null does not cut the text short. A
// NULL BSTR gives "(null)" and so never compares equal to an expected empty text.
std::string narrow(BSTR s) { return s ? narrow(s, SysStringLen(s)) : "(null)"; }
std::string narrow(const char16_t *s) { return s ? narrow(s, std::char_traits<char16_t>::length(s)) : "(null)"; }

// The value is lo divided by ten to the power of scale: decimal(1, 0, 25) is 2.5. The DECIMAL
// covers the whole VARIANT including its type field, so the type must be set after it; the other
// order would overwrite VT_DECIMAL.
VARIANT decimal(BYTE scale, BYTE sign, ULONG64 lo)
{
    VARIANT v;
    V_DECIMAL(&v) = dec(scale, sign, 0, lo);
    V_VT(&v) = VT_DECIMAL;
    return v;
}
/* The BSTRs of the tables live as long as the program: they are kept
   here, also once a table is gone. */
std::vector<BSTR> &kept_strings()
{
    // The vector is allocated once, on the first call, and never deleted, so no destructor runs at
    // exit while something still holds one of its strings.
    static auto *kept = new std::vector<BSTR>;
    return *kept;
}
// The VARIANT borrows its BSTR from the list. Copies of a table row share that one string, so a
// VariantClear on any copy would leave the others dangling.
VARIANT str(const char16_t *s)
{
    VARIANT v = var(VT_BSTR);
    V_BSTR(&v) = SysAllocString(s);
    kept_strings().push_back(V_BSTR(&v));
    return v;
}

struct format_case {
    int line;
    VARIANT in;
    const char16_t *format; /* nullptr: no format */
    // In the rows 0 is the default, 1 is Sunday and 2 is Monday. For the week, 1 starts with the
    // week of 1 January, 2 with the first week that has four days in the year, 3 with the first
    // full one.
    int first_day, first_week;
    HRESULT hr;
    const char16_t *expected; /* on S_OK */
};

// __LINE__ expands where the macro is used, so it names the row. That works because run is a
// function: as arguments of an enclosing macro the rows could all get one line number.
#define F(in, fmt, text) {__LINE__, in, fmt, 0, 0, S_OK, text}
#define FW(in, fmt, day, week, text) {__LINE__, in, fmt, day, week, S_OK, text}
#define FERR(in, fmt, hr) {__LINE__, in, fmt, 0, 0, hr, nullptr}

void run(const std::vector<format_case> &cases)
{
    for (const format_case &c : cases) {
        // The rows are const and VarFormat takes a non-const pointer, so it gets a bitwise copy.
        // The copy still shares any BSTR or referenced storage with the row and is not cleared
        // here.
        VARIANT in = c.in;
        BSTR out = reinterpret_cast<BSTR>(1); /* never read: the call only writes it */
        HRESULT hr = VarFormat(&in, const_cast<LPOLESTR>(c.format), c.first_day, c.first_week, 0, &out);
        // The output is turned into text only on S_OK; after an error it may still hold the
        // starting value 1, which is no valid pointer.
        std::string what = "format \"" + narrow(c.format) + "\": hr " + std::to_string(hr) + ", out \"" +
                           (hr == S_OK ? narrow(out) : std::string("-")) + "\"";
        if (c.hr == S_OK) {
            // A success must give a real BSTR even where the expected text is empty, as for
            // VT_NULL with the format 0.
            check::that(hr == S_OK && out && narrow(out) == narrow(c.expected), __FILE__, c.line,
                        what + ", expected \"" + narrow(c.expected) + "\"");
            SysFreeString(out);
        } else {
            // Because out started as 1, this also proves that a failing call stores NULL and does
            // not just leave the output alone.
            check::that(hr == c.hr && out == nullptr, __FILE__, c.line,
                        what + ", expected the error " + std::to_string(c.hr) + " and a NULL output");
        }
    }
}

/* Which section a value takes, and what an empty or missing one does. */
void sections()
{
    // An empty second or third section falls back to the first: -5 with 0;;"zero" gives -5, minus
    // sign included. A second section that is present shows the magnitude alone, so the text -3
    // with 0;(0) gives (3). For -0.004 the sign picks the section before rounding, hence (0.00),
    // but with a single section the minus goes because the shown digits are all zero. A semicolon
    // in quotes or after a backslash does not split sections.
    run({
        F(r8(-5), u"0;;\"zero\"", u"-5"),
        F(r8(0), u"0;;\"zero\"", u"zero"),
        F(r8(0), u"0;\"neg\";", u"0"),
        F(r8(-5), u"0;\"neg\";", u"neg"),
        F(r8(-5), u"0;", u"-5"),
        F(r8(-5), u"0", u"-5"),
        F(r8(-5), u"\"pos\"", u"pos"), /* no digits shown: no sign */
        F(r8(5), u";\"neg\"", u"5"),   /* an empty first section: the general text */
        F(r8(-5), u";\"neg\"", u"neg"),
        /* the exact value decides, the rounded one decides the sign */
        F(r8(-0.004), u"0.00", u"0.00"),
        F(r8(-0.004), u"0.00;(0.00)", u"(0.00)"),
        F(r8(0.004), u"0.00;;\"zero\"", u"0.00"),
        F(var(VT_NULL), u"0;0;0;\"null\"", u"null"),
        F(var(VT_NULL), u"0", u""),
        F(var(VT_EMPTY), u"0;0;\"zero\"", u"zero"),
        /* text formats: the second section is for empty texts and nulls */
        F(var(VT_NULL), u"@;\"none\"", u"none"),
        F(str(u""), u"@;\"none\"", u"none"),
        F(str(u"x"), u"@;\"none\"", u"x"),
        F(i4(-3), u"@;\"none\"", u"-3"),
        F(str(u"-3"), u"0;(0)", u"(3)"),
        FERR(r8(1), u"0;0;0;0;0", E_INVALIDARG),
        F(i4(5), u"\"a;b\"0", u"a;b5"),
        F(i4(5), u"\\;0", u";5"),
    });
}

/* Half away from zero at the last digit shown, on the value's own digits:
   15 significant ones for a double, 7 for a float, all for the exact
   types. */
void rounding()
{
    // 2.675 is stored slightly below that value, but its 15 digits read 2.67500000000000, so two
    // places give 2.68. Rounding happens once: 0.045 at one place looks at the 4 and gives 0.0,
    // where going through 0.05 would give 0.1. A currency counts ten-thousandths, so 12345 is
    // 1.2345 and shows as 1.235. A carry out of the mantissa moves the exponent: 9.999 becomes
    // 10.00 and is written 1.00E+01.
    run({
        F(r8(0.5), u"0", u"1"),
        F(r8(1.5), u"0", u"2"),
        F(r8(2.5), u"0", u"3"),
        F(r8(-2.5), u"0", u"-3"),
        F(r8(0.125), u"0.00", u"0.13"),
        F(r8(2.675), u"0.00", u"2.68"),
        F(r8(9.995), u"0.00", u"10.00"),
        F(r8(0.045), u"0.0", u"0.0"),
        F(r8(0.1 + 0.2), u"0.00000000000000000", u"0.30000000000000000"),
        F(r4(0.1f), u"0.000000000", u"0.100000000"),
        F(currency(12345), u"0.000", u"1.235"),
        F(currency(-12345), u"0.000", u"-1.235"),
        F(decimal(1, 0, 25), u"0", u"3"),
        F(decimal(1, DECIMAL_NEG, 25), u"0", u"-3"),
        F(str(u"0.125"), u"0.00", u"0.13"),
        F(r8(9.999), u"0.00E+00", u"1.00E+01"),
    });
}

// Digits are laid into the placeholders from the right, and surplus ones go before the first
// placeholder: 12345 in 00\-00 gives 123-45. A 0 always shows a digit, a # drops a zero that is
// not needed, but the decimal point stays, so 1 in 0.## gives "1.".
void number_placeholders()
{
    // Each comma directly after the integer placeholders divides by 1000: 1234567 with two of them
    // is 1.234567, shown as 1.23. Each percent sign multiplies by 100, so two turn 0.5 into 5000.
    // The number of integer placeholders sets the mantissa's width, as in 12.3E5. E+ writes the
    // exponent's sign in both cases, E- only when it is negative.
    run({
        F(i4(1234567), u"#,##0", u"1,234,567"),
        F(i4(123), u"#,##0", u"123"),
        F(i4(0), u"#,##0", u"0"),
        F(r8(-1234.5), u"#,##0.00", u"-1,234.50"),
        F(i4(1234567), u"0,", u"1235"),
        F(i4(1234567), u"#,##0.00,,", u"1.23"),
        F(i4(1234567), u"0,.0", u"1234.6"),
        F(i4(1234567), u"0.00E+00", u"1.23E+06"),
        F(i4(1234567), u"00.0E-0", u"12.3E5"),
        F(r8(0.00012), u"0.00E+00", u"1.20E-04"),
        F(r8(0.00012), u"0.00E-00", u"1.20E-04"),
        F(r8(12345), u"0.00e+00", u"1.23e+04"),
        F(r8(0), u"0.00E+00", u"0.00E+00"),
        F(r8(5551234567.0), u"(000) 000-0000", u"(555) 123-4567"),
        F(i4(12345), u"00\\-00", u"123-45"),
        F(i4(12345), u"0", u"12345"),
        F(i4(42), u"0 \"units\"", u"42 units"),
        F(r8(0.5), u"0%", u"50%"),
        F(r8(0.5), u"0.0%%", u"5000.0%%"),
        F(r8(1.5), u"0.##", u"1.5"),
        F(r8(1), u"0.##", u"1."),
        F(r8(1.25), u"#.0#", u"1.25"),
        F(r8(0.5), u"#.##", u".5"),
        F(r8(0.5), u".00", u".50"),
        F(r8(12.5), u".00", u"12.50"),
        F(ui8(18446744073709551615ull), u"#,##0", u"18,446,744,073,709,551,615"),
        F(i8(-9223372036854775807ll - 1), u"0", u"-9223372036854775808"),
        F(r8(1e20), u"0", u"100000000000000000000"),
        F(str(u"1234.5"), u"#,##0.00", u"1,234.50"),
        F(str(u"&HFF"), u"0", u"255"),
        FERR(str(u"abc"), u"0", DISP_E_TYPEMISMATCH),
        FERR(str(u"1e400"), u"0", DISP_E_OVERFLOW),
        FERR(r8(INFINITY), u"0", DISP_E_OVERFLOW),
        FERR(decimal(29, 0, 1), u"0", E_INVALIDARG),
    });
    /* a double at the top of its range: every digit shown */
    VARIANT big = r8(1e300);
    BSTR out = nullptr;
    // 1e300 is a 1 and 300 zeros, 301 characters. The length test comes before the indexing, so a
    // failed call with a NULL output is not read through.
    CHECK(VarFormat(&big, const_cast<LPOLESTR>(u"0"), 0, 0, 0, &out) == S_OK && SysStringLen(out) == 301 &&
          out[0] == '1' && out[300] == '0');
    SysFreeString(out);
}

void named_formats()
{
    // Names match in any case. Day 2 is 1 January 1900, and .525 of a day is 12.6 hours, hence
    // 12:36. The expected texts use US English conventions: the dollar sign, parentheses for
    // negative amounts, month before day.
    run({
        F(r8(1234.5), u"Currency", u"$1,234.50"),
        F(r8(-1234.5), u"Currency", u"($1,234.50)"),
        F(r8(0.5), u"currency", u"$0.50"),
        F(r8(1234.5), u"Fixed", u"1234.50"),
        F(r8(1234.5), u"Standard", u"1,234.50"),
        F(r8(0.123), u"Percent", u"12.30%"),
        F(r8(12345), u"Scientific", u"1.23E+04"),
        F(i4(-1), u"Yes/No", u"Yes"),
        F(i4(0), u"YES/NO", u"No"),
        F(r8(2.5), u"On/Off", u"On"),
        F(r8(1e20), u"General Number", u"1E+20"),
        F(r4(0.1f), u"General Number", u"0.1"),
        F(currency(15000), u"General Number", u"1.5"),
        F(i4(-1234567), u"General Number", u"-1234567"),
        F(date(2.525), u"General Date", u"1/1/1900 12:36:00 PM"),
        F(date(2.525), u"Long Date", u"Monday, January 01, 1900"),
        F(date(2.525), u"Medium Date", u"01-Jan-00"),
        F(date(2.525), u"Short Date", u"1/1/1900"),
        F(date(2.525), u"Long Time", u"12:36:00 PM"),
        F(date(2.525), u"Medium Time", u"12:36 PM"),
        F(date(2.525), u"Short Time", u"12:36"),
        /* a name is the whole text; quoted, it is text */
        F(i4(1), u"\"Fixed\"", u"Fixed"),
    });
}

/* No format: the value's own text. */
void own_texts()
{
    // A null and an empty format act alike. A date shows only the part that is there: day 0 at
    // midnight gives the time alone, day 2 at midnight the date alone. Infinity has a text here,
    // though a numeric format refuses it as an overflow.
    run({
        F(r8(1.5), nullptr, u"1.5"),
        F(r8(1.5), u"", u"1.5"),
        F(r4(0.1f), nullptr, u"0.1"),
        F(r8(1e20), nullptr, u"1E+20"),
        F(date(2.525), nullptr, u"1/1/1900 12:36:00 PM"),
        F(date(0), nullptr, u"12:00:00 AM"),
        F(date(2), nullptr, u"1/1/1900"),
        F(boolean(VARIANT_TRUE), nullptr, u"True"),
        F(boolean(VARIANT_FALSE), u"", u"False"),
        F(currency(15000), nullptr, u"1.5"),
        F(decimal(5, 0, 1), nullptr, u"0.00001"),
        F(decimal(2, DECIMAL_NEG, 12345), nullptr, u"-123.45"),
        F(var(VT_EMPTY), nullptr, u""),
        F(var(VT_NULL), nullptr, u""),
        F(str(u"x y"), nullptr, u"x y"),
        F(ui8(18446744073709551615ull), nullptr, u"18446744073709551615"),
        F(i2(-7), nullptr, u"-7"),
        F(r8(INFINITY), nullptr, u"1.#INF"),
        FERR(var(VT_ERROR), nullptr, DISP_E_TYPEMISMATCH),
        FERR(var(VT_I4 | VT_ARRAY), u"0", DISP_E_TYPEMISMATCH),
    });
}

/* One format over every type that holds a number. */
void every_type()
{
    // Scaled types are given raw: currency 1000000 is 100 in ten-thousandths, and the decimal is
    // 10000 with two places. VARIANT_TRUE is -1, so it shows as -1.00. The date counts as a plain
    // number because the format has number placeholders.
    run({
        F(i1(100), u"#,##0.00", u"100.00"),
        F(ui1(100), u"#,##0.00", u"100.00"),
        F(i2(100), u"#,##0.00", u"100.00"),
        F(ui2(100), u"#,##0.00", u"100.00"),
        F(i4(100), u"#,##0.00", u"100.00"),
        F(ui4(100), u"#,##0.00", u"100.00"),
        F(int_(100), u"#,##0.00", u"100.00"),
        F(uint_(100), u"#,##0.00", u"100.00"),
        F(i8(100), u"#,##0.00", u"100.00"),
        F(ui8(100), u"#,##0.00", u"100.00"),
        F(r4(100.0f), u"#,##0.00", u"100.00"),
        F(r8(100.0), u"#,##0.00", u"100.00"),
        F(currency(1000000), u"#,##0.00", u"100.00"),
        F(decimal(2, 0, 10000), u"#,##0.00", u"100.00"),
        F(date(100.0), u"#,##0.00", u"100.00"),
        F(str(u"100"), u"#,##0.00", u"100.00"),
        F(boolean(VARIANT_TRUE), u"#,##0.00", u"-1.00"),
        F(var(VT_EMPTY), u"#,##0.00", u"0.00"),
    });
}

// Worked weeks: in 2000, with Sunday first and mode 1, Saturday 1 January is a week by itself, so
// Sunday 31 December opens week 54. Modes 2 and 3 count that 1 January to the last week of 1999.
// With Monday first and mode 2, the week of 29 December 2008 has four days in 2009 and so is week
// 1.
void date_tokens()
{
    // The fraction of a negative date still counts forward from midnight: -1.25 is day -1, 29
    // December 1899, at 06:00. 2958465.9999999 is refused because it rounds to midnight of a day
    // past the range. An m means minutes when it follows an hour, even with quoted text between,
    // and the month otherwise. yyyyy is read as yyyy and then y, the day of the year, giving 1900
    // and 1.
    run({
        /* the range ends and before 1900 */
        F(date(-657434), u"yyyy-mm-dd", u"100-01-01"),
        F(date(2958465.99998), u"yyyy-mm-dd hh:nn:ss", u"9999-12-31 23:59:58"),
        F(date(-1.25), u"yyyy-mm-dd hh:nn", u"1899-12-29 06:00"),
        F(date(-36522), u"dddd d mmmm yyyy", u"Wednesday 1 January 1800"),
        FERR(date(2958466), u"yyyy", E_INVALIDARG),
        FERR(date(-657435), u"yyyy", E_INVALIDARG),
        FERR(date(2958465.9999999), u"yyyy", E_INVALIDARG),
        FERR(r8(2958466), u"yyyy", DISP_E_OVERFLOW),
        /* hours, designators and minutes */
        F(date(1.5), u"d mmmm yyyy h AM/PM", u"31 December 1899 12 PM"),
        F(date(0.0), u"h AMPM", u"12 AM"),
        F(date(0.0), u"hh:nn:ss", u"00:00:00"),
        F(date(0.75), u"h am/PM", u"6 PM"),
        F(date(2.525), u"h m", u"12 36"),
        F(date(2.525), u"h \"x\" m", u"12 x 36"),
        F(date(2.525), u"m h", u"1 12"),
        F(date(2.525), u"c", u"1/1/1900 12:36:00 PM"),
        F(date(2.525), u"ddddd", u"1/1/1900"),
        F(date(2.525), u"dddddd", u"Monday, January 01, 1900"),
        F(date(2.525), u"ttttt", u"12:36:00 PM"),
        F(date(2.525), u"d/m/yy", u"1/1/00"),
        F(date(2.525), u"\"day\" d", u"day 1"),
        F(date(2.525), u"\\d d", u"d 1"),
        F(date(2.525), u"DD MMM", u"01 Jan"),
        F(date(2.525), u"yyyyy", u"19001"),
        /* the first day of the week: 0 is the locale's, Sunday */
        FW(date(0.0), u"w", 0, 0, u"7"),
        FW(date(0.0), u"w", 2, 0, u"6"),
        /* weeks of the year: 1 January 2000 is a Saturday */
        FW(date(36526), u"ww", 1, 1, u"1"),
        FW(date(36526), u"ww", 1, 0, u"1"),
        FW(date(36526), u"ww", 1, 3, u"52"),
        FW(date(36526), u"ww", 1, 2, u"52"),
        FW(date(36891), u"ww", 1, 1, u"54"), /* 31 December 2000 */
        FW(date(39811), u"ww", 2, 2, u"1"),  /* 29 December 2008: week 1 of 2009 */
        FW(date(40179), u"ww", 2, 2, u"53"), /* 1 January 2010 */
        FW(date(40178), u"ww", 2, 3, u"52"), /* 31 December 2009 */
        /* numbers and texts as dates */
        F(i4(2), u"yyyy-mm-dd", u"1900-01-01"),
        F(str(u"1/2/2000"), u"yyyy-mm-dd", u"2000-01-02"),
        F(str(u"2.5"), u"d h", u"1 12"),
        FERR(str(u"testing"), u"yyyy", DISP_E_TYPEMISMATCH),
    });
}

// An @ without a character becomes a space and an & becomes nothing. Filling runs from the right,
// so "ab" in four @ gets its spaces in front; an exclamation mark fills from the left. Text longer
// than the placeholders is not cut: "testing" through one @ comes out whole.
void text_placeholders()
{
    // Values that are not strings are first turned into their own text and then placed, so 42 is
    // padded like "42" and a date arrives in its general form.
    run({
        F(str(u"testing"), u"!@@@@@@@@@@", u"testing   "),
        F(str(u"ab"), u"@@@@", u"  ab"),
        F(str(u"ab"), u"&&&&", u"ab"),
        F(str(u"ab"), u"!@@@@", u"ab  "),
        F(str(u""), u"@@", u"  "),
        F(str(u"testing"), u"\"<\"@", u"<testing"),
        F(str(u"\u00e9t\u00e9"), u">@", u"\u00c9T\u00c9"),
        F(str(u"\u00c0B\u0178"), u"<&", u"\u00e0b\u00ff"),
        F(i4(42), u"@@@@", u"  42"),
        F(date(2.525), u"@", u"1/1/1900 12:36:00 PM"),
        F(boolean(VARIANT_TRUE), u"@", u"True"),
        F(r8(1.5), u">@", u"1.5"),
    });
}

/* Texts that end inside quotes or after a backslash are refused; long
   texts are written in full. */
void format_texts()
{
    // The row 0;" fails although 1 would use the first section: the whole format is checked, not
    // just the section chosen.
    run({
        FERR(i4(1), u"\"abc", E_INVALIDARG),
        FERR(i4(1), u"0\\", E_INVALIDARG),
        FERR(i4(1), u"\"", E_INVALIDARG),
        FERR(i4(1), u"0;\"", E_INVALIDARG),
        FERR(str(u"x"), u"@\\", E_INVALIDARG),
        FERR(date(1), u"d \"", E_INVALIDARG),
    });

    std::u16string zeros(100000, u'0');
    std::u16string escapes = u"0";
    for (int i = 0; i < 100000; i++)
        escapes += u"\\x";
    std::u16string quoted = u"\"" + std::u16string(300000, u'q') + u"\"0";
    std::u16string days;
    for (int i = 0; i < 5000; i++)
        days += u"d ";
    struct {
        int line;
        // A reference to one of the strings built above, which must outlive the array; the
        // expected text is held by value.
        const std::u16string &format;
        std::u16string expected;
    } long_cases[] = {
        {__LINE__, zeros, std::u16string(99999, u'0') + u"7"},
        {__LINE__, escapes, u"7" + std::u16string(100000, u'x')},
        {__LINE__, quoted, std::u16string(300000, u'q') + u"7"},
    };
    for (const auto &c : long_cases) {
        // A digit other than zero, so that the value can be told from the padding zeros in the
        // first case.
        VARIANT in = i4(7);
        BSTR out = nullptr;
        HRESULT hr = VarFormat(&in, const_cast<LPOLESTR>(c.format.c_str()), 0, 0, 0, &out);
        // Compared in full as UTF-16, with the texts kept out of the message because they run to
        // hundreds of thousands of characters.
        check::that(hr == S_OK && out && std::u16string(out, SysStringLen(out)) == c.expected, __FILE__, c.line,
                    "a long format text, hr " + std::to_string(hr));
        SysFreeString(out);
    }
    VARIANT d = date(7);
    BSTR out = nullptr;
    HRESULT hr = VarFormat(&d, const_cast<LPOLESTR>(days.c_str()), 0, 0, 0, &out);
    // Day 7 is 6 January 1900, so each "d " gives "6 ": 5000 pairs are 10000 characters, with the
    // last 6 at index 9998 and a space after it.
    CHECK(hr == S_OK && SysStringLen(out) == 10000 && out[0] == '6' && out[9998] == '6');
    SysFreeString(out);

    /* a long run of any one character, with every kind of value: each is
       read in one pass (a run of commas, of letters, of placeholders) */
    for (char16_t c : std::u16string(u"0#.,%Ee+\"\\;@&<>!dwmqyhnsctaAP/: x")) {
        // A scan that started over at each character would need billions of steps for a run this
        // long. That would show as a very slow test, since no time is measured here.
        std::u16string run(100000, c);
        VARIANT values[] = {r8(-1234.5), date(2.5), str(u"xy"), var(VT_NULL)};
        for (VARIANT &v : values) {
            BSTR s = nullptr;
            hr = VarFormat(&v, const_cast<LPOLESTR>(run.c_str()), 0, 0, 0, &s);
            // Which of the three codes comes back depends on the character and the value, so only
            // an unexpected code fails; the output text is not compared.
            check::that(hr == S_OK || hr == E_INVALIDARG || hr == DISP_E_TYPEMISMATCH, __FILE__, __LINE__,
                        "a run of '" + narrow(&c, 1) + "': hr " + std::to_string(hr));
            SysFreeString(s);
        }
    }

    /* format texts whose terminator is the last readable character: no
       character after it is read, whatever the text */
    guard_page guard;
    CHECK(guard.ready());
    // Most of these stop inside a token: an open quote, a lone backslash, half of an AM/PM mark,
    // an exponent without digits, a format name one letter short. A parser that looks ahead
    // without testing for the terminator would step past the end.
    static const char16_t *const texts[] = {u"\"abc", u"0\\", u"0.00", u"@@@", u"dd mm", u"am/", u"a/",
                                            u"ttt", u"E+", u"0E+", u"0,", u"\"", u";;;", u"General Numbe"};
    for (const char16_t *t : texts) {
        // The count includes the terminator, so that it, and not the last letter, is what sits at
        // the end of the readable memory.
        size_t n = std::char_traits<char16_t>::length(t) + 1;
        LPOLESTR at = guard.at_end(t, n);
        VARIANT values[] = {i4(5), date(2.5), str(u"xy")};
        for (VARIANT &v : values) {
            BSTR s = nullptr;
            hr = VarFormat(&v, at, 0, 0, 0, &s);
            CHECK(hr == S_OK || hr == E_INVALIDARG || hr == DISP_E_TYPEMISMATCH);
            SysFreeString(s);
        }
    }
}

void arguments()
{
    VARIANT in = i4(1);
    BSTR out = reinterpret_cast<BSTR>(1);
    CHECK(VarFormat(&in, nullptr, 0, 0, 0, nullptr) == E_INVALIDARG);
    CHECK(VarFormat(nullptr, nullptr, 0, 0, 0, &out) == E_INVALIDARG && out == nullptr);
    // Pairs of first day and first week, each with one value outside 0 to 7 or 0 to 3: just past
    // the limit, then the extremes of int.
    const int bad_days[][2] = {{-1, 0}, {8, 0}, {0, -1}, {0, 4}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto &d : bad_days) {
        // Set again on each pass, because the call before left NULL here and the check would
        // otherwise pass on that old value.
        out = reinterpret_cast<BSTR>(1);
        CHECK(VarFormat(&in, const_cast<LPOLESTR>(u"0"), d[0], d[1], 0, &out) == E_INVALIDARG && out == nullptr);
    }
    for (int day = 0; day <= 7; day++)
        for (int week = 0; week <= 3; week++) {
            out = nullptr;
            // The week format makes the call use both arguments, so the 32 valid pairs are really
            // exercised and not merely accepted.
            CHECK(VarFormat(&in, const_cast<LPOLESTR>(u"ww"), day, week, 0, &out) == S_OK);
            SysFreeString(out);
        }

    /* by reference: read through, one level of VT_VARIANT */
    LONG five = 5;
    // The rows copy these variants but not what they point at, so five and inner must stay alive
    // until run returns.
    VARIANT ref = var(VT_I4 | VT_BYREF);
    V_I4REF(&ref) = &five;
    VARIANT inner = str(u"abc");
    VARIANT vref = var(VT_VARIANT | VT_BYREF);
    V_VARIANTREF(&vref) = &inner;
    VARIANT null_ref = var(VT_I4 | VT_BYREF);
    V_I4REF(&null_ref) = nullptr;
    run({
        F(ref, u"0.0", u"5.0"),
        F(vref, u">@", u"ABC"),
        FERR(null_ref, u"0", E_INVALIDARG),
    });
}

struct number_case {
    int line;
    VARIANT in;
    // For places, -1 means the default, two in these rows. For the other three, -1 is yes, 0 is no
    // and -2 takes the default; other values are refused.
    int places, lead, parens, group;
    HRESULT hr;
    const char16_t *expected;
};

#define N(in, places, lead, parens, group, text) {__LINE__, in, places, lead, parens, group, S_OK, text}
#define NERR(in, places, lead, parens, group, hr) {__LINE__, in, places, lead, parens, group, hr, nullptr}

void format_number()
{
    // Without a leading zero 0.5 is .50, yet 0 with no places is still "0" and not an empty text.
    // Parentheses follow the rounded value, so -0.004 at two places is plain 0.00. Places beyond
    // the value's own digits are filled with zeros: 5 at scale 28 shown with 30 places ends in
    // 500. VT_NULL is a type mismatch here, whereas VarFormat gives it an empty text.
    const number_case cases[] = {
        N(r8(1234.5678), 2, -2, -2, -2, u"1,234.57"),
        N(r8(0.5), 2, 0, 0, 0, u".50"),
        N(r8(0.5), 2, -1, 0, 0, u"0.50"),
        N(r8(0.5), 2, -2, 0, 0, u"0.50"),
        N(r8(-1234.5), 1, -1, -1, -1, u"(1,234.5)"),
        N(r8(-1234.5), 1, -1, 0, -1, u"-1,234.5"),
        N(r8(-1234.5), 1, -1, -2, -1, u"-1,234.5"),
        N(r8(-0.004), 2, -1, -1, 0, u"0.00"),
        N(r8(2.5), 0, 0, 0, 0, u"3"),
        N(r8(0), 0, 0, 0, 0, u"0"),
        N(r8(0), 2, 0, 0, 0, u".00"),
        N(r8(1), -1, 0, 0, 0, u"1.00"),
        N(r8(1234567), 0, -1, 0, -1, u"1,234,567"),
        N(r8(1234567), 0, -1, 0, 0, u"1234567"),
        N(currency(-12345), 3, -1, 0, 0, u"-1.235"),
        N(str(u"-1"), 2, 0, -1, 0, u"(1.00)"),
        N(boolean(VARIANT_TRUE), 1, 0, 0, 0, u"-1.0"),
        N(var(VT_EMPTY), 2, -1, 0, 0, u"0.00"),
        N(decimal(28, 0, 5), 30, -1, 0, 0, u"0.000000000000000000000000000500"),
        N(r8(-2.25), 6, -1, -1, 0, u"(2.250000)"),
        N(r8(-2.25), 6, -1, 0, 0, u"-2.250000"),
        N(r8(0.125), 9, 0, 0, 0, u".125000000"),
        NERR(r8(1), -2, 0, 0, 0, E_INVALIDARG),
        NERR(r8(1), 0x3FFFFFF0, 0, 0, 0, E_INVALIDARG),
        NERR(r8(1), 0x7FFFFFFF, -1, -1, -1, E_INVALIDARG),
        NERR(r8(1), 2, 1, 0, 0, E_INVALIDARG),
        NERR(r8(1), 2, 0, -3, 0, E_INVALIDARG),
        NERR(r8(1), 2, 0, 0, 5, E_INVALIDARG),
        NERR(str(u"abc"), 2, 0, 0, 0, DISP_E_TYPEMISMATCH),
        NERR(var(VT_NULL), 2, 0, 0, 0, DISP_E_TYPEMISMATCH),
    };
    for (const number_case &c : cases) {
        VARIANT in = c.in;
        BSTR out = reinterpret_cast<BSTR>(1);
        HRESULT hr = VarFormatNumber(&in, c.places, c.lead, c.parens, c.group, 0, &out);
        std::string what = "hr " + std::to_string(hr) + ", out \"" + (hr == S_OK ? narrow(out) : "-") + "\"";
        if (c.hr == S_OK) {
            check::that(hr == S_OK && narrow(out) == narrow(c.expected), __FILE__, c.line,
                        what + ", expected \"" + narrow(c.expected) + "\"");
            SysFreeString(out);
        } else {
            check::that(hr == c.hr && out == nullptr, __FILE__, c.line, what + ", expected an error");
        }
    }
    // Many places cost the text they make: twenty million zeros after the
    // separator, and the parenthesis after them.
    const int many = 20000000;
    VARIANT minus_one = r8(-1);
    BSTR long_text = nullptr;
    if (CHECK(VarFormatNumber(&minus_one, many, -1, -1, 0, 0, &long_text) == S_OK)) {
        UINT n = SysStringLen(long_text);
        // Three characters "(1." before the zeros and one ")" after them make the four extra. A
        // wrong length clears the flag, which skips the loop and the indexing below.
        bool zeros = n == static_cast<UINT>(many) + 4;
        for (UINT i = 3; zeros && i + 1 < n; i++)
            zeros = long_text[i] == u'0';
        CHECK_MSG(zeros && narrow(long_text, 3) == "(1." && long_text[n - 1] == u')',
                  "twenty million places: \"(1.\", the zeros, \")\"");
        SysFreeString(long_text);
    }
    VARIANT in = r8(1);
    CHECK(VarFormatNumber(&in, 2, 0, 0, 0, 0, nullptr) == E_INVALIDARG);
    BSTR out = reinterpret_cast<BSTR>(1);
    CHECK(VarFormatNumber(nullptr, 2, 0, 0, 0, 0, &out) == E_INVALIDARG && out == nullptr);
}

} // namespace

int main()
{
    sections();
    rounding();
    number_placeholders();
    named_formats();
    own_texts();
    every_type();
    date_tokens();
    text_placeholders();
    format_texts();
    arguments();
    format_number();
    return check::summary("oleaut32_formatting");
}
