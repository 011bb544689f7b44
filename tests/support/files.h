// Whole-file reading and writing for the project's own tests.
#ifndef VOLE_TESTS_FILES_H
#define VOLE_TESTS_FILES_H

#include <sys/types.h>

#include <string>
#include <vector>

// Reads the file's bytes into data; false when it cannot be read.
bool read_file(const std::string &path, std::string &data);
// The file's bytes, or `missing` when it cannot be read.
std::string file_text(const std::string &path, const std::string &missing = "(missing file)");
// Writes the bytes and gives the file the mode; a set-up that cannot
// write its file ends the test program with exit code 2.
void write_file(const std::string &path, const std::string &data, mode_t mode = 0644);
// The names in the directory, without "." and ".."; none when it cannot
// be read.
std::vector<std::string> directory_entries(const std::string &dir);

#endif
