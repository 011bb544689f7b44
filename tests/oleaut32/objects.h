// A counting dispatch object for the oleaut32 tests: AddRef and Release
// only count, QueryInterface answers IUnknown (and IDispatch unless told
// not to), Invoke gives the value property the object is set up with (an
// object value is the object itself) and counts its calls.
#ifndef VOLE_TESTS_OLEAUT32_OBJECTS_H
#define VOLE_TESTS_OLEAUT32_OBJECTS_H

#include <windows.h>
#include <oleauto.h>

/* The method table first, so that its address is an IDispatch pointer. */
struct counter {
    const IDispatchVtbl *vtbl;
    LONG ref;
    VARTYPE result_vt;
    LONG result;
    HRESULT invoke_hr;
    int invokes = 0;
    bool dispatch = true; /* answers IID_IDispatch */
};

inline counter *counter_of(IDispatch *This)
{
    return reinterpret_cast<counter *>(This);
}

inline HRESULT STDMETHODCALLTYPE counter_query(IDispatch *This, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_NOINTERFACE;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || (IsEqualIID(riid, IID_IDispatch) && counter_of(This)->dispatch)) {
        *ppv = This;
        This->lpVtbl->AddRef(This);
        return S_OK;
    }
    return E_NOINTERFACE;
}

inline ULONG STDMETHODCALLTYPE counter_addref(IDispatch *This)
{
    return ++counter_of(This)->ref;
}

inline ULONG STDMETHODCALLTYPE counter_release(IDispatch *This)
{
    return --counter_of(This)->ref;
}

inline HRESULT STDMETHODCALLTYPE counter_invoke(IDispatch *This, DISPID id, REFIID, LCID, WORD flags,
                                                DISPPARAMS *params, VARIANT *result, EXCEPINFO *, UINT *)
{
    counter *c = counter_of(This);
    c->invokes++;
    if (id != DISPID_VALUE || flags != DISPATCH_PROPERTYGET || !params || params->cArgs || params->cNamedArgs ||
        params->rgvarg || params->rgdispidNamedArgs || !result)
        return E_UNEXPECTED;
    if (FAILED(c->invoke_hr))
        return c->invoke_hr;
    V_VT(result) = c->result_vt;
    if (c->result_vt == VT_DISPATCH || c->result_vt == VT_UNKNOWN) {
        /* an object value is the object itself, with a reference of its
           own */
        V_DISPATCH(result) = This;
        This->lpVtbl->AddRef(This);
    } else {
        V_I4(result) = c->result;
    }
    return S_OK;
}

inline const IDispatchVtbl counter_vtbl = {counter_query, counter_addref, counter_release, nullptr, nullptr, nullptr,
                                           counter_invoke};

inline IDispatch *as_dispatch(counter *c)
{
    return reinterpret_cast<IDispatch *>(c);
}

#endif
