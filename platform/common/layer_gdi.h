/* What gdi32 offers the rest of the layer: device contexts that draw into
   a bitmap at an origin and inside a clip (the display's window pictures),
   and the pixels of a bitmap.  Not a header of the platform: the suite
   never includes it. */
#ifndef VOLE_LAYER_GDI_H
#define VOLE_LAYER_GDI_H

#include <windows.h>

EXTERN_C_START

/* Makes `dc` draw into `bitmap`: the context's point (0, 0) is the
   bitmap's point (x, y), and nothing is drawn outside the `count`
   rectangles of `clip` (bitmap coordinates, not overlapping each other);
   a count below 0 is the whole bitmap.  A null bitmap makes it draw
   nowhere again. */
DECLSPEC_EXPORT BOOL layer_gdi_set_target(HDC dc, HBITMAP bitmap, int x, int y, const RECT *clip, int count);

/* Lays `width` x `height` pixels of 0xAARRGGBB (rows from the top) over
   what the context shows at (x, y), each by its alpha. */
DECLSPEC_EXPORT BOOL layer_gdi_draw_argb(HDC dc, int x, int y, int width, int height, const DWORD *argb);

/* Copies the pixels of `area` of a bitmap, 32 bits each (0x00RRGGBB), into
   rows of `out_stride` bytes; the area is cut to the bitmap. */
DECLSPEC_EXPORT BOOL layer_gdi_read_bits(HBITMAP bitmap, const RECT *area, BYTE *out, int out_stride);

/* The part of a bitmap drawn into since the last call, which it forgets;
   FALSE when nothing was drawn. */
DECLSPEC_EXPORT BOOL layer_gdi_take_dirty(HBITMAP bitmap, RECT *dirty);

EXTERN_C_END

#endif
