// The runtime's assertion failure: one line on standard error, then the
// end of the program as abort ends it.
#include <assert.h>
#include <stdio.h>
#include <stdlib.h>

extern "C" void __cdecl _assert(const char *expression, const char *file, unsigned line)
{
    fprintf(stderr, "Assertion failed: %s, file %s, line %u\n", expression, file, line);
    fflush(stderr);
    abort();
}
