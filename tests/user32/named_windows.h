// A test's windows by letter, A to Z, so that logs and orders can be
// written as letters.
#ifndef VOLE_TESTS_USER32_NAMED_WINDOWS_H
#define VOLE_TESTS_USER32_NAMED_WINDOWS_H

#include <windows.h>

inline HWND named[26];

// The window of a letter.
inline HWND &win(char letter) { return named[letter - 'A']; }

// The letter of a window, or 0 for a window without one.
inline char letter_of(HWND h)
{
    for (int i = 0; i < 26; i++)
        if (named[i] && named[i] == h)
            return static_cast<char>('A' + i);
    return 0;
}

// Destroys the windows that are still there, the last letter first, and
// forgets every letter.
inline void destroy_named()
{
    for (int i = 25; i >= 0; i--)
        if (named[i]) {
            if (IsWindow(named[i]))
                DestroyWindow(named[i]);
            named[i] = 0;
        }
}

#endif
