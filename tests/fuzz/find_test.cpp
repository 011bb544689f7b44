// The harness's find_test on any name: a test is found exactly when the
// name's last component, without a final source extension, is its name.
#include <string>

// The harness's own main would clash with libFuzzer's.
#define main harness_main
#include "../../harness/test.cpp"
#undef main

#include "fuzz.h"

static void no_test(void) {}

extern "C" const struct test_entry test_list[] = {
    {"rpc", no_test}, {"vartype", no_test}, {"msg", no_test}, {"a.cpp", no_test}, {"", no_test}, {0, 0},
};
extern "C" const char test_source_extension[] = ".cpp";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    std::string text = in.rest_bytes();
    std::string name = text.substr(0, text.find('\0'));
    const struct test_entry *found = find_test(name.c_str());

    std::string base = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".cpp") == 0)
        base.resize(base.size() - 4);
    const struct test_entry *expected = nullptr;
    for (const struct test_entry *t = test_list; t->name && !expected; t++)
        if (base == t->name)
            expected = t;
    FUZZ_CHECK(found == expected);
    return 0;
}
