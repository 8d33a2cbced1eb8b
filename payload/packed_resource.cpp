#include "payload/packed_resource.h"

#include <windows.h>
#include <zlib.h>


#include "shell/installer_state.h"
#include "support/resource_copy.h"

int load_raw_resource(MyArray& array, const wchar_t* name)
{
    if (!name || !module_instance)
        return 0;
    return copy_resource(module_instance, name, RT_RCDATA, array);
}

int unpack_resource(MyArray& output, const MyArray& packed)
{
    my_free(output);
    if (packed.byte_size == 0 || packed.element_size == 0)
        return 0;
    const uint32_t packed_size = my_count(packed);
    if (packed_size <= 4)
        return 0;

    const unsigned char* bytes = packed.as<const unsigned char>();
    const uint32_t length = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                            uint32_t(bytes[3]) << 24;
    if (length == 0)
        return 0;
    if (!my_malloc(output, length, 1))
        return 0;

    uLongf produced = length;
    const int result = uncompress(output.as<Bytef>(), &produced, bytes + 4, packed_size - 4);
    if (result == Z_OK && produced == length)
        return 1;
    my_free(output);
    return 0;
}
