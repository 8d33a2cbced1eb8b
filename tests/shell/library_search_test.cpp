// The start-up's restriction of the library search, in a process of its own
// (the restriction lasts for the whole process). Beside this program lies a
// library of ours named dwmapi.dll, and Wine is told to take that name from
// the disk before its builtin one, as Windows does: a load by name takes the
// planted one until the search is restricted, and the system's afterwards.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring folder_of(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring folder = path;
    folder.resize(folder.find_last_of(L'\\'));
    CharLowerW(folder.data());
    return folder;
}

std::wstring system_folder()
{
    wchar_t path[MAX_PATH] = {};
    GetSystemDirectoryW(path, MAX_PATH);
    CharLowerW(path);
    return path;
}

TEST(LibrarySearch, ALibraryBesideTheProgramIsNotTakenOnceTheSearchIsRestricted)
{
    const std::wstring own_folder = folder_of(nullptr);

    HMODULE planted = LoadLibraryW(L"dwmapi.dll");
    ASSERT_NE(planted, nullptr);
    ASSERT_EQ(folder_of(planted), own_folder) << "without the restriction the planted library is taken";
    ASSERT_TRUE(FreeLibrary(planted));
    ASSERT_EQ(GetModuleHandleW(L"dwmapi.dll"), nullptr);

    restrict_library_search();
    HMODULE loaded = LoadLibraryW(L"dwmapi.dll");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(folder_of(loaded), system_folder());
    FreeLibrary(loaded);
}

} // namespace
