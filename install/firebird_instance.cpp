#include "install/firebird_instance.h"

#include <windows.h>

#include <cwchar>

#include "product.h"
#include "support/format.h"
#include "support/full_path.h"
#include "support/message_box.h"
#include "support/path_join.h"
#include "support/path_exists.h"
#include "support/registry_directory.h"
#include "support/scoped.h"
#include "support/start_program.h"

namespace {

// The instance's file at `relative`, or 0 when there is no instance or the
// path would not fit.
int instance_path(int show_messages, const wchar_t* relative, wchar_t (&path)[instance_dir_capacity + 64])
{
    wchar_t instance[instance_dir_capacity];
    return read_firebird_instance(show_messages, instance) && join_path(path, instance, relative);
}

} // namespace

int read_firebird_instance(int show_messages, wchar_t* instance_dir)
{
    ScopedKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, firebird_instances_key, 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, firebird_instances_key, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.out()) !=
            ERROR_SUCCESS) {
        if (show_messages)
            message_box_w(nullptr, L"Nie można otworzyć klucza w rejestrze ...", main_caption, unowned_warning_style);
        return 0;
    }
    wchar_t value[registry_directory_capacity];
    if (read_registry_directory(key.get(), firebird_default_instance, value) != RegistryDirectory::found) {
        if (show_messages)
            message_box_w(nullptr, L"Nie można odczytać klucza w rejestrze ...", main_caption, unowned_warning_style);
        return 0;
    }
    wcscpy(instance_dir, value);
    return 1;
}

int firebird_server_installed()
{
    wchar_t path[instance_dir_capacity + 64];
    if (instance_path(0, L"bin\\fbserver.exe", path) && path_exists(path))
        return 1;
    return instance_path(0, L"bin\\fb_inet_server.exe", path) && path_exists(path);
}

int start_firebird_guard()
{
    // As for the client library: a relative instance would start whatever
    // program stands under that name below the current directory.
    wchar_t instance[instance_dir_capacity];
    wchar_t path[instance_dir_capacity + 64];
    if (!read_firebird_instance(1, instance) || !is_full_path(instance) ||
        !format_text(path, L"%ls\\bin\\fbguard.exe", instance) || !path_exists(path))
        return 0;
    return start_program(path) ? 1 : 0;
}

int is_wow64()
{
    if constexpr (sizeof(void*) == 8)
        return 1;
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    auto query = kernel ? reinterpret_cast<IsWow64ProcessFunction>(
                              reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
                        : nullptr;
    BOOL wow64 = FALSE;
    if (!query || !query(GetCurrentProcess(), &wow64))
        return 0;
    return wow64 ? 1 : 0;
}
