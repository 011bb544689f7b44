// A shared library with resources of its own: the program finds them
// through the library's HMODULE, and not through its own.
extern "C" __attribute__((visibility("default"))) int resource_library_anchor(void)
{
    return 1;
}
