/* Tests of the information functions of the print spooler: the default
   printer, and the size rules of the printer driver directory. */
#include <stdio.h>
#include <string.h>

#include <windows.h>
#include <winspool.h>

#include "test.h"

// Checks how two spooler queries treat their size arguments. Each check first makes a call that
// yields the true size, then repeats the query with missing, short, exact or larger buffers and
// compares the reported size with that reference. If the reference cannot be had, the check stops
// early, because the later comparisons would mean nothing. The default printer query is looked up
// at run time, the driver directory query is called directly.
typedef BOOL(WINAPI *get_default_printer_fn)(LPSTR, LPDWORD);

// Set by check_default_printer before use; it stays null when the library does not export the
// function.
static get_default_printer_fn pGetDefaultPrinterA;

// The first call supplies the reference length in exact. The remaining calls vary one argument at
// a time and expect either a refusal or that same length.
static void check_default_printer(void)
{
    // This neither loads the library nor adds a reference, so there is nothing to free at the end.
    HMODULE lib = GetModuleHandleA("winspool.drv");
    BOOL retval;
    // On input the room in buffer, on output the length in characters with the terminator: a
    // printer named "Laser" gives 6.
    DWORD exact = 1000;
    DWORD size;
    char buffer[1000];

    if (!lib) {
        ok(0, "GetModuleHandleA(\"winspool.drv\") failed\n");
        return;
    }
    pGetDefaultPrinterA = (get_default_printer_fn)GetProcAddress(lib, "GetDefaultPrinterA");
    if (!pGetDefaultPrinterA)
        return;

    /* A last error left by an earlier call, or a buffer that the call did
       not write, must not decide the outcome. */
    memset(buffer, 0, sizeof(buffer));
    SetLastError(0);
    retval = pGetDefaultPrinterA(buffer, &exact);
    // Reported as a failure and not skipped: without a default printer there is no length to
    // compare with.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
        ok(0, "this test requires a default printer to be set\n");
        return;
    }
    if (!retval || !exact || !*buffer) {
        ok(0,
           "function call GetDefaultPrinterA failed unexpected!\n"
           "function returned %s\n"
           "returned buffer size 0x%08lx\n"
           "returned buffer content %s\n",
           retval ? "true" : "false", exact, buffer);
        return;
    }

    // Cleared so that the error checked below comes from this call and not from an earlier one.
    SetLastError(0);
    retval = pGetDefaultPrinterA(NULL, NULL);
    ok(!retval, "function result wrong! False expected\n");
    ok(ERROR_INVALID_PARAMETER == GetLastError(),
       "Last error wrong! ERROR_INVALID_PARAMETER expected, got 0x%08lx\n", GetLastError());

    SetLastError(0);
    retval = pGetDefaultPrinterA(buffer, NULL);
    ok(!retval, "function result wrong! False expected\n");
    ok(ERROR_INVALID_PARAMETER == GetLastError(),
       "Last error wrong! ERROR_INVALID_PARAMETER expected, got 0x%08lx\n", GetLastError());

    // The usual size query: no buffer and no room, answered with an error and the needed length.
    SetLastError(0);
    size = 0;
    retval = pGetDefaultPrinterA(NULL, &size);
    ok(!retval, "function result wrong! False expected\n");
    ok(ERROR_INSUFFICIENT_BUFFER == GetLastError(),
       "Last error wrong! ERROR_INSUFFICIENT_BUFFER expected, got 0x%08lx\n", GetLastError());
    ok(size == exact, "Parameter size wrong! %ld expected got %ld\n", exact, size);

    SetLastError(0);
    // A size that would be large enough does not make up for a missing buffer. The call must still
    // fail and replace 1000 with the needed length.
    size = 1000;
    retval = pGetDefaultPrinterA(NULL, &size);
    ok(!retval, "function result wrong! False expected\n");
    ok(ERROR_INSUFFICIENT_BUFFER == GetLastError(),
       "Last error wrong! ERROR_INSUFFICIENT_BUFFER expected, got 0x%08lx\n", GetLastError());
    ok(size == exact, "Parameter size wrong! %ld expected got %ld\n", exact, size);

    size = 0;
    retval = pGetDefaultPrinterA(buffer, &size);
    ok(!retval, "function result wrong! False expected\n");
    ok(ERROR_INSUFFICIENT_BUFFER == GetLastError(),
       "Last error wrong! ERROR_INSUFFICIENT_BUFFER expected, got 0x%08lx\n", GetLastError());
    ok(size == exact, "Parameter size wrong! %ld expected got %ld\n", exact, size);

    // The lower limit for success: a buffer of exactly the needed length, terminator included,
    // must do, and the length must come back unchanged.
    size = exact;
    retval = pGetDefaultPrinterA(buffer, &size);
    ok(retval, "function result wrong! True expected\n");
    ok(size == exact, "Parameter size wrong! %ld expected got %ld\n", exact, size);
}

// The sizes here are in bytes. cbBuf keeps the reference from the first call, while pcbNeeded
// receives the answer of the later ones.
static void check_driver_directory(void)
{
    LPBYTE buffer;
    DWORD cbBuf = 0, pcbNeeded = 0;
    BOOL res;

    // Null server and environment mean the local machine and its own environment. With no buffer
    // the call can only report the size.
    res = GetPrinterDriverDirectoryA(NULL, NULL, 1, NULL, 0, &cbBuf);
    /* Without a size there is no buffer to test with: one byte short of
       nothing would be a size of 4 GB. */
    if (!cbBuf) {
        ok(0, "GetPrinterDriverDirectoryA gave no size: result %d, last error %ld\n", res, GetLastError());
        return;
    }
    // Twice the size, so that the call announcing cbBuf * 2 bytes really has that much memory
    // behind it.
    buffer = (LPBYTE)HeapAlloc(GetProcessHeap(), 0, cbBuf * 2);

    res = GetPrinterDriverDirectoryA(NULL, NULL, 1, buffer, cbBuf, &pcbNeeded);
    ok(res, "expected result != 0, got %d\n", res);
    ok(cbBuf == pcbNeeded, "pcbNeeded set to %ld instead of %ld\n", pcbNeeded, cbBuf);

    // The size reported is what is needed, not what was offered: if 60 bytes are needed, offering
    // 120 must still give 60.
    res = GetPrinterDriverDirectoryA(NULL, NULL, 1, buffer, cbBuf * 2, &pcbNeeded);
    ok(res, "expected result != 0, got %d\n", res);
    ok(cbBuf == pcbNeeded, "pcbNeeded set to %ld instead of %ld\n", pcbNeeded, cbBuf);

    // One byte too few is the closest size that must fail, and the full size must still be
    // reported.
    res = GetPrinterDriverDirectoryA(NULL, NULL, 1, buffer, cbBuf - 1, &pcbNeeded);
    ok(!res, "expected result == 0, got %d\n", res);
    ok(cbBuf == pcbNeeded, "pcbNeeded set to %ld instead of %ld\n", pcbNeeded, cbBuf);
    ok(ERROR_INSUFFICIENT_BUFFER == GetLastError(), "last error set to %ld instead of ERROR_INSUFFICIENT_BUFFER\n",
       GetLastError());

    // A size without a buffer has two accepted outcomes, and each is tied to its own last error;
    // mixing them fails the check.
    res = GetPrinterDriverDirectoryA(NULL, NULL, 1, NULL, cbBuf, &pcbNeeded);
    ok((!res && ERROR_INVALID_USER_BUFFER == GetLastError()) || (res && ERROR_INVALID_PARAMETER == GetLastError()),
       "expected either result == 0 and "
       "last error == ERROR_INVALID_USER_BUFFER "
       "or result != 0 and last error == ERROR_INVALID_PARAMETER "
       "got result %d and last error == %ld\n",
       res, GetLastError());

    // With a good buffer but nowhere to store the size, the call may succeed or refuse the null
    // pointer.
    res = GetPrinterDriverDirectoryA(NULL, NULL, 1, buffer, cbBuf, NULL);
    ok(res || (GetLastError() == RPC_X_NULL_REF_POINTER),
       "expected either result == 0 and "
       "last error == RPC_X_NULL_REF_POINTER "
       "or result != 0 got result %d and last error == %ld\n",
       res, GetLastError());

    res = GetPrinterDriverDirectoryA(NULL, NULL, 1, NULL, cbBuf, NULL);
    ok((!res && RPC_X_NULL_REF_POINTER == GetLastError()) || (res && ERROR_INVALID_PARAMETER == GetLastError()),
       "expected either result == 0 and "
       "last error == RPC_X_NULL_REF_POINTER "
       "or result != 0 and last error == ERROR_INVALID_PARAMETER "
       "got result %d and last error == %ld\n",
       res, GetLastError());

    HeapFree(GetProcessHeap(), 0, buffer);
}

// An early return from the printer check does not stop the directory check.
extern "C" void info_entry(void)
{
    check_default_printer();
    check_driver_directory();
}
