// Memory that ends at a page that cannot be read, for tests that hold a
// function to reading no byte past the end of its input.
#ifndef VOLE_TESTS_GUARD_PAGE_H
#define VOLE_TESTS_GUARD_PAGE_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

class guard_page {
public:
    guard_page()
        : page_(sysconf(_SC_PAGESIZE)),
          area_(static_cast<char *>(
              mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
        if (area_ == MAP_FAILED || mprotect(area_ + page_, page_, PROT_NONE) != 0)
            area_ = nullptr;
    }
    ~guard_page()
    {
        if (area_)
            munmap(area_, 2 * page_);
    }
    guard_page(const guard_page &) = delete;
    guard_page &operator=(const guard_page &) = delete;

    bool ready() const { return area_ != nullptr; }

    // A copy of the `count` elements at `data` that ends with the last
    // readable byte (at most one page of them).
    template <class T> T *at_end(const T *data, size_t count)
    {
        char *to = area_ + page_ - count * sizeof(T);
        std::memcpy(to, data, count * sizeof(T));
        return reinterpret_cast<T *>(to);
    }

private:
    long page_;
    char *area_;
};

#endif
