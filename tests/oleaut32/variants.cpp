// BSTRs, variant management and change of type, reference counts of
// objects held by variants, currency and decimal addition, and the marker
// exports that the suite probes.
#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <string>

#include "check.h"
#include "decimals.h"
#include "objects.h"

namespace {

// Reads the four bytes in front of the text, where a BSTR keeps its length in bytes without the
// terminator. The string must not be null, so callers test the pointer or the call's result first.
// The bytes are copied out with memcpy rather than read through a cast ULONG pointer.
ULONG prefix_of(BSTR s)
{
    ULONG n;
    std::memcpy(&n, reinterpret_cast<char *>(s) - 4, 4);
    return n;
}

// Takes one BSTR at a time through allocation, release and reallocation. Lengths are read from the
// raw prefix as well as through the Sys functions, so an error the two Sys length functions share
// would still show.
void bstrs()
{
    CHECK(SysAllocString(nullptr) == nullptr);
    BSTR s = SysAllocString(u"Test");
    CHECK(s && prefix_of(s) == 8 && SysStringLen(s) == 4 && SysStringByteLen(s) == 8 && s[4] == 0 &&
          std::memcmp(s, u"Test", 8) == 0);
    SysFreeString(s);

    // A null source with a length of 0 still gives an allocated, terminated empty string, whereas
    // SysAllocString turns a null source into a null BSTR.
    s = SysAllocStringLen(nullptr, 0);
    CHECK(s && prefix_of(s) == 0 && s[0] == 0);
    SysFreeString(s);
    s = SysAllocStringLen(u"Test", 2);
    CHECK(s && prefix_of(s) == 4 && s[0] == 'T' && s[1] == 'e' && s[2] == 0);
    SysFreeString(s);
    // 0x40000000 characters of two bytes make 0x80000000 bytes, the size that the byte version
    // refuses below. The refusal has to come before the source is read, because the literal holds
    // only five characters with its terminator.
    CHECK(SysAllocStringLen(u"Test", 0x40000000) == nullptr);

    const char bytes[] = {'T', 'e', 's', 't', 0, '?'};
    CHECK(SysAllocStringByteLen(bytes, 0x80000000u) == nullptr);
    CHECK(SysAllocStringByteLen(bytes, 0xFFFFFFFFu) == nullptr);
    // Three bytes are one whole character and a half, so SysStringLen gives 3 / 2 = 1 while the
    // byte length stays 3. In the source a 't' follows these bytes, so the zeros at raw[3] and
    // raw[4] must be written as a terminator and cannot come from the copy.
    s = SysAllocStringByteLen(bytes, 3);
    const char *raw = reinterpret_cast<const char *>(s);
    CHECK(s && prefix_of(s) == 3 && SysStringByteLen(s) == 3 && SysStringLen(s) == 1 && std::memcmp(raw, "Tes", 3) == 0 &&
          raw[3] == 0 && raw[4] == 0);
    SysFreeString(s);
    // With no source the string gets its length, but its contents are not checked here.
    s = SysAllocStringByteLen(nullptr, 5);
    CHECK(s && prefix_of(s) == 5);
    SysFreeString(s);

    CHECK(SysStringLen(nullptr) == 0 && SysStringByteLen(nullptr) == 0);
    SysFreeString(nullptr);

    /* reallocation: in place when the text fits, from text inside the old
       string too */
    s = SysAllocString(u"Larger");
    // Keeps the old address to show that shrinking from 12 bytes to 2 does not move the string. It
    // is not used after the next line, since growing the string may free that block.
    BSTR before = s;
    CHECK(SysReAllocString(&s, u"x") == 1 && s == before && prefix_of(s) == 2 && s[0] == 'x' && s[1] == 0);
    // The new text has 23 characters, so the prefix is 46 and the comparison takes 48 bytes to
    // include the terminator.
    CHECK(SysReAllocString(&s, u"Much larger than before") == 1 && prefix_of(s) == 46 &&
          std::memcmp(s, u"Much larger than before", 48) == 0);
    // The source starts at the sixth character of the string being replaced. Its 18 characters, 36
    // bytes, must be copied or moved before the old block is freed or overwritten, or the result
    // would be garbage.
    CHECK(SysReAllocString(&s, s + 5) == 1 && prefix_of(s) == 36 && std::memcmp(s, u"larger than before", 38) == 0);
    CHECK(SysReAllocStringLen(&s, u"abc", 2) == 1 && prefix_of(s) == 4 && s[0] == 'a' && s[1] == 'b' && s[2] == 0);
    CHECK(SysReAllocStringLen(&s, nullptr, 3) == 1 && prefix_of(s) == 6 && s[3] == 0);
    // A refused length returns 0 and leaves the old string in place with its 6 bytes, so the
    // caller still owns it and frees it below.
    CHECK(SysReAllocStringLen(&s, u"x", 0x40000000) == 0 && prefix_of(s) == 6);
    SysFreeString(s);
    // A BSTR variable that is null is a valid start and gets a fresh string. A null pointer to the
    // variable is refused with 0.
    BSTR none = nullptr;
    CHECK(SysReAllocString(&none, u"new") == 1 && none && prefix_of(none) == 6);
    SysFreeString(none);
    CHECK(SysReAllocString(nullptr, u"x") == 0);
}

// Checks VariantCopy, VariantCopyInd and VariantClear for plain values, strings and references.
// The same src and dst serve throughout: src is filled by hand, and dst usually still holds the
// result of the step before, so the copies also have to replace old contents.
void copies()
{
    VARIANT src, dst;
    VariantInit(&src);
    VariantInit(&dst);
    CHECK(V_VT(&src) == VT_EMPTY);

    /* a BSTR is copied by its byte count */
    V_VT(&src) = VT_BSTR;
    // The odd length tells a copy by bytes from a copy by characters: one character would carry
    // over only "Te". Comparing four bytes takes in the zero after the 's'.
    V_BSTR(&src) = SysAllocStringByteLen("Tes", 3);
    CHECK(VariantCopy(&dst, &src) == S_OK && V_VT(&dst) == VT_BSTR && V_BSTR(&dst) != V_BSTR(&src) &&
          prefix_of(V_BSTR(&dst)) == 3 && std::memcmp(V_BSTR(&dst), "Tes", 4) == 0);
    CHECK(VariantClear(&dst) == S_OK && V_VT(&dst) == VT_EMPTY);
    CHECK(VariantClear(&src) == S_OK);
    // A null string stays null in the copy and keeps the type VT_BSTR; it does not become an
    // allocated empty string.
    V_VT(&src) = VT_BSTR;
    V_BSTR(&src) = nullptr;
    CHECK(VariantCopy(&dst, &src) == S_OK && V_VT(&dst) == VT_BSTR && V_BSTR(&dst) == nullptr);

    /* types a variant cannot hold */
    static const VARTYPE bad[] = {15, VT_VOID, VT_HRESULT, VT_PTR, VT_LPSTR, VT_FILETIME, 4095,
                                  VT_VECTOR | VT_I4, VT_EMPTY | VT_BYREF, VT_NULL | VT_BYREF,
                                  VT_RESERVED | VT_I4};
    // The types are written straight over src and dst. Nothing leaks, because both hold a null
    // string at this point and only plain values afterwards. The 5 in dst is set anew for each
    // type, to show that a refused copy neither clears nor changes the destination.
    for (VARTYPE vt : bad) {
        std::string what = "vt " + std::to_string(vt);
        V_VT(&src) = vt;
        V_VT(&dst) = VT_I4;
        V_I4(&dst) = 5;
        CHECK_MSG(VariantCopy(&dst, &src) == DISP_E_BADVARTYPE && V_VT(&dst) == VT_I4 && V_I4(&dst) == 5,
                  what + ": VariantCopy");
        CHECK_MSG(VariantClear(&src) == DISP_E_BADVARTYPE && V_VT(&src) == vt, what + ": VariantClear");
        VARIANT d2;
        VariantInit(&d2);
        CHECK_MSG(VariantChangeTypeEx(&d2, &src, 1033, 0, VT_I4) == DISP_E_BADVARTYPE && V_VT(&d2) == VT_EMPTY,
                  what + ": VariantChangeTypeEx");
    }

    /* by reference: VariantCopy keeps the reference, VariantCopyInd reads it */
    signed char c1 = -5;
    USHORT u2 = 65535;
    LONG64 i8 = -1234567890123ll;
    double r8 = 0.1;
    CY cy;
    cy.int64 = -77;
    DECIMAL dec;
    // The reserved word of a DECIMAL lies over the type field of a VARIANT. Copying this whole
    // structure into dst would write 0, which is VT_EMPTY, over the type, so the copy must set
    // VT_DECIMAL afterwards; the check on V_VT below depends on that.
    dec.wReserved = 0;
    dec.scale = 3;
    dec.sign = DECIMAL_NEG;
    dec.Hi32 = 7;
    dec.Lo64 = 9;
    V_VT(&src) = VT_I1 | VT_BYREF;
    V_I1REF(&src) = &c1;
    CHECK(VariantCopy(&dst, &src) == S_OK && V_VT(&dst) == (VT_I1 | VT_BYREF) && V_I1REF(&dst) == &c1);
    CHECK(VariantCopyInd(&dst, &src) == S_OK && V_VT(&dst) == VT_I1 && V_I1(&dst) == -5);
    V_VT(&src) = VT_UI2 | VT_BYREF;
    V_UI2REF(&src) = &u2;
    CHECK(VariantCopyInd(&dst, &src) == S_OK && V_VT(&dst) == VT_UI2 && V_UI2(&dst) == 65535);
    V_VT(&src) = VT_I8 | VT_BYREF;
    V_I8REF(&src) = &i8;
    CHECK(VariantCopyInd(&dst, &src) == S_OK && V_VT(&dst) == VT_I8 && V_I8(&dst) == i8);
    V_VT(&src) = VT_R8 | VT_BYREF;
    V_R8REF(&src) = &r8;
    CHECK(VariantCopyInd(&dst, &src) == S_OK && V_VT(&dst) == VT_R8 && V_R8(&dst) == 0.1);
    V_VT(&src) = VT_CY | VT_BYREF;
    V_CYREF(&src) = &cy;
    CHECK(VariantCopyInd(&dst, &src) == S_OK && V_VT(&dst) == VT_CY && V_CY(&dst).int64 == -77);
    V_VT(&src) = VT_DECIMAL | VT_BYREF;
    V_DECIMALREF(&src) = &dec;
    CHECK(VariantCopyInd(&dst, &src) == S_OK && V_VT(&dst) == VT_DECIMAL && V_DECIMAL(&dst).scale == 3 &&
          V_DECIMAL(&dst).sign == DECIMAL_NEG && V_DECIMAL(&dst).Hi32 == 7 && V_DECIMAL(&dst).Lo64 == 9);
    BSTR text = SysAllocString(u"abc");
    V_VT(&src) = VT_BSTR | VT_BYREF;
    V_BSTRREF(&src) = &text;
    // Reading a string through a reference makes a second string. That is why dst is cleared here
    // and text is freed separately at the end.
    CHECK(VariantCopyInd(&dst, &src) == S_OK && V_VT(&dst) == VT_BSTR && V_BSTR(&dst) != text &&
          SysStringLen(V_BSTR(&dst)) == 3);
    VariantClear(&dst);
    VARIANT inner;
    V_VT(&inner) = VT_I4;
    V_I4(&inner) = 99;
    // A reference to another variant is followed to the value inside, so the result is VT_I4 and
    // not VT_VARIANT.
    V_VT(&src) = VT_VARIANT | VT_BYREF;
    V_VARIANTREF(&src) = &inner;
    CHECK(VariantCopyInd(&dst, &src) == S_OK && V_VT(&dst) == VT_I4 && V_I4(&dst) == 99);
    SysFreeString(text);
}

// Follows the reference count of one object on the stack, which starts at 1. That single reference
// is the one src holds when its pointer is put in by hand, so a count of 2 means that one more
// variant owns the object.
void references()
{
    counter obj = {&counter_vtbl, 1, VT_EMPTY, 0, S_OK};
    IDispatch *pobj = as_dispatch(&obj);
    VARIANT src, dst;
    VariantInit(&dst);

    V_VT(&src) = VT_DISPATCH;
    V_DISPATCH(&src) = pobj;
    CHECK(VariantCopy(&dst, &src) == S_OK && obj.ref == 2 && V_DISPATCH(&dst) == pobj);
    CHECK(VariantClear(&dst) == S_OK && obj.ref == 1);
    /* copying over a variant that holds the object releases it first */
    CHECK(VariantCopy(&dst, &src) == S_OK && VariantCopy(&dst, &src) == S_OK && obj.ref == 2);
    VariantClear(&dst);

    V_VT(&src) = VT_DISPATCH | VT_BYREF;
    V_DISPATCHREF(&src) = &pobj;
    // A copied reference holds the address of pobj, not the object, so neither the copy nor its
    // release moves the count. VariantCopyInd produces an owning VT_DISPATCH and does add one.
    CHECK(VariantCopy(&dst, &src) == S_OK && obj.ref == 1 && V_VT(&dst) == (VT_DISPATCH | VT_BYREF));
    CHECK(VariantClear(&dst) == S_OK && obj.ref == 1);
    CHECK(VariantCopyInd(&dst, &src) == S_OK && obj.ref == 2 && V_VT(&dst) == VT_DISPATCH);
    VariantClear(&dst);
    // Source and destination are the same variant. The reference becomes an owned pointer, which
    // raises the count to 2, and clearing src then brings it back to 1.
    CHECK(VariantCopyInd(&src, &src) == S_OK && obj.ref == 2 && V_VT(&src) == VT_DISPATCH && V_DISPATCH(&src) == pobj);
    VariantClear(&src);
    CHECK(obj.ref == 1);

    /* changes between the object types go through QueryInterface */
    V_VT(&src) = VT_UNKNOWN;
    V_UNKNOWN(&src) = reinterpret_cast<IUnknown *>(pobj);
    // In place, the new interface pointer adds a reference and the release of the old VT_UNKNOWN
    // takes one away, so the count ends at 1. Into a separate dst, the next change leaves both
    // variants owning the object, hence 2.
    CHECK(VariantChangeTypeEx(&src, &src, 1033, 0, VT_DISPATCH) == S_OK && obj.ref == 1 &&
          V_VT(&src) == VT_DISPATCH && V_DISPATCH(&src) == pobj);
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_UNKNOWN) == S_OK && obj.ref == 2 && V_VT(&dst) == VT_UNKNOWN);
    VariantClear(&dst);
    obj.ref = 1;

    /* a dispatch object converts through its value property */
    obj.result_vt = VT_I4;
    obj.result = 300;
    VariantInit(&dst);
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_I2) == S_OK && V_VT(&dst) == VT_I2 && V_I2(&dst) == 300);
    // The value 300 fits a SHORT but not a byte. The failed change leaves the VT_I2 result of the
    // line before in dst, and the later failures are checked against that same type.
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_UI1) == DISP_E_OVERFLOW && V_VT(&dst) == VT_I2);
    // VARIANT_NOVALUEPROP forbids asking the object for its value, which leaves no way to make a
    // number.
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, VARIANT_NOVALUEPROP, VT_I4) == DISP_E_TYPEMISMATCH);
    BYTE b = 7;
    obj.result = 200;
    CHECK(VarUI1FromDisp(pobj, 1033, &b) == S_OK && b == 200);
    // An error from the object's Invoke reaches the caller unchanged, through the direct function
    // and through the change of type alike, and both leave their output as it was.
    obj.invoke_hr = E_OUTOFMEMORY;
    b = 7;
    CHECK(VarUI1FromDisp(pobj, 1033, &b) == E_OUTOFMEMORY && b == 7);
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_I4) == E_OUTOFMEMORY && V_VT(&dst) == VT_I2);
    CHECK(obj.ref == 1);

    // Only the type changes; the pointer in src is the same. An unknown object is not asked for a
    // value: invoke_hr is still E_OUTOFMEMORY, so an attempt to read it would give that error
    // instead of the mismatch.
    V_VT(&src) = VT_UNKNOWN;
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_I4) == DISP_E_TYPEMISMATCH);
    CHECK(obj.ref == 1);
}

/* Integer, boolean and empty sources into the other scalar targets. */
struct change_case {
    int line;
    VARTYPE from;
    LONG64 value; /* for VT_UI8 the bits of the value */
    VARTYPE to;
    // For a result other than S_OK, real and text are not looked at, and the destination must
    // still be empty.
    HRESULT hr;
    double real;  /* VT_R4, VT_R8, VT_DATE; VT_CY scaled; VT_BOOL */
    const char16_t *text; /* VT_BSTR */
};

// Takes __LINE__ where the row is written, so that a failure is reported at its own row of the
// table.
#define C(from, value, to, hr, real, text) {__LINE__, from, value, to, hr, real, text}

// Runs each row through VariantChangeTypeEx from a fresh source into an empty destination. The
// source is filled according to its type, and the result is compared in the field that belongs to
// the target type.
void more_changes()
{
    // At 2^54 floats are 2^31 apart, so 2^54 + 2^30 is a tie and the extra 1 decides it upwards,
    // to 2^54 + 2^31. Going through a double first would lose the 1 and round down to 2^54. For
    // currency, 922337203685477 times 10000 is 9223372036854770000, just under the 64-bit limit of
    // 9223372036854775807; one more unit goes past it.
    static const change_case cases[] = {
        C(VT_I4, -5, VT_R4, S_OK, -5.0, nullptr),
        C(VT_I4, -5, VT_R8, S_OK, -5.0, nullptr),
        C(VT_I4, -5, VT_DATE, S_OK, -5.0, nullptr),
        C(VT_I4, -5, VT_CY, S_OK, -50000.0, nullptr),
        C(VT_I4, -5, VT_BOOL, S_OK, -1.0, nullptr),
        C(VT_I4, 0, VT_BOOL, S_OK, 0.0, nullptr),
        C(VT_I4, -5, VT_BSTR, S_OK, 0, u"-5"),
        C(VT_I1, 1, VT_BSTR, S_OK, 0, u"1"),
        C(VT_UI8, -1, VT_BSTR, S_OK, 0, u"18446744073709551615"),
        C(VT_I8, -9223372036854775807ll - 1, VT_BSTR, S_OK, 0, u"-9223372036854775808"),
        C(VT_BOOL, 1, VT_BSTR, S_OK, 0, u"1"),
        C(VT_BOOL, -1, VT_R8, S_OK, -1.0, nullptr),
        C(VT_BOOL, -1, VT_CY, S_OK, -10000.0, nullptr),
        /* one rounding from the integer to a float: 2^54 + 2^30 + 1 */
        C(VT_I8, 18014399583223809ll, VT_R4, S_OK, 18014400656965632.0, nullptr),
        C(VT_UI8, -1, VT_R8, S_OK, 18446744073709551616.0, nullptr),
        C(VT_UI8, static_cast<LONG64>(0x8000008000000001ull), VT_R4, S_OK, 9223373136366403584.0, nullptr),
        C(VT_UI8, -1, VT_CY, DISP_E_OVERFLOW, 0, nullptr),
        C(VT_I8, 922337203685477ll, VT_CY, S_OK, 9223372036854770000.0, nullptr),
        C(VT_I8, 922337203685478ll, VT_CY, DISP_E_OVERFLOW, 0, nullptr),
        C(VT_I8, -922337203685478ll, VT_CY, DISP_E_OVERFLOW, 0, nullptr),
        C(VT_I4, 2958465, VT_DATE, S_OK, 2958465.0, nullptr),
        C(VT_I4, 2958466, VT_DATE, DISP_E_OVERFLOW, 0, nullptr),
        C(VT_I4, -657434, VT_DATE, S_OK, -657434.0, nullptr),
        C(VT_I4, -657435, VT_DATE, DISP_E_OVERFLOW, 0, nullptr),
        C(VT_EMPTY, 0, VT_BSTR, S_OK, 0, u""),
        C(VT_EMPTY, 0, VT_BOOL, S_OK, 0.0, nullptr),
        C(VT_EMPTY, 0, VT_R8, S_OK, 0.0, nullptr),
        C(VT_EMPTY, 0, VT_DISPATCH, DISP_E_TYPEMISMATCH, 0, nullptr),
        C(VT_NULL, 0, VT_EMPTY, DISP_E_TYPEMISMATCH, 0, nullptr),
        C(VT_NULL, 0, VT_NULL, S_OK, 0, nullptr),
        C(VT_NULL, 0, VT_BSTR, DISP_E_TYPEMISMATCH, 0, nullptr),
        C(VT_ERROR, 1, VT_EMPTY, DISP_E_TYPEMISMATCH, 0, nullptr),
        C(VT_ERROR, 1, VT_NULL, DISP_E_TYPEMISMATCH, 0, nullptr),
        C(VT_ERROR, 1, VT_ERROR, S_OK, 0, nullptr),
        C(VT_ERROR, 1, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr),
        C(VT_R8, 0, VT_BOOL, S_OK, 0.0, nullptr),
        C(VT_CY, 1, VT_BOOL, S_OK, -1.0, nullptr),
    };
    for (const change_case &c : cases) {
        VARIANT src, dst;
        VariantInit(&src);
        VariantInit(&dst);
        V_VT(&src) = c.from;
        // VT_EMPTY and VT_NULL have no case because they carry no value. For VT_CY the number is
        // the raw integer, so 1 means 0.0001, which still has to count as true.
        switch (c.from) {
        case VT_I1: V_I1(&src) = static_cast<signed char>(c.value); break;
        case VT_I4: V_I4(&src) = static_cast<LONG>(c.value); break;
        case VT_I8: V_I8(&src) = c.value; break;
        case VT_UI8: V_UI8(&src) = static_cast<ULONG64>(c.value); break;
        case VT_BOOL: V_BOOL(&src) = static_cast<VARIANT_BOOL>(c.value); break;
        case VT_ERROR: V_ERROR(&src) = static_cast<SCODE>(c.value); break;
        case VT_R8: V_R8(&src) = static_cast<double>(c.value); break;
        case VT_CY: V_CY(&src).int64 = c.value; break;
        }
        HRESULT hr = VariantChangeTypeEx(&dst, &src, 1033, 0, c.to);
        std::string what = "change case: hr " + std::to_string((unsigned long)hr) + " vt " + std::to_string(V_VT(&dst));
        bool ok = hr == c.hr;
        if (ok && hr == S_OK) {
            ok = V_VT(&dst) == c.to;
            switch (c.to) {
            case VT_R4: ok = ok && V_R4(&dst) == static_cast<float>(c.real); break;
            case VT_R8: ok = ok && V_R8(&dst) == c.real; break;
            case VT_DATE: ok = ok && V_DATE(&dst) == c.real; break;
            // The expected amount is a double, so the integer is converted too and large amounts
            // round alike on both sides: -5 becomes -50000.
            case VT_CY: ok = ok && static_cast<double>(V_CY(&dst).int64) == c.real; break;
            case VT_BOOL: ok = ok && V_BOOL(&dst) == static_cast<VARIANT_BOOL>(c.real); break;
            case VT_BSTR:
                // An empty source must give an allocated string of length 0, so a null BSTR fails
                // here even when the expected text is empty. The lengths are compared first, which
                // keeps memcmp inside both texts.
                ok = ok && V_BSTR(&dst) && SysStringLen(V_BSTR(&dst)) == std::char_traits<char16_t>::length(c.text) &&
                     std::memcmp(V_BSTR(&dst), c.text, SysStringByteLen(V_BSTR(&dst))) == 0;
                break;
            }
        }
        // A change that failed as expected passes only if dst kept the VT_EMPTY it started with. A
        // row that has already failed stays failed.
        if (!ok || hr != S_OK)
            ok = ok && (hr == S_OK || V_VT(&dst) == VT_EMPTY);
        check::that(ok, __FILE__, c.line, what);
        VariantClear(&dst);
    }
    /* decimals keep the value exactly */
    VARIANT src, dst;
    VariantInit(&dst);
    V_VT(&src) = VT_I8;
    // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
    // Its magnitude, 2^63, fits only the unsigned Lo64, with the sign kept apart.
    V_I8(&src) = -9223372036854775807ll - 1;
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_DECIMAL) == S_OK && V_VT(&dst) == VT_DECIMAL &&
          V_DECIMAL(&dst).scale == 0 && V_DECIMAL(&dst).sign == DECIMAL_NEG && V_DECIMAL(&dst).Hi32 == 0 &&
          V_DECIMAL(&dst).Lo64 == 0x8000000000000000ull);
}

/* The change of type: the targets a variant can take, the integer
   conversions of the engine, the destination left alone on failure. */
void changes()
{
    VARIANT src, dst;
    VariantInit(&src);
    VariantInit(&dst);
    V_VT(&src) = VT_R8;
    V_R8(&src) = 2.5;
    // Halves go to the even neighbour: 2.5 gives 2 here, and the currency amount 1.5 further down
    // gives 2 as well. In the same way -0.5 becomes 0 and so fits an unsigned target.
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_I4) == S_OK && V_VT(&dst) == VT_I4 && V_I4(&dst) == 2);
    V_R8(&src) = -0.5;
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_UI4) == S_OK && V_VT(&dst) == VT_UI4 && V_UI4(&dst) == 0);
    V_R8(&src) = 128.0;
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_I1) == DISP_E_OVERFLOW && V_VT(&dst) == VT_UI4);
    V_VT(&src) = VT_BOOL;
    V_BOOL(&src) = VARIANT_TRUE;
    // VARIANT_TRUE is -1, and its 16 bits are kept, which read as 65535 when unsigned. A check for
    // negative values would wrongly refuse it.
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_UI2) == S_OK && V_VT(&dst) == VT_UI2 && V_UI2(&dst) == 65535);
    V_VT(&src) = VT_BSTR;
    V_BSTR(&src) = SysAllocString(u" 1,234.5 ");
    // The blanks around the number and the thousands separator are accepted, and 1234.5 is a tie
    // that goes to the even 1234. That is too large for VT_I1, so the next change overflows and
    // leaves the VT_I2 in dst.
    CHECK(VariantChangeTypeEx(&dst, &src, 0, 0, VT_I2) == S_OK && V_VT(&dst) == VT_I2 && V_I2(&dst) == 1234);
    CHECK(VariantChangeTypeEx(&dst, &src, 0, 0, VT_I1) == DISP_E_OVERFLOW && V_VT(&dst) == VT_I2);
    /* in place: the old string is freed, the number stays */
    CHECK(VariantChangeTypeEx(&src, &src, 1033, 0, VT_I8) == S_OK && V_VT(&src) == VT_I8 && V_I8(&src) == 1234);
    V_VT(&src) = VT_CY;
    V_CY(&src).int64 = 15000;
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_INT) == S_OK && V_VT(&dst) == VT_INT && V_INT(&dst) == 2);
    V_VT(&src) = VT_DECIMAL;
    // A DECIMAL allows scales from 0 to 28, so 29 makes the source itself invalid. The error is
    // E_INVALIDARG, not an overflow, whatever its digits are.
    V_DECIMAL(&src).scale = 29;
    V_DECIMAL(&src).sign = 0;
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_I4) == E_INVALIDARG);
    LONG value = 41;
    V_VT(&src) = VT_I4 | VT_BYREF;
    V_I4REF(&src) = &value;
    // The value behind a reference is read before the change. Asking for the type it already has
    // also gives a plain VT_I4, not another reference.
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_UI8) == S_OK && V_VT(&dst) == VT_UI8 && V_UI8(&dst) == 41);
    CHECK(VariantChangeTypeEx(&dst, &src, 1033, 0, VT_I4) == S_OK && V_VT(&dst) == VT_I4 && V_I4(&dst) == 41);

    V_VT(&src) = VT_I2;
    V_I2(&src) = 1;
    CHECK(VariantChangeTypeEx(&dst, &src, 0, 0, VT_EMPTY) == S_OK && V_VT(&dst) == VT_EMPTY);
    // Leaves VT_NULL in dst, which both loops below use to see that a refused target did not touch
    // the destination.
    CHECK(VariantChangeTypeEx(&dst, &src, 0, 0, VT_NULL) == S_OK && V_VT(&dst) == VT_NULL);
    static const VARTYPE bad_targets[] = {15, VT_VOID, VT_PTR, VT_INT_PTR, VT_CLSID, 4095, VT_I4 | VT_BYREF,
                                          VT_I4 | VT_VECTOR};
    for (VARTYPE vt : bad_targets)
        CHECK_MSG(VariantChangeTypeEx(&dst, &src, 0, 0, vt) == DISP_E_BADVARTYPE && V_VT(&dst) == VT_NULL,
                  "target vt " + std::to_string(vt));
    // These are types a variant can have but a SHORT cannot become, so the error is a mismatch.
    // The list before it holds targets that are refused as types, with a different error.
    static const VARTYPE mismatched[] = {VT_DISPATCH, VT_ERROR, VT_UNKNOWN, VT_VARIANT, VT_RECORD};
    for (VARTYPE vt : mismatched)
        CHECK_MSG(VariantChangeTypeEx(&dst, &src, 0, 0, vt) == DISP_E_TYPEMISMATCH && V_VT(&dst) == VT_NULL,
                  "target vt " + std::to_string(vt));
    // Null has no value and cannot become a number, while empty counts as 0.
    V_VT(&src) = VT_NULL;
    CHECK(VariantChangeTypeEx(&dst, &src, 0, 0, VT_I4) == DISP_E_TYPEMISMATCH);
    V_VT(&src) = VT_EMPTY;
    CHECK(VariantChangeTypeEx(&dst, &src, 0, 0, VT_I4) == S_OK && V_VT(&dst) == VT_I4 && V_I4(&dst) == 0);
}

// Compares the parts and not the amount, so 1 with scale 0 and 10 with scale 1 are different here.
// The reserved word is left out, since in a variant it holds the type.
bool dec_is(const DECIMAL &d, BYTE scale, BYTE sign, ULONG hi, ULONG64 lo)
{
    return d.scale == scale && d.sign == sign && d.Hi32 == hi && d.Lo64 == lo;
}

// Checks addition at the limits of both types. A sum that does not fit must be reported without
// touching the result, which is why r is set to 3 before the overflows.
void arithmetic()
{
    CY a, b, r;
    a.int64 = 9223372036854775807ll - 5;
    b.int64 = 5;
    CHECK(VarCyAdd(a, b, &r) == S_OK && r.int64 == 9223372036854775807ll);
    r.int64 = 3;
    b.int64 = 6;
    CHECK(VarCyAdd(a, b, &r) == DISP_E_OVERFLOW && r.int64 == 3);
    a.int64 = -9223372036854775807ll - 1;
    b.int64 = -1;
    CHECK(VarCyAdd(a, b, &r) == DISP_E_OVERFLOW && r.int64 == 3);
    b.int64 = 9223372036854775807ll;
    // The smallest and the largest amount add up to -1. Operands at the limits are fine as long as
    // the sum fits.
    CHECK(VarCyAdd(a, b, &r) == S_OK && r.int64 == -1);

    struct dec_case {
        int line;
        DECIMAL left, right;
        HRESULT hr;
        DECIMAL sum;
    };
    // Fills the low 64 bits; together with 0xFFFFFFFF in Hi32 it makes 2^96 - 1, the largest value
    // of a DECIMAL.
    const ULONG64 all = 0xFFFFFFFFFFFFFFFFull;
    // Operands are brought to the larger scale: 1.5 + 0.25 is 150 + 25 at scale 2, or 175. At the
    // top there is no room for more digits, so the sum is rounded: 2^96 - 1 plus 0.4 falls back,
    // plus 0.5 ties towards the even 2^96 and overflows, while 2^96 - 2 plus 0.5 stays on its even
    // value. The last two rows have a scale and a sign byte that are not allowed.
    const dec_case cases[] = {
        {__LINE__, make_dec(0, 0, 0, 1), make_dec(0, 0, 0, 1), S_OK, make_dec(0, 0, 0, 2)},
        {__LINE__, make_dec(1, 0, 0, 15), make_dec(2, 0, 0, 25), S_OK, make_dec(2, 0, 0, 175)},
        {__LINE__, make_dec(0, DECIMAL_NEG, 0, 1), make_dec(0, 0, 0, 1), S_OK, make_dec(0, 0, 0, 0)},
        {__LINE__, make_dec(0, 0, 0, 1), make_dec(1, DECIMAL_NEG, 0, 25), S_OK, make_dec(1, DECIMAL_NEG, 0, 15)},
        {__LINE__, make_dec(0, 0, 0, all), make_dec(0, 0, 0, 1), S_OK, make_dec(0, 0, 1, 0)},
        {__LINE__, make_dec(0, 0, 0xFFFFFFFF, all), make_dec(0, 0, 0, 1), DISP_E_OVERFLOW, make_dec(0, 0, 0, 0)},
        {__LINE__, make_dec(0, DECIMAL_NEG, 0xFFFFFFFF, all), make_dec(0, DECIMAL_NEG, 0, 1), DISP_E_OVERFLOW,
         make_dec(0, 0, 0, 0)},
        /* digits that no longer fit are rounded away, half to even */
        {__LINE__, make_dec(0, 0, 0xFFFFFFFF, all), make_dec(1, 0, 0, 4), S_OK, make_dec(0, 0, 0xFFFFFFFF, all)},
        {__LINE__, make_dec(0, 0, 0xFFFFFFFF, all), make_dec(1, 0, 0, 5), DISP_E_OVERFLOW, make_dec(0, 0, 0, 0)},
        {__LINE__, make_dec(0, 0, 0xFFFFFFFF, all - 1), make_dec(1, 0, 0, 5), S_OK, make_dec(0, 0, 0xFFFFFFFF, all - 1)},
        {__LINE__, make_dec(28, 0, 0, 1), make_dec(0, 0, 0xFFFFFFFF, all - 1), S_OK,
         make_dec(0, 0, 0xFFFFFFFF, all - 1)},
        {__LINE__, make_dec(28, 0, 0, 5), make_dec(0, 0, 0, 1), S_OK, make_dec(28, 0, 0x204FCE5E, 0x3E25026110000005ull)},
        {__LINE__, make_dec(29, 0, 0, 1), make_dec(0, 0, 0, 1), E_INVALIDARG, make_dec(0, 0, 0, 0)},
        {__LINE__, make_dec(0, 0, 0, 1), make_dec(0, 1, 0, 1), E_INVALIDARG, make_dec(0, 0, 0, 0)},
    };
    for (const dec_case &c : cases) {
        VARIANT out; /* the sum lands in a variant: its type must survive */
        V_VT(&out) = VT_DECIMAL;
        // No valid sum has scale 99, so finding it after a failure proves that the output was not
        // written. The type is set again afterwards because it shares its storage with the
        // DECIMAL.
        V_DECIMAL(&out).scale = 99;
        V_VT(&out) = VT_DECIMAL;
        HRESULT hr = VarDecAdd(&c.left, &c.right, &V_DECIMAL(&out));
        bool ok = hr == c.hr && V_VT(&out) == VT_DECIMAL;
        if (ok && hr == S_OK)
            ok = dec_is(V_DECIMAL(&out), c.sum.scale, c.sum.sign, c.sum.Hi32, c.sum.Lo64);
        if (ok && hr != S_OK)
            ok = V_DECIMAL(&out).scale == 99;
        check::that(ok, __FILE__, c.line,
                    "VarDecAdd case: hr " + std::to_string((unsigned long)hr) + " scale " +
                        std::to_string(V_DECIMAL(&out).scale) + " sign " + std::to_string(V_DECIMAL(&out).sign) +
                        " hi " + std::to_string(V_DECIMAL(&out).Hi32) + " lo " + std::to_string(V_DECIMAL(&out).Lo64));
    }
}

// Checks that the library exports certain names, keeps its internals hidden and stores the
// conversion setting.
void markers()
{
    HMODULE module = LoadLibraryA("oleaut32.dll");
    CHECK(module != nullptr);
    static const char *const names[] = {"VarI1FromI2", "VarI8FromI1", "VarDecAdd", "VarCyAdd", "SafeArraySetRecordInfo",
                                        "GetVarConversionLocaleSetting", "VarParseNumFromStr", "VarNumFromParseNum",
                                        "VariantChangeTypeEx", "SysAllocStringByteLen"};
    for (const char *name : names)
        CHECK_MSG(GetProcAddress(module, name) != nullptr, std::string("export ") + name);
    /* the layer's own internals stay hidden */
    CHECK(GetProcAddress(module, "ole_from_dispatch") == nullptr);
    // A value the call must overwrite, so a function that returns S_OK without writing anything is
    // noticed.
    ULONG flags = 0xDEAD;
    CHECK(GetVarConversionLocaleSetting(&flags) == S_OK && flags != 0xDEAD);
    CHECK(GetVarConversionLocaleSetting(nullptr) == E_INVALIDARG);
    /* the setting is the process's: what is set is read back */
    CHECK(SetVarConversionLocaleSetting(LOCALE_USE_NLS) == S_OK);
    CHECK(GetVarConversionLocaleSetting(&flags) == S_OK && flags == LOCALE_USE_NLS);
    // Sets the flags to 0, so that LOCALE_USE_NLS does not stay on for conversions made later in
    // the process.
    CHECK(SetVarConversionLocaleSetting(0) == S_OK);
    CHECK(GetVarConversionLocaleSetting(&flags) == S_OK && flags == 0);
    CHECK(SafeArraySetRecordInfo(nullptr, nullptr) == E_INVALIDARG);
    // A one-dimensional array of 4-byte elements without the FADF_RECORD flag. It has no place for
    // record information, so the call must refuse it just as it refuses a null array.
    SAFEARRAY plain = {1, FADF_STATIC, 4, 0, nullptr, {{1, 0}}};
    CHECK(SafeArraySetRecordInfo(&plain, nullptr) == E_INVALIDARG);
}

} // namespace

// The groups share no variants or objects, so each can be run alone when a failure is traced. The
// result of check::summary becomes the exit code.
int main()
{
    bstrs();
    copies();
    references();
    changes();
    more_changes();
    arithmetic();
    markers();
    return check::summary("oleaut32_variants");
}
