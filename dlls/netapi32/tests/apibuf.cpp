/* Tests of the network API buffers of netapi32: allocation, size query,
   reallocation and release. */
#include <windows.h>
#include <lm.h>

#include "test.h"

// Takes network API buffers through their life: allocate, ask for the size, reallocate and free,
// then the edge cases of a NULL pointer and a length of 0. apibuf_entry looks the four functions
// up at run time, and test_api_buffers does nothing unless it has them all. A single pointer
// passes from step to step, so each block must be released before the next one takes its place.
typedef NET_API_STATUS(WINAPI *net_api_buffer_allocate_fn)(DWORD, LPVOID *);
typedef NET_API_STATUS(WINAPI *net_api_buffer_free_fn)(LPVOID);
typedef NET_API_STATUS(WINAPI *net_api_buffer_reallocate_fn)(LPVOID, DWORD, LPVOID *);
typedef NET_API_STATUS(WINAPI *net_api_buffer_size_fn)(LPVOID, LPDWORD);

static net_api_buffer_allocate_fn pNetApiBufferAllocate;
static net_api_buffer_free_fn pNetApiBufferFree;
static net_api_buffer_reallocate_fn pNetApiBufferReallocate;
static net_api_buffer_size_fn pNetApiBufferSize;

static void test_api_buffers(void)
{
    PBYTE p = NULL;
    DWORD dwSize;

    if (!pNetApiBufferAllocate || !pNetApiBufferFree || !pNetApiBufferReallocate || !pNetApiBufferSize)
        return;

    ok(pNetApiBufferAllocate(1024, (LPVOID *)&p) == NERR_Success, "Reserved memory\n");
    ok(pNetApiBufferSize(p, &dwSize) == NERR_Success, "Got size\n");
    // The library may round a size up, so the checks ask for at least the requested amount.
    ok(dwSize >= 1024, "The size is correct\n");

    // The block may move, so the new address is stored over the old one, and later calls must use
    // only that.
    ok(pNetApiBufferReallocate(p, 1500, (LPVOID *)&p) == NERR_Success, "Reallocated\n");
    ok(pNetApiBufferSize(p, &dwSize) == NERR_Success, "Got size\n");
    ok(dwSize >= 1500, "The size is correct\n");

    ok(pNetApiBufferFree(p) == NERR_Success, "Freed\n");

    /* test errors handling */
    ok(pNetApiBufferSize(NULL, &dwSize) == ERROR_INVALID_PARAMETER, "Error for NULL pointer\n");

    /* 0-length buffer */
    ok(pNetApiBufferReallocate(NULL, 1500, (LPVOID *)&p) == NERR_Success,
       "Reallocate with OldBuffer = NULL failed\n");
    // Reallocating from NULL acts as a plain allocation.
    ok(p != NULL, "No memory got allocated\n");
    /* The block is not needed any more before the next allocation takes
       its pointer. */
    pNetApiBufferFree(p);
    ok(pNetApiBufferAllocate(1024, (LPVOID *)&p) == NERR_Success, "Memory not reserved\n");
    // A new size of 0 frees the block and sets the pointer to NULL, so no release follows here.
    ok(pNetApiBufferReallocate(p, 0, (LPVOID *)&p) == NERR_Success, "Not freed\n");
    ok(p == NULL, "Pointer not cleared\n");

    /* 0-length buffer */
    ok(pNetApiBufferAllocate(0, (LPVOID *)&p) == NERR_Success, "Reserved memory\n");
    // A buffer of length 0 is still a real one: its size can be asked for and it has to be freed.
    ok(pNetApiBufferSize(p, &dwSize) == NERR_Success, "Got size\n");
    ok(dwSize < 0xFFFFFFFF, "The size of the 0-length buffer\n");
    ok(pNetApiBufferFree(p) == NERR_Success, "Freed\n");
}

extern "C" void apibuf_entry(void)
{
    HMODULE hnetapi32 = LoadLibraryA("netapi32.dll");

    pNetApiBufferAllocate = (net_api_buffer_allocate_fn)GetProcAddress(hnetapi32, "NetApiBufferAllocate");
    pNetApiBufferFree = (net_api_buffer_free_fn)GetProcAddress(hnetapi32, "NetApiBufferFree");
    pNetApiBufferReallocate = (net_api_buffer_reallocate_fn)GetProcAddress(hnetapi32, "NetApiBufferReallocate");
    pNetApiBufferSize = (net_api_buffer_size_fn)GetProcAddress(hnetapi32, "NetApiBufferSize");
    if (!pNetApiBufferSize)
        trace("It appears there is no netapi32 functionality on this platform\n");

    test_api_buffers();
}
