// The calendar records over the calendar core (date.h): UDATE and
// SYSTEMTIME fields of a DATE and back, and the packed MS-DOS date and
// time words.

#include "date.h"

using namespace ole;

namespace
{

void fill_system_time(const calendar_fields &f, SYSTEMTIME *st)
{
    st->wYear = static_cast<WORD>(f.year);
    st->wMonth = static_cast<WORD>(f.month);
    st->wDayOfWeek = static_cast<WORD>(f.weekday);
    st->wDay = static_cast<WORD>(f.day);
    st->wHour = static_cast<WORD>(f.hour);
    st->wMinute = static_cast<WORD>(f.minute);
    st->wSecond = static_cast<WORD>(f.second);
    st->wMilliseconds = static_cast<WORD>(f.millisecond);
}

/* The fields of a SYSTEMTIME, a year of two digits in the window; the day
   of the week is not read. */
calendar_fields fields_of(const SYSTEMTIME &st)
{
    calendar_fields f{};
    f.year = full_year(st.wYear);
    f.month = st.wMonth;
    f.day = st.wDay;
    f.hour = st.wHour;
    f.minute = st.wMinute;
    f.second = st.wSecond;
    f.millisecond = st.wMilliseconds;
    return f;
}

/* The MS-DOS words hold the years 1980 to 2099 (1980 plus seven bits,
   cut at the end of the century) and the seconds in steps of two. */
const int dos_first_year = 1980;
const int dos_last_year = 2099;

} // namespace

/* Every field of a valid DATE, to the nearest second; the flags change
   nothing, as every DATE is checked against the range anyway. */
HRESULT WINAPI VarUdateFromDate(DATE dateIn, ULONG dwFlags, UDATE *pudateOut)
{
    (void)dwFlags;
    if (!pudateOut)
        return E_INVALIDARG;
    calendar_fields f;
    HRESULT hr = date_to_fields(dateIn, &f);
    if (FAILED(hr))
        return hr;
    fill_system_time(f, &pudateOut->st);
    pudateOut->wDayOfYear = static_cast<USHORT>(f.day_of_year);
    return S_OK;
}

/* A year above 9999 is refused; a year of two digits lies in the window;
   every other field carries into the next (month 13 is January of the
   next year, day 0 the last day of the month before, hour 24 midnight of
   the next day).  The day of the week and of the year are not read. */
HRESULT WINAPI VarDateFromUdate(UDATE *pudateIn, ULONG dwFlags, DATE *pdateOut)
{
    (void)dwFlags;
    if (!pudateIn || !pdateOut)
        return E_INVALIDARG;
    const SYSTEMTIME &st = pudateIn->st;
    if (st.wYear > 9999)
        return E_INVALIDARG;
    return fields_to_date(fields_of(st), pdateOut);
}

/* A month outside 1 to 12 or a time field beyond its range fails; a day
   0 or past the month's end carries into the month before or after; a
   year of two digits lies in the two-digit window.  The day of the week
   is not read. */
INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, double *pvtime)
{
    if (!lpSystemTime || !pvtime)
        return 0;
    const SYSTEMTIME &st = *lpSystemTime;
    if (st.wMonth < 1 || st.wMonth > 12 || st.wDay > 31 || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999)
        return 0;
    return SUCCEEDED(fields_to_date(fields_of(st), pvtime)) ? 1 : 0;
}

INT WINAPI VariantTimeToSystemTime(double vtime, LPSYSTEMTIME lpSystemTime)
{
    if (!lpSystemTime)
        return 0;
    calendar_fields f;
    if (FAILED(date_to_fields(vtime, &f)))
        return 0;
    fill_system_time(f, lpSystemTime);
    return 1;
}

/* Date word: day in bits 0-4, month in 5-8, year - 1980 in 9-15; time
   word: seconds / 2 in bits 0-4, minutes in 5-10, hours in 11-15.  A
   month above 12, an hour above 23, a minute or second above 59 or a year
   past 2099 fails; day 0, month 0 and days past the month's end carry. */
INT WINAPI DosDateTimeToVariantTime(USHORT wDosDate, USHORT wDosTime, double *pvtime)
{
    if (!pvtime)
        return 0;
    calendar_fields f{};
    f.year = dos_first_year + (wDosDate >> 9);
    f.month = (wDosDate >> 5) & 15;
    f.day = wDosDate & 31;
    f.hour = wDosTime >> 11;
    f.minute = (wDosTime >> 5) & 63;
    f.second = (wDosTime & 31) * 2;
    if (f.year > dos_last_year || f.month > 12 || f.hour > 23 || f.minute > 59 || f.second > 59)
        return 0;
    return SUCCEEDED(fields_to_date(f, pvtime)) ? 1 : 0;
}

/* The moment to the nearest second, then the seconds halved (an odd
   second goes down); a DATE outside the years 1980 to 2099 fails.  The
   words are written only on success. */
INT WINAPI VariantTimeToDosDateTime(double vtime, USHORT *pwDosDate, USHORT *pwDosTime)
{
    if (!pwDosDate || !pwDosTime)
        return 0;
    calendar_fields f;
    if (FAILED(date_to_fields(vtime, &f)) || f.year < dos_first_year || f.year > dos_last_year)
        return 0;
    *pwDosDate = static_cast<USHORT>(((f.year - dos_first_year) << 9) | (f.month << 5) | f.day);
    *pwDosTime = static_cast<USHORT>((f.hour << 11) | (f.minute << 5) | (f.second >> 1));
    return 1;
}
