/* Tests of oleaut32's variant management: the life of a VARIANT over the
   whole type space, the two-step conversion of text to numbers, the
   conversions between DATEs and calendar dates, formatting, and the
   arithmetic and logical operators. */
#include <windows.h>
#include <oleauto.h>

#include <math.h>
#include <string.h>

#include "test.h"

/* oleaut32.dll, loaded once by the entry and never freed. */
static HMODULE oleaut32_handle;

/* The exports the sub-tests bind for themselves. */
static HRESULT (WINAPI *pVarParseNumFromStr)(LPCOLESTR, LCID, ULONG, NUMPARSE *, BYTE *);
static HRESULT (WINAPI *pVarNumFromParseNum)(NUMPARSE *, BYTE *, ULONG, VARIANT *);
static HRESULT (WINAPI *pVarUdateFromDate)(DATE, ULONG, UDATE *);
static HRESULT (WINAPI *pVarDateFromUdate)(UDATE *, ULONG, DATE *);
static INT (WINAPI *pSystemTimeToVariantTime)(LPSYSTEMTIME, double *);
static INT (WINAPI *pVariantTimeToSystemTime)(double, LPSYSTEMTIME);
static INT (WINAPI *pDosDateTimeToVariantTime)(USHORT, USHORT, double *);
static INT (WINAPI *pVariantTimeToDosDateTime)(double, USHORT *, USHORT *);
static HRESULT (WINAPI *pVarFormatNumber)(LPVARIANT, int, int, int, int, ULONG, BSTR *);
static HRESULT (WINAPI *pVarFormat)(LPVARIANT, LPOLESTR, int, int, ULONG, BSTR *);
static HRESULT (WINAPI *pVarAbs)(LPVARIANT, LPVARIANT);
static HRESULT (WINAPI *pVarNot)(LPVARIANT, LPVARIANT);
static HRESULT (WINAPI *pVarFix)(LPVARIANT, LPVARIANT);
static HRESULT (WINAPI *pVarInt)(LPVARIANT, LPVARIANT);
static HRESULT (WINAPI *pVarNeg)(LPVARIANT, LPVARIANT);
static HRESULT (WINAPI *pVarRound)(LPVARIANT, int, LPVARIANT);
static HRESULT (WINAPI *pVarSub)(LPVARIANT, LPVARIANT, LPVARIANT);
static HRESULT (WINAPI *pVarMod)(LPVARIANT, LPVARIANT, LPVARIANT);
static HRESULT (WINAPI *pVarXor)(LPVARIANT, LPVARIANT, LPVARIANT);
static HRESULT (WINAPI *pVarEqv)(LPVARIANT, LPVARIANT, LPVARIANT);

/* Binds the export func; when the library lacks it, traces so and leaves
   the sub-test. */
#define skip_unavailable(func) \
    do { \
        p##func = (decltype(p##func))GetProcAddress(oleaut32_handle, #func); \
        if (!p##func) { \
            trace("function " #func " not available, not testing it\n"); \
            return; \
        } \
    } while (0)

/* Whether the library exports the marker function name; asked afresh at
   every point of use, never called. */
static BOOL export_probe(const char *name)
{
    // Three marker names are asked for in this program. "VarI1FromI2" keeps the sweeps of struct
    // vt_sweep running, "VarI8FromI1" decides whether VT_I8 and VT_UI8 are expected to work, and
    // "SafeArraySetRecordInfo" does the same for VT_RECORD. The expected results therefore follow
    // the library that is loaded, not a fixed list.
    return GetProcAddress(oleaut32_handle, name) != NULL;
}

/* A check reported at the line of a table row rather than of the call. */
#define ok_at(line) (test_set_location(__FILE_NAME__, (line)), 0) ? 0 : test_ok

/* The four VARTYPE flag bits in all 16 combinations, in sweep order. */
static const USHORT vt_extra_flags[16] = {
    0, 0x1000, 0x2000, 0x4000, 0x8000, 0x3000, 0x5000, 0x9000,
    0x7000, 0xB000, 0xD000, 0xF000, 0x6000, 0xA000, 0xE000, 0xC000,
};

/* The swept base types: 0 to 82 and 4085 to 4095. */
#define VT_SWEEP_LAST_LOW 82
// The bases 83 to 4084 are passed over, so a flag entry covers 83 + 11 = 94 bases and a full sweep
// of 16 entries makes 1504 cases.
#define VT_SWEEP_FIRST_HIGH 4085
// 4095 is 0xFFF, the last value below the lowest flag bit 0x1000. A base can therefore be joined
// to a flag entry with OR and neither disturbs the other.
#define VT_SWEEP_LAST 4095

/* A sweep over the flag entries (in table order) and, inside each, over
   the base types.  A sweep runs only while the library is the newer one:
   that is asked before every pass, and a missing export ends the sweep. */
struct vt_sweep {
    // Runs from -1 (nothing started) through 0 to 15; 16 or more means the sweep is over.
    int pass; /* the index of the flag entry */
    VARTYPE base;
    USHORT extra;
};

// Leaves the state just before the first case. base and extra describe a case only after
// vt_sweep_next has returned TRUE, and a struct that is used again must be started again, as
// test_VariantCopy does for its three sweeps.
static void vt_sweep_start(struct vt_sweep *s)
{
    s->pass = -1;
    s->base = VT_SWEEP_LAST;
    s->extra = 0;
}

/* Moves to the next case, leaving out the flag entries that have a bit of
   skip_bits; FALSE when the sweep is over. */
static BOOL vt_sweep_next(struct vt_sweep *s, USHORT skip_bits)
{
    // Inside a pass only the base moves, with the jump from 82 to 4085, and the library is not
    // asked again. When base has reached 4095, or nothing has started yet, control falls through
    // to the choice of the next flag entry.
    if (s->pass >= 0 && s->base != VT_SWEEP_LAST) {
        s->base = s->base == VT_SWEEP_LAST_LOW ? VT_SWEEP_FIRST_HIGH : (VARTYPE)(s->base + 1);
        return TRUE;
    }
    // Steps at least once, then past entries that share a bit with skip_bits. With VT_ARRAY
    // (0x2000) as skip_bits, 8 of the 16 entries remain: 0, 0x1000, 0x4000, 0x8000, 0x5000,
    // 0x9000, 0xD000 and 0xC000.
    do {
        if (++s->pass >= 16)
            return FALSE;
    } while (vt_extra_flags[s->pass] & skip_bits);
    // Asked once for each pass that is about to start. On a library without this export the first
    // call already returns FALSE, so the loop body of the caller does not run at all.
    if (!export_probe("VarI1FromI2")) {
        // Puts the state where a finished sweep is: base is still 4095 here, so a further call
        // would raise pass beyond 16 and return FALSE again.
        s->pass = 16;
        return FALSE;
    }
    s->extra = vt_extra_flags[s->pass];
    s->base = 0;
    return TRUE;
}

/* The swept VARIANT of the case: 16 zero bytes and the case's type; a
   reference points at storage when storage is given. */
static void sweep_variant(VARIANT *v, const struct vt_sweep *s, void *storage)
{
    // Clearing the whole VARIANT makes the pointer types hold null, so clearing or copying such a
    // VT_BSTR, VT_DISPATCH or VT_UNKNOWN has no string or object to release. It also removes what
    // the case before left behind.
    memset(v, 0, sizeof(*v));
    V_VT(v) = s->base | s->extra;
    // The reference shares its bytes with the plain values, so storing a pointer for a type
    // without VT_BYREF would turn the zero value into a number or a false string pointer.
    if (storage && (s->extra & VT_BYREF))
        V_BYREF(v) = storage;
}

/* Whether base | extra is a type that VariantClear and VariantCopy accept. */
static BOOL is_valid_clear_vt(VARTYPE base, USHORT extra)
{
    // The accepted bases are 0 to 14, 16 to 23, VT_RECORD (36) and VT_CLSID (72). The gap at 15 is
    // why two ranges are needed: 15 fails both, as does VT_VOID (24).
    if (!(base <= VT_DECIMAL || (base >= VT_I1 && base <= VT_UINT) || base == VT_RECORD || base == VT_CLSID))
        return FALSE;
    // Only VT_ARRAY and VT_BYREF, alone or together, may accompany a base. An entry with 0x1000 or
    // 0x8000 in it is refused even when one of the good flags is set too, as 0x5000 is.
    if (extra != 0 && extra != VT_ARRAY && extra != VT_BYREF && extra != (VT_ARRAY | VT_BYREF))
        return FALSE;
    // These two types have no value that an array or a reference could hold, so VT_EMPTY |
    // VT_BYREF is bad although both halves pass the tests above.
    if ((base == VT_EMPTY || base == VT_NULL) && extra)
        return FALSE;
    // Reached only by bases that passed the range test. The records and the 64-bit integers count
    // as valid just when the loaded library has the marker export that goes with them.
    if (base == VT_RECORD && !export_probe("SafeArraySetRecordInfo"))
        return FALSE;
    if ((base == VT_I8 || base == VT_UI8) && !export_probe("VarI8FromI1"))
        return FALSE;
    return TRUE;
}

/* Whether base | extra, with VT_BYREF, is a source VariantCopyInd reads
   through: never with the VT_VECTOR or the top bit, whatever else; an
   array; a value type. */
static BOOL is_valid_copyind_vt(VARTYPE base, USHORT extra)
{
    // Comes before the array test, so that 0x3000 (array with vector) is refused instead of being
    // accepted as an array.
    if (extra & (VT_VECTOR | VT_RESERVED))
        return FALSE;
    if (extra & VT_ARRAY)
        return TRUE;
    // VT_EMPTY (0) and VT_NULL (1) lie below the first range, so a reference to either is no
    // readable source, and the gap at 15 is left out here as well.
    return (base >= VT_I2 && base <= VT_DECIMAL) || (base >= VT_I1 && base <= VT_UINT);
}

// Fills the VARIANT with 0xFF and compares the whole structure with a copy in which only the type
// was changed. This proves that VariantInit writes the type field and leaves the reserved words
// and the value as they were, so callers must not take the value for zero after it.
static void test_VariantInit(void)
{
    VARIANT v, expected;

    memset(&v, 0xFF, sizeof(v));
    memcpy(&expected, &v, sizeof(v));
    V_VT(&expected) = VT_EMPTY;
    VariantInit(&v);
    ok(!memcmp(&v, &expected, sizeof(v)), "VariantInit() set extra fields\n");
}

static void test_VariantClear(void)
{
    struct vt_sweep sweep;
    VARIANT v;
    HRESULT hres;

    // This hand-made case runs on whatever library is loaded, unlike the sweep below. A library
    // without "VarI1FromI2" may refuse VT_UI4 with DISP_E_BADVARTYPE, and must then leave the type
    // as it was.
    V_VT(&v) = VT_UI4;
    V_UI4(&v) = ~0u;
    hres = VariantClear(&v);
    ok((hres == S_OK && V_VT(&v) == VT_EMPTY) ||
           (!export_probe("VarI1FromI2") && hres == DISP_E_BADVARTYPE && V_VT(&v) == VT_UI4),
       "VariantClear: Type set to %d, res %08lx\n", V_VT(&v), hres);
    // VariantClear is expected to reset the type only; the 32 one bits of the value stay in place
    // in both outcomes accepted above.
    ok(V_UI4(&v) == ~0u, "VariantClear: Overwrote value\n");

    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, 0);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;

        HRESULT expected = is_valid_clear_vt(base, extra) ? S_OK : DISP_E_BADVARTYPE;
        // No storage is given, so the by-reference cases carry a null reference. They are still
        // expected to succeed, because clearing a reference does not touch what it points at.
        sweep_variant(&v, &sweep, NULL);
        hres = VariantClear(&v);
        ok(hres == expected, "VariantClear: expected 0x%lX, got 0x%lX for vt %d | 0x%X\n", expected, hres, base,
           extra);
    }
}

/* The result of copying a zeroed VARIANT of type base | extra: a VT_CLSID
   source is refused in every form. */
static HRESULT expected_copy_source(VARTYPE base, USHORT extra)
{
    // The one difference from VariantClear: type 72 without flags can be cleared, yet it cannot be
    // copied. This test has to come before the general rule, which would answer S_OK.
    if (base == VT_CLSID)
        return DISP_E_BADVARTYPE;
    return is_valid_clear_vt(base, extra) ? S_OK : DISP_E_BADVARTYPE;
}

// Three sweeps change one side at a time: the same VARIANT as both operands, a varying destination
// with a good source, and a varying source with an empty destination. A wrong result code
// therefore points to one operand.
static void test_VariantCopy(void)
{
    struct vt_sweep sweep;
    VARIANT src, dst;
    HRESULT hres, expected;

    /* source is destination */
    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, 0);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;

        // Copying a VARIANT onto itself is expected to check the type just as a copy to another
        // VARIANT does, so a bad type is reported and not passed over because the pointers are
        // equal.
        expected = expected_copy_source(base, extra);
        sweep_variant(&src, &sweep, NULL);
        hres = VariantCopy(&src, &src);
        ok(hres == expected, "Copy(src==dst): expected 0x%lX, got 0x%lX for src==dest vt %d|0x%X\n", expected, hres,
           base, extra);
    }

    /* bad destination */
    memset(&src, 0, sizeof(src));
    // A VT_UI1 source is valid throughout this sweep, so the result depends on the destination
    // alone.
    V_VT(&src) = VT_UI1;
    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, 0);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;

        // The destination is cleared before it is written, so the rule is that of VariantClear and
        // not that of a source: a VT_CLSID destination is accepted here although a VT_CLSID source
        // is refused.
        expected = is_valid_clear_vt(base, extra) ? S_OK : DISP_E_BADVARTYPE;
        sweep_variant(&dst, &sweep, NULL);
        hres = VariantCopy(&dst, &src);
        ok(hres == expected, "Copy(bad dst): expected 0x%lX, got 0x%lX for dest vt %d|0x%X\n", expected, hres, base,
           extra);
        // After a refusal the destination's type is not looked at; only a successful copy has to
        // have replaced it with the source's type.
        if (hres == S_OK)
            ok(V_VT(&dst) == VT_UI1, "Copy(bad dst): expected vt = VT_UI1, got %d\n", V_VT(&dst));
    }

    /* bad source */
    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, 0);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;

        expected = expected_copy_source(base, extra);
        sweep_variant(&src, &sweep, NULL);
        // A zeroed VARIANT is VT_EMPTY, so the destination cannot be the reason for a failure, and
        // the type checked below cannot be left over from the previous case.
        memset(&dst, 0, sizeof(dst));
        hres = VariantCopy(&dst, &src);
        ok(hres == expected, "Copy(bad src): expected 0x%lX, got 0x%lX for src vt %d|0x%X\n", expected, hres, base,
           extra);
        // The type must arrive with its flags, VT_BYREF included, since VariantCopy does not
        // follow a reference. VariantCopyInd, tested further down, drops that flag.
        if (hres == S_OK)
            ok(V_VT(&dst) == (base | extra), "Copy(bad src): expected vt = %d, got %d\n", base | extra, V_VT(&dst));
    }
}

/* Whether VariantCopyInd of a by-reference base is left out of the
   sweeps: these types would be followed further than the zero buffer. */
static BOOL copyind_skips(VARTYPE base, USHORT extra)
{
    // Without VT_BYREF these types hold a null pointer in the zeroed VARIANT and can be passed on.
    // VT_VARIANT is not in the list below, because a zeroed buffer reads as a VARIANT of type
    // VT_EMPTY.
    if (!(extra & VT_BYREF))
        return FALSE;
    return base == VT_BSTR || base == VT_DISPATCH || base == VT_UNKNOWN || base == VT_SAFEARRAY ||
           base == VT_RECORD;
}

/* The result of VariantCopyInd from a zeroed source of type base | extra
   whose reference, if any, points at zeroed storage. */
static HRESULT expected_copyind_source(VARTYPE base, USHORT extra)
{
    // A source without a reference is treated as by VariantCopy, so bad types give
    // DISP_E_BADVARTYPE. Once VT_BYREF is set the refusals below are E_INVALIDARG instead.
    if (!(extra & VT_BYREF))
        return expected_copy_source(base, extra);
    // Only the plain reference to a 64-bit integer depends on the library. With VT_VECTOR or the
    // top bit added, the general rule refuses it on every library.
    if ((base == VT_I8 || base == VT_UI8) && extra == VT_BYREF)
        return export_probe("VarI8FromI1") ? S_OK : E_INVALIDARG;
    return is_valid_copyind_vt(base, extra) ? S_OK : E_INVALIDARG;
}

static void test_VariantCopyInd(void)
{
    struct vt_sweep sweep;
    VARIANT src, dst, inner, middle;
    // Target of the swept references. It must stay zero during the sweeps and be at least as large
    // as a VARIANT, because VT_VARIANT | VT_BYREF makes the library read a whole VARIANT from it.
    BYTE buffer[64];
    HRESULT hres, expected;

    memset(buffer, 0, sizeof(buffer));

    /* source is destination */
    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, VT_ARRAY);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;

        if (copyind_skips(base, extra))
            continue;
        // Rebuilt for each case because a successful call with source and destination the same
        // replaces the reference in src by the value it pointed at.
        sweep_variant(&src, &sweep, buffer);
        expected = expected_copyind_source(base, extra);
        hres = VariantCopyInd(&src, &src);
        ok(hres == expected, "CopyInd(src==dst): expected 0x%lX, got 0x%lX for src==dst vt %d|0x%X\n", expected,
           hres, base, extra);
    }

    /* bad destination */
    memset(&src, 0, sizeof(src));
    // The source is a valid reference to a zero byte for the whole sweep. A success must leave
    // plain VT_UI1 in the destination: the value is fetched and VT_BYREF is gone.
    V_VT(&src) = VT_UI1 | VT_BYREF;
    V_BYREF(&src) = buffer;
    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, 0);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;

        expected = is_valid_clear_vt(base, extra) ? S_OK : DISP_E_BADVARTYPE;
        sweep_variant(&dst, &sweep, NULL);
        hres = VariantCopyInd(&dst, &src);
        ok(hres == expected, "CopyInd(bad dst): expected 0x%lX, got 0x%lX for dst vt %d|0x%X\n", expected, hres,
           base, extra);
        if (hres == S_OK)
            ok(V_VT(&dst) == VT_UI1, "CopyInd(bad dst): expected vt = VT_UI1, got %d\n", V_VT(&dst));
    }

    /* bad source */
    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, VT_ARRAY);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;

        if (copyind_skips(base, extra))
            continue;
        // Gives the call an empty destination, so that the results can be laid to the source type
        // alone.
        memset(&dst, 0, sizeof(dst));
        sweep_variant(&src, &sweep, buffer);
        expected = expected_copyind_source(base, extra);
        hres = VariantCopyInd(&dst, &src);
        ok(hres == expected, "CopyInd(bad src): expected 0x%lX, got 0x%lX for src vt %d|0x%X\n", expected, hres,
           base, extra);
        if (hres != S_OK)
            continue;
        // The zeroed buffer is read as a VARIANT of type 0, so the copy takes over VT_EMPTY and
        // not VT_VARIANT. For the other types the expected type is the source's with VT_BYREF
        // taken off, for example VT_I4 | VT_BYREF gives VT_I4.
        if (base == VT_VARIANT && extra == VT_BYREF)
            ok(V_VT(&dst) == VT_EMPTY, "CopyInd(bad src): expected dst vt = VT_EMPTY, got %d|0x%X\n",
               V_VT(&dst) & VT_TYPEMASK, V_VT(&dst) & ~VT_TYPEMASK);
        else
            ok(V_VT(&dst) == (base | (extra & ~VT_BYREF)),
               "CopyInd(bad src): expected dst vt = %d|0x%X, got %d|0x%X\n", base, extra & ~VT_BYREF,
               V_VT(&dst) & VT_TYPEMASK, V_VT(&dst) & ~VT_TYPEMASK);
    }

    /* a reference to a VARIANT is followed */
    V_VT(&inner) = VT_UI1;
    // A value other than zero, so that a destination left empty could not pass for a followed
    // reference.
    V_UI1(&inner) = 0x77;
    V_VT(&src) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&src) = &inner;
    // VariantCopyInd clears its destination first, so dst needs a valid type before each of these
    // calls.
    VariantInit(&dst);
    VariantCopyInd(&dst, &src);
    ok(V_VT(&dst) == VT_UI1 && V_UI1(&dst) == 0x77,
       "CopyInd(deref): expected dst vt = VT_UI1, val 0x77, got %d|0x%X, 0x%2X\n", V_VT(&dst) & VT_TYPEMASK,
       V_VT(&dst) & ~VT_TYPEMASK, V_UI1(&dst));

    /* so is a reference inside the VARIANT it points to */
    buffer[0] = 0x88;
    // Two steps now lie between src and the value: src points at inner, and inner points at the
    // byte 0x88. The result must be the byte itself with type VT_UI1, not another reference.
    V_VT(&inner) = VT_UI1 | VT_BYREF;
    V_UI1REF(&inner) = buffer;
    V_VT(&src) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&src) = &inner;
    VariantInit(&dst);
    VariantCopyInd(&dst, &src);
    ok(V_VT(&dst) == VT_UI1 && V_UI1(&dst) == 0x88,
       "CopyInd(deref): expected dst vt = VT_UI1, val 0x88, got %d|0x%X, 0x%2X\n", V_VT(&dst) & VT_TYPEMASK,
       V_VT(&dst) & ~VT_TYPEMASK, V_UI1(&dst));

    /* but not a reference to a reference to a VARIANT */
    V_VT(&inner) = VT_UI1;
    V_UI1(&inner) = 0x77;
    // Here src points at middle, which is itself a reference to the VARIANT inner. The library
    // goes through one VT_VARIANT reference and refuses a second, even though the value at the end
    // of the chain is valid.
    V_VT(&middle) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&middle) = &inner;
    V_VT(&src) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&src) = &middle;
    VariantInit(&dst);
    hres = VariantCopyInd(&dst, &src);
    ok(hres == E_INVALIDARG, "CopyInd(ref->ref): expected E_INVALIDARG, got 0x%08lx\n", hres);
}

/* A digit byte left as the test filled it. */
#define FF 0xFF
/* The end of a row's list of digit bytes. */
#define END -1

/* The flags of the rows, written short. */
#define LW NUMPRS_LEADING_WHITE
#define TW NUMPRS_TRAILING_WHITE
#define LP NUMPRS_LEADING_PLUS
#define TP NUMPRS_TRAILING_PLUS
#define LM NUMPRS_LEADING_MINUS
#define TM NUMPRS_TRAILING_MINUS
#define HO NUMPRS_HEX_OCT
#define PA NUMPRS_PARENS
#define DE NUMPRS_DECIMAL
#define TH NUMPRS_THOUSANDS
#define CU NUMPRS_CURRENCY
#define EX NUMPRS_EXPONENT
// UA asks for the whole text to be used and is not reported back: "0 " with TW | UA gives TW alone
// as its flags out, while with UA alone it fails.
#define UA NUMPRS_USE_ALL
// NEG, like INX, appears only among the flags out of the parse rows. VarNumFromParseNum then reads
// it as the sign, because the digit bytes carry none.
#define NEG NUMPRS_NEG
#define INX NUMPRS_INEXACT

// One call of VarParseNumFromStr: the text, the two fields of NUMPARSE that are inputs, and what
// the call must leave in the fields and in the digit buffer. The counts and flags mean something
// only when result is S_OK.
struct parse_row {
    int line;
    const char *text;
    // Input, and also checked after the call: the library must not change dwInFlags.
    ULONG flags_in;
    // Room for digits offered to the call. "11" with room for one digit yields the digit 1, a
    // power of 1 and INX, because the second digit was lost; "10" with the same room reports no
    // INX, since the lost digit is a zero.
    INT cdig_in;
    HRESULT result;
    INT cdig;
    ULONG flags_out;
    // Characters consumed, which may be fewer than the text has: "1e1" without EX stops after 1,
    // with EX it takes 3.
    INT used;
    // Bits for one digit: 4 for a "&H" text, 3 for a "&O" text, 0 for decimal.
    INT base_shift;
    // The power of ten to apply to the digits read as a whole number. "1.1" gives the digits 1 and
    // 1 with -1, that is 11 / 10.
    INT pwr10;
    // Kept as int so that END (-1) differs from FF (255), which as bytes would be the same. With
    // END taking one place, a row can list at most five bytes.
    int digits[6]; /* the bytes from index 0, ended by END */
};

/* A row that parses, then one that fails: only its digits are compared. */
#define PARSE(text, in, cap, dig, out, used, shift, pwr, ...) \
    {__LINE__, text, in, cap, S_OK, dig, out, used, shift, pwr, {__VA_ARGS__, END}}
// The room is fixed at 128 digits and the fields that are not compared are set to 0. The listed
// bytes still matter: "0 " with UA fails, yet the digit 0 has already been stored.
#define NO_PARSE(text, in, ...) {__LINE__, text, in, 128, DISP_E_TYPEMISMATCH, 0, 0, 0, 0, 0, {__VA_ARGS__, END}}

// Trailing zeros go into the power: "10" is the digit 1 with power 1, and "1.5e-20" is 1, 5 with
// -21, since 15 * 10^-21 is the value. Leading zeros use up characters but give no digit, so
// "-0.51" is 5, 1 with -2 and 5 characters used. A hexadecimal text keeps its trailing zeros:
// "&HF800" has four digits and power 0. An FF at the end of a row's list shows that nothing was
// written behind the last digit.
static const struct parse_row parse_rows[] = {
    /* plain digits */
    PARSE("7", 0, 128, 1, 0, 1, 0, 0, 7, FF),
    PARSE("10", 0, 128, 1, 0, 2, 0, 1, 1),
    PARSE("11", 0, 1, 1, INX, 2, 0, 1, 1, FF),
    PARSE("01", 0, 128, 1, 0, 2, 0, 0, 1, FF),
    PARSE("01", 0, 1, 1, 0, 2, 0, 0, 1, FF),
    /* invalid text and white space */
    NO_PARSE("a", 0, FF),
    NO_PARSE(" 0", 0, FF),
    PARSE(" 0", LW, 128, 1, LW, 2, 0, 0, 0, FF),
    PARSE("\t0", LW, 128, 1, LW, 2, 0, 0, 0, FF),
    PARSE("0 ", 0, 128, 1, 0, 1, 0, 0, 0, FF),
    PARSE("0 ", TW, 128, 1, TW, 2, 0, 0, 0, FF),
    PARSE(" 0 ", LW, 128, 1, LW, 2, 0, 0, 0, FF),
    PARSE(" 0 ", LW | TW, 128, 1, LW | TW, 3, 0, 0, 0, FF),
    /* plus signs */
    NO_PARSE("+0", 0, FF),
    PARSE("+0", LP, 128, 1, LP, 2, 0, 0, 0, FF),
    PARSE("0+", 0, 128, 1, 0, 1, 0, 0, 0, FF),
    PARSE("0+", TP, 128, 1, TP, 2, 0, 0, 0, FF),
    PARSE("+0+", LP, 128, 1, LP, 2, 0, 0, 0, FF),
    PARSE("+0+", LP | TP, 128, 1, LP, 2, 0, 0, 0, FF),
    /* minus signs */
    NO_PARSE("-0", 0, FF),
    PARSE("-0", LM, 128, 1, LM | NEG, 2, 0, 0, 0, FF),
    PARSE("0-", 0, 128, 1, 0, 1, 0, 0, 0, FF),
    PARSE("0-", TM, 128, 1, TM | NEG, 2, 0, 0, 0, FF),
    PARSE("-0-", LM, 128, 1, LM | NEG, 2, 0, 0, 0, FF),
    PARSE("-0-", LM | TM, 128, 1, LM | NEG, 2, 0, 0, 0, FF),
    /* hexadecimal and octal */
    PARSE("0", HO, 128, 1, 0, 1, 0, 0, 0, FF),
    PARSE("0h", HO, 128, 1, 0, 1, 0, 0, 0, FF),
    PARSE("0x", HO, 128, 1, 0, 1, 0, 0, 0, FF),
    PARSE("0x0", HO, 128, 1, 0, 1, 0, 0, 0, FF),
    NO_PARSE("FE", HO, FF),
    PARSE("0100", HO, 128, 1, 0, 4, 0, 2, 1, 0, 0, FF),
    PARSE("&HF800", HO, 128, 4, HO, 6, 4, 0, 15, 8, 0, 0, FF),
    PARSE("&h0abcd", HO, 128, 4, HO, 7, 4, 0, 10, 11, 12, 13, FF),
    PARSE("&O300", HO, 128, 3, HO, 5, 3, 0, 3, 0, 0, FF),
    PARSE("&o0777", HO, 128, 3, HO, 6, 3, 0, 7, 7, 7, FF),
    NO_PARSE("&o128", HO, FF),
    /* parentheses */
    NO_PARSE("()", PA, FF),
    PARSE("0()", PA, 128, 1, 0, 1, 0, 0, 0, FF),
    PARSE("(0)", PA, 128, 1, PA | NEG, 3, 0, 0, 0, FF),
    /* thousands separators */
    PARSE("0", TH, 128, 1, 0, 1, 0, 0, 0, FF),
    PARSE("1,000", TH, 128, 1, TH, 5, 0, 3, 1),
    PARSE("1,000.0", TH, 128, 1, TH, 5, 0, 3, 1),
    /* currency symbol */
    NO_PARSE("$11", 0, FF),
    PARSE("$11", CU, 128, 2, CU, 3, 0, 0, 1, 1, FF),
    PARSE("$11.1", CU, 128, 2, CU, 3, 0, 0, 1, 1, FF),
    PARSE("$11.1", DE | CU, 128, 3, DE | CU, 5, 0, -1, 1, 1, 1, FF),
    PARSE("$1,234", TH | CU, 128, 4, TH | CU, 6, 0, 0, 1, 2, 3, 4, FF),
    /* decimal point */
    PARSE("1.1", DE, 128, 2, DE, 3, 0, -1, 1, 1, FF),
    PARSE("1.", DE, 128, 1, DE, 2, 0, 0, 1, FF),
    PARSE("1.1.", DE, 128, 2, DE, 3, 0, -1, 1, 1, FF),
    /* exponent */
    PARSE("1e1", 0, 128, 1, 0, 1, 0, 0, 1, FF),
    PARSE("1e1", EX, 128, 1, EX, 3, 0, 1, 1, FF),
    PARSE("1e-1", EX, 128, 1, EX, 4, 0, -1, 1, FF),
    PARSE("1e+01", EX, 128, 1, EX, 5, 0, 1, 1, FF),
    PARSE("1e1.", EX, 128, 1, EX, 3, 0, 1, 1, FF),
    PARSE("1.5e20", DE | EX, 128, 2, DE | EX, 6, 0, 19, 1, 5),
    PARSE("1.5e-20", DE | EX, 128, 2, DE | EX, 7, 0, -21, 1, 5),
    /* the whole text required */
    PARSE("0", UA, 128, 1, 0, 1, 0, 0, 0, FF),
    NO_PARSE("0 ", UA, 0, FF),
    PARSE("0 ", TW | UA, 128, 1, TW, 2, 0, 0, 0, FF),
    /* white space between sign and digits */
    PARSE("+ 0 ", LW | LP, 128, 1, LW | LP, 3, 0, 0, 0, FF),
    PARSE(" +0", LW | LP, 128, 1, LW | LP, 3, 0, 0, 0, FF),
    PARSE(" + 0", LW | LP, 128, 1, LW | LP, 4, 0, 0, 0, FF),
    NO_PARSE("+ +0", LW | LP, FF),
    /* the digit limit, and all flags */
    PARSE("10", 0, 1, 1, 0, 2, 0, 1, 1, FF),
    PARSE("-0.51", NUMPRS_STD, 128, 2, LM | DE | NEG, 5, 0, -2, 5, 1),
};

static void test_VarParseNumFromStr(void)
{
    OLECHAR text[128];
    BYTE digits[128];
    NUMPARSE np;
    HRESULT hres;
    size_t i;
    int d;

    // Leaves the function when the export is missing, so it has to stand before the first use of
    // the pointer, here and in the other tests that use it.
    skip_unavailable(VarParseNumFromStr);

    for (i = 0; i < sizeof(parse_rows) / sizeof(parse_rows[0]); i++) {
        const struct parse_row *row = &parse_rows[i];

        MultiByteToWideChar(CP_ACP, 0, row->text, -1, text, 128);
        // FF is no digit in any base used here, so a byte that still holds it was not written by
        // the call.
        memset(digits, FF, sizeof(digits));
        // Done before cDig and dwInFlags are set, which are the inputs. The other fields start
        // with all bits set, so an output that the call forgets does not match by chance.
        memset(&np, FF, sizeof(np));
        np.cDig = row->cdig_in;
        np.dwInFlags = row->flags_in;
        // 1033 is US English, and LOCALE_NOUSEROVERRIDE keeps settings changed by the user out.
        // The rows need both, since they rely on "$", "," and "." as currency sign, thousands
        // separator and decimal point.
        hres = pVarParseNumFromStr(text, 1033, LOCALE_NOUSEROVERRIDE, &np, digits);

        if (row->result == S_OK) {
            ok_at(row->line)(hres == S_OK, "Call failed, hres = %08lx\n", hres);
            if (hres == S_OK) {
                ok_at(row->line)(np.cDig == row->cdig, "Expected cDig = %d, got %d\n", row->cdig, np.cDig);
                ok_at(row->line)(np.dwInFlags == row->flags_in, "Expected dwInFlags = 0x%lx, got 0x%lx\n",
                                 row->flags_in, np.dwInFlags);
                ok_at(row->line)(np.dwOutFlags == row->flags_out, "Expected dwOutFlags = 0x%lx, got 0x%lx\n",
                                 row->flags_out, np.dwOutFlags);
                ok_at(row->line)(np.cchUsed == row->used, "Expected cchUsed = %d, got %d\n", row->used, np.cchUsed);
                ok_at(row->line)(np.nBaseShift == row->base_shift, "Expected nBaseShift = %d, got %d\n",
                                 row->base_shift, np.nBaseShift);
                ok_at(row->line)(np.nPwr10 == row->pwr10, "Expected nPwr10 = %d, got %d\n", row->pwr10, np.nPwr10);
            }
        } else {
            ok_at(row->line)(hres == DISP_E_TYPEMISMATCH, "Call succeeded, hres = %08lx\n", hres);
        }
        // Runs for rows that must fail too, and compares just the bytes a row lists, up to its
        // END.
        for (d = 0; row->digits[d] != END; d++)
            ok_at(row->line)(digits[d] == row->digits[d], "Digit[%d], expected %d, got %d\n", d, row->digits[d],
                             digits[d]);
    }
}

/* The union of the eight integer type bits. */
#define INTEGER_VTBITS \
    (VTBIT_I1 | VTBIT_UI1 | VTBIT_I2 | VTBIT_UI2 | VTBIT_I4 | VTBIT_UI4 | VTBIT_I8 | VTBIT_UI8)

/* The scaled integer of one unit of currency. */
#define CY_MULTIPLIER 10000

// Input and result of one VarNumFromParseNum call. The input is written as if a parse had produced
// it, so this half is tested without depending on VarParseNumFromStr.
struct number_row {
    int line;
    const char *digits; /* one character per digit */
    ULONG flags_out;
    INT pwr10;
    // The types the caller would accept, as VTBIT values. More than one bit leaves the choice to
    // the library.
    ULONG mask;
    HRESULT result;
    VARTYPE vt;
    LONGLONG value; /* the integer types, and the scaled CY */
    double real;    /* VT_R4 and VT_R8 */
};

// The three builders fill the field that does not apply with 0: NUMBER leaves real unused, REAL
// leaves value unused, and OVERFLOW expects no VARIANT at all.
#define NUMBER(digits, flags, pwr, mask, vt, value) {__LINE__, digits, flags, pwr, mask, S_OK, vt, value, 0.0}
#define REAL(digits, flags, pwr, mask, vt, real) {__LINE__, digits, flags, pwr, mask, S_OK, vt, 0, real}
#define OVERFLOW(digits, flags, pwr, mask) {__LINE__, digits, flags, pwr, mask, DISP_E_OVERFLOW, VT_EMPTY, 0, 0.0}

// The order of preference shows where a type stops fitting: 127 is VT_I1, 128 is VT_UI1, 256 is
// VT_I2 and 32768 is VT_UI2. With NUMPRS_NEG, 128 still fits VT_I1 as -128, while 129 needs VT_I2.
// Rounding comes before the range check: -0.6 (digit 6, power -1) becomes -1 and overflows VT_UI1,
// but -0.5 becomes 0 and fits.
static const struct number_row number_rows[] = {
    /* the first type of the mask that holds the value */
    NUMBER("1", 0, 0, VTBIT_I1, VT_I1, 1),
    NUMBER("1", 0, 0, VTBIT_UI1, VT_UI1, 1),
    NUMBER("1", 0, 0, VTBIT_I1 | VTBIT_UI1, VT_I1, 1),
    NUMBER("1", 0, 0, VTBIT_UI1 | VTBIT_I2, VT_UI1, 1),
    NUMBER("1", 0, 0, INTEGER_VTBITS, VT_I1, 1),
    NUMBER("127", 0, 0, INTEGER_VTBITS, VT_I1, 127),
    NUMBER("128", 0, 0, INTEGER_VTBITS, VT_UI1, 128),
    NUMBER("255", 0, 0, INTEGER_VTBITS, VT_UI1, 255),
    NUMBER("256", 0, 0, INTEGER_VTBITS, VT_I2, 256),
    NUMBER("32767", 0, 0, INTEGER_VTBITS, VT_I2, 32767),
    NUMBER("32768", 0, 0, INTEGER_VTBITS, VT_UI2, 32768),
    /* negative values */
    NUMBER("128", NUMPRS_NEG, 0, INTEGER_VTBITS, VT_I1, -128),
    NUMBER("129", NUMPRS_NEG, 0, INTEGER_VTBITS, VT_I2, -129),
    NUMBER("32768", NUMPRS_NEG, 0, INTEGER_VTBITS, VT_I2, -32768),
    NUMBER("32769", NUMPRS_NEG, 0, INTEGER_VTBITS, VT_I4, -32769),
    OVERFLOW("1", NUMPRS_NEG, 0, VTBIT_UI1),
    OVERFLOW("6", NUMPRS_NEG, -1, VTBIT_UI1),
    NUMBER("5", NUMPRS_NEG, -1, VTBIT_UI1, VT_UI1, 0),
    /* the real types */
    REAL("1", 0, 0, VTBIT_R4, VT_R4, 1.0),
    REAL("1", 0, 0, VTBIT_R8, VT_R8, 1.0),
    NUMBER("1", 0, 0, VTBIT_CY, VT_CY, 1 * CY_MULTIPLIER),
    REAL("1", 0, 0, VTBIT_R4 | VTBIT_R8, VT_R4, 1.0),
    REAL("1", 0, 0, VTBIT_R8 | VTBIT_CY, VT_R8, 1.0),
    NUMBER("1", 0, 0, VTBIT_CY | VTBIT_DECIMAL, VT_CY, 1 * CY_MULTIPLIER),
};

/* The message of the type check of a row expecting type vt. */
static const char *type_message(VARTYPE vt)
{
    // The table's types have a case each, with VT_CY as the default. A row with another type, such
    // as VT_UI4, needs a case here, and one in the value switch of test_VarNumFromParseNum, which
    // would otherwise check the type alone.
    switch (vt) {
    case VT_I1: return "Expected Type = VT_I1, got %d\n";
    case VT_UI1: return "Expected Type = VT_UI1, got %d\n";
    case VT_I2: return "Expected Type = VT_I2, got %d\n";
    case VT_UI2: return "Expected Type = VT_UI2, got %d\n";
    case VT_I4: return "Expected Type = VT_I4, got %d\n";
    case VT_R4: return "Expected Type = VT_R4, got %d\n";
    case VT_R8: return "Expected Type = VT_R8, got %d\n";
    default: return "Expected Type = VT_CY, got %d\n";
    }
}

static void test_VarNumFromParseNum(void)
{
    BYTE digits[128];
    NUMPARSE np;
    VARIANT v;
    HRESULT hres;
    size_t i;
    int n;

    skip_unavailable(VarNumFromParseNum);

    for (i = 0; i < sizeof(number_rows) / sizeof(number_rows[0]); i++) {
        const struct number_row *row = &number_rows[i];
        int line = row->line;

        // Marks the bytes behind the digits, so that reading past cDig would bring 255 into the
        // number and spoil the result.
        memset(digits, FF, sizeof(digits));
        n = (int)strlen(row->digits);
        // The library wants the values of the digits and not their characters: "128" becomes the
        // bytes 1, 2, 8.
        for (int d = 0; d < n; d++)
            digits[d] = (BYTE)(row->digits[d] - '0');
        // Describes a decimal text of n digits that was consumed completely. The base shift stays
        // 0, so the power of ten and the sign flag are the only other things that shape the value.
        np.cDig = n;
        np.dwInFlags = 0;
        np.dwOutFlags = row->flags_out;
        np.cchUsed = n;
        np.nBaseShift = 0;
        np.nPwr10 = row->pwr10;
        hres = pVarNumFromParseNum(&np, digits, row->mask, &v);

        // An overflow row ends here, because v was never initialised and must not be read after a
        // failed call.
        if (row->result == DISP_E_OVERFLOW) {
            ok_at(line)(hres == DISP_E_OVERFLOW, "Expected overflow, hres = %08lx\n", hres);
            continue;
        }
        ok_at(line)(hres == S_OK, "Call failed, hres = %08lx\n", hres);
        if (hres != S_OK)
            continue;
        ok_at(line)(V_VT(&v) == row->vt, type_message(row->vt), V_VT(&v));
        switch (row->vt) {
        case VT_I1:
            ok_at(line)(V_I1(&v) == row->value, "Expected i1 = %d, got %d\n", (int)row->value, V_I1(&v));
            break;
        case VT_UI1:
            ok_at(line)(V_UI1(&v) == row->value, "Expected ui1 = %d, got %d\n", (int)row->value, V_UI1(&v));
            break;
        case VT_I2:
            ok_at(line)(V_I2(&v) == row->value, "Expected i2 = %d, got %d\n", (int)row->value, V_I2(&v));
            break;
        case VT_UI2:
            ok_at(line)(V_UI2(&v) == row->value, "Expected ui2 = %d, got %d\n", (int)row->value, V_UI2(&v));
            break;
        case VT_I4:
            ok_at(line)(V_I4(&v) == row->value, "Expected i4 = %ld, got %ld\n", (LONG)row->value, V_I4(&v));
            break;
        case VT_R4:
            // The expected value is narrowed first, so that both sides have the precision of a
            // float.
            ok_at(line)(V_R4(&v) == (float)row->real, "Expected r4 = %f, got %f\n", row->real, (double)V_R4(&v));
            break;
        case VT_R8:
            ok_at(line)(V_R8(&v) == row->real, "Expected r8 = %g, got %g\n", row->real, V_R8(&v));
            break;
        case VT_CY:
            // Compared as the scaled integer, so no rounding is involved: one unit is 10000.
            ok_at(line)(V_CY(&v).int64 == row->value, "Expected cy = %lld, got %lld\n", (long long)row->value,
                        (long long)V_CY(&v).int64);
            break;
        }
    }
}

/* A DATE result matches when it lies within 1e-11 of the expected one; a
   result that is not a number never does. */
#define DATE_TOLERANCE 1e-11

// 1e-11 of a day is a little under a microsecond. Near 29221 that allows about two steps of a
// double; near 2958465 the steps are wider than the tolerance, so such a date has to match
// exactly. With a NaN the comparison is false, which is what makes it fail.
static BOOL date_matches(double got, double expected)
{
    return fabs(got - expected) < DATE_TOLERANCE;
}

struct udate_row {
    int line;
    DATE date;
    ULONG flags;
    HRESULT result;
    // The last two are results to be checked as well: the weekday counts from Sunday as 0, so 1
    // January 1980, a Tuesday, has 2, and the day of the year starts at 1.
    WORD year, month, day, hour, minute, second, ms, day_of_week, day_of_year;
};

// Day 0.0 is 30 December 1899. The accepted range is -657434 (1 January 100) to 2958465 (31
// December 9999), and one day beyond either end fails with or without VAR_VALIDDATE. Fractions are
// rounded to seconds: .7508765432 of a day is 64875.73 seconds, which gives 18:01:16 and no
// milliseconds.
static const struct udate_row udate_rows[] = {
    {__LINE__, 29221.0, 0, S_OK, 1980, 1, 1, 0, 0, 0, 0, 2, 1},
    {__LINE__, 29222.0, 0, S_OK, 1980, 1, 2, 0, 0, 0, 0, 3, 2},
    {__LINE__, 33238.0, 0, S_OK, 1990, 12, 31, 0, 0, 0, 0, 1, 365},
    {__LINE__, 0.0, 0, S_OK, 1899, 12, 30, 0, 0, 0, 0, 6, 364},
    {__LINE__, -657434.0, 0, S_OK, 100, 1, 1, 0, 0, 0, 0, 5, 1},
    {__LINE__, -657435.0, 0, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {__LINE__, 2958465.0, 0, S_OK, 9999, 12, 31, 0, 0, 0, 0, 5, 365},
    {__LINE__, 2958466.0, 0, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {__LINE__, -657435.0, VAR_VALIDDATE, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {__LINE__, 2958466.0, VAR_VALIDDATE, E_INVALIDARG, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* times: to the nearest whole second */
    {__LINE__, 29221.25, 0, S_OK, 1980, 1, 1, 6, 0, 0, 0, 2, 1},
    {__LINE__, 29221.33333333, 0, S_OK, 1980, 1, 1, 8, 0, 0, 0, 2, 1},
    {__LINE__, 29221.5, 0, S_OK, 1980, 1, 1, 12, 0, 0, 0, 2, 1},
    {__LINE__, 29221.9888884444, 0, S_OK, 1980, 1, 1, 23, 44, 0, 0, 2, 1},
    {__LINE__, 29221.7508765432, 0, S_OK, 1980, 1, 1, 18, 1, 16, 0, 2, 1},
};

static void test_VarUdateFromDate(void)
{
    UDATE ud;
    HRESULT hres;
    size_t i;

    skip_unavailable(VarUdateFromDate);

    for (i = 0; i < sizeof(udate_rows) / sizeof(udate_rows[0]); i++) {
        const struct udate_row *row = &udate_rows[i];

        memset(&ud, 0, sizeof(ud));
        hres = pVarUdateFromDate(row->date, row->flags, &ud);
        // A failing row is judged by its code alone, so the zeros in its date fields are not
        // compared. A successful one must match in all nine fields.
        ok_at(row->line)(hres == row->result &&
                             (hres != S_OK ||
                              (ud.st.wYear == row->year && ud.st.wMonth == row->month && ud.st.wDay == row->day &&
                               ud.st.wHour == row->hour && ud.st.wMinute == row->minute &&
                               ud.st.wSecond == row->second && ud.st.wMilliseconds == row->ms &&
                               ud.st.wDayOfWeek == row->day_of_week && ud.wDayOfYear == row->day_of_year)),
                         "%.16g expected %lx, %d,%d,%d,%d,%d,%d,%d  %d %d, got %lx, %d,%d,%d,%d,%d,%d,%d  %d %d\n",
                         row->date, row->result, row->day, row->month, row->year, row->hour, row->minute,
                         row->second, row->ms, row->day_of_week, row->day_of_year, hres, ud.st.wDay, ud.st.wMonth,
                         ud.st.wYear, ud.st.wHour, ud.st.wMinute, ud.st.wSecond, ud.st.wMilliseconds,
                         ud.st.wDayOfWeek, ud.wDayOfYear);
    }
}

// The reverse of udate_row: the calendar fields go in and the DATE comes out. The weekday and the
// day of the year are inputs too, but they do not affect the result, as the rows that give 0 for
// both show.
struct date_row {
    int line;
    WORD year, month, day, hour, minute, second, ms, day_of_week, day_of_year;
    HRESULT result;
    DATE date;
};

static const struct date_row date_rows[] = {
    {__LINE__, 1980, 1, 1, 0, 0, 0, 0, 2, 1, S_OK, 29221.0},
    {__LINE__, 1980, 1, 2, 0, 0, 0, 0, 3, 2, S_OK, 29222.0},
    {__LINE__, 1990, 12, 31, 0, 0, 0, 0, 0, 0, S_OK, 33238.0},
    {__LINE__, 90, 12, 31, 0, 0, 0, 0, 0, 0, S_OK, 33238.0},
    {__LINE__, 1899, 12, 30, 0, 0, 0, 0, 6, 364, S_OK, 0.0},
    {__LINE__, 100, 1, 1, 0, 0, 0, 0, 0, 0, S_OK, -657434.0},
    {__LINE__, 9999, 12, 31, 0, 0, 0, 0, 0, 0, S_OK, 2958465.0},
    {__LINE__, 10000, 1, 1, 0, 0, 0, 0, 0, 0, E_INVALIDARG, 0.0},
    {__LINE__, 1980, 1, 1, 18, 1, 16, 0, 2, 1, S_OK, 29221.75087962963},
    /* fields out of their ranges carry */
    {__LINE__, 1980, 1, 0, 0, 0, 0, 0, 2, 1, S_OK, 29220.0},
    {__LINE__, 1980, 13, 1, 0, 0, 0, 0, 2, 1, S_OK, 29587.0},
};

static void test_VarDateFromUdate(void)
{
    UDATE ud;
    DATE date;
    HRESULT hres;
    size_t i;

    skip_unavailable(VarDateFromUdate);

    for (i = 0; i < sizeof(date_rows) / sizeof(date_rows[0]); i++) {
        const struct date_row *row = &date_rows[i];

        ud.st.wYear = row->year;
        ud.st.wMonth = row->month;
        ud.st.wDay = row->day;
        ud.st.wHour = row->hour;
        ud.st.wMinute = row->minute;
        ud.st.wSecond = row->second;
        ud.st.wMilliseconds = row->ms;
        ud.st.wDayOfWeek = row->day_of_week;
        ud.wDayOfYear = row->day_of_year;
        date = 0.0;
        hres = pVarDateFromUdate(&ud, 0, &date);
        // The DATE is compared only after a success, with the tolerance, because the fraction of a
        // time seldom has an exact double.
        ok_at(row->line)(hres == row->result && (hres != S_OK || date_matches(date, row->date)),
                         "expected %lx, %.16g, got %lx, %.16g\n", row->result, row->date, hres, date);
    }
}

// Only the calendar date varies here; the test sets the time fields to 0. The result is the INT of
// this function, 1 for success and 0 for failure, and not an HRESULT.
struct system_time_row {
    int line;
    WORD year, month, day;
    INT result;
    DATE date;
};

// Day 0 is carried back to the day before, as in VarDateFromUdate, but month 13 is refused here
// although that function carries it on. The DATE in the refused row is not compared.
static const struct system_time_row system_time_rows[] = {
    {__LINE__, 1980, 1, 1, 1, 29221.0},
    {__LINE__, 1980, 1, 2, 1, 29222.0},
    {__LINE__, 1980, 1, 0, 1, 29220.0},
    {__LINE__, 1980, 13, 1, 0, 29587.0},
    {__LINE__, 90, 12, 31, 1, 33238.0},
};

static void test_SystemTimeToVariantTime(void)
{
    SYSTEMTIME st;
    DATE date;
    INT res;
    size_t i;

    skip_unavailable(SystemTimeToVariantTime);

    for (i = 0; i < sizeof(system_time_rows) / sizeof(system_time_rows[0]); i++) {
        const struct system_time_row *row = &system_time_rows[i];

        st.wYear = row->year;
        st.wMonth = row->month;
        st.wDayOfWeek = 0;
        st.wDay = row->day;
        st.wHour = 0;
        st.wMinute = 0;
        st.wSecond = 0;
        st.wMilliseconds = 0;
        date = 0.0;
        res = pSystemTimeToVariantTime(&st, &date);
        ok_at(row->line)(res == row->result && (res != 1 || date_matches(date, row->date)),
                         "expected %d, %.16g, got %d, %.16g\n", row->result, row->date, res, date);
    }
}

struct variant_time_row {
    int line;
    DATE date;
    INT result;
    WORD year, month, day, hour, minute, second, ms;
};

static const struct variant_time_row variant_time_rows[] = {
    {__LINE__, 29221.0, 1, 1980, 1, 1, 0, 0, 0, 0},
    {__LINE__, 29222.0, 1, 1980, 1, 2, 0, 0, 0, 0},
};

// Two plain dates in the reverse direction. The weekday is not part of the comparison.
static void test_VariantTimeToSystemTime(void)
{
    SYSTEMTIME st;
    INT res;
    size_t i;

    skip_unavailable(VariantTimeToSystemTime);

    for (i = 0; i < sizeof(variant_time_rows) / sizeof(variant_time_rows[0]); i++) {
        const struct variant_time_row *row = &variant_time_rows[i];

        // Cleared because the check below reads the fields whatever the result is; a call that
        // wrote nothing would show as zeros and not as stray memory.
        memset(&st, 0, sizeof(st));
        res = pVariantTimeToSystemTime(row->date, &st);
        ok_at(row->line)(res == row->result && st.wYear == row->year && st.wMonth == row->month &&
                             st.wDay == row->day && st.wHour == row->hour && st.wMinute == row->minute &&
                             st.wSecond == row->second && st.wMilliseconds == row->ms,
                         "%.16g expected %d, %d,%d,%d,%d,%d,%d,%d, got %d, %d,%d,%d,%d,%d,%d,%d\n", row->date,
                         row->result, row->day, row->month, row->year, row->hour, row->minute, row->second,
                         row->ms, res, st.wDay, st.wMonth, st.wYear, st.wHour, st.wMinute, st.wSecond,
                         st.wMilliseconds);
    }
}

struct dos_date_row {
    int line;
    // The packed DOS words. The date has the day in bits 0 to 4, the month in bits 5 to 8 and the
    // years since 1980 above, so 1 * 32 + 1 = 33 is 1 January 1980. The time has half the seconds
    // in bits 0 to 4, the minutes in bits 5 to 10 and the hours above, so 14 is 28 seconds and
    // 1888 = 59 * 32 is 00:59.
    USHORT dos_date, dos_time;
    INT result;
    DATE date;
};

// A day or month of 0 is carried back: the word 0 is 30 November 1979, 29189. A day beyond the end
// of its month is carried on: 29 February 1981 gives 29646, which is 1 March. What does not carry
// is refused: month 13, minute 60, hour 24, and a year after 2099.
static const struct dos_date_row dos_date_rows[] = {
    {__LINE__, 33, 0, 1, 29221.0},         /* 1980-01-01 */
    {__LINE__, 61343, 0, 1, 73050.0},      /* 2099-12-31 */
    {__LINE__, 61855, 0, 0, 0.0},          /* 2100-12-31 */
    {__LINE__, 32, 0, 1, 29220.0},         /* 1980-01-00 */
    {__LINE__, 1, 0, 1, 29190.0},          /* 1980-00-01 */
    {__LINE__, 0, 0, 1, 29189.0},          /* 1980-00-00 */
    {__LINE__, 605, 0, 1, 29646.0},        /* 1981-02-29 */
    {__LINE__, 606, 0, 1, 29647.0},        /* 1981-02-30 */
    {__LINE__, 93, 0, 1, 29280.0},         /* 1980-02-29 */
    {__LINE__, 418, 0, 0, 0.0},            /* 1980-13-02 */
    {__LINE__, 33, 14, 1, 29221.00032407407},  /* 00:00:28 */
    {__LINE__, 33, 15, 1, 29221.00034722222},  /* 00:00:30 */
    {__LINE__, 33, 1888, 1, 29221.04097222222}, /* 00:59:00 */
    {__LINE__, 33, 1920, 0, 0.0},               /* 00:60:00 */
    {__LINE__, 33, 47104, 1, 29221.95833333333}, /* 23:00:00 */
    {__LINE__, 33, 49152, 0, 0.0},              /* 24:00:00 */
};

static void test_DosDateTimeToVariantTime(void)
{
    DATE date;
    INT res;
    size_t i;

    skip_unavailable(DosDateTimeToVariantTime);

    for (i = 0; i < sizeof(dos_date_rows) / sizeof(dos_date_rows[0]); i++) {
        const struct dos_date_row *row = &dos_date_rows[i];

        date = 0.0;
        res = pDosDateTimeToVariantTime(row->dos_date, row->dos_time, &date);
        ok_at(row->line)(res == row->result && (res != 1 || date_matches(date, row->date)),
                         "expected %d, %.16g, got %d, %.16g\n", row->result, row->date, res, date);
    }
}

struct dos_time_row {
    int line;
    DATE date;
    INT result;
    USHORT dos_date, dos_time;
};

/* What a row that must fail prints as its expected words. */
#define DOS_DATE_NONE 34816
#define DOS_TIME_NONE 0

// The dates that fit run from 1 January 1980 to 31 December 2099. 29220 is refused here, although
// the opposite conversion produces it from a word with day 0, so the two functions do not undo
// each other for every word. The expected words of a refused row are for the message only.
static const struct dos_time_row dos_time_rows[] = {
    {__LINE__, 29221.0, 1, 33, 0},
    {__LINE__, 73050.0, 1, 61343, 0},
    {__LINE__, 29220.0, 0, DOS_DATE_NONE, DOS_TIME_NONE},
    {__LINE__, 73415.0, 0, DOS_DATE_NONE, DOS_TIME_NONE},
    {__LINE__, 29221.00032407407, 1, 33, 14},
    {__LINE__, 29221.00034722222, 1, 33, 15},
    {__LINE__, 29221.04097222222, 1, 33, 1888},
    {__LINE__, 29221.95833333333, 1, 33, 47104},
};

/* A date word as the message shows it: day, month, year. */
#define DOS_DATE_PARTS(w) (w) & 31, ((w) >> 5) & 15, ((w) >> 9) + 1980
/* A time word: hours, minutes, the stored half seconds. */
#define DOS_TIME_PARTS(w) (w) >> 11, ((w) >> 5) & 63, (w) & 31

static void test_VariantTimeToDosDateTime(void)
{
    USHORT dos_date, dos_time;
    INT res;
    size_t i;

    skip_unavailable(VariantTimeToDosDateTime);

    for (i = 0; i < sizeof(dos_time_rows) / sizeof(dos_time_rows[0]); i++) {
        const struct dos_time_row *row = &dos_time_rows[i];

        dos_date = 0;
        dos_time = 0;
        res = pVariantTimeToDosDateTime(row->date, &dos_date, &dos_time);
        // The words count only after a success. The message takes them apart with the two macros
        // above, so a wrong word can be read as a date and a time.
        ok_at(row->line)(res == row->result && (res != 1 || (dos_time == row->dos_time && dos_date == row->dos_date)),
                         "%g: expected %d,%d(%d/%d/%d),%d(%d:%d:%d) got %d,%d(%d/%d/%d),%d(%d:%d:%d)\n", row->date,
                         row->result, row->dos_date, DOS_DATE_PARTS(row->dos_date), row->dos_time,
                         DOS_TIME_PARTS(row->dos_time), res, dos_date, DOS_DATE_PARTS(dos_date), dos_time,
                         DOS_TIME_PARTS(dos_time));
    }
}

/* Reads one locale item of the user's default locale into a buffer that
   is emptied first, so that a failed call shows an empty text. */
static const char *user_locale_text(LCTYPE type, char *buffer, int size)
{
    // The emptied buffer is what makes a failed lookup harmless for the callers: they compare the
    // first character with the one they need, find 0 and skip their checks.
    memset(buffer, 0, size);
    GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, size);
    return buffer;
}

/* Sets a numeric variant of type vt to value, at the width of its type. */
static void set_number(VARIANT *v, VARTYPE vt, int value)
{
    // A type without a case below gets its type changed and keeps its old value. Note that a
    // VT_BOOL gets the number as given, so 1 is stored as 1 and not as VARIANT_TRUE, which is -1.
    V_VT(v) = vt;
    switch (vt) {
    case VT_I1: V_I1(v) = (signed char)value; break;
    case VT_UI1: V_UI1(v) = (BYTE)value; break;
    case VT_I2: V_I2(v) = (SHORT)value; break;
    case VT_UI2: V_UI2(v) = (USHORT)value; break;
    case VT_BOOL: V_BOOL(v) = (VARIANT_BOOL)value; break;
    case VT_I4: V_I4(v) = value; break;
    case VT_UI4: V_UI4(v) = (ULONG)value; break;
    case VT_INT: V_INT(v) = value; break;
    case VT_UINT: V_UINT(v) = (UINT)value; break;
    case VT_I8: V_I8(v) = value; break;
    case VT_UI8: V_UI8(v) = (ULONG64)(LONG64)value; break;
    case VT_R4: V_R4(v) = (float)value; break;
    case VT_R8: V_R8(v) = (double)value; break;
    case VT_DATE: V_DATE(v) = (double)value; break;
    }
}

struct format_number_case {
    int line;
    VARTYPE vt;
    BOOL wide_type; /* a 64-bit type, tested only with "VarI8FromI1" */
};

static const struct format_number_case format_number_cases[] = {
    {__LINE__, VT_I1, FALSE},  {__LINE__, VT_UI1, FALSE}, {__LINE__, VT_I2, FALSE}, {__LINE__, VT_UI2, FALSE},
    {__LINE__, VT_I4, FALSE},  {__LINE__, VT_UI4, FALSE}, {__LINE__, VT_I8, TRUE},  {__LINE__, VT_UI8, TRUE},
    {__LINE__, VT_R4, FALSE},  {__LINE__, VT_R8, FALSE},  {__LINE__, VT_BOOL, FALSE},
};

/* Whether a BSTR holds exactly the text. */
static BOOL bstr_is(BSTR s, const OLECHAR *text)
{
    // A null string counts as different, so a call that reports success without delivering a
    // string fails the check.
    return s && lstrcmpW(s, text) == 0;
}

static void test_VarFormatNumber(void)
{
    // These arrays are only the source for SysAllocString. The VARIANT needs a real BSTR with its
    // length in front, and each one made here is freed after its call.
    static OLECHAR one[] = u"1", minus_one[] = u"-1";
    char buffer[8];
    VARIANT v;
    BSTR str;
    HRESULT hres;
    BOOL wide_types;
    size_t i;

    skip_unavailable(VarFormatNumber);

    user_locale_text(LOCALE_SDECIMAL, buffer, sizeof(buffer));
    // The expected texts contain a point, so the test is left when the user's separator is
    // something else, or is longer than one character.
    if (buffer[0] != '.' || buffer[1]) {
        trace("Skipping VarFormatNumber tests as decimal separator is '%s'\n", buffer);
        return;
    }

    wide_types = export_probe("VarI8FromI1");
    for (i = 0; i < sizeof(format_number_cases) / sizeof(format_number_cases[0]); i++) {
        const struct format_number_case *c = &format_number_cases[i];

        if (c->wide_type && !wide_types)
            continue;
        VariantInit(&v);
        set_number(&v, c->vt, 1);
        // Keeps the later SysFreeString valid when the call fails and writes no string, since
        // freeing a null BSTR does nothing.
        str = NULL;
        // Two decimals are asked for, and 0 for the leading digit, the parentheses and the
        // grouping. The value 1 must become "1.00" whatever its type is.
        hres = pVarFormatNumber(&v, 2, 0, 0, 0, 0, &str);
        ok_at(c->line)(hres == S_OK, "VarFormatNumber (vt %d): returned %8lx\n", c->vt, hres);
        if (hres == S_OK)
            ok_at(c->line)(bstr_is(str, u"1.00"), "VarFormatNumber (vt %d): string different\n", c->vt);
        SysFreeString(str);
    }

    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(one);
    str = NULL;
    hres = pVarFormatNumber(&v, 2, 0, 0, 0, 0, &str);
    ok(hres == S_OK, "VarFormatNumber (bstr): returned %8lx\n", hres);
    if (hres == S_OK)
        ok(bstr_is(str, u"1.00"), "VarFormatNumber (bstr): string different\n");
    SysFreeString(V_BSTR(&v));
    SysFreeString(str);

    // The type is still VT_BSTR from the case before, so only the freed pointer has to be
    // replaced.
    V_BSTR(&v) = SysAllocString(minus_one);
    str = NULL;
    // The -1 in the third number turns on parentheses for negative values, so "-1" comes out as
    // "(1.00)" and without a minus sign.
    hres = pVarFormatNumber(&v, 2, 0, -1, 0, 0, &str);
    ok(hres == S_OK, "VarFormatNumber (bstr): returned %8lx\n", hres);
    if (hres == S_OK)
        ok(bstr_is(str, u"(1.00)"), "VarFormatNumber (-bstr): string different\n");
    SysFreeString(V_BSTR(&v));
    SysFreeString(str);
}

// One format with its results for 1 and for 0. A row has no line of its own, because it is run for
// up to twelve types; the message names the type and the format instead.
struct format_text_row {
    const char *format; /* NULL: no format at all */
    const char *for_one;
    const char *for_zero;
};

// "#" drops a digit that is not needed, so 0 becomes an empty text and "#.#" leaves just the
// point, while "0" keeps the place. A backslash makes the next character literal. With two
// sections zero uses the first one, and with three it has its own, so the last two rows differ for
// 0.
static const struct format_text_row varformat_number_formats[] = {
    {NULL, "1", "0"},
    {"", "1", "0"},
    {"General Number", "1", "0"},
    {"Percent", "100.00%", "0.00%"},
    {"Standard", "1.00", "0.00"},
    {"Scientific", "1.00E+00", "0.00E+00"},
    {"True/False", "True", "False"},
    {"On/Off", "On", "Off"},
    {"Yes/No", "Yes", "No"},
    {"#", "1", ""},
    {"##", "1", ""},
    {"#.#", "1.", "."},
    {"0", "1", "0"},
    {"00", "01", "00"},
    {"0.0", "1.0", "0.0"},
    {"00\\c\\o\\p\\y", "01copy", "00copy"},
    {"\"pos\";\"neg\"", "pos", "pos"},
    {"\"pos\";\"neg\";\"zero\"", "pos", "zero"},
};

struct date_format_row {
    int line;
    DATE date;
    const char *format;
    const char *expected;
};

// The first seven rows depend on their position: test_VarFormat gives row i the first weekday i +
// 1. Day 0.0 is a Saturday, which is the 7th day of a week starting on Sunday and the 1st of one
// starting on Saturday. 2.525 is Monday, 1 January 1900, 12:36. "mm" means minutes directly after
// "hh" and otherwise the month, so "hh :mm:mm" gives "12 :36:01"; "nn" means minutes in either
// place.
static const struct date_format_row varformat_date_formats[] = {
    {__LINE__, 0.0, "w", "7"},
    {__LINE__, 0.0, "w", "6"},
    {__LINE__, 0.0, "w", "5"},
    {__LINE__, 0.0, "w", "4"},
    {__LINE__, 0.0, "w", "3"},
    {__LINE__, 0.0, "w", "2"},
    {__LINE__, 0.0, "w", "1"},
    {__LINE__, 2.525, "am/pm", "pm"},
    {__LINE__, 2.525, "AM/PM", "PM"},
    {__LINE__, 2.525, "A/P", "P"},
    {__LINE__, 2.525, "a/p", "p"},
    {__LINE__, 2.525, "q", "1"},
    {__LINE__, 2.525, "d", "1"},
    {__LINE__, 2.525, "dd", "01"},
    {__LINE__, 2.525, "ddd", "Mon"},
    {__LINE__, 2.525, "dddd", "Monday"},
    {__LINE__, 2.525, "mmm", "Jan"},
    {__LINE__, 2.525, "mmmm", "January"},
    {__LINE__, 2.525, "y", "1"},
    {__LINE__, 2.525, "yy", "00"},
    {__LINE__, 2.525, "yyy", "001"},
    {__LINE__, 2.525, "yyyy", "1900"},
    {__LINE__, 2.525, "dd mm yyyy hh:mm:ss", "01 01 1900 12:36:00"},
    {__LINE__, 2.525, "dd mm yyyy mm", "01 01 1900 01"},
    {__LINE__, 2.525, "dd mm yyyy :mm", "01 01 1900 :01"},
    {__LINE__, 2.525, "dd mm yyyy hh:mm", "01 01 1900 12:36"},
    {__LINE__, 2.525, "mm mm", "01 01"},
    {__LINE__, 2.525, "mm :mm:ss", "01 :01:00"},
    {__LINE__, 2.525, "mm :ss:mm", "01 :00:01"},
    {__LINE__, 2.525, "hh:mm :ss:mm", "12:36 :00:01"},
    {__LINE__, 2.525, "hh:dd :mm:mm", "12:01 :01:01"},
    {__LINE__, 2.525, "dd:hh :mm:mm", "01:12 :36:01"},
    {__LINE__, 2.525, "hh :mm:mm", "12 :36:01"},
    {__LINE__, 2.525, "dd :mm:mm", "01 :01:01"},
    {__LINE__, 2.525, "dd :mm:nn", "01 :01:36"},
    {__LINE__, 2.725, "hh:nn:ss A/P", "05:24:00 P"},
};

struct string_format_row {
    int line;
    const char *format;
    const char *expected;
};

// Each "@" or "&" takes one character. If there are more places than characters, "@" puts a space
// in front and "&" adds nothing, so eight of them turn "testing" into " testing" and "testing".
// Literals are put in between, and characters left over follow at the end: "@\x" gives "txesting".
// ">" changes the text to upper case.
static const struct string_format_row varformat_string_formats[] = {
    {__LINE__, "", "testing"},
    {__LINE__, "@", "testing"},
    {__LINE__, "&", "testing"},
    {__LINE__, "\\x@\\x@", "xtxesting"},
    {__LINE__, "\\x&\\x&", "xtxesting"},
    {__LINE__, "@\\x", "txesting"},
    {__LINE__, "@@@@@@@@", " testing"},
    {__LINE__, "@\\x@@@@@@@", " xtesting"},
    {__LINE__, "&&&&&&&&", "testing"},
    {__LINE__, "!&&&&&&&", "testing"},
    {__LINE__, "&&&&&&&!", "testing"},
    {__LINE__, ">&&", "TESTING"},
    {__LINE__, "<&&", "testing"},
    {__LINE__, "<&>&", "testing"},
};

/* The working storage of test_VarFormat. */
static VARIANT format_in;
// Holds the string of the last case until the next check_format frees it. Code that calls
// pVarFormat directly must therefore leave a real BSTR or NULL here.
static BSTR format_out;
// Room for 255 characters of format and the ending zero; the formats of the rows are far shorter.
static OLECHAR format_buffer[256];
static char format_result[256];

/* One VarFormat case on format_in, whose type (with the flag) and value
   the caller has set.  The result text is emptied before the call and a
   NULL BSTR reads as "", so a text left from an earlier case can never
   make this one pass. */
static void check_format(int line, VARTYPE vt, USHORT flag, const char *format, int first_day, int first_week,
                         HRESULT expected, const char *expected_text)
{
    HRESULT hres;

    // The string of the case before is released here and not after its own check. The variable is
    // then set to NULL, so that a call that fails without writing it cannot leave a freed pointer
    // behind.
    if (format_out)
        SysFreeString(format_out);
    format_out = NULL;
    // Written here and not by the callers, so that one value can be tried with a flag, as the
    // VT_BYREF cases do. The value lies in other bytes of the VARIANT and is not disturbed.
    V_VT(&format_in) = vt | flag;
    if (format)
        MultiByteToWideChar(CP_ACP, 0, format, -1, format_buffer, 256);
    format_result[0] = 0;
    // A missing format is passed as NULL and an empty one as a pointer to an empty text, so the
    // two are tested as separate cases.
    hres = pVarFormat(&format_in, format ? format_buffer : NULL, first_day, first_week, 0, &format_out);
    if (hres >= 0 && format_out &&
        !WideCharToMultiByte(CP_ACP, 0, format_out, -1, format_result, sizeof(format_result), NULL, NULL))
        format_result[0] = 0;
    // For an expected failure the code is enough; the text is compared only when S_OK is expected.
    ok_at(line)(hres == expected && (expected != S_OK || !strcmp(format_result, expected_text)),
                "VT %d|0x%04x Format %s: expected 0x%08lx, '%s', got 0x%08lx, '%s'\n", vt, flag,
                format ? format : "<null>", expected, expected_text, hres, format_result);
}

// The expected texts are fixed, so three settings of the user are checked first: an English
// language for names such as "January" and "True", a point as the separator, and two decimals for
// "Percent" and "Standard". If one differs, the whole test is left.
static void test_VarFormat(void)
{
    static const VARTYPE number_types[] = {VT_I1, VT_I2, VT_I4, VT_I8, VT_INT, VT_UI1,
                                           VT_UI2, VT_UI4, VT_UI8, VT_UINT, VT_R4, VT_R8};
    static OLECHAR testing[] = u"testing";
    VARIANT_BOOL bool_true = VARIANT_TRUE, bool_false = VARIANT_FALSE;
    char buffer[256];
    HRESULT hres;
    size_t i, j;

    skip_unavailable(VarFormat);

    if (PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) != LANG_ENGLISH) {
        trace("Skipping VarFormat tests for non english language\n");
        return;
    }
    user_locale_text(LOCALE_SDECIMAL, buffer, sizeof(buffer));
    if (buffer[0] != '.' || buffer[1]) {
        trace("Skipping VarFormat tests as decimal separator is '%s'\n", buffer);
        return;
    }
    // Asks for the default number of decimals. "Percent" of 1 is expected as "100.00%", which
    // holds only while this setting is 2.
    user_locale_text(LOCALE_IDIGITS, buffer, sizeof(buffer));
    if (buffer[0] != '2' || buffer[1]) {
        trace("Skipping VarFormat tests as decimal places is '%s'\n", buffer);
        return;
    }

    VariantInit(&format_in);
    format_out = NULL;

    V_BOOL(&format_in) = VARIANT_TRUE;
    check_format(__LINE__, VT_BOOL, 0, "True/False", 0, 0, S_OK, "True");
    V_BOOL(&format_in) = VARIANT_FALSE;
    check_format(__LINE__, VT_BOOL, 0, "True/False", 0, 0, S_OK, "False");

    for (i = 0; i < sizeof(number_types) / sizeof(number_types[0]); i++) {
        VARTYPE vt = number_types[i];

        // The 64-bit types are tried only when the library has the conversions for them.
        if ((vt == VT_I8 || vt == VT_UI8) && !export_probe("VarI8FromI1"))
            continue;
        for (j = 0; j < sizeof(varformat_number_formats) / sizeof(varformat_number_formats[0]); j++) {
            const struct format_text_row *row = &varformat_number_formats[j];

            set_number(&format_in, vt, 1);
            check_format(__LINE__, vt, 0, row->format, 0, 0, S_OK, row->for_one);
            set_number(&format_in, vt, 0);
            check_format(__LINE__, vt, 0, row->format, 0, 0, S_OK, row->for_zero);
        }
        // The types that can be negative here. For -1 the second section must be used with two
        // sections as well as with three, and it prints no minus sign of its own.
        if (vt == VT_I1 || vt == VT_I2 || vt == VT_I4 || vt == VT_I8 || vt == VT_R4 || vt == VT_R8) {
            set_number(&format_in, vt, -1);
            check_format(__LINE__, vt, 0, "\"pos\";\"neg\"", 0, 0, S_OK, "neg");
            set_number(&format_in, vt, -1);
            check_format(__LINE__, vt, 0, "\"pos\";\"neg\";\"zero\"", 0, 0, S_OK, "neg");
        }
    }

    // The reference is stored before the call and check_format adds VT_BYREF to the type. The two
    // local variables have to live until both calls are done.
    V_BOOLREF(&format_in) = &bool_true;
    check_format(__LINE__, VT_BOOL, VT_BYREF, "True/False", 0, 0, S_OK, "True");
    V_BOOLREF(&format_in) = &bool_false;
    check_format(__LINE__, VT_BOOL, VT_BYREF, "True/False", 0, 0, S_OK, "False");

    for (i = 0; i < sizeof(varformat_date_formats) / sizeof(varformat_date_formats[0]); i++) {
        const struct date_format_row *row = &varformat_date_formats[i];

        V_DATE(&format_in) = row->date;
        // The first seven rows get the first weekday 1 (Sunday) to 7 (Saturday); the remaining
        // rows pass 0 and leave the choice to the system setting.
        check_format(row->line, VT_DATE, 0, row->format, i < 7 ? (int)i + 1 : 0, 0, S_OK, row->expected);
    }

    // One string serves all rows of the loop; it is freed after the last of them, and format_in is
    // given a number at once.
    V_BSTR(&format_in) = SysAllocString(testing);
    for (i = 0; i < sizeof(varformat_string_formats) / sizeof(varformat_string_formats[0]); i++) {
        const struct string_format_row *row = &varformat_string_formats[i];

        check_format(row->line, VT_BSTR, 0, row->format, 0, 0, S_OK, row->expected);
    }
    SysFreeString(V_BSTR(&format_in));
    set_number(&format_in, VT_I1, 1);
    check_format(__LINE__, VT_I1, 0, "<&>&", 0, 0, S_OK, "1");

    /* an output variable that holds no string is only written */
    format_out = (BSTR)1;
    // The variable holds the value 1, which is no string. The call must overwrite it without
    // trying to free it first, and that is all this line tests; its result is not checked.
    pVarFormat(&format_in, NULL, 0, 0, 0, &format_out);
    format_out = NULL;
    hres = pVarFormat(&format_in, NULL, 0, 0, 0, NULL);
    ok(hres == E_INVALIDARG, "Null out: expected E_INVALIDARG, got 0x%08lx\n", hres);
    hres = pVarFormat(NULL, NULL, 0, 0, 0, &format_out);
    ok(hres == E_INVALIDARG, "Null in: expected E_INVALIDARG, got 0x%08lx\n", hres);

    // The limits of the two calendar arguments. The first weekday may be 0 to 7 and the first week
    // 0 to 3, so -1, 8 and 4 must give E_INVALIDARG, even though a Boolean with an empty format
    // makes no use of either.
    V_BOOL(&format_in) = VARIANT_TRUE;
    check_format(__LINE__, VT_BOOL, 0, "", -1, 0, E_INVALIDARG, "");
    V_BOOL(&format_in) = VARIANT_TRUE;
    check_format(__LINE__, VT_BOOL, 0, "", 8, 0, E_INVALIDARG, "");
    V_BOOL(&format_in) = VARIANT_TRUE;
    check_format(__LINE__, VT_BOOL, 0, "", 0, -1, E_INVALIDARG, "");
    V_BOOL(&format_in) = VARIANT_TRUE;
    check_format(__LINE__, VT_BOOL, 0, "", 0, 4, E_INVALIDARG, "");
}

/* ---- The one-operand operators ---- */

typedef HRESULT (WINAPI *unary_func)(LPVARIANT, LPVARIANT);

/* VarRound with 0 decimals, as the other one-operand operators are
   called. */
static HRESULT WINAPI round_to_whole(LPVARIANT in, LPVARIANT out)
{
    // Gives VarRound the two-argument form of unary_func, calling convention included, so that
    // run_unary_cases can take it. pVarRound is read at the time of the call, so test_VarRound has
    // to have bound it before.
    return pVarRound(in, 0, out);
}

/* How a value case of the one-operand operators is checked and printed. */
enum unary_form {
    form_value,          /* type and value at the expected type's width */
    form_empty,          /* a VT_EMPTY input: VT_I2 0 */
    form_null,           /* a VT_NULL input: the type only */
    form_same_decimal,   /* the result's 16 bytes are the input's */
    form_currency,       /* VT_CY and the 64-bit value exactly */
    form_currency_value, /* the same, the value printed */
    form_sign,           /* VT_DECIMAL and the sign byte (the expected value) */
    form_double,         /* the value printed as a double */
    form_fixed,          /* the value printed with six places */
};

// One row for VarAbs, VarNot, VarNeg and VarRound. VarFix and VarInt have rows of their own, which
// run_fix_int turns into this form.
struct unary_case {
    int line;
    VARTYPE vt;
    double value;        /* at the type's width; a currency in ten-thousandths; a decimal -1 or 1 */
    const OLECHAR *text; /* the input of a VT_BSTR case */
    VARTYPE expected_vt;
    double expected;
    BOOL kept;           /* the result is not zeroed: it holds what the case before left */
    BOOL wide;           /* a 64-bit input, only with "VarI8FromI1" */
    enum unary_form form;
};

/* Sets an operand of type vt (any flags) to value, at the width of its
   type; the types without a value of their own get the 32-bit field, a
   VT_CY the count of ten-thousandths. */
static void set_operand(VARIANT *v, VARTYPE vt, double value)
{
    // The numbers come as double, which holds every 32-bit integer exactly. Types with a flag, and
    // types that have no case, end in the default and get their 32-bit field set; so do VT_INT and
    // VT_UI4. For a VT_BSTR the caller has to store the pointer afterwards. A VT_CY of 1.0 is
    // passed as 10000.
    V_VT(v) = vt;
    switch (vt) {
    case VT_I1: V_I1(v) = (signed char)value; break;
    case VT_UI1: V_UI1(v) = (BYTE)value; break;
    case VT_I2: V_I2(v) = (SHORT)value; break;
    case VT_UI2: V_UI2(v) = (USHORT)value; break;
    case VT_BOOL: V_BOOL(v) = (VARIANT_BOOL)value; break;
    case VT_I8: V_I8(v) = (LONG64)value; break;
    case VT_UI8: V_UI8(v) = (ULONG64)value; break;
    case VT_R4: V_R4(v) = (float)value; break;
    case VT_R8: V_R8(v) = value; break;
    case VT_DATE: V_DATE(v) = value; break;
    case VT_CY: V_CY(v).int64 = (LONG64)value; break;
    default: V_I4(v) = (LONG)value; break;
    }
}

/* An integer result read at the width of vt; VT_EMPTY, VT_NULL and the
   32-bit types as 32 bits. */
static LONG64 integer_at(const VARIANT *v, VARTYPE vt)
{
    // vt is the type that was expected and not the one found, so a result of another type is still
    // read and printed at a defined width. The default matters for failures: it shows the 32-bit
    // field of a VT_EMPTY result.
    switch (vt) {
    case VT_I1: return V_I1(v);
    case VT_UI1: return V_UI1(v);
    case VT_I2: case VT_BOOL: return V_I2(v);
    case VT_UI2: return V_UI2(v);
    case VT_UI4: case VT_UINT: return V_UI4(v);
    case VT_I8: case VT_UI8: case VT_CY: return V_I8(v);
    default: return V_I4(v);
    }
}

/* A result read at the width of vt, as a double. */
static double number_at(const VARIANT *v, VARTYPE vt)
{
    switch (vt) {
    case VT_R4: return V_R4(v);
    case VT_R8: case VT_DATE: return V_R8(v);
    default: return (double)integer_at(v, vt);
    }
}

/* Whether the result, read at the width of vt, is exactly the value. */
static BOOL value_is(const VARIANT *v, VARTYPE vt, double value)
{
    // The narrowing to float is needed for numbers such as 1.4, which are not the same as float
    // and as double. The remaining types are compared as 64-bit integers, without any tolerance.
    if (vt == VT_R4)
        return V_R4(v) == (float)value;
    if (vt == VT_R8 || vt == VT_DATE)
        return V_R8(v) == value;
    return integer_at(v, vt) == (LONG64)value;
}

/* The input of a case: its type and value; nothing else is cleared. */
static void set_unary_input(VARIANT *v, const struct unary_case *c)
{
    switch (c->vt) {
    case VT_EMPTY:
    case VT_NULL:
        // Just the type changes; the value bytes keep what the previous case stored, and the
        // operator has to ignore them.
        V_VT(v) = c->vt;
        break;
    case VT_BSTR:
        V_VT(v) = VT_BSTR;
        V_BSTR(v) = (BSTR)c->text;
        break;
    case VT_DECIMAL:
        // The magnitude is fixed at 1, and value supplies only the sign: -1 gives the sign byte
        // DECIMAL_NEG (0x80), 1 gives 0. The type is written last, into the bytes of the VARIANT
        // that a DECIMAL leaves reserved.
        V_DECIMAL(v).scale = 0;
        V_DECIMAL(v).sign = c->value < 0 ? DECIMAL_NEG : 0;
        V_DECIMAL(v).Hi32 = 0;
        V_DECIMAL(v).Lo64 = 1;
        V_VT(v) = VT_DECIMAL;
        break;
    default:
        set_operand(v, c->vt, c->value);
        break;
    }
}

// Judges one result by the form of its case. hres must be S_OK in every form, so failures cannot
// be expressed as a unary_case; the sweeps cover them.
static void check_unary(const char *name, const struct unary_case *c, HRESULT hres, const VARIANT *in,
                        const VARIANT *result)
{
    VARTYPE vt = V_VT(result);

    switch (c->form) {
    case form_value:
        // Prints the numbers as int, which is why values beyond that range use form_fixed instead.
        ok_at(c->line)(hres == S_OK && vt == c->expected_vt && value_is(result, c->expected_vt, c->expected),
                       "%s: expected 0x0,%d,%d, got 0x%lX,%d,%d\n", name, c->expected_vt, (int)c->expected, hres, vt,
                       (int)number_at(result, c->expected_vt));
        break;
    case form_empty:
        ok_at(c->line)(hres == S_OK && vt == VT_I2 && V_I2(result) == 0, "%s: expected 0x0,%d,0 got 0x%lX,%d,%d\n",
                       name, VT_I2, hres, vt, V_I2(result));
        break;
    case form_null:
        // VT_NULL has no value, so whatever stands in the value bytes is left out of the check.
        ok_at(c->line)(hres == S_OK && vt == VT_NULL, "%s: expected 0x0,%d got 0x%lX,%d\n", name, VT_NULL, hres, vt);
        break;
    case form_same_decimal:
        ok_at(c->line)(hres == S_OK && vt == VT_DECIMAL && !memcmp(in, result, sizeof(*in)),
                       "%s: expected 0x0,%d,identical, got 0x%lX,%d\n", name, VT_DECIMAL, hres, vt);
        break;
    case form_currency:
        ok_at(c->line)(hres == S_OK && vt == VT_CY && V_CY(result).int64 == (LONG64)c->expected,
                       "%s: VT_CY wrong, hres=0x%lX\n", name, hres);
        break;
    case form_currency_value:
        ok_at(c->line)(hres == S_OK && vt == VT_CY && V_CY(result).int64 == (LONG64)c->expected,
                       "%s: VT_CY wrong, hres=0x%lX %lld\n", name, hres, V_CY(result).int64);
        break;
    case form_sign:
        // Compares the sign byte only; the digits of the DECIMAL are not looked at.
        ok_at(c->line)(hres == S_OK && vt == VT_DECIMAL && V_DECIMAL(result).sign == (BYTE)c->expected,
                       "%s: expected 0x0,%d,0x%02x, got 0x%lX,%d,%02x\n", name, VT_DECIMAL, (int)c->expected, hres,
                       vt, V_DECIMAL(result).sign);
        break;
    case form_double:
        ok_at(c->line)(hres == S_OK && vt == c->expected_vt && value_is(result, c->expected_vt, c->expected),
                       "%s: expected 0x0,%d,%g, got 0x%lX,%d,%g\n", name, c->expected_vt, c->expected, hres, vt,
                       number_at(result, c->expected_vt));
        break;
    case form_fixed:
        ok_at(c->line)(hres == S_OK && vt == c->expected_vt && value_is(result, c->expected_vt, c->expected),
                       "%s: expected 0x0,%d,%f, got 0x%lX,%d,%f\n", name, c->expected_vt, c->expected, hres, vt,
                       number_at(result, c->expected_vt));
        break;
    }
}

/* Runs the cases in order on one input and one result. */
static void run_unary_cases(const char *name, unary_func func, const struct unary_case *cases, size_t count,
                            VARIANT *in, VARIANT *result)
{
    size_t i;

    for (i = 0; i < count; i++) {
        const struct unary_case *c = &cases[i];
        HRESULT hres;

        if (c->wide && !export_probe("VarI8FromI1"))
            continue;
        // The input is not zeroed between cases, so the order of the rows decides which old bytes
        // lie beside a new value.
        set_unary_input(in, c);
        // A kept case leaves the result of the case before in place, so the operator has to
        // overwrite a VARIANT that is already in use. Such rows must not be moved to the front of
        // their table.
        if (!c->kept)
            memset(result, 0, sizeof(*result));
        hres = func(in, result);
        check_unary(name, c, hres, in, result);
    }
}

// The four builders differ in the fields that are seldom set: WIDE marks a 64-bit input, STRING
// takes a text and no number, and KEPT leaves the old result in place and names the form. They are
// undefined after the last table that uses them.
#define VALUE(vt, value, expected_vt, expected) {__LINE__, vt, value, NULL, expected_vt, expected, FALSE, FALSE, form_value}
#define WIDE(vt, value, expected_vt, expected) {__LINE__, vt, value, NULL, expected_vt, expected, FALSE, TRUE, form_value}
#define STRING(text, expected_vt, expected) {__LINE__, VT_BSTR, 0, text, expected_vt, expected, FALSE, FALSE, form_value}
#define KEPT(vt, value, expected_vt, expected, form) {__LINE__, vt, value, NULL, expected_vt, expected, TRUE, FALSE, form}

// VARIANT_TRUE is -1, so its absolute value is 1, and it comes back as VT_I2 because a Boolean is
// treated as a 16-bit number. The other types keep their own type.
static const struct unary_case abs_cases[] = {
    VALUE(VT_BOOL, VARIANT_TRUE, VT_I2, 1), VALUE(VT_BOOL, 0, VT_I2, 0), VALUE(VT_I2, 1, VT_I2, 1),
    VALUE(VT_I2, -1, VT_I2, 1), VALUE(VT_I4, 1, VT_I4, 1), VALUE(VT_I4, -1, VT_I4, 1),
    VALUE(VT_UI1, 1, VT_UI1, 1), VALUE(VT_R4, 1.0, VT_R4, 1.0), VALUE(VT_R4, -1.0, VT_R4, 1.0),
    VALUE(VT_R8, 1.0, VT_R8, 1.0), VALUE(VT_R8, -1.0, VT_R8, 1.0),
};

/* After the separator gate: the double nearest 1.1, exactly. */
static const struct unary_case abs_text_case[] = {
    {__LINE__, VT_BSTR, 0, u"-1.1", VT_R8, 1.1, FALSE, FALSE, form_double},
};

static void test_VarAbs(void)
{
    struct vt_sweep sweep;
    VARIANT in, result;
    char buffer[8];
    HRESULT hres, expected;

    skip_unavailable(VarAbs);

    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, 0);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;

        // The order gives the array flag the most weight: with it the answer is a type mismatch
        // even if a bad flag is set as well. The limit of 71 further down is needed for VT_CLSID
        // (72), which is_valid_clear_vt accepts and VarAbs does not.
        if (extra & VT_ARRAY)
            expected = DISP_E_TYPEMISMATCH;
        else if (extra)
            expected = DISP_E_BADVARTYPE;
        else if (base == VT_BSTR || base == VT_DISPATCH || base == VT_ERROR || base == VT_UNKNOWN ||
                 base == VT_RECORD)
            expected = DISP_E_TYPEMISMATCH;
        else if (base == VT_VARIANT || base > 71)
            expected = DISP_E_BADVARTYPE;
        else
            expected = is_valid_clear_vt(base, 0) ? S_OK : DISP_E_BADVARTYPE;
        sweep_variant(&in, &sweep, NULL);
        // Only the type of the result is set, since this loop compares nothing but the code.
        V_VT(&result) = VT_EMPTY;
        hres = pVarAbs(&in, &result);
        /* the types the older library lacks are called, not checked */
        if (base == VT_I1 || (base >= VT_UI2 && base <= VT_UINT))
            continue;
        ok(hres == expected, "VarAbs: expected 0x%lX, got 0x%lX for vt %d | 0x%X\n", expected, hres, base, extra);
    }

    run_unary_cases("VarAbs", pVarAbs, abs_cases, sizeof(abs_cases) / sizeof(abs_cases[0]), &in, &result);

    user_locale_text(LOCALE_SDECIMAL, buffer, sizeof(buffer));
    // The text "-1.1" is read with the user's separator, so this one case is skipped, with a
    // trace, when that is not a point.
    if (buffer[0] != '.' || buffer[1]) {
        trace("Skipping VarAbs(BSTR) as decimal separator is '%s'\n", buffer);
        return;
    }
    run_unary_cases("VarAbs", pVarAbs, abs_text_case, 1, &in, &result);
}

// The operand becomes an integer and its bits are inverted: 1 gives -2, and as a VT_UI1 it gives
// 254. Reals, texts, decimals and currency come back as VT_I4. A VT_CY of -1 is -0.0001, which
// rounds to 0, so the result is -1.
static const struct unary_case not_cases[] = {
    VALUE(VT_BOOL, VARIANT_TRUE, VT_BOOL, 0), VALUE(VT_BOOL, 0, VT_BOOL, -1), VALUE(VT_I2, -1, VT_I2, 0),
    VALUE(VT_I2, 0, VT_I2, -1), VALUE(VT_I2, 1, VT_I2, -2), VALUE(VT_I4, 1, VT_I4, -2),
    VALUE(VT_I4, 0, VT_I4, -1), VALUE(VT_UI1, 1, VT_UI1, 254), VALUE(VT_UI1, 0, VT_UI1, 255),
    VALUE(VT_R4, 1.0, VT_I4, -2), VALUE(VT_R4, 0.0, VT_I4, -1), VALUE(VT_R8, 1.0, VT_I4, -2),
    VALUE(VT_R8, 0.0, VT_I4, -1), STRING(u"0", VT_I4, -1), STRING(u"1", VT_I4, -2),
    VALUE(VT_DECIMAL, -1, VT_I4, 0), VALUE(VT_CY, 10000, VT_I4, -2), VALUE(VT_CY, 0, VT_I4, -1),
    VALUE(VT_CY, -1, VT_I4, -1),
};

/* The expected result of VarNot on a zeroed operand of type base | extra. */
static HRESULT expected_not(VARTYPE base, USHORT extra)
{
    BOOL wide = (base == VT_I8 || base == VT_UI8);

    // On a library without the 64-bit types these bases are bad in every form, so the question
    // comes before the flags are looked at. The same holds for the records below.
    if (wide && !export_probe("VarI8FromI1"))
        return DISP_E_BADVARTYPE;
    if (base == VT_RECORD && !export_probe("SafeArraySetRecordInfo"))
        return DISP_E_BADVARTYPE;
    // Without flags the numbers succeed. VT_BOOL and VT_DECIMAL have to be accepted first, because
    // the next range, VT_BSTR (8) to VT_UNKNOWN (13), contains VT_BOOL (11) and would report a
    // mismatch for it.
    if (!extra) {
        if (base <= VT_DATE || base == VT_BOOL || base == VT_DECIMAL || (base >= VT_I1 && base <= VT_UINT))
            return S_OK;
        if ((base >= VT_BSTR && base <= VT_UNKNOWN) || base == VT_RECORD)
            return DISP_E_TYPEMISMATCH;
        return DISP_E_BADVARTYPE;
    }
    // With a valid flag a known base is a mismatch: its type exists but cannot be inverted. An
    // unknown base, VT_EMPTY and VT_NULL, or another flag such as 0x1000, make the type itself
    // bad.
    if (extra == VT_ARRAY || extra == VT_BYREF || extra == (VT_ARRAY | VT_BYREF)) {
        if ((base >= VT_I2 && base <= VT_DECIMAL) || (base >= VT_I1 && base <= VT_UINT) || base == VT_RECORD)
            return DISP_E_TYPEMISMATCH;
    }
    return DISP_E_BADVARTYPE;
}

static void test_VarNot(void)
{
    struct vt_sweep sweep;
    VARIANT in, result;
    HRESULT hres, expected;

    skip_unavailable(VarNot);

    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, 0);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;

        expected = expected_not(base, extra);
        sweep_variant(&in, &sweep, NULL);
        V_VT(&result) = VT_EMPTY;
        hres = pVarNot(&in, &result);
        ok(hres == expected, "VarNot: expected 0x%lX, got 0x%lX vt %d|0x%X\n", expected, hres, base, extra);
    }

    run_unary_cases("VarNot", pVarNot, not_cases, sizeof(not_cases) / sizeof(not_cases[0]), &in, &result);
}

/* The sweep of VarFix, VarInt and VarNeg: success only without a flag and
   for the numbers of the arithmetic. */
static void sweep_arithmetic(const char *name, unary_func func, VARIANT *in, VARIANT *result)
{
    struct vt_sweep sweep;

    for (vt_sweep_start(&sweep); vt_sweep_next(&sweep, 0);) {
        VARTYPE base = sweep.base;
        USHORT extra = sweep.extra;
        BOOL success;
        HRESULT hres;

        // VT_I1, VT_UI2, VT_UI4, VT_UI8, VT_INT and VT_UINT are missing on purpose of the rule:
        // these operators are expected to refuse them, although VarNot accepts them. VT_CY needs
        // no mention, as it lies below VT_DATE.
        success = !extra && (base <= VT_DATE || base == VT_BOOL || base == VT_DECIMAL || base == VT_UI1 ||
                             (base == VT_I8 && export_probe("VarI8FromI1")));
        sweep_variant(in, &sweep, NULL);
        V_VT(result) = VT_EMPTY;
        hres = func(in, result);
        // Where a failure is expected, either of the two codes will do, so this sweep does not fix
        // which one belongs to which type.
        if (success)
            ok(hres == S_OK, "%s: expected S_OK, got 0x%lX vt %d|0x%X\n", name, hres, base, extra);
        else
            ok(hres == DISP_E_TYPEMISMATCH || hres == DISP_E_BADVARTYPE,
               "%s: expected failure, got 0x%lX vt %d|0x%X\n", name, hres, base, extra);
    }
}

/* The cases of VarFix and VarInt: the same inputs but the last. */
struct fix_int_case {
    int line;
    VARTYPE vt;
    double fix_value, int_value;
    const OLECHAR *text;
    VARTYPE expected_vt;
    double fix_expected, int_expected;
    BOOL kept, wide;
    enum unary_form fix_form, int_form;
};

#define BOTH(vt, value, expected_vt, expected) \
    {__LINE__, vt, value, value, NULL, expected_vt, expected, expected, FALSE, FALSE, form_value, form_value}
#define APART(vt, value, expected_vt, fix_expected, int_expected) \
    {__LINE__, vt, value, value, NULL, expected_vt, fix_expected, int_expected, FALSE, FALSE, form_value, form_value}

// VarFix cuts off the fraction and VarInt goes down to the next whole number, so they differ only
// for negative fractions: -1.4 gives -1 and -2. In currency, VarFix turns -16000 (-1.6) into
// -10000, and VarInt turns -11000 (-1.1) into -20000. A text comes back as VT_R8. The rows from
// VT_EMPTY on are kept rows and rely on the ones above them.
static const struct fix_int_case fix_int_cases[] = {
    BOTH(VT_BOOL, VARIANT_TRUE, VT_I2, -1),
    BOTH(VT_BOOL, 0, VT_I2, 0),
    BOTH(VT_BOOL, 1, VT_I2, 1),
    BOTH(VT_UI1, 1, VT_UI1, 1),
    BOTH(VT_I2, -1, VT_I2, -1),
    BOTH(VT_I4, -1, VT_I4, -1),
    {__LINE__, VT_I8, -1, -1, NULL, VT_I8, -1, -1, FALSE, TRUE, form_value, form_value},
    BOTH(VT_R4, 1.4, VT_R4, 1.0),
    BOTH(VT_R4, 1.5, VT_R4, 1.0),
    BOTH(VT_R4, 1.6, VT_R4, 1.0),
    APART(VT_R4, -1.4, VT_R4, -1.0, -2.0),
    APART(VT_R4, -1.5, VT_R4, -1.0, -2.0),
    APART(VT_R4, -1.6, VT_R4, -1.0, -2.0),
    BOTH(VT_DATE, -1.0, VT_DATE, -1.0),
    BOTH(VT_R8, -1.0, VT_R8, -1.0),
    {__LINE__, VT_BSTR, 0, 0, u"-1", VT_R8, -1.0, -1.0, FALSE, FALSE, form_value, form_value},
    {__LINE__, VT_EMPTY, 0, 0, NULL, VT_I2, 0, 0, TRUE, FALSE, form_empty, form_empty},
    {__LINE__, VT_NULL, 0, 0, NULL, VT_NULL, 0, 0, TRUE, FALSE, form_null, form_null},
    {__LINE__, VT_DECIMAL, -1, -1, NULL, VT_DECIMAL, 0, 0, TRUE, FALSE, form_same_decimal, form_same_decimal},
    {__LINE__, VT_CY, -10000, -10000, NULL, VT_CY, -10000, -10000, TRUE, FALSE, form_currency, form_currency},
    {__LINE__, VT_CY, -16000, -11000, NULL, VT_CY, -10000, -20000, TRUE, FALSE, form_currency,
     form_currency_value},
};

static void run_fix_int(const char *name, unary_func func, BOOL down)
{
    // Declared outside the loop and handed to each single-row run, because the kept rows need the
    // result that the row before them left.
    VARIANT in, result;
    size_t i;

    sweep_arithmetic(name, func, &in, &result);
    for (i = 0; i < sizeof(fix_int_cases) / sizeof(fix_int_cases[0]); i++) {
        const struct fix_int_case *f = &fix_int_cases[i];
        // Picks the columns of one operator, those of VarInt when down is TRUE, and makes an
        // ordinary unary_case of them. The line is taken over, so a failure is reported at the row
        // of the shared table.
        struct unary_case c = {f->line, f->vt, down ? f->int_value : f->fix_value, f->text, f->expected_vt,
                               down ? f->int_expected : f->fix_expected, f->kept, f->wide,
                               down ? f->int_form : f->fix_form};

        run_unary_cases(name, func, &c, 1, &in, &result);
    }
}

static void test_VarFix(void)
{
    skip_unavailable(VarFix);
    run_fix_int("VarFix", pVarFix, FALSE);
}

static void test_VarInt(void)
{
    skip_unavailable(VarInt);
    run_fix_int("VarInt", pVarInt, TRUE);
}

// The result moves to a wider type when its own cannot hold it. A VT_UI1 has no sign, so 1 becomes
// the VT_I2 -1; the VT_I2 -32768 becomes the VT_I4 32768; and the smallest VT_I4 becomes a VT_R8.
// A VT_BOOL counts as a 16-bit number, so VARIANT_TRUE (-1) gives 1.
static const struct unary_case neg_cases[] = {
    VALUE(VT_BOOL, VARIANT_TRUE, VT_I2, 1),
    VALUE(VT_BOOL, 0, VT_I2, 0),
    VALUE(VT_BOOL, 1, VT_I2, -1),
    VALUE(VT_UI1, 1, VT_I2, -1),
    VALUE(VT_UI1, 254, VT_I2, -254),
    VALUE(VT_I2, -32768, VT_I4, 32768),
    VALUE(VT_I2, -1, VT_I2, 1),
    VALUE(VT_I2, 1, VT_I2, -1),
    /* 2147483648 does not fit the common message's integers */
    {__LINE__, VT_I4, -2147483648.0, NULL, VT_R8, 2147483648.0, FALSE, FALSE, form_fixed},
    VALUE(VT_I4, -1, VT_I4, 1),
    VALUE(VT_I4, 1, VT_I4, -1),
    WIDE(VT_I8, 1, VT_I8, -1),
    WIDE(VT_I8, -1, VT_I8, 1),
    VALUE(VT_R4, 1.0, VT_R4, -1.0),
    VALUE(VT_R4, -1.0, VT_R4, 1.0),
    VALUE(VT_DATE, 1.0, VT_DATE, -1.0),
    VALUE(VT_DATE, -1.0, VT_DATE, 1.0),
    VALUE(VT_R8, 1.0, VT_R8, -1.0),
    VALUE(VT_R8, -1.0, VT_R8, 1.0),
    STRING(u"-1", VT_R8, 1.0),
    STRING(u"1", VT_R8, -1.0),
    KEPT(VT_EMPTY, 0, VT_I2, 0, form_empty),
    KEPT(VT_NULL, 0, VT_NULL, 0, form_null),
    KEPT(VT_DECIMAL, -1, VT_DECIMAL, 0x00, form_sign),
    KEPT(VT_DECIMAL, 1, VT_DECIMAL, 0x80, form_sign),
    KEPT(VT_CY, -10000, VT_CY, 10000, form_currency),
};

static void test_VarNeg(void)
{
    VARIANT in, result;

    skip_unavailable(VarNeg);
    sweep_arithmetic("VarNeg", pVarNeg, &in, &result);
    run_unary_cases("VarNeg", pVarNeg, neg_cases, sizeof(neg_cases) / sizeof(neg_cases[0]), &in, &result);
}

// The inputs are whole numbers, so rounding to 0 decimals must return each value unchanged. What
// is tested is the type: it stays the same except for VT_BOOL and VT_EMPTY, which become VT_I2.
static const struct unary_case round_cases[] = {
    VALUE(VT_BOOL, VARIANT_TRUE, VT_I2, -1),
    VALUE(VT_BOOL, 0, VT_I2, 0),
    VALUE(VT_BOOL, 1, VT_I2, 1),
    VALUE(VT_UI1, 1, VT_UI1, 1),
    VALUE(VT_UI1, 254, VT_UI1, 254),
    VALUE(VT_I2, -32768, VT_I2, -32768),
    VALUE(VT_I2, -1, VT_I2, -1),
    VALUE(VT_I2, 1, VT_I2, 1),
    VALUE(VT_I4, -2147483648.0, VT_I4, -2147483648.0),
    VALUE(VT_I4, -1, VT_I4, -1),
    VALUE(VT_I4, 1, VT_I4, 1),
    {__LINE__, VT_R4, 1.0, NULL, VT_R4, 1.0, FALSE, FALSE, form_fixed},
    {__LINE__, VT_R4, -1.0, NULL, VT_R4, -1.0, FALSE, FALSE, form_fixed},
    {__LINE__, VT_R8, 1.0, NULL, VT_R8, 1.0, FALSE, FALSE, form_fixed},
    {__LINE__, VT_R8, -1.0, NULL, VT_R8, -1.0, FALSE, FALSE, form_fixed},
    KEPT(VT_EMPTY, 0, VT_I2, 0, form_empty),
    KEPT(VT_NULL, 0, VT_NULL, 0, form_null),
    KEPT(VT_CY, 10000, VT_CY, 10000, form_currency),
};

static void test_VarRound(void)
{
    VARIANT in, result;

    skip_unavailable(VarRound);
    // There is no sweep before the cases here that would have left a zeroed input, and
    // run_unary_cases does not clear it.
    memset(&in, 0, sizeof(in));
    run_unary_cases("VarRound", round_to_whole, round_cases, sizeof(round_cases) / sizeof(round_cases[0]), &in,
                    &result);
}

#undef VALUE
#undef WIDE
#undef STRING
#undef KEPT
#undef BOTH
#undef APART

/* ---- The two-operand operators ---- */

static void test_VarSub(void)
{
    // The difference of two dates is a number of days and no longer a date: 200000 - 100000 must
    // come back as the VT_R8 100000. The value is accepted within 0.1, and only the type is
    // checked exactly.
    VARIANT left, right, result;
    HRESULT hres;

    skip_unavailable(VarSub);

    V_VT(&left) = VT_DATE;
    V_DATE(&left) = 200000.0;
    V_VT(&right) = VT_DATE;
    V_DATE(&right) = 100000.0;
    hres = pVarSub(&left, &right, &result);
    ok(hres == S_OK, "VarSub of VT_DATE - VT_DATE failed with %lx\n", hres);
    ok(V_VT(&result) == VT_R8, "VarSub of VT_DATE - VT_DATE returned vt 0x%x\n", V_VT(&result));
    ok(V_R8(&result) > 99999.9 && V_R8(&result) < 100000.1,
       "VarSub of VT_DATE - VT_DATE  should return 100000.0, but returned %g\n", V_R8(&result));
}

/* The name of a type value for the messages of test_VarMod. */
static const char *vt_to_string(VARTYPE vt)
{
    static const char *const low[] = {
        "VT_EMPTY", "VT_NULL", "VT_I2", "VT_I4", "VT_R4", "VT_R8", "VT_CY", "VT_DATE", "VT_BSTR", "VT_DISPATCH",
        "VT_ERROR", "VT_BOOL", "VT_VARIANT", "VT_UNKNOWN", "VT_DECIMAL", "notdefined", "VT_I1", "VT_UI1",
        "VT_UI2", "VT_UI4", "VT_I8", "VT_UI8", "VT_INT", "VT_UINT", "VT_VOID", "VT_HRESULT", "VT_PTR",
        "VT_SAFEARRAY", "VT_CARRAY", "VT_USERDEFINED", "VT_LPSTR", "VT_LPWSTR",
    };
    static const char *const high[] = {
        "VT_FILETIME", "VT_BLOB", "VT_STREAM", "VT_STORAGE", "VT_STREAMED_OBJECT", "VT_STORED_OBJECT",
        "VT_BLOB_OBJECT", "VT_CF", "VT_CLSID",
    };

    // Both arrays are indexed by the type value, low from 0 to 31 and high from VT_FILETIME (64)
    // on, so an entry must not be left out: 15, which is no type, has a placeholder for that
    // reason.
    if (vt < sizeof(low) / sizeof(low[0]))
        return low[vt];
    if (vt >= VT_FILETIME && vt <= VT_CLSID)
        return high[vt - VT_FILETIME];
    switch (vt) {
    case VT_RECORD: return "VT_RECORD";
    case 0xFFF: return "VT_BSTR_BLOB/VT_ILLEGALMASKED/VT_TYPEMASK";
    case 0x1000: return "VT_VECTOR";
    case 0x2000: return "VT_ARRAY";
    case 0x4000: return "VT_BYREF";
    case 0x8000: return "VT_BYREF";
    case 0xFFFF: return "VT_ILLEGAL";
    default: return "defineme";
    }
}

/* The operands and the result of test_VarMod. */
static VARIANT mod_left, mod_right, mod_result;

// Runs one pair with a cleared result and checks code, type and value together. The two string
// arguments are used only when the type beside them is VT_BSTR; the strings stay the caller's.
static void check_mod(int line, VARTYPE lvt, double lvalue, BSTR lstr, VARTYPE rvt, double rvalue, BSTR rstr,
                      HRESULT expected_hr, VARTYPE expected_vt, int expected)
{
    HRESULT hres;
    VARTYPE vt;

    // The string pointer has to follow this call, because set_operand writes the number into the
    // same bytes.
    set_operand(&mod_left, lvt, lvalue);
    if (lvt == VT_BSTR)
        V_BSTR(&mod_left) = lstr;
    set_operand(&mod_right, rvt, rvalue);
    if (rvt == VT_BSTR)
        V_BSTR(&mod_right) = rstr;
    // With the result zeroed, a failed call shows type VT_EMPTY and value 0, which is what the
    // failing rows give as expected.
    memset(&mod_result, 0, sizeof(mod_result));
    hres = pVarMod(&mod_left, &mod_right, &mod_result);
    vt = V_VT(&mod_result);
    ok_at(line)(hres == expected_hr && vt == expected_vt && integer_at(&mod_result, expected_vt) == expected,
                "VarMod: expected 0x%lx,%d(%s),%d, got 0x%lX,%d(%s),%d\n", expected_hr, expected_vt,
                vt_to_string(expected_vt), expected, hres, vt, vt_to_string(vt),
                (int)integer_at(&mod_result, expected_vt));
}

/* One of the pairs that keep the result from the call before. */
static void check_mod_kept(int line, VARTYPE lvt, double lvalue, VARTYPE rvt, double rvalue, HRESULT expected_hr,
                           VARTYPE expected_vt, LONG expected)
{
    // Like check_mod, but without clearing the result, and it reads the 32-bit field whatever the
    // type is. That makes visible what a failed call leaves untouched.
    HRESULT hres;

    set_operand(&mod_left, lvt, lvalue);
    set_operand(&mod_right, rvt, rvalue);
    hres = pVarMod(&mod_left, &mod_right, &mod_result);
    ok_at(line)(hres == expected_hr && V_VT(&mod_result) == expected_vt && V_I4(&mod_result) == expected,
                "VarMod: expected 0x%lx,%d,%d, got 0x%lX,%d,%ld\n", expected_hr, expected_vt, (int)expected, hres,
                V_VT(&mod_result), V_I4(&mod_result));
}

/* The left types of the numeric pairs (value 100) in row order, the right
   types (value 10) in column order, and the result type of each pair (0:
   no case). */
static const VARTYPE mod_left_types[] = {VT_I1, VT_UI1, VT_I2, VT_I4, VT_UI4, VT_R4, VT_R8, VT_I8, VT_BOOL, VT_DATE};
// The order of this list is the column order of mod_pair_types, as that of mod_left_types is its
// row order; a change to one needs the same change in the other.
static const VARTYPE mod_right_types[] = {VT_BOOL, VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4,
                                          VT_UI4,  VT_R4, VT_R8,  VT_I8, VT_DATE};
// VT_I8 on either side gives VT_I8. Among VT_UI1, VT_I2 and VT_BOOL the result is VT_I2, except
// that two VT_UI1 stay VT_UI1. The remaining pairs give VT_I4, reals and dates included. The last
// column, VT_DATE, is filled for the VT_BOOL and VT_DATE rows alone.
static const VARTYPE mod_pair_types[10][11] = {
    {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I8, 0},
    {VT_I2, VT_I4, VT_UI1, VT_I2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I8, 0},
    {VT_I2, VT_I4, VT_I2, VT_I2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I8, 0},
    {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I8, 0},
    {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I8, 0},
    {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I8, 0},
    {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I8, 0},
    {VT_I8, VT_I8, VT_I8, VT_I8, VT_I8, VT_I8, VT_I8, VT_I8, VT_I8, VT_I8, 0},
    {VT_I2, VT_I4, VT_I2, VT_I2, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I8, VT_I4},
    {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I8, VT_I4},
};

/* The chosen pairs: the operands' 32-bit fields hold 100 and 10 unless a
   row gives values. */
struct mod_case {
    int line;
    VARTYPE lvt;
    double lvalue;
    VARTYPE rvt;
    double rvalue;
    HRESULT hr;
    VARTYPE vt;
};

// The position of the rows matters: test_VarMod runs extra pairs directly after the rows with
// index 10 and 11. The expected value is 0 in every row, since -1 mod -1, 0 mod 10 and 100 mod 10
// have no remainder and a failure leaves the cleared result.
static const struct mod_case mod_cases[] = {
    {__LINE__, VT_I4, -1, VT_I4, -1, S_OK, VT_I4},
    {__LINE__, VT_I4, 100, VT_I4, 0, DISP_E_DIVBYZERO, VT_EMPTY},
    {__LINE__, VT_I4, 0, VT_I4, 10, S_OK, VT_I4},
    {__LINE__, VT_I4, 100, VT_EMPTY, 10, DISP_E_DIVBYZERO, VT_EMPTY},
    {__LINE__, VT_EMPTY, 100, VT_I4, 10, S_OK, VT_I4},
    {__LINE__, VT_NULL, 100, VT_I4, 10, S_OK, VT_NULL},
    {__LINE__, VT_I4, 100, VT_NULL, 10, S_OK, VT_NULL},
    {__LINE__, VT_VOID, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_I4, 100, VT_VOID, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_NULL, 100, VT_VOID, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_VOID, 100, VT_NULL, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_UINT, 100, VT_I4, 10, S_OK, VT_I4},
    {__LINE__, VT_I8, 100, VT_INT, 10, DISP_E_TYPEMISMATCH, VT_EMPTY},
    {__LINE__, VT_ERROR, 100, VT_I4, 10, DISP_E_TYPEMISMATCH, VT_EMPTY},
    {__LINE__, VT_VARIANT, 100, VT_I4, 10, DISP_E_TYPEMISMATCH, VT_EMPTY},
    {__LINE__, VT_UNKNOWN, 100, VT_I4, 10, DISP_E_TYPEMISMATCH, VT_EMPTY},
    {__LINE__, VT_DECIMAL, 100, VT_I4, 10, E_INVALIDARG, VT_EMPTY},
    {__LINE__, VT_VOID, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_HRESULT, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_PTR, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_SAFEARRAY, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_CARRAY, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_USERDEFINED, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_LPSTR, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_LPWSTR, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_RECORD, 100, VT_I4, 10, DISP_E_TYPEMISMATCH, VT_EMPTY},
    {__LINE__, VT_FILETIME, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_BLOB, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_STREAM, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_STORAGE, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_STREAMED_OBJECT, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_STORED_OBJECT, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_BLOB_OBJECT, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_CF, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_CLSID, 100, VT_CLSID, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_VECTOR, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_ARRAY, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
    {__LINE__, VT_BYREF, 100, VT_I4, 10, DISP_E_BADVARTYPE, VT_EMPTY},
};

/* The classes of the sweep: numbers, the valid types without a remainder,
   and the bad ones. */
static BOOL mod_number(VARTYPE vt)
{
    // VT_EMPTY, VT_NULL and VT_CY count as numbers here, because they lie below VT_DATE;
    // expected_mod has to treat the first two before it relies on this.
    return vt <= VT_DATE || vt == VT_BOOL || (vt >= VT_I1 && vt <= VT_UINT);
}

static BOOL mod_bad(VARTYPE vt)
{
    // What is left once the numbers and the five valid types without a remainder are taken away.
    // VT_BSTR and VT_DISPATCH would land here too, but next_mod_type does not produce them.
    return !mod_number(vt) && vt != VT_ERROR && vt != VT_VARIANT && vt != VT_UNKNOWN && vt != VT_DECIMAL &&
           vt != VT_RECORD;
}

/* The result code of the sweep: the first rule that applies. */
static HRESULT expected_mod(VARTYPE l, VARTYPE r)
{
    // The order carries the meaning. These two are numbers and would pass every later rule, yet
    // the pair is refused in both directions.
    if ((l == VT_I8 && r == VT_INT) || (l == VT_INT && r == VT_I8))
        return DISP_E_TYPEMISMATCH;
    if ((l == VT_EMPTY && r == VT_NULL) || (l == VT_NULL && r == VT_EMPTY) || (l == VT_EMPTY && r == VT_CY))
        return S_OK;
    if (l == VT_EMPTY && r == VT_RECORD)
        return DISP_E_TYPEMISMATCH;
    // An empty divisor counts as 0. VT_NULL on the left is a number for mod_number too, but it has
    // already been answered with S_OK two rules above.
    if (r == VT_EMPTY && mod_number(l))
        return DISP_E_DIVBYZERO;
    // The left operand is judged first. A VT_ERROR there is a mismatch whatever stands on the
    // right; on the right it matters only after a number. VT_VOID with VT_ERROR thus falls through
    // to the bad-type rule, while VT_ERROR with VT_VOID ends here.
    if (l == VT_ERROR || (r == VT_ERROR && mod_number(l)))
        return DISP_E_TYPEMISMATCH;
    if (l == VT_NULL && r == VT_NULL)
        return S_OK;
    if (l == VT_VARIANT || (r == VT_VARIANT && mod_number(l)))
        return DISP_E_TYPEMISMATCH;
    if (l == VT_NULL && r == VT_RECORD)
        return DISP_E_TYPEMISMATCH;
    if (l == VT_NULL && r == VT_DECIMAL)
        return E_INVALIDARG;
    if (l == VT_UNKNOWN || (r == VT_UNKNOWN && mod_number(l)))
        return DISP_E_TYPEMISMATCH;
    // VT_NULL makes the result VT_NULL and not an error, but it does not hide a bad type on the
    // other side: VT_NULL with VT_VOID goes on to DISP_E_BADVARTYPE.
    if (l == VT_NULL && !mod_bad(r))
        return S_OK;
    if (l == VT_DECIMAL || (r == VT_DECIMAL && mod_number(l)))
        return E_INVALIDARG;
    if (l == VT_RECORD || (r == VT_RECORD && mod_number(l)))
        return DISP_E_TYPEMISMATCH;
    if (mod_bad(l) || mod_bad(r))
        return DISP_E_BADVARTYPE;
    return S_OK;
}

/* The type values of the VarMod sweep: 0 to 82 and 4085 to 4094, without
   VT_BSTR and VT_DISPATCH; -1 after the last. */
static int next_mod_type(int vt)
{
    // Repeats while the value is one to be left out, since VT_BSTR (8) and VT_DISPATCH (9) are
    // neighbours: after 7 comes 10. The callers start from 0 themselves and stop at the negative
    // value.
    do {
        vt = vt == 82 ? 4085 : vt + 1;
    } while (vt == VT_BSTR || vt == VT_DISPATCH);
    return vt > 4094 ? -1 : vt;
}

/* The sweep's operand values by type; the others get the 32-bit 10000. */
static void set_sweep_operand(VARIANT *v, VARTYPE vt, BOOL left)
{
    // None of the values is 0, so a division by zero can come only from VT_EMPTY. The default
    // suits the narrow types as well: 10000 is 0x2710, whose low byte is 16. The currencies are
    // 100.0 on the left and 1.0 on the right.
    V_VT(v) = vt;
    switch (vt) {
    case VT_R4: V_R4(v) = 100.0f; break;
    case VT_R8: V_R8(v) = 100.0; break;
    case VT_CY: V_CY(v).int64 = left ? 1000000 : 10000; break;
    case VT_UI8: V_UI8(v) = 100; break;
    case VT_DATE: V_DATE(v) = 1000.0; break;
    default: V_I4(v) = 10000; break;
    }
}

static void test_VarMod(void)
{
    static const OLECHAR text_125[] = u"125", text_10[] = u"10";
    BSTR s125, s10;
    HRESULT hres, expected;
    size_t i, j;
    int l, r;

    skip_unavailable(VarMod);
    // The operands are zeroed once here; after that each case writes only its type and value, and
    // the wider bytes keep what earlier cases stored.
    memset(&mod_left, 0, sizeof(mod_left));
    memset(&mod_right, 0, sizeof(mod_right));
    memset(&mod_result, 0, sizeof(mod_result));

    for (i = 0; i < sizeof(mod_left_types) / sizeof(mod_left_types[0]); i++) {
        VARTYPE lvt = mod_left_types[i];
        double lvalue = 100;

        if (lvt == VT_BOOL) {
            /* the two VT_INT pairs stand before the VT_BOOL row */
            check_mod(__LINE__, VT_INT, 100, NULL, VT_INT, 10, NULL, S_OK, VT_I4, 0);
            check_mod(__LINE__, VT_INT, 100, NULL, VT_UINT, 10, NULL, S_OK, VT_I4, 0);
        }
        for (j = 0; j < sizeof(mod_right_types) / sizeof(mod_right_types[0]); j++) {
            if (!mod_pair_types[i][j])
                continue;
            // 100 mod 10 is 0 for each pair, so what these calls really test is the type of the
            // result.
            check_mod(__LINE__, lvt, lvalue, NULL, mod_right_types[j], 10, NULL, S_OK, mod_pair_types[i][j], 0);
        }
    }

    // The strings must be real BSTRs and live until the last of the eight checks, as the operands
    // hold the pointers without owning them. 125 mod 10 leaves 5, a value that a merely cleared
    // result could not show. The result is VT_I4, except with a VT_I8 operand.
    s125 = SysAllocString(text_125);
    s10 = SysAllocString(text_10);
    check_mod(__LINE__, VT_BSTR, 0, s125, VT_BSTR, 0, s10, S_OK, VT_I4, 5);
    check_mod(__LINE__, VT_BSTR, 0, s125, VT_I1, 10, NULL, S_OK, VT_I4, 5);
    check_mod(__LINE__, VT_BSTR, 0, s125, VT_I2, 10, NULL, S_OK, VT_I4, 5);
    check_mod(__LINE__, VT_BSTR, 0, s125, VT_I4, 10, NULL, S_OK, VT_I4, 5);
    check_mod(__LINE__, VT_BSTR, 0, s125, VT_R4, 10, NULL, S_OK, VT_I4, 5);
    check_mod(__LINE__, VT_BSTR, 0, s125, VT_R8, 10, NULL, S_OK, VT_I4, 5);
    check_mod(__LINE__, VT_BSTR, 0, s125, VT_I8, 10, NULL, S_OK, VT_I8, 5);
    check_mod(__LINE__, VT_I4, 125, NULL, VT_BSTR, 0, s10, S_OK, VT_I4, 5);
    SysFreeString(s125);
    SysFreeString(s10);

    // 91 types on each side make 8281 pairs. Only the code is compared, so the result is not
    // cleared in between.
    for (l = 0; l >= 0; l = next_mod_type(l)) {
        for (r = 0; r >= 0; r = next_mod_type(r)) {
            set_sweep_operand(&mod_left, (VARTYPE)l, TRUE);
            set_sweep_operand(&mod_right, (VARTYPE)r, FALSE);
            expected = expected_mod((VARTYPE)l, (VARTYPE)r);
            hres = pVarMod(&mod_left, &mod_right, &mod_result);
            ok(hres == expected, "VarMod: expected 0x%lx, got 0x%lX for l type of %d, r type of %d,\n", expected,
               hres, l, r);
        }
    }

    for (i = 0; i < sizeof(mod_cases) / sizeof(mod_cases[0]); i++) {
        const struct mod_case *c = &mod_cases[i];

        check_mod(c->line, c->lvt, c->lvalue, NULL, c->rvt, c->rvalue, NULL, c->hr, c->vt, 0);
        // Tied to the row numbers: a row inserted further up would move these pairs to another
        // place, and the result they start from would be a different one.
        if (i == 10) {
            check_mod_kept(__LINE__, VT_CY, 100000, VT_CY, 100000, S_OK, VT_I4, 0);
            check_mod_kept(__LINE__, VT_I4, 100, VT_CY, 100000, S_OK, VT_I4, 0);
        } else if (i == 11) {
            /* a failure sets the type alone */
            V_VT(&mod_result) = VT_I4;
            V_I4(&mod_result) = 1231;
            check_mod_kept(__LINE__, VT_UNKNOWN, 100, VT_EMPTY, 10, DISP_E_TYPEMISMATCH, VT_EMPTY, 1231);
        }
    }
    // 456 and 234 are no types at all. The expected 0 is what the last row left in the result,
    // since this check does not clear it.
    check_mod_kept(__LINE__, 456, 100, 234, 10, DISP_E_BADVARTYPE, VT_EMPTY, 0);
}

/* ---- Exclusive or and equivalence ---- */

typedef HRESULT (WINAPI *binary_func)(LPVARIANT, LPVARIANT, LPVARIANT);

/* The type values of the two sweeps: 0 to 82 and 4085 to 4095, without
   VT_BSTR, VT_DISPATCH and VT_UNKNOWN; -1 after the last. */
static int next_bitwise_type(int vt)
{
    // Goes one value further than next_mod_type, to 4095, and leaves out VT_UNKNOWN too. It also
    // starts from 0 in the caller, which gives 91 types.
    do {
        vt = vt == 82 ? 4085 : vt + 1;
    } while (vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN);
    return vt > 4095 ? -1 : vt;
}

static BOOL bitwise_operand(VARTYPE vt, BOOL wide)
{
    // Has to come first, because both types lie inside the range VT_I1 to VT_UINT below and would
    // be accepted on a library that lacks them.
    if (vt == VT_I8 || vt == VT_UI8)
        return wide;
    return vt <= VT_DATE || vt == VT_BOOL || vt == VT_DECIMAL || (vt >= VT_I1 && vt <= VT_UINT);
}

/* The result type of a pair the operators take: the first rule that
   applies. */
static VARTYPE expected_bitwise_type(VARTYPE l, VARTYPE r)
{
    VARTYPE other;

    // VT_EMPTY behaves like a 16-bit zero: with another small type the result is VT_I2, even for
    // VT_UI1 and VT_BOOL. It is tested before VT_NULL, so the pair of the two has to be answered
    // inside this block.
    if (l == VT_EMPTY || r == VT_EMPTY) {
        other = l == VT_EMPTY ? r : l;
        if (other == VT_EMPTY || other == VT_I2 || other == VT_UI1 || other == VT_BOOL)
            return VT_I2;
        if (other == VT_NULL)
            return VT_NULL;
        return other == VT_I8 ? VT_I8 : VT_I4;
    }
    if (l == VT_NULL || r == VT_NULL)
        return VT_NULL;
    // From here on neither side is VT_EMPTY or VT_NULL. Two bytes stay a byte, a byte with a
    // 16-bit type gives VT_I2, and anything else VT_I4, with VT_I8 as the exception.
    if (l == VT_UI1 || r == VT_UI1) {
        other = l == VT_UI1 ? r : l;
        if (other == VT_UI1)
            return VT_UI1;
        if (other == VT_I2 || other == VT_BOOL)
            return VT_I2;
        return other == VT_I8 ? VT_I8 : VT_I4;
    }
    if (l == VT_I2 || r == VT_I2) {
        other = l == VT_I2 ? r : l;
        if (other == VT_I2 || other == VT_BOOL)
            return VT_I2;
        return other == VT_I8 ? VT_I8 : VT_I4;
    }
    if (l == VT_BOOL && r == VT_BOOL)
        return VT_BOOL;
    // Only the signed 64-bit type widens the result. VT_UI8 goes on to the last line, so VT_UI4
    // with VT_UI8 gives VT_I4, as the last row of bitwise_cases also expects.
    if (l == VT_I8 || r == VT_I8)
        return VT_I8;
    return VT_I4;
}

// Uses the flag table directly and not struct vt_sweep, so it runs on a library without
// "VarI1FromI2" too. Both operands get the same flag entry; with 91 types on each side that makes
// 16 * 8281 = 132496 calls.
static void sweep_bitwise(const char *name, binary_func func)
{
    VARIANT left, right, result;
    HRESULT hres;
    size_t i;
    int l, r;

    for (i = 0; i < sizeof(vt_extra_flags) / sizeof(vt_extra_flags[0]); i++) {
        USHORT extra = vt_extra_flags[i];
        BOOL wide = export_probe("VarI8FromI1");

        for (l = 0; l >= 0; l = next_bitwise_type(l)) {
            for (r = 0; r >= 0; r = next_bitwise_type(r)) {
                // A single reason is enough: a flag, an operand the operators do not take, or the
                // pair of VT_I8 and VT_INT in either order, which is refused although both types
                // are accepted separately.
                BOOL fails = extra || !bitwise_operand((VARTYPE)l, wide) || !bitwise_operand((VARTYPE)r, wide) ||
                             (l == VT_I8 && r == VT_INT) || (l == VT_INT && r == VT_I8);

                memset(&left, 0, sizeof(left));
                memset(&right, 0, sizeof(right));
                V_VT(&result) = VT_EMPTY;
                V_VT(&left) = l | extra;
                V_VT(&right) = r | extra;
                hres = func(&left, &right, &result);
                if (fails) {
                    // The code may be either of the two, and for pairs that succeed only the type
                    // is checked: the operands are zero, so the values are left to the cases of
                    // run_bitwise.
                    ok(hres == DISP_E_TYPEMISMATCH || hres == DISP_E_BADVARTYPE,
                       "%s: %d|0x%X, %d|0x%X: Expected failure, got 0x%lX vt %d\n", name, l, extra, r, extra, hres,
                       V_VT(&result));
                } else {
                    VARTYPE vt = expected_bitwise_type((VARTYPE)l, (VARTYPE)r);

                    ok(hres == S_OK && V_VT(&result) == vt,
                       "%s: %d|0x%X, %d|0x%X: expected S_OK, vt %d, got 0x%lX vt %d\n", name, l, extra, r, extra,
                       vt, hres, V_VT(&result));
                }
            }
        }
    }
}

// One pair of operands with the results of both operators. Equivalence is the inverted exclusive
// or at the width of the result: 5 xor 19 is 22, and its inverse is -23; for two VT_UI1 of 1 it is
// 0 and 255. Booleans are combined bit by bit, not as true and false: 6 and 7 give 1 and -2.
struct bitwise_case {
    int line;
    VARTYPE lvt;
    double lvalue;
    VARTYPE rvt;
    double rvalue;
    VARTYPE xor_vt;
    double xor_value;
    VARTYPE eqv_vt;
    double eqv_value;
};

/* The last three need the 64-bit types. */
static const struct bitwise_case bitwise_cases[] = {
    {__LINE__, VT_BOOL, -1, VT_BOOL, -1, VT_BOOL, 0, VT_BOOL, -1},
    {__LINE__, VT_BOOL, 0, VT_BOOL, -1, VT_BOOL, -1, VT_BOOL, 0},
    {__LINE__, VT_BOOL, 1, VT_BOOL, 1, VT_BOOL, 0, VT_BOOL, -1},
    {__LINE__, VT_BOOL, 0, VT_BOOL, 0, VT_BOOL, 0, VT_BOOL, -1},
    {__LINE__, VT_BOOL, 1, VT_BOOL, 0, VT_BOOL, 1, VT_BOOL, -2},
    {__LINE__, VT_BOOL, 0, VT_BOOL, 1, VT_BOOL, 1, VT_BOOL, -2},
    {__LINE__, VT_BOOL, 6, VT_BOOL, 7, VT_BOOL, 1, VT_BOOL, -2},
    {__LINE__, VT_BOOL, 6, VT_BOOL, 6, VT_BOOL, 0, VT_BOOL, -1},
    {__LINE__, VT_BOOL, -1, VT_I2, -1, VT_I2, 0, VT_I2, -1},
    {__LINE__, VT_BOOL, -1, VT_I2, 0, VT_I2, -1, VT_I2, 0},
    {__LINE__, VT_BOOL, 6, VT_I2, 7, VT_I2, 1, VT_I2, -2},
    {__LINE__, VT_UI1, 1, VT_UI1, 1, VT_UI1, 0, VT_UI1, 255},
    {__LINE__, VT_UI1, 1, VT_UI1, 0, VT_UI1, 1, VT_UI1, 254},
    {__LINE__, VT_UI1, 0, VT_UI1, 1, VT_UI1, 1, VT_UI1, 254},
    {__LINE__, VT_UI4, 0, VT_I8, 0, VT_I8, 0, VT_I8, -1},
    {__LINE__, VT_UI4, 5, VT_I8, 19, VT_I8, 22, VT_I8, -23},
    {__LINE__, VT_UI4, 0, VT_UI8, 0, VT_I4, 0, VT_I4, -1},
};

static void run_bitwise(const char *name, binary_func func, BOOL eqv)
{
    size_t count = sizeof(bitwise_cases) / sizeof(bitwise_cases[0]);
    VARIANT left, right, result;
    size_t i;

    sweep_bitwise(name, func);

    memset(&left, 0, sizeof(left));
    memset(&right, 0, sizeof(right));
    // Cuts the table from the end, so the rows with 64-bit operands must remain the last three,
    // and a new row for the other types belongs above them.
    if (!export_probe("VarI8FromI1"))
        count -= 3;
    for (i = 0; i < count; i++) {
        const struct bitwise_case *c = &bitwise_cases[i];
        VARTYPE vt = eqv ? c->eqv_vt : c->xor_vt;
        double value = eqv ? c->eqv_value : c->xor_value;
        HRESULT hres;

        set_operand(&left, c->lvt, c->lvalue);
        set_operand(&right, c->rvt, c->rvalue);
        memset(&result, 0, sizeof(result));
        hres = func(&left, &right, &result);
        // Reads the value at the width of the expected type, so that an inverted byte is seen as
        // 255 and not as -1.
        ok_at(c->line)(hres == S_OK && V_VT(&result) == vt && integer_at(&result, vt) == (LONG64)value,
                       "%s(%d,%d): expected 0x0,%d,%d, got 0x%lX,%d,%d\n", name, c->lvt, c->rvt, vt, (int)value, hres,
                       V_VT(&result), (int)integer_at(&result, vt));
    }
}

static void test_VarXor(void)
{
    // The pointer is read when it is passed on in the next line, so it must have been bound by
    // then.
    skip_unavailable(VarXor);
    run_bitwise("VarXor", pVarXor, FALSE);
}

static void test_VarEqv(void)
{
    skip_unavailable(VarEqv);
    run_bitwise("VarEqv", pVarEqv, TRUE);
}

/* The sub-tests in their fixed order. */
static void (*const subtests[])(void) = {
    test_VariantInit,
    test_VariantClear,
    test_VariantCopy,
    test_VariantCopyInd,
    test_VarParseNumFromStr,
    test_VarNumFromParseNum,
    test_VarUdateFromDate,
    test_VarDateFromUdate,
    test_SystemTimeToVariantTime,
    test_VariantTimeToSystemTime,
    test_DosDateTimeToVariantTime,
    test_VariantTimeToDosDateTime,
    test_VarFormatNumber,
    test_VarFormat,
    test_VarAbs,
    test_VarNot,
    test_VarSub,
    test_VarMod,
    test_VarFix,
    test_VarInt,
    test_VarNeg,
    test_VarRound,
    test_VarXor,
    test_VarEqv,
};

// The library has to be loaded before the first sub-test, because export_probe and
// skip_unavailable both look names up through the handle. A sub-test binds the functions it needs
// by itself, so one that leaves early does not affect those after it.
extern "C" void vartest_entry(void)
{
    size_t i;

    oleaut32_handle = LoadLibraryA("oleaut32.dll");
    for (i = 0; i < sizeof(subtests) / sizeof(subtests[0]); i++)
        subtests[i]();
}
