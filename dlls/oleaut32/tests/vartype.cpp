/* Tests of the variant conversion functions of oleaut32: the conversions
   between the Automation scalar types and from strings. */
#include <windows.h>
#include <oleauto.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <type_traits>

#include "test.h"

/* oleaut32.dll, loaded once by the entry and kept for the whole run. */
static HMODULE oleaut32_handle;

/* The exports under test, bound by name at the start of each sub-test. */
static HRESULT (WINAPI *pVarI1FromI2)(SHORT, signed char *);
// The name after the leading p must be the export's exact name: skip_unavailable pastes p onto it
// for the variable and turns the same word into the string for GetProcAddress.
static HRESULT (WINAPI *pVarI1FromI4)(LONG, signed char *);
static HRESULT (WINAPI *pVarI1FromI8)(LONG64, signed char *);
static HRESULT (WINAPI *pVarI1FromUI1)(BYTE, signed char *);
static HRESULT (WINAPI *pVarI1FromUI2)(USHORT, signed char *);
static HRESULT (WINAPI *pVarI1FromUI4)(ULONG, signed char *);
static HRESULT (WINAPI *pVarI1FromUI8)(ULONG64, signed char *);
static HRESULT (WINAPI *pVarI1FromBool)(VARIANT_BOOL, signed char *);
static HRESULT (WINAPI *pVarI1FromR4)(FLOAT, signed char *);
static HRESULT (WINAPI *pVarI1FromR8)(DOUBLE, signed char *);
static HRESULT (WINAPI *pVarI1FromDate)(DATE, signed char *);
static HRESULT (WINAPI *pVarI1FromCy)(CY, signed char *);
// A DECIMAL travels by address while a CY and the scalars travel by value, which is why
// CONVERT_DEC passes &in and CONVERT_CY passes in itself.
static HRESULT (WINAPI *pVarI1FromDec)(DECIMAL *, signed char *);
// The text forms also take a locale and flags. CONVERT_STR fixes them at 1033 and 0;
// CONVERT_STR_EX lets a case choose its own.
static HRESULT (WINAPI *pVarI1FromStr)(OLECHAR *, LCID, ULONG, signed char *);

// These pointers start out null and get an address only from skip_unavailable. That macro casts
// the address to the declared type through decltype, so a wrong parameter list here would still
// compile and pass arguments the export does not expect.
static HRESULT (WINAPI *pVarUI1FromI1)(signed char, BYTE *);
static HRESULT (WINAPI *pVarUI1FromI2)(SHORT, BYTE *);
static HRESULT (WINAPI *pVarUI1FromI4)(LONG, BYTE *);
static HRESULT (WINAPI *pVarUI1FromI8)(LONG64, BYTE *);
static HRESULT (WINAPI *pVarUI1FromUI2)(USHORT, BYTE *);
static HRESULT (WINAPI *pVarUI1FromUI4)(ULONG, BYTE *);
static HRESULT (WINAPI *pVarUI1FromUI8)(ULONG64, BYTE *);
static HRESULT (WINAPI *pVarUI1FromBool)(VARIANT_BOOL, BYTE *);
static HRESULT (WINAPI *pVarUI1FromR4)(FLOAT, BYTE *);
static HRESULT (WINAPI *pVarUI1FromR8)(DOUBLE, BYTE *);
static HRESULT (WINAPI *pVarUI1FromDate)(DATE, BYTE *);
static HRESULT (WINAPI *pVarUI1FromCy)(CY, BYTE *);
static HRESULT (WINAPI *pVarUI1FromDec)(DECIMAL *, BYTE *);
static HRESULT (WINAPI *pVarUI1FromStr)(OLECHAR *, LCID, ULONG, BYTE *);
// test_VarUI1FromDisp binds this pointer to learn whether the export exists, and then calls the
// function by its own name.
static HRESULT (WINAPI *pVarUI1FromDisp)(IDispatch *, LCID, BYTE *);

// WINAPI matters on 32-bit x86, where the called function removes the arguments from the stack. A
// pointer type without it would leave the stack wrong after the call.
static HRESULT (WINAPI *pVarI2FromI1)(signed char, SHORT *);
static HRESULT (WINAPI *pVarI2FromI4)(LONG, SHORT *);
static HRESULT (WINAPI *pVarI2FromI8)(LONG64, SHORT *);
static HRESULT (WINAPI *pVarI2FromUI1)(BYTE, SHORT *);
static HRESULT (WINAPI *pVarI2FromUI2)(USHORT, SHORT *);
static HRESULT (WINAPI *pVarI2FromUI4)(ULONG, SHORT *);
static HRESULT (WINAPI *pVarI2FromUI8)(ULONG64, SHORT *);
static HRESULT (WINAPI *pVarI2FromBool)(VARIANT_BOOL, SHORT *);
static HRESULT (WINAPI *pVarI2FromR4)(FLOAT, SHORT *);
static HRESULT (WINAPI *pVarI2FromR8)(DOUBLE, SHORT *);
static HRESULT (WINAPI *pVarI2FromDate)(DATE, SHORT *);
static HRESULT (WINAPI *pVarI2FromCy)(CY, SHORT *);
static HRESULT (WINAPI *pVarI2FromDec)(DECIMAL *, SHORT *);
static HRESULT (WINAPI *pVarI2FromStr)(OLECHAR *, LCID, ULONG, SHORT *);

static HRESULT (WINAPI *pVarUI2FromI1)(signed char, USHORT *);
static HRESULT (WINAPI *pVarUI2FromI2)(SHORT, USHORT *);
static HRESULT (WINAPI *pVarUI2FromI4)(LONG, USHORT *);
static HRESULT (WINAPI *pVarUI2FromI8)(LONG64, USHORT *);
static HRESULT (WINAPI *pVarUI2FromUI1)(BYTE, USHORT *);
static HRESULT (WINAPI *pVarUI2FromUI4)(ULONG, USHORT *);
static HRESULT (WINAPI *pVarUI2FromUI8)(ULONG64, USHORT *);
static HRESULT (WINAPI *pVarUI2FromBool)(VARIANT_BOOL, USHORT *);
static HRESULT (WINAPI *pVarUI2FromR4)(FLOAT, USHORT *);
static HRESULT (WINAPI *pVarUI2FromR8)(DOUBLE, USHORT *);
static HRESULT (WINAPI *pVarUI2FromDate)(DATE, USHORT *);
static HRESULT (WINAPI *pVarUI2FromCy)(CY, USHORT *);
static HRESULT (WINAPI *pVarUI2FromDec)(DECIMAL *, USHORT *);
static HRESULT (WINAPI *pVarUI2FromStr)(OLECHAR *, LCID, ULONG, USHORT *);

// LONG has 32 bits on Windows in 64-bit builds too, so the limits -2147483648 and 2147483647 used
// by the VT_I4 cases hold for both.
static HRESULT (WINAPI *pVarI4FromI1)(signed char, LONG *);
static HRESULT (WINAPI *pVarI4FromI2)(SHORT, LONG *);
static HRESULT (WINAPI *pVarI4FromI8)(LONG64, LONG *);
static HRESULT (WINAPI *pVarI4FromUI1)(BYTE, LONG *);
static HRESULT (WINAPI *pVarI4FromUI2)(USHORT, LONG *);
static HRESULT (WINAPI *pVarI4FromUI4)(ULONG, LONG *);
static HRESULT (WINAPI *pVarI4FromUI8)(ULONG64, LONG *);
static HRESULT (WINAPI *pVarI4FromBool)(VARIANT_BOOL, LONG *);
static HRESULT (WINAPI *pVarI4FromR4)(FLOAT, LONG *);
static HRESULT (WINAPI *pVarI4FromR8)(DOUBLE, LONG *);
static HRESULT (WINAPI *pVarI4FromDate)(DATE, LONG *);
static HRESULT (WINAPI *pVarI4FromCy)(CY, LONG *);
static HRESULT (WINAPI *pVarI4FromDec)(DECIMAL *, LONG *);
static HRESULT (WINAPI *pVarI4FromStr)(OLECHAR *, LCID, ULONG, LONG *);

static HRESULT (WINAPI *pVarUI4FromI1)(signed char, ULONG *);
static HRESULT (WINAPI *pVarUI4FromI2)(SHORT, ULONG *);
static HRESULT (WINAPI *pVarUI4FromUI2)(USHORT, ULONG *);
static HRESULT (WINAPI *pVarUI4FromI8)(LONG64, ULONG *);
static HRESULT (WINAPI *pVarUI4FromUI1)(BYTE, ULONG *);
static HRESULT (WINAPI *pVarUI4FromI4)(LONG, ULONG *);
static HRESULT (WINAPI *pVarUI4FromUI8)(ULONG64, ULONG *);
static HRESULT (WINAPI *pVarUI4FromBool)(VARIANT_BOOL, ULONG *);
static HRESULT (WINAPI *pVarUI4FromR4)(FLOAT, ULONG *);
static HRESULT (WINAPI *pVarUI4FromR8)(DOUBLE, ULONG *);
static HRESULT (WINAPI *pVarUI4FromDate)(DATE, ULONG *);
static HRESULT (WINAPI *pVarUI4FromCy)(CY, ULONG *);
static HRESULT (WINAPI *pVarUI4FromDec)(DECIMAL *, ULONG *);
static HRESULT (WINAPI *pVarUI4FromStr)(OLECHAR *, LCID, ULONG, ULONG *);

// The 64-bit outputs cannot be shown with the int or long formats used elsewhere, so their checks
// print two unsigned 32-bit halves instead.
static HRESULT (WINAPI *pVarI8FromI1)(signed char, LONG64 *);
static HRESULT (WINAPI *pVarI8FromUI1)(BYTE, LONG64 *);
static HRESULT (WINAPI *pVarI8FromI2)(SHORT, LONG64 *);
static HRESULT (WINAPI *pVarI8FromUI2)(USHORT, LONG64 *);
static HRESULT (WINAPI *pVarI8FromUI4)(ULONG, LONG64 *);
static HRESULT (WINAPI *pVarI8FromR4)(FLOAT, LONG64 *);
static HRESULT (WINAPI *pVarI8FromR8)(DOUBLE, LONG64 *);
static HRESULT (WINAPI *pVarI8FromBool)(VARIANT_BOOL, LONG64 *);
static HRESULT (WINAPI *pVarI8FromUI8)(ULONG64, LONG64 *);
static HRESULT (WINAPI *pVarI8FromCy)(CY, LONG64 *);
static HRESULT (WINAPI *pVarI8FromDec)(DECIMAL *, LONG64 *);
static HRESULT (WINAPI *pVarI8FromDate)(DATE, LONG64 *);
static HRESULT (WINAPI *pVarI8FromStr)(OLECHAR *, LCID, ULONG, LONG64 *);

static HRESULT (WINAPI *pVarUI8FromI1)(signed char, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromUI1)(BYTE, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromI2)(SHORT, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromUI2)(USHORT, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromUI4)(ULONG, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromR4)(FLOAT, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromR8)(DOUBLE, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromBool)(VARIANT_BOOL, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromI8)(LONG64, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromCy)(CY, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromDec)(DECIMAL *, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromDate)(DATE, ULONG64 *);
static HRESULT (WINAPI *pVarUI8FromStr)(OLECHAR *, LCID, ULONG, ULONG64 *);

static HRESULT (WINAPI *pVarR4FromI1)(signed char, FLOAT *);
static HRESULT (WINAPI *pVarR4FromUI1)(BYTE, FLOAT *);
static HRESULT (WINAPI *pVarR4FromI2)(SHORT, FLOAT *);
static HRESULT (WINAPI *pVarR4FromUI2)(USHORT, FLOAT *);
static HRESULT (WINAPI *pVarR4FromI4)(LONG, FLOAT *);
static HRESULT (WINAPI *pVarR4FromUI4)(ULONG, FLOAT *);
static HRESULT (WINAPI *pVarR4FromR8)(DOUBLE, FLOAT *);
static HRESULT (WINAPI *pVarR4FromBool)(VARIANT_BOOL, FLOAT *);
static HRESULT (WINAPI *pVarR4FromCy)(CY, FLOAT *);
static HRESULT (WINAPI *pVarR4FromI8)(LONG64, FLOAT *);
static HRESULT (WINAPI *pVarR4FromUI8)(ULONG64, FLOAT *);
static HRESULT (WINAPI *pVarR4FromDec)(DECIMAL *, FLOAT *);
static HRESULT (WINAPI *pVarR4FromDate)(DATE, FLOAT *);
static HRESULT (WINAPI *pVarR4FromStr)(OLECHAR *, LCID, ULONG, FLOAT *);

static HRESULT (WINAPI *pVarR8FromI1)(signed char, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromUI1)(BYTE, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromI2)(SHORT, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromUI2)(USHORT, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromI4)(LONG, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromUI4)(ULONG, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromR4)(FLOAT, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromBool)(VARIANT_BOOL, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromCy)(CY, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromI8)(LONG64, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromUI8)(ULONG64, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromDec)(DECIMAL *, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromDate)(DATE, DOUBLE *);
static HRESULT (WINAPI *pVarR8FromStr)(OLECHAR *, LCID, ULONG, DOUBLE *);
// Not a conversion: it takes the number of decimal places as a second argument, so test_VarR8Round
// calls it through a ROUND macro of its own instead of CONVERT.
static HRESULT (WINAPI *pVarR8Round)(double, int, double *);

static HRESULT (WINAPI *pVarDateFromI1)(signed char, DATE *);
static HRESULT (WINAPI *pVarDateFromUI1)(BYTE, DATE *);
static HRESULT (WINAPI *pVarDateFromI2)(SHORT, DATE *);
static HRESULT (WINAPI *pVarDateFromUI2)(USHORT, DATE *);
static HRESULT (WINAPI *pVarDateFromI4)(LONG, DATE *);
static HRESULT (WINAPI *pVarDateFromUI4)(ULONG, DATE *);
static HRESULT (WINAPI *pVarDateFromR4)(FLOAT, DATE *);
static HRESULT (WINAPI *pVarDateFromR8)(DOUBLE, DATE *);
static HRESULT (WINAPI *pVarDateFromBool)(VARIANT_BOOL, DATE *);
static HRESULT (WINAPI *pVarDateFromCy)(CY, DATE *);
static HRESULT (WINAPI *pVarDateFromI8)(LONG64, DATE *);
static HRESULT (WINAPI *pVarDateFromUI8)(ULONG64, DATE *);
static HRESULT (WINAPI *pVarDateFromDec)(DECIMAL *, DATE *);
static HRESULT (WINAPI *pVarDateFromStr)(OLECHAR *, LCID, ULONG, DATE *);
// Returns a flag, nonzero for success, and not an HRESULT. The date parser test uses it to compute
// the expected date of texts that name no year.
static INT (WINAPI *pSystemTimeToVariantTime)(LPSYSTEMTIME, double *);

/* Binds the export func; when the library lacks it, traces so and leaves
   the sub-test. */
#define skip_unavailable(func) \
    do { \
        p##func = (decltype(p##func))GetProcAddress(oleaut32_handle, #func); \
        if (!p##func) { \
            trace("function " #func " not available, not testing it\n"); \
            return; \
        } \
    } while (0)

/* Whether the library exports the marker function name; asked afresh at
   every point of use, never called. */
static BOOL export_probe(const char *name)
{
    // A marker stands for a set of features. In this program "VarI1FromI2" decides about VT_I1,
    // VT_UI2, VT_UI4, VT_INT and VT_UINT, "VarI8FromI1" about the 64-bit types, and "VarDecAdd"
    // about the DECIMAL cases.
    return GetProcAddress(oleaut32_handle, name) != NULL;
}

/* A string input: the last error is cleared, and a text is widened into
   the sub-test's buffer of 256 characters. NULL stays NULL. */
static OLECHAR *string_input(OLECHAR *buffer, const char *text)
{
    // Clearing comes before the NULL check, so a case with a NULL text starts with a clean last
    // error as well.
    SetLastError(0);
    // NULL has to reach the conversion unchanged, because the cases with a NULL text test how a
    // missing string is refused.
    if (!text)
        return NULL;
    // The length -1 means the text runs to its terminator, which is converted too, so the buffer
    // ends in a zero. The 256 counts characters, not bytes, and must not exceed the OLECHAR
    // buffer[256] of the callers.
    MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, 256);
    // The result is the caller's own buffer, so the next string case overwrites it. It is a plain
    // zero-terminated text without the length prefix of a BSTR.
    return buffer;
}

/* One case: a call of the conversion through its pointer with the input,
   writing the sub-test's output variable out and its result hres. */
#define CONVERT(func, value) hres = p##func(value, &out)
// A currency amount is a 64-bit count of ten-thousandths, so the value 15000 means 1.5. The macro
// expands to two statements and must not be the lone body of an unbraced if or loop.
#define CONVERT_CY(func, value) in.int64 = (value); hres = p##func(in, &out)
// Hi32 and Lo64 form one 96-bit whole number, which the scale divides by a power of ten; the sign
// is a byte of its own. Scale 2, sign 0x80 and Lo64 12800 therefore mean -128.00.
#define CONVERT_DEC(func, scl, sgn, hi, lo) \
    in.scale = (scl); in.sign = (sgn); in.Hi32 = (hi); in.Lo64 = (lo); hres = p##func(&in, &out)
// Locale 1033 is English (United States), which fixes '.' as the decimal point. Under a locale
// with a decimal comma the texts "1.5" and "-0.6" would not have the expected meaning.
#define CONVERT_STR(func, text) hres = p##func(string_input(buffer, text), 1033, 0, &out)

/* The expected value's text as the case writes it, macros expanded. */
#define STRINGIFY(x) #x
// The detour is needed because # takes its argument unexpanded. STRINGIFY(DISP_E_OVERFLOW) would
// print just the name, while SOURCE_TEXT expands the macro first and prints its value as defined.
#define SOURCE_TEXT(x) STRINGIFY(x)

/* The check kinds. A value check passes when the call succeeded with the
   expected value in the target type; a code check passes when the call
   returned the code, or succeeded with the code's value in the target
   type. The output is shown by format after conversion by shown. */
#define check_value(type, format, shown, x) \
    ok(hres == S_OK && out == (type)(x), \
       "expected (" SOURCE_TEXT(x) "), got " format "; hres=0x%08lx\n", shown, hres)
// The second half accepts a library that reports success and leaves the code, cut to the target
// type, in the output. DISP_E_OVERFLOW is 0x8002000A, so for a signed char S_OK with 10 passes as
// well.
#define check_code(type, format, shown, x) \
    ok(hres == (x) || (hres == S_OK && out == (type)(x)), \
       "expected " SOURCE_TEXT(x) ", got " format "; hres=0x%08lx\n", shown, hres)

/* The 64-bit value check: both values are shown as two unsigned halves. */
#define check_value64(type, x) \
    ok(hres == S_OK && out == (type)(x), \
       "expected " SOURCE_TEXT(x) "(%lu,%lu), got (%lu,%lu); hres=0x%08lx\n", \
       (ULONG)((ULONG64)(type)(x) >> 32), (ULONG)(ULONG64)(type)(x), \
       (ULONG)((ULONG64)out >> 32), (ULONG)(ULONG64)out, hres)

/* The 64-bit value check with the expected value given by its halves. */
#define expect_halves(hi, lo) \
    ok(hres == S_OK && (ULONG)((ULONG64)out >> 32) == (hi) && (ULONG)(ULONG64)out == (lo), \
       "expected " #hi "(%lu,%lu), got (%lu,%lu); hres=0x%08lx\n", (ULONG)(hi), (ULONG)(lo), \
       (ULONG)((ULONG64)out >> 32), (ULONG)(ULONG64)out, hres)

/* The result check: success or the named result passes. */
#define expect_hres(name) \
    ok(hres == S_OK || hres == (name), "expected hres " #name ", got hres=0x%08lx\n", hres)

/* The result check that only success passes, named by text. */
#define expect_success(text) ok(hres == S_OK, "expected hres " #text ", got hres=0x%08lx\n", hres)

/* Conversions to VT_I1 */

#define expect_value(x) check_value(signed char, "%d", (int)out, x)
// Both check names are undefined at the end of a section and defined again for the next target
// type. A sub-test moved to another section would compile, but compare its output after a cast to
// the wrong type.
#define expect_code(x) check_code(signed char, "%d", (int)out, x)

// The source has 65536 values, few enough to walk through in loops, so both edges of the signed
// char range are crossed one step at a time.
static void test_VarI1FromI2(void)
{
    signed char out = 0;
    HRESULT hres;
    int i;

    // Binding has to come first. When the export is missing the macro returns from the sub-test,
    // so no line below it ever calls through a null pointer.
    skip_unavailable(VarI1FromI2);
    // The output keeps whatever an earlier case left in it. That does no harm here, since
    // check_code looks at it only when the call returned S_OK.
    for (i = -32768; i < -128; i++) {
        CONVERT(VarI1FromI2, (SHORT)i); expect_code(DISP_E_OVERFLOW);
    }
    for (i = -128; i < 128; i++) {
        CONVERT(VarI1FromI2, (SHORT)i); expect_value(i);
    }
    for (i = 129; i < 32768; i++) {
        CONVERT(VarI1FromI2, (SHORT)i); expect_code(DISP_E_OVERFLOW);
    }
}

// The 32-bit range is too wide to walk, so the valid values are looped over and the refused side
// is represented by the direct neighbours of the limits, -129 and 128.
static void test_VarI1FromI4(void)
{
    signed char out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI1FromI4);
    CONVERT(VarI1FromI4, -129); expect_code(DISP_E_OVERFLOW);
    for (i = -128; i < 128; i++) {
        CONVERT(VarI1FromI4, (LONG)i); expect_value(i);
    }
    CONVERT(VarI1FromI4, 128); expect_code(DISP_E_OVERFLOW);
}

// The int literals widen to LONG64 through the pointer's prototype, with their sign kept: -129
// arrives as a negative 64-bit number and must be refused.
static void test_VarI1FromI8(void)
{
    signed char out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI1FromI8);
    CONVERT(VarI1FromI8, -129); expect_code(DISP_E_OVERFLOW);
    for (i = -127; i < 128; i++) {
        CONVERT(VarI1FromI8, (LONG64)i); expect_value(i);
    }
    CONVERT(VarI1FromI8, 128); expect_code(DISP_E_OVERFLOW);
}

// Source and target are both one byte wide, so the conversion could simply copy the bits. It must
// not: 128 has the bit pattern of -128 and has to be refused.
static void test_VarI1FromUI1(void)
{
    signed char out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI1FromUI1);
    for (i = 0; i < 127; i++) {
        CONVERT(VarI1FromUI1, (BYTE)i); expect_value(i);
    }
    for (i = 128; i < 255; i++) {
        CONVERT(VarI1FromUI1, (BYTE)i); expect_code(DISP_E_OVERFLOW);
    }
}

// A conversion that looked at the low byte alone would accept 256 as 0 and 257 as 1. The second
// loop crosses many such values and wants an overflow for them.
static void test_VarI1FromUI2(void)
{
    signed char out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI1FromUI2);
    for (i = 0; i < 127; i++) {
        CONVERT(VarI1FromUI2, (USHORT)i); expect_value(i);
    }
    for (i = 128; i < 32768; i++) {
        CONVERT(VarI1FromUI2, (USHORT)i); expect_code(DISP_E_OVERFLOW);
    }
}

// An unsigned source needs no lower limit, so the single refused case is 128, one above the
// largest signed char.
static void test_VarI1FromUI4(void)
{
    signed char out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI1FromUI4);
    for (i = 0; i < 127; i++) {
        CONVERT(VarI1FromUI4, (ULONG)i); expect_value(i);
    }
    CONVERT(VarI1FromUI4, 128); expect_code(DISP_E_OVERFLOW);
}

// The same pattern with a 64-bit source: the counter is cast to ULONG64 for the call, and 128 must
// overflow although it fits the source type easily.
static void test_VarI1FromUI8(void)
{
    signed char out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI1FromUI8);
    for (i = 0; i < 127; i++) {
        CONVERT(VarI1FromUI8, (ULONG64)i); expect_value(i);
    }
    CONVERT(VarI1FromUI8, 128); expect_code(DISP_E_OVERFLOW);
}

static void test_VarI1FromBool(void)
{
    signed char out = 0;
    HRESULT hres;
    int i;

    /* Only the low byte of the VARIANT_BOOL counts. */
    skip_unavailable(VarI1FromBool);
    // -129 is 0xFF7F as a 16-bit value. Its low byte 0x7F gives 127, where a numeric conversion
    // such as VarI1FromI2 would overflow.
    CONVERT(VarI1FromBool, -129); expect_value(127);
    for (i = -128; i < 128; i++) {
        CONVERT(VarI1FromBool, (VARIANT_BOOL)i); expect_value(i);
    }
    // 128 is 0x0080, and the low byte 0x80 read as a signed char is -128. No overflow is reported
    // for a VARIANT_BOOL.
    CONVERT(VarI1FromBool, 128); expect_value(-128);
}

// The whole numbers pin the limits -128 and 127 and their refused neighbours; the second group
// pins how fractions are rounded.
static void test_VarI1FromR4(void)
{
    signed char out = 0;
    HRESULT hres;

    skip_unavailable(VarI1FromR4);
    CONVERT(VarI1FromR4, -129.0f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarI1FromR4, -128.0f); expect_value(-128);
    CONVERT(VarI1FromR4, -1.0f); expect_value(-1);
    CONVERT(VarI1FromR4, 0.0f); expect_value(0);
    CONVERT(VarI1FromR4, 1.0f); expect_value(1);
    CONVERT(VarI1FromR4, 127.0f); expect_value(127);
    CONVERT(VarI1FromR4, 128.0f); expect_code(DISP_E_OVERFLOW);

    // Halves go to the even neighbour: -1.5 gives -2, 0.5 gives 0 and 1.5 gives 2. Adding 0.5 and
    // truncating would turn 0.5 into 1 and fail here.
    CONVERT(VarI1FromR4, -1.5f); expect_value(-2);
    CONVERT(VarI1FromR4, -0.6f); expect_value(-1);
    CONVERT(VarI1FromR4, -0.5f); expect_value(0);
    CONVERT(VarI1FromR4, -0.4f); expect_value(0);
    CONVERT(VarI1FromR4, 0.4f); expect_value(0);
    CONVERT(VarI1FromR4, 0.5f); expect_value(0);
    CONVERT(VarI1FromR4, 0.6f); expect_value(1);
    CONVERT(VarI1FromR4, 1.5f); expect_value(2);
}

// The same values as for the float source, this time as doubles, so both conversions are held to
// the same limits and the same rounding.
static void test_VarI1FromR8(void)
{
    signed char out = 0;
    HRESULT hres;

    skip_unavailable(VarI1FromR8);
    CONVERT(VarI1FromR8, -129.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarI1FromR8, -128.0); expect_value(-128);
    CONVERT(VarI1FromR8, -1.0); expect_value(-1);
    CONVERT(VarI1FromR8, 0.0); expect_value(0);
    CONVERT(VarI1FromR8, 1.0); expect_value(1);
    CONVERT(VarI1FromR8, 127.0); expect_value(127);
    CONVERT(VarI1FromR8, 128.0); expect_code(DISP_E_OVERFLOW);

    // The values 0.4, 0.5 and 0.6 surround the tie: the first two must give 0 and the last 1, and
    // the negative ones mirror them.
    CONVERT(VarI1FromR8, -1.5); expect_value(-2);
    CONVERT(VarI1FromR8, -0.6); expect_value(-1);
    CONVERT(VarI1FromR8, -0.5); expect_value(0);
    CONVERT(VarI1FromR8, -0.4); expect_value(0);
    CONVERT(VarI1FromR8, 0.4); expect_value(0);
    CONVERT(VarI1FromR8, 0.5); expect_value(0);
    CONVERT(VarI1FromR8, 0.6); expect_value(1);
    CONVERT(VarI1FromR8, 1.5); expect_value(2);
}

// A DATE is a double that counts days, and this conversion treats it as a plain number. One and a
// half days, 1.5, gives 2 just as the double 1.5 does.
static void test_VarI1FromDate(void)
{
    signed char out = 0;
    HRESULT hres;

    skip_unavailable(VarI1FromDate);
    CONVERT(VarI1FromDate, -129.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarI1FromDate, -128.0); expect_value(-128);
    CONVERT(VarI1FromDate, -1.0); expect_value(-1);
    CONVERT(VarI1FromDate, 0.0); expect_value(0);
    CONVERT(VarI1FromDate, 1.0); expect_value(1);
    CONVERT(VarI1FromDate, 127.0); expect_value(127);
    CONVERT(VarI1FromDate, 128.0); expect_code(DISP_E_OVERFLOW);

    CONVERT(VarI1FromDate, -1.5); expect_value(-2);
    CONVERT(VarI1FromDate, -0.6); expect_value(-1);
    CONVERT(VarI1FromDate, -0.5); expect_value(0);
    CONVERT(VarI1FromDate, -0.4); expect_value(0);
    CONVERT(VarI1FromDate, 0.4); expect_value(0);
    CONVERT(VarI1FromDate, 0.5); expect_value(0);
    CONVERT(VarI1FromDate, 0.6); expect_value(1);
    CONVERT(VarI1FromDate, 1.5); expect_value(2);
}

static void test_VarI1FromCy(void)
{
    signed char out = 0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarI1FromCy);
    // In ten-thousandths -1290000 is -129, one below the range. The scaled inputs repeat the whole
    // numbers of the floating-point sub-tests.
    CONVERT_CY(VarI1FromCy, -1290000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarI1FromCy, -1280000); expect_value(-128);
    CONVERT_CY(VarI1FromCy, -10000); expect_value(-1);
    CONVERT_CY(VarI1FromCy, 0); expect_value(0);
    CONVERT_CY(VarI1FromCy, 10000); expect_value(1);
    CONVERT_CY(VarI1FromCy, 1270000); expect_value(127);
    CONVERT_CY(VarI1FromCy, 1280000); expect_code(DISP_E_OVERFLOW);

    // 15000 is 1.5 and goes to 2, 5000 is 0.5 and goes to 0: the tie goes to the even number
    // although the source is an exact integer count.
    CONVERT_CY(VarI1FromCy, -15000); expect_value(-2);
    CONVERT_CY(VarI1FromCy, -6000); expect_value(-1);
    CONVERT_CY(VarI1FromCy, -5000); expect_value(0);
    CONVERT_CY(VarI1FromCy, -4000); expect_value(0);
    CONVERT_CY(VarI1FromCy, 4000); expect_value(0);
    CONVERT_CY(VarI1FromCy, 5000); expect_value(0);
    CONVERT_CY(VarI1FromCy, 6000); expect_value(1);
    CONVERT_CY(VarI1FromCy, 15000); expect_value(2);
}

static void test_VarI1FromDec(void)
{
    signed char out = 0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarI1FromDec);
    // The marker decides whether malformed DECIMALs are tried at all. Without that export these
    // four cases are left out and the valid values below are still checked.
    if (export_probe("VarDecAdd")) {
        /* A scale above 28 and a sign other than 0 and 0x80 are invalid. */
        CONVERT_DEC(VarI1FromDec, 29, 0, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarI1FromDec, 0, 0x1, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarI1FromDec, 0, 0x40, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarI1FromDec, 0, 0x7f, 0, 0); expect_code(E_INVALIDARG);
    }
    // Sign and magnitude are stored apart, so the two limits differ: the magnitude 128 is accepted
    // with sign 0x80 and refused with sign 0, while 129 is refused with either.
    CONVERT_DEC(VarI1FromDec, 0, 0x80, 0, 129); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarI1FromDec, 0, 0x80, 0, 128); expect_value(-128);
    CONVERT_DEC(VarI1FromDec, 0, 0x80, 0, 1); expect_value(-1);
    CONVERT_DEC(VarI1FromDec, 0, 0, 0, 0); expect_value(0);
    CONVERT_DEC(VarI1FromDec, 0, 0, 0, 1); expect_value(1);
    CONVERT_DEC(VarI1FromDec, 0, 0, 0, 127); expect_value(127);
    CONVERT_DEC(VarI1FromDec, 0, 0, 0, 128); expect_code(DISP_E_OVERFLOW);
    // With scale 2 the stored number is 12800 for -128.00. The range check must therefore be made
    // on the scaled-down value and not on the stored digits.
    CONVERT_DEC(VarI1FromDec, 2, 0x80, 0, 12800); expect_value(-128);
    CONVERT_DEC(VarI1FromDec, 2, 0, 0, 12700); expect_value(127);
}

static void test_VarI1FromStr(void)
{
    signed char out = 0;
    HRESULT hres;
    // The size must match the 256 characters that string_input hands to MultiByteToWideChar.
    OLECHAR buffer[256];

    skip_unavailable(VarI1FromStr);
    // A missing string is a type mismatch and not the number zero.
    CONVERT_STR(VarI1FromStr, NULL); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarI1FromStr, "0"); expect_value(0);
    CONVERT_STR(VarI1FromStr, "-129"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarI1FromStr, "-128"); expect_value(-128);
    CONVERT_STR(VarI1FromStr, "127"); expect_value(127);
    CONVERT_STR(VarI1FromStr, "128"); expect_code(DISP_E_OVERFLOW);

    // Texts with fractions follow the same half-to-even rounding as the floating-point sources:
    // "0.5" gives 0 and "1.5" gives 2.
    CONVERT_STR(VarI1FromStr, "-1.5"); expect_value(-2);
    CONVERT_STR(VarI1FromStr, "-0.6"); expect_value(-1);
    CONVERT_STR(VarI1FromStr, "-0.5"); expect_value(0);
    CONVERT_STR(VarI1FromStr, "-0.4"); expect_value(0);
    CONVERT_STR(VarI1FromStr, "0.4"); expect_value(0);
    CONVERT_STR(VarI1FromStr, "0.5"); expect_value(0);
    CONVERT_STR(VarI1FromStr, "0.6"); expect_value(1);
    CONVERT_STR(VarI1FromStr, "1.5"); expect_value(2);
}

#undef expect_value
#undef expect_code

/* Conversions to VT_UI1 */

#define expect_value(x) check_value(BYTE, "%d", (int)out, x)
// For a byte the alternative in check_code compares the low 8 bits of the code: E_INVALIDARG is
// 0x80070057, so a call that succeeds with 0x57, which is 87, also passes.
#define expect_code(x) check_code(BYTE, "%d", (int)out, x)

// The non-negative half of signed char fits a byte unchanged. The negative half must be refused,
// although copying the bits would turn -1 into 255.
static void test_VarUI1FromI1(void)
{
    BYTE out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI1FromI1);
    for (i = -128; i < 0; i++) {
        CONVERT(VarUI1FromI1, (signed char)i); expect_code(DISP_E_OVERFLOW);
    }
    for (i = 0; i < 128; i++) {
        CONVERT(VarUI1FromI1, (signed char)i); expect_value(i);
    }
}

// Of the 65536 possible inputs just 256 are valid. The 32768 negative ones and the 32512 from 256
// upward must all report an overflow.
static void test_VarUI1FromI2(void)
{
    BYTE out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI1FromI2);
    for (i = -32768; i < 0; i++) {
        CONVERT(VarUI1FromI2, (SHORT)i); expect_code(DISP_E_OVERFLOW);
    }
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI1FromI2, (SHORT)i); expect_value(i);
    }
    for (i = 256; i < 32768; i++) {
        CONVERT(VarUI1FromI2, (SHORT)i); expect_code(DISP_E_OVERFLOW);
    }
}

static void test_VarUI1FromI4(void)
{
    BYTE out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI1FromI4);
    // The low byte of -1 is 255, a valid result on its face, so this case catches a conversion
    // that truncates before it checks the range.
    CONVERT(VarUI1FromI4, -1); expect_code(DISP_E_OVERFLOW);
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI1FromI4, (LONG)i); expect_value(i);
    }
    CONVERT(VarUI1FromI4, 256); expect_code(DISP_E_OVERFLOW);
}

static void test_VarUI1FromI8(void)
{
    BYTE out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI1FromI8);
    // The 64-bit -1 likewise ends in a byte of 255. The check has to see the sign of the full
    // value.
    CONVERT(VarUI1FromI8, -1); expect_code(DISP_E_OVERFLOW);
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI1FromI8, (LONG64)i); expect_value(i);
    }
    CONVERT(VarUI1FromI8, 256); expect_code(DISP_E_OVERFLOW);
}

static void test_VarUI1FromUI2(void)
{
    BYTE out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI1FromUI2);
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI1FromUI2, (USHORT)i); expect_value(i);
    }
    // The counter is an int for a reason: a USHORT counter would wrap from 65535 to 0 and the loop
    // would never end.
    for (i = 256; i < 65536; i++) {
        CONVERT(VarUI1FromUI2, (USHORT)i); expect_code(DISP_E_OVERFLOW);
    }
}

// 256 has a low byte of zero, so a conversion that merely cut the value would answer 0 with
// success instead of an overflow.
static void test_VarUI1FromUI4(void)
{
    BYTE out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI1FromUI4);
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI1FromUI4, (ULONG)i); expect_value(i);
    }
    CONVERT(VarUI1FromUI4, 256); expect_code(DISP_E_OVERFLOW);
}

// A 64-bit unsigned source gets the same treatment as the 32-bit one: all 256 byte values pass,
// and the first number beyond them is refused.
static void test_VarUI1FromUI8(void)
{
    BYTE out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI1FromUI8);
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI1FromUI8, (ULONG64)i); expect_value(i);
    }
    CONVERT(VarUI1FromUI8, 256); expect_code(DISP_E_OVERFLOW);
}

static void test_VarUI1FromBool(void)
{
    BYTE out = 0;
    HRESULT hres;
    int i;

    /* Only the low byte of the VARIANT_BOOL counts. */
    skip_unavailable(VarUI1FromBool);
    // VARIANT_TRUE is -1, or 0xFFFF in 16 bits, and its low byte is 255.
    CONVERT(VarUI1FromBool, VARIANT_TRUE); expect_value(255);
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI1FromBool, (VARIANT_BOOL)i); expect_value(i);
    }
    // 256 is 0x0100 with a low byte of zero, so this nonzero boolean becomes the byte 0 and no
    // overflow is reported.
    CONVERT(VarUI1FromBool, 256); expect_value(0);
}

static void test_VarUI1FromR4(void)
{
    BYTE out = 0;
    HRESULT hres;

    skip_unavailable(VarUI1FromR4);
    CONVERT(VarUI1FromR4, -1.0f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI1FromR4, 0.0f); expect_value(0);
    CONVERT(VarUI1FromR4, 1.0f); expect_value(1);
    CONVERT(VarUI1FromR4, 255.0f); expect_value(255);
    CONVERT(VarUI1FromR4, 256.0f); expect_code(DISP_E_OVERFLOW);

    // The range is checked on the rounded value. -0.6 rounds to -1 and is refused, while -0.5 goes
    // to the even 0 and is accepted although it is below zero.
    CONVERT(VarUI1FromR4, -1.5f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI1FromR4, -0.6f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI1FromR4, -0.5f); expect_value(0);
    CONVERT(VarUI1FromR4, -0.4f); expect_value(0);
    CONVERT(VarUI1FromR4, 0.4f); expect_value(0);
    CONVERT(VarUI1FromR4, 0.5f); expect_value(0);
    CONVERT(VarUI1FromR4, 0.6f); expect_value(1);
    CONVERT(VarUI1FromR4, 1.5f); expect_value(2);
}

static void test_VarUI1FromR8(void)
{
    BYTE out = 0;
    HRESULT hres;

    skip_unavailable(VarUI1FromR8);
    // With doubles the limits are the same as with floats: -1.0 and 256.0 are the nearest whole
    // numbers outside a byte.
    CONVERT(VarUI1FromR8, -1.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI1FromR8, 0.0); expect_value(0);
    CONVERT(VarUI1FromR8, 1.0); expect_value(1);
    CONVERT(VarUI1FromR8, 255.0); expect_value(255);
    CONVERT(VarUI1FromR8, 256.0); expect_code(DISP_E_OVERFLOW);

    CONVERT(VarUI1FromR8, -1.5); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI1FromR8, -0.6); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI1FromR8, -0.5); expect_value(0);
    CONVERT(VarUI1FromR8, -0.4); expect_value(0);
    CONVERT(VarUI1FromR8, 0.4); expect_value(0);
    CONVERT(VarUI1FromR8, 0.5); expect_value(0);
    CONVERT(VarUI1FromR8, 0.6); expect_value(1);
    CONVERT(VarUI1FromR8, 1.5); expect_value(2);
}

// A date before day zero is a negative number, so the day -1.0 cannot become a byte and must
// overflow.
static void test_VarUI1FromDate(void)
{
    BYTE out = 0;
    HRESULT hres;

    skip_unavailable(VarUI1FromDate);
    CONVERT(VarUI1FromDate, -1.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI1FromDate, 0.0); expect_value(0);
    CONVERT(VarUI1FromDate, 1.0); expect_value(1);
    CONVERT(VarUI1FromDate, 255.0); expect_value(255);
    CONVERT(VarUI1FromDate, 256.0); expect_code(DISP_E_OVERFLOW);

    // -0.5 and -0.4 of a day pass as 0, because rounding brings them into the range before the
    // limit is applied.
    CONVERT(VarUI1FromDate, -1.5); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI1FromDate, -0.6); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI1FromDate, -0.5); expect_value(0);
    CONVERT(VarUI1FromDate, -0.4); expect_value(0);
    CONVERT(VarUI1FromDate, 0.4); expect_value(0);
    CONVERT(VarUI1FromDate, 0.5); expect_value(0);
    CONVERT(VarUI1FromDate, 0.6); expect_value(1);
    CONVERT(VarUI1FromDate, 1.5); expect_value(2);
}

static void test_VarUI1FromCy(void)
{
    BYTE out = 0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarUI1FromCy);
    // One negative currency unit, -10000 ten-thousandths, is enough to leave the range of a byte.
    CONVERT_CY(VarUI1FromCy, -10000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI1FromCy, 0); expect_value(0);
    CONVERT_CY(VarUI1FromCy, 10000); expect_value(1);
    CONVERT_CY(VarUI1FromCy, 2550000); expect_value(255);
    CONVERT_CY(VarUI1FromCy, 2560000); expect_code(DISP_E_OVERFLOW);

    // -6000 is -0.6 and rounds to -1, which overflows; -5000 is -0.5, goes to the even 0 and
    // passes.
    CONVERT_CY(VarUI1FromCy, -15000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI1FromCy, -6000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI1FromCy, -5000); expect_value(0);
    CONVERT_CY(VarUI1FromCy, -4000); expect_value(0);
    CONVERT_CY(VarUI1FromCy, 4000); expect_value(0);
    CONVERT_CY(VarUI1FromCy, 5000); expect_value(0);
    CONVERT_CY(VarUI1FromCy, 6000); expect_value(1);
    CONVERT_CY(VarUI1FromCy, 15000); expect_value(2);
}

static void test_VarUI1FromDec(void)
{
    BYTE out = 0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarUI1FromDec);
    if (export_probe("VarDecAdd")) {
        CONVERT_DEC(VarUI1FromDec, 29, 0, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarUI1FromDec, 0, 0x1, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarUI1FromDec, 0, 0x40, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarUI1FromDec, 0, 0x7f, 0, 0); expect_code(E_INVALIDARG);
    }
    // Any sign on a magnitude that stays nonzero leads out of the range, so the smallest such
    // number, -1, must overflow.
    CONVERT_DEC(VarUI1FromDec, 0, 0x80, 0, 1); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarUI1FromDec, 0, 0, 0, 0); expect_value(0);
    CONVERT_DEC(VarUI1FromDec, 0, 0, 0, 1); expect_value(1);
    CONVERT_DEC(VarUI1FromDec, 0, 0, 0, 255); expect_value(255);
    CONVERT_DEC(VarUI1FromDec, 0, 0, 0, 256); expect_code(DISP_E_OVERFLOW);
    // 100 at scale 2 is 1.00, and sign 0x80 makes it -1.00: the scale must not hide that the value
    // is negative.
    CONVERT_DEC(VarUI1FromDec, 2, 0x80, 0, 100); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarUI1FromDec, 2, 0, 0, 25500); expect_value(255);
}

static void test_VarUI1FromStr(void)
{
    BYTE out = 0;
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarUI1FromStr);
    CONVERT_STR(VarUI1FromStr, NULL); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarUI1FromStr, "0"); expect_value(0);
    CONVERT_STR(VarUI1FromStr, "-1"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI1FromStr, "255"); expect_value(255);
    CONVERT_STR(VarUI1FromStr, "256"); expect_code(DISP_E_OVERFLOW);

    CONVERT_STR(VarUI1FromStr, "-1.5"); expect_code(DISP_E_OVERFLOW);
    // A minus sign in the text is not refused as such. "-0.6" fails because it rounds to -1, while
    // "-0.5" and "-0.4" become 0.
    CONVERT_STR(VarUI1FromStr, "-0.6"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI1FromStr, "-0.5"); expect_value(0);
    CONVERT_STR(VarUI1FromStr, "-0.4"); expect_value(0);
    CONVERT_STR(VarUI1FromStr, "0.4"); expect_value(0);
    CONVERT_STR(VarUI1FromStr, "0.5"); expect_value(0);
    CONVERT_STR(VarUI1FromStr, "0.6"); expect_value(1);
    CONVERT_STR(VarUI1FromStr, "1.5"); expect_value(2);
}

#undef expect_value
#undef expect_code

/* Conversions to VT_I2 */

#define expect_value(x) check_value(SHORT, "%d", (int)out, x)
// For 16-bit targets the success alternative of check_code compares the low word of the code, so
// DISP_E_TYPEMISMATCH, 0x80020005, would match an output of 5.
#define expect_code(x) check_code(SHORT, "%d", (int)out, x)

// Widening from one to two bytes cannot fail. The negative half shows that the sign is extended:
// the byte 0xFF must give -1 and not 255.
static void test_VarI2FromI1(void)
{
    SHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI2FromI1);
    for (i = -128; i < 128; i++) {
        CONVERT(VarI2FromI1, (signed char)i); expect_value(i);
    }
}

// The loop covers the whole SHORT range, and the two single cases stand one step outside it on
// either side.
static void test_VarI2FromI4(void)
{
    SHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI2FromI4);
    CONVERT(VarI2FromI4, -32769); expect_code(DISP_E_OVERFLOW);
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarI2FromI4, (LONG)i); expect_value(i);
    }
    CONVERT(VarI2FromI4, 32768); expect_code(DISP_E_OVERFLOW);
}

// Both limits and both refused neighbours are tried; the values between them are left to the
// 32-bit source, which walks through all of them.
static void test_VarI2FromI8(void)
{
    SHORT out = 0;
    HRESULT hres;

    skip_unavailable(VarI2FromI8);
    CONVERT(VarI2FromI8, -32769); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarI2FromI8, -32768); expect_value(-32768);
    CONVERT(VarI2FromI8, 32767); expect_value(32767);
    CONVERT(VarI2FromI8, 32768); expect_code(DISP_E_OVERFLOW);
}

// An unsigned byte must be widened with zeros: 255 stays 255, where a sign extension would give
// -1.
static void test_VarI2FromUI1(void)
{
    SHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI2FromUI1);
    for (i = 0; i < 256; i++) {
        CONVERT(VarI2FromUI1, (BYTE)i); expect_value(i);
    }
}

static void test_VarI2FromUI2(void)
{
    SHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI2FromUI2);
    for (i = 0; i < 32768; i++) {
        CONVERT(VarI2FromUI2, (USHORT)i); expect_value(i);
    }
    // 32768 is 0x8000, the pattern of -32768 in a SHORT. Equal width does not make the unsigned
    // value acceptable.
    CONVERT(VarI2FromUI2, 32768); expect_code(DISP_E_OVERFLOW);
}

// Zero to 32767 is all that unsigned and signed 16-bit numbers share, so the upper limit is the
// one edge to test.
static void test_VarI2FromUI4(void)
{
    SHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI2FromUI4);
    for (i = 0; i < 32768; i++) {
        CONVERT(VarI2FromUI4, (ULONG)i); expect_value(i);
    }
    CONVERT(VarI2FromUI4, 32768); expect_code(DISP_E_OVERFLOW);
}

// The 64-bit source is held to the same upper limit of 32767.
static void test_VarI2FromUI8(void)
{
    SHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI2FromUI8);
    for (i = 0; i < 32768; i++) {
        CONVERT(VarI2FromUI8, (ULONG64)i); expect_value(i);
    }
    CONVERT(VarI2FromUI8, 32768); expect_code(DISP_E_OVERFLOW);
}

static void test_VarI2FromBool(void)
{
    SHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI2FromBool);
    // A VARIANT_BOOL is itself a 16-bit signed number and is handed over as it is. Values other
    // than 0 and -1 are kept and not turned into VARIANT_TRUE.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarI2FromBool, (VARIANT_BOOL)i); expect_value(i);
    }
}

static void test_VarI2FromR4(void)
{
    SHORT out = 0;
    HRESULT hres;

    skip_unavailable(VarI2FromR4);
    // A float holds whole numbers up to 2^24 exactly, so -32769 and 32768 reach the conversion
    // unaltered and really test the limits.
    CONVERT(VarI2FromR4, -32769.0f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarI2FromR4, -32768.0f); expect_value(-32768);
    CONVERT(VarI2FromR4, -1.0f); expect_value(-1);
    CONVERT(VarI2FromR4, 0.0f); expect_value(0);
    CONVERT(VarI2FromR4, 1.0f); expect_value(1);
    CONVERT(VarI2FromR4, 32767.0f); expect_value(32767);
    CONVERT(VarI2FromR4, 32768.0f); expect_code(DISP_E_OVERFLOW);

    // The rounding cases are repeated for this target, because a tie such as 1.5 has to become 2
    // whatever the width of the result.
    CONVERT(VarI2FromR4, -1.5f); expect_value(-2);
    CONVERT(VarI2FromR4, -0.6f); expect_value(-1);
    CONVERT(VarI2FromR4, -0.5f); expect_value(0);
    CONVERT(VarI2FromR4, -0.4f); expect_value(0);
    CONVERT(VarI2FromR4, 0.4f); expect_value(0);
    CONVERT(VarI2FromR4, 0.5f); expect_value(0);
    CONVERT(VarI2FromR4, 0.6f); expect_value(1);
    CONVERT(VarI2FromR4, 1.5f); expect_value(2);
}

// Doubles meet the same limits: -32768.0 and 32767.0 are the last accepted values.
static void test_VarI2FromR8(void)
{
    SHORT out = 0;
    HRESULT hres;

    skip_unavailable(VarI2FromR8);
    CONVERT(VarI2FromR8, -32769.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarI2FromR8, -32768.0); expect_value(-32768);
    CONVERT(VarI2FromR8, -1.0); expect_value(-1);
    CONVERT(VarI2FromR8, 0.0); expect_value(0);
    CONVERT(VarI2FromR8, 1.0); expect_value(1);
    CONVERT(VarI2FromR8, 32767.0); expect_value(32767);
    CONVERT(VarI2FromR8, 32768.0); expect_code(DISP_E_OVERFLOW);

    CONVERT(VarI2FromR8, -1.5); expect_value(-2);
    CONVERT(VarI2FromR8, -0.6); expect_value(-1);
    CONVERT(VarI2FromR8, -0.5); expect_value(0);
    CONVERT(VarI2FromR8, -0.4); expect_value(0);
    CONVERT(VarI2FromR8, 0.4); expect_value(0);
    CONVERT(VarI2FromR8, 0.5); expect_value(0);
    CONVERT(VarI2FromR8, 0.6); expect_value(1);
    CONVERT(VarI2FromR8, 1.5); expect_value(2);
}

// The 16-bit day numbers reach about 89 years to either side of day zero, and the conversion
// refuses the first day beyond.
static void test_VarI2FromDate(void)
{
    SHORT out = 0;
    HRESULT hres;

    skip_unavailable(VarI2FromDate);
    CONVERT(VarI2FromDate, -32769.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarI2FromDate, -32768.0); expect_value(-32768);
    CONVERT(VarI2FromDate, -1.0); expect_value(-1);
    CONVERT(VarI2FromDate, 0.0); expect_value(0);
    CONVERT(VarI2FromDate, 1.0); expect_value(1);
    CONVERT(VarI2FromDate, 32767.0); expect_value(32767);
    CONVERT(VarI2FromDate, 32768.0); expect_code(DISP_E_OVERFLOW);

    CONVERT(VarI2FromDate, -1.5); expect_value(-2);
    CONVERT(VarI2FromDate, -0.6); expect_value(-1);
    CONVERT(VarI2FromDate, -0.5); expect_value(0);
    CONVERT(VarI2FromDate, -0.4); expect_value(0);
    CONVERT(VarI2FromDate, 0.4); expect_value(0);
    CONVERT(VarI2FromDate, 0.5); expect_value(0);
    CONVERT(VarI2FromDate, 0.6); expect_value(1);
    CONVERT(VarI2FromDate, 1.5); expect_value(2);
}

static void test_VarI2FromCy(void)
{
    SHORT out = 0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarI2FromCy);
    // -327690000 is -32769 in ten-thousandths and still fits a 32-bit literal; it is widened on
    // assignment to the 64-bit field.
    CONVERT_CY(VarI2FromCy, -327690000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarI2FromCy, -327680000); expect_value(-32768);
    CONVERT_CY(VarI2FromCy, -10000); expect_value(-1);
    CONVERT_CY(VarI2FromCy, 0); expect_value(0);
    CONVERT_CY(VarI2FromCy, 10000); expect_value(1);
    CONVERT_CY(VarI2FromCy, 327670000); expect_value(32767);
    CONVERT_CY(VarI2FromCy, 327680000); expect_code(DISP_E_OVERFLOW);

    CONVERT_CY(VarI2FromCy, -15000); expect_value(-2);
    CONVERT_CY(VarI2FromCy, -6000); expect_value(-1);
    CONVERT_CY(VarI2FromCy, -5000); expect_value(0);
    CONVERT_CY(VarI2FromCy, -4000); expect_value(0);
    CONVERT_CY(VarI2FromCy, 4000); expect_value(0);
    CONVERT_CY(VarI2FromCy, 5000); expect_value(0);
    CONVERT_CY(VarI2FromCy, 6000); expect_value(1);
    CONVERT_CY(VarI2FromCy, 15000); expect_value(2);
}

static void test_VarI2FromDec(void)
{
    SHORT out = 0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarI2FromDec);
    if (export_probe("VarDecAdd")) {
        CONVERT_DEC(VarI2FromDec, 29, 0, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarI2FromDec, 0, 0x1, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarI2FromDec, 0, 0x40, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarI2FromDec, 0, 0x7f, 0, 0); expect_code(E_INVALIDARG);
    }
    // The magnitude 32768 is accepted with the sign byte 0x80 and refused without it, so the check
    // cannot compare the magnitude against one fixed limit.
    CONVERT_DEC(VarI2FromDec, 0, 0x80, 0, 32769); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarI2FromDec, 0, 0x80, 0, 32768); expect_value(-32768);
    CONVERT_DEC(VarI2FromDec, 0, 0x80, 0, 1); expect_value(-1);
    CONVERT_DEC(VarI2FromDec, 0, 0, 0, 0); expect_value(0);
    CONVERT_DEC(VarI2FromDec, 0, 0, 0, 1); expect_value(1);
    CONVERT_DEC(VarI2FromDec, 0, 0, 0, 32767); expect_value(32767);
    CONVERT_DEC(VarI2FromDec, 0, 0, 0, 32768); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarI2FromDec, 2, 0x80, 0, 3276800); expect_value(-32768);
    CONVERT_DEC(VarI2FromDec, 2, 0, 0, 3276700); expect_value(32767);
    // 3276800 at scale 2 is 32768.00. An overflow must be noticed after the two decimal places are
    // taken off.
    CONVERT_DEC(VarI2FromDec, 2, 0, 0, 3276800); expect_code(DISP_E_OVERFLOW);
}

// Digits in a text are limited by the target type, so "32768" is a well-formed number and still
// overflows.
static void test_VarI2FromStr(void)
{
    SHORT out = 0;
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarI2FromStr);
    CONVERT_STR(VarI2FromStr, NULL); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarI2FromStr, "0"); expect_value(0);
    CONVERT_STR(VarI2FromStr, "-32769"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarI2FromStr, "-32768"); expect_value(-32768);
    CONVERT_STR(VarI2FromStr, "32767"); expect_value(32767);
    CONVERT_STR(VarI2FromStr, "32768"); expect_code(DISP_E_OVERFLOW);

    CONVERT_STR(VarI2FromStr, "-1.5"); expect_value(-2);
    CONVERT_STR(VarI2FromStr, "-0.6"); expect_value(-1);
    CONVERT_STR(VarI2FromStr, "-0.5"); expect_value(0);
    CONVERT_STR(VarI2FromStr, "-0.4"); expect_value(0);
    CONVERT_STR(VarI2FromStr, "0.4"); expect_value(0);
    CONVERT_STR(VarI2FromStr, "0.5"); expect_value(0);
    CONVERT_STR(VarI2FromStr, "0.6"); expect_value(1);
    CONVERT_STR(VarI2FromStr, "1.5"); expect_value(2);
}

#undef expect_value
#undef expect_code

/* Conversions to VT_UI2 */

#define expect_value(x) check_value(USHORT, "%d", (int)out, x)
// The output prints as a non-negative number, because a USHORT widens to int without a sign.
#define expect_code(x) check_code(USHORT, "%d", (int)out, x)

// All negative source values must be refused. Sign extension followed by a cut would otherwise
// make 65535 out of -1.
static void test_VarUI2FromI1(void)
{
    USHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI2FromI1);
    for (i = -128; i < 0; i++) {
        CONVERT(VarUI2FromI1, (signed char)i); expect_code(DISP_E_OVERFLOW);
    }
    for (i = 0; i < 128; i++) {
        CONVERT(VarUI2FromI1, (signed char)i); expect_value(i);
    }
}

static void test_VarUI2FromI2(void)
{
    USHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI2FromI2);
    // The two types have the same width, so each negative SHORT has a USHORT with the same bits.
    // The conversion works by value and refuses them.
    for (i = -32768; i < 0; i++) {
        CONVERT(VarUI2FromI2, (SHORT)i); expect_code(DISP_E_OVERFLOW);
    }
    for (i = 0; i < 32768; i++) {
        CONVERT(VarUI2FromI2, (SHORT)i); expect_value(i);
    }
}

static void test_VarUI2FromI4(void)
{
    USHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI2FromI4);
    for (i = -32768; i < 0; i++) {
        CONVERT(VarUI2FromI4, (LONG)i); expect_code(DISP_E_OVERFLOW);
    }
    // Above zero just the ends of the range are tried: 65535 is accepted, and 65536, whose low 16
    // bits are zero, must overflow.
    CONVERT(VarUI2FromI4, 0); expect_value(0);
    CONVERT(VarUI2FromI4, 65535); expect_value(65535);
    CONVERT(VarUI2FromI4, 65536); expect_code(DISP_E_OVERFLOW);
}

static void test_VarUI2FromI8(void)
{
    USHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI2FromI8);
    // The negative numbers are passed as full 64-bit values; their low 16 bits alone would look
    // like valid results from 32768 to 65535.
    for (i = -32768; i < 0; i++) {
        CONVERT(VarUI2FromI8, (LONG64)i); expect_code(DISP_E_OVERFLOW);
    }
    CONVERT(VarUI2FromI8, 0); expect_value(0);
    CONVERT(VarUI2FromI8, 65535); expect_value(65535);
    CONVERT(VarUI2FromI8, 65536); expect_code(DISP_E_OVERFLOW);
}

// Widening an unsigned byte keeps its value, so the 256 cases all succeed.
static void test_VarUI2FromUI1(void)
{
    USHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI2FromUI1);
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI2FromUI1, (BYTE)i); expect_value(i);
    }
}

// An unsigned source leaves one edge to cross, the one between 65535 and 65536.
static void test_VarUI2FromUI4(void)
{
    USHORT out = 0;
    HRESULT hres;

    skip_unavailable(VarUI2FromUI4);
    CONVERT(VarUI2FromUI4, 0); expect_value(0);
    CONVERT(VarUI2FromUI4, 65535); expect_value(65535);
    CONVERT(VarUI2FromUI4, 65536); expect_code(DISP_E_OVERFLOW);
}

// The limit stays at 65535 for a 64-bit source, and the value just above it is refused.
static void test_VarUI2FromUI8(void)
{
    USHORT out = 0;
    HRESULT hres;

    skip_unavailable(VarUI2FromUI8);
    CONVERT(VarUI2FromUI8, 0); expect_value(0);
    CONVERT(VarUI2FromUI8, 65535); expect_value(65535);
    CONVERT(VarUI2FromUI8, 65536); expect_code(DISP_E_OVERFLOW);
}

static void test_VarUI2FromBool(void)
{
    USHORT out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI2FromBool);
    // The bits of VARIANT_TRUE, 0xFFFF, are kept and read as 65535. This differs from
    // VarUI2FromI2, which refuses the number -1.
    CONVERT(VarUI2FromBool, VARIANT_TRUE); expect_value(65535);
    for (i = 0; i < 32768; i++) {
        CONVERT(VarUI2FromBool, (VARIANT_BOOL)i); expect_value(i);
    }
}

static void test_VarUI2FromR4(void)
{
    USHORT out = 0;
    HRESULT hres;

    skip_unavailable(VarUI2FromR4);
    CONVERT(VarUI2FromR4, -1.0f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI2FromR4, 0.0f); expect_value(0);
    CONVERT(VarUI2FromR4, 1.0f); expect_value(1);
    // 65535 and 65536 are both exact in a float, so the two cases fall on different sides of the
    // limit as intended.
    CONVERT(VarUI2FromR4, 65535.0f); expect_value(65535);
    CONVERT(VarUI2FromR4, 65536.0f); expect_code(DISP_E_OVERFLOW);

    // Negative fractions are accepted down to the tie: -0.5 becomes 0, and -0.6 rounds to -1 and
    // overflows.
    CONVERT(VarUI2FromR4, -1.5f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI2FromR4, -0.6f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI2FromR4, -0.5f); expect_value(0);
    CONVERT(VarUI2FromR4, -0.4f); expect_value(0);
    CONVERT(VarUI2FromR4, 0.4f); expect_value(0);
    CONVERT(VarUI2FromR4, 0.5f); expect_value(0);
    CONVERT(VarUI2FromR4, 0.6f); expect_value(1);
    CONVERT(VarUI2FromR4, 1.5f); expect_value(2);
}

// The double source repeats the float cases and must not differ from them in limits or rounding.
static void test_VarUI2FromR8(void)
{
    USHORT out = 0;
    HRESULT hres;

    skip_unavailable(VarUI2FromR8);
    CONVERT(VarUI2FromR8, -1.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI2FromR8, 0.0); expect_value(0);
    CONVERT(VarUI2FromR8, 1.0); expect_value(1);
    CONVERT(VarUI2FromR8, 65535.0); expect_value(65535);
    CONVERT(VarUI2FromR8, 65536.0); expect_code(DISP_E_OVERFLOW);

    CONVERT(VarUI2FromR8, -1.5); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI2FromR8, -0.6); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI2FromR8, -0.5); expect_value(0);
    CONVERT(VarUI2FromR8, -0.4); expect_value(0);
    CONVERT(VarUI2FromR8, 0.4); expect_value(0);
    CONVERT(VarUI2FromR8, 0.5); expect_value(0);
    CONVERT(VarUI2FromR8, 0.6); expect_value(1);
    CONVERT(VarUI2FromR8, 1.5); expect_value(2);
}

static void test_VarUI2FromDate(void)
{
    USHORT out = 0;
    HRESULT hres;

    skip_unavailable(VarUI2FromDate);
    CONVERT(VarUI2FromDate, -1.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI2FromDate, 0.0); expect_value(0);
    CONVERT(VarUI2FromDate, 1.0); expect_value(1);
    // As day numbers 65535.0 is the last one that fits and 65536.0 the first one refused.
    CONVERT(VarUI2FromDate, 65535.0); expect_value(65535);
    CONVERT(VarUI2FromDate, 65536.0); expect_code(DISP_E_OVERFLOW);

    CONVERT(VarUI2FromDate, -1.5); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI2FromDate, -0.6); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI2FromDate, -0.5); expect_value(0);
    CONVERT(VarUI2FromDate, -0.4); expect_value(0);
    CONVERT(VarUI2FromDate, 0.4); expect_value(0);
    CONVERT(VarUI2FromDate, 0.5); expect_value(0);
    CONVERT(VarUI2FromDate, 0.6); expect_value(1);
    CONVERT(VarUI2FromDate, 1.5); expect_value(2);
}

static void test_VarUI2FromCy(void)
{
    USHORT out = 0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarUI2FromCy);
    CONVERT_CY(VarUI2FromCy, -10000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI2FromCy, 0); expect_value(0);
    CONVERT_CY(VarUI2FromCy, 10000); expect_value(1);
    // 655350000 ten-thousandths are 65535. The quotient decides, so a stored count far above 65535
    // is accepted.
    CONVERT_CY(VarUI2FromCy, 655350000); expect_value(65535);
    CONVERT_CY(VarUI2FromCy, 655360000); expect_code(DISP_E_OVERFLOW);

    CONVERT_CY(VarUI2FromCy, -15000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI2FromCy, -6000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI2FromCy, -5000); expect_value(0);
    CONVERT_CY(VarUI2FromCy, -4000); expect_value(0);
    CONVERT_CY(VarUI2FromCy, 4000); expect_value(0);
    CONVERT_CY(VarUI2FromCy, 5000); expect_value(0);
    CONVERT_CY(VarUI2FromCy, 6000); expect_value(1);
    CONVERT_CY(VarUI2FromCy, 15000); expect_value(2);
}

static void test_VarUI2FromDec(void)
{
    USHORT out = 0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarUI2FromDec);
    if (export_probe("VarDecAdd")) {
        CONVERT_DEC(VarUI2FromDec, 29, 0, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarUI2FromDec, 0, 0x1, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarUI2FromDec, 0, 0x40, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarUI2FromDec, 0, 0x7f, 0, 0); expect_code(E_INVALIDARG);
    }
    // For an unsigned target a DECIMAL of magnitude 1 with the negative sign already lies outside
    // the range.
    CONVERT_DEC(VarUI2FromDec, 0, 0x80, 0, 1); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarUI2FromDec, 0, 0, 0, 0); expect_value(0);
    CONVERT_DEC(VarUI2FromDec, 0, 0, 0, 1); expect_value(1);
    CONVERT_DEC(VarUI2FromDec, 0, 0, 0, 65535); expect_value(65535);
    CONVERT_DEC(VarUI2FromDec, 0, 0, 0, 65536); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarUI2FromDec, 2, 0x80, 0, 100); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarUI2FromDec, 2, 0, 0, 6553500); expect_value(65535);
    // 6553600 at scale 2 is 65536.00, the first value beyond the limit, written with decimal
    // places.
    CONVERT_DEC(VarUI2FromDec, 2, 0, 0, 6553600); expect_code(DISP_E_OVERFLOW);
}

static void test_VarUI2FromStr(void)
{
    USHORT out = 0;
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarUI2FromStr);
    // NULL gives a type mismatch for unsigned targets too, which keeps it apart from the overflow
    // of "-1" below.
    CONVERT_STR(VarUI2FromStr, NULL); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarUI2FromStr, "0"); expect_value(0);
    CONVERT_STR(VarUI2FromStr, "-1"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI2FromStr, "65535"); expect_value(65535);
    CONVERT_STR(VarUI2FromStr, "65536"); expect_code(DISP_E_OVERFLOW);

    CONVERT_STR(VarUI2FromStr, "-1.5"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI2FromStr, "-0.6"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI2FromStr, "-0.5"); expect_value(0);
    CONVERT_STR(VarUI2FromStr, "-0.4"); expect_value(0);
    CONVERT_STR(VarUI2FromStr, "0.4"); expect_value(0);
    CONVERT_STR(VarUI2FromStr, "0.5"); expect_value(0);
    CONVERT_STR(VarUI2FromStr, "0.6"); expect_value(1);
    CONVERT_STR(VarUI2FromStr, "1.5"); expect_value(2);
}

#undef expect_value
#undef expect_code

/* Conversions to VT_I4 */

#define expect_value(x) check_value(LONG, "%ld", out, x)
// A LONG is as wide as an HRESULT, so here the success alternative compares the whole code. For
// DISP_E_OVERFLOW that is the output -2147352566.
#define expect_code(x) check_code(LONG, "%ld", out, x)

static void test_VarI4FromI1(void)
{
    LONG out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI4FromI1);
    // A sign extension is expected over the full byte range, from -128 up to 127.
    for (i = -128; i < 128; i++) {
        CONVERT(VarI4FromI1, (signed char)i); expect_value(i);
    }
}

// All 65536 SHORT values are tried, and none of them may fail, since a LONG holds them all.
static void test_VarI4FromI2(void)
{
    LONG out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI4FromI2);
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarI4FromI2, (SHORT)i); expect_value(i);
    }
}

static void test_VarI4FromI8(void)
{
    LONG out = 0;
    HRESULT hres;

    /* Runs only with a library that also has VarI4FromDec. */
    skip_unavailable(VarI4FromI8);
    // This binds a second pointer that is not called here. Its sole effect is to leave the
    // sub-test when the library has no VarI4FromDec.
    skip_unavailable(VarI4FromDec);
    CONVERT(VarI4FromI8, -1); expect_value(-1);
    CONVERT(VarI4FromI8, 0); expect_value(0);
    CONVERT(VarI4FromI8, 1); expect_value(1);
    CONVERT(VarI4FromI8, -2147483649LL); expect_code(DISP_E_OVERFLOW);
    // The smallest LONG is written as -2147483647 - 1 because 2147483648 does not fit a LONG: a
    // minus sign in front of it would be applied to a literal that is already out of range.
    CONVERT(VarI4FromI8, -2147483648LL); expect_value(-2147483647 - 1);
    CONVERT(VarI4FromI8, 2147483647); expect_value(2147483647);
    CONVERT(VarI4FromI8, 2147483648LL); expect_code(DISP_E_OVERFLOW);
}

// The byte is unsigned, so 128 to 255 must stay positive in the wider type.
static void test_VarI4FromUI1(void)
{
    LONG out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI4FromUI1);
    for (i = 0; i < 256; i++) {
        CONVERT(VarI4FromUI1, (BYTE)i); expect_value(i);
    }
}

static void test_VarI4FromUI2(void)
{
    LONG out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI4FromUI2);
    // 65535 must come out as 65535 and not as -1; the loop crosses 32768, where a wrong sign
    // extension would begin to show.
    for (i = 0; i < 65536; i++) {
        CONVERT(VarI4FromUI2, (USHORT)i); expect_value(i);
    }
}

static void test_VarI4FromUI4(void)
{
    LONG out = 0;
    HRESULT hres;

    skip_unavailable(VarI4FromUI4);
    CONVERT(VarI4FromUI4, 0); expect_value(0);
    CONVERT(VarI4FromUI4, 1); expect_value(1);
    CONVERT(VarI4FromUI4, 2147483647); expect_value(2147483647);
    // 2147483648 is 0x80000000, which a copy of the bits would turn into the smallest LONG.
    CONVERT(VarI4FromUI4, 2147483648u); expect_code(DISP_E_OVERFLOW);
}

// The interesting edge is the sign bit of the 32-bit target, so the cases stop at 2147483648.
static void test_VarI4FromUI8(void)
{
    LONG out = 0;
    HRESULT hres;

    skip_unavailable(VarI4FromUI8);
    CONVERT(VarI4FromUI8, 0); expect_value(0);
    CONVERT(VarI4FromUI8, 1); expect_value(1);
    CONVERT(VarI4FromUI8, 2147483647); expect_value(2147483647);
    CONVERT(VarI4FromUI8, 2147483648u); expect_code(DISP_E_OVERFLOW);
}

static void test_VarI4FromBool(void)
{
    LONG out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI4FromBool);
    // The expected value is the counter itself. A VARIANT_BOOL of 2 therefore gives 2, and
    // VARIANT_TRUE gives -1.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarI4FromBool, (VARIANT_BOOL)i); expect_value(i);
    }
}

// A float has 24 significant bits and cannot hold 2147483647; the nearest one is 2147483648. The
// limits of LONG are covered by the double source instead.
static void test_VarI4FromR4(void)
{
    LONG out = 0;
    HRESULT hres;

    skip_unavailable(VarI4FromR4);
    CONVERT(VarI4FromR4, -1.0f); expect_value(-1);
    CONVERT(VarI4FromR4, 0.0f); expect_value(0);
    CONVERT(VarI4FromR4, 1.0f); expect_value(1);

    CONVERT(VarI4FromR4, -1.5f); expect_value(-2);
    CONVERT(VarI4FromR4, -0.6f); expect_value(-1);
    CONVERT(VarI4FromR4, -0.5f); expect_value(0);
    CONVERT(VarI4FromR4, -0.4f); expect_value(0);
    CONVERT(VarI4FromR4, 0.4f); expect_value(0);
    CONVERT(VarI4FromR4, 0.5f); expect_value(0);
    CONVERT(VarI4FromR4, 0.6f); expect_value(1);
    CONVERT(VarI4FromR4, 1.5f); expect_value(2);
}

static void test_VarI4FromR8(void)
{
    LONG out = 0;
    HRESULT hres;

    skip_unavailable(VarI4FromR8);
    // A double holds these numbers exactly, so the last accepted and the first refused value
    // differ by exactly one.
    CONVERT(VarI4FromR8, -2147483649.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarI4FromR8, -2147483648.0); expect_value(-2147483647 - 1);
    CONVERT(VarI4FromR8, -1.0); expect_value(-1);
    CONVERT(VarI4FromR8, 0.0); expect_value(0);
    CONVERT(VarI4FromR8, 1.0); expect_value(1);
    CONVERT(VarI4FromR8, 2147483647.0); expect_value(2147483647);
    CONVERT(VarI4FromR8, 2147483648.0); expect_code(DISP_E_OVERFLOW);

    // With the limits out of the way, these cases check the tie rule for LONG: -1.5 gives -2, -0.5
    // and 0.5 give 0.
    CONVERT(VarI4FromR8, -1.5); expect_value(-2);
    CONVERT(VarI4FromR8, -0.6); expect_value(-1);
    CONVERT(VarI4FromR8, -0.5); expect_value(0);
    CONVERT(VarI4FromR8, -0.4); expect_value(0);
    CONVERT(VarI4FromR8, 0.4); expect_value(0);
    CONVERT(VarI4FromR8, 0.5); expect_value(0);
    CONVERT(VarI4FromR8, 0.6); expect_value(1);
    CONVERT(VarI4FromR8, 1.5); expect_value(2);
}

// A day number is limited here by the LONG alone. Days far outside the calendar range of dates
// still convert.
static void test_VarI4FromDate(void)
{
    LONG out = 0;
    HRESULT hres;

    skip_unavailable(VarI4FromDate);
    CONVERT(VarI4FromDate, -2147483649.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarI4FromDate, -2147483648.0); expect_value(-2147483647 - 1);
    CONVERT(VarI4FromDate, -1.0); expect_value(-1);
    CONVERT(VarI4FromDate, 0.0); expect_value(0);
    CONVERT(VarI4FromDate, 1.0); expect_value(1);
    CONVERT(VarI4FromDate, 2147483647.0); expect_value(2147483647);
    CONVERT(VarI4FromDate, 2147483648.0); expect_code(DISP_E_OVERFLOW);

    CONVERT(VarI4FromDate, -1.5); expect_value(-2);
    CONVERT(VarI4FromDate, -0.6); expect_value(-1);
    CONVERT(VarI4FromDate, -0.5); expect_value(0);
    CONVERT(VarI4FromDate, -0.4); expect_value(0);
    CONVERT(VarI4FromDate, 0.4); expect_value(0);
    CONVERT(VarI4FromDate, 0.5); expect_value(0);
    CONVERT(VarI4FromDate, 0.6); expect_value(1);
    CONVERT(VarI4FromDate, 1.5); expect_value(2);
}

static void test_VarI4FromCy(void)
{
    LONG out = 0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarI4FromCy);
    CONVERT_CY(VarI4FromCy, -10000); expect_value(-1);
    CONVERT_CY(VarI4FromCy, 0); expect_value(0);
    CONVERT_CY(VarI4FromCy, 10000); expect_value(1);
    // -21474836490000 is -2147483649 in ten-thousandths. The inputs need 64-bit literals even
    // though the accepted results fit 32 bits.
    CONVERT_CY(VarI4FromCy, -21474836490000LL); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarI4FromCy, -21474836480000LL); expect_value(-2147483647 - 1);
    // The unsigned literal is cast to LONG inside check_value, and 2147483647 survives that cast
    // unchanged.
    CONVERT_CY(VarI4FromCy, 21474836470000LL); expect_value(2147483647ul);
    CONVERT_CY(VarI4FromCy, 21474836480000LL); expect_code(DISP_E_OVERFLOW);

    CONVERT_CY(VarI4FromCy, -15000); expect_value(-2);
    CONVERT_CY(VarI4FromCy, -6000); expect_value(-1);
    CONVERT_CY(VarI4FromCy, -5000); expect_value(0);
    CONVERT_CY(VarI4FromCy, -4000); expect_value(0);
    CONVERT_CY(VarI4FromCy, 4000); expect_value(0);
    CONVERT_CY(VarI4FromCy, 5000); expect_value(0);
    CONVERT_CY(VarI4FromCy, 6000); expect_value(1);
    CONVERT_CY(VarI4FromCy, 15000); expect_value(2);
}

static void test_VarI4FromDec(void)
{
    LONG out = 0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarI4FromDec);
    if (export_probe("VarDecAdd")) {
        CONVERT_DEC(VarI4FromDec, 29, 0, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarI4FromDec, 0, 0x1, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarI4FromDec, 0, 0x40, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarI4FromDec, 0, 0x7f, 0, 0); expect_code(E_INVALIDARG);
    }
    CONVERT_DEC(VarI4FromDec, 0, 0x80, 0, 1); expect_value(-1);
    CONVERT_DEC(VarI4FromDec, 0, 0, 0, 0); expect_value(0);
    CONVERT_DEC(VarI4FromDec, 0, 0, 0, 1); expect_value(1);
    // The magnitude 2147483649 is one too large even with a negative sign; 2147483648 on the next
    // line is the last one accepted.
    CONVERT_DEC(VarI4FromDec, 0, 0x80, 0, 2147483649ull); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarI4FromDec, 0, 0x80, 0, 2147483648ull); expect_value(-2147483647 - 1);
    CONVERT_DEC(VarI4FromDec, 0, 0, 0, 2147483647ull); expect_value(2147483647ul);
    CONVERT_DEC(VarI4FromDec, 0, 0, 0, 2147483648ull); expect_code(DISP_E_OVERFLOW);
    // At scale 2 the digits 214748364900 exceed 32 bits by far. What has to overflow is the value
    // behind them, -2147483649.
    CONVERT_DEC(VarI4FromDec, 2, 0x80, 0, 214748364900ull); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarI4FromDec, 2, 0x80, 0, 214748364800ull); expect_value(-2147483647 - 1);
    CONVERT_DEC(VarI4FromDec, 2, 0, 0, 214748364700ull); expect_value(2147483647);
    CONVERT_DEC(VarI4FromDec, 2, 0, 0, 214748364800ull); expect_code(DISP_E_OVERFLOW);
}

static void test_VarI4FromStr(void)
{
    LONG out = 0;
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarI4FromStr);
    CONVERT_STR(VarI4FromStr, NULL); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarI4FromStr, "0"); expect_value(0);
    // The texts repeat the limits of the numeric sources, so a parser that wraps around on ten
    // digits would be noticed.
    CONVERT_STR(VarI4FromStr, "-2147483649"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarI4FromStr, "-2147483648"); expect_value(-2147483647 -1);
    CONVERT_STR(VarI4FromStr, "2147483647"); expect_value(2147483647);
    CONVERT_STR(VarI4FromStr, "2147483648"); expect_code(DISP_E_OVERFLOW);

    CONVERT_STR(VarI4FromStr, "-1.5"); expect_value(-2);
    CONVERT_STR(VarI4FromStr, "-0.6"); expect_value(-1);
    CONVERT_STR(VarI4FromStr, "-0.5"); expect_value(0);
    CONVERT_STR(VarI4FromStr, "-0.4"); expect_value(0);
    CONVERT_STR(VarI4FromStr, "0.4"); expect_value(0);
    CONVERT_STR(VarI4FromStr, "0.5"); expect_value(0);
    CONVERT_STR(VarI4FromStr, "0.6"); expect_value(1);
    CONVERT_STR(VarI4FromStr, "1.5"); expect_value(2);
}

#undef expect_value
#undef expect_code

/* Conversions to VT_UI4 */

#define expect_value(x) check_value(ULONG, "%lu", out, x)
// As an unsigned number a failure code is large and positive: the alternative in check_code would
// match 2147614730 for DISP_E_OVERFLOW.
#define expect_code(x) check_code(ULONG, "%lu", out, x)

// Negative bytes have no unsigned counterpart and must be refused, while 0 to 127 pass unchanged.
static void test_VarUI4FromI1(void)
{
    ULONG out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI4FromI1);
    for (i = -127; i < 0; i++) {
        CONVERT(VarUI4FromI1, (signed char)i); expect_code(DISP_E_OVERFLOW);
    }
    for (i = 0; i < 128; i++) {
        CONVERT(VarUI4FromI1, (signed char)i); expect_value(i);
    }
}

static void test_VarUI4FromI2(void)
{
    ULONG out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI4FromI2);
    // The refused half has 32768 values. Extending the sign of any of them would give a number
    // above four thousand million and not an error.
    for (i = -32768; i < 0; i++) {
        CONVERT(VarUI4FromI2, (SHORT)i); expect_code(DISP_E_OVERFLOW);
    }
    for (i = 0; i < 32768; i++) {
        CONVERT(VarUI4FromI2, (SHORT)i); expect_value(i);
    }
}

// No value of the source can fail, so one loop over all 65536 is the whole test.
static void test_VarUI4FromUI2(void)
{
    ULONG out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI4FromUI2);
    for (i = 0; i < 65536; i++) {
        CONVERT(VarUI4FromUI2, (USHORT)i); expect_value(i);
    }
}

static void test_VarUI4FromI8(void)
{
    ULONG out = 0;
    HRESULT hres;

    skip_unavailable(VarUI4FromI8);
    CONVERT(VarUI4FromI8, -1); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromI8, 0); expect_value(0);
    CONVERT(VarUI4FromI8, 1); expect_value(1);
    // 4294967295 needs all 32 bits of the target, and the next number needs a 33rd bit, which must
    // show up as an overflow and not vanish.
    CONVERT(VarUI4FromI8, 4294967295LL); expect_value(4294967295ul);
    CONVERT(VarUI4FromI8, 4294967296LL); expect_code(DISP_E_OVERFLOW);
}

// The 256 byte values are widened with zeros and compared one by one.
static void test_VarUI4FromUI1(void)
{
    ULONG out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI4FromUI1);
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI4FromUI1, (BYTE)i); expect_value(i);
    }
}

static void test_VarUI4FromI4(void)
{
    ULONG out = 0;
    HRESULT hres;

    skip_unavailable(VarUI4FromI4);
    // -1 has the bits of 4294967295. Source and target have the same width, yet the negative
    // number must be refused.
    CONVERT(VarUI4FromI4, -1); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromI4, 0); expect_value(0);
    CONVERT(VarUI4FromI4, 1); expect_value(1);
    // The largest LONG uses half of the unsigned range, so there is no upper limit to cross from
    // this source.
    CONVERT(VarUI4FromI4, 2147483647); expect_value(2147483647);
}

static void test_VarUI4FromUI8(void)
{
    ULONG out = 0;
    HRESULT hres;

    skip_unavailable(VarUI4FromUI8);
    CONVERT(VarUI4FromUI8, 0); expect_value(0);
    CONVERT(VarUI4FromUI8, 1); expect_value(1);
    // The low 32 bits are all set here. One more gives a low half of zero, which a cutting
    // conversion would return as 0.
    CONVERT(VarUI4FromUI8, 4294967295ull); expect_value(4294967295ul);
    CONVERT(VarUI4FromUI8, 4294967296ull); expect_code(DISP_E_OVERFLOW);
}

static void test_VarUI4FromBool(void)
{
    ULONG out = 0;
    HRESULT hres;
    int i;

    /* Every VARIANT_BOOL converts, negative ones to their unsigned form. */
    skip_unavailable(VarUI4FromBool);
    // check_value casts the counter to ULONG, so for -1 the expected output is 4294967295.
    // VarUI4FromI2 refuses the same number.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarUI4FromBool, (VARIANT_BOOL)i); expect_value(i);
    }
}

// The largest ULONG is no exact float; 4294967295 would be rounded to 4294967296 before the call.
// The upper limit is tested with doubles.
static void test_VarUI4FromR4(void)
{
    ULONG out = 0;
    HRESULT hres;

    skip_unavailable(VarUI4FromR4);
    CONVERT(VarUI4FromR4, -1.0f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromR4, 0.0f); expect_value(0);
    CONVERT(VarUI4FromR4, 1.0f); expect_value(1);

    CONVERT(VarUI4FromR4, -1.5f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromR4, -0.6f); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromR4, -0.5f); expect_value(0);
    CONVERT(VarUI4FromR4, -0.4f); expect_value(0);
    CONVERT(VarUI4FromR4, 0.4f); expect_value(0);
    CONVERT(VarUI4FromR4, 0.5f); expect_value(0);
    CONVERT(VarUI4FromR4, 0.6f); expect_value(1);
    CONVERT(VarUI4FromR4, 1.5f); expect_value(2);
}

static void test_VarUI4FromR8(void)
{
    ULONG out = 0;
    HRESULT hres;

    skip_unavailable(VarUI4FromR8);
    CONVERT(VarUI4FromR8, -1.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromR8, 0.0); expect_value(0);
    CONVERT(VarUI4FromR8, 1.0); expect_value(1);
    // Both numbers are exact doubles, so the limit is crossed between two neighbouring whole
    // numbers.
    CONVERT(VarUI4FromR8, 4294967295.0); expect_value(4294967295ul);
    CONVERT(VarUI4FromR8, 4294967296.0); expect_code(DISP_E_OVERFLOW);

    CONVERT(VarUI4FromR8, -1.5); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromR8, -0.6); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromR8, -0.5); expect_value(0);
    CONVERT(VarUI4FromR8, -0.4); expect_value(0);
    CONVERT(VarUI4FromR8, 0.4); expect_value(0);
    CONVERT(VarUI4FromR8, 0.5); expect_value(0);
    CONVERT(VarUI4FromR8, 0.6); expect_value(1);
    CONVERT(VarUI4FromR8, 1.5); expect_value(2);
}

// Day numbers follow the double source: a negative day overflows unless it rounds to zero.
static void test_VarUI4FromDate(void)
{
    ULONG out = 0;
    HRESULT hres;

    skip_unavailable(VarUI4FromDate);
    CONVERT(VarUI4FromDate, -1.0); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromDate, 0.0); expect_value(0);
    CONVERT(VarUI4FromDate, 1.0); expect_value(1);
    CONVERT(VarUI4FromDate, 4294967295.0); expect_value(4294967295ul);
    CONVERT(VarUI4FromDate, 4294967296.0); expect_code(DISP_E_OVERFLOW);

    CONVERT(VarUI4FromDate, -1.5); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromDate, -0.6); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarUI4FromDate, -0.5); expect_value(0);
    CONVERT(VarUI4FromDate, -0.4); expect_value(0);
    CONVERT(VarUI4FromDate, 0.4); expect_value(0);
    CONVERT(VarUI4FromDate, 0.5); expect_value(0);
    CONVERT(VarUI4FromDate, 0.6); expect_value(1);
    CONVERT(VarUI4FromDate, 1.5); expect_value(2);
}

static void test_VarUI4FromCy(void)
{
    ULONG out = 0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarUI4FromCy);
    CONVERT_CY(VarUI4FromCy, -10000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI4FromCy, 0); expect_value(0);
    CONVERT_CY(VarUI4FromCy, 10000); expect_value(1);
    // 42949672950000 is 4294967295 in ten-thousandths, the last amount that fits, and 10000 more
    // must overflow.
    CONVERT_CY(VarUI4FromCy, 42949672950000LL); expect_value(4294967295ul);
    CONVERT_CY(VarUI4FromCy, 42949672960000LL); expect_code(DISP_E_OVERFLOW);

    CONVERT_CY(VarUI4FromCy, -15000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI4FromCy, -6000); expect_code(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI4FromCy, -5000); expect_value(0);
    CONVERT_CY(VarUI4FromCy, -4000); expect_value(0);
    CONVERT_CY(VarUI4FromCy, 4000); expect_value(0);
    CONVERT_CY(VarUI4FromCy, 5000); expect_value(0);
    CONVERT_CY(VarUI4FromCy, 6000); expect_value(1);
    CONVERT_CY(VarUI4FromCy, 15000); expect_value(2);
}

/* The four invalid DECIMALs, all at one location: a scale above 28, and
   the sign bytes 1, 0x40 and 0x7f. */
#define CONVERT_INVALID_DECIMALS(func, check) \
    CONVERT_DEC(func, 29, 0, 0, 0); check; \
    CONVERT_DEC(func, 0, 0x1, 0, 0); check; \
    CONVERT_DEC(func, 0, 0x40, 0, 0); check; \
    CONVERT_DEC(func, 0, 0x7f, 0, 0); check

static void test_VarUI4FromDec(void)
{
    ULONG out = 0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarUI4FromDec);
    if (export_probe("VarDecAdd")) {
        // The check is passed as an argument and expanded after each of the four calls, so it sees
        // the hres and the output of that very call.
        CONVERT_INVALID_DECIMALS(VarUI4FromDec, expect_code(E_INVALIDARG));
    }
    CONVERT_DEC(VarUI4FromDec, 0, 0x80, 0, 1); expect_code(DISP_E_OVERFLOW);
    CONVERT_DEC(VarUI4FromDec, 0, 0, 0, 0); expect_value(0);
    CONVERT_DEC(VarUI4FromDec, 0, 0, 0, 1); expect_value(1);
    CONVERT_DEC(VarUI4FromDec, 0, 0, 0, 4294967295ull); expect_value(4294967295ul);
    CONVERT_DEC(VarUI4FromDec, 0, 0, 0, 4294967296ull); expect_code(DISP_E_OVERFLOW);
    // Two decimal places that are zero must drop out without loss: 429496729500 at scale 2 is
    // exactly the largest ULONG.
    CONVERT_DEC(VarUI4FromDec, 2, 0, 0, 429496729500ull); expect_value(4294967295ul);
    CONVERT_DEC(VarUI4FromDec, 2, 0, 0, 429496729600ull); expect_code(DISP_E_OVERFLOW);
}

static void test_VarUI4FromStr(void)
{
    ULONG out = 0;
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarUI4FromStr);
    CONVERT_STR(VarUI4FromStr, NULL); expect_code(DISP_E_TYPEMISMATCH);
    // The text names a valid number, so the answer is an overflow and not the type mismatch that
    // NULL gives.
    CONVERT_STR(VarUI4FromStr, "-1"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI4FromStr, "0"); expect_value(0);
    CONVERT_STR(VarUI4FromStr, "4294967295"); expect_value(4294967295ul);
    CONVERT_STR(VarUI4FromStr, "4294967296"); expect_code(DISP_E_OVERFLOW);

    CONVERT_STR(VarUI4FromStr, "-1.5"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI4FromStr, "-0.6"); expect_code(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI4FromStr, "-0.5"); expect_value(0);
    CONVERT_STR(VarUI4FromStr, "-0.4"); expect_value(0);
    CONVERT_STR(VarUI4FromStr, "0.4"); expect_value(0);
    CONVERT_STR(VarUI4FromStr, "0.5"); expect_value(0);
    CONVERT_STR(VarUI4FromStr, "0.6"); expect_value(1);
    CONVERT_STR(VarUI4FromStr, "1.5"); expect_value(2);
}

#undef expect_value
#undef expect_code

/* Conversions to VT_I8 */

#define expect_value(x) check_value64(LONG64, x)

// From this section on refusals are checked with expect_hres, since expect_code is not defined
// here. The value check compares all 64 bits: -1 must have both halves at 4294967295.
static void test_VarI8FromI1(void)
{
    LONG64 out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI8FromI1);
    for (i = -128; i < 128; i++) {
        CONVERT(VarI8FromI1, (signed char)i); expect_value(i);
    }
}

// The upper half must stay zero for the whole byte range, which a sign extension of 128 and above
// would break.
static void test_VarI8FromUI1(void)
{
    LONG64 out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI8FromUI1);
    for (i = 0; i < 256; i++) {
        CONVERT(VarI8FromUI1, (BYTE)i); expect_value(i);
    }
}

static void test_VarI8FromI2(void)
{
    LONG64 out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI8FromI2);
    // Negative values must fill the upper 32 bits with ones. The comparison as LONG64 shows it
    // when just the lower half is right.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarI8FromI2, (SHORT)i); expect_value(i);
    }
}

// An unsigned 16-bit source must arrive without a sign, so values from 32768 upward stay positive.
static void test_VarI8FromUI2(void)
{
    LONG64 out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI8FromUI2);
    for (i = 0; i < 65535; i++) {
        CONVERT(VarI8FromUI2, (USHORT)i); expect_value(i);
    }
}

static void test_VarI8FromUI4(void)
{
    LONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarI8FromUI4);
    CONVERT(VarI8FromUI4, 0); expect_value(0);
    CONVERT(VarI8FromUI4, 1); expect_value(1);
    // 4294967295 must give an upper half of 0. Passing the value through a signed 32-bit number
    // would yield -1.
    CONVERT(VarI8FromUI4, 4294967295ul); expect_value(4294967295ul);
}

// Small whole numbers and the rounding set are tried; the results are again compared in full 64
// bits, so a negative result must be negative in both halves.
static void test_VarI8FromR4(void)
{
    LONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarI8FromR4);
    CONVERT(VarI8FromR4, -128.0f); expect_value(-128);
    CONVERT(VarI8FromR4, -1.0f); expect_value(-1);
    CONVERT(VarI8FromR4, 0.0f); expect_value(0);
    CONVERT(VarI8FromR4, 1.0f); expect_value(1);
    CONVERT(VarI8FromR4, 127.0f); expect_value(127);

    // The tie rule does not change with the width of the target: -1.5 gives -2 and 0.5 gives 0.
    CONVERT(VarI8FromR4, -1.5f); expect_value(-2);
    CONVERT(VarI8FromR4, -0.6f); expect_value(-1);
    CONVERT(VarI8FromR4, -0.5f); expect_value(0);
    CONVERT(VarI8FromR4, -0.4f); expect_value(0);
    CONVERT(VarI8FromR4, 0.4f); expect_value(0);
    CONVERT(VarI8FromR4, 0.5f); expect_value(0);
    CONVERT(VarI8FromR4, 0.6f); expect_value(1);
    CONVERT(VarI8FromR4, 1.5f); expect_value(2);
}

// The double source goes through the same list as the float source and has to give the same
// results.
static void test_VarI8FromR8(void)
{
    LONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarI8FromR8);
    CONVERT(VarI8FromR8, -128.0); expect_value(-128);
    CONVERT(VarI8FromR8, -1.0); expect_value(-1);
    CONVERT(VarI8FromR8, 0.0); expect_value(0);
    CONVERT(VarI8FromR8, 1.0); expect_value(1);
    CONVERT(VarI8FromR8, 127.0); expect_value(127);

    CONVERT(VarI8FromR8, -1.5); expect_value(-2);
    CONVERT(VarI8FromR8, -0.6); expect_value(-1);
    CONVERT(VarI8FromR8, -0.5); expect_value(0);
    CONVERT(VarI8FromR8, -0.4); expect_value(0);
    CONVERT(VarI8FromR8, 0.4); expect_value(0);
    CONVERT(VarI8FromR8, 0.5); expect_value(0);
    CONVERT(VarI8FromR8, 0.6); expect_value(1);
    CONVERT(VarI8FromR8, 1.5); expect_value(2);
}

static void test_VarI8FromBool(void)
{
    LONG64 out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarI8FromBool);
    // Sign and value of the 16-bit boolean are kept, so VARIANT_TRUE becomes the 64-bit number -1.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarI8FromBool, (VARIANT_BOOL)i); expect_value(i);
    }
}

static void test_VarI8FromUI8(void)
{
    LONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarI8FromUI8);
    CONVERT(VarI8FromUI8, 0); expect_value(0);
    CONVERT(VarI8FromUI8, 1); expect_value(1);
    // The largest LONG64 is compared by halves: 0x7fffffff above and 0xffffffff below.
    CONVERT(VarI8FromUI8, 0x7fffffffffffffffull); expect_halves(0x7fffffff, 0xffffffff);
    // One more sets the sign bit. expect_hres looks at the result alone, so the output plays no
    // part in this case.
    CONVERT(VarI8FromUI8, 0x8000000000000000ull); expect_hres(DISP_E_OVERFLOW);
}

static void test_VarI8FromCy(void)
{
    LONG64 out = 0;
    HRESULT hres;
    CY in;

    /* A negative amount gives its integer part minus one. */
    skip_unavailable(VarI8FromCy);
    // -1280000 is exactly -128, and the expected result is -129. An implementation that gave the
    // exact quotient would fail this case.
    CONVERT_CY(VarI8FromCy, -1280000); expect_value(-129);
    CONVERT_CY(VarI8FromCy, -10000); expect_value(-2);
    CONVERT_CY(VarI8FromCy, 0); expect_value(0);
    CONVERT_CY(VarI8FromCy, 10000); expect_value(1);
    CONVERT_CY(VarI8FromCy, 1270000); expect_value(127);

    CONVERT_CY(VarI8FromCy, -15000); expect_value(-2);
    // -6000, -5000 and -4000 all have the integer part 0, so all three give -1, whatever the
    // fraction.
    CONVERT_CY(VarI8FromCy, -6000); expect_value(-1);
    CONVERT_CY(VarI8FromCy, -5000); expect_value(-1);
    CONVERT_CY(VarI8FromCy, -4000); expect_value(-1);
    // Positive amounts are rounded as with the other targets: 5000, a tie, goes to 0, 6000 to 1
    // and 15000 to 2.
    CONVERT_CY(VarI8FromCy, 4000); expect_value(0);
    CONVERT_CY(VarI8FromCy, 5000); expect_value(0);
    CONVERT_CY(VarI8FromCy, 6000); expect_value(1);
    CONVERT_CY(VarI8FromCy, 15000); expect_value(2);
}

static void test_VarI8FromDec(void)
{
    LONG64 out = 0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarI8FromDec);
    if (export_probe("VarDecAdd")) {
        // The four malformed inputs are checked by result alone here, since no expected value
        // belongs to them.
        CONVERT_INVALID_DECIMALS(VarI8FromDec, expect_hres(E_INVALIDARG));
    }
    CONVERT_DEC(VarI8FromDec, 0, 0x80, 0, 128); expect_value(-128);
    CONVERT_DEC(VarI8FromDec, 0, 0x80, 0, 1); expect_value(-1);
    CONVERT_DEC(VarI8FromDec, 0, 0, 0, 0); expect_value(0);
    CONVERT_DEC(VarI8FromDec, 0, 0, 0, 1); expect_value(1);
    CONVERT_DEC(VarI8FromDec, 0, 0, 0, 127); expect_value(127);
    // 12700 at scale 2 is 127.00, and the sign byte makes it -127. Unlike a currency amount, a
    // negative DECIMAL keeps its exact whole value.
    CONVERT_DEC(VarI8FromDec, 2, 0x80, 0, 12700); expect_value(-127);
    CONVERT_DEC(VarI8FromDec, 2, 0, 0, 12700); expect_value(127);
}

// Days convert like the doubles they are, with the tie rule applied to half days.
static void test_VarI8FromDate(void)
{
    LONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarI8FromDate);
    CONVERT(VarI8FromDate, -128.0); expect_value(-128);
    CONVERT(VarI8FromDate, -1.0); expect_value(-1);
    CONVERT(VarI8FromDate, 0.0); expect_value(0);
    CONVERT(VarI8FromDate, 1.0); expect_value(1);
    CONVERT(VarI8FromDate, 127.0); expect_value(127);

    CONVERT(VarI8FromDate, -1.5); expect_value(-2);
    CONVERT(VarI8FromDate, -0.6); expect_value(-1);
    CONVERT(VarI8FromDate, -0.5); expect_value(0);
    CONVERT(VarI8FromDate, -0.4); expect_value(0);
    CONVERT(VarI8FromDate, 0.4); expect_value(0);
    CONVERT(VarI8FromDate, 0.5); expect_value(0);
    CONVERT(VarI8FromDate, 0.6); expect_value(1);
    CONVERT(VarI8FromDate, 1.5); expect_value(2);
}

static void test_VarI8FromStr(void)
{
    LONG64 out = 0;
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarI8FromStr);
    // expect_hres takes success as well as the type mismatch, and it does not look at the output.
    CONVERT_STR(VarI8FromStr, NULL); expect_hres(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarI8FromStr, "0"); expect_value(0);
    CONVERT_STR(VarI8FromStr, "-1"); expect_value(-1);
    // The text 2147483647 must give an upper half of zero; negative texts such as "-1" must fill
    // it.
    CONVERT_STR(VarI8FromStr, "2147483647"); expect_value(2147483647);

    CONVERT_STR(VarI8FromStr, "-1.5"); expect_value(-2);
    CONVERT_STR(VarI8FromStr, "-0.6"); expect_value(-1);
    CONVERT_STR(VarI8FromStr, "-0.5"); expect_value(0);
    CONVERT_STR(VarI8FromStr, "-0.4"); expect_value(0);
    CONVERT_STR(VarI8FromStr, "0.4"); expect_value(0);
    CONVERT_STR(VarI8FromStr, "0.5"); expect_value(0);
    CONVERT_STR(VarI8FromStr, "0.6"); expect_value(1);
    CONVERT_STR(VarI8FromStr, "1.5"); expect_value(2);
}

#undef expect_value

/* Conversions to VT_UI8 */

#define expect_value(x) check_value64(ULONG64, x)

// One loop covers both halves of the range, so the counter decides which check applies.
static void test_VarUI8FromI1(void)
{
    ULONG64 out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI8FromI1);
    for (i = -128; i < 128; i++) {
        CONVERT(VarUI8FromI1, (signed char)i);
        // The if and else need no braces because both macros expand to a single ok(...) statement.
        // Adding a statement to either macro would break this.
        if (i < 0)
            expect_hres(DISP_E_OVERFLOW);
        else
            expect_value(i);
    }
}

// Bytes widen with zeros to 64 bits, and nothing can be refused.
static void test_VarUI8FromUI1(void)
{
    ULONG64 out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI8FromUI1);
    for (i = 0; i < 256; i++) {
        CONVERT(VarUI8FromUI1, (BYTE)i); expect_value(i);
    }
}

static void test_VarUI8FromI2(void)
{
    ULONG64 out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI8FromI2);
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarUI8FromI2, (SHORT)i);
        // Negative numbers should overflow, though a library that succeeds is accepted without a
        // look at the value. From zero upward the value counts.
        if (i < 0)
            expect_hres(DISP_E_OVERFLOW);
        else
            expect_value(i);
    }
}

// The unsigned source is compared in 64 bits, where a stray sign extension would set the upper
// half.
static void test_VarUI8FromUI2(void)
{
    ULONG64 out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarUI8FromUI2);
    for (i = 0; i < 65535; i++) {
        CONVERT(VarUI8FromUI2, (USHORT)i); expect_value(i);
    }
}

static void test_VarUI8FromUI4(void)
{
    ULONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarUI8FromUI4);
    CONVERT(VarUI8FromUI4, 0); expect_value(0);
    // The largest ULONG must leave the upper half at zero.
    CONVERT(VarUI8FromUI4, 0xffffffff); expect_value(0xffffffff);
}

// The cases are the same small numbers that the unsigned byte target uses, so no upper limit of
// the 64-bit type is touched.
static void test_VarUI8FromR4(void)
{
    ULONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarUI8FromR4);
    CONVERT(VarUI8FromR4, -1.0f); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarUI8FromR4, 0.0f); expect_value(0);
    CONVERT(VarUI8FromR4, 1.0f); expect_value(1);
    CONVERT(VarUI8FromR4, 255.0f); expect_value(255);

    CONVERT(VarUI8FromR4, -1.5f); expect_hres(DISP_E_OVERFLOW);
    // -0.6 rounds to -1, below the range, while -0.5 and -0.4 become 0 and must succeed with that
    // value.
    CONVERT(VarUI8FromR4, -0.6f); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarUI8FromR4, -0.5f); expect_value(0);
    CONVERT(VarUI8FromR4, -0.4f); expect_value(0);
    CONVERT(VarUI8FromR4, 0.4f); expect_value(0);
    CONVERT(VarUI8FromR4, 0.5f); expect_value(0);
    CONVERT(VarUI8FromR4, 0.6f); expect_value(1);
    CONVERT(VarUI8FromR4, 1.5f); expect_value(2);
}

// With doubles the accepted and the refused fractions are the same as with floats.
static void test_VarUI8FromR8(void)
{
    ULONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarUI8FromR8);
    CONVERT(VarUI8FromR8, -1.0); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarUI8FromR8, 0.0); expect_value(0);
    CONVERT(VarUI8FromR8, 1.0); expect_value(1);
    CONVERT(VarUI8FromR8, 255.0); expect_value(255);

    CONVERT(VarUI8FromR8, -1.5); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarUI8FromR8, -0.6); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarUI8FromR8, -0.5); expect_value(0);
    CONVERT(VarUI8FromR8, -0.4); expect_value(0);
    CONVERT(VarUI8FromR8, 0.4); expect_value(0);
    CONVERT(VarUI8FromR8, 0.5); expect_value(0);
    CONVERT(VarUI8FromR8, 0.6); expect_value(1);
    CONVERT(VarUI8FromR8, 1.5); expect_value(2);
}

static void test_VarUI8FromBool(void)
{
    ULONG64 out = 0;
    HRESULT hres;
    int i;

    /* Only the result counts. */
    skip_unavailable(VarUI8FromBool);
    // Negative booleans must succeed too, in contrast to VarUI8FromI2, where an overflow passes
    // for negative numbers.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarUI8FromBool, (VARIANT_BOOL)i); expect_success((i));
    }
}

static void test_VarUI8FromI8(void)
{
    ULONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarUI8FromI8);
    // A signed 64-bit source can leave the range on the negative side only, so -1 is the one
    // refused case.
    CONVERT(VarUI8FromI8, -1); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarUI8FromI8, 0); expect_value(0);
    CONVERT(VarUI8FromI8, 1); expect_value(1);
}

static void test_VarUI8FromCy(void)
{
    ULONG64 out = 0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarUI8FromCy);
    // -10000 is the amount -1. The result is an overflow or success; the output is not compared.
    CONVERT_CY(VarUI8FromCy, -10000); expect_hres(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI8FromCy, 0); expect_value(0);
    CONVERT_CY(VarUI8FromCy, 10000); expect_value(1);
    CONVERT_CY(VarUI8FromCy, 2550000); expect_value(255);

    CONVERT_CY(VarUI8FromCy, -15000); expect_hres(DISP_E_OVERFLOW);
    CONVERT_CY(VarUI8FromCy, -6000); expect_hres(DISP_E_OVERFLOW);
    // These amounts give 0, where VarI8FromCy gives -1 for the same inputs. The two 64-bit targets
    // must not share that step.
    CONVERT_CY(VarUI8FromCy, -5000); expect_value(0);
    CONVERT_CY(VarUI8FromCy, -4000); expect_value(0);
    CONVERT_CY(VarUI8FromCy, 4000); expect_value(0);
    CONVERT_CY(VarUI8FromCy, 5000); expect_value(0);
    CONVERT_CY(VarUI8FromCy, 6000); expect_value(1);
    CONVERT_CY(VarUI8FromCy, 15000); expect_value(2);
}

static void test_VarUI8FromDec(void)
{
    ULONG64 out = 0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarUI8FromDec);
    if (export_probe("VarDecAdd")) {
        CONVERT_INVALID_DECIMALS(VarUI8FromDec, expect_hres(E_INVALIDARG));
    }
    CONVERT_DEC(VarUI8FromDec, 0, 0, 0, 0); expect_value(0);
    CONVERT_DEC(VarUI8FromDec, 0, 0, 0, 1); expect_value(1);
    CONVERT_DEC(VarUI8FromDec, 0, 0, 0, 255); expect_value(255);
    // -1.00, written with two places, is outside an unsigned range.
    CONVERT_DEC(VarUI8FromDec, 2, 0x80, 0, 100); expect_hres(DISP_E_OVERFLOW);
    CONVERT_DEC(VarUI8FromDec, 2, 0, 0, 25500); expect_value(255);
}

static void test_VarUI8FromDate(void)
{
    ULONG64 out = 0;
    HRESULT hres;

    skip_unavailable(VarUI8FromDate);
    // A day before day zero has no unsigned number unless it rounds to zero, as -0.5 does further
    // down.
    CONVERT(VarUI8FromDate, -1.0); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarUI8FromDate, 0.0); expect_value(0);
    CONVERT(VarUI8FromDate, 1.0); expect_value(1);
    CONVERT(VarUI8FromDate, 255.0); expect_value(255);

    CONVERT(VarUI8FromDate, -1.5); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarUI8FromDate, -0.6); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarUI8FromDate, -0.5); expect_value(0);
    CONVERT(VarUI8FromDate, -0.4); expect_value(0);
    CONVERT(VarUI8FromDate, 0.4); expect_value(0);
    CONVERT(VarUI8FromDate, 0.5); expect_value(0);
    CONVERT(VarUI8FromDate, 0.6); expect_value(1);
    CONVERT(VarUI8FromDate, 1.5); expect_value(2);
}

static void test_VarUI8FromStr(void)
{
    ULONG64 out = 0;
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarUI8FromStr);
    CONVERT_STR(VarUI8FromStr, NULL); expect_hres(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarUI8FromStr, "0"); expect_value(0);
    // The text "-1" should overflow, but like the other refusals in this section it passes on
    // success as well.
    CONVERT_STR(VarUI8FromStr, "-1"); expect_hres(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI8FromStr, "2147483647"); expect_value(2147483647);

    CONVERT_STR(VarUI8FromStr, "-1.5"); expect_hres(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI8FromStr, "-0.6"); expect_hres(DISP_E_OVERFLOW);
    CONVERT_STR(VarUI8FromStr, "-0.5"); expect_value(0);
    CONVERT_STR(VarUI8FromStr, "-0.4"); expect_value(0);
    CONVERT_STR(VarUI8FromStr, "0.4"); expect_value(0);
    CONVERT_STR(VarUI8FromStr, "0.5"); expect_value(0);
    CONVERT_STR(VarUI8FromStr, "0.6"); expect_value(1);
    CONVERT_STR(VarUI8FromStr, "1.5"); expect_value(2);
}

#undef expect_value

/* Conversions to VT_R4 */

#define expect_value(x) check_value(float, "%15.15f", (double)out, x)
// For floating targets the success alternative compares with the code converted to a number, a
// negative value of about -2.1e9 for the HRESULTs used here.
#define expect_code(x) check_code(float, "%15.15f", (double)out, x)

// Whole numbers this small are exact in a float, so comparing with == is sound and no tolerance is
// needed.
static void test_VarR4FromI1(void)
{
    float out = 0.0f;
    HRESULT hres;
    int i;

    skip_unavailable(VarR4FromI1);
    for (i = -128; i < 128; i++) {
        CONVERT(VarR4FromI1, (signed char)i); expect_value(i);
    }
}

static void test_VarR4FromUI1(void)
{
    float out = 0.0f;
    HRESULT hres;
    int i;

    skip_unavailable(VarR4FromUI1);
    // A byte has 8 bits and a float 24 significant ones, so each result must equal its source.
    for (i = 0; i < 256; i++) {
        CONVERT(VarR4FromUI1, (BYTE)i); expect_value(i);
    }
}

// The range -32768 to 32767 is far inside the whole numbers that a float holds exactly.
static void test_VarR4FromI2(void)
{
    float out = 0.0f;
    HRESULT hres;
    int i;

    skip_unavailable(VarR4FromI2);
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarR4FromI2, (SHORT)i); expect_value(i);
    }
}

static void test_VarR4FromUI2(void)
{
    float out = 0.0f;
    HRESULT hres;
    int i;

    skip_unavailable(VarR4FromUI2);
    // 65535 needs 16 bits, still below the 24 of a float, so the loop can demand equality up to
    // the end.
    for (i = 0; i < 65536; i++) {
        CONVERT(VarR4FromUI2, (USHORT)i); expect_value(i);
    }
}

static void test_VarR4FromI4(void)
{
    float out = 0.0f;
    HRESULT hres;

    /* The largest LONG becomes the float nearest to it, 2^31. */
    skip_unavailable(VarR4FromI4);
    // The smallest LONG is -2^31, a power of two and therefore exact in a float, unlike the
    // largest one at the end of the list.
    CONVERT(VarR4FromI4, -2147483647 - 1); expect_value(-2147483648.0f);
    CONVERT(VarR4FromI4, -1); expect_value(-1.0f);
    CONVERT(VarR4FromI4, 0); expect_value(0.0f);
    CONVERT(VarR4FromI4, 1); expect_value(1.0f);
    CONVERT(VarR4FromI4, 2147483647); expect_value(2147483647.0f);
}

static void test_VarR4FromUI4(void)
{
    float out = 0.0f;
    HRESULT hres;

    skip_unavailable(VarR4FromUI4);
    CONVERT(VarR4FromUI4, 0); expect_value(0.0f);
    CONVERT(VarR4FromUI4, 1); expect_value(1.0f);
    // 4294967295 needs 32 significant bits. The nearest float is 2^32, so the expected number is
    // one higher than the input.
    CONVERT(VarR4FromUI4, 4294967295u); expect_value(4294967296.0f);
}

static void test_VarR4FromR8(void)
{
    float out = 0.0f;
    HRESULT hres;

    skip_unavailable(VarR4FromR8);
    CONVERT(VarR4FromR8, -1.0); expect_value(-1.0f);
    CONVERT(VarR4FromR8, 0.0); expect_value(0.0f);
    CONVERT(VarR4FromR8, 1.0); expect_value(1.0f);
    // 1.5 is exact in both types, so narrowing the double must not change it.
    CONVERT(VarR4FromR8, 1.5); expect_value(1.5f);
}

static void test_VarR4FromBool(void)
{
    float out = 0.0f;
    HRESULT hres;

    skip_unavailable(VarR4FromBool);
    // The product is -1.0f. A true boolean becomes minus one here, not plus one.
    CONVERT(VarR4FromBool, VARIANT_TRUE); expect_value(VARIANT_TRUE * 1.0f);
    CONVERT(VarR4FromBool, VARIANT_FALSE); expect_value(VARIANT_FALSE * 1.0f);
}

static void test_VarR4FromCy(void)
{
    float out = 0.0f;
    HRESULT hres;
    CY in;

    skip_unavailable(VarR4FromCy);
    // Amounts are divided by 10000: -327680000 is -32768, exact in a float.
    CONVERT_CY(VarR4FromCy, -327680000); expect_value(-32768.0f);
    CONVERT_CY(VarR4FromCy, -10000); expect_value(-1.0f);
    CONVERT_CY(VarR4FromCy, 0); expect_value(0.0f);
    CONVERT_CY(VarR4FromCy, 10000); expect_value(1.0f);
    CONVERT_CY(VarR4FromCy, 327680000); expect_value(32768.0f);

    /* Fractions are kept, each the float nearest to its decimal. */
    CONVERT_CY(VarR4FromCy, -15000); expect_value(-1.5f);
    CONVERT_CY(VarR4FromCy, -6000); expect_value(-0.6f);
    CONVERT_CY(VarR4FromCy, -5000); expect_value(-0.5f);
    CONVERT_CY(VarR4FromCy, -4000); expect_value(-0.4f);
    CONVERT_CY(VarR4FromCy, 4000); expect_value(0.4f);
    CONVERT_CY(VarR4FromCy, 5000); expect_value(0.5f);
    CONVERT_CY(VarR4FromCy, 6000); expect_value(0.6f);
    CONVERT_CY(VarR4FromCy, 15000); expect_value(1.5f);
}

static void test_VarR4FromI8(void)
{
    float out = 0.0f;
    HRESULT hres;

    skip_unavailable(VarR4FromI8);
    // The value passes from a 64-bit integer straight to a float; the cases stay with numbers that
    // need no rounding.
    CONVERT(VarR4FromI8, -1); expect_value(-1.0f);
    CONVERT(VarR4FromI8, 0); expect_value(0.0f);
    CONVERT(VarR4FromI8, 1); expect_value(1.0f);
}

static void test_VarR4FromUI8(void)
{
    float out = 0.0f;
    HRESULT hres;

    skip_unavailable(VarR4FromUI8);
    // Zero and one need a single significant bit at most, so no rounding is involved.
    CONVERT(VarR4FromUI8, 0); expect_value(0.0f);
    CONVERT(VarR4FromUI8, 1); expect_value(1.0f);
}

static void test_VarR4FromDec(void)
{
    float out = 0.0f;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarR4FromDec);
    // For this target the four malformed inputs are written out one by one, so a failure message
    // points at the line of its own case.
    if (export_probe("VarDecAdd")) {
        CONVERT_DEC(VarR4FromDec, 29, 0, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarR4FromDec, 0, 0x1, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarR4FromDec, 0, 0x40, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarR4FromDec, 0, 0x7f, 0, 0); expect_code(E_INVALIDARG);
    }
    CONVERT_DEC(VarR4FromDec, 0, 0x80, 0, 32768); expect_value(-32768.0f);
    CONVERT_DEC(VarR4FromDec, 0, 0x80, 0, 1); expect_value(-1.0f);
    CONVERT_DEC(VarR4FromDec, 0, 0, 0, 0); expect_value(0.0f);
    CONVERT_DEC(VarR4FromDec, 0, 0, 0, 1); expect_value(1.0f);
    CONVERT_DEC(VarR4FromDec, 0, 0, 0, 32767); expect_value(32767.0f);
    // 3276800 at scale 2 is 32768.00. Dividing by 100 must give the whole number exactly.
    CONVERT_DEC(VarR4FromDec, 2, 0x80, 0, 3276800); expect_value(-32768.0f);
    CONVERT_DEC(VarR4FromDec, 2, 0, 0, 3276700); expect_value(32767.0f);
}

// Narrowing a day number to a float is compared for whole days alone.
static void test_VarR4FromDate(void)
{
    float out = 0.0f;
    HRESULT hres;

    skip_unavailable(VarR4FromDate);
    CONVERT(VarR4FromDate, -1.0); expect_value(-1.0f);
    CONVERT(VarR4FromDate, 0.0); expect_value(0.0f);
    CONVERT(VarR4FromDate, 1.0); expect_value(1.0f);
}

static void test_VarR4FromStr(void)
{
    float out = 0.0f;
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarR4FromStr);
    CONVERT_STR(VarR4FromStr, NULL); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarR4FromStr, "-1"); expect_value(-1.0f);
    CONVERT_STR(VarR4FromStr, "0"); expect_value(0.0f);
    CONVERT_STR(VarR4FromStr, "1"); expect_value(1.0f);

    // Equality is demanded, so the text must yield the very float that the compiler makes of the
    // same digits: "0.6" has to equal 0.6f.
    CONVERT_STR(VarR4FromStr, "-1.5"); expect_value(-1.5f);
    CONVERT_STR(VarR4FromStr, "-0.6"); expect_value(-0.6f);
    CONVERT_STR(VarR4FromStr, "-0.5"); expect_value(-0.5f);
    CONVERT_STR(VarR4FromStr, "-0.4"); expect_value(-0.4f);
    CONVERT_STR(VarR4FromStr, "0.4"); expect_value(0.4f);
    CONVERT_STR(VarR4FromStr, "0.5"); expect_value(0.5f);
    CONVERT_STR(VarR4FromStr, "0.6"); expect_value(0.6f);
    CONVERT_STR(VarR4FromStr, "1.5"); expect_value(1.5f);
}

#undef expect_value
#undef expect_code

/* Conversions to VT_R8 */

#define expect_value(x) check_value(double, "%15.15f", out, x)
// Doubles are printed with 15 decimal places, enough to see a small deviation in a value that
// should be equal.
#define expect_code(x) check_code(double, "%15.15f", out, x)

static void test_VarR8FromI1(void)
{
    double out = 0.0;
    HRESULT hres;
    int i;

    skip_unavailable(VarR8FromI1);
    // Exact results are expected for the whole signed byte range, negative numbers included.
    for (i = -128; i < 128; i++) {
        CONVERT(VarR8FromI1, (signed char)i); expect_value(i);
    }
}

static void test_VarR8FromUI1(void)
{
    double out = 0.0;
    HRESULT hres;
    int i;

    skip_unavailable(VarR8FromUI1);
    // The unsigned bytes from 128 upward must stay positive.
    for (i = 0; i < 256; i++) {
        CONVERT(VarR8FromUI1, (BYTE)i); expect_value(i);
    }
}

static void test_VarR8FromI2(void)
{
    double out = 0.0;
    HRESULT hres;
    int i;

    skip_unavailable(VarR8FromI2);
    // The sign of each of the 65536 values has to survive the change to a double.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarR8FromI2, (SHORT)i); expect_value(i);
    }
}

static void test_VarR8FromUI2(void)
{
    double out = 0.0;
    HRESULT hres;
    int i;

    skip_unavailable(VarR8FromUI2);
    // The loop runs through the complete unsigned 16-bit range, with no rounding possible in 53
    // bits.
    for (i = 0; i < 65536; i++) {
        CONVERT(VarR8FromUI2, (USHORT)i); expect_value(i);
    }
}

static void test_VarR8FromI4(void)
{
    double out = 0.0;
    HRESULT hres;

    skip_unavailable(VarR8FromI4);
    CONVERT(VarR8FromI4, -2147483647 - 1); expect_value(-2147483648.0);
    CONVERT(VarR8FromI4, -1); expect_value(-1.0);
    CONVERT(VarR8FromI4, 0); expect_value(0.0);
    CONVERT(VarR8FromI4, 1); expect_value(1.0);
    // A double has 53 significant bits, so the largest LONG stays exact, whereas VarR4FromI4
    // expects it to be rounded.
    CONVERT(VarR8FromI4, 2147483647); expect_value(2147483647.0);
}

static void test_VarR8FromUI4(void)
{
    double out = 0.0;
    HRESULT hres;

    skip_unavailable(VarR8FromUI4);
    CONVERT(VarR8FromUI4, 0); expect_value(0.0);
    CONVERT(VarR8FromUI4, 1); expect_value(1.0);
    // 4294967295 is kept to the last unit here, while the float conversion gives 4294967296.
    CONVERT(VarR8FromUI4, 4294967295u); expect_value(4294967295.0);
}

static void test_VarR8FromR4(void)
{
    double out = 0.0;
    HRESULT hres;

    skip_unavailable(VarR8FromR4);
    CONVERT(VarR8FromR4, -1.0f); expect_value(-1.0);
    CONVERT(VarR8FromR4, 0.0f); expect_value(0.0);
    CONVERT(VarR8FromR4, 1.0f); expect_value(1.0);
    // Widening a float to a double never rounds, so 1.5 must arrive as 1.5.
    CONVERT(VarR8FromR4, 1.5f); expect_value(1.5);
}

static void test_VarR8FromBool(void)
{
    double out = 0.0;
    HRESULT hres;

    skip_unavailable(VarR8FromBool);
    // VARIANT_TRUE is -1, so the expected double is -1.0.
    CONVERT(VarR8FromBool, VARIANT_TRUE); expect_value(VARIANT_TRUE * 1.0);
    CONVERT(VarR8FromBool, VARIANT_FALSE); expect_value(VARIANT_FALSE * 1.0);
}

static void test_VarR8FromCy(void)
{
    double out = 0.0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarR8FromCy);
    // A double has room for amounts on both sides of the 16-bit limits, so -32769 and 32768 are
    // ordinary values here.
    CONVERT_CY(VarR8FromCy, -327690000); expect_value(-32769.0);
    CONVERT_CY(VarR8FromCy, -327680000); expect_value(-32768.0);
    CONVERT_CY(VarR8FromCy, -10000); expect_value(-1.0);
    CONVERT_CY(VarR8FromCy, 0); expect_value(0.0);
    CONVERT_CY(VarR8FromCy, 10000); expect_value(1.0);
    CONVERT_CY(VarR8FromCy, 327670000); expect_value(32767.0);
    CONVERT_CY(VarR8FromCy, 327680000); expect_value(32768.0);

    /* Fractions are kept, each the double nearest to its decimal. */
    CONVERT_CY(VarR8FromCy, -15000); expect_value(-1.5);
    CONVERT_CY(VarR8FromCy, -6000); expect_value(-0.6);
    CONVERT_CY(VarR8FromCy, -5000); expect_value(-0.5);
    CONVERT_CY(VarR8FromCy, -4000); expect_value(-0.4);
    CONVERT_CY(VarR8FromCy, 4000); expect_value(0.4);
    CONVERT_CY(VarR8FromCy, 5000); expect_value(0.5);
    CONVERT_CY(VarR8FromCy, 6000); expect_value(0.6);
    CONVERT_CY(VarR8FromCy, 15000); expect_value(1.5);
}

static void test_VarR8FromI8(void)
{
    double out = 0.0;
    HRESULT hres;

    /* The largest LONG64 becomes the double nearest to it, 2^63. */
    skip_unavailable(VarR8FromI8);
    CONVERT(VarR8FromI8, -1); expect_value(-1.0);
    CONVERT(VarR8FromI8, 0); expect_value(0.0);
    CONVERT(VarR8FromI8, 1); expect_value(1.0);
    CONVERT(VarR8FromI8, 9223372036854775807ll); expect_value(9223372036854775808.0);
}

static void test_VarR8FromUI8(void)
{
    double out = 0.0;
    HRESULT hres;

    skip_unavailable(VarR8FromUI8);
    CONVERT(VarR8FromUI8, 0); expect_value(0.0);
    CONVERT(VarR8FromUI8, 1); expect_value(1.0);
    // 2^63 is a power of two and exact. A conversion that took the unsigned source as signed would
    // return it with a minus sign.
    CONVERT(VarR8FromUI8, 9223372036854775808ull); expect_value(9223372036854775808.0);
}

static void test_VarR8FromDec(void)
{
    double out = 0.0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarR8FromDec);
    if (export_probe("VarDecAdd")) {
        CONVERT_DEC(VarR8FromDec, 29, 0, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarR8FromDec, 0, 0x1, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarR8FromDec, 0, 0x40, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarR8FromDec, 0, 0x7f, 0, 0); expect_code(E_INVALIDARG);
    }
    // Sign byte and magnitude combine to -32768.0, a value that is exact in a double.
    CONVERT_DEC(VarR8FromDec, 0, 0x80, 0, 32768); expect_value(-32768.0);
    CONVERT_DEC(VarR8FromDec, 0, 0x80, 0, 1); expect_value(-1.0);
    CONVERT_DEC(VarR8FromDec, 0, 0, 0, 0); expect_value(0.0);
    CONVERT_DEC(VarR8FromDec, 0, 0, 0, 1); expect_value(1.0);
    CONVERT_DEC(VarR8FromDec, 0, 0, 0, 32767); expect_value(32767.0);
    // With scale 2 the same number is reached through a division by 100, and the result must still
    // be exact.
    CONVERT_DEC(VarR8FromDec, 2, 0x80, 0, 3276800); expect_value(-32768.0);
    CONVERT_DEC(VarR8FromDec, 2, 0, 0, 3276700); expect_value(32767.0);
}

static void test_VarR8FromDate(void)
{
    double out = 0.0;
    HRESULT hres;

    /* Negative zero passes as 0.0 or -0.0. */
    skip_unavailable(VarR8FromDate);
    CONVERT(VarR8FromDate, -1.0); expect_value(-1.0);
    CONVERT(VarR8FromDate, -0.0); expect_value(0.0);
    CONVERT(VarR8FromDate, 1.0); expect_value(1.0);
}

static void test_VarR8FromStr(void)
{
    double out = 0.0;
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarR8FromStr);
    CONVERT_STR(VarR8FromStr, NULL); expect_code(DISP_E_TYPEMISMATCH);
    // Neither an empty text nor a blank one counts as zero; both are refused like a missing
    // string.
    CONVERT_STR(VarR8FromStr, ""); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarR8FromStr, " "); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarR8FromStr, "0"); expect_value(0.0);

    CONVERT_STR(VarR8FromStr, "-1.5"); expect_value(-1.5);
    // The comparison is exact, so the parser must return the double nearest to -0.6, the same one
    // the compiler chooses.
    CONVERT_STR(VarR8FromStr, "-0.6"); expect_value(-0.6);
    CONVERT_STR(VarR8FromStr, "-0.5"); expect_value(-0.5);
    CONVERT_STR(VarR8FromStr, "-0.4"); expect_value(-0.4);
    CONVERT_STR(VarR8FromStr, "0.4"); expect_value(0.4);
    CONVERT_STR(VarR8FromStr, "0.5"); expect_value(0.5);
    CONVERT_STR(VarR8FromStr, "0.6"); expect_value(0.6);
    CONVERT_STR(VarR8FromStr, "1.5"); expect_value(1.5);
}

/* Rounding to a number of decimal places: halves go to the even digit. */
static void test_VarR8Round(void)
{
    double out = 0.0;
    HRESULT hres;

    skip_unavailable(VarR8Round);
// The digits argument goes between the value and the output. The macro is local to this sub-test
// and removed at its end, before the check names are.
#define ROUND(value, digits) hres = pVarR8Round(value, digits, &out)
    // More places than the number has leave it unchanged.
    ROUND(0.5432, 5); expect_value(0.5432);
    ROUND(0.5432, 4); expect_value(0.5432);
    // The result is compared with ==, so it must be the same double as the literal 0.543 and not a
    // neighbour left over from scaling.
    ROUND(0.5432, 3); expect_value(0.543);
    ROUND(0.5432, 2); expect_value(0.54);
    ROUND(0.5432, 1); expect_value(0.5);
    ROUND(0.5532, 0); expect_value(1);
    // A negative number of places is refused and is not taken as rounding to tens.
    ROUND(0.5532, -1); expect_code(E_INVALIDARG);

    ROUND(0.5568, 5); expect_value(0.5568);
    ROUND(0.5568, 4); expect_value(0.5568);
    ROUND(0.5568, 3); expect_value(0.557);
    ROUND(0.5568, 2); expect_value(0.56);
    ROUND(0.5568, 1); expect_value(0.6);
    ROUND(0.5568, 0); expect_value(1);
    ROUND(0.5568, -1); expect_code(E_INVALIDARG);

    ROUND(0.4999, 0); expect_value(0);
    // The tie at 0.5 goes to the even 0, and its neighbours 0.4999 and 0.5001 show that nothing
    // else is drawn to it. The tie at 1.5 goes to 2.
    ROUND(0.5, 0); expect_value(0);
    ROUND(0.5001, 0); expect_value(1);
    ROUND(1.4999, 0); expect_value(1);
    ROUND(1.5, 0); expect_value(2);
    ROUND(1.5001, 0); expect_value(2);
#undef ROUND
}

#undef expect_value
#undef expect_code

/* Conversions to VT_DATE */

#define expect_value(x) check_value(DATE, "%15.15f", out, x)
// DATE is another name for double, so these checks work like those for VT_R8. The section has its
// own definitions so that they name the type.
#define expect_code(x) check_code(DATE, "%15.15f", out, x)

static void test_VarDateFromI1(void)
{
    DATE out = 0.0;
    HRESULT hres;
    int i;

    skip_unavailable(VarDateFromI1);
    // Each number is taken as a count of days from 30 December 1899, so no arithmetic takes place
    // and the double equals the source.
    for (i = -128; i < 128; i++) {
        CONVERT(VarDateFromI1, (signed char)i); expect_value(i);
    }
}

static void test_VarDateFromUI1(void)
{
    DATE out = 0.0;
    HRESULT hres;
    int i;

    skip_unavailable(VarDateFromUI1);
    // The bytes become the days 0 to 255, all within the calendar range.
    for (i = 0; i < 256; i++) {
        CONVERT(VarDateFromUI1, (BYTE)i); expect_value(i);
    }
}

static void test_VarDateFromI2(void)
{
    DATE out = 0.0;
    HRESULT hres;
    int i;

    skip_unavailable(VarDateFromI2);
    // Negative day numbers down to -32768 are valid dates before day zero.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarDateFromI2, (SHORT)i); expect_value(i);
    }
}

static void test_VarDateFromUI2(void)
{
    DATE out = 0.0;
    HRESULT hres;
    int i;

    skip_unavailable(VarDateFromUI2);
    // 65535 days still lie in the twenty-second century at most, so no value of this source
    // reaches the calendar limit.
    for (i = 0; i < 65536; i++) {
        CONVERT(VarDateFromUI2, (USHORT)i); expect_value(i);
    }
}

/* The DATE range is 1 January 100 (-657434) to 31 December 9999
   (2958465); a library may also refuse a day beyond it as a type
   mismatch, which is not checked. */
static void test_VarDateFromI4(void)
{
    DATE out = 0.0;
    HRESULT hres;

    skip_unavailable(VarDateFromI4);
    CONVERT(VarDateFromI4, -657435);
    // The guard skips the check when the result is the tolerated mismatch; any other result must
    // satisfy expect_code.
    if (hres != DISP_E_TYPEMISMATCH)
        expect_code(DISP_E_OVERFLOW);
    CONVERT(VarDateFromI4, -657434); expect_value(-657434);
    CONVERT(VarDateFromI4, -1); expect_value(-1.0);
    CONVERT(VarDateFromI4, 0); expect_value(0.0);
    CONVERT(VarDateFromI4, 1); expect_value(1.0);
    CONVERT(VarDateFromI4, 2958465); expect_value(2958465);
    // The day after the last valid one gets the same tolerance as the day before the first.
    CONVERT(VarDateFromI4, 2958466);
    if (hres != DISP_E_TYPEMISMATCH)
        expect_code(DISP_E_OVERFLOW);
}

// An unsigned source can leave the calendar range at the upper end alone, so that is the one
// refused edge.
static void test_VarDateFromUI4(void)
{
    DATE out = 0.0;
    HRESULT hres;

    skip_unavailable(VarDateFromUI4);
    CONVERT(VarDateFromUI4, 0); expect_value(0.0);
    CONVERT(VarDateFromUI4, 1); expect_value(1.0);
    CONVERT(VarDateFromUI4, 2958465); expect_value(2958465);
    CONVERT(VarDateFromUI4, 2958466);
    if (hres != DISP_E_TYPEMISMATCH)
        expect_code(DISP_E_OVERFLOW);
}

static void test_VarDateFromR4(void)
{
    DATE out = 0.0;
    HRESULT hres;

    skip_unavailable(VarDateFromR4);
    CONVERT(VarDateFromR4, -1.0f); expect_value(-1.0);
    CONVERT(VarDateFromR4, 0.0f); expect_value(0.0);
    CONVERT(VarDateFromR4, 1.0f); expect_value(1.0);
    // The fraction .5 stands for noon, so a float with a half must keep it.
    CONVERT(VarDateFromR4, 1.5f); expect_value(1.5);
}

static void test_VarDateFromR8(void)
{
    DATE out = 0.0;
    HRESULT hres;

    skip_unavailable(VarDateFromR8);
    CONVERT(VarDateFromR8, -1.0); expect_value(-1.0);
    CONVERT(VarDateFromR8, 0.0); expect_value(0.0);
    CONVERT(VarDateFromR8, 1.0); expect_value(1.0);
    // From double to DATE the value is handed over with its time of day.
    CONVERT(VarDateFromR8, 1.5); expect_value(1.5);
}

static void test_VarDateFromBool(void)
{
    DATE out = 0.0;
    HRESULT hres;

    skip_unavailable(VarDateFromBool);
    // A true boolean becomes day -1, which is 29 December 1899.
    CONVERT(VarDateFromBool, VARIANT_TRUE); expect_value(VARIANT_TRUE * 1.0);
    CONVERT(VarDateFromBool, VARIANT_FALSE); expect_value(VARIANT_FALSE * 1.0);
}

static void test_VarDateFromCy(void)
{
    DATE out = 0.0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarDateFromCy);
    // An amount is taken as a number of days: -327690000 ten-thousandths are the day -32769.
    CONVERT_CY(VarDateFromCy, -327690000); expect_value(-32769.0);
    CONVERT_CY(VarDateFromCy, -327680000); expect_value(-32768.0);
    CONVERT_CY(VarDateFromCy, -10000); expect_value(-1.0);
    CONVERT_CY(VarDateFromCy, 0); expect_value(0.0);
    CONVERT_CY(VarDateFromCy, 10000); expect_value(1.0);
    CONVERT_CY(VarDateFromCy, 327670000); expect_value(32767.0);
    CONVERT_CY(VarDateFromCy, 327680000); expect_value(32768.0);

    /* Fractions of a day are kept. */
    CONVERT_CY(VarDateFromCy, -15000); expect_value(-1.5);
    CONVERT_CY(VarDateFromCy, -6000); expect_value(-0.6);
    CONVERT_CY(VarDateFromCy, -5000); expect_value(-0.5);
    CONVERT_CY(VarDateFromCy, -4000); expect_value(-0.4);
    CONVERT_CY(VarDateFromCy, 4000); expect_value(0.4);
    CONVERT_CY(VarDateFromCy, 5000); expect_value(0.5);
    CONVERT_CY(VarDateFromCy, 6000); expect_value(0.6);
    CONVERT_CY(VarDateFromCy, 15000); expect_value(1.5);
}

static void test_VarDateFromI8(void)
{
    DATE out = 0.0;
    HRESULT hres;

    skip_unavailable(VarDateFromI8);
    // For the 64-bit sources a type mismatch is not tolerated as it is for VarDateFromI4: the day
    // before 1 January 100 must overflow.
    CONVERT(VarDateFromI8, -657435); expect_code(DISP_E_OVERFLOW);
    CONVERT(VarDateFromI8, -657434); expect_value(-657434);
    CONVERT(VarDateFromI8, -1); expect_value(-1.0);
    CONVERT(VarDateFromI8, 0); expect_value(0.0);
    CONVERT(VarDateFromI8, 1); expect_value(1.0);
    CONVERT(VarDateFromI8, 2958465); expect_value(2958465);
    CONVERT(VarDateFromI8, 2958466); expect_code(DISP_E_OVERFLOW);
}

static void test_VarDateFromUI8(void)
{
    DATE out = 0.0;
    HRESULT hres;

    skip_unavailable(VarDateFromUI8);
    CONVERT(VarDateFromUI8, 0); expect_value(0.0);
    CONVERT(VarDateFromUI8, 1); expect_value(1.0);
    CONVERT(VarDateFromUI8, 2958465); expect_value(2958465);
    // The first day beyond 31 December 9999 must overflow; the low bound does not arise with an
    // unsigned source.
    CONVERT(VarDateFromUI8, 2958466); expect_code(DISP_E_OVERFLOW);
}

static void test_VarDateFromDec(void)
{
    DATE out = 0.0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarDateFromDec);
    if (export_probe("VarDecAdd")) {
        CONVERT_DEC(VarDateFromDec, 29, 0, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarDateFromDec, 0, 0x1, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarDateFromDec, 0, 0x40, 0, 0); expect_code(E_INVALIDARG);
        CONVERT_DEC(VarDateFromDec, 0, 0x7f, 0, 0); expect_code(E_INVALIDARG);
    }
    // The DECIMAL becomes a day number with its sign, here 32768 days before day zero.
    CONVERT_DEC(VarDateFromDec, 0, 0x80, 0, 32768); expect_value(-32768.0);
    CONVERT_DEC(VarDateFromDec, 0, 0x80, 0, 1); expect_value(-1.0);
    CONVERT_DEC(VarDateFromDec, 0, 0, 0, 0); expect_value(0.0);
    CONVERT_DEC(VarDateFromDec, 0, 0, 0, 1); expect_value(1.0);
    CONVERT_DEC(VarDateFromDec, 0, 0, 0, 32767); expect_value(32767.0);
    CONVERT_DEC(VarDateFromDec, 2, 0x80, 0, 3276800); expect_value(-32768.0);
    CONVERT_DEC(VarDateFromDec, 2, 0, 0, 3276700); expect_value(32767.0);
}

/* Texts that are no date or time: one shared check each. */
static const char *const date_reject_strings[] = {
    "True", "False", "0.", ".0", "-1.1", "1.1-", "1;2;3", "1*2*3", "1@2@3", "1#2#3", "(1:2)", "<1:2>", "1|2|3",
    "0", "1",
    "0.60", "24.00", "0:60", "24:00", "1 2 am", "1 am 2", "1.5 2", "1 5.2", "2 32 3", "1 2 am 3", "1 2.3 4",
    "1.2.3 4", "1 2.3.4", "1.2 3.4", "1.2.3.4", "1 2 3 4",
    "1 am 2 3.4", "1 2 am 3.4", "1.2 3 am 4", "1.2 3 4 am", "1.2.3.4.5", "1.2.3.4 5", "1.2.3 4.5", "1.2 3.4.5",
    "1.2 3.4 5", "1.2 3 4.5", "1 2.3.4.5", "1 2.3.4 5", "1 2.3 4.5", "1 2.3 4 5", "1 2 3.4 5", "1 2 3 4 5",
    "1.2.3 4 am 5", "1.2.3 4 5 am", "1.2 3 am 4 5", "1.2 3 4 am 5", "1.2 3 4 5 am", "1 am 2 3.4.5", "1 2 am 3.4.5",
    "1 am 2 3 4.5", "1 2 am 3 4.5", "1 2 3 am 4.5",
    "1.2.3.4.5.6", "1.2.3.4.5 6", "1.2.3.4 5.6", "1.2.3.4 5 6", "1.2.3 4.5.6", "1.2.3 4.5 6", "1.2.3 4 5.6",
    "1.2 3.4.5.6", "1.2 3.4.5 6", "1.2 3.4 5.6", "1.2 3.4 5 6", "1.2 3 4.5.6", "1.2 3 4.5 6", "1.2 3 4 5.6",
    "1.2 3 4 5 6",
    "1 2.3.4.5.6", "1 2.3.4.5 6", "1 2.3.4 5.6", "1 2.3.4 5 6", "1 2.3 4.5.6", "1 2.3 4.5 6", "1 2.3 4 5.6",
    "1 2.3 4 5 6", "1 2 3.4.5.6", "1 2 3.4.5 6", "1 2 3.4 5.6", "1 2 3.4 5 6", "1 2 3 4.5 6", "1 2 3 4 5.6",
    "1 2 3 4 5 6",
    "1.2.3 4 am 5 6", "1.2.3 4 5 am 6", "1.2.3 4 5 6 am", "1 am 2 3 4.5.6", "1 2 am 3 4.5.6", "1 2 3 am 4.5.6",
};

/* One case of the date parser: the buffer and the output start empty. */
#define DATE_STR(text) \
    buffer[0] = 0; out = 0.0; \
    if (text) MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, 256); \
    hres = pVarDateFromStr((text) ? buffer : NULL, 1033, LOCALE_NOUSEROVERRIDE, &out)

/* The check of the date parser: success within 1e-14 of the expected
   date, named by text. */
#define expect_close(x, text) \
    ok(hres == S_OK && fabs(out - (x)) < 1e-14, "expected " text ", got %16.16g; hres=0x%08lx\n", out, hres)
// The number serves twice, as the expected value and, through #x, as its own text in the failure
// message.
#define DATE_CLOSE(text, x) DATE_STR(text); expect_close(x, #x)

/* Dates without a year lie in the current year: the expected value is
   that day of the clock's year, plus a time of day. */
#define RELATIVE(text, month, day, time) \
    DATE_STR(text); \
    reference_time.wMonth = month; reference_time.wDay = day; \
    pSystemTimeToVariantTime(&reference_time, &relative_date); \
    relative_date += time; \
    expect_close(relative_date, "relative")
// Compares with the relative_date that the latest RELATIVE case computed, so it has to follow the
// case with the same day and time.
#define RELATIVE_SAME(text) DATE_STR(text); expect_close(relative_date, "relative")

static void test_VarDateFromStr(void)
{
    DATE out = 0.0;
    HRESULT hres;
    OLECHAR buffer[256];
    SYSTEMTIME reference_time;
    double relative_date = 0.0;
    size_t i;

    skip_unavailable(VarDateFromStr);
    // Without this export the year-less dates have no expected value, so the whole sub-test is
    // skipped and not just those cases.
    skip_unavailable(SystemTimeToVariantTime);
    // The clock supplies the year. Month and day are overwritten by each RELATIVE case.
    GetSystemTime(&reference_time);
    // The time fields are cleared because the converted value would otherwise carry the clock's
    // time of day as a fraction, and no year-less date would match.
    reference_time.wHour = reference_time.wMinute = reference_time.wSecond = 0;
    reference_time.wMilliseconds = 0;

    DATE_STR(NULL); expect_code(DISP_E_TYPEMISMATCH);
    /* midnight, or not a time at all */
    DATE_STR("0.0");
    if (hres == S_OK)
        expect_close(0.0, "0.0");
    else
        ok(hres == DISP_E_TYPEMISMATCH, "expected " SOURCE_TEXT(DISP_E_TYPEMISMATCH) ", got %15.15f; hres=0x%08lx\n",
           out, hres);

    /* Times of day, with ':' or '.' between their parts. */
    DATE_CLOSE("1 am", 0.04166666666666666);
    // A '.' between two numbers separates hours from minutes. "0.1" is one minute past midnight,
    // 1/1440 of a day, and not a tenth of a day.
    DATE_CLOSE("0.1", 0.0006944444444444445);
    DATE_CLOSE("0.40", 0.02777777777777778);
    // "2.5" is 2:05, which is 125 minutes or 0.0868 of a day.
    DATE_CLOSE("2.5", 0.08680555555555555);
    DATE_CLOSE("0:1", 0.0006944444444444445);
    DATE_CLOSE("0:20", 0.01388888888888889);
    DATE_CLOSE("0:40", 0.02777777777777778);
    DATE_CLOSE("3:5", 0.1284722222222222);
    DATE_CLOSE("00:00 AM", 0.0);
    DATE_CLOSE("00:00 a", 0.0);
    // Twelve AM is the hour after midnight: 59 minutes of 1440 are 0.04097.
    DATE_CLOSE("12:59 AM", 0.04097222222222222);
    DATE_CLOSE("12:59 A", 0.04097222222222222);
    // With pm, hour 0 means noon, so twelve hours are added and the result is half a day.
    DATE_CLOSE("00:00 pm", 0.5);
    DATE_CLOSE("00:00 p", 0.5);
    DATE_CLOSE("12:59 pm", 0.5409722222222222);
    DATE_CLOSE("12:59 p", 0.5409722222222222);
    // An hour above 12 settles the half of the day by itself. Both 13:00 AM and 13:00 PM give
    // 13/24, or 0.5417.
    DATE_CLOSE("13:00 AM", 0.5416666666666666);
    DATE_CLOSE("13:00 PM", 0.5416666666666666);

    /* Two numbers: month and day, the other way round, or a month of a
       year. */
    RELATIVE("1 2", 1, 2, 0.0);
    // The first number is the month, as in the United States: "2 1" is 1 February and "1 2" is 2
    // January.
    RELATIVE("2 1", 2, 1, 0.0);
    // 14 cannot be a month, so the two numbers change places and the date is 14 January, in either
    // order.
    RELATIVE("14 1", 1, 14, 0.0);
    RELATIVE_SAME("1 14");
    // February has no day 30, so 30 is read as the year 1930 and the day defaults to the first: 1
    // February 1930 is day 10990.
    DATE_CLOSE("30 2", 10990.0);
    DATE_CLOSE("2 30", 10990.0);
    // Neither 32 nor 49 can be a month, so no reading is left and the text is refused. The same
    // goes for 0 with 49 on the next line.
    DATE_STR("32 49"); expect_code(DISP_E_TYPEMISMATCH);
    DATE_STR("0 49"); expect_code(DISP_E_TYPEMISMATCH);

    /* Month names. */
    RELATIVE("Jan 2", 1, 2, 0.0);
    RELATIVE_SAME("2 Jan");
    // 35 is too large for a day and becomes the year 1935. Day 12785 is 1 January 1935, whichever
    // separator is used and whichever part comes first.
    DATE_CLOSE("Jan 35", 12785.0);
    DATE_CLOSE("35 Jan", 12785.0);
    DATE_CLOSE("Jan-35", 12785.0);
    DATE_CLOSE("35-Jan", 12785.0);
    DATE_CLOSE("Jan/35", 12785.0);
    DATE_CLOSE("35/Jan", 12785.0);

    /* Three parts of a time, three of a date. */
    DATE_CLOSE("0.1.0", 0.0006944444444444445);
    // Three numbers joined by '.' are hours, minutes and seconds: 1:05:02 is 3902 of 86400
    // seconds, or 0.04516.
    DATE_CLOSE("1.5.2", 0.04516203703703704);
    // Three separate numbers are month, day and year by preference, so this is 2 January 2003, day
    // 37623.
    DATE_CLOSE("1 2 3", 37623.0);
    // Since 14 is no month, the order becomes year, month, day: 3 February 2014. "2 3 14" below
    // names the same day with the year last.
    DATE_CLOSE("14 2 3", 41673.0);
    DATE_CLOSE("2 14 3", 37666.0);
    DATE_CLOSE("2 3 14", 41673.0);
    // 32 can only be a year, here 1932, whether it stands first or last.
    DATE_CLOSE("32 2 3", 11722.0);
    DATE_CLOSE("2 3 32", 11722.0);
    // Two-digit years turn at 30: 29 means 2029, while 30 and 31 in the next two cases mean 1930
    // and 1931.
    DATE_CLOSE("1 2 29", 47120.0);
    DATE_CLOSE("1 2 30", 10960.0);
    DATE_CLOSE("1 2 31", 11325.0);

    /* A date with a time of day before or after it. */
    RELATIVE("3 am 1 2", 1, 2, 0.125);
    RELATIVE_SAME("1 2 3 am");
    // A pair joined by '.' is recognised as the time wherever it stands: 1:02 is 62 minutes or
    // 0.04306 of a day, and 3 4 is 4 March.
    RELATIVE("1.2 3 4", 3, 4, 0.04305555556);
    RELATIVE_SAME("3 4 1.2");
    RELATIVE("1.2.3 4 5", 4, 5, 0.04309027778);
    // With a time taken out, three numbers remain for the date: 4 March 2005 is day 38415.
    DATE_CLOSE("1.2 3 4 5", 38415.04305555556);
    RELATIVE("1 2 3.4.5", 1, 2, 0.12783564815);
    // For dates of this size neighbouring doubles lie further apart than the tolerance of 1e-14,
    // so the result has to be the same double as the literal.
    DATE_CLOSE("1 2 3 4.5", 37623.17013888889);
    DATE_CLOSE("1.2.3 4 5 6", 38812.04309027778);
    DATE_CLOSE("1 2 3 4.5.6", 37623.17020833334);

    // The list mixes words, misused separators, times out of range and groupings of numbers that
    // fit no pattern. They share one check, so a failure does not say by itself which text caused
    // it.
    for (i = 0; i < sizeof(date_reject_strings) / sizeof(date_reject_strings[0]); i++) {
        DATE_STR(date_reject_strings[i]); expect_code(DISP_E_TYPEMISMATCH);
    }

    /* Day, month and year with separators and names. */
    DATE_CLOSE("2 January, 1970", 25570.0);
    DATE_CLOSE("2 January 1970", 25570.0);
    DATE_CLOSE("2 Jan 1970", 25570.0);
    DATE_CLOSE("2/Jan/1970", 25570.0);
    DATE_CLOSE("2-Jan-1970", 25570.0);
    DATE_CLOSE("1 2 1970", 25570.0);
    DATE_CLOSE("1/2/1970", 25570.0);
    DATE_CLOSE("1-2-1970", 25570.0);
}

#undef RELATIVE_SAME
#undef RELATIVE
#undef DATE_CLOSE
#undef expect_close
#undef DATE_STR
#undef expect_value
#undef expect_code

/* Conversions to VT_CY */

static HRESULT (WINAPI *pVarCyFromI1)(signed char, CY *);
// The currency pointers stand beside their section and not at the top with the others;
// skip_unavailable binds them in the same way.
static HRESULT (WINAPI *pVarCyFromUI1)(BYTE, CY *);
static HRESULT (WINAPI *pVarCyFromI2)(SHORT, CY *);
static HRESULT (WINAPI *pVarCyFromUI2)(USHORT, CY *);
static HRESULT (WINAPI *pVarCyFromI4)(LONG, CY *);
static HRESULT (WINAPI *pVarCyFromUI4)(ULONG, CY *);
static HRESULT (WINAPI *pVarCyFromR4)(FLOAT, CY *);
static HRESULT (WINAPI *pVarCyFromR8)(DOUBLE, CY *);
static HRESULT (WINAPI *pVarCyFromBool)(VARIANT_BOOL, CY *);
static HRESULT (WINAPI *pVarCyFromI8)(LONG64, CY *);
static HRESULT (WINAPI *pVarCyFromUI8)(ULONG64, CY *);
static HRESULT (WINAPI *pVarCyFromDec)(DECIMAL *, CY *);
static HRESULT (WINAPI *pVarCyFromDate)(DATE, CY *);

/* A currency value counts ten-thousandths. */
#define CY_MULTIPLIER 10000

/* The expected amount in ten-thousandths. */
static LONG64 cy_units(double amount)
{
    // Adding half a unit away from zero before the cast, which truncates, rounds to the nearest
    // unit. -0.6 gives -6000.5 and then -6000; without it a product just below a whole number
    // would lose one unit.
    return (LONG64)(amount * CY_MULTIPLIER + (amount < 0 ? -0.5 : 0.5));
}

/* The decimal form: the expected amount as the case writes it. */
#define expect_cy(x) \
    ok(hres == S_OK && out.int64 == cy_units(x), \
       "expected " #x "*CY_MULTIPLIER, got (%8lx %8lx); hres=0x%08lx\n", (ULONG)out.Hi, out.Lo, hres)

/* The halves form, for amounts beyond 32 bits. */
#define expect_cy_halves(hi, lo) \
    ok(hres == S_OK && (ULONG)out.Hi == (ULONG)(hi) && out.Lo == (ULONG)(lo), \
       "expected " #hi #lo "(%lu,%lu), got (%lu,%lu); hres=0x%08lx\n", (ULONG)(hi), (ULONG)(lo), \
       (ULONG)out.Hi, out.Lo, hres)

static void test_VarCyFromI1(void)
{
    CY out;
    HRESULT hres;
    int i;

    // CY is a union, so setting int64 also clears Lo and Hi, the halves that the failure messages
    // print.
    out.int64 = 0;
    skip_unavailable(VarCyFromI1);
    // Each number is multiplied by 10000: 127 must give 1270000 units.
    for (i = -128; i < 128; i++) {
        CONVERT(VarCyFromI1, (signed char)i); expect_cy(i);
    }
}

static void test_VarCyFromUI1(void)
{
    CY out;
    HRESULT hres;
    int i;

    out.int64 = 0;
    skip_unavailable(VarCyFromUI1);
    // The byte values must be scaled as unsigned numbers, so 255 gives 2550000.
    for (i = 0; i < 256; i++) {
        CONVERT(VarCyFromUI1, (BYTE)i); expect_cy(i);
    }
}

static void test_VarCyFromI2(void)
{
    CY out;
    HRESULT hres;
    int i;

    out.int64 = 0;
    skip_unavailable(VarCyFromI2);
    // Products such as -16384 * 10000 need more than 16 bits, so a multiplication in the source's
    // own width would fail early in the loop.
    for (i = -16384; i < 16384; i++) {
        CONVERT(VarCyFromI2, (SHORT)i); expect_cy(i);
    }
}

static void test_VarCyFromUI2(void)
{
    CY out;
    HRESULT hres;
    int i;

    out.int64 = 0;
    skip_unavailable(VarCyFromUI2);
    // The values stay below 32768, and the products below 2^31.
    for (i = 0; i < 32768; i++) {
        CONVERT(VarCyFromUI2, (USHORT)i); expect_cy(i);
    }
}

static void test_VarCyFromI4(void)
{
    CY out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyFromI4);
    CONVERT(VarCyFromI4, -1); expect_cy(-1);
    CONVERT(VarCyFromI4, 0); expect_cy(0);
    CONVERT(VarCyFromI4, 1); expect_cy(1);
    // 2147483647 * 10000 leaves 32 bits. It is 10000 short of 5000 * 2^32, which gives 0x1387
    // (4999) above and 0xffffd8f0 below.
    CONVERT(VarCyFromI4, 0x7fffffff); expect_cy_halves(0x1387, 0xffffd8f0);
    // -2^31 * 10000 is -5000 * 2^32, so the lower half is zero and the upper half is -5000,
    // written 0xffffec78.
    CONVERT(VarCyFromI4, (LONG)0x80000000); expect_cy_halves(0xffffec78, 0);
}

static void test_VarCyFromUI4(void)
{
    CY out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyFromUI4);
    CONVERT(VarCyFromUI4, 0); expect_cy(0);
    CONVERT(VarCyFromUI4, 1); expect_cy(1);
    // 2^31 * 10000 is exactly 5000 * 2^32. The positive sign in the upper half shows that the
    // source was taken as unsigned.
    CONVERT(VarCyFromUI4, 0x80000000); expect_cy_halves(5000, 0);
}

static void test_VarCyFromR4(void)
{
    CY out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyFromR4);
    CONVERT(VarCyFromR4, -1.0f); expect_cy(-1);
    CONVERT(VarCyFromR4, 0.0f); expect_cy(0);
    CONVERT(VarCyFromR4, 1.0f); expect_cy(1);
    // Four decimal places survive in a currency amount, so 1.5 becomes 15000 units and is not
    // rounded to a whole number.
    CONVERT(VarCyFromR4, 1.5f); expect_cy(1.5);

    CONVERT(VarCyFromR4, -1.5f); expect_cy(-1.5);
    // 0.6f is not exactly 0.6, but the nearest ten-thousandth is still 6000 units.
    CONVERT(VarCyFromR4, -0.6f); expect_cy(-0.6);
    CONVERT(VarCyFromR4, -0.5f); expect_cy(-0.5);
    CONVERT(VarCyFromR4, -0.4f); expect_cy(-0.4);
    CONVERT(VarCyFromR4, 0.4f); expect_cy(0.4);
    CONVERT(VarCyFromR4, 0.5f); expect_cy(0.5);
    CONVERT(VarCyFromR4, 0.6f); expect_cy(0.6);
    CONVERT(VarCyFromR4, 1.5f); expect_cy(1.5);

    /* Amounts between ten-thousandths go to the nearest one. */
    CONVERT(VarCyFromR4, 1.00009f); expect_cy(1.0001);
    CONVERT(VarCyFromR4, -1.00001f); expect_cy(-1);
    // The float nearest to 1.00005 is about 1.00004995, slightly under the tie, so the amount goes
    // to 10000 units and not to 10001.
    CONVERT(VarCyFromR4, -1.00005f); expect_cy(-1);
    CONVERT(VarCyFromR4, -0.00009f); expect_cy(-0.0001);
    CONVERT(VarCyFromR4, -0.00005f); expect_cy(0);
    CONVERT(VarCyFromR4, -0.00001f); expect_cy(0);
    CONVERT(VarCyFromR4, 0.00001f); expect_cy(0);
    CONVERT(VarCyFromR4, 0.00005f); expect_cy(0);
    CONVERT(VarCyFromR4, 0.00009f); expect_cy(0.0001);
    CONVERT(VarCyFromR4, -1.00001f); expect_cy(-1);
    CONVERT(VarCyFromR4, -1.00005f); expect_cy(-1);
    CONVERT(VarCyFromR4, -1.00009f); expect_cy(-1.0001);
}

static void test_VarCyFromR8(void)
{
    CY out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyFromR8);
    // The product is -(2^62 + 221) units, which in two's complement is 0xbfffffff above and
    // 0xffffff23 below. An amount this large still has to be exact to the unit.
    CONVERT(VarCyFromR8, -461168601842738.8125); expect_cy_halves(0xbfffffff, 0xffffff23);
    // The number itself would fit 64 bits, but ten thousand times as much does not, so an overflow
    // is the expected refusal.
    CONVERT(VarCyFromR8, -4611686018427388928.0); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarCyFromR8, -1.0); expect_cy(-1);
    CONVERT(VarCyFromR8, -0.0); expect_cy(0);
    CONVERT(VarCyFromR8, 1.0); expect_cy(1);
    CONVERT(VarCyFromR8, 4611686018427387904.0); expect_hres(DISP_E_OVERFLOW);

    /* The rounding and fraction sets as single-precision values. */
    CONVERT(VarCyFromR8, -1.5f); expect_cy(-1.5);
    CONVERT(VarCyFromR8, -0.6f); expect_cy(-0.6);
    CONVERT(VarCyFromR8, -0.5f); expect_cy(-0.5);
    CONVERT(VarCyFromR8, -0.4f); expect_cy(-0.4);
    CONVERT(VarCyFromR8, 0.4f); expect_cy(0.4);
    CONVERT(VarCyFromR8, 0.5f); expect_cy(0.5);
    CONVERT(VarCyFromR8, 0.6f); expect_cy(0.6);
    CONVERT(VarCyFromR8, 1.5f); expect_cy(1.5);

    CONVERT(VarCyFromR8, 1.00009f); expect_cy(1.0001);
    CONVERT(VarCyFromR8, -1.00001f); expect_cy(-1);
    CONVERT(VarCyFromR8, -1.00005f); expect_cy(-1);
    CONVERT(VarCyFromR8, -0.00009f); expect_cy(-0.0001);
    CONVERT(VarCyFromR8, -0.00005f); expect_cy(0);
    CONVERT(VarCyFromR8, -0.00001f); expect_cy(0);
    CONVERT(VarCyFromR8, 0.00001f); expect_cy(0);
    CONVERT(VarCyFromR8, 0.00005f); expect_cy(0);
    CONVERT(VarCyFromR8, 0.00009f); expect_cy(0.0001);
    CONVERT(VarCyFromR8, -1.00001f); expect_cy(-1);
    CONVERT(VarCyFromR8, -1.00005f); expect_cy(-1);
    CONVERT(VarCyFromR8, -1.00009f); expect_cy(-1.0001);
}

static void test_VarCyFromBool(void)
{
    CY out;
    HRESULT hres;
    int i;

    /* A VARIANT_BOOL counts as its 16-bit value. */
    out.int64 = 0;
    skip_unavailable(VarCyFromBool);
    // VARIANT_TRUE gives -10000 units, the amount minus one, and other booleans are scaled like
    // plain numbers.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarCyFromBool, (VARIANT_BOOL)i); expect_cy(i);
    }
}

static void test_VarCyFromI8(void)
{
    CY out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyFromI8);
    CONVERT(VarCyFromI8, -922337203685477ll); expect_hres(DISP_E_OVERFLOW);
    // The amount is 15808 units above the smallest 64-bit number: an upper half of 2147483648, the
    // bare sign bit, and a lower half of 15808.
    CONVERT(VarCyFromI8, -922337203685476ll); expect_cy_halves(2147483648ul, 15808);
    CONVERT(VarCyFromI8, -1); expect_cy(-1);
    CONVERT(VarCyFromI8, 0); expect_cy(0);
    CONVERT(VarCyFromI8, 1); expect_cy(1);
    // 922337203685476 * 10000 is 2^63 - 15808, so the upper half is 2147483647 and the lower one
    // 2^32 - 15808, which is 4294951488.
    CONVERT(VarCyFromI8, 922337203685476ll); expect_cy_halves(2147483647ul, 4294951488ul);
    CONVERT(VarCyFromI8, 922337203685477ll); expect_hres(DISP_E_OVERFLOW);
}

static void test_VarCyFromUI8(void)
{
    CY out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyFromUI8);
    CONVERT(VarCyFromUI8, 0); expect_cy(0);
    CONVERT(VarCyFromUI8, 1); expect_cy(1);
    // The largest accepted amount from an unsigned source is the same as from a signed one,
    // because the currency type itself is signed.
    CONVERT(VarCyFromUI8, 922337203685476ull); expect_cy_halves(2147483647ul, 4294951488ul);
    CONVERT(VarCyFromUI8, 922337203685477ull); expect_hres(DISP_E_OVERFLOW);
}

static void test_VarCyFromDec(void)
{
    CY out;
    HRESULT hres;
    DECIMAL in;

    out.int64 = 0;
    skip_unavailable(VarCyFromDec);
    // The malformed inputs run through the shared macro, each followed by a check of the result
    // alone.
    if (export_probe("VarDecAdd")) {
        CONVERT_INVALID_DECIMALS(VarCyFromDec, expect_hres(E_INVALIDARG));
    }
    CONVERT_DEC(VarCyFromDec, 0, 0x80, 0, 1); expect_cy(-1);
    CONVERT_DEC(VarCyFromDec, 0, 0, 0, 0); expect_cy(0);
    CONVERT_DEC(VarCyFromDec, 0, 0, 0, 1); expect_cy(1);
    // The whole amount is given at scale 0 and must be multiplied up to ten-thousandths without
    // loss in the 64-bit result.
    CONVERT_DEC(VarCyFromDec, 0, 0, 0, 922337203685476ull); expect_cy_halves(2147483647ul, 4294951488ul);
    CONVERT_DEC(VarCyFromDec, 0, 0, 0, 922337203685477ull); expect_hres(DISP_E_OVERFLOW);
    CONVERT_DEC(VarCyFromDec, 2, 0, 0, 100); expect_cy(1);
    CONVERT_DEC(VarCyFromDec, 2, 0x80, 0, 100); expect_cy(-1);
    // 1 at scale 2 is 0.01, which is 100 units. The two places of the source have to be extended
    // to the four of the target.
    CONVERT_DEC(VarCyFromDec, 2, 0x80, 0, 1); expect_cy(-0.01);
    CONVERT_DEC(VarCyFromDec, 2, 0, 0, 1); expect_cy(0.01);
    CONVERT_DEC(VarCyFromDec, 2, 0x80, 0, 1); expect_cy(-0.01);
    CONVERT_DEC(VarCyFromDec, 2, 0, 0, 999); expect_cy(9.99);
    CONVERT_DEC(VarCyFromDec, 2, 0x80, 0, 999); expect_cy(-9.99);
    CONVERT_DEC(VarCyFromDec, 2, 0, 0, 1500); expect_cy(15);
    CONVERT_DEC(VarCyFromDec, 2, 0x80, 0, 1500); expect_cy(-15);
}

static void test_VarCyFromDate(void)
{
    CY out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyFromDate);
    // A DATE is a double, so the list of VarCyFromR8 applies unchanged, including this amount of
    // -(2^62 + 221) units.
    CONVERT(VarCyFromDate, -461168601842738.8125); expect_cy_halves(0xbfffffff, 0xffffff23);
    CONVERT(VarCyFromDate, -1.0); expect_cy(-1);
    CONVERT(VarCyFromDate, -0.0); expect_cy(0);
    CONVERT(VarCyFromDate, 1.0); expect_cy(1);
    CONVERT(VarCyFromDate, -4611686018427388928.0); expect_hres(DISP_E_OVERFLOW);
    CONVERT(VarCyFromDate, 4611686018427387904.0); expect_hres(DISP_E_OVERFLOW);

    CONVERT(VarCyFromDate, -1.5f); expect_cy(-1.5);
    CONVERT(VarCyFromDate, -0.6f); expect_cy(-0.6);
    CONVERT(VarCyFromDate, -0.5f); expect_cy(-0.5);
    CONVERT(VarCyFromDate, -0.4f); expect_cy(-0.4);
    CONVERT(VarCyFromDate, 0.4f); expect_cy(0.4);
    CONVERT(VarCyFromDate, 0.5f); expect_cy(0.5);
    CONVERT(VarCyFromDate, 0.6f); expect_cy(0.6);
    CONVERT(VarCyFromDate, 1.5f); expect_cy(1.5);

    // Fractions of a day finer than a ten-thousandth are rounded to the nearest unit: 1.00009 days
    // are 10001 units.
    CONVERT(VarCyFromDate, 1.00009f); expect_cy(1.0001);
    CONVERT(VarCyFromDate, -1.00001f); expect_cy(-1);
    CONVERT(VarCyFromDate, -1.00005f); expect_cy(-1);
    CONVERT(VarCyFromDate, -0.00009f); expect_cy(-0.0001);
    CONVERT(VarCyFromDate, -0.00005f); expect_cy(0);
    CONVERT(VarCyFromDate, -0.00001f); expect_cy(0);
    CONVERT(VarCyFromDate, 0.00001f); expect_cy(0);
    CONVERT(VarCyFromDate, 0.00005f); expect_cy(0);
    CONVERT(VarCyFromDate, 0.00009f); expect_cy(0.0001);
    CONVERT(VarCyFromDate, -1.00001f); expect_cy(-1);
    CONVERT(VarCyFromDate, -1.00005f); expect_cy(-1);
    CONVERT(VarCyFromDate, -1.00009f); expect_cy(-1.0001);
}

/* Currency arithmetic */

static HRESULT (WINAPI *pVarCyAdd)(CY, CY, LPCY);
// The results go through LPCY, a pointer to a CY, while both operands are passed by value and stay
// untouched.
static HRESULT (WINAPI *pVarCyMul)(CY, CY, LPCY);
static HRESULT (WINAPI *pVarCySub)(CY, CY, LPCY);
static HRESULT (WINAPI *pVarCyAbs)(CY, LPCY);
static HRESULT (WINAPI *pVarCyNeg)(CY, LPCY);
static HRESULT (WINAPI *pVarCyMulI4)(CY, LONG, LPCY);
static HRESULT (WINAPI *pVarCyMulI8)(CY, LONG64, LPCY);
// The comparisons have no output parameter. Their answer is the returned HRESULT itself: VARCMP_LT
// is 0, VARCMP_EQ 1 and VARCMP_GT 2.
static HRESULT (WINAPI *pVarCyCmp)(CY, CY);
static HRESULT (WINAPI *pVarCyCmpR8)(CY, DOUBLE);
static HRESULT (WINAPI *pVarCyRound)(CY, int, LPCY);
static HRESULT (WINAPI *pVarCyFix)(CY, LPCY);
static HRESULT (WINAPI *pVarCyInt)(CY, LPCY);

/* The largest whole amount the cases use: 922337203685476 * 10000 is
   15807 below the largest 64-bit value. */
#define CY_MAX_WHOLE 922337203685476.0

/* The operands are built from doubles with VarCyFromR8; without it the
   sub-test has no operands and ends. */
#define bind_operand_builder() \
    do { \
        pVarCyFromR8 = (decltype(pVarCyFromR8))GetProcAddress(oleaut32_handle, "VarCyFromR8"); \
        if (!pVarCyFromR8) \
            return; \
    } while (0)

// These macros use the sub-test's own left, right, out and hres by name. The result of building an
// operand is not kept, so hres belongs to the function under test.
#define MATH1(func, l) pVarCyFromR8((l), &left); hres = p##func(left, &out)
#define MATH2(func, l, r) pVarCyFromR8((l), &left); pVarCyFromR8((r), &right); hres = p##func(left, right, &out)
// The second operand is passed on as the case writes it, so this macro serves LONG and LONG64
// factors as well as the places of a rounding.
#define MATHI(func, l, r) pVarCyFromR8((l), &left); hres = p##func(left, (r), &out)
#define MATHCMP(l, r) pVarCyFromR8((l), &left); pVarCyFromR8((r), &right); hres = pVarCyCmp(left, right)
// Here the right side stays a double and just the left one is turned into a currency amount.
#define MATHCMPR8(l, r) pVarCyFromR8((l), &left); hres = pVarCyCmpR8(left, (r))

static void test_VarCyAdd(void)
{
    CY left, right, out;
    HRESULT hres;

    out.int64 = 0;
    // Two exports are needed, the function under test and VarCyFromR8 for its operands. A missing
    // operand builder ends the sub-test without a trace line.
    skip_unavailable(VarCyAdd);
    bind_operand_builder();
    MATH2(VarCyAdd, 0.5, 0.5); expect_cy(1);
    // The operands are whole counts of units, 5000 and -4000, so the sum is exactly 1000 units,
    // free of the error that 0.5 - 0.4 has in floating point.
    MATH2(VarCyAdd, 0.5, -0.4); expect_cy(0.1);
    MATH2(VarCyAdd, 0.5, -0.6); expect_cy(-0.1);
    MATH2(VarCyAdd, -0.5, -0.5); expect_cy(-1);
    // Twice the largest whole amount lies far outside 64 bits in either direction, while amounts
    // of opposite sign cancel to zero.
    MATH2(VarCyAdd, -CY_MAX_WHOLE, -CY_MAX_WHOLE); expect_hres(DISP_E_OVERFLOW);
    MATH2(VarCyAdd, -CY_MAX_WHOLE, CY_MAX_WHOLE); expect_cy(0);
    MATH2(VarCyAdd, CY_MAX_WHOLE, -CY_MAX_WHOLE); expect_cy(0);
    MATH2(VarCyAdd, CY_MAX_WHOLE, CY_MAX_WHOLE); expect_hres(DISP_E_OVERFLOW);
}

static void test_VarCyMul(void)
{
    CY left, right, out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyMul);
    bind_operand_builder();
    MATH2(VarCyMul, 534443.0, 0.0); expect_cy(0);
    // Both factors carry the scale, so the product must be divided by it once: 5000 * 5000 / 10000
    // is 2500 units, or 0.25.
    MATH2(VarCyMul, 0.5, 0.5); expect_cy(0.25);
    MATH2(VarCyMul, 0.5, -0.4); expect_cy(-0.2);
    MATH2(VarCyMul, 0.5, -0.6); expect_cy(-0.3);
    MATH2(VarCyMul, -0.5, -0.5); expect_cy(0.25);
    // The result would be about 20000 times the largest amount, so it cannot be held, whatever the
    // order of scaling.
    MATH2(VarCyMul, CY_MAX_WHOLE, 20000.0); expect_hres(DISP_E_OVERFLOW);
}

static void test_VarCySub(void)
{
    CY left, right, out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCySub);
    bind_operand_builder();
    MATH2(VarCySub, 0.5, 0.5); expect_cy(0);
    MATH2(VarCySub, 0.5, -0.4); expect_cy(0.9);
    // Subtracting a negative amount adds it: 5000 + 6000 units are 11000, or 1.1.
    MATH2(VarCySub, 0.5, -0.6); expect_cy(1.1);
    MATH2(VarCySub, -0.5, -0.5); expect_cy(0);
    MATH2(VarCySub, -CY_MAX_WHOLE, -CY_MAX_WHOLE); expect_cy(0);
    // With opposite signs the difference doubles the magnitude and overflows; equal operands give
    // zero even at the limit.
    MATH2(VarCySub, -CY_MAX_WHOLE, CY_MAX_WHOLE); expect_hres(DISP_E_OVERFLOW);
    MATH2(VarCySub, CY_MAX_WHOLE, -CY_MAX_WHOLE); expect_hres(DISP_E_OVERFLOW);
    MATH2(VarCySub, CY_MAX_WHOLE, CY_MAX_WHOLE); expect_cy(0);
}

static void test_VarCyAbs(void)
{
    CY left, out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyAbs);
    bind_operand_builder();
    MATH1(VarCyAbs, 0.5); expect_cy(0.5);
    MATH1(VarCyAbs, -0.5); expect_cy(0.5);
    MATH1(VarCyAbs, CY_MAX_WHOLE); expect_cy_halves(2147483647ul, 4294951488ul);
    // The negative amount is 15808 units above the smallest 64-bit number, so its magnitude fits
    // and both signs give the same halves.
    MATH1(VarCyAbs, -CY_MAX_WHOLE); expect_cy_halves(2147483647ul, 4294951488ul);
}

static void test_VarCyNeg(void)
{
    CY left, out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyNeg);
    bind_operand_builder();
    MATH1(VarCyNeg, 0.5); expect_cy(-0.5);
    MATH1(VarCyNeg, -0.5); expect_cy(0.5);
    // Negation swaps the two whole limits: the result -2^63 + 15808 shows as 2147483648 above and
    // 15808 below.
    MATH1(VarCyNeg, CY_MAX_WHOLE); expect_cy_halves(2147483648ul, 15808);
    MATH1(VarCyNeg, -CY_MAX_WHOLE); expect_cy_halves(2147483647ul, 4294951488ul);
}

static void test_VarCyMulI4(void)
{
    CY left, out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyMulI4);
    bind_operand_builder();
    // The factor is a plain integer without a scale, so the units are multiplied directly and not
    // divided by 10000: 5000 * 2 is 10000, or 1.
    MATHI(VarCyMulI4, 534443.0, 0); expect_cy(0);
    MATHI(VarCyMulI4, 0.5, 1); expect_cy(0.5);
    MATHI(VarCyMulI4, 0.5, 2); expect_cy(1);
    MATHI(VarCyMulI4, CY_MAX_WHOLE, 1); expect_cy_halves(2147483647ul, 4294951488ul);
    // Doubling the largest whole amount is the smallest whole factor that has to overflow.
    MATHI(VarCyMulI4, CY_MAX_WHOLE, 2); expect_hres(DISP_E_OVERFLOW);
}

static void test_VarCyMulI8(void)
{
    CY left, out;
    HRESULT hres;

    out.int64 = 0;
    skip_unavailable(VarCyMulI8);
    bind_operand_builder();
    // The casts write down the 64-bit type of the factor. Otherwise the cases equal those of
    // VarCyMulI4.
    MATHI(VarCyMulI8, 534443.0, (LONG64)0); expect_cy(0);
    MATHI(VarCyMulI8, 0.5, (LONG64)1); expect_cy(0.5);
    MATHI(VarCyMulI8, 0.5, (LONG64)2); expect_cy(1);
    MATHI(VarCyMulI8, CY_MAX_WHOLE, (LONG64)1); expect_cy_halves(2147483647ul, 4294951488ul);
    MATHI(VarCyMulI8, CY_MAX_WHOLE, (LONG64)2); expect_hres(DISP_E_OVERFLOW);
}

static void test_VarCyCmp(void)
{
    CY left, right;
    HRESULT hres;

    skip_unavailable(VarCyCmp);
    bind_operand_builder();
    // The sub-test has no output variable: the comparison's answer comes back in hres and is
    // checked there.
    MATHCMP(-1.0, -1.0); expect_hres(VARCMP_EQ);
    MATHCMP(-1.0, 0.0); expect_hres(VARCMP_LT);
    // The signs matter here: -1 is below 1, although both have the same magnitude.
    MATHCMP(-1.0, 1.0); expect_hres(VARCMP_LT);
    MATHCMP(-1.0, 2.0); expect_hres(VARCMP_LT);
    MATHCMP(0.0, 1.0); expect_hres(VARCMP_LT);
    MATHCMP(0.0, 0.0); expect_hres(VARCMP_EQ);
    MATHCMP(0.0, -1.0); expect_hres(VARCMP_GT);
    MATHCMP(1.0, -1.0); expect_hres(VARCMP_GT);
    MATHCMP(1.0, 0.0); expect_hres(VARCMP_GT);
    MATHCMP(1.0, 1.0); expect_hres(VARCMP_EQ);
    MATHCMP(1.0, 2.0); expect_hres(VARCMP_LT);
}

static void test_VarCyCmpR8(void)
{
    CY left;
    HRESULT hres;

    skip_unavailable(VarCyCmpR8);
    bind_operand_builder();
    // The pairs are those of VarCyCmp, so comparing with a double must order them in the same way.
    MATHCMPR8(-1.0, -1.0); expect_hres(VARCMP_EQ);
    MATHCMPR8(-1.0, 0.0); expect_hres(VARCMP_LT);
    MATHCMPR8(-1.0, 1.0); expect_hres(VARCMP_LT);
    MATHCMPR8(-1.0, 2.0); expect_hres(VARCMP_LT);
    MATHCMPR8(0.0, 1.0); expect_hres(VARCMP_LT);
    MATHCMPR8(0.0, 0.0); expect_hres(VARCMP_EQ);
    MATHCMPR8(0.0, -1.0); expect_hres(VARCMP_GT);
    MATHCMPR8(1.0, -1.0); expect_hres(VARCMP_GT);
    MATHCMPR8(1.0, 0.0); expect_hres(VARCMP_GT);
    MATHCMPR8(1.0, 1.0); expect_hres(VARCMP_EQ);
    MATHCMPR8(1.0, 2.0); expect_hres(VARCMP_LT);
}

static void test_VarCyRound(void)
{
    CY left, out;
    HRESULT hres;

    /* Half to even at the requested places; four or more keep the value. */
    out.int64 = 0;
    skip_unavailable(VarCyRound);
    bind_operand_builder();
    // A currency amount has four places, so asking for four or five leaves 5432 units as they are,
    // and three is the first request that changes something.
    MATHI(VarCyRound, 0.5432, 5); expect_cy(0.5432);
    MATHI(VarCyRound, 0.5432, 4); expect_cy(0.5432);
    MATHI(VarCyRound, 0.5432, 3); expect_cy(0.543);
    MATHI(VarCyRound, 0.5432, 2); expect_cy(0.54);
    MATHI(VarCyRound, 0.5432, 1); expect_cy(0.5);
    MATHI(VarCyRound, 0.5532, 0); expect_cy(1);
    // A negative number of places should be refused, as in VarR8Round.
    MATHI(VarCyRound, 0.5532, -1); expect_hres(E_INVALIDARG);
    MATHI(VarCyRound, 0.5568, 5); expect_cy(0.5568);
    MATHI(VarCyRound, 0.5568, 4); expect_cy(0.5568);
    MATHI(VarCyRound, 0.5568, 3); expect_cy(0.557);
    MATHI(VarCyRound, 0.5568, 2); expect_cy(0.56);
    MATHI(VarCyRound, 0.5568, 1); expect_cy(0.6);
    MATHI(VarCyRound, 0.5568, 0); expect_cy(1);
    MATHI(VarCyRound, 0.5568, -1); expect_hres(E_INVALIDARG);
    MATHI(VarCyRound, 0.4999, 0); expect_cy(0);
    // Exactly half goes to the even whole amount: 0.5 to 0 and, three lines further, 1.5 to 2. One
    // unit more, 0.5001, goes up.
    MATHI(VarCyRound, 0.5, 0); expect_cy(0);
    MATHI(VarCyRound, 0.5001, 0); expect_cy(1);
    MATHI(VarCyRound, 1.4999, 0); expect_cy(1);
    MATHI(VarCyRound, 1.5, 0); expect_cy(2);
    MATHI(VarCyRound, 1.5001, 0); expect_cy(2);
}

static void test_VarCyFix(void)
{
    CY left, out;
    HRESULT hres;

    /* Toward zero. */
    out.int64 = 0;
    skip_unavailable(VarCyFix);
    bind_operand_builder();
    // Dropping the fraction of -1.0001 gives -1, and the same holds up to -1.9999, so no rounding
    // is involved.
    MATH1(VarCyFix, -1.0001); expect_cy(-1);
    MATH1(VarCyFix, -1.4999); expect_cy(-1);
    MATH1(VarCyFix, -1.5001); expect_cy(-1);
    MATH1(VarCyFix, -1.9999); expect_cy(-1);
    // Amounts between -1 and 1 become zero from both sides.
    MATH1(VarCyFix, -0.0001); expect_cy(0);
    MATH1(VarCyFix, -0.4999); expect_cy(0);
    MATH1(VarCyFix, -0.5001); expect_cy(0);
    MATH1(VarCyFix, -0.9999); expect_cy(0);
    MATH1(VarCyFix, 0.0001); expect_cy(0);
    MATH1(VarCyFix, 0.4999); expect_cy(0);
    MATH1(VarCyFix, 0.5001); expect_cy(0);
    MATH1(VarCyFix, 0.9999); expect_cy(0);
    MATH1(VarCyFix, 1.0001); expect_cy(1);
    MATH1(VarCyFix, 1.4999); expect_cy(1);
    MATH1(VarCyFix, 1.5001); expect_cy(1);
    MATH1(VarCyFix, 1.9999); expect_cy(1);
}

static void test_VarCyInt(void)
{
    CY left, out;
    HRESULT hres;

    /* Toward minus infinity. */
    out.int64 = 0;
    skip_unavailable(VarCyInt);
    bind_operand_builder();
    // The next whole amount below is taken, so even one unit under -1 leads to -2. VarCyFix
    // returns -1 for the same inputs.
    MATH1(VarCyInt, -1.0001); expect_cy(-2);
    MATH1(VarCyInt, -1.4999); expect_cy(-2);
    MATH1(VarCyInt, -1.5001); expect_cy(-2);
    MATH1(VarCyInt, -1.9999); expect_cy(-2);
    MATH1(VarCyInt, -0.0001); expect_cy(-1);
    MATH1(VarCyInt, -0.4999); expect_cy(-1);
    MATH1(VarCyInt, -0.5001); expect_cy(-1);
    MATH1(VarCyInt, -0.9999); expect_cy(-1);
    // For positive amounts both functions agree, since going down and going toward zero are then
    // the same.
    MATH1(VarCyInt, 0.0001); expect_cy(0);
    MATH1(VarCyInt, 0.4999); expect_cy(0);
    MATH1(VarCyInt, 0.5001); expect_cy(0);
    MATH1(VarCyInt, 0.9999); expect_cy(0);
    MATH1(VarCyInt, 1.0001); expect_cy(1);
    MATH1(VarCyInt, 1.4999); expect_cy(1);
    MATH1(VarCyInt, 1.5001); expect_cy(1);
    MATH1(VarCyInt, 1.9999); expect_cy(1);
}

#undef MATH1
#undef MATH2
#undef MATHI
#undef MATHCMP
#undef MATHCMPR8

/* Conversions to VT_DECIMAL */

/* A string input with the case's own locale and flags. */
#define CONVERT_STR_EX(func, text, lcid, flags) hres = p##func(string_input(buffer, text), (lcid), (flags), &out)

// As outputs the DECIMALs are written through a pointer; the sub-tests start theirs as all zero,
// so a field that a call leaves alone has a known value.
static HRESULT (WINAPI *pVarDecFromI1)(signed char, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromI2)(SHORT, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromI4)(LONG, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromI8)(LONG64, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromUI1)(BYTE, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromUI2)(USHORT, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromUI4)(ULONG, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromUI8)(ULONG64, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromBool)(VARIANT_BOOL, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromR4)(FLOAT, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromR8)(DOUBLE, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromDate)(DATE, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromStr)(OLECHAR *, LCID, ULONG, DECIMAL *);
static HRESULT (WINAPI *pVarDecFromCy)(CY, DECIMAL *);

/* The DECIMAL form: scale, sign, Hi32 and Lo64 all as expected; the
   reserved word is not compared. */
#define expect_dec(scl, sgn, hi, lo) \
    ok(hres == S_OK && out.scale == (BYTE)(scl) && out.sign == (BYTE)(sgn) && out.Hi32 == (ULONG)(hi) && \
           out.Lo64 == (ULONG64)(lo), \
       "expected (%d,%d,%d,(%lx %lx)), got (%d,%d,%ld,(%lx %lx)) hres 0x%08lx\n", (int)(scl), (int)(sgn), \
       (int)(hi), (ULONG)((ULONG64)(lo) >> 32), (ULONG)(ULONG64)(lo), out.scale, out.sign, out.Hi32, \
       out.Mid32, out.Lo32, hres)

/* A whole number i at scale 0. */
#define expect_dec_int(i) \
    do { \
        if ((i) < 0) \
            expect_dec(0, DECIMAL_NEG, 0, -(i)); \
        else \
            expect_dec(0, 0, 0, (i)); \
    } while (0)

static void test_VarDecFromI1(void)
{
    DECIMAL out = {};
    HRESULT hres;
    int i;

    skip_unavailable(VarDecFromI1);
    // A negative number is split into sign and magnitude: -128 must give the sign byte 0x80 and
    // Lo64 128, not a 64-bit two's complement.
    for (i = -128; i < 128; i++) {
        CONVERT(VarDecFromI1, (signed char)i); expect_dec_int(i);
    }
}

static void test_VarDecFromI2(void)
{
    DECIMAL out = {};
    HRESULT hres;
    int i;

    skip_unavailable(VarDecFromI2);
    // The upper 32 bits are expected to be zero for negative numbers too, because the sign lives
    // in its own byte.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarDecFromI2, (SHORT)i); expect_dec_int(i);
    }
}

static void test_VarDecFromI4(void)
{
    DECIMAL out = {};
    HRESULT hres;
    int i;

    skip_unavailable(VarDecFromI4);
    // The loop stays within the 16-bit range, which covers both signs and zero without walking
    // 2^32 values.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarDecFromI4, (LONG)i); expect_dec_int(i);
    }
}

static void test_VarDecFromI8(void)
{
    DECIMAL out = {};
    HRESULT hres;
    int i;

    skip_unavailable(VarDecFromI8);
    // The same numbers are passed as 64-bit values and must give the same scale of 0 and the same
    // digits.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarDecFromI8, (LONG64)i); expect_dec_int(i);
    }
}

static void test_VarDecFromUI1(void)
{
    DECIMAL out = {};
    HRESULT hres;
    int i;

    skip_unavailable(VarDecFromUI1);
    // Unsigned bytes never set the sign byte, also above 127.
    for (i = 0; i < 256; i++) {
        CONVERT(VarDecFromUI1, (BYTE)i); expect_dec_int(i);
    }
}

static void test_VarDecFromUI2(void)
{
    DECIMAL out = {};
    HRESULT hres;
    int i;

    skip_unavailable(VarDecFromUI2);
    // The numbers from 32768 to 65535 must not be taken for negative ones.
    for (i = 0; i < 65536; i++) {
        CONVERT(VarDecFromUI2, (USHORT)i); expect_dec_int(i);
    }
}

static void test_VarDecFromUI4(void)
{
    DECIMAL out = {};
    HRESULT hres;
    int i;

    skip_unavailable(VarDecFromUI4);
    // The expected sign is 0 for the whole loop, since the source has no negative values.
    for (i = 0; i < 65536; i++) {
        CONVERT(VarDecFromUI4, (ULONG)i); expect_dec_int(i);
    }
}

static void test_VarDecFromUI8(void)
{
    DECIMAL out = {};
    HRESULT hres;
    int i;

    skip_unavailable(VarDecFromUI8);
    // Lo64 alone has to carry the value; scale, sign and Hi32 must stay zero.
    for (i = 0; i < 65536; i++) {
        CONVERT(VarDecFromUI8, (ULONG64)i); expect_dec_int(i);
    }
}

static void test_VarDecFromBool(void)
{
    DECIMAL out = {};
    HRESULT hres;
    int b;

    /* Every true value is -1. */
    skip_unavailable(VarDecFromBool);
    // The other conversions from VARIANT_BOOL keep its number, but here -32768 gives -1 just like
    // VARIANT_TRUE does: magnitude 1 with the negative sign.
    for (b = -32768; b < 0; b++) {
        CONVERT(VarDecFromBool, (VARIANT_BOOL)b); expect_dec(0, DECIMAL_NEG, 0, 1);
    }
}

static void test_VarDecFromR4(void)
{
    DECIMAL out = {};
    HRESULT hres;

    /* Only the digits of the value as written are kept. */
    skip_unavailable(VarDecFromR4);
    // As a double 0.6f would be about 0.60000002, yet the result must be 6 at scale 1, without the
    // digits that the binary form adds.
    CONVERT(VarDecFromR4, -0.6f); expect_dec(1, DECIMAL_NEG, 0, 6);
    CONVERT(VarDecFromR4, -0.5f); expect_dec(1, DECIMAL_NEG, 0, 5);
    CONVERT(VarDecFromR4, -0.4f); expect_dec(1, DECIMAL_NEG, 0, 4);
    CONVERT(VarDecFromR4, 0.0f); expect_dec(0, 0, 0, 0);
    CONVERT(VarDecFromR4, 0.4f); expect_dec(1, 0, 0, 4);
    CONVERT(VarDecFromR4, 0.5f); expect_dec(1, 0, 0, 5);
    CONVERT(VarDecFromR4, 0.6f); expect_dec(1, 0, 0, 6);
}

static void test_VarDecFromR8(void)
{
    DECIMAL out = {};
    HRESULT hres;

    skip_unavailable(VarDecFromR8);
    // A double cannot hold 0.6 exactly either, so the conversion has to round to its meaningful
    // digits before it picks a scale.
    CONVERT(VarDecFromR8, -0.6); expect_dec(1, DECIMAL_NEG, 0, 6);
    CONVERT(VarDecFromR8, -0.5); expect_dec(1, DECIMAL_NEG, 0, 5);
    CONVERT(VarDecFromR8, -0.4); expect_dec(1, DECIMAL_NEG, 0, 4);
    CONVERT(VarDecFromR8, 0.0); expect_dec(0, 0, 0, 0);
    CONVERT(VarDecFromR8, 0.4); expect_dec(1, 0, 0, 4);
    CONVERT(VarDecFromR8, 0.5); expect_dec(1, 0, 0, 5);
    CONVERT(VarDecFromR8, 0.6); expect_dec(1, 0, 0, 6);
}

static void test_VarDecFromDate(void)
{
    DECIMAL out = {};
    HRESULT hres;

    skip_unavailable(VarDecFromDate);
    // The fraction of a day is treated as a plain number and gives the same digits as the double
    // source.
    CONVERT(VarDecFromDate, -0.6); expect_dec(1, DECIMAL_NEG, 0, 6);
    CONVERT(VarDecFromDate, -0.5); expect_dec(1, DECIMAL_NEG, 0, 5);
    CONVERT(VarDecFromDate, -0.4); expect_dec(1, DECIMAL_NEG, 0, 4);
    CONVERT(VarDecFromDate, 0.0); expect_dec(0, 0, 0, 0);
    CONVERT(VarDecFromDate, 0.4); expect_dec(1, 0, 0, 4);
    CONVERT(VarDecFromDate, 0.5); expect_dec(1, 0, 0, 5);
    CONVERT(VarDecFromDate, 0.6); expect_dec(1, 0, 0, 6);
}

static void test_VarDecFromStr(void)
{
    DECIMAL out = {};
    HRESULT hres;
    OLECHAR buffer[256];

    skip_unavailable(VarDecFromStr);
    CONVERT_STR(VarDecFromStr, NULL); expect_hres(DISP_E_TYPEMISMATCH);
    // LOCALE_NOUSEROVERRIDE selects the standard settings of the locale, so a user's own decimal
    // separator cannot change the outcome.
    CONVERT_STR_EX(VarDecFromStr, "-1", 1033, LOCALE_NOUSEROVERRIDE); expect_dec(0, DECIMAL_NEG, 0, 1);
    CONVERT_STR_EX(VarDecFromStr, "0", 1033, LOCALE_NOUSEROVERRIDE); expect_dec(0, 0, 0, 0);
    CONVERT_STR_EX(VarDecFromStr, "1", 1033, LOCALE_NOUSEROVERRIDE); expect_dec(0, 0, 0, 1);
    // The scale comes from the text: one digit after the point makes 5 at scale 1.
    CONVERT_STR_EX(VarDecFromStr, "0.5", 1033, LOCALE_NOUSEROVERRIDE); expect_dec(1, 0, 0, 5);
}

static void test_VarDecFromCy(void)
{
    DECIMAL out = {};
    HRESULT hres;
    CY in;

    /* The four places of a currency amount stay, also for zero. */
    skip_unavailable(VarDecFromCy);
    // The count of ten-thousandths is taken over as it is, with scale 4. It is not shortened to 1
    // at scale 0, although the number would be the same.
    CONVERT_CY(VarDecFromCy, -10000); expect_dec(4, DECIMAL_NEG, 0, 10000);
    CONVERT_CY(VarDecFromCy, 0); expect_dec(4, 0, 0, 0);
    CONVERT_CY(VarDecFromCy, 10000); expect_dec(4, 0, 0, 10000);
    CONVERT_CY(VarDecFromCy, 5000); expect_dec(4, 0, 0, 5000);
}

/* Decimal arithmetic */

static HRESULT (WINAPI *pVarDecAbs)(const DECIMAL *, DECIMAL *);
// The operands are passed by const pointer, so one DECIMAL can be read by several calls without
// being set again.
static HRESULT (WINAPI *pVarDecNeg)(const DECIMAL *, DECIMAL *);
static HRESULT (WINAPI *pVarDecAdd)(const DECIMAL *, const DECIMAL *, DECIMAL *);
static HRESULT (WINAPI *pVarDecSub)(const DECIMAL *, const DECIMAL *, DECIMAL *);
static HRESULT (WINAPI *pVarDecCmp)(const DECIMAL *, const DECIMAL *);

/* An operand set field by field: scale, sign, Hi32, Lo64. */
#define SETDEC(dec, scl, sgn, hi, lo) \
    (dec).scale = (BYTE)(scl); (dec).sign = (BYTE)(sgn); (dec).Hi32 = (ULONG)(hi); (dec).Lo64 = (ULONG64)(lo)

// The currency versions of these names were undefined earlier. These take no operands, because the
// cases fill the locals with SETDEC beforehand.
#define MATH1(func) hres = p##func(&l, &out)
#define MATH2(func) hres = p##func(&l, &r, &out)

static void test_VarDecAbs(void)
{
    DECIMAL l = {}, out = {};
    HRESULT hres;

    /* The sign byte loses DECIMAL_NEG; nothing is validated. */
    skip_unavailable(VarDecAbs);
    // The magnitude is left alone and just the sign byte changes, so -1 becomes 1.
    SETDEC(l, 0, 0x80, 0, 1); MATH1(VarDecAbs); expect_dec(0, 0, 0, 1);
    SETDEC(l, 0, 0, 0, 0); MATH1(VarDecAbs); expect_dec(0, 0, 0, 0);
    SETDEC(l, 0, 0x80, 0, 0); MATH1(VarDecAbs); expect_dec(0, 0, 0, 0);
    SETDEC(l, 0, 0, 0, 1); MATH1(VarDecAbs); expect_dec(0, 0, 0, 1);
    // The byte 0x7f has every bit but 0x80 and comes back unchanged. The function clears that one
    // bit and does not reset the byte.
    SETDEC(l, 0, 0x7f, 0, 1); MATH1(VarDecAbs); expect_dec(0, 0x7f, 0, 1);
    // Hi32 must be carried over too: 29 stands in the upper 32 bits of the 96-bit number.
    SETDEC(l, 0, 0x80, 29, 1); MATH1(VarDecAbs); expect_dec(0, 0, 29, 1);
}

static void test_VarDecNeg(void)
{
    DECIMAL l = {}, out = {};
    HRESULT hres;

    /* DECIMAL_NEG flips, also for zero; nothing is validated. */
    skip_unavailable(VarDecNeg);
    SETDEC(l, 0, 0x80, 0, 1); MATH1(VarDecNeg); expect_dec(0, 0, 0, 1);
    // Zero is not treated as a special case, so it comes out with the negative sign. Code that
    // compares DECIMALs field by field must allow for that.
    SETDEC(l, 0, 0, 0, 0); MATH1(VarDecNeg); expect_dec(0, 0x80, 0, 0);
    SETDEC(l, 0, 0x80, 0, 0); MATH1(VarDecNeg); expect_dec(0, 0, 0, 0);
    SETDEC(l, 0, 0, 0, 1); MATH1(VarDecNeg); expect_dec(0, 0x80, 0, 1);
    // 0x7f with the bit 0x80 flipped is 0xff, which shows that the other bits pass through.
    SETDEC(l, 0, 0x7f, 0, 1); MATH1(VarDecNeg); expect_dec(0, 0xff, 0, 1);
    SETDEC(l, 0, 0x80, 29, 1); MATH1(VarDecNeg); expect_dec(0, 0, 29, 1);
    SETDEC(l, 0, 0, 29, 1); MATH1(VarDecNeg); expect_dec(0, 0x80, 29, 1);
}

static void test_VarDecAdd(void)
{
    DECIMAL l = {}, r = {}, out = {};
    HRESULT hres;

    skip_unavailable(VarDecAdd);
    SETDEC(l, 0, 0, 0, 0); SETDEC(r, 0, 0, 0, 0); MATH2(VarDecAdd); expect_dec(0, 0, 0, 0);
    // Zero plus a negative number takes the sign of that number.
    SETDEC(l, 0, 0, 0, 0); SETDEC(r, 0, 0x80, 0, 1); MATH2(VarDecAdd); expect_dec(0, 0x80, 0, 1);
    SETDEC(l, 0, 0, 0, 0); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd); expect_dec(0, 0, 0, 1);
    SETDEC(l, 0, 0, 0, 1); SETDEC(r, 0, 0, 0, 0); MATH2(VarDecAdd); expect_dec(0, 0, 0, 1);
    SETDEC(l, 0, 0, 0, 1); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd); expect_dec(0, 0, 0, 2);
    /* A zero sum has the sign of the right operand. */
    SETDEC(l, 0, 0, 0, 1); SETDEC(r, 0, 0x80, 0, 1); MATH2(VarDecAdd); expect_dec(0, 0x80, 0, 0);
    // The larger magnitude decides the sign: 1 - 2 is a magnitude of 1 with the negative sign.
    SETDEC(l, 0, 0, 0, 1); SETDEC(r, 0, 0x80, 0, 2); MATH2(VarDecAdd); expect_dec(0, 0x80, 0, 1);
    SETDEC(l, 0, 0x80, 0, 0); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd); expect_dec(0, 0, 0, 1);
    // The mirrored case: the right operand is positive, so this zero has the sign byte 0.
    SETDEC(l, 0, 0x80, 0, 1); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd); expect_dec(0, 0, 0, 0);
    SETDEC(l, 0, 0x80, 0, 1); SETDEC(r, 0, 0, 0, 2); MATH2(VarDecAdd); expect_dec(0, 0, 0, 1);
    SETDEC(l, 0, 0x80, 0, 1); SETDEC(r, 0, 0x80, 0, 1); MATH2(VarDecAdd); expect_dec(0, 0x80, 0, 2);
    SETDEC(l, 0, 0x80, 0, 2); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd); expect_dec(0, 0x80, 0, 1);

    /* Carries and borrows across the 32-bit parts. */
    SETDEC(l, 0, 0, 0, 0xffffffff); SETDEC(r, 0, 0x80, 0, 1); MATH2(VarDecAdd);
    expect_dec(0, 0, 0, 0xfffffffe);
    SETDEC(l, 0, 0, 0, 0xffffffff); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd);
    // The carry leaves the lowest 32 bits and sets bit 32, so the middle part becomes 1 and the
    // low part 0.
    expect_dec(0, 0, 0, 0x100000000ull);
    SETDEC(l, 0, 0, 0, 0xffffffff); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd);
    expect_dec(0, 0, 0, 0x100000000ull);
    SETDEC(l, 0, 0, 0, 0xffffffff00000000ull); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd);
    expect_dec(0, 0, 0, 0xffffffff00000001ull);
    SETDEC(l, 0, 0, 0, 0xffffffff00000000ull); SETDEC(r, 0, 0x80, 0, 1); MATH2(VarDecAdd);
    // The low 32 bits are zero, so subtracting one has to borrow from the middle part: 0xffffffff
    // becomes 0xfffffffe there.
    expect_dec(0, 0, 0, 0xfffffffeffffffffull);
    SETDEC(l, 0, 0, 0, 0xffffffffffffffffull); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd);
    // The carry runs through all 64 low bits into Hi32, which becomes 1 while Lo64 falls to zero.
    expect_dec(0, 0, 1, 0);
    SETDEC(l, 0, 0, 0, 0xffffffffffffffffull); SETDEC(r, 0, 0x80, 0, 1); MATH2(VarDecAdd);
    expect_dec(0, 0, 0, 0xfffffffffffffffeull);
    SETDEC(l, 0, 0, 0xffffffff, 0); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd);
    expect_dec(0, 0, 0xffffffff, 1);
    SETDEC(l, 0, 0, 0xffffffff, 0); SETDEC(r, 0, 0x80, 0, 1); MATH2(VarDecAdd);
    // With Lo64 at zero the borrow reaches Hi32, which drops by one, and all low bits become set.
    expect_dec(0, 0, 0xfffffffe, 0xffffffffffffffffull);
    SETDEC(l, 0, 0, 0xffffffff, 0xffffffffffffffffull); SETDEC(r, 0, 0x80, 0, 1); MATH2(VarDecAdd);
    expect_dec(0, 0, 0xffffffff, 0xfffffffffffffffeull);

    /* One more than the largest magnitude overflows. */
    SETDEC(l, 0, 0, 0xffffffff, 0xffffffffffffffffull); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd);
    // The check is written out because nothing but the overflow may pass; expect_hres would accept
    // S_OK as well.
    ok(hres == DISP_E_OVERFLOW, "Expected overflow, got (%d,%d,%ld,(%8lx,%8lx)x) hres 0x%08lx\n", out.scale,
       out.sign, out.Hi32, out.Mid32, out.Lo32, hres);

    /* The sum has the larger scale. */
    SETDEC(l, 2, 0, 0, 0); SETDEC(r, 0, 0, 0, 0); MATH2(VarDecAdd); expect_dec(2, 0, 0, 0);
    // The right operand is brought to scale 2 before adding: 1 becomes 100, and 100 + 100 gives
    // 200, that is 2.00.
    SETDEC(l, 2, 0, 0, 100); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecAdd); expect_dec(2, 0, 0, 200);
}

static void test_VarDecSub(void)
{
    DECIMAL l = {}, r = {}, out = {};
    HRESULT hres;

    /* Equal operands give a negative zero. */
    skip_unavailable(VarDecSub);
    // The results match an addition of the negated right operand: 0 - 0 becomes 0 + (-0), and a
    // zero sum takes the sign of the right side.
    SETDEC(l, 0, 0, 0, 0); SETDEC(r, 0, 0, 0, 0); MATH2(VarDecSub); expect_dec(0, 0x80, 0, 0);
    SETDEC(l, 0, 0, 0, 0); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecSub); expect_dec(0, 0x80, 0, 1);
    SETDEC(l, 0, 0, 0, 1); SETDEC(r, 0, 0, 0, 1); MATH2(VarDecSub); expect_dec(0, 0x80, 0, 0);
    // Subtracting -1 adds its magnitude, so the sum is 2 with a positive sign.
    SETDEC(l, 0, 0, 0, 1); SETDEC(r, 0, 0x80, 0, 1); MATH2(VarDecSub); expect_dec(0, 0, 0, 2);
}

static void test_VarDecCmp(void)
{
    DECIMAL l = {}, r = {};
    HRESULT hres;

    skip_unavailable(VarDecCmp);
    // The comparison returns its answer in hres, like VarCyCmp, so no output is declared.
    SETDEC(l, 0, 0, 0, 1); SETDEC(r, 0, 0, 0, 1); hres = pVarDecCmp(&l, &r); expect_hres(VARCMP_EQ);
    SETDEC(l, 0, 0, 0, 1); SETDEC(r, 0, 0, 0, 0); hres = pVarDecCmp(&l, &r); expect_hres(VARCMP_GT);
    SETDEC(l, 0, 0, 0, 0); SETDEC(r, 0, 0, 0, 1); hres = pVarDecCmp(&l, &r); expect_hres(VARCMP_LT);
}

#undef MATH1
#undef MATH2

/* Conversions to VT_BOOL */

static HRESULT (WINAPI *pVarBoolFromI1)(signed char, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromUI1)(BYTE, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromI2)(SHORT, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromUI2)(USHORT, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromI4)(LONG, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromUI4)(ULONG, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromR4)(FLOAT, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromR8)(DOUBLE, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromCy)(CY, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromI8)(LONG64, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromUI8)(ULONG64, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromDec)(DECIMAL *, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromDate)(DATE, VARIANT_BOOL *);
static HRESULT (WINAPI *pVarBoolFromStr)(OLECHAR *, LCID, ULONG, VARIANT_BOOL *);

#define expect_value(x) check_value(VARIANT_BOOL, "%d", (int)out, x)
// The section has its own definition for VARIANT_BOOL, a 16-bit type, so the alternative for a
// mismatch code would be the output 5.
#define expect_code(x) check_code(VARIANT_BOOL, "%d", (int)out, x)

/* Zero is VARIANT_FALSE, every other value VARIANT_TRUE. */
#define expect_truth(i) \
    do { \
        if (i) \
            expect_value(VARIANT_TRUE); \
        else \
            expect_value(VARIANT_FALSE); \
    } while (0)

static void test_VarBoolFromI1(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarBoolFromI1);
    // The output must be exactly VARIANT_TRUE, -1, for every nonzero byte, and not the byte's own
    // value.
    for (i = -128; i < 128; i++) {
        CONVERT(VarBoolFromI1, (signed char)i); expect_truth(i);
    }
}

static void test_VarBoolFromUI1(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarBoolFromUI1);
    // 255 and 1 are both expected as -1, so a plain widening of the byte would fail.
    for (i = 0; i < 256; i++) {
        CONVERT(VarBoolFromUI1, (BYTE)i); expect_truth(i);
    }
}

static void test_VarBoolFromI2(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarBoolFromI2);
    // Values such as 256, with a low byte of zero, must be true as well. The whole 16-bit number
    // has to be tested.
    for (i = -32768; i < 32768; i++) {
        CONVERT(VarBoolFromI2, (SHORT)i); expect_truth(i);
    }
}

static void test_VarBoolFromUI2(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;
    int i;

    skip_unavailable(VarBoolFromUI2);
    // The upper half of the range has the top bit set, and is true like the rest.
    for (i = 0; i < 65536; i++) {
        CONVERT(VarBoolFromUI2, (USHORT)i); expect_truth(i);
    }
}

static void test_VarBoolFromI4(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;

    skip_unavailable(VarBoolFromI4);
    // The low 16 bits of 0x80000000 are zero. A conversion that cut the number to the width of a
    // VARIANT_BOOL before testing it would answer false.
    CONVERT(VarBoolFromI4, (LONG)0x80000000); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromI4, -1); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromI4, 0); expect_value(VARIANT_FALSE);
    CONVERT(VarBoolFromI4, 1); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromI4, 0x7fffffff); expect_value(VARIANT_TRUE);
}

static void test_VarBoolFromUI4(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;

    skip_unavailable(VarBoolFromUI4);
    CONVERT(VarBoolFromUI4, 0); expect_value(VARIANT_FALSE);
    CONVERT(VarBoolFromUI4, 1); expect_value(VARIANT_TRUE);
    // The same pattern as an unsigned number, again with nothing but the top bit set, must be
    // true.
    CONVERT(VarBoolFromUI4, 0x80000000); expect_value(VARIANT_TRUE);
}

static void test_VarBoolFromR4(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;

    skip_unavailable(VarBoolFromR4);
    CONVERT(VarBoolFromR4, -1.0f); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromR4, 0.0f); expect_value(VARIANT_FALSE);
    CONVERT(VarBoolFromR4, 1.0f); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromR4, 1.5f); expect_value(VARIANT_TRUE);

    /* Fractions are not rounded first. */
    CONVERT(VarBoolFromR4, -1.5f); expect_value(VARIANT_TRUE);
    // -0.4 and 0.4 would round to zero as integers, yet they are nonzero and count as true.
    CONVERT(VarBoolFromR4, -0.6f); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromR4, -0.5f); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromR4, -0.4f); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromR4, 0.4f); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromR4, 0.5f); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromR4, 0.6f); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromR4, 1.5f); expect_value(VARIANT_TRUE);
}

static void test_VarBoolFromR8(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;

    skip_unavailable(VarBoolFromR8);
    CONVERT(VarBoolFromR8, -1.0); expect_value(VARIANT_TRUE);
    // Negative zero equals zero, so it is false despite its sign bit.
    CONVERT(VarBoolFromR8, -0.0); expect_value(VARIANT_FALSE);
    CONVERT(VarBoolFromR8, 1.0); expect_value(VARIANT_TRUE);
}

static void test_VarBoolFromCy(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;
    CY in;

    skip_unavailable(VarBoolFromCy);
    // The cast makes the product 64-bit, in line with the field it is assigned to. -32769 does not
    // fit 16 bits and must be true all the same.
    CONVERT_CY(VarBoolFromCy, -32769 * (LONG64)10000); expect_value(VARIANT_TRUE);
    CONVERT_CY(VarBoolFromCy, -32768 * (LONG64)10000); expect_value(VARIANT_TRUE);
    CONVERT_CY(VarBoolFromCy, -10000); expect_value(VARIANT_TRUE);
    CONVERT_CY(VarBoolFromCy, 0); expect_value(VARIANT_FALSE);
    CONVERT_CY(VarBoolFromCy, 10000); expect_value(VARIANT_TRUE);
    CONVERT_CY(VarBoolFromCy, 32767 * (LONG64)10000); expect_value(VARIANT_TRUE);
    CONVERT_CY(VarBoolFromCy, 32768 * (LONG64)10000); expect_value(VARIANT_TRUE);
}

static void test_VarBoolFromI8(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;

    skip_unavailable(VarBoolFromI8);
    // Truth is independent of sign: -1 and 1 both give VARIANT_TRUE.
    CONVERT(VarBoolFromI8, -1); expect_value(VARIANT_TRUE);
    CONVERT(VarBoolFromI8, 0); expect_value(VARIANT_FALSE);
    CONVERT(VarBoolFromI8, 1); expect_value(VARIANT_TRUE);
}

static void test_VarBoolFromUI8(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;

    skip_unavailable(VarBoolFromUI8);
    // Zero is the one false value of the unsigned source too.
    CONVERT(VarBoolFromUI8, 0); expect_value(VARIANT_FALSE);
    CONVERT(VarBoolFromUI8, 1); expect_value(VARIANT_TRUE);
}

static void test_VarBoolFromDec(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;
    DECIMAL in;

    skip_unavailable(VarBoolFromDec);
    if (export_probe("VarDecAdd")) {
        CONVERT_INVALID_DECIMALS(VarBoolFromDec, expect_code(E_INVALIDARG));
    }
    if (export_probe("VarDecAdd")) {
        CONVERT_INVALID_DECIMALS(VarBoolFromDec, expect_code(E_INVALIDARG));
    }
    CONVERT_DEC(VarBoolFromDec, 0, 0x80, 0, 1); expect_value(VARIANT_TRUE);
    CONVERT_DEC(VarBoolFromDec, 0, 0, 0, 0); expect_value(VARIANT_FALSE);
    CONVERT_DEC(VarBoolFromDec, 0, 0, 0, 1); expect_value(VARIANT_TRUE);
    // Here the number is 2^64: Lo64 is zero and only Hi32 is set. A test of the low 64 bits alone
    // would miss it.
    CONVERT_DEC(VarBoolFromDec, 0, 0, 1, 0); expect_value(VARIANT_TRUE);
    // 10000 at scale 2 is 100.00; the scale does not affect whether the number is zero.
    CONVERT_DEC(VarBoolFromDec, 2, 0, 0, 10000); expect_value(VARIANT_TRUE);
    CONVERT_DEC(VarBoolFromDec, 2, 0x80, 0, 10000); expect_value(VARIANT_TRUE);
}

static void test_VarBoolFromDate(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;

    skip_unavailable(VarBoolFromDate);
    CONVERT(VarBoolFromDate, -1.0); expect_value(VARIANT_TRUE);
    // Day zero is false even when it is written as negative zero, and the days on either side are
    // true.
    CONVERT(VarBoolFromDate, -0.0); expect_value(VARIANT_FALSE);
    CONVERT(VarBoolFromDate, 1.0); expect_value(VARIANT_TRUE);
}

static void test_VarBoolFromStr(void)
{
    VARIANT_BOOL out = 0;
    HRESULT hres;
    OLECHAR buffer[256];
    LCID lcid;

    skip_unavailable(VarBoolFromStr);
    CONVERT_STR(VarBoolFromStr, NULL);
    // A NULL text may be refused with E_INVALIDARG, which is accepted without a further check; any
    // other result has to pass as a type mismatch.
    if (hres != E_INVALIDARG)
        expect_code(DISP_E_TYPEMISMATCH);

    /* The English words always; "#TRUE#" and "#FALSE#" only as written. */
    CONVERT_STR(VarBoolFromStr, "#FALSE#"); expect_value(VARIANT_FALSE);
    CONVERT_STR(VarBoolFromStr, "#TRUE#"); expect_value(VARIANT_TRUE);
    // With the number signs the spelling must be in capitals, while the bare words below are
    // accepted as "false" and "False" alike.
    CONVERT_STR(VarBoolFromStr, "#False#"); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR(VarBoolFromStr, "false"); expect_value(VARIANT_FALSE);
    CONVERT_STR(VarBoolFromStr, "False"); expect_value(VARIANT_FALSE);
    // Even with all flag bits set the words "On" and "Yes" are no booleans.
    CONVERT_STR_EX(VarBoolFromStr, "On", 1033, 0xffffffff); expect_code(DISP_E_TYPEMISMATCH);
    CONVERT_STR_EX(VarBoolFromStr, "Yes", 1033, 0xffffffff); expect_code(DISP_E_TYPEMISMATCH);

    /* The locale's own words only with VARIANT_LOCALBOOL. */
    lcid = 1036;
    // 1036 is French (France). The forms with number signs do not depend on the locale or on
    // VARIANT_LOCALBOOL, and the English words work there without the flag.
    CONVERT_STR_EX(VarBoolFromStr, "#FALSE#", lcid, 0); expect_value(VARIANT_FALSE);
    CONVERT_STR_EX(VarBoolFromStr, "#TRUE#", lcid, 0); expect_value(VARIANT_TRUE);
    CONVERT_STR_EX(VarBoolFromStr, "#FALSE#", lcid, VARIANT_LOCALBOOL); expect_value(VARIANT_FALSE);
    CONVERT_STR_EX(VarBoolFromStr, "#TRUE#", lcid, VARIANT_LOCALBOOL); expect_value(VARIANT_TRUE);
    CONVERT_STR_EX(VarBoolFromStr, "false", lcid, 0); expect_value(VARIANT_FALSE);
    CONVERT_STR_EX(VarBoolFromStr, "False", lcid, 0); expect_value(VARIANT_FALSE);
    // Both marker exports must be there before the words of the locale are tried; with an older
    // library the block is skipped and lcid stays 1036.
    if (export_probe("GetVarConversionLocaleSetting") && export_probe("VarI8FromI1")) {
        CONVERT_STR_EX(VarBoolFromStr, "faux", lcid, 0); expect_code(DISP_E_TYPEMISMATCH);
        CONVERT_STR_EX(VarBoolFromStr, "faux", lcid, VARIANT_LOCALBOOL); expect_value(VARIANT_FALSE);
        // The local word is matched without regard to case, like the English one.
        CONVERT_STR_EX(VarBoolFromStr, "Faux", lcid, VARIANT_LOCALBOOL); expect_value(VARIANT_FALSE);
        lcid = 1045;
        // 1045 is Polish, whose words differ, so the French one is refused although the flag is
        // set.
        CONVERT_STR_EX(VarBoolFromStr, "faux", lcid, VARIANT_LOCALBOOL); expect_code(DISP_E_TYPEMISMATCH);
    }

    /* Numbers in the locale's form: zero is false. */
    CONVERT_STR_EX(VarBoolFromStr, "0", lcid, 0); expect_value(VARIANT_FALSE);
    CONVERT_STR_EX(VarBoolFromStr, "-1", lcid, 0); expect_value(VARIANT_TRUE);
    CONVERT_STR_EX(VarBoolFromStr, "+1", lcid, 0); expect_value(VARIANT_TRUE);
    if (export_probe("GetVarConversionLocaleSetting") && export_probe("VarI8FromI1")) {
        // French and Polish write a decimal comma, so "0.1" is no number under either of them.
        CONVERT_STR_EX(VarBoolFromStr, "0.1", lcid, 0); expect_code(DISP_E_TYPEMISMATCH);
    }
    // Under 1033 the same text is a number, and since it is not zero it is true without being
    // rounded first.
    CONVERT_STR(VarBoolFromStr, "0.1"); expect_value(VARIANT_TRUE);
}

#undef expect_value
#undef expect_code
#undef expect_truth

/* BSTR conversions and allocation */

static HRESULT (WINAPI *pVarBstrFromR4)(FLOAT, LCID, ULONG, BSTR *);
// The text conversions allocate the BSTR they return. The caller owns it and must free it with
// SysFreeString.
static HRESULT (WINAPI *pVarBstrFromDate)(DATE, LCID, ULONG, BSTR *);

/* The length prefix: the byte count in the 32 bits before the text. */
static DWORD bstr_prefix(BSTR str)
{
    // The prefix lies directly in front of the first character and counts bytes without the
    // terminator. There is no check for NULL, so callers test the string first.
    return ((const DWORD *)str)[-1];
}

static void test_VarBstrFromR4(void)
{
    static const OLECHAR expected[] = u"654322.3";
    // Starting from NULL lets the sub-test tell a missing result from a string that was allocated.
    BSTR bstr = NULL;
    HRESULT hres;

    skip_unavailable(VarBstrFromR4);
    /* 654322.25 has seven digits before its last one, a tie, which goes up. */
    hres = pVarBstrFromR4(654322.25f, 1033, 0, &bstr);
    ok(hres == S_OK, "got hres 0x%08lx\n", hres);
    // A failed conversion has been reported by then; without a string there is nothing to compare
    // or to free.
    if (!bstr)
        return;
    todo("vole") {
        ok(SysStringLen(bstr) == 8 && !lstrcmpW(bstr, expected), "string different\n");
    }
    SysFreeString(bstr);
}

/* A date as text in the English (United States) formats. */
#define BSTR_DATE(dt, str) \
    do { \
        char buffer[256]; \
        SysFreeString(bstr); \
        bstr = NULL; \
        hres = pVarBstrFromDate(dt, 1033, LOCALE_NOUSEROVERRIDE, &bstr); \
        buffer[0] = 0; \
        if (bstr && !WideCharToMultiByte(CP_ACP, 0, bstr, -1, buffer, sizeof(buffer), NULL, NULL)) \
            buffer[0] = 0; \
        ok(hres == S_OK && !lstrcmpA(buffer, str), "Expected '%s', got '%s', hres = 0x%08lx\n", str, buffer, hres); \
    } while (0)

static void test_VarBstrFromDate(void)
{
    BSTR bstr = NULL;
    HRESULT hres;

    skip_unavailable(VarBstrFromDate);
    // Day zero shows the time alone, without a date.
    BSTR_DATE(0.0, "12:00:00 AM");
    // 0.34 of a day is 29376 seconds, or 8:09:36, and day 3 is 2 January 1900.
    BSTR_DATE(3.34, "1/2/1900 8:09:36 AM");
    BSTR_DATE(3339.34, "2/20/1909 8:09:36 AM");
    // A whole day number shows the date alone, while a fraction, as in the next case, adds the
    // time.
    BSTR_DATE(365.0, "12/30/1900");
    BSTR_DATE(365.25, "12/30/1900 6:00:00 AM");
    BSTR_DATE(1461.0, "12/31/1903");
    BSTR_DATE(1461.5, "12/31/1903 12:00:00 PM");
    // The macro frees the previous string before each conversion, so just the last one is left to
    // free here.
    SysFreeString(bstr);
}

#undef BSTR_DATE

/* A BSTR made by hand: only its prefix is set. */
struct hand_bstr {
    // Nothing may come between this field and the text, since the functions look for the length
    // directly in front of the characters. OLECHAR needs 2-byte alignment at most, so no padding
    // is inserted.
    DWORD dwLen;
    OLECHAR szString[5];
};

static void test_SysStringLen(void)
{
    struct hand_bstr bstr;
    // The pointer is to the characters and not to the structure, as with any BSTR. It must not be
    // passed to SysFreeString, since the memory was not allocated by the library.
    BSTR str = bstr.szString;

    bstr.dwLen = 0;
    ok(SysStringLen(str) == 0, "Expected dwLen 0, got %d\n", SysStringLen(str));
    bstr.dwLen = 2;
    // Two bytes are one 16-bit character. The text itself is never set, so the answer has to come
    // from the prefix alone.
    ok(SysStringLen(str) == 1, "Expected dwLen 1, got %d\n", SysStringLen(str));
}

static void test_SysStringByteLen(void)
{
    struct hand_bstr bstr;
    BSTR str = bstr.szString;

    bstr.dwLen = 0;
    ok(SysStringByteLen(str) == 0, "Expected dwLen 0, got %d\n", SysStringByteLen(str));
    bstr.dwLen = 2;
    // This function returns the prefix as it stands, in bytes, where SysStringLen halves it.
    ok(SysStringByteLen(str) == 2, "Expected dwLen 2, got %d\n", SysStringByteLen(str));
}

static void test_SysAllocString(void)
{
    static const OLECHAR szTest[] = u"Test";
    BSTR str;

    // No source gives no string, and not an empty one.
    str = SysAllocString(NULL);
    ok(str == NULL, "Expected NULL, got %p\n", str);

    str = SysAllocString(szTest);
    ok(str != NULL, "Expected non-NULL\n");
    if (!str)
        return;
    // Four characters of two bytes each; the terminator is present but not counted.
    ok(bstr_prefix(str) == 8, "Expected 8, got %ld\n", bstr_prefix(str));
    ok(!lstrcmpW(str, szTest), "String different\n");
    SysFreeString(str);
}

static void test_SysAllocStringLen(void)
{
    static const OLECHAR szTest[] = u"Test";
    BSTR str;

    // Unlike SysAllocString, a NULL source is allowed here and yields a real, empty string that
    // has to be freed.
    str = SysAllocStringLen(NULL, 0);
    ok(str != NULL, "Expected non-NULL\n");
    if (str) {
        ok(bstr_prefix(str) == 0, "Expected 0, got %ld\n", bstr_prefix(str));
        // Even with a length of zero there is a terminator, so the text can be read like any
        // other.
        ok(!str[0], "String not empty\n");
        SysFreeString(str);
    }

    str = SysAllocStringLen(szTest, 4);
    ok(str != NULL, "Expected non-NULL\n");
    if (!str)
        return;
    // The length is given in characters and stored in bytes, so 4 becomes 8.
    ok(bstr_prefix(str) == 8, "Expected 8, got %ld\n", bstr_prefix(str));
    ok(!lstrcmpW(str, szTest), "String different\n");
    SysFreeString(str);
}

static void test_SysAllocStringByteLen(void)
{
    static const OLECHAR szTest[] = u"Test";
    // After the word come a zero and a '?'. A function that copied beyond its count, or relied on
    // the source for the end of the text, would not go unnoticed with every count.
    static const char szTestA[] = {'T', 'e', 's', 't', '\0', '?'};
    BSTR str;

    /* A count of 2 GiB and more is refused before the source is read. */
    str = SysAllocStringByteLen(szTestA, 0x80000000);
    ok(str == NULL, "Expected NULL, got %p\n", str);

    // As with SysAllocStringLen, a NULL source and a count of 0 give an empty string.
    str = SysAllocStringByteLen(NULL, 0);
    ok(str != NULL, "Expected non-NULL\n");
    if (str) {
        ok(bstr_prefix(str) == 0, "Expected 0, got %ld\n", bstr_prefix(str));
        ok(!str[0], "String not empty\n");
        SysFreeString(str);
    }

    // The count is in bytes and is stored as given, so the prefix is 4 although that makes only
    // two wide characters.
    str = SysAllocStringByteLen(szTestA, 4);
    ok(str != NULL, "Expected non-NULL\n");
    if (str) {
        ok(bstr_prefix(str) == 4, "Expected 4, got %ld\n", bstr_prefix(str));
        // The bytes are copied without any conversion, so the result is compared as narrow text,
        // not as wide characters.
        ok(!lstrcmpA((LPCSTR)str, "Test"), "String different\n");
        SysFreeString(str);
    }

    /* An odd count: the byte after the last is zero. */
    str = SysAllocStringByteLen(szTestA, 3);
    ok(str != NULL, "Expected non-NULL\n");
    if (str) {
        ok(bstr_prefix(str) == 3, "Expected 3, got %ld\n", bstr_prefix(str));
        ok(!lstrcmpA((LPCSTR)str, "Tes"), "String different\n");
        SysFreeString(str);
    }

    // Wide text can be stored by its byte count as well: 8 bytes are the four characters of
    // "Test", and the result reads as an ordinary BSTR.
    str = SysAllocStringByteLen((LPCSTR)szTest, 8);
    ok(str != NULL, "Expected non-NULL\n");
    if (str) {
        ok(bstr_prefix(str) == 8, "Expected 8, got %ld\n", bstr_prefix(str));
        ok(!lstrcmpW(str, szTest), "String different\n");
        SysFreeString(str);
    }
}

static void test_SysReAllocString(void)
{
    static const OLECHAR szTest[] = u"Test";
    static const OLECHAR szSmaller[] = u"x";
    static const OLECHAR szLarger[] = u"Larger";
    BSTR str, old;
    INT changed;

    // The string starts with 8 bytes of text, so the one-character replacement fits its memory and
    // the longer one does not.
    str = SysAllocStringLen(szTest, 4);
    ok(str != NULL, "Expected non-NULL\n");
    if (!str)
        return;
    ok(bstr_prefix(str) == 8, "Expected 8, got %ld\n", bstr_prefix(str));
    ok(!lstrcmpW(str, szTest), "String different\n");

    /* A shorter string stays where it is. */
    old = str;
    // The function takes the address of the pointer because it may have to replace the string. It
    // returns 1 for success.
    changed = SysReAllocString(&str, szSmaller);
    ok(changed == 1, "Expected 1, got %d\n", changed);
    ok(str == old, "Created new string\n");
    // The checks and their message arguments test str first, because reading the prefix of a NULL
    // string would fault before the failure is reported.
    ok(str && bstr_prefix(str) == 2, "Expected 2, got %ld\n", str ? bstr_prefix(str) : 0);
    ok(str && !lstrcmpW(str, szSmaller), "String different\n");

    // The longer text may move to new memory, so its address is not compared with old, which may
    // no longer be valid after this call.
    changed = SysReAllocString(&str, szLarger);
    ok(changed == 1, "Expected 1, got %d\n", changed);
    ok(str && bstr_prefix(str) == 12, "Expected 12, got %ld\n", str ? bstr_prefix(str) : 0);
    ok(str && !lstrcmpW(str, szLarger), "String different\n");

    // One free is enough: the reallocations replaced the string and did not add one.
    SysFreeString(str);
}

static void test_SysReAllocStringLen(void)
{
    static const OLECHAR szTest[] = u"Test";
    static const OLECHAR szSmaller[] = u"x";
    static const OLECHAR szLarger[] = u"Larger";
    BSTR str, old;
    INT changed;

    str = SysAllocStringLen(szTest, 4);
    ok(str != NULL, "Expected non-NULL\n");
    if (!str)
        return;
    ok(bstr_prefix(str) == 8, "Expected 8, got %ld\n", bstr_prefix(str));
    ok(!lstrcmpW(str, szTest), "String different\n");

    old = str;
    // The explicit count is in characters: 1 must give a prefix of 2 bytes.
    changed = SysReAllocStringLen(&str, szSmaller, 1);
    ok(changed == 1, "Expected 1, got %d\n", changed);
    ok(str == old, "Created new string\n");
    ok(str && bstr_prefix(str) == 2, "Expected 2, got %ld\n", str ? bstr_prefix(str) : 0);
    ok(str && !lstrcmpW(str, szSmaller), "String different\n");

    // Six characters give 12 bytes, more than the original string had, so only the text and its
    // length are checked and not the address.
    changed = SysReAllocStringLen(&str, szLarger, 6);
    ok(changed == 1, "Expected 1, got %d\n", changed);
    ok(str && bstr_prefix(str) == 12, "Expected 12, got %ld\n", str ? bstr_prefix(str) : 0);
    ok(str && !lstrcmpW(str, szLarger), "String different\n");

    SysFreeString(str);
}

static void test_copy_binary_bstr(void)
{
    static const char szTestA[] = {'T', 'e', 's', 't', '\0', '?'};
    VARIANT vSrc, vDst;
    BSTR bstr, copy;
    HRESULT hres;

    /* Three bytes: a copy by whole characters would lose the last. */
    bstr = SysAllocStringByteLen(szTestA, 3);
    ok(bstr != NULL, "Expected non-NULL\n");
    if (!bstr)
        return;
    VariantInit(&vSrc);
    VariantInit(&vDst);
    V_VT(&vSrc) = VT_BSTR;
    // The variant borrows the string. It is never cleared, because bstr is freed by hand at the
    // end and must not be freed twice.
    V_BSTR(&vSrc) = bstr;
    hres = VariantCopy(&vDst, &vSrc);
    ok(hres == S_OK, "Failed to copy binary bstring with hres 0x%08lx\n", hres);
    // The pointer is taken from the copy only when the call succeeded with the right type;
    // otherwise the union would be read as a string it does not hold.
    copy = hres == S_OK && V_VT(&vDst) == VT_BSTR ? V_BSTR(&vDst) : NULL;
    ok(copy && bstr_prefix(copy) == 3, "Expected 3, got %ld\n", copy ? bstr_prefix(copy) : 0);
    ok(copy && !lstrcmpA((LPCSTR)copy, "Tes"), "String different\n");
    // The copy is a string of its own, freed apart from the source. SysFreeString accepts NULL, so
    // no check is needed when the copy failed.
    SysFreeString(copy);
    SysFreeString(bstr);
}

/* Copy tests: a plain copy gives the same type and value, the copy of a
   by-reference variant is the reference itself, and VariantCopyInd of it
   gives the value it points at. */

/* `in` holds the value; the source variant carries it. */
#define COPY_START(type, vtype, field, value) \
    type in = (value); \
    VARIANT src, dst; \
    HRESULT hres; \
    VariantInit(&src); \
    VariantInit(&dst); \
    V_VT(&src) = (vtype); \
    src.field = in

/* A copy by call of the source as it stands, which must hold the type
   vtype and a value for which `same` holds. */
#define COPY_CHECK(call, what, vtype, same, format, written, got) \
    hres = call(&dst, &src); \
    ok(hres == S_OK && V_VT(&dst) == (vtype) && (same), \
       what " hres 0x%lX, type %d, value " format "\n", hres, V_VT(&dst), written, got)

/* The source becomes a reference to `in`; its copy is that reference. */
#define COPY_REFERENCE(vtype) \
    V_VT(&src) = (vtype) | VT_BYREF; \
    V_BYREF(&src) = &in; \
    hres = VariantCopy(&dst, &src); \
    ok(hres == S_OK && V_VT(&dst) == ((vtype) | VT_BYREF) && V_BYREF(&dst) == &in, \
       "ref hres 0x%lX, type %d, ref (%p) %p\n", hres, V_VT(&dst), (void *)&in, V_BYREF(&dst))

static void test_copy_I1(void)
{
    // The library has to know the type, and the marker is asked before COPY_START declares the
    // variants.
    if (!export_probe("VarI1FromI2"))
        return;
    // COPY_START declares in, src, dst and hres, so it can stand once in a function and the check
    // macros below find them by name.
    COPY_START(signed char, VT_I1, cVal, 1);
    COPY_CHECK(VariantCopy, "copy", VT_I1, V_I1(&dst) == in, "(%d) %d", 1, (int)V_I1(&dst));
    // From here src points at the local variable in, which must outlive the copies that follow.
    COPY_REFERENCE(VT_I1);
    COPY_CHECK(VariantCopyInd, "ind", VT_I1, V_I1(&dst) == in, "(%d) %d", 1, (int)V_I1(&dst));
}

static void test_copy_UI1(void)
{
    // This type is copied without asking for a marker, as are the 16-bit and 32-bit signed
    // integers and the floating types.
    COPY_START(BYTE, VT_UI1, bVal, 1);
    COPY_CHECK(VariantCopy, "copy", VT_UI1, V_UI1(&dst) == in, "(%d) %d", 1, (int)V_UI1(&dst));
    COPY_REFERENCE(VT_UI1);
    COPY_CHECK(VariantCopyInd, "ind", VT_UI1, V_UI1(&dst) == in, "(%d) %d", 1, (int)V_UI1(&dst));
}

static void test_copy_I2(void)
{
    // Four steps in fixed order: copy the value, turn the source into a reference, copy the
    // reference, then read through it. The last needs the source that the third step left.
    COPY_START(SHORT, VT_I2, iVal, 1);
    COPY_CHECK(VariantCopy, "copy", VT_I2, V_I2(&dst) == in, "(%d) %d", 1, (int)V_I2(&dst));
    COPY_REFERENCE(VT_I2);
    COPY_CHECK(VariantCopyInd, "ind", VT_I2, V_I2(&dst) == in, "(%d) %d", 1, (int)V_I2(&dst));
}

static void test_copy_UI2(void)
{
    // The unsigned 16-bit type depends on the same marker as VT_I1.
    if (!export_probe("VarI1FromI2"))
        return;
    COPY_START(USHORT, VT_UI2, uiVal, 1);
    COPY_CHECK(VariantCopy, "copy", VT_UI2, V_UI2(&dst) == in, "(%d) %d", 1, (int)V_UI2(&dst));
    COPY_REFERENCE(VT_UI2);
    COPY_CHECK(VariantCopyInd, "ind", VT_UI2, V_UI2(&dst) == in, "(%d) %d", 1, (int)V_UI2(&dst));
}

static void test_copy_I4(void)
{
    // A LONG is compared as it is and printed with %ld, where the narrower types go through an
    // int.
    COPY_START(LONG, VT_I4, lVal, 1);
    COPY_CHECK(VariantCopy, "copy", VT_I4, V_I4(&dst) == in, "(%ld) %ld", 1L, V_I4(&dst));
    COPY_REFERENCE(VT_I4);
    COPY_CHECK(VariantCopyInd, "ind", VT_I4, V_I4(&dst) == in, "(%ld) %ld", 1L, V_I4(&dst));
}

static void test_copy_UI4(void)
{
    // VT_UI4 belongs to the types that an older library may not know, so it is left out without
    // the marker.
    if (!export_probe("VarI1FromI2"))
        return;
    COPY_START(ULONG, VT_UI4, ulVal, 1);
    COPY_CHECK(VariantCopy, "copy", VT_UI4, V_UI4(&dst) == in, "(%lu) %lu", 1UL, V_UI4(&dst));
    COPY_REFERENCE(VT_UI4);
    COPY_CHECK(VariantCopyInd, "ind", VT_UI4, V_UI4(&dst) == in, "(%lu) %lu", 1UL, V_UI4(&dst));
}

/* The 64-bit copies are compared and shown through their low 32 bits. */
static void test_copy_I8(void)
{
    // The 64-bit types have a marker of their own, since a library may know VT_I1 and still lack
    // them.
    if (!export_probe("VarI8FromI1"))
        return;
    COPY_START(LONG64, VT_I8, llVal, 1);
    COPY_CHECK(VariantCopy, "copy", VT_I8, (LONG64)(LONG)V_I8(&dst) == in, "(%d) %d", 1, (int)(LONG)V_I8(&dst));
    COPY_REFERENCE(VT_I8);
    COPY_CHECK(VariantCopyInd, "ind", VT_I8, (LONG64)(LONG)V_I8(&dst) == in, "(%d) %d", 1, (int)(LONG)V_I8(&dst));
}

static void test_copy_UI8(void)
{
    // Both 64-bit types depend on the same export.
    if (!export_probe("VarI8FromI1"))
        return;
    COPY_START(ULONG64, VT_UI8, ullVal, 1);
    COPY_CHECK(VariantCopy, "copy", VT_UI8, (ULONG64)(ULONG)V_UI8(&dst) == in, "(%u) %u", 1u,
               (unsigned)(ULONG)V_UI8(&dst));
    COPY_REFERENCE(VT_UI8);
    COPY_CHECK(VariantCopyInd, "ind", VT_UI8, (ULONG64)(ULONG)V_UI8(&dst) == in, "(%u) %u", 1u,
               (unsigned)(ULONG)V_UI8(&dst));
}

/* 77665544.0 is exact both as a float and as a double. */
static void test_copy_R4(void)
{
    COPY_START(float, VT_R4, fltVal, 77665544.0f);
    // The value must come back bit for bit, so a comparison with == is enough; the float is
    // widened only for the message.
    COPY_CHECK(VariantCopy, "copy", VT_R4, V_R4(&dst) == in, "(%15.15f) %15.15f", 77665544.0,
               (double)V_R4(&dst));
    COPY_REFERENCE(VT_R4);
    COPY_CHECK(VariantCopyInd, "ind", VT_R4, V_R4(&dst) == in, "(%15.15f) %15.15f", 77665544.0,
               (double)V_R4(&dst));
}

static void test_copy_R8(void)
{
    COPY_START(double, VT_R8, dblVal, 77665544.0);
    // Variants hold the double in place, so both the copy and the value read through the reference
    // must equal the source.
    COPY_CHECK(VariantCopy, "copy", VT_R8, V_R8(&dst) == in, "(%16.16g) %16.16g", 77665544.0, V_R8(&dst));
    COPY_REFERENCE(VT_R8);
    COPY_CHECK(VariantCopyInd, "ind", VT_R8, V_R8(&dst) == in, "(%16.16g) %16.16g", 77665544.0, V_R8(&dst));
}

static void test_copy_DATE(void)
{
    COPY_START(DATE, VT_DATE, date, 77665544.0);
    // A DATE is a double in memory, but the type tag has to stay VT_DATE and must not turn into
    // VT_R8.
    COPY_CHECK(VariantCopy, "copy", VT_DATE, V_DATE(&dst) == in, "(%16.16g) %16.16g", 77665544.0, V_DATE(&dst));
    COPY_REFERENCE(VT_DATE);
    COPY_CHECK(VariantCopyInd, "ind", VT_DATE, V_DATE(&dst) == in, "(%16.16g) %16.16g", 77665544.0, V_DATE(&dst));
}

/* The value 1 is not VARIANT_TRUE: a copy keeps it as it is. */
static void test_copy_BOOL(void)
{
    COPY_START(VARIANT_BOOL, VT_BOOL, boolVal, 1);
    // Copying does not normalise the boolean, unlike a conversion to VT_BOOL.
    COPY_CHECK(VariantCopy, "copy", VT_BOOL, V_BOOL(&dst) == in, "(%d) %d", 1, (int)V_BOOL(&dst));
    COPY_REFERENCE(VT_BOOL);
    COPY_CHECK(VariantCopyInd, "ind", VT_BOOL, V_BOOL(&dst) == in, "(%d) %d", 1, (int)V_BOOL(&dst));
}

#undef COPY_START
#undef COPY_CHECK
#undef COPY_REFERENCE

/* Change-type tests: a source holding 1 of its type T is changed into
   every variant type in turn.  A result is compared after a cast to T,
   and shown in T's form. */

/* The destination's value, read in its own type and cast to T: integers
   keep their low bits, floating values are truncated toward zero. */
template <class T> static T changed_value(const VARIANT *v)
{
    // The members of the variant share their memory, so the type tag decides which one may be
    // read. Reading a double through the integer member would give part of its bits.
    switch (V_VT(v)) {
    case VT_I1: return (T)V_I1(v);
    case VT_UI1: return (T)V_UI1(v);
    case VT_I2: return (T)V_I2(v);
    case VT_UI2: return (T)V_UI2(v);
    case VT_I4: return (T)V_I4(v);
    case VT_UI4: return (T)V_UI4(v);
    case VT_INT: return (T)V_INT(v);
    case VT_UINT: return (T)V_UINT(v);
    case VT_I8: return (T)V_I8(v);
    case VT_UI8: return (T)V_UI8(v);
    case VT_R4: return (T)V_R4(v);
    case VT_R8: return (T)V_R8(v);
    case VT_DATE: return (T)V_DATE(v);
    // A type without a number gives 0. The cases expect 1, so an unexpected type cannot pass as
    // the right value.
    default: return (T)0;
    }
}

/* A value of T as its message takes it: floating values as doubles, the
   32-bit integers as they are, the others as an int (the 64-bit ones by
   their low 32 bits). */
template <class T> static auto change_shown(T v)
{
    // The branches return different types. That compiles because if constexpr drops the branches
    // not taken, so auto deduces one type for each T.
    if constexpr (std::is_floating_point_v<T>)
        return (double)v;
    else if constexpr (std::is_same_v<T, LONG> || std::is_same_v<T, ULONG>)
        return v;
    else
        return (int)v;
}

/* The conversion of T's values in the messages: of a result, and of an
   error code cast to T. */
template <class T> static const char *change_format(BOOL error)
{
    // These formats have to agree with what change_shown returns: a double for the floating types,
    // a LONG or ULONG for %ld and %lu, and an int for the rest.
    if constexpr (std::is_floating_point_v<T>)
        return error ? "%15.15f" : std::is_same_v<T, float> ? "%f" : "%g";
    else if constexpr (std::is_same_v<T, LONG>)
        return "%ld";
    else if constexpr (std::is_same_v<T, ULONG>)
        return "%lu";
    else
        return "%d";
}

/* The 64-bit integer sources change into the integer and floating types
   in an order of their own, and their error checks look at the result
   alone. */
template <class T> static constexpr BOOL change_wide = std::is_integral_v<T> && sizeof(T) == 8;

/* "hres=0x%lX, type=%d (should be %d(VT_I1)), value=%d (should be 1)\n"
   with the destination's name and T's conversion. */
template <class T> static const char *change_value_message(const char *name)
{
    // The buffer is static, one for each T, and is overwritten by the next call. The message must
    // be used before another one is built.
    static char message[128];
    // The text is formatted twice. The doubled percent signs come out single here and are filled
    // in later by ok, while the name and T's own conversion are inserted now.
    snprintf(message, sizeof(message), "hres=0x%%lX, type=%%d (should be %%d(%s)), value=%s (should be 1)\n", name,
             change_format<T>(FALSE));
    return message;
}

/* "expected ((HRESULT)0x80020005L), got %d; hres=0x%08lx\n" with T's
   conversion. */
template <class T> static const char *change_error_message(const char *code)
{
    // Like the other message buffer, this one belongs to one T and holds just the latest text.
    static char message[128];
    snprintf(message, sizeof(message), "expected %s, got %s; hres=0x%%08lx\n", code, change_format<T>(TRUE));
    return message;
}

// Changes into *dst with locale 0 and no flags. The macro relies on the names dst, src and hres of
// the function around it.
#define CHANGE(to) hres = VariantChangeTypeEx(dst, src, 0, 0, to)

/* The change to vt must give the value 1 in that type. */
#define expect_change_value(to) \
    CHANGE(to); \
    out = changed_value<T>(dst); \
    ok(hres == S_OK && V_VT(dst) == (to) && out == (T)1, change_value_message<T>(#to), hres, V_VT(dst), (to), \
       change_shown(out))

/* The change to vt must fail with code; the code cast to T after success
   passes too, where the source type's checks allow it. */
#define expect_change_error(to, code) \
    CHANGE(to); \
    if (change_wide<T>) \
        ok(hres == S_OK || hres == (code), "expected hres " #code ", got hres=0x%08lx\n", hres); \
    else { \
        out = (T)hres; \
        ok(hres == (code) || (hres == S_OK && out == (T)(code)), change_error_message<T>(SOURCE_TEXT(code)), \
           change_shown(out), hres); \
    }

/* The destination list of every change-type sub-test; src holds 1 of type
   T. */
template <class T> static void change_pattern(VARIANT *src, VARIANT *dst)
{
    HRESULT hres;
    // out has the source's type. Results of all target types are brought back to it, so one
    // comparison with 1 serves for the whole list.
    T out = 0;

    // No marker is asked in this branch for the types it names, because the sub-tests of 64-bit
    // sources have already asked for "VarI8FromI1".
    if (change_wide<T>) {
        expect_change_value(VT_I1);
        expect_change_value(VT_UI1);
        expect_change_value(VT_I2);
        expect_change_value(VT_UI2);
        expect_change_value(VT_I4);
        expect_change_value(VT_UI4);
        expect_change_value(VT_INT);
        expect_change_value(VT_UINT);
        expect_change_value(VT_R4);
        expect_change_value(VT_R8);
        expect_change_value(VT_DATE);
        expect_change_value(VT_I8);
        expect_change_value(VT_UI8);
    } else {
        // Without the marker the library does not know these five types at all, and a change into
        // them must fail as a bad type instead of giving a value.
        if (export_probe("VarI1FromI2")) {
            expect_change_value(VT_I1);
            expect_change_value(VT_UI2);
            expect_change_value(VT_UI4);
            expect_change_value(VT_INT);
            expect_change_value(VT_UINT);
        } else {
            expect_change_error(VT_I1, DISP_E_BADVARTYPE);
            expect_change_error(VT_UI2, DISP_E_BADVARTYPE);
            expect_change_error(VT_UI4, DISP_E_BADVARTYPE);
            expect_change_error(VT_INT, DISP_E_BADVARTYPE);
            expect_change_error(VT_UINT, DISP_E_BADVARTYPE);
        }
        expect_change_value(VT_UI1);
        expect_change_value(VT_I2);
        expect_change_value(VT_I4);
        expect_change_value(VT_R4);
        expect_change_value(VT_R8);
        expect_change_value(VT_DATE);
        // A library without 64-bit types is not asked for them, and no particular error is
        // expected in that case.
        if (export_probe("VarI8FromI1")) {
            expect_change_value(VT_I8);
            expect_change_value(VT_UI8);
        }
    }

    /* A VT_BOOL source may keep its value 1; the others give VARIANT_TRUE. */
    CHANGE(VT_BOOL);
    // A change from VT_BOOL to itself may be a plain copy, so its 1 is accepted; from the numeric
    // types the result has to be -1.
    ok(hres == S_OK && V_VT(dst) == VT_BOOL &&
           (V_BOOL(dst) == VARIANT_TRUE || (V_VT(src) == VT_BOOL && V_BOOL(dst) == 1)),
       "->VT_BOOL hres=0x%lX, type=%d (should be VT_BOOL), value %d (should be VARIANT_TRUE)\n", hres, V_VT(dst),
       (int)V_BOOL(dst));

    if (export_probe("VarCyAdd")) {
        CHANGE(VT_CY);
        // The number 1 is 10000 units of currency, so the whole 64-bit field is compared with the
        // multiplier.
        ok(hres == S_OK && V_VT(dst) == VT_CY && V_CY(dst).int64 == CY_MULTIPLIER,
           "->VT_CY hres=0x%lX, type=%d (should be VT_CY), value (%08lx,%08lx) (should be CY_MULTIPLIER)\n", hres,
           V_VT(dst), (ULONG)V_CY(dst).Hi, V_CY(dst).Lo);
    }

    /* a date has texts of its own */
    if (V_VT(src) != VT_DATE) {
        CHANGE(VT_BSTR);
        // The order of the conditions matters: the string pointer is read only after the result
        // and the type are known to be right. The text must be the digit 1 and nothing more.
        ok(hres == S_OK && V_VT(dst) == VT_BSTR && V_BSTR(dst) && V_BSTR(dst)[0] == '1' && V_BSTR(dst)[1] == 0,
           "->VT_BSTR hres=0x%lX, type=%d (should be VT_BSTR), *bstr='%c'\n", hres, V_VT(dst),
           hres == S_OK && V_VT(dst) == VT_BSTR && V_BSTR(dst) ? (int)V_BSTR(dst)[0] : '?');
    }

    if (export_probe("VarDecAdd")) {
        CHANGE(VT_DECIMAL);
        // A DECIMAL fills the whole variant and its reserved word lies under the type tag, so the
        // fields are compared one by one and that word is left out.
        ok(hres == S_OK && V_VT(dst) == VT_DECIMAL && V_DECIMAL(dst).scale == 0 && V_DECIMAL(dst).sign == 0 &&
               V_DECIMAL(dst).Hi32 == 0 && V_DECIMAL(dst).Lo64 == (ULONG64)1,
           "->VT_DECIMAL hres=0x%lX, type=%d (should be VT_DECIMAL), sign=%d, scale=%d, hi=%lu, lo=(%8lx %8lx),\n",
           hres, V_VT(dst), V_DECIMAL(dst).sign, V_DECIMAL(dst).scale, V_DECIMAL(dst).Hi32,
           (ULONG)(V_DECIMAL(dst).Lo64 >> 32), (ULONG)V_DECIMAL(dst).Lo64);
    }

    // Changing to VT_EMPTY or VT_NULL must succeed from every source of this list and leave a
    // destination without a value.
    CHANGE(VT_EMPTY);
    ok(hres == S_OK && V_VT(dst) == VT_EMPTY, "->VT_EMPTY hres=0x%lX, type=%d (should be VT_EMPTY)\n", hres,
       V_VT(dst));
    CHANGE(VT_NULL);
    ok(hres == S_OK && V_VT(dst) == VT_NULL, "->VT_NULL hres=0x%lX, type=%d (should be VT_NULL)\n", hres, V_VT(dst));

    // A number cannot become an object or an error code. These types exist, so the answer is a
    // type mismatch and not a bad type.
    expect_change_error(VT_DISPATCH, DISP_E_TYPEMISMATCH);
    expect_change_error(VT_ERROR, DISP_E_TYPEMISMATCH);
    expect_change_error(VT_UNKNOWN, DISP_E_TYPEMISMATCH);
    // VT_VARIANT is the one type whose error code depends on the library: where the newer types
    // are missing it is reported as a bad type.
    if (export_probe("VarI1FromI2")) {
        expect_change_error(VT_VARIANT, DISP_E_TYPEMISMATCH);
    } else {
        expect_change_error(VT_VARIANT, DISP_E_BADVARTYPE);
    }
    // Records are tested just with a library that knows them; otherwise no result is demanded.
    if (export_probe("SafeArraySetRecordInfo")) {
        expect_change_error(VT_RECORD, DISP_E_TYPEMISMATCH);
    }

    /* types that no variant holds */
    expect_change_error(VT_VOID, DISP_E_BADVARTYPE);
    // These numbers appear in type descriptions or property sets, but a variant cannot carry them,
    // so the change fails whatever the source is.
    expect_change_error(VT_HRESULT, DISP_E_BADVARTYPE);
    expect_change_error(VT_SAFEARRAY, DISP_E_BADVARTYPE);
    expect_change_error(VT_CARRAY, DISP_E_BADVARTYPE);
    expect_change_error(VT_USERDEFINED, DISP_E_BADVARTYPE);
    expect_change_error(VT_LPSTR, DISP_E_BADVARTYPE);
    expect_change_error(VT_LPWSTR, DISP_E_BADVARTYPE);
    expect_change_error(VT_PTR, DISP_E_BADVARTYPE);
    expect_change_error(VT_INT_PTR, DISP_E_BADVARTYPE);
    expect_change_error(VT_UINT_PTR, DISP_E_BADVARTYPE);
    expect_change_error(VT_FILETIME, DISP_E_BADVARTYPE);
    expect_change_error(VT_BLOB, DISP_E_BADVARTYPE);
    expect_change_error(VT_STREAM, DISP_E_BADVARTYPE);
    expect_change_error(VT_STORAGE, DISP_E_BADVARTYPE);
    expect_change_error(VT_STREAMED_OBJECT, DISP_E_BADVARTYPE);
    expect_change_error(VT_STORED_OBJECT, DISP_E_BADVARTYPE);
    expect_change_error(VT_BLOB_OBJECT, DISP_E_BADVARTYPE);
    expect_change_error(VT_CF, DISP_E_BADVARTYPE);
    expect_change_error(VT_CLSID, DISP_E_BADVARTYPE);
    // 4095 is 0xFFF, the largest number that fits the type part of a VARTYPE without the flag
    // bits.
    expect_change_error(4095, DISP_E_BADVARTYPE);
}

#undef CHANGE
#undef expect_change_value
#undef expect_change_error

/* One change-type sub-test: the source holds 1 in field. */
#define CHANGE_SOURCE(vtype, field) \
    VARIANT src, dst; \
    VariantInit(&src); \
    VariantInit(&dst); \
    V_VT(&src) = (vtype); \
    src.field = 1

static void test_change_I1(void)
{
    // The source type must be known to the library, otherwise all changes would fail for a reason
    // that is not under test.
    if (!export_probe("VarI1FromI2"))
        return;
    CHANGE_SOURCE(VT_I1, cVal);
    change_pattern<signed char>(&src, &dst);
}

static void test_change_UI1(void)
{
    CHANGE_SOURCE(VT_UI1, bVal);
    // The template argument is the C type behind the tag. It determines the casts, the message
    // formats and which of the two orders the list takes.
    change_pattern<BYTE>(&src, &dst);
}

static void test_change_I2(void)
{
    CHANGE_SOURCE(VT_I2, iVal);
    // SHORT selects the branch that asks for markers, as do all sources other than the 64-bit
    // integers.
    change_pattern<SHORT>(&src, &dst);
}

static void test_change_UI2(void)
{
    if (!export_probe("VarI1FromI2"))
        return;
    CHANGE_SOURCE(VT_UI2, uiVal);
    change_pattern<USHORT>(&src, &dst);
}

static void test_change_I4(void)
{
    CHANGE_SOURCE(VT_I4, lVal);
    // LONG is also the type whose values are printed with %ld, so the messages for this source
    // differ from those of the narrower integers.
    change_pattern<LONG>(&src, &dst);
}

static void test_change_UI4(void)
{
    if (!export_probe("VarI1FromI2"))
        return;
    CHANGE_SOURCE(VT_UI4, ulVal);
    change_pattern<ULONG>(&src, &dst);
}

static void test_change_I8(void)
{
    // This marker covers what change_pattern needs for its wide branch, which asks for no numeric
    // type again.
    if (!export_probe("VarI8FromI1"))
        return;
    CHANGE_SOURCE(VT_I8, llVal);
    change_pattern<LONG64>(&src, &dst);
}

static void test_change_UI8(void)
{
    if (!export_probe("VarI8FromI1"))
        return;
    CHANGE_SOURCE(VT_UI8, ullVal);
    // As an unsigned 64-bit integer this source follows the same order as VT_I8, and its error
    // checks look at the result alone.
    change_pattern<ULONG64>(&src, &dst);
}

static void test_change_R4(void)
{
    CHANGE_SOURCE(VT_R4, fltVal);
    // With a floating source the results are compared as floats, and 1 is exact in each of the
    // numeric target types.
    change_pattern<float>(&src, &dst);
}

static void test_change_R8(void)
{
    CHANGE_SOURCE(VT_R8, dblVal);
    // The double source is compared and shown as a double, so no cast back to it can lose
    // anything.
    change_pattern<double>(&src, &dst);
}

/* Whether a BSTR is exactly the word: the same characters, as many. */
static BOOL bstr_is(BSTR s, const OLECHAR *word)
{
    UINT n = 0;
    while (word[n])
        n++;
    // The lengths are compared before the bytes, so memcmp never reads past the end of a shorter
    // string, and a text with characters after an inner zero does not pass.
    return s && SysStringLen(s) == n && !memcmp(s, word, n * sizeof(OLECHAR));
}

/* A change to VT_BSTR that must give the word. */
#define expect_change_text(word) \
    ok(hres == S_OK && V_VT(&dst) == VT_BSTR && bstr_is(V_BSTR(&dst), word), \
       "hres=0x%lX, type=%d (should be VT_BSTR), *bstr='%c'\n", hres, V_VT(&dst), \
       hres == S_OK && V_VT(&dst) == VT_BSTR && V_BSTR(&dst) ? (int)V_BSTR(&dst)[0] : '?')

/* The date 1.0 is 31 December 1899, midnight; 25570.0 is 2 January 1970. */
static void test_change_DATE(void)
{
    HRESULT hres;

    CHANGE_SOURCE(VT_DATE, date);
    // DATE and double are the same type in C++, so the tag in src, and not the template argument,
    // is what excludes the text conversion in change_pattern.
    change_pattern<double>(&src, &dst);

    // The tag is reset by hand, so the destination starts the next change as an empty variant
    // whatever the list left in it.
    V_VT(&dst) = VT_EMPTY;
    V_VT(&src) = VT_DATE;
    V_DATE(&src) = 25570.0;
    // 0x409 is the same locale as 1033. The day is whole, so the text has the date without a time.
    hres = VariantChangeTypeEx(&dst, &src, 0x409, VARIANT_NOUSEROVERRIDE, VT_BSTR);
    expect_change_text(u"1/2/1970");
    // The platform's own formatting is tried only when both marker exports are present; otherwise
    // the sub-test is complete here.
    if (!export_probe("GetVarConversionLocaleSetting"))
        return;
    if (!export_probe("VarI8FromI1"))
        return;
    /* the platform's own formatting writes the time of midnight too */
    hres = VariantChangeTypeEx(&dst, &src, 0x409, VARIANT_NOUSEROVERRIDE | VARIANT_USE_NLS, VT_BSTR);
    expect_change_text(u"1/2/1970 12:00:00 AM");
}

/* The source holds 1, not VARIANT_TRUE. */
static void test_change_BOOL(void)
{
    HRESULT hres;

    CHANGE_SOURCE(VT_BOOL, boolVal);
    // VARIANT_BOOL is a 16-bit integer, so the source is handled like a SHORT, apart from the tag
    // that allows its 1 to remain in a change to VT_BOOL.
    change_pattern<VARIANT_BOOL>(&src, &dst);

    V_VT(&src) = VT_BOOL;
    V_BOOL(&src) = 1;
    if (export_probe("VarI1FromI2")) {
        // VARIANT_ALPHABOOL asks for the word instead of the number, and a 1 counts as true
        // although it is not VARIANT_TRUE.
        hres = VariantChangeTypeEx(&dst, &src, 0x409, VARIANT_ALPHABOOL, VT_BSTR);
        expect_change_text(u"True");
    }
    V_BOOL(&src) = 0;
    if (export_probe("VarI1FromI2")) {
        hres = VariantChangeTypeEx(&dst, &src, 0x409, VARIANT_ALPHABOOL, VT_BSTR);
        expect_change_text(u"False");
    }
    // src still holds 0 for the cases below, so all of them expect the word for false.
    if (!export_probe("GetVarConversionLocaleSetting"))
        return;
    if (!export_probe("VarI8FromI1"))
        return;
    /* the words of French: only with VARIANT_LOCALBOOL */
    hres = VariantChangeTypeEx(&dst, &src, 0x40C, VARIANT_ALPHABOOL, VT_BSTR);
    expect_change_text(u"False");
    // 0x40C is French (France). VARIANT_ALPHABOOL alone gives the English word even there, as the
    // case before shows.
    hres = VariantChangeTypeEx(&dst, &src, 0x40C, VARIANT_LOCALBOOL, VT_BSTR);
    expect_change_text(u"Faux");
    // With both flags the local word wins.
    hres = VariantChangeTypeEx(&dst, &src, 0x40C, VARIANT_LOCALBOOL | VARIANT_ALPHABOOL, VT_BSTR);
    expect_change_text(u"Faux");
}

#undef CHANGE_SOURCE
#undef expect_change_text

/* Dispatch object tests: a minimal IDispatch object whose AddRef and
   Release only count, and whose value property is what the static
   instance's settings say. */

typedef struct {
    // This has to stay the first member: a COM caller finds the method table through the first
    // pointer of the object, and the methods cast their interface pointer straight back to this
    // structure.
    const IDispatchVtbl *lpVtbl;
    // The count is plain data that tests set and read directly. It does not control the object's
    // lifetime.
    LONG ref;
    // The type tag that dummy_Invoke gives its result; the value beside it is zero.
    VARTYPE result_vt;
    // When set, dummy_Invoke fails with E_OUTOFMEMORY, which lets a test see how an error of the
    // object is passed on.
    BOOL fail_invoke;
} dummy_dispatch;

// The methods are declared ahead because the table that lists them comes before their bodies.
static HRESULT WINAPI dummy_QueryInterface(IDispatch *iface, REFIID riid, void **ppv);
static ULONG WINAPI dummy_AddRef(IDispatch *iface);
static ULONG WINAPI dummy_Release(IDispatch *iface);
static HRESULT WINAPI dummy_GetTypeInfoCount(IDispatch *iface, UINT *pctinfo);
static HRESULT WINAPI dummy_GetTypeInfo(IDispatch *iface, UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo);
static HRESULT WINAPI dummy_GetIDsOfNames(IDispatch *iface, REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid,
                                          DISPID *rgDispId);
static HRESULT WINAPI dummy_Invoke(IDispatch *iface, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                   DISPPARAMS *pDispParams, VARIANT *pVarResult, EXCEPINFO *pExcepInfo,
                                   UINT *puArgErr);

// The order is fixed by the interface: the three IUnknown methods come first, then the four of
// IDispatch. A caller picks a method by its position alone.
static const IDispatchVtbl dummy_dispatch_vtbl = {
    dummy_QueryInterface, dummy_AddRef, dummy_Release, dummy_GetTypeInfoCount,
    dummy_GetTypeInfo, dummy_GetIDsOfNames, dummy_Invoke,
};

// Starts with one reference, an empty result type and a working Invoke. The fields are changed by
// test_VarUI1FromDisp before it uses them.
static dummy_dispatch static_dummy_dispatch = {&dummy_dispatch_vtbl, 1, VT_EMPTY, FALSE};

static ULONG WINAPI dummy_AddRef(IDispatch *iface)
{
    dummy_dispatch *This = (dummy_dispatch *)iface;

    trace("AddRef(%p)\n", (void *)iface);
    // The count is not guarded for several threads; the tests call the object from one.
    return ++This->ref;
}

static ULONG WINAPI dummy_Release(IDispatch *iface)
{
    dummy_dispatch *This = (dummy_dispatch *)iface;

    trace("Release(%p)\n", (void *)iface);
    // Reaching zero frees nothing, as the objects are static or local variables. Tests can
    // therefore read the count after the last release.
    return --This->ref;
}

static HRESULT WINAPI dummy_QueryInterface(IDispatch *iface, REFIID riid, void **ppv)
{
    trace("QueryInterface(%p)\n", (void *)iface);
    // Without a place for the answer the call is refused; otherwise the output is cleared first,
    // so a refused interface leaves NULL behind.
    if (!ppv)
        return E_NOINTERFACE;
    *ppv = NULL;
    // REFIID is a reference in C++, so &riid is the address of the identifier itself and the
    // comparison covers its 16 bytes.
    if (!memcmp(&riid, &IID_IDispatch, sizeof(IID))) {
        trace("Asked for IID_IDispatch\n");
        *ppv = iface;
    } else if (!memcmp(&riid, &IID_IUnknown, sizeof(IID))) {
        trace("Asked for IID_IUnknown\n");
        *ppv = iface;
    }
    if (!*ppv)
        return E_NOINTERFACE;
    // A pointer handed out counts as a reference, which the receiver has to release. The same
    // pointer serves both interfaces because IDispatch begins with the methods of IUnknown.
    dummy_AddRef(iface);
    return S_OK;
}

/* No test leads the library here. */
static HRESULT WINAPI dummy_GetTypeInfoCount(IDispatch *iface, UINT *pctinfo)
{
    return E_NOTIMPL;
}

// The output is left untouched, and E_NOTIMPL tells the caller not to look at it.
static HRESULT WINAPI dummy_GetTypeInfo(IDispatch *iface, UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo)
{
    return E_NOTIMPL;
}

static HRESULT WINAPI dummy_GetIDsOfNames(IDispatch *iface, REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid,
                                          DISPID *rgDispId)
{
    return E_NOTIMPL;
}

/* The value property, as the static instance describes it, whatever
   object is asked. */
static HRESULT WINAPI dummy_Invoke(IDispatch *iface, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                   DISPPARAMS *pDispParams, VARIANT *pVarResult, EXCEPINFO *pExcepInfo,
                                   UINT *puArgErr)
{
    trace("Invoke(%p)\n", (void *)iface);
    // Reading an object's value is a property get without arguments, so the library's own call is
    // checked here as well, not just its result.
    ok(wFlags == DISPATCH_PROPERTYGET, "Flags wrong\n");
    ok(pDispParams && pDispParams->cArgs == 0, "Property get has args\n");
    // The settings are read from the static instance, so a local object's own result_vt and
    // fail_invoke have no effect.
    if (static_dummy_dispatch.fail_invoke)
        return E_OUTOFMEMORY;
    if (!pVarResult)
        return E_INVALIDARG;
    // Zeroing first makes the value 0 in whichever type the next line names, and no stray bytes
    // are left in the variant.
    memset(pVarResult, 0, sizeof(*pVarResult));
    V_VT(pVarResult) = static_dummy_dispatch.result_vt;
    return S_OK;
}

/* Traces only: the value of the object through VarUI1FromDisp and
   VariantChangeTypeEx, once with a value and once with a failing Invoke. */
static void test_VarUI1FromDisp(void)
{
    // The cast works because the structure starts with the method table pointer.
    IDispatch *disp = (IDispatch *)&static_dummy_dispatch;
    VARIANT vSrc, vDst;
    BYTE byte;
    HRESULT hres;

    skip_unavailable(VarUI1FromDisp);
    VariantInit(&vSrc);
    VariantInit(&vDst);
    // Both settings are assigned before use, since the instance is shared and keeps what an
    // earlier run left in it.
    static_dummy_dispatch.fail_invoke = FALSE;
    static_dummy_dispatch.result_vt = VT_UI1;
    V_VT(&vSrc) = VT_DISPATCH;
    V_DISPATCH(&vSrc) = disp;

    // The output byte is not read and the result is not checked, just traced. The checks that can
    // fail here are those inside dummy_Invoke.
    hres = VarUI1FromDisp(disp, 1033, &byte);
    trace("0x%08lx\n", hres);
    // The same question through the general conversion: src holds the object as VT_DISPATCH and is
    // never cleared, so its reference is not released.
    hres = VariantChangeTypeEx(&vDst, &vSrc, 1033, 0, VT_UI1);
    trace("0x%08lx\n", hres);

    // The second round shows what both calls return when the object itself fails.
    static_dummy_dispatch.fail_invoke = TRUE;
    hres = VarUI1FromDisp(disp, 1033, &byte);
    trace("0x%08lx\n", hres);
    hres = VariantChangeTypeEx(&vDst, &vSrc, 1033, 0, VT_UI1);
    trace("0x%08lx\n", hres);
}

/* A local object with one reference, and a pointer to it for the
   by-reference forms. */
#define OBJECT_START() \
    dummy_dispatch obj = {&dummy_dispatch_vtbl, 1, VT_UI1, FALSE}; \
    IDispatch *pobj = (IDispatch *)&obj; \
    VARIANT src; \
    HRESULT hres

/* The source holds the object, as itself or by reference. */
#define HOLD(v, vtype) \
    V_VT(v) = (vtype); \
    V_DISPATCH(v) = pobj
#define HOLD_REF(v, vtype) \
    V_VT(v) = (vtype) | VT_BYREF; \
    V_DISPATCHREF(v) = &pobj

/* Clearing releases a held object, never one held by reference. */
static void clear_object(VARTYPE vt, const char *format)
{
    OBJECT_START();

    // The variant takes over the one reference without adding any, so clearing it must bring the
    // count to 0. The same slot serves VT_UNKNOWN and VT_DISPATCH, as both hold one interface
    // pointer.
    HOLD(&src, vt);
    hres = VariantClear(&src);
    // The format comes from the caller and takes six values: the three expected ones, then the
    // three found.
    ok(hres == S_OK && obj.ref == 0 && V_VT(&src) == VT_EMPTY, format, S_OK, 0, VT_EMPTY, hres, obj.ref, V_VT(&src));

    // The count is put back by hand so that the second half starts from a single reference again.
    obj.ref = 1;
    // The variant now holds the address of the pointer. It does not own the object, so clearing
    // must leave the count at 1 and just empty the variant.
    HOLD_REF(&src, vt);
    hres = VariantClear(&src);
    ok(hres == S_OK && obj.ref == 1 && V_VT(&src) == VT_EMPTY, format, S_OK, 1, VT_EMPTY, hres, obj.ref, V_VT(&src));
}

static void test_clear_unknown(void)
{
    // The caller supplies the type and a message naming it, so a failure can be told apart from
    // one of the dispatch test.
    clear_object(VT_UNKNOWN, "clear unknown: expected 0x%08lx, %d, %d, got 0x%08lx, %ld, %d\n");
}

static void test_clear_dispatch(void)
{
    // VT_DISPATCH runs through the same two steps, and the expected counts do not differ from
    // those of VT_UNKNOWN.
    clear_object(VT_DISPATCH, "clear dispatch: expected 0x%08lx, %d, %d, got 0x%08lx, %ld, %d\n");
}

/* A copy adds a reference; a copy of a reference adds none; reading
   through a reference adds one, also in place. */
static void copy_object(VARTYPE vt, const char *format)
{
    OBJECT_START();
    VARIANT dst;

    // The destination must be a valid empty variant, because VariantCopy clears what it finds
    // there before writing.
    VariantInit(&dst);
    HOLD(&src, vt);
    hres = VariantCopy(&dst, &src);
    // Source and copy own one reference each, which makes two.
    ok(hres == S_OK && obj.ref == 2 && V_VT(&dst) == vt, format, S_OK, 2, vt, hres, obj.ref, V_VT(&dst));

    obj.ref = 1;
    // The earlier copy is dropped without being cleared; resetting the count stands in for its
    // release.
    VariantInit(&dst);
    HOLD_REF(&src, vt);
    hres = VariantCopy(&dst, &src);
    // Just the address of the pointer is copied, so the tag keeps VT_BYREF and nobody gains a
    // reference.
    ok(hres == S_OK && obj.ref == 1 && V_VT(&dst) == (vt | VT_BYREF), format, S_OK, 1, vt | VT_BYREF, hres, obj.ref,
       V_VT(&dst));

    obj.ref = 1;
    VariantInit(&dst);
    HOLD_REF(&src, vt);
    hres = VariantCopyInd(&dst, &src);
    // The destination now owns the object itself, without VT_BYREF, and had to add a reference for
    // it.
    ok(hres == S_OK && obj.ref == 2 && V_VT(&dst) == vt, format, S_OK, 2, vt, hres, obj.ref, V_VT(&dst));

    obj.ref = 1;
    HOLD_REF(&src, vt);
    // Source and destination are the same variant. The pointer must be fetched before the variant
    // is overwritten, and the result owns a reference that the by-reference form did not have.
    hres = VariantCopyInd(&src, &src);
    ok(hres == S_OK && obj.ref == 2 && V_VT(&src) == vt, format, S_OK, 2, vt, hres, obj.ref, V_VT(&src));
}

static void test_copy_unknown(void)
{
    // The counts 2, 1, 2 and 2 of copy_object apply to this type and to VT_DISPATCH alike.
    copy_object(VT_UNKNOWN, "copy unknown: expected 0x%08lx, %d, %d, got 0x%08lx, %ld, %d\n");
}

static void test_copy_dispatch(void)
{
    copy_object(VT_DISPATCH, "copy dispatch: expected 0x%08lx, %d, %d, got 0x%08lx, %ld, %d\n");
}

/* The result of a change from VT_UNKNOWN to vt. */
static HRESULT unknown_change_result(VARTYPE vt)
{
    HRESULT expected;

    // The object types succeed because the object answers for both interfaces, and the two types
    // without a value need nothing from it.
    if (vt == VT_EMPTY || vt == VT_NULL || vt == VT_DISPATCH || vt == VT_UNKNOWN)
        expected = S_OK;
    else if (vt == VT_I8 || vt == VT_UI8)
        expected = export_probe("VarI8FromI1") ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    else if (vt == VT_RECORD)
        expected = export_probe("SafeArraySetRecordInfo") ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    else if (vt >= 2 && vt <= 23)
        expected = vt == 15 ? DISP_E_BADVARTYPE : DISP_E_TYPEMISMATCH;
    else
        expected = DISP_E_BADVARTYPE;
    // Without the marker these types are unknown to the library: VT_VARIANT, VT_DECIMAL, VT_I1,
    // VT_UI2, VT_UI4, VT_INT and VT_UINT. This overrides the mismatch chosen above.
    if (!export_probe("VarI1FromI2") &&
        (vt == 12 || vt == 14 || vt == 16 || vt == 18 || vt == 19 || vt == 22 || vt == 23))
        expected = DISP_E_BADVARTYPE;
    return expected;
}

/* Changes between the object types keep the object and its references
   right, in place too; every other type is refused without asking the
   object anything. */
static void test_change_unknown(void)
{
    IUnknown *punk;
    VARTYPE vt;
    OBJECT_START();
    VARIANT dst;

    // Both names hold the same address, which the checks need: dummy_QueryInterface returns the
    // same pointer for either interface.
    punk = (IUnknown *)pobj;
    V_VT(&src) = VT_UNKNOWN;
    V_UNKNOWN(&src) = punk;
    // In place the new interface pointer adds a reference and the old one is released, so the
    // count must end at 1 again.
    hres = VariantChangeTypeEx(&src, &src, 1033, 0, VT_DISPATCH);
    ok(hres == S_OK && obj.ref == 1 && V_VT(&src) == VT_DISPATCH && V_DISPATCH(&src) == pobj,
       "change unk(src=src): expected 0x%08lx,%d,%d,%p, got 0x%08lx,%ld,%d,%p\n", S_OK, 1, VT_DISPATCH,
       (void *)pobj, hres, obj.ref, V_VT(&src), (void *)V_DISPATCH(&src));

    obj.ref = 1;
    V_VT(&src) = VT_UNKNOWN;
    V_UNKNOWN(&src) = punk;
    VariantInit(&dst);
    // A change to the type the source already has acts as a copy, and source and destination then
    // own a reference each.
    hres = VariantChangeTypeEx(&dst, &src, 1033, 0, VT_UNKNOWN);
    ok(hres == S_OK && obj.ref == 2 && V_VT(&dst) == VT_UNKNOWN && V_UNKNOWN(&dst) == punk,
       "change unk(src,dst): expected 0x%08lx,%d,%d,%p, got 0x%08lx,%ld,%d,%p\n", S_OK, 2, VT_UNKNOWN,
       (void *)punk, hres, obj.ref, V_VT(&dst), (void *)V_UNKNOWN(&dst));

    /* the references that successful changes add are not counted */
    for (vt = 0; vt <= 0xFFF; vt++) {
        HRESULT expected;

        // The source is set again for each type, so every step starts from the same state whatever
        // the one before did.
        V_VT(&src) = VT_UNKNOWN;
        V_UNKNOWN(&src) = punk;
        VariantInit(&dst);
        expected = unknown_change_result(vt);
        hres = VariantChangeTypeEx(&dst, &src, 1033, 0, vt);
        // Only the result is compared. The expected code is computed beforehand from the type
        // number and the markers.
        ok(hres == expected, "change unk(badvar): vt %d expected 0x%08lx, got 0x%08lx\n", vt, expected, hres);
    }
}

static void test_change_dispatch(void)
{
    OBJECT_START();
    VARIANT dst;

    // The object is held as IDispatch this time, and the changes lead to the more general
    // IUnknown.
    HOLD(&src, VT_DISPATCH);
    hres = VariantChangeTypeEx(&src, &src, 1033, 0, VT_UNKNOWN);
    ok(hres == S_OK && obj.ref == 1 && V_VT(&src) == VT_UNKNOWN && V_UNKNOWN(&src) == (IUnknown *)pobj,
       "change disp(src=src): expected 0x%08lx,%d,%d,%p, got 0x%08lx,%ld,%d,%p\n", S_OK, 1, VT_UNKNOWN,
       (void *)pobj, hres, obj.ref, V_VT(&src), (void *)V_UNKNOWN(&src));

    obj.ref = 1;
    // The source is restored because the change in place has turned it into VT_UNKNOWN.
    HOLD(&src, VT_DISPATCH);
    VariantInit(&dst);
    hres = VariantChangeTypeEx(&dst, &src, 1033, 0, VT_UNKNOWN);
    // Two owners make two references, and the pointer must be the object's own address, compared
    // as an IUnknown.
    ok(hres == S_OK && obj.ref == 2 && V_VT(&dst) == VT_UNKNOWN && V_UNKNOWN(&dst) == (IUnknown *)pobj,
       "change disp(src,dst): expected 0x%08lx,%d,%d,%p, got 0x%08lx,%ld,%d,%p\n", S_OK, 2, VT_UNKNOWN,
       (void *)pobj, hres, obj.ref, V_VT(&dst), (void *)V_UNKNOWN(&dst));
}

#undef OBJECT_START
#undef HOLD
#undef HOLD_REF

/* Whole-range change tests: VT_ERROR, VT_EMPTY and VT_NULL into every
   VARTYPE from 0 to 4095. */

/* The result of a change from `from` (VT_ERROR, VT_EMPTY or VT_NULL) to
   vt; the marker exports are asked where a type needs them. */
static HRESULT value_less_change_result(VARTYPE from, VARTYPE vt)
{
    HRESULT expected;

    // Number 15 is not assigned to any type, and above 23 VT_RECORD, which is 36, is the one
    // exception that the switch below has to decide.
    if (vt == 15 || (vt >= 24 && vt != VT_RECORD))
        return DISP_E_BADVARTYPE;
    switch (vt) {
    case VT_EMPTY:
        // Nothing but an empty variant becomes VT_EMPTY from these three sources, although a
        // number can.
        return from == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
    case VT_NULL:
        // Both value-less sources become VT_NULL, while an error code does not.
        return from == VT_ERROR ? DISP_E_TYPEMISMATCH : S_OK;
    case VT_ERROR:
        // An error code changes into its own type only.
        return from == VT_ERROR ? S_OK : DISP_E_TYPEMISMATCH;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // Neither a missing value nor an error can be turned into an object, not even into an
        // empty pointer.
        return DISP_E_TYPEMISMATCH;
    case VT_VARIANT:
        return export_probe("VarI1FromI2") ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    case VT_RECORD:
        return export_probe("SafeArraySetRecordInfo") ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    default:
        /* a value type: zero from VT_EMPTY */
        expected = from == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
        // The library's knowledge of the type is considered last and overrides both outcomes: an
        // unknown type is a bad type even where VT_EMPTY would give zero.
        if ((vt == VT_I8 || vt == VT_UI8) && !export_probe("VarI8FromI1"))
            expected = DISP_E_BADVARTYPE;
        // The same for the types that came with VT_I1, to which VT_DECIMAL is counted here.
        if ((vt == VT_DECIMAL || vt == VT_I1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_INT || vt == VT_UINT) &&
            !export_probe("VarI1FromI2"))
            expected = DISP_E_BADVARTYPE;
        return expected;
    }
}

static void test_change_from_error(void)
{
    VARIANT src, dst;
    VARTYPE vt;

    // The counter is an unsigned 16-bit number and stops at 0xFFF, far from wrapping. The bits
    // above, such as VT_BYREF and VT_ARRAY, are not part of this range.
    for (vt = 0; vt <= 0xFFF; vt++) {
        HRESULT hres, expected;

        V_VT(&src) = VT_ERROR;
        // A nonzero code is used, so the refusals cannot come from the value being zero.
        V_ERROR(&src) = 1;
        VariantInit(&dst);
        hres = VariantChangeTypeEx(&dst, &src, 1033, 0, vt);
        expected = value_less_change_result(VT_ERROR, vt);
        ok(hres == expected, "change err: vt %d expected 0x%08lx, got 0x%08lx\n", vt, expected, hres);
    }
}

static void test_change_from_empty(void)
{
    VARIANT src, dst;
    VARTYPE vt;

    for (vt = 0; vt <= 0xFFF; vt++) {
        HRESULT hres, expected;

        VariantInit(&src);
        // Zeroed memory is an empty variant, since VT_EMPTY is 0, and any type found there
        // afterwards was set by the change.
        memset(&dst, 0, sizeof(dst));
        expected = value_less_change_result(VT_EMPTY, vt);
        hres = VariantChangeTypeEx(&dst, &src, 1033, 0, vt);
        // A success counts only when the destination carries the requested type; after a failure
        // its tag is shown but not judged.
        ok(hres == expected && (hres != S_OK || V_VT(&dst) == vt),
           "change empty: vt %d expected 0x%08lx, got 0x%08lx, vt %d\n", vt, expected, hres, V_VT(&dst));
    }
}

static void test_change_from_null(void)
{
    VARIANT src, dst;
    VARTYPE vt;

    for (vt = 0; vt <= 0xFFF; vt++) {
        HRESULT hres, expected;

        VariantInit(&src);
        // VariantInit gives VT_EMPTY, so the tag has to be set afterwards. VT_NULL needs no value.
        V_VT(&src) = VT_NULL;
        memset(&dst, 0, sizeof(dst));
        expected = value_less_change_result(VT_NULL, vt);
        // From VT_NULL just the change to VT_NULL itself succeeds, so nearly the whole range
        // checks which of the two error codes is returned.
        hres = VariantChangeTypeEx(&dst, &src, 1033, 0, vt);
        ok(hres == expected && (hres != S_OK || V_VT(&dst) == vt),
           "change null: vt %d expected 0x%08lx, got 0x%08lx, vt %d\n", vt, expected, hres, V_VT(&dst));
    }
}

/* The sub-tests run in a fixed order: for each target type its
   conversions, then the copy and change tests of that type. */
extern "C" void vartype_entry(void)
{
    // All pointers and marker questions go through this handle, so it has to be loaded before the
    // first sub-test runs.
    oleaut32_handle = LoadLibraryA("oleaut32.dll");
    ok(oleaut32_handle != NULL, "Failed to load oleaut32.dll\n");
    // Without the library nothing can be bound, so the run ends after the one failed check.
    if (!oleaut32_handle)
        return;

    /* VT_I1 */
    test_VarI1FromI2();
    test_VarI1FromI4();
    test_VarI1FromI8();
    test_VarI1FromUI1();
    test_VarI1FromUI2();
    test_VarI1FromUI4();
    test_VarI1FromUI8();
    test_VarI1FromBool();
    test_VarI1FromR4();
    test_VarI1FromR8();
    test_VarI1FromDate();
    test_VarI1FromCy();
    test_VarI1FromDec();
    test_VarI1FromStr();

    // The sub-test of the object conversion only traces its results, and it sets the shared static
    // object up itself, so it depends on no sub-test before it.
    test_VarUI1FromDisp();

    test_copy_I1();
    // Copy and change tests use the variant functions directly and not the bound pointers, so they
    // do not depend on the conversions run before them.
    test_change_I1();

    /* VT_UI1 */
    test_VarUI1FromI1();
    test_VarUI1FromI2();
    test_VarUI1FromI4();
    test_VarUI1FromI8();
    test_VarUI1FromUI2();
    test_VarUI1FromUI4();
    test_VarUI1FromUI8();
    test_VarUI1FromBool();
    test_VarUI1FromR4();
    test_VarUI1FromR8();
    test_VarUI1FromDate();
    test_VarUI1FromCy();
    test_VarUI1FromDec();
    test_VarUI1FromStr();

    // The same two steps close the section of each numeric type that has them: first copies of the
    // type, then changes from it.
    test_copy_UI1();
    test_change_UI1();

    /* VT_I2 */
    test_VarI2FromI1();
    test_VarI2FromI4();
    test_VarI2FromI8();
    test_VarI2FromUI1();
    test_VarI2FromUI2();
    test_VarI2FromUI4();
    test_VarI2FromUI8();
    test_VarI2FromBool();
    test_VarI2FromR4();
    test_VarI2FromR8();
    test_VarI2FromDate();
    test_VarI2FromCy();
    test_VarI2FromDec();
    test_VarI2FromStr();

    test_copy_I2();
    test_change_I2();

    /* VT_UI2 */
    test_VarUI2FromI1();
    test_VarUI2FromI2();
    test_VarUI2FromI4();
    test_VarUI2FromI8();
    test_VarUI2FromUI1();
    test_VarUI2FromUI4();
    test_VarUI2FromUI8();
    test_VarUI2FromBool();
    test_VarUI2FromR4();
    test_VarUI2FromR8();
    test_VarUI2FromDate();
    test_VarUI2FromCy();
    test_VarUI2FromDec();
    test_VarUI2FromStr();

    test_copy_UI2();
    test_change_UI2();

    /* VT_I4 */
    test_VarI4FromI1();
    test_VarI4FromI2();
    test_VarI4FromI8();
    test_VarI4FromUI1();
    test_VarI4FromUI2();
    test_VarI4FromUI4();
    test_VarI4FromUI8();
    test_VarI4FromBool();
    test_VarI4FromR4();
    test_VarI4FromR8();
    test_VarI4FromDate();
    test_VarI4FromCy();
    test_VarI4FromDec();
    test_VarI4FromStr();

    test_copy_I4();
    test_change_I4();

    /* VT_UI4 */
    test_VarUI4FromI1();
    test_VarUI4FromI2();
    test_VarUI4FromUI2();
    test_VarUI4FromI8();
    test_VarUI4FromUI1();
    test_VarUI4FromI4();
    test_VarUI4FromUI8();
    test_VarUI4FromBool();
    test_VarUI4FromR4();
    test_VarUI4FromR8();
    test_VarUI4FromDate();
    test_VarUI4FromCy();
    test_VarUI4FromDec();
    test_VarUI4FromStr();

    test_copy_UI4();
    test_change_UI4();

    /* VT_I8 */
    test_VarI8FromI1();
    test_VarI8FromUI1();
    test_VarI8FromI2();
    test_VarI8FromUI2();
    test_VarI8FromUI4();
    test_VarI8FromR4();
    test_VarI8FromR8();
    test_VarI8FromBool();
    test_VarI8FromUI8();
    test_VarI8FromCy();
    test_VarI8FromDec();
    test_VarI8FromDate();
    test_VarI8FromStr();

    test_copy_I8();
    test_change_I8();

    /* VT_UI8 */
    test_VarUI8FromI1();
    test_VarUI8FromUI1();
    test_VarUI8FromI2();
    test_VarUI8FromUI2();
    test_VarUI8FromUI4();
    test_VarUI8FromR4();
    test_VarUI8FromR8();
    test_VarUI8FromBool();
    test_VarUI8FromI8();
    test_VarUI8FromCy();
    test_VarUI8FromDec();
    test_VarUI8FromDate();
    test_VarUI8FromStr();

    test_copy_UI8();
    test_change_UI8();

    /* VT_R4 */
    test_VarR4FromI1();
    test_VarR4FromUI1();
    test_VarR4FromI2();
    test_VarR4FromUI2();
    test_VarR4FromI4();
    test_VarR4FromUI4();
    test_VarR4FromR8();
    test_VarR4FromBool();
    test_VarR4FromCy();
    test_VarR4FromI8();
    test_VarR4FromUI8();
    test_VarR4FromDec();
    test_VarR4FromDate();
    test_VarR4FromStr();

    test_copy_R4();
    test_change_R4();

    /* VT_R8 */
    test_VarR8FromI1();
    test_VarR8FromUI1();
    test_VarR8FromI2();
    test_VarR8FromUI2();
    test_VarR8FromI4();
    test_VarR8FromUI4();
    test_VarR8FromR4();
    test_VarR8FromBool();
    test_VarR8FromCy();
    test_VarR8FromI8();
    test_VarR8FromUI8();
    test_VarR8FromDec();
    test_VarR8FromDate();
    test_VarR8FromStr();

    test_copy_R8();
    test_change_R8();

    // Rounding comes after the conversions of its type because it reuses their check names, which
    // are still defined for double at that place in the source.
    test_VarR8Round();

    /* VT_DATE */
    test_VarDateFromI1();
    test_VarDateFromUI1();
    test_VarDateFromI2();
    test_VarDateFromUI2();
    test_VarDateFromI4();
    test_VarDateFromUI4();
    test_VarDateFromR4();
    test_VarDateFromR8();
    test_VarDateFromBool();
    test_VarDateFromCy();
    test_VarDateFromI8();
    test_VarDateFromUI8();
    test_VarDateFromDec();
    test_VarDateFromStr();

    test_copy_DATE();
    test_change_DATE();

    /* VT_CY */
    test_VarCyFromI1();
    test_VarCyFromUI1();
    test_VarCyFromI2();
    test_VarCyFromUI2();
    test_VarCyFromI4();
    test_VarCyFromUI4();
    test_VarCyFromR4();
    test_VarCyFromR8();
    test_VarCyFromBool();
    test_VarCyFromI8();
    test_VarCyFromUI8();
    test_VarCyFromDec();
    test_VarCyFromDate();

    // The arithmetic follows the conversions; its sub-tests bind VarCyFromR8 again for themselves
    // and would run in any order.
    test_VarCyAdd();
    test_VarCyMul();
    test_VarCySub();
    test_VarCyAbs();
    test_VarCyNeg();
    test_VarCyMulI4();
    test_VarCyMulI8();
    test_VarCyCmp();
    test_VarCyCmpR8();
    test_VarCyRound();
    test_VarCyFix();
    test_VarCyInt();

    /* VT_DECIMAL */
    test_VarDecFromI1();
    test_VarDecFromI2();
    test_VarDecFromI4();
    test_VarDecFromI8();
    test_VarDecFromUI1();
    test_VarDecFromUI2();
    test_VarDecFromUI4();
    test_VarDecFromUI8();
    test_VarDecFromR4();
    test_VarDecFromR8();
    test_VarDecFromDate();
    test_VarDecFromStr();
    test_VarDecFromCy();
    test_VarDecFromDate();
    test_VarDecFromBool();

    // The DECIMAL arithmetic fills its operands field by field and thus needs none of the
    // conversions above.
    test_VarDecAbs();
    test_VarDecNeg();
    test_VarDecAdd();
    test_VarDecSub();
    test_VarDecCmp();

    /* VT_BOOL */
    test_VarBoolFromI1();
    test_VarBoolFromUI1();
    test_VarBoolFromI2();
    test_VarBoolFromUI2();
    test_VarBoolFromI4();
    test_VarBoolFromUI4();
    test_VarBoolFromR4();
    test_VarBoolFromR8();
    test_VarBoolFromCy();
    test_VarBoolFromI8();
    test_VarBoolFromUI8();
    test_VarBoolFromDec();
    test_VarBoolFromDate();
    test_VarBoolFromStr();

    test_copy_BOOL();
    test_change_BOOL();

    /* BSTR */
    test_VarBstrFromR4();
    test_VarBstrFromDate();
    // These two use a string made by hand, so they test the length functions without relying on
    // the allocation tested after them.
    test_SysStringLen();
    test_SysStringByteLen();
    test_SysAllocString();
    test_SysAllocStringLen();
    test_SysAllocStringByteLen();
    test_SysReAllocString();
    test_SysReAllocStringLen();
    test_copy_binary_bstr();

    /* objects */
    test_clear_unknown();
    // Each object sub-test works on a local object with its own count, so a wrong count in one
    // cannot carry over to the next.
    test_copy_unknown();
    test_change_unknown();
    test_clear_dispatch();
    test_copy_dispatch();
    test_change_dispatch();

    /* every type from the types without a value */
    test_change_from_error();
    test_change_from_empty();
    test_change_from_null();
}
