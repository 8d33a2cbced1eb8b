// A directory of this run's own under the user's temporary folder, for a
// program that is written and then started from it. An elevated installer
// makes it for SYSTEM and the Administrators alone, with a High integrity
// label, so that no unelevated program of the same user can put a library
// beside the program or replace it before it is started elevated; an
// unelevated one also lets its own user in, who could not use it otherwise.
// Nothing is inherited from the temporary folder (C:\Temp, or the installer
// running as SYSTEM, lets every user write there). The directory, and the
// program once written, stay held from then on, so that neither can be
// renamed, replaced or deleted by others, and both are deleted through the
// held handles, never by a name that may lead elsewhere by then.
#pragma once

#include <windows.h>

#include "support/scoped.h"

class PrivateDirectory {
public:
    PrivateDirectory() = default;
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;
    // Deletes the held file, whatever else is in the directory (each entry
    // as itself, a link as a link) and then the directory, on every path out;
    // what cannot be deleted yet is left to remove_left_private_directories.
    ~PrivateDirectory();

    // Makes a fresh "<temp><prefix>-<process>-<tick>-<attempt>" with the
    // access list above and holds it: opened as itself, with deletion
    // shared with nobody. True when it is made and held; false otherwise (nothing
    // made, or a directory that could not be held, left for the next run).
    bool create(const wchar_t* prefix);
    // The directory's path without a trailing separator; empty before create.
    const wchar_t* path() const { return path_; }

    // Holds the file at `file` in the directory, just written whole: opened
    // as itself, for reading and deletion, shared with readers alone, so
    // that it can be started but not changed or swapped. False when it is not a
    // plain file (a link, a folder) or cannot be held.
    bool hold_file(const wchar_t* file);
    // Deletes the held file through its handle. True when it is gone (or none
    // is held); false while it cannot be deleted yet: a program's image stays
    // mapped for a moment after its process has ended.
    bool delete_file();

private:
    wchar_t path_[MAX_PATH] = {};
    ScopedFile directory_;
    ScopedFile file_;
};

// Deletes the directories "<temp><prefix>-*" that earlier runs of the
// installer left behind, with the same care: each opened as itself and
// only when it is a real folder, its entries deleted as themselves through
// it, then the folder through its handle; a link is never followed, and a
// directory that a running installer holds is left to it.
void remove_left_private_directories(const wchar_t* prefix);
