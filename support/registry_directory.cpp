#include "support/registry_directory.h"

#include <cwchar>

namespace {

bool separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A drive's root keeps its separator: "X:" alone names the drive's current
// directory, not its root.
void cut_trailing_separator(wchar_t* text)
{
    const size_t length = wcslen(text);
    if (length == 0 || !separator(text[length - 1]))
        return;
    if (length == 3 && text[1] == L':')
        return;
    text[length - 1] = 0;
}

} // namespace

RegistryDirectory read_registry_directory(HKEY key, const wchar_t* name,
                                          wchar_t (&directory)[registry_directory_capacity])
{
    // One spare unit beyond the bytes offered keeps any value shorter than
    // the buffer terminated, whatever the registry stored.
    wchar_t value[registry_directory_capacity + 1] = {};
    DWORD type = REG_NONE;
    DWORD bytes = registry_directory_capacity * sizeof(wchar_t);
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
    if (status == ERROR_FILE_NOT_FOUND)
        return RegistryDirectory::not_found;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) ||
        value[registry_directory_capacity - 1] != 0)
        return RegistryDirectory::unusable;
    wchar_t expanded[registry_directory_capacity];
    const wchar_t* text = value;
    if (type == REG_EXPAND_SZ) {
        const DWORD needed = ExpandEnvironmentStringsW(value, expanded, registry_directory_capacity);
        if (needed == 0 || needed > registry_directory_capacity)
            return RegistryDirectory::unusable;
        text = expanded;
    }
    wcscpy(directory, text);
    cut_trailing_separator(directory);
    return RegistryDirectory::found;
}
