// Whole server-kind installations of the real program under Wine against a
// real Firebird server: the test run's own Firebird 3 server (the fixture
// firebird_server starts it), reached through the bridge client library that
// the stand-in setup lays down as the instance's bin\fbclient.dll. Each case
// prepares the server with Firebird's own programs and reads it back with
// them afterwards, never with the installer's code. What the server answered
// is printed from the bridge's record at the end of each case.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/driver/played.h"
#include "common/driver/scenario.h"
#include "common/expected/server_setup_scenarios.h"
#include "common/harness/case_names.h"
#include "common/machine/firebird_registry.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/server_installation.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "resources/dialog_ids.h"
#include "test_server.h"

namespace {

namespace fs = std::filesystem;

const std::string sysdba_password = VELKARIS_SYSDBA_PASSWORD_TEXT;
const std::string administrator_password = VELKARIS_ADMINISTRATOR_PASSWORD_TEXT;

// Firebird 3's own words, as its client library gives them.
const std::wstring login_refused =
    L"Your user name and password are not defined. Ask your database administrator to set up a Firebird login.";
const std::wstring server_unreachable =
    L"Unable to complete network request to host \"localhost\".\nFailed to establish a connection.";

std::string payload_file(const wchar_t* resource)
{
    return read_whole_file(std::wstring(VELKARIS_PAYLOAD_FILES) + L"\\" + resource);
}

// SYSDBA as a fresh security database holds it: no names at all.
const ListedUser sysdba = {"SYSDBA", "<null>", "<null>", "<null>"};

class RealServerInstallation : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connect_to_test_server(FIREBIRD_SERVER_DIR))
            << "no test server: the fixture firebird_server_setup must run first";
        clean_server_installation();
        scratch = fresh_scratch_directory(L"real-server");
        program = as_typed(scratch + L"\\PROGRAM");
        instance = scratch + L"\\Firebird 2_5";
        plan_file = scratch + L"\\setup-plan.txt";
        SetEnvironmentVariableW(L"VELKARIS_FIREBIRD_SETUP_PLAN", plan_file.c_str());
        plan(true);
        record_from = read_whole_file(bridge_log()).size();
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"VELKARIS_FIREBIRD_SETUP_PLAN", nullptr);
        clean_server_installation();
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        const std::string record = read_whole_file(bridge_log());
        std::cout << "What the test server was asked and answered in this case:\n"
                  << record.substr(std::min(record_from, record.size())) << std::flush;
    }

    // The instance's client library is the bridge; its server program has the
    // test server started when the guard starts it, or, when the server is
    // not to come up, is the stand-in that only notes its start.
    void plan(bool server_comes_up) const
    {
        SetupPlan setup;
        setup.instance = instance;
        setup.client = FB_BRIDGE_CLIENT;
        if (server_comes_up)
            setup.server = FB_BRIDGE_SERVER_START;
        write_setup_plan(plan_file, setup);
    }
    static std::vector<ListedUser> users()
    {
        std::string listing;
        const std::vector<ListedUser> listed = list_server_users(listing);
        EXPECT_FALSE(listed.empty()) << "isql-fb could not list the users:\n" << listing;
        return listed;
    }
    static void expect_login(const std::string& user, const std::string& password, bool accepted)
    {
        std::string output;
        EXPECT_EQ(logs_in(user, password, output), accepted) << user << " / " << password << ":\n" << output;
    }
    std::string programs_started() const { return read_whole_file(instance + L"\\bin\\started.log"); }
    std::string started(const wchar_t* name) const
    {
        return "\"" + utf8(instance) + "\\bin\\" + utf8(name) + "\"\r\n";
    }
    Scenario server_installation(const Scenario& firebird_steps) const
    {
        return install_application(program) + Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES)} +
               firebird_steps + close_installer();
    }
    static std::wstring bridge_log() { return std::wstring(FIREBIRD_SERVER_DIR) + L"\\bridge.log"; }

    std::wstring scratch, program, instance, plan_file;
    size_t record_from = 0;
};

TEST_F(RealServerInstallation, AnAbsentAdministratorIsCreatedAndLogsInWithTheBuildsPassword)
{
    ASSERT_EQ(reset_test_server(sysdba_password, true), "");
    expect_played(server_installation({acknowledge(server_installed)}));

    EXPECT_EQ(users(), (std::vector<ListedUser>{{"ADMINISTRATOR", "", "", ""}, sysdba}))
        << "created with its first, middle and last names empty";
    expect_login("ADMINISTRATOR", administrator_password, true);
    expect_login("ADMINISTRATOR", administrator_password + "-not", false);
    EXPECT_EQ(programs_started(), "") << "a server that answers is not started";
}

TEST_F(RealServerInstallation, AnAdministratorMadeWithTheServersToolsIsLeftAsItIs)
{
    ASSERT_EQ(reset_test_server(sysdba_password, true), "");
    const std::string own_password = "own-" + administrator_password;
    for (const ListedUser& user :
         {ListedUser{"ADMINISTRATOR", "Jan", "Maria;Anna", "Kowalski"},
          ListedUser{"KOWALSKA", "Anna", "Zofia", "Kowalska"}, ListedUser{"NOWAK", "Piotr", "Pawel;Jan", "Nowak"}}) {
        const ProgramOutput added = add_server_user(user.name, own_password, user.first, user.middle, user.last);
        ASSERT_TRUE(added.reached && added.exit_code == 0) << "gsec -add " << user.name << ":\n" << added.output;
    }
    const std::vector<ListedUser> before = users();
    ASSERT_EQ(before.size(), 4u);

    expect_played(server_installation({acknowledge(server_installed)}));

    EXPECT_EQ(users(), before) << "nothing created, nothing changed";
    expect_login("ADMINISTRATOR", own_password, true);
    expect_login("ADMINISTRATOR", administrator_password, false);
}

TEST_F(RealServerInstallation, ASysdbaPasswordOtherThanTheBuildsShowsFirebirdsOwnRefusal)
{
    ASSERT_EQ(reset_test_server("other-" + sysdba_password, true), "");
    expect_played(server_installation({firebird_error(L"isc_service_attach", login_refused),
                                       acknowledge(user_not_read)}));

    EXPECT_EQ(users(), std::vector<ListedUser>{sysdba}) << "nothing created";
    EXPECT_EQ(programs_started(), started(L"fbguard.exe")) << "the refused first lookup starts the guard";
}

TEST_F(RealServerInstallation, AServerThatIsDownIsStartedByTheGuardAndGetsItsAdministrator)
{
    ASSERT_EQ(reset_test_server(sysdba_password, false), "");
    expect_played(server_installation({acknowledge(server_installed)}));

    EXPECT_EQ(programs_started(), started(L"fbguard.exe"));
    EXPECT_EQ(users(), (std::vector<ListedUser>{{"ADMINISTRATOR", "", "", ""}, sysdba}));
    expect_login("ADMINISTRATOR", administrator_password, true);
}

TEST_F(RealServerInstallation, AServerThatNeverComesUpShowsTheSecondLookupsError)
{
    ASSERT_EQ(reset_test_server(sysdba_password, false), "");
    plan(false);
    expect_played(server_installation({firebird_error(L"isc_service_attach", server_unreachable),
                                       acknowledge(user_not_read)}));

    EXPECT_EQ(programs_started(), started(L"fbguard.exe") + started(L"fbserver.exe"))
        << "the guard started a server program that brought no server up";
    ASSERT_EQ(start_test_server(), "");
    EXPECT_EQ(users(), std::vector<ListedUser>{sysdba}) << "nothing created";
}

// A server installation whose client library would not load ends without
// ADMINISTRATOR; the next run finds the server installed and, after saying
// so, puts the current function library over the one there and looks
// ADMINISTRATOR up quietly with the build's SYSDBA password. Ours gets it,
// with the step's closing message; a server that has the user already is
// left as it was, with nothing more said; one that refuses that password is
// left as it was, and the user is told to create ADMINISTRATOR himself.
struct NextRunRow {
    const char* server;
    std::string sysdba_on_server;
    bool administrator_there; // made beforehand with the server's own tools
    bool administrator_made;
    Scenario finish; // after the already-installed message
};

std::vector<NextRunRow> next_run_rows()
{
    return {
        {"ours, without ADMINISTRATOR", sysdba_password, false, true, {acknowledge(server_installed)}},
        {"another SYSDBA password",
         "other-" + sysdba_password,
         false,
         false,
         {acknowledge(administrator_not_made_sure)}},
        {"ours, with an ADMINISTRATOR of its own", sysdba_password, true, false, {}},
    };
}

class RealServerNextRun : public RealServerInstallation, public testing::WithParamInterface<NextRunRow> {};

TEST_P(RealServerNextRun, FinishesAServerWhoseClientWouldNotLoad)
{
    const std::string own_password = "own-" + administrator_password;
    const NextRunRow& row = GetParam();
    ASSERT_EQ(reset_test_server(row.sysdba_on_server, true), "");
    if (row.administrator_there) {
        const ProgramOutput added = add_server_user("ADMINISTRATOR", own_password, "Jan", "Maria;Anna", "Kowalski");
        ASSERT_TRUE(added.reached && added.exit_code == 0) << "gsec -add ADMINISTRATOR:\n" << added.output;
    }
    const std::vector<ListedUser> before = users();

    // The setup lays an empty bin\fbclient.dll.
    SetupPlan setup;
    setup.instance = instance;
    setup.server = FB_BRIDGE_SERVER_START;
    write_setup_plan(plan_file, setup);
    expect_played(server_installation({expect_box(L"UWAGA", L"Nie można załadować biblioteki FBCLIENT.DLL", {IDOK},
                                                  IDOK, BoxOwner::none),
                                       acknowledge(L"Nie można uruchomić klienta serwera Firebird ...")}));
    ASSERT_EQ(users(), before) << "the first run reached no server";

    ASSERT_TRUE(CopyFileW(FB_BRIDGE_CLIENT, (instance + L"\\bin\\fbclient.dll").c_str(), FALSE));
    write_whole_file(instance + L"\\udf\\kr_udf.dll", "kr_udf.dll, stara wersja");
    expect_played(Scenario{tick(IDC_LICENCE_ACCEPTED)} + update_application() +
                  Scenario{acknowledge(server_already_installed)} + row.finish + close_installer());

    EXPECT_EQ(read_whole_file(instance + L"\\udf\\kr_udf.dll"), payload_file(L"KR_UDF64"));
    if (!row.administrator_made) {
        EXPECT_EQ(users(), before) << "nothing created, nothing changed";
    } else {
        EXPECT_EQ(users(), (std::vector<ListedUser>{{"ADMINISTRATOR", "", "", ""}, sysdba}));
        expect_login("ADMINISTRATOR", administrator_password, true);
    }
    if (row.administrator_there) {
        expect_login("ADMINISTRATOR", own_password, true);
        expect_login("ADMINISTRATOR", administrator_password, false);
    }
    EXPECT_EQ(programs_started(), "") << "an installed server is never started";
}

// A newer server serving another program, as its kit leaves it: the 3.0
// layout (firebird.exe, fbguard.exe and fbclient.dll in the instance folder,
// recorded in the 64-bit view). No Firebird 2.5 is offered; it gets the
// function library and ADMINISTRATOR when it takes the build's SYSDBA
// password, and when it refuses that password the user is told to create
// ADMINISTRATOR himself. It is never started.
struct NewerServerRow {
    const char* server;
    std::string sysdba_on_server;
    Scenario finish; // after the already-installed message
};

class RealNewerServer : public RealServerInstallation, public testing::WithParamInterface<NewerServerRow> {};

TEST_P(RealNewerServer, IsUsedAsItIsAndGetsWhatTheApplicationNeeds)
{
    const NewerServerRow& row = GetParam();
    ASSERT_EQ(reset_test_server(row.sysdba_on_server, true), "");
    const std::vector<ListedUser> before = users();
    const fs::path root = fs::path(scratch) / L"Firebird_3_0";
    fs::create_directories(root / L"udf");
    // The server's programs: 64-bit ones that note any start in started.log.
    for (const wchar_t* name : {L"firebird.exe", L"fbguard.exe"})
        fs::copy_file(FIREBIRD_PROGRAM_STANDIN, root / name);
    fs::copy_file(FB_BRIDGE_CLIENT, root / L"fbclient.dll");
    ASSERT_TRUE(set_default_instance(root.wstring() + L"\\", KEY_WOW64_64KEY));

    expect_played(install_application(program) + Scenario{acknowledge(server_already_installed)} + row.finish +
                  close_installer());

    EXPECT_EQ(read_whole_file(root / L"udf\\kr_udf.dll"), payload_file(L"KR_UDF64"));
    if (row.sysdba_on_server == sysdba_password) {
        EXPECT_EQ(users(), (std::vector<ListedUser>{{"ADMINISTRATOR", "", "", ""}, sysdba}));
        expect_login("ADMINISTRATOR", administrator_password, true);
    } else {
        EXPECT_EQ(users(), before) << "nothing created";
    }
    EXPECT_FALSE(fs::exists(root / L"started.log")) << "an installed server is never started";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RealNewerServer,
    testing::Values(NewerServerRow{"a missing ADMINISTRATOR", sysdba_password, {acknowledge(server_installed)}},
                    NewerServerRow{"another SYSDBA password",
                                   "other-" + sysdba_password,
                                   {acknowledge(administrator_not_made_sure)}}),
    [](const testing::TestParamInfo<NewerServerRow>& info) { return case_name(info.param.server); });

INSTANTIATE_TEST_SUITE_P(Servers, RealServerNextRun, testing::ValuesIn(next_run_rows()),
                         [](const testing::TestParamInfo<NextRunRow>& info) { return case_name(info.param.server); });

} // namespace
