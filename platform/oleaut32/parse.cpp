// VarParseNumFromStr: text to a description of a number (NUMPARSE and its
// digits), with the locale's signs and separators.

#include "engine.h"
#include "real.h"
#include "wide.h"

#include <cmath>

namespace ole {

// Turns numeric text into a NUMPARSE plus an array of digit values, and turns that pair into a
// DECIMAL or a VARIANT. parse_number does the scanning for both VarParseNumFromStr, where the
// caller picks the flags and capacity, and parse_string, which fixes them. It walks one pointer
// through prefix, digits and suffix, feeding a digit_sink that tracks the power of ten. The way
// back starts in VarNumFromParseNum, which tries integer types, then float or double, then
// currency, then decimal_from_digits. The two halves share no state beyond the NUMPARSE and the
// digit buffer.
static bool is_blank(WCHAR c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/* Length of `token` when the text at `p` starts with it, else 0. */
static int starts_with(const WCHAR *p, const WCHAR *token)
{
    // An empty token counts as no match, so a locale string that is empty never consumes text or
    // sets a flag.
    if (!token[0])
        return 0;
    int i = 0;
    // The terminator of the text differs from every token character, so the comparison stops there
    // and never reads past the end.
    for (; token[i]; i++)
        if (p[i] != token[i])
            return 0;
    return i;
}

// Returns -1 for anything that is no digit of the base, the terminating zero included, so a scan
// with it ends at the end of the text. In base 8 the characters 8, 9 and the letters give -1.
static int digit_value(WCHAR c, unsigned base)
{
    int v;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return -1;
    return v < static_cast<int>(base) ? v : -1;
}

/* Collects the digits of the number: leading zeros are skipped, digits
   beyond the capacity are dropped (a non-zero one sets NUMPRS_INEXACT, one
   before the decimal point raises the power of ten). */
struct digit_sink {
    // The caller's buffer, which must have room for `capacity` bytes; each byte holds a value, not
    // a character.
    BYTE *digits;
    int capacity;
    int stored = 0;
    // The value read so far is the stored digits, as an integer, times 10^pwr10.
    int pwr10 = 0;
    bool significant = false;
    bool inexact = false;
    // Set by zeros too, unlike `significant`: "000" is a number, while a lone sign is not.
    bool any = false;

    void add(int d, bool fraction)
    {
        any = true;
        // A leading zero after the point still moves the place: "0.05" lowers the power twice,
        // once for the skipped zero and once for the 5, giving digit 5 and power -2.
        if (!significant && d == 0) {
            if (fraction)
                pwr10--;
            return;
        }
        significant = true;
        // With a capacity of 2, "1234" stores 1 and 2 with power 2 and is inexact; "1.234" stores
        // 1 and 2 with power -1, because dropped fraction digits leave the power alone.
        if (stored < capacity) {
            digits[stored++] = static_cast<BYTE>(d);
            if (fraction)
                pwr10--;
        } else {
            if (d)
                inexact = true;
            if (!fraction)
                pwr10++;
        }
    }
};

// np->cDig is the capacity of `digits` on entry and the number of digits on success, so it must be
// set again before np is reused. A failure leaves np untouched, but `digits` may already have been
// written.
HRESULT parse_number(LPCOLESTR str, LCID lcid, NUMPARSE *np, BYTE *digits)
{
    const ULONG in = np->dwInFlags;
    const locale_numbers *loc = numbers_of(lcid);
    ULONG out = 0;
    const WCHAR *p = str;
    bool sign_seen = false, paren = false, currency = false;

    /* leading white space, sign, parenthesis and currency symbol */
    for (;;) {
        int len;
        if ((in & NUMPRS_LEADING_WHITE) && is_blank(*p)) {
            out |= NUMPRS_LEADING_WHITE;
            p++;
        } else if (!sign_seen && (in & NUMPRS_LEADING_PLUS) &&
                   ((len = starts_with(p, loc->positive)) || (*p == '+' && (len = 1)))) {
            out |= NUMPRS_LEADING_PLUS;
            sign_seen = true;
            p += len;
        } else if (!sign_seen && (in & NUMPRS_LEADING_MINUS) &&
                   ((len = starts_with(p, loc->negative)) || (*p == '-' && (len = 1)))) {
            out |= NUMPRS_LEADING_MINUS | NUMPRS_NEG;
            sign_seen = true;
            p += len;
        } else if (!paren && !sign_seen && (in & NUMPRS_PARENS) && *p == '(') {
            // NUMPRS_PARENS and NUMPRS_NEG are reported only when the closing parenthesis is found
            // after the number.
            paren = true;
            p++;
        } else if (!currency && (in & NUMPRS_CURRENCY) && (len = starts_with(p, loc->currency))) {
            out |= NUMPRS_CURRENCY;
            currency = true;
            p += len;
        } else {
            break;
        }
    }

    digit_sink sink{digits, np->cDig > 0 ? np->cDig : 0};
    int base_shift = 0;
    if ((in & NUMPRS_HEX_OCT) && p[0] == '&' && (p[1] == 'h' || p[1] == 'H' || p[1] == 'o' || p[1] == 'O')) {
        unsigned base = (p[1] == 'h' || p[1] == 'H') ? 16 : 8;
        base_shift = base == 16 ? 4 : 3;
        p += 2;
        /* a decimal digit in an octal number spoils the whole text, before
           any digit is stored */
        const WCHAR *end = p;
        while (digit_value(*end, base) >= 0)
            end++;
        if (base == 8 && *end >= '8' && *end <= '9')
            return DISP_E_TYPEMISMATCH;
        for (; p < end; p++)
            sink.add(digit_value(*p, base), false);
        // A bare "&H" or "&O" is no number.
        if (!sink.any)
            return DISP_E_TYPEMISMATCH;
        out |= NUMPRS_HEX_OCT;
    } else {
        // Only a currency symbol in front of the number selects the monetary separators; one after
        // it is read too late to matter.
        const WCHAR *decimal = currency ? loc->mon_decimal : loc->decimal;
        const WCHAR *thousand = currency ? loc->mon_thousand : loc->thousand;
        int len;
        for (;;) {
            if (*p >= '0' && *p <= '9') {
                sink.add(*p - '0', false);
                p++;
            } else if (sink.any && (in & NUMPRS_THOUSANDS) && (len = starts_with(p, thousand))) {
                out |= NUMPRS_THOUSANDS;
                p += len;
            } else {
                break;
            }
        }
        if ((in & NUMPRS_DECIMAL) && (len = starts_with(p, decimal))) {
            const WCHAR *after = p + len;
            // The point needs a digit on at least one side: ".5" and "5." pass, "." does not.
            if (sink.any || (*after >= '0' && *after <= '9')) {
                out |= NUMPRS_DECIMAL;
                p = after;
                while (*p >= '0' && *p <= '9') {
                    sink.add(*p - '0', true);
                    p++;
                }
            }
        }
        if (!sink.any)
            return DISP_E_TYPEMISMATCH;
        if ((in & NUMPRS_EXPONENT) && (*p == 'e' || *p == 'E')) {
            // `q` looks ahead so that `p` stays on the "e" when no digit follows; "5e+" then ends
            // after the 5.
            const WCHAR *q = p + 1;
            bool negative = false;
            if (*q == '-' || *q == '+')
                negative = *q++ == '-';
            if (*q >= '0' && *q <= '9') {
                int exponent = 0;
                for (; *q >= '0' && *q <= '9'; q++)
                    if (exponent < 100000)
                        exponent = exponent * 10 + (*q - '0');
                // Adds to the power left by the fraction: "1.5e3" has digits 15 and power -1 + 3 =
                // 2.
                sink.pwr10 += negative ? -exponent : exponent;
                out |= NUMPRS_EXPONENT;
                p = q;
            }
        }
    }

    /* trailing white space, sign, parenthesis and currency symbol */
    for (;;) {
        int len;
        if ((in & NUMPRS_TRAILING_WHITE) && is_blank(*p)) {
            out |= NUMPRS_TRAILING_WHITE;
            p++;
        } else if (!sign_seen && !paren && (in & NUMPRS_TRAILING_PLUS) &&
                   ((len = starts_with(p, loc->positive)) || (*p == '+' && (len = 1)))) {
            out |= NUMPRS_TRAILING_PLUS;
            sign_seen = true;
            p += len;
        } else if (!sign_seen && !paren && (in & NUMPRS_TRAILING_MINUS) &&
                   ((len = starts_with(p, loc->negative)) || (*p == '-' && (len = 1)))) {
            out |= NUMPRS_TRAILING_MINUS | NUMPRS_NEG;
            sign_seen = true;
            p += len;
        } else if (paren && *p == ')') {
            out |= NUMPRS_PARENS | NUMPRS_NEG;
            paren = false;
            p++;
        } else if (!currency && (in & NUMPRS_CURRENCY) && (len = starts_with(p, loc->currency))) {
            out |= NUMPRS_CURRENCY;
            currency = true;
            p += len;
        } else {
            break;
        }
    }
    if (paren) /* an opening parenthesis without its closing one */
        return DISP_E_TYPEMISMATCH;

    int count = sink.stored;
    int pwr10 = sink.pwr10;
    // Tests `significant` and not `stored`, since with no capacity a non-zero number stores
    // nothing either. The reset of the power undoes what "0.000" counted.
    if (!sink.significant) {
        /* zero: one digit 0, when the caller's buffer has room for it */
        if (sink.capacity > 0)
            digits[0] = 0;
        count = sink.capacity > 0 ? 1 : 0;
        pwr10 = 0;
    } else if (!base_shift) {
        // Trailing zeros move into the power: "1200" becomes digits 1, 2 and power 2. Digits of a
        // hexadecimal or octal number stay, as no power of ten describes them.
        while (count > 1 && digits[count - 1] == 0) {
            count--;
            pwr10++;
        }
    }
    if (sink.inexact)
        out |= NUMPRS_INEXACT;

    if ((in & NUMPRS_USE_ALL) && *p)
        return DISP_E_TYPEMISMATCH;

    np->cDig = count;
    np->dwOutFlags = out;
    np->cchUsed = static_cast<INT>(p - str);
    np->nBaseShift = base_shift;
    np->nPwr10 = base_shift ? 0 : pwr10;
    return S_OK;
}

// `digits` must have room for string_digits bytes. A NULL text is a type mismatch here, whereas
// VarParseNumFromStr answers E_INVALIDARG.
HRESULT parse_string(LPCOLESTR str, LCID lcid, ULONG flags, NUMPARSE *np, BYTE *digits)
{
    (void)flags;
    if (!str)
        return DISP_E_TYPEMISMATCH;
    np->cDig = string_digits;
    np->dwInFlags = NUMPRS_STD;
    return parse_number(str, lcid, np, digits);
}

} // namespace ole

HRESULT WINAPI VarParseNumFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, NUMPARSE *pnumprs, BYTE *rgbDig)
{
    (void)dwFlags;
    if (!strIn || !pnumprs || !rgbDig)
        return E_INVALIDARG;
    return ole::parse_number(strIn, lcid, pnumprs, rgbDig);
}

namespace ole {

HRESULT decimal_from_digits(const NUMPARSE *np, const BYTE *digits, DECIMAL *out)
{
    bool neg = (np->dwOutFlags & NUMPRS_NEG) != 0;
    if (np->nBaseShift) {
        whole w = whole_from_digits(np, digits);
        if (w.huge)
            return DISP_E_OVERFLOW;
        return store_decimal(wide::from96(0, w.mag), 0, neg, out);
    }
    /* the digits that matter: 29 significant ones and a sticky rest */
    wide m{};
    int used = 0;
    // The clamp leaves room for the steps of the loop below and for negating the power without
    // overflowing an int.
    int pwr = np->nPwr10 > 1000000 ? 1000000 : np->nPwr10 < -1000000 ? -1000000 : np->nPwr10;
    bool sticky = false;
    for (int i = 0; i < np->cDig; i++) {
        if (used < 30) {
            m.mul_small(10);
            wide d{};
            d.l[0] = digits[i];
            m.add(d);
            used++;
        } else {
            sticky = sticky || digits[i] != 0;
            // Each digit left out of `m` raises the power by one: 32 digits at power -5 end as 30
            // digits at power -3.
            pwr++;
        }
    }
    if (sticky) {
        /* one more digit below the kept ones breaks a tie */
        m.mul_small(10);
        wide d{};
        d.l[0] = 1;
        m.add(d);
        pwr--;
    }
    /* zero is zero at any power of ten */
    if (m.zero())
        return store_decimal(wide{}, 0, neg, out);
    if (pwr > 0) {
        // `m` is at least 1 here, so a larger power is past the greatest DECIMAL, about 7.9 *
        // 10^28. Smaller ones are multiplied out, which keeps the scale handed to store_decimal
        // from being negative.
        if (pwr > 29)
            return DISP_E_OVERFLOW;
        m.mul_pow10(pwr);
        pwr = 0;
    }
    // `m` has at most 31 digits, so beyond this point the value is under 10^-37, far less than
    // half of the last decimal place, 10^-28.
    if (-pwr > 28 + 40) {
        /* far below the smallest decimal: zero */
        return store_decimal(wide{}, 0, neg, out);
    }
    return store_decimal(m, -pwr, neg, out);
}

} // namespace ole

HRESULT WINAPI VarNumFromParseNum(NUMPARSE *pnumprs, BYTE *rgbDig, ULONG dwVtBits, VARIANT *pvar)
{
    using namespace ole;
    if (!pnumprs || !rgbDig || !pvar)
        return E_INVALIDARG;
    /* a digit of more than 63 bits, or of fewer than none, is no number */
    if (pnumprs->nBaseShift < 0 || pnumprs->nBaseShift > 63)
        return E_INVALIDARG;
    whole w = whole_from_digits(pnumprs, rgbDig);
    const ULONG real_bits = VTBIT_R4 | VTBIT_R8 | VTBIT_CY | VTBIT_DECIMAL;
    /* an integer value, or a fraction when only integer types may hold it,
       goes into the smallest integer type allowed */
    if (w.frac == frac_none || !(dwVtBits & real_bits)) {
        // The order decides the result: by width, signed before unsigned, so 200 with VTBIT_I1 and
        // VTBIT_UI1 becomes a VT_UI1.
        struct { ULONG bit; VARTYPE vt; } order[] = {{VTBIT_I1, VT_I1}, {VTBIT_UI1, VT_UI1}, {VTBIT_I2, VT_I2},
                                                     {VTBIT_UI2, VT_UI2}, {VTBIT_I4, VT_I4}, {VTBIT_UI4, VT_UI4},
                                                     {VTBIT_I8, VT_I8}, {VTBIT_UI8, VT_UI8}};
        for (const auto &o : order) {
            if (!(dwVtBits & o.bit))
                continue;
            HRESULT hr;
            switch (o.vt) {
            case VT_I1: hr = store_int(w, &V_I1(pvar)); break;
            case VT_UI1: hr = store_int(w, &V_UI1(pvar)); break;
            case VT_I2: hr = store_int(w, &V_I2(pvar)); break;
            case VT_UI2: hr = store_int(w, &V_UI2(pvar)); break;
            case VT_I4: hr = store_int(w, &V_I4(pvar)); break;
            case VT_UI4: hr = store_int(w, &V_UI4(pvar)); break;
            case VT_I8: hr = store_int(w, &V_I8(pvar)); break;
            default: hr = store_int(w, &V_UI8(pvar)); break;
            }
            if (SUCCEEDED(hr)) {
                V_VT(pvar) = o.vt;
                return S_OK;
            }
        }
    }
    /* a hexadecimal or octal number is an integer of at most 64 bits, in
       whatever type it goes */
    if (pnumprs->nBaseShift && w.huge)
        return DISP_E_OVERFLOW;
    if (dwVtBits & (VTBIT_R4 | VTBIT_R8)) {
        real r;
        // The result can be ignored: the one failure, a hexadecimal or octal number beyond 64
        // bits, was returned just above.
        real_from_digits(pnumprs, rgbDig, &r);
        double d = real_to_double(r);
        /* a float holds every value that does not round to infinity */
        float f = real_to_float(r);
        // A float wins over a double even if it loses precision; 1e39 goes to the double when that
        // is allowed and overflows otherwise.
        if ((dwVtBits & VTBIT_R4) && (!std::isinf(f) || !(dwVtBits & VTBIT_R8))) {
            if (std::isinf(f))
                return DISP_E_OVERFLOW;
            V_VT(pvar) = VT_R4;
            V_R4(pvar) = f;
            return S_OK;
        }
        if (std::isinf(d))
            return DISP_E_OVERFLOW;
        V_VT(pvar) = VT_R8;
        V_R8(pvar) = d;
        return S_OK;
    }
    if (dwVtBits & VTBIT_CY) {
        // A copy, because the caller's NUMPARSE is needed unscaled for the decimal below. 1.5
        // arrives as 15 with power -1 and becomes 15 with power 3, that is 15000.
        NUMPARSE scaled = *pnumprs;
        if (!scaled.nBaseShift) /* times 10^4, the power kept far from overflowing */
            scaled.nPwr10 = scaled.nPwr10 > 1000000 ? 1000000 : scaled.nPwr10 + 4;
        whole c = whole_from_digits(&scaled, rgbDig);
        if (scaled.nBaseShift) {
            // The power of ten does not apply to these digits, so the magnitude is multiplied
            // directly; the bound keeps the product within 64 bits.
            if (c.huge || c.mag > (UINT64_MAX / 10000))
                c.huge = true;
            else
                c.mag *= 10000;
        }
        LONG64 v;
        if (SUCCEEDED(store_int(c, &v))) {
            V_VT(pvar) = VT_CY;
            V_CY(pvar).int64 = v;
            return S_OK;
        }
        // A value out of currency range can still go into a decimal.
        if (!(dwVtBits & VTBIT_DECIMAL))
            return DISP_E_OVERFLOW;
    }
    if (dwVtBits & VTBIT_DECIMAL) {
        DECIMAL d;
        HRESULT hr = decimal_from_digits(pnumprs, rgbDig, &d);
        if (FAILED(hr))
            return hr;
        // The DECIMAL overlays the whole VARIANT, its type field included, so the type must be set
        // after it.
        V_DECIMAL(pvar) = d;
        V_VT(pvar) = VT_DECIMAL;
        return S_OK;
    }
    return DISP_E_OVERFLOW;
}
