// The program's one existence test: a directory of the name counts as well
// as a file.
#pragma once

#include <windows.h>

inline bool path_exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }
