// MulDiv: a * b / c in 64 bits, rounded half away from zero.
#include <windows.h>

extern "C" int WINAPI MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    long long product = static_cast<long long>(a) * b;
    long long half = (c < 0 ? -static_cast<long long>(c) : c) / 2;
    // Round the magnitude, then give the quotient its sign.
    bool negative = (product < 0) != (c < 0);
    long long p = product < 0 ? -product : product;
    long long d = c < 0 ? -static_cast<long long>(c) : c;
    long long q = (p + half) / d;
    if (q > 0x7FFFFFFFLL + (negative ? 1 : 0))
        return -1;
    return static_cast<int>(negative ? -q : q);
}
