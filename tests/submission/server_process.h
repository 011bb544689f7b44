// The test server (server.py) as a child process of a test.
#ifndef VOLE_TESTS_SERVER_PROCESS_H
#define VOLE_TESTS_SERVER_PROCESS_H

#include <sys/types.h>

#include <string>

struct server_process {
    pid_t pid = -1;
    int input = -1;  // the server's standard input; closing it ends mode "none"
    int output = -1; // its standard output, read up to "ready PORT"
    int port = 0;
};

// Starts the server with the mode, on the address and port (0: any),
// saving into the directory, for at most `connections` connections and
// `lifetime` seconds; false (with a message) when it does not report
// itself ready within 30 seconds.
bool start_server(server_process &server, const std::string &address, int port, const std::string &mode,
                  const std::string &save, int connections = 1, int lifetime = 60);

// Waits for the server to end (closing its input first), at most
// timeout_ms, then kills it; its exit code, or -1 when it was killed or
// did not end normally.
int finish_server(server_process &server, int timeout_ms = 30000);

#endif
