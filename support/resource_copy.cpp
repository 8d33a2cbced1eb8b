/*
 * Finds a resource's bytes where the loaded module maps them, and copies them out for callers that
 * need an array of their own.
 */
#include "support/resource_copy.h"

#include <cstring>

bool find_resource(HMODULE module, const wchar_t* name, const wchar_t* type, const void*& bytes, DWORD& size)
{
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return false;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded)
        return false;
    const void* locked = LockResource(loaded);
    if (!locked)
        return false;
    bytes = locked;
    size = SizeofResource(module, found);
    return true;
}

bool copy_resource(HMODULE module, const wchar_t* name, const wchar_t* type, MyArray& array)
{
    my_free(array);
    const void* bytes = nullptr;
    DWORD size = 0;
    if (!find_resource(module, name, type, bytes, size))
        return false;
    // Returning here keeps the array blank: my_malloc with a zero count would still set its
    // element size to 1.
    if (size == 0)
        return true;
    if (!my_malloc(array, size, 1))
        return false;
    std::memcpy(array.items, bytes, size);
    return true;
}
