// The name of the user: the host account that the process runs as.
#include <windows.h>

#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

namespace {

// The login name of the effective user from the host's user database; an
// account without an entry is named by its number.
std::string login_name()
{
    struct passwd pw, *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof(buffer), &found) == 0 && found && found->pw_name &&
        found->pw_name[0])
        return found->pw_name;
    char number[16];
    snprintf(number, sizeof(number), "%u", static_cast<unsigned>(geteuid()));
    return number;
}

template <typename C> BOOL copy_name(const std::basic_string<C> &name, C *buffer, LPDWORD size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD needed = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = 0;
    *size = needed;
    return TRUE;
}

} // namespace

extern "C" {

BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size)
{
    std::string login = login_name();
    int n = MultiByteToWideChar(CP_UTF8, 0, login.c_str(), -1, nullptr, 0);
    std::u16string name(n > 0 ? n - 1 : 0, 0);
    if (n > 1)
        MultiByteToWideChar(CP_UTF8, 0, login.c_str(), -1, name.data(), n);
    return copy_name(name, buffer, size);
}

BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size)
{
    WCHAR wide[257];
    DWORD count = 257;
    if (!GetUserNameW(wide, &count))
        return FALSE;
    char narrow[257 * 2];
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof(narrow), nullptr, nullptr);
    return copy_name(std::string(narrow, n > 0 ? n - 1 : 0), buffer, size);
}

} // extern "C"
