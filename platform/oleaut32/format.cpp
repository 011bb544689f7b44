// VarFormat and VarFormatNumber: values as text through format texts.
//
// One engine serves every format.  The value is first reduced to what
// formatting needs: a number as its sign, decimal digits and power of ten
// (a float at 7 significant digits, a double or DATE at 15, the exact
// types exactly), a date as its DATE, a text as its characters.  The
// format text is split into sections (positive; negative; zero; null, or
// for text formats: text; empty text and null), each section is read into
// items by the rules of its kind (number, date, text or plain literal), and
// the chosen section is written with the locale's separators and names.

#include "date.h"
#include "engine.h"
#include "real.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace ole {
namespace {

using text = std::u16string;

/* ---- The locale ---------------------------------------------------- */

text locale_string(LCID lcid, LCTYPE type)
{
    WCHAR buffer[128];
    if (GetLocaleInfoW(lcid, type, buffer, 128) <= 0 && GetLocaleInfoW(0x0409, type, buffer, 128) <= 0)
        return text();
    return text(buffer);
}

int locale_int(LCID lcid, LCTYPE type)
{
    DWORD n = 0;
    if (GetLocaleInfoW(lcid, type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&n), 2) <= 0 &&
        GetLocaleInfoW(0x0409, type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&n), 2) <= 0)
        return 0;
    return static_cast<int>(n);
}

/* The digit groups of LOCALE_SGROUPING: "3;0" is groups of three all the
   way, "3;2;0" three and then twos, "3" one group of three only. */
struct grouping {
    std::vector<int> sizes;
    bool repeat = false;

    explicit grouping(const text &spec)
    {
        int n = 0;
        bool digit = false;
        for (size_t i = 0; i <= spec.size(); i++) {
            if (i < spec.size() && spec[i] >= '0' && spec[i] <= '9') {
                n = n * 10 + (spec[i] - '0');
                digit = true;
                if (n > 9)
                    n = 9;
            } else if (i == spec.size() || spec[i] == ';') {
                if (digit && n == 0 && !sizes.empty())
                    repeat = true;
                else if (n > 0)
                    sizes.push_back(n);
                n = 0;
                digit = false;
            }
        }
    }

    /* Whether a separator stands before the last `right` digits. */
    bool boundary(long right) const
    {
        long at = 0;
        for (int size : sizes) {
            at += size;
            if (right <= at)
                return right == at;
        }
        return repeat && !sizes.empty() && (right - at) % sizes.back() == 0;
    }
};

struct format_locale {
    LCID lcid;
    text decimal, thousand, negative, date_separator, time_separator;
    text mon_decimal, mon_thousand;
    grouping groups, mon_groups;

    explicit format_locale(LCID l)
        : lcid(l), groups(locale_string(l, LOCALE_SGROUPING)), mon_groups(locale_string(l, LOCALE_SMONGROUPING))
    {
        const locale_numbers *n = numbers_of(l);
        decimal = n->decimal;
        thousand = n->thousand;
        negative = n->negative;
        mon_decimal = n->mon_decimal;
        mon_thousand = n->mon_thousand;
        date_separator = locale_string(l, LOCALE_SDATE);
        time_separator = locale_string(l, LOCALE_STIME);
    }
};

/* A text that a format reads back as itself: every character escaped. */
text escaped(const text &s)
{
    text out;
    for (char16_t c : s) {
        out += u'\\';
        out += c;
    }
    return out;
}

/* ---- Numbers as digits ------------------------------------------------ */

/* digits x 10^pwr10, the digits without leading or trailing zeros; no
   digits is zero, which is never negative. */
struct number {
    bool neg = false;
    std::vector<BYTE> d;
    int pwr10 = 0;

    bool zero() const { return d.empty(); }
    /* the power of ten of the first digit */
    int top() const { return pwr10 + static_cast<int>(d.size()) - 1; }
    int at(int p) const
    {
        long i = static_cast<long>(top()) - p;
        return i >= 0 && i < static_cast<long>(d.size()) ? d[i] : 0;
    }

    void trim()
    {
        size_t lead = 0;
        while (lead < d.size() && d[lead] == 0)
            lead++;
        d.erase(d.begin(), d.begin() + lead);
        while (!d.empty() && d.back() == 0) {
            d.pop_back();
            pwr10++;
        }
        if (d.empty()) {
            neg = false;
            pwr10 = 0;
        }
    }

    /* Keeps the digits at 10^p and above, rounding half away from zero:
       the digits are exact, so the first dropped digit decides. */
    void round_to(int p)
    {
        if (zero() || pwr10 >= p)
            return;
        long keep = static_cast<long>(top()) - p + 1;
        bool up = keep >= 0 && d[keep] >= 5;
        if (keep <= 0) {
            d.clear();
            if (up)
                d.push_back(1);
        } else {
            d.resize(keep);
            for (long i = keep - 1; up && i >= 0; i--) {
                up = d[i] == 9;
                d[i] = up ? 0 : d[i] + 1;
            }
            if (up)
                d.insert(d.begin(), 1);
        }
        pwr10 = p;
        trim();
    }
};

number number_from_u64(uint64_t m, bool neg)
{
    number n;
    n.neg = neg;
    do {
        n.d.insert(n.d.begin(), static_cast<BYTE>(m % 10));
        m /= 10;
    } while (m);
    n.trim();
    return n;
}

number number_from_i64(int64_t v)
{
    return number_from_u64(v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v), v < 0);
}

number number_from_digits(const NUMPARSE &np, const BYTE *digits)
{
    number n;
    n.neg = (np.dwOutFlags & NUMPRS_NEG) != 0;
    n.d.assign(digits, digits + (np.cDig > 0 ? np.cDig : 0));
    n.pwr10 = np.nPwr10;
    n.trim();
    return n;
}

number number_from_double(double x, int significant)
{
    NUMPARSE np;
    BYTE digits[real_digits_max];
    real_digits(x, significant, &np, digits);
    return number_from_digits(np, digits);
}

/* The number of a scalar value: DISP_E_TYPEMISMATCH for what has none (a
   text that does not read as a number among them), DISP_E_OVERFLOW for
   the infinities, NaN and texts beyond the range of a double. */
HRESULT number_of(const VARIANT *v, LCID lcid, number *out)
{
    switch (V_VT(v)) {
    case VT_EMPTY: *out = number(); return S_OK;
    case VT_I1: *out = number_from_i64(V_I1(v)); return S_OK;
    case VT_I2: *out = number_from_i64(V_I2(v)); return S_OK;
    case VT_I4: case VT_INT: *out = number_from_i64(V_I4(v)); return S_OK;
    case VT_I8: *out = number_from_i64(V_I8(v)); return S_OK;
    case VT_UI1: *out = number_from_u64(V_UI1(v), false); return S_OK;
    case VT_UI2: *out = number_from_u64(V_UI2(v), false); return S_OK;
    case VT_UI4: case VT_UINT: *out = number_from_u64(V_UI4(v), false); return S_OK;
    case VT_UI8: *out = number_from_u64(V_UI8(v), false); return S_OK;
    case VT_BOOL: *out = number_from_i64(V_BOOL(v)); return S_OK;
    case VT_CY:
        *out = number_from_i64(V_CY(v).int64);
        out->pwr10 -= 4;
        out->trim();
        return S_OK;
    case VT_R4:
    case VT_R8:
    case VT_DATE: {
        double x = V_VT(v) == VT_R4 ? V_R4(v) : V_VT(v) == VT_R8 ? V_R8(v) : V_DATE(v);
        if (x - x != 0.0)
            return DISP_E_OVERFLOW;
        *out = number_from_double(x, V_VT(v) == VT_R4 ? 7 : 15);
        return S_OK;
    }
    case VT_DECIMAL: {
        const DECIMAL *dec = &V_DECIMAL(v);
        if (!dec_valid(dec))
            return E_INVALIDARG;
        wide m = wide::from96(dec->Hi32, dec->Lo64);
        number n;
        n.neg = (dec->sign & DECIMAL_NEG) != 0;
        while (!m.zero())
            n.d.insert(n.d.begin(), static_cast<BYTE>(m.div_small(10)));
        n.pwr10 = -static_cast<int>(dec->scale);
        n.trim();
        *out = n;
        return S_OK;
    }
    case VT_BSTR: {
        NUMPARSE np;
        BYTE digits[string_digits];
        HRESULT hr = parse_string(V_BSTR(v), lcid, 0, &np, digits);
        if (FAILED(hr))
            return hr;
        if (np.nBaseShift) {
            whole w = whole_from_digits(&np, digits);
            if (w.huge)
                return DISP_E_OVERFLOW;
            *out = number_from_u64(w.mag, w.neg);
            return S_OK;
        }
        real r;
        double check;
        hr = real_from_digits(&np, digits, &r);
        if (SUCCEEDED(hr))
            hr = store_r8(r, &check);
        if (FAILED(hr))
            return hr;
        *out = number_from_digits(np, digits);
        return S_OK;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

/* A BSTR made by one of the text cores, taken over as a text. */
HRESULT take_text(HRESULT hr, BSTR *s, text *out)
{
    if (SUCCEEDED(hr)) {
        out->assign(*s, SysStringLen(*s));
        SysFreeString(*s);
    }
    return hr;
}

/* A number of an exact type in plain digits: the locale's sign and
   decimal separator, no groups, no exponent. */
text plain_number(const number &n, const format_locale &loc)
{
    text out;
    if (n.neg)
        out += loc.negative;
    for (int p = n.top() > 0 ? n.top() : 0; p >= 0; p--)
        out += static_cast<char16_t>('0' + n.at(p));
    if (n.pwr10 < 0) {
        out += loc.decimal;
        for (int p = -1; p >= n.pwr10; p--)
            out += static_cast<char16_t>('0' + n.at(p));
    }
    return out;
}

/* The value as a number in its general form: floats and dates as their
   15 (a float 7) significant digits, the exact types in plain digits. */
HRESULT general_number(const VARIANT *v, const number &n, const format_locale &loc, text *out)
{
    BSTR s = nullptr;
    switch (V_VT(v)) {
    case VT_R4: return take_text(real_text(V_R4(v), 7, loc.lcid, &s), &s, out);
    case VT_R8: return take_text(real_text(V_R8(v), 15, loc.lcid, &s), &s, out);
    case VT_DATE: return take_text(real_text(V_DATE(v), 15, loc.lcid, &s), &s, out);
    default: *out = plain_number(n, loc); return S_OK;
    }
}

/* The value's own text, which a format without a section for it shows:
   a string as it is, a date in the locale's short date and time, a
   boolean as the locale's word, a number in its general form. */
HRESULT value_text(const VARIANT *v, const format_locale &loc, text *out)
{
    BSTR s = nullptr;
    switch (V_VT(v)) {
    case VT_EMPTY:
    case VT_NULL: out->clear(); return S_OK;
    case VT_BSTR:
        if (V_BSTR(v))
            out->assign(V_BSTR(v), SysStringLen(V_BSTR(v)));
        else
            out->clear();
        return S_OK;
    case VT_BOOL: *out = bool_word(V_BOOL(v) != 0, loc.lcid, true); return S_OK;
    case VT_DATE: return take_text(date_text(V_DATE(v), loc.lcid, date_parts_natural, &s), &s, out);
    case VT_R4:
    case VT_R8: return general_number(v, number(), loc, out); /* the infinities and NaN have texts */
    default: {
        number n;
        HRESULT hr = number_of(v, loc.lcid, &n);
        return FAILED(hr) ? hr : general_number(v, n, loc, out);
    }
    }
}

/* The value as a DATE: a date as it is, a number as that day count, a
   text as a number or else as a date in the locale's words. */
HRESULT date_of(const VARIANT *v, LCID lcid, DATE *out)
{
    if (V_VT(v) == VT_DATE) {
        *out = V_DATE(v);
        return S_OK;
    }
    real r;
    HRESULT hr = real_from_variant(v, lcid, &r);
    if (SUCCEEDED(hr))
        return store_date(r, out);
    if (V_VT(v) == VT_BSTR && hr == DISP_E_TYPEMISMATCH)
        return date_from_text(V_BSTR(v), lcid, out);
    return hr;
}

/* ---- Format texts ------------------------------------------------------ */

enum section_kind { kind_empty, kind_literal, kind_number, kind_date, kind_text, kind_general };

enum item_kind {
    item_literal,
    item_digit,     /* '0' or '#' */
    item_point,
    item_percent,
    item_exponent,  /* c: '+' or '-'; str: the letter as written */
    item_date,      /* code: a date_code */
    item_date_separator,
    item_time_separator,
    item_placeholder, /* '@' or '&' */
};

enum date_code {
    dc_day, dc_day2, dc_day_abbrev, dc_day_name, dc_short_date, dc_long_date,
    dc_weekday, dc_week,
    dc_month, dc_month2, dc_month_abbrev, dc_month_name,
    dc_quarter, dc_day_of_year, dc_year2, dc_year4,
    dc_hour, dc_hour2, dc_minute, dc_minute2, dc_second, dc_second2,
    dc_designator,        /* str and alt: the two halves as written */
    dc_locale_designator, /* the locale's AM and PM */
    dc_long_time, dc_general,
};

struct item {
    item_kind kind;
    char16_t c = 0;
    int code = 0;
    text str, alt;
};

struct section {
    section_kind kind = kind_empty;
    std::vector<item> items;
    /* numbers */
    int int_places = 0, frac_places = 0, exp_places = 0;
    bool point = false, exponent = false, group = false;
    int scale = 0, percent = 0;
    /* dates */
    bool twelve_hour = false;
    /* texts */
    int letter_case = 0; /* -1 lower, 1 upper */
    bool left_to_right = false;
    size_t places = 0;
};

struct format {
    std::vector<section> sections;
    bool monetary = false; /* '.' and ',' are the monetary separators */
};

char16_t fold(char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c; }

/* Whether s[i..] begins with the lower-case ASCII word, case ignored. */
bool starts_with(const char16_t *s, size_t n, size_t i, const char *word)
{
    size_t k = 0;
    for (; word[k]; k++)
        if (i + k >= n || fold(s[i + k]) != word[k])
            return false;
    return true;
}

/* The date token at s[i], the longest that matches; false for none. */
bool match_date(const char16_t *s, size_t n, size_t i, int *code, size_t *length)
{
    char16_t c = fold(s[i]);
    size_t run = 1; /* no token is longer than six letters */
    while (run < 6 && i + run < n && fold(s[i + run]) == c)
        run++;
    auto take = [&](int first, size_t longest) {
        *length = run < longest ? run : longest;
        *code = first + static_cast<int>(*length) - 1;
        return true;
    };
    switch (c) {
    case 'a':
        if (starts_with(s, n, i, "am/pm")) {
            *code = dc_designator, *length = 5;
            return true;
        }
        if (starts_with(s, n, i, "a/p")) {
            *code = dc_designator, *length = 3;
            return true;
        }
        if (starts_with(s, n, i, "ampm")) {
            *code = dc_locale_designator, *length = 4;
            return true;
        }
        return false;
    case 't':
        if (run < 5)
            return false;
        *code = dc_long_time, *length = 5;
        return true;
    case 'c': *code = dc_general, *length = 1; return true;
    case 'd': return take(dc_day, 6);
    case 'w': return take(dc_weekday, 2);
    case 'm': return take(dc_month, 4);
    case 'q': *code = dc_quarter, *length = 1; return true;
    case 'y':
        if (run >= 4)
            *code = dc_year4, *length = 4;
        else if (run >= 2)
            *code = dc_year2, *length = 2;
        else
            *code = dc_day_of_year, *length = 1;
        return true;
    case 'h': return take(dc_hour, 2);
    case 'n': return take(dc_minute, 2);
    case 's': return take(dc_second, 2);
    default: return false;
    }
}

/* The kind of a section: that of its first character with a meaning;
   quoted and escaped text has none. */
section_kind classify(const char16_t *s, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        switch (s[i]) {
        case '"':
            for (i++; i < n && s[i] != '"'; i++) {
            }
            continue;
        case '\\': i++; continue;
        case '0': case '#': case '.': case ',': case '%': return kind_number;
        case '@': case '&': case '<': case '>': case '!': return kind_text;
        default: {
            int code;
            size_t length;
            if (match_date(s, n, i, &code, &length))
                return kind_date;
        }
        }
    }
    return n ? kind_literal : kind_empty;
}

/* A literal at s[i]: quoted text, an escaped character or the character
   itself; i moves past it.  The section was checked for an open quote
   and a final backslash before. */
text literal_at(const char16_t *s, size_t n, size_t *i)
{
    if (s[*i] == '"') {
        size_t end = *i + 1;
        while (end < n && s[end] != '"')
            end++;
        text t(s + *i + 1, s + end);
        *i = end + 1;
        return t;
    }
    if (s[*i] == '\\')
        ++*i;
    return text(1, s[(*i)++]);
}

void add_literal(section *sec, const text &t)
{
    if (!sec->items.empty() && sec->items.back().kind == item_literal)
        sec->items.back().str += t;
    else
        sec->items.push_back({item_literal, 0, 0, t, {}});
}

void read_number(section *sec, const char16_t *s, size_t n)
{
    /* first pass: items, with every comma kept as a comma literal */
    for (size_t i = 0; i < n;) {
        char16_t c = s[i];
        if (c == '0' || c == '#') {
            sec->items.push_back({item_digit, c, 0, {}, {}});
            i++;
        } else if (c == '.' && !sec->point && !sec->exponent) {
            sec->point = true;
            sec->items.push_back({item_point, c, 0, {}, {}});
            i++;
        } else if (c == '%') {
            sec->percent++;
            sec->items.push_back({item_percent, c, 0, {}, {}});
            i++;
        } else if ((c == 'E' || c == 'e') && !sec->exponent && i + 1 < n && (s[i + 1] == '+' || s[i + 1] == '-')) {
            sec->exponent = true;
            sec->items.push_back({item_exponent, s[i + 1], 0, text(1, c), {}});
            i += 2;
        } else if (c == ',') {
            sec->items.push_back({item_literal, c, 1, u",", {}});
            i++;
        } else {
            sec->items.push_back({item_literal, 0, 0, literal_at(s, n, &i), {}});
        }
    }
    /* second pass: the places of each part, and what each comma does:
       between two digits of the integer part it groups; in a run right
       after the last digit of the integer part or of the fraction it
       divides by 1000; elsewhere it is a comma */
    int part = 0; /* 0 integer, 1 fraction, 2 exponent */
    long first_int = -1, last_int = -1, last_digit = -1;
    for (size_t k = 0; k < sec->items.size(); k++) {
        const item &it = sec->items[k];
        if (it.kind == item_point)
            part = 1;
        else if (it.kind == item_exponent)
            part = 2;
        else if (it.kind == item_digit) {
            (part == 0 ? sec->int_places : part == 1 ? sec->frac_places : sec->exp_places)++;
            if (part == 0) {
                if (first_int < 0)
                    first_int = static_cast<long>(k);
                last_int = static_cast<long>(k);
            }
            if (part < 2)
                last_digit = static_cast<long>(k);
        }
    }
    std::vector<item> kept;
    bool scaling = false; /* in a run of commas right after such a digit */
    for (long k = 0; k < static_cast<long>(sec->items.size()); k++) {
        item &it = sec->items[k];
        bool comma = it.kind == item_literal && it.code == 1;
        if (!comma)
            scaling = k == last_int || k == last_digit;
        if (comma && first_int >= 0 && first_int < k && k < last_int) {
            sec->group = true;
            continue;
        }
        if (comma && scaling) {
            sec->scale++;
            continue;
        }
        it.code = 0;
        if (it.kind == item_literal && !kept.empty() && kept.back().kind == item_literal)
            kept.back().str += it.str;
        else
            kept.push_back(it);
    }
    sec->items.swap(kept);
}

void read_date(section *sec, const char16_t *s, size_t n)
{
    int previous = -1; /* the last date token */
    for (size_t i = 0; i < n;) {
        int code;
        size_t length;
        if (s[i] == '"' || s[i] == '\\') {
            add_literal(sec, literal_at(s, n, &i));
        } else if (s[i] == ':') {
            sec->items.push_back({item_time_separator, 0, 0, {}, {}});
            i++;
        } else if (s[i] == '/') {
            sec->items.push_back({item_date_separator, 0, 0, {}, {}});
            i++;
        } else if (match_date(s, n, i, &code, &length)) {
            /* m and mm after an hour are minutes */
            if ((code == dc_month || code == dc_month2) && (previous == dc_hour || previous == dc_hour2))
                code = code == dc_month ? dc_minute : dc_minute2;
            item it{item_date, 0, code, {}, {}};
            if (code == dc_designator) {
                size_t half = length == 5 ? 2 : 1;
                it.str.assign(s + i, half);
                it.alt.assign(s + i + half + 1, half);
            }
            if (code == dc_designator || code == dc_locale_designator)
                sec->twelve_hour = true;
            sec->items.push_back(it);
            previous = code;
            i += length;
        } else {
            add_literal(sec, text(1, s[i++]));
        }
    }
}

void read_text(section *sec, const char16_t *s, size_t n)
{
    for (size_t i = 0; i < n;) {
        char16_t c = s[i];
        if (c == '@' || c == '&') {
            sec->items.push_back({item_placeholder, c, 0, {}, {}});
            sec->places++;
            i++;
        } else if (c == '<' || c == '>') {
            if (!sec->letter_case)
                sec->letter_case = c == '<' ? -1 : 1;
            i++;
        } else if (c == '!') {
            sec->left_to_right = true;
            i++;
        } else {
            add_literal(sec, literal_at(s, n, &i));
        }
    }
}

/* Splits a format text into its sections and reads them.  A text that
   ends inside quotes or after a backslash, or has more than four
   sections, is E_INVALIDARG. */
HRESULT read_format(const char16_t *f, size_t n, format *out)
{
    std::vector<size_t> ends;
    for (size_t i = 0; i < n; i++) {
        if (f[i] == '"') {
            do
                i++;
            while (i < n && f[i] != '"');
            if (i == n)
                return E_INVALIDARG;
        } else if (f[i] == '\\') {
            if (++i == n)
                return E_INVALIDARG;
        } else if (f[i] == ';') {
            ends.push_back(i);
        }
    }
    ends.push_back(n);
    if (ends.size() > 4)
        return E_INVALIDARG;
    size_t start = 0;
    for (size_t end : ends) {
        section sec;
        const char16_t *s = f + start;
        size_t len = end - start;
        sec.kind = classify(s, len);
        switch (sec.kind) {
        case kind_number: read_number(&sec, s, len); break;
        case kind_date: read_date(&sec, s, len); break;
        case kind_text: read_text(&sec, s, len); break;
        case kind_literal: read_text(&sec, s, len); break;
        default: break;
        }
        out->sections.push_back(std::move(sec));
        start = end + 1;
    }
    return S_OK;
}

/* ---- Writing a section -------------------------------------------------- */

/* The literals of a section alone: what a section shows for a null. */
text literals_of(const section &sec)
{
    text out;
    for (const item &it : sec.items)
        if (it.kind == item_literal)
            out += it.str;
    return out;
}

/* The placeholders of a whole number (the integer part, the exponent)
   take its last digits from the right: '0' shows a zero where no digit is
   left, '#' nothing, and the digits beyond the placeholders go in front
   of the first.  place_digit writes placeholder i of the k for a number of
   m digits; placed_count counts the digits all of them write. */
template <class Put> void place_digit(char16_t holder, int i, int k, const number &v, int m, Put put)
{
    if (i == 0)
        for (int p = m - 1; p >= k; p--)
            put(v.at(p));
    if (k - 1 - i < m)
        put(v.at(k - 1 - i));
    else if (holder == '0')
        put(0);
}

long placed_count(const std::vector<char16_t> &holders, int m)
{
    int k = static_cast<int>(holders.size());
    long total = m > k ? m - k : 0;
    for (int i = 0; i < k; i++)
        if (k - 1 - i < m || holders[i] == '0')
            total++;
    return total;
}

HRESULT write_number(const section &sec, number n, bool show_sign, bool monetary, const format_locale &loc,
                     text *out)
{
    n.pwr10 += 2 * sec.percent - 3 * sec.scale;
    if (n.zero())
        n.pwr10 = 0;
    int exp10 = 0;
    if (sec.exponent && !n.zero()) {
        exp10 = n.top() - sec.int_places + 1;
        n.pwr10 -= exp10;
        n.round_to(-sec.frac_places);
        if (n.top() >= sec.int_places) { /* rounded up into one more digit */
            exp10++;
            n.pwr10--;
        }
    } else {
        n.round_to(-sec.frac_places);
    }
    const text &decimal = monetary ? loc.mon_decimal : loc.decimal;
    const text &thousand = monetary ? loc.mon_thousand : loc.thousand;
    const grouping &groups = monetary ? loc.mon_groups : loc.groups;

    int m = n.zero() || n.top() < 0 ? 0 : n.top() + 1; /* integer digits */
    int e = exp10 < 0 ? -exp10 : exp10;
    number exponent = number_from_u64(static_cast<uint64_t>(e), false);
    int em = exponent.zero() ? 0 : exponent.top() + 1;

    std::vector<char16_t> int_holders;
    int last_shown = -1; /* the last fraction place written */
    {
        int part = 0, f = 0;
        for (const item &it : sec.items) {
            if (it.kind == item_point)
                part = 1;
            else if (it.kind == item_exponent)
                part = 2;
            else if (it.kind == item_digit) {
                if (part == 0)
                    int_holders.push_back(it.c);
                else if (part == 1) {
                    if (it.c == '0' || n.at(-(f + 1)) != 0)
                        last_shown = f;
                    f++;
                }
            }
        }
    }
    long total = sec.int_places ? placed_count(int_holders, m) : m;
    long written = 0;
    auto put_int = [&](int digit) {
        *out += static_cast<char16_t>('0' + digit);
        written++;
        long right = total - written;
        if (sec.group && !sec.exponent && right > 0 && groups.boundary(right))
            *out += thousand;
    };
    auto put_exp = [&](int digit) { *out += static_cast<char16_t>('0' + digit); };

    if (show_sign && n.neg && sec.int_places + sec.frac_places > 0)
        *out += loc.negative;
    int part = 0, ii = 0, fi = 0, xi = 0;
    const int k = sec.int_places, xk = sec.exp_places;
    for (const item &it : sec.items) {
        switch (it.kind) {
        case item_literal: *out += it.str; break;
        case item_percent: *out += u'%'; break;
        case item_point:
            if (k == 0)
                for (int p = m - 1; p >= 0; p--)
                    put_int(n.at(p));
            *out += decimal;
            part = 1;
            break;
        case item_exponent:
            *out += it.str;
            if (exp10 < 0)
                *out += u'-';
            else if (it.c == '+')
                *out += u'+';
            part = 2;
            break;
        case item_digit:
            if (part == 0) {
                place_digit(it.c, ii++, k, n, m, put_int);
            } else if (part == 1) {
                if (fi <= last_shown)
                    *out += static_cast<char16_t>('0' + n.at(-(fi + 1)));
                fi++;
            } else {
                place_digit(it.c, xi++, xk, exponent, em, put_exp);
            }
            break;
        default: break;
        }
    }
    return S_OK;
}

void put_padded(text *out, int value, int width)
{
    char16_t digits[12];
    int k = 0;
    unsigned v = value < 0 ? 0 : static_cast<unsigned>(value);
    do {
        digits[k++] = static_cast<char16_t>('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = k; i < width; i++)
        *out += u'0';
    while (k)
        *out += digits[--k];
}

/* The first day of the week as the format arguments count it, 1 (Sunday)
   to 7 (Saturday); 0 asks the locale, whose own count starts at 0 for
   Monday. */
int first_day_of(int first_day, LCID lcid)
{
    if (first_day)
        return first_day;
    return (locale_int(lcid, LOCALE_IFIRSTDAYOFWEEK) + 1) % 7 + 1;
}

/* The week of the year that holds the day: weeks begin on first_day (1 is
   Sunday); week 1 holds 1 January (first_week 1), is the first with four
   days of the year (2) or the first whole one (3); 0 asks the locale. */
int week_of_year(const calendar_fields &f, int first_day, int first_week, LCID lcid)
{
    if (first_week == 0) {
        static const int from_locale[3] = {1, 3, 2};
        int w = locale_int(lcid, LOCALE_IFIRSTWEEKOFYEAR);
        first_week = w >= 0 && w <= 2 ? from_locale[w] : 1;
    }
    /* the start of week 1 counted from 1 January, given the weekday of
       1 January (0 is Sunday) */
    auto week_one = [&](int jan1_weekday) {
        int before = (jan1_weekday - (first_day - 1) + 7) % 7; /* days of its week before 1 January */
        if (first_week == 1 || (first_week == 2 && 7 - before >= 4))
            return -before;
        return before ? 7 - before : 0;
    };
    int day = f.day_of_year - 1;
    int jan1 = ((f.weekday - day) % 7 + 7) % 7;
    int start = week_one(jan1);
    if (day < start) { /* in the last week of the year before */
        int length = leap_year(f.year - 1) ? 366 : 365;
        int jan1_before = ((jan1 - length) % 7 + 7) % 7;
        return (day + length - week_one(jan1_before)) / 7 + 1;
    }
    if (first_week == 2) { /* the first days of week 1 of the next year */
        int length = leap_year(f.year) ? 366 : 365;
        int jan1_next = (jan1 + length) % 7;
        if (day >= length + week_one(jan1_next))
            return 1;
    }
    return (day - start) / 7 + 1;
}

HRESULT write_date(const section &sec, double date, int first_day, int first_week, const format_locale &loc,
                   text *out)
{
    calendar_fields f;
    HRESULT hr = date_to_fields(date, &f);
    if (FAILED(hr))
        return hr;
    int hour = sec.twelve_hour ? (f.hour % 12 ? f.hour % 12 : 12) : f.hour;
    auto core = [&](date_parts parts) {
        BSTR s = nullptr;
        text t;
        HRESULT result = take_text(date_text(date, loc.lcid, parts, &s), &s, &t);
        *out += t;
        return result;
    };
    for (const item &it : sec.items) {
        switch (it.kind) {
        case item_literal: *out += it.str; continue;
        case item_date_separator: *out += loc.date_separator; continue;
        case item_time_separator: *out += loc.time_separator; continue;
        default: break;
        }
        switch (it.code) {
        case dc_day: put_padded(out, f.day, 1); break;
        case dc_day2: put_padded(out, f.day, 2); break;
        case dc_day_abbrev:
        case dc_day_name: {
            /* the locale's day names run from Monday */
            LCTYPE first = it.code == dc_day_abbrev ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1;
            *out += locale_string(loc.lcid, first + (f.weekday + 6) % 7);
            break;
        }
        case dc_short_date: hr = core(date_parts_date); break;
        case dc_long_date: hr = core(date_parts_long_date); break;
        case dc_long_time: hr = core(date_parts_time); break;
        case dc_general: hr = core(date_parts_natural); break;
        case dc_weekday: put_padded(out, (f.weekday - (first_day - 1) + 7) % 7 + 1, 1); break;
        case dc_week: put_padded(out, week_of_year(f, first_day, first_week, loc.lcid), 1); break;
        case dc_month: put_padded(out, f.month, 1); break;
        case dc_month2: put_padded(out, f.month, 2); break;
        case dc_month_abbrev:
            *out += locale_string(loc.lcid, LOCALE_SABBREVMONTHNAME1 + f.month - 1);
            break;
        case dc_month_name: *out += locale_string(loc.lcid, LOCALE_SMONTHNAME1 + f.month - 1); break;
        case dc_quarter: put_padded(out, (f.month - 1) / 3 + 1, 1); break;
        case dc_day_of_year: put_padded(out, f.day_of_year, 1); break;
        case dc_year2: put_padded(out, f.year % 100, 2); break;
        case dc_year4: put_padded(out, f.year, 1); break;
        case dc_hour: put_padded(out, hour, 1); break;
        case dc_hour2: put_padded(out, hour, 2); break;
        case dc_minute: put_padded(out, f.minute, 1); break;
        case dc_minute2: put_padded(out, f.minute, 2); break;
        case dc_second: put_padded(out, f.second, 1); break;
        case dc_second2: put_padded(out, f.second, 2); break;
        case dc_designator: *out += f.hour < 12 ? it.str : it.alt; break;
        case dc_locale_designator:
            *out += locale_string(loc.lcid, f.hour < 12 ? LOCALE_S1159 : LOCALE_S2359);
            break;
        default: break;
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

/* A text section: its placeholders take the characters from the left;
   when the text is shorter, the first placeholders (the last with '!')
   stand for the missing ones, '@' as a blank and '&' as nothing.
   Characters beyond the placeholders follow the section's text. */
void write_text(const section &sec, text value, LCID lcid, text *out)
{
    if (sec.letter_case && !value.empty()) {
        DWORD flags = sec.letter_case > 0 ? LCMAP_UPPERCASE : LCMAP_LOWERCASE;
        text mapped(value.size(), u'\0');
        if (LCMapStringW(lcid, flags, value.data(), static_cast<int>(value.size()), mapped.data(),
                         static_cast<int>(mapped.size())) == static_cast<int>(value.size()))
            value.swap(mapped);
    }
    size_t pad = sec.places > value.size() ? sec.places - value.size() : 0;
    size_t next = 0, slot = 0;
    for (const item &it : sec.items) {
        if (it.kind == item_literal) {
            *out += it.str;
            continue;
        }
        bool padding = sec.left_to_right ? slot >= sec.places - pad : slot < pad;
        slot++;
        if (!padding)
            *out += value[next++];
        else if (it.c == '@')
            *out += u' ';
    }
    out->append(value, next, text::npos);
}

/* ---- Choosing and writing a section -------------------------------------- */

struct format_call {
    const VARIANT *value;
    int first_day, first_week;
    const format_locale &loc;
};

/* Writes the chosen section.  show_sign: the section stands for a
   negative value that has no section of its own. */
HRESULT write_section(const format &fmt, const section &sec, const format_call &call, const number *n,
                      HRESULT number_error, bool show_sign, text *out)
{
    const VARIANT *v = call.value;
    bool null = V_VT(v) == VT_NULL;
    switch (sec.kind) {
    case kind_empty: return value_text(v, call.loc, out);
    case kind_literal: *out += literals_of(sec); return S_OK;
    case kind_general:
        if (null)
            return S_OK;
        return n ? general_number(v, *n, call.loc, out) : number_error;
    case kind_number:
        if (null) {
            *out += literals_of(sec);
            return S_OK;
        }
        if (!n)
            return number_error;
        return write_number(sec, *n, show_sign, fmt.monetary, call.loc, out);
    case kind_date: {
        if (null) {
            *out += literals_of(sec);
            return S_OK;
        }
        DATE date;
        HRESULT hr = date_of(v, call.loc.lcid, &date);
        return FAILED(hr) ? hr : write_date(sec, date, call.first_day, call.first_week, call.loc, out);
    }
    case kind_text: {
        text t;
        HRESULT hr = value_text(v, call.loc, &t);
        if (FAILED(hr))
            return hr;
        write_text(sec, t, call.loc.lcid, out);
        return S_OK;
    }
    }
    return E_UNEXPECTED;
}

/* Picks the section for the value.  A text format (its first section a
   text section) has a section for texts and one for empty texts and
   nulls; any other has sections for positive, negative and zero values
   and for nulls.  A section that is missing or empty falls back to the
   first, which then shows a negative value with its sign. */
HRESULT write_value(const format &fmt, const format_call &call, text *out)
{
    const std::vector<section> &s = fmt.sections;
    auto present = [&](size_t i) { return i < s.size() && s[i].kind != kind_empty; };
    const VARIANT *v = call.value;
    number n;
    HRESULT number_error = V_VT(v) == VT_NULL ? DISP_E_TYPEMISMATCH : number_of(v, call.loc.lcid, &n);
    const number *num = SUCCEEDED(number_error) ? &n : nullptr;

    if (s[0].kind == kind_text) {
        bool empty_text = V_VT(v) == VT_NULL || V_VT(v) == VT_EMPTY ||
                          (V_VT(v) == VT_BSTR && SysStringLen(V_BSTR(v)) == 0);
        const section &sec = empty_text && present(1) ? s[1] : s[0];
        return write_section(fmt, sec, call, num, number_error, false, out);
    }
    if (V_VT(v) == VT_NULL)
        return present(3) ? write_section(fmt, s[3], call, num, number_error, false, out) : S_OK;
    if (num && num->neg && present(1)) {
        number magnitude = n;
        magnitude.neg = false;
        return write_section(fmt, s[1], call, &magnitude, number_error, false, out);
    }
    if (num && num->zero() && present(2))
        return write_section(fmt, s[2], call, num, number_error, false, out);
    return write_section(fmt, s[0], call, num, number_error, true, out);
}

/* ---- Named formats ------------------------------------------------------- */

text zeros(int count)
{
    return count > 0 ? u"." + text(static_cast<size_t>(count), u'0') : text();
}

/* The locale's currency format as a format text. */
text currency_format(LCID lcid)
{
    static const char *const positive[4] = {"$n", "n$", "$ n", "n $"};
    static const char *const negative[16] = {"($n)", "-$n", "$-n", "$n-", "(n$)", "-n$", "n-$", "n$-",
                                             "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};
    text number = u"#,##0" + zeros(locale_int(lcid, LOCALE_ICURRDIGITS));
    text symbol = escaped(locale_string(lcid, LOCALE_SCURRENCY));
    text sign = escaped(numbers_of(lcid)->negative);
    auto expand = [&](const char *pattern) {
        text out;
        for (const char *p = pattern; *p; p++)
            out += *p == 'n' ? number : *p == '$' ? symbol : *p == '-' ? sign : u"\\" + text(1, *p);
        return out;
    };
    int pos = locale_int(lcid, LOCALE_ICURRENCY), neg = locale_int(lcid, LOCALE_INEGCURR);
    return expand(positive[pos >= 0 && pos < 4 ? pos : 0]) + u";" + expand(negative[neg >= 0 && neg < 16 ? neg : 0]);
}

/* The format text of a named format; false when the text names none. */
bool named_format(const char16_t *f, size_t n, LCID lcid, text *out, bool *monetary, bool *general)
{
    static const struct {
        const char *name;
        const char16_t *format;
    } names[] = {
        {"general number", nullptr},
        {"currency", nullptr},
        {"fixed", nullptr},
        {"standard", nullptr},
        {"percent", u"0.00%"},
        {"scientific", u"0.00E+00"},
        {"yes/no", u"\"Yes\";\"Yes\";\"No\""},
        {"true/false", u"\"True\";\"True\";\"False\""},
        {"on/off", u"\"On\";\"On\";\"Off\""},
        {"general date", u"c"},
        {"long date", u"dddddd"},
        {"medium date", u"dd-mmm-yy"},
        {"short date", u"ddddd"},
        {"long time", u"ttttt"},
        {"medium time", u"hh:nn AMPM"},
        {"short time", u"hh:nn"},
    };
    for (const auto &name : names) {
        if (strlen(name.name) != n || !starts_with(f, n, 0, name.name))
            continue;
        *monetary = false;
        *general = false;
        if (name.format)
            *out = name.format;
        else if (name.name[0] == 'g')
            *general = true;
        else if (name.name[0] == 'c') {
            *out = currency_format(lcid);
            *monetary = true;
        } else {
            text places = zeros(locale_int(lcid, LOCALE_IDIGITS));
            *out = (name.name[0] == 'f' ? u"0" : u"#,##0") + places;
        }
        return true;
    }
    return false;
}

/* The longest text a result is given as, below a BSTR's limit. */
const size_t result_chars_max = 0x3FFFFFF0u;

/* Runs body(value, locale, text) on the value read through a reference,
   and makes the string of the text it writes. */
template <class Body> HRESULT with_value(const VARIANT *in, BSTR *out, Body body)
{
    VARIANT copy;
    const VARIANT *v;
    HRESULT hr = read_through(in, &copy, &v);
    if (FAILED(hr))
        return hr;
    text result;
    try {
        format_locale loc(GetUserDefaultLCID());
        hr = body(v, loc, &result);
    } catch (const std::exception &) {
        hr = E_OUTOFMEMORY;
    }
    VariantClear(&copy);
    if (FAILED(hr))
        return hr;
    if (result.size() > result_chars_max)
        return E_OUTOFMEMORY;
    *out = SysAllocStringLen(result.data(), static_cast<UINT>(result.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT format_value(const VARIANT *v, const OLECHAR *fmt_text, int first_day, int first_week,
                     const format_locale &loc, text *result)
{
    format_call call{v, first_day_of(first_day, loc.lcid), first_week, loc};
    size_t n = 0;
    while (fmt_text && fmt_text[n])
        n++;
    if (V_VT(v) & (VT_ARRAY | VT_VECTOR))
        return DISP_E_TYPEMISMATCH;
    if (n == 0)
        return value_text(v, loc, result);
    format fmt;
    text named;
    bool general = false;
    HRESULT hr = S_OK;
    if (named_format(fmt_text, n, loc.lcid, &named, &fmt.monetary, &general)) {
        if (general) {
            section sec;
            sec.kind = kind_general;
            fmt.sections.push_back(sec);
        } else {
            hr = read_format(named.data(), named.size(), &fmt);
        }
    } else {
        hr = read_format(fmt_text, n, &fmt);
    }
    return FAILED(hr) ? hr : write_value(fmt, call, result);
}

/* VarFormatNumber's number: its picture made from the settings, with the
   sign in the locale's negative form. */
HRESULT format_number(const VARIANT *v, int places, int lead_setting, int parens, int group,
                      const format_locale &loc, text *result)
{
    number n;
    HRESULT hr = V_VT(v) == VT_NULL ? DISP_E_TYPEMISMATCH : number_of(v, loc.lcid, &n);
    if (FAILED(hr))
        return hr;
    if (places == -1)
        places = locale_int(loc.lcid, LOCALE_IDIGITS);
    bool lead = lead_setting == -2 ? locale_int(loc.lcid, LOCALE_ILZERO) != 0 : lead_setting != 0;
    int negative = locale_int(loc.lcid, LOCALE_INEGNUMBER);
    if (parens == -1)
        negative = 0;
    else if (parens == 0 && negative == 0)
        negative = 1;
    n.round_to(-places);
    /* The picture takes the places the rounded number has digits for (one
       at least, for the separator); the zeros beyond them are added to the
       text, so that the cost of a picture placeholder is not paid for each
       place asked. */
    int digit_places = n.zero() || n.pwr10 >= 0 ? 0 : -n.pwr10;
    int shown = places == 0 ? 0 : digit_places > 0 ? digit_places : 1;
    text picture = group ? (lead || !places ? u"#,##0" : u"#,###") : (lead || !places ? u"0" : u"#");
    picture += zeros(shown);
    size_t after = 0; /* the characters written after the last place */
    if (n.neg) {
        text sign = escaped(loc.negative);
        switch (negative) {
        case 0: picture = u"\\(" + picture + u"\\)"; after = 1; break;
        case 2: picture = sign + u"\\ " + picture; break;
        case 3: picture = picture + sign; after = loc.negative.size(); break;
        case 4: picture = picture + u"\\ " + sign; after = 1 + loc.negative.size(); break;
        default: picture = sign + picture; break;
        }
    }
    format fmt;
    hr = read_format(picture.data(), picture.size(), &fmt);
    if (FAILED(hr))
        return hr;
    n.neg = false;
    hr = write_number(fmt.sections[0], n, false, false, loc, result);
    if (SUCCEEDED(hr) && places > shown)
        result->insert(result->size() - after, static_cast<size_t>(places - shown), u'0');
    return hr;
}

bool tri_state(int v) { return v >= -2 && v <= 0; }

} // namespace
} // namespace ole

using namespace ole;

HRESULT WINAPI VarFormat(LPVARIANT pVarIn, LPOLESTR lpszFormat, int nFirstDay, int nFirstWeek, ULONG dwFlags,
                         BSTR *pbstrOut)
{
    (void)dwFlags; /* no other calendar, no substitution of the format */
    if (!pbstrOut)
        return E_INVALIDARG;
    *pbstrOut = nullptr;
    if (!pVarIn || nFirstDay < 0 || nFirstDay > 7 || nFirstWeek < 0 || nFirstWeek > 3)
        return E_INVALIDARG;
    return with_value(pVarIn, pbstrOut, [&](const VARIANT *v, const format_locale &loc, text *result) {
        return format_value(v, lpszFormat, nFirstDay, nFirstWeek, loc, result);
    });
}

/* The value as a number with nNumDig places (-1: the locale's), rounded
   half away from zero.  The tri-states are -2 (the locale's setting), -1
   (yes) and 0 (no): a zero before the separator of a value below one,
   parentheses around a negative value, groups of digits. */
HRESULT WINAPI VarFormatNumber(LPVARIANT pVarIn, int nNumDig, int nIncLead, int nUseParens, int nGroup,
                               ULONG dwFlags, BSTR *pbstrOut)
{
    (void)dwFlags;
    if (!pbstrOut)
        return E_INVALIDARG;
    *pbstrOut = nullptr;
    if (!pVarIn || nNumDig < -1 || !tri_state(nIncLead) || !tri_state(nUseParens) || !tri_state(nGroup))
        return E_INVALIDARG;
    /* the places and the separator must fit the result */
    if (nNumDig >= 0 && static_cast<size_t>(nNumDig) >= result_chars_max)
        return E_INVALIDARG;
    return with_value(pVarIn, pbstrOut, [&](const VARIANT *v, const format_locale &loc, text *result) {
        return format_number(v, nNumDig, nIncLead, nUseParens, nGroup, loc, result);
    });
}
