/* The layer's one printf-style formatter, behind the C runtime's printf
   family and user32's wsprintf.  Not a header of the platform: the suite
   never includes it.  The rules are in docs/formatting.md. */
#ifndef VOLE_LAYER_FORMAT_H
#define VOLE_LAYER_FORMAT_H

#include <windows.h>

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

/* Which conversions a format string may use: the C runtime's (flags
   "-+ #0", '*' widths, the floating conversions) or wsprintf's (flags
   "-#0", no '*', no floating point).  Anything else after a '%' is copied
   as the character it is. */
enum class format_dialect { runtime, wsprintf };

/* Where formatted characters go.  `count` is every character produced,
   stored or not; it stops at SIZE_MAX rather than wrap, so that a text
   too long for a result stays too long however far it goes. */
template <typename C> class format_sink {
public:
    size_t count = 0;
    bool failed = false;

    void put(const C *text, size_t n)
    {
        count = n > SIZE_MAX - count ? SIZE_MAX : count + n;
        if (!failed && !write(text, n))
            failed = true;
    }

protected:
    ~format_sink() = default;
    /* Takes n characters; false after a write error, which stops nothing
       but makes the call fail. */
    virtual bool write(const C *text, size_t n) = 0;
};

/* Stores at most `capacity` - 1 characters into `buffer` and always
   terminates it (when capacity is not 0); the rest is only counted. */
template <typename C> class buffer_sink final : public format_sink<C> {
public:
    buffer_sink(C *buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}
    /* Writes the terminator after what was stored; returns that length. */
    size_t finish()
    {
        if (capacity_)
            buffer_[stored_] = 0;
        return stored_;
    }

private:
    bool write(const C *text, size_t n) override
    {
        if (!capacity_)
            return true;
        size_t room = capacity_ - 1 - stored_;
        if (n > room)
            n = room;
        for (size_t i = 0; i < n; i++)
            buffer_[stored_ + i] = text[i];
        stored_ += n;
        return true;
    }

    C *buffer_;
    size_t capacity_;
    size_t stored_ = 0;
};

/* Formats `format` with the arguments into the sink. */
void layer_format(format_sink<char> &out, format_dialect dialect, const char *format, va_list *args);
void layer_format(format_sink<WCHAR> &out, format_dialect dialect, const WCHAR *format, va_list *args);

#endif
