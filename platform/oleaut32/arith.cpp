// The conversion locale setting and the record information of safe
// arrays.

#include "engine.h"

/* The conversion settings of the process (LOCALE_USE_NLS and the like). */
static volatile LONG conversion_setting;

HRESULT WINAPI GetVarConversionLocaleSetting(ULONG *dwFlags)
{
    if (!dwFlags)
        return E_INVALIDARG;
    *dwFlags = static_cast<ULONG>(conversion_setting);
    return S_OK;
}

HRESULT WINAPI SetVarConversionLocaleSetting(ULONG dwFlags)
{
    InterlockedExchange(&conversion_setting, static_cast<LONG>(dwFlags));
    return S_OK;
}

/* A safe array of records keeps its IRecordInfo in the pointer-sized slot
   right before its descriptor, which SafeArrayCreate reserves for arrays
   with FADF_RECORD. */
HRESULT WINAPI SafeArraySetRecordInfo(SAFEARRAY *psa, IRecordInfo *prinfo)
{
    if (!psa)
        return E_INVALIDARG;
    if (!(psa->fFeatures & FADF_RECORD))
        return E_INVALIDARG;
    IUnknown **slot = reinterpret_cast<IUnknown **>(psa) - 1;
    IUnknown *fresh = reinterpret_cast<IUnknown *>(prinfo);
    if (fresh)
        fresh->lpVtbl->AddRef(fresh);
    if (*slot)
        (*slot)->lpVtbl->Release(*slot);
    *slot = fresh;
    return S_OK;
}
