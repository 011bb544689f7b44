// Files: file handles over host descriptors, the standard handles,
// CreateFileA and the reads and writes on a handle.
//
// Path functions accept both '\' and '/' as separators.  A file handle
// owns a host descriptor, opened close-on-exec unless the handle is
// created inheritable.  The share mode is not enforced (the host has no
// such locks).  A new file gets mode 0666 less the umask, or 0444 with
// FILE_ATTRIBUTE_READONLY.
// Large files: 64-bit offsets and sizes under -m32.
#define _FILE_OFFSET_BITS 64
#include "objects.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32_private.h"
#include "layer_fd.h"

// The name is removed before the descriptor is closed; the host keeps an unlinked file's data
// until its last descriptor closes. A borrowed descriptor stays open.
file_object::~file_object()
{
    if (!delete_on_close.empty())
        unlink(delete_on_close.c_str());
    if (owns_fd && fd >= 0)
        close(fd);
}

// Only separators change: "C:\a\b" becomes "C:/a/b", which the host takes as a relative path. Null
// gives an empty string.
std::string host_path(const char *path)
{
    std::string out = path ? path : "";
    for (char &c : out)
        if (c == '\\')
            c = '/';
    return out;
}

// Standard handles.  Until SetStdHandle names others, they are handles
// over descriptors 0 to 2, made on first use; such a handle does not own
// its descriptor.
namespace {

// std_handle_set tells a slot never filled from one deliberately set to null. std_lock guards both
// arrays.
HANDLE std_handles[3];
bool std_handle_set[3];
std::mutex std_lock;

// The index is also the host descriptor number, which GetStdHandle relies on when it passes it to
// fcntl and layer_handle_for_fd.
int std_index(DWORD which)
{
    switch (which) {
    case STD_INPUT_HANDLE: return 0;
    case STD_OUTPUT_HANDLE: return 1;
    case STD_ERROR_HANDLE: return 2;
    default: return -1;
    }
}

} // namespace

extern "C" HANDLE WINAPI GetStdHandle(DWORD which)
{
    int i = std_index(which);
    if (i < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard<std::mutex> guard(std_lock);
    if (!std_handle_set[i]) {
        if (fcntl(i, F_GETFD) == -1)
            return nullptr; // no such descriptor: no standard handle
        std_handles[i] = layer_handle_for_fd(i, FALSE);
        // After a failure the slot stays unset, so the next call tries again.
        std_handle_set[i] = std_handles[i] != nullptr;
    }
    return std_handles[i];
}

// The handle is stored unchecked and the previous one is not closed. Null is accepted too, and
// GetStdHandle then returns null instead of making a handle over the descriptor.
extern "C" BOOL WINAPI SetStdHandle(DWORD which, HANDLE handle)
{
    int i = std_index(which);
    if (i < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(std_lock);
    std_handles[i] = handle;
    std_handle_set[i] = true;
    return TRUE;
}

int std_handle_fd(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return -1;
    // The last error is put back afterwards, so a handle that is not a file yields -1 without
    // disturbing it.
    DWORD error = GetLastError();
    int fd = layer_fd_of_handle(handle);
    SetLastError(error);
    return fd;
}

extern "C" HANDLE layer_handle_for_fd(int fd, BOOL owns)
{
    file_object *file = new file_object(fd, owns != FALSE);
    HANDLE handle = insert_handle(file);
    if (!handle) {
        // On failure the descriptor stays with the caller even when owns was TRUE, so ownership is
        // dropped before the release can run the destructor.
        file->owns_fd = false;
        release(file);
    }
    return handle;
}

// The result is borrowed: the file object keeps its ownership, so the caller must not close the
// descriptor or use it after the handle is closed.
extern "C" int layer_fd_of_handle(HANDLE handle)
{
    file_object *file = lookup_as<file_object>(handle, object_kind::file);
    if (!file)
        return -1;
    int fd = file->fd;
    release(file);
    return fd;
}

// Closes the handle but leaves fd open for the caller. Ownership is dropped only if the object
// still holds that same descriptor; otherwise the handle closes in the ordinary way.
extern "C" void layer_close_handle_of_fd(HANDLE handle, int fd)
{
    file_object *file = lookup_as<file_object>(handle, object_kind::file);
    if (file) {
        std::lock_guard<std::mutex> guard(objects().lock);
        if (file->fd == fd)
            file->owns_fd = false;
    }
    if (file)
        release(file);
    CloseHandle(handle);
}

// Sets the last error for a failed operation on a path: a missing file
// whose directory is missing too is a missing path, as on the platform.
void set_error_for_path(int err, const std::string &path)
{
    // For "/a/b/c.txt" a missing "/a/b" gives ERROR_PATH_NOT_FOUND, while an existing one gives
    // ERROR_FILE_NOT_FOUND. A bare name or one directly under the root skips the test. The error
    // comes in as a parameter because stat can overwrite errno.
    if (err == ENOENT) {
        size_t slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            struct stat st;
            if (stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                SetLastError(ERROR_PATH_NOT_FOUND);
                return;
            }
        }
    }
    if (err == EISDIR) {
        SetLastError(ERROR_ACCESS_DENIED);
        return;
    }
    set_error_from_errno(err);
}

extern "C" HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes,
                                     DWORD creation, DWORD flags, HANDLE template_file)
{
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = host_path(name);
    bool read = (access & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE)) != 0;
    bool write = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    int base = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    // With neither access asked for, O_PATH yields a descriptor that serves fstat but not reading
    // or writing; ReadFile and WriteFile then report ERROR_ACCESS_DENIED.
    if (!read && !write)
        base = O_PATH;
    if (!(attributes && attributes->bInheritHandle))
        base |= O_CLOEXEC;
    mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = -1;
    bool existed = false;
    switch (creation) {
    case CREATE_NEW:
        fd = open(path.c_str(), base | O_CREAT | O_EXCL, mode);
        if (fd < 0 && errno == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        break;
    case CREATE_ALWAYS:
    // The file can vanish between the two opens, so ENOENT from the second starts another round.
    // The limit also ends the loop for a dangling link, where the first open keeps reporting
    // EEXIST and the second ENOENT.
    case OPEN_ALWAYS:
        // First as a new file, so that the result tells whether it existed.
        for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
            fd = open(path.c_str(), base | O_CREAT | O_EXCL, mode);
            if (fd >= 0 || errno != EEXIST)
                break;
            fd = open(path.c_str(), base | (creation == CREATE_ALWAYS ? O_TRUNC : 0));
            if (fd >= 0)
                existed = true;
            else if (errno != ENOENT)
                break;
        }
        break;
    case OPEN_EXISTING:
        fd = open(path.c_str(), base);
        break;
    case TRUNCATE_EXISTING:
        // O_TRUNC has no defined effect on a descriptor opened only for reading, so write access
        // is required first.
        if (!write) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        fd = open(path.c_str(), base | O_TRUNC);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (fd < 0) {
        set_error_for_path(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // Testing the open descriptor rather than the path judges the very object that was opened,
    // even if the name has since changed.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        // A directory opens only with backup semantics.
        if (!(flags & FILE_FLAG_BACKUP_SEMANTICS)) {
            close(fd);
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
    }
    // From here the object owns the descriptor, so the failure path below releases the object and
    // must not close fd itself.
    file_object *file = new file_object(fd, true);
    if (flags & FILE_FLAG_DELETE_ON_CLOSE)
        file->delete_on_close = path;
    HANDLE handle = insert_handle(file);
    if (!handle) {
        release(file);
        return INVALID_HANDLE_VALUE;
    }
    // Success sets the last error too: a caller of CREATE_ALWAYS or OPEN_ALWAYS learns from
    // ERROR_ALREADY_EXISTS that the file was there before.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

namespace {

// Callers must pair each non-null result with a release, on their error paths as well.
file_object *file_of(HANDLE handle)
{
    return lookup_as<file_object>(handle, object_kind::file);
}

} // namespace

// End of file is success with a short count: asking for 16 bytes of a 10-byte file reads 10, then
// 0, and returns TRUE with 10. The overlapped argument is ignored and the call blocks.
extern "C" BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read_count, LPVOID overlapped)
{
    if (read_count)
        *read_count = 0;
    file_object *file = file_of(handle);
    if (!file)
        return FALSE;
    struct stat st;
    bool regular = fstat(file->fd, &st) == 0 && S_ISREG(st.st_mode);
    char *out = static_cast<char *>(buffer);
    DWORD done = 0;
    BOOL ok = TRUE;
    while (done < count) {
        ssize_t n = ::read(file->fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The object was found, so EBADF here means its descriptor was not opened for reading:
            // an access error, not a bad handle.
            set_error_from_errno(errno == EBADF ? EACCES : errno);
            ok = FALSE;
            break;
        }
        done += static_cast<DWORD>(n);
        // A pipe or terminal returns what it has; a file reads until its end.
        if (n == 0 || !regular)
            break;
    }
    release(file);
    if (read_count)
        *read_count = done;
    return ok;
}

// Unlike ReadFile, this continues after a short transfer on pipes and terminals too, until all
// bytes are written or an error occurs. After an error, written still tells how many bytes went
// out.
extern "C" BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD written, LPVOID overlapped)
{
    if (written)
        *written = 0;
    file_object *file = file_of(handle);
    if (!file)
        return FALSE;
    const char *data = static_cast<const char *>(buffer);
    DWORD done = 0;
    BOOL ok = TRUE;
    while (done < count) {
        ssize_t n = ::write(file->fd, data + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            set_error_from_errno(errno == EBADF ? EACCES : errno);
            ok = FALSE;
            break;
        }
        done += static_cast<DWORD>(n);
    }
    release(file);
    if (written)
        *written = done;
    return ok;
}

extern "C" DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD high)
{
    file_object *file = file_of(handle);
    if (!file)
        return INVALID_FILE_SIZE;
    struct stat st;
    int result = fstat(file->fd, &st);
    // The errno is saved first because the release may close the descriptor and change it.
    int err = errno;
    release(file);
    if (result != 0) {
        set_error_from_errno(err);
        return INVALID_FILE_SIZE;
    }
    // The size is split into halves: 5368709120 bytes give high 1 and a result of 0x40000000.
    unsigned long long size = static_cast<unsigned long long>(st.st_size);
    if (high)
        *high = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, so only the last error tells that valid
    // size from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

extern "C" DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG high, DWORD method)
{
    file_object *file = file_of(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // With high, distance is the unsigned low half: high -1 and distance -10 combine to -10.
    // Without it, distance is a signed 32-bit offset.
    long long offset = high ? (static_cast<long long>(*high) << 32) | static_cast<unsigned long>(distance) : distance;
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    DWORD result = INVALID_SET_FILE_POINTER;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        // The starting point is found first so that a target before the beginning gets its own
        // error: from position 10, a move of -20 gives -10 and ERROR_NEGATIVE_SEEK.
        off_t base = whence == SEEK_SET ? 0 : lseek(file->fd, 0, whence);
        if (base < 0) {
            set_error_from_errno(errno == ESPIPE ? EINVAL : errno);
        } else if (base + offset < 0) {
            SetLastError(ERROR_NEGATIVE_SEEK);
        } else {
            off_t position = lseek(file->fd, base + offset, SEEK_SET);
            if (position < 0) {
                set_error_from_errno(errno);
            } else {
                if (high)
                    *high = static_cast<LONG>(static_cast<unsigned long long>(position) >> 32);
                result = static_cast<DWORD>(position);
                // As in GetFileSize, a valid low half can equal the failure value, so success must
                // reset the last error.
                SetLastError(ERROR_SUCCESS);
            }
        }
    }
    release(file);
    return result;
}

// Waits in fsync until the host has passed the file's data to its device, so frequent calls are
// slow.
extern "C" BOOL WINAPI FlushFileBuffers(HANDLE handle)
{
    file_object *file = file_of(handle);
    if (!file)
        return FALSE;
    int result = fsync(file->fd);
    int err = errno;
    release(file);
    // Pipes and terminals have nothing to flush.
    if (result != 0 && err != EINVAL && err != EROFS) {
        set_error_from_errno(err);
        return FALSE;
    }
    return TRUE;
}
