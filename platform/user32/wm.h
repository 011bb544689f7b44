// Internals of the window manager of the user32 stand-in.  The rules it
// follows are written down in docs/window-manager.md.
//
// Locking: one recursive lock (wm_lock) guards the window, class, menu and
// hook tables and every thread's queue.  It is never held while a window
// procedure or a hook runs: callers copy what they need, unlock, call.
// A destroyed window's record is freed, so a pointer taken under the lock
// is good only until the lock is given up: look the handle up again after.
#ifndef VOLE_USER32_WM_H
#define VOLE_USER32_WM_H

#include <windows.h>

#include "layer_coords.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef std::u16string wstring16;

// A recursive lock that a wait releases completely, however deeply the
// waiting thread holds it, so that no wait can block the other threads.
class wm_mutex_type {
public:
    void lock();
    void unlock();

private:
    friend void wm_wait(std::unique_lock<wm_mutex_type> &, int);
    std::mutex inner_;
    std::atomic<unsigned long> owner_{0};
    int depth_ = 0;
};

extern wm_mutex_type wm_mutex;
typedef std::unique_lock<wm_mutex_type> wm_lock;
// Waits for wm_notify, or at most `ms` milliseconds when it is not negative.
void wm_wait(wm_lock &lock, int ms = -1);
void wm_notify();

// ---- user handles -----------------------------------------------------------

// The kinds of object in the user handle table (handles.cpp).
enum class user_kind : unsigned char { none, window, menu, icon };

// A handle that no object ever had before, or null with
// ERROR_NO_MORE_USER_HANDLES.  Lock held, as for the three below.
HANDLE alloc_user_handle(user_kind kind, void *object);
// The object of a handle when it is live and of that kind, else null.
void *user_object(HANDLE handle, user_kind kind);
void free_user_handle(HANDLE handle);
// The slots of the table, for a walk over every object of a kind.
size_t user_slot_count();
void *user_slot_object(size_t index, user_kind kind);
size_t user_object_count();

// ---- classes -------------------------------------------------------------

enum class class_kind { local, global, system };

struct wnd_class {
    wstring16 name;
    ATOM atom = 0;
    class_kind kind = class_kind::local;
    UINT style = 0;
    WNDPROC proc = nullptr;  // as registered
    WNDPROC proc_a = nullptr; // system classes: the A and W procedures
    WNDPROC proc_w = nullptr;
    bool unicode = false;
    int cls_extra = 0;
    int wnd_extra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON icon_small = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menu_a;
    wstring16 menu_w;
    ULONG_PTR menu_id = 0; // an integer menu name
    std::vector<BYTE> extra;
    int windows = 0;
    bool dead = false;
};

// The class for a window being created (CreateWindowEx lookup rules).
wnd_class *class_for_create(const wstring16 &name, ATOM atom, HINSTANCE instance);
// The user32 module's instance handle, which owns the system classes.
HINSTANCE user32_instance();
void register_system_classes();
// The procedure a new window of a class starts with, and its kind.
void class_start_proc(const wnd_class *c, bool creator_unicode, WNDPROC &proc, bool &unicode);

// ---- windows -------------------------------------------------------------

struct thread_state;

// The state a control procedure keeps for its window (see controls.h).
struct control_state {
    virtual ~control_state() = default;
    // Draws the control's face in WM_PAINT, with the brush its parent
    // chose (WM_CTLCOLOR*) and the colours it left in the context.
    virtual void paint(HWND, HDC, HBRUSH) {}
    HFONT font = nullptr; // WM_SETFONT
};

struct dialog_info {
    UINT def_id = 0;
    HWND saved_focus = nullptr;
    LONG_PTR msg_result = 0;
    LONG_PTR dlg_proc = 0;
    LONG_PTR user = 0;
    // A dialog made from a template (dialog_box.cpp): its base units and
    // font, and for a modal one whether EndDialog was called, with what,
    // and the owner it disabled.
    int base_x = 0, base_y = 0;
    HFONT font = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    HWND disabled_owner = nullptr;
};

struct wnd {
    HWND handle = nullptr;
    std::shared_ptr<thread_state> thread;
    DWORD tid = 0;
    wnd_class *cls = nullptr;
    WNDPROC proc = nullptr;
    bool unicode = false;
    DWORD style = 0;
    DWORD ex_style = 0;
    UINT_PTR id = 0;      // control id of a child
    HMENU menu = nullptr; // menu bar of a top-level window
    HINSTANCE instance = nullptr;
    wstring16 text;
    LONG_PTR user_data = 0;
    std::vector<BYTE> extra;
    HWND parent = nullptr; // tree parent: the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children; // Z order, top first
    RECT window_rect = {};      // in the parent's client coordinates
    RECT client_rect = {};      // in the parent's client coordinates
    bool need_size = false;     // WM_SIZE/WM_MOVE still owed (first show)
    bool created = false;       // WM_NCCREATE has been sent
    // While WM_NCCREATE is under way: the title pointer of the creation
    // record as CreateWindowEx took it, and of the translated copy given to
    // a procedure of the other character set, each with its character set.
    // DefWindowProc reads the title by these, whichever of DefWindowProcA
    // and DefWindowProcW the procedure called.
    struct creation_title {
        const void *text = nullptr;
        bool unicode = false;
    } creation_titles[2];
    bool destroying = false;
    bool update_pending = false; // a WM_PAINT is owed
    RECT update_rect = {};       // the update region's bounds, client coordinates, while one is owed
    bool erase_pending = false;
    bool ncpaint_pending = false;
    bool in_paint = false;
    HICON icons[2] = {};
    std::shared_ptr<control_state> control; // freed with the window
    dialog_info dialog;
    bool is_dialog = false; // DefDlgProc has seen it
};

// Window of a handle, or null (no last error set).  Lock held.
wnd *find_wnd(HWND handle);
// Same, setting ERROR_INVALID_WINDOW_HANDLE when the handle is not a window.
wnd *get_wnd(HWND handle);
HWND desktop_handle();
bool is_desktop(HWND handle);
// A child in the window tree sense: WS_CHILD without WS_POPUP.
inline bool is_child_style(DWORD style) { return (style & (WS_CHILD | WS_POPUP)) == WS_CHILD; }
// Whether the window and all its ancestors are visible.  Lock held.
bool visible_chain(wnd *w);
// Empties the update region: neither WM_PAINT nor erasing is owed.  Lock
// held.
void validate_window(wnd *w);
// Top-level ancestor (child of the desktop) of a window.  Lock held.
HWND root_of(HWND handle);
// Removes a window from its parent's child list; puts it (new or already
// there) after `after` (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST or a sibling) by the Z-order rules of zorder.cpp.  Lock
// held, as for the rest of the Z order.
void unlink_window(wnd *w);
void link_window(wnd *w, HWND after);
// Whether link_window(w, after) would change nothing.
bool already_placed(wnd *w, HWND after);
// The live shell window, or null; a window that goes stops being it.
HWND shell_window();
void forget_shell_window(HWND hwnd);
// CreateWindowEx's work on its creation record, in the caller's
// character set: an MDI child goes through create_mdi_child (mdi.cpp),
// which makes the record an MDI child's and calls create_mdi_window, the
// creation itself.
HWND create_window_from(CREATESTRUCTW &cs, bool unicode, const wstring16 &class_name, ATOM atom);
HWND create_mdi_child(CREATESTRUCTW &cs, bool unicode, const wstring16 &class_name, ATOM atom);
HWND create_mdi_window(CREATESTRUCTW &cs, bool unicode, const wstring16 &class_name, ATOM atom);
// Destroys every window of the calling thread (thread exit).
void destroy_thread_windows(DWORD tid);

// Window text as stored.
wstring16 window_text(HWND handle);
// Replaces the stored text, sending nothing (the controls' own edits).
void store_window_text(HWND handle, const wstring16 &text);
// Records the title pointer of a translated creation record (see
// wnd::creation_titles).
void note_creation_title(HWND handle, const void *text, bool unicode);

// ---- threads and messages ------------------------------------------------

struct sent_message {
    HWND hwnd;
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
    bool unicode;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<thread_state> sender;
};

struct hook_entry {
    HHOOK handle;
    int id;
    HOOKPROC proc;
    bool unicode;
    bool dead = false;
};

struct thread_state {
    DWORD tid = 0;
    bool alive = true;
    std::deque<MSG> posted;
    std::deque<MSG> input; // keyboard input, taken after the posted messages
    std::deque<sent_message *> incoming;
    bool quit = false;
    int quit_code = 0;
    // The QS_ kinds that arrived since the thread last looked at its queue
    // (GetQueueStatus's low word).
    UINT new_bits = 0;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    std::vector<std::shared_ptr<hook_entry>> hooks; // most recent first
    // The sends being handled, innermost last: a message from another
    // thread (null once answered by ReplyMessage), or null for a send of
    // this thread.
    struct receive_frame {
        sent_message *from_other = nullptr;
        bool cross_thread = false;
    };
    std::vector<receive_frame> receiving;
    int send_depth = 0;                              // nesting, for the trace
    int defproc_depth = 0;                           // inside DefWindowProc, for the trace
    DWORD message_time = 0;
    bool activating = false;
    // The key state as of the key messages this thread has taken from its
    // queue (GetKeyState): bit 7 down, bit 0 toggled.
    BYTE key_state[256] = {};
    // The person's mouse events from the display, for a top-level window
    // of this thread (message, screen point, buttons and keys, time), made
    // into the window manager's mouse messages when the queue is looked at
    // (mouse.cpp); and the last button press, for double clicks.
    std::deque<MSG> mouse;
    MSG last_press = {};
};

// The calling thread's state (made on first use).
std::shared_ptr<thread_state> current_thread();
std::shared_ptr<thread_state> thread_by_id(DWORD tid);

// Sends a message by the real path: directly on the window's own thread,
// through its queue from another.  `unicode` is the caller's character set.
LRESULT send_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode);
// The same with a bound on the wait for another thread (negative: none);
// `timed_out` tells whether the send gave up, its result then 0.
LRESULT send_message_timeout(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode, int timeout_ms,
                             bool &timed_out);
// A built-in procedure with an ANSI and a wide entry: a call through either
// takes the entry of the caller's character set, with no translation.
void register_dual_proc(WNDPROC ansi, WNDPROC wide);
// The value that GetWindowLong(GWL_WNDPROC) and GetClassLong(GCL_WNDPROC)
// give a caller of one character set: the procedure itself, or a wrapper
// handle when the procedure is of the other set.
LONG_PTR proc_for_caller(WNDPROC proc, bool proc_unicode, bool caller_unicode);
// Replaces a wrapper handle by the procedure and set it stands for.
void resolve_proc(WNDPROC &proc, bool &unicode);
// Calls a procedure of either kind with the translation of text messages.
LRESULT call_window_proc(WNDPROC proc, bool proc_unicode, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                         bool caller_unicode);
// Handles the sends that other threads made to this one.
void process_incoming_sends();
// Calls the thread's hooks of one kind; the CBT hook result.
LRESULT call_hooks(int id, int code, WPARAM wp, LPARAM lp, bool unicode);
bool has_hooks(int id);
// The trace switch, and a trace line with the current nesting.
bool trace_enabled();
void trace_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
const char *message_name(UINT msg);
void post_to_thread(thread_state *t, const MSG &m);
// Appends a message to the thread's input queue.
// The QS_ bit of an input message: QS_KEY, QS_MOUSEMOVE or QS_MOUSEBUTTON.
UINT input_bits(UINT message);
void post_input(thread_state *t, const MSG &m);
// A visible window of the thread that owes a WM_PAINT: `filter` or one of
// its descendants when `filter` is given.  Lock held.
HWND window_to_paint(DWORD tid, HWND filter);

// ---- coordinates ------------------------------------------------------------

// Every window rectangle the manager keeps, window or client, has its left
// and top within -32768...32767 and its width and height within 0...32767,
// whatever a caller or a procedure asked for (see "Coordinates" in
// docs/window-manager.md).  So no edge overflows, no rectangle is inverted,
// and sums and differences of a few of them fit an int.
inline int window_coord(long long v)
{
    return v < LAYER_WINDOW_COORD_MIN ? LAYER_WINDOW_COORD_MIN
           : v > LAYER_WINDOW_COORD_MAX ? LAYER_WINDOW_COORD_MAX
                                        : static_cast<int>(v);
}
inline int window_size(long long v)
{
    return v < 0 ? 0 : v > LAYER_WINDOW_SIZE_MAX ? LAYER_WINDOW_SIZE_MAX : static_cast<int>(v);
}
// The rectangle of a place and a size, each brought into its range.
inline RECT window_box(long long x, long long y, long long cx, long long cy)
{
    int left = window_coord(x), top = window_coord(y);
    return RECT{left, top, left + window_size(cx), top + window_size(cy)};
}
// A rectangle a procedure gave back, brought into the ranges the same way:
// its left and top as the place, its width and height as the size.
inline RECT window_box(const RECT &r)
{
    return window_box(r.left, r.top, static_cast<long long>(r.right) - r.left,
                      static_cast<long long>(r.bottom) - r.top);
}

// ---- positions, activation, focus ----------------------------------------

BOOL set_window_pos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL show_window(HWND hwnd, int cmd);
// Makes `hwnd` (a top-level window, or null) the active window of its thread.
bool activate_window(HWND hwnd, bool mouse);
// Picks and activates another window after `hwnd` stops being active.
void activate_other(HWND hwnd);
HWND set_focus_window(HWND hwnd, bool with_hook);
// Frame sizes of a window of these styles, and whether it has a menu bar.
void frame_insets(DWORD style, DWORD ex_style, bool menu, RECT &insets);
// Paints a window's frame and background synchronously (top-level show).
void paint_now(HWND hwnd, bool frame, bool erase);
// The creation's own show of a top-level window made with WS_VISIBLE.
void show_new_window(HWND hwnd);
void send_parent_notify(HWND hwnd, UINT event);
void default_minmax(wnd *w, MINMAXINFO &mmi);

// ---- menus ----------------------------------------------------------------

bool menu_valid(HMENU menu);
void destroy_menu_tree(HMENU menu);

// ---- text -----------------------------------------------------------------

wstring16 widen(const char *s, int length = -1);
std::string narrow(const WCHAR *s, int length = -1);
wstring16 wstr(const WCHAR *s);
// Copies text into a caller's buffer of `size` characters with the
// terminator; returns the characters copied.
int copy_out_a(const wstring16 &text, char *buffer, int size);
int copy_out_w(const wstring16 &text, WCHAR *buffer, int size);

// ---- keyboard ---------------------------------------------------------------

// The mouse: queues one of the person's mouse events for the thread of the
// top-level window it happened in (any thread), and makes the queued ones
// into mouse messages in the thread's input queue (its own thread, lock
// not held): hit testing, mouse activation, double clicks.
void post_raw_mouse(HWND top, UINT message, POINT screen, WPARAM keys, DWORD time);
void cook_mouse_input(thread_state *self);

// Brings the thread's key state up to date with a key message it has just
// taken from its queue.
void note_key_message(thread_state *t, const MSG &m);

// ---- dialog manager and controls ---------------------------------------------

// The next or previous control for TAB (tab stops) or the arrow keys
// (groups), by the rules in docs/window-manager.md.  `from_end` starts a
// previous search after the last control, as shift-TAB with no focus does.
HWND next_dialog_item(HWND dialog, HWND control, bool previous, bool tab, bool from_end = false);
// The dialog base units of the system font (8 x 16).
void system_base_units(int &x, int &y);
// Gives a control (or the dialog) the focus the dialog way: the control is
// asked for its dialog code, and an edit control gets its text selected.
void dialog_set_focus(HWND target, bool unicode);
// The window procedures of the control classes, both entries of each.
LRESULT WINAPI button_proc_a(HWND, UINT, WPARAM, LPARAM);
LRESULT WINAPI button_proc_w(HWND, UINT, WPARAM, LPARAM);
LRESULT WINAPI static_proc_a(HWND, UINT, WPARAM, LPARAM);
LRESULT WINAPI static_proc_w(HWND, UINT, WPARAM, LPARAM);
LRESULT WINAPI edit_proc_a(HWND, UINT, WPARAM, LPARAM);
LRESULT WINAPI edit_proc_w(HWND, UINT, WPARAM, LPARAM);
LRESULT WINAPI listbox_proc_a(HWND, UINT, WPARAM, LPARAM);
LRESULT WINAPI listbox_proc_w(HWND, UINT, WPARAM, LPARAM);
LRESULT WINAPI mdi_client_proc_a(HWND, UINT, WPARAM, LPARAM);
LRESULT WINAPI mdi_client_proc_w(HWND, UINT, WPARAM, LPARAM);

// An icon's image at cx x cy pixels of 0xAARRGGBB, top row first (draw.cpp).
bool icon_argb(HICON icon, int cx, int cy, std::vector<DWORD> &out);

// ---- the non-client area (nonclient.cpp) ---------------------------------------

// Draws a visible window's frame, caption (with `title`) and client edge;
// `active` is -1 for the window's own state.  Sends nothing.
void draw_nonclient(HWND hwnd, const wstring16 &title, int active);
// The caption button at a screen point (HTCLOSE, HTMAXBUTTON, HTMINBUTTON,
// HTSYSMENU), or 0.
int caption_button_hit(HWND hwnd, POINT screen);
// DefWindowProc's WM_NCLBUTTONDOWN and WM_NCLBUTTONUP on caption buttons.
bool nonclient_button(HWND hwnd, UINT msg, WPARAM hit, LPARAM lp, bool unicode);

// ---- default procedures -----------------------------------------------------

LRESULT def_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode);
LRESULT def_dlg_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool unicode);
// Metrics of the fixed screen.
int metric(int index);
// The work area (SPI_GETWORKAREA), read without loading the settings.
RECT current_work_area();
// The metrics that system parameters set (SM_SWAPBUTTON, SM_CXDOUBLECLK,
// ...): false for any other index.
bool settings_metric(int index, int &value);

#endif
