// The 32-bit resource file format as the layer reads it: the entries of an
// image (kernel32) and the strings of a string-table block (user32).  Not a
// header of the platform: the suite never includes it.
//
// Every size, offset and alignment is checked against the data before a
// byte is read, so a damaged image or block is refused, never read past.
//
// An entry is a header and its data, each starting on a DWORD boundary of
// the image: DataSize and HeaderSize (DWORDs), TYPE and NAME (each 0xFFFF
// and a WORD ordinal, or a NUL-terminated UTF-16 name), padding to a DWORD
// boundary, then DataVersion (DWORD), MemoryFlags and LanguageId (WORDs),
// Version and Characteristics (DWORDs).  HeaderSize is a multiple of 4 and
// covers all of that; the data follow it, and the next entry follows the
// data, padded to a DWORD boundary.
#ifndef VOLE_RESOURCE_FORMAT_H
#define VOLE_RESOURCE_FORMAT_H

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace resource_format {

struct id {
    bool is_name = false;
    WORD ordinal = 0;
    std::u16string name;
};

struct entry {
    id type;
    id name;
    WORD language = 0;
    const BYTE *data = nullptr; // inside the image, DWORD-aligned
    DWORD size = 0;
};

inline DWORD read_dword(const BYTE *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

inline WORD read_word(const BYTE *p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// Reads a TYPE or NAME field at `pos` of a header that ends at `end`.
inline bool read_id(const BYTE *base, size_t &pos, size_t end, id &out)
{
    if (end - pos < 2)
        return false;
    if (read_word(base + pos) == 0xFFFF) {
        if (end - pos < 4)
            return false;
        out.is_name = false;
        out.ordinal = read_word(base + pos + 2);
        pos += 4;
        return true;
    }
    out.is_name = true;
    out.name.clear();
    for (;;) {
        if (end - pos < 2)
            return false;
        WORD c = read_word(base + pos);
        pos += 2;
        if (!c)
            return true;
        out.name += static_cast<char16_t>(c);
    }
}

// Reads the entry at `pos` (a DWORD boundary inside the image) and moves
// `pos` to the next one.  False when the entry is damaged: a header size
// below the fixed fields or not a multiple of 4, a field that runs past the
// header, a header or data that run past the image.
inline bool read_entry(const BYTE *base, size_t size, size_t &pos, entry &out)
{
    if (size - pos < 8)
        return false;
    DWORD data_size = read_dword(base + pos);
    DWORD header_size = read_dword(base + pos + 4);
    if (header_size < 8 || header_size % 4 != 0 || header_size > size - pos || data_size > size - pos - header_size)
        return false;
    size_t end = pos + header_size;
    size_t p = pos + 8;
    if (!read_id(base, p, end, out.type) || !read_id(base, p, end, out.name))
        return false;
    p = (p + 3) & ~static_cast<size_t>(3);
    if (p > end || end - p < 16)
        return false;
    out.language = read_word(base + p + 6);
    out.data = base + end;
    out.size = data_size;
    size_t next = (end + data_size + 3) & ~static_cast<size_t>(3);
    pos = next < size ? next : size;
    return true;
}

// The leading empty entry that marks the format holds no resource.
inline bool is_format_mark(const entry &e)
{
    return e.size == 0 && !e.type.is_name && e.type.ordinal == 0 && !e.name.is_name && e.name.ordinal == 0;
}

// Calls `take` for each resource of the image, in image order, and tells
// whether the whole image was read: reading stops at the first damaged
// entry, and an image that does not start on a DWORD boundary is refused
// whole.
template <typename Take> bool read_image(const void *image, size_t size, Take take)
{
    if (reinterpret_cast<uintptr_t>(image) % 4 != 0)
        return false;
    const BYTE *base = static_cast<const BYTE *>(image);
    size_t pos = 0;
    while (pos < size) {
        entry e;
        if (!read_entry(base, size, pos, e))
            return false;
        if (!is_format_mark(e))
            take(e);
    }
    return true;
}

// String `slot` (0 to 15) of a string-table block of `size` bytes at a
// WORD boundary: each string is a WORD length and that many UTF-16
// characters.  False when the block is damaged before or in that string.
inline bool block_string(const void *block, DWORD size, unsigned slot, const WCHAR *&text, int &length)
{
    if (reinterpret_cast<uintptr_t>(block) % sizeof(WCHAR) != 0)
        return false;
    const WCHAR *p = static_cast<const WCHAR *>(block);
    DWORD units = size / sizeof(WCHAR);
    DWORD pos = 0;
    for (unsigned i = 0; i < slot; i++) {
        if (pos >= units || units - pos - 1 < p[pos])
            return false;
        pos += 1 + p[pos];
    }
    if (pos >= units || units - pos - 1 < p[pos])
        return false;
    text = p + pos + 1;
    length = p[pos];
    return true;
}

} // namespace resource_format

#endif
