// The registry held to the rules that the suite's one registry test does
// not reach: the order of enumeration, non-ASCII names through both APIs,
// string data that the caller always gets terminated, handles of deleted
// keys, volatile keys kept out of the persistent file and dropped after a
// restart of the host, two processes writing at once, many processes
// making the first use of a fresh registry at once, and a process killed
// in the middle of its writes.
//
// The program is its own helper: "writer PREFIX COUNT" writes COUNT keys,
// each in one call, "read NAME" prints a value of a persistent key,
// "first N" sets value N once its parent lets it go, and "count-first N"
// prints how many of the values 0 to N - 1 are there.
#include <windows.h>
#include <winreg.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <sqlite3.h>

#include "check.h"
#include "run.h"

extern char **environ;

namespace {

std::string registry_dir;

// Sets up a key tree under HKCU\Software\VoleStore, fresh for each part.
HKEY fresh_key(const char *name, DWORD options = 0)
{
    HKEY parent, key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VoleStore", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent,
                    nullptr);
    if (RegCreateKeyExA(parent, name, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        fprintf(stderr, "cannot create the key %s\n", name);
        exit(2);
    }
    RegCloseKey(parent);
    return key;
}

std::vector<std::string> subkey_names(HKEY key)
{
    std::vector<std::string> names;
    char name[MAX_PATH];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof(name)) == ERROR_SUCCESS; i++)
        names.push_back(name);
    return names;
}

std::vector<std::string> value_names(HKEY key)
{
    std::vector<std::string> names;
    char name[MAX_PATH];
    for (DWORD i = 0;; i++) {
        DWORD count = sizeof(name);
        if (RegEnumValueA(key, i, name, &count, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    return names;
}

std::string joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

void set_string(HKEY key, const char *name, const char *text)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), strlen(text) + 1);
}

// Subkeys come in the order of their upper-case names, whatever order they
// were made in and whichever store holds them; values in the order in
// which they were first set.
void test_enumeration_order()
{
    HKEY key = fresh_key("order");
    const struct {
        const char *name;
        DWORD options;
    } made[] = {{"delta", 0}, {"Bravo", REG_OPTION_VOLATILE}, {"alpha", 0}, {"charlie", REG_OPTION_VOLATILE},
                {"ALPHA2", 0}, {"_under", 0}, {"bravo1", 0}};
    for (const auto &m : made) {
        HKEY sub;
        CHECK(RegCreateKeyExA(key, m.name, 0, nullptr, m.options, KEY_ALL_ACCESS, nullptr, &sub, nullptr) ==
              ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    // '_' (0x5F) sorts after the upper-case letters.
    CHECK_TEXT(joined(subkey_names(key)), "alpha ALPHA2 Bravo bravo1 charlie delta _under", "subkey order");
    char name[MAX_PATH];
    CHECK(RegEnumKeyA(key, 7, name, sizeof(name)) == ERROR_NO_MORE_ITEMS);

    for (const char *v : {"zulu", "Mike", "alpha", "echo"})
        set_string(key, v, v);
    CHECK_TEXT(joined(value_names(key)), "zulu Mike alpha echo", "values in creation order");
    // Setting a value again, under another case, keeps its place and name.
    set_string(key, "MIKE", "again");
    CHECK_TEXT(joined(value_names(key)), "zulu Mike alpha echo", "a value set again keeps its place");
    CHECK(RegDeleteValueA(key, "ZULU") == ERROR_SUCCESS);
    CHECK_TEXT(joined(value_names(key)), "Mike alpha echo", "after a deletion");
    CHECK(RegDeleteValueA(key, "zulu") == ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// Names outside ASCII: code page 1252 on the narrow side, UTF-16 on the
// wide side, compared without regard to case in both.
void test_non_ascii_names()
{
    HKEY key = fresh_key("names");
    HKEY sub;
    // "Größe" made through the wide API is found through the narrow one,
    // in upper case, and the other way round for "Ærø".
    CHECK(RegCreateKeyExW(key, u"Gr\u00f6\u00dfe", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) ==
          ERROR_SUCCESS);
    RegCloseKey(sub);
    CHECK(RegOpenKeyExA(key, "GR\xd6\xdf" "E", 0, KEY_READ, &sub) == ERROR_SUCCESS);
    RegCloseKey(sub);
    CHECK(RegCreateKeyExA(key, "\xc6r\xf8", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) == ERROR_SUCCESS);
    RegCloseKey(sub);
    CHECK(RegOpenKeyExW(key, u"\u00e6R\u00d8", 0, KEY_READ, &sub) == ERROR_SUCCESS);
    RegCloseKey(sub);
    // A name beyond the code page: the wide side gives it back exactly, the
    // narrow side with '?' for each such character.
    CHECK(RegCreateKeyExW(key, u"\u03a9mega\u20ac", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) ==
          ERROR_SUCCESS);
    RegCloseKey(sub);
    // U+00C6 sorts before U+03A9.
    CHECK_TEXT(joined(subkey_names(key)), "Gr\xf6\xdf" "e \xc6r\xf8 ?mega\x80", "narrow names in order");
    WCHAR wide[64];
    DWORD count = 64;
    CHECK(RegEnumKeyExW(key, 2, wide, &count, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS);
    CHECK(count == 6 && !memcmp(wide, u"\u03a9mega\u20ac", 14));

    // Values: a wide name with wide data, read through the narrow API.
    CHECK(RegSetValueExW(key, u"\u00c9t\u00e9", 0, REG_SZ, reinterpret_cast<const BYTE *>(u"caf\u00e9"), 10) ==
          ERROR_SUCCESS);
    char data[16];
    DWORD type = 0, size = sizeof(data);
    CHECK(RegQueryValueExA(key, "\xc9T\xc9", nullptr, &type, reinterpret_cast<BYTE *>(data), &size) ==
          ERROR_SUCCESS);
    CHECK(type == REG_SZ && size == 5 && !memcmp(data, "caf\xe9", 5));
    RegCloseKey(key);
}

// String data always comes back terminated within the size the caller
// gets; other types come back as stored.
void test_string_terminators()
{
    HKEY key = fresh_key("terminators");
    RegSetValueExA(key, "bare", 0, REG_SZ, reinterpret_cast<const BYTE *>("abc"), 3);
    RegSetValueExW(key, u"wbare", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE *>(u"ab"), 4);
    RegSetValueExA(key, "empty", 0, REG_SZ, nullptr, 0);
    DWORD number = 0x12345678;
    RegSetValueExA(key, "number", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), 4);
    RegSetValueExA(key, "raw", 0, REG_BINARY, reinterpret_cast<const BYTE *>("xy"), 2);

    const struct {
        const char *name;
        bool wide;
        DWORD room;
        LONG result;
        DWORD size;
        const char *data;
    } cases[] = {
        {"bare", false, 16, ERROR_SUCCESS, 4, "abc\0"},
        {"bare", false, 4, ERROR_SUCCESS, 4, "abc\0"},
        {"bare", false, 3, ERROR_MORE_DATA, 4, nullptr},
        {"bare", true, 16, ERROR_SUCCESS, 8, "a\0b\0c\0\0\0"},
        {"bare", true, 7, ERROR_MORE_DATA, 8, nullptr},
        {"wbare", false, 16, ERROR_SUCCESS, 3, "ab\0"},
        {"wbare", true, 6, ERROR_SUCCESS, 6, "a\0b\0\0\0"},
        {"empty", false, 16, ERROR_SUCCESS, 1, "\0"},
        {"empty", true, 16, ERROR_SUCCESS, 2, "\0\0"},
        {"number", false, 16, ERROR_SUCCESS, 4, "\x78\x56\x34\x12"},
        {"raw", true, 16, ERROR_SUCCESS, 2, "xy"},
        {"raw", true, 1, ERROR_MORE_DATA, 2, nullptr},
        {"missing", false, 16, ERROR_FILE_NOT_FOUND, 16, nullptr},
    };
    for (const auto &c : cases) {
        char data[16];
        memset(data, '#', sizeof(data));
        DWORD size = c.room;
        LONG r;
        if (c.wide) {
            std::u16string name(c.name, c.name + strlen(c.name));
            r = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE *>(data), &size);
        } else
            r = RegQueryValueExA(key, c.name, nullptr, nullptr, reinterpret_cast<BYTE *>(data), &size);
        std::string what = std::string(c.name) + (c.wide ? " (wide)" : "") + " in " + std::to_string(c.room);
        CHECK_MSG(r == c.result, what + ": result " + std::to_string(r));
        CHECK_MSG(size == c.size, what + ": size " + std::to_string(size));
        if (c.data)
            CHECK_MSG(!memcmp(data, c.data, c.size), what + ": data");
        else
            CHECK_MSG(data[0] == '#', what + ": buffer untouched");
    }
    // A size query without a buffer.
    DWORD size = 0, type = 0;
    CHECK(RegQueryValueExA(key, "bare", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size == 4 &&
          type == REG_SZ);
    RegCloseKey(key);
}

// Keys: deleted under an open handle, subkeys in the way, access rights,
// volatile parents, bad handles and paths.
void test_key_rules()
{
    HKEY key = fresh_key("rules");
    HKEY child, grandchild, other;
    CHECK(RegCreateKeyExA(key, "child\\grandchild", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &grandchild, nullptr) ==
          ERROR_SUCCESS);
    CHECK(RegOpenKeyExA(key, "child", 0, KEY_READ, &child) == ERROR_SUCCESS);
    CHECK(RegDeleteKeyA(key, "child") == ERROR_ACCESS_DENIED);
    CHECK(RegDeleteKeyA(key, "child\\grandchild") == ERROR_SUCCESS);
    CHECK(RegSetValueExA(grandchild, "v", 0, REG_SZ, reinterpret_cast<const BYTE *>("x"), 2) == ERROR_KEY_DELETED);
    CHECK(RegQueryValueExA(grandchild, "v", nullptr, nullptr, nullptr, nullptr) == ERROR_KEY_DELETED);
    CHECK(RegCreateKeyExA(grandchild, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr) ==
          ERROR_KEY_DELETED);
    CHECK(RegCloseKey(grandchild) == ERROR_SUCCESS);
    CHECK(RegCloseKey(grandchild) == ERROR_INVALID_HANDLE);
    // Made again under the same name, it is another key: the old handle
    // does not reach it.
    CHECK(RegCreateKeyExA(key, "child\\grandchild", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &grandchild, nullptr) ==
          ERROR_SUCCESS);
    CHECK(RegDeleteKeyA(grandchild, nullptr) == ERROR_SUCCESS);
    CHECK(RegEnumKeyA(grandchild, 0, nullptr, 0) == ERROR_INVALID_PARAMETER ||
          RegEnumKeyA(grandchild, 0, nullptr, 0) == ERROR_KEY_DELETED);
    RegCloseKey(grandchild);

    // The handle's rights.
    CHECK(RegSetValueExA(child, "v", 0, REG_SZ, reinterpret_cast<const BYTE *>("x"), 2) == ERROR_ACCESS_DENIED);
    CHECK(RegCreateKeyExA(child, "new", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr) ==
          ERROR_ACCESS_DENIED);
    RegCloseKey(child);

    // A persistent key cannot sit under a volatile one.
    HKEY vol;
    CHECK(RegCreateKeyExA(key, "vol", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &vol, nullptr) ==
          ERROR_SUCCESS);
    CHECK(RegCreateKeyExA(vol, "solid", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr) ==
          ERROR_CHILD_MUST_BE_VOLATILE);
    DWORD how = 0;
    CHECK(RegCreateKeyExA(vol, "soft", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &other, &how) ==
              ERROR_SUCCESS &&
          how == REG_CREATED_NEW_KEY);
    RegCloseKey(other);
    CHECK(RegCreateKeyExA(key, "VOL\\SOFT", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, &how) == ERROR_SUCCESS &&
          how == REG_OPENED_EXISTING_KEY);
    RegCloseKey(other);
    RegCloseKey(vol);

    CHECK(RegOpenKeyExA(key, "\\child", 0, KEY_READ, &other) == ERROR_BAD_PATHNAME);
    CHECK(RegOpenKeyExA(key, "nothing", 0, KEY_READ, &other) == ERROR_FILE_NOT_FOUND);
    CHECK(RegOpenKeyExA(reinterpret_cast<HKEY>(0x1234), "x", 0, KEY_READ, &other) == ERROR_INVALID_HANDLE);
    CHECK(RegDeleteKeyA(HKEY_CURRENT_USER, nullptr) == ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

// The rows of a store's key table with this name.
int rows_named(const std::string &file, const std::u16string &name)
{
    sqlite3 *db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM keys WHERE name = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_blob(st, 1, name.data(), name.size() * 2, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW)
                rows = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

bool integrity_ok(const std::string &file)
{
    sqlite3 *db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            ok = !strcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

// Volatile keys never reach registry.db, persistent ones do, and another
// process sees both; a new boot of the host drops the volatile ones.
void test_volatile_and_persistent()
{
    HKEY key = fresh_key("lifetime");
    HKEY sub;
    RegCreateKeyExA(key, "fleeting", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
    set_string(sub, "v", "gone after a restart");
    RegCloseKey(sub);
    RegCreateKeyExA(key, "lasting", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
    set_string(sub, "v", "kept");
    RegCloseKey(sub);
    RegCloseKey(key);

    CHECK(rows_named(registry_dir + "/registry.db", u"fleeting") == 0);
    CHECK(rows_named(registry_dir + "/registry.db", u"lasting") == 1);
    CHECK(rows_named(registry_dir + "/volatile.db", u"fleeting") == 1);

    run::result r = run::program({SELF_PROGRAM, "read", "lifetime\\fleeting"});
    CHECK_TEXT(r.out, "gone after a restart\r\n", "another process sees the volatile key");
    // The volatile store remembers the boot it belongs to; one from another
    // boot is emptied by the next process that opens it.
    sqlite3 *db = nullptr;
    sqlite3_open((registry_dir + "/volatile.db").c_str(), &db);
    sqlite3_busy_timeout(db, 10000);
    CHECK(sqlite3_exec(db, "UPDATE meta SET value = 'another boot' WHERE name = 'boot'", nullptr, nullptr, nullptr) ==
          SQLITE_OK);
    sqlite3_close(db);
    r = run::program({SELF_PROGRAM, "read", "lifetime\\fleeting"});
    CHECK_TEXT(r.out, "(none)\r\n", "after a restart");
    r = run::program({SELF_PROGRAM, "read", "lifetime\\lasting"});
    CHECK_TEXT(r.out, "kept\r\n", "the persistent key after a restart");
}

pid_t spawn_writer(const char *prefix, const char *count)
{
    pid_t pid = -1;
    const char *argv[] = {SELF_PROGRAM, "writer", prefix, count, nullptr};
    if (posix_spawn(&pid, SELF_PROGRAM, nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return -1;
    return pid;
}

// Keys made by the writers, each "PREFIX<n>\\a\\b\\c" with a value "blob"
// of 3000 bytes of n at the end.  A path is made in one call and is there
// whole or not at all; a value is there whole or not at all, and only the
// path of the call in flight may lack it.
int check_written(const char *prefix, bool *consistent)
{
    HKEY key = fresh_key("writers");
    int complete = 0, without_value = 0;
    *consistent = true;
    for (const std::string &name : subkey_names(key)) {
        if (name.compare(0, strlen(prefix), prefix) != 0)
            continue;
        HKEY leaf;
        if (RegOpenKeyExA(key, (name + "\\a\\b\\c").c_str(), 0, KEY_READ, &leaf) != ERROR_SUCCESS) {
            *consistent = false;
            continue;
        }
        unsigned char blob[4000];
        DWORD size = sizeof(blob);
        int n = atoi(name.c_str() + strlen(prefix));
        LONG r = RegQueryValueExA(leaf, "blob", nullptr, nullptr, blob, &size);
        if (r == ERROR_FILE_NOT_FOUND)
            without_value++;
        else if (r != ERROR_SUCCESS || size != 3000)
            *consistent = false;
        else
            for (DWORD i = 0; i < size; i++)
                if (blob[i] != static_cast<unsigned char>(n))
                    *consistent = false;
        RegCloseKey(leaf);
        complete++;
    }
    RegCloseKey(key);
    if (without_value > 1)
        *consistent = false;
    return complete;
}

void test_two_writers()
{
    pid_t a = spawn_writer("left", "150"), b = spawn_writer("right", "150");
    int status_a = -1, status_b = -1;
    waitpid(a, &status_a, 0);
    waitpid(b, &status_b, 0);
    CHECK(WIFEXITED(status_a) && WEXITSTATUS(status_a) == 0);
    CHECK(WIFEXITED(status_b) && WEXITSTATUS(status_b) == 0);
    bool consistent;
    CHECK(check_written("left", &consistent) == 150);
    CHECK(consistent);
    CHECK(check_written("right", &consistent) == 150);
    CHECK(consistent);
}

void test_killed_writer()
{
    // Killed at several moments: whatever it had committed is whole, and
    // nothing of the call it was in shows.
    for (int delay_ms : {30, 120, 400}) {
        std::string prefix = "killed" + std::to_string(delay_ms) + "_";
        pid_t w = spawn_writer(prefix.c_str(), "1000000");
        usleep(delay_ms * 1000);
        kill(w, SIGKILL);
        int status;
        waitpid(w, &status, 0);
        CHECK(WIFSIGNALED(status));
        bool consistent;
        int written = check_written(prefix.c_str(), &consistent);
        CHECK_MSG(consistent, "consistent after a kill at " + std::to_string(delay_ms) + " ms (" +
                                  std::to_string(written) + " keys)");
        CHECK(integrity_ok(registry_dir + "/registry.db"));
    }
}

// The number of processes that start on a fresh registry together.
constexpr int first_users = 24;

// Many processes make their first use of one fresh registry at the same
// moment, each setting a value of its own: none is refused while the
// others are creating the store, and every value is there afterwards.
// In the first round another process holds the write lock of the fresh
// file for its first second, as one of the others would while it
// creates the store, so that every process meets a lock as it starts.
void test_first_use_together()
{
    for (int round = 0; round < 2; round++) {
        std::string dir = registry_dir + "/fresh-XXXXXX";
        if (!mkdtemp(&dir[0])) {
            CHECK_MSG(false, "cannot make a fresh registry directory");
            return;
        }
        std::vector<std::string> env_text;
        for (char **e = environ; *e; e++)
            if (strncmp(*e, "VOLE_REGISTRY_DIR=", 18) != 0)
                env_text.push_back(*e);
        env_text.push_back("VOLE_REGISTRY_DIR=" + dir);
        std::vector<char *> env;
        for (std::string &e : env_text)
            env.push_back(&e[0]);
        env.push_back(nullptr);

        // Each child says it is ready on one pipe and waits for the other
        // to close, so that they all reach the registry together.
        int ready[2], go[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0) {
            CHECK_MSG(false, "cannot make the pipes");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, go[0], 0);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
        std::vector<pid_t> children;
        for (int n = 0; n < first_users; n++) {
            std::string number = std::to_string(n);
            const char *argv[] = {SELF_PROGRAM, "first", number.c_str(), nullptr};
            pid_t pid;
            if (posix_spawn(&pid, SELF_PROGRAM, &actions, nullptr, const_cast<char **>(argv), env.data()) == 0)
                children.push_back(pid);
        }
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        close(go[0]);
        char byte;
        int arrived = 0;
        while (arrived < static_cast<int>(children.size()) && read(ready[0], &byte, 1) == 1)
            arrived++;
        sqlite3 *holder = nullptr;
        if (round == 0) {
            sqlite3_open((dir + "/registry.db").c_str(), &holder);
            CHECK(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK);
        }
        close(go[1]);
        close(ready[0]);
        if (holder) {
            usleep(1000000);
            sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        }
        int refused = 0;
        for (pid_t pid : children) {
            int status = -1;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                refused++;
        }
        std::string what = round == 0 ? "behind a lock: " : "together: ";
        CHECK_MSG(static_cast<int>(children.size()) == first_users, what + "not every process started");
        CHECK_MSG(refused == 0, what + std::to_string(refused) + " of " + std::to_string(first_users) +
                                    " processes refused");

        run::options opts;
        opts.set_env.push_back("VOLE_REGISTRY_DIR=" + dir);
        run::result r = run::program({SELF_PROGRAM, "count-first", std::to_string(first_users)}, opts);
        CHECK_TEXT(r.out, std::to_string(first_users) + "\r\n", what + "values there afterwards");
    }
}

// A child of test_first_use_together: value N of HKCU\Software\VoleFirst.
int first_user(int n)
{
    char byte = 1;
    if (write(1, &byte, 1) != 1)
        return 2;
    while (read(0, &byte, 1) > 0) {
    }
    HKEY key;
    LONG r = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VoleFirst", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr);
    if (r != ERROR_SUCCESS) {
        fprintf(stderr, "process %d: RegCreateKeyExA gave %ld\n", n, static_cast<long>(r));
        return 1;
    }
    DWORD data = static_cast<DWORD>(n);
    r = RegSetValueExA(key, ("p" + std::to_string(n)).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&data), 4);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS) {
        fprintf(stderr, "process %d: RegSetValueExA gave %ld\n", n, static_cast<long>(r));
        return 1;
    }
    return 0;
}

// Prints how many of the values 0 to count - 1 are there, each as set.
int count_first(int count)
{
    HKEY key;
    int found = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\VoleFirst", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        for (int n = 0; n < count; n++) {
            DWORD data = 0, size = sizeof(data);
            if (RegQueryValueExA(key, ("p" + std::to_string(n)).c_str(), nullptr, nullptr,
                                 reinterpret_cast<BYTE *>(&data), &size) == ERROR_SUCCESS &&
                data == static_cast<DWORD>(n))
                found++;
        }
        RegCloseKey(key);
    }
    printf("%d\n", found);
    return 0;
}

int writer(const char *prefix, int count)
{
    HKEY key = fresh_key("writers");
    for (int n = 0; n < count; n++) {
        // The path in one call, its value in the next.
        std::string name = std::string(prefix) + std::to_string(n);
        HKEY leaf;
        if (RegCreateKeyExA(key, (name + "\\a\\b\\c").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &leaf,
                            nullptr) != ERROR_SUCCESS)
            return 1;
        std::string blob(3000, static_cast<char>(n));
        if (RegSetValueExA(leaf, "blob", 0, REG_BINARY, reinterpret_cast<const BYTE *>(blob.data()), 3000) !=
            ERROR_SUCCESS)
            return 1;
        RegCloseKey(leaf);
    }
    RegCloseKey(key);
    return 0;
}

int reader(const char *path)
{
    HKEY key;
    char data[256];
    DWORD size = sizeof(data);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string("Software\\VoleStore\\") + path).c_str(), 0, KEY_READ, &key) ||
        RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE *>(data), &size))
        printf("(none)\n");
    else
        printf("%s\n", data);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && !strcmp(argv[1], "writer"))
        return writer(argv[2], atoi(argv[3]));
    if (argc == 3 && !strcmp(argv[1], "read"))
        return reader(argv[2]);
    if (argc == 3 && !strcmp(argv[1], "first"))
        return first_user(atoi(argv[2]));
    if (argc == 3 && !strcmp(argv[1], "count-first"))
        return count_first(atoi(argv[2]));
    const char *dir = getenv("VOLE_REGISTRY_DIR");
    if (!dir || !*dir) {
        fprintf(stderr, "VOLE_REGISTRY_DIR must name the registry under test\n");
        return 2;
    }
    registry_dir = dir;
    test_enumeration_order();
    test_non_ascii_names();
    test_string_terminators();
    test_key_rules();
    test_volatile_and_persistent();
    test_two_writers();
    test_first_use_together();
    test_killed_writer();
    return check::summary("registry_store");
}
