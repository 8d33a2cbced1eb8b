// The one rule for naming the file a target is written into before it is
// put in place: the target's full name with this suffix, in the target's own
// directory. A name ending so is the installer's own; a run that finds one
// left by a killed run deletes it, and so does removal.
#pragma once

#include <cstddef>
#include <string_view>

#include "support/format.h"

inline constexpr const wchar_t* temporary_suffix = L"~velkaris-setup.tmp";
inline constexpr size_t temporary_suffix_length = std::wstring_view(L"~velkaris-setup.tmp").size();

// `target` with the suffix into `path` (`capacity` wide characters). 0, with
// `path` empty, when it would not fit.
inline int temporary_path_for(wchar_t* path, size_t capacity, const wchar_t* target)
{
    return format_text_n(path, capacity, L"%ls%ls", target, temporary_suffix);
}
