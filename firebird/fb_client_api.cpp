#include "firebird/fb_client_api.h"

#include "support/format.h"
#include "support/full_path.h"
#include "support/message_box.h"
#include "support/pe_machine.h"

#define FB_CLIENT_ONE(name) +1
static_assert(0 FB_CLIENT_ENTRIES(FB_CLIENT_ONE) == fb_client_entry_count);
#undef FB_CLIENT_ONE

FbClientApi fb_client_api;

namespace {

// "Nie można znaleźć funkcji Firebird client" in code page 1250.
constexpr const char* missing_entry_text = "Nie mo\xBFna znale\x9F\xE6 funkcji Firebird client";

// Anything but a full path would let the loader resolve it against the
// current directory.
bool is_absolute(const wchar_t* path) { return is_full_path(path); }

// The machine that this process's code is built for, as a PE header names it.
constexpr WORD own_machine = sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386;

// Read from the file's headers before it is loaded: a 32-bit process can
// never load the 64-bit client that a 64-bit server keeps beside its
// server, nor the other way round.
bool fits_this_process(const wchar_t* path)
{
    WORD machine = 0;
    return read_pe_machine(path, machine) && machine == own_machine;
}

// The candidates in order, each by its full path: the instance's own client
// (in bin up to Firebird 2.5, in the instance folder itself from 3.0 on),
// the 32-bit client that a 64-bit server keeps in WOW64, and the system's
// copy (for a 32-bit process on 64-bit Windows the file system redirects the
// system directory to the 32-bit one). The first that fits this process is
// loaded; its own dependencies are looked up in its directory.
HMODULE load_fitting_client(const wchar_t* instance_dir)
{
    wchar_t paths[4][1024] = {};
    if (instance_dir && is_absolute(instance_dir)) {
        format_text(paths[0], L"%ls\\bin\\fbclient.dll", instance_dir);
        format_text(paths[1], L"%ls\\fbclient.dll", instance_dir);
        format_text(paths[2], L"%ls\\WOW64\\fbclient.dll", instance_dir);
    }
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        format_text(paths[3], L"%ls\\fbclient.dll", system);
    for (const wchar_t* path : paths)
        if (path[0] && fits_this_process(path))
            return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return nullptr;
}

// Binds one entry while no name has been missing; from the first missing name
// on, entries are cleared without a lookup.
template <typename Entry>
void bind_entry(HMODULE module, const char* name, Entry& entry, const char*& first_missing)
{
    entry = nullptr;
    if (first_missing)
        return;
    const FARPROC address = GetProcAddress(module, name);
    if (!address) {
        first_missing = name;
        return;
    }
    entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(address));
}

} // namespace

HMODULE fb_load_client(const wchar_t* instance_dir, int report)
{
    const HMODULE module = load_fitting_client(instance_dir);
    if (!module) {
        if (report)
            message_box_w(nullptr, L"Nie można załadować biblioteki FBCLIENT.DLL", L"UWAGA", unowned_warning_style);
        return nullptr;
    }

    const char* first_missing = nullptr;
#define FB_CLIENT_BIND(name) bind_entry(module, #name, fb_client_api.name, first_missing);
    FB_CLIENT_ENTRIES(FB_CLIENT_BIND)
#undef FB_CLIENT_BIND
    if (!first_missing)
        return module;

    if (report)
        message_box_a(nullptr, missing_entry_text, first_missing, unowned_warning_style);
    FreeLibrary(module);
    return nullptr;
}
