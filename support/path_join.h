// The one way the program joins a folder and a name into a path, and the
// capacities of the paths it keeps.
#pragma once

#include <cstddef>

#include "support/format.h"

// Wide characters, zero included, of every directory the program keeps or
// reads back (the program directory, a Firebird instance, a registry value
// naming one) and of the paths formed inside the program directory.
constexpr size_t path_capacity = 512;

// A directory's full form as Windows resolves it, and the paths formed
// below a folder the program holds: room for what the resolution or the
// folders add to a directory of path_capacity.
constexpr size_t long_path_capacity = 2 * path_capacity;

// A name or a relative path the program adds to one of its directories
// (a payload row's "intl\fbintl.dll", "bin\fbguard.exe").
constexpr size_t name_capacity = 64;

// `folder` "\" `name` into `path` of `capacity` characters; false, with
// `path` empty, when the result would not fit: a path is never cut.
inline bool join_path(wchar_t* path, size_t capacity, const wchar_t* folder, const wchar_t* name)
{
    return format_text_n(path, capacity, L"%ls\\%ls", folder, name);
}

template <size_t N>
bool join_path(wchar_t (&path)[N], const wchar_t* folder, const wchar_t* name)
{
    return join_path(path, N, folder, name);
}
