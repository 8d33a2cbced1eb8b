// The kind an update finds, through the real installer: a server
// installation whose velkaris.cfg an administrator pointed at this
// computer's own name, so that one file serves the server and the
// workstations, is updated as the server kind from the dialog as it opens.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/driver/played.h"
#include "common/driver/scenario.h"
#include "common/expected/expected_installation.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "common/harness/case_names.h"
#include "common/machine/disk_view.h"
#include "common/machine/own_names.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "resources/dialog_ids.h"

#include "install_process_fixture.h"

namespace {

using namespace expected_texts;

std::wstring in_small_letters(std::wstring name)
{
    CharLowerW(name.data());
    return name;
}

// `record` with both connection texts pointed at `server` and `directory`,
// as an administrator edits them (the server part at 0, the database path
// at 256, both within the first 544 bytes): every other byte as it was.
std::string pointed_at(std::string record, const std::wstring& server, const std::wstring& directory)
{
    const std::string prefix = ansi(server) + ":", path = prefix + ansi(directory);
    std::fill(record.begin(), record.begin() + 544, '\0');
    std::copy(prefix.begin(), prefix.end(), record.begin());
    std::copy(path.begin(), path.end(), record.begin() + 256);
    return record;
}

struct OwnNameRow {
    std::string why;
    std::wstring server; // as the administrator typed it
};

std::vector<OwnNameRow> own_name_rows()
{
    return {
        {"the NetBIOS name", own_name(ComputerNameNetBIOS)},
        {"the NetBIOS name in small letters", in_small_letters(own_name(ComputerNameNetBIOS))},
        {"the DNS host name in capitals", as_typed(own_name(ComputerNameDnsHostname))},
        {"the fully qualified DNS name", own_name(ComputerNameDnsFullyQualified)},
        {"the loopback address", L"127.0.0.1"},
    };
}

class OwnNameInVelkarisCfg : public InstallProcess, public testing::WithParamInterface<size_t> {};

// The dialog preselects the server kind; "Aktualizacja" rewrites the
// databases the server kind rewrites, keeps the company's, and goes on to
// the Firebird server.
TEST_P(OwnNameInVelkarisCfg, IsUpdatedAsTheServerKind)
{
    const OwnNameRow row = own_name_rows()[GetParam()];
    ASSERT_FALSE(row.server.empty());
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        ASSERT_TRUE(installer.started());
        expect_played(installer, installed(directory, server_kind) + close_installer());
    }
    const std::string written = read_existing_file(file(L"velkaris.cfg"));
    const std::string edited = pointed_at(written, row.server, directory);
    ASSERT_TRUE(write_whole_file(file(L"velkaris.cfg"), edited));
    write_whole_file(file(L"firma.fdb"), "dane kadrowe firmy");
    write_whole_file(file(L"demo.fdb"), "stara");
    write_whole_file(file(L"_firmy.fdb"), "stara");

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer,
                  Scenario{expect_text(IDC_INSTALL_DIR, directory), expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"),
                           expect_row(IDC_INSTALL_TYPE, server_kind.row), expect_hidden(IDC_SERVER_NAME),
                           tick(IDC_LICENCE_ACCEPTED), press(IDC_INSTALL_BUTTON),
                           owned_box(update_question, yes_no, IDYES),
                           owned_box(existing_directory_question, yes_no, IDYES),
                           owned_box(success_both, {IDOK}, IDOK), owned_box(firebird_question, yes_no, IDNO)} +
                      close_installer());
    EXPECT_EQ(read_whole_file(file(L"firma.fdb")), "dane kadrowe firmy");
    EXPECT_TRUE(read_whole_file(file(L"_firmy.fdb")) == payload_bytes(L"_FIRMY"));
    EXPECT_TRUE(read_whole_file(file(L"demo.fdb")) == payload_bytes(L"DEMO"));
    // The server kind's own record again; the name is an installer's field,
    // so there is nothing of the application's to keep in a copy.
    EXPECT_TRUE(read_whole_file(file(L"velkaris.cfg")) == written);
    EXPECT_EQ(GetFileAttributesW(file(L"velkaris.cfg.bak").c_str()), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(Names, OwnNameInVelkarisCfg, testing::Range(size_t(0), own_name_rows().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return case_name(own_name_rows()[info.param].why);
                         });

// Another computer's name is a client workstation's file: the dialog shows
// the server and directory it names, and the update writes no database.
TEST_F(InstallProcess, AnotherComputersNameInVelkarisCfgIsUpdatedAsAClientWorkstation)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        ASSERT_TRUE(installer.started());
        expect_played(installer, installed(directory, server_kind) + close_installer());
    }
    const std::wstring other = own_name(ComputerNameNetBIOS) + L"-INNY";
    ASSERT_TRUE(write_whole_file(file(L"velkaris.cfg"),
                                 pointed_at(read_existing_file(file(L"velkaris.cfg")), other, directory)));
    write_whole_file(file(L"demo.fdb"), "stara");
    write_whole_file(file(L"_firmy.fdb"), "stara");

    DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
    ASSERT_TRUE(installer.started());
    expect_played(installer,
                  Scenario{expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"),
                           expect_row(IDC_INSTALL_TYPE, client_kind.row), expect_text(IDC_SERVER_NAME, other),
                           expect_text(IDC_SERVER_DIR, directory), tick(IDC_LICENCE_ACCEPTED),
                           press(IDC_INSTALL_BUTTON), owned_box(update_question, yes_no, IDYES),
                           owned_box(existing_directory_question, yes_no, IDYES),
                           owned_box(success_both, {IDOK}, IDOK)} +
                      close_installer());
    EXPECT_EQ(read_whole_file(file(L"demo.fdb")), "stara");
    EXPECT_EQ(read_whole_file(file(L"_firmy.fdb")), "stara");
    EXPECT_TRUE(read_whole_file(file(L"velkaris.cfg")) ==
                expected_configuration(ansi(other) + ":", ansi(other) + ":" + ansi(directory), true));
}

// A stored directory that is not a full path names no directory for
// certain: started from the folder against which it would name the program
// directory, the installer still opens with the client row and the texts as
// stored.
TEST_F(InstallProcess, ARelativeDirectoryInVelkarisCfgIsNoServerKindWhereverTheInstallerStarts)
{
    {
        DrivenProcess installer(VELKARIS_SETUP_EXE, large_screen);
        ASSERT_TRUE(installer.started());
        expect_played(installer, installed(directory, server_kind) + close_installer());
    }
    const std::wstring leaf = directory.substr(directory.find_last_of(L'\\') + 1);
    ASSERT_TRUE(write_whole_file(file(L"velkaris.cfg"),
                                 pointed_at(read_existing_file(file(L"velkaris.cfg")), L"localhost", leaf)));

    DrivenProcess installer(VELKARIS_SETUP_EXE, scratch.c_str());
    ASSERT_TRUE(installer.started());
    expect_played(installer, Scenario{expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"),
                                      expect_row(IDC_INSTALL_TYPE, client_kind.row),
                                      expect_text(IDC_SERVER_NAME, L"localhost"), expect_text(IDC_SERVER_DIR, leaf)} +
                                 close_installer());
}

} // namespace
