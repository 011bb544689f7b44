/* Control interfaces: the standard font object. */
#ifndef VOLE_OCIDL_H
#define VOLE_OCIDL_H

#include "oaidl.h"

typedef struct IFont IFont;
typedef IFont *LPFONT;

/* The text metrics of a font, as gdi32 describes them. */
typedef struct tagTEXTMETRICW TEXTMETRICOLE;
/* The struct behind this name is only named here, so pointers to it work without the gdi32
   declarations, while a variable of the type needs the full definition. */
typedef TEXTMETRICOLE *LPTEXTMETRICOLE;

/* A font object is called through this table by position, so the order of entries is fixed. Each
   property has its get and put side by side, except hFont, which can only be read. */
typedef struct IFontVtbl {
    STDMETHOD(QueryInterface)(IFont *This, REFIID riid, void **ppvObject);
    STDMETHOD_(ULONG, AddRef)(IFont *This);
    STDMETHOD_(ULONG, Release)(IFont *This);
    STDMETHOD(get_Name)(IFont *This, BSTR *pName);
    STDMETHOD(put_Name)(IFont *This, BSTR name);
    /* The size is in points as a CY, scaled by 10000: a 12 point font reads as 120000. */
    STDMETHOD(get_Size)(IFont *This, CY *pSize);
    STDMETHOD(put_Size)(IFont *This, CY size);
    STDMETHOD(get_Bold)(IFont *This, BOOL *pBold);
    STDMETHOD(put_Bold)(IFont *This, BOOL bold);
    STDMETHOD(get_Italic)(IFont *This, BOOL *pItalic);
    STDMETHOD(put_Italic)(IFont *This, BOOL italic);
    STDMETHOD(get_Underline)(IFont *This, BOOL *pUnderline);
    STDMETHOD(put_Underline)(IFont *This, BOOL underline);
    STDMETHOD(get_Strikethrough)(IFont *This, BOOL *pStrikethrough);
    STDMETHOD(put_Strikethrough)(IFont *This, BOOL strikethrough);
    /* Weight and bold describe the same property at different detail: 400 is normal and 700 is
       bold, so setting one affects the other. */
    STDMETHOD(get_Weight)(IFont *This, SHORT *pWeight);
    STDMETHOD(put_Weight)(IFont *This, SHORT weight);
    STDMETHOD(get_Charset)(IFont *This, SHORT *pCharset);
    STDMETHOD(put_Charset)(IFont *This, SHORT charset);
    /* The handle still belongs to the font object; the caller must not delete it, and it may stop
       being current after a property changes. */
    STDMETHOD(get_hFont)(IFont *This, HFONT *phFont);
    /* Gives an independent font, so changing the copy leaves the first one as it was. The caller
       releases it. */
    STDMETHOD(Clone)(IFont *This, IFont **ppFont);
    /* The answer is in the success code, S_OK for equal and S_FALSE for different, so SUCCEEDED
       can't tell them apart. */
    STDMETHOD(IsEqual)(IFont *This, IFont *pFontOther);
    /* Only the proportion of the two numbers matters: it maps logical units to HIMETRIC, of which
       2540 make an inch. */
    STDMETHOD(SetRatio)(IFont *This, LONG cyLogical, LONG cyHimetric);
    STDMETHOD(QueryTextMetrics)(IFont *This, TEXTMETRICOLE *pTM);
    /* Keeps the handle alive beyond the font's own changes; each call needs a matching
       ReleaseHfont. */
    STDMETHOD(AddRefHfont)(IFont *This, HFONT hFont);
    STDMETHOD(ReleaseHfont)(IFont *This, HFONT hFont);
    STDMETHOD(SetHdc)(IFont *This, HDC hDC);
} IFontVtbl;

struct IFont {
    const IFontVtbl *lpVtbl;
};

/* Each macro uses This twice, so pass a plain variable. */
#define IFont_QueryInterface(This, riid, ppv) ((This)->lpVtbl->QueryInterface(This, riid, ppv))
#define IFont_AddRef(This) ((This)->lpVtbl->AddRef(This))
#define IFont_Release(This) ((This)->lpVtbl->Release(This))
#define IFont_get_Name(This, p) ((This)->lpVtbl->get_Name(This, p))
#define IFont_put_Name(This, v) ((This)->lpVtbl->put_Name(This, v))
#define IFont_get_Size(This, p) ((This)->lpVtbl->get_Size(This, p))
#define IFont_put_Size(This, v) ((This)->lpVtbl->put_Size(This, v))
#define IFont_get_Bold(This, p) ((This)->lpVtbl->get_Bold(This, p))
#define IFont_put_Bold(This, v) ((This)->lpVtbl->put_Bold(This, v))
#define IFont_get_Italic(This, p) ((This)->lpVtbl->get_Italic(This, p))
#define IFont_put_Italic(This, v) ((This)->lpVtbl->put_Italic(This, v))
#define IFont_get_Underline(This, p) ((This)->lpVtbl->get_Underline(This, p))
#define IFont_put_Underline(This, v) ((This)->lpVtbl->put_Underline(This, v))
#define IFont_get_Strikethrough(This, p) ((This)->lpVtbl->get_Strikethrough(This, p))
#define IFont_put_Strikethrough(This, v) ((This)->lpVtbl->put_Strikethrough(This, v))
#define IFont_get_Weight(This, p) ((This)->lpVtbl->get_Weight(This, p))
#define IFont_put_Weight(This, v) ((This)->lpVtbl->put_Weight(This, v))
#define IFont_get_Charset(This, p) ((This)->lpVtbl->get_Charset(This, p))
#define IFont_put_Charset(This, v) ((This)->lpVtbl->put_Charset(This, v))
#define IFont_get_hFont(This, p) ((This)->lpVtbl->get_hFont(This, p))
#define IFont_Clone(This, pp) ((This)->lpVtbl->Clone(This, pp))
#define IFont_IsEqual(This, other) ((This)->lpVtbl->IsEqual(This, other))
#define IFont_SetRatio(This, logical, himetric) ((This)->lpVtbl->SetRatio(This, logical, himetric))

/* {BEF6E002-A874-101A-8BBA-00AA00300CAB} */
static const IID IID_IFont = {0xBEF6E002, 0xA874, 0x101A, {0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

#endif
