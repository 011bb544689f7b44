/*
 * Moves whole files between disk and std::string in binary mode and lists directories. Readers
 * report failure through what they return, while the writer ends the process.
 */
#include "files.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

bool read_file(const std::string &path, std::string &data)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // Cleared only once the open has succeeded, so a failed open leaves the caller's string as it
    // was.
    data.clear();
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        data.append(buffer, n);
    fclose(f);
    return true;
}

std::string file_text(const std::string &path, const std::string &missing)
{
    std::string data;
    return read_file(path, data) ? data : missing;
}

void write_file(const std::string &path, const std::string &data, mode_t mode)
{
    FILE *f = fopen(path.c_str(), "wb");
    // fclose flushes the buffered bytes, so a full disk may show only there; chmod sets the mode
    // regardless of the umask.
    if (!f || fwrite(data.data(), 1, data.size(), f) != data.size() || fclose(f) != 0 ||
        chmod(path.c_str(), mode) != 0) {
        perror(path.c_str());
        exit(2);
    }
}

std::vector<std::string> directory_entries(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (struct dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}
