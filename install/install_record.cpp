/*
 * Keeps the program directory in one registry key that is written, read back and deleted by the
 * same path. Nothing is held between calls.
 */
#include "install/install_record.h"

#include <windows.h>

#include <cwchar>

#include "product.h"
#include "support/registry_directory.h"
#include "support/scoped.h"

void write_install_record(const wchar_t* directory)
{
    if (!directory || !directory[0])
        return;
    ScopedKey record;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, install_record_key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, record.out(), nullptr) != ERROR_SUCCESS)
        return;
    // The size is in bytes and includes the terminating zero: "C:\ABC" has 6 characters, so (6 +
    // 1) * 2 = 14.
    const DWORD bytes = DWORD((wcslen(directory) + 1) * sizeof(wchar_t));
    RegSetValueExW(record.get(), L"Katalog", 0, REG_SZ, reinterpret_cast<const BYTE*>(directory), bytes);
    const wchar_t empty[1] = {0};
    RegSetValueExW(record.get(), L"Password", 0, REG_SZ, reinterpret_cast<const BYTE*>(empty), sizeof empty);
}

int read_install_record(wchar_t (&directory)[registry_directory_capacity])
{
    ScopedKey record;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, install_record_key, 0, KEY_QUERY_VALUE, record.out()) != ERROR_SUCCESS)
        return 0;

    // Read into a local first, so that a failed read leaves the caller's buffer untouched; equal
    // capacities make the copy fit.
    wchar_t value[registry_directory_capacity];
    if (read_registry_directory(record.get(), L"Katalog", value) != RegistryDirectory::found)
        return 0;
    wcscpy(directory, value);
    return 1;
}

// RegDeleteKeyW fails on a key with subkeys, so the record must stay flat.
void delete_install_record() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, install_record_key); }
