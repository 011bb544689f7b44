// Shared internals of the netapi32 stand-in.
#ifndef VOLE_NETAPI32_H
#define VOLE_NETAPI32_H

#include <lm.h>

#include <string>
#include <vector>

namespace net {

typedef std::u16string wstring;

// ERROR_SUCCESS when the server name names this machine (none, empty,
// "\\NAME" or "NAME" with the computer name); ERROR_INVALID_NAME for "\\"
// and "\\\\"; ERROR_BAD_NETPATH for every other machine, which is never
// asked over the network.
NET_API_STATUS check_server(LPCWSTR server);

wstring computer_name();
wstring user_name();

// Records of `record_size` bytes each, with their strings after them, in
// one buffer of NetApiBufferAllocate.  add() appends a record (zeroed) and
// returns it; string() stores a text in the buffer's string area and
// returns where it lives.  build() makes the buffer: each record's string
// fields are set through the `strings` offsets, in order of add().
class record_buffer {
public:
    explicit record_buffer(size_t record_size) : record_size_(record_size) {}
    // A record; `fields` are the byte offsets of its string pointers, and
    // `texts` their contents in the same order.
    void add(const void *fixed, const std::vector<size_t> &fields, const std::vector<wstring> &texts);
    // Adds the record when the records then take no more than `limit`
    // bytes, or when it is the first, or the limit is MAX_PREFERRED_LENGTH;
    // false when it did not fit.
    bool add_within(DWORD limit, const void *fixed, const std::vector<size_t> &fields,
                    const std::vector<wstring> &texts);
    size_t count() const { return records_.size(); }
    // The bytes that the records so far take.
    size_t size() const;
    NET_API_STATUS build(LPBYTE *buffer) const;

private:
    struct record {
        std::string fixed;
        std::vector<size_t> fields;
        std::vector<wstring> texts;
    };
    size_t record_size_;
    std::vector<record> records_;
};

} // namespace net

#endif
