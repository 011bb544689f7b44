// The handle table, events, threads and waits.
#include "objects.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "kernel32_private.h"
#include "../common/layer.h"

namespace {

// Handles are multiples of 4, as on the platform, starting at 4.
constexpr size_t max_handles = 1 << 16;

// Slot 0 becomes handle 4 and slot 9 becomes handle 40, so no slot ever yields the null handle.
// index_of is the inverse.
HANDLE handle_of(size_t index)
{
    return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>((index + 1) * 4));
}

bool index_of(HANDLE handle, size_t *index)
{
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(handle);
    // Null, a value with either low bit set and anything above 65536 * 4 = 262144 are refused. The
    // pseudo handles -1 and -2 fail here through their low bits, so they can never name a slot; 40
    // passes and gives 40 / 4 - 1 = slot 9.
    if (value == 0 || (value & 3) || value / 4 > max_handles)
        return false;
    *index = value / 4 - 1;
    return true;
}

const HANDLE current_process_pseudo = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
const HANDLE current_thread_pseudo = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// What other libraries of the layer want to hear of a thread's end.
std::atomic<void (*)(DWORD)> exit_callbacks[8];
// Counts registrations rather than filled slots: it rises before the slot is written and can go
// past 8.
std::atomic<unsigned> exit_callback_count{0};

// The calling thread's object; its end signals the object.
struct thread_holder {
    // Holds one reference, which the destructor gives up. thread_trampoline fills it for threads
    // from CreateThread, and current_thread_object does so for other threads on first use.
    thread_object *object = nullptr;
    DWORD exit_code = 0;
    // The callbacks run first and outside the lock; only then is the object marked done. Whoever
    // sees done under the lock therefore knows that the callbacks have returned.
    ~thread_holder()
    {
        if (!object)
            return;
        unsigned n = exit_callback_count.load();
        for (unsigned i = 0; i < n && i < 8; i++) {
            // The slot can still be null, since layer_at_thread_exit raises the count before it
            // stores the pointer.
            void (*callback)(DWORD) = exit_callbacks[i].load();
            if (callback)
                callback(object->thread_id);
        }
        {
            std::lock_guard<std::mutex> guard(objects().lock);
            // Code and flag change under the lock that GetExitCodeThread reads them with, so a
            // reader that sees done also gets the final code.
            object->exit_code = exit_code;
            object->done = true;
            notify_waiters();
        }
        release(object);
        object = nullptr;
    }
};
thread_local thread_holder this_thread;

} // namespace

// The atomic increment gives each caller a slot of its own without a lock. A ninth callback finds
// no slot and is not called.
extern "C" void layer_at_thread_exit(void (*callback)(DWORD thread_id))
{
    unsigned i = exit_callback_count.fetch_add(1);
    if (i < 8)
        exit_callbacks[i].store(callback);
}

object_table &objects()
{
    static object_table *table = new object_table; // outlives static destructors and late threads
    return *table;
}

void retain(kernel_object *object)
{
    object->references.fetch_add(1);
}

// fetch_sub returns the count before the subtraction, so 1 means that this was the last reference.
// The caller must not touch the object afterwards.
void release(kernel_object *object)
{
    if (object->references.fetch_sub(1) == 1)
        delete object;
}

// On success the table takes over the caller's reference. On a null return the caller still owns
// it and has to release it, as CreateEventA and DuplicateHandle do.
HANDLE insert_handle(kernel_object *object)
{
    object_table &t = objects();
    std::lock_guard<std::mutex> guard(t.lock);
    // The lowest free slot is used before the table grows, so the value of a closed handle can
    // come back for another object: with slots 0 to 2 filled and slot 1 closed, the next handle is
    // 8.
    for (size_t i = 0; i < t.slots.size(); i++) {
        if (!t.slots[i]) {
            t.slots[i] = object;
            return handle_of(i);
        }
    }
    if (t.slots.size() >= max_handles) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    t.slots.push_back(object);
    return handle_of(t.slots.size() - 1);
}

// The object comes back with a reference that the caller must release, for pseudo handles as well.
kernel_object *lookup_handle(HANDLE handle)
{
    if (handle == current_process_pseudo) {
        kernel_object *self = current_process_object();
        retain(self);
        return self;
    }
    if (handle == current_thread_pseudo) {
        kernel_object *self = current_thread_object();
        retain(self);
        return self;
    }
    object_table &t = objects();
    size_t index;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        if (index_of(handle, &index) && index < t.slots.size() && t.slots[index]) {
            // The reference is taken while the lock is held. Otherwise CloseHandle in another
            // thread could empty the slot and delete the object between the test and the retain.
            retain(t.slots[index]);
            return t.slots[index];
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

kernel_object *lookup_handle(HANDLE handle, object_kind kind)
{
    kernel_object *object = lookup_handle(handle);
    if (object && object->kind != kind) {
        release(object);
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

// Gives a pointer without adding a reference; the thread's holder keeps the object alive. A thread
// that CreateThread did not start gets its object here, marked as started because it is already
// running.
thread_object *current_thread_object()
{
    if (!this_thread.object) {
        thread_object *object = new thread_object;
        object->started = true;
        object->thread_id = static_cast<DWORD>(syscall(SYS_gettid));
        this_thread.object = object;
    }
    return this_thread.object;
}

process_object *current_process_object()
{
    // Made once, even when threads race for it, and its first reference is never given up, so
    // matched lookups and releases cannot delete it.
    static process_object *self = [] {
        process_object *p = new process_object;
        p->self = true;
        p->pid = getpid();
        return p;
    }();
    return self;
}

extern "C" BOOL WINAPI CloseHandle(HANDLE handle)
{
    if (handle == current_process_pseudo || handle == current_thread_pseudo)
        return TRUE; // closing a pseudo handle does nothing
    object_table &t = objects();
    kernel_object *object = nullptr;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        size_t index;
        if (index_of(handle, &index) && index < t.slots.size()) {
            object = t.slots[index];
            // Emptying the slot under the lock lets only one of two racing closers find the
            // object. Its memory lasts while others, such as a running wait, hold references.
            t.slots[index] = nullptr;
        }
    }
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    release(object);
    return TRUE;
}

// A file handle of its own over a copy of the descriptor, so that the new
// handle can differ in inheritance; other objects are shared.
static kernel_object *duplicate_object(kernel_object *object, BOOL inherit)
{
    if (object->kind != object_kind::file) {
        retain(object);
        return object;
    }
    file_object *file = static_cast<file_object *>(object);
    // The 3 keeps the copy off descriptors 0 to 2, the standard streams. F_DUPFD leaves
    // close-on-exec clear, so a program started later keeps the descriptor; the other form sets
    // it.
    int fd = fcntl(file->fd, inherit ? F_DUPFD : F_DUPFD_CLOEXEC, 3);
    if (fd < 0) {
        set_error_from_errno(errno);
        return nullptr;
    }
    return new file_object(fd, true);
}

static bool is_current_process(HANDLE process)
{
    if (process == current_process_pseudo)
        return true;
    process_object *p = lookup_as<process_object>(process, object_kind::process);
    if (!p)
        return false;
    // A real handle to this process counts like the pseudo handle. The test of done rules out an
    // ended process, whose number the system may have given out again.
    bool self = p->pid == getpid() && !p->done;
    release(p);
    if (!self)
        SetLastError(ERROR_NOT_SUPPORTED);
    return self;
}

extern "C" BOOL WINAPI DuplicateHandle(HANDLE source_process, HANDLE source, HANDLE target_process, LPHANDLE target,
                                       DWORD access, BOOL inherit, DWORD options)
{
    if (!is_current_process(source_process) || !is_current_process(target_process))
        return FALSE;
    kernel_object *object = lookup_handle(source);
    if (!object)
        return FALSE;
    BOOL ok = TRUE;
    if (target) {
        // The source is already resolved to its object here, so duplicating a pseudo handle gives
        // a real one that other threads can use for the same object.
        kernel_object *copy = duplicate_object(object, inherit);
        HANDLE handle = copy ? insert_handle(copy) : nullptr;
        if (!handle) {
            if (copy)
                release(copy);
            ok = FALSE;
        } else {
            *target = handle;
        }
    }
    release(object);
    // The source is closed even if the duplication failed or no target was given. CloseHandle may
    // set an error of its own, so the earlier one is put back.
    if (options & DUPLICATE_CLOSE_SOURCE) {
        DWORD error = GetLastError();
        CloseHandle(source);
        SetLastError(error);
    }
    return ok;
}

// Events.

extern "C" HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state,
                                      LPCSTR name)
{
    event_object *event = new event_object(manual_reset != FALSE, initial_state != FALSE);
    HANDLE handle = insert_handle(event);
    if (!handle) {
        release(event);
        return nullptr;
    }
    // Callers of CreateEvent read the last error after success too, to learn whether the event
    // existed before, so an old error must not linger.
    SetLastError(ERROR_SUCCESS);
    return handle;
}

static BOOL set_event_state(HANDLE handle, bool state)
{
    event_object *event = lookup_as<event_object>(handle, object_kind::event);
    if (!event)
        return FALSE;
    {
        // Waiters test the state under this same lock, so a set cannot fall between a waiter's
        // test and its sleep. Clearing an event completes no wait and so wakes nobody.
        std::lock_guard<std::mutex> guard(objects().lock);
        event->set = state;
        if (state)
            notify_waiters();
    }
    release(event);
    return TRUE;
}

extern "C" BOOL WINAPI SetEvent(HANDLE event)
{
    return set_event_state(event, true);
}

extern "C" BOOL WINAPI ResetEvent(HANDLE event)
{
    return set_event_state(event, false);
}

// Waits.

static DWORD wait_for_objects(DWORD count, const HANDLE *handles, bool wait_all, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    if (!handles) {
        SetLastError(ERROR_NOACCESS);
        return WAIT_FAILED;
    }
    kernel_object *list[MAXIMUM_WAIT_OBJECTS];
    // Counts the references held in list, which is just what the clean-up at done releases. An
    // object refused inside the loop is not counted yet and is released on the spot.
    DWORD resolved = 0;
    DWORD result = WAIT_FAILED;
    for (; resolved < count; resolved++) {
        list[resolved] = lookup_handle(handles[resolved]);
        if (!list[resolved])
            goto done;
        if (!list[resolved]->waitable()) {
            release(list[resolved]);
            SetLastError(ERROR_INVALID_HANDLE);
            goto done;
        }
        if (wait_all) {
            for (DWORD j = 0; j < resolved; j++) {
                // Objects are compared, not handles, so two handles of one event also count as a
                // duplicate when waiting for all.
                if (list[j] == list[resolved]) {
                    release(list[resolved]);
                    SetLastError(ERROR_INVALID_PARAMETER);
                    goto done;
                }
            }
        }
    }
    {
        object_table &t = objects();
        // The deadline is fixed once, so wake-ups for other objects do not stretch the wait: one
        // of 100 ms that is woken after 30 has 70 left.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::unique_lock<std::mutex> guard(t.lock);
        for (;;) {
            if (wait_all) {
                // Nothing is satisfied until all objects are signalled at the same moment. Test
                // and satisfy share one hold of the lock, so no other waiter gets in between.
                bool all = true;
                for (DWORD i = 0; i < count && all; i++)
                    all = list[i]->signalled();
                if (all) {
                    for (DWORD i = 0; i < count; i++)
                        list[i]->satisfy();
                    result = WAIT_OBJECT_0;
                    break;
                }
            } else {
                // The lowest signalled index wins and only that object is satisfied; if the third
                // handle is the first one signalled, the result is WAIT_OBJECT_0 + 2.
                DWORD i = 0;
                while (i < count && !list[i]->signalled())
                    i++;
                if (i < count) {
                    list[i]->satisfy();
                    result = WAIT_OBJECT_0 + i;
                    break;
                }
            }
            if (milliseconds == 0) {
                result = WAIT_TIMEOUT;
                break;
            }
            if (milliseconds == INFINITE)
                t.changed.wait(guard);
            else if (t.changed.wait_until(guard, deadline) == std::cv_status::timeout)
                milliseconds = 0; // one last look, then the time-out
        }
    }
done:
    for (DWORD i = 0; i < resolved; i++)
        release(list[i]);
    return result;
}

extern "C" DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return wait_for_objects(1, &handle, false, milliseconds);
}

extern "C" DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL wait_all,
                                               DWORD milliseconds)
{
    return wait_for_objects(count, handles, wait_all != FALSE, milliseconds);
}

// Threads.

namespace {

// Allocated by CreateThread and freed by the new thread, or by CreateThread itself when no thread
// came into being.
struct thread_start {
    thread_object *object;
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

void *thread_trampoline(void *argument)
{
    thread_start start = *static_cast<thread_start *>(argument);
    delete static_cast<thread_start *>(argument);
    this_thread.object = start.object; // the thread's own reference
    {
        std::lock_guard<std::mutex> guard(objects().lock);
        start.object->thread_id = static_cast<DWORD>(syscall(SYS_gettid));
        start.object->started = true;
        notify_waiters();
    }
    this_thread.exit_code = start.start(start.parameter);
    return nullptr; // the holder signals the object as the thread ends
}

} // namespace

extern "C" HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size,
                                      LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                                      LPDWORD thread_id)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    thread_object *object = new thread_object;
    retain(object); // one reference for the handle, one for the thread
    HANDLE handle = insert_handle(object);
    if (!handle) {
        release(object);
        release(object);
        return nullptr;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nobody joins these threads; their end is reported through the thread object instead.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stack_size) {
        size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Raised to the system's minimum, then rounded up to whole pages: with 4096-byte pages,
        // 200000 becomes 49 * 4096 = 200704. A size of 0 keeps the default.
        size_t size = stack_size < static_cast<size_t>(PTHREAD_STACK_MIN) ? static_cast<size_t>(PTHREAD_STACK_MIN) : stack_size;
        pthread_attr_setstacksize(&attr, (size + page - 1) / page * page);
    }
    thread_start *args = new thread_start{object, start, parameter};
    pthread_t thread;
    int err = pthread_create(&thread, &attr, thread_trampoline, args);
    pthread_attr_destroy(&attr);
    if (err) {
        delete args;
        // This gives up the reference meant for the thread, and CloseHandle the one of the handle.
        // The error is set last so that neither can overwrite it.
        release(object);
        CloseHandle(handle);
        SetLastError(err == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : error_from_errno(err));
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> guard(objects().lock);
        // The new thread finds out its own id, so the creator waits for it here. If it has already
        // started, the predicate holds at once and there is no sleep.
        objects().changed.wait(guard, [object] { return object->started; });
        if (thread_id)
            *thread_id = object->thread_id;
    }
    return handle;
}

extern "C" void WINAPI ExitThread(DWORD code)
{
    // Makes sure that the holder has an object, so that its destructor has something to signal
    // when pthread_exit ends the thread.
    current_thread_object();
    this_thread.exit_code = code;
    pthread_exit(nullptr);
}

extern "C" BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD code)
{
    kernel_object *object = lookup_handle(thread);
    if (!object)
        return FALSE;
    BOOL ok = TRUE;
    {
        std::lock_guard<std::mutex> guard(objects().lock);
        if (object->kind == object_kind::thread) {
            thread_object *t = static_cast<thread_object *>(object);
            *code = t->done ? t->exit_code : STILL_ACTIVE;
        } else if (object->kind == object_kind::primary_thread) {
            // For a handle to a process's primary thread, the state and the code are those of the
            // process.
            process_object *p = static_cast<primary_thread_object *>(object)->process;
            *code = p->done ? p->exit_code : STILL_ACTIVE;
        } else {
            SetLastError(ERROR_INVALID_HANDLE);
            ok = FALSE;
        }
    }
    release(object);
    return ok;
}

extern "C" void WINAPI Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    struct timespec left = {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    // A signal cuts nanosleep short and leaves the remaining time in left, so the loop sleeps only
    // the rest. 1500 ms starts as 1 s and 500000000 ns.
    while (nanosleep(&left, &left) < 0 && errno == EINTR) {
    }
}

extern "C" DWORD WINAPI GetTickCount(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 5 s and 250000000 ns give 5250. The cast to 32 bits makes the count wrap to 0 after about
    // 49.7 days; unsigned differences stay right across one wrap.
    return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}
