// The per-thread last-error value, kept apart from errno.
#include <windows.h>

#include "kernel32_private.h"

// Each thread starts at 0 and sees only its own value, so a failure in one thread can't overwrite
// the error another is about to read.
__thread DWORD layer_last_error = 0;

extern "C" DWORD WINAPI GetLastError(void)
{
    return layer_last_error;
}

extern "C" void WINAPI SetLastError(DWORD error)
{
    layer_last_error = error;
}

// Several host errors share one code, so the mapping can't be reversed: EACCES, EPERM and EROFS
// all give ERROR_ACCESS_DENIED. An unlisted error becomes ERROR_GEN_FAILURE, never success.
// Callers that need another code for the same errno must choose it before coming here.
DWORD error_from_errno(int err)
{
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY: return ERROR_BUSY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ETIMEDOUT: return ERROR_SEM_TIMEOUT;
    default: return ERROR_GEN_FAILURE;
    }
}

void set_error_from_errno(int err)
{
    layer_last_error = error_from_errno(err);
}
