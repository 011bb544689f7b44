// What the fuzz targets share: reading parameters off the front of an
// input, and the check of an invariant, which ends the run as a crash so
// that libFuzzer keeps the input.
#ifndef VOLE_FUZZ_H
#define VOLE_FUZZ_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

// The input, read from its front: parameters first, then the rest as data.
// Past the end every value reads as 0.
struct fuzz_input {
    const uint8_t *p;
    size_t n;

    uint8_t byte()
    {
        if (!n)
            return 0;
        n--;
        return *p++;
    }
    uint32_t dword()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= static_cast<uint32_t>(byte()) << (8 * i);
        return v;
    }
    // The rest as UTF-16 little-endian characters (an odd last byte is
    // dropped).
    std::u16string rest_wide()
    {
        std::u16string s;
        for (; n >= 2; p += 2, n -= 2)
            s += static_cast<char16_t>(p[0] | (p[1] << 8));
        return s;
    }
    std::string rest_bytes()
    {
        std::string s(reinterpret_cast<const char *>(p), n);
        p += n;
        n = 0;
        return s;
    }
};

// A copy of a text in a heap block of exactly its size and a terminator,
// so that a read past it is seen; cut at its first NUL when asked.
template <typename C> struct exact_copy {
    C *data;
    size_t length;

    exact_copy(const std::basic_string<C> &text, bool cut_at_nul)
    {
        length = cut_at_nul ? text.find(C(0)) : std::basic_string<C>::npos;
        if (length == std::basic_string<C>::npos)
            length = text.size();
        data = new C[length + 1];
        memcpy(data, text.data(), length * sizeof(C));
        data[length] = 0;
    }
    ~exact_copy() { delete[] data; }
    exact_copy(const exact_copy &) = delete;
    exact_copy &operator=(const exact_copy &) = delete;
};

#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);     \
            abort();                                                                              \
        }                                                                                         \
    } while (0)

#endif
