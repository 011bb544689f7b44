// Variants: initialisation, clearing, copies and the change of type, which
// goes through the same engine as the Var<T>From<S> exports.

#include "engine.h"
#include "date.h"
#include "safearray.h"

#include <cstring>

namespace ole {

/* Whether vt may be the source of a change of type: the scalar types up to
   VT_UINT (not 15), VT_RECORD, with VT_BYREF and VT_ARRAY as the only
   modifiers; VT_EMPTY and VT_NULL take no modifier, VT_VARIANT needs one.
   (Clearing and copying have rules of their own, below.) */
static bool valid_variant_type(VARTYPE vt)
{
    VARTYPE base = vt & VT_TYPEMASK;
    VARTYPE extra = vt & ~VT_TYPEMASK;
    if (extra & ~(VT_ARRAY | VT_BYREF))
        return false;
    if (base == VT_RECORD)
        return true;
    if (base >= VT_VOID || base == 15)
        return false;
    if (base <= VT_NULL && extra)
        return false;
    if (base == VT_VARIANT && !extra)
        return false;
    return true;
}

/* Size of the value that a by-reference variant of base type vt points
   at, for the types that are copied as plain bytes; 0 for the others. */
static size_t plain_size(VARTYPE base)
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

HRESULT whole_from_variant(const VARIANT *v, LCID lcid, whole *w, bool *bool_cast)
{
    *bool_cast = false;
    switch (V_VT(v)) {
    case VT_EMPTY:
        *w = whole_from_i64(0);
        return S_OK;
    case VT_I1:
        *w = whole_from_i64(V_I1(v));
        return S_OK;
    case VT_I2:
        *w = whole_from_i64(V_I2(v));
        return S_OK;
    case VT_I4:
    case VT_INT:
        *w = whole_from_i64(V_I4(v));
        return S_OK;
    case VT_I8:
        *w = whole_from_i64(V_I8(v));
        return S_OK;
    case VT_UI1:
        *w = whole_from_u64(V_UI1(v));
        return S_OK;
    case VT_UI2:
        *w = whole_from_u64(V_UI2(v));
        return S_OK;
    case VT_UI4:
    case VT_UINT:
        *w = whole_from_u64(V_UI4(v));
        return S_OK;
    case VT_UI8:
        *w = whole_from_u64(V_UI8(v));
        return S_OK;
    case VT_BOOL:
        *w = whole_from_i64(V_BOOL(v));
        *bool_cast = true;
        return S_OK;
    case VT_R4:
        return whole_from_double(V_R4(v), w);
    case VT_R8:
        return whole_from_double(V_R8(v), w);
    case VT_DATE:
        return whole_from_double(V_DATE(v), w);
    case VT_CY:
        *w = whole_from_cy(V_CY(v).int64);
        return S_OK;
    case VT_DECIMAL:
        return whole_from_dec(&V_DECIMAL(v), w);
    case VT_BSTR: {
        NUMPARSE np;
        BYTE digits[string_digits];
        HRESULT hr = parse_string(V_BSTR(v), lcid, 0, &np, digits);
        if (FAILED(hr))
            return hr;
        *w = whole_from_digits(&np, digits);
        return S_OK;
    }
    default:
        return valid_variant_type(V_VT(v)) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    }
}

/* Stores a whole into a variant of integer type vt. */
static HRESULT store_variant_int(const whole &w, bool bool_cast, VARTYPE vt, VARIANT *out)
{
    HRESULT hr;
    if (bool_cast) {
        /* a VARIANT_BOOL is cast, as by the Var<T>FromBool exports */
        SHORT b = static_cast<SHORT>(w.neg ? -static_cast<int>(w.mag) : static_cast<int>(w.mag));
        switch (vt) {
        case VT_I1: V_I1(out) = static_cast<signed char>(b); break;
        case VT_UI1: V_UI1(out) = static_cast<BYTE>(b); break;
        case VT_I2: V_I2(out) = b; break;
        case VT_UI2: V_UI2(out) = static_cast<USHORT>(b); break;
        case VT_I4: case VT_INT: V_I4(out) = b; break;
        case VT_UI4: case VT_UINT: V_UI4(out) = static_cast<ULONG>(static_cast<LONG>(b)); break;
        case VT_I8: V_I8(out) = b; break;
        case VT_UI8: V_UI8(out) = static_cast<ULONG64>(static_cast<LONG64>(b)); break;
        }
        V_VT(out) = vt;
        return S_OK;
    }
    switch (vt) {
    case VT_I1: hr = store_int(w, &V_I1(out)); break;
    case VT_UI1: hr = store_int(w, &V_UI1(out)); break;
    case VT_I2: hr = store_int(w, &V_I2(out)); break;
    case VT_UI2: hr = store_int(w, &V_UI2(out)); break;
    case VT_I4: case VT_INT: hr = store_int(w, &V_I4(out)); break;
    case VT_UI4: case VT_UINT: hr = store_int(w, &V_UI4(out)); break;
    case VT_I8: hr = store_int(w, &V_I8(out)); break;
    case VT_UI8: hr = store_int(w, &V_UI8(out)); break;
    default: return DISP_E_TYPEMISMATCH;
    }
    if (SUCCEEDED(hr))
        V_VT(out) = vt;
    return hr;
}

/* Stores an integer value (a whole with no fraction) into a variant of a
   non-integer type: exact for VT_R8, VT_CY and VT_DECIMAL, one rounding
   for VT_R4, the date range for VT_DATE, decimal digits for VT_BSTR. */
static HRESULT store_variant_exact(const whole &w, VARTYPE vt, LCID lcid, VARIANT *out)
{
    if (w.huge)
        return DISP_E_OVERFLOW;
    switch (vt) {
    case VT_R4:
        V_R4(out) = w.neg ? -static_cast<float>(w.mag) : static_cast<float>(w.mag);
        break;
    case VT_R8:
        V_R8(out) = w.neg ? -static_cast<double>(w.mag) : static_cast<double>(w.mag);
        break;
    case VT_DATE: {
        double d = w.neg ? -static_cast<double>(w.mag) : static_cast<double>(w.mag);
        if (!date_in_range(d))
            return DISP_E_OVERFLOW;
        V_DATE(out) = d;
        break;
    }
    case VT_CY: {
        const uint64_t limit = (w.neg ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull) / 10000;
        if (w.mag > limit)
            return DISP_E_OVERFLOW;
        int64_t scaled = static_cast<int64_t>(w.mag) * 10000;
        V_CY(out).int64 = w.neg ? -scaled : scaled;
        break;
    }
    case VT_DECIMAL: {
        DECIMAL *d = &V_DECIMAL(out);
        d->scale = 0;
        d->sign = w.neg && w.mag ? DECIMAL_NEG : 0;
        d->Hi32 = 0;
        d->Lo64 = w.mag;
        break;
    }
    case VT_BOOL:
        V_BOOL(out) = w.mag ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_BSTR: {
        OLECHAR text[32];
        int n = 0;
        if (w.neg && w.mag) {
            const WCHAR *sign = numbers_of(lcid)->negative;
            for (int i = 0; sign[i]; i++)
                text[n++] = sign[i];
        }
        OLECHAR reversed[24];
        int r = 0;
        uint64_t m = w.mag;
        do {
            reversed[r++] = static_cast<OLECHAR>('0' + m % 10);
            m /= 10;
        } while (m);
        while (r)
            text[n++] = reversed[--r];
        BSTR s = SysAllocStringLen(text, n);
        if (!s)
            return E_OUTOFMEMORY;
        V_BSTR(out) = s;
        break;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
    V_VT(out) = vt;
    return S_OK;
}

/* Whether a variant of type vt holds zero, for the VT_BOOL target of the
   floating, currency and decimal sources. */
static HRESULT truth_of(const VARIANT *v, bool *nonzero)
{
    switch (V_VT(v)) {
    case VT_R4: *nonzero = V_R4(v) != 0.0f; return S_OK;
    case VT_R8: *nonzero = V_R8(v) != 0.0; return S_OK;
    case VT_DATE: *nonzero = V_DATE(v) != 0.0; return S_OK;
    case VT_CY: *nonzero = V_CY(v).int64 != 0; return S_OK;
    case VT_DECIMAL:
        if (!dec_valid(&V_DECIMAL(v)))
            return E_INVALIDARG;
        *nonzero = V_DECIMAL(v).Hi32 || V_DECIMAL(v).Lo64;
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

/* Reads the value property of a dispatch object. */
static HRESULT dispatch_value(IDispatch *disp, LCID lcid, VARIANT *result)
{
    if (!disp)
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS params = {nullptr, nullptr, 0, 0};
    static const IID iid_null = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    VariantInit(result);
    return disp->lpVtbl->Invoke(disp, DISPID_VALUE, iid_null, lcid, DISPATCH_PROPERTYGET, &params, result, nullptr,
                                nullptr);
}

static bool is_integer_type(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

/* The change of type into `out` (which holds nothing that needs freeing):
   the source is not by reference. */
static HRESULT change(const VARIANT *src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT *out)
{
    VARTYPE from = V_VT(src);
    if ((from | vt) & VT_ARRAY)
        return change_array(src, vt, out);
    if (from == vt)
        return VariantCopy(out, src);
    if (vt == VT_EMPTY || vt == VT_NULL) {
        /* an error value has no empty or null form, and a null none that is
           empty */
        if (from == VT_ERROR || from == VT_NULL)
            return DISP_E_TYPEMISMATCH;
        V_VT(out) = vt;
        return S_OK;
    }
    if (from == VT_NULL)
        return DISP_E_TYPEMISMATCH;
    if (from == VT_EMPTY && vt == VT_BSTR) {
        /* an empty variant is the empty string */
        V_BSTR(out) = SysAllocStringLen(nullptr, 0);
        if (!V_BSTR(out))
            return E_OUTOFMEMORY;
        V_VT(out) = VT_BSTR;
        return S_OK;
    }
    if (from == VT_BOOL && vt == VT_BSTR && (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))) {
        /* a word: the locale's with VARIANT_LOCALBOOL, else the English one */
        V_BSTR(out) = SysAllocString(bool_word(V_BOOL(src) != 0, lcid, (flags & VARIANT_LOCALBOOL) != 0));
        if (!V_BSTR(out))
            return E_OUTOFMEMORY;
        V_VT(out) = VT_BSTR;
        return S_OK;
    }
    if (from == VT_DISPATCH && vt != VT_UNKNOWN) {
        if (flags & VARIANT_NOVALUEPROP)
            return DISP_E_TYPEMISMATCH;
        VARIANT value;
        HRESULT hr = dispatch_value(V_DISPATCH(src), lcid, &value);
        if (FAILED(hr))
            return hr;
        if (V_VT(&value) == VT_DISPATCH || V_VT(&value) == VT_UNKNOWN || (V_VT(&value) & VT_BYREF))
            hr = DISP_E_TYPEMISMATCH;
        else
            hr = change(&value, lcid, flags, vt, out);
        VariantClear(&value);
        return hr;
    }
    if ((from == VT_UNKNOWN || from == VT_DISPATCH) && (vt == VT_UNKNOWN || vt == VT_DISPATCH)) {
        IUnknown *unk = V_UNKNOWN(src);
        if (!unk) {
            V_VT(out) = vt;
            V_UNKNOWN(out) = nullptr;
            return S_OK;
        }
        void *got = nullptr;
        HRESULT hr = unk->lpVtbl->QueryInterface(unk, vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &got);
        if (FAILED(hr))
            return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
        V_VT(out) = vt;
        V_UNKNOWN(out) = static_cast<IUnknown *>(got);
        return S_OK;
    }
    if (is_integer_type(vt)) {
        whole w;
        bool bool_cast;
        HRESULT hr = whole_from_variant(src, lcid, &w, &bool_cast);
        if (FAILED(hr))
            return hr;
        return store_variant_int(w, bool_cast, vt, out);
    }
    if (is_integer_type(from) || from == VT_BOOL || from == VT_EMPTY) {
        whole w;
        bool bool_cast;
        HRESULT hr = whole_from_variant(src, lcid, &w, &bool_cast);
        if (FAILED(hr))
            return hr;
        return store_variant_exact(w, vt, lcid, out);
    }
    if (vt == VT_BOOL) {
        bool nonzero;
        HRESULT hr = truth_of(src, &nonzero);
        if (FAILED(hr))
            return hr;
        V_VT(out) = VT_BOOL;
        V_BOOL(out) = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    /* the floating, currency, decimal and string targets of the other
       sources are not built yet */
    return DISP_E_TYPEMISMATCH;
}

HRESULT from_dispatch(IDispatch *disp, LCID lcid, VARTYPE vt, void *out)
{
    VARIANT value, result;
    HRESULT hr = dispatch_value(disp, lcid, &value);
    if (FAILED(hr))
        return hr;
    VariantInit(&result);
    hr = VariantChangeTypeEx(&result, &value, lcid, 0, vt);
    VariantClear(&value);
    if (FAILED(hr))
        return hr;
    size_t size = plain_size(vt);
    std::memcpy(out, &result.lVal, size);
    return S_OK;
}

} // namespace ole

HRESULT ole_from_dispatch(IDispatch *disp, LCID lcid, VARTYPE vt, void *out)
{
    return ole::from_dispatch(disp, lcid, vt, out);
}

using namespace ole;

namespace {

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

/* Whether vt is a type a variant may be changed to: an array of a type a
   variant may hold arrays of, or a scalar type. */
static bool valid_change_target(VARTYPE vt)
{
    if (vt & VT_ARRAY)
        return !(vt & VT_BYREF) && valid_variant_type(vt);
    if (vt & ~VT_TYPEMASK)
        return false;
    if (vt == VT_RECORD)
        return true;
    return vt < VT_VOID && vt != 15;
}

HRESULT WINAPI VariantChangeTypeEx(VARIANTARG *pvargDest, const VARIANTARG *pvarSrc, LCID lcid, USHORT wFlags,
                                   VARTYPE vt)
{
    if (!pvargDest || !pvarSrc)
        return E_INVALIDARG;
    if (!valid_variant_type(V_VT(pvarSrc)) || !valid_change_target(vt))
        return DISP_E_BADVARTYPE;
    VARIANT source;
    VariantInit(&source);
    const VARIANT *from = pvarSrc;
    if (V_VT(pvarSrc) & VT_BYREF) {
        HRESULT hr = VariantCopyInd(&source, pvarSrc);
        if (FAILED(hr))
            return hr;
        from = &source;
    }
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = change(from, lcid, wFlags, vt, &result);
    VariantClear(&source);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    std::memcpy(pvargDest, &result, sizeof(VARIANT));
    return S_OK;
}

HRESULT WINAPI VariantChangeType(VARIANTARG *pvargDest, const VARIANTARG *pvarSrc, USHORT wFlags, VARTYPE vt)
{
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
