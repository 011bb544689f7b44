// Image lists: a size and a count of images of that size.  A list handle
// is valid from ImageList_Create to ImageList_Destroy; any other value is
// refused.
#include "comctl32.h"

#include <exception>
#include <mutex>
#include <new>
#include <set>

struct _IMAGELIST {
    int cx;
    int cy;
    UINT flags;
    int count;
    int grow;
};

namespace {

std::mutex lists_lock;

std::set<HIMAGELIST> &lists()
{
    static auto *s = new std::set<HIMAGELIST>;
    return *s;
}

bool valid(HIMAGELIST list) { return list && lists().count(list); }

} // namespace

extern "C" {

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (cx <= 0 || cy <= 0 || initial < 0 || grow < 0)
        return nullptr;
    // No memory is NULL, not an exception.
    HIMAGELIST list = new (std::nothrow) _IMAGELIST{cx, cy, flags, 0, grow ? grow : 1};
    if (!list)
        return nullptr;
    std::lock_guard<std::mutex> guard(lists_lock);
    try {
        lists().insert(list);
    } catch (const std::exception &) {
        delete list;
        return nullptr;
    }
    return list;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST list)
{
    std::lock_guard<std::mutex> guard(lists_lock);
    if (!valid(list))
        return FALSE;
    lists().erase(list);
    delete list;
    return TRUE;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int *cx, int *cy)
{
    std::lock_guard<std::mutex> guard(lists_lock);
    if (!valid(list) || !cx || !cy)
        return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST list)
{
    std::lock_guard<std::mutex> guard(lists_lock);
    return valid(list) ? list->count : 0;
}

} // extern "C"
