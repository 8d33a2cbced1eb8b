// Installing, updating and removing the application through the real
// installer, worked as a person would; the disk, the registry and the links
// are read back afterwards.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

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
#include "common/driver/scenario.h"
#include "common/expected/expected_installation.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "common/harness/case_names.h"
#include "common/machine/access_list.h"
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
#include "sealed_lists.h"
#include "stalled_write.h"

namespace {

using namespace expected_texts;

namespace fs = std::filesystem;

const std::wstring acceptance_missing = L"Nie potwierdzono przeczytania i akceptacji Umowy Licencyjnej ...";

// ---- Installation ----------------------------------------------------------

struct FirstInstallationRow {
    InstallKind kind;
    const VirtualDesktop* screen;
    std::string server_prefix; // velkaris.cfg; empty: none for the kind
    std::string database_path;
};

// The rows for the program directory `directory`.
std::vector<FirstInstallationRow> first_installation_rows(const std::wstring& directory)
{
    return {
        {server_kind, &small_screen, "localhost:", "localhost:" + ansi(directory)},
        {client_kind, &large_screen, "serwer-kadry:", "serwer-kadry:D:\\DANE"},
        {{"client, a name ending in a colon", 1, INSTALL_CLIENT, L"SRV:", L"\\\\KADRY\\BAZY"},
         &small_screen,
         "SRV:",
         "SRV:\\\\KADRY\\BAZY"},
        {test_kind, &large_screen, "", ""},
    };
}

// Each row's name, which no program directory changes.
std::string first_installation_name(const testing::TestParamInfo<size_t>& info)
{
    return case_name(first_installation_rows(L"")[info.param].kind.name);
}

class FirstInstallation : public InstallProcess, public testing::WithParamInterface<size_t> {};

TEST_P(FirstInstallation, OfEachKindWritesItsFilesLinksRecordAndConfiguration)
{
    const FirstInstallationRow c = first_installation_rows(directory)[GetParam()];
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, *c.screen);
        ASSERT_TRUE(installer.started());
        expect_played(installer, installed(directory, c.kind) + close_installer());
    }
    expect_installed(c.kind.type);
    if (c.server_prefix.empty()) {
        EXPECT_FALSE(exists(file(L"velkaris.cfg")));
        return;
    }
    const std::string configuration = read_whole_file(file(L"velkaris.cfg"));
    ASSERT_EQ(configuration.size(), 4096u);
    EXPECT_TRUE(configuration == expected_configuration(c.server_prefix, c.database_path, c.screen == &large_screen));
    const bool large = c.screen == &large_screen;
    EXPECT_EQ(uint8_t(configuration[3540]), large ? 0x01 : 0xFF);
    EXPECT_EQ(uint8_t(configuration[3541]), large ? 0x00 : 0xFF);
    EXPECT_STREQ(configuration.data(), c.server_prefix.c_str());
    EXPECT_STREQ(configuration.data() + 256, c.database_path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FirstInstallation, testing::Range(size_t(0), first_installation_rows(L"").size()),
                         first_installation_name);

// Two refusals end to end, each with the focus on the field at fault and
// the box owned by the dialog; the other refusals are the request checks'
// own table (install_tests).
TEST_F(InstallProcess, RefusalsWriteNothingAndPutTheFocusOnTheFieldToFill)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(
        installer,
        Scenario{expect_focus(IDC_INSTALL_DIR), tick(IDC_LICENCE_ACCEPTED), type(IDC_INSTALL_DIR, directory),
                 // The kind is taken before the confirmation; declining keeps it, as
                 // a run with no row selected then shows.
                 select_row(IDC_INSTALL_TYPE, 1), press(IDC_INSTALL_BUTTON), owned_box(install_question, yes_no, IDNO),
                 select_row(IDC_INSTALL_TYPE, -1), expect_row(IDC_INSTALL_TYPE, -1), press(IDC_INSTALL_BUTTON),
                 owned_box(install_question, yes_no, IDYES),
                 owned_box(L"Nie wypełniona: nazwa Serwera ...", {IDOK}, IDOK), expect_focus(IDC_SERVER_NAME),
                 // Tab takes the focus away before the field is emptied.
                 select_row(IDC_INSTALL_TYPE, 0), key(IDC_INSTALL_DIR, VK_TAB), expect_focus(IDC_INSTALL_TYPE),
                 type(IDC_INSTALL_DIR, L""), press(IDC_INSTALL_BUTTON), owned_box(install_question, yes_no, IDYES),
                 owned_box(L"Nie wypełniona: nazwa Katalogu programu ...", {IDOK}, IDOK),
                 expect_focus(IDC_INSTALL_DIR), expect_text(IDC_INSTALL_BUTTON, L"Instalacja"),
                 expect_disabled(IDC_UNINSTALL_BUTTON)} +
            close_installer());

    EXPECT_FALSE(exists(directory));
    EXPECT_FALSE(key_exists(record_key));
    EXPECT_FALSE(exists(desktop_link()));
    EXPECT_FALSE(exists(group_folder()));
}

// A directory that later runs would resolve elsewhere, or one Windows would
// create under a trimmed name, is refused before anything is written, with
// the focus on the field. The installer stands in the scratch directory, so
// a relative directory would land there.
TEST_F(InstallProcess, ProgramDirectoriesThatAreNotUsableFullPathsAreRefused)
{
    const std::wstring not_full = L"\" nie jest pełną ścieżką ...";
    const std::wstring trimmed = L"Nazwa Katalogu programu nie może kończyć się spacją ani kropką ...";
    const std::wstring inner_blank = directory + L" \\PROGRAM";
    const std::wstring dot_name = L"Nazwa Katalogu programu nie może zawierać katalogu \".\" ani \"..\" ...";
    const struct {
        std::wstring typed;
        std::wstring message;
    } rows[] = {
        {L"RORURID", L"Katalog programu \"RORURID" + not_full},
        {L"C:RORURID", L"Katalog programu \"C:RORURID" + not_full},
        {L"\\RORURID", L"Katalog programu \"\\RORURID" + not_full},
        {L"\\\\\\RORURID", L"Katalog programu \"\\\\\\RORURID" + not_full},
        {L"\\\\SERWER", L"Katalog programu \"\\\\SERWER" + not_full},
        {L"C:\\RORURID ", trimmed},
        {L"C:\\RORURID.", trimmed},
        {inner_blank, trimmed},
        {L"C:\\RORURID\\..\\RORURID", dot_name},
        {L"C:\\.\\RORURID", dot_name},
        {L"C:/RORURID/..", dot_name},
    };
    ASSERT_FALSE(exists(L"C:\\RORURID"));
    Scenario steps{tick(IDC_LICENCE_ACCEPTED)};
    for (const auto& row : rows)
        steps = steps + Scenario{type(IDC_INSTALL_DIR, row.typed),
                                 key(IDC_INSTALL_DIR, VK_TAB),
                                 press(IDC_INSTALL_BUTTON),
                                 owned_box(install_question, yes_no, IDYES),
                                 owned_box(row.message, {IDOK}, IDOK),
                                 expect_focus(IDC_INSTALL_DIR)};
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, scratch.c_str());
        ASSERT_TRUE(installer.started());
        expect_played(installer, steps + Scenario{expect_text(IDC_INSTALL_BUTTON, L"Instalacja")} + close_installer());
    }
    EXPECT_TRUE(directory_tree(scratch).empty());
    EXPECT_FALSE(exists(L"C:\\RORURID"));
    EXPECT_FALSE(exists(L"Z:\\RORURID"));
    EXPECT_FALSE(key_exists(record_key));
    EXPECT_FALSE(exists(group_folder()));
}

TEST_F(InstallProcess, AnUpdateRewritesEverythingButTheCompanyDatabase)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, server_kind) + close_installer());
    }
    write_whole_file(file(L"firma.fdb"), "dane kadrowe firmy");
    write_whole_file(file(L"demo.fdb"), "stara");
    write_whole_file(file(L"_firmy.fdb"), "stara");
    // What a run ended part-way left; the tree below shows it gone.
    for (const wchar_t* name : {L"velkaris.exe", L"demo.fdb", L"lumora.dll"})
        write_whole_file(temporary_beside(file(name)), "urwany");

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    expect_played(installer,
                  Scenario{expect_text(IDC_INSTALL_DIR, directory), expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"),
                           expect_enabled(IDC_UNINSTALL_BUTTON)} +
                      installed(directory, server_kind, true) + close_installer());
    EXPECT_EQ(read_whole_file(file(L"firma.fdb")), "dane kadrowe firmy");
    EXPECT_TRUE(read_whole_file(file(L"demo.fdb")) == payload_bytes(L"DEMO"));
    EXPECT_TRUE(read_whole_file(file(L"_firmy.fdb")) == payload_bytes(L"_FIRMY"));
    EXPECT_EQ(directory_tree(directory), expected_tree(INSTALL_SERVER))
        << "velkaris.cfg held what the update writes: no copy of it";
}

// An administrator narrowed who may change velkaris.exe and velkaris.cfg
// (an access list of their own, nothing inherited); an update writes both
// anew and each keeps that list, and the copy of the settings it keeps
// takes velkaris.cfg's list, not the older copy's or the folder's.
TEST_F(InstallProcess, AnUpdateKeepsEachFilesNarrowedPermissions)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, client_kind) + close_installer());
    }
    // SYSTEM may change the files; this user and everybody else may only read and run them.
    const std::wstring narrowed_list = L"D:P(A;;FA;;;SY)(A;;FRFX;;;" + current_user_sid() + L")(A;;FRFX;;;WD)";
    const wchar_t* names[] = {L"velkaris.exe", L"velkaris.cfg"};
    write_whole_file(file(L"velkaris.exe"), "stary program");
    std::string stored = read_whole_file(file(L"velkaris.cfg"));
    ASSERT_EQ(stored.size(), 4096u);
    std::copy_n("KOWALSKI", 9, stored.begin() + 836); // a setting of the application's: kept in the copy
    write_whole_file(file(L"velkaris.cfg"), stored);
    write_whole_file(file(L"velkaris.cfg.bak"), "starsza kopia");
    const std::wstring older_copys_list = access_list(file(L"velkaris.cfg.bak"));
    std::map<std::wstring, std::wstring> narrowed;
    for (const wchar_t* name : names) {
        const std::wstring before = access_list(file(name));
        ASSERT_TRUE(set_own_access_list(file(name), narrowed_list));
        narrowed[name] = access_list(file(name));
        // Wine 8 keeps no access list of a file and reads back one made from
        // the Unix mode, which it leaves as it was: nothing here could show
        // the list kept. Windows keeps it.
        if (narrowed[name] == before)
            GTEST_SKIP() << utf8(name) << ": this system does not keep a file's access list";
    }

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    expect_played(installer, installed(directory, client_kind, true) + close_installer());
    EXPECT_TRUE(read_whole_file(file(L"velkaris.exe")) == payload_bytes(L"EXE_VELK")) << "written anew";
    for (const wchar_t* name : names)
        EXPECT_EQ(access_list(file(name)), narrowed[name]) << utf8(name);
    EXPECT_TRUE(read_whole_file(file(L"velkaris.cfg.bak")) == stored);
    EXPECT_NE(older_copys_list, narrowed[L"velkaris.cfg"]);
    EXPECT_EQ(access_list(file(L"velkaris.cfg.bak")), narrowed[L"velkaris.cfg"]);
}

// What the application stored in velkaris.cfg survives an update as
// velkaris.cfg.bak, in place of an older copy, while velkaris.cfg gets the
// fresh record; removal deletes both.
TEST_F(InstallProcess, AnUpdateKeepsTheSettingsTheApplicationStoredInACopy)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, server_kind) + close_installer());
    }
    // Another payer, another rate and another choice, as the application
    // stores them; an older copy stands beside.
    std::string stored = read_whole_file(file(L"velkaris.cfg"));
    ASSERT_EQ(stored.size(), 4096u);
    for (const auto& [offset, text] : {std::pair<size_t, std::string>{836, "KOWALSKI"}, {1920, "23,00"}})
        std::copy(text.c_str(), text.c_str() + text.size() + 1, stored.begin() + offset);
    stored[596] = 7;
    write_whole_file(file(L"velkaris.cfg"), stored);
    write_whole_file(file(L"velkaris.cfg.bak"), "starsza kopia");

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    expect_played(installer, installed(directory, server_kind, true));
    EXPECT_TRUE(read_whole_file(file(L"velkaris.cfg.bak")) == stored) << "the settings as the application left them";
    EXPECT_TRUE(read_whole_file(file(L"velkaris.cfg")) ==
                expected_configuration("localhost:", "localhost:" + ansi(directory), true));
    expect_installed(INSTALL_SERVER, true);

    expect_played(installer, removal({IDYES, IDYES}, removal_done) + close_installer());
    EXPECT_FALSE(exists(directory));
}

// A client workstation whose velkaris.cfg holds the application's settings
// is updated twice before the application runs again, the second time
// pointed elsewhere: velkaris.cfg.bak still holds those settings, since the
// file the first update wrote holds nothing an installer does not write.
struct SecondUpdateRow {
    const char* name;
    InstallKind kind;
    const VirtualDesktop* screen;
    std::string server_prefix; // what the second update writes to velkaris.cfg
    std::string database_path; // empty: the program directory after "localhost:"
};

std::vector<SecondUpdateRow> second_update_rows()
{
    return {
        {"AnotherServer",
         {"client, another server", 1, INSTALL_CLIENT, L"serwer-nowy", L"E:\\KADRY"},
         &large_screen,
         "serwer-nowy:",
         "serwer-nowy:E:\\KADRY"},
        {"ASmallerScreen", client_kind, &small_screen, "serwer-kadry:", "serwer-kadry:D:\\DANE"},
        {"TheServerKind", server_kind, &large_screen, "localhost:", ""},
    };
}

class TwoUpdatesBeforeTheApplicationRuns : public InstallProcess,
                                           public testing::WithParamInterface<SecondUpdateRow> {};

TEST_P(TwoUpdatesBeforeTheApplicationRuns, KeepTheSettingsInTheCopy)
{
    const SecondUpdateRow& c = GetParam();
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, client_kind) + close_installer());
    }
    // The payer and the rate as the application stores them.
    std::string stored = expected_configuration("serwer-kadry:", "serwer-kadry:D:\\DANE", true);
    std::copy_n("KOWALSKI", 9, stored.begin() + 836);
    std::copy_n("23,00", 6, stored.begin() + 1920);
    write_whole_file(file(L"velkaris.cfg"), stored);
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, client_kind, true) + close_installer());
    }
    ASSERT_TRUE(read_whole_file(file(L"velkaris.cfg")) ==
                expected_configuration("serwer-kadry:", "serwer-kadry:D:\\DANE", true));
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, *c.screen);
        expect_played(installer, installed(directory, c.kind, true) + close_installer());
    }
    const std::string backup = read_whole_file(file(L"velkaris.cfg.bak"));
    ASSERT_EQ(backup.size(), 4096u);
    EXPECT_STREQ(backup.data() + 836, "KOWALSKI");
    EXPECT_STREQ(backup.data() + 1920, "23,00");
    EXPECT_TRUE(backup == stored) << "the settings as the application left them";
    const std::string database_path = c.database_path.empty() ? "localhost:" + ansi(directory) : c.database_path;
    EXPECT_TRUE(read_whole_file(file(L"velkaris.cfg")) ==
                expected_configuration(c.server_prefix, database_path, c.screen == &large_screen));
    expect_installed(c.kind.type, true);
}

INSTANTIATE_TEST_SUITE_P(Second, TwoUpdatesBeforeTheApplicationRuns, testing::ValuesIn(second_update_rows()),
                         [](const testing::TestParamInfo<SecondUpdateRow>& info) { return info.param.name; });

// Files whose access lists the installer cannot read (they deny its
// account) are not replaced, for the folder's list could give others what
// the file's denied: each stays as it was and the closing message names it.
struct SealedRow {
    const char* name;
    bool settings_stored; // velkaris.cfg holds a setting of the application's, so it is copied first
};

class FilesWhoseListsCannotBeRead : public InstallProcess, public testing::WithParamInterface<SealedRow> {
protected:
    void TearDown() override
    {
        SetEnvironmentVariableW(sealed_files_variable, nullptr);
        InstallProcess::TearDown();
    }
};

TEST_P(FilesWhoseListsCannotBeRead, AreKeptAndNamedAsNotWritten)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, client_kind) + close_installer());
    }
    std::string configuration = expected_configuration("serwer-kadry:", "serwer-kadry:D:\\DANE", true);
    if (GetParam().settings_stored)
        std::copy_n("KOWALSKI", 9, configuration.begin() + 836);
    write_whole_file(file(L"velkaris.cfg"), configuration);
    write_whole_file(file(L"velkaris.exe"), "stary program");

    ASSERT_TRUE(SetEnvironmentVariableW(sealed_files_variable, L"velkaris.exe;VELKARIS.CFG"));
    DrivenProcess installer(VELKARIS_SETUP_SEALED_EXE, large_screen);
    expect_played(installer, installed(directory, client_kind, true, unwritten_both(L"velkaris.exe\nvelkaris.cfg")) +
                                 close_installer());
    EXPECT_EQ(read_whole_file(file(L"velkaris.exe")), "stary program");
    EXPECT_TRUE(read_whole_file(file(L"velkaris.cfg")) == configuration);
    EXPECT_TRUE(read_whole_file(file(L"lumora.dll")) == payload_bytes(L"LUMORA")) << "the rest is written";
    EXPECT_EQ(directory_tree(directory), expected_tree(INSTALL_CLIENT)) << "no copy, no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Configuration, FilesWhoseListsCannotBeRead,
                         testing::Values(SealedRow{"AsAnInstallerWroteIt", false},
                                         SealedRow{"HoldingTheApplicationsSettings", true}),
                         [](const testing::TestParamInfo<SealedRow>& info) { return info.param.name; });

// With an installation recorded, only its own directory is updated, however
// its separators are typed; another directory makes the run an installation
// beside it, asked as one, and the user hears of the installation left
// behind before anything is written. No leaves both directories, the record
// and the links as they were; Yes installs into the other directory, which
// the record then names, and leaves the first installation whole.
TEST_F(InstallProcess, AnotherDirectoryTypedOverAnInstallationIsAnInstallationBesideIt)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, client_kind) + close_installer());
    }
    const std::wstring existing = as_typed(scratch + L"\\INNY"), fresh = as_typed(scratch + L"\\NOWY");
    ASSERT_TRUE(CreateDirectoryW(existing.c_str(), nullptr));
    write_whole_file(existing + L"\\notatki.txt", "notatki");
    std::wstring forward = directory;
    std::replace(forward.begin(), forward.end(), L'\\', L'/');
    const struct {
        const char* typed_as;
        std::wstring typed;
        bool update;
    } rows[] = {
        {"the recorded directory with a trailing separator", directory + L"\\", true},
        {"the recorded directory with forward slashes", forward, true},
        {"an existing directory", existing, false},
        {"a new directory", fresh, false},
    };
    Scenario steps{tick(IDC_LICENCE_ACCEPTED)};
    for (const auto& row : rows) {
        steps = steps + Scenario{type(IDC_INSTALL_DIR, row.typed), press(IDC_INSTALL_BUTTON)};
        if (row.update)
            steps.push_back(owned_box(update_question, yes_no, IDNO));
        else
            steps = steps + Scenario{owned_box(install_question, yes_no, IDYES),
                                     owned_box(installed_elsewhere(directory), yes_no, IDNO)};
        steps.push_back(expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"));
    }
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, steps);
    expect_installed(INSTALL_CLIENT);
    EXPECT_EQ(directory_tree(existing), std::set<std::wstring>{L"notatki.txt"});
    EXPECT_FALSE(exists(fresh));

    expect_played(installer,
                  Scenario{type(IDC_INSTALL_DIR, fresh), press(IDC_INSTALL_BUTTON),
                           owned_box(install_question, yes_no, IDYES),
                           owned_box(installed_elsewhere(directory), yes_no, IDYES),
                           owned_box(success_both, {IDOK}, IDOK), expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja")} +
                      close_installer());
    EXPECT_EQ(directory_tree(directory), expected_tree(INSTALL_CLIENT)) << "the first installation stays whole";
    directory = fresh;
    expect_installed(INSTALL_CLIENT);
}

// ---- Runs ended or stopped part-way through a large file -------------------

// A file of the installer variant whose rows have their release lengths.
std::string full_payload_bytes(const wchar_t* resource)
{
    return read_whole_file(fs::path(VELKARIS_FULL_PAYLOAD_FILES) / resource);
}

// The installation or update up to the last question answered; the closing
// message is not waited for.
Scenario until_writing(const std::wstring& directory, const InstallKind& kind, bool update)
{
    Scenario steps = installation(directory, kind, update);
    steps.pop_back();
    return steps;
}

// While it lives, the full variant stops after the first buffer of the file
// it writes in `target`'s stead (stalled_write.h), so that a case ends the
// run in the middle of that file however busy the machine is.
class StalledWhileWriting {
public:
    explicit StalledWhileWriting(const std::wstring& target)
    {
        const std::wstring temporary = temporary_beside(target);
        const std::wstring name = temporary.substr(temporary.find_last_of(L'\\') + 1);
        EXPECT_TRUE(write_whole_file(stalled_file_plan, std::string(reinterpret_cast<const char*>(name.data()),
                                                                    name.size() * sizeof(wchar_t))));
    }
    ~StalledWhileWriting() { DeleteFileW(stalled_file_plan); }
    StalledWhileWriting(const StalledWhileWriting&) = delete;
    StalledWhileWriting& operator=(const StalledWhileWriting&) = delete;
};

// A power cut while firma.fdb is written: no cut company database stays, and
// the next run writes it whole.
TEST_F(InstallProcess, AnInstallationEndedWhileTheCompanyDatabaseIsWrittenLeavesNoCutDatabase)
{
    const std::string whole = full_payload_bytes(L"FIRMA");
    {
        const StalledWhileWriting stalled(file(L"firma.fdb"));
        DrivenProcess installer(VELKARIS_SETUP_FULL_EXE, large_screen);
        expect_played(installer, until_writing(directory, test_kind, false) +
                                     Scenario{end_when_short(file(L"firma.fdb"), uint32_t(whole.size()))});
    }
    if (exists(file(L"firma.fdb"))) {
        EXPECT_TRUE(read_whole_file(file(L"firma.fdb")) == whole) << "a cut company database";
    }

    DrivenProcess installer(VELKARIS_SETUP_FULL_EXE, large_screen);
    expect_played(installer, installed(directory, test_kind, false, success_both, true) + close_installer());
    EXPECT_TRUE(read_whole_file(file(L"firma.fdb")) == whole);
    EXPECT_EQ(directory_tree(directory), expected_tree(INSTALL_TEST));
}

// A power cut while the test kind writes its second file: the folders of
// its later files, "intl" and "udf", are not made yet.
TEST_F(InstallProcess, AnInstallationEndedBeforeTheSubfoldersFilesLeavesNoSubfolder)
{
    const std::string whole = full_payload_bytes(L"FBCLIENT");
    const StalledWhileWriting stalled(file(L"fbclient.dll"));
    DrivenProcess installer(VELKARIS_SETUP_FULL_EXE, large_screen);
    expect_played(installer, until_writing(directory, test_kind, false) +
                                 Scenario{end_when_short(file(L"fbclient.dll"), uint32_t(whole.size()))});
    EXPECT_FALSE(exists(file(L"intl")));
    EXPECT_FALSE(exists(file(L"udf")));
}

// A power cut while an update writes velkaris.exe: the one installed stays
// whole, so the installation is still found and can be removed.
TEST_F(InstallProcess, AnUpdateEndedWhileTheApplicationIsWrittenLeavesTheOldOneWhole)
{
    const std::string whole = full_payload_bytes(L"EXE_VELK");
    {
        DrivenProcess installer(VELKARIS_SETUP_FULL_EXE, large_screen);
        expect_played(installer, installed(directory, client_kind) + close_installer());
    }
    ASSERT_TRUE(read_whole_file(file(L"velkaris.exe")) == whole);
    {
        const StalledWhileWriting stalled(file(L"velkaris.exe"));
        DrivenProcess installer(VELKARIS_SETUP_FULL_EXE, large_screen);
        expect_played(installer, until_writing(directory, client_kind, true) +
                                     Scenario{end_when_short(file(L"velkaris.exe"), uint32_t(whole.size()))});
    }
    EXPECT_TRUE(read_whole_file(file(L"velkaris.exe")) == whole) << "the installed application was cut";

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    expect_played(installer, Scenario{expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja")} + removal({}, removal_done) +
                                 close_installer());
    EXPECT_FALSE(exists(directory)) << "what the ended run left is removed too";
}

// An update from a build with one byte flipped in the middle of the packed
// velkaris.exe: the unpack message and the stop; the installed file stays
// and nothing of the attempt is left.
TEST_F(InstallProcess, ADamagedRowStopsTheUpdateAndLeavesTheInstalledFile)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, client_kind) + close_installer());
    }
    DrivenProcess installer(VELKARIS_SETUP_CORRUPT_EXE, large_screen);
    expect_played(installer, until_writing(directory, client_kind, true) +
                                 Scenario{owned_box(L"Błąd podczas dekompresji zasobu: EXE_VELK ...", {IDOK}, IDOK)} +
                                 close_installer());
    EXPECT_TRUE(read_whole_file(file(L"velkaris.exe")) == payload_bytes(L"EXE_VELK"));
    EXPECT_EQ(directory_tree(directory), expected_tree(INSTALL_CLIENT));
}

// A build whose licence and company database carry bytes after their zlib
// streams, as a tool that pads resources leaves them: the dialog shows the
// licence, and the installation writes both files whole.
TEST_F(InstallProcess, BytesAfterAStreamStopNeitherTheLicenceNorTheInstallation)
{
    const std::string licence = payload_bytes(L"LICENCJA");
    std::wstring shown(licence.size(), L'\0'); // code page 1250: a character a byte
    shown.resize(size_t(MultiByteToWideChar(1250, 0, licence.data(), int(licence.size()), shown.data(),
                                            int(shown.size()))));
    ASSERT_GT(shown.size(), 1000u);

    DrivenProcess installer(VELKARIS_SETUP_PADDED_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, Scenario{expect_text(IDC_LICENCE_TEXT, shown)} + installed(directory, server_kind) +
                                 close_installer());
    expect_installed(INSTALL_SERVER);
}

// Each kind in a directory with Polish letters, updated later from the
// dialog just as it opens: it shows the kind and the server it found, and
// the update keeps them, byte for byte in code page 1250, adds no file of
// another kind, and the removal takes it all.
struct PolishDirectoryRow {
    InstallKind kind;
    std::wstring shown_name;   // what the update shows of a client's server name
    std::string server_prefix; // empty: no velkaris.cfg
    std::string database_path;
    std::vector<int> database_answers;
};

// The rows for the program directory `program`, in the ANSI code page.
std::vector<PolishDirectoryRow> polish_directory_rows(const std::string& program)
{
    return {
        {server_kind, L"", "localhost:", "localhost:" + program, {IDYES, IDYES}},
        {{"client, Polish server and directory", 1, INSTALL_CLIENT, L"serwer-łódź", L"D:\\Kadry i Płace"},
         L"serwer-łódź",
         "serwer-\xB3\xF3"
         "d\x9F:",
         "serwer-\xB3\xF3"
         "d\x9F:D:\\Kadry i P\xB3"
         "ace",
         {}},
        // Shown without the colon, which the update adds back.
        {{"client, a name typed with its colon", 1, INSTALL_CLIENT, L"SRV:", L"\\\\KADRY\\BAZY"},
         L"SRV",
         "SRV:",
         "SRV:\\\\KADRY\\BAZY",
         {}},
        {{"client, a name typed with two colons", 1, INSTALL_CLIENT, L"SRV::", L"BAZY"},
         L"SRV::",
         "SRV::",
         "SRV::BAZY",
         {}},
        // This computer's server, with the databases elsewhere: no server kind.
        {{"client, against localhost", 1, INSTALL_CLIENT, L"localhost", L"D:\\Dane"},
         L"localhost",
         "localhost:",
         "localhost:D:\\Dane",
         {}},
        {test_kind, L"", "", "", {IDYES, IDYES}},
    };
}

class EachKindInAPolishDirectory : public InstallProcess, public testing::WithParamInterface<size_t> {};

TEST_P(EachKindInAPolishDirectory, IsUpdatedAsItWasAndRemoved)
{
    // The scratch path is ASCII; the Polish part is written out: Ł is 0xA3.
    const std::string program = ansi(as_typed(scratch)) + "\\KADRY I P\xA3"
                                                          "ACE";
    const PolishDirectoryRow c = polish_directory_rows(program)[GetParam()];
    const auto expect_kind_written = [&](bool updated) {
        expect_installed(c.kind.type);
        if (c.server_prefix.empty()) {
            EXPECT_FALSE(exists(file(L"velkaris.cfg")));
            return;
        }
        const std::string written = expected_configuration(c.server_prefix, c.database_path, true);
        EXPECT_TRUE(read_whole_file(file(L"velkaris.cfg")) == written);
        if (updated) {
            EXPECT_FALSE(exists(file(L"velkaris.cfg.bak"))) << "the file the update replaced held the same: no copy";
        }
    };
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        ASSERT_TRUE(installer.started());
        expect_played(installer, installed(directory, c.kind) + close_installer());
    }
    expect_kind_written(false);

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    Scenario update{expect_text(IDC_INSTALL_DIR, directory), expect_row(IDC_INSTALL_TYPE, c.kind.row)};
    if (c.kind.type == INSTALL_CLIENT)
        update = update + Scenario{expect_text(IDC_SERVER_NAME, c.shown_name),
                                   expect_text(IDC_SERVER_DIR, c.kind.server_directory)};
    update = update + Scenario{tick(IDC_LICENCE_ACCEPTED), press(IDC_INSTALL_BUTTON),
                               owned_box(update_question, yes_no, IDYES)};
    if (c.kind.type == INSTALL_TEST)
        update.push_back(owned_box(test_question, yes_no, IDYES));
    update = update +
             Scenario{owned_box(existing_directory_question, yes_no, IDYES), owned_box(success_both, {IDOK}, IDOK)};
    if (c.kind.type == INSTALL_SERVER)
        update.push_back(owned_box(firebird_question, yes_no, IDNO));
    expect_played(installer, update);
    expect_kind_written(true);

    expect_played(installer, removal(c.database_answers, removal_done) + close_installer());
    EXPECT_FALSE(exists(directory));
    expect_removed_from_system();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachKindInAPolishDirectory,
                         testing::Range(size_t(0), polish_directory_rows("").size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return case_name(polish_directory_rows("")[info.param].kind.name);
                         });

// The server kind is told only by a velkaris.cfg that names the program
// directory itself, as Windows compares names. Where the directory does not
// tell its kind for certain, the dialog opens with the client row and empty
// server fields: an update as the dialog opens stops at the first empty
// field, and no database and no velkaris.cfg of the server kind appear.
// Writes velkaris.cfg into `d` as the application keeps it.
void write_record(const std::wstring& d, const std::string& prefix, const std::string& path)
{
    const std::string record = expected_configuration(prefix, path, true);
    write_whole_file(d + L"\\velkaris.cfg", record);
}

struct ServerKindRow {
    const char* why;
    InstallKind kind;
    std::function<void(const std::wstring& directory)> change;
    int row; // preselected; the client row with empty server fields when it cannot be told
};

std::vector<ServerKindRow> server_kind_rows()
{
    return {
        {"the server kind's velkaris.cfg naming the directory in small letters with a backslash", server_kind,
         [](const std::wstring& d) {
             std::wstring lower = d + L"\\";
             CharLowerW(lower.data());
             write_record(d, "localhost:", "localhost:" + ansi(lower));
         },
         server_kind.row},
        {"velkaris.cfg saved as a line of text", client_kind,
         [](const std::wstring& d) { write_whole_file(d + L"\\velkaris.cfg", "serwer-kadry:D:\\DANE"); },
         client_kind.row},
        {"velkaris.cfg gone", client_kind, [](const std::wstring& d) { fs::remove(fs::path(d) / L"velkaris.cfg"); },
         client_kind.row},
        {"a server name without its colon", client_kind,
         [](const std::wstring& d) { write_record(d, "serwer-kadry", "serwer-kadry:D:\\DANE"); }, client_kind.row},
        {"the server kind's velkaris.cfg gone", server_kind,
         [](const std::wstring& d) { fs::remove(fs::path(d) / L"velkaris.cfg"); }, client_kind.row},
        {"velkaris.cfg beside the test kind's files", test_kind,
         [](const std::wstring& d) { write_record(d, "localhost:", "localhost:" + ansi(d)); }, client_kind.row},
        {"no velkaris.cfg and a test kind's file missing", test_kind,
         [](const std::wstring& d) { fs::remove(fs::path(d) / L"intl\\fbintl.conf"); }, client_kind.row},
    };
}

class ServerKindTold : public InstallProcess, public testing::WithParamInterface<ServerKindRow> {};

TEST_P(ServerKindTold, OnlyByAVelkarisCfgNamingTheDirectory)
{
    const ServerKindRow& row = GetParam();
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        ASSERT_TRUE(installer.started());
        expect_played(installer, installed(directory, row.kind) + close_installer());
    }
    row.change(directory);
    const std::string config = read_whole_file(file(L"velkaris.cfg"));
    const std::set<std::wstring> tree = directory_tree(directory);

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    Scenario steps{expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), expect_row(IDC_INSTALL_TYPE, row.row)};
    if (row.row == client_kind.row)
        steps = steps + Scenario{expect_shown(IDC_SERVER_NAME),
                                 expect_text(IDC_SERVER_NAME, L""),
                                 expect_text(IDC_SERVER_DIR, L""),
                                 tick(IDC_LICENCE_ACCEPTED),
                                 press(IDC_INSTALL_BUTTON),
                                 owned_box(update_question, yes_no, IDYES),
                                 owned_box(L"Nie wypełniona: nazwa Serwera ...", {IDOK}, IDOK),
                                 expect_focus(IDC_SERVER_NAME)};
    else
        steps.push_back(expect_hidden(IDC_SERVER_NAME));
    expect_played(installer, steps + close_installer());
    EXPECT_EQ(read_whole_file(file(L"velkaris.cfg")), config) << "nothing written";
    EXPECT_EQ(directory_tree(directory), tree);
}

INSTANTIATE_TEST_SUITE_P(Rows, ServerKindTold, testing::ValuesIn(server_kind_rows()),
                         [](const testing::TestParamInfo<ServerKindRow>& info) { return case_name(info.param.why); });

TEST_F(InstallProcess, APayloadResourceThatCannotBeLoadedStopsBeforeLinksConfigurationAndRecord)
{
    DrivenProcess installer(VELKARIS_SETUP_NO_DEMO_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, {type(IDC_INSTALL_DIR, directory), tick(IDC_LICENCE_ACCEPTED), press(IDC_INSTALL_BUTTON),
                              owned_box(install_question, yes_no, IDYES),
                              owned_box(L"Nie można załadować zasobu: DEMO ...", {IDOK}, IDOK),
                              expect_text(IDC_INSTALL_BUTTON, L"Instalacja"), expect_disabled(IDC_UNINSTALL_BUTTON),
                              press(IDC_CLOSE_BUTTON), expect_exit(0)});
    // The files before it stay; nothing after it is written.
    EXPECT_EQ(directory_tree(directory), (std::set<std::wstring>{L"fbclient.dll", L"lumora.dll", L"velkaris.exe",
                                                                 L"place.chm", L"licencja.txt", L"_firmy.fdb"}));
    EXPECT_FALSE(key_exists(record_key));
    EXPECT_FALSE(exists(desktop_link()));
    EXPECT_FALSE(exists(group_folder() + L"\\Zodov a Zaded.lnk"));
    EXPECT_FALSE(exists(group_folder() + L"\\Pomoc.lnk"));
    EXPECT_TRUE(exists(group_folder())) << "the group folder is made with the directory";
}

// ---- Removal ---------------------------------------------------------------

struct DatabaseAnswersRow {
    const char* row;
    InstallKind kind; // the client kind has no firma.fdb
    std::vector<int> answers;
    bool held_open; // firma.fdb open in this process: its deletion fails
    bool database_kept;
    bool directory_kept;
    std::wstring final_message;
};

std::vector<DatabaseAnswersRow> database_answers_rows()
{
    return {
        {"absent", client_kind, {}, false, false, false, removal_done},
        {"first answer No", server_kind, {IDNO}, false, true, true, removal_done},
        {"second answer No", test_kind, {IDYES, IDNO}, false, true, true, removal_done},
        {"deleted", server_kind, {IDYES, IDYES}, false, false, false, removal_done},
        {"deletion fails", server_kind, {IDYES, IDYES}, true, true, true, files_left(L"firma.fdb")},
    };
}

class RemovalFollowsTheCompanyDatabase : public InstallProcess,
                                         public testing::WithParamInterface<DatabaseAnswersRow> {};

TEST_P(RemovalFollowsTheCompanyDatabase, Answers)
{
    const DatabaseAnswersRow& row = GetParam();
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, installed(directory, row.kind));
    ScopedFile database;
    if (row.held_open)
        database.reset(CreateFileW(file(L"firma.fdb").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_EQ(bool(database), row.held_open);
    // What a run ended part-way left; the tree below shows it gone.
    for (const wchar_t* name : {L"velkaris.exe", L"firma.fdb", L"velkaris.cfg"})
        write_whole_file(temporary_beside(file(name)), "urwany");
    expect_played(installer, removal(row.answers, row.final_message));
    database.reset();
    expect_played(installer, close_installer());

    EXPECT_EQ(exists(file(L"firma.fdb")), row.database_kept);
    EXPECT_EQ(exists(directory), row.directory_kept);
    const std::set<std::wstring> left = row.database_kept ? std::set<std::wstring>{L"firma.fdb"}
                                                          : std::set<std::wstring>{};
    EXPECT_EQ(directory_tree(directory), left);
    if (row.final_message != removal_done) {
        expect_still_recorded();
        return;
    }
    expect_removed_from_system();
    EXPECT_FALSE(exists(group_folder()));
}

INSTANTIATE_TEST_SUITE_P(Rows, RemovalFollowsTheCompanyDatabase, testing::ValuesIn(database_answers_rows()),
                         [](const testing::TestParamInfo<DatabaseAnswersRow>& info) {
                             return case_name(info.param.row);
                         });

// Listed files held open stay and are named, in the order of the removal;
// the rest goes all the same, but the record and the links stay, so that
// the next start offers the removal again, which takes everything once the
// files are free.
struct HeldFilesRow {
    const char* held;
    std::vector<std::wstring> files; // held open without sharing
    std::wstring names;              // as the message lists them
};

std::vector<HeldFilesRow> held_files_rows()
{
    return {
        {"the application", {L"velkaris.exe"}, L"velkaris.exe"},
        {"a file before the company database and one after it",
         {L"place.chm", L"lumora.dll"},
         L"lumora.dll\nplace.chm"},
    };
}

class ARemovalThatLeftFiles : public InstallProcess, public testing::WithParamInterface<HeldFilesRow> {};

TEST_P(ARemovalThatLeftFiles, NamesThemAndCanBeTriedAgain)
{
    const HeldFilesRow& row = GetParam();
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        ASSERT_TRUE(installer.started());
        expect_played(installer, installed(directory, server_kind));
        ScopedFile held[2];
        for (size_t i = 0; i < row.files.size(); ++i) {
            held[i].reset(CreateFileW(file(row.files[i].c_str()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(held[i]);
        }
        expect_played(installer, removal({IDNO}, files_left(row.names)) + close_installer());
    }
    std::set<std::wstring> left(row.files.begin(), row.files.end());
    left.insert(L"firma.fdb");
    EXPECT_EQ(directory_tree(directory), left);
    expect_still_recorded();

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer,
                  Scenario{expect_text(IDC_INSTALL_DIR, directory), expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja")} +
                      removal({IDYES, IDYES}, removal_done) + close_installer());
    EXPECT_FALSE(exists(directory));
    expect_removed_from_system();
    EXPECT_FALSE(exists(group_folder()));
}

INSTANTIATE_TEST_SUITE_P(Held, ARemovalThatLeftFiles, testing::ValuesIn(held_files_rows()),
                         [](const testing::TestParamInfo<HeldFilesRow>& info) { return case_name(info.param.held); });

// A later run removes the recorded installation, whatever the directory field
// has been edited to meanwhile.
TEST_F(InstallProcess, RemovalInALaterRunTakesTheRecordedDirectoryNotTheEditedField)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, client_kind) + close_installer());
    }
    const std::wstring elsewhere = scratch + L"\\INNY";
    ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
    write_whole_file(elsewhere + L"\\velkaris.exe", "inny program");

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    expect_played(installer, Scenario{expect_text(IDC_INSTALL_DIR, directory), type(IDC_INSTALL_DIR, elsewhere)} +
                                 removal({}, removal_done) + close_installer());
    EXPECT_FALSE(exists(directory));
    EXPECT_TRUE(exists(elsewhere + L"\\velkaris.exe"));
    expect_removed_from_system();
}

// A refused run leaves the program directory as it was: the removal that
// follows takes the recorded installation and touches nothing of a directory
// that was only typed into the field, such as a Firebird server's own. A
// usable directory other than the recorded one makes the run an
// installation beside it, with the install question; a field that names no
// usable directory is refused after the update question.
struct RefusalRow {
    const char* refusal;
    Scenario fields;     // what is typed or chosen before the install button
    Scenario answers;    // the boxes after the confirmation, the last refusing the run
    bool update = false; // the recorded directory, or no usable one, in the field
};

// The rows for a decoy directory `decoy` and the installation in `directory`.
std::vector<RefusalRow> refusal_rows(const std::wstring& decoy, const std::wstring& directory)
{
    const std::wstring overlong = L"C:\\" + std::wstring(490, L'D');
    const auto refused = [](std::wstring text) { return owned_box(std::move(text), {IDOK}, IDOK); };
    const auto leave_installed = [&directory](int answer) {
        return owned_box(installed_elsewhere(directory), yes_no, answer);
    };
    return {
        {"an existing directory declined",
         {type(IDC_INSTALL_DIR, decoy)},
         {leave_installed(IDYES), owned_box(existing_directory_question, yes_no, IDNO)}},
        {"the installation left behind declined", {type(IDC_INSTALL_DIR, decoy)}, {leave_installed(IDNO)}},
        {"an empty server name, in an update",
         {type(IDC_SERVER_NAME, L"")},
         {refused(L"Nie wypełniona: nazwa Serwera ...")},
         true},
        {"an empty server name",
         {type(IDC_INSTALL_DIR, decoy), type(IDC_SERVER_NAME, L"")},
         {refused(L"Nie wypełniona: nazwa Serwera ...")}},
        {"an empty server directory",
         {type(IDC_INSTALL_DIR, decoy), type(IDC_SERVER_DIR, L"")},
         {refused(L"Nie wypełniona: nazwa Katalogu na Serwerze ...")}},
        {"a server name with no room for its colon",
         {type(IDC_INSTALL_DIR, decoy), type(IDC_SERVER_NAME, std::wstring(255, L'S'))},
         {refused(L"Nazwa Serwera jest zbyt długa ...")}},
        {"server texts too long for velkaris.cfg",
         {type(IDC_INSTALL_DIR, decoy), type(IDC_SERVER_NAME, L"SERWER-KADROWO-PLACOWY-W-CENTRALI-FIRMY"),
          type(IDC_SERVER_DIR, std::wstring(255, L'D'))},
         {refused(L"Nazwa Serwera i Katalogu na Serwerze są zbyt długie ...")}},
        {"a server directory longer than its field",
         {type(IDC_INSTALL_DIR, decoy), type(IDC_SERVER_NAME, L"srv"), type(IDC_SERVER_DIR, std::wstring(270, L'D'))},
         {refused(L"Nazwa Katalogu na Serwerze jest zbyt długa ...")}},
        // Letters code page 1250 lacks: never replaced by another or by "?".
        {"a server name the code page cannot carry",
         {type(IDC_INSTALL_DIR, decoy), type(IDC_SERVER_NAME, L"serwer-Жółw")},
         {refused(L"Nazwa Serwera zawiera znaki spoza strony kodowej systemu ...")}},
        {"a server directory the code page cannot carry",
         {type(IDC_INSTALL_DIR, decoy), type(IDC_SERVER_DIR, L"D:\\Kadry Жółw")},
         {refused(L"Nazwa Katalogu na Serwerze zawiera znaki spoza strony kodowej systemu ...")}},
        {"a program directory the code page cannot carry",
         {select_row(IDC_INSTALL_TYPE, 0), type(IDC_INSTALL_DIR, decoy + L"\\KADRY ЖÓŁW")},
         {refused(L"Nazwa Katalogu programu zawiera znaki spoza strony kodowej systemu ...")}},
        {"a program directory too long",
         {type(IDC_INSTALL_DIR, overlong)},
         {refused(L"Nazwa Katalogu programu jest zbyt długa ...")}},
        {"an empty program directory",
         {type(IDC_INSTALL_DIR, L"")},
         {refused(L"Nie wypełniona: nazwa Katalogu programu ...")},
         true},
        {"a program directory that is not a full path",
         {type(IDC_INSTALL_DIR, L".")},
         {refused(L"Katalog programu \".\" nie jest pełną ścieżką ...")},
         true},
        {"a name ending in a space",
         {type(IDC_INSTALL_DIR, decoy + L" ")},
         {refused(L"Nazwa Katalogu programu nie może kończyć się spacją ani kropką ...")},
         true},
        {"a directory that cannot be made",
         {type(IDC_INSTALL_DIR, decoy + L"\\NIE MA\\PROGRAM")},
         {leave_installed(IDYES), refused(L"Nie można utworzyć katalogu: " + decoy + L"\\NIE MA\\PROGRAM ...")}},
    };
}

class ARefusedRun : public InstallProcess, public testing::WithParamInterface<size_t> {};

TEST_P(ARefusedRun, LeavesTheInstallationThatRemovalWorksOn)
{
    const std::wstring decoy = as_typed(scratch + L"\\FIREBIRD_2_5");
    const std::vector<std::wstring> decoy_files = {L"firebird.conf",     L"firebird.msg",    L"intl\\fbintl.dll",
                                                   L"intl\\fbintl.conf", L"udf\\kr_udf.dll", L"velkaris.exe"};
    const RefusalRow row = refusal_rows(decoy, directory)[GetParam()];
    fs::create_directories(fs::path(decoy) / L"intl");
    fs::create_directories(fs::path(decoy) / L"udf");
    for (const std::wstring& name : decoy_files)
        write_whole_file(decoy + L"\\" + name, "serwer Firebird");
    const std::set<std::wstring> decoy_tree = directory_tree(decoy);

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, installed(directory, client_kind) + row.fields +
                                 Scenario{press(IDC_INSTALL_BUTTON),
                                          owned_box(row.update ? update_question : install_question, yes_no, IDYES)} +
                                 row.answers + Scenario{expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja")});
    expect_installed(INSTALL_CLIENT);

    expect_played(installer, removal({}, removal_done) + close_installer());
    EXPECT_FALSE(exists(directory)) << "the recorded installation is the one removed";
    expect_removed_from_system();
    EXPECT_EQ(directory_tree(decoy), decoy_tree);
    for (const std::wstring& name : decoy_files)
        EXPECT_EQ(read_whole_file(decoy + L"\\" + name), "serwer Firebird") << fs::path(name).string();
}

INSTANTIATE_TEST_SUITE_P(Refusals, ARefusedRun, testing::Range(size_t(0), refusal_rows(L"", L"").size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return case_name(refusal_rows(L"", L"")[info.param].refusal);
                         });

TEST_F(InstallProcess, WhatTheInstallerDidNotPutThereStaysAndANewInstallationMayFollow)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, installed(directory, client_kind));
    write_whole_file(file(L"moje notatki.txt"), "notatki");
    const std::wstring foreign_target = scratch + L"\\inny.exe";
    ASSERT_EQ(create_shortcut(foreign_target.c_str(), program_group_name, L"Inny program", CSIDL_COMMON_PROGRAMS), 1);

    expect_played(installer, removal({}, removal_done));
    EXPECT_EQ(directory_tree(directory), std::set<std::wstring>{L"moje notatki.txt"});
    expect_removed_from_system();
    EXPECT_EQ(link_view(group_folder() + L"\\Inny program.lnk"), foreign_target + L" | " + scratch);

    // The same dialog installs again, into the directory that stayed.
    expect_played(installer,
                  Scenario{press(IDC_INSTALL_BUTTON), owned_box(install_question, yes_no, IDYES),
                           owned_box(existing_directory_question, yes_no, IDYES),
                           owned_box(success_both, {IDOK}, IDOK), expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"),
                           expect_enabled(IDC_UNINSTALL_BUTTON)} +
                      close_installer());
    EXPECT_EQ(directory_tree(directory),
              (expected_tree(INSTALL_CLIENT) + std::set<std::wstring>{L"moje notatki.txt"}));
}

// "Katalog" names the program directory only as text: a value of another
// type that holds the bytes of an installation's directory is no record,
// while expandable text is expanded and finds the installation.
TEST_F(InstallProcess, ARecordValueThatIsNotTextIsNoRecord)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        expect_played(installer, installed(directory, client_kind) + close_installer());
    }
    std::wstring variable = scratch;
    CharUpperW(variable.data());
    SetEnvironmentVariableW(L"VELKARIS_SCRATCH", variable.c_str());
    for (const OddValue& odd : odd_values(directory, L"%VELKARIS_SCRATCH%\\KADRY I PŁACE")) {
        SCOPED_TRACE(odd.type_name);
        const bool found = odd.type == REG_EXPAND_SZ;
        ScopedKey key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, record_key, 0, KEY_SET_VALUE, key.out()), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), L"Katalog", 0, odd.type, odd.bytes.data(), DWORD(odd.bytes.size())),
                  ERROR_SUCCESS);
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        ASSERT_TRUE(installer.started());
        expect_played(installer,
                      Scenario{expect_text(IDC_INSTALL_DIR, found ? directory : L"C:\\RORURID"),
                               expect_text(IDC_INSTALL_BUTTON, found ? L"Aktualizacja" : L"Instalacja"),
                               found ? expect_enabled(IDC_UNINSTALL_BUTTON) : expect_disabled(IDC_UNINSTALL_BUTTON)} +
                          close_installer());
    }
    SetEnvironmentVariableW(L"VELKARIS_SCRATCH", nullptr);
}

} // namespace
