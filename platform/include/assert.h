/* The C runtime's assertion.  Like the standard header it has no include
   guard: each inclusion defines assert anew after NDEBUG. */
#include "crtdefs.h"

#undef assert

#ifdef __cplusplus
extern "C" {
#endif
/* Writes "Assertion failed: EXPRESSION, file FILE, line LINE" to standard
   error and ends the program as abort does. */
_CRTIMP void __cdecl _assert(const char *expression, const char *file, unsigned line) __attribute__((noreturn));
#ifdef __cplusplus
}
#endif

#ifdef NDEBUG
#define assert(expression) ((void)0)
#else
#define assert(expression) ((expression) ? (void)0 : _assert(#expression, __FILE_NAME__, __LINE__))
#endif

#if !defined(__cplusplus) && !defined(static_assert)
#define static_assert _Static_assert
#endif
