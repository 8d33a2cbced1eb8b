// Paths inside the program directory, formatted the one way every procedure
// needs them.
#pragma once

#include <cstddef>

#include "support/path_join.h"

// Paths derived from the program directory are held in this many wide
// characters.
constexpr size_t derived_path_capacity = path_capacity;

// `directory` joined with `relative` by "\" into `path`
// (derived_path_capacity characters). 0, with `path` empty, when the result
// would not fit.
int program_path(wchar_t* path, const wchar_t* directory, const wchar_t* relative);

struct PayloadItem;

// The row's file as inside the program directory: "intl\\fbintl.dll".
void payload_relative_path(const PayloadItem& item, wchar_t (&name)[64]);

// Whether every file the installer places in or removes from `directory`
// has a path that fits derived_path_capacity.
bool program_paths_fit(const wchar_t* directory);

// Whether a name in `directory` ends in a space or a dot: Windows drops
// those when it creates the directory, so files written under the name as
// typed would go nowhere.
bool has_trimmed_name(const wchar_t* directory);

// Whether a name in `directory` is "." or "..": the directory would be
// another one than the typed path reads.
bool has_dot_name(const wchar_t* directory);

// "Katalog programu "<directory>" nie jest pełną ścieżką ..." followed by
// `more`, or without the directory when it would not fit.
void describe_not_full_path(wchar_t (&text)[700], const wchar_t* directory, const wchar_t* more);
