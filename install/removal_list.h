// What removal deletes from the program directory, in its order: the files
// before the company database, the company database (after two questions),
// the files after it, and the application's lock and settings files, which
// are deleted without asking whether they are there and never count as a
// failure. The installed files are the catalogue's rows, named by resource;
// only the order is removal's own.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

#include "payload/catalogue.h"
#include "payload/temporary_name.h"

inline constexpr const PayloadItem* files_before_database[] = {
    &payload_row("FIREBIRD_CONF"),
    &payload_row("FBCLIENT"), // fbclient.dll, whichever of the two libraries of that name is there
    &payload_row("LUMORA"),        &payload_row("IB_UTIL"), &payload_row("ICUDT30"), &payload_row("ICUIN30"),
    &payload_row("ICUUC30"),       &payload_row("MSVCP80"), &payload_row("MSVCR80"), &payload_row("VC80_MANIFEST"),
    &payload_row("EXE_VELK"),      &payload_row("_FIRMY"),  &payload_row("DEMO"),    &payload_row("LICENCJA"),
};
inline constexpr const PayloadItem& company_database = payload_row("FIRMA");
inline constexpr const PayloadItem* files_after_database[] = {
    &payload_row("HELP"),        &payload_row("FIREBIRD_MSG"), &payload_row("FBINTL_DLL"),
    &payload_row("FBINTL_CONF"), &payload_row("KR_UDF"),
};
// Paths relative to the program directory.
inline constexpr const wchar_t* files_always_deleted[] = {
    L"lux_enter.lck", L"v_enter.lck", app_config_file, app_config_backup_file, L"lumora.cfg",
};

namespace removal_detail {

constexpr bool same_file(const PayloadItem& a, const PayloadItem& b)
{
    return std::wstring_view(a.subdirectory_w) == b.subdirectory_w &&
           std::wstring_view(a.file_name_w) == b.file_name_w;
}

template <size_t N>
constexpr bool listed_in(const PayloadItem& item, const PayloadItem* const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list),
                       [&item](const PayloadItem* listed) { return same_file(item, *listed); });
}

} // namespace removal_detail

// The longest path removal forms inside the program directory, in
// characters.
constexpr size_t longest_removed_path()
{
    size_t longest = longest_installed_path(); // every listed row is an installed file
    for (std::wstring_view file : files_always_deleted)
        longest = std::max(longest, file.size());
    return longest;
}

// Whether removal deletes the row's file.
constexpr bool removal_covers(const PayloadItem& item)
{
    using namespace removal_detail;
    return same_file(item, company_database) || listed_in(item, files_before_database) ||
           listed_in(item, files_after_database);
}

constexpr bool removal_covers_every_installed_file()
{
    for (const PayloadItem& item : payload_catalogue)
        if (payload_installed(item) && !removal_covers(item))
            return false;
    return true;
}

static_assert(removal_covers_every_installed_file(),
              "a file the installer writes into the program directory is missing from the removal list");

static_assert(temporary_names_apart(program_folder_targets(L"").view(), files_always_deleted),
              "a file that removal deletes from the program directory is named as a target's temporary file");
