// Values of the automation types for the tables of our oleaut32 tests.
#ifndef VOLE_TESTS_OLEAUT32_VALUES_H
#define VOLE_TESTS_OLEAUT32_VALUES_H

#include "decimals.h"

#include <cstring>

/* A currency amount given as its 64-bit integer (the amount times 10000). */
inline CY cy(long long v)
{
    CY c;
    c.int64 = v;
    return c;
}

/* A DECIMAL whose reserved word holds junk, which no conversion may read. */
inline DECIMAL dec(BYTE scale, BYTE sign, ULONG hi, ULONG64 lo)
{
    return make_dec(scale, sign, hi, lo, 0xBEEF);
}

/* Variants of the scalar types: 16 zero bytes, the type and the value. */
inline VARIANT var(VARTYPE vt)
{
    VARIANT v;
    memset(&v, 0, sizeof(v));
    V_VT(&v) = vt;
    return v;
}
inline VARIANT i1(signed char x) { VARIANT v = var(VT_I1); V_I1(&v) = x; return v; }
inline VARIANT ui1(BYTE x) { VARIANT v = var(VT_UI1); V_UI1(&v) = x; return v; }
inline VARIANT i2(SHORT x) { VARIANT v = var(VT_I2); V_I2(&v) = x; return v; }
inline VARIANT ui2(USHORT x) { VARIANT v = var(VT_UI2); V_UI2(&v) = x; return v; }
inline VARIANT i4(LONG x) { VARIANT v = var(VT_I4); V_I4(&v) = x; return v; }
inline VARIANT ui4(ULONG x) { VARIANT v = var(VT_UI4); V_UI4(&v) = x; return v; }
inline VARIANT int_(INT x) { VARIANT v = var(VT_INT); V_INT(&v) = x; return v; }
inline VARIANT uint_(UINT x) { VARIANT v = var(VT_UINT); V_UINT(&v) = x; return v; }
inline VARIANT i8(LONG64 x) { VARIANT v = var(VT_I8); V_I8(&v) = x; return v; }
inline VARIANT ui8(ULONG64 x) { VARIANT v = var(VT_UI8); V_UI8(&v) = x; return v; }
inline VARIANT r4(float x) { VARIANT v = var(VT_R4); V_R4(&v) = x; return v; }
inline VARIANT r8(double x) { VARIANT v = var(VT_R8); V_R8(&v) = x; return v; }
inline VARIANT date(double x) { VARIANT v = var(VT_DATE); V_DATE(&v) = x; return v; }
inline VARIANT boolean(VARIANT_BOOL x) { VARIANT v = var(VT_BOOL); V_BOOL(&v) = x; return v; }
/* The amount in ten-thousandths. */
inline VARIANT currency(long long x) { VARIANT v = var(VT_CY); V_CY(&v) = cy(x); return v; }

#endif
