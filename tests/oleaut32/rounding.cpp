// Decimals rounded: to the eight integer targets, to currency, by
// VarDecRound, VarDecFix and VarDecInt, and into 96 bits when a sum or a
// text needs more.  A removed 5 is a tie only when every digit below it is
// zero; a tie goes to the even neighbour.  The values are written as text
// and built here, exactly, into their DECIMALs.
#include <windows.h>
#include <oleauto.h>

#include <cassert>
#include <cstring>
#include <string>

#include "check.h"
#include "decimals.h"

namespace {

/* "-123.4500" as a DECIMAL: the digits as the mantissa, the places after
   the point as the scale.  The mantissa must fit in 96 bits. */
DECIMAL D(const char *text)
{
    // Three 32-bit limbs, lowest first, hold the 96-bit mantissa.
    ULONG limb[3] = {0, 0, 0};
    BYTE scale = 0;
    bool neg = *text == '-', point = false;
    if (neg)
        text++;
    for (; *text; text++) {
        // The point only switches on the counting of places. Trailing zeros count too: "2.50" is
        // mantissa 250 at scale 2, which differs in form from "2.5" with mantissa 25 at scale 1,
        // and several tables depend on that.
        if (*text == '.') {
            point = true;
            continue;
        }
        assert(*text >= '0' && *text <= '9');
        // The digit enters as the first carry, so one pass over the limbs computes mantissa * 10 +
        // digit. After "12" the digit 3 gives 12 * 10 + 3 = 123.
        ULONG64 carry = static_cast<ULONG64>(*text - '0');
        for (int k = 0; k < 3; k++) {
            // The product of a 32-bit limb and 10 plus a small carry fits easily in 64 bits; the
            // low half stays and the high half moves to the next limb.
            ULONG64 cur = static_cast<ULONG64>(limb[k]) * 10 + carry;
            limb[k] = static_cast<ULONG>(cur);
            carry = cur >> 32;
        }
        // A carry out of the third limb means that the text needs more than 96 bits.
        assert(carry == 0);
        if (point)
            scale++;
    }
    assert(scale <= 28);
    // 0xBEEF fills the reserved word, which expect later looks for in the output. A minus sign is
    // kept even on a zero, so "-0.0000" really builds a negative zero.
    return make_dec(scale, neg ? DECIMAL_NEG : 0, limb[2], (static_cast<ULONG64>(limb[1]) << 32) | limb[0], 0xBEEF);
}

DECIMAL untouched()
{
    // Scale 77 and sign 0x55 are not valid in a DECIMAL, so no correct result can be mistaken for
    // this pattern.
    return make_dec(77, 0x55, 0x01020304, 0x0506070809101112ull, 0xBEEF);
}

/* An integer result: its sign and magnitude, or no integer at all (the
   value rounds beyond 64 bits). */
struct integer {
    // Sign and magnitude are separate so that one type covers both -2^63 and 2^64 - 1, which no
    // single 64-bit integer type does.
    bool neg;
    ULONG64 mag;
    bool beyond;
};
// The negation is done in unsigned arithmetic, where it is defined for the most negative value
// too: -2^63 gives the magnitude 2^63.
integer I(long long v) { return {v < 0, v < 0 ? 0 - static_cast<ULONG64>(v) : static_cast<ULONG64>(v), false}; }
integer U(ULONG64 v) { return {false, v, false}; }
// Its magnitude is 0 only as a filler; the flag is what counts.
const integer BEYOND = {false, 0, true};

/* Whether the rounded value lies in [lo, hi]; then T holds it. */
template <class T> bool holds(const integer &r, long long lo, ULONG64 hi)
{
    // This test has to come first, because the filler magnitude of BEYOND would otherwise pass as
    // a zero that fits.
    if (r.beyond)
        return false;
    // Zero fits whatever the sign flag says, which is why -0.5 succeeds even for the unsigned
    // targets.
    if (r.mag == 0)
        return true;
    // The subtraction turns the lower limit into a magnitude: -128 gives 128, so 128 fits and 129
    // does not. With lo = 0 a negative non-zero value is refused.
    if (r.neg)
        return lo < 0 && r.mag <= 0 - static_cast<ULONG64>(lo);
    return r.mag <= hi;
}

// Makes one conversion and derives the expected outcome from the rounded integer and the target's
// range, so a table row needs no entry per type.
template <class T>
void to_target(int line, const char *name, HRESULT(WINAPI *convert)(const DECIMAL *, T *), const DECIMAL &in,
               const integer &r, long long lo, ULONG64 hi)
{
    // 0x5A is no row's rounded value, so finding it afterwards means that the output was not
    // written.
    T out = static_cast<T>(0x5A);
    HRESULT hr = convert(&in, &out);
    bool fits = holds<T>(r, lo, hi);
    // 0 - mag wraps modulo 2^64 and the cast keeps the low bits: a magnitude of 3 becomes
    // 0xFF...FD, which is -3 in a signed T of any width. When the value does not fit, the marker
    // itself is expected.
    T want = fits ? static_cast<T>(r.neg ? static_cast<T>(0 - r.mag) : static_cast<T>(r.mag)) : static_cast<T>(0x5A);
    check::that(hr == (fits ? S_OK : DISP_E_OVERFLOW) && out == want, __FILE__, line,
                std::string(name) + ": hr " + std::to_string((unsigned long)hr) + " value " +
                    std::to_string(static_cast<long long>(out)));
}

/* Every integer target rounds the same value the same way; each holds
   it or overflows by its own range. */
void decimals_to_integers()
{
    // A row gives only the rounded integer and the range decides the rest.
    // "-128.5000000000000000000" is a tie that goes to -128 and fits a signed char; with a final 1
    // it becomes -129, which overflows there but fits a SHORT. At the top, 18446744073709551614.5
    // stays at the even ...614, while ...615.5 goes to 2^64, beyond every target.
    static const struct {
        int line;
        const char *text;
        integer rounded;
    } rows[] = {
        /* a 5 with a non-zero digit far below it is above the half; the
           mantissas here need more than 64 bits */
        {__LINE__, "2.5000000000000000001", I(3)},
        {__LINE__, "-2.5000000000000000001", I(-3)},
        {__LINE__, "2.5000000000000000000", I(2)},
        {__LINE__, "3.5000000000000000000", I(4)},
        {__LINE__, "-3.5000000000000000000", I(-4)},
        {__LINE__, "2.4999999999999999999", I(2)},
        {__LINE__, "2.0000000000000000001", I(2)},
        {__LINE__, "0.5000000000000000000000000001", I(1)},
        {__LINE__, "0.5000000000000000000000000000", I(0)},
        {__LINE__, "-0.5000000000000000000000000000", I(0)},
        {__LINE__, "-0.5000000000000000000000000001", I(-1)},
        {__LINE__, "1.5000000000000000000000000000", I(2)},
        {__LINE__, "2.50000000000000000000000001", I(3)},
        /* and the same rule on mantissas of 64 bits */
        {__LINE__, "2.5", I(2)},
        {__LINE__, "3.5", I(4)},
        {__LINE__, "-2.5", I(-2)},
        {__LINE__, "2.500000000000000001", I(3)},
        {__LINE__, "-2.500000000000000001", I(-3)},
        {__LINE__, "0.5000000000000000001", I(1)},
        /* at the edges of the targets */
        {__LINE__, "127.4999999999999999999", I(127)},
        {__LINE__, "127.5000000000000000000", I(128)},
        {__LINE__, "-128.5000000000000000000", I(-128)},
        {__LINE__, "-128.5000000000000000001", I(-129)},
        {__LINE__, "255.5000000000000000000", I(256)},
        {__LINE__, "254.5000000000000000001", I(255)},
        {__LINE__, "32767.5", I(32768)},
        {__LINE__, "65535.4999999999999999999", I(65535)},
        {__LINE__, "-2147483648.5000000000000000001", I(-2147483649ll)},
        {__LINE__, "4294967295.5", I(4294967296ll)},
        {__LINE__, "9223372036854775807.499999999", I(9223372036854775807ll)},
        {__LINE__, "9223372036854775807.5", U(9223372036854775808ull)},
        {__LINE__, "-9223372036854775808.5", I(-9223372036854775807ll - 1)},
        {__LINE__, "-9223372036854775808.500000001", {true, 9223372036854775809ull, false}},
        {__LINE__, "18446744073709551614.5", U(18446744073709551614ull)},
        {__LINE__, "18446744073709551615.49999999", U(18446744073709551615ull)},
        {__LINE__, "18446744073709551615.5", BEYOND},
        {__LINE__, "18446744073709551616", BEYOND},
        {__LINE__, "18446744073709551616.5", BEYOND},
        {__LINE__, "18446744073709551616.4", BEYOND},
        {__LINE__, "79228162514264337593543950335", BEYOND},
    };
    for (const auto &r : rows) {
        DECIMAL in = D(r.text);
        std::string at = std::string(r.text) + " to ";
        to_target<signed char>(r.line, (at + "VarI1FromDec").c_str(), VarI1FromDec, in, r.rounded, -128, 127);
        // A negative result other than zero overflows the unsigned targets, so -0.5 gives S_OK
        // with 0 while "-0.5000000000000000000000000001" rounds to -1 and is refused.
        to_target<BYTE>(r.line, (at + "VarUI1FromDec").c_str(), VarUI1FromDec, in, r.rounded, 0, 255);
        to_target<SHORT>(r.line, (at + "VarI2FromDec").c_str(), VarI2FromDec, in, r.rounded, -32768, 32767);
        to_target<USHORT>(r.line, (at + "VarUI2FromDec").c_str(), VarUI2FromDec, in, r.rounded, 0, 65535);
        to_target<LONG>(r.line, (at + "VarI4FromDec").c_str(), VarI4FromDec, in, r.rounded, -2147483647ll - 1,
                        2147483647);
        to_target<ULONG>(r.line, (at + "VarUI4FromDec").c_str(), VarUI4FromDec, in, r.rounded, 0, 4294967295ull);
        to_target<LONG64>(r.line, (at + "VarI8FromDec").c_str(), VarI8FromDec, in, r.rounded,
                          -9223372036854775807ll - 1, 9223372036854775807ull);
        to_target<ULONG64>(r.line, (at + "VarUI8FromDec").c_str(), VarUI8FromDec, in, r.rounded, 0,
                           18446744073709551615ull);

        /* VariantChangeTypeEx goes the same way */
        VARIANT src, dst;
        VariantInit(&src);
        VariantInit(&dst);
        V_DECIMAL(&src) = in;
        // The type must be set after the DECIMAL is stored. A DECIMAL covers the whole VARIANT and
        // its reserved word lies on top of vt, so the copy above has just put 0xBEEF there.
        V_VT(&src) = VT_DECIMAL;
        HRESULT hr = VariantChangeTypeEx(&dst, &src, 1033, 0, VT_I8);
        bool fits = holds<LONG64>(r.rounded, -9223372036854775807ll - 1, 9223372036854775807ull);
        // The magnitude is negated while still unsigned, which lets -2^63 through without signed
        // overflow.
        LONG64 want = fits ? static_cast<LONG64>(r.rounded.neg ? 0 - r.rounded.mag : r.rounded.mag) : 0;
        // On overflow the destination must still be VT_EMPTY, as VariantInit left it.
        check::that(fits ? hr == S_OK && V_VT(&dst) == VT_I8 && V_I8(&dst) == want
                         : hr == DISP_E_OVERFLOW && V_VT(&dst) == VT_EMPTY,
                    __FILE__, r.line, at + "VT_I8 by VariantChangeTypeEx: hr " + std::to_string((unsigned long)hr));
    }
}

/* Ties at every scale that a 64-bit mantissa can have: 2.5 and 3.5
   written with 1 to 19 places go to 2 and 4, and a unit more in the last
   place goes up. */
void ties_at_every_scale()
{
    // The number of places changes the divisor, 10 to 10^19, while the value stays the same, so an
    // error tied to one power of ten shows up as a single failing text.
    for (int places = 1; places <= 19; places++) {
        for (int first = 2; first <= 3; first++) {
            std::string text = std::to_string(first) + ".5" + std::string(places - 1, '0');
            DECIMAL tie = D(text.c_str());
            std::string above = text;
            // With one place the last character is the 5 itself, so "2.5" becomes "2.6"; with more
            // it is a zero, so "2.50" becomes "2.51".
            above[above.size() - 1] = places == 1 ? '6' : '1';
            DECIMAL up = D(above.c_str());
            LONG out = 0;
            HRESULT hr = VarI4FromDec(&tie, &out);
            // Both ties are needed: 2.5 goes down and 3.5 goes up, so always rounding up or always
            // cutting off would fail one of them.
            CHECK_MSG(hr == S_OK && out == (first == 2 ? 2 : 4), "VarI4FromDec " + text + ": " + std::to_string(out));
            hr = VarI4FromDec(&up, &out);
            CHECK_MSG(hr == S_OK && out == first + 1, "VarI4FromDec " + above + ": " + std::to_string(out));
            // Only the sign byte changes, so the mantissa and scale match the positive case. The
            // even rule acts on the magnitude, giving -2 and -4.
            DECIMAL neg = tie;
            neg.sign = DECIMAL_NEG;
            LONG64 wide = 0;
            hr = VarI8FromDec(&neg, &wide);
            CHECK_MSG(hr == S_OK && wide == (first == 2 ? -2 : -4), "VarI8FromDec -" + text);
        }
        /* a tie and a value either side of it below 2^64 at 19 places */
        if (places == 19) {
            // 2.5 at 19 places is the mantissa 25000000000000000000, already above 2^64 - 1, so
            // smaller values are used to keep this scale within 64 bits. 1.8446744073709551615 is
            // the largest such mantissa, 2^64 - 1.
            static const struct {
                const char *text;
                LONG value;
            } small[] = {{"1.5000000000000000000", 2}, {"0.5000000000000000000", 0}, {"1.4999999999999999999", 1},
                         {"1.5000000000000000001", 2}, {"0.5000000000000000001", 1}, {"1.8446744073709551615", 2}};
            for (const auto &t : small) {
                DECIMAL d = D(t.text);
                LONG out = -9;
                // Hi32 == 0 holds the table to its purpose: a text that needed the high limb would
                // fail here instead of quietly testing something else.
                CHECK_MSG(d.Hi32 == 0 && VarI4FromDec(&d, &out) == S_OK && out == t.value,
                          std::string("VarI4FromDec ") + t.text + ": " + std::to_string(out));
            }
        }
        /* just below the next integer, and the integer itself */
        std::string below = "2." + std::string(places, '9');
        std::string exact = "3." + std::string(places, '0');
        DECIMAL b = D(below.c_str()), e = D(exact.c_str());
        BYTE out = 0;
        CHECK_MSG(VarUI1FromDec(&b, &out) == S_OK && out == 3, "VarUI1FromDec " + below);
        CHECK_MSG(VarUI1FromDec(&e, &out) == S_OK && out == 3, "VarUI1FromDec " + exact);
        // This is one unit in the last place below the tie, so it must go down; with one place it
        // is simply 2.4.
        below = "2.4" + std::string(places - 1, '9');
        b = D(below.c_str());
        CHECK_MSG(VarUI1FromDec(&b, &out) == S_OK && out == 2, "VarUI1FromDec " + below);
    }
}

/* Values below one half at 20 to 28 places round to zero whatever was
   converted before them, an integer's fraction above one half included. */
void tiny_fractions()
{
    // 10^20 is larger than 2^64, so at 20 places or more a 64-bit mantissa is at most 0.1844...,
    // below one half, and zero is the only right answer.
    for (int places = 20; places <= 28; places++) {
        // These run first and have fractions that round away from zero: .6 on either sign, and the
        // tie 3.5, which goes to 4.
        static const char *const before[] = {"2.6", "-2.6", "3.5"};
        for (const char *b : before) {
            DECIMAL first = D(b);
            std::string text = "0." + std::string(places - 1, '0') + "9";
            // At 20 places this is the mantissa 17999999999999999999, not far below 2^64. From 21
            // places on it needs the high limb, so both widths are covered.
            std::string big = "0.17" + std::string(places - 2, '9');
            DECIMAL tiny = D(text.c_str()), upper = D(big.c_str());
            /* each pair back to back, so that nothing runs between them */
            LONG o1 = 0, o2 = -9, o3 = 0, o4 = -9;
            HRESULT h1 = VarI4FromDec(&first, &o1);
            HRESULT h2 = VarI4FromDec(&tiny, &o2);
            HRESULT h3 = VarI4FromDec(&first, &o3);
            HRESULT h4 = VarI4FromDec(&upper, &o4);
            // The results are checked only after the four calls, because a check in between would
            // separate a conversion from the one that precedes it.
            CHECK(h1 == S_OK && h3 == S_OK);
            CHECK_MSG(h2 == S_OK && o2 == 0, "VarI4FromDec " + text + ": " + std::to_string(o2));
            CHECK_MSG(h4 == S_OK && o4 == 0, "VarI4FromDec " + big + ": " + std::to_string(o4));
            ULONG64 w1 = 0, w2 = 9;
            // The result is ignored on purpose: -2.6 rounds to -3 and overflows an unsigned
            // target, and here it matters only that the call ran before the next one.
            VarUI8FromDec(&first, &w1);
            h2 = VarUI8FromDec(&tiny, &w2);
            CHECK_MSG(h2 == S_OK && w2 == 0, "VarUI8FromDec " + text);
            signed char s1 = 0, s2 = 9;
            VarI1FromDec(&first, &s1);
            h2 = VarI1FromDec(&upper, &s2);
            CHECK_MSG(h2 == S_OK && s2 == 0, "VarI1FromDec " + big);
        }
    }
}

/* Currency counts ten-thousandths: the digits below the fourth place are
   the ones rounded away. */
void decimals_to_currency()
{
    // In units, 0.00025 is 2.5 and goes to 2, and 0.00035 is 3.5 and goes to 4. At the limits,
    // 922337203685477.58075 is ...5807.5 units, a tie whose even neighbour is 2^63, one too many.
    // The negative ...58085 is ...5808.5 units, whose even neighbour is -2^63, which still fits.
    // Whole amounts are multiplied instead: 922337203685477 becomes 9223372036854770000 units.
    static const struct {
        int line;
        const char *text;
        HRESULT hr;
        long long units;
    } rows[] = {
        {__LINE__, "0.00025", S_OK, 2},
        {__LINE__, "0.00035", S_OK, 4},
        {__LINE__, "0.000250000000000000000000001", S_OK, 3},
        {__LINE__, "-0.000250000000000000000000001", S_OK, -3},
        {__LINE__, "-0.00025000000000000000000000", S_OK, -2},
        {__LINE__, "1.23455", S_OK, 12346},
        {__LINE__, "1.23445000000000000000001", S_OK, 12345},
        {__LINE__, "922337203685477.5807", S_OK, 9223372036854775807ll},
        {__LINE__, "922337203685477.58074999999", S_OK, 9223372036854775807ll},
        {__LINE__, "922337203685477.58075", DISP_E_OVERFLOW, 0},
        {__LINE__, "-922337203685477.5808", S_OK, -9223372036854775807ll - 1},
        {__LINE__, "-922337203685477.58085", S_OK, -9223372036854775807ll - 1},
        {__LINE__, "-922337203685477.580850000001", DISP_E_OVERFLOW, 0},
        {__LINE__, "922337203685478", DISP_E_OVERFLOW, 0},
        {__LINE__, "922337203685477", S_OK, 9223372036854770000ll},
    };
    for (const auto &r : rows) {
        DECIMAL in = D(r.text);
        CY out;
        // CY is a union, so the marker is written through int64, the member that is compared
        // afterwards. A refused conversion must leave it there.
        out.int64 = 0x5A;
        HRESULT hr = VarCyFromDec(&in, &out);
        check::that(hr == r.hr && out.int64 == (r.hr == S_OK ? r.units : 0x5A), __FILE__, r.line,
                    std::string("VarCyFromDec ") + r.text + ": hr " + std::to_string((unsigned long)hr) + " value " +
                        std::to_string(out.int64));
    }
}

// Calls a function that writes a DECIMAL and checks both the code and the output. If hr is not
// S_OK, value is ignored and the output has to match untouched(), so the callers with an error
// pass whatever DECIMAL is at hand.
template <class F> void expect(int line, const std::string &what, F call, HRESULT hr, const DECIMAL &value)
{
    DECIMAL out = untouched();
    HRESULT got = call(&out);
    DECIMAL want = hr == S_OK ? value : untouched();
    // The reserved word is tested on its own, on success as well as on failure: the function must
    // not overwrite the caller's 0xBEEF.
    check::that(got == hr && same_decimal(out, want) && out.wReserved == 0xBEEF, __FILE__, line,
                what + ": hr " + std::to_string((unsigned long)got) + ", out " + decimal_text(out) + ", expected " +
                    decimal_text(want));
}

/* VarDecRound: half to even at n places, a 5 with anything below it
   rounding away from zero; a value with no more places than n is kept as
   it is, and a zero result is positive. */
void decimal_rounding()
{
    // 9.995 at 2 places is 999.5 hundredths; 999 is odd, so it becomes 1000 and is written as
    // 10.00 with its two places. 0.125 is 12.5 hundredths and stays at 12, but one non-zero digit
    // 24 places down makes it 13.
    static const struct {
        int line;
        const char *text;
        int places;
        const char *result;
    } rows[] = {
        {__LINE__, "2.5000000000000000001", 0, "3"},
        {__LINE__, "-2.5000000000000000001", 0, "-3"},
        {__LINE__, "2.5", 0, "2"},
        {__LINE__, "3.5", 0, "4"},
        {__LINE__, "-2.5", 0, "-2"},
        {__LINE__, "-3.5", 0, "-4"},
        {__LINE__, "2.5000000000000000000", 0, "2"},
        {__LINE__, "2.4999999999999999999", 0, "2"},
        {__LINE__, "2.6", 0, "3"},
        {__LINE__, "-0.4", 0, "0"},
        {__LINE__, "-0.5000000000000000000000000000", 0, "0"},
        {__LINE__, "-0.5000000000000000000000000001", 0, "-1"},
        {__LINE__, "0.125", 2, "0.12"},
        {__LINE__, "0.135", 2, "0.14"},
        {__LINE__, "0.125000000000000000000001", 2, "0.13"},
        {__LINE__, "-0.125000000000000000000001", 2, "-0.13"},
        {__LINE__, "0.1249999999999999999999999999", 2, "0.12"},
        {__LINE__, "9.995", 2, "10.00"},
        {__LINE__, "1.2345", 4, "1.2345"},
        {__LINE__, "1.2345", 9, "1.2345"},
        {__LINE__, "-0.0000", 2, "0.00"},
        {__LINE__, "7922816251426433759354395033.5", 0, "7922816251426433759354395034"},
        {__LINE__, "7.9228162514264337593543950335", 27, "7.922816251426433759354395034"},
        {__LINE__, "7.9228162514264337593543950335", 0, "8"},
    };
    for (const auto &r : rows) {
        DECIMAL in = D(r.text);
        expect(r.line, std::string("VarDecRound ") + r.text + " to " + std::to_string(r.places),
               [&](DECIMAL *out) { return VarDecRound(&in, r.places, out); }, S_OK, D(r.result));
    }
    // The mantissa is an ordinary 15 in all three, so a refusal comes from the places, the scale
    // or the sign byte alone. make_dec builds the last two because D asserts a scale of at most 28
    // and writes only valid sign bytes.
    DECIMAL one = D("1.5"), bad = make_dec(29, 0, 0, 15, 0xBEEF), odd = make_dec(1, 0x01, 0, 15, 0xBEEF);
    expect(__LINE__, "VarDecRound to -1 places", [&](DECIMAL *out) { return VarDecRound(&one, -1, out); },
           E_INVALIDARG, one);
    expect(__LINE__, "VarDecRound of scale 29", [&](DECIMAL *out) { return VarDecRound(&bad, 0, out); },
           E_INVALIDARG, one);
    expect(__LINE__, "VarDecRound of sign 1", [&](DECIMAL *out) { return VarDecRound(&odd, 0, out); },
           E_INVALIDARG, one);
    // expect always supplies an output, so the call with null for both pointers is made directly.
    CHECK(VarDecRound(nullptr, 0, nullptr) == E_INVALIDARG);
}

/* VarDecFix drops the fraction; VarDecInt goes down to the integer at or
   below the value, so any non-zero digit of a negative fraction counts. */
void decimal_whole_parts()
{
    // For a positive value the two results agree. For a negative one with any remainder VarDecInt
    // is one lower: -2.0000000000000000001 gives -2 and -3, but -2.0 gives -2 twice. The smallest
    // magnitude, 1 at scale 28, gives 0 and -1. At scale 0 nothing is removed, so the largest
    // mantissa comes back without a step beyond its range.
    static const struct {
        int line;
        const char *text;
        const char *fix;
        const char *integer;
    } rows[] = {
        {__LINE__, "2.5000000000000000001", "2", "2"},
        {__LINE__, "-2.5000000000000000001", "-2", "-3"},
        {__LINE__, "-2.0000000000000000001", "-2", "-3"},
        {__LINE__, "-2.1", "-2", "-3"},
        {__LINE__, "-2.9", "-2", "-3"},
        {__LINE__, "2.9", "2", "2"},
        {__LINE__, "-2.0", "-2", "-2"},
        {__LINE__, "-2.0000000000000000000", "-2", "-2"},
        {__LINE__, "-0.0000000000000000000000000001", "0", "-1"},
        {__LINE__, "0.9999999999999999999999999999", "0", "0"},
        {__LINE__, "-7.9228162514264337593543950335", "-7", "-8"},
        {__LINE__, "-79228162514264337593543950335", "-79228162514264337593543950335",
         "-79228162514264337593543950335"},
        {__LINE__, "-792281625142643375935439503.35", "-792281625142643375935439503",
         "-792281625142643375935439504"},
    };
    for (const auto &r : rows) {
        DECIMAL in = D(r.text);
        expect(r.line, std::string("VarDecFix ") + r.text, [&](DECIMAL *out) { return VarDecFix(&in, out); }, S_OK,
               D(r.fix));
        expect(r.line, std::string("VarDecInt ") + r.text, [&](DECIMAL *out) { return VarDecInt(&in, out); }, S_OK,
               D(r.integer));
    }
    DECIMAL bad = make_dec(29, 0, 0, 15, 0xBEEF);
    expect(__LINE__, "VarDecFix of scale 29", [&](DECIMAL *out) { return VarDecFix(&bad, out); }, E_INVALIDARG, bad);
    expect(__LINE__, "VarDecInt of scale 29", [&](DECIMAL *out) { return VarDecInt(&bad, out); }, E_INVALIDARG, bad);
}

/* A result needs more than 96 bits: it loses places, rounded half to
   even, until it fits.  When the rounding itself carries into bit 96 the
   value is 2^96 at that scale, which needs one place less again; at scale
   0 nothing holds it. */
void results_at_96_bits()
{
    // 7922816251426433759354395033.5 + 0.05 ends in 33.55. At scale 1 the mantissa would be
    // 79228162514264337593543950335.5, a tie whose even neighbour is 2^96, which does not fit, so
    // the sum is rounded at scale 0 and ends in 34. With 0.04 it ends in 33.54, and scale 1 is
    // enough. One row repeats another with its operands exchanged, as either side may be the one
    // that is scaled.
    static const struct {
        int line;
        const char *left, *right;
        HRESULT hr;
        const char *sum;
    } adds[] = {
        /* 7922816251426433759354395033.55: .6 would be 2^96 at scale 1 */
        {__LINE__, "7922816251426433759354395033.5", "0.05", S_OK, "7922816251426433759354395034"},
        {__LINE__, "-7922816251426433759354395033.5", "-0.05", S_OK, "-7922816251426433759354395034"},
        {__LINE__, "7922816251426433759354395033.5", "0.051", S_OK, "7922816251426433759354395034"},
        {__LINE__, "792281625142643375935439503.35", "0.005", S_OK, "792281625142643375935439503.4"},
        {__LINE__, "0.005", "792281625142643375935439503.35", S_OK, "792281625142643375935439503.4"},
        {__LINE__, "7922816251426433759354395033.5", "0.04", S_OK, "7922816251426433759354395033.5"},
        {__LINE__, "7922816251426433759354395033.5", "0.0499999999", S_OK, "7922816251426433759354395033.5"},
        /* the exact edge, and one beyond it at scale 0 */
        {__LINE__, "79228162514264337593543950334", "1", S_OK, "79228162514264337593543950335"},
        {__LINE__, "79228162514264337593543950335", "0.5", DISP_E_OVERFLOW, nullptr},
        {__LINE__, "79228162514264337593543950334", "0.5", S_OK, "79228162514264337593543950334"},
        {__LINE__, "79228162514264337593543950334", "0.5000000000000000000000000001", S_OK,
         "79228162514264337593543950335"},
        {__LINE__, "79228162514264337593543950335", "0.4999999999999999999999999999", S_OK,
         "79228162514264337593543950335"},
        {__LINE__, "-79228162514264337593543950335", "-0.5", DISP_E_OVERFLOW, nullptr},
        {__LINE__, "39614081257132168796771975168", "39614081257132168796771975168", DISP_E_OVERFLOW, nullptr},
        {__LINE__, "39614081257132168796771975167", "39614081257132168796771975168", S_OK,
         "79228162514264337593543950335"},
    };
    for (const auto &r : adds) {
        DECIMAL a = D(r.left), b = D(r.right);
        // An overflow row has no sum, and D would dereference the null text, so untouched() stands
        // in for it; expect ignores that argument on an error.
        expect(r.line, std::string("VarDecAdd ") + r.left + " + " + r.right,
               [&](DECIMAL *out) { return VarDecAdd(&a, &b, out); }, r.hr, r.sum ? D(r.sum) : untouched());
        /* a - (-b) is the same sum */
        DECIMAL nb = b;
        // Flipping the sign bit works for rows of both signs, so subtraction meets the same
        // magnitudes, carries and edges as addition without a table of its own.
        nb.sign ^= DECIMAL_NEG;
        expect(r.line, std::string("VarDecSub ") + r.left + " - -" + r.right,
               [&](DECIMAL *out) { return VarDecSub(&a, &nb, out); }, r.hr, r.sum ? D(r.sum) : untouched());
    }

    /* texts round by the same rule */
    static const struct {
        // 7922816251426433759354395033.45 is a tie at scale 1 and goes down to the even 33.4,
        // while 33.55 would carry to 2^96 and loses its last place too. &H10000000000000000 is
        // 2^64, which 96 bits could hold, so it is the limit on hexadecimal text that refuses it.
        // In the last row the carry runs through 28 nines and gives 10^28 at scale 28, which still
        // fits.
        int line;
        const char16_t *text;
        HRESULT hr;
        const char *value;
    } texts[] = {
        {__LINE__, u"7922816251426433759354395033.55", S_OK, "7922816251426433759354395034"},
        {__LINE__, u"-7922816251426433759354395033.55", S_OK, "-7922816251426433759354395034"},
        {__LINE__, u"7922816251426433759354395033.45", S_OK, "7922816251426433759354395033.4"},
        {__LINE__, u"7922816251426433759354395033.5", S_OK, "7922816251426433759354395033.5"},
        {__LINE__, u"79228162514264337593543950335.5", DISP_E_OVERFLOW, nullptr},
        {__LINE__, u"79228162514264337593543950334.5", S_OK, "79228162514264337593543950334"},
        {__LINE__, u"79228162514264337593543950334.50000000001", S_OK, "79228162514264337593543950335"},
        {__LINE__, u"79228162514264337593543950335.4999", S_OK, "79228162514264337593543950335"},
        {__LINE__, u"7.92281625142643375935439503355", S_OK, "7.922816251426433759354395034"},
        {__LINE__, u"7.92281625142643375935439503345", S_OK, "7.9228162514264337593543950334"},
        /* a hexadecimal number is an integer of 64 bits at most */
        {__LINE__, u"&HFFFFFFFFFFFFFFFF", S_OK, "18446744073709551615"},
        {__LINE__, u"-&H10", S_OK, "-16"},
        {__LINE__, u"&H10000000000000000", DISP_E_OVERFLOW, nullptr},
        {__LINE__, u"&O2000000000000000000000", DISP_E_OVERFLOW, nullptr},
        {__LINE__, u"0.99999999999999999999999999995", S_OK, "1.0000000000000000000000000000"},
    };
    for (const auto &t : texts) {
        // The message has the same text for each row, so the line number passed along is what
        // identifies the failing one.
        expect(t.line, "VarDecFromStr", [&](DECIMAL *out) { return VarDecFromStr(t.text, 1033, 0, out); }, t.hr,
               t.value ? D(t.value) : untouched());
    }
}

} // namespace

// The order of the groups does not matter: tiny_fractions makes its own preceding conversions and
// relies on none made by the others. The value of check::summary is the exit code.
int main()
{
    decimals_to_integers();
    ties_at_every_scale();
    tiny_fractions();
    decimals_to_currency();
    decimal_rounding();
    decimal_whole_parts();
    results_at_96_bits();
    return check::summary("oleaut32_rounding");
}
