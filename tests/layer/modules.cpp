// Modules of the layer: DLL names onto libraries, the main program's
// handle and file name, and GetProcAddress that sees a module's own
// exports only, by name and by ordinal.
#include <windows.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "check.h"

namespace {

// Checks the layer's module functions against the loader's own view of the process. base_of asks
// the loader which library holds an address, which gives the tests a handle to compare with that
// does not come from the functions under test. check_no_export does the same for failed lookups,
// testing both the null result and the error code. The tests share the process's set of loaded
// libraries, so their order matters: the fixture library must not be loaded before its own test
// begins.
typedef int(WINAPI *no_argument_function)(void);
typedef int(WINAPI *int_function)(int);
typedef DWORD(WINAPI *get_last_error_function)(void);

// The handle is the address at which the library holding this address is loaded; null when no
// library holds it.
HMODULE base_of(const void *address)
{
    Dl_info info;
    return dladdr(address, &info) ? static_cast<HMODULE>(info.dli_fbase) : nullptr;
}

bool ends_with(const std::string &text, const std::string &end)
{
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Empty when the call returns 0; otherwise the returned length, not a terminator, decides where
// the name ends.
std::string file_name(HMODULE module)
{
    char buffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(module, buffer, sizeof(buffer));
    return n ? std::string(buffer, n) : std::string();
}

// A missing export: NULL and ERROR_PROC_NOT_FOUND.
void check_no_export(HMODULE module, LPCSTR name, const std::string &what)
{
    // A value no lookup sets, so that an error left by an earlier call cannot pass for the
    // expected one. The error is read straight after the lookup, before any message is built.
    SetLastError(0xdeadbeef);
    FARPROC p = GetProcAddress(module, name);
    DWORD error = GetLastError();
    CHECK_MSG(p == nullptr, what + ": no export");
    CHECK_MSG(error == ERROR_PROC_NOT_FOUND, what + ": ERROR_PROC_NOT_FOUND, got " + std::to_string(error));
}

} // namespace

// An export of the program itself (the build puts it into the dynamic
// symbol table).
extern "C" __attribute__((visibility("default"))) int WINAPI layer_modules_export(void)
{
    // Defined outside the unnamed namespace, which would keep the name out of the dynamic symbol
    // table and so out of reach of GetProcAddress.
    return 1234;
}

namespace {

void test_main_program()
{
    HMODULE main_module = GetModuleHandleA(nullptr);
    CHECK(main_module != nullptr);
    // This function lies in the main program, so its address leads to the main program's base.
    CHECK(main_module == base_of(reinterpret_cast<const void *>(&test_main_program)));
    // The handle points at the mapped file header. The literal is in two pieces because the E
    // would otherwise be read as a further hex digit of \x7f.
    CHECK(main_module && memcmp(main_module, "\x7f" "ELF", 4) == 0);

    char self[PATH_MAX];
    CHECK(realpath("/proc/self/exe", self) != nullptr);
    CHECK_TEXT(file_name(nullptr), self, "GetModuleFileNameA(NULL)");
    CHECK_TEXT(file_name(main_module), self, "GetModuleFileNameA(main program)");

    // GetProcAddress(NULL) searches the main program alone, never a library
    // the program has loaded.
    FARPROC own = GetProcAddress(nullptr, "layer_modules_export");
    CHECK(own != nullptr && own == GetProcAddress(main_module, "layer_modules_export"));
    if (own)
        CHECK(reinterpret_cast<no_argument_function>(own)() == 1234);
    // Loaded first so that UuidCreate is present in the process and a search through all libraries
    // would find it.
    CHECK(LoadLibraryA("rpcrt4.dll") != nullptr);
    check_no_export(nullptr, "GetLastError", "GetProcAddress(NULL, GetLastError)");
    check_no_export(nullptr, "UuidCreate", "GetProcAddress(NULL, UuidCreate)");
    check_no_export(main_module, "UuidCreate", "GetProcAddress(main program, UuidCreate)");

    // A buffer too small: truncated to its size, ERROR_INSUFFICIENT_BUFFER.
    char small[5];
    SetLastError(0);
    DWORD n = GetModuleFileNameA(nullptr, small, sizeof(small));
    // On truncation the result is the buffer's size, 5, not the length of the full path. Only the
    // first 4 characters are compared below, which leaves the last byte open.
    CHECK(n == sizeof(small));
    CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    CHECK(memcmp(small, self, 4) == 0);
}

void test_names()
{
    HMODULE kernel32 = base_of(reinterpret_cast<const void *>(&GetLastError));
    CHECK(kernel32 != nullptr);
    CHECK(GetModuleHandleA("kernel32.dll") == kernel32);
    CHECK(ends_with(file_name(kernel32), "/libkernel32.so"));
    // Case, a missing ".dll" and a directory in either slash style make no difference: each
    // spelling gives the one handle.
    for (const char *name : {"kernel32", "KERNEL32.DLL", "Kernel32.Dll", "kernel32.dll", "KERNEL32",
                             "C:\\WINDOWS\\system32\\kernel32.dll", "c:/windows/system32/KERNEL32.DLL"}) {
        CHECK_MSG(GetModuleHandleA(name) == kernel32, std::string("GetModuleHandleA ") + name);
        CHECK_MSG(LoadLibraryA(name) == kernel32, std::string("LoadLibraryA ") + name);
    }
    // Only a plain name with at most one ".dll" is a module here; a bare trailing dot, a doubled
    // extension or a pattern is refused.
    for (const char *name : {"nosuchmodule.dll", "nosuchmodule", "", ".dll", "kernel32.exe", "kernel 32.dll",
                             "kernel32.dll.dll", "kernel32.", "ker*.dll"}) {
        // Each call gets a fresh marker and its error is saved at once, so the second call cannot
        // hide what the first one set.
        SetLastError(0xdeadbeef);
        HMODULE loaded = LoadLibraryA(name);
        DWORD load_error = GetLastError();
        SetLastError(0xdeadbeef);
        HMODULE found = GetModuleHandleA(name);
        DWORD find_error = GetLastError();
        std::string what = std::string("[") + name + "]";
        CHECK_MSG(loaded == nullptr, "LoadLibraryA " + what + " fails");
        CHECK_MSG(load_error == ERROR_MOD_NOT_FOUND,
                  "LoadLibraryA " + what + ": ERROR_MOD_NOT_FOUND, got " + std::to_string(load_error));
        CHECK_MSG(found == nullptr, "GetModuleHandleA " + what + " fails");
        CHECK_MSG(find_error == ERROR_MOD_NOT_FOUND,
                  "GetModuleHandleA " + what + ": ERROR_MOD_NOT_FOUND, got " + std::to_string(find_error));
    }
}

void test_fixture_library()
{
    // Not loaded yet: GetModuleHandleA does not load it.
    SetLastError(0);
    CHECK(GetModuleHandleA("vole_fixture.dll") == nullptr);
    CHECK(GetLastError() == ERROR_MOD_NOT_FOUND);

    // Loaded under an upper-case name with the extension ".DRV"; the lookups below find the same
    // module under other spellings.
    HMODULE fixture = LoadLibraryA("VOLE_FIXTURE.DRV");
    CHECK(fixture != nullptr);
    // The checks below read memory through the handle.
    if (!fixture)
        return;
    CHECK(GetModuleHandleA("vole_fixture") == fixture);
    // A second load returns the same handle and is matched by the second FreeLibrary at the end.
    CHECK(LoadLibraryA("vole_fixture.dll") == fixture);
    CHECK(ends_with(file_name(fixture), "/libvole_fixture.so"));
    CHECK(memcmp(fixture, "\x7f" "ELF", 4) == 0);

    FARPROC one = GetProcAddress(fixture, "fixture_one");
    FARPROC two = GetProcAddress(fixture, "fixture_two");
    CHECK(one && base_of(reinterpret_cast<const void *>(one)) == fixture);
    CHECK(two && base_of(reinterpret_cast<const void *>(two)) == fixture);
    if (one)
        CHECK(reinterpret_cast<no_argument_function>(one)() == 1);
    if (two) {
        CHECK(reinterpret_cast<int_function>(two)(21) == 42);
        // fixture_two leaves its argument as the last error, so the library and this program must
        // share one last-error value.
        CHECK(GetLastError() == 21);
    }
    // MAKEINTRESOURCEA passes the number in place of a name pointer; the ordinal must lead to the
    // same address as the name.
    CHECK(GetProcAddress(fixture, MAKEINTRESOURCEA(1)) == one);
    CHECK(GetProcAddress(fixture, MAKEINTRESOURCEA(2)) == two);

    check_no_export(fixture, "fixture_hidden", "a function the library keeps to itself");
    check_no_export(fixture, "Fixture_one", "a name in another case");
    // dlsym on a library's handle also searches the libraries it depends on, so a plain dlsym
    // would find this function and malloc.
    check_no_export(fixture, "GetLastError", "kernel32's export through the fixture");
    check_no_export(fixture, "malloc", "the C library's function through the fixture");
    check_no_export(fixture, MAKEINTRESOURCEA(3), "an ordinal the table lacks");
    check_no_export(fixture, MAKEINTRESOURCEA(0), "ordinal 0");
    // An entry in the ordinal table is not enough: the function it names must also be an export of
    // this very library.
    check_no_export(fixture, MAKEINTRESOURCEA(7), "an ordinal naming a function that is not exported");
    check_no_export(fixture, MAKEINTRESOURCEA(8), "an ordinal naming a dependency's export");

    CHECK(FreeLibrary(fixture));
    CHECK(FreeLibrary(fixture));
}

void test_dependencies()
{
    HMODULE kernel32 = LoadLibraryA("kernel32.dll");
    // Not loaded here: ntdll is expected to be in the process already.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    HMODULE rpcrt4 = LoadLibraryA("rpcrt4.dll");
    CHECK(kernel32 && ntdll && rpcrt4);
    CHECK(ntdll != kernel32 && rpcrt4 != kernel32);

    FARPROC get_last_error = GetProcAddress(kernel32, "GetLastError");
    CHECK(get_last_error != nullptr);
    if (get_last_error) {
        CHECK(base_of(reinterpret_cast<const void *>(get_last_error)) == kernel32);
        // Set through the linked function and read through the looked-up one, so both must use the
        // same value.
        SetLastError(4321);
        CHECK(reinterpret_cast<get_last_error_function>(get_last_error)() == 4321);
    }
    // These two lookups succeed in the right module, so the failures below come from asking the
    // wrong one.
    CHECK(GetProcAddress(ntdll, "NtGetTickCount") != nullptr);
    CHECK(GetProcAddress(rpcrt4, "UuidCreate") != nullptr);

    check_no_export(rpcrt4, "GetLastError", "GetProcAddress(rpcrt4, GetLastError)");
    check_no_export(rpcrt4, "TlsGetValue", "GetProcAddress(rpcrt4, TlsGetValue)");
    check_no_export(kernel32, "NtGetTickCount", "GetProcAddress(kernel32, NtGetTickCount)");
    check_no_export(kernel32, "UuidCreate", "GetProcAddress(kernel32, UuidCreate)");
    check_no_export(kernel32, "getenv", "GetProcAddress(kernel32, getenv)");
    check_no_export(ntdll, "vole_server_call", "GetProcAddress(ntdll, vole_server_call)");
    check_no_export(kernel32, "nosuchfunction", "GetProcAddress(kernel32, nosuchfunction)");
    check_no_export(kernel32, MAKEINTRESOURCEA(1), "an ordinal of a library without an ordinal table");

    // A handle is a module's base: an address inside a module is none.
    SetLastError(0);
    // 16 bytes past the base is still inside kernel32, but only the base itself is a handle. The
    // error names the module, not the function, as missing.
    CHECK(GetProcAddress(reinterpret_cast<HMODULE>(reinterpret_cast<char *>(kernel32) + 16), "GetLastError") ==
          nullptr);
    CHECK(GetLastError() == ERROR_MOD_NOT_FOUND);
}

} // namespace

// test_fixture_library expects its library not to be loaded yet, so no test that loads it may run
// earlier.
int main(int, char **)
{
    test_main_program();
    test_names();
    test_fixture_library();
    test_dependencies();
    return check::summary("layer modules");
}
