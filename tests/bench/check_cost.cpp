// What one passing check costs (test_set_location and test_ok through the
// `ok` macro, inside a test run) against a bare InterlockedIncrement on the
// same machine.  Not a CTest test: run it by hand as `check_bench bench`,
// optionally with a count of operations after the test name.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>

#include "test.h"

static volatile LONG counter;

static double ns_since(std::chrono::steady_clock::time_point start, long count)
{
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(count);
}

static void increments(long count)
{
    for (long i = 0; i < count; i++)
        InterlockedIncrement(&counter);
}

static void checks(long count)
{
    for (long i = 0; i < count; i++)
        ok(i >= 0, "check %ld\n", i);
}

extern "C" void bench_entry(void)
{
    char **argv;
    int argc = test_get_mainargs(&argv);
    long count = argc > 2 ? atol(argv[2]) : 2000000;
    if (count <= 0)
        count = 1;
    // Rounds of both, alternating, and the best of each: the figures least
    // disturbed by the rest of the machine, taken under the same conditions.
    double increment_ns = 1e30, check_ns = 1e30;
    for (int round = 0; round < 10; round++) {
        auto start = std::chrono::steady_clock::now();
        increments(count);
        double ns = ns_since(start, count);
        if (ns < increment_ns)
            increment_ns = ns;
        start = std::chrono::steady_clock::now();
        checks(count);
        ns = ns_since(start, count);
        if (ns < check_ns)
            check_ns = ns;
    }
    printf("InterlockedIncrement: %.2f ns per operation\n", increment_ns);
    printf("passing check:        %.2f ns per operation\n", check_ns);
    printf("ratio:                %.2f increments per check\n", check_ns / increment_ns);
}

extern "C" {
const struct test_entry test_list[] = {{"bench", bench_entry}, {0, 0}};
const char test_source_extension[] = ".cpp";
}
