#include "install/program_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/scratch_directory.h"
#include "support/scoped.h"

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
};

// Held without sharing deletion, no folder can be removed or renamed, so
// none can be replaced by a link before the run's last write.
TEST_F(ProgramFoldersTest, AHeldFolderCannotBeRemovedOrRenamedUntilReleased)
{
    ProgramFolders folders;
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

// An installation makes the folders its kind writes into and holds them; a
// folder in the way as a file is left for the extraction to report.
TEST_F(ProgramFoldersTest, AnInstallationHoldsTheFoldersItsKindUses)
{
    const struct {
        InstallType kind;
        bool intl;
        bool udf;
    } rows[] = {
        {INSTALL_TEST, true, true},
        {INSTALL_SERVER, false, false},
        {INSTALL_CLIENT, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.kind));
        std::error_code ignored;
        fs::remove_all(program, ignored);
        {
            ProgramFolders folders;
            ASSERT_EQ(folders.hold_for_install(nullptr, program.c_str(), row.kind, false), 1);
            EXPECT_FALSE(folders.holds(L"velkaris.exe")) << "nothing made before the directory is accepted";
            EXPECT_FALSE(fs::exists(program));
            fs::create_directories(program);
            ASSERT_EQ(folders.hold_for_install(nullptr, program.c_str(), row.kind, true), 1);
            EXPECT_TRUE(folders.holds(L"velkaris.exe"));
            EXPECT_EQ(folders.holds(L"intl\\fbintl.dll"), row.intl);
            EXPECT_EQ(folders.holds(L"udf\\kr_udf.dll"), row.udf);
            EXPECT_EQ(fs::is_directory(fs::path(program) / L"intl"), row.intl);
            EXPECT_EQ(fs::is_directory(fs::path(program) / L"udf"), row.udf);
            EXPECT_FALSE(try_to_swap(program).removed);
        }
        EXPECT_TRUE(try_to_swap(program).renamed) << "let go when the holder ends";
    }

    std::error_code ignored;
    fs::remove_all(program, ignored);
    fs::create_directories(program);
    ASSERT_TRUE(ScopedFile(CreateFileW((program + L"\\udf").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                                       nullptr)));
    ProgramFolders folders;
    EXPECT_EQ(folders.hold_for_install(nullptr, program.c_str(), INSTALL_TEST, true), 1);
    EXPECT_TRUE(folders.holds(L"intl\\fbintl.dll"));
    EXPECT_FALSE(folders.holds(L"udf\\kr_udf.dll"));
}

} // namespace
