// The shipped 32-bit installer as its users run it, on 64-bit Windows: a
// 32-bit program in a 64-bit (WoW64) prefix, worked through the driver. The
// registry record must land in the 32-bit view and be found there by a later
// run; the server kind must install either server and create ADMINISTRATOR
// on a real Firebird server through a client library that fits the
// installer (for the 64-bit server, the 32-bit client it keeps in WOW64\);
// a server already installed is found in either view.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/driver/played.h"
#include "common/driver/process_driver.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "common/expected/server_setup_scenarios.h"
#include "common/machine/firebird_registry.h"
#include "common/machine/registry_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/server_installation.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "resources/dialog_ids.h"
#include "test_server.h"

namespace {

using namespace expected_texts;
namespace fs = std::filesystem;

const std::string sysdba_password = VELKARIS_SYSDBA_PASSWORD_TEXT;
const std::string administrator_password = VELKARIS_ADMINISTRATOR_PASSWORD_TEXT;

// Every 32-bit process takes about a minute to start under emulation, and
// the machine is shared: a step may wait this long for the installer.
constexpr DWORD patience_ms = 10 * 60 * 1000;

// HKLM\<path>'s "Katalog" as the 64-bit side of the system reads it.
std::wstring katalog_seen_from_64bit(const wchar_t* path) { return value_text(path, L"Katalog", KEY_WOW64_64KEY); }

std::wstring double_library(const wchar_t* variant)
{
    return std::wstring(FB_DOUBLE_ROOT) + L"\\" + variant + L"\\bin\\fbclient.dll";
}

class Wow64Process : public testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        clean_server_installation();
        scratch = fresh_scratch_directory(L"wow64-process");
        program = as_typed(scratch + L"\\Kadry i Płace"); // Polish letters, as users' folders have
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"VELKARIS_FIREBIRD_SETUP_PLAN", nullptr);
        clean_server_installation();
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    std::wstring scratch, program;
};

TEST_F(Wow64Process, TheTestVersionIsInstalledFoundInThe32BitViewUpdatedAndRemoved)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE);
        ASSERT_TRUE(installer.started());
        expect_played(installer,
                      installation(program, test_kind) + Scenario{expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja")} +
                          close_installer(),
                      patience_ms);
    }
    EXPECT_TRUE(fs::exists(fs::path(program) / L"velkaris.exe"));
    EXPECT_EQ(katalog_seen_from_64bit(L"Software\\WOW6432Node\\TARVO"), program) << "the 32-bit view";
    EXPECT_EQ(katalog_seen_from_64bit(L"Software\\TARVO"), L"(no key)") << "nothing in the 64-bit view";

    // A later run finds the record, updates and removes the application.
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE);
        ASSERT_TRUE(installer.started());
        expect_played(installer,
                      Scenario{expect_text(IDC_INSTALL_DIR, program), expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"),
                               expect_enabled(IDC_UNINSTALL_BUTTON), expect_row(IDC_INSTALL_TYPE, test_kind.row)} +
                          installation(program, test_kind, true) + removal({IDYES, IDYES}, removal_done) +
                          close_installer(),
                      patience_ms);
    }
    EXPECT_FALSE(fs::exists(program));
    EXPECT_EQ(katalog_seen_from_64bit(L"Software\\WOW6432Node\\TARVO"), L"(no key)");
    EXPECT_EQ(katalog_seen_from_64bit(L"Software\\TARVO"), L"(no key)");
}

// A record as a 32-bit installer leaves it on a real machine, in the 32-bit
// view: naming a folder with the application, it is the installation, and
// an emptied field is its update, refused after the question; naming a
// folder that is no full path and holds no application, it is none.
TEST_F(Wow64Process, ARecordLaidDownInThe32BitViewDecidesTheQuestion)
{
    ASSERT_TRUE(fs::create_directories(program));
    ASSERT_TRUE(write_whole_file(program + L"\\velkaris.exe", "stara wersja"));
    ASSERT_TRUE(store_install_record(program, KEY_WOW64_32KEY));
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE);
        ASSERT_TRUE(installer.started());
        expect_played(installer,
                      Scenario{expect_text(IDC_INSTALL_DIR, program), expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"),
                               tick(IDC_LICENCE_ACCEPTED), type(IDC_INSTALL_DIR, L""), press(IDC_INSTALL_BUTTON),
                               owned_box(update_question, yes_no, IDYES),
                               owned_box(L"Nie wypełniona: nazwa Katalogu programu ...", {IDOK}, IDOK)} +
                          close_installer(),
                      patience_ms);
    }
    ASSERT_TRUE(store_install_record(L"KADRY", KEY_WOW64_32KEY));
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, scratch.c_str());
        ASSERT_TRUE(installer.started());
        expect_played(installer,
                      Scenario{expect_text(IDC_INSTALL_DIR, L"KADRY"), expect_text(IDC_INSTALL_BUTTON, L"Instalacja"),
                               expect_disabled(IDC_UNINSTALL_BUTTON)} +
                          close_installer(),
                      patience_ms);
    }
    EXPECT_EQ(katalog_seen_from_64bit(L"Software\\WOW6432Node\\TARVO"), L"KADRY") << "the record as laid down";
    EXPECT_EQ(katalog_seen_from_64bit(L"Software\\TARVO"), L"(no key)");
}

// Both servers in one run of the installer, as a person who installs the
// 64-bit one, removes it and then chooses the 32-bit one would. The stand-in
// setup programs record DefaultInstance in the registry view of their server
// and lay down the 32-bit bridge client where that kit keeps the client this
// installer loads: WOW64\ for the 64-bit server, whose bin\ holds a 64-bit
// client this installer can never load, and bin\ for the 32-bit one. Each
// must create ADMINISTRATOR on the test run's real Firebird server, read
// back with Firebird's own programs.
TEST_F(Wow64Process, EitherServerGetsItsAdministratorOnTheRealServerThroughAClientThatFitsTheInstaller)
{
    ASSERT_TRUE(connect_to_test_server(FIREBIRD_SERVER_DIR))
        << "no test server: the fixture firebird_server_setup must run first";
    const std::wstring plan_file = scratch + L"\\setup-plan.txt", setup_record = scratch + L"\\setup-record.txt";
    const std::wstring server64 = scratch + L"\\Firebird Żółw 64", server32 = scratch + L"\\Firebird Żółw 32";
    // Created on the server with nothing but its name; the build's password
    // logs in, another does not.
    const auto expect_administrator_created = [](const char* server) {
        std::string listing;
        EXPECT_EQ(list_server_users(listing),
                  (std::vector<ListedUser>{{"ADMINISTRATOR", "", "", ""}, {"SYSDBA", "<null>", "<null>", "<null>"}}))
            << server << ":\n"
            << listing;
        std::string output;
        EXPECT_TRUE(logs_in("ADMINISTRATOR", administrator_password, output)) << server << ":\n" << output;
        EXPECT_FALSE(logs_in("ADMINISTRATOR", administrator_password + "-not", output)) << server << ":\n" << output;
    };

    ASSERT_EQ(reset_test_server(sysdba_password, true), "");
    write_whole_file(plan_file, "instance=" + utf8(server64) + "\nclient=" + utf8(double_library(L"foreign")) +
                                    "\nclient32=" + utf8(FB_BRIDGE_CLIENT) + "\nrecord=" + utf8(setup_record) +
                                    "\nclose_ms=100\n");
    SetEnvironmentVariableW(L"VELKARIS_FIREBIRD_SETUP_PLAN", plan_file.c_str());

    DrivenProcess installer(VELKARIS_SETUP_EXE);
    ASSERT_TRUE(installer.started());
    expect_played(installer,
                  install_application(program) +
                      Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(server_installed)},
                  patience_ms);

    EXPECT_EQ(lines_of(setup_record), std::vector<std::string>{"FIRE64 " + utf8(server64)});
    // The scratch path is ASCII; the Polish part is written out: Ł is 0xA3.
    const std::string configuration = read_whole_file(fs::path(program) / L"velkaris.cfg");
    ASSERT_EQ(configuration.size(), 4096u);
    EXPECT_EQ(std::string(configuration.c_str() + 256), "localhost:" + ansi(as_typed(scratch)) +
                                                            "\\KADRY I P\xA3"
                                                            "ACE");
    EXPECT_EQ(default_instance_in(KEY_WOW64_64KEY), server64 + L"\\");
    EXPECT_EQ(default_instance_in(KEY_WOW64_32KEY), L"(no key)") << "the 64-bit server is not in the 32-bit view";
    EXPECT_EQ(read_whole_file(fs::path(server64) / L"udf\\kr_udf.dll"),
              read_whole_file(fs::path(VELKARIS_PAYLOAD_FILES) / L"KR_UDF64"));
    expect_administrator_created("the 64-bit server");

    // The 64-bit server is gone, and with it its security database; the same
    // run installs the 32-bit one.
    delete_firebird_keys();
    ASSERT_EQ(reset_test_server(sysdba_password, true), "");
    write_whole_file(plan_file, "instance=" + utf8(server32) + "\nclient=" + utf8(FB_BRIDGE_CLIENT) +
                                    "\nrecord=" + utf8(setup_record) + "\nclose_ms=100\n");
    expect_played(installer,
                  update_application() +
                      Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDNO), acknowledge(server_installed)} +
                      close_installer(),
                  patience_ms);

    EXPECT_EQ(lines_of(setup_record),
              (std::vector<std::string>{"FIRE64 " + utf8(server64), "FIRE " + utf8(server32)}));
    EXPECT_EQ(default_instance_in(KEY_WOW64_32KEY), server32 + L"\\");
    EXPECT_EQ(default_instance_in(KEY_WOW64_64KEY), L"(no key)") << "the 32-bit server is not in the 64-bit view";
    EXPECT_EQ(read_whole_file(fs::path(server32) / L"udf\\kr_udf.dll"),
              read_whole_file(fs::path(VELKARIS_PAYLOAD_FILES) / L"KR_UDF"));
    expect_administrator_created("the 32-bit server");
}

// A machine where a 32-bit Firebird 2.1 was removed by hand, its record left
// in the 32-bit view, and a newer 64-bit server (the 3.0 layout) serves
// another program: the record of the folder that is gone is no server, the
// 64-bit one is used as it is and gets the 64-bit function library (its
// program's machine, not the view this installer reads first, decides) and
// ADMINISTRATOR on the real server, through the 32-bit client it keeps in
// WOW64\.
TEST_F(Wow64Process, AnInstalled64BitServerBesideAStale32BitRecordGetsItsLibraryAndAdministrator)
{
    ASSERT_TRUE(connect_to_test_server(FIREBIRD_SERVER_DIR))
        << "no test server: the fixture firebird_server_setup must run first";
    ASSERT_EQ(reset_test_server(sysdba_password, true), "");
    const fs::path server = fs::path(scratch) / L"Firebird_3_0";
    fs::create_directories(server / L"udf");
    fs::create_directories(server / L"WOW64");
    for (const wchar_t* name : {L"firebird.exe", L"fbguard.exe"})
        fs::copy_file(OTHER_MACHINE_FIREBIRD_PROGRAM, server / name);    // x86_64
    fs::copy_file(double_library(L"foreign"), server / L"fbclient.dll"); // x86_64: never loaded here
    fs::copy_file(FB_BRIDGE_CLIENT, server / L"WOW64\\fbclient.dll");
    ASSERT_TRUE(set_default_instance(scratch + L"\\Firebird_2_1\\", KEY_WOW64_32KEY));
    ASSERT_TRUE(set_default_instance(server.wstring() + L"\\", KEY_WOW64_64KEY));

    {
        DrivenProcess installer(VELKARIS_SETUP_EXE);
        ASSERT_TRUE(installer.started());
        expect_played(installer,
                      install_application(program) +
                          Scenario{acknowledge(server_already_installed), acknowledge(server_installed)} +
                          close_installer(),
                      patience_ms);
    }
    EXPECT_EQ(read_whole_file(server / L"udf\\kr_udf.dll"),
              read_whole_file(fs::path(VELKARIS_PAYLOAD_FILES) / L"KR_UDF64"));
    std::string listing;
    EXPECT_EQ(list_server_users(listing),
              (std::vector<ListedUser>{{"ADMINISTRATOR", "", "", ""}, {"SYSDBA", "<null>", "<null>", "<null>"}}))
        << listing;
    EXPECT_FALSE(fs::exists(server / L"started.log")) << "an installed server is never started";
}

} // namespace
