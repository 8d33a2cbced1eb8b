// The installer where program folders have been replaced by links
// (tests/install/planted-links.sh lays them down).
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

// Program folders that someone has replaced by a link to a folder of someone
// else's (tests/install/planted-links.sh lays them down): an installation
// that would write through one stops before anything is written, naming it,
// and a removal deletes nothing through one, names what it left there and
// keeps the record.
class InstallThroughLinks : public InstallProcess {
protected:
    static std::wstring planted(const wchar_t* name) { return std::wstring(VELKARIS_PLANTED_LINKS) + L"\\" + name; }
    // Someone else's files, which no run may change.
    static std::map<std::wstring, std::string> foreign_files()
    {
        std::map<std::wstring, std::string> files;
        for (const wchar_t* name : {L"fbintl.dll", L"fbintl.conf", L"kr_udf.dll"})
            files[name] = read_whole_file(planted(L"foreign") + L"\\" + name);
        return files;
    }
};

TEST_F(InstallThroughLinks, AnInstallationThroughALinkStopsBeforeWritingAndNamesTheFolder)
{
    const std::map<std::wstring, std::string> foreign = foreign_files();
    ASSERT_EQ(foreign.at(L"fbintl.dll"), "cudzy plik fbintl.dll") << "the fixture laid the folders down";
    const struct {
        const wchar_t* program; // below the fixture's folder
        const wchar_t* refused; // the folder named, below the typed program directory
    } rows[] = {
        {L"intl-linked\\PROGRAM", L"\\intl"},
        {L"udf-linked\\PROGRAM", L"\\udf"},
        {L"program-linked", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(utf8(row.program));
        const std::wstring typed = as_typed(planted(row.program));
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer,
                      Scenario{type(IDC_INSTALL_DIR, typed), select_row(IDC_INSTALL_TYPE, test_kind.row),
                               tick(IDC_LICENCE_ACCEPTED), press(IDC_INSTALL_BUTTON),
                               owned_box(install_question, yes_no, IDYES), owned_box(test_question, yes_no, IDYES),
                               owned_box(L"Katalog \"" + typed + row.refused +
                                             L"\" jest łączem do innego miejsca na dysku ...",
                                         {IDOK}, IDOK),
                               expect_text(IDC_INSTALL_BUTTON, L"Instalacja"), expect_disabled(IDC_UNINSTALL_BUTTON)} +
                          close_installer());
        EXPECT_EQ(foreign_files(), foreign) << "someone else's files are untouched";
        EXPECT_FALSE(exists(typed + L"\\velkaris.exe")) << "nothing written";
        EXPECT_FALSE(exists(planted(L"foreign") + L"\\velkaris.exe"));
        EXPECT_FALSE(key_exists(record_key));
        EXPECT_FALSE(exists(group_folder())) << "not even the program group";
    }
}

// A folder on the way that cannot be held, because a file stands at its name,
// it is a link that leads nowhere, or a folder above the typed one is a link,
// is named and nothing is written through it.
TEST_F(InstallThroughLinks, AFolderThatCannotBeHeldIsNamedAndNothingIsWrittenThroughIt)
{
    const std::map<std::wstring, std::string> foreign = foreign_files();
    ASSERT_EQ(foreign.at(L"kr_udf.dll"), "cudzy plik kr_udf.dll") << "the fixture laid the folders down";
    enum class Named { cannot_open, cannot_create, link };
    const struct {
        const wchar_t* program; // below the fixture's folder
        bool existing;          // the program directory is there, so the user is asked first
        const wchar_t* folder;  // the folder named: below the typed one, or null for the one above it
        Named named;
    } rows[] = {
        {L"intl-file\\PROGRAM", false, L"\\intl", Named::cannot_open},
        {L"udf-file\\PROGRAM", false, L"\\udf", Named::cannot_open},
        // Wine opens a Unix link that leads nowhere as nothing at all, so the
        // folder is found missing and then cannot be made at its name.
        {L"intl-dangling\\PROGRAM", true, L"\\intl", Named::cannot_create},
        {L"parent-linked\\PROGRAM", false, nullptr, Named::link},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(utf8(row.program));
        const std::wstring typed = as_typed(planted(row.program));
        const std::wstring folder = row.folder ? typed + row.folder : typed.substr(0, typed.rfind(L'\\'));
        std::wstring warning;
        switch (row.named) {
        case Named::cannot_open:
            warning = L"Nie można otworzyć katalogu: " + folder + L" ...";
            break;
        case Named::cannot_create:
            warning = L"Nie można utworzyć katalogu: " + folder + L" ...";
            break;
        case Named::link:
            warning = L"Katalog \"" + folder + L"\" jest łączem do innego miejsca na dysku ...";
            break;
        }
        Scenario steps{type(IDC_INSTALL_DIR, typed),
                       select_row(IDC_INSTALL_TYPE, test_kind.row),
                       tick(IDC_LICENCE_ACCEPTED),
                       press(IDC_INSTALL_BUTTON),
                       owned_box(install_question, yes_no, IDYES),
                       owned_box(test_question, yes_no, IDYES)};
        if (row.existing)
            steps = steps + Scenario{owned_box(existing_directory_question, yes_no, IDYES)};
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer,
                      steps +
                          Scenario{owned_box(warning, {IDOK}, IDOK), expect_text(IDC_INSTALL_BUTTON, L"Instalacja"),
                                   expect_disabled(IDC_UNINSTALL_BUTTON)} +
                          close_installer());
        EXPECT_EQ(foreign_files(), foreign) << "someone else's files are untouched";
        EXPECT_FALSE(exists(planted(L"foreign\\PROGRAM"))) << "nothing made in someone else's folder";
        EXPECT_FALSE(exists(planted(L"foreign\\velkaris.exe")));
        EXPECT_FALSE(exists(planted(L"nowhere")));
        EXPECT_FALSE(key_exists(record_key));
    }
}

// Someone lies in wait with a file where "intl" belongs and swaps it for a
// link to their folder the moment the installer's first file appears (the
// fixture's watcher): the folder was refused before anything was written,
// and their folder is untouched.
TEST_F(InstallThroughLinks, AFileSwappedForALinkOnceTheRunWritesGetsNothingThroughIt)
{
    const std::map<std::wstring, std::string> foreign = foreign_files();
    const std::wstring typed = as_typed(planted(L"swap\\PROGRAM"));
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    expect_played(installer,
                  Scenario{type(IDC_INSTALL_DIR, typed), select_row(IDC_INSTALL_TYPE, test_kind.row),
                           tick(IDC_LICENCE_ACCEPTED), press(IDC_INSTALL_BUTTON),
                           owned_box(install_question, yes_no, IDYES), owned_box(test_question, yes_no, IDYES),
                           owned_box(L"Nie można otworzyć katalogu: " + typed + L"\\intl ...", {IDOK}, IDOK)} +
                      close_installer());
    EXPECT_EQ(foreign_files(), foreign);
    EXPECT_EQ(directory_tree(typed), (std::set<std::wstring>{L"intl"})) << "nothing written beside it";
    EXPECT_FALSE(key_exists(record_key));
}

TEST_F(InstallThroughLinks, ARemovalDeletesNothingThroughALinkAndSaysNotAllWasRemoved)
{
    const std::map<std::wstring, std::string> foreign = foreign_files();
    ASSERT_EQ(foreign.at(L"fbintl.conf"), "cudzy plik fbintl.conf");
    const std::wstring program = planted(L"removal\\PROGRAM");
    for (const wchar_t* name : {L"velkaris.exe", L"velkaris.cfg", L"place.chm"})
        write_whole_file(program + L"\\" + name, "nasz plik");
    {
        ScopedKey key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, record_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(),
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), L"Katalog", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                                 DWORD((program.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    expect_played(installer, removal({}, files_left(L"intl\\fbintl.dll\nintl\\fbintl.conf")) + close_installer());
    EXPECT_EQ(foreign_files(), foreign) << "nothing deleted through the link";
    for (const wchar_t* name : {L"velkaris.exe", L"velkaris.cfg", L"place.chm"})
        EXPECT_FALSE(exists(program + L"\\" + name)) << utf8(name) << ": the folder itself is cleaned";
    EXPECT_EQ(value_text(record_key, L"Katalog"), program) << "kept for another removal once the link is gone";
}

} // namespace
