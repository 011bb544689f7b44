/* The shell's readers of its resource catalogue: the revision table, the
   source path of a test, and the bytes of a test program. */
#include <stdio.h>
#include <string.h>

#include "shell.h"

#ifndef VOLE_TEST_SOURCE_EXTENSION
#define VOLE_TEST_SOURCE_EXTENSION ".cpp"
#endif

/* First string id of the revision table. */
#define REVISION_BASE 30000

// load_revisions allocates both strings of an entry, and they are kept for the life of the
// process.
struct revision_entry {
    char *file;
    char *revision;
};

/* Ended by an entry whose two fields are none. */
static struct revision_entry *revision_table;

/* The directory of a DLL's test modules, where it differs from its name. */
static const struct {
    const char *dll;
    const char *directory;
} dll_directory_table[] = {
    {"gdi32", "gdi"},
    {"kernel32", "kernel"},
    {"user32", "user"},
    {"winspool.drv", "winspool"},
    {"ws2_32", "winsock"},
};

static char *copy_text(const char *text, size_t length)
{
    char *copy = (char *)checked_malloc(length + 1);
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// Reads string resources upwards from REVISION_BASE until an id yields no text, so the ids must
// run without a gap: rows after one would not be loaded.
void load_revisions(void)
{
    HMODULE module = GetModuleHandleA(NULL);
    int capacity = 0;
    for (int i = 0;; i++) {
        // The table grows before entry i is written, so the closing empty entry has room too:
        // after 100 rows, i = 100 raises the capacity to 200.
        if (i == capacity) {
            capacity += 100;
            revision_table = (struct revision_entry *)checked_realloc(revision_table,
                                                                      capacity * sizeof(*revision_table));
        }
        revision_table[i].file = NULL;
        revision_table[i].revision = NULL;
        char row[256];
        int length = LoadStringA(module, REVISION_BASE + i, row, sizeof(row));
        if (length == 0)
            return;
        // LoadStringA cuts a long text without failing, so a result of 255 characters is taken as
        // a cut row.
        if (length == (int)sizeof(row) - 1)
            report(REPORT_FATAL, "Revision info too long.");
        // The last colon divides the row: "dlls/gdi/tests/pen.cpp:1.5" gives that path and "1.5".
        char *colon = strrchr(row, ':');
        if (!colon)
            report(REPORT_FATAL, "Revision info malformed (i=%d)", i);
        revision_table[i].file = copy_text(row, colon - row);
        revision_table[i].revision = copy_text(colon + 1, strlen(colon + 1));
    }
}

const char *lookup_revision(const char *path)
{
    for (const struct revision_entry *entry = revision_table; entry && entry->file; entry++)
        if (strcmp(entry->file, path) == 0)
            return entry->revision;
    return "-";
}

// The result lies in a static buffer that the next call overwrites. "gdi32" and "pen" give
// "dlls/gdi/tests/pen.cpp" with the default extension; a name not in the table serves as its own
// directory.
const char *test_source_file(const char *dll, const char *test)
{
    static char path[MAX_PATH];
    const char *directory = dll;
    for (size_t i = 0; i < sizeof(dll_directory_table) / sizeof(dll_directory_table[0]); i++)
        if (strcmp(dll_directory_table[i].dll, dll) == 0) {
            directory = dll_directory_table[i].directory;
            break;
        }
    snprintf(path, sizeof(path), "dlls/%s/tests/%s%s", directory, test, VOLE_TEST_SOURCE_EXTENSION);
    return path;
}

// The parameter carries the address of the caller's int, and TRUE keeps the enumeration going.
BOOL CALLBACK count_resource_proc(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param)
{
    (*(int *)param)++;
    return TRUE;
}

// A failed step or an empty resource falls through to the one fatal report. The bytes belong to
// the loaded module and must not be freed.
const void *load_test_resource(int id, DWORD *size)
{
    HMODULE module = GetModuleHandleA(NULL);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), "USERDATA");
    if (resource) {
        *size = SizeofResource(module, resource);
        if (*size) {
            HGLOBAL loaded = LoadResource(module, resource);
            if (loaded) {
                const void *data = LockResource(loaded);
                if (data)
                    return data;
            }
        }
    }
    report(REPORT_FATAL, "Can't extract test file of id %d: %d", id, (int)GetLastError());
    return NULL;
}
