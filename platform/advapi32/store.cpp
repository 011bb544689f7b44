// The registry's store over SQLite.  Both databases are attached to one
// connection: "main" is registry.db, "vol" is volatile.db.  A key row
// names its parent by store and id, so a volatile key may sit under a
// persistent one; names are kept as UTF-16LE blobs, exactly as the wide API
// gives them, beside their upper-case form, by which they are compared.
#include "store.h"

#include <errno.h>
#include <locale.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>

#include <sqlite3.h>

namespace reg {

namespace {

sqlite3 *db;
bool store_open; // only success is kept: a failed open is tried again by the next call

// How long a process waits for the others at the store: the busy timeout
// of every statement, and the budget of the first open.
constexpr int busy_budget_ms = 60000;

// Each @ is replaced by a schema name, so both databases get the same tables. AUTOINCREMENT keeps
// the id of a deleted key from being given to a new one; an open handle to the old key thus cannot
// come to mean another. Ids start at 1, which leaves 0 free for the parent of the roots.
const char *const schema = R"(
CREATE TABLE IF NOT EXISTS @.keys(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent_store INTEGER NOT NULL,
    parent INTEGER NOT NULL,
    name BLOB NOT NULL,
    folded BLOB NOT NULL,
    class BLOB NOT NULL,
    written INTEGER NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS @.keys_by_name ON keys(parent_store, parent, folded);
CREATE TABLE IF NOT EXISTS @.vals(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key INTEGER NOT NULL,
    name BLOB NOT NULL,
    folded BLOB NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS @.vals_by_name ON vals(key, folded);
CREATE TABLE IF NOT EXISTS @.meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

const char *schema_name(store_id s) { return s == persistent_store ? "main" : "vol"; }

// The registry directory: VOLE_REGISTRY_DIR, else ~/.vole/registry.
std::string registry_directory()
{
    const char *dir = getenv("VOLE_REGISTRY_DIR");
    if (dir && *dir)
        return dir;
    const char *home = getenv("HOME");
    std::string base;
    if (home && *home)
        base = home;
    else {
        struct passwd pw, *found = nullptr;
        char buffer[4096];
        if (getpwuid_r(geteuid(), &pw, buffer, sizeof(buffer), &found) == 0 && found && found->pw_dir)
            base = found->pw_dir;
    }
    if (base.empty())
        return "";
    return base + "/.vole/registry";
}

// Makes the directory and its missing parents, each of mode 0700.
bool make_directories(const std::string &path)
{
    // Starts at 1 so that a leading slash is not taken for an empty name. "/a/b" makes "/a" at 2
    // and "/a/b" at 4, the end of the string.
    for (size_t at = 1; at <= path.size(); at++) {
        if (at != path.size() && path[at] != '/')
            continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    // EEXIST above is also what a plain file of that name gives, so the result is checked to be a
    // directory.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string boot_id()
{
    char text[64] = "";
    if (FILE *f = fopen("/proc/sys/kernel/random/boot_id", "r")) {
        if (!fgets(text, sizeof(text), f))
            text[0] = 0;
        fclose(f);
    }
    // strcspn gives the length of the text when there is no newline, so the write then only
    // repeats the terminator.
    text[strcspn(text, "\n")] = 0;
    return text;
}

bool exec(const std::string &sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t now_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Empties the volatile store when it was last used in another boot;
// SQLite's result code.
int reset_stale_volatile_store()
{
    std::string boot = boot_id();
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    bool ok = true;
    sqlite3_stmt *st = nullptr;
    std::string stored;
    if (sqlite3_prepare_v2(db, "SELECT value FROM vol.meta WHERE name = 'boot'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        stored = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (stored != boot) {
        ok = exec("DELETE FROM vol.keys") && exec("DELETE FROM vol.vals");
        st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO vol.meta VALUES('boot', ?)", -1, &st, nullptr) ==
                       SQLITE_OK;
        ok = ok && sqlite3_bind_text(st, 1, boot.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    if (ok && exec("COMMIT"))
        return SQLITE_OK;
    exec("ROLLBACK");
    return SQLITE_CANTOPEN;
}

// Whether a failure is another process's lock, which ends by itself.
bool transient(int code)
{
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// One attempt at opening the store; SQLite's result code of the first
// failure (SQLITE_CANTOPEN where it is not SQLite's), or SQLITE_OK.
int try_open_store()
{
    std::string dir = registry_directory();
    if (dir.empty() || !make_directories(dir))
        return SQLITE_CANTOPEN;
    std::string file = dir + "/registry.db";
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK)
        return rc;
    // Another process may hold the write lock for a while; wait for it.
    sqlite3_busy_timeout(db, busy_budget_ms);
    char *attach = sqlite3_mprintf("ATTACH DATABASE %Q AS vol", (dir + "/volatile.db").c_str());
    rc = sqlite3_exec(db, attach, nullptr, nullptr, nullptr);
    sqlite3_free(attach);
    // Write-ahead logging: readers never wait for the writer, and a
    // process that dies mid-write leaves its transaction out whole.
    for (const char *sql : {"PRAGMA main.journal_mode=WAL", "PRAGMA vol.journal_mode=WAL",
                            "PRAGMA main.synchronous=NORMAL", "PRAGMA vol.synchronous=NORMAL"})
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    for (store_id s : {persistent_store, volatile_store}) {
        std::string sql = schema;
        for (size_t at; (at = sql.find('@')) != std::string::npos;)
            sql.replace(at, 1, schema_name(s));
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db, ("BEGIN IMMEDIATE;" + sql + "COMMIT;").c_str(), nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                exec("ROLLBACK");
        }
    }
    if (rc == SQLITE_OK)
        rc = reset_stale_volatile_store();
    return rc;
}

// Opens the store, trying again while other processes' locks are in the
// way, for as long as the busy budget lasts.  Changing the journal mode
// takes the write lock from within a read, so SQLite reports SQLITE_BUSY
// at once, without the busy handler, while another process holds that
// lock, as one does while it creates a fresh registry.
LONG open_store()
{
    int64_t deadline = now_ms() + busy_budget_ms;
    for (int pause_ms = 1;; pause_ms = std::min(pause_ms * 2, 50)) {
        int rc = try_open_store();
        if (rc == SQLITE_OK)
            return ERROR_SUCCESS;
        sqlite3_close(db);
        db = nullptr;
        if (!transient(rc) || now_ms() >= deadline)
            return ERROR_CANTOPEN;
        usleep(pause_ms * 1000);
    }
}

// A prepared statement for one call, finalised when it goes.
class statement {
public:
    // A failed prepare is not reported here: the binds then do nothing and step() returns
    // SQLITE_ERROR, so callers have to check only step().
    statement(const std::string &sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            st_ = nullptr;
    }
    ~statement() { sqlite3_finalize(st_); }
    statement &bind(int64_t v)
    {
        // Parameters are numbered by the order of the calls, so a chain of binds must follow the
        // order of the question marks in the SQL.
        if (st_)
            sqlite3_bind_int64(st_, ++n_, v);
        return *this;
    }
    statement &bind(const std::string &blob)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because many arguments are
        // temporaries such as fold(name). An empty string still has a non-null pointer and is
        // bound as an empty blob, not as NULL, which the NOT NULL columns would refuse.
        if (st_)
            sqlite3_bind_blob(st_, ++n_, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        return *this;
    }
    statement &bind(const wstring &s) { return bind(std::string(reinterpret_cast<const char *>(s.data()), s.size() * 2)); }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return st_ ? sqlite3_step(st_) : SQLITE_ERROR; }
    // The column readers may be used only after step() has returned SQLITE_ROW.
    int64_t integer(int column) { return sqlite3_column_int64(st_, column); }
    std::string blob(int column)
    {
        const void *p = sqlite3_column_blob(st_, column);
        int n = sqlite3_column_bytes(st_, column);
        // SQLite returns a null pointer for a blob of length zero.
        return p ? std::string(static_cast<const char *>(p), n) : std::string();
    }
    wstring text(int column)
    {
        std::string b = blob(column);
        // Two bytes make one character: a blob of 6 bytes gives 3.
        wstring s(b.size() / 2, 0);
        memcpy(s.data(), b.data(), s.size() * 2);
        return s;
    }

private:
    sqlite3_stmt *st_ = nullptr;
    int n_ = 0;
};

std::string in(store_id s, const char *table) { return std::string(schema_name(s)) + "." + table; }

int64_t now()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // The result counts 100-nanosecond steps.
    return static_cast<int64_t>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// Marks a key as just written. The result is not checked, so a failure here does not fail the
// change that led to it.
void touch(const key_ref &key)
{
    statement(std::string("UPDATE ") + in(key.store, "keys") + " SET written = ? WHERE id = ?")
        .bind(now())
        .bind(key.id)
        .step();
}

} // namespace

// Guards the connection, which is opened without SQLite's own mutex, and also the handle table of
// the registry functions.
std::mutex &store_lock()
{
    static std::mutex *lock = new std::mutex; // outlives static destructors
    return *lock;
}

store_transaction::store_transaction(bool write)
{
    status_ = store_open ? ERROR_SUCCESS : open_store();
    if (status_ != ERROR_SUCCESS)
        return;
    store_open = true;
    if (!exec(write ? "BEGIN IMMEDIATE" : "BEGIN")) {
        status_ = write ? ERROR_CANTWRITE : ERROR_CANTREAD;
        return;
    }
    open_ = true;
}

store_transaction::~store_transaction()
{
    // The normal end of a read, and the way a change that met an error is undone.
    if (open_)
        exec("ROLLBACK");
}

LONG store_transaction::commit()
{
    if (!open_)
        return status_;
    // Cleared before the attempt, since a failed commit is rolled back right here and the
    // destructor must not do it again.
    open_ = false;
    if (exec("COMMIT"))
        return ERROR_SUCCESS;
    exec("ROLLBACK");
    return ERROR_CANTWRITE;
}

// The upper-case form by which names are compared. One character gives one character, so the
// length never changes. The result is stored in the `folded` columns, so a change to this function
// would leave existing rows that can no longer be found by name.
wstring fold(const wstring &name)
{
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    wstring out(name);
    for (char16_t &c : out) {
        // ASCII needs no locale and folds even if the locale could not be made.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char16_t>(c - 'a' + 'A');
        else if (c >= 0x80 && (c < 0xD800 || c > 0xDFFF) && utf8) {
            // U+00E9 becomes U+00C9, for example. Halves of surrogate pairs are left alone, since
            // neither is a character by itself.
            wint_t u = towupper_l(c, utf8);
            if (u <= 0xFFFF)
                c = static_cast<char16_t>(u);
        }
    }
    return out;
}

// Roots are persistent keys whose parent has id 0, which no row has. A missing root is added, so
// the transaction must be a writing one. The name is widened byte by byte and should be ASCII.
LONG root_key(const char *name, key_ref *ref)
{
    wstring wide;
    for (const char *p = name; *p; p++)
        wide += static_cast<char16_t>(*p);
    if (find_subkey(key_ref{persistent_store, 0}, wide, ref))
        return ERROR_SUCCESS;
    return add_subkey(key_ref{persistent_store, 0}, wide, wstring(), false, ref);
}

bool key_exists(const key_ref &key)
{
    // Id 0 is the place above the roots and has no row to look for.
    if (key.id == 0)
        return true;
    statement st(std::string("SELECT 1 FROM ") + in(key.store, "keys") + " WHERE id = ?");
    return st.bind(key.id).step() == SQLITE_ROW;
}

bool find_subkey(const key_ref &parent, const wstring &name, key_ref *child)
{
    wstring folded = fold(name);
    // The unique index covers one database only, so it cannot stop a volatile and a persistent key
    // of the same name under one parent. Callers look here before they add a key, and that keeps
    // names unique across both.
    for (store_id s : {persistent_store, volatile_store}) {
        statement st(std::string("SELECT id FROM ") + in(s, "keys") +
                     " WHERE parent_store = ? AND parent = ? AND folded = ?");
        if (st.bind(parent.store).bind(parent.id).bind(folded).step() == SQLITE_ROW) {
            *child = key_ref{s, st.integer(0)};
            return true;
        }
    }
    return false;
}

LONG add_subkey(const key_ref &parent, const wstring &name, const wstring &key_class, bool is_volatile,
                key_ref *child)
{
    // Volatile rows vanish at the next boot, and a persistent child would be left without its
    // parent.
    if (parent.store == volatile_store && !is_volatile)
        return ERROR_CHILD_MUST_BE_VOLATILE;
    store_id s = is_volatile ? volatile_store : persistent_store;
    statement st(std::string("INSERT INTO ") + in(s, "keys") +
                 "(parent_store, parent, name, folded, class, written) VALUES(?, ?, ?, ?, ?, ?)");
    if (st.bind(parent.store).bind(parent.id).bind(name).bind(fold(name)).bind(key_class).bind(now()).step() !=
        SQLITE_DONE)
        return ERROR_CANTWRITE;
    *child = key_ref{s, sqlite3_last_insert_rowid(db)};
    // A new child counts as a change to its parent; a root's parent has no row to mark.
    if (parent.id)
        touch(parent);
    return ERROR_SUCCESS;
}

std::vector<subkey> subkeys(const key_ref &parent)
{
    std::vector<subkey> list;
    for (store_id s : {persistent_store, volatile_store}) {
        statement st(std::string("SELECT id, name, folded, class, written FROM ") + in(s, "keys") +
                     " WHERE parent_store = ? AND parent = ?");
        st.bind(parent.store).bind(parent.id);
        while (st.step() == SQLITE_ROW)
            list.push_back(subkey{key_ref{s, st.integer(0)}, st.text(1), st.text(2), st.text(3), st.integer(4)});
    }
    // The rows of both stores are merged into one order by folded name, so an index means the same
    // place whichever store a key is in.
    std::sort(list.begin(), list.end(), [](const subkey &a, const subkey &b) { return a.folded < b.folded; });
    return list;
}

// Leaves `info` untouched and returns false when the key has no row, which includes id 0.
bool key_info(const key_ref &key, subkey *info)
{
    statement st(std::string("SELECT name, folded, class, written FROM ") + in(key.store, "keys") + " WHERE id = ?");
    if (st.bind(key.id).step() != SQLITE_ROW)
        return false;
    *info = subkey{key, st.text(0), st.text(1), st.text(2), st.integer(3)};
    return true;
}

LONG remove_key(const key_ref &key)
{
    // The parent has to be read first, as the row that names it is about to go.
    statement parent(std::string("SELECT parent_store, parent FROM ") + in(key.store, "keys") + " WHERE id = ?");
    if (parent.bind(key.id).step() != SQLITE_ROW)
        return ERROR_KEY_DELETED;
    key_ref up{static_cast<store_id>(parent.integer(0)), parent.integer(1)};
    // Subkeys are not looked at; the caller must have made sure there are none. Values are in the
    // same store as their key, because a key id is unique only within its store.
    bool ok = statement(std::string("DELETE FROM ") + in(key.store, "vals") + " WHERE key = ?").bind(key.id).step() ==
                  SQLITE_DONE &&
              statement(std::string("DELETE FROM ") + in(key.store, "keys") + " WHERE id = ?").bind(key.id).step() ==
                  SQLITE_DONE;
    if (!ok)
        return ERROR_CANTWRITE;
    if (up.id)
        touch(up);
    return ERROR_SUCCESS;
}

std::vector<value> values(const key_ref &key)
{
    std::vector<value> list;
    // Ids grow with each insertion, so values are listed in the order in which they were first
    // set.
    statement st(std::string("SELECT name, type, data FROM ") + in(key.store, "vals") + " WHERE key = ? ORDER BY id");
    st.bind(key.id);
    while (st.step() == SQLITE_ROW)
        list.push_back(value{st.text(0), static_cast<DWORD>(st.integer(1)), st.blob(2)});
    return list;
}

bool find_value(const key_ref &key, const wstring &name, value *found)
{
    statement st(std::string("SELECT name, type, data FROM ") + in(key.store, "vals") + " WHERE key = ? AND folded = ?");
    if (st.bind(key.id).bind(fold(name)).step() != SQLITE_ROW)
        return false;
    *found = value{st.text(0), static_cast<DWORD>(st.integer(1)), st.blob(2)};
    return true;
}

LONG put_value(const key_ref &key, const wstring &name, DWORD type, const std::string &data)
{
    // An existing value keeps its place in the enumeration.
    statement update(std::string("UPDATE ") + in(key.store, "vals") +
                     " SET type = ?, data = ? WHERE key = ? AND folded = ?");
    if (update.bind(static_cast<int64_t>(type)).bind(data).bind(key.id).bind(fold(name)).step() != SQLITE_DONE)
        return ERROR_CANTWRITE;
    // Must be read before touch() runs, which is an UPDATE too and would replace the count. Zero
    // means no such value yet; an update that leaves the data the same still counts its row. The
    // update also keeps the name as first spelled: setting "PATH" over "Path" leaves "Path".
    if (sqlite3_changes(db) == 0) {
        statement insert(std::string("INSERT INTO ") + in(key.store, "vals") +
                         "(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?)");
        if (insert.bind(key.id).bind(name).bind(fold(name)).bind(static_cast<int64_t>(type)).bind(data).step() !=
            SQLITE_DONE)
            return ERROR_CANTWRITE;
    }
    touch(key);
    return ERROR_SUCCESS;
}

LONG remove_value(const key_ref &key, const wstring &name)
{
    statement st(std::string("DELETE FROM ") + in(key.store, "vals") + " WHERE key = ? AND folded = ?");
    if (st.bind(key.id).bind(fold(name)).step() != SQLITE_DONE)
        return ERROR_CANTWRITE;
    // A delete that matches no row is no error to SQLite, so the count tells whether the value was
    // there; the key's time is left alone if it was not.
    if (sqlite3_changes(db) == 0)
        return ERROR_FILE_NOT_FOUND;
    touch(key);
    return ERROR_SUCCESS;
}

} // namespace reg
