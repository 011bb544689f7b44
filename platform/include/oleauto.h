/* oleaut32: BSTRs, variants, the conversions between the automation types,
   number parsing, currency and decimal arithmetic. */
#ifndef VOLE_OLEAUTO_H
#define VOLE_OLEAUTO_H

#include "windows.h"
#include "wtypes.h"
#include "oaidl.h"

/* Carries C linkage, import and the calling convention along with the usual HRESULT result, so a
   declaration needs only its name and parameters. */
#define WINOLEAUTAPI EXTERN_C DECLSPEC_IMPORT HRESULT STDAPICALLTYPE
/* For functions whose result is not an HRESULT; their failures show as null or zero, and SUCCEEDED
   must not be applied to them. */
#define WINOLEAUTAPI_(type) EXTERN_C DECLSPEC_IMPORT type STDAPICALLTYPE

/* Flags of VariantChangeType(Ex). */
#define VARIANT_NOVALUEPROP 0x01
/* Makes a boolean convert to the words True or False instead of its number. */
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_CALENDAR_HIJRI 0x08
#define VARIANT_LOCALBOOL 0x10
#define VARIANT_CALENDAR_THAI 0x20
#define VARIANT_CALENDAR_GREGORIAN 0x40
#define VARIANT_USE_NLS 0x80

/* Flags of the Var<T>From<S> conversions. */
#define VAR_TIMEVALUEONLY ((DWORD)0x00000001)
#define VAR_DATEVALUEONLY ((DWORD)0x00000002)
#define VAR_VALIDDATE ((DWORD)0x00000004)
/* The calendar bits don't all agree with the VARIANT_ set: Hijri is 0x08 in both, but Thai is 0x80
   here and 0x20 there, and Gregorian 0x100 against 0x40. Translate flags between the two sets;
   don't pass them through. */
#define VAR_CALENDAR_HIJRI ((DWORD)0x00000008)
#define VAR_LOCALBOOL ((DWORD)0x00000010)
#define VAR_FORMAT_NOSUBSTITUTE ((DWORD)0x00000020)
#define VAR_FOURDIGITYEARS ((DWORD)0x00000040)
#define VAR_CALENDAR_THAI ((DWORD)0x00000080)
#define VAR_CALENDAR_GREGORIAN ((DWORD)0x00000100)

#ifndef LOCALE_USE_NLS
#define LOCALE_USE_NLS 0x10000000
#endif

/* Results of the comparisons. */
#define VARCMP_LT 0
/* Comparisons return these in the HRESULT, and all four are success codes, with VARCMP_LT equal to
   S_OK. Subtracting VARCMP_EQ gives the usual sign for the first three: -1, 0 and 1. */
#define VARCMP_EQ 1
#define VARCMP_GT 2
#define VARCMP_NULL 3

/* Number parsing: what VarParseNumFromStr accepts (dwInFlags) and found
   (dwOutFlags). */
typedef struct tagNUMPARSE {
    /* Goes both ways: the room in the digit buffer on input, the number of digits found on output. */
    INT cDig;
    ULONG dwInFlags;
    ULONG dwOutFlags;
    INT cchUsed;
    /* Bits per digit when the text was not decimal: 4 for hexadecimal, 3 for octal, and 0 for
       decimal. */
    INT nBaseShift;
    /* The power of ten that scales the digits read as a whole number: 1.25 gives the digits 1, 2,
       5 and -2 here, for 125 * 10^-2. */
    INT nPwr10;
} NUMPARSE;

#define NUMPRS_LEADING_WHITE 0x0001
#define NUMPRS_TRAILING_WHITE 0x0002
#define NUMPRS_LEADING_PLUS 0x0004
#define NUMPRS_TRAILING_PLUS 0x0008
#define NUMPRS_LEADING_MINUS 0x0010
#define NUMPRS_TRAILING_MINUS 0x0020
#define NUMPRS_HEX_OCT 0x0040
#define NUMPRS_PARENS 0x0080
#define NUMPRS_DECIMAL 0x0100
#define NUMPRS_THOUSANDS 0x0200
#define NUMPRS_CURRENCY 0x0400
#define NUMPRS_EXPONENT 0x0800
/* Demands that the whole text is a number; without it, parsing may stop early and cchUsed tells
   where. */
#define NUMPRS_USE_ALL 0x1000
/* The thirteen input flags above together, 0x0001 to 0x1000. */
#define NUMPRS_STD 0x1FFF
/* This and the next are results found in dwOutFlags. They lie above the low 16 bits, so they can't
   collide with the input flags. */
#define NUMPRS_NEG 0x10000
#define NUMPRS_INEXACT 0x20000

/* The types VarNumFromParseNum may choose from. */
#define VTBIT_I1 (1 << VT_I1)
/* Each bit is one shifted by the type's number: VT_UI1 is 17, so its bit is 0x20000. Several bits
   joined with | give the choice of result types. */
#define VTBIT_UI1 (1 << VT_UI1)
#define VTBIT_I2 (1 << VT_I2)
#define VTBIT_UI2 (1 << VT_UI2)
#define VTBIT_I4 (1 << VT_I4)
#define VTBIT_UI4 (1 << VT_UI4)
#define VTBIT_I8 (1 << VT_I8)
#define VTBIT_UI8 (1 << VT_UI8)
#define VTBIT_R4 (1 << VT_R4)
#define VTBIT_R8 (1 << VT_R8)
#define VTBIT_CY (1 << VT_CY)
#define VTBIT_DECIMAL (1 << VT_DECIMAL)

/* The functions below are found by their plain C names, so overloads are impossible and each pair
   of types has a name of its own. */
EXTERN_C_START

/* BSTR allocation. */
WINOLEAUTAPI_(BSTR) SysAllocString(const OLECHAR *psz);
/* Frees the old string and stores the new one through pbstr, so other copies of the old pointer
   become invalid. Zero means there was no memory. */
WINOLEAUTAPI_(INT) SysReAllocString(BSTR *pbstr, const OLECHAR *psz);
/* The length counts characters and the text is copied without looking for a terminator, so zeros
   inside it survive. A terminator is added after the ui characters. With a null strIn the
   characters are left for the caller to fill. */
WINOLEAUTAPI_(BSTR) SysAllocStringLen(const OLECHAR *strIn, UINT ui);
WINOLEAUTAPI_(INT) SysReAllocStringLen(BSTR *pbstr, const OLECHAR *psz, UINT len);
/* A null BSTR is accepted, so cleanup paths need no test before it. */
WINOLEAUTAPI_(void) SysFreeString(BSTR bstrString);
/* The length comes from the prefix stored before the text, not from a search for the terminator,
   so the argument must be a real BSTR; a null one has length 0. */
WINOLEAUTAPI_(UINT) SysStringLen(BSTR pbstr);
/* Bytes, not characters: "abc" gives 6 here and 3 from SysStringLen. */
WINOLEAUTAPI_(UINT) SysStringByteLen(BSTR bstr);
/* Copies raw bytes with no conversion to wide characters, so a BSTR can carry binary data, even of
   odd length. */
WINOLEAUTAPI_(BSTR) SysAllocStringByteLen(LPCSTR psz, UINT len);

/* Variants. */
WINOLEAUTAPI_(void) VariantInit(VARIANTARG *pvarg);
/* Releases what the tag says the variant owns and leaves it VT_EMPTY. It trusts the tag, so a
   variant on the stack needs VariantInit first, or random bits would be taken for a pointer to
   free. */
WINOLEAUTAPI VariantClear(VARIANTARG *pvarg);
/* Clears the destination first, so that must already be a valid variant. Strings are duplicated
   and interface pointers gain a reference, so both sides are cleared separately later. */
WINOLEAUTAPI VariantCopy(VARIANTARG *pvargDest, const VARIANTARG *pvargSrc);
/* Like VariantCopy, but a VT_BYREF source is followed, so the copy holds the value itself and does
   not depend on the source's storage. */
WINOLEAUTAPI VariantCopyInd(VARIANT *pvarDest, const VARIANTARG *pvargSrc);
/* Source and destination may be the same variant, which converts it in place. */
WINOLEAUTAPI VariantChangeType(VARIANTARG *pvargDest, const VARIANTARG *pvarSrc, USHORT wFlags, VARTYPE vt);
/* The locale decides the decimal sign, the date order and similar when text is on either side. */
WINOLEAUTAPI VariantChangeTypeEx(VARIANTARG *pvargDest, const VARIANTARG *pvarSrc, LCID lcid, USHORT wFlags,
                                 VARTYPE vt);

/* Number parsing. */
WINOLEAUTAPI VarParseNumFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, NUMPARSE *pnumprs, BYTE *rgbDig);
/* Takes the record and digits that VarParseNumFromStr produced, where rgbDig holds digit values 0
   to 9 and not characters. dwVtBits limits the result types, and DISP_E_OVERFLOW means none of
   them can hold the number. */
WINOLEAUTAPI VarNumFromParseNum(NUMPARSE *pnumprs, BYTE *rgbDig, ULONG dwVtBits, VARIANT *pvar);

/* Conversion settings. */
WINOLEAUTAPI GetVarConversionLocaleSetting(ULONG *dwFlags);
/* Stores a setting that later conversions consult, so read the old value with the getter first if
   it has to be restored. */
WINOLEAUTAPI SetVarConversionLocaleSetting(ULONG dwFlags);

/* Safe arrays: descriptors, data, locks, elements and copies. */
WINOLEAUTAPI SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY **ppsaOut);
/* Also records the element type, which the plain form can't do as it is not told one. */
WINOLEAUTAPI SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY **ppsaOut);
/* The second step after a descriptor call: the bounds and element size must be filled in before
   this, as the size of the data is worked out from them. */
WINOLEAUTAPI SafeArrayAllocData(SAFEARRAY *psa);
/* The one-step form: descriptor and data together. It reports failure as a null pointer with no
   error code. */
WINOLEAUTAPI_(SAFEARRAY *) SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND *rgsabound);
/* pvExtra depends on vt: an IRecordInfo for VT_RECORD, or an interface's IID for arrays of
   interface pointers. */
WINOLEAUTAPI_(SAFEARRAY *) SafeArrayCreateEx(VARTYPE vt, UINT cDims, SAFEARRAYBOUND *rgsabound, PVOID pvExtra);
WINOLEAUTAPI_(SAFEARRAY *) SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
/* Releases the elements, then the data and the descriptor. It fails with DISP_E_ARRAYISLOCKED
   while a lock is held, and the array then still exists. */
WINOLEAUTAPI SafeArrayDestroy(SAFEARRAY *psa);
/* When tearing an array down in steps, this comes before SafeArrayDestroyDescriptor, since the
   descriptor is what leads to the data. */
WINOLEAUTAPI SafeArrayDestroyData(SAFEARRAY *psa);
WINOLEAUTAPI SafeArrayDestroyDescriptor(SAFEARRAY *psa);
WINOLEAUTAPI_(UINT) SafeArrayGetDim(SAFEARRAY *psa);
WINOLEAUTAPI_(UINT) SafeArrayGetElemsize(SAFEARRAY *psa);
/* Dimensions are numbered from 1, so valid values run from 1 to SafeArrayGetDim. */
WINOLEAUTAPI SafeArrayGetLBound(SAFEARRAY *psa, UINT nDim, LONG *plLbound);
/* The last valid index, not a count: elements = upper - lower + 1. An empty dimension that starts
   at 0 gives -1. */
WINOLEAUTAPI SafeArrayGetUBound(SAFEARRAY *psa, UINT nDim, LONG *plUbound);
WINOLEAUTAPI SafeArrayGetVartype(SAFEARRAY *psa, VARTYPE *pvt);
WINOLEAUTAPI SafeArrayGetIID(SAFEARRAY *psa, GUID *pguid);
WINOLEAUTAPI SafeArraySetIID(SAFEARRAY *psa, REFGUID guid);
WINOLEAUTAPI SafeArraySetRecordInfo(SAFEARRAY *psa, IRecordInfo *prinfo);
/* The caller receives its own reference and must release it. */
WINOLEAUTAPI SafeArrayGetRecordInfo(SAFEARRAY *psa, IRecordInfo **prinfo);
/* Locks are counted, so each call needs one SafeArrayUnlock, on error paths too. */
WINOLEAUTAPI SafeArrayLock(SAFEARRAY *psa);
WINOLEAUTAPI SafeArrayUnlock(SAFEARRAY *psa);
/* Locks the array and gives the data pointer in one step. The pointer is good until
   SafeArrayUnaccessData, and a missed call leaves the array impossible to destroy. */
WINOLEAUTAPI SafeArrayAccessData(SAFEARRAY *psa, void **ppvData);
WINOLEAUTAPI SafeArrayUnaccessData(SAFEARRAY *psa);
/* Does not lock by itself, so hold a lock for as long as the pointer is in use. */
WINOLEAUTAPI SafeArrayPtrOfIndex(SAFEARRAY *psa, LONG *rgIndices, void **ppvData);
/* Gives a copy that the caller owns: a string must be freed and an interface pointer released. */
WINOLEAUTAPI SafeArrayGetElement(SAFEARRAY *psa, LONG *rgIndices, void *pv);
/* The array stores its own copy, so the caller keeps what it passed. For strings and interface
   pointers pv is the BSTR or pointer itself, not the address of a variable holding it, unlike in
   SafeArrayGetElement. */
WINOLEAUTAPI SafeArrayPutElement(SAFEARRAY *psa, LONG *rgIndices, void *pv);
WINOLEAUTAPI SafeArrayCopy(SAFEARRAY *psa, SAFEARRAY **ppsaOut);
/* Both arrays must already have the same shape; the target's old elements are released before they
   are replaced. */
WINOLEAUTAPI SafeArrayCopyData(SAFEARRAY *psaSource, SAFEARRAY *psaTarget);
/* Only the last dimension can change. Elements that remain inside the new bound are kept, those
   cut off are released, and pointers into the data must be fetched again. */
WINOLEAUTAPI SafeArrayRedim(SAFEARRAY *psa, SAFEARRAYBOUND *psaboundNew);

/* Variant arithmetic. */
WINOLEAUTAPI VarAbs(LPVARIANT pvarIn, LPVARIANT pvarResult);
/* Fix and Int differ below zero: for -2.5 this cuts to -2, while VarInt goes down to -3. */
WINOLEAUTAPI VarFix(LPVARIANT pvarIn, LPVARIANT pvarResult);
WINOLEAUTAPI VarInt(LPVARIANT pvarIn, LPVARIANT pvarResult);
WINOLEAUTAPI VarNeg(LPVARIANT pvarIn, LPVARIANT pvarResult);
/* Works on bits, so 5 becomes -6; it is a logical not only for booleans, whose -1 turns into 0. */
WINOLEAUTAPI VarNot(LPVARIANT pvarIn, LPVARIANT pvarResult);
WINOLEAUTAPI VarRound(LPVARIANT pvarIn, int cDecimals, LPVARIANT pvarResult);
WINOLEAUTAPI VarSub(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
WINOLEAUTAPI VarMod(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
WINOLEAUTAPI VarXor(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
/* The bitwise complement of VarXor: 5 and 3 give 6 there and -7 here. */
WINOLEAUTAPI VarEqv(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);

/* Rounding of a double to a number of decimal places, half to even. */
WINOLEAUTAPI VarR8Round(double dblIn, int nDig, double *pdblOut);

/* Values as text through format texts. */
WINOLEAUTAPI VarFormat(LPVARIANT pVarIn, LPOLESTR lpszFormat, int nFirstDay, int nFirstWeek, ULONG dwFlags,
                       BSTR *pbstrOut);
/* The three format choices nIncLead, nUseParens and nGroup have three states: -1 for yes, 0 for no
   and -2 for the user's setting. For nNumDig -1 means the default number of places. */
WINOLEAUTAPI VarFormatNumber(LPVARIANT pVarIn, int nNumDig, int nIncLead, int nUseParens, int nGroup, ULONG dwFlags,
                             BSTR *pbstrOut);

/* Currency arithmetic. */
WINOLEAUTAPI VarCyAdd(CY cyLeft, CY cyRight, LPCY pcyResult);
/* Both operands carry the factor 10000, so the raw product has it twice and must lose one: 2 * 3
   is 20000 * 30000 = 600000000, stored as 60000. */
WINOLEAUTAPI VarCyMul(CY cyLeft, CY cyRight, LPCY pcyResult);
/* The right side is a plain integer with no scale, so the product keeps the single factor: 20000 *
   3 = 60000. */
WINOLEAUTAPI VarCyMulI4(CY cyLeft, LONG lRight, LPCY pcyResult);
WINOLEAUTAPI VarCyMulI8(CY cyLeft, LONG64 lRight, LPCY pcyResult);
WINOLEAUTAPI VarCySub(CY cyLeft, CY cyRight, LPCY pcyResult);
WINOLEAUTAPI VarCyAbs(CY cyIn, LPCY pcyResult);
WINOLEAUTAPI VarCyFix(CY cyIn, LPCY pcyResult);
/* Rounds down, so -2.5 becomes -3, where VarCyFix gives -2. */
WINOLEAUTAPI VarCyInt(CY cyIn, LPCY pcyResult);
WINOLEAUTAPI VarCyNeg(CY cyIn, LPCY pcyResult);
WINOLEAUTAPI VarCyRound(CY cyIn, int cDecimals, LPCY pcyResult);
/* The order comes back as a VARCMP_ value, so check for failure first and then compare the code,
   rather than treating S_OK as equal. */
WINOLEAUTAPI VarCyCmp(CY cyLeft, CY cyRight);
WINOLEAUTAPI VarCyCmpR8(CY cyLeft, double dblRight);

/* Decimal arithmetic. */
WINOLEAUTAPI VarDecAdd(const DECIMAL *pdecLeft, const DECIMAL *pdecRight, LPDECIMAL pdecResult);
/* Division by zero is reported as DISP_E_DIVBYZERO, and a quotient that doesn't end is rounded to
   what a DECIMAL can hold. */
WINOLEAUTAPI VarDecDiv(const DECIMAL *pdecLeft, const DECIMAL *pdecRight, LPDECIMAL pdecResult);
WINOLEAUTAPI VarDecMul(const DECIMAL *pdecLeft, const DECIMAL *pdecRight, LPDECIMAL pdecResult);
WINOLEAUTAPI VarDecSub(const DECIMAL *pdecLeft, const DECIMAL *pdecRight, LPDECIMAL pdecResult);
WINOLEAUTAPI VarDecAbs(const DECIMAL *pdecIn, LPDECIMAL pdecResult);
WINOLEAUTAPI VarDecFix(const DECIMAL *pdecIn, LPDECIMAL pdecResult);
WINOLEAUTAPI VarDecInt(const DECIMAL *pdecIn, LPDECIMAL pdecResult);
WINOLEAUTAPI VarDecNeg(const DECIMAL *pdecIn, LPDECIMAL pdecResult);
WINOLEAUTAPI VarDecRound(const DECIMAL *pdecIn, int cDecimals, LPDECIMAL pdecResult);
WINOLEAUTAPI VarDecCmp(const DECIMAL *pdecLeft, const DECIMAL *pdecRight);
/* Lets a DECIMAL be compared with a double without a separate conversion by the caller; the result
   is a VARCMP_ value. */
WINOLEAUTAPI VarDecCmpR8(const DECIMAL *pdecLeft, double dblRight);

/* Dates. */
WINOLEAUTAPI_(INT) SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, double *pvtime);
/* Returns nonzero for success and zero for failure, the reverse of an HRESULT test. In vtime the
   whole part counts days from 30 December 1899 and the fraction is the time, also below zero:
   -1.25 is 29 December 1899, 06:00. */
WINOLEAUTAPI_(INT) VariantTimeToSystemTime(double vtime, LPSYSTEMTIME lpSystemTime);

/* A date with its day of the year (1 is 1 January). */
typedef struct {
    SYSTEMTIME st;
    USHORT wDayOfYear;
} UDATE;

#ifdef __cplusplus
/* SYSTEMTIME is eight words, 16 bytes, and the day adds two. The alignment is two, so no padding
   follows. */
static_assert(sizeof(UDATE) == 18 && offsetof(UDATE, wDayOfYear) == 16, "UDATE layout");
#endif

WINOLEAUTAPI VarUdateFromDate(DATE dateIn, ULONG dwFlags, UDATE *pudateOut);
WINOLEAUTAPI VarDateFromUdate(UDATE *pudateIn, ULONG dwFlags, DATE *pdateOut);
/* A DOS time counts seconds in twos and its dates start in 1980, so the trip through
   VariantTimeToDosDateTime loses odd seconds and can't express earlier years. */
WINOLEAUTAPI_(INT) DosDateTimeToVariantTime(USHORT wDosDate, USHORT wDosTime, double *pvtime);
WINOLEAUTAPI_(INT) VariantTimeToDosDateTime(double vtime, USHORT *pwDosDate, USHORT *pwDosTime);

/* The conversions, Var<target>From<source>: a value in range is written
   with S_OK; a value outside the target's range gives DISP_E_OVERFLOW and
   leaves the output alone. */

WINOLEAUTAPI VarUI1FromI2(SHORT sIn, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromI4(LONG lIn, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromI8(LONG64 i64In, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromR4(FLOAT fltIn, BYTE *pbOut);
/* Fractions are rounded, with halves going to the even neighbour: 2.5 gives 2 and 3.5 gives 4. */
WINOLEAUTAPI VarUI1FromR8(DOUBLE dblIn, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromDate(DATE dateIn, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromCy(CY cyIn, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, BYTE *pbOut);
/* The object is asked for its default property, and that value is converted, so this can run
   foreign code and return its errors. */
WINOLEAUTAPI VarUI1FromDisp(IDispatch *pdispIn, LCID lcid, BYTE *pbOut);
/* True is -1 and becomes 255 in an unsigned byte, not an overflow. */
WINOLEAUTAPI VarUI1FromBool(VARIANT_BOOL boolIn, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromI1(signed char cIn, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromUI2(USHORT uiIn, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromUI4(ULONG ulIn, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromUI8(ULONG64 ui64In, BYTE *pbOut);
WINOLEAUTAPI VarUI1FromDec(const DECIMAL *pdecIn, BYTE *pbOut);

/* Widening from a byte can't overflow, but the result still arrives through the pointer like the
   others. */
WINOLEAUTAPI VarI2FromUI1(BYTE bIn, SHORT *psOut);
WINOLEAUTAPI VarI2FromI4(LONG lIn, SHORT *psOut);
WINOLEAUTAPI VarI2FromI8(LONG64 i64In, SHORT *psOut);
WINOLEAUTAPI VarI2FromR4(FLOAT fltIn, SHORT *psOut);
WINOLEAUTAPI VarI2FromR8(DOUBLE dblIn, SHORT *psOut);
WINOLEAUTAPI VarI2FromDate(DATE dateIn, SHORT *psOut);
WINOLEAUTAPI VarI2FromCy(CY cyIn, SHORT *psOut);
WINOLEAUTAPI VarI2FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, SHORT *psOut);
WINOLEAUTAPI VarI2FromDisp(IDispatch *pdispIn, LCID lcid, SHORT *psOut);
WINOLEAUTAPI VarI2FromBool(VARIANT_BOOL boolIn, SHORT *psOut);
WINOLEAUTAPI VarI2FromI1(signed char cIn, SHORT *psOut);
/* The same width but another range: 40000 fits the source and overflows here. */
WINOLEAUTAPI VarI2FromUI2(USHORT uiIn, SHORT *psOut);
WINOLEAUTAPI VarI2FromUI4(ULONG ulIn, SHORT *psOut);
WINOLEAUTAPI VarI2FromUI8(ULONG64 ui64In, SHORT *psOut);
WINOLEAUTAPI VarI2FromDec(const DECIMAL *pdecIn, SHORT *psOut);

WINOLEAUTAPI VarI4FromUI1(BYTE bIn, LONG *plOut);
WINOLEAUTAPI VarI4FromI2(SHORT sIn, LONG *plOut);
WINOLEAUTAPI VarI4FromI8(LONG64 i64In, LONG *plOut);
WINOLEAUTAPI VarI4FromR4(FLOAT fltIn, LONG *plOut);
WINOLEAUTAPI VarI4FromR8(DOUBLE dblIn, LONG *plOut);
/* A date converts as its day number with the time rounded in: 1.75 becomes 2. */
WINOLEAUTAPI VarI4FromDate(DATE dateIn, LONG *plOut);
WINOLEAUTAPI VarI4FromCy(CY cyIn, LONG *plOut);
WINOLEAUTAPI VarI4FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, LONG *plOut);
WINOLEAUTAPI VarI4FromDisp(IDispatch *pdispIn, LCID lcid, LONG *plOut);
WINOLEAUTAPI VarI4FromBool(VARIANT_BOOL boolIn, LONG *plOut);
WINOLEAUTAPI VarI4FromI1(signed char cIn, LONG *plOut);
WINOLEAUTAPI VarI4FromUI2(USHORT uiIn, LONG *plOut);
/* Values above 2147483647 overflow; they are not reinterpreted as negative numbers. */
WINOLEAUTAPI VarI4FromUI4(ULONG ulIn, LONG *plOut);
WINOLEAUTAPI VarI4FromUI8(ULONG64 ui64In, LONG *plOut);
WINOLEAUTAPI VarI4FromDec(const DECIMAL *pdecIn, LONG *plOut);

WINOLEAUTAPI VarI8FromUI1(BYTE bIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromI2(SHORT sIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromI4(LONG lIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromR4(FLOAT fltIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromR8(DOUBLE dblIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromDate(DATE dateIn, LONG64 *pi64Out);
/* The scale is removed, so a stored 70000 gives 7. */
WINOLEAUTAPI VarI8FromCy(CY cyIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromDisp(IDispatch *pdispIn, LCID lcid, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromBool(VARIANT_BOOL boolIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromI1(signed char cIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromUI2(USHORT uiIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromUI4(ULONG ulIn, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromUI8(ULONG64 ui64In, LONG64 *pi64Out);
WINOLEAUTAPI VarI8FromDec(const DECIMAL *pdecIn, LONG64 *pi64Out);

WINOLEAUTAPI VarR4FromUI1(BYTE bIn, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromI2(SHORT sIn, FLOAT *pfltOut);
/* A FLOAT has 24 significant bits, so large integers lose their low digits without an error:
   16777217 becomes 16777216. */
WINOLEAUTAPI VarR4FromI4(LONG lIn, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromI8(LONG64 i64In, FLOAT *pfltOut);
/* Too large a magnitude is an overflow, while lost precision is not reported. */
WINOLEAUTAPI VarR4FromR8(DOUBLE dblIn, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromDate(DATE dateIn, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromCy(CY cyIn, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromDisp(IDispatch *pdispIn, LCID lcid, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromBool(VARIANT_BOOL boolIn, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromI1(signed char cIn, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromUI2(USHORT uiIn, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromUI4(ULONG ulIn, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromUI8(ULONG64 ui64In, FLOAT *pfltOut);
WINOLEAUTAPI VarR4FromDec(const DECIMAL *pdecIn, FLOAT *pfltOut);

WINOLEAUTAPI VarR8FromUI1(BYTE bIn, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromI2(SHORT sIn, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromI4(LONG lIn, DOUBLE *pdblOut);
/* Exact only up to 2^53 in magnitude; beyond that the nearest double is stored. */
WINOLEAUTAPI VarR8FromI8(LONG64 i64In, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromR4(FLOAT fltIn, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromDate(DATE dateIn, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromCy(CY cyIn, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromDisp(IDispatch *pdispIn, LCID lcid, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromBool(VARIANT_BOOL boolIn, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromI1(signed char cIn, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromUI2(USHORT uiIn, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromUI4(ULONG ulIn, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromUI8(ULONG64 ui64In, DOUBLE *pdblOut);
WINOLEAUTAPI VarR8FromDec(const DECIMAL *pdecIn, DOUBLE *pdblOut);

WINOLEAUTAPI VarDateFromUI1(BYTE bIn, DATE *pdateOut);
/* The number is taken as a day count, so 2 is 1 January 1900. */
WINOLEAUTAPI VarDateFromI2(SHORT sIn, DATE *pdateOut);
WINOLEAUTAPI VarDateFromI4(LONG lIn, DATE *pdateOut);
WINOLEAUTAPI VarDateFromI8(LONG64 i64In, DATE *pdateOut);
WINOLEAUTAPI VarDateFromR4(FLOAT fltIn, DATE *pdateOut);
/* Accepts only day numbers whose year lies between 100 and 9999. */
WINOLEAUTAPI VarDateFromR8(DOUBLE dblIn, DATE *pdateOut);
WINOLEAUTAPI VarDateFromCy(CY cyIn, DATE *pdateOut);
/* The locale decides whether 3/4 is a day in April or in March, so pass the one the text was
   written in. */
WINOLEAUTAPI VarDateFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DATE *pdateOut);
WINOLEAUTAPI VarDateFromDisp(IDispatch *pdispIn, LCID lcid, DATE *pdateOut);
WINOLEAUTAPI VarDateFromBool(VARIANT_BOOL boolIn, DATE *pdateOut);
WINOLEAUTAPI VarDateFromI1(signed char cIn, DATE *pdateOut);
WINOLEAUTAPI VarDateFromUI2(USHORT uiIn, DATE *pdateOut);
WINOLEAUTAPI VarDateFromUI4(ULONG ulIn, DATE *pdateOut);
WINOLEAUTAPI VarDateFromUI8(ULONG64 ui64In, DATE *pdateOut);
WINOLEAUTAPI VarDateFromDec(const DECIMAL *pdecIn, DATE *pdateOut);

WINOLEAUTAPI VarCyFromUI1(BYTE bIn, CY *pcyOut);
WINOLEAUTAPI VarCyFromI2(SHORT sIn, CY *pcyOut);
/* The value is stored times 10000: 7 becomes 70000. */
WINOLEAUTAPI VarCyFromI4(LONG lIn, CY *pcyOut);
/* The scale costs range: whole amounts above 922337203685477 overflow although they fit the
   source. */
WINOLEAUTAPI VarCyFromI8(LONG64 i64In, CY *pcyOut);
WINOLEAUTAPI VarCyFromR4(FLOAT fltIn, CY *pcyOut);
/* Rounds to four decimal places, the finest step a CY has. */
WINOLEAUTAPI VarCyFromR8(DOUBLE dblIn, CY *pcyOut);
WINOLEAUTAPI VarCyFromDate(DATE dateIn, CY *pcyOut);
WINOLEAUTAPI VarCyFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, CY *pcyOut);
WINOLEAUTAPI VarCyFromDisp(IDispatch *pdispIn, LCID lcid, CY *pcyOut);
WINOLEAUTAPI VarCyFromBool(VARIANT_BOOL boolIn, CY *pcyOut);
WINOLEAUTAPI VarCyFromI1(signed char cIn, CY *pcyOut);
WINOLEAUTAPI VarCyFromUI2(USHORT uiIn, CY *pcyOut);
WINOLEAUTAPI VarCyFromUI4(ULONG ulIn, CY *pcyOut);
WINOLEAUTAPI VarCyFromUI8(ULONG64 ui64In, CY *pcyOut);
WINOLEAUTAPI VarCyFromDec(const DECIMAL *pdecIn, CY *pcyOut);

/* The conversions to text each create a new string that the caller frees with SysFreeString. A
   string already in *pbstrOut is not freed first. */
WINOLEAUTAPI VarBstrFromUI1(BYTE bIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromI2(SHORT sIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromI4(LONG lIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromI8(LONG64 i64In, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromR4(FLOAT fltIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromR8(DOUBLE dblIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromDate(DATE dateIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromCy(CY cyIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromDisp(IDispatch *pdispIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
/* VAR_LOCALBOOL picks the locale's words; without it the text is in English. */
WINOLEAUTAPI VarBstrFromBool(VARIANT_BOOL boolIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromI1(signed char cIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromUI2(USHORT uiIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromUI4(ULONG ulIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromUI8(ULONG64 ui64In, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);
WINOLEAUTAPI VarBstrFromDec(const DECIMAL *pdecIn, LCID lcid, ULONG dwFlags, BSTR *pbstrOut);

WINOLEAUTAPI VarBoolFromUI1(BYTE bIn, VARIANT_BOOL *pboolOut);
/* Any nonzero value becomes -1, so converting back does not restore the number: 5 turns into -1. */
WINOLEAUTAPI VarBoolFromI2(SHORT sIn, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromI4(LONG lIn, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromI8(LONG64 i64In, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromR4(FLOAT fltIn, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromR8(DOUBLE dblIn, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromDate(DATE dateIn, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromCy(CY cyIn, VARIANT_BOOL *pboolOut);
/* Accepts the words for true and false as well as numeric text; other text gives
   DISP_E_TYPEMISMATCH. */
WINOLEAUTAPI VarBoolFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromDisp(IDispatch *pdispIn, LCID lcid, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromI1(signed char cIn, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromUI2(USHORT uiIn, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromUI4(ULONG ulIn, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromUI8(ULONG64 ui64In, VARIANT_BOOL *pboolOut);
WINOLEAUTAPI VarBoolFromDec(const DECIMAL *pdecIn, VARIANT_BOOL *pboolOut);

/* The target ends at 127, so a byte of 200 overflows. */
WINOLEAUTAPI VarI1FromUI1(BYTE bIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromI2(SHORT sIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromI4(LONG lIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromI8(LONG64 i64In, signed char *pcOut);
WINOLEAUTAPI VarI1FromR4(FLOAT fltIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromR8(DOUBLE dblIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromDate(DATE dateIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromCy(CY cyIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, signed char *pcOut);
WINOLEAUTAPI VarI1FromDisp(IDispatch *pdispIn, LCID lcid, signed char *pcOut);
WINOLEAUTAPI VarI1FromBool(VARIANT_BOOL boolIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromUI2(USHORT uiIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromUI4(ULONG ulIn, signed char *pcOut);
WINOLEAUTAPI VarI1FromUI8(ULONG64 ui64In, signed char *pcOut);
WINOLEAUTAPI VarI1FromDec(const DECIMAL *pdecIn, signed char *pcOut);

WINOLEAUTAPI VarUI2FromUI1(BYTE bIn, USHORT *puiOut);
/* Negative values overflow instead of wrapping round to large ones. */
WINOLEAUTAPI VarUI2FromI2(SHORT sIn, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromI4(LONG lIn, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromI8(LONG64 i64In, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromR4(FLOAT fltIn, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromR8(DOUBLE dblIn, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromDate(DATE dateIn, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromCy(CY cyIn, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromDisp(IDispatch *pdispIn, LCID lcid, USHORT *puiOut);
/* True gives 65535, the same bits as -1 in 16 bits. */
WINOLEAUTAPI VarUI2FromBool(VARIANT_BOOL boolIn, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromI1(signed char cIn, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromUI4(ULONG ulIn, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromUI8(ULONG64 ui64In, USHORT *puiOut);
WINOLEAUTAPI VarUI2FromDec(const DECIMAL *pdecIn, USHORT *puiOut);

WINOLEAUTAPI VarUI4FromUI1(BYTE bIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromI2(SHORT sIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromI4(LONG lIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromI8(LONG64 i64In, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromR4(FLOAT fltIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromR8(DOUBLE dblIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromDate(DATE dateIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromCy(CY cyIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromDisp(IDispatch *pdispIn, LCID lcid, ULONG *pulOut);
/* True gives 4294967295, as all bits of the target are set. */
WINOLEAUTAPI VarUI4FromBool(VARIANT_BOOL boolIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromI1(signed char cIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromUI2(USHORT uiIn, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromUI8(ULONG64 ui64In, ULONG *pulOut);
WINOLEAUTAPI VarUI4FromDec(const DECIMAL *pdecIn, ULONG *pulOut);

WINOLEAUTAPI VarUI8FromUI1(BYTE bIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromI2(SHORT sIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromI4(LONG lIn, ULONG64 *pui64Out);
/* Half of the source's range overflows, namely the values below zero. */
WINOLEAUTAPI VarUI8FromI8(LONG64 i64In, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromR4(FLOAT fltIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromR8(DOUBLE dblIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromDate(DATE dateIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromCy(CY cyIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromDisp(IDispatch *pdispIn, LCID lcid, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromBool(VARIANT_BOOL boolIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromI1(signed char cIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromUI2(USHORT uiIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromUI4(ULONG ulIn, ULONG64 *pui64Out);
WINOLEAUTAPI VarUI8FromDec(const DECIMAL *pdecIn, ULONG64 *pui64Out);

WINOLEAUTAPI VarDecFromUI1(BYTE bIn, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromI2(SHORT sIn, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromI4(LONG lIn, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromI8(LONG64 i64In, DECIMAL *pdecOut);
/* Keeps about seven significant digits, as many as a FLOAT really carries, so binary noise doesn't
   enter the decimal. */
WINOLEAUTAPI VarDecFromR4(FLOAT fltIn, DECIMAL *pdecOut);
/* Keeps about 15 significant digits, and a magnitude beyond 96 bits overflows. */
WINOLEAUTAPI VarDecFromR8(DOUBLE dblIn, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromDate(DATE dateIn, DECIMAL *pdecOut);
/* Always exact, as four decimal places and 64 bits fit well within a DECIMAL. */
WINOLEAUTAPI VarDecFromCy(CY cyIn, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromDisp(IDispatch *pdispIn, LCID lcid, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromBool(VARIANT_BOOL boolIn, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromI1(signed char cIn, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromUI2(USHORT uiIn, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromUI4(ULONG ulIn, DECIMAL *pdecOut);
WINOLEAUTAPI VarDecFromUI8(ULONG64 ui64In, DECIMAL *pdecOut);

EXTERN_C_END

#endif
