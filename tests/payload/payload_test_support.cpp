/*
 * Gives the payload tests their crafted resource module, a scoped change of the global
 * module_instance, and directories made and listed through Windows calls. The scope saves the old
 * module_instance and puts it back when it ends, so nested scopes must end in the reverse order of
 * their creation. The crafted module is loaded on first use and stays loaded.
 */
#include "payload_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/module_instance.h"

HMODULE crafted_resources()
{
    // The static runs the load only once, so a failed load is remembered too and later calls
    // return null again.
    static HMODULE module =
        LoadLibraryExW(CRAFTED_RESOURCES_DLL, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    return module;
}

ModuleInstanceScope::ModuleInstanceScope(HMODULE module) : previous_(module_instance) { module_instance = module; }
ModuleInstanceScope::~ModuleInstanceScope() { module_instance = previous_; }

std::wstring directory_listing(const std::wstring& directory)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
    EXPECT_NE(search, INVALID_HANDLE_VALUE) << "cannot list the directory";
    // A file name cannot contain a question mark, so this answer is not mistaken for a listing,
    // nor for the empty text of an empty directory.
    if (search == INVALID_HANDLE_VALUE)
        return L"?";
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    std::wstring listing;
    for (const auto& name : names)
        listing += (listing.empty() ? L"" : L" ") + name;
    return listing;
}

void create_directories(const std::wstring& path)
{
    // The search starts at 3 to pass over the root: in C:\a\b it skips the backslash at 2, finds
    // the one at 4 and creates C:\a. Failures here are ignored because parents often exist
    // already; only the last directory is checked.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}
