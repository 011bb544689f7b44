// Numbers and dates to text.  A floating value is first turned into
// decimal digits (its exact binary value rounded to a number of significant
// digits, half away from zero); the digits become text in the general
// form: plain digits with the locale's decimal separator, or a mantissa and
// an exponent ("1.5E+07", "1E-05") when the value is too large or too small
// for the digits it has.  A date is written with the locale's short date
// and time formats.

#include "date.h"
#include "engine.h"
#include "wide.h"

#include <cmath>

namespace ole {

/* Up to 1280 bits: enough for any double scaled by a power of ten to lie
   between 1 and 100. */
using big = fixed_uint<40>;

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
    big num = big::from96(0, m), den = big::from96(0, 1);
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

/* The digits as text; with `plain` never in the exponent form (callers
   keep the first digit within 10^-28 and 10^28). */
static HRESULT digits_text(const NUMPARSE *np, const BYTE *digits, int exponent_from, bool plain, LCID lcid,
                           BSTR *out)
{
    const locale_numbers *loc = numbers_of(lcid);
    /* sign, up to 30 digits and zeros, separator, exponent: below this */
    OLECHAR text[128];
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
    if (!plain && (exp10 >= exponent_from || exp10 < -4)) {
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

HRESULT number_text(const NUMPARSE *np, const BYTE *digits, int exponent_from, LCID lcid, BSTR *out)
{
    return digits_text(np, digits, exponent_from, false, lcid, out);
}

HRESULT exact_text(bool neg, uint32_t hi, uint64_t lo, int pwr10, LCID lcid, BSTR *out)
{
    if (!out)
        return E_INVALIDARG;
    /* at most 29 digits: 2^96 has 29 */
    BYTE reversed[32], digits[32];
    int n = 0;
    wide m = wide::from96(hi, lo);
    do
        reversed[n++] = static_cast<BYTE>(m.div_small(10));
    while (!m.zero());
    for (int i = 0; i < n; i++)
        digits[i] = reversed[n - 1 - i];
    NUMPARSE np;
    np.cDig = n;
    np.dwOutFlags = neg ? NUMPRS_NEG : 0;
    np.nBaseShift = 0;
    np.nPwr10 = pwr10;
    return digits_text(&np, digits, 0, true, lcid, out);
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

namespace {

/* A text of the locale, English (United States) when it has none. */
void locale_text(LCID lcid, LCTYPE type, WCHAR *out, int size)
{
    if (GetLocaleInfoW(lcid, type | LOCALE_NOUSEROVERRIDE, out, size) <= 0 &&
        GetLocaleInfoW(0x0409, type | LOCALE_NOUSEROVERRIDE, out, size) <= 0)
        out[0] = 0;
}

struct text_buffer {
    OLECHAR text[256];
    int n = 0;

    void put(WCHAR c)
    {
        if (n < 255)
            text[n++] = c;
    }
    void put(const WCHAR *s)
    {
        for (; *s; s++)
            put(*s);
    }
    /* at least `width` digits */
    void number(long v, int width)
    {
        WCHAR digits[24];
        int k = 0;
        bool neg = v < 0;
        unsigned long m = neg ? 0 - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        do {
            digits[k++] = static_cast<WCHAR>('0' + m % 10);
            m /= 10;
        } while (m);
        if (neg)
            put('-');
        for (int i = k; i < width; i++)
            put('0');
        while (k)
            put(digits[--k]);
    }
};

/* One of the locale's date or time pictures, filled from the fields: d to
   dddd, M to MMMM, y to yyyy, h, hh, H, HH, m, mm, s, ss, t and tt; text
   between single quotes stands as it is ('' is a quote); g, the era, is
   not written; any other character is copied. */
void picture(const WCHAR *pic, const calendar_fields &f, LCID lcid, text_buffer *out)
{
    WCHAR name[64];
    for (const WCHAR *p = pic; *p;) {
        WCHAR c = *p;
        int run = 1;
        while (p[run] == c)
            run++;
        switch (c) {
        case '\'':
            p++;
            while (*p) {
                if (*p == '\'' && p[1] == '\'') {
                    out->put('\'');
                    p += 2;
                } else if (*p == '\'') {
                    p++;
                    break;
                } else {
                    out->put(*p++);
                }
            }
            continue;
        case 'd':
            if (run <= 2) {
                out->number(f.day, run);
            } else {
                /* the day names run from Monday */
                int index = (f.weekday + 6) % 7;
                locale_text(lcid, (run == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + index, name, 64);
                out->put(name);
            }
            break;
        case 'M':
            if (run <= 2) {
                out->number(f.month, run);
            } else {
                locale_text(lcid, (run == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + f.month - 1, name, 64);
                out->put(name);
            }
            break;
        case 'y':
            if (run <= 2)
                out->number(f.year % 100, run);
            else
                out->number(f.year, 1);
            break;
        case 'h':
            out->number(f.hour % 12 ? f.hour % 12 : 12, run > 1 ? 2 : 1);
            break;
        case 'H':
            out->number(f.hour, run > 1 ? 2 : 1);
            break;
        case 'm':
            out->number(f.minute, run > 1 ? 2 : 1);
            break;
        case 's':
            out->number(f.second, run > 1 ? 2 : 1);
            break;
        case 't':
            locale_text(lcid, f.hour < 12 ? LOCALE_S1159 : LOCALE_S2359, name, 64);
            if (run == 1)
                name[name[0] ? 1 : 0] = 0;
            out->put(name);
            break;
        case 'g':
            break;
        default:
            for (int i = 0; i < run; i++)
                out->put(c);
            break;
        }
        p += run;
    }
}

} // namespace

HRESULT date_text(double date, LCID lcid, date_parts parts, BSTR *out)
{
    if (!out)
        return E_INVALIDARG;
    calendar_fields f;
    HRESULT hr = date_to_fields(date, &f);
    if (FAILED(hr))
        return hr;
    if (!lcid)
        lcid = LOCALE_USER_DEFAULT;
    bool day_zero = f.year == 1899 && f.month == 12 && f.day == 30;
    bool midnight = f.hour == 0 && f.minute == 0 && f.second == 0;
    bool with_date = parts == date_parts_date || parts == date_parts_both || parts == date_parts_long_date ||
                     (parts == date_parts_natural && !day_zero);
    bool with_time = parts == date_parts_time || parts == date_parts_both ||
                     (parts == date_parts_natural && (!midnight || !with_date));
    WCHAR pic[80];
    text_buffer text;
    if (with_date) {
        locale_text(lcid, parts == date_parts_long_date ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE, pic, 80);
        picture(pic, f, lcid, &text);
    }
    if (with_time) {
        if (with_date)
            text.put(' ');
        locale_text(lcid, LOCALE_STIMEFORMAT, pic, 80);
        picture(pic, f, lcid, &text);
    }
    *out = SysAllocStringLen(text.text, text.n);
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace ole

using namespace ole;

namespace {

inline HRESULT integer_text(const whole &w, LCID lcid, BSTR *out)
{
    return exact_text(w.neg, 0, w.mag, 0, lcid, out);
}

} // namespace

/* Numbers as text.  The flags are not read: the locales have no user
   overrides. */
HRESULT WINAPI VarBstrFromI1(signed char cIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return integer_text(whole_from_i64(cIn), lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromUI1(BYTE bIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return integer_text(whole_from_u64(bIn), lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromI2(SHORT sIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return integer_text(whole_from_i64(sIn), lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromUI2(USHORT uiIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return integer_text(whole_from_u64(uiIn), lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromI4(LONG lIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return integer_text(whole_from_i64(lIn), lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromUI4(ULONG ulIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return integer_text(whole_from_u64(ulIn), lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromI8(LONG64 i64In, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return integer_text(whole_from_i64(i64In), lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromUI8(ULONG64 ui64In, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return integer_text(whole_from_u64(ui64In), lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromCy(CY cyIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    whole w = whole_from_i64(cyIn.int64);
    return exact_text(w.neg, 0, w.mag, -4, lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromDec(const DECIMAL *pdecIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    if (!pdecIn || !dec_valid(pdecIn))
        return E_INVALIDARG;
    return exact_text((pdecIn->sign & DECIMAL_NEG) != 0, pdecIn->Hi32, pdecIn->Lo64, -pdecIn->scale, lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromR4(FLOAT fltIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return real_text(fltIn, 7, lcid, pbstrOut);
}
HRESULT WINAPI VarBstrFromR8(DOUBLE dblIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    return real_text(dblIn, 15, lcid, pbstrOut);
}

/* The word of the value: the locale's with VAR_LOCALBOOL, else English. */
HRESULT WINAPI VarBstrFromBool(VARIANT_BOOL boolIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    if (!pbstrOut)
        return E_INVALIDARG;
    *pbstrOut = SysAllocString(bool_word(boolIn != VARIANT_FALSE, lcid, (dwFlags & VAR_LOCALBOOL) != 0));
    return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT WINAPI VarBstrFromDisp(IDispatch *pdispIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    if (!pbstrOut)
        return E_INVALIDARG;
    return from_dispatch(pdispIn, lcid, VT_BSTR, pbstrOut);
}

/* The date and time of day that the value has: a date of 30 December 1899
   alone is written as its time, midnight alone as its date; the flags
   VAR_DATEVALUEONLY and VAR_TIMEVALUEONLY ask for one part. */
HRESULT WINAPI VarBstrFromDate(DATE dateIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut)
{
    date_parts parts = dwFlags & VAR_DATEVALUEONLY   ? date_parts_date
                       : dwFlags & VAR_TIMEVALUEONLY ? date_parts_time
                                                     : date_parts_natural;
    return date_text(dateIn, lcid, parts, pbstrOut);
}
