// Turning a payload resource into a file on disk.
#pragma once

#include <windows.h>

#include "support/box_owner.h"
#include "support/wait_cursor.h"

// extract_payload's option: never replace a file at the target.
constexpr int extract_keep_existing = 1;

// Where a payload file goes: `file_name` in `directory`, inside
// `subdirectory` when that is neither null nor empty.
struct PayloadTarget {
    const wchar_t* directory;
    const wchar_t* subdirectory;
    const wchar_t* file_name;
};

// Vouches for the subdirectory a file goes into, once it is there (found or
// just made) and before anything is written in it: the installation holds
// it and refuses a link at that moment.
class SubdirectoryGate {
public:
    // `subdirectory` ("intl") at `path`. False stops the extraction: the gate
    // has told the user (`cursor` restored first).
    virtual bool admit(const wchar_t* subdirectory, const wchar_t* path, WaitCursor& cursor) = 0;

protected:
    ~SubdirectoryGate() = default;
};

// What became of one payload file.
enum class Extracted {
    // Loading, unpacking or creating the subdirectory failed, or the gate
    // refused it, and the user has been told; the caller stops.
    stopped,
    // The file is on disk.
    written,
    // The file could not be written or put in place (or its path would not
    // fit the path buffer); nothing is shown and the caller may go on.
    not_written,
};

// Unpacks the resource, read in place, into a temporary file beside the
// target (payload/temporary_name.h) and puts it in place once it is whole:
// over the old file, or, with extract_keep_existing, flushed to the disk and
// only where no file stands by then (one that appeared meanwhile is kept).
// A missing subdirectory of the target is created, and a subdirectory goes
// past `gate`, when given. Shows the wait cursor meanwhile. The extraction
// tells its own stops as warnings through `boxes` (a gate tells its own).
// Unless the file is written, the old target is as it was and no temporary
// file is left.
Extracted extract_payload(const MessageBoxOwner& boxes, const wchar_t* resource, const PayloadTarget& target,
                          int options, SubdirectoryGate* gate = nullptr);
