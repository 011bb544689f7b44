/* advapi32: the registry. */
#ifndef VOLE_WINREG_H
#define VOLE_WINREG_H

#include "winbase.h"

#ifndef WINADVAPI
#define WINADVAPI DECLSPEC_IMPORT
#endif

/* The root keys are fixed numbers cast to handles, not addresses. They can be passed as the key
   argument without being opened first, and must not be dereferenced. */
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))
#define HKEY_PERFORMANCE_DATA ((HKEY)(ULONG_PTR)((LONG)0x80000004))
#define HKEY_CURRENT_CONFIG ((HKEY)(ULONG_PTR)((LONG)0x80000005))
#define HKEY_DYN_DATA ((HKEY)(ULONG_PTR)((LONG)0x80000006))

/* Access rights of a key. */
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
/* The two WOW64 bits choose a registry view rather than grant a right. Add at most one of them to
   an access mask; KEY_ALL_ACCESS includes neither. */
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define READ_CONTROL 0x00020000
#define WRITE_DAC 0x00040000
#define WRITE_OWNER 0x00080000
#define STANDARD_RIGHTS_READ READ_CONTROL
/* Read and write share this bit, so KEY_READ & KEY_WRITE is 0x20000, not zero. To tell whether a
   mask allows writing, test KEY_SET_VALUE or KEY_CREATE_SUB_KEY instead. */
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000
#define MAXIMUM_ALLOWED 0x02000000
/* Works out to 0x20019: READ_CONTROL plus the query, enumerate and notify bits. */
#define KEY_READ ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & ~SYNCHRONIZE)
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & ~SYNCHRONIZE)
#define KEY_EXECUTE (KEY_READ & ~SYNCHRONIZE)
/* Here the mask does change the result: STANDARD_RIGHTS_ALL contains SYNCHRONIZE, so 0x1F003F
   becomes 0xF003F. */
#define KEY_ALL_ACCESS                                                                                          \
    ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS |     \
      KEY_NOTIFY | KEY_CREATE_LINK) &                                                                           \
     ~SYNCHRONIZE)

/* Options and dispositions of RegCreateKeyEx. */
#define REG_OPTION_RESERVED 0x00000000L
/* This is zero and cannot be tested with &; a key is non-volatile when REG_OPTION_VOLATILE is
   absent. */
#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_OPTION_CREATE_LINK 0x00000002L
#define REG_OPTION_BACKUP_RESTORE 0x00000004L
#define REG_OPTION_OPEN_LINK 0x00000008L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

/* Value types. */
#define REG_NONE 0
#define REG_SZ 1
/* Queries return the text with its %NAME% references still in place; expanding them is up to the
   caller. */
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
/* Same number as REG_DWORD, so a switch cannot have a case for both. */
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
/* Strings follow one another, each with its terminator, and an extra terminator ends the list:
   "ab" and "c" take 3 + 2 + 1 = 6 bytes in ANSI form. */
#define REG_MULTI_SZ 7
#define REG_RESOURCE_LIST 8
#define REG_FULL_RESOURCE_DESCRIPTOR 9
#define REG_RESOURCE_REQUIREMENTS_LIST 10
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK REGSAM;

EXTERN_C_START

WINADVAPI LONG WINAPI RegOpenKeyA(HKEY key, LPCSTR subkey, PHKEY result);
WINADVAPI LONG WINAPI RegOpenKeyW(HKEY key, LPCWSTR subkey, PHKEY result);
/* On success the caller owns the key stored in result and must release it with RegCloseKey. */
WINADVAPI LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result);
WINADVAPI LONG WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subkey, DWORD options, REGSAM access, PHKEY result);
WINADVAPI LONG WINAPI RegCreateKeyA(HKEY key, LPCSTR subkey, PHKEY result);
WINADVAPI LONG WINAPI RegCreateKeyW(HKEY key, LPCWSTR subkey, PHKEY result);
/* Opens the key if it exists and creates it otherwise; disposition, which may be null, reports
   which of the two happened. */
WINADVAPI LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD reserved, LPSTR key_class, DWORD options,
                                      REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                                      LPDWORD disposition);
WINADVAPI LONG WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subkey, DWORD reserved, LPWSTR key_class, DWORD options,
                                      REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                                      LPDWORD disposition);
WINADVAPI LONG WINAPI RegCloseKey(HKEY key);
WINADVAPI LONG WINAPI RegFlushKey(HKEY key);
/* A key that still has subkeys is not deleted, so remove those first. */
WINADVAPI LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subkey);
WINADVAPI LONG WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subkey);
WINADVAPI LONG WINAPI RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD name_size);
WINADVAPI LONG WINAPI RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD name_size);
/* Count index up from 0 until the call reports no more items. On entry name_size is the buffer's
   room in characters with the terminator, on return the length without it, so reset it before each
   call. Deleting subkeys shifts the later indices. */
WINADVAPI LONG WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved,
                                    LPSTR key_class, LPDWORD class_size, PFILETIME last_write);
WINADVAPI LONG WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved,
                                    LPWSTR key_class, LPDWORD class_size, PFILETIME last_write);
/* The size is in bytes and, for strings, includes the terminator: "ab" takes 3 here and 6 in the
   wide form. */
WINADVAPI LONG WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data,
                                     DWORD size);
WINADVAPI LONG WINAPI RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE *data,
                                     DWORD size);
/* The size is in bytes, the buffer's room on entry and the data's length on return; null data asks
   for the length alone. Stored strings may lack a terminator, so do not rely on one. */
WINADVAPI LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                       LPDWORD size);
WINADVAPI LONG WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                       LPDWORD size);
/* The two sizes use different units: name_size counts characters, data_size bytes. Both are
   overwritten, so set them again before each call. */
WINADVAPI LONG WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved,
                                    LPDWORD type, LPBYTE data, LPDWORD data_size);
WINADVAPI LONG WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved,
                                    LPDWORD type, LPBYTE data, LPDWORD data_size);
WINADVAPI LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR name);
WINADVAPI LONG WINAPI RegDeleteValueW(HKEY key, LPCWSTR name);
EXTERN_C_END

#endif
