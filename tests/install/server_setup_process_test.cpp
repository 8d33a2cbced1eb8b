// Whole server-kind installations of the real program under Wine, worked
// through the driver: the stand-in setup programs of the demonstration
// payload lay down an instance whose bin\fbclient.dll is the client-library
// double, scripted and recorded through files. Each case leaves nothing
// behind: registry keys, files and links are removed before and after it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/doubles/hex_bytes.h"
#include "common/driver/played.h"
#include "common/driver/process_driver.h"
#include "common/driver/wait_window_view.h"
#include "common/driver/window_capture.h"
#include "common/expected/expected_texts.h"
#include "common/expected/server_setup_scenarios.h"
#include "common/harness/case_names.h"
#include "common/machine/firebird_registry.h"
#include "common/machine/registry_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/server_installation.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "resources/dialog_ids.h"
#include "support/scoped.h"

namespace {

namespace fs = std::filesystem;

// What the double's wait= field shows while the wait window is open.
const std::string trying = "\"Zaczekaj ...\" \"Próba połączenia z serwerem Firebird ...\" \"\"";
const std::string starting = "\"Zaczekaj ...\" \"Uruchamianie serwera Firebird ...\" \"\"";
const std::string no_wait_window = "none";

// Replies and error texts recorded from a real server.
const std::string no_such_user = "44 00 00 01";
const std::string administrator_exists =
    "44 23 00 07 0D 00 41 44 4D 49 4E 49 53 54 52 41 54 4F 52 0A 00 00 0B 00 00 0C 00 00 05 00 00 00 "
    "00 06 00 00 00 00 01";
const std::vector<std::string> user_exists_error = {
    "An error occurred while attempting to add the user.",
    "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\"",
    "Problematic key value is (\"PLG$USER_NAME\" = 'ADMINISTRATOR')"};
const std::string wrong_password_error =
    "Your user name and password are not defined. Ask your database administrator to set up a Firebird login.";

std::string counted(const std::string& text) { return std::string(1, char(text.size())) + text; }

// A two-byte little-endian length, then the text.
std::string item(char tag, const std::string& text)
{
    return std::string(1, tag) + char(text.size() & 0xFF) + char(text.size() >> 8) + text;
}

const std::string attach_buffer = std::string("\x02\x02\x1C", 3) + counted("SYSDBA") + '\x1D' +
                                  counted(VELKARIS_SYSDBA_PASSWORD_TEXT);
// The display-user action, then the user name.
const std::string find_request = std::string(1, '\x07') + item('\x07', "ADMINISTRATOR");
// The add-user action, then every item, the empty ones too.
const std::string add_request = std::string(1, '\x04') + item('\x07', "ADMINISTRATOR") +
                                item('\x08', VELKARIS_ADMINISTRATOR_PASSWORD_TEXT) + item('\x0A', "") +
                                item('\x0B', "") + item('\x0C', "");

std::string attach_line(const std::string& wait)
{
    return "isc_service_attach handle=0 name_length=0 name=localhost:service_mgr spb=" + hex(attach_buffer) +
           " wait=" + wait;
}

std::vector<std::string> find_lines(const std::string& wait)
{
    return {attach_line(wait),
            "isc_service_start handle=24261 reserved=null request=" + hex(find_request) + " wait=" + wait,
            "isc_service_query handle=24261 reserved=null send=null/0 items=44 reply_length=32768 wait=" + wait,
            "isc_service_detach handle=24261 wait=" + wait};
}

std::vector<std::string> add_lines()
{
    return {attach_line(no_wait_window),
            "isc_service_start handle=24261 reserved=null request=" + hex(add_request) + " wait=" + no_wait_window,
            "isc_service_detach handle=24261 wait=" + no_wait_window};
}

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The run directories the installer makes for the setup program.
int setup_run_directories()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    int found = 0;
    for (const auto& entry : fs::directory_iterator(temp))
        found += entry.path().filename().wstring().rfind(L"velkaris-firebird-", 0) == 0;
    return found;
}

class ServerSetupProcess : public testing::Test {
protected:
    void SetUp() override
    {
        clean_server_installation();
        scratch = fresh_scratch_directory(L"server-setup");
        program = as_typed(scratch + L"\\PROGRAM");
        instance = scratch + L"\\Firebird 2_5";
        plan_file = scratch + L"\\setup-plan.txt";
        script_file = scratch + L"\\double-script.txt";
        double_record = scratch + L"\\double-record.txt";
        setup_record = scratch + L"\\setup-record.txt";
        SetEnvironmentVariableW(L"VELKARIS_FIREBIRD_SETUP_PLAN", plan_file.c_str());
        SetEnvironmentVariableW(L"FB_DOUBLE_SCRIPT", script_file.c_str());
        SetEnvironmentVariableW(L"FB_DOUBLE_RECORD", double_record.c_str());
        plan(instance);
        script("");
    }
    void TearDown() override
    {
        for (const wchar_t* name : {L"VELKARIS_FIREBIRD_SETUP_PLAN", L"FB_DOUBLE_SCRIPT", L"FB_DOUBLE_RECORD"})
            SetEnvironmentVariableW(name, nullptr);
        clean_server_installation();
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    void plan(const std::wstring& at, bool guard = true, bool udf = true) const
    {
        write_setup_plan(plan_file, {at, FB_DOUBLE_LIBRARY, L"", guard, udf, setup_record});
    }
    void script(const std::string& text) const { write_whole_file(script_file, text); }

    std::vector<std::string> double_lines() const { return lines_of(double_record); }
    std::vector<std::string> setup_runs() const { return lines_of(setup_record); }
    std::string loaded(const std::wstring& from) const { return "loaded " + utf8(from) + "\\bin\\fbclient.dll"; }
    std::string function_library(const std::wstring& in) const { return read_whole_file(in + L"\\udf\\kr_udf.dll"); }
    static std::string payload(const wchar_t* resource)
    {
        return read_whole_file(std::wstring(VELKARIS_PAYLOAD_FILES) + L"\\" + resource);
    }
    std::string server_starts() const { return read_whole_file(instance + L"\\bin\\started.log"); }

    std::wstring scratch, program, instance, plan_file, script_file, double_record, setup_record;
};

// A server already installed, laid down as its kit leaves it: its server
// program (of its own bitness) and guard, its client library (the double),
// a udf folder holding an earlier version's kr_udf.dll and another
// program's library, and its record in the view its setup wrote.
struct ExistingServer {
    const char* name;
    const wchar_t* program; // the server program, relative to the instance
    const wchar_t* guard;
    const wchar_t* client;
    bool sixty_four_bit; // the server program's machine
    REGSAM view;
    REGSAM stale_view; // 0: none; else a record there names a folder removed by hand
};

const ExistingServer existing_servers[] = {
    {"2.5 SuperServer 64-bit", L"bin\\fbserver.exe", L"bin\\fbguard.exe", L"bin\\fbclient.dll", true, KEY_WOW64_64KEY,
     KEY_WOW64_32KEY},
    {"2.5 Classic 32-bit", L"bin\\fb_inet_server.exe", L"bin\\fbguard.exe", L"bin\\fbclient.dll", false,
     KEY_WOW64_32KEY, 0},
    {"2.5 32-bit recorded in the 64-bit view", L"bin\\fbserver.exe", L"bin\\fbguard.exe", L"bin\\fbclient.dll", false,
     KEY_WOW64_64KEY, 0},
    {"3.0 64-bit", L"firebird.exe", L"fbguard.exe", L"fbclient.dll", true, KEY_WOW64_64KEY, 0},
    {"3.0 32-bit", L"firebird.exe", L"fbguard.exe", L"fbclient.dll", false, KEY_WOW64_32KEY, KEY_WOW64_64KEY},
};

// Every file below `root`, by its path relative to it, with its bytes.
std::map<std::wstring, std::string> files_below(const fs::path& root)
{
    std::map<std::wstring, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).wstring()] = read_whole_file(entry.path().wstring());
    return files;
}

class InstalledServerProcess : public ServerSetupProcess {
protected:
    void lay_down(const ExistingServer& server, bool udf = true)
    {
        existing = scratch + L"\\Existing Firebird";
        const fs::path root(existing);
        fs::create_directories(root / L"bin");
        const wchar_t* program_file = server.sixty_four_bit ? FIREBIRD_PROGRAM_STANDIN
                                                            : OTHER_MACHINE_FIREBIRD_PROGRAM;
        fs::copy_file(program_file, root / server.program);
        fs::copy_file(program_file, root / server.guard);
        fs::copy_file(FB_DOUBLE_LIBRARY, root / server.client);
        if (udf) {
            fs::create_directories(root / L"udf");
            write_whole_file(existing + L"\\udf\\kr_udf.dll", "kr_udf.dll, stara wersja");
            write_whole_file(existing + L"\\udf\\ib_udf.dll", "cudza biblioteka");
        }
        ASSERT_TRUE(set_default_instance(existing + L"\\", server.view));
        if (server.stale_view) {
            ASSERT_TRUE(set_default_instance(L"C:\\Program Files\\Firebird\\Firebird_2_1", server.stale_view));
        }
    }
    std::string loaded_client(const ExistingServer& server) const
    {
        return "loaded " + utf8(existing) + "\\" + utf8(server.client);
    }
    Scenario installation_over_it(const Scenario& after_notice) const
    {
        return install_application(program) + Scenario{acknowledge(server_already_installed)} + after_notice +
               close_installer();
    }

    std::wstring existing;
};

class EveryInstalledServer : public InstalledServerProcess, public testing::WithParamInterface<ExistingServer> {};

// Recognised whatever its layout and view, never replaced or joined by a
// second server: it gets the function library of its own bitness, read from
// its program, over the earlier version's, and ADMINISTRATOR; nothing else of
// it is touched and nothing of it is started.
TEST_P(EveryInstalledServer, GetsItsFunctionLibraryAndAdministratorAndNothingElse)
{
    const ExistingServer& server = GetParam();
    lay_down(server);
    std::map<std::wstring, std::string> before = files_below(existing);

    expect_played(installation_over_it({acknowledge(server_installed)}));

    EXPECT_TRUE(setup_runs().empty()) << "no setup program";
    EXPECT_EQ(function_library(existing), payload(server.sixty_four_bit ? L"KR_UDF64" : L"KR_UDF"));
    before[L"udf\\kr_udf.dll"] = function_library(existing);
    EXPECT_EQ(files_below(existing), before) << "no other file written, none added";
    EXPECT_EQ(double_lines(), std::vector<std::string>{loaded_client(server)} + find_lines(trying) + add_lines() +
                                  std::vector<std::string>{"released"});
    EXPECT_EQ(default_instance_in(server.view), existing + L"\\");
}

INSTANTIATE_TEST_SUITE_P(Servers, EveryInstalledServer, testing::ValuesIn(existing_servers),
                         [](const testing::TestParamInfo<ExistingServer>& info) {
                             return case_name(info.param.name);
                         });

// ADMINISTRATOR on an installed server, which is neither started nor
// changed: when it cannot be looked up the user is told to create it.
struct AdministratorRow {
    const char* why;
    bool client_loads;
    std::string script;
    std::function<Scenario()> after_notice;
    std::function<std::vector<std::string>(const std::string& loaded)> calls;
};

std::vector<AdministratorRow> administrator_rows()
{
    return {
        {"the SYSDBA password refused", true, "isc_service_attach error " + wrong_password_error + "\n",
         [] { return Scenario{acknowledge(administrator_not_made_sure)}; },
         [](const std::string& loaded) {
             return std::vector<std::string>{loaded, attach_line(trying), "process exit"};
         }},
        {"no client library that loads", false, "", [] { return Scenario{acknowledge(administrator_not_made_sure)}; },
         [](const std::string&) { return std::vector<std::string>{}; }},
        {"ADMINISTRATOR already there", true, "isc_service_query reply " + administrator_exists + "\n",
         [] { return Scenario{}; },
         [](const std::string& loaded) {
             return std::vector<std::string>{loaded} + find_lines(trying) + std::vector<std::string>{"released"};
         }},
        {"the creation refused", true,
         "isc_service_start ok\nisc_service_start error " + user_exists_error[0] + "\n+ " + user_exists_error[1] +
             "\n+ " + user_exists_error[2] + "\n",
         [] {
             return Scenario{firebird_error(L"isc_service_start",
                                            wide(user_exists_error[0] + "\n" + user_exists_error[1] + "\n" +
                                                 user_exists_error[2])),
                             acknowledge(user_not_added)};
         },
         [](const std::string& loaded) {
             return std::vector<std::string>{loaded} + find_lines(trying) + add_lines() +
                    std::vector<std::string>{"process exit"};
         }},
    };
}

class InstalledServerAdministrator : public InstalledServerProcess,
                                     public testing::WithParamInterface<AdministratorRow> {};

TEST_P(InstalledServerAdministrator, IsLookedUpQuietlyAndNamedWhenItCannotBe)
{
    const AdministratorRow& row = GetParam();
    const ExistingServer& server = existing_servers[0];
    lay_down(server);
    if (!row.client_loads)
        write_whole_file(existing + L"\\" + server.client, "");
    script(row.script);

    expect_played(installation_over_it(row.after_notice()));

    EXPECT_EQ(double_lines(), row.calls(loaded_client(server)));
    EXPECT_EQ(function_library(existing), payload(L"KR_UDF64")) << "the library goes in first";
    EXPECT_FALSE(fs::exists(fs::path(existing) / L"bin\\started.log")) << "an installed server is never started";
}

INSTANTIATE_TEST_SUITE_P(Rows, InstalledServerAdministrator, testing::ValuesIn(administrator_rows()),
                         [](const testing::TestParamInfo<AdministratorRow>& info) {
                             return case_name(info.param.why);
                         });

// A server without a udf folder keeps no function libraries: none is
// written and nothing said of it.
TEST_F(InstalledServerProcess, WithoutAUdfFolderNoLibraryIsWritten)
{
    lay_down(existing_servers[3], false);
    expect_played(installation_over_it({acknowledge(server_installed)}));
    EXPECT_FALSE(fs::exists(fs::path(existing) / L"udf"));
    EXPECT_EQ(double_lines().size(), 9u) << "ADMINISTRATOR created";
}

// A library that cannot go in, or whose bitness the server's program does
// not tell, is named in the closing message once ADMINISTRATOR is there.
struct UnwritableRow {
    const char* why;
    bool program_of_no_machine; // the server program is no PE image
    bool directory_there;       // a directory stands where the library should go
};

class UnwritableLibraryOnAnInstalledServer : public InstalledServerProcess,
                                             public testing::WithParamInterface<UnwritableRow> {};

TEST_P(UnwritableLibraryOnAnInstalledServer, IsNamedInTheClosingMessage)
{
    const UnwritableRow& row = GetParam();
    const ExistingServer& server = existing_servers[3];
    lay_down(server);
    if (row.program_of_no_machine)
        write_whole_file(existing + L"\\" + server.program, "MZ");
    if (row.directory_there) {
        fs::remove(fs::path(existing) / L"udf\\kr_udf.dll");
        fs::create_directories(fs::path(existing) / L"udf\\kr_udf.dll");
    }
    expect_played(installation_over_it({acknowledge(L"Instalacja serwera Firebird zakończona z błędami ...\n\n"
                                                    L"Nie można zapisać pliku:\n" +
                                                    existing + L"\\udf\\kr_udf.dll")}));
    EXPECT_EQ(fs::is_directory(fs::path(existing) / L"udf\\kr_udf.dll"), row.directory_there);
    if (!row.directory_there) {
        EXPECT_EQ(function_library(existing), "kr_udf.dll, stara wersja");
    }
    EXPECT_EQ(double_lines().size(), 9u) << "ADMINISTRATOR created";
}

INSTANTIATE_TEST_SUITE_P(Rows, UnwritableLibraryOnAnInstalledServer,
                         testing::Values(UnwritableRow{"a directory in its place", false, true},
                                         UnwritableRow{"a server program of no machine", true, false}),
                         [](const testing::TestParamInfo<UnwritableRow>& info) { return case_name(info.param.why); });

// A record left by a server removed by hand names a folder that is gone:
// that is no server. The setup chosen records the new one in the view of its
// bitness, and the step reads it there, whatever the other view still says.
struct StaleRecordRow {
    const char* name;
    REGSAM stale_view;
    bool sixty_four_bit;
};

class StaleRecord : public ServerSetupProcess, public testing::WithParamInterface<StaleRecordRow> {};

TEST_P(StaleRecord, NamesNoServerAndTheNewServerIsReadWhereItsSetupRecordedIt)
{
    const StaleRecordRow& row = GetParam();
    const std::wstring stale = scratch + L"\\Firebird_2_1\\";
    ASSERT_TRUE(set_default_instance(stale, row.stale_view));

    expect_played(install_application(program) +
                  Scenario{ask_firebird(IDYES), ask_sixty_four_bit(row.sixty_four_bit ? IDYES : IDNO),
                           acknowledge(server_installed)} +
                  close_installer());

    EXPECT_EQ(setup_runs(), std::vector<std::string>{(row.sixty_four_bit ? "FIRE64 " : "FIRE ") + utf8(instance)});
    EXPECT_EQ(function_library(instance), payload(row.sixty_four_bit ? L"KR_UDF64" : L"KR_UDF"));
    EXPECT_EQ(double_lines(), std::vector<std::string>{loaded(instance)} + find_lines(trying) + add_lines() +
                                  std::vector<std::string>{"released"});
    EXPECT_EQ(default_instance_in(row.stale_view), stale) << "another server's record is not ours to change";
    EXPECT_FALSE(fs::exists(stale));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StaleRecord,
    testing::Values(StaleRecordRow{"a stale 32-bit record, the 64-bit server", KEY_WOW64_32KEY, true},
                    StaleRecordRow{"a stale 64-bit record, the 32-bit server", KEY_WOW64_64KEY, false}),
    [](const testing::TestParamInfo<StaleRecordRow>& info) { return case_name(info.param.name); });

TEST_F(ServerSetupProcess, DecliningTheServerRunsNothing)
{
    expect_played(install_application(program) + Scenario{ask_firebird(IDNO)} + close_installer());
    EXPECT_TRUE(setup_runs().empty());
    EXPECT_TRUE(double_lines().empty());
    EXPECT_EQ(default_instance_in(KEY_WOW64_64KEY), L"(no key)");
    EXPECT_TRUE(fs::exists(fs::path(program) / L"velkaris.exe")) << "the application stays installed";
}

// The whole run against a server that answers at once and lacks the user.
TEST_F(ServerSetupProcess, SixtyFourBitServerAnswersAtOnceAndGetsItsAdministrator)
{
    expect_played(install_application(program) +
                  Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(server_installed)} +
                  close_installer());

    EXPECT_EQ(setup_runs(), std::vector<std::string>{"FIRE64 " + utf8(instance)});
    EXPECT_EQ(function_library(instance), payload(L"KR_UDF64"));
    EXPECT_NE(payload(L"KR_UDF64"), payload(L"KR_UDF"));
    EXPECT_EQ(double_lines(), std::vector<std::string>{loaded(instance)} + find_lines(trying) + add_lines() +
                                  std::vector<std::string>{"released"});
    EXPECT_EQ(server_starts(), "") << "a server that answers is not started";
    EXPECT_EQ(setup_run_directories(), 0) << "the setup program and its directory are deleted";
}

// A real click at the centre of a control, through the input queue, as a
// person's mouse makes it: whether it reaches the button is the target's
// windows' affair.
void click_at(HWND dialog, int control_id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, control_id), &rect);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = LONG(((rect.left + rect.right) / 2) * 65535 / (width - 1));
        input.mi.dy = LONG(((rect.top + rect.bottom) / 2) * 65535 / (height - 1));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
    }
    inputs[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

// The user works through the setup program's own wizard for minutes: all
// that time the dialog answers (Windows would grey it out as not responding
// and offer to end it), and, disabled as under a message box, takes no click.
TEST_F(ServerSetupProcess, WhileTheSetupRunsTheDialogAnswersAndTakesNoClick)
{
    write_setup_plan(plan_file, {instance, FB_DOUBLE_LIBRARY, L"", true, true, setup_record, 8000});
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    ASSERT_TRUE(installer.started());
    expect_played(installer, install_application(program) + Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES)});
    const HWND dialog = installer.wait_for_dialog_with(IDC_INSTALL_BUTTON, state_wait_ms);
    ASSERT_TRUE(dialog);
    HWND setup = nullptr;
    ASSERT_TRUE(wait_until([&] {
        return (setup = FindWindowW(nullptr, L"Serwer Firebird 2.5.8 (64-bit) - instalacja")) != nullptr;
    }));
    const ULONGLONG setup_seen = GetTickCount64();
    // Out of the way of the dialog's buttons, so that the clicks land on them.
    ShowWindowAsync(setup, SW_MINIMIZE);
    ASSERT_TRUE(wait_until([&] { return IsIconic(setup) != 0; }));

    // Probed through the setup's 8 s and the pause after it, for as long as
    // the setup's private folder stands; the client calls after it block, as
    // they may.
    DWORD longest_answer = 0;
    int probes = 0, enabled_seen = 0;
    bool clicked = false;
    ULONGLONG setup_gone = 0;
    while (setup_run_directories() > 0) {
        ASSERT_LT(GetTickCount64() - setup_seen, 60000u) << "the setup never ended";
        const ULONGLONG sent = GetTickCount64();
        DWORD_PTR ignored = 0;
        const bool answered = SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored) != 0;
        const DWORD took = DWORD(GetTickCount64() - sent);
        // A probe sent just before the folder went can wait behind the
        // library's write and the client calls that follow, which block the
        // dialog, as they may: it says nothing of the waits, and is not
        // counted.
        if (setup_run_directories() == 0)
            break;
        ASSERT_TRUE(answered) << "no answer within 1 s, " << GetTickCount64() - setup_seen << " ms into the wait";
        longest_answer = std::max(longest_answer, took);
        ++probes;
        if (!IsWindow(setup) && !setup_gone)
            setup_gone = GetTickCount64();
        if (IsWindow(setup)) {
            enabled_seen += IsWindowEnabled(dialog) != 0;
            if (!clicked) {
                for (int button : {IDC_INSTALL_BUTTON, IDC_UNINSTALL_BUTTON, IDC_CLOSE_BUTTON})
                    click_at(dialog, button);
                clicked = true;
            }
        }
        Sleep(50); // the probes' pace
    }
    ASSERT_NE(setup_gone, 0u);
    // The setup's window goes just before its process ends; each is seen
    // within one probe's pace.
    EXPECT_GE(GetTickCount64() - setup_gone, 2900u) << "the setup program is deleted 3000 ms after its end";
    EXPECT_GE(GetTickCount64() - setup_seen, 8000u) << "the probes covered the whole setup";
    EXPECT_GT(probes, 40);
    EXPECT_LT(longest_answer, 1000u);
    EXPECT_EQ(enabled_seen, 0) << "the dialog stays disabled while the setup runs";
    printf("dialog answered %d probes over %llu ms, the slowest in %lu ms\n", probes, GetTickCount64() - setup_seen,
           longest_answer);

    // The clicks did nothing: the run goes on to its end, the setup ran once,
    // and the installer is still there to be closed.
    expect_played(installer, Scenario{acknowledge(server_installed)} + close_installer());
    EXPECT_EQ(setup_runs(), std::vector<std::string>{"FIRE64 " + utf8(instance)});
}

TEST_F(ServerSetupProcess, ThirtyTwoBitServerWithItsAdministratorAlreadyThere)
{
    script("isc_service_query reply " + administrator_exists + "\n");
    expect_played(install_application(program) +
                  Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDNO), acknowledge(server_installed)} +
                  close_installer());

    EXPECT_EQ(setup_runs(), std::vector<std::string>{"FIRE " + utf8(instance)});
    EXPECT_EQ(function_library(instance), payload(L"KR_UDF"));
    EXPECT_EQ(double_lines(),
              std::vector<std::string>{loaded(instance)} + find_lines(trying) + std::vector<std::string>{"released"})
        << "nothing created";
}

TEST_F(ServerSetupProcess, AServerThatDoesNotAnswerIsStartedThroughItsGuard)
{
    script("isc_service_attach error " + wrong_password_error + "\n");
    expect_played(install_application(program) +
                  Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(server_installed)} +
                  close_installer());

    const std::vector<std::string> first_lookup = {loaded(instance), attach_line(trying)};
    EXPECT_EQ(double_lines(), first_lookup + find_lines(starting) + add_lines() + std::vector<std::string>{"released"})
        << "the first lookup shows no error; the second runs while the window says the server is starting";
    EXPECT_EQ(server_starts(),
              "\"" + utf8(instance) + "\\bin\\fbguard.exe\"\r\n\"" + utf8(instance) + "\\bin\\fbserver.exe\"\r\n")
        << "the guard starts the server program beside it";
    const std::string bin = utf8(instance) + "\\bin\r\n";
    EXPECT_EQ(read_whole_file(instance + L"\\bin\\directory.log"), bin + bin)
        << "the guard starts in its own folder, not in the installer's, and the server where the guard stands";
}

TEST_F(ServerSetupProcess, WithoutAGuardTheStepEndsAfterOneLookup)
{
    plan(instance, false, true);
    script("isc_service_attach error " + wrong_password_error + "\n");
    expect_played(install_application(program) +
                  Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(guard_not_started)} +
                  close_installer());

    EXPECT_EQ(double_lines(), (std::vector<std::string>{loaded(instance), attach_line(trying), "process exit"}))
        << "no second lookup; the library stays loaded to the end";
}

TEST_F(ServerSetupProcess, ASecondFailedLookupShowsFirebirdsOwnError)
{
    script("isc_service_attach error " + wrong_password_error + "\nisc_service_attach error " + wrong_password_error +
           "\n");
    expect_played(install_application(program) +
                  Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES),
                           firebird_error(L"isc_service_attach", wide(wrong_password_error)),
                           acknowledge(user_not_read)} +
                  close_installer());
    EXPECT_EQ(double_lines(), (std::vector<std::string>{loaded(instance), attach_line(trying), attach_line(starting),
                                                        "process exit"}));
}

TEST_F(ServerSetupProcess, ASecondInstallationAfterAFailedCreationReusesTheLoadedLibrary)
{
    script("isc_service_start ok\nisc_service_start error " + user_exists_error[0] + "\n+ " + user_exists_error[1] +
           "\n+ " + user_exists_error[2] + "\n");
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    ASSERT_TRUE(installer.started());
    expect_played(installer, install_application(program) +
                                 Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES),
                                          firebird_error(L"isc_service_start",
                                                         wide(user_exists_error[0] + "\n" + user_exists_error[1] +
                                                              "\n" + user_exists_error[2])),
                                          acknowledge(user_not_added)});

    // The server is gone from the registry; the next setup lays down another
    // instance, whose client library must not be loaded.
    delete_firebird_keys();
    const std::wstring second = scratch + L"\\Firebird Again";
    plan(second);
    expect_played(installer,
                  update_application() +
                      Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(server_installed)} +
                      close_installer());

    EXPECT_EQ(setup_runs(), (std::vector<std::string>{"FIRE64 " + utf8(instance), "FIRE64 " + utf8(second)}));
    EXPECT_EQ(function_library(second), payload(L"KR_UDF64"));
    EXPECT_EQ(double_lines(), std::vector<std::string>{loaded(instance)} + find_lines(trying) + add_lines() +
                                  find_lines(trying) + add_lines() + std::vector<std::string>{"released"});
}

// A function library that cannot be written is not mentioned at that point
// and the step goes on to the server, but its closing message names the file
// rather than claiming success.
struct FunctionLibraryRow {
    const char* why;
    bool udf;             // the setup program makes the udf directory
    bool directory_there; // a directory stands where the library should go
};

class UnwritableFunctionLibrary : public ServerSetupProcess, public testing::WithParamInterface<FunctionLibraryRow> {};

TEST_P(UnwritableFunctionLibrary, IsNamedInTheClosingMessage)
{
    const FunctionLibraryRow& row = GetParam();
    plan(instance, true, row.udf);
    if (row.directory_there)
        fs::create_directories(fs::path(instance) / L"udf\\kr_udf.dll"); // the setup program keeps it
    expect_played(install_application(program) +
                  Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES),
                           acknowledge(L"Instalacja serwera Firebird zakończona z błędami ...\n\n"
                                       L"Nie można zapisać pliku:\n" +
                                       instance + L"\\udf\\kr_udf.dll")} +
                  close_installer());
    EXPECT_EQ(fs::exists(fs::path(instance) / L"udf"), row.udf);
    EXPECT_EQ(fs::is_directory(fs::path(instance) / L"udf\\kr_udf.dll"), row.directory_there);
    EXPECT_EQ(double_lines().size(), 9u) << "the step went on to the server and created ADMINISTRATOR";
}

INSTANTIATE_TEST_SUITE_P(Rows, UnwritableFunctionLibrary,
                         testing::Values(FunctionLibraryRow{"no udf directory", false, false},
                                         FunctionLibraryRow{"a directory in its place", true, true}),
                         [](const testing::TestParamInfo<FunctionLibraryRow>& info) {
                             return case_name(info.param.why);
                         });

// "DefaultInstance" is a path only as text: a value of another type that
// holds the bytes of a server's directory names no server, so the server
// is installed; expandable text is expanded and names the server there
// (which has no client library, so ADMINISTRATOR cannot be looked up).
class InstanceValueNotText : public ServerSetupProcess, public testing::WithParamInterface<size_t> {};

TEST_P(InstanceValueNotText, NamesNoServer)
{
    const fs::path existing = fs::path(scratch) / L"Existing";
    const OddValue odd = odd_values(existing.wstring(), L"%VELKARIS_SCRATCH%\\Existing")[GetParam()];
    const bool installed = odd.type == REG_EXPAND_SZ;
    fs::create_directories(existing / L"bin");
    write_whole_file((existing / L"bin\\fbserver.exe").wstring(), "MZ");
    SetEnvironmentVariableW(L"VELKARIS_SCRATCH", scratch.c_str());
    ASSERT_TRUE(set_default_instance_raw(odd.type, odd.bytes.data(), DWORD(odd.bytes.size()), KEY_WOW64_64KEY));
    expect_played(install_application(program) +
                  (installed
                       ? Scenario{acknowledge(server_already_installed), acknowledge(administrator_not_made_sure)}
                       : Scenario{ask_firebird(IDNO)}) +
                  close_installer());
    SetEnvironmentVariableW(L"VELKARIS_SCRATCH", nullptr);
}

// The value types' names, which no path changes.
INSTANTIATE_TEST_SUITE_P(Types, InstanceValueNotText, testing::Range(size_t(0), odd_values(L"C:", L"").size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return std::string(odd_values(L"C:", L"")[info.param].type_name);
                         });

// Polish users' folders: the installer started from a download folder in a
// profile with Polish letters, whose %TEMP% holds the setup program's own
// folder, installs into a program directory and a Firebird instance with
// Polish letters; velkaris.cfg holds the directory in code page 1250.
TEST_F(ServerSetupProcess, PolishLettersInEveryFolderOfAServerInstallation)
{
    const fs::path profile = fs::path(scratch) / L"Users\\Łukasz";
    const fs::path download = profile / L"Pobrane";
    const fs::path temp = profile / L"AppData\\Local\\Temp";
    fs::create_directories(download);
    fs::create_directories(temp);
    fs::copy_file(VELKARIS_SETUP_EXE, download / L"velkaris-setup.exe");
    program = as_typed(scratch + L"\\Kadry i Płace");
    instance = scratch + L"\\Firebird Żółw 2_5";
    plan(instance);
    {
        wchar_t own_temp[MAX_PATH] = {};
        GetEnvironmentVariableW(L"TEMP", own_temp, MAX_PATH);
        for (const wchar_t* name : {L"TEMP", L"TMP"})
            SetEnvironmentVariableW(name, temp.c_str());
        DrivenProcess installer((download / L"velkaris-setup.exe").c_str());
        for (const wchar_t* name : {L"TEMP", L"TMP"})
            SetEnvironmentVariableW(name, own_temp);
        ASSERT_TRUE(installer.started());
        expect_played(installer,
                      install_application(program) +
                          Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(server_installed)} +
                          close_installer());
    }
    EXPECT_EQ(setup_runs(), std::vector<std::string>{"FIRE64 " + utf8(instance)});
    EXPECT_EQ(function_library(instance), payload(L"KR_UDF64"));
    EXPECT_EQ(double_lines(), std::vector<std::string>{loaded(instance)} + find_lines(trying) + add_lines() +
                                  std::vector<std::string>{"released"});
    EXPECT_TRUE(fs::is_empty(temp)) << "the setup program's folder is deleted";

    const std::string configuration = read_whole_file(program + L"\\velkaris.cfg");
    ASSERT_EQ(configuration.size(), 4096u);
    EXPECT_STREQ(configuration.c_str(), "localhost:");
    // The scratch path is ASCII; the Polish part is written out: Ł is 0xA3.
    EXPECT_EQ(std::string(configuration.c_str() + 256), "localhost:" + ansi(as_typed(scratch)) +
                                                            "\\KADRY I P\xA3"
                                                            "ACE");
}

// ---- The setup program's private folder -------------------------------------

std::wstring from_utf8(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), int(wide.size()));
    wide.resize(size_t(units));
    return wide;
}

// The host's name of a Wine path.
std::string unix_name(const std::wstring& path)
{
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto convert =
        reinterpret_cast<UnixName>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"),
                                                                          "wine_get_unix_file_name")));
    char* name = convert ? convert(path.c_str()) : nullptr;
    const std::string result = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string host_quoted(const std::wstring& path) { return "'" + unix_name(path) + "'"; }

// Installations whose %TEMP% is a folder of the test's: someone else's files
// beside it, in "foreign", which no deletion of the installer may reach.
class SetupFolder : public ServerSetupProcess {
protected:
    void SetUp() override
    {
        ServerSetupProcess::SetUp();
        temp = scratch + L"\\Temp";
        foreign = scratch + L"\\foreign";
        fs::create_directories(temp);
        fs::create_directories(foreign);
        for (const wchar_t* name : {L"firebird.exe", L"cudzy.txt"})
            write_whole_file(foreign + L"\\" + name, "cudzy plik");
    }
    void TearDown() override
    {
        // The links go host-side, as they came, before anything is deleted.
        EXPECT_TRUE(host_shell("find " + host_quoted(scratch) + " -type l -delete"));
        ServerSetupProcess::TearDown();
    }
    // Runs `command` in the host's shell, where the links are laid: Wine
    // cannot make them, and it ignores sharing for what the host renames.
    // Wine gives no handle of a host process, so the command's end is seen
    // by the mark it leaves.
    bool host_shell(const std::string& command) const
    {
        const std::wstring done = scratch + L"\\host-shell-done";
        std::wstring line = L"/bin/sh -c \"" + from_utf8(command + " && touch " + host_quoted(done)) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return false;
        for (HANDLE handle : {process.hThread, process.hProcess})
            if (handle)
                CloseHandle(handle);
        const bool ended = wait_until([&] { return fs::exists(done); });
        DeleteFileW(done.c_str());
        return ended;
    }
    // The installer, with TEMP and TMP naming `temp`.
    std::unique_ptr<DrivenProcess> start_installer() const
    {
        wchar_t own_temp[MAX_PATH] = {};
        GetEnvironmentVariableW(L"TEMP", own_temp, MAX_PATH);
        for (const wchar_t* name : {L"TEMP", L"TMP"})
            SetEnvironmentVariableW(name, temp.c_str());
        auto installer = std::make_unique<DrivenProcess>(VELKARIS_SETUP_EXE);
        for (const wchar_t* name : {L"TEMP", L"TMP"})
            SetEnvironmentVariableW(name, own_temp);
        return installer;
    }
    void expect_foreign_files_whole() const
    {
        for (const wchar_t* name : {L"firebird.exe", L"cudzy.txt"})
            EXPECT_EQ(read_whole_file(foreign + L"\\" + name), "cudzy plik") << utf8(name);
    }
    // The folders named like the setup program's in `temp`.
    std::vector<fs::path> setup_folders() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(temp))
            if (entry.path().filename().wstring().rfind(L"velkaris-firebird-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    std::wstring temp, foreign;
};

// While the setup program runs, its folder and its file are held: nothing
// renames or deletes the folder, nothing writes or deletes the program.
// Then the host puts a link to someone else's folder in the folder's place
// (Wine lets the host rename what Windows programs hold): the clean-up
// deletes through the handles it holds, so nothing behind the link goes.
TEST_F(SetupFolder, TheFolderIsHeldAndItsCleanUpFollowsNoLinkPutInItsPlace)
{
    write_setup_plan(plan_file, {instance, FB_DOUBLE_LIBRARY, L"", true, true, setup_record, 600000});
    const auto installer = start_installer();
    ASSERT_TRUE(installer->started());
    expect_played(*installer, install_application(program) + Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES)});
    HWND setup = nullptr;
    ASSERT_TRUE(wait_until([&] {
        return (setup = FindWindowW(nullptr, L"Serwer Firebird 2.5.8 (64-bit) - instalacja")) != nullptr;
    }));
    const std::vector<fs::path> folders = setup_folders();
    ASSERT_EQ(folders.size(), 1u);
    const std::wstring folder = folders[0].wstring(), program_file = folder + L"\\firebird.exe";

    EXPECT_FALSE(MoveFileExW(folder.c_str(), (folder + L"-moved").c_str(), 0)) << "renamed while held";
    EXPECT_FALSE(RemoveDirectoryW(folder.c_str()));
    EXPECT_FALSE(ScopedFile(CreateFileW(program_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr)))
        << "opened for writing while held";
    EXPECT_FALSE(DeleteFileW(program_file.c_str()));
    EXPECT_TRUE(ScopedFile(CreateFileW(program_file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr)))
        << "readers are let in, as the program's start is";

    ASSERT_TRUE(host_shell("mv " + host_quoted(folder) + " " + host_quoted(folder + L"-moved") + " && ln -s " +
                           host_quoted(foreign) + " " + host_quoted(folder)));
    PostMessageW(setup, WM_CLOSE, 0, 0);
    expect_played(*installer, Scenario{acknowledge(server_installed)} + close_installer());

    expect_foreign_files_whole();
    EXPECT_EQ(setup_runs(), std::vector<std::string>{"FIRE64 " + utf8(instance)});
}

// Folders that earlier runs left behind go at the start of the step, files
// and all; a link named like one is never followed.
TEST_F(SetupFolder, FoldersLeftByEarlierRunsGoAndALinkNamedLikeOneIsNotFollowed)
{
    const std::wstring left = temp + L"\\velkaris-firebird-7-8-9-0";
    fs::create_directories(left);
    for (const wchar_t* name : {L"firebird.exe", L"firebird.exe.tmp"})
        write_whole_file(left + L"\\" + name, "MZ");
    const std::wstring link = temp + L"\\velkaris-firebird-1-2-3-0";
    ASSERT_TRUE(host_shell("ln -s " + host_quoted(foreign) + " " + host_quoted(link)));

    const auto installer = start_installer();
    ASSERT_TRUE(installer->started());
    expect_played(*installer,
                  install_application(program) +
                      Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(server_installed)} +
                      close_installer());

    EXPECT_FALSE(fs::exists(left));
    const DWORD attributes = GetFileAttributesW(link.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        << "the link itself stays";
    expect_foreign_files_whole();
    EXPECT_EQ(setup_folders().size(), 1u) << "nothing else left";
}

// A temporary drive with no room left: the setup program cannot be written
// whole, so the step stops with its warning and starts nothing.
class SetupFolderOnPreparedDrive : public ServerSetupProcess {
protected:
    void TearDown() override
    {
        ServerSetupProcess::TearDown();
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(drive, ignored))
            fs::remove_all(entry.path(), ignored);
    }
    const std::wstring drive = VELKARIS_TEST_DRIVE L"\\";
};

TEST_F(SetupFolderOnPreparedDrive, AFullTemporaryDriveStopsTheStepBeforeAnythingStarts)
{
    {
        ScopedFile taken(CreateFileW((drive + L"zajete.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(taken) << "the test_drives fixture gives Wine the drive";
        const std::vector<char> zeros(4096, 0);
        DWORD written = 0;
        while (WriteFile(taken.get(), zeros.data(), DWORD(zeros.size()), &written, nullptr) && written != 0) {
        }
    }
    ULARGE_INTEGER available{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(drive.c_str(), &available, nullptr, nullptr));
    ASSERT_EQ(available.QuadPart, 0u);

    wchar_t own_temp[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TEMP", own_temp, MAX_PATH);
    for (const wchar_t* name : {L"TEMP", L"TMP"})
        SetEnvironmentVariableW(name, drive.c_str());
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    for (const wchar_t* name : {L"TEMP", L"TMP"})
        SetEnvironmentVariableW(name, own_temp);
    ASSERT_TRUE(installer.started());
    expect_played(installer, install_application(program) +
                                 Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES),
                                          acknowledge(L"Nie można uruchomić \"firebird.exe\" !!!")} +
                                 close_installer());

    EXPECT_TRUE(setup_runs().empty()) << "no setup program ran";
    EXPECT_TRUE(double_lines().empty()) << "the step went no further";
    for (const auto& entry : fs::directory_iterator(drive))
        EXPECT_EQ(entry.path().filename(), L"zajete.bin") << "left on the drive";
}

// The wait window of the process.
struct WaitWindowSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK find_wait_window(HWND window, LPARAM lparam)
{
    auto* search = reinterpret_cast<WaitWindowSearch*>(lparam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !is_wait_window(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

// Read without a message: the installer's thread is blocked meanwhile.
std::wstring stored_text(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

RECT rect_in(HWND window, HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// During the 5-second wait after the guard's start the window shows its line:
// inside the line there is text, while the never-set second line shows
// nothing but the window's plain face.
TEST_F(ServerSetupProcess, TheWaitWindowShowsItsLineWhileTheInstallerWaits)
{
    script("isc_service_attach error " + wrong_password_error + "\n");
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    ASSERT_TRUE(installer.started());
    expect_played(installer, install_application(program) + Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES)});

    HWND wait_window = nullptr;
    for (int tries = 0; tries < 600 && !wait_window; ++tries) {
        WaitWindowSearch search{installer.id(), nullptr};
        EnumWindows(find_wait_window, reinterpret_cast<LPARAM>(&search));
        if (search.found &&
            stored_text(GetDlgItem(search.found, IDC_WAIT_LINE)) == L"Uruchamianie serwera Firebird ...")
            wait_window = search.found;
        else
            Sleep(50);
    }
    ASSERT_NE(wait_window, nullptr) << "no wait window saying that the server is starting";

    // The screen is read until it shows the line, for as long as the wait
    // lasts; a capture counts only when the line still read so after it.
    HWND line = GetDlgItem(wait_window, IDC_WAIT_LINE);
    const RECT line_area = rect_in(wait_window, line);
    const RECT empty_area = rect_in(wait_window, GetDlgItem(wait_window, IDC_WAIT_SECOND_LINE));
    const auto shows_text = [&](const Capture& shown) {
        std::set<COLORREF> face;
        for (int y = empty_area.top; y < empty_area.bottom; ++y)
            for (int x = empty_area.left; x < empty_area.right; ++x)
                face.insert(shown.at(x, y));
        if (face.size() != 1)
            return false; // not even the empty line is drawn
        int ink = 0;
        for (int y = line_area.top; y < line_area.bottom; ++y)
            for (int x = line_area.left; x < line_area.right; ++x)
                ink += shown.at(x, y) != *face.begin();
        return ink > 50;
    };
    Capture shown;
    bool drawn = false;
    while (!drawn && stored_text(line) == L"Uruchamianie serwera Firebird ...") {
        shown = capture_client_now(wait_window);
        drawn = !shown.empty() && shows_text(shown) && stored_text(line) == L"Uruchamianie serwera Firebird ...";
        if (!drawn)
            Sleep(50);
    }
    save_png(shown, std::wstring(VELKARIS_TEST_SCREENSHOTS) + L"\\wait-window-starting.png");
    EXPECT_TRUE(drawn) << "the line stayed unpainted through the wait";

    expect_played(installer, Scenario{acknowledge(server_installed)} + close_installer());
}

// A copy of the installer in a download folder, beside libraries of ours
// under the names that shell, COM and the common controls load by name: a
// whole server installation and a removal load none of them. The test runs
// with Wine told to take dwmapi, propsys, cryptbase, userenv and secur32
// from the disk first, as Windows does, so that a load of one of them by name
// would find the planted one unless the search is restricted. Wine's own
// libraries load version.dll while the process is being set up and
// uxtheme.dll through their delayed imports, which do not follow the
// restriction under Wine, so those two keep Wine's builtin-first order here;
// the restriction itself is tested in library_search_tests.
TEST_F(ServerSetupProcess, LibrariesPlantedBesideTheInstallerAreNeverLoaded)
{
    const fs::path download = fs::path(scratch) / L"Pobrane";
    fs::create_directories(download);
    fs::copy_file(VELKARIS_SETUP_EXE, download / L"velkaris-setup.exe");
    for (const wchar_t* name : {L"version.dll", L"uxtheme.dll", L"dwmapi.dll", L"propsys.dll", L"cryptbase.dll",
                                L"userenv.dll", L"secur32.dll"})
        fs::copy_file(fs::path(PLANTED_LIBRARIES) / name, download / name);
    const std::wstring marks = scratch + L"\\planted.txt";
    SetEnvironmentVariableW(L"VELKARIS_PLANTED_MARKS", marks.c_str());
    {
        DrivenProcess installer((download / L"velkaris-setup.exe").c_str());
        SetEnvironmentVariableW(L"VELKARIS_PLANTED_MARKS", nullptr);
        ASSERT_TRUE(installer.started());
        expect_played(installer,
                      install_application(program) +
                          Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(server_installed)} +
                          removal({IDNO}, expected_texts::removal_done) + close_installer());
    }
    EXPECT_EQ(setup_runs().size(), 1u) << "the whole server installation ran";
    EXPECT_FALSE(fs::exists(fs::path(program) / L"velkaris.exe")) << "and the removal";
    EXPECT_EQ(read_whole_file(marks), "") << "loaded from beside the installer";
}

} // namespace
