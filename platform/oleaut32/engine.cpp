// The reductions of the conversion engine: floating, currency, decimal and
// parsed-text sources to a `whole`, and the locale's number separators.

#include "engine.h"

#include <cmath>
#include <mutex>

namespace ole {

// The sign is split off first, then floor separates the integer and fraction of the magnitude:
// -2.5 becomes neg, mag 2 and frac_half, which store_int rounds to the even -2. On NaN nothing is
// written to *w.
HRESULT whole_from_double(double x, whole *w)
{
    // NaN has to go first: it compares false with the 2^64 bound below and would reach the cast to
    // uint64_t, which is undefined for it.
    if (std::isnan(x))
        return DISP_E_OVERFLOW;
    double a = std::fabs(x);
    w->neg = std::signbit(x);
    if (a >= 18446744073709551616.0) { /* 2^64, or infinity */
        w->huge = true;
        w->mag = 0;
        w->frac = frac_none;
        return S_OK;
    }
    double t = std::floor(a); /* exact */
    double f = a - t;         /* exact: both lie in the same binade or below */
    w->huge = false;
    w->mag = static_cast<uint64_t>(t);
    w->frac = f == 0.0 ? frac_none : f < 0.5 ? frac_below_half : f == 0.5 ? frac_half : frac_above_half;
    return S_OK;
}

// scaled counts ten-thousandths. Division truncates toward zero, so -15000 gives q = -1 and r =
// -5000: mag 1 with frac_half. The sign comes from scaled because q is 0 for amounts between -1
// and 1.
whole whole_from_cy(int64_t scaled)
{
    int64_t q = scaled / 10000;
    int64_t r = scaled % 10000;
    whole w;
    w.neg = scaled < 0;
    w.huge = false;
    w.mag = q < 0 ? 0 - static_cast<uint64_t>(q) : static_cast<uint64_t>(q);
    w.frac = fraction_of(static_cast<uint64_t>(r < 0 ? -r : r), 10000);
    return w;
}

// Indexed by the exponent. 10^19 is the largest power of ten that fits in 64 bits, so an index
// must not exceed 19.
static const uint64_t pow10_table[20] = {1ull,
                                         10ull,
                                         100ull,
                                         1000ull,
                                         10000ull,
                                         100000ull,
                                         1000000ull,
                                         10000000ull,
                                         100000000ull,
                                         1000000000ull,
                                         10000000000ull,
                                         100000000000ull,
                                         1000000000000ull,
                                         10000000000000ull,
                                         100000000000000ull,
                                         1000000000000000ull,
                                         10000000000000000ull,
                                         100000000000000000ull,
                                         1000000000000000000ull,
                                         10000000000000000000ull};

// A magnitude within 64 bits needs one division by a table power; a wider one is reduced digit by
// digit. A magnitude of 25 at scale 1 gives mag 2 and frac_half.
HRESULT whole_from_dec(const DECIMAL *dec, whole *w)
{
    if (!dec_valid(dec))
        return E_INVALIDARG;
    unsigned scale = dec->scale;
    w->neg = (dec->sign & DECIMAL_NEG) != 0;
    w->huge = false;
    if (dec->Hi32 == 0) {
        uint64_t m = dec->Lo64;
        if (scale <= 19) {
            uint64_t p = pow10_table[scale];
            w->mag = m / p;
            w->frac = fraction_of(m % p, p);
        } else {
            /* 10^scale / 2 is above 2^64: the value lies below one half */
            w->mag = 0;
            w->frac = m ? frac_below_half : frac_none;
        }
        return S_OK;
    }
    /* 96-bit mantissa: divide by ten `scale` times, keeping the last digit
       removed and whether any digit before it was non-zero. */
    uint32_t limb[3] = {dec->Lo32, dec->Mid32, dec->Hi32};
    unsigned last = 0;
    bool sticky = false;
    for (unsigned i = 0; i < scale; i++) {
        // Runs before last is replaced, so sticky covers the digits removed before the final one.
        // Dropping 51 removes 1, then 5: last is 5 with sticky set, above one half, while dropping
        // 50 is exactly half.
        sticky = sticky || last != 0;
        uint64_t rem = 0;
        for (int k = 2; k >= 0; k--) {
            // rem is below 10, so cur is below 10 * 2^32 and the quotient fits the 32-bit limb.
            uint64_t cur = (rem << 32) | limb[k];
            limb[k] = static_cast<uint32_t>(cur / 10);
            rem = cur % 10;
        }
        last = static_cast<unsigned>(rem);
    }
    w->huge = limb[2] != 0;
    w->mag = (static_cast<uint64_t>(limb[1]) << 32) | limb[0];
    if (last > 5 || (last == 5 && sticky))
        w->frac = frac_above_half;
    else if (last == 5)
        w->frac = frac_half;
    else
        w->frac = last || sticky ? frac_below_half : frac_none;
    return S_OK;
}

// Digits come most significant first, and cDig + nPwr10 of them stand before the decimal point.
// Digits 1 2 5 with nPwr10 -1 give mag 12, and the dropped 5 is frac_half. Once huge is set, mag
// may have wrapped and means nothing.
whole whole_from_digits(const NUMPARSE *np, const BYTE *digits)
{
    whole w{(np->dwOutFlags & NUMPRS_NEG) != 0, false, 0, frac_none};
    int n = np->cDig > 0 ? np->cDig : 0;
    bool inexact = (np->dwOutFlags & NUMPRS_INEXACT) != 0;
    if (np->nBaseShift) {
        /* hexadecimal or octal digits: an integer */
        unsigned shift = static_cast<unsigned>(np->nBaseShift);
        for (int i = 0; i < n; i++) {
            // The top bits are tested before the shift pushes them out; leading zero digits do not
            // set huge, however many there are.
            if (w.mag >> (64 - shift))
                w.huge = true;
            w.mag = (w.mag << shift) | digits[i];
        }
        return w;
    }
    /* digits before the decimal point, kept in range whatever the caller's
       power of ten */
    long long whole_digits_wide = static_cast<long long>(n) + np->nPwr10;
    // The clamps leave the result unchanged: forty appended zeros already take a non-zero mag past
    // 64 bits, and at -1 the value is below one tenth.
    int whole_digits = whole_digits_wide > n + 40   ? n + 40
                       : whole_digits_wide < -1 ? -1
                                                : static_cast<int>(whole_digits_wide);
    int take = whole_digits < n ? whole_digits : n;
    for (int i = 0; i < take; i++) {
        // Arranged so that the test itself cannot wrap. With mag 1844674407370955161 a next digit
        // 5 gives exactly UINT64_MAX and passes, while a 6 sets huge.
        if (w.mag > (UINT64_MAX - digits[i]) / 10)
            w.huge = true;
        w.mag = w.mag * 10 + digits[i];
    }
    for (int i = n; i < whole_digits && !w.huge && w.mag; i++) {
        if (w.mag > UINT64_MAX / 10)
            w.huge = true;
        w.mag *= 10;
    }
    if (whole_digits >= n) {
        w.frac = frac_none;
        return w;
    }
    /* the first dropped digit and whether any later one is non-zero */
    unsigned first = whole_digits >= 0 ? digits[whole_digits] : 0;
    bool sticky = inexact;
    // When whole_digits is -1 the first dropped place is an implied 0, so the scan starts at digit
    // 0: 0.05 has first 0 and sticky set, below one half.
    for (int i = whole_digits < 0 ? 0 : whole_digits + 1; i < n && !sticky; i++)
        sticky = digits[i] != 0;
    if (first > 5 || (first == 5 && sticky))
        w.frac = frac_above_half;
    else if (first == 5)
        w.frac = frac_half;
    else
        w.frac = first || sticky ? frac_below_half : frac_none;
    return w;
}

/* Locale separators. A few locales are cached; an entry, once filled, is
   never changed, so readers need no lock. */
static locale_numbers cached_numbers[16];
// The number of filled entries. It is raised only after an entry is complete, so readers may use
// any index below it.
static volatile LONG cached_count;
static std::mutex cache_lock;

// size counts the terminator, and longer text is cut to size - 1 characters. The fallback serves
// only a failed query; an empty text from the locale is kept as empty.
static void read_locale_text(LCID lcid, LCTYPE type, WCHAR *out, int size, const char16_t *fallback)
{
    WCHAR buffer[32];
    int got = GetLocaleInfoW(lcid, type | LOCALE_NOUSEROVERRIDE, buffer, 32);
    const WCHAR *text = got > 0 ? buffer : fallback;
    int i = 0;
    for (; i < size - 1 && text[i]; i++)
        out[i] = text[i];
    out[i] = 0;
}

static LCID effective_lcid(LCID lcid)
{
    /* LCID 0 and the default locales all mean the user's locale */
    return lcid == 0 ? LOCALE_USER_DEFAULT : lcid;
}

const locale_numbers *numbers_of(LCID lcid)
{
    lcid = effective_lcid(lcid) & 0xFFFF; /* the sort id does not change the separators */
    LONG count = cached_count;
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    for (LONG i = 0; i < count; i++)
        if (cached_numbers[i].lcid == lcid)
            return &cached_numbers[i];
    // Another thread may have added this locale since the unlocked search, so the search is
    // repeated under the lock to keep entries unique.
    std::lock_guard<std::mutex> guard(cache_lock);
    count = cached_count;
    for (LONG i = 0; i < count; i++)
        if (cached_numbers[i].lcid == lcid)
            return &cached_numbers[i];
    // One per thread, so a pointer to it holds only until the same thread next looks up an
    // uncached locale.
    static thread_local locale_numbers scratch; /* the cache is full: not kept */
    locale_numbers *e = count < 16 ? &cached_numbers[count] : &scratch;
    e->lcid = lcid;
    read_locale_text(lcid, LOCALE_SDECIMAL, e->decimal, 5, u".");
    read_locale_text(lcid, LOCALE_STHOUSAND, e->thousand, 5, u",");
    read_locale_text(lcid, LOCALE_SNEGATIVESIGN, e->negative, 5, u"-");
    read_locale_text(lcid, LOCALE_SPOSITIVESIGN, e->positive, 5, u"");
    read_locale_text(lcid, LOCALE_SCURRENCY, e->currency, 8, u"$");
    // The monetary separators fall back to the plain ones just read, so those must be filled
    // first.
    read_locale_text(lcid, LOCALE_SMONDECIMALSEP, e->mon_decimal, 5, e->decimal);
    read_locale_text(lcid, LOCALE_SMONTHOUSANDSEP, e->mon_thousand, 5, e->thousand);
    if (count < 16) {
        // Pairs with the acquire fence above: a reader that sees the new count also sees the
        // finished entry.
        __atomic_thread_fence(__ATOMIC_RELEASE);
        cached_count = count + 1;
    }
    return e;
}

} // namespace ole
