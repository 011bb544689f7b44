// The code-page conversions: MultiByteToWideChar and WideCharToMultiByte
// with any code page, flags, length and buffer.  The size a call asks for
// is the size it converts into; one unit less fails with
// ERROR_INSUFFICIENT_BUFFER; bytes of 1252 and 437 come back from their
// characters unchanged, and so does strictly valid UTF-8.  Inputs and
// outputs lie on the heap at their exact sizes.
//
// Input: code page (1 byte), flags (4), whether the input ends at its
// terminator (1: the length -1), the default character (1, 0 for none),
// then the text: bytes for the even modes, UTF-16LE for the odd ones.
#include <windows.h>

#include <vector>

#include "fuzz.h"

static const UINT pages[] = {CP_ACP, CP_OEMCP, CP_THREAD_ACP, CP_UTF8, 1252, 437, CP_UTF7, 12345};

// Converts at the size asked for, and at one unit less.
static std::u16string to_wide(UINT cp, DWORD flags, const char *text, int count, bool *ok)
{
    int need = MultiByteToWideChar(cp, flags, text, count, nullptr, 0);
    *ok = need > 0;
    if (need <= 0)
        return u"";
    std::vector<WCHAR> *out = new std::vector<WCHAR>(need);
    FUZZ_CHECK(MultiByteToWideChar(cp, flags, text, count, out->data(), need) == need);
    std::u16string result(out->data(), need);
    SetLastError(0);
    FUZZ_CHECK(need == 1 || (MultiByteToWideChar(cp, flags, text, count, out->data(), need - 1) == 0 &&
                             GetLastError() == ERROR_INSUFFICIENT_BUFFER));
    delete out;
    return result;
}

static std::string to_bytes(UINT cp, DWORD flags, const WCHAR *text, int count, const char *default_char, bool *ok)
{
    BOOL used = FALSE;
    BOOL *used_p = cp == CP_UTF8 ? nullptr : &used;
    int need = WideCharToMultiByte(cp, flags, text, count, nullptr, 0, default_char, used_p);
    *ok = need > 0;
    if (need <= 0)
        return "";
    std::vector<char> *out = new std::vector<char>(need);
    FUZZ_CHECK(WideCharToMultiByte(cp, flags, text, count, out->data(), need, default_char, used_p) == need);
    std::string result(out->data(), need);
    SetLastError(0);
    FUZZ_CHECK(need == 1 || (WideCharToMultiByte(cp, flags, text, count, out->data(), need - 1, default_char,
                                                 used_p) == 0 &&
                             GetLastError() == ERROR_INSUFFICIENT_BUFFER));
    delete out;
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    uint8_t mode = in.byte();
    UINT cp = pages[mode / 2 % (sizeof(pages) / sizeof(pages[0]))];
    DWORD flags = in.dword();
    bool terminated = in.byte() & 1;
    char default_byte = static_cast<char>(in.byte());
    const char *default_char = default_byte ? &default_byte : nullptr;
    if (cp == CP_UTF8)
        default_char = nullptr;
    bool ok;
    if (mode % 2 == 0) {
        exact_copy<char> text(in.rest_bytes(), terminated);
        int count = terminated ? -1 : static_cast<int>(text.length);
        std::u16string wide = to_wide(cp, flags, text.data, count, &ok);
        bool strict = (cp == CP_UTF8 && flags == MB_ERR_INVALID_CHARS) ||
                      ((cp == 1252 || cp == 437 || cp == CP_ACP || cp == CP_OEMCP) && flags == 0);
        if (ok && strict) {
            bool back_ok;
            std::string back = to_bytes(cp, 0, wide.data(), static_cast<int>(wide.size()), nullptr, &back_ok);
            FUZZ_CHECK(back_ok && back == std::string(text.data, count < 0 ? text.length + 1 : text.length));
        }
    } else {
        exact_copy<char16_t> text(in.rest_wide(), terminated);
        int count = terminated ? -1 : static_cast<int>(text.length);
        std::string bytes = to_bytes(cp, flags, text.data, count, default_char, &ok);
        if (ok && cp == CP_UTF8 && flags == WC_ERR_INVALID_CHARS) {
            bool back_ok;
            std::u16string back = to_wide(cp, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), &back_ok);
            FUZZ_CHECK(back_ok && back == std::u16string(text.data, count < 0 ? text.length + 1 : text.length));
        }
    }
    return 0;
}
