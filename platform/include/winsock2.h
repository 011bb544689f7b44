/* Windows Sockets 2: the same library and declarations as winsock.h. */
#ifndef VOLE_WINSOCK2_H
#define VOLE_WINSOCK2_H

#include "winsock.h"

#endif
