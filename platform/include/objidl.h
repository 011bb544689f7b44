/* Object interfaces beyond IUnknown that the automation headers name. */
#ifndef VOLE_OBJIDL_H
#define VOLE_OBJIDL_H

#include "unknwn.h"

typedef struct IStream IStream;
typedef IStream *LPSTREAM;
typedef struct IStorage IStorage;
typedef IStorage *LPSTORAGE;

/* A storage medium: what kind of medium (tymed), the medium, and the
   object that frees it. */
typedef struct tagSTGMEDIUM {
    DWORD tymed;
    union {
        HBITMAP hBitmap;
        HANDLE hMetaFilePict;
        HANDLE hEnhMetaFile;
        HGLOBAL hGlobal;
        LPOLESTR lpszFileName;
        IStream *pstm;
        IStorage *pstg;
    };
    IUnknown *pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;

/* {0000000B-0000-0000-C000-000000000046} */
static const IID IID_IStorage = {0x0000000B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

#endif
