#include "payload/packed_resource.h"

#include <windows.h>
#include <zlib.h>

#include "support/installer_state.h"
#include "support/resource_copy.h"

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

int unpack_resource(MyArray& output, const PackedView& packed)
{
    my_free(output);
    if (!packed.bytes || packed.size <= 4)
        return 0;

    const unsigned char* bytes = packed.bytes;
    const uint32_t length = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                            uint32_t(bytes[3]) << 24;
    if (length == 0)
        return 0;
    // Not zeroed first: the inflation writes every byte, or the block goes.
    if (!my_malloc_for_overwrite(output, length, 1))
        return 0;

    uLongf produced = length;
    const int result = uncompress(output.as<Bytef>(), &produced, bytes + 4, packed.size - 4);
    if (result == Z_OK && produced == length)
        return 1;
    my_free(output);
    return 0;
}

