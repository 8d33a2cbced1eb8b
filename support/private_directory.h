// A directory of this run's own under the user's temporary folder, for a
// program that is written and then started: nobody but SYSTEM, the
// Administrators and the user running the installer may change it, whatever
// rights the temporary folder passes on (C:\Temp, or the installer running
// as SYSTEM, lets every user write there).
#pragma once

#include <windows.h>

class PrivateDirectory {
public:
    PrivateDirectory() = default;
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;
    // Removes the directory with every file in it, on every path out.
    ~PrivateDirectory();

    // Makes a fresh "<temp><prefix>-<process>-<tick>-<attempt>" with a
    // protected access list (nothing inherited) granting those three full
    // control. 1 when it was made, 0 otherwise (nothing made).
    int create(const wchar_t* prefix);
    // The directory's path without a trailing separator; empty before create.
    const wchar_t* path() const { return path_; }

private:
    wchar_t path_[MAX_PATH] = {};
};
