#include "support/registry_text.h"

#include <cwchar>

int read_registry_text(HKEY key, const wchar_t* name, wchar_t (&text)[registry_text_capacity])
{
    // One spare unit beyond the bytes offered keeps any value shorter than
    // the buffer terminated, whatever the registry stored.
    wchar_t value[registry_text_capacity + 1] = {};
    DWORD type = REG_NONE;
    DWORD bytes = registry_text_capacity * sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes) != ERROR_SUCCESS)
        return 0;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || value[registry_text_capacity - 1] != 0)
        return 0;
    if (type == REG_SZ) {
        wcscpy(text, value);
        return 1;
    }
    wchar_t expanded[registry_text_capacity];
    const DWORD needed = ExpandEnvironmentStringsW(value, expanded, registry_text_capacity);
    if (needed == 0 || needed > registry_text_capacity)
        return 0;
    wcscpy(text, expanded);
    return 1;
}
