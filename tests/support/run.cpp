/*
 * Forks a child whose three standard streams are pipes, sets up its environment and directory
 * there, and executes the program. The parent sends the input first, then polls both output pipes
 * until each reaches its end or the deadline passes. Only then does it reap the child, turn the
 * wait status into an exit code or a signal, and filter emulator lines out of the error text.
 * Environment and directory changes happen after the fork, so the caller's own stay as they were.
 */
#include "run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace run {

static long long now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

result program(const std::vector<std::string> &argv, const options &opts)
{
    result r;
    int out_pipe[2], err_pipe[2], in_pipe[2];
    if (pipe(out_pipe) || pipe(err_pipe) || pipe(in_pipe))
        return r;
    pid_t pid = fork();
    if (pid < 0)
        return r;
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // An inherited copy of in_pipe[1] would keep the program from ever seeing the end of its
        // own input.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        // The parent ignores SIGPIPE; the program gets the default back.
        signal(SIGPIPE, SIG_DFL);
        // Removals come first, so a name in both lists ends up with its set_env value.
        for (const std::string &name : opts.unset_env)
            unsetenv(name.c_str());
        for (const std::string &entry : opts.set_env) {
            // Splits at the first '=': "A=b=c" sets A to "b=c".
            size_t eq = entry.find('=');
            setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        }
        // A relative argv[0] is looked up from this new directory.
        if (!opts.directory.empty() && chdir(opts.directory.c_str()) != 0)
            _exit(126);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails; _exit leaves stdio buffers copied from the parent
        // unflushed.
        _exit(127);
    }
    // While the parent held these write ends, its reads would never report the end of output.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    signal(SIGPIPE, SIG_IGN);
    if (!opts.input.empty()) {
        ssize_t ignored = write(in_pipe[1], opts.input.data(), opts.input.size());
        (void)ignored;
    }
    close(in_pipe[1]);
    long long deadline = now_ms() + opts.timeout_ms;
    struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_count = 2;
    while (open_count > 0) {
        long long left = deadline - now_ms();
        if (left <= 0) {
            kill(pid, SIGKILL);
            r.timed_out = true;
            break;
        }
        int n = poll(fds, 2, static_cast<int>(left));
        if (n < 0 && errno == EINTR)
            continue;
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[65536];
            ssize_t got = read(fds[i].fd, buf, sizeof(buf));
            if (got <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                open_count--;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(got));
            }
        }
    }
    for (auto &f : fds)
        if (f.fd >= 0)
            close(f.fd);
    // A child killed at the deadline is reaped here too, normally giving signal 9 and exit_code
    // -1.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    r.err = without_emulator_lines(r.err);
    return r;
}

std::string without_emulator_lines(const std::string &text)
{
    static const char mark[] = "qemu: uncaught target signal ";
    std::string kept;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // Includes the newline, or stops at the end of the text when the last line has none.
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(at, sizeof(mark) - 1, mark) != 0)
            kept.append(text, at, end - at);
        at = end;
    }
    return kept;
}

} // namespace run
