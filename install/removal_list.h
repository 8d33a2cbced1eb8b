// What removal deletes from the program directory, in its order: the files
// before the company database, the company database (after two questions),
// the files after it, and the application's lock and settings files, which
// are deleted without asking whether they are there and never count as a
// failure. Paths are relative to the program directory.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

#include "payload/catalogue.h"

inline constexpr const wchar_t* files_before_database[] = {
    L"firebird.conf", L"fbclient.dll", L"lumora.dll",   L"ib_util.dll",  L"icudt30.dll",
    L"icuin30.dll",   L"icuuc30.dll",  L"msvcp80.dll",  L"msvcr80.dll",  L"Microsoft.VC80.CRT.manifest",
    L"velkaris.exe",  L"_firmy.fdb",   L"demo.fdb",     L"licencja.txt",
};
inline constexpr const wchar_t* company_database = L"firma.fdb";
inline constexpr const wchar_t* files_after_database[] = {
    L"place.chm", L"firebird.msg", L"intl\\fbintl.dll", L"intl\\fbintl.conf", L"udf\\kr_udf.dll",
};
inline constexpr const wchar_t* files_always_deleted[] = {
    L"lux_enter.lck", L"v_enter.lck", app_config_file, app_config_backup_file, L"lumora.cfg",
};

namespace removal_detail {

template <size_t N> constexpr size_t longest_in(const wchar_t* const (&list)[N])
{
    size_t longest = 0;
    for (std::wstring_view file : list)
        longest = std::max(longest, file.size());
    return longest;
}

template <size_t N> constexpr bool covered_by(const PayloadItem& item, const wchar_t* const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list),
                       [&item](const wchar_t* file) { return payload_named_by(item, file); });
}

} // namespace removal_detail

// The longest path on the list, in characters.
constexpr size_t longest_removed_path()
{
    using namespace removal_detail;
    return std::max({std::wstring_view(company_database).size(), longest_in(files_before_database),
                     longest_in(files_after_database), longest_in(files_always_deleted)});
}

// 1 when removal deletes the row's file.
constexpr int removal_covers(const PayloadItem& item)
{
    using namespace removal_detail;
    return payload_named_by(item, company_database) || covered_by(item, files_before_database) ||
           covered_by(item, files_after_database);
}

constexpr int removal_covers_every_installed_file()
{
    for (const PayloadItem& item : payload_catalogue)
        if (payload_installed(item) && !removal_covers(item))
            return 0;
    return 1;
}

static_assert(removal_covers_every_installed_file(),
              "a file the installer writes into the program directory is missing from the removal list");
