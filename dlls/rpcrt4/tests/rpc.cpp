/* Tests of the UUID functions of rpcrt4: equality, and the conversions
   between UUIDs and their narrow and wide string forms. */
#include <stdio.h>
#include <string.h>

#include <rpc.h>

#include "test.h"

// The ten values are pairwise distinct, which the expected equality table relies on. Some pairs
// are near misses: rows 1 and 4 differ only in the last byte (0x8a against 0x8b), and rows 2 and 5
// only in the top hex digit of the first field. A new row also needs a new row and column in the
// equality table and new loop bounds.
static UUID uuid_samples[10] = {
    {0x00000000, 0x0000, 0x0000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0xdeadbeef, 0xdead, 0xbeef, {0x10, 0x21, 0x35, 0x56, 0x89, 0xa0, 0xf4, 0x8a}},
    {0xabadfeed, 0x49ff, 0xbead, {0x8a, 0xf4, 0xa0, 0x89, 0x56, 0x35, 0x21, 0x10}},
    {0x93da375c, 0x1324, 0x1355, {0x87, 0xff, 0x49, 0x44, 0x34, 0x44, 0x22, 0x19}},
    {0xdeadbeef, 0xdead, 0xbeef, {0x10, 0x21, 0x35, 0x56, 0x89, 0xa0, 0xf4, 0x8b}},
    {0x9badfeed, 0x49ff, 0xbead, {0x8a, 0xf4, 0xa0, 0x89, 0x56, 0x35, 0x21, 0x10}},
    {0x00000000, 0x0001, 0x0000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x00000000, 0x0000, 0x0000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
    {0x12312312, 0x1231, 0x1231, {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xff}},
    {0x11111111, 0x1111, 0x1111, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}},
};

/* UuidEqual(first, second) by row and column; index 10 is the null pointer. */
static const int uuid_equality[11][11] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
};

// Runs three passes: UuidEqual over every pair, then a round trip and damaged input for the narrow
// strings, then the same for the wide ones.
static void test_uuid_conversion(void)
{
    UUID u, v;
    UUID *first, *second;
    RPC_STATUS status;
    RPC_CSTR string;
    RPC_WSTR wide_string;
    int i, j, k;

    // Both indexes run one past the samples. Index 10 reads no sample and passes a null pointer,
    // so the pass covers 11 * 11 = 121 pairs, including null against null.
    for (i = 0; i < 11; i++) {
        for (j = 0; j < 11; j++) {
            if (i < 10) {
                // Copying into u and v gives the two arguments different addresses even when i
                // equals j, so equality has to come from the contents.
                u = uuid_samples[i];
                first = &u;
            } else {
                first = NULL;
            }
            if (j < 10) {
                v = uuid_samples[j];
                second = &v;
            } else {
                second = NULL;
            }
            ok(UuidEqual(first, second, &status) == uuid_equality[i][j], "UUID Equality\n");
        }
    }

    for (i = 0; i < 10; i++) {
        u = uuid_samples[i];
        ok(UuidToStringA(&u, &string) == RPC_S_OK, "Simple UUID->String copy\n");
        ok(UuidFromStringA(string, &v) == RPC_S_OK, "Simple String->UUID copy from generated UUID String\n");
        ok(UuidEqual(&u, &v, &status), "Uuid -> String -> Uuid transform\n");
        // The text form has 36 characters: 32 hex digits and 4 hyphens. 'g' is neither, so it is
        // invalid at every position.
        for (k = 0; k < 36; k++) {
            unsigned char saved = string[k];
            string[k] = 'g';
            // u may be overwritten here, since the round trip has already been compared and the
            // next pass reloads it from the table.
            ok(UuidFromStringA(string, &u) == RPC_S_INVALID_STRING_UUID, "Invalid UUID String\n");
            // Putting the character back keeps exactly one wrong character in the string at a
            // time.
            string[k] = saved;
        }
        RpcStringFreeA(&string);
    }

    for (i = 0; i < 10; i++) {
        u = uuid_samples[i];
        status = UuidToStringW(&u, &wide_string);
        // A system without the wide conversion ends the test here. Strings from earlier passes
        // have already been freed.
        if (status == RPC_S_CANNOT_SUPPORT)
            return;
        ok(status == RPC_S_OK, "Simple UUID->WString copy\n");
        ok(UuidFromStringW(wide_string, &v) == RPC_S_OK, "Simple WString->UUID copy from generated UUID String\n");
        ok(UuidEqual(&u, &v, &status), "Uuid -> WString -> Uuid transform\n");
        for (k = 0; k < 36; k++) {
            unsigned short saved = wide_string[k];
            wide_string[k] = 'g';
            ok(UuidFromStringW(wide_string, &u) == RPC_S_INVALID_STRING_UUID, "Invalid UUID WString\n");
            wide_string[k] = saved;
        }
        RpcStringFreeW(&wide_string);
    }
}

extern "C" void rpc_entry(void)
{
    trace(" ** Uuid Conversion and Comparison Tests **\n");
    test_uuid_conversion();
}
