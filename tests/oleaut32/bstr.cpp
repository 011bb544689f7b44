// BSTRs held to their layout: byte counts of 0 to 4 with the zero
// character after them, embedded NULs kept, the length read from the
// prefix alone, reallocation in place from the string into itself, and
// sizes refused before the source is read.
#include <windows.h>
#include <oleauto.h>

#include <sys/mman.h>

#include <cstring>
#include <string>

#include "check.h"

namespace {

DWORD prefix_of(BSTR s)
{
    DWORD n;
    std::memcpy(&n, reinterpret_cast<const char *>(s) - 4, 4);
    return n;
}

void byte_lengths()
{
    static const char bytes[] = {'a', 'b', 'c', 'd', 'e', 'f'};
    for (UINT n = 0; n <= 4; n++) {
        BSTR s = SysAllocStringByteLen(bytes, n);
        const unsigned char *raw = reinterpret_cast<const unsigned char *>(s);
        bool ok = s && prefix_of(s) == n && SysStringByteLen(s) == n && SysStringLen(s) == n / 2 &&
                  std::memcmp(raw, bytes, n) == 0 && raw[n] == 0 && raw[n + 1] == 0 &&
                  /* the string ends in a whole zero character */
                  s[(n + 1) / 2] == 0;
        CHECK_MSG(ok, "SysAllocStringByteLen of " + std::to_string(n) + " bytes");
        SysFreeString(s);
        /* without a source the bytes are zero */
        s = SysAllocStringByteLen(nullptr, n);
        ok = s && prefix_of(s) == n;
        for (UINT i = 0; ok && i < n + 2; i++)
            ok = reinterpret_cast<const unsigned char *>(s)[i] == 0;
        CHECK_MSG(ok, "SysAllocStringByteLen of NULL, " + std::to_string(n) + " bytes");
        SysFreeString(s);
    }
}

void embedded_nuls()
{
    static const OLECHAR text[] = {'a', 0, 'b', 0, 0, 'c'};
    BSTR s = SysAllocStringLen(text, 6);
    CHECK(s && SysStringLen(s) == 6 && prefix_of(s) == 12 && std::memcmp(s, text, 12) == 0 && s[6] == 0);
    /* a copy goes by the count, not by the first zero */
    VARIANT src, dst;
    VariantInit(&src);
    VariantInit(&dst);
    V_VT(&src) = VT_BSTR;
    V_BSTR(&src) = s;
    CHECK(VariantCopy(&dst, &src) == S_OK && V_VT(&dst) == VT_BSTR && V_BSTR(&dst) != s &&
          SysStringLen(V_BSTR(&dst)) == 6 && std::memcmp(V_BSTR(&dst), text, 12) == 0);
    VariantClear(&dst);
    /* SysAllocString stops at the first zero */
    BSTR first = SysAllocString(text);
    CHECK(first && SysStringLen(first) == 1 && first[0] == 'a' && first[1] == 0);
    SysFreeString(first);
    CHECK(SysReAllocStringLen(&s, text + 1, 5) == 1 && SysStringLen(s) == 5 && s[0] == 0 && s[1] == 'b' &&
          s[4] == 'c' && s[5] == 0);
    SysFreeString(s);
}

void reallocation_into_itself()
{
    BSTR s = SysAllocString(u"abcdef");
    BSTR before = s;
    /* the whole string onto itself */
    CHECK(SysReAllocString(&s, s) == 1 && s == before && SysStringLen(s) == 6 && std::u16string(s) == u"abcdef");
    /* a tail of itself: the copy overlaps the old text */
    CHECK(SysReAllocString(&s, s + 2) == 1 && s == before && SysStringLen(s) == 4 && std::u16string(s) == u"cdef");
    CHECK(SysReAllocStringLen(&s, s + 1, 2) == 1 && s == before && SysStringLen(s) == 2 && std::u16string(s) == u"de");
    CHECK(SysReAllocStringLen(&s, s, 2) == 1 && s == before && SysStringLen(s) == 2 && std::u16string(s) == u"de");
    /* shrinking keeps the block; what lay after the new end is gone */
    CHECK(SysReAllocStringLen(&s, s, 0) == 1 && s == before && SysStringLen(s) == 0 && s[0] == 0);
    /* growing again within the first size stays in place too */
    CHECK(SysReAllocString(&s, u"ghijkl") == 1 && s == before && std::u16string(s) == u"ghijkl");
    CHECK(SysReAllocString(&s, u"longer than the first") == 1 && SysStringLen(s) == 21 &&
          std::u16string(s) == u"longer than the first");
    SysFreeString(s);
}

void refused_sizes()
{
    /* a source one page long that ends at an unreadable page: a size that
       is refused must be refused before anything is read */
    long page = 4096;
    char *area = static_cast<char *>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    CHECK(area != MAP_FAILED);
    if (area == MAP_FAILED)
        return;
    mprotect(area + page, page, PROT_NONE);
    char *source = area + page - 8;
    std::memset(source, 'x', 8);
    static const UINT refused[] = {0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFF4u, 0x7FFFFFF0u};
    for (UINT n : refused)
        CHECK_MSG(SysAllocStringByteLen(source, n) == nullptr, "SysAllocStringByteLen of " + std::to_string(n));
    const OLECHAR *wide_source = reinterpret_cast<const OLECHAR *>(source);
    static const UINT refused_chars[] = {0x40000000u, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFAu};
    for (UINT n : refused_chars)
        CHECK_MSG(SysAllocStringLen(wide_source, n) == nullptr, "SysAllocStringLen of " + std::to_string(n));
    BSTR s = SysAllocString(u"keep");
    for (UINT n : refused_chars)
        CHECK_MSG(SysReAllocStringLen(&s, wide_source, n) == 0 && std::u16string(s) == u"keep",
                  "SysReAllocStringLen of " + std::to_string(n));
    SysFreeString(s);
    munmap(area, 2 * page);
}

} // namespace

int main()
{
    byte_lengths();
    embedded_nuls();
    reallocation_into_itself();
    refused_sizes();
    return check::summary("oleaut32_bstr");
}
