// System time: the clock in UTC and in the host's time zone, and the
// conversions between FILETIME (100-nanosecond intervals since 1 January
// 1601, UTC) and SYSTEMTIME.
#include <windows.h>

#include <string.h>
#include <time.h>

namespace {

const ULONGLONG ticks_per_second = 10000000ULL;
const ULONGLONG ticks_per_day = 86400ULL * ticks_per_second;
// FILETIME of the Unix epoch, 1970-01-01.
const ULONGLONG unix_epoch = 116444736000000000ULL;
// Days from 1601-01-01 to 1970-01-01.
const long long epoch_days = 134774;

ULONGLONG from_filetime(const FILETIME *t)
{
    return (static_cast<ULONGLONG>(t->dwHighDateTime) << 32) | t->dwLowDateTime;
}

void to_filetime(ULONGLONG value, FILETIME *t)
{
    t->dwLowDateTime = static_cast<DWORD>(value);
    t->dwHighDateTime = static_cast<DWORD>(value >> 32);
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int month_days(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long days_from_civil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, int *year, int *month, int *day)
{
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(y + (*month <= 2));
}

void system_time_of(ULONGLONG ticks, SYSTEMTIME *st)
{
    long long days = static_cast<long long>(ticks / ticks_per_day);
    ULONGLONG rest = ticks % ticks_per_day;
    int year, month, day;
    civil_from_days(days - epoch_days, &year, &month, &day);
    st->wYear = static_cast<WORD>(year);
    st->wMonth = static_cast<WORD>(month);
    st->wDay = static_cast<WORD>(day);
    // 1601-01-01 was a Monday.
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
    st->wHour = static_cast<WORD>(rest / (3600 * ticks_per_second));
    st->wMinute = static_cast<WORD>(rest / (60 * ticks_per_second) % 60);
    st->wSecond = static_cast<WORD>(rest / ticks_per_second % 60);
    st->wMilliseconds = static_cast<WORD>(rest / 10000 % 1000);
}

ULONGLONG now_ticks(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return unix_epoch + static_cast<ULONGLONG>(ts.tv_sec) * ticks_per_second + static_cast<ULONGLONG>(ts.tv_nsec) / 100;
}

// The host zone's offset from UTC, in seconds east, at a Unix time.
long offset_at(time_t when)
{
    tzset(); // the zone may have changed since the last call
    struct tm local;
    localtime_r(&when, &local);
    return local.tm_gmtoff;
}

} // namespace

extern "C" void WINAPI GetSystemTimeAsFileTime(LPFILETIME time)
{
    to_filetime(now_ticks(), time);
}

extern "C" void WINAPI GetSystemTime(LPSYSTEMTIME time)
{
    system_time_of(now_ticks(), time);
}

extern "C" void WINAPI GetLocalTime(LPSYSTEMTIME time)
{
    ULONGLONG ticks = now_ticks();
    time_t seconds = static_cast<time_t>((ticks - unix_epoch) / ticks_per_second);
    system_time_of(ticks + static_cast<LONGLONG>(offset_at(seconds)) * static_cast<LONGLONG>(ticks_per_second), time);
}

extern "C" BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME *st, LPFILETIME time)
{
    if (!st || !time || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > month_days(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    long long days = days_from_civil(st->wYear, st->wMonth, st->wDay) + epoch_days;
    ULONGLONG ticks = static_cast<ULONGLONG>(days) * ticks_per_day +
                      ((st->wHour * 60ULL + st->wMinute) * 60ULL + st->wSecond) * ticks_per_second +
                      st->wMilliseconds * 10000ULL;
    to_filetime(ticks, time);
    return TRUE;
}

extern "C" BOOL WINAPI FileTimeToSystemTime(const FILETIME *time, LPSYSTEMTIME st)
{
    // The platform takes only times below 2^63 ticks.
    if (!time || !st || (time->dwHighDateTime & 0x80000000)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    system_time_of(from_filetime(time), st);
    return TRUE;
}

// Local file times take the zone's present offset from UTC, as the
// platform's do, not the offset in force at the time converted.
extern "C" BOOL WINAPI FileTimeToLocalFileTime(const FILETIME *time, LPFILETIME local)
{
    if (!time || !local) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONGLONG offset = static_cast<LONGLONG>(offset_at(::time(nullptr))) * static_cast<LONGLONG>(ticks_per_second);
    to_filetime(from_filetime(time) + static_cast<ULONGLONG>(offset), local);
    return TRUE;
}

namespace {

// The moment in `year` at which the host zone's offset changes to one
// other than `from`, found between two Unix times, in local wall-clock
// terms of the offset before the change.
time_t find_change(time_t lo, time_t hi, long from)
{
    while (hi - lo > 1) {
        time_t mid = lo + (hi - lo) / 2;
        if (offset_at(mid) == from)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

// Describes a change as the platform's yearly rule: the month, the weekday,
// the week of the month (5 = the last) and the local time of day.
void rule_of(time_t change, long offset_before, SYSTEMTIME *rule)
{
    ULONGLONG ticks = unix_epoch + static_cast<ULONGLONG>(static_cast<LONGLONG>(change) + offset_before) * ticks_per_second;
    SYSTEMTIME st;
    system_time_of(ticks, &st);
    memset(rule, 0, sizeof(*rule));
    rule->wMonth = st.wMonth;
    rule->wDayOfWeek = st.wDayOfWeek;
    int week = (st.wDay - 1) / 7 + 1;
    if (st.wDay + 7 > month_days(st.wYear, st.wMonth))
        week = 5;
    rule->wDay = static_cast<WORD>(week);
    rule->wHour = st.wHour;
    rule->wMinute = st.wMinute;
    rule->wSecond = st.wSecond;
}

void widen_name(const char *name, WCHAR *out, int size)
{
    int i = 0;
    for (; name && name[i] && i < size - 1; i++)
        out[i] = static_cast<unsigned char>(name[i]);
    out[i] = 0;
}

} // namespace

extern "C" DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    memset(info, 0, sizeof(*info));
    tzset();
    time_t now = ::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    int year = local.tm_year + 1900;

    // The offsets of the year's start and the changes within the year.
    struct tm start = {};
    start.tm_year = year - 1900;
    start.tm_mday = 1;
    time_t year_start = timegm(&start) - 14 * 3600;
    start.tm_year = year + 1 - 1900;
    time_t year_end = timegm(&start) + 14 * 3600;
    long first = offset_at(year_start);
    time_t change1 = 0, change2 = 0;
    long second = first;
    // Look for changes day by day, then narrow each down to the second.
    for (time_t t = year_start; t < year_end; t += 86400) {
        long o = offset_at(t + 86400);
        if (!change1 && o != first) {
            change1 = find_change(t, t + 86400, first);
            second = o;
        } else if (change1 && !change2 && o != second) {
            change2 = find_change(t, t + 86400, second);
            break;
        }
    }

    // Without a pair of changes the zone has no daylight time this year:
    // its offset now is the standard one.
    long standard = local.tm_gmtoff, daylight = standard;
    if (change1 && change2) {
        // The larger offset is daylight time.
        standard = first < second ? first : second;
        daylight = first < second ? second : first;
    }
    info->Bias = -standard / 60;
    widen_name(tzname[0], info->StandardName, 32);
    widen_name(tzname[1] && tzname[1][0] ? tzname[1] : tzname[0], info->DaylightName, 32);
    if (!change1 || !change2)
        return TIME_ZONE_ID_UNKNOWN;

    info->DaylightBias = -(daylight - standard) / 60;
    // In the northern pattern the first change of the year starts daylight time.
    bool daylight_first = first == standard;
    rule_of(daylight_first ? change1 : change2, standard, &info->DaylightDate);
    rule_of(daylight_first ? change2 : change1, daylight, &info->StandardDate);
    return local.tm_gmtoff == daylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}
