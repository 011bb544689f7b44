// UUIDs: creation, the string form in both directions, comparison, hash.
#include <rpc.h>

#include <string.h>
#include <sys/random.h>
#include <errno.h>

namespace {

// Stands in for a null UUID pointer and is the result of parsing a null string, so the null cases
// share one constant.
const UUID nil_uuid = {};

// Returns a reference, not a copy: it is bound either to the caller's UUID or to the static nil
// value, so it is valid only as long as the caller's storage is.
const UUID &value_of(const UUID *uuid)
{
    return uuid ? *uuid : nil_uuid;
}

// The 36-character string form: "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx",
// lower-case digits, Data4 as bytes in memory order.
template <typename Char> void format_uuid(const UUID &u, Char *out)
{
    static const char digits[] = "0123456789abcdef";
    unsigned char bytes[16];
    // Shifting takes the most significant byte first whatever the machine's byte order: a Data1 of
    // 0x12345678 prints as "12345678".
    bytes[0] = static_cast<unsigned char>(u.Data1 >> 24);
    bytes[1] = static_cast<unsigned char>(u.Data1 >> 16);
    bytes[2] = static_cast<unsigned char>(u.Data1 >> 8);
    bytes[3] = static_cast<unsigned char>(u.Data1);
    bytes[4] = static_cast<unsigned char>(u.Data2 >> 8);
    bytes[5] = static_cast<unsigned char>(u.Data2);
    bytes[6] = static_cast<unsigned char>(u.Data3 >> 8);
    bytes[7] = static_cast<unsigned char>(u.Data3);
    memcpy(bytes + 8, u.Data4, 8);
    int pos = 0;
    for (int i = 0; i < 16; i++) {
        // Dashes precede bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits. The
        // terminator lands at index 36, so the buffer needs 37 elements.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out[pos++] = '-';
        out[pos++] = static_cast<Char>(digits[bytes[i] >> 4]);
        out[pos++] = static_cast<Char>(digits[bytes[i] & 15]);
    }
    out[pos] = 0;
}

template <typename Char> int hex_value(Char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // The string terminator also ends up here, which is how a short string stops the parser.
    return -1;
}

// The bytes are gathered locally and stored only once the whole string is accepted, so a malformed
// string leaves *uuid as it was.
template <typename Char> RPC_STATUS parse_uuid(const Char *s, UUID *uuid)
{
    if (!s) {
        *uuid = nil_uuid;
        return RPC_S_OK;
    }
    unsigned char bytes[16];
    int pos = 0;
    for (int i = 0; i < 16; i++) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            if (s[pos] != '-')
                return RPC_S_INVALID_STRING_UUID;
            pos++;
        }
        int high = hex_value(s[pos]);
        if (high < 0)
            return RPC_S_INVALID_STRING_UUID;
        // Reading one further is within the string, because s[pos] was a hex digit and so not the
        // terminator.
        int low = hex_value(s[pos + 1]);
        if (low < 0)
            return RPC_S_INVALID_STRING_UUID;
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
        pos += 2;
    }
    // Nothing may follow the last digit, not even a space or a closing brace.
    if (s[pos] != 0)
        return RPC_S_INVALID_STRING_UUID;
    // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would be
    // shifted into the sign bit.
    uuid->Data1 = static_cast<unsigned long>(bytes[0]) << 24 | static_cast<unsigned long>(bytes[1]) << 16 |
                  static_cast<unsigned long>(bytes[2]) << 8 | bytes[3];
    uuid->Data2 = static_cast<unsigned short>(bytes[4] << 8 | bytes[5]);
    uuid->Data3 = static_cast<unsigned short>(bytes[6] << 8 | bytes[7]);
    memcpy(uuid->Data4, bytes + 8, 8);
    return RPC_S_OK;
}

// Compares instead of subtracting, since an unsigned difference such as 1 - 2 would wrap to a
// large positive value.
template <typename Int> int order(Int a, Int b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

extern "C" RPC_STATUS RPC_ENTRY UuidCreate(UUID *uuid)
{
    unsigned char bytes[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // carries on from what it already has. The caller's UUID is written only after all 16 bytes
    // are in.
    while (got < sizeof(bytes)) {
        ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return RPC_S_UUID_NO_ADDRESS;
        }
        got += static_cast<size_t>(n);
    }
    memcpy(uuid, bytes, sizeof(bytes));
    // Version 4 (random) in the top bits of Data3, the variant of RFC 4122
    // in the top bits of the clock sequence.
    uuid->Data3 = static_cast<unsigned short>((uuid->Data3 & 0x0fff) | 0x4000);
    // The low six bits stay random and the top two become 10, so 0xff turns into 0xbf and the
    // fourth group starts with 8, 9, a or b.
    uuid->Data4[0] = static_cast<unsigned char>((uuid->Data4[0] & 0x3f) | 0x80);
    return RPC_S_OK;
}

extern "C" RPC_STATUS RPC_ENTRY UuidCreateNil(UUID *uuid)
{
    *uuid = nil_uuid;
    return RPC_S_OK;
}

extern "C" RPC_STATUS RPC_ENTRY UuidToStringA(UUID *uuid, RPC_CSTR *string)
{
    // Room for 36 characters and the terminator. The caller owns the block and releases it with
    // RpcStringFreeA, which uses the same process heap.
    unsigned char *s = static_cast<unsigned char *>(HeapAlloc(GetProcessHeap(), 0, 37));
    if (!s) {
        *string = nullptr;
        return RPC_S_OUT_OF_MEMORY;
    }
    format_uuid(value_of(uuid), s);
    *string = s;
    return RPC_S_OK;
}

extern "C" RPC_STATUS RPC_ENTRY UuidToStringW(UUID *uuid, RPC_WSTR *string)
{
    // The size is in bytes, so the 37 characters take two each.
    unsigned short *s = static_cast<unsigned short *>(HeapAlloc(GetProcessHeap(), 0, 37 * sizeof(unsigned short)));
    if (!s) {
        *string = nullptr;
        return RPC_S_OUT_OF_MEMORY;
    }
    format_uuid(value_of(uuid), s);
    *string = s;
    return RPC_S_OK;
}

extern "C" RPC_STATUS RPC_ENTRY UuidFromStringA(RPC_CSTR string, UUID *uuid)
{
    return parse_uuid(string, uuid);
}

extern "C" RPC_STATUS RPC_ENTRY UuidFromStringW(RPC_WSTR string, UUID *uuid)
{
    return parse_uuid(string, uuid);
}

extern "C" RPC_STATUS RPC_ENTRY RpcStringFreeA(RPC_CSTR *string)
{
    // The caller's pointer is cleared after the release so that it does not dangle.
    if (string) {
        HeapFree(GetProcessHeap(), 0, *string);
        *string = nullptr;
    }
    return RPC_S_OK;
}

extern "C" RPC_STATUS RPC_ENTRY RpcStringFreeW(RPC_WSTR *string)
{
    if (string) {
        HeapFree(GetProcessHeap(), 0, *string);
        *string = nullptr;
    }
    return RPC_S_OK;
}

// The order of the DCE definition: the time fields as unsigned numbers,
// then the clock sequence and node bytes in turn.  A null UUID is nil.
extern "C" signed int RPC_ENTRY UuidCompare(UUID *uuid1, UUID *uuid2, RPC_STATUS *status)
{
    if (status)
        *status = RPC_S_OK;
    const UUID &a = value_of(uuid1);
    const UUID &b = value_of(uuid2);
    // The first field that differs decides, and a zero result falls through to the next one.
    if (int r = order(a.Data1, b.Data1))
        return r;
    if (int r = order(a.Data2, b.Data2))
        return r;
    if (int r = order(a.Data3, b.Data3))
        return r;
    for (int i = 0; i < 8; i++)
        if (int r = order(a.Data4[i], b.Data4[i]))
            return r;
    return 0;
}

extern "C" int RPC_ENTRY UuidEqual(UUID *uuid1, UUID *uuid2, RPC_STATUS *status)
{
    return UuidCompare(uuid1, uuid2, status) == 0;
}

// The null second argument stands for the nil UUID, so a null uuid also counts as nil.
extern "C" int RPC_ENTRY UuidIsNil(UUID *uuid, RPC_STATUS *status)
{
    return UuidCompare(uuid, nullptr, status) == 0;
}

// The DCE hash: two running sums over the 16 bytes in memory order,
// folded modulo 255 into 16 bits.
extern "C" unsigned short RPC_ENTRY UuidHash(UUID *uuid, RPC_STATUS *status)
{
    if (status)
        *status = RPC_S_OK;
    // Unlike the string form, this reads the first three fields in the byte order in which they
    // are stored.
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&value_of(uuid));
    int c0 = 0, c1 = 0;
    for (int i = 0; i < 16; i++) {
        // Byte i ends up counted 16 - i times in c1, which makes the hash depend on position. c1
        // is at most 255 * 136 = 34680, so int is ample.
        c0 += bytes[i];
        c1 += c0;
    }
    // The remainder takes the sign of the dividend, hence the correction below. With only the
    // first byte set to 1, c0 is 1 and c1 is 16: x goes from -16 to 239, y is 15, and the hash is
    // 15 * 256 + 239 = 4079.
    int x = -c1 % 255;
    if (x < 0)
        x += 255;
    int y = (c1 - c0) % 255;
    if (y < 0)
        y += 255;
    // Both parts are at most 254, so the sum fits 16 bits.
    return static_cast<unsigned short>(y * 256 + x);
}
