// Paths inside the program directory, formatted the one way every procedure
// needs them.
#pragma once

#include <cstddef>

// Paths derived from install_dir are held in this many wide characters.
constexpr size_t derived_path_capacity = 512;

// install_dir joined with `relative` by "\" into `path` (derived_path_capacity
// characters). 0, with `path` empty, when the result would not fit.
int program_path(wchar_t* path, const wchar_t* relative);

// Whether `directory` is a full path (a drive and a root, "X:\" or "X:/", or a
// network share "\\server\share") rather than one relative to wherever the
// process happens to stand.
bool is_absolute_directory(const wchar_t* directory);

// Whether every file the installer places in or removes from install_dir
// has a path that fits derived_path_capacity.
bool program_paths_fit();
