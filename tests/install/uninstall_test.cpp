/*
 * Runs the real removal, run_uninstall, against a scratch program folder, the install record and
 * real shortcuts, while a recording dialog gives scripted answers and keeps the boxes it was asked
 * to show. SetUp builds an installed state without program files; a case adds the files it needs,
 * scripts the answers and only then calls remove(). It then compares the box texts, the files on
 * disk and one of two end states: not installed, or still installed so that the removal can be
 * tried again. Some cases get in the way on purpose, with an open file, a mutex or an odd
 * directory.
 */
#include "install/uninstall.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/doubles/message_box_recorder.h"
#include "common/doubles/recording_flow_dialog.h"
#include "common/driver/setup_resources.h"
#include "common/expected/expected_installation.h"
#include "common/expected/expected_texts.h"
#include "common/harness/case_names.h"
#include "common/harness/joined.h"
#include "common/machine/disk_view.h"
#include "common/machine/installation_traces.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/whole_file.h"
#include "install/install_record.h"
#include "install/shortcuts.h"
#include "support/scoped.h"

namespace {

using namespace expected_texts;

// The files an installation of the kind leaves, velkaris.cfg with them.
std::vector<std::wstring> installed_files(InstallType kind)
{
    std::vector<std::wstring> files;
    for (const ExpectedFile& file : expected_files(kind))
        files.push_back(file.path);
    // A test installation is the one kind listed without velkaris.cfg.
    if (kind != INSTALL_TEST)
        files.push_back(L"velkaris.cfg");
    return files;
}

const std::vector<std::wstring> server_files = installed_files(INSTALL_SERVER);
// What the application makes as it runs; the removal takes these too.
const std::vector<std::wstring> run_time_files = {L"lux_enter.lck", L"v_enter.lck", L"lumora.cfg"};

// One byte is enough, since the cases look only at whether a file is there. A failed ASSERT leaves
// this helper alone; the calling case runs on.
void make_file(const std::wstring& path) { ASSERT_TRUE(write_whole_file(path, "x")) << testing::PrintToString(path); }

class Uninstall : public testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        scratch = fresh_scratch_directory(L"uninstall");
        directory = scratch + L"\\PROGRAM";
        ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr));
        // The removal gets its directory and its installed flag from these two members, not from
        // directory. A case can therefore change what the dialog shows while the real folder stays
        // where it is.
        program_directory = directory;
        installed = true;
        write_install_record(directory.c_str());
        create_program_group();
        const std::wstring exe = directory + L"\\velkaris.exe";
        // The empty group puts this link straight on the desktop; the next two go into the program
        // group, which has to exist by now.
        ASSERT_EQ(create_shortcut(exe.c_str(), L"", product.c_str(), CSIDL_COMMON_DESKTOPDIRECTORY), 1);
        ASSERT_EQ(create_shortcut(exe.c_str(), program_group_name, L"Zodov a Zaded", CSIDL_COMMON_PROGRAMS), 1);
        ASSERT_EQ(create_shortcut((directory + L"\\place.chm").c_str(), program_group_name, L"Pomoc",
                                  CSIDL_COMMON_PROGRAMS),
                  1);
        // Emptied last, so that a value found after remove() was set by the removal: false means
        // it reported "not installed", nullopt that it reported nothing.
        dialog.installed.reset();
    }
    void TearDown() override
    {
        remove_installation_traces();
        EXPECT_TRUE(unowned.boxes.empty()) << "every box is the dialog's";
    }
    // The removal as the dialog starts it, with the state it shows.
    void remove() { run_uninstall(dialog, installed, program_directory.c_str()); }
    static int recorded()
    {
        wchar_t recorded_directory[registry_directory_capacity] = L"";
        // The directory is read only because the call wants a buffer; the cases need just the
        // result, 1 with a record and 0 without.
        return read_install_record(recorded_directory);
    }
    void install_files(const std::vector<std::wstring>& files)
    {
        // Both subfolders have to exist before files such as intl\fbintl.dll can be written. They
        // are made even when no listed file lies in them, which lets a case check that empty ones
        // go too.
        CreateDirectoryW((directory + L"\\intl").c_str(), nullptr);
        CreateDirectoryW((directory + L"\\udf").c_str(), nullptr);
        for (const auto& file : files)
            make_file(directory + L"\\" + file);
    }
    std::vector<std::wstring> texts() const
    {
        std::vector<std::wstring> result;
        for (const auto& box : dialog.boxes)
            result.push_back(box.text);
        return result;
    }
    // Says nothing of the program folder or the group: both may outlive a successful removal,
    // through a kept database, a foreign file or a foreign link. Cases check those themselves.
    void expect_not_installed_state()
    {
        EXPECT_EQ(recorded(), 0);
        EXPECT_EQ(shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product.c_str()), 0);
        EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, L"Zodov a Zaded"), 0);
        EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, L"Pomoc"), 0);
        EXPECT_EQ(dialog.installed, false);
    }
    // What a removal that left files keeps, so that it can be tried again.
    void expect_still_installed_state()
    {
        EXPECT_EQ(recorded(), 1);
        EXPECT_EQ(shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product.c_str()), 1);
        EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, L"Zodov a Zaded"), 1);
        EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, L"Pomoc"), 1);
        EXPECT_EQ(dialog.installed, std::nullopt) << "the installed state is left as it was";
    }

    MessageBoxRecorder unowned; // boxes shown past the dialog: none
    RecordingFlowDialog dialog;
    std::wstring scratch, directory;
    bool installed = false;         // what the dialog shows
    std::wstring program_directory; // and the directory it shows
};

TEST_F(Uninstall, NothingHappensWhenNothingIsInstalledOrTheAnswerIsNo)
{
    install_files(server_files);
    // The record written by SetUp is still there, so it is the flag passed in, not the record,
    // that stops the removal before its first question.
    installed = false;
    remove();
    EXPECT_TRUE(dialog.boxes.empty());

    installed = true;
    dialog.script({IDNO});
    remove();
    ASSERT_EQ(texts(), std::vector<std::wstring>{removal_question});
    EXPECT_EQ(dialog.boxes[0].caption, installer_caption);
    EXPECT_EQ(dialog.boxes[0].kind, BoxKind::question);
    for (const auto& file : server_files)
        EXPECT_TRUE(exists(directory + L"\\" + file));
    EXPECT_EQ(dialog.installed, std::nullopt);
    EXPECT_EQ(recorded(), 1);
}

TEST_F(Uninstall, EveryListedFileGoesAndTheDirectoryWithThem)
{
    // velkaris.cfg.bak: what an update kept of the velkaris.cfg it replaced.
    install_files(server_files + installed_files(INSTALL_TEST) + run_time_files +
                  std::vector<std::wstring>{L"velkaris.cfg.bak"});
    // Three answers for four boxes: the removal question, the database question and its
    // confirmation are answered, and the completion box that follows needs none.
    dialog.script({IDYES, IDYES, IDYES});
    remove();
    EXPECT_EQ(texts(),
              (std::vector<std::wstring>{removal_question, database_question, database_confirmation, removal_done}));
    EXPECT_EQ(dialog.boxes[1].caption, L"UWAGA !!!");
    EXPECT_EQ(dialog.boxes[3].kind, BoxKind::completion);
    EXPECT_FALSE(exists(directory));
    expect_not_installed_state();
    // The group can go because it held nothing but the installer's two links.
    EXPECT_EQ(program_group_exists(), 0);
}

// One way through the questions about firma.fdb and what it leaves. The folder can go only if the
// database does, so kept and directory_removed are opposites in each row.
struct DatabaseRow {
    const char* row;
    bool present;
    std::vector<int> answers; // after the removal question
    bool kept;
    bool directory_removed;
};

class UninstallCompanyDatabase : public Uninstall, public testing::WithParamInterface<DatabaseRow> {};

TEST_P(UninstallCompanyDatabase, FollowsTheAnswers)
{
    const DatabaseRow& row = GetParam();
    install_files({L"velkaris.exe"});
    if (row.present)
        make_file(directory + L"\\firma.fdb");
    dialog.boxes.clear();
    dialog.script({IDYES});
    // Relies on each script call adding to the answers already queued: first the Yes to the
    // removal, then those of the row.
    for (int answer : row.answers)
        dialog.script({answer});
    remove();
    // The two extra boxes are the removal question and the closing one. "absent" gives 0 + 2 = 2,
    // as no database means no question about it; "second No" gives 2 + 2 = 4.
    EXPECT_EQ(dialog.boxes.size(), row.answers.size() + 2);
    EXPECT_EQ(dialog.boxes.back().text, removal_done);
    EXPECT_EQ(exists(directory + L"\\firma.fdb"), row.kept);
    EXPECT_EQ(exists(directory), !row.directory_removed);
    // A database kept by choice is no failure: the record and the links go although the folder
    // stays.
    expect_not_installed_state();
}

// A No to the first database question ends the matter, so that row has one answer; only a Yes
// leads to the confirmation, and only two of them delete the file.
INSTANTIATE_TEST_SUITE_P(Rows, UninstallCompanyDatabase,
                         testing::Values(DatabaseRow{"absent", false, {}, false, true},
                                         DatabaseRow{"first No", true, {IDNO}, true, false},
                                         DatabaseRow{"second No", true, {IDYES, IDNO}, true, false},
                                         DatabaseRow{"deleted", true, {IDYES, IDYES}, false, true}),
                         [](const testing::TestParamInfo<DatabaseRow>& info) { return case_name(info.param.row); });

// Files that stay are named at the end; the record, the links and the
// installed state stay with them.
TEST_F(Uninstall, FilesThatCannotBeDeletedAreNamedAtTheEndAndKeepTheInstallation)
{
    install_files(server_files);
    {
        // The company database held open: both answers Yes, the delete fails.
        ScopedFile database(CreateFileW((directory + L"\\firma.fdb").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        // Share mode 0 shuts out every other open, the one for deleting included, so the removal
        // fails on this file while the handle lives. The inner block closes it before TearDown
        // cleans up.
        ASSERT_TRUE(database);
        dialog.script({IDYES, IDYES, IDYES});
        remove();
    }
    EXPECT_EQ(dialog.boxes.back().text, files_left(L"firma.fdb"));
    EXPECT_EQ(dialog.boxes.back().kind, BoxKind::warning);
    EXPECT_TRUE(exists(directory + L"\\firma.fdb"));
    // One failure does not stop the rest: the other files are gone although the installation still
    // counts as present.
    EXPECT_FALSE(exists(directory + L"\\velkaris.exe"));
    expect_still_installed_state();
}

// A listed file held open, the database kept: the failure is still told.
TEST_F(Uninstall, AListedFileThatCannotBeDeletedIsNamedAtTheEndAndKeepsTheInstallation)
{
    install_files(server_files);
    {
        ScopedFile held(CreateFileW((directory + L"\\lumora.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        dialog.script({IDYES, IDNO});
        remove();
    }
    // Only lumora.dll is named. firma.fdb is still there as well, but by the user's answer, so it
    // is not among the failures.
    EXPECT_EQ(texts(), (std::vector<std::wstring>{removal_question, database_question, files_left(L"lumora.dll")}));
    EXPECT_TRUE(exists(directory + L"\\lumora.dll"));
    EXPECT_FALSE(exists(directory + L"\\velkaris.cfg"));
    expect_still_installed_state();
}

TEST_F(Uninstall, WhatTheInstallerDidNotPutThereStays)
{
    install_files({L"fbclient.dll", L"lumora.dll", L"velkaris.exe", L"place.chm", L"licencja.txt"}); // a client
    make_file(directory + L"\\moje notatki.txt");
    // A link the installer did not make, to keep the group from being empty once the installer's
    // own links are gone.
    ASSERT_EQ(create_shortcut(L"C:\\other.exe", program_group_name, L"Inny program", CSIDL_COMMON_PROGRAMS), 1);
    // No firma.fdb was made, so one answer covers the whole run.
    dialog.script({IDYES});
    remove();
    EXPECT_EQ(texts(), (std::vector<std::wstring>{removal_question, removal_done})) << "missing files are no failure";
    EXPECT_TRUE(exists(directory + L"\\moje notatki.txt"));
    EXPECT_FALSE(exists(directory + L"\\velkaris.exe"));
    // This folder was made empty by install_files; it goes even though the program folder has to
    // stay for the notes.
    EXPECT_FALSE(exists(directory + L"\\intl"));
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, L"Inny program"), 1);
    EXPECT_EQ(program_group_exists(), 1) << "a group holding a foreign link stays";
    expect_not_installed_state();
}

// A "~" name is the installer's temporary file only beside what the
// installer writes; beside the application's own files it is someone
// else's, and stays.
TEST_F(Uninstall, OnlyTheInstallersOwnTemporaryFilesGo)
{
    // A temporary name is the final name with "~" in front and its last character dropped:
    // velkaris.exe gives ~velkaris.ex, velkaris.cfg.bak gives ~velkaris.cfg.ba. In a subfolder the
    // "~" goes before the file name, not the path. The second list follows the same pattern from
    // run_time_files.
    const std::vector<std::wstring> installers = {L"~velkaris.ex",     L"~firma.fd",        L"~velkaris.cf",
                                                  L"~velkaris.cfg.ba", L"intl\\~fbintl.dl", L"udf\\~kr_udf.dl"};
    const std::vector<std::wstring> others = {L"~lux_enter.lc", L"~v_enter.lc", L"~lumora.cf"};
    install_files(server_files + run_time_files + installers + others);
    dialog.script({IDYES, IDYES, IDYES});
    remove();
    EXPECT_EQ(dialog.boxes.back().text, removal_done);
    // The whole tree is compared, so an installer file left behind fails the case just as a
    // missing foreign one does.
    EXPECT_EQ(directory_tree(directory), (std::set<std::wstring>{L"~lux_enter.lc", L"~v_enter.lc", L"~lumora.cf"}));
    expect_not_installed_state();
}

// The application started after the dialog opened: nothing goes.
TEST_F(Uninstall, ARunningApplicationStopsTheRemovalBeforeAnythingGoes)
{
    install_files(server_files + run_time_files);
    const std::set<std::wstring> tree = directory_tree(directory);
    // The mutex stands in for the running application. It is created unowned, as its existence is
    // what counts, and the handle has to stay open until remove() has returned.
    ScopedHandle application(CreateMutexW(nullptr, FALSE, L"VelkarisMutexName"));
    ASSERT_TRUE(application);
    dialog.script({IDYES});
    remove();
    // The check comes after the Yes to the removal and before the database question, which is not
    // asked here.
    EXPECT_EQ(texts(),
              (std::vector<std::wstring>{
                  removal_question, L"Jest uruchomiona aplikacja Zodov a Zaded ...\nNajpierw należy ją zamknąć."}));
    EXPECT_EQ(dialog.boxes.back().kind, BoxKind::warning);
    EXPECT_EQ(directory_tree(directory), tree);
    expect_still_installed_state();
}

// A share that does not answer is not a folder that is gone: it is named,
// and the record and the links stay for another try.
TEST_F(Uninstall, AFolderThatCannotBeReachedIsNamedAndKeepsTheInstallation)
{
    // Only the shown directory changes; the real folder, the record and the links from SetUp stay
    // in place, so the end state can be checked as usual.
    program_directory = L"\\\\nosuchhost\\share\\RORURID";
    dialog.script({IDYES});
    remove();
    EXPECT_EQ(texts(), (std::vector<std::wstring>{removal_question, removal_incomplete +
                                                                        L"\n\nNie można otworzyć katalogu: "
                                                                        L"\\\\nosuchhost\\share\\RORURID ..."}));
    EXPECT_EQ(dialog.boxes.back().kind, BoxKind::warning);
    expect_still_installed_state();
}

TEST_F(Uninstall, AFolderThatIsGoneIsASuccess)
{
    // RemoveDirectoryW takes only an empty folder, which this one is, as the case installs no
    // files.
    ASSERT_TRUE(RemoveDirectoryW(directory.c_str()));
    dialog.script({IDYES});
    remove();
    EXPECT_EQ(texts(), (std::vector<std::wstring>{removal_question, removal_done}));
    expect_not_installed_state();
}

TEST_F(Uninstall, ADirectoryThatIsNotAFullPathIsNeverCleaned)
{
    // Files that a removal relative to the current directory would hit.
    SetCurrentDirectoryW(scratch.c_str());
    // With scratch as the current directory, "" or "." would lead to this velkaris.exe, and
    // "PROGRAM" to the kr_udf.dll made below. Both have to survive the loop.
    make_file(scratch + L"\\velkaris.exe");
    CreateDirectoryW((scratch + L"\\PROGRAM\\udf").c_str(), nullptr);
    make_file(scratch + L"\\PROGRAM\\udf\\kr_udf.dll");
    const std::wstring device =
        L"Katalog programu nie może zaczynać się od \"\\\\?\\\" ani \"\\\\.\\\" ...\nDeinstalacja nie została wykonana.";
    // Each row is refused with its own reason: empty, relative in one of three ways, or a device
    // prefix, which is recognised with forward slashes too.
    const struct {
        const wchar_t* install_dir;
        std::wstring message;
    } cases[] = {
        {L"", L"Nie wypełniona: nazwa Katalogu programu ...\nDeinstalacja nie została wykonana."},
        {L"PROGRAM", L"Katalog programu \"PROGRAM\" nie jest pełną ścieżką ...\nDeinstalacja nie została wykonana."},
        {L"C:PROGRAM",
         L"Katalog programu \"C:PROGRAM\" nie jest pełną ścieżką ...\nDeinstalacja nie została wykonana."},
        {L".", L"Katalog programu \".\" nie jest pełną ścieżką ...\nDeinstalacja nie została wykonana."},
        {L"\\\\?\\C:\\PROGRAM", device},
        {L"\\\\.\\C:\\PROGRAM", device},
        {L"//?/C:/PROGRAM", device},
    };
    for (const auto& c : cases) {
        // The rows share one dialog, and texts() returns every box since the last clear.
        dialog.boxes.clear();
        program_directory = c.install_dir;
        dialog.script({IDYES});
        remove();
        EXPECT_EQ(texts(), (std::vector<std::wstring>{removal_question, c.message}));
        EXPECT_EQ(dialog.boxes.back().kind, BoxKind::warning);
        EXPECT_EQ(dialog.installed, std::nullopt) << "nothing changed";
    }
    EXPECT_TRUE(exists(scratch + L"\\velkaris.exe"));
    EXPECT_TRUE(exists(scratch + L"\\PROGRAM\\udf\\kr_udf.dll"));
    EXPECT_EQ(recorded(), 1);

    dialog.boxes.clear();
    // A full path of 3 + 490 = 493 characters, so it passes the checks above and is refused for
    // its length alone.
    program_directory = L"C:\\" + std::wstring(490, L'D');
    dialog.script({IDYES});
    remove();
    EXPECT_EQ(dialog.boxes.back().text,
              L"Nazwa Katalogu programu jest zbyt długa ...\nDeinstalacja nie została wykonana.");
}

} // namespace
