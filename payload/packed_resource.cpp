#include "payload/packed_resource.h"

#include <windows.h>
#include <zlib.h>

#include <cstring>

#include "shell/installer_state.h"

int load_raw_resource(MyArray& array, const wchar_t* name)
{
    if (!name || !module_instance)
        return 0;
    my_free(array);
    HRSRC found = FindResourceW(module_instance, name, RT_RCDATA);
    if (!found)
        return 0;
    HGLOBAL loaded = LoadResource(module_instance, found);
    if (!loaded)
        return 0;
    const void* bytes = LockResource(loaded);
    if (!bytes)
        return 0;
    const DWORD size = SizeofResource(module_instance, found);
    if (size == 0)
        return 1;
    if (!my_malloc(array, size, 1))
        return 0;
    std::memcpy(array.items, bytes, size);
    return 1;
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
