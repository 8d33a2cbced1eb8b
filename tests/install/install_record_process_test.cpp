// The record as a real machine holds it, laid down before the real
// installer starts, and what its dialog then shows and asks.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/driver/played.h"
#include "common/driver/scenario.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "common/harness/case_names.h"
#include "common/machine/disk_view.h"
#include "common/machine/registry_view.h"
#include "common/machine/whole_file.h"
#include "resources/dialog_ids.h"

#include "install_process_fixture.h"

namespace {

using namespace expected_texts;

namespace fs = std::filesystem;

// A recorded folder that is no full path lies wherever the installer was
// started from, here the scratch folder: only the application found there
// makes an installation of it. A full path that is gone is still one, for
// its removal to clear what is left.
struct RecordRow {
    const char* name;
    std::wstring katalog; // as stored
    std::wstring shown;   // in the program directory field
    std::wstring placed;  // a file laid down under the scratch folder; empty: none
    bool installed;
    Scenario answers; // from the confirmation on, the run stopped before anything is written
};

// The rows for the scratch folder `scratch` and the fixture's `directory`,
// which is not made.
std::vector<RecordRow> record_rows(const std::wstring& scratch, const std::wstring& directory)
{
    const Scenario install_declined{owned_box(install_question, yes_no, IDNO)};
    return {
        {"an empty value", L"", L"", L"", false, install_declined},
        {"a lone backslash", L"\\", L"", L"", false, install_declined},
        {"a drive alone", L"C:", L"C:", L"", false, install_declined},
        {"a relative folder that is gone", L"KADRY", L"KADRY", L"", false, install_declined},
        {"a relative folder with another installed file", L"KADRY", L"KADRY", L"KADRY\\lumora.dll", false,
         install_declined},
        {"a relative folder with the application",
         L"KADRY\\",
         L"KADRY",
         L"KADRY\\velkaris.exe",
         true,
         {owned_box(update_question, yes_no, IDYES),
          owned_box(L"Katalog programu \"KADRY\" nie jest pełną ścieżką ...", {IDOK}, IDOK)}},
        {"a full path that is gone", directory, directory, L"", true, {owned_box(update_question, yes_no, IDNO)}},
        {"a full path with the application",
         as_typed(scratch + L"\\JEST"),
         as_typed(scratch + L"\\JEST"),
         L"JEST\\velkaris.exe",
         true,
         {owned_box(update_question, yes_no, IDNO)}},
    };
}

class ARecordedFolder : public InstallProcess, public testing::WithParamInterface<size_t> {};

TEST_P(ARecordedFolder, IsAnInstallationOnlyWhereItCanBeFound)
{
    const RecordRow row = record_rows(scratch, directory)[GetParam()];
    if (!row.placed.empty()) {
        fs::create_directories(fs::path(scratch + L"\\" + row.placed).parent_path());
        ASSERT_TRUE(write_whole_file(scratch + L"\\" + row.placed, "stara wersja"));
    }
    const std::set<std::wstring> laid_down = directory_tree(scratch);
    ASSERT_TRUE(store_install_record(row.katalog));

    DrivenProcess installer(VELKARIS_SETUP_EXE, scratch.c_str());
    ASSERT_TRUE(installer.started());
    const Scenario opened{expect_text(IDC_INSTALL_DIR, row.shown),
                          expect_text(IDC_INSTALL_BUTTON, row.installed ? L"Aktualizacja" : L"Instalacja"),
                          row.installed ? expect_enabled(IDC_UNINSTALL_BUTTON) : expect_disabled(IDC_UNINSTALL_BUTTON),
                          tick(IDC_LICENCE_ACCEPTED), press(IDC_INSTALL_BUTTON)};
    expect_played(installer, opened + row.answers + close_installer());

    EXPECT_EQ(directory_tree(scratch), laid_down) << "nothing written";
    EXPECT_EQ(value_text(record_key, L"Katalog"), row.katalog) << "the record as it was";
}

INSTANTIATE_TEST_SUITE_P(Records, ARecordedFolder, testing::Range(size_t(0), record_rows(L"", L"").size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return case_name(record_rows(L"", L"")[info.param].name);
                         });

// Over an installation, the field decides the question: another folder it
// names is an installation beside the one recorded; the recorded one however
// typed, or no usable folder at all, is its update, and an unusable field is
// refused after it.
TEST_F(InstallProcess, OnlyAnotherUsableFolderTypedOverAnInstallationIsAskedToBeInstalled)
{
    ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr));
    ASSERT_TRUE(write_whole_file(file(L"velkaris.exe"), "stara wersja"));
    ASSERT_TRUE(store_install_record(directory));
    const std::wstring other = as_typed(scratch + L"\\INNY");
    const auto refused = [](const std::wstring& text) {
        return Scenario{owned_box(update_question, yes_no, IDYES), owned_box(text, {IDOK}, IDOK)};
    };
    const struct {
        const char* typed_as;
        std::wstring typed;
        Scenario answers;
    } rows[] = {
        {"the recorded folder with a trailing separator",
         directory + L"\\",
         {owned_box(update_question, yes_no, IDNO)}},
        {"nothing", L"", refused(L"Nie wypełniona: nazwa Katalogu programu ...")},
        {"the current folder", L".", refused(L"Katalog programu \".\" nie jest pełną ścieżką ...")},
        {"a relative folder", L"KADRY", refused(L"Katalog programu \"KADRY\" nie jest pełną ścieżką ...")},
        {"a drive alone", L"C:", refused(L"Katalog programu \"C:\" nie jest pełną ścieżką ...")},
        {"a name with a dot folder", directory + L"\\..\\INNY",
         refused(L"Nazwa Katalogu programu nie może zawierać katalogu \".\" ani \"..\" ...")},
        {"a name ending in a dot", other + L".",
         refused(L"Nazwa Katalogu programu nie może kończyć się spacją ani kropką ...")},
        {"another folder",
         other,
         {owned_box(install_question, yes_no, IDYES), owned_box(installed_elsewhere(directory), yes_no, IDNO)}},
    };
    Scenario steps{expect_text(IDC_INSTALL_DIR, directory), expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"),
                   select_row(IDC_INSTALL_TYPE, server_kind.row), tick(IDC_LICENCE_ACCEPTED)};
    for (const auto& row : rows) {
        steps = steps + Scenario{type(IDC_INSTALL_DIR, row.typed), press(IDC_INSTALL_BUTTON)} + row.answers +
                Scenario{expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja")};
    }
    DrivenProcess installer(VELKARIS_SETUP_EXE, scratch.c_str());
    ASSERT_TRUE(installer.started());
    expect_played(installer, steps + close_installer());

    EXPECT_EQ(directory_tree(directory), std::set<std::wstring>{L"velkaris.exe"}) << "nothing written";
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(value_text(record_key, L"Katalog"), directory) << "the record as it was";
}

} // namespace
