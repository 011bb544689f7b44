// Floats as text: seven significant digits of the exact value, a tie going
// away from zero, trailing zeros dropped, the exponent form from 10^7 and
// below 10^-4 (decided after rounding), the locale's separator and sign.
// Dates as text: the locale's short date and time formats, to the nearest
// second, with the parts the value has or the flags ask for.
#include <windows.h>
#include <oleauto.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "check.h"

namespace {

struct text_case {
    int line;
    float value;
    LCID lcid;
    const char16_t *text;
};

const text_case cases[] = {
    {__LINE__, 654322.25f, 0x0409, u"654322.3"}, /* a tie: away from zero */
    {__LINE__, -654322.25f, 0x0409, u"-654322.3"},
    {__LINE__, 123456.75f, 0x0409, u"123456.8"},
    {__LINE__, 123456.7f, 0x0409, u"123456.7"}, /* 123456.703125 */
    {__LINE__, 9.9999995f, 0x0409, u"9.999999"}, /* the float is 9.99999904632568359375 */
    {__LINE__, 0.99999994f, 0x0409, u"0.9999999"},
    {__LINE__, 1.1f, 0x0409, u"1.1"},
    {__LINE__, 0.1f, 0x0409, u"0.1"},
    {__LINE__, 0.5f, 0x0409, u"0.5"},
    {__LINE__, 1.0f, 0x0409, u"1"},
    {__LINE__, 0.0f, 0x0409, u"0"},
    {__LINE__, -0.0f, 0x0409, u"0"},
    {__LINE__, -1.5f, 0x0409, u"-1.5"},
    {__LINE__, 100000.0f, 0x0409, u"100000"},
    {__LINE__, 1234567.0f, 0x0409, u"1234567"},
    {__LINE__, 9999999.0f, 0x0409, u"9999999"},
    /* the exponent form from seven digits before the point */
    {__LINE__, 10000000.0f, 0x0409, u"1E+07"},
    {__LINE__, 9999999.5f, 0x0409, u"1E+07"}, /* the float is 10000000 */
    {__LINE__, 12345675.0f, 0x0409, u"1.234568E+07"},
    {__LINE__, 99999995.0f, 0x0409, u"9.999999E+07"},
    {__LINE__, 16777217.0f, 0x0409, u"1.677722E+07"},
    {__LINE__, FLT_MAX, 0x0409, u"3.402823E+38"},
    {__LINE__, -1e20f, 0x0409, u"-1E+20"},
    /* and below 10^-4, after rounding */
    {__LINE__, 0.0001f, 0x0409, u"0.0001"}, /* 0.0000999999974... rounds up to 10^-4 */
    {__LINE__, 0.00012345678f, 0x0409, u"0.0001234568"},
    {__LINE__, 0.00001f, 0x0409, u"1E-05"},
    {__LINE__, 1.5e-5f, 0x0409, u"1.5E-05"},
    {__LINE__, -1.25e-10f, 0x0409, u"-1.25E-10"},
    {__LINE__, 1e-45f, 0x0409, u"1.401298E-45"},
    {__LINE__, FLT_MIN, 0x0409, u"1.175494E-38"},
    /* the locale's decimal separator */
    {__LINE__, 1.5f, 0x040C, u"1,5"},
    {__LINE__, -0.25f, 0x0415, u"-0,25"},
    {__LINE__, 1.5e-5f, 0x040C, u"1,5E-05"},
    {__LINE__, 1234567.0f, 0x040C, u"1234567"},
    {__LINE__, 2.5f, 0, u"2.5"},
    /* what has no digits */
    {__LINE__, INFINITY, 0x0409, u"1.#INF"},
    {__LINE__, -INFINITY, 0x0409, u"-1.#INF"},
};

std::string narrow(const char16_t *s, UINT n)
{
    std::string out;
    for (UINT i = 0; i < n; i++)
        out += s[i] < 128 ? static_cast<char>(s[i]) : '?';
    return out;
}

struct date_case {
    int line;
    double date;
    LCID lcid;
    ULONG flags;
    HRESULT hr;
    const char16_t *text;
};

const date_case dates[] = {
    {__LINE__, 0.0, 0x0409, 0, S_OK, u"12:00:00 AM"},
    {__LINE__, 3.34, 0x0409, 0, S_OK, u"1/2/1900 8:09:36 AM"},
    {__LINE__, 365.0, 0x0409, 0, S_OK, u"12/30/1900"},
    {__LINE__, 0.5, 0x0409, 0, S_OK, u"12:00:00 PM"},
    {__LINE__, 0.75, 0x0409, 0, S_OK, u"6:00:00 PM"},
    {__LINE__, 1.0 / 86400, 0x0409, 0, S_OK, u"12:00:01 AM"},
    /* to the nearest second: just before midnight is the next day */
    {__LINE__, 0.99999999, 0x0409, 0, S_OK, u"12/31/1899"},
    {__LINE__, 0.99998, 0x0409, 0, S_OK, u"11:59:58 PM"},
    /* before day 0 the time counts away from zero */
    {__LINE__, -1.25, 0x0409, 0, S_OK, u"12/29/1899 6:00:00 AM"},
    {__LINE__, -0.25, 0x0409, 0, S_OK, u"6:00:00 AM"},
    /* the ends of the range */
    {__LINE__, -657434.0, 0x0409, 0, S_OK, u"1/1/100"},
    {__LINE__, 2958465.99999, 0x0409, 0, S_OK, u"12/31/9999 11:59:59 PM"},
    {__LINE__, 2958465.999999, 0x0409, 0, E_INVALIDARG, nullptr},
    {__LINE__, 2958466.0, 0x0409, 0, E_INVALIDARG, nullptr},
    {__LINE__, -657435.0, 0x0409, 0, E_INVALIDARG, nullptr},
    {__LINE__, NAN, 0x0409, 0, E_INVALIDARG, nullptr},
    /* the parts asked for */
    {__LINE__, 3.34, 0x0409, VAR_DATEVALUEONLY, S_OK, u"1/2/1900"},
    {__LINE__, 3.34, 0x0409, VAR_TIMEVALUEONLY, S_OK, u"8:09:36 AM"},
    {__LINE__, 365.0, 0x0409, VAR_TIMEVALUEONLY, S_OK, u"12:00:00 AM"},
    {__LINE__, 0.25, 0x0409, VAR_DATEVALUEONLY, S_OK, u"12/30/1899"},
    {__LINE__, 3.34, 0x0409, LOCALE_NOUSEROVERRIDE, S_OK, u"1/2/1900 8:09:36 AM"},
    /* other locales, other formats */
    {__LINE__, 3.34, 0x040C, 0, S_OK, u"02/01/1900 08:09:36"},
    {__LINE__, 40000.75, 0x0415, 0, S_OK, u"2009-07-06 18:00:00"},
    {__LINE__, 40000.0, 0, 0, S_OK, u"7/6/2009"},
};

void date_texts()
{
    for (const date_case &c : dates) {
        BSTR out = nullptr;
        HRESULT hr = VarBstrFromDate(c.date, c.lcid, c.flags, &out);
        bool ok = hr == c.hr && (c.text ? out && std::u16string(out, SysStringLen(out)) == c.text : !out);
        check::that(ok, __FILE__, c.line,
                    "VarBstrFromDate: hr " + std::to_string((unsigned long)hr) + ", text '" +
                        (out ? narrow(out, SysStringLen(out)) : std::string("(null)")) + "'");
        SysFreeString(out);
    }
    CHECK(VarBstrFromDate(0.0, 0x0409, 0, nullptr) == E_INVALIDARG);
}

} // namespace

int main()
{
    date_texts();
    for (const text_case &c : cases) {
        BSTR out = nullptr;
        HRESULT hr = VarBstrFromR4(c.value, c.lcid, 0, &out);
        std::u16string want(c.text);
        bool ok = hr == S_OK && out && SysStringLen(out) == want.size() &&
                  std::u16string(out, SysStringLen(out)) == want;
        check::that(ok, __FILE__, c.line,
                    "VarBstrFromR4: hr " + std::to_string((unsigned long)hr) + ", text '" +
                        (out ? narrow(out, SysStringLen(out)) : std::string("(null)")) + "', expected '" +
                        narrow(c.text, want.size()) + "'");
        SysFreeString(out);
    }
    CHECK(VarBstrFromR4(1.0f, 0x0409, 0, nullptr) == E_INVALIDARG);
    /* user overrides do not exist: the flag changes nothing */
    BSTR out = nullptr;
    CHECK(VarBstrFromR4(0.5f, 0x0409, LOCALE_NOUSEROVERRIDE, &out) == S_OK && out &&
          std::u16string(out) == u"0.5");
    SysFreeString(out);
    return check::summary("oleaut32_text");
}
