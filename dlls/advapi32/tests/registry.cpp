/* Tests of the registry functions of advapi32: how RegEnumValueA and
   RegEnumValueW report one string value when the caller's name and data
   buffers are too small or large enough. */
#include <assert.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>
#include <winreg.h>

#include "test.h"

// Writes one string value into a scratch key below HKEY_CURRENT_USER and enumerates it with
// several mixes of name and data buffer sizes. registry_entry creates the key afresh, runs the
// cases and deletes the tree, and hkey_main carries the open key between these steps. Before an
// enumeration the buffers and the type get marker contents, so that a check can tell an output
// left alone from one that was written. The cases ask for index 0, which names the right value
// only while the key holds no other.
static HKEY hkey_main;

// Ten characters and the terminator take 11 of the 20 bytes in each narrow buffer. The text must
// stay different from "Test" and "foobar", or an overwritten buffer would look untouched.
static const char fill_text[] = "xxxxxxxxxx";
static const WCHAR wide_fill_text[] = u"xxxxxxxx";
static const WCHAR wide_test[] = u"Test";
static const WCHAR wide_foobar[] = u"foobar";

/* Deletes every subkey of the key, depth first, then the key itself; the
   first error other than the end of the subkeys stops it and is returned,
   the failed deletion of a key included, so that a key that cannot be
   deleted is not found again and again. */
static DWORD delete_key_tree(HKEY key)
{
    char name[MAX_PATH];
    DWORD r;
    HKEY sub;

    for (;;) {
        // The index stays 0 because each round deletes the subkey it found and the next one moves
        // up into its place. A rising index would skip subkeys.
        r = RegEnumKeyA(key, 0, name, sizeof(name));
        if (r)
            break;
        r = RegOpenKeyExA(key, name, 0, KEY_ENUMERATE_SUB_KEYS, &sub);
        if (r)
            break;
        r = delete_key_tree(sub);
        // The handle is closed before the result is looked at, so a failed deletion further down
        // does not leave it open.
        RegCloseKey(sub);
        if (r)
            break;
    }
    // Running out of subkeys is the normal way out of the loop. Any other code means that subkeys
    // may remain, so the key itself is left in place.
    if (r != ERROR_NO_MORE_ITEMS)
        return r;
    return RegDeleteKeyA(key, NULL);
}

// Clears what an earlier run may have left, since a leftover value could take index 0 in the
// enumeration. The key is volatile, so it is not kept when its hive is unloaded.
static void prepare_test_key(void)
{
    if (!RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Vole\\Test", &hkey_main)) {
        delete_key_tree(hkey_main);
        RegCloseKey(hkey_main);
    }
    assert(!RegCreateKeyExA( HKEY_CURRENT_USER, "Software\\Vole\\Test", 0, NULL, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, NULL, &hkey_main, NULL ));
}

// The type is set to 1234, which is not REG_SZ, so a later check for REG_SZ proves that the call
// stored the type even when it returned ERROR_MORE_DATA.
static void fill_narrow(char *name, char *data, DWORD *type)
{
    strcpy(name, fill_text);
    strcpy(data, fill_text);
    *type = 1234;
}

static void fill_wide(WCHAR *name, WCHAR *data, DWORD *type)
{
    // sizeof counts bytes with the terminator: 9 characters of 2 bytes make 18, well inside the 40
    // bytes of each wide buffer.
    memcpy(name, wide_fill_text, sizeof(wide_fill_text));
    memcpy(data, wide_fill_text, sizeof(wide_fill_text));
    *type = 1234;
}

static void test_value_enumeration(void)
{
    DWORD r, val_count, data_count, type;
    char value[20], data[20];
    WCHAR valueW[20], dataW[20];

    // The size of 7 is the six letters of "foobar" and the terminator, and it is the data size
    // that the narrow cases expect back.
    r = RegSetValueExA(hkey_main, "Test", 0, REG_SZ, (const BYTE *)"foobar", 7);
    ok(r == ERROR_SUCCESS, "RegSetValueExA failed error %ld\n", r);

    /* narrow case 1: both buffers too small */
    val_count = 2;
    // "Test" needs 5 characters with its terminator and the data needs 7 bytes, so 2 is too small
    // for both. The data size comes back as the 7 needed, while the name count stays as passed.
    data_count = 2;
    fill_narrow(value, data, &type);
    r = RegEnumValueA(hkey_main, 0, value, &val_count, NULL, &type, (BYTE *)data, &data_count);
    ok(r == ERROR_MORE_DATA, "expected ERROR_MORE_DATA, got %ld\n", r);
    ok(val_count == 2, "val_count set to %ld\n", val_count);
    ok(data_count == 7, "data_count set to %ld instead of 7\n", data_count);
    ok(type == REG_SZ, "type %ld is not REG_SZ\n", type);
    ok(!strcmp(value, fill_text), "value set to '%s'\n", value);
    ok(!strcmp(data, fill_text), "data set to '%s'\n", data);

    /* narrow case 2: the name buffer one character short */
    val_count = 3;
    data_count = 20;
    fill_narrow(value, data, &type);
    r = RegEnumValueA(hkey_main, 0, value, &val_count, NULL, &type, (BYTE *)data, &data_count);
    ok(r == ERROR_MORE_DATA, "expected ERROR_MORE_DATA, got %ld\n", r);
    // Either count is accepted here, and the contents of the two buffers are left unchecked.
    ok(val_count == 2 || val_count == 3, "val_count set to %ld\n", val_count);
    ok(data_count == 7, "data_count set to %ld instead of 7\n", data_count);
    ok(type == REG_SZ, "type %ld is not REG_SZ\n", type);

    /* narrow case 3: no room for the name at all */
    val_count = 0;
    data_count = 20;
    fill_narrow(value, data, &type);
    r = RegEnumValueA(hkey_main, 0, value, &val_count, NULL, &type, (BYTE *)data, &data_count);
    ok(r == ERROR_MORE_DATA, "expected ERROR_MORE_DATA, got %ld\n", r);
    ok(val_count == 0, "val_count set to %ld\n", val_count);
    ok(data_count == 7, "data_count set to %ld instead of 7\n", data_count);
    ok(type == REG_SZ, "type %ld is not REG_SZ\n", type);
    ok(!strcmp(value, fill_text), "value set to '%s'\n", value);

    /* narrow case 4: the data buffer too small */
    val_count = 20;
    // The name would fit, yet the narrow call is expected to leave both the name and its count of
    // 20 alone when only the data is too big. The wide call differs in its case 3.
    data_count = 2;
    fill_narrow(value, data, &type);
    r = RegEnumValueA(hkey_main, 0, value, &val_count, NULL, &type, (BYTE *)data, &data_count);
    ok(r == ERROR_MORE_DATA, "expected ERROR_MORE_DATA, got %ld\n", r);
    ok(val_count == 20, "val_count set to %ld\n", val_count);
    ok(data_count == 7, "data_count set to %ld instead of 7\n", data_count);
    ok(type == REG_SZ, "type %ld is not REG_SZ\n", type);
    ok(!strcmp(value, fill_text), "value set to '%s'\n", value);
    ok(!strcmp(data, fill_text), "data set to '%s'\n", data);

    /* narrow case 5: both fit */
    val_count = 20;
    // On success the two counts follow different rules: the name count of 4 leaves the terminator
    // out, the data count of 7 includes it.
    data_count = 20;
    fill_narrow(value, data, &type);
    r = RegEnumValueA(hkey_main, 0, value, &val_count, NULL, &type, (BYTE *)data, &data_count);
    ok(r == ERROR_SUCCESS, "expected ERROR_SUCCESS, got %ld\n", r);
    ok(val_count == 4, "val_count set to %ld instead of 4\n", val_count);
    ok(data_count == 7, "data_count set to %ld instead of 7\n", data_count);
    ok(type == REG_SZ, "type %ld is not REG_SZ\n", type);
    ok(!strcmp(value, "Test"), "value is '%s' instead of Test\n", value);
    ok(!strcmp(data, "foobar"), "data is '%s' instead of foobar\n", data);

    /* a wide registry that is only a stub is not tested */
    SetLastError(0);
    // The size is in bytes, so 7 characters give 14. The name is the same as in the narrow part,
    // so the value is replaced and index 0 still finds it.
    r = RegSetValueExW(hkey_main, wide_test, 0, REG_SZ, (const BYTE *)wide_foobar, 7 * sizeof(WCHAR));
    // A stub may report success and set only the last error. That error was cleared before the
    // call, so an older one cannot be taken for the stub's.
    if (r == ERROR_SUCCESS && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
        goto cleanup;
    ok(r == ERROR_SUCCESS, "RegSetValueExW failed error %ld\n", r);

    /* wide case 1: both buffers too small */
    val_count = 2;
    // The wide call counts the name in characters but the data in bytes, so this 2 leaves room for
    // a single WCHAR.
    data_count = 2;
    fill_wide(valueW, dataW, &type);
    r = RegEnumValueW(hkey_main, 0, valueW, &val_count, NULL, &type, (BYTE *)dataW, &data_count);
    ok(r == ERROR_MORE_DATA, "expected ERROR_MORE_DATA, got %ld\n", r);
    ok(val_count == 2, "val_count set to %ld\n", val_count);
    ok(data_count == 7 * sizeof(WCHAR), "data_count set to %ld instead of 7*sizeof(WCHAR)\n", data_count);
    ok(type == REG_SZ, "type %ld is not REG_SZ\n", type);
    ok(!memcmp(valueW, wide_fill_text, sizeof(wide_fill_text)), "value modified\n");
    ok(!memcmp(dataW, wide_fill_text, sizeof(wide_fill_text)), "data modified\n");

    /* wide case 2: the name buffer one character short */
    val_count = 3;
    // Twenty bytes would hold the 14 of the data, but the data must still stay unwritten because
    // the name does not fit.
    data_count = 20;
    fill_wide(valueW, dataW, &type);
    r = RegEnumValueW(hkey_main, 0, valueW, &val_count, NULL, &type, (BYTE *)dataW, &data_count);
    ok(r == ERROR_MORE_DATA, "expected ERROR_MORE_DATA, got %ld\n", r);
    ok(val_count == 3, "val_count set to %ld\n", val_count);
    ok(data_count == 7 * sizeof(WCHAR), "data_count set to %ld instead of 7*sizeof(WCHAR)\n", data_count);
    ok(type == REG_SZ, "type %ld is not REG_SZ\n", type);
    ok(!memcmp(valueW, wide_fill_text, sizeof(wide_fill_text)), "value modified\n");
    ok(!memcmp(dataW, wide_fill_text, sizeof(wide_fill_text)), "data modified\n");

    /* wide case 3: the data buffer too small */
    val_count = 20;
    data_count = 2;
    fill_wide(valueW, dataW, &type);
    r = RegEnumValueW(hkey_main, 0, valueW, &val_count, NULL, &type, (BYTE *)dataW, &data_count);
    ok(r == ERROR_MORE_DATA, "expected ERROR_MORE_DATA, got %ld\n", r);
    // Here the name fits and is delivered with its length of 4 although the data does not, unlike
    // in narrow case 4.
    ok(val_count == 4, "val_count set to %ld instead of 4\n", val_count);
    ok(data_count == 7 * sizeof(WCHAR), "data_count set to %ld instead of 7*sizeof(WCHAR)\n", data_count);
    ok(type == REG_SZ, "type %ld is not REG_SZ\n", type);
    ok(!memcmp(valueW, wide_test, sizeof(wide_test)), "value is not 'Test'\n");
    ok(!memcmp(dataW, wide_fill_text, sizeof(wide_fill_text)), "data modified\n");

    /* wide case 4: both fit */
    val_count = 20;
    // Only 20 of the 40 bytes of dataW are offered, which is room for 10 characters and enough for
    // the 7 needed.
    data_count = 20;
    fill_wide(valueW, dataW, &type);
    r = RegEnumValueW(hkey_main, 0, valueW, &val_count, NULL, &type, (BYTE *)dataW, &data_count);
    ok(r == ERROR_SUCCESS, "expected ERROR_SUCCESS, got %ld\n", r);
    ok(val_count == 4, "val_count set to %ld instead of 4\n", val_count);
    ok(data_count == 7 * sizeof(WCHAR), "data_count set to %ld instead of 7*sizeof(WCHAR)\n", data_count);
    ok(type == REG_SZ, "type %ld is not REG_SZ\n", type);
    ok(!memcmp(valueW, wide_test, sizeof(wide_test)), "value is not 'Test'\n");
    ok(!memcmp(dataW, wide_foobar, sizeof(wide_foobar)), "data is not 'foobar'\n");

// The skipped wide part also ends here, so the value written by the narrow part is removed on both
// paths.
cleanup:
    RegDeleteValueA(hkey_main, "Test");
}

extern "C" void registry_entry(void)
{
    prepare_test_key();
    test_value_enumeration();
    delete_key_tree(hkey_main);
}
