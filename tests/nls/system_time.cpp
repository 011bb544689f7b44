// System time: FILETIME and SYSTEMTIME conversions, the clock in UTC and in
// the host's time zone, and the zone as GetTimeZoneInformation reports it.
// The zones are POSIX TZ rules, so that no zone database is needed.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "check.h"

namespace {

// Checks time conversions against fixed tables, and clock and zone calls against the host's C
// library. A FILETIME is two 32-bit halves, so the checks join them into one 64-bit tick count
// with value() and split it again with filetime() before doing arithmetic. The zone tests share
// the process's TZ variable through set_zone(), which each table row sets before it reads a time
// or a zone. What the Windows calls return is then compared with the row, and for daylight time
// also with localtime_r().
ULONGLONG value(const FILETIME &t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// Inverse of value(): the first cast keeps the low 32 bits, the shift brings down the high ones,
// so 0x100000002 gives low 2 and high 1.
FILETIME filetime(ULONGLONG v)
{
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(v);
    t.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return t;
}

// Puts the day of the week in parentheses. Eight WORDs of five digits and the separators take 49
// characters, so even a structure full of 0xCC fits the buffer.
std::string text(const SYSTEMTIME &st)
{
    char buf[64];
    snprintf(buf, sizeof(buf), "%04u-%02u-%02u (%u) %02u:%02u:%02u.%03u", st.wYear, st.wMonth, st.wDay, st.wDayOfWeek,
             st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    return buf;
}

// Cuts each WCHAR to one char, which is right for ASCII names only. The string must end in a zero.
std::string narrow(const WCHAR *s)
{
    std::string out;
    for (; *s; s++)
        out += static_cast<char>(*s);
    return out;
}

void test_conversions()
{
    // Ticks are 100 ns units since 1601-01-01 UTC, so 1 ms is 10000. The 2038 row is the 1970 row
    // plus 2^31 seconds: 116444736000000000 + 21474836480000000 = 137919572480000000. Weekdays
    // must be right here, because the way back compares them too.
    static const struct {
        SYSTEMTIME st; // year, month, day of week, day, hour, minute, second, ms
        ULONGLONG ticks;
    } table[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ULL},
        {{1601, 1, 1, 1, 0, 0, 0, 1}, 10000ULL},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
        {{1999, 12, 5, 31, 23, 59, 59, 999}, 125911583999990000ULL},
        {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ULL},
        {{2038, 1, 2, 19, 3, 14, 8, 0}, 137919572480000000ULL},
        {{9999, 12, 5, 31, 23, 59, 59, 999}, 2650467743999990000ULL},
    };
    for (const auto &t : table) {
        std::string what = text(t.st);
        FILETIME ft = {};
        CHECK_MSG(SystemTimeToFileTime(&t.st, &ft) && value(ft) == t.ticks, what + " to FILETIME");
        SYSTEMTIME back;
        // The fill makes a field that the call leaves unwritten fail the comparison below.
        memset(&back, 0xCC, sizeof(back));
        FILETIME in = filetime(t.ticks);
        CHECK_MSG(FileTimeToSystemTime(&in, &back) && memcmp(&back, &t.st, sizeof(back)) == 0,
                  what + " from FILETIME: " + text(back));
    }

    // The day of the week is an output only; sub-millisecond ticks are cut.
    SYSTEMTIME st = {2000, 1, 6, 1, 0, 0, 0, 0}; // wrong day of week
    FILETIME ft;
    CHECK(SystemTimeToFileTime(&st, &ft));
    // 9999 ticks is the largest remainder below one millisecond, so the result must still show 0
    // ms. The weekday passed in was 1, and 1 January 2000 must come back as Saturday, 6.
    FILETIME odd = filetime(value(ft) + 9999);
    CHECK(FileTimeToSystemTime(&odd, &st) && st.wDayOfWeek == 6 && st.wMilliseconds == 0);

    // The last time a SYSTEMTIME holds, and back.
    SYSTEMTIME last = {30827, 12, 0, 31, 23, 59, 59, 999};
    CHECK(SystemTimeToFileTime(&last, &ft));
    SYSTEMTIME last_back;
    CHECK(FileTimeToSystemTime(&ft, &last_back) && last_back.wYear == 30827 && last_back.wMonth == 12 &&
          last_back.wDay == 31 && last_back.wMilliseconds == 999);

    // Each row breaks one rule: a date just before the 1601 start, 29 February in 2001 and 1900,
    // which are not leap years, or a field one step outside its range.
    static const SYSTEMTIME invalid[] = {
        {1600, 12, 0, 31, 0, 0, 0, 0}, {2001, 2, 0, 29, 0, 0, 0, 0}, {1900, 2, 0, 29, 0, 0, 0, 0},
        {2000, 13, 0, 1, 0, 0, 0, 0},  {2000, 0, 0, 1, 0, 0, 0, 0},  {2000, 4, 0, 31, 0, 0, 0, 0},
        {2000, 1, 0, 0, 0, 0, 0, 0},   {2000, 1, 0, 1, 24, 0, 0, 0}, {2000, 1, 0, 1, 0, 60, 0, 0},
        {2000, 1, 0, 1, 0, 0, 60, 0},  {2000, 1, 0, 1, 0, 0, 0, 1000}, {30828, 1, 0, 1, 0, 0, 0, 0},
    };
    for (const SYSTEMTIME &t : invalid) {
        // Cleared for each row, or the error left by the row before could satisfy the check.
        SetLastError(0);
        CHECK_MSG(!SystemTimeToFileTime(&t, &ft) && GetLastError() == ERROR_INVALID_PARAMETER,
                  "invalid " + text(t));
    }
    // The high half comes second, so this is 2^63 ticks, the first value that is negative as a
    // signed 64-bit number.
    FILETIME huge = {0, 0x80000000};
    SetLastError(0);
    CHECK(!FileTimeToSystemTime(&huge, &st) && GetLastError() == ERROR_INVALID_PARAMETER);
    // 2^63 - 1 ticks falls in the year 30828, which is accepted in this direction although the
    // table above has SystemTimeToFileTime refuse that year.
    FILETIME largest = {0xFFFFFFFF, 0x7FFFFFFF};
    CHECK(FileTimeToSystemTime(&largest, &st) && st.wYear == 30828);
}

// GetSystemTime and GetSystemTimeAsFileTime read one clock, in UTC.
void test_clock()
{
    FILETIME before, after, from_st;
    SYSTEMTIME st;
    // The order matters: the SYSTEMTIME is read between two FILETIME readings that must enclose
    // it.
    GetSystemTimeAsFileTime(&before);
    GetSystemTime(&st);
    GetSystemTimeAsFileTime(&after);
    CHECK(SystemTimeToFileTime(&st, &from_st));
    // A SYSTEMTIME drops ticks below a millisecond, so the lower bound is compared in whole
    // milliseconds: a reading of 12345 ticks followed by one cut to 10000 still passes as 1 <= 1.
    // The upper bound needs no rounding, since cutting only lowers the value.
    CHECK(value(before) / 10000 <= value(from_st) / 10000 && value(from_st) <= value(after));
    ULONGLONG unix_now = static_cast<ULONGLONG>(time(nullptr));
    // Takes off the ticks from 1601 to 1970 and divides by 10000000 ticks a second to get Unix
    // time.
    ULONGLONG layer_now = (value(after) - 116444736000000000ULL) / 10000000ULL;
    CHECK(layer_now + 2 >= unix_now && layer_now <= unix_now + 2);
    CHECK(st.wYear >= 2020 && st.wMonth >= 1 && st.wMonth <= 12);
}

// The change lasts for the rest of the process. tzset() makes the C library take up the new rule,
// which localtime_r() alone need not do.
void set_zone(const char *tz)
{
    setenv("TZ", tz, 1);
    tzset();
}

// Local time follows the host's zone: a fixed offset first.
void test_fixed_zone()
{
    // POSIX offsets count west of Greenwich as positive, the same sign as a Windows bias: "ABC-02"
    // is two hours east and gives -120.
    static const struct {
        const char *tz;
        LONG bias; // minutes, UTC = local + bias
        const char *name;
    } zones[] = {{"UTC0", 0, "UTC"}, {"ABC-02", -120, "ABC"}, {"XYZ+05:30", 330, "XYZ"}};
    for (const auto &z : zones) {
        set_zone(z.tz);
        std::string what = std::string("zone ") + z.tz;
        FILETIME utc, local;
        GetSystemTimeAsFileTime(&utc);
        CHECK_MSG(FileTimeToLocalFileTime(&utc, &local), what);
        // A minute is 600000000 ticks. For XYZ the unsigned difference wraps, and the cast turns
        // it into -330 * 600000000.
        CHECK_MSG(static_cast<LONGLONG>(value(local) - value(utc)) == -z.bias * 600000000LL, what + ": local file time");

        SYSTEMTIME st_local, st_utc;
        FILETIME ft_local, ft_utc;
        // UTC is read before local time, so that the difference left below cannot be negative
        // while the clock runs forward.
        GetSystemTime(&st_utc);
        GetLocalTime(&st_local);
        CHECK(SystemTimeToFileTime(&st_local, &ft_local) && SystemTimeToFileTime(&st_utc, &ft_utc));
        // Adding the bias cancels the zone offset and leaves the time between the two readings,
        // which must stay under two seconds.
        LONGLONG diff = static_cast<LONGLONG>(value(ft_local) - value(ft_utc)) + z.bias * 600000000LL;
        CHECK_MSG(diff >= 0 && diff < 20000000LL, what + ": GetLocalTime " + text(st_local) + " against " + text(st_utc));

        TIME_ZONE_INFORMATION info;
        memset(&info, 0xCC, sizeof(info));
        DWORD id = GetTimeZoneInformation(&info);
        // This id stands for a zone without daylight time; a month of 0 in the change dates below
        // says the same.
        CHECK_MSG(id == TIME_ZONE_ID_UNKNOWN, what + ": zone id " + std::to_string(id));
        CHECK_MSG(info.Bias == z.bias && info.StandardBias == 0 && info.DaylightBias == 0, what + ": biases");
        CHECK_MSG(info.StandardDate.wMonth == 0 && info.DaylightDate.wMonth == 0, what + ": no change dates");
        CHECK_TEXT(narrow(info.StandardName), z.name, what + ": name");
    }
}

// Zones with daylight time report the yearly rules of their changes, in
// the local time in force before each change.
void test_daylight_zones()
{
    // "M3.2.0" is month 3, week 2, Sunday, and week 5 means the last one. The hour is 2 unless a
    // "/3" follows. In the AEST row daylight time starts in October and ends in April, so the
    // start month is the later one.
    static const struct {
        const char *tz;
        LONG bias;
        WORD dst_month, dst_week, dst_hour, std_month, std_week, std_hour;
    } zones[] = {
        {"EST5EDT,M3.2.0,M11.1.0", 300, 3, 2, 2, 11, 1, 2},
        {"CET-1CEST,M3.5.0,M10.5.0/3", -60, 3, 5, 2, 10, 5, 3},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", -600, 10, 1, 2, 4, 1, 3},
    };
    for (const auto &z : zones) {
        set_zone(z.tz);
        std::string what = std::string("zone ") + z.tz;
        TIME_ZONE_INFORMATION info;
        DWORD id = GetTimeZoneInformation(&info);
        // Either id will do here, as it depends on the date of the run; the check against
        // localtime_r() below settles which.
        CHECK_MSG(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT, what + ": zone id");
        CHECK_MSG(info.Bias == z.bias && info.StandardBias == 0 && info.DaylightBias == -60, what + ": biases");
        const SYSTEMTIME &d = info.DaylightDate, &s = info.StandardDate;
        // A wYear of 0 marks a yearly rule, in which wDay is the week of the month and not a date.
        CHECK_MSG(d.wYear == 0 && d.wMonth == z.dst_month && d.wDay == z.dst_week && d.wDayOfWeek == 0 &&
                      d.wHour == z.dst_hour && d.wMinute == 0,
                  what + ": daylight date " + text(d));
        CHECK_MSG(s.wYear == 0 && s.wMonth == z.std_month && s.wDay == z.std_week && s.wDayOfWeek == 0 &&
                      s.wHour == z.std_hour && s.wMinute == 0,
                  what + ": standard date " + text(s));
        // The id says which offset is in force now.
        time_t now = time(nullptr);
        struct tm tm_now;
        localtime_r(&now, &tm_now);
        CHECK_MSG((id == TIME_ZONE_ID_DAYLIGHT) == (tm_now.tm_isdst > 0), what + ": id against the host");
    }
    SetLastError(0);
    CHECK(GetTimeZoneInformation(nullptr) == TIME_ZONE_ID_INVALID && GetLastError() == ERROR_INVALID_PARAMETER);
}

} // namespace

// test_clock() runs before the zone tests change TZ. The summary's result is the exit status.
int main()
{
    test_conversions();
    test_clock();
    test_fixed_zone();
    test_daylight_zones();
    return check::summary("nls_system_time");
}
