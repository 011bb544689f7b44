// The format engine: VarFormat with any format text, first day and first
// week, and VarFormatNumber with any places and settings, on values of
// every kind that has one (integers, floats, dates, currency, decimals,
// booleans, texts, empty and null).  The format text lies on the heap at
// its exact size, so a read past it is seen; a success gives a string, a
// failure leaves NULL.
//
// Input: value kind (1 byte), value bits (8), decimal scale and sign (1),
// first day and first week (1 each), places, leading zero, parentheses and
// groups (1 each), then the format text in UTF-16LE.
#include <windows.h>
#include <oleauto.h>

#include "fuzz.h"

static const VARTYPE kinds[] = {VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_DATE, VT_CY, VT_BOOL,
                                VT_UI1, VT_I1, VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_DECIMAL, VT_BSTR, VT_ERROR};

static void check_result(HRESULT hr, BSTR out)
{
    if (SUCCEEDED(hr)) {
        FUZZ_CHECK(out != nullptr);
        FUZZ_CHECK(SysStringLen(out) < 0x10000000);
        SysFreeString(out);
    } else {
        FUZZ_CHECK(out == nullptr);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    VARTYPE vt = kinds[in.byte() % (sizeof(kinds) / sizeof(kinds[0]))];
    uint64_t bits = in.dword();
    bits |= static_cast<uint64_t>(in.dword()) << 32;
    uint8_t scale_sign = in.byte();
    int first_day = in.byte() % 9 - 1;
    int first_week = in.byte() % 6 - 1;
    int places = static_cast<int8_t>(in.byte()) % 40;
    int lead = static_cast<int8_t>(in.byte()) % 4 - 1, parens = static_cast<int8_t>(in.byte()) % 4 - 1,
        groups = static_cast<int8_t>(in.byte()) % 4 - 1;
    exact_copy<char16_t> format(in.rest_wide(), true);

    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = vt;
    switch (vt) {
    case VT_DECIMAL:
        V_DECIMAL(&v).Lo64 = bits;
        V_DECIMAL(&v).Hi32 = static_cast<ULONG>(bits >> 13);
        V_DECIMAL(&v).scale = scale_sign & 0x3F;
        V_DECIMAL(&v).sign = scale_sign & 0x80;
        V_VT(&v) = VT_DECIMAL;
        break;
    case VT_BSTR: {
        /* up to four characters from the value's bits */
        WCHAR chars[4];
        for (int i = 0; i < 4; i++)
            chars[i] = static_cast<WCHAR>(bits >> (16 * i));
        V_BSTR(&v) = SysAllocStringLen(chars, scale_sign % 5);
        break;
    }
    default:
        memcpy(&V_I8(&v), &bits, sizeof(bits));
        break;
    }

    BSTR out = reinterpret_cast<BSTR>(1);
    check_result(VarFormat(&v, reinterpret_cast<LPOLESTR>(format.data), first_day, first_week, 0, &out), out);
    out = reinterpret_cast<BSTR>(1);
    check_result(VarFormatNumber(&v, places, lead, parens, groups, 0, &out), out);
    if (vt == VT_BSTR)
        SysFreeString(V_BSTR(&v));
    return 0;
}
