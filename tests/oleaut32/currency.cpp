// Currency held to exact results: the range edges of every conversion to
// VT_CY and of every currency operation, ties rounding to even, the exact
// HRESULT of each failure with the output left alone, and the comparison
// results as the exact VARCMP values.
#include <windows.h>
#include <oleauto.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "check.h"
#include "values.h"

namespace {

// Runs the VarCy functions on fixed operands and compares both the HRESULT and the raw 64-bit
// output with exact expectations, where 10000 stands for one whole unit. Single cases go through
// EXPECT, which wraps the call in a lambda and hands it to expect; the decimal and comparison
// cases sit in tables whose rows carry their own line number, so a failure points at the row. The
// groups share no state beyond the constants, so main may run them in any order. Failures are
// recorded through check, and its summary becomes the exit code.
const LONG64 max64 = 9223372036854775807ll;
// Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal, and
// the minus sign would be applied only after the literal was read.
const LONG64 min64 = -max64 - 1;
// Marks an output that was never written. No case here expects this number as a result, so a call
// that fails but still stores something is noticed.
const LONG64 untouched = 0x5A5A5A5A5A5A5A5All;

/* One case: the call's result and, on success, the value in
   ten-thousandths; on failure the output must keep its old value. */
template <class F> void expect(int line, const char *what, F call, HRESULT hr, LONG64 value = 0)
{
    CY out = cy(untouched);
    HRESULT got = call(&out);
    // The value argument counts only when S_OK is expected, which is why failing cases leave it
    // out. A success case without one would be checked against zero.
    bool ok = got == hr && out.int64 == (hr == S_OK ? value : untouched);
    check::that(ok, __FILE__, line,
                std::string(what) + ": hr " + std::to_string((unsigned long)got) + ", out " +
                    std::to_string(out.int64) + ", expected hr " + std::to_string((unsigned long)hr) +
                    (hr == S_OK ? ", out " + std::to_string(value) : ", output untouched"));
}

// The call must name its output argument out, which binds to the lambda's parameter. The variadic
// part carries the expected HRESULT and, for successes, the value; #call puts the source text of
// the case into the failure message.
#define EXPECT(call, ...) expect(__LINE__, #call, [&](CY *out) { return call; }, __VA_ARGS__)

void integer_sources()
{
    /* 922337203685477 units fit: 9223372036854770000 is below 2^63 */
    EXPECT(VarCyFromI8(922337203685477ll, out), S_OK, 9223372036854770000ll);
    // The first whole amount that is too large: times 10000 it is 9223372036854780000, which is
    // 4193 above max64.
    EXPECT(VarCyFromI8(922337203685478ll, out), DISP_E_OVERFLOW);
    EXPECT(VarCyFromI8(-922337203685477ll, out), S_OK, -9223372036854770000ll);
    EXPECT(VarCyFromI8(-922337203685478ll, out), DISP_E_OVERFLOW);
    // Overflow has to be found before or without a wrapping multiplication: min64 times 10000, cut
    // to 64 bits, is 0, and max64 times 10000 is -10000, both of which look like ordinary results.
    EXPECT(VarCyFromI8(min64, out), DISP_E_OVERFLOW);
    EXPECT(VarCyFromI8(max64, out), DISP_E_OVERFLOW);
    EXPECT(VarCyFromUI8(922337203685477ull, out), S_OK, 9223372036854770000ll);
    EXPECT(VarCyFromUI8(922337203685478ull, out), DISP_E_OVERFLOW);
    // Read as a signed number this argument would be -1 and would convert to -10000, so the range
    // test must be made on the unsigned value.
    EXPECT(VarCyFromUI8(18446744073709551615ull, out), DISP_E_OVERFLOW);
    EXPECT(VarCyFromUI4(4294967295u, out), S_OK, 42949672950000ll);
    // The result needs more than 32 bits, so the LONG must be widened before it is multiplied by
    // 10000.
    EXPECT(VarCyFromI4(-2147483647 - 1, out), S_OK, -21474836480000ll);
    // VARIANT_TRUE is -1, so true becomes minus one unit rather than plus one.
    EXPECT(VarCyFromBool(VARIANT_TRUE, out), S_OK, -10000);
    EXPECT(VarCyFromI1(-128, out), S_OK, -1280000);
}

void real_sources()
{
    /* the largest doubles on either side of the range: 922337203685477.5
       and the next one up, 922337203685477.625 */
    EXPECT(VarCyFromR8(922337203685477.5, out), S_OK, 9223372036854775000ll);
    // Doubles of this size are 0.125 apart. This one comes to 9223372036854776250 ten-thousandths,
    // 443 above max64, while the neighbour below it still fits.
    EXPECT(VarCyFromR8(922337203685477.625, out), DISP_E_OVERFLOW);
    EXPECT(VarCyFromR8(-922337203685477.5, out), S_OK, -9223372036854775000ll);
    EXPECT(VarCyFromR8(-922337203685477.625, out), DISP_E_OVERFLOW);
    // Ordered comparisons with NaN are false, so a test that only asks whether the value is too
    // large or too small would let it through.
    EXPECT(VarCyFromR8(NAN, out), DISP_E_OVERFLOW);
    EXPECT(VarCyFromR8(INFINITY, out), DISP_E_OVERFLOW);
    EXPECT(VarCyFromR8(-INFINITY, out), DISP_E_OVERFLOW);
    EXPECT(VarCyFromR8(1e300, out), DISP_E_OVERFLOW);
    EXPECT(VarCyFromR4(FLT_MAX, out), DISP_E_OVERFLOW);
    /* 2^-5 is 312.5 ten-thousandths exactly: ties go to even */
    EXPECT(VarCyFromR8(0.03125, out), S_OK, 312);
    // 937.5 ten-thousandths goes up to the even 938, whereas 312.5 above goes down to 312.
    // Together they tell half-to-even apart from always rounding halves up or down.
    EXPECT(VarCyFromR8(0.09375, out), S_OK, 938);
    EXPECT(VarCyFromR8(-0.03125, out), S_OK, -312);
    EXPECT(VarCyFromR4(0.03125f, out), S_OK, 312);
    EXPECT(VarCyFromDate(-0.09375, out), S_OK, -938);
    /* no tie: the double 0.00005 lies just above 0.5 ten-thousandths */
    EXPECT(VarCyFromR8(0.00005, out), S_OK, 1);
    // A true tie at 1.5 would give the even 2. The result is 1 because the nearest double to
    // 0.00015 lies slightly below it.
    EXPECT(VarCyFromR8(0.00015, out), S_OK, 1);
    EXPECT(VarCyFromR8(-0.0, out), S_OK, 0);
    EXPECT(VarCyFromR8(4.9406564584124654e-324, out), S_OK, 0);
    EXPECT(VarCyFromR8(1e-300, out), S_OK, 0);
    /* the smallest magnitudes whose units need the widest shift */
    EXPECT(VarCyFromR8(std::ldexp(1.0, -76), out), S_OK, 0);
    EXPECT(VarCyFromR8(std::ldexp(1.5, -76), out), S_OK, 0);
    EXPECT(VarCyFromR8(-std::ldexp(1.9, -75), out), S_OK, 0);
    EXPECT(VarCyFromR8(std::ldexp(1.0, -14), out), S_OK, 1); /* 0.6103515625 ten-thousandths */
    /* beyond 53 bits of units the product is still exact */
    EXPECT(VarCyFromR8(461168601842738.8125, out), S_OK, 4611686018427388125ll);
    EXPECT(VarCyFromR8(281474976710656.0, out), S_OK, 2814749767106560000ll);
}

/* Zeros and whole amounts whatever was converted just before them: a
   value with a fraction above one half first, then one with none. */
void no_fraction_after_one()
{
    // Each of these is exact as a double and as a float, and so is its product with 10000, so the
    // expected value can be computed in floating point below without any rounding.
    static const double plain[] = {0.0, -0.0, 1e10, -1e10, 281474976710656.0, 1.0, 3.0};
    for (double x : plain) {
        CY before, after;
        after.int64 = untouched;
        // 2.00006 is about 20000.6 ten-thousandths and has to be rounded up. Its result is not
        // checked; the call is there so that a fraction left over from it would disturb the next
        // conversion.
        VarCyFromR8(2.00006, &before);
        HRESULT hr = VarCyFromR8(x, &after);
        CHECK_MSG(hr == S_OK && after.int64 == static_cast<LONG64>(x * 10000),
                  "VarCyFromR8 " + std::to_string(x) + ": " + std::to_string(after.int64));
        // The same preparation with a negative value, so a leftover sign would show as well as a
        // leftover fraction.
        VarCyFromR8(-2.00006, &before);
        hr = VarCyFromR4(static_cast<float>(x), &after);
        CHECK_MSG(hr == S_OK && after.int64 == static_cast<LONG64>(static_cast<float>(x) * 10000.0),
                  "VarCyFromR4 " + std::to_string(x) + ": " + std::to_string(after.int64));
    }
}

void decimal_sources()
{
    const ULONG64 all = 0xFFFFFFFFFFFFFFFFull;
    // At scale 4 the magnitude already counts ten-thousandths, so 2^63 fits only with a negative
    // sign. At scale 3 it is multiplied by 10: 922337203685477580 becomes 9223372036854775800 and
    // fits, but one more gives a number ending in 5810 and overflows. Higher scales divide: at
    // scale 6, 251 is 2.51 and rounds to 3, so digits below the half must not be lost.
    struct row {
        int line;
        DECIMAL in;
        HRESULT hr;
        LONG64 value;
    } rows[] = {
        {__LINE__, make_dec(4, 0, 0, 0x7FFFFFFFFFFFFFFFull), S_OK, max64},
        {__LINE__, make_dec(4, 0, 0, 0x8000000000000000ull), DISP_E_OVERFLOW, 0},
        {__LINE__, make_dec(4, DECIMAL_NEG, 0, 0x8000000000000000ull), S_OK, min64},
        {__LINE__, make_dec(4, DECIMAL_NEG, 0, 0x8000000000000001ull), DISP_E_OVERFLOW, 0},
        {__LINE__, make_dec(0, 0, 1, 0), DISP_E_OVERFLOW, 0},
        {__LINE__, make_dec(3, 0, 0, 922337203685477580ull), S_OK, 9223372036854775800ll},
        {__LINE__, make_dec(3, 0, 0, 922337203685477581ull), DISP_E_OVERFLOW, 0},
        /* 96-bit magnitudes divided down into range, rounded */
        {__LINE__, make_dec(10, 0, 0xFFFFFFFF, all), DISP_E_OVERFLOW, 0},
        {__LINE__, make_dec(15, 0, 0xFFFFFFFF, all), S_OK, 792281625142643376ll},
        {__LINE__, make_dec(28, 0, 0xFFFFFFFF, all), S_OK, 79228},
        {__LINE__, make_dec(28, DECIMAL_NEG, 0xFFFFFFFF, all), S_OK, -79228},
        /* ties at the fifth place go to even */
        {__LINE__, make_dec(5, 0, 0, 5), S_OK, 0},
        {__LINE__, make_dec(5, 0, 0, 15), S_OK, 2},
        {__LINE__, make_dec(5, DECIMAL_NEG, 0, 25), S_OK, -2},
        {__LINE__, make_dec(6, 0, 0, 251), S_OK, 3},
        {__LINE__, make_dec(0, DECIMAL_NEG, 0, 0), S_OK, 0},
        {__LINE__, make_dec(29, 0, 0, 1), E_INVALIDARG, 0},
        {__LINE__, make_dec(0, 1, 0, 1), E_INVALIDARG, 0},
        {__LINE__, make_dec(0, 0x81, 0, 1), E_INVALIDARG, 0},
    };
    for (const row &r : rows)
        expect(r.line, "VarCyFromDec", [&](CY *out) { return VarCyFromDec(&r.in, out); }, r.hr, r.value);
    EXPECT(VarCyFromDec(nullptr, out), E_INVALIDARG);
}

void add_sub_neg()
{
    EXPECT(VarCyAdd(cy(max64 - 1), cy(1), out), S_OK, max64);
    EXPECT(VarCyAdd(cy(max64), cy(1), out), DISP_E_OVERFLOW);
    EXPECT(VarCyAdd(cy(min64), cy(-1), out), DISP_E_OVERFLOW);
    // Operands of opposite signs cannot overflow a sum, even at both ends of the range.
    EXPECT(VarCyAdd(cy(min64), cy(max64), out), S_OK, -1);
    EXPECT(VarCySub(cy(min64), cy(1), out), DISP_E_OVERFLOW);
    // The exact result is 2^63, one above max64. Negating the right operand and then adding would
    // not work here, since min64 has no positive counterpart.
    EXPECT(VarCySub(cy(0), cy(min64), out), DISP_E_OVERFLOW);
    // The mirror case fits exactly: -1 - max64 is -2^63.
    EXPECT(VarCySub(cy(-1), cy(max64), out), S_OK, min64);
    EXPECT(VarCySub(cy(max64), cy(-1), out), DISP_E_OVERFLOW);
    EXPECT(VarCyAbs(cy(min64), out), DISP_E_OVERFLOW);
    EXPECT(VarCyAbs(cy(min64 + 1), out), S_OK, max64);
    EXPECT(VarCyNeg(cy(min64), out), DISP_E_OVERFLOW);
    EXPECT(VarCyNeg(cy(max64), out), S_OK, min64 + 1);
    EXPECT(VarCyNeg(cy(0), out), S_OK, 0);
}

void products()
{
    /* the product is taken in 128 bits, then divided by 10000 */
    EXPECT(VarCyMul(cy(4294967296ll), cy(4294967296ll), out), S_OK, 1844674407370955ll);
    // The raw product is about 9.22e21, well past 64 bits, although the quotient fits easily.
    EXPECT(VarCyMul(cy(96038388349ll), cy(96038388349ll), out), S_OK, 922337203667333895ll);
    EXPECT(VarCyMul(cy(max64), cy(10000), out), S_OK, max64);
    EXPECT(VarCyMul(cy(min64), cy(10000), out), S_OK, min64);
    EXPECT(VarCyMul(cy(min64), cy(-10000), out), DISP_E_OVERFLOW);
    EXPECT(VarCyMul(cy(max64), cy(max64), out), DISP_E_OVERFLOW);
    // The multiplier 1.0001 is the smallest step above one, and it is enough to push max64 out of
    // range.
    EXPECT(VarCyMul(cy(max64), cy(10001), out), DISP_E_OVERFLOW);
    EXPECT(VarCyMul(cy(min64), cy(0), out), S_OK, 0);
    /* 0.0001 x 0.5 is half a ten-thousandth: ties to even */
    EXPECT(VarCyMul(cy(1), cy(5000), out), S_OK, 0);
    EXPECT(VarCyMul(cy(3), cy(5000), out), S_OK, 2);
    EXPECT(VarCyMul(cy(5), cy(5000), out), S_OK, 2);
    EXPECT(VarCyMul(cy(-3), cy(5000), out), S_OK, -2);
    EXPECT(VarCyMul(cy(3), cy(-5001), out), S_OK, -2);
    // The product 5001 is 0.5001 of a ten-thousandth and rounds up to 1, while the exact half in
    // the first tie case goes to 0. The remainder must therefore be compared in full.
    EXPECT(VarCyMul(cy(-1), cy(-5001), out), S_OK, 1);

    // The integer multiplier is not scaled, so nothing is divided by 10000 and no rounding occurs;
    // only the range of the 64-bit product matters.
    EXPECT(VarCyMulI4(cy(min64), -1, out), DISP_E_OVERFLOW);
    EXPECT(VarCyMulI4(cy(max64), -1, out), S_OK, min64 + 1);
    EXPECT(VarCyMulI4(cy(min64), 1, out), S_OK, min64);
    EXPECT(VarCyMulI4(cy(4611686018427387904ll), 2, out), DISP_E_OVERFLOW);
    // The product is -2^63, which fits, while the same magnitude with a positive sign in the case
    // before does not.
    EXPECT(VarCyMulI4(cy(-4611686018427387904ll), 2, out), S_OK, min64);
    EXPECT(VarCyMulI4(cy(1), -2147483647 - 1, out), S_OK, -2147483648ll);
    EXPECT(VarCyMulI8(cy(1), max64, out), S_OK, max64);
    EXPECT(VarCyMulI8(cy(-1), min64, out), DISP_E_OVERFLOW);
    EXPECT(VarCyMulI8(cy(2), 4611686018427387904ll, out), DISP_E_OVERFLOW);
    // 3037000500 squared is 9223372037000250000, just above max64. One less in each factor, as in
    // the next case, stays in range.
    EXPECT(VarCyMulI8(cy(3037000500ll), 3037000500ll, out), DISP_E_OVERFLOW);
    EXPECT(VarCyMulI8(cy(3037000499ll), -3037000499ll, out), S_OK, -9223372030926249001ll);
    EXPECT(VarCyMulI8(cy(0), min64, out), S_OK, 0);
}

void whole_parts()
{
    EXPECT(VarCyFix(cy(min64), out), S_OK, -9223372036854770000ll);
    EXPECT(VarCyFix(cy(max64), out), S_OK, 9223372036854770000ll);
    EXPECT(VarCyFix(cy(-1), out), S_OK, 0);
    // Int rounds towards minus infinity, so -922337203685477.5808 would become -922337203685478,
    // which is out of range. Fix drops the fraction towards zero and succeeds on the same input.
    EXPECT(VarCyInt(cy(min64), out), DISP_E_OVERFLOW);
    EXPECT(VarCyInt(cy(-9223372036854770000ll), out), S_OK, -9223372036854770000ll);
    EXPECT(VarCyInt(cy(-9223372036854770001ll), out), DISP_E_OVERFLOW);
    EXPECT(VarCyInt(cy(max64), out), S_OK, 9223372036854770000ll);
    // Int takes -0.0001 down to -1, where Fix above gives 0.
    EXPECT(VarCyInt(cy(-1), out), S_OK, -10000);
    EXPECT(VarCyInt(cy(-10000), out), S_OK, -10000);

    /* half to even at every count of places, both signs */
    EXPECT(VarCyRound(cy(5000), 0, out), S_OK, 0);
    EXPECT(VarCyRound(cy(15000), 0, out), S_OK, 20000);
    EXPECT(VarCyRound(cy(25000), 0, out), S_OK, 20000);
    EXPECT(VarCyRound(cy(-5000), 0, out), S_OK, 0);
    EXPECT(VarCyRound(cy(-15000), 0, out), S_OK, -20000);
    EXPECT(VarCyRound(cy(-25000), 0, out), S_OK, -20000);
    // One ten-thousandth past the tie decides the direction: -2.5001 goes to -3, while -2.5 goes
    // to -2.
    EXPECT(VarCyRound(cy(-25001), 0, out), S_OK, -30000);
    EXPECT(VarCyRound(cy(1250), 2, out), S_OK, 1200);
    EXPECT(VarCyRound(cy(1350), 2, out), S_OK, 1400);
    EXPECT(VarCyRound(cy(-1250), 2, out), S_OK, -1200);
    EXPECT(VarCyRound(cy(50), 2, out), S_OK, 0);
    EXPECT(VarCyRound(cy(150), 2, out), S_OK, 200);
    EXPECT(VarCyRound(cy(15), 3, out), S_OK, 20);
    EXPECT(VarCyRound(cy(25), 3, out), S_OK, 20);
    EXPECT(VarCyRound(cy(-35), 3, out), S_OK, -40);
    EXPECT(VarCyRound(cy(-7), 4, out), S_OK, -7);
    EXPECT(VarCyRound(cy(12345), 4, out), S_OK, 12345);
    EXPECT(VarCyRound(cy(min64), 4, out), S_OK, min64);
    // Currency has four decimal places, so asking for four or more leaves the value as it is, even
    // at the range edges.
    EXPECT(VarCyRound(cy(max64), 5, out), S_OK, max64);
    EXPECT(VarCyRound(cy(-7), 1000, out), S_OK, -7);
    EXPECT(VarCyRound(cy(7), -1, out), E_INVALIDARG);
    // Subtracting this count from 4 would overflow an int, so negative counts have to be refused
    // before any such arithmetic.
    EXPECT(VarCyRound(cy(7), -2147483647 - 1, out), E_INVALIDARG);
    /* rounding the edges of the range up leaves it */
    EXPECT(VarCyRound(cy(max64), 0, out), DISP_E_OVERFLOW);
    EXPECT(VarCyRound(cy(max64), 1, out), DISP_E_OVERFLOW);
    // max64 ends in 5807. Two places work in steps of 100 and round it down to 5800, which fits;
    // three places work in steps of 10 and round it up to 5810, which does not.
    EXPECT(VarCyRound(cy(max64), 2, out), S_OK, 9223372036854775800ll);
    EXPECT(VarCyRound(cy(max64), 3, out), DISP_E_OVERFLOW);
    EXPECT(VarCyRound(cy(min64), 0, out), DISP_E_OVERFLOW);
    EXPECT(VarCyRound(cy(min64), 2, out), S_OK, -9223372036854775800ll);
    EXPECT(VarCyRound(cy(min64), 3, out), DISP_E_OVERFLOW);
    EXPECT(VarCyRound(cy(max64 - 7), 3, out), S_OK, 9223372036854775800ll);
}

void comparisons()
{
    struct row {
        int line;
        LONG64 left, right;
        HRESULT hr;
    } rows[] = {
        {__LINE__, min64, max64, VARCMP_LT}, {__LINE__, max64, min64, VARCMP_GT}, {__LINE__, min64, min64, VARCMP_EQ},
        {__LINE__, -1, 0, VARCMP_LT},         {__LINE__, 0, -1, VARCMP_GT},         {__LINE__, 0, 0, VARCMP_EQ},
        {__LINE__, max64 - 1, max64, VARCMP_LT},
    };
    for (const row &r : rows) {
        // The result is a VARCMP code carried in an HRESULT, and VARCMP_LT is 0, the same number
        // as S_OK. Comparing by subtraction would fail the first row: min64 - max64 wraps to 1 and
        // looks like greater.
        HRESULT hr = VarCyCmp(cy(r.left), cy(r.right));
        check::that(hr == r.hr, __FILE__, r.line, "VarCyCmp: " + std::to_string((unsigned long)hr));
    }
    /* the double is first converted to currency, as VarCyFromR8 does */
    struct real_row {
        int line;
        LONG64 left;
        double right;
        HRESULT hr;
    } reals[] = {
        {__LINE__, 10000, 1.0, VARCMP_EQ},
        {__LINE__, 10000, 1.00004, VARCMP_EQ},
        {__LINE__, 10000, 1.00006, VARCMP_LT},
        {__LINE__, 10001, 1.00006, VARCMP_EQ},
        {__LINE__, -10000, -1.0001, VARCMP_GT},
        {__LINE__, -10000, -0.0, VARCMP_LT},
        {__LINE__, min64, -922337203685477.5, VARCMP_LT},
        {__LINE__, max64, 922337203685477.5, VARCMP_GT},
        {__LINE__, 0, 1e300, DISP_E_OVERFLOW},
        {__LINE__, 0, -INFINITY, DISP_E_OVERFLOW},
        {__LINE__, 0, NAN, DISP_E_OVERFLOW},
    };
    // The rounding decides equality: 1.00004 becomes 10000 and equals one unit, while 1.00006
    // becomes 10001. When the double cannot be converted, the conversion's error comes back in
    // place of a comparison result.
    for (const real_row &r : reals) {
        HRESULT hr = VarCyCmpR8(cy(r.left), r.right);
        check::that(hr == r.hr, __FILE__, r.line, "VarCyCmpR8: " + std::to_string((unsigned long)hr));
    }
}

} // namespace

int main()
{
    integer_sources();
    real_sources();
    no_fraction_after_one();
    decimal_sources();
    add_sub_neg();
    products();
    whole_parts();
    comparisons();
    return check::summary("oleaut32_currency");
}
