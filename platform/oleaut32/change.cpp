// The change of type of a variant: one engine for every source and target
// type.  The types are checked first; a by-reference source is read
// through its reference and a dispatch object through its value property;
// then the core of the target's kind converts the value, each reading the
// source its own exact way: the integer targets through a `whole`, the
// floating and date targets through a `real`, currency, decimals, booleans
// and text through theirs.  The result is built apart and stored only when
// it is complete: a failure leaves the destination as it was, and source
// and destination may be one variant.

#include "date.h"
#include "engine.h"
#include "real.h"
#include "safearray.h"

#include <cstring>

namespace ole {

/* Whether vt may be the source of a change of type: the scalar types up
   to VT_UINT (not 15), VT_RECORD, with VT_BYREF and VT_ARRAY as the only
   modifiers; VT_EMPTY and VT_NULL take no modifier, VT_VARIANT needs one.
   (Clearing and copying have rules of their own, variant.cpp.) */
bool valid_variant_type(VARTYPE vt)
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

namespace {

/* Whether vt is a type a variant may be changed to: an array of a type a
   variant may hold arrays of, or a type up to VT_UINT (not 15), or
   VT_RECORD. */
bool valid_change_target(VARTYPE vt)
{
    if (vt & VT_ARRAY)
        return !(vt & VT_BYREF) && valid_variant_type(vt);
    if (vt & ~VT_TYPEMASK)
        return false;
    if (vt == VT_RECORD)
        return true;
    return vt < VT_VOID && vt != 15;
}

bool is_integer_type(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

/* The types that hold a number, a date, a boolean or a text: the sources
   and targets of the scalar conversions. */
bool is_scalar_type(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BSTR: case VT_BOOL: case VT_DECIMAL:
        return true;
    default:
        return is_integer_type(vt);
    }
}

/* Integer targets: the whole, rounded half to even and range checked; a
   VARIANT_BOOL is cast as by the Var<T>FromBool exports. */
HRESULT to_integer(const VARIANT *src, LCID lcid, VARTYPE vt, VARIANT *out)
{
    whole w;
    bool bool_cast;
    HRESULT hr = whole_from_variant(src, lcid, &w, &bool_cast);
    if (FAILED(hr))
        return hr;
    if (bool_cast) {
        SHORT b = V_BOOL(src);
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
    } else {
        switch (vt) {
        case VT_I1: hr = store_int(w, &V_I1(out)); break;
        case VT_UI1: hr = store_int(w, &V_UI1(out)); break;
        case VT_I2: hr = store_int(w, &V_I2(out)); break;
        case VT_UI2: hr = store_int(w, &V_UI2(out)); break;
        case VT_I4: case VT_INT: hr = store_int(w, &V_I4(out)); break;
        case VT_UI4: case VT_UINT: hr = store_int(w, &V_UI4(out)); break;
        case VT_I8: hr = store_int(w, &V_I8(out)); break;
        case VT_UI8: hr = store_int(w, &V_UI8(out)); break;
        }
    }
    return hr;
}

/* Floating and date targets: the real, rounded once; a text becomes a
   date as VarDateFromStr reads it. */
HRESULT to_real(const VARIANT *src, LCID lcid, VARTYPE vt, VARIANT *out)
{
    if (V_VT(src) == VT_BSTR && vt == VT_DATE)
        return date_from_text(V_BSTR(src), lcid, &V_DATE(out));
    real r;
    HRESULT hr = real_from_variant(src, lcid, &r);
    if (FAILED(hr))
        return hr;
    switch (vt) {
    case VT_R4: return store_r4(r, &V_R4(out));
    case VT_R8: return store_r8(r, &V_R8(out));
    default: return store_date(r, &V_DATE(out));
    }
}

HRESULT to_currency(const VARIANT *src, LCID lcid, VARIANT *out)
{
    switch (V_VT(src)) {
    case VT_R4: return cy_from_real(V_R4(src), &V_CY(out));
    case VT_R8: return cy_from_real(V_R8(src), &V_CY(out));
    case VT_DATE: return cy_from_real(V_DATE(src), &V_CY(out));
    case VT_DECIMAL: return cy_from_dec(&V_DECIMAL(src), &V_CY(out));
    case VT_BSTR: return cy_from_text(V_BSTR(src), lcid, &V_CY(out));
    default: {
        /* the integers, a VARIANT_BOOL by its 16-bit value, VT_EMPTY */
        whole w;
        bool bool_cast;
        HRESULT hr = whole_from_variant(src, lcid, &w, &bool_cast);
        return FAILED(hr) ? hr : cy_from_units(w, &V_CY(out));
    }
    }
}

/* The DECIMAL covers the type word: the caller writes the type after it. */
HRESULT to_decimal(const VARIANT *src, LCID lcid, VARIANT *out)
{
    DECIMAL *d = &V_DECIMAL(out);
    switch (V_VT(src)) {
    case VT_R4: return dec_from_real(V_R4(src), 7, d);
    case VT_R8: return dec_from_real(V_R8(src), 15, d);
    case VT_DATE: return dec_from_real(V_DATE(src), 15, d);
    case VT_CY: return VarDecFromCy(V_CY(src), d);
    case VT_BSTR: return VarDecFromStr(V_BSTR(src), lcid, 0, d);
    default: {
        /* the integers, VT_EMPTY, and a VARIANT_BOOL by its 16-bit value
           (VarDecFromBool makes every true value -1) */
        whole w;
        bool bool_cast;
        HRESULT hr = whole_from_variant(src, lcid, &w, &bool_cast);
        return FAILED(hr) ? hr : dec_from_int(w, d);
    }
    }
}

/* Every number that is not zero is true. */
HRESULT to_bool(const VARIANT *src, LCID lcid, USHORT flags, VARIANT *out)
{
    bool nonzero;
    switch (V_VT(src)) {
    case VT_R4: nonzero = V_R4(src) != 0.0f; break;
    case VT_R8: nonzero = V_R8(src) != 0.0; break;
    case VT_DATE: nonzero = V_DATE(src) != 0.0; break;
    case VT_CY: nonzero = V_CY(src).int64 != 0; break;
    case VT_DECIMAL: return bool_from_dec(&V_DECIMAL(src), &V_BOOL(out));
    case VT_BSTR: return bool_from_text(V_BSTR(src), lcid, flags & VARIANT_LOCALBOOL, &V_BOOL(out));
    default: {
        whole w;
        bool bool_cast;
        HRESULT hr = whole_from_variant(src, lcid, &w, &bool_cast);
        if (FAILED(hr))
            return hr;
        nonzero = w.mag != 0;
        break;
    }
    }
    V_BOOL(out) = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

/* Text: a number as VarBstrFrom<S> writes it, a date in the locale's
   formats (both parts with VARIANT_USE_NLS), a boolean as its number or,
   with VARIANT_ALPHABOOL or VARIANT_LOCALBOOL, as a word; VT_EMPTY is the
   empty string. */
HRESULT to_text(const VARIANT *src, LCID lcid, USHORT flags, VARIANT *out)
{
    BSTR *s = &V_BSTR(out);
    switch (V_VT(src)) {
    case VT_EMPTY:
        *s = SysAllocStringLen(nullptr, 0);
        return *s ? S_OK : E_OUTOFMEMORY;
    case VT_R4: return real_text(V_R4(src), 7, lcid, s);
    case VT_R8: return real_text(V_R8(src), 15, lcid, s);
    case VT_DATE:
        return date_text(V_DATE(src), lcid, flags & VARIANT_USE_NLS ? date_parts_both : date_parts_natural, s);
    case VT_CY: {
        whole w = whole_from_i64(V_CY(src).int64);
        return exact_text(w.neg, 0, w.mag, -4, lcid, s);
    }
    case VT_DECIMAL: {
        const DECIMAL &d = V_DECIMAL(src);
        if (!dec_valid(&d))
            return E_INVALIDARG;
        return exact_text((d.sign & DECIMAL_NEG) != 0, d.Hi32, d.Lo64, -d.scale, lcid, s);
    }
    case VT_BOOL:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) {
            *s = SysAllocString(bool_word(V_BOOL(src) != 0, lcid, (flags & VARIANT_LOCALBOOL) != 0));
            return *s ? S_OK : E_OUTOFMEMORY;
        }
        [[fallthrough]];
    default: {
        whole w;
        bool bool_cast;
        HRESULT hr = whole_from_variant(src, lcid, &w, &bool_cast);
        return FAILED(hr) ? hr : exact_text(w.neg, 0, w.mag, 0, lcid, s);
    }
    }
}

/* A scalar source (not the target's own type) into a scalar target. */
HRESULT change_scalar(const VARIANT *src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT *out)
{
    HRESULT hr;
    if (is_integer_type(vt))
        hr = to_integer(src, lcid, vt, out);
    else {
        switch (vt) {
        case VT_R4: case VT_R8: case VT_DATE: hr = to_real(src, lcid, vt, out); break;
        case VT_CY: hr = to_currency(src, lcid, out); break;
        case VT_DECIMAL: hr = to_decimal(src, lcid, out); break;
        case VT_BOOL: hr = to_bool(src, lcid, flags, out); break;
        default: hr = to_text(src, lcid, flags, out); break;
        }
    }
    if (SUCCEEDED(hr))
        V_VT(out) = vt;
    return hr;
}

/* VT_UNKNOWN and VT_DISPATCH from each other: the interface asked of the
   object, which adds the reference the result holds.  A NULL object stays
   NULL. */
HRESULT change_object(const VARIANT *src, VARTYPE vt, VARIANT *out)
{
    if (V_VT(src) != VT_UNKNOWN && V_VT(src) != VT_DISPATCH)
        return DISP_E_TYPEMISMATCH;
    IUnknown *unk = V_UNKNOWN(src);
    void *got = nullptr;
    if (unk) {
        HRESULT hr = unk->lpVtbl->QueryInterface(unk, vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &got);
        if (FAILED(hr))
            return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
    }
    V_VT(out) = vt;
    V_UNKNOWN(out) = static_cast<IUnknown *>(got);
    return S_OK;
}

/* The value property of a dispatch object: Invoke of DISPID_VALUE with
   DISPATCH_PROPERTYGET, no arguments, and a result variant of our own. */
HRESULT dispatch_value(IDispatch *disp, LCID lcid, VARIANT *result)
{
    if (!disp)
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS params = {nullptr, nullptr, 0, 0};
    static const IID iid_null = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    std::memset(result, 0, sizeof(*result));
    return disp->lpVtbl->Invoke(disp, DISPID_VALUE, iid_null, lcid, DISPATCH_PROPERTYGET, &params, result, nullptr,
                                nullptr);
}

HRESULT change_value(const VARIANT *src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT *out);

/* A dispatch source into a type that is not an object: its value,
   converted.  A value that is an object or a reference is a type
   mismatch. */
HRESULT change_through_value(const VARIANT *src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT *out)
{
    if (flags & VARIANT_NOVALUEPROP)
        return DISP_E_TYPEMISMATCH;
    VARIANT value;
    HRESULT hr = dispatch_value(V_DISPATCH(src), lcid, &value);
    if (FAILED(hr))
        return hr;
    VARTYPE got = V_VT(&value);
    if (!valid_variant_type(got))
        hr = DISP_E_BADVARTYPE;
    else if ((got & VT_BYREF) || got == VT_DISPATCH || got == VT_UNKNOWN)
        hr = DISP_E_TYPEMISMATCH;
    else
        hr = change_value(&value, lcid, flags, vt, out);
    VariantClear(&value);
    return hr;
}

/* The change of a source that is not by reference, its type and the
   target checked. */
HRESULT change_value(const VARIANT *src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT *out)
{
    VARTYPE from = V_VT(src);
    /* safe arrays have rules of their own */
    if ((from | vt) & VT_ARRAY)
        return change_array(src, vt, out);
    if (from == vt)
        return VariantCopy(out, src);
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        /* an error value has no empty or null form, and a null none that
           is empty */
        if (from == VT_ERROR || from == VT_NULL)
            return DISP_E_TYPEMISMATCH;
        V_VT(out) = vt;
        return S_OK;
    case VT_ERROR:
    case VT_VARIANT:
    case VT_RECORD:
        return DISP_E_TYPEMISMATCH;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return change_object(src, vt, out);
    default:
        break;
    }
    if (from == VT_DISPATCH)
        return change_through_value(src, lcid, flags, vt, out);
    /* VT_NULL, VT_ERROR, VT_UNKNOWN and records have no number */
    if (!is_scalar_type(from))
        return DISP_E_TYPEMISMATCH;
    return change_scalar(src, lcid, flags, vt, out);
}

} // namespace

HRESULT whole_from_variant(const VARIANT *v, LCID lcid, whole *w, bool *bool_cast)
{
    *bool_cast = false;
    switch (V_VT(v)) {
    case VT_EMPTY: *w = whole_from_i64(0); return S_OK;
    case VT_I1: *w = whole_from_i64(V_I1(v)); return S_OK;
    case VT_I2: *w = whole_from_i64(V_I2(v)); return S_OK;
    case VT_I4: case VT_INT: *w = whole_from_i64(V_I4(v)); return S_OK;
    case VT_I8: *w = whole_from_i64(V_I8(v)); return S_OK;
    case VT_UI1: *w = whole_from_u64(V_UI1(v)); return S_OK;
    case VT_UI2: *w = whole_from_u64(V_UI2(v)); return S_OK;
    case VT_UI4: case VT_UINT: *w = whole_from_u64(V_UI4(v)); return S_OK;
    case VT_UI8: *w = whole_from_u64(V_UI8(v)); return S_OK;
    case VT_BOOL:
        *w = whole_from_i64(V_BOOL(v));
        *bool_cast = true;
        return S_OK;
    case VT_R4: return whole_from_double(V_R4(v), w);
    case VT_R8: return whole_from_double(V_R8(v), w);
    case VT_DATE: return whole_from_double(V_DATE(v), w);
    case VT_CY: *w = whole_from_cy(V_CY(v).int64); return S_OK;
    case VT_DECIMAL: return whole_from_dec(&V_DECIMAL(v), w);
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

HRESULT change_type(const VARIANT *src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT *out)
{
    if (!valid_variant_type(V_VT(src)) || !valid_change_target(vt))
        return DISP_E_BADVARTYPE;
    /* a reference: the value it points at, as a variant of its own */
    VARIANT copy;
    const VARIANT *value;
    HRESULT hr = read_through(src, &copy, &value);
    if (FAILED(hr))
        return hr;
    hr = change_value(value, lcid, flags, vt, out);
    VariantClear(&copy);
    return hr;
}

HRESULT from_dispatch(IDispatch *disp, LCID lcid, VARTYPE vt, void *out)
{
    VARIANT src, result;
    V_VT(&src) = VT_DISPATCH;
    V_DISPATCH(&src) = disp;
    VariantInit(&result);
    HRESULT hr = change_value(&src, lcid, 0, vt, &result);
    if (FAILED(hr))
        return hr;
    switch (vt) {
    case VT_I1: case VT_UI1: std::memcpy(out, &V_UI1(&result), 1); break;
    case VT_I2: case VT_UI2: case VT_BOOL: std::memcpy(out, &V_UI2(&result), 2); break;
    case VT_I4: case VT_UI4: case VT_R4: std::memcpy(out, &V_UI4(&result), 4); break;
    case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: std::memcpy(out, &V_UI8(&result), 8); break;
    case VT_BSTR: std::memcpy(out, &V_BSTR(&result), sizeof(BSTR)); break;
    case VT_DECIMAL: {
        /* the reserved word of the caller's DECIMAL is not written */
        DECIMAL *d = static_cast<DECIMAL *>(out);
        d->scale = V_DECIMAL(&result).scale;
        d->sign = V_DECIMAL(&result).sign;
        d->Hi32 = V_DECIMAL(&result).Hi32;
        d->Lo64 = V_DECIMAL(&result).Lo64;
        break;
    }
    }
    return S_OK;
}

} // namespace ole

using namespace ole;

HRESULT WINAPI VariantChangeTypeEx(VARIANTARG *pvargDest, const VARIANTARG *pvarSrc, LCID lcid, USHORT wFlags,
                                   VARTYPE vt)
{
    if (!pvargDest || !pvarSrc)
        return E_INVALIDARG;
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = change_type(pvarSrc, lcid, wFlags, vt, &result);
    if (FAILED(hr))
        return hr;
    /* only now: the source may be the destination */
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
