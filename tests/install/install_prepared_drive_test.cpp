// The installer on drives prepared as root (tests/install/test-drives.sh):
// files it cannot write, and a disk that fills part-way.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/driver/played.h"
#include "common/driver/process_driver.h"
#include "common/driver/scenario.h"
#include "common/expected/expected_installation.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "common/harness/case_names.h"
#include "common/machine/disk_view.h"
#include "common/machine/installation_traces.h"
#include "common/machine/registry_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "install/shortcuts.h"
#include "resources/dialog_ids.h"
#include "support/scoped.h"

#include "install_process_fixture.h"

namespace {

using namespace expected_texts;

namespace fs = std::filesystem;

// ---- Files that cannot be written ------------------------------------------

// Cases on drives that the test_drives fixture prepares as root: a read-only
// place.chm that root cannot write either, and a small tmpfs as drive T:.
class InstallOnPreparedDrives : public InstallProcess {
protected:
    void TearDown() override
    {
        InstallProcess::TearDown();
        // Whatever an installation left there; the fixture's place.chm stays.
        std::error_code ignored;
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(VELKARIS_READONLY_PROGRAM, ignored))
            if (entry.path().filename() != L"place.chm")
                left.push_back(entry.path());
        for (const auto& entry : fs::directory_iterator(VELKARIS_TEST_DRIVE L"\\", ignored))
            left.push_back(entry.path());
        for (const fs::path& path : left)
            fs::remove_all(path, ignored);
    }

    // Every installed file of the kind that is there holds its whole payload,
    // and the named ones are missing or untouched.
    void expect_nothing_cut(InstallType kind, const std::set<std::wstring>& unwritten)
    {
        for (const ExpectedFile& expected : expected_files(kind)) {
            if (unwritten.count(expected.path))
                continue;
            EXPECT_TRUE(read_whole_file(fs::path(directory) / expected.path) == payload_bytes(expected.resource))
                << fs::path(expected.path).string();
        }
    }

    // The drive's size in clusters of its own.
    uint64_t drive_cluster()
    {
        DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
        EXPECT_TRUE(GetDiskFreeSpaceW(drive.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                                      &clusters))
            << "the test_drives fixture gives Wine the drive";
        return uint64_t(sectors_per_cluster) * bytes_per_sector;
    }

    // Takes all but `room` bytes of the drive with a file of someone else's.
    void fill_drive_leaving(uint64_t room)
    {
        const uint64_t cluster = drive_cluster();
        ULARGE_INTEGER available{};
        ASSERT_TRUE(GetDiskFreeSpaceExW(drive.c_str(), &available, nullptr, nullptr));
        ASSERT_GE(available.QuadPart, room) << "the drive is too small for the installation";
        ScopedFile taken(CreateFileW(taken_file().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(taken);
        const std::vector<char> zeros(size_t(cluster), 0);
        for (uint64_t left = available.QuadPart - room; left > 0; left -= cluster) {
            DWORD written = 0;
            ASSERT_TRUE(WriteFile(taken.get(), zeros.data(), DWORD(cluster), &written, nullptr));
        }
        taken.reset();
        ASSERT_TRUE(GetDiskFreeSpaceExW(drive.c_str(), &available, nullptr, nullptr));
        ASSERT_EQ(available.QuadPart, room);
    }

    std::wstring taken_file() const { return drive + L"zajete.bin"; }

    const std::wstring drive = VELKARIS_TEST_DRIVE L"\\";
};

struct UnwritableTargetRow {
    const char* target;
    bool in_scratch;                          // else the fixture's read-only directory
    bool update;                              // over a first installation
    std::vector<std::wstring> directories;    // made where files should go
    std::wstring held;                        // a file held open without sharing
    std::wstring names;                       // as the closing message lists them
    std::map<std::wstring, std::string> kept; // what the unwritten files still hold
};

std::vector<UnwritableTargetRow> unwritable_target_rows()
{
    return {
        {"held open without sharing, in an update",
         true,
         true,
         {},
         L"lumora.dll",
         L"lumora.dll",
         {{L"lumora.dll", "stara biblioteka"}}},
        {"read-only", false, false, {}, L"", L"place.chm", {{L"place.chm", "stara pomoc"}}},
        {"a directory where a file should be",
         true,
         false,
         {L"licencja.txt", L"velkaris.cfg"},
         L"",
         L"licencja.txt\nvelkaris.cfg",
         {}},
    };
}

class TargetsOnPreparedDrives : public InstallOnPreparedDrives,
                                public testing::WithParamInterface<UnwritableTargetRow> {};

TEST_P(TargetsOnPreparedDrives, ThatCannotBeWrittenAreNamedAndNoneIsLeftCut)
{
    const std::wstring readonly_program = as_typed(VELKARIS_READONLY_PROGRAM);
    const UnwritableTargetRow& row = GetParam();
    if (!row.in_scratch)
        directory = readonly_program;
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    if (row.update)
        expect_played(installer, installed(directory, client_kind));
    else
        fs::create_directories(directory);
    for (const std::wstring& name : row.directories)
        fs::create_directories(fs::path(directory) / name);
    ScopedFile held;
    if (!row.held.empty()) {
        write_whole_file(file(row.held.c_str()), row.kept.at(row.held));
        held.reset(CreateFileW(file(row.held.c_str()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
    }

    expect_played(installer, installed(directory, client_kind, row.update, unwritten_both(row.names), !row.update) +
                                 close_installer());
    held.reset();
    std::set<std::wstring> unwritten = {row.directories.begin(), row.directories.end()};
    for (const auto& [name, content] : row.kept) {
        unwritten.insert(name);
        const std::string bytes = read_whole_file(file(name.c_str()));
        EXPECT_EQ(bytes, content) << "left as it was";
    }
    expect_nothing_cut(INSTALL_CLIENT, unwritten);
    EXPECT_EQ(directory_tree(directory), expected_tree(INSTALL_CLIENT)) << "no probe or partial file left";
    EXPECT_TRUE(key_exists(record_key)) << "the record is written all the same";
    EXPECT_TRUE(exists(desktop_link()));
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetsOnPreparedDrives, testing::ValuesIn(unwritable_target_rows()),
                         [](const testing::TestParamInfo<UnwritableTargetRow>& info) {
                             return case_name(info.param.target);
                         });

// The first installation fills the disk part-way through the company
// database: the cut file goes, the message names it, and the next update,
// with room again, writes it.
TEST_F(InstallOnPreparedDrives, AFullDiskLeavesNoCutFileAndTheNextUpdateWritesIt)
{
    directory = drive + L"KADRY";
    const uint64_t cluster = drive_cluster();
    const auto on_disk = [cluster](uint64_t bytes) { return (bytes + cluster - 1) / cluster * cluster; };

    // Room for every file before firma.fdb and for half of it: the disk
    // fills while firma.fdb is written, and once the cut file is gone
    // velkaris.cfg (one cluster) still fits.
    uint64_t before_database = 0, database = 0;
    for (const ExpectedFile& expected : expected_files(INSTALL_SERVER)) {
        const uint64_t size = payload_bytes(expected.resource).size();
        if (expected.resource == L"FIRMA")
            database = size;
        else if (database == 0)
            before_database += on_disk(size);
    }
    const uint64_t room = before_database + on_disk(database / 2);
    ASSERT_GE(on_disk(database / 2), 4096u);
    ASSERT_LT(on_disk(database / 2), database);

    ASSERT_NO_FATAL_FAILURE(fill_drive_leaving(room));

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, installed(directory, server_kind, false, unwritten_both(L"firma.fdb")));
    EXPECT_FALSE(exists(file(L"firma.fdb"))) << "no cut company database";
    std::set<std::wstring> expected = expected_tree(INSTALL_SERVER);
    expected.erase(L"firma.fdb");
    EXPECT_EQ(directory_tree(directory), expected);
    expect_nothing_cut(INSTALL_SERVER, {L"firma.fdb"});
    EXPECT_EQ(read_whole_file(file(L"velkaris.cfg")).size(), 4096u);

    // With room again the update writes the company database in full.
    ASSERT_TRUE(DeleteFileW(taken_file().c_str()));
    expect_played(installer, installed(directory, server_kind, true) + close_installer());
    expect_installed(INSTALL_SERVER);
}

// An update on a full disk: the temporary files cannot be written, so every
// installed file stays as it was, the closing message names them, and
// nothing of the attempt is left.
TEST_F(InstallOnPreparedDrives, AnUpdateOnAFullDiskKeepsTheInstalledFiles)
{
    directory = drive + L"KADRY";
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, installed(directory, client_kind));
    write_whole_file(file(L"velkaris.exe"), "zainstalowany program");
    ASSERT_NO_FATAL_FAILURE(fill_drive_leaving(0));

    expect_played(
        installer,
        installed(directory, client_kind, true,
                  unwritten_both(L"fbclient.dll\nlumora.dll\nvelkaris.exe\nplace.chm\nlicencja.txt\nvelkaris.cfg")) +
            close_installer());
    const std::string kept = read_whole_file(file(L"velkaris.exe"));
    EXPECT_EQ(kept, "zainstalowany program");
    expect_nothing_cut(INSTALL_CLIENT, {L"velkaris.exe"});
    EXPECT_EQ(directory_tree(directory), expected_tree(INSTALL_CLIENT)) << "no temporary file left";
}

} // namespace
