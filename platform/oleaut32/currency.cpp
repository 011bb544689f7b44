// Currency: the conversions to VT_CY and the currency arithmetic.  A CY is
// a signed 64-bit count of ten-thousandths; every result is exact in those
// units or rounded half to even into them, and a result beyond the 64-bit
// range is DISP_E_OVERFLOW with the output left alone.

#include "engine.h"
#include "u128.h"
#include "wide.h"

#include <cmath>

namespace ole {

const uint64_t cy_units = 10000; /* ten-thousandths per unit */

HRESULT whole_from_double_times(double x, uint64_t multiplier, whole *w)
{
    if (std::isnan(x))
        return DISP_E_OVERFLOW;
    w->neg = std::signbit(x);
    w->huge = false;
    w->mag = 0;
    w->frac = frac_none;
    if (std::isinf(x)) {
        w->huge = true;
        return S_OK;
    }
    if (x == 0.0)
        return S_OK;
    /* |x| = m * 2^e2 with m a 53-bit integer (subnormals included) */
    int e;
    double f = std::frexp(std::fabs(x), &e);
    uint64_t m = static_cast<uint64_t>(std::ldexp(f, 53));
    int e2 = e - 53;
    u128 n = u128::product(m, multiplier);
    if (e2 >= 0) {
        if (n.hi || e2 >= 64 || (e2 && (n.lo >> (64 - e2))))
            w->huge = true;
        else
            w->mag = n.lo << e2;
        return S_OK;
    }
    int s = -e2;
    if (s >= 128) {
        /* n is below 2^117: the value lies below one half */
        w->frac = frac_below_half;
        return S_OK;
    }
    u128 rest;
    u128 q = n.shifted_right(s, &rest);
    w->huge = q.hi != 0;
    w->mag = q.lo;
    u128 half = s - 1 >= 64 ? u128{1ull << (s - 65), 0} : u128{0, 1ull << (s - 1)};
    if (rest.hi == 0 && rest.lo == 0)
        w->frac = frac_none;
    else {
        int c = rest.compare(half);
        w->frac = c < 0 ? frac_below_half : c == 0 ? frac_half : frac_above_half;
    }
    return S_OK;
}

/* A whole counting ten-thousandths: rounded half to even, range checked. */
HRESULT store_cy(const whole &w, CY *out)
{
    LONG64 v;
    HRESULT hr = store_int(w, &v);
    if (SUCCEEDED(hr))
        out->int64 = v;
    return hr;
}

/* A whole number of units (no fraction). */
HRESULT cy_from_units(whole w, CY *out)
{
    if (w.huge || w.mag > UINT64_MAX / cy_units)
        return DISP_E_OVERFLOW;
    w.mag *= cy_units;
    return store_cy(w, out);
}

HRESULT cy_from_real(double x, CY *out)
{
    whole w;
    HRESULT hr = whole_from_double_times(x, cy_units, &w);
    return FAILED(hr) ? hr : store_cy(w, out);
}

HRESULT cy_from_dec(const DECIMAL *dec, CY *out)
{
    if (!dec || !dec_valid(dec))
        return E_INVALIDARG;
    whole w;
    if (dec->scale >= 4) {
        /* ten-thousandths are the value at four places less */
        DECIMAL scaled = *dec;
        scaled.scale = static_cast<BYTE>(dec->scale - 4);
        HRESULT hr = whole_from_dec(&scaled, &w);
        if (FAILED(hr))
            return hr;
    } else {
        wide m = wide::from96(dec->Hi32, dec->Lo64);
        m.mul_pow10(4 - dec->scale);
        w.neg = (dec->sign & DECIMAL_NEG) != 0;
        w.huge = m.l[2] || !m.fits96();
        w.mag = (static_cast<uint64_t>(m.l[1]) << 32) | m.l[0];
        w.frac = frac_none;
    }
    return store_cy(w, out);
}

/* Ten-thousandths are the parsed number at four places less; a
   hexadecimal or octal number is a whole number of units. */
HRESULT cy_from_text(LPCOLESTR str, LCID lcid, CY *out)
{
    NUMPARSE np;
    BYTE digits[string_digits];
    HRESULT hr = parse_string(str, lcid, 0, &np, digits);
    if (FAILED(hr))
        return hr;
    if (np.nBaseShift)
        return cy_from_units(whole_from_digits(&np, digits), out);
    np.nPwr10 += 4;
    return store_cy(whole_from_digits(&np, digits), out);
}

static uint64_t magnitude(int64_t v)
{
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

/* left times right, both in ten-thousandths or the right one a plain count
   (divisor 1), rounded half to even into ten-thousandths */
static HRESULT cy_product(int64_t left, int64_t right, uint64_t divisor, CY *out)
{
    u128 p = u128::product(magnitude(left), magnitude(right));
    uint64_t r = divisor > 1 ? p.divide(divisor) : 0;
    whole w{(left < 0) != (right < 0), p.hi != 0, p.lo, fraction_of(r, divisor)};
    return store_cy(w, out);
}

} // namespace ole

using namespace ole;

/* Conversions to VT_CY.  A VARIANT_BOOL counts as its 16-bit value. */
HRESULT WINAPI VarCyFromI1(signed char cIn, CY *pcyOut) { return cy_from_units(whole_from_i64(cIn), pcyOut); }
HRESULT WINAPI VarCyFromUI1(BYTE bIn, CY *pcyOut) { return cy_from_units(whole_from_u64(bIn), pcyOut); }
HRESULT WINAPI VarCyFromI2(SHORT sIn, CY *pcyOut) { return cy_from_units(whole_from_i64(sIn), pcyOut); }
HRESULT WINAPI VarCyFromUI2(USHORT uiIn, CY *pcyOut) { return cy_from_units(whole_from_u64(uiIn), pcyOut); }
HRESULT WINAPI VarCyFromI4(LONG lIn, CY *pcyOut) { return cy_from_units(whole_from_i64(lIn), pcyOut); }
HRESULT WINAPI VarCyFromUI4(ULONG ulIn, CY *pcyOut) { return cy_from_units(whole_from_u64(ulIn), pcyOut); }
HRESULT WINAPI VarCyFromI8(LONG64 i64In, CY *pcyOut) { return cy_from_units(whole_from_i64(i64In), pcyOut); }
HRESULT WINAPI VarCyFromUI8(ULONG64 ui64In, CY *pcyOut) { return cy_from_units(whole_from_u64(ui64In), pcyOut); }
HRESULT WINAPI VarCyFromBool(VARIANT_BOOL boolIn, CY *pcyOut) { return cy_from_units(whole_from_i64(boolIn), pcyOut); }
HRESULT WINAPI VarCyFromR4(FLOAT fltIn, CY *pcyOut) { return cy_from_real(fltIn, pcyOut); }
HRESULT WINAPI VarCyFromR8(DOUBLE dblIn, CY *pcyOut) { return cy_from_real(dblIn, pcyOut); }
HRESULT WINAPI VarCyFromDate(DATE dateIn, CY *pcyOut) { return cy_from_real(dateIn, pcyOut); }
HRESULT WINAPI VarCyFromDec(const DECIMAL *pdecIn, CY *pcyOut) { return cy_from_dec(pdecIn, pcyOut); }
HRESULT WINAPI VarCyFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, CY *pcyOut)
{
    return cy_from_text(strIn, lcid, pcyOut);
}
HRESULT WINAPI VarCyFromDisp(IDispatch *pdispIn, LCID lcid, CY *pcyOut) { return from_dispatch(pdispIn, lcid, VT_CY, pcyOut); }

/* Currency arithmetic. */
HRESULT WINAPI VarCyAdd(CY cyLeft, CY cyRight, LPCY pcyResult)
{
    int64_t sum;
    if (__builtin_add_overflow(cyLeft.int64, cyRight.int64, &sum))
        return DISP_E_OVERFLOW;
    pcyResult->int64 = sum;
    return S_OK;
}

HRESULT WINAPI VarCySub(CY cyLeft, CY cyRight, LPCY pcyResult)
{
    int64_t difference;
    if (__builtin_sub_overflow(cyLeft.int64, cyRight.int64, &difference))
        return DISP_E_OVERFLOW;
    pcyResult->int64 = difference;
    return S_OK;
}

HRESULT WINAPI VarCyMul(CY cyLeft, CY cyRight, LPCY pcyResult)
{
    return cy_product(cyLeft.int64, cyRight.int64, cy_units, pcyResult);
}

HRESULT WINAPI VarCyMulI4(CY cyLeft, LONG lRight, LPCY pcyResult)
{
    return cy_product(cyLeft.int64, lRight, 1, pcyResult);
}

HRESULT WINAPI VarCyMulI8(CY cyLeft, LONG64 lRight, LPCY pcyResult)
{
    return cy_product(cyLeft.int64, lRight, 1, pcyResult);
}

HRESULT WINAPI VarCyAbs(CY cyIn, LPCY pcyResult)
{
    if (cyIn.int64 == INT64_MIN)
        return DISP_E_OVERFLOW;
    pcyResult->int64 = cyIn.int64 < 0 ? -cyIn.int64 : cyIn.int64;
    return S_OK;
}

HRESULT WINAPI VarCyNeg(CY cyIn, LPCY pcyResult)
{
    if (cyIn.int64 == INT64_MIN)
        return DISP_E_OVERFLOW;
    pcyResult->int64 = -cyIn.int64;
    return S_OK;
}

/* The whole units toward zero. */
HRESULT WINAPI VarCyFix(CY cyIn, LPCY pcyResult)
{
    pcyResult->int64 = cyIn.int64 - cyIn.int64 % static_cast<int64_t>(cy_units);
    return S_OK;
}

/* The whole units toward minus infinity; below the smallest whole amount
   of the range that is an overflow. */
HRESULT WINAPI VarCyInt(CY cyIn, LPCY pcyResult)
{
    int64_t rest = cyIn.int64 % static_cast<int64_t>(cy_units);
    int64_t floor = cyIn.int64 - rest;
    if (rest < 0 && __builtin_sub_overflow(floor, static_cast<int64_t>(cy_units), &floor))
        return DISP_E_OVERFLOW;
    pcyResult->int64 = floor;
    return S_OK;
}

/* Half to even at cDecimals places; four or more keep the value. */
HRESULT WINAPI VarCyRound(CY cyIn, int cDecimals, LPCY pcyResult)
{
    if (cDecimals < 0)
        return E_INVALIDARG;
    if (cDecimals >= 4) {
        pcyResult->int64 = cyIn.int64;
        return S_OK;
    }
    static const uint64_t step_of[4] = {10000, 1000, 100, 10};
    uint64_t step = step_of[cDecimals];
    uint64_t mag = magnitude(cyIn.int64);
    whole steps{cyIn.int64 < 0, false, mag / step, fraction_of(mag % step, step)};
    uint64_t rounded;
    round_whole(steps, &rounded); /* cannot leave 64 bits: mag / step is small */
    if (rounded > UINT64_MAX / step)
        return DISP_E_OVERFLOW;
    whole w{steps.neg, false, rounded * step, frac_none};
    return store_cy(w, pcyResult);
}

HRESULT WINAPI VarCyCmp(CY cyLeft, CY cyRight)
{
    if (cyLeft.int64 < cyRight.int64)
        return VARCMP_LT;
    return cyLeft.int64 == cyRight.int64 ? VARCMP_EQ : VARCMP_GT;
}

/* The double is converted as VarCyFromR8 converts it, then compared; a
   double that has no currency value gives that conversion's error. */
HRESULT WINAPI VarCyCmpR8(CY cyLeft, double dblRight)
{
    CY right;
    HRESULT hr = cy_from_real(dblRight, &right);
    if (FAILED(hr))
        return hr;
    return VarCyCmp(cyLeft, right);
}
