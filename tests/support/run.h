// Runs a program with a chosen environment and collects what it wrote.
#ifndef VOLE_TESTS_RUN_H
#define VOLE_TESTS_RUN_H

#include <string>
#include <vector>

namespace run {

struct result {
    std::string out;   // standard output, byte for byte
    std::string err;   // standard error, byte for byte, less emulator lines
    int exit_code = -1; // the exit status, or -1
    int signal = 0;    // the signal that ended it, or 0
    bool timed_out = false;
};

struct options {
    std::vector<std::string> set_env;   // "NAME=value" entries added to the environment
    std::vector<std::string> unset_env; // names removed from the environment
    std::string input;                  // standard input
    std::string directory;              // working directory, or "" for the current one
    int timeout_ms = 60000;             // the program is killed after this
};

// Runs argv[0] (a path) with the arguments argv[1...].
result program(const std::vector<std::string> &argv, const options &opts = {});

// The text without the lines that a user-mode emulator (on a machine whose
// kernel runs no 32-bit programs) writes to standard error when a program
// it runs dies of a signal: "qemu: uncaught target signal 11 (...) - core
// dumped".  They are the machine's, not the program's.
std::string without_emulator_lines(const std::string &text);

} // namespace run

#endif
