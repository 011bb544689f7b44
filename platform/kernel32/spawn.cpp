// Child processes: CreateProcessA over posix_spawn, their handles, exit
// codes and termination.
//
// A child's end is seen by a watcher thread that waits on the child's
// pidfd, reaps it and signals the process object, so that process handles
// are waitable like every other object.
//
// Exit codes.  A normal exit gives its status; TerminateProcess gives the
// code it was called with; a death by signal gives the platform's
// exception code where one matches:
//   SIGSEGV, SIGBUS -> 0xC0000005 (access violation)
//   SIGILL          -> 0xC000001D (illegal instruction)
//   SIGFPE          -> 0xC0000094 (integer divide by zero)
//   SIGABRT         -> 3, as the C runtime's abort() ends a program
//   SIGINT          -> 0xC000013A (ended by Ctrl+C)
//   SIGTRAP         -> 0x80000003 (breakpoint)
//   any other       -> 0xC0000000 plus the signal number
#include "layer_fd.h"
#include "objects.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kernel32_private.h"

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

process_object::~process_object()
{
    if (pidfd >= 0)
        close(pidfd);
}

primary_thread_object::primary_thread_object(process_object *p) : kernel_object(object_kind::primary_thread), process(p)
{
    retain(p);
}

primary_thread_object::~primary_thread_object()
{
    release(process);
}

DWORD exit_code_from_signal(int sig)
{
    switch (sig) {
    case SIGSEGV:
    case SIGBUS: return STATUS_ACCESS_VIOLATION;
    case SIGILL: return STATUS_ILLEGAL_INSTRUCTION;
    case SIGFPE: return STATUS_INTEGER_DIVIDE_BY_ZERO;
    case SIGABRT: return 3;
    case SIGINT: return STATUS_CONTROL_C_EXIT;
    case SIGTRAP: return STATUS_BREAKPOINT;
    default: return 0xC0000000u + static_cast<DWORD>(sig);
    }
}

namespace {

constexpr size_t max_command_line = 32767;

void *watch_process(void *argument)
{
    process_object *process = static_cast<process_object *>(argument);
    siginfo_t info;
    int result;
    do {
        memset(&info, 0, sizeof(info));
        if (process->pidfd >= 0)
            result = waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(process->pidfd), &info, WEXITED);
        else
            result = waitid(P_PID, static_cast<id_t>(process->pid), &info, WEXITED);
    } while (result < 0 && errno == EINTR);
    {
        std::lock_guard<std::mutex> guard(objects().lock);
        if (result < 0)
            process->exit_code = 0xC0000000u; // reaped elsewhere: its status is lost
        else if (info.si_code == CLD_EXITED)
            process->exit_code = static_cast<DWORD>(info.si_status);
        else if (process->terminate_requested && info.si_status == SIGKILL)
            process->exit_code = process->terminate_code;
        else
            process->exit_code = exit_code_from_signal(info.si_status);
        process->done = true;
        notify_waiters();
    }
    release(process);
    return nullptr;
}

bool is_file(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string directory_of_program()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return ".";
    path[n] = 0;
    char *slash = strrchr(path, '/');
    if (slash)
        *slash = 0;
    return path;
}

// The file of a program named in a command line: a name with a directory
// part is taken as it is; a bare name is looked for in the directory of
// the current program, then the current directory, then PATH.  A name
// without an extension is also tried with ".exe".
std::string find_program(const std::string &name)
{
    std::vector<std::string> names = {name};
    const char *base = strrchr(name.c_str(), '/');
    if (!strchr(base ? base : name.c_str(), '.'))
        names.push_back(name + ".exe");
    if (name.find('/') != std::string::npos) {
        for (const std::string &n : names)
            if (is_file(n))
                return n;
        return name;
    }
    std::vector<std::string> directories = {directory_of_program(), "."};
    if (const char *path = getenv("PATH")) {
        std::string all = path;
        size_t start = 0;
        for (;;) {
            size_t colon = all.find(':', start);
            directories.push_back(all.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }
    for (const std::string &dir : directories)
        for (const std::string &n : names) {
            std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + n;
            if (is_file(candidate))
                return candidate;
        }
    return name;
}

std::string absolute(const std::string &path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd)))
        return path;
    return std::string(cwd) + "/" + path;
}

// A program that was written as a plain file (the platform has no execute
// permission) becomes executable by its owner.
void make_executable(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & S_IXUSR))
        return;
    chmod(path.c_str(), (st.st_mode & 07777) | S_IXUSR);
}

// The image is judged before any process exists, as the platform's loader
// maps it first: a file that cannot be opened gives its error, one that is
// no complete program image ERROR_BAD_EXE_FORMAT.  The exec's own error
// does not always reach the parent (posix_spawn under an emulator that runs
// the child as a fork reports success and the child exits 127), so the
// parent does not rely on it.  A program image is a script ("#!") or an
// executable ELF file of either class whose program headers lie inside it.
DWORD check_image(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return error_from_errno(errno);
    struct stat st;
    unsigned char header[sizeof(Elf64_Ehdr)] = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return error_from_errno(EACCES);
    }
    ssize_t got = pread(fd, header, sizeof(header), 0);
    close(fd);
    if (got >= 2 && header[0] == '#' && header[1] == '!')
        return ERROR_SUCCESS;
    if (got < EI_NIDENT || memcmp(header, ELFMAG, SELFMAG) != 0)
        return ERROR_BAD_EXE_FORMAT;
    unsigned long long type, program_headers_end;
    if (header[EI_CLASS] == ELFCLASS32 && got >= (ssize_t)sizeof(Elf32_Ehdr)) {
        Elf32_Ehdr e;
        memcpy(&e, header, sizeof(e));
        type = e.e_type;
        program_headers_end = e.e_phoff + (unsigned long long)e.e_phnum * e.e_phentsize;
    } else if (header[EI_CLASS] == ELFCLASS64 && got >= (ssize_t)sizeof(Elf64_Ehdr)) {
        Elf64_Ehdr e;
        memcpy(&e, header, sizeof(e));
        type = e.e_type;
        program_headers_end = e.e_phoff + (unsigned long long)e.e_phnum * e.e_phentsize;
        if (program_headers_end < e.e_phoff)
            return ERROR_BAD_EXE_FORMAT;
    } else {
        return ERROR_BAD_EXE_FORMAT;
    }
    if ((type != ET_EXEC && type != ET_DYN) || program_headers_end > (unsigned long long)st.st_size)
        return ERROR_BAD_EXE_FORMAT;
    return ERROR_SUCCESS;
}

void set_variable(std::vector<std::string> &env, const char *name, const std::string &value)
{
    size_t length = strlen(name);
    for (auto it = env.begin(); it != env.end();) {
        if (it->compare(0, length, name) == 0 && (*it)[length] == '=')
            it = env.erase(it);
        else
            ++it;
    }
    env.push_back(std::string(name) + "=" + value);
}

int handle_fd(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return -1;
    return layer_fd_of_handle(handle);
}

} // namespace

extern "C" BOOL WINAPI CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                                      LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags,
                                      LPVOID environment, LPCSTR current_directory, LPSTARTUPINFOA startup_info,
                                      LPPROCESS_INFORMATION process_information)
{
    if ((!application && !command_line) || !startup_info || !process_information) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string line = command_line ? command_line : application;
    // The platform's limit: 32,767 characters with the terminator.  Every
    // shorter line reaches the child whole.
    if (line.size() >= max_command_line) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    std::vector<std::string> args = split_command_line(line.c_str());
    std::string program;
    if (application)
        program = host_path(application);
    else
        program = find_program(host_path(args[0].c_str()));
    if (program.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    program = absolute(program);
    if (current_directory) {
        struct stat st;
        if (stat(host_path(current_directory).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
    }
    make_executable(program);
    if (DWORD error = check_image(program)) {
        SetLastError(error);
        return FALSE;
    }

    // The environment: the given block, or this process's own.
    std::vector<std::string> env;
    if (environment) {
        for (const char *p = static_cast<const char *>(environment); *p; p += strlen(p) + 1)
            env.push_back(p);
    } else {
        env = environment_copy();
    }
    set_variable(env, LAYER_COMMAND_LINE_VARIABLE, line);
    set_variable(env, LAYER_STARTUP_VARIABLE, encode_startup(startup_info, current_error_mode()));
    {
        char *real = realpath(program.c_str(), nullptr);
        set_variable(env, LAYER_TARGET_VARIABLE, std::to_string(getpid()) + ":" + (real ? real : program));
        free(real);
    }
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Standard descriptors of the child: the handles passed, or this
    // process's standard handles.  Each goes through a private copy above
    // 2, so that the three can be given in any order.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int copies[3] = {-1, -1, -1};
    bool use_handles = (startup_info->dwFlags & STARTF_USESTDHANDLES) != 0;
    HANDLE given[3] = {startup_info->hStdInput, startup_info->hStdOutput, startup_info->hStdError};
    static const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; i++) {
        int fd = use_handles ? handle_fd(given[i]) : std_handle_fd(which[i]);
        if (fd == i) {
            // Already in place; it must be inheritable.
            int fl = fcntl(fd, F_GETFD);
            if (fl >= 0 && (fl & FD_CLOEXEC)) {
                copies[i] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
                if (copies[i] >= 0)
                    posix_spawn_file_actions_adddup2(&actions, copies[i], i);
            }
        } else if (fd >= 0) {
            copies[i] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
            if (copies[i] >= 0)
                posix_spawn_file_actions_adddup2(&actions, copies[i], i);
        } else if (use_handles) {
            posix_spawn_file_actions_addopen(&actions, i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY, 0);
        }
    }
    if (!inherit_handles)
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (current_directory)
        posix_spawn_file_actions_addchdir_np(&actions, host_path(current_directory).c_str());

    // The child starts with the default signal dispositions and mask.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid;
    int err = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : copies)
        if (fd >= 0)
            close(fd);
    if (err) {
        SetLastError(err == ENOEXEC || err == ELIBBAD ? ERROR_BAD_EXE_FORMAT : error_from_errno(err));
        return FALSE;
    }

    process_object *process = new process_object;
    process->pid = pid;
    process->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (process->pidfd >= 0)
        fcntl(process->pidfd, F_SETFD, FD_CLOEXEC);
    retain(process); // the watcher's reference
    pthread_t watcher;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    if (pthread_create(&watcher, &attr, watch_process, process) != 0) {
        // No watcher: wait for the child here rather than lose it.
        watch_process(process);
    }
    pthread_attr_destroy(&attr);

    primary_thread_object *thread = new primary_thread_object(process);
    HANDLE process_handle = insert_handle(process);
    HANDLE thread_handle = process_handle ? insert_handle(thread) : nullptr;
    if (!process_handle || !thread_handle) {
        if (process_handle)
            CloseHandle(process_handle);
        else
            release(process);
        release(thread);
        return FALSE;
    }
    process_information->hProcess = process_handle;
    process_information->hThread = thread_handle;
    process_information->dwProcessId = static_cast<DWORD>(pid);
    process_information->dwThreadId = static_cast<DWORD>(pid);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

extern "C" BOOL WINAPI GetExitCodeProcess(HANDLE handle, LPDWORD code)
{
    process_object *process = lookup_as<process_object>(handle, object_kind::process);
    if (!process)
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(objects().lock);
        if (code)
            *code = process->done ? process->exit_code : STILL_ACTIVE;
    }
    release(process);
    return TRUE;
}

extern "C" BOOL WINAPI TerminateProcess(HANDLE handle, UINT code)
{
    process_object *process = lookup_as<process_object>(handle, object_kind::process);
    if (!process)
        return FALSE;
    if (process->self) {
        release(process);
        ExitProcess(code);
    }
    BOOL ok = TRUE;
    {
        std::lock_guard<std::mutex> guard(objects().lock);
        if (process->done) {
            SetLastError(ERROR_ACCESS_DENIED);
            ok = FALSE;
        } else {
            int result = process->pidfd >= 0 ? static_cast<int>(syscall(SYS_pidfd_send_signal, process->pidfd, SIGKILL,
                                                                        nullptr, 0))
                                             : kill(process->pid, SIGKILL);
            if (result == 0) {
                process->terminate_requested = true;
                process->terminate_code = code;
            } else {
                set_error_from_errno(errno);
                ok = FALSE;
            }
        }
    }
    release(process);
    return ok;
}
