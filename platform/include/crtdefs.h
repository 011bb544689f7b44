/* Common definitions of the C runtime stand-in. */
#ifndef VOLE_CRTDEFS_H
#define VOLE_CRTDEFS_H

#include "winnt.h"

#define _CRTIMP DECLSPEC_IMPORT

#endif
