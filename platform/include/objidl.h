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

#endif
