#include "payload/staged_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/machine/access_list.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/whole_file.h"
#include "payload_test_support.h"

namespace {

bool write_text(StagedFile& file, const std::string& text) { return file.write(text.data(), DWORD(text.size())); }

// What a run ended part-way left at the temporary name is the installer's
// own: the next write of that target deletes it and goes on.
TEST(StagedFile, ATemporaryFileAnEndedRunLeftMakesWayForTheNextWrite)
{
    const std::wstring directory = fresh_scratch_directory(L"staged_left");
    const std::wstring target = directory + L"\\velkaris.exe";
    ASSERT_TRUE(write_whole_file(directory + L"\\~velkaris.ex", "urwany"));
    ASSERT_TRUE(write_whole_file(target, "stary program"));
    StagedFile file;
    ASSERT_TRUE(file.open(target.c_str()));
    ASSERT_TRUE(write_text(file, "nowy program"));
    EXPECT_TRUE(file.replace_target());
    EXPECT_EQ(read_existing_file(target), "nowy program");
    EXPECT_EQ(directory_listing(directory), L"velkaris.exe");
}

// A file not put in place leaves nothing behind it, and the target stays.
TEST(StagedFile, AFileNotPutInPlaceLeavesTheTargetAsItWas)
{
    const std::wstring directory = fresh_scratch_directory(L"staged_dropped");
    const std::wstring target = directory + L"\\lumora.dll";
    ASSERT_TRUE(write_whole_file(target, "stara biblioteka"));
    {
        StagedFile file;
        ASSERT_TRUE(file.open(target.c_str()));
        ASSERT_TRUE(write_text(file, "nowa"));
    }
    EXPECT_EQ(read_existing_file(target), "stara biblioteka");
    EXPECT_EQ(directory_listing(directory), L"lumora.dll");
}

// The company database is never replaced: one that appeared while it was
// written stays, and that counts as done.
TEST(StagedFile, PlacedOnlyWhereNoTargetStands)
{
    const std::wstring directory = fresh_scratch_directory(L"staged_unless_present");
    const std::wstring target = directory + L"\\firma.fdb";
    StagedFile file;
    ASSERT_TRUE(file.open(target.c_str()));
    ASSERT_TRUE(write_text(file, "pusta baza"));
    ASSERT_TRUE(write_whole_file(target, "dane kadrowe firmy"));
    EXPECT_TRUE(file.place_unless_present());
    EXPECT_EQ(read_existing_file(target), "dane kadrowe firmy");
    EXPECT_EQ(directory_listing(directory), L"firma.fdb");

    std::filesystem::remove(target);
    ASSERT_TRUE(file.open(target.c_str()));
    ASSERT_TRUE(write_text(file, "pusta baza"));
    EXPECT_TRUE(file.place_unless_present());
    EXPECT_EQ(read_existing_file(target), "pusta baza");
}

// A replaced file takes the access list of the file named for it, not the
// list of the file it replaces nor the folder's: a copy is guarded as its
// source is.
TEST(StagedFile, TheReplacedFileTakesTheListOfTheFileNamed)
{
    const std::wstring directory = fresh_scratch_directory(L"staged_list");
    const std::wstring source = directory + L"\\velkaris.cfg", target = directory + L"\\velkaris.cfg.bak";
    ASSERT_TRUE(write_whole_file(source, "ustawienia"));
    ASSERT_TRUE(write_whole_file(target, "starsza kopia"));
    const std::wstring before = access_list(source);
    ASSERT_TRUE(set_own_access_list(source, L"D:P(A;;FA;;;SY)(A;;FRFX;;;" + current_user_sid() + L")"));
    const std::wstring narrowed = access_list(source);
    // Wine 8 keeps no file's own list (it reads one back made from the Unix
    // mode): nothing here could show it taken. Windows keeps it.
    if (narrowed == before)
        GTEST_SKIP() << "this system does not keep a file's access list";
    ASSERT_NE(access_list(target), narrowed);

    StagedFile file;
    ASSERT_TRUE(file.open(target.c_str()));
    ASSERT_TRUE(write_text(file, "ustawienia"));
    EXPECT_TRUE(file.replace_target(Flush::before_move, source.c_str()));
    EXPECT_EQ(read_existing_file(target), "ustawienia");
    EXPECT_EQ(access_list(target), narrowed);
}

} // namespace
