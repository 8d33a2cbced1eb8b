#include "payload/output_file.h"

#include "support/format.h"
#include "support/path_exists.h"
#include "support/scoped.h"

namespace {

constexpr int max_attempts = 5;
constexpr DWORD retry_pause_ms = 100;
constexpr size_t probe_capacity = 600; // wide characters, zero included
constexpr int probe_names = 10;        // the plain probe name and nine numbered ones

// Length of the path without the extension of its last component; a dot in
// a directory name must not send the probe into another directory.
int stem_length(const wchar_t* path)
{
    int length = 0;
    int dot = -1;
    for (; path[length]; ++length) {
        if (path[length] == L'.')
            dot = length;
        else if (path[length] == L'\\' || path[length] == L'/')
            dot = -1;
    }
    return dot < 0 ? length : dot;
}

// Whether the target's directory accepts a new file, so that waiting for a
// locked target can help. The probe is created only where nothing stands,
// so no file of the user's is ever replaced or deleted.
int directory_accepts_new_file(const wchar_t* path)
{
    const int stem = stem_length(path);
    for (int n = 0; n < probe_names; ++n) {
        wchar_t probe[probe_capacity];
        const int formed = n == 0 ? format_text(probe, L"%.*ls.tmp", stem, path)
                                  : format_text(probe, L"%.*ls~%d.tmp", stem, path, n);
        if (!formed)
            return 0;
        ScopedFile created(CreateFileW(probe, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (created) {
            created.reset();
            DeleteFileW(probe);
            return 1;
        }
        // Nothing stands there, so the directory itself refused the file.
        if (!path_exists(probe))
            return 0;
    }
    return 0;
}

// After a first failed attempt: only an existing file in a writable
// directory is worth waiting for.
int retry_can_help(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return directory_accepts_new_file(path);
}

} // namespace

void OutputFile::close()
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    bytes_written = 0;
}

int open_for_write(OutputFile& file, const wchar_t* path)
{
    file.close();
    if (!path)
        return 0;
    for (int attempt = 1; attempt <= max_attempts; ++attempt) {
        file.handle = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.handle != INVALID_HANDLE_VALUE)
            return 1;
        if (attempt == 1 && !retry_can_help(path))
            return 0;
        Sleep(retry_pause_ms);
    }
    return 0;
}

int write_array_to_file(const MyArray& array, const wchar_t* path)
{
    OutputFile file;
    if (!open_for_write(file, path))
        return 0;
    if (array.byte_size == 0)
        return 1;
    const BOOL written =
        array.items && WriteFile(file.handle, array.items, array.byte_size, &file.bytes_written, nullptr);
    if (written && file.bytes_written == array.byte_size)
        return 1;
    // A cut file would pass for the real one (and firma.fdb is never
    // replaced), so what was begun goes.
    file.close();
    DeleteFileW(path);
    return 0;
}
