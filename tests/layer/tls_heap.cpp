// Thread-local storage and the last error, and heaps: the behaviour that
// the harness and the tests lean on.
#include <windows.h>

#include <errno.h>
#include <string.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "check.h"

namespace {

constexpr DWORD slots_to_take = 80; // more than the 64 fast slots

void test_tls()
{
    std::vector<DWORD> taken;
    for (DWORD i = 0; i < slots_to_take; i++) {
        DWORD index = TlsAlloc();
        CHECK(index != TLS_OUT_OF_INDEXES);
        taken.push_back(index);
    }
    bool has_expansion_slot = false;
    for (DWORD index : taken)
        has_expansion_slot |= index >= TLS_MINIMUM_AVAILABLE;
    CHECK(has_expansion_slot);

    int values[slots_to_take];
    for (DWORD i = 0; i < slots_to_take; i++) {
        std::string what = "slot " + std::to_string(taken[i]);
        // Empty at first; a successful read clears the last error.
        SetLastError(ERROR_ACCESS_DENIED);
        CHECK_MSG(TlsGetValue(taken[i]) == nullptr, what + " starts empty");
        CHECK_MSG(GetLastError() == ERROR_SUCCESS, what + ": empty read clears the last error");
        CHECK_MSG(TlsSetValue(taken[i], &values[i]), what + " set");
        SetLastError(ERROR_INVALID_HANDLE);
        CHECK_MSG(TlsGetValue(taken[i]) == &values[i], what + " read back");
        CHECK_MSG(GetLastError() == ERROR_SUCCESS, what + ": read clears the last error");
    }

    // Another thread sees none of this thread's values, and its own stay its own.
    std::thread other([&] {
        for (DWORD i = 0; i < slots_to_take; i++) {
            CHECK_MSG(TlsGetValue(taken[i]) == nullptr, "slot " + std::to_string(taken[i]) + " empty on a new thread");
            TlsSetValue(taken[i], &values[(i + 1) % slots_to_take]);
        }
    });
    other.join();
    for (DWORD i = 0; i < slots_to_take; i++)
        CHECK_MSG(TlsGetValue(taken[i]) == &values[i], "slot " + std::to_string(taken[i]) + " kept its value");

    // Indexes out of range.
    for (DWORD index : {TLS_OUT_OF_INDEXES, static_cast<DWORD>(0x100000)}) {
        SetLastError(0);
        CHECK(TlsGetValue(index) == nullptr);
        CHECK(GetLastError() == ERROR_INVALID_PARAMETER);
        SetLastError(0);
        CHECK(!TlsSetValue(index, &values[0]));
        CHECK(GetLastError() == ERROR_INVALID_PARAMETER);
    }

    // A freed index that is handed out again reads as empty.
    for (DWORD &index : {std::ref(taken.front()), std::ref(taken.back())}) {
        CHECK(TlsFree(index));
        SetLastError(0);
        CHECK(!TlsFree(index));
        CHECK(GetLastError() == ERROR_INVALID_PARAMETER);
        DWORD again = TlsAlloc(); // most likely the index just freed
        CHECK(again != TLS_OUT_OF_INDEXES);
        CHECK(TlsGetValue(again) == nullptr);
        index = again;
    }
    for (DWORD index : taken)
        CHECK(TlsFree(index));
}

void test_last_error()
{
    SetLastError(1234);
    DWORD seen_on_thread = 0;
    std::thread other([&] {
        seen_on_thread = GetLastError();
        SetLastError(5678);
    });
    other.join();
    CHECK(seen_on_thread == 0);
    CHECK(GetLastError() == 1234);
    errno = ENOENT;
    CHECK(GetLastError() == 1234);
}

bool all_bytes(const void *block, size_t size, unsigned char value)
{
    const unsigned char *p = static_cast<const unsigned char *>(block);
    for (size_t i = 0; i < size; i++)
        if (p[i] != value)
            return false;
    return true;
}

void test_heap(HANDLE heap, const char *which)
{
    std::string name = which;
    for (SIZE_T size : {0u, 1u, 7u, 8u, 13u, 4096u, 100000u}) {
        std::string what = name + " block of " + std::to_string(size);
        void *block = HeapAlloc(heap, 0, size);
        CHECK_MSG(block != nullptr, what + " allocated");
        CHECK_MSG(reinterpret_cast<ULONG_PTR>(block) % 8 == 0, what + " aligned to 8");
        CHECK_MSG(HeapSize(heap, 0, block) == size, what + ": exact size");
        memset(block, 0xAA, size);
        CHECK_MSG(HeapFree(heap, 0, block), what + " freed");
    }

    // Zeroed blocks, also where a freed, dirty block is reused.
    for (int round = 0; round < 20; round++) {
        unsigned char *dirty = static_cast<unsigned char *>(HeapAlloc(heap, 0, 200));
        memset(dirty, 0xAA, 200);
        HeapFree(heap, 0, dirty);
        unsigned char *zeroed = static_cast<unsigned char *>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 200));
        CHECK_MSG(zeroed && all_bytes(zeroed, 200, 0), name + ": HEAP_ZERO_MEMORY block is zero");
        HeapFree(heap, 0, zeroed);
    }

    // Growing keeps the contents and zeroes only what is new; after a
    // shrink, the bytes beyond the new size count as new again.
    unsigned char *block = static_cast<unsigned char *>(HeapAlloc(heap, 0, 16));
    memset(block, 0x5A, 16);
    block = static_cast<unsigned char *>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 64));
    CHECK(block != nullptr);
    CHECK(HeapSize(heap, 0, block) == 64);
    CHECK(all_bytes(block, 16, 0x5A));
    CHECK(all_bytes(block + 16, 48, 0));
    memset(block, 0x5A, 64);
    block = static_cast<unsigned char *>(HeapReAlloc(heap, 0, block, 8));
    CHECK(block && HeapSize(heap, 0, block) == 8);
    CHECK(all_bytes(block, 8, 0x5A));
    block = static_cast<unsigned char *>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 32));
    CHECK(block && HeapSize(heap, 0, block) == 32);
    CHECK(all_bytes(block, 8, 0x5A));
    CHECK_MSG(all_bytes(block + 8, 24, 0), name + ": bytes past a shrunk size are zeroed on growth");

    // In place: a shrink keeps the address; a growth that fails leaves the block as it was.
    memset(block, 0x33, 32);
    unsigned char *same = static_cast<unsigned char *>(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, block, 4));
    CHECK(same == block);
    CHECK(HeapSize(heap, 0, block) == 4);
    unsigned char *grown = static_cast<unsigned char *>(
        HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY | HEAP_ZERO_MEMORY, block, 1 << 20));
    CHECK(grown == nullptr || grown == block);
    if (!grown) {
        CHECK(HeapSize(heap, 0, block) == 4);
        CHECK(all_bytes(block, 4, 0x33));
    }
    block = static_cast<unsigned char *>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 24));
    CHECK(block && HeapSize(heap, 0, block) == 24);
    CHECK(all_bytes(block, 4, 0x33));
    CHECK_MSG(all_bytes(block + 4, 20, 0), name + ": bytes past an in-place shrink are zeroed on growth");

    // Without HEAP_ZERO_MEMORY growth keeps the contents.
    block = static_cast<unsigned char *>(HeapReAlloc(heap, 0, block, 100000));
    CHECK(block && HeapSize(heap, 0, block) == 100000);
    CHECK(all_bytes(block, 4, 0x33));
    CHECK(HeapFree(heap, 0, block));
    CHECK(HeapFree(heap, 0, nullptr));
}

} // namespace

int main()
{
    test_tls();
    test_last_error();
    test_heap(GetProcessHeap(), "process heap");
    HANDLE heap = HeapCreate(0, 0, 0);
    CHECK(heap != nullptr && heap != GetProcessHeap());
    if (heap) {
        test_heap(heap, "private heap");
        CHECK(HeapDestroy(heap));
    }
    return check::summary("layer tls and heap");
}
