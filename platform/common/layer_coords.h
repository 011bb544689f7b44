/* Coordinate arithmetic of the layer's drawing and controls.  Edges and
   sizes come from callers and may be anything an int holds, so sums and
   differences of them are worked out in 64 bits and brought back into an
   int by clamping.  The clamp keeps order: a rectangle whose 64-bit edges
   are not inverted does not come back inverted.  The rule is written down
   in docs/window-manager.md ("Coordinates").  Not a header of the
   platform: the suite never includes it. */
#ifndef VOLE_LAYER_COORDS_H
#define VOLE_LAYER_COORDS_H

#include <windows.h>

#include <climits>

/* The window manager's ranges: a window's left and top, and its width and
   height (user32's wm.h keeps every window rectangle in them). */
#define LAYER_WINDOW_COORD_MIN (-32768)
#define LAYER_WINDOW_COORD_MAX 32767
#define LAYER_WINDOW_SIZE_MAX 32767

inline int clamp_int(long long v)
{
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

inline RECT clamped_rect(long long left, long long top, long long right, long long bottom)
{
    return RECT{clamp_int(left), clamp_int(top), clamp_int(right), clamp_int(bottom)};
}

#endif
