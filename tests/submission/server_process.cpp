/*
 * Runs the Python test server as a child process, with one pipe to its standard input and one from
 * its standard output. start_server forks, then reads the output until a whole line has come and
 * takes the port from "ready PORT". finish_server closes the input, waits for the end and kills
 * the child at the deadline. It then resets the record, so a second call just returns -1. A start
 * that fails after the fork goes through finish_server too, so no child is left behind.
 */
#include "server_process.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vector>

static long long now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

bool start_server(server_process &server, const std::string &address, int port, const std::string &mode,
                  const std::string &save, int connections, int lifetime)
{
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe)) {
        perror("pipe");
        return false;
    }
    std::vector<std::string> argv = {PYTHON3,         SERVER_SCRIPT,
                                     "--address",     address,
                                     "--port",        std::to_string(port),
                                     "--mode",        mode,
                                     "--save",        save,
                                     "--connections", std::to_string(connections),
                                     "--lifetime",    std::to_string(lifetime)};
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return false;
    }
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        // The child must not keep its own copy of the input pipe's write end, or it would never
        // see the end of its input.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]})
            close(fd);
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        perror(args[0]);
        // _exit leaves out the parent's exit handlers and buffered output, which the fork copied.
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    server.pid = pid;
    server.input = in_pipe[1];
    server.output = out_pipe[0];
    server.port = 0;

    std::string line;
    long long deadline = now_ms() + 30000;
    while (line.find('\n') == std::string::npos) {
        long long left = deadline - now_ms();
        struct pollfd p = {server.output, POLLIN, 0};
        // Each wait gets only what is left of the 30 seconds, however many pieces the line arrives
        // in.
        if (left <= 0 || poll(&p, 1, (int)left) <= 0)
            break;
        char buf[256];
        ssize_t got = read(server.output, buf, sizeof(buf));
        if (got <= 0)
            break;
        line.append(buf, (size_t)got);
    }
    if (line.compare(0, 6, "ready ") != 0) {
        fprintf(stderr, "server %s on %s:%d did not start: %s\n", mode.c_str(), address.c_str(), port, line.c_str());
        finish_server(server, 1000);
        return false;
    }
    // Skips the six characters of "ready "; "ready 80" gives 80.
    server.port = atoi(line.c_str() + 6);
    return true;
}

int finish_server(server_process &server, int timeout_ms)
{
    if (server.pid < 0)
        return -1;
    if (server.input >= 0)
        close(server.input);
    long long deadline = now_ms() + timeout_ms;
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(server.pid, &status, WNOHANG)) == 0 && now_ms() < deadline) {
        struct timespec pause = {0, 20 * 1000000};
        nanosleep(&pause, nullptr);
    }
    if (done == 0) {
        kill(server.pid, SIGKILL);
        // After the kill this wait collects the child, so no zombie remains.
        waitpid(server.pid, &status, 0);
        fprintf(stderr, "server did not end in time\n");
        status = -1;
    }
    if (server.output >= 0)
        close(server.output);
    server.pid = -1;
    server.input = server.output = -1;
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
