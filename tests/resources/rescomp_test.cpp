// The resource compiler: a small script against the bytes of the resource
// file format, worked out by hand; its dependency file; and scripts it
// must refuse, each with a message that names the offending line.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check.h"
#include "files.h"
#include "run.h"

namespace {

std::string directory;

// Bytes from hex digits; blanks and "|" separate groups for the reader.
std::string hex(const char *text)
{
    std::string out;
    int digit = -1;
    for (const char *p = text; *p; p++) {
        int d = *p >= '0' && *p <= '9' ? *p - '0' : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10 : -1;
        if (d < 0)
            continue;
        if (digit < 0) {
            digit = d;
        } else {
            out += static_cast<char>(digit * 16 + d);
            digit = -1;
        }
    }
    return out;
}

std::string hex_dump(const std::string &data)
{
    std::string out;
    for (size_t i = 0; i < data.size(); i++) {
        char buf[8];
        snprintf(buf, sizeof(buf), "%02x%s", static_cast<unsigned char>(data[i]), (i % 16 == 15) ? "\n" : " ");
        out += buf;
    }
    return out;
}

void check_format()
{
    write_file(directory + "/data.bin", "xyz");
    write_file(directory + "/small.txt",
               "# A small script.\r\n"
               "\n"
               "language 409\n"
               "string 17 Hi\n"
               "  # an indented comment\n"
               "language 0\n"
               "file 10 7 data.bin\n"
               "file Ab cd data.bin");
    // Run from another directory: data.bin is found beside the script.
    run::options opts;
    opts.directory = "/";
    std::string res = directory + "/small.res";
    run::result r = run::program({RESCOMP, "--depfile", res + ".d", directory + "/small.txt", res}, opts);
    CHECK(r.exit_code == 0);
    CHECK_TEXT(r.err, "", "no messages");

    const std::string expected = hex(
        // The empty leading entry.
        "00000000 20000000 ffff0000 ffff0000 00000000 0000 0000 00000000 00000000"
        // The string table block 2 (ids 16 to 31), language 0x409:
        // DataSize 36, HeaderSize 32, type 6, name 2, flags 0x1030.
        "24000000 20000000 ffff0600 ffff0200 00000000 3010 0904 00000000 00000000"
        "0000 | 0200 4800 6900 | 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000"
        // Type 10, name 7: three bytes and one of padding.
        "03000000 20000000 ffff0a00 ffff0700 00000000 3000 0000 00000000 00000000"
        "78797a 00"
        // Type "AB", name "CD", as NUL-terminated upper-case names.
        "03000000 24000000 4100 4200 0000 4300 4400 0000 00000000 3000 0000 00000000 00000000"
        "78797a 00");
    std::string actual;
    CHECK(read_file(res, actual));
    CHECK_TEXT(hex_dump(actual), hex_dump(expected), "the .res bytes");

    std::string deps;
    CHECK(read_file(res + ".d", deps));
    CHECK_TEXT(deps, res + ": \\\n  " + directory + "/small.txt \\\n  " + directory + "/data.bin\n",
               "the dependency file");

    // Strings: escapes, characters beyond ASCII and beyond 16 bits, an
    // empty text with and without its blank.
    write_file(directory + "/strings.txt", "string 0 \\\\\\n\\t\\r\\\"\\x41\\xe9\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \n"
                                           "string 1 \n"
                                           "string 2\n"
                                           "string 3  lead\n"
                                           "string 4 a\\x00b\n");
    res = directory + "/strings.res";
    r = run::program({RESCOMP, directory + "/strings.txt", res});
    CHECK(r.exit_code == 0);
    CHECK(read_file(res, actual));
    const std::string block = hex(
        "0c00 5c00 0a00 0900 0d00 2200 4100 e900 e900 ac20 3dd8 00de 2000" // string 0: 13 units
        "0000 0000"                                                        // strings 1 and 2: empty
        "0500 2000 6c00 6500 6100 6400"                                    // string 3: " lead"
        "0300 6100 0000 6200"                                              // string 4: a NUL inside
        "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");         // strings 5 to 15
    CHECK(actual.size() == 32 + 32 + block.size());
    CHECK_TEXT(hex_dump(actual.substr(32, 32)),
               hex_dump(hex("48000000 20000000 ffff0600 ffff0100 00000000 3010 0000 00000000 00000000")),
               "string block header");
    CHECK_TEXT(hex_dump(actual.substr(64, block.size())), hex_dump(block), "string block data");
}

// A dialog template, and the resources of an included script whose paths
// are its own directory's, against bytes worked out by hand.
void check_dialogs()
{
    mkdir((directory + "/sub").c_str(), 0700);
    write_file(directory + "/sub/pic.bin", "abcdef");
    write_file(directory + "/sub/part.txt", "file 3 1 pic.bin\n");
    write_file(directory + "/gui.txt",
               "dialog 7 1 2 30 40\n"
               "  style WS_POPUP|WS_CAPTION\n"
               "  caption Hi\n"
               "  font 8 Ab\n"
               "  control -1 static 3 4 5 6 WS_CHILD|SS_CENTER 0 T\n"
               "  control 2 MyClass 0 0 1 1 0x10 WS_EX_CLIENTEDGE\n"
               "end\n"
               "include sub/part.txt\n");
    std::string res = directory + "/gui.res";
    run::result r = run::program({RESCOMP, "--depfile", res + ".d", directory + "/gui.txt", res});
    CHECK(r.exit_code == 0);
    CHECK_TEXT(r.err, "", "no messages");
    std::string actual;
    CHECK(read_file(res, actual));
    const std::string dialog = hex(
        "66000000 20000000 ffff0500 ffff0700 00000000 3010 0000 00000000 00000000"
        // Header: WS_POPUP | WS_CAPTION | DS_SETFONT, two items, 1 2 30 40.
        "4000c080 00000000 0200 0100 0200 1e00 2800"
        "0000 0000 4800 6900 0000" // no menu, no class, "Hi"
        "0800 4100 6200 0000"      // 8 points, "Ab"
        // The static: id -1, class 0x82, "T", no creation data.
        "01000040 00000000 0300 0400 0500 0600 ffff ffff 8200 5400 0000 0000"
        // A named class and an empty text.
        "10000000 00020000 0000 0000 0100 0100 0200"
        "4d00 7900 4300 6c00 6100 7300 7300 0000 0000 0000"
        "0000");
    const std::string included = hex("06000000 20000000 ffff0300 ffff0100 00000000 3000 0000 00000000 00000000"
                                     "616263646566 0000");
    CHECK_TEXT(hex_dump(actual.substr(32)), hex_dump(dialog + included), "the dialog and the included resource");
    std::string deps;
    CHECK(read_file(res + ".d", deps));
    CHECK_MSG(deps.find("sub/part.txt") != std::string::npos && deps.find("sub/pic.bin") != std::string::npos,
              "the included script and its file are dependencies");
}

// The largest file a file statement takes (docs/resources.md).
const long file_limit = 16L * 1024 * 1024;

// A file of `size` zero bytes, made without writing them.
void zero_file(const std::string &path, long size)
{
    write_file(path, "");
    CHECK(truncate(path.c_str(), size) == 0);
}

// One script of a table, written as NAME.txt and compiled to NAME.txt.res.
struct compiled {
    std::string script, res;
    std::string what; // the script, for the messages
    run::result r;
};

compiled compile_script(const std::string &name, const char *text)
{
    compiled c;
    c.script = directory + "/" + name + ".txt";
    c.res = c.script + ".res";
    write_file(c.script, text);
    c.r = run::program({RESCOMP, c.script, c.res});
    c.what = std::string("script \"") + check::visible(text) + "\"";
    return c;
}

// Every field at the ends of its range, negative values where the field
// has them: compiled as written, each value in its place.
void check_ranges()
{
    write_file(directory + "/data.bin", "xyz");
    std::string big = directory + "/limit.bin";
    zero_file(big, file_limit);
    static const struct {
        const char *script;
        size_t offset; // in the .res file
        const char *bytes;
    } cases[] = {
        {"string 65535 x\n", 40, "ffff0600 ffff0010"},
        {"file 65535 65535 data.bin\n", 40, "ffffffff ffffffff"},
        {"file 10 1 limit.bin\n", 32, "00000001"},
        {"dialog 1 -32768 -1 32767 0\nend\n", 64 + 10, "0080 ffff ff7f 0000"},
        {"dialog 1 0 0 1 1\nstyle 4294967295\nexstyle 0xFFFFFFFF\nend\n", 64, "ffffffff ffffffff"},
        {"dialog 1 0 0 1 1\nstyle 0\nfont 65535 A\nend\n", 64 + 24, "ffff 4100 0000"},
        {"dialog 1 0 0 1 1\ncontrol 65535 x -32768 32767 32767 0 4294967295 0 t\nend\n", 64 + 24,
         "ffffffff 00000000 0080 ff7f ff7f 0000 ffff"},
    };
    int index = 0;
    for (const auto &c : cases) {
        compiled k = compile_script("range" + std::to_string(index++), c.script);
        CHECK_MSG(k.r.exit_code == 0, k.what + ": exit code " + std::to_string(k.r.exit_code) + " " + k.r.err);
        std::string actual, expected = hex(c.bytes);
        CHECK_MSG(read_file(k.res, actual) && actual.size() >= c.offset + expected.size() &&
                      actual.compare(c.offset, expected.size(), expected) == 0,
                  k.what + ": the bytes at " + std::to_string(c.offset));
        unlink(k.res.c_str());
    }
    unlink(big.c_str());
}

void check_refusals()
{
    static const struct {
        const char *script;
        int line;
        const char *message; // a part of the message
    } cases[] = {
        {"language 10000\n", 1, "language"},
        {"language 40g\n", 1, "language"},
        {"string 70000 x\n", 1, "string needs an id"},
        {"string x1 x\n", 1, "string needs an id"},
        {"string 5\tx\n", 1, "one blank"},
        {"string 1 bad \\q\n", 1, "unknown escape"},
        {"string 1 \\x4\n", 1, "two hexadecimal digits"},
        {"string 1 end\\\n", 1, "backslash"},
        {"string 1 \xff\n", 1, "UTF-8"},
        {"string 1 once\n\nstring 1 twice\n", 3, "already defined"},
        {"file 10 1 missing.bin\n", 1, "cannot read"},
        {"file 10 1\n", 1, "a type, a name and a path"},
        {"file 10\n", 1, "a type, a name and a path"},
        {"file 6 1 data.bin\n", 1, "string table"},
        {"file 0 1 data.bin\n", 1, "reserved"},
        {"file 10 70000 data.bin\n", 1, "ordinal"},
        {"file 10 #1 data.bin\n", 1, "'#'"},
        {"file x 1 data.bin\nfile X 1 data.bin\n", 2, "already defined"},
        {"# fine\nbogus 1\n", 2, "unknown statement"},
        {"dialog 1 0 0 10 10\ncaption x\n", 1, "without end"},
        {"dialog 1 0 0 10\n", 1, "dialog needs"},
        {"dialog 1 0 0 10 -1\nend\n", 1, "out of range"},
        {"dialog 1 0 0 10 10\nstyle WS_NOSUCH\nend\n", 2, "unknown style"},
        {"dialog 1 0 0 10 10\ncontrol 1 button 0 0 1 1 WS_CHILD\nend\n", 2, "control needs"},
        {"dialog 1 0 0 10 10\ncontrol 70000 button 0 0 1 1 0 0\nend\n", 2, "out of range"},
        {"dialog 1 0 0 10 10\nfile 10 1 data.bin\nend\n", 2, "in a dialog"},
        {"dialog 1 0 0 10 10\nend\ndialog 1 0 0 5 5\nend\n", 3, "already defined"},
        {"include missing.txt\n", 1, "cannot read"},
        // Numbers past their field's range, which must not wrap round.
        {"string 4294967296 zero\n", 1, "string needs an id"},
        {"string 65536 x\n", 1, "string needs an id"},
        {"file 10 4294967297 data.bin\n", 1, "ordinal"},
        {"file 4294967306 1 data.bin\n", 1, "ordinal"},
        {"dialog 4294967297 0 0 10 10\nend\n", 1, "ordinal"},
        {"dialog 1 4294967296 0 10 10\nend\n", 1, "out of range"},
        {"dialog 1 0 -4294967297 10 10\nend\n", 1, "out of range"},
        {"dialog 1 -32769 0 10 10\nend\n", 1, "out of range"},
        {"dialog 1 0 0 32768 10\nend\n", 1, "out of range"},
        {"dialog 1 0 0 10 10\nstyle 4294967296\nend\n", 2, "4294967296"},
        {"dialog 1 0 0 10 10\nexstyle 4294967297|WS_EX_TOPMOST\nend\n", 2, "4294967297"},
        {"dialog 1 0 0 10 10\nstyle 0x100000000\nend\n", 2, "0x100000000"},
        {"dialog 1 0 0 10 10\nfont 4294967304 A\nend\n", 2, "out of range"},
        {"dialog 1 0 0 10 10\nfont 65536 A\nend\n", 2, "out of range"},
        {"dialog 1 0 0 10 10\ncontrol 4294967296 button 0 0 1 1 0 0\nend\n", 2, "out of range"},
        {"dialog 1 0 0 10 10\ncontrol 65536 button 0 0 1 1 0 0\nend\n", 2, "out of range"},
        {"dialog 1 0 0 10 10\ncontrol -2 button 0 0 1 1 0 0\nend\n", 2, "out of range"},
        {"dialog 1 0 0 10 10\ncontrol 1 button 0 4294967297 1 1 0 0\nend\n", 2, "out of range"},
        {"dialog 1 0 0 10 10\ncontrol 1 button 0 0 4294967297 1 0 0\nend\n", 2, "out of range"},
        {"dialog 1 0 0 10 10\ncontrol 1 button 0 0 1 1 4294967296|WS_CHILD 0\nend\n", 2, "4294967296"},
        {"dialog 1 0 0 10 10\ncontrol 1 button 0 0 1 1 0 4294967296\nend\n", 2, "4294967296"},
        // A NUL would end a NUL-terminated text early.
        {"dialog 1 0 0 10 10\ncaption A\\x00B\nend\n", 2, "NUL"},
        {"dialog 1 0 0 10 10\nfont 8 A\\x00\nend\n", 2, "NUL"},
        {"dialog 1 0 0 10 10\ncontrol 1 button 0 0 1 1 0 0 \\x00\nend\n", 2, "NUL"},
        // A file past the limit, or one without end.
        {"file 10 1 big.bin\n", 1, "larger than"},
        {"\nfile 10 1 /dev/zero\n", 2, "larger than"},
        {"include /dev/zero\n", 1, "larger than"},
    };
    write_file(directory + "/data.bin", "xyz");
    std::string big = directory + "/big.bin";
    zero_file(big, file_limit + 1);

    int index = 0;
    for (const auto &c : cases) {
        compiled k = compile_script("bad" + std::to_string(index++), c.script);
        CHECK_MSG(k.r.exit_code == 1, k.what + ": exit code " + std::to_string(k.r.exit_code));
        std::string prefix = k.script + ":" + std::to_string(c.line) + ": ";
        CHECK_MSG(k.r.err.compare(0, prefix.size(), prefix) == 0 && k.r.err.find(c.message) != std::string::npos,
                  k.what + ": message " + k.r.err);
        CHECK_MSG(access(k.res.c_str(), F_OK) != 0, k.what + ": no output");
    }
    unlink(big.c_str());

    // A script that includes itself stops at the nesting limit, in itself.
    write_file(directory + "/self.txt", "\ninclude self.txt\n");
    run::result r = run::program({RESCOMP, directory + "/self.txt", directory + "/self.res"});
    CHECK(r.exit_code == 1);
    CHECK_MSG(r.err.find(directory + "/self.txt:2: includes nested too deeply") == 0, "nesting: " + r.err);

    r = run::program({RESCOMP, directory + "/none.txt", directory + "/none.res"});
    CHECK(r.exit_code == 1);
    CHECK(r.err.find("cannot read") != std::string::npos);
    r = run::program({RESCOMP, directory + "/none.txt"});
    CHECK(r.exit_code == 2);
}

} // namespace

int main()
{
    char pattern[] = "/tmp/rescomp_test.XXXXXX";
    if (!mkdtemp(pattern)) {
        perror("mkdtemp");
        return 2;
    }
    directory = pattern;
    check_format();
    check_dialogs();
    check_ranges();
    check_refusals();
    std::string command = "rm -rf '" + directory + "'";
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", directory.c_str());
    return check::summary("rescomp");
}
