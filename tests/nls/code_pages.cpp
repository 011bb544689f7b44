// MultiByteToWideChar and WideCharToMultiByte: code page 1252 (CP_ACP)
// with its 0x80-0x9F range and undefined bytes, best fit and the default
// character, the OEM code page, UTF-8, and the length and error rules.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "check.h"

namespace {

// Two digits a byte with no separator: the bytes C3 A9 give "c3a9". Reading through unsigned char
// keeps a byte such as E9 from being sign-extended, which would print as ffffffe9 and be cut to
// fit buf.
std::string hex(const void *data, size_t bytes)
{
    std::string out;
    const unsigned char *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < bytes; i++) {
        char buf[4];
        snprintf(buf, sizeof(buf), "%02x", p[i]);
        out += buf;
    }
    return out;
}

// Four digits and a space for each UTF-16 unit, the last one included, so a surrogate pair shows
// as two groups: U+1F600 reads "d83d de00 ".
std::string hex16(const std::u16string &s)
{
    std::string out;
    for (char16_t c : s) {
        char buf[8];
        snprintf(buf, sizeof(buf), "%04x ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// Converts with an explicit input length into a large buffer.
std::u16string to_wide(UINT cp, DWORD flags, const std::string &in, int *result = nullptr)
{
    // Room for 64 units, enough for the short texts of the tables. A text that needs more makes
    // the call fail, and the caller sees an empty string.
    WCHAR buffer[64];
    // The length comes from size(), so NUL characters inside the text are converted like others
    // and no terminator is added. An empty text would pass length 0, which the call refuses as an
    // invalid parameter.
    int n = MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), buffer, 64);
    if (result)
        *result = n;
    // A failed call yields the empty string. A test that has to tell why takes the raw return
    // value through result and then reads the last error.
    return n > 0 ? std::u16string(buffer, n) : std::u16string();
}

// def and used go to the call as given. For CP_UTF8 both have to stay null, since test_errors
// expects ERROR_INVALID_PARAMETER when either is set; the defaults serve that case.
std::string to_narrow(UINT cp, DWORD flags, const std::u16string &in, LPCSTR def = nullptr, BOOL *used = nullptr,
                      int *result = nullptr)
{
    char buffer[64];
    int n = WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), buffer, 64, def, used);
    if (result)
        *result = n;
    return n > 0 ? std::string(buffer, n) : std::string();
}

void test_code_page_numbers()
{
    CHECK(GetACP() == 1252);
    CHECK(GetOEMCP() == 437);
    // CP_ACP is a selector that the conversions accept, not the number of a code page, so
    // IsValidCodePage is expected to refuse it while 1252 itself is valid.
    static const struct {
        UINT cp;
        BOOL valid;
    } pages[] = {{1252, TRUE}, {437, TRUE}, {CP_UTF8, TRUE}, {CP_ACP, FALSE}, {12345, FALSE}, {1, FALSE}};
    for (const auto &p : pages)
        CHECK_MSG(IsValidCodePage(p.cp) == p.valid, "IsValidCodePage(" + std::to_string(p.cp) + ")");
}

// Every byte of 1252 has one character, and the characters come back as the
// same bytes: the five undefined bytes included.
void test_ansi_bytes()
{
    static const struct {
        unsigned char byte;
        WCHAR wide;
    } table[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
        {0x83, 0x0192}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x93, 0x201C}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x99, 0x2122}, {0x9C, 0x0153}, {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xC9, 0x00C9}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto &t : table) {
        std::string what = "byte " + hex(&t.byte, 1);
        std::string in(1, static_cast<char>(t.byte));
        std::u16string w = to_wide(CP_ACP, 0, in);
        CHECK_MSG(w.size() == 1 && w[0] == t.wide, what + " -> " + hex16(w));
        // Set to TRUE beforehand, so that FALSE afterwards shows that the call wrote the flag and
        // used no default character.
        BOOL used = TRUE;
        std::string back = to_narrow(CP_ACP, 0, std::u16string(1, t.wide), nullptr, &used);
        CHECK_MSG(back == in && !used, what + " back from its character");
    }

    // All byte values but 0 go through in one text. Zero is left out because the calls below pass
    // length -1 and would stop at it; 255 characters and the terminator make the 256 that both
    // calls return.
    std::string all;
    for (int b = 1; b < 256; b++)
        all += static_cast<char>(b);
    WCHAR wide[256];
    char narrow[256];
    CHECK(MultiByteToWideChar(1252, 0, all.c_str(), -1, wide, 256) == 256);
    BOOL used = TRUE;
    // Best fit is switched off here, so each character has to map back exactly; a near match could
    // otherwise hide a wrong entry in the table.
    CHECK(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide, -1, narrow, 256, nullptr, &used) == 256);
    // The 256 bytes compared include the terminator, which c_str() supplies on the expected side.
    CHECK(memcmp(narrow, all.c_str(), 256) == 0 && !used);
}

// Characters outside 1252: best fit where the platform has one, else the
// default character, which lpUsedDefaultChar reports.
void test_best_fit_and_default()
{
    static const struct {
        std::u16string wide;
        DWORD flags;
        // Null leaves the choice to the code page, whose default character the rows expect to be
        // '?'.
        const char *def;
        // The expected bytes in 1252. A literal is split where a hexadecimal digit follows an
        // escape, as in "L\xf3" "dz": unsplit, the escape would take the d as a third digit.
        const char *expected;
        BOOL used;
    } table[] = {
        {u"\u0141\u00f3d\u017a", 0, nullptr, "L\xf3" "dz", FALSE}, // Polish letters fit Latin ones
        {u"\u0105\u0107\u0119\u0144\u015b\u017c", 0, nullptr, "acensz", FALSE},
        {u"\uff21\uff42\uff10", 0, nullptr, "Ab0", FALSE}, // full-width forms
        {u"\uff0e\uff0c\uff1f", 0, nullptr, ".,?", FALSE}, // full-width punctuation too
        {u"\u0141", WC_NO_BEST_FIT_CHARS, nullptr, "?", TRUE},
        {u"a\u4e00b", 0, nullptr, "a?b", TRUE},
        {u"a\u4e00b", 0, "*", "a*b", TRUE},
        {u"\u4e00\u0416", 0, "#x", "##", TRUE}, // only the first byte of the default counts
        {u"\u20ac\u2122", 0, nullptr, "\x80\x99", FALSE},
        {u"plain", WC_COMPOSITECHECK | WC_DEFAULTCHAR, nullptr, "plain", FALSE},
    };
    for (const auto &t : table) {
        std::string what = "wide " + hex16(t.wide);
        // 7 is neither TRUE nor FALSE, so a call that leaves the flag alone fails the check
        // whatever the row expects.
        BOOL used = 7;
        int result = 0;
        std::string got = to_narrow(CP_ACP, t.flags, t.wide, t.def, &used, &result);
        // The returned count is checked apart from the text. strlen serves because no expected
        // text holds a NUL.
        CHECK_MSG(result == static_cast<int>(strlen(t.expected)), what + ": length");
        CHECK_TEXT(got, t.expected, what);
        CHECK_MSG(used == t.used, what + ": lpUsedDefaultChar");
    }
    // Without the flag pointer the conversion still succeeds.
    CHECK(to_narrow(CP_ACP, 0, u"\u4e00") == "?");
}

// Input length -1 takes the terminator with it; an explicit length does
// not add one; size 0 asks for the size; a short buffer fails whole.
void test_lengths()
{
    WCHAR wide[8];
    char narrow[8];
    CHECK(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0) == 4);
    CHECK(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0) == 3);
    // An empty text with length -1 is valid and counts its terminator, whereas an explicit length
    // of 0 is an error in test_errors.
    CHECK(MultiByteToWideChar(CP_ACP, 0, "", -1, nullptr, 0) == 1);
    // Every unit becomes 0x5555, a pattern that shows whether a unit past the converted ones was
    // touched.
    memset(wide, 0x55, sizeof(wide));
    CHECK(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 8) == 3);
    CHECK(wide[2] == 'c' && wide[3] == 0x5555); // nothing written past the count
    // A buffer of exactly the needed size is enough: three letters and the terminator fill four
    // units.
    CHECK(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4) == 4 && wide[3] == 0);
    // With an explicit length a NUL is an ordinary character, and the conversion goes on past it
    // to the b.
    CHECK(MultiByteToWideChar(CP_ACP, 0, "a\0b", 3, wide, 8) == 3 && wide[1] == 0 && wide[2] == 'b');

    // The last error is cleared before each failing call, so that a code left by an earlier call
    // cannot satisfy the check.
    SetLastError(0);
    // Four units are needed and three are offered: the result is 0, not the three that would fit.
    CHECK(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3) == 0);
    CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);

    CHECK(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, nullptr, 0, nullptr, nullptr) == 4);
    CHECK(WideCharToMultiByte(CP_ACP, 0, u"abc", 2, nullptr, 0, nullptr, nullptr) == 2);
    CHECK(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, narrow, 4, nullptr, nullptr) == 4 && !strcmp(narrow, "abc"));
    SetLastError(0);
    CHECK(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, narrow, 3, nullptr, nullptr) == 0);
    CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    // U+00E9 takes two bytes in UTF-8, C3 A9, so a single byte of room is too small even for one
    // character.
    CHECK(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", 1, narrow, 1, nullptr, nullptr) == 0);
    CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    // The four bytes are U+1F600, which needs two UTF-16 units. With room for one the call fails
    // instead of storing half of the pair.
    CHECK(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, wide, 1) == 0); // a pair is not split
    CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
}

void test_errors()
{
    WCHAR wide[8];
    char narrow[8];
    BOOL used;
    struct error_case {
        const char *what;
        // Lambdas without captures convert to plain function pointers, so one table can hold calls
        // to both functions. Each gets the same three buffers and uses those it needs.
        int (*call)(WCHAR *, char *, BOOL *);
        DWORD error;
    };
    static const error_case table[] = {
        {"MB null input", [](WCHAR *w, char *, BOOL *) { return MultiByteToWideChar(CP_ACP, 0, nullptr, 3, w, 8); },
         ERROR_INVALID_PARAMETER},
        {"MB zero input", [](WCHAR *w, char *, BOOL *) { return MultiByteToWideChar(CP_ACP, 0, "a", 0, w, 8); },
         ERROR_INVALID_PARAMETER},
        {"MB negative output", [](WCHAR *w, char *, BOOL *) { return MultiByteToWideChar(CP_ACP, 0, "a", 1, w, -1); },
         ERROR_INVALID_PARAMETER},
        {"MB null output with size",
         [](WCHAR *, char *, BOOL *) { return MultiByteToWideChar(CP_ACP, 0, "a", 1, nullptr, 8); },
         ERROR_INVALID_PARAMETER},
        {"MB unknown code page", [](WCHAR *w, char *, BOOL *) { return MultiByteToWideChar(12345, 0, "a", 1, w, 8); },
         ERROR_INVALID_PARAMETER},
        {"MB precomposed and composite",
         [](WCHAR *w, char *, BOOL *) { return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, w, 8); },
         ERROR_INVALID_FLAGS},
        {"MB unknown flag", [](WCHAR *w, char *, BOOL *) { return MultiByteToWideChar(CP_ACP, 0x100, "a", 1, w, 8); },
         ERROR_INVALID_FLAGS},
        {"MB UTF-8 precomposed",
         [](WCHAR *w, char *, BOOL *) { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, w, 8); },
         ERROR_INVALID_FLAGS},
        {"WC null input",
         [](WCHAR *, char *n, BOOL *) { return WideCharToMultiByte(CP_ACP, 0, nullptr, 1, n, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"WC zero input",
         [](WCHAR *, char *n, BOOL *) { return WideCharToMultiByte(CP_ACP, 0, u"a", 0, n, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"WC negative output",
         [](WCHAR *, char *n, BOOL *) { return WideCharToMultiByte(CP_ACP, 0, u"a", 1, n, -2, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"WC unknown code page",
         [](WCHAR *, char *n, BOOL *) { return WideCharToMultiByte(777, 0, u"a", 1, n, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"WC invalid-chars flag on 1252",
         [](WCHAR *, char *n, BOOL *) {
             // The flag itself is known: test_utf8 uses it with CP_UTF8. It is its use with 1252
             // that has to be refused.
             return WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, u"a", 1, n, 8, nullptr, nullptr);
         },
         ERROR_INVALID_FLAGS},
        {"WC UTF-8 with a flag",
         [](WCHAR *, char *n, BOOL *) {
             return WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", 1, n, 8, nullptr, nullptr);
         },
         ERROR_INVALID_FLAGS},
        {"WC UTF-8 with a default character",
         [](WCHAR *, char *n, BOOL *) { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, n, 8, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
        {"WC UTF-8 with the used flag",
         [](WCHAR *, char *n, BOOL *u) { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, n, 8, nullptr, u); },
         ERROR_INVALID_PARAMETER},
    };
    for (const error_case &t : table) {
        // Neighbouring rows expect the same code, so without this reset a call that failed without
        // setting an error would pass on the code of the row before.
        SetLastError(0);
        int result = t.call(wide, narrow, &used);
        DWORD error = GetLastError();
        CHECK_MSG(result == 0 && error == t.error,
                  std::string(t.what) + ": result " + std::to_string(result) + ", error " + std::to_string(error));
    }
}

void test_utf8()
{
    // The rows cover sequences of one to four bytes up to the last code point, U+10FFFF. Four-byte
    // sequences become surrogate pairs, and the NUL row gives its length explicitly because a
    // plain literal would end at the NUL.
    static const struct {
        std::string bytes;
        std::u16string wide;
    } both_ways[] = {
        {"A", u"A"},
        {"\xc3\xa9", u"\u00e9"},
        {"\xc5\x82", u"\u0142"},
        {"\xe2\x82\xac", u"\u20ac"},
        {"\xef\xbf\xbf", u"\uffff"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto &t : both_ways) {
        std::string what = "UTF-8 " + hex(t.bytes.data(), t.bytes.size());
        std::u16string w = to_wide(CP_UTF8, 0, t.bytes);
        CHECK_MSG(w == t.wide, what + " -> " + hex16(w));
        std::string b = to_narrow(CP_UTF8, 0, t.wide);
        CHECK_MSG(b == t.bytes, what + " back: " + hex(b.data(), b.size()));
    }

    // Invalid sequences: each maximal bad part becomes U+FFFD, or the call
    // fails with MB_ERR_INVALID_CHARS.
    static const struct {
        std::string bytes;
        // One U+FFFD stands for the longest start of a valid sequence, or for a single byte that
        // starts none. E2 82 could still have become a character and gives one; in ED A0 80 the A0
        // may not follow ED, so each of the three bytes gives its own.
        std::u16string wide;
    } invalid[] = {
        {"\x80", u"\ufffd"},
        {"a\xc0\x80z", u"a\ufffd\ufffdz"},              // overlong
        {"\xe2\x82", u"\ufffd"},                        // cut short
        {"\xe2\x82z", u"\ufffdz"},
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},        // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"}, // above U+10FFFF
        {"\xff", u"\ufffd"},
    };
    for (const auto &t : invalid) {
        std::string what = "bad UTF-8 " + hex(t.bytes.data(), t.bytes.size());
        std::u16string w = to_wide(CP_UTF8, 0, t.bytes);
        CHECK_MSG(w == t.wide, what + " -> " + hex16(w));
        // Starts at 1, so the 0 checked below has to come from the call.
        int result = 1;
        SetLastError(0);
        // The same bytes again, now with the strict flag; the text returned is of no interest,
        // only the count and the error.
        to_wide(CP_UTF8, MB_ERR_INVALID_CHARS, t.bytes, &result);
        CHECK_MSG(result == 0 && GetLastError() == ERROR_NO_UNICODE_TRANSLATION, what + " with MB_ERR_INVALID_CHARS");
    }

    // A lone surrogate is written as U+FFFD, or fails with the flag.
    CHECK(to_narrow(CP_UTF8, 0, u"a\xd800" "b") == "a\xef\xbf\xbd" "b");
    CHECK(to_narrow(CP_UTF8, 0, std::u16string(1, 0xdc00)) == "\xef\xbf\xbd");
    int result = 1;
    SetLastError(0);
    to_narrow(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xd800", nullptr, nullptr, &result);
    CHECK(result == 0 && GetLastError() == ERROR_NO_UNICODE_TRANSLATION);
    // Two units for the pair and one for the terminator.
    CHECK(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", -1, nullptr, 0) == 3);
    // Three bytes for the euro sign and one for the terminator.
    CHECK(WideCharToMultiByte(CP_UTF8, 0, u"\u20ac", -1, nullptr, 0, nullptr, nullptr) == 4);
}

void test_oem()
{
    static const struct {
        unsigned char byte;
        WCHAR wide;
    } table[] = {{0x41, 0x41}, {0x80, 0x00C7}, {0x81, 0x00FC}, {0x9B, 0x00A2}, {0xB3, 0x2502},
                 {0xC4, 0x2500}, {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xFE, 0x25A0}, {0xFF, 0x00A0}};
    for (const auto &t : table) {
        std::string what = "OEM byte " + hex(&t.byte, 1);
        std::string in(1, static_cast<char>(t.byte));
        std::u16string w = to_wide(CP_OEMCP, 0, in);
        // The way in selects the page by CP_OEMCP and the way back by its number, 437, so the
        // check also holds the two to the same table.
        CHECK_MSG(w.size() == 1 && w[0] == t.wide, what);
        CHECK_MSG(to_narrow(437, 0, std::u16string(1, t.wide)) == in, what + " back");
    }
    BOOL used = TRUE;
    CHECK(to_narrow(CP_OEMCP, 0, u"\u00c0", nullptr, &used) == "A" && !used); // best fit
    CHECK(to_narrow(CP_OEMCP, 0, u"\u20ac", nullptr, &used) == "?" && used);
}

// MB_COMPOSITE splits precomposed letters, WC_COMPOSITECHECK joins them
// again; MB_USEGLYPHCHARS shows the OEM control bytes as glyphs.
void test_composition_and_glyphs()
{
    // Three bytes become five units: each accented letter turns into its base letter followed by
    // the combining mark, and the t stays as it is.
    CHECK(to_wide(CP_ACP, MB_COMPOSITE, "\xe9t\xc7") == u"e\u0301tC\u0327");
    CHECK(MultiByteToWideChar(CP_ACP, MB_COMPOSITE, "\xe9", -1, nullptr, 0) == 3);
    CHECK(to_wide(CP_ACP, MB_PRECOMPOSED, "\xe9") == u"\u00e9");
    WCHAR one[1];
    SetLastError(0);
    // One byte in, but two units out: the call fails instead of storing the e without its accent.
    CHECK(MultiByteToWideChar(CP_ACP, MB_COMPOSITE, "\xe9", 1, one, 1) == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER);

    // The first two rows join to letters that 1252 has. z with an acute accent has no place there,
    // so the flag decides: WC_DISCARDNS drops the mark and keeps the z, WC_DEFAULTCHAR replaces
    // letter and mark together by one '?'.
    static const struct {
        std::u16string wide;
        DWORD flags;
        const char *expected;
        BOOL used;
    } joined[] = {
        {u"e\u0301t\u00e9", WC_COMPOSITECHECK, "\xe9t\xe9", FALSE},
        {u"S\u030c", WC_COMPOSITECHECK, "\x8a", FALSE},
        {u"z\u0301a", WC_COMPOSITECHECK | WC_DISCARDNS, "za", FALSE},
        {u"z\u0301a", WC_COMPOSITECHECK | WC_DEFAULTCHAR, "?a", TRUE},
    };
    for (const auto &t : joined) {
        BOOL used = 7;
        CHECK_TEXT(to_narrow(CP_ACP, t.flags, t.wide, nullptr, &used), t.expected, "composite check of " + hex16(t.wide));
        CHECK_MSG(used == t.used, "composite check of " + hex16(t.wide) + ": lpUsedDefaultChar");
    }

    // The explicit length of 5 carries the text past its NUL, which stays a NUL under the flag
    // while 01, 1F and 7F turn into glyphs.
    CHECK(to_wide(CP_OEMCP, MB_USEGLYPHCHARS, std::string("\x01\x1f\x7f\0A", 5)) == std::u16string(u"\u263a\u25bc\u2302\0A", 5));
    CHECK(to_wide(CP_OEMCP, 0, "\x01\x7f") == u"\x01\x7f");
}

// A count beyond INT_MAX cannot be the result: the size asked for is
// refused rather than wrap. 2^30 + 1 bytes of U+00C0, each two units
// under MB_COMPOSITE, are 2^31 + 2 units; with the last byte a plain
// letter 2^30 bytes are INT_MAX units exactly, the most that is given.
void test_count_beyond_int_max()
{
    // The byte count, 1073741825, still fits the int parameter; only the count of units that
    // results from it does not.
    const size_t bytes = (size_t(1) << 30) + 1;
    char *in = static_cast<char *>(malloc(bytes));
    // Without the memory the check is skipped with a message and does not count as a failure.
    if (!in) {
        printf("nls_code_pages: no room for a text of 2^30 bytes; the count limit is not checked\n");
        return;
    }
    memset(in, 0xC0, bytes);
    SetLastError(0);
    // No output buffer is passed, so the gibibyte of input is all the memory this takes.
    CHECK(MultiByteToWideChar(1252, MB_COMPOSITE, in, static_cast<int>(bytes), nullptr, 0) == 0 &&
          GetLastError() == ERROR_ARITHMETIC_OVERFLOW);
    // This is the last of the first 2^30 bytes, the ones the next call passes. The sum is 2 *
    // (2^30 - 1) + 1 = 2147483647 units.
    in[bytes - 2] = 'A';
    CHECK(MultiByteToWideChar(1252, MB_COMPOSITE, in, static_cast<int>(bytes - 1), nullptr, 0) == 0x7FFFFFFF);
    free(in);
}

} // namespace

// The tests share no buffers, and each clears the last error before a check that reads it, so they
// do not depend on their order. The summary has to come after them all.
int main()
{
    test_code_page_numbers();
    test_ansi_bytes();
    test_best_fit_and_default();
    test_lengths();
    test_errors();
    test_utf8();
    test_oem();
    test_composition_and_glyphs();
    test_count_beyond_int_max();
    return check::summary("nls_code_pages");
}
