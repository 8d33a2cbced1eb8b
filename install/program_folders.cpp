#include "install/program_folders.h"

#include <cwchar>
#include <cwctype>
#include <iterator>
#include <string_view>

#include "payload/catalogue.h"
#include "support/format.h"
#include "support/full_path.h"
#include "support/held_entry.h"
#include "support/path_buffer.h"
#include "install/flow_dialog.h"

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

// Opens the folder at `path` itself, never what a link there points to, and
// shares it with readers and writers but not with deletion or renaming. An
// open for attributes alone would not take part in sharing: reading the
// listing does. Anything but a real folder is let go at once.
Held open_folder(const wchar_t* path, ScopedFile& handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    const Held held = open_held(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, handle, information);
    if (held != Held::folder)
        handle.reset();
    return held;
}

// Whether the held folder is the one `path` names, where Windows can tell:
// the name it gives the handle, on the drive of the path, against the path
// in its long form. A substituted or mapped drive is named by another
// volume, and is not compared.
bool held_where_named(HANDLE folder, const wchar_t* path)
{
    wchar_t final_path[long_path_capacity];
    const DWORD length = GetFinalPathNameByHandleW(folder, final_path, DWORD(std::size(final_path)),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= std::size(final_path))
        return true;
    const wchar_t* named = wcsncmp(final_path, L"\\\\?\\", 4) == 0 ? final_path + 4 : final_path;
    if (named[1] != L':' || path[1] != L':' || towupper(named[0]) != towupper(path[0]))
        return true;
    wchar_t long_form[long_path_capacity];
    const DWORD long_length = GetLongPathNameW(path, long_form, DWORD(std::size(long_form)));
    if (long_length == 0 || long_length >= std::size(long_form))
        return true;
    return same_directory(named, long_form);
}

bool separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool folder_path(LongPath& path, const wchar_t* directory, size_t index)
{
    return index == 0 ? path.assign(directory) : path.join(directory, folder_names[index]);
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

} // namespace

bool ProgramFolders::hold_at(const wchar_t* path, ScopedFile& handle, Need need)
{
    if (handle)
        return true;
    const Held held = open_folder(path, handle);
    if (held == Held::folder || (held == Held::missing && need == Need::present_ones))
        return true;
    refused_link_ = held == Held::link || held == Held::through_link;
    format_text(refused_, L"%ls", path);
    return false;
}

bool ProgramFolders::hold_parents(const wchar_t* directory, Need need)
{
    if (parents_complete_)
        return true;
    const size_t root = root_length(directory);
    wchar_t parent[long_path_capacity];
    size_t index = 0;
    for (size_t i = root; directory[i]; ++i) {
        // A separator followed by a name ends a folder above the directory;
        // a trailing or repeated one does not, nor the one after a share.
        if (!separator(directory[i]) || !directory[i + 1] || separator(directory[i + 1]) || i == root)
            continue;
        if (index == max_parents || i >= std::size(parent))
            return false; // no such path passes the checks before
        wmemcpy(parent, directory, i);
        parent[i] = 0;
        if (!hold_at(parent, parents_[index], need))
            return false;
        if (!parents_[index])
            return true; // missing, and so is everything below it
        ++index;
    }
    parents_complete_ = true;
    return true;
}

bool ProgramFolders::hold_chain(const wchar_t* directory, InstallType kind, Need need)
{
    if (!hold_parents(directory, need))
        return false;
    if (!parents_complete_)
        return true;
    const bool was_held = bool(handles_[0]);
    if (!hold_at(directory, handles_[0], need))
        return false;
    if (!handles_[0])
        return true;
    if (!was_held && !held_where_named(handles_[0].get(), directory)) {
        handles_[0].reset();
        refused_link_ = true;
        format_text(refused_, L"%ls", directory);
        return false;
    }
    for (size_t index = 1; index < folder_count; ++index) {
        LongPath path;
        if (!used_by(kind, index) || !folder_path(path, directory, index))
            continue; // a path this long was refused before; nothing is written under it
        if (!hold_at(path.c_str(), handles_[index], Need::present_ones))
            return false;
    }
    return true;
}

bool ProgramFolders::refuse(WaitCursor* cursor) const
{
    if (cursor)
        cursor->restore();
    wchar_t text[long_path_capacity + 128]; // the folder and the sentence around it
    if (format_text(text,
                    refused_link_ ? L"Katalog \"%ls\" jest łączem do innego miejsca na dysku ..."
                                  : L"Nie można otworzyć katalogu: %ls ...",
                    refused_))
        dialog_.warn(text);
    return false;
}

bool ProgramFolders::hold_for_install(const wchar_t* directory, InstallType kind)
{
    return hold_chain(directory, kind, Need::present_ones) || refuse(nullptr);
}

bool ProgramFolders::hold_made_directory(const wchar_t* directory, InstallType kind)
{
    return hold_chain(directory, kind, Need::every_one) || refuse(nullptr);
}

bool ProgramFolders::admit(const wchar_t* subdirectory, const wchar_t* path, WaitCursor& cursor)
{
    for (size_t index = 1; index < folder_count; ++index) {
        if (std::wstring_view(subdirectory) != folder_names[index])
            continue;
        if (handles_[0] && hold_at(path, handles_[index], Need::every_one))
            return true;
        refuse(&cursor);
        return false;
    }
    return true; // every row's folder is one of the three, which the catalogue check ensures
}

void ProgramFolders::hold_for_removal(const wchar_t* directory)
{
    if (!hold_parents(directory, Need::every_one))
        return; // nothing below a folder that is not held is touched
    for (size_t index = 0; index < folder_count; ++index) {
        LongPath path;
        if (index > 0 && !handles_[0])
            return;
        if (folder_path(path, directory, index))
            open_folder(path.c_str(), handles_[index]);
    }
}

bool ProgramFolders::holds(const wchar_t* relative) const
{
    if (!parents_complete_ || !handles_[0])
        return false;
    const wchar_t* separator = wcschr(relative, L'\\');
    if (!separator)
        return true;
    const std::wstring_view folder(relative, size_t(separator - relative));
    for (size_t index = 1; index < folder_count; ++index)
        if (folder == folder_names[index])
            return bool(handles_[index]);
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
