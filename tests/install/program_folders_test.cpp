#include "install/program_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/doubles/recording_flow_dialog.h"
#include "common/machine/scratch_directory.h"
#include "support/scoped.h"
#include "support/wait_cursor.h"

namespace {

namespace fs = std::filesystem;

// Another program's attempts to take a held folder away: removing it,
// renaming it, and renaming the folder above it.
struct Swaps {
    bool removed;
    bool renamed;
};

Swaps try_to_swap(const std::wstring& folder)
{
    const std::wstring moved = folder + L"-moved";
    const bool renamed = MoveFileW(folder.c_str(), moved.c_str()) != 0;
    if (renamed)
        MoveFileW(moved.c_str(), folder.c_str());
    return {RemoveDirectoryW(folder.c_str()) != 0, renamed};
}

class ProgramFoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        scratch = fresh_scratch_directory(L"program-folders");
        program = scratch + L"\\PROGRAM";
        fs::create_directories(fs::path(program) / L"intl");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    std::wstring scratch, program;
    RecordingFlowDialog dialog; // owns the refusals' warnings
};

// Held without sharing deletion, no folder can be removed or renamed, so
// none can be replaced by a link before the run's last write.
TEST_F(ProgramFoldersTest, AHeldFolderCannotBeRemovedOrRenamedUntilReleased)
{
    ProgramFolders folders(dialog);
    folders.hold_for_removal(program.c_str());
    EXPECT_TRUE(folders.holds(L"velkaris.exe"));
    EXPECT_TRUE(folders.holds(L"intl\\fbintl.dll"));
    EXPECT_FALSE(folders.holds(L"udf\\kr_udf.dll")) << "a missing folder is not held";
    EXPECT_FALSE(folders.holds(L"inny\\plik.dll")) << "nor one that is none of the three";

    for (const std::wstring& folder : {program + L"\\intl", program}) {
        SCOPED_TRACE(testing::PrintToString(folder));
        const Swaps swaps = try_to_swap(folder);
        EXPECT_FALSE(swaps.removed);
        EXPECT_FALSE(swaps.renamed);
    }

    EXPECT_TRUE(folders.release(L"intl"));
    EXPECT_FALSE(folders.release(L"udf"));
    EXPECT_FALSE(folders.holds(L"intl\\fbintl.dll"));
    EXPECT_TRUE(RemoveDirectoryW((program + L"\\intl").c_str())) << "released, it goes";
    EXPECT_TRUE(folders.release(L""));
    EXPECT_TRUE(RemoveDirectoryW(program.c_str()));
}

// An installation holds the program directory and those of its kind's
// subfolders that are there, and makes none of them: the directory is made
// once accepted, each subfolder for its first file.
TEST_F(ProgramFoldersTest, AnInstallationHoldsWhatItsKindUsesAndMakesNothing)
{
    const struct {
        InstallType kind;
        bool intl; // there beforehand, udf not
    } rows[] = {
        {INSTALL_TEST, true},
        {INSTALL_SERVER, false},
        {INSTALL_CLIENT, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.kind));
        std::error_code ignored;
        fs::remove_all(program, ignored);
        {
            ProgramFolders folders(dialog);
            ASSERT_EQ(folders.hold_for_install(program.c_str(), row.kind), 1);
            EXPECT_FALSE(folders.holds(L"velkaris.exe"));
            EXPECT_FALSE(fs::exists(program)) << "nothing made before the directory is accepted";
            fs::create_directories(fs::path(program) / L"intl");
            ASSERT_EQ(folders.hold_for_install(program.c_str(), row.kind), 1);
            EXPECT_TRUE(folders.holds(L"velkaris.exe"));
            EXPECT_EQ(folders.holds(L"intl\\fbintl.dll"), row.intl);
            EXPECT_FALSE(folders.holds(L"udf\\kr_udf.dll"));
            EXPECT_FALSE(fs::exists(fs::path(program) / L"udf")) << "made for its first file only";
            EXPECT_FALSE(try_to_swap(program).removed);
        }
        EXPECT_TRUE(try_to_swap(program).renamed) << "let go when the holder ends";
    }
}

// The extraction's gate: a subfolder made for its first file is held from
// then on; a file in its place, or a folder gone again, is refused with its
// name, so that nothing is written through it.
TEST_F(ProgramFoldersTest, ASubfolderIsHeldWhenItsFirstFileGoesIn)
{
    ProgramFolders folders(dialog);
    ASSERT_EQ(folders.hold_for_install(program.c_str(), INSTALL_TEST), 1);
    const std::wstring udf = program + L"\\udf";
    ASSERT_TRUE(CreateDirectoryW(udf.c_str(), nullptr));
    WaitCursor cursor;
    EXPECT_TRUE(folders.admit(L"udf", udf.c_str(), cursor));
    EXPECT_TRUE(folders.holds(L"udf\\kr_udf.dll"));
    const Swaps swaps = try_to_swap(udf);
    EXPECT_FALSE(swaps.removed);
    EXPECT_FALSE(swaps.renamed);

    ASSERT_TRUE(folders.release(L"udf"));
    ASSERT_TRUE(RemoveDirectoryW(udf.c_str()));
    dialog.boxes.clear();
    EXPECT_FALSE(folders.admit(L"udf", udf.c_str(), cursor)) << "gone again";
    ASSERT_TRUE(ScopedFile(CreateFileW(udf.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
    EXPECT_FALSE(folders.admit(L"udf", udf.c_str(), cursor)) << "a file";
    EXPECT_FALSE(folders.holds(L"udf\\kr_udf.dll"));
    ASSERT_EQ(dialog.boxes.size(), 2u);
    for (const OwnedBox& box : dialog.boxes)
        EXPECT_EQ(box.text, L"Nie można otworzyć katalogu: " + udf + L" ...");
}

// A folder above the program directory is held as the directory is: a file
// at its name is refused, naming it, and a held one cannot be taken away.
TEST_F(ProgramFoldersTest, TheFoldersAboveTheDirectoryAreHeldToo)
{
    const std::wstring above = scratch + L"\\Wspólne";
    const std::wstring directory = above + L"\\Kadry";
    fs::create_directories(directory);
    {
        ProgramFolders folders(dialog);
        ASSERT_EQ(folders.hold_made_directory(directory.c_str(), INSTALL_CLIENT), 1);
        EXPECT_TRUE(folders.holds(L"velkaris.exe"));
        const Swaps swaps = try_to_swap(above);
        EXPECT_FALSE(swaps.removed);
        EXPECT_FALSE(swaps.renamed);
    }
    fs::remove_all(above);
    ASSERT_TRUE(ScopedFile(CreateFileW(above.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
    dialog.boxes.clear();
    ProgramFolders folders(dialog);
    EXPECT_EQ(folders.hold_for_install(directory.c_str(), INSTALL_CLIENT), 0);
    EXPECT_FALSE(folders.holds(L"velkaris.exe"));
    ASSERT_EQ(dialog.boxes.size(), 1u);
    EXPECT_EQ(dialog.boxes[0].text, L"Nie można otworzyć katalogu: " + above + L" ...");
    dialog.boxes.clear();
    ProgramFolders removal(dialog);
    removal.hold_for_removal(directory.c_str());
    EXPECT_FALSE(removal.holds(L"velkaris.exe")) << "nothing removed through it";
    EXPECT_TRUE(dialog.boxes.empty()) << "removal says nothing of it here";
}

} // namespace
