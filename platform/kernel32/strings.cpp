// The lstr string functions.  Like the platform's, they treat a null
// pointer as an empty string (or fail) instead of faulting.
//
// lstrcmpA and lstrcmpW compare as CompareString does in the thread's
// locale (its word sort: letters by alphabet whatever their accents and
// case, then accents, then case with lower case first); lstrcmpiA and
// lstrcmpiW compare the same way with NORM_IGNORECASE.  They return below,
// at or above zero where CompareString returns CSTR_LESS_THAN, CSTR_EQUAL
// or CSTR_GREATER_THAN.
#include <windows.h>

namespace {

template <class C> int length(const C *s)
{
    if (!s)
        return 0;
    int n = 0;
    while (s[n])
        n++;
    return n;
}

template <class C> C *copy_n(C *dst, const C *src, int count)
{
    if (!dst || !src)
        return nullptr;
    if (count <= 0)
        return dst;
    int i = 0;
    for (; i < count - 1 && src[i]; i++)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

template <class C> C *copy(C *dst, const C *src)
{
    if (!dst || !src)
        return nullptr;
    int i = 0;
    for (; src[i]; i++)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

template <class C> C *append(C *dst, const C *src)
{
    if (!dst || !src)
        return nullptr;
    copy(dst + length(dst), src);
    return dst;
}

} // namespace

extern "C" int WINAPI lstrlenA(LPCSTR s) { return length(s); }
extern "C" int WINAPI lstrlenW(LPCWSTR s) { return length(s); }
extern "C" int WINAPI lstrcmpA(LPCSTR a, LPCSTR b)
{
    return CompareStringA(GetThreadLocale(), 0, a ? a : "", -1, b ? b : "", -1) - CSTR_EQUAL;
}
extern "C" int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b)
{
    return CompareStringA(GetThreadLocale(), NORM_IGNORECASE, a ? a : "", -1, b ? b : "", -1) - CSTR_EQUAL;
}
extern "C" int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b)
{
    return CompareStringW(GetThreadLocale(), 0, a ? a : u"", -1, b ? b : u"", -1) - CSTR_EQUAL;
}
extern "C" int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b)
{
    return CompareStringW(GetThreadLocale(), NORM_IGNORECASE, a ? a : u"", -1, b ? b : u"", -1) - CSTR_EQUAL;
}

extern "C" LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src) { return copy(dst, src); }
extern "C" LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src) { return copy(dst, src); }

extern "C" LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int count) { return copy_n(dst, src, count); }
extern "C" LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int count) { return copy_n(dst, src, count); }

extern "C" LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src) { return append(dst, src); }
extern "C" LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src) { return append(dst, src); }
