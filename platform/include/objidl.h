/* Object interfaces beyond IUnknown that the automation headers name. */
#ifndef VOLE_OBJIDL_H
#define VOLE_OBJIDL_H

#include "unknwn.h"

typedef struct IStream IStream;
typedef IStream *LPSTREAM;
typedef struct IStorage IStorage;
typedef IStorage *LPSTORAGE;

#endif
