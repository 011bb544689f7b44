// The life of a variant over the whole type space: which of the 65536
// types VariantClear, VariantCopy and VariantCopyInd accept, that a refused
// call leaves both variants as they were, that nothing is followed but a
// reference the rules allow, and that object references are neither lost
// nor leaked when a copy fails.
#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <string>

#include "check.h"

namespace {

const VARTYPE flags_mask = 0xF000;

/* The rules, stated apart from the library's own code. */
bool base_is_value(VARTYPE base)
{
    return base <= VT_DECIMAL || (base >= VT_I1 && base <= VT_UINT) || base == VT_RECORD || base == VT_CLSID;
}

bool clearable(VARTYPE vt)
{
    VARTYPE base = vt & VT_TYPEMASK, extra = vt & flags_mask;
    if (extra != 0 && extra != VT_ARRAY && extra != VT_BYREF && extra != (VT_ARRAY | VT_BYREF))
        return false;
    if (base <= VT_NULL && extra)
        return false;
    return base_is_value(base);
}

bool copyable(VARTYPE vt)
{
    return clearable(vt) && (vt & VT_TYPEMASK) != VT_CLSID;
}

HRESULT expected_copyind(VARTYPE vt)
{
    if (!(vt & VT_BYREF))
        return copyable(vt) ? S_OK : DISP_E_BADVARTYPE;
    if (vt & (VT_VECTOR | VT_RESERVED))
        return E_INVALIDARG;
    if (vt & VT_ARRAY)
        return copyable(vt & ~VT_BYREF) ? S_OK : E_INVALIDARG;
    VARTYPE base = vt & VT_TYPEMASK;
    return (base >= VT_I2 && base <= VT_DECIMAL) || (base >= VT_I1 && base <= VT_UINT) ? S_OK : E_INVALIDARG;
}

bool all_zero(const void *p, size_t n)
{
    const unsigned char *b = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; i++)
        if (b[i])
            return false;
    return true;
}

std::string hex(unsigned v)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%X", v);
    return text;
}

/* Every type, zeroed; a reference points at zeroed storage, which reads
   as an empty variant, a NULL string, object or array, or a zero number. */
void type_space()
{
    alignas(8) unsigned char storage[64];
    int wrong = 0;
    for (unsigned t = 0; t <= 0xFFFF; t++) {
        VARTYPE vt = static_cast<VARTYPE>(t);
        std::memset(storage, 0, sizeof(storage));
        VARIANT v, d;

        std::memset(&v, 0, sizeof(v));
        V_VT(&v) = vt;
        HRESULT hr = VariantClear(&v);
        bool good = clearable(vt) ? hr == S_OK && V_VT(&v) == VT_EMPTY : hr == DISP_E_BADVARTYPE && V_VT(&v) == vt;
        good = good && all_zero(reinterpret_cast<char *>(&v) + 2, sizeof(v) - 2);
        if (!CHECK_MSG(good, "VariantClear of " + hex(vt) + ": " + hex(hr)) && ++wrong > 20)
            return;

        std::memset(&v, 0, sizeof(v));
        V_VT(&v) = vt;
        std::memset(&d, 0x55, sizeof(d));
        V_VT(&d) = VT_I4;
        VARIANT before = d;
        hr = VariantCopy(&d, &v);
        good = copyable(vt) ? hr == S_OK && V_VT(&d) == vt && all_zero(&d.lVal, 8)
                            : hr == DISP_E_BADVARTYPE && std::memcmp(&d, &before, sizeof(d)) == 0;
        if (!CHECK_MSG(good, "VariantCopy from " + hex(vt) + ": " + hex(hr)) && ++wrong > 20)
            return;

        std::memset(&v, 0, sizeof(v));
        V_VT(&v) = vt;
        if (vt & VT_BYREF)
            V_BYREF(&v) = storage;
        std::memset(&d, 0x55, sizeof(d));
        V_VT(&d) = VT_I4;
        before = d;
        HRESULT expected = expected_copyind(vt);
        hr = VariantCopyInd(&d, &v);
        VARTYPE result = vt == (VT_VARIANT | VT_BYREF) ? static_cast<VARTYPE>(VT_EMPTY)
                                                        : static_cast<VARTYPE>(vt & ~VT_BYREF);
        good = hr == expected && (hr == S_OK ? V_VT(&d) == result : std::memcmp(&d, &before, sizeof(d)) == 0) &&
               all_zero(storage, sizeof(storage));
        if (!CHECK_MSG(good, "VariantCopyInd from " + hex(vt) + ": " + hex(hr)) && ++wrong > 20)
            return;
    }
}

/* A counting object: the method table first.  A reference taken after the
   last one was released is a use of a freed object. */
struct counter {
    const IUnknownVtbl *vtbl;
    LONG ref;
    bool used_after_release;
};

HRESULT STDMETHODCALLTYPE counter_query(IUnknown *, REFIID, void **ppv)
{
    *ppv = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE counter_addref(IUnknown *This)
{
    counter *c = reinterpret_cast<counter *>(This);
    if (c->ref == 0)
        c->used_after_release = true;
    return ++c->ref;
}
ULONG STDMETHODCALLTYPE counter_release(IUnknown *This)
{
    return --reinterpret_cast<counter *>(This)->ref;
}
const IUnknownVtbl counter_vtbl = {counter_query, counter_addref, counter_release};

/* A refused copy leaves the destination alone and takes no reference. */
void refused_copies()
{
    counter obj = {&counter_vtbl, 1, false};
    IUnknown *unk = reinterpret_cast<IUnknown *>(&obj);
    VARIANT src, dst, before;

    V_VT(&src) = VT_UNKNOWN;
    V_UNKNOWN(&src) = unk;
    std::memset(&dst, 0, sizeof(dst));
    V_VT(&dst) = VT_I4 | VT_VECTOR;
    before = dst;
    CHECK(VariantCopy(&dst, &src) == DISP_E_BADVARTYPE && obj.ref == 1 && std::memcmp(&dst, &before, 16) == 0);

    V_VT(&src) = VT_UNKNOWN | VT_BYREF;
    V_UNKNOWNREF(&src) = &unk;
    CHECK(VariantCopyInd(&dst, &src) == DISP_E_BADVARTYPE && obj.ref == 1 && std::memcmp(&dst, &before, 16) == 0);

    /* the copy is taken before the destination is cleared: here the
       destination holds the object's only reference */
    V_VT(&src) = VT_UNKNOWN;
    V_UNKNOWN(&src) = unk;
    V_VT(&dst) = VT_UNKNOWN;
    V_UNKNOWN(&dst) = unk;
    CHECK(VariantCopy(&dst, &src) == S_OK && obj.ref == 1 && !obj.used_after_release && V_UNKNOWN(&dst) == unk);
    V_VT(&src) = VT_UNKNOWN | VT_BYREF;
    V_UNKNOWNREF(&src) = &unk;
    CHECK(VariantCopyInd(&dst, &src) == S_OK && obj.ref == 1 && !obj.used_after_release && V_UNKNOWN(&dst) == unk);
    CHECK(VariantClear(&dst) == S_OK && obj.ref == 0);

    /* a copy onto itself copies nothing */
    V_VT(&src) = VT_BSTR;
    V_BSTR(&src) = SysAllocString(u"same");
    BSTR text = V_BSTR(&src);
    CHECK(VariantCopy(&src, &src) == S_OK && V_BSTR(&src) == text);
    VariantClear(&src);
}

/* VariantCopyInd follows one reference to a variant and the plain
   reference inside it, nothing further; a NULL reference is refused. */
void references()
{
    VARIANT src, dst, inner, middle, before;
    BSTR text = SysAllocString(u"inner");

    V_VT(&inner) = VT_BSTR;
    V_BSTR(&inner) = text;
    V_VT(&src) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&src) = &inner;
    CHECK(VariantCopyInd(&src, &src) == S_OK && V_VT(&src) == VT_BSTR && V_BSTR(&src) != text &&
          SysStringLen(V_BSTR(&src)) == 5 && V_BSTR(&inner) == text);
    VariantClear(&src);

    V_VT(&middle) = VT_BSTR | VT_BYREF;
    V_BSTRREF(&middle) = &text;
    V_VT(&src) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&src) = &middle;
    VariantInit(&dst);
    CHECK(VariantCopyInd(&dst, &src) == S_OK && V_VT(&dst) == VT_BSTR && V_BSTR(&dst) != text &&
          std::memcmp(V_BSTR(&dst), u"inner", 12) == 0);
    VariantClear(&dst);

    /* refused: the destination is left as it was */
    static const struct {
        VARTYPE inner_vt;
        HRESULT hr;
    } refused[] = {
        {VT_VARIANT | VT_BYREF, E_INVALIDARG},
        {VT_RECORD | VT_BYREF, E_INVALIDARG},
        {VT_I4 | VT_VECTOR | VT_BYREF, E_INVALIDARG},
        {VT_CLSID, DISP_E_BADVARTYPE},
        {15, DISP_E_BADVARTYPE},
        {VT_I4 | VT_VECTOR, DISP_E_BADVARTYPE},
    };
    alignas(8) unsigned char storage[16] = {};
    for (const auto &r : refused) {
        std::memset(&middle, 0, sizeof(middle));
        V_VT(&middle) = r.inner_vt;
        if (r.inner_vt & VT_BYREF)
            V_BYREF(&middle) = storage;
        V_VT(&src) = VT_VARIANT | VT_BYREF;
        V_VARIANTREF(&src) = &middle;
        V_VT(&dst) = VT_I2;
        V_I2(&dst) = 7;
        before = dst;
        HRESULT hr = VariantCopyInd(&dst, &src);
        CHECK_MSG(hr == r.hr && std::memcmp(&dst, &before, 16) == 0,
                  "a reference to a variant of type " + hex(r.inner_vt) + ": " + hex(hr));
    }

    /* the vector and top bits refuse a reference whatever else it is */
    static const VARTYPE bad_refs[] = {VT_ARRAY | VT_VECTOR | VT_BYREF | VT_I4, VT_ARRAY | VT_RESERVED | VT_BYREF | VT_I4,
                                       VT_I4 | VT_VECTOR | VT_BYREF, VT_ARRAY | VT_BYREF | 15,
                                       VT_ARRAY | VT_BYREF | VT_CLSID, VT_ARRAY | VT_BYREF | VT_EMPTY};
    for (VARTYPE vt : bad_refs) {
        V_VT(&src) = vt;
        V_BYREF(&src) = storage;
        VariantInit(&dst);
        CHECK_MSG(VariantCopyInd(&dst, &src) == E_INVALIDARG && V_VT(&dst) == VT_EMPTY, "reference " + hex(vt));
    }

    V_VT(&src) = VT_I4 | VT_BYREF;
    V_BYREF(&src) = nullptr;
    CHECK(VariantCopyInd(&dst, &src) == E_INVALIDARG);
    V_VT(&src) = VT_VARIANT | VT_BYREF;
    CHECK(VariantCopyInd(&dst, &src) == E_INVALIDARG);
    SysFreeString(text);
}

} // namespace

int main()
{
    type_space();
    refused_copies();
    references();
    return check::summary("oleaut32_lifecycle");
}
