// String resources.  A string table is stored in blocks of 16 strings:
// block (id / 16) + 1 holds the ids 16 * (block - 1) to 16 * (block - 1) + 15,
// each as a WORD length followed by that many UTF-16 characters, with no
// terminating NUL; a string that is not defined has the length 0.
#include <windows.h>

#include "../common/layer.h"
#include "../common/resource_format.h"

namespace {

// Finds string `id` of a module: its characters and their count.  False
// when the string's block is missing (the last error says why) or damaged
// (ERROR_INVALID_DATA).
bool find_string(HINSTANCE instance, UINT id, const WCHAR *&text, int &length)
{
    WORD index = LOWORD(id);
    HRSRC block = FindResourceA(instance, MAKEINTRESOURCEA((index >> 4) + 1), RT_STRING);
    if (!block)
        return false;
    DWORD size = SizeofResource(instance, block);
    HGLOBAL data = LoadResource(instance, block);
    const void *p = data ? LockResource(data) : nullptr;
    if (!p)
        return false;
    if (!resource_format::block_string(p, size, index & 15u, text, length)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

} // namespace

extern "C" int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size)
{
    if (!buffer || size < 0)
        return 0;
    const WCHAR *text = nullptr;
    int length = 0;
    bool found = find_string(instance, id, text, length);
    if (size == 0) {
        // The caller asks for a read-only pointer to the string itself.
        if (!found)
            return 0;
        *reinterpret_cast<const WCHAR **>(buffer) = text;
        return length;
    }
    int n = found ? (length < size - 1 ? length : size - 1) : 0;
    for (int i = 0; i < n; i++)
        buffer[i] = text[i];
    buffer[n] = 0;
    return n;
}

// The ANSI text of the string, in the ANSI code page: a character outside
// it becomes '?'.
extern "C" int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    const WCHAR *text = nullptr;
    int length = 0;
    bool found = find_string(instance, id, text, length);
    int n = found ? (length < size - 1 ? length : size - 1) : 0;
    for (int i = 0; i < n; i++)
        buffer[i] = layer_ansi_from_wide(text[i]);
    buffer[n] = 0;
    return n;
}
