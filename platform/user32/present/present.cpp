// The display presenter (see present.h).
#include "present.h"

bool present_active() { return false; }
void present_attach_dc(HDC, HWND, bool) {}
void present_dc_released(HWND) {}
