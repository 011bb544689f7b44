/* Window class tests: registering a wide class locally and globally, the
   styles of the predefined system classes, and which registration
   GetClassInfoA and CreateWindowExA pick when one class name is registered
   under several module instances (real and made up), globally and
   locally, and over the system classes "BUTTON" and "EDIT".

   The made-up instances are only keys: nothing ever reads through them. */
#include <string.h>

#include <windows.h>

#include "test.h"

// Going through ULONG_PTR widens the number to pointer size before it becomes a handle.
#define FAKE_INSTANCE(value) ((HINSTANCE)(ULONG_PTR)(value))

// Every class these tests register uses this procedure, so their windows have default behaviour
// only and the results depend on the registration alone.
static LRESULT WINAPI class_test_proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

/* "TestClass" registered under `hInstance`, locally or globally: its
   extra bytes, its name, what GetClassInfoW reports, and unregistering it
   while and after a window of it exists. */
static void check_class_registration(HINSTANCE hInstance, BOOL global)
{
    static const WCHAR className[] = u"TestClass";
    static const WCHAR winName[] = u"WinClassTest";
    WNDCLASSW cls, wc;
    ATOM classatom;
    HWND hTestWnd;
    LONG i;
    WCHAR str[40];

    memset(&cls, 0, sizeof(cls));
    // The flag changes nothing but this style bit, so the local and global runs differ only in how
    // the class can be looked up and what that lookup reports.
    cls.style = CS_HREDRAW | CS_VREDRAW | (global ? CS_GLOBALCLASS : 0);
    cls.lpfnWndProc = class_test_proc;
    // Sixteen bytes hold four 32-bit values, at offsets 0, 4, 8 and 12, which the loops below step
    // through.
    cls.cbClsExtra = 16;
    cls.cbWndExtra = 12;
    cls.hInstance = hInstance;
    cls.hIcon = LoadIconW(0, (LPCWSTR)IDI_APPLICATION);
    cls.hCursor = LoadCursorW(0, (LPCWSTR)IDC_ARROW);
    cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    cls.lpszMenuName = 0;
    cls.lpszClassName = className;

    // Where the wide call is not implemented, nothing was registered, so there is nothing to test
    // or clean up. Any other failure is reported by the check that follows.
    classatom = RegisterClassW(&cls);
    if (!classatom && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
        return;
    ok(classatom != 0, "failed to register class\n");

    ok(!RegisterClassW(&cls), "RegisterClass of the same class should fail for the second time\n");

    // The class extra bytes are reached through a window handle, so a window has to exist before
    // they can be read or set. The same window later keeps the class from being unregistered.
    hTestWnd = CreateWindowExW(0, className, winName, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, CW_USEDEFAULT,
                               0, CW_USEDEFAULT, 0, 0, 0, hInstance, 0);
    ok(hTestWnd != 0, "Failed to create window\n");

    /* The class extra bytes start zeroed. */
    for (i = 0; i < cls.cbClsExtra; i += 4) {
        // A return of 0 can mean a stored zero or a failed call. Clearing the last error first
        // lets the next check tell the two apart.
        SetLastError(0);
        ok(!GetClassLongW(hTestWnd, i), "GetClassLongW initial value nonzero!\n");
        ok(!GetLastError(), "GetClassLongW failed!\n");
    }

    /* Setting them returns the previous value. */
    for (i = 0; i < cls.cbClsExtra; i += 4) {
        SetLastError(0);
        // Offsets 0, 4, 8 and 12 receive 1, 2, 3 and 4. Since the values differ, a write that
        // lands in the wrong slot shows up when they are read back.
        ok(!SetClassLongW(hTestWnd, i, i / 4 + 1), "GetClassLongW(%ld) initial value nonzero!\n", i);
        ok(!GetLastError(), "SetClassLongW(%ld) failed!\n", i);
    }

    // Reading back in a separate loop, after all four writes, also shows that no write disturbed a
    // neighbour: offset 8 must still hold 3 after offset 12 was set to 4.
    for (i = 0; i < cls.cbClsExtra; i += 4) {
        SetLastError(0);
        ok(GetClassLongW(hTestWnd, i) == (DWORD)(i / 4 + 1), "GetClassLongW value doesn't match what was set!\n");
        ok(!GetLastError(), "GetClassLongW failed!\n");
    }

    // The size is passed in characters, here 40, not in bytes. The returned length leaves out the
    // terminator, as lstrlenW does, so both sides are 9 for "TestClass".
    ok(GetClassNameW(hTestWnd, str, sizeof(str) / sizeof(str[0])) == lstrlenW(className),
       "GetClassName returned incorrect length\n");
    // The lookups below use str as the class name, so they depend on this text being right.
    ok(!lstrcmpW(className, str), "GetClassName returned incorrect name for this window's class\n");

    memset(&wc, 0, sizeof(wc));
    BOOL found = GetClassInfoW(hInstance, str, &wc);
    if (!found) {
        ok(FALSE, "GetClassInfo (hinstance) failed!\n");
    } else {
        // On success GetClassInfoW returns the class atom in its BOOL result, so it can be
        // compared with what RegisterClassW returned.
        ok((ATOM)found == classatom, "class atom did not match\n");
        ok(wc.cbClsExtra == cls.cbClsExtra, "cbClsExtra did not match\n");
        ok(wc.cbWndExtra == cls.cbWndExtra, "cbWndExtra did not match\n");
        ok(wc.hbrBackground == cls.hbrBackground, "hbrBackground did not match\n");
        ok(wc.hCursor == cls.hCursor, "hCursor did not match\n");
        ok(wc.hInstance == cls.hInstance, "hInstance did not match\n");
    }

    // Cleared again so that values left by the first lookup cannot satisfy the checks of the
    // second.
    memset(&wc, 0, sizeof(wc));
    if (global) {
        // A null instance finds the class only if it is global. The fields must match as before,
        // except that hInstance comes back null instead of naming the module that registered it.
        found = GetClassInfoW(0, str, &wc);
        if (!found) {
            ok(FALSE, "GetClassInfo (0) failed for global class!\n");
        } else {
            ATOM atom = (ATOM)found;
            ok(atom == classatom, "class atom did not match %x != %x\n", atom, classatom);
            ok(wc.cbClsExtra == cls.cbClsExtra, "cbClsExtra did not match %x!=%x\n", wc.cbClsExtra,
               cls.cbClsExtra);
            ok(wc.cbWndExtra == cls.cbWndExtra, "cbWndExtra did not match %x!=%x\n", wc.cbWndExtra,
               cls.cbWndExtra);
            ok(wc.hbrBackground == cls.hbrBackground, "hbrBackground did not match %p!=%p\n", wc.hbrBackground,
               cls.hbrBackground);
            ok(wc.hCursor == cls.hCursor, "hCursor did not match %p!=%p\n", wc.hCursor, cls.hCursor);
            ok(!wc.hInstance, "hInstance not zero for global class %p\n", wc.hInstance);
        }
    } else {
        ok(!GetClassInfoW(0, str, &wc), "GetClassInfo (0) succeeded for local class!\n");
    }

    // This must be tried while the window still exists. The refusal leaves the class registered,
    // so the same call can succeed once the window is destroyed.
    ok(!UnregisterClassW(className, hInstance), "Unregister class succeeded with window existing\n");

    ok(DestroyWindow(hTestWnd), "DestroyWindow() failed!\n");

    // This also frees the name "TestClass", which the next call of this function registers again.
    ok(UnregisterClassW(className, hInstance), "UnregisterClass() failed\n");
}

/* One row of the system class table: bits of `optional` may be missing. */
struct system_class_row {
    const char *name;
    // When FALSE, a failed lookup passes; if the class does exist, its style is still checked.
    BOOL must_exist;
    // The full set of bits the class may have. A bit outside it is an error, and so is a missing
    // one unless `optional` lists it.
    DWORD style;
    DWORD optional;
    BOOL todo_vole;
};

// For example, "ListBox" passes with CS_DBLCLKS alone or together with CS_PARENTDC, but fails
// without CS_DBLCLKS or with CS_HREDRAW added.
static const struct system_class_row system_classes[] = {
    {"Button", TRUE, CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, FALSE},
    {"ComboBox", TRUE, CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, FALSE},
    {"Edit", TRUE, CS_PARENTDC | CS_DBLCLKS, 0, FALSE},
    {"ListBox", TRUE, CS_PARENTDC | CS_DBLCLKS, CS_PARENTDC, FALSE},
    {"MDIClient", TRUE, 0, 0, FALSE},
    {"ScrollBar", TRUE, CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, FALSE},
    {"Static", TRUE, CS_PARENTDC | CS_DBLCLKS, 0, FALSE},
    {"ComboLBox", TRUE, CS_SAVEBITS | CS_DBLCLKS, 0, FALSE},
    {"DDEMLEvent", FALSE, 0, 0, FALSE},
    {"Message", FALSE, 0, 0, FALSE},
    {"#32768", TRUE, CS_DROPSHADOW | CS_SAVEBITS | CS_DBLCLKS, CS_DROPSHADOW, FALSE},
    {"#32769", TRUE, CS_DBLCLKS, 0, FALSE},
    {"#32770", TRUE, CS_SAVEBITS | CS_DBLCLKS, 0, FALSE},
    {"#32771", TRUE, CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW, 0, TRUE},
    {"#32772", TRUE, 0, 0, FALSE},
};

// Compares the style in both directions. Bits of `style` that the class lacks count as missing
// unless `ignore` holds them, and bits of the class outside `style` count as extra. For "#32768",
// a class without CS_DROPSHADOW passes because that bit is ignored, while one without CS_SAVEBITS
// fails the first check.
static void check_system_class_style(const char *name, BOOL must_exist, DWORD style, DWORD ignore)
{
    WNDCLASSA wc;

    memset(&wc, 0, sizeof(wc));
    // The null instance reaches the system classes without naming a module.
    if (GetClassInfoA(0, name, &wc)) {
        ok(!(~wc.style & style & ~ignore), "System class %s is missing bits %x (%08x/%08x)\n", name,
           (unsigned)(~wc.style & style), wc.style, (unsigned)style);
        ok(!(wc.style & ~style), "System class %s has extra bits %x (%08x/%08x)\n", name,
           (unsigned)(~style & wc.style), wc.style, (unsigned)style);
    } else {
        ok(!must_exist, "System class %s does not exist\n", name);
    }
}

static void check_system_classes(void)
{
    size_t i;

    for (i = 0; i < sizeof(system_classes) / sizeof(system_classes[0]); i++) {
        const struct system_class_row *row = &system_classes[i];
        // Both branches make the same call with the same arguments; a change to one belongs in the
        // other too. Of the present rows, "#32771" takes this one.
        if (row->todo_vole) {
            todo("vole") check_system_class_style(row->name, row->must_exist, row->style, row->optional);
        } else {
            check_system_class_style(row->name, row->must_exist, row->style, row->optional);
        }
    }
}

/* GetClassInfoA(inst, name) finds a class whose menu name is the marker
   `menu_name`, which tells which registration it found. */
static void expect_class_menu_marker(HINSTANCE inst, const char *name, const char *menu_name)
{
    WNDCLASSA wc;
    BOOL found;

    memset(&wc, 0, sizeof(wc));
    found = GetClassInfoA(inst, name, &wc);
    ok(found, "Class %s %p not found\n", name, inst);
    if (found) {
        // strcmp needs two real strings, so the text is compared only when both are present.
        // Otherwise the check passes only if both are null, and a marker on one side alone is a
        // failure.
        if (wc.lpszMenuName && menu_name)
            ok(!strcmp(menu_name, wc.lpszMenuName), "Wrong name %s/%s for class %s %p\n", wc.lpszMenuName,
               menu_name, name, inst);
        else
            ok(!menu_name == !wc.lpszMenuName, "Wrong name %p/%p for class %s %p\n", wc.lpszMenuName, menu_name,
               name, inst);
    }
}

/* The instance GetClassInfoA reports for `inst`, and the module of a
   window created with `inst`. */
static void expect_class_instance(const char *name, HINSTANCE inst, HINSTANCE info_inst, HINSTANCE gcl_inst)
{
    // Two answers are compared because they can differ. For a global class registered by the main
    // module and asked for with another instance, GetClassInfoA reports the instance that was
    // asked, while GCL_HMODULE reports the main module.
    WNDCLASSA wc;
    HWND hwnd;

    /* Zeroed, so that a failed lookup compares a known value. */
    memset(&wc, 0, sizeof(wc));
    ok(GetClassInfoA(inst, name, &wc), "Couldn't find class %s inst %p\n", name, inst);
    ok(wc.hInstance == info_inst, "Wrong info instance %p/%p for class %s\n", wc.hInstance, info_inst, name);
    hwnd = CreateWindowExA(0, name, "test_window", 0, 0, 0, 0, 0, 0, 0, inst, 0);
    ok(hwnd != NULL, "Couldn't create window for class %s inst %p\n", name, inst);
    // GCL_HMODULE is read through the window but belongs to its class, so it shows which
    // registration CreateWindowExA picked.
    ok((HINSTANCE)GetClassLongA(hwnd, GCL_HMODULE) == gcl_inst, "Wrong GCL instance %p/%p for class %s\n",
       (HINSTANCE)GetClassLongA(hwnd, GCL_HMODULE), gcl_inst, name);
    // A window left open would make a later UnregisterClassA of its class fail.
    DestroyWindow(hwnd);
}

/* RegisterClassA fails with `error`. */
static void expect_register_failure(const WNDCLASSA *cls, const char *message, DWORD error)
{
    // The text is passed as an argument to "%s", so a percent sign in it would be printed and not
    // taken as a format.
    ok(!RegisterClassA(cls), "%s", message);
    ok(GetLastError() == error, "Wrong error code %ld\n", GetLastError());
}

/* A window of "__test__" created with a null instance: the module of the
   class that the lookup took. */
static void expect_null_window_module(HINSTANCE expected, const char *message)
{
    // The name is spelled out here and has to stay the same as `name` in check_class_instances.
    HWND hwnd = CreateWindowExA(0, "__test__", "test_window", 0, 0, 0, 0, 0, 0, 0, NULL, 0);
    ok((HINSTANCE)GetClassLongA(hwnd, GCL_HMODULE) == expected, "%s", message);
    DestroyWindow(hwnd);
}

// One long sequence in which the steps build on the registrations left by earlier ones, so moving
// a step changes what later lookups find. cls is reused throughout: a step sets just the fields
// that change, and the others, CS_GLOBALCLASS among them, carry over. The menu name is set as a
// marker that tells registrations of the same class name apart.
static void check_class_instances(void)
{
    const HINSTANCE main_module = GetModuleHandleA(NULL);
    const HINSTANCE kernel32 = GetModuleHandleA("kernel32");
    const HINSTANCE user32 = GetModuleHandleA("user32");
    const HINSTANCE deadbeef = FAKE_INSTANCE(0xdeadbeef);
    const HINSTANCE dummy = FAKE_INSTANCE(0x12345678);
    const HINSTANCE other = FAKE_INSTANCE(0x87654321);
    const char *name = "__test__";
    WNDCLASSA cls, wc;
    HWND hwnd;

    memset(&cls, 0, sizeof(cls));
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = class_test_proc;
    cls.cbClsExtra = 0;
    cls.cbWndExtra = 0;
    cls.lpszClassName = name;

    /* Local classes: one name under several modules. */
    cls.lpszMenuName = "main_module";
    // This registration stays in place through the local class steps, with its module changed
    // several times, until it is unregistered before the null instance is registered.
    cls.hInstance = main_module;
    ok(RegisterClassA(&cls), "Failed to register local class for main module\n");
    expect_class_menu_marker(main_module, name, "main_module");
    expect_class_instance(name, main_module, main_module, main_module);

    cls.lpszMenuName = "kernel32";
    cls.hInstance = kernel32;
    ok(RegisterClassA(&cls), "Failed to register local class for kernel32\n");
    expect_class_menu_marker(kernel32, name, "kernel32");
    // The second registration must not hide the first: each module still finds its own class.
    expect_class_menu_marker(main_module, name, "main_module");
    expect_class_instance(name, kernel32, kernel32, kernel32);
    // Removing the kernel32 class lets the next step register the same cls again and test whether
    // the name is still free for that module.
    ok(UnregisterClassA(name, kernel32), "Unregister failed for kernel32\n");

    /* A style of CS_GLOBALCLASS set later does not make the class global. */
    hwnd = CreateWindowExA(0, name, "test", 0, 0, 0, 0, 0, 0, 0, main_module, 0);
    // Class values are changed through a window, but they apply to the class itself. This window
    // therefore stays open as the way to reach the main module's class until its module has been
    // restored.
    SetClassLongA(hwnd, GCL_STYLE, CS_GLOBALCLASS);
    // Success here shows that the name is still free for another module. A class that had really
    // become global would make this fail with ERROR_CLASS_ALREADY_EXISTS, as the global steps
    // further down expect.
    ok(RegisterClassA(&cls), "Failed to register local class for kernel32\n");
    expect_class_menu_marker(kernel32, name, "kernel32");
    expect_class_menu_marker(main_module, name, "main_module");
    expect_class_instance(name, kernel32, kernel32, kernel32);
    expect_class_instance(name, main_module, main_module, main_module);
    ok(UnregisterClassA(name, kernel32), "Unregister failed for kernel32\n");

    /* The class's module changed to 0: not found with a null instance. */
    SetClassLongA(hwnd, GCL_HMODULE, 0);
    ok(RegisterClassA(&cls), "Failed to register local class for kernel32\n");
    expect_class_menu_marker(kernel32, name, "kernel32");
    expect_class_instance(name, kernel32, kernel32, kernel32);
    memset(&wc, 0, sizeof(wc));
    // Neither registration answers: the kernel32 class is local to its module, and a module of 0
    // does not act as a match for a null instance.
    ok(!GetClassInfoA(0, name, &wc), "Class found with null instance\n");
    ok(UnregisterClassA(name, kernel32), "Unregister failed for kernel32\n");

    /* Changed to user32's: found with a null instance, and as user32's. */
    SetClassLongA(hwnd, GCL_HMODULE, (LONG)user32);
    ok(RegisterClassA(&cls), "Failed to register local class for kernel32\n");
    expect_class_menu_marker(kernel32, name, "kernel32");
    // The marker is still "main_module" because only the module value of that class was changed,
    // not its menu name.
    expect_class_menu_marker(user32, name, "main_module");
    expect_class_menu_marker(0, name, "main_module");
    expect_class_instance(name, kernel32, kernel32, kernel32);
    // For a class held under user32, the lookup reports a null instance, while the class itself
    // still reports user32.
    expect_class_instance(name, user32, 0, user32);
    // With a null instance the two calls pick different classes. GetClassInfoA finds the one now
    // held under user32 and reports 0, while CreateWindowExA takes the kernel32 class, which was
    // registered later.
    expect_class_instance(name, 0, 0, kernel32);
    ok(UnregisterClassA(name, kernel32), "Unregister failed for kernel32\n");

    /* Changed to a made-up instance, which then finds it. */
    SetClassLongA(hwnd, GCL_HMODULE, 0x12345678);
    // Unlike in the steps before, this kernel32 class is left registered, because the null
    // instance checks below need it as the second of three classes.
    ok(RegisterClassA(&cls), "Failed to register local class for kernel32\n");
    expect_class_menu_marker(kernel32, name, "kernel32");
    expect_class_menu_marker(dummy, name, "main_module");
    expect_class_instance(name, kernel32, kernel32, kernel32);
    expect_class_instance(name, dummy, dummy, dummy);
    memset(&wc, 0, sizeof(wc));
    ok(!GetClassInfoA(0, name, &wc), "Class found with null instance\n");

    /* A null instance at creation takes the newest local class. */
    cls.lpszMenuName = "deadbeef";
    cls.hInstance = deadbeef;
    cls.style = CS_HREDRAW | CS_VREDRAW;
    // Three local classes now share the name, from oldest to newest: the one moved to 0x12345678,
    // the one for kernel32 and the one for 0xdeadbeef. Unregistering the newest one at a time
    // makes the null instance fall back to deadbeef, then kernel32, then 0x12345678.
    ok(RegisterClassA(&cls), "Failed to register local class for deadbeef\n");
    expect_null_window_module(deadbeef, "Didn't get deadbeef class for null instance\n");
    ok(UnregisterClassA(name, deadbeef), "Unregister failed for deadbeef\n");
    expect_null_window_module(kernel32, "Didn't get kernel32 class for null instance\n");
    ok(UnregisterClassA(name, kernel32), "Unregister failed for kernel32\n");
    expect_null_window_module(dummy, "Didn't get 12345678 class for null instance\n");

    // The module has to be restored while the window is still open. Otherwise the next steps would
    // not find the class under the main module, neither for the expected name clash nor for
    // unregistering it.
    SetClassLongA(hwnd, GCL_HMODULE, (LONG)main_module);
    DestroyWindow(hwnd);

    /* A null instance registers for the main module. */
    cls.lpszMenuName = "null";
    cls.hInstance = 0;
    // The clash is with the main module's own class, which is still registered. It shows that the
    // null instance was taken as the main module.
    expect_register_failure(&cls, "Succeeded registering local class for null instance\n",
                            ERROR_CLASS_ALREADY_EXISTS);
    ok(UnregisterClassA(name, main_module), "Unregister failed for main module\n");
    ok(RegisterClassA(&cls), "Failed to register local class for null instance\n");
    // The marker "null" proves that this is the new registration and not the one just removed.
    expect_class_menu_marker(main_module, name, "null");
    expect_class_instance(name, main_module, main_module, main_module);
    memset(&wc, 0, sizeof(wc));
    // Registering with a null instance does not make the class visible to a null lookup: it is a
    // local class of the main module.
    ok(!GetClassInfoA(0, name, &wc), "Class found with null instance\n");
    ok(GetLastError() == ERROR_CLASS_DOES_NOT_EXIST, "Wrong error code %ld\n", GetLastError());
    // Unregistering treats null the same way, and so removes the main module's class.
    ok(UnregisterClassA(name, 0), "Unregister failed for null instance\n");

    /* Global classes.  user32's own instance is refused. */
    cls.lpszMenuName = "user32";
    cls.hInstance = user32;
    expect_register_failure(&cls, "Succeeded registering local class for user32\n", ERROR_INVALID_PARAMETER);
    // The bit stays set in cls until the local "BUTTON" classes are registered, so the
    // registrations up to there ask for a global class.
    cls.style |= CS_GLOBALCLASS;
    expect_register_failure(&cls, "Succeeded registering global class for user32\n", ERROR_INVALID_PARAMETER);

    /* A global class is unregistered with any instance. */
    cls.hInstance = main_module;
    ok(RegisterClassA(&cls), "Failed to register global class for main module\n");
    // The class was registered by the main module, yet user32's instance removes it, because the
    // instance does not matter for a global class.
    ok(UnregisterClassA(name, user32), "Unregister failed for user32\n");

    cls.lpszMenuName = "main_module";
    ok(RegisterClassA(&cls), "Failed to register global class for main module\n");
    cls.lpszMenuName = "kernel32";
    cls.hInstance = kernel32;
    // cls still has CS_GLOBALCLASS, so this is a second global class of the same name. It is
    // refused although the module differs.
    expect_register_failure(&cls, "Succeeded registering local class for kernel32\n", ERROR_CLASS_ALREADY_EXISTS);

    /* Without CS_GLOBALCLASS in its style it is still global: every
       instance finds it, and it reports the instance that was asked. */
    hwnd = CreateWindowExA(0, name, "test", 0, 0, 0, 0, 0, 0, 0, main_module, 0);
    SetClassLongA(hwnd, GCL_STYLE, 0);
    expect_register_failure(&cls, "Succeeded registering local class for kernel32\n", ERROR_CLASS_ALREADY_EXISTS);
    expect_class_menu_marker(main_module, name, "main_module");
    expect_class_menu_marker(kernel32, name, "main_module");
    expect_class_menu_marker(0, name, "main_module");
    expect_class_menu_marker(dummy, name, "main_module");
    expect_class_instance(name, main_module, main_module, main_module);
    // The lookup repeats the made-up instance it was asked with, while the window's class still
    // names the module that registered it.
    expect_class_instance(name, deadbeef, deadbeef, main_module);

    // Changing the module alters just what GCL_HMODULE returns. Lookups go on reporting the
    // instance they were asked with.
    SetClassLongA(hwnd, GCL_HMODULE, 0xdeadbeef);
    expect_class_instance(name, main_module, main_module, deadbeef);
    expect_class_instance(name, deadbeef, deadbeef, deadbeef);
    // The window has to go first, or the class could not be unregistered.
    DestroyWindow(hwnd);
    // `other` has registered nothing, yet it removes the global class. The second attempt fails
    // because there was a single registration under this name.
    ok(UnregisterClassA(name, other), "Unregister failed for main module global\n");
    ok(!UnregisterClassA(name, other), "Unregister succeeded the second time\n");
    ok(GetLastError() == ERROR_CLASS_DOES_NOT_EXIST, "Wrong error code %ld\n", GetLastError());

    cls.hInstance = dummy;
    ok(RegisterClassA(&cls), "Failed to register global class for dummy instance\n");
    // A made-up instance can own a global class as well: the main module finds it, and GCL_HMODULE
    // gives 0x12345678.
    expect_class_instance(name, main_module, main_module, dummy);
    expect_class_instance(name, deadbeef, deadbeef, dummy);
    ok(UnregisterClassA(name, other), "Unregister failed for main module global\n");

    /* System class names: never global again, but local for a module. */
    cls.lpszMenuName = "button_main_module";
    cls.lpszClassName = "BUTTON";
    cls.hInstance = main_module;
    // cls still has CS_GLOBALCLASS here, so the request competes with the existing system class
    // and fails for either module.
    expect_register_failure(&cls, "Succeeded registering global button class for main module\n",
                            ERROR_CLASS_ALREADY_EXISTS);
    cls.hInstance = kernel32;
    expect_register_failure(&cls, "Succeeded registering global button class for kernel32\n",
                            ERROR_CLASS_ALREADY_EXISTS);

    // Without the bit the same name is accepted, since a local class may stand beside a system
    // class of that name.
    cls.style &= ~CS_GLOBALCLASS;
    cls.lpszMenuName = "button_main_module";
    cls.hInstance = main_module;
    ok(RegisterClassA(&cls), "Failed to register local button class for main module\n");
    // The marker shows that the module's local class is found ahead of the system class.
    expect_class_menu_marker(main_module, "BUTTON", "button_main_module");
    cls.lpszMenuName = "button_kernel32";
    cls.hInstance = kernel32;
    ok(RegisterClassA(&cls), "Failed to register local button class for kernel32\n");
    expect_class_menu_marker(kernel32, "BUTTON", "button_kernel32");
    expect_class_menu_marker(main_module, "BUTTON", "button_main_module");
    ok(UnregisterClassA("BUTTON", kernel32), "Unregister failed for kernel32 button\n");
    // Both local classes must be gone before the next checks, so that "BUTTON" leads to the system
    // class again.
    ok(UnregisterClassA("BUTTON", main_module), "Unregister failed for main module button\n");

    /* The system class itself, and unregistering it for this process. */
    expect_class_instance("BUTTON", 0, 0, user32);
    expect_class_instance("BUTTON", deadbeef, deadbeef, user32);
    // Asking with user32 reports a null instance, just as asking with null does, whereas a made-up
    // instance is repeated back.
    expect_class_instance("BUTTON", user32, 0, user32);
    memset(&wc, 0, sizeof(wc));
    ok(GetClassInfoA(0, "BUTTON", &wc), "Button class not found with null instance\n");
    ok(GetClassInfoA(kernel32, "BUTTON", &wc), "Button class not found with kernel32\n");
    // A made-up instance is enough to unregister the system class. From here on the name can no
    // longer be looked up in this process, so anything that needs "BUTTON" has to run earlier.
    ok(UnregisterClassA("BUTTON", dummy), "Failed to unregister button\n");
    ok(!UnregisterClassA("BUTTON", other), "Unregistered button a second time\n");
    ok(GetLastError() == ERROR_CLASS_DOES_NOT_EXIST, "Wrong error code %ld\n", GetLastError());
    ok(!GetClassInfoA(0, "BUTTON", &wc), "Button still exists\n");
    ok(GetLastError() == ERROR_CLASS_DOES_NOT_EXIST, "Wrong error code %ld\n", GetLastError());

    /* A window of "EDIT" changes the module of the system class. */
    expect_class_instance("EDIT", deadbeef, deadbeef, user32);
    hwnd = CreateWindowExA(0, "EDIT", "test", 0, 0, 0, 0, 0, 0, 0, main_module, 0);
    SetClassLongA(hwnd, GCL_HMODULE, 0xdeadbeef);
    // As with the global class above, the changed module appears in GCL_HMODULE while the lookup
    // still reports the instance it was asked with.
    expect_class_instance("EDIT", dummy, dummy, deadbeef);
    /* The window stays; the program ends after the test. */
}

// The order matters. The two registration runs share one class name, and each frees it at the end.
// The system class styles are checked before check_class_instances, which unregisters "BUTTON" and
// changes the module of "EDIT"; class names ignore case, so the "Button" row would otherwise not
// be found.
extern "C" void class_entry(void)
{
    check_class_registration(GetModuleHandleA(NULL), FALSE);
    check_class_registration(GetModuleHandleA(NULL), TRUE);
    check_system_classes();
    check_class_instances();
}
