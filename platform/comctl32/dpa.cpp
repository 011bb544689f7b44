// Dynamic pointer arrays: a count and a block of pointers that grows in
// steps, as the platform's DPA_GetPtrCount and DPA_FastGetPtr macros read
// them.  The array never owns what its pointers point to.
#include <windows.h>
#include <commctrl.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

struct _DPA {
    int count;      // first, as DPA_GetPtrCount reads it
    void **ptrs;    // second, as DPA_GetPtrPtr reads it
    int capacity;
    int grow;
};

namespace {

const int default_grow = 8;

// Room for at least `needed` pointers, in whole steps of the array's grow
// size; the new room is zero.
bool reserve(HDPA dpa, int needed)
{
    if (needed <= dpa->capacity)
        return true;
    long long want = (static_cast<long long>(needed) + dpa->grow - 1) / dpa->grow * dpa->grow;
    if (want > 0x3FFFFFFF)
        return false;
    void **p = static_cast<void **>(realloc(dpa->ptrs, static_cast<size_t>(want) * sizeof(void *)));
    if (!p)
        return false;
    memset(p + dpa->capacity, 0, static_cast<size_t>(want - dpa->capacity) * sizeof(void *));
    dpa->ptrs = p;
    dpa->capacity = static_cast<int>(want);
    return true;
}

} // namespace

extern "C" {

HDPA WINAPI DPA_Create(int grow)
{
    HDPA dpa = static_cast<HDPA>(calloc(1, sizeof(_DPA)));
    if (!dpa)
        return nullptr;
    dpa->grow = grow > 0 ? grow : default_grow;
    return dpa;
}

BOOL WINAPI DPA_Destroy(HDPA dpa)
{
    if (!dpa)
        return FALSE;
    free(dpa->ptrs);
    free(dpa);
    return TRUE;
}

BOOL WINAPI DPA_Grow(HDPA dpa, int count)
{
    if (!dpa)
        return FALSE;
    return reserve(dpa, count) ? TRUE : FALSE;
}

LPVOID WINAPI DPA_GetPtr(HDPA dpa, int index)
{
    if (!dpa || index < 0 || index >= dpa->count)
        return nullptr;
    return dpa->ptrs[index];
}

int WINAPI DPA_GetPtrIndex(HDPA dpa, const void *p)
{
    if (!dpa)
        return -1;
    for (int i = 0; i < dpa->count; i++)
        if (dpa->ptrs[i] == p)
            return i;
    return -1;
}

int WINAPI DPA_InsertPtr(HDPA dpa, int index, LPVOID p)
{
    if (!dpa || index < 0 || dpa->count == 0x7FFFFFFF)
        return -1;
    if (index > dpa->count)
        index = dpa->count;
    if (!reserve(dpa, dpa->count + 1))
        return -1;
    memmove(dpa->ptrs + index + 1, dpa->ptrs + index, static_cast<size_t>(dpa->count - index) * sizeof(void *));
    dpa->ptrs[index] = p;
    dpa->count++;
    return index;
}

// An index past the end lengthens the array, the new places null.
BOOL WINAPI DPA_SetPtr(HDPA dpa, int index, LPVOID p)
{
    if (!dpa || index < 0 || index == 0x7FFFFFFF)
        return FALSE;
    if (index >= dpa->count) {
        if (!reserve(dpa, index + 1))
            return FALSE;
        dpa->count = index + 1;
    }
    dpa->ptrs[index] = p;
    return TRUE;
}

LPVOID WINAPI DPA_DeletePtr(HDPA dpa, int index)
{
    if (!dpa || index < 0 || index >= dpa->count)
        return nullptr;
    void *p = dpa->ptrs[index];
    memmove(dpa->ptrs + index, dpa->ptrs + index + 1, static_cast<size_t>(dpa->count - index - 1) * sizeof(void *));
    dpa->count--;
    dpa->ptrs[dpa->count] = nullptr;
    return p;
}

BOOL WINAPI DPA_DeleteAllPtrs(HDPA dpa)
{
    if (!dpa)
        return FALSE;
    free(dpa->ptrs);
    dpa->ptrs = nullptr;
    dpa->count = 0;
    dpa->capacity = 0;
    return TRUE;
}

// A stable sort: items that compare equal keep their order.
BOOL WINAPI DPA_Sort(HDPA dpa, PFNDPACOMPARE compare, LPARAM lParam)
{
    if (!dpa || !compare)
        return FALSE;
    std::vector<void *> items(dpa->ptrs, dpa->ptrs + dpa->count);
    std::stable_sort(items.begin(), items.end(),
                     [&](void *a, void *b) { return compare(a, b, lParam) < 0; });
    std::copy(items.begin(), items.end(), dpa->ptrs);
    return TRUE;
}

// A sorted array is searched by halves from `start` to the end; when the
// item is missing, DPAS_INSERTBEFORE or DPAS_INSERTAFTER asks for the
// place where it would be inserted to keep the order.  An unsorted array
// is searched from `start` on, item by item.
int WINAPI DPA_Search(HDPA dpa, LPVOID find, int start, PFNDPACOMPARE compare, LPARAM lParam, UINT options)
{
    if (!dpa || !compare)
        return -1;
    if (start < 0)
        start = 0;
    if (options & DPAS_SORTED) {
        int low = start < dpa->count ? start : dpa->count;
        int high = dpa->count - 1;
        while (low <= high) {
            int middle = low + (high - low) / 2;
            int c = compare(find, dpa->ptrs[middle], lParam);
            if (c == 0)
                return middle;
            if (c < 0)
                high = middle - 1;
            else
                low = middle + 1;
        }
        return options & (DPAS_INSERTBEFORE | DPAS_INSERTAFTER) ? low : -1;
    }
    for (int i = start; i < dpa->count; i++)
        if (compare(find, dpa->ptrs[i], lParam) == 0)
            return i;
    return -1;
}

} // extern "C"
