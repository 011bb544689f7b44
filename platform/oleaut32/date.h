/* The calendar core of oleaut32: DATE values and calendar fields.

   A DATE counts days from 30 December 1899 (day 0) in the proleptic
   Gregorian calendar; its fraction is the time of day.  Before day 0 the
   time of day counts away from zero: -1.25 is 29 December 1899, 06:00, so
   the day of a DATE is its value truncated toward zero and the time of day
   the absolute value of what is left.  The DATE range is 1 January 100
   (day -657434) to 31 December 9999 (day 2958465), any time of day
   included. */
#ifndef OLEAUT32_DATE_H
#define OLEAUT32_DATE_H

#include <oleauto.h>

namespace ole {

const long date_first_day = -657434; /* 1 January 100 */
const long date_last_day = 2958465;  /* 31 December 9999 */
const long ms_per_day = 86400000;

/* Whether d is a DATE: a day from date_first_day to date_last_day with
   any time of day, that is -657435 < d < 2958466.  NaN is not. */
inline bool date_in_range(double d)
{
    return d > date_first_day - 1.0 && d < date_last_day + 1.0;
}

/* The day number of a date.  A month or day outside its range carries:
   month 13 is January of the next year, month 0 December of the year
   before, day 0 the last day of the month before, day 32 of January the
   first of February.  Any year works; the result need not be a DATE. */
long day_number(long year, long month, long day);

/* The calendar date of a day number. */
void civil_date(long day, long *year, int *month, int *mday);

bool leap_year(long year);
int days_in_month(long year, int month);

/* A year of one or two digits inside the window of the two-digit year
   1930 to 2029 (29 is 2029, 30 is 1930); other years are left alone. */
int full_year(int year);

/* Calendar fields of a moment.  weekday: 0 is Sunday; day_of_year: 1 is
   1 January. */
struct calendar_fields {
    int year, month, day;
    int hour, minute, second, millisecond;
    int weekday;
    int day_of_year;
};

/* A DATE taken apart, to the nearest second (half a second rounds up; a
   time that rounds to midnight is the next day); millisecond is 0.
   E_INVALIDARG when date is not a DATE or rounds beyond the range. */
HRESULT date_to_fields(double date, calendar_fields *f);

/* Fields put together into a DATE.  Every field carries into the next as
   day_number describes (hour 24 is midnight of the next day, minute 60
   the next hour, and so on; no field may be negative); weekday and
   day_of_year are not read, and the year is taken as it stands (see
   full_year).  E_INVALIDARG when the moment lies outside the DATE range.
   Callers that refuse fields out of their ranges check them first. */
HRESULT fields_to_date(const calendar_fields &f, double *date);

/* A day number and a time of day in milliseconds (0 to ms_per_day - 1) as
   a DATE: day + ms/ms_per_day, or day - ms/ms_per_day before day 0, the
   time computed and added in one rounding each. */
double date_from_day(long day, long ms);

/* A date and time of day written in the locale's words and orders
   (VarDateFromStr); DISP_E_TYPEMISMATCH for NULL and for any text it
   cannot read.  Year-less dates lie in the current year of the local
   clock. */
HRESULT date_from_text(LPCOLESTR text, LCID lcid, DATE *out);

} // namespace ole

#endif
