#include "support/resource_copy.h"

#include <cstring>

int find_resource(HMODULE module, const wchar_t* name, const wchar_t* type, const void*& bytes, DWORD& size)
{
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return 0;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return 0;
    const void* locked = LockResource(loaded);
    if (!locked)
        return 0;
    bytes = locked;
    size = SizeofResource(module, found);
    return 1;
}

int copy_resource(HMODULE module, const wchar_t* name, const wchar_t* type, MyArray& array)
{
    my_free(array);
    const void* bytes = nullptr;
    DWORD size = 0;
    if (!find_resource(module, name, type, bytes, size))
        return 0;
    if (size == 0)
        return 1;
    if (!my_malloc(array, size, 1))
        return 0;
    std::memcpy(array.items, bytes, size);
    return 1;
}
