// The computer name: the host name as a NetBIOS name, that is its first
// label in upper case and at most MAX_COMPUTERNAME_LENGTH characters.
#include <windows.h>

#include <unistd.h>

#include <string>

namespace {

std::string computer_name()
{
    char host[256] = "";
    if (gethostname(host, sizeof(host) - 1) != 0)
        host[0] = 0;
    std::string name;
    for (const char *p = host; *p && *p != '.' && name.size() < MAX_COMPUTERNAME_LENGTH; p++)
        name += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    return name.empty() ? std::string("LOCALHOST") : name;
}

template <typename C> BOOL copy_name(const std::string &name, C *buffer, LPDWORD size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    for (size_t i = 0; i < name.size(); i++)
        buffer[i] = static_cast<unsigned char>(name[i]);
    buffer[name.size()] = 0;
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

} // namespace

extern "C" {

BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size) { return copy_name(computer_name(), buffer, size); }

BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size) { return copy_name(computer_name(), buffer, size); }

} // extern "C"
