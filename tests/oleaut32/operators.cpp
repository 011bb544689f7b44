// The variant operators held to exact results where the suite's sweeps
// look only at the result code: remainders of negative and fractional
// operands, 64-bit operands beyond 32 bits, the bitwise operators at every
// integer width, rounding of non-integral values of every numeric type,
// the result types of the difference, by-reference operands of every
// type, made-up pointers that must never be touched, and a failure that
// sets the result's type alone.
#include <windows.h>
#include <oleauto.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "check.h"
#include "objects.h"
#include "values.h"

namespace {

// The characters are borrowed and carry no BSTR length prefix, so the result must not be passed to
// SysFreeString or SysStringLen. A null pointer gives a VT_BSTR with a NULL string.
VARIANT text(const OLECHAR *s) { VARIANT v = var(VT_BSTR); V_BSTR(&v) = const_cast<BSTR>(s); return v; }
// The value is the 96-bit integer hi:lo divided by ten to the power of scale: number(1,
// DECIMAL_NEG, 0, 25) is -2.5.
VARIANT number(BYTE scale, BYTE sign, ULONG hi, ULONG64 lo)
{
    VARIANT v = var(VT_EMPTY);
    // A DECIMAL covers the whole variant, and its reserved first word lies over the type. The type
    // therefore has to be set after the value, or this assignment would overwrite it.
    V_DECIMAL(&v) = dec(scale, sign, hi, lo);
    V_VT(&v) = VT_DECIMAL;
    return v;
}
// These two are shared by the whole file. They are handed to run by value, so an operator gets
// copies and cannot alter them for later rows.
const VARIANT null_value = var(VT_NULL);
const VARIANT empty = var(VT_EMPTY);

/* Same type and the same value at the type's width, bit for bit (the sign
   of a floating zero counts). */
bool same_value(const VARIANT &a, const VARIANT &b)
{
    if (V_VT(&a) != V_VT(&b))
        return false;
    // The value starts at byte 8 for every type here but VT_DECIMAL, whose scale and sign sit in
    // bytes 2 and 3 and whose high part is in bytes 4 to 7. Bytes beyond the type's width are not
    // compared.
    const char *x = reinterpret_cast<const char *>(&a), *y = reinterpret_cast<const char *>(&b);
    switch (V_VT(&a)) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_I1: case VT_UI1: return x[8] == y[8];
    case VT_I2: case VT_UI2: case VT_BOOL: return std::memcmp(x + 8, y + 8, 2) == 0;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR:
        return std::memcmp(x + 8, y + 8, 4) == 0;
    case VT_DECIMAL: return std::memcmp(x + 2, y + 2, 14) == 0;
    default: return std::memcmp(x + 8, y + 8, 8) == 0;
    }
}

std::string hex(unsigned long v)
{
    char buf[16];
    snprintf(buf, sizeof(buf), "0x%08lx", v);
    return buf;
}

std::string show(const VARIANT &v)
{
    char buf[96];
    // Bytes 4 to 15 cover the value of each type and the high part of a decimal, but not a
    // decimal's scale and sign. The number in parentheses means something for VT_R4 and VT_R8
    // alone; it is 0 for the rest.
    const unsigned char *b = reinterpret_cast<const unsigned char *>(&v);
    snprintf(buf, sizeof(buf), "vt %u, bytes %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x", V_VT(&v), b[4], b[5],
             b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return std::string(buf) + " (" + std::to_string(V_VT(&v) == VT_R4 ? V_R4(&v) : V_VT(&v) == VT_R8 ? V_R8(&v) : 0.0) +
           ")";
}

/* What a failure must leave in the result: all of it but the type. */
VARIANT sentinel()
{
    VARIANT v;
    // The fill makes a stray write visible, and the starting type VT_I4 makes it visible whether a
    // failing call really set VT_EMPTY.
    std::memset(&v, 0x5A, sizeof(v));
    V_VT(&v) = VT_I4;
    return v;
}

// Both operands are taken by value, so the operator works on private, writable copies. The line is
// that of the row using the macro, so a failure points at the row and not at this function.
template <class F> void run(int line, const char *what, F call, VARIANT a, VARIANT b, HRESULT hr, const VARIANT &want)
{
    VARIANT out = sentinel();
    HRESULT got = call(&a, &b, &out);
    bool ok;
    if (hr == S_OK) {
        ok = got == S_OK && same_value(out, want);
    } else {
        // On failure the whole variant is compared, not just the value: any byte changed besides
        // the type fails the row, and want is ignored.
        VARIANT s = sentinel();
        V_VT(&s) = VT_EMPTY;
        ok = got == hr && std::memcmp(&out, &s, sizeof(s)) == 0;
    }
    check::that(ok, __FILE__, line,
                std::string(what) + ": got " + hex(got) + ", " + show(out) + "; expected " + hex(hr) +
                    (hr == S_OK ? ", " + show(want) : ", the type alone set to VT_EMPTY"));
}

// The operands are evaluated outside the lambda, so they may be local variables. The lambda
// captures nothing, which means that the places argument of the ROUND macros, pasted into its
// body, has to be a constant. One-operand calls pass empty as a second operand that is never used.
#define ONE(fn, in, want) run(__LINE__, #fn "(" #in ")", [](VARIANT *a, VARIANT *, VARIANT *o) { return fn(a, o); }, in, empty, S_OK, want)
#define ONE_FAILS(fn, in, hr) run(__LINE__, #fn "(" #in ")", [](VARIANT *a, VARIANT *, VARIANT *o) { return fn(a, o); }, in, empty, hr, empty)
#define ROUND(in, places, want) run(__LINE__, "VarRound(" #in ", " #places ")", [](VARIANT *a, VARIANT *, VARIANT *o) { return VarRound(a, places, o); }, in, empty, S_OK, want)
#define ROUND_FAILS(in, places, hr) run(__LINE__, "VarRound(" #in ", " #places ")", [](VARIANT *a, VARIANT *, VARIANT *o) { return VarRound(a, places, o); }, in, empty, hr, empty)
#define TWO(fn, l, r, want) run(__LINE__, #fn "(" #l ", " #r ")", [](VARIANT *a, VARIANT *b, VARIANT *o) { return fn(a, b, o); }, l, r, S_OK, want)
#define TWO_FAILS(fn, l, r, hr) run(__LINE__, #fn "(" #l ", " #r ")", [](VARIANT *a, VARIANT *b, VARIANT *o) { return fn(a, b, o); }, l, r, hr, empty)

const LONG64 max64 = 9223372036854775807ll;
// Written as a subtraction because 9223372036854775808 does not fit the signed type, so the
// minimum cannot be spelled as a negated literal.
const LONG64 min64 = -max64 - 1;

void remainders()
{
    /* the sign of the dividend */
    TWO(VarMod, i4(-7), i4(3), i4(-1));
    TWO(VarMod, i4(7), i4(-3), i4(1));
    TWO(VarMod, i4(-7), i4(-3), i4(-1));
    // VARIANT_TRUE is -1 as a number, so this divides by minus one, and the result takes the type
    // VT_I2.
    TWO(VarMod, i2(-7), boolean(VARIANT_TRUE), i2(0));
    // The quotient, 2147483648, does not fit 32 bits, and the x86 divide instruction faults on it.
    // The remainder must be given as 0 without such a division; the VT_I8 minimum needs the same
    // care.
    TWO(VarMod, i4(-2147483647 - 1), i4(-1), i4(0));
    /* the operands are rounded half to even first: 7.5 is 8, 6.5 is 6,
       -2.5 is -2 */
    TWO(VarMod, r8(7.5), i4(2), i4(0));
    TWO(VarMod, r8(6.5), i4(4), i4(2));
    TWO(VarMod, r8(-2.5), i4(3), i4(-2));
    // Both sides are rounded before the division: 9.5 becomes 10 and 4.4 becomes 4, which leaves
    // 2. Taking the remainder first would give 0.7.
    TWO(VarMod, r4(9.5f), r8(4.4), i4(2));
    TWO(VarMod, currency(75000), i4(4), i4(0));  /* 7.5 */
    TWO(VarMod, currency(-65000), i4(4), i4(-2)); /* -6.5 */
    TWO(VarMod, date(1.5), i4(3), i4(2));
    TWO(VarMod, text(u"-7.5"), i4(5), i4(-3));
    TWO(VarMod, ui1(200), ui1(7), ui1(4));
    // The remainder keeps the dividend's sign, so the negative divisor still gives 4; the type
    // widens from VT_UI1 to VT_I2.
    TWO(VarMod, ui1(200), i2(-7), i2(4));
    /* a divisor that rounds to zero */
    TWO_FAILS(VarMod, i4(7), r8(0.5), DISP_E_DIVBYZERO);
    // Currency counts ten-thousandths, so 4000 is 0.4 and rounds to a zero divisor.
    TWO_FAILS(VarMod, i4(7), currency(4000), DISP_E_DIVBYZERO);
    TWO_FAILS(VarMod, i4(7), boolean(0), DISP_E_DIVBYZERO);
    /* an operand beyond the 32-bit remainder, and texts without a number */
    TWO_FAILS(VarMod, r8(1e10), i4(3), DISP_E_OVERFLOW);
    TWO_FAILS(VarMod, i4(3), ui4(0x80000000u), DISP_E_OVERFLOW);
    TWO_FAILS(VarMod, text(u"abc"), i4(3), DISP_E_TYPEMISMATCH);
    TWO_FAILS(VarMod, text(nullptr), i4(3), DISP_E_TYPEMISMATCH);
    /* a decimal has no remainder, whatever it holds */
    TWO_FAILS(VarMod, number(0, 0, 0, 7), i4(3), E_INVALIDARG);
    TWO_FAILS(VarMod, i4(7), number(0, 0, 0, 3), E_INVALIDARG);
    // Null is decided before the divisor is looked at: the zero here does not lead to
    // DISP_E_DIVBYZERO.
    TWO(VarMod, null_value, i4(0), null_value);
    TWO(VarMod, empty, i4(3), i4(0));
}

void wide_operands()
{
    // The left side is 2^40 + 5. Since 2^40 leaves 2 when divided by 7, the true remainder is 0,
    // while the low 32 bits alone would give 5.
    TWO(VarMod, i8(0x10000000005ll), i4(7), i8(0x10000000005ll % 7));
    TWO(VarMod, i8(min64), i8(-1), i8(0));
    TWO(VarMod, i8(min64), i4(10), i8(-8));
    TWO(VarMod, ui8(0x8000000000ull), i8(0x100000001ll), i8(0x8000000000ll % 0x100000001ll));
    TWO(VarMod, r8(1e15), i8(7), i8(1000000000000000ll % 7));
    TWO_FAILS(VarMod, ui8(0x8000000000000000ull), i8(3), DISP_E_OVERFLOW);
    // VT_UI8 does not widen the operation by itself. Next to VT_I4 the work is done in 32 bits, so
    // 2^32 overflows; next to VT_I8, as in the rows above, it is done in signed 64 bits, and 2^63
    // is the first value too large.
    TWO_FAILS(VarMod, ui8(0x100000000ull), i4(3), DISP_E_OVERFLOW);
    TWO(VarXor, i8(0x123456789ll), ui4(1), i8(0x123456788ll));
    TWO(VarEqv, i8(0x123456789ll), ui4(1), i8(~0x123456788ll));
    TWO_FAILS(VarXor, ui8(0x100000000ull), i4(1), DISP_E_OVERFLOW);
    ONE(VarNot, i8(0x100000000ll), i8(~0x100000000ll));
    // The magnitude 2^63 is one more than VT_I8 can hold, so the result moves to VT_R8, which
    // represents it exactly.
    ONE(VarNeg, i8(min64), r8(9223372036854775808.0));
    ONE(VarAbs, i8(min64), r8(9223372036854775808.0));
    ONE(VarAbs, i8(-0x100000000ll), i8(0x100000000ll));
    ONE(VarNeg, i8(0x100000000ll), i8(-0x100000000ll));
    TWO(VarSub, i8(max64), i8(-1), r8(9223372036854775808.0));
    TWO(VarSub, i8(0x100000000ll), i4(1), i8(0xFFFFFFFFll));
    /* VT_INT does not combine with VT_I8, in either order; VT_UINT does */
    TWO_FAILS(VarMod, int_(1), i8(1), DISP_E_TYPEMISMATCH);
    TWO_FAILS(VarXor, i8(1), int_(1), DISP_E_TYPEMISMATCH);
    TWO_FAILS(VarSub, int_(1), i8(1), DISP_E_TYPEMISMATCH);
    TWO(VarXor, uint_(3), i8(1), i8(2));
}

void bitwise()
{
    /* every integer width with itself: only VT_UI1, VT_I2, VT_I8 and VT_BOOL
       keep their type */
    TWO(VarXor, i1(-1), i1(5), i4(-6));
    TWO(VarXor, ui1(0xF0), ui1(0x3C), ui1(0xCC));
    TWO(VarXor, i2(-1), i2(5), i2(-6));
    // Two VT_UI2 operands give VT_I4, with the operands zero-extended: 0xFFFF xor 1 is 0xFFFE and
    // not a negative number.
    TWO(VarXor, ui2(0xFFFF), ui2(1), i4(0xFFFE));
    TWO(VarXor, i4(-1), i4(0x1234), i4(~0x1234));
    TWO(VarXor, ui4(0x7FFFFFFF), ui4(1), i4(0x7FFFFFFE));
    // The result type is signed, so an unsigned operand with its top bit set is refused and not
    // reinterpreted as negative. The row above has the largest operand that passes.
    TWO_FAILS(VarXor, ui4(0x80000000u), ui4(0), DISP_E_OVERFLOW);
    TWO(VarXor, i8(-1), i8(0x1234), i8(~0x1234ll));
    TWO(VarXor, ui8(7), ui8(1), i4(6));
    TWO(VarXor, int_(-1), int_(2), i4(-3));
    TWO(VarXor, uint_(6), uint_(3), i4(5));
    TWO(VarEqv, i1(-1), i1(5), i4(5));
    // The complement is taken within the byte: 0xF0 xor 0x3C is 0xCC, and its complement is 0x33,
    // with no higher bits set.
    TWO(VarEqv, ui1(0xF0), ui1(0x3C), ui1(0x33));
    TWO(VarEqv, i2(0), i2(0), i2(-1));
    TWO(VarEqv, ui2(0xFFFF), ui2(1), i4(~0xFFFE));
    TWO(VarEqv, i4(0x0F0F0F0F), i4(0x00FF00FF), i4(~0x0FF00FF0));
    TWO(VarEqv, i8(0), i8(0), i8(-1));
    TWO(VarEqv, uint_(6), uint_(3), i4(~5));
    /* booleans are combined bit by bit */
    TWO(VarXor, boolean(0x7FFF), boolean(VARIANT_TRUE), boolean(-32768));
    // The xor is 0x8000 and its complement 0x7FFF. That is neither VARIANT_TRUE nor VARIANT_FALSE,
    // so the result must not be normalised to one of them.
    TWO(VarEqv, boolean(0x7FFF), boolean(VARIANT_TRUE), boolean(0x7FFF));
    // Next to another integer type a boolean acts as the number -1 and is sign-extended. With
    // VT_UI1 the result is VT_I2, with VT_I4 it is VT_I4 and all 32 bits take part.
    TWO(VarXor, boolean(VARIANT_TRUE), ui1(0x0F), i2(~0x0F));
    TWO(VarXor, boolean(VARIANT_TRUE), i4(0x10000), i4(~0x10000));
    TWO(VarEqv, boolean(0), empty, i2(-1));
    /* the other numbers are converted to VT_I4, half to even */
    TWO(VarXor, r8(2.5), i4(0), i4(2));
    TWO(VarXor, r4(3.5f), i2(0), i4(4));
    TWO(VarXor, currency(15000), i4(0), i4(2));
    TWO(VarXor, number(1, DECIMAL_NEG, 0, 25), i4(0), i4(-2));
    TWO(VarXor, text(u"12"), i4(5), i4(9));
    TWO(VarXor, null_value, i4(5), null_value);
    TWO(VarEqv, empty, null_value, null_value);
    /* VarNot keeps every integer width */
    ONE(VarNot, i1(5), i1(-6));
    ONE(VarNot, ui2(5), ui2(0xFFFA));
    ONE(VarNot, ui4(5), ui4(0xFFFFFFFAu));
    ONE(VarNot, int_(5), int_(-6));
    ONE(VarNot, uint_(5), uint_(0xFFFFFFFAu));
    ONE(VarNot, ui8(5), ui8(~5ull));
    ONE(VarNot, empty, i2(-1));
    // Rounding comes before the complement: 2.5 becomes 2, whose complement is -3. In the rows
    // below, 3.5 becomes 4 and gives -5, and -1.5 becomes -2 and gives 1.
    ONE(VarNot, r8(2.5), i4(-3));
    ONE(VarNot, r8(3.5), i4(-5));
    ONE(VarNot, date(-1.5), i4(1));
    ONE_FAILS(VarNot, r8(1e10), DISP_E_OVERFLOW);
    ONE_FAILS(VarNot, text(u"x"), DISP_E_TYPEMISMATCH);
}

void rounding()
{
    /* half to even at the asked place, for every numeric type */
    ROUND(r4(2.5f), 0, r4(2.0f));
    ROUND(r4(3.5f), 0, r4(4.0f));
    ROUND(r4(-2.5f), 0, r4(-2.0f));
    ROUND(r4(0.4f), 0, r4(0.0f));
    ROUND(r4(1.25f), 1, r4(1.2f));
    ROUND(r4(1.75f), 1, r4(1.8f));
    ROUND(r4(1.35f), 1, r4(1.4f)); /* the float lies above 1.35 */
    // This is 2^24 - 1. Adding a half to it in float arithmetic gives 16777216, so a rounding done
    // that way would change a number that is already whole.
    ROUND(r4(16777215.0f), 0, r4(16777215.0f));
    ROUND(r8(2.5), 0, r8(2.0));
    ROUND(r8(-3.5), 0, r8(-4.0));
    ROUND(r8(0.125), 2, r8(0.12));
    ROUND(r8(0.375), 2, r8(0.38));
    ROUND(r8(2.675), 2, r8(2.67)); /* held as 2.67499999... */
    // Zeros are compared bit for bit, so this asks for a positive zero although the operand is
    // negative.
    ROUND(r8(-0.4), 0, r8(0.0));
    // The value lies far beyond the range of a 64-bit integer, so it has to come through unchanged
    // without a detour over an integer type.
    ROUND(r8(1e300), 2, r8(1e300));
    ROUND(date(2.5), 0, date(2.0));
    ROUND(date(1.25), 1, date(1.2));
    ROUND(currency(25000), 0, currency(20000));
    ROUND(currency(35000), 0, currency(40000));
    ROUND(currency(-25000), 0, currency(-20000));
    // The operand is 1.2345, halfway between 1.234 and 1.235, and goes to the even digit 4. In the
    // next row 1.2355 goes up to 1.236.
    ROUND(currency(12345), 3, currency(12340));
    ROUND(currency(12355), 3, currency(12360));
    ROUND(currency(12345), 4, currency(12345));
    ROUND(number(1, 0, 0, 25), 0, number(0, 0, 0, 2));
    ROUND(number(1, 0, 0, 35), 0, number(0, 0, 0, 4));
    // Rounding -0.5 gives a zero whose sign is cleared, as VarFix does with the same value further
    // down.
    ROUND(number(1, DECIMAL_NEG, 0, 5), 0, number(0, 0, 0, 0));
    ROUND(number(4, 0, 0, 12345), 3, number(3, 0, 0, 1234));
    ROUND(number(4, 0, 0, 12355), 3, number(3, 0, 0, 1236));
    ROUND(number(5, 0, 0, 123451), 3, number(3, 0, 0, 1235)); /* above the half */
    // Asking for more places than the scale has leaves the scale at 4; the number is not padded
    // with a zero.
    ROUND(number(4, 0, 0, 12345), 5, number(4, 0, 0, 12345));
    ROUND(number(28, 0, 0x204FCE5E, 0x3E25026110000000ull), 0, number(0, 0, 0, 1)); /* 1.0 at 28 places */
    ROUND(text(u"2.5"), 0, r8(2.0));
    ROUND(text(u"0.125"), 2, r8(0.12));
    ROUND(boolean(VARIANT_TRUE), 2, i2(-1));
    ROUND(ui1(7), 0, ui1(7));
    ROUND(i4(-7), 3, i4(-7));
    ROUND(i8(min64), 0, i8(min64));
    ROUND(empty, 0, i2(0));
    ROUND(null_value, 0, null_value);
    ROUND_FAILS(r8(2.5), -1, E_INVALIDARG);
    // An integer is not changed by rounding, yet a negative number of places is still refused for
    // it.
    ROUND_FAILS(i4(2), -1, E_INVALIDARG);
    // A decimal's scale goes up to 28, so 29 makes the operand itself invalid.
    ROUND_FAILS(number(29, 0, 0, 25), 0, E_INVALIDARG);
    // The largest currency ends in .5807, so rounding to a whole number goes up, past what the
    // 64-bit count can hold.
    ROUND_FAILS(currency(max64), 0, DISP_E_OVERFLOW);
    ROUND_FAILS(r8(INFINITY), 0, DISP_E_OVERFLOW);
    ROUND_FAILS(i1(1), 0, DISP_E_BADVARTYPE);

    /* the whole part toward zero and toward minus infinity */
    ONE(VarFix, r8(-2.5), r8(-2.0));
    ONE(VarInt, r8(-2.5), r8(-3.0));
    ONE(VarFix, r4(2.75f), r4(2.0f));
    ONE(VarInt, r4(-0.25f), r4(-1.0f));
    ONE(VarFix, date(-1.5), date(-1.0));
    ONE(VarInt, date(-1.5), date(-2.0));
    ONE(VarFix, currency(-15000), currency(-10000));
    ONE(VarInt, currency(-15000), currency(-20000));
    ONE(VarFix, number(1, DECIMAL_NEG, 0, 25), number(0, DECIMAL_NEG, 0, 2));
    ONE(VarInt, number(1, DECIMAL_NEG, 0, 25), number(0, DECIMAL_NEG, 0, 3));
    ONE(VarFix, number(1, DECIMAL_NEG, 0, 5), number(0, 0, 0, 0));
    ONE(VarInt, number(1, DECIMAL_NEG, 0, 5), number(0, DECIMAL_NEG, 0, 1));
    ONE(VarInt, number(2, 0, 0, 299), number(0, 0, 0, 2));
    // The largest 96-bit integer at the largest scale is about 7.92, so the whole part comes out
    // right only if all three words take part in the division.
    ONE(VarFix, number(28, 0, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFFull), number(0, 0, 0, 7));
    ONE(VarFix, text(u"-2.5"), r8(-2.0));
    ONE(VarInt, text(u"-2.5"), r8(-3.0));
    ONE_FAILS(VarFix, number(29, 0, 0, 1), E_INVALIDARG);
    // The smallest currency ends in .5808, and going toward minus infinity leaves the range. The
    // same fraction cut toward zero would still fit.
    ONE_FAILS(VarInt, currency(min64), DISP_E_OVERFLOW);
}

void negation_and_magnitude()
{
    // A magnitude that does not fit moves to a wider type: VT_I2 goes to VT_I4, and VT_I4 goes to
    // VT_R8, not to VT_I8. Currency has no wider type to go to, so its minimum overflows below.
    ONE(VarAbs, i2(-32768), i4(32768));
    ONE(VarAbs, i4(-2147483647 - 1), r8(2147483648.0));
    ONE(VarAbs, boolean(VARIANT_TRUE), i2(1));
    ONE(VarAbs, ui1(255), ui1(255));
    ONE(VarAbs, r4(-0.0f), r4(0.0f));
    ONE(VarAbs, r8(-2.5), r8(2.5));
    ONE(VarAbs, date(-1.5), date(1.5));
    ONE(VarAbs, currency(-15000), currency(15000));
    ONE(VarAbs, number(3, DECIMAL_NEG, 0, 1500), number(3, 0, 0, 1500));
    ONE(VarAbs, text(u"-2.5"), r8(2.5));
    ONE(VarAbs, empty, i2(0));
    ONE(VarAbs, null_value, null_value);
    ONE_FAILS(VarAbs, currency(min64), DISP_E_OVERFLOW);
    ONE(VarNeg, ui1(255), i2(-255));
    // VT_UI1 becomes VT_I2 whatever the value, even for zero, which would still fit the byte.
    ONE(VarNeg, ui1(0), i2(0));
    ONE(VarNeg, i2(32767), i2(-32767));
    ONE(VarNeg, r4(0.0f), r4(-0.0f));
    ONE(VarNeg, currency(15000), currency(-15000));
    // Negation flips the sign even of a zero, for decimals as for the floating types above.
    ONE(VarNeg, number(0, 0, 0, 0), number(0, DECIMAL_NEG, 0, 0));
    ONE_FAILS(VarNeg, currency(min64), DISP_E_OVERFLOW);
    /* the arithmetic takes no VT_I1, VT_UI2, VT_UI4, VT_UI8, VT_INT or
       VT_UINT */
    ONE_FAILS(VarAbs, i1(-1), DISP_E_BADVARTYPE);
    ONE_FAILS(VarNeg, ui2(1), DISP_E_BADVARTYPE);
    ONE_FAILS(VarFix, uint_(1), DISP_E_BADVARTYPE);
    /* arguments */
    check::that(VarAbs(nullptr, nullptr) == E_INVALIDARG, __FILE__, __LINE__, "VarAbs(NULL, NULL)");
    VARIANT x = i4(1), out = sentinel();
    // Even without an operand, the result variant is set to VT_EMPTY.
    check::that(VarNeg(nullptr, &out) == E_INVALIDARG && V_VT(&out) == VT_EMPTY, __FILE__, __LINE__,
                "VarNeg(NULL, out)");
    check::that(VarSub(&x, &x, nullptr) == E_INVALIDARG, __FILE__, __LINE__, "VarSub(x, x, NULL)");
    check::that(VarMod(&x, nullptr, &out) == E_INVALIDARG, __FILE__, __LINE__, "VarMod(x, NULL, out)");
    /* the result may be an operand */
    x = i2(-32768);
    // The operand has to be read in full before the result is written. The value -32768 also
    // changes type on the way, so both the type and the value of x are replaced.
    check::that(VarNeg(&x, &x) == S_OK && same_value(x, i4(32768)), __FILE__, __LINE__, "VarNeg(x, x)");
    x = i4(5);
    check::that(VarSub(&x, &x, &x) == S_OK && same_value(x, i4(0)), __FILE__, __LINE__, "VarSub(x, x, x)");
}

void differences()
{
    // Two dates give a number of days as VT_R8. A date and a number give a date, on whichever side
    // the date stands.
    TWO(VarSub, date(200000.0), date(100000.0), r8(100000.0));
    TWO(VarSub, date(2.5), i4(1), date(1.5));
    TWO(VarSub, i4(1), date(2.5), date(-1.5));
    TWO(VarSub, ui1(5), ui1(2), ui1(3));
    // A negative difference of two bytes moves to VT_I2. The rows below step from VT_I2 to VT_I4
    // and from VT_I4 to VT_R8 in the same way.
    TWO(VarSub, ui1(1), ui1(2), i2(-1));
    TWO(VarSub, ui1(0), ui1(255), i2(-255));
    TWO(VarSub, i2(-32768), i2(1), i4(-32769));
    TWO(VarSub, i4(-2147483647 - 1), i4(1), r8(-2147483649.0));
    TWO(VarSub, boolean(VARIANT_TRUE), boolean(VARIANT_TRUE), i2(0));
    TWO(VarSub, empty, empty, i2(0));
    TWO(VarSub, empty, ui1(1), i2(-1));
    TWO(VarSub, i1(1), ui1(2), i4(-1));
    TWO(VarSub, ui4(1), ui4(2), i4(-1));
    TWO(VarSub, r4(1.5f), i2(1), r4(0.5f));
    // VT_R4 with VT_I4 is worked out in VT_R8, since a float cannot hold 16777217, which is 2^24 +
    // 1. With VT_I2, as in the row above, the result stays VT_R4.
    TWO(VarSub, r4(0.5f), i4(16777217), r8(-16777216.5));
    TWO(VarSub, r4(FLT_MAX), r4(-FLT_MAX), r8(2.0 * FLT_MAX));
    TWO(VarSub, r8(0.5), r4(0.25f), r8(0.25));
    TWO(VarSub, text(u"3.5"), text(u"1"), r8(2.5));
    TWO(VarSub, currency(30000), r8(0.5), currency(25000));
    TWO(VarSub, number(1, 0, 0, 35), i4(1), number(1, 0, 0, 25));
    // The difference keeps the larger of the two scales. Currency has four places, so 3.5 - 0.5
    // comes out as 30000 at scale 4, not as 3 at scale 0.
    TWO(VarSub, number(1, 0, 0, 35), currency(5000), number(4, 0, 0, 30000));
    TWO(VarSub, null_value, i4(1), null_value);
    TWO(VarSub, empty, null_value, null_value);
    TWO_FAILS(VarSub, r8(DBL_MAX), r8(-DBL_MAX), DISP_E_OVERFLOW);
    TWO_FAILS(VarSub, currency(min64), currency(1), DISP_E_OVERFLOW);
    TWO_FAILS(VarSub, date(1.0), i4(2958466), DISP_E_OVERFLOW); /* an operand that is no date */
    TWO(VarSub, date(2958465.0), i4(-1), date(2958466.0));      /* a difference is not held to the range */
    TWO_FAILS(VarSub, text(u"x"), i4(1), DISP_E_TYPEMISMATCH);
    TWO_FAILS(VarSub, var(VT_ERROR), i4(1), DISP_E_TYPEMISMATCH);
    TWO_FAILS(VarSub, i4(1), var(VT_VARIANT), DISP_E_TYPEMISMATCH);
    TWO_FAILS(VarSub, var(15), i4(1), DISP_E_BADVARTYPE);
    // A bad type outranks a mismatch: VT_ERROR alone is a type mismatch, but together with
    // VT_CLSID the call reports the bad type.
    TWO_FAILS(VarSub, var(VT_ERROR), var(VT_CLSID), DISP_E_BADVARTYPE);
}

/* ---- By-reference operands ---- */

using unary = HRESULT(WINAPI *)(LPVARIANT, LPVARIANT);
using binary = HRESULT(WINAPI *)(LPVARIANT, LPVARIANT, LPVARIANT);

// Fixes the number of places at 0, so that VarRound fits the signature shared by the other
// one-operand functions.
HRESULT WINAPI round0(LPVARIANT in, LPVARIANT out) { return VarRound(in, 0, out); }

// The order matters: unary_codes in unread_references lists its results by the same index, and
// index 1, VarNot, is treated apart there.
const struct {
    const char *name;
    unary fn;
} unaries[] = {{"VarAbs", VarAbs}, {"VarNot", VarNot}, {"VarFix", VarFix},
               {"VarInt", VarInt}, {"VarNeg", VarNeg}, {"VarRound", round0}};

const struct {
    const char *name;
    binary fn;
} binaries[] = {{"VarSub", VarSub}, {"VarMod", VarMod}, {"VarXor", VarXor}, {"VarEqv", VarEqv}};

/* A reference to the value of `plain`, kept in storage of the right type. */
struct referenced {
    VARIANT plain;
    // ref points into store of the same object. A copied object would carry a reference to the
    // storage of the one it was copied from, so each is built in place and used there.
    VARIANT ref;
    union {
        BYTE b;
        USHORT w;
        ULONG l;
        ULONG64 q;
        BSTR s;
        IUnknown *unk;
        DECIMAL d;
        VARIANT v;
    } store;

    explicit referenced(const VARIANT &value) : plain(value)
    {
        // Two objects built from the same value must have equal storage, unused bytes included,
        // because the tests compare the whole union to find out whether an operator wrote through
        // the reference.
        std::memset(&store, 0, sizeof(store));
        std::memset(&ref, 0, sizeof(ref));
        const char *from = reinterpret_cast<const char *>(&plain) + 8;
        switch (V_VT(&plain)) {
        case VT_I1: case VT_UI1: std::memcpy(&store, from, 1); break;
        case VT_I2: case VT_UI2: case VT_BOOL: std::memcpy(&store, from, 2); break;
        // A decimal fills the variant from its start, so it is taken whole and not from byte 8
        // like the others.
        case VT_DECIMAL: store.d = V_DECIMAL(&plain); break;
        case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: case VT_BSTR:
        case VT_UNKNOWN: case VT_DISPATCH:
            std::memcpy(&store, from, 4);
            break;
        default: std::memcpy(&store, from, 8); break;
        }
        V_VT(&ref) = V_VT(&plain) | VT_BYREF;
        V_BYREF(&ref) = &store;
    }
};

void same_call(int line, const std::string &what, HRESULT plain_hr, const VARIANT &plain_out, HRESULT ref_hr,
               const VARIANT &ref_out)
{
    // Both results began as the same sentinel, so the full comparison also covers bytes that
    // neither call wrote, and it holds for failures as well as for successes.
    bool ok = plain_hr == ref_hr && std::memcmp(&plain_out, &ref_out, sizeof(VARIANT)) == 0;
    check::that(ok, __FILE__, line,
                what + ": by reference " + hex(ref_hr) + ", " + show(ref_out) + "; by value " + hex(plain_hr) + ", " +
                    show(plain_out));
}

/* Every operator gives for a reference what it gives for the value, on
   either side, and leaves the referenced value as it was. */
void references()
{
    static OLECHAR digits[] = u"-7.5";
    // A real BSTR, not one made by text from a literal, because its length is read back with
    // SysStringLen at the end.
    BSTR s = SysAllocString(digits);
    // Set up to answer a property get with the number 3, so an operator that asked the object for
    // its value would succeed and be found out by the count of invokes.
    counter object{&counter_vtbl, 1, VT_I4, 3, S_OK};
    VARIANT inner = i4(-9);
    VARIANT nested = var(VT_I4 | VT_BYREF);
    LONG nested_value = -11;
    V_I4REF(&nested) = &nested_value;
    VARIANT unknown = var(VT_UNKNOWN), dispatch = var(VT_DISPATCH), variant = var(VT_VARIANT);
    V_UNKNOWN(&unknown) = reinterpret_cast<IUnknown *>(as_dispatch(&object));
    V_DISPATCH(&dispatch) = as_dispatch(&object);
    const VARIANT values[] = {
        i1(-7), ui1(200), i2(-7), ui2(7), i4(-7), ui4(7), i8(-0x100000007ll), ui8(7), int_(-7), uint_(7),
        r4(-7.5f), r8(-6.5), date(-1.5), currency(-75000), boolean(VARIANT_TRUE), number(1, DECIMAL_NEG, 0, 75),
        text(s), var(VT_ERROR), unknown, dispatch,
    };
    const VARIANT three = i4(3);
    for (const VARIANT &value : values) {
        std::string type = std::to_string(V_VT(&value));
        for (const auto &op : unaries) {
            // Built anew for each operator, so a value changed by one of them cannot affect the
            // next and the message names the right one.
            referenced r(value);
            VARIANT a = value, out_plain = sentinel(), out_ref = sentinel();
            HRESULT hp = op.fn(&a, &out_plain);
            HRESULT hr = op.fn(&r.ref, &out_ref);
            same_call(__LINE__, std::string(op.name) + " of type " + type, hp, out_plain, hr, out_ref);
            referenced before(value);
            check::that(std::memcmp(&before.store, &r.store, sizeof(r.store)) == 0, __FILE__, __LINE__,
                        std::string(op.name) + " changed the referenced value of type " + type);
        }
        for (const auto &op : binaries) {
            referenced r(value);
            VARIANT a = value, b = three, out_plain = sentinel(), out_ref = sentinel();
            HRESULT hp = op.fn(&a, &b, &out_plain);
            HRESULT hr = op.fn(&r.ref, &b, &out_ref);
            same_call(__LINE__, std::string(op.name) + " with a left reference of type " + type, hp, out_plain, hr,
                      out_ref);
            out_plain = sentinel();
            out_ref = sentinel();
            hp = op.fn(&b, &a, &out_plain);
            hr = op.fn(&b, &r.ref, &out_ref);
            same_call(__LINE__, std::string(op.name) + " with a right reference of type " + type, hp, out_plain, hr,
                      out_ref);
        }
    }
    // The count shows that references are balanced: an AddRef paired with a Release would pass. A
    // call to Invoke would not.
    check::that(object.ref == 1 && object.invokes == 0, __FILE__, __LINE__,
                "the object keeps one reference and is never invoked: " + std::to_string(object.ref) + ", " +
                    std::to_string(object.invokes) + " invokes");
    // The size of digits includes the terminator, so the comparison covers ten bytes: four
    // characters and the closing zero.
    check::that(SysStringLen(s) == 4 && std::memcmp(s, digits, sizeof(digits)) == 0, __FILE__, __LINE__,
                "the referenced string is left alone");
    SysFreeString(s);

    /* a reference to a variant is followed, and a plain reference inside
       it once more */
    VARIANT to_variant = var(VT_VARIANT | VT_BYREF), out = sentinel();
    V_VARIANTREF(&to_variant) = &inner;
    check::that(VarNeg(&to_variant, &out) == S_OK && same_value(out, i4(9)), __FILE__, __LINE__,
                "VarNeg of a reference to a VT_I4 variant: " + show(out));
    V_VARIANTREF(&to_variant) = &nested;
    out = sentinel();
    check::that(VarAbs(&to_variant, &out) == S_OK && same_value(out, i4(11)), __FILE__, __LINE__,
                "VarAbs through a variant holding a reference: " + show(out));
    // The operators take pointers to non-const variants, so the constant is copied first. The
    // remainder of 3 by -11 is 3, with the sign of the dividend.
    VARIANT three_var = three;
    out = sentinel();
    check::that(VarMod(&three_var, &to_variant, &out) == S_OK && same_value(out, i4(3)), __FILE__, __LINE__,
                "VarMod with a right reference through a variant: " + show(out));
    /* an unused variant inside holds no value */
    V_VARIANTREF(&to_variant) = &variant;
    out = sentinel();
    check::that(VarNot(&to_variant, &out) == DISP_E_TYPEMISMATCH, __FILE__, __LINE__,
                "VarNot of a reference to a bare VT_VARIANT");
}

/* A reference that points nowhere, or one the library does not read
   (VT_RECORD), is an operand without a value: the code a bare VT_VARIANT
   gives.  A made-up pointer would crash the test if it were followed. */
void unread_references()
{
    // Address 16 lies in the lowest page, which is normally not mapped, so reading through it
    // faults at once.
    void *const wild = reinterpret_cast<void *>(16);
    const struct {
        int line;
        VARTYPE vt;
        void *pointer;
    } refs[] = {
        {__LINE__, VT_I4 | VT_BYREF, nullptr},       {__LINE__, VT_BSTR | VT_BYREF, nullptr},
        {__LINE__, VT_VARIANT | VT_BYREF, nullptr},  {__LINE__, VT_DECIMAL | VT_BYREF, nullptr},
        {__LINE__, VT_RECORD | VT_BYREF, wild},      {__LINE__, VT_I4 | VT_ARRAY | VT_BYREF, wild},
    };
    // One code for each entry of unaries, in the same order. For the array reference the loop
    // replaces all but VarNot's, which is a mismatch already.
    const HRESULT unary_codes[] = {DISP_E_BADVARTYPE, DISP_E_TYPEMISMATCH, DISP_E_BADVARTYPE,
                                   DISP_E_BADVARTYPE, DISP_E_BADVARTYPE,   DISP_E_BADVARTYPE};
    for (const auto &r : refs) {
        VARIANT ref = var(r.vt), bare = var(VT_VARIANT);
        V_BYREF(&ref) = r.pointer;
        for (size_t i = 0; i < sizeof(unaries) / sizeof(unaries[0]); i++) {
            VARIANT out = sentinel();
            HRESULT hr = unaries[i].fn(&ref, &out);
            /* VarAbs and the arithmetic call every array a type mismatch */
            HRESULT want = (r.vt & VT_ARRAY) && i != 1 ? DISP_E_TYPEMISMATCH : unary_codes[i];
            check::that(hr == want && V_VT(&out) == VT_EMPTY, __FILE__, r.line,
                        std::string(unaries[i].name) + " of an unread reference: " + hex(hr));
        }
        for (const auto &op : binaries) {
            VARIANT three = i4(3), out_ref = sentinel(), out_bare = sentinel();
            HRESULT hr = op.fn(&ref, &three, &out_ref);
            HRESULT hb = op.fn(&bare, &three, &out_bare);
            // Comparing with the bare variant alone would let two equally wrong codes pass, so the
            // code itself is checked too.
            check::that(hr == hb && hr == DISP_E_TYPEMISMATCH, __FILE__, r.line,
                        std::string(op.name) + " of an unread reference: " + hex(hr) + ", bare VT_VARIANT " + hex(hb));
        }
    }

    /* objects, records and decimals that VarMod refuses are never looked
       at, whatever their pointers and bytes hold */
    VARIANT unknown = var(VT_UNKNOWN), dispatch = var(VT_DISPATCH), record = var(VT_RECORD), junk = var(VT_DECIMAL);
    V_UNKNOWN(&unknown) = static_cast<IUnknown *>(wild);
    V_DISPATCH(&dispatch) = static_cast<IDispatch *>(wild);
    V_RECORD(&record) = wild;
    V_RECORDINFO(&record) = static_cast<IRecordInfo *>(wild);
    // Filling from byte 2 keeps the type and gives the decimal a scale and a sign of 0xFF, both of
    // them invalid.
    std::memset(reinterpret_cast<char *>(&junk) + 2, 0xFF, 14);
    for (VARIANT *v : {&unknown, &dispatch, &record}) {
        for (const auto &op : unaries) {
            VARIANT out = sentinel();
            check::that(op.fn(v, &out) == DISP_E_TYPEMISMATCH, __FILE__, __LINE__,
                        std::string(op.name) + " of an object or record type");
        }
        for (const auto &op : binaries) {
            VARIANT three = i4(3), out = sentinel();
            // The wild pointer is tried on either side. The second call reuses out as the first
            // left it, which does no harm because the return codes alone are checked.
            check::that(op.fn(v, &three, &out) == DISP_E_TYPEMISMATCH && op.fn(&three, v, &out) == DISP_E_TYPEMISMATCH,
                        __FILE__, __LINE__, std::string(op.name) + " with an object or record type");
        }
    }
    VARIANT three = i4(3);
    TWO_FAILS(VarMod, junk, three, E_INVALIDARG);
    TWO_FAILS(VarMod, three, junk, E_INVALIDARG);
    /* and the operators that do read a decimal validate it */
    TWO_FAILS(VarSub, junk, three, E_INVALIDARG);
    TWO_FAILS(VarXor, three, junk, E_INVALIDARG);
}

} // namespace

// The groups share just constants and tables that none of them changes, so they do not depend on
// this order.
int main()
{
    remainders();
    wide_operands();
    bitwise();
    rounding();
    negation_and_magnitude();
    differences();
    references();
    unread_references();
    return check::summary("oleaut32_operators");
}
