#include "payload/packed_resource.h"

#include <windows.h>
#include <zlib.h>

#include <cstring>

#include "support/module_instance.h"
#include "support/resource_copy.h"

namespace {

// Large enough that a call into zlib and a WriteFile are paid once per
// quarter megabyte, small enough to stay in the processor's cache.
constexpr uInt output_buffer_size = 256 * 1024;

// The run's one inflation state and output buffer, set up on first use and
// reset for every resource: their pages are touched once per run, not once
// per file.
struct Inflater {
    z_stream stream{};
    int ready = 0;
    unsigned char output[output_buffer_size];

    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    int start()
    {
        if (ready)
            return inflateReset(&stream) == Z_OK;
        ready = inflateInit(&stream) == Z_OK;
        return ready;
    }
};

Inflater inflater;

class ArraySink final : public UnpackSink {
public:
    explicit ArraySink(MyArray& array) : array_(array) {}
    void take(const unsigned char* bytes, uint32_t size) override
    {
        std::memcpy(array_.as<unsigned char>() + filled_, bytes, size);
        filled_ += size;
    }

private:
    MyArray& array_;
    uint32_t filled_ = 0;
};

} // namespace

int find_raw_resource(PackedView& view, const wchar_t* name)
{
    view = {};
    const void* bytes = nullptr;
    DWORD size = 0;
    if (!name || !module_instance || !find_resource(module_instance, name, RT_RCDATA, bytes, size))
        return 0;
    view = {static_cast<const unsigned char*>(bytes), uint32_t(size)};
    return 1;
}

uint32_t declared_length(const PackedView& packed)
{
    if (!packed.bytes || packed.size <= 4)
        return 0;
    const unsigned char* bytes = packed.bytes;
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int unpack_streaming(const PackedView& packed, UnpackSink& sink)
{
    const uint32_t length = declared_length(packed);
    if (length == 0 || !inflater.start())
        return 0;
    z_stream& stream = inflater.stream;
    stream.next_in = const_cast<Bytef*>(packed.bytes + 4);
    stream.avail_in = packed.size - 4;
    uint64_t produced = 0;
    for (;;) {
        stream.next_out = inflater.output;
        stream.avail_out = output_buffer_size;
        const int result = inflate(&stream, Z_NO_FLUSH);
        const uint32_t piece = output_buffer_size - stream.avail_out;
        produced += piece;
        if (produced > length)
            return 0;
        // Bytes after the stream's end (a resource tool's padding) are not
        // read: the stream's own Adler-32 and the declared length decide.
        const int ended = result == Z_STREAM_END;
        if (ended && produced != length)
            return 0;
        // Z_BUF_ERROR here means the input ran out before the stream's end.
        if (!ended && result != Z_OK)
            return 0;
        if (piece)
            sink.take(inflater.output, piece);
        if (ended)
            return 1;
    }
}

int unpack_resource(MyArray& output, const PackedView& packed)
{
    my_free(output);
    const uint32_t length = declared_length(packed);
    // Not zeroed first: the unpacking writes every byte, or the block goes.
    if (length == 0 || !my_malloc_for_overwrite(output, length, 1))
        return 0;
    ArraySink sink(output);
    if (unpack_streaming(packed, sink))
        return 1;
    my_free(output);
    return 0;
}
