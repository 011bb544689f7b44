/* Base types of the 32-bit Win32 platform. */
#ifndef VOLE_WINNT_H
#define VOLE_WINNT_H

#include <stddef.h>

#if !defined(__i386__)
#error "this platform layer targets 32-bit x86 only (build with -m32)"
#endif

/* The callee removes the arguments from the stack. Declaration, definition and function pointer
   types must therefore agree on the convention and parameters, or the stack pointer is wrong after
   the call. */
#define __stdcall __attribute__((stdcall))
#define __cdecl __attribute__((cdecl))
#define WINAPI __stdcall
/* Variadic functions need this convention, because only the caller knows how many arguments it
   pushed. */
#define WINAPIV __cdecl
#define APIENTRY WINAPI
#define CALLBACK __stdcall
#define NTAPI __stdcall

/* Every function of a stand-in DLL is marked so: only these symbols are
   exported by the layer's libraries, which are built with hidden visibility. */
#define DECLSPEC_IMPORT __attribute__((visibility("default")))
/* Same expansion as DECLSPEC_IMPORT, so one declaration serves both the callers and the library
   that defines the function. */
#define DECLSPEC_EXPORT __attribute__((visibility("default")))
#define DECLSPEC_NORETURN __attribute__((noreturn))
#define NTSYSAPI DECLSPEC_IMPORT

#ifdef __cplusplus
#define EXTERN_C extern "C"
#define EXTERN_C_START extern "C" {
#define EXTERN_C_END }
#else
#define EXTERN_C extern
#define EXTERN_C_START
#define EXTERN_C_END
#endif

#ifndef VOID
#define VOID void
#endif
#define CONST const

typedef void *PVOID, *LPVOID;
typedef const void *LPCVOID;
typedef char CHAR;
typedef signed char SCHAR;
typedef unsigned char UCHAR, *PUCHAR;
typedef short SHORT;
typedef unsigned short USHORT, *PUSHORT;
typedef int INT;
typedef unsigned int UINT, *PUINT;
typedef long LONG, *PLONG, *LPLONG;
typedef unsigned long ULONG, *PULONG;
typedef int INT32;
typedef unsigned int UINT32;
/* The i386 System V ABI aligns 64-bit members to 4 bytes in records, Win32 to 8. With the
   attribute, a DWORD followed by a LONGLONG puts the latter at offset 8 and takes 16 bytes;
   without it, offset 4 and 12 bytes. */
typedef long long __attribute__((aligned(8))) LONGLONG;
typedef unsigned long long __attribute__((aligned(8))) ULONGLONG;
typedef LONGLONG INT64, LONG64;
typedef ULONGLONG UINT64, ULONG64, DWORD64, DWORDLONG;
typedef LONGLONG *PLONGLONG;
typedef ULONGLONG *PULONGLONG;
/* These are int while LONG is long: equal in size here but distinct types, so a LONG_PTR pointer
   does not convert to a LONG pointer without a cast. */
typedef int INT_PTR, *PINT_PTR, LONG_PTR, *PLONG_PTR;
typedef unsigned int UINT_PTR, *PUINT_PTR, ULONG_PTR, *PULONG_PTR, DWORD_PTR, *PDWORD_PTR;
typedef ULONG_PTR SIZE_T, *PSIZE_T;
typedef LONG_PTR SSIZE_T, *PSSIZE_T;
typedef double __attribute__((aligned(8))) DOUBLE;
typedef float FLOAT;

/* Literals must be written u"..." to have this type; L"..." yields wchar_t, which is a different
   type. */
typedef char16_t WCHAR;
typedef WCHAR *PWCHAR, *LPWCH, *PWCH, *LPWSTR, *PWSTR, *NWPSTR;
typedef const WCHAR *LPCWCH, *PCWCH, *LPCWSTR, *PCWSTR;
typedef CHAR *PCHAR, *LPCH, *PCH, *LPSTR, *PSTR, *NPSTR;
typedef const CHAR *LPCCH, *PCCH, *LPCSTR, *PCSTR;
typedef char TCHAR, *LPTSTR;
typedef const char *LPCTSTR;
#define TEXT(s) s
#define __TEXT(s) s

typedef void *HANDLE, **PHANDLE, **LPHANDLE;
/* Gives each handle its own struct pointer type, so the compiler rejects an HDC where an HWND is
   expected. Any of them still converts to HANDLE implicitly. */
#define DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__ *name
typedef LONG HRESULT;
typedef unsigned long LCID;
typedef unsigned short LANGID;
typedef unsigned char BOOLEAN, *PBOOLEAN;

/* All views share the same eight bytes, low half first as x86 stores it: a QuadPart of 0x100000002
   reads as HighPart 1 and LowPart 2. The anonymous struct lets callers leave out the u. */
typedef union _LARGE_INTEGER {
    struct { unsigned long LowPart; LONG HighPart; } u;
    struct { unsigned long LowPart; LONG HighPart; };
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

typedef union _ULARGE_INTEGER {
    struct { unsigned long LowPart; unsigned long HighPart; } u;
    struct { unsigned long LowPart; unsigned long HighPart; };
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

/* The alignment a type requires, and the offset of a field in its record. */
#define TYPE_ALIGNMENT(t) __alignof__(t)
#define FIELD_OFFSET(type, field) ((LONG)offsetof(type, field))

/* The primary language fills the low 10 bits and the sublanguage the 6 above: English (US) is (1
   << 10) | 9 = 0x0409. WORD comes from windef.h, which must be included before the macro is used. */
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(l) ((WORD)(l) & 0x3ff)
#define SUBLANGID(l) ((WORD)(l) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01

#define MAXIMUM_WAIT_OBJECTS 64
#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define GENERIC_EXECUTE 0x20000000
#define GENERIC_ALL 0x10000000
#define DELETE 0x00010000
#define SYNCHRONIZE 0x00100000
#define STANDARD_RIGHTS_REQUIRED 0x000F0000

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400

#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010

#define STATUS_WAIT_0 ((DWORD)0x00000000L)
/* Wait results are a base plus the object's index. With at most 64 objects, signalled ones span 0
   to 63 and abandoned ones 128 to 191, so the ranges stay apart from each other and from
   STATUS_TIMEOUT (258). */
#define STATUS_ABANDONED_WAIT_0 ((DWORD)0x00000080L)
#define STATUS_TIMEOUT ((DWORD)0x00000102L)
#define STATUS_PENDING ((DWORD)0x00000103L)
#define STATUS_ACCESS_VIOLATION ((DWORD)0xC0000005L)
#define STATUS_IN_PAGE_ERROR ((DWORD)0xC0000006L)
#define STATUS_ILLEGAL_INSTRUCTION ((DWORD)0xC000001DL)
#define STATUS_NONCONTINUABLE_EXCEPTION ((DWORD)0xC0000025L)
#define STATUS_ARRAY_BOUNDS_EXCEEDED ((DWORD)0xC000008CL)
#define STATUS_FLOAT_DIVIDE_BY_ZERO ((DWORD)0xC000008EL)
#define STATUS_FLOAT_INVALID_OPERATION ((DWORD)0xC0000090L)
#define STATUS_INTEGER_DIVIDE_BY_ZERO ((DWORD)0xC0000094L)
#define STATUS_PRIVILEGED_INSTRUCTION ((DWORD)0xC0000096L)
#define STATUS_STACK_OVERFLOW ((DWORD)0xC00000FDL)
#define STATUS_CONTROL_C_EXIT ((DWORD)0xC000013AL)
#define STATUS_BREAKPOINT ((DWORD)0x80000003L)

#endif
