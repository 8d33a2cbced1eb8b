// What a program directory must be for the paths every procedure forms in
// it.
#pragma once

#include <cstddef>

#include "support/path_join.h"

// Whether every file the installer places in or removes from `directory`
// has a path that fits path_capacity.
bool program_paths_fit(const wchar_t* directory);

// Whether a name in `directory` ends in a space or a dot: Windows drops
// those when it creates the directory, so files written under the name as
// typed would go nowhere.
bool has_trimmed_name(const wchar_t* directory);

// Whether a name in `directory` is "." or "..": the directory would be
// another one than the typed path reads.
bool has_dot_name(const wchar_t* directory);

// A message that names the program directory: the longest directory and
// the longest sentence around it.
constexpr size_t directory_message_capacity = 700;

// "Katalog programu "<directory>" nie jest pełną ścieżką ..." followed by
// `more`, or without the directory when it would not fit.
void describe_not_full_path(wchar_t (&text)[directory_message_capacity], const wchar_t* directory,
                            const wchar_t* more);
