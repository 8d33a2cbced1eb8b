// A packed resource as the executable might hold it: its declared length
// and zlib stream are the input.
#include <cstdint>
#include <cstdlib>

#include "payload/packed_resource.h"

namespace {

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

    MyArray output;
    const int unpacked = unpack_resource(output, view);
    if (unpacked != streamed)
        std::abort();
    if (unpacked ? output.byte_size != length : output.items != nullptr)
        std::abort();
    return 0;
}
