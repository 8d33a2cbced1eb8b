// A payload row's file below a folder: its path there, and the relative
// name ("intl\fbintl.dll") by which the file lists and the held folders
// know it.
#pragma once

#include "payload/catalogue.h"
#include "support/path_buffer.h"

// Every row's relative name fits.
static_assert(longest_installed_path() < name_capacity);

class RowPath {
public:
    RowPath(const wchar_t* folder, const PayloadItem& row)
    {
        const bool named = row.subdirectory_w[0] ? relative_.join(row.subdirectory_w, row.file_name_w)
                                                 : relative_.assign(row.file_name_w);
        fits_ = named && path_.join(folder, relative_.c_str());
    }

    // False when the path would not fit: path() is then empty.
    bool fits() const { return fits_; }
    const wchar_t* path() const { return path_.c_str(); }
    const wchar_t* relative() const { return relative_.c_str(); }

private:
    PathBuffer<name_capacity> relative_;
    Path path_;
    bool fits_ = false;
};
