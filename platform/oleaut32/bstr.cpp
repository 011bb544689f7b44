// BSTR allocation.  A BSTR points at its characters; the 32 bits before
// them hold the byte count of the string, and a zero character (two zero
// bytes) follows it.  In front of the count the layer keeps the capacity of
// the block, so that a reallocation that fits is made in place.

#include "engine.h"

#include <cstdlib>
#include <cstring>

namespace {

struct bstr_block {
    uint32_t capacity; /* bytes of string storage, terminator excluded */
    uint32_t unused;
    uint32_t bytes;    /* the length prefix */
    /* the characters follow */
};
static_assert(sizeof(bstr_block) == 12, "BSTR header");

/* the largest byte count: 0x7FFFFFF0 and more are refused before anything
   is allocated or read */
const uint32_t max_bytes = 0x7FFFFFEFu;

bstr_block *block_of(BSTR s)
{
    return reinterpret_cast<bstr_block *>(reinterpret_cast<char *>(s) - sizeof(bstr_block));
}

BSTR text_of(bstr_block *b)
{
    return reinterpret_cast<BSTR>(reinterpret_cast<char *>(b) + sizeof(bstr_block));
}

/* A new BSTR of `bytes` bytes, copied from `data` when it is not NULL and
   zero-filled otherwise; NULL when the size is too large or memory runs
   out. */
BSTR alloc_bytes(const void *data, UINT bytes)
{
    if (bytes > max_bytes)
        return nullptr;
    /* room for the count, the bytes, an odd byte's partner and the zero
       character */
    uint32_t capacity = (bytes + 1) & ~1u;
    bstr_block *b = static_cast<bstr_block *>(std::malloc(sizeof(bstr_block) + capacity + sizeof(OLECHAR)));
    if (!b)
        return nullptr;
    b->capacity = capacity;
    b->unused = 0;
    b->bytes = bytes;
    char *text = reinterpret_cast<char *>(text_of(b));
    if (data)
        std::memcpy(text, data, bytes);
    else
        std::memset(text, 0, bytes);
    std::memset(text + bytes, 0, capacity - bytes + sizeof(OLECHAR));
    return text_of(b);
}

UINT wide_length(const OLECHAR *s)
{
    UINT n = 0;
    while (s[n])
        n++;
    return n;
}

/* Replaces *bstr by `bytes` bytes from `data` (which may lie inside the old
   string); in place when they fit. */
INT realloc_bytes(BSTR *bstr, const void *data, UINT bytes)
{
    if (!bstr)
        return FALSE;
    if (bytes > max_bytes)
        return FALSE;
    if (*bstr) {
        bstr_block *b = block_of(*bstr);
        if (bytes <= b->capacity) {
            char *text = reinterpret_cast<char *>(*bstr);
            if (data)
                std::memmove(text, data, bytes);
            else
                std::memset(text, 0, bytes);
            std::memset(text + bytes, 0, b->capacity - bytes + sizeof(OLECHAR));
            b->bytes = bytes;
            return TRUE;
        }
    }
    BSTR fresh = alloc_bytes(data, bytes);
    if (!fresh)
        return FALSE;
    if (*bstr)
        std::free(block_of(*bstr));
    *bstr = fresh;
    return TRUE;
}

} // namespace

BSTR WINAPI SysAllocString(const OLECHAR *psz)
{
    if (!psz)
        return nullptr;
    UINT n = wide_length(psz);
    return n > max_bytes / 2 ? nullptr : alloc_bytes(psz, n * 2);
}

BSTR WINAPI SysAllocStringLen(const OLECHAR *strIn, UINT ui)
{
    if (ui > max_bytes / 2)
        return nullptr;
    return alloc_bytes(strIn, ui * 2);
}

BSTR WINAPI SysAllocStringByteLen(LPCSTR psz, UINT len)
{
    return alloc_bytes(psz, len);
}

INT WINAPI SysReAllocString(BSTR *pbstr, const OLECHAR *psz)
{
    /* a NULL text counts as an empty one */
    UINT n = psz ? wide_length(psz) : 0;
    if (n > max_bytes / 2)
        return FALSE;
    return realloc_bytes(pbstr, psz, n * 2);
}

INT WINAPI SysReAllocStringLen(BSTR *pbstr, const OLECHAR *psz, UINT len)
{
    if (len > max_bytes / 2)
        return FALSE;
    return realloc_bytes(pbstr, psz, len * 2);
}

void WINAPI SysFreeString(BSTR bstrString)
{
    if (bstrString)
        std::free(block_of(bstrString));
}

UINT WINAPI SysStringLen(BSTR pbstr)
{
    if (!pbstr)
        return 0;
    return reinterpret_cast<const uint32_t *>(pbstr)[-1] / 2;
}

UINT WINAPI SysStringByteLen(BSTR bstr)
{
    if (!bstr)
        return 0;
    return reinterpret_cast<const uint32_t *>(bstr)[-1];
}
