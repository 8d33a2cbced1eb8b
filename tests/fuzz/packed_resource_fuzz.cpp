// A packed resource as the executable might hold it: its declared length
// and zlib stream are the input.
#include <cstdint>
#include <cstdlib>

#include "payload/packed_resource.h"

namespace {

constexpr uint32_t max_array_length = 64u << 20;

class CountingSink final : public UnpackSink {
public:
    void take(const unsigned char* bytes, uint32_t size) override
    {
        for (uint32_t i = 0; i < size; ++i)
            sum += bytes[i];
        taken += size;
    }
    uint64_t taken = 0;
    unsigned sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    const PackedView view{data, uint32_t(size)};
    const uint32_t length = declared_length(view);

    CountingSink sink;
    const int streamed = unpack_streaming(view, sink);
    // The sink never sees more than the declared length, and all of it on
    // success.
    if (sink.taken > length || (streamed && sink.taken != length))
        std::abort();

    // The array takes the declared length before a byte is inflated; under
    // the address sanitizer a block of gigabytes costs most of a second, so
    // such headers are only streamed (above), which checks the same bytes.
    if (length > max_array_length)
        return 0;
    MyArray output;
    const int unpacked = unpack_resource(output, view);
    if (unpacked != streamed)
        std::abort();
    if (unpacked ? output.byte_size != length : output.items != nullptr)
        std::abort();
    return 0;
}
