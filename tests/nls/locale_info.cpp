// Locale data (GetLocaleInfoA/W), the default and thread locales, and
// string comparison (CompareStringA/W and the lstrcmp functions that
// follow it).
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "check.h"

namespace {

std::string narrow(const std::u16string &s) { return check::visible16(s); }

// GetLocaleInfoW counts the terminator, hence n - 1. An empty value returns 1 and gives an empty
// string, while a failed call returns 0 and gives "<failed>", so the two cannot be confused.
std::u16string info_w(LCID lcid, LCTYPE type, int *result = nullptr)
{
    WCHAR buffer[128];
    int n = GetLocaleInfoW(lcid, type, buffer, 128);
    if (result)
        *result = n;
    return n > 0 ? std::u16string(buffer, n - 1) : std::u16string(u"<failed>");
}

// Pads to at least four digits and grows past that: 0x409 prints as 0x0409 and 0x50409 in full.
// The cast makes the argument match %lx whatever type DWORD has.
std::string hexid(DWORD v)
{
    char buf[16];
    snprintf(buf, sizeof(buf), "0x%04lx", static_cast<unsigned long>(v));
    return buf;
}

struct value_case {
    LCID lcid;
    LCTYPE type;
    std::u16string expected;
};

// Runs a table through info_w. The length is checked apart from the text because the call reports
// it itself: "Sunday" must give 7 and an empty value 1.
void check_values(const value_case *table, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const value_case &t = table[i];
        std::string what = "locale " + hexid(t.lcid) + " type " + hexid(t.type);
        int result = 0;
        std::u16string got = info_w(t.lcid, t.type, &result);
        CHECK_TEXT(narrow(got), narrow(t.expected), what);
        CHECK_MSG(result == static_cast<int>(t.expected.size()) + 1, what + ": length with the terminator");
    }
}

// English (United States) is the user and system locale: every way of
// naming it gives the same data.
void test_english_values()
{
    // Some values are codes. "3;0" means groups of three, repeated. Days count from Monday as 0,
    // so a first day of 6 is Sunday, in step with LOCALE_SDAYNAME1 being Monday. The thirteenth
    // month is empty, since this calendar has twelve, yet asking for it succeeds. The last rows
    // reach the same locale by its aliases, by 1033, which is 0x0409 in decimal, and by English
    // with no sublanguage, and some add flags that must not change the value.
    static const value_case values[] = {
        {0x0409, LOCALE_ILANGUAGE, u"0409"},
        {0x0409, LOCALE_SLANGUAGE, u"English (United States)"},
        {0x0409, LOCALE_SENGLANGUAGE, u"English"},
        {0x0409, LOCALE_SENGCOUNTRY, u"United States"},
        {0x0409, LOCALE_SCOUNTRY, u"United States"},
        {0x0409, LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
        {0x0409, LOCALE_IDEFAULTCODEPAGE, u"437"},
        {0x0409, LOCALE_SDECIMAL, u"."},
        {0x0409, LOCALE_STHOUSAND, u","},
        {0x0409, LOCALE_SGROUPING, u"3;0"},
        {0x0409, LOCALE_SNEGATIVESIGN, u"-"},
        {0x0409, LOCALE_SPOSITIVESIGN, u""},
        {0x0409, LOCALE_SCURRENCY, u"$"},
        {0x0409, LOCALE_SMONDECIMALSEP, u"."},
        {0x0409, LOCALE_SMONTHOUSANDSEP, u","},
        {0x0409, LOCALE_ICURRDIGITS, u"2"},
        {0x0409, LOCALE_ICURRENCY, u"0"},
        {0x0409, LOCALE_INEGCURR, u"0"},
        {0x0409, LOCALE_IDIGITS, u"2"},
        {0x0409, LOCALE_ILZERO, u"1"},
        {0x0409, LOCALE_INEGNUMBER, u"1"},
        {0x0409, LOCALE_SDATE, u"/"},
        {0x0409, LOCALE_STIME, u":"},
        {0x0409, LOCALE_SSHORTDATE, u"M/d/yyyy"},
        {0x0409, LOCALE_SLONGDATE, u"dddd, MMMM dd, yyyy"},
        {0x0409, LOCALE_STIMEFORMAT, u"h:mm:ss tt"},
        {0x0409, LOCALE_IDATE, u"0"},
        {0x0409, LOCALE_ITIME, u"0"},
        {0x0409, LOCALE_S1159, u"AM"},
        {0x0409, LOCALE_S2359, u"PM"},
        {0x0409, LOCALE_IFIRSTDAYOFWEEK, u"6"},
        {0x0409, LOCALE_SDAYNAME1, u"Monday"},
        {0x0409, LOCALE_SDAYNAME7, u"Sunday"},
        {0x0409, LOCALE_SABBREVDAYNAME3, u"Wed"},
        {0x0409, LOCALE_SMONTHNAME1, u"January"},
        {0x0409, LOCALE_SMONTHNAME9, u"September"},
        {0x0409, LOCALE_SMONTHNAME12, u"December"},
        {0x0409, LOCALE_SMONTHNAME13, u""},
        {0x0409, LOCALE_SABBREVMONTHNAME5, u"May"},
        {0x0409, LOCALE_SABBREVMONTHNAME13, u""},
        {LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, u"."},
        {LOCALE_SYSTEM_DEFAULT, LOCALE_SCURRENCY, u"$"},
        {LOCALE_NEUTRAL, LOCALE_ILANGUAGE, u"0409"},
        {LOCALE_USER_DEFAULT | 0, LOCALE_SSHORTDATE | LOCALE_NOUSEROVERRIDE, u"M/d/yyyy"},
        {1033, LOCALE_STHOUSAND | LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP, u","},
        {MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), SORT_DEFAULT), LOCALE_ILANGUAGE, u"0409"},
    };
    check_values(values, sizeof(values) / sizeof(values[0]));
}

void test_french_and_polish_values()
{
    // These rows show data that differs from the English: U+00A0 as thousands separator, an empty
    // morning mark beside a 24-hour time format, and 1250 as the Polish ANSI code page.
    // LOCALE_ILANGUAGE is hex text in lower case, "040c". French with no sublanguage gives the
    // same decimal comma as 0x040C.
    static const value_case values[] = {
        {0x040C, LOCALE_ILANGUAGE, u"040c"},
        {0x040C, LOCALE_SENGLANGUAGE, u"French"},
        {0x040C, LOCALE_SLANGUAGE, u"French (France)"},
        {0x040C, LOCALE_SENGCOUNTRY, u"France"},
        {0x040C, LOCALE_SDECIMAL, u","},
        {0x040C, LOCALE_STHOUSAND, u"\u00a0"},
        {0x040C, LOCALE_SCURRENCY, u"\u20ac"},
        {0x040C, LOCALE_SSHORTDATE, u"dd/MM/yyyy"},
        {0x040C, LOCALE_STIMEFORMAT, u"HH:mm:ss"},
        {0x040C, LOCALE_S1159, u""},
        {0x040C, LOCALE_SDAYNAME1, u"lundi"},
        {0x040C, LOCALE_SDAYNAME7, u"dimanche"},
        {0x040C, LOCALE_SMONTHNAME2, u"f\u00e9vrier"},
        {0x040C, LOCALE_SMONTHNAME8, u"ao\u00fbt"},
        {0x040C, LOCALE_SMONTHNAME12, u"d\u00e9cembre"},
        {0x040C, LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
        {MAKELCID(MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL), SORT_DEFAULT), LOCALE_SDECIMAL, u","},
        {0x0415, LOCALE_ILANGUAGE, u"0415"},
        {0x0415, LOCALE_SENGLANGUAGE, u"Polish"},
        {0x0415, LOCALE_SENGCOUNTRY, u"Poland"},
        {0x0415, LOCALE_SDECIMAL, u","},
        {0x0415, LOCALE_STHOUSAND, u"\u00a0"},
        {0x0415, LOCALE_SCURRENCY, u"z\u0142"},
        {0x0415, LOCALE_SDAYNAME1, u"poniedzia\u0142ek"},
        {0x0415, LOCALE_SDAYNAME3, u"\u015broda"},
        {0x0415, LOCALE_SMONTHNAME1, u"stycze\u0144"},
        {0x0415, LOCALE_SMONTHNAME10, u"pa\u017adziernik"},
        {0x0415, LOCALE_IDEFAULTANSICODEPAGE, u"1250"},
        {LOCALE_INVARIANT, LOCALE_SENGLANGUAGE, u"Invariant Language"},
        {LOCALE_INVARIANT, LOCALE_SDECIMAL, u"."},
    };
    check_values(values, sizeof(values) / sizeof(values[0]));
}

// Every locale answers every type the header names.
void test_every_type_everywhere()
{
    // Types whose text may be empty belong here, such as LOCALE_SMONTHNAME13, because the loop
    // over this list asks just for a length above 0.
    static const LCTYPE fixed[] = {
        LOCALE_ILANGUAGE, LOCALE_SLANGUAGE, LOCALE_SENGLANGUAGE, LOCALE_SABBREVLANGNAME, LOCALE_SNATIVELANGNAME,
        LOCALE_ICOUNTRY, LOCALE_SCOUNTRY, LOCALE_SENGCOUNTRY, LOCALE_SABBREVCTRYNAME, LOCALE_SNATIVECTRYNAME,
        LOCALE_IDEFAULTLANGUAGE, LOCALE_IDEFAULTCOUNTRY, LOCALE_IDEFAULTCODEPAGE, LOCALE_IDEFAULTANSICODEPAGE,
        LOCALE_IDEFAULTMACCODEPAGE, LOCALE_SLIST, LOCALE_IMEASURE, LOCALE_SDECIMAL, LOCALE_STHOUSAND,
        LOCALE_SGROUPING, LOCALE_IDIGITS, LOCALE_ILZERO, LOCALE_INEGNUMBER, LOCALE_SNATIVEDIGITS, LOCALE_SCURRENCY,
        LOCALE_SINTLSYMBOL, LOCALE_SMONDECIMALSEP, LOCALE_SMONTHOUSANDSEP, LOCALE_SMONGROUPING, LOCALE_ICURRDIGITS,
        LOCALE_IINTLCURRDIGITS, LOCALE_ICURRENCY, LOCALE_INEGCURR, LOCALE_SDATE, LOCALE_STIME, LOCALE_SSHORTDATE,
        LOCALE_SLONGDATE, LOCALE_STIMEFORMAT, LOCALE_IDATE, LOCALE_ILDATE, LOCALE_ITIME, LOCALE_ITIMEMARKPOSN,
        LOCALE_ICENTURY, LOCALE_ITLZERO, LOCALE_IDAYLZERO, LOCALE_IMONLZERO, LOCALE_S1159, LOCALE_S2359,
        LOCALE_ICALENDARTYPE, LOCALE_IOPTIONALCALENDAR, LOCALE_IFIRSTDAYOFWEEK, LOCALE_IFIRSTWEEKOFYEAR,
        LOCALE_SMONTHNAME13, LOCALE_SABBREVMONTHNAME13, LOCALE_SPOSITIVESIGN, LOCALE_SNEGATIVESIGN,
        LOCALE_IPOSSIGNPOSN, LOCALE_INEGSIGNPOSN, LOCALE_IPOSSYMPRECEDES, LOCALE_IPOSSEPBYSPACE,
        LOCALE_INEGSYMPRECEDES, LOCALE_INEGSEPBYSPACE, LOCALE_SISO639LANGNAME, LOCALE_SISO3166CTRYNAME,
        LOCALE_IPAPERSIZE, LOCALE_SENGCURRNAME, LOCALE_SNATIVECURRNAME, LOCALE_SYEARMONTH, LOCALE_SSORTNAME,
        LOCALE_IDIGITSUBSTITUTION,
    };
    static const LCID locales[] = {0x0409, 0x040C, 0x0415, LOCALE_INVARIANT};
    for (LCID lcid : locales) {
        std::string where = "locale " + hexid(lcid);
        for (LCTYPE type : fixed)
            CHECK_MSG(GetLocaleInfoW(lcid, type, nullptr, 0) > 0, where + " type " + hexid(type));
        // The day and month names have consecutive type numbers: 7 days and 12 months, full and
        // abbreviated, 38 in all. More than 1 is required, so a name with nothing but a terminator
        // fails.
        for (LCTYPE type = LOCALE_SDAYNAME1; type <= LOCALE_SABBREVMONTHNAME12; type++)
            CHECK_MSG(GetLocaleInfoW(lcid, type, nullptr, 0) > 1, where + " name " + hexid(type));
    }
}

void test_buffers_and_errors()
{
    WCHAR wide[16];
    char bytes[16];
    // "English" is 7 characters and a terminator. The same 8 is an exact fit two lines down, while
    // the table below offers 7 and expects failure.
    CHECK(GetLocaleInfoW(0x0409, LOCALE_SENGLANGUAGE, nullptr, 0) == 8);
    CHECK(GetLocaleInfoA(0x0409, LOCALE_SENGLANGUAGE, nullptr, 0) == 8);
    CHECK(GetLocaleInfoW(0x0409, LOCALE_SENGLANGUAGE, wide, 8) == 8 && wide[7] == 0);
    CHECK(GetLocaleInfoA(0x0409, LOCALE_SDECIMAL, bytes, 16) == 2 && !strcmp(bytes, "."));
    CHECK(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDIGITS, bytes, 16) == 2 && !strcmp(bytes, "2"));
    // The narrow text is in the ANSI code page.
    CHECK(GetLocaleInfoA(0x040C, LOCALE_SMONTHNAME2, bytes, 16) == 8 && !strcmp(bytes, "f\xe9vrier"));
    // The count is in bytes of 1252, where the euro sign is the single byte 0x80, so 2 with the
    // terminator.
    CHECK(GetLocaleInfoA(0x040C, LOCALE_SCURRENCY, bytes, 16) == 2 && !strcmp(bytes, "\x80"));

    // 0x50409 is English with a sort order that is not accepted. The row with 0xFFFF and
    // LOCALE_RETURN_NUMBER has two faults, an unknown locale and a text type asked for as a
    // number; ERROR_INVALID_PARAMETER shows that the locale is what gets reported. A number takes
    // 4 bytes, so one WCHAR or 3 bytes are too few.
    static const struct {
        const char *what;
        int (*call)(WCHAR *, char *);
        DWORD error;
    } table[] = {
        {"W short buffer", [](WCHAR *w, char *) { return GetLocaleInfoW(0x0409, LOCALE_SENGLANGUAGE, w, 7); },
         ERROR_INSUFFICIENT_BUFFER},
        {"A short buffer", [](WCHAR *, char *b) { return GetLocaleInfoA(0x0409, LOCALE_SENGLANGUAGE, b, 7); },
         ERROR_INSUFFICIENT_BUFFER},
        {"W null buffer with a size",
         [](WCHAR *, char *) { return GetLocaleInfoW(0x0409, LOCALE_SDECIMAL, nullptr, 4); }, ERROR_INVALID_PARAMETER},
        {"A negative size", [](WCHAR *, char *b) { return GetLocaleInfoA(0x0409, LOCALE_SDECIMAL, b, -1); },
         ERROR_INVALID_PARAMETER},
        {"W unknown type", [](WCHAR *w, char *) { return GetLocaleInfoW(0x0409, 0x7777, w, 16); }, ERROR_INVALID_FLAGS},
        {"A unknown type", [](WCHAR *, char *b) { return GetLocaleInfoA(0x0409, 0x7777, b, 16); }, ERROR_INVALID_FLAGS},
        {"W unknown locale", [](WCHAR *w, char *) { return GetLocaleInfoW(0xFFFF, LOCALE_SDECIMAL, w, 16); },
         ERROR_INVALID_PARAMETER},
        {"W unknown sort", [](WCHAR *w, char *) { return GetLocaleInfoW(0x50409, LOCALE_SDECIMAL, w, 16); },
         ERROR_INVALID_PARAMETER},
        {"W number of a text",
         [](WCHAR *w, char *) { return GetLocaleInfoW(0x0409, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, w, 16); },
         ERROR_INVALID_FLAGS},
        {"W number of an unknown locale",
         [](WCHAR *w, char *) { return GetLocaleInfoW(0xFFFF, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, w, 16); },
         ERROR_INVALID_PARAMETER},
        {"W number in one character",
         [](WCHAR *w, char *) { return GetLocaleInfoW(0x0409, LOCALE_IDIGITS | LOCALE_RETURN_NUMBER, w, 1); },
         ERROR_INSUFFICIENT_BUFFER},
        {"A number in three bytes",
         [](WCHAR *, char *b) { return GetLocaleInfoA(0x0409, LOCALE_IDIGITS | LOCALE_RETURN_NUMBER, b, 3); },
         ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto &t : table) {
        SetLastError(0);
        int result = t.call(wide, bytes);
        DWORD error = GetLastError();
        CHECK_MSG(result == 0 && error == t.error,
                  std::string(t.what) + ": result " + std::to_string(result) + ", error " + std::to_string(error));
    }
}

void test_numbers()
{
    // The number is the value the text stands for, and the base depends on the type: "0409" is
    // read as hex and gives 0x0409, or 1033, while "1252" is read as decimal.
    static const struct {
        LCID lcid;
        LCTYPE type;
        DWORD expected;
    } table[] = {
        {0x0409, LOCALE_IDIGITS, 2},         {0x0409, LOCALE_ILANGUAGE, 0x0409},
        {0x040C, LOCALE_ILANGUAGE, 0x040C},  {0x0409, LOCALE_IDEFAULTANSICODEPAGE, 1252},
        {0x0415, LOCALE_IDEFAULTANSICODEPAGE, 1250}, {0x0409, LOCALE_IFIRSTDAYOFWEEK, 6},
        {0x0409, LOCALE_ICOUNTRY, 1},        {0x040C, LOCALE_ICOUNTRY, 33},
        {0x040C, LOCALE_INEGCURR, 8},        {LOCALE_USER_DEFAULT, LOCALE_IDEFAULTCODEPAGE, 437},
    };
    for (const auto &t : table) {
        std::string what = "number of locale " + hexid(t.lcid) + " type " + hexid(t.type);
        // A filler that no row expects shows whether the call wrote the DWORD.
        DWORD w = 0xDEADBEEF, a = 0xDEADBEEF;
        // The buffer receives a raw DWORD rather than text. The W call counts it as 2 WCHARs and
        // the A call as 4 bytes, both without a terminator.
        int rw = GetLocaleInfoW(t.lcid, t.type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&w), 2);
        int ra = GetLocaleInfoA(t.lcid, t.type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPSTR>(&a), 4);
        CHECK_MSG(rw == 2 && w == t.expected, what + " (W): " + std::to_string(rw) + ", " + std::to_string(w));
        CHECK_MSG(ra == 4 && a == t.expected, what + " (A): " + std::to_string(ra) + ", " + std::to_string(a));
    }
    CHECK(GetLocaleInfoW(0x0409, LOCALE_IDIGITS | LOCALE_RETURN_NUMBER, nullptr, 0) == 2);
    CHECK(GetLocaleInfoA(0x0409, LOCALE_IDIGITS | LOCALE_RETURN_NUMBER, nullptr, 0) == 4);
}

// Thread entry point for test_default_locales. out points to an LCID on the creator's stack, which
// must stay alive until the thread has written it.
DWORD WINAPI report_thread_locale(LPVOID out)
{
    *static_cast<LCID *>(out) = GetThreadLocale();
    return 0;
}

// The reads of the defaults come first, since the later steps change this thread's locale. The
// last step puts it back, which test_compare needs because lstrcmpW and lstrcmpiW compare in the
// thread locale.
void test_default_locales()
{
    CHECK(GetUserDefaultLCID() == 0x0409);
    CHECK(GetSystemDefaultLCID() == 0x0409);
    CHECK(GetUserDefaultLangID() == 0x0409);
    CHECK(GetSystemDefaultLangID() == 0x0409);
    CHECK(GetThreadLocale() == 0x0409);

    // Aliases and bare languages become full identifiers: 0x000C, French with no sublanguage,
    // gives 0x040C. An identifier that is already full, such as 0x0809, comes back unchanged, and
    // so does LOCALE_INVARIANT.
    static const struct {
        LCID in, out;
    } converted[] = {
        {LOCALE_USER_DEFAULT, 0x0409}, {LOCALE_SYSTEM_DEFAULT, 0x0409}, {LOCALE_NEUTRAL, 0x0409},
        {0x000C, 0x040C},              {0x0015, 0x0415},                {0x0009, 0x0409},
        {LOCALE_INVARIANT, 0x007F},    {0x040C, 0x040C},                {0x0809, 0x0809},
    };
    for (const auto &t : converted)
        CHECK_MSG(ConvertDefaultLocale(t.in) == t.out, "ConvertDefaultLocale(" + hexid(t.in) + ")");

    static const struct {
        LCID lcid;
        BOOL valid;
    } valid[] = {{0x0409, TRUE}, {0x040C, TRUE}, {0x0415, TRUE}, {LOCALE_INVARIANT, TRUE},
                 {LOCALE_USER_DEFAULT, TRUE}, {0xFFFF, FALSE}, {0x50409, FALSE}};
    // Support and installation are asked for separately and must agree. With neither flag, as
    // below, even 0x0409 is not valid.
    for (const auto &t : valid) {
        CHECK_MSG(IsValidLocale(t.lcid, LCID_SUPPORTED) == t.valid, "IsValidLocale(" + hexid(t.lcid) + ")");
        CHECK_MSG(IsValidLocale(t.lcid, LCID_INSTALLED) == t.valid, "IsValidLocale(" + hexid(t.lcid) + ", installed)");
    }
    CHECK(!IsValidLocale(0x0409, 0));

    // The thread locale is the calling thread's own.
    CHECK(SetThreadLocale(0x040C));
    CHECK(GetThreadLocale() == 0x040C);
    LCID other = 0;
    HANDLE thread = CreateThread(nullptr, 0, report_thread_locale, &other, 0, nullptr);
    CHECK(thread != nullptr);
    // The wait orders the thread's write to other before the read below, and keeps other alive
    // while the thread runs.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    // This thread is set to 0x040C, so 0x0409 shows that a new thread starts from the default and
    // does not inherit its creator's locale.
    CHECK(other == 0x0409);
    SetLastError(0);
    CHECK(!SetThreadLocale(0xFFFF) && GetLastError() == ERROR_INVALID_PARAMETER);
    // The refused call must leave the French setting in place.
    CHECK(GetThreadLocale() == 0x040C);
    CHECK(SetThreadLocale(LOCALE_USER_DEFAULT) && GetThreadLocale() == 0x0409);
}

// lstrcmpW and lstrcmpiW are checked for the sign of their result, so it is reduced to -1, 0 or 1
// before it is compared with a CSTR value minus 2.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

void test_compare()
{
    // With flags 0 the hyphen in "co-op" is passed over, leaving "coop" against "coo", which is
    // greater; SORT_STRINGSORT weighs it as a symbol, and symbols come before letters. Against
    // "coop" the hyphen still breaks the tie.
    static const struct {
        std::u16string a, b;
        DWORD flags;
        int expected;
    } table[] = {
        {u"abc", u"abc", 0, CSTR_EQUAL},
        {u"abc", u"abd", 0, CSTR_LESS_THAN},
        {u"b", u"A", 0, CSTR_GREATER_THAN},
        {u"a", u"A", 0, CSTR_LESS_THAN}, // lower case first
        {u"a", u"A", NORM_IGNORECASE, CSTR_EQUAL},
        {u"Apple", u"banana", 0, CSTR_LESS_THAN},
        {u"aB", u"Ab", 0, CSTR_LESS_THAN}, // the first case difference decides
        {u"Ab", u"ab", NORM_IGNORECASE, CSTR_EQUAL},
        {u"", u"a", 0, CSTR_LESS_THAN},
        {u"ab", u"a", 0, CSTR_GREATER_THAN},
        {u"a", u"1", 0, CSTR_GREATER_THAN}, // digits before letters
        {u"_", u"0", 0, CSTR_LESS_THAN},    // symbols before digits
        {u"{", u"a", 0, CSTR_LESS_THAN},
        {u"co-op", u"coo", 0, CSTR_GREATER_THAN},              // a word sort passes over the hyphen
        {u"co-op", u"coo", SORT_STRINGSORT, CSTR_LESS_THAN},   // a string sort does not
        {u"co-op", u"coop", 0, CSTR_GREATER_THAN},
        {u"it's", u"its", 0, CSTR_GREATER_THAN},
        {u"r\u00e9sum\u00e9", u"resume", 0, CSTR_GREATER_THAN},
        {u"r\u00e9sum\u00e9", u"resumes", 0, CSTR_LESS_THAN}, // letters before accents
        {u"r\u00e9sum\u00e9", u"RESUME", NORM_IGNORECASE | NORM_IGNORENONSPACE, CSTR_EQUAL},
        {u"\u00e9", u"\u00c9", 0, CSTR_LESS_THAN},
        {u"\u0142", u"m", 0, CSTR_LESS_THAN},
        {u"Stra\u00dfe", u"Strasse", 0, CSTR_EQUAL}, // ligatures are their letters
        {u"Stra\u00dfe", u"Strast", 0, CSTR_LESS_THAN},
        {u"\u00c6ble", u"AEble", 0, CSTR_EQUAL},
        {u"\u00e6", u"af", 0, CSTR_LESS_THAN},
        {u"a.b", u"ab", NORM_IGNORESYMBOLS, CSTR_EQUAL},
        {u"a b", u"ab", 0, CSTR_LESS_THAN},
    };
    for (const auto &t : table) {
        std::string what = "compare '" + narrow(t.a) + "' with '" + narrow(t.b) + "' flags " + hexid(t.flags);
        int r = CompareStringW(0x0409, t.flags, t.a.c_str(), -1, t.b.c_str(), -1);
        CHECK_MSG(r == t.expected, what + ": " + std::to_string(r));
        // Swapping the strings must mirror the result: 4 minus 1 is 3, 4 minus 3 is 1, and
        // equality stays at 2.
        int back = CompareStringW(0x0409, t.flags, t.b.c_str(), -1, t.a.c_str(), -1);
        CHECK_MSG(back == 4 - t.expected, what + " reversed: " + std::to_string(back));
        // The same pair again, with counted lengths in place of -1 and the locale alias in place
        // of 0x0409, must give the same result.
        int counted = CompareStringW(LOCALE_USER_DEFAULT, t.flags, t.a.c_str(), static_cast<int>(t.a.size()),
                                     t.b.c_str(), static_cast<int>(t.b.size()));
        CHECK_MSG(counted == t.expected, what + " with lengths");
        // lstrcmp and lstrcmpi follow CompareString in the thread locale.
        if (t.flags == 0)
            CHECK_MSG(sign(lstrcmpW(t.a.c_str(), t.b.c_str())) == t.expected - 2, what + ": lstrcmpW");
        if (t.flags == NORM_IGNORECASE || t.flags == 0) {
            // The table has no case-insensitive answer for rows with flags 0, so it is computed
            // here. For "a" and "A" the table says CSTR_LESS_THAN, but ri is CSTR_EQUAL and
            // lstrcmpiW must give 0.
            int ri = CompareStringW(0x0409, NORM_IGNORECASE, t.a.c_str(), -1, t.b.c_str(), -1);
            CHECK_MSG(sign(lstrcmpiW(t.a.c_str(), t.b.c_str())) == ri - 2, what + ": lstrcmpiW");
        }
    }

    // Full-width forms differ from ASCII only in width.
    CHECK(CompareStringW(0x0409, 0, u"\uff41\uff22", -1, u"aB", -1) != CSTR_EQUAL);
    CHECK(CompareStringW(0x0409, NORM_IGNOREWIDTH, u"\uff41\uff22", -1, u"aB", -1) == CSTR_EQUAL);
    CHECK(CompareStringW(0x0409, NORM_IGNOREWIDTH, u"\uff41", -1, u"b", -1) == CSTR_LESS_THAN);
    CHECK(CompareStringW(0x0409, NORM_IGNOREWIDTH | NORM_IGNORECASE, u"\uff21", -1, u"a", -1) == CSTR_EQUAL);

    // Explicit lengths stop the comparison.
    CHECK(CompareStringW(0x0409, 0, u"abcX", 3, u"abcY", 3) == CSTR_EQUAL);
    // A length of 3 cuts the X off while -1 takes the second string whole, so "abc" is compared
    // with "abcY" and is less.
    CHECK(CompareStringA(0x0409, 0, "abcX", 3, "abcY", -1) == CSTR_LESS_THAN);
    // The narrow strings are 1252 text.
    CHECK(CompareStringA(0x0409, 0, "\xe9", -1, "e", -1) == CSTR_GREATER_THAN);
    CHECK(CompareStringA(0x0409, 0, "\xe9", -1, "\xc9", -1) == CSTR_LESS_THAN);
    CHECK(CompareStringA(0x0409, NORM_IGNORECASE, "\xe9t\xe9", -1, "\xc9T\xc9", -1) == CSTR_EQUAL);
    CHECK(lstrcmpA("\xe9", "f") < 0 && lstrcmpiA("\xe9", "\xc9") == 0);
    // Null counts as an empty string for lstrcmp, unlike CompareString below, which refuses it
    // with 0. That 0 lies outside the three CSTR results, so failure cannot be taken for an order.
    CHECK(lstrcmpA(nullptr, "") == 0 && lstrcmpA(nullptr, "a") < 0 && lstrcmpW(u"a", nullptr) > 0);

    SetLastError(0);
    CHECK(CompareStringW(0x0409, 0, nullptr, -1, u"a", -1) == 0 && GetLastError() == ERROR_INVALID_PARAMETER);
    SetLastError(0);
    CHECK(CompareStringA(0x0409, 0, "a", -1, nullptr, -1) == 0 && GetLastError() == ERROR_INVALID_PARAMETER);
    SetLastError(0);
    CHECK(CompareStringW(0x0409, 0x40000000, u"a", -1, u"a", -1) == 0 && GetLastError() == ERROR_INVALID_FLAGS);
    SetLastError(0);
    CHECK(CompareStringW(0xFFFF, 0, u"a", -1, u"a", -1) == 0 && GetLastError() == ERROR_INVALID_PARAMETER);
    // A successful comparison leaves the last error alone.
    SetLastError(1234);
    CHECK(lstrcmpW(u"a", u"b") < 0 && GetLastError() == 1234);
}

// Case mapping changes the Latin letters one for one and nothing else.
void test_case_mapping()
{
    static const struct {
        std::u16string in;
        DWORD flags;
        std::u16string out;
    } table[] = {
        {u"Hello, World 42!", LCMAP_UPPERCASE, u"HELLO, WORLD 42!"},
        {u"Hello, World 42!", LCMAP_LOWERCASE, u"hello, world 42!"},
        {u"\u00e0\u00e9\u00fe\u00ff\u00f7\u00df", LCMAP_UPPERCASE, u"\u00c0\u00c9\u00de\u0178\u00f7\u00df"},
        {u"\u00c0\u00c9\u00de\u0178\u00d7", LCMAP_LOWERCASE, u"\u00e0\u00e9\u00fe\u00ff\u00d7"},
        {u"\u0101\u0142\u017c\u0131\u0138", LCMAP_UPPERCASE, u"\u0100\u0141\u017b\u0049\u0138"},
        {u"\u0100\u0141\u017b\u0130", LCMAP_LOWERCASE, u"\u0101\u0142\u017c\u0069"},
        {u"\u03b1\u0436", LCMAP_UPPERCASE, u"\u03b1\u0436"},
    };
    for (const auto &t : table) {
        WCHAR out[32] = {};
        int n = LCMapStringW(0x0409, t.flags, t.in.c_str(), -1, out, 32);
        // Length -1 maps the terminator too, so the count is the input's size plus 1 and out ends
        // in zero, which the comparison of out as a string needs.
        CHECK_MSG(n == static_cast<int>(t.in.size()) + 1 && out == t.out, "map '" + narrow(t.in) + "'");
    }
    // The x filler shows what the call leaves alone: with length 2, A and B are written and out[2]
    // stays x, so no terminator is added.
    WCHAR out[4] = {u'x', u'x', u'x', u'x'};
    CHECK(LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, u"ab", 2, out, 4) == 2 && out[0] == 'A' &&
          out[1] == 'B' && out[2] == 'x');
    // A size query: three letters and the terminator. The next call offers 3 and must fail.
    CHECK(LCMapStringW(0x0409, LCMAP_UPPERCASE, u"abc", -1, nullptr, 0) == 4);
    SetLastError(0);
    CHECK(LCMapStringW(0x0409, LCMAP_UPPERCASE, u"abc", -1, out, 3) == 0 &&
          GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    // Upper and lower case exclude each other, so the pair is a flags error although both are
    // valid alone.
    CHECK(LCMapStringW(0x0409, LCMAP_UPPERCASE | LCMAP_LOWERCASE, u"a", -1, out, 4) == 0 &&
          GetLastError() == ERROR_INVALID_FLAGS);
    SetLastError(0);
    CHECK(LCMapStringW(0x0409, LCMAP_UPPERCASE, nullptr, -1, out, 4) == 0 &&
          GetLastError() == ERROR_INVALID_PARAMETER);
    SetLastError(0);
    CHECK(LCMapStringW(0xFFFF, LCMAP_UPPERCASE, u"a", -1, out, 4) == 0 && GetLastError() == ERROR_INVALID_PARAMETER);
}

} // namespace

int main()
{
    test_english_values();
    test_french_and_polish_values();
    test_every_type_everywhere();
    test_buffers_and_errors();
    test_numbers();
    test_default_locales();
    test_compare();
    test_case_mapping();
    return check::summary("nls_locale_info");
}
