// Numbers to text.  A floating value is first turned into decimal digits
// (its exact binary value rounded to a number of significant digits, half
// away from zero); the digits become text in the general form: plain
// digits with the locale's decimal separator, or a mantissa and an
// exponent ("1.5E+07", "1E-05") when the value is too large or too small
// for the digits it has.

#include "engine.h"

#include <cmath>

namespace ole {

namespace {

/* A non-negative integer of up to 1280 bits: enough for any double scaled
   by a power of ten to lie between 1 and 100. */
struct big {
    static const int capacity = 40;
    uint32_t limb[capacity];
    int used; /* limbs in use; the top one is not zero */

    void set(uint64_t v)
    {
        limb[0] = static_cast<uint32_t>(v);
        limb[1] = static_cast<uint32_t>(v >> 32);
        used = limb[1] ? 2 : limb[0] ? 1 : 0;
    }

    void mul_small(uint32_t m)
    {
        uint64_t carry = 0;
        for (int i = 0; i < used; i++) {
            uint64_t cur = static_cast<uint64_t>(limb[i]) * m + carry;
            limb[i] = static_cast<uint32_t>(cur);
            carry = cur >> 32;
        }
        if (carry && used < capacity)
            limb[used++] = static_cast<uint32_t>(carry);
    }

    void mul_pow10(int n)
    {
        for (; n >= 9; n -= 9)
            mul_small(1000000000u);
        static const uint32_t small[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (n > 0)
            mul_small(small[n]);
    }

    void shift_left(int bits)
    {
        if (!used)
            return;
        int skip = bits / 32, rest = bits % 32;
        int n = used + skip + 1;
        if (n > capacity)
            n = capacity; /* never reached: the values stay far below */
        for (int i = n - 1; i >= 0; i--) {
            int src = i - skip;
            uint32_t high = src >= 0 && src < used ? limb[src] : 0;
            uint32_t low = src >= 1 && src - 1 < used ? limb[src - 1] : 0;
            limb[i] = rest ? (high << rest) | (low >> (32 - rest)) : high;
        }
        used = n;
        while (used && !limb[used - 1])
            used--;
    }

    int compare(const big &o) const
    {
        if (used != o.used)
            return used < o.used ? -1 : 1;
        for (int i = used - 1; i >= 0; i--)
            if (limb[i] != o.limb[i])
                return limb[i] < o.limb[i] ? -1 : 1;
        return 0;
    }

    /* this -= o, for this >= o */
    void sub(const big &o)
    {
        int64_t borrow = 0;
        for (int i = 0; i < used; i++) {
            int64_t cur = static_cast<int64_t>(limb[i]) - (i < o.used ? o.limb[i] : 0) - borrow;
            borrow = cur < 0;
            limb[i] = static_cast<uint32_t>(cur);
        }
        while (used && !limb[used - 1])
            used--;
    }
};

} // namespace

void real_digits(double x, int significant, NUMPARSE *np, BYTE *digits)
{
    np->nBaseShift = 0;
    np->dwOutFlags = 0;
    if (significant > real_digits_max)
        significant = real_digits_max;
    if (x == 0.0) {
        np->cDig = 1;
        np->nPwr10 = 0;
        digits[0] = 0;
        return;
    }
    if (std::signbit(x))
        np->dwOutFlags = NUMPRS_NEG;
    /* |x| = m * 2^e2 exactly, as the fraction num / den */
    int e;
    double f = std::frexp(std::fabs(x), &e);
    uint64_t m = static_cast<uint64_t>(std::ldexp(f, 53));
    int e2 = e - 53;
    big num, den;
    num.set(m);
    den.set(1);
    if (e2 > 0)
        num.shift_left(e2);
    else
        den.shift_left(-e2);
    /* scale to 1 <= num / den < 10, the first digit standing at 10^k */
    int k = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    if (k > 0)
        den.mul_pow10(k);
    else
        num.mul_pow10(-k);
    big ten_den = den;
    ten_den.mul_small(10);
    if (num.compare(ten_den) >= 0) {
        den = ten_den;
        k++;
    } else if (num.compare(den) < 0) {
        num.mul_small(10);
        k--;
    }
    for (int i = 0; i < significant; i++) {
        if (i)
            num.mul_small(10);
        BYTE d = 0;
        while (num.compare(den) >= 0) {
            num.sub(den);
            d++;
        }
        digits[i] = d;
    }
    /* half away from zero on the rest */
    num.shift_left(1);
    int n = significant;
    if (num.compare(den) >= 0) {
        int i = n - 1;
        while (i >= 0 && digits[i] == 9)
            digits[i--] = 0;
        if (i >= 0)
            digits[i]++;
        else {
            digits[0] = 1;
            k++;
        }
    }
    while (n > 1 && digits[n - 1] == 0)
        n--;
    np->cDig = n;
    np->nPwr10 = k - n + 1;
}

HRESULT number_text(const NUMPARSE *np, const BYTE *digits, int exponent_from, LCID lcid, BSTR *out)
{
    const locale_numbers *loc = numbers_of(lcid);
    /* sign, digits, separator, exponent: far below this */
    OLECHAR text[real_digits_max * 2 + 64];
    int n = 0;
    auto put = [&](const WCHAR *s) {
        for (int i = 0; s[i]; i++)
            text[n++] = s[i];
    };
    int count = np->cDig;
    while (count > 1 && digits[count - 1] == 0)
        count--;
    bool zero = count == 1 && digits[0] == 0;
    int exp10 = zero ? 0 : np->nPwr10 + np->cDig - 1; /* the power of ten of the first digit */
    if (!zero && (np->dwOutFlags & NUMPRS_NEG))
        put(loc->negative);
    if (exp10 >= exponent_from || exp10 < -4) {
        text[n++] = static_cast<OLECHAR>('0' + digits[0]);
        if (count > 1) {
            put(loc->decimal);
            for (int i = 1; i < count; i++)
                text[n++] = static_cast<OLECHAR>('0' + digits[i]);
        }
        text[n++] = 'E';
        text[n++] = exp10 < 0 ? '-' : '+';
        int e = exp10 < 0 ? -exp10 : exp10;
        if (e >= 100)
            text[n++] = static_cast<OLECHAR>('0' + e / 100);
        text[n++] = static_cast<OLECHAR>('0' + e / 10 % 10);
        text[n++] = static_cast<OLECHAR>('0' + e % 10);
    } else if (exp10 >= 0) {
        for (int i = 0; i <= exp10 || i < count; i++) {
            if (i == exp10 + 1)
                put(loc->decimal);
            text[n++] = static_cast<OLECHAR>('0' + (i < count ? digits[i] : 0));
        }
    } else {
        text[n++] = '0';
        put(loc->decimal);
        for (int i = -1; i > exp10; i--)
            text[n++] = '0';
        for (int i = 0; i < count; i++)
            text[n++] = static_cast<OLECHAR>('0' + digits[i]);
    }
    *out = SysAllocStringLen(text, n);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT real_text(double x, int significant, LCID lcid, BSTR *out)
{
    if (!out)
        return E_INVALIDARG;
    if (!std::isfinite(x)) {
        /* the platform's spellings of infinities and of no number */
        const OLECHAR *name = std::isnan(x) ? (std::signbit(x) ? u"-1.#IND" : u"1.#QNAN")
                              : x < 0       ? u"-1.#INF"
                                            : u"1.#INF";
        *out = SysAllocString(name);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    NUMPARSE np;
    BYTE digits[real_digits_max];
    real_digits(x, significant, &np, digits);
    return number_text(&np, digits, significant, lcid, out);
}

} // namespace ole

using namespace ole;

HRESULT WINAPI VarBstrFromR4(FLOAT fltIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    (void)dwFlags;
    return real_text(fltIn, 7, lcid, pbstrOut);
}
