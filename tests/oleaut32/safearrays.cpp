// Safe arrays held to what the suite leaves loose: shapes of 1 to 64
// dimensions, bounds and sizes at the 32-bit limits, locked arrays, the
// ownership of every owned element type with exact reference counts,
// copies of records and interfaces, redimensioning, and the arrays that
// variants hold.
#include <windows.h>
#include <oleauto.h>

#include <climits>
#include <cstring>
#include <string>

#include "check.h"

namespace {

/* A counting object; its address is its IUnknown (and IDispatch, whose
   first three slots are the same). */
struct counted {
    const IUnknownVtbl *vtbl;
    LONG refs;
};

HRESULT STDMETHODCALLTYPE counted_query(IUnknown *, REFIID, void **ppv)
{
    *ppv = nullptr;
    return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE counted_addref(IUnknown *This)
{
    return ++reinterpret_cast<counted *>(This)->refs;
}
ULONG STDMETHODCALLTYPE counted_release(IUnknown *This)
{
    return --reinterpret_cast<counted *>(This)->refs;
}
const IUnknownVtbl counted_vtbl = {counted_query, counted_addref, counted_release};

IUnknown *as_unknown(counted *c)
{
    return reinterpret_cast<IUnknown *>(c);
}

/* A record description of 8-byte records {LONG value; LONG copies}, which
   counts every call; a copy adds one to the copy count of the record. */
struct record {
    LONG value;
    LONG copies;
};

struct record_info {
    const IRecordInfoVtbl *vtbl;
    LONG refs;
    int clears, copies, sizes, others;
};

record_info *info_of(IRecordInfo *This)
{
    return reinterpret_cast<record_info *>(This);
}

ULONG STDMETHODCALLTYPE ri_addref(IRecordInfo *This)
{
    return ++info_of(This)->refs;
}
ULONG STDMETHODCALLTYPE ri_release(IRecordInfo *This)
{
    return --info_of(This)->refs;
}
HRESULT STDMETHODCALLTYPE ri_clear(IRecordInfo *This, PVOID p)
{
    info_of(This)->clears++;
    static_cast<record *>(p)->value = 0;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE ri_copy(IRecordInfo *This, PVOID from, PVOID to)
{
    info_of(This)->copies++;
    record *r = static_cast<record *>(to);
    *r = *static_cast<record *>(from);
    r->copies++;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE ri_size(IRecordInfo *This, ULONG *size)
{
    info_of(This)->sizes++;
    *size = sizeof(record);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE ri_other(IRecordInfo *This)
{
    info_of(This)->others++;
    return E_NOTIMPL;
}

#define OTHER(slot) reinterpret_cast<decltype(IRecordInfoVtbl::slot)>(ri_other)
const IRecordInfoVtbl ri_vtbl = {
    OTHER(QueryInterface), ri_addref,      ri_release,   OTHER(RecordInit),     ri_clear,
    ri_copy,               OTHER(GetGuid), OTHER(GetName), ri_size,             OTHER(GetTypeInfo),
    OTHER(GetField),       OTHER(GetFieldNoCopy), OTHER(PutField), OTHER(PutFieldNoCopy), OTHER(GetFieldNames),
    OTHER(IsMatchingType), OTHER(RecordCreate), OTHER(RecordCreateCopy), OTHER(RecordDestroy),
};

IRecordInfo *as_info(record_info *r)
{
    return reinterpret_cast<IRecordInfo *>(r);
}

/* Shapes of 1 to 64 dimensions: every bound reads back, the first index
   varies fastest, every index outside its bounds is refused. */
void shapes()
{
    for (UINT dims = 1; dims <= 64; dims++) {
        SAFEARRAYBOUND b[64];
        uint64_t count = 1;
        for (UINT k = 0; k < dims; k++) {
            b[k].cElements = k % 5 == 0 ? 2 : 1;
            b[k].lLbound = static_cast<LONG>(k) - 3;
            count *= b[k].cElements;
        }
        SAFEARRAY *sa = SafeArrayCreate(VT_I4, dims, b);
        if (!CHECK_MSG(sa != nullptr, "create of " + std::to_string(dims) + " dimensions"))
            continue;
        bool bounds_ok = SafeArrayGetDim(sa) == dims;
        for (UINT k = 0; k < dims; k++) {
            LONG lo = 0, hi = 0;
            bounds_ok = bounds_ok && SafeArrayGetLBound(sa, k + 1, &lo) == S_OK && lo == b[k].lLbound &&
                        SafeArrayGetUBound(sa, k + 1, &hi) == S_OK &&
                        hi == b[k].lLbound + static_cast<LONG>(b[k].cElements) - 1;
        }
        LONG dummy;
        bounds_ok = bounds_ok && SafeArrayGetLBound(sa, dims + 1, &dummy) == DISP_E_BADINDEX &&
                    SafeArrayGetUBound(sa, 0, &dummy) == DISP_E_BADINDEX;
        CHECK_MSG(bounds_ok, "bounds of " + std::to_string(dims) + " dimensions");

        /* the last element, and the offset of each dimension's step */
        LONG idx[64];
        for (UINT k = 0; k < dims; k++)
            idx[k] = b[k].lLbound + static_cast<LONG>(b[k].cElements) - 1;
        void *p = nullptr;
        CHECK_MSG(SafeArrayPtrOfIndex(sa, idx, &p) == S_OK &&
                      static_cast<BYTE *>(p) - static_cast<BYTE *>(sa->pvData) == static_cast<int>((count - 1) * 4),
                  "last element of " + std::to_string(dims) + " dimensions");
        bool steps_ok = true;
        uint64_t stride = 1;
        for (UINT k = 0; k < dims; k++) {
            for (UINT j = 0; j < dims; j++)
                idx[j] = b[j].lLbound;
            idx[k] = b[k].lLbound + 1;
            HRESULT hr = SafeArrayPtrOfIndex(sa, idx, &p);
            if (b[k].cElements == 2)
                steps_ok = steps_ok && hr == S_OK &&
                           static_cast<BYTE *>(p) - static_cast<BYTE *>(sa->pvData) == static_cast<int>(stride * 4);
            else
                steps_ok = steps_ok && hr == DISP_E_BADINDEX;
            idx[k] = b[k].lLbound - 1;
            steps_ok = steps_ok && SafeArrayPtrOfIndex(sa, idx, &p) == DISP_E_BADINDEX;
            stride *= b[k].cElements;
        }
        CHECK_MSG(steps_ok, "steps of " + std::to_string(dims) + " dimensions");
        CHECK(SafeArrayDestroy(sa) == S_OK);
    }
}

/* Element counts and sizes at the 32-bit limits: whatever does not fit is
   refused, never allocated short. */
void limits()
{
    struct shape {
        VARTYPE vt;
        UINT dims;
        SAFEARRAYBOUND b[3];
        bool made;
        int line;
    };
    static const shape shapes[] = {
        {VT_UI1, 2, {{0x10000, 0}, {0x10000, 0}}, false, __LINE__},           /* 2^32 elements */
        {VT_UI1, 2, {{0x10000, 0}, {0x10001, 0}}, false, __LINE__},           /* wraps to 2^16 */
        {VT_UI1, 3, {{0x800, 0}, {0x800, 0}, {0x800, 0}}, false, __LINE__},   /* 2^33 */
        {VT_I4, 1, {{0x40000001, 0}}, false, __LINE__},                       /* bytes wrap to 4 */
        {VT_VARIANT, 1, {{0x10000000, 0}}, false, __LINE__},                  /* bytes wrap to 0 */
        {VT_UI1, 1, {{0xFFFFFFFF, 0}}, false, __LINE__},                      /* no such allocation */
        {VT_UI1, 2, {{0, 0}, {0xFFFFFFFF, 0}}, true, __LINE__},               /* empty */
        {VT_I4, 2, {{1000, -5}, {1000, LONG_MAX - 999}}, true, __LINE__},     /* 4 MB */
    };
    for (const shape &s : shapes) {
        SAFEARRAY *sa = SafeArrayCreate(s.vt, s.dims, const_cast<SAFEARRAYBOUND *>(s.b));
        check::that((sa != nullptr) == s.made, __FILE__, s.line, "creation at the limits");
        if (!sa)
            continue;
        /* the last element lies inside the data that was allocated */
        LONG idx[3];
        for (UINT k = 0; k < s.dims; k++)
            idx[k] = static_cast<LONG>(static_cast<ULONG>(s.b[k].lLbound) + s.b[k].cElements - 1);
        void *p = nullptr;
        HRESULT hr = SafeArrayPtrOfIndex(sa, idx, &p);
        if (s.b[0].cElements == 0) {
            check::that(hr == DISP_E_BADINDEX, __FILE__, s.line, "an empty array has no element");
        } else {
            check::that(hr == S_OK, __FILE__, s.line, "last element");
            std::memset(p, 0xAB, sa->cbElements);
        }
        SafeArrayDestroy(sa);
    }
    CHECK(SafeArrayCreateVector(VT_I4, 0, 0x40000001) == nullptr);

    /* lower bounds at both ends of LONG */
    SAFEARRAY *sa = SafeArrayCreateVector(VT_I4, LONG_MAX, 1);
    LONG idx = LONG_MAX, hi = 0, value = 7, got = 0;
    CHECK(sa && SafeArrayGetUBound(sa, 1, &hi) == S_OK && hi == LONG_MAX);
    CHECK(SafeArrayPutElement(sa, &idx, &value) == S_OK && SafeArrayGetElement(sa, &idx, &got) == S_OK && got == 7);
    idx = LONG_MIN;
    CHECK(SafeArrayGetElement(sa, &idx, &got) == DISP_E_BADINDEX);
    SafeArrayDestroy(sa);
    /* the upper bound of an empty dimension is one below its lower bound,
       in 32-bit arithmetic */
    sa = SafeArrayCreateVector(VT_I4, LONG_MIN, 0);
    CHECK(sa && SafeArrayGetUBound(sa, 1, &hi) == S_OK && hi == LONG_MAX);
    SafeArrayDestroy(sa);

    /* a redimension that would overflow leaves the array as it was */
    SAFEARRAYBOUND two[2] = {{0x10000, 0}, {1, 0}};
    sa = SafeArrayCreate(VT_UI1, 2, two);
    SAFEARRAYBOUND wider = {0x10000, 0};
    CHECK(sa && SafeArrayRedim(sa, &wider) == E_INVALIDARG && sa->rgsabound[0].cElements == 1);
    SafeArrayDestroy(sa);

    /* a descriptor of one's own whose size cannot exist gets no data */
    SAFEARRAY *d = nullptr;
    CHECK(SafeArrayAllocDescriptor(2, &d) == S_OK);
    d->cbElements = 4;
    d->rgsabound[0].cElements = 0x10000;
    d->rgsabound[1].cElements = 0x4000;
    CHECK(SafeArrayAllocData(d) == E_INVALIDARG && d->pvData == nullptr);
    CHECK(SafeArrayDestroyDescriptor(d) == S_OK);

    SAFEARRAYBOUND one = {1, 0};
    CHECK(SafeArrayAllocDescriptor(1, nullptr) == E_POINTER);
    CHECK(SafeArrayAllocDescriptor(65535, &d) == S_OK && SafeArrayGetDim(d) == 65535);
    SafeArrayDestroyDescriptor(d);
    CHECK(SafeArrayCreate(VT_I4, 0, &one) == nullptr && SafeArrayCreate(VT_I4, 1, nullptr) == nullptr);
}

/* A locked array survives every attempt to destroy, clear or resize it,
   and its elements with it. */
void locked_arrays()
{
    SAFEARRAY *sa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG idx = 1;
    BSTR s = SysAllocString(u"kept");
    CHECK(SafeArrayPutElement(sa, &idx, s) == S_OK);
    SysFreeString(s);
    CHECK(SafeArrayLock(sa) == S_OK);
    SAFEARRAYBOUND b = {4, 0};
    CHECK(SafeArrayDestroy(sa) == DISP_E_ARRAYISLOCKED && SafeArrayDestroyData(sa) == DISP_E_ARRAYISLOCKED &&
          SafeArrayDestroyDescriptor(sa) == DISP_E_ARRAYISLOCKED && SafeArrayRedim(sa, &b) == DISP_E_ARRAYISLOCKED);
    VARIANT v;
    V_VT(&v) = VT_ARRAY | VT_BSTR;
    V_ARRAY(&v) = sa;
    CHECK(VariantClear(&v) == DISP_E_ARRAYISLOCKED && V_VT(&v) == (VT_ARRAY | VT_BSTR) && V_ARRAY(&v) == sa);
    BSTR got = nullptr;
    CHECK(SafeArrayGetElement(sa, &idx, &got) == S_OK && got && std::memcmp(got, u"kept", 10) == 0);
    SysFreeString(got);
    CHECK(sa->cLocks == 1 && sa->rgsabound[0].cElements == 2);
    CHECK(SafeArrayUnlock(sa) == S_OK && VariantClear(&v) == S_OK && V_VT(&v) == VT_EMPTY);

    /* unlocking below zero and NULL arguments */
    sa = SafeArrayCreateVector(VT_I4, 0, 1);
    void *data = nullptr;
    CHECK(SafeArrayUnaccessData(sa) == E_UNEXPECTED && SafeArrayAccessData(sa, nullptr) == E_INVALIDARG &&
          sa->cLocks == 0);
    CHECK(SafeArrayAccessData(sa, &data) == S_OK && data == sa->pvData && SafeArrayUnaccessData(sa) == S_OK);
    CHECK(SafeArrayDestroy(nullptr) == S_OK && SafeArrayDestroyData(nullptr) == E_INVALIDARG &&
          SafeArrayDestroyDescriptor(nullptr) == E_INVALIDARG);
    SafeArrayDestroy(sa);
}

/* Strings: a put stores a copy and frees the one it replaces; a get hands
   out a copy; NULL is a string too. */
void bstr_elements()
{
    SAFEARRAY *sa = SafeArrayCreateVector(VT_BSTR, 5, 2);
    LONG idx = 5;
    BSTR s = SysAllocStringLen(u"a\0b", 3);
    CHECK(SafeArrayPutElement(sa, &idx, s) == S_OK);
    BSTR held = static_cast<BSTR *>(sa->pvData)[0];
    CHECK(held && held != s && SysStringByteLen(held) == 6 && std::memcmp(held, s, 6) == 0);
    BSTR got = nullptr;
    CHECK(SafeArrayGetElement(sa, &idx, &got) == S_OK && got != held && SysStringByteLen(got) == 6 &&
          std::memcmp(got, s, 6) == 0);
    SysFreeString(got);
    CHECK(SafeArrayPutElement(sa, &idx, nullptr) == S_OK && static_cast<BSTR *>(sa->pvData)[0] == nullptr);
    got = s;
    CHECK(SafeArrayGetElement(sa, &idx, &got) == S_OK && got == nullptr);
    SysFreeString(s);

    /* a copy owns strings of its own */
    idx = 6;
    BSTR t = SysAllocString(u"text");
    SafeArrayPutElement(sa, &idx, t);
    SysFreeString(t);
    SAFEARRAY *copy = nullptr;
    CHECK(SafeArrayCopy(sa, &copy) == S_OK && copy);
    BSTR a = static_cast<BSTR *>(sa->pvData)[1], b = static_cast<BSTR *>(copy->pvData)[1];
    CHECK(a && b && a != b && SysStringLen(b) == 4 && std::memcmp(a, b, 8) == 0 &&
          static_cast<BSTR *>(copy->pvData)[0] == nullptr);
    SafeArrayDestroy(copy);
    SafeArrayDestroy(sa);
}

/* Objects: a put takes a reference on the new one before giving back the
   old; a get hands out a reference; destroying gives back each one. */
void object_elements()
{
    for (VARTYPE vt : {VT_UNKNOWN, VT_DISPATCH}) {
        counted one = {&counted_vtbl, 1}, two = {&counted_vtbl, 1};
        SAFEARRAY *sa = SafeArrayCreateVector(vt, 0, 3);
        LONG idx = 0;
        CHECK(SafeArrayPutElement(sa, &idx, as_unknown(&one)) == S_OK && one.refs == 2);
        CHECK(SafeArrayPutElement(sa, &idx, as_unknown(&one)) == S_OK && one.refs == 2);
        CHECK(SafeArrayPutElement(sa, &idx, as_unknown(&two)) == S_OK && one.refs == 1 && two.refs == 2);
        idx = 1;
        CHECK(SafeArrayPutElement(sa, &idx, as_unknown(&one)) == S_OK && one.refs == 2);
        IUnknown *got = nullptr;
        CHECK(SafeArrayGetElement(sa, &idx, &got) == S_OK && got == as_unknown(&one) && one.refs == 3);
        one.refs--;
        CHECK(SafeArrayPutElement(sa, &idx, nullptr) == S_OK && one.refs == 1);
        CHECK(SafeArrayPutElement(sa, &idx, as_unknown(&one)) == S_OK && one.refs == 2);

        /* a copy holds a reference on each object; so does CopyData */
        SAFEARRAY *copy = nullptr;
        CHECK(SafeArrayCopy(sa, &copy) == S_OK && one.refs == 3 && two.refs == 3);
        CHECK(SafeArrayCopyData(sa, copy) == S_OK && one.refs == 3 && two.refs == 3);
        CHECK(SafeArrayDestroy(copy) == S_OK && one.refs == 2 && two.refs == 2);
        CHECK(SafeArrayDestroyData(sa) == S_OK && one.refs == 1 && two.refs == 1 && sa->pvData == nullptr);
        CHECK(SafeArrayGetElement(sa, &idx, &got) == E_INVALIDARG);
        SafeArrayDestroyDescriptor(sa);
    }
}

/* Variants: a put copies the variant (a reference on its object, a string
   of its own), a get copies it out, destroying clears each one. */
void variant_elements()
{
    counted obj = {&counted_vtbl, 1};
    SAFEARRAY *sa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    LONG idx = 0;
    VARIANT v;
    V_VT(&v) = VT_UNKNOWN;
    V_UNKNOWN(&v) = as_unknown(&obj);
    CHECK(SafeArrayPutElement(sa, &idx, &v) == S_OK && obj.refs == 2);
    VARIANT got;
    std::memset(&got, 0xCC, sizeof(got));
    CHECK(SafeArrayGetElement(sa, &idx, &got) == S_OK && V_VT(&got) == VT_UNKNOWN &&
          V_UNKNOWN(&got) == as_unknown(&obj) && obj.refs == 3);
    VariantClear(&got);
    idx = 1;
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(u"inner");
    CHECK(SafeArrayPutElement(sa, &idx, &v) == S_OK);
    VARIANT *held = static_cast<VARIANT *>(sa->pvData) + 1;
    CHECK(V_VT(held) == VT_BSTR && V_BSTR(held) != V_BSTR(&v) && SysStringLen(V_BSTR(held)) == 5);
    VariantClear(&v);

    /* an element of a type no variant may hold is refused and stays out */
    V_VT(&v) = VT_CLSID;
    CHECK(SafeArrayPutElement(sa, &idx, &v) == DISP_E_BADVARTYPE && V_VT(held) == VT_BSTR);

    CHECK(SafeArrayDestroy(sa) == S_OK && obj.refs == 1);
}

/* Plain values are their bytes, whatever the bytes are. */
void plain_elements()
{
    SAFEARRAY *sa = SafeArrayCreateVector(VT_DECIMAL, -1, 2);
    LONG idx = 0;
    DECIMAL d;
    std::memset(&d, 0x5A, sizeof(d));
    DECIMAL got;
    std::memset(&got, 0, sizeof(got));
    CHECK(SafeArrayPutElement(sa, &idx, &d) == S_OK && SafeArrayGetElement(sa, &idx, &got) == S_OK &&
          std::memcmp(&got, &d, sizeof(d)) == 0);
    SafeArrayDestroy(sa);

    sa = SafeArrayCreateVector(VT_I8, 0, 1);
    LONGLONG big = 0x123456789ABCDEF0ll, out = 0;
    idx = 0;
    CHECK(SafeArrayPutElement(sa, &idx, &big) == S_OK && SafeArrayGetElement(sa, &idx, &out) == S_OK &&
          out == big && SafeArrayPutElement(sa, &idx, nullptr) == E_INVALIDARG);
    SafeArrayDestroy(sa);
}

/* Records go through their description alone: RecordCopy for every copy,
   RecordClear for every release, one reference on the description for
   each array, GetSize once at creation. */
void record_elements()
{
    record_info info = {&ri_vtbl, 1, 0, 0, 0, 0};
    SAFEARRAYBOUND b = {3, 10};
    SAFEARRAY *sa = SafeArrayCreateEx(VT_RECORD, 1, &b, as_info(&info));
    CHECK(sa && sa->cbElements == sizeof(record) && info.refs == 2 && info.sizes == 1 &&
          sa->fFeatures == FADF_RECORD);
    CHECK(SafeArrayCreate(VT_RECORD, 1, &b) == nullptr && SafeArrayCreateVector(VT_RECORD, 0, 1) == nullptr);
    VARTYPE vt = 0;
    CHECK(SafeArrayGetVartype(sa, &vt) == S_OK && vt == VT_RECORD);

    record r = {42, 0};
    LONG idx = 11;
    CHECK(SafeArrayPutElement(sa, &idx, &r) == S_OK && info.clears == 1 && info.copies == 1);
    record got = {0, 0};
    CHECK(SafeArrayGetElement(sa, &idx, &got) == S_OK && info.copies == 2 && got.value == 42 && got.copies == 2);

    SAFEARRAY *copy = nullptr;
    CHECK(SafeArrayCopy(sa, &copy) == S_OK && info.refs == 3 && info.copies == 5 && info.sizes == 1);
    IRecordInfo *held = nullptr;
    CHECK(SafeArrayGetRecordInfo(copy, &held) == S_OK && held == as_info(&info) && info.refs == 4);
    held->lpVtbl->Release(held);
    CHECK(static_cast<record *>(copy->pvData)[1].value == 42);

    /* CopyData clears every target record first */
    CHECK(SafeArrayCopyData(sa, copy) == S_OK && info.clears == 4 && info.copies == 8);

    /* a description given later replaces the one held */
    record_info other = {&ri_vtbl, 1, 0, 0, 0, 0};
    CHECK(SafeArraySetRecordInfo(copy, as_info(&other)) == S_OK && other.refs == 2 && info.refs == 2);
    CHECK(SafeArrayDestroy(copy) == S_OK && other.refs == 1 && other.clears == 3);
    CHECK(SafeArrayDestroy(sa) == S_OK && info.refs == 1 && info.clears == 7 && info.sizes == 1);
    CHECK(info.others == 0 && other.others == 0);

    /* the description of an array without records is refused */
    sa = SafeArrayCreateVector(VT_I4, 0, 1);
    CHECK(SafeArraySetRecordInfo(sa, as_info(&info)) == E_INVALIDARG && SafeArrayGetRecordInfo(sa, &held) == E_INVALIDARG &&
          info.refs == 1);
    SafeArrayDestroy(sa);
}

/* The words in front of a descriptor travel with its copy; arrays of
   different element kinds do not copy into each other. */
void copies()
{
    SAFEARRAYBOUND b = {2, 0};
    static const GUID custom = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    SAFEARRAY *sa = SafeArrayCreateEx(VT_DISPATCH, 1, &b, const_cast<GUID *>(&custom));
    SAFEARRAY *copy = nullptr;
    GUID got;
    CHECK(SafeArrayCopy(sa, &copy) == S_OK && SafeArrayGetIID(copy, &got) == S_OK && IsEqualGUID(got, custom) &&
          copy->fFeatures == (FADF_HAVEIID | FADF_DISPATCH));
    SafeArrayDestroy(copy);

    SAFEARRAY *bstrs = SafeArrayCreateVector(VT_BSTR, 0, 2);
    SAFEARRAY *ints = SafeArrayCreateVector(VT_I4, 0, 2);
    CHECK(SafeArrayCopyData(bstrs, ints) == E_INVALIDARG && SafeArrayCopyData(ints, bstrs) == E_INVALIDARG);
    CHECK(SafeArrayCopy(ints, nullptr) == E_INVALIDARG);
    copy = ints;
    CHECK(SafeArrayCopy(nullptr, &copy) == S_OK && copy == nullptr);

    /* a descriptor of the caller's own, with nothing in front of it */
    LONG values[2] = {5, 6};
    SAFEARRAY mine = {1, FADF_STATIC, 4, 0, values, {{2, 0}}};
    CHECK(SafeArrayCopy(&mine, &copy) == S_OK && copy->fFeatures == 0 && copy->pvData != values &&
          static_cast<LONG *>(copy->pvData)[1] == 6);
    SafeArrayDestroy(copy);
    /* its data is the caller's: released, never freed or moved */
    SAFEARRAYBOUND more = {3, 0};
    CHECK(SafeArrayRedim(&mine, &more) == E_INVALIDARG);
    CHECK(SafeArrayDestroyData(&mine) == S_OK && mine.pvData == values);

    SafeArrayDestroy(sa);
    SafeArrayDestroy(bstrs);
    SafeArrayDestroy(ints);
}

/* Redimensioning changes the dimension that varies slowest: growing adds
   zeroed elements, shrinking releases the ones dropped. */
void redim()
{
    counted obj = {&counted_vtbl, 1};
    SAFEARRAYBOUND b[2] = {{2, 0}, {2, 0}};
    SAFEARRAY *sa = SafeArrayCreate(VT_UNKNOWN, 2, b);
    LONG idx[2];
    for (LONG i = 0; i < 2; i++)
        for (LONG j = 0; j < 2; j++) {
            idx[0] = i;
            idx[1] = j;
            SafeArrayPutElement(sa, idx, as_unknown(&obj));
        }
    CHECK(obj.refs == 5);
    SAFEARRAYBOUND grow = {4, 7};
    CHECK(SafeArrayRedim(sa, &grow) == S_OK && obj.refs == 5);
    LONG lo = 0;
    CHECK(SafeArrayGetLBound(sa, 2, &lo) == S_OK && lo == 7 && SafeArrayGetLBound(sa, 1, &lo) == S_OK && lo == 0);
    IUnknown **slots = static_cast<IUnknown **>(sa->pvData);
    CHECK(slots[3] == as_unknown(&obj) && slots[4] == nullptr && slots[7] == nullptr);
    SAFEARRAYBOUND shrink = {1, 7};
    CHECK(SafeArrayRedim(sa, &shrink) == S_OK && obj.refs == 3);
    SAFEARRAYBOUND none = {0, 0};
    CHECK(SafeArrayRedim(sa, &none) == S_OK && obj.refs == 1 && sa->pvData != nullptr);
    CHECK(SafeArrayRedim(sa, nullptr) == E_INVALIDARG && SafeArrayRedim(nullptr, &none) == E_INVALIDARG);
    SafeArrayDestroy(sa);
}

/* The arrays that variants hold: copied, cleared and changed. */
void array_variants()
{
    counted obj = {&counted_vtbl, 1};
    SAFEARRAY *sa = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    LONG idx = 0;
    SafeArrayPutElement(sa, &idx, as_unknown(&obj));
    VARIANT v, copy;
    V_VT(&v) = VT_ARRAY | VT_UNKNOWN;
    V_ARRAY(&v) = sa;
    VariantInit(&copy);
    CHECK(VariantCopy(&copy, &v) == S_OK && V_ARRAY(&copy) != sa && obj.refs == 3);
    CHECK(VariantClear(&copy) == S_OK && obj.refs == 2);

    /* read through a reference: a copy of the array */
    VARIANT ref;
    V_VT(&ref) = VT_ARRAY | VT_UNKNOWN | VT_BYREF;
    V_ARRAYREF(&ref) = &sa;
    CHECK(VariantCopyInd(&copy, &ref) == S_OK && V_VT(&copy) == (VT_ARRAY | VT_UNKNOWN) && V_ARRAY(&copy) != sa &&
          obj.refs == 3);
    VariantClear(&copy);
    CHECK(VariantClear(&v) == S_OK && obj.refs == 1);

    /* the bytes of every dimension, unchanged, are the string */
    SAFEARRAYBOUND b[2] = {{3, 0}, {2, 0}};
    sa = SafeArrayCreate(VT_UI1, 2, b);
    std::memcpy(sa->pvData, "abcdef", 6);
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = sa;
    VARIANT out;
    VariantInit(&out);
    CHECK(VariantChangeTypeEx(&out, &v, 0, 0, VT_BSTR) == S_OK && V_VT(&out) == VT_BSTR &&
          SysStringByteLen(V_BSTR(&out)) == 6 && std::memcmp(V_BSTR(&out), "abcdef", 6) == 0);
    VariantClear(&out);
    V_VT(&ref) = VT_ARRAY | VT_UI1 | VT_BYREF;
    V_ARRAYREF(&ref) = &sa;
    CHECK(VariantChangeTypeEx(&out, &ref, 0, 0, VT_BSTR) == S_OK && SysStringByteLen(V_BSTR(&out)) == 6);
    VariantClear(&out);

    /* refusals leave the destination alone */
    V_VT(&out) = VT_I4;
    V_I4(&out) = 99;
    CHECK(VariantChangeTypeEx(&out, &v, 0, 0, VT_ARRAY | VT_UI1 | VT_BYREF) == DISP_E_BADVARTYPE);
    CHECK(VariantChangeTypeEx(&out, &v, 0, 0, VT_I4) == DISP_E_TYPEMISMATCH);
    CHECK(VariantChangeTypeEx(&out, &v, 0, 0, VT_ARRAY | VT_I2) == DISP_E_TYPEMISMATCH);
    VARIANT text;
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(u"ab");
    CHECK(VariantChangeTypeEx(&out, &text, 0, 0, VT_ARRAY | VT_UI1) == DISP_E_TYPEMISMATCH);
    VariantClear(&text);
    V_ARRAY(&v) = nullptr;
    CHECK(VariantChangeTypeEx(&out, &v, 0, 0, VT_BSTR) == E_INVALIDARG);
    CHECK(V_VT(&out) == VT_I4 && V_I4(&out) == 99);

    /* the same type is a copy of its own */
    V_ARRAY(&v) = sa;
    CHECK(VariantChangeTypeEx(&out, &v, 0, 0, VT_ARRAY | VT_UI1) == S_OK && V_ARRAY(&out) != sa &&
          std::memcmp(V_ARRAY(&out)->pvData, "abcdef", 6) == 0);
    VariantClear(&out);
    /* in place, the array goes once the string is made */
    CHECK(VariantChangeTypeEx(&v, &v, 0, 0, VT_BSTR) == S_OK && V_VT(&v) == VT_BSTR);
    VariantClear(&v);
}

/* The words in front of descriptors made for each kind of type. */
void descriptors()
{
    SAFEARRAY *sa = nullptr;
    GUID iid;
    VARTYPE vt = 0;
    CHECK(SafeArrayAllocDescriptorEx(VT_BSTR, 1, &sa) == S_OK && sa->fFeatures == FADF_HAVEVARTYPE &&
          reinterpret_cast<DWORD *>(sa)[-1] == VT_BSTR && SafeArrayGetIID(sa, &iid) == E_INVALIDARG);
    SafeArrayDestroyDescriptor(sa);
    CHECK(SafeArrayAllocDescriptorEx(VT_UNKNOWN, 1, nullptr) == E_POINTER);
    sa = reinterpret_cast<SAFEARRAY *>(1);
    CHECK(SafeArrayAllocDescriptorEx(VT_UNKNOWN, 0, &sa) == E_INVALIDARG && sa == nullptr);

    /* a descriptor without a type word: the element kind tells */
    SAFEARRAY mine = {1, FADF_VARIANT, sizeof(VARIANT), 0, nullptr, {{1, 0}}};
    CHECK(SafeArrayGetVartype(&mine, &vt) == S_OK && vt == VT_VARIANT);
    mine.fFeatures = 0;
    CHECK(SafeArrayGetVartype(&mine, &vt) == E_INVALIDARG && SafeArrayGetVartype(nullptr, &vt) == E_INVALIDARG);
    CHECK(SafeArrayGetDim(nullptr) == 0 && SafeArrayGetElemsize(nullptr) == 0);
}

} // namespace

int main()
{
    shapes();
    limits();
    locked_arrays();
    bstr_elements();
    object_elements();
    variant_elements();
    plain_elements();
    record_elements();
    copies();
    redim();
    array_variants();
    descriptors();
    return check::summary("oleaut32_safearrays");
}
