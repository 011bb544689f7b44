// The conversion locale setting of the process.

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
