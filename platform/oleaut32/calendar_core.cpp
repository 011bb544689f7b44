// The calendar core (date.h): day numbers, calendar fields and DATE
// values.  It depends on nothing else of the library.

#include "date.h"

#include <cmath>

namespace ole {

/* Division rounding toward minus infinity, which the calendar needs for
   days and months before its origin (C's truncates toward zero). */
static long floor_div(long long a, long b)
{
    long long q = a / b;
    return static_cast<long>(q - ((a % b != 0) && ((a < 0) != (b < 0))));
}

/* Days from 1 March of year 0 in 400-year eras of 146097 days; March
   first, so that the leap day is the last day of its year. */
long day_number(long year, long month, long day)
{
    long long y = static_cast<long long>(year) + floor_div(static_cast<long long>(month) - 1, 12);
    long m = static_cast<long>(month - 1 - 12 * floor_div(static_cast<long long>(month) - 1, 12)) + 1;
    if (m <= 2)
        y--;
    long era = floor_div(y, 400);
    long yoe = static_cast<long>(y - era * 400LL);
    long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    /* day 0 of the count is 30 December 1899: 693899 days after 1 March
       of year 0 */
    return static_cast<long>(era * 146097LL + doe - 693899 + (day - 1));
}

void civil_date(long day, long *year, int *month, int *mday)
{
    long long z = static_cast<long long>(day) + 693899;
    long era = floor_div(z, 146097);
    long doe = static_cast<long>(z - era * 146097LL);
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    *mday = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<long>(yoe + era * 400LL + (*month <= 2));
}

bool leap_year(long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(long year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

int full_year(int year)
{
    const int two_digit_max = 2029;
    if (year < 0 || year > 99)
        return year;
    int y = two_digit_max - two_digit_max % 100 + year;
    return y > two_digit_max ? y - 100 : y;
}

HRESULT date_to_fields(double date, calendar_fields *f)
{
    if (!date_in_range(date))
        return E_INVALIDARG;
    double whole_days = std::trunc(date);
    long day = static_cast<long>(whole_days);
    /* both exact: the fraction has the bits of date that whole_days lacks */
    double time = std::fabs(date - whole_days);
    long seconds = static_cast<long>(std::floor(time * 86400.0 + 0.5));
    if (seconds >= 86400) {
        seconds -= 86400;
        day++;
    }
    if (day > date_last_day)
        return E_INVALIDARG;
    long year;
    civil_date(day, &year, &f->month, &f->day);
    f->year = static_cast<int>(year);
    f->hour = static_cast<int>(seconds / 3600);
    f->minute = static_cast<int>(seconds / 60 % 60);
    f->second = static_cast<int>(seconds % 60);
    f->millisecond = 0;
    f->weekday = static_cast<int>(((day % 7) + 7 + 6) % 7); /* day 0 was a Saturday */
    f->day_of_year = static_cast<int>(day - day_number(year, 1, 1) + 1);
    return S_OK;
}

HRESULT fields_to_date(const calendar_fields &f, double *date)
{
    if (f.hour < 0 || f.minute < 0 || f.second < 0 || f.millisecond < 0)
        return E_INVALIDARG;
    long long ms = ((static_cast<long long>(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
    long long day = static_cast<long long>(day_number(f.year, f.month, f.day)) + ms / ms_per_day;
    if (day < date_first_day || day > date_last_day)
        return E_INVALIDARG;
    *date = date_from_day(static_cast<long>(day), static_cast<long>(ms % ms_per_day));
    return S_OK;
}

double date_from_day(long day, long ms)
{
    if (ms == 0)
        return day;
    double time = static_cast<double>(ms) / ms_per_day;
    return day >= 0 ? day + time : day - time;
}

} // namespace ole
