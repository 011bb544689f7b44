// The registry functions: handles, paths, the predefined roots, and the
// narrow and wide forms of names and string data.  The store itself is in
// store.cpp; every call here runs in one transaction of it.
#include <windows.h>
#include <winreg.h>

#include <string.h>

#include <optional>
#include <vector>

#include "layer.h"
#include "store.h"

using namespace reg;

namespace {

// Serves registry calls made through handles. The exported functions widen their text and hand it
// to shared helpers; a helper that needs the store builds a `call`, which takes the store lock,
// makes sure the predefined roots exist, opens a transaction and turns the handle into a key with
// its rights. Changes are kept only through `finish`; a helper that returns without it has its
// transaction rolled back. The handle table belongs to this process and is guarded by the same
// lock, while the keys behind it can change or go through other handles and other processes.
struct open_key {
    key_ref key;
    // Fixed when the handle is made, with generic rights already expanded by effective_access, so
    // `need` can test plain KEY_ bits.
    REGSAM access;
};

// Handles of opened keys are multiples of 4 from 0x1000; the predefined
// roots are 0x80000000 to 0x80000006.
const ULONG_PTR first_handle = 0x1000;
// Slot i belongs to handle 0x1000 + 4 * i, so 0x1008 is slot 2. An empty slot is a closed handle
// and may be filled again. Read and change it only under store_lock().
std::vector<std::optional<open_key>> handles;

// A fixed place in the registry: a root by name and a path under it. prepare_predefined makes the
// keys of both tables built from this type.
struct predefined {
    HKEY handle;
    const char *root;
    const char16_t *path; // below the root
};
// The order matters: predefined_refs holds the key of entry i at the same index. HKEY_CLASSES_ROOT
// is no tree of its own but Software\Classes of the local machine, so a key made through one is
// seen through the other.
const predefined predefined_keys[] = {
    {HKEY_CLASSES_ROOT, "HKEY_LOCAL_MACHINE", u"Software\\Classes"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", u""},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", u""},
    {HKEY_USERS, "HKEY_USERS", u""},
    {HKEY_CURRENT_CONFIG, "HKEY_LOCAL_MACHINE", u"System\\CurrentControlSet\\Hardware Profiles\\Current"},
};
// Filled by prepare_predefined and meaningful only once predefined_ready is set.
key_ref predefined_refs[sizeof(predefined_keys) / sizeof(predefined_keys[0])];

// Keys that every registry has, persistent, so that what is stored below
// them can be too.
const predefined standard_keys[] = {
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", u"Software"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", u"Control Panel"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", u"Software"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", u"System"},
};
// Set only after the commit, so a failed attempt is repeated in full by the next call.
bool predefined_ready;

// A null name and an empty one are the same from here on: no subkey, no class, or the value whose
// name is empty.
wstring wide_of(LPCWSTR s) { return s ? wstring(s) : wstring(); }

// Converts byte by byte, one wide character for each narrow one, so the length stays the same.
wstring wide_of(LPCSTR s)
{
    wstring out;
    for (; s && *s; s++)
        out += layer_wide_from_ansi(*s);
    return out;
}

std::string ansi_of(const wstring &s)
{
    std::string out;
    for (char16_t c : s)
        out += layer_ansi_from_wide(c);
    return out;
}

// The types whose data is text and is converted between the narrow and wide forms; data of other
// types passes through byte for byte.
bool is_string_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Splits a path at its backslashes; a path that starts with one is
// ERROR_BAD_PATHNAME, empty parts elsewhere are passed over.
LONG split_path(const wstring &path, std::vector<wstring> *parts)
{
    // Only the first character is refused: "A\\B\" with a doubled and a trailing backslash still
    // gives the two parts A and B. An empty path gives no parts, which makes walk return the key
    // it started from.
    if (!path.empty() && path[0] == '\\')
        return ERROR_BAD_PATHNAME;
    wstring part;
    for (char16_t c : path) {
        if (c == '\\') {
            if (!part.empty())
                parts->push_back(part);
            part.clear();
        } else
            part += c;
    }
    // The last part has no backslash after it to push it out.
    if (!part.empty())
        parts->push_back(part);
    return ERROR_SUCCESS;
}

REGSAM effective_access(REGSAM access)
{
    // Asking for the maximum gives every right at once, whatever other bits are set.
    if (access & MAXIMUM_ALLOWED)
        return KEY_ALL_ACCESS;
    // Bits outside the key rights and the two WOW64 flags are dropped here; the generic bits are
    // then turned into the key rights they stand for, so GENERIC_READ is stored as KEY_READ.
    REGSAM result = access & (KEY_ALL_ACCESS | KEY_WOW64_64KEY | KEY_WOW64_32KEY);
    if (access & GENERIC_READ)
        result |= KEY_READ;
    if (access & GENERIC_WRITE)
        result |= KEY_WRITE;
    if (access & GENERIC_EXECUTE)
        result |= KEY_EXECUTE;
    if (access & GENERIC_ALL)
        result |= KEY_ALL_ACCESS;
    return result;
}

// Makes the keys behind the predefined handles, once per process.
LONG prepare_predefined()
{
    if (predefined_ready)
        return ERROR_SUCCESS;
    // A write transaction, since root_key and add_subkey insert what is missing. It has to end
    // before the caller begins its own: both use one connection, and SQLite does not nest BEGIN.
    store_transaction t(true);
    if (t.status() != ERROR_SUCCESS)
        return t.status();
    const size_t count = sizeof(predefined_keys) / sizeof(predefined_keys[0]);
    // One loop runs over both tables: with five predefined keys, i = 5 is standard_keys[0]. Only
    // the first five leave a reference behind.
    for (size_t i = 0; i < count + sizeof(standard_keys) / sizeof(standard_keys[0]); i++) {
        const predefined &p = i < count ? predefined_keys[i] : standard_keys[i - count];
        key_ref at;
        LONG r = root_key(p.root, &at);
        std::vector<wstring> parts;
        split_path(p.path, &parts);
        for (const wstring &part : parts) {
            if (r != ERROR_SUCCESS)
                break;
            key_ref next;
            // Looks before adding, so keys from an earlier run or another process are taken as
            // they are. New ones are persistent, because a volatile parent could not hold
            // persistent keys.
            if (!find_subkey(at, part, &next))
                r = add_subkey(at, part, wstring(), false, &next);
            at = next;
        }
        // Returning here rolls back the keys added so far. References already filled in may then
        // name rows that are gone, but predefined_ready is still false, so they are filled again
        // before use.
        if (r != ERROR_SUCCESS)
            return r;
        if (i < count)
            predefined_refs[i] = at;
    }
    LONG r = t.commit();
    predefined_ready = r == ERROR_SUCCESS;
    return r;
}

// The key and the access rights behind a handle; ERROR_KEY_DELETED when
// the key has gone since the handle was opened.
LONG resolve(HKEY handle, key_ref *key, REGSAM *access)
{
    // Must come before the arithmetic below: the predefined values also lie above first_handle and
    // would be taken for slots far beyond the table.
    for (size_t i = 0; i < sizeof(predefined_keys) / sizeof(predefined_keys[0]); i++)
        if (predefined_keys[i].handle == handle) {
            *key = predefined_refs[i];
            *access = KEY_ALL_ACCESS;
            // The key is looked up in the store at each call, since it may have been deleted
            // through another handle or by another process.
            return key_exists(*key) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
        }
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(handle);
    if (value < first_handle || (value & 3))
        return ERROR_INVALID_HANDLE;
    // Handle 0x100C gives (0x100C - 0x1000) / 4 = 3; the test above has already refused values
    // that are not multiples of 4.
    size_t index = (value - first_handle) / 4;
    if (index >= handles.size() || !handles[index])
        return ERROR_INVALID_HANDLE;
    *key = handles[index]->key;
    *access = handles[index]->access;
    return key_exists(*key) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Compares with the resolved keys, so the keys behind HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG
// count as roots too, by whatever path they were reached.
bool is_root(const key_ref &key)
{
    for (const key_ref &r : predefined_refs)
        if (r == key)
            return true;
    return false;
}

// Takes the lowest free slot, so a closed handle's value is given out again: after 0x1004 is
// closed, the next key opened gets 0x1004 if slot 0 is in use. The caller must hold the store
// lock, which a live `call` does.
HKEY new_handle(const key_ref &key, REGSAM access)
{
    size_t index = 0;
    while (index < handles.size() && handles[index])
        index++;
    if (index == handles.size())
        handles.emplace_back();
    handles[index] = open_key{key, access};
    return reinterpret_cast<HKEY>(first_handle + index * 4);
}

// One call: the lock, the predefined roots, a transaction and the key
// behind the handle.
struct call {
    // Declared first so that it is destroyed last: the transaction's rollback then still runs
    // under the lock.
    std::lock_guard<std::mutex> guard{store_lock()};
    // Users must check this before they touch the other members; after a failure `key` and
    // `access` are not filled in and the transaction may not exist.
    LONG status;
    // Empty until the constructor begins it, as prepare_predefined needs the connection free for
    // its own transaction first.
    std::optional<store_transaction> transaction;
    key_ref key;
    REGSAM access = 0;

    // `write` must be true for a helper that changes the store; it takes the write lock at once
    // rather than in the middle of the work.
    call(HKEY handle, bool write)
    {
        status = prepare_predefined();
        if (status != ERROR_SUCCESS)
            return;
        transaction.emplace(write);
        status = transaction->status();
        if (status == ERROR_SUCCESS)
            status = resolve(handle, &key, &access);
    }
    // The status, when the handle lacks every one of the rights.
    LONG need(REGSAM rights)
    {
        if (status == ERROR_SUCCESS && !(access & rights))
            status = ERROR_ACCESS_DENIED;
        return status;
    }
    // Passes an error through without committing, and the destructor of the transaction then
    // undoes what was done. Call it only when `status` is ERROR_SUCCESS, since it uses the
    // transaction unchecked.
    LONG finish(LONG r) { return r == ERROR_SUCCESS ? transaction->commit() : r; }
};

// The key under `from` along the path; missing keys are made when
// `create` is set (volatile ones under REG_OPTION_VOLATILE).
LONG walk(call &c, const wstring &path, bool create, DWORD options, const wstring &key_class, key_ref *result,
          DWORD *disposition)
{
    std::vector<wstring> parts;
    LONG r = split_path(path, &parts);
    if (r != ERROR_SUCCESS)
        return r;
    key_ref at = c.key;
    // Assumes that the whole path exists; making even one part of it changes the answer to
    // REG_CREATED_NEW_KEY.
    if (disposition)
        *disposition = REG_OPENED_EXISTING_KEY;
    for (const wstring &part : parts) {
        key_ref next;
        if (!find_subkey(at, part, &next)) {
            // Nothing has been written when `create` is false, which is why callers that only open
            // can use a read transaction.
            if (!create)
                return ERROR_FILE_NOT_FOUND;
            if (at == c.key && !(c.access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            // Each key made along the way gets the same class and the same volatility, not just
            // the last one.
            r = add_subkey(at, part, key_class, (options & REG_OPTION_VOLATILE) != 0, &next);
            if (r != ERROR_SUCCESS)
                return r;
            if (disposition)
                *disposition = REG_CREATED_NEW_KEY;
        }
        at = next;
    }
    *result = at;
    return ERROR_SUCCESS;
}

// Records the rights asked for in the new handle; later calls are measured against them. The read
// transaction is never committed, as there is nothing to keep, and simply ends with `c`.
LONG open_key_at(HKEY handle, const wstring &path, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    call c(handle, false);
    if (c.status != ERROR_SUCCESS)
        return c.status;
    key_ref key;
    LONG r = walk(c, path, false, 0, wstring(), &key, nullptr);
    if (r == ERROR_SUCCESS)
        *result = new_handle(key, effective_access(access));
    return r;
}

// Without a subkey name the handle itself comes back.
LONG open_key_or_self(HKEY handle, const wstring &path, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    // No second slot is made for this result, so closing it closes the handle that was passed in,
    // unless that is a predefined one.
    if (path.empty()) {
        *result = handle;
        return ERROR_SUCCESS;
    }
    return open_key_at(handle, path, MAXIMUM_ALLOWED, result);
}

// Opens the key when it exists and makes the missing part of the path when it does not, all in one
// transaction: if C in A\B\C cannot be added, a new A and B go as well.
LONG create_key_at(HKEY handle, const wstring &path, const wstring &key_class, DWORD options, REGSAM access,
                   PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    call c(handle, true);
    if (c.status != ERROR_SUCCESS)
        return c.status;
    key_ref key;
    DWORD how;
    // The commit comes before the handle, so a failed commit leaves no handle to a key that was
    // never stored. `how` is read only on success, when walk has set it.
    LONG r = c.finish(walk(c, path, true, options, key_class, &key, &how));
    if (r != ERROR_SUCCESS)
        return r;
    *result = new_handle(key, effective_access(access));
    if (disposition)
        *disposition = how;
    return ERROR_SUCCESS;
}

// The check for subkeys and the removal share one write transaction, so no other process can add a
// child in between.
LONG delete_key_at(HKEY handle, const wstring &path)
{
    call c(handle, true);
    if (c.status != ERROR_SUCCESS)
        return c.status;
    key_ref key;
    LONG r = walk(c, path, false, 0, wstring(), &key, nullptr);
    if (r != ERROR_SUCCESS)
        return r;
    // A root, or a key that still has subkeys, is not deleted.
    if (is_root(key) || !subkeys(key).empty())
        return ERROR_ACCESS_DENIED;
    // remove_key takes only the key and its values, so the test for subkeys above is what keeps
    // children from losing their parent.
    return c.finish(remove_key(key));
}

// Copies a name with its terminator when `count` characters hold it.
template <typename C, typename S> bool put_name(const S &name, C *buffer, LPDWORD count)
{
    // On entry the count includes room for the terminator, on return it does not: "abc" needs a
    // count of 4 and leaves 3. When the name does not fit, neither buffer nor count is touched.
    if (name.size() + 1 > *count)
        return false;
    memcpy(buffer, name.data(), name.size() * sizeof(C));
    buffer[name.size()] = 0;
    *count = static_cast<DWORD>(name.size());
    return true;
}

// The index-th subkey or value of the key behind the handle.
template <typename T>
LONG enum_item(HKEY handle, REGSAM right, std::vector<T> (*list_of)(const key_ref &), DWORD index, T *found)
{
    call c(handle, false);
    if (c.need(right) != ERROR_SUCCESS)
        return c.status;
    // The list is read afresh for each index. A caller that deletes an item while counting upwards
    // therefore finds the later ones moved down by one.
    std::vector<T> list = list_of(c.key);
    if (index >= list.size())
        return ERROR_NO_MORE_ITEMS;
    *found = list[index];
    return ERROR_SUCCESS;
}

// Shared by both forms: `convert` turns the stored wide text into the caller's, and sizes are
// compared after that conversion.
template <typename C, typename S>
LONG enum_key_ex(HKEY handle, DWORD index, C *name, LPDWORD name_size, C *key_class, LPDWORD class_size,
                 PFILETIME last_write, S (*convert)(const wstring &))
{
    if (!name || !name_size)
        return ERROR_INVALID_PARAMETER;
    subkey found;
    LONG r = enum_item(handle, KEY_ENUMERATE_SUB_KEYS, subkeys, index, &found);
    if (r != ERROR_SUCCESS)
        return r;
    S n = convert(found.name), k = convert(found.key_class);
    // Name and class are both measured before either is written, so ERROR_MORE_DATA leaves the
    // buffers and counts as they were, and put_name below cannot fail.
    if (name_size && n.size() + 1 > *name_size)
        return ERROR_MORE_DATA;
    if (key_class && class_size && k.size() + 1 > *class_size)
        return ERROR_MORE_DATA;
    put_name(n, name, name_size);
    // A class size without a class buffer asks only for the length, given without the terminator.
    if (key_class && class_size)
        put_name(k, key_class, class_size);
    else if (class_size)
        *class_size = static_cast<DWORD>(k.size());
    if (last_write) {
        last_write->dwLowDateTime = static_cast<DWORD>(found.written);
        // The 64-bit time is split into the two halves of a FILETIME, the reverse of what now() in
        // the store does.
        last_write->dwHighDateTime = static_cast<DWORD>(static_cast<ULONGLONG>(found.written) >> 32);
    }
    return ERROR_SUCCESS;
}

// String data given through the narrow API, as stored: UTF-16LE.
std::string stored_data(DWORD type, const BYTE *data, DWORD size, bool narrow)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (!narrow || !is_string_type(type))
        return bytes;
    std::string wide;
    // Each byte becomes two, low byte first: one that widens to 0x0041 is stored as 41 00. The
    // text doubles in size, and a terminator is stored only if the caller's size included it.
    for (char b : bytes) {
        WCHAR c = layer_wide_from_ansi(b);
        wide += static_cast<char>(c & 0xff);
        wide += static_cast<char>(c >> 8);
    }
    return wide;
}

// The data as the caller receives it: string types converted for the
// narrow API and always ending in a terminator.
std::string delivered_data(const value &v, bool narrow)
{
    if (!is_string_type(v.type))
        return v.data;
    std::string out = v.data;
    // Stored text may have an odd number of bytes, as the wide form is stored unchecked. Padding 3
    // bytes to 4 lets the code below read whole pairs.
    if (out.size() % 2)
        out += '\0';
    if (narrow) {
        std::string ansi;
        for (size_t i = 0; i < out.size(); i += 2)
            ansi += layer_ansi_from_wide(static_cast<WCHAR>(static_cast<unsigned char>(out[i]) |
                                                            static_cast<unsigned char>(out[i + 1]) << 8));
        // Added only when missing, so text that was stored with its terminator does not grow.
        if (ansi.empty() || ansi.back() != 0)
            ansi += '\0';
        return ansi;
    }
    // The size is even here, so once the empty case is ruled out both of the last two bytes exist.
    if (out.empty() || out[out.size() - 1] != 0 || out[out.size() - 2] != 0)
        out.append(2, '\0');
    return out;
}

// Null data is accepted only with size 0, which stores an empty value. `narrow` says how to read
// the bytes of string types.
LONG set_value(HKEY handle, const wstring &name, DWORD type, const BYTE *data, DWORD size, bool narrow)
{
    if (!data && size)
        return ERROR_NOACCESS;
    call c(handle, true);
    if (c.need(KEY_SET_VALUE) != ERROR_SUCCESS)
        return c.status;
    return c.finish(put_value(c.key, name, type, stored_data(type, data, size, narrow)));
}

// `size` is in bytes of the form the caller receives: "Hi" with its terminator takes 6 bytes wide
// and 3 narrow.
LONG query_value(HKEY handle, const wstring &name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size,
                 bool narrow)
{
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    call c(handle, false);
    if (c.need(KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return c.status;
    value v;
    if (!find_value(c.key, name, &v))
        return ERROR_FILE_NOT_FOUND;
    std::string out = delivered_data(v, narrow);
    if (type)
        *type = v.type;
    LONG r = ERROR_SUCCESS;
    // Without a buffer the call succeeds and reports the type and the size needed. With one that
    // is too small it reports both as well, but copies nothing.
    if (data) {
        if (out.size() > *size)
            r = ERROR_MORE_DATA;
        else
            memcpy(data, out.data(), out.size());
    }
    if (size)
        *size = static_cast<DWORD>(out.size());
    return r;
}

// Needs the same right as setting a value; a name that is not there gives ERROR_FILE_NOT_FOUND
// from the store.
LONG delete_value(HKEY handle, const wstring &name)
{
    call c(handle, true);
    if (c.need(KEY_SET_VALUE) != ERROR_SUCCESS)
        return c.status;
    return c.finish(remove_value(c.key, name));
}

} // namespace

extern "C" {

LONG WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subkey, DWORD options, REGSAM access, PHKEY result)
{
    return open_key_at(key, wide_of(subkey), access, result);
}

LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result)
{
    return open_key_at(key, wide_of(subkey), access, result);
}

LONG WINAPI RegOpenKeyW(HKEY key, LPCWSTR subkey, PHKEY result) { return open_key_or_self(key, wide_of(subkey), result); }

LONG WINAPI RegOpenKeyA(HKEY key, LPCSTR subkey, PHKEY result) { return open_key_or_self(key, wide_of(subkey), result); }

LONG WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subkey, DWORD reserved, LPWSTR key_class, DWORD options,
                            REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    return create_key_at(key, wide_of(subkey), wide_of(key_class), options, access, result, disposition);
}

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD reserved, LPSTR key_class, DWORD options,
                            REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    return create_key_at(key, wide_of(subkey), wide_of(key_class), options, access, result, disposition);
}

// Options of 0 ask for a persistent key, so a missing key below a volatile one fails with
// ERROR_CHILD_MUST_BE_VOLATILE.
LONG WINAPI RegCreateKeyW(HKEY key, LPCWSTR subkey, PHKEY result)
{
    return create_key_at(key, wide_of(subkey), wstring(), 0, MAXIMUM_ALLOWED, result, nullptr);
}

LONG WINAPI RegCreateKeyA(HKEY key, LPCSTR subkey, PHKEY result)
{
    return create_key_at(key, wide_of(subkey), wstring(), 0, MAXIMUM_ALLOWED, result, nullptr);
}

LONG WINAPI RegCloseKey(HKEY key)
{
    // Predefined handles have no slot in the table, so closing them succeeds and changes nothing.
    for (const predefined &p : predefined_keys)
        if (p.handle == key)
            return ERROR_SUCCESS;
    // Takes the lock itself instead of building a `call`: only the table is touched, so a handle
    // can be closed even when its key has been deleted or the store cannot be opened.
    std::lock_guard<std::mutex> guard(store_lock());
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(key);
    if (value < first_handle || (value & 3))
        return ERROR_INVALID_HANDLE;
    size_t index = (value - first_handle) / 4;
    if (index >= handles.size() || !handles[index])
        return ERROR_INVALID_HANDLE;
    // The slot is emptied, not erased, because erasing it would shift the slots behind it and
    // change what their handles mean.
    handles[index].reset();
    return ERROR_SUCCESS;
}

// Every change is committed when its call returns.
LONG WINAPI RegFlushKey(HKEY key)
{
    // Serves only to check the handle and its key.
    call c(key, false);
    return c.status;
}

// The key itself goes when no subkey is named.
LONG WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subkey) { return delete_key_at(key, wide_of(subkey)); }

LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subkey) { return delete_key_at(key, wide_of(subkey)); }

LONG WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved,
                          LPWSTR key_class, LPDWORD class_size, PFILETIME last_write)
{
    return enum_key_ex<WCHAR, wstring>(key, index, name, name_size, key_class, class_size, last_write,
                                       [](const wstring &s) { return s; });
}

LONG WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPSTR key_class,
                          LPDWORD class_size, PFILETIME last_write)
{
    return enum_key_ex<CHAR, std::string>(key, index, name, name_size, key_class, class_size, last_write, ansi_of);
}

LONG WINAPI RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD name_size)
{
    // The size came by value, so the length written back lands in this local copy and the caller
    // does not see it.
    return RegEnumKeyExW(key, index, name, &name_size, nullptr, nullptr, nullptr, nullptr);
}

LONG WINAPI RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD name_size)
{
    return RegEnumKeyExA(key, index, name, &name_size, nullptr, nullptr, nullptr, nullptr);
}

LONG WINAPI RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    return set_value(key, wide_of(name), type, data, size, false);
}

// `size` counts bytes of narrow text, terminator included if the caller wants it stored; string
// types take twice that in the store.
LONG WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    return set_value(key, wide_of(name), type, data, size, true);
}

LONG WINAPI RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    return query_value(key, wide_of(name), reserved, type, data, size, false);
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    return query_value(key, wide_of(name), reserved, type, data, size, true);
}

// The wide form: the name first (written when it fits), then the data.
LONG WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_count, LPDWORD reserved, LPDWORD type,
                          LPBYTE data, LPDWORD data_count)
{
    if (!name || !name_count || reserved || (data && !data_count))
        return ERROR_INVALID_PARAMETER;
    value v;
    LONG r = enum_item(key, KEY_QUERY_VALUE, values, index, &v);
    if (r != ERROR_SUCCESS)
        return r;
    std::string out = delivered_data(v, false);
    if (type)
        *type = v.type;
    // A name that does not fit ends the call, but the type and the data size are reported first,
    // so the caller can size both buffers.
    if (!put_name(v.name, name, name_count)) {
        if (data_count)
            *data_count = static_cast<DWORD>(out.size());
        return ERROR_MORE_DATA;
    }
    // The name has been written by now, even if the data turns out not to fit.
    if (data_count) {
        if (data && out.size() > *data_count)
            r = ERROR_MORE_DATA;
        else if (data)
            memcpy(data, out.data(), out.size());
        *data_count = static_cast<DWORD>(out.size());
    }
    return r;
}

// The narrow form: nothing is written unless both name and data fit.
LONG WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_count, LPDWORD reserved, LPDWORD type,
                          LPBYTE data, LPDWORD data_count)
{
    if (!name || !name_count || reserved || (data && !data_count))
        return ERROR_INVALID_PARAMETER;
    value v;
    LONG r = enum_item(key, KEY_QUERY_VALUE, values, index, &v);
    if (r != ERROR_SUCCESS)
        return r;
    std::string out = delivered_data(v, true);
    std::string n = ansi_of(v.name);
    // Kept before *data_count is overwritten with the needed size; the test below has to use the
    // room the caller had.
    DWORD room = data_count ? *data_count : 0;
    if (type)
        *type = v.type;
    if (data_count)
        *data_count = static_cast<DWORD>(out.size());
    // Type and data size are already set at this point; only the name, its count and the data wait
    // for this test.
    if (n.size() + 1 > *name_count || (data && out.size() > room))
        return ERROR_MORE_DATA;
    put_name(n, name, name_count);
    if (data)
        memcpy(data, out.data(), out.size());
    return ERROR_SUCCESS;
}

LONG WINAPI RegDeleteValueW(HKEY key, LPCWSTR name) { return delete_value(key, wide_of(name)); }

LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR name) { return delete_value(key, wide_of(name)); }

} // extern "C"
