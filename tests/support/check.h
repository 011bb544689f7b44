// A minimal check library for the project's own tests.  These tests are
// host-side programs: POSIX is allowed here.
#ifndef VOLE_TESTS_CHECK_H
#define VOLE_TESTS_CHECK_H

#include <stdio.h>
#include <string>

namespace check {

inline int failures = 0;
inline int passes = 0;

// Shows control characters, so that CR LF differences are visible.
inline std::string visible(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n";
        else if (c < 32 || c >= 127) {
            char buf[8];
            snprintf(buf, sizeof(buf), "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// 16-bit text as ASCII, every other character as \uXXXX.
inline std::string visible16(const std::u16string &s)
{
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            char buf[12];
            snprintf(buf, sizeof(buf), "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

inline bool that(bool condition, const char *file, int line, const std::string &what)
{
    if (condition) {
        passes++;
        return true;
    }
    failures++;
    fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what.c_str());
    return false;
}

inline bool equal_text(const std::string &actual, const std::string &expected, const char *file, int line,
                       const std::string &what)
{
    if (actual == expected) {
        passes++;
        return true;
    }
    failures++;
    fprintf(stderr, "%s:%d: check failed: %s\n--- expected\n%s\n--- actual\n%s\n---\n", file, line, what.c_str(),
            visible(expected).c_str(), visible(actual).c_str());
    return false;
}

// The closing line that the test runner prints; the exit code follows it.
inline int summary(const char *name)
{
    printf("%s: %d passed, %d failed\n", name, passes, failures);
    return failures ? 1 : 0;
}

} // namespace check

#define CHECK(cond) check::that((cond), __FILE__, __LINE__, #cond)
#define CHECK_MSG(cond, what) check::that((cond), __FILE__, __LINE__, (what))
#define CHECK_TEXT(actual, expected, what) check::equal_text((actual), (expected), __FILE__, __LINE__, (what))

#endif
