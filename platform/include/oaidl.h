/* Automation interfaces and records: VARIANT, SAFEARRAY, IDispatch. */
#ifndef VOLE_OAIDL_H
#define VOLE_OAIDL_H

#include "wtypes.h"
#include "unknwn.h"
#include "objidl.h"

/* The names are declared ahead of the structs because the vtables and VARIANT refer to them
   through pointers before their bodies appear. */
typedef struct IDispatch IDispatch;
typedef IDispatch *LPDISPATCH;
typedef struct ITypeInfo ITypeInfo;
typedef ITypeInfo *LPTYPEINFO;
typedef struct IRecordInfo IRecordInfo;
typedef IRecordInfo *LPRECORDINFO;

/* The type is signed because the negative values are set aside for standard meanings, such as
   DISPID_NEWENUM below. */
typedef LONG DISPID;
typedef DISPID MEMBERID;

/* A count and a first index, not two limits: lLbound 1 with cElements 5 covers indexes 1 to 5. */
typedef struct tagSAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
} SAFEARRAYBOUND, *LPSAFEARRAYBOUND;

/* The record is open-ended: rgsabound has one entry per dimension, of which the first is declared
   here. Three dimensions need 24 + 2 * 8 = 40 bytes, so sizeof alone is too small for them. */
typedef struct tagSAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    /* A count, not a flag. While it is above zero the array can't be destroyed or resized, because
       somebody may hold pvData. */
    ULONG cLocks;
    PVOID pvData;
    SAFEARRAYBOUND rgsabound[1];
} SAFEARRAY, *LPSAFEARRAY;

/* The first three flags tell that the descriptor lies on the stack, in static memory or inside
   another record, so it must not be freed as a heap block. */
#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_RECORD 0x0020
/* This flag and the next tell that an IID or a VARTYPE is stored just before the descriptor, so
   the descriptor's address is then not the start of its allocation. */
#define FADF_HAVEIID 0x0040
#define FADF_HAVEVARTYPE 0x0080
/* The four element flags from here decide how elements are released: strings are freed, interface
   pointers released and variants cleared. */
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800
/* The complement of the flags above, which add up to 0x0FF7 in 16 bits. */
#define FADF_RESERVED 0xF008

/* The typedef comes before the struct because a VARIANT holds a pointer to another VARIANT in
   pvarVal. */
typedef struct tagVARIANT VARIANT, *LPVARIANT, VARIANTARG, *LPVARIANTARG;

/* 16 bytes: the type, three reserved words, then the value; a DECIMAL
   covers the whole record, its reserved word lying under the type. */
struct tagVARIANT {
    union {
        struct {
            /* This tag says which member of the union is valid. VT_BYREF combined with a base type
               selects the matching pointer member, such as plVal for VT_I4. */
            VARTYPE vt;
            WORD wReserved1;
            WORD wReserved2;
            WORD wReserved3;
            union {
                LONGLONG llVal;
                LONG lVal;
                BYTE bVal;
                SHORT iVal;
                FLOAT fltVal;
                DOUBLE dblVal;
                /* True is stored as -1, all 16 bits set, so testing for equality with 1 fails on a
                   true value. */
                VARIANT_BOOL boolVal;
                SCODE scode;
                CY cyVal;
                DATE date;
                BSTR bstrVal;
                IUnknown *punkVal;
                IDispatch *pdispVal;
                SAFEARRAY *parray;
                /* The pointer members refer to storage that the variant does not own; clearing a
                   VT_BYREF variant leaves the target alone. */
                BYTE *pbVal;
                SHORT *piVal;
                LONG *plVal;
                LONGLONG *pllVal;
                FLOAT *pfltVal;
                DOUBLE *pdblVal;
                VARIANT_BOOL *pboolVal;
                SCODE *pscode;
                CY *pcyVal;
                DATE *pdate;
                BSTR *pbstrVal;
                IUnknown **ppunkVal;
                IDispatch **ppdispVal;
                SAFEARRAY **pparray;
                VARIANT *pvarVal;
                PVOID byref;
                signed char cVal;
                USHORT uiVal;
                ULONG ulVal;
                ULONGLONG ullVal;
                INT intVal;
                UINT uintVal;
                DECIMAL *pdecVal;
                signed char *pcVal;
                USHORT *puiVal;
                ULONG *pulVal;
                ULONGLONG *pullVal;
                INT *pintVal;
                UINT *puintVal;
                /* Both pointers are needed together, since pRecInfo is what knows how to clear and
                   free pvRecord. With four-byte pointers they fill the eight value bytes exactly. */
                struct {
                    PVOID pvRecord;
                    IRecordInfo *pRecInfo;
                } brecVal;
            };
        };
        /* Storing a DECIMAL here overwrites vt, so the tag must be set to VT_DECIMAL after the
           value, not before it. */
        DECIMAL decVal;
    };
};

#ifdef __cplusplus
static_assert(sizeof(VARIANT) == 16 && alignof(VARIANT) == 8, "VARIANT layout");
/* The value starts at 8 because the tag and three reserved words take 4 * 2 bytes. */
static_assert(offsetof(VARIANT, vt) == 0 && offsetof(VARIANT, lVal) == 8, "VARIANT layout");
static_assert(offsetof(VARIANT, decVal) == 0 && offsetof(VARIANT, brecVal) == 8, "VARIANT layout");
/* 2 + 2 + 4 + 4 + 4 for the head plus 8 for one bound make 24. */
static_assert(sizeof(SAFEARRAY) == 24, "SAFEARRAY layout");
#endif

/* Accessors of the platform's headers. */
#define V_UNION(X, Y) ((X)->Y)
/* The whole tag with its modifier bits, so comparing it with VT_I4 fails for a by-reference or
   array variant. */
#define V_VT(X) ((X)->vt)
/* The three tests give the masked bit itself, not 0 or 1, so use them as conditions and don't
   compare them with TRUE. */
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
#define V_ISVECTOR(X) (V_VT(X) & VT_VECTOR)
#define V_NONE(X) V_I2(X)
#define V_UI1(X) V_UNION(X, bVal)
#define V_UI1REF(X) V_UNION(X, pbVal)
#define V_I2(X) V_UNION(X, iVal)
#define V_I2REF(X) V_UNION(X, piVal)
#define V_I4(X) V_UNION(X, lVal)
#define V_I4REF(X) V_UNION(X, plVal)
#define V_I8(X) V_UNION(X, llVal)
#define V_I8REF(X) V_UNION(X, pllVal)
#define V_R4(X) V_UNION(X, fltVal)
#define V_R4REF(X) V_UNION(X, pfltVal)
#define V_R8(X) V_UNION(X, dblVal)
#define V_R8REF(X) V_UNION(X, pdblVal)
#define V_I1(X) V_UNION(X, cVal)
#define V_I1REF(X) V_UNION(X, pcVal)
#define V_UI2(X) V_UNION(X, uiVal)
#define V_UI2REF(X) V_UNION(X, puiVal)
#define V_UI4(X) V_UNION(X, ulVal)
#define V_UI4REF(X) V_UNION(X, pulVal)
#define V_UI8(X) V_UNION(X, ullVal)
#define V_UI8REF(X) V_UNION(X, pullVal)
#define V_INT(X) V_UNION(X, intVal)
#define V_INTREF(X) V_UNION(X, pintVal)
#define V_UINT(X) V_UNION(X, uintVal)
#define V_UINTREF(X) V_UNION(X, puintVal)
#define V_CY(X) V_UNION(X, cyVal)
#define V_CYREF(X) V_UNION(X, pcyVal)
#define V_DATE(X) V_UNION(X, date)
#define V_DATEREF(X) V_UNION(X, pdate)
#define V_BSTR(X) V_UNION(X, bstrVal)
#define V_BSTRREF(X) V_UNION(X, pbstrVal)
#define V_DISPATCH(X) V_UNION(X, pdispVal)
#define V_DISPATCHREF(X) V_UNION(X, ppdispVal)
#define V_ERROR(X) V_UNION(X, scode)
#define V_ERRORREF(X) V_UNION(X, pscode)
#define V_BOOL(X) V_UNION(X, boolVal)
#define V_BOOLREF(X) V_UNION(X, pboolVal)
#define V_UNKNOWN(X) V_UNION(X, punkVal)
#define V_UNKNOWNREF(X) V_UNION(X, ppunkVal)
#define V_VARIANTREF(X) V_UNION(X, pvarVal)
#define V_ARRAY(X) V_UNION(X, parray)
#define V_ARRAYREF(X) V_UNION(X, pparray)
#define V_BYREF(X) V_UNION(X, byref)
/* This reaches the member that covers the whole record, so an assignment through it also replaces
   the tag. */
#define V_DECIMAL(X) ((X)->decVal)
#define V_DECIMALREF(X) V_UNION(X, pdecVal)
/* The second argument is pasted as a member path: V_RECORD(p) becomes ((p)->brecVal.pvRecord). */
#define V_RECORD(X) V_UNION(X, brecVal.pvRecord)
#define V_RECORDINFO(X) V_UNION(X, brecVal.pRecInfo)

/* Dispatch calls. */
#define DISPID_UNKNOWN (-1)
/* The default member, which is what the conversions from an IDispatch read. */
#define DISPID_VALUE 0
/* Names the new value in a property put, where it must be passed as a named argument. */
#define DISPID_PROPERTYPUT (-3)
#define DISPID_NEWENUM (-4)
#define DISPID_EVALUATE (-5)
#define DISPID_CONSTRUCTOR (-6)
#define DISPID_DESTRUCTOR (-7)
#define DISPID_COLLECT (-8)

/* Bits that may be combined: 0x3 asks for a method or a property get where the caller's syntax
   can't tell them apart. */
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

/* Arguments are stored last first: for f(a, b) rgvarg[0] is b and rgvarg[1] is a. Named arguments
   take the front entries, and cArgs counts them too. */
typedef struct tagDISPPARAMS {
    VARIANTARG *rgvarg;
    DISPID *rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;

/* The three strings pass to the caller of Invoke, which frees them. An error is given in either
   wCode or scode, with the other left zero. */
typedef struct tagEXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    /* When this is not null, call it before reading the strings, as the callee has put off filling
       them. */
    HRESULT(STDMETHODCALLTYPE *pfnDeferredFillIn)(struct tagEXCEPINFO *);
    SCODE scode;
} EXCEPINFO, *LPEXCEPINFO;

/* Slot order is the binary contract: a caller reaches a method by its position, so no entry may be
   moved, inserted or dropped. The first three match IUnknown. */
typedef struct IDispatchVtbl {
    STDMETHOD(QueryInterface)(IDispatch *This, REFIID riid, void **ppvObject);
    STDMETHOD_(ULONG, AddRef)(IDispatch *This);
    STDMETHOD_(ULONG, Release)(IDispatch *This);
    STDMETHOD(GetTypeInfoCount)(IDispatch *This, UINT *pctinfo);
    STDMETHOD(GetTypeInfo)(IDispatch *This, UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo);
    /* The first name is the member and the rest are its parameter names, so rgDispId needs room
       for cNames entries. */
    STDMETHOD(GetIDsOfNames)(IDispatch *This, REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid,
                             DISPID *rgDispId);
    /* pExcepInfo has meaning only when the result is DISP_E_EXCEPTION; puArgErr is an index into
       rgvarg and so counts from the last argument. */
    STDMETHOD(Invoke)(IDispatch *This, DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                      DISPPARAMS *pDispParams, VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr);
} IDispatchVtbl;

struct IDispatch {
    const IDispatchVtbl *lpVtbl;
};

/* These macros evaluate This twice, once for the table and once as the argument, so don't pass an
   expression with side effects. */
#define IDispatch_QueryInterface(This, riid, ppv) ((This)->lpVtbl->QueryInterface(This, riid, ppv))
#define IDispatch_AddRef(This) ((This)->lpVtbl->AddRef(This))
#define IDispatch_Release(This) ((This)->lpVtbl->Release(This))
#define IDispatch_GetTypeInfoCount(This, pctinfo) ((This)->lpVtbl->GetTypeInfoCount(This, pctinfo))
#define IDispatch_GetTypeInfo(This, i, lcid, pp) ((This)->lpVtbl->GetTypeInfo(This, i, lcid, pp))
#define IDispatch_GetIDsOfNames(This, riid, names, n, lcid, ids) \
    ((This)->lpVtbl->GetIDsOfNames(This, riid, names, n, lcid, ids))
#define IDispatch_Invoke(This, id, riid, lcid, flags, params, result, excep, argerr) \
    ((This)->lpVtbl->Invoke(This, id, riid, lcid, flags, params, result, excep, argerr))

/* {00020400-0000-0000-C000-000000000046} */
static const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/* {00020401-0000-0000-C000-000000000046} */
static const IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/* The description of a record type: what a safe array or a VARIANT of
   records uses to size, clear and copy its records. */
typedef struct IRecordInfoVtbl {
    STDMETHOD(QueryInterface)(IRecordInfo *This, REFIID riid, void **ppvObject);
    STDMETHOD_(ULONG, AddRef)(IRecordInfo *This);
    STDMETHOD_(ULONG, Release)(IRecordInfo *This);
    STDMETHOD(RecordInit)(IRecordInfo *This, PVOID pvNew);
    /* Releases what the record's fields hold but keeps the record's memory, unlike RecordDestroy,
       which frees that as well. */
    STDMETHOD(RecordClear)(IRecordInfo *This, PVOID pvExisting);
    STDMETHOD(RecordCopy)(IRecordInfo *This, PVOID pvExisting, PVOID pvNew);
    STDMETHOD(GetGuid)(IRecordInfo *This, GUID *pguid);
    STDMETHOD(GetName)(IRecordInfo *This, BSTR *pbstrName);
    STDMETHOD(GetSize)(IRecordInfo *This, ULONG *pcbSize);
    STDMETHOD(GetTypeInfo)(IRecordInfo *This, ITypeInfo **ppTypeInfo);
    STDMETHOD(GetField)(IRecordInfo *This, PVOID pvData, LPCOLESTR szFieldName, VARIANT *pvarField);
    /* The field is handed out as a reference into the record, so it is valid only as long as the
       record is. */
    STDMETHOD(GetFieldNoCopy)(IRecordInfo *This, PVOID pvData, LPCOLESTR szFieldName, VARIANT *pvarField,
                              PVOID *ppvDataCArray);
    STDMETHOD(PutField)(IRecordInfo *This, ULONG wFlags, PVOID pvData, LPCOLESTR szFieldName, VARIANT *pvarField);
    STDMETHOD(PutFieldNoCopy)(IRecordInfo *This, ULONG wFlags, PVOID pvData, LPCOLESTR szFieldName,
                              VARIANT *pvarField);
    /* pcNames goes both ways: it carries the room in rgBstrNames in and the number of names out. */
    STDMETHOD(GetFieldNames)(IRecordInfo *This, ULONG *pcNames, BSTR *rgBstrNames);
    STDMETHOD_(BOOL, IsMatchingType)(IRecordInfo *This, IRecordInfo *pRecordInfo);
    /* Returns the new record directly, so failure shows as a null pointer and not as an HRESULT. */
    STDMETHOD_(PVOID, RecordCreate)(IRecordInfo *This);
    STDMETHOD(RecordCreateCopy)(IRecordInfo *This, PVOID pvSource, PVOID *ppvDest);
    STDMETHOD(RecordDestroy)(IRecordInfo *This, PVOID pvRecord);
} IRecordInfoVtbl;

struct IRecordInfo {
    const IRecordInfoVtbl *lpVtbl;
};

#define IRecordInfo_QueryInterface(This, riid, ppv) ((This)->lpVtbl->QueryInterface(This, riid, ppv))
#define IRecordInfo_AddRef(This) ((This)->lpVtbl->AddRef(This))
#define IRecordInfo_Release(This) ((This)->lpVtbl->Release(This))
#define IRecordInfo_RecordClear(This, pv) ((This)->lpVtbl->RecordClear(This, pv))
#define IRecordInfo_RecordCopy(This, from, to) ((This)->lpVtbl->RecordCopy(This, from, to))
#define IRecordInfo_GetSize(This, pcb) ((This)->lpVtbl->GetSize(This, pcb))

#endif
