// The conversions read the separators of the locale they are given, and
// keep them per locale: texts in English and French forms, converted from
// many threads at once with the locales interleaved.
#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "check.h"

namespace {

const LCID english = 0x0409, french = 0x040C;

struct text_case {
    int line;
    LCID lcid;
    const char16_t *text;
    HRESULT hr;
    LONG value;
};

// Halves go to the even neighbour, so 1234.5 gives 1234 and 1235.5 gives 1236. The no-break space
// groups digits in French and is refused in English, just as the point is refused in French.
const text_case cases[] = {
    {__LINE__, english, u"1,234.5", S_OK, 1234},
    {__LINE__, english, u"1.5", S_OK, 2},
    {__LINE__, english, u"$1,235.5", S_OK, 1236},
    {__LINE__, 0, u"2.5", S_OK, 2},
    {__LINE__, french, u"1,5", S_OK, 2},
    {__LINE__, french, u"2,5", S_OK, 2},
    {__LINE__, french, u"1\u00a0234,5", S_OK, 1234},
    {__LINE__, french, u"1.5", DISP_E_TYPEMISMATCH, 0},
    {__LINE__, french, u"-3,5", S_OK, -4},
    {__LINE__, english, u"1\u00a0234", DISP_E_TYPEMISMATCH, 0},
};

bool run_case(const text_case &c)
{
    // The value -77 appears in no row, so a failed conversion that wrote to its output is caught.
    LONG out = -77;
    HRESULT hr = VarI4FromStr(c.text, c.lcid, 0, &out);
    return hr == c.hr && (hr == S_OK ? out == c.value : out == -77);
}

/* More locales than any small table keeps: the English-speaking and East
   Asian locales all write "1,234.5"; French and Polish, first asked after
   them, still read theirs, and so do the first ones asked. */
void many_locales()
{
    static const LCID period_locales[] = {0x0409, 0x0809, 0x0C09, 0x1009, 0x1409, 0x1809, 0x2009,
                                          0x2409, 0x2809, 0x2C09, 0x3009, 0x3409, 0x4009, 0x4409,
                                          0x4809, 0x0411, 0x0804, 0x0404, 0x0412, 0x0C04, 0x1004};
    for (int round = 0; round < 2; round++) {
        for (LCID lcid : period_locales) {
            LONG out = 0;
            HRESULT hr = VarI4FromStr(u"1,234.5", lcid, 0, &out);
            CHECK_MSG(hr == S_OK && out == 1234, "locale " + std::to_string(lcid) + ": " + std::to_string(out));
            DOUBLE real = 0;
            hr = VarR8FromStr(u"-0.25", lcid, 0, &real);
            CHECK_MSG(hr == S_OK && real == -0.25, "locale " + std::to_string(lcid) + " real");
        }
        static const LCID comma_locales[] = {0x040C, 0x0415};
        for (LCID lcid : comma_locales) {
            LONG out = 0;
            HRESULT hr = VarI4FromStr(u"1\u00a0234,5", lcid, 0, &out);
            CHECK_MSG(hr == S_OK && out == 1234, "locale " + std::to_string(lcid) + ": " + std::to_string(out));
            hr = VarI4FromStr(u"1.5", lcid, 0, &out);
            CHECK_MSG(hr == DISP_E_TYPEMISMATCH, "locale " + std::to_string(lcid) + " with a period");
        }
    }
    /* the invariant locale has a currency sign of its own */
    LONG out = 0;
    CHECK(VarI4FromStr(u"\u00a43", 0x007F, 0, &out) == S_OK && out == 3);
    CHECK(VarI4FromStr(u"$3", 0x007F, 0, &out) == DISP_E_TYPEMISMATCH);
    CHECK(VarI4FromStr(u"3 z\u0142", 0x0415, 0, &out) == S_OK && out == 3);
    CHECK(VarI4FromStr(u"3\u20ac", 0x040C, 0, &out) == S_OK && out == 3);
    CHECK(VarI4FromStr(u"\u20ac3", 0x0409, 0, &out) == DISP_E_TYPEMISMATCH);
    /* the sort order of an LCID does not change its separators */
    CHECK(VarI4FromStr(u"2,5", MAKELCID(0x040C, 1), 0, &out) == S_OK && out == 2);
    CHECK(VarI4FromStr(u"2.5", MAKELCID(0x040C, 1), 0, &out) == DISP_E_TYPEMISMATCH);
    CHECK(VarI4FromStr(u"3,5", MAKELCID(0x0415, 2), 0, &out) == S_OK && out == 4);
}

} // namespace

int main()
{
    many_locales();
    for (const text_case &c : cases)
        check::that(run_case(c), __FILE__, c.line, "text case");

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([t, &wrong] {
            const size_t count = sizeof(cases) / sizeof(cases[0]);
            for (int i = 0; i < 2000; i++)
                if (!run_case(cases[(i + t) % count]))
                    wrong++;
        });
    for (auto &th : threads)
        th.join();
    CHECK_MSG(wrong == 0, "conversions on 8 threads: " + std::to_string(wrong.load()) + " wrong results");
    return check::summary("oleaut32_locales");
}
