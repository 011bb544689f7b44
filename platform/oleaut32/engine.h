/* The conversion engine of oleaut32: every Var<T>From<S> export, the
   number parser and the variant functions go through these routines.

   A source value is first reduced to a `whole`: the magnitude of its
   integer part, its sign, and where the dropped fraction lay against one
   half.  Rounding (half to even) and the range check of the target then
   happen in one place, store_int.  No routine here allocates memory. */
#ifndef OLEAUT32_ENGINE_H
#define OLEAUT32_ENGINE_H

#include <oleauto.h>

#include <cstdint>
#include <limits>

namespace ole {

/* How the discarded fraction of a value compares with one half. */
enum fraction : int { frac_none = 0, frac_below_half = 1, frac_half = 2, frac_above_half = 3 };

struct whole {
    bool neg;        /* the value is below zero */
    bool huge;       /* the integer part does not fit in 64 bits */
    uint64_t mag;    /* magnitude of the integer part (truncated toward zero) */
    fraction frac;   /* the part dropped by the truncation */
};

/* Loaders: exact reductions of each source kind. */
inline whole whole_from_i64(int64_t v)
{
    whole w{v < 0, false, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), frac_none};
    return w;
}

inline whole whole_from_u64(uint64_t v)
{
    whole w{false, false, v, frac_none};
    return w;
}

/* NaN gives DISP_E_OVERFLOW: no integer stands for it. */
HRESULT whole_from_double(double x, whole *w);
whole whole_from_cy(int64_t scaled);
/* E_INVALIDARG for a scale above 28 or a sign byte other than 0 and
   DECIMAL_NEG; the reserved word is never read. */
HRESULT whole_from_dec(const DECIMAL *dec, whole *w);
/* A parsed number (VarParseNumFromStr's description and digits). */
whole whole_from_digits(const NUMPARSE *np, const BYTE *digits);

/* The fraction class of a remainder r of a division by d (0 <= r < d). */
inline fraction fraction_of(uint64_t r, uint64_t d)
{
    if (r == 0)
        return frac_none;
    uint64_t rest = d - r;
    return r < rest ? frac_below_half : r == rest ? frac_half : frac_above_half;
}

/* Round half to even.  Returns false when the rounded magnitude no longer
   fits in 64 bits. */
inline bool round_whole(const whole &w, uint64_t *mag)
{
    if (w.huge)
        return false;
    uint64_t m = w.mag;
    if (w.frac == frac_above_half || (w.frac == frac_half && (m & 1))) {
        if (m == UINT64_MAX)
            return false;
        m++;
    }
    *mag = m;
    return true;
}

/* Rounds and range-checks for integer type T; writes *out only on S_OK. */
template <class T> HRESULT store_int(const whole &w, T *out)
{
    uint64_t m;
    if (!round_whole(w, &m))
        return DISP_E_OVERFLOW;
    if (m == 0) {
        *out = 0;
        return S_OK;
    }
    using lim = std::numeric_limits<T>;
    if (w.neg) {
        if (!lim::is_signed)
            return DISP_E_OVERFLOW;
        uint64_t most = static_cast<uint64_t>(-(static_cast<int64_t>(lim::min()) + 1)) + 1;
        if (m > most)
            return DISP_E_OVERFLOW;
        *out = static_cast<T>(static_cast<int64_t>(0 - m));
        return S_OK;
    }
    if (m > static_cast<uint64_t>(lim::max()))
        return DISP_E_OVERFLOW;
    *out = static_cast<T>(m);
    return S_OK;
}

/* The separators of a locale, read once per locale through GetLocaleInfoW
   and kept; at most 4 characters each. */
struct locale_numbers {
    LCID lcid;
    WCHAR decimal[5];
    WCHAR thousand[5];
    WCHAR negative[5];
    WCHAR positive[5];
    WCHAR currency[8];
    WCHAR mon_decimal[5];
    WCHAR mon_thousand[5];
};
const locale_numbers *numbers_of(LCID lcid);

/* Digits kept by the string conversions: more than any integer target
   needs; a non-zero digit beyond them sets NUMPRS_INEXACT. */
const int string_digits = 64;

/* Parses a string for a Var<T>FromStr conversion (NUMPRS_STD). */
HRESULT parse_string(LPCOLESTR str, LCID lcid, ULONG flags, NUMPARSE *np, BYTE *digits);

/* Validates a DECIMAL. */
inline bool dec_valid(const DECIMAL *d)
{
    return d->scale <= 28 && (d->sign & ~DECIMAL_NEG) == 0;
}

template <int N> struct fixed_uint;
using wide = fixed_uint<7>;
/* mantissa / 10^scale into a DECIMAL, rounding half to even where digits
   must go; DISP_E_OVERFLOW when it does not fit. */
HRESULT store_decimal(wide m, int scale, bool neg, DECIMAL *out);

/* A variant's value to read: the variant itself, or for a reference *copy
   holding what it points at (as VariantCopyInd reads it), which the caller
   clears. */
HRESULT read_through(const VARIANT *in, VARIANT *copy, const VARIANT **value);

/* The value of a scalar variant type as a whole; DISP_E_TYPEMISMATCH for
   types that are not numbers, DISP_E_BADVARTYPE for unknown ones.  A
   VARIANT_BOOL sets *bool_cast: the integer targets cast it. */
HRESULT whole_from_variant(const VARIANT *v, LCID lcid, whole *w, bool *bool_cast);

/* Whether vt is a type a variant may hold (change.cpp): the scalar types
   up to VT_UINT (not 15), VT_RECORD, with VT_BYREF and VT_ARRAY as the only
   modifiers; VT_EMPTY and VT_NULL take no modifier, VT_VARIANT needs one. */
bool valid_variant_type(VARTYPE vt);

/* The change of type (change.cpp), the one engine of VariantChangeTypeEx
   and of every caller that converts a variant: src converted to vt into
   *out, which holds nothing that needs freeing and is written only on
   success.  The types are checked as VariantChangeTypeEx checks them; a
   by-reference source is read through its reference, a dispatch object
   through its value property. */
HRESULT change_type(const VARIANT *src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT *out);
/* The value property of a dispatch object converted to vt, the value
   written to *out in vt's own type (a BSTR the caller's). */
HRESULT from_dispatch(IDispatch *disp, LCID lcid, VARTYPE vt, void *out);

/* Currency (currency.cpp).  x times multiplier (at most 2^64 - 1), reduced
   exactly: NaN is DISP_E_OVERFLOW, an infinity huge. */
HRESULT whole_from_double_times(double x, uint64_t multiplier, whole *w);
/* A whole counting ten-thousandths into a CY: rounded half to even, range
   checked, *out written only on S_OK. */
HRESULT store_cy(const whole &w, CY *out);
/* A whole number of units, a double and a DECIMAL (E_INVALIDARG for NULL
   or an invalid one) as currency. */
HRESULT cy_from_units(whole w, CY *out);
HRESULT cy_from_real(double x, CY *out);
HRESULT cy_from_dec(const DECIMAL *dec, CY *out);
/* A text parsed as the Var<T>FromStr conversions parse it, rounded half to
   even to four places. */
HRESULT cy_from_text(LPCOLESTR str, LCID lcid, CY *out);

/* Decimals (decimal.cpp, parse.cpp).  A parsed number into a DECIMAL: at
   most 28 places and 96 bits, rounded half to even where digits must go. */
HRESULT decimal_from_digits(const NUMPARSE *np, const BYTE *digits, DECIMAL *out);
/* A double's digits at `significant` significant digits into a DECIMAL. */
HRESULT dec_from_real(double x, int significant, DECIMAL *out);
/* An integer (a whole without fraction) at scale 0. */
HRESULT dec_from_int(const whole &w, DECIMAL *out);

/* Booleans (boolean.cpp).  The locale's word for a value when `local`,
   else the English one; the language of an LCID without words of its own
   is English. */
const WCHAR *bool_word(bool value, LCID lcid, bool local);
HRESULT bool_from_text(LPCOLESTR str, LCID lcid, ULONG flags, VARIANT_BOOL *out);
HRESULT bool_from_dec(const DECIMAL *dec, VARIANT_BOOL *out);

/* Numbers to text (text.cpp). */
const int real_digits_max = 20;
/* A finite double's exact value rounded half away from zero to
   `significant` digits (1 to real_digits_max), as a number description:
   cDig digits (trailing zeros not counted, zero is one digit 0), nPwr10,
   NUMPRS_NEG for a value below zero. */
void real_digits(double x, int significant, NUMPARSE *np, BYTE *digits);
/* Digits as text with the locale's negative sign and decimal separator;
   the exponent form when the first digit stands at 10^exponent_from or
   above, or below 10^-4. */
HRESULT number_text(const NUMPARSE *np, const BYTE *digits, int exponent_from, LCID lcid, BSTR *out);
/* A double as text at `significant` digits. */
HRESULT real_text(double x, int significant, LCID lcid, BSTR *out);
/* An exact number, magnitude times 10^pwr10 (-28 <= pwr10 <= 0), as plain
   digits with the locale's negative sign and decimal separator, trailing
   zeros of the fraction dropped: the integer, currency and decimal texts.
   A zero, also a negative one, is "0". */
HRESULT exact_text(bool neg, uint32_t hi, uint64_t lo, int pwr10, LCID lcid, BSTR *out);
/* A DATE as text in the locale's short date and time formats, with the
   parts asked for: natural leaves out a date of 30 December 1899 and a
   time of midnight (not both); long_date is the date alone in the locale's
   long date format.  E_INVALIDARG outside the DATE range. */
enum date_parts { date_parts_natural, date_parts_date, date_parts_time, date_parts_both, date_parts_long_date };
HRESULT date_text(double date, LCID lcid, date_parts parts, BSTR *out);

} // namespace ole

#endif
