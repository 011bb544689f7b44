// Decimals: the conversions to VT_DECIMAL, the decimal store and the
// decimal arithmetic.  A DECIMAL is a 96-bit magnitude divided by 10^scale
// (0 to 28) with a sign byte; the arithmetic is exact on the magnitudes in
// 224-bit integers and rounds only where a result needs more than 96 bits
// or 28 places.  No routine here writes the reserved word of a result:
// inside a VARIANT it is the type.

#include "engine.h"
#include "wide.h"

#include <cmath>

namespace ole {

HRESULT store_decimal(wide m, int scale, bool neg, DECIMAL *out)
{
    unsigned last = 0;
    bool sticky = false, dropped = false;
    while ((!m.fits96() && scale > 0) || scale > 28) {
        sticky = sticky || last != 0;
        last = m.div_small(10);
        dropped = true;
        scale--;
    }
    if (dropped && (last > 5 || (last == 5 && (sticky || (m.l[0] & 1)))))
        m.increment();
    if (!m.fits96()) {
        if (scale == 0)
            return DISP_E_OVERFLOW;
        /* the rounding carried into bit 96: the value is 2^96 / 10^scale */
        unsigned digit = m.div_small(10);
        scale--;
        if (digit > 5 || (digit == 5 && (m.l[0] & 1)))
            m.increment();
    }
    out->scale = static_cast<BYTE>(scale);
    out->sign = neg && !m.zero() ? DECIMAL_NEG : 0;
    out->Hi32 = m.l[2];
    out->Lo64 = (static_cast<uint64_t>(m.l[1]) << 32) | m.l[0];
    return S_OK;
}

HRESULT dec_from_int(const whole &w, DECIMAL *out)
{
    out->scale = 0;
    out->sign = w.neg && w.mag ? DECIMAL_NEG : 0;
    out->Hi32 = 0;
    out->Lo64 = w.mag;
    return S_OK;
}

HRESULT dec_from_real(double x, int significant, DECIMAL *out)
{
    if (!std::isfinite(x))
        return DISP_E_OVERFLOW;
    NUMPARSE np;
    BYTE digits[real_digits_max];
    real_digits(x, significant, &np, digits);
    return decimal_from_digits(&np, digits, out);
}

static bool dec_zero(const DECIMAL *d)
{
    return d->Hi32 == 0 && d->Lo64 == 0;
}

/* The two magnitudes at the larger of the two scales. */
static int aligned(const DECIMAL *left, const DECIMAL *right, wide *a, wide *b)
{
    *a = wide::from96(left->Hi32, left->Lo64);
    *b = wide::from96(right->Hi32, right->Lo64);
    if (right->scale > left->scale) {
        a->mul_pow10(right->scale - left->scale);
        return right->scale;
    }
    b->mul_pow10(left->scale - right->scale);
    return left->scale;
}

/* left + right, with the right operand's sign byte taken as right_sign.
   Magnitudes of opposite signs are subtracted, the result taking the sign
   of the larger one; a zero result takes the sign of the right operand. */
static HRESULT dec_add(const DECIMAL *left, const DECIMAL *right, BYTE right_sign, DECIMAL *out)
{
    if (!left || !right || !out)
        return E_INVALIDARG;
    DECIMAL r = *right;
    r.sign = right_sign;
    if (!dec_valid(left) || !dec_valid(&r))
        return E_INVALIDARG;
    wide a, b;
    int scale = aligned(left, &r, &a, &b);
    bool neg_a = (left->sign & DECIMAL_NEG) != 0;
    bool neg_b = (r.sign & DECIMAL_NEG) != 0;
    bool neg;
    if (neg_a == neg_b) {
        a.add(b);
        neg = neg_a;
    } else if (a.compare(b) > 0) {
        a.sub(b);
        neg = neg_a;
    } else {
        b.sub(a);
        a = b;
        neg = neg_b;
    }
    DECIMAL sum;
    HRESULT hr = store_decimal(a, scale, neg, &sum);
    if (FAILED(hr))
        return hr;
    if (dec_zero(&sum))
        sum.sign = r.sign;
    out->scale = sum.scale;
    out->sign = sum.sign;
    out->Hi32 = sum.Hi32;
    out->Lo64 = sum.Lo64;
    return S_OK;
}

} // namespace ole

using namespace ole;

/* Conversions to VT_DECIMAL.  Integers are exact at scale 0; a float keeps
   the digits of its value rounded to 7 significant digits, a double or a
   date those of 15; a currency amount keeps its four places, also for zero;
   a VARIANT_BOOL that is not VARIANT_FALSE is true, -1. */
HRESULT WINAPI VarDecFromI1(signed char cIn, DECIMAL *pdecOut) { return dec_from_int(whole_from_i64(cIn), pdecOut); }
HRESULT WINAPI VarDecFromI2(SHORT sIn, DECIMAL *pdecOut) { return dec_from_int(whole_from_i64(sIn), pdecOut); }
HRESULT WINAPI VarDecFromI4(LONG lIn, DECIMAL *pdecOut) { return dec_from_int(whole_from_i64(lIn), pdecOut); }
HRESULT WINAPI VarDecFromI8(LONG64 i64In, DECIMAL *pdecOut) { return dec_from_int(whole_from_i64(i64In), pdecOut); }
HRESULT WINAPI VarDecFromUI1(BYTE bIn, DECIMAL *pdecOut) { return dec_from_int(whole_from_u64(bIn), pdecOut); }
HRESULT WINAPI VarDecFromUI2(USHORT uiIn, DECIMAL *pdecOut) { return dec_from_int(whole_from_u64(uiIn), pdecOut); }
HRESULT WINAPI VarDecFromUI4(ULONG ulIn, DECIMAL *pdecOut) { return dec_from_int(whole_from_u64(ulIn), pdecOut); }
HRESULT WINAPI VarDecFromUI8(ULONG64 ui64In, DECIMAL *pdecOut) { return dec_from_int(whole_from_u64(ui64In), pdecOut); }
HRESULT WINAPI VarDecFromBool(VARIANT_BOOL bIn, DECIMAL *pdecOut)
{
    return dec_from_int(whole_from_i64(bIn ? -1 : 0), pdecOut);
}
HRESULT WINAPI VarDecFromR4(FLOAT fltIn, DECIMAL *pdecOut) { return dec_from_real(fltIn, 7, pdecOut); }
HRESULT WINAPI VarDecFromR8(DOUBLE dblIn, DECIMAL *pdecOut) { return dec_from_real(dblIn, 15, pdecOut); }
HRESULT WINAPI VarDecFromDate(DATE dateIn, DECIMAL *pdecOut) { return dec_from_real(dateIn, 15, pdecOut); }
HRESULT WINAPI VarDecFromCy(CY cyIn, DECIMAL *pdecOut)
{
    whole w = whole_from_i64(cyIn.int64);
    pdecOut->scale = 4;
    pdecOut->sign = w.neg ? DECIMAL_NEG : 0;
    pdecOut->Hi32 = 0;
    pdecOut->Lo64 = w.mag;
    return S_OK;
}
HRESULT WINAPI VarDecFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DECIMAL *pdecOut)
{
    NUMPARSE np;
    BYTE digits[string_digits];
    HRESULT hr = parse_string(strIn, lcid, dwFlags, &np, digits);
    return FAILED(hr) ? hr : decimal_from_digits(&np, digits, pdecOut);
}
HRESULT WINAPI VarDecFromDisp(IDispatch *pdispIn, LCID lcid, DECIMAL *pdecOut)
{
    return from_dispatch(pdispIn, lcid, VT_DECIMAL, pdecOut);
}

/* Decimal arithmetic.  VarDecAbs and VarDecNeg only clear or flip the
   DECIMAL_NEG bit of the sign byte and validate nothing; the others reject
   an invalid operand with E_INVALIDARG. */
HRESULT WINAPI VarDecAbs(const DECIMAL *pdecIn, LPDECIMAL pdecResult)
{
    if (!pdecIn || !pdecResult)
        return E_INVALIDARG;
    pdecResult->scale = pdecIn->scale;
    pdecResult->sign = static_cast<BYTE>(pdecIn->sign & ~DECIMAL_NEG);
    pdecResult->Hi32 = pdecIn->Hi32;
    pdecResult->Lo64 = pdecIn->Lo64;
    return S_OK;
}

HRESULT WINAPI VarDecNeg(const DECIMAL *pdecIn, LPDECIMAL pdecResult)
{
    if (!pdecIn || !pdecResult)
        return E_INVALIDARG;
    pdecResult->scale = pdecIn->scale;
    pdecResult->sign = static_cast<BYTE>(pdecIn->sign ^ DECIMAL_NEG);
    pdecResult->Hi32 = pdecIn->Hi32;
    pdecResult->Lo64 = pdecIn->Lo64;
    return S_OK;
}

HRESULT WINAPI VarDecAdd(const DECIMAL *pdecLeft, const DECIMAL *pdecRight, LPDECIMAL pdecResult)
{
    if (!pdecRight)
        return E_INVALIDARG;
    return dec_add(pdecLeft, pdecRight, pdecRight->sign, pdecResult);
}

/* left - right is left + (-right): 1 - 1 is a negative zero. */
HRESULT WINAPI VarDecSub(const DECIMAL *pdecLeft, const DECIMAL *pdecRight, LPDECIMAL pdecResult)
{
    if (!pdecRight)
        return E_INVALIDARG;
    return dec_add(pdecLeft, pdecRight, static_cast<BYTE>(pdecRight->sign ^ DECIMAL_NEG), pdecResult);
}

/* The whole numbers and the rounding: the value at `places` places (never
   more than its own), the dropped digits going toward zero, toward minus
   infinity or half to even.  A value with no digit beyond them is kept as
   it is; a result of zero is positive. */
enum class dec_rounding { toward_zero, down, half_even };

static HRESULT dec_at_places(const DECIMAL *in, int places, dec_rounding mode, DECIMAL *out)
{
    if (!in || !out || places < 0 || !dec_valid(in))
        return E_INVALIDARG;
    if (in->scale <= places) {
        out->scale = in->scale;
        out->sign = in->sign;
        out->Hi32 = in->Hi32;
        out->Lo64 = in->Lo64;
        return S_OK;
    }
    wide m = wide::from96(in->Hi32, in->Lo64);
    unsigned last = 0;
    bool sticky = false;
    for (int scale = in->scale; scale > places; scale--) {
        sticky = sticky || last != 0;
        last = m.div_small(10);
    }
    bool neg = (in->sign & DECIMAL_NEG) != 0;
    bool up;
    switch (mode) {
    case dec_rounding::toward_zero: up = false; break;
    case dec_rounding::down: up = neg && (last || sticky); break;
    default: up = last > 5 || (last == 5 && (sticky || (m.l[0] & 1))); break;
    }
    if (up)
        m.increment(); /* at most the old magnitude over ten, plus one: 96 bits hold it */
    out->scale = static_cast<BYTE>(places);
    out->sign = neg && !m.zero() ? DECIMAL_NEG : 0;
    out->Hi32 = m.l[2];
    out->Lo64 = (static_cast<uint64_t>(m.l[1]) << 32) | m.l[0];
    return S_OK;
}

HRESULT WINAPI VarDecFix(const DECIMAL *pdecIn, LPDECIMAL pdecResult)
{
    return dec_at_places(pdecIn, 0, dec_rounding::toward_zero, pdecResult);
}

HRESULT WINAPI VarDecInt(const DECIMAL *pdecIn, LPDECIMAL pdecResult)
{
    return dec_at_places(pdecIn, 0, dec_rounding::down, pdecResult);
}

HRESULT WINAPI VarDecRound(const DECIMAL *pdecIn, int cDecimals, LPDECIMAL pdecResult)
{
    return dec_at_places(pdecIn, cDecimals, dec_rounding::half_even, pdecResult);
}

/* Zeros are equal whatever their signs and scales. */
HRESULT WINAPI VarDecCmp(const DECIMAL *pdecLeft, const DECIMAL *pdecRight)
{
    if (!pdecLeft || !pdecRight || !dec_valid(pdecLeft) || !dec_valid(pdecRight))
        return E_INVALIDARG;
    bool zero_l = dec_zero(pdecLeft), zero_r = dec_zero(pdecRight);
    if (zero_l && zero_r)
        return VARCMP_EQ;
    bool neg_l = !zero_l && (pdecLeft->sign & DECIMAL_NEG);
    bool neg_r = !zero_r && (pdecRight->sign & DECIMAL_NEG);
    if (neg_l != neg_r)
        return neg_l ? VARCMP_LT : VARCMP_GT;
    wide a, b;
    aligned(pdecLeft, pdecRight, &a, &b);
    int c = a.compare(b);
    if (neg_l)
        c = -c;
    return c < 0 ? VARCMP_LT : c == 0 ? VARCMP_EQ : VARCMP_GT;
}
