#include "install/program_folders.h"

#include <cwchar>
#include <iterator>
#include <string_view>

#include "payload/catalogue.h"
#include "support/format.h"
#include "support/message_box.h"
#include "support/path_join.h"

namespace {

// The program directory and the two subfolders, in the order of the handles.
constexpr const wchar_t* folder_names[] = {L"", program_subfolders[0], program_subfolders[1]};
static_assert(std::size(program_subfolders) == 2);
constexpr size_t folder_count = sizeof folder_names / sizeof folder_names[0];

constexpr bool every_subdirectory_known()
{
    for (const PayloadItem& item : payload_catalogue) {
        bool known = false;
        for (const wchar_t* name : folder_names)
            known = known || std::wstring_view(item.subdirectory_w) == name;
        if (!known)
            return false;
    }
    return true;
}
static_assert(every_subdirectory_known(), "a row goes into a folder that is not held");

enum class Opened { held, missing, not_a_folder, link, failed };

// Opens the folder at `path` itself, never what a link there points to, and
// shares it with readers and writers but not with deletion or renaming. An
// open for attributes alone would not take part in sharing: reading the
// listing does.
Opened open_folder(const wchar_t* path, ScopedFile& handle)
{
    handle.reset(CreateFileW(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Opened::missing : Opened::failed;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle.get(), &information)) {
        handle.reset();
        return Opened::failed;
    }
    // Wine shows a Unix symbolic link only in the attributes read by path;
    // the folder is held by now, so the path names what the handle holds.
    const DWORD by_path = GetFileAttributesW(path);
    const DWORD attributes = information.dwFileAttributes | (by_path == INVALID_FILE_ATTRIBUTES ? 0 : by_path);
    Opened result = Opened::held;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        result = Opened::link;
    else if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        result = Opened::not_a_folder;
    if (result != Opened::held)
        handle.reset();
    return result;
}

int folder_path(wchar_t (&path)[MAX_PATH * 2], const wchar_t* directory, size_t index)
{
    if (index == 0)
        return format_text(path, L"%ls", directory);
    return join_path(path, directory, folder_names[index]);
}

// Whether the kind writes a file into the folder.
bool used_by(InstallType kind, size_t index)
{
    if (index == 0)
        return true;
    for (const PayloadItem& item : payload_catalogue)
        if (payload_taken_by(item, kind) && std::wstring_view(item.subdirectory_w) == folder_names[index])
            return true;
    return false;
}

void refuse(HWND owner, const wchar_t* format, const wchar_t* path)
{
    wchar_t text[MAX_PATH * 2 + 128];
    if (format_text(text, format, path))
        show_warning(owner, text);
}

// Holds the folder at `path` in `handle`. 0, after the warning (with
// `cursor`, if any, restored first), when it is a link or cannot be opened;
// else 1, with a missing folder or a file of that name not held.
int hold(HWND owner, const wchar_t* path, ScopedFile& handle, WaitCursor* cursor)
{
    const Opened opened = open_folder(path, handle);
    if (opened != Opened::link && opened != Opened::failed)
        return 1;
    if (cursor)
        cursor->restore();
    if (opened == Opened::link)
        refuse(owner, L"Katalog \"%ls\" jest łączem do innego miejsca na dysku ...", path);
    else
        refuse(owner, L"Nie można otworzyć katalogu: %ls ...", path);
    return 0;
}

} // namespace

int ProgramFolders::hold_for_install(HWND owner, const wchar_t* directory, InstallType kind)
{
    for (size_t index = 0; index < folder_count; ++index) {
        if (handles_[index] || !used_by(kind, index))
            continue;
        wchar_t path[MAX_PATH * 2];
        if (!folder_path(path, directory, index))
            return 1; // a path this long was refused before; nothing is written under it
        if (!hold(owner, path, handles_[index], nullptr))
            return 0;
    }
    return 1;
}

int ProgramFolders::admit(HWND owner, const wchar_t* subdirectory, const wchar_t* path, WaitCursor& cursor)
{
    for (size_t index = 1; index < folder_count; ++index)
        if (std::wstring_view(subdirectory) == folder_names[index])
            return handles_[index] ? 1 : hold(owner, path, handles_[index], &cursor);
    return 1; // every row's folder is one of the three, which the catalogue check ensures
}

void ProgramFolders::hold_for_removal(const wchar_t* directory)
{
    for (size_t index = 0; index < folder_count; ++index) {
        wchar_t path[MAX_PATH * 2];
        if (index > 0 && !handles_[0])
            return; // nothing below a folder that is not held is touched
        if (folder_path(path, directory, index))
            open_folder(path, handles_[index]);
    }
}

bool ProgramFolders::holds(const wchar_t* relative) const
{
    const wchar_t* separator = wcschr(relative, L'\\');
    if (!separator)
        return bool(handles_[0]);
    const std::wstring_view folder(relative, size_t(separator - relative));
    for (size_t index = 1; index < folder_count; ++index)
        if (folder == folder_names[index])
            return handles_[0] && handles_[index];
    return false;
}

bool ProgramFolders::release(const wchar_t* name)
{
    for (size_t index = 0; index < folder_count; ++index) {
        if (std::wstring_view(name) != folder_names[index])
            continue;
        const bool held = bool(handles_[index]);
        handles_[index].reset();
        return held;
    }
    return false;
}
