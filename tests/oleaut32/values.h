// Values of the automation types for the tables of our oleaut32 tests.
#ifndef VOLE_TESTS_OLEAUT32_VALUES_H
#define VOLE_TESTS_OLEAUT32_VALUES_H

#include <windows.h>
#include <oleauto.h>

/* A currency amount given as its 64-bit integer (the amount times 10000). */
inline CY cy(long long v)
{
    CY c;
    c.int64 = v;
    return c;
}

/* A DECIMAL; its reserved word holds junk, which no conversion may read. */
inline DECIMAL dec(BYTE scale, BYTE sign, ULONG hi, ULONG64 lo)
{
    DECIMAL d;
    d.wReserved = 0xBEEF;
    d.scale = scale;
    d.sign = sign;
    d.Hi32 = hi;
    d.Lo64 = lo;
    return d;
}

#endif
