/*
 * Turns a shell folder, an optional group and an optional name into one path, then creates,
 * deletes or looks for the link or group folder there. Creating, testing and deleting all build
 * that path through link_path, so equal arguments reach the same file. The shell is asked for the
 * folder again on each call, and nothing is cached.
 */
#include "install/shortcuts.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>

#include "support/format.h"
#include "support/my_array.h"
#include "support/scoped.h"
#include "support/text.h"

namespace {

bool given(const wchar_t* text) { return text && text[0]; }

// The one path rule of every link operation.
bool link_path(int csidl, const wchar_t* group, const wchar_t* name, wchar_t (&path)[MAX_PATH])
{
    wchar_t folder[MAX_PATH];
    if (!special_folder_path(csidl, folder))
        return false;
    // With group G and name N the path is folder\G\N.lnk, with N alone folder\N.lnk. G alone gives
    // folder\G without an extension, which is how the group folder itself is addressed.
    if (given(group) && given(name))
        return format_text(path, L"%ls\\%ls\\%ls.lnk", folder, group, name);
    if (given(group))
        return format_text(path, L"%ls\\%ls", folder, group);
    if (given(name))
        return format_text(path, L"%ls\\%ls.lnk", folder, name);
    return format_text(path, L"%ls", folder);
}

bool program_group_path(wchar_t (&path)[MAX_PATH])
{
    return link_path(CSIDL_COMMON_PROGRAMS, program_group_name, nullptr, path);
}

bool path_found(const wchar_t* path)
{
    // The search matches files and folders alike, so one test serves both links and the group.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

} // namespace

// `path` carries no size, so the caller's buffer must hold MAX_PATH characters. It is written only
// on success.
int special_folder_path(int csidl, wchar_t* path)
{
    LPITEMIDLIST items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)))
        return 0;
    wchar_t found[MAX_PATH] = {};
    const BOOL resolved = SHGetPathFromIDListW(items, found);
    ScopedCom<IMalloc> allocator;
    // The shell allocated the item list, so its allocator frees it, before the check below can
    // return.
    if (SUCCEEDED(SHGetMalloc(reinterpret_cast<IMalloc**>(allocator.out()))))
        allocator->Free(items);
    if (!resolved)
        return 0;
    wcscpy(path, found);
    return 1;
}

void create_program_group()
{
    wchar_t path[MAX_PATH];
    if (program_group_path(path))
        CreateDirectoryW(path, nullptr);
}

void remove_program_group()
{
    wchar_t path[MAX_PATH];
    if (program_group_path(path))
        RemoveDirectoryW(path);
}

int program_group_exists()
{
    wchar_t path[MAX_PATH];
    return program_group_path(path) && path_found(path);
}

int create_shortcut(const wchar_t* target, const wchar_t* group, const wchar_t* name, int csidl)
{
    wchar_t path[MAX_PATH];
    if (!link_path(csidl, group, name, path))
        return 0;

    wchar_t resolved[MAX_PATH] = {};
    // The marker "_this", in any letter case, stands for the running executable; any other target
    // is taken as a path.
    if (given(target) && is_this_target(target)) {
        const DWORD length = GetModuleFileNameW(nullptr, resolved, MAX_PATH);
        // A cut path is reported as a length equal to the buffer size, hence >= and not >.
        if (length == 0 || length >= MAX_PATH)
            return 0;
    } else if (given(target) && !format_text(resolved, L"%ls", target)) {
        return 0;
    }

    CoInitialize(nullptr); // kept for the thread's life: the dialog's thread is STA
    ScopedCom<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())))
        return 0;
    if (resolved[0]) {
        // For C:\App\velkaris.exe the link starts in C:\App.
        wchar_t directory[directory_of_capacity];
        link->SetPath(resolved);
        link->SetWorkingDirectory(directory_of(resolved, directory));
    }
    link->SetDescription(L"");

    ScopedCom<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.out())))
        return 0;
    // Save makes no folders, so a group must exist before a link goes into it.
    return SUCCEEDED(file->Save(path, TRUE)) ? 1 : 0;
}

int delete_shortcut(const wchar_t* group, const wchar_t* name, int csidl)
{
    // `single` fills at most 260 elements with its zero, so the 261st leaves the second zero that
    // the shell needs.
    wchar_t path[MAX_PATH + 1] = {};
    wchar_t single[MAX_PATH];
    if (!link_path(csidl, group, name, single))
        return 0;
    wcscpy(path, single); // the zero-filled tail ends the shell's list of paths

    SHFILEOPSTRUCTW operation{};
    // Callers must give a name: without one the path is a folder, and FO_DELETE takes folders with
    // their contents.
    operation.wFunc = FO_DELETE;
    operation.pFrom = path;
    operation.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 ? 1 : 0;
}

int shortcut_exists(int csidl, const wchar_t* group, const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    return link_path(csidl, group, name, path) && path_found(path);
}

bool is_this_target(const wchar_t* target)
{
    // CharUpperW converts in place, so both strings are copied first: the target is const and the
    // marker a literal. The 6 counts five characters and the zero. `target` must not be null.
    MyArray upper_target, upper_marker;
    const size_t length = wcslen(target) + 1;
    if (length > INT32_MAX || !my_malloc(upper_target, uint32_t(length), sizeof(wchar_t)))
        return false;
    if (!my_malloc(upper_marker, 6, sizeof(wchar_t)))
        return false;
    wmemcpy(upper_target.as<wchar_t>(), target, length);
    wmemcpy(upper_marker.as<wchar_t>(), L"_this", 6);
    CharUpperW(upper_target.as<wchar_t>());
    CharUpperW(upper_marker.as<wchar_t>());
    return wide_differs(upper_target.as<wchar_t>(), upper_marker.as<wchar_t>()) == 0;
}

wchar_t* directory_of(const wchar_t* path, wchar_t* directory)
{
    if (!given(path)) {
        // An empty path means the current directory. A result of at least the capacity means that
        // it did not fit, and gives an empty string.
        const DWORD length = GetCurrentDirectoryW(directory_of_capacity, directory);
        if (length == 0 || length >= directory_of_capacity)
            directory[0] = 0;
        return directory;
    }
    // A path longer than the buffer has no directory we could hold.
    if (!format_text_n(directory, directory_of_capacity, L"%ls", path))
        return directory;
    // Cuts at the last separator of either kind; a bare file name has none and gives an empty
    // string.
    wchar_t* last = nullptr;
    for (wchar_t* at = directory; *at; ++at)
        if (*at == L'\\' || *at == L'/')
            last = at;
    if (last)
        *last = 0;
    else
        directory[0] = 0;
    return directory;
}
