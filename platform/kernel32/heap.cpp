// Heaps.  Every heap draws from the C library's allocator; each block
// carries a header with its requested size so that HeapSize is exact.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Hands out C library memory through the Windows heap calls. HeapAlloc puts a header in front of
// the block and returns the address just after it; HeapReAlloc, HeapFree and HeapSize step back to
// that header through header_of and check its mark first. A heap handle is only a marked object
// that valid_heap checks: blocks do not record their heap, so any valid heap handle works with any
// block.
struct block_header {
    SIZE_T size;
    DWORD magic;
};
static_assert(sizeof(block_header) == 8, "blocks stay 8-byte aligned");

constexpr DWORD block_magic = 0x48454150; // "HEAP"

struct heap_object {
    DWORD magic;
};
constexpr DWORD heap_magic = 0x68656170;

heap_object process_heap = {heap_magic};

bool valid_heap(HANDLE heap)
{
    return heap && static_cast<heap_object *>(heap)->magic == heap_magic;
}

block_header *header_of(LPCVOID block)
{
    block_header *h = static_cast<block_header *>(const_cast<LPVOID>(block)) - 1;
    return h->magic == block_magic ? h : nullptr;
}

} // namespace

extern "C" HANDLE WINAPI GetProcessHeap(void)
{
    return &process_heap;
}

extern "C" HANDLE WINAPI HeapCreate(DWORD, SIZE_T, SIZE_T)
{
    heap_object *heap = static_cast<heap_object *>(malloc(sizeof(heap_object)));
    if (!heap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    heap->magic = heap_magic;
    return heap;
}

extern "C" BOOL WINAPI HeapDestroy(HANDLE heap)
{
    // The process heap is a static object and must never reach free.
    if (!valid_heap(heap) || heap == &process_heap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Blocks of a destroyed heap are not tracked individually; they stay
    // allocated, which is harmless for the short-lived test programs.
    static_cast<heap_object *>(heap)->magic = 0;
    free(heap);
    return TRUE;
}

extern "C" LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    if (!valid_heap(heap) || size > 0x7ffdefff)
        return nullptr;
    // The header is part of the request, so a size of 0 still gives a block with an address of its
    // own.
    block_header *h = static_cast<block_header *>((flags & HEAP_ZERO_MEMORY) ? calloc(1, sizeof(block_header) + size)
                                                                             : malloc(sizeof(block_header) + size));
    if (!h)
        return nullptr;
    h->size = size;
    h->magic = block_magic;
    return h + 1;
}

extern "C" LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size)
{
    if (!valid_heap(heap) || !block || size > 0x7ffdefff)
        return nullptr;
    block_header *h = header_of(block);
    if (!h) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SIZE_T old_size = h->size;
    if (flags & HEAP_REALLOC_IN_PLACE_ONLY) {
        if (size > old_size)
            return nullptr;
        // Only the recorded size shrinks. After going from 100 to 40 in place, a request for 60 in
        // place is refused, as the old 100 is forgotten.
        h->size = size;
        return block;
    }
    block_header *n = static_cast<block_header *>(realloc(h, sizeof(block_header) + size));
    // When realloc fails, the old block stays valid with its old size.
    if (!n)
        return nullptr;
    n->size = size;
    // Only the added part is cleared: growing from 40 to 100 zeroes bytes 40 to 99.
    if ((flags & HEAP_ZERO_MEMORY) && size > old_size)
        memset(reinterpret_cast<char *>(n + 1) + old_size, 0, size - old_size);
    return n + 1;
}

extern "C" BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID block)
{
    if (!block)
        return TRUE;
    block_header *h = valid_heap(heap) ? header_of(block) : nullptr;
    if (!h) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    h->magic = 0;
    free(h);
    return TRUE;
}

extern "C" SIZE_T WINAPI HeapSize(HANDLE heap, DWORD, LPCVOID block)
{
    block_header *h = valid_heap(heap) && block ? header_of(block) : nullptr;
    if (!h) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // 0 is a valid block size, so failure needs a different value.
        return (SIZE_T)-1;
    }
    return h->size;
}
