// The name of the user: the host account that the process runs as.
#include <windows.h>

#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "layer_text.h"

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
    return copy_name(layer_wide_text(login_name().c_str()), buffer, size);
}

BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size)
{
    return copy_name(layer_ansi_text(layer_wide_text(login_name().c_str())), buffer, size);
}

} // extern "C"
