// Fonts: one sans-serif design in two weights, and a fixed-pitch
// companion, measured by tables of our own so that text has the same size
// with a display and without.  The display draws the same design
// (fontconfig's "sans-serif" or "monospace") glyph by glyph at the places
// these tables give.
#include "gdi32.h"

#include "../common/layer.h"

#include <stddef.h>
#include <string.h>

namespace {

// Advances of the characters U+0020 to U+007E in 1/64 of the em, regular
// and bold: the proportions of the sans-serif design the display draws.
const unsigned char regular_advance[95] = {
    20, 26, 29, 54, 41, 61, 50, 18, 25, 25, 32, 54, 20, 23, 20, 22, //
    41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 22, 22, 54, 54, 54, 34, //
    64, 44, 44, 45, 49, 40, 37, 50, 48, 19, 19, 42, 36, 55, 48, 50, //
    39, 50, 44, 41, 39, 47, 44, 63, 44, 39, 44, 25, 22, 25, 54, 32, //
    32, 39, 41, 35, 41, 39, 23, 41, 41, 18, 18, 37, 18, 62, 41, 39, //
    41, 41, 26, 33, 25, 41, 38, 52, 38, 38, 34, 41, 22, 41, 54,
};
const unsigned char bold_advance[95] = {
    22, 29, 33, 54, 45, 64, 56, 20, 29, 29, 33, 54, 24, 27, 24, 23, //
    45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 26, 26, 54, 54, 54, 37, //
    64, 50, 49, 47, 53, 44, 44, 53, 54, 24, 24, 50, 41, 64, 54, 54, //
    47, 54, 49, 46, 44, 52, 50, 71, 49, 46, 46, 29, 23, 29, 54, 32, //
    32, 43, 46, 38, 46, 43, 28, 46, 46, 22, 22, 43, 22, 67, 46, 44, //
    46, 46, 32, 38, 31, 46, 42, 59, 41, 42, 37, 46, 23, 46, 54,
};
// The fixed-pitch design: every character the same.
const int fixed_advance = 39;

// Rounds to the nearest pixel by adding half of 64 before the division. A 38-unit character at em
// 12 gives (456 + 32) / 64 = 7.
int scaled(int units, int em) { return (units * em + 32) / 64; }

// Widens each char by a plain cast, so it suits only the ASCII literals passed here. Longer names
// are cut to leave room for the terminator.
void set_face(LOGFONTW &lf, const char *face)
{
    int i = 0;
    for (; face[i] && i < LF_FACESIZE - 1; i++)
        lf.lfFaceName[i] = static_cast<WCHAR>(face[i]);
    lf.lfFaceName[i] = 0;
}

// Both values are rounded by integer arithmetic from the em alone. Em 12 gives ascent (156 + 6) /
// 12 = 13 and descent 14 / 4 = 3, a cell of 16. The em must be final before this runs.
void derive(font_model &m)
{
    m.ascent = (m.em * 13 + 6) / 12;
    m.descent = (m.em + 2) / 4;
}

} // namespace

// The height asked for: negative is the character height (the em),
// positive the cell height, 0 the system font's size.
void make_font_model(const LOGFONTW &lf, font_model &m)
{
    // The request is kept as it came, apart from the values worked out below, because GetObject
    // hands this record back and fill_text_metrics reads weight, style flags and character set
    // from it.
    m.logfont = lf;
    long h = lf.lfHeight;
    // A cell is taken as 16/12 of the em, the inverse of derive: height 16 gives 200 / 16 = 12,
    // and height 12 gives 152 / 16 = 9, whose ascent 10 and descent 2 add up to 12 again.
    long em = h < 0 ? -h : h > 0 ? (h * 12 + 8) / 16 : 12;
    if (em < 1)
        em = 1;
    // The cap also keeps the products in scaled small: the widest table entry, 71, reaches only
    // 71,000 at this em.
    if (em > 1000)
        em = 1000;
    m.em = static_cast<int>(em);
    // There are only two weights, so everything from FW_SEMIBOLD up is measured with the bold
    // table.
    m.bold = lf.lfWeight >= FW_SEMIBOLD;
    // The low two bits hold the pitch and the high four the family; either one asking for fixed
    // pitch is enough. The face name is not consulted.
    m.fixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
    derive(m);
}

void stock_font_model(int index, font_model &m)
{
    // Zeroing leaves italic, underline and the other unset members off, and pads the face name
    // with zeros.
    LOGFONTW lf = {};
    lf.lfCharSet = ANSI_CHARSET;
    switch (index) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        set_face(lf, "System");
        break;
    case DEFAULT_GUI_FONT:
        // Negative, so this is the em itself: 11 pixels, with ascent 12 and descent 3, a cell of
        // 15.
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        set_face(lf, "MS Shell Dlg");
        break;
    case ANSI_VAR_FONT:
        lf.lfHeight = 12;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        set_face(lf, "MS Sans Serif");
        break;
    case SYSTEM_FIXED_FONT:
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        set_face(lf, "Fixedsys");
        break;
    // Any index without a case of its own lands here too and becomes the fixed-pitch "Courier"
    // record.
    default: // OEM_FIXED_FONT, ANSI_FIXED_FONT
        lf.lfHeight = 12;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        set_face(lf, index == OEM_FIXED_FONT ? "Terminal" : "Courier");
        break;
    }
    make_font_model(lf, m);
}

int char_advance(const font_model &m, WCHAR c)
{
    // Control characters take no room, in the fixed-pitch design as well, since this test comes
    // first. A tab or line break in a string therefore adds nothing to its width.
    if (c < 0x20)
        return 0;
    // Weight plays no part here: bold and regular fixed-pitch text have equal widths. Em 12 gives
    // (468 + 32) / 64 = 7 pixels.
    if (m.fixed)
        return scaled(fixed_advance, m.em);
    const unsigned char *table = m.bold ? bold_advance : regular_advance;
    // Characters beyond ASCII take the width of a middle-sized letter.
    unsigned units = c <= 0x7E ? table[c - 0x20] : table['o' - 0x20];
    return scaled(static_cast<int>(units), m.em);
}

// Adds advances that are already rounded, so the total agrees with placing the characters one by
// one. Two regular 'i' at em 12 are 3 + 3 = 6 pixels, where rounding their joint 36 units would
// give 7. There is no kerning.
int text_width(const font_model &m, const WCHAR *text, int length)
{
    int w = 0;
    for (int i = 0; i < length; i++)
        w += char_advance(m, text[i]);
    return w;
}

void fill_text_metrics(const font_model &m, TEXTMETRICW &tm)
{
    memset(&tm, 0, sizeof(tm));
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmHeight = m.ascent + m.descent;
    // The part of the cell beyond the em: 16 - 12 = 4 at em 12.
    tm.tmInternalLeading = tm.tmHeight - m.em;
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = char_advance(m, 'x');
    // Scanning ASCII is enough to find the maximum, because every character above 0x7E borrows the
    // advance of 'o', which the scan includes.
    int widest = 0;
    for (WCHAR c = 0x20; c <= 0x7E; c++)
        widest = char_advance(m, c) > widest ? char_advance(m, c) : widest;
    tm.tmMaxCharWidth = widest;
    // A weight of 0 means the caller did not care, and is reported as normal.
    tm.tmWeight = m.logfont.lfWeight ? m.logfont.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = m.logfont.lfItalic ? 255 : 0;
    tm.tmUnderlined = m.logfont.lfUnderline ? 255 : 0;
    tm.tmStruckOut = m.logfont.lfStrikeOut ? 255 : 0;
    // TMPF_FIXED_PITCH works against its name in this API: the bit set means variable pitch, which
    // is why it goes with the FF_SWISS branch.
    tm.tmPitchAndFamily =
        static_cast<BYTE>((m.fixed ? FF_MODERN : FF_SWISS | TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE);
    tm.tmCharSet = m.logfont.lfCharSet;
}

namespace {

HFONT create_font(const LOGFONTW *lf)
{
    if (!lf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    gdi_lock lock(gdi_mutex);
    // Called for its side effect: the stock objects are in the table before this font is added.
    gdi_stock(SYSTEM_FONT);
    gdi_object *o = new gdi_object;
    o->type = OBJ_FONT;
    // The caller's record is const, so the terminator is forced into a copy. A face name filling
    // all LF_FACESIZE characters loses its last one.
    LOGFONTW copy = *lf;
    copy.lfFaceName[LF_FACESIZE - 1] = 0;
    make_font_model(copy, o->font);
    // gdi_add takes over the record and deletes it when the table is full, so nothing is left to
    // free here on a null result.
    return static_cast<HFONT>(gdi_add(o));
}

// The metrics are filled in before the lock is released, because dc_font returns a reference into
// a record that another thread could delete afterwards.
bool dc_metrics(HDC dc, TEXTMETRICW &tm)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    fill_text_metrics(dc_font(d), tm);
    return true;
}

BOOL extent(HDC dc, const WCHAR *text, int length, LPSIZE size)
{
    // A null text is accepted when the length is 0; the result is then width 0 and the full height
    // of the font.
    if (!size || length < 0 || (length && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    gdi_lock lock(gdi_mutex);
    gdi_object *d = gdi_dc(dc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const font_model &m = dc_font(d);
    size->cx = text_width(m, text, length);
    // The height depends on the font alone, not on the characters; line breaks do not add lines.
    size->cy = m.ascent + m.descent;
    return TRUE;
}

} // namespace

extern "C" {

HFONT WINAPI CreateFontIndirectW(const LOGFONTW *lf) { return create_font(lf); }

HFONT WINAPI CreateFontIndirectA(const LOGFONTA *lf)
{
    if (!lf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTW w;
    // The two LOGFONT forms have the same layout up to the face name, so that part is copied as
    // bytes and only the name is converted.
    memcpy(&w, lf, offsetof(LOGFONTA, lfFaceName));
    int i = 0;
    for (; i < LF_FACESIZE - 1 && lf->lfFaceName[i]; i++)
        w.lfFaceName[i] = layer_wide_from_ansi(lf->lfFaceName[i]);
    w.lfFaceName[i] = 0;
    return create_font(&w);
}

int WINAPI GetObjectW(HGDIOBJ h, int size, LPVOID buffer)
{
    gdi_lock lock(gdi_mutex);
    gdi_object *o = gdi_find(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const void *data;
    int full;
    // Declared outside the switch because data may point to it until the memcpy at the end.
    LOGPEN pen;
    switch (o->type) {
    case OBJ_FONT:
        data = &o->font.logfont;
        full = sizeof(LOGFONTW);
        break;
    case OBJ_PEN:
        pen.lopnStyle = static_cast<UINT>(o->pen_style);
        pen.lopnWidth = {o->pen_width, 0};
        pen.lopnColor = o->color;
        data = &pen;
        full = sizeof(pen);
        break;
    // Only fonts and pens can be described; a live handle of another type fails with a different
    // error than a dead one.
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A null buffer asks how many bytes the full record needs.
    if (!buffer)
        return full;
    // A short buffer receives the leading part of the record, and the count copied is returned. A
    // size of 0 or less copies nothing and returns 0.
    int n = size < full ? size : full;
    if (n <= 0)
        return 0;
    memcpy(buffer, data, static_cast<size_t>(n));
    return n;
}

int WINAPI GetObjectA(HGDIOBJ h, int size, LPVOID buffer)
{
    LOGFONTW w;
    {
        gdi_lock lock(gdi_mutex);
        gdi_object *o = gdi_find(h);
        // Other records hold no text, so the wide version serves them and also sets the error for
        // a bad handle. It locks again while this lock is held, which needs the recursive mutex.
        if (!o || o->type != OBJ_FONT)
            return GetObjectW(h, size, buffer);
        w = o->font.logfont;
    }
    LOGFONTA a;
    memcpy(&a, &w, offsetof(LOGFONTA, lfFaceName));
    for (int i = 0; i < LF_FACESIZE; i++)
        a.lfFaceName[i] = layer_ansi_from_wide(w.lfFaceName[i]);
    if (!buffer)
        return sizeof(a);
    int n = size < static_cast<int>(sizeof(a)) ? size : static_cast<int>(sizeof(a));
    if (n <= 0)
        return 0;
    memcpy(buffer, &a, static_cast<size_t>(n));
    return n;
}

BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics)
{
    if (!metrics) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return dc_metrics(dc, *metrics) ? TRUE : FALSE;
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics)
{
    TEXTMETRICW w;
    if (!metrics) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // On failure the caller's record has not been touched; dc_metrics has set the error.
    if (!dc_metrics(dc, w))
        return FALSE;
    // The members before tmFirstChar are the same in both forms. From there on the character
    // members are single bytes here, so the rest is filled in one by one.
    memcpy(metrics, &w, offsetof(TEXTMETRICA, tmFirstChar));
    metrics->tmFirstChar = 0x1E;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = w.tmItalic;
    metrics->tmUnderlined = w.tmUnderlined;
    metrics->tmStruckOut = w.tmStruckOut;
    metrics->tmPitchAndFamily = w.tmPitchAndFamily;
    metrics->tmCharSet = w.tmCharSet;
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size)
{
    return extent(dc, text, length, size);
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    // The length is checked before it sizes the vector: a negative value cast to size_t would be
    // enormous. A null size is left for extent to reject.
    if (length < 0 || (length && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<WCHAR> w(static_cast<size_t>(length) + 1);
    // Each byte becomes one wide character, so the same length holds for the converted text.
    for (int i = 0; i < length; i++)
        w[i] = layer_wide_from_ansi(text[i]);
    return extent(dc, w.data(), length, size);
}

} // extern "C"
