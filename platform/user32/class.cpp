// Window classes: registration, lookup by module instance, class data.
#include "wm.h"

#include <cstring>
#include <exception>

namespace {

// Most recent registration first.
std::vector<wnd_class *> &classes()
{
    // The vector is allocated once and not deleted, so no destructor runs for it at process exit
    // and the records stay reachable to late calls.
    static auto *list = new std::vector<wnd_class *>;
    return *list;
}

// Unregistered classes: their records are never freed (a record found
// before the class went away stays safe to read), and are kept here to
// the end.
std::vector<wnd_class *> &dead_classes()
{
    static auto *list = new std::vector<wnd_class *>;
    return *list;
}

// The system classes are registered before any other and eight of them ask for an atom here, so
// they take 0xC000 to 0xC007. The first new name a program registers then gets 0xC008.
ATOM next_atom = 0xC000;

// Upper-cases ASCII and Latin-1 letters by taking 0x20 off, so 0xE9 becomes 0xC9. 0xF7 is the
// division sign and has no capital; 0xFF is left out because its capital lies outside Latin-1.
// Other characters compare exactly.
WCHAR fold(WCHAR c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<WCHAR>(c - 0x20);
    return c;
}

bool same_name(const wstring16 &a, const wstring16 &b)
{
    // The lengths must agree first, since the loop below indexes b by the size of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// A class name as given: an integer atom, or a string ("#nnn" spells an
// integer atom).
struct class_key {
    wstring16 name;
    // Zero means the class is sought by name. When this is set it decides alone, even if name
    // holds text as well, as it does for "#32770".
    ATOM atom = 0;
};

class_key key_from(const wstring16 &s)
{
    class_key k;
    k.name = s;
    if (s.size() > 1 && s[0] == '#') {
        // The bound on v ends the loop before the number can overflow: a step taken from 65535
        // gives at most 655359. "#32770" yields atom 32770. "#12a" stops at the letter and
        // "#70000" ends above 0xFFFF, so both remain plain string names, as does "#0".
        unsigned v = 0;
        size_t i = 1;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v <= 0xFFFF; i++)
            v = v * 10 + (s[i] - '0');
        if (i == s.size() && v > 0 && v <= 0xFFFF)
            k.atom = static_cast<ATOM>(v);
    }
    return k;
}

bool key_of_a(LPCSTR name, class_key &k)
{
    if (!name)
        return false;
    if (IS_INTRESOURCE(name)) {
        // The pointer value is itself the atom here and must not be read as text. The name stays
        // empty, which is how register_class tells this form from a "#nnn" string.
        k.atom = LOWORD(reinterpret_cast<ULONG_PTR>(name));
        return k.atom != 0;
    }
    // ANSI names are widened at this point, so both flavours of the API search the same records
    // with the same comparison.
    k = key_from(widen(name));
    return true;
}

bool key_of_w(LPCWSTR name, class_key &k)
{
    if (!name)
        return false;
    if (IS_INTRESOURCE(name)) {
        k.atom = LOWORD(reinterpret_cast<ULONG_PTR>(name));
        return k.atom != 0;
    }
    k = key_from(wstr(name));
    return true;
}

// Tests one record against a key, by atom if the key has one and by folded name otherwise. The
// string "#32770" and the integer 32770 therefore find the same class.
bool matches(const wnd_class *c, const class_key &k)
{
    if (c->dead)
        return false;
    if (k.atom)
        return c->atom == k.atom;
    return same_name(c->name, k.name);
}

HINSTANCE main_module() { return GetModuleHandleA(nullptr); }

// The three lookups.  `any_local` is the CreateWindowEx rule for a null
// instance: any local class of that name.
wnd_class *lookup(const class_key &k, HINSTANCE instance, bool any_local)
{
    // Local classes come first, so a program's own "Button" hides the system one from its module.
    // Within a kind the newest registration wins, because register_class inserts at the front of
    // the list.
    for (wnd_class *c : classes())
        if (c->kind == class_kind::local && matches(c, k) && (any_local || c->instance == instance))
            return c;
    // Global and system classes are visible to every module, so the instance plays no part in
    // these two passes.
    for (wnd_class *c : classes())
        if (c->kind == class_kind::global && matches(c, k))
            return c;
    for (wnd_class *c : classes())
        if (c->kind == class_kind::system && matches(c, k))
            return c;
    return nullptr;
}

// Validates the record, looks for a clash, picks the atom and then adds a filled-in wnd_class, so
// a refused call leaves the list as it was. An ANSI caller hands its menu name over in menu_a;
// `unicode` is the flavour of the window procedure. The result is the atom, or 0 with the last
// error set.
ATOM register_class(const WNDCLASSEXW &wc, const class_key &k, const char *menu_a, bool unicode)
{
    wm_lock lock(wm_mutex);
    // The system classes must be in the list before the clash test and the choice of atom, as both
    // search it.
    register_system_classes();
    if (!k.atom && k.name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HINSTANCE instance = wc.hInstance ? wc.hInstance : main_module();
    if (instance == user32_instance()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The negative counts must be refused before extra.assign below, where one would turn into a
    // huge unsigned size.
    if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool global = (wc.style & CS_GLOBALCLASS) != 0;
    for (wnd_class *c : classes()) {
        if (!matches(c, k))
            continue;
        // A global class clashes with a global or system class of the same key, a local one just
        // with a local class of the same module. A local "Edit" is therefore accepted, while a
        // global "Edit" fails with ERROR_CLASS_ALREADY_EXISTS.
        bool conflict = global ? c->kind != class_kind::local
                               : (c->kind == class_kind::local && c->instance == instance);
        if (conflict) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    wnd_class *c = new wnd_class;
    c->name = k.name;
    // A class given by integer atom has no name to share, so it takes the atom as it stands.
    if (k.atom && k.name.empty()) {
        c->atom = k.atom;
    } else {
        // The same name has the same atom for every registration.
        for (wnd_class *o : classes())
            if (same_name(o->name, k.name) && o->atom) {
                // A local class named "button" thus receives the atom of the system Button, and a
                // search by that atom follows the same local, global, system order as a search by
                // name.
                c->atom = o->atom;
                break;
            }
        // Reached with no atom when no listed class has this name. A "#nnn" spelling then keeps
        // its own number, and other names take the next free value.
        if (!c->atom)
            c->atom = k.atom ? k.atom : next_atom++;
    }
    c->kind = global ? class_kind::global : class_kind::local;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->unicode = unicode;
    // This works on the record's own procedure and flavour, so both have to be assigned before it.
    resolve_proc(c->proc, c->unicode);
    c->cls_extra = wc.cbClsExtra;
    c->wnd_extra = wc.cbWndExtra;
    c->instance = instance;
    c->icon = wc.hIcon;
    c->icon_small = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // The extra bytes start as zeros. class_extra_fits checks offsets against the size of this
    // vector, not against cls_extra.
    c->extra.assign(wc.cbClsExtra, 0);
    // An integer menu resource is kept as a number in menu_id. A string is kept in both encodings,
    // so that a later query of either flavour can hand out a pointer without converting.
    if (menu_a) {
        if (IS_INTRESOURCE(menu_a))
            c->menu_id = reinterpret_cast<ULONG_PTR>(menu_a);
        else {
            c->menu_a = menu_a;
            c->menu_w = widen(menu_a);
        }
    } else if (wc.lpszMenuName) {
        if (IS_INTRESOURCE(wc.lpszMenuName))
            c->menu_id = reinterpret_cast<ULONG_PTR>(wc.lpszMenuName);
        else {
            c->menu_w = wstr(wc.lpszMenuName);
            c->menu_a = narrow(wc.lpszMenuName);
        }
    }
    // Inserting at the front is what gives lookup its newest-first order.
    classes().insert(classes().begin(), c);
    return c->atom;
}

BOOL unregister_class(const class_key &k, HINSTANCE instance)
{
    wm_lock lock(wm_mutex);
    register_system_classes();
    // A null instance means the program's main module here, as in registration. class_for_create
    // reads it as any module, and class_for_info as user32.
    if (!instance)
        instance = main_module();
    wnd_class *found = nullptr;
    // The searches run in the order lookup uses, local, global, system, and a local class must
    // belong to exactly this instance.
    for (wnd_class *c : classes())
        if (c->kind == class_kind::local && matches(c, k) && c->instance == instance) {
            found = c;
            break;
        }
    if (!found)
        for (wnd_class *c : classes())
            if (c->kind == class_kind::global && matches(c, k)) {
                found = c;
                break;
            }
    if (!found)
        for (wnd_class *c : classes())
            if (c->kind == class_kind::system && matches(c, k)) {
                found = c;
                break;
            }
    if (!found) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class that still has windows is refused, because those windows reach their class through a
    // pointer to this record.
    if (found->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // The record moves to the dead list instead of being deleted, and the flag makes matches
    // reject it from now on.
    found->dead = true;
    auto &list = classes();
    for (size_t i = 0; i < list.size(); i++)
        if (list[i] == found) {
            list.erase(list.begin() + i);
            dead_classes().push_back(found);
            break;
        }
    return TRUE;
}

// GetClassInfo: a null instance means user32's; the record reports the
// instance asked for (0 for user32's).
wnd_class *class_for_info(const class_key &k, HINSTANCE &instance)
{
    // Here `instance` is both input and output: it comes in as the module to search for and goes
    // out as the value to report.
    register_system_classes();
    if (!instance)
        instance = user32_instance();
    wnd_class *c = lookup(k, instance, false);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    // An explicit user32 handle is reported as null too, just like a null instance passed in.
    if (instance == user32_instance())
        instance = nullptr;
    return c;
}

// Gives the procedure in the flavour the caller asks for. System classes carry a ready pair to
// choose from. For the rest, and for a system class whose procedure was replaced through
// GCL_WNDPROC, proc_for_caller gets the stored procedure with both flavours.
WNDPROC class_proc(const wnd_class *c, bool unicode)
{
    if (c->kind == class_kind::system && c->proc_a)
        return unicode ? c->proc_w : c->proc_a;
    return reinterpret_cast<WNDPROC>(proc_for_caller(c->proc, c->unicode, unicode));
}

wnd_class *class_of_window(HWND hwnd)
{
    wnd *w = get_wnd(hwnd);
    return w ? w->cls : nullptr;
}

// Whether `size` bytes at `index` lie inside the class's extra bytes; sets
// ERROR_INVALID_INDEX when they do not.
bool class_extra_fits(const wnd_class *c, int index, size_t size)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // 8 extra bytes, a 4-byte access fits at index 4 (4 + 4 = 8) but not at 5.
    if (index < 0 || static_cast<size_t>(index) + size > c->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

DWORD get_class_long(HWND hwnd, int index, bool unicode)
{
    wm_lock lock(wm_mutex);
    wnd_class *c = class_of_window(hwnd);
    if (!c)
        return 0;
    // A non-negative index is a byte offset into the extra bytes; the GCL_ and GCW_ constants are
    // negative and name fields of the record.
    if (index >= 0) {
        if (!class_extra_fits(c, index, 4))
            return 0;
        DWORD v;
        // The offset need not be a multiple of 4, so the value is copied bytewise instead of read
        // through a DWORD pointer.
        memcpy(&v, c->extra.data() + index, 4);
        return v;
    }
    switch (index) {
    case GCL_MENUNAME:
        // A nonzero menu_id means the menu is an integer resource, and the caller gets that
        // integer back in place of a string pointer.
        if (c->menu_id)
            return c->menu_id;
        return unicode ? reinterpret_cast<DWORD>(c->menu_w.c_str()) : reinterpret_cast<DWORD>(c->menu_a.c_str());
    case GCL_HBRBACKGROUND: return reinterpret_cast<DWORD>(c->background);
    case GCL_HCURSOR: return reinterpret_cast<DWORD>(c->cursor);
    case GCL_HICON: return reinterpret_cast<DWORD>(c->icon);
    case GCL_HICONSM: return reinterpret_cast<DWORD>(c->icon_small);
    case GCL_HMODULE: return reinterpret_cast<DWORD>(c->instance);
    case GCL_CBWNDEXTRA: return c->wnd_extra;
    case GCL_CBCLSEXTRA: return c->cls_extra;
    case GCL_WNDPROC: return reinterpret_cast<DWORD>(class_proc(c, unicode));
    case GCL_STYLE: return c->style;
    case GCW_ATOM: return c->atom;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

DWORD set_class_long(HWND hwnd, int index, LONG value, bool unicode)
{
    wm_lock lock(wm_mutex);
    wnd_class *c = class_of_window(hwnd);
    if (!c)
        return 0;
    DWORD old;
    if (index >= 0) {
        if (!class_extra_fits(c, index, 4))
            return 0;
        memcpy(&old, c->extra.data() + index, 4);
        memcpy(c->extra.data() + index, &value, 4);
        return old;
    }
    // get_class_long takes wm_mutex again while this function holds it, so the mutex must be one
    // that its owning thread can lock twice. The old value has to be read before the switch
    // overwrites it.
    old = get_class_long(hwnd, index, unicode);
    switch (index) {
    case GCL_HBRBACKGROUND: c->background = reinterpret_cast<HBRUSH>(value); break;
    case GCL_HCURSOR: c->cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCL_HICON: c->icon = reinterpret_cast<HICON>(value); break;
    case GCL_HICONSM: c->icon_small = reinterpret_cast<HICON>(value); break;
    case GCL_HMODULE: c->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GCL_CBWNDEXTRA: c->wnd_extra = value; break;
    case GCL_CBCLSEXTRA:
        // The count is the caller's: one that memory cannot hold is
        // refused, and the class keeps its bytes.
        try {
            c->extra.resize(value > 0 ? value : 0, 0);
        } catch (const std::exception &) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        // Set after the resize has succeeded, so that a refused count leaves the recorded size
        // unchanged along with the bytes.
        c->cls_extra = value;
        break;
    case GCL_WNDPROC: {
        WNDPROC proc = reinterpret_cast<WNDPROC>(value);
        bool pu = unicode;
        resolve_proc(proc, pu);
        c->proc = proc;
        c->unicode = pu;
        // Dropping the pair takes a system class out of the two-procedure branch in class_proc and
        // class_start_proc. Were the pair kept, both would go on handing out the old procedures
        // and ignore the new one.
        c->proc_a = c->proc_w = nullptr;
        break;
    }
    case GCL_STYLE: c->style = value; break;
    case GCL_MENUNAME:
        // Zero also lands here. It leaves menu_id at 0 and both strings empty, which
        // GetClassInfoEx reports as a null menu name.
        if (IS_INTRESOURCE(value)) {
            c->menu_id = value;
            c->menu_a.clear();
            c->menu_w.clear();
        } else if (unicode) {
            // menu_id must be reset, since readers test it first and would return the old integer
            // instead of the new string.
            c->menu_id = 0;
            c->menu_w = wstr(reinterpret_cast<LPCWSTR>(value));
            c->menu_a = narrow(c->menu_w.c_str());
        } else {
            c->menu_id = 0;
            c->menu_a = reinterpret_cast<LPCSTR>(value);
            c->menu_w = widen(c->menu_a.c_str());
        }
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

// Copies the members that are the same for both flavours. The menu and class names are left to the
// callers, which also replace the raw procedure set here with the one from class_proc.
void fill_info(const wnd_class *c, HINSTANCE instance, WNDCLASSEXW &wc)
{
    wc.style = c->style;
    wc.lpfnWndProc = c->proc;
    wc.cbClsExtra = c->cls_extra;
    wc.cbWndExtra = c->wnd_extra;
    wc.hInstance = instance;
    wc.hIcon = c->icon;
    wc.hIconSm = c->icon_small;
    wc.hCursor = c->cursor;
    wc.hbrBackground = c->background;
}

} // namespace

HINSTANCE user32_instance()
{
    static HINSTANCE u = GetModuleHandleA("user32.dll");
    return u;
}

// One built-in class, with the ANSI and the Unicode entry point of its window procedure side by
// side.
struct system_class_row {
    const char *name;
    ATOM atom; // 0: allocate one
    UINT style;
    int wnd_extra;
    WNDPROC proc_a, proc_w;
    LPCSTR cursor;
};

void register_system_classes()
{
    static bool done = false;
    if (done)
        return;
    // Set before the loop, so that a call arriving here again while the rows are being added
    // returns at once and adds none twice.
    done = true;
    const WNDPROC def_a = DefWindowProcA, def_w = DefWindowProcW;
    const WNDPROC dlg_a = DefDlgProcA, dlg_w = DefDlgProcW;
    const system_class_row rows[] = {
        {"Button", 0, 0x8B, 0, button_proc_a, button_proc_w, IDC_ARROW},
        {"ComboBox", 0, 0x8B, 0, def_a, def_w, IDC_ARROW},
        {"Edit", 0, 0x88, 0, edit_proc_a, edit_proc_w, IDC_IBEAM},
        {"ListBox", 0, 0x88, 0, listbox_proc_a, listbox_proc_w, IDC_ARROW},
        {"MDIClient", 0, 0, 0, mdi_client_proc_a, mdi_client_proc_w, IDC_ARROW},
        {"ScrollBar", 0, 0x8B, 0, def_a, def_w, IDC_ARROW},
        {"Static", 0, 0x88, 0, static_proc_a, static_proc_w, IDC_ARROW},
        {"ComboLBox", 0, 0x808, 0, def_a, def_w, IDC_ARROW},
        {"#32768", 32768, 0x20808, 0, def_a, def_w, IDC_ARROW},
        {"#32769", 32769, 0x8, 0, def_a, def_w, IDC_ARROW},
        {"#32770", 32770, 0x808, DLGWINDOWEXTRA, dlg_a, dlg_w, IDC_ARROW},
        {"#32771", 32771, 0x803, 0, def_a, def_w, IDC_ARROW},
        {"#32772", 32772, 0, 0, def_a, def_w, IDC_ARROW},
    };
    for (const system_class_row &r : rows) {
        wnd_class *c = new wnd_class;
        c->name = widen(r.name);
        c->atom = r.atom ? r.atom : next_atom++;
        c->kind = class_kind::system;
        c->style = r.style;
        c->proc_a = r.proc_a;
        c->proc_w = r.proc_w;
        register_dual_proc(r.proc_a, r.proc_w);
        // The Unicode procedure becomes the single one, matching the flag below; it stays in the
        // background as long as the pair is set.
        c->proc = c->proc_w;
        c->unicode = true;
        c->wnd_extra = r.wnd_extra;
        c->instance = user32_instance();
        c->cursor = LoadCursorA(nullptr, r.cursor);
        classes().push_back(c);
    }
}

wnd_class *class_for_create(const wstring16 &name, ATOM atom, HINSTANCE instance)
{
    register_system_classes();
    class_key k;
    // An atom takes precedence, and the name is parsed just when there is none. A null instance
    // lets lookup accept a local class of any module.
    if (atom)
        k.atom = atom;
    else
        k = key_from(name);
    return lookup(k, instance, instance == nullptr);
}

// The procedure a new window of a class starts with, and its kind.
void class_start_proc(const wnd_class *c, bool creator_unicode, WNDPROC &proc, bool &unicode)
{
    // Makes the same choice as class_proc for system classes, with the creator's flavour. Other
    // classes start with their stored procedure and its own flavour, with no adaptation to the
    // creator.
    if (c->kind == class_kind::system && c->proc_a) {
        unicode = creator_unicode;
        proc = unicode ? c->proc_w : c->proc_a;
    } else {
        proc = c->proc;
        unicode = c->unicode;
    }
}

namespace {

// RegisterClass is RegisterClassEx with no small icon.
template <typename Extended, typename Record>
ATOM register_plain(const Record *wc, ATOM(WINAPI *register_ex)(const Extended *))
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Extended ex = {};
    // The extended functions refuse a record whose cbSize is not their own structure size. The
    // small icon stays null from the initialiser above.
    ex.cbSize = sizeof(ex);
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return register_ex(&ex);
}

// GetClassInfo is GetClassInfoEx with the record's first members left out.
template <typename Extended, typename Record, typename Name>
BOOL class_info(HINSTANCE instance, Name name, Record *wc, BOOL(WINAPI *get)(HINSTANCE, Name, Extended *))
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Extended ex = {};
    ex.cbSize = sizeof(ex);
    // The result is the class atom, as for the extended form.
    BOOL atom = get(instance, name, &ex);
    // On failure the caller's record is left untouched, and the last error is the one set by the
    // extended function.
    if (!atom)
        return FALSE;
    wc->style = ex.style;
    wc->lpfnWndProc = ex.lpfnWndProc;
    wc->cbClsExtra = ex.cbClsExtra;
    wc->cbWndExtra = ex.cbWndExtra;
    wc->hInstance = ex.hInstance;
    wc->hIcon = ex.hIcon;
    wc->hCursor = ex.hCursor;
    wc->hbrBackground = ex.hbrBackground;
    wc->lpszMenuName = ex.lpszMenuName;
    wc->lpszClassName = ex.lpszClassName;
    return atom;
}

} // namespace

extern "C" {

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW *wc)
{
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    class_key k;
    if (!key_of_w(wc->lpszClassName, k)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The null menu_a sends register_class to the menu name inside the wide record.
    return register_class(*wc, k, nullptr, true);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *wc)
{
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    class_key k;
    if (!key_of_a(wc->lpszClassName, k)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The numbers and handles move to a wide record, but the two names cannot, being ANSI strings.
    // The class name travels in k and the menu name as a separate argument, with lpszMenuName in w
    // left null.
    WNDCLASSEXW w = {};
    w.cbSize = sizeof(w);
    w.style = wc->style;
    w.lpfnWndProc = wc->lpfnWndProc;
    w.cbClsExtra = wc->cbClsExtra;
    w.cbWndExtra = wc->cbWndExtra;
    w.hInstance = wc->hInstance;
    w.hIcon = wc->hIcon;
    w.hCursor = wc->hCursor;
    w.hbrBackground = wc->hbrBackground;
    w.hIconSm = wc->hIconSm;
    return register_class(w, k, wc->lpszMenuName ? wc->lpszMenuName : nullptr, false);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA *wc)
{
    return register_plain<WNDCLASSEXA>(wc, RegisterClassExA);
}

ATOM WINAPI RegisterClassW(const WNDCLASSW *wc)
{
    return register_plain<WNDCLASSEXW>(wc, RegisterClassExW);
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE instance)
{
    class_key k;
    if (!key_of_a(name, k)) {
        // A missing name is reported like an unknown class, not as a bad parameter.
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return unregister_class(k, instance);
}

BOOL WINAPI UnregisterClassW(LPCWSTR name, HINSTANCE instance)
{
    class_key k;
    if (!key_of_w(name, k)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return unregister_class(k, instance);
}

BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSEXW wc)
{
    class_key k;
    if (!wc || !key_of_w(name, k)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The lock is held to the end of the function, covering both the search and the reading of the
    // record.
    wm_lock lock(wm_mutex);
    wnd_class *c = class_for_info(k, instance);
    if (!c)
        return FALSE;
    fill_info(c, instance, *wc);
    wc->lpfnWndProc = class_proc(c, true);
    // The result is the integer resource if there is one, null if the class has no menu, and
    // otherwise a pointer into the class record's own string, not a copy.
    wc->lpszMenuName = c->menu_id ? reinterpret_cast<LPCWSTR>(c->menu_id)
                                  : (c->menu_w.empty() && c->menu_a.empty() ? nullptr : c->menu_w.c_str());
    // The caller gets back the name or atom it passed in, not the spelling stored at registration.
    wc->lpszClassName = name;
    return c->atom;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR name, LPWNDCLASSEXA wc)
{
    class_key k;
    if (!wc || !key_of_a(name, k)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wm_lock lock(wm_mutex);
    wnd_class *c = class_for_info(k, instance);
    if (!c)
        return FALSE;
    // fill_info writes wide records, so the shared members pass through a temporary one before
    // going to the ANSI record.
    WNDCLASSEXW w = {};
    fill_info(c, instance, w);
    wc->style = w.style;
    wc->lpfnWndProc = class_proc(c, false);
    wc->cbClsExtra = w.cbClsExtra;
    wc->cbWndExtra = w.cbWndExtra;
    wc->hInstance = w.hInstance;
    wc->hIcon = w.hIcon;
    wc->hIconSm = w.hIconSm;
    wc->hCursor = w.hCursor;
    wc->hbrBackground = w.hbrBackground;
    wc->lpszMenuName = c->menu_id ? reinterpret_cast<LPCSTR>(c->menu_id)
                                  : (c->menu_w.empty() && c->menu_a.empty() ? nullptr : c->menu_a.c_str());
    wc->lpszClassName = name;
    return c->atom;
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR name, LPWNDCLASSA wc)
{
    return class_info<WNDCLASSEXA>(instance, name, wc, GetClassInfoExA);
}

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSW wc)
{
    return class_info<WNDCLASSEXW>(instance, name, wc, GetClassInfoExW);
}

int WINAPI GetClassNameW(HWND hwnd, LPWSTR buffer, int size)
{
    wm_lock lock(wm_mutex);
    wnd_class *c = class_of_window(hwnd);
    if (!c)
        return 0;
    // The window is checked before the buffer, so a call with both wrong returns without this
    // error code. A class registered by integer atom alone has an empty name to copy.
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return copy_out_w(c->name, buffer, size);
}

int WINAPI GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    wm_lock lock(wm_mutex);
    wnd_class *c = class_of_window(hwnd);
    if (!c)
        return 0;
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return copy_out_a(c->name, buffer, size);
}

// The flavour flag affects the window procedure and the menu name; the other values are the same
// for both forms.
DWORD WINAPI GetClassLongA(HWND hwnd, int index) { return get_class_long(hwnd, index, false); }
DWORD WINAPI GetClassLongW(HWND hwnd, int index) { return get_class_long(hwnd, index, true); }
DWORD WINAPI SetClassLongA(HWND hwnd, int index, LONG value) { return set_class_long(hwnd, index, value, false); }
DWORD WINAPI SetClassLongW(HWND hwnd, int index, LONG value) { return set_class_long(hwnd, index, value, true); }

WORD WINAPI GetClassWord(HWND hwnd, int index)
{
    // The atom is the one field served here. Other negative indexes fail the range check below
    // with ERROR_INVALID_INDEX.
    if (index == GCW_ATOM)
        return static_cast<WORD>(get_class_long(hwnd, index, false));
    wm_lock lock(wm_mutex);
    wnd_class *c = class_of_window(hwnd);
    if (!c)
        return 0;
    // Two bytes are read instead of four, so with 8 extra bytes the last valid index is 6.
    if (!class_extra_fits(c, index, 2))
        return 0;
    WORD v;
    memcpy(&v, c->extra.data() + index, 2);
    return v;
}

} // extern "C"
