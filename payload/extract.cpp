#include "payload/extract.h"

#include "payload/output_file.h"
#include "payload/packed_resource.h"
#include "shell/installer_state.h"
#include "shell/message_box.h"
#include "shell/wait_cursor.h"
#include "support/format.h"

namespace {

constexpr size_t path_capacity = 1024;   // wide characters, zero included
// Room for any path the extraction forms, so that no failure goes untold.
constexpr size_t message_capacity = path_capacity + 64;

void warn(WaitCursor& cursor, HWND window, const wchar_t* format, const wchar_t* argument)
{
    cursor.restore();
    wchar_t text[message_capacity];
    if (format_text(text, format, argument))
        message_box_w(window, text, main_caption, MB_OK | MB_ICONWARNING);
}

int exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

int written(const MyArray& bytes, const wchar_t* path)
{
    return write_array_to_file(bytes, path) ? extract_written : extract_not_written;
}

} // namespace

int extract_payload(HWND window, const wchar_t* resource, const wchar_t* file_name,
                    const wchar_t* subdirectory, int explicit_path)
{
    WaitCursor cursor;
    PackedView packed;
    if (!find_raw_resource(packed, resource)) {
        warn(cursor, window, L"Nie można załadować zasobu: %ls ...", resource);
        return 0;
    }
    MyArray unpacked;
    if (!unpack_resource(unpacked, packed)) {
        warn(cursor, window, L"Błąd podczas dekompresji zasobu: %ls ...", resource);
        return 0;
    }

    if (explicit_path)
        return written(unpacked, file_name);

    // A path that does not fit is skipped like a target that cannot be
    // written: cutting it would write somewhere else.
    const wchar_t* install_dir = installer_state.install_dir;
    wchar_t path[path_capacity];
    if (subdirectory && *subdirectory) {
        wchar_t directory[path_capacity];
        if (!format_text(directory, L"%ls\\%ls", install_dir, subdirectory))
            return extract_not_written;
        if (!exists(directory) && !CreateDirectoryW(directory, nullptr)) {
            warn(cursor, window, L"Nie można utworzyć katalogu: %ls ...", directory);
            return 0;
        }
        if (!format_text(path, L"%ls\\%ls\\%ls", install_dir, subdirectory, file_name))
            return extract_not_written;
    } else if (!format_text(path, L"%ls\\%ls", install_dir, file_name)) {
        return extract_not_written;
    }
    return written(unpacked, path);
}
