// DECIMAL values for the oleaut32 tests, written as (scale, sign, Hi32,
// Lo64).
#ifndef VOLE_TESTS_OLEAUT32_DECIMALS_H
#define VOLE_TESTS_OLEAUT32_DECIMALS_H

#include <windows.h>
#include <oleauto.h>

inline DECIMAL make_dec(BYTE scale, BYTE sign, ULONG hi, ULONG64 lo, USHORT reserved = 0)
{
    DECIMAL d;
    d.wReserved = reserved;
    d.scale = scale;
    d.sign = sign;
    d.Hi32 = hi;
    d.Lo64 = lo;
    return d;
}

#endif
