// The local accounts: the platform's two built-in accounts, then the
// host's login accounts from its user database (every account whose shell
// lets it log in, and always the account that the process runs as).  No
// account has a password here: the records that carry one give none.
#include "netapi32.h"

#include <pwd.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "layer_text.h"

namespace {

using net::wstring;

// Builds a fresh account list on every call and answers two queries from it: one account by name,
// or a page of accounts by position. Both check the server, the level and the pointers before they
// read the user database. Texts and numbers then go through a net::record_buffer, which yields the
// caller's block. Nothing is cached between calls, so a list position means the same account only
// while the host's accounts stay the same.
struct account {
    wstring name;
    wstring full_name;
    wstring comment;
    DWORD flags;
    // 500 and 501 for the built-in accounts; a host account gets 1000 plus its uid, so uid 1000
    // becomes 2000.
    DWORD user_id; // the relative identifier
    DWORD privilege;
};

// Ignores case, so a host account called "guest" counts as the built-in Guest.
bool same_name(const wstring &a, const wstring &b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// Judges by the last path component alone: "/usr/sbin/nologin" and "/bin/nologin" are both
// refused. A null or empty shell counts as no login.
bool login_shell(const char *shell)
{
    if (!shell || !*shell)
        return false;
    const char *base = strrchr(shell, '/');
    base = base ? base + 1 : shell;
    return strcmp(base, "nologin") != 0 && strcmp(base, "false") != 0 && strcmp(base, "sync") != 0;
}

// The accounts in the order of the listing: the built-in ones, then the
// host's by name.
std::vector<account> accounts()
{
    std::vector<account> list = {
        {u"Administrator", u"", u"Built-in account of the platform for administering the computer",
         UF_SCRIPT | UF_NORMAL_ACCOUNT | UF_DONT_EXPIRE_PASSWD, 500, USER_PRIV_ADMIN},
        {u"Guest", u"", u"Built-in account of the platform for guest access to the computer",
         UF_SCRIPT | UF_NORMAL_ACCOUNT | UF_ACCOUNTDISABLE | UF_PASSWD_NOTREQD | UF_DONT_EXPIRE_PASSWD, 501,
         USER_PRIV_GUEST},
    };
    // Marks where the host's accounts begin, so that the sort below leaves the built-in ones in
    // front.
    size_t builtin = list.size();
    uid_t self = geteuid();
    // Rewinds the database, since getpwent continues from wherever the last enumeration in the
    // process stopped.
    setpwent();
    while (struct passwd *pw = getpwent()) {
        if (!pw->pw_name || !pw->pw_name[0] || (pw->pw_uid != self && !login_shell(pw->pw_shell)))
            continue;
        wstring name = layer_wide_text(pw->pw_name);
        bool taken = false;
        // The list already holds the built-in accounts, so they win over host accounts of the same
        // name; among host accounts the first one read wins.
        for (const account &a : list)
            taken = taken || same_name(a.name, name);
        if (taken)
            continue;
        std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
        // Keeps the full name, the part before the first comma: "Web Admin,Room 4" gives "Web
        // Admin". Without a comma find returns npos and the whole text stays.
        gecos = gecos.substr(0, gecos.find(','));
        list.push_back({name, layer_wide_text(gecos.c_str()), u"", UF_SCRIPT | UF_NORMAL_ACCOUNT,
                        1000 + static_cast<DWORD>(pw->pw_uid), static_cast<DWORD>(pw->pw_uid == 0 ? USER_PRIV_ADMIN : USER_PRIV_USER)});
    }
    endpwent();
    std::sort(list.begin() + builtin, list.end(),
              [](const account &a, const account &b) { return lstrcmpiW(a.name.c_str(), b.name.c_str()) < 0; });
    return list;
}

} // namespace

extern "C" {

NET_API_STATUS WINAPI NetUserGetInfo(LPCWSTR server, LPCWSTR user, DWORD level, LPBYTE *buffer)
{
    NET_API_STATUS r = net::check_server(server);
    if (r != NERR_Success)
        return r;
    // Must accept exactly the levels that the switch below handles, because its default case takes
    // whatever passes here as level 20.
    if (level != 0 && level != 1 && level != 10 && level != 20)
        return ERROR_INVALID_LEVEL;
    if (!user || !buffer)
        return ERROR_INVALID_PARAMETER;
    std::vector<account> list = accounts();
    auto found = std::find_if(list.begin(), list.end(), [&](const account &a) { return same_name(a.name, user); });
    if (found == list.end())
        return NERR_UserNotFound;
    // Refers into the list, which therefore has to live until the record is built.
    const account &a = *found;
    switch (level) {
    case 0: {
        net::record_buffer records(sizeof(USER_INFO_0));
        USER_INFO_0 info = {};
        // Offsets and texts pair up by position: each offset names the pointer field that receives
        // the text at the same place in the second list.
        records.add(&info, {offsetof(USER_INFO_0, usri0_name)}, {a.name});
        return records.build(buffer);
    }
    case 1: {
        net::record_buffer records(sizeof(USER_INFO_1));
        // The password field is not among the offsets below, so it stays null from this
        // initialisation.
        USER_INFO_1 info = {};
        info.usri1_priv = a.privilege;
        info.usri1_flags = a.flags;
        records.add(&info,
                    {offsetof(USER_INFO_1, usri1_name), offsetof(USER_INFO_1, usri1_home_dir),
                     offsetof(USER_INFO_1, usri1_comment), offsetof(USER_INFO_1, usri1_script_path)},
                    {a.name, u"", a.comment, u""});
        return records.build(buffer);
    }
    case 10: {
        net::record_buffer records(sizeof(USER_INFO_10));
        USER_INFO_10 info = {};
        records.add(&info,
                    {offsetof(USER_INFO_10, usri10_name), offsetof(USER_INFO_10, usri10_comment),
                     offsetof(USER_INFO_10, usri10_usr_comment), offsetof(USER_INFO_10, usri10_full_name)},
                    {a.name, a.comment, u"", a.full_name});
        return records.build(buffer);
    }
    default: {
        net::record_buffer records(sizeof(USER_INFO_20));
        USER_INFO_20 info = {};
        info.usri20_flags = a.flags;
        info.usri20_user_id = a.user_id;
        records.add(&info,
                    {offsetof(USER_INFO_20, usri20_name), offsetof(USER_INFO_20, usri20_full_name),
                     offsetof(USER_INFO_20, usri20_comment)},
                    {a.name, a.full_name, a.comment});
        return records.build(buffer);
    }
    }
}

// Level 1 lists the accounts from `index` on, at most `entries_requested`
// of them and, unless the preferred length is MAX_PREFERRED_LENGTH, no
// more than fit into it (one at least).  ERROR_MORE_DATA means that
// entries came back and more follow; each entry's usri1_next_index is the
// index to go on from.
NET_API_STATUS WINAPI NetQueryDisplayInformation(LPCWSTR server, DWORD level, DWORD index, DWORD entries_requested,
                                                 DWORD preferred_maximum_length, LPDWORD returned_entry_count,
                                                 PVOID *sorted_buffer)
{
    NET_API_STATUS r = net::check_server(server);
    if (r != NERR_Success)
        return r;
    if (level != 1)
        return ERROR_INVALID_LEVEL;
    // The outputs are cleared only after these checks, so a call refused up to here leaves them
    // untouched.
    if (!returned_entry_count || !sorted_buffer)
        return ERROR_INVALID_PARAMETER;
    *returned_entry_count = 0;
    *sorted_buffer = nullptr;
    std::vector<account> list = accounts();
    net::record_buffer records(sizeof(NET_DISPLAY_USER));
    DWORD at = index;
    // An index at or past the end, or a request for zero entries, skips the loop and ends as
    // success with a count of 0 and a null buffer.
    for (; at < list.size() && records.count() < entries_requested; at++) {
        const account &a = list[at];
        NET_DISPLAY_USER entry = {};
        entry.usri1_flags = a.flags;
        entry.usri1_user_id = a.user_id;
        entry.usri1_next_index = at + 1;
        // On refusal the loop stops before advancing, so `at` still names the first account not
        // returned.
        if (!records.add_within(preferred_maximum_length, &entry,
                                {offsetof(NET_DISPLAY_USER, usri1_name), offsetof(NET_DISPLAY_USER, usri1_comment),
                                 offsetof(NET_DISPLAY_USER, usri1_full_name)},
                                {a.name, a.comment, a.full_name}))
            break;
    }
    if (records.count() == 0)
        return NERR_Success;
    r = records.build(reinterpret_cast<LPBYTE *>(sorted_buffer));
    if (r != NERR_Success)
        return r;
    *returned_entry_count = static_cast<DWORD>(records.count());
    // With five accounts, index 0 and two requested, `at` ends at 2 and more follow; going on from
    // index 4 ends at 5, which is success.
    return at < list.size() ? ERROR_MORE_DATA : NERR_Success;
}

} // extern "C"
