// The calendar records: VarUdateFromDate, VarDateFromUdate,
// VariantTimeToSystemTime, SystemTimeToVariantTime and the MS-DOS words, at
// the first and last days of each range, around the leap days of 1900
// (none), 2000 and 2100 (none), before day 0, at the rounding to the
// nearest second, and with results that must be exactly 1 or 0.
#include <windows.h>
#include <oleauto.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "check.h"

namespace {

// A NaN compares false with both ends of a range, so a check written as "below the first or above
// the last" lets it pass. The rows that use it expect a refusal like that of any date out of
// range.
const double nan_value = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Names the table row in the message. The loops run one check over many rows, so the line of the
// check itself would not tell which row failed.
std::string at(int line)
{
    return "case at line " + std::to_string(line);
}

/* A DATE taken apart; failing rows leave the record as it was (all 0xAB). */
void dates_taken_apart()
{
    // The whole part picks the day and the fraction counts forward from midnight, below zero too:
    // -1.25 is day -1, 29 December 1899, plus a quarter day, 06:00. Seconds are rounded before the
    // range is judged: 0.999994 of a day is 86399.48 seconds and stays 23:59:59, while 0.99999999
    // is 86399.999 and carries into the next day. On the last day that carry leaves the range, so
    // the row expects E_INVALIDARG.
    static const struct {
        int line;
        double date;
        HRESULT hr;
        int year, month, day, hour, minute, second, weekday, day_of_year;
    } cases[] = {
        {__LINE__, -657434.0, S_OK, 100, 1, 1, 0, 0, 0, 5, 1},
        {__LINE__, -657434.5, S_OK, 100, 1, 1, 12, 0, 0, 5, 1},
        {__LINE__, -657434.99999999, S_OK, 100, 1, 2, 0, 0, 0, 6, 2}, /* rounds to the next midnight */
        {__LINE__, -657434.999994, S_OK, 100, 1, 1, 23, 59, 59, 5, 1},
        {__LINE__, -657435.0, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0},
        {__LINE__, 2958465.0, S_OK, 9999, 12, 31, 0, 0, 0, 5, 365},
        {__LINE__, 2958465.9999, S_OK, 9999, 12, 31, 23, 59, 51, 5, 365},
        {__LINE__, 2958465.99999999, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0}, /* rounds past the last day */
        {__LINE__, 2958466.0, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0},
        {__LINE__, -1.25, S_OK, 1899, 12, 29, 6, 0, 0, 5, 363},
        {__LINE__, -0.25, S_OK, 1899, 12, 30, 6, 0, 0, 6, 364},
        {__LINE__, 60.0, S_OK, 1900, 2, 28, 0, 0, 0, 3, 59},
        {__LINE__, 61.0, S_OK, 1900, 3, 1, 0, 0, 0, 4, 60},
        {__LINE__, 36585.0, S_OK, 2000, 2, 29, 0, 0, 0, 2, 60},
        {__LINE__, 36586.75, S_OK, 2000, 3, 1, 18, 0, 0, 3, 61},
        {__LINE__, 36891.0, S_OK, 2000, 12, 31, 0, 0, 0, 0, 366},
        {__LINE__, 73109.0, S_OK, 2100, 2, 28, 0, 0, 0, 0, 59},
        {__LINE__, 73110.0, S_OK, 2100, 3, 1, 0, 0, 0, 1, 60},
        {__LINE__, nan_value, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0},
        {__LINE__, infinity, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0},
        {__LINE__, -infinity, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        UDATE ud;
        // The fill must come before the copy into untouched. A refused call is then held to having
        // written no byte at all, since the two records are compared whole.
        std::memset(&ud, 0xAB, sizeof(ud));
        UDATE untouched = ud;
        HRESULT hr = VarUdateFromDate(c.date, VAR_VALIDDATE, &ud);
        bool good;
        if (c.hr == S_OK)
            good = hr == S_OK && ud.st.wYear == c.year && ud.st.wMonth == c.month && ud.st.wDay == c.day &&
                   ud.st.wHour == c.hour && ud.st.wMinute == c.minute && ud.st.wSecond == c.second &&
                   ud.st.wMilliseconds == 0 && ud.st.wDayOfWeek == c.weekday && ud.wDayOfYear == c.day_of_year;
        else
            good = hr == c.hr && std::memcmp(&ud, &untouched, sizeof(ud)) == 0;
        // The check is reported at the row's line, and the text lists all fields found, so a
        // failing row can be read without a debugger.
        check::that(good, __FILE__, c.line,
                    at(c.line) + ": hr " + std::to_string((unsigned long)hr) + " " + std::to_string(ud.st.wYear) +
                        "-" + std::to_string(ud.st.wMonth) + "-" + std::to_string(ud.st.wDay) + " " +
                        std::to_string(ud.st.wHour) + ":" + std::to_string(ud.st.wMinute) + ":" +
                        std::to_string(ud.st.wSecond) + " dow " + std::to_string(ud.st.wDayOfWeek) + " doy " +
                        std::to_string(ud.wDayOfYear));

        /* VariantTimeToSystemTime: the same fields, 1 or 0 exactly */
        SYSTEMTIME st;
        // The same fill as for ud, so that the SYSTEMTIME part of untouched also serves as the
        // pattern for this record.
        std::memset(&st, 0xAB, sizeof(st));
        INT res = VariantTimeToSystemTime(c.date, &st);
        // On success the record is compared with ud.st, which the call above filled, so
        // VarUdateFromDate has to run first in each pass. On a refusal the result must be 0 and
        // the fill intact.
        good = c.hr == S_OK ? res == 1 && std::memcmp(&st, &ud.st, sizeof(st)) == 0
                            : res == 0 && std::memcmp(&st, &untouched.st, sizeof(st)) == 0;
        check::that(good, __FILE__, c.line, at(c.line) + ": VariantTimeToSystemTime gave " + std::to_string(res));
    }
    // A null output pointer is refused by both, each in its own way: an HRESULT from the first, a
    // plain 0 from the second.
    CHECK(VarUdateFromDate(0.0, 0, nullptr) == E_INVALIDARG);
    CHECK(VariantTimeToSystemTime(0.0, nullptr) == 0);
}

/* Fields put together.  The day of the week and of the year are never
   read; every other field carries. */
void dates_put_together()
{
    // Fields out of range carry, and the resulting day must lie in the range: 24:00 on 31 December
    // 9999 is refused, the same hour in 1980 gives 29222, the next day. The year is judged before
    // any carry, so day 0 of January 10000 fails though it would land on 31 December 9999. Month 0
    // of 1980 is 29221 - 31 = 29190, and month 25 is 29221 + 366 + 365 = 29952. Years 0 to 29
    // being 20xx shows in the rows for 29 and 30.
    static const struct {
        int line;
        WORD year, month, day, hour, minute, second, ms;
        HRESULT hr;
        double date;
    } cases[] = {
        {__LINE__, 100, 1, 1, 0, 0, 0, 0, S_OK, -657434.0},
        {__LINE__, 100, 1, 0, 0, 0, 0, 0, E_INVALIDARG, 0},
        {__LINE__, 100, 1, 1, 12, 0, 0, 0, S_OK, -657434.5},
        {__LINE__, 9999, 12, 31, 0, 0, 0, 0, S_OK, 2958465.0},
        {__LINE__, 9999, 12, 31, 23, 59, 59, 999, S_OK, 2958465.0 + 86399999.0 / 86400000.0},
        {__LINE__, 9999, 12, 32, 0, 0, 0, 0, E_INVALIDARG, 0},
        {__LINE__, 9999, 12, 31, 24, 0, 0, 0, E_INVALIDARG, 0},
        {__LINE__, 9999, 13, 1, 0, 0, 0, 0, E_INVALIDARG, 0},
        {__LINE__, 10000, 1, 0, 0, 0, 0, 0, E_INVALIDARG, 0}, /* the year itself is out of range */
        {__LINE__, 65535, 1, 1, 0, 0, 0, 0, E_INVALIDARG, 0},
        {__LINE__, 99, 12, 31, 0, 0, 0, 0, S_OK, 36525.0},      /* 1999 */
        {__LINE__, 29, 1, 1, 0, 0, 0, 0, S_OK, 47119.0},        /* 2029 */
        {__LINE__, 30, 1, 1, 0, 0, 0, 0, S_OK, 10959.0},        /* 1930 */
        {__LINE__, 1899, 12, 29, 6, 0, 0, 0, S_OK, -1.25},
        {__LINE__, 1900, 2, 29, 0, 0, 0, 0, S_OK, 61.0},        /* no leap day in 1900 */
        {__LINE__, 2000, 2, 29, 0, 0, 0, 0, S_OK, 36585.0},
        {__LINE__, 2000, 2, 30, 0, 0, 0, 0, S_OK, 36586.0},
        {__LINE__, 2100, 2, 29, 0, 0, 0, 0, S_OK, 73110.0},     /* nor in 2100 */
        {__LINE__, 1980, 0, 1, 0, 0, 0, 0, S_OK, 29190.0},      /* month 0: December before */
        {__LINE__, 1980, 25, 1, 0, 0, 0, 0, S_OK, 29952.0},     /* month 25: January two years on */
        {__LINE__, 1980, 1, 1, 24, 0, 0, 0, S_OK, 29222.0},
        {__LINE__, 1980, 1, 1, 0, 1440, 0, 0, S_OK, 29222.0},
        {__LINE__, 1980, 1, 1, 0, 0, 65535, 0, S_OK, 29221.0 + 65535.0 / 86400.0},
        {__LINE__, 1980, 1, 1, 0, 0, 0, 500, S_OK, 29221.0 + 0.5 / 86400.0},
    };
    for (const auto &c : cases) {
        UDATE ud;
        ud.st.wYear = c.year;
        ud.st.wMonth = c.month;
        ud.st.wDay = c.day;
        ud.st.wHour = c.hour;
        ud.st.wMinute = c.minute;
        ud.st.wSecond = c.second;
        ud.st.wMilliseconds = c.ms;
        // No calendar has a weekday 77 or a day 999, so a conversion that read either field would
        // miss the expected date or refuse the record.
        ud.st.wDayOfWeek = 77;
        ud.wDayOfYear = 999;
        // No row expects this value, so finding it again after a refusal shows that the output was
        // not written.
        double date = 12345.0;
        HRESULT hr = VarDateFromUdate(&ud, 0, &date);
        // The allowance of 1e-11 day is under a microsecond. Around 36585 neighbouring doubles lie
        // about 7.3e-12 apart, so one step is forgiven; around 2958465 they lie about 4.7e-10
        // apart, so there the date must match exactly.
        bool good = c.hr == S_OK ? hr == S_OK && std::fabs(date - c.date) < 1e-11 : hr == c.hr && date == 12345.0;
        check::that(good, __FILE__, c.line,
                    at(c.line) + ": hr " + std::to_string((unsigned long)hr) + " date " + std::to_string(date));
    }
    DATE date;
    UDATE ud = {};
    CHECK(VarDateFromUdate(nullptr, 0, &date) == E_INVALIDARG);
    CHECK(VarDateFromUdate(&ud, 0, nullptr) == E_INVALIDARG);

    /* SystemTimeToVariantTime refuses fields out of their ranges instead */
    static const struct {
        // Month 13, hour 24 and minute 60 are refused here, where the table above carries such
        // values. The date column has no meaning in rows whose result is 0.
        int line;
        WORD year, month, day, hour, minute, second;
        INT result;
        double date;
    } system_times[] = {
        {__LINE__, 2000, 2, 29, 0, 0, 0, 1, 36585.0},
        {__LINE__, 9999, 12, 31, 23, 59, 59, 1, 2958465.0 + 86399.0 / 86400.0},
        {__LINE__, 100, 1, 1, 0, 0, 0, 1, -657434.0},
        {__LINE__, 1980, 13, 1, 0, 0, 0, 0, 0},
        {__LINE__, 1980, 1, 1, 24, 0, 0, 0, 0},
        {__LINE__, 1980, 1, 1, 0, 60, 0, 0, 0},
        {__LINE__, 10000, 1, 1, 0, 0, 0, 0, 0},
    };
    for (const auto &c : system_times) {
        // SYSTEMTIME keeps the day of the week between the month and the day, hence the 0 in third
        // place. Leaving it out would shift every later field by one.
        SYSTEMTIME st = {c.year, c.month, 0, c.day, c.hour, c.minute, c.second, 0};
        date = 12345.0;
        INT res = SystemTimeToVariantTime(&st, &date);
        // Comparing with c.result demands exactly 1 or 0, not merely a true value. After a refusal
        // only the result is checked, not the date.
        bool good = res == c.result && (res != 1 || std::fabs(date - c.date) < 1e-11);
        check::that(good, __FILE__, c.line, at(c.line) + ": result " + std::to_string(res));
    }
}

/* The MS-DOS words: both directions, exactly 1 or 0. */
void dos_words()
{
    // A date word holds the years since 1980 above bit 9, the month above bit 5 and the day below;
    // 33 is 1 << 5 | 1, so 1 January 1980. A time word counts seconds in twos: 29 stands for 58,
    // while 30 and 31 would be 60 and 62 and are refused. Seven bits of year reach 2107, but the
    // last year accepted is 2099.
    static const struct {
        int line;
        USHORT date_word, time_word;
        INT result;
        double date;
    } to_date[] = {
        {__LINE__, (20 << 9) | (2 << 5) | 29, 0, 1, 36585.0},                  /* 2000-02-29 */
        {__LINE__, (20 << 9) | (2 << 5) | 30, 0, 1, 36586.0},                  /* 2000-02-30 */
        {__LINE__, (119 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, 1, 73050.0 + 86398.0 / 86400.0},
        {__LINE__, (120 << 9) | (1 << 5) | 1, 0, 0, 0},                        /* 2100 */
        {__LINE__, (127 << 9) | (1 << 5) | 1, 0, 0, 0},                        /* 2107 */
        {__LINE__, 33, 30, 0, 0},                                              /* second 60 */
        {__LINE__, 33, 31, 0, 0},                                              /* second 62 */
        {__LINE__, (15 << 5) | 1, 0, 0, 0},                                    /* month 15 */
        {__LINE__, 33, 29, 1, 29221.0 + 58.0 / 86400.0},
    };
    for (const auto &c : to_date) {
        double date = 12345.0;
        INT res = DosDateTimeToVariantTime(c.date_word, c.time_word, &date);
        // Unlike the SYSTEMTIME loop above, this one also demands that a refused call leaves the
        // date at 12345.
        bool good = res == c.result && (res == 1 ? std::fabs(date - c.date) < 1e-11 : date == 12345.0);
        check::that(good, __FILE__, c.line, at(c.line) + ": result " + std::to_string(res) + " date " +
                                                std::to_string(date));
    }
    CHECK(DosDateTimeToVariantTime(33, 0, nullptr) == 0);

    // The date is rounded to a whole second first, then tested for its range, then cut to an even
    // second. 73050.9999 is 86391.36 seconds into 31 December 2099, so 23:59:51, and 51 / 2 gives
    // 25; its date word 61343 is 119 << 9 | 12 << 5 | 31.
    static const struct {
        int line;
        double date;
        INT result;
        USHORT date_word, time_word;
    } to_words[] = {
        {__LINE__, 36585.0, 1, (20 << 9) | (2 << 5) | 29, 0},
        {__LINE__, 29220.99999999, 1, 33, 0},          /* rounds up to 1 January 1980 */
        {__LINE__, 29220.9999, 0, 0, 0},               /* 23:59:51 on 31 December 1979 */
        {__LINE__, 73050.99999999, 0, 0, 0},           /* rounds up into 2100 */
        {__LINE__, 73050.9999, 1, 61343, (23 << 11) | (59 << 5) | 25},
        {__LINE__, 29221.0 + 59.0 / 86400.0, 1, 33, 29}, /* an odd second goes down */
        {__LINE__, nan_value, 0, 0, 0},
        {__LINE__, -1.0, 0, 0, 0},
    };
    for (const auto &c : to_words) {
        // Both words start with a pattern no row expects, so a refused call that wrote just one of
        // them is noticed.
        USHORT date_word = 0xABCD, time_word = 0xABCD;
        INT res = VariantTimeToDosDateTime(c.date, &date_word, &time_word);
        bool good = res == c.result && (res == 1 ? date_word == c.date_word && time_word == c.time_word
                                                 : date_word == 0xABCD && time_word == 0xABCD);
        check::that(good, __FILE__, c.line,
                    at(c.line) + ": result " + std::to_string(res) + " words " + std::to_string(date_word) + ", " +
                        std::to_string(time_word));
    }
    USHORT word;
    CHECK(VariantTimeToDosDateTime(29221.0, nullptr, &word) == 0);
    CHECK(VariantTimeToDosDateTime(29221.0, &word, nullptr) == 0);
}

/* Every whole second of two days across the leap day of 2000 goes to the
   MS-DOS words and back, and to the calendar fields and back, unchanged. */
void round_trips()
{
    int wrong = 0;
    // The step of 7 is odd, so even and odd seconds alternate, and the samples drift through all
    // minutes and hours. The loop stops after about ten failures, to keep a broken conversion from
    // flooding the output.
    for (long s = 0; s < 2 * 86400 && wrong < 10; s += 7) {
        double date = 36585.0 + s / 86400.0;
        double back = 0;
        UDATE ud;
        if (!CHECK(VarUdateFromDate(date, 0, &ud) == S_OK && VarDateFromUdate(&ud, 0, &back) == S_OK &&
                   std::fabs(back - date) < 1e-11))
            wrong++;
        USHORT dw, tw;
        // The MS-DOS words hold even seconds only, so an odd second comes back one lower: s = 7 is
        // expected as 6. The calendar fields above must return the second itself.
        double expected = 36585.0 + (s - s % 2) / 86400.0;
        if (!CHECK(VariantTimeToDosDateTime(date, &dw, &tw) == 1 && DosDateTimeToVariantTime(dw, tw, &back) == 1 &&
                   std::fabs(back - expected) < 1e-11))
            wrong++;
    }
}

} // namespace

int main()
{
    dates_taken_apart();
    dates_put_together();
    dos_words();
    round_trips();
    return check::summary("oleaut32_calendar");
}
