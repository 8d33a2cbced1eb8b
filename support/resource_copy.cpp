#include "support/resource_copy.h"

#include <cstring>

int copy_resource(HMODULE module, const wchar_t* name, const wchar_t* type, MyArray& array)
{
    my_free(array);
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return 0;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return 0;
    const void* bytes = LockResource(loaded);
    if (!bytes)
        return 0;
    const DWORD size = SizeofResource(module, found);
    if (size == 0)
        return 1;
    if (!my_malloc(array, size, 1))
        return 0;
    std::memcpy(array.items, bytes, size);
    return 1;
}
