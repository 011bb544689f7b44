// A caller's description of a number: VarNumFromParseNum with any NUMPARSE
// (counts, flags, base shift, power of ten), any digit values and any type
// mask.  The digits lie on the heap at their exact count, so a read past
// them is seen; a success gives a type that the mask allows.
//
// Input: digit count (1 byte), out flags (4), base shift (4), power of ten
// (4), type mask (4), then the digits, one a byte.
#include <windows.h>
#include <oleauto.h>

#include "fuzz.h"

static ULONG bit_of(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: return VTBIT_I1;
    case VT_UI1: return VTBIT_UI1;
    case VT_I2: return VTBIT_I2;
    case VT_UI2: return VTBIT_UI2;
    case VT_I4: return VTBIT_I4;
    case VT_UI4: return VTBIT_UI4;
    case VT_I8: return VTBIT_I8;
    case VT_UI8: return VTBIT_UI8;
    case VT_R4: return VTBIT_R4;
    case VT_R8: return VTBIT_R8;
    case VT_CY: return VTBIT_CY;
    case VT_DECIMAL: return VTBIT_DECIMAL;
    default: return 0;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    NUMPARSE np = {};
    np.cDig = in.byte();
    np.dwOutFlags = in.dword();
    np.nBaseShift = static_cast<int>(in.dword());
    np.nPwr10 = static_cast<int>(in.dword());
    ULONG mask = in.dword();
    std::string given = in.rest_bytes();
    if (given.size() < static_cast<size_t>(np.cDig))
        np.cDig = static_cast<int>(given.size());
    BYTE *digits = new BYTE[np.cDig];
    memcpy(digits, given.data(), np.cDig);
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(VarNumFromParseNum(&np, digits, mask, &v)))
        FUZZ_CHECK(bit_of(V_VT(&v)) & mask);
    delete[] digits;
    return 0;
}
