// Writing an array to a file, with a short retry for targets that are
// momentarily locked. A target that cannot be created or written is not
// reported to the user: the writers return 0 and the caller goes on.
#pragma once

#include <windows.h>

#include "support/my_array.h"

// The file being written. The record closes a handle it still holds when it
// goes out of scope.
struct OutputFile {
    HANDLE handle = INVALID_HANDLE_VALUE; // INVALID_HANDLE_VALUE: no file open
    DWORD bytes_written = 0;              // as reported by the last write

    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { close(); }
    void close();
};

// Creates (or truncates) `path` for writing, without sharing. A target that
// exists but cannot be opened is retried: five attempts, each failure
// followed by a 100 ms pause, as long as its directory accepts a new file
// (tested with a probe file that never replaces an existing one). Gives up
// at once when nothing or a directory stands at the path, or the probe
// fails. 1 with `file.handle` open; 0 with it invalid. A handle the record
// held before is closed first.
int open_for_write(OutputFile& file, const wchar_t* path);

// Writes every byte of the array (element size irrelevant) to `path` with
// one write; an empty array leaves an empty file. 1 when the file was
// created and written completely, else 0; a file that was created but not
// written completely is deleted again.
int write_array_to_file(const MyArray& array, const wchar_t* path);
