// Decimals held to exact results: the conversions to VT_DECIMAL at their
// edges, carries and borrows across the 32-bit words, sums of scales that
// differ by up to 28 with the rounding that keeps them in 96 bits, the
// signs of zero results, comparisons with every VARCMP value, and invalid
// operands refused with the output left alone.
#include <windows.h>
#include <oleauto.h>

#include <cmath>
#include <string>

#include "check.h"
#include "values.h"

namespace {

// Feeds fixed operands to the VarDec functions and compares the HRESULT, scale, sign and 96-bit
// magnitude with exact expectations, so equal values at different scales do not pass for each
// other. Calls with an output go mostly through expect, either by way of EXPECT or from the tables
// of sums, and start from the filler that fresh builds. Comparisons have no output and check only
// the returned code. The groups are independent of one another, and main returns what
// check::summary reports.
const ULONG64 all = 0xFFFFFFFFFFFFFFFFull;
// As Hi32 together with all as Lo64 this gives 2^96 - 1, the largest magnitude a DECIMAL can hold.
const ULONG top = 0xFFFFFFFF;


/* An output that a failed call must leave as it is; its reserved word
   (dec's junk) must survive every call. */
DECIMAL fresh()
{
    // Scale 99 and sign 0x33 are not a valid DECIMAL, and no successful case expects them, so an
    // output that was not written cannot pass for a result.
    return dec(99, 0x33, 0x12345678, 0x1122334455667788ull);
}

template <class F> void expect(int line, const char *what, F call, HRESULT hr, DECIMAL value = fresh())
{
    DECIMAL out = fresh();
    HRESULT got = call(&out);
    // For a failing case the value argument is ignored and the filler is expected instead.
    DECIMAL want = hr == S_OK ? value : fresh();
    // same_decimal skips the reserved word, so that word is compared separately.
    bool ok = got == hr && same_decimal(out, want) && out.wReserved == 0xBEEF;
    check::that(ok, __FILE__, line,
                std::string(what) + ": hr " + std::to_string((unsigned long)got) + ", out " + decimal_text(out) +
                    ", expected hr " + std::to_string((unsigned long)hr) + ", out " + decimal_text(want));
}

// The call must refer to its output as out, the pointer parameter of the lambda. The remaining
// arguments are the expected HRESULT and, for successes, the value.
#define EXPECT(call, ...) expect(__LINE__, #call, [&](DECIMAL *out) { return call; }, __VA_ARGS__)

void conversions()
{
    // The magnitude 2^63 has no positive LONG64, so it must be formed as an unsigned number with
    // the sign kept apart.
    EXPECT(VarDecFromI8(-9223372036854775807ll - 1, out), S_OK, dec(0, DECIMAL_NEG, 0, 0x8000000000000000ull));
    EXPECT(VarDecFromUI8(all, out), S_OK, dec(0, 0, 0, all));
    EXPECT(VarDecFromI4(0, out), S_OK, dec(0, 0, 0, 0));
    /* a VARIANT_BOOL that is not zero is true: -1 */
    EXPECT(VarDecFromBool(1, out), S_OK, dec(0, DECIMAL_NEG, 0, 1));
    EXPECT(VarDecFromBool(VARIANT_TRUE, out), S_OK, dec(0, DECIMAL_NEG, 0, 1));
    EXPECT(VarDecFromBool(0, out), S_OK, dec(0, 0, 0, 0));
    CY c;
    c.int64 = -9223372036854775807ll - 1;
    EXPECT(VarDecFromCy(c, out), S_OK, dec(4, DECIMAL_NEG, 0, 0x8000000000000000ull));
    c.int64 = 0;
    // Scale 4 is kept for zero too; the result is not reduced to scale 0.
    EXPECT(VarDecFromCy(c, out), S_OK, dec(4, 0, 0, 0));

    /* doubles keep 15 significant digits, floats 7 */
    EXPECT(VarDecFromR8(0.1 + 0.2, out), S_OK, dec(1, 0, 0, 3));
    EXPECT(VarDecFromR8(1.0 / 3, out), S_OK, dec(15, 0, 0, 333333333333333ull));
    EXPECT(VarDecFromR8(-2.0 / 3, out), S_OK, dec(15, DECIMAL_NEG, 0, 666666666666667ull));
    // Fifteen digits leave 123456789012346, and the three integer places that were cut come back
    // as zeros.
    EXPECT(VarDecFromR8(123456789012345678.0, out), S_OK, dec(0, 0, 0, 123456789012346000ull));
    // Rounding sixteen digits to fifteen carries through each of the nines and yields 10^15, one
    // digit longer than before.
    EXPECT(VarDecFromR8(999999999999999.9, out), S_OK, dec(0, 0, 0, 1000000000000000ull));
    EXPECT(VarDecFromR8(1e-28, out), S_OK, dec(28, 0, 0, 1));
    // This lies just below 2^96, about 7.92e28, so it still fits at scale 0; 8e28 in the next case
    // does not.
    EXPECT(VarDecFromR8(7.9e28, out), S_OK, dec(0, 0, 0xFF4344B5, 0x515792CB98000000ull));
    EXPECT(VarDecFromR8(8e28, out), DISP_E_OVERFLOW);
    // The sign of a negative zero is dropped here, unlike in the sums below, where a zero can be
    // negative.
    EXPECT(VarDecFromR8(-0.0, out), S_OK, dec(0, 0, 0, 0));
    EXPECT(VarDecFromR8(NAN, out), DISP_E_OVERFLOW);
    EXPECT(VarDecFromR8(INFINITY, out), DISP_E_OVERFLOW);
    EXPECT(VarDecFromDate(-1.25, out), S_OK, dec(2, DECIMAL_NEG, 0, 125));
    EXPECT(VarDecFromR4(0.1f, out), S_OK, dec(1, 0, 0, 1));
    // A float cannot hold 16777217, so the literal is already 16777216. Seven significant digits
    // then make it 16777220.
    EXPECT(VarDecFromR4(16777217.0f, out), S_OK, dec(0, 0, 0, 16777220));
    EXPECT(VarDecFromR4(123456.75f, out), S_OK, dec(1, 0, 0, 1234568));
    EXPECT(VarDecFromR4(-INFINITY, out), DISP_E_OVERFLOW);

    /* texts: all 29 digits of the largest magnitude, then one more */
    EXPECT(VarDecFromStr(u"79228162514264337593543950335", 1033, 0, out), S_OK, dec(0, 0, top, all));
    EXPECT(VarDecFromStr(u"79228162514264337593543950336", 1033, 0, out), DISP_E_OVERFLOW);
    EXPECT(VarDecFromStr(u"0.0000000000000000000000000001", 1033, 0, out), S_OK, dec(28, 0, 0, 1));
    EXPECT(VarDecFromStr(u"0.00000000000000000000000000015", 1033, 0, out), S_OK, dec(28, 0, 0, 2));
    // 2.5 units of the last place go to the even 2, as 1.5 units do in the case before, so both
    // directions of a tie are covered.
    EXPECT(VarDecFromStr(u"0.00000000000000000000000000025", 1033, 0, out), S_OK, dec(28, 0, 0, 2));
    EXPECT(VarDecFromStr(u" -12.5 ", 1033, 0, out), S_OK, dec(1, DECIMAL_NEG, 0, 125));
    // Locale 1036 is French, where the comma is the decimal separator; 1033 is US English.
    EXPECT(VarDecFromStr(u"1,5", 1036, 0, out), S_OK, dec(1, 0, 0, 15));
    EXPECT(VarDecFromStr(u"-0", 1033, 0, out), S_OK, dec(0, 0, 0, 0));
    // A null text is reported as a type mismatch, not as an invalid argument as null operands are
    // elsewhere.
    EXPECT(VarDecFromStr(nullptr, 1033, 0, out), DISP_E_TYPEMISMATCH);
    EXPECT(VarDecFromStr(u"1.2.3", 1033, 0, out), DISP_E_TYPEMISMATCH);
    EXPECT(VarDecFromStr(u"", 1033, 0, out), DISP_E_TYPEMISMATCH);
}

// One row for either addition or subtraction. The result column has no effect when hr is a
// failure.
struct sum_case {
    int line;
    DECIMAL left, right;
    HRESULT hr;
    DECIMAL result;
};

void sums()
{
    const DECIMAL none = fresh();
    // 10^28 is 0x204FCE5E3E25026110000000, so 1 at scale 28 still fits 96 bits but 10 does not.
    // Adding 5 at scale 28 to 10 gives 10^29 + 5, which is cut to scale 27 as 10^28 + 0.5 and
    // stays at the even 10^28; adding 15 gives 10^28 + 1.5 and goes to 10^28 + 2. At the top, 2^96
    // - 1 plus 0.5 is a tie whose even neighbour is 2^96, hence the overflow, while 2^96 - 2 plus
    // 0.5 stays put.
    static const sum_case adds[] = {
        /* carries into and borrows from every 32-bit word */
        {__LINE__, dec(0, 0, 0, 0xFFFFFFFF), dec(0, 0, 0, 1), S_OK, dec(0, 0, 0, 0x100000000ull)},
        {__LINE__, dec(0, 0, 0, all), dec(0, 0, 0, 1), S_OK, dec(0, 0, 1, 0)},
        {__LINE__, dec(0, 0, 1, 0), dec(0, DECIMAL_NEG, 0, 1), S_OK, dec(0, 0, 0, all)},
        {__LINE__, dec(0, 0, 1, 0x100000000ull), dec(0, DECIMAL_NEG, 0, 0x100000001ull), S_OK,
         dec(0, 0, 0, 0xFFFFFFFFFFFFFFFFull)},
        {__LINE__, dec(0, 0, 0x7FFFFFFF, all), dec(0, 0, 0x7FFFFFFF, all), S_OK, dec(0, 0, top, all - 1)},
        {__LINE__, dec(0, DECIMAL_NEG, 0, 1), dec(0, 0, top, 0), S_OK, dec(0, 0, top - 1, all)},
        /* the result takes the sign of the larger magnitude */
        {__LINE__, dec(0, DECIMAL_NEG, 0, 5), dec(0, 0, 0, 3), S_OK, dec(0, DECIMAL_NEG, 0, 2)},
        {__LINE__, dec(0, 0, 0, 3), dec(0, DECIMAL_NEG, 0, 5), S_OK, dec(0, DECIMAL_NEG, 0, 2)},
        /* a zero sum has the sign of the right operand */
        {__LINE__, dec(0, DECIMAL_NEG, 0, 0), dec(0, 0, 0, 0), S_OK, dec(0, 0, 0, 0)},
        {__LINE__, dec(0, 0, 0, 0), dec(0, DECIMAL_NEG, 0, 0), S_OK, dec(0, DECIMAL_NEG, 0, 0)},
        {__LINE__, dec(3, 0, 0, 1500), dec(1, DECIMAL_NEG, 0, 15), S_OK, dec(3, DECIMAL_NEG, 0, 0)},
        {__LINE__, dec(1, DECIMAL_NEG, 0, 15), dec(3, 0, 0, 1500), S_OK, dec(3, 0, 0, 0)},
        /* scales 28 apart: exact while 96 bits hold the sum */
        {__LINE__, dec(28, 0, 0, 1), dec(0, 0, 0, 1), S_OK, dec(28, 0, 0x204FCE5E, 0x3E25026110000001ull)},
        {__LINE__, dec(0, 0, 0, 1), dec(28, DECIMAL_NEG, 0, 1), S_OK, dec(28, 0, 0x204FCE5E, 0x3E2502610FFFFFFFull)},
        /* ... and a digit less, rounded half to even, when they do not */
        {__LINE__, dec(28, 0, 0, 5), dec(0, 0, 0, 10), S_OK, dec(27, 0, 0x204FCE5E, 0x3E25026110000000ull)},
        {__LINE__, dec(28, 0, 0, 15), dec(0, 0, 0, 10), S_OK, dec(27, 0, 0x204FCE5E, 0x3E25026110000002ull)},
        {__LINE__, dec(28, 0, 0, 16), dec(0, 0, 0, 10), S_OK, dec(27, 0, 0x204FCE5E, 0x3E25026110000002ull)},
        {__LINE__, dec(28, 0, 0, 5), dec(0, DECIMAL_NEG, 0, 10), S_OK,
         dec(27, DECIMAL_NEG, 0x204FCE5E, 0x3E25026110000000ull)},
        {__LINE__, dec(28, 0, 0, 1), dec(0, 0, top, all - 1), S_OK, dec(0, 0, top, all - 1)},
        {__LINE__, dec(0, 0, top, all), dec(1, 0, 0, 4), S_OK, dec(0, 0, top, all)},
        {__LINE__, dec(0, 0, top, all - 1), dec(1, 0, 0, 5), S_OK, dec(0, 0, top, all - 1)},
        /* nothing rescues a sum beyond 96 bits at scale 0 */
        {__LINE__, dec(0, 0, top, all), dec(1, 0, 0, 5), DISP_E_OVERFLOW, none},
        {__LINE__, dec(0, 0, top, all), dec(0, 0, 0, 1), DISP_E_OVERFLOW, none},
        {__LINE__, dec(0, DECIMAL_NEG, top, all), dec(0, DECIMAL_NEG, 0, 1), DISP_E_OVERFLOW, none},
        {__LINE__, dec(0, 0, 0x80000000, 0), dec(0, 0, 0x80000000, 0), DISP_E_OVERFLOW, none},
        /* invalid operands */
        {__LINE__, dec(29, 0, 0, 1), dec(0, 0, 0, 1), E_INVALIDARG, none},
        {__LINE__, dec(0, 0, 0, 1), dec(0, 0x7F, 0, 1), E_INVALIDARG, none},
    };
    for (const sum_case &c : adds)
        expect(c.line, "VarDecAdd", [&](DECIMAL *out) { return VarDecAdd(&c.left, &c.right, out); }, c.hr, c.result);

    // The signs follow from adding the right operand with its sign flipped: 0 - 0 is 0 + (-0) and
    // gives a negative zero, and -1 - (-1) is -1 + 1 and gives a positive one.
    static const sum_case subs[] = {
        {__LINE__, dec(0, 0, 0, 0), dec(0, 0, 0, 0), S_OK, dec(0, DECIMAL_NEG, 0, 0)},
        {__LINE__, dec(0, DECIMAL_NEG, 0, 1), dec(0, DECIMAL_NEG, 0, 1), S_OK, dec(0, 0, 0, 0)},
        {__LINE__, dec(0, 0, 1, 0), dec(0, 0, 0, 1), S_OK, dec(0, 0, 0, all)},
        {__LINE__, dec(28, 0, 0, 1), dec(0, 0, 0, 1), S_OK, dec(28, DECIMAL_NEG, 0x204FCE5E, 0x3E2502610FFFFFFFull)},
        {__LINE__, dec(0, DECIMAL_NEG, top, all), dec(0, 0, 0, 1), DISP_E_OVERFLOW, none},
        {__LINE__, dec(0, DECIMAL_NEG, top, all), dec(0, DECIMAL_NEG, 0, 1), S_OK, dec(0, DECIMAL_NEG, top, all - 1)},
        {__LINE__, dec(0, 0, 0, 1), dec(0, 1, 0, 1), E_INVALIDARG, none},
    };
    for (const sum_case &c : subs)
        expect(c.line, "VarDecSub", [&](DECIMAL *out) { return VarDecSub(&c.left, &c.right, out); }, c.hr, c.result);

    DECIMAL one = dec(0, 0, 0, 1);
    EXPECT(VarDecAdd(nullptr, &one, out), E_INVALIDARG);
    EXPECT(VarDecSub(&one, nullptr, out), E_INVALIDARG);
    EXPECT(VarDecAdd(&one, nullptr, out), E_INVALIDARG);
    EXPECT(VarDecSub(nullptr, &one, out), E_INVALIDARG);
    // A null output needs a plain CHECK, because EXPECT passes the address of a real one.
    CHECK(VarDecSub(&one, &one, nullptr) == E_INVALIDARG);
    CHECK(VarDecAdd(&one, &one, nullptr) == E_INVALIDARG);
    /* the result may be an operand */
    DECIMAL acc = dec(0, 0, 0, all);
    // Both operands must be read before the output is written. Doubling 2^64 - 1 gives 2^65 - 2,
    // that is Hi32 1 and Lo64 2^64 - 2.
    CHECK(VarDecAdd(&acc, &acc, &acc) == S_OK && same_decimal(acc, dec(0, 0, 1, all - 1)));
}

void signs()
{
    /* neither validates; only the DECIMAL_NEG bit changes */
    const DECIMAL odd = dec(29, 0xFF, 7, 9), low = dec(29, 0x01, 7, 9), zero = dec(5, DECIMAL_NEG, 0, 0);
    // Scale 29 and these sign bytes are refused by VarDecAdd, but here they pass through: 0xFF
    // loses its top bit and becomes 0x7F, and in the next case 0x01 gains it and becomes 0x81.
    EXPECT(VarDecAbs(&odd, out), S_OK, dec(29, 0x7F, 7, 9));
    EXPECT(VarDecNeg(&low, out), S_OK, dec(29, 0x81, 7, 9));
    // Negating a negative zero clears its sign and keeps its scale of 5.
    EXPECT(VarDecNeg(&zero, out), S_OK, dec(5, 0, 0, 0));
    EXPECT(VarDecAbs(nullptr, out), E_INVALIDARG);
    EXPECT(VarDecNeg(nullptr, out), E_INVALIDARG);
}

void comparisons()
{
    // Values are compared, not fields: 10 at scale 1 equals 1. Bringing 2^96 - 1 from scale 0 to
    // scale 28 takes far more than 96 bits, so those rows need wider arithmetic and must not end
    // in an overflow. With both signs negative the order of the magnitudes is reversed.
    struct row {
        int line;
        DECIMAL left, right;
        HRESULT hr;
    } rows[] = {
        {__LINE__, dec(0, 0, 0, 1), dec(0, 0, 0, 2), VARCMP_LT},
        {__LINE__, dec(0, 0, 0, 2), dec(0, 0, 0, 1), VARCMP_GT},
        {__LINE__, dec(0, 0, 0, 2), dec(0, 0, 0, 2), VARCMP_EQ},
        /* zeros are equal whatever their signs and scales */
        {__LINE__, dec(0, DECIMAL_NEG, 0, 0), dec(0, 0, 0, 0), VARCMP_EQ},
        {__LINE__, dec(28, 0, 0, 0), dec(3, DECIMAL_NEG, 0, 0), VARCMP_EQ},
        {__LINE__, dec(28, DECIMAL_NEG, 0, 1), dec(0, DECIMAL_NEG, 0, 0), VARCMP_LT},
        {__LINE__, dec(0, DECIMAL_NEG, 0, 0), dec(28, 0, 0, 1), VARCMP_LT},
        {__LINE__, dec(0, 0, 0, 0), dec(28, DECIMAL_NEG, 0, 1), VARCMP_GT},
        /* equal values at different scales */
        {__LINE__, dec(1, 0, 0, 10), dec(0, 0, 0, 1), VARCMP_EQ},
        {__LINE__, dec(28, DECIMAL_NEG, 0x204FCE5E, 0x3E25026110000000ull), dec(0, DECIMAL_NEG, 0, 1), VARCMP_EQ},
        {__LINE__, dec(28, 0, 0x204FCE5E, 0x3E25026110000001ull), dec(0, 0, 0, 1), VARCMP_GT},
        {__LINE__, dec(28, DECIMAL_NEG, 0x204FCE5E, 0x3E25026110000001ull), dec(0, DECIMAL_NEG, 0, 1), VARCMP_LT},
        {__LINE__, dec(0, 0, top, all), dec(28, 0, top, all), VARCMP_GT},
        {__LINE__, dec(0, DECIMAL_NEG, top, all), dec(28, DECIMAL_NEG, top, all), VARCMP_LT},
        {__LINE__, dec(0, DECIMAL_NEG, 0, 1), dec(0, 0, 0, 1), VARCMP_LT},
        {__LINE__, dec(0, 0, 0, 1), dec(0, DECIMAL_NEG, 0, 1), VARCMP_GT},
        {__LINE__, dec(29, 0, 0, 1), dec(0, 0, 0, 1), E_INVALIDARG},
        {__LINE__, dec(0, 0, 0, 1), dec(0, 0x40, 0, 1), E_INVALIDARG},
    };
    for (const row &r : rows) {
        // An invalid operand gives E_INVALIDARG through the same return value that otherwise
        // carries the VARCMP code, so one comparison checks both kinds of row.
        HRESULT hr = VarDecCmp(&r.left, &r.right);
        check::that(hr == r.hr, __FILE__, r.line, "VarDecCmp: " + std::to_string((unsigned long)hr));
    }
    DECIMAL one = dec(0, 0, 0, 1);
    CHECK(VarDecCmp(nullptr, &one) == E_INVALIDARG && VarDecCmp(&one, nullptr) == E_INVALIDARG);
}

} // namespace

int main()
{
    conversions();
    sums();
    signs();
    comparisons();
    return check::summary("oleaut32_decimal");
}
