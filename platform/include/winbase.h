/* kernel32: error state, thread-local storage, interlocked operations,
   heaps, modules and the process. */
#ifndef VOLE_WINBASE_H
#define VOLE_WINBASE_H

#include "windef.h"

/* Declares constants, record layouts and imported functions of the Win32 base API for 32-bit code.
   A failing call usually shows it in its return value and leaves the reason in the thread's last
   error, which has to be read before another call replaces it. Handles from the create calls go
   back through CloseHandle, but a FindFirstFileA search ends with FindClose. The system reads and
   writes the records directly, so the assertions pin their sizes. */
#define WINBASEAPI DECLSPEC_IMPORT
#ifndef WINADVAPI
#define WINADVAPI DECLSPEC_IMPORT
#endif

/* CreateFileA and FindFirstFileA fail with this value, whereas CreateEventA and CreateThread fail
   with null, so one test cannot stand in for the other. */
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#define TLS_MINIMUM_AVAILABLE 64

/* Carries a 16-bit resource id in a pointer argument. Id 101 becomes pointer value 0x65, and
   IS_INTRESOURCE recognises it because shifting right by 16 leaves 0. Such a pointer must never be
   read as a string. */
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001

#define INFINITE 0xFFFFFFFF
/* WaitForMultipleObjects adds the index of the handle that ended the wait: with wait_all false, a
   result of 2 means handles[2]. An abandoned mutex is reported the same way, counted from
   WAIT_ABANDONED_0. */
#define WAIT_OBJECT_0 ((DWORD)0x00000000)
#define WAIT_ABANDONED ((DWORD)0x00000080)
#define WAIT_ABANDONED_0 WAIT_ABANDONED
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
/* The exit code reported for a thread or process that is still running. One that really exits with
   259 looks the same, so waiting on the handle is the reliable test. */
#define STILL_ACTIVE 259

#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004
#define SEM_NOOPENFILEERRORBOX 0x8000

/* These bits go in STARTUPINFOA's dwFlags and say which of its members count; for instance, the
   three standard handles are ignored unless STARTF_USESTDHANDLES is set. */
#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESIZE 0x00000002
#define STARTF_USEPOSITION 0x00000004
#define STARTF_USECOUNTCHARS 0x00000008
#define STARTF_USEFILLATTRIBUTE 0x00000010
#define STARTF_FORCEONFEEDBACK 0x00000040
#define STARTF_FORCEOFFFEEDBACK 0x00000080
#define STARTF_USESTDHANDLES 0x00000100

#define DEBUG_PROCESS 0x00000001
#define DEBUG_ONLY_THIS_PROCESS 0x00000002
#define CREATE_SUSPENDED 0x00000004
#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define CREATE_NO_WINDOW 0x08000000

/* CREATE_NEW fails if the file exists, CREATE_ALWAYS empties an existing file, and OPEN_ALWAYS
   keeps its contents. The two EXISTING choices fail if there is no file. */
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
/* This can also be the true low half of a large size, so a caller that asks for the high half must
   check GetLastError as well. INVALID_SET_FILE_POINTER has the same ambiguity. */
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define FILE_FLAG_WRITE_THROUGH 0x80000000
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

#define VER_NT_WORKSTATION 0x0000001
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#define VER_NT_SERVER 0x0000003
#define VER_SUITE_SMALLBUSINESS 0x00000001
#define VER_SUITE_ENTERPRISE 0x00000002
#define VER_SUITE_TERMINAL 0x00000010
#define VER_SUITE_SINGLEUSERTS 0x00000100
#define VER_SUITE_PERSONAL 0x00000200

#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
/* Unbuffered access requires file offsets and transfer sizes in multiples of the volume's sector
   size. */
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

/* Both handles belong to the caller of CreateProcessA and each needs its own CloseHandle. Closing
   them does not end the process. */
typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;

/* A 64-bit count of 100-nanosecond steps split into halves, so one second is 10,000,000. The
   record is only 4-byte aligned; join the halves by shifting instead of casting its address to a
   64-bit pointer. */
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

/* System time and the time zone. */
#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2
#define TIME_ZONE_ID_INVALID ((DWORD)0xFFFFFFFF)

typedef struct _TIME_ZONE_INFORMATION {
    /* Biases are minutes to add to local time to get UTC. One hour east of UTC, Bias is -60; a
       DaylightBias of -60 makes the summer total -120. */
    LONG Bias;
    WCHAR StandardName[32];
    /* A wMonth of zero means the zone has no changeover. With wYear zero, wDay counts the
       occurrence of wDayOfWeek in the month, 5 meaning the last. */
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
} TIME_ZONE_INFORMATION, *PTIME_ZONE_INFORMATION, *LPTIME_ZONE_INFORMATION;

#ifdef __cplusplus
/* The sum is 4 + 64 + 16 + 4 + 64 + 16 + 4 = 172, with two-byte WCHARs. */
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172, "TIME_ZONE_INFORMATION layout");
#endif

EXTERN_C_START
WINBASEAPI void WINAPI GetSystemTime(LPSYSTEMTIME time);
WINBASEAPI void WINAPI GetLocalTime(LPSYSTEMTIME time);
WINBASEAPI void WINAPI GetSystemTimeAsFileTime(LPFILETIME time);
WINBASEAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME *system_time, LPFILETIME file_time);
WINBASEAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME *file_time, LPSYSTEMTIME system_time);
WINBASEAPI BOOL WINAPI FileTimeToLocalFileTime(const FILETIME *file_time, LPFILETIME local_file_time);
WINBASEAPI DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);
EXTERN_C_END

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    /* The full size is the high half shifted left by 32, plus the low half: high 1 and low 0 mean
       4 GB. */
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;

/* Begins with the same members as OSVERSIONINFOA, so its address can be cast for GetVersionExA.
   The caller first sets dwOSVersionInfoSize, 148 or 156, which tells the system how much it may
   fill. */
typedef struct _OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
} OSVERSIONINFOEXA, *POSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;

#ifdef __cplusplus
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA layout");
static_assert(sizeof(OSVERSIONINFOEXA) == 156, "OSVERSIONINFOEXA layout");
static_assert(sizeof(STARTUPINFOA) == 68, "STARTUPINFOA layout");
static_assert(sizeof(WIN32_FIND_DATAA) == 320, "WIN32_FIND_DATAA layout");
#endif

typedef DWORD (WINAPI *LPTHREAD_START_ROUTINE)(LPVOID parameter);
/* The name may be an integer id in pointer form, so test it with IS_INTRESOURCE before reading it.
   Returning FALSE stops the enumeration. */
typedef BOOL (CALLBACK *ENUMRESNAMEPROCA)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
typedef BOOL (CALLBACK *ENUMRESTYPEPROCA)(HMODULE module, LPSTR type, LONG_PTR param);

EXTERN_C_START

WINBASEAPI DWORD WINAPI GetLastError(void);
WINBASEAPI void WINAPI SetLastError(DWORD error);

WINBASEAPI DWORD WINAPI TlsAlloc(void);
/* Null is both the failure result and a legal stored value. Success sets the last error to zero,
   which tells them apart but also wipes an earlier error the caller may still need. */
WINBASEAPI LPVOID WINAPI TlsGetValue(DWORD index);
WINBASEAPI BOOL WINAPI TlsSetValue(DWORD index, LPVOID value);
WINBASEAPI BOOL WINAPI TlsFree(DWORD index);

/* Increment and decrement return the new value, while the exchange functions return the old one:
   InterlockedExchangeAdd of 5 to 10 stores 15 and returns 10. */
WINBASEAPI LONG WINAPI InterlockedIncrement(LONG volatile *value);
WINBASEAPI LONG WINAPI InterlockedDecrement(LONG volatile *value);
WINBASEAPI LONG WINAPI InterlockedExchange(LONG volatile *target, LONG value);
WINBASEAPI LONG WINAPI InterlockedExchangeAdd(LONG volatile *target, LONG value);
/* Stores only if the target equals comparand, and returns the earlier value either way. The
   exchange happened exactly when the result equals comparand. */
WINBASEAPI LONG WINAPI InterlockedCompareExchange(LONG volatile *target, LONG exchange, LONG comparand);
WINBASEAPI PVOID WINAPI InterlockedCompareExchangePointer(PVOID volatile *target, PVOID exchange, PVOID comparand);
WINBASEAPI PVOID WINAPI InterlockedExchangePointer(PVOID volatile *target, PVOID value);

WINBASEAPI HANDLE WINAPI GetProcessHeap(void);
WINBASEAPI HANDLE WINAPI HeapCreate(DWORD options, SIZE_T initial, SIZE_T maximum);
WINBASEAPI BOOL WINAPI HeapDestroy(HANDLE heap);
WINBASEAPI LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T size);
/* On failure the result is null and the old block stays allocated, so overwriting the only pointer
   to it would leak it. */
WINBASEAPI LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size);
WINBASEAPI BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID block);
WINBASEAPI SIZE_T WINAPI HeapSize(HANDLE heap, DWORD flags, LPCVOID block);

WINBASEAPI HMODULE WINAPI LoadLibraryA(LPCSTR name);
WINBASEAPI HMODULE WINAPI LoadLibraryExA(LPCSTR name, HANDLE reserved, DWORD flags);
/* Adds no reference to the module, so its result is not paired with FreeLibrary, unlike that of
   LoadLibraryA. */
WINBASEAPI HMODULE WINAPI GetModuleHandleA(LPCSTR name);
WINBASEAPI FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
WINBASEAPI BOOL WINAPI FreeLibrary(HMODULE module);
WINBASEAPI DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

WINBASEAPI DECLSPEC_NORETURN void WINAPI ExitProcess(UINT code);
WINBASEAPI LPSTR WINAPI GetCommandLineA(void);
WINBASEAPI DWORD WINAPI GetCurrentProcessId(void);
WINBASEAPI DWORD WINAPI GetCurrentThreadId(void);
/* Returns a pseudo handle that means the calling process wherever it is used; DuplicateHandle
   turns it into a real one. GetCurrentThread works likewise. */
WINBASEAPI HANDLE WINAPI GetCurrentProcess(void);
WINBASEAPI HANDLE WINAPI GetCurrentThread(void);

/* Handles, events, threads and waits. */
WINBASEAPI BOOL WINAPI CloseHandle(HANDLE handle);
WINBASEAPI BOOL WINAPI DuplicateHandle(HANDLE source_process, HANDLE source, HANDLE target_process, LPHANDLE target,
                                       DWORD access, BOOL inherit, DWORD options);
WINBASEAPI HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                                      LPCSTR name);
WINBASEAPI BOOL WINAPI SetEvent(HANDLE event);
WINBASEAPI BOOL WINAPI ResetEvent(HANDLE event);
WINBASEAPI DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
WINBASEAPI DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL wait_all,
                                               DWORD milliseconds);
WINBASEAPI HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size,
                                      LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                                      LPDWORD thread_id);
WINBASEAPI DECLSPEC_NORETURN void WINAPI ExitThread(DWORD code);
WINBASEAPI BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD code);
WINBASEAPI void WINAPI Sleep(DWORD milliseconds);
/* Wraps to zero after about 49.7 days. Unsigned subtraction still gives the elapsed time: 0x10
   minus 0xFFFFFFF0 is 0x20, or 32 milliseconds. */
WINBASEAPI DWORD WINAPI GetTickCount(void);

/* Processes. */
WINBASEAPI BOOL WINAPI CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                                      LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags,
                                      LPVOID environment, LPCSTR current_directory, LPSTARTUPINFOA startup_info,
                                      LPPROCESS_INFORMATION process_information);
WINBASEAPI BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD code);
WINBASEAPI BOOL WINAPI TerminateProcess(HANDLE process, UINT code);
WINBASEAPI void WINAPI GetStartupInfoA(LPSTARTUPINFOA startup_info);
/* Replaces the mode of the whole process and returns the previous one, which lets a caller restore
   it. */
WINBASEAPI UINT WINAPI SetErrorMode(UINT mode);
WINBASEAPI HANDLE WINAPI GetStdHandle(DWORD which);
WINBASEAPI BOOL WINAPI SetStdHandle(DWORD which, HANDLE handle);
/* Returns the length without the terminator if the value fits, otherwise the size needed with it.
   A four-character value gives 4 with a buffer of 5, but 5 with a buffer of 4. */
WINBASEAPI DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
WINBASEAPI BOOL WINAPI SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

/* Files and directories. */
WINBASEAPI HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes,
                                     DWORD creation, DWORD flags, HANDLE template_file);
/* At the end of a file a synchronous read succeeds with a count of zero, so the return value alone
   does not end a read loop. */
WINBASEAPI BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPVOID overlapped);
WINBASEAPI BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPVOID overlapped);
WINBASEAPI DWORD WINAPI GetFileSize(HANDLE file, LPDWORD high);
WINBASEAPI DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method);
WINBASEAPI BOOL WINAPI FlushFileBuffers(HANDLE file);
WINBASEAPI BOOL WINAPI DeleteFileA(LPCSTR name);
WINBASEAPI BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES attributes);
WINBASEAPI BOOL WINAPI RemoveDirectoryA(LPCSTR name);
WINBASEAPI DWORD WINAPI GetFileAttributesA(LPCSTR name);
WINBASEAPI HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
WINBASEAPI BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
WINBASEAPI BOOL WINAPI FindClose(HANDLE find);
WINBASEAPI DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
/* With unique zero the system picks a free name and creates the empty file; otherwise it only
   forms the name. The buffer should hold MAX_PATH characters. */
WINBASEAPI UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer);
WINBASEAPI DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);
WINBASEAPI BOOL WINAPI SetCurrentDirectoryA(LPCSTR path);

/* Version. */
WINBASEAPI BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);
WINBASEAPI DWORD WINAPI GetVersion(void);

/* The names of the computer (kernel32) and of the user (advapi32). */
#define MAX_COMPUTERNAME_LENGTH 15
WINBASEAPI BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size);
WINBASEAPI BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size);
/* On entry size is the buffer's capacity in characters. On success it includes the terminator
   here, but not in GetComputerNameA. */
WINADVAPI BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size);
WINADVAPI BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size);

/* Resources of a module. */
WINBASEAPI HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
/* Type comes before name here, the reverse of FindResourceA; both are LPCSTR, so the compiler will
   not catch a swap. */
WINBASEAPI HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
WINBASEAPI DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
/* Takes the handle from LoadResource, not the one from FindResourceA. The pointer is usable only
   while the module stays loaded. */
WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL data);
WINBASEAPI BOOL WINAPI FreeResource(HGLOBAL data);
WINBASEAPI BOOL WINAPI EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA proc, LONG_PTR param);
WINBASEAPI BOOL WINAPI EnumResourceTypesA(HMODULE module, ENUMRESTYPEPROCA proc, LONG_PTR param);

/* Strings. */
WINBASEAPI int WINAPI lstrlenA(LPCSTR s);
WINBASEAPI int WINAPI lstrlenW(LPCWSTR s);
/* Computes a * b in 64 bits before dividing by c, and rounds to nearest: 10, 96, 72 gives 13. Zero
   for c, or an overflowing result, gives -1. */
WINBASEAPI int WINAPI MulDiv(int a, int b, int c);
WINBASEAPI int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
WINBASEAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);
WINBASEAPI LPSTR WINAPI lstrcpyA(LPSTR dst, LPCSTR src);
/* The count includes the terminator: copying "abcdef" with count 4 stores "abc". */
WINBASEAPI LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int count);
WINBASEAPI LPSTR WINAPI lstrcatA(LPSTR dst, LPCSTR src);
WINBASEAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b);
WINBASEAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b);
WINBASEAPI LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src);
WINBASEAPI LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int count);
WINBASEAPI LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src);

EXTERN_C_END

#endif
