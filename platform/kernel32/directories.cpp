// Directories, file attributes, listings, the current directory and
// temporary names.
//
// A symbolic link is reported as what it is, FILE_ATTRIBUTE_REPARSE_POINT,
// never as the file or directory it points to, so that a recursive delete
// that follows the listing never leaves the tree.  New directories get
// mode 0700.  Regular files report FILE_ATTRIBUTE_ARCHIVE, plus
// FILE_ATTRIBUTE_READONLY without the owner's write permission.
#define _FILE_OFFSET_BITS 64
#include "objects.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "kernel32_private.h"

void set_error_for_path(int err, const std::string &path);

namespace {

DWORD attributes_of(const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return FILE_ATTRIBUTE_REPARSE_POINT;
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes = FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISREG(st.st_mode))
        attributes = FILE_ATTRIBUTE_ARCHIVE;
    else
        attributes = FILE_ATTRIBUTE_SYSTEM;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

FILETIME filetime_of(const struct timespec &t)
{
    // 100 ns intervals since 1601-01-01.
    unsigned long long value = (static_cast<unsigned long long>(t.tv_sec) + 11644473600ULL) * 10000000ULL +
                               static_cast<unsigned long long>(t.tv_nsec) / 100;
    FILETIME ft = {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
    return ft;
}

void fill_find_data(WIN32_FIND_DATAA &data, const char *name, const struct stat &st)
{
    memset(&data, 0, sizeof(data));
    data.dwFileAttributes = attributes_of(st);
    data.ftCreationTime = filetime_of(st.st_mtim);
    data.ftLastAccessTime = filetime_of(st.st_atim);
    data.ftLastWriteTime = filetime_of(st.st_mtim);
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
        unsigned long long size = static_cast<unsigned long long>(st.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size);
    }
    snprintf(data.cFileName, sizeof(data.cFileName), "%s", name);
}

// Matches a name against a pattern with '*' (any run) and '?' (any one
// character).  As on the platform, a pattern ending in ".*" also matches
// a name without any dot, so "*.*" lists everything.
bool matches(const char *pattern, const char *name)
{
    if (!*pattern)
        return !*name;
    if (*pattern == '*') {
        while (*pattern == '*')
            pattern++;
        if (!*pattern)
            return true;
        for (const char *n = name;; n++) {
            if (matches(pattern, n))
                return true;
            if (!*n)
                return false;
        }
    }
    if (pattern[0] == '.' && pattern[1] == '*' && !pattern[2] && !*name)
        return true;
    if (!*name)
        return false;
    if (*pattern == '?' || *pattern == *name)
        return matches(pattern + 1, name + 1);
    return false;
}

} // namespace

extern "C" HANDLE WINAPI FindFirstFileA(LPCSTR pattern_text, LPWIN32_FIND_DATAA data)
{
    if (!pattern_text || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = host_path(pattern_text);
    size_t slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    find_object *find = new find_object;
    if (pattern.find_first_of("*?") == std::string::npos) {
        // One name: that entry alone.
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            set_error_for_path(errno, path);
            release(find);
            return INVALID_HANDLE_VALUE;
        }
        WIN32_FIND_DATAA entry;
        fill_find_data(entry, pattern.c_str(), st);
        find->entries.push_back(entry);
    } else {
        DIR *dir = opendir(directory.c_str());
        if (!dir) {
            int err = errno;
            release(find);
            SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : error_from_errno(err));
            return INVALID_HANDLE_VALUE;
        }
        while (struct dirent *d = readdir(dir)) {
            if (!matches(pattern.c_str(), d->d_name))
                continue;
            struct stat st;
            if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            WIN32_FIND_DATAA entry;
            fill_find_data(entry, d->d_name, st);
            find->entries.push_back(entry);
        }
        closedir(dir);
        // "." and ".." first, then by name.
        auto rank = [](const WIN32_FIND_DATAA &e) {
            return strcmp(e.cFileName, ".") == 0 ? 0 : strcmp(e.cFileName, "..") == 0 ? 1 : 2;
        };
        std::sort(find->entries.begin(), find->entries.end(), [&](const WIN32_FIND_DATAA &a, const WIN32_FIND_DATAA &b) {
            int ra = rank(a), rb = rank(b);
            return ra != rb ? ra < rb : strcmp(a.cFileName, b.cFileName) < 0;
        });
    }
    if (find->entries.empty()) {
        release(find);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = find->entries[0];
    find->next = 1;
    HANDLE handle = insert_handle(find);
    if (!handle) {
        release(find);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return handle;
}

extern "C" BOOL WINAPI FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data)
{
    find_object *find = lookup_as<find_object>(handle, object_kind::find);
    if (!find)
        return FALSE;
    BOOL ok = TRUE;
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        ok = FALSE;
    } else if (data) {
        *data = find->entries[find->next++];
    }
    release(find);
    return ok;
}

extern "C" BOOL WINAPI FindClose(HANDLE handle)
{
    find_object *find = lookup_as<find_object>(handle, object_kind::find);
    if (!find)
        return FALSE;
    release(find);
    return CloseHandle(handle);
}

extern "C" DWORD WINAPI GetFileAttributesA(LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    // A final separator would make the host look through a link.
    std::string path = host_path(name);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        set_error_for_path(errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributes_of(st);
}

extern "C" BOOL WINAPI DeleteFileA(LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = host_path(name);
    if (unlink(path.c_str()) != 0) {
        set_error_for_path(errno, path); // a directory: ERROR_ACCESS_DENIED
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = host_path(name);
    if (mkdir(path.c_str(), 0700) != 0) {
        int err = errno;
        SetLastError(err == ENOENT ? ERROR_PATH_NOT_FOUND : error_from_errno(err));
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL WINAPI RemoveDirectoryA(LPCSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = host_path(name);
    if (rmdir(path.c_str()) != 0) {
        int err = errno;
        if (err == ENOTDIR) {
            struct stat st;
            SetLastError(lstat(path.c_str(), &st) == 0 ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND);
        } else if (err == EEXIST) {
            SetLastError(ERROR_DIR_NOT_EMPTY);
        } else {
            set_error_for_path(err, path);
        }
        return FALSE;
    }
    return TRUE;
}

// Copies text into a caller's buffer by the platform's rule: the length
// without the terminator when it fits, else the size needed with it.
static DWORD copy_out(const std::string &text, LPSTR buffer, DWORD size)
{
    DWORD length = static_cast<DWORD>(text.size());
    if (!buffer || length >= size)
        return length + 1;
    memcpy(buffer, text.c_str(), length + 1);
    return length;
}

extern "C" DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd))) {
        set_error_from_errno(errno);
        return 0;
    }
    return copy_out(cwd, buffer, size);
}

extern "C" BOOL WINAPI SetCurrentDirectoryA(LPCSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host = host_path(path);
    if (chdir(host.c_str()) != 0) {
        int err = errno;
        SetLastError(err == ENOENT ? ERROR_FILE_NOT_FOUND : err == ENOTDIR ? ERROR_DIRECTORY : error_from_errno(err));
        return FALSE;
    }
    return TRUE;
}

// The directory for temporary files: TMP, then TEMP, then TMPDIR, then
// /tmp, made absolute, always ending with a separator.
extern "C" DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer)
{
    std::string path;
    for (const char *name : {"TMP", "TEMP", "TMPDIR"}) {
        const char *value = getenv(name);
        if (value && *value) {
            path = value;
            break;
        }
    }
    if (path.empty())
        path = "/tmp";
    if (path[0] != '/' && path[0] != '\\') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof(cwd)))
            path = std::string(cwd) + "/" + path;
    }
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    return copy_out(path, buffer, size);
}

// A temporary name: the path, a separator when it has none at its end, up
// to three characters of the prefix, the number in hexadecimal and ".tmp".
// With unique 0 the number is drawn from the system's random source and
// the file is created exclusively (never through an existing name or
// link, mode 0600); a taken number moves on to the next.  Otherwise the
// name is only formed.
extern "C" UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer)
{
    if (!path || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string base = path;
    if (base.empty() || (base.back() != '/' && base.back() != '\\'))
        base += '/';
    if (prefix)
        base.append(prefix, strnlen(prefix, 3));
    if (base.size() + 4 + 4 >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    auto form = [&](unsigned number) {
        char tail[16];
        snprintf(tail, sizeof(tail), "%X.tmp", number);
        return base + tail;
    };
    if (unique) {
        unique &= 0xFFFF;
        std::string name = form(unique);
        memcpy(buffer, name.c_str(), name.size() + 1);
        return unique;
    }
    unsigned short start = 0;
    if (getrandom(&start, sizeof(start), 0) != static_cast<ssize_t>(sizeof(start))) {
        SetLastError(ERROR_GEN_FAILURE);
        return 0;
    }
    unsigned number = start;
    for (unsigned tries = 0; tries < 0xFFFF; tries++, number = (number + 1) & 0xFFFF) {
        if (number == 0)
            number = 1;
        std::string name = form(number);
        int fd = open(host_path(name.c_str()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            memcpy(buffer, name.c_str(), name.size() + 1);
            SetLastError(ERROR_SUCCESS);
            return number;
        }
        if (errno != EEXIST) {
            int err = errno;
            SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_DIRECTORY : error_from_errno(err));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
