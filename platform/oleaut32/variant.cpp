// Variants: initialisation, clearing and copies.  The change of type is
// change.cpp.

#include "engine.h"

#include <cstring>

using namespace ole;

namespace {

/* Size of the value that a by-reference variant of base type vt points
   at, for the types that are copied as plain bytes; 0 for the others. */
size_t plain_size(VARTYPE base)
{
    switch (base) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
        return 8;
    default:
        return 0;
    }
}

/* Whether a variant of type vt may be cleared, or copied over: the types up
   to VT_DECIMAL, VT_I1 to VT_UINT, VT_RECORD and VT_CLSID, with VT_ARRAY
   and VT_BYREF as the only modifiers; VT_EMPTY and VT_NULL take none. */
bool clearable_type(VARTYPE vt)
{
    VARTYPE base = vt & VT_TYPEMASK;
    VARTYPE extra = vt & ~VT_TYPEMASK;
    if (extra & ~(VT_ARRAY | VT_BYREF))
        return false;
    if (base <= VT_NULL)
        return extra == 0;
    return base <= VT_DECIMAL || (base >= VT_I1 && base <= VT_UINT) || base == VT_RECORD || base == VT_CLSID;
}

/* Whether a variant of type vt may be copied from: a VT_CLSID variant has
   no value of its own that could be copied, in any form. */
bool copyable_type(VARTYPE vt)
{
    return clearable_type(vt) && (vt & VT_TYPEMASK) != VT_CLSID;
}

/* Whether VariantCopyInd reads through a reference of type vt (VT_BYREF
   set): never with the VT_VECTOR or the top bit; an array of a type that
   may be copied from, or a value type from VT_I2 to VT_DECIMAL or VT_I1
   to VT_UINT. */
bool dereferencable_type(VARTYPE vt)
{
    VARTYPE base = vt & VT_TYPEMASK;
    if (vt & (VT_VECTOR | VT_RESERVED))
        return false;
    if (vt & VT_ARRAY)
        return copyable_type(vt & ~VT_BYREF);
    return (base >= VT_I2 && base <= VT_DECIMAL) || (base >= VT_I1 && base <= VT_UINT);
}

/* A copy of a BSTR by its byte count; NULL stays NULL. */
HRESULT copy_bstr(BSTR from, BSTR *to)
{
    *to = nullptr;
    if (!from)
        return S_OK;
    *to = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(from), SysStringByteLen(from));
    return *to ? S_OK : E_OUTOFMEMORY;
}

/* Makes the plain copy in `v` (16 bytes of a valid source, not by
   reference) own its own value: a string of its own, a reference on its
   object.  On failure v is empty. */
HRESULT own_value(VARIANT *v)
{
    VARTYPE vt = V_VT(v);
    if (vt & VT_BYREF)
        return S_OK; /* a reference is copied as the reference */
    if (vt & VT_ARRAY) {
        HRESULT hr = SafeArrayCopy(V_ARRAY(v), &V_ARRAY(v));
        if (FAILED(hr))
            V_VT(v) = VT_EMPTY;
        return hr;
    }
    switch (vt) {
    case VT_BSTR: {
        HRESULT hr = copy_bstr(V_BSTR(v), &V_BSTR(v));
        if (FAILED(hr))
            V_VT(v) = VT_EMPTY;
        return hr;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH:
        if (V_UNKNOWN(v))
            V_UNKNOWN(v)->lpVtbl->AddRef(V_UNKNOWN(v));
        return S_OK;
    case VT_RECORD:
        if (!V_RECORDINFO(v))
            return S_OK; /* nothing describes the record: nothing to copy */
        V_VT(v) = VT_EMPTY; /* records are not copied yet */
        return E_NOTIMPL;
    default:
        return S_OK;
    }
}

/* The value a by-reference variant points at, as a variant of its own
   (owning its string or object reference). */
HRESULT read_reference(const VARIANT *src, VARIANT *value)
{
    VARTYPE vt = V_VT(src) & ~VT_BYREF;
    std::memset(value, 0, sizeof(*value));
    if (!V_BYREF(src))
        return E_INVALIDARG;
    if (vt & VT_ARRAY) {
        V_VT(value) = vt;
        V_ARRAY(value) = *V_ARRAYREF(src);
        return own_value(value);
    }
    switch (vt) {
    case VT_BSTR:
        V_VT(value) = VT_BSTR;
        V_BSTR(value) = *V_BSTRREF(src);
        return own_value(value);
    case VT_UNKNOWN:
    case VT_DISPATCH:
        V_VT(value) = vt;
        V_UNKNOWN(value) = *V_UNKNOWNREF(src);
        return own_value(value);
    case VT_DECIMAL:
        /* the DECIMAL covers the type word: the type goes in after it */
        V_DECIMAL(value) = *V_DECIMALREF(src);
        V_VT(value) = VT_DECIMAL;
        return S_OK;
    case VT_VARIANT: {
        /* one level only: a reference to a reference to a variant is
           refused; a plain reference inside is read through once more */
        const VARIANT *inner = V_VARIANTREF(src);
        if (V_VT(inner) == (VT_VARIANT | VT_BYREF))
            return E_INVALIDARG;
        if (V_VT(inner) & VT_BYREF) {
            if (!dereferencable_type(V_VT(inner)))
                return E_INVALIDARG;
            return read_reference(inner, value);
        }
        if (!copyable_type(V_VT(inner)))
            return DISP_E_BADVARTYPE;
        std::memcpy(value, inner, sizeof(*value));
        return own_value(value);
    }
    default:
        V_VT(value) = vt;
        std::memcpy(&value->lVal, V_BYREF(src), plain_size(vt));
        return S_OK;
    }
}

} // namespace

void WINAPI VariantInit(VARIANTARG *pvarg)
{
    /* only the type: the rest of the variant is left as it is */
    if (pvarg)
        V_VT(pvarg) = VT_EMPTY;
}

HRESULT WINAPI VariantClear(VARIANTARG *pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    VARTYPE vt = V_VT(pvarg);
    if (!clearable_type(vt))
        return DISP_E_BADVARTYPE;
    if ((vt & (VT_BYREF | VT_ARRAY)) == VT_ARRAY) {
        /* a locked array stays, and so does the variant that holds it */
        HRESULT hr = SafeArrayDestroy(V_ARRAY(pvarg));
        if (FAILED(hr))
            return hr;
    }
    if (!(vt & (VT_BYREF | VT_ARRAY))) {
        switch (vt) {
        case VT_BSTR:
            SysFreeString(V_BSTR(pvarg));
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            if (V_UNKNOWN(pvarg))
                V_UNKNOWN(pvarg)->lpVtbl->Release(V_UNKNOWN(pvarg));
            break;
        default:
            break;
        }
    }
    /* the value is left as it was: only the type changes */
    V_VT(pvarg) = VT_EMPTY;
    return S_OK;
}

HRESULT WINAPI VariantCopy(VARIANTARG *pvargDest, const VARIANTARG *pvargSrc)
{
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    if (!copyable_type(V_VT(pvargSrc)))
        return DISP_E_BADVARTYPE;
    if (pvargDest == pvargSrc)
        return S_OK;
    /* the copy is made before the destination is cleared: the destination
       may hold what the source refers to */
    VARIANT copy;
    std::memcpy(&copy, pvargSrc, sizeof(copy));
    HRESULT hr = own_value(&copy);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    std::memcpy(pvargDest, &copy, sizeof(copy));
    return S_OK;
}

HRESULT WINAPI VariantCopyInd(VARIANT *pvarDest, const VARIANTARG *pvargSrc)
{
    if (!pvarDest || !pvargSrc)
        return E_INVALIDARG;
    if (!(V_VT(pvargSrc) & VT_BYREF))
        return VariantCopy(pvarDest, pvargSrc);
    if (!dereferencable_type(V_VT(pvargSrc)))
        return E_INVALIDARG;
    /* read first: source and destination may be one variant */
    VARIANT value;
    HRESULT hr = read_reference(pvargSrc, &value);
    if (FAILED(hr))
        return hr;
    if (pvarDest != pvargSrc) {
        hr = VariantClear(pvarDest);
        if (FAILED(hr)) {
            VariantClear(&value);
            return hr;
        }
    }
    /* a by-reference source owns nothing, so overwriting it in place loses
       nothing */
    std::memcpy(pvarDest, &value, sizeof(VARIANT));
    return S_OK;
}

HRESULT ole::read_through(const VARIANT *in, VARIANT *copy, const VARIANT **value)
{
    VariantInit(copy);
    *value = in;
    if (!(V_VT(in) & VT_BYREF))
        return S_OK;
    HRESULT hr = VariantCopyInd(copy, in);
    if (SUCCEEDED(hr))
        *value = copy;
    return hr;
}
