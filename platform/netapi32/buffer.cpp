// The network API buffers: blocks that know their size, in which every
// netapi32 record is returned with its strings.
#include "netapi32.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Each block starts with this header; the caller's pointer follows it.
struct header {
    uint32_t size;
    uint32_t magic;
    uint32_t padding[2]; // keeps the caller's block 16-byte aligned
};
const uint32_t block_magic = 0x4e455442; // "NETB"

// Steps back one header from the caller's pointer and returns it only when the magic matches, so a
// null pointer or a mismatch gives null. The check itself reads the bytes in front of the pointer.
header *header_of(void *buffer)
{
    if (!buffer)
        return nullptr;
    header *h = static_cast<header *>(buffer) - 1;
    return h->magic == block_magic ? h : nullptr;
}

// Returns the address just past a new header, or null on failure. The caller's bytes are not
// initialised, and a size of 0 still gives a non-null pointer.
void *allocate(DWORD size)
{
    // Keeps header plus size within 32 bits: with a 16-byte header the largest accepted size is
    // 4294967279.
    if (size > UINT32_MAX - sizeof(header))
        return nullptr;
    header *h = static_cast<header *>(malloc(sizeof(header) + size));
    if (!h)
        return nullptr;
    h->size = size;
    h->magic = block_magic;
    return h + 1;
}

} // namespace

namespace net {

// Copies the record at once, but its string pointers are set only by build(). `fields` and `texts`
// must have the same length, since build() uses one index for both.
void record_buffer::add(const void *fixed, const std::vector<size_t> &fields, const std::vector<wstring> &texts)
{
    records_.push_back(record{std::string(static_cast<const char *>(fixed), record_size_), fields, texts});
}

bool record_buffer::add_within(DWORD limit, const void *fixed, const std::vector<size_t> &fields,
                               const std::vector<wstring> &texts)
{
    add(fixed, fields, texts);
    // The new record is already counted in size() here. A first record stays even above the limit,
    // so an enumeration with a small limit still moves forward.
    if (limit == MAX_PREFERRED_LENGTH || records_.size() == 1 || size() <= limit)
        return true;
    records_.pop_back();
    return false;
}

// Each text counts with its terminator: one 16-byte record with the texts "ab" and "" takes 16 + 6
// + 2 = 24 bytes.
size_t record_buffer::size() const
{
    size_t total = records_.size() * record_size_;
    for (const record &r : records_)
        for (const wstring &t : r.texts)
            total += (t.size() + 1) * sizeof(WCHAR);
    return total;
}

NET_API_STATUS record_buffer::build(LPBYTE *buffer) const
{
    size_t total = size();
    // The allocation takes a DWORD, and the cast below would cut a larger total to a block too
    // small for the copies.
    if (total > UINT32_MAX)
        return ERROR_NOT_ENOUGH_MEMORY;
    LPVOID block;
    NET_API_STATUS r = NetApiBufferAllocate(static_cast<DWORD>(total), &block);
    if (r != NERR_Success)
        return r;
    LPBYTE base = static_cast<LPBYTE>(block);
    // The strings start after the last fixed record, so the caller can index the records as an
    // array and free everything with one call.
    LPBYTE text = base + records_.size() * record_size_;
    for (size_t i = 0; i < records_.size(); i++) {
        const record &rec = records_[i];
        LPBYTE fixed = base + i * record_size_;
        memcpy(fixed, rec.fixed.data(), record_size_);
        for (size_t f = 0; f < rec.fields.size(); f++) {
            size_t bytes = (rec.texts[f].size() + 1) * sizeof(WCHAR);
            memcpy(text, rec.texts[f].c_str(), bytes);
            LPWSTR where = reinterpret_cast<LPWSTR>(text);
            // The stored pointer is an absolute address within this block, valid only while the
            // block stays where it is.
            memcpy(fixed + rec.fields[f], &where, sizeof(where));
            text += bytes;
        }
    }
    *buffer = base;
    return NERR_Success;
}

} // namespace net

extern "C" {

NET_API_STATUS WINAPI NetApiBufferAllocate(DWORD size, LPVOID *buffer)
{
    if (!buffer)
        return ERROR_INVALID_PARAMETER;
    *buffer = allocate(size);
    return *buffer ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
}

NET_API_STATUS WINAPI NetApiBufferFree(LPVOID buffer)
{
    if (!buffer)
        return NERR_Success;
    header *h = header_of(buffer);
    if (!h)
        return ERROR_INVALID_PARAMETER;
    h->magic = 0;
    free(h);
    return NERR_Success;
}

// A null buffer is allocated; a new size of 0 frees the buffer and gives
// null back.
NET_API_STATUS WINAPI NetApiBufferReallocate(LPVOID old_buffer, DWORD new_size, LPVOID *new_buffer)
{
    if (!new_buffer)
        return ERROR_INVALID_PARAMETER;
    if (!old_buffer)
        return NetApiBufferAllocate(new_size, new_buffer);
    header *h = header_of(old_buffer);
    if (!h)
        return ERROR_INVALID_PARAMETER;
    if (new_size == 0) {
        NetApiBufferFree(old_buffer);
        *new_buffer = nullptr;
        return NERR_Success;
    }
    if (new_size > UINT32_MAX - sizeof(header))
        return ERROR_NOT_ENOUGH_MEMORY;
    // realloc carries the header along, magic included, so only the size needs updating. On
    // failure the old block stays valid and *new_buffer is not written.
    header *moved = static_cast<header *>(realloc(h, sizeof(header) + new_size));
    if (!moved)
        return ERROR_NOT_ENOUGH_MEMORY;
    moved->size = new_size;
    *new_buffer = moved + 1;
    return NERR_Success;
}

NET_API_STATUS WINAPI NetApiBufferSize(LPVOID buffer, LPDWORD size)
{
    header *h = header_of(buffer);
    if (!h || !size)
        return ERROR_INVALID_PARAMETER;
    *size = h->size;
    return NERR_Success;
}

} // extern "C"
