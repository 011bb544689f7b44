/* wsprintf test: -1 formatted with "%010ld" through wsprintfA and
   wsprintfW, the sign before the zero padding. */
#include <string.h>

#include <windows.h>

#include "test.h"

static void check_wsprintf_narrow(void)
{
    char buffer[32];
    /* A call that writes nothing must not leave the message printing
       whatever the stack held. */
    memset(buffer, 0, sizeof(buffer));
    int rc = wsprintfA(buffer, "%010ld", -1);
    ok(rc == 10, "wsPrintfA length failure: rc=%d error=%ld\n", rc, GetLastError());
    ok(lstrcmpA(buffer, "-000000001") == 0, "wsprintfA zero padded negative value failure: buf=[%s]\n", buffer);
}

static void check_wsprintf_wide(void)
{
    WCHAR buffer[32];
    memset(buffer, 0, sizeof(buffer));
    int rc = wsprintfW(buffer, u"%010ld", -1);
    if (rc == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
        return;
    ok(rc == 10, "wsPrintfW length failure: rc=%d error=%ld\n", rc, GetLastError());
    ok(lstrcmpW(buffer, u"-000000001") == 0, "wsprintfW zero padded negative value failure\n");
}

extern "C" void wsprintf_entry(void)
{
    check_wsprintf_narrow();
    check_wsprintf_wide();
}
