/* The floating core of the conversion engine: every source on its way to
   VT_R4, VT_R8 or VT_DATE is first reduced, exactly, to a `real`; the
   store of the target then rounds it once, to the target's precision, and
   applies the target's range.  The integer targets have their own
   reduction (`whole`, engine.h). */
#ifndef OLEAUT32_REAL_H
#define OLEAUT32_REAL_H

#include "engine.h"
#include "wide.h"

namespace ole {

/* A value of any scalar source, held exactly: a binary floating value (the
   VT_R4 source widened, VT_R8, VT_DATE), or a sign and a decimal
   magnitude times a power of ten (the integers, VT_CY, VT_DECIMAL, parsed
   text).  A decimal magnitude holds up to 65 digits. */
struct real {
    bool binary;
    double value; /* binary: the value */
    bool neg;     /* decimal: below zero */
    wide mag;     /* decimal: the magnitude */
    int pwr10;    /* decimal: value = mag * 10^pwr10 */
};

real real_from_i64(int64_t v);
real real_from_u64(uint64_t v);
real real_from_double(double x);
real real_from_cy(int64_t scaled);
/* E_INVALIDARG for a NULL or invalid DECIMAL (scale above 28, a sign byte
   other than 0 and DECIMAL_NEG); the reserved word is never read. */
HRESULT real_from_dec(const DECIMAL *dec, real *r);
/* A parsed number.  A hexadecimal or octal number beyond 64 bits is
   DISP_E_OVERFLOW. */
HRESULT real_from_digits(const NUMPARSE *np, const BYTE *digits, real *r);
/* A text, parsed as the Var<T>FromStr conversions parse it (NUMPRS_STD). */
HRESULT real_from_string(LPCOLESTR str, LCID lcid, ULONG flags, real *r);
/* The value of a scalar variant: DISP_E_TYPEMISMATCH for types that are
   not numbers, DISP_E_BADVARTYPE for unknown ones. */
HRESULT real_from_variant(const VARIANT *v, LCID lcid, real *r);

/* The value rounded once, half to even, to the nearest double or float;
   an infinity when it lies beyond the type.  An exact zero is +0.0. */
double real_to_double(const real &r);
float real_to_float(const real &r);

/* The stores of the floating targets; each writes *out only on S_OK.  A
   target holds only finite numbers: NaN, the infinities and values that
   round to an infinity are DISP_E_OVERFLOW.  store_date also applies the
   DATE range (date.h). */
HRESULT store_r4(const real &r, float *out);
HRESULT store_r8(const real &r, double *out);
HRESULT store_date(const real &r, DATE *out);

/* x rounded, exactly, to `places` decimal places, half to even: x itself
   when it has no digit beyond them, else the rounded decimal.  A negative
   count is E_INVALIDARG; NaN and the infinities are DISP_E_OVERFLOW. */
HRESULT real_round(double x, int places, real *out);

} // namespace ole

#endif
