/*
 * Builds the dialog steps of a whole installation and checks what the installer left on disk, in
 * the registry and among the links. A case plays the steps from installed against a running
 * installer, then calls the fixture's checks, which compare the machine with `directory`. SetUp
 * gives `directory` its value, and a case may point it elsewhere first, so the checks follow
 * whatever it holds when they run. Installation traces are removed both before and after each
 * case, so that none starts on another's record or links.
 */
#include "install_process_fixture.h"

#include <shlobj.h>

#include <filesystem>
#include <vector>

#include "common/expected/expected_installation.h"
#include "common/machine/disk_view.h"
#include "common/machine/installation_traces.h"
#include "common/machine/registry_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/whole_file.h"
#include "resources/dialog_ids.h"
#include "support/scoped.h"

using namespace expected_texts;

namespace fs = std::filesystem;

const VirtualDesktop large_screen{L"velkaris-install-large", 1280, 800};
const VirtualDesktop small_screen{L"velkaris-install-small", 1024, 700};

Scenario installed(const std::wstring& directory, const InstallKind& kind, bool update, const std::wstring& outcome,
                   bool existing_directory)
{
    Scenario steps = installation(directory, kind, update, outcome, existing_directory);
    // Only the server kind asks this, and after the closing message, so the step must follow those
    // of installation().
    if (kind.type == INSTALL_SERVER)
        steps.push_back(owned_box(firebird_question, yes_no, IDNO));
    // The dialog stays open here: callers add close_installer() or go on with a removal in the
    // same run.
    return steps + Scenario{expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), expect_enabled(IDC_UNINSTALL_BUTTON)};
}

namespace {

// The record's values and subkeys, counted; nothing when there is no record.
std::pair<DWORD, DWORD> record_size()
{
    ScopedKey key;
    DWORD subkeys = 0, values = 0;
    // A key that cannot be opened gives the same {0, 0} as a record with nothing in it.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, record_key, 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS)
        return {0, 0};
    RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    return {subkeys, values};
}

} // namespace

void InstallProcess::SetUp()
{
    CoInitialize(nullptr);
    remove_installation_traces();
    scratch = fresh_scratch_directory(L"install-process");
    directory = as_typed(scratch + L"\\Kadry i Płace");
}

void InstallProcess::TearDown()
{
    remove_installation_traces();
    // With an error code remove_all reports failure there instead of throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

void InstallProcess::expect_installed(InstallType kind, bool settings_kept)
{
    EXPECT_EQ(directory_tree(directory), expected_tree(kind, settings_kept));
    for (const ExpectedFile& expected : expected_files(kind)) {
        const fs::path path = fs::path(directory) / expected.path;
        // Compared inside EXPECT_TRUE so that a mismatch prints the path, not the bytes of both
        // files.
        EXPECT_TRUE(read_whole_file(path) == payload_bytes(expected.resource)) << path.string();
    }

    const auto katalog = stored_value(record_key, L"Katalog");
    // A failed ASSERT leaves only this method; the calling case runs on.
    ASSERT_TRUE(katalog);
    EXPECT_EQ(katalog->type, DWORD(REG_SZ));
    // The stored size counts the terminating null: 10 characters take (10 + 1) * 2 = 22 bytes.
    EXPECT_EQ(katalog->bytes.size(), (directory.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(value_text(record_key, L"Katalog"), directory);
    const auto password = stored_value(record_key, L"Password");
    ASSERT_TRUE(password);
    EXPECT_EQ(password->type, DWORD(REG_SZ));
    EXPECT_EQ(password->bytes, (std::vector<BYTE>{0, 0}));
    // Subkeys come first in the pair; the two values are Katalog and Password.
    EXPECT_EQ(record_size(), (std::pair<DWORD, DWORD>{0, 2})) << "no subkeys, no other values";

    const std::wstring application = file(L"velkaris.exe") + L" | " + directory;
    EXPECT_EQ(link_view(desktop_link()), application);
    EXPECT_EQ(link_view(group_folder() + L"\\Zodov a Zaded.lnk"), application);
    EXPECT_EQ(link_view(group_folder() + L"\\Pomoc.lnk"), file(L"place.chm") + L" | " + directory);
}

void InstallProcess::expect_removed_from_system()
{
    EXPECT_FALSE(key_exists(record_key));
    EXPECT_FALSE(exists(desktop_link()));
    // The links are checked one by one, not the group folder, which stays when it holds someone
    // else's link.
    EXPECT_FALSE(exists(group_folder() + L"\\Zodov a Zaded.lnk"));
    EXPECT_FALSE(exists(group_folder() + L"\\Pomoc.lnk"));
}

void InstallProcess::expect_still_recorded()
{
    EXPECT_EQ(value_text(record_key, L"Katalog"), directory);
    const std::wstring application = file(L"velkaris.exe") + L" | " + directory;
    EXPECT_EQ(link_view(desktop_link()), application);
    EXPECT_EQ(link_view(group_folder() + L"\\Zodov a Zaded.lnk"), application);
    EXPECT_EQ(link_view(group_folder() + L"\\Pomoc.lnk"), file(L"place.chm") + L" | " + directory);
}
