// The standard font object: OleCreateFontIndirect and an IFont that holds
// a font description and answers from it.  The object makes no GDI font:
// the methods that would need one are not implemented.

#include <olectl.h>

#include <new>

namespace {

// Created by make_font with one reference and freed by the font_Release that drops the last one.
// The object owns name; hdc is a borrowed handle that nothing here releases.
struct font {
    IFont iface; /* first, so that the object's address is its IFont */
    LONG refs;
    BSTR name;
    CY size;
    SHORT weight;
    SHORT charset;
    BOOL italic;
    BOOL underline;
    BOOL strikethrough;
    // Set by font_SetRatio and carried over by font_Clone; font_get_Size returns the size without
    // applying the ratio.
    LONG ratio_logical;
    LONG ratio_himetric;
    HDC hdc;
};

const SHORT weight_normal = 400;
const SHORT weight_bold = 700;

/* The description a font gets when it is created from none: the system
   font, 12 points, normal weight, ANSI characters. */
OLECHAR default_name[] = u"System";
// Stands in for a null description in OleCreateFontIndirect and passes through the same checks, so
// its size field and name must be filled in.
FONTDESC default_description = {sizeof(FONTDESC), default_name, {{120000, 0}}, weight_normal, 0, FALSE, FALSE, FALSE};

// Declared ahead because make_font stores its address, while the table itself has to follow the
// functions it lists.
extern const IFontVtbl font_vtbl;

// The cast holds only while iface is the first member and the pointer came from make_font. An
// IFont of another implementation must not be passed here.
font *font_of(IFont *iface)
{
    return reinterpret_cast<font *>(iface);
}

/* A new object of the description with one reference, or NULL. */
font *make_font(const FONTDESC *d)
{
    // The empty parentheses zero the members, so hdc starts null although it is not assigned
    // below.
    font *f = new (std::nothrow) font();
    if (!f)
        return nullptr;
    // The object keeps its own copy, so the caller's string need not outlive the call.
    f->name = SysAllocString(d->lpstrName);
    if (!f->name) {
        delete f;
        return nullptr;
    }
    f->iface.lpVtbl = &font_vtbl;
    f->refs = 1;
    f->size = d->cySize;
    f->weight = d->sWeight;
    f->charset = d->sCharset;
    // The flags are kept as given, not reduced to TRUE or FALSE as the setters do, so a getter may
    // return another non-zero value.
    f->italic = d->fItalic;
    f->underline = d->fUnderline;
    f->strikethrough = d->fStrikethrough;
    f->ratio_logical = 1;
    f->ratio_himetric = 1;
    return f;
}

// The object answers to IUnknown and IFont alone, both with the same pointer. A refused riid
// leaves *ppv null and the count unchanged.
HRESULT STDMETHODCALLTYPE font_QueryInterface(IFont *This, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IFont))
        return E_NOINTERFACE;
    This->lpVtbl->AddRef(This);
    *ppv = This;
    return S_OK;
}

ULONG STDMETHODCALLTYPE font_AddRef(IFont *This)
{
    return static_cast<ULONG>(InterlockedIncrement(&font_of(This)->refs));
}

ULONG STDMETHODCALLTYPE font_Release(IFont *This)
{
    font *f = font_of(This);
    LONG left = InterlockedDecrement(&f->refs);
    // Decided on the value the decrement returned: f->refs must not be read again, since another
    // thread's release may already have freed the object.
    if (left == 0) {
        SysFreeString(f->name);
        delete f;
    }
    return static_cast<ULONG>(left);
}

// The caller receives its own copy and must free it with SysFreeString.
HRESULT STDMETHODCALLTYPE font_get_Name(IFont *This, BSTR *pName)
{
    if (!pName)
        return E_POINTER;
    *pName = SysAllocString(font_of(This)->name);
    return *pName ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE font_put_Name(IFont *This, BSTR name)
{
    if (!name)
        return E_INVALIDARG;
    // Copied before the old name is freed, so a failed allocation leaves the font with the name it
    // had.
    BSTR copy = SysAllocString(name);
    if (!copy)
        return E_OUTOFMEMORY;
    SysFreeString(font_of(This)->name);
    font_of(This)->name = copy;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE font_get_Size(IFont *This, CY *pSize)
{
    if (!pSize)
        return E_POINTER;
    *pSize = font_of(This)->size;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE font_put_Size(IFont *This, CY size)
{
    font_of(This)->size = size;
    return S_OK;
}

/* Bold is the weight seen from one side: at least FW_BOLD reads as bold,
   and setting it makes the weight FW_BOLD or FW_NORMAL. */
HRESULT STDMETHODCALLTYPE font_get_Bold(IFont *This, BOOL *pBold)
{
    if (!pBold)
        return E_POINTER;
    *pBold = font_of(This)->weight >= weight_bold;
    return S_OK;
}

// Only two weights are ever written here, so a finer one is lost: 900 becomes 700 on TRUE, and 600
// becomes 400 on FALSE.
HRESULT STDMETHODCALLTYPE font_put_Bold(IFont *This, BOOL bold)
{
    font_of(This)->weight = bold ? weight_bold : weight_normal;
    return S_OK;
}

// Shared by the italic, underline and strikethrough getters, which keeps their null check in one
// place.
HRESULT get_flag(BOOL value, BOOL *out)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE font_get_Italic(IFont *This, BOOL *p)
{
    return get_flag(font_of(This)->italic, p);
}

HRESULT STDMETHODCALLTYPE font_put_Italic(IFont *This, BOOL v)
{
    font_of(This)->italic = v ? TRUE : FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE font_get_Underline(IFont *This, BOOL *p)
{
    return get_flag(font_of(This)->underline, p);
}

HRESULT STDMETHODCALLTYPE font_put_Underline(IFont *This, BOOL v)
{
    font_of(This)->underline = v ? TRUE : FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE font_get_Strikethrough(IFont *This, BOOL *p)
{
    return get_flag(font_of(This)->strikethrough, p);
}

HRESULT STDMETHODCALLTYPE font_put_Strikethrough(IFont *This, BOOL v)
{
    font_of(This)->strikethrough = v ? TRUE : FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE font_get_Weight(IFont *This, SHORT *p)
{
    if (!p)
        return E_POINTER;
    *p = font_of(This)->weight;
    return S_OK;
}

// Stored without a range check. font_get_Bold is derived from this value, so a weight of 700 or
// more also turns bold on.
HRESULT STDMETHODCALLTYPE font_put_Weight(IFont *This, SHORT v)
{
    font_of(This)->weight = v;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE font_get_Charset(IFont *This, SHORT *p)
{
    if (!p)
        return E_POINTER;
    *p = font_of(This)->charset;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE font_put_Charset(IFont *This, SHORT v)
{
    font_of(This)->charset = v;
    return S_OK;
}

// The handle is set to null before the failure is returned, so a caller that ignores the result
// does not pick up a stale value.
HRESULT STDMETHODCALLTYPE font_get_hFont(IFont *, HFONT *phFont)
{
    if (!phFont)
        return E_POINTER;
    *phFont = nullptr;
    return E_NOTIMPL;
}

// Builds a temporary description that borrows f->name and hands it to make_font, which copies the
// string, so each font frees its own name. The new object's single reference becomes the caller's.
HRESULT STDMETHODCALLTYPE font_Clone(IFont *This, IFont **ppFont)
{
    if (!ppFont)
        return E_POINTER;
    *ppFont = nullptr;
    font *f = font_of(This);
    FONTDESC d = {sizeof(FONTDESC), f->name, f->size, f->weight, f->charset, f->italic, f->underline,
                  f->strikethrough};
    font *copy = make_font(&d);
    if (!copy)
        return E_OUTOFMEMORY;
    // FONTDESC has no members for these, so they are carried over by hand; a field added to the
    // object outside the description needs a line here too. Both fonts then hold the same hdc.
    copy->ratio_logical = f->ratio_logical;
    copy->ratio_himetric = f->ratio_himetric;
    copy->hdc = f->hdc;
    *ppFont = &copy->iface;
    return S_OK;
}

/* S_OK when the other font, asked through its own methods, describes the
   same font; S_FALSE when it does not. */
HRESULT STDMETHODCALLTYPE font_IsEqual(IFont *This, IFont *other)
{
    if (!other)
        return E_POINTER;
    font *f = font_of(This);
    // Has to start null, because it is freed below even when get_Name fails; SysFreeString accepts
    // null.
    BSTR name = nullptr;
    CY size;
    SHORT weight, charset;
    BOOL italic, underline, strike;
    const IFontVtbl *v = other->lpVtbl;
    // Each query runs only if those before it succeeded, so the comparison never reads an unset
    // value. The first failure code is returned instead of S_FALSE.
    HRESULT hr = v->get_Name(other, &name);
    if (SUCCEEDED(hr))
        hr = v->get_Size(other, &size);
    if (SUCCEEDED(hr))
        hr = v->get_Weight(other, &weight);
    if (SUCCEEDED(hr))
        hr = v->get_Charset(other, &charset);
    if (SUCCEEDED(hr))
        hr = v->get_Italic(other, &italic);
    if (SUCCEEDED(hr))
        hr = v->get_Underline(other, &underline);
    if (SUCCEEDED(hr))
        hr = v->get_Strikethrough(other, &strike);
    bool same = false;
    if (SUCCEEDED(hr)) {
        UINT len = SysStringLen(name);
        // Names must match in length and in each code unit, so a difference in case counts. The !
        // reduces flags to their truth, as one font may hold 1 and the other another non-zero
        // value. Ratio and hdc take no part.
        same = len == SysStringLen(f->name) && size.int64 == f->size.int64 && weight == f->weight &&
               charset == f->charset && !italic == !f->italic && !underline == !f->underline &&
               !strike == !f->strikethrough;
        for (UINT i = 0; same && i < len; i++)
            same = name[i] == f->name[i];
    }
    SysFreeString(name);
    if (FAILED(hr))
        return hr;
    return same ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE font_SetRatio(IFont *This, LONG cyLogical, LONG cyHimetric)
{
    // Checked before either value is stored, so a rejected call keeps the previous pair.
    if (cyLogical == 0 || cyHimetric == 0)
        return E_INVALIDARG;
    font_of(This)->ratio_logical = cyLogical;
    font_of(This)->ratio_himetric = cyHimetric;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE font_QueryTextMetrics(IFont *, TEXTMETRICOLE *pTM)
{
    return pTM ? E_NOTIMPL : E_POINTER;
}

HRESULT STDMETHODCALLTYPE font_AddRefHfont(IFont *, HFONT)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE font_ReleaseHfont(IFont *, HFONT)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE font_SetHdc(IFont *This, HDC hDC)
{
    font_of(This)->hdc = hDC;
    return S_OK;
}

// The initialiser is positional and must follow the slot order of IFontVtbl. The italic and
// underline getters, for one, share a signature, so the compiler would accept them swapped.
const IFontVtbl font_vtbl = {
    font_QueryInterface, font_AddRef, font_Release, font_get_Name, font_put_Name, font_get_Size, font_put_Size,
    font_get_Bold, font_put_Bold, font_get_Italic, font_put_Italic, font_get_Underline, font_put_Underline,
    font_get_Strikethrough, font_put_Strikethrough, font_get_Weight, font_put_Weight, font_get_Charset,
    font_put_Charset, font_get_hFont, font_Clone, font_IsEqual, font_SetRatio, font_QueryTextMetrics,
    font_AddRefHfont, font_ReleaseHfont, font_SetHdc,
};

} // namespace

HRESULT WINAPI OleCreateFontIndirect(LPFONTDESC lpFontDesc, REFIID riid, LPVOID *lplpvObj)
{
    if (!lplpvObj)
        return E_POINTER;
    *lplpvObj = nullptr;
    const FONTDESC *d = lpFontDesc ? lpFontDesc : &default_description;
    // The size field has to equal this build's FONTDESC exactly, and a name is required because
    // make_font copies it.
    if (d->cbSizeofstruct != sizeof(FONTDESC) || !d->lpstrName)
        return E_INVALIDARG;
    font *f = make_font(d);
    if (!f)
        return E_OUTOFMEMORY;
    // make_font's reference and the one added by a successful query make two, and the release
    // leaves the caller with one. If riid is refused, the same release drops the count to zero and
    // frees the object.
    HRESULT hr = font_QueryInterface(&f->iface, riid, lplpvObj);
    font_Release(&f->iface);
    return hr;
}
