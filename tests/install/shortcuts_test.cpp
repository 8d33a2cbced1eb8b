/*
 * Creates, looks up and deletes real shortcuts in the all-users Start menu and desktop folders, so
 * it needs an account that may write there. The fixture resolves both folders, then wipes the
 * test's own groups and link before and after each case, because the cases share these names. A
 * case makes a link through create_shortcut, reads it back with link_view and checks what
 * shortcut_exists and delete_shortcut report. The last two tests leave the shell folders alone and
 * use no fixture.
 */
#include "install/shortcuts.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <string>

#include "common/machine/disk_view.h"

namespace {

std::wstring folder(int csidl)
{
    const std::wstring path = special_folder(csidl);
    // EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a function
    // that returns one. An empty path is only reported: the caller goes on with it.
    EXPECT_FALSE(path.empty());
    return path;
}

const std::wstring test_group = L"Velkaris test group";

class Shortcuts : public testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        programs = folder(CSIDL_COMMON_PROGRAMS);
        desktop = folder(CSIDL_COMMON_DESKTOPDIRECTORY);
        clean();
    }
    void TearDown() override { clean(); }
    void clean()
    {
        // A null name deletes the group with its contents. The results go unchecked, since there
        // is often nothing to delete.
        delete_shortcut(test_group.c_str(), nullptr, CSIDL_COMMON_PROGRAMS);
        delete_shortcut(program_group_name, nullptr, CSIDL_COMMON_PROGRAMS);
        DeleteFileW((desktop + L"\\Velkaris link test.lnk").c_str());
    }
    std::wstring programs, desktop;
};

TEST_F(Shortcuts, LinksLandWhereTheirFolderGroupAndNameSay)
{
    // CreateDirectoryW fails on a folder that exists, so this also proves that clean() took away a
    // group left by an earlier run.
    ASSERT_TRUE(CreateDirectoryW((programs + L"\\" + test_group).c_str(), nullptr));
    ASSERT_EQ(create_shortcut(L"C:\\RORURID\\velkaris.exe", test_group.c_str(), L"Zodov a Zaded",
                              CSIDL_COMMON_PROGRAMS),
              1);
    const std::wstring in_group = programs + L"\\" + test_group + L"\\Zodov a Zaded.lnk";
    ASSERT_TRUE(exists(in_group));
    // link_view joins the target and the working directory with " | "; the directory is the target
    // cut at its last separator.
    EXPECT_EQ(link_view(in_group), L"C:\\RORURID\\velkaris.exe | C:\\RORURID");
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, test_group.c_str(), L"Zodov a Zaded"), 1);

    // An empty group is no group: the link sits in the folder itself.
    ASSERT_EQ(create_shortcut(L"C:\\velkaris.exe", L"", L"Velkaris link test", CSIDL_COMMON_DESKTOPDIRECTORY), 1);
    const std::wstring on_desktop = desktop + L"\\Velkaris link test.lnk";
    ASSERT_TRUE(exists(on_desktop));
    EXPECT_EQ(link_view(on_desktop), L"C:\\velkaris.exe | C:") << "a root target keeps no separator";
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, L"Velkaris link test"), 1);

    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, test_group.c_str(), nullptr), 1) << "the group folder";
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, nullptr, nullptr), 1) << "the special folder itself";
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, test_group.c_str(), L"Pomoc"), 0);
}

TEST_F(Shortcuts, TheSelfMarkerPointsAtTheRunningExecutable)
{
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    wchar_t own_directory[directory_of_capacity];
    directory_of(own, own_directory);
    // The link is not deleted between passes, so the second and third also require create_shortcut
    // to succeed over an existing link.
    for (const wchar_t* marker : {L"_this", L"_THIS", L"_This"}) {
        ASSERT_EQ(create_shortcut(marker, nullptr, L"Velkaris link test", CSIDL_COMMON_DESKTOPDIRECTORY), 1);
        const std::wstring link = link_view(desktop + L"\\Velkaris link test.lnk");
        const std::wstring expected = std::wstring(own) + L" | " + own_directory;
        EXPECT_EQ(_wcsicmp(link.c_str(), expected.c_str()), 0) << testing::PrintToString(link);
    }
}

TEST_F(Shortcuts, ProgramGroupAndDeletion)
{
    EXPECT_EQ(program_group_exists(), 0);
    create_program_group();
    create_program_group(); // an existing group is no error
    EXPECT_EQ(program_group_exists(), 1);
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, nullptr), 1);

    ASSERT_EQ(create_shortcut(L"C:\\RORURID\\place.chm", program_group_name, L"Pomoc", CSIDL_COMMON_PROGRAMS), 1);
    remove_program_group();
    EXPECT_EQ(program_group_exists(), 1) << "a group that holds a link stays";

    // Takes the link alone; the group, now empty, can then go through remove_program_group.
    EXPECT_EQ(delete_shortcut(program_group_name, L"Pomoc", CSIDL_COMMON_PROGRAMS), 1);
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, L"Pomoc"), 0);
    EXPECT_EQ(delete_shortcut(program_group_name, L"Pomoc", CSIDL_COMMON_PROGRAMS), 0) << "nothing to delete";
    remove_program_group();
    EXPECT_EQ(program_group_exists(), 0);

    // Without a name the whole group goes, contents and all.
    create_program_group();
    ASSERT_EQ(create_shortcut(L"C:\\x.exe", program_group_name, L"Pomoc", CSIDL_COMMON_PROGRAMS), 1);
    EXPECT_EQ(delete_shortcut(program_group_name, nullptr, CSIDL_COMMON_PROGRAMS), 1);
    EXPECT_EQ(program_group_exists(), 0);
}

TEST_F(Shortcuts, PathsThatDoNotFitAreRefused)
{
    const std::wstring long_name(MAX_PATH, L'n');
    EXPECT_EQ(create_shortcut(L"C:\\x.exe", nullptr, long_name.c_str(), CSIDL_COMMON_DESKTOPDIRECTORY), 0);
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, long_name.c_str()), 0);
    // The link name is short here, so that only the target, 3 + 260 = 263 characters, can cause
    // the refusal.
    EXPECT_EQ(create_shortcut((L"C:\\" + long_name).c_str(), nullptr, L"Velkaris link test",
                              CSIDL_COMMON_DESKTOPDIRECTORY),
              0)
        << "a target that does not fit";
    EXPECT_FALSE(exists(desktop + L"\\Velkaris link test.lnk"));
}

TEST(DirectoryOf, CutsAtTheLastSeparator)
{
    // Either slash counts, whichever comes last: "C:/dir\sub/x.exe" is cut at its second "/". A
    // bare file name has no separator and gives an empty directory.
    const struct {
        const wchar_t* path;
        const wchar_t* directory;
    } cases[] = {
        {L"C:\\RORURID\\velkaris.exe", L"C:\\RORURID"},
        {L"C:\\velkaris.exe", L"C:"},
        {L"C:/dir\\sub/x.exe", L"C:/dir\\sub"},
        {L"C:\\dir/sub\\x.exe", L"C:\\dir/sub"},
        {L"velkaris.exe", L""},
    };
    for (const auto& c : cases) {
        wchar_t directory[directory_of_capacity];
        EXPECT_STREQ(directory_of(c.path, directory), c.directory);
    }
    // An empty or null path gives the current directory, unlike a bare file name, which gives an
    // empty one.
    wchar_t current[directory_of_capacity], directory[directory_of_capacity];
    GetCurrentDirectoryW(directory_of_capacity, current);
    EXPECT_STREQ(directory_of(L"", directory), current);
    EXPECT_STREQ(directory_of(nullptr, directory), current);
}

TEST(IsThisTarget, AnyCaseOfTheMarkerAndNothingElse)
{
    for (const wchar_t* yes : {L"_this", L"_THIS", L"_This", L"_tHiS"})
        EXPECT_TRUE(is_this_target(yes)) << testing::PrintToString(std::wstring(yes));
    // Near misses: a trailing space, a missing letter, the marker as the last part of a path. The
    // whole string has to match.
    for (const wchar_t* no : {L"", L"this", L"_this ", L"_thi", L"C:\\_this"})
        EXPECT_FALSE(is_this_target(no)) << testing::PrintToString(std::wstring(no));
}

} // namespace
