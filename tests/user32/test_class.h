// The one window class that most of the window manager's own tests need.
#ifndef VOLE_TESTS_USER32_TEST_CLASS_H
#define VOLE_TESTS_USER32_TEST_CLASS_H

#include <windows.h>

// Registers class `name` of the program with procedure `proc` and nothing
// else set.
inline bool register_test_class(const char *name, WNDPROC proc)
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = proc;
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpszClassName = name;
    return RegisterClassA(&cls) != 0;
}

#endif
