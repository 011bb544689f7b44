/* An unsigned 128-bit integer for the currency arithmetic: the full
   product of two 64-bit magnitudes and its division by a 64-bit divisor
   (no 128-bit integer type exists on this target). */
#ifndef OLEAUT32_U128_H
#define OLEAUT32_U128_H

#include <cstdint>

namespace ole {

struct u128 {
    uint64_t hi, lo;

    static u128 product(uint64_t a, uint64_t b)
    {
        uint64_t a0 = static_cast<uint32_t>(a), a1 = a >> 32;
        uint64_t b0 = static_cast<uint32_t>(b), b1 = b >> 32;
        uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        /* the middle column cannot overflow: each term is below 2^32 */
        uint64_t mid = (p00 >> 32) + static_cast<uint32_t>(p01) + static_cast<uint32_t>(p10);
        u128 r;
        r.lo = (mid << 32) | static_cast<uint32_t>(p00);
        r.hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
        return r;
    }

    /* this = this / d for d > 0, returning the remainder */
    uint64_t divide(uint64_t d)
    {
        if (d <= UINT32_MAX) {
            /* schoolbook division by 32-bit digits */
            uint32_t digit[4] = {static_cast<uint32_t>(lo), static_cast<uint32_t>(lo >> 32),
                                 static_cast<uint32_t>(hi), static_cast<uint32_t>(hi >> 32)};
            uint64_t rem = 0;
            for (int i = 3; i >= 0; i--) {
                uint64_t cur = (rem << 32) | digit[i];
                digit[i] = static_cast<uint32_t>(cur / d);
                rem = cur % d;
            }
            lo = (static_cast<uint64_t>(digit[1]) << 32) | digit[0];
            hi = (static_cast<uint64_t>(digit[3]) << 32) | digit[2];
            return rem;
        }
        /* a wide divisor: one quotient bit per step */
        uint64_t rem = 0;
        u128 q{0, 0};
        for (int bit = 127; bit >= 0; bit--) {
            uint64_t top = rem >> 63;
            rem = (rem << 1) | ((bit >= 64 ? hi >> (bit - 64) : lo >> bit) & 1);
            bool take = top || rem >= d;
            if (take) {
                rem -= d;
                if (bit >= 64)
                    q.hi |= 1ull << (bit - 64);
                else
                    q.lo |= 1ull << bit;
            }
        }
        *this = q;
        return rem;
    }

    /* this >> n, for 0 < n < 128; the bits shifted out go to *rest */
    u128 shifted_right(int n, u128 *rest) const
    {
        u128 r, low;
        if (n >= 64) {
            r.hi = 0;
            r.lo = n == 64 ? hi : hi >> (n - 64);
            low.hi = n == 64 ? 0 : hi & ((1ull << (n - 64)) - 1);
            low.lo = lo;
        } else {
            r.hi = hi >> n;
            r.lo = (lo >> n) | (hi << (64 - n));
            low.hi = 0;
            low.lo = lo & ((1ull << n) - 1);
        }
        *rest = low;
        return r;
    }

    int compare(const u128 &o) const
    {
        if (hi != o.hi)
            return hi < o.hi ? -1 : 1;
        return lo < o.lo ? -1 : lo > o.lo ? 1 : 0;
    }
};

} // namespace ole

#endif
