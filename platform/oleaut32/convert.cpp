// The Var<T>From<S> exports of the eight integer targets.  Every one is a
// reduction of its source to a whole (engine.h) followed by store_int, the
// one rounding rule and range check of its target; the exceptions are rules
// of a source kind (a VARIANT_BOOL is cast) or of one export (VarI8FromCy).

#include "engine.h"

using namespace ole;

namespace
{

// The pointer type of `out` picks the target: `auto *` makes this a template, so store_int applies
// the range of whichever integer the export passes in. FLOAT, DOUBLE and DATE sources all come
// here, since a FLOAT widens to double without loss and a DATE is a double counting days.
inline HRESULT from_real(double x, auto *out)
{
    whole w;
    // The double may be refused here, before any target is considered. `w` is read only after
    // success, and on failure `out` is not touched.
    HRESULT hr = whole_from_double(x, &w);
    return FAILED(hr) ? hr : store_int(w, out);
}

// The null test belongs here because an export receives the DECIMAL by pointer from its caller.
// The variant path in whole_from_variant passes the address of a DECIMAL inside the variant, which
// cannot be null.
inline HRESULT from_dec(const DECIMAL *dec, auto *out)
{
    if (!dec)
        return E_INVALIDARG;
    whole w;
    // The whole keeps what store_int needs to round, so the DECIMAL is not rounded separately
    // first; rounding twice could turn 2.46 into 2.5 and then into another integer.
    HRESULT hr = whole_from_dec(dec, &w);
    return FAILED(hr) ? hr : store_int(w, out);
}

// Works in two steps: parse_string splits the text into a NUMPARSE and an array of digits, then
// whole_from_digits joins them into a whole. The VT_BSTR case of whole_from_variant takes the same
// steps with flags 0, while here the caller's flags reach the parser. A change in one place
// usually needs the same change in the other, or VariantChangeType and these exports will read
// text differently.
inline HRESULT from_str(LPCOLESTR str, LCID lcid, ULONG flags, auto *out)
{
    NUMPARSE np;
    BYTE digits[string_digits];
    HRESULT hr = parse_string(str, lcid, flags, &np, digits);
    // `np` and `digits` are filled by the parser, so they may be used only once it has succeeded;
    // the conditional leaves whole_from_digits uncalled otherwise.
    return FAILED(hr) ? hr : store_int(whole_from_digits(&np, digits), out);
}

} // namespace

/* VT_I1 */
HRESULT WINAPI VarI1FromI2(SHORT sIn, signed char *pcOut) { return store_int(whole_from_i64(sIn), pcOut); }
// A value outside -128 to 127 is refused, not cut to its low byte: 200 fails, where a plain cast
// would give -56.
HRESULT WINAPI VarI1FromI4(LONG lIn, signed char *pcOut) { return store_int(whole_from_i64(lIn), pcOut); }
HRESULT WINAPI VarI1FromI8(LONG64 i64In, signed char *pcOut) { return store_int(whole_from_i64(i64In), pcOut); }
HRESULT WINAPI VarI1FromUI1(BYTE bIn, signed char *pcOut) { return store_int(whole_from_u64(bIn), pcOut); }
HRESULT WINAPI VarI1FromUI2(USHORT uiIn, signed char *pcOut) { return store_int(whole_from_u64(uiIn), pcOut); }
HRESULT WINAPI VarI1FromUI4(ULONG ulIn, signed char *pcOut) { return store_int(whole_from_u64(ulIn), pcOut); }
// Unsigned sources must enter through whole_from_u64. Read as signed, a ULONG64 of
// 18446744073709551615 would become -1 and pass the range check of a signed char.
HRESULT WINAPI VarI1FromUI8(ULONG64 ui64In, signed char *pcOut) { return store_int(whole_from_u64(ui64In), pcOut); }
// The cast keeps the low byte and checks no range, so this export cannot fail. VARIANT_TRUE, which
// is -1, stays -1, while a boolean holding 256 becomes 0. The bool_cast branch of to_integer in
// change.cpp gives the same results and must stay in step.
HRESULT WINAPI VarI1FromBool(VARIANT_BOOL boolIn, signed char *pcOut)
{
    *pcOut = static_cast<signed char>(boolIn);
    return S_OK;
}
HRESULT WINAPI VarI1FromR4(FLOAT fltIn, signed char *pcOut) { return from_real(fltIn, pcOut); }
HRESULT WINAPI VarI1FromR8(DOUBLE dblIn, signed char *pcOut) { return from_real(dblIn, pcOut); }
HRESULT WINAPI VarI1FromDate(DATE dateIn, signed char *pcOut) { return from_real(dateIn, pcOut); }
// A CY is an integer counting ten-thousandths, so 25000 stands for 2.5 and is stored as 2, the
// even neighbour; 35000 stands for 3.5 and gives 4.
HRESULT WINAPI VarI1FromCy(CY cyIn, signed char *pcOut) { return store_int(whole_from_cy(cyIn.int64), pcOut); }
HRESULT WINAPI VarI1FromDec(const DECIMAL *pdecIn, signed char *pcOut) { return from_dec(pdecIn, pcOut); }
HRESULT WINAPI VarI1FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, signed char *pcOut)
{
    return from_str(strIn, lcid, dwFlags, pcOut);
}
// from_dispatch takes an untyped pointer and copies as many bytes as the type code calls for, so
// the VT_ constant must match the width of the output; a wider code here would write past the
// signed char. A null object gives DISP_E_TYPEMISMATCH, and on failure nothing is written.
HRESULT WINAPI VarI1FromDisp(IDispatch *pdispIn, LCID lcid, signed char *pcOut)
{
    return from_dispatch(pdispIn, lcid, VT_I1, pcOut);
}

/* VT_UI1 */
HRESULT WINAPI VarUI1FromI1(signed char cIn, BYTE *pbOut) { return store_int(whole_from_i64(cIn), pbOut); }
// Negative numbers have no place in a BYTE: -1 fails the range check here, although the boolean -1
// is cast to 255 below.
HRESULT WINAPI VarUI1FromI2(SHORT sIn, BYTE *pbOut) { return store_int(whole_from_i64(sIn), pbOut); }
HRESULT WINAPI VarUI1FromI4(LONG lIn, BYTE *pbOut) { return store_int(whole_from_i64(lIn), pbOut); }
HRESULT WINAPI VarUI1FromI8(LONG64 i64In, BYTE *pbOut) { return store_int(whole_from_i64(i64In), pbOut); }
HRESULT WINAPI VarUI1FromUI2(USHORT uiIn, BYTE *pbOut) { return store_int(whole_from_u64(uiIn), pbOut); }
HRESULT WINAPI VarUI1FromUI4(ULONG ulIn, BYTE *pbOut) { return store_int(whole_from_u64(ulIn), pbOut); }
HRESULT WINAPI VarUI1FromUI8(ULONG64 ui64In, BYTE *pbOut) { return store_int(whole_from_u64(ui64In), pbOut); }
// VARIANT_TRUE becomes 255, the low byte of -1, and not 1.
HRESULT WINAPI VarUI1FromBool(VARIANT_BOOL boolIn, BYTE *pbOut)
{
    *pbOut = static_cast<BYTE>(boolIn);
    return S_OK;
}
HRESULT WINAPI VarUI1FromR4(FLOAT fltIn, BYTE *pbOut) { return from_real(fltIn, pbOut); }
HRESULT WINAPI VarUI1FromR8(DOUBLE dblIn, BYTE *pbOut) { return from_real(dblIn, pbOut); }
HRESULT WINAPI VarUI1FromDate(DATE dateIn, BYTE *pbOut) { return from_real(dateIn, pbOut); }
HRESULT WINAPI VarUI1FromCy(CY cyIn, BYTE *pbOut) { return store_int(whole_from_cy(cyIn.int64), pbOut); }
HRESULT WINAPI VarUI1FromDec(const DECIMAL *pdecIn, BYTE *pbOut) { return from_dec(pdecIn, pbOut); }
HRESULT WINAPI VarUI1FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, BYTE *pbOut)
{
    return from_str(strIn, lcid, dwFlags, pbOut);
}
HRESULT WINAPI VarUI1FromDisp(IDispatch *pdispIn, LCID lcid, BYTE *pbOut)
{
    return from_dispatch(pdispIn, lcid, VT_UI1, pbOut);
}

/* VT_I2 */
HRESULT WINAPI VarI2FromI1(signed char cIn, SHORT *psOut) { return store_int(whole_from_i64(cIn), psOut); }
HRESULT WINAPI VarI2FromI4(LONG lIn, SHORT *psOut) { return store_int(whole_from_i64(lIn), psOut); }
HRESULT WINAPI VarI2FromI8(LONG64 i64In, SHORT *psOut) { return store_int(whole_from_i64(i64In), psOut); }
// A BYTE fits in a SHORT whatever its value, so the range check cannot fail; the call keeps the
// same form as its neighbours.
HRESULT WINAPI VarI2FromUI1(BYTE bIn, SHORT *psOut) { return store_int(whole_from_u64(bIn), psOut); }
HRESULT WINAPI VarI2FromUI2(USHORT uiIn, SHORT *psOut) { return store_int(whole_from_u64(uiIn), psOut); }
HRESULT WINAPI VarI2FromUI4(ULONG ulIn, SHORT *psOut) { return store_int(whole_from_u64(ulIn), psOut); }
HRESULT WINAPI VarI2FromUI8(ULONG64 ui64In, SHORT *psOut) { return store_int(whole_from_u64(ui64In), psOut); }
// The source has the same 16 bits as the target, so the value passes unchanged: a boolean holding
// 1 gives 1 and is not turned into -1.
HRESULT WINAPI VarI2FromBool(VARIANT_BOOL boolIn, SHORT *psOut)
{
    *psOut = static_cast<SHORT>(boolIn);
    return S_OK;
}
HRESULT WINAPI VarI2FromR4(FLOAT fltIn, SHORT *psOut) { return from_real(fltIn, psOut); }
HRESULT WINAPI VarI2FromR8(DOUBLE dblIn, SHORT *psOut) { return from_real(dblIn, psOut); }
// The result is a day number, with the time of day rounded into it. A SHORT ends at 32767, which
// is 16 September 1989, so later dates fail the range check, as does noon of that day, 32767.5,
// which rounds to 32768.
HRESULT WINAPI VarI2FromDate(DATE dateIn, SHORT *psOut) { return from_real(dateIn, psOut); }
HRESULT WINAPI VarI2FromCy(CY cyIn, SHORT *psOut) { return store_int(whole_from_cy(cyIn.int64), psOut); }
HRESULT WINAPI VarI2FromDec(const DECIMAL *pdecIn, SHORT *psOut) { return from_dec(pdecIn, psOut); }
HRESULT WINAPI VarI2FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, SHORT *psOut)
{
    return from_str(strIn, lcid, dwFlags, psOut);
}
HRESULT WINAPI VarI2FromDisp(IDispatch *pdispIn, LCID lcid, SHORT *psOut)
{
    return from_dispatch(pdispIn, lcid, VT_I2, psOut);
}

/* VT_UI2 */
HRESULT WINAPI VarUI2FromI1(signed char cIn, USHORT *puiOut) { return store_int(whole_from_i64(cIn), puiOut); }
// -1 is refused here and not reinterpreted as 65535; only the boolean export below does that.
HRESULT WINAPI VarUI2FromI2(SHORT sIn, USHORT *puiOut) { return store_int(whole_from_i64(sIn), puiOut); }
HRESULT WINAPI VarUI2FromI4(LONG lIn, USHORT *puiOut) { return store_int(whole_from_i64(lIn), puiOut); }
HRESULT WINAPI VarUI2FromI8(LONG64 i64In, USHORT *puiOut) { return store_int(whole_from_i64(i64In), puiOut); }
HRESULT WINAPI VarUI2FromUI1(BYTE bIn, USHORT *puiOut) { return store_int(whole_from_u64(bIn), puiOut); }
HRESULT WINAPI VarUI2FromUI4(ULONG ulIn, USHORT *puiOut) { return store_int(whole_from_u64(ulIn), puiOut); }
HRESULT WINAPI VarUI2FromUI8(ULONG64 ui64In, USHORT *puiOut) { return store_int(whole_from_u64(ui64In), puiOut); }
HRESULT WINAPI VarUI2FromBool(VARIANT_BOOL boolIn, USHORT *puiOut)
{
    *puiOut = static_cast<USHORT>(boolIn);
    return S_OK;
}
HRESULT WINAPI VarUI2FromR4(FLOAT fltIn, USHORT *puiOut) { return from_real(fltIn, puiOut); }
HRESULT WINAPI VarUI2FromR8(DOUBLE dblIn, USHORT *puiOut) { return from_real(dblIn, puiOut); }
// Day numbers up to 65535 fit, so a date such as 45000.75, too large for VarI2FromDate, gives
// 45001 here.
HRESULT WINAPI VarUI2FromDate(DATE dateIn, USHORT *puiOut) { return from_real(dateIn, puiOut); }
HRESULT WINAPI VarUI2FromCy(CY cyIn, USHORT *puiOut) { return store_int(whole_from_cy(cyIn.int64), puiOut); }
HRESULT WINAPI VarUI2FromDec(const DECIMAL *pdecIn, USHORT *puiOut) { return from_dec(pdecIn, puiOut); }
HRESULT WINAPI VarUI2FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, USHORT *puiOut)
{
    return from_str(strIn, lcid, dwFlags, puiOut);
}
HRESULT WINAPI VarUI2FromDisp(IDispatch *pdispIn, LCID lcid, USHORT *puiOut)
{
    return from_dispatch(pdispIn, lcid, VT_UI2, puiOut);
}

/* VT_I4 */
HRESULT WINAPI VarI4FromI1(signed char cIn, LONG *plOut) { return store_int(whole_from_i64(cIn), plOut); }
HRESULT WINAPI VarI4FromI2(SHORT sIn, LONG *plOut) { return store_int(whole_from_i64(sIn), plOut); }
HRESULT WINAPI VarI4FromI8(LONG64 i64In, LONG *plOut) { return store_int(whole_from_i64(i64In), plOut); }
HRESULT WINAPI VarI4FromUI1(BYTE bIn, LONG *plOut) { return store_int(whole_from_u64(bIn), plOut); }
HRESULT WINAPI VarI4FromUI2(USHORT uiIn, LONG *plOut) { return store_int(whole_from_u64(uiIn), plOut); }
// The upper half of the ULONG range does not fit: 3000000000 fails and does not wrap to a negative
// LONG.
HRESULT WINAPI VarI4FromUI4(ULONG ulIn, LONG *plOut) { return store_int(whole_from_u64(ulIn), plOut); }
HRESULT WINAPI VarI4FromUI8(ULONG64 ui64In, LONG *plOut) { return store_int(whole_from_u64(ui64In), plOut); }
HRESULT WINAPI VarI4FromBool(VARIANT_BOOL boolIn, LONG *plOut)
{
    *plOut = static_cast<LONG>(boolIn);
    return S_OK;
}
HRESULT WINAPI VarI4FromR4(FLOAT fltIn, LONG *plOut) { return from_real(fltIn, plOut); }
HRESULT WINAPI VarI4FromR8(DOUBLE dblIn, LONG *plOut) { return from_real(dblIn, plOut); }
HRESULT WINAPI VarI4FromDate(DATE dateIn, LONG *plOut) { return from_real(dateIn, plOut); }
HRESULT WINAPI VarI4FromCy(CY cyIn, LONG *plOut) { return store_int(whole_from_cy(cyIn.int64), plOut); }
HRESULT WINAPI VarI4FromDec(const DECIMAL *pdecIn, LONG *plOut) { return from_dec(pdecIn, plOut); }
HRESULT WINAPI VarI4FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, LONG *plOut)
{
    return from_str(strIn, lcid, dwFlags, plOut);
}
// The code must be VT_I4 and not VT_INT: from_dispatch has no copy case for VT_INT, so it would
// return S_OK with plOut unwritten.
HRESULT WINAPI VarI4FromDisp(IDispatch *pdispIn, LCID lcid, LONG *plOut)
{
    return from_dispatch(pdispIn, lcid, VT_I4, plOut);
}

/* VT_UI4 */
HRESULT WINAPI VarUI4FromI1(signed char cIn, ULONG *pulOut) { return store_int(whole_from_i64(cIn), pulOut); }
HRESULT WINAPI VarUI4FromI2(SHORT sIn, ULONG *pulOut) { return store_int(whole_from_i64(sIn), pulOut); }
HRESULT WINAPI VarUI4FromI4(LONG lIn, ULONG *pulOut) { return store_int(whole_from_i64(lIn), pulOut); }
HRESULT WINAPI VarUI4FromI8(LONG64 i64In, ULONG *pulOut) { return store_int(whole_from_i64(i64In), pulOut); }
HRESULT WINAPI VarUI4FromUI1(BYTE bIn, ULONG *pulOut) { return store_int(whole_from_u64(bIn), pulOut); }
HRESULT WINAPI VarUI4FromUI2(USHORT uiIn, ULONG *pulOut) { return store_int(whole_from_u64(uiIn), pulOut); }
HRESULT WINAPI VarUI4FromUI8(ULONG64 ui64In, ULONG *pulOut) { return store_int(whole_from_u64(ui64In), pulOut); }
// The signed 16-bit value is extended before it becomes unsigned, so VARIANT_TRUE gives 4294967295
// and not 65535.
HRESULT WINAPI VarUI4FromBool(VARIANT_BOOL boolIn, ULONG *pulOut)
{
    *pulOut = static_cast<ULONG>(boolIn);
    return S_OK;
}
HRESULT WINAPI VarUI4FromR4(FLOAT fltIn, ULONG *pulOut) { return from_real(fltIn, pulOut); }
HRESULT WINAPI VarUI4FromR8(DOUBLE dblIn, ULONG *pulOut) { return from_real(dblIn, pulOut); }
HRESULT WINAPI VarUI4FromDate(DATE dateIn, ULONG *pulOut) { return from_real(dateIn, pulOut); }
HRESULT WINAPI VarUI4FromCy(CY cyIn, ULONG *pulOut) { return store_int(whole_from_cy(cyIn.int64), pulOut); }
HRESULT WINAPI VarUI4FromDec(const DECIMAL *pdecIn, ULONG *pulOut) { return from_dec(pdecIn, pulOut); }
HRESULT WINAPI VarUI4FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, ULONG *pulOut)
{
    return from_str(strIn, lcid, dwFlags, pulOut);
}
HRESULT WINAPI VarUI4FromDisp(IDispatch *pdispIn, LCID lcid, ULONG *pulOut)
{
    return from_dispatch(pdispIn, lcid, VT_UI4, pulOut);
}

/* VT_I8 */
HRESULT WINAPI VarI8FromI1(signed char cIn, LONG64 *pi64Out) { return store_int(whole_from_i64(cIn), pi64Out); }
HRESULT WINAPI VarI8FromI2(SHORT sIn, LONG64 *pi64Out) { return store_int(whole_from_i64(sIn), pi64Out); }
HRESULT WINAPI VarI8FromI4(LONG lIn, LONG64 *pi64Out) { return store_int(whole_from_i64(lIn), pi64Out); }
HRESULT WINAPI VarI8FromUI1(BYTE bIn, LONG64 *pi64Out) { return store_int(whole_from_u64(bIn), pi64Out); }
HRESULT WINAPI VarI8FromUI2(USHORT uiIn, LONG64 *pi64Out) { return store_int(whole_from_u64(uiIn), pi64Out); }
HRESULT WINAPI VarI8FromUI4(ULONG ulIn, LONG64 *pi64Out) { return store_int(whole_from_u64(ulIn), pi64Out); }
// A whole holds its sign apart from its magnitude, so the full ULONG64 range reaches store_int
// intact and values above 9223372036854775807 are refused there.
HRESULT WINAPI VarI8FromUI8(ULONG64 ui64In, LONG64 *pi64Out) { return store_int(whole_from_u64(ui64In), pi64Out); }
HRESULT WINAPI VarI8FromBool(VARIANT_BOOL boolIn, LONG64 *pi64Out)
{
    *pi64Out = static_cast<LONG64>(boolIn);
    return S_OK;
}
HRESULT WINAPI VarI8FromR4(FLOAT fltIn, LONG64 *pi64Out) { return from_real(fltIn, pi64Out); }
HRESULT WINAPI VarI8FromR8(DOUBLE dblIn, LONG64 *pi64Out) { return from_real(dblIn, pi64Out); }
HRESULT WINAPI VarI8FromDate(DATE dateIn, LONG64 *pi64Out) { return from_real(dateIn, pi64Out); }
/* A negative amount converts to its value truncated toward zero, less
   one, as the platform's library does: -1.0000 gives -2, -0.4000 gives -1.
   Positive amounts round half to even. */
HRESULT WINAPI VarI8FromCy(CY cyIn, LONG64 *pi64Out)
{
    // This branch needs no range check: dividing by 10000 leaves at most 15 digits, so taking one
    // more away cannot overflow a LONG64.
    if (cyIn.int64 < 0) {
        *pi64Out = cyIn.int64 / 10000 - 1;
        return S_OK;
    }
    // Zero takes this path too and gives 0, so the extra one is subtracted for negative amounts
    // only.
    return store_int(whole_from_cy(cyIn.int64), pi64Out);
}
HRESULT WINAPI VarI8FromDec(const DECIMAL *pdecIn, LONG64 *pi64Out) { return from_dec(pdecIn, pi64Out); }
HRESULT WINAPI VarI8FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, LONG64 *pi64Out)
{
    return from_str(strIn, lcid, dwFlags, pi64Out);
}
// A currency value delivered by the object goes through to_integer, not through VarI8FromCy, so
// the rule for negative amounts above does not apply: -1.0000 gives -1 here.
HRESULT WINAPI VarI8FromDisp(IDispatch *pdispIn, LCID lcid, LONG64 *pi64Out)
{
    return from_dispatch(pdispIn, lcid, VT_I8, pi64Out);
}

/* VT_UI8 */
HRESULT WINAPI VarUI8FromI1(signed char cIn, ULONG64 *pui64Out) { return store_int(whole_from_i64(cIn), pui64Out); }
HRESULT WINAPI VarUI8FromI2(SHORT sIn, ULONG64 *pui64Out) { return store_int(whole_from_i64(sIn), pui64Out); }
HRESULT WINAPI VarUI8FromI4(LONG lIn, ULONG64 *pui64Out) { return store_int(whole_from_i64(lIn), pui64Out); }
HRESULT WINAPI VarUI8FromI8(LONG64 i64In, ULONG64 *pui64Out) { return store_int(whole_from_i64(i64In), pui64Out); }
HRESULT WINAPI VarUI8FromUI1(BYTE bIn, ULONG64 *pui64Out) { return store_int(whole_from_u64(bIn), pui64Out); }
HRESULT WINAPI VarUI8FromUI2(USHORT uiIn, ULONG64 *pui64Out) { return store_int(whole_from_u64(uiIn), pui64Out); }
HRESULT WINAPI VarUI8FromUI4(ULONG ulIn, ULONG64 *pui64Out) { return store_int(whole_from_u64(ulIn), pui64Out); }
// Sign extension to 64 bits makes VARIANT_TRUE 18446744073709551615, matching the VT_UI8 cast in
// to_integer.
HRESULT WINAPI VarUI8FromBool(VARIANT_BOOL boolIn, ULONG64 *pui64Out)
{
    *pui64Out = static_cast<ULONG64>(boolIn);
    return S_OK;
}
HRESULT WINAPI VarUI8FromR4(FLOAT fltIn, ULONG64 *pui64Out) { return from_real(fltIn, pui64Out); }
HRESULT WINAPI VarUI8FromR8(DOUBLE dblIn, ULONG64 *pui64Out) { return from_real(dblIn, pui64Out); }
HRESULT WINAPI VarUI8FromDate(DATE dateIn, ULONG64 *pui64Out) { return from_real(dateIn, pui64Out); }
// Negative amounts follow the common rule here, unlike in VarI8FromCy: -1.0000 is the whole -1,
// which store_int refuses for an unsigned target.
HRESULT WINAPI VarUI8FromCy(CY cyIn, ULONG64 *pui64Out) { return store_int(whole_from_cy(cyIn.int64), pui64Out); }
HRESULT WINAPI VarUI8FromDec(const DECIMAL *pdecIn, ULONG64 *pui64Out) { return from_dec(pdecIn, pui64Out); }
HRESULT WINAPI VarUI8FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, ULONG64 *pui64Out)
{
    return from_str(strIn, lcid, dwFlags, pui64Out);
}
// Eight bytes are copied out for VT_UI8. The object is only borrowed: from_dispatch puts it in a
// local variant that is never cleared, so the caller's reference is not released.
HRESULT WINAPI VarUI8FromDisp(IDispatch *pdispIn, LCID lcid, ULONG64 *pui64Out)
{
    return from_dispatch(pdispIn, lcid, VT_UI8, pui64Out);
}
