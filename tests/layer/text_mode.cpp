// The C runtime's text mode: stdout and stderr store every "\n" as
// "\r\n", _setmode turns that off, and low-level descriptors convert by
// their own text or binary flag.  The streams are seen from outside: the
// program runs itself in a child mode and the bytes it wrote are compared.
#include <windows.h>

#include <assert.h>
#include <signal.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "check.h"
#include "files.h"
#include "run.h"

namespace {

const char *const self = SELF_PROGRAM;

std::string lines(int count, const char *line_end)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "line " + std::to_string(i) + line_end;
    return text;
}

// The child modes; each returns its exit code.
int child(const std::string &mode)
{
    if (mode == "stdout") {
        printf("a\nb\n");
        return 0;
    }
    if (mode == "stderr") {
        fprintf(stderr, "a\nb\n");
        return 0;
    }
    if (mode == "binary") {
        int out_mode = _setmode(1, _O_BINARY);
        int err_mode = _setmode(2, _O_BINARY);
        printf("a\nb\n");
        fprintf(stderr, "c\nd\n");
        return out_mode == _O_TEXT && err_mode == _O_TEXT ? 0 : 3;
    }
    if (mode == "back-to-text") {
        _setmode(1, _O_BINARY);
        printf("a\n");
        fflush(stdout);
        int previous = _setmode(1, _O_TEXT);
        printf("b\n");
        return previous == _O_BINARY ? 0 : 3;
    }
    if (mode == "write") {
        int first = _write(1, "x\ny\n", 4);
        int second = _write(1, "a\r\nb", 4);
        _setmode(1, _O_BINARY);
        int third = _write(1, "z\n", 2);
        return first == 4 && second == 4 && third == 2 ? 0 : 3;
    }
    if (mode == "order") {
        printf("a\n");
        fflush(stdout);
        _write(1, "b\n", 2);
        printf("c\n");
        fprintf(stderr, "e\n");
        return 0;
    }
    if (mode == "long") {
        // Longer than the stream's buffer and the descriptor's chunk.
        printf("%s", lines(3000, "\n").c_str());
        std::string newlines(6000, '\n');
        fflush(stdout);
        return _write(1, newlines.data(), static_cast<unsigned>(newlines.size())) == 6000 ? 0 : 3;
    }
    if (mode == "exit") {
        printf("before exit\n");
        ExitProcess(7);
    }
    if (mode == "assert") {
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        volatile int one = 1;
        printf("%d\n", __LINE__ + 2); // the line of the assertion
        fflush(stdout);
        assert(one == 2);
        return 0;
    }
    return 99;
}

struct stream_case {
    const char *mode;
    std::string out;
    std::string err;
    int exit_code;
};

void test_streams()
{
    std::string long_out = lines(3000, "\r\n");
    for (int i = 0; i < 6000; i++)
        long_out += "\r\n";
    const stream_case cases[] = {
        {"stdout", "a\r\nb\r\n", "", 0},
        {"stderr", "", "a\r\nb\r\n", 0},
        {"binary", "a\nb\n", "c\nd\n", 0},
        {"back-to-text", "a\nb\r\n", "", 0},
        {"write", "x\r\ny\r\na\r\r\nbz\n", "", 0},
        {"order", "a\r\nb\r\nc\r\n", "e\r\n", 0},
        {"long", long_out, "", 0},
        {"exit", "before exit\r\n", "", 7},
    };
    for (const stream_case &c : cases) {
        run::result r = run::program({self, "child", c.mode});
        std::string what = std::string("child ") + c.mode;
        CHECK_TEXT(r.out, c.out, what + ": standard output");
        CHECK_TEXT(r.err, c.err, what + ": standard error");
        CHECK_MSG(r.exit_code == c.exit_code, what + ": exit code " + std::to_string(r.exit_code));
    }
}

void test_descriptors()
{
    char dir_template[] = "/tmp/vole-text-mode-XXXXXX";
    const char *dir = mkdtemp(dir_template);
    CHECK(dir != nullptr);
    if (!dir)
        return;
    std::string text_path = std::string(dir) + "/text";
    std::string binary_path = std::string(dir) + "/binary";

    // _open's default is text; _O_BINARY writes bytes as they are.
    int text = _open(text_path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
    int binary = _open(binary_path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    CHECK(text >= 0 && binary >= 0);
    CHECK(_write(text, "a\nb\n", 4) == 4);
    CHECK(_write(binary, "a\nb\n", 4) == 4);
    // A copy keeps the flag; _dup2 gives the target the source's flag.
    int text_copy = _dup(text);
    int binary_copy = _dup(binary);
    CHECK(_write(text_copy, "c\n", 2) == 2);
    CHECK(_write(binary_copy, "c\n", 2) == 2);
    CHECK(_dup2(binary, text_copy) == 0);
    CHECK(_write(text_copy, "d\n", 2) == 2);
    CHECK(_dup2(text, binary_copy) == 0);
    CHECK(_write(binary_copy, "e\n", 2) == 2);
    CHECK(_setmode(text, _O_BINARY) == _O_TEXT);
    CHECK(_write(text, "f\n", 2) == 2);
    for (int fd : {text, binary, text_copy, binary_copy})
        CHECK(_close(fd) == 0);
    CHECK_TEXT(file_text(text_path), "a\r\nb\r\nc\r\ne\r\nf\n", "text descriptor");
    CHECK_TEXT(file_text(binary_path), "a\nb\nc\nd\n", "binary descriptor");

    // Reading in text mode: CR LF reads as LF, also across reads of one byte.
    FILE *f = fopen(text_path.c_str(), "wb");
    fputs("a\r\nb\r\r\nc\rd\r\n", f);
    fclose(f);
    for (unsigned chunk : {1u, 2u, 3u, 64u}) {
        int fd = _open(text_path.c_str(), _O_RDONLY);
        std::string got;
        char buf[64];
        int n;
        while ((n = _read(fd, buf, chunk)) > 0)
            got.append(buf, static_cast<size_t>(n));
        _close(fd);
        CHECK_TEXT(got, "a\nb\r\nc\rd\n", "text read in chunks of " + std::to_string(chunk));
    }
    int fd = _open(text_path.c_str(), _O_RDONLY | _O_BINARY);
    char buf[64];
    int n = _read(fd, buf, sizeof(buf));
    _close(fd);
    CHECK_TEXT(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "a\r\nb\r\r\nc\rd\r\n", "binary read");

    unlink(text_path.c_str());
    unlink(binary_path.c_str());
    rmdir(dir);
}

// A failed assertion writes the platform's line, with the expression and
// the source file's name, to standard error and ends as abort does.
void test_assertion()
{
    run::result r = run::program({self, "child", "assert"});
    std::string line = r.out.substr(0, r.out.find('\r'));
    CHECK_MSG(!line.empty() && r.out == line + "\r\n", "assert: the child's line number");
    CHECK_TEXT(r.err, "Assertion failed: one == 2, file text_mode.cpp, line " + line + "\r\n", "assert: the message");
    CHECK_MSG(r.signal == SIGABRT, "assert: ends as abort does, signal " + std::to_string(r.signal));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "child") == 0)
        return child(argv[2]);
    test_streams();
    test_descriptors();
    test_assertion();
    return check::summary("layer text mode");
}
