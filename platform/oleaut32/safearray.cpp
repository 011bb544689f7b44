// Safe arrays: the descriptor and the words kept in front of it, the data
// and the ownership of its elements, locks, element access, copies and
// redimensioning.  docs/oleaut32.md states the rules.

#include "safearray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

/* A descriptor is one block: 16 bytes, then the SAFEARRAY record with its
   cDims bounds.  The 16 bytes hold the IID of an array with FADF_HAVEIID;
   their last four hold the VARTYPE of an array with FADF_HAVEVARTYPE, or
   the IRecordInfo of one with FADF_RECORD.  A type gets one of the three. */
const size_t prefix_size = 16;

/* The most dimensions, and the most locks an array holds at once. */
const UINT max_dims = 65535;
const ULONG max_locks = 65535;

/* Features that say the caller owns the data's memory. */
const USHORT caller_memory = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;

BYTE *block_of(SAFEARRAY *psa)
{
    return reinterpret_cast<BYTE *>(psa) - prefix_size;
}

GUID *iid_slot(SAFEARRAY *psa)
{
    return reinterpret_cast<GUID *>(block_of(psa));
}

DWORD *vartype_slot(SAFEARRAY *psa)
{
    return reinterpret_cast<DWORD *>(psa) - 1;
}

IRecordInfo **record_slot(SAFEARRAY *psa)
{
    return reinterpret_cast<IRecordInfo **>(psa) - 1;
}

IRecordInfo *record_info(SAFEARRAY *psa)
{
    return (psa->fFeatures & FADF_RECORD) ? *record_slot(psa) : nullptr;
}

/* The bound of the dimension that index k of an index array addresses:
   the bounds are stored last dimension first, so that rgsabound[0] is the
   dimension that varies slowest, the one SafeArrayRedim changes. */
SAFEARRAYBOUND &bound_of(SAFEARRAY *psa, UINT k)
{
    return psa->rgsabound[psa->cDims - 1 - k];
}

/* The element size of the types an array can be created with; 0 for the
   others.  A record's size comes from its record information. */
ULONG element_size(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_INT_PTR:
    case VT_UINT_PTR:
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_VARIANT:
    case VT_DECIMAL:
        return 16;
    default:
        return 0;
    }
}

/* The element count of the array, false when it exceeds 32 bits.  A
   dimension of no elements makes the array empty whatever the others. */
bool element_count(const SAFEARRAY *psa, uint64_t *count, UINT skip_first = 0)
{
    *count = 1;
    for (UINT i = skip_first; i < psa->cDims; i++)
        if (psa->rgsabound[i].cElements == 0) {
            *count = 0;
            return true;
        }
    for (UINT i = skip_first; i < psa->cDims; i++) {
        *count *= psa->rgsabound[i].cElements;
        if (*count > UINT32_MAX)
            return false;
    }
    return true;
}

/* The size of count elements in bytes, false when no allocation can hold
   it. */
bool bytes_of(const SAFEARRAY *psa, uint64_t count, size_t *bytes)
{
    uint64_t total = count * psa->cbElements;
    if (total > PTRDIFF_MAX)
        return false;
    *bytes = static_cast<size_t>(total);
    return true;
}

/* What the elements are, as far as owning them goes.  A kind whose element
   size does not match is plain bytes: its slots cannot hold what the kind
   says. */
enum class kind { plain, bstr, object, variant, record };

kind kind_of(const SAFEARRAY *psa)
{
    if (psa->fFeatures & FADF_RECORD)
        return kind::record;
    if ((psa->fFeatures & FADF_VARIANT) && psa->cbElements == sizeof(VARIANT))
        return kind::variant;
    if ((psa->fFeatures & FADF_BSTR) && psa->cbElements == sizeof(BSTR))
        return kind::bstr;
    if ((psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) && psa->cbElements == sizeof(IUnknown *))
        return kind::object;
    return kind::plain;
}

BYTE *element(SAFEARRAY *psa, uint64_t i)
{
    return static_cast<BYTE *>(psa->pvData) + i * psa->cbElements;
}

/* Releases what elements first to first+count-1 own and leaves them empty. */
void release_elements(SAFEARRAY *psa, uint64_t first, uint64_t count)
{
    kind k = kind_of(psa);
    IRecordInfo *ri = record_info(psa);
    for (uint64_t i = first; i < first + count; i++) {
        BYTE *p = element(psa, i);
        switch (k) {
        case kind::bstr:
            SysFreeString(*reinterpret_cast<BSTR *>(p));
            *reinterpret_cast<BSTR *>(p) = nullptr;
            break;
        case kind::object: {
            IUnknown *unk = *reinterpret_cast<IUnknown **>(p);
            if (unk)
                unk->lpVtbl->Release(unk);
            *reinterpret_cast<IUnknown **>(p) = nullptr;
            break;
        }
        case kind::variant:
            VariantClear(reinterpret_cast<VARIANT *>(p));
            break;
        case kind::record:
            if (ri)
                ri->lpVtbl->RecordClear(ri, p);
            break;
        case kind::plain:
            break;
        }
    }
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

/* Copies one element of kind k from `from` into the empty slot `to`, which
   then owns its own string, reference, variant or record. */
HRESULT copy_element(kind k, IRecordInfo *ri, ULONG size, const void *from, void *to)
{
    switch (k) {
    case kind::bstr:
        return copy_bstr(*static_cast<const BSTR *>(from), static_cast<BSTR *>(to));
    case kind::object: {
        IUnknown *unk = *static_cast<IUnknown *const *>(from);
        if (unk)
            unk->lpVtbl->AddRef(unk);
        *static_cast<IUnknown **>(to) = unk;
        return S_OK;
    }
    case kind::variant:
        VariantInit(static_cast<VARIANT *>(to));
        return VariantCopy(static_cast<VARIANT *>(to), static_cast<const VARIANT *>(from));
    case kind::record:
        if (ri)
            return ri->lpVtbl->RecordCopy(ri, const_cast<void *>(from), to);
        [[fallthrough]]; /* a record nothing describes is its bytes */
    case kind::plain:
        std::memmove(to, from, size);
        return S_OK;
    }
    return S_OK;
}

/* Copies count elements from src's data into dst's empty data. */
HRESULT copy_elements(SAFEARRAY *src, SAFEARRAY *dst, uint64_t count)
{
    kind k = kind_of(src);
    if (k == kind::plain || (k == kind::record && !record_info(src))) {
        size_t bytes;
        if (!bytes_of(src, count, &bytes))
            return E_INVALIDARG;
        std::memcpy(dst->pvData, src->pvData, bytes);
        return S_OK;
    }
    IRecordInfo *ri = record_info(src);
    for (uint64_t i = 0; i < count; i++) {
        HRESULT hr = copy_element(k, ri, src->cbElements, element(src, i), element(dst, i));
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

/* The element that an index array addresses, with the bounds checked in
   every dimension. */
HRESULT element_at(SAFEARRAY *psa, const LONG *indices, void **slot)
{
    uint64_t count;
    if (!psa->pvData || !element_count(psa, &count))
        return E_INVALIDARG;
    uint64_t offset = 0, stride = 1;
    for (UINT k = 0; k < psa->cDims; k++) {
        const SAFEARRAYBOUND &b = bound_of(psa, k);
        int64_t d = static_cast<int64_t>(indices[k]) - b.lLbound;
        if (d < 0 || d >= static_cast<int64_t>(b.cElements))
            return DISP_E_BADINDEX;
        offset += static_cast<uint64_t>(d) * stride;
        stride *= b.cElements;
    }
    *slot = element(psa, offset);
    return S_OK;
}

/* Locks and unlocks through one atomic update of the count, so that no
   two threads ever pass the limit or unlock below zero together. */
HRESULT change_locks(SAFEARRAY *psa, bool lock)
{
    if (!psa)
        return E_INVALIDARG;
    ULONG n = __atomic_load_n(&psa->cLocks, __ATOMIC_SEQ_CST);
    do {
        if (lock ? n >= max_locks : n == 0)
            return E_UNEXPECTED;
    } while (!__atomic_compare_exchange_n(&psa->cLocks, &n, lock ? n + 1 : n - 1, false, __ATOMIC_SEQ_CST,
                                          __ATOMIC_SEQ_CST));
    return S_OK;
}

bool locked(const SAFEARRAY *psa)
{
    return __atomic_load_n(&psa->cLocks, __ATOMIC_SEQ_CST) != 0;
}

/* The descriptor of a new array of type vt with its bounds, its data and,
   for records, its record information (extra); NULL when one cannot be
   made. */
SAFEARRAY *create_array(VARTYPE vt, UINT dims, const SAFEARRAYBOUND *bounds, void *extra)
{
    if (dims == 0 || dims > max_dims || !bounds)
        return nullptr;
    ULONG size = element_size(vt);
    if (vt == VT_RECORD ? !extra : size == 0)
        return nullptr;
    SAFEARRAY *psa;
    if (FAILED(SafeArrayAllocDescriptorEx(vt, dims, &psa)))
        return nullptr;
    switch (vt) {
    case VT_BSTR: psa->fFeatures |= FADF_BSTR; break;
    case VT_UNKNOWN: psa->fFeatures |= FADF_UNKNOWN; break;
    case VT_DISPATCH: psa->fFeatures |= FADF_DISPATCH; break;
    case VT_VARIANT: psa->fFeatures |= FADF_VARIANT; break;
    default: break;
    }
    for (UINT k = 0; k < dims; k++)
        bound_of(psa, k) = bounds[k];
    if (vt == VT_RECORD) {
        IRecordInfo *ri = static_cast<IRecordInfo *>(extra);
        SafeArraySetRecordInfo(psa, ri);
        /* the size is taken as GetSize leaves it, whatever it returns */
        size = 0;
        ri->lpVtbl->GetSize(ri, &size);
    } else if (extra && (psa->fFeatures & FADF_HAVEIID)) {
        SafeArraySetIID(psa, *static_cast<const GUID *>(extra));
    }
    psa->cbElements = size;
    if (FAILED(SafeArrayAllocData(psa))) {
        SafeArrayDestroyDescriptor(psa);
        return nullptr;
    }
    return psa;
}

} // namespace

HRESULT WINAPI SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY **ppsaOut)
{
    if (!ppsaOut)
        return E_POINTER;
    *ppsaOut = nullptr;
    if (cDims == 0 || cDims > max_dims)
        return E_INVALIDARG;
    size_t size = prefix_size + offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND);
    BYTE *block = static_cast<BYTE *>(std::calloc(1, size));
    if (!block)
        return E_OUTOFMEMORY;
    SAFEARRAY *psa = reinterpret_cast<SAFEARRAY *>(block + prefix_size);
    psa->cDims = static_cast<USHORT>(cDims);
    *ppsaOut = psa;
    return S_OK;
}

HRESULT WINAPI SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY **ppsaOut)
{
    HRESULT hr = SafeArrayAllocDescriptor(cDims, ppsaOut);
    if (FAILED(hr))
        return hr;
    SAFEARRAY *psa = *ppsaOut;
    switch (vt) {
    case VT_DISPATCH:
        psa->fFeatures = FADF_HAVEIID;
        *iid_slot(psa) = IID_IDispatch;
        break;
    case VT_UNKNOWN:
        psa->fFeatures = FADF_HAVEIID;
        *iid_slot(psa) = IID_IUnknown;
        break;
    case VT_RECORD:
        psa->fFeatures = FADF_RECORD;
        break;
    default:
        psa->fFeatures = FADF_HAVEVARTYPE;
        *vartype_slot(psa) = vt;
        break;
    }
    return S_OK;
}

HRESULT WINAPI SafeArrayAllocData(SAFEARRAY *psa)
{
    if (!psa)
        return E_INVALIDARG;
    uint64_t count;
    size_t bytes;
    if (!element_count(psa, &count) || !bytes_of(psa, count, &bytes))
        return E_INVALIDARG;
    /* an empty array has data too, so that its data pointer says it has */
    void *data = std::calloc(bytes ? bytes : 1, 1);
    if (!data)
        return E_OUTOFMEMORY;
    psa->pvData = data;
    return S_OK;
}

SAFEARRAY *WINAPI SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND *rgsabound)
{
    return create_array(vt, cDims, rgsabound, nullptr);
}

SAFEARRAY *WINAPI SafeArrayCreateEx(VARTYPE vt, UINT cDims, SAFEARRAYBOUND *rgsabound, PVOID pvExtra)
{
    return create_array(vt, cDims, rgsabound, pvExtra);
}

SAFEARRAY *WINAPI SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    SAFEARRAYBOUND bound = {cElements, lLbound};
    return create_array(vt, 1, &bound, nullptr);
}

HRESULT WINAPI SafeArrayDestroyData(SAFEARRAY *psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (locked(psa))
        return DISP_E_ARRAYISLOCKED;
    if (!psa->pvData)
        return S_OK;
    uint64_t count;
    if (element_count(psa, &count))
        release_elements(psa, 0, count);
    if (!(psa->fFeatures & caller_memory)) {
        std::free(psa->pvData);
        psa->pvData = nullptr;
    }
    return S_OK;
}

HRESULT WINAPI SafeArrayDestroyDescriptor(SAFEARRAY *psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (locked(psa))
        return DISP_E_ARRAYISLOCKED;
    if (IRecordInfo *ri = record_info(psa))
        ri->lpVtbl->Release(ri);
    std::free(block_of(psa));
    return S_OK;
}

HRESULT WINAPI SafeArrayDestroy(SAFEARRAY *psa)
{
    if (!psa)
        return S_OK;
    if (locked(psa))
        return DISP_E_ARRAYISLOCKED;
    HRESULT hr = SafeArrayDestroyData(psa);
    if (FAILED(hr))
        return hr;
    return SafeArrayDestroyDescriptor(psa);
}

UINT WINAPI SafeArrayGetDim(SAFEARRAY *psa)
{
    return psa ? psa->cDims : 0;
}

UINT WINAPI SafeArrayGetElemsize(SAFEARRAY *psa)
{
    return psa ? psa->cbElements : 0;
}

HRESULT WINAPI SafeArrayGetLBound(SAFEARRAY *psa, UINT nDim, LONG *plLbound)
{
    if (!psa || !plLbound)
        return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    *plLbound = bound_of(psa, nDim - 1).lLbound;
    return S_OK;
}

HRESULT WINAPI SafeArrayGetUBound(SAFEARRAY *psa, UINT nDim, LONG *plUbound)
{
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim == 0 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND &b = bound_of(psa, nDim - 1);
    /* in 32-bit arithmetic: an empty dimension's upper bound is one below
       its lower bound */
    *plUbound = static_cast<LONG>(static_cast<ULONG>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT WINAPI SafeArrayGetVartype(SAFEARRAY *psa, VARTYPE *pvt)
{
    if (!psa || !pvt)
        return E_INVALIDARG;
    USHORT f = psa->fFeatures;
    if (f & FADF_RECORD)
        *pvt = VT_RECORD;
    else if (f & FADF_HAVEIID)
        *pvt = VT_UNKNOWN; /* an array of IDispatch too */
    else if (f & FADF_HAVEVARTYPE)
        *pvt = static_cast<VARTYPE>(*vartype_slot(psa));
    else if (f & FADF_BSTR)
        *pvt = VT_BSTR;
    else if (f & FADF_UNKNOWN)
        *pvt = VT_UNKNOWN;
    else if (f & FADF_DISPATCH)
        *pvt = VT_DISPATCH;
    else if (f & FADF_VARIANT)
        *pvt = VT_VARIANT;
    else
        return E_INVALIDARG;
    return S_OK;
}

HRESULT WINAPI SafeArrayGetIID(SAFEARRAY *psa, GUID *pguid)
{
    if (!psa || !pguid || !(psa->fFeatures & FADF_HAVEIID))
        return E_INVALIDARG;
    *pguid = *iid_slot(psa);
    return S_OK;
}

HRESULT WINAPI SafeArraySetIID(SAFEARRAY *psa, REFGUID guid)
{
    if (!psa || !(psa->fFeatures & FADF_HAVEIID))
        return E_INVALIDARG;
    *iid_slot(psa) = guid;
    return S_OK;
}

HRESULT WINAPI SafeArraySetRecordInfo(SAFEARRAY *psa, IRecordInfo *prinfo)
{
    if (!psa || !(psa->fFeatures & FADF_RECORD))
        return E_INVALIDARG;
    IRecordInfo **slot = record_slot(psa);
    if (prinfo)
        prinfo->lpVtbl->AddRef(prinfo);
    if (*slot)
        (*slot)->lpVtbl->Release(*slot);
    *slot = prinfo;
    return S_OK;
}

HRESULT WINAPI SafeArrayGetRecordInfo(SAFEARRAY *psa, IRecordInfo **prinfo)
{
    if (!psa || !prinfo || !(psa->fFeatures & FADF_RECORD))
        return E_INVALIDARG;
    *prinfo = *record_slot(psa);
    if (*prinfo)
        (*prinfo)->lpVtbl->AddRef(*prinfo);
    return S_OK;
}

HRESULT WINAPI SafeArrayLock(SAFEARRAY *psa)
{
    return change_locks(psa, true);
}

HRESULT WINAPI SafeArrayUnlock(SAFEARRAY *psa)
{
    return change_locks(psa, false);
}

HRESULT WINAPI SafeArrayAccessData(SAFEARRAY *psa, void **ppvData)
{
    if (!psa || !ppvData)
        return E_INVALIDARG;
    HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr))
        return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT WINAPI SafeArrayUnaccessData(SAFEARRAY *psa)
{
    return SafeArrayUnlock(psa);
}

HRESULT WINAPI SafeArrayPtrOfIndex(SAFEARRAY *psa, LONG *rgIndices, void **ppvData)
{
    if (!psa || !rgIndices || !ppvData)
        return E_INVALIDARG;
    return element_at(psa, rgIndices, ppvData);
}

HRESULT WINAPI SafeArrayGetElement(SAFEARRAY *psa, LONG *rgIndices, void *pv)
{
    if (!psa || !rgIndices || !pv)
        return E_INVALIDARG;
    HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr))
        return hr;
    void *slot;
    hr = element_at(psa, rgIndices, &slot);
    if (SUCCEEDED(hr))
        hr = copy_element(kind_of(psa), record_info(psa), psa->cbElements, slot, pv);
    SafeArrayUnlock(psa);
    return hr;
}

HRESULT WINAPI SafeArrayPutElement(SAFEARRAY *psa, LONG *rgIndices, void *pv)
{
    if (!psa || !rgIndices)
        return E_INVALIDARG;
    /* a string or an object is passed as itself, so NULL stores NULL;
       every other value is passed by its address */
    kind k = kind_of(psa);
    if (!pv && k != kind::bstr && k != kind::object)
        return E_INVALIDARG;
    HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr))
        return hr;
    void *slot;
    hr = element_at(psa, rgIndices, &slot);
    if (SUCCEEDED(hr)) {
        /* the new value is taken before the old one goes */
        switch (k) {
        case kind::bstr: {
            BSTR copy;
            hr = copy_bstr(static_cast<BSTR>(pv), &copy);
            if (SUCCEEDED(hr)) {
                SysFreeString(*static_cast<BSTR *>(slot));
                *static_cast<BSTR *>(slot) = copy;
            }
            break;
        }
        case kind::object: {
            IUnknown *fresh = static_cast<IUnknown *>(pv);
            IUnknown *old = *static_cast<IUnknown **>(slot);
            if (fresh)
                fresh->lpVtbl->AddRef(fresh);
            *static_cast<IUnknown **>(slot) = fresh;
            if (old)
                old->lpVtbl->Release(old);
            break;
        }
        case kind::variant:
            hr = VariantCopy(static_cast<VARIANT *>(slot), static_cast<const VARIANT *>(pv));
            break;
        case kind::record:
            if (IRecordInfo *ri = record_info(psa)) {
                if (pv != slot) {
                    ri->lpVtbl->RecordClear(ri, slot);
                    hr = ri->lpVtbl->RecordCopy(ri, pv, slot);
                }
                break;
            }
            [[fallthrough]];
        case kind::plain:
            std::memmove(slot, pv, psa->cbElements);
            break;
        }
    }
    SafeArrayUnlock(psa);
    return hr;
}

HRESULT WINAPI SafeArrayCopy(SAFEARRAY *psa, SAFEARRAY **ppsaOut)
{
    if (!ppsaOut)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa)
        return S_OK;
    SAFEARRAY *copy;
    HRESULT hr = SafeArrayAllocDescriptor(psa->cDims, &copy);
    if (FAILED(hr))
        return hr;
    copy->fFeatures = psa->fFeatures & ~caller_memory;
    copy->cbElements = psa->cbElements;
    std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
    /* the words in front are read only where the features say they exist:
       a descriptor of the caller's own has nothing in front of it */
    if (psa->fFeatures & FADF_HAVEIID)
        *iid_slot(copy) = *iid_slot(psa);
    else if (psa->fFeatures & FADF_HAVEVARTYPE)
        *vartype_slot(copy) = *vartype_slot(psa);
    if (IRecordInfo *ri = record_info(psa)) {
        ri->lpVtbl->AddRef(ri);
        *record_slot(copy) = ri;
    }
    if (psa->pvData) {
        uint64_t count;
        hr = element_count(psa, &count) ? SafeArrayAllocData(copy) : E_INVALIDARG;
        if (SUCCEEDED(hr))
            hr = copy_elements(psa, copy, count);
        if (FAILED(hr)) {
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT WINAPI SafeArrayCopyData(SAFEARRAY *psaSource, SAFEARRAY *psaTarget)
{
    if (!psaSource || !psaTarget)
        return E_INVALIDARG;
    if (psaSource->cDims != psaTarget->cDims || psaSource->cbElements != psaTarget->cbElements ||
        kind_of(psaSource) != kind_of(psaTarget))
        return E_INVALIDARG;
    for (UINT i = 0; i < psaSource->cDims; i++)
        if (psaSource->rgsabound[i].cElements != psaTarget->rgsabound[i].cElements)
            return E_INVALIDARG;
    uint64_t count;
    if (!psaSource->pvData || !psaTarget->pvData || !element_count(psaSource, &count))
        return E_INVALIDARG;
    if (psaSource == psaTarget)
        return S_OK;
    release_elements(psaTarget, 0, count);
    return copy_elements(psaSource, psaTarget, count);
}

HRESULT WINAPI SafeArrayRedim(SAFEARRAY *psa, SAFEARRAYBOUND *psaboundNew)
{
    if (!psa || !psaboundNew || psa->cDims == 0)
        return E_INVALIDARG;
    if (locked(psa))
        return DISP_E_ARRAYISLOCKED;
    if (psa->fFeatures & FADF_FIXEDSIZE)
        return E_INVALIDARG;
    uint64_t old_count, rest;
    if (!element_count(psa, &old_count) || !element_count(psa, &rest, 1))
        return E_INVALIDARG;
    uint64_t new_count = rest * psaboundNew->cElements;
    size_t old_bytes, new_bytes;
    if (new_count > UINT32_MAX || !bytes_of(psa, old_count, &old_bytes) || !bytes_of(psa, new_count, &new_bytes))
        return E_INVALIDARG;
    if (psa->pvData && new_bytes != old_bytes) {
        if (psa->fFeatures & caller_memory)
            return E_INVALIDARG;
        if (new_count < old_count)
            release_elements(psa, new_count, old_count - new_count);
        void *data = std::realloc(psa->pvData, new_bytes ? new_bytes : 1);
        if (!data) {
            if (new_bytes > old_bytes)
                return E_OUTOFMEMORY;
            data = psa->pvData; /* a smaller block that could not be had */
        }
        if (new_bytes > old_bytes)
            std::memset(static_cast<BYTE *>(data) + old_bytes, 0, new_bytes - old_bytes);
        psa->pvData = data;
    }
    psa->rgsabound[0] = *psaboundNew;
    return S_OK;
}

namespace ole {

HRESULT change_array(const VARIANT *src, VARTYPE vt, VARIANT *out)
{
    VARTYPE from = V_VT(src);
    if (from == vt) {
        SAFEARRAY *copy;
        HRESULT hr = SafeArrayCopy(V_ARRAY(src), &copy);
        if (FAILED(hr))
            return hr;
        V_VT(out) = vt;
        V_ARRAY(out) = copy;
        return S_OK;
    }
    if (from != (VT_ARRAY | VT_UI1) || vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    /* the bytes of the array, unchanged, are the bytes of the string */
    SAFEARRAY *psa = V_ARRAY(src);
    uint64_t count;
    size_t bytes;
    if (!psa || !psa->pvData || !element_count(psa, &count) || !bytes_of(psa, count, &bytes) ||
        bytes > 0x7FFFFFF0u)
        return E_INVALIDARG;
    void *data;
    HRESULT hr = SafeArrayAccessData(psa, &data);
    if (FAILED(hr))
        return hr;
    BSTR s = SysAllocStringByteLen(static_cast<LPCSTR>(data), static_cast<UINT>(bytes));
    SafeArrayUnaccessData(psa);
    if (!s)
        return E_OUTOFMEMORY;
    V_VT(out) = VT_BSTR;
    V_BSTR(out) = s;
    return S_OK;
}

} // namespace ole
