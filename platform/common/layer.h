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

EXTERN_C_END

/* Declares the ordinal table of a library from its constructor. */
#define LAYER_ORDINALS(...)                                                           \
    static const struct layer_ordinal layer_ordinal_table[] = {__VA_ARGS__};          \
    __attribute__((constructor)) static void layer_ordinal_init(void)                 \
    {                                                                                 \
        layer_register_ordinals((const void *)&layer_ordinal_init, layer_ordinal_table, \
                                sizeof(layer_ordinal_table) / sizeof(layer_ordinal_table[0])); \
    }

#endif
