/* OLE controls: the standard font object's description and creation. */
#ifndef VOLE_OLECTL_H
#define VOLE_OLECTL_H

#include "ole2.h"
#include "ocidl.h"

#define WINOLECTLAPI EXTERN_C DECLSPEC_IMPORT HRESULT STDAPICALLTYPE

/* A font: its face name, its height in points times 10000, its weight
   (400 normal, 700 bold), character set and attributes. */
typedef struct tagFONTDESC {
    UINT cbSizeofstruct;
    LPOLESTR lpstrName;
    CY cySize;
    SHORT sWeight;
    SHORT sCharset;
    BOOL fItalic;
    BOOL fUnderline;
    BOOL fStrikethrough;
} FONTDESC, *LPFONTDESC;

#ifdef __cplusplus
static_assert(sizeof(FONTDESC) == 32 && offsetof(FONTDESC, cySize) == 8 && offsetof(FONTDESC, fItalic) == 20,
              "FONTDESC layout");
#endif

WINOLECTLAPI OleCreateFontIndirect(LPFONTDESC lpFontDesc, REFIID riid, LPVOID *lplpvObj);

#endif
