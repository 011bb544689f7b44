// The resource reader on any image: every resource it takes lies inside
// the image on a DWORD boundary, and every string of every string-table
// block reads without a byte beyond the block.  The image ends where its
// heap block ends, so a read past it is seen; an image off its DWORD
// boundary is refused whole.
//
// Input: the offset of the image in its block (1 byte, 0 to 3), then the
// image.
#include <windows.h>

#include "../../platform/common/resource_format.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input in{data, size};
    size_t offset = in.byte() % 4;
    std::string image = in.rest_bytes();
    BYTE *block = new BYTE[offset + image.size()];
    BYTE *base = block + offset;
    memcpy(base, image.data(), image.size());
    bool any = false;
    bool whole = resource_format::read_image(base, image.size(), [&](const resource_format::entry &e) {
        any = true;
        FUZZ_CHECK(e.data >= base && e.size <= image.size() &&
                   static_cast<size_t>(e.data - base) <= image.size() - e.size);
        FUZZ_CHECK(reinterpret_cast<uintptr_t>(e.data) % 4 == 0);
        if (!e.type.is_name && e.type.ordinal == 6)
            for (unsigned slot = 0; slot < 16; slot++) {
                const WCHAR *text;
                int length;
                if (resource_format::block_string(e.data, e.size, slot, text, length))
                    FUZZ_CHECK(text >= reinterpret_cast<const WCHAR *>(e.data) && length >= 0 &&
                               reinterpret_cast<const BYTE *>(text + length) <= e.data + e.size);
            }
    });
    if (offset)
        FUZZ_CHECK(!whole && !any);
    delete[] block;
    return 0;
}
