// Threads' message queues, sending and posting, hooks, the translation of
// text messages between ANSI and wide procedures, and the message trace.
#include "wm.h"
#include "layer.h"

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <pthread.h>

// The one lock of the window manager: it guards the window records, the threads' queues and the
// hook lists. It is recursive, because functions that hold it call others that take it again, as
// peek_once does through window lookups and filters.
wm_mutex_type wm_mutex;

namespace {
// Never destroyed: a thread may still wait on it while the process exits,
// and destroying a condition variable with waiters blocks for ever.
std::condition_variable &wm_cv = *new std::condition_variable;
unsigned long self_id() { return static_cast<unsigned long>(pthread_self()); }
} // namespace

// Takes the lock, or one more level of it when this thread has it already. The test without inner_
// is sound because only the thread itself ever stores its own id in owner_: another thread may
// change the value meanwhile, but never to or from this one.
void wm_mutex_type::lock()
{
    unsigned long me = self_id();
    if (owner_.load() == me) {
        depth_++;
        return;
    }
    inner_.lock();
    owner_ = me;
    depth_ = 1;
}

void wm_mutex_type::unlock()
{
    // Only the outermost unlock gives the mutex up. The owner is cleared before inner_ is
    // released, since afterwards another thread may already have written its own id there.
    if (--depth_ == 0) {
        owner_ = 0;
        inner_.unlock();
    }
}

// Sleeps until wm_notify() or, with ms not negative, until that many milliseconds have passed. The
// mutex is given up entirely, however deep it is held, and is back at the same depth on return. A
// wake-up promises nothing, so callers test their condition again in a loop.
void wm_wait(wm_lock &lock, int ms)
{
    wm_mutex_type &m = *lock.mutex();
    // All levels are put aside at once: at depth 3 a plain unlock() would leave 2, and no other
    // thread could get in to bring what is waited for.
    int saved = m.depth_;
    m.depth_ = 0;
    m.owner_ = 0;
    {
        // The mutex is already locked, so the guard adopts it; locking it once more would block
        // this thread on itself.
        std::unique_lock<std::mutex> inner(m.inner_, std::adopt_lock);
        if (ms < 0)
            wm_cv.wait(inner);
        else
            wm_cv.wait_for(inner, std::chrono::milliseconds(ms));
        // The wait returns with the mutex locked, and it must stay so for the caller: release()
        // keeps the guard's destructor from unlocking it.
        inner.release();
    }
    m.owner_ = self_id();
    m.depth_ = saved;
}

// Wakes every waiting thread, as they all share one condition variable. Each one looks whether the
// change concerns it and goes back to sleep if not.
void wm_notify() { wm_cv.notify_all(); }

namespace {

// The records of the threads known here, by thread id. The map is allocated once and not
// destroyed, so threads that end late in the process can still use it. Lock held.
std::map<DWORD, std::shared_ptr<thread_state>> &threads()
{
    static auto *m = new std::map<DWORD, std::shared_ptr<thread_state>>;
    return *m;
}

std::vector<std::shared_ptr<hook_entry>> &global_hooks()
{
    static auto *v = new std::vector<std::shared_ptr<hook_entry>>;
    return *v;
}

// The value of the next hook handle. set_hook raises it by 4 each time, giving 0x10, 0x14, 0x18
// and so on, so a handle is not reused after its hook is removed.
ULONG_PTR next_hook = 0x10;

// A thread's hooks end with it.  Lock held.
void drop_thread_hooks(thread_state *t)
{
    // Marked dead as well as dropped: a chain copied by hook_chain shares the entry and would
    // otherwise still call it.
    for (auto &h : t->hooks)
        h->dead = true;
    t->hooks.clear();
}

// Ends the thread's part in the window manager: its windows and hooks go,
// and senders waiting on it, queued or being handled, are released.
struct thread_holder {
    std::shared_ptr<thread_state> state;
    ~thread_holder()
    {
        if (!state)
            return;
        // Done first, before the lock is taken and while the thread still counts as alive and is
        // found in the table.
        destroy_thread_windows(state->tid);
        wm_lock lock(wm_mutex);
        state->alive = false;
        drop_thread_hooks(state.get());
        // These sends were never begun. Their result is still the 0 that send_message put there,
        // so that is what the senders return.
        for (sent_message *sm : state->incoming)
            sm->done = true;
        state->incoming.clear();
        // A thread that ends inside a procedure leaves the sends it was
        // handling unanswered: their senders get 0.
        for (thread_state::receive_frame &f : state->receiving)
            if (f.from_other) {
                f.from_other->result = 0;
                f.from_other->done = true;
                f.from_other = nullptr;
            }
        state->receiving.clear();
        threads().erase(state->tid);
        wm_notify();
    }
};

// Empty until current_thread() fills it in; its destructor runs when the thread ends and does
// nothing if it was never filled.
thread_local thread_holder this_thread;

// A thread that another thread hooked may end without ever calling user32:
// kernel32 tells of its end, and the record made for its hooks goes.
void thread_ended(DWORD tid)
{
    wm_lock lock(wm_mutex);
    auto it = threads().find(tid);
    if (it == threads().end())
        return;
    // Called on the ending thread, after its own holder (if it had one)
    // has already gone: what is left is such a record.
    drop_thread_hooks(it->second.get());
    threads().erase(it);
}

// Registered when the library is loaded, before any thread could end with a record that needs
// removing.
__attribute__((constructor)) void watch_thread_ends() { layer_at_thread_exit(thread_ended); }

// Tells whether a queued message passes the filter of a peek. A range of 0 to 0 lets every message
// through. The window -1 asks for messages without a window, null for any message, and another
// handle for that window and its children.
bool matches_filter(const MSG &m, HWND hwnd, UINT first, UINT last)
{
    if (first || last) {
        if (m.message < first || m.message > last)
            return false;
    }
    if (hwnd == reinterpret_cast<HWND>(-1))
        return m.hwnd == nullptr;
    if (!hwnd)
        return true;
    if (m.hwnd == hwnd)
        return true;
    return IsChild(hwnd, m.hwnd) != FALSE;
}

bool range_has(UINT msg, UINT first, UINT last)
{
    return (!first && !last) || (msg >= first && msg <= last);
}

// ---- translation --------------------------------------------------------

struct a_cs_holder {
    CREATESTRUCTA cs;
    MDICREATESTRUCTA mdi;
    std::string name, cls, mdi_class, mdi_title;
};

struct w_cs_holder {
    CREATESTRUCTW cs;
    MDICREATESTRUCTW mdi;
    wstring16 name, cls, mdi_class, mdi_title;
};

// The wide form of a string argument. Null and resource ids are no strings and pass unchanged;
// anything else is converted into `store`, and the pointer returned is good only while `store`
// lives and is not changed.
LPCWSTR w_of(LPCSTR s, wstring16 &store)
{
    if (!s || IS_INTRESOURCE(s))
        return reinterpret_cast<LPCWSTR>(s);
    store = widen(s);
    return store.c_str();
}

LPCSTR a_of(LPCWSTR s, std::string &store)
{
    if (!s || IS_INTRESOURCE(s))
        return reinterpret_cast<LPCSTR>(s);
    store = narrow(s);
    return store.c_str();
}

// Fills the holder with a wide copy of an ANSI creation record. The two forms differ only in the
// type of their string pointers, so the bytes are copied and then the strings replaced.
void cs_to_w(const CREATESTRUCTA *a, w_cs_holder &h)
{
    memcpy(&h.cs, a, sizeof(h.cs));
    h.cs.lpszName = w_of(a->lpszName, h.name);
    h.cs.lpszClass = w_of(a->lpszClass, h.cls);
    // For an MDI child the creation parameter is itself a record with strings, and is translated
    // too. For other windows it is the application's own value, about which nothing is known, and
    // goes through untouched.
    if ((a->dwExStyle & WS_EX_MDICHILD) && a->lpCreateParams) {
        const MDICREATESTRUCTA *m = static_cast<const MDICREATESTRUCTA *>(a->lpCreateParams);
        memcpy(&h.mdi, m, sizeof(h.mdi));
        h.mdi.szClass = w_of(m->szClass, h.mdi_class);
        h.mdi.szTitle = w_of(m->szTitle, h.mdi_title);
        h.cs.lpCreateParams = &h.mdi;
    }
}

void cs_to_a(const CREATESTRUCTW *w, a_cs_holder &h)
{
    memcpy(&h.cs, w, sizeof(h.cs));
    h.cs.lpszName = a_of(w->lpszName, h.name);
    h.cs.lpszClass = a_of(w->lpszClass, h.cls);
    if ((w->dwExStyle & WS_EX_MDICHILD) && w->lpCreateParams) {
        const MDICREATESTRUCTW *m = static_cast<const MDICREATESTRUCTW *>(w->lpCreateParams);
        memcpy(&h.mdi, m, sizeof(h.mdi));
        h.mdi.szClass = a_of(m->szClass, h.mdi_class);
        h.mdi.szTitle = a_of(m->szTitle, h.mdi_title);
        h.cs.lpCreateParams = &h.mdi;
    }
}

// Fields a procedure may change in a creation record, copied back.
template <typename A, typename B> void copy_back_cs(A *to, const B *from)
{
    to->x = from->x;
    to->y = from->y;
    to->cx = from->cx;
    to->cy = from->cy;
    to->style = from->style;
    to->dwExStyle = from->dwExStyle;
    to->hMenu = from->hMenu;
    to->hwndParent = from->hwndParent;
}

// The receiver's buffer of a translated WM_GETTEXT: `count` characters
// and a spare terminator, zeroed.  A count larger than memory can hold
// leaves it null, and the message then copies nothing.
template <typename T> struct text_buffer {
    T *data;
    explicit text_buffer(WPARAM count)
        : data(count < SIZE_MAX / sizeof(T) ? static_cast<T *>(calloc(count + 1, sizeof(T))) : nullptr)
    {
    }
    ~text_buffer() { free(data); }
    text_buffer(const text_buffer &) = delete;
    text_buffer &operator=(const text_buffer &) = delete;
};

// The text a procedure left in a translated WM_GETTEXT buffer of `count`
// characters: what its result claims, but never past the buffer's last
// character before the terminator, nor past a terminator it wrote.
template <typename T> LRESULT text_copied(const T *data, LRESULT claimed, WPARAM count)
{
    WPARAM n = claimed < 0 ? 0 : static_cast<WPARAM>(claimed);
    if (n >= count)
        n = count - 1;
    for (WPARAM i = 0; i < n; i++)
        if (!data[i])
            return static_cast<LRESULT>(i);
    return static_cast<LRESULT>(n);
}

// The messages whose wParam or lParam carries text. translate_call has a case for each, and treats
// whatever is left as a single character, so a message added here with a string or record needs
// its own case there, in both directions.
bool is_text_message(UINT msg)
{
    switch (msg) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_NCCREATE:
    case WM_CREATE:
    case WM_MDICREATE:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
        return true;
    }
    return false;
}

LRESULT translate_call(WNDPROC proc, bool proc_unicode, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (proc_unicode) {
        // An ANSI caller, a wide procedure.
        switch (msg) {
        case WM_SETTEXT: {
            wstring16 s;
            LPCWSTR t = w_of(reinterpret_cast<LPCSTR>(lp), s);
            return proc(hwnd, msg, wp, reinterpret_cast<LPARAM>(t));
        }
        case WM_GETTEXT: {
            if (!lp || !wp)
                return proc(hwnd, msg, wp, lp);
            text_buffer<WCHAR> buf(wp);
            if (!buf.data) {
                *reinterpret_cast<char *>(lp) = 0;
                return 0;
            }
            LRESULT n = text_copied(buf.data, proc(hwnd, msg, wp, reinterpret_cast<LPARAM>(buf.data)), wp);
            std::string a = narrow(buf.data, static_cast<int>(n));
            memcpy(reinterpret_cast<char *>(lp), a.c_str(), a.size() + 1);
            return static_cast<LRESULT>(a.size());
        }
        case WM_NCCREATE:
        case WM_CREATE: {
            if (!lp)
                return proc(hwnd, msg, wp, lp);
            w_cs_holder h;
            cs_to_w(reinterpret_cast<CREATESTRUCTA *>(lp), h);
            if (msg == WM_NCCREATE)
                note_creation_title(hwnd, h.cs.lpszName, true);
            LRESULT r = proc(hwnd, msg, wp, reinterpret_cast<LPARAM>(&h.cs));
            copy_back_cs(reinterpret_cast<CREATESTRUCTA *>(lp), &h.cs);
            return r;
        }
        case WM_MDICREATE: {
            if (!lp)
                return proc(hwnd, msg, wp, lp);
            const MDICREATESTRUCTA *m = reinterpret_cast<const MDICREATESTRUCTA *>(lp);
            MDICREATESTRUCTW w;
            memcpy(&w, m, sizeof(w));
            wstring16 c, t;
            w.szClass = w_of(m->szClass, c);
            w.szTitle = w_of(m->szTitle, t);
            return proc(hwnd, msg, wp, reinterpret_cast<LPARAM>(&w));
        }
        default: // characters
            return proc(hwnd, msg, layer_wide_from_ansi(static_cast<char>(wp)), lp);
        }
    }
    // A wide caller, an ANSI procedure.
    switch (msg) {
    case WM_SETTEXT: {
        std::string s;
        LPCSTR t = a_of(reinterpret_cast<LPCWSTR>(lp), s);
        return proc(hwnd, msg, wp, reinterpret_cast<LPARAM>(t));
    }
    case WM_GETTEXT: {
        if (!lp || !wp)
            return proc(hwnd, msg, wp, lp);
        text_buffer<char> buf(wp);
        if (!buf.data) {
            *reinterpret_cast<WCHAR *>(lp) = 0;
            return 0;
        }
        LRESULT n = text_copied(buf.data, proc(hwnd, msg, wp, reinterpret_cast<LPARAM>(buf.data)), wp);
        wstring16 w = widen(buf.data, static_cast<int>(n));
        memcpy(reinterpret_cast<WCHAR *>(lp), w.c_str(), (w.size() + 1) * sizeof(WCHAR));
        return static_cast<LRESULT>(w.size());
    }
    case WM_NCCREATE:
    case WM_CREATE: {
        if (!lp)
            return proc(hwnd, msg, wp, lp);
        a_cs_holder h;
        cs_to_a(reinterpret_cast<CREATESTRUCTW *>(lp), h);
        if (msg == WM_NCCREATE)
            note_creation_title(hwnd, h.cs.lpszName, false);
        LRESULT r = proc(hwnd, msg, wp, reinterpret_cast<LPARAM>(&h.cs));
        copy_back_cs(reinterpret_cast<CREATESTRUCTW *>(lp), &h.cs);
        return r;
    }
    case WM_MDICREATE: {
        if (!lp)
            return proc(hwnd, msg, wp, lp);
        const MDICREATESTRUCTW *m = reinterpret_cast<const MDICREATESTRUCTW *>(lp);
        MDICREATESTRUCTA a;
        memcpy(&a, m, sizeof(a));
        std::string c, t;
        a.szClass = a_of(m->szClass, c);
        a.szTitle = a_of(m->szTitle, t);
        return proc(hwnd, msg, wp, reinterpret_cast<LPARAM>(&a));
    }
    default:
        return proc(hwnd, msg, static_cast<unsigned char>(layer_ansi_from_wide(static_cast<WCHAR>(wp))), lp);
    }
}

// What kinds of message wait in the thread's queue, as QS_ bits, painting
// apart.  Posted messages are QS_POSTMESSAGE whatever they are; input is
// QS_KEY, QS_MOUSEMOVE or QS_MOUSEBUTTON by its message.  Lock held.
UINT waiting_bits(thread_state *t)
{
    UINT bits = 0;
    if (!t->incoming.empty())
        bits |= QS_SENDMESSAGE;
    if (!t->posted.empty() || t->quit)
        bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    for (const MSG &m : t->input)
        bits |= input_bits(m.message);
    for (const MSG &m : t->mouse)
        bits |= input_bits(m.message);
    return bits;
}

bool queue_has(thread_state *t, UINT mask) { return (waiting_bits(t) & mask) != 0; }

} // namespace


// The calling thread's record, made on first use. The thread's holder keeps it alive until the
// thread ends, so code on the same thread may work with the plain pointer.
std::shared_ptr<thread_state> current_thread()
{
    if (!this_thread.state) {
        auto s = std::make_shared<thread_state>();
        s->tid = GetCurrentThreadId();
        wm_lock lock(wm_mutex);
        // A record already in the table must be taken over and not replaced, or the hooks that it
        // carries would be lost.
        auto it = threads().find(s->tid);
        if (it != threads().end())
            s = it->second; // made earlier for a hook set from another thread
        else
            threads()[s->tid] = s;
        this_thread.state = s;
    }
    return this_thread.state;
}

// Finds a record but makes none: null means that the thread has not used windows and has not been
// hooked, or has ended. The shared pointer keeps the record valid even if the thread ends
// meanwhile.
std::shared_ptr<thread_state> thread_by_id(DWORD tid)
{
    wm_lock lock(wm_mutex);
    auto it = threads().find(tid);
    if (it == threads().end())
        return nullptr;
    return it->second;
}

// ---- trace -----------------------------------------------------------------

bool trace_enabled()
{
    // -1 means not looked up yet. The environment is read once, and the trace is off when the
    // variable is unset, empty or "0".
    static int on = -1;
    if (on < 0) {
        const char *v = getenv("VOLE_TRACE_MESSAGES");
        on = v && *v && strcmp(v, "0") != 0;
    }
    return on;
}

// Writes one line to standard error, with the thread's id and two spaces of indent for each
// procedure call in progress. Text beyond 511 characters is cut off by the buffer.
void trace_line(const char *format, ...)
{
    if (!trace_enabled())
        return;
    thread_state *t = current_thread().get();
    char line[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof(line), format, ap);
    va_end(ap);
    fprintf(stderr, "wm:%04lx: %*s%s\n", static_cast<unsigned long>(t->tid), t->send_depth * 2, "", line);
}

// The name for the trace, or an empty string for a message not in the table; the trace prints the
// number too, so such a line can still be read.
const char *message_name(UINT msg)
{
    static const struct {
        UINT msg;
        const char *name;
    } names[] = {
        {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"}, {WM_SETREDRAW, "WM_SETREDRAW"}, {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"}, {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"}, {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"}, {WM_QUIT, "WM_QUIT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_CANCELMODE, "WM_CANCELMODE"}, {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"}, {WM_SETFONT, "WM_SETFONT"},
        {WM_GETFONT, "WM_GETFONT"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NOTIFY, "WM_NOTIFY"},
        {WM_STYLECHANGING, "WM_STYLECHANGING"}, {WM_STYLECHANGED, "WM_STYLECHANGED"}, {WM_GETICON, "WM_GETICON"},
        {WM_SETICON, "WM_SETICON"}, {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_GETDLGCODE, "WM_GETDLGCODE"}, {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_TIMER, "WM_TIMER"},
        {WM_CHANGEUISTATE, "WM_CHANGEUISTATE"}, {WM_UPDATEUISTATE, "WM_UPDATEUISTATE"},
        {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"}, {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_IME_SETCONTEXT, "WM_IME_SETCONTEXT"}, {WM_QUERYNEWPALETTE, "WM_QUERYNEWPALETTE"},
        {DM_GETDEFID, "DM_GETDEFID"}, {DM_SETDEFID, "DM_SETDEFID"},
    };
    for (const auto &n : names)
        if (n.msg == msg)
            return n.name;
    return "";
}

namespace {

// The built-in procedures that exist in both character sets, each pair with its ANSI entry first
// and its wide entry second. Lock held.
std::vector<std::pair<WNDPROC, WNDPROC>> &dual_procs()
{
    static auto *v = new std::vector<std::pair<WNDPROC, WNDPROC>>;
    return *v;
}

// The entry of a built-in procedure for the caller's character set.
bool dual_entry(WNDPROC &proc, bool caller_unicode)
{
    wm_lock lock(wm_mutex);
    for (const auto &p : dual_procs())
        if (p.first == proc || p.second == proc) {
            proc = caller_unicode ? p.second : p.first;
            return true;
        }
    return false;
}

} // namespace

namespace {

// Handles that stand for a procedure of the other character set: what
// GetWindowLong(GWL_WNDPROC) gives a caller whose set is not the
// procedure's.  CallWindowProc translates through them; they are no
// addresses and must not be called directly.
const ULONG_PTR wrapper_base = 0xFFFF0000;

struct proc_wrapper {
    WNDPROC proc;
    bool unicode;
};

// The position in this list is the handle's value, so entries are only ever added: removing one
// would make later handles mean other procedures.
std::vector<proc_wrapper> &wrappers()
{
    static auto *v = new std::vector<proc_wrapper>;
    return *v;
}

} // namespace

// The value a caller is given for a window's procedure. A built-in one becomes the caller's own
// entry and one of the caller's set is given as it is; for the rest a wrapper handle is found or
// made.
LONG_PTR proc_for_caller(WNDPROC proc, bool proc_unicode, bool caller_unicode)
{
    if (!proc)
        return 0;
    if (dual_entry(proc, caller_unicode) || proc_unicode == caller_unicode)
        return reinterpret_cast<LONG_PTR>(proc);
    wm_lock lock(wm_mutex);
    auto &v = wrappers();
    // The same procedure and set give the same handle each time, so repeated queries do not
    // lengthen the list.
    size_t i = 0;
    while (i < v.size() && !(v[i].proc == proc && v[i].unicode == proc_unicode))
        i++;
    if (i == v.size()) {
        // The last index that fits is 0xFFFE, whose handle is 0xFFFFFFFF; one more would run past
        // the 32-bit range.
        if (i >= 0xFFFF)
            return reinterpret_cast<LONG_PTR>(proc); // no more wrappers: the address itself
        v.push_back({proc, proc_unicode});
    }
    // The first wrapper, index 0, becomes 0xFFFF0001; wrapper_base itself is never given out.
    return static_cast<LONG_PTR>(wrapper_base + i + 1);
}

// The reverse of proc_for_caller: a wrapper handle is replaced by the procedure and character set
// it stands for. Other values are left alone.
void resolve_proc(WNDPROC &proc, bool &unicode)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(proc);
    if (v <= wrapper_base)
        return;
    wm_lock lock(wm_mutex);
    // 0xFFFF0003 gives index 2. A value in this range that was never given out fails the test
    // below and stays as it is.
    size_t i = v - wrapper_base - 1;
    if (i < wrappers().size()) {
        proc = wrappers()[i].proc;
        unicode = wrappers()[i].unicode;
    }
}

void register_dual_proc(WNDPROC ansi, WNDPROC wide)
{
    wm_lock lock(wm_mutex);
    // Registering the same ANSI entry again changes nothing, so it may be done more than once.
    for (const auto &p : dual_procs())
        if (p.first == ansi)
            return;
    dual_procs().emplace_back(ansi, wide);
}

// The way into a window procedure for sent and dispatched messages and for CallWindowProc. It
// settles which entry to call and in which character set, then calls directly or through
// translate_call. Call it without the lock, since the procedure may run for any length of time and
// send messages itself.
LRESULT call_window_proc(WNDPROC proc, bool proc_unicode, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                         bool caller_unicode)
{
    if (!proc)
        return 0;
    // This comes first, as a wrapper handle is no address: it must be turned into a procedure,
    // with its real character set, before anything compares or calls it.
    resolve_proc(proc, proc_unicode);
    if (dual_entry(proc, caller_unicode))
        proc_unicode = caller_unicode;
    thread_state *t = current_thread().get();
    if (trace_enabled()) {
        char cls[64] = "";
        GetClassNameA(hwnd, cls, sizeof(cls));
        trace_line("%p %-14s %04x %-20s wp %08x lp %08lx%s", static_cast<void *>(hwnd), cls, msg, message_name(msg),
                   wp, static_cast<unsigned long>(lp), t->defproc_depth ? "  (from a default procedure)" : "");
    }
    // The mark of a default procedure belongs to the caller. It is cleared for the procedure
    // called, whose own messages do not come from a default procedure, and put back afterwards.
    int saved_defproc = t->defproc_depth;
    t->defproc_depth = 0;
    t->send_depth++;
    LRESULT r;
    if (proc_unicode == caller_unicode || !is_text_message(msg))
        r = proc(hwnd, msg, wp, lp);
    else
        r = translate_call(proc, proc_unicode, hwnd, msg, wp, lp);
    t->send_depth--;
    t->defproc_depth = saved_defproc;
    // Traced after send_depth is back, so the result stands at the same indent as the line of its
    // call.
    if (trace_enabled())
        trace_line("  -> %08lx", static_cast<unsigned long>(r));
    return r;
}

void process_incoming_sends()
{
    thread_state *self = current_thread().get();
    for (;;) {
        wm_lock lock(wm_mutex);
        if (self->incoming.empty())
            return;
        sent_message *sm = self->incoming.front();
        self->incoming.pop_front();
        wnd *w = find_wnd(sm->hwnd);
        if (!w) {
            sm->done = true;
            wm_notify();
            continue;
        }
        WNDPROC proc = w->proc;
        bool pu = w->unicode;
        self->receiving.push_back({sm, true});
        size_t frame = self->receiving.size() - 1;
        // The record lives on the sender's stack, which a sender that gives
        // up may leave once the lock is free: the call takes copies.
        sent_message call = *sm;
        lock.unlock();
        LRESULT r = call_window_proc(proc, pu, call.hwnd, call.msg, call.wparam, call.lparam, call.unicode);
        lock.lock();
        // A ReplyMessage inside the call answered already and cleared the
        // frame: the sender may be gone.
        if (self->receiving[frame].from_other) {
            sm->result = r;
            sm->done = true;
        }
        self->receiving.pop_back();
        wm_notify();
    }
}

LRESULT send_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    bool timed_out;
    return send_message_timeout(hwnd, msg, wp, lp, unicode, -1, timed_out);
}

LRESULT send_message_timeout(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode, int timeout_ms,
                             bool &timed_out)
{
    timed_out = false;
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return 0;
    if (w->tid == GetCurrentThreadId()) {
        WNDPROC proc = w->proc;
        bool pu = w->unicode;
        thread_state *self = w->thread.get();
        self->receiving.push_back({nullptr, false});
        lock.unlock();
        LRESULT r = call_window_proc(proc, pu, hwnd, msg, wp, lp, unicode);
        lock.lock();
        self->receiving.pop_back();
        return r;
    }
    std::shared_ptr<thread_state> target = w->thread;
    std::shared_ptr<thread_state> self = current_thread();
    if (!target || !target->alive)
        return 0;
    sent_message sm{hwnd, msg, wp, lp, unicode, 0, false, self};
    target->incoming.push_back(&sm);
    target->new_bits |= QS_SENDMESSAGE;
    // The sender's thread may end inside a procedure that it calls while it
    // waits: the record on its stack is then withdrawn, so the receiver
    // neither handles it later nor writes its answer into a dead stack.
    struct withdraw_unanswered {
        sent_message &sm;
        thread_state &target;
        ~withdraw_unanswered()
        {
            wm_lock lock(wm_mutex);
            if (sm.done)
                return;
            for (auto it = target.incoming.begin(); it != target.incoming.end(); ++it)
                if (*it == &sm) {
                    target.incoming.erase(it);
                    break;
                }
            for (thread_state::receive_frame &f : target.receiving)
                if (f.from_other == &sm)
                    f.from_other = nullptr;
        }
    } withdraw{sm, *target};
    wm_notify();
    // A send with a timeout gives up once it has passed: the record is
    // withdrawn on the way out, as for a sender that ends.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    while (!sm.done) {
        if (!self->incoming.empty()) {
            lock.unlock();
            process_incoming_sends();
            lock.lock();
            continue;
        }
        if (timeout_ms < 0) {
            wm_wait(lock);
            continue;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            return 0;
        }
        wm_wait(lock, static_cast<int>(left.count()));
    }
    return sm.result;
}

UINT input_bits(UINT message)
{
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        return QS_KEY;
    if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE)
        return QS_MOUSEMOVE;
    return QS_MOUSEBUTTON;
}

void post_to_thread(thread_state *t, const MSG &m)
{
    t->posted.push_back(m);
    t->new_bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    wm_notify();
}

void post_input(thread_state *t, const MSG &m)
{
    t->input.push_back(m);
    t->new_bits |= input_bits(m.message);
    wm_notify();
}

namespace {

// The top-level windows as they stand, for a broadcast.
std::vector<HWND> top_level_windows()
{
    wm_lock lock(wm_mutex);
    wnd *d = find_wnd(desktop_handle());
    // A copy, so windows may come and go while a broadcast walks through it.
    return d ? d->children : std::vector<HWND>();
}

// A broadcast: a send to each top-level window in turn, each wait for
// another thread bounded by `timeout_ms` (negative: none).
void broadcast(UINT msg, WPARAM wp, LPARAM lp, bool unicode, int timeout_ms)
{
    bool timed_out;
    for (HWND h : top_level_windows())
        if (IsWindow(h))
            send_message_timeout(h, msg, wp, lp, unicode, timeout_ms, timed_out);
}

LRESULT send_or_broadcast(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode)
{
    if (hwnd != HWND_BROADCAST)
        return send_message(hwnd, msg, wp, lp, unicode);
    broadcast(msg, wp, lp, unicode, -1);
    return 1;
}

// SendMessageTimeout: nonzero with the procedure's result, or 0 with the
// last error of a bad window or of the timeout.  A window of the calling
// thread is called directly, and the timeout does not apply; a broadcast
// waits for each window in turn.
LRESULT send_with_timeout(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT timeout, PDWORD_PTR result, bool unicode)
{
    int ms = timeout > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(timeout);
    bool timed_out = false;
    if (hwnd == HWND_BROADCAST) {
        broadcast(msg, wp, lp, unicode, ms);
        if (result)
            *result = 1;
        return 1;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LRESULT r = send_message_timeout(hwnd, msg, wp, lp, unicode, ms, timed_out);
    if (timed_out) {
        SetLastError(ERROR_TIMEOUT);
        return 0;
    }
    if (result)
        *result = static_cast<DWORD_PTR>(r);
    return 1;
}

BOOL post_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The time is taken once, so all copies of a broadcast carry the same one.
    MSG m = {hwnd, msg, wp, lp, GetTickCount(), {0, 0}};
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : top_level_windows()) {
            // Taken anew for each window; one that has gone since the list was made, or whose
            // thread has ended, is passed over.
            wm_lock lock(wm_mutex);
            wnd *w = find_wnd(h);
            if (w && w->thread && w->thread->alive) {
                m.hwnd = h;
                post_to_thread(w->thread.get(), m);
            }
        }
        return TRUE;
    }
    // Without a window the message goes to the caller's own queue.
    if (!hwnd) {
        std::shared_ptr<thread_state> self = current_thread();
        wm_lock lock(wm_mutex);
        post_to_thread(self.get(), m);
        return TRUE;
    }
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return FALSE;
    if (!w->thread || !w->thread->alive) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    post_to_thread(w->thread.get(), m);
    return TRUE;
}

// One look at the queue: sent messages are handled, a posted message,
// WM_QUIT or WM_PAINT is returned.
bool peek_once(MSG *out, HWND hwnd, UINT first, UINT last, UINT remove)
{
    process_incoming_sends();
    thread_state *self = current_thread().get();
    cook_mouse_input(self);
    wm_lock lock(wm_mutex);
    // Whatever waits now has been seen: it is no longer new.
    self->new_bits = 0;
    for (auto it = self->posted.begin(); it != self->posted.end(); ++it) {
        if (!matches_filter(*it, hwnd, first, last))
            continue;
        MSG m = *it;
        if (remove & PM_REMOVE)
            self->posted.erase(it);
        self->message_time = m.time;
        if (out)
            *out = m;
        return true;
    }
    // Input: the key state follows the key messages as they are taken.
    for (auto it = self->input.begin(); it != self->input.end(); ++it) {
        if (!matches_filter(*it, hwnd, first, last))
            continue;
        MSG m = *it;
        if (remove & PM_REMOVE) {
            self->input.erase(it);
            note_key_message(self, m);
        }
        self->message_time = m.time;
        if (out)
            *out = m;
        return true;
    }
    // WM_QUIT comes whatever the filter asks for.
    if (self->quit) {
        MSG m = {nullptr, WM_QUIT, static_cast<WPARAM>(self->quit_code), 0, GetTickCount(), {0, 0}};
        if (remove & PM_REMOVE)
            self->quit = false;
        if (out)
            *out = m;
        return true;
    }
    if (range_has(WM_PAINT, first, last) && hwnd != reinterpret_cast<HWND>(-1)) {
        HWND p = window_to_paint(self->tid, hwnd);
        if (p) {
            MSG m = {p, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
            if (out)
                *out = m;
            return true;
        }
    }
    return false;
}

bool hook_matches(const hook_entry &h, int id) { return !h.dead && h.id == id; }

// The chain of hooks of one kind seen from the calling thread.
std::vector<std::shared_ptr<hook_entry>> hook_chain(int id)
{
    std::vector<std::shared_ptr<hook_entry>> chain;
    thread_state *self = current_thread().get();
    wm_lock lock(wm_mutex);
    // The thread's own hooks come before the global ones, and within each list the newest is
    // first, because set_hook inserts at the front. The entries are shared, so one that is removed
    // during the call stays valid memory.
    for (auto &h : self->hooks)
        if (hook_matches(*h, id))
            chain.push_back(h);
    for (auto &h : global_hooks())
        if (hook_matches(*h, id))
            chain.push_back(h);
    return chain;
}

// The record for HCBT_CREATEWND with the translated creation record that it points to, kept
// together so both last as long as the hook's call.
struct cbt_create_a {
    CBT_CREATEWNDA cbt;
    a_cs_holder cs;
};
struct cbt_create_w {
    CBT_CREATEWNDW cbt;
    w_cs_holder cs;
};

// The hook calls running on this thread, innermost last: the chain as it
// stood when the call began, where in it the running hook is, and the
// caller's character set.  CallNextHookEx goes on from there, so a hook
// that removes itself still passes the call on.
struct hook_call {
    std::vector<std::shared_ptr<hook_entry>> chain;
    size_t index;
    bool unicode;
};
thread_local std::vector<hook_call *> hook_stack;

LRESULT call_one_hook(hook_call &call, int code, WPARAM wp, LPARAM lp)
{
    const std::shared_ptr<hook_entry> &h = call.chain[call.index];
    bool unicode = call.unicode;
    if (trace_enabled())
        trace_line("hook %d code %d wp %08x lp %08lx", h->id, code, wp, static_cast<unsigned long>(lp));
    // Pushed before the hook runs and popped after it: CallNextHookEx, called from inside, takes
    // its place in the chain from the top of this stack.
    hook_stack.push_back(&call);
    LRESULT r;
    // Of all hook calls only this one is translated, as its lParam leads to the window's title and
    // class name. The rest get their arguments unchanged.
    if (h->id == WH_CBT && code == HCBT_CREATEWND && lp && h->unicode != unicode) {
        if (h->unicode) {
            const CBT_CREATEWNDA *a = reinterpret_cast<const CBT_CREATEWNDA *>(lp);
            cbt_create_w w;
            cs_to_w(a->lpcs, w.cs);
            w.cbt.lpcs = &w.cs.cs;
            w.cbt.hwndInsertAfter = a->hwndInsertAfter;
            r = h->proc(code, wp, reinterpret_cast<LPARAM>(&w.cbt));
            // The hook saw a copy, so the position, size and style it may have set are written
            // back to the creator's record.
            copy_back_cs(a->lpcs, &w.cs.cs);
        } else {
            const CBT_CREATEWNDW *w = reinterpret_cast<const CBT_CREATEWNDW *>(lp);
            cbt_create_a a;
            cs_to_a(w->lpcs, a.cs);
            a.cbt.lpcs = &a.cs.cs;
            a.cbt.hwndInsertAfter = w->hwndInsertAfter;
            r = h->proc(code, wp, reinterpret_cast<LPARAM>(&a.cbt));
            copy_back_cs(w->lpcs, &a.cs.cs);
        }
    } else {
        r = h->proc(code, wp, lp);
    }
    hook_stack.pop_back();
    return r;
}


} // namespace

// Lets a caller find out beforehand whether call_hooks would call anything for this thread.
bool has_hooks(int id) { return !hook_chain(id).empty(); }

// Calls only the first hook of the chain, the newest of the thread's own if it has one. The others
// run only if that hook calls CallNextHookEx. Without hooks the answer is 0.
LRESULT call_hooks(int id, int code, WPARAM wp, LPARAM lp, bool unicode)
{
    auto chain = hook_chain(id);
    if (chain.empty())
        return 0;
    // The record lives here on the stack until the whole chain has returned, which is why
    // hook_stack can hold a plain pointer to it.
    hook_call call{chain, 0, unicode};
    return call_one_hook(call, code, wp, lp);
}

extern "C" {

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return send_or_broadcast(hwnd, msg, wp, lp, false);
}

LRESULT WINAPI SendMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return send_or_broadcast(hwnd, msg, wp, lp, true);
}

LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT, UINT timeout, PDWORD_PTR result)
{
    return send_with_timeout(hwnd, msg, wp, lp, timeout, result, false);
}

LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT, UINT timeout, PDWORD_PTR result)
{
    return send_with_timeout(hwnd, msg, wp, lp, timeout, result, true);
}

// A queued message does not record a character set. The set is chosen when it is dispatched, by
// DispatchMessageA or DispatchMessageW.
BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return post_message(hwnd, msg, wp, lp); }
BOOL WINAPI PostMessageW(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return post_message(hwnd, msg, wp, lp); }

BOOL WINAPI PostThreadMessageA(DWORD tid, UINT msg, WPARAM wp, LPARAM lp)
{
    // For the calling thread a record is made if need be, so a thread can post to itself before
    // its first look at the queue. Another thread must already have one.
    std::shared_ptr<thread_state> t = tid == GetCurrentThreadId() ? current_thread() : thread_by_id(tid);
    wm_lock lock(wm_mutex);
    if (!t || !t->alive) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    MSG m = {nullptr, msg, wp, lp, GetTickCount(), {0, 0}};
    post_to_thread(t.get(), m);
    return TRUE;
}

BOOL WINAPI PostThreadMessageW(DWORD tid, UINT msg, WPARAM wp, LPARAM lp)
{
    return PostThreadMessageA(tid, msg, wp, lp);
}

void WINAPI PostQuitMessage(int code)
{
    std::shared_ptr<thread_state> self = current_thread();
    wm_lock lock(wm_mutex);
    self->quit = true;
    self->quit_code = code;
    self->new_bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    wm_notify();
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    return peek_once(msg, hwnd, first, last, remove) ? TRUE : FALSE;
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    return PeekMessageA(msg, hwnd, first, last, remove);
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // Errors give -1, which is not FALSE: a loop that merely tests for nonzero goes on after
        // one.
        return -1;
    }
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    thread_state *self = current_thread().get();
    // peek_once runs without the lock, as it may call procedures. If it finds nothing, the queues
    // are tested again under the lock before sleeping, so a message posted in between is not slept
    // through. Messages that the filter leaves out stay queued; the wait is then 50 ms at most
    // before the next look.
    for (;;) {
        if (peek_once(msg, hwnd, first, last, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        wm_lock lock(wm_mutex);
        // Sleep until something arrives; whatever it is, look again.
        if (self->incoming.empty() && self->posted.empty() && self->input.empty() && self->mouse.empty() &&
            !self->quit)
            wm_wait(lock);
        else if (!self->incoming.empty())
            continue;
        else
            wm_wait(lock, 50);
    }
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last) { return GetMessageA(msg, hwnd, first, last); }

BOOL WINAPI WaitMessage(void)
{
    thread_state *self = current_thread().get();
    process_incoming_sends();
    wm_lock lock(wm_mutex);
    // Messages already queued do not end the wait, only additional ones: with 2 waiting at the
    // call, it goes on until there are 3, or until a send, a quit or a window to paint turns up.
    size_t seen = self->posted.size() + self->input.size() + self->mouse.size();
    while (self->incoming.empty() && self->posted.size() + self->input.size() + self->mouse.size() <= seen &&
           !self->quit &&
           !window_to_paint(self->tid, nullptr))
        wm_wait(lock);
    return TRUE;
}

// Waits for the handles or for a kind of message in the mask, whichever comes first. Handles are
// polled with a timeout of 0, between short sleeps on the queue's lock.
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL wait_all, DWORD ms, DWORD mask)
{
    thread_state *self = current_thread().get();
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (count) {
            DWORD r = WaitForMultipleObjects(count, handles, wait_all, 0);
            // Anything but a timeout ends the wait, so a failure is returned to the caller as
            // well.
            if (r != WAIT_TIMEOUT)
                return r;
        }
        {
            wm_lock lock(wm_mutex);
            // The index after the last handle stands for messages: with 3 handles the answer is
            // WAIT_OBJECT_0 + 3. The message itself stays in the queue.
            if (queue_has(self, mask) || ((mask & QS_PAINT) && window_to_paint(self->tid, nullptr)))
                return WAIT_OBJECT_0 + count;
            if (ms != INFINITE) {
                auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start).count();
                // Tested after the handles and the queue, so ms 0 still gives each of them one
                // look before the timeout.
                if (elapsed >= static_cast<long long>(ms))
                    return WAIT_TIMEOUT;
            }
            // Kernel objects do not wake this lock: look again soon.
            wm_wait(lock, count ? 2 : 20);
        }
    }
}

DWORD WINAPI GetQueueStatus(UINT flags)
{
    thread_state *self = current_thread().get();
    wm_lock lock(wm_mutex);
    DWORD now = waiting_bits(self);
    if (window_to_paint(self->tid, nullptr))
        now |= QS_PAINT;
    now &= flags;
    // The low word: the asked kinds that arrived since the last look and
    // still wait; asking makes them no longer new.
    DWORD added = now & self->new_bits;
    self->new_bits &= ~flags;
    return MAKELONG(added, now);
}

BOOL WINAPI InSendMessage(void)
{
    thread_state *self = current_thread().get();
    wm_lock lock(wm_mutex);
    // Only the innermost call counts. cross_thread is kept apart from from_other so that the
    // answer stays yes after ReplyMessage has cleared the sender.
    return !self->receiving.empty() && self->receiving.back().cross_thread;
}

// The kind of the send being handled: from another thread, and whether
// its sender has been answered (ReplyMessage) and no longer waits.
DWORD WINAPI InSendMessageEx(LPVOID)
{
    thread_state *self = current_thread().get();
    wm_lock lock(wm_mutex);
    if (self->receiving.empty() || !self->receiving.back().cross_thread)
        return ISMEX_NOSEND;
    return self->receiving.back().from_other ? ISMEX_SEND : ISMEX_SEND | ISMEX_REPLIED;
}

// Lets the sender go on before the procedure has finished. It works once for each message: a
// second call finds no sender in the frame and returns FALSE, as does a call inside a message from
// the same thread.
BOOL WINAPI ReplyMessage(LRESULT result)
{
    thread_state *self = current_thread().get();
    wm_lock lock(wm_mutex);
    if (self->receiving.empty() || !self->receiving.back().from_other)
        return FALSE;
    sent_message *sm = self->receiving.back().from_other;
    sm->result = result;
    sm->done = true;
    // The sender's record may vanish as soon as the lock is released; with the pointer cleared,
    // process_incoming_sends does not write the procedure's later result into it.
    self->receiving.back().from_other = nullptr;
    wm_notify();
    return TRUE;
}

// The time of the last posted or input message that a look at the queue found. WM_QUIT and
// WM_PAINT, made on the spot, do not change it.
DWORD WINAPI GetMessageTime(void) { return current_thread()->message_time; }
DWORD WINAPI GetMessagePos(void) { return 0; }

static LRESULT dispatch(const MSG *msg, bool unicode)
{
    if (!msg)
        return 0;
    // The lParam of a WM_TIMER names a timer procedure only when a live
    // timer has it; anything else may post any value there, so it is never
    // called.  There are no timers (SetTimer) yet: such a message is
    // dropped.
    if (msg->message == WM_TIMER && msg->lParam)
        return 0;
    if (!msg->hwnd)
        return 0;
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(msg->hwnd);
    if (!w)
        return 0;
    if (w->tid != GetCurrentThreadId()) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return 0;
    }
    WNDPROC proc = w->proc;
    bool pu = w->unicode;
    lock.unlock();
    LRESULT r = call_window_proc(proc, pu, msg->hwnd, msg->message, msg->wParam, msg->lParam, unicode);
    if (msg->message == WM_PAINT) {
        // A procedure that did not validate is not asked again and again.
        lock.lock();
        wnd *p = find_wnd(msg->hwnd);
        if (p && p->update_pending && !p->in_paint)
            validate_window(p);
    }
    return r;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg) { return dispatch(msg, false); }
LRESULT WINAPI DispatchMessageW(const MSG *msg) { return dispatch(msg, true); }

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!proc)
        return 0;
    // The procedure is taken to be of the caller's own set. Text is translated only when `proc`
    // turns out to be a wrapper handle for a procedure of the other set.
    return call_window_proc(proc, false, hwnd, msg, wp, lp, false);
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!proc)
        return 0;
    return call_window_proc(proc, true, hwnd, msg, wp, lp, true);
}

// ---- hooks ------------------------------------------------------------------

static HHOOK set_hook(int id, HOOKPROC proc, HINSTANCE module, DWORD tid, bool unicode)
{
    if (id < WH_MIN || id > WH_MAX) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (!proc) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    // A hook for all threads must name its module; a hook for a single thread need not.
    if (!tid && !module) {
        SetLastError(ERROR_HOOK_NEEDS_HMOD);
        return nullptr;
    }
    std::shared_ptr<thread_state> target;
    if (tid) {
        if (tid == GetCurrentThreadId())
            target = current_thread();
        else {
            target = thread_by_id(tid);
            if (!target) {
                // A thread that has not used windows yet.
                wm_lock lock(wm_mutex);
                target = std::make_shared<thread_state>();
                target->tid = tid;
                threads()[tid] = target;
            }
        }
    }
    wm_lock lock(wm_mutex);
    auto h = std::make_shared<hook_entry>();
    h->handle = reinterpret_cast<HHOOK>(next_hook);
    next_hook += 4;
    h->id = id;
    h->proc = proc;
    h->unicode = unicode;
    // The newest goes to the front and is called first.
    if (target)
        target->hooks.insert(target->hooks.begin(), h);
    else
        global_hooks().insert(global_hooks().begin(), h);
    return h->handle;
}

HHOOK WINAPI SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE module, DWORD tid)
{
    return set_hook(id, proc, module, tid, false);
}

HHOOK WINAPI SetWindowsHookExW(int id, HOOKPROC proc, HINSTANCE module, DWORD tid)
{
    return set_hook(id, proc, module, tid, true);
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook)
{
    wm_lock lock(wm_mutex);
    // Removes the hook from one list if it is there. It is also marked dead, since a chain already
    // being walked holds the entry and must skip it.
    auto drop = [hook](std::vector<std::shared_ptr<hook_entry>> &list) {
        for (size_t i = 0; i < list.size(); i++)
            if (list[i]->handle == hook && !list[i]->dead) {
                list[i]->dead = true;
                list.erase(list.begin() + i);
                return true;
            }
        return false;
    };
    // The handle does not tell which list its hook is in, so the global list is searched and then
    // each thread's.
    if (drop(global_hooks()))
        return TRUE;
    for (auto &t : threads())
        if (drop(t.second->hooks))
            return TRUE;
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
}

LRESULT WINAPI CallNextHookEx(HHOOK, int code, WPARAM wp, LPARAM lp)
{
    // The running hook decides the kind and the place in the chain; the
    // handle passed in is only the caller's note of it.
    if (hook_stack.empty())
        return 0;
    const hook_call &current = *hook_stack.back();
    for (size_t i = current.index + 1; i < current.chain.size(); i++) {
        bool dead;
        {
            wm_lock lock(wm_mutex);
            dead = current.chain[i]->dead;
        }
        if (!dead) {
            // The record passed on is the one the running hook was given,
            // in its own character set: the next hook's translation, and
            // the copy back of its changes, start from there.
            hook_call next{current.chain, i, current.chain[current.index]->unicode};
            return call_one_hook(next, code, wp, lp);
        }
    }
    return 0;
}

} // extern "C"
