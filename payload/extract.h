// Turning a payload resource into a file on disk.
#pragma once

#include <windows.h>

// extract_payload's options, combined with |.
constexpr int extract_explicit_path = 1; // `file_name` is the whole path
constexpr int extract_keep_existing = 2; // never replaces a file at the target

// Unpacks the resource, read in place, into a temporary file beside the
// target (payload/temporary_name.h) and puts it in place once it is whole:
// over the old file, or, with extract_keep_existing, flushed to the disk and
// only where no file stands by then (one that appeared meanwhile is kept).
// The target is `file_name` under installer_state.install_dir, in
// `subdirectory` (null or empty: none; a missing one is created), or, with
// extract_explicit_path, `file_name` itself. Shows the wait cursor meanwhile.
// 0: loading, unpacking or creating the subdirectory failed and the user has
// been told (owner `window`, main caption); the caller stops.
// extract_written (1): the file is on disk.
// extract_not_written (2): the file could not be written or put in place (or
// its path would not fit the path buffer); nothing is shown, the old target
// is as it was, no temporary file is left, and the caller may go on.
// On 0 too the old target is as it was and no temporary file is left.
int extract_payload(HWND window, const wchar_t* resource, const wchar_t* file_name,
                    const wchar_t* subdirectory, int options);

constexpr int extract_written = 1;
constexpr int extract_not_written = 2;
