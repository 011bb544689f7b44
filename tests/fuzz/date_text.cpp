// Date text: VarDateFromStr with any text and flags, in every locale the
// layer knows and one it does not.  The text lies on the heap at its exact
// size, so a read past it is seen; a success is a date of the years 100 to
// 9999, and a failure leaves the output alone.
//
// Input: locale (1 byte), flags (4), then the text in UTF-16LE.
#include <windows.h>
#include <oleauto.h>

#include <math.h>

#include "fuzz.h"

static const LCID locales[] = {0x0409, 0x040C, 0x0415, 0x007F, 0x0407};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    LCID lcid = locales[in.byte() % (sizeof(locales) / sizeof(locales[0]))];
    ULONG flags = in.dword();
    exact_copy<char16_t> text(in.rest_wide(), true);
    const DATE untouched = -1e300;
    DATE date = untouched;
    if (SUCCEEDED(VarDateFromStr(text.data, lcid, flags, &date)))
        /* 1 January 100 to the end of 31 December 9999; a day before 1900
           carries its time of day below its day number (-657434.5 is
           noon of the first day) */
        FUZZ_CHECK(isfinite(date) && date > -657435.0 && date < 2958466.0);
    else
        FUZZ_CHECK(date == untouched);
    return 0;
}
