// The user handle table: one table for windows, menus, icons and cursors,
// so that no two objects of the window manager ever share a handle value.
//
// A handle is (generation << 16) | (slot + first_slot).  A freed slot is
// used again only after every other free slot (first in, first out), and
// only with the next generation; a slot whose generations are used up is
// retired.  So no handle value is given out twice in a process, and a stale
// or made-up value never finds an object.
#include "wm.h"

#include <deque>

namespace {

const unsigned first_slot = 0x20;
const unsigned slot_limit = 0x10000 - first_slot; // the low word stays below 0x10000
const unsigned last_generation = 0x7FFF;           // handles stay positive

struct user_slot {
    void *object = nullptr;
    user_kind kind = user_kind::none;
    WORD generation = 0;
};

std::vector<user_slot> &slots()
{
    static auto *v = new std::vector<user_slot>;
    return *v;
}

std::deque<unsigned> &free_slots()
{
    static auto *f = new std::deque<unsigned>;
    return *f;
}

size_t live_objects = 0;

} // namespace

HANDLE alloc_user_handle(user_kind kind, void *object)
{
    unsigned index;
    if (!free_slots().empty()) {
        index = free_slots().front();
        free_slots().pop_front();
    } else {
        if (slots().size() >= slot_limit) {
            SetLastError(ERROR_NO_MORE_USER_HANDLES);
            return nullptr;
        }
        index = static_cast<unsigned>(slots().size());
        slots().push_back(user_slot());
    }
    user_slot &s = slots()[index];
    s.generation++;
    s.object = object;
    s.kind = kind;
    live_objects++;
    return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(s.generation) << 16 | (index + first_slot));
}

void *user_object(HANDLE handle, user_kind kind)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(handle);
    unsigned low = v & 0xFFFF, generation = v >> 16;
    if (low < first_slot || !generation || generation > last_generation)
        return nullptr;
    unsigned index = low - first_slot;
    if (index >= slots().size())
        return nullptr;
    const user_slot &s = slots()[index];
    if (!s.object || s.generation != generation || s.kind != kind)
        return nullptr;
    return s.object;
}

void free_user_handle(HANDLE handle)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(handle);
    unsigned low = v & 0xFFFF, generation = v >> 16;
    if (low < first_slot)
        return;
    unsigned index = low - first_slot;
    if (index >= slots().size())
        return;
    user_slot &s = slots()[index];
    if (!s.object || s.generation != generation)
        return;
    s.object = nullptr;
    s.kind = user_kind::none;
    live_objects--;
    if (s.generation < last_generation)
        free_slots().push_back(index);
}

size_t user_slot_count() { return slots().size(); }

void *user_slot_object(size_t index, user_kind kind)
{
    const user_slot &s = slots()[index];
    return s.kind == kind ? s.object : nullptr;
}

size_t user_object_count() { return live_objects; }
