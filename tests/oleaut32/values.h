// Values of the automation types for the tables of our oleaut32 tests.
#ifndef VOLE_TESTS_OLEAUT32_VALUES_H
#define VOLE_TESTS_OLEAUT32_VALUES_H

#include "decimals.h"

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

#endif
