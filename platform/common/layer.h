/* Services that the layer's libraries offer each other.  Not a header of
   the platform: the suite never includes it. */
#ifndef VOLE_LAYER_H
#define VOLE_LAYER_H

#include <windows.h>

struct layer_ordinal {
    WORD ordinal;
    const char *name;
};

EXTERN_C_START

/* Registers the ordinal table of the library that contains `anchor`;
   GetProcAddress then resolves those ordinals to the named exports. */
DECLSPEC_EXPORT void layer_register_ordinals(const void *anchor, const struct layer_ordinal *table,
                                             unsigned count);

/* Registers the resources of the module that contains `anchor`: `data`
   holds `size` bytes in the 32-bit resource file format, and stays valid
   for the life of the module.  The build calls it from a constructor of
   every module that has resources (vole_add_resources). */
DECLSPEC_EXPORT void layer_register_resources(const void *anchor, const void *data, unsigned size);

/* Has `callback` called on every thread of kernel32's (those CreateThread
   started, and any that asked for its own thread object) as the thread
   ends, with the thread's id, before the end is signalled to waiters.  At
   most 8 callbacks; a library registers its own from a constructor. */
DECLSPEC_EXPORT void layer_at_thread_exit(void (*callback)(DWORD thread_id));

/* What user32 knows of an icon or cursor: the size it was loaded at, and
   the image it was made from as its resource holds it (BITMAPINFOHEADER,
   colour table, XOR bits, AND mask; the header's height is that of both
   masks).  `image` stays valid until the icon is destroyed. */
struct layer_icon {
    BOOL is_icon;
    int width, height;
    int image_width, image_height, bit_count;
    POINT hotspot;
    const BYTE *image;
    DWORD image_size;
};
DECLSPEC_EXPORT BOOL layer_icon_info(HICON icon, struct layer_icon *info);

EXTERN_C_END

#ifdef __cplusplus
/* The ANSI code page, 1252: bytes 0x80 to 0x9F hold the characters of this
   table (0 where the code page leaves the byte undefined), every other
   byte is the character of the same value. */
static const WCHAR layer_cp1252_high[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E,
    0x0178};

/* The ANSI byte of a character; '?' for a character outside the code page. */
static inline char layer_ansi_from_wide(WCHAR c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c < 0xA0 && !layer_cp1252_high[c - 0x80]))
        return static_cast<char>(c);
    for (int i = 0; i < 32; i++)
        if (layer_cp1252_high[i] && layer_cp1252_high[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

/* The character of an ANSI byte; an undefined byte maps to the character
   of its own value. */
static inline WCHAR layer_wide_from_ansi(char b)
{
    unsigned char u = static_cast<unsigned char>(b);
    if (u >= 0x80 && u < 0xA0 && layer_cp1252_high[u - 0x80])
        return layer_cp1252_high[u - 0x80];
    return u;
}
#endif

/* Declares the ordinal table of a library from its constructor. */
#define LAYER_ORDINALS(...)                                                           \
    static const struct layer_ordinal layer_ordinal_table[] = {__VA_ARGS__};          \
    __attribute__((constructor)) static void layer_ordinal_init(void)                 \
    {                                                                                 \
        layer_register_ordinals((const void *)&layer_ordinal_init, layer_ordinal_table, \
                                sizeof(layer_ordinal_table) / sizeof(layer_ordinal_table[0])); \
    }

#endif
