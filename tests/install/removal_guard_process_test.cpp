// What the real installer does when the application is started while its
// dialog is open, and when the recorded program directory cannot be reached
// or has gone: worked as a person would, the disk, the registry and the
// links read back afterwards.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "common/driver/played.h"
#include "common/driver/scenario.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "common/machine/disk_view.h"
#include "common/machine/installation_traces.h"
#include "common/machine/registry_view.h"
#include "common/machine/whole_file.h"
#include "install/install_record.h"
#include "install/shortcuts.h"
#include "resources/dialog_ids.h"
#include "support/scoped.h"

#include "install_process_fixture.h"

namespace {

using namespace expected_texts;

namespace fs = std::filesystem;

const std::wstring application_running = L"Jest uruchomiona aplikacja Zodov a Zaded ...\nNajpierw należy ją zamknąć.";

// Everything a write would change: the files below the program directory
// and the program group and the desktop link, each by its time of last
// change, its length and a digest of its bytes, and the record's values and
// time of last change.
using Traces = std::map<std::wstring, std::wstring>;

std::wstring file_trace(const fs::path& path)
{
    std::error_code error;
    const auto time = fs::last_write_time(path, error);
    const std::string bytes = fs::is_directory(path, error) ? "" : read_whole_file(path);
    return std::to_wstring(time.time_since_epoch().count()) + L" " + std::to_wstring(bytes.size()) + L" " +
           std::to_wstring(std::hash<std::string>{}(bytes));
}

Traces traces_of(const std::wstring& directory)
{
    Traces traces;
    for (const std::wstring& name : directory_tree(directory))
        traces[L"program: " + name] = file_trace(fs::path(directory) / name);
    traces[L"program directory"] = file_trace(directory);
    for (const std::wstring& name : directory_tree(group_folder()))
        traces[L"group: " + name] = file_trace(fs::path(group_folder()) / name);
    traces[L"desktop link"] = file_trace(desktop_link());
    traces[L"Katalog"] = value_text(record_key, L"Katalog");
    traces[L"Password"] = value_text(record_key, L"Password");
    ScopedKey key;
    FILETIME written{};
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, record_key, 0, KEY_QUERY_VALUE, key.out()) == ERROR_SUCCESS)
        RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, &written);
    traces[L"record written"] = std::to_wstring((ULONGLONG(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    return traces;
}

// The application started while the dialog is open, as it does: its mutex
// exists from then on, until it ends.
void start_application(ScopedHandle& mutex)
{
    mutex.reset(CreateMutexW(nullptr, FALSE, L"VelkarisMutexName"));
    ASSERT_TRUE(mutex);
    EXPECT_NE(GetLastError(), DWORD(ERROR_ALREADY_EXISTS)) << "no application ran before";
}

const Step told_application_runs = owned_box(application_running, {IDOK}, IDOK);

class RemovalGuards : public InstallProcess {};

TEST_F(RemovalGuards, AnApplicationStartedMeanwhileStopsTheUpdateAndTheRemovalBeforeTheyWrite)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        ASSERT_TRUE(installer.started());
        expect_played(installer, installed(directory, server_kind) + close_installer());
    }
    // An older version, as an update finds it.
    ASSERT_TRUE(write_whole_file(file(L"velkaris.exe"), "stara wersja"));
    const Traces before = traces_of(directory);

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, {expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), tick(IDC_LICENCE_ACCEPTED)});
    ScopedHandle application;
    start_application(application);
    expect_played(installer,
                  {press(IDC_INSTALL_BUTTON), owned_box(update_question, yes_no, IDYES),
                   owned_box(existing_directory_question, yes_no, IDYES), told_application_runs,
                   expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), expect_enabled(IDC_UNINSTALL_BUTTON),
                   press(IDC_UNINSTALL_BUTTON), owned_box(removal_question, yes_no, IDYES), told_application_runs,
                   expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), expect_enabled(IDC_UNINSTALL_BUTTON)});
    EXPECT_EQ(traces_of(directory), before);
    EXPECT_EQ(read_whole_file(file(L"velkaris.exe")), "stara wersja");

    // Once the application has ended, the same dialog removes it all.
    application.reset();
    expect_played(installer, removal({IDYES, IDYES}, removal_done) + close_installer());
    EXPECT_FALSE(exists(directory));
    expect_removed_from_system();
}

TEST_F(RemovalGuards, AnApplicationStartedMeanwhileStopsAFirstInstallationBeforeItWrites)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, {expect_text(IDC_INSTALL_BUTTON, L"Instalacja"), type(IDC_INSTALL_DIR, directory),
                              tick(IDC_LICENCE_ACCEPTED)});
    ScopedHandle application;
    start_application(application);
    expect_played(installer, Scenario{press(IDC_INSTALL_BUTTON), owned_box(install_question, yes_no, IDYES),
                                      told_application_runs, expect_text(IDC_INSTALL_BUTTON, L"Instalacja"),
                                      expect_disabled(IDC_UNINSTALL_BUTTON)} +
                                 close_installer());
    EXPECT_FALSE(exists(directory));
    EXPECT_FALSE(exists(group_folder()));
    EXPECT_FALSE(key_exists(record_key));
}

// A record and links as an installation on a share left them.
void recorded_on(const std::wstring& directory)
{
    write_install_record(directory.c_str());
    const std::wstring application = directory + L"\\velkaris.exe";
    create_program_group();
    ASSERT_EQ(create_shortcut(application.c_str(), L"", product.c_str(), CSIDL_COMMON_DESKTOPDIRECTORY), 1);
    ASSERT_EQ(create_shortcut(application.c_str(), program_group_name, L"Zodov a Zaded", CSIDL_COMMON_PROGRAMS), 1);
    ASSERT_EQ(create_shortcut((directory + L"\\place.chm").c_str(), program_group_name, L"Pomoc",
                              CSIDL_COMMON_PROGRAMS),
              1);
}

// A share that does not answer may still hold every file: the removal says
// so and keeps the record and the links for another try.
TEST_F(RemovalGuards, ARemovalFromAFolderThatCannotBeReachedNamesItAndKeepsTheInstallation)
{
    const std::wstring unreachable = L"\\\\NOSUCHHOST\\SHARE\\RORURID";
    recorded_on(unreachable);
    const Traces before = traces_of(unreachable);

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer,
                  Scenario{expect_text(IDC_INSTALL_DIR, unreachable)} +
                      removal({}, removal_incomplete + L"\n\nNie można otworzyć katalogu: " + unreachable + L" ...") +
                      close_installer());
    EXPECT_EQ(traces_of(unreachable), before);
    EXPECT_EQ(value_text(record_key, L"Katalog"), unreachable);
    EXPECT_EQ(link_view(desktop_link()), unreachable + L"\\velkaris.exe | " + unreachable);
}

// A folder someone deleted by hand leaves nothing to remove but the record
// and the links.
TEST_F(RemovalGuards, ARemovalFromAFolderThatIsGoneSucceeds)
{
    recorded_on(directory);
    ASSERT_FALSE(exists(directory));

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer,
                  Scenario{expect_text(IDC_INSTALL_DIR, directory)} + removal({}, removal_done) + close_installer());
    expect_removed_from_system();
    EXPECT_FALSE(exists(group_folder()));
}

// The application's own files are deleted, but a "~" name beside them is
// not the installer's temporary file and stays; the installer's own go.
TEST_F(RemovalGuards, RemovalDeletesOnlyTheInstallersOwnTemporaryFiles)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer, installed(directory, test_kind));
    for (const wchar_t* name :
         {L"lux_enter.lck", L"v_enter.lck", L"lumora.cfg", L"~lux_enter.lc", L"~v_enter.lc", L"~lumora.cf",
          L"~velkaris.ex", L"~velkaris.cf", L"~velkaris.cfg.ba", L"intl\\~fbintl.dl"})
        ASSERT_TRUE(write_whole_file(file(name), "x")) << fs::path(name).string();
    expect_played(installer, removal({IDYES, IDYES}, removal_done) + close_installer());
    EXPECT_EQ(directory_tree(directory), (std::set<std::wstring>{L"~lux_enter.lc", L"~v_enter.lc", L"~lumora.cf"}));
    expect_removed_from_system();
}

} // namespace
