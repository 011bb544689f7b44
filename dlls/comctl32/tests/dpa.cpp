/* Tests of the dynamic pointer arrays: creation, sorted search with and
   without an insertion position, growing, setting an element and
   destruction, on an empty array.  The functions other than DPA_Search
   are found by ordinal at run time. */
#include <windows.h>
#include <commctrl.h>

#include "test.h"

typedef HDPA(WINAPI *dpa_create_fn)(int);
typedef BOOL(WINAPI *dpa_destroy_fn)(HDPA);
typedef BOOL(WINAPI *dpa_grow_fn)(HDPA, int);
typedef BOOL(WINAPI *dpa_set_ptr_fn)(HDPA, int, LPVOID);

static dpa_create_fn pDPA_Create;
static dpa_destroy_fn pDPA_Destroy;
static dpa_grow_fn pDPA_Grow;
static dpa_set_ptr_fn pDPA_SetPtr;

static int CALLBACK dpa_compare(void *first, void *second, LPARAM parameter)
{
    return lstrcmpA((LPCSTR)first, (LPCSTR)second);
}

static void test_dpa_basics(void)
{
    HDPA dpa;
    int r;

    dpa = pDPA_Create(0);
    ok(dpa != NULL, "DPA_Create failed\n");

    r = DPA_Search(dpa, (LPVOID) "test0", 0, dpa_compare, 0, DPAS_SORTED);
    ok(r == -1, "DPA_Search found invalid item\n");
    r = DPA_Search(dpa, (LPVOID) "test0", 0, dpa_compare, 0, DPAS_SORTED | DPAS_INSERTBEFORE);
    ok(r == 0, "DPA_Search proposed bad item\n");
    r = DPA_Search(dpa, (LPVOID) "test0", 0, dpa_compare, 0, DPAS_SORTED | DPAS_INSERTAFTER);
    ok(r == 0, "DPA_Search proposed bad item\n");

    ok(pDPA_Grow(dpa, 0) != 0, "DPA_Grow failed\n");
    ok(pDPA_SetPtr(dpa, 0, (LPVOID)0xdeadbeef) != 0, "DPA_SetPtr failed\n");
    ok(pDPA_Destroy(dpa) != 0, "DPA_Destory failed\n");
}

extern "C" void dpa_entry(void)
{
    HMODULE comctl32 = GetModuleHandleA("comctl32.dll");

    pDPA_Create = (dpa_create_fn)GetProcAddress(comctl32, (LPCSTR)328);
    pDPA_Destroy = (dpa_destroy_fn)GetProcAddress(comctl32, (LPCSTR)329);
    pDPA_Grow = (dpa_grow_fn)GetProcAddress(comctl32, (LPCSTR)330);
    pDPA_SetPtr = (dpa_set_ptr_fn)GetProcAddress(comctl32, (LPCSTR)335);
    if (!pDPA_Create || !pDPA_Destroy || !pDPA_Grow || !pDPA_SetPtr)
        return;

    test_dpa_basics();
}
