// The program's one existence test: a directory of the name counts as well
// as a file.
#pragma once

#include <windows.h>

inline bool path_exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// True when the existence test fails for another reason than that nothing
// is there (the path, or a folder on its way, missing): a network path not
// found, access denied. A folder that cannot be reached is not gone.
inline bool path_unreachable(const wchar_t* path)
{
    if (path_exists(path))
        return false;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}
