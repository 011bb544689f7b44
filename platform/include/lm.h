/* netapi32: the network management functions. */
#ifndef VOLE_LM_H
#define VOLE_LM_H

#include "windows.h"
#include "lmcons.h"
#include "lmerr.h"
#include "lmaccess.h"
#include "lmapibuf.h"
#include "lmwksta.h"

#endif
