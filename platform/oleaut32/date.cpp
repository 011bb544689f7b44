// The VarDateFrom<S> exports of the numeric sources: the floating core's
// reductions stored into a DATE (real.h, date.h).

#include "date.h"
#include "real.h"

using namespace ole;

namespace
{

// Makes a DATE from a numeric source in two steps: a real_from_ function turns the value into a
// real, and store_date writes that out and supplies the HRESULT. DECIMAL needs this helper because
// its first step can itself fail, and that error is returned before store_date is reached. The
// IDispatch export takes neither step and hands the work to from_dispatch.
inline HRESULT date_from_dec(const DECIMAL *dec, DATE *out)
{
    real r;
    HRESULT hr = real_from_dec(dec, &r);
    return FAILED(hr) ? hr : store_date(r, out);
}

} // namespace

// Signedness picks the reduction: the byte 0xFF is -1 here but 255 in VarDateFromUI1.
HRESULT WINAPI VarDateFromI1(signed char cIn, DATE *pdateOut) { return store_date(real_from_i64(cIn), pdateOut); }
HRESULT WINAPI VarDateFromUI1(BYTE bIn, DATE *pdateOut) { return store_date(real_from_u64(bIn), pdateOut); }
HRESULT WINAPI VarDateFromI2(SHORT sIn, DATE *pdateOut) { return store_date(real_from_i64(sIn), pdateOut); }
HRESULT WINAPI VarDateFromUI2(USHORT uiIn, DATE *pdateOut) { return store_date(real_from_u64(uiIn), pdateOut); }
HRESULT WINAPI VarDateFromI4(LONG lIn, DATE *pdateOut) { return store_date(real_from_i64(lIn), pdateOut); }
HRESULT WINAPI VarDateFromUI4(ULONG ulIn, DATE *pdateOut) { return store_date(real_from_u64(ulIn), pdateOut); }
HRESULT WINAPI VarDateFromI8(LONG64 i64In, DATE *pdateOut) { return store_date(real_from_i64(i64In), pdateOut); }
// Going through real_from_i64 would turn values above INT64_MAX negative.
HRESULT WINAPI VarDateFromUI8(ULONG64 ui64In, DATE *pdateOut) { return store_date(real_from_u64(ui64In), pdateOut); }
HRESULT WINAPI VarDateFromR4(FLOAT fltIn, DATE *pdateOut) { return store_date(real_from_double(fltIn), pdateOut); }
HRESULT WINAPI VarDateFromR8(DOUBLE dblIn, DATE *pdateOut) { return store_date(real_from_double(dblIn), pdateOut); }
// VARIANT_TRUE is -1, so it stands for day -1, 29 December 1899.
HRESULT WINAPI VarDateFromBool(VARIANT_BOOL boolIn, DATE *pdateOut) { return store_date(real_from_i64(boolIn), pdateOut); }
// Passes the raw count of ten-thousandths: an amount of 1.5 arrives as 15000.
HRESULT WINAPI VarDateFromCy(CY cyIn, DATE *pdateOut) { return store_date(real_from_cy(cyIn.int64), pdateOut); }
HRESULT WINAPI VarDateFromDec(const DECIMAL *pdecIn, DATE *pdateOut) { return date_from_dec(pdecIn, pdateOut); }
HRESULT WINAPI VarDateFromDisp(IDispatch *pdispIn, LCID lcid, DATE *pdateOut)
{
    return from_dispatch(pdispIn, lcid, VT_DATE, pdateOut);
}
