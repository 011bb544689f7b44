// Resources of a module.  The build embeds each module's resources, in the
// 32-bit resource file format, into the module itself and registers them
// from a constructor (layer_register_resources); the functions here find
// them again through the module's HMODULE, its load base.
//
// Each module's resources are indexed once, sorted as the platform's
// resource directory sorts them: by type, then name, then language, where
// named entries come before ordinals and names are compared in their
// stored (upper-case) form.  An HRSRC points at an index entry; the data
// stay where the module holds them.
#include <windows.h>

#include <dlfcn.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../common/layer.h"
#include "../common/resource_format.h"

namespace {

// The user's default language, the second choice after neutral.
const WORD user_default_language = 0x0409;

struct res_id {
    bool is_name = false;
    WORD ordinal = 0;
    std::u16string name;

    bool operator==(const res_id &o) const
    {
        return is_name == o.is_name && (is_name ? name == o.name : ordinal == o.ordinal);
    }
    bool operator<(const res_id &o) const
    {
        if (is_name != o.is_name)
            return is_name; // names first
        return is_name ? name < o.name : ordinal < o.ordinal;
    }
};

struct resource_entry {
    res_id type;
    res_id name;
    WORD language;
    const BYTE *data;
    DWORD size;
};

struct module_resources {
    std::vector<resource_entry> entries; // sorted; never changed once built
};

struct registry {
    std::mutex lock;
    std::map<HMODULE, std::unique_ptr<module_resources>> modules;
};

registry &state()
{
    static registry *r = new registry; // outlives every static destructor
    return *r;
}

res_id id_of(const resource_format::id &from)
{
    res_id to;
    to.is_name = from.is_name;
    to.ordinal = from.ordinal;
    to.name = from.name;
    return to;
}

HMODULE module_or_main(HMODULE module)
{
    return module ? module : GetModuleHandleA(nullptr);
}

// The resources of a module, or nullptr when it has none.
const module_resources *resources_of(HMODULE module)
{
    registry &r = state();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.modules.find(module_or_main(module));
    return it == r.modules.end() ? nullptr : it->second.get();
}

char16_t upper(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    return c;
}

// A type or name as the ANSI functions take it: an ordinal made with
// MAKEINTRESOURCE, "#123" for the ordinal 123, or a name in any case.
bool parse_ansi_id(LPCSTR text, res_id &id)
{
    if (IS_INTRESOURCE(text)) {
        id.is_name = false;
        id.ordinal = LOWORD(reinterpret_cast<ULONG_PTR>(text));
        return true;
    }
    if (text[0] == '#') {
        DWORD value = 0;
        if (!text[1])
            return false;
        for (const char *p = text + 1; *p; p++) {
            if (*p < '0' || *p > '9')
                return false;
            value = value * 10 + (*p - '0');
            if (value > 0xFFFF)
                return false;
        }
        id.is_name = false;
        id.ordinal = static_cast<WORD>(value);
        return true;
    }
    id.is_name = true;
    id.name.clear();
    for (const char *p = text; *p; p++)
        id.name += upper(layer_wide_from_ansi(*p));
    return true;
}

std::string ansi_of(const std::u16string &name)
{
    std::string out;
    for (char16_t c : name)
        out += layer_ansi_from_wide(c);
    return out;
}

// Finds a resource.  `any_language` picks neutral, then the user's
// default language, then the first there is; otherwise only `language`
// itself matches.
HRSRC find_resource(HMODULE module, LPCSTR type_text, LPCSTR name_text, WORD language, bool any_language)
{
    res_id type, name;
    if (!parse_ansi_id(type_text, type) || !parse_ansi_id(name_text, name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const module_resources *res = resources_of(module);
    if (!res) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    bool type_found = false, name_found = false;
    const resource_entry *first = nullptr, *neutral = nullptr, *user_default = nullptr, *exact = nullptr;
    for (const resource_entry &e : res->entries) {
        if (!(e.type == type))
            continue;
        type_found = true;
        if (!(e.name == name))
            continue;
        name_found = true;
        if (!first)
            first = &e;
        if (e.language == LANG_NEUTRAL && !neutral)
            neutral = &e;
        if (e.language == user_default_language && !user_default)
            user_default = &e;
        if (e.language == language && !exact)
            exact = &e;
    }
    const resource_entry *found = any_language ? (neutral ? neutral : user_default ? user_default : first) : exact;
    if (!found) {
        SetLastError(!type_found   ? ERROR_RESOURCE_TYPE_NOT_FOUND
                     : !name_found ? ERROR_RESOURCE_NAME_NOT_FOUND
                                   : ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<resource_entry *>(found));
}

// The index entry behind an HRSRC, or nullptr when it is none of ours.
const resource_entry *entry_of(HRSRC resource)
{
    if (!resource)
        return nullptr;
    const resource_entry *e = reinterpret_cast<const resource_entry *>(resource);
    registry &r = state();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const auto &m : r.modules) {
        const std::vector<resource_entry> &v = m.second->entries;
        if (!v.empty() && e >= v.data() && e < v.data() + v.size())
            return e;
    }
    return nullptr;
}

} // namespace

extern "C" void layer_register_resources(const void *anchor, const void *data, unsigned size)
{
    Dl_info info;
    if (!dladdr(anchor, &info) || !info.dli_fbase)
        return;
    HMODULE module = static_cast<HMODULE>(info.dli_fbase);
    // A damaged entry ends the index: the resources before it are kept,
    // it and those after it are not found.
    std::vector<resource_entry> entries;
    resource_format::read_image(data, size, [&entries](const resource_format::entry &e) {
        entries.push_back({id_of(e.type), id_of(e.name), e.language, e.data, e.size});
    });
    registry &r = state();
    std::lock_guard<std::mutex> guard(r.lock);
    std::unique_ptr<module_resources> &m = r.modules[module];
    auto merged = std::make_unique<module_resources>();
    if (m)
        merged->entries = m->entries;
    merged->entries.insert(merged->entries.end(), entries.begin(), entries.end());
    std::stable_sort(merged->entries.begin(), merged->entries.end(),
                     [](const resource_entry &a, const resource_entry &b) {
                         if (!(a.type == b.type))
                             return a.type < b.type;
                         if (!(a.name == b.name))
                             return a.name < b.name;
                         return a.language < b.language;
                     });
    // A second image for the same module joins the first; the old index is
    // kept, so that handles into it stay readable.
    if (m)
        m.release();
    m = std::move(merged);
}

extern "C" HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language)
{
    // The neutral language with the default sublanguages means the user's
    // (and the system's) default language.
    if (language == MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT) || language == MAKELANGID(LANG_NEUTRAL, 0x02))
        language = user_default_language;
    return find_resource(module, type, name, language, language == LANG_NEUTRAL);
}

extern "C" HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    return find_resource(module, type, name, LANG_NEUTRAL, true);
}

extern "C" DWORD WINAPI SizeofResource(HMODULE, HRSRC resource)
{
    const resource_entry *e = entry_of(resource);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return e->size;
}

extern "C" HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource)
{
    const resource_entry *e = entry_of(resource);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<BYTE *>(e->data);
}

extern "C" LPVOID WINAPI LockResource(HGLOBAL data)
{
    return data;
}

extern "C" BOOL WINAPI FreeResource(HGLOBAL)
{
    return FALSE; // resources stay loaded with their module
}

extern "C" BOOL WINAPI EnumResourceNamesA(HMODULE module, LPCSTR type_text, ENUMRESNAMEPROCA proc, LONG_PTR param)
{
    res_id type;
    if (!parse_ansi_id(type_text, type)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HMODULE base = module_or_main(module);
    const module_resources *res = resources_of(base);
    if (!res) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    std::vector<const res_id *> names;
    for (const resource_entry &e : res->entries)
        if (e.type == type && (names.empty() || !(*names.back() == e.name)))
            names.push_back(&e.name);
    if (names.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    for (const res_id *name : names) {
        BOOL go_on;
        if (name->is_name) {
            std::string text = ansi_of(name->name);
            go_on = proc(base, type_text, &text[0], param);
        } else {
            go_on = proc(base, type_text, MAKEINTRESOURCEA(name->ordinal), param);
        }
        if (!go_on)
            return FALSE;
    }
    return TRUE;
}

extern "C" BOOL WINAPI EnumResourceTypesA(HMODULE module, ENUMRESTYPEPROCA proc, LONG_PTR param)
{
    HMODULE base = module_or_main(module);
    const module_resources *res = resources_of(base);
    if (!res) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    std::vector<const res_id *> types;
    for (const resource_entry &e : res->entries)
        if (types.empty() || !(*types.back() == e.type))
            types.push_back(&e.type);
    if (types.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    for (const res_id *type : types) {
        BOOL go_on;
        if (type->is_name) {
            std::string text = ansi_of(type->name);
            go_on = proc(base, &text[0], param);
        } else {
            go_on = proc(base, MAKEINTRESOURCEA(type->ordinal), param);
        }
        if (!go_on)
            return FALSE;
    }
    return TRUE;
}
