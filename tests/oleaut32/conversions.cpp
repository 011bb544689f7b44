// The conversion engine held to exact results: every integer target at the
// edges of its range from every kind of source, halves rounding to even,
// negative zero, invalid DECIMALs, texts with blanks, signs, separators and
// junk.  Each case checks the exact HRESULT, the value written on success,
// and that a failed conversion leaves the output alone.
#include <windows.h>
#include <oleauto.h>

#include <cmath>
#include <cstring>
#include <string>

#include "check.h"
#include "values.h"

namespace {

// Fill pattern placed in an output before a call. All eight bytes are 0x5A, so copying only the
// first sizeof(T) bytes gives a known value at any width up to eight: a BYTE starts as 90.
const long long untouched = 0x5A5A5A5A5A5A5A5All;

// One table entry. The R and OF macros fill line with __LINE__, so a failure points at the table
// entry and not at the shared loop. Entries written on the same source line share a number.
template <class S> struct row {
    int line;
    S in;
    HRESULT hr;
    // Read only when hr is S_OK. Results above the long long range are written as the negative
    // number with the same bits: -1 stands for 18446744073709551615 in an unsigned 64-bit target.
    long long value; /* converted to the target type as by a cast */
};

// Picks the widening by the signedness of T, so an unsigned 64-bit maximum prints as
// 18446744073709551615 and not as -1.
template <class T> std::string show(T v)
{
    if (std::numeric_limits<T>::is_signed)
        return std::to_string(static_cast<long long>(v));
    return std::to_string(static_cast<unsigned long long>(v));
}

// Runs one converter over a table. S is the source type, T the target type, and call takes the
// input by value and a pointer to the output. Prefer this over hand-written checks, because it
// tests the result code and the output together.
template <class S, class T, class F> void run_rows(const char *name, F call, const row<S> *rows, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const row<S> &r = rows[i];
        T out;
        // The fill must come before the call. Without it out would be uninitialised, and a
        // converter that writes to it and then fails could not be told from one that leaves it
        // alone.
        std::memcpy(&out, &untouched, sizeof(out));
        HRESULT hr = call(r.in, &out);
        // The text is built before the outcome is judged, so both branches can use it. The result
        // code appears as an unsigned decimal: with a 32-bit unsigned long, DISP_E_OVERFLOW
        // (0x8002000A) reads 2147614730.
        std::string what = std::string(name) + " case at line " + std::to_string(r.line) + ": hr " +
                           std::to_string(static_cast<unsigned long>(hr)) + ", out " + show(out);
        // The expected code selects the check, not the returned one. A converter that succeeds
        // where an error is expected therefore fails below on its result code, even if it stored a
        // plausible number.
        if (r.hr == S_OK) {
            check::that(hr == S_OK && out == static_cast<T>(r.value), __FILE__, r.line,
                        what + ", expected " + show(static_cast<T>(r.value)));
        } else {
            // Rebuilds the fill pattern at the width of T, so the comparison covers exactly the
            // bytes of the output. The row's value plays no part here.
            T before;
            std::memcpy(&before, &untouched, sizeof(before));
            check::that(hr == r.hr && out == before, __FILE__, r.line,
                        what + ", expected the error code and an untouched output");
        }
    }
}

// rows must be a real array, since its length comes from sizeof; a pointer would give a wrong
// count. decltype on the plain member access yields the declared type S without the const of the
// table, which is what row<S> needs.
#define RUN(fn, T, rows) run_rows<decltype(rows[0].in), T>(#fn, [](auto in, T *out) { return fn(in, out); }, rows, \
                                                            sizeof(rows) / sizeof(rows[0]))
// The DECIMAL converters take their source by address. The lambda receives a copy and passes the
// address of that copy, so the constant table entry itself is never handed out.
#define RUN_DEC(fn, T, rows) \
    run_rows<DECIMAL, T>(#fn, [](DECIMAL in, T *out) { return fn(&in, out); }, rows, sizeof(rows) / sizeof(rows[0]))
// Fixes the locale at 1033 and the flags at 0, which leaves the two-argument shape that RUN calls.
// Expected results for separators and currency signs depend on this locale.
#define STR_WRAP(name, T) \
    HRESULT name##_lcid(const char16_t *s, T *out) { return name(s, 1033, 0, out); }
STR_WRAP(VarI1FromStr, signed char)
STR_WRAP(VarUI1FromStr, BYTE)
STR_WRAP(VarI8FromStr, long long)
STR_WRAP(VarUI8FromStr, unsigned long long)
#define R(in, hr, v) {__LINE__, in, hr, v}
#define OF(in) {__LINE__, in, DISP_E_OVERFLOW, 0}

/* Integer sources: the edges of every target. */
void integer_sources()
{
    // The extremes catch narrowing before the range check: the low byte of the smallest long long
    // is 0 and that of the largest is 0xFF, or -1, and both would look valid. The smallest value
    // is written as a subtraction because 9223372036854775808 does not fit a long long literal.
    static const row<long long> i1_from_i8[] = {OF(-129), R(-128, S_OK, -128), R(-1, S_OK, -1), R(0, S_OK, 0),
                                             R(127, S_OK, 127), OF(128), OF(-9223372036854775807ll - 1),
                                             OF(9223372036854775807ll)};
    RUN(VarI1FromI8, signed char, i1_from_i8);
    static const row<long long> ui1_from_i8[] = {OF(-1), R(0, S_OK, 0), R(255, S_OK, 255), OF(256)};
    RUN(VarUI1FromI8, BYTE, ui1_from_i8);
    static const row<long long> i2_from_i8[] = {OF(-32769), R(-32768, S_OK, -32768), R(32767, S_OK, 32767), OF(32768)};
    RUN(VarI2FromI8, SHORT, i2_from_i8);
    static const row<long long> ui2_from_i8[] = {OF(-1), R(0, S_OK, 0), R(65535, S_OK, 65535), OF(65536)};
    RUN(VarUI2FromI8, USHORT, ui2_from_i8);
    static const row<long long> i4_from_i8[] = {OF(-2147483649ll), R(-2147483648ll, S_OK, -2147483648ll),
                                             R(2147483647, S_OK, 2147483647), OF(2147483648ll)};
    RUN(VarI4FromI8, LONG, i4_from_i8);
    static const row<long long> ui4_from_i8[] = {OF(-1), R(0, S_OK, 0), R(4294967295ll, S_OK, 4294967295ll),
                                              OF(4294967296ll)};
    RUN(VarUI4FromI8, ULONG, ui4_from_i8);
    // Only negative sources can fail here, since the largest long long fits the unsigned target
    // with room to spare.
    static const row<long long> ui8_from_i8[] = {OF(-1), R(0, S_OK, 0),
                                              R(9223372036854775807ll, S_OK, 9223372036854775807ll),
                                              OF(-9223372036854775807ll - 1)};
    RUN(VarUI8FromI8, unsigned long long, ui8_from_i8);

    // Read as signed, 2^63 would turn into the smallest long long and 2^64 - 1 into -1, so the
    // upper bound has to be tested while the value is still unsigned.
    static const row<unsigned long long> i8_from_ui8[] = {R(0, S_OK, 0), R(9223372036854775807ull, S_OK, 9223372036854775807ll),
                                               OF(9223372036854775808ull), OF(18446744073709551615ull)};
    RUN(VarI8FromUI8, long long, i8_from_ui8);
    // The largest source has the bits of -1. A signed comparison against 127 would accept it, so
    // overflow is expected to come from an unsigned comparison.
    static const row<unsigned long long> i1_from_ui8[] = {R(127, S_OK, 127), OF(128), OF(18446744073709551615ull)};
    RUN(VarI1FromUI8, signed char, i1_from_ui8);
    static const row<ULONG> i4_from_ui4[] = {R(2147483647u, S_OK, 2147483647), OF(2147483648u), OF(4294967295u)};
    RUN(VarI4FromUI4, LONG, i4_from_ui4);
    static const row<LONG> ui4_from_i4[] = {OF(-2147483647 - 1), OF(-1), R(0, S_OK, 0),
                                            R(2147483647, S_OK, 2147483647)};
    RUN(VarUI4FromI4, ULONG, ui4_from_i4);
    // Sign extension would turn -1 into 65535, which fits a USHORT; the sign must be tested first.
    static const row<signed char> ui2_from_i1[] = {OF(-128), OF(-1), R(0, S_OK, 0), R(127, S_OK, 127)};
    RUN(VarUI2FromI1, USHORT, ui2_from_i1);
    static const row<USHORT> i2_from_ui2[] = {R(32767, S_OK, 32767), OF(32768), OF(65535)};
    RUN(VarI2FromUI2, SHORT, i2_from_ui2);
    static const row<BYTE> i1_from_ui1[] = {R(127, S_OK, 127), OF(128), OF(255)};
    RUN(VarI1FromUI1, signed char, i1_from_ui1);
}

/* A VARIANT_BOOL is cast into an integer target and never overflows. */
void bool_sources()
{
    // Only the low byte survives: -129 is 0xFF7F and gives 0x7F, or 127, while 128 is 0x0080 and
    // gives -128.
    static const row<VARIANT_BOOL> to_i1[] = {R(VARIANT_TRUE, S_OK, -1), R(-129, S_OK, 127), R(128, S_OK, -128),
                                              R(0, S_OK, 0)};
    RUN(VarI1FromBool, signed char, to_i1);
    // 256 is 0x0100, so a nonzero source becomes 0 once the high byte is dropped.
    static const row<VARIANT_BOOL> to_ui1[] = {R(VARIANT_TRUE, S_OK, 255), R(256, S_OK, 0)};
    RUN(VarUI1FromBool, BYTE, to_ui1);
    static const row<VARIANT_BOOL> to_ui2[] = {R(VARIANT_TRUE, S_OK, 65535), R(-32768, S_OK, 32768)};
    RUN(VarUI2FromBool, USHORT, to_ui2);
    // The 16-bit source is sign-extended before it becomes unsigned: -32768 gives 4294967296 -
    // 32768 = 4294934528.
    static const row<VARIANT_BOOL> to_ui4[] = {R(VARIANT_TRUE, S_OK, 4294967295ll), R(-32768, S_OK, 4294934528ll)};
    RUN(VarUI4FromBool, ULONG, to_ui4);
    static const row<VARIANT_BOOL> to_ui8[] = {R(VARIANT_TRUE, S_OK, -1)};
    RUN(VarUI8FromBool, unsigned long long, to_ui8);
    static const row<VARIANT_BOOL> to_i8[] = {R(VARIANT_TRUE, S_OK, -1), R(32767, S_OK, 32767)};
    RUN(VarI8FromBool, long long, to_i8);
    static const row<VARIANT_BOOL> to_i2[] = {R(VARIANT_TRUE, S_OK, -1), R(-32768, S_OK, -32768), R(1, S_OK, 1)};
    RUN(VarI2FromBool, SHORT, to_i2);
    static const row<VARIANT_BOOL> to_i4[] = {R(VARIANT_TRUE, S_OK, -1), R(-32768, S_OK, -32768), R(32767, S_OK, 32767)};
    RUN(VarI4FromBool, LONG, to_i4);
}

/* Floating sources: halves go to the even neighbour before the range check;
   -0.5 and -0.0 are zero for unsigned targets; NaN and infinities
   overflow. */
void floating_sources()
{
    const double nan = std::nan("");
    const double inf = INFINITY;
    // Rounding decides the limits. -128.5 ties to the even -128 and fits, but 127.5 ties to 128
    // and overflows; the nearby -128.5000001 is past the tie and goes to -129.
    static const row<double> to_i1[] = {
        R(-128.5, S_OK, -128), OF(-128.5000001), R(127.49, S_OK, 127), OF(127.5), R(-1.5, S_OK, -2),
        R(-0.5, S_OK, 0),      R(0.5, S_OK, 0),   R(1.5, S_OK, 2),     R(2.5, S_OK, 2), R(-2.5, S_OK, -2),
        R(0.5000001, S_OK, 1), R(-0.0, S_OK, 0),  R(126.5, S_OK, 126), OF(1e300),       OF(-1e300)};
    RUN(VarI1FromR8, signed char, to_i1);
    row<double> special[] = {{__LINE__, nan, DISP_E_OVERFLOW, 0}, {__LINE__, inf, DISP_E_OVERFLOW, 0},
                             {__LINE__, -inf, DISP_E_OVERFLOW, 0}};
    // These inputs go through two converters, one signed and one unsigned, so the calls are
    // written out here instead of using RUN. The value 77 takes the role of the fill pattern and
    // is set again for each call.
    for (auto &r : special) {
        LONG out = 77;
        HRESULT hr = VarI4FromR8(r.in, &out);
        check::that(hr == DISP_E_OVERFLOW && out == 77, __FILE__, r.line, "VarI4FromR8 of a non-finite value");
        ULONG64 u = 77;
        hr = VarUI8FromR8(r.in, &u);
        check::that(hr == DISP_E_OVERFLOW && u == 77, __FILE__, r.line, "VarUI8FromR8 of a non-finite value");
    }
    // A negative source is not refused outright: -0.5 ties to 0 and is accepted, while -0.6 rounds
    // to -1 and overflows.
    static const row<double> to_ui1[] = {R(-0.5, S_OK, 0),    R(-0.4, S_OK, 0), OF(-0.6),         OF(-1.5),
                                         R(-0.0, S_OK, 0),    R(254.5, S_OK, 254), OF(255.5),     R(255.4, S_OK, 255),
                                         R(0.6, S_OK, 1)};
    RUN(VarUI1FromR8, BYTE, to_ui1);
    // -2147483648.5 ties to the even lower limit and fits. At the top the limit is odd, so
    // 2147483647.5 ties upward to 2147483648 and overflows.
    static const row<double> to_i4[] = {R(-2147483648.5, S_OK, -2147483648ll), OF(-2147483649.5),
                                        R(2147483646.5, S_OK, 2147483646), OF(2147483647.5),
                                        R(2147483647.4, S_OK, 2147483647)};
    RUN(VarI4FromR8, LONG, to_i4);
    static const row<double> to_ui4[] = {R(4294967294.5, S_OK, 4294967294ll), OF(4294967295.5),
                                         R(4294967295.0, S_OK, 4294967295ll), OF(4294967296.0), R(-0.5, S_OK, 0)};
    RUN(VarUI4FromR8, ULONG, to_ui4);
    /* 2^63 is the first double above the I8 range; -2^63 is in it */
    static const row<double> to_i8[] = {R(-9223372036854775808.0, S_OK, -9223372036854775807ll - 1),
                                        OF(9223372036854775808.0), R(9223372036854774784.0, S_OK, 9223372036854774784ll),
                                        R(2251799813685249.5, S_OK, 2251799813685250ll), R(-2.5, S_OK, -2),
                                        R(0.49999999999999994, S_OK, 0), R(-0.49999999999999994, S_OK, 0),
                                        R(4503599627370495.5, S_OK, 4503599627370496ll)};
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 and taking the floor
    // would give 1, because the sum itself rounds to 1.0. 9223372036854774784 is 2^63 - 1024, the
    // last double that fits.
    RUN(VarI8FromR8, long long, to_i8);
    // 18446744073709549568 is 2^64 - 2048, the largest double below 2^64, hence the expected -2048
    // in the signed column.
    static const row<double> to_ui8[] = {R(18446744073709549568.0, S_OK, -2048), OF(18446744073709551616.0),
                                         R(-0.5, S_OK, 0), OF(-0.51), R(2251799813685248.5, S_OK, 2251799813685248ll)};
    RUN(VarUI8FromR8, unsigned long long, to_ui8);
    static const row<float> r4_to_i2[] = {R(32767.4f, S_OK, 32767), OF(32767.5f), R(-32768.5f, S_OK, -32768),
                                          OF(-32769.0f), R(0.5f, S_OK, 0), R(1.5f, S_OK, 2), R(-0.6f, S_OK, -1)};
    RUN(VarI2FromR4, SHORT, r4_to_i2);
    // A date is a double here and its fraction takes part in the rounding: 65534.5 gives 65534,
    // and 65535.5 becomes 65536 and overflows.
    static const row<double> date_to_ui2[] = {OF(65535.5), R(65534.5, S_OK, 65534), R(-0.5, S_OK, 0)};
    RUN(VarUI2FromDate, USHORT, date_to_ui2);
}

/* Currency: four decimal places, halves to even. */
void currency_sources()
{
    // The amounts count ten-thousandths: -1285000 is -128.5 and ties to -128, while one unit less
    // goes to -129. 35000 is 3.5 and rounds to the even 4.
    static const row<CY> to_i1[] = {R(cy(-1285000), S_OK, -128), OF(cy(-1285001)), R(cy(1274999), S_OK, 127),
                                    OF(cy(1275000)),            R(cy(-5000), S_OK, 0), R(cy(-5001), S_OK, -1),
                                    R(cy(25000), S_OK, 2),      R(cy(35000), S_OK, 4), R(cy(-1), S_OK, 0)};
    RUN(VarI1FromCy, signed char, to_i1);
    static const row<CY> to_ui1[] = {R(cy(-5000), S_OK, 0), OF(cy(-5001)), R(cy(2554999), S_OK, 255),
                                     OF(cy(2555000)), R(cy(2545000), S_OK, 254)};
    RUN(VarUI1FromCy, BYTE, to_ui1);
    static const row<CY> to_i4[] = {R(cy(-21474836485000ll), S_OK, -2147483648ll), OF(cy(-21474836485001ll)),
                                    OF(cy(21474836475000ll)), R(cy(21474836474999ll), S_OK, 2147483647)};
    RUN(VarI4FromCy, LONG, to_i4);
    // The largest amount is 922337203685477.5807 and rounds up to ...478. Negative amounts fit
    // only when they round to zero, as -0.5 does.
    static const row<CY> to_ui8[] = {R(cy(9223372036854775807ll), S_OK, 922337203685478ll), OF(cy(-10000)),
                                     R(cy(-5000), S_OK, 0), R(cy(-9223372036854775807ll - 1), DISP_E_OVERFLOW, 0)};
    RUN(VarUI8FromCy, unsigned long long, to_ui8);
    /* VarI8FromCy: a negative amount gives its truncation less one, as
       the platform's library does; positive amounts round half to even */
    static const row<CY> to_i8[] = {R(cy(-10000), S_OK, -2),     R(cy(-1), S_OK, -1),      R(cy(-15000), S_OK, -2),
                                    R(cy(-1280000), S_OK, -129), R(cy(5000), S_OK, 0),     R(cy(15000), S_OK, 2),
                                    R(cy(25000), S_OK, 2),       R(cy(25001), S_OK, 3),      R(cy(0), S_OK, 0),
                                    R(cy(-9223372036854775807ll - 1), S_OK, -922337203685478ll)};
    // Even an exact -1 (-10000) becomes -2, and -0.0001 truncates to 0 and becomes -1. VarI1FromCy
    // gives 0 for that same -0.0001, so the two must not share one rounding path.
    RUN(VarI8FromCy, long long, to_i8);
}

/* Decimals: validation first, then exact division with half-even
   rounding, including 96-bit mantissas. */
void decimal_sources()
{
    // The arguments of dec act as scale, sign byte, high 32 bits and low 64 bits. A scale above
    // 28, or a sign byte other than 0 or 0x80, is refused even when the mantissa is zero.
    static const row<DECIMAL> to_i1[] = {
        R(dec(29, 0, 0, 0), E_INVALIDARG, 0),       R(dec(0, 1, 0, 0), E_INVALIDARG, 0),
        R(dec(0, 0x40, 0, 0), E_INVALIDARG, 0),     R(dec(0, 0x7F, 0, 0), E_INVALIDARG, 0),
        R(dec(0, 0x81, 0, 1), E_INVALIDARG, 0),     R(dec(255, 0, 0, 1), E_INVALIDARG, 0),
        R(dec(28, 0, 0, 1), S_OK, 0),               R(dec(0, 0x80, 0, 0), S_OK, 0),
        R(dec(1, 0x80, 0, 1285), S_OK, -128),       R(dec(1, 0x80, 0, 1286), DISP_E_OVERFLOW, 0),
        R(dec(1, 0, 0, 1275), DISP_E_OVERFLOW, 0),  R(dec(4, 0, 0, 1274999), S_OK, 127),
        R(dec(1, 0, 0, 25), S_OK, 2),               R(dec(2, 0, 0, 251), S_OK, 3),
        R(dec(20, 0, 0, 5000000000000000000ull), S_OK, 0), R(dec(0, 0, 1, 0), DISP_E_OVERFLOW, 0)};
    // The last entry is 2^64 with all its low bits zero, so code that looked only at the low 64
    // bits would return 0 instead of overflowing.
    RUN_DEC(VarI1FromDec, signed char, to_i1);
    /* 10 * 2^64 - 6 and - 5 at scale 1: 2^64 - 0.6 and 2^64 - 0.5 */
    static const row<DECIMAL> to_ui8[] = {
        R(dec(1, 0, 9, 0xFFFFFFFFFFFFFFFAull), S_OK, -1),   /* 18446744073709551615.4 */
        R(dec(1, 0, 9, 0xFFFFFFFFFFFFFFFBull), DISP_E_OVERFLOW, 0), /* ...615.5 rounds to 2^64 */
        R(dec(28, 0, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull), S_OK, 8), /* 7.9228162514264337593543950335 */
        R(dec(0, 0x80, 0, 0), S_OK, 0),
        R(dec(1, 0x80, 0, 5), S_OK, 0), R(dec(1, 0x80, 0, 6), DISP_E_OVERFLOW, 0)};
    // 2^64 - 0.5 lies midway between the odd 2^64 - 1 and the even 2^64, so it rounds up and out
    // of range.
    RUN_DEC(VarUI8FromDec, unsigned long long, to_ui8);
    // The mantissa is a magnitude with a separate sign, so 2^63 is accepted as a negative number
    // and refused as a positive one. The scale 10 entry has a mantissa wider than 64 bits although
    // its result is small, so the division must come before the range check.
    static const row<DECIMAL> to_i8[] = {
        R(dec(0, 0x80, 0, 0x8000000000000000ull), S_OK, -9223372036854775807ll - 1),
        R(dec(0, 0x80, 0, 0x8000000000000001ull), DISP_E_OVERFLOW, 0),
        R(dec(0, 0, 0, 0x8000000000000000ull), DISP_E_OVERFLOW, 0),
        R(dec(10, 0, 0x0000000A, 0x0000000000000000ull), S_OK, 18446744074ll), /* 18446744073.709551616 */
        R(dec(4, 0, 0, 25000), S_OK, 2), R(dec(4, 0, 0, 35000), S_OK, 4), R(dec(4, 0, 0, 25001), S_OK, 3)};
    RUN_DEC(VarI8FromDec, long long, to_i8);
    static const row<DECIMAL> to_ui4[] = {R(dec(2, 0, 0, 429496729549ull), S_OK, 4294967295ll),
                                          R(dec(2, 0, 0, 429496729550ull), DISP_E_OVERFLOW, 0)};
    RUN_DEC(VarUI4FromDec, ULONG, to_ui4);
    // RUN_DEC passes the address of a copy and cannot produce a null source, so this case is
    // called directly, with 9 as the marker.
    signed char out = 9;
    check::that(VarI1FromDec(nullptr, &out) == E_INVALIDARG && out == 9, __FILE__, __LINE__, "NULL DECIMAL");
}

/* Texts through the locale's separators (English, United States). */
void string_sources()
{
    // A null or blank text is a type mismatch, not zero. A trailing minus or parentheses negate,
    // and &H and &o introduce hexadecimal and octal. The long 2.5...01 must give 3: held in a
    // double it would collapse to 2.5 and round to 2.
    static const row<const char16_t *> to_i1[] = {
        R(nullptr, DISP_E_TYPEMISMATCH, 0),   R(u"", DISP_E_TYPEMISMATCH, 0),   R(u"  ", DISP_E_TYPEMISMATCH, 0),
        R(u"12x", DISP_E_TYPEMISMATCH, 0),    R(u"x12", DISP_E_TYPEMISMATCH, 0), R(u"1 2", DISP_E_TYPEMISMATCH, 0),
        R(u"--1", DISP_E_TYPEMISMATCH, 0),    R(u"+-1", DISP_E_TYPEMISMATCH, 0), R(u".", DISP_E_TYPEMISMATCH, 0),
        R(u" 12 ", S_OK, 12),                 R(u"\t-12\t", S_OK, -12),          R(u"+12", S_OK, 12),
        R(u"12-", S_OK, -12),                 R(u"(12)", S_OK, -12),             R(u"(12", DISP_E_TYPEMISMATCH, 0),
        R(u"-128", S_OK, -128),               R(u"-129", DISP_E_OVERFLOW, 0),    R(u"127", S_OK, 127),
        R(u"128", DISP_E_OVERFLOW, 0),        R(u"-128.5", S_OK, -128),          R(u"127.5", DISP_E_OVERFLOW, 0),
        R(u"2.5", S_OK, 2),                   R(u"3.5", S_OK, 4),                R(u"2.50000000000000000000000001", S_OK, 3),
        R(u"-0", S_OK, 0),                    R(u"0.0", S_OK, 0),                R(u".5", S_OK, 0),
        R(u"1e2", S_OK, 100),                 R(u"1.27E+2", S_OK, 127),          R(u"1e3", DISP_E_OVERFLOW, 0),
        R(u"$12", S_OK, 12),                  R(u"+0", S_OK, 0),                 R(u"&H7F", S_OK, 127),
        R(u"&o17", S_OK, 15),                 R(u"0012", S_OK, 12),
        R(u"1.", S_OK, 1),                    R(u"1.27e", DISP_E_TYPEMISMATCH, 0)};
    RUN(VarI1FromStr_lcid, signed char, to_i1);
    static const row<const char16_t *> to_ui1[] = {R(u"-0.5", S_OK, 0), R(u"-0.6", DISP_E_OVERFLOW, 0),
                                                   R(u"255.4999", S_OK, 255), R(u"255.5", DISP_E_OVERFLOW, 0),
                                                   R(u"-0.0000001", S_OK, 0)};
    RUN(VarUI1FromStr_lcid, BYTE, to_ui1);
    // 1844674407370955161.55 has more digits than a double can hold, yet must round to ...162. The
    // last text has more decimal places than a DECIMAL scale allows and is still expected to give
    // zero, not an error.
    static const row<const char16_t *> to_ui8[] = {R(u"18446744073709551615", S_OK, -1),
                                                   R(u"18446744073709551616", DISP_E_OVERFLOW, 0),
                                                   R(u"184467440737095516150", DISP_E_OVERFLOW, 0),
                                                   R(u"1844674407370955161.55", S_OK, 1844674407370955162ll),
                                                   R(u"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
                                                     S_OK, 0)};
    RUN(VarUI8FromStr_lcid, unsigned long long, to_ui8);
    // The commas are accepted as thousands separators under the locale fixed in STR_WRAP.
    static const row<const char16_t *> to_i8[] = {R(u"-9223372036854775808", S_OK, -9223372036854775807ll - 1),
                                                  R(u"9223372036854775808", DISP_E_OVERFLOW, 0),
                                                  R(u"9,223,372,036,854,775,807", S_OK, 9223372036854775807ll)};
    RUN(VarI8FromStr_lcid, long long, to_i8);
}

} // namespace

// The groups keep their own tables and share only the constant fill pattern, so their order does
// not affect the expected results. The summary must come last, since its value becomes the exit
// status.
int main()
{
    integer_sources();
    bool_sources();
    floating_sources();
    currency_sources();
    decimal_sources();
    string_sources();
    return check::summary("oleaut32_conversions");
}
