// Kernel objects and the one handle table of the process.
//
// Every kernel object (event, thread, process, file, find listing) lives
// behind a handle of this table.  The state that waits look at (whether an
// object is signalled) is guarded by one lock of the whole table; a change
// of any such state wakes every waiter, which then looks again.  That keeps
// WaitForMultipleObjects simple and exact over objects of every kind.
#ifndef VOLE_KERNEL32_OBJECTS_H
#define VOLE_KERNEL32_OBJECTS_H

#include <windows.h>

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

enum class object_kind { event, thread, process, primary_thread, file, find };

struct kernel_object {
    explicit kernel_object(object_kind k) : kind(k) {}
    virtual ~kernel_object() = default;
    // Both called with the table's lock held.
    virtual bool waitable() const { return true; }
    virtual bool signalled() const { return false; }
    // A wait that this object satisfied (an auto-reset event resets).
    virtual void satisfy() {}

    const object_kind kind;
    std::atomic<int> references{1};
};

struct event_object : kernel_object {
    event_object(bool manual, bool initial) : kernel_object(object_kind::event), manual_reset(manual), set(initial) {}
    bool signalled() const override { return set; }
    void satisfy() override
    {
        if (!manual_reset)
            set = false;
    }
    const bool manual_reset;
    bool set;
};

struct thread_object : kernel_object {
    thread_object() : kernel_object(object_kind::thread) {}
    bool signalled() const override { return done; }
    bool done = false;
    bool started = false;
    DWORD exit_code = STILL_ACTIVE;
    DWORD thread_id = 0;
};

struct process_object : kernel_object {
    process_object() : kernel_object(object_kind::process) {}
    ~process_object() override;
    bool signalled() const override { return done; }
    pid_t pid = 0;
    int pidfd = -1;
    bool self = false;       // the current process: never signalled
    bool done = false;
    DWORD exit_code = STILL_ACTIVE;
    bool terminate_requested = false;
    DWORD terminate_code = 0;
};

// The first thread of a child process: signalled with the process.
struct primary_thread_object : kernel_object {
    explicit primary_thread_object(process_object *p);
    ~primary_thread_object() override;
    bool signalled() const override { return process->done; }
    process_object *process;
};

struct file_object : kernel_object {
    file_object(int f, bool owns) : kernel_object(object_kind::file), fd(f), owns_fd(owns) {}
    ~file_object() override;
    bool signalled() const override { return true; }
    int fd;
    bool owns_fd;                 // closing the last handle closes fd
    std::string delete_on_close;  // a path removed at the last close, or empty
};

struct find_object : kernel_object {
    find_object() : kernel_object(object_kind::find) {}
    bool waitable() const override { return false; }
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

struct object_table {
    std::mutex lock;
    std::condition_variable changed; // notified whenever a signalled state changes
    std::vector<kernel_object *> slots;
};

object_table &objects();

// Adds a reference.
void retain(kernel_object *object);
// Drops a reference; the last one destroys the object.
void release(kernel_object *object);

// A new handle for the object, which it takes over (its reference goes to
// the table); NULL with ERROR_NOT_ENOUGH_MEMORY when the table is full.
HANDLE insert_handle(kernel_object *object);
// The object of a handle, with a reference added for the caller, or NULL
// with ERROR_INVALID_HANDLE.  Pseudo handles of the current process and
// thread resolve to their objects.
kernel_object *lookup_handle(HANDLE handle);
// As lookup_handle, but only for objects of the given kind.
kernel_object *lookup_handle(HANDLE handle, object_kind kind);
template <class T> T *lookup_as(HANDLE handle, object_kind kind)
{
    return static_cast<T *>(lookup_handle(handle, kind));
}

// Wakes every waiter after a signalled state changed; call with the lock held.
inline void notify_waiters()
{
    objects().changed.notify_all();
}

// The object of the calling thread (made on first use for threads that
// CreateThread did not start).
thread_object *current_thread_object();
// The object of the current process.
process_object *current_process_object();

#endif
