// String resources.
#include <windows.h>
