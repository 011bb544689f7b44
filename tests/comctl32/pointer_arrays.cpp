// Pointer arrays with items: sorted search and its insertion places,
// unsorted search from a start, growing by setting past the end, the
// platform's macros over the record, and a stable sort.
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>

#include <string>

#include "check.h"

namespace {

int CALLBACK by_value(void *a, void *b, LPARAM)
{
    int x = (int)(INT_PTR)a, y = (int)(INT_PTR)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Compares the tens only, so that items with equal tens show the order a
// sort keeps.
int CALLBACK by_tens(void *a, void *b, LPARAM)
{
    int x = (int)(INT_PTR)a / 10, y = (int)(INT_PTR)b / 10;
    return x < y ? -1 : x > y ? 1 : 0;
}

std::string contents(HDPA dpa)
{
    std::string s;
    for (int i = 0; i < DPA_GetPtrCount(dpa); i++) {
        char b[16];
        snprintf(b, sizeof(b), "%s%d", i ? " " : "", (int)(INT_PTR)DPA_FastGetPtr(dpa, i));
        s += b;
    }
    return s;
}

HDPA make(std::initializer_list<int> values)
{
    HDPA dpa = DPA_Create(2);
    for (int v : values)
        DPA_InsertPtr(dpa, DPA_APPEND, (void *)(INT_PTR)v);
    return dpa;
}

void test_sorted_search()
{
    HDPA dpa = make({10, 20, 30, 40, 50});
    struct {
        int find;
        UINT options;
        int expected;
    } cases[] = {
        {10, DPAS_SORTED, 0},
        {50, DPAS_SORTED, 4},
        {30, DPAS_SORTED | DPAS_INSERTBEFORE, 2},
        {5, DPAS_SORTED, -1},
        {5, DPAS_SORTED | DPAS_INSERTBEFORE, 0},
        {35, DPAS_SORTED | DPAS_INSERTAFTER, 3},
        {35, DPAS_SORTED | DPAS_INSERTBEFORE, 3},
        {99, DPAS_SORTED | DPAS_INSERTAFTER, 5},
        {99, DPAS_SORTED, -1},
    };
    for (const auto &c : cases) {
        int r = DPA_Search(dpa, (void *)(INT_PTR)c.find, 0, by_value, 0, c.options);
        CHECK_MSG(r == c.expected, "sorted search for " + std::to_string(c.find) + " options " +
                                       std::to_string(c.options) + ": " + std::to_string(r));
    }
    // Unsorted: item by item from the start, the first match.
    DPA_InsertPtr(dpa, DPA_APPEND, (void *)(INT_PTR)20);
    CHECK(DPA_Search(dpa, (void *)(INT_PTR)20, 0, by_value, 0, 0) == 1);
    CHECK(DPA_Search(dpa, (void *)(INT_PTR)20, 2, by_value, 0, 0) == 5);
    CHECK(DPA_Search(dpa, (void *)(INT_PTR)20, 6, by_value, 0, 0) == -1);
    CHECK(DPA_Search(dpa, (void *)(INT_PTR)77, 0, by_value, 0, DPAS_INSERTBEFORE) == -1);
    CHECK(DPA_Search(NULL, (void *)(INT_PTR)20, 0, by_value, 0, DPAS_SORTED | DPAS_INSERTBEFORE) == -1);
    DPA_Destroy(dpa);
}

void test_editing()
{
    HDPA dpa = DPA_Create(0);
    CHECK(DPA_GetPtrCount(dpa) == 0);
    CHECK(DPA_Grow(dpa, 0));
    CHECK(DPA_Grow(dpa, 100));
    CHECK_MSG(DPA_GetPtrCount(dpa) == 0, "growing makes room, not items");

    // Setting past the end lengthens the array with null places.
    CHECK(DPA_SetPtr(dpa, 3, (void *)(INT_PTR)7));
    CHECK_TEXT(contents(dpa), "0 0 0 7", "SetPtr past the end");
    CHECK(!DPA_SetPtr(dpa, -1, (void *)(INT_PTR)1));
    CHECK(DPA_GetPtr(dpa, 3) == (void *)(INT_PTR)7);
    CHECK(DPA_GetPtr(dpa, 4) == NULL);
    CHECK(DPA_GetPtr(dpa, -1) == NULL);

    // Insertion past the end appends; a negative index is refused.
    CHECK(DPA_InsertPtr(dpa, 100, (void *)(INT_PTR)8) == 4);
    CHECK(DPA_InsertPtr(dpa, 0, (void *)(INT_PTR)9) == 0);
    CHECK(DPA_InsertPtr(dpa, -1, (void *)(INT_PTR)9) == -1);
    CHECK_TEXT(contents(dpa), "9 0 0 0 7 8", "insertions");

    // Room beyond what can be had is refused, and the array stays as it was.
    const int too_many[] = {0x40000000, 0x7FFFFFFE, 0x7FFFFFFF};
    for (int count : too_many) {
        CHECK_MSG(!DPA_Grow(dpa, count), "DPA_Grow of too many pointers");
        CHECK_MSG(!DPA_SetPtr(dpa, count, (void *)(INT_PTR)5), "DPA_SetPtr far past the end");
    }
    CHECK_TEXT(contents(dpa), "9 0 0 0 7 8", "the array after the refusals");
    CHECK(DPA_GetPtrIndex(dpa, (void *)(INT_PTR)7) == 4);
    CHECK(DPA_GetPtrIndex(dpa, (void *)(INT_PTR)70) == -1);

    CHECK(DPA_DeletePtr(dpa, 0) == (void *)(INT_PTR)9);
    CHECK(DPA_DeletePtr(dpa, 5) == NULL);
    CHECK_TEXT(contents(dpa), "0 0 0 7 8", "a deletion");

    // Many items through the grow steps.
    for (int i = 0; i < 1000; i++)
        DPA_InsertPtr(dpa, DPA_APPEND, (void *)(INT_PTR)i);
    CHECK(DPA_GetPtrCount(dpa) == 1005);
    CHECK(DPA_GetPtr(dpa, 1004) == (void *)(INT_PTR)999);

    CHECK(DPA_DeleteAllPtrs(dpa));
    CHECK(DPA_GetPtrCount(dpa) == 0);
    CHECK(DPA_Destroy(dpa));
    CHECK(!DPA_Destroy(NULL));
}

void test_sort()
{
    HDPA dpa = make({31, 12, 35, 10, 33, 11});
    CHECK(DPA_Sort(dpa, by_tens, 0));
    CHECK_TEXT(contents(dpa), "12 10 11 31 35 33", "a sort keeps the order of equal items");
    CHECK(DPA_Search(dpa, (void *)(INT_PTR)20, 0, by_tens, 0, DPAS_SORTED | DPAS_INSERTAFTER) == 3);
    DPA_Destroy(dpa);
}

} // namespace

int main()
{
    test_sorted_search();
    test_editing();
    test_sort();
    return check::summary("comctl32_pointer_arrays");
}
