// Booleans held to exact results: the words of English, French and Polish
// in every case and between blanks, "#TRUE#" and "#FALSE#" as written
// only, numbers in the locale's form, and every failure with its exact
// HRESULT and the output left alone.
#include <windows.h>
#include <oleauto.h>

#include <cmath>
#include <string>

#include "check.h"

namespace {

// Runs tables of inputs through the VarBoolFrom* functions and, for the way back to text, through
// VariantChangeTypeEx. Each row carries its own source line, so a failure points at the row and
// not at the loop that ran it. The two loops that test conversions to a boolean preset the output
// to a marker and expect it to survive any result other than S_OK. The loop for the opposite
// direction builds a VARIANT, compares the string it gets and frees it.
const LCID english = 0x0409, french = 0x040C, polish = 0x0415, german = 0x0407;
// Neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so an output that was written can be told from
// one left alone.
const VARIANT_BOOL untouched = 0x1234;
const HRESULT mismatch = DISP_E_TYPEMISMATCH;

// One call of VarBoolFromStr and its outcome. The value counts only when hr is S_OK; the 0 in
// failing rows is a filler that the loop does not compare.
struct text_case {
    int line;
    const char16_t *text;
    LCID lcid;
    ULONG flags;
    HRESULT hr;
    VARIANT_BOOL value;
};

// Some rows rule out shortcuts. "1e999" is beyond a double, and the long fraction is far below the
// 28 decimal places of a DECIMAL, yet both must be true. "0.1" is true in English but a mismatch
// in French and Polish, where the comma is the decimal sign. The no-break space after the Polish
// word is not taken as a blank. French with bit 16 set has another sort order but the same
// language, so its words must still be found. "Yes" and "On" fail even with every flag bit set.
const text_case texts[] = {
    /* the English words in any case, between blanks, under every locale */
    {__LINE__, u"True", english, 0, S_OK, VARIANT_TRUE},
    {__LINE__, u"tRUE", english, 0, S_OK, VARIANT_TRUE},
    {__LINE__, u"FALSE", english, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u"  true\t", english, 0, S_OK, VARIANT_TRUE},
    {__LINE__, u"\nfalse ", french, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u"TRUE", polish, VARIANT_LOCALBOOL, S_OK, VARIANT_TRUE},
    {__LINE__, u"false", 0, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u"tr ue", english, 0, mismatch, 0},
    {__LINE__, u"Truee", english, 0, mismatch, 0},
    {__LINE__, u"Tru", english, 0, mismatch, 0},
    /* the marked forms only as written */
    {__LINE__, u"#TRUE#", polish, 0, S_OK, VARIANT_TRUE},
    {__LINE__, u" #FALSE# ", english, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u"#true#", english, 0, mismatch, 0},
    {__LINE__, u"# TRUE#", english, 0, mismatch, 0},
    {__LINE__, u"#TRUE", english, 0, mismatch, 0},
    /* the locale's own words with VARIANT_LOCALBOOL only */
    {__LINE__, u"Vrai", french, VARIANT_LOCALBOOL, S_OK, VARIANT_TRUE},
    {__LINE__, u" vRAI ", french, VARIANT_LOCALBOOL, S_OK, VARIANT_TRUE},
    {__LINE__, u"FAUX", french, VARIANT_LOCALBOOL | VARIANT_ALPHABOOL, S_OK, VARIANT_FALSE},
    {__LINE__, u"Vrai", french, 0, mismatch, 0},
    {__LINE__, u"Vrai", french, VARIANT_ALPHABOOL, mismatch, 0},
    {__LINE__, u"Prawda", polish, VARIANT_LOCALBOOL, S_OK, VARIANT_TRUE},
    {__LINE__, u"PRAWDA", polish, VARIANT_LOCALBOOL, S_OK, VARIANT_TRUE},
    {__LINE__, u"Fa\u0142sz", polish, VARIANT_LOCALBOOL, S_OK, VARIANT_FALSE},
    {__LINE__, u"FA\u0141SZ", polish, VARIANT_LOCALBOOL, S_OK, VARIANT_FALSE},
    {__LINE__, u"fa\u0142sz\u00a0", polish, VARIANT_LOCALBOOL, mismatch, 0},
    {__LINE__, u"Falsz", polish, VARIANT_LOCALBOOL, mismatch, 0},
    {__LINE__, u"Fa\u0142sz", polish, 0, mismatch, 0},
    {__LINE__, u"Faux", polish, VARIANT_LOCALBOOL, mismatch, 0},
    {__LINE__, u"Fa\u0142sz", french, VARIANT_LOCALBOOL, mismatch, 0},
    {__LINE__, u"Faux", english, VARIANT_LOCALBOOL, mismatch, 0},
    {__LINE__, u"Vrai", french | (1 << 16), VARIANT_LOCALBOOL, S_OK, VARIANT_TRUE},
    /* a language without words of its own has the English ones */
    {__LINE__, u"True", german, VARIANT_LOCALBOOL, S_OK, VARIANT_TRUE},
    {__LINE__, u"Wahr", german, VARIANT_LOCALBOOL, mismatch, 0},
    /* numbers: zero is false, any other value true */
    {__LINE__, u"0", english, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u" -0.000 ", english, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u"(0)", english, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u"0e99", english, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u"0.0000000000000000000000000000000000000000000000000000000000000000000001", english, 0, S_OK,
     VARIANT_TRUE},
    {__LINE__, u"1e999", english, 0, S_OK, VARIANT_TRUE},
    {__LINE__, u"-1", english, 0, S_OK, VARIANT_TRUE},
    {__LINE__, u"2", english, 0, S_OK, VARIANT_TRUE},
    {__LINE__, u"&H0", english, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u"&HFF", english, 0, S_OK, VARIANT_TRUE},
    {__LINE__, u"0,5", french, 0, S_OK, VARIANT_TRUE},
    {__LINE__, u"0,0", polish, 0, S_OK, VARIANT_FALSE},
    {__LINE__, u"0.1", polish, 0, mismatch, 0},
    {__LINE__, u"0.1", french, 0, mismatch, 0},
    {__LINE__, u"0.1", english, 0, S_OK, VARIANT_TRUE},
    /* anything else */
    {__LINE__, u"", english, 0, mismatch, 0},
    {__LINE__, u"   ", english, 0, mismatch, 0},
    {__LINE__, u"Yes", english, 0xFFFFFFFF, mismatch, 0},
    {__LINE__, u"On", english, 0xFFFFFFFF, mismatch, 0},
    {__LINE__, u"1 2", english, 0, mismatch, 0},
    {__LINE__, u"True1", english, 0, mismatch, 0},
    {__LINE__, nullptr, english, 0, mismatch, 0},
};

// Covers words and numeric strings in one loop, since VarBoolFromStr takes both.
void words_and_numbers()
{
    for (const text_case &c : texts) {
        // Set anew for each row, so that a value written by an earlier row cannot hide a missing
        // or unwanted write.
        VARIANT_BOOL out = untouched;
        HRESULT hr = VarBoolFromStr(c.text, c.lcid, c.flags, &out);
        // Choosing by the actual hr is sound because the first half already requires it to equal
        // the expected one. A mismatch row thus passes only with 0x1234 still in place.
        bool ok = hr == c.hr && out == (hr == S_OK ? c.value : untouched);
        // Called directly with the row's line, so the report names the table entry.
        check::that(ok, __FILE__, c.line,
                    "VarBoolFromStr: hr " + std::to_string((unsigned long)hr) + ", out " + std::to_string(out));
    }
}

// The inputs are picked so that a conversion through a narrower or whole-number type would give
// the wrong answer. 0x100000000 has 32 zero low bits, and 1e-45f and 4.94e-324 are the smallest
// float and double above zero, which rounding would turn into 0. All of these must be true, while
// -0.0f must be false.
void numbers()
{
    struct row {
        int line;
        HRESULT hr;
        VARIANT_BOOL value;
        // The lambdas capture nothing, so they convert to this plain function pointer, and one
        // table can hold calls with different argument types.
        HRESULT (*call)(VARIANT_BOOL *);
    } rows[] = {
        {__LINE__, S_OK, VARIANT_TRUE, [](VARIANT_BOOL *o) { return VarBoolFromUI4(0x80000000u, o); }},
        {__LINE__, S_OK, VARIANT_TRUE, [](VARIANT_BOOL *o) { return VarBoolFromUI8(0x8000000000000000ull, o); }},
        {__LINE__, S_OK, VARIANT_TRUE, [](VARIANT_BOOL *o) { return VarBoolFromI8(0x100000000ll, o); }},
        {__LINE__, S_OK, VARIANT_TRUE, [](VARIANT_BOOL *o) { return VarBoolFromUI2(0x8000, o); }},
        {__LINE__, S_OK, VARIANT_TRUE, [](VARIANT_BOOL *o) { return VarBoolFromR4(1e-45f, o); }},
        {__LINE__, S_OK, VARIANT_FALSE, [](VARIANT_BOOL *o) { return VarBoolFromR4(-0.0f, o); }},
        {__LINE__, S_OK, VARIANT_TRUE, [](VARIANT_BOOL *o) { return VarBoolFromR8(-INFINITY, o); }},
        {__LINE__, S_OK, VARIANT_TRUE, [](VARIANT_BOOL *o) { return VarBoolFromDate(4.9406564584124654e-324, o); }},
        {__LINE__, S_OK, VARIANT_TRUE,
         [](VARIANT_BOOL *o) {
             CY c;
             // A CY counts ten-thousandths, so this is 0.0001: true, although it rounds to 0 in
             // whole units.
             c.int64 = 1;
             return VarBoolFromCy(c, o);
         }},
        {__LINE__, S_OK, VARIANT_TRUE,
         [](VARIANT_BOOL *o) {
             CY c;
             // Only the upper 32 bits hold anything, so a test of the low half alone would call
             // this false.
             c.int64 = 0x100000000ll;
             return VarBoolFromCy(c, o);
         }},
        /* a decimal is validated first, then only its magnitude counts */
        {__LINE__, S_OK, VARIANT_FALSE,
         [](VARIANT_BOOL *o) {
             // A zero with a sign and the largest scale. Both are valid and neither makes it
             // anything but zero, so the answer is false.
             DECIMAL d = {};
             d.scale = 28;
             d.sign = DECIMAL_NEG;
             return VarBoolFromDec(&d, o);
         }},
        {__LINE__, S_OK, VARIANT_TRUE,
         [](VARIANT_BOOL *o) {
             // 1 at scale 28 is 10^-28, the smallest DECIMAL above zero, and must not be rounded
             // away.
             DECIMAL d = {};
             d.scale = 28;
             d.Lo64 = 1;
             return VarBoolFromDec(&d, o);
         }},
        {__LINE__, E_INVALIDARG, 0,
         [](VARIANT_BOOL *o) {
             // The largest valid scale is 28. The magnitude is zero, so without the check on the
             // scale this would come back as false with S_OK.
             DECIMAL d = {};
             d.scale = 29;
             return VarBoolFromDec(&d, o);
         }},
        {__LINE__, E_INVALIDARG, 0,
         [](VARIANT_BOOL *o) {
             // The sign byte may be 0 or DECIMAL_NEG (0x80). 0x81 has the negative bit and a stray
             // one, and must be refused even though the magnitude of 1 would make it true.
             DECIMAL d = {};
             d.sign = 0x81;
             d.Lo64 = 1;
             return VarBoolFromDec(&d, o);
         }},
        {__LINE__, E_INVALIDARG, 0, [](VARIANT_BOOL *o) { return VarBoolFromDec(nullptr, o); }},
    };
    for (const row &r : rows) {
        VARIANT_BOOL out = untouched;
        HRESULT hr = r.call(&out);
        // The same rule as for strings: the row's value after S_OK, the marker after a failure
        // such as E_INVALIDARG.
        bool ok = hr == r.hr && out == (hr == S_OK ? r.value : untouched);
        check::that(ok, __FILE__, r.line, "hr " + std::to_string((unsigned long)hr) + ", out " + std::to_string(out));
    }
}

/* A boolean changed to a string is a word with VARIANT_ALPHABOOL (English)
   or VARIANT_LOCALBOOL (the locale's), digits without them. */
void words_out()
{
    // With both flags set the locale's word wins, so French gives "Vrai". German and locale 0 fall
    // back to the English word. The Polish row passes 1 instead of -1: a boolean other than zero
    // counts as true. Without flags VARIANT_TRUE appears as its number, "-1".
    struct row {
        int line;
        VARIANT_BOOL value;
        LCID lcid;
        USHORT flags;
        const char16_t *text;
    } rows[] = {
        {__LINE__, VARIANT_TRUE, english, VARIANT_ALPHABOOL, u"True"},
        {__LINE__, VARIANT_FALSE, french, VARIANT_ALPHABOOL, u"False"},
        {__LINE__, VARIANT_FALSE, french, VARIANT_LOCALBOOL, u"Faux"},
        {__LINE__, VARIANT_TRUE, french, VARIANT_LOCALBOOL | VARIANT_ALPHABOOL, u"Vrai"},
        {__LINE__, VARIANT_FALSE, polish, VARIANT_LOCALBOOL, u"Fa\u0142sz"},
        {__LINE__, 1, polish, VARIANT_LOCALBOOL, u"Prawda"},
        {__LINE__, VARIANT_TRUE, german, VARIANT_LOCALBOOL, u"True"},
        {__LINE__, VARIANT_TRUE, 0, VARIANT_LOCALBOOL, u"True"},
        {__LINE__, VARIANT_TRUE, english, 0, u"-1"},
        {__LINE__, VARIANT_FALSE, french, 0, u"0"},
    };
    for (const row &r : rows) {
        VARIANT src, dst;
        // Both must be initialised before use: VariantChangeTypeEx releases what the destination
        // holds before it writes there, and stack garbage could look like a string to free.
        VariantInit(&src);
        VariantInit(&dst);
        V_VT(&src) = VT_BOOL;
        V_BOOL(&src) = r.value;
        HRESULT hr = VariantChangeTypeEx(&dst, &src, r.lcid, r.flags, VT_BSTR);
        // The pointer is tested before a string is built from it. That string stops at the first
        // zero, so SysStringLen also compares the stored length: "Faux" must have exactly 4
        // characters, with nothing after them.
        bool ok = hr == S_OK && V_VT(&dst) == VT_BSTR && V_BSTR(&dst) && std::u16string(V_BSTR(&dst)) == r.text &&
                  SysStringLen(V_BSTR(&dst)) == std::u16string(r.text).size();
        check::that(ok, __FILE__, r.line, "VT_BOOL to VT_BSTR: hr " + std::to_string((unsigned long)hr));
        // Frees the BSTR that the conversion allocated. The source holds a plain boolean and owns
        // nothing.
        VariantClear(&dst);
    }
}

} // namespace

// The three tests share no changing state, so their order is free. The summary's result becomes
// the exit status.
int main()
{
    words_and_numbers();
    numbers();
    words_out();
    return check::summary("oleaut32_boolean");
}
