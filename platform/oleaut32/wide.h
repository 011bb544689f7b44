/* Fixed-width unsigned integers of 32-bit limbs for the decimal, currency
   and digit arithmetic (no 128-bit integer type exists on this target). */
#ifndef OLEAUT32_WIDE_H
#define OLEAUT32_WIDE_H

#include <cstdint>

namespace ole {

template <int N> struct fixed_uint {
    static const int limbs = N;
    uint32_t l[limbs];

    static fixed_uint from96(uint32_t hi, uint64_t lo)
    {
        fixed_uint w{};
        w.l[0] = static_cast<uint32_t>(lo);
        w.l[1] = static_cast<uint32_t>(lo >> 32);
        w.l[2] = hi;
        return w;
    }

    bool zero() const
    {
        for (int i = 0; i < limbs; i++)
            if (l[i])
                return false;
        return true;
    }

    bool fits96() const
    {
        for (int i = 3; i < limbs; i++)
            if (l[i])
                return false;
        return true;
    }

    /* this = this * m; the top limb's carry is dropped (callers stay in
       range) */
    void mul_small(uint32_t m)
    {
        uint64_t carry = 0;
        for (int i = 0; i < limbs; i++) {
            uint64_t cur = static_cast<uint64_t>(l[i]) * m + carry;
            l[i] = static_cast<uint32_t>(cur);
            carry = cur >> 32;
        }
    }

    /* this = this / d, returning the remainder */
    uint32_t div_small(uint32_t d)
    {
        uint64_t rem = 0;
        for (int i = limbs - 1; i >= 0; i--) {
            uint64_t cur = (rem << 32) | l[i];
            l[i] = static_cast<uint32_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<uint32_t>(rem);
    }

    void add(const fixed_uint &o)
    {
        uint64_t carry = 0;
        for (int i = 0; i < limbs; i++) {
            uint64_t cur = static_cast<uint64_t>(l[i]) + o.l[i] + carry;
            l[i] = static_cast<uint32_t>(cur);
            carry = cur >> 32;
        }
    }

    /* this = this - o, for this >= o */
    void sub(const fixed_uint &o)
    {
        int64_t borrow = 0;
        for (int i = 0; i < limbs; i++) {
            int64_t cur = static_cast<int64_t>(l[i]) - o.l[i] - borrow;
            borrow = cur < 0;
            l[i] = static_cast<uint32_t>(cur);
        }
    }

    int compare(const fixed_uint &o) const
    {
        for (int i = limbs - 1; i >= 0; i--)
            if (l[i] != o.l[i])
                return l[i] < o.l[i] ? -1 : 1;
        return 0;
    }

    void increment()
    {
        for (int i = 0; i < limbs; i++)
            if (++l[i])
                break;
    }

    void mul_pow10(int n)
    {
        for (; n >= 9; n -= 9)
            mul_small(1000000000u);
        static const uint32_t small[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (n > 0)
            mul_small(small[n]);
    }

    /* this = this * 2^bits; what leaves the top limb is dropped */
    void shift_left(int bits)
    {
        int skip = bits / 32, rest = bits % 32;
        for (int i = limbs - 1; i >= 0; i--) {
            int src = i - skip;
            uint32_t high = src >= 0 ? l[src] : 0;
            uint32_t low = src >= 1 ? l[src - 1] : 0;
            l[i] = rest ? (high << rest) | (low >> (32 - rest)) : high;
        }
    }
};

/* 224 bits: a 96-bit mantissa times 10^28 */
using wide = fixed_uint<7>;

} // namespace ole

#endif
