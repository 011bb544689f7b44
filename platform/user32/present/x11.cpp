// The display presenter on X11 (see present.h).
//
// Each visible top-level window of the window manager has an X window at
// its place and of its size, without decorations of the X window manager
// (the window's own frame and caption are drawn), and a picture: a gdi32
// bitmap of the window's size that its device contexts draw into.  One
// thread of the presenter owns the X connection: it follows the window
// manager's top-level windows (places, titles, order, appearing and
// going), copies what was drawn into the pictures to the X windows,
// answers Expose from the pictures, and turns the person's clicks, keys
// and close requests into input for the window manager.
//
// It only reads window state.  Expose is answered from the picture and
// never invalidates a window, focus and configure events of the X server
// are ignored, and only the person's own actions (a button, a key, a
// close request) become input, so a program sends and receives the same
// messages with a display as without one.
//
// Locking: `presenter_lock` guards `shown`; it is taken after wm_mutex
// and gdi32's lock is taken after it, never the other way round.
#include "../wm.h"
#include "present.h"

#include "layer_gdi.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace {

enum presenter_state { unknown, headless, showing };
std::atomic<int> state{unknown};

struct shown_window {
    Window xwin = 0;
    HBITMAP picture = nullptr;
    int width = 0, height = 0; // the picture's size
    RECT placed = {};          // the window's rectangle when last looked at
    wstring16 title;
    bool seen = false;
};

std::mutex presenter_lock;
std::map<HWND, shown_window> &shown()
{
    static auto *m = new std::map<HWND, shown_window>; // lives to the end, as the thread does
    return *m;
}

Display *display;
Visual *visual;
int depth;
GC gc;
Atom wm_protocols, wm_delete_window, motif_hints, net_wm_name, net_wm_icon, utf8_string;
int wake_pipe[2] = {-1, -1};
// The X windows in the order they were last stacked; lives to the end, as
// the thread does.
std::vector<Window> &stacking = *new std::vector<Window>;
Window focused_xwin; // the X window that has the keyboard: the foreground window's

// At the process's exit the presenter's lock is taken for good, so the
// thread stops at its next look at the windows while the process's objects
// are destroyed.
void stop_at_exit() { presenter_lock.lock(); }

void wake()
{
    char c = 1;
    if (write(wake_pipe[1], &c, 1) < 0) {
        // Full: the thread is awake already.
    }
}

int ignore_error(Display *, XErrorEvent *) { return 0; }

// The X server went away: the presenter stops, the window manager goes on
// headless.
int connection_lost(Display *)
{
    state = headless;
    pthread_exit(nullptr);
}

// ---- what the window manager shows ----------------------------------------------

RECT screen_rect_of(wnd *w, bool client)
{
    RECT r = client ? w->client_rect : w->window_rect;
    for (wnd *p = find_wnd(w->parent); p && !is_desktop(p->handle); p = find_wnd(p->parent))
        OffsetRect(&r, p->client_rect.left, p->client_rect.top);
    return r;
}

// Takes `cut` out of every rectangle of a region.
void subtract(std::vector<RECT> &region, const RECT &cut)
{
    std::vector<RECT> out;
    for (const RECT &r : region) {
        RECT i;
        if (!IntersectRect(&i, &r, &cut)) {
            out.push_back(r);
            continue;
        }
        if (r.top < i.top)
            out.push_back(RECT{r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom)
            out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
        if (r.left < i.left)
            out.push_back(RECT{r.left, i.top, i.left, i.bottom});
        if (i.right < r.right)
            out.push_back(RECT{i.right, i.top, r.right, i.bottom});
    }
    region.swap(out);
}

void intersect(std::vector<RECT> &region, const RECT &with)
{
    std::vector<RECT> out;
    for (const RECT &r : region) {
        RECT i;
        if (IntersectRect(&i, &r, &with))
            out.push_back(i);
    }
    region.swap(out);
}

// ---- the X side -----------------------------------------------------------------

unsigned long face_pixel()
{
    COLORREF c = GetSysColor(COLOR_3DFACE);
    return static_cast<unsigned long>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

void set_title(Window xwin, const wstring16 &title)
{
    std::string utf8;
    for (char16_t c : title) {
        unsigned u = c;
        if (u < 0x80) {
            utf8 += static_cast<char>(u);
        } else if (u < 0x800) {
            utf8 += static_cast<char>(0xC0 | u >> 6);
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | u >> 12);
            utf8 += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    std::string latin;
    for (char16_t c : title)
        latin += c < 0x100 ? static_cast<char>(c) : '?';
    XStoreName(display, xwin, latin.c_str());
    XChangeProperty(display, xwin, net_wm_name, utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), static_cast<int>(utf8.size()));
}

// The window's icon, in the sizes a desktop shows, for _NET_WM_ICON.
void set_icon(Window xwin, HICON icon)
{
    if (!icon)
        return;
    std::vector<unsigned long> data;
    for (int size : {16, 32}) {
        std::vector<DWORD> argb;
        if (!icon_argb(icon, size, size, argb))
            continue;
        data.push_back(static_cast<unsigned long>(size));
        data.push_back(static_cast<unsigned long>(size));
        for (DWORD p : argb)
            data.push_back(p);
    }
    if (!data.empty())
        XChangeProperty(display, xwin, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(data.data()), static_cast<int>(data.size()));
}

Window create_x_window(const RECT &r, const wstring16 &title, Window owner, HICON icon)
{
    XSetWindowAttributes a = {};
    a.background_pixel = face_pixel();
    a.bit_gravity = NorthWestGravity;
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | KeyPressMask |
                   KeyReleaseMask | StructureNotifyMask;
    int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
    Window xwin = XCreateWindow(display, DefaultRootWindow(display), r.left, r.top, w, h, 0, depth, InputOutput,
                                visual, CWBackPixel | CWBitGravity | CWEventMask, &a);
    // Placed where the window manager says, and of its size: the person
    // cannot resize it, as sizing by the frame is not modelled.
    XSizeHints hints = {};
    hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
    hints.x = r.left;
    hints.y = r.top;
    hints.min_width = hints.max_width = w;
    hints.min_height = hints.max_height = h;
    XSetWMNormalHints(display, xwin, &hints);
    // The window draws its own frame and caption.
    unsigned long decorations[5] = {2, 0, 0, 0, 0};
    XChangeProperty(display, xwin, motif_hints, motif_hints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(decorations), 5);
    XSetWMProtocols(display, xwin, &wm_delete_window, 1);
    XClassHint cls = {const_cast<char *>("vole"), const_cast<char *>("Vole")};
    XSetClassHint(display, xwin, &cls);
    if (owner)
        XSetTransientForHint(display, xwin, owner);
    set_title(xwin, title);
    set_icon(xwin, icon);
    XMapWindow(display, xwin);
    return xwin;
}

// Copies a rectangle of a picture to its X window.
void put(const shown_window &s, RECT r)
{
    RECT all = {0, 0, s.width, s.height};
    if (!s.picture || !s.xwin || !IntersectRect(&r, &r, &all))
        return;
    int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<BYTE> pixels(static_cast<size_t>(w) * h * 4);
    if (!layer_gdi_read_bits(s.picture, &r, pixels.data(), w * 4))
        return;
    XImage *image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char *>(pixels.data()), static_cast<unsigned>(w),
                                 static_cast<unsigned>(h), 32, w * 4);
    if (!image)
        return;
    image->byte_order = LSBFirst;
    XPutImage(display, s.xwin, gc, image, 0, 0, r.left, r.top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    image->data = nullptr;
    XDestroyImage(image);
}

// The keyboard goes to the X window of the window manager's foreground
// window, whatever window the pointer is over: the window manager, not the
// X server, decides where keys go.  `mapped` says a window has just been
// mapped, so that one not yet viewable gets the keyboard now.  The
// presenter's lock is held.
void follow_foreground(HWND foreground, bool mapped)
{
    auto it = shown().find(foreground);
    if (it == shown().end() || !it->second.xwin || (it->second.xwin == focused_xwin && !mapped))
        return;
    XWindowAttributes a;
    if (XGetWindowAttributes(display, it->second.xwin, &a) && a.map_state == IsViewable) {
        XSetInputFocus(display, it->second.xwin, RevertToParent, CurrentTime);
        focused_xwin = it->second.xwin;
    }
}

// Follows the window manager's visible top-level windows.
void reconcile()
{
    struct top {
        HWND hwnd;
        RECT rect;
        wstring16 title;
        HWND owner;
        HICON icon;
    };
    std::vector<top> tops;
    HWND foreground;
    {
        wm_lock lock(wm_mutex);
        foreground = GetForegroundWindow();
        wnd *desktop = find_wnd(desktop_handle());
        if (desktop)
            for (HWND h : desktop->children) {
                wnd *w = find_wnd(h);
                if (w && (w->style & WS_VISIBLE))
                    tops.push_back(top{h, w->window_rect, w->text, w->owner, w->icons[1] ? w->icons[1] : w->icons[0]});
            }
    }
    std::lock_guard<std::mutex> guard(presenter_lock);
    for (auto &entry : shown())
        entry.second.seen = false;
    std::vector<Window> order;
    for (const top &t : tops) {
        shown_window &s = shown()[t.hwnd];
        s.seen = true;
        if (!s.xwin) {
            auto owner = shown().find(t.owner);
            Window owner_x = owner != shown().end() ? owner->second.xwin : 0;
            s.xwin = create_x_window(t.rect, t.title, owner_x, t.icon);
            s.title = t.title;
            s.placed = t.rect;
            if (s.picture)
                put(s, RECT{0, 0, s.width, s.height});
        } else {
            if (!EqualRect(&s.placed, &t.rect)) {
                int w = std::max<int>(1, t.rect.right - t.rect.left), h = std::max<int>(1, t.rect.bottom - t.rect.top);
                XSizeHints hints = {};
                hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
                hints.min_width = hints.max_width = w;
                hints.min_height = hints.max_height = h;
                XSetWMNormalHints(display, s.xwin, &hints);
                XMoveResizeWindow(display, s.xwin, t.rect.left, t.rect.top, static_cast<unsigned>(w),
                                  static_cast<unsigned>(h));
                s.placed = t.rect;
            }
            if (s.title != t.title) {
                set_title(s.xwin, t.title);
                s.title = t.title;
            }
        }
        order.push_back(s.xwin);
    }
    for (auto it = shown().begin(); it != shown().end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        if (it->second.xwin)
            XDestroyWindow(display, it->second.xwin);
        if (it->second.picture)
            DeleteObject(it->second.picture);
        it = shown().erase(it);
    }
    if (order != stacking && !order.empty()) {
        XRestackWindows(display, order.data(), static_cast<int>(order.size()));
        stacking = order;
    }
    follow_foreground(foreground, false);
}

void push_pictures()
{
    std::lock_guard<std::mutex> guard(presenter_lock);
    for (auto &entry : shown()) {
        RECT dirty;
        if (entry.second.picture && entry.second.xwin && layer_gdi_take_dirty(entry.second.picture, &dirty))
            put(entry.second, dirty);
    }
}

HWND window_of(Window xwin, RECT *placed)
{
    std::lock_guard<std::mutex> guard(presenter_lock);
    for (auto &entry : shown())
        if (entry.second.xwin == xwin) {
            if (placed)
                *placed = entry.second.placed;
            return entry.first;
        }
    return nullptr;
}

WPARAM mouse_keys(unsigned state, unsigned button, bool press)
{
    WPARAM keys = 0;
    if (state & Button1Mask)
        keys |= MK_LBUTTON;
    if (state & Button2Mask)
        keys |= MK_MBUTTON;
    if (state & Button3Mask)
        keys |= MK_RBUTTON;
    if (state & ShiftMask)
        keys |= MK_SHIFT;
    if (state & ControlMask)
        keys |= MK_CONTROL;
    WPARAM mine = button == 1 ? MK_LBUTTON : button == 2 ? MK_MBUTTON : button == 3 ? MK_RBUTTON : 0;
    return press ? keys | mine : keys & ~mine;
}

// The virtual key of an X key (its unshifted symbol), and whether it is
// one of the keyboard's extended keys.
WORD virtual_key(KeySym sym, bool &extended)
{
    extended = false;
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<WORD>('A' + (sym - XK_a));
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<WORD>('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F12)
        return static_cast<WORD>(VK_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return static_cast<WORD>(VK_NUMPAD0 + (sym - XK_KP_0));
    static const struct {
        KeySym sym;
        WORD vk;
        bool extended;
    } keys[] = {
        {XK_BackSpace, VK_BACK, false}, {XK_Tab, VK_TAB, false}, {XK_ISO_Left_Tab, VK_TAB, false},
        {XK_Return, VK_RETURN, false}, {XK_KP_Enter, VK_RETURN, true}, {XK_Escape, VK_ESCAPE, false},
        {XK_space, VK_SPACE, false}, {XK_Prior, VK_PRIOR, true}, {XK_Next, VK_NEXT, true}, {XK_End, VK_END, true},
        {XK_Home, VK_HOME, true}, {XK_Left, VK_LEFT, true}, {XK_Up, VK_UP, true}, {XK_Right, VK_RIGHT, true},
        {XK_Down, VK_DOWN, true}, {XK_Insert, VK_INSERT, true}, {XK_Delete, VK_DELETE, true},
        {XK_Shift_L, VK_SHIFT, false}, {XK_Shift_R, VK_SHIFT, false}, {XK_Control_L, VK_CONTROL, false},
        {XK_Control_R, VK_CONTROL, true}, {XK_Alt_L, VK_MENU, false}, {XK_Alt_R, VK_MENU, true},
        {XK_Meta_L, VK_MENU, false}, {XK_Caps_Lock, VK_CAPITAL, false}, {XK_semicolon, VK_OEM_1, false},
        {XK_equal, VK_OEM_PLUS, false}, {XK_comma, VK_OEM_COMMA, false}, {XK_minus, VK_OEM_MINUS, false},
        {XK_period, VK_OEM_PERIOD, false}, {XK_slash, VK_OEM_2, false}, {XK_grave, VK_OEM_3, false},
        {XK_bracketleft, VK_OEM_4, false}, {XK_backslash, VK_OEM_5, false}, {XK_bracketright, VK_OEM_6, false},
        {XK_apostrophe, VK_OEM_7, false},
    };
    for (const auto &k : keys)
        if (k.sym == sym) {
            extended = k.extended;
            return k.vk;
        }
    return 0;
}

void handle(XEvent &e)
{
    switch (e.type) {
    case Expose: {
        std::lock_guard<std::mutex> guard(presenter_lock);
        for (auto &entry : shown())
            if (entry.second.xwin == e.xexpose.window)
                put(entry.second, RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                                       e.xexpose.y + e.xexpose.height});
        break;
    }
    case MapNotify: {
        HWND foreground = GetForegroundWindow();
        std::lock_guard<std::mutex> guard(presenter_lock);
        follow_foreground(foreground, true);
        break;
    }
    case ClientMessage:
        if (e.xclient.message_type == wm_protocols &&
            static_cast<Atom>(e.xclient.data.l[0]) == wm_delete_window) {
            HWND hwnd = window_of(e.xclient.window, nullptr);
            if (hwnd)
                PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        break;
    case ButtonPress:
    case ButtonRelease: {
        unsigned b = e.xbutton.button;
        if (b < 1 || b > 3)
            break;
        RECT placed;
        HWND hwnd = window_of(e.xbutton.window, &placed);
        if (!hwnd)
            break;
        bool press = e.type == ButtonPress;
        static const UINT down[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
        static const UINT up[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
        POINT p = {placed.left + e.xbutton.x, placed.top + e.xbutton.y};
        post_raw_mouse(hwnd, press ? down[b - 1] : up[b - 1], p, mouse_keys(e.xbutton.state, b, press), GetTickCount());
        break;
    }
    case MotionNotify: {
        RECT placed;
        HWND hwnd = window_of(e.xmotion.window, &placed);
        if (hwnd)
            post_raw_mouse(hwnd, WM_MOUSEMOVE, POINT{placed.left + e.xmotion.x, placed.top + e.xmotion.y},
                           mouse_keys(e.xmotion.state, 0, false), GetTickCount());
        break;
    }
    case KeyPress:
    case KeyRelease: {
        bool extended;
        WORD vk = virtual_key(XLookupKeysym(&e.xkey, 0), extended);
        if (!vk)
            break;
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.wScan = static_cast<WORD>(e.xkey.keycode > 8 ? e.xkey.keycode - 8 : 0);
        in.ki.dwFlags = (e.type == KeyRelease ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        SendInput(1, &in, sizeof(in));
        break;
    }
    }
}

void presenter_thread()
{
    for (;;) {
        reconcile();
        push_pictures();
        XFlush(display);
        if (!XPending(display)) {
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
            poll(fds, 2, 100);
        }
        char drain[64];
        while (read(wake_pipe[0], drain, sizeof(drain)) > 0) {
        }
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            handle(e);
        }
    }
}

void connect()
{
    const char *name = getenv("DISPLAY");
    const char *setting = getenv("VOLE_DISPLAY");
    if (!name || !*name || (setting && strcmp(setting, "none") == 0)) {
        state = headless;
        return;
    }
    XSetErrorHandler(ignore_error);
    XSetIOErrorHandler(connection_lost);
    display = XOpenDisplay(nullptr);
    if (!display) {
        if (trace_enabled())
            trace_line("display %s cannot be opened: no windows are shown", name);
        state = headless;
        return;
    }
    // Pictures are 32-bit pixels of 0x00RRGGBB: the display must take them
    // as they are.
    int screen = DefaultScreen(display);
    XVisualInfo found;
    if (!XMatchVisualInfo(display, screen, 24, TrueColor, &found) || found.red_mask != 0xFF0000 ||
        found.green_mask != 0xFF00 || found.blue_mask != 0xFF) {
        XCloseDisplay(display);
        display = nullptr;
        state = headless;
        return;
    }
    visual = found.visual;
    depth = found.depth;
    // Nothing of the connection passes to the programs this one starts.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        XCloseDisplay(display);
        display = nullptr;
        state = headless;
        return;
    }
    wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    motif_hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    net_wm_icon = XInternAtom(display, "_NET_WM_ICON", False);
    utf8_string = XInternAtom(display, "UTF8_STRING", False);
    gc = XCreateGC(display, DefaultRootWindow(display), 0, nullptr);
    state = showing;
    atexit(stop_at_exit);
    if (trace_enabled())
        trace_line("display %s shows the windows", name);
    std::thread(presenter_thread).detach();
}

// The top-level window of a window.  Lock held.
wnd *top_of(wnd *w)
{
    while (w) {
        wnd *p = find_wnd(w->parent);
        if (!p || is_desktop(p->handle))
            return w;
        w = p;
    }
    return nullptr;
}

} // namespace

bool present_active()
{
    static std::once_flag once;
    std::call_once(once, connect);
    return state == showing;
}

void present_attach_dc(HDC dc, HWND hwnd, bool whole_window)
{
    if (!present_active())
        return;
    HWND top_handle;
    RECT top_rect;
    POINT origin;
    std::vector<RECT> region;
    {
        wm_lock lock(wm_mutex);
        wnd *w = find_wnd(hwnd);
        wnd *t = w ? top_of(w) : nullptr;
        if (!t || is_desktop(hwnd) || !visible_chain(w))
            return;
        top_handle = t->handle;
        top_rect = t->window_rect;
        auto to_picture = [&](RECT r) {
            OffsetRect(&r, -top_rect.left, -top_rect.top);
            return r;
        };
        RECT area = to_picture(screen_rect_of(w, !whole_window));
        origin = {area.left, area.top};
        region.push_back(area);
        intersect(region, RECT{0, 0, top_rect.right - top_rect.left, top_rect.bottom - top_rect.top});
        // Inside every ancestor's client area.  Children always keep their
        // own pictures (a parent's painting never repaints them); the
        // siblings above do on each level where the window has
        // WS_CLIPSIBLINGS, otherwise the one painted last shows.
        for (HWND c : w->children) {
            wnd *cw = find_wnd(c);
            if (cw && (cw->style & WS_VISIBLE))
                subtract(region, to_picture(screen_rect_of(cw, false)));
        }
        for (wnd *x = w; x != t;) {
            wnd *p = find_wnd(x->parent);
            if (!p)
                break;
            intersect(region, to_picture(screen_rect_of(p, true)));
            for (HWND s : p->children) {
                if (!(x->style & WS_CLIPSIBLINGS))
                    break;
                if (s == x->handle)
                    break;
                wnd *sw = find_wnd(s);
                if (sw && (sw->style & WS_VISIBLE))
                    subtract(region, to_picture(screen_rect_of(sw, false)));
            }
            x = p;
        }
    }
    int width = top_rect.right - top_rect.left, height = top_rect.bottom - top_rect.top;
    if (width <= 0 || height <= 0)
        return;
    std::lock_guard<std::mutex> guard(presenter_lock);
    shown_window &s = shown()[top_handle];
    if (!s.picture || s.width != width || s.height != height) {
        if (s.picture)
            DeleteObject(s.picture);
        s.picture = CreateCompatibleBitmap(dc, width, height);
        s.width = width;
        s.height = height;
    }
    layer_gdi_set_target(dc, s.picture, origin.x, origin.y, region.data(), static_cast<int>(region.size()));
}

void present_dc_released(HWND)
{
    if (state == showing)
        wake();
}
