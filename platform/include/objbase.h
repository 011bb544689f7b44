/* Component object base declarations. */
#ifndef VOLE_OBJBASE_H
#define VOLE_OBJBASE_H

#include "windows.h"
#include "wtypes.h"
#include "unknwn.h"
#include "objidl.h"

#ifndef interface
/* C and C++ have no interface keyword, so such declarations become plain structs. */
#define interface struct
#endif

#endif
