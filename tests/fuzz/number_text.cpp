// Number text: VarParseNumFromStr with any input flags and digit buffer,
// VarNumFromParseNum of what it parsed with any type mask, and every
// Var*FromStr the layer has, in every locale it knows and one it does not.
// Text and digits lie on the heap at their exact sizes, so a read past
// either is seen.
//
// Input: locale (1 byte), input flags (4), digit capacity (1), type mask
// (4), then the text in UTF-16LE.
#include <windows.h>
#include <oleauto.h>

#include "fuzz.h"

// Conversions that may not exist yet: called when they do.
#pragma weak VarR4FromStr
#pragma weak VarR8FromStr
#pragma weak VarCyFromStr
#pragma weak VarDecFromStr
#pragma weak VarBoolFromStr
#pragma weak VarDateFromStr

static const LCID locales[] = {0x0409, 0x040C, 0x0415, 0x007F, 0x0407};

static void every_from_str(const WCHAR *text, LCID lcid, ULONG flags)
{
    union {
        signed char i1;
        BYTE ui1;
        SHORT i2;
        USHORT ui2;
        LONG i4;
        ULONG ui4;
        LONG64 i8;
        ULONG64 ui8;
        FLOAT r4;
        DOUBLE r8;
        CY cy;
        DECIMAL dec;
        VARIANT_BOOL b;
        DATE date;
    } out;
    VarI1FromStr(text, lcid, flags, &out.i1);
    VarUI1FromStr(text, lcid, flags, &out.ui1);
    VarI2FromStr(text, lcid, flags, &out.i2);
    VarUI2FromStr(text, lcid, flags, &out.ui2);
    VarI4FromStr(text, lcid, flags, &out.i4);
    VarUI4FromStr(text, lcid, flags, &out.ui4);
    VarI8FromStr(text, lcid, flags, &out.i8);
    VarUI8FromStr(text, lcid, flags, &out.ui8);
    if (VarR4FromStr)
        VarR4FromStr(text, lcid, flags, &out.r4);
    if (VarR8FromStr)
        VarR8FromStr(text, lcid, flags, &out.r8);
    if (VarCyFromStr)
        VarCyFromStr(text, lcid, flags, &out.cy);
    if (VarDecFromStr)
        VarDecFromStr(text, lcid, flags, &out.dec);
    if (VarBoolFromStr)
        VarBoolFromStr(text, lcid, flags, &out.b);
    if (VarDateFromStr)
        VarDateFromStr(text, lcid, flags, &out.date);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    LCID lcid = locales[in.byte() % (sizeof(locales) / sizeof(locales[0]))];
    ULONG in_flags = in.dword();
    int capacity = in.byte() % 80;
    ULONG mask = in.dword();
    exact_copy<char16_t> copy(in.rest_wide(), true);
    const WCHAR *text = copy.data;
    size_t length = copy.length;

    BYTE *digits = new BYTE[capacity];
    NUMPARSE np = {capacity, in_flags, 0, 0, 0, 0};
    if (SUCCEEDED(VarParseNumFromStr(text, lcid, 0, &np, digits))) {
        FUZZ_CHECK(np.cDig >= 0 && np.cDig <= capacity);
        FUZZ_CHECK(np.cchUsed > 0 && static_cast<size_t>(np.cchUsed) <= length);
        FUZZ_CHECK((np.dwOutFlags & ~(in_flags | NUMPRS_NEG | NUMPRS_INEXACT)) == 0);
        FUZZ_CHECK(np.nBaseShift == 0 || np.nBaseShift == 3 || np.nBaseShift == 4);
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(VarNumFromParseNum(&np, digits, mask, &v)))
            FUZZ_CHECK(V_VT(&v) != VT_EMPTY);
    }
    every_from_str(text, lcid, 0);
    every_from_str(text, lcid, LOCALE_NOUSEROVERRIDE);
    delete[] digits;
    return 0;
}
