// Locales: the locale data that GetLocaleInfoA/W read, the default and
// thread locales, and ConvertDefaultLocale and IsValidLocale.
//
// The layer's system and user locale is English (United States), 0x0409,
// whatever the host's settings say.  It also carries French (France),
// 0x040C, Polish (Poland), 0x0415, and the invariant locale, 0x007F.  The
// data lives here, one table per locale, held as wide text; there are no
// user overrides, so LOCALE_NOUSEROVERRIDE changes nothing.
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "kernel32_private.h"

namespace {

// Answers locale queries from constant tables, and compares and case-maps strings. Locale
// identifiers pass through find_locale, which resolves the default ones and picks a table;
// GetLocaleInfoA and W then fetch a text or number from it, while the string calls only check that
// the locale is known and use the same rules for all of them. Comparison turns each string into
// sort elements and compares those level by level. The only state that changes is the locale set
// per thread, which GetThreadLocale alone reads.
struct entry {
    LCTYPE type;
    const WCHAR *value;
};

// Numbers are kept as text too, and locale_number parses them on request. Items that describe one
// format have to change together: the short date M/d/yyyy goes with the separator "/" and with no
// leading zeros for day and month.
const entry english_us[] = {
    {LOCALE_ILANGUAGE, u"0409"},
    {LOCALE_SLANGUAGE, u"English (United States)"},
    {LOCALE_SENGLANGUAGE, u"English"},
    {LOCALE_SABBREVLANGNAME, u"ENU"},
    {LOCALE_SNATIVELANGNAME, u"English"},
    {LOCALE_ICOUNTRY, u"1"},
    {LOCALE_SCOUNTRY, u"United States"},
    {LOCALE_SENGCOUNTRY, u"United States"},
    {LOCALE_SABBREVCTRYNAME, u"USA"},
    {LOCALE_SNATIVECTRYNAME, u"United States"},
    {LOCALE_IDEFAULTLANGUAGE, u"0409"},
    {LOCALE_IDEFAULTCOUNTRY, u"1"},
    {LOCALE_IDEFAULTCODEPAGE, u"437"},
    {LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
    {LOCALE_IDEFAULTMACCODEPAGE, u"10000"},
    {LOCALE_SLIST, u","},
    {LOCALE_IMEASURE, u"1"},
    {LOCALE_SDECIMAL, u"."},
    {LOCALE_STHOUSAND, u","},
    {LOCALE_SGROUPING, u"3;0"},
    {LOCALE_IDIGITS, u"2"},
    {LOCALE_ILZERO, u"1"},
    {LOCALE_INEGNUMBER, u"1"},
    {LOCALE_SNATIVEDIGITS, u"0123456789"},
    {LOCALE_SCURRENCY, u"$"},
    {LOCALE_SINTLSYMBOL, u"USD"},
    {LOCALE_SMONDECIMALSEP, u"."},
    {LOCALE_SMONTHOUSANDSEP, u","},
    {LOCALE_SMONGROUPING, u"3;0"},
    {LOCALE_ICURRDIGITS, u"2"},
    {LOCALE_IINTLCURRDIGITS, u"2"},
    {LOCALE_ICURRENCY, u"0"},
    {LOCALE_INEGCURR, u"0"},
    {LOCALE_SDATE, u"/"},
    {LOCALE_STIME, u":"},
    {LOCALE_SSHORTDATE, u"M/d/yyyy"},
    {LOCALE_SLONGDATE, u"dddd, MMMM dd, yyyy"},
    {LOCALE_STIMEFORMAT, u"h:mm:ss tt"},
    {LOCALE_IDATE, u"0"},
    {LOCALE_ILDATE, u"0"},
    {LOCALE_ITIME, u"0"},
    {LOCALE_ITIMEMARKPOSN, u"0"},
    {LOCALE_ICENTURY, u"1"},
    {LOCALE_ITLZERO, u"0"},
    {LOCALE_IDAYLZERO, u"0"},
    {LOCALE_IMONLZERO, u"0"},
    {LOCALE_S1159, u"AM"},
    {LOCALE_S2359, u"PM"},
    {LOCALE_ICALENDARTYPE, u"1"},
    {LOCALE_IOPTIONALCALENDAR, u"0"},
    {LOCALE_IFIRSTDAYOFWEEK, u"6"},
    {LOCALE_IFIRSTWEEKOFYEAR, u"0"},
    {LOCALE_SDAYNAME1, u"Monday"},
    {LOCALE_SDAYNAME2, u"Tuesday"},
    {LOCALE_SDAYNAME3, u"Wednesday"},
    {LOCALE_SDAYNAME4, u"Thursday"},
    {LOCALE_SDAYNAME5, u"Friday"},
    {LOCALE_SDAYNAME6, u"Saturday"},
    {LOCALE_SDAYNAME7, u"Sunday"},
    {LOCALE_SABBREVDAYNAME1, u"Mon"},
    {LOCALE_SABBREVDAYNAME2, u"Tue"},
    {LOCALE_SABBREVDAYNAME3, u"Wed"},
    {LOCALE_SABBREVDAYNAME4, u"Thu"},
    {LOCALE_SABBREVDAYNAME5, u"Fri"},
    {LOCALE_SABBREVDAYNAME6, u"Sat"},
    {LOCALE_SABBREVDAYNAME7, u"Sun"},
    {LOCALE_SMONTHNAME1, u"January"},
    {LOCALE_SMONTHNAME2, u"February"},
    {LOCALE_SMONTHNAME3, u"March"},
    {LOCALE_SMONTHNAME4, u"April"},
    {LOCALE_SMONTHNAME5, u"May"},
    {LOCALE_SMONTHNAME6, u"June"},
    {LOCALE_SMONTHNAME7, u"July"},
    {LOCALE_SMONTHNAME8, u"August"},
    {LOCALE_SMONTHNAME9, u"September"},
    {LOCALE_SMONTHNAME10, u"October"},
    {LOCALE_SMONTHNAME11, u"November"},
    {LOCALE_SMONTHNAME12, u"December"},
    {LOCALE_SMONTHNAME13, u""},
    {LOCALE_SABBREVMONTHNAME1, u"Jan"},
    {LOCALE_SABBREVMONTHNAME2, u"Feb"},
    {LOCALE_SABBREVMONTHNAME3, u"Mar"},
    {LOCALE_SABBREVMONTHNAME4, u"Apr"},
    {LOCALE_SABBREVMONTHNAME5, u"May"},
    {LOCALE_SABBREVMONTHNAME6, u"Jun"},
    {LOCALE_SABBREVMONTHNAME7, u"Jul"},
    {LOCALE_SABBREVMONTHNAME8, u"Aug"},
    {LOCALE_SABBREVMONTHNAME9, u"Sep"},
    {LOCALE_SABBREVMONTHNAME10, u"Oct"},
    {LOCALE_SABBREVMONTHNAME11, u"Nov"},
    {LOCALE_SABBREVMONTHNAME12, u"Dec"},
    {LOCALE_SABBREVMONTHNAME13, u""},
    {LOCALE_SPOSITIVESIGN, u""},
    {LOCALE_SNEGATIVESIGN, u"-"},
    {LOCALE_IPOSSIGNPOSN, u"3"},
    {LOCALE_INEGSIGNPOSN, u"0"},
    {LOCALE_IPOSSYMPRECEDES, u"1"},
    {LOCALE_IPOSSEPBYSPACE, u"0"},
    {LOCALE_INEGSYMPRECEDES, u"1"},
    {LOCALE_INEGSEPBYSPACE, u"0"},
    {LOCALE_SISO639LANGNAME, u"en"},
    {LOCALE_SISO3166CTRYNAME, u"US"},
    {LOCALE_IPAPERSIZE, u"1"},
    {LOCALE_SENGCURRNAME, u"US Dollar"},
    {LOCALE_SNATIVECURRNAME, u"US Dollar"},
    {LOCALE_SYEARMONTH, u"MMMM, yyyy"},
    {LOCALE_SSORTNAME, u"Default"},
    {LOCALE_IDIGITSUBSTITUTION, u"1"},
};

// The language identifiers are hex digits without a prefix, as the platform returns them;
// number_types gives them base 16.
const entry french_france[] = {
    {LOCALE_ILANGUAGE, u"040c"},
    {LOCALE_SLANGUAGE, u"French (France)"},
    {LOCALE_SENGLANGUAGE, u"French"},
    {LOCALE_SABBREVLANGNAME, u"FRA"},
    {LOCALE_SNATIVELANGNAME, u"fran\u00e7ais"},
    {LOCALE_ICOUNTRY, u"33"},
    {LOCALE_SCOUNTRY, u"France"},
    {LOCALE_SENGCOUNTRY, u"France"},
    {LOCALE_SABBREVCTRYNAME, u"FRA"},
    {LOCALE_SNATIVECTRYNAME, u"France"},
    {LOCALE_IDEFAULTLANGUAGE, u"040c"},
    {LOCALE_IDEFAULTCOUNTRY, u"33"},
    {LOCALE_IDEFAULTCODEPAGE, u"850"},
    {LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
    {LOCALE_IDEFAULTMACCODEPAGE, u"10000"},
    {LOCALE_SLIST, u";"},
    {LOCALE_IMEASURE, u"0"},
    {LOCALE_SDECIMAL, u","},
    {LOCALE_STHOUSAND, u"\u00a0"},
    {LOCALE_SGROUPING, u"3;0"},
    {LOCALE_IDIGITS, u"2"},
    {LOCALE_ILZERO, u"1"},
    {LOCALE_INEGNUMBER, u"1"},
    {LOCALE_SNATIVEDIGITS, u"0123456789"},
    {LOCALE_SCURRENCY, u"\u20ac"},
    {LOCALE_SINTLSYMBOL, u"EUR"},
    {LOCALE_SMONDECIMALSEP, u","},
    {LOCALE_SMONTHOUSANDSEP, u"\u00a0"},
    {LOCALE_SMONGROUPING, u"3;0"},
    {LOCALE_ICURRDIGITS, u"2"},
    {LOCALE_IINTLCURRDIGITS, u"2"},
    {LOCALE_ICURRENCY, u"3"},
    {LOCALE_INEGCURR, u"8"},
    {LOCALE_SDATE, u"/"},
    {LOCALE_STIME, u":"},
    {LOCALE_SSHORTDATE, u"dd/MM/yyyy"},
    {LOCALE_SLONGDATE, u"dddd d MMMM yyyy"},
    {LOCALE_STIMEFORMAT, u"HH:mm:ss"},
    {LOCALE_IDATE, u"1"},
    {LOCALE_ILDATE, u"1"},
    {LOCALE_ITIME, u"1"},
    {LOCALE_ITIMEMARKPOSN, u"0"},
    {LOCALE_ICENTURY, u"1"},
    {LOCALE_ITLZERO, u"1"},
    {LOCALE_IDAYLZERO, u"1"},
    {LOCALE_IMONLZERO, u"1"},
    {LOCALE_S1159, u""},
    {LOCALE_S2359, u""},
    {LOCALE_ICALENDARTYPE, u"1"},
    {LOCALE_IOPTIONALCALENDAR, u"0"},
    {LOCALE_IFIRSTDAYOFWEEK, u"0"},
    {LOCALE_IFIRSTWEEKOFYEAR, u"2"},
    {LOCALE_SDAYNAME1, u"lundi"},
    {LOCALE_SDAYNAME2, u"mardi"},
    {LOCALE_SDAYNAME3, u"mercredi"},
    {LOCALE_SDAYNAME4, u"jeudi"},
    {LOCALE_SDAYNAME5, u"vendredi"},
    {LOCALE_SDAYNAME6, u"samedi"},
    {LOCALE_SDAYNAME7, u"dimanche"},
    {LOCALE_SABBREVDAYNAME1, u"lun."},
    {LOCALE_SABBREVDAYNAME2, u"mar."},
    {LOCALE_SABBREVDAYNAME3, u"mer."},
    {LOCALE_SABBREVDAYNAME4, u"jeu."},
    {LOCALE_SABBREVDAYNAME5, u"ven."},
    {LOCALE_SABBREVDAYNAME6, u"sam."},
    {LOCALE_SABBREVDAYNAME7, u"dim."},
    {LOCALE_SMONTHNAME1, u"janvier"},
    {LOCALE_SMONTHNAME2, u"f\u00e9vrier"},
    {LOCALE_SMONTHNAME3, u"mars"},
    {LOCALE_SMONTHNAME4, u"avril"},
    {LOCALE_SMONTHNAME5, u"mai"},
    {LOCALE_SMONTHNAME6, u"juin"},
    {LOCALE_SMONTHNAME7, u"juillet"},
    {LOCALE_SMONTHNAME8, u"ao\u00fbt"},
    {LOCALE_SMONTHNAME9, u"septembre"},
    {LOCALE_SMONTHNAME10, u"octobre"},
    {LOCALE_SMONTHNAME11, u"novembre"},
    {LOCALE_SMONTHNAME12, u"d\u00e9cembre"},
    {LOCALE_SMONTHNAME13, u""},
    {LOCALE_SABBREVMONTHNAME1, u"janv."},
    {LOCALE_SABBREVMONTHNAME2, u"f\u00e9vr."},
    {LOCALE_SABBREVMONTHNAME3, u"mars"},
    {LOCALE_SABBREVMONTHNAME4, u"avr."},
    {LOCALE_SABBREVMONTHNAME5, u"mai"},
    {LOCALE_SABBREVMONTHNAME6, u"juin"},
    {LOCALE_SABBREVMONTHNAME7, u"juil."},
    {LOCALE_SABBREVMONTHNAME8, u"ao\u00fbt"},
    {LOCALE_SABBREVMONTHNAME9, u"sept."},
    {LOCALE_SABBREVMONTHNAME10, u"oct."},
    {LOCALE_SABBREVMONTHNAME11, u"nov."},
    {LOCALE_SABBREVMONTHNAME12, u"d\u00e9c."},
    {LOCALE_SABBREVMONTHNAME13, u""},
    {LOCALE_SPOSITIVESIGN, u""},
    {LOCALE_SNEGATIVESIGN, u"-"},
    {LOCALE_IPOSSIGNPOSN, u"1"},
    {LOCALE_INEGSIGNPOSN, u"1"},
    {LOCALE_IPOSSYMPRECEDES, u"0"},
    {LOCALE_IPOSSEPBYSPACE, u"1"},
    {LOCALE_INEGSYMPRECEDES, u"0"},
    {LOCALE_INEGSEPBYSPACE, u"1"},
    {LOCALE_SISO639LANGNAME, u"fr"},
    {LOCALE_SISO3166CTRYNAME, u"FR"},
    {LOCALE_IPAPERSIZE, u"9"},
    {LOCALE_SENGCURRNAME, u"Euro"},
    {LOCALE_SNATIVECURRNAME, u"euro"},
    {LOCALE_SYEARMONTH, u"MMMM yyyy"},
    {LOCALE_SSORTNAME, u"Default"},
    {LOCALE_IDIGITSUBSTITUTION, u"1"},
};

// Letters outside Latin-1, such as U+0142, are written as escapes. They reach wide callers
// unchanged, while GetLocaleInfoA passes them through the ANSI code page.
const entry polish_poland[] = {
    {LOCALE_ILANGUAGE, u"0415"},
    {LOCALE_SLANGUAGE, u"Polish"},
    {LOCALE_SENGLANGUAGE, u"Polish"},
    {LOCALE_SABBREVLANGNAME, u"PLK"},
    {LOCALE_SNATIVELANGNAME, u"polski"},
    {LOCALE_ICOUNTRY, u"48"},
    {LOCALE_SCOUNTRY, u"Poland"},
    {LOCALE_SENGCOUNTRY, u"Poland"},
    {LOCALE_SABBREVCTRYNAME, u"POL"},
    {LOCALE_SNATIVECTRYNAME, u"Polska"},
    {LOCALE_IDEFAULTLANGUAGE, u"0415"},
    {LOCALE_IDEFAULTCOUNTRY, u"48"},
    {LOCALE_IDEFAULTCODEPAGE, u"852"},
    {LOCALE_IDEFAULTANSICODEPAGE, u"1250"},
    {LOCALE_IDEFAULTMACCODEPAGE, u"10029"},
    {LOCALE_SLIST, u";"},
    {LOCALE_IMEASURE, u"0"},
    {LOCALE_SDECIMAL, u","},
    {LOCALE_STHOUSAND, u"\u00a0"},
    {LOCALE_SGROUPING, u"3;0"},
    {LOCALE_IDIGITS, u"2"},
    {LOCALE_ILZERO, u"1"},
    {LOCALE_INEGNUMBER, u"1"},
    {LOCALE_SNATIVEDIGITS, u"0123456789"},
    {LOCALE_SCURRENCY, u"z\u0142"},
    {LOCALE_SINTLSYMBOL, u"PLN"},
    {LOCALE_SMONDECIMALSEP, u","},
    {LOCALE_SMONTHOUSANDSEP, u"\u00a0"},
    {LOCALE_SMONGROUPING, u"3;0"},
    {LOCALE_ICURRDIGITS, u"2"},
    {LOCALE_IINTLCURRDIGITS, u"2"},
    {LOCALE_ICURRENCY, u"3"},
    {LOCALE_INEGCURR, u"8"},
    {LOCALE_SDATE, u"-"},
    {LOCALE_STIME, u":"},
    {LOCALE_SSHORTDATE, u"yyyy-MM-dd"},
    {LOCALE_SLONGDATE, u"d MMMM yyyy"},
    {LOCALE_STIMEFORMAT, u"HH:mm:ss"},
    {LOCALE_IDATE, u"2"},
    {LOCALE_ILDATE, u"1"},
    {LOCALE_ITIME, u"1"},
    {LOCALE_ITIMEMARKPOSN, u"0"},
    {LOCALE_ICENTURY, u"1"},
    {LOCALE_ITLZERO, u"1"},
    {LOCALE_IDAYLZERO, u"1"},
    {LOCALE_IMONLZERO, u"1"},
    {LOCALE_S1159, u""},
    {LOCALE_S2359, u""},
    {LOCALE_ICALENDARTYPE, u"1"},
    {LOCALE_IOPTIONALCALENDAR, u"0"},
    {LOCALE_IFIRSTDAYOFWEEK, u"0"},
    {LOCALE_IFIRSTWEEKOFYEAR, u"2"},
    {LOCALE_SDAYNAME1, u"poniedzia\u0142ek"},
    {LOCALE_SDAYNAME2, u"wtorek"},
    {LOCALE_SDAYNAME3, u"\u015broda"},
    {LOCALE_SDAYNAME4, u"czwartek"},
    {LOCALE_SDAYNAME5, u"pi\u0105tek"},
    {LOCALE_SDAYNAME6, u"sobota"},
    {LOCALE_SDAYNAME7, u"niedziela"},
    {LOCALE_SABBREVDAYNAME1, u"Pn"},
    {LOCALE_SABBREVDAYNAME2, u"Wt"},
    {LOCALE_SABBREVDAYNAME3, u"\u015ar"},
    {LOCALE_SABBREVDAYNAME4, u"Cz"},
    {LOCALE_SABBREVDAYNAME5, u"Pt"},
    {LOCALE_SABBREVDAYNAME6, u"So"},
    {LOCALE_SABBREVDAYNAME7, u"N"},
    {LOCALE_SMONTHNAME1, u"stycze\u0144"},
    {LOCALE_SMONTHNAME2, u"luty"},
    {LOCALE_SMONTHNAME3, u"marzec"},
    {LOCALE_SMONTHNAME4, u"kwiecie\u0144"},
    {LOCALE_SMONTHNAME5, u"maj"},
    {LOCALE_SMONTHNAME6, u"czerwiec"},
    {LOCALE_SMONTHNAME7, u"lipiec"},
    {LOCALE_SMONTHNAME8, u"sierpie\u0144"},
    {LOCALE_SMONTHNAME9, u"wrzesie\u0144"},
    {LOCALE_SMONTHNAME10, u"pa\u017adziernik"},
    {LOCALE_SMONTHNAME11, u"listopad"},
    {LOCALE_SMONTHNAME12, u"grudzie\u0144"},
    {LOCALE_SMONTHNAME13, u""},
    {LOCALE_SABBREVMONTHNAME1, u"sty"},
    {LOCALE_SABBREVMONTHNAME2, u"lut"},
    {LOCALE_SABBREVMONTHNAME3, u"mar"},
    {LOCALE_SABBREVMONTHNAME4, u"kwi"},
    {LOCALE_SABBREVMONTHNAME5, u"maj"},
    {LOCALE_SABBREVMONTHNAME6, u"cze"},
    {LOCALE_SABBREVMONTHNAME7, u"lip"},
    {LOCALE_SABBREVMONTHNAME8, u"sie"},
    {LOCALE_SABBREVMONTHNAME9, u"wrz"},
    {LOCALE_SABBREVMONTHNAME10, u"pa\u017a"},
    {LOCALE_SABBREVMONTHNAME11, u"lis"},
    {LOCALE_SABBREVMONTHNAME12, u"gru"},
    {LOCALE_SABBREVMONTHNAME13, u""},
    {LOCALE_SPOSITIVESIGN, u""},
    {LOCALE_SNEGATIVESIGN, u"-"},
    {LOCALE_IPOSSIGNPOSN, u"1"},
    {LOCALE_INEGSIGNPOSN, u"1"},
    {LOCALE_IPOSSYMPRECEDES, u"0"},
    {LOCALE_IPOSSEPBYSPACE, u"1"},
    {LOCALE_INEGSYMPRECEDES, u"0"},
    {LOCALE_INEGSEPBYSPACE, u"1"},
    {LOCALE_SISO639LANGNAME, u"pl"},
    {LOCALE_SISO3166CTRYNAME, u"PL"},
    {LOCALE_IPAPERSIZE, u"9"},
    {LOCALE_SENGCURRNAME, u"Polish Zloty"},
    {LOCALE_SNATIVECURRNAME, u"Z\u0142oty"},
    {LOCALE_SYEARMONTH, u"MMMM yyyy"},
    {LOCALE_SSORTNAME, u"Default"},
    {LOCALE_IDIGITSUBSTITUTION, u"1"},
};

// Here the default language is 0409 and not the locale's own 007f, unlike in the other three
// tables.
const entry invariant[] = {
    {LOCALE_ILANGUAGE, u"007f"},
    {LOCALE_SLANGUAGE, u"Invariant Language (Invariant Country)"},
    {LOCALE_SENGLANGUAGE, u"Invariant Language"},
    {LOCALE_SABBREVLANGNAME, u"IVL"},
    {LOCALE_SNATIVELANGNAME, u"Invariant Language"},
    {LOCALE_ICOUNTRY, u"1"},
    {LOCALE_SCOUNTRY, u"Invariant Country"},
    {LOCALE_SENGCOUNTRY, u"Invariant Country"},
    {LOCALE_SABBREVCTRYNAME, u"IVC"},
    {LOCALE_SNATIVECTRYNAME, u"Invariant Country"},
    {LOCALE_IDEFAULTLANGUAGE, u"0409"},
    {LOCALE_IDEFAULTCOUNTRY, u"1"},
    {LOCALE_IDEFAULTCODEPAGE, u"437"},
    {LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
    {LOCALE_IDEFAULTMACCODEPAGE, u"10000"},
    {LOCALE_SLIST, u","},
    {LOCALE_IMEASURE, u"0"},
    {LOCALE_SDECIMAL, u"."},
    {LOCALE_STHOUSAND, u","},
    {LOCALE_SGROUPING, u"3;0"},
    {LOCALE_IDIGITS, u"2"},
    {LOCALE_ILZERO, u"1"},
    {LOCALE_INEGNUMBER, u"1"},
    {LOCALE_SNATIVEDIGITS, u"0123456789"},
    {LOCALE_SCURRENCY, u"\u00a4"},
    {LOCALE_SINTLSYMBOL, u"XDR"},
    {LOCALE_SMONDECIMALSEP, u"."},
    {LOCALE_SMONTHOUSANDSEP, u","},
    {LOCALE_SMONGROUPING, u"3;0"},
    {LOCALE_ICURRDIGITS, u"2"},
    {LOCALE_IINTLCURRDIGITS, u"2"},
    {LOCALE_ICURRENCY, u"0"},
    {LOCALE_INEGCURR, u"0"},
    {LOCALE_SDATE, u"/"},
    {LOCALE_STIME, u":"},
    {LOCALE_SSHORTDATE, u"MM/dd/yyyy"},
    {LOCALE_SLONGDATE, u"dddd, dd MMMM yyyy"},
    {LOCALE_STIMEFORMAT, u"HH:mm:ss"},
    {LOCALE_IDATE, u"0"},
    {LOCALE_ILDATE, u"1"},
    {LOCALE_ITIME, u"1"},
    {LOCALE_ITIMEMARKPOSN, u"0"},
    {LOCALE_ICENTURY, u"1"},
    {LOCALE_ITLZERO, u"1"},
    {LOCALE_IDAYLZERO, u"1"},
    {LOCALE_IMONLZERO, u"1"},
    {LOCALE_S1159, u"AM"},
    {LOCALE_S2359, u"PM"},
    {LOCALE_ICALENDARTYPE, u"1"},
    {LOCALE_IOPTIONALCALENDAR, u"0"},
    {LOCALE_IFIRSTDAYOFWEEK, u"6"},
    {LOCALE_IFIRSTWEEKOFYEAR, u"0"},
    {LOCALE_SDAYNAME1, u"Monday"},
    {LOCALE_SDAYNAME2, u"Tuesday"},
    {LOCALE_SDAYNAME3, u"Wednesday"},
    {LOCALE_SDAYNAME4, u"Thursday"},
    {LOCALE_SDAYNAME5, u"Friday"},
    {LOCALE_SDAYNAME6, u"Saturday"},
    {LOCALE_SDAYNAME7, u"Sunday"},
    {LOCALE_SABBREVDAYNAME1, u"Mon"},
    {LOCALE_SABBREVDAYNAME2, u"Tue"},
    {LOCALE_SABBREVDAYNAME3, u"Wed"},
    {LOCALE_SABBREVDAYNAME4, u"Thu"},
    {LOCALE_SABBREVDAYNAME5, u"Fri"},
    {LOCALE_SABBREVDAYNAME6, u"Sat"},
    {LOCALE_SABBREVDAYNAME7, u"Sun"},
    {LOCALE_SMONTHNAME1, u"January"},
    {LOCALE_SMONTHNAME2, u"February"},
    {LOCALE_SMONTHNAME3, u"March"},
    {LOCALE_SMONTHNAME4, u"April"},
    {LOCALE_SMONTHNAME5, u"May"},
    {LOCALE_SMONTHNAME6, u"June"},
    {LOCALE_SMONTHNAME7, u"July"},
    {LOCALE_SMONTHNAME8, u"August"},
    {LOCALE_SMONTHNAME9, u"September"},
    {LOCALE_SMONTHNAME10, u"October"},
    {LOCALE_SMONTHNAME11, u"November"},
    {LOCALE_SMONTHNAME12, u"December"},
    {LOCALE_SMONTHNAME13, u""},
    {LOCALE_SABBREVMONTHNAME1, u"Jan"},
    {LOCALE_SABBREVMONTHNAME2, u"Feb"},
    {LOCALE_SABBREVMONTHNAME3, u"Mar"},
    {LOCALE_SABBREVMONTHNAME4, u"Apr"},
    {LOCALE_SABBREVMONTHNAME5, u"May"},
    {LOCALE_SABBREVMONTHNAME6, u"Jun"},
    {LOCALE_SABBREVMONTHNAME7, u"Jul"},
    {LOCALE_SABBREVMONTHNAME8, u"Aug"},
    {LOCALE_SABBREVMONTHNAME9, u"Sep"},
    {LOCALE_SABBREVMONTHNAME10, u"Oct"},
    {LOCALE_SABBREVMONTHNAME11, u"Nov"},
    {LOCALE_SABBREVMONTHNAME12, u"Dec"},
    {LOCALE_SABBREVMONTHNAME13, u""},
    {LOCALE_SPOSITIVESIGN, u"+"},
    {LOCALE_SNEGATIVESIGN, u"-"},
    {LOCALE_IPOSSIGNPOSN, u"3"},
    {LOCALE_INEGSIGNPOSN, u"0"},
    {LOCALE_IPOSSYMPRECEDES, u"1"},
    {LOCALE_IPOSSEPBYSPACE, u"0"},
    {LOCALE_INEGSYMPRECEDES, u"1"},
    {LOCALE_INEGSEPBYSPACE, u"0"},
    {LOCALE_SISO639LANGNAME, u"iv"},
    {LOCALE_SISO3166CTRYNAME, u"IV"},
    {LOCALE_IPAPERSIZE, u"9"},
    {LOCALE_SENGCURRNAME, u"International Monetary Fund"},
    {LOCALE_SNATIVECURRNAME, u"International Monetary Fund"},
    {LOCALE_SYEARMONTH, u"yyyy MMMM"},
    {LOCALE_SSORTNAME, u"Default"},
    {LOCALE_IDIGITSUBSTITUTION, u"1"},
};

// Pairs a language with its entries. The language is the low word of a locale identifier, without
// the sort order.
struct locale_table {
    LANGID language;
    const entry *entries;
    size_t count;
};

// Must be given the array itself: sizeof on a pointer would produce a wrong count.
#define TABLE(lang, entries) {lang, entries, sizeof(entries) / sizeof(entries[0])}
// A locale is known to the calls below exactly when it has a row here.
const locale_table locales[] = {
    TABLE(0x0409, english_us),
    TABLE(0x040C, french_france),
    TABLE(0x0415, polish_poland),
    TABLE(0x007F, invariant),
};
#undef TABLE

// The types whose values are numbers, and so may be asked for with
// LOCALE_RETURN_NUMBER; the language identifiers are written in hex.
struct number_type {
    LCTYPE type;
    // The base in which the text is parsed; number_base returns 0 for a type that is not listed.
    int base;
};
// Items that merely contain digits are left out, so asking for LOCALE_SGROUPING, "3;0", as a
// number fails.
const number_type number_types[] = {
    {LOCALE_ILANGUAGE, 16},         {LOCALE_IDEFAULTLANGUAGE, 16},  {LOCALE_ICOUNTRY, 10},
    {LOCALE_IDEFAULTCOUNTRY, 10},   {LOCALE_IDEFAULTCODEPAGE, 10},  {LOCALE_IDEFAULTANSICODEPAGE, 10},
    {LOCALE_IDEFAULTMACCODEPAGE, 10}, {LOCALE_IMEASURE, 10},        {LOCALE_IDIGITS, 10},
    {LOCALE_ILZERO, 10},            {LOCALE_INEGNUMBER, 10},        {LOCALE_ICURRDIGITS, 10},
    {LOCALE_IINTLCURRDIGITS, 10},   {LOCALE_ICURRENCY, 10},         {LOCALE_INEGCURR, 10},
    {LOCALE_IDATE, 10},             {LOCALE_ILDATE, 10},            {LOCALE_ITIME, 10},
    {LOCALE_ITIMEMARKPOSN, 10},     {LOCALE_ICENTURY, 10},          {LOCALE_ITLZERO, 10},
    {LOCALE_IDAYLZERO, 10},         {LOCALE_IMONLZERO, 10},         {LOCALE_ICALENDARTYPE, 10},
    {LOCALE_IOPTIONALCALENDAR, 10}, {LOCALE_IFIRSTDAYOFWEEK, 10},   {LOCALE_IFIRSTWEEKOFYEAR, 10},
    {LOCALE_IPOSSIGNPOSN, 10},      {LOCALE_INEGSIGNPOSN, 10},      {LOCALE_IPOSSYMPRECEDES, 10},
    {LOCALE_IPOSSEPBYSPACE, 10},    {LOCALE_INEGSYMPRECEDES, 10},   {LOCALE_INEGSEPBYSPACE, 10},
    {LOCALE_IPAPERSIZE, 10},        {LOCALE_IDIGITSUBSTITUTION, 10},
};

// The default identifiers resolve to this one, so it needs a row in locales.
const LCID system_locale = 0x0409;

// 0 means that the thread has set none, and GetThreadLocale then falls back on the user default.
thread_local LCID thread_locale = 0;

// Returns null for an unknown locale and leaves the last error to the caller. A language is not
// replaced by a relative: 0x0C0C, French of Canada, does not find the French table.
const locale_table *find_locale(LCID lcid)
{
    // Defaults and neutral languages are resolved first, as the table holds specific languages
    // only: 0x000C arrives at the loop as 0x040C.
    lcid = ConvertDefaultLocale(lcid);
    if (lcid >> 16) /* only the default sort, in its default version */
        return nullptr;
    for (const locale_table &t : locales)
        if (t.language == LANGIDFROMLCID(lcid))
            return &t;
    return nullptr;
}

int number_base(LCTYPE type)
{
    for (const number_type &n : number_types)
        if (n.type == type)
            return n.base;
    return 0;
}

// The wide value of one locale item: 0 with the last error set when the
// locale or the type is unknown.
int locale_value(LCID lcid, LCTYPE type, const WCHAR **value)
{
    // The result points into a constant table, so it stays valid for the life of the program and
    // must not be freed.
    const locale_table *t = find_locale(lcid);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // These bits modify the request and are not part of the item's number, so they have to go
    // before the exact comparison below.
    type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    for (size_t i = 0; i < t->count; i++)
        if (t->entries[i].type == type) {
            *value = t->entries[i].value;
            return 1;
        }
    // A known locale without the item gives a different error from an unknown locale.
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
}

// The number of a numeric locale item (LOCALE_RETURN_NUMBER).
int locale_number(LCID lcid, LCTYPE type, DWORD *number)
{
    const WCHAR *text;
    if (!locale_value(lcid, type, &text))
        return 0;
    // The modifier bits are removed again, because locale_value stripped only its own copy of the
    // type.
    int base = number_base(type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER));
    if (!base) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    DWORD n = 0;
    for (; *text; text++) {
        unsigned c = *text, digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digit = (c | 0x20) - 'a' + 10;
        else
            break;
        // For "040c" in base 16, n goes 0, 4, 64 and then 64 * 16 + 12 = 1036, which is 0x040C.
        // The loop ends at the first character that is no digit of the base.
        n = n * base + digit;
    }
    *number = n;
    return 1;
}

} // namespace

// Replaces default and neutral identifiers by specific ones and returns everything else as it
// came, even if no such locale exists; the check is left to find_locale.
extern "C" LCID WINAPI ConvertDefaultLocale(LCID lcid)
{
    LANGID lang = LANGIDFROMLCID(lcid);
    // The primary language is the low 10 bits and the sublanguage the 6 above: 0x040C splits into
    // 0x0C and 1.
    WORD primary = PRIMARYLANGID(lang), sub = SUBLANGID(lang);
    if (lcid == LOCALE_SYSTEM_DEFAULT)
        return GetSystemDefaultLCID();
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL)
        return GetUserDefaultLCID();
    // Catches identifiers with no language but some other sublanguage, as 0x0C00, which becomes
    // the user default.
    if (primary == LANG_NEUTRAL && (lcid >> 16) == 0)
        return sub == SUBLANG_SYS_DEFAULT ? GetSystemDefaultLCID() : GetUserDefaultLCID();
    // A language without a country gets its default sublanguage and keeps its sort order: 0x0015
    // becomes 0x0415. The invariant locale 0x007F has sublanguage 0 by design and must not turn
    // into 0x047F.
    if (sub == SUBLANG_NEUTRAL && primary != LANG_INVARIANT)
        return MAKELCID(MAKELANGID(primary, SUBLANG_DEFAULT), SORTIDFROMLCID(lcid));
    return lcid;
}

// The two defaults share one constant, so the system and the user locale cannot differ.
extern "C" LCID WINAPI GetUserDefaultLCID(void) { return system_locale; }
extern "C" LCID WINAPI GetSystemDefaultLCID(void) { return system_locale; }
extern "C" LANGID WINAPI GetUserDefaultLangID(void) { return LANGIDFROMLCID(GetUserDefaultLCID()); }
extern "C" LANGID WINAPI GetSystemDefaultLangID(void) { return LANGIDFROMLCID(GetSystemDefaultLCID()); }

extern "C" LCID WINAPI GetThreadLocale(void) { return thread_locale ? thread_locale : GetUserDefaultLCID(); }

extern "C" BOOL WINAPI SetThreadLocale(LCID lcid)
{
    if (!find_locale(lcid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The resolved form is stored, so setting LOCALE_USER_DEFAULT makes GetThreadLocale return
    // 0x0409, and the stored value cannot be mistaken for the unset 0.
    thread_locale = ConvertDefaultLocale(lcid);
    return TRUE;
}

extern "C" BOOL WINAPI IsValidLocale(LCID lcid, DWORD flags)
{
    // Exactly one of the two flags is accepted, not their combination. Both get the same answer,
    // as a known locale counts as installed and as supported.
    if (flags != LCID_INSTALLED && flags != LCID_SUPPORTED)
        return FALSE;
    return find_locale(lcid) != nullptr;
}

extern "C" int WINAPI GetLocaleInfoW(LCID lcid, LCTYPE type, LPWSTR data, int count)
{
    // A null buffer is allowed only together with a count of 0, which asks for the size.
    if (count < 0 || (!data && count)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (type & LOCALE_RETURN_NUMBER) {
        DWORD number;
        if (!locale_number(lcid, type, &number))
            return 0;
        // The count is in wide characters, so a 4-byte number takes 4 / 2 = 2 of them. No
        // terminator is added.
        const int needed = sizeof(DWORD) / sizeof(WCHAR);
        if (count == 0)
            return needed;
        if (count < needed) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        // Copied bytewise, since a buffer of wide characters need not be aligned for a DWORD.
        memcpy(data, &number, sizeof(number));
        return needed;
    }
    const WCHAR *value;
    if (!locale_value(lcid, type, &value))
        return 0;
    // The terminator counts: "M/d/yyyy" has 8 characters, so 9 are needed and 18 bytes are copied.
    // A buffer that is too small is left untouched.
    int needed = lstrlenW(value) + 1;
    if (count == 0)
        return needed;
    if (count < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(data, value, needed * sizeof(WCHAR));
    return needed;
}

// The narrow value is the wide one in the ANSI code page.
extern "C" int WINAPI GetLocaleInfoA(LCID lcid, LCTYPE type, LPSTR data, int count)
{
    if (count < 0 || (!data && count)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (type & LOCALE_RETURN_NUMBER) {
        DWORD number;
        if (!locale_number(lcid, type, &number))
            return 0;
        // In the narrow call the count is in bytes, so the same number needs 4.
        const int needed = sizeof(DWORD);
        if (count == 0)
            return needed;
        if (count < needed) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        memcpy(data, &number, sizeof(number));
        return needed;
    }
    const WCHAR *value;
    if (!locale_value(lcid, type, &value))
        return 0;
    // The length -1 makes the conversion include the terminator, and a count of 0 makes it return
    // the size needed, which matches the wide call.
    return WideCharToMultiByte(CP_ACP, 0, value, -1, data, count, nullptr, nullptr);
}

// String comparison.  CompareString sorts as the platform's word sort does
// for the layer's locales, in levels: first the letters by alphabet (accents
// and case aside), digits before letters and other symbols before digits;
// then the accents; then the case, lower case first; last the hyphens and
// apostrophes, which a word sort leaves out of the first levels
// (SORT_STRINGSORT makes them ordinary symbols).  Full-width forms sort with
// their ASCII characters, after them on the level of case.  The Latin letters with
// accents sort with their base letters; 'ß', 'æ' and 'œ' are "ss", "ae" and
// "oe".
namespace {

// What one character contributes to the comparison. Most characters give one element, the sharp s
// and the two ligatures give two, and the hyphens and apostrophes of a word sort give none.
struct sort_element {
    DWORD primary;   // 0: none (a combining mark)
    // Holds the whole lower-case accented letter or the combining mark, 0 for a plain one: 0xE9
    // for an acute e in either case.
    WORD secondary;  // the accent
    // The two bits combine, so a full-width capital has 3.
    BYTE tertiary;   // 1 for upper case, 2 for a full-width form
    bool symbol;     // dropped by NORM_IGNORESYMBOLS
};

// The groups lie 0x10000 apart, so adding a 16-bit character code never reaches the next group.
// Their order is what puts symbols before digits, digits before Latin letters and other scripts
// last.
enum : DWORD { symbol_weight = 0x10000, digit_weight = 0x20000, letter_weight = 0x30000, other_weight = 0x40000 };

bool is_upper_latin(WCHAR c)
{
    if (c >= 'A' && c <= 'Z')
        return true;
    // 0xD7 is the multiplication sign, in the middle of the capitals.
    if (c >= 0xC0 && c <= 0xDE)
        return c != 0xD7;
    // In this block capital and small letter are neighbours. The capital is the even one here, the
    // odd one from 0x139 and the even one again from 0x14A, because single letters at 0x138 and
    // 0x149 shift the pairs.
    if (c >= 0x100 && c <= 0x137)
        return !(c & 1);
    if (c >= 0x139 && c <= 0x148)
        return c & 1;
    if (c >= 0x14A && c <= 0x177)
        return !(c & 1);
    // The capital of 0xFF, whose partner lies outside this block, so lower_latin and upper_latin
    // treat the pair separately.
    if (c == 0x178)
        return true;
    if (c >= 0x179 && c <= 0x17E)
        return c & 1;
    return false;
}

// The lower-case form of an upper-case Latin letter.
WCHAR lower_latin(WCHAR c)
{
    if (!is_upper_latin(c))
        return c;
    // Below 0x100 the two cases are 0x20 apart: 'A' 0x41 and 'a' 0x61, 0xC9 and 0xE9.
    if (c < 0x100)
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if (c == 0x130)
        return 'i';
    return c + 1;
}

// The upper-case form of a lower-case Latin letter; other characters (and
// the letters without a single upper-case form, as 'ß') stay as they are.
WCHAR upper_latin(WCHAR c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    // 0xF7 is the division sign and has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (c == 0x131)
        return 'I';
    // The letter before c is its capital only if it maps back to c: 0x142 gives 0x141. The second
    // test is needed for 0x179, whose neighbour 0x178 is a capital but belongs to 0xFF.
    if (c > 0x100 && c <= 0x17E && is_upper_latin(c - 1) && lower_latin(c - 1) == c)
        return c - 1;
    return c;
}

void push(std::vector<sort_element> &out, DWORD primary, WORD secondary, BYTE tertiary, bool symbol = false)
{
    out.push_back({primary, secondary, tertiary, symbol});
}

// The sort elements of one string; hyphens and apostrophes of a word sort
// go to `specials` as (position, character).
void sort_elements(const WCHAR *s, int n, DWORD flags, std::vector<sort_element> &out,
                   std::vector<DWORD> &specials)
{
    for (int i = 0; i < n; i++) {
        WCHAR c = s[i];
        // A full-width form sorts as its ASCII character, differing in width.
        BYTE width = 0;
        // 0xFF21, the full-width A, becomes 0x41. The folding comes first, so that all the tests
        // below treat both widths alike.
        if (c >= 0xFF01 && c <= 0xFF5E) {
            c = static_cast<WCHAR>(c - 0xFEE0);
            width = 2;
        }
        // A word sort keeps these out of the elements, so "co-op" and "coop" are equal on the
        // first three levels. With SORT_STRINGSORT they go on to the symbol branch.
        if ((c == '-' || c == '\'') && !(flags & SORT_STRINGSORT)) {
            // The position is the number of elements so far and fills the high half: the hyphen of
            // "co-op" is 2 << 16 | 0x2D = 0x2002D. When symbols are ignored, nothing is recorded.
            if (!(flags & NORM_IGNORESYMBOLS))
                specials.push_back(static_cast<DWORD>(out.size()) << 16 | c);
            continue;
        }
        BYTE upper = static_cast<BYTE>((is_upper_latin(c) ? 1 : 0) | width);
        WCHAR lower = lower_latin(c);
        if (c >= '0' && c <= '9') {
            push(out, digit_weight + (c - '0'), 0, width);
        } else if ((lower >= 'a' && lower <= 'z')) {
            // 'b' gets 0x30004 and 'z' 0x30064. Both cases share the weight, and only the tertiary
            // value tells them apart.
            push(out, letter_weight + (lower - 'a') * 4, 0, upper);
        } else if (lower == 0xDF) { // sharp s
            // Two plain elements for s, so the letter compares equal to "ss" on every level.
            push(out, letter_weight + ('s' - 'a') * 4, 0, width);
            push(out, letter_weight + ('s' - 'a') * 4, 0, width);
        } else if (lower == 0xE6 || lower == 0x153) { // ae and oe ligatures
            // Both halves carry the case of the ligature, so the capital one equals "AE" or "OE"
            // rather than a mixed pair.
            push(out, letter_weight + ((lower == 0xE6 ? 'a' : 'o') - 'a') * 4, 0, upper);
            push(out, letter_weight + ('e' - 'a') * 4, 0, upper);
        } else if (char base = latin_base_letter(lower)) {
            // The base letter decides the first level and the accented letter itself the second,
            // so words differing only in accents stay together.
            push(out, letter_weight + (base - 'a') * 4, lower, upper);
        } else if (c >= 0x300 && c <= 0x36F) {
            push(out, 0, c, 0); // a combining mark is an accent only
        } else if (c < 0x80 || (c >= 0x80 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF)) {
            // Symbols order by character code. The space is one of them, so with
            // NORM_IGNORESYMBOLS "a b" equals "ab".
            push(out, symbol_weight + c, 0, width, true);
        } else {
            // Characters of other scripts order by code, after all Latin letters with a base
            // letter.
            push(out, other_weight + lower, 0, upper);
        }
    }
}

// Returns -1, 0 or 1. A later level counts only when all earlier ones are equal, so a difference
// in letters near the end outweighs one in case or accent at the start.
int compare_strings(const WCHAR *a, int na, const WCHAR *b, int nb, DWORD flags)
{
    std::vector<sort_element> ea, eb;
    std::vector<DWORD> sa, sb;
    sort_elements(a, na, flags, ea, sa);
    sort_elements(b, nb, flags, eb, sb);
    // Ordinary symbols are removed here, including the hyphens and apostrophes that
    // SORT_STRINGSORT made into elements.
    if (flags & NORM_IGNORESYMBOLS) {
        std::erase_if(ea, [](const sort_element &e) { return e.symbol; });
        std::erase_if(eb, [](const sort_element &e) { return e.symbol; });
    }
    // Compares both strings by one field of their elements. Only the first level skips zeros, so
    // that a combining mark there neither shifts the letters after it nor makes the string longer.
    auto by_level = [&](auto key, bool skip_zero) -> int {
        size_t i = 0, j = 0;
        for (;;) {
            while (skip_zero && i < ea.size() && key(ea[i]) == 0)
                i++;
            while (skip_zero && j < eb.size() && key(eb[j]) == 0)
                j++;
            // If both end together the result is 0 - 0 = 0; if only the first has ended it is 0 -
            // 1 = -1, so a prefix sorts before the longer string.
            if (i == ea.size() || j == eb.size())
                return (i == ea.size() ? 0 : 1) - (j == eb.size() ? 0 : 1);
            DWORD ka = key(ea[i]), kb = key(eb[j]);
            if (ka != kb)
                return ka < kb ? -1 : 1;
            i++;
            j++;
        }
    };
    int r = by_level([](const sort_element &e) { return e.primary; }, true);
    // Plain letters have 0 and sort first: "cote" comes before the same word with a circumflex on
    // the o, 0 against 0xF4.
    if (!r && !(flags & NORM_IGNORENONSPACE))
        r = by_level([](const sort_element &e) { return static_cast<DWORD>(e.secondary); }, false);
    // The third level is case and width.
    DWORD third = (flags & NORM_IGNORECASE ? 0 : 1) | (flags & NORM_IGNOREWIDTH ? 0 : 2);
    // The mask keeps the case bit, the width bit or both. 'A' has 1 and a full-width 'a' has 2, so
    // 'A' comes first; with NORM_IGNOREWIDTH it is 1 against 0 and 'A' comes last.
    if (!r && third)
        r = by_level([third](const sort_element &e) { return static_cast<DWORD>(e.tertiary & third); }, false);
    if (!r) {
        // The position is in the high half and decides first: "a-bc" with 0x1002D precedes "ab-c"
        // with 0x2002D. At one position the apostrophe, 0x27, precedes the hyphen, 0x2D.
        for (size_t i = 0; !r && i < sa.size() && i < sb.size(); i++)
            if (sa[i] != sb[i])
                r = sa[i] < sb[i] ? -1 : 1;
        // When one list is the start of the other, the string with fewer marks comes first, so
        // "coop" precedes "co-op".
        if (!r && sa.size() != sb.size())
            r = sa.size() < sb.size() ? -1 : 1;
    }
    return r;
}

// The accepted flags; one bit outside this set makes CompareStringW fail. NORM_IGNOREKANATYPE is
// let through and does not alter the result.
const DWORD compare_flags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | NORM_IGNOREKANATYPE |
                            NORM_IGNOREWIDTH | SORT_STRINGSORT;

std::u16string widen(LPCSTR s, int n)
{
    // A negative length means a terminated string; the terminator itself is not converted.
    if (n < 0)
        n = lstrlenA(s);
    std::u16string w;
    // An empty string skips the conversion, because MultiByteToWideChar treats a length of 0 as an
    // error.
    if (n > 0) {
        // One wide character per byte is enough room. Multi-byte characters yield fewer, so the
        // string is cut to the converted length, or to nothing if the conversion fails.
        w.resize(n);
        int got = MultiByteToWideChar(CP_ACP, 0, s, n, w.data(), n);
        w.resize(got > 0 ? got : 0);
    }
    return w;
}

} // namespace

extern "C" int WINAPI CompareStringW(LCID lcid, DWORD flags, LPCWSTR string1, int count1, LPCWSTR string2,
                                     int count2)
{
    if (!string1 || !string2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & ~compare_flags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (!find_locale(lcid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count stops before the terminator, but a given count is taken as it is. A
    // terminator counted in becomes a symbol element, so "a" with count 2 sorts after "a" with
    // count -1.
    if (count1 < 0)
        count1 = lstrlenW(string1);
    if (count2 < 0)
        count2 = lstrlenW(string2);
    // CSTR_EQUAL is 2, so the results are 1, 2 and 3 for less, equal and greater, and 0 is left
    // for failure.
    return CSTR_EQUAL + compare_strings(string1, count1, string2, count2, flags);
}

// The narrow strings are compared as their characters in the ANSI code page.
extern "C" int WINAPI CompareStringA(LCID lcid, DWORD flags, LPCSTR string1, int count1, LPCSTR string2,
                                     int count2)
{
    // Checked before widen reads the strings; flags and locale are checked by CompareStringW.
    if (!string1 || !string2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string a = widen(string1, count1), b = widen(string2, count2);
    // The lengths are passed explicitly, so zeros inside a counted string do not end it early.
    return CompareStringW(lcid, flags, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                          static_cast<int>(b.size()));
}

// Case mapping only: the Latin letters that the sort knows change case,
// one character for one, so the result is as long as the source.
extern "C" int WINAPI LCMapStringW(LCID lcid, DWORD flags, LPCWSTR source, int source_count, LPWSTR dest,
                                   int dest_count)
{
    if (!source || dest_count < 0 || (!dest && dest_count) || source_count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The comparison is exact: either flag combined with another one, or both together, is
    // refused.
    if (flags != LCMAP_UPPERCASE && flags != LCMAP_LOWERCASE) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (!find_locale(lcid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With a negative count the terminator is mapped and counted as well, so "abc" gives 4 and the
    // result is terminated. With a given count no terminator is added.
    if (source_count < 0)
        source_count = lstrlenW(source) + 1;
    // The size query comes before the buffer check, which would otherwise reject a count of 0.
    if (dest_count == 0)
        return source_count;
    if (dest_count < source_count) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Each character is read before its own place is written, so source and dest may be the same
    // buffer.
    for (int i = 0; i < source_count; i++)
        dest[i] = flags == LCMAP_UPPERCASE ? upper_latin(source[i]) : lower_latin(source[i]);
    return source_count;
}
