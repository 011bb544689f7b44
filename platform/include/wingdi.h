/* gdi32: stock objects, brushes, pens, fonts, device contexts and drawing. */
#ifndef VOLE_WINGDI_H
#define VOLE_WINGDI_H

#include "windef.h"

#define WINGDIAPI DECLSPEC_IMPORT

/* Red sits in the lowest byte, not the highest: RGB(255, 128, 0) is 0x000080FF. The BYTE casts
   wrap out-of-range components, so 256 becomes 0, and the top byte stays zero. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
/* The WORD cast drops blue before the shift: 0x000080FF becomes 0x80FF, then 0x80, which is 128. */
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
/* RGB leaves the top byte zero, so this value cannot be mistaken for a colour built by it. */
#define CLR_INVALID 0xFFFFFFFF

/* Stock objects. */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19
/* Highest valid index, for range checks. The range has a hole: nothing is defined for 9, between
   NULL_PEN and OEM_FIXED_FONT. */
#define STOCK_LAST 19

/* Object types (GetObjectType). */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10

/* Background modes. */
#define TRANSPARENT 1
#define OPAQUE 2

/* GetDeviceCaps indices. */
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90

/* Logical fonts. */
#define LF_FACESIZE 32

typedef struct tagLOGFONTA {
    /* A negative height asks for a character height, a positive one for a cell height that
       includes internal leading, and 0 for a default. A 12 point font at 96 LOGPIXELSY is -(12 *
       96 / 72) = -16. */
    LONG lfHeight;
    LONG lfWidth;
    /* Angles are in tenths of a degree, so 900 is a quarter turn. */
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    /* Pitch goes in the low bits and family in the high four, joined with OR: FIXED_PITCH |
       FF_MODERN is 0x31. */
    BYTE lfPitchAndFamily;
    /* The terminator counts towards the 32, leaving 31 characters for the name. */
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;

typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    /* These are two-byte units, so this record takes 20 + 8 + 64 = 92 bytes against 60 for
       LOGFONTA. The two cannot be cast to one another. */
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

/* Fonts: weights, character sets, pitch and family. */
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define DEFAULT_PITCH 0
/* This is a request made through lfPitchAndFamily, where 1 does mean fixed; the low bit reported
   in tmPitchAndFamily has the opposite sense. */
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
/* tmPitchAndFamily: TMPF_FIXED_PITCH set means a variable pitch. */
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

/* Pens. */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

/* Raster operations of PatBlt. */
#define PATCOPY 0x00F00021
/* Combines brush and destination with XOR, so painting the same area twice with the same brush
   restores it. */
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

/* ExtTextOut options. */
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    /* Ascent and descent add up to tmHeight, and internal leading is already part of the ascent.
       External leading is not: the distance between text lines is tmHeight + tmExternalLeading. */
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    /* The four character fields are two bytes wide here and one byte in TEXTMETRICA, which moves
       the offsets of the fields that follow. */
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

typedef struct tagLOGPEN {
    UINT lopnStyle;
    /* Only x carries the width; y is ignored. */
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

#ifdef __cplusplus
/* Eleven LONGs and nine bytes make 53, padded to 56. The wide form has 44 + 8 + 5 = 57, padded to
   60. Callers and the library share these records by address, so a changed size would break both. */
static_assert(sizeof(TEXTMETRICA) == 56, "TEXTMETRICA");
static_assert(sizeof(TEXTMETRICW) == 60, "TEXTMETRICW");

/* The plain names stand for the ANSI forms; wide forms must be called by their W names. Being
   macros, they also rewrite any later identifier spelled the same, such as a class method called
   GetObject. */
#define TEXTMETRIC TEXTMETRICA
#define CreateFontIndirect CreateFontIndirectA
#define GetObject GetObjectA
#define GetTextMetrics GetTextMetricsA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define TextOut TextOutA

#endif

EXTERN_C_START

WINGDIAPI HGDIOBJ WINAPI GetStockObject(int index);
WINGDIAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color);
/* Select an object out of its device context before deleting it, by putting the previous one back. */
WINGDIAPI BOOL WINAPI DeleteObject(HGDIOBJ object);
/* Returns the object of the same kind that was selected before. Keep it, since it is needed to
   restore the context before the new object is deleted. */
WINGDIAPI HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
WINGDIAPI DWORD WINAPI GetObjectType(HGDIOBJ object);
WINGDIAPI HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
WINGDIAPI COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
WINGDIAPI COLORREF WINAPI GetBkColor(HDC dc);
WINGDIAPI COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
WINGDIAPI COLORREF WINAPI GetTextColor(HDC dc);
WINGDIAPI int WINAPI SetBkMode(HDC dc, int mode);
WINGDIAPI int WINAPI GetBkMode(HDC dc);
WINGDIAPI int WINAPI GetDeviceCaps(HDC dc, int index);
/* A new memory context holds a one-by-one monochrome bitmap, so a bitmap of useful size must be
   selected before drawing. Release the context with DeleteDC, not DeleteObject. */
WINGDIAPI HDC WINAPI CreateCompatibleDC(HDC dc);
WINGDIAPI BOOL WINAPI DeleteDC(HDC dc);

/* Pens, bitmaps and fonts. */
WINGDIAPI HPEN WINAPI CreatePen(int style, int width, COLORREF color);
/* Pass the display's context here: a fresh memory context would yield a monochrome bitmap. */
WINGDIAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
WINGDIAPI HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void *bits);
WINGDIAPI HFONT WINAPI CreateFontIndirectA(const LOGFONTA *font);
WINGDIAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW *font);
/* The size is in bytes and must suit the A or W record. A null buffer asks for the size needed. */
WINGDIAPI int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
WINGDIAPI int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
WINGDIAPI BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
WINGDIAPI BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
WINGDIAPI BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
WINGDIAPI BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size);

/* Drawing.  A device context draws only where the display shows it. */
WINGDIAPI BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
/* The right and bottom edges are excluded: (0, 0, 10, 10) covers pixels 0 to 9 each way. */
WINGDIAPI BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
WINGDIAPI BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old);
/* Draws from the current position up to but not including the end point, then makes that point the
   current position, so consecutive calls join up. */
WINGDIAPI BOOL WINAPI LineTo(HDC dc, int x, int y);
WINGDIAPI COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
WINGDIAPI COLORREF WINAPI GetPixel(HDC dc, int x, int y);
WINGDIAPI BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
WINGDIAPI BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
/* The rectangle matters only with ETO_OPAQUE or ETO_CLIPPED. If given, dx holds one advance per
   character of text. */
WINGDIAPI BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *rect, LPCWSTR text, UINT length,
                                  const INT *dx);

EXTERN_C_END


#define TEXTMETRIC TEXTMETRICA
#define CreateFontIndirect CreateFontIndirectA
#define GetObject GetObjectA
#define GetTextMetrics GetTextMetricsA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define TextOut TextOutA

#endif
