// rescomp: the resource compiler of the build.  Reads a resource script
// and writes the resources in the platform's 32-bit resource file format
// (.res), which the build then embeds into a program or layer library.
//
// Usage: rescomp [--depfile FILE] SCRIPT OUTPUT
//
// The script is line based UTF-8.  Blank lines and lines whose first
// non-blank character is '#' are ignored.  Statements:
//
//   language <hex>            language id of the resources that follow
//                             (default 0, neutral; "409" or "0x409")
//   string <id> <text>        entry <id> (0..65535) of the string table;
//                             the text is the rest of the line after the
//                             one blank, with the escapes \\ \n \t \r \"
//                             and \xHH (the character U+00HH)
//   file <type> <name> <path> a resource whose data are the bytes of the
//                             file; type and name are each a decimal
//                             ordinal or a name (stored in upper case);
//                             a relative path is taken from the script's
//                             directory
//
// Output: the empty leading entry, then the string tables, one resource
// per block of 16 strings (block id / 16 + 1), ordered by language and
// block, then the file resources in script order.  Each entry:
//   DWORD DataSize, DWORD HeaderSize, TYPE, NAME (each 0xFFFF + WORD
//   ordinal, or a NUL-terminated UTF-16 name), padding to a DWORD,
//   DWORD DataVersion, WORD MemoryFlags, WORD LanguageId, DWORD Version,
//   DWORD Characteristics, then the data padded to a DWORD.
//
// With --depfile the tool also writes a make-style dependency file that
// names the script and every file it embeds.
//
// On an invalid script the tool names the script line, writes nothing and
// exits with 1.

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Memory flags as the platform's resource compiler sets them.
const unsigned short flags_moveable_pure = 0x0030;
const unsigned short flags_moveable_pure_discardable = 0x1030;
const unsigned short rt_string = 6;

struct res_id {
    bool is_name = false;
    unsigned short ordinal = 0;
    std::u16string name;
};

struct file_resource {
    res_id type;
    res_id name;
    unsigned short language;
    std::string path;
    std::string data;
};

struct script_state {
    std::string script;
    std::string directory;
    unsigned short language = 0;
    // (language, string id) -> text
    std::map<std::pair<unsigned short, unsigned>, std::u16string> strings;
    std::vector<file_resource> files;
    std::vector<std::string> inputs;
};

[[noreturn]] void fail_line(const script_state &s, int line, const std::string &message)
{
    fprintf(stderr, "%s:%d: %s\n", s.script.c_str(), line, message.c_str());
    exit(1);
}

[[noreturn]] void fail(const std::string &message)
{
    fprintf(stderr, "rescomp: %s\n", message.c_str());
    exit(1);
}

void append_unit(std::u16string &out, unsigned long c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

// Decodes strict UTF-8; false on a malformed sequence.
bool utf8_to_utf16(const std::string &in, std::u16string &out)
{
    out.clear();
    size_t i = 0;
    while (i < in.size()) {
        unsigned char b = in[i];
        unsigned long c;
        int extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if (b >= 0xC2 && b < 0xE0) {
            c = b & 0x1F;
            extra = 1;
        } else if (b >= 0xE0 && b < 0xF0) {
            c = b & 0x0F;
            extra = 2;
        } else if (b >= 0xF0 && b < 0xF5) {
            c = b & 0x07;
            extra = 3;
        } else {
            return false;
        }
        if (extra && i + extra >= in.size())
            return false;
        for (int k = 1; k <= extra; k++) {
            unsigned char t = in[i + k];
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        append_unit(out, c);
        i += extra + 1;
    }
    return true;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parse_decimal(const std::string &text, unsigned long limit, unsigned long &value)
{
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= limit;
}

bool parse_hex(std::string text, unsigned long limit, unsigned long &value)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = text.substr(2);
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text) {
        int d = hex_digit(c);
        if (d < 0)
            return false;
        value = value * 16 + d;
    }
    return value <= limit;
}

// Upper case of the letters of ASCII and Latin-1, as names are stored.
char16_t upper(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    return c;
}

void parse_id(const script_state &s, int line, const std::string &text, const char *what, res_id &id)
{
    unsigned long value;
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
        if (!parse_decimal(text, 0xFFFF, value))
            fail_line(s, line, std::string("bad ") + what + " ordinal '" + text + "' (0 to 65535)");
        id.is_name = false;
        id.ordinal = static_cast<unsigned short>(value);
        return;
    }
    if (text[0] == '#')
        fail_line(s, line, std::string("bad ") + what + " name '" + text + "': a name may not start with '#'");
    if (!utf8_to_utf16(text, id.name))
        fail_line(s, line, std::string(what) + " name is not valid UTF-8");
    for (char16_t &c : id.name)
        c = upper(c);
    id.is_name = true;
}

std::u16string unescape(const script_state &s, int line, const std::string &text)
{
    std::string plain; // UTF-8 with the escapes resolved
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        if (i + 1 >= text.size())
            fail_line(s, line, "backslash at the end of the line");
        char e = text[++i];
        switch (e) {
        case '\\': plain += '\\'; break;
        case 'n': plain += '\n'; break;
        case 't': plain += '\t'; break;
        case 'r': plain += '\r'; break;
        case '"': plain += '"'; break;
        case 'x': {
            int hi = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                fail_line(s, line, "\\x needs two hexadecimal digits");
            unsigned c = hi * 16 + lo;
            // The character U+00HH, written as UTF-8.
            if (c < 0x80) {
                plain += static_cast<char>(c);
            } else {
                plain += static_cast<char>(0xC0 | (c >> 6));
                plain += static_cast<char>(0x80 | (c & 0x3F));
            }
            i += 2;
            break;
        }
        default:
            fail_line(s, line, std::string("unknown escape '\\") + e + "'");
        }
    }
    std::u16string out;
    if (!utf8_to_utf16(plain, out))
        fail_line(s, line, "text is not valid UTF-8");
    if (out.size() > 0xFFFF)
        fail_line(s, line, "string longer than 65535 characters");
    return out;
}

bool read_file(const std::string &path, std::string &data)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    data.clear();
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        data.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// Splits off the next blank-separated word; false when there is none.
bool next_word(const std::string &line, size_t &pos, std::string &word)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        pos++;
    if (pos >= line.size())
        return false;
    size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
        pos++;
    word = line.substr(start, pos - start);
    return true;
}

bool same_id(const res_id &a, const res_id &b)
{
    return a.is_name == b.is_name && (a.is_name ? a.name == b.name : a.ordinal == b.ordinal);
}

void parse_line(script_state &s, int number, const std::string &line)
{
    size_t pos = 0;
    std::string keyword;
    if (!next_word(line, pos, keyword) || keyword[0] == '#')
        return;
    if (keyword == "language") {
        std::string value, extra;
        unsigned long language;
        if (!next_word(line, pos, value) || !parse_hex(value, 0xFFFF, language))
            fail_line(s, number, "language needs a hexadecimal id from 0 to FFFF");
        if (next_word(line, pos, extra))
            fail_line(s, number, "unexpected '" + extra + "' after the language");
        s.language = static_cast<unsigned short>(language);
    } else if (keyword == "string") {
        std::string id_text;
        unsigned long id;
        if (!next_word(line, pos, id_text) || !parse_decimal(id_text, 0xFFFF, id))
            fail_line(s, number, "string needs an id from 0 to 65535");
        std::string text;
        if (pos < line.size()) {
            if (line[pos] != ' ')
                fail_line(s, number, "string id and text must be separated by one blank");
            text = line.substr(pos + 1);
        }
        auto key = std::make_pair(s.language, static_cast<unsigned>(id));
        if (s.strings.count(key))
            fail_line(s, number, "string " + id_text + " is already defined in this language");
        s.strings[key] = unescape(s, number, text);
    } else if (keyword == "file") {
        std::string type_text, name_text;
        if (!next_word(line, pos, type_text) || !next_word(line, pos, name_text))
            fail_line(s, number, "file needs a type, a name and a path");
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            pos++;
        std::string path = line.substr(pos);
        if (path.empty())
            fail_line(s, number, "file needs a type, a name and a path");
        file_resource r;
        parse_id(s, number, type_text, "type", r.type);
        parse_id(s, number, name_text, "resource", r.name);
        if (!r.type.is_name && r.type.ordinal == 0)
            fail_line(s, number, "resource type 0 is reserved");
        if (!r.type.is_name && r.type.ordinal == rt_string)
            fail_line(s, number, "type 6 is the string table: use string statements");
        r.language = s.language;
        for (const file_resource &other : s.files)
            if (same_id(other.type, r.type) && same_id(other.name, r.name) && other.language == r.language)
                fail_line(s, number, "resource " + type_text + " " + name_text +
                                         " is already defined in this language");
        r.path = path[0] == '/' ? path : s.directory + "/" + path;
        if (!read_file(r.path, r.data))
            fail_line(s, number, "cannot read '" + r.path + "': " + strerror(errno));
        if (r.data.size() > 0x7FFFFFFF)
            fail_line(s, number, "'" + r.path + "' is too large");
        bool known = false;
        for (const std::string &input : s.inputs)
            known = known || input == r.path;
        if (!known)
            s.inputs.push_back(r.path);
        s.files.push_back(std::move(r));
    } else {
        fail_line(s, number, "unknown statement '" + keyword + "'");
    }
}

void put_word(std::string &out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put_dword(std::string &out, unsigned long v)
{
    put_word(out, v & 0xFFFF);
    put_word(out, (v >> 16) & 0xFFFF);
}

void put_id(std::string &out, const res_id &id)
{
    if (id.is_name) {
        for (char16_t c : id.name)
            put_word(out, c);
        put_word(out, 0);
    } else {
        put_word(out, 0xFFFF);
        put_word(out, id.ordinal);
    }
}

void pad(std::string &out)
{
    while (out.size() % 4)
        out += '\0';
}

void put_entry(std::string &out, const res_id &type, const res_id &name, unsigned short flags,
               unsigned short language, const std::string &data)
{
    std::string header;
    put_id(header, type);
    put_id(header, name);
    while ((header.size() + 8) % 4)
        header += '\0';
    put_dword(header, 0); // DataVersion
    put_word(header, flags);
    put_word(header, language);
    put_dword(header, 0); // Version
    put_dword(header, 0); // Characteristics
    put_dword(out, data.size());
    put_dword(out, header.size() + 8);
    out += header;
    out += data;
    pad(out);
}

std::string compile(const script_state &s)
{
    std::string out;
    res_id zero;
    put_entry(out, zero, zero, 0, 0, "");

    res_id string_type;
    string_type.ordinal = rt_string;
    auto it = s.strings.begin();
    while (it != s.strings.end()) {
        unsigned short language = it->first.first;
        unsigned block = it->first.second >> 4;
        std::string data;
        for (unsigned slot = 0; slot < 16; slot++) {
            auto entry = s.strings.find(std::make_pair(language, block * 16 + slot));
            if (entry == s.strings.end()) {
                put_word(data, 0);
                continue;
            }
            put_word(data, entry->second.size());
            for (char16_t c : entry->second)
                put_word(data, c);
        }
        res_id name;
        name.ordinal = static_cast<unsigned short>(block + 1);
        put_entry(out, string_type, name, flags_moveable_pure_discardable, language, data);
        while (it != s.strings.end() && it->first.first == language && (it->first.second >> 4) == block)
            ++it;
    }

    for (const file_resource &r : s.files)
        put_entry(out, r.type, r.name, flags_moveable_pure, r.language, r.data);
    return out;
}

std::string make_escape(const std::string &path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '\\' || c == '#')
            out += '\\';
        else if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

// Writes the file under a temporary name and renames it into place, so
// that a failed run leaves no partial output behind.
void write_file(const std::string &path, const std::string &data)
{
    std::string temp = path + ".tmp" + std::to_string(getpid());
    FILE *f = fopen(temp.c_str(), "wb");
    if (!f)
        fail("cannot create '" + temp + "': " + strerror(errno));
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = fclose(f) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        fail("cannot write '" + temp + "'");
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        fail("cannot rename '" + temp + "' to '" + path + "': " + strerror(errno));
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string depfile;
    int arg = 1;
    if (arg + 1 < argc && strcmp(argv[arg], "--depfile") == 0) {
        depfile = argv[arg + 1];
        arg += 2;
    }
    if (argc - arg != 2) {
        fprintf(stderr, "usage: rescomp [--depfile FILE] SCRIPT OUTPUT\n");
        return 2;
    }
    script_state s;
    s.script = argv[arg];
    std::string output = argv[arg + 1];
    size_t slash = s.script.rfind('/');
    s.directory = slash == std::string::npos ? "." : slash == 0 ? "/" : s.script.substr(0, slash);

    std::string text;
    if (!read_file(s.script, text))
        fail("cannot read '" + s.script + "': " + strerror(errno));
    s.inputs.push_back(s.script);
    size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        number++;
        if (line.find('\0') != std::string::npos)
            fail_line(s, number, "NUL character in the line");
        parse_line(s, number, line);
        pos = end + 1;
    }

    write_file(output, compile(s));
    if (!depfile.empty()) {
        std::string deps = make_escape(output) + ":";
        for (const std::string &input : s.inputs)
            deps += " \\\n  " + make_escape(input);
        deps += "\n";
        write_file(depfile, deps);
    }
    return 0;
}
