// The lstr string functions.  Like the platform's, they treat a null
// pointer as an empty string (or fail) instead of faulting.
//
// lstrcmpA and lstrcmpW compare as the platform's word sort does for the
// characters of the fixed English locale: letters by alphabet whatever
// their case, and only between strings equal so, lower case before upper
// case.  lstrcmpiA and lstrcmpiW ignore case entirely.
#include <windows.h>

namespace {

template <class C> unsigned fold(C c)
{
    unsigned u = static_cast<unsigned>(c);
    if (sizeof(C) == 1)
        u &= 0xFF;
    return u >= 'A' && u <= 'Z' ? u + 32 : u;
}

template <class C> int compare(const C *a, const C *b, bool ignore_case)
{
    static const C empty[1] = {0};
    if (!a)
        a = empty;
    if (!b)
        b = empty;
    int tie = 0;
    for (size_t i = 0;; i++) {
        unsigned ca = fold(a[i]), cb = fold(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            break;
        if (!tie && a[i] != b[i]) {
            // Same letter, different case: lower case sorts first.
            bool a_lower = static_cast<unsigned>(a[i]) >= 'a' && static_cast<unsigned>(a[i]) <= 'z';
            tie = a_lower ? -1 : 1;
        }
    }
    return ignore_case ? 0 : tie;
}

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
extern "C" int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) { return compare(a, b, false); }
extern "C" int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) { return compare(a, b, true); }
extern "C" int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b) { return compare(a, b, false); }
extern "C" int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b) { return compare(a, b, true); }

extern "C" LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src) { return copy(dst, src); }
extern "C" LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src) { return copy(dst, src); }

extern "C" LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int count) { return copy_n(dst, src, count); }
extern "C" LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int count) { return copy_n(dst, src, count); }

extern "C" LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src) { return append(dst, src); }
extern "C" LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src) { return append(dst, src); }
