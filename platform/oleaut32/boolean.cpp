// Booleans: the conversions to VT_BOOL and the boolean words of the
// locales.  Every number that is not zero is VARIANT_TRUE (-1), zero (also
// a negative zero) is VARIANT_FALSE; a text is a boolean word or a number.

#include "engine.h"

#include <cmath>

namespace ole {

namespace {

/* The words of a language (the low ten bits of an LCID). */
struct bool_words {
    WORD language;
    const WCHAR *true_word;
    const WCHAR *false_word;
};

const bool_words word_table[] = {
    {0x09, u"True", u"False"},
    {0x0C, u"Vrai", u"Faux"},
    {0x15, u"Prawda", u"Fa\u0142sz"},
};

const bool_words &english_words = word_table[0];

/* The words of the locale's language; English where the layer has none. */
const bool_words &words_of(LCID lcid)
{
    WORD language = static_cast<WORD>(lcid & 0x3FF);
    for (const bool_words &w : word_table)
        if (w.language == language)
            return w;
    return english_words;
}

bool is_blank(WCHAR c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/* Whether the n characters at s are the word, ignoring case. */
bool same_word(const WCHAR *s, int n, const WCHAR *word)
{
    return CompareStringW(0x0409, NORM_IGNORECASE, s, n, word, -1) == CSTR_EQUAL;
}

/* Whether the n characters at s are exactly the text. */
bool same_text(const WCHAR *s, int n, const WCHAR *text)
{
    int i = 0;
    for (; i < n && text[i]; i++)
        if (s[i] != text[i])
            return false;
    return i == n && !text[i];
}

VARIANT_BOOL truth(bool nonzero)
{
    return nonzero ? VARIANT_TRUE : VARIANT_FALSE;
}

HRESULT store_truth(bool nonzero, VARIANT_BOOL *out)
{
    *out = truth(nonzero);
    return S_OK;
}

} // namespace

const WCHAR *bool_word(bool value, LCID lcid, bool local)
{
    const bool_words &w = local ? words_of(lcid) : english_words;
    return value ? w.true_word : w.false_word;
}

HRESULT bool_from_text(LPCOLESTR str, LCID lcid, ULONG flags, VARIANT_BOOL *out)
{
    if (!str)
        return DISP_E_TYPEMISMATCH;
    /* a word may stand between blanks */
    const WCHAR *s = str;
    while (is_blank(*s))
        s++;
    int n = 0;
    while (s[n])
        n++;
    while (n && is_blank(s[n - 1]))
        n--;
    if (same_text(s, n, u"#TRUE#"))
        return store_truth(true, out);
    if (same_text(s, n, u"#FALSE#"))
        return store_truth(false, out);
    /* the English words always, the locale's with VARIANT_LOCALBOOL */
    const bool_words *choices[2] = {&english_words, (flags & VARIANT_LOCALBOOL) ? &words_of(lcid) : nullptr};
    for (const bool_words *w : choices) {
        if (!w)
            continue;
        if (same_word(s, n, w->true_word))
            return store_truth(true, out);
        if (same_word(s, n, w->false_word))
            return store_truth(false, out);
    }
    /* otherwise a number in the locale's form: true unless it is zero */
    NUMPARSE np;
    BYTE digits[string_digits];
    HRESULT hr = parse_string(str, lcid, flags, &np, digits);
    if (FAILED(hr))
        return hr;
    bool nonzero = (np.dwOutFlags & NUMPRS_INEXACT) != 0;
    for (int i = 0; i < np.cDig && !nonzero; i++)
        nonzero = digits[i] != 0;
    return store_truth(nonzero, out);
}

HRESULT bool_from_dec(const DECIMAL *dec, VARIANT_BOOL *out)
{
    if (!dec || !dec_valid(dec))
        return E_INVALIDARG;
    return store_truth(dec->Hi32 || dec->Lo64, out);
}

} // namespace ole

using namespace ole;

HRESULT WINAPI VarBoolFromI1(signed char cIn, VARIANT_BOOL *pboolOut) { return store_truth(cIn, pboolOut); }
HRESULT WINAPI VarBoolFromUI1(BYTE bIn, VARIANT_BOOL *pboolOut) { return store_truth(bIn, pboolOut); }
HRESULT WINAPI VarBoolFromI2(SHORT sIn, VARIANT_BOOL *pboolOut) { return store_truth(sIn, pboolOut); }
HRESULT WINAPI VarBoolFromUI2(USHORT uiIn, VARIANT_BOOL *pboolOut) { return store_truth(uiIn, pboolOut); }
HRESULT WINAPI VarBoolFromI4(LONG lIn, VARIANT_BOOL *pboolOut) { return store_truth(lIn, pboolOut); }
HRESULT WINAPI VarBoolFromUI4(ULONG ulIn, VARIANT_BOOL *pboolOut) { return store_truth(ulIn, pboolOut); }
HRESULT WINAPI VarBoolFromI8(LONG64 i64In, VARIANT_BOOL *pboolOut) { return store_truth(i64In, pboolOut); }
HRESULT WINAPI VarBoolFromUI8(ULONG64 ui64In, VARIANT_BOOL *pboolOut) { return store_truth(ui64In, pboolOut); }
HRESULT WINAPI VarBoolFromR4(FLOAT fltIn, VARIANT_BOOL *pboolOut) { return store_truth(fltIn != 0.0f, pboolOut); }
HRESULT WINAPI VarBoolFromR8(DOUBLE dblIn, VARIANT_BOOL *pboolOut) { return store_truth(dblIn != 0.0, pboolOut); }
HRESULT WINAPI VarBoolFromDate(DATE dateIn, VARIANT_BOOL *pboolOut) { return store_truth(dateIn != 0.0, pboolOut); }
HRESULT WINAPI VarBoolFromCy(CY cyIn, VARIANT_BOOL *pboolOut) { return store_truth(cyIn.int64, pboolOut); }
HRESULT WINAPI VarBoolFromDec(const DECIMAL *pdecIn, VARIANT_BOOL *pboolOut) { return bool_from_dec(pdecIn, pboolOut); }
HRESULT WINAPI VarBoolFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, VARIANT_BOOL *pboolOut)
{
    return bool_from_text(strIn, lcid, dwFlags, pboolOut);
}
HRESULT WINAPI VarBoolFromDisp(IDispatch *pdispIn, LCID lcid, VARIANT_BOOL *pboolOut)
{
    return from_dispatch(pdispIn, lcid, VT_BOOL, pboolOut);
}
