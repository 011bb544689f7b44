// The calendar held to its rules: the core itself (compiled into this
// program) over the whole DATE range, the negative-date rule, rounding to
// the second and the carrying of fields; SystemTimeToVariantTime; and
// VarDateFromStr over a table of texts it must read and texts it must
// refuse, with the exact HRESULT and an untouched output on failure,
// texts longer than any buffer, embedded NULs and a text that ends right
// before an unreadable page.
#include <windows.h>
#include <oleauto.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "check.h"
#include "date.h"

using namespace ole;

namespace {

std::string fields_text(const calendar_fields &f)
{
    // Rows that expect a failure may print fields still holding the 0x5A filler. Each such int is
    // ten digits long, which makes 93 characters in all and still fits; snprintf cuts off anything
    // longer.
    char text[96];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d wd %d yd %d", f.year, f.month, f.day, f.hour,
             f.minute, f.second, f.weekday, f.day_of_year);
    return text;
}

/* Every day of the range: the day number and the calendar date agree both
   ways, consecutive days are consecutive dates and weekdays. */
void whole_range()
{
    long year;
    int month, mday;
    // Both ends are pinned first, because the walk below starts from 1 January 100 and takes its
    // bounds from these constants.
    civil_date(date_first_day, &year, &month, &mday);
    CHECK(year == 100 && month == 1 && mday == 1);
    civil_date(date_last_day, &year, &month, &mday);
    CHECK(year == 9999 && month == 12 && mday == 31);
    // A second calendar, advanced by hand one day at a time. It never asks civil_date for the next
    // date, so an error there shows as a disagreement and is not copied into the expectation.
    long y = 100;
    int m = 1, d = 1, weekday = 5; /* 1 January 100 was a Friday */
    int bad = 0;
    for (long day = date_first_day; day <= date_last_day; day++) {
        civil_date(day, &year, &month, &mday);
        calendar_fields f;
        // The order of the conditions matters: f is uninitialised until date_to_fields returns
        // S_OK, and || stops before its fields are read if the call failed.
        if (year != y || month != m || mday != d || day_number(y, m, d) != day ||
            date_to_fields(day, &f) != S_OK || f.weekday != weekday || f.year != y || f.month != m || f.day != d) {
            // Only the first five bad days are printed. One slip can put the two calendars out of
            // step for the rest of more than 3.6 million days; the total is reported after the
            // loop.
            if (bad++ < 5)
                CHECK_MSG(false, "day " + std::to_string(day) + " is " + std::to_string(year) + "-" +
                                     std::to_string(month) + "-" + std::to_string(mday));
        }
        weekday = (weekday + 1) % 7;
        // The month length comes from days_in_month, so the walk tests that function too: one
        // wrong length shifts every later date against the day numbers.
        if (++d > days_in_month(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                y++;
            }
        }
    }
    CHECK_MSG(bad == 0, std::to_string(bad) + " days of the range disagree");
}

/* Known days, leap years and the carrying of months and days. */
void day_numbers()
{
    // Day 0 is 30 December 1899. Months and days outside their usual range carry: 29 February 1900
    // gives 61, the same as 1 March, month 13 of 1980 is January 1981, and month 0 is December
    // 1979. Month -11 reaches back to January 1979, day 28856.
    const struct {
        int line;
        long year, month, day;
        long expected;
    } rows[] = {
        {__LINE__, 1899, 12, 30, 0},     {__LINE__, 1900, 1, 1, 2},       {__LINE__, 1900, 2, 28, 60},
        {__LINE__, 1900, 2, 29, 61},     {__LINE__, 1900, 3, 1, 61},      {__LINE__, 2000, 2, 29, 36585},
        {__LINE__, 2000, 3, 1, 36586},   {__LINE__, 2100, 2, 29, 73110},  {__LINE__, 2100, 3, 1, 73110},
        {__LINE__, 1970, 1, 2, 25570},   {__LINE__, 1980, 13, 1, 29587},  {__LINE__, 1981, 1, 1, 29587},
        {__LINE__, 1980, 1, 0, 29220},   {__LINE__, 1980, 0, 1, 29190},   {__LINE__, 1980, 0, 0, 29189},
        {__LINE__, 1981, 2, 29, 29646},  {__LINE__, 1980, 25, 1, 29952},  {__LINE__, 1980, -11, 1, 28856},
        {__LINE__, 100, 1, 1, -657434},  {__LINE__, 9999, 12, 31, 2958465}, {__LINE__, 1899, 12, 29, -1},
        {__LINE__, 1600, 2, 29, -109512}};
    for (const auto &r : rows)
        check::that(day_number(r.year, r.month, r.day) == r.expected, __FILE__, r.line,
                    "day_number gives " + std::to_string(day_number(r.year, r.month, r.day)));
    // Century years are leap years only when divisible by 400, hence 2000 but neither 1900 nor
    // 2100.
    CHECK(leap_year(2000) && !leap_year(1900) && !leap_year(2100) && leap_year(2004) && !leap_year(2003));
    // A month that does not exist has 0 days, a result callers can use to reject it.
    CHECK(days_in_month(1900, 2) == 28 && days_in_month(2000, 2) == 29 && days_in_month(2001, 4) == 30 &&
          days_in_month(2001, 13) == 0);
    // Two-digit years split at 30: 0 to 29 belong to the 2000s and 30 to 99 to the 1900s. From 100
    // upwards a year is taken as written.
    CHECK(full_year(0) == 2000 && full_year(29) == 2029 && full_year(30) == 1930 && full_year(99) == 1999 &&
          full_year(100) == 100 && full_year(1999) == 1999);
}

/* Taking a DATE apart: the negative-date rule, the nearest second, the
   range. */
void taking_apart()
{
    // In a negative date the whole part picks the day and the size of the fraction gives the time,
    // counted forwards. So -1.25 is 06:00 and -1.75 is 18:00 on the same 29 December, and both
    // 0.25 and -0.25 mean 06:00 on day 0. Weekdays count from 0 for Sunday. Rounding may carry
    // into the next day: -1.9999999999 becomes midnight on the 30th.
    const struct {
        int line;
        double date;
        HRESULT hr;
        int year, month, day, hour, minute, second, weekday, day_of_year;
    } rows[] = {
        {__LINE__, 0.0, S_OK, 1899, 12, 30, 0, 0, 0, 6, 364},
        {__LINE__, 0.25, S_OK, 1899, 12, 30, 6, 0, 0, 6, 364},
        {__LINE__, -0.25, S_OK, 1899, 12, 30, 6, 0, 0, 6, 364},
        {__LINE__, -1.25, S_OK, 1899, 12, 29, 6, 0, 0, 5, 363},
        {__LINE__, -1.75, S_OK, 1899, 12, 29, 18, 0, 0, 5, 363},
        {__LINE__, -1.9999999999, S_OK, 1899, 12, 30, 0, 0, 0, 6, 364},
        {__LINE__, 29221.9999999999, S_OK, 1980, 1, 2, 0, 0, 0, 3, 2},
        {__LINE__, 29221.7508765432, S_OK, 1980, 1, 1, 18, 1, 16, 2, 1},
        {__LINE__, 29221.33333333, S_OK, 1980, 1, 1, 8, 0, 0, 2, 1},
        {__LINE__, 0.5 / 86400, S_OK, 1899, 12, 30, 0, 0, 1, 6, 364},
        {__LINE__, 0.49 / 86400, S_OK, 1899, 12, 30, 0, 0, 0, 6, 364},
        {__LINE__, 36585.0, S_OK, 2000, 2, 29, 0, 0, 0, 2, 60},
        {__LINE__, -657434.0, S_OK, 100, 1, 1, 0, 0, 0, 5, 1},
        {__LINE__, -657434.5, S_OK, 100, 1, 1, 12, 0, 0, 5, 1},
        {__LINE__, -657434.9999, S_OK, 100, 1, 1, 23, 59, 51, 5, 1},
        {__LINE__, 2958465.0, S_OK, 9999, 12, 31, 0, 0, 0, 5, 365},
        {__LINE__, 2958465.99998, S_OK, 9999, 12, 31, 23, 59, 58, 5, 365},
        {__LINE__, 2958465.999999999, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0}, /* rounds to 1 January 10000 */
        {__LINE__, 2958466.0, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0},
        {__LINE__, -657435.0, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0},
        {__LINE__, std::nan(""), E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0},
        {__LINE__, INFINITY, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto &r : rows) {
        calendar_fields f;
        // Filled with junk so that a field the function forgets to set cannot match an expected 0
        // by chance.
        std::memset(&f, 0x5A, sizeof f);
        HRESULT hr = date_to_fields(r.date, &f);
        bool good = hr == r.hr;
        // The fields are compared only after success. A failing row checks the HRESULT alone and
        // says nothing about what the fields then hold.
        if (good && hr == S_OK)
            good = f.year == r.year && f.month == r.month && f.day == r.day && f.hour == r.hour &&
                   f.minute == r.minute && f.second == r.second && f.millisecond == 0 && f.weekday == r.weekday &&
                   f.day_of_year == r.day_of_year;
        check::that(good, __FILE__, r.line,
                    "date_to_fields: hr " + std::to_string(static_cast<unsigned long>(hr)) + ", " + fields_text(f));
    }
}

// Stores the values exactly as given, so that hour 24, month 13 or day 0 reach fields_to_date
// without being normalised on the way.
calendar_fields at(int year, int month, int day, int hour, int minute, int second, int ms)
{
    calendar_fields f{};
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    f.millisecond = ms;
    f.weekday = f.day_of_year = 99; /* never read */
    return f;
}

/* Putting fields together: every field carries, the range holds, the
   negative-date rule applies. */
void putting_together()
{
    // Excess carries upwards: hour 24 or second 86400 gives the next day, and the range is checked
    // after the carry, so 24:00 on 31 December 9999 is refused. Day 0 carries backwards, but a
    // negative hour or millisecond is an error. Milliseconds are kept here, unlike in
    // date_to_fields, which rounds to the second. Year 99 is refused, not read as 1999.
    const struct {
        int line;
        calendar_fields f;
        HRESULT hr;
        double expected;
    } rows[] = {
        {__LINE__, at(1980, 1, 1, 0, 0, 0, 0), S_OK, 29221.0},
        {__LINE__, at(1980, 1, 1, 18, 1, 16, 0), S_OK, 29221.0 + 64876.0 / 86400},
        {__LINE__, at(1980, 1, 1, 12, 0, 0, 500), S_OK, 29221.0 + 43200500.0 / 86400000},
        {__LINE__, at(1980, 1, 1, 24, 0, 0, 0), S_OK, 29222.0},
        {__LINE__, at(1980, 1, 1, 0, 60, 0, 0), S_OK, 29221.0 + 1.0 / 24},
        {__LINE__, at(1980, 1, 1, 0, 0, 86400, 0), S_OK, 29222.0},
        {__LINE__, at(1980, 13, 1, 0, 0, 0, 0), S_OK, 29587.0},
        {__LINE__, at(1980, 1, 0, 0, 0, 0, 0), S_OK, 29220.0},
        {__LINE__, at(1899, 12, 29, 6, 0, 0, 0), S_OK, -1.25},
        {__LINE__, at(1899, 12, 30, 6, 0, 0, 0), S_OK, 0.25},
        {__LINE__, at(100, 1, 1, 23, 59, 59, 0), S_OK, -657434.0 - 86399.0 / 86400},
        {__LINE__, at(9999, 12, 31, 23, 59, 59, 999), S_OK, 2958465.0 + 86399999.0 / 86400000},
        {__LINE__, at(9999, 12, 31, 24, 0, 0, 0), E_INVALIDARG, 0},
        {__LINE__, at(10000, 1, 1, 0, 0, 0, 0), E_INVALIDARG, 0},
        {__LINE__, at(99, 12, 31, 0, 0, 0, 0), E_INVALIDARG, 0},
        {__LINE__, at(1980, 1, 1, -1, 0, 0, 0), E_INVALIDARG, 0},
        {__LINE__, at(1980, 1, 1, 0, 0, 0, -1), E_INVALIDARG, 0},
    };
    for (const auto &r : rows) {
        // 777.0 is a marker that must still be there after a failure.
        double out = 777.0;
        HRESULT hr = fields_to_date(r.f, &out);
        // The doubles are compared for exact equality. That works because the expected values are
        // written as a day plus one quotient, the same arithmetic the code under test has to use.
        bool good = hr == r.hr && (hr == S_OK ? out == r.expected : out == 777.0);
        char shown[64];
        // Seventeen significant digits tell any two doubles apart, so a mismatch in the last bit
        // is visible in the message.
        snprintf(shown, sizeof shown, "hr 0x%08lx, %.17g", static_cast<unsigned long>(hr), out);
        check::that(good, __FILE__, r.line, std::string("fields_to_date: ") + shown);
    }
    /* whole seconds come back as they went in, either side of day 0 */
    int bad = 0;
    // The walk crosses from negative to positive days, where the sign of the fraction flips. The
    // step of 997 seconds shares no factor with 60 or 3600, so hours, minutes and seconds all
    // vary. That makes 229 days with 87 times each.
    for (long day = -800; day <= 800; day += 7) {
        for (long s = 0; s < 86400; s += 997) {
            calendar_fields f;
            long year;
            // civil_date writes the year through a pointer to long while the field is an int,
            // hence the separate variable and the cast below.
            civil_date(day, &year, &f.month, &f.day);
            f.year = static_cast<int>(year);
            f.hour = static_cast<int>(s / 3600);
            f.minute = static_cast<int>(s / 60 % 60);
            f.second = static_cast<int>(s % 60);
            f.millisecond = 0;
            double date;
            calendar_fields back;
            // Three things are checked in order: the fields convert, the result equals
            // date_from_day to the last bit, and it comes apart into the same fields. date and
            // back are uninitialised, so each is read only after the call that fills it succeeded.
            // date_from_day takes milliseconds, hence s * 1000.
            if (fields_to_date(f, &date) != S_OK || date != date_from_day(day, s * 1000) ||
                date_to_fields(date, &back) != S_OK || back.year != f.year || back.month != f.month ||
                back.day != f.day || back.hour != f.hour || back.minute != f.minute || back.second != f.second)
                bad++;
        }
    }
    CHECK_MSG(bad == 0, std::to_string(bad) + " moments did not come back");
    /* the time is one division and one addition: day + s/86400 exactly */
    CHECK(date_from_day(38415, 3720000) == 38415.0 + 3720.0 / 86400);
    // Before day 0 the time is subtracted: 06:00 on day -2 is -2 - 0.25. Adding it would give
    // -1.75, which is 18:00 on day -1.
    CHECK(date_from_day(-2, 21600000) == -2.25);
}

void system_time()
{
    // The initialisers follow the SYSTEMTIME order, with the weekday third, before the day. The
    // weekday is ignored, so 77 does no harm. Days 0 to 31 are accepted and carry: day 0 of
    // January 1980 is 29220, and 29 February 1981 becomes 1 March. Day 32, month 0 or 13, hour 24
    // and the like are refused, which is stricter than fields_to_date. Years below 100 are
    // completed, so 90 is 1990 and 29 is 2029.
    const struct {
        int line;
        SYSTEMTIME st;
        INT result;
        double expected;
    } rows[] = {
        {__LINE__, {1980, 1, 3, 1, 0, 0, 0, 0}, 1, 29221.0},
        {__LINE__, {1980, 1, 77, 0, 0, 0, 0, 0}, 1, 29220.0},
        {__LINE__, {1981, 2, 0, 29, 0, 0, 0, 0}, 1, 29646.0},
        {__LINE__, {90, 12, 0, 31, 0, 0, 0, 0}, 1, 33238.0},
        {__LINE__, {29, 1, 0, 1, 0, 0, 0, 0}, 1, 47119.0},
        {__LINE__, {1980, 1, 0, 1, 12, 0, 0, 500}, 1, 29221.0 + 43200500.0 / 86400000},
        {__LINE__, {1899, 12, 0, 29, 18, 0, 0, 0}, 1, -1.75},
        {__LINE__, {9999, 12, 0, 31, 23, 59, 59, 0}, 1, 2958465.0 + 86399.0 / 86400},
        {__LINE__, {1980, 13, 0, 1, 0, 0, 0, 0}, 0, 0},
        {__LINE__, {1980, 0, 0, 1, 0, 0, 0, 0}, 0, 0},
        {__LINE__, {1980, 1, 0, 32, 0, 0, 0, 0}, 0, 0},
        {__LINE__, {1980, 1, 0, 1, 24, 0, 0, 0}, 0, 0},
        {__LINE__, {1980, 1, 0, 1, 0, 60, 0, 0}, 0, 0},
        {__LINE__, {1980, 1, 0, 1, 0, 0, 60, 0}, 0, 0},
        {__LINE__, {1980, 1, 0, 1, 0, 0, 0, 1000}, 0, 0},
        {__LINE__, {10000, 1, 0, 1, 0, 0, 0, 0}, 0, 0},
        {__LINE__, {100, 1, 0, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const auto &r : rows) {
        // A copy, because the rows are const and the function takes a pointer to a modifiable
        // SYSTEMTIME.
        SYSTEMTIME st = r.st;
        double out = 777.0;
        INT result = SystemTimeToVariantTime(&st, &out);
        // The result is a flag and not an HRESULT: nonzero means success, the opposite of S_OK.
        bool good = result == r.result && (result ? out == r.expected : out == 777.0);
        char shown[64];
        snprintf(shown, sizeof shown, "%d, %.17g", result, out);
        check::that(good, __FILE__, r.line, std::string("SystemTimeToVariantTime: ") + shown);
    }
    double out;
    CHECK(SystemTimeToVariantTime(nullptr, &out) == 0);
}

HRESULT parse(const char16_t *text, LCID lcid, double *out)
{
    // LOCALE_NOUSEROVERRIDE keeps the personal regional settings of whoever runs the tests from
    // changing what a text means.
    return VarDateFromStr(text, lcid, LOCALE_NOUSEROVERRIDE, out);
}

/* Date texts in English (United States) and French. */
void date_texts()
{
    // A text without a year takes the current one, so the value expected for "Jan 2" has to be
    // worked out when the test runs.
    SYSTEMTIME now;
    GetLocalTime(&now);
    const double this_year_jan_2 = day_number(now.wYear, 1, 2);
    const double mid_1800 = day_number(1800, 1, 2) - 0.25; /* before day 0 the time counts down */
    // The locale decides the order of the numbers: 1/2/1970 is 2 January (25570) in English and 1
    // February (25600) in French. Month names must match that locale, accents included but case
    // ignored. Unlike day_number, the parser carries nothing, so 2/29/1900 is refused. The digits
    // of a year count as well as its value: 99 is 1999, but 099 is an error. A time alone gives a
    // fraction of day 0, so "12 pm" is 0.5.
    const struct {
        int line;
        const char16_t *text;
        LCID lcid;
        HRESULT hr;
        double expected;
    } rows[] = {
        {__LINE__, u"1/2/1970", 1033, S_OK, 25570.0},
        {__LINE__, u"  1/2/1970  ", 1033, S_OK, 25570.0},
        {__LINE__, u"\t1-2-1970\n", 1033, S_OK, 25570.0},
        {__LINE__, u"Friday, January 02, 1970", 1033, S_OK, 25570.0},
        {__LINE__, u"fri 2 jan 1970", 1033, S_OK, 25570.0},
        {__LINE__, u"JANUARY 2 1970", 1033, S_OK, 25570.0},
        {__LINE__, u"1970 Jan 2", 1033, S_OK, 25570.0},
        {__LINE__, u"1/2/1970 6:00 PM", 1033, S_OK, 25570.75},
        {__LINE__, u"6:00:30 pm 1/2/1970", 1033, S_OK, 25570.0 + 64830.0 / 86400},
        {__LINE__, u"1/2/1970 12:00am", 1033, S_OK, 25570.0},
        {__LINE__, u"12 pm", 1033, S_OK, 0.5},
        {__LINE__, u"0 pm", 1033, S_OK, 0.5},
        {__LINE__, u"11:59:59 PM", 1033, S_OK, 86399.0 / 86400},
        {__LINE__, u"23.59.59", 1033, S_OK, 86399.0 / 86400},
        {__LINE__, u"2/29/2000", 1033, S_OK, 36585.0},
        {__LINE__, u"Feb 29 2004", 1033, S_OK, 38046.0},
        {__LINE__, u"1/1/100", 1033, S_OK, -657434.0},
        {__LINE__, u"12/31/9999", 1033, S_OK, 2958465.0},
        {__LINE__, u"12/31/99", 1033, S_OK, 36525.0},
        {__LINE__, u"1/2/1800 6:00", 1033, S_OK, mid_1800},
        {__LINE__, u"Jan 2", 1033, S_OK, this_year_jan_2},
        {__LINE__, u"1 2", 0, S_OK, this_year_jan_2},
        {__LINE__, u"1/2/1970", LOCALE_USER_DEFAULT, S_OK, 25570.0},
        /* French: day first, its own names, no designators */
        {__LINE__, u"2/1/1970", 0x040C, S_OK, 25570.0},
        {__LINE__, u"1/2/1970", 0x040C, S_OK, 25600.0},
        {__LINE__, u"2 janvier 1970", 0x040C, S_OK, 25570.0},
        {__LINE__, u"2 janv. 1970", 0x040C, S_OK, 25570.0},
        {__LINE__, u"vendredi 2 JANVIER 1970", 0x040C, S_OK, 25570.0},
        {__LINE__, u"2 février 1970", 0x040C, S_OK, 25601.0},
        {__LINE__, u"2 fevrier 1970", 0x040C, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"Jan 2 1970", 0x040C, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1/2/1970 6:00 PM", 0x040C, DISP_E_TYPEMISMATCH, 0},
        /* refused */
        {__LINE__, u"", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"   ", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"Jan", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"Friday", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"am", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1 am pm", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"Jan Feb 2", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"2/29/1900", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"2/29/2100", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1/1/10000", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1/1/099", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1//2/1970", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1/2/1970/", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"/1/2/1970", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1/2 3:00", 1033, S_OK, this_year_jan_2 + 0.125},
        {__LINE__, u"1/2/3:00", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1: 2", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1 :2", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"12:30:15:01", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"1/2/1970 x", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, u"99999999999999999999 1", 1033, DISP_E_TYPEMISMATCH, 0},
        {__LINE__, nullptr, 1033, DISP_E_TYPEMISMATCH, 0},
    };
    for (const auto &r : rows) {
        double out = 777.0;
        HRESULT hr = parse(r.text, r.lcid, &out);
        // Exact equality again, and on failure the marker must survive, for the null text as well.
        bool good = hr == r.hr && (hr == S_OK ? out == r.expected : out == 777.0);
        char shown[64];
        snprintf(shown, sizeof shown, "hr 0x%08lx, %.17g", static_cast<unsigned long>(hr), out);
        check::that(good, __FILE__, r.line, std::string("VarDateFromStr: ") + shown);
    }

    /* longer than any buffer: blanks cost nothing, tokens are counted */
    double out = 777.0;
    // Five thousand blanks in front of a valid date: the length of a text alone must not make it
    // fail.
    std::u16string text(5000, u' ');
    text += u"1/2/1970";
    CHECK(parse(text.c_str(), 1033, &out) == S_OK && out == 25570.0);
    // From here on the untouched output is 25570.0, left by the success above, and no longer the
    // 777.0 marker. Setting out again in between would break these checks.
    std::u16string digits(5000, u'1');
    CHECK(parse(digits.c_str(), 1033, &out) == DISP_E_TYPEMISMATCH && out == 25570.0);
    // Two thousand separate numbers, against the single long one before: here it is the count of
    // tokens that has to be bounded.
    std::u16string many;
    for (int i = 0; i < 2000; i++)
        many += u"1 ";
    CHECK(parse(many.c_str(), 1033, &out) == DISP_E_TYPEMISMATCH && out == 25570.0);
    std::u16string word(5000, u'x');
    CHECK(parse(word.c_str(), 1033, &out) == DISP_E_TYPEMISMATCH);

    /* a BSTR with an embedded NUL: the text ends there */
    BSTR b = SysAllocStringLen(u"1/2/1970\0junk", 13);
    // The length of 13 covers the date, the NUL and "junk". The BSTR's stored length includes the
    // tail, but the parser takes a plain character pointer and goes by the first NUL.
    out = 777.0;
    CHECK(parse(b, 1033, &out) == S_OK && out == 25570.0);
    SysFreeString(b);
    // Here the NUL comes first, so the text counts as empty and is refused, although a valid date
    // follows it.
    b = SysAllocStringLen(u"\0 1/2/1970", 10);
    out = 777.0;
    CHECK(parse(b, 1033, &out) == DISP_E_TYPEMISMATCH && out == 777.0);
    SysFreeString(b);
}

/* Texts that end right before a page that cannot be read: the parser
   never looks past the terminating NUL. */
void no_read_past_the_end()
{
    // The page size is asked for at run time because mprotect works on whole pages and the
    // boundary has to fall exactly between the two.
    long page = sysconf(_SC_PAGESIZE);
    char *area = static_cast<char *>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                                          -1, 0));
    // With the second page closed, a single read beyond the text raises a fault that ends the
    // program. There is no failed check to look for in that case.
    CHECK(area != MAP_FAILED && mprotect(area + page, page, PROT_NONE) == 0);
    // Many of these stop where a parser is tempted to look ahead: after the A of AM, after a dot
    // or colon that wants digits, or after a month name that may be abbreviated with a dot.
    static const char16_t *const texts[] = {u"1/2/1970", u"12:59 A", u"Jan", u"janv", u"1.", u"1:", u"Jan 2",
                                            u"1/2/1970 x", u"12", u"x"};
    for (const char16_t *t : texts) {
        // The terminating NUL is counted in, so it is copied too and becomes the last readable
        // character.
        size_t n = std::char_traits<char16_t>::length(t) + 1;
        // The subtraction counts in char16_t units, so the text ends flush with the page boundary
        // whatever its length. The page size is even, which keeps the pointer aligned.
        char16_t *at = reinterpret_cast<char16_t *>(area + page) - n;
        std::memcpy(at, t, n * sizeof(char16_t));
        double out;
        HRESULT hr = parse(at, 1033, &out);
        // Either answer will do here, since the values are covered by date_texts. What counts is
        // that the call returns at all.
        CHECK(hr == S_OK || hr == DISP_E_TYPEMISMATCH);
        // The same bytes again in French, where other names and another order of day and month
        // send the parser along different comparisons.
        hr = parse(at, 0x040C, &out);
        CHECK(hr == S_OK || hr == DISP_E_TYPEMISMATCH);
    }
    munmap(area, 2 * page);
}

} // namespace

int main()
{
    // The calendar functions are tested before the calls that deal in whole dates and texts, so
    // the first failure printed is likely to be the nearest to its cause. The unreadable-page test
    // runs last: a fault there ends the program, and by then the other groups have finished.
    whole_range();
    day_numbers();
    taking_apart();
    putting_together();
    system_time();
    date_texts();
    no_read_past_the_end();
    return check::summary("oleaut32_dates");
}
