/*
 * Reads back files, folders and shell links as plain strings and sets that a test can compare
 * directly. A missing folder yields an empty set, and a link that cannot be loaded yields a fixed
 * text.
 */
#include "common/machine/disk_view.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "common/machine/whole_file.h"
#include "install/shortcuts.h"
#include "support/scoped.h"

std::set<std::wstring> directory_tree(const std::wstring& directory)
{
    std::set<std::wstring> found;
    // With an error code the iterator starts at its end for a missing directory instead of
    // throwing.
    std::error_code missing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, missing))
        found.insert(std::filesystem::relative(entry.path(), directory).wstring());
    return found;
}

std::string payload_bytes(const std::wstring& resource)
{
    // The resource name is also the file name: "FIRMA" reads the file FIRMA in the payload folder.
    return read_whole_file(std::filesystem::path(VELKARIS_PAYLOAD_FILES) / resource);
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring special_folder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    special_folder_path(csidl, path);
    return path;
}

std::wstring link_view(const std::wstring& path)
{
    ScopedCom<IShellLinkW> link;
    ScopedCom<IPersistFile> file;
    // COM must already be initialised on this thread, otherwise the creation fails and the result
    // is "(no link)".
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.out())) || FAILED(file->Load(path.c_str(), STGM_READ)))
        return L"(no link)";
    wchar_t target[MAX_PATH] = {};
    // The raw path keeps environment variables unexpanded, as the link stores them.
    link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    wchar_t directory[MAX_PATH] = {};
    link->GetWorkingDirectory(directory, MAX_PATH);
    return std::wstring(target) + L" | " + directory;
}
