// Turning a payload resource into a file on disk.
#pragma once

#include <windows.h>

// Loads and unpacks the resource and writes it as `file_name` under
// installer_state.install_dir, in `subdirectory` (null or empty: none; a
// missing one is created), or, when `explicit_path` is non-zero, at
// `file_name` itself. Shows the wait cursor meanwhile.
// 0: loading, unpacking or creating the subdirectory failed and the user has
// been told (owner `window`, main caption); the caller stops.
// extract_written (1): the file is on disk.
// extract_not_written (2): the file could not be created or written (or its
// path would not fit the path buffer); nothing is shown, no partly written
// file is left, and the caller may go on.
int extract_payload(HWND window, const wchar_t* resource, const wchar_t* file_name,
                    const wchar_t* subdirectory, int explicit_path);

constexpr int extract_written = 1;
constexpr int extract_not_written = 2;
