// The one rule for naming the file a target is written into before it is
// put in place: in the target's own directory, "~" followed by the target's
// name without its last character ("firma.fdb" is written as "~firma.fd").
// The name is never longer than the target's: the installer is not
// long-path aware, and a longer one would take the temporary file of a
// target whose path Windows can still open past MAX_PATH. No target begins
// with "~", so a name made so is the installer's own: a run that finds one
// left by a killed run deletes it, and so does removal.
#pragma once

#include <cstddef>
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
    return format_text_n(path, capacity, L"%.*ls%lc%.*ls", int(name_start), target, temporary_mark,
                         int(name.size() - 1), name.data());
}
