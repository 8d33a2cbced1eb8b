// The one way the program joins a folder and a name into a path, and the
// one capacity of the directories it keeps.
#pragma once

#include <cstddef>

#include "support/format.h"

// Wide characters, zero included, of every directory the program keeps or
// reads back (the program directory, a Firebird instance, a registry value
// naming one) and of the paths formed inside the program directory.
constexpr size_t path_capacity = 512;

// `folder` "\" `name` into `path` of `capacity` characters; 0, with `path`
// empty, when the result would not fit: a path is never cut.
inline int join_path(wchar_t* path, size_t capacity, const wchar_t* folder, const wchar_t* name)
{
    return format_text_n(path, capacity, L"%ls\\%ls", folder, name);
}

template <size_t N>
int join_path(wchar_t (&path)[N], const wchar_t* folder, const wchar_t* name)
{
    return join_path(path, N, folder, name);
}
