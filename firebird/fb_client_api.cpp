#include "firebird/fb_client_api.h"

#include "shell/installer_state.h"
#include "shell/message_box.h"
#include "support/format.h"
#include "support/full_path.h"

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

HMODULE load_by_full_path(const wchar_t* instance_dir)
{
    if (!instance_dir || !is_absolute(instance_dir))
        return nullptr;
    wchar_t path[1024];
    if (!format_text(path, L"%ls\\bin\\fbclient.dll", instance_dir))
        return nullptr;
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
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

HMODULE fb_load_client(const wchar_t* instance_dir)
{
    const HMODULE module = load_by_full_path(instance_dir);
    if (!module) {
        message_box_w(nullptr, L"Nie można załadować biblioteki FBCLIENT.DLL", L"UWAGA", unowned_warning_style);
        return nullptr;
    }

    const char* first_missing = nullptr;
#define FB_CLIENT_BIND(name) bind_entry(module, #name, fb_client_api.name, first_missing);
    FB_CLIENT_ENTRIES(FB_CLIENT_BIND)
#undef FB_CLIENT_BIND
    if (!first_missing)
        return module;

    message_box_a(nullptr, missing_entry_text, first_missing, unowned_warning_style);
    FreeLibrary(module);
    return nullptr;
}
