#include "payload/extract.h"

#include "payload/load_payload.h"
#include "payload/output_file.h"
#include "support/format.h"
#include "support/installer_state.h"
#include "support/message_box.h"
#include "support/path_exists.h"
#include "support/wait_cursor.h"

namespace {

constexpr size_t path_capacity = 1024;   // wide characters, zero included
// Room for any path the extraction forms, so that no failure goes untold.
constexpr size_t message_capacity = path_capacity + 64;

int written(const MyArray& bytes, const wchar_t* path)
{
    return write_array_to_file(bytes, path) ? extract_written : extract_not_written;
}

} // namespace

int extract_payload(HWND window, const wchar_t* resource, const wchar_t* file_name,
                    const wchar_t* subdirectory, int explicit_path)
{
    MyArray unpacked;
    if (!load_payload(window, resource, unpacked))
        return 0;
    WaitCursor cursor;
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
        if (!path_exists(directory) && !CreateDirectoryW(directory, nullptr)) {
            cursor.restore();
            wchar_t text[message_capacity];
            if (format_text(text, L"Nie można utworzyć katalogu: %ls ...", directory))
                show_warning(window, text);
            return 0;
        }
        if (!format_text(path, L"%ls\\%ls\\%ls", install_dir, subdirectory, file_name))
            return extract_not_written;
    } else if (!format_text(path, L"%ls\\%ls", install_dir, file_name)) {
        return extract_not_written;
    }
    return written(unpacked, path);
}
