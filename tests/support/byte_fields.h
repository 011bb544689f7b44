// Little-endian fields appended to a byte vector, as resource images,
// dialog templates and icon resources hold them, for the tests that build
// such data in memory.
#ifndef VOLE_TESTS_BYTE_FIELDS_H
#define VOLE_TESTS_BYTE_FIELDS_H

#include <windows.h>

#include <vector>

inline void put_word(std::vector<BYTE> &b, WORD w)
{
    b.push_back((BYTE)(w & 0xFF));
    b.push_back((BYTE)(w >> 8));
}

inline void put_dword(std::vector<BYTE> &b, DWORD d)
{
    put_word(b, (WORD)(d & 0xFFFF));
    put_word(b, (WORD)(d >> 16));
}

// A text of Latin-1 characters as 16-bit units, with its terminating 0.
inline void put_text(std::vector<BYTE> &b, const char *s)
{
    do
        put_word(b, (WORD)(unsigned char)*s);
    while (*s++);
}

// Zeros up to the next multiple of four bytes.
inline void pad_to_dword(std::vector<BYTE> &b)
{
    while (b.size() % 4)
        b.push_back(0);
}

#endif
