/* Text conversions that the layer's libraries share: the host's UTF-8
   (names from its databases and services) and the ANSI code page. */
#ifndef VOLE_LAYER_TEXT_H
#define VOLE_LAYER_TEXT_H

#include <windows.h>

#include <string>

/* Text of a code page as UTF-16; "" for none. */
static inline std::u16string layer_wide_text(const char *text, UINT code_page = CP_UTF8)
{
    if (!text)
        return std::u16string();
    int n = MultiByteToWideChar(code_page, 0, text, -1, nullptr, 0);
    std::u16string out(n > 0 ? n - 1 : 0, 0);
    if (n > 1)
        MultiByteToWideChar(code_page, 0, text, -1, out.data(), n);
    return out;
}

/* UTF-16 in the ANSI code page. */
static inline std::string layer_ansi_text(const std::u16string &text)
{
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, 0);
    if (n > 1)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

#endif
