/*
 * Finds Firebird servers through the "DefaultInstance" value in the 64-bit and 32-bit registry
 * views, and their programs by trying known relative paths. Reading the instance accepts the first
 * view with a usable value, while looking for an installed server also demands a server program on
 * disk. Starting the guard works from a directory the caller already has, and the Windows bitness
 * query stands apart from the registry.
 */
#include "install/firebird_instance.h"

#include <cwchar>

#include "product.h"
#include "support/full_path.h"
#include "support/message_box.h"
#include "support/path_exists.h"
#include "support/path_join.h"
#include "support/registry_directory.h"
#include "support/scoped.h"
#include "support/start_program.h"

namespace {

// The views in the order asked for.
void views_in_order(InstanceView first, REGSAM (&views)[2])
{
    views[0] = first == InstanceView::sixty_four_bit_first ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    views[1] = first == InstanceView::sixty_four_bit_first ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
}

// A 64-bit build has 8-byte pointers and so starts with the 64-bit view, a 32-bit build with the
// other.
constexpr InstanceView own_view = sizeof(void*) == 8 ? InstanceView::sixty_four_bit_first
                                                     : InstanceView::thirty_two_bit_first;

enum class InstanceValue { found, no_key, unreadable };

// Any failure to open the key, denied access included, counts as no_key; unreadable means that the
// key opened but gave no directory.
InstanceValue read_instance_in(REGSAM view, wchar_t (&directory)[registry_directory_capacity])
{
    ScopedKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, firebird_instances_key, 0, KEY_QUERY_VALUE | view, key.out()) !=
        ERROR_SUCCESS)
        return InstanceValue::no_key;
    return read_registry_directory(key.get(), firebird_default_instance, directory) == RegistryDirectory::found
               ? InstanceValue::found
               : InstanceValue::unreadable;
}

// The first of the instance's files at these places that exists, into
// `path`; false when none does.
template <size_t N>
bool first_present(const wchar_t* instance, const wchar_t* const (&relative)[N],
                   wchar_t (&path)[instance_path_capacity])
{
    // The order of the array decides: with both 2.5 programs in bin, fbserver.exe is taken. After
    // a miss `path` may still hold the last candidate.
    for (const wchar_t* name : relative)
        if (join_path(path, instance, name) && path_exists(path))
            return true;
    return false;
}

// Where each layout keeps its server program: 2.5's two architectures in
// bin, 3.0's and later's one program in the instance folder.
constexpr const wchar_t* server_programs[] = {L"bin\\fbserver.exe", L"bin\\fb_inet_server.exe", L"firebird.exe"};
constexpr const wchar_t* guard_programs[] = {L"bin\\fbguard.exe", L"fbguard.exe"};

} // namespace

int read_firebird_instance(int show_messages, InstanceView first, wchar_t* instance_dir)
{
    REGSAM views[2];
    views_in_order(first, views);
    bool key_found = false;
    for (REGSAM view : views) {
        wchar_t value[registry_directory_capacity];
        const InstanceValue read = read_instance_in(view, value);
        if (read == InstanceValue::found) {
            // Copied only on success, so a failed read leaves the caller's buffer untouched. The
            // copy is unbounded: the buffer must have room for the whole value.
            wcscpy(instance_dir, value);
            return 1;
        }
        // One view with the key but no usable value is enough for the "cannot read" message;
        // "cannot open" is left for when neither view opened.
        key_found = key_found || read == InstanceValue::unreadable;
    }
    if (show_messages)
        message_box_w(nullptr,
                      key_found ? L"Nie można odczytać klucza w rejestrze ..."
                                : L"Nie można otworzyć klucza w rejestrze ...",
                      main_caption, unowned_warning_style);
    return 0;
}

bool firebird_server_installed(InstalledServer& server)
{
    REGSAM views[2];
    views_in_order(own_view, views);
    for (REGSAM view : views) {
        wchar_t value[registry_directory_capacity];
        // A directory without a server program does not end the search: the other view may still
        // name a real server.
        if (read_instance_in(view, value) == InstanceValue::found &&
            first_present(value, server_programs, server.program)) {
            wcscpy(server.instance, value);
            return true;
        }
    }
    return false;
}

int start_firebird_guard(const wchar_t* instance)
{
    // As for the client library: a relative instance would start whatever
    // program stands under that name below the current directory.
    wchar_t path[instance_path_capacity];
    if (!is_full_path(instance) || !first_present(instance, guard_programs, path))
        return 0;
    return start_program(path) ? 1 : 0;
}

int is_wow64()
{
    // A 64-bit program runs on 64-bit Windows only, so there is nothing to ask.
    if constexpr (sizeof(void*) == 8)
        return 1;
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    // The function is looked up at run time because old Windows versions lack it; a missing
    // function or a failed call gives 0. The module handle is not counted and must not be freed.
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    auto query =
        kernel ? reinterpret_cast<IsWow64ProcessFunction>(reinterpret_cast<void*>(GetProcAddress(kernel,
                                                                                                 "IsWow64Process")))
               : nullptr;
    BOOL wow64 = FALSE;
    if (!query || !query(GetCurrentProcess(), &wow64))
        return 0;
    return wow64 ? 1 : 0;
}
