// The one rule for naming the file a target is written into before it is
// put in place: in the target's own directory, "~" followed by the target's
// name without its last character ("firma.fdb" is written as "~firma.fd").
// The name is never longer than the target's: the installer is not
// long-path aware, and a longer one would take the temporary file of a
// target whose path Windows can still open past MAX_PATH. No target begins
// with "~", so a name made so is the installer's own: a run that finds one
// left by a killed run deletes it, and so does removal.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

#include "payload/catalogue.h"
#include "support/format.h"

inline constexpr wchar_t temporary_mark = L'~';

// Whether the installer may write a file of this name: one that begins
// with the mark could be another target's temporary file.
constexpr bool stageable_name(std::wstring_view name) { return !name.empty() && name[0] != temporary_mark; }

// What the installer writes into the program directory beside the
// catalogue's targets, staged as they are.
inline constexpr const wchar_t* staged_settings_files[] = {app_config_file, app_config_backup_file};

// What follows the mark in the temporary name of a stageable `name`.
constexpr std::wstring_view temporary_stem(std::wstring_view name) { return name.substr(0, name.size() - 1); }

// File names as Windows compares them; every name here is ASCII, so
// folding ASCII letters is enough.
constexpr bool same_file_name(std::wstring_view a, std::wstring_view b)
{
    const auto folded = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

// Whether `name` is the temporary name of the target `target`.
constexpr bool is_temporary_name_of(std::wstring_view name, std::wstring_view target)
{
    return !name.empty() && name[0] == temporary_mark && same_file_name(name.substr(1), temporary_stem(target));
}

// Whether two other targets' temporary files would have one name.
constexpr bool share_temporary_name(std::wstring_view a, std::wstring_view b)
{
    return !same_file_name(a, b) && same_file_name(temporary_stem(a), temporary_stem(b));
}

// Whether the targets of one folder keep their temporary files apart: no
// two of them share one (a run would put one target's bytes in the other's
// place), and none is named as a target or as one of `others`, the other
// files that the installer, the application or removal use there (which
// would be overwritten or deleted as a temporary file).
constexpr bool temporary_names_apart(std::span<const std::wstring_view> targets,
                                     std::span<const wchar_t* const> others = {})
{
    for (const std::wstring_view target : targets) {
        for (const std::wstring_view other : targets)
            if (share_temporary_name(target, other) || is_temporary_name_of(other, target))
                return false;
        for (const std::wstring_view other : others)
            if (is_temporary_name_of(other, target))
                return false;
    }
    return true;
}

// The names of the files that the installer writes into one folder.
struct FolderTargets {
    std::array<std::wstring_view, payload_catalogue_size + std::size(staged_settings_files)> names{};
    size_t count = 0;

    constexpr void add(std::wstring_view name) { names[count++] = name; }
    constexpr std::span<const std::wstring_view> view() const { return {names.data(), count}; }
};

// In the program directory's `subdirectory` (L"": the directory itself).
constexpr FolderTargets program_folder_targets(std::wstring_view subdirectory)
{
    FolderTargets folder;
    for (const PayloadItem& item : payload_catalogue)
        if (payload_installed(item) && subdirectory == item.subdirectory_w)
            folder.add(item.file_name_w);
    if (subdirectory.empty())
        for (const wchar_t* name : staged_settings_files)
            folder.add(name);
    return folder;
}

// In the folder of the rows that carry `flag`: the server's udf directory
// (PAYLOAD_SERVER_LIBRARY), the setup program's own (PAYLOAD_SETUP_PROGRAM).
constexpr FolderTargets flagged_targets(PayloadFlag flag)
{
    FolderTargets folder;
    for (const PayloadItem& item : payload_catalogue)
        if (item.flags & flag)
            folder.add(item.file_name_w);
    return folder;
}

constexpr bool every_target_stageable()
{
    for (const PayloadItem& item : payload_catalogue)
        if (!stageable_name(item.file_name_w))
            return false;
    for (const wchar_t* file : staged_settings_files)
        if (!stageable_name(file))
            return false;
    return true;
}
static_assert(every_target_stageable(), "a file the installer writes begins with the temporary files' mark");

constexpr bool every_folders_temporary_names_apart()
{
    for (const PayloadItem& item : payload_catalogue)
        if (!temporary_names_apart(program_folder_targets(item.subdirectory_w).view()))
            return false;
    return temporary_names_apart(flagged_targets(PAYLOAD_SERVER_LIBRARY).view()) &&
           temporary_names_apart(flagged_targets(PAYLOAD_SETUP_PROGRAM).view());
}
static_assert(every_folders_temporary_names_apart(),
              "two files the installer writes into one folder share a temporary name, or one is another's");

// The temporary path for `target` into `path` (`capacity` wide characters).
// 0, with `path` empty, when it would not fit or the target's name is not
// stageable.
inline int temporary_path_for(wchar_t* path, size_t capacity, const wchar_t* target)
{
    const std::wstring_view whole(target);
    const size_t separator = whole.find_last_of(L"\\/");
    const size_t name_start = separator == std::wstring_view::npos ? 0 : separator + 1;
    const std::wstring_view name = whole.substr(name_start);
    if (!stageable_name(name)) {
        if (capacity)
            path[0] = 0;
        return 0;
    }
    const std::wstring_view stem = temporary_stem(name);
    return format_text_n(path, capacity, L"%.*ls%lc%.*ls", int(name_start), target, temporary_mark, int(stem.size()),
                         stem.data());
}
