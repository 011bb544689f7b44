/* Allocation that cannot fail silently, formatting into new buffers of
   any length, and the writer of the report file. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <io.h>

#include "shell.h"

// Obtains memory and builds text of whatever length is needed. format_va does the formatting and
// answers a lack of memory with NULL: format_string and report_printf turn that into a fatal
// report, while format_args passes it on to its caller. Text that is returned comes from malloc
// and is the caller's to free.
void *checked_malloc(size_t size)
{
    void *block = malloc(size);
    if (!block)
        report(REPORT_FATAL, "Out of memory.");
    return block;
}

void *checked_realloc(void *block, size_t size)
{
    void *moved = realloc(block, size);
    if (!moved)
        report(REPORT_FATAL, "Out of memory.");
    return moved;
}

char *format_va(size_t *length, const char *format, va_list args)
{
    size_t size = 1000;
    char *buffer = (char *)malloc(size);
    if (!buffer)
        return NULL;
    for (;;) {
        va_list copy;
        // vsnprintf uses up the list it is given, so each pass reads a fresh copy and args stays
        // good for a retry.
        va_copy(copy, args);
        int n = vsnprintf(buffer, size, format, copy);
        va_end(copy);
        // The length must be below size to leave room for the terminator: 1000 characters do not
        // fit in 1000 bytes, and the next pass has 1001.
        if (n >= 0 && (size_t)n < size) {
            if (length)
                *length = (size_t)n;
            return buffer;
        }
        /* A formatter that cannot tell the length reports truncation with
           a negative result. */
        size = n < 0 ? size * 2 : (size_t)n + 1;
        char *bigger = (char *)realloc(buffer, size);
        if (!bigger) {
            free(buffer);
            return NULL;
        }
        buffer = bigger;
    }
}

char *format_args(size_t *length, va_list *args)
{
    const char *format = va_arg(*args, const char *);
    return format_va(length, format, *args);
}

char *format_string(size_t *length, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = format_va(length, format, args);
    va_end(args);
    if (!text)
        report(REPORT_FATAL, "Out of memory.");
    return text;
}

void report_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    size_t length;
    char *text = format_va(&length, format, args);
    va_end(args);
    if (!text)
        report(REPORT_FATAL, "Out of memory.");
    size_t done = 0;
    while (done < length) {
        // _write may take only part of the text, so the loop goes on from where it stopped.
        int written = _write(1, text + done, (unsigned)(length - done));
        if (written < 0)
            report(REPORT_FATAL, "Can't write logs: %d", errno);
        done += (size_t)written;
    }
    free(text);
}

// The first pass measures and the second writes, so escaped must answer alike in both. With only
// the space escaped, "a b" measures 5 and becomes "a%20b" in 6 bytes.
char *percent_escape(const char *text, int (*escaped)(unsigned char c))
{
    size_t length = 0;
    for (const char *p = text; *p; p++)
        length += escaped((unsigned char)*p) ? 3 : 1;
    char *copy = (char *)checked_malloc(length + 1);
    char *out = copy;
    for (const char *p = text; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (escaped(c)) {
            sprintf(out, "%%%02X", (unsigned)c);
            out += 3;
        } else {
            *out++ = (char)c;
        }
    }
    *out = 0;
    return copy;
}
