/* IUnknown: the base interface of every object.  Interfaces are records
   whose first member points at their method table (lpVtbl); a method is
   called as obj->lpVtbl->Method(obj, ...), with the stdcall convention. */
#ifndef VOLE_UNKNWN_H
#define VOLE_UNKNWN_H

#include "wtypes.h"

/* Gives C and C++ one hand-built view of COM's base interface, with macros that declare table
   slots and call through them. A reference gained from QueryInterface or AddRef is given back by
   one Release. */
#define STDMETHODCALLTYPE __stdcall
#define STDAPICALLTYPE __stdcall
#define STDMETHOD(method) HRESULT(STDMETHODCALLTYPE *method)
#define STDMETHOD_(type, method) type(STDMETHODCALLTYPE *method)
#define STDAPI EXTERN_C HRESULT STDAPICALLTYPE
#define STDAPI_(type) EXTERN_C type STDAPICALLTYPE

typedef struct IUnknown IUnknown;
typedef IUnknown *LPUNKNOWN;

/* The slot order is the binary contract: callers reach a method by its position, so reordering
   these members would call the wrong one. */
typedef struct IUnknownVtbl {
    STDMETHOD(QueryInterface)(IUnknown *This, REFIID riid, void **ppvObject);
    STDMETHOD_(ULONG, AddRef)(IUnknown *This);
    STDMETHOD_(ULONG, Release)(IUnknown *This);
} IUnknownVtbl;

struct IUnknown {
    const IUnknownVtbl *lpVtbl;
};

/* The macro evaluates This twice, so an argument with side effects would run them twice. */
#define IUnknown_QueryInterface(This, riid, ppv) ((This)->lpVtbl->QueryInterface(This, riid, ppv))
#define IUnknown_AddRef(This) ((This)->lpVtbl->AddRef(This))
#define IUnknown_Release(This) ((This)->lpVtbl->Release(This))

/* {00000000-0000-0000-C000-000000000046} */
static const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

#ifdef __cplusplus
static inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    /* A GUID is 16 bytes without padding, so equal bytes mean equal ids. */
    const unsigned char *x = reinterpret_cast<const unsigned char *>(&a);
    const unsigned char *y = reinterpret_cast<const unsigned char *>(&b);
    for (int i = 0; i < 16; i++)
        if (x[i] != y[i])
            return false;
    return true;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
#endif

#endif
