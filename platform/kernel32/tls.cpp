// Thread-local storage slots.  The first TLS_MINIMUM_AVAILABLE slots live
// in static TLS; the expansion slots in a per-thread block made on first
// store.  A freed index may be handed out again, and then reads as empty on
// every thread: each slot has a generation, bumped by TlsFree, and a value
// stored under an older generation counts as absent.
#include <windows.h>
#include <mutex>
#include <stdlib.h>

#include "kernel32_private.h"

namespace {

constexpr DWORD expansion_count = 1024;
constexpr DWORD total_slots = TLS_MINIMUM_AVAILABLE + expansion_count;

struct slot_value {
    LPVOID value;
    unsigned generation;
};

thread_local slot_value fast_slots[TLS_MINIMUM_AVAILABLE] __attribute__((tls_model("initial-exec")));

struct expansion_block {
    slot_value slots[expansion_count];
};
thread_local struct expansion_holder {
    expansion_block *block;
    ~expansion_holder() { free(block); }
} expansion;

std::mutex slot_lock;
bool slot_used[total_slots];
unsigned slot_generation[total_slots];

slot_value *find_slot(DWORD index, bool create)
{
    if (index < TLS_MINIMUM_AVAILABLE)
        return &fast_slots[index];
    if (!expansion.block) {
        if (!create)
            return nullptr;
        expansion.block = static_cast<expansion_block *>(calloc(1, sizeof(expansion_block)));
        if (!expansion.block)
            return nullptr;
    }
    return &expansion.block->slots[index - TLS_MINIMUM_AVAILABLE];
}

unsigned current_generation(DWORD index)
{
    return __atomic_load_n(&slot_generation[index], __ATOMIC_RELAXED);
}

} // namespace

extern "C" DWORD WINAPI TlsAlloc(void)
{
    std::lock_guard<std::mutex> guard(slot_lock);
    for (DWORD i = 0; i < total_slots; i++) {
        if (!slot_used[i]) {
            slot_used[i] = true;
            return i;
        }
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return TLS_OUT_OF_INDEXES;
}

namespace {

// The expansion slots and invalid indexes, kept out of the fast path so
// that a read of a fast slot stays a small leaf function.
__attribute__((noinline)) LPVOID get_slow_value(DWORD index)
{
    if (index >= total_slots) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    slot_value *slot = find_slot(index, false);
    SetLastError(ERROR_SUCCESS);
    return slot && slot->generation == current_generation(index) ? slot->value : nullptr;
}

} // namespace

extern "C" LPVOID WINAPI TlsGetValue(DWORD index)
{
    if (__builtin_expect(index >= TLS_MINIMUM_AVAILABLE, 0))
        return get_slow_value(index);
    slot_value &slot = fast_slots[index];
    layer_last_error = ERROR_SUCCESS;
    return slot.generation == current_generation(index) ? slot.value : nullptr;
}

extern "C" BOOL WINAPI TlsSetValue(DWORD index, LPVOID value)
{
    if (index >= total_slots) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    slot_value *slot = find_slot(index, true);
    if (!slot) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    slot->value = value;
    slot->generation = current_generation(index);
    return TRUE;
}

extern "C" BOOL WINAPI TlsFree(DWORD index)
{
    std::lock_guard<std::mutex> guard(slot_lock);
    if (index >= total_slots || !slot_used[index]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    slot_used[index] = false;
    __atomic_add_fetch(&slot_generation[index], 1, __ATOMIC_RELAXED);
    return TRUE;
}
