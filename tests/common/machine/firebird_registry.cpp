/*
 * Sets up, reads and clears the Firebird instance record, with the registry view chosen by the
 * caller except when clearing, which covers both. The writing functions share create_key, so a
 * test can set a value without creating the key first.
 */
#include "common/machine/firebird_registry.h"

#include "common/machine/registry_view.h"
#include "support/scoped.h"

namespace {

constexpr const wchar_t* instances_key = L"Software\\Firebird Project\\Firebird Server\\Instances";
constexpr const wchar_t* default_instance = L"DefaultInstance";

bool create_key(REGSAM view, ScopedKey& key)
{
    // Opens the key if it exists and otherwise creates it with its missing parents. The handle can
    // set values but not read them.
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, instances_key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_SET_VALUE | view, nullptr, key.out(), nullptr) == ERROR_SUCCESS;
}

} // namespace

bool create_instances_key(REGSAM view)
{
    ScopedKey key;
    return create_key(view, key);
}

bool set_default_instance(const std::wstring& value, REGSAM view, bool terminated)
{
    // The size is in bytes: "abc" takes 8 with its terminating zero and 6 without.
    return set_default_instance_raw(REG_SZ, value.c_str(),
                                    DWORD((value.size() + (terminated ? 1 : 0)) * sizeof(wchar_t)), view);
}

bool set_default_instance_raw(DWORD type, const void* data, DWORD bytes, REGSAM view)
{
    ScopedKey key;
    return create_key(view, key) && RegSetValueExW(key.get(), default_instance, 0, type,
                                                   static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
}

void delete_firebird_keys()
{
    // RegDeleteTreeW takes no view flag, so the view is chosen when opening the parent key.
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        ScopedKey software;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | view, software.out()) == ERROR_SUCCESS)
            RegDeleteTreeW(software.get(), L"Firebird Project");
    }
}

std::wstring default_instance_in(REGSAM view) { return value_text(instances_key, default_instance, view); }
