// Code pages: GetACP, GetOEMCP, IsValidCodePage, MultiByteToWideChar and
// WideCharToMultiByte.
//
// The layer knows three code pages: 1252 (the ANSI code page of its one
// system locale, also CP_ACP and CP_THREAD_ACP), 437 (the OEM code page,
// CP_OEMCP) and UTF-8.  The single-byte pages map every byte to one
// character; 1252 leaves five bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) without
// a character of their own and maps them to the control characters of the
// same value, both ways.  A character that a single-byte page lacks is
// written as its best-fit byte where the page has one (the base letter of
// an accented Latin letter, the ASCII form of a full-width one), else as the
// default character.
#include <windows.h>

#include "../common/layer.h"
#include "kernel32_private.h"

// Base letters of U+00C0..U+017F; '.' where a character has none.
static const char latin_base[] = "AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY.."
                                 "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y"
                                 "AaAaAaCcCcCcCcDd"
                                 "DdEeEeEeEeEeGgGg"
                                 "GgGgHhHhIiIiIiIi"
                                 "Ii..JjKk.LlLlLlL"
                                 "lLlNnNnNn...OoOo"
                                 "Oo..RrRrRrSsSsSs"
                                 "SsTtTtTtUuUuUuUu"
                                 "UuUuWwYyYZzZzZz.";

char latin_base_letter(WCHAR c)
{
    char base = c >= 0xC0 && c <= 0x17F ? latin_base[c - 0xC0] : '.';
    return base == '.' ? 0 : base;
}

namespace {

enum class page { ansi, oem, utf8, none };

page page_of(UINT code_page)
{
    switch (code_page) {
    case CP_ACP:
    case CP_THREAD_ACP:
    case 1252:
        return page::ansi;
    case CP_OEMCP:
    case 437:
        return page::oem;
    case CP_UTF8:
        return page::utf8;
    default:
        return page::none;
    }
}

// Bytes 0x80 to 0xFF of code page 437.
const WCHAR cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF,
    0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2,
    0x25A0, 0x00A0};

WCHAR single_to_wide(page p, unsigned char b)
{
    if (b < 0x80)
        return b;
    if (p == page::oem)
        return cp437_high[b - 0x80];
    return layer_wide_from_ansi(static_cast<char>(b));
}

// The exact byte of a character in a single-byte page, or -1.
int wide_to_single_exact(page p, WCHAR c)
{
    if (c < 0x80)
        return c;
    if (p == page::oem) {
        for (int i = 0; i < 128; i++)
            if (cp437_high[i] == c)
                return 0x80 + i;
        return -1;
    }
    if (c >= 0xA0 && c <= 0xFF)
        return c;
    for (int i = 0; i < 32; i++) {
        WCHAR mapped = layer_cp1252_high[i] ? layer_cp1252_high[i] : static_cast<WCHAR>(0x80 + i);
        if (mapped == c)
            return 0x80 + i;
    }
    return -1;
}

// The best-fit byte of a character the page lacks, or -1.
int wide_to_single_best_fit(page p, WCHAR c)
{
    char base = latin_base_letter(c);
    if (c >= 0xFF01 && c <= 0xFF5E)
        base = static_cast<char>(c - 0xFF01 + 0x21);
    if (!base)
        return -1;
    return wide_to_single_exact(p, static_cast<WCHAR>(static_cast<unsigned char>(base)));
}

// The control characters of code page 437 shown as glyphs
// (MB_USEGLYPHCHARS): bytes 0x01 to 0x1F, then 0x7F.
const WCHAR cp437_glyphs[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
const WCHAR cp437_glyph_7f = 0x2302;

// The precomposed Latin letters of the single-byte pages and their
// decompositions into a base letter and a combining mark (MB_COMPOSITE,
// WC_COMPOSITECHECK).
struct composition {
    WCHAR composed, base, mark;
};
const composition compositions[] = {
    {0x00C0, 'A', 0x0300}, {0x00C1, 'A', 0x0301}, {0x00C2, 'A', 0x0302}, {0x00C3, 'A', 0x0303},
    {0x00C4, 'A', 0x0308}, {0x00C5, 'A', 0x030A}, {0x00C7, 'C', 0x0327}, {0x00C8, 'E', 0x0300},
    {0x00C9, 'E', 0x0301}, {0x00CA, 'E', 0x0302}, {0x00CB, 'E', 0x0308}, {0x00CC, 'I', 0x0300},
    {0x00CD, 'I', 0x0301}, {0x00CE, 'I', 0x0302}, {0x00CF, 'I', 0x0308}, {0x00D1, 'N', 0x0303},
    {0x00D2, 'O', 0x0300}, {0x00D3, 'O', 0x0301}, {0x00D4, 'O', 0x0302}, {0x00D5, 'O', 0x0303},
    {0x00D6, 'O', 0x0308}, {0x00D9, 'U', 0x0300}, {0x00DA, 'U', 0x0301}, {0x00DB, 'U', 0x0302},
    {0x00DC, 'U', 0x0308}, {0x00DD, 'Y', 0x0301}, {0x00E0, 'a', 0x0300}, {0x00E1, 'a', 0x0301},
    {0x00E2, 'a', 0x0302}, {0x00E3, 'a', 0x0303}, {0x00E4, 'a', 0x0308}, {0x00E5, 'a', 0x030A},
    {0x00E7, 'c', 0x0327}, {0x00E8, 'e', 0x0300}, {0x00E9, 'e', 0x0301}, {0x00EA, 'e', 0x0302},
    {0x00EB, 'e', 0x0308}, {0x00EC, 'i', 0x0300}, {0x00ED, 'i', 0x0301}, {0x00EE, 'i', 0x0302},
    {0x00EF, 'i', 0x0308}, {0x00F1, 'n', 0x0303}, {0x00F2, 'o', 0x0300}, {0x00F3, 'o', 0x0301},
    {0x00F4, 'o', 0x0302}, {0x00F5, 'o', 0x0303}, {0x00F6, 'o', 0x0308}, {0x00F9, 'u', 0x0300},
    {0x00FA, 'u', 0x0301}, {0x00FB, 'u', 0x0302}, {0x00FC, 'u', 0x0308}, {0x00FD, 'y', 0x0301},
    {0x00FF, 'y', 0x0308}, {0x0160, 'S', 0x030C}, {0x0161, 's', 0x030C}, {0x0178, 'Y', 0x0308},
    {0x017D, 'Z', 0x030C}, {0x017E, 'z', 0x030C},
};

const composition *decomposition_of(WCHAR c)
{
    for (const composition &k : compositions)
        if (k.composed == c)
            return &k;
    return nullptr;
}

WCHAR composed_of(WCHAR base, WCHAR mark)
{
    for (const composition &k : compositions)
        if (k.base == base && k.mark == mark)
            return k.composed;
    return 0;
}

bool is_nonspacing(WCHAR c) { return c >= 0x0300 && c <= 0x036F; }

// Collects output units, counting them all and storing those that fit.
// A count past INT_MAX, which the result cannot give, ends the conversion
// as a short buffer does.
template <class T> struct sink {
    T *buffer;
    int capacity; // 0: only count
    int count = 0;
    bool overflow = false;
    bool too_long = false;

    void put(T unit)
    {
        if (capacity) {
            if (count >= capacity) {
                overflow = true;
                return;
            }
            buffer[count] = unit;
        } else if (count == 0x7FFFFFFF) {
            overflow = too_long = true;
            return;
        }
        count++;
    }
    int room() const { return capacity ? capacity - count : 0x7FFFFFFF; }
    // After an overflow: 0, with the error that says which.
    int refuse() const
    {
        SetLastError(too_long ? ERROR_ARITHMETIC_OVERFLOW : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
};

// Decodes one UTF-8 sequence at s (n bytes left); returns the number of
// bytes taken and sets *code, or returns the length of the invalid part
// (at least 1) and sets *code to -1.
int decode_utf8(const unsigned char *s, int n, long *code)
{
    unsigned char b = s[0];
    *code = -1;
    if (b < 0x80) {
        *code = b;
        return 1;
    }
    int need;
    long value;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        value = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        value = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return 1;
    }
    int i = 1;
    for (; i <= need; i++) {
        if (i >= n)
            return i;
        unsigned char t = s[i];
        if (i == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF))
            return i;
        value = (value << 6) | (t & 0x3F);
    }
    *code = value;
    return i;
}

} // namespace

extern "C" UINT WINAPI GetACP(void) { return 1252; }
extern "C" UINT WINAPI GetOEMCP(void) { return 437; }

extern "C" BOOL WINAPI IsValidCodePage(UINT code_page)
{
    // CP_ACP and the other symbolic values are not code pages of their own.
    return code_page == 1252 || code_page == 437 || code_page == CP_UTF8;
}

extern "C" int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR multi_byte, int multi_byte_count,
                                          LPWSTR wide, int wide_count)
{
    if (!multi_byte || multi_byte_count == 0 || wide_count < 0 || (!wide && wide_count > 0) ||
        (wide && static_cast<const void *>(wide) == static_cast<const void *>(multi_byte))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    page p = page_of(code_page);
    if (p == page::none) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (p == page::utf8) {
        if (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    } else if ((flags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)) ||
               ((flags & MB_PRECOMPOSED) && (flags & MB_COMPOSITE))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }

    const unsigned char *in = reinterpret_cast<const unsigned char *>(multi_byte);
    int n = multi_byte_count;
    if (n < 0) {
        n = 0;
        while (in[n])
            n++;
        n++; // the terminator is converted too
    }

    sink<WCHAR> out{wide, wide_count};
    if (p != page::utf8) {
        for (int i = 0; i < n && !out.overflow; i++) {
            WCHAR c = single_to_wide(p, in[i]);
            if ((flags & MB_USEGLYPHCHARS) && p == page::oem && in[i] && (in[i] < 0x20 || in[i] == 0x7F))
                c = in[i] == 0x7F ? cp437_glyph_7f : cp437_glyphs[in[i]];
            const composition *k = (flags & MB_COMPOSITE) ? decomposition_of(c) : nullptr;
            if (k) {
                if (out.capacity && out.room() < 2) {
                    out.overflow = true;
                    break;
                }
                out.put(k->base);
                out.put(k->mark);
            } else {
                out.put(c);
            }
        }
    } else {
        for (int i = 0; i < n && !out.overflow;) {
            long code;
            int used = decode_utf8(in + i, n - i, &code);
            i += used;
            if (code < 0) {
                if (flags & MB_ERR_INVALID_CHARS) {
                    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
                out.put(0xFFFD);
            } else if (code >= 0x10000) {
                if (out.capacity && out.room() < 2) {
                    out.overflow = true;
                    break;
                }
                code -= 0x10000;
                out.put(static_cast<WCHAR>(0xD800 + (code >> 10)));
                out.put(static_cast<WCHAR>(0xDC00 + (code & 0x3FF)));
            } else {
                out.put(static_cast<WCHAR>(code));
            }
        }
    }
    if (out.overflow)
        return out.refuse();
    return out.count;
}

extern "C" int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_count,
                                          LPSTR multi_byte, int multi_byte_count, LPCSTR default_char,
                                          LPBOOL used_default_char)
{
    if (!wide || wide_count == 0 || multi_byte_count < 0 || (!multi_byte && multi_byte_count > 0) ||
        (multi_byte && static_cast<const void *>(wide) == static_cast<const void *>(multi_byte))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    page p = page_of(code_page);
    if (p == page::none) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (p == page::utf8) {
        if (flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        // UTF-8 has no default character.
        if (default_char || used_default_char) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else if (flags & ~static_cast<DWORD>(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                                           WC_NO_BEST_FIT_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }

    int n = wide_count;
    if (n < 0) {
        n = 0;
        while (wide[n])
            n++;
        n++;
    }

    sink<CHAR> out{multi_byte, multi_byte_count};
    if (p != page::utf8) {
        char fallback = default_char ? default_char[0] : '?';
        bool used = false;
        // The byte of one character: exact, best fit or the default.
        auto byte_of = [&](WCHAR c) {
            int b = wide_to_single_exact(p, c);
            if (b < 0 && !(flags & WC_NO_BEST_FIT_CHARS))
                b = wide_to_single_best_fit(p, c);
            if (b >= 0)
                return static_cast<char>(b);
            used = true;
            return fallback;
        };
        for (int i = 0; i < n && !out.overflow; i++) {
            WCHAR c = wide[i];
            // WC_COMPOSITECHECK: a base letter and its combining mark become
            // the precomposed letter where the page has it; otherwise the
            // mark is written on its own (WC_SEPCHARS, the default), dropped
            // (WC_DISCARDNS) or the pair becomes the default character
            // (WC_DEFAULTCHAR).
            if ((flags & WC_COMPOSITECHECK) && i + 1 < n && is_nonspacing(wide[i + 1]) && !is_nonspacing(c)) {
                WCHAR composed = composed_of(c, wide[i + 1]);
                if (composed && wide_to_single_exact(p, composed) >= 0) {
                    out.put(byte_of(composed));
                    i++;
                    continue;
                }
                if (flags & WC_DEFAULTCHAR) {
                    used = true;
                    out.put(fallback);
                    i++;
                    continue;
                }
                if (flags & WC_DISCARDNS) {
                    out.put(byte_of(c));
                    i++;
                    continue;
                }
            }
            out.put(byte_of(c));
        }
        if (out.overflow)
            return out.refuse();
        if (used_default_char)
            *used_default_char = used;
        return out.count;
    }

    for (int i = 0; i < n && !out.overflow; i++) {
        unsigned long c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            i++;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (flags & WC_ERR_INVALID_CHARS) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            c = 0xFFFD;
        }
        unsigned char units[4];
        int len;
        if (c < 0x80) {
            units[0] = static_cast<unsigned char>(c);
            len = 1;
        } else if (c < 0x800) {
            units[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
            units[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            len = 2;
        } else if (c < 0x10000) {
            units[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
            units[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            units[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            len = 3;
        } else {
            units[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
            units[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            units[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            units[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            len = 4;
        }
        // A character is written whole or not at all.
        if (out.capacity && out.room() < len) {
            out.overflow = true;
            break;
        }
        for (int k = 0; k < len; k++)
            out.put(static_cast<char>(units[k]));
    }
    if (out.overflow)
        return out.refuse();
    return out.count;
}
