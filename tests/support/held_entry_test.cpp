#include "support/held_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/harness/case_names.h"
#include "common/machine/disk_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "support/scoped.h"

namespace {

// Laid host-side by tests/support/held-links.sh.
const std::wstring links = VELKARIS_HELD_LINKS;

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD folder_access = DELETE | FILE_LIST_DIRECTORY;

bool there(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The entry opened as itself, sharing `share`; INVALID_HANDLE_VALUE when
// that was refused.
HANDLE opened(const std::wstring& path, DWORD share)
{
    return CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT | SECURITY_SQOS_PRESENT |
                           SECURITY_IDENTIFICATION,
                       nullptr);
}

// Nobody holds the entry: only then does an open that shares nothing succeed.
bool released(const std::wstring& path)
{
    const ScopedFile file(opened(path, 0));
    return bool(file);
}

// Lays `entries` below `folder`: a name ending in '\' a folder, any other a
// file holding its own name.
void lay(const std::wstring& folder, const std::vector<std::wstring>& entries)
{
    for (const std::wstring& entry : entries) {
        const std::wstring path = folder + L"\\" + entry;
        if (entry.back() == L'\\')
            ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << utf8(path);
        else
            ASSERT_TRUE(write_whole_file(path, utf8(entry))) << utf8(path);
    }
}

class HeldEntryTest : public testing::Test {
protected:
    void SetUp() override
    {
        scratch = fresh_scratch_directory(L"held-entry");
        lay(scratch, {L"plik.txt", L"katalog\\", L"pełny\\", L"pełny\\środek.txt"});
    }
    std::wstring scratch;
};

// What open_held answers for each kind of name.
struct OpenRow {
    const char* row;
    bool in_links; // below the links fixture, else below the scratch folder
    const wchar_t* name;
    std::vector<Held> answers;    // any of them keeps the contract
    bool held_by_someone = false; // the test holds it first, sharing nothing
};

class OpenHeld : public HeldEntryTest, public testing::WithParamInterface<OpenRow> {};

TEST_P(OpenHeld, SaysWhatTheNameIsAndHoldsItOnlyThen)
{
    const OpenRow& row = GetParam();
    const std::wstring path = (row.in_links ? links : scratch) + L"\\" + row.name;
    ScopedFile someone;
    if (row.held_by_someone) {
        someone.reset(opened(path, 0));
        ASSERT_TRUE(someone) << "the test holds the file";
    }
    ScopedFile handle;
    BY_HANDLE_FILE_INFORMATION information{};
    const Held answer = open_held(path.c_str(), GENERIC_READ, share_all, handle, information);
    EXPECT_TRUE(std::find(row.answers.begin(), row.answers.end(), answer) != row.answers.end())
        << "answered " << int(answer);

    const bool holds = answer != Held::busy && answer != Held::missing && answer != Held::failed;
    EXPECT_EQ(bool(handle), holds);
    if (answer == Held::file) {
        EXPECT_FALSE(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        EXPECT_EQ(information.nFileSizeLow, std::string("plik.txt").size());
    }
    if (answer == Held::folder) {
        EXPECT_TRUE(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    if (holds && !row.in_links) {
        EXPECT_FALSE(released(path)) << "held while the handle lives";
        handle.reset();
        EXPECT_TRUE(released(path)) << "let go with the handle";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenHeld,
    testing::Values(OpenRow{"a plain file", false, L"plik.txt", {Held::file}},
                    OpenRow{"a real folder", false, L"katalog", {Held::folder}},
                    OpenRow{"nothing at the name", false, L"brak.txt", {Held::missing}},
                    OpenRow{"a folder on the way missing", false, L"brak\\plik.txt", {Held::missing}},
                    OpenRow{"a file somebody holds", false, L"plik.txt", {Held::busy}, true},
                    OpenRow{"a link to a folder", true, L"folder-link", {Held::link, Held::through_link}},
                    // Windows opens such a link as itself; Wine finds nothing.
                    OpenRow{"a link that leads nowhere", true, L"dangling", {Held::link, Held::missing}}),
    [](const testing::TestParamInfo<OpenRow>& info) { return case_name(info.param.row); });

TEST_F(HeldEntryTest, WhatIsHeldCannotBeRenamedOrDeletedByOthers)
{
    for (const wchar_t* name : {L"plik.txt", L"katalog"}) {
        const std::wstring path = scratch + L"\\" + name;
        SCOPED_TRACE(utf8(path));
        ScopedFile handle;
        BY_HANDLE_FILE_INFORMATION information{};
        ASSERT_NE(open_held(path.c_str(), GENERIC_READ, FILE_SHARE_READ, handle, information), Held::failed);
        EXPECT_FALSE(MoveFileW(path.c_str(), (path + L".moved").c_str()));
        EXPECT_FALSE(DeleteFileW(path.c_str()) || RemoveDirectoryW(path.c_str()));
        EXPECT_TRUE(there(path));
        handle.reset();
        EXPECT_TRUE(MoveFileW(path.c_str(), (path + L".moved").c_str())) << "free once the handle is gone";
    }
}

// What delete_held does with what open_held holds for deletion.
struct DeleteRow {
    const char* row;
    const wchar_t* name; // below the scratch folder
    bool deleted;
};

class DeleteHeld : public HeldEntryTest, public testing::WithParamInterface<DeleteRow> {};

TEST_P(DeleteHeld, MarksTheEntryThatGoesWithTheLastHandle)
{
    const DeleteRow& row = GetParam();
    const std::wstring path = scratch + L"\\" + row.name;
    ScopedFile handle;
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_NE(open_held(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, handle, information), Held::failed);
    EXPECT_EQ(delete_held(handle.get()) != 0, row.deleted);
    handle.reset();
    EXPECT_EQ(there(path), !row.deleted);
}

INSTANTIATE_TEST_SUITE_P(Entries, DeleteHeld,
                         testing::Values(DeleteRow{"a file", L"plik.txt", true},
                                         DeleteRow{"an empty folder", L"katalog", true},
                                         DeleteRow{"a folder that is not empty", L"pełny", false}),
                         [](const testing::TestParamInfo<DeleteRow>& info) { return case_name(info.param.row); });

// What delete_held_folder leaves of a folder of two files and an empty
// folder, with more laid and some of it held by somebody else.
struct FolderRow {
    const char* row;
    std::vector<std::wstring> more; // laid beside the two files and the empty folder
    const wchar_t* held;            // held by the test, sharing nothing; null: nothing
    std::set<std::wstring> left;    // what stays below the folder; empty: the folder goes too
};

class DeleteHeldFolder : public HeldEntryTest, public testing::WithParamInterface<FolderRow> {};

TEST_P(DeleteHeldFolder, DeletesWhatItCanAndClosesTheFolder)
{
    const FolderRow& row = GetParam();
    const std::wstring doomed = scratch + L"\\doomed";
    ASSERT_TRUE(CreateDirectoryW(doomed.c_str(), nullptr));
    lay(doomed, {L"a.txt", L"b.txt", L"empty\\"});
    lay(doomed, row.more);
    ScopedFile someone;
    if (row.held) {
        someone.reset(opened(doomed + L"\\" + row.held, 0));
        ASSERT_TRUE(someone) << utf8(row.held);
    }
    ScopedFile folder;
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_EQ(open_held(doomed.c_str(), folder_access, FILE_SHARE_READ | FILE_SHARE_WRITE, folder, information),
              Held::folder);
    delete_held_folder(folder, doomed.c_str());
    EXPECT_FALSE(folder) << "the folder's handle is closed";
    EXPECT_EQ(directory_tree(doomed), row.left);
    EXPECT_EQ(there(doomed), !row.left.empty());
    if (there(doomed)) {
        EXPECT_TRUE(released(doomed)) << "nothing of the run holds what stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, DeleteHeldFolder,
                         testing::Values(FolderRow{"nothing held", {}, nullptr, {}},
                                         FolderRow{"a file held", {}, L"a.txt", {L"a.txt"}},
                                         // An entry's own folder only when it is empty: what a
                                         // folder below holds is not listed.
                                         FolderRow{"a folder that is not empty",
                                                   {L"full\\", L"full\\c.txt"},
                                                   nullptr,
                                                   {L"full", L"full\\c.txt"}}),
                         [](const testing::TestParamInfo<FolderRow>& info) { return case_name(info.param.row); });

// A link inside the folder is never followed: what it points to stays whole.
TEST(DeleteHeldFolderLinks, WhatALinkPointsToStays)
{
    const std::wstring emptied = links + L"\\emptied";
    ASSERT_TRUE(there(emptied + L"\\plain.txt")) << "the fixture laid the folder down";
    ScopedFile folder;
    BY_HANDLE_FILE_INFORMATION information{};
    ASSERT_EQ(open_held(emptied.c_str(), folder_access, FILE_SHARE_READ | FILE_SHARE_WRITE, folder, information),
              Held::folder);
    delete_held_folder(folder, emptied.c_str());
    EXPECT_FALSE(folder);
    EXPECT_FALSE(there(emptied + L"\\plain.txt"));
    EXPECT_EQ(read_whole_file(links + L"\\foreign\\kept.txt"), "cudzy plik");
    EXPECT_EQ(directory_tree(links + L"\\foreign"), std::set<std::wstring>{L"kept.txt"});
}

} // namespace
