// Menus: a handle table of menu records with their items, and the menu
// bar of a top-level window.
#include "wm.h"

namespace {

// One entry of a menu. When flags has MF_POPUP, id is no command but the handle of a submenu, so a
// reader of id must test that flag first, as GetMenuItemID and GetSubMenu do.
struct menu_item {
    UINT flags;
    UINT_PTR id; // the submenu for MF_POPUP
    wstring16 text;
};

// Reached only through its handle: new_menu allocates it and free_menu deletes it, so a pointer to
// it must not be kept once wm_mutex is let go.
struct menu_rec {
    bool popup;
    std::vector<menu_item> items;
};

// Menus live in the user handle table beside windows and icons.
menu_rec *find_menu(HMENU h) { return static_cast<menu_rec *>(user_object(h, user_kind::menu)); }

// The lookup for API entries: a handle that is no menu leaves ERROR_INVALID_MENU_HANDLE for the
// caller. Use find_menu where a missing menu is no error.
menu_rec *get_menu(HMENU h)
{
    menu_rec *m = find_menu(h);
    if (!m)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

HMENU new_menu(bool popup)
{
    wm_lock lock(wm_mutex);
    menu_rec *m = new menu_rec{popup, {}};
    // The record belongs to the handle from here on; when no handle is to be had, it is freed and
    // the caller gets null.
    HMENU h = static_cast<HMENU>(alloc_user_handle(user_kind::menu, m));
    if (!h)
        delete m;
    return h;
}

// Puts one item before `position`, which is an index with MF_BYPOSITION and otherwise the command
// id of an existing item. The text may be null. Everything is checked before the list is touched,
// so a failed call leaves the menu as it was.
BOOL insert_item(HMENU menu, UINT position, UINT flags, UINT_PTR id, const wstring16 *text)
{
    wm_lock lock(wm_mutex);
    menu_rec *m = get_menu(menu);
    if (!m)
        return FALSE;
    // A popup item must name a live menu at the time it is added; the submenu may still be
    // destroyed later, which free_menu allows for.
    if ((flags & MF_POPUP) && !find_menu(reinterpret_cast<HMENU>(id))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    size_t at;
    if (flags & MF_BYPOSITION) {
        // An index past the end means the end: in a menu of 3 items, position 7 inserts at 3.
        at = position >= m->items.size() ? m->items.size() : position;
    } else {
        at = m->items.size();
        // By command, -1 also means the end. Any other id is searched for among the items that are
        // no submenus, whose id is a handle and could match by chance.
        if (position != static_cast<UINT>(-1)) {
            bool found = false;
            for (size_t i = 0; i < m->items.size(); i++)
                if (!(m->items[i].flags & MF_POPUP) && m->items[i].id == position) {
                    at = i;
                    found = true;
                    break;
                }
            // An unknown id is an error only when the menu has items; in an empty menu the item
            // simply becomes the first.
            if (!found && !m->items.empty()) {
                SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
                return FALSE;
            }
        }
    }
    menu_item it;
    // The bits that only steer the call are dropped, so that the stored flags describe the item
    // alone.
    it.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
    it.id = id;
    if (text && !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)))
        it.text = *text;
    m->items.insert(m->items.begin() + at, it);
    return TRUE;
}

// Frees a menu and the submenus below it. The handle must be valid, since the record is used
// unchecked. Lock held.
void free_menu(HMENU h)
{
    menu_rec *m = find_menu(h);
    // The handle goes before the submenus are visited: a menu that contains itself, directly or
    // further down, is then no longer found and the recursion ends.
    free_user_handle(h);
    // A submenu may have been destroyed on its own, or be listed twice; only one that still has a
    // handle is freed.
    for (const menu_item &it : m->items)
        if ((it.flags & MF_POPUP) && find_menu(reinterpret_cast<HMENU>(it.id)))
            free_menu(reinterpret_cast<HMENU>(it.id));
    delete m;
}

} // namespace

bool menu_valid(HMENU menu) { return find_menu(menu) != nullptr; }

// Passes quietly over a handle that is already gone, where DestroyMenu reports an error.
void destroy_menu_tree(HMENU menu)
{
    if (find_menu(menu))
        free_menu(menu);
}

extern "C" {

HMENU WINAPI CreateMenu(void) { return new_menu(false); }
HMENU WINAPI CreatePopupMenu(void) { return new_menu(true); }

BOOL WINAPI DestroyMenu(HMENU menu)
{
    wm_lock lock(wm_mutex);
    // Checked first because free_menu does not test what it looks up.
    if (!get_menu(menu))
        return FALSE;
    free_menu(menu);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu)
{
    wm_lock lock(wm_mutex);
    return find_menu(menu) != nullptr;
}

BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    wstring16 t;
    // Text counts only when it is a real string: a resource id is no pointer to characters, and
    // for the other item types the argument is not text.
    bool has = text && !IS_INTRESOURCE(text) && !(flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR));
    if (has)
        t = widen(text);
    return insert_item(menu, position, flags, id, has ? &t : nullptr);
}

BOOL WINAPI InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text)
{
    wstring16 t;
    bool has = text && !IS_INTRESOURCE(text) && !(flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR));
    if (has)
        t = wstr(text);
    return insert_item(menu, position, flags, id, has ? &t : nullptr);
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text)
{
    // The position -1 is larger than any item count, so insert_item clamps it to the end.
    return InsertMenuA(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text)
{
    return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, text);
}

int WINAPI GetMenuItemCount(HMENU menu)
{
    wm_lock lock(wm_mutex);
    menu_rec *m = get_menu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU menu, int position)
{
    wm_lock lock(wm_mutex);
    menu_rec *m = get_menu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const menu_item &it = m->items[position];
    // A submenu has no command id and answers -1, the same as a bad position.
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
}

HMENU WINAPI GetSubMenu(HMENU menu, int position)
{
    wm_lock lock(wm_mutex);
    menu_rec *m = get_menu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    const menu_item &it = m->items[position];
    return (it.flags & MF_POPUP) ? reinterpret_cast<HMENU>(it.id) : nullptr;
}

BOOL WINAPI SetMenu(HWND hwnd, HMENU menu)
{
    {
        // The lock covers only the change of the record; it ends with this block, before
        // set_window_pos is called.
        wm_lock lock(wm_mutex);
        wnd *w = get_wnd(hwnd);
        if (!w)
            return FALSE;
        // For a child window the same slot means its id, as GetMenu shows, so it can have no menu.
        if (is_child_style(w->style)) {
            SetLastError(ERROR_CHILD_WINDOW_MENU);
            return FALSE;
        }
        // Null is accepted and takes the menu away. The former menu is not destroyed here.
        if (menu && !get_menu(menu))
            return FALSE;
        w->menu = menu;
    }
    // The frame changes, whether or not the menu did.
    set_window_pos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

HMENU WINAPI GetMenu(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    wnd *w = get_wnd(hwnd);
    if (!w)
        return nullptr;
    // A child window gives its numeric id in the form of a handle, not a menu.
    if (is_child_style(w->style))
        return reinterpret_cast<HMENU>(w->id);
    return w->menu;
}

BOOL WINAPI DrawMenuBar(HWND hwnd)
{
    wm_lock lock(wm_mutex);
    return get_wnd(hwnd) != nullptr;
}

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL)
{
    wm_lock lock(wm_mutex);
    // The result is not used: the answer is null whether or not the window exists.
    get_wnd(hwnd);
    return nullptr;
}

} // extern "C"
