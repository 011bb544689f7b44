// The floating targets held to exact results: VT_R4, VT_R8 and VT_DATE at
// both ends of their ranges from every kind of source, one rounding to
// the target's own precision, ties broken by digits far beyond the 64th,
// NaN and the infinities refused, and VarR8Round half to even at any
// number of places.  Every expected value is written as decimal text and
// read by the C library (this program never changes its locale), so the
// expectation is the correctly rounded value of that text.  A failed
// conversion must leave its output alone.
#include <windows.h>
#include <oleauto.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check.h"
#include "values.h"

namespace {

const double nan_value = std::nan("");
const double inf = INFINITY;

// Declared without a body, so only float and double, specialised below, can be read. A float goes
// through strtof and not strtod plus a cast: a second rounding from double to float could move the
// expectation itself by one unit near a tie.
template <class T> T from_text(const char *text);
template <> float from_text<float>(const char *text) { return strtof(text, nullptr); }
template <> double from_text<double>(const char *text) { return strtod(text, nullptr); }

// One conversion and its outcome. The line is taken where the row is written, so a failure points
// at the row and not at the loop. When hr is S_OK, expected must be non-null because run_rows
// parses it; in the error rows it is nullptr and is not read.
template <class S> struct row {
    int line;
    S in;
    HRESULT hr;
    const char *expected; /* the expected value as decimal text */
};

// Compares bytes where == would compare values, so 0 and -0 differ and a NaN equals its own copy.
// It proves that an output was not written.
template <class T> bool same_bits(T a, T b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Runs call on each row and reports through check::that. S and T are given explicitly by RUN and F
// is deduced from the lambda.
template <class S, class T, class F> void run_rows(const char *name, F call, const row<S> *rows, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const row<S> &r = rows[i];
        // A marker that is no row's expected value. For a float it is rounded once here, and the
        // later comparison uses this rounded copy, so no conversion can disturb it.
        const T before = static_cast<T>(-12345.6789);
        T out = before;
        HRESULT hr = call(r.in, &out);
        char shown[96];
        // 17 significant digits identify a double uniquely, and widening a float to double is
        // exact, so the printed value tells neighbouring results apart.
        snprintf(shown, sizeof shown, ": hr 0x%08lx, out %.17g", static_cast<unsigned long>(hr),
                 static_cast<double>(out));
        std::string what = std::string(name) + " case at line " + std::to_string(r.line) + shown;
        // Success compares by value: a result of -0 matches "0", and a NaN result matches nothing
        // and fails.
        if (r.hr == S_OK) {
            T want = from_text<T>(r.expected);
            check::that(hr == S_OK && out == want, __FILE__, r.line, what + ", expected " + r.expected);
        } else {
            // The exact error code is needed, not just some failure, and the output must still
            // hold the marker bit for bit.
            check::that(hr == r.hr && same_bits(out, before), __FILE__, r.line,
                        what + ", expected the error code and an untouched output");
        }
    }
}

// The generic lambda lets one template call functions of different signatures. The macro needs a
// real array, since sizeof on a pointer would give a wrong count. decltype on the plain member
// access yields the declared type S, without the const of the array.
#define RUN(fn, T, rows) \
    run_rows<decltype(rows[0].in), T>(#fn, [](auto in, T *out) { return fn(in, out); }, rows, \
                                      sizeof(rows) / sizeof(rows[0]))
// __LINE__ expands where the macro is used, which gives each row its own number. An argument such
// as dec(0, 0, 0, 1) passes as one because its commas are inside parentheses.
#define R(in, text) {__LINE__, in, S_OK, text}
#define OF(in) {__LINE__, in, DISP_E_OVERFLOW, nullptr}
#define ERR(in, hr) {__LINE__, in, hr, nullptr}

// The API takes a DECIMAL by address while RUN passes the row's value, so these wrappers take a
// copy and pass its address.
HRESULT r4_from_dec(DECIMAL d, float *out) { return VarR4FromDec(&d, out); }
HRESULT r8_from_dec(DECIMAL d, double *out) { return VarR8FromDec(&d, out); }
HRESULT date_from_dec(DECIMAL d, DATE *out) { return VarDateFromDec(&d, out); }
// 1033 is the US English locale: a point for decimals, a comma for thousands and $ for currency,
// whatever the user's own settings are.
HRESULT r4_from_str(const char16_t *s, float *out) { return VarR4FromStr(s, 1033, 0, out); }
HRESULT r8_from_str(const char16_t *s, double *out) { return VarR8FromStr(s, 1033, 0, out); }

/* 2^128 - 2^103, half way between FLT_MAX and 2^128: it and everything
   above it round to infinity, everything below to FLT_MAX. */
const double float_edge = 340282356779733661637539395458142568448.0;

void float_range()
{
    // FLT_MAX is 2^128 - 2^104 and its last mantissa bit is 1, so the tie at float_edge goes to
    // the even side, 2^128, and overflows; the double just below it still gives FLT_MAX. At the
    // small end there is no error: 5e-324 becomes 0, while the smallest subnormal float is kept.
    const row<double> from_r8[] = {
        R(FLT_MAX, "3.4028234663852886e38"), R(-FLT_MAX, "-3.4028234663852886e38"),
        R(std::nextafter(float_edge, 0.0), "3.4028234663852886e38"), OF(float_edge), OF(-float_edge),
        R(-std::nextafter(float_edge, 0.0), "-3.4028234663852886e38"), OF(DBL_MAX), OF(nan_value), OF(inf), OF(-inf),
        R(5e-324, "0"), R(1.401298464324817e-45, "1.401298464324817e-45"), R(0.1, "0.1"),
        /* half way between 1 and the next float: to even */
        R(1.000000059604644775390625, "1"), R(1.0000001788139343, "1.0000002384185791")};
    RUN(VarR4FromR8, float, from_r8);
    // 2958465.5 is below 2^22, where floats are at most a quarter apart, so the half day survives
    // exactly.
    const row<double> from_date[] = {R(2958465.5, "2958465.5"), OF(nan_value), OF(-inf)};
    RUN(VarR4FromDate, float, from_date);
}

/* An exact source is rounded once, to float: never through a double. */
void float_once()
{
    // 0x8000008000000001 is 2^63 + 2^39 + 1. Floats there are 2^40 apart, so it lies just above a
    // tie and goes up to 2^63 + 2^40. A double would drop the final 1, leave the exact tie, and
    // then round down to 2^63, which is the second row's answer.
    const row<unsigned long long> from_ui8[] = {R(0x8000008000000001ull, "9223373136366403584"),
                                     R(0x8000008000000000ull, "9223372036854775808"),
                                     R(18446744073709551615ull, "18446744073709551616"), R(16777217, "16777216"),
                                     R(16777219, "16777220")};
    RUN(VarR4FromUI8, float, from_ui8);
    // The same trap with a negative value: the magnitude is 2^62 + 2^38 + 1 and floats there are
    // 2^39 apart, so the result moves away from zero.
    const row<long long> from_i8[] = {R(-0x4000004000000001ll, "-4611686568183201792"),
                                   R(-9223372036854775807ll - 1, "-9223372036854775808")};
    RUN(VarR4FromI8, float, from_i8);
    // 2^24 + 1 and 2^24 + 3 both lie between two floats. The first goes down to 16777216 and the
    // second up to 16777220, as the even mantissa is on a different side.
    const row<LONG> from_i4[] = {R(2147483647, "2147483648"), R(16777217, "16777216"), R(-16777219, "-16777220")};
    RUN(VarR4FromI4, float, from_i4);
    // Currency is a 64-bit count of ten-thousandths: cy(-6000) is -0.6 and cy(167772170000) is
    // 16777217, a tie that goes to 16777216.
    const row<CY> from_cy[] = {R(cy(9223372036854775807ll), "922337203685477.5807"),
                               R(cy(-9223372036854775807ll - 1), "-922337203685477.5808"), R(cy(-6000), "-0.6"),
                               R(cy(1), "0.0001"), R(cy(167772170000ll), "16777216")};
    RUN(VarR4FromCy, float, from_cy);
    // The arguments are scale, sign byte, high 32 bits and low 64 bits. A scale above 28 or a sign
    // byte other than 0 and 0x80 is an invalid argument and not an overflow.
    const row<DECIMAL> from_dec[] = {R(dec(0, 0, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull), "79228162514264337593543950335"),
                                     R(dec(28, 0x80, 0, 1), "-1e-28"), R(dec(5, 0, 0, 123456789), "1234.56789"),
                                     R(dec(0, 0x80, 0, 0), "0"), ERR(dec(29, 0, 0, 1), E_INVALIDARG),
                                     ERR(dec(0, 0x81, 0, 1), E_INVALIDARG)};
    RUN(r4_from_dec, float, from_dec);
    // The first two texts differ by one in the last digit and enclose float_edge. Hexadecimal text
    // is read as unsigned, so &HFFFFFFFF is 4294967295 and rounds to 2^32 instead of giving -1; a
    // 65-bit one overflows although a float could hold its size.
    const row<const char16_t *> from_str[] = {
        R(u"3.4028235677973366e38", "3.4028234663852886e38"), OF(u"3.4028235677973367e38"),
        OF(u"340282356779733661637539395458142568448"), OF(u"-1e39"), R(u"1e-50", "0"),
        /* a tie for a double, just above one for a float */
        R(u"1.0000000596046447753906250000001", "1.0000001192092896"),
        R(u"1.000000059604644775390625", "1"), R(u"&HFFFFFFFF", "4294967296"), OF(u"&H1FFFFFFFFFFFFFFFF"),
        R(u"0.6", "0.6"), ERR(nullptr, DISP_E_TYPEMISMATCH), ERR(u"1.5e", DISP_E_TYPEMISMATCH)};
    RUN(r4_from_str, float, from_str);
    // VARIANT_TRUE is -1, and a value that is neither TRUE nor FALSE passes through as its number.
    const row<VARIANT_BOOL> from_bool[] = {R(VARIANT_TRUE, "-1"), R(VARIANT_FALSE, "0"), R(32767, "32767")};
    RUN(VarR4FromBool, float, from_bool);
}

void double_range()
{
    // Widening is exact, so -0.6f arrives as the long decimal that the float really holds, not as
    // the double nearest to -0.6.
    const row<float> from_r4[] = {R(FLT_MAX, "3.4028234663852886e38"), R(-0.6f, "-0.60000002384185791015625"),
                                  OF(static_cast<float>(nan_value)), OF(static_cast<float>(inf)),
                                  OF(-static_cast<float>(inf))};
    RUN(VarR8FromR4, double, from_r4);
    const row<double> from_date[] = {R(-657434.5, "-657434.5"), OF(nan_value), OF(inf)};
    RUN(VarR8FromDate, double, from_date);
    // Doubles are 2 apart above 2^53. 2^53 + 1 is a tie that goes down and 2^53 + 3 one that goes
    // up.
    const row<long long> from_i8[] = {R(-9223372036854775807ll - 1, "-9223372036854775808"),
                                   R(9007199254740993ll, "9007199254740992"), R(9007199254740995ll, "9007199254740996"),
                                   R(9223372036854775807ll, "9223372036854775808")};
    RUN(VarR8FromI8, double, from_i8);
    // 18446744073709549568 is 2^64 - 2048, the largest double below 2^64, and must come back
    // unchanged.
    const row<unsigned long long> from_ui8[] = {R(18446744073709551615ull, "18446744073709551616"),
                                     R(18446744073709549568ull, "18446744073709549568")};
    RUN(VarR8FromUI8, double, from_ui8);
    // 90071992547409930 units exceed 2^53. Turned into a double first they become ...936, and
    // dividing by 10000 then gives 9007199254740.994140625; the single rounding of
    // 9007199254740.993 is 9007199254740.9921875.
    const row<CY> from_cy[] = {R(cy(9223372036854775807ll), "922337203685477.5807"),
                               R(cy(-9223372036854775807ll - 1), "-922337203685477.5808"),
                               R(cy(90071992547409930ll), "9007199254740.993"), R(cy(-6000), "-0.6"),
                               R(cy(0), "0")};
    RUN(VarR8FromCy, double, from_cy);
    // 10^22 is the largest power of ten a double holds exactly, so 2^53 - 1 at scale 22 is one
    // exact division. At scale 23 with 2^53 + 1 neither operand is exact. Scale and sign are
    // checked even when the mantissa is zero.
    const row<DECIMAL> from_dec[] = {
        R(dec(0, 0, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull), "79228162514264337593543950335"),
        R(dec(28, 0x80, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull), "-7.9228162514264337593543950335"),
        R(dec(28, 0, 0, 1), "1e-28"), R(dec(22, 0, 0, 9007199254740991ull), "9.007199254740991e-7"),
        R(dec(23, 0, 0, 9007199254740993ull), "9.007199254740993e-8"), ERR(dec(29, 0, 0, 0), E_INVALIDARG),
        ERR(dec(0, 0x40, 0, 0), E_INVALIDARG)};
    RUN(r8_from_dec, double, from_dec);
    double out = 5;
    CHECK_MSG(VarR8FromDec(nullptr, &out) == E_INVALIDARG && out == 5, "a NULL DECIMAL");
}

/* Texts: correctly rounded from all their digits, the 65th and later ones
   breaking a tie. */
void double_texts()
{
    // The smallest subnormal is about 4.94e-324. Half of it is 2.47032822920623272...e-324, so the
    // text ending in 27 gives 0 and the one ending in 28 gives the subnormal. Underflow is a
    // success with 0, while overflow is an error.
    const row<const char16_t *> from_str[] = {
        R(u"0.1", "0.1"), R(u"1,234.5", "1234.5"), R(u"(1.5)", "-1.5"), R(u"$1.5", "1.5"), R(u" 2.5e-3 ", "0.0025"),
        /* 1 + 2^-53, half way between 1 and the next double */
        R(u"1.00000000000000011102230246251565404236316680908203125", "1"),
        R(u"1.000000000000000111022302462515654042363166809082031250000000000000001",
          "1.0000000000000002220446049250313"),
        R(u"1.00000000000000011102230246251565404236316680908203124999999999999999999", "1"),
        R(u"1.7976931348623157e308", "1.7976931348623157e308"), OF(u"1.7976931348623159e308"), OF(u"1e400"),
        OF(u"-1e400"), R(u"1e-400", "0"), R(u"4.9406564584124654e-324", "4.9406564584124654e-324"),
        R(u"2.4703282292062327e-324", "0"), R(u"2.4703282292062328e-324", "4.9406564584124654e-324"),
        R(u"123456789012345678901234567890", "123456789012345678901234567890"), R(u"&H7FFFFFFFFFFFFFFF",
          "9223372036854775808"), OF(u"&H10000000000000000"), ERR(nullptr, DISP_E_TYPEMISMATCH),
        ERR(u"", DISP_E_TYPEMISMATCH), ERR(u"1.5e", DISP_E_TYPEMISMATCH), ERR(u"1 5", DISP_E_TYPEMISMATCH)};
    RUN(r8_from_str, double, from_str);
    /* 300 digits: the power of ten follows the dropped ones */
    std::u16string big = u"1";
    big.append(299, u'0');
    double out = 0;
    CHECK_MSG(VarR8FromStr(big.c_str(), 1033, 0, &out) == S_OK && out == 1e299, "1 and 299 zeros");
    /* the parser's own path into VT_R4 rounds once too */
    NUMPARSE np;
    BYTE digits[64];
    // On input cDig is the capacity of the digit buffer. The text has 32 digits and the last one
    // alone lifts it above the tie, so the buffer must have room for them all.
    np.cDig = 64;
    np.dwInFlags = NUMPRS_STD;
    VARIANT v;
    HRESULT hr = VarParseNumFromStr(u"1.0000000596046447753906250000001", 1033, 0, &np, digits);
    // VTBIT_R4 is the only permitted target, so the result cannot come back as another type. After
    // a failed parse the error is kept and v, which is not initialised, is not read.
    hr = SUCCEEDED(hr) ? VarNumFromParseNum(&np, digits, VTBIT_R4, &v) : hr;
    CHECK_MSG(hr == S_OK && V_VT(&v) == VT_R4 && V_R4(&v) == 1.0000001192092896f,
              "VarNumFromParseNum rounds to VT_R4 once");
}

void date_range()
{
    // Both limits are exclusive: -657435 and 2958466 are refused while the doubles next to them on
    // the inside are accepted. A fraction is therefore allowed after the last whole day at either
    // end.
    const row<double> from_r8[] = {OF(-657435.0), R(std::nextafter(-657435.0, 0.0), "-657434.99999999988"),
                                   R(-657434.0, "-657434"), R(2958465.0, "2958465"),
                                   R(std::nextafter(2958466.0, 0.0), "2958465.9999999995"), OF(2958466.0),
                                   OF(nan_value), OF(inf), OF(-inf), R(-0.25, "-0.25")};
    RUN(VarDateFromR8, DATE, from_r8);
    const row<float> from_r4[] = {OF(2958466.0f), R(2958465.0f, "2958465"), OF(-657435.0f),
                                  OF(static_cast<float>(nan_value))};
    RUN(VarDateFromR4, DATE, from_r4);
    const row<LONG> from_i4[] = {OF(-657435), R(-657434, "-657434"), R(2958465, "2958465"), OF(2958466),
                                 OF(-2147483647 - 1), OF(2147483647)};
    RUN(VarDateFromI4, DATE, from_i4);
    const row<unsigned long long> from_ui8[] = {R(2958465, "2958465"), OF(2958466), OF(18446744073709551615ull)};
    RUN(VarDateFromUI8, DATE, from_ui8);
    const row<long long> from_i8[] = {OF(-657435), OF(-9223372036854775807ll - 1), R(-657434, "-657434")};
    RUN(VarDateFromI8, DATE, from_i8);
    // One unit is 0.0001, so 29584659999 is the last amount below 2958466 and one unit more
    // overflows.
    const row<CY> from_cy[] = {R(cy(29584659999ll), "2958465.9999"), OF(cy(29584660000ll)),
                               R(cy(-6574349999ll), "-657434.9999"), OF(cy(-6574350000ll)), R(cy(-6000), "-0.6"),
                               OF(cy(9223372036854775807ll))};
    RUN(VarDateFromCy, DATE, from_cy);
    const row<DECIMAL> from_dec[] = {R(dec(1, 0, 0, 29584659), "2958465.9"), OF(dec(0, 0, 0, 2958466)),
                                     OF(dec(0, 0x80, 0xFFFFFFFF, 0)), ERR(dec(0, 0x01, 0, 0), E_INVALIDARG)};
    RUN(date_from_dec, DATE, from_dec);

    /* the change of type to VT_DATE keeps the same range */
    const struct {
        int line;
        LONG in;
        HRESULT hr;
    } changes[] = {{__LINE__, -657435, DISP_E_OVERFLOW}, {__LINE__, -657434, S_OK}, {__LINE__, 2958465, S_OK},
                   {__LINE__, 2958466, DISP_E_OVERFLOW}};
    for (const auto &c : changes) {
        VARIANT src, dst;
        VariantInit(&src);
        // VariantChangeTypeEx clears its destination before it stores a result, so dst must be a
        // valid VARIANT beforehand.
        VariantInit(&dst);
        V_VT(&src) = VT_I4;
        V_I4(&src) = c.in;
        HRESULT hr = VariantChangeTypeEx(&dst, &src, 1033, 0, VT_DATE);
        // The payload is looked at only after S_OK. A LONG converts to double exactly, so == is a
        // fair test.
        check::that(hr == c.hr && (hr != S_OK || (V_VT(&dst) == VT_DATE && V_DATE(&dst) == c.in)), __FILE__, c.line,
                    "VariantChangeTypeEx to VT_DATE: hr " + std::to_string(static_cast<unsigned long>(hr)));
    }
}

/* VarR8Round: the value as held, rounded at the n-th place, halves to the
   even digit, for negative values and any number of places. */
void round_places()
{
    // Take 9.5367431640625e-7 at 19 places: it is 9536743164062.5 units of 1e-19, a tie that stays
    // at the even ...062. At 18 places it is 953674316406.25 units and simply goes down. A double
    // of 2^52 or more has no fraction, so 4503599627370497 must not change.
    const struct {
        int line;
        double in;
        int digits;
        HRESULT hr;
        const char *expected;
    } rows[] = {
        {__LINE__, 0.5, 0, S_OK, "0"},
        {__LINE__, 1.5, 0, S_OK, "2"},
        {__LINE__, 2.5, 0, S_OK, "2"},
        {__LINE__, -0.5, 0, S_OK, "0"},
        {__LINE__, -1.5, 0, S_OK, "-2"},
        {__LINE__, -2.5, 0, S_OK, "-2"},
        {__LINE__, -3.5, 0, S_OK, "-4"},
        {__LINE__, -0.5568, 3, S_OK, "-0.557"},
        {__LINE__, 0.125, 2, S_OK, "0.12"},
        {__LINE__, 0.375, 2, S_OK, "0.38"},
        {__LINE__, -0.125, 2, S_OK, "-0.12"},
        /* 2.675 is held as 2.67499999999999982236431605997495353221893310546875 */
        {__LINE__, 2.675, 2, S_OK, "2.67"},
        /* ties and roundings beyond 15 places: 2^-20 = 9.5367431640625e-7 */
        {__LINE__, 9.5367431640625e-7, 19, S_OK, "9.536743164062e-7"},
        {__LINE__, -9.5367431640625e-7, 19, S_OK, "-9.536743164062e-7"},
        {__LINE__, 9.5367431640625e-7, 18, S_OK, "9.53674316406e-7"},
        {__LINE__, 1.0000000000000002, 16, S_OK, "1.0000000000000002"},
        {__LINE__, 1.0000000000000002, 15, S_OK, "1"},
        {__LINE__, 0.1, 17, S_OK, "0.1"},
        {__LINE__, 1e-30, 25, S_OK, "0"},
        {__LINE__, 1.23456789e-20, 25, S_OK, "1.23457e-20"},
        {__LINE__, -1.23456789e-20, 25, S_OK, "-1.23457e-20"},
        {__LINE__, 7.4109846876186982e-323, 323, S_OK, "7e-323"},
        {__LINE__, 5e-324, 400, S_OK, "4.9406564584124654e-324"},
        {__LINE__, 123456.789, 20, S_OK, "123456.789"},
        {__LINE__, 1e300, 2, S_OK, "1e300"},
        {__LINE__, 4503599627370497.0, 0, S_OK, "4503599627370497"},
        {__LINE__, 2251799813685248.5, 0, S_OK, "2251799813685248"},
        /* 8.75 and 87.5 with every bit below the tie set: above it */
        {__LINE__, 0.875, 1, S_OK, "0.9"},
        {__LINE__, -0.875, 1, S_OK, "-0.9"},
        {__LINE__, 0.0875, 2, S_OK, "0.09"},
        {__LINE__, 0.625, 1, S_OK, "0.6"},
        {__LINE__, 0.5, -1, E_INVALIDARG, nullptr},
        {__LINE__, nan_value, 2, DISP_E_OVERFLOW, nullptr},
        {__LINE__, -inf, 2, DISP_E_OVERFLOW, nullptr},
    };
    for (const auto &r : rows) {
        // No row expects 42, so it shows whether a refused call wrote to its output.
        double out = 42.0;
        HRESULT hr = VarR8Round(r.in, r.digits, &out);
        char shown[96];
        snprintf(shown, sizeof shown, "VarR8Round(%.17g, %d): hr 0x%08lx, out %.17g", r.in, r.digits,
                 static_cast<unsigned long>(hr), out);
        if (r.hr == S_OK)
            check::that(hr == S_OK && out == strtod(r.expected, nullptr), __FILE__, r.line,
                        std::string(shown) + ", expected " + r.expected);
        else
            check::that(hr == r.hr && out == 42.0, __FILE__, r.line, std::string(shown) + ", expected an error");
    }
}

/* A mantissa one bit too wide for the hardware's exact products: the
   text is rounded once, not the mantissa first. */
void one_bit_wider()
{
    // 16777217 is 2^24 + 1 and needs 25 bits. Rounded first it becomes 16777216, and times 10 that
    // is 167772160; floats are 16 apart there, and the one nearest to 167772170 is 167772176. The
    // double rows do the same with 2^53 + 1.
    static const struct {
        int line;
        const char16_t *text;
        double r8;
        float r4;
    } rows[] = {
        /* 16777217 * 10: the nearest float is 167772176, not 167772160 */
        {__LINE__, u"167772170", 167772170.0, 167772176.0f},
        {__LINE__, u"-1677721.70", -1677721.7, -1677721.75f},
        /* 9007199254740993 * 10: the nearest double is ...936, not ...920 */
        {__LINE__, u"90071992547409930", 90071992547409936.0, 90071992547409930.0f},
        {__LINE__, u"90071992547409.93", 90071992547409.9375, 90071990534144.0f},
    };
    for (const auto &r : rows) {
        double d = 0;
        float f = 0;
        HRESULT hr = VarR8FromStr(r.text, 0x409, 0, &d);
        check::that(hr == S_OK && d == r.r8, __FILE__, r.line, "VarR8FromStr: " + std::to_string(d));
        hr = VarR4FromStr(r.text, 0x409, 0, &f);
        check::that(hr == S_OK && f == r.r4, __FILE__, r.line, "VarR4FromStr: " + std::to_string(f));
    }
}

} // namespace

// The groups run in turn whatever the earlier ones found, and the value of check::summary becomes
// the exit code.
int main()
{
    one_bit_wider();
    float_range();
    float_once();
    double_range();
    double_texts();
    date_range();
    round_places();
    return check::summary("oleaut32_reals");
}
