// DECIMAL values for the oleaut32 tests, written as (scale, sign, Hi32,
// Lo64).
#ifndef VOLE_TESTS_OLEAUT32_DECIMALS_H
#define VOLE_TESTS_OLEAUT32_DECIMALS_H

#include <windows.h>
#include <oleauto.h>

#include <stdio.h>

#include <string>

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

// Equal in every field but the reserved word.
inline bool same_decimal(const DECIMAL &a, const DECIMAL &b)
{
    return a.scale == b.scale && a.sign == b.sign && a.Hi32 == b.Hi32 && a.Lo64 == b.Lo64;
}

// "(scale, sign, Hi32, Lo64)", for messages.
inline std::string decimal_text(const DECIMAL &d)
{
    char text[96];
    snprintf(text, sizeof(text), "(%u, 0x%02X, 0x%08lX, 0x%016llX)", d.scale, d.sign, d.Hi32, d.Lo64);
    return text;
}

#endif
