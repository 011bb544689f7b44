/* String resource test: the program's own string 0, "String resource",
   loaded with LoadStringA into buffers of three sizes. */
#include <string.h>

#include <windows.h>

#include "test.h"

static const char expected_text[] = "String resource";

/* Buffer size in characters and the length LoadStringA returns. */
static const struct {
    int size;
    int expected;
} load_cases[] = {
    {128, 15},
    {16, 15},
    {15, 14},
};

static void check_load_string(void)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    /* 128 bytes for the cases, shared and not cleared between them, and a
       terminator behind them that no case may write, so that the buffer
       always prints as a string. */
    char buffer[128 + 1];
    memset(buffer, 0, sizeof(buffer));
    for (size_t i = 0; i < sizeof(load_cases) / sizeof(load_cases[0]); i++) {
        int size = load_cases[i].size;
        int n = LoadStringA(instance, 0, buffer, size);
        ok(n == load_cases[i].expected, "bufsiz=%d: got %d, expected %d\n", size, n, load_cases[i].expected);
        /* The length serves as a length and an index only within the
           buffer of the case and the expected text. */
        int used = n < 0 ? 0 : n > size - 1 ? size - 1 : n;
        ok(used <= (int)strlen(expected_text) && memcmp(buffer, expected_text, used) == 0,
           "bufsiz=%d: got '%s', expected '%.*s'\n", size, buffer, used, expected_text);
        ok(buffer[used] == 0, "bufsiz=%d: NUL termination missing\n", size);
    }
}

extern "C" void resource_entry(void)
{
    check_load_string();
}
