// VarDateFromStr: a date and time of day in the locale's words and orders.
//
// A text is a sequence of numbers, words and separators.  Numbers joined
// by ':' or '.' (the locale's time separator too) with nothing between
// them are a time of day, hours first; a number or a time followed by the
// locale's AM or PM designator (or its first letter) is one as well.  The
// other numbers and a month name are the date's parts, which '/', '-', ','
// (and the locale's date separator) may join.  Words are month names and
// their abbreviations, the names of the days (which count for nothing)
// and the designators, all from the locale, case ignored.  Anything else
// makes the text a type mismatch.

#include "date.h"
#include "engine.h"

namespace ole {
namespace {

const int max_tokens = 48;      /* no readable date needs more */
const int number_ceiling = 100000; /* larger numbers stand for nothing */

enum token_kind { tk_number, tk_month, tk_dayname, tk_designator, tk_timesep, tk_datesep };

struct token {
    token_kind kind;
    int value;  /* number: its value (at most number_ceiling); month: 1-12; designator: 0 AM, 1 PM */
    int digits; /* number: how many digits it has */
    bool blank_before;
};

bool is_blank(WCHAR c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_letter(WCHAR c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

/* One text of the locale, or of English (United States) when the locale
   has none; empty when neither has it. */
int locale_text(LCID lcid, LCTYPE type, WCHAR *buffer, int size)
{
    int n = GetLocaleInfoW(lcid, type | LOCALE_NOUSEROVERRIDE, buffer, size);
    if (n <= 0)
        n = GetLocaleInfoW(0x0409, type | LOCALE_NOUSEROVERRIDE, buffer, size);
    if (n <= 0) {
        buffer[0] = 0;
        return 0;
    }
    return n - 1;
}

/* The locale's single-character separator of the given type, or 0. */
WCHAR locale_separator(LCID lcid, LCTYPE type)
{
    WCHAR text[8];
    return locale_text(lcid, type, text, 8) == 1 ? text[0] : 0;
}

bool same_word(LCID lcid, const WCHAR *word, int length, const WCHAR *name, int name_length)
{
    return name_length > 0 && CompareStringW(lcid, NORM_IGNORECASE, word, length, name, name_length) == CSTR_EQUAL;
}

/* Matches the word at `word` (length letters) against the locale's names
   of one kind; a name that ends in '.' takes the '.' after the word.
   Returns the index (0-based) and sets *used to the characters taken, or
   -1. */
int match_name(LCID lcid, const WCHAR *word, int length, const LCTYPE *types, int count, int *used)
{
    for (int i = 0; i < count; i++) {
        WCHAR name[80];
        int n = locale_text(lcid, types[i], name, 80);
        if (n > 0 && name[n - 1] == '.' && word[length] == '.' && same_word(lcid, word, length + 1, name, n)) {
            *used = length + 1;
            return i;
        }
        if (same_word(lcid, word, length, name, n)) {
            *used = length;
            return i;
        }
    }
    return -1;
}

const LCTYPE month_names[24] = {
    LOCALE_SMONTHNAME1,       LOCALE_SMONTHNAME2,       LOCALE_SMONTHNAME3,       LOCALE_SMONTHNAME4,
    LOCALE_SMONTHNAME5,       LOCALE_SMONTHNAME6,       LOCALE_SMONTHNAME7,       LOCALE_SMONTHNAME8,
    LOCALE_SMONTHNAME9,       LOCALE_SMONTHNAME10,      LOCALE_SMONTHNAME11,      LOCALE_SMONTHNAME12,
    LOCALE_SABBREVMONTHNAME1, LOCALE_SABBREVMONTHNAME2, LOCALE_SABBREVMONTHNAME3, LOCALE_SABBREVMONTHNAME4,
    LOCALE_SABBREVMONTHNAME5, LOCALE_SABBREVMONTHNAME6, LOCALE_SABBREVMONTHNAME7, LOCALE_SABBREVMONTHNAME8,
    LOCALE_SABBREVMONTHNAME9, LOCALE_SABBREVMONTHNAME10, LOCALE_SABBREVMONTHNAME11, LOCALE_SABBREVMONTHNAME12};

const LCTYPE day_names[14] = {LOCALE_SDAYNAME1,       LOCALE_SDAYNAME2,       LOCALE_SDAYNAME3,
                              LOCALE_SDAYNAME4,       LOCALE_SDAYNAME5,       LOCALE_SDAYNAME6,
                              LOCALE_SDAYNAME7,       LOCALE_SABBREVDAYNAME1, LOCALE_SABBREVDAYNAME2,
                              LOCALE_SABBREVDAYNAME3, LOCALE_SABBREVDAYNAME4, LOCALE_SABBREVDAYNAME5,
                              LOCALE_SABBREVDAYNAME6, LOCALE_SABBREVDAYNAME7};

/* AM (0) or PM (1) for a whole designator or its first letter alone. */
int match_designator(LCID lcid, const WCHAR *word, int length)
{
    static const LCTYPE types[2] = {LOCALE_S1159, LOCALE_S2359};
    for (int i = 0; i < 2; i++) {
        WCHAR name[16];
        int n = locale_text(lcid, types[i], name, 16);
        if (same_word(lcid, word, length, name, n) || (length == 1 && n > 0 && same_word(lcid, word, 1, name, 1)))
            return i;
    }
    return -1;
}

/* Splits the text into tokens; false for a character or word it cannot
   read, or for more tokens than any date has. */
bool tokenize(const WCHAR *p, LCID lcid, token *tokens, int *count)
{
    int n = 0;
    bool blank = false;
    WCHAR date_sep = 0, time_sep = 0;
    bool seps_known = false;
    while (*p) {
        WCHAR c = *p;
        if (is_blank(c)) {
            blank = true;
            p++;
            continue;
        }
        if (n == max_tokens)
            return false;
        token &t = tokens[n];
        t.blank_before = blank;
        blank = false;
        t.value = 0;
        t.digits = 0;
        if (c >= '0' && c <= '9') {
            t.kind = tk_number;
            for (; *p >= '0' && *p <= '9'; p++) {
                if (t.digits < number_ceiling)
                    t.digits++;
                t.value = t.value * 10 + (*p - '0');
                if (t.value > number_ceiling)
                    t.value = number_ceiling;
            }
        } else if (c == ':' || c == '.') {
            t.kind = tk_timesep;
            p++;
        } else if (c == '/' || c == '-' || c == ',') {
            t.kind = tk_datesep;
            p++;
        } else if (is_letter(c)) {
            const WCHAR *word = p;
            while (is_letter(*p))
                p++;
            int length = static_cast<int>(p - word);
            int used = 0, index;
            if ((index = match_name(lcid, word, length, month_names, 24, &used)) >= 0) {
                t.kind = tk_month;
                t.value = index % 12 + 1;
            } else if (match_name(lcid, word, length, day_names, 14, &used) >= 0) {
                t.kind = tk_dayname;
            } else if ((index = match_designator(lcid, word, length)) >= 0) {
                t.kind = tk_designator;
                t.value = index;
                used = length;
            } else {
                return false;
            }
            p = word + used;
        } else {
            if (!seps_known) {
                date_sep = locale_separator(lcid, LOCALE_SDATE);
                time_sep = locale_separator(lcid, LOCALE_STIME);
                seps_known = true;
            }
            if (c == time_sep)
                t.kind = tk_timesep;
            else if (c == date_sep)
                t.kind = tk_datesep;
            else
                return false;
            p++;
        }
        n++;
    }
    *count = n;
    return true;
}

enum item_kind { it_number, it_month, it_time };

struct item {
    item_kind kind;
    int value, digits;       /* number and month */
    int part[3], parts;      /* time: hours, minutes, seconds */
    int designator;          /* time: -1 none, 0 AM, 1 PM */
};

/* Groups tokens into date parts and times of day; false when separators
   stand where no part joins another. */
bool group(const token *t, int count, item *items, int *item_count)
{
    int n = 0;
    bool joined = false; /* a date separator waits for the next date part */
    for (int i = 0; i < count; i++) {
        item it{};
        it.designator = -1;
        switch (t[i].kind) {
        case tk_number:
            it.kind = it_number;
            it.value = t[i].value;
            it.digits = t[i].digits;
            /* numbers joined by time separators, nothing between them */
            while (i + 2 < count && t[i + 1].kind == tk_timesep && !t[i + 1].blank_before &&
                   t[i + 2].kind == tk_number && !t[i + 2].blank_before) {
                if (it.kind == it_number) {
                    it.kind = it_time;
                    it.part[0] = it.value;
                    it.parts = 1;
                }
                if (it.parts == 3)
                    return false;
                it.part[it.parts++] = t[i + 2].value;
                i += 2;
            }
            if (i + 1 < count && t[i + 1].kind == tk_timesep)
                return false; /* a separator with nothing after it */
            if (i + 1 < count && t[i + 1].kind == tk_designator) {
                if (it.kind == it_number) {
                    it.kind = it_time;
                    it.part[0] = it.value;
                    it.parts = 1;
                }
                it.designator = t[++i].value;
            }
            break;
        case tk_month:
            it.kind = it_month;
            it.value = t[i].value;
            break;
        case tk_dayname:
            /* the day's name says nothing the date does not; a separator
               may follow it */
            if (joined)
                return false;
            if (i + 1 < count && t[i + 1].kind == tk_datesep)
                i++;
            continue;
        case tk_datesep:
            if (joined || n == 0 || items[n - 1].kind == it_time)
                return false;
            joined = true;
            continue;
        default: /* a time separator or designator that follows no number */
            return false;
        }
        if (joined && it.kind == it_time)
            return false;
        joined = false;
        items[n++] = it;
    }
    if (joined)
        return false;
    *item_count = n;
    return true;
}

bool valid_date(long year, int month, int day)
{
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

long year_of(const item &n)
{
    return n.digits <= 2 ? full_year(n.value) : n.value;
}

/* The day of the date parts: the first reading that is a real date.  Two
   numbers are month and day in the locale's order, then the other way,
   then a month of a year (its first day), month first; three numbers are
   in the locale's order, then year, month, day.  A month name takes its
   day and year from the numbers: one number is a day of the current year,
   or else a year; two are day and year, or else year and day. */
bool resolve(const item *parts, int count, LCID lcid, long *day)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    const long this_year = now.wYear;
    const item *month = nullptr;
    const item *num[3];
    int numbers = 0;
    for (int i = 0; i < count; i++) {
        if (parts[i].kind == it_month) {
            if (month)
                return false;
            month = &parts[i];
        } else {
            num[numbers++] = &parts[i];
        }
    }
    struct reading { long y; int m, d; };
    reading tries[4];
    int n = 0;
    if (month) {
        int m = month->value;
        if (numbers == 1) {
            tries[n++] = {this_year, m, num[0]->value};
            tries[n++] = {year_of(*num[0]), m, 1};
        } else {
            tries[n++] = {year_of(*num[1]), m, num[0]->value};
            tries[n++] = {year_of(*num[0]), m, num[1]->value};
        }
    } else {
        WCHAR order[4];
        int day_first = locale_text(lcid, LOCALE_IDATE, order, 4) > 0 && order[0] == '1';
        int year_first = order[0] == '2';
        const item &a = *num[0], &b = *num[1];
        if (numbers == 2) {
            if (day_first) {
                tries[n++] = {this_year, b.value, a.value};
                tries[n++] = {this_year, a.value, b.value};
            } else {
                tries[n++] = {this_year, a.value, b.value};
                tries[n++] = {this_year, b.value, a.value};
            }
            tries[n++] = {year_of(b), a.value, 1};
            tries[n++] = {year_of(a), b.value, 1};
        } else {
            const item &c = *num[2];
            if (day_first)
                tries[n++] = {year_of(c), b.value, a.value};
            else if (!year_first)
                tries[n++] = {year_of(c), a.value, b.value};
            tries[n++] = {year_of(a), b.value, c.value};
        }
    }
    for (int i = 0; i < n; i++) {
        if (valid_date(tries[i].y, tries[i].m, tries[i].d)) {
            *day = day_number(tries[i].y, tries[i].m, tries[i].d);
            return true;
        }
    }
    return false;
}

/* The time of day in milliseconds; false for a field beyond its range.
   PM adds 12 hours to the hours 0 to 11 and AM makes 12 midnight; on the
   hours 13 to 23 a designator changes nothing. */
bool time_of(const item &t, long *ms)
{
    int hour = t.part[0];
    int minute = t.parts > 1 ? t.part[1] : 0;
    int second = t.parts > 2 ? t.part[2] : 0;
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    if (t.designator == 1 && hour < 12)
        hour += 12;
    else if (t.designator == 0 && hour == 12)
        hour = 0;
    *ms = ((hour * 60L + minute) * 60 + second) * 1000;
    return true;
}

} // namespace

HRESULT date_from_text(LPCOLESTR text, LCID lcid, DATE *out)
{
    if (!text)
        return DISP_E_TYPEMISMATCH;
    if (lcid == 0)
        lcid = LOCALE_USER_DEFAULT;
    token tokens[max_tokens];
    int count;
    item items[max_tokens];
    int item_count;
    if (!tokenize(text, lcid, tokens, &count) || !group(tokens, count, items, &item_count))
        return DISP_E_TYPEMISMATCH;
    /* at most one time of day, before or after the date */
    int times = 0;
    for (int i = 0; i < item_count; i++)
        if (items[i].kind == it_time) {
            if (times++ || (i != 0 && i != item_count - 1))
                return DISP_E_TYPEMISMATCH;
        }
    long ms = 0;
    const item *parts = items;
    int part_count = item_count;
    if (times) {
        const item &t = items[0].kind == it_time ? items[0] : items[item_count - 1];
        if (!time_of(t, &ms))
            return DISP_E_TYPEMISMATCH;
        part_count--;
        if (items[0].kind == it_time)
            parts++;
    }
    long day = 0; /* a time alone is a time of day 0 */
    if (part_count != 0) {
        if (part_count < 2 || part_count > 3 || !resolve(parts, part_count, lcid, &day))
            return DISP_E_TYPEMISMATCH;
    } else if (!times) {
        return DISP_E_TYPEMISMATCH; /* nothing at all */
    }
    *out = date_from_day(day, ms);
    return S_OK;
}

} // namespace ole

/* dwFlags are not read: the layer's locales have no user overrides. */
HRESULT WINAPI VarDateFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DATE *pdateOut)
{
    return ole::date_from_text(strIn, lcid, pdateOut);
}
