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

} // namespace

int main()
{
    for (const text_case &c : cases)
        check::that(run_case(c), __FILE__, c.line, "text case");

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([t, &wrong] {
            // Thread t starts at row t. With ten rows and eight threads, equal values of i pick
            // different rows, which mixes the locales. Workers just count mismatches; the report
            // waits until they are joined.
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
