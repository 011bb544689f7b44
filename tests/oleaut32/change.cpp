// The change of type held to exact results: the HRESULT of every source
// and target type, the values of the conversions the change makes on its
// own (texts, words, dates, the flags), its agreement with the
// Var<T>From<S> exports, reference counts of the objects it touches, and
// a destination left exactly as it was when a change fails.
#include <windows.h>
#include <oleauto.h>

#include <cmath>
#include <cstring>
#include <string>

#include "check.h"
#include "objects.h"
#include "values.h"

namespace {

/* What a failed change must leave alone. */
void sentinel(VARIANT *v)
{
    // The whole struct is filled, reserved words included, so that a stray write to any byte shows
    // up in untouched(). The type is then set to VT_I4 because a change that succeeds clears its
    // destination first, and a VT_I4 owns nothing to free; the raw pattern 0x5A5A would be no type
    // that can be cleared.
    std::memset(v, 0x5A, sizeof(*v));
    V_VT(v) = VT_I4;
}

// Builds a second sentinel and compares all the bytes, so a refused change that altered only a
// reserved word, or wrote the same type back with another payload, still counts as a touch.
bool untouched(const VARIANT *v)
{
    VARIANT s;
    sentinel(&s);
    return std::memcmp(v, &s, sizeof(s)) == 0;
}

std::string hex(unsigned long v)
{
    char buf[16];
    snprintf(buf, sizeof(buf), "0x%08lx", v);
    return buf;
}

/* Storage that the by-reference sources point at. */
LONG ref_long = 1;
// These objects are file-wide because one_of() hands out variants that point at them, and those
// pointers have to outlive its return. type_matrix() fills them before the first row and frees the
// string after the last one.
VARIANT ref_variant;
BSTR ref_bstr;
// Borrowed and uncounted: it is aimed at the current row's object and holds no reference of its
// own, so the object's count stays at 1 between calls.
IDispatch *ref_dispatch;

/* The value 1 in a variant of type vt; the objects answer 1 as VT_I4. */
VARIANT one_of(VARTYPE vt, counter *obj)
{
    // Zeroing first gives the types that fall to the default case a null payload, so a VT_RECORD
    // source carries null record pointers instead of whatever lay on the stack.
    VARIANT v;
    std::memset(&v, 0, sizeof(v));
    switch (vt) {
    case VT_I1: V_I1(&v) = 1; break;
    case VT_UI1: V_UI1(&v) = 1; break;
    case VT_I2: V_I2(&v) = 1; break;
    case VT_UI2: V_UI2(&v) = 1; break;
    case VT_I4: case VT_INT: V_I4(&v) = 1; break;
    case VT_UI4: case VT_UINT: V_UI4(&v) = 1; break;
    case VT_I8: V_I8(&v) = 1; break;
    case VT_UI8: V_UI8(&v) = 1; break;
    case VT_R4: V_R4(&v) = 1.0f; break;
    case VT_R8: V_R8(&v) = 1.0; break;
    case VT_DATE: V_DATE(&v) = 1.0; break;
    // A currency counts ten-thousandths, so 10000 is the amount 1.
    case VT_CY: V_CY(&v).int64 = 10000; break;
    case VT_DECIMAL: V_DECIMAL(&v) = dec(0, 0, 0, 1); break;
    // This is the number 1 and not VARIANT_TRUE, which is -1, so that a boolean source stands for
    // the same value as the other rows.
    case VT_BOOL: V_BOOL(&v) = 1; break;
    case VT_ERROR: V_ERROR(&v) = 1; break;
    case VT_BSTR: V_BSTR(&v) = ref_bstr; break;
    // Both object types store their pointer in the same place of the union, so one assignment
    // serves for both. No reference is added: the variant borrows the caller's, and for that
    // reason the source must not be cleared.
    case VT_UNKNOWN: case VT_DISPATCH: V_DISPATCH(&v) = as_dispatch(obj); break;
    case VT_I4 | VT_BYREF: V_I4REF(&v) = &ref_long; break;
    case VT_BSTR | VT_BYREF: V_BSTRREF(&v) = &ref_bstr; break;
    case VT_VARIANT | VT_BYREF: V_VARIANTREF(&v) = &ref_variant; break;
    case VT_DISPATCH | VT_BYREF: V_DISPATCHREF(&v) = &ref_dispatch; break;
    default: break; /* VT_EMPTY, VT_NULL, a record without record information, bad types */
    }
    // The type goes in last because a DECIMAL covers the whole variant from its first byte;
    // setting it before the switch would let the VT_DECIMAL case overwrite it.
    V_VT(&v) = vt;
    return v;
}

// The order here is the order of the letters in each matrix row, and the line breaks match the
// blanks there: groups of 2, 7, 6, 8, 1, 6 and 1 make 31 targets. The group of six before the last
// holds types that a change refuses as bad, while an array is a known type that merely does not
// match. Adding a target means adding a letter to every row.
const VARTYPE targets[] = {
    VT_EMPTY, VT_NULL,
    VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR,
    VT_DISPATCH, VT_ERROR, VT_BOOL, VT_VARIANT, VT_UNKNOWN, VT_DECIMAL,
    VT_I1, VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT,
    VT_RECORD,
    15, VT_VOID, VT_CLSID, 4095, VT_I4 | VT_BYREF, VT_I4 | VT_VECTOR,
    VT_I4 | VT_ARRAY,
};
const int target_count = sizeof(targets) / sizeof(targets[0]);

/* One row of the matrix: '.' S_OK, 'T' DISP_E_TYPEMISMATCH, 'B'
   DISP_E_BADVARTYPE, one letter per target above (blanks ignored). */
struct matrix_row {
    // The row's own source line, handed to check::that, so that a failure points at the table row
    // and not at the loop that runs it.
    int line;
    VARTYPE from;
    USHORT flags;
    const char *cells;
};

// The letters of a plain number as source. The third group, "TT.TT.", reads as VT_DISPATCH and
// VT_ERROR refused, VT_BOOL allowed, VT_VARIANT and VT_UNKNOWN refused, VT_DECIMAL allowed.
#define NUMBER ".. ....... TT.TT. ........ T BBBBBB T"
#define ROW(from, flags, cells) {__LINE__, from, flags, cells}

// Some rows differ from the number pattern in ways easily lost in an edit. VT_NULL changes to
// itself alone, not even to VT_EMPTY, and VT_ERROR likewise only to itself. An object changes to
// VT_EMPTY and VT_NULL whether or not its value property may be read. The flags 0xFFFE are every
// bit but VARIANT_NOVALUEPROP, which is bit 0. In the last rows a bad source gives
// DISP_E_BADVARTYPE for every target, also for the array that a good source answers with
// DISP_E_TYPEMISMATCH.
const matrix_row matrix[] = {
    ROW(VT_EMPTY, 0, NUMBER),
    ROW(VT_NULL, 0, "T. TTTTTTT TTTTTT TTTTTTTT T BBBBBB T"),
    ROW(VT_I1, 0, NUMBER),
    ROW(VT_UI1, 0, NUMBER),
    ROW(VT_I2, 0, NUMBER),
    ROW(VT_UI2, 0, NUMBER),
    ROW(VT_I4, 0, NUMBER),
    ROW(VT_UI4, 0, NUMBER),
    ROW(VT_I8, 0, NUMBER),
    ROW(VT_UI8, 0, NUMBER),
    ROW(VT_INT, 0, NUMBER),
    ROW(VT_UINT, 0, NUMBER),
    ROW(VT_R4, 0, NUMBER),
    ROW(VT_R8, 0, NUMBER),
    ROW(VT_DATE, 0, NUMBER),
    ROW(VT_CY, 0, NUMBER),
    ROW(VT_DECIMAL, 0, NUMBER),
    ROW(VT_BOOL, 0, NUMBER),
    /* "1" is a number, not a date */
    ROW(VT_BSTR, 0, ".. .....T. TT.TT. ........ T BBBBBB T"),
    ROW(VT_ERROR, 0, "TT TTTTTTT T.TTTT TTTTTTTT T BBBBBB T"),
    /* an object without a value property: only the object types */
    ROW(VT_UNKNOWN, 0, ".. TTTTTTT .TTT.T TTTTTTTT T BBBBBB T"),
    ROW(VT_DISPATCH, 0, ".. ....... .T.T.. ........ T BBBBBB T"),
    ROW(VT_DISPATCH, VARIANT_NOVALUEPROP, ".. TTTTTTT .TTT.T TTTTTTTT T BBBBBB T"),
    ROW(VT_RECORD, 0, ".. TTTTTTT TTTTTT TTTTTTTT . BBBBBB T"),
    /* read through the reference */
    ROW(VT_I4 | VT_BYREF, 0, NUMBER),
    ROW(VT_VARIANT | VT_BYREF, 0, NUMBER),
    ROW(VT_BSTR | VT_BYREF, 0, ".. .....T. TT.TT. ........ T BBBBBB T"),
    ROW(VT_DISPATCH | VT_BYREF, 0, ".. ....... .T.T.. ........ T BBBBBB T"),
    /* the flags other than VARIANT_NOVALUEPROP change no type */
    ROW(VT_BOOL, VARIANT_ALPHABOOL | VARIANT_LOCALBOOL, NUMBER),
    ROW(VT_DATE, VARIANT_USE_NLS | VARIANT_NOUSEROVERRIDE, NUMBER),
    ROW(VT_I4, 0xFFFE, NUMBER),
    /* sources no variant holds */
    ROW(15, 0, "BB BBBBBBB BBBBBB BBBBBBBB B BBBBBB B"),
    ROW(VT_VARIANT, 0, "BB BBBBBBB BBBBBB BBBBBBBB B BBBBBB B"),
    ROW(VT_CLSID, 0, "BB BBBBBBB BBBBBB BBBBBBBB B BBBBBB B"),
    ROW(VT_NULL | VT_BYREF, 0, "BB BBBBBBB BBBBBB BBBBBBBB B BBBBBB B"),
    ROW(VT_I4 | VT_VECTOR, 0, "BB BBBBBBB BBBBBB BBBBBBBB B BBBBBB B"),
};

#undef NUMBER

// Runs each row against all targets. The sources stand for 1, a value that fits every numeric
// target, so an overflow cannot hide the answer about the types.
void type_matrix()
{
    ref_bstr = SysAllocString(u"1");
    V_VT(&ref_variant) = VT_I4;
    V_I4(&ref_variant) = 1;
    for (const matrix_row &r : matrix) {
        std::string cells;
        for (const char *c = r.cells; *c; c++)
            if (*c != ' ')
                cells += *c;
        // The loop below indexes cells by target, so a row with a letter too few or too many is
        // reported and skipped instead of being read past its end or matched against the wrong
        // targets.
        if (!check::that(cells.size() == static_cast<size_t>(target_count), __FILE__, r.line, "row length"))
            continue;
        // One object per row, on the stack with a count of 1, serves all 31 changes. A reference
        // lost or kept by any of them therefore adds up and shows in the count checked after the
        // inner loop.
        counter obj = {&counter_vtbl, 1, VT_I4, 1, S_OK};
        ref_dispatch = as_dispatch(&obj);
        for (int i = 0; i < target_count; i++) {
            VARTYPE vt = targets[i];
            HRESULT want = cells[i] == '.' ? S_OK : cells[i] == 'T' ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
            VARIANT src = one_of(r.from, &obj), dst;
            sentinel(&dst);
            HRESULT hr = VariantChangeTypeEx(&dst, &src, 0, r.flags, vt);
            // Success must also bring exactly the type asked for: VT_INT has to come back as
            // VT_INT and not as VT_I4, which has the same size. Failure must leave every byte of
            // the sentinel.
            bool ok = hr == want && (hr == S_OK ? V_VT(&dst) == vt : untouched(&dst));
            check::that(ok, __FILE__, r.line,
                        "vt " + std::to_string(r.from) + " -> " + std::to_string(vt) + ": " + hex(hr) + ", want " +
                            hex(want) + ", vt " + std::to_string(V_VT(&dst)));
            // Only a successful change leaves something to release, a string or an object
            // reference. Without this the object targets would push the count checked below above
            // 1. The source is left alone because it borrows what it points at.
            if (hr == S_OK)
                VariantClear(&dst);
        }
        /* every reference given is given back; an object without a value
           property is never asked for one */
        check::that(obj.ref == 1, __FILE__, r.line, "references " + std::to_string(obj.ref));
        if (r.from == VT_UNKNOWN || (r.flags & VARIANT_NOVALUEPROP))
            check::that(obj.invokes == 0, __FILE__, r.line, "invokes " + std::to_string(obj.invokes));
    }
    // After all the rows, refused ones included, the storage behind the by-reference sources must
    // still hold its 1: a change reads through a reference and neither writes to nor frees what it
    // finds.
    CHECK(ref_long == 1 && SysStringLen(ref_bstr) == 1 && ref_bstr[0] == '1');
    SysFreeString(ref_bstr);
}

/* Values of the change and of the exports built for it. */
VARIANT v_i2(SHORT x) { VARIANT v; V_VT(&v) = VT_I2; V_I2(&v) = x; return v; }
// These builders set the type and the payload and leave the remaining bytes of the variant
// indeterminate. Two variants made this way may differ outside the payload, so they are compared
// with same_value() and not byte by byte.
VARIANT v_i4(LONG x) { VARIANT v; V_VT(&v) = VT_I4; V_I4(&v) = x; return v; }
VARIANT v_i8(LONG64 x) { VARIANT v; V_VT(&v) = VT_I8; V_I8(&v) = x; return v; }
VARIANT v_ui8(ULONG64 x) { VARIANT v; V_VT(&v) = VT_UI8; V_UI8(&v) = x; return v; }
VARIANT v_r4(float x) { VARIANT v; V_VT(&v) = VT_R4; V_R4(&v) = x; return v; }
VARIANT v_r8(double x) { VARIANT v; V_VT(&v) = VT_R8; V_R8(&v) = x; return v; }
VARIANT v_date(double x) { VARIANT v; V_VT(&v) = VT_DATE; V_DATE(&v) = x; return v; }
VARIANT v_cy(LONG64 x) { VARIANT v; V_VT(&v) = VT_CY; V_CY(&v).int64 = x; return v; }
VARIANT v_bool(VARIANT_BOOL x) { VARIANT v; V_VT(&v) = VT_BOOL; V_BOOL(&v) = x; return v; }
VARIANT v_empty() { VARIANT v; V_VT(&v) = VT_EMPTY; return v; }
VARIANT v_dec(BYTE scale, BYTE sign, ULONG hi, ULONG64 lo)
{
    // The decimal shares its first two bytes with the type field, so the type has to be written
    // after it; in the other order the assignment would replace VT_DECIMAL.
    VARIANT v;
    V_DECIMAL(&v) = dec(scale, sign, hi, lo);
    V_VT(&v) = VT_DECIMAL;
    return v;
}
/* The text is the table's; it is copied where the change needs a BSTR. */
VARIANT v_text(const char16_t *s) { VARIANT v; V_VT(&v) = VT_BSTR; V_BSTR(&v) = const_cast<BSTR>(s); return v; }

// One change and its expected outcome. A text in either variant is a bare literal with no length
// prefix, so it must not reach SysStringLen, VariantClear or a change as it stands; values() makes
// a real string of the source first.
struct value_case {
    int line;
    VARIANT from;
    // 0x409 is US English, with a point as decimal separator, and 0x40C is French, with a comma.
    // The rows with 0 leave the choice to the default locale.
    LCID lcid;
    USHORT flags;
    VARTYPE to;
    HRESULT hr;
    VARIANT want; /* on S_OK: the value; a text as a table text */
};

// The two sides are not interchangeable: the first is a real result, whose string length comes
// from its prefix, and the second is the wanted value, whose text is measured up to its zero
// character.
bool same_value(const VARIANT *a, const VARIANT *b)
{
    if (V_VT(a) != V_VT(b))
        return false;
    switch (V_VT(a)) {
    case VT_EMPTY: case VT_NULL: return true;
    // Signed and unsigned types of one width share a case because the bits are compared; the check
    // of the types above has already told them apart.
    case VT_I1: case VT_UI1: return V_UI1(a) == V_UI1(b);
    case VT_I2: case VT_UI2: case VT_BOOL: return V_UI2(a) == V_UI2(b);
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: return V_UI4(a) == V_UI4(b);
    // Floating values are compared by their bits, not with ==, so a result one unit off in the
    // last place fails, and so does -0.0 where 0.0 is wanted.
    case VT_R4: return std::memcmp(&V_R4(a), &V_R4(b), 4) == 0;
    case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: return std::memcmp(&V_UI8(a), &V_UI8(b), 8) == 0;
    case VT_DECIMAL: {
        const DECIMAL &x = V_DECIMAL(a), &y = V_DECIMAL(b);
        // The representation has to match and not only the number: -2.5 must come as 25 with scale
        // 1, and 250 with scale 2 would fail. The remaining field, wReserved, is left out because
        // it overlaps the variant's type.
        return x.scale == y.scale && x.sign == y.sign && x.Hi32 == y.Hi32 && x.Lo64 == y.Lo64;
    }
    case VT_BSTR: {
        BSTR x = V_BSTR(a), y = V_BSTR(b);
        size_t n = std::char_traits<char16_t>::length(y);
        // A null string is refused even where the wanted text is empty. SysStringLen gives 0 for
        // null, so without this test an empty source changed to no string at all would pass for
        // u"".
        return x && SysStringLen(x) == n && std::memcmp(x, y, n * 2) == 0;
    }
    // A type with no rule here counts as different, so a new row with such a result fails visibly
    // until a comparison is written for it.
    default: return false;
    }
}

// Text for failure messages. Nine digits tell any two floats apart and seventeen any two doubles,
// so a mismatch in the last bit can be seen.
std::string shown(const VARIANT *v)
{
    char buf[96];
    switch (V_VT(v)) {
    case VT_BSTR:
        return V_BSTR(v) ? "\"" + check::visible16(std::u16string(V_BSTR(v), SysStringLen(V_BSTR(v)))) + "\""
                         : "NULL";
    case VT_R4: snprintf(buf, sizeof(buf), "%.9g", V_R4(v)); return buf;
    case VT_R8: case VT_DATE: snprintf(buf, sizeof(buf), "%.17g", V_R8(v)); return buf;
    case VT_DECIMAL: {
        const DECIMAL &d = V_DECIMAL(v);
        snprintf(buf, sizeof(buf), "(%d,%d,%lu,%llu)", d.scale, d.sign, d.Hi32, d.Lo64);
        return buf;
    }
    // Everything else prints the eight payload bytes as one number. For a type narrower than that
    // the bytes beside the value are included, so after a refused change the output is the fill
    // pattern of the sentinel and no converted value.
    default: snprintf(buf, sizeof(buf), "%lld", V_I8(v)); return buf;
    }
}

void values()
{
    const ULONG64 all = 0xFFFFFFFFFFFFFFFFull;
    // The ends of the currency range, in ten-thousandths: 922337203685477.5807 and its negative
    // counterpart, one unit further out. The lower end is written as -cy_max - 1 because
    // 9223372036854775808 does not fit a signed 64-bit literal.
    const LONG64 cy_max = 9223372036854775807ll, cy_min = -cy_max - 1;
    // Many rows sit exactly on an edge. 1.23455 is 12345.5 units and 1.23465 is 12346.5, and both
    // go to the even 12346; 0.00005 is half a unit and goes to 0, but a further 1 in the 33rd
    // decimal place makes it 1, so no digit may be dropped before rounding. 16777217 lies midway
    // between two floats and takes the even 16777216. 2147483647.5 rounds up to 2147483648 and
    // overflows. Day 2958466 is one past the end of 9999: E_INVALIDARG as a text, DISP_E_OVERFLOW
    // as a date.
    const value_case cases[] = {
        /* numbers as text: the locale's sign and separator, no exponent
           for currency and decimals, 15 digits for doubles */
        {__LINE__, v_i8(cy_min), 0, 0, VT_BSTR, S_OK, v_text(u"-9223372036854775808")},
        {__LINE__, v_ui8(all), 0, 0, VT_BSTR, S_OK, v_text(u"18446744073709551615")},
        {__LINE__, v_cy(15000), 0x409, 0, VT_BSTR, S_OK, v_text(u"1.5")},
        {__LINE__, v_cy(15000), 0x40C, 0, VT_BSTR, S_OK, v_text(u"1,5")},
        {__LINE__, v_cy(-1), 0, 0, VT_BSTR, S_OK, v_text(u"-0.0001")},
        {__LINE__, v_cy(0), 0, 0, VT_BSTR, S_OK, v_text(u"0")},
        {__LINE__, v_cy(cy_min), 0, 0, VT_BSTR, S_OK, v_text(u"-922337203685477.5808")},
        {__LINE__, v_dec(28, 0, 0, 1), 0, 0, VT_BSTR, S_OK, v_text(u"0.0000000000000000000000000001")},
        {__LINE__, v_dec(0, 0, 0xFFFFFFFF, all), 0, 0, VT_BSTR, S_OK, v_text(u"79228162514264337593543950335")},
        {__LINE__, v_dec(2, DECIMAL_NEG, 0, 150), 0x409, 0, VT_BSTR, S_OK, v_text(u"-1.5")},
        {__LINE__, v_dec(5, DECIMAL_NEG, 0, 0), 0, 0, VT_BSTR, S_OK, v_text(u"0")},
        {__LINE__, v_dec(29, 0, 0, 1), 0, 0, VT_BSTR, E_INVALIDARG, v_empty()},
        {__LINE__, v_r8(0.1), 0, 0, VT_BSTR, S_OK, v_text(u"0.1")},
        {__LINE__, v_r8(123456789012345678.0), 0, 0, VT_BSTR, S_OK, v_text(u"1.23456789012346E+17")},
        {__LINE__, v_r8(-1.5), 0x40C, 0, VT_BSTR, S_OK, v_text(u"-1,5")},
        {__LINE__, v_r4(0.1f), 0, 0, VT_BSTR, S_OK, v_text(u"0.1")},
        /* booleans: the number unless a word is asked for */
        {__LINE__, v_bool(VARIANT_TRUE), 0, 0, VT_BSTR, S_OK, v_text(u"-1")},
        {__LINE__, v_bool(VARIANT_TRUE), 0x40C, VARIANT_ALPHABOOL, VT_BSTR, S_OK, v_text(u"True")},
        {__LINE__, v_bool(VARIANT_TRUE), 0x40C, VARIANT_LOCALBOOL, VT_BSTR, S_OK, v_text(u"Vrai")},
        {__LINE__, v_bool(1), 0, 0, VT_DECIMAL, S_OK, v_dec(0, 0, 0, 1)},
        {__LINE__, v_bool(VARIANT_TRUE), 0, 0, VT_DECIMAL, S_OK, v_dec(0, DECIMAL_NEG, 0, 1)},
        {__LINE__, v_bool(2), 0, 0, VT_CY, S_OK, v_cy(20000)},
        {__LINE__, v_bool(VARIANT_TRUE), 0, 0, VT_R4, S_OK, v_r4(-1.0f)},
        {__LINE__, v_text(u"faux"), 0x40C, 0, VT_BOOL, DISP_E_TYPEMISMATCH, v_empty()},
        {__LINE__, v_text(u"faux"), 0x40C, VARIANT_LOCALBOOL, VT_BOOL, S_OK, v_bool(VARIANT_FALSE)},
        {__LINE__, v_text(u"0.0"), 0, 0, VT_BOOL, S_OK, v_bool(VARIANT_FALSE)},
        /* dates: both parts with VARIANT_USE_NLS; texts read as dates */
        {__LINE__, v_date(0.5), 0x409, 0, VT_BSTR, S_OK, v_text(u"12:00:00 PM")},
        {__LINE__, v_date(0.5), 0x409, VARIANT_USE_NLS, VT_BSTR, S_OK, v_text(u"12/30/1899 12:00:00 PM")},
        {__LINE__, v_date(25570.75), 0, 0, VT_BSTR, S_OK, v_text(u"1/2/1970 6:00:00 PM")},
        {__LINE__, v_date(2958466.0), 0, 0, VT_BSTR, E_INVALIDARG, v_empty()},
        {__LINE__, v_text(u"1/2/1970"), 0x409, 0, VT_DATE, S_OK, v_date(25570.0)},
        {__LINE__, v_text(u"12:00:00 PM"), 0x409, 0, VT_DATE, S_OK, v_date(0.5)},
        {__LINE__, v_text(u"2.5"), 0x409, 0, VT_DATE, S_OK, v_date(7500000.0 / 86400000.0)}, /* 2:05 */
        {__LINE__, v_text(u"twelve"), 0x409, 0, VT_DATE, DISP_E_TYPEMISMATCH, v_empty()},
        {__LINE__, v_r8(2958466.0), 0, 0, VT_DATE, DISP_E_OVERFLOW, v_empty()},
        {__LINE__, v_cy(-6574340000ll), 0, 0, VT_DATE, S_OK, v_date(-657434.0)},
        /* currency: half to even at four places */
        {__LINE__, v_text(u"1.23455"), 0, 0, VT_CY, S_OK, v_cy(12346)},
        {__LINE__, v_text(u"1.23465"), 0, 0, VT_CY, S_OK, v_cy(12346)},
        {__LINE__, v_text(u"-0.00005"), 0, 0, VT_CY, S_OK, v_cy(0)},
        {__LINE__, v_text(u"0.000050000000000000000000000000001"), 0, 0, VT_CY, S_OK, v_cy(1)},
        {__LINE__, v_text(u"&H10"), 0, 0, VT_CY, S_OK, v_cy(160000)},
        {__LINE__, v_text(u"922337203685477.5807"), 0, 0, VT_CY, S_OK, v_cy(cy_max)},
        {__LINE__, v_text(u"-922337203685477.5808"), 0, 0, VT_CY, S_OK, v_cy(cy_min)},
        {__LINE__, v_text(u"922337203685477.58075"), 0, 0, VT_CY, DISP_E_OVERFLOW, v_empty()},
        {__LINE__, v_text(u"1,5"), 0x40C, 0, VT_CY, S_OK, v_cy(15000)},
        {__LINE__, v_text(u"one"), 0, 0, VT_CY, DISP_E_TYPEMISMATCH, v_empty()},
        {__LINE__, v_r8(2.5e-5), 0, 0, VT_CY, S_OK, v_cy(0)},
        {__LINE__, v_r4(0.00015f), 0, 0, VT_CY, S_OK, v_cy(2)},
        {__LINE__, v_date(1.5), 0, 0, VT_CY, S_OK, v_cy(15000)},
        {__LINE__, v_r8(1e300), 0, 0, VT_CY, DISP_E_OVERFLOW, v_empty()},
        {__LINE__, v_dec(5, 0, 0, 123455), 0, 0, VT_CY, S_OK, v_cy(12346)},
        /* decimals */
        {__LINE__, v_r8(0.1), 0, 0, VT_DECIMAL, S_OK, v_dec(1, 0, 0, 1)},
        {__LINE__, v_r4(-0.6f), 0, 0, VT_DECIMAL, S_OK, v_dec(1, DECIMAL_NEG, 0, 6)},
        {__LINE__, v_r8(1e300), 0, 0, VT_DECIMAL, DISP_E_OVERFLOW, v_empty()},
        {__LINE__, v_cy(-15000), 0, 0, VT_DECIMAL, S_OK, v_dec(4, DECIMAL_NEG, 0, 15000)},
        {__LINE__, v_text(u"-2.5"), 0, 0, VT_DECIMAL, S_OK, v_dec(1, DECIMAL_NEG, 0, 25)},
        {__LINE__, v_empty(), 0, 0, VT_DECIMAL, S_OK, v_dec(0, 0, 0, 0)},
        /* the floating targets: one rounding */
        {__LINE__, v_text(u"1,5"), 0x40C, 0, VT_R8, S_OK, v_r8(1.5)},
        {__LINE__, v_text(u"16777217"), 0, 0, VT_R4, S_OK, v_r4(16777216.0f)},
        {__LINE__, v_dec(1, 0, 0, 1), 0, 0, VT_R8, S_OK, v_r8(0.1)},
        {__LINE__, v_r8(1e39), 0, 0, VT_R4, DISP_E_OVERFLOW, v_empty()},
        {__LINE__, v_cy(1), 0, 0, VT_R8, S_OK, v_r8(0.0001)},
        /* the integers: half to even, overflow */
        {__LINE__, v_cy(25000), 0, 0, VT_I2, S_OK, v_i2(2)},
        {__LINE__, v_text(u"2.5"), 0, 0, VT_I4, S_OK, v_i4(2)},
        {__LINE__, v_r8(2147483647.5), 0, 0, VT_I4, DISP_E_OVERFLOW, v_empty()},
        /* VT_EMPTY is zero of every kind */
        {__LINE__, v_empty(), 0, 0, VT_BSTR, S_OK, v_text(u"")},
        {__LINE__, v_empty(), 0, 0, VT_DATE, S_OK, v_date(0.0)},
        {__LINE__, v_empty(), 0, 0, VT_CY, S_OK, v_cy(0)},
        {__LINE__, v_empty(), 0, 0, VT_BOOL, S_OK, v_bool(VARIANT_FALSE)},
    };
    for (const value_case &c : cases) {
        VARIANT src = c.from, dst;
        // The copy of the table's variant gets a string of its own, with a length prefix and a
        // block that can be freed. Without it the VariantClear at the end of the loop would hand a
        // literal to SysFreeString.
        if (V_VT(&src) == VT_BSTR)
            V_BSTR(&src) = SysAllocString(V_BSTR(&c.from));
        sentinel(&dst);
        HRESULT hr = VariantChangeTypeEx(&dst, &src, c.lcid, c.flags, c.to);
        // A row that expects an error gives v_empty() as its wanted value, which is not looked at;
        // such a row passes by its HRESULT and by the untouched destination.
        bool ok = hr == c.hr && (hr == S_OK ? same_value(&dst, &c.want) : untouched(&dst));
        check::that(ok, __FILE__, c.line, "change to " + std::to_string(c.to) + ": " + hex(hr) + ", " + shown(&dst));
        if (hr == S_OK)
            VariantClear(&dst);
        // Cleared after every outcome, since a change into another variant leaves its source
        // owning what it had. For the sources that are not texts this frees nothing.
        VariantClear(&src);
    }
}

/* The exports: the same results as the change of type from a variant. */
HMODULE library;

// Looks the export up by name at run time, so that every pair of types can be reached from two
// name parts. It needs the library handle, which agreement() sets before its first call.
FARPROC export_of(const std::string &name)
{
    return GetProcAddress(library, name.c_str());
}

// The part of an export's name that stands for a type. VT_BSTR is "Str" as a source, as in
// VarI4FromStr; call_export() puts "Bstr" in its place for a target, as in VarBstrFromI4.
const char *name_of(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: return "I1";
    case VT_UI1: return "UI1";
    case VT_I2: return "I2";
    case VT_UI2: return "UI2";
    case VT_I4: return "I4";
    case VT_UI4: return "UI4";
    case VT_I8: return "I8";
    case VT_UI8: return "UI8";
    case VT_R4: return "R4";
    case VT_R8: return "R8";
    case VT_DATE: return "Date";
    case VT_CY: return "Cy";
    case VT_DECIMAL: return "Dec";
    case VT_BOOL: return "Bool";
    case VT_BSTR: return "Str";
    default: return "?";
    }
}

/* Var<to>From<from>(value, out), with the locale and flags where the
   export takes them. */
HRESULT call_export(VARTYPE to, const VARIANT *src, void *out)
{
    std::string target = to == VT_BSTR ? "Bstr" : name_of(to);
    FARPROC f = export_of("Var" + target + "From" + name_of(V_VT(src)));
    // A name that is not exported gives E_NOTIMPL, which the caller compares with the result of
    // the change, so an absent export shows up as a disagreement and not as a jump to a null
    // address.
    if (!f)
        return E_NOTIMPL;
    /* the exports to VT_BSTR, and those from it, take a locale and flags
       after the value */
    bool located = to == VT_BSTR || V_VT(src) == VT_BSTR;
    using any = void *;
// The cast must name the exact parameter type, because it decides how the value is passed: a float
// is not passed as a double, and a currency goes by value. The locale 0x409 and the flags 0 have
// to stay equal to those agreement() gives the change, or the two would be asked different
// questions.
#define CALL(type, value) \
    (located ? reinterpret_cast<HRESULT(WINAPI *)(type, LCID, ULONG, any)>(f)(value, 0x409, 0, out) \
             : reinterpret_cast<HRESULT(WINAPI *)(type, any)>(f)(value, out))
    switch (V_VT(src)) {
    case VT_I1: return CALL(signed char, V_I1(src));
    case VT_UI1: return CALL(BYTE, V_UI1(src));
    case VT_I2: return CALL(SHORT, V_I2(src));
    case VT_UI2: return CALL(USHORT, V_UI2(src));
    case VT_I4: return CALL(LONG, V_I4(src));
    case VT_UI4: return CALL(ULONG, V_UI4(src));
    case VT_I8: return CALL(LONG64, V_I8(src));
    case VT_UI8: return CALL(ULONG64, V_UI8(src));
    case VT_R4: return CALL(FLOAT, V_R4(src));
    case VT_R8: return CALL(DOUBLE, V_R8(src));
    case VT_DATE: return CALL(DATE, V_DATE(src));
    case VT_CY: return CALL(CY, V_CY(src));
    // The decimal is passed by address while the others go by value, so the export reads straight
    // from the source variant.
    case VT_DECIMAL: return CALL(const DECIMAL *, &V_DECIMAL(src));
    case VT_BOOL: return CALL(VARIANT_BOOL, V_BOOL(src));
    case VT_BSTR: return CALL(BSTR, V_BSTR(src));
    default: return E_NOTIMPL;
    }
#undef CALL
}

/* Where the change and an export part by rule: a VARIANT_BOOL is its
   16-bit number in a change, VarDecFromBool makes every true value -1 and
   VarBstrFromBool writes a word; VarI8FromCy takes a negative amount one
   below its truncation. */
bool parted(VARTYPE from, VARTYPE to)
{
    // The exception holds in one direction only: VT_DECIMAL to VT_BOOL and VT_I8 to VT_CY are
    // still compared. As an example of the parting, VARIANT_TRUE to text is "-1" by the change and
    // "True" by the export.
    return (from == VT_BOOL && (to == VT_DECIMAL || to == VT_BSTR)) || (from == VT_CY && to == VT_I8);
}

// Makes each value in each source type, sends it through both the change and the matching export,
// and asks for the same HRESULT and, on success, the same value. No expected results are written
// down here; values() holds those.
void agreement()
{
    library = LoadLibraryA("oleaut32.dll");
    CHECK(library != nullptr);
    // Used for both source and target: 15 types make 210 ordered pairs, and the three that
    // parted() names leave 207.
    static const VARTYPE kinds[] = {VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_I8, VT_UI8, VT_R4,
                                    VT_R8, VT_DATE, VT_CY, VT_DECIMAL, VT_BOOL, VT_BSTR};
    // Chosen around the limits of the types: 127, 128 and -129 for a signed byte, 32767 and -32769
    // for 16 bits, 65535.5, which rounds to 65536 and leaves USHORT, 4294967296, the first value
    // beyond ULONG, and 9.2233720368547758e18, which is 2 to the 63rd. The halves show the
    // direction of rounding.
    static const double numbers[] = {0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.5, -2.5, 127.0, 128.0, -129.0, 255.0,
                                     256.0, 32767.0, -32769.0, 65535.5, 2147483647.0, -2147483649.0,
                                     4294967296.0, 123456.789, 2958465.5, 9.2233720368547758e18, 1e20, -1e25,
                                     0.00005, 1.0 / 3.0};
    // Besides plain numbers these cover blanks with a thousands separator, a hexadecimal prefix,
    // an exponent, the largest decimal, boolean words with and without the # signs, a date, the
    // empty text and one that is nothing. Many are refused for some targets, and then the two
    // error codes are compared.
    static const char16_t *const texts[] = {u"0", u"1", u"-1", u"2.5", u" 1,000 ", u"-0.5", u"&HFF", u"1e3",
                                            u"79228162514264337593543950335", u"0.00005", u"True", u"#FALSE#",
                                            u"1/2/1970", u"", u"x"};
    int compared = 0;
    for (VARTYPE from : kinds) {
        int count = from == VT_BSTR ? sizeof(texts) / sizeof(texts[0]) : sizeof(numbers) / sizeof(numbers[0]);
        for (int i = 0; i < count; i++) {
            VARIANT src;
            HRESULT made;
            if (from == VT_BSTR) {
                V_VT(&src) = VT_BSTR;
                V_BSTR(&src) = SysAllocString(texts[i]);
                made = S_OK;
            } else {
                VARIANT r8 = v_r8(numbers[i]);
                // The change clears its destination first, so it needs a valid type here. If the
                // number does not fit, the variant is still VT_EMPTY and the loop can go on
                // without clearing it.
                VariantInit(&src);
                made = VariantChangeTypeEx(&src, &r8, 0x409, 0, from);
            }
            if (made != S_OK)
                continue; /* a number the source type cannot hold */
            for (VARTYPE to : kinds) {
                if (to == from || parted(from, to))
                    continue;
                VARIANT changed, exported;
                sentinel(&changed);
                // An export that fails or is absent may write nothing. With the payload zeroed,
                // shown() then prints NULL for a text instead of following a stray pointer.
                std::memset(&exported, 0, sizeof(exported));
                HRESULT hr = VariantChangeTypeEx(&changed, &src, 0x409, 0, to);
                // A decimal starts at the first byte of the variant, the other payloads further
                // in. All of those share one address, so &V_I8 serves for each of them whatever
                // its width.
                void *out = to == VT_DECIMAL ? static_cast<void *>(&V_DECIMAL(&exported)) : &V_I8(&exported);
                HRESULT hr_export = call_export(to, &src, out);
                // Set after the call, because for a decimal the export's output area covers the
                // type field too.
                V_VT(&exported) = to;
                // Composed before either result is released, since shown() reads the strings.
                std::string what = std::string(name_of(from)) + " " + std::to_string(i) + " -> " + name_of(to) + ": " +
                                   hex(hr) + " " + shown(&changed) + ", export " + hex(hr_export) + " " +
                                   shown(&exported);
                bool ok = hr == hr_export;
                if (ok && hr == S_OK) {
                    if (to == VT_BSTR) {
                        // Both texts are real strings here, so their prefix lengths are compared
                        // and then their bytes; same_value() would measure the second one only up
                        // to its first zero character.
                        ok = V_BSTR(&changed) && V_BSTR(&exported) &&
                             SysStringByteLen(V_BSTR(&changed)) == SysStringByteLen(V_BSTR(&exported)) &&
                             std::memcmp(V_BSTR(&changed), V_BSTR(&exported), SysStringByteLen(V_BSTR(&changed))) == 0;
                    } else {
                        ok = same_value(&changed, &exported);
                    }
                } else if (ok) {
                    ok = untouched(&changed);
                }
                CHECK_MSG(ok, what);
                compared++;
                // Each result is released on the strength of its own HRESULT, so nothing leaks
                // when one side succeeds and the other does not.
                if (hr == S_OK)
                    VariantClear(&changed);
                if (hr_export == S_OK && to == VT_BSTR)
                    SysFreeString(V_BSTR(&exported));
            }
            VariantClear(&src);
        }
    }
    // Guards against a test that passes by skipping. With 26 numbers over 193 pairs and 15 texts
    // over 14, the most there can be is 5228 comparisons; numbers that do not fit their source
    // type lower that, and a fall to 3000 would mean that sources are no longer being made.
    CHECK_MSG(compared > 3000, "compared " + std::to_string(compared));
    printf("agreement: %d pairs\n", compared);
}

/* An integer or floating FromDisp export writes its own type and not a
   byte beyond it. */
template <class T> void from_dispatch_into(int line, const char *name, HRESULT(WINAPI *fn)(IDispatch *, LCID, T *),
                                           LONG value, HRESULT hr, T expected)
{
    counter obj = {&counter_vtbl, 1, VT_I4, value, S_OK};
    // The guard is an array of bytes, which needs no alignment, so it starts directly after the
    // output with no padding between. An export that stored four bytes for a signed char would
    // change the first three of the guard.
    struct {
        T out;
        BYTE guard[16];
    } place;
    std::memset(&place, 0xAA, sizeof(place));
    // Keeps the fill pattern as a value of the output type. On a refused conversion the output
    // must still equal it, and the row's expected value is not used.
    T before = place.out;
    HRESULT got = fn(as_dispatch(&obj), 0x409, &place.out);
    bool guard_kept = true;
    for (BYTE b : place.guard)
        guard_kept = guard_kept && b == 0xAA;
    // Beyond the value itself, the property must have been read exactly once and the object must
    // be back at the single reference it started with.
    check::that(got == hr && (hr == S_OK ? place.out == expected : place.out == before) && guard_kept &&
                    obj.invokes == 1 && obj.ref == 1,
                __FILE__, line, std::string(name) + ": hr " + std::to_string((unsigned long)got));
}

void from_dispatch_targets()
{
    // The refused rows step just outside the range of the type: 128 for a signed byte, 65536 for
    // USHORT, and -1 for the unsigned types. Their last argument is only a filler.
    from_dispatch_into<signed char>(__LINE__, "VarI1FromDisp", VarI1FromDisp, -100, S_OK, -100);
    from_dispatch_into<signed char>(__LINE__, "VarI1FromDisp", VarI1FromDisp, 128, DISP_E_OVERFLOW, 0);
    from_dispatch_into<BYTE>(__LINE__, "VarUI1FromDisp", VarUI1FromDisp, 200, S_OK, 200);
    from_dispatch_into<BYTE>(__LINE__, "VarUI1FromDisp", VarUI1FromDisp, -1, DISP_E_OVERFLOW, 0);
    from_dispatch_into<SHORT>(__LINE__, "VarI2FromDisp", VarI2FromDisp, -30000, S_OK, -30000);
    from_dispatch_into<USHORT>(__LINE__, "VarUI2FromDisp", VarUI2FromDisp, 60000, S_OK, 60000);
    from_dispatch_into<USHORT>(__LINE__, "VarUI2FromDisp", VarUI2FromDisp, 65536, DISP_E_OVERFLOW, 0);
    from_dispatch_into<LONG>(__LINE__, "VarI4FromDisp", VarI4FromDisp, -2000000000, S_OK, -2000000000);
    from_dispatch_into<ULONG>(__LINE__, "VarUI4FromDisp", VarUI4FromDisp, 2000000000, S_OK, 2000000000u);
    from_dispatch_into<ULONG>(__LINE__, "VarUI4FromDisp", VarUI4FromDisp, -1, DISP_E_OVERFLOW, 0);
    from_dispatch_into<LONG64>(__LINE__, "VarI8FromDisp", VarI8FromDisp, -2000000000, S_OK, -2000000000ll);
    from_dispatch_into<ULONG64>(__LINE__, "VarUI8FromDisp", VarUI8FromDisp, 2000000000, S_OK, 2000000000ull);
    from_dispatch_into<ULONG64>(__LINE__, "VarUI8FromDisp", VarUI8FromDisp, -1, DISP_E_OVERFLOW, 0);
    from_dispatch_into<FLOAT>(__LINE__, "VarR4FromDisp", VarR4FromDisp, -3, S_OK, -3.0f);
    from_dispatch_into<DOUBLE>(__LINE__, "VarR8FromDisp", VarR8FromDisp, 123456789, S_OK, 123456789.0);
    from_dispatch_into<DATE>(__LINE__, "VarDateFromDisp", VarDateFromDisp, 2, S_OK, 2.0);

    /* only VARIANT_NOVALUEPROP keeps the value property unread; the other
       flags apply to the value */
    static const struct {
        int line;
        USHORT flags;
        VARTYPE value_vt;
        LONG value;
        VARTYPE to;
        HRESULT hr;
        const char16_t *text; /* VT_BSTR results */
        LONG number;          /* VT_I4 results */
    } rows[] = {
        {__LINE__, VARIANT_ALPHABOOL, VT_I4, 5, VT_I4, S_OK, nullptr, 5},
        {__LINE__, VARIANT_LOCALBOOL, VT_I4, 5, VT_I4, S_OK, nullptr, 5},
        {__LINE__, VARIANT_NOUSEROVERRIDE, VT_I4, 5, VT_I4, S_OK, nullptr, 5},
        {__LINE__, VARIANT_NOVALUEPROP, VT_I4, 5, VT_I4, DISP_E_TYPEMISMATCH, nullptr, 0},
        {__LINE__, VARIANT_NOVALUEPROP | VARIANT_ALPHABOOL, VT_I4, 5, VT_I4, DISP_E_TYPEMISMATCH, nullptr, 0},
        {__LINE__, VARIANT_ALPHABOOL, VT_BOOL, VARIANT_TRUE, VT_BSTR, S_OK, u"True", 0},
        {__LINE__, VARIANT_LOCALBOOL, VT_BOOL, VARIANT_TRUE, VT_BSTR, S_OK, u"Vrai", 0},
        {__LINE__, 0, VT_BOOL, VARIANT_TRUE, VT_BSTR, S_OK, u"-1", 0},
    };
    // The locale is French throughout, and that separates the two word flags: VARIANT_ALPHABOOL
    // still writes "True", while VARIANT_LOCALBOOL writes "Vrai".
    for (const auto &r : rows) {
        counter obj = {&counter_vtbl, 1, r.value_vt, r.value, S_OK};
        VARIANT src, dst;
        V_VT(&src) = VT_DISPATCH;
        V_DISPATCH(&src) = as_dispatch(&obj);
        VariantInit(&dst);
        HRESULT hr = VariantChangeTypeEx(&dst, &src, 0x40C, r.flags, r.to);
        // The number of reads is checked along with the result: 0 when VARIANT_NOVALUEPROP is
        // among the flags, alone or combined, and otherwise 1.
        bool same = hr == r.hr && obj.invokes == (r.flags & VARIANT_NOVALUEPROP ? 0 : 1);
        if (hr == S_OK && r.to == VT_BSTR)
            same = same && V_VT(&dst) == VT_BSTR && std::u16string(V_BSTR(&dst)) == r.text;
        else if (hr == S_OK)
            same = same && V_VT(&dst) == VT_I4 && V_I4(&dst) == r.number;
        else
            same = same && V_VT(&dst) == VT_EMPTY;
        check::that(same, __FILE__, r.line, "changed from a dispatch object: hr " + std::to_string((unsigned long)hr));
        VariantClear(&dst);
        // The source is not cleared, as its pointer was borrowed from the object; the count must
        // be back at 1 through the work of the change alone.
        CHECK(obj.ref == 1);
    }
}

/* The FromDisp exports read the value property as the change does. */
void from_dispatch()
{
    // One object serves the whole function, and its answer is altered between calls: first the
    // result, then the HRESULT, then the type. The order matters, since each check relies on what
    // was set before it.
    counter obj = {&counter_vtbl, 1, VT_I4, 3, S_OK};
    IDispatch *disp = as_dispatch(&obj);
    CY cy_out;
    CHECK(VarCyFromDisp(disp, 0, &cy_out) == S_OK && cy_out.int64 == 30000);
    VARIANT_BOOL b = 0;
    CHECK(VarBoolFromDisp(disp, 0, &b) == S_OK && b == VARIANT_TRUE);
    // Filled with nines so that each field must really be written to pass. wReserved is the
    // exception and must read 0xBEEF afterwards: within a variant those two bytes are the type,
    // which an export has no business changing.
    DECIMAL d = dec(9, 9, 9, 9);
    CHECK(VarDecFromDisp(disp, 0, &d) == S_OK && d.scale == 0 && d.sign == 0 && d.Hi32 == 0 && d.Lo64 == 3 &&
          d.wReserved == 0xBEEF);
    BSTR s = nullptr;
    CHECK(VarBstrFromDisp(disp, 0, 0, &s) == S_OK && s && SysStringLen(s) == 1 && s[0] == '3');
    SysFreeString(s);
    // 70000 lies beyond 32767, so the export must report the overflow and leave the 7 in place.
    obj.result = 70000;
    SHORT i2 = 7;
    CHECK(VarI2FromDisp(disp, 0, &i2) == DISP_E_OVERFLOW && i2 == 7);
    // A failure of the object itself is passed on as it is, not turned into a type mismatch, and
    // the output keeps its value.
    obj.invoke_hr = E_OUTOFMEMORY;
    cy_out.int64 = 5;
    CHECK(VarCyFromDisp(disp, 0, &cy_out) == E_OUTOFMEMORY && cy_out.int64 == 5);
    // A missing output and a missing object are told apart: the first is E_INVALIDARG, the second
    // DISP_E_TYPEMISMATCH.
    CHECK(VarBstrFromDisp(disp, 0, 0, nullptr) == E_INVALIDARG);
    CHECK(VarCyFromDisp(nullptr, 0, &cy_out) == DISP_E_TYPEMISMATCH);
    /* an object whose value is an object is not read further */
    obj.invoke_hr = S_OK;
    obj.result_vt = VT_DISPATCH;
    // Reset so that the count below belongs to the next call alone; a second read would mean that
    // the object returned as the value had been asked for its own value.
    obj.invokes = 0;
    CHECK(VarI4FromDisp(disp, 0, reinterpret_cast<LONG *>(&i2)) == DISP_E_TYPEMISMATCH && obj.invokes == 1);
    CHECK(obj.ref == 1);
    /* a value of a type no variant may hold is a bad type, a reference a
       type mismatch */
    static const struct {
        VARTYPE vt;
        HRESULT hr;
    } values[] = {{15, DISP_E_BADVARTYPE}, {VT_I4 | VT_VECTOR, DISP_E_BADVARTYPE}, {VT_I4 | VT_BYREF, DISP_E_TYPEMISMATCH},
                  {VT_UNKNOWN, DISP_E_TYPEMISMATCH}, {VT_I2, S_OK}};
    for (const auto &value : values) {
        obj.result_vt = value.vt;
        // The one accepted row gives 0, which differs from the 99 set beforehand, so a written
        // output and an untouched one cannot be confused.
        obj.result = 0;
        LONG l = 99;
        CHECK_MSG(VarI4FromDisp(disp, 0, &l) == value.hr && l == (value.hr == S_OK ? 0 : 99),
                  "value of type " + std::to_string(value.vt));
        VARIANT src, dst;
        V_VT(&src) = VT_DISPATCH;
        V_DISPATCH(&src) = disp;
        VariantInit(&dst);
        // The same answers go through the change as well, which must give the export's HRESULT and
        // leave the destination VT_EMPTY when it refuses.
        CHECK_MSG(VariantChangeTypeEx(&dst, &src, 0x409, 0, VT_R8) == value.hr &&
                      V_VT(&dst) == (value.hr == S_OK ? VT_R8 : VT_EMPTY),
                  "changed value of type " + std::to_string(value.vt));
    }
    CHECK(obj.ref == 1);

    // With no flags the word is English even in the French locale; VAR_LOCALBOOL is what makes it
    // French. Ten bytes are the four characters and the zero character after them.
    CHECK(VarBstrFromBool(VARIANT_TRUE, 0x40C, 0, &s) == S_OK && s && std::memcmp(s, u"True", 10) == 0);
    SysFreeString(s);
    CHECK(VarBstrFromBool(0, 0x40C, VAR_LOCALBOOL, &s) == S_OK && s && std::memcmp(s, u"Faux", 10) == 0);
    SysFreeString(s);
}

/* References: one row per operation, the count after it and the type the
   variant named then has. */
enum operation { op_clear, op_copy, op_copy_ind, op_copy_ind_self, op_change, op_change_self };

// One operation on an object that starts with a count of 1. The type expected afterwards belongs
// to the source for a clear and for the operations onto themselves, and to the destination
// otherwise.
struct reference_case {
    int line;
    operation op;
    VARTYPE from;
    VARTYPE to;
    HRESULT hr;
    // The count to find before anything is cleaned up. A copy of an object makes 1 into 2; a
    // change in place from one object type to the other adds one and drops one and stays at 1; a
    // copy of a by-reference variant takes none.
    LONG ref;
    VARTYPE vt;
    bool dispatch = true; /* the object answers IID_IDispatch */
};

void references()
{
    // A by-reference source ends one higher in place than a direct one, 2 and not 1: the pointer
    // it refers to keeps its reference, and the variant gains one of its own. Changing VT_DISPATCH
    // to a text in place ends at 0, because the variant held the sole reference and gave it up.
    const reference_case cases[] = {
        {__LINE__, op_clear, VT_UNKNOWN, 0, S_OK, 0, VT_EMPTY},
        {__LINE__, op_clear, VT_UNKNOWN | VT_BYREF, 0, S_OK, 1, VT_EMPTY},
        {__LINE__, op_clear, VT_DISPATCH, 0, S_OK, 0, VT_EMPTY},
        {__LINE__, op_clear, VT_DISPATCH | VT_BYREF, 0, S_OK, 1, VT_EMPTY},
        {__LINE__, op_copy, VT_UNKNOWN, 0, S_OK, 2, VT_UNKNOWN},
        {__LINE__, op_copy, VT_UNKNOWN | VT_BYREF, 0, S_OK, 1, VT_UNKNOWN | VT_BYREF},
        {__LINE__, op_copy_ind, VT_UNKNOWN | VT_BYREF, 0, S_OK, 2, VT_UNKNOWN},
        {__LINE__, op_copy_ind_self, VT_UNKNOWN | VT_BYREF, 0, S_OK, 2, VT_UNKNOWN},
        {__LINE__, op_copy, VT_DISPATCH, 0, S_OK, 2, VT_DISPATCH},
        {__LINE__, op_copy, VT_DISPATCH | VT_BYREF, 0, S_OK, 1, VT_DISPATCH | VT_BYREF},
        {__LINE__, op_copy_ind, VT_DISPATCH | VT_BYREF, 0, S_OK, 2, VT_DISPATCH},
        {__LINE__, op_copy_ind_self, VT_DISPATCH | VT_BYREF, 0, S_OK, 2, VT_DISPATCH},
        {__LINE__, op_change_self, VT_UNKNOWN, VT_DISPATCH, S_OK, 1, VT_DISPATCH},
        {__LINE__, op_change, VT_UNKNOWN, VT_DISPATCH, S_OK, 2, VT_DISPATCH},
        {__LINE__, op_change, VT_UNKNOWN, VT_UNKNOWN, S_OK, 2, VT_UNKNOWN},
        {__LINE__, op_change_self, VT_UNKNOWN, VT_UNKNOWN, S_OK, 1, VT_UNKNOWN},
        {__LINE__, op_change_self, VT_DISPATCH, VT_UNKNOWN, S_OK, 1, VT_UNKNOWN},
        {__LINE__, op_change, VT_DISPATCH, VT_UNKNOWN, S_OK, 2, VT_UNKNOWN},
        {__LINE__, op_change, VT_DISPATCH, VT_DISPATCH, S_OK, 2, VT_DISPATCH},
        /* through a reference: the read adds one reference and drops it */
        {__LINE__, op_change, VT_UNKNOWN | VT_BYREF, VT_DISPATCH, S_OK, 2, VT_DISPATCH},
        {__LINE__, op_change_self, VT_UNKNOWN | VT_BYREF, VT_DISPATCH, S_OK, 2, VT_DISPATCH},
        {__LINE__, op_change_self, VT_DISPATCH | VT_BYREF, VT_I4, S_OK, 1, VT_I4},
        /* the value property: the object keeps what it had */
        {__LINE__, op_change_self, VT_DISPATCH, VT_BSTR, S_OK, 0, VT_BSTR},
        {__LINE__, op_change, VT_DISPATCH, VT_I2, S_OK, 1, VT_I2},
        /* refused: nothing moves */
        {__LINE__, op_change_self, VT_UNKNOWN, VT_I4, DISP_E_TYPEMISMATCH, 1, VT_UNKNOWN},
        {__LINE__, op_change, VT_UNKNOWN, VT_DISPATCH, DISP_E_TYPEMISMATCH, 1, VT_I4, false},
        {__LINE__, op_change_self, VT_UNKNOWN, VT_DISPATCH, DISP_E_TYPEMISMATCH, 1, VT_UNKNOWN, false},
        {__LINE__, op_change, VT_DISPATCH, VT_RECORD, DISP_E_TYPEMISMATCH, 1, VT_I4},
    };
    for (const reference_case &c : cases) {
        // The object is on the stack, so its count can still be read after the last reference has
        // gone.
        counter obj = {&counter_vtbl, 1, VT_I4, 12, S_OK};
        obj.dispatch = c.dispatch;
        IDispatch *pobj = as_dispatch(&obj);
        VARIANT src, dst;
        V_VT(&src) = c.from;
        if (c.from & VT_BYREF)
            V_DISPATCHREF(&src) = &pobj;
        else
            V_DISPATCH(&src) = pobj;
        // A known type that owns nothing: a refused change must leave it, and so the refused
        // op_change rows expect VT_I4.
        V_VT(&dst) = VT_I4;
        V_I4(&dst) = 0;
        HRESULT hr = E_FAIL;
        // Points at the variant that the row's type speaks of; the cases that work on the source
        // alone redirect it.
        VARIANT *named = &dst;
        switch (c.op) {
        case op_clear: hr = VariantClear(&src); named = &src; break;
        case op_copy: hr = VariantCopy(&dst, &src); break;
        case op_copy_ind: hr = VariantCopyInd(&dst, &src); break;
        case op_copy_ind_self: hr = VariantCopyInd(&src, &src); named = &src; break;
        case op_change: hr = VariantChangeTypeEx(&dst, &src, 0, 0, c.to); break;
        case op_change_self: hr = VariantChangeTypeEx(&src, &src, 0, 0, c.to); named = &src; break;
        }
        /* a change in place that gives a value drops the source's
           reference: the object then has none */
        bool ok = hr == c.hr && obj.ref == c.ref && V_VT(named) == c.vt;
        // The right type is not enough, the pointer must also be that of the same object. One
        // comparison covers both types because they share their storage in the union.
        if (ok && (c.vt == VT_UNKNOWN || c.vt == VT_DISPATCH))
            ok = V_UNKNOWN(named) == reinterpret_cast<IUnknown *>(pobj);
        check::that(ok, __FILE__, c.line,
                    hex(hr) + " ref " + std::to_string(obj.ref) + " vt " + std::to_string(V_VT(named)));
        // Strings are the only results that own memory here. Object references are left uncleared
        // on purpose of the count: the object ends with this round of the loop, and there is
        // nothing to free.
        if (V_VT(named) == VT_BSTR)
            VariantClear(named);
    }
}

/* Changes in place and copies onto themselves: strings and references. */
void in_place()
{
    // One variant is carried through the steps, each starting from what the one before left in it,
    // so they cannot be reordered freely.
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(u"12");
    CHECK(VariantChangeTypeEx(&v, &v, 0, 0, VT_I4) == S_OK && V_VT(&v) == VT_I4 && V_I4(&v) == 12);
    CHECK(VariantChangeTypeEx(&v, &v, 0, 0, VT_BSTR) == S_OK && V_VT(&v) == VT_BSTR && SysStringLen(V_BSTR(&v)) == 2);
    // Kept for comparing addresses only. The new string can differ from it for certain only if it
    // is allocated before the old one is freed, so the check also holds the change to that order.
    BSTR before = V_BSTR(&v);
    /* the same type: a copy of its own, the old string freed */
    CHECK(VariantChangeTypeEx(&v, &v, 0, 0, VT_BSTR) == S_OK && V_VT(&v) == VT_BSTR && V_BSTR(&v) != before &&
          std::memcmp(V_BSTR(&v), u"12", 6) == 0);
    // Source and destination are the same variant, so clearing the destination before reading
    // would lose the text. The six bytes compared include the zero character at the end.
    CHECK(VariantCopy(&v, &v) == S_OK && V_VT(&v) == VT_BSTR && std::memcmp(V_BSTR(&v), u"12", 6) == 0);
    VariantClear(&v);

    /* a reference: the value it points at is read and left alone */
    LONG value = -41;
    V_VT(&v) = VT_I4 | VT_BYREF;
    V_I4REF(&v) = &value;
    // The pointer lives in the very variant that receives the result, so the value has to be
    // fetched before the destination is written.
    CHECK(VariantChangeTypeEx(&v, &v, 0, 0, VT_BSTR) == S_OK && V_VT(&v) == VT_BSTR &&
          std::memcmp(V_BSTR(&v), u"-41", 8) == 0 && value == -41);
    VariantClear(&v);
    BSTR text = SysAllocString(u"2.5");
    V_VT(&v) = VT_BSTR | VT_BYREF;
    V_BSTRREF(&v) = &text;
    CHECK(VariantChangeTypeEx(&v, &v, 0, 0, VT_R8) == S_OK && V_VT(&v) == VT_R8 && V_R8(&v) == 2.5 &&
          SysStringLen(text) == 3);
    // The variant holds a double at this point and owns nothing, so it can be overwritten without
    // a clear.
    V_VT(&v) = VT_BSTR | VT_BYREF;
    V_BSTRREF(&v) = &text;
    // The copy must be a separate string: the variant and text are freed one after the other
    // below, and a shared pointer would be freed twice.
    CHECK(VariantCopyInd(&v, &v) == S_OK && V_VT(&v) == VT_BSTR && V_BSTR(&v) != text &&
          std::memcmp(V_BSTR(&v), u"2.5", 8) == 0);
    VariantClear(&v);
    SysFreeString(text);

    /* a refused change in place keeps the string it had */
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(u"x");
    // If the change had freed the string before refusing, the address could still match, so the
    // first character is read as well.
    before = V_BSTR(&v);
    CHECK(VariantChangeTypeEx(&v, &v, 0, 0, VT_I4) == DISP_E_TYPEMISMATCH && V_VT(&v) == VT_BSTR &&
          V_BSTR(&v) == before && before[0] == 'x');
    VariantClear(&v);
}

/* A destination that cannot be cleared is refused, and the result that
   was made for it is not kept. */
void bad_destination()
{
    // The change from VT_UNKNOWN to VT_DISPATCH would succeed and take a second reference; only
    // storing it fails, on the destination of type 15. The count of 1 afterwards shows that the
    // finished result was released.
    counter obj = {&counter_vtbl, 1, VT_I4, 1, S_OK};
    VARIANT src, dst;
    V_VT(&src) = VT_UNKNOWN;
    V_DISPATCH(&src) = as_dispatch(&obj);
    std::memset(&dst, 0x5A, sizeof(dst));
    V_VT(&dst) = 15;
    CHECK(VariantChangeTypeEx(&dst, &src, 0, 0, VT_DISPATCH) == DISP_E_BADVARTYPE && V_VT(&dst) == 15 &&
          obj.ref == 1);
    CHECK(VariantChangeTypeEx(nullptr, &src, 0, 0, VT_I4) == E_INVALIDARG);
    // The destination still has its bad type here, yet the answer is E_INVALIDARG: a null source
    // is refused before the destination is looked at.
    CHECK(VariantChangeTypeEx(&dst, nullptr, 0, 0, VT_I4) == E_INVALIDARG);
    /* VariantChangeType is the change in the user's locale */
    V_VT(&src) = VT_R8;
    // The object pointer can be overwritten without a clear, since the variant only borrowed it.
    V_R8(&src) = 1.5;
    VariantInit(&dst);
    CHECK(VariantChangeType(&dst, &src, 0, VT_BSTR) == S_OK && V_VT(&dst) == VT_BSTR &&
          std::memcmp(V_BSTR(&dst), u"1.5", 8) == 0);
    VariantClear(&dst);
}

} // namespace

int main()
{
    // Each function prepares the state it needs and cleans up after itself, so a single one can be
    // left out while looking into a failure without upsetting the others.
    type_matrix();
    values();
    agreement();
    from_dispatch();
    from_dispatch_targets();
    references();
    in_place();
    bad_destination();
    return check::summary("oleaut32_change");
}
