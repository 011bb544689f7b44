// The shell's submission of a report, against the test server on port 80
// of a loopback address: the exact request, the upload byte for byte,
// the sizes at the limit, and every fault of the server and the network
// as a table of cases; then the default run, which submits and removes
// its report.
//
// The server needs port 80.  As root the test binds it on 127.0.0.N, N
// picked per run, so that nothing on 127.0.0.1 interferes.  Otherwise it
// runs itself again in a private network namespace (unshare -rn) and uses
// 127.0.0.1 there.  Without either it reports itself skipped (exit 77).
#include <arpa/inet.h>
#include <errno.h>
#include <net/if.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "check.h"
#include "files.h"
#include "run.h"
#include "server_process.h"

static const char namespace_variable[] = "VOLE_SUBMISSION_TEST_NAMESPACE";

static std::string scratch;
static std::string address;

// A host name that the resolver refuses without sending a query: its
// first label is longer than 63 characters.
static const std::string unresolvable = std::string(64, 'n') + ".invalid";

static std::string new_dir(const std::string &name)
{
    std::string path = scratch + "/" + name;
    mkdir(path.c_str(), 0700);
    return path;
}

// Whether port 80 of the address can be bound (and nothing, not even a
// wildcard listener, has it); errno tells why not.
static bool port_80_free(const std::string &host)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    struct sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(80);
    a.sin_addr.s_addr = inet_addr(host.c_str());
    bool ok = bind(fd, (struct sockaddr *)&a, sizeof(a)) == 0;
    int err = errno;
    close(fd);
    errno = err;
    return ok;
}

static bool loopback_up()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    struct ifreq request = {};
    strcpy(request.ifr_name, "lo");
    bool ok = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok && !(request.ifr_flags & IFF_UP)) {
        request.ifr_flags |= IFF_UP;
        ok = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    close(fd);
    return ok;
}

// The address to serve on, or "" (then the test cannot run here).
static std::string pick_address(char **argv)
{
    if (getenv(namespace_variable)) {
        if (!loopback_up() || !port_80_free("127.0.0.1")) {
            printf("skipped: port 80 in the private network namespace: %s\n", strerror(errno));
            return "";
        }
        return "127.0.0.1";
    }
    for (int attempt = 0; attempt < 32; attempt++) {
        std::string host = "127.0.0." + std::to_string(2 + (getpid() + attempt * 37) % 250);
        if (port_80_free(host))
            return host;
        if (errno == EACCES || errno == EPERM)
            break;
    }
    // No right to port 80 here: a private network namespace, where this
    // program is root of its own.
    if (system("unshare -rn true >/dev/null 2>&1") == 0) {
        setenv(namespace_variable, "1", 1);
        std::vector<char *> args = {(char *)"unshare", (char *)"-rn"};
        for (char **a = argv; *a; a++)
            args.push_back(*a);
        args.push_back(nullptr);
        fflush(stdout);
        execvp("unshare", args.data());
    }
    printf("skipped: no right to port 80 and no private network namespace\n");
    return "";
}

// The console's lines of a sent report of `size` bytes, after the line
// that opens the connection.
static std::string sending_lines(size_t size)
{
    std::string text = "Sending header\r\nSending " + std::to_string(size) + " bytes of data\r\n";
    for (size_t sent = 0; sent < size;) {
        sent += size - sent > 4096 ? 4096 : size - sent;
        text += "Network transfer: In progress (" + std::to_string(sent) + " of " + std::to_string(size) + ")\r\n";
    }
    text += "Network transfer: Done (" + std::to_string(size) + " of " + std::to_string(size) + ")\r\n";
    return text;
}

// The request that the shell must send for a file: the boundary is the
// first "voletest-N-boundary" that does not occur after "--" in it.
static std::string expected_request(const std::string &host, const std::string &field_name, const std::string &content)
{
    std::string boundary;
    for (int n = 0;; n++) {
        boundary = "voletest-" + std::to_string(n) + "-boundary";
        if (content.find("--" + boundary) == std::string::npos)
            break;
    }
    std::string part = "--" + boundary + "\r\nContent-Disposition: form-data; name=reportfile; filename=\"" +
                       field_name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    std::string trailer = "\r\n--" + boundary +
                          "\r\nContent-Disposition: form-data; name=submit\r\n\r\nUpload File\r\n--" + boundary +
                          "--\r\n";
    return "POST /submit HTTP/1.0\r\nHost: " + host +
           "\r\nUser-Agent: Voletest Shell\r\nContent-Type: multipart/form-data; boundary=" + boundary +
           "\r\nContent-Length: " + std::to_string(part.size() + content.size() + trailer.size()) + "\r\n\r\n" + part +
           content + trailer;
}

// Runs the shell in the directory with exactly the command line "voletest"
// plus the arguments, each after one blank, as a parent of the platform
// hands it down: the shell sees quotes, backslashes and line feeds in an
// argument as they are.
static run::result run_shell(const char *shell, const std::vector<std::string> &args, const std::string &dir,
                             const std::vector<std::string> &env = {}, const std::string &input = "")
{
    std::vector<std::string> argv = {shell};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string line = "voletest";
    for (const std::string &a : args)
        line += " " + a;
    char *real = realpath(shell, nullptr);
    run::options opts;
    opts.set_env = {"TMP=" + dir + "/", std::string("VOLE_SUBMISSION_HOST=") + address,
                    "VOLE_LAYER_COMMAND_LINE=" + line,
                    "VOLE_LAYER_TARGET=" + std::to_string(getpid()) + ":" + (real ? real : shell)};
    free(real);
    opts.set_env.insert(opts.set_env.end(), env.begin(), env.end());
    opts.unset_env = {"VOLE_SUBMISSION_TIMEOUT"};
    opts.directory = dir;
    opts.input = input;
    opts.timeout_ms = 120000;
    return run::program(argv, opts);
}

static std::string report_text(size_t size)
{
    std::string text;
    for (size_t i = 0; text.size() < size; i++)
        text += "line " + std::to_string(i) + " of a report\r\n";
    text.resize(size);
    return text;
}

// Bytes of every value, bare CRs and LFs, and the lines that a weak
// boundary would take for its own.
static std::string awkward_report()
{
    std::string text = "Version 3\r\n---\r\n-----\r\n--\r\n--voletest-0-boundary\r\n--voletest-2-boundary--\r\n";
    for (int c = 0; c < 256; c++)
        text += (char)c;
    return text + "\r\r\n\n\r-----";
}

enum outcome_kind {
    SENT,    // exit 0, the server has the file
    REFUSED, // exit 1, the given console text
    RESET,   // exit 1, a send or the receive failed with WSAECONNRESET
};

static void test_submissions()
{
    const struct {
        const char *name;
        const char *mode; // the server's mode, or "" for no server
        std::string content;
        const char *file; // the file's name in the case's directory, as given to -s
        outcome_kind outcome;
        // For REFUSED: the console text after the first line; $F is the
        // file's path, $S its size.
        const char *text;
        const char *timeout;
    } cases[] = {
        {"plain", "ok", report_text(3000), "report.txt", SENT, "", ""},
        {"awkward bytes and boundaries", "ok", awkward_report(), "report.txt", SENT, "", ""},
        {"empty", "ok", "", "report.txt", SENT, "", ""},
        {"exactly 1 MB", "ok", report_text(1048576), "report.txt", SENT, "", ""},
        {"a quote and a backslash in the name", "ok", "report\r\n", "we\"ird\\name.txt", SENT, "", ""},
        {"a line feed in the name", "ok", "report\r\n", "line\nbreak.txt", SENT, "", ""},
        {"only the expected ending", "bare", "report\r\n", "report.txt", SENT, "", ""},
        {"a reply of 8191 bytes", "fill:8191", "report\r\n", "report.txt", SENT, "", ""},
        {"one byte over 1 MB", "ok", report_text(1048577), "report.txt", REFUSED,
         "Warning: File too big (1048577 > 1 MB), copy and submit manually\r\n", ""},
        {"a reply of 8192 bytes", "fill:8192", "report\r\n", "report.txt", REFUSED,
         "$SENDING"
         "Warning: Buffer overflow\r\n",
         ""},
        {"one character more", "extra", "report\r\n", "report.txt", REFUSED,
         "$SENDING"
         "Error: Can't submit logfile '$F'. Server response: Received $F ($S bytes).\r\n!\r\n",
         ""},
        {"a short reply", "short", "report\r\n", "report.txt", REFUSED,
         "$SENDING"
         "Error: Can't submit logfile '$F'. Server response: Received\r\n\r\n",
         ""},
        {"a close without a reply", "close", "report\r\n", "report.txt", REFUSED,
         "$SENDING"
         "Error: Can't submit logfile '$F'. Server response: \r\n",
         ""},
        {"a server that never answers", "silent", "report\r\n", "report.txt", REFUSED,
         "$SENDING"
         "Warning: Error receiving reply: $E, 10060\r\n",
         "1"},
        // The whole submission may take ten times one call's limit: a
        // server that answers a byte at a time fails as a silent one.
        {"a server that sends a byte at a time", "trickle", "report\r\n", "report.txt", REFUSED,
         "$SENDING"
         "Warning: Error receiving reply: $E, 10060\r\n",
         "1"},
        {"a reset while the body is sent", "reset", report_text(1048576), "report.txt", RESET, "", ""},
        {"no listener", "", "report\r\n", "report.txt", REFUSED, "Error: Can't connect: 10061\r\n", ""},
        // The connect has the limit of any call: a server whose accept
        // queue is full leaves it waiting as long as the host retries.
        {"a server whose queue is full", "full", "report\r\n", "report.txt", REFUSED, "Error: Can't connect: 10060\r\n",
         "1"},
        {"a missing file", "ok", "", "", REFUSED, "Warning: Can't open file '$F': 2\r\n", ""},
    };
    for (const auto &c : cases) {
        std::string dir = new_dir(std::string("case-") + std::regex_replace(c.name, std::regex(" "), "-"));
        std::string path = *c.file ? dir + "/" + c.file : dir + "/missing.txt";
        if (*c.file)
            write_file(path, c.content);
        server_process server;
        bool serving = *c.mode != 0;
        if (serving && !start_server(server, address, 80, c.mode, dir, 1, 60)) {
            CHECK_MSG(false, std::string(c.name) + ": the server starts");
            continue;
        }
        std::vector<std::string> env;
        if (*c.timeout)
            env.push_back(std::string("VOLE_SUBMISSION_TIMEOUT=") + c.timeout);
        auto started = std::chrono::steady_clock::now();
        run::result r = run_shell(VOLETEST, {"-c", "-s", path}, dir, env);
        long took = (long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                        .count();
        int server_code = serving ? finish_server(server) : 0;
        std::string name = c.name;
        // A submission with a time limit ends within ten times it, give or
        // take the start of the shell.
        if (*c.timeout)
            CHECK_MSG(took < (atoi(c.timeout) * 10 + 10) * 1000L,
                      name + ": ends within the whole submission's time, not " + std::to_string(took) + " ms");
        CHECK_MSG(server_code == 0, name + ": the server ends normally");
        CHECK_MSG(r.signal == 0, name + ": no signal ends the shell: " + std::to_string(r.signal));
        CHECK_TEXT(r.out, "", name + ": nothing on standard output");
        CHECK_TEXT(file_text(path, "(missing)"), *c.file ? c.content : "(missing)", name + ": the file is unchanged");

        std::string opening = "Opening HTTP connection to " + address + "\r\n";
        // The name as the form field carries it, and as the server reads
        // it back.
        std::string field;
        for (char ch : path) {
            if (ch == '\n')
                field += "%0A";
            else if (ch == '"')
                field += "%22";
            else
                field += ch;
        }
        const std::string &reply_name = field;

        if (c.outcome == SENT) {
            CHECK_MSG(r.exit_code == 0, name + ": exit code " + std::to_string(r.exit_code));
            CHECK_TEXT(r.err, opening + sending_lines(c.content.size()), name + ": the console");
            CHECK_MSG(file_text(dir + "/upload.bin", "(none)") == c.content,
                      name + ": the server's copy equals the file");
            CHECK_TEXT(file_text(dir + "/filename.txt", "(none)"), reply_name,
                       name + ": the file name the server read");
            std::string request = file_text(dir + "/request.bin", "(none)");
            CHECK_MSG(request == expected_request(address, field, c.content),
                      name + ": the request, byte for byte: " + check::visible(request.substr(0, 400)));
            continue;
        }
        CHECK_MSG(r.exit_code == 1, name + ": exit code " + std::to_string(r.exit_code));
        if (c.outcome == RESET) {
            std::regex failure("(Warning: Error sending (header|body|trailer): -?[0-9]+, 10054\r\n|"
                               "Warning: Error receiving reply: -?[0-9]+, 10054\r\n)$");
            CHECK_MSG(r.err.compare(0, opening.size(), opening) == 0 && std::regex_search(r.err, failure),
                      name + ": a send or the receive fails with a reset: " +
                          check::visible(r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0)));
            continue;
        }
        std::string expected = c.text;
        auto replace = [&expected](const std::string &from, const std::string &to) {
            for (size_t at = expected.find(from); at != std::string::npos; at = expected.find(from, at + to.size()))
                expected.replace(at, from.size(), to);
        };
        replace("$SENDING", sending_lines(c.content.size()));
        replace("$F", path);
        replace("$S", std::to_string(c.content.size()));
        std::string err = r.err;
        // The C runtime's error number beside a socket error is whatever
        // it was; it is shown as $E.
        err = std::regex_replace(err, std::regex("(Error receiving reply: )-?[0-9]+(, )"), "$1$E$2");
        CHECK_TEXT(err, opening + expected, name + ": the console");
        if (std::string(c.mode) == "ok")
            CHECK_TEXT(file_text(dir + "/log.txt", "(none)"), "no request\n", name + ": the server got no request");
    }
}

// Options around -s: a tag before it, two submissions, quiet mode, the
// default host, and a relative path.
static void test_submit_options()
{
    std::string dir = new_dir("options");
    write_file(dir + "/a.txt", "first\r\n");
    write_file(dir + "/b.txt", "second report\r\n");
    server_process server;

    if (start_server(server, address, 80, "ok", dir, 2)) {
        run::result r = run_shell(VOLETEST, {"-c", "-t", "tag", "-s", "a.txt", "-u", "x", "-s", "b.txt"}, dir);
        CHECK_MSG(finish_server(server) == 0, "two submissions: the server ends");
        CHECK_MSG(r.exit_code == 0, "two submissions: exit code " + std::to_string(r.exit_code));
        std::string opening = "Opening HTTP connection to " + address + "\r\n";
        CHECK_TEXT(r.err,
                   "Warning: ignoring tag and url for submit\r\n" + opening + sending_lines(7) +
                       "Warning: ignoring tag and url for submit\r\n" + opening + sending_lines(15),
                   "two submissions: the console");
        CHECK_TEXT(file_text(dir + "/log.txt", ""),
                   "received 7 bytes, submit=b'Upload File'\nreceived 15 bytes, submit=b'Upload File'\n",
                   "two submissions: both arrived, each with its submit field");
        // A relative path is sent and expected as it was given.
        CHECK_TEXT(file_text(dir + "/filename.txt", ""), "b.txt", "two submissions: the relative name");
        CHECK_TEXT(file_text(dir + "/upload.bin", ""), "second report\r\n", "two submissions: the second file");
    } else {
        CHECK_MSG(false, "two submissions: the server starts");
    }

    // Quiet: nothing is shown, and the exit code tells the failure.
    if (start_server(server, address, 80, "close", dir)) {
        run::result r = run_shell(VOLETEST, {"-q", "-s", "a.txt"}, dir);
        CHECK_MSG(finish_server(server) == 0, "quiet failure: the server ends");
        CHECK_MSG(r.exit_code == 1, "quiet failure: exit code " + std::to_string(r.exit_code));
        CHECK_TEXT(r.out + r.err, "", "quiet failure: nothing is printed");
    }

    // Without the setting, or with an empty one, the host is 127.0.0.1.
    static const char *const settings[] = {"", nullptr};
    for (const char *setting : settings) {
        std::vector<std::string> argv = {VOLETEST, "-c", "-s", dir + "/missing.txt"};
        run::options opts;
        opts.unset_env = {"VOLE_SUBMISSION_TIMEOUT", "VOLE_SUBMISSION_HOST"};
        if (setting)
            opts.set_env = {"VOLE_SUBMISSION_HOST="};
        run::result r = run::program(argv, opts);
        std::string first = r.err.substr(0, r.err.find('\n') + 1);
        CHECK_TEXT(first, "Opening HTTP connection to 127.0.0.1\r\n",
                   std::string("the default host, setting ") + (setting ? "empty" : "unset"));
        CHECK_MSG(r.exit_code == 1, "the default host: exit code " + std::to_string(r.exit_code));
    }

    // A report whose size cannot be taken, a pipe: nothing is sent, and
    // the shell does not count an empty upload as the report's.
    std::string pipe_dir = new_dir("pipe");
    if (start_server(server, address, 80, "ok", pipe_dir)) {
        run::result r = run_shell(VOLETEST, {"-c", "-s", "/dev/stdin"}, pipe_dir, {}, "a report\r\n");
        CHECK_MSG(finish_server(server) == 0, "a pipe: the server ends");
        CHECK_MSG(r.exit_code == 1, "a pipe: exit code " + std::to_string(r.exit_code));
        CHECK_TEXT(r.err,
                   "Opening HTTP connection to " + address + "\r\nWarning: Can't read file '/dev/stdin': 29\r\n",
                   "a pipe: the console");
        CHECK_TEXT(file_text(pipe_dir + "/log.txt", "(none)"), "no request\n", "a pipe: the server got no request");
    } else {
        CHECK_MSG(false, "a pipe: the server starts");
    }

    // A name that does not resolve: nothing is sent.
    run::result r = run_shell(VOLETEST, {"-c", "-s", "a.txt"}, dir, {"VOLE_SUBMISSION_HOST=" + unresolvable});
    CHECK_TEXT(r.err,
               "Opening HTTP connection to " + unresolvable + "\r\nError: Hostname lookup failed for " + unresolvable +
                   "\r\n",
               "an unresolvable host");
    CHECK_MSG(r.exit_code == 1, "an unresolvable host: exit code " + std::to_string(r.exit_code));
}

// The default run: the question, the submission, and the report removed
// after a successful one or kept after a failed one.
static void test_default_run()
{
    static const struct {
        const char *mode;
        int exit_code;
        bool kept;
    } cases[] = {
        {"ok", 0, false},
        {"extra", 1, true},
    };
    for (const auto &c : cases) {
        std::string dir = new_dir(std::string("default-") + c.mode);
        std::string tmp = new_dir(std::string("default-") + c.mode + "/tmp");
        server_process server;
        if (!start_server(server, address, 80, c.mode, dir)) {
            CHECK_MSG(false, std::string("default run: the server starts in mode ") + c.mode);
            continue;
        }
        std::vector<std::string> argv = {SMALL_SHELL, "-c"};
        run::options opts;
        opts.set_env = {"TMP=" + tmp + "/", "VOLE_SUBMISSION_HOST=" + address};
        opts.unset_env = {"VOLE_SUBMISSION_TIMEOUT"};
        opts.timeout_ms = 120000;
        run::result r = run::program(argv, opts);
        CHECK_MSG(finish_server(server) == 0, std::string("default run ") + c.mode + ": the server ends");
        std::string name = std::string("default run ") + c.mode;
        CHECK_MSG(r.exit_code == c.exit_code, name + ": exit code " + std::to_string(r.exit_code));
        std::string upload = file_text(dir + "/upload.bin", "(none)");
        CHECK_MSG(upload.compare(0, 11, "Version 3\r\n") == 0 &&
                      upload.find("\r\npass:first done (0)\r\n") != std::string::npos,
                  name + ": the server has the report");
        const std::string question =
            "Question of type 4: Do you want to submit the test results?\r\nReturning default: 6\r\n"
            "Opening HTTP connection to " +
            address + "\r\nSending header\r\n";
        CHECK_MSG(r.err.compare(0, 13, "Starting up\r\n") == 0 &&
                      r.err.find("Cleaning up\r\n" + question) != std::string::npos,
                  name + ": the question after the run, then the submission");
        CHECK_MSG(r.err.size() >= 10 && r.err.compare(r.err.size() - 10, 10, "Finished\r\n") == 0, name + ": finished");
        std::vector<std::string> left = directory_entries(tmp);
        if (c.kept) {
            CHECK_MSG(left.size() == 1 && left[0].compare(0, 3, "res") == 0, name + ": the report stays");
            if (left.size() == 1)
                CHECK_TEXT(file_text(tmp + "/" + left[0]), upload, name + ": the kept report is what was sent");
        } else {
            CHECK_MSG(left.empty(), name + ": the report is removed");
        }
    }
}

int main(int argc, char **argv)
{
    address = pick_address(argv);
    if (address.empty())
        return 77;
    char path[] = "/tmp/submission_tests_XXXXXX";
    if (!mkdtemp(path)) {
        perror("mkdtemp");
        return 1;
    }
    scratch = path;
    printf("serving on %s:80%s\n", address.c_str(),
           getenv(namespace_variable) ? " in a private network namespace" : "");

    test_submissions();
    test_submit_options();
    test_default_run();

    int code = check::summary("submission");
    if (code == 0) {
        std::string command = "rm -rf '" + scratch + "'";
        if (system(command.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", scratch.c_str());
    }
    return code;
}
