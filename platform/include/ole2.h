/* Object linking and embedding: the component object and automation
   declarations together. */
#ifndef VOLE_OLE2_H
#define VOLE_OLE2_H

#include "objbase.h"
#include "oleauto.h"

#endif
