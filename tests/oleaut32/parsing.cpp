// VarParseNumFromStr and VarNumFromParseNum: the description of a parsed
// number (digits, power of ten, flags, characters used), the bytes of the
// digit array left alone (never one past the caller's capacity), the type
// and value chosen from a type mask, and hexadecimal texts in the signed
// targets.
#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <string>
#include <vector>

#include "check.h"

namespace {

// The digit array is filled with 0xFF before a parse, and no digit goes above 15, so 255 at an
// index proves the parser wrote nothing there.
const int FF = 255;

// One text with its input flags and capacity, then the description it must give. The columns from
// digits to pwr10 are compared only when hr is S_OK; the byte list is compared for a failing parse
// too.
struct parse_case {
    int line;
    const char16_t *text;
    ULONG in_flags;
    // Goes into cDig on entry, where the parser reads the room it has. It must not exceed the 128
    // bytes that parse_cases really provides.
    int capacity;
    HRESULT hr;
    // Significant digits reported, which can be fewer than the digits stored: "10" reports one
    // digit with a power of ten of 1, although a 0 is stored after the 1.
    int digits;
    ULONG out_flags;
    // Characters consumed from the start of the text. Parsing may stop early and still succeed:
    // "1e" with EX uses only the 1, as no digit follows the e.
    int used;
    // Bits per digit: 4 for hexadecimal, 3 for octal, 0 for a decimal number.
    int shift;
    // The power that scales the reported digits, taken as an integer: "1.5e20" gives digits 1 5,
    // so 15 times 10^19.
    int pwr10;
    // Only the listed indexes are compared. A list without a closing FF says nothing of the byte
    // after it: one row for "10" lists just the 1, another lists 1, 0, FF and so also pins the
    // stored zero and the end of writing.
    std::vector<int> bytes; /* the digit array from index 0; FF: untouched */
};

// __LINE__ expands where the row is written, so a failure is reported at that row and not at the
// loop. The digit bytes come last because they vary in number and reach the braces as a variadic
// list with its commas.
#define P(text, in, cap, hr, dig, out, used, shift, pwr, ...) \
    {__LINE__, text, in, cap, hr, dig, out, used, shift, pwr, {__VA_ARGS__}}

// Short names keep each table row on one line. NEG and INX appear only among the expected output
// flags, UA only among the input flags: it demands that the whole text be used and is not reported
// back.
const ULONG LW = NUMPRS_LEADING_WHITE, TW = NUMPRS_TRAILING_WHITE, LP = NUMPRS_LEADING_PLUS,
            TP = NUMPRS_TRAILING_PLUS, LM = NUMPRS_LEADING_MINUS, TM = NUMPRS_TRAILING_MINUS, HO = NUMPRS_HEX_OCT,
            PA = NUMPRS_PARENS, DE = NUMPRS_DECIMAL, TH = NUMPRS_THOUSANDS, CU = NUMPRS_CURRENCY,
            EX = NUMPRS_EXPONENT, UA = NUMPRS_USE_ALL, NEG = NUMPRS_NEG, INX = NUMPRS_INEXACT;
// The trailing underscore keeps this result code apart from TM, the trailing minus flag, which
// stands in the same rows.
const HRESULT TM_ = DISP_E_TYPEMISMATCH;

// Runs each text through VarParseNumFromStr alone, with a fresh description and digit array per
// row, so no row depends on another. The null arguments are tried at the end.
void parse_cases()
{
    // Two rows worked through. "123456" with room for 3 stores 1 2 3, drops three integer digits,
    // so the power of ten is 3, and sets INEXACT as the dropped ones are not zero. " -1,234.50e1 "
    // is 123450 with two decimals and an exponent of 1, a power of -1; the last zero is then not
    // counted, which leaves five digits, 12345, and a power of 0.
    static const parse_case cases[] = {
        /* digits, trailing zeros, capacity */
        P(u"7", 0, 128, S_OK, 1, 0, 1, 0, 0, 7, FF),
        P(u"10", 0, 128, S_OK, 1, 0, 2, 0, 1, 1),
        P(u"0100", 0, 128, S_OK, 1, 0, 4, 0, 2, 1, 0, 0, FF),
        P(u"11", 0, 1, S_OK, 1, INX, 2, 0, 1, 1, FF),
        P(u"10", 0, 1, S_OK, 1, 0, 2, 0, 1, 1, FF),
        P(u"01", 0, 1, S_OK, 1, 0, 2, 0, 0, 1, FF),
        P(u"000", 0, 128, S_OK, 1, 0, 3, 0, 0, 0, FF),
        P(u"123456", 0, 3, S_OK, 3, INX, 6, 0, 3, 1, 2, 3, FF),
        P(u"123000", 0, 3, S_OK, 3, 0, 6, 0, 3, 1, 2, 3, FF),
        /* no room at all: never more digits reported than stored */
        P(u"0", 0, 0, S_OK, 0, 0, 1, 0, 0, FF),
        P(u"0", 0, 1, S_OK, 1, 0, 1, 0, 0, 0, FF),
        P(u"00", 0, 1, S_OK, 1, 0, 2, 0, 0, 0, FF),
        P(u"0.00", DE, 1, S_OK, 1, DE, 4, 0, 0, 0, FF),
        P(u"000", 0, 0, S_OK, 0, 0, 3, 0, 0, FF),
        P(u"7", 0, 0, S_OK, 0, INX, 1, 0, 1, FF),
        /* nothing to parse */
        P(u"a", 0, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"", NUMPRS_STD, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u" ", NUMPRS_STD, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"-", NUMPRS_STD, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u".", NUMPRS_STD, 128, TM_, 0, 0, 0, 0, 0, FF),
        /* white space */
        P(u" 0", 0, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u" 0", LW, 128, S_OK, 1, LW, 2, 0, 0, 0, FF),
        P(u"\t0", LW, 128, S_OK, 1, LW, 2, 0, 0, 0, FF),
        P(u"0 ", 0, 128, S_OK, 1, 0, 1, 0, 0, 0, FF),
        P(u"0 ", TW, 128, S_OK, 1, TW, 2, 0, 0, 0, FF),
        P(u" 0 ", LW | TW, 128, S_OK, 1, LW | TW, 3, 0, 0, 0, FF),
        /* signs: one only, leading or trailing */
        P(u"+0", 0, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"+0", LP, 128, S_OK, 1, LP, 2, 0, 0, 0, FF),
        P(u"0+", TP, 128, S_OK, 1, TP, 2, 0, 0, 0, FF),
        P(u"+0+", LP | TP, 128, S_OK, 1, LP, 2, 0, 0, 0, FF),
        P(u"-0", LM, 128, S_OK, 1, LM | NEG, 2, 0, 0, 0, FF),
        P(u"0-", TM, 128, S_OK, 1, TM | NEG, 2, 0, 0, 0, FF),
        P(u"-0-", LM | TM, 128, S_OK, 1, LM | NEG, 2, 0, 0, 0, FF),
        P(u"+ 0 ", LW | LP, 128, S_OK, 1, LW | LP, 3, 0, 0, 0, FF),
        P(u" + 0", LW | LP, 128, S_OK, 1, LW | LP, 4, 0, 0, 0, FF),
        P(u"+ +0", LW | LP, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"-+1", NUMPRS_STD, 128, TM_, 0, 0, 0, 0, 0, FF),
        /* hexadecimal and octal */
        P(u"0x0", HO, 128, S_OK, 1, 0, 1, 0, 0, 0, FF),
        P(u"FE", HO, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"&HF800", HO, 128, S_OK, 4, HO, 6, 4, 0, 15, 8, 0, 0, FF),
        P(u"&h0abcd", HO, 128, S_OK, 4, HO, 7, 4, 0, 10, 11, 12, 13, FF),
        P(u"&hfe9", HO, 128, S_OK, 3, HO, 5, 4, 0, 15, 14, 9, FF),
        P(u"&HFE9", HO, 128, S_OK, 3, HO, 5, 4, 0, 15, 14, 9, FF),
        P(u"&o79", 0, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u".9", DE, 128, S_OK, 1, DE, 2, 0, -1, 9, FF),
        P(u".0", DE, 128, S_OK, 1, DE, 2, 0, 0, 0, FF),
        P(u"9", 0, 128, S_OK, 1, 0, 1, 0, 0, 9, FF),
        P(u"&O300", HO, 128, S_OK, 3, HO, 5, 3, 0, 3, 0, 0, FF),
        P(u"&o0777", HO, 128, S_OK, 3, HO, 6, 3, 0, 7, 7, 7, FF),
        P(u"&o128", HO, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"&H", HO, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"&HF", 0, 128, TM_, 0, 0, 0, 0, 0, FF),
        /* parentheses */
        P(u"()", PA, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"0()", PA, 128, S_OK, 1, 0, 1, 0, 0, 0, FF),
        P(u"(0)", PA, 128, S_OK, 1, PA | NEG, 3, 0, 0, 0, FF),
        P(u"(1", PA, 128, TM_, 0, 0, 0, 0, 0, 1, FF),
        /* thousands, currency, decimal point, exponent */
        P(u"1,000", TH, 128, S_OK, 1, TH, 5, 0, 3, 1),
        P(u"1,000.0", TH, 128, S_OK, 1, TH, 5, 0, 3, 1),
        P(u"$11", 0, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"$11", CU, 128, S_OK, 2, CU, 3, 0, 0, 1, 1, FF),
        P(u"11$", CU, 128, S_OK, 2, CU, 3, 0, 0, 1, 1, FF),
        P(u"$11.1", DE | CU, 128, S_OK, 3, DE | CU, 5, 0, -1, 1, 1, 1, FF),
        P(u"$1,234", TH | CU, 128, S_OK, 4, TH | CU, 6, 0, 0, 1, 2, 3, 4, FF),
        P(u"1.1", DE, 128, S_OK, 2, DE, 3, 0, -1, 1, 1, FF),
        P(u"1.", DE, 128, S_OK, 1, DE, 2, 0, 0, 1, FF),
        P(u"1.1.", DE, 128, S_OK, 2, DE, 3, 0, -1, 1, 1, FF),
        P(u"0.001", DE, 128, S_OK, 1, DE, 5, 0, -3, 1, FF),
        P(u"1.100", DE, 128, S_OK, 2, DE, 5, 0, -1, 1, 1),
        P(u"1e1", 0, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        P(u"1e1", EX, 128, S_OK, 1, EX, 3, 0, 1, 1, FF),
        P(u"1e-1", EX, 128, S_OK, 1, EX, 4, 0, -1, 1, FF),
        P(u"1e+01", EX, 128, S_OK, 1, EX, 5, 0, 1, 1, FF),
        P(u"1e", EX, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        P(u"1.5e20", DE | EX, 128, S_OK, 2, DE | EX, 6, 0, 19, 1, 5),
        P(u"1.5e-20", DE | EX, 128, S_OK, 2, DE | EX, 7, 0, -21, 1, 5),
        /* the whole text */
        P(u"0", UA, 128, S_OK, 1, 0, 1, 0, 0, 0, FF),
        P(u"0 ", UA, 128, TM_, 0, 0, 0, 0, 0, 0, FF),
        P(u"0 ", TW | UA, 128, S_OK, 1, TW, 2, 0, 0, 0, FF),
        P(u"-0.51", NUMPRS_STD, 128, S_OK, 2, LM | DE | NEG, 5, 0, -2, 5, 1),
        P(u" -1,234.50e1 ", NUMPRS_STD, 128, S_OK, 5, LW | LM | TH | DE | EX | TW | NEG, 13, 0, 0, 1, 2, 3, 4, 5, 0),
        /* the trailing zeros stored, and not a byte after them */
        P(u"10", 0, 128, S_OK, 1, 0, 2, 0, 1, 1, 0, FF),
        P(u"1,000", TH, 128, S_OK, 1, TH, 5, 0, 3, 1, 0, 0, 0, FF),
        P(u"1,000.0", TH, 128, S_OK, 1, TH, 5, 0, 3, 1, 0, 0, 0, FF),
        P(u"1.5e20", DE | EX, 128, S_OK, 2, DE | EX, 6, 0, 19, 1, 5, FF),
        P(u"1.5e-20", DE | EX, 128, S_OK, 2, DE | EX, 7, 0, -21, 1, 5, FF),
        P(u"-0.51", NUMPRS_STD, 128, S_OK, 2, LM | DE | NEG, 5, 0, -2, 5, 1, FF),
        P(u"1.500", DE, 128, S_OK, 2, DE, 5, 0, -1, 1, 5, 0, 0, FF),
        /* a text longer than the capacity: never a byte past it; the power
           of ten counts the integer digits dropped, INEXACT a non-zero one */
        P(u"123456789012", 0, 4, S_OK, 4, INX, 12, 0, 8, 1, 2, 3, 4, FF),
        P(u"99999", 0, 2, S_OK, 2, INX, 5, 0, 3, 9, 9, FF),
        P(u"10000", 0, 2, S_OK, 1, 0, 5, 0, 4, 1, 0, FF),
        P(u"0.000123456", DE, 3, S_OK, 3, DE | INX, 11, 0, -6, 1, 2, 3, FF),
        P(u"12.30000", DE, 3, S_OK, 3, DE, 8, 0, -1, 1, 2, 3, FF),
        P(u"1.0000000000000001", DE, 8, S_OK, 1, DE | INX, 18, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, FF),
        P(u"&H123456", HO, 2, S_OK, 2, HO | INX, 8, 4, 0, 1, 2, FF),
        P(u"&H120000", HO, 2, S_OK, 2, HO, 8, 4, 0, 1, 2, FF),
        P(u"&O7654321", HO, 3, S_OK, 3, HO | INX, 9, 3, 0, 7, 6, 5, FF),
        /* one trailing sign, and one currency symbol, however many follow */
        P(u"1--", TM, 128, S_OK, 1, TM | NEG, 2, 0, 0, 1, FF),
        P(u"1++", TP, 128, S_OK, 1, TP, 2, 0, 0, 1, FF),
        P(u"1+-", TP | TM, 128, S_OK, 1, TP, 2, 0, 0, 1, FF),
        P(u"1-+", TP | TM, 128, S_OK, 1, TM | NEG, 2, 0, 0, 1, FF),
        P(u"1-", TP, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        P(u"1+", TM, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        P(u"1 - ", TW | TM, 128, S_OK, 1, TW | TM | NEG, 4, 0, 0, 1, FF),
        P(u"1$$", CU, 128, S_OK, 1, CU, 2, 0, 0, 1, FF),
        P(u"$1$", CU, 128, S_OK, 1, CU, 2, 0, 0, 1, FF),
        P(u"$$1", CU, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"1$-", CU | TM, 128, S_OK, 1, CU | TM | NEG, 3, 0, 0, 1, FF),
        P(u"1-$", CU | TM, 128, S_OK, 1, CU | TM | NEG, 3, 0, 0, 1, FF),
        P(u"-$1", LM | CU, 128, S_OK, 1, LM | CU | NEG, 3, 0, 0, 1, FF),
        P(u"$-1", LM | CU, 128, S_OK, 1, LM | CU | NEG, 3, 0, 0, 1, FF),
        P(u"--1", LM, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"++1", LP, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"-1", LP, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"+1", LM, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"(1))", PA, 128, S_OK, 1, PA | NEG, 3, 0, 0, 1, FF),
        P(u"1)", PA, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        P(u"(1)", 0, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"($1)", PA | CU, 128, S_OK, 1, PA | CU | NEG, 4, 0, 0, 1, FF),
        /* white space of every kind */
        P(u"\n\r\v\f 1", LW, 128, S_OK, 1, LW, 6, 0, 0, 1, FF),
        P(u"1\t\n\r\v\f ", TW, 128, S_OK, 1, TW, 7, 0, 0, 1, FF),
        P(u"1\t", 0, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        /* thousands separators after the first digit only; none checks the
           grouping */
        P(u"1,000,000", TH, 128, S_OK, 1, TH, 9, 0, 6, 1, 0, 0, 0, 0, 0, 0, FF),
        P(u"1,2", TH, 128, S_OK, 2, TH, 3, 0, 0, 1, 2, FF),
        P(u"1,", TH, 128, S_OK, 1, TH, 2, 0, 0, 1, FF),
        P(u",1", TH, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"1,000", 0, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        P(u"1,000.5", TH | DE, 128, S_OK, 5, TH | DE, 7, 0, -1, 1, 0, 0, 0, 5, FF),
        P(u"0,001", TH, 128, S_OK, 1, TH, 5, 0, 0, 1, FF),
        /* decimal points */
        P(u".5", DE, 128, S_OK, 1, DE, 2, 0, -1, 5, FF),
        P(u"1.5", 0, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        P(u"0.0", DE, 128, S_OK, 1, DE, 3, 0, 0, 0, FF),
        P(u"00.0500", DE, 128, S_OK, 1, DE, 7, 0, -2, 5, 0, 0, FF),
        P(u"1..", DE, 128, S_OK, 1, DE, 2, 0, 0, 1, FF),
        P(u".e1", DE | EX, 128, TM_, 0, 0, 0, 0, 0, FF),
        /* exponents */
        P(u"1E5", EX, 128, S_OK, 1, EX, 3, 0, 5, 1, FF),
        P(u"1e+", EX, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        P(u"1e-", EX, 128, S_OK, 1, 0, 1, 0, 0, 1, FF),
        P(u"1e-0", EX, 128, S_OK, 1, EX, 4, 0, 0, 1, FF),
        P(u"1.e2", DE | EX, 128, S_OK, 1, DE | EX, 4, 0, 2, 1, FF),
        P(u"10e-1", EX, 128, S_OK, 1, EX, 5, 0, 0, 1, 0, FF),
        P(u"0e5", EX, 128, S_OK, 1, EX, 3, 0, 0, 0, FF),
        P(u"2.5e-3", DE | EX, 128, S_OK, 2, DE | EX, 6, 0, -4, 2, 5, FF),
        P(u"12e12", EX, 128, S_OK, 2, EX, 5, 0, 12, 1, 2, FF),
        P(u"e5", EX, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"1e5e5", EX, 128, S_OK, 1, EX, 3, 0, 5, 1, FF),
        /* hexadecimal and octal: their own digits, no point, no exponent */
        P(u"&H1e2", HO | EX, 128, S_OK, 3, HO, 5, 4, 0, 1, 14, 2, FF),
        P(u"&H1.5", HO | DE, 128, S_OK, 1, HO, 3, 4, 0, 1, FF),
        P(u"&H1G", HO, 128, S_OK, 1, HO, 3, 4, 0, 1, FF),
        P(u"&H00F", HO, 128, S_OK, 1, HO, 5, 4, 0, 15, FF),
        P(u"&H0", HO, 128, S_OK, 1, HO, 3, 4, 0, 0, FF),
        P(u"&HF0", HO, 128, S_OK, 2, HO, 4, 4, 0, 15, 0, FF),
        P(u"-&HFF", LM | HO, 128, S_OK, 2, LM | HO | NEG, 5, 4, 0, 15, 15, FF),
        P(u"&HF-", HO | TM, 128, S_OK, 1, HO | TM | NEG, 4, 4, 0, 15, FF),
        P(u"&o8", HO, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"&o79", HO, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"&o7a", HO, 128, S_OK, 1, HO, 3, 3, 0, 7, FF),
        P(u"&o7 ", HO | TW, 128, S_OK, 1, HO | TW, 4, 3, 0, 7, FF),
        P(u"&", HO, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"&x1", HO, 128, TM_, 0, 0, 0, 0, 0, FF),
        P(u"1x", UA, 128, TM_, 0, 0, 0, 0, 0, 1, FF),
        P(u"$1", UA | CU, 128, S_OK, 1, CU, 2, 0, 0, 1, FF),
    };
    for (const parse_case &c : cases) {
        BYTE digits[128];
        // This fill is what the FF entries of the byte lists are compared with; without it a stray
        // write could not be told from old stack contents.
        std::memset(digits, 0xFF, sizeof(digits));
        NUMPARSE np;
        // Filling the description as well makes an output field the parser forgets to set show up:
        // the flags would have every bit set and cchUsed would be -1, where a zeroed structure
        // would look like a valid answer.
        std::memset(&np, 0xFF, sizeof(np));
        // cDig works both ways: the capacity on entry, the number of digits reported on return. It
        // therefore has to be set again before each parse.
        np.cDig = c.capacity;
        np.dwInFlags = c.in_flags;
        // 1033 is 0x0409, US English, which fixes the comma, the period and the dollar sign the
        // rows use. LOCALE_NOUSEROVERRIDE keeps a user's own regional settings from changing them.
        HRESULT hr = VarParseNumFromStr(c.text, 1033, LOCALE_NOUSEROVERRIDE, &np, digits);
        std::string what = "case at line " + std::to_string(c.line);
        // With the wrong result code the other columns would only add misleading failures, so the
        // row ends here.
        if (!check::that(hr == c.hr, __FILE__, c.line, what + ": hr " + std::to_string((unsigned long)hr)))
            continue;
        // The columns after hr are not looked at for a failing row, since its description has no
        // agreed meaning.
        if (hr == S_OK) {
            // dwInFlags must come back as it was given; the parser reports what it met in
            // dwOutFlags only. The fields share one check, and the message prints the ones the
            // parser writes.
            check::that(np.cDig == c.digits && np.dwInFlags == c.in_flags && np.dwOutFlags == c.out_flags &&
                            np.cchUsed == c.used && np.nBaseShift == c.shift && np.nPwr10 == c.pwr10,
                        __FILE__, c.line,
                        what + ": cDig " + std::to_string(np.cDig) + " out 0x" + std::to_string(np.dwOutFlags) +
                            " used " + std::to_string(np.cchUsed) + " shift " + std::to_string(np.nBaseShift) +
                            " pwr " + std::to_string(np.nPwr10));
        }
        // Runs for failing rows too. "(1" is refused for its missing parenthesis after the digit
        // was read, so a 1 stays in the array, while "a" must leave even index 0 alone.
        for (size_t i = 0; i < c.bytes.size(); i++)
            check::that(digits[i] == c.bytes[i], __FILE__, c.line,
                        what + ": digit " + std::to_string(i) + " is " + std::to_string(digits[i]));
    }
    // Each of the three calls has a single null argument, so each pointer is shown to be refused
    // on its own. np announces a capacity of zero here, and a null digit array is still an error.
    NUMPARSE np = {};
    BYTE digits[4];
    CHECK(VarParseNumFromStr(nullptr, 1033, 0, &np, digits) == E_INVALIDARG);
    CHECK(VarParseNumFromStr(u"1", 1033, 0, nullptr, digits) == E_INVALIDARG);
    CHECK(VarParseNumFromStr(u"1", 1033, 0, &np, nullptr) == E_INVALIDARG);
}

// A hand-made parse description, the types allowed and the variant that must result. Building the
// description directly reaches inputs that are awkward to write as text, such as a power of ten of
// two thousand million.
struct number_case {
    int line;
    // The magnitude only, first digit most significant; the sign comes from flags. "25" with a
    // pwr10 of -1 is 2.5.
    const char *digits; /* one character per digit */
    // Output flags as the parser would leave them. Of these the rows use NUMPRS_NEG and
    // NUMPRS_INEXACT.
    ULONG flags;
    int pwr10;
    // The VTBIT_ set of types the conversion may choose from. When several can hold the number,
    // the row also pins which one wins.
    ULONG mask;
    HRESULT hr;
    VARTYPE vt;
    // Currency counts ten-thousandths, so 1 is written 10000. For VT_UI8 this holds the 64 bits
    // read as signed: 18446744073709551615 is written -1 and 2^63 as -9223372036854775807ll - 1.
    // For VT_DECIMAL it is the low 64 bits of the mantissa.
    long long value; /* integers and currency (scaled) */
    double real;     /* VT_R4 and VT_R8 */
};

// Records the line of the row, as P does, so that a failure names the row itself.
#define N(d, flags, pwr, mask, hr, vt, value, real) {__LINE__, d, flags, pwr, mask, hr, vt, value, real}

// All eight integer types and nothing else, so that a number has to fit one of them, rounded if it
// has a fraction, or overflow.
const ULONG INTS = VTBIT_I1 | VTBIT_UI1 | VTBIT_I2 | VTBIT_UI2 | VTBIT_I4 | VTBIT_UI4 | VTBIT_I8 | VTBIT_UI8;

// Runs each description through VarNumFromParseNum alone. The integer rows pin the choice of the
// narrowest type that fits, signed before unsigned at each width: 128 becomes VT_UI1, 256 VT_I2,
// 32768 VT_UI2 and -32769 VT_I4.
void number_cases()
{
    // The edge rows turn on rounding before the range check. 92233720368547758065 at 10^-5 is
    // 9223372036854775806.5 ten-thousandths, a tie that goes to the even ...806 and fits; with
    // ...8075 the tie goes up to ...808, one beyond the currency range. In the same way
    // 18446744073709551615.5 rounds to 2^64 and overflows VT_UI8, while ...615.4 rounds down and
    // fits.
    static const number_case cases[] = {
        N("1", 0, 0, VTBIT_I1 | VTBIT_UI1, S_OK, VT_I1, 1, 0),
        N("1", 0, 0, VTBIT_UI1 | VTBIT_I2, S_OK, VT_UI1, 1, 0),
        N("128", 0, 0, INTS, S_OK, VT_UI1, 128, 0),
        N("256", 0, 0, INTS, S_OK, VT_I2, 256, 0),
        N("32768", 0, 0, INTS, S_OK, VT_UI2, 32768, 0),
        N("128", NUMPRS_NEG, 0, INTS, S_OK, VT_I1, -128, 0),
        N("32769", NUMPRS_NEG, 0, INTS, S_OK, VT_I4, -32769, 0),
        N("4", 0, 9, INTS, S_OK, VT_UI4, 4000000000ll, 0),
        N("5", 0, 9, INTS, S_OK, VT_I8, 5000000000ll, 0),
        N("9223372036854775808", 0, 0, INTS, S_OK, VT_UI8,
          -9223372036854775807ll - 1, 0),
        N("2", 0, 19, INTS, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("1", NUMPRS_NEG, 0, VTBIT_UI1, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("6", NUMPRS_NEG, -1, VTBIT_UI1, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("5", NUMPRS_NEG, -1, VTBIT_UI1, S_OK, VT_UI1, 0, 0),
        N("25", 0, -1, VTBIT_I2, S_OK, VT_I2, 2, 0),
        N("35", 0, -1, VTBIT_I2, S_OK, VT_I2, 4, 0),
        N("1", 0, 0, VTBIT_R4, S_OK, VT_R4, 0, 1.0),
        N("1", 0, 0, VTBIT_R8, S_OK, VT_R8, 0, 1.0),
        N("1", 0, 0, VTBIT_R4 | VTBIT_R8, S_OK, VT_R4, 0, 1.0),
        N("1", 0, 0, VTBIT_R8 | VTBIT_CY, S_OK, VT_R8, 0, 1.0),
        N("1", 0, 0, VTBIT_CY, S_OK, VT_CY, 10000, 0),
        N("1", 0, 0, VTBIT_CY | VTBIT_DECIMAL, S_OK, VT_CY, 10000, 0),
        N("15", 0, -1, INTS | VTBIT_R8, S_OK, VT_R8, 0, 1.5),
        N("6", 0, -1, VTBIT_R8, S_OK, VT_R8, 0, 0.6),
        N("12345", NUMPRS_NEG, -5, VTBIT_CY, S_OK, VT_CY, -1234, 0), /* -0.12345: half to even */
        N("1", 0, 400, VTBIT_R8, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        /* the largest float and a value that rounds to it are floats; one
           that rounds beyond it is not */
        N("34028234663852885981170418348451692544", 0, 1, VTBIT_R4, S_OK, VT_R4, 0, 3.4028234663852886e38),
        N("340282347", 0, 30, VTBIT_R4, S_OK, VT_R4, 0, 3.40282347e38),
        N("340282347", 0, 30, VTBIT_R4 | VTBIT_R8, S_OK, VT_R4, 0, 3.40282347e38),
        N("34028234663852885981170418348451692544", NUMPRS_NEG, 1, VTBIT_R4, S_OK, VT_R4, 0,
          -3.4028234663852886e38),
        N("35", 0, 37, VTBIT_R4, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("35", 0, 37, VTBIT_R4 | VTBIT_R8, S_OK, VT_R8, 0, 3.5e38),
        /* a zero or a huge power of ten from the caller costs no time */
        N("0", 0, 2000000000, INTS, S_OK, VT_I1, 0, 0),
        N("0", 0, 30, VTBIT_DECIMAL, S_OK, VT_DECIMAL, 0, 0),
        N("00", NUMPRS_NEG, 2000000000, VTBIT_DECIMAL, S_OK, VT_DECIMAL, 0, 0),
        N("0", 0, 29, VTBIT_CY | VTBIT_DECIMAL, S_OK, VT_CY, 0, 0),
        N("0", 0, 400, VTBIT_R8, S_OK, VT_R8, 0, 0.0),
        N("1", 0, 2000000000, INTS, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("1", 0, -2000000000, VTBIT_I4, S_OK, VT_I4, 0, 0),
        /* currency alone: its range to the last ten-thousandth, halves to
           even, and nothing else to fall back on */
        N("9223372036854775807", 0, -4, VTBIT_CY, S_OK, VT_CY, 9223372036854775807ll, 0),
        N("9223372036854775808", 0, -4, VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("9223372036854775808", NUMPRS_NEG, -4, VTBIT_CY, S_OK, VT_CY, -9223372036854775807ll - 1, 0),
        N("9223372036854775809", NUMPRS_NEG, -4, VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("92233720368547758075", 0, -5, VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("92233720368547758065", 0, -5, VTBIT_CY, S_OK, VT_CY, 9223372036854775806ll, 0),
        N("922337203685478", 0, 0, VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("922337203685477", 0, 0, VTBIT_CY, S_OK, VT_CY, 9223372036854770000ll, 0),
        N("1", 0, 15, VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("1", 0, 14, VTBIT_CY, S_OK, VT_CY, 1000000000000000000ll, 0),
        N("5", 0, -5, VTBIT_CY, S_OK, VT_CY, 0, 0),
        N("15", 0, -5, VTBIT_CY, S_OK, VT_CY, 2, 0),
        N("251", 0, -6, VTBIT_CY, S_OK, VT_CY, 3, 0),
        N("25", NUMPRS_NEG, -5, VTBIT_CY, S_OK, VT_CY, -2, 0),
        N("9223372036854775808", 0, -4, VTBIT_CY | VTBIT_DECIMAL, S_OK, VT_DECIMAL, -9223372036854775807ll - 1, 0),
        N("9223372036854775808", 0, -4, VTBIT_I8 | VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        /* a fraction goes to a real type before any integer one */
        N("5", 0, -1, INTS | VTBIT_CY, S_OK, VT_CY, 5000, 0),
        N("5", 0, -1, INTS | VTBIT_DECIMAL, S_OK, VT_DECIMAL, 5, 0),
        N("5", 0, -1, VTBIT_I4 | VTBIT_R4, S_OK, VT_R4, 0, 0.5),
        N("50", 0, -1, VTBIT_I4 | VTBIT_R4, S_OK, VT_I4, 5, 0),
        N("5", 0, 0, VTBIT_R8 | VTBIT_DECIMAL, S_OK, VT_R8, 0, 5.0),
        /* non-zero digits dropped by the parser break a tie */
        N("25", NUMPRS_INEXACT, -1, VTBIT_I2, S_OK, VT_I2, 3, 0),
        N("25", NUMPRS_INEXACT | NUMPRS_NEG, -1, VTBIT_I2, S_OK, VT_I2, -3, 0),
        N("2", NUMPRS_INEXACT, -1, VTBIT_I2, S_OK, VT_I2, 0, 0),
        N("25", NUMPRS_INEXACT, -5, VTBIT_CY, S_OK, VT_CY, 3, 0),
        /* the first dropped digit and everything after it */
        N("2500000000000000000000000000000000001", 0, -36, VTBIT_I4, S_OK, VT_I4, 3, 0),
        N("2500000000000000000000000000000000000", 0, -36, VTBIT_I4, S_OK, VT_I4, 2, 0),
        N("24999999999999999999999999999999", 0, -31, VTBIT_I4, S_OK, VT_I4, 2, 0),
        N("26", 0, -1, VTBIT_I4, S_OK, VT_I4, 3, 0),
        N("26", NUMPRS_NEG, -1, VTBIT_I4, S_OK, VT_I4, -3, 0),
        N("9", 0, -2, VTBIT_I4, S_OK, VT_I4, 0, 0),
        N("5", 0, -1, VTBIT_I4, S_OK, VT_I4, 0, 0),
        N("51", 0, -2, VTBIT_I4, S_OK, VT_I4, 1, 0),
        /* integers of 19 and 20 digits at the 64-bit edge */
        N("18446744073709551615", 0, 0, VTBIT_UI8, S_OK, VT_UI8, -1, 0),
        N("18446744073709551616", 0, 0, VTBIT_UI8, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("1844674407370955161", 0, 1, VTBIT_UI8, S_OK, VT_UI8, -6, 0),
        N("1844674407370955162", 0, 1, VTBIT_UI8, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("184467440737095516155", 0, -1, VTBIT_UI8, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
        N("184467440737095516154", 0, -1, VTBIT_UI8, S_OK, VT_UI8, -1, 0),
        N("9223372036854775808", NUMPRS_NEG, 0, VTBIT_I8, S_OK, VT_I8, -9223372036854775807ll - 1, 0),
        N("9223372036854775809", NUMPRS_NEG, 0, VTBIT_I8 | VTBIT_UI8, DISP_E_OVERFLOW, VT_EMPTY, 0, 0),
    };
    for (const number_case &c : cases) {
        BYTE digits[128];
        // The bytes after the last digit are 255, so a conversion that read beyond cDig would take
        // in an impossible digit and miss the expected value.
        std::memset(digits, 0xFF, sizeof(digits));
        int n = static_cast<int>(strlen(c.digits));
        // Turns the characters into digit values 0 to 9, the form the parser stores. The longest
        // row has 38 digits, well inside the array.
        for (int i = 0; i < n; i++)
            digits[i] = static_cast<BYTE>(c.digits[i] - '0');
        // In order: digit count, input flags, output flags, characters used, bits per digit, power
        // of ten. The sign and the inexact mark go into the third field, where a parse would have
        // left them; a zero in the fifth makes the digits decimal.
        NUMPARSE np = {n, 0, c.flags, n, 0, c.pwr10};
        VARIANT v;
        // Gives the variant a known VT_EMPTY, as the message below reads its type even when the
        // conversion fails.
        VariantInit(&v);
        HRESULT hr = VarNumFromParseNum(&np, digits, c.mask, &v);
        std::string what = "case at line " + std::to_string(c.line) + ": hr " + std::to_string((unsigned long)hr) +
                           " vt " + std::to_string(V_VT(&v));
        // Leaves the row both on a wrong result code and on an expected failure; what follows
        // needs a value to look at.
        if (!check::that(hr == c.hr, __FILE__, c.line, what) || hr != S_OK)
            continue;
        // Each case below starts from this flag, and the && stops when the type is wrong, so a
        // union member is read only when the variant really holds that type.
        bool same = V_VT(&v) == c.vt;
        switch (c.vt) {
        case VT_I1: same = same && V_I1(&v) == c.value; break;
        case VT_UI1: same = same && V_UI1(&v) == c.value; break;
        case VT_I2: same = same && V_I2(&v) == c.value; break;
        case VT_UI2: same = same && V_UI2(&v) == c.value; break;
        case VT_I4: same = same && V_I4(&v) == c.value; break;
        // The cast compares two unsigned 32-bit values, so 4000000000 does not get mixed up with a
        // signed reading.
        case VT_UI4: same = same && V_UI4(&v) == static_cast<ULONG>(c.value); break;
        case VT_I8: same = same && V_I8(&v) == c.value; break;
        // The cast undoes the signed notation of the table: -1 becomes 18446744073709551615 and -6
        // becomes 18446744073709551610.
        case VT_UI8: same = same && V_UI8(&v) == static_cast<ULONG64>(c.value); break;
        case VT_CY: same = same && V_CY(&v).int64 == c.value; break;
        // The row's double is narrowed before an exact comparison: 3.40282347e38 is not a float
        // itself but rounds to the largest one.
        case VT_R4: same = same && V_R4(&v) == static_cast<float>(c.real); break;
        /* the mantissa; a zero is positive */
        case VT_DECIMAL:
            // The scale is not compared here; decimal_result does that. The sign matters only for
            // zero: "00" with NUMPRS_NEG must still give a sign of 0.
            same = same && V_DECIMAL(&v).Hi32 == 0 && V_DECIMAL(&v).Lo64 == static_cast<ULONG64>(c.value) &&
                   (c.value || V_DECIMAL(&v).sign == 0);
            break;
        // Compared exactly, without a tolerance: 6 at 10^-1 must give the very double that the
        // literal 0.6 stands for.
        case VT_R8: same = same && V_R8(&v) == c.real; break;
        }
        check::that(same, __FILE__, c.line, what + ": type or value");
    }
}

/* Hexadecimal and octal numbers are integers of at most 64 bits, whatever
   types the mask allows. */
void hex_oct_results()
{
    // Sixteen F digits are 64 bits, and so are an octal 1 followed by twenty-one 7s, 1 + 63 bits.
    // One more than either is 2^64, which a double or a float could hold but which must overflow
    // all the same.
    static const struct {
        int line;
        const char16_t *text;
        ULONG mask;
        HRESULT hr;
        VARTYPE vt;
        // 18446744073709551615.0 has no exact double and rounds to 2^64. The VT_UI8 result is
        // converted to double before the comparison and rounds the same way, so all three target
        // types can share this column.
        double real;
    } cases[] = {
        {__LINE__, u"&HFFFFFFFFFFFFFFFF", VTBIT_UI8, S_OK, VT_UI8, 18446744073709551615.0},
        {__LINE__, u"&HFFFFFFFFFFFFFFFF", VTBIT_R8, S_OK, VT_R8, 18446744073709551615.0},
        {__LINE__, u"&O1777777777777777777777", VTBIT_R4, S_OK, VT_R4, 18446744073709551615.0},
        {__LINE__, u"&H10000000000000000", VTBIT_R8, DISP_E_OVERFLOW, VT_EMPTY, 0},
        {__LINE__, u"&H10000000000000000", VTBIT_R4 | VTBIT_R8, DISP_E_OVERFLOW, VT_EMPTY, 0},
        {__LINE__, u"&O2000000000000000000000", VTBIT_R8, DISP_E_OVERFLOW, VT_EMPTY, 0},
        {__LINE__, u"&H10000000000000000", VTBIT_UI8 | VTBIT_CY | VTBIT_DECIMAL, DISP_E_OVERFLOW, VT_EMPTY, 0},
    };
    for (const auto &c : cases) {
        BYTE digits[64];
        // Room for 64 digits is more than the longest text needs, so an overflow reported here
        // comes from the value and not from dropped digits. NUMPRS_STD allows the &H and &O forms.
        NUMPARSE np = {64, NUMPRS_STD, 0, 0, 0, 0};
        HRESULT hr = VarParseNumFromStr(c.text, 1033, 0, &np, digits);
        VARIANT v;
        VariantInit(&v);
        // The description is filled only by a successful parse. After a failed one hr keeps the
        // parser's code and v stays VT_EMPTY.
        if (SUCCEEDED(hr))
            hr = VarNumFromParseNum(&np, digits, c.mask, &v);
        // Brings the three possible types to one double; an empty variant gives 0, which is what
        // the overflow rows carry.
        double got = V_VT(&v) == VT_R8 ? V_R8(&v) : V_VT(&v) == VT_R4 ? V_R4(&v)
                     : V_VT(&v) == VT_UI8 ? static_cast<double>(V_UI8(&v)) : 0;
        std::string what = "case at line " + std::to_string(c.line) + ": hr " + std::to_string((unsigned long)hr) +
                           " vt " + std::to_string(V_VT(&v)) + " value " + std::to_string(got);
        // Unlike number_cases, the type is compared for failing rows as well: after an overflow
        // the variant must still be VT_EMPTY. A float is compared with the expected value narrowed
        // to float.
        check::that(hr == c.hr && V_VT(&v) == c.vt &&
                        (c.vt == VT_R4 ? got == static_cast<float>(c.real) : got == c.real),
                    __FILE__, c.line, what);
    }
}

/* Hexadecimal and octal numbers as currency are whole units: times
   10^4, within currency's range. */
void hex_oct_currency()
{
    // &H346DC5D638865 is 922337203685477, the largest whole amount currency holds, and one more
    // overflows. &H68DB8BAC710CB times 10^4 still fits an unsigned 64-bit product, so only a check
    // against the signed limit refuses it. &H68DB8BAC710CC times 10^4 passes 2^64 by 8384: a
    // product that wrapped would look like the small valid amount 0.8384.
    static const struct {
        int line;
        const char16_t *text;
        ULONG mask;
        HRESULT hr;
        VARTYPE vt;
        // Ten-thousandths for VT_CY, the plain number for VT_I1, and 0 where the loop reads no
        // value, for VT_DECIMAL and for failures.
        long long units;
    } cases[] = {
        {__LINE__, u"&H346DC5D638865", VTBIT_CY, S_OK, VT_CY, 9223372036854770000ll},
        {__LINE__, u"-&H346DC5D638865", VTBIT_CY, S_OK, VT_CY, -9223372036854770000ll},
        {__LINE__, u"&H346DC5D638866", VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0},
        {__LINE__, u"&H68DB8BAC710CB", VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0}, /* 2^64 / 10^4, rounded down: beyond 2^63 ten-thousandths */
        {__LINE__, u"&H68DB8BAC710CB", VTBIT_CY | VTBIT_DECIMAL, S_OK, VT_DECIMAL, 0},
        {__LINE__, u"&HFFFFFFFFFFFFFFFF", VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0},
        {__LINE__, u"&O17", VTBIT_CY, S_OK, VT_CY, 150000},
        {__LINE__, u"&H68DB8BAC710CC", VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0}, /* beyond 2^64 ten-thousandths */
        {__LINE__, u"&H7FFFFFFFFFFFFFFF", VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0},
        {__LINE__, u"&O1000000000000000000000", VTBIT_CY, DISP_E_OVERFLOW, VT_EMPTY, 0},
        {__LINE__, u"&H0", VTBIT_CY, S_OK, VT_CY, 0},
        {__LINE__, u"&H1", VTBIT_I1 | VTBIT_CY, S_OK, VT_I1, 1},
    };
    for (const auto &c : cases) {
        BYTE digits[64];
        NUMPARSE np = {64, NUMPRS_STD, 0, 0, 0, 0};
        HRESULT hr = VarParseNumFromStr(c.text, 1033, 0, &np, digits);
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(hr))
            hr = VarNumFromParseNum(&np, digits, c.mask, &v);
        // A decimal result reads as 0 here, so its row checks only the result code and the type;
        // the mantissa is checked after the loop.
        long long got = V_VT(&v) == VT_CY ? V_CY(&v).int64 : V_VT(&v) == VT_I1 ? V_I1(&v) : 0;
        check::that(hr == c.hr && V_VT(&v) == c.vt && got == c.units, __FILE__, c.line,
                    "hr " + std::to_string((unsigned long)hr) + " vt " + std::to_string(V_VT(&v)) + " value " +
                        std::to_string(got));
    }
    // Repeats the row that falls back from currency to a decimal, this time to look at the number
    // itself.
    DECIMAL d = {};
    BYTE digits[64];
    NUMPARSE np = {64, NUMPRS_STD, 0, 0, 0, 0};
    VARIANT v;
    VariantInit(&v);
    // The && matters: the second call reads the description and digits that the first one has just
    // filled.
    CHECK(VarParseNumFromStr(u"&H68DB8BAC710CB", 1033, 0, &np, digits) == S_OK &&
          VarNumFromParseNum(&np, digits, VTBIT_CY | VTBIT_DECIMAL, &v) == S_OK);
    d = V_DECIMAL(&v);
    // The decimal holds the whole units, 1844674407370955 with scale 0. The factor of 10^4 belongs
    // to currency alone.
    CHECK(d.scale == 0 && d.sign == 0 && d.Hi32 == 0 && d.Lo64 == 0x68DB8BAC710CBull);
}

/* A parse into a buffer without room, and its number: nothing is read
   beyond the buffer (the sanitizer build sees any read of it). */
void empty_digit_buffer()
{
    // An array of no elements has a non-null address, so it passes the null check, yet touching
    // even its first byte is out of bounds.
    BYTE *digits = new BYTE[0];
    // The leading 0 is the capacity, and it has to agree with the empty array above.
    NUMPARSE np = {0, 0, 0, 0, 0, 0};
    CHECK(VarParseNumFromStr(u"0", 0x409, 0, &np, digits) == S_OK);
    CHECK_MSG(np.cDig == 0, "digits reported: " + std::to_string(np.cDig));
    VARIANT v;
    VariantInit(&v);
    // Takes over the description left by the parse, with its count of 0, so both calls have to
    // respect the empty array. It can be freed only after this.
    CHECK(VarNumFromParseNum(&np, digits, VTBIT_I4, &v) == S_OK && V_VT(&v) == VT_I4 && V_I4(&v) == 0);
    delete[] digits;
    /* no digit at all is zero in every type, whatever lies in the array */
    BYTE seven[4] = {7, 7, 7, 7};
    // Each mask allows a single type, so each conversion has to produce its own zero and cannot
    // fall back on another type.
    static const struct {
        ULONG mask;
        VARTYPE vt;
    } masks[] = {{VTBIT_R8, VT_R8}, {VTBIT_R4, VT_R4}, {VTBIT_CY, VT_CY}, {VTBIT_DECIMAL, VT_DECIMAL}, {VTBIT_UI8, VT_UI8}};
    for (const auto &m : masks) {
        // The count is 0 although the array passed with it holds sevens; a conversion that read
        // the first digit without looking at the count would return 7.
        NUMPARSE none = {0, 0, 0, 0, 0, 0};
        VariantInit(&v);
        HRESULT hr = VarNumFromParseNum(&none, seven, m.mask, &v);
        // Picks the member by the type the variant really has. The last branch serves VT_DECIMAL;
        // any other type that ended there would still fail the type comparison below.
        bool zero = V_VT(&v) == VT_R8 ? V_R8(&v) == 0.0 : V_VT(&v) == VT_R4 ? V_R4(&v) == 0.0f
                    : V_VT(&v) == VT_CY ? V_CY(&v).int64 == 0 : V_VT(&v) == VT_UI8 ? V_UI8(&v) == 0
                    : V_DECIMAL(&v).Hi32 == 0 && V_DECIMAL(&v).Lo64 == 0;
        CHECK_MSG(hr == S_OK && V_VT(&v) == m.vt && zero, "no digit, type " + std::to_string(m.vt));
    }
}

/* The bits per digit of a caller's description: 1 to 63 make a number,
   anything else is refused before a digit is read. */
void base_shifts()
{
    // The digits 1, 0, 1 are joined with the given number of bits each: a shift of 1 gives 4 + 1 =
    // 5, a shift of 3 gives 64 + 1, octal 0101, and a shift of 4 gives 0x101. The smallest int is
    // written as a subtraction because 2147483648 does not fit an int literal.
    static const struct {
        int shift;
        HRESULT hr;
        unsigned long long value;
    } cases[] = {
        {1, S_OK, 5},  {3, S_OK, 0101}, {4, S_OK, 0x101}, {63, S_OK, 0},
        {64, E_INVALIDARG, 0}, {65, E_INVALIDARG, 0}, {1000, E_INVALIDARG, 0},
        {-1, E_INVALIDARG, 0}, {-2147483647 - 1, E_INVALIDARG, 0},
    };
    for (const auto &c : cases) {
        BYTE digits[3] = {1, 0, 1};
        // Three digits, no flags and the shift in the fifth field. The digits are valid for every
        // row, so a refusal can come only from the shift.
        NUMPARSE np = {3, 0, 0, 3, c.shift, 0};
        VARIANT v;
        VariantInit(&v);
        HRESULT hr = VarNumFromParseNum(&np, digits, VTBIT_UI8, &v);
        std::string what = "shift " + std::to_string(c.shift) + ": hr " + std::to_string((unsigned long)hr);
        // A shift of 63 is an accepted description, but the first of the three digits would land
        // at bit 126. The result is therefore an overflow and not E_INVALIDARG, and the row's own
        // hr and value are not used.
        if (c.shift == 63) {
            /* the first digit's bit lies beyond 64 bits */
            CHECK_MSG(hr == DISP_E_OVERFLOW, what);
            continue;
        }
        // The variant is looked at only after success; the refused shifts need just the right
        // code.
        CHECK_MSG(hr == c.hr && (hr != S_OK || (V_VT(&v) == VT_UI8 && V_UI8(&v) == c.value)), what);
    }
}

/* The decimal choice: a value beyond currency and doubles not allowed. */
void decimal_result()
{
    BYTE digits[40];
    const char *text = "79228162514264337593543950335"; /* 2^96 - 1 */
    int n = static_cast<int>(strlen(text));
    for (int i = 0; i < n; i++)
        digits[i] = static_cast<BYTE>(text[i] - '0');
    // 29 digits with 28 of them after the point: -7.9228162514264337593543950335, the longest
    // mantissa at the largest scale, with all 96 bits set.
    NUMPARSE np = {n, 0, NUMPRS_NEG, n, 0, -28};
    VARIANT v;
    VariantInit(&v);
    CHECK(VarNumFromParseNum(&np, digits, VTBIT_DECIMAL, &v) == S_OK);
    CHECK(V_VT(&v) == VT_DECIMAL && V_DECIMAL(&v).scale == 28 && V_DECIMAL(&v).sign == DECIMAL_NEG &&
          V_DECIMAL(&v).Hi32 == 0xFFFFFFFF && V_DECIMAL(&v).Lo64 == 0xFFFFFFFFFFFFFFFFull);
    /* one more digit of scale than a DECIMAL holds: rounded half to even */
    np.nPwr10 = -29;
    // One digit has to go, which leaves 7922816251426433759354395033.5. The tie goes from the odd
    // 3 to the even 4, so the low half ends in 9A and not 99. The digits and flags are those of
    // the call before.
    CHECK(VarNumFromParseNum(&np, digits, VTBIT_DECIMAL, &v) == S_OK);
    CHECK(V_VT(&v) == VT_DECIMAL && V_DECIMAL(&v).scale == 28 && V_DECIMAL(&v).Hi32 == 0x19999999 &&
          V_DECIMAL(&v).Lo64 == 0x999999999999999Aull);
    // A DECIMAL has no negative scale, so a power of 1 means multiplying the mantissa by ten, and
    // it already fills all 96 bits.
    np.nPwr10 = 1;
    CHECK(VarNumFromParseNum(&np, digits, VTBIT_DECIMAL, &v) == DISP_E_OVERFLOW);

    /* a caller's description may hold far more digits than a DECIMAL:
       7.000...0001 with 74 zeros is 7 at 28 places, and ...0006 after a 5
       breaks the tie upward */
    BYTE many[80];
    // Only the digits set to something else below count; the zeros between them are real digits of
    // the number.
    std::memset(many, 0, sizeof(many));
    many[0] = 7;
    many[75] = 1;
    // 76 digits and a power of -75 put the point right after the 7. At 28 places the digits 0 to
    // 28 are kept, and index 29 is the first one dropped.
    NUMPARSE longer = {76, 0, 0, 76, 0, -75};
    // The lone 1 at index 75 is far below half of the last place, so the mantissa is exactly 7
    // times 10^28.
    CHECK(VarNumFromParseNum(&longer, many, VTBIT_DECIMAL, &v) == S_OK);
    CHECK(V_VT(&v) == VT_DECIMAL && V_DECIMAL(&v).scale == 28 && V_DECIMAL(&v).sign == 0 &&
          V_DECIMAL(&v).Hi32 == 0xE22EA493 && V_DECIMAL(&v).Lo64 == 0xB30310A770000000ull);
    // A 5 as the first dropped digit is a tie only if nothing follows it. The 1 at index 75 still
    // does, so the mantissa goes up by one, which a conversion looking at one dropped digit alone
    // would miss.
    many[29] = 5; /* 7.00000000000000000000000000005...1 */
    CHECK(VarNumFromParseNum(&longer, many, VTBIT_DECIMAL, &v) == S_OK);
    CHECK(V_VT(&v) == VT_DECIMAL && V_DECIMAL(&v).scale == 28 && V_DECIMAL(&v).Hi32 == 0xE22EA493 &&
          V_DECIMAL(&v).Lo64 == 0xB30310A770000001ull);
    // This step relies on the 5 set before it. The last digit kept is 0, already even, so the
    // mantissa is back at 7 times 10^28.
    many[75] = 0; /* the 5 alone: a tie, to the even 7.000...000 */
    CHECK(VarNumFromParseNum(&longer, many, VTBIT_DECIMAL, &v) == S_OK);
    CHECK(V_VT(&v) == VT_DECIMAL && V_DECIMAL(&v).scale == 28 && V_DECIMAL(&v).Hi32 == 0xE22EA493 &&
          V_DECIMAL(&v).Lo64 == 0xB30310A770000000ull);

    /* no description, digits or variant: nothing to do */
    NUMPARSE one = {1, 0, 0, 1, 0, 0};
    BYTE digit = 1;
    // v still holds the last decimal. Emptying it lets the checks below show that a refused call
    // leaves the variant as it was.
    VariantInit(&v);
    CHECK(VarNumFromParseNum(&one, &digit, VTBIT_I4, nullptr) == E_INVALIDARG);
    CHECK(VarNumFromParseNum(&one, nullptr, VTBIT_I4, &v) == E_INVALIDARG && V_VT(&v) == VT_EMPTY);
    CHECK(VarNumFromParseNum(nullptr, &digit, VTBIT_I4, &v) == E_INVALIDARG && V_VT(&v) == VT_EMPTY);
}

/* A hexadecimal or octal number is an unsigned value, not a bit pattern of
   the target's width: &HFFFF is 65535 in every target. */
void hexadecimal_into_signed()
{
    // The 7 is a marker: an overflow must leave the target alone. The later checks rely on the
    // value stored by the one before, so their order matters.
    SHORT i2 = 7;
    CHECK(VarI2FromStr(u"&HFFFF", 1033, 0, &i2) == DISP_E_OVERFLOW && i2 == 7);
    CHECK(VarI2FromStr(u"&H7FFF", 1033, 0, &i2) == S_OK && i2 == 32767);
    // The sign is applied before the range check: 32768 alone is too large for a SHORT, -32768 is
    // its lowest value.
    CHECK(VarI2FromStr(u"-&H8000", 1033, 0, &i2) == S_OK && i2 == -32768);
    // Octal 177777 is 65535 as well. The target must still hold the -32768 of the previous call.
    CHECK(VarI2FromStr(u"&O177777", 1033, 0, &i2) == DISP_E_OVERFLOW && i2 == -32768);
    USHORT ui2 = 0;
    // The text that overflowed the SHORT fits the unsigned type of the same width.
    CHECK(VarUI2FromStr(u"&HFFFF", 1033, 0, &ui2) == S_OK && ui2 == 65535);
    LONG i4 = 7;
    // Gives 65535 and not -1: the four F digits are not sign-extended into the wider target.
    CHECK(VarI4FromStr(u"&HFFFF", 1033, 0, &i4) == S_OK && i4 == 65535);
    CHECK(VarI4FromStr(u"&HFFFFFFFF", 1033, 0, &i4) == DISP_E_OVERFLOW && i4 == 65535);
    // The same edge at 32 bits: a magnitude of 2^31 fits only with the minus sign.
    CHECK(VarI4FromStr(u"-&H80000000", 1033, 0, &i4) == S_OK && i4 == -2147483647 - 1);
    ULONG ui4 = 0;
    CHECK(VarUI4FromStr(u"&HFFFFFFFF", 1033, 0, &ui4) == S_OK && ui4 == 0xFFFFFFFFu);
    LONG64 i8 = 0;
    CHECK(VarI8FromStr(u"&HFFFFFFFF", 1033, 0, &i8) == S_OK && i8 == 0xFFFFFFFFll);
    signed char i1 = 0;
    CHECK(VarI1FromStr(u"&HFF", 1033, 0, &i1) == DISP_E_OVERFLOW && i1 == 0);

    /* the type chosen from a mask follows the value too */
    BYTE digits[16];
    // NUMPRS_HEX_OCT is the one flag this text needs. The description is parsed once and then
    // serves all three conversions below, which differ only in their masks.
    NUMPARSE np = {16, NUMPRS_HEX_OCT, 0, 0, 0, 0};
    CHECK(VarParseNumFromStr(u"&HFFFF", 1033, 0, &np, digits) == S_OK);
    VARIANT v;
    VariantInit(&v);
    const ULONG ints = VTBIT_I1 | VTBIT_UI1 | VTBIT_I2 | VTBIT_UI2 | VTBIT_I4 | VTBIT_UI4 | VTBIT_I8 | VTBIT_UI8;
    // 65535 passes over VT_I2, which ends at 32767, and takes VT_UI2, the next type that holds it.
    CHECK(VarNumFromParseNum(&np, digits, ints, &v) == S_OK && V_VT(&v) == VT_UI2 && V_UI2(&v) == 65535);
    // With VT_I2 alone the number is refused, not turned into -1; once VT_I4 is allowed as well,
    // the wider type is taken.
    CHECK(VarNumFromParseNum(&np, digits, VTBIT_I2, &v) == DISP_E_OVERFLOW);
    CHECK(VarNumFromParseNum(&np, digits, VTBIT_I2 | VTBIT_I4, &v) == S_OK && V_VT(&v) == VT_I4 &&
          V_I4(&v) == 65535);
}

} // namespace

// Each group works on its own locals and constant tables, so their order is free and one can be
// run alone while looking into a failure. What check::summary returns becomes the exit code of the
// program.
int main()
{
    parse_cases();
    number_cases();
    hex_oct_results();
    hex_oct_currency();
    empty_digit_buffer();
    base_shifts();
    decimal_result();
    hexadecimal_into_signed();
    return check::summary("oleaut32_parsing");
}
