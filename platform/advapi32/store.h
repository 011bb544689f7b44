// The registry's store: the key tree and the values, kept in two SQLite
// databases of the user's registry directory.  "registry.db" holds the
// persistent keys; "volatile.db" holds the volatile ones and is emptied
// when it was last used in another boot of the host, so volatile keys last
// until the host restarts and never reach the persistent file.
//
// Every function runs inside a transaction that the caller opened with
// store_transaction, on the one connection of the process; the caller holds
// store_lock for as long.
#ifndef VOLE_ADVAPI32_STORE_H
#define VOLE_ADVAPI32_STORE_H

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace reg {

typedef std::u16string wstring;

enum store_id { persistent_store = 0, volatile_store = 1 };

// A key in the store.  Ids are never used again, so a key that was
// deleted is never mistaken for a later one.
struct key_ref {
    store_id store = persistent_store;
    int64_t id = 0;
    bool operator==(const key_ref &o) const { return store == o.store && id == o.id; }
};

struct subkey {
    key_ref ref;
    wstring name;
    wstring folded;
    wstring key_class;
    int64_t written; // FILETIME of the last change
};

struct value {
    wstring name;
    DWORD type;
    std::string data; // string types as UTF-16LE, as the wide API sees them
};

std::mutex &store_lock();

// A transaction of the store; write transactions take the write lock at
// once and wait for other processes.  Whatever was not committed when the
// object ends is rolled back.
class store_transaction {
public:
    explicit store_transaction(bool write);
    ~store_transaction();
    // ERROR_SUCCESS, or the error that made the store unusable.
    LONG status() const { return status_; }
    LONG commit();

private:
    bool open_ = false;
    LONG status_;
};

// The upper-case form in which names are compared.
wstring fold(const wstring &name);

// The root key with that name ("HKEY_LOCAL_MACHINE"), made when missing.
LONG root_key(const char *name, key_ref *ref);
bool key_exists(const key_ref &key);
// The child of the key with that name, looked for in both stores.
bool find_subkey(const key_ref &parent, const wstring &name, key_ref *child);
LONG add_subkey(const key_ref &parent, const wstring &name, const wstring &key_class, bool is_volatile,
                key_ref *child);
// The subkeys in the order of their upper-case names.
std::vector<subkey> subkeys(const key_ref &parent);
LONG remove_key(const key_ref &key);
bool key_info(const key_ref &key, subkey *info);

// Values in the order in which they were first set.
std::vector<value> values(const key_ref &key);
bool find_value(const key_ref &key, const wstring &name, value *found);
LONG put_value(const key_ref &key, const wstring &name, DWORD type, const std::string &data);
// ERROR_FILE_NOT_FOUND when there is no such value.
LONG remove_value(const key_ref &key, const wstring &name);

} // namespace reg

#endif
