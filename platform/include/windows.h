/* The platform's master header. */
#ifndef VOLE_WINDOWS_H
#define VOLE_WINDOWS_H

#include "windef.h"
#include "winerror.h"
#include "winbase.h"
#include "winnls.h"
#include "wingdi.h"
#include "winuser.h"
#include "winreg.h"

#endif
