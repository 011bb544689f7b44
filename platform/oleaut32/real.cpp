// The floating core: exact reductions of every source kind to a `real`,
// the one rounding to double or float, the stores of VT_R4, VT_R8 and
// VT_DATE, the Var<R4|R8>From<S> exports and VarR8Round.

#include "real.h"
#include "date.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace ole {

real real_from_i64(int64_t v)
{
    real r{};
    r.neg = v < 0;
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    r.mag = wide::from96(0, m);
    return r;
}

real real_from_u64(uint64_t v)
{
    real r{};
    r.mag = wide::from96(0, v);
    return r;
}

real real_from_double(double x)
{
    real r{};
    r.binary = true;
    r.value = x;
    return r;
}

real real_from_cy(int64_t scaled)
{
    real r = real_from_i64(scaled);
    r.pwr10 = -4;
    return r;
}

HRESULT real_from_dec(const DECIMAL *dec, real *r)
{
    if (!dec || !dec_valid(dec))
        return E_INVALIDARG;
    *r = real{};
    r->neg = (dec->sign & DECIMAL_NEG) != 0;
    r->mag = wide::from96(dec->Hi32, dec->Lo64);
    r->pwr10 = -static_cast<int>(dec->scale);
    return S_OK;
}

/* Digits a magnitude keeps: 64 and one more that stands for every
   non-zero digit dropped after them, which is enough to break every tie
   the way the whole text would. */
static const int kept_digits = 64;
/* Powers of ten beyond any that matters for a double, kept far from
   overflowing an int. */
static const int pwr10_limit = 100000;

HRESULT real_from_digits(const NUMPARSE *np, const BYTE *digits, real *r)
{
    *r = real{};
    r->neg = (np->dwOutFlags & NUMPRS_NEG) != 0;
    int n = np->cDig > 0 ? np->cDig : 0;
    if (np->nBaseShift) {
        whole w = whole_from_digits(np, digits);
        if (w.huge)
            return DISP_E_OVERFLOW;
        r->mag = wide::from96(0, w.mag);
        return S_OK;
    }
    long long pwr = np->nPwr10;
    bool sticky = (np->dwOutFlags & NUMPRS_INEXACT) != 0;
    for (int i = 0; i < n; i++) {
        if (i < kept_digits) {
            r->mag.mul_small(10);
            wide d{};
            d.l[0] = digits[i];
            r->mag.add(d);
        } else {
            sticky = sticky || digits[i] != 0;
            pwr++;
        }
    }
    if (sticky && !r->mag.zero()) {
        r->mag.mul_small(10);
        wide one{};
        one.l[0] = 1;
        r->mag.add(one);
        pwr--;
    }
    r->pwr10 = static_cast<int>(pwr > pwr10_limit ? pwr10_limit : pwr < -pwr10_limit ? -pwr10_limit : pwr);
    return S_OK;
}

HRESULT real_from_string(LPCOLESTR str, LCID lcid, ULONG flags, real *r)
{
    NUMPARSE np;
    BYTE digits[string_digits];
    HRESULT hr = parse_string(str, lcid, flags, &np, digits);
    return FAILED(hr) ? hr : real_from_digits(&np, digits, r);
}

HRESULT real_from_variant(const VARIANT *v, LCID lcid, real *r)
{
    switch (V_VT(v)) {
    case VT_EMPTY: *r = real_from_i64(0); return S_OK;
    case VT_I1: *r = real_from_i64(V_I1(v)); return S_OK;
    case VT_I2: *r = real_from_i64(V_I2(v)); return S_OK;
    case VT_I4: case VT_INT: *r = real_from_i64(V_I4(v)); return S_OK;
    case VT_I8: *r = real_from_i64(V_I8(v)); return S_OK;
    case VT_UI1: *r = real_from_u64(V_UI1(v)); return S_OK;
    case VT_UI2: *r = real_from_u64(V_UI2(v)); return S_OK;
    case VT_UI4: case VT_UINT: *r = real_from_u64(V_UI4(v)); return S_OK;
    case VT_UI8: *r = real_from_u64(V_UI8(v)); return S_OK;
    case VT_BOOL: *r = real_from_i64(V_BOOL(v)); return S_OK;
    case VT_R4: *r = real_from_double(V_R4(v)); return S_OK;
    case VT_R8: *r = real_from_double(V_R8(v)); return S_OK;
    case VT_DATE: *r = real_from_double(V_DATE(v)); return S_OK;
    case VT_CY: *r = real_from_cy(V_CY(v).int64); return S_OK;
    case VT_DECIMAL: return real_from_dec(&V_DECIMAL(v), r);
    case VT_BSTR: return real_from_string(V_BSTR(v), lcid, 0, r);
    default: {
        /* the other types have no number: the integer reduction knows which
           are valid */
        whole w;
        bool bool_cast;
        HRESULT hr = whole_from_variant(v, lcid, &w, &bool_cast);
        return FAILED(hr) ? hr : DISP_E_TYPEMISMATCH;
    }
    }
}

static bool fits_bits(const wide &m, int bits)
{
    int full = bits / 32, rest = bits % 32;
    for (int i = full + (rest ? 1 : 0); i < wide::limbs; i++)
        if (m.l[i])
            return false;
    return rest == 0 || (m.l[full] >> rest) == 0;
}

static uint64_t low64(const wide &m)
{
    return (static_cast<uint64_t>(m.l[1]) << 32) | m.l[0];
}

/* The C library converts decimal text correctly rounded; it is given text
   in the "C" locale's form and that locale explicitly, so the process's
   own locale never changes a result. */
static locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

/* The magnitude's digits and the power of ten, as "DDDDe-NN". */
static void decimal_text(const real &r, char *text, size_t size)
{
    wide m = r.mag;
    uint32_t chunk[16];
    int chunks = 0;
    do {
        chunk[chunks++] = m.div_small(1000000000u);
    } while (!m.zero() && chunks < 16);
    int n = snprintf(text, size, "%s%u", r.neg ? "-" : "", chunk[chunks - 1]);
    for (int i = chunks - 2; i >= 0 && n < static_cast<int>(size); i--)
        n += snprintf(text + n, size - n, "%09u", chunk[i]);
    if (n < static_cast<int>(size))
        snprintf(text + n, size - n, "e%d", r.pwr10);
}

static const double exact_pow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
static const float exact_pow10f[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

double real_to_double(const real &r)
{
    if (r.binary)
        return r.value;
    if (r.mag.zero())
        return 0.0;
    double d;
    if (fits_bits(r.mag, 64) && r.pwr10 == 0) {
        d = static_cast<double>(low64(r.mag)); /* one rounding */
    } else if (fits_bits(r.mag, 53) && r.pwr10 >= -22 && r.pwr10 <= 22) {
        /* both operands exact: the one operation rounds once */
        double m = static_cast<double>(low64(r.mag));
        d = r.pwr10 >= 0 ? m * exact_pow10[r.pwr10] : m / exact_pow10[-r.pwr10];
    } else {
        char text[128];
        decimal_text(r, text, sizeof text);
        return strtod_l(text, nullptr, c_locale());
    }
    return r.neg ? -d : d;
}

float real_to_float(const real &r)
{
    if (r.binary)
        return static_cast<float>(r.value);
    if (r.mag.zero())
        return 0.0f;
    float f;
    if (fits_bits(r.mag, 64) && r.pwr10 == 0) {
        f = static_cast<float>(low64(r.mag));
    } else if (fits_bits(r.mag, 24) && r.pwr10 >= -10 && r.pwr10 <= 10) {
        float m = static_cast<float>(low64(r.mag));
        f = r.pwr10 >= 0 ? m * exact_pow10f[r.pwr10] : m / exact_pow10f[-r.pwr10];
    } else {
        char text[128];
        decimal_text(r, text, sizeof text);
        return strtof_l(text, nullptr, c_locale());
    }
    return r.neg ? -f : f;
}

HRESULT store_r8(const real &r, double *out)
{
    double d = real_to_double(r);
    if (!std::isfinite(d))
        return DISP_E_OVERFLOW;
    *out = d;
    return S_OK;
}

HRESULT store_r4(const real &r, float *out)
{
    float f = real_to_float(r);
    if (!std::isfinite(f))
        return DISP_E_OVERFLOW;
    *out = f;
    return S_OK;
}

HRESULT store_date(const real &r, DATE *out)
{
    double d = real_to_double(r);
    if (!date_in_range(d))
        return DISP_E_OVERFLOW;
    *out = d;
    return S_OK;
}

} // namespace ole

using namespace ole;

namespace
{

inline HRESULT r4_from_dec(const DECIMAL *dec, float *out)
{
    real r;
    HRESULT hr = real_from_dec(dec, &r);
    return FAILED(hr) ? hr : store_r4(r, out);
}

inline HRESULT r8_from_dec(const DECIMAL *dec, double *out)
{
    real r;
    HRESULT hr = real_from_dec(dec, &r);
    return FAILED(hr) ? hr : store_r8(r, out);
}

} // namespace

/* VT_R4 */
HRESULT WINAPI VarR4FromI1(signed char cIn, FLOAT *pfltOut) { return store_r4(real_from_i64(cIn), pfltOut); }
HRESULT WINAPI VarR4FromUI1(BYTE bIn, FLOAT *pfltOut) { return store_r4(real_from_u64(bIn), pfltOut); }
HRESULT WINAPI VarR4FromI2(SHORT sIn, FLOAT *pfltOut) { return store_r4(real_from_i64(sIn), pfltOut); }
HRESULT WINAPI VarR4FromUI2(USHORT uiIn, FLOAT *pfltOut) { return store_r4(real_from_u64(uiIn), pfltOut); }
HRESULT WINAPI VarR4FromI4(LONG lIn, FLOAT *pfltOut) { return store_r4(real_from_i64(lIn), pfltOut); }
HRESULT WINAPI VarR4FromUI4(ULONG ulIn, FLOAT *pfltOut) { return store_r4(real_from_u64(ulIn), pfltOut); }
HRESULT WINAPI VarR4FromI8(LONG64 i64In, FLOAT *pfltOut) { return store_r4(real_from_i64(i64In), pfltOut); }
HRESULT WINAPI VarR4FromUI8(ULONG64 ui64In, FLOAT *pfltOut) { return store_r4(real_from_u64(ui64In), pfltOut); }
HRESULT WINAPI VarR4FromR8(DOUBLE dblIn, FLOAT *pfltOut) { return store_r4(real_from_double(dblIn), pfltOut); }
HRESULT WINAPI VarR4FromDate(DATE dateIn, FLOAT *pfltOut) { return store_r4(real_from_double(dateIn), pfltOut); }
HRESULT WINAPI VarR4FromBool(VARIANT_BOOL boolIn, FLOAT *pfltOut) { return store_r4(real_from_i64(boolIn), pfltOut); }
HRESULT WINAPI VarR4FromCy(CY cyIn, FLOAT *pfltOut) { return store_r4(real_from_cy(cyIn.int64), pfltOut); }
HRESULT WINAPI VarR4FromDec(const DECIMAL *pdecIn, FLOAT *pfltOut) { return r4_from_dec(pdecIn, pfltOut); }
HRESULT WINAPI VarR4FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, FLOAT *pfltOut)
{
    real r;
    HRESULT hr = real_from_string(strIn, lcid, dwFlags, &r);
    return FAILED(hr) ? hr : store_r4(r, pfltOut);
}
HRESULT WINAPI VarR4FromDisp(IDispatch *pdispIn, LCID lcid, FLOAT *pfltOut)
{
    return from_dispatch(pdispIn, lcid, VT_R4, pfltOut);
}

/* VT_R8 */
HRESULT WINAPI VarR8FromI1(signed char cIn, DOUBLE *pdblOut) { return store_r8(real_from_i64(cIn), pdblOut); }
HRESULT WINAPI VarR8FromUI1(BYTE bIn, DOUBLE *pdblOut) { return store_r8(real_from_u64(bIn), pdblOut); }
HRESULT WINAPI VarR8FromI2(SHORT sIn, DOUBLE *pdblOut) { return store_r8(real_from_i64(sIn), pdblOut); }
HRESULT WINAPI VarR8FromUI2(USHORT uiIn, DOUBLE *pdblOut) { return store_r8(real_from_u64(uiIn), pdblOut); }
HRESULT WINAPI VarR8FromI4(LONG lIn, DOUBLE *pdblOut) { return store_r8(real_from_i64(lIn), pdblOut); }
HRESULT WINAPI VarR8FromUI4(ULONG ulIn, DOUBLE *pdblOut) { return store_r8(real_from_u64(ulIn), pdblOut); }
HRESULT WINAPI VarR8FromI8(LONG64 i64In, DOUBLE *pdblOut) { return store_r8(real_from_i64(i64In), pdblOut); }
HRESULT WINAPI VarR8FromUI8(ULONG64 ui64In, DOUBLE *pdblOut) { return store_r8(real_from_u64(ui64In), pdblOut); }
HRESULT WINAPI VarR8FromR4(FLOAT fltIn, DOUBLE *pdblOut) { return store_r8(real_from_double(fltIn), pdblOut); }
HRESULT WINAPI VarR8FromDate(DATE dateIn, DOUBLE *pdblOut) { return store_r8(real_from_double(dateIn), pdblOut); }
HRESULT WINAPI VarR8FromBool(VARIANT_BOOL boolIn, DOUBLE *pdblOut) { return store_r8(real_from_i64(boolIn), pdblOut); }
HRESULT WINAPI VarR8FromCy(CY cyIn, DOUBLE *pdblOut) { return store_r8(real_from_cy(cyIn.int64), pdblOut); }
HRESULT WINAPI VarR8FromDec(const DECIMAL *pdecIn, DOUBLE *pdblOut) { return r8_from_dec(pdecIn, pdblOut); }
HRESULT WINAPI VarR8FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DOUBLE *pdblOut)
{
    real r;
    HRESULT hr = real_from_string(strIn, lcid, dwFlags, &r);
    return FAILED(hr) ? hr : store_r8(r, pdblOut);
}
HRESULT WINAPI VarR8FromDisp(IDispatch *pdispIn, LCID lcid, DOUBLE *pdblOut)
{
    return from_dispatch(pdispIn, lcid, VT_R8, pdblOut);
}

/* Rounds the value as held, exactly, to `places` decimal places, half to
   even by the rule of the integer targets.  With x = m * 2^-k (m odd),
   x * 10^n is m * 5^n / 2^(k-n): an integer shifted right, whose dropped
   bits decide the rounding. */
HRESULT ole::real_round(double x, int places, real *out)
{
    if (places < 0)
        return E_INVALIDARG;
    if (!std::isfinite(x))
        return DISP_E_OVERFLOW;
    *out = real_from_double(x);
    if (x == 0.0)
        return S_OK;
    /* a place below the weight of the last bit changes nothing: the
       rounded value lies within half a unit of x.  That weight is 2^unit
       (2^-1074 for the smallest numbers), below 10^-n when n exceeds
       -unit * log10(2), which is never near an integer. */
    int unit = (std::ilogb(x) < -1022 ? -1022 : std::ilogb(x)) - 52;
    if (places > -unit * 0.30102999566398120)
        return S_OK;
    int exponent;
    double fraction = std::frexp(std::fabs(x), &exponent);
    uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    int k = 53 - exponent;
    while (k > 0 && !(m & 1)) {
        m >>= 1;
        k--;
    }
    if (k <= places) /* x has no more than `places` decimal places */
        return S_OK;
    /* m * 5^n in 32-bit limbs: n is at most 323 here, so 5^n has at most
       750 bits */
    uint32_t big[28] = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
    int used = 2;
    for (int left = places; left > 0;) {
        int step = left > 13 ? 13 : left; /* 5^13 fits in 32 bits */
        uint32_t factor = 1;
        for (int i = 0; i < step; i++)
            factor *= 5;
        left -= step;
        uint64_t carry = 0;
        for (int i = 0; i < used; i++) {
            uint64_t cur = static_cast<uint64_t>(big[i]) * factor + carry;
            big[i] = static_cast<uint32_t>(cur);
            carry = cur >> 32;
        }
        if (carry)
            big[used++] = static_cast<uint32_t>(carry);
    }
    /* shift right by s = k - n: the quotient fits in 64 bits, the bits
       shifted out give the fraction's class against one half */
    int s = k - places;
    auto bit = [&](int i) { return i / 32 < used ? (big[i / 32] >> (i % 32)) & 1 : 0u; };
    uint64_t q = 0;
    for (int i = 63; i >= 0; i--)
        q = (q << 1) | bit(s + i);
    bool below = false;
    for (int i = 0; i < s - 1 && !below; i++)
        below = bit(i) != 0;
    whole w;
    w.neg = x < 0;
    w.huge = false;
    w.mag = q;
    w.frac = !bit(s - 1) ? (below ? frac_below_half : frac_none) : below ? frac_above_half : frac_half;
    uint64_t rounded;
    if (!round_whole(w, &rounded))
        return DISP_E_OVERFLOW;
    *out = real_from_u64(rounded);
    out->neg = w.neg;
    out->pwr10 = -places;
    return S_OK;
}

/* The rounded value, then the nearest double. */
HRESULT WINAPI VarR8Round(double dblIn, int nDig, double *pdblOut)
{
    if (!pdblOut)
        return E_INVALIDARG;
    real r;
    HRESULT hr = real_round(dblIn, nDig, &r);
    if (FAILED(hr))
        return hr;
    *pdblOut = real_to_double(r);
    return S_OK;
}
