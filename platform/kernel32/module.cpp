// Modules: the layer's libraries stand in for the platform's DLLs.  A DLL
// name maps onto the library of that name in the layer's own directory, an
// HMODULE is the load base of the library (so resources and file names can
// be found from it), and GetProcAddress sees only the library's own exports.
#include <windows.h>

#include <dlfcn.h>
#include <link.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../common/layer.h"
#include "kernel32_private.h"

namespace {

struct loaded_module {
    void *dl;
    unsigned load_count;
};

struct module_state {
    std::mutex lock;
    std::map<HMODULE, loaded_module> loaded;          // by LoadLibraryA
    std::map<HMODULE, void *> known;                  // any module seen, with a dl handle
    std::map<HMODULE, std::vector<layer_ordinal>> ordinals;
};

module_state &state()
{
    static module_state *s = new module_state; // outlives every static destructor
    return *s;
}

std::string layer_directory()
{
    static const std::string dir = [] {
        Dl_info info;
        if (dladdr(reinterpret_cast<void *>(&layer_directory), &info) && info.dli_fname) {
            std::string path = info.dli_fname;
            size_t slash = path.rfind('/');
            if (slash != std::string::npos)
                return path.substr(0, slash);
        }
        return std::string(".");
    }();
    return dir;
}

// The file of the layer library that stands in for a DLL name, or "" when
// the layer has no such DLL.
std::string library_path(const char *name)
{
    const char *base = name;
    for (const char *p = name; *p; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    std::string stem;
    for (const char *p = base; *p; p++)
        stem += static_cast<char>((*p >= 'A' && *p <= 'Z') ? *p - 'A' + 'a' : *p);
    for (const char *ext : {".dll", ".drv"}) {
        size_t n = strlen(ext);
        if (stem.size() > n && stem.compare(stem.size() - n, n, ext) == 0) {
            stem.resize(stem.size() - n);
            break;
        }
    }
    if (stem.empty())
        return "";
    for (char c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return "";
    std::string path = layer_directory() + "/lib" + stem + ".so";
    if (access(path.c_str(), R_OK) != 0)
        return "";
    return path;
}

HMODULE base_of_address(const void *address)
{
    Dl_info info;
    if (!dladdr(address, &info))
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE base_of_handle(void *dl)
{
    struct link_map *map = nullptr;
    if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return nullptr;
    return base_of_address(map->l_ld);
}

struct object_search {
    HMODULE base;
    std::string name;
    bool found;
    bool main_program;
};

int match_object(struct dl_phdr_info *info, size_t, void *data)
{
    object_search *search = static_cast<object_search *>(data);
    ElfW(Addr) lowest = ~static_cast<ElfW(Addr)>(0);
    for (int i = 0; i < info->dlpi_phnum; i++)
        if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
            lowest = info->dlpi_phdr[i].p_vaddr;
    if (lowest == ~static_cast<ElfW(Addr)>(0))
        return 0;
    ElfW(Addr) start = (info->dlpi_addr + lowest) & ~static_cast<ElfW(Addr)>(getpagesize() - 1);
    if (reinterpret_cast<HMODULE>(start) != search->base)
        return 0;
    search->found = true;
    search->main_program = !info->dlpi_name || !info->dlpi_name[0];
    search->name = info->dlpi_name ? info->dlpi_name : "";
    return 1;
}

// A dl handle for a module base; nullptr when no loaded object starts there.
void *handle_of_base(HMODULE base)
{
    module_state &s = state();
    auto it = s.known.find(base);
    if (it != s.known.end())
        return it->second;
    object_search search{base, "", false, false};
    dl_iterate_phdr(match_object, &search);
    if (!search.found)
        return nullptr;
    void *dl = search.main_program ? dlopen(nullptr, RTLD_LAZY) : dlopen(search.name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!dl || base_of_handle(dl) != base)
        return nullptr;
    s.known[base] = dl; // keeps a reference: the handle stays valid
    return dl;
}

std::string file_name_of_base(HMODULE base)
{
    object_search search{base, "", false, false};
    dl_iterate_phdr(match_object, &search);
    if (!search.found)
        return "";
    if (search.main_program) {
        char path[4096];
        ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (n <= 0)
            return "";
        path[n] = 0;
        return path;
    }
    return search.name;
}

// The DLL name of a layer library without its extension ("ws2_32" for
// libws2_32.so), or "" for a module that is no such library.
std::string layer_stem_of_base(HMODULE base)
{
    std::string path = file_name_of_base(base);
    size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (file.size() <= 6 || file.compare(0, 3, "lib") != 0 || file.compare(file.size() - 3, 3, ".so") != 0)
        return "";
    return file.substr(3, file.size() - 6);
}

HMODULE main_module()
{
    static HMODULE base = [] {
        void *dl = dlopen(nullptr, RTLD_LAZY);
        return dl ? base_of_handle(dl) : nullptr;
    }();
    return base;
}

} // namespace

extern "C" void layer_register_ordinals(const void *anchor, const struct layer_ordinal *table, unsigned count)
{
    HMODULE base = base_of_address(anchor);
    module_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.ordinals[base].assign(table, table + count);
}

extern "C" HMODULE WINAPI LoadLibraryExA(LPCSTR name, HANDLE, DWORD)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path = library_path(name);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void *dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    HMODULE base = base_of_handle(dl);
    module_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    loaded_module &m = s.loaded[base];
    if (m.load_count++ > 0)
        dlclose(dl); // one dl reference per module is enough
    else
        m.dl = dl;
    return base;
}

extern "C" HMODULE WINAPI LoadLibraryA(LPCSTR name)
{
    return LoadLibraryExA(name, nullptr, 0);
}

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
    if (!name)
        return main_module();
    std::string path = library_path(name);
    void *dl = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!dl) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    HMODULE base = base_of_handle(dl);
    dlclose(dl); // RTLD_NOLOAD took a reference of its own
    return base;
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
{
    // A NULL module is the main program, whose exports alone are searched.
    if (!module)
        module = main_module();
    module_state &s = state();
    std::unique_lock<std::mutex> guard(s.lock);
    void *dl = module ? handle_of_base(module) : nullptr;
    if (!dl) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::string symbol;
    if (IS_INTRESOURCE(name)) {
        WORD ordinal = LOWORD(reinterpret_cast<ULONG_PTR>(name));
        auto it = s.ordinals.find(module);
        if (it != s.ordinals.end())
            for (const layer_ordinal &o : it->second)
                if (o.ordinal == ordinal)
                    symbol = o.name;
        if (symbol.empty()) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
    } else {
        symbol = name;
    }
    guard.unlock();
    void *address = dlsym(dl, symbol.c_str());
    // dlsym also searches the libraries the module depends on: only a
    // symbol that lies in the module itself is one of its exports.
    if (!address || base_of_address(address) != module) {
        // An export whose platform name is also the C library's lies under
        // its link name "<dll>_<name>" (winsock.h's ws2_32_send).
        std::string stem = layer_stem_of_base(module);
        address = stem.empty() ? nullptr : dlsym(dl, (stem + "_" + symbol).c_str());
        if (!address || base_of_address(address) != module) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
    }
    return reinterpret_cast<FARPROC>(address);
}

extern "C" BOOL WINAPI FreeLibrary(HMODULE module)
{
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    module_state &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.loaded.find(module);
    if (it == s.loaded.end())
        return TRUE; // loaded at start-up: stays for the life of the process
    if (--it->second.load_count == 0) {
        // The library stays mapped: pointers fetched from it may outlive the
        // call, and start-up libraries hold their own references anyway.
        s.loaded.erase(it);
    }
    return TRUE;
}

extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    std::string path = file_name_of_base(module ? module : main_module());
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= size) {
        memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}
