/* Automation base types: OLE strings, variant types, currency, decimal,
   date and boolean. */
#ifndef VOLE_WTYPES_H
#define VOLE_WTYPES_H

#include "windef.h"
#include "winerror.h"
#include "guiddef.h"

typedef WCHAR OLECHAR;
typedef OLECHAR *LPOLESTR;
typedef const OLECHAR *LPCOLESTR;
#define OLESTR(s) u##s

/* A BSTR points at its characters: a 32-bit byte count stands before them
   and a zero character after them. */
typedef OLECHAR *BSTR;
typedef BSTR *LPBSTR;

typedef LONG SCODE;
typedef SCODE *PSCODE;

typedef unsigned short VARTYPE;

/* -1 and 0 in a signed 16-bit value. */
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)0xFFFF)
#define VARIANT_FALSE ((VARIANT_BOOL)0x0000)

/* Days since 30 December 1899; the time of day is the fraction. */
typedef DOUBLE DATE;

/* Currency: a signed 64-bit integer holding the amount times 10000. */
typedef union tagCY {
    struct {
        unsigned long Lo;
        long Hi;
    };
    LONGLONG int64;
} CY, *LPCY;

/* Decimal: a 96-bit unsigned mantissa (Hi32:Mid32:Lo32) divided by
   10 to the power of scale (0 to 28), negative when sign is DECIMAL_NEG. */
typedef struct tagDEC {
    USHORT wReserved;
    union {
        struct {
            BYTE scale;
            BYTE sign;
        };
        USHORT signscale;
    };
    ULONG Hi32;
    union {
        struct {
            ULONG Lo32;
            ULONG Mid32;
        };
        ULONGLONG Lo64;
    };
} DECIMAL, *LPDECIMAL;

#define DECIMAL_NEG ((BYTE)0x80)
#define DECIMAL_SETZERO(dec) \
    do { (dec).Lo64 = 0; (dec).Hi32 = 0; (dec).signscale = 0; } while (0)

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_RECORD = 36,
    VT_INT_PTR = 37,
    VT_UINT_PTR = 38,
    VT_FILETIME = 64,
    VT_BLOB = 65,
    VT_STREAM = 66,
    VT_STORAGE = 67,
    VT_STREAMED_OBJECT = 68,
    VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70,
    VT_CF = 71,
    VT_CLSID = 72,
    VT_VERSIONED_STREAM = 73,
    VT_BSTR_BLOB = 0x0fff,
    VT_VECTOR = 0x1000,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_RESERVED = 0x8000,
    VT_ILLEGAL = 0xffff,
    VT_ILLEGALMASKED = 0x0fff,
    VT_TYPEMASK = 0x0fff
};

typedef struct tagBLOB {
    ULONG cbSize;
    BYTE *pBlobData;
} BLOB, *LPBLOB;

#ifdef __cplusplus
static_assert(sizeof(CY) == 8 && alignof(CY) == 8, "CY layout");
static_assert(sizeof(DECIMAL) == 16, "DECIMAL layout");
static_assert(offsetof(DECIMAL, scale) == 2 && offsetof(DECIMAL, sign) == 3, "DECIMAL layout");
static_assert(offsetof(DECIMAL, Hi32) == 4 && offsetof(DECIMAL, Lo32) == 8, "DECIMAL layout");
static_assert(offsetof(DECIMAL, Mid32) == 12 && offsetof(DECIMAL, Lo64) == 8, "DECIMAL layout");
static_assert(sizeof(DATE) == 8 && alignof(DATE) == 8, "DATE layout");
static_assert(sizeof(VARIANT_BOOL) == 2 && sizeof(OLECHAR) == 2, "sizes");
#endif

#endif
