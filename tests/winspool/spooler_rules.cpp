// The spooler held to its rules: the buffer sizes of GetDefaultPrinter and
// GetPrinterDriverDirectory in both forms, the user's registry value before
// the print system, no default printer at all, and the default queue of a
// real CUPS server: a private cupsd that the test starts on a socket of
// its own and stops again.
//
// The program is its own helper: "default" prints what GetDefaultPrinterA
// gives, in the environment the test chose.
#include <windows.h>
#include <winspool.h>

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check.h"
#include "files.h"
#include "run.h"

// No standard header has to declare this, so it is declared here; start_cupsd passes it on so that
// the server inherits the test's environment.
extern char **environ;

namespace {

// The temporary directory that main creates before the first test and removes after the last. The
// registries, the home directory and the server's files live below it.
std::string scratch;

// What a process with these settings gets from GetDefaultPrinterA: its
// name, or "error N".
std::string default_in(const std::string &registry, const std::vector<std::string> &env)
{
    // The question is put in a child process, so the settings hold from its start and leave the
    // test's own environment alone.
    run::options o;
    o.set_env = env;
    o.set_env.push_back("VOLE_REGISTRY_DIR=" + registry);
    // An empty home and the two unset variables keep the defaults of whoever runs the test out of
    // the answer.
    o.set_env.push_back("HOME=" + scratch + "/home");
    o.unset_env = {"LPDEST", "PRINTER"};
    run::result r = run::program({SELF_PROGRAM, "default"}, o);
    std::string out = r.out;
    // Takes off the line ending, a carriage return included, so that the bare name can be
    // compared.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Has the helper program write the value: "Office Laser" is stored as "Office
// Laser,winspool,Ne00:". The helper's result is not looked at here; a failed write shows when the
// name is read back.
void set_registry_default(const std::string &registry, const char *device)
{
    run::options o;
    o.set_env = {"VOLE_REGISTRY_DIR=" + registry};
    run::program({SET_DEFAULT_PRINTER, device}, o);
}

// The user's value decides; without it, and without a print system to
// ask, there is no default printer.
void test_sources()
{
    // Nothing listens at this path, so the machine's own CUPS server cannot supply a default.
    std::string none = "CUPS_SERVER=" + scratch + "/no-such-socket";
    // 2 is ERROR_FILE_NOT_FOUND. The reg-empty registry is never given a value, and
    // test_print_system relies on that again.
    CHECK_TEXT(default_in(scratch + "/reg-empty", {none}), "error 2", "no default printer anywhere");
    // The reg-set registry stays for the later tests, which expect this name, so test_sources has
    // to run first.
    set_registry_default(scratch + "/reg-set", "Office Laser");
    CHECK_TEXT(default_in(scratch + "/reg-set", {none}), "Office Laser", "the registry value, before the comma");
}

// Writes a configuration that lies wholly inside `dir`, starts the server and waits for its
// socket. On false the pid may still be set, because the server started but its socket never
// appeared; the caller must then stop it all the same.
bool start_cupsd(const std::string &dir, pid_t *pid)
{
    for (const char *sub : {"spool", "cache", "state", "log", "tmp", "ppd"})
        mkdir((dir + "/" + sub).c_str(), 0755);
    write_file(dir + "/cupsd.conf", "Listen " + dir + "/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
    // Spool, cache, state and logs all go below `dir`, away from the system's own. FileDevice lets
    // a queue print to a file: address, which test_print_system needs.
    write_file(dir + "/cups-files.conf", "ServerRoot " + dir + "\nRequestRoot " + dir + "/spool\nCacheDir " + dir +
                                             "/cache\nStateDir " + dir + "/state\nTempDir " + dir +
                                             "/tmp\nErrorLog " + dir + "/log/error_log\nAccessLog " + dir +
                                             "/log/access_log\nPageLog " + dir + "/log/page_log\nFileDevice Yes\n");
    chmod(dir.c_str(), 0755);
    std::string conf = dir + "/cupsd.conf", files = dir + "/cups-files.conf";
    // With -f the server stays in the foreground, so the spawned pid is the server itself and can
    // be signalled and waited for.
    const char *argv[] = {CUPSD, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    if (posix_spawn(pid, CUPSD, nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return false;
    struct stat st;
    // The socket's appearance is the sign that the server is up: up to 100 tries, 100 ms apart,
    // about ten seconds.
    for (int i = 0; i < 100 && stat((dir + "/cups.sock").c_str(), &st) != 0; i++)
        usleep(100000);
    // The loop also ends when its tries run out, so one more look decides which it was.
    return stat((dir + "/cups.sock").c_str(), &st) == 0;
}

bool lpadmin(const std::string &dir, const std::vector<std::string> &args)
{
    // The server's socket goes first, so the command reaches the private server and not the
    // machine's own.
    std::vector<std::string> argv = {LPADMIN, "-h", dir + "/cups.sock"};
    argv.insert(argv.end(), args.begin(), args.end());
    run::result r = run::program(argv);
    return r.exit_code == 0;
}

// A real queue of the print system as the default: found when the user
// has no registry value, and the user's value still goes first.
void test_print_system()
{
    std::string dir = scratch + "/cups";
    mkdir(dir.c_str(), 0755);
    pid_t cupsd = -1;
    bool started = start_cupsd(dir, &cupsd);
    CHECK_MSG(started, "a private cupsd starts (" + file_text(dir + "/log/error_log", "no log") + ")");
    if (started) {
        // Placed after -p, -E enables the queue and lets it accept jobs. The queue has to exist
        // before the next call can make it the default.
        CHECK(lpadmin(dir, {"-p", "VoleQueue", "-E", "-v", "file:///dev/null"}));
        CHECK(lpadmin(dir, {"-d", "VoleQueue"}));
        std::string server = "CUPS_SERVER=" + dir + "/cups.sock";
        CHECK_TEXT(default_in(scratch + "/reg-empty", {server}), "VoleQueue", "the print system's default queue");
        CHECK_TEXT(default_in(scratch + "/reg-set", {server}), "Office Laser", "the user's value goes first");
    }
    // The pid stays -1 if no server was spawned, and kill with -1 would signal every process the
    // user may signal.
    if (cupsd > 0) {
        kill(cupsd, SIGTERM);
        // Waits until the server is gone, so that it no longer writes into the directory main is
        // about to remove.
        waitpid(cupsd, nullptr, 0);
    }
}

// Widens byte by byte, which gives the right text for ASCII only.
template <typename C> std::basic_string<C> text_of(const char *s) { return std::basic_string<C>(s, s + strlen(s)); }

// GetDefaultPrinter's sizes are in characters of the caller's form, the
// terminator counted, on success as on failure.
void test_default_printer_sizes()
{
    char narrow[64];
    WCHAR wide[64];
    // "Office Laser" is 12 characters, 13 with the terminator: room for 12 fails and 13 is just
    // enough. With 64 the size still comes back as 13, and without a buffer even 64 counts as too
    // small.
    const struct {
        bool buffer, size_given;
        DWORD size_in;
        BOOL result;
        DWORD error, size_out;
    } cases[] = {
        {false, false, 0, FALSE, ERROR_INVALID_PARAMETER, 0},
        {true, false, 0, FALSE, ERROR_INVALID_PARAMETER, 0},
        {false, true, 0, FALSE, ERROR_INSUFFICIENT_BUFFER, 13},
        {false, true, 64, FALSE, ERROR_INSUFFICIENT_BUFFER, 13},
        {true, true, 12, FALSE, ERROR_INSUFFICIENT_BUFFER, 13},
        {true, true, 13, TRUE, 0, 13},
        {true, true, 64, TRUE, 0, 13},
    };
    for (bool is_wide : {false, true})
        for (const auto &c : cases) {
            DWORD size = c.size_in;
            // Both buffers are refilled for each case. The fill puts the byte 0x78 everywhere, so
            // an untouched wide character reads 0x7878.
            memset(narrow, 'x', sizeof(narrow));
            memset(wide, 'x', sizeof(wide));
            // Cleared so that an error left by the case before cannot pass for this one's.
            SetLastError(0);
            BOOL r = is_wide ? GetDefaultPrinterW(c.buffer ? wide : nullptr, c.size_given ? &size : nullptr)
                             : GetDefaultPrinterA(c.buffer ? narrow : nullptr, c.size_given ? &size : nullptr);
            std::string what = std::string(is_wide ? "W" : "A") + " case " + std::to_string(&c - cases);
            CHECK_MSG(r == c.result, what + ": result");
            if (!c.result)
                CHECK_MSG(GetLastError() == c.error, what + ": last error " + std::to_string(GetLastError()));
            if (c.size_given)
                CHECK_MSG(size == c.size_out, what + ": size " + std::to_string(size));
            if (c.result)
                CHECK_MSG(is_wide ? std::u16string(wide) == u"Office Laser" : std::string(narrow) == "Office Laser",
                          what + ": name");
            else
                CHECK_MSG(narrow[0] == 'x' && wide[0] == 0x7878, what + ": buffer untouched");
        }
}

// GetPrinterDriverDirectory's sizes are in bytes of the caller's form.
void test_driver_directory()
{
    DWORD needed = 0;
    CHECK(!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, nullptr, 0, &needed) &&
          GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    // main has set XDG_DATA_HOME to a directory below `scratch`, so getenv does not return null
    // here.
    std::string expected = std::string(getenv("XDG_DATA_HOME")) + "/vole/spool/drivers/W32X86";
    CHECK(needed == expected.size() + 1);
    // Filled with x and a little longer than needed, so a missing terminator is not hidden by
    // zeros that were there already.
    std::vector<char> buffer(needed + 8, 'x');
    DWORD got = 0;
    CHECK(GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(buffer.data()), needed, &got));
    CHECK(got == needed && expected == buffer.data());
    // The directory is not made by asking for it.
    struct stat st;
    CHECK(stat(expected.c_str(), &st) != 0);

    DWORD wide_needed = 0;
    CHECK(!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &wide_needed));
    // The path is ASCII, so each byte of the narrow form becomes one two-byte character, the
    // terminator too.
    CHECK(wide_needed == 2 * needed);
    std::vector<WCHAR> wide(wide_needed / 2);
    // A single byte short must fail and still report the full size, so the caller can allocate and
    // ask again.
    CHECK(!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(wide.data()), wide_needed - 1,
                                      &got) &&
          GetLastError() == ERROR_INSUFFICIENT_BUFFER && got == wide_needed);
    CHECK(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(wide.data()), wide_needed, &got));
    CHECK(std::u16string(wide.data()) == text_of<char16_t>(expected.c_str()));

    // A row with `ends` must succeed with a path that ends so; a row without must fail with
    // `error`. The x64 row is in lower case to show that case does not matter in the name.
    const struct {
        const char *server, *environment;
        DWORD level;
        DWORD error;
        const char *ends;
    } cases[] = {
        {nullptr, "Windows NT x86", 1, 0, "/W32X86"},
        {nullptr, "windows x64", 1, 0, "/x64"},
        {nullptr, "Windows 4.0", 1, 0, "/WIN40"},
        {nullptr, "Windows 3.1", 1, ERROR_INVALID_ENVIRONMENT, nullptr},
        {nullptr, nullptr, 2, ERROR_INVALID_LEVEL, nullptr},
        {"\\\\elsewhere", nullptr, 1, RPC_S_SERVER_UNAVAILABLE, nullptr},
    };
    for (const auto &c : cases) {
        char dir[512];
        SetLastError(0);
        BOOL r = GetPrinterDriverDirectoryA(const_cast<LPSTR>(c.server), const_cast<LPSTR>(c.environment), c.level,
                                            reinterpret_cast<LPBYTE>(dir), sizeof(dir), &got);
        std::string what = "driver directory case " + std::to_string(&c - cases);
        if (c.ends) {
            size_t n = strlen(c.ends);
            // The length is compared first, so that stepping back n characters cannot land before
            // the start of `dir`.
            CHECK_MSG(r && strlen(dir) > n && !strcmp(dir + strlen(dir) - n, c.ends), what);
        } else
            CHECK_MSG(!r && GetLastError() == c.error, what + ": " + std::to_string(GetLastError()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The mode default_in runs. It returns before the setup below, so the child makes no scratch
    // directory and keeps the environment it was given.
    if (argc == 2 && !strcmp(argv[1], "default")) {
        char name[256];
        DWORD size = sizeof(name);
        SetLastError(0);
        if (GetDefaultPrinterA(name, &size))
            printf("%s\n", name);
        else
            printf("error %lu\n", GetLastError());
        return 0;
    }
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char pattern[] = "/tmp/vole-spooler-XXXXXX";
    if (!mkdtemp(pattern))
        return 2;
    scratch = pattern;
    mkdir((scratch + "/home").c_str(), 0700);
    setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
    setenv("CUPS_SERVER", (scratch + "/no-such-socket").c_str(), 1);

    test_sources();
    test_print_system();
    // The tests so far asked through child processes; the next two call the spooler in this
    // process, so its own environment must now name the registry holding "Office Laser".
    setenv("VOLE_REGISTRY_DIR", (scratch + "/reg-set").c_str(), 1);
    test_default_printer_sizes();
    test_driver_directory();

    run::program({"/bin/rm", "-rf", scratch});
    return check::summary("spooler_rules");
}
