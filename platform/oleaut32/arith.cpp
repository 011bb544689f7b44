// Currency and decimal arithmetic and the conversion locale setting.

#include "engine.h"
#include "wide.h"

namespace ole {

/* Writes mantissa/10^scale into *out, dropping low digits (rounding half to
   even) until the mantissa fits in 96 bits and the scale is at most 28.
   DISP_E_OVERFLOW when even scale 0 does not hold it.  The reserved word
   of *out is left alone: inside a VARIANT it is the type. */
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

} // namespace ole

using namespace ole;

HRESULT WINAPI VarCyAdd(CY cyLeft, CY cyRight, LPCY pcyResult)
{
    int64_t sum;
    if (__builtin_add_overflow(cyLeft.int64, cyRight.int64, &sum))
        return DISP_E_OVERFLOW;
    pcyResult->int64 = sum;
    return S_OK;
}

HRESULT WINAPI VarDecAdd(const DECIMAL *pdecLeft, const DECIMAL *pdecRight, LPDECIMAL pdecResult)
{
    if (!pdecLeft || !pdecRight || !pdecResult)
        return E_INVALIDARG;
    if (!dec_valid(pdecLeft) || !dec_valid(pdecRight))
        return E_INVALIDARG;
    wide a = wide::from96(pdecLeft->Hi32, pdecLeft->Lo64);
    wide b = wide::from96(pdecRight->Hi32, pdecRight->Lo64);
    int scale = pdecLeft->scale;
    if (pdecRight->scale > scale) {
        a.mul_pow10(pdecRight->scale - scale);
        scale = pdecRight->scale;
    } else {
        b.mul_pow10(scale - pdecRight->scale);
    }
    bool neg_a = (pdecLeft->sign & DECIMAL_NEG) != 0;
    bool neg_b = (pdecRight->sign & DECIMAL_NEG) != 0;
    bool neg;
    if (neg_a == neg_b) {
        a.add(b);
        neg = neg_a;
    } else if (a.compare(b) >= 0) {
        a.sub(b);
        neg = neg_a;
    } else {
        b.sub(a);
        a = b;
        neg = neg_b;
    }
    return store_decimal(a, scale, neg, pdecResult);
}

/* The conversion settings of the process (LOCALE_USE_NLS and the like). */
static volatile LONG conversion_setting;

HRESULT WINAPI GetVarConversionLocaleSetting(ULONG *dwFlags)
{
    if (!dwFlags)
        return E_INVALIDARG;
    *dwFlags = static_cast<ULONG>(conversion_setting);
    return S_OK;
}

HRESULT WINAPI SetVarConversionLocaleSetting(ULONG dwFlags)
{
    InterlockedExchange(&conversion_setting, static_cast<LONG>(dwFlags));
    return S_OK;
}
