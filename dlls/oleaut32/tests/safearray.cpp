/* Tests of oleaut32's safe arrays: descriptors and their hidden words,
   creation of every type, bounds, locks, element access, copies, arrays of
   records and of interfaces, and VARIANTs that hold arrays. */
#include <windows.h>
#include <oleauto.h>

#include <stdio.h>
#include <string.h>

#include "test.h"

/* oleaut32.dll, loaded once by the entry and never freed. */
static HMODULE oleaut32_handle;

/* The exports that older libraries lack, bound by the entry. */
static HRESULT (WINAPI *pSafeArrayAllocDescriptorEx)(VARTYPE, UINT, SAFEARRAY **);
// GetProcAddress leaves a pointer NULL when the library lacks the export, so the pointer is tested
// before it is called. check_vartype, check_descriptor_type and check_default_iid rely for their
// main call on the test their callers made.
static HRESULT (WINAPI *pSafeArrayCopyData)(SAFEARRAY *, SAFEARRAY *);
static HRESULT (WINAPI *pSafeArrayGetIID)(SAFEARRAY *, GUID *);
static HRESULT (WINAPI *pSafeArraySetIID)(SAFEARRAY *, REFGUID);
static HRESULT (WINAPI *pSafeArrayGetVartype)(SAFEARRAY *, VARTYPE *);
static HRESULT (WINAPI *pSafeArrayGetRecordInfo)(SAFEARRAY *, IRecordInfo **);
// The last argument depends on the type: the tests pass a pointer to an IID for interface types
// and an IRecordInfo for VT_RECORD, or NULL for neither.
static SAFEARRAY *(WINAPI *pSafeArrayCreateEx)(VARTYPE, UINT, SAFEARRAYBOUND *, LPVOID);
// The arguments after the type are the lower bound and the element count; a vector has one
// dimension.
static SAFEARRAY *(WINAPI *pSafeArrayCreateVector)(VARTYPE, LONG, ULONG);

/* The text that byte arrays carry, with its terminator 12 bytes. */
static const char *szHello = "Hello World";

/* Whether the library exports the marker function name; asked afresh at
   every point of use, never called. */
static BOOL export_probe(const char *name)
{
    // The answer depends on oleaut32_handle, so the entry must load the library before any test
    // asks.
    return GetProcAddress(oleaut32_handle, name) != NULL;
}

/* A library without VarI1FromI2 is the older one. */
static BOOL older_library(void)
{
    // The checks use this to widen what they accept, mostly as an alternative inside a condition.
    // It does not skip a call, so an old library still runs through the same steps.
    return !export_probe("VarI1FromI2");
}

/* What SafeArrayCreate must give each type: the element size (0: creation
   fails), the features SafeArrayAllocDescriptorEx sets and those that
   SafeArrayCreate adds.  test_safearray_basics adjusts the rows to the
   library it finds. */
struct vartype_row {
    // The type is also what SafeArrayGetVartype must report for the row, except that VT_DISPATCH
    // reads back as VT_UNKNOWN.
    VARTYPE vt;
    unsigned int elemsize;
    // SafeArrayAllocDescriptorEx must set exactly these flags; an array from SafeArrayCreate must
    // have them together with create_features.
    unsigned int add_features;
    unsigned int create_features;
};

// The table cannot be const: check_created_type writes the 8-byte size into the VT_I8 and VT_UI8
// rows and may clear add_features. Those changes stay in the row, so the descriptor checks of step
// 8 see what step 3 left there.
static struct vartype_row safearray_vartype_table[] = {
    {VT_EMPTY, 0, FADF_HAVEVARTYPE, 0},
    {VT_NULL, 0, FADF_HAVEVARTYPE, 0},
    {VT_I2, 2, FADF_HAVEVARTYPE, 0},
    {VT_I4, 4, FADF_HAVEVARTYPE, 0},
    {VT_R4, 4, FADF_HAVEVARTYPE, 0},
    {VT_R8, 8, FADF_HAVEVARTYPE, 0},
    {VT_CY, 8, FADF_HAVEVARTYPE, 0},
    {VT_DATE, 8, FADF_HAVEVARTYPE, 0},
    {VT_BSTR, sizeof(BSTR), FADF_HAVEVARTYPE, FADF_BSTR},
    {VT_DISPATCH, sizeof(LPDISPATCH), FADF_HAVEIID, FADF_DISPATCH},
    {VT_ERROR, 4, FADF_HAVEVARTYPE, 0},
    {VT_BOOL, 2, FADF_HAVEVARTYPE, 0},
    {VT_VARIANT, sizeof(VARIANT), FADF_HAVEVARTYPE, FADF_VARIANT},
    {VT_UNKNOWN, sizeof(LPUNKNOWN), FADF_HAVEIID, FADF_UNKNOWN},
    {VT_DECIMAL, sizeof(DECIMAL), FADF_HAVEVARTYPE, 0},
    {15, 0, FADF_HAVEVARTYPE, 0},
    {VT_I1, 1, FADF_HAVEVARTYPE, 0},
    {VT_UI1, 1, FADF_HAVEVARTYPE, 0},
    {VT_UI2, 2, FADF_HAVEVARTYPE, 0},
    {VT_UI4, 4, FADF_HAVEVARTYPE, 0},
    {VT_I8, 0, FADF_HAVEVARTYPE, 0},
    {VT_UI8, 0, FADF_HAVEVARTYPE, 0},
    {VT_INT, sizeof(INT), FADF_HAVEVARTYPE, 0},
    {VT_UINT, sizeof(UINT), FADF_HAVEVARTYPE, 0},
    {VT_VOID, 0, FADF_HAVEVARTYPE, 0},
    {VT_HRESULT, 0, FADF_HAVEVARTYPE, 0},
    {VT_PTR, 0, FADF_HAVEVARTYPE, 0},
    {VT_SAFEARRAY, 0, FADF_HAVEVARTYPE, 0},
    {VT_CARRAY, 0, FADF_HAVEVARTYPE, 0},
    {VT_USERDEFINED, 0, FADF_HAVEVARTYPE, 0},
    {VT_LPSTR, 0, FADF_HAVEVARTYPE, 0},
    {VT_LPWSTR, 0, FADF_HAVEVARTYPE, 0},
    {VT_FILETIME, 0, FADF_HAVEVARTYPE, 0},
    {VT_RECORD, 0, FADF_RECORD, 0},
    {VT_BLOB, 0, FADF_HAVEVARTYPE, 0},
    {VT_STREAM, 0, FADF_HAVEVARTYPE, 0},
    {VT_STORAGE, 0, FADF_HAVEVARTYPE, 0},
    {VT_STREAMED_OBJECT, 0, FADF_HAVEVARTYPE, 0},
    {VT_STORED_OBJECT, 0, FADF_HAVEVARTYPE, 0},
    {VT_BLOB_OBJECT, 0, FADF_HAVEVARTYPE, 0},
    {VT_CF, 0, FADF_HAVEVARTYPE, 0},
    {VT_CLSID, 0, FADF_HAVEVARTYPE, 0},
};

// The count follows from the table itself, so a new row is picked up by both loops over it without
// any other change.
#define VARTYPE_ROWS (sizeof(safearray_vartype_table) / sizeof(safearray_vartype_table[0]))

/* The element size SafeArrayCreate and SafeArrayCreateVector must give a
   type; 0 when they must refuse it. */
static DWORD vt_element_size(VARTYPE vt)
{
    // The sizes are written out here rather than taken from safearray_vartype_table, so the
    // creation tests do not depend on the changes that test_safearray_basics makes to its rows.
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2:
        return 2;
    // The interface pointers, BSTR and the two _PTR types are counted as 4 bytes, which is the
    // pointer size of a 32-bit process.
    case VT_I4:
    case VT_R4:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_UNKNOWN:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_INT_PTR:
    case VT_UINT_PTR:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    // 64-bit integers are expected only from a library that exports conversions for them;
    // otherwise the 0 makes the callers insist that creation fails.
    case VT_I8:
    case VT_UI8:
        return export_probe("VarI8FromI1") ? 8 : 0;
    case VT_VARIANT:
        return sizeof(VARIANT);
    // DECIMAL follows the same pattern with its arithmetic export as the marker.
    case VT_DECIMAL:
        return export_probe("VarDecAdd") ? sizeof(DECIMAL) : 0;
    // This also covers VT_RECORD, which needs a record description that neither SafeArrayCreate
    // nor SafeArrayCreateVector is given here, and the numbers in the tested range that name no
    // type.
    default:
        return 0;
    }
}

/* The types whose arrays the older library may or may not make. */
static BOOL older_library_may_lack(VARTYPE vt)
{
    // For these types both outcomes are accepted, but only where the caller also finds
    // older_library() true.
    return vt == VT_DECIMAL || vt == VT_I1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_INT || vt == VT_UINT;
}

/* The number of calls after which a lock loop gives up on a library that
   never refuses: well past the lock limit. */
#define LOCK_CALL_LIMIT 70000

/* The first character of a VARIANT that should hold a BSTR, or 0. */
static unsigned first_char(const VARIANT *v)
{
    // A conversion that went wrong may leave another type or a null string in the variant.
    // Returning 0 then makes the comparison fail instead of reading through a bad pointer.
    return V_VT(v) == VT_BSTR && V_BSTR(v) ? V_BSTR(v)[0] : 0;
}

/* A VARIANT that should hold a BSTR, read as an 8-bit string. */
static const char *bytes_of(const VARIANT *v)
{
    // Converting a byte array to a BSTR keeps the bytes as they are, so the 8-bit text can be read
    // straight from the string's memory. The empty fallback differs from szHello, so strcmp
    // reports the failure without touching a null pointer.
    return V_VT(v) == VT_BSTR && V_BSTR(v) ? (const char *)V_BSTR(v) : "";
}

/* A record description that counts what the library asks of it and ends
   the program when asked for anything else. */
struct mock_record_info {
    // This must stay the first member: impl_from_IRecordInfo turns the interface pointer into the
    // structure by a plain cast.
    IRecordInfo IRecordInfo_iface;
    // The count starts at 1 for the test itself, and each array that holds the description is
    // expected to add one.
    LONG ref;
    LONG size_calls;
    LONG clear_calls;
};

/* The size GetSize writes before it fails, and the size it gives. */
#define RECORD_SIZE_FAIL 17
// The two sizes differ so that cbElements shows which path was taken: 17 after a failed GetSize,
// 64 after a successful one.
#define RECORD_SIZE 64

// GetSize reads this switch at the moment it is called, so it has to be set before the array is
// created.
static BOOL record_info_fail_size;

static struct mock_record_info *impl_from_IRecordInfo(IRecordInfo *iface)
{
    // The cast holds because the interface lies at offset 0 of the structure, and the mock's
    // methods are called only through interfaces that live inside one.
    return (struct mock_record_info *)iface;
}

static ULONG WINAPI record_info_AddRef(IRecordInfo *iface)
{
    return InterlockedIncrement(&impl_from_IRecordInfo(iface)->ref);
}

static ULONG WINAPI record_info_Release(IRecordInfo *iface)
{
    // Reaching 0 frees nothing, so the test can still read the counters after the array has given
    // up its reference.
    return InterlockedDecrement(&impl_from_IRecordInfo(iface)->ref);
}

static HRESULT WINAPI record_info_RecordClear(IRecordInfo *iface, PVOID pvExisting)
{
    // Nothing is cleared; the call is only counted. The test compares the count with the number of
    // elements, because destroying a record array must clear each element once.
    impl_from_IRecordInfo(iface)->clear_calls++;
    return S_OK;
}

static HRESULT WINAPI record_info_GetSize(IRecordInfo *iface, ULONG *size)
{
    // Failed calls count as well, so a library that asks again after a failure shows up as a count
    // above 1.
    impl_from_IRecordInfo(iface)->size_calls++;
    *size = RECORD_SIZE_FAIL;
    // The size is already written when the failure is returned. This lets the test see whether the
    // library keeps the 17 it was handed or replaces it on seeing the error.
    if (record_info_fail_size)
        return E_UNEXPECTED;
    *size = RECORD_SIZE;
    // On this path the 17 has been overwritten with 64, so the caller never sees the first value.
    return S_OK;
}

/* Fills every other slot: it never returns, so the slots' own arguments
   do not matter. */
static HRESULT WINAPI record_info_unexpected(IRecordInfo *iface)
{
    trace("Called an unexpected IRecordInfo method - please report!\n");
    // The buffered streams are flushed first, so that the message above is out before the process
    // ends.
    fflush(NULL);
    ExitProcess(255);
    // The return only satisfies the signature; ExitProcess does not come back.
    return E_NOTIMPL;
}

// The slot's own type is taken from IRecordInfoVtbl, so the cast fits whatever signature that slot
// has.
#define UNEXPECTED_SLOT(slot) ((decltype(IRecordInfoVtbl::slot))record_info_unexpected)

// The initialisers are positional and must follow the order of IRecordInfoVtbl. AddRef, Release,
// RecordClear and GetSize are the four that the tests allow; a call to any other slot ends the
// process.
static const IRecordInfoVtbl record_info_vtbl = {
    UNEXPECTED_SLOT(QueryInterface),
    record_info_AddRef,
    record_info_Release,
    UNEXPECTED_SLOT(RecordInit),
    record_info_RecordClear,
    UNEXPECTED_SLOT(RecordCopy),
    UNEXPECTED_SLOT(GetGuid),
    UNEXPECTED_SLOT(GetName),
    record_info_GetSize,
    UNEXPECTED_SLOT(GetTypeInfo),
    UNEXPECTED_SLOT(GetField),
    UNEXPECTED_SLOT(GetFieldNoCopy),
    UNEXPECTED_SLOT(PutField),
    UNEXPECTED_SLOT(PutFieldNoCopy),
    UNEXPECTED_SLOT(GetFieldNames),
    UNEXPECTED_SLOT(IsMatchingType),
    UNEXPECTED_SLOT(RecordCreate),
    UNEXPECTED_SLOT(RecordCreateCopy),
    UNEXPECTED_SLOT(RecordDestroy),
};

static struct mock_record_info *create_mock_record_info(void)
{
    // HeapAlloc is called without the zeroing flag, so the memory starts with arbitrary contents
    // and each field has to be set below. A field added to the structure needs its own line here.
    struct mock_record_info *rec =
        (struct mock_record_info *)HeapAlloc(GetProcessHeap(), 0, sizeof(struct mock_record_info));
    rec->IRecordInfo_iface.lpVtbl = &record_info_vtbl;
    // This one reference belongs to the test, which is why an array holding the description is
    // expected to bring the count to 2.
    rec->ref = 1;
    rec->size_calls = 0;
    rec->clear_calls = 0;
    return rec;
}

/* An object whose reference count lives outside it. */
static IUnknown mock_unknown;
// test_unknown_element sets this to 1 before use and reads it directly after each step.
static LONG mock_unknown_refs;

static HRESULT WINAPI unknown_QueryInterface(IUnknown *iface, REFIID riid, void **ppv)
{
    // Each request is refused and *ppv is left alone. The element test counts on references being
    // taken through AddRef, which is the only function that raises the count.
    return E_FAIL;
}

static ULONG WINAPI unknown_AddRef(IUnknown *iface)
{
    return InterlockedIncrement(&mock_unknown_refs);
}

static ULONG WINAPI unknown_Release(IUnknown *iface)
{
    // The object is static, so a count of 0 has no further effect and nothing is freed.
    return InterlockedDecrement(&mock_unknown_refs);
}

// The order is that of the IUnknown table: QueryInterface, AddRef, Release.
static const IUnknownVtbl unknown_vtbl = {unknown_QueryInterface, unknown_AddRef, unknown_Release};

/* The checks of SafeArrayGetVartype on an array that should be of type vt:
   an array of IDispatch reports VT_UNKNOWN.  The first call's messages
   carry the text they have always had. */
static void check_vartype(SAFEARRAY *a, VARTYPE vt, BOOL first)
{
    // The variable starts as VT_EMPTY, so a call that fails without writing gives a definite value
    // to compare and print.
    VARTYPE got = 0;
    HRESULT hres = pSafeArrayGetVartype(a, &got);

    // The flag changes only the wording of the messages; both branches check the same two things.
    if (first) {
        ok(hres == S_OK, "SAGVT of arra y with vt %d failed with %lx\n", vt, hres);
        if (vt == VT_DISPATCH)
            ok(got == VT_UNKNOWN, "SAGVT of a        rray with VT_DISPATCH returned not VT_UNKNOWN, but %d\n", got);
        else
            ok(got == vt, "SAGVT of array with vt %d returned %d\n", vt, got);
        return;
    }
    ok(hres == S_OK, "SAGVT of array with vt %d failed with %lx\n", vt, hres);
    // An interface array has an IID in place of a stored type, and the IDispatch case has to come
    // back as the more general VT_UNKNOWN.
    if (vt == VT_DISPATCH)
        ok(got == VT_UNKNOWN, "SAGVT of array with VT_DISPATCH returned not VT_UNKNOWN, but %d\n", got);
    else
        ok(got == vt, "SAGVT of array with vt %d returned %d\n", vt, got);
}

/* Step 3 of the basics for one row: the array, its copy and their data. */
static void check_created_type(struct vartype_row *row)
{
    // One element with lower bound 0, given in the order cElements, lLbound.
    SAFEARRAYBOUND bound = {1, 0};
    SAFEARRAY *a, *c = NULL;
    unsigned int features;
    HRESULT hres;

    // The size is written into the table row and not into a local, because the comparisons below
    // read it from the row. On a library without the marker export the row keeps 0 and creation
    // must fail.
    if ((row->vt == VT_I8 || row->vt == VT_UI8) && export_probe("VarI8FromI1"))
        row->elemsize = 8;

    a = SafeArrayCreate(row->vt, 1, &bound);
    // There are three ways to pass: an array with the expected element size (4 for VT_I4), no
    // array where the size is 0 (VT_PTR), or any outcome for one of the types an older library may
    // lack.
    ok((a && a->cbElements == row->elemsize) || (!a && !row->elemsize) ||
           (older_library() && older_library_may_lack(row->vt)),
       "SAC(%d,1,[1,0]), %p result %ld, expected %d\n", row->vt, a, a ? a->cbElements : 0, row->elemsize);
    if (!a)
        return;

    // A library without this export is expected to set no type or IID flags, so only
    // create_features remains. Rows whose creation failed have already returned and keep their
    // value.
    if (!export_probe("SafeArraySetRecordInfo"))
        row->add_features = 0;
    // For VT_BSTR this gives FADF_HAVEVARTYPE (0x80) combined with FADF_BSTR (0x100), so fFeatures
    // must be exactly 0x180; an additional flag fails as well.
    features = row->add_features | row->create_features;
    ok(a->fFeatures == features, "SAC of %d returned feature flags %x, expected %x\n", row->vt, a->fFeatures,
       features);
    ok(SafeArrayGetElemsize(a) == row->elemsize, "SAGE for vt %d returned elemsize %d instead of expected %d\n",
       row->vt, SafeArrayGetElemsize(a), row->elemsize);

    if (pSafeArrayGetVartype)
        check_vartype(a, row->vt, TRUE);

    // c starts as NULL, so if the copy fails, the size check that follows compares 0 with the
    // expected size and reports it too.
    hres = SafeArrayCopy(a, &c);
    ok(hres == S_OK, "failed to copy safearray of vt %d with hres %lx\n", row->vt, hres);
    ok((c ? c->cbElements : 0) == row->elemsize, "copy of SAC(%d,1,[1,0]), result %ld, expected %d\n", row->vt,
       c ? c->cbElements : 0, row->elemsize);
    if (c) {
        // A copy must carry the same flags as its source, including those that say whether a type
        // or an IID is stored with it.
        ok(c->fFeatures == features, "SAC of %d returned feature flags %x, expected %x\n", row->vt, c->fFeatures,
           features);
        ok(SafeArrayGetElemsize(c) == row->elemsize,
           "SAGE for vt %d returned elemsize %d instead of expected %d\n", row->vt, SafeArrayGetElemsize(c),
           row->elemsize);
        if (pSafeArrayGetVartype)
            check_vartype(c, row->vt, FALSE);
        // SafeArrayCopyData writes into an array that already exists and has the same shape; c
        // qualifies because it was just copied from a.
        if (pSafeArrayCopyData) {
            hres = pSafeArrayCopyData(a, c);
            ok(hres == S_OK, "failed to copy safearray data of vt %d with hres %lx\n", row->vt, hres);
            hres = SafeArrayDestroyData(c);
            ok(hres == S_OK, "SADD of copy of array with vt %d failed with hres %lx\n", row->vt, hres);
        }
    }

    // The source is destroyed whether or not the copy succeeded.
    hres = SafeArrayDestroy(a);
    ok(hres == S_OK, "SAD of array with vt %d failed with hres %lx\n", row->vt, hres);
}

/* Step 8 of the basics for one row: a bare descriptor of the type and the
   words in front of it. */
static void check_descriptor_type(const struct vartype_row *row)
{
    SAFEARRAY *a = NULL;
    GUID iid;
    HRESULT hres;

    // No data is allocated here and no element size is needed, so the call must succeed even for
    // rows that SafeArrayCreate refuses, such as VT_EMPTY.
    hres = pSafeArrayAllocDescriptorEx(row->vt, 1, &a);
    /* a descriptor that did not come back has nothing to look at */
    ok(hres == S_OK && a != NULL, "SAADE(%d) failed with hres %lx\n", row->vt, hres);
    if (!a)
        return;
    // Only add_features is compared: flags such as FADF_BSTR or FADF_DISPATCH come from
    // SafeArrayCreate and must not be present yet.
    ok(a->fFeatures == row->add_features, "SAADE(%d) resulted with flags %x, expected %x\n", row->vt,
       a->fFeatures, row->add_features);

    // The hidden area in front of the descriptor holds either an IID or a type, and the feature
    // flags say which. Everything below chooses its expectation by the flag, not by the type.
    if (pSafeArrayGetIID) {
        if (a->fFeatures & FADF_HAVEIID) {
            hres = pSafeArrayGetIID(a, &iid);
            ok(hres == S_OK, "SAGIID failed for vt %d with hres %lx\n", row->vt, hres);
            if (row->vt == VT_UNKNOWN) {
                // The IID occupies the 16 bytes directly before the descriptor, which is what
                // index -1 of a GUID pointer reaches. Reading both the memory and the
                // SafeArrayGetIID result checks the layout as well as the function.
                ok(IsEqualGUID(((GUID *)a)[-1], IID_IUnknown), "guid for VT_UNKNOWN is not IID_IUnknown\n");
                ok(IsEqualGUID(iid, IID_IUnknown), "SAGIID returned wrong GUID for IUnknown\n");
            } else if (row->vt == VT_DISPATCH) {
                ok(IsEqualGUID(((GUID *)a)[-1], IID_IDispatch), "guid for VT_DISPATCH is not IID_IDispatch\n");
                ok(IsEqualGUID(iid, IID_IDispatch), "SAGIID returned wrong GUID for IDispatch\n");
            } else {
                // In the table only the VT_UNKNOWN and VT_DISPATCH rows expect this flag, so
                // arriving here is itself the failure.
                ok(FALSE, "unknown vt %d with FADF_HAVEIID\n", row->vt);
            }
        } else {
            // Without the flag there is no IID to return, and the call must say so rather than
            // hand out whatever lies before the descriptor.
            hres = pSafeArrayGetIID(a, &iid);
            ok(hres == E_INVALIDARG, "SAGIID did not fail for vt %d with hres %lx\n", row->vt, hres);
        }
    }

    if (a->fFeatures & FADF_RECORD)
        ok(row->vt == VT_RECORD, "FADF_RECORD for non record %d\n", row->vt);
    // The type is stored in the 4 bytes directly before the descriptor. The word is read only when
    // the flag says that it holds a type.
    if (a->fFeatures & FADF_HAVEVARTYPE)
        ok(((DWORD *)a)[-1] == row->vt, "FADF_HAVEVARTYPE set, but vt %d mismatch stored %ld\n", row->vt,
           ((DWORD *)a)[-1]);

    if (pSafeArrayGetVartype)
        check_vartype(a, row->vt, FALSE);

    // This has to come after the checks of the default IID, since it overwrites the one stored in
    // front of the descriptor.
    if (pSafeArraySetIID) {
        if (a->fFeatures & FADF_HAVEIID) {
            // IID_IStorage is neither of the defaults, so reading it back proves that the stored
            // IID was really replaced.
            hres = pSafeArraySetIID(a, IID_IStorage);
            ok(hres == S_OK, "SASIID failed with FADF_HAVEIID set for vt %d with %lx\n", row->vt, hres);
            if (pSafeArrayGetIID) {
                hres = pSafeArrayGetIID(a, &iid);
                ok(hres == S_OK, "SAGIID failed with FADF_HAVEIID set for vt %d with %lx\n", row->vt, hres);
                // The result is tested again because iid still holds the earlier default when the
                // second read fails.
                ok(hres == S_OK && IsEqualGUID(iid, IID_IStorage), "returned iid is not IID_IStorage\n");
            }
        } else {
            hres = pSafeArraySetIID(a, IID_IStorage);
            ok(hres == E_INVALIDARG, "SASIID did not failed with !FADF_HAVEIID set for vt %d with %lx\n", row->vt,
               hres);
        }
    }

    // A bare descriptor has no data, so destroying the descriptor is all the cleanup it needs.
    hres = SafeArrayDestroyDescriptor(a);
    ok(hres == S_OK, "SADD failed with hres %lx\n", hres);
}

/* The dimensions of the array of bounds {42, 1}, {2, 23}, asked for their
   bounds. */
struct bound_case {
    // Dimensions are numbered from 1 in these calls, so for two dimensions both 0 and 3 lie
    // outside.
    UINT dim;
    HRESULT hres;
    // The upper bound is lower + count - 1: 1 + 42 - 1 = 42 for the first dimension and 23 + 2 - 1
    // = 24 for the second. Rows that expect an error leave both at 0, and they are not compared.
    LONG lower, upper;
    // This is the source line of the row, handed to ok_at so that a failure points at the row and
    // not at the shared loop.
    int line;
};

static const struct bound_case bound_cases[] = {
    {0, DISP_E_BADINDEX, 0, 0, __LINE__},
    {1, S_OK, 1, 42, __LINE__},
    {2, S_OK, 23, 24, __LINE__},
    {3, DISP_E_BADINDEX, 0, 0, __LINE__},
};

/* Indices into that array: what a get returns, and where the element
   lies. */
struct index_case {
    // Valid values run from 1 to 42 for i0 and from 23 to 24 for i1.
    LONG i0, i1;
    HRESULT hres;
    // The distance is in bytes from the start of the data. It is used only with offset_cases; the
    // rows of element_cases leave it 0.
    int offset;
    int line;
};

// Each failing row puts one index just outside its range: 0 is below 1, 22 is below 23, and 25 is
// above 24.
static const struct index_case element_cases[] = {
    {0, 23, DISP_E_BADINDEX, 0, __LINE__},
    {1, 22, DISP_E_BADINDEX, 0, __LINE__},
    {1, 23, S_OK, 0, __LINE__},
    {1, 25, DISP_E_BADINDEX, 0, __LINE__},
    {3, 23, S_OK, 0, __LINE__},
};

// The offset is ((i0 - 1) + 42 * (i1 - 23)) * 4. For {3, 24} that is (2 + 42) * 4 = 176, and for
// {20, 23} it is 19 * 4 = 76.
static const struct index_case offset_cases[] = {
    {3, 23, S_OK, 8, __LINE__},
    {3, 24, S_OK, 176, __LINE__},
    {20, 23, S_OK, 76, __LINE__},
};

/* A check reported at the line of a table row rather than of the call. */
#define ok_at(line) (test_set_location(__FILE_NAME__, (line)), 0) ? 0 : test_ok

// The numbered steps share their local variables, and some start from what an earlier one left:
// step 6 uses the bounds of step 5, and step 8 reads the table rows that step 3 adjusted. Keep
// that in mind when moving a step.
static void test_safearray_basics(void)
{
    SAFEARRAY *a, *c;
    SAFEARRAYBOUND bound, bounds[2];
    VARIANT v;
    LONG l, indices[2];
    void *data, *ptr;
    HRESULT hres;
    unsigned int i;
    int diff;

    /* 1: a one-dimensional array of no elements */
    bound.cElements = 1;
    bound.lLbound = 0;
    // Cast to the 16-bit VARTYPE, -1 becomes 0xFFFF, which is no creatable type.
    a = SafeArrayCreate((VARTYPE)-1, 1, &bound);
    ok(NULL == a, "SAC(-1,1,[1,0]) not failed?\n");

    bound.cElements = 0;
    bound.lLbound = 42;
    a = SafeArrayCreate(VT_I4, 1, &bound);
    ok(NULL != a, "SAC(VT_I4,1,[0,42]) failed.\n");

    // Resetting the variable keeps a call that succeeds without writing from passing on an old
    // value.
    l = 0;
    hres = SafeArrayGetLBound(a, 1, &l);
    ok(hres == S_OK, "SAGLB of 0 size dimensioned array failed with %lx\n", hres);
    ok(l == 42, "SAGLB of 0 size dimensioned array failed to return 42, but returned %ld\n", l);
    l = 0;
    hres = SafeArrayGetUBound(a, 1, &l);
    ok(hres == S_OK, "SAGUB of 0 size dimensioned array failed with %lx\n", hres);
    // With lower bound 42 and no elements the upper bound is 42 + 0 - 1 = 41, one below the lower
    // bound.
    ok(l == 41, "SAGUB of 0 size dimensioned array failed to return 41, but returned %ld\n", l);

    // The lower bound is still 42 from above; only the count changes, first from 0 to 2 and then
    // back to 0.
    bound.cElements = 2;
    hres = SafeArrayRedim(a, &bound);
    ok(hres == S_OK, "SAR of a 0 elements dimension failed with hres %lx\n", hres);
    bound.cElements = 0;
    hres = SafeArrayRedim(a, &bound);
    // Shrinking to nothing may be answered with E_OUTOFMEMORY as well as S_OK; both count as
    // correct.
    ok(hres == S_OK || hres == E_OUTOFMEMORY, "SAR to a 0 elements dimension failed with hres %lx\n", hres);
    hres = SafeArrayDestroy(a);
    ok(hres == S_OK, "SAD of 0 dim array faild with hres %lx\n", hres);

    /* 2: two dimensions, one of them possibly empty */
    bounds[0].cElements = 0;
    bounds[0].lLbound = 1;
    bounds[1].cElements = 2;
    bounds[1].lLbound = 23;
    a = SafeArrayCreate(VT_I4, 2, bounds);
    ok(a != NULL, "SAC(VT_INT32,2,...) with 0 element dim failed.\n");
    // The empty dimension is now the second instead of the first, so both positions are tried.
    bounds[0].cElements = 1;
    bounds[0].lLbound = 1;
    bounds[1].cElements = 0;
    bounds[1].lLbound = 23;
    a = SafeArrayCreate(VT_I4, 2, bounds);
    ok(a != NULL, "SAC(VT_INT32,2,...) with 0 element dim failed.\n");

    // This is the array that bound_cases, element_cases and offset_cases describe; a change to
    // these four values means working out all three tables again.
    bounds[0].cElements = 42;
    bounds[0].lLbound = 1;
    bounds[1].cElements = 2;
    bounds[1].lLbound = 23;
    a = SafeArrayCreate(VT_I4, 2, bounds);
    ok(a != NULL, "SAC(VT_INT32,2,...) failed.\n");

    for (i = 0; i < sizeof(bound_cases) / sizeof(bound_cases[0]); i++) {
        const struct bound_case *t = &bound_cases[i];

        l = 0;
        hres = SafeArrayGetLBound(a, t->dim, &l);
        ok_at(t->line)(hres == t->hres, "SAGLB %u failed with %lx\n", t->dim, hres);
        // After an expected failure the output value has no meaning, so only the result code is
        // checked.
        if (t->hres == S_OK)
            ok_at(t->line)(l == t->lower, "SAGLB %u returned %ld instead of %ld\n", t->dim, l, t->lower);
    }
    for (i = 0; i < sizeof(bound_cases) / sizeof(bound_cases[0]); i++) {
        const struct bound_case *t = &bound_cases[i];

        l = 0;
        hres = SafeArrayGetUBound(a, t->dim, &l);
        ok_at(t->line)(hres == t->hres, "SAGUB %u failed with %lx\n", t->dim, hres);
        if (t->hres == S_OK)
            ok_at(t->line)(l == t->upper, "SAGUB %u returned %ld instead of %ld\n", t->dim, l, t->upper);
    }

    // i serves here as a plain variable for the dimension count; the loop that follows sets it
    // again.
    i = SafeArrayGetDim(a);
    ok(i == 2, "getdims of 2 din array returned %d\n", i);

    for (i = 0; i < sizeof(element_cases) / sizeof(element_cases[0]); i++) {
        const struct index_case *t = &element_cases[i];
        unsigned int value;

        indices[0] = t->i0;
        indices[1] = t->i1;
        // No element has been written, so the value itself is not checked, only whether the
        // indices are accepted.
        hres = SafeArrayGetElement(a, indices, &value);
        ok_at(t->line)(hres == t->hres, "SAGE failed [%ld,%ld], hres 0x%lx\n", t->i0, t->i1, hres);
    }

    /* the first index varies fastest: 4-byte elements, 42 to a column */
    data = NULL;
    // The call locks the array and gives the address of its first element, from which the
    // distances below are measured. It must be paired with SafeArrayUnaccessData.
    hres = SafeArrayAccessData(a, &data);
    ok(S_OK == hres, "SAAD failed with 0x%lx\n", hres);
    for (i = 0; i < sizeof(offset_cases) / sizeof(offset_cases[0]); i++) {
        const struct index_case *t = &offset_cases[i];

        ptr = NULL;
        indices[0] = t->i0;
        indices[1] = t->i1;
        hres = SafeArrayPtrOfIndex(a, indices, &ptr);
        ok_at(t->line)(S_OK == hres, "SAPOI failed [%ld,%ld], hres 0x%lx\n", t->i0, t->i1, hres);
        // Both pointers are taken as byte pointers, so the difference comes out in bytes and not
        // in elements.
        diff = (int)((BYTE *)ptr - (BYTE *)data);
        ok_at(t->line)(diff == t->offset, "ptr difference is not %d, but %d (%p vs %p)\n", t->offset, diff, ptr,
                       data);
    }

    hres = SafeArrayUnaccessData(a);
    ok(S_OK == hres, "SAUAD failed with 0x%lx\n", hres);

    /* 3: an array of every type, its copy and their data */
    for (i = 0; i < VARTYPE_ROWS; i++)
        check_created_type(&safearray_vartype_table[i]);

    /* 4: the bytes of an array are the bytes of a string */
    bound.cElements = 10;
    bound.lLbound = 0;
    a = SafeArrayCreate(VT_UI1, 1, &bound);
    ok(a != NULL, "SAC failed.\n");
    data = NULL;
    hres = SafeArrayAccessData(a, &data);
    ok(S_OK == hres, "SACD failed\n");
    /* data that was not handed out cannot be written */
    if (hres == S_OK && data)
        memcpy(data, "Hello Worl", 10);
    // The lock is released before the array goes into the variant, since an array that is still
    // locked cannot be freed by the conversion.
    hres = SafeArrayUnaccessData(a);
    ok(S_OK == hres, "SAUD failed\n");

    V_VT(&v) = VT_ARRAY | VT_UI1;
    // From here the variant holds the array. Source and destination of the change are the same
    // variant, so the array is replaced in place by the string.
    V_ARRAY(&v) = a;
    hres = VariantChangeTypeEx(&v, &v, 0, 0, VT_BSTR);
    ok(hres == S_OK, "CTE VT_ARRAY|VT_UI1 -> VT_BSTR failed with %lx\n", hres);
    ok(V_VT(&v) == VT_BSTR, "CTE VT_ARRAY|VT_UI1 -> VT_BSTR did not return VT_BSTR, but %d.v\n", V_VT(&v));
    // The first two bytes, 'H' (0x48) and 'e' (0x65), form one 16-bit character with the low byte
    // first: 0x6548. No widening of the single letters takes place.
    ok(first_char(&v) == 0x6548, "First letter are not 'He', but %x\n", first_char(&v));

    /* 5: a locked array cannot be destroyed in any way */
    bound.cElements = 10;
    bound.lLbound = 0;
    a = SafeArrayCreate(VT_I4, 1, &bound);
    ok(a != NULL, "SAC should not fail\n");
    // Accessing the data raises the lock count, which is what the three destroy calls below must
    // respect.
    hres = SafeArrayAccessData(a, &data);
    ok(hres == S_OK, "SAAD failed with hres %lx\n", hres);
    hres = SafeArrayDestroy(a);
    ok(hres == DISP_E_ARRAYISLOCKED,
       "locked safe array destroy not failed with DISP_E_ARRAYISLOCKED, but with hres %lx\n", hres);
    hres = SafeArrayDestroyData(a);
    ok(hres == DISP_E_ARRAYISLOCKED,
       "locked safe array destroy data not failed with DISP_E_ARRAYISLOCKED, but with hres %lx\n", hres);
    hres = SafeArrayDestroyDescriptor(a);
    ok(hres == DISP_E_ARRAYISLOCKED,
       "locked safe array destroy descriptor not failed with DISP_E_ARRAYISLOCKED, but with hres %lx\n", hres);
    // The unlock and the real destroy come last and must succeed, which also shows that the
    // refused calls left the array intact.
    hres = SafeArrayUnaccessData(a);
    ok(hres == S_OK, "SAUD failed after lock/destroy test\n");
    hres = SafeArrayDestroy(a);
    ok(hres == S_OK, "SAD failed after lock/destroy test\n");

    /* 6: the descriptor alone, its data left behind */
    a = SafeArrayCreate(VT_I4, 1, &bound);
    ok(a != NULL, "SAC should not fail\n");
    hres = SafeArrayDestroyDescriptor(a);
    ok(hres == S_OK, "SADD with data in array failed with hres %lx\n", hres);

    /* 7: an IID only where the descriptor has room for one */
    if (pSafeArraySetIID) {
        SAFEARRAY desc;
        GUID iid;

        // desc is a plain local with no hidden area in front of it. Its cleared feature flags must
        // make the library refuse; storing an IID regardless would overwrite the stack before
        // desc.
        memset(&desc, 0, sizeof(desc));
        desc.cDims = 1;
        // Any non-zero pattern will do as an IID, since both calls that receive it must be
        // refused.
        memset(&iid, 0x42, sizeof(iid));
        hres = pSafeArraySetIID(&desc, iid);
        ok(hres == E_INVALIDARG,
           "SafeArraySetIID of non IID capable safearray did not return E_INVALIDARG, but %lx\n", hres);

        c = NULL;
        // Unlike SafeArrayAllocDescriptorEx this function is not told a type, so the descriptor
        // cannot be marked as holding an interface's IID.
        hres = SafeArrayAllocDescriptor(1, &c);
        /* a descriptor that did not come back has nothing to look at */
        ok(hres == S_OK && c != NULL, "SAAD(1) failed with hres %lx\n", hres);
        if (c) {
            ok(!(c->fFeatures & FADF_HAVEIID), "newly allocated descriptor with SAAD should not have FADF_HAVEIID\n");
            hres = pSafeArraySetIID(c, iid);
            ok(hres == E_INVALIDARG,
               "SafeArraySetIID of newly allocated descriptor with SAAD should return E_INVALIDARG, but %lx\n", hres);
        }
    }

    /* 8: a bare descriptor of every type */
    if (pSafeArrayAllocDescriptorEx)
        for (i = 0; i < VARTYPE_ROWS; i++)
            check_descriptor_type(&safearray_vartype_table[i]);
}

static void test_SafeArrayAllocDescriptor(void)
{
    SAFEARRAY *sa = NULL;
    HRESULT hres;
    UINT i;

    hres = SafeArrayAllocDescriptor(0, &sa);
    ok(hres == E_INVALIDARG, "0 dimensions gave hres 0x%lx\n", hres);
    // The dimension count is stored in 16 bits, so 65535 is the largest that fits and 65536 would
    // wrap to 0. An older library may let it through.
    hres = SafeArrayAllocDescriptor(65536, &sa);
    ok(hres == E_INVALIDARG || older_library(), "65536 dimensions gave hres 0x%lx\n", hres);

    // The step of 30 samples the range from 5 up to 65525 instead of trying each count.
    for (i = 5; i <= 65535; i += 30) {
        hres = SafeArrayAllocDescriptor(i, &sa);
        ok(hres == S_OK, "%d dimensions failed; hres 0x%lx\n", i, hres);
        // Only a successful call has produced a descriptor to inspect and destroy.
        if (hres == S_OK) {
            ok(SafeArrayGetDim(sa) == i, "Dimension is %d; should be %d\n", SafeArrayGetDim(sa), i);
            hres = SafeArrayDestroyDescriptor(sa);
            ok(hres == S_OK, "destroy failed; hres 0x%lx\n", hres);
        }
    }

    if (!pSafeArrayAllocDescriptorEx)
        return;
    hres = pSafeArrayAllocDescriptorEx(VT_UI1, 0, &sa);
    ok(hres == E_INVALIDARG, "0 dimensions gave hres 0x%lx\n", hres);
    // There is no allowance for an older library here, in contrast to the same check of the plain
    // function.
    hres = pSafeArrayAllocDescriptorEx(VT_UI1, 65536, &sa);
    ok(hres == E_INVALIDARG, "65536 dimensions gave hres 0x%lx\n", hres);
    // A missing output pointer is reported as E_POINTER, a different code from the E_INVALIDARG
    // for a bad dimension count.
    hres = pSafeArrayAllocDescriptorEx(VT_UI1, 1, NULL);
    ok(hres == E_POINTER, "NULL parm gave hres 0x%lx\n", hres);
}

static void test_SafeArrayCreate(void)
{
    SAFEARRAYBOUND sab[4];
    SAFEARRAY *sa;
    VARTYPE vt, got;
    UINT dimension;
    DWORD expected;
    HRESULT hres;
    int i;

    // All four bounds have 8 elements, so arrays of 1, 2 and 3 dimensions have 8, 64 and 512
    // elements.
    for (i = 0; i < 4; i++) {
        sab[i].cElements = 8;
        sab[i].lLbound = 0;
    }
    /* refused before the four bounds are read as 65536 */
    sa = SafeArrayCreate(VT_UI1, 65536, sab);
    ok(sa == NULL || older_library(), "Max bounds didn't fail\n");

    for (dimension = 1; dimension < 4; dimension++) {
        // The range covers each number from 0 to 71, including those with no meaning as a type;
        // vt_element_size gives 0 for them and creation must fail.
        for (vt = VT_EMPTY; vt < 72; vt++) {
            expected = vt_element_size(vt);
            sa = SafeArrayCreate(vt, dimension, sab);
            // The older library gets its allowance only where success is expected. A type that
            // should be refused must be refused by any library.
            if (expected)
                ok(sa != NULL || (older_library() && (older_library_may_lack(vt) || vt == VT_INT_PTR ||
                                                      vt == VT_UINT_PTR)),
                   "VARTYPE %d (@%d dimensions) failed\n", vt, dimension);
            else
                ok(sa == NULL, "VARTYPE %d (@%d dimensions) succeeded!\n", vt, dimension);
            if (!sa)
                continue;

            ok(SafeArrayGetDim(sa) == dimension, "VARTYPE %d (@%d dimensions) cDims is %d, expected %d\n", vt,
               dimension, SafeArrayGetDim(sa), dimension);
            ok(SafeArrayGetElemsize(sa) == expected, "VARTYPE %d (@%d dimensions) cbElements is %d, expected %ld\n",
               vt, dimension, SafeArrayGetElemsize(sa), expected);

            // The two interface types have an IID stored with the array, the others a type, and
            // never both. The branches check the two sides of that rule.
            if (vt != VT_DISPATCH && vt != VT_UNKNOWN) {
                ok(!(sa->fFeatures & FADF_HAVEIID), "Non interface type should not have FADF_HAVEIID\n");
                if (pSafeArraySetIID) {
                    // SafeArraySetIID must fail here because the array has no room for an IID.
                    hres = pSafeArraySetIID(sa, IID_IUnknown);
                    ok(hres == E_INVALIDARG, "Non interface type allowed SetIID(), hres %lx\n", hres);
                }
                // SafeArrayCreate should already have refused VT_RECORD, so this exclusion matters
                // only when the check above has failed.
                if (vt != VT_RECORD) {
                    ok((sa->fFeatures & FADF_HAVEVARTYPE) || older_library(),
                       "Non interface type should have FADF_HAVEVARTYPE\n");
                    if (pSafeArrayGetVartype) {
                        got = 0;
                        hres = pSafeArrayGetVartype(sa, &got);
                        ok(hres == S_OK && got == vt, "Non interface type %d: bad type %d, hres %lx\n", vt, got,
                           hres);
                    }
                }
            } else {
                ok((sa->fFeatures & FADF_HAVEIID) || older_library(), "Interface type should have FADF_HAVEIID\n");
                if (pSafeArraySetIID) {
                    // The same call that must fail for the other types has to succeed here.
                    hres = pSafeArraySetIID(sa, IID_IUnknown);
                    ok(hres == S_OK, "Interface type %d refused SetIID(), hres %lx\n", vt, hres);
                }
                ok(!(sa->fFeatures & FADF_HAVEVARTYPE), "Interface type %d should not have FADF_HAVEVARTYPE\n", vt);
            }

            // An explicit lock must protect the array just as SafeArrayAccessData does in the
            // basics.
            hres = SafeArrayLock(sa);
            ok(hres == S_OK, "Lock VARTYPE %d (@%d dimensions) failed; hres 0x%lx\n", vt, dimension, hres);
            if (hres == S_OK) {
                hres = SafeArrayDestroy(sa);
                ok(hres == DISP_E_ARRAYISLOCKED, "Destroy() got hres %lx\n", hres);
                hres = SafeArrayDestroyData(sa);
                ok(hres == DISP_E_ARRAYISLOCKED, "DestroyData() got hres %lx\n", hres);
                hres = SafeArrayDestroyDescriptor(sa);
                ok(hres == DISP_E_ARRAYISLOCKED, "DestroyDescriptor() got hres %lx\n", hres);
                // The lock has to go before the final destroy, which would otherwise be refused
                // like the three calls above.
                hres = SafeArrayUnlock(sa);
                ok(hres == S_OK, "Unlock VARTYPE %d (@%d dims) hres 0x%lx\n", vt, dimension, hres);
                hres = SafeArrayDestroyDescriptor(sa);
                ok(hres == S_OK, "destroy VARTYPE %d (@%d dims) hres 0x%lx\n", vt, dimension, hres);
            }
        }
    }
}

static void test_SafeArrayCreateVector(void)
{
    SAFEARRAY *sa;
    VARTYPE vt;
    DWORD expected;
    HRESULT hres;
    int element;

    if (!pSafeArrayCreateVector)
        return;

    // A vector of no elements is still an array and not an error.
    sa = pSafeArrayCreateVector(VT_UI1, 0, 0);
    ok(sa != NULL, "SACV with 0 elements failed.\n");

    // Eleven sizes are tried: 1, 11, 21 and so on up to 101.
    for (element = 1; element <= 101; element += 10) {
        for (vt = VT_EMPTY; vt < 72; vt++) {
            // The expectations are those of SafeArrayCreate, but without the allowance for an
            // older library.
            expected = vt_element_size(vt);
            sa = pSafeArrayCreateVector(vt, 0, element);
            if (expected)
                ok(sa != NULL, "VARTYPE %d (@%d elements) failed\n", vt, element);
            else
                ok(sa == NULL, "VARTYPE %d (@%d elements) succeeded!\n", vt, element);
            if (!sa)
                continue;

            ok(SafeArrayGetDim(sa) == 1, "VARTYPE %d (@%d elements) cDims %d, not 1\n", vt, element,
               SafeArrayGetDim(sa));
            ok(SafeArrayGetElemsize(sa) == expected, "VARTYPE %d (@%d elements) cbElements is %d, expected %ld\n", vt,
               element, SafeArrayGetElemsize(sa), expected);
            hres = SafeArrayLock(sa);
            ok(hres == S_OK, "Lock VARTYPE %d (@%d elements) failed; hres 0x%lx\n", vt, element, hres);
            if (hres == S_OK) {
                hres = SafeArrayUnlock(sa);
                ok(hres == S_OK, "Unlock VARTYPE %d (@%d elements) failed; hres 0x%lx\n", vt, element, hres);
                hres = SafeArrayDestroyDescriptor(sa);
                ok(hres == S_OK, "destroy VARTYPE %d (@%d elements) failed; hres 0x%lx\n", vt, element, hres);
            }
        }
    }
}

/* The lock limit of one array: 65535 locks and no more, then back to none. */
static void check_lock_count(SAFEARRAY *sa, const char *word)
{
    HRESULT hres;
    int count, calls;

    // The array must come in unlocked. The first unlock has nothing to undo and must be refused,
    // leaving the count at 0.
    hres = SafeArrayUnlock(sa);
    ok(hres == E_UNEXPECTED, "Bad %sUnlock gave hres 0x%lx\n", word, hres);

    /* a library that never refuses is given up on past the limit */
    count = 0;
    // hres keeps the result of the last call, so after the loop it tells a refusal from having run
    // out of calls. count holds the successful locks alone.
    for (calls = 0; calls < LOCK_CALL_LIMIT; calls++) {
        hres = SafeArrayLock(sa);
        if (hres != S_OK)
            break;
        count++;
    }
    ok(count == 65535 && hres == E_UNEXPECTED, "Lock %sfailed at %d; hres 0x%lx\n", word, count, hres);
    // With any other outcome the number of locks held is not the known 65535, so the unlock loop
    // would prove nothing.
    if (count != 65535 || hres != E_UNEXPECTED)
        return;

    // 65535 unlocks must succeed and the next one must fail. That brings count to exactly 0 and
    // leaves the array unlocked, so the caller can destroy it.
    for (calls = 0; calls < LOCK_CALL_LIMIT; calls++) {
        hres = SafeArrayUnlock(sa);
        if (hres != S_OK)
            break;
        count--;
    }
    ok(count == 0 && hres == E_UNEXPECTED, "Unlock %sfailed at %d; hres 0x%lx\n", word, count, hres);
}

static void test_SafeArrayLock(void)
{
    SAFEARRAYBOUND sab[4];
    SAFEARRAY *sa;
    HRESULT hres;
    int i;

    hres = SafeArrayLock(NULL);
    ok(hres == E_INVALIDARG, "Lock NULL array hres 0x%lx\n", hres);
    hres = SafeArrayUnlock(NULL);
    ok(hres == E_INVALIDARG, "Unlock NULL array hres 0x%lx\n", hres);

    for (i = 0; i < 4; i++) {
        sab[i].cElements = 8;
        sab[i].lLbound = 0;
    }
    // Four dimensions of 8 give 4096 one-byte elements; the size plays no part in the lock limit.
    sa = SafeArrayCreate(VT_UI1, 4, sab);
    if (sa) {
        check_lock_count(sa, "\n");
        SafeArrayDestroy(sa);
    }

    if (!pSafeArrayCreateVector)
        return;
    // A vector is created by a different function, so the same limit is checked again on it.
    sa = pSafeArrayCreateVector(VT_UI1, 0, 100);
    if (sa) {
        check_lock_count(sa, "vector ");
        SafeArrayDestroy(sa);
    }
}

static void test_array_VariantChangeTypeEx(void)
{
    SAFEARRAYBOUND sab;
    SAFEARRAY *sa;
    VARIANT v, v2;
    VARTYPE vt;
    HRESULT hres;

    /* 1: the bytes of an array into another variant */
    sab.lLbound = 0;
    // The terminator is counted, giving 12 bytes, so that the string made from them can be
    // compared with strcmp.
    sab.cElements = strlen(szHello) + 1;
    sa = SafeArrayCreate(VT_UI1, 1, &sab);
    ok(sa != NULL, "Create() failed.\n");
    if (!sa)
        return;
    memcpy(sa->pvData, szHello, strlen(szHello) + 1);

    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = sa;
    // The destination must be a valid variant beforehand, because the conversion clears its old
    // contents.
    VariantInit(&v2);
    hres = VariantChangeTypeEx(&v2, &v, 0, 0, VT_BSTR);
    ok(hres == S_OK, "CTE VT_ARRAY|VT_UI1 -> VT_BSTR failed with %lx\n", hres);
    if (hres == S_OK) {
        ok(V_VT(&v2) == VT_BSTR, "CTE VT_ARRAY|VT_UI1 -> VT_BSTR did not return VT_BSTR, but %d.\n", V_VT(&v2));
        ok(strcmp(bytes_of(&v2), szHello) == 0, "Expected string '%s', got '%s'\n", szHello, bytes_of(&v2));
        VariantClear(&v2);
    }
    // The conversion only read from v, so the source array is still there and is destroyed by
    // hand.
    SafeArrayDestroy(sa);

    /* 2: a vector is no array; the same data in place as an array */
    if (pSafeArrayCreateVector) {
        sa = pSafeArrayCreateVector(VT_UI1, 0, strlen(szHello) + 1);
        ok(sa != NULL, "CreateVector() failed.\n");
        if (!sa)
            return;
        memcpy(sa->pvData, szHello, strlen(szHello) + 1);

        // The variant is tagged VT_VECTOR although it holds the same kind of pointer. The tag
        // alone must cause the refusal, which leaves the array usable for the next attempt.
        V_VT(&v) = VT_VECTOR | VT_UI1;
        V_ARRAY(&v) = sa;
        VariantInit(&v2);
        hres = VariantChangeTypeEx(&v2, &v, 0, 0, VT_BSTR);
        ok(hres == DISP_E_BADVARTYPE, "CTE VT_VECTOR|VT_UI1 returned %lx\n", hres);

        // Only the tag changes; the variant keeps pointing at the vector's array, now under a type
        // that can be converted.
        V_VT(&v) = VT_ARRAY | VT_UI1;
        hres = VariantChangeTypeEx(&v, &v, 0, 0, VT_BSTR);
        ok(hres == S_OK, "CTE VT_ARRAY|VT_UI1 -> VT_BSTR failed with %lx\n", hres);
        if (hres == S_OK) {
            ok(V_VT(&v) == VT_BSTR, "CTE VT_ARRAY|VT_UI1 -> VT_BSTR did not return VT_BSTR, but %d.\n", V_VT(&v));
            ok(strcmp(bytes_of(&v), szHello) == 0, "Expected string '%s', got '%s'\n", szHello, bytes_of(&v));
            // The in-place conversion has replaced the array by a string, so clearing the variant
            // is the right cleanup and sa must not be used again.
            VariantClear(&v);
        }
    }

    /* 3: only bytes become a string */
    for (vt = 0; vt <= VT_CLSID; vt++) {
        // Bytes are the one type that converts, as shown above, so they are left out. Types for
        // which no array can be created are passed over below.
        if (vt == VT_UI1)
            continue;
        sab.cElements = 1;
        sa = SafeArrayCreate(vt, 1, &sab);
        if (!sa)
            continue;
        V_VT(&v) = VT_ARRAY | vt;
        V_ARRAY(&v) = sa;
        VariantInit(&v2);
        hres = VariantChangeTypeEx(&v2, &v, 0, 0, VT_BSTR);
        ok(hres != S_OK, "CTE VT_ARRAY|VT %d->BSTR succeeded\n", vt);
        VariantClear(&v2);
    }

    /* 4: an array changes to its own type only */
    if (pSafeArrayCreateVector) {
        sa = pSafeArrayCreateVector(VT_UI1, 0, 1);
        ok(sa != NULL, "CreateVector() failed.\n");
        if (!sa)
            return;
        V_VT(&v) = VT_ARRAY | VT_UI1;
        V_ARRAY(&v) = sa;
        VariantInit(&v2);
        // Even between types of the same size, here unsigned and signed bytes, an array is not
        // converted to another element type.
        hres = VariantChangeTypeEx(&v2, &v, 0, 0, VT_ARRAY | VT_I1);
        ok(hres == DISP_E_TYPEMISMATCH, "CTE VT_ARRAY|VT_UI1->VT_ARRAY|VT_I1 returned %lx\n", hres);
        SafeArrayDestroy(sa);

        sa = pSafeArrayCreateVector(VT_UI1, 0, 1);
        ok(sa != NULL, "CreateVector() failed.\n");
        if (!sa)
            return;
        V_VT(&v) = VT_ARRAY | VT_UI1;
        V_ARRAY(&v) = sa;
        // v2 is still the variant initialised above; the refused change has put no array into it.
        hres = VariantChangeTypeEx(&v2, &v, 0, 0, VT_ARRAY | VT_UI1);
        ok(hres == S_OK, "CTE VT_ARRAY|VT_UI1->VT_ARRAY|VT_UI1 returned %lx\n", hres);
    }

    /* 5: an array is neither null nor empty */
    sab.cElements = 1;
    sa = SafeArrayCreate(VT_UI1, 1, &sab);
    ok(sa != NULL, "Create() failed.\n");
    if (!sa)
        return;
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = sa;
    VariantInit(&v2);
    // VT_NULL is tried here and VT_EMPTY below, each with an array of its own and a freshly
    // initialised destination.
    hres = VariantChangeTypeEx(&v2, &v, 0, 0, VT_NULL);
    ok(hres == DISP_E_TYPEMISMATCH, "CTE VT_ARRAY|VT_UI1 returned %lx\n", hres);

    sa = SafeArrayCreate(VT_UI1, 1, &sab);
    ok(sa != NULL, "Create() failed.\n");
    if (!sa)
        return;
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = sa;
    VariantInit(&v2);
    hres = VariantChangeTypeEx(&v2, &v, 0, 0, VT_EMPTY);
    ok(hres == DISP_E_TYPEMISMATCH, "CTE VT_ARRAY|VT_UI1 returned %lx\n", hres);
}

static void test_array_VariantCopy(void)
{
    SAFEARRAYBOUND sab = {10, 0};
    SAFEARRAY *sa;
    VARIANT vSrc, vDst;
    HRESULT hres;

    sa = SafeArrayCreate(VT_UI1, 1, &sab);
    ok(sa != NULL, "Create() failed.\n");
    if (!sa)
        return;

    /* a reference is copied as the reference */
    V_VT(&vSrc) = VT_ARRAY | VT_UI1 | VT_BYREF;
    // The variant points at the local variable sa and not at the array, so the copy must hold that
    // same address.
    V_ARRAYREF(&vSrc) = &sa;
    // VariantCopy clears its destination first, so the uninitialised variant needs a valid type
    // before the call.
    V_VT(&vDst) = VT_EMPTY;
    hres = VariantCopy(&vDst, &vSrc);
    ok(hres == S_OK && V_VT(&vDst) == (VT_ARRAY | VT_UI1 | VT_BYREF), "VariantCopy: hres 0x%lx, Type %d\n", hres,
       V_VT(&vDst));
    ok(V_ARRAYREF(&vDst) == &sa, "VariantCopy: reference %p, expected %p\n", V_ARRAYREF(&vDst), &sa);

    /* an array is copied as a new array */
    V_VT(&vSrc) = VT_ARRAY | VT_UI1;
    V_ARRAY(&vSrc) = sa;
    // The destination held only a reference to sa, which owns nothing, so it can simply be marked
    // empty again.
    V_VT(&vDst) = VT_EMPTY;
    hres = VariantCopy(&vDst, &vSrc);
    ok(hres == S_OK && V_VT(&vDst) == (VT_ARRAY | VT_UI1), "VariantCopy: hres 0x%lx, Type %d\n", hres, V_VT(&vDst));
    ok(V_ARRAY(&vDst) != sa, "VariantCopy: array %p not copied\n", V_ARRAY(&vDst));

    // The source goes first; the destination is destroyed separately below, which works only if
    // the copy has a descriptor of its own.
    SafeArrayDestroy(V_ARRAY(&vSrc));
    /* only an array that was made for the destination is its to destroy */
    if (V_VT(&vDst) == (VT_ARRAY | VT_UI1) && V_ARRAY(&vDst) != sa)
        SafeArrayDestroy(V_ARRAY(&vDst));
}

static void test_array_VariantClear(void)
{
    SAFEARRAYBOUND sab = {10, 0};
    SAFEARRAY *sa;
    VARIANT v;
    HRESULT hres;

    sa = SafeArrayCreate(VT_UI1, 1, &sab);
    ok(sa != NULL, "Create() failed.\n");
    if (!sa)
        return;
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = sa;
    // Clearing a variant that holds an array also destroys the array, so sa is not destroyed again
    // here.
    hres = VariantClear(&v);
    ok(hres == S_OK && V_VT(&v) == VT_EMPTY, "VariantClear: hres 0x%lx, Type %d\n", hres, V_VT(&v));
    // Only the type is reset. The pointer is compared as a value and is not followed, since the
    // array behind it is gone.
    ok(V_ARRAY(&v) == sa, "VariantClear: Overwrote value\n");

    sa = SafeArrayCreate(VT_UI1, 1, &sab);
    ok(sa != NULL, "Create() failed.\n");
    if (!sa)
        return;
    // Arrays in a variant are marked by VT_ARRAY together with an element type; VT_SAFEARRAY is
    // not a valid type for a variant, and clearing must refuse it.
    V_VT(&v) = VT_SAFEARRAY;
    V_ARRAY(&v) = sa;
    hres = VariantClear(&v);
    ok(hres == DISP_E_BADVARTYPE, "VariantClear: hres 0x%lx\n", hres);
    V_VT(&v) = VT_SAFEARRAY | VT_BYREF;
    V_ARRAYREF(&v) = &sa;
    hres = VariantClear(&v);
    ok(hres == DISP_E_BADVARTYPE, "VariantClear: hres 0x%lx\n", hres);
    // Both refused calls must have left the array alone, so it is still there to be destroyed.
    SafeArrayDestroy(sa);
}

/* An interface array made without an IID has the IID of its type. */
static void check_default_iid(VARTYPE vt, REFIID expected, const char *label, SAFEARRAYBOUND *sab)
{
    // pSafeArrayCreateEx is called without a test, so the caller must have checked it. The NULL at
    // the end is what makes the library choose the IID.
    SAFEARRAY *sa = pSafeArrayCreateEx(vt, 1, sab, NULL);
    GUID guid;
    HRESULT hres;

    ok(sa != NULL, "CreateEx (%s) failed\n", label);
    if (!sa)
        return;
    if (pSafeArrayGetIID) {
        // Clearing the GUID first keeps old stack contents from passing as the expected IID.
        memset(&guid, 0, sizeof(guid));
        hres = pSafeArrayGetIID(sa, &guid);
        ok(hres == S_OK, "CreateEx (%s) no IID hres 0x%lx\n", label, hres);
        if (hres == S_OK)
            ok(IsEqualGUID(guid, expected), "CreateEx (%s) bad IID\n", label);
    }
    SafeArrayDestroy(sa);
}

static void test_SafeArrayCreateEx(void)
{
    struct mock_record_info *iRec;
    IRecordInfo *saRec;
    SAFEARRAYBOUND sab[4];
    SAFEARRAY *sa;
    GUID guid;
    HRESULT hres;
    int i;

    if (!pSafeArrayCreateEx)
        return;

    for (i = 0; i < 4; i++) {
        sab[i].cElements = 8;
        sab[i].lLbound = 0;
    }

    sa = pSafeArrayCreateEx(VT_UI1, 1, NULL, NULL);
    ok(sa == NULL, "CreateEx NULL bounds didn't fail\n");

    /* an interface array with an IID of its caller's */
    sa = pSafeArrayCreateEx(VT_DISPATCH, 1, sab, (LPVOID)&IID_ITypeInfo);
    ok(sa != NULL, "CreateEx (ITypeInfo) failed\n");
    if (sa) {
        if (pSafeArrayGetIID) {
            memset(&guid, 0, sizeof(guid));
            hres = pSafeArrayGetIID(sa, &guid);
            ok(hres == S_OK, "CreateEx (ITypeInfo) no IID hres 0x%lx\n", hres);
            if (hres == S_OK)
                ok(IsEqualGUID(guid, IID_ITypeInfo), "CreateEx (ITypeInfo) bad IID\n");
        }
        if (pSafeArraySetIID) {
            // The IID given at creation is not fixed: it can be replaced afterwards, and the new
            // one must be read back.
            hres = pSafeArraySetIID(sa, IID_IUnknown);
            ok(hres == S_OK, "Failed to set IID, hres = %8lx\n", hres);
            if (hres == S_OK && pSafeArrayGetIID) {
                memset(&guid, 0, sizeof(guid));
                hres = pSafeArrayGetIID(sa, &guid);
                ok(hres == S_OK && IsEqualGUID(guid, IID_IUnknown), "Set bad IID\n");
            }
        }
        SafeArrayDestroy(sa);
    }

    /* the IIDs of the two interface types without one */
    check_default_iid(VT_DISPATCH, IID_IDispatch, "NULL", sab);
    check_default_iid(VT_UNKNOWN, IID_IUnknown, "NULL-Unk", sab);

    /* records need their description */
    sa = pSafeArrayCreateEx(VT_RECORD, 1, sab, NULL);
    // Without a description the library can know neither the size of a record nor how to clear it.
    ok(sa == NULL, "CreateEx (NULL-Rec) succeded\n");

    /* a record size that the description failed to give */
    iRec = create_mock_record_info();
    // The size is asked for while the array is being created, so the switch has to be set before
    // the call.
    record_info_fail_size = TRUE;
    sa = pSafeArrayCreateEx(VT_RECORD, 1, sab, &iRec->IRecordInfo_iface);
    ok(sa != NULL, "CreateEx (Fail Size) failed\n");
    // One reference is the test's and the second is the array's, which keeps the description for
    // as long as it exists.
    ok(iRec->ref == 2, "Wrong iRec refcount %ld\n", iRec->ref);
    ok(iRec->size_calls == 1, "GetSize called %ld times\n", iRec->size_calls);
    ok(iRec->clear_calls == 0, "Clear called %ld times\n", iRec->clear_calls);
    if (sa) {
        // Creation goes on despite the error and uses the 17 that GetSize wrote before it failed.
        ok(sa->cbElements == RECORD_SIZE_FAIL, "Altered size to %ld\n", sa->cbElements);
        SafeArrayDestroy(sa);
        // The array has 8 elements, so destroying it must call RecordClear 8 times.
        ok(iRec->clear_calls == (LONG)sab[0].cElements, "Destroy->Clear called %ld times\n", iRec->clear_calls);
    }

    /* and one it gave */
    record_info_fail_size = FALSE;
    // The counters are set back by hand, so the second round does not depend on how the first one
    // ended.
    iRec->ref = 1;
    iRec->size_calls = 0;
    iRec->clear_calls = 0;
    sa = pSafeArrayCreateEx(VT_RECORD, 1, sab, &iRec->IRecordInfo_iface);
    ok(sa != NULL, "CreateEx (Rec) failed\n");
    ok(iRec->ref == 2, "Wrong iRec refcount %ld\n", iRec->ref);
    ok(iRec->size_calls == 1, "GetSize called %ld times\n", iRec->size_calls);
    ok(iRec->clear_calls == 0, "Clear called %ld times\n", iRec->clear_calls);
    if (sa && pSafeArrayGetRecordInfo) {
        saRec = NULL;
        // The returned pointer carries a reference of its own, which raises the count from 2 to 3.
        hres = pSafeArrayGetRecordInfo(sa, &saRec);
        ok(hres == S_OK, "GRI failed\n");
        ok(saRec == &iRec->IRecordInfo_iface, "Different saRec\n");
        ok(iRec->ref == 3, "Didn't AddRef %ld\n", iRec->ref);
        // The reference is given back only if it was really taken; releasing without that would
        // take away the array's own.
        if (iRec->ref == 3)
            saRec->lpVtbl->Release(saRec);

        ok(sa->cbElements == RECORD_SIZE, "Elemsize is %ld\n", sa->cbElements);

        SafeArrayDestroy(sa);
        // The element size is stored in the array, so destroying it must not ask for it again.
        ok(iRec->size_calls == 1, "Destroy->GetSize called %ld times\n", iRec->size_calls);
        ok(iRec->clear_calls == (LONG)sab[0].cElements, "Destroy->Clear called %ld times\n", iRec->clear_calls);
        // The array has dropped its reference, and the test's own is left.
        ok(iRec->ref == 1, "Wrong iRec refcount %ld\n", iRec->ref);
    }
}

static void test_SafeArrayCopyData(void)
{
    SAFEARRAYBOUND sab[4];
    SAFEARRAY *sa, *sacopy;
    HRESULT hres;
    int dimension, size = 1;
    int *data;

    if (!pSafeArrayCopyData)
        return;

    for (dimension = 0; dimension < 4; dimension++) {
        // The four dimensions get lower bounds 2, 4, 6, 8 and counts 1, 4, 7, 10, so size becomes
        // 1 * 4 * 7 * 10 = 280 elements.
        sab[dimension].lLbound = dimension * 2 + 2;
        sab[dimension].cElements = dimension * 3 + 1;
        size *= sab[dimension].cElements;
    }

    sa = SafeArrayCreate(VT_INT, 4, sab);
    ok(sa != NULL, "Copy test couldn't create array\n");
    sacopy = SafeArrayCreate(VT_INT, 4, sab);
    ok(sacopy != NULL, "Copy test couldn't create copy array\n");
    if (!sa || !sacopy)
        return;

    // The data is written below through an int pointer, so a different element size would put the
    // values in the wrong places or past the end.
    ok(sa->cbElements == sizeof(int), "int size mismatch\n");
    if (sa->cbElements != sizeof(int))
        return;

    /* fill the source array with known data */
    data = (int *)sa->pvData;
    // The loop variable counts elements here, not dimensions. Each of the 280 gets its own
    // position as its value, so a misplaced one shows up.
    for (dimension = 0; dimension < size; dimension++)
        data[dimension] = dimension;

    hres = pSafeArrayCopyData(sa, sacopy);
    ok(hres == S_OK, "copy data failed hres 0x%lx\n", hres);
    if (hres == S_OK)
        ok(!memcmp(sa->pvData, sacopy->pvData, size * sizeof(int)), "compared different\n");

    hres = pSafeArrayCopyData(NULL, sacopy);
    ok(hres == E_INVALIDARG, "Null copy source hres 0x%lx\n", hres);
    hres = pSafeArrayCopyData(sa, NULL);
    ok(hres == E_INVALIDARG, "Null copy hres 0x%lx\n", hres);

    // Only the descriptor is changed, not the memory behind it. The call must compare the counts
    // and refuse, since copying by the wrong count could run past the data.
    sacopy->rgsabound[0].cElements += 1;
    hres = pSafeArrayCopyData(sa, sacopy);
    ok(hres == E_INVALIDARG, "Bigger copy first dimension hres 0x%lx\n", hres);
    // Taking 2 away from the raised count leaves it one below the original, so both directions are
    // tried; adding 1 afterwards restores it.
    sacopy->rgsabound[0].cElements -= 2;
    hres = pSafeArrayCopyData(sa, sacopy);
    ok(hres == E_INVALIDARG, "Smaller copy first dimension hres 0x%lx\n", hres);
    sacopy->rgsabound[0].cElements += 1;

    sacopy->rgsabound[3].cElements += 1;
    hres = pSafeArrayCopyData(sa, sacopy);
    ok(hres == E_INVALIDARG, "Bigger copy last dimension hres 0x%lx\n", hres);
    sacopy->rgsabound[3].cElements -= 2;
    hres = pSafeArrayCopyData(sa, sacopy);
    ok(hres == E_INVALIDARG, "Smaller copy last dimension hres 0x%lx\n", hres);
    // The original count is back before the copy is destroyed, so the descriptor matches its data
    // again.
    sacopy->rgsabound[3].cElements += 1;

    SafeArrayDestroy(sacopy);
    sacopy = NULL;
    hres = pSafeArrayCopyData(sa, sacopy);
    ok(hres == E_INVALIDARG, "->Null copy hres 0x%lx\n", hres);

    // In contrast to SafeArrayCopyData this makes a new array, so it starts from the null pointer
    // left above.
    hres = SafeArrayCopy(sa, &sacopy);
    ok(hres == S_OK, "copy failed hres 0x%lx\n", hres);
    if (hres == S_OK) {
        ok(SafeArrayGetElemsize(sa) == SafeArrayGetElemsize(sacopy), "elemsize wrong\n");
        ok(SafeArrayGetDim(sa) == SafeArrayGetDim(sacopy), "dimensions wrong\n");
        ok(!memcmp(sa->pvData, sacopy->pvData, size * sizeof(int)), "compared different\n");
    }

    SafeArrayDestroy(sa);
}

static void test_SafeArrayGetPutElement(void)
{
    SAFEARRAYBOUND sab[4];
    LONG indices[4];
    SAFEARRAY *sa;
    HRESULT hres;
    int value = 0, gotvalue, dimension;
    unsigned int x, y, z, w;

    for (dimension = 0; dimension < 4; dimension++) {
        // The lower bounds are 1, 3, 5, 7 and the counts 1, 4, 7, 10. No two dimensions are alike,
        // so mixing them up would be noticed.
        sab[dimension].lLbound = dimension * 2 + 1;
        sab[dimension].cElements = dimension * 3 + 1;
    }

    sa = SafeArrayCreate(VT_INT, 4, sab);
    if (!sa)
        return;

    ok(sa->cbElements == sizeof(value), "int size mismatch\n");
    if (sa->cbElements != sizeof(value))
        return;

    /* every index in every dimension is checked against its bounds */
    for (dimension = 0; dimension < 4; dimension++) {
        int i;

        // All indices are valid at first, and then one is moved out of range, so a refusal can be
        // due only to that dimension.
        for (i = 0; i < 4; i++)
            indices[i] = sab[i].lLbound;

        indices[dimension] = sab[dimension].lLbound - 1;
        hres = SafeArrayPutElement(sa, indices, &value);
        ok(hres == DISP_E_BADINDEX, "Put allowed too small index in dimension %d\n", dimension);
        hres = SafeArrayGetElement(sa, indices, &value);
        ok(hres == DISP_E_BADINDEX, "Get allowed too small index in dimension %d\n", dimension);

        // Lower bound plus count is the first index past the end: in the last dimension 7 + 10 =
        // 17, while 16 is still valid.
        indices[dimension] = sab[dimension].lLbound + sab[dimension].cElements;
        hres = SafeArrayPutElement(sa, indices, &value);
        ok(hres == DISP_E_BADINDEX, "Put allowed too big index in dimension %d\n", dimension);
        hres = SafeArrayGetElement(sa, indices, &value);
        ok(hres == DISP_E_BADINDEX, "Get allowed too big index in dimension %d\n", dimension);
    }

    for (dimension = 0; dimension < 4; dimension++)
        indices[dimension] = sab[dimension].lLbound;

    hres = SafeArrayPutElement(NULL, indices, &value);
    ok(hres == E_INVALIDARG, "Put NULL array hres 0x%lx\n", hres);
    hres = SafeArrayGetElement(NULL, indices, &value);
    ok(hres == E_INVALIDARG, "Get NULL array hres 0x%lx\n", hres);
    // The indices and the value pointer are checked apart from the array, which is valid in these
    // calls.
    hres = SafeArrayPutElement(sa, NULL, &value);
    ok(hres == E_INVALIDARG, "Put NULL indices hres 0x%lx\n", hres);
    hres = SafeArrayGetElement(sa, NULL, &value);
    ok(hres == E_INVALIDARG, "Get NULL indices hres 0x%lx\n", hres);
    hres = SafeArrayGetElement(sa, indices, NULL);
    ok(hres == E_INVALIDARG, "Get NULL value hres 0x%lx\n", hres);

    // The get calls above were given &value as their output, so it is set again before counting
    // starts.
    value = 0;
    for (x = 0; x < sab[0].cElements; x++) {
        indices[0] = sab[0].lLbound + x;
        for (y = 0; y < sab[1].cElements; y++) {
            indices[1] = sab[1].lLbound + y;
            for (z = 0; z < sab[2].cElements; z++) {
                indices[2] = sab[2].lLbound + z;
                for (w = 0; w < sab[3].cElements; w++) {
                    indices[3] = sab[3].lLbound + w;
                    hres = SafeArrayPutElement(sa, indices, &value);
                    ok(hres == S_OK, "Failed to put element at (%d,%d,%d,%d) hres 0x%lx\n", x, y, z, w, hres);
                    // Each element gets the next number, 0 to 279. The loop that reads them back
                    // goes through the indices in the same order and expects the same numbers.
                    value++;
                }
            }
        }
    }

    /* the preset is wrong at every element but the first */
    value = 0;
    for (x = 0; x < sab[0].cElements; x++) {
        indices[0] = sab[0].lLbound + x;
        for (y = 0; y < sab[1].cElements; y++) {
            indices[1] = sab[1].lLbound + y;
            for (z = 0; z < sab[2].cElements; z++) {
                indices[2] = sab[2].lLbound + z;
                for (w = 0; w < sab[3].cElements; w++) {
                    indices[3] = sab[3].lLbound + w;
                    // A get that reports success without writing is caught: at value 9, for
                    // example, the variable would still hold 3.
                    gotvalue = value / 3;
                    hres = SafeArrayGetElement(sa, indices, &gotvalue);
                    ok(hres == S_OK, "Failed to get element at (%d,%d,%d,%d) hres 0x%lx\n", x, y, z, w, hres);
                    if (hres == S_OK)
                        ok(value == gotvalue, "Got value %d instead of %d at (%d,%d,%d,%d)\n", gotvalue, value, x, y,
                           z, w);
                    value++;
                }
            }
        }
    }
    SafeArrayDestroy(sa);
}

static void test_bstr_element(void)
{
    SAFEARRAYBOUND sab = {1, 1};
    LONG indices[1];
    SAFEARRAY *sa;
    HRESULT hres;
    BSTR bstr, gotvalue;

    sa = SafeArrayCreate(VT_BSTR, 1, &sab);
    ok(sa != NULL, "BSTR test couldn't create array\n");
    if (!sa)
        return;

    ok(sa->cbElements == sizeof(BSTR), "BSTR size mismatch\n");
    if (sa->cbElements != sizeof(BSTR))
        return;

    // The only element has index 1, because the lower bound is 1.
    indices[0] = sab.lLbound;
    bstr = SysAllocString(u"Test");
    ok(bstr != NULL, "Expected non-NULL\n");
    // For a BSTR the string itself is passed, not the address of the variable that holds it. The
    // get below does take an address, since it has to store a pointer there.
    hres = SafeArrayPutElement(sa, indices, bstr);
    ok(hres == S_OK, "Failed to put bstr element hres 0x%lx\n", hres);

    gotvalue = NULL;
    hres = SafeArrayGetElement(sa, indices, &gotvalue);
    ok(hres == S_OK, "Failed to get bstr element at hres 0x%lx\n", hres);
    if (hres == S_OK)
        ok(SysStringLen(gotvalue) == SysStringLen(bstr), "Got len %d instead of %d\n", SysStringLen(gotvalue),
           SysStringLen(bstr));
    SafeArrayDestroy(sa);
}

static void test_unknown_element(void)
{
    SAFEARRAYBOUND sab = {1, 1};
    LONG indices[1];
    SAFEARRAY *sa;
    HRESULT hres;
    IUnknown *unk, *gotvalue;

    sa = SafeArrayCreate(VT_UNKNOWN, 1, &sab);
    ok(sa != NULL, "UNKNOWN test couldn't create array\n");
    if (!sa)
        return;

    ok(sa->cbElements == sizeof(LPUNKNOWN), "LPUNKNOWN size mismatch\n");
    if (sa->cbElements != sizeof(LPUNKNOWN))
        return;

    mock_unknown.lpVtbl = &unknown_vtbl;
    // The count starts at 1 for the test's own reference, and the checks below expect exact values
    // from there.
    mock_unknown_refs = 1;
    unk = &mock_unknown;
    ok(unk != NULL, "Expected non-NULL\n");

    indices[0] = sab.lLbound;
    // As with a BSTR, the interface pointer itself is passed. The array keeps it beyond the call
    // and must take a reference, which makes 2.
    hres = SafeArrayPutElement(sa, indices, unk);
    ok(hres == S_OK, "Failed to put unknown element hres 0x%lx\n", hres);
    ok(mock_unknown_refs == 2, "Failed to increment refcount of iface.\n");

    gotvalue = NULL;
    // The pointer handed out needs its own reference besides the one the array still holds, which
    // makes 3.
    hres = SafeArrayGetElement(sa, indices, &gotvalue);
    ok(mock_unknown_refs == 3, "Failed to increment refcount of iface.\n");
    ok(hres == S_OK, "Failed to get unknown element hres 0x%lx\n", hres);
    if (hres == S_OK)
        ok(gotvalue == unk, "Got %p instead of %p\n", gotvalue, unk);

    SafeArrayDestroy(sa);
    // Destroying the array gives back its one reference; those of the test and of gotvalue remain.
    ok(mock_unknown_refs == 2, "Failed to decrement refcount of iface.\n");
}

// One name gives both the pointer variable and the export string: BIND(SafeArrayGetIID) fills
// pSafeArrayGetIID from "SafeArrayGetIID". The cast follows the variable's declared type.
#define BIND(func) p##func = (decltype(p##func))GetProcAddress(oleaut32_handle, #func)

extern "C" void safearray_entry(void)
{
    // The handle must be set before the bindings and the tests, because export_probe looks up its
    // marker names through it during the checks.
    oleaut32_handle = LoadLibraryA("oleaut32.dll");

    // A missing export leaves its pointer NULL, and the tests then leave out the checks that need
    // it.
    BIND(SafeArrayAllocDescriptorEx);
    BIND(SafeArrayCopyData);
    BIND(SafeArrayGetIID);
    BIND(SafeArraySetIID);
    BIND(SafeArrayGetVartype);
    BIND(SafeArrayGetRecordInfo);
    BIND(SafeArrayCreateEx);
    BIND(SafeArrayCreateVector);

    test_safearray_basics();
    test_SafeArrayAllocDescriptor();
    test_SafeArrayCreate();
    test_SafeArrayCreateVector();
    test_SafeArrayLock();

    test_array_VariantChangeTypeEx();
    test_array_VariantCopy();
    test_array_VariantClear();
    test_SafeArrayCreateEx();
    test_SafeArrayCopyData();
    test_SafeArrayGetPutElement();
    test_bstr_element();
    test_unknown_element();
}
