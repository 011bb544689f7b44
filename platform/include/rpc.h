/* The RPC runtime: UUID functions and the string type they use. */
#ifndef VOLE_RPC_H
#define VOLE_RPC_H

#include "windows.h"
#include "rpcdce.h"

#endif
