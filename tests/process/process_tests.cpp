// Processes, handles, waits, files, directories, temporary names and the
// version of the layer's kernel32 and msvcrt.
#include <windows.h>
#include <io.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check.h"
#include "files.h"

namespace {

// Runs the layer's process, handle, wait, file and version calls for real and compares results,
// error codes and file contents. The process tests start the child program named in argv[1],
// mostly through run_child, which selects the child's behaviour by an environment variable,
// collects its output in a file and returns it with the exit code. main has to set child_path, the
// error mode and scratch before the tests run, since they build on all three. Several tests change
// state of the whole process, such as the environment, descriptor 1, the error mode or the current
// directory, so they restore what later steps depend on.
std::string child_path;
std::string scratch; // a private directory for this run, without a final separator

// The TRUE in the attributes is what lets a child receive the handle. Sharing for reading and
// writing lets others open the file meanwhile. The caller closes the handle.
HANDLE inheritable_file(const std::string &path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, creation, 0, NULL);
}

// The defaults describe a child that did not start. wait and exit_code are filled in only after a
// successful start, so a test for WAIT_OBJECT_0 also covers the start.
struct child_run {
    bool started = false;
    // Taken after the start attempt in either case, but meaningful only when started is false.
    DWORD error = 0;
    DWORD wait = WAIT_FAILED;
    DWORD exit_code = 0;
    std::string out;
};

// Starts the child with a mode and a command line, its standard output
// sent to a file, and waits for it.
child_run run_child(const std::string &mode, const std::string &command_line, STARTUPINFOA *startup = NULL,
                    BOOL inherit = TRUE, const char *directory = NULL, const char *environment = NULL,
                    const char *application = NULL)
{
    child_run r;
    std::string out_path = scratch + "/child.out";
    // Each run gets a fresh file, so the text of an earlier child cannot pass for this one's, even
    // when the start fails.
    DeleteFileA(out_path.c_str());
    HANDLE out = inheritable_file(out_path, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    if (startup)
        si = *startup;
    // A caller that brings its own standard handles keeps them. Nothing is then sent to child.out,
    // and the returned text is empty.
    if (!(si.dwFlags & STARTF_USESTDHANDLES)) {
        si.dwFlags |= STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = out;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    // The mode travels in this process's own environment. A caller that passes an environment
    // block replaces all of that and has to name the mode in the block itself.
    SetEnvironmentVariableA("PROCESS_CHILD_MODE", mode.c_str());
    // CreateProcessA takes a writable command line, so it gets a terminated copy instead of the
    // string's own buffer.
    std::vector<char> line(command_line.begin(), command_line.end());
    line.push_back(0);
    PROCESS_INFORMATION pi;
    r.started =
        CreateProcessA(application, line.data(), NULL, NULL, inherit, 0, (LPVOID)environment, directory, &si, &pi);
    // Read before CloseHandle or any other call can replace the error code.
    r.error = GetLastError();
    CloseHandle(out);
    if (r.started) {
        // The limit of 20 seconds turns a hanging child into a timeout in the result instead of
        // blocking the whole run.
        r.wait = WaitForSingleObject(pi.hProcess, 20000);
        GetExitCodeProcess(pi.hProcess, &r.exit_code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    r.out = file_text(out_path);
    return r;
}

std::string quoted_child()
{
    return "\"" + child_path + "\"";
}

// Command lines split by the platform's rules; the child prints its
// arguments one per line in brackets.
void test_command_line_splitting()
{
    struct split_case {
        // Appended to the quoted program name and one blank.
        const char *tail;
        // The output lines for the arguments after the program name, which the loop puts in front
        // itself.
        const char *expected;
    };
    // Traced for "\\" in quotes: the first quote opens a group, the two backslashes before the
    // next quote become one, and that quote closes the group. One argument consisting of a single
    // backslash is left.
    static const split_case cases[] = {
        {"a b\tc", "[a]\n[b]\n[c]\n"},
        {"   lead    trail   ", "[lead]\n[trail]\n"},
        {"\"a b\" c", "[a b]\n[c]\n"},
        {"a\"b c\"d", "[ab cd]\n"},
        {"\"\"", "[]\n"},
        {"\"\" x", "[]\n[x]\n"},
        {"a\\\\b", "[a\\\\b]\n"},             // backslashes without a quote stay
        {"a\\\\\"b c\"", "[a\\b c]\n"},       // 2n backslashes + quote: n, and the quote groups
        {"a\\\\\\\"b", "[a\\\"b]\n"},         // 2n+1 backslashes + quote: n and a literal quote
        {"\\\"a", "[\"a]\n"},
        {"\"\\\\\"", "[\\]\n"},
        {"\"a\"\"b\"", "[a\"b]\n"},           // two quotes inside a quoted part: one literal quote
        {"\"unterminated arg", "[unterminated arg]\n"},
        {"tab\\ slash\\", "[tab\\]\n[slash\\]\n"},
    };
    for (const split_case &c : cases) {
        std::string line = quoted_child() + " " + c.tail;
        child_run r = run_child("args", line);
        CHECK_MSG(r.started, std::string("started for ") + c.tail);
        // The child prints its raw command line before the split arguments, so one comparison
        // covers both the untouched text and the splitting.
        std::string expected = "line=" + line + "\n[" + child_path + "]\n" + c.expected;
        CHECK_TEXT(r.out, expected, std::string("split of ") + c.tail);
    }
    // The program name: up to the first blank when unquoted; backslashes
    // in it are separators.
    std::string slashed = child_path;
    for (char &ch : slashed)
        if (ch == '/')
            ch = '\\';
    // Both blanks before x must survive in the raw line, while the splitting treats them as one
    // gap.
    child_run r = run_child("args", slashed + "  x");
    CHECK_TEXT(r.out, "line=" + slashed + "  x\n[" + slashed + "]\n[x]\n", "unquoted program name with backslashes");
    // With an application name the whole command line is the arguments.
    r = run_child("args", "\"any name\" x", NULL, TRUE, NULL, NULL, child_path.c_str());
    CHECK_TEXT(r.out, "line=\"any name\" x\n[any name]\n[x]\n", "application name given");

    // The platform's limit of 32,767 characters with the terminator: the
    // longest line reaches the child whole, one more character is refused
    // before anything starts.
    std::string head = quoted_child() + " ";
    // The length counts the whole line including the program name but not the terminator. 32766
    // characters plus the terminator reach the limit exactly, 32767 is the first length beyond it,
    // and 200000 is far beyond.
    for (size_t length : {32766u, 32767u, 200000u}) {
        std::string line = head + std::string(length - head.size(), 'x');
        r = run_child("args", line);
        std::string name = "a command line of " + std::to_string(length) + " characters";
        if (length < 32767) {
            CHECK_MSG(r.started, name + " starts");
            CHECK_TEXT(r.out, "line=" + line + "\n[" + child_path + "]\n[" + line.substr(head.size()) + "]\n",
                       name + " reaches the child whole");
        } else {
            CHECK_MSG(!r.started && r.error == ERROR_FILENAME_EXCED_RANGE,
                      name + " is refused: error " + std::to_string(r.error));
        }
    }
}

// A program written as a plain file into a directory whose name has
// blanks starts, and sees its exact command line.
void test_extracted_image()
{
    std::string dir = scratch + "/dir with blanks";
    CHECK(CreateDirectoryA(dir.c_str(), NULL));
    std::string image = dir + "/copy_test.exe";
    // Mode 0600 has no execute permission, as with a file that a program has just unpacked. The
    // mode check below expects 0700, so starting the image adds that permission for the owner
    // only.
    write_file(image, file_text(child_path), 0600);
    std::string line = "\"" + image + "\" name";
    child_run r = run_child("args", line);
    CHECK_MSG(r.started, "a plain-file image starts");
    CHECK_TEXT(r.out, "line=" + line + "\n[" + image + "]\n[name]\n", "image in a directory with blanks");
    struct stat st;
    CHECK(stat(image.c_str(), &st) == 0 && (st.st_mode & 0777) == 0700);

    // A corrupt image and a missing one fail to start.
    std::string bad = dir + "/bad_test.exe";
    // The file begins like an executable but has nothing loadable behind it. This must be reported
    // as a bad format by CreateProcessA itself, not as a child that starts and then fails.
    write_file(bad, std::string("MZ this is no program\n") + std::string(4000, '\x90'), 0600);
    r = run_child("args", "\"" + bad + "\" x");
    CHECK_MSG(!r.started && r.error == ERROR_BAD_EXE_FORMAT,
              "corrupt image: started " + std::to_string(r.started) + " error " + std::to_string(r.error));
    std::string truncated = dir + "/truncated_test.exe";
    // Only the first 64 bytes of a working program. The check asks that it does not start and
    // leaves the error code open.
    write_file(truncated, file_text(child_path).substr(0, 64), 0700);
    r = run_child("args", "\"" + truncated + "\"");
    CHECK_MSG(!r.started, "truncated image does not start");
    r = run_child("args", "\"" + dir + "/missing.exe\"");
    CHECK_MSG(!r.started && r.error == ERROR_FILE_NOT_FOUND, "missing image: error " + std::to_string(r.error));
}

void test_startup_info_and_environment()
{
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    // The child is expected to report flags=261: 1 for the show flag, 4 for the position and 256
    // for the standard handles that run_child adds.
    si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USEPOSITION;
    si.wShowWindow = 0; // SW_HIDE
    si.dwX = 12;
    si.dwY = 34;
    // The title contains a colon, a comma and blanks, which must arrive unchanged, however the
    // fields are handed to the child.
    si.lpTitle = (LPSTR) "a title: with, commas";
    child_run r = run_child("startup", quoted_child(), &si);
    // run_child adds STARTF_USESTDHANDLES (0x100).
    CHECK_TEXT(r.out, "cb=68 flags=261 show=0 x=12 y=34 xsize=0 fill=0 title=a title: with, commas desktop=(null)\n",
               "startup information in the child");

    SetEnvironmentVariableA("PROCESS_CHILD_A", "inherited");
    r = run_child("env", quoted_child());
    CHECK_TEXT(r.out, "A=inherited B=(none) line=gone\n", "inherited environment");
    // Each entry ends with a zero byte, and the literal's own terminator supplies the empty entry
    // that ends the block. The block replaces the environment, so variable A is missing in the
    // child although this process still has it set.
    const char block[] = "PROCESS_CHILD_MODE=env\0PROCESS_CHILD_B=given\0";
    r = run_child("env", quoted_child(), NULL, TRUE, NULL, block);
    CHECK_TEXT(r.out, "A=(none) B=given line=gone\n", "environment block");
    SetEnvironmentVariableA("PROCESS_CHILD_A", NULL);
    char value[16];
    CHECK(GetEnvironmentVariableA("PROCESS_CHILD_A", value, sizeof(value)) == 0 &&
          GetLastError() == ERROR_ENVVAR_NOT_FOUND);
    SetEnvironmentVariableA("PROCESS_CHILD_A", "12345678");
    // With too little room the call returns the size needed including the terminator, 8 + 1 = 9.
    // With enough room it returns the length without it, 8.
    CHECK(GetEnvironmentVariableA("PROCESS_CHILD_A", value, 8) == 9);
    CHECK(GetEnvironmentVariableA("PROCESS_CHILD_A", value, 9) == 8 && strcmp(value, "12345678") == 0);

    std::string dir = scratch + "/cwd";
    CreateDirectoryA(dir.c_str(), NULL);
    r = run_child("cwd", quoted_child(), NULL, TRUE, dir.c_str());
    CHECK_TEXT(r.out, "cwd=" + dir + "\n", "current directory of the child");
    // A missing working directory must make the start itself fail, before any child runs.
    r = run_child("cwd", quoted_child(), NULL, TRUE, (dir + "/none").c_str());
    CHECK(!r.started && r.error == ERROR_DIRECTORY);

    // The error mode and its core limit pass to the child.
    UINT previous = SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
    CHECK(previous == SEM_NOGPFAULTERRORBOX);
    r = run_child("errormode", quoted_child());
    CHECK_TEXT(r.out, "mode=3 core=0\n", "error mode in the child");
    // Back to the flag from main alone, so the crash tests that follow run under the same mode as
    // before.
    CHECK(SetErrorMode(SEM_NOGPFAULTERRORBOX) == 3);
}

// Which descriptors a child receives.
void test_inheritance()
{
    std::string yes = scratch + "/inherit_yes", no = scratch + "/inherit_no", crt = scratch + "/inherit_crt";
    HANDLE inheritable = inheritable_file(yes, GENERIC_WRITE, CREATE_ALWAYS);
    // Without security attributes a handle is not inheritable. This is the one file the child must
    // not list.
    HANDLE private_handle = CreateFileA(no.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    int crt_fd = _open(crt.c_str(), _O_WRONLY | _O_CREAT, _S_IREAD | _S_IWRITE);
    CHECK(inheritable != INVALID_HANDLE_VALUE && private_handle != INVALID_HANDLE_VALUE && crt_fd >= 0);

    // An inheritable duplicate of a private handle.
    std::string dup_path = scratch + "/inherit_dup";
    HANDLE dup_source = CreateFileA(dup_path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    HANDLE dup = NULL;
    // The source is closed as part of the duplication, so closing it again below has to fail, and
    // only the inheritable duplicate keeps the file open.
    CHECK(DuplicateHandle(GetCurrentProcess(), dup_source, GetCurrentProcess(), &dup, 0, TRUE,
                          DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
    CHECK(!CloseHandle(dup_source) && GetLastError() == ERROR_INVALID_HANDLE);

    child_run r = run_child("fds", quoted_child(), NULL, TRUE);
    // The child lists one path per line, so searching for the path with its newline cannot match a
    // longer name that merely begins the same way.
    CHECK_MSG(r.out.find(yes + "\n") != std::string::npos, "inheritable handle inherited:\n" + r.out);
    CHECK_MSG(r.out.find(dup_path + "\n") != std::string::npos, "inheritable duplicate inherited:\n" + r.out);
    CHECK_MSG(r.out.find(crt + "\n") != std::string::npos, "runtime descriptor inherited:\n" + r.out);
    CHECK_MSG(r.out.find(no + "\n") == std::string::npos, "private handle not inherited:\n" + r.out);

    // FALSE holds back even the handles marked inheritable. All of them are still open here, which
    // is why they are closed only after this run.
    r = run_child("fds", quoted_child(), NULL, FALSE);
    CHECK_TEXT(r.out, "", "no descriptors above 2 without inheritance");
    CloseHandle(inheritable);
    CloseHandle(private_handle);
    CloseHandle(dup);
    _close(crt_fd);
}

// Standard handles: passed explicitly, or the process's own after _dup2.
void test_standard_handles()
{
    std::string in_path = scratch + "/in", out_path = scratch + "/out", err_path = scratch + "/err";
    write_file(in_path, "input\n");
    HANDLE in = inheritable_file(in_path, GENERIC_READ, OPEN_EXISTING);
    HANDLE out = inheritable_file(out_path, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable_file(err_path, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    // With this flag set run_child leaves the three handles alone, so the results are read from
    // the files below and not from r.out.
    si.dwFlags = STARTF_USESTDHANDLES;
    // Given crosswise, so that the layer must not clobber one with another.
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    // The named standard handles must reach the child although general inheritance is off.
    child_run r = run_child("echo", quoted_child(), &si, FALSE);
    CHECK(r.started && r.exit_code == 0);
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    CHECK_TEXT(file_text(out_path), "out:input\n", "standard output handle");
    CHECK_TEXT(file_text(err_path), "err", "standard error handle");

    // The shell's way: descriptor 1 moved with _dup2 is the standard
    // output handle, and a child started without handles inherits it.
    std::string report = scratch + "/report";
    // Keeps the original standard output reachable while descriptor 1 points to the report file.
    int saved = _dup(1);
    FILE *f = fopen(report.c_str(), "ab");
    CHECK(_dup2(fileno(f), 1) == 0);
    // Descriptor 1 is a duplicate of its own, so the file stays open after the stream is closed.
    fclose(f);
    HANDLE std_out = GetStdHandle(STD_OUTPUT_HANDLE);
    CHECK(std_out == (HANDLE)_get_osfhandle(1));
    DWORD written;
    CHECK(WriteFile(std_out, "parent\n", 7, &written, NULL) && written == 7);
    SetEnvironmentVariableA("PROCESS_CHILD_MODE", "args");
    std::string line = quoted_child() + " inherited";
    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    // The flags stay zero, so the child is given no handles and has to take over descriptor 1.
    // run_child would fill in handles, so the process is started directly here.
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    CHECK(CreateProcessA(NULL, text.data(), NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi));
    CHECK(WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    _close(1);
    // Puts the original standard output back. The last check on GetStdHandle shows that the handle
    // follows descriptor 1 in this direction too.
    CHECK(_dup2(saved, 1) == 0);
    _close(saved);
    CHECK_TEXT(file_text(report), "parent\nline=" + line + "\n[" + child_path + "]\n[inherited]\n",
               "report file shared with the child");
    CHECK(GetStdHandle(STD_OUTPUT_HANDLE) == (HANDLE)_get_osfhandle(1));

    // _open_osfhandle adopts a handle; closing the descriptor closes it.
    HANDLE h = CreateFileA((scratch + "/adopted").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    // From here on the descriptor owns the handle. _close closes both, so a CloseHandle on h
    // afterwards must report an invalid handle.
    int fd = _open_osfhandle((long)h, _O_BINARY);
    CHECK(fd > 2 && _get_osfhandle(fd) == (long)h);
    CHECK(_write(fd, "x\n", 2) == 2);
    CHECK(_close(fd) == 0);
    CHECK(!CloseHandle(h) && GetLastError() == ERROR_INVALID_HANDLE);
    CHECK_TEXT(file_text(scratch + "/adopted"), "x\n", "written through an adopted handle");
    CHECK(_get_osfhandle(-1) == -1 && _get_osfhandle(4000) == -1);
}

void test_exit_codes()
{
    struct exit_case {
        const char *mode;
        DWORD code;
    };
    // Faults appear as the platform's exception codes: access violation, illegal instruction and
    // integer division by zero. abort gives the C runtime's 3, and another signal is added to
    // 0xC0000000, so SIGTERM, number 15, gives 0xC000000F.
    static const exit_case cases[] = {
        {"exit:0", 0},           {"exit:7", 7},           {"exit:255", 255},
        {"segv", 0xC0000005},    {"ill", 0xC000001D},     {"fpe", 0xC0000094},
        {"abort", 3},            {"term", 0xC0000000 + SIGTERM},
    };
    std::string crash_dir = scratch + "/crashes";
    CHECK(CreateDirectoryA(crash_dir.c_str(), NULL));
    for (const exit_case &c : cases) {
        // The crashing children run in a directory of their own, so a core file written to the
        // current directory would show up in the listing below.
        child_run r = run_child(c.mode, quoted_child(), NULL, TRUE, crash_dir.c_str());
        CHECK_MSG(r.started && r.wait == WAIT_OBJECT_0 && r.exit_code == c.code,
                  std::string(c.mode) + ": exit code " + std::to_string(r.exit_code));
    }

    // SEM_NOGPFAULTERRORBOX: the crashes left no core dump behind.
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((crash_dir + "/*").c_str(), &data);
    int entries = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do
            entries++;
        while (FindNextFileA(find, &data));
        FindClose(find);
    }
    // The two entries are "." and "..".
    CHECK_MSG(entries == 2, "no core files: " + std::to_string(entries) + " entries");

    // A sleeping child: still active, a short wait times out, termination
    // gives the code asked for.
    SetEnvironmentVariableA("PROCESS_CHILD_MODE", "sleep:30000");
    std::string line = quoted_child();
    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    STARTUPINFOA si;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    CHECK(CreateProcessA(NULL, text.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    DWORD code = 0;
    CHECK(GetExitCodeProcess(pi.hProcess, &code) && code == STILL_ACTIVE);
    CHECK(GetExitCodeThread(pi.hThread, &code) && code == STILL_ACTIVE);
    CHECK(WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT);
    CHECK(WaitForSingleObject(pi.hThread, 0) == WAIT_TIMEOUT);
    HANDLE event = CreateEventA(NULL, TRUE, FALSE, NULL);
    // The event stays unset throughout, so only the process can complete a wait on this pair,
    // which makes the expected index 1.
    HANDLE both[2] = {event, pi.hProcess};
    CHECK(WaitForMultipleObjects(2, both, FALSE, 30) == WAIT_TIMEOUT);
    HANDLE process_copy = NULL;
    CHECK(DuplicateHandle(GetCurrentProcess(), pi.hProcess, GetCurrentProcess(), &process_copy, 0, FALSE,
                          DUPLICATE_SAME_ACCESS));
    // 257 does not fit into the 8 bits of an ordinary Unix exit status, so the code asked for has
    // to be kept by other means. The duplicated handle must see the end and the same code.
    CHECK(TerminateProcess(pi.hProcess, 257));
    CHECK(WaitForSingleObject(process_copy, 20000) == WAIT_OBJECT_0);
    CHECK(GetExitCodeProcess(process_copy, &code) && code == 257);
    CloseHandle(process_copy);
    CHECK(WaitForMultipleObjects(2, both, FALSE, 20000) == WAIT_OBJECT_0 + 1);
    CHECK(WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0);
    CHECK(GetExitCodeProcess(pi.hProcess, &code) && code == 257);
    CHECK(GetExitCodeThread(pi.hThread, &code) && code == 257);
    // A process that has already ended cannot be ended again, and its code stays 257.
    CHECK(!TerminateProcess(pi.hProcess, 1) && GetLastError() == ERROR_ACCESS_DENIED);
    CloseHandle(event);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Uses the closed value on purpose. No new handle may be created in between, since it could be
    // given the same value.
    CHECK(!GetExitCodeProcess(pi.hProcess, &code) && GetLastError() == ERROR_INVALID_HANDLE);
}

// Created by the test before its thread starts and closed after that thread has ended.
HANDLE thread_gate;

// Stays blocked until the gate is set, so the test can look at a thread that is certainly running.
// The parameter comes back as the exit code, 42 in the test.
DWORD WINAPI gated_thread(LPVOID parameter)
{
    WaitForSingleObject(thread_gate, INFINITE);
    return (DWORD)(ULONG_PTR)parameter;
}

HANDLE auto_gate;

// Returns 1 when released by the event and 2 when the wait fails, so the exit code tells how the
// thread got out.
DWORD WINAPI auto_gated_thread(LPVOID parameter)
{
    return WaitForSingleObject(auto_gate, INFINITE) == WAIT_OBJECT_0 ? 1 : 2;
}

// ExitThread does not return, so the exit code is 5; a 6 would mean that execution went on past
// it.
DWORD WINAPI exiting_thread(LPVOID parameter)
{
    ExitThread(5);
    return 6;
}

void test_events_threads_waits()
{
    // The second argument selects manual reset and the third the initial state: automatic starts
    // unset, manual starts set.
    HANDLE automatic = CreateEventA(NULL, FALSE, FALSE, NULL);
    HANDLE manual = CreateEventA(NULL, TRUE, TRUE, NULL);
    CHECK(automatic && manual);
    CHECK(WaitForSingleObject(automatic, 0) == WAIT_TIMEOUT);
    CHECK(WaitForSingleObject(automatic, 30) == WAIT_TIMEOUT);
    CHECK(SetEvent(automatic));
    CHECK(WaitForSingleObject(automatic, 0) == WAIT_OBJECT_0);
    CHECK(WaitForSingleObject(automatic, 0) == WAIT_TIMEOUT); // reset by the wait
    CHECK(WaitForSingleObject(manual, 0) == WAIT_OBJECT_0);
    CHECK(WaitForSingleObject(manual, 0) == WAIT_OBJECT_0); // stays set

    HANDLE pair[2] = {automatic, manual};
    // automatic is unset here, so the wait is satisfied by the second handle and returns index 1.
    CHECK(WaitForMultipleObjects(2, pair, FALSE, 0) == WAIT_OBJECT_0 + 1);
    CHECK(SetEvent(automatic));
    CHECK(WaitForMultipleObjects(2, pair, FALSE, 0) == WAIT_OBJECT_0); // the lowest index wins
    CHECK(ResetEvent(manual));
    CHECK(SetEvent(automatic));
    // manual is unset, so the wait for both cannot finish. automatic was set and must not be used
    // up by the attempt.
    CHECK(WaitForMultipleObjects(2, pair, TRUE, 30) == WAIT_TIMEOUT);
    CHECK(WaitForSingleObject(automatic, 0) == WAIT_OBJECT_0); // a failed wait-all took nothing
    CHECK(SetEvent(automatic) && SetEvent(manual));
    // A successful wait for both resets the auto-reset event, as the next check shows.
    CHECK(WaitForMultipleObjects(2, pair, TRUE, 0) == WAIT_OBJECT_0);
    CHECK(WaitForSingleObject(automatic, 0) == WAIT_TIMEOUT);

    // Bad handles and arguments.
    CHECK(WaitForSingleObject((HANDLE)(ULONG_PTR)0x7ff0, 0) == WAIT_FAILED && GetLastError() == ERROR_INVALID_HANDLE);
    CHECK(WaitForSingleObject(NULL, 0) == WAIT_FAILED && GetLastError() == ERROR_INVALID_HANDLE);
    // The same handle twice is refused when waiting for all, as is a count of zero in the check
    // after it.
    HANDLE same[2] = {manual, manual};
    CHECK(WaitForMultipleObjects(2, same, TRUE, 0) == WAIT_FAILED && GetLastError() == ERROR_INVALID_PARAMETER);
    CHECK(WaitForMultipleObjects(0, same, FALSE, 0) == WAIT_FAILED && GetLastError() == ERROR_INVALID_PARAMETER);
    CHECK(!SetEvent((HANDLE)(ULONG_PTR)0x7ff0) && GetLastError() == ERROR_INVALID_HANDLE);
    // The process cannot end while it is waiting for itself, so only the timeout is possible.
    CHECK(WaitForSingleObject(GetCurrentProcess(), 10) == WAIT_TIMEOUT);

    // A duplicate names the same event.
    HANDLE copy = NULL;
    CHECK(DuplicateHandle(GetCurrentProcess(), automatic, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
    // Setting the event through the duplicate must release a wait on the original, and closing the
    // duplicate must leave the original usable.
    CHECK(copy && copy != automatic && SetEvent(copy));
    CHECK(CloseHandle(copy));
    CHECK(WaitForSingleObject(automatic, 0) == WAIT_OBJECT_0);
    CHECK(!CloseHandle(copy) && GetLastError() == ERROR_INVALID_HANDLE);

    // Threads: signalled when they end, with their exit code.
    thread_gate = CreateEventA(NULL, TRUE, FALSE, NULL);
    DWORD id = 0;
    HANDLE thread = CreateThread(NULL, 0, gated_thread, (LPVOID)42, 0, &id);
    CHECK(thread && id != 0 && id != GetCurrentThreadId());
    DWORD code = 0;
    CHECK(GetExitCodeThread(thread, &code) && code == STILL_ACTIVE);
    CHECK(WaitForSingleObject(thread, 30) == WAIT_TIMEOUT);
    // automatic was used up by the wait above and stays unset, so only the end of the thread can
    // complete this wait.
    HANDLE waits[2] = {automatic, thread};
    CHECK(SetEvent(thread_gate));
    CHECK(WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0 + 1);
    // A finished thread stays signalled; waiting for it once does not use that up.
    CHECK(WaitForSingleObject(thread, 0) == WAIT_OBJECT_0);
    CHECK(GetExitCodeThread(thread, &code) && code == 42);
    CloseHandle(thread);
    thread = CreateThread(NULL, 65536, exiting_thread, NULL, 0, NULL);
    CHECK(WaitForSingleObject(thread, 20000) == WAIT_OBJECT_0);
    CHECK(GetExitCodeThread(thread, &code) && code == 5);
    CloseHandle(thread);
    CHECK(GetExitCodeThread(GetCurrentThread(), &code) && code == STILL_ACTIVE);
    HANDLE self = NULL;
    // GetCurrentThread gives a pseudo handle. Duplicating it yields a real one that differs from
    // it and has to be closed.
    CHECK(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                          DUPLICATE_SAME_ACCESS));
    CHECK(self != GetCurrentThread() && WaitForSingleObject(self, 0) == WAIT_TIMEOUT);
    CHECK(GetExitCodeThread(self, &code) && code == STILL_ACTIVE);
    CHECK(CloseHandle(self));

    // One SetEvent of an auto-reset event releases exactly one waiter.
    auto_gate = CreateEventA(NULL, FALSE, FALSE, NULL);
    HANDLE threads[2] = {CreateThread(NULL, 0, auto_gated_thread, NULL, 0, NULL),
                         CreateThread(NULL, 0, auto_gated_thread, NULL, 0, NULL)};
    CHECK(WaitForMultipleObjects(2, threads, FALSE, 30) == WAIT_TIMEOUT);
    CHECK(SetEvent(auto_gate));
    // Which of the two threads gets the signal is up to the scheduler, so either index is accepted
    // and the remaining thread is worked out from it.
    DWORD first = WaitForMultipleObjects(2, threads, FALSE, 20000);
    CHECK(first == WAIT_OBJECT_0 || first == WAIT_OBJECT_0 + 1);
    HANDLE other = threads[first == WAIT_OBJECT_0 ? 1 : 0];
    // Had one signal released both threads, this one would end within the wait.
    CHECK(WaitForSingleObject(other, 50) == WAIT_TIMEOUT);
    CHECK(SetEvent(auto_gate));
    CHECK(WaitForMultipleObjects(2, threads, TRUE, 20000) == WAIT_OBJECT_0);
    CHECK(GetExitCodeThread(other, &code) && code == 1);
    // Two signals for two waiters: both are used up, so the event is unset again.
    CHECK(WaitForSingleObject(auto_gate, 0) == WAIT_TIMEOUT);
    CloseHandle(threads[0]);
    CloseHandle(threads[1]);
    CloseHandle(auto_gate);
    CloseHandle(thread_gate);
    CloseHandle(automatic);
    CloseHandle(manual);
}

void test_temp_names()
{
    // The temporary directory: TMP, then TEMP, then TMPDIR; a final separator.
    char saved_tmp[MAX_PATH] = "";
    // A return of 0 means that there is no value to put back at the end of this part.
    bool had_tmp = GetEnvironmentVariableA("TMP", saved_tmp, sizeof(saved_tmp)) != 0;
    char buffer[MAX_PATH];
    SetEnvironmentVariableA("TMP", "/tmp/a dir with blanks");
    SetEnvironmentVariableA("TEMP", "/tmp/temp");
    // The value has 22 characters and the added separator makes 23. The call with a buffer of 5
    // reports 24, because the size needed includes the terminator.
    CHECK(GetTempPathA(sizeof(buffer), buffer) == 23 && strcmp(buffer, "/tmp/a dir with blanks/") == 0);
    CHECK(GetTempPathA(5, buffer) == 24);
    SetEnvironmentVariableA("TMP", NULL);
    CHECK(GetTempPathA(sizeof(buffer), buffer) == 10 && strcmp(buffer, "/tmp/temp/") == 0);
    SetEnvironmentVariableA("TEMP", NULL);
    if (had_tmp)
        SetEnvironmentVariableA("TMP", saved_tmp);

    // A name only.
    std::string dir = scratch + "/temp";
    CHECK(CreateDirectoryA(dir.c_str(), NULL));
    // A number other than zero only forms a name and creates no file, which the attribute check
    // confirms. The prefix is cut to three letters, "wct".
    CHECK(GetTempFileNameA(dir.c_str(), "wctlong", 0x1A2B, buffer) == 0x1A2B);
    CHECK_TEXT(buffer, dir + "/wct1A2B.tmp", "formed name");
    CHECK(GetFileAttributesA(buffer) == INVALID_FILE_ATTRIBUTES);
    // The directory already ends in a separator, so no second one is added. 0x12345 keeps its low
    // 16 bits, 0x2345.
    CHECK(GetTempFileNameA((dir + "/").c_str(), "r", 0x12345, buffer) == 0x2345);
    CHECK_TEXT(buffer, dir + "/r2345.tmp", "formed name, number cut to 16 bits");

    // A created name: a new file of mode 0600.
    UINT unique = GetTempFileNameA(dir.c_str(), "res", 0, buffer);
    CHECK(unique != 0);
    struct stat st;
    // lstat looks at the entry itself, so a link to a regular file would not pass.
    CHECK(lstat(buffer, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) == 0600 && st.st_size == 0);
    DeleteFileA(buffer);

    // Every name but one taken by a link to a file outside: the free one
    // is chosen and no link is ever followed.
    std::string target = scratch + "/victim";
    std::string planted = scratch + "/planted";
    CHECK(CreateDirectoryA(planted.c_str(), NULL));
    // Zero is left out because a return of 0 means failure, so 1 to 0xFFFF are all the numbers
    // there are. %X writes them in upper case without padding, the way the formed names look.
    for (unsigned n = 1; n <= 0xFFFF; n++) {
        char name[64];
        snprintf(name, sizeof(name), "/sub%X.tmp", n);
        if (symlink(target.c_str(), (planted + name).c_str()) != 0)
            break;
    }
    CHECK(GetTempFileNameA(planted.c_str(), "sub", 0, buffer) == 0 && GetLastError() == ERROR_FILE_EXISTS);
    // The links point to a file that does not exist. Creating through one of them would have made
    // it, so its absence shows that none was followed.
    CHECK(GetFileAttributesA(target.c_str()) == INVALID_FILE_ATTRIBUTES);
    std::string free_name = planted + "/subBEEF.tmp";
    unlink(free_name.c_str());
    CHECK(GetTempFileNameA(planted.c_str(), "sub", 0, buffer) == 0xBEEF);
    CHECK_TEXT(buffer, free_name, "the one free name");
    CHECK(lstat(free_name.c_str(), &st) == 0 && S_ISREG(st.st_mode));
    CHECK(GetFileAttributesA(target.c_str()) == INVALID_FILE_ATTRIBUTES);
    CHECK(GetTempFileNameA((scratch + "/nowhere").c_str(), "sub", 0, buffer) == 0);
}

void test_directories_and_listing()
{
    // With an empty mask the system removes no permission bits, so the 0700 found below must come
    // from CreateDirectoryA itself. The old mask returns straight after the call.
    mode_t old_mask = umask(0);
    std::string dir = scratch + "/tree";
    CHECK(CreateDirectoryA(dir.c_str(), NULL));
    umask(old_mask);
    struct stat st;
    CHECK(stat(dir.c_str(), &st) == 0 && (st.st_mode & 0777) == 0700);
    CHECK(!CreateDirectoryA(dir.c_str(), NULL) && GetLastError() == ERROR_ALREADY_EXISTS);
    CHECK(!CreateDirectoryA((dir + "/no/such").c_str(), NULL) && GetLastError() == ERROR_PATH_NOT_FOUND);

    // Backslashes are separators everywhere.
    std::string back = dir;
    for (char &c : back)
        if (c == '/')
            c = '\\';
    CHECK(CreateDirectoryA((back + "\\sub").c_str(), NULL));
    write_file(dir + "/file.txt", "12345");
    write_file(dir + "/sub/inner", "x");
    std::string outside = scratch + "/outside";
    CreateDirectoryA(outside.c_str(), NULL);
    write_file(outside + "/keep", "keep");
    CHECK(symlink(outside.c_str(), (dir + "/link").c_str()) == 0);

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((back + "\\*").c_str(), &data);
    CHECK(find != INVALID_HANDLE_VALUE);
    std::string listing;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            char line[400];
            // Attributes are printed in hex: 10 is a directory, 20 an ordinary file and 400 a
            // link. Directories show size 0 and a link shows the length of the path it holds. The
            // comparison below also fixes the order, which is by name.
            snprintf(line, sizeof(line), "%s %lx %lu\n", data.cFileName, data.dwFileAttributes,
                     (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : data.nFileSizeLow);
            listing += line;
        } while (FindNextFileA(find, &data));
        // Checked before FindClose, which could replace the error code.
        CHECK(GetLastError() == ERROR_NO_MORE_FILES);
        CHECK(FindClose(find));
    }
    // The link is reported as a link (0x400), never as the directory it names.
    CHECK_TEXT(listing, ". 10 0\n.. 10 0\nfile.txt 20 5\nlink 400 " + std::to_string(outside.size()) + "\nsub 10 0\n",
               "listing of dir\\*");
    CHECK(GetFileAttributesA((dir + "/link").c_str()) == FILE_ATTRIBUTE_REPARSE_POINT);
    // Even a final separator must not make the call look through the link to the directory behind
    // it.
    CHECK(GetFileAttributesA((back + "\\link\\").c_str()) == FILE_ATTRIBUTE_REPARSE_POINT);
    CHECK(GetFileAttributesA((back + "\\sub").c_str()) == FILE_ATTRIBUTE_DIRECTORY);

    find = FindFirstFileA((dir + "/f?le.*").c_str(), &data);
    CHECK(find != INVALID_HANDLE_VALUE && strcmp(data.cFileName, "file.txt") == 0);
    CHECK(!FindNextFileA(find, &data) && GetLastError() == ERROR_NO_MORE_FILES);
    FindClose(find);
    find = FindFirstFileA((dir + "/sub/*.*").c_str(), &data);
    CHECK(find != INVALID_HANDLE_VALUE);
    // The first find already delivered one entry. "*.*" also matches names without a dot, so ".",
    // ".." and "inner" make three, and data keeps the last of them after the failing call.
    int count = 1;
    while (FindNextFileA(find, &data))
        count++;
    CHECK(count == 3 && strcmp(data.cFileName, "inner") == 0);
    FindClose(find);
    CHECK(FindFirstFileA((dir + "/*.none").c_str(), &data) == INVALID_HANDLE_VALUE &&
          GetLastError() == ERROR_FILE_NOT_FOUND);
    CHECK(FindFirstFileA((dir + "/nodir/*").c_str(), &data) == INVALID_HANDLE_VALUE &&
          GetLastError() == ERROR_PATH_NOT_FOUND);
    CHECK(!FindClose((HANDLE)(ULONG_PTR)0x7ff0) && GetLastError() == ERROR_INVALID_HANDLE);

    // Removal: a link is deleted as a file, its target stays.
    CHECK(!RemoveDirectoryA(dir.c_str()) && GetLastError() == ERROR_DIR_NOT_EMPTY);
    CHECK(!RemoveDirectoryA((dir + "/link").c_str()) && GetLastError() == ERROR_DIRECTORY);
    CHECK(!DeleteFileA((dir + "/sub").c_str()) && GetLastError() == ERROR_ACCESS_DENIED);
    CHECK(DeleteFileA((dir + "/link").c_str()));
    CHECK(GetFileAttributesA((outside + "/keep").c_str()) == FILE_ATTRIBUTE_ARCHIVE);
    CHECK(!DeleteFileA((dir + "/link").c_str()) && GetLastError() == ERROR_FILE_NOT_FOUND);
    CHECK(!DeleteFileA((dir + "/none/x").c_str()) && GetLastError() == ERROR_PATH_NOT_FOUND);
    CHECK(DeleteFileA((back + "\\sub\\inner").c_str()) && RemoveDirectoryA((back + "\\sub").c_str()));

    // The current directory.
    char cwd[MAX_PATH], here[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof(cwd), cwd);
    // A buffer of exactly the path's length has no room for the terminator, so the size needed,
    // length + 1, is returned.
    CHECK(length == strlen(cwd) && GetCurrentDirectoryA(length, here) == length + 1);
    CHECK(SetCurrentDirectoryA(back.c_str()));
    // Set with backslashes, the directory reads back with forward slashes.
    CHECK(GetCurrentDirectoryA(sizeof(here), here) && dir == here);
    CHECK(!SetCurrentDirectoryA("no such dir") && GetLastError() == ERROR_FILE_NOT_FOUND);
    // Leaves the directory before remove_tree deletes it at the end of the run.
    CHECK(SetCurrentDirectoryA(cwd));
}

void test_files()
{
    std::string path = scratch + "/data.bin";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    CHECK(h != INVALID_HANDLE_VALUE && GetLastError() == ERROR_SUCCESS);
    CHECK(CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, CREATE_NEW, 0, NULL) == INVALID_HANDLE_VALUE &&
          GetLastError() == ERROR_FILE_EXISTS);
    DWORD n = 0;
    CHECK(WriteFile(h, "hello\nworld", 11, &n, NULL) && n == 11); // no line-end translation
    CHECK(GetFileSize(h, NULL) == 11);
    CHECK(SetFilePointer(h, 6, NULL, FILE_BEGIN) == 6);
    char buffer[32] = "";
    // Asking for more than is left succeeds with the 5 remaining bytes. At the end of the file the
    // next read also succeeds, with a count of 0.
    CHECK(ReadFile(h, buffer, sizeof(buffer), &n, NULL) && n == 5 && memcmp(buffer, "world", 5) == 0);
    CHECK(ReadFile(h, buffer, sizeof(buffer), &n, NULL) && n == 0);
    CHECK(SetFilePointer(h, -5, NULL, FILE_END) == 6);
    // From position 6, going back 10 would end at -4, which is refused.
    CHECK(SetFilePointer(h, -10, NULL, FILE_CURRENT) == INVALID_SET_FILE_POINTER &&
          GetLastError() == ERROR_NEGATIVE_SEEK);
    LONG high = 0;
    CHECK(SetFilePointer(h, 0, &high, FILE_END) == 11 && high == 0);
    CHECK(FlushFileBuffers(h));
    CHECK(CloseHandle(h));

    h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL);
    // Opening an existing file succeeds and still sets this code, which tells the caller that the
    // file was not created. OPEN_ALWAYS keeps its 11 bytes; CREATE_ALWAYS below reports the same
    // code but empties it.
    CHECK(h != INVALID_HANDLE_VALUE && GetLastError() == ERROR_ALREADY_EXISTS && GetFileSize(h, NULL) == 11);
    CloseHandle(h);
    h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    CHECK(h != INVALID_HANDLE_VALUE && GetLastError() == ERROR_ALREADY_EXISTS && GetFileSize(h, NULL) == 0);
    CHECK(!ReadFile(h, buffer, 1, &n, NULL)); // opened for writing only
    CloseHandle(h);
    CHECK(CreateFileA((scratch + "/none").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL) ==
              INVALID_HANDLE_VALUE &&
          GetLastError() == ERROR_FILE_NOT_FOUND);
    CHECK(CreateFileA((scratch + "/none/x").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL) ==
              INVALID_HANDLE_VALUE &&
          GetLastError() == ERROR_PATH_NOT_FOUND);
    CHECK(CreateFileA(scratch.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL) == INVALID_HANDLE_VALUE &&
          GetLastError() == ERROR_ACCESS_DENIED);
    CHECK(ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &n, NULL) == FALSE);
    HANDLE event = CreateEventA(NULL, FALSE, FALSE, NULL);
    // The handle is valid but belongs to an event, so a file operation on it must be refused.
    CHECK(!WriteFile(event, "x", 1, &n, NULL) && GetLastError() == ERROR_INVALID_HANDLE);
    CloseHandle(event);
}

void test_version_and_strings()
{
    OSVERSIONINFOEXA ex;
    // The fill value makes fields visible that the call does not write. In the second record it
    // must survive behind the basic part.
    memset(&ex, 0xcc, sizeof(ex));
    ex.dwOSVersionInfoSize = sizeof(ex);
    CHECK(GetVersionExA((OSVERSIONINFOA *)&ex));
    CHECK(ex.dwMajorVersion == 5 && ex.dwMinorVersion == 1 && ex.dwBuildNumber == 2600 && ex.dwPlatformId == 2);
    CHECK_TEXT(ex.szCSDVersion, "Service Pack 1", "service pack text");
    CHECK(ex.wServicePackMajor == 1 && ex.wServicePackMinor == 0 && ex.wSuiteMask == VER_SUITE_SINGLEUSERTS &&
          ex.wProductType == VER_NT_WORKSTATION && ex.wReserved == 0);
    OSVERSIONINFOEXA basic;
    memset(&basic, 0xcc, sizeof(basic));
    // The size field tells the call which record it has been given. With the basic size the
    // service pack numbers lie outside it, and 100 further down matches neither record.
    basic.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    CHECK(GetVersionExA((OSVERSIONINFOA *)&basic));
    CHECK(basic.dwMajorVersion == 5 && basic.dwBuildNumber == 2600 && strcmp(basic.szCSDVersion, "Service Pack 1") == 0);
    CHECK(basic.wServicePackMajor == 0xcccc); // the basic record is not overrun
    basic.dwOSVersionInfoSize = 100;
    CHECK(!GetVersionExA((OSVERSIONINFOA *)&basic) && GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    // The low byte is the major version 5, the next one the minor version 1, and the upper half
    // 0x0A28 is build 2600.
    CHECK(GetVersion() == 0x0A280105);

    CHECK(lstrcmpA("abc", "abc") == 0 && lstrcmpA("abc", "abd") < 0 && lstrcmpA("b", "A") > 0);
    // The order is that of words and not of byte values: "a" sorts before "A" although its code is
    // higher, and "b" sorts after "A".
    CHECK(lstrcmpA("a", "A") < 0 && lstrcmpiA("a", "A") == 0 && lstrcmpiA("Apple", "banana") < 0);
    CHECK(lstrcmpW(u"Test", u"Test") == 0 && lstrcmpW(u"Test", u"Tesu") < 0 && lstrlenW(u"Test") == 4);
    char buffer[8];
    // The count includes the terminator, so 4 leaves room for three characters.
    CHECK(lstrcpynA(buffer, "abcdefghij", 4) == buffer && strcmp(buffer, "abc") == 0);
    CHECK(lstrlenA(lstrcatA(lstrcpyA(buffer, "ab"), "cd")) == 4 && strcmp(buffer, "abcd") == 0);
    CHECK(lstrlenA(NULL) == 0);
}

// The path is put between single quotes for the shell, so it must not contain one itself. The
// scratch path from main meets this.
bool remove_tree(const std::string &path)
{
    std::string command = "rm -rf '" + path + "'";
    return system(command.c_str()) == 0;
}

} // namespace

// A program that is not ours passes the environment on unchanged; the
// command line handed to it must not reach a layer program it starts or
// execs in its place.
void test_hand_over_through_foreign_program()
{
    struct foreign_case {
        const char *what;
        std::string script;
    };
    // In the first row a further command follows the program, so the shell has to stay and start
    // it as a child. In the second row exec puts the program in the shell's place, under the same
    // process.
    const foreign_case cases[] = {
        {"started by a shell", child_path + " grand x; :"},
        {"exec'd by a shell", "exec " + child_path + " grand x"},
    };
    for (const foreign_case &c : cases) {
        std::string line = "sh -c \"" + c.script + "\"";
        // The shell is named as the application, and the mode reaches the grandchild through the
        // environment that the shell passes on. Its output arrives the same way, through the
        // inherited descriptor.
        child_run r = run_child("args", line, NULL, TRUE, NULL, NULL, "/bin/sh");
        CHECK_MSG(r.started, std::string("the shell starts: ") + c.what);
        CHECK_TEXT(r.out, "line=" + child_path + " grand x\n[" + child_path + "]\n[grand]\n[x]\n",
                   std::string("the grandchild's own command line: ") + c.what);
    }
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: process_tests CHILD\n");
        return 2;
    }
    child_path = argv[1];
    // No core files from the crashing children.  The limit is raised
    // first, so that it is the error mode that lowers it.
    struct rlimit core;
    if (getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_max != 0) {
        // The soft limit may go up to the hard one. Where that is unlimited, a finite 2^30 bytes
        // is used.
        core.rlim_cur = core.rlim_max == RLIM_INFINITY ? 1 << 30 : core.rlim_max;
        setrlimit(RLIMIT_CORE, &core);
    }
    // Expects that no mode was set before. The next check shows the effect on the core limit,
    // which child processes then inherit.
    CHECK(SetErrorMode(SEM_NOGPFAULTERRORBOX) == 0);
    CHECK(getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0);
    char base[] = "/tmp/process_tests.XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so base has to be a writable array and
    // not a pointer to a literal.
    if (!mkdtemp(base))
        return 2;
    scratch = base;

    test_command_line_splitting();
    test_extracted_image();
    test_hand_over_through_foreign_program();
    test_startup_info_and_environment();
    test_inheritance();
    test_standard_handles();
    test_exit_codes();
    test_events_threads_waits();
    test_temp_names();
    test_directories_and_listing();
    test_files();
    test_version_and_strings();

    remove_tree(scratch);
    return check::summary("process");
}
