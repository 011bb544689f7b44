// The print spooler: the default printer and the driver directory.
//
// The default printer is the user's own setting first, the value "Device"
// ("NAME,winspool,PORT") of HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows,
// then the default destination of the host's print system (CUPS: the
// user's lpoptions, LPDEST or PRINTER, then the server's default).
#include <windows.h>
#include <winspool.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include <cups/cups.h>

#include "layer_text.h"

namespace {

// WCHAR is 16 bits wide here, as the u"" literals passed to the W calls show, while the host's
// std::wstring holds 32-bit characters; strings for those calls are therefore built on char16_t.
typedef std::u16string wstring;

// Gives an empty string when the key or value is missing, is not a string type, or does not fit
// the buffer. default_printer() takes the empty string as its cue to ask the host's print system.
wstring registry_default()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return wstring();
    WCHAR device[1024];
    // The registry counts bytes, so this starts at 2048 for the 1024 characters.
    DWORD size = sizeof(device), type = 0;
    LONG r = RegQueryValueExW(key, u"Device", nullptr, &type, reinterpret_cast<BYTE *>(device), &size);
    // Closed before the result is examined, so the early return below cannot leak the key.
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return wstring();
    wstring value(device);
    // Keeps what precedes the first comma: "Office,winspool,Ne00:" gives "Office". Without a comma
    // find() returns npos and the whole value is the name.
    return value.substr(0, value.find(u','));
}

wstring print_system_default()
{
    // A null name asks CUPS for the default destination. The result is a copy that this function
    // owns and must free.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return wstring();
    // The name has to be converted before cupsFreeDests releases the memory it lies in.
    wstring name = layer_wide_text(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

// The default printer, or "" when there is none.
wstring default_printer()
{
    wstring name = registry_default();
    return name.empty() ? print_system_default() : name;
}

// On entry *size is the buffer's capacity and on return the length needed, both in characters of
// the caller's form with the terminator counted. "Office" needs 7: a capacity of 5 fails, copies
// nothing and sets *size to 7. A null buffer is a plain size query.
template <typename C, typename S> BOOL copy_text(const S &text, C *buffer, LPDWORD size)
{
    DWORD needed = static_cast<DWORD>(text.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(buffer, text.c_str(), needed * sizeof(C));
    *size = needed;
    return TRUE;
}

// Only this machine can be served: an empty name, or the computer's own name in any case, with or
// without the leading backslashes.
BOOL local_server(const wstring &server)
{
    if (server.empty())
        return TRUE;
    // compare() clamps its range to the string's length, so a name of one character is handled
    // too.
    wstring name = server.compare(0, 2, u"\\\\") == 0 ? server.substr(2) : server;
    WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(computer, &size) && lstrcmpiW(name.c_str(), computer) == 0;
}

// Printer drivers of an environment live under the user's data directory
// ($XDG_DATA_HOME, else ~/.local/share), in vole/spool/drivers/<DIR>; the
// query does not make the directory.
LONG driver_directory(const wstring &environment, wstring *directory)
{
    static const struct {
        const char16_t *environment;
        const char *dir;
    } environments[] = {{u"Windows NT x86", "W32X86"}, {u"Windows x64", "x64"}, {u"Windows 4.0", "WIN40"}};
    // An empty environment means the 32-bit x86 one. With dir already set, the loop below matches
    // nothing.
    const char *dir = environment.empty() ? "W32X86" : nullptr;
    for (const auto &e : environments)
        if (!dir && lstrcmpiW(environment.c_str(), e.environment) == 0)
            dir = e.dir;
    // An unknown environment leaves *directory untouched; the code is returned and the caller
    // makes it the last error.
    if (!dir)
        return ERROR_INVALID_ENVIRONMENT;
    std::string base;
    const char *data = getenv("XDG_DATA_HOME");
    const char *home = getenv("HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and HOME is tried
    // next.
    if (data && data[0] == '/')
        base = data;
    else if (home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    *directory = layer_wide_text((base + "/vole/spool/drivers/" + dir).c_str());
    return ERROR_SUCCESS;
}

// The checks of both forms, in the platform's order; the size is in bytes
// of the caller's form.
BOOL driver_directory_call(const wstring &server, const wstring &environment, DWORD level, LPBYTE buffer, DWORD size,
                           LPDWORD needed, bool narrow)
{
    if (!local_server(server)) {
        SetLastError(RPC_S_SERVER_UNAVAILABLE);
        return FALSE;
    }
    if (level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (!needed) {
        SetLastError(RPC_X_NULL_REF_POINTER);
        return FALSE;
    }
    // A null buffer with size 0 passes as a size query. It ends at the size check below, since
    // bytes is at least 1, so memcpy is not reached with a null buffer.
    if (!buffer && size) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    wstring directory;
    LONG r = driver_directory(environment, &directory);
    if (r != ERROR_SUCCESS) {
        SetLastError(r);
        return FALSE;
    }
    std::string ansi = layer_ansi_text(directory);
    // Both counts include the terminator: a path of 40 ASCII characters takes 41 bytes in the
    // narrow form and 82 in the wide one.
    DWORD bytes = narrow ? static_cast<DWORD>(ansi.size() + 1) : static_cast<DWORD>((directory.size() + 1) * 2);
    *needed = bytes;
    if (size < bytes) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(buffer, narrow ? static_cast<const void *>(ansi.c_str()) : static_cast<const void *>(directory.c_str()),
           bytes);
    return TRUE;
}

// The default printer in the caller's form.
template <typename C, typename S> BOOL get_default_printer(C *buffer, LPDWORD size, S (*form)(const wstring &))
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    wstring name = default_printer();
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // The name is converted before it is measured, because its ANSI form can differ in length from
    // the wide one.
    return copy_text(form(name), buffer, size);
}

} // namespace

extern "C" {

BOOL WINAPI GetDefaultPrinterW(LPWSTR buffer, LPDWORD size)
{
    // The template arguments are spelled out because a lambda converts to the function pointer
    // parameter but cannot be used to deduce S.
    return get_default_printer<WCHAR, wstring>(buffer, size, [](const wstring &s) { return s; });
}

BOOL WINAPI GetDefaultPrinterA(LPSTR buffer, LPDWORD size)
{
    return get_default_printer<CHAR, std::string>(buffer, size, layer_ansi_text);
}

BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR server, LPWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                       LPDWORD needed)
{
    // A wstring must not be constructed from a null pointer, so null arguments become empty
    // strings: the local server and the default environment.
    return driver_directory_call(server ? wstring(server) : wstring(), environment ? wstring(environment) : wstring(),
                                 level, buffer, size, needed, false);
}

BOOL WINAPI GetPrinterDriverDirectoryA(LPSTR server, LPSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                       LPDWORD needed)
{
    return driver_directory_call(layer_wide_text(server, CP_ACP), layer_wide_text(environment, CP_ACP), level, buffer,
                                 size, needed, true);
}

} // extern "C"
