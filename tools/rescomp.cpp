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
//                             file, at most 16 MiB; type and name are each
//                             a decimal ordinal or a name (stored in upper
//                             case); a relative path is taken from the
//                             script's directory
//   include <path>            the statements of another script, whose
//                             relative paths are taken from its own
//                             directory
//   dialog <name> <x> <y> <cx> <cy>
//                             a dialog template (RT_DIALOG), in dialog
//                             units; the lines up to "end" describe it:
//     style <flags>           the dialog's style (default WS_POPUP |
//                             WS_BORDER | WS_SYSMENU), flags being names
//                             and numbers joined by '|'
//     exstyle <flags>         its extended style
//     caption <text>          its title, the rest of the line (escapes as
//                             in string, but no \x00: the title, the face
//                             and a control's text end at their NUL)
//     font <points> <face>    its font; sets DS_SETFONT
//     class <name>            its window class
//     menu <name>             its menu
//     control <id> <class> <x> <y> <cx> <cy> <style> <exstyle> <text>
//                             one control: the id (-1 for none, 0 to
//                             65535), the class (button, edit, static,
//                             listbox, scrollbar, combobox or any other
//                             class name), its place and size, its style
//                             and extended style as stored, and its text,
//                             the rest of the line after one blank
//     end
//
// Output: the empty leading entry, then the string tables, one resource
// per block of 16 strings (block id / 16 + 1), ordered by language and
// block, then the other resources in script order.  Each entry:
//   DWORD DataSize, DWORD HeaderSize, TYPE, NAME (each 0xFFFF + WORD
//   ordinal, or a NUL-terminated UTF-16 name), padding to a DWORD,
//   DWORD DataVersion, WORD MemoryFlags, WORD LanguageId, DWORD Version,
//   DWORD Characteristics, then the data padded to a DWORD.
//
// With --depfile the tool also writes a make-style dependency file that
// names the script and every file it embeds.
//
// Every number must lie in its field's range: WORDs 0 to 65535, styles
// 0 to 4294967295, places -32768 to 32767, sizes 0 to 32767.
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
const unsigned short rt_dialog = 5;
const unsigned short rt_string = 6;

// The most bytes a file statement embeds, and a script may hold.  Far
// more than any resource needs, and small enough that the whole image,
// which is built in memory, fits a 32-bit process; an endless file such
// as /dev/zero stops here.
const size_t input_limit = 16 * 1024 * 1024;

struct res_id {
    bool is_name = false;
    unsigned short ordinal = 0;
    std::u16string name;
};

struct file_resource {
    res_id type;
    res_id name;
    unsigned short language;
    unsigned short flags = flags_moveable_pure;
    std::string path;
    std::string data;
};

// A dialog template being described between "dialog" and "end".
struct dialog_item {
    unsigned long style = 0, exstyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned id = 0;
    res_id cls;
    std::u16string text;
};

struct dialog_state {
    bool open = false;
    int line = 0;
    res_id name;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned long style = 0x80000000UL | 0x00800000UL | 0x00080000UL; // WS_POPUP | WS_BORDER | WS_SYSMENU
    unsigned long exstyle = 0;
    std::u16string caption;
    bool has_font = false;
    unsigned points = 0;
    std::u16string face;
    res_id cls;   // no class: ordinal 0
    res_id menu;  // no menu: ordinal 0
    std::vector<dialog_item> items;
};

struct script_state {
    std::string script;    // the script being read (an included one while it is)
    std::string directory; // its directory
    int depth = 0;         // of inclusion
    struct place {
        std::string script, directory;
    };
    dialog_state dialog;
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

// Each digit is checked against the limit before it is taken, so that a
// number too large for an unsigned long is refused instead of wrapping.
bool parse_decimal(const std::string &text, unsigned long limit, unsigned long &value)
{
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        unsigned long digit = c - '0';
        if (digit > limit || value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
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

enum read_status { read_ok, read_failed, read_too_large };

// Reads one byte past the input limit at the most: enough to tell a file
// that is too large, without reading an endless one to its end.  On
// read_failed errno tells why.
read_status read_file(const std::string &path, std::string &data)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return read_failed;
    data.clear();
    char buf[65536];
    size_t n;
    while (data.size() <= input_limit) {
        size_t want = input_limit + 1 - data.size();
        if ((n = fread(buf, 1, want < sizeof(buf) ? want : sizeof(buf), f)) == 0)
            break;
        data.append(buf, n);
    }
    bool failed = ferror(f);
    int error = errno;
    fclose(f);
    errno = error;
    if (failed)
        return read_failed;
    return data.size() > input_limit ? read_too_large : read_ok;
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

// A whole number from `low` to `high`, decimal, with an optional sign.
int parse_int(const script_state &s, int line, const std::string &text, long low, long high)
{
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        fail_line(s, line, "bad number '" + text + "'");
    unsigned long value = 0;
    bool fits = parse_decimal(digits, 0x7FFFFFFF, value);
    long v = negative ? -static_cast<long>(value) : static_cast<long>(value);
    if (!fits || v < low || v > high)
        fail_line(s, line, "'" + text + "' is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
    return static_cast<int>(v);
}

// The style constants a script may name.
const struct {
    const char *name;
    unsigned long value;
} style_names[] = {
    {"WS_OVERLAPPED", 0}, {"WS_POPUP", 0x80000000UL}, {"WS_CHILD", 0x40000000UL}, {"WS_MINIMIZE", 0x20000000UL},
    {"WS_VISIBLE", 0x10000000UL}, {"WS_DISABLED", 0x08000000UL}, {"WS_CLIPSIBLINGS", 0x04000000UL},
    {"WS_CLIPCHILDREN", 0x02000000UL}, {"WS_MAXIMIZE", 0x01000000UL}, {"WS_CAPTION", 0x00C00000UL},
    {"WS_BORDER", 0x00800000UL}, {"WS_DLGFRAME", 0x00400000UL}, {"WS_VSCROLL", 0x00200000UL},
    {"WS_HSCROLL", 0x00100000UL}, {"WS_SYSMENU", 0x00080000UL}, {"WS_THICKFRAME", 0x00040000UL},
    {"WS_GROUP", 0x00020000UL}, {"WS_TABSTOP", 0x00010000UL}, {"WS_MINIMIZEBOX", 0x00020000UL},
    {"WS_MAXIMIZEBOX", 0x00010000UL}, {"WS_OVERLAPPEDWINDOW", 0x00CF0000UL}, {"WS_POPUPWINDOW", 0x80880000UL},
    {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_TOOLWINDOW", 0x80}, {"WS_EX_WINDOWEDGE", 0x100},
    {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_CONTEXTHELP", 0x400}, {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_STATICEDGE", 0x20000}, {"WS_EX_APPWINDOW", 0x40000},
    {"DS_ABSALIGN", 0x1}, {"DS_SYSMODAL", 0x2}, {"DS_3DLOOK", 0x4}, {"DS_FIXEDSYS", 0x8},
    {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000},
    {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BLACKRECT", 0x4},
    {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_ETCHEDHORZ", 0x10},
    {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100},
    {"SS_CENTERIMAGE", 0x200}, {"SS_SUNKEN", 0x1000},
    {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_UPPERCASE", 0x8},
    {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000}, {"ES_NUMBER", 0x2000},
    {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
    {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20}, {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000},
    {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_MULTIPLESEL", 0x8}, {"LBS_HASSTRINGS", 0x40},
    {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_EXTENDEDSEL", 0x800},
    {"PBS_SMOOTH", 0x1}, {"PBS_VERTICAL", 0x4}, {"SBARS_SIZEGRIP", 0x100}, {"CCS_TOP", 0x1},
    {"CCS_BOTTOM", 0x3}, {"CCS_NORESIZE", 0x4},
};

// Names and numbers (decimal or 0x hexadecimal) joined by '|'.
unsigned long parse_flags(const script_state &s, int line, const std::string &text)
{
    unsigned long value = 0;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        unsigned long v = 0;
        bool known = false;
        if (!part.empty() && part[0] >= '0' && part[0] <= '9') {
            known = part.size() > 2 && part[1] == 'x' ? parse_hex(part, 0xFFFFFFFFUL, v)
                                                       : parse_decimal(part, 0xFFFFFFFFUL, v);
            if (!known)
                fail_line(s, line, "bad style number '" + part + "' (0 to 4294967295)");
        } else {
            for (const auto &n : style_names)
                if (part == n.name) {
                    v = n.value;
                    known = true;
                }
        }
        if (!known)
            fail_line(s, line, "unknown style '" + part + "'");
        value |= v;
        if (bar == std::string::npos)
            return value;
        start = bar + 1;
    }
}

// The text after the words of a statement: the rest of the line after one
// blank, with its escapes.  It is stored NUL-terminated, so a NUL inside
// would end it early and leave the rest to be read as the next field.
std::u16string rest_text(const script_state &s, int line, const std::string &text, size_t pos)
{
    if (pos >= text.size())
        return std::u16string();
    if (text[pos] != ' ')
        fail_line(s, line, "the text must follow after one blank");
    std::u16string out = unescape(s, line, text.substr(pos + 1));
    if (out.find(u'\0') != std::u16string::npos)
        fail_line(s, line, "NUL character in a NUL-terminated text");
    return out;
}

// A class: the predefined ones by ordinal, any other by its name as
// written.
res_id parse_class(const script_state &s, int line, const std::string &text)
{
    static const char *const predefined[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};
    res_id id;
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (unsigned i = 0; i < 6; i++)
        if (lower == predefined[i]) {
            id.ordinal = static_cast<unsigned short>(0x80 + i);
            return id;
        }
    if (!utf8_to_utf16(text, id.name))
        fail_line(s, line, "class name is not valid UTF-8");
    id.is_name = true;
    return id;
}

std::string input_path(const script_state &s, const std::string &path)
{
    return path[0] == '/' ? path : s.directory + "/" + path;
}

void note_input(script_state &s, const std::string &path)
{
    for (const std::string &input : s.inputs)
        if (input == path)
            return;
    s.inputs.push_back(path);
}

void read_input(script_state &s, int line, const std::string &path, std::string &data)
{
    read_status status = read_file(path, data);
    if (status == read_failed)
        fail_line(s, line, "cannot read '" + path + "': " + strerror(errno));
    if (status == read_too_large)
        fail_line(s, line, "'" + path + "' is larger than " + std::to_string(input_limit) + " bytes");
    note_input(s, path);
}

void add_resource(script_state &s, int line, file_resource &&r, const std::string &what)
{
    for (const file_resource &other : s.files)
        if (same_id(other.type, r.type) && same_id(other.name, r.name) && other.language == r.language)
            fail_line(s, line, "resource " + what + " is already defined in this language");
    s.files.push_back(std::move(r));
}

void put_text(std::string &out, const std::u16string &text)
{
    for (char16_t c : text)
        put_word(out, c);
    put_word(out, 0);
}

// A menu or class field: 0 for none, 0xFFFF and an ordinal, or a name.
void put_field(std::string &out, const res_id &id)
{
    if (id.is_name) {
        put_text(out, id.name);
    } else if (id.ordinal) {
        put_word(out, 0xFFFF);
        put_word(out, id.ordinal);
    } else {
        put_word(out, 0);
    }
}

// The template in the platform's DLGTEMPLATE form: the header, the menu,
// class and title, the font when DS_SETFONT, then each item on a DWORD
// boundary with its class, its title and no creation data.
std::string dialog_template(const dialog_state &d)
{
    std::string out;
    unsigned long style = d.style | (d.has_font ? 0x40 : 0);
    put_dword(out, style);
    put_dword(out, d.exstyle);
    put_word(out, static_cast<unsigned>(d.items.size()));
    put_word(out, static_cast<unsigned>(d.x) & 0xFFFF);
    put_word(out, static_cast<unsigned>(d.y) & 0xFFFF);
    put_word(out, static_cast<unsigned>(d.cx));
    put_word(out, static_cast<unsigned>(d.cy));
    put_field(out, d.menu);
    put_field(out, d.cls);
    put_text(out, d.caption);
    if (d.has_font) {
        put_word(out, d.points);
        put_text(out, d.face);
    }
    for (const dialog_item &item : d.items) {
        pad(out);
        put_dword(out, item.style);
        put_dword(out, item.exstyle);
        put_word(out, static_cast<unsigned>(item.x) & 0xFFFF);
        put_word(out, static_cast<unsigned>(item.y) & 0xFFFF);
        put_word(out, static_cast<unsigned>(item.cx));
        put_word(out, static_cast<unsigned>(item.cy));
        put_word(out, item.id);
        if (item.cls.is_name) {
            put_text(out, item.cls.name);
        } else {
            put_word(out, 0xFFFF);
            put_word(out, item.cls.ordinal);
        }
        put_text(out, item.text);
        put_word(out, 0); // no creation data
    }
    return out;
}

void parse_dialog_line(script_state &s, int number, const std::string &line, size_t pos, const std::string &keyword)
{
    dialog_state &d = s.dialog;
    std::string word, extra;
    if (keyword == "end") {
        if (next_word(line, pos, extra))
            fail_line(s, number, "unexpected '" + extra + "' after end");
        if (d.items.size() > 0xFFFF)
            fail_line(s, number, "too many controls");
        file_resource r;
        r.type.ordinal = rt_dialog;
        r.name = d.name;
        r.language = s.language;
        r.flags = flags_moveable_pure_discardable;
        r.data = dialog_template(d);
        add_resource(s, d.line, std::move(r), "dialog");
        d.open = false;
    } else if (keyword == "style" || keyword == "exstyle") {
        if (!next_word(line, pos, word) || next_word(line, pos, extra))
            fail_line(s, number, keyword + " needs one list of flags");
        (keyword == "style" ? d.style : d.exstyle) = parse_flags(s, number, word);
    } else if (keyword == "caption") {
        d.caption = rest_text(s, number, line, pos);
    } else if (keyword == "font") {
        if (!next_word(line, pos, word))
            fail_line(s, number, "font needs a size and a face");
        d.points = static_cast<unsigned>(parse_int(s, number, word, 1, 0xFFFF));
        d.face = rest_text(s, number, line, pos);
        if (d.face.empty())
            fail_line(s, number, "font needs a size and a face");
        d.has_font = true;
    } else if (keyword == "class" || keyword == "menu") {
        if (!next_word(line, pos, word) || next_word(line, pos, extra))
            fail_line(s, number, keyword + " needs one name");
        if (keyword == "class")
            d.cls = parse_class(s, number, word);
        else
            parse_id(s, number, word, "menu", d.menu);
    } else if (keyword == "control") {
        std::string w[8];
        for (std::string &x : w)
            if (!next_word(line, pos, x))
                fail_line(s, number, "control needs an id, class, x, y, width, height, style and extended style");
        dialog_item item;
        int id = parse_int(s, number, w[0], -1, 65535);
        item.id = id < 0 ? 0xFFFF : static_cast<unsigned>(id);
        item.cls = parse_class(s, number, w[1]);
        item.x = parse_int(s, number, w[2], -32768, 32767);
        item.y = parse_int(s, number, w[3], -32768, 32767);
        item.cx = parse_int(s, number, w[4], 0, 32767);
        item.cy = parse_int(s, number, w[5], 0, 32767);
        item.style = parse_flags(s, number, w[6]);
        item.exstyle = parse_flags(s, number, w[7]);
        item.text = rest_text(s, number, line, pos);
        d.items.push_back(item);
    } else {
        fail_line(s, number, "unknown statement '" + keyword + "' in a dialog");
    }
}

void parse_script(script_state &s, const std::string &path, const std::string &text);

void parse_line(script_state &s, int number, const std::string &line)
{
    size_t pos = 0;
    std::string keyword;
    if (!next_word(line, pos, keyword) || keyword[0] == '#')
        return;
    if (s.dialog.open) {
        parse_dialog_line(s, number, line, pos, keyword);
        return;
    }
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
        r.path = input_path(s, path);
        read_input(s, number, r.path, r.data);
        add_resource(s, number, std::move(r), type_text + " " + name_text);
    } else if (keyword == "include") {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            pos++;
        std::string path = line.substr(pos);
        if (path.empty())
            fail_line(s, number, "include needs a path");
        if (s.depth >= 16)
            fail_line(s, number, "includes nested too deeply");
        std::string full = input_path(s, path);
        std::string text;
        read_input(s, number, full, text);
        script_state::place saved = {s.script, s.directory};
        s.depth++;
        parse_script(s, full, text);
        s.depth--;
        s.script = saved.script;
        s.directory = saved.directory;
    } else if (keyword == "dialog") {
        std::string name_text, x, y, cx, cy, extra;
        if (!next_word(line, pos, name_text) || !next_word(line, pos, x) || !next_word(line, pos, y) ||
            !next_word(line, pos, cx) || !next_word(line, pos, cy) || next_word(line, pos, extra))
            fail_line(s, number, "dialog needs a name, x, y, width and height");
        s.dialog = dialog_state();
        s.dialog.open = true;
        s.dialog.line = number;
        parse_id(s, number, name_text, "dialog", s.dialog.name);
        s.dialog.x = parse_int(s, number, x, -32768, 32767);
        s.dialog.y = parse_int(s, number, y, -32768, 32767);
        s.dialog.cx = parse_int(s, number, cx, 0, 32767);
        s.dialog.cy = parse_int(s, number, cy, 0, 32767);
    } else {
        fail_line(s, number, "unknown statement '" + keyword + "'");
    }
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
        put_entry(out, r.type, r.name, r.flags, r.language, r.data);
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

// Reads the statements of one script; an included script is read the same
// way, with its own name and directory while it lasts.
void parse_script(script_state &s, const std::string &path, const std::string &text)
{
    s.script = path;
    size_t slash = path.rfind('/');
    s.directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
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
    if (s.dialog.open)
        fail_line(s, s.dialog.line, "dialog without end");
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

    std::string text;
    read_status status = read_file(s.script, text);
    if (status == read_failed)
        fail("cannot read '" + s.script + "': " + strerror(errno));
    if (status == read_too_large)
        fail("'" + s.script + "' is larger than " + std::to_string(input_limit) + " bytes");
    s.inputs.push_back(s.script);
    parse_script(s, s.script, text);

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
