// The variant operators on one core: VarAbs, VarNot, VarFix, VarInt,
// VarNeg and VarRound of one operand, VarSub, VarMod, VarXor and VarEqv of
// two.  An operand is first classified by its type alone; a reference is
// read through only when its type is one VariantCopyInd reads, and no
// other pointer of an operand is touched until the operator has accepted
// its kind.  The operator's row then gives the result type from the
// operand kinds, the operands are converted to that type through the
// change-type engine (half to even, overflow detected), and one function
// computes the value.  The result is built apart and stored whole on
// success; a failure sets only the result's type, to VT_EMPTY.  Whatever
// the result held before is overwritten, never cleared.

#include "engine.h"
#include "real.h"

#include <cmath>
#include <cstring>

namespace ole {

namespace {

/* Operand kinds: the type of the value the operator sees (VT_EMPTY to
   VT_UINT, VT_RECORD); VT_VARIANT for an operand without a value of its
   own (a bare VT_VARIANT, an array, a reference that points nowhere or
   cannot be read); kind_bad for a type no variant may have.  All lie
   below 64, so a set of kinds is one 64-bit mask. */
const VARTYPE kind_bad = 63;

constexpr uint64_t kinds() { return 0; }
template <class... T> constexpr uint64_t kinds(VARTYPE k, T... rest) { return (1ull << k) | kinds(rest...); }

bool has(uint64_t set, VARTYPE kind) { return kind < 64 && ((set >> kind) & 1); }

/* The numbers the arithmetic operators take, the wider set of the logical
   and binary ones, and the valid types without a number. */
constexpr uint64_t arithmetic_numbers = kinds(VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR,
                                              VT_BOOL, VT_DECIMAL, VT_UI1, VT_I8);
constexpr uint64_t all_numbers = arithmetic_numbers | kinds(VT_I1, VT_UI2, VT_UI4, VT_UI8, VT_INT, VT_UINT);
constexpr uint64_t no_number = kinds(VT_DISPATCH, VT_ERROR, VT_UNKNOWN, VT_RECORD);

/* An operand as the operator sees it: its kind and the variant holding its
   value (the operand itself, or a copy of what its reference points at,
   which the operand owns). */
struct operand {
    VARTYPE kind = kind_bad;
    const VARIANT *value = nullptr;
    VARIANT copy;

    operand() { VariantInit(&copy); }
    ~operand() { VariantClear(&copy); }
    operand(const operand &) = delete;
    operand &operator=(const operand &) = delete;
};

/* Classifies `in` by its type; a reference of a valid type is read
   through VariantCopyInd, which reads only what its rules allow.  Fails
   only when the copy of the referenced value cannot be made. */
HRESULT classify(const VARIANT *in, operand *op)
{
    VARTYPE vt = V_VT(in);
    op->value = in;
    if (vt == VT_VARIANT) {
        op->kind = VT_VARIANT;
        return S_OK;
    }
    if (!valid_variant_type(vt)) {
        op->kind = kind_bad;
        return S_OK;
    }
    if ((vt & VT_BYREF) && !(vt & VT_ARRAY)) {
        HRESULT hr = read_through(in, &op->copy, &op->value);
        if (hr == E_OUTOFMEMORY)
            return hr;
        if (hr == DISP_E_BADVARTYPE) {
            op->kind = kind_bad;
            return S_OK;
        }
        if (FAILED(hr)) {
            /* a NULL reference, or one VariantCopyInd does not read */
            op->value = in;
            op->kind = VT_VARIANT;
            return S_OK;
        }
        vt = V_VT(op->value);
    }
    /* no operator computes on an array: it is never looked at */
    op->kind = vt & VT_ARRAY ? VARTYPE(VT_VARIANT) : vt;
    return S_OK;
}

/* The operand's value in type vt, through the change-type engine. */
HRESULT convert_operand(const VARIANT *v, VARTYPE vt, VARIANT *out)
{
    if (V_VT(v) == vt) {
        std::memcpy(out, v, sizeof(*out));
        return S_OK;
    }
    VariantInit(out);
    return change_type(v, LOCALE_USER_DEFAULT, 0, vt, out);
}

/* The value of an operand already converted to an integer type or to
   VT_BOOL. */
int64_t int_of(const VARIANT *v)
{
    switch (V_VT(v)) {
    case VT_UI1: return V_UI1(v);
    case VT_I2: return V_I2(v);
    case VT_BOOL: return V_BOOL(v);
    case VT_I4: return V_I4(v);
    default: return V_I8(v);
    }
}

/* An integer result of type vt (VT_UI1, VT_I2, VT_I4 or VT_I8), or, where
   it leaves that type, of the next type that holds it: VT_UI1, VT_I2,
   VT_I4, VT_R8. */
void store_integer(int64_t x, VARTYPE vt, VARIANT *out)
{
    if (vt == VT_UI1 && x >= 0 && x <= 0xFF) {
        V_VT(out) = VT_UI1;
        V_UI1(out) = static_cast<BYTE>(x);
    } else if ((vt == VT_UI1 || vt == VT_I2) && x >= -0x8000 && x <= 0x7FFF) {
        V_VT(out) = VT_I2;
        V_I2(out) = static_cast<SHORT>(x);
    } else if (vt != VT_I8 && x >= INT32_MIN && x <= INT32_MAX) {
        V_VT(out) = VT_I4;
        V_I4(out) = static_cast<LONG>(x);
    } else if (vt == VT_I8) {
        V_VT(out) = VT_I8;
        V_I8(out) = x;
    } else {
        V_VT(out) = VT_R8;
        V_R8(out) = static_cast<double>(x);
    }
}

/* -x for an operand of an integer type; the smallest 64-bit value becomes
   a VT_R8. */
void negate_integer(const VARIANT *x, VARIANT *out)
{
    int64_t v = int_of(x);
    if (V_VT(x) == VT_I8 && v == INT64_MIN) {
        V_VT(out) = VT_R8;
        V_R8(out) = 9223372036854775808.0;
        return;
    }
    store_integer(-v, V_VT(x) == VT_UI1 ? VARTYPE(VT_I2) : V_VT(x), out);
}

/* ---- One operand ---- */

struct unary_row {
    /* the VT_ARRAY bit is a type mismatch before anything else is asked */
    bool arrays_mismatch;
    /* the kinds the operator computes on; of the others, those of
       `mismatched` are DISP_E_TYPEMISMATCH, the rest DISP_E_BADVARTYPE */
    uint64_t numbers;
    uint64_t mismatched;
    VARTYPE (*result_type)(VARTYPE kind);
    /* the value, from the operand converted to the result type */
    HRESULT (*compute)(const VARIANT *x, int places, VARIANT *out);
};

/* The arithmetic ones keep the operand's type; VT_EMPTY and VT_BOOL give
   VT_I2, a text VT_R8. */
VARTYPE arithmetic_type(VARTYPE kind)
{
    switch (kind) {
    case VT_EMPTY: case VT_BOOL: return VT_I2;
    case VT_BSTR: return VT_R8;
    default: return kind;
    }
}

/* A negation has a sign: VT_UI1 gives VT_I2. */
VARTYPE negation_type(VARTYPE kind)
{
    return kind == VT_UI1 ? VARTYPE(VT_I2) : arithmetic_type(kind);
}

/* Not keeps the integer types and VT_BOOL; VT_EMPTY gives VT_I2 and the
   other numbers VT_I4. */
VARTYPE logical_type(VARTYPE kind)
{
    switch (kind) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT: case VT_BOOL:
        return kind;
    case VT_EMPTY:
        return VT_I2;
    default:
        return VT_I4;
    }
}

HRESULT abs_value(const VARIANT *x, int, VARIANT *out)
{
    switch (V_VT(x)) {
    case VT_R4: V_R4(out) = std::fabs(V_R4(x)); break;
    case VT_R8: V_R8(out) = std::fabs(V_R8(x)); break;
    case VT_DATE: V_DATE(out) = std::fabs(V_DATE(x)); break;
    case VT_CY: {
        HRESULT hr = VarCyAbs(V_CY(x), &V_CY(out));
        if (FAILED(hr))
            return hr;
        break;
    }
    case VT_DECIMAL: VarDecAbs(&V_DECIMAL(x), &V_DECIMAL(out)); break;
    default:
        if (int_of(x) < 0)
            negate_integer(x, out);
        else
            std::memcpy(out, x, sizeof(*out));
        return S_OK;
    }
    V_VT(out) = V_VT(x);
    return S_OK;
}

HRESULT neg_value(const VARIANT *x, int, VARIANT *out)
{
    switch (V_VT(x)) {
    case VT_R4: V_R4(out) = -V_R4(x); break;
    case VT_R8: V_R8(out) = -V_R8(x); break;
    case VT_DATE: V_DATE(out) = -V_DATE(x); break;
    case VT_CY: {
        HRESULT hr = VarCyNeg(V_CY(x), &V_CY(out));
        if (FAILED(hr))
            return hr;
        break;
    }
    case VT_DECIMAL: VarDecNeg(&V_DECIMAL(x), &V_DECIMAL(out)); break;
    default:
        negate_integer(x, out);
        return S_OK;
    }
    V_VT(out) = V_VT(x);
    return S_OK;
}

/* The whole part toward zero (fix) or toward minus infinity (int), and
   the rounding half to even at `places` places; an integer is its own. */
enum class whole_part { toward_zero, down, half_even };

HRESULT whole_value(const VARIANT *x, int places, whole_part how, VARIANT *out)
{
    HRESULT hr = S_OK;
    switch (V_VT(x)) {
    case VT_R4:
        if (how == whole_part::half_even) {
            real r;
            hr = real_round(V_R4(x), places, &r);
            if (SUCCEEDED(hr))
                hr = store_r4(r, &V_R4(out));
        } else {
            V_R4(out) = how == whole_part::down ? std::floor(V_R4(x)) : std::trunc(V_R4(x));
        }
        break;
    case VT_R8:
    case VT_DATE:
        if (how == whole_part::half_even)
            hr = VarR8Round(V_R8(x), places, &V_R8(out));
        else
            V_R8(out) = how == whole_part::down ? std::floor(V_R8(x)) : std::trunc(V_R8(x));
        break;
    case VT_CY:
        hr = how == whole_part::half_even ? VarCyRound(V_CY(x), places, &V_CY(out))
             : how == whole_part::down    ? VarCyInt(V_CY(x), &V_CY(out))
                                          : VarCyFix(V_CY(x), &V_CY(out));
        break;
    case VT_DECIMAL:
        hr = how == whole_part::half_even ? VarDecRound(&V_DECIMAL(x), places, &V_DECIMAL(out))
             : how == whole_part::down    ? VarDecInt(&V_DECIMAL(x), &V_DECIMAL(out))
                                          : VarDecFix(&V_DECIMAL(x), &V_DECIMAL(out));
        break;
    default:
        std::memcpy(out, x, sizeof(*out));
        break;
    }
    if (SUCCEEDED(hr))
        V_VT(out) = V_VT(x);
    return hr;
}

HRESULT fix_value(const VARIANT *x, int, VARIANT *out) { return whole_value(x, 0, whole_part::toward_zero, out); }
HRESULT int_value(const VARIANT *x, int, VARIANT *out) { return whole_value(x, 0, whole_part::down, out); }
HRESULT round_value(const VARIANT *x, int places, VARIANT *out)
{
    return whole_value(x, places, whole_part::half_even, out);
}

/* The complement at the width of the type. */
HRESULT not_value(const VARIANT *x, int, VARIANT *out)
{
    std::memcpy(out, x, sizeof(*out));
    switch (V_VT(x)) {
    case VT_I1: case VT_UI1: V_UI1(out) = static_cast<BYTE>(~V_UI1(x)); break;
    case VT_I2: case VT_UI2: case VT_BOOL: V_UI2(out) = static_cast<USHORT>(~V_UI2(x)); break;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: V_UI4(out) = ~V_UI4(x); break;
    default: V_UI8(out) = ~V_UI8(x); break;
    }
    return S_OK;
}

const unary_row abs_row = {true, arithmetic_numbers, no_number, arithmetic_type, abs_value};
const unary_row fix_row = {true, arithmetic_numbers, no_number, arithmetic_type, fix_value};
const unary_row int_row = {true, arithmetic_numbers, no_number, arithmetic_type, int_value};
const unary_row neg_row = {true, arithmetic_numbers, no_number, negation_type, neg_value};
const unary_row round_row = {true, arithmetic_numbers, no_number, arithmetic_type, round_value};
const unary_row not_row = {false, all_numbers, no_number | kinds(VT_VARIANT), logical_type, not_value};

HRESULT unary_result(const unary_row &row, const VARIANT *in, int places, VARIANT *result)
{
    if (places < 0)
        return E_INVALIDARG;
    if (row.arrays_mismatch && (V_VT(in) & VT_ARRAY))
        return DISP_E_TYPEMISMATCH;
    operand op;
    HRESULT hr = classify(in, &op);
    if (FAILED(hr))
        return hr;
    if (!has(row.numbers, op.kind))
        return has(row.mismatched, op.kind) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    if (op.kind == VT_NULL) {
        V_VT(result) = VT_NULL;
        return S_OK;
    }
    VARIANT x;
    hr = convert_operand(op.value, row.result_type(op.kind), &x);
    if (FAILED(hr))
        return hr;
    return row.compute(&x, places, result);
}

/* Stores a result built apart: all of it on success, else only the type. */
HRESULT finish(HRESULT hr, const VARIANT *result, VARIANT *out)
{
    if (SUCCEEDED(hr))
        std::memcpy(out, result, sizeof(*out));
    else
        V_VT(out) = VT_EMPTY;
    return hr;
}

HRESULT unary(const unary_row &row, const VARIANT *in, int places, VARIANT *out)
{
    if (!out)
        return E_INVALIDARG;
    VARIANT result;
    std::memset(&result, 0, sizeof(result));
    return finish(in ? unary_result(row, in, places, &result) : E_INVALIDARG, &result, out);
}

/* ---- Two operands ---- */

struct binary_row {
    /* the operand kinds accepted, in the operator's order of checks */
    HRESULT (*validate)(VARTYPE left, VARTYPE right);
    VARTYPE (*result_type)(VARTYPE left, VARTYPE right);
    /* the value, from both operands converted to the result type */
    HRESULT (*compute)(const VARIANT *a, const VARIANT *b, VARIANT *out);
};

bool i8_with_int(VARTYPE l, VARTYPE r)
{
    return (l == VT_I8 && r == VT_INT) || (l == VT_INT && r == VT_I8);
}

/* A bad type is DISP_E_BADVARTYPE, then anything without a number
   DISP_E_TYPEMISMATCH; VT_INT does not combine with VT_I8. */
HRESULT numbers_only(VARTYPE l, VARTYPE r)
{
    if (l == kind_bad || r == kind_bad)
        return DISP_E_BADVARTYPE;
    if (!has(all_numbers, l) || !has(all_numbers, r) || i8_with_int(l, r))
        return DISP_E_TYPEMISMATCH;
    return S_OK;
}

/* VarMod's checks, in their order; N is a number, X (VT_ERROR, VT_VARIANT,
   VT_UNKNOWN, VT_DISPATCH, VT_DECIMAL, VT_RECORD) a valid type without a
   remainder, B a bad type.  No operand's value is read here. */
HRESULT mod_validate(VARTYPE l, VARTYPE r)
{
    const uint64_t n = all_numbers & ~kinds(VT_DECIMAL);
    auto is_n = [&](VARTYPE k) { return has(n, k); };
    auto is_object = [](VARTYPE k) { return k == VT_UNKNOWN || k == VT_DISPATCH; };
    if (i8_with_int(l, r))
        return DISP_E_TYPEMISMATCH;
    if ((l == VT_EMPTY && r == VT_NULL) || (l == VT_NULL && r == VT_EMPTY) || (l == VT_EMPTY && r == VT_CY))
        return S_OK;
    if (l == VT_EMPTY && r == VT_RECORD)
        return DISP_E_TYPEMISMATCH;
    if (r == VT_EMPTY && is_n(l))
        return DISP_E_DIVBYZERO;
    if (l == VT_ERROR || (r == VT_ERROR && is_n(l)))
        return DISP_E_TYPEMISMATCH;
    if (l == VT_NULL && r == VT_NULL)
        return S_OK;
    if (l == VT_VARIANT || (r == VT_VARIANT && is_n(l)))
        return DISP_E_TYPEMISMATCH;
    if (l == VT_NULL && r == VT_RECORD)
        return DISP_E_TYPEMISMATCH;
    if (l == VT_NULL && r == VT_DECIMAL)
        return E_INVALIDARG;
    if (is_object(l) || (is_object(r) && is_n(l)))
        return DISP_E_TYPEMISMATCH;
    if (l == VT_NULL && r != kind_bad)
        return S_OK;
    if (l == VT_DECIMAL || (r == VT_DECIMAL && is_n(l)))
        return E_INVALIDARG;
    if (l == VT_RECORD || (r == VT_RECORD && is_n(l)))
        return DISP_E_TYPEMISMATCH;
    if (l == kind_bad || r == kind_bad)
        return DISP_E_BADVARTYPE;
    return S_OK;
}

/* Arithmetic: VT_DECIMAL over VT_DATE over VT_CY over the doubles (a text
   counts as one) over VT_R4 (a VT_R8 with the 32- and 64-bit integers,
   which a float cannot hold) over the 64-bit integers over the 32-bit and
   the other 8- and 16-bit ones (VT_I4) over VT_I2, VT_BOOL and VT_EMPTY
   (VT_I2); two VT_UI1 give VT_UI1. */
VARTYPE arithmetic_result(VARTYPE l, VARTYPE r)
{
    auto either = [&](uint64_t set) { return has(set, l) || has(set, r); };
    if (either(kinds(VT_DECIMAL)))
        return VT_DECIMAL;
    if (either(kinds(VT_DATE)))
        return VT_DATE;
    if (either(kinds(VT_CY)))
        return VT_CY;
    if (either(kinds(VT_R8, VT_BSTR)))
        return VT_R8;
    if (either(kinds(VT_R4)))
        return either(kinds(VT_I4, VT_UI4, VT_INT, VT_UINT, VT_I8, VT_UI8)) ? VT_R8 : VT_R4;
    if (either(kinds(VT_I8, VT_UI8)))
        return VT_I8;
    if (either(kinds(VT_I4, VT_UI4, VT_INT, VT_UINT, VT_I1, VT_UI2)))
        return VT_I4;
    if (either(kinds(VT_I2, VT_BOOL, VT_EMPTY)))
        return VT_I2;
    return VT_UI1;
}

/* The difference of two dates is a number of days. */
VARTYPE sub_result(VARTYPE l, VARTYPE r)
{
    return l == VT_DATE && r == VT_DATE ? VARTYPE(VT_R8) : arithmetic_result(l, r);
}

/* A remainder is an integer: VT_I8 with a 64-bit integer, VT_UI1 of two,
   VT_I2 of VT_UI1, VT_I2 and VT_BOOL, else VT_I4. */
VARTYPE mod_result(VARTYPE l, VARTYPE r)
{
    const uint64_t small = kinds(VT_UI1, VT_I2, VT_BOOL);
    if (l == VT_I8 || r == VT_I8)
        return VT_I8;
    if (l == VT_UI1 && r == VT_UI1)
        return VT_UI1;
    return has(small, l) && has(small, r) ? VT_I2 : VT_I4;
}

/* The bitwise operators: VT_I8 with a VT_I8, VT_UI1 of two, VT_BOOL of
   two, VT_I2 of VT_EMPTY, VT_UI1, VT_I2 and VT_BOOL, else VT_I4. */
VARTYPE logical_result(VARTYPE l, VARTYPE r)
{
    const uint64_t small = kinds(VT_EMPTY, VT_UI1, VT_I2, VT_BOOL);
    if (l == VT_I8 || r == VT_I8)
        return VT_I8;
    if (l == r && (l == VT_UI1 || l == VT_BOOL))
        return l;
    return has(small, l) && has(small, r) ? VT_I2 : VT_I4;
}

HRESULT sub_value(const VARIANT *a, const VARIANT *b, VARIANT *out)
{
    VARTYPE vt = V_VT(a);
    switch (vt) {
    case VT_R4: {
        /* a double holds the difference of two floats exactly enough to
           round it once; a float that overflows becomes a VT_R8 */
        double d = static_cast<double>(V_R4(a)) - V_R4(b);
        float f = static_cast<float>(d);
        if (!std::isfinite(d))
            return DISP_E_OVERFLOW;
        if (std::isfinite(f)) {
            V_R4(out) = f;
        } else {
            vt = VT_R8;
            V_R8(out) = d;
        }
        break;
    }
    case VT_R8:
    case VT_DATE:
        V_R8(out) = V_R8(a) - V_R8(b);
        if (!std::isfinite(V_R8(out)))
            return DISP_E_OVERFLOW;
        break;
    case VT_CY: {
        HRESULT hr = VarCySub(V_CY(a), V_CY(b), &V_CY(out));
        if (FAILED(hr))
            return hr;
        break;
    }
    case VT_DECIMAL: {
        HRESULT hr = VarDecSub(&V_DECIMAL(a), &V_DECIMAL(b), &V_DECIMAL(out));
        if (FAILED(hr))
            return hr;
        break;
    }
    default: {
        int64_t d;
        if (__builtin_sub_overflow(int_of(a), int_of(b), &d)) {
            V_VT(out) = VT_R8;
            V_R8(out) = static_cast<double>(int_of(a)) - static_cast<double>(int_of(b));
        } else {
            store_integer(d, vt, out);
        }
        return S_OK;
    }
    }
    V_VT(out) = vt;
    return S_OK;
}

/* The remainder takes the sign of the dividend. */
HRESULT mod_value(const VARIANT *a, const VARIANT *b, VARIANT *out)
{
    int64_t x = int_of(a), y = int_of(b);
    if (y == 0)
        return DISP_E_DIVBYZERO;
    store_integer(y == -1 ? 0 : x % y, V_VT(a), out);
    return S_OK;
}

/* a ^ b, and its complement, at the width of the type. */
HRESULT bitwise_value(const VARIANT *a, const VARIANT *b, bool complement, VARIANT *out)
{
    std::memcpy(out, a, sizeof(*out));
    uint64_t x = V_UI8(a) ^ V_UI8(b);
    if (complement)
        x = ~x;
    switch (V_VT(a)) {
    case VT_UI1: V_UI1(out) = static_cast<BYTE>(x); break;
    case VT_I2: case VT_BOOL: V_UI2(out) = static_cast<USHORT>(x); break;
    case VT_I4: V_UI4(out) = static_cast<ULONG>(x); break;
    default: V_UI8(out) = x; break;
    }
    return S_OK;
}

HRESULT xor_value(const VARIANT *a, const VARIANT *b, VARIANT *out) { return bitwise_value(a, b, false, out); }
HRESULT eqv_value(const VARIANT *a, const VARIANT *b, VARIANT *out) { return bitwise_value(a, b, true, out); }

const binary_row sub_row = {numbers_only, sub_result, sub_value};
const binary_row mod_row = {mod_validate, mod_result, mod_value};
const binary_row xor_row = {numbers_only, logical_result, xor_value};
const binary_row eqv_row = {numbers_only, logical_result, eqv_value};

HRESULT binary_result(const binary_row &row, const VARIANT *left, const VARIANT *right, VARIANT *result)
{
    operand l, r;
    HRESULT hr = classify(left, &l);
    if (SUCCEEDED(hr))
        hr = classify(right, &r);
    if (FAILED(hr))
        return hr;
    hr = row.validate(l.kind, r.kind);
    if (FAILED(hr))
        return hr;
    if (l.kind == VT_NULL || r.kind == VT_NULL) {
        V_VT(result) = VT_NULL;
        return S_OK;
    }
    VARTYPE vt = row.result_type(l.kind, r.kind);
    VARIANT a, b;
    hr = convert_operand(l.value, vt, &a);
    if (SUCCEEDED(hr))
        hr = convert_operand(r.value, vt, &b);
    if (FAILED(hr))
        return hr;
    return row.compute(&a, &b, result);
}

HRESULT binary(const binary_row &row, const VARIANT *left, const VARIANT *right, VARIANT *out)
{
    if (!out)
        return E_INVALIDARG;
    VARIANT result;
    std::memset(&result, 0, sizeof(result));
    return finish(left && right ? binary_result(row, left, right, &result) : E_INVALIDARG, &result, out);
}

} // namespace

} // namespace ole

using namespace ole;

HRESULT WINAPI VarAbs(LPVARIANT pvarIn, LPVARIANT pvarResult) { return unary(abs_row, pvarIn, 0, pvarResult); }
HRESULT WINAPI VarNot(LPVARIANT pvarIn, LPVARIANT pvarResult) { return unary(not_row, pvarIn, 0, pvarResult); }
HRESULT WINAPI VarFix(LPVARIANT pvarIn, LPVARIANT pvarResult) { return unary(fix_row, pvarIn, 0, pvarResult); }
HRESULT WINAPI VarInt(LPVARIANT pvarIn, LPVARIANT pvarResult) { return unary(int_row, pvarIn, 0, pvarResult); }
HRESULT WINAPI VarNeg(LPVARIANT pvarIn, LPVARIANT pvarResult) { return unary(neg_row, pvarIn, 0, pvarResult); }
HRESULT WINAPI VarRound(LPVARIANT pvarIn, int cDecimals, LPVARIANT pvarResult)
{
    return unary(round_row, pvarIn, cDecimals, pvarResult);
}

HRESULT WINAPI VarSub(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult)
{
    return binary(sub_row, pvarLeft, pvarRight, pvarResult);
}
HRESULT WINAPI VarMod(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult)
{
    return binary(mod_row, pvarLeft, pvarRight, pvarResult);
}
HRESULT WINAPI VarXor(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult)
{
    return binary(xor_row, pvarLeft, pvarRight, pvarResult);
}
HRESULT WINAPI VarEqv(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult)
{
    return binary(eqv_row, pvarLeft, pvarRight, pvarResult);
}
