// The digit array of VarParseNumFromStr byte by byte: exactly the digits
// it reports plus the trailing zeros it stores, nothing past them, nothing
// past the caller's capacity however long the text; and what hexadecimal
// and octal texts give in the signed integer targets.
#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <string>

#include "check.h"

namespace {

const int FF = 255;

struct digits_case {
    int line;
    const char16_t *text;
    ULONG in_flags;
    int capacity;
    int digits;     /* cDig on return */
    ULONG out_flags;
    int pwr10;
    const char *bytes; /* the whole array's prefix: one digit per character, '.' untouched */
};

/* Every row checks the array up to 64 bytes: the listed bytes, then 0xFF. */
void digit_arrays()
{
    const ULONG DE = NUMPRS_DECIMAL, TH = NUMPRS_THOUSANDS, EX = NUMPRS_EXPONENT, HO = NUMPRS_HEX_OCT,
                INX = NUMPRS_INEXACT, NEG = NUMPRS_NEG, LM = NUMPRS_LEADING_MINUS;
    static const digits_case cases[] = {
        /* trailing zeros are stored, not counted, and nothing after them */
        {__LINE__, u"10", 0, 128, 1, 0, 1, "10"},
        {__LINE__, u"1,000", TH, 128, 1, TH, 3, "1000"},
        {__LINE__, u"1,000.0", TH, 128, 1, TH, 3, "1000"},
        {__LINE__, u"1.5e20", DE | EX, 128, 2, DE | EX, 19, "15"},
        {__LINE__, u"1.5e-20", DE | EX, 128, 2, DE | EX, -21, "15"},
        {__LINE__, u"-0.51", NUMPRS_STD, 128, 2, LM | DE | NEG, -2, "51"},
        {__LINE__, u"1.500", DE, 128, 2, DE, -1, "1500"},
        /* a text longer than the capacity: the first digits, the power of
           ten for the integer digits dropped, INEXACT for a non-zero one */
        {__LINE__, u"123456789012", 0, 4, 4, INX, 8, "1234"},
        {__LINE__, u"99999", 0, 2, 2, INX, 3, "99"},
        {__LINE__, u"10000", 0, 2, 1, 0, 4, "10"},
        {__LINE__, u"0.000123456", DE, 3, 3, DE | INX, -6, "123"},
        {__LINE__, u"12.30000", DE, 3, 3, DE, -1, "123"},
        {__LINE__, u"1.00000000000000000000000000000000000000000000000000000000000000000000001", DE, 64, 1,
         DE | INX, 0, "1000000000000000000000000000000000000000000000000000000000000000"},
        /* hexadecimal and octal digits beyond the capacity */
        {__LINE__, u"&H123456", HO, 2, 2, HO | INX, 0, "12"},
        {__LINE__, u"&H120000", HO, 2, 2, HO, 0, "12"},
        {__LINE__, u"&O7654321", HO, 3, 3, HO | INX, 0, "765"},
    };
    for (const digits_case &c : cases) {
        BYTE digits[128];
        std::memset(digits, 0xFF, sizeof(digits));
        NUMPARSE np;
        std::memset(&np, 0xFF, sizeof(np));
        np.cDig = c.capacity;
        np.dwInFlags = c.in_flags;
        HRESULT hr = VarParseNumFromStr(c.text, 1033, 0, &np, digits);
        std::string what = "case at line " + std::to_string(c.line);
        if (!check::that(hr == S_OK, __FILE__, c.line, what + ": hr " + std::to_string((unsigned long)hr)))
            continue;
        check::that(np.cDig == c.digits && np.dwOutFlags == c.out_flags && np.nPwr10 == c.pwr10, __FILE__, c.line,
                    what + ": cDig " + std::to_string(np.cDig) + " flags " + std::to_string(np.dwOutFlags) +
                        " pwr10 " + std::to_string(np.nPwr10));
        std::string got, want;
        size_t n = strlen(c.bytes);
        for (size_t i = 0; i < 72; i++) {
            got += digits[i] == FF ? '.' : static_cast<char>('0' + (digits[i] % 10));
            want += i < n ? c.bytes[i] : '.';
        }
        check::that(got == want, __FILE__, c.line, what + ": digits " + got);
    }
}

/* A hexadecimal or octal number is an unsigned value, not a bit pattern of
   the target's width: &HFFFF is 65535 in every target. */
void hexadecimal_into_signed()
{
    SHORT i2 = 7;
    CHECK(VarI2FromStr(u"&HFFFF", 1033, 0, &i2) == DISP_E_OVERFLOW && i2 == 7);
    CHECK(VarI2FromStr(u"&H7FFF", 1033, 0, &i2) == S_OK && i2 == 32767);
    CHECK(VarI2FromStr(u"-&H8000", 1033, 0, &i2) == S_OK && i2 == -32768);
    CHECK(VarI2FromStr(u"&O177777", 1033, 0, &i2) == DISP_E_OVERFLOW && i2 == -32768);
    USHORT ui2 = 0;
    CHECK(VarUI2FromStr(u"&HFFFF", 1033, 0, &ui2) == S_OK && ui2 == 65535);
    LONG i4 = 7;
    CHECK(VarI4FromStr(u"&HFFFF", 1033, 0, &i4) == S_OK && i4 == 65535);
    CHECK(VarI4FromStr(u"&HFFFFFFFF", 1033, 0, &i4) == DISP_E_OVERFLOW && i4 == 65535);
    CHECK(VarI4FromStr(u"-&H80000000", 1033, 0, &i4) == S_OK && i4 == -2147483647 - 1);
    ULONG ui4 = 0;
    CHECK(VarUI4FromStr(u"&HFFFFFFFF", 1033, 0, &ui4) == S_OK && ui4 == 0xFFFFFFFFu);
    LONG64 i8 = 0;
    CHECK(VarI8FromStr(u"&HFFFFFFFF", 1033, 0, &i8) == S_OK && i8 == 0xFFFFFFFFll);
    signed char i1 = 0;
    CHECK(VarI1FromStr(u"&HFF", 1033, 0, &i1) == DISP_E_OVERFLOW && i1 == 0);

    /* the type chosen from a mask follows the value too */
    BYTE digits[16];
    NUMPARSE np = {16, NUMPRS_HEX_OCT, 0, 0, 0, 0};
    CHECK(VarParseNumFromStr(u"&HFFFF", 1033, 0, &np, digits) == S_OK);
    VARIANT v;
    VariantInit(&v);
    const ULONG ints = VTBIT_I1 | VTBIT_UI1 | VTBIT_I2 | VTBIT_UI2 | VTBIT_I4 | VTBIT_UI4 | VTBIT_I8 | VTBIT_UI8;
    CHECK(VarNumFromParseNum(&np, digits, ints, &v) == S_OK && V_VT(&v) == VT_UI2 && V_UI2(&v) == 65535);
    CHECK(VarNumFromParseNum(&np, digits, VTBIT_I2, &v) == DISP_E_OVERFLOW);
    CHECK(VarNumFromParseNum(&np, digits, VTBIT_I2 | VTBIT_I4, &v) == S_OK && V_VT(&v) == VT_I4 &&
          V_I4(&v) == 65535);
}

} // namespace

int main()
{
    digit_arrays();
    hexadecimal_into_signed();
    return check::summary("oleaut32_digits");
}
