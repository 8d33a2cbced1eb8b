// The installer ended at each of its changes in turn, in every flow: a first
// installation and an update of each kind, an update that changes the kind,
// an installation beside the recorded one, the server kind's Firebird step
// against the run's own Firebird server, and removals (keeping or deleting
// the company database, a client workstation's, and one run again after a
// removal ended part-way). After every ended run, each file, link and the
// record must be absent, whole as before, or whole as the unbroken run
// leaves it; then the next run of the same flow must leave exactly what an
// unbroken run leaves, and after a removal the next installation must work.
//
// The ended runs are the installer variant that ends itself at the change
// chosen by its environment (change_ending.h); every other run is the
// shipped installer.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/driver/scenario.h"
#include "common/expected/expected_installation.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "common/expected/server_setup_scenarios.h"
#include "common/harness/case_names.h"
#include "common/machine/disk_view.h"
#include "common/machine/firebird_registry.h"
#include "common/machine/installation_traces.h"
#include "common/machine/registry_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/server_installation.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "resources/dialog_ids.h"
#include "support/scoped.h"
#include "test_server.h"

#include "change_ending.h"

using namespace expected_texts;
namespace fs = std::filesystem;

namespace {

// ---- What an installation is on this machine --------------------------------

// Every file below `directory`, by path relative to it, with its bytes; the
// folders go to `folders` when given.
std::map<std::wstring, std::string> files_below(const std::wstring& directory,
                                                std::set<std::wstring>* folders = nullptr)
{
    std::map<std::wstring, std::string> files;
    for (const std::wstring& path : directory_tree(directory)) {
        const fs::path full = fs::path(directory) / path;
        if (!fs::is_directory(full))
            files[path] = read_whole_file(full);
        else if (folders)
            folders->insert(path);
    }
    return files;
}

// The Firebird server's side of a server-kind installation: the instance
// folder the setup program made, its record, the function library in it,
// ADMINISTRATOR on the server, and the folders the setup program runs from.
struct ServerSide {
    std::map<std::wstring, std::string> instance; // by path relative to the instance folder
    std::wstring default_instance;                // as the 64-bit view holds it
    bool administrator = false;
    std::map<std::wstring, std::string> setup_folders; // "<folder>\<file>" in the temporary folder
};

// Everything of an installation that a run can change: the program
// directory's files (by path relative to it) and folders, the link files and
// the group folder, the record's values, another installation's files beside
// it, and the server's side.
struct Installation {
    bool directory = false;
    std::map<std::wstring, std::string> files;
    std::set<std::wstring> folders;
    std::map<std::wstring, std::string> links; // full path: bytes
    bool group = false;
    bool record = false;                 // the key, with or without values
    std::optional<std::wstring> katalog; // its directory value
    std::optional<StoredValue> password;
    std::map<std::wstring, std::string> beside; // the installation in the other directory
    std::optional<ServerSide> server;           // for the flows with the Firebird step
};

std::vector<std::wstring> link_paths()
{
    return {desktop_link(), group_folder() + L"\\Zodov a Zaded.lnk", group_folder() + L"\\Pomoc.lnk"};
}

// The stand-in Firebird setup program's plan (server_installation.h).
constexpr const wchar_t* setup_plan_variable = L"VELKARIS_FIREBIRD_SETUP_PLAN";

// The setup program's private folders under the temporary folder.
constexpr const wchar_t* setup_folder_prefix = L"velkaris-firebird-";

std::vector<fs::path> setup_folders()
{
    wchar_t temporary[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temporary);
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary, ignored))
        if (entry.path().filename().wstring().rfind(setup_folder_prefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}

bool has_administrator()
{
    std::string listing;
    const std::vector<ListedUser> users = list_server_users(listing);
    EXPECT_FALSE(users.empty()) << "isql-fb could not list the users:\n" << listing;
    for (const ListedUser& user : users)
        if (user.name == "ADMINISTRATOR")
            return true;
    return false;
}

ServerSide read_server_side(const std::wstring& instance)
{
    ServerSide side;
    side.instance = files_below(instance);
    side.default_instance = default_instance_in(KEY_WOW64_64KEY);
    side.administrator = has_administrator();
    for (const fs::path& folder : setup_folders()) {
        side.setup_folders[folder.filename().wstring()] = "";
        for (const auto& [path, bytes] : files_below(folder.wstring()))
            side.setup_folders[folder.filename().wstring() + L"\\" + path] = bytes;
    }
    return side;
}

// Whether the installer takes the Firebird server as installed: its record
// names a folder with a server program.
bool server_present(const ServerSide& side)
{
    return side.default_instance.rfind(L"(", 0) != 0 && side.instance.count(L"bin\\fbserver.exe");
}

// Where an installation stands: the program directory, the one beside it,
// and the server's instance folder.
struct Places {
    std::wstring directory, beside, instance;
    bool firebird = false;
};

Installation read_installation(const Places& places)
{
    Installation found;
    const std::wstring& directory = places.directory;
    found.directory = exists(directory);
    found.files = files_below(directory, &found.folders);
    for (const std::wstring& link : link_paths())
        if (exists(link))
            found.links[link] = read_whole_file(link);
    found.group = exists(group_folder());
    found.record = key_exists(record_key);
    if (stored_value(record_key, L"Katalog"))
        found.katalog = value_text(record_key, L"Katalog");
    found.password = stored_value(record_key, L"Password");
    if (!places.beside.empty())
        found.beside = files_below(places.beside);
    if (places.firebird)
        found.server = read_server_side(places.instance);
    return found;
}

void write_record(const std::wstring& katalog, const std::optional<StoredValue>& password)
{
    ScopedKey record;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, record_key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, record.out(),
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(record.get(), L"Katalog", 0, REG_SZ, reinterpret_cast<const BYTE*>(katalog.c_str()),
                   DWORD((katalog.size() + 1) * sizeof(wchar_t)));
    if (password)
        RegSetValueExW(record.get(), L"Password", 0, password->type, password->bytes.data(),
                       DWORD(password->bytes.size()));
}

// Lays the files down as `files` describes them under `directory`, after
// removing whatever stood there.
void lay_files(const std::wstring& directory, const std::map<std::wstring, std::string>& files, bool make_directory)
{
    std::error_code ignored;
    fs::remove_all(directory, ignored);
    if (make_directory)
        fs::create_directories(directory);
    for (const auto& [path, bytes] : files)
        ASSERT_TRUE(write_whole_file(fs::path(directory) / path, bytes)) << fs::path(path).string();
}

// The server as the Firebird flows start: no instance, no record of one, no
// setup folder, and no ADMINISTRATOR.
void clear_server_side(const std::wstring& instance)
{
    delete_firebird_keys();
    std::error_code ignored;
    fs::remove_all(instance, ignored);
    for (const fs::path& folder : setup_folders())
        fs::remove_all(folder, ignored);
    if (has_administrator()) {
        ASSERT_EQ(reset_test_server(VELKARIS_SYSDBA_PASSWORD_TEXT, true), "");
    }
}

// Puts the machine in the state `wanted` describes, whatever stood there.
void lay_down(const Installation& wanted, const Places& places)
{
    remove_installation_traces();
    if (places.firebird)
        clear_server_side(places.instance);
    if (!places.beside.empty())
        lay_files(places.beside, wanted.beside, !wanted.beside.empty());
    lay_files(places.directory, {}, wanted.directory);
    for (const std::wstring& folder : wanted.folders)
        fs::create_directories(fs::path(places.directory) / folder);
    for (const auto& [path, bytes] : wanted.files)
        ASSERT_TRUE(write_whole_file(fs::path(places.directory) / path, bytes)) << fs::path(path).string();
    if (wanted.group)
        fs::create_directories(group_folder());
    for (const auto& [path, bytes] : wanted.links)
        ASSERT_TRUE(write_whole_file(path, bytes)) << fs::path(path).string();
    if (wanted.katalog)
        write_record(*wanted.katalog, wanted.password);
}

// Whether the installer takes the recorded installation as one to update:
// the record names the directory and a file of it is there (a record is
// written only after every file).
bool updates(const Installation& state, const std::wstring& directory)
{
    if (state.katalog != directory)
        return false;
    for (const auto& [path, bytes] : state.files)
        if (path != L"velkaris.cfg.bak" && fs::path(path).filename().wstring()[0] != L'~')
            return true;
    return false;
}

// ---- The flows ---------------------------------------------------------------

// What a flow does, and so what the machine holds when it starts.
enum class FlowKind {
    install,         // nothing there
    install_beside,  // an installation recorded in another directory, kept
    update,          // an installation of an older version, settings changed
    removal,         // an installation holding the company's data
    retried_removal, // what a removal ended part-way left of one
};

struct SweepFlow {
    const char* name;
    FlowKind flow;
    const InstallKind* kind;      // what the run installs or removes
    const InstallKind* installed; // the kind there before the run, when not the run's own
    bool delete_database;         // a removal's two answers
    bool firebird;                // the server kind's Firebird question answered Yes
};

bool removes(const SweepFlow& flow)
{
    return flow.flow == FlowKind::removal || flow.flow == FlowKind::retried_removal;
}

const InstallKind& installed_kind(const SweepFlow& flow) { return flow.installed ? *flow.installed : *flow.kind; }

const SweepFlow sweep_flows[] = {
    {"install test", FlowKind::install, &test_kind, nullptr, false, false},
    {"update test", FlowKind::update, &test_kind, nullptr, false, false},
    {"removal keeping the database", FlowKind::removal, &test_kind, nullptr, false, false},
    {"install server", FlowKind::install, &server_kind, nullptr, false, false},
    {"install client", FlowKind::install, &client_kind, nullptr, false, false},
    {"update server", FlowKind::update, &server_kind, nullptr, false, false},
    {"update client", FlowKind::update, &client_kind, nullptr, false, false},
    {"removal deleting the database", FlowKind::removal, &server_kind, nullptr, true, false},
    {"removal client", FlowKind::removal, &client_kind, nullptr, false, false},
    {"retried removal", FlowKind::retried_removal, &test_kind, nullptr, false, false},
    {"install beside the recorded one", FlowKind::install_beside, &client_kind, &server_kind, false, false},
    {"update test to server", FlowKind::update, &server_kind, &test_kind, false, false},
    {"install server with Firebird", FlowKind::install, &server_kind, nullptr, false, true},
};

// A first installation of the kind, as a flow.
SweepFlow installation_of(const InstallKind& kind)
{
    return {"installation", FlowKind::install, &kind, nullptr, false, false};
}

void PrintTo(const SweepFlow& flow, std::ostream* out) { *out << flow.name; }

bool large_work_area()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area.right - area.left >= 1200 && area.bottom - area.top >= 720;
}

const std::string company_data = "dane kadrowo-płacowe firmy, których nic nie może zmienić";

// The server kind's Firebird step as the person goes through it: No to its
// question, or Yes to it and to the 64-bit server; a server installed
// already (a run ended after its setup) is said to be, and gets
// ADMINISTRATOR when it lacks it.
Scenario firebird_steps(const SweepFlow& flow, const Installation& state)
{
    if (!flow.firebird)
        return {owned_box(firebird_question, yes_no, IDNO)};
    if (!server_present(*state.server))
        return {ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(server_installed)};
    if (state.server->administrator)
        return {acknowledge(server_already_installed)};
    return {acknowledge(server_already_installed), acknowledge(server_installed)};
}

// What a person does for the flow, from the state the machine is in. A
// removal is asked for while the record is there (it goes last); without
// it there is nothing left to remove and no run. An installation into
// another directory than the recorded one is told of the one it leaves
// behind, after the install question (and the test kind's).
Scenario flow_scenario(const SweepFlow& flow, const std::wstring& directory, const Installation& state)
{
    if (!removes(flow)) {
        const bool update = updates(state, directory);
        Scenario steps = installation(directory, *flow.kind, update, success_both, state.directory);
        if (!update && state.katalog && *state.katalog != directory) {
            const size_t after_questions = steps.size() - (state.directory ? 2 : 1);
            steps.insert(steps.begin() + after_questions,
                         owned_box(installed_elsewhere(*state.katalog), yes_no, IDYES));
        }
        if (flow.kind->type == INSTALL_SERVER)
            steps = steps + firebird_steps(flow, state);
        return steps + close_installer();
    }
    if (!state.record)
        return {};
    std::vector<int> answers;
    if (state.files.count(L"firma.fdb"))
        answers = flow.delete_database ? std::vector<int>{IDYES, IDYES} : std::vector<int>{IDNO};
    return removal(answers, removal_done) + close_installer();
}

class CrashSweep : public testing::TestWithParam<SweepFlow> {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        remove_installation_traces();
        scratch = fresh_scratch_directory(L"crash-sweep");
        // Short, as every run types it: on the prefix's own drive.
        places.directory = as_typed(L"C:\\Kadry i Płace");
        if (GetParam().flow == FlowKind::install_beside)
            places.beside = as_typed(L"C:\\Kadry i Płace dawne");
        change_log = scratch + L"\\changes.log";
        if (GetParam().firebird)
            prepare_server();
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(end_at_change_variable, nullptr);
        SetEnvironmentVariableW(change_log_variable, nullptr);
        SetEnvironmentVariableW(setup_plan_variable, nullptr);
        remove_installation_traces();
        if (places.firebird)
            clear_server_side(places.instance);
        std::error_code ignored;
        fs::remove_all(places.directory, ignored);
        if (!places.beside.empty())
            fs::remove_all(places.beside, ignored);
        fs::remove_all(scratch, ignored);
    }

    // The run's own Firebird server, reached through the bridge client
    // library that the stand-in setup program lays down as the instance's
    // bin\fbclient.dll; its guard has the test server started.
    void prepare_server()
    {
        ASSERT_TRUE(connect_to_test_server(FIREBIRD_SERVER_DIR))
            << "no test server: the fixture firebird_server_setup must run first";
        places.firebird = true;
        places.instance = scratch + L"\\Firebird 2_5";
        const std::wstring plan_file = scratch + L"\\setup-plan.txt";
        SetupPlan setup;
        setup.instance = places.instance;
        setup.client = FB_BRIDGE_CLIENT;
        setup.server = FB_BRIDGE_SERVER_START;
        write_setup_plan(plan_file, setup);
        SetEnvironmentVariableW(setup_plan_variable, plan_file.c_str());
        ASSERT_EQ(reset_test_server(VELKARIS_SYSDBA_PASSWORD_TEXT, true), "");
    }

    Installation read() const { return read_installation(places); }

    // Plays `flow` against `executable` from the state the machine is in,
    // in `directory`, and gives its exit code; a run that is not to be
    // ended must pass.
    DWORD run_in(const std::wstring& directory, const SweepFlow& flow, const wchar_t* executable, bool may_end)
    {
        const Scenario steps = flow_scenario(flow, directory, read());
        if (steps.empty())
            return 0;
        DrivenProcess installer(executable);
        EXPECT_TRUE(installer.started());
        const ScenarioRun played = play_scenario(installer, steps);
        const std::optional<DWORD> code = installer.wait_exit(state_wait_ms);
        EXPECT_TRUE(code) << "the installer did not end";
        if (!may_end || code != DWORD(ended_at_change_exit)) {
            EXPECT_TRUE(played.passed) << played.report();
        }
        return code.value_or(0);
    }
    DWORD run(const SweepFlow& flow, const wchar_t* executable, bool may_end)
    {
        return run_in(places.directory, flow, executable, may_end);
    }

    // Runs `flow` with the variant, ended at change `point` (0: not ended),
    // noting its changes in the log; gives the exit code.
    DWORD run_variant(const SweepFlow& flow, size_t point)
    {
        DeleteFileW(change_log.c_str());
        SetEnvironmentVariableW(change_log_variable, change_log.c_str());
        if (point)
            SetEnvironmentVariableW(end_at_change_variable, std::to_wstring(point).c_str());
        const DWORD code = run(flow, VELKARIS_SETUP_ENDING_EXE, point != 0);
        SetEnvironmentVariableW(end_at_change_variable, nullptr);
        return code;
    }

    // The changes the variant noted, one a line; the setup program's folder,
    // named after its run's process and time, by its prefix only.
    std::vector<std::string> noted_changes() const
    {
        const std::regex run_folder("velkaris-firebird-[0-9]+-[0-9]+-[0-9]+");
        std::vector<std::string> lines;
        std::istringstream text(read_whole_file(change_log));
        for (std::string line; std::getline(text, line);)
            lines.push_back(std::regex_replace(line, run_folder, "velkaris-firebird-(run)"));
        return lines;
    }

    // The installation the shipped installer leaves for the kind in
    // `directory`, holding the company's own data.
    Installation installed_by_unbroken_run(const InstallKind& kind, const std::wstring& directory)
    {
        lay_down({}, places);
        EXPECT_EQ(run_in(directory, installation_of(kind), VELKARIS_SETUP_EXE, false), 0u);
        Installation installed = read();
        for (auto* files : {&installed.files, &installed.beside})
            if (files->count(L"firma.fdb"))
                (*files)[L"firma.fdb"] = company_data;
        return installed;
    }

    // The state the flow starts from: nothing, or an installation of the
    // kind holding the company's own data: in the other directory for an
    // installation beside it, for an update with files of an older version
    // and the application's own settings, and for a retried removal as a
    // removal ended once velkaris.exe is gone leaves it.
    Installation start_state()
    {
        const SweepFlow& flow = GetParam();
        if (flow.flow == FlowKind::install)
            return {};
        if (flow.flow == FlowKind::install_beside)
            return installed_by_unbroken_run(installed_kind(flow), places.beside);
        Installation start = installed_by_unbroken_run(installed_kind(flow), places.directory);
        if (flow.flow == FlowKind::update) {
            for (auto& [path, bytes] : start.files) {
                if (path == L"velkaris.cfg")
                    bytes[600] ^= 1; // a setting the application changed
                else if (path != L"firma.fdb")
                    bytes = "stara wersja " + utf8(path);
            }
        }
        if (flow.flow == FlowKind::retried_removal)
            return removal_ended_after_velkaris_exe(start);
        return start;
    }

    // What a removal of `installed` leaves when it is ended at its next
    // change after the one that deletes velkaris.exe: the record and the
    // links are still there, the application is not.
    Installation removal_ended_after_velkaris_exe(const Installation& installed)
    {
        const SweepFlow removal_flow{"removal", FlowKind::removal, GetParam().kind, nullptr, false, false};
        lay_down(installed, places);
        EXPECT_EQ(run_variant(removal_flow, 0), 0u);
        const std::vector<std::string> changes = noted_changes();
        size_t deletion = 0;
        while (deletion < changes.size() && changes[deletion].find("velkaris.exe") == std::string::npos)
            ++deletion;
        EXPECT_LT(deletion + 1, changes.size()) << "no change after velkaris.exe's deletion";
        lay_down(installed, places);
        // Changes are numbered from 1: the deletion's number is deletion + 1.
        EXPECT_EQ(run_variant(removal_flow, deletion + 2), DWORD(ended_at_change_exit));
        const Installation left = read();
        EXPECT_TRUE(!left.files.count(L"velkaris.exe") && left.record && !left.links.empty())
            << "velkaris.exe gone, the record and the links kept";
        return left;
    }

    void expect_unbroken_end(const Installation& start, const Installation& end) const;
    void expect_ended_state_whole(const Installation& start, const Installation& end, const Installation& now,
                                  const std::string& point) const;
    void expect_same(const Installation& expected, const Installation& now, const std::string& point) const;

    std::wstring scratch, change_log;
    Places places;
};

// What an unbroken run of the flow leaves, against the hand-written
// expectations.
void CrashSweep::expect_unbroken_end(const Installation& start, const Installation& end) const
{
    const SweepFlow& flow = GetParam();
    const InstallType kind = flow.kind->type;
    const std::wstring& directory = places.directory;
    EXPECT_TRUE(end.beside == start.beside) << "the installation in the other directory is never touched";
    if (removes(flow)) {
        const bool keeps = start.files.count(L"firma.fdb") && !flow.delete_database;
        EXPECT_EQ(end.directory, keeps);
        std::set<std::wstring> left;
        for (const auto& [path, bytes] : end.files)
            left.insert(path);
        EXPECT_EQ(left, keeps ? std::set<std::wstring>{L"firma.fdb"} : std::set<std::wstring>{});
        if (keeps) {
            EXPECT_TRUE(end.files.at(L"firma.fdb") == company_data);
        }
        EXPECT_TRUE(end.folders.empty());
        EXPECT_TRUE(end.links.empty());
        EXPECT_FALSE(end.group);
        EXPECT_FALSE(end.record);
        return;
    }
    // An update keeps a copy of settings the application changed, and
    // leaves the files of another kind as they were.
    const bool settings_kept = flow.flow == FlowKind::update && start.files.count(L"velkaris.cfg");
    std::set<std::wstring> tree = expected_tree(kind, settings_kept);
    for (const auto& [path, bytes] : start.files)
        tree.insert(path);
    for (const std::wstring& folder : start.folders)
        tree.insert(folder);
    EXPECT_EQ(directory_tree(directory), tree);
    std::set<std::wstring> written;
    for (const ExpectedFile& expected : expected_files(kind)) {
        written.insert(expected.path);
        const std::string& bytes = end.files.at(expected.path);
        if (expected.path == L"firma.fdb" && flow.flow == FlowKind::update) {
            EXPECT_TRUE(bytes == company_data) << "the company database is never written over";
        } else {
            EXPECT_TRUE(bytes == payload_bytes(expected.resource)) << utf8(expected.path);
        }
    }
    for (const auto& [path, bytes] : start.files) {
        if (!written.count(path) && path != L"velkaris.cfg") {
            EXPECT_TRUE(end.files.at(path) == bytes) << utf8(path) << ": another kind's file, left as it was";
        }
    }
    if (kind != INSTALL_TEST) {
        const std::string prefix = kind == INSTALL_SERVER ? "localhost:" : "serwer-kadry:";
        const std::string database = kind == INSTALL_SERVER ? "localhost:" + ansi(directory) : "serwer-kadry:D:\\DANE";
        const std::string configuration = expected_configuration(prefix, database, large_work_area());
        EXPECT_TRUE(end.files.at(L"velkaris.cfg") == configuration);
        if (settings_kept) {
            EXPECT_TRUE(end.files.at(L"velkaris.cfg.bak") == start.files.at(L"velkaris.cfg"))
                << "the settings the update replaced";
        }
    }
    EXPECT_EQ(end.katalog, directory);
    ASSERT_TRUE(end.password);
    EXPECT_EQ(end.password->bytes, (std::vector<BYTE>{0, 0}));
    const std::vector<std::wstring> links = link_paths();
    const std::wstring application = directory + L"\\velkaris.exe | " + directory;
    EXPECT_EQ(link_view(links[0]), application);
    EXPECT_EQ(link_view(links[1]), application);
    EXPECT_EQ(link_view(links[2]), directory + L"\\place.chm | " + directory);
    if (end.server) {
        const ServerSide& server = *end.server;
        EXPECT_TRUE(server_present(server)) << "the setup program ran";
        EXPECT_EQ(server.default_instance, places.instance + L"\\");
        EXPECT_TRUE(server.instance.count(L"udf\\kr_udf.dll") &&
                    server.instance.at(L"udf\\kr_udf.dll") == payload_bytes(L"KR_UDF64"))
            << "the 64-bit function library in the server's udf folder";
        EXPECT_TRUE(server.administrator) << "ADMINISTRATOR on the server";
        EXPECT_TRUE(server.setup_folders.empty()) << "the setup program's folder is removed";
        std::string output;
        EXPECT_TRUE(logs_in("ADMINISTRATOR", VELKARIS_ADMINISTRATOR_PASSWORD_TEXT, output)) << output;
    }
}

// Whether `bytes` at `path` are as before the run or as the unbroken run
// leaves them.
bool whole(const std::map<std::wstring, std::string>& before, const std::map<std::wstring, std::string>& after,
           const std::wstring& path, const std::string& bytes)
{
    const auto old = before.find(path);
    const auto fresh = after.find(path);
    return (old != before.end() && old->second == bytes) || (fresh != after.end() && fresh->second == bytes);
}

bool temporary_name(const std::wstring& path) { return fs::path(path).filename().wstring()[0] == L'~'; }

// After a run ended part-way: every file, link and the record absent or
// whole, as before the run or as the unbroken run leaves them; no other
// file but the installer's own temporary ones.
void CrashSweep::expect_ended_state_whole(const Installation& start, const Installation& end, const Installation& now,
                                          const std::string& point) const
{
    const std::wstring& directory = places.directory;
    for (const auto& [path, bytes] : now.files) {
        EXPECT_TRUE(whole(start.files, end.files, path, bytes) || temporary_name(path))
            << point << ": " << utf8(path) << " is neither as before nor as after (" << bytes.size() << " bytes)";
    }
    if (start.files.count(L"firma.fdb") && now.files.count(L"firma.fdb")) {
        EXPECT_TRUE(now.files.at(L"firma.fdb") == start.files.at(L"firma.fdb")) << point << ": firma.fdb changed";
    }
    EXPECT_TRUE(now.beside == start.beside) << point << ": the installation in the other directory changed";
    for (const auto& [path, bytes] : now.links) {
        const bool link_whole = (start.links.count(path) && start.links.at(path) == bytes) ||
                                link_view(path).find(directory) != std::wstring::npos;
        EXPECT_TRUE(link_whole) << point << ": a link cut: " << utf8(path);
    }
    if (now.katalog) {
        EXPECT_TRUE(*now.katalog == directory || now.katalog == start.katalog)
            << point << ": the record names " << utf8(*now.katalog);
        const auto application = now.files.find(L"velkaris.exe");
        if (!removes(GetParam()) && *now.katalog == directory) {
            EXPECT_TRUE(application != now.files.end() &&
                        whole(start.files, end.files, L"velkaris.exe", application->second))
                << point << ": the record names a folder without velkaris.exe whole";
        }
    } else if (!now.record && removes(GetParam())) {
        // The record goes last: once it is gone, nothing it stood for is left.
        for (const auto& [path, bytes] : now.files) {
            EXPECT_TRUE(end.files.count(path)) << point << ": " << utf8(path) << " left without the record";
        }
        EXPECT_TRUE(now.links.empty()) << point << ": links left without the record";
    }
    if (now.server) {
        // The function library goes down as every file does; the setup
        // program is written whole before it is started.
        for (const auto& [path, bytes] : now.server->instance) {
            if (path == L"udf\\kr_udf.dll") {
                EXPECT_TRUE(bytes == payload_bytes(L"KR_UDF64")) << point << ": kr_udf.dll cut";
            } else {
                EXPECT_TRUE(end.server->instance.count(path) || temporary_name(path))
                    << point << ": " << utf8(path) << " in the server's folder";
            }
        }
        for (const auto& [path, bytes] : now.server->setup_folders) {
            const bool folder = path.find(L'\\') == std::wstring::npos;
            EXPECT_TRUE(folder || temporary_name(path) ||
                        (fs::path(path).filename() == L"firebird.exe" && bytes == payload_bytes(L"FIRE64")))
                << point << ": " << utf8(path) << " in the setup program's folder";
        }
    }
}

// The same installation: files and folders, links as the shell reads them,
// the group folder and the record, and the server's side but for the setup
// program's folders.
void CrashSweep::expect_same(const Installation& expected, const Installation& now, const std::string& point) const
{
    EXPECT_EQ(now.directory, expected.directory) << point;
    std::set<std::wstring> expected_paths, found_paths;
    for (const auto& [path, bytes] : expected.files)
        expected_paths.insert(path);
    for (const auto& [path, bytes] : now.files)
        found_paths.insert(path);
    EXPECT_EQ(found_paths, expected_paths) << point;
    for (const auto& [path, bytes] : expected.files) {
        if (now.files.count(path)) {
            EXPECT_TRUE(now.files.at(path) == bytes) << point << ": " << utf8(path);
        }
    }
    EXPECT_EQ(now.folders, expected.folders) << point;
    std::set<std::wstring> expected_links, found_links;
    for (const auto& [path, bytes] : expected.links)
        expected_links.insert(path + L": " + link_view(path));
    for (const auto& [path, bytes] : now.links)
        found_links.insert(path + L": " + link_view(path));
    EXPECT_EQ(found_links, expected_links) << point;
    EXPECT_EQ(now.group, expected.group) << point;
    EXPECT_EQ(now.record, expected.record) << point;
    EXPECT_EQ(now.katalog, expected.katalog) << point;
    EXPECT_TRUE(now.beside == expected.beside) << point << ": the installation in the other directory";
    if (expected.server) {
        std::set<std::wstring> expected_instance, found_instance;
        for (const auto& [path, bytes] : expected.server->instance)
            expected_instance.insert(path);
        for (const auto& [path, bytes] : now.server->instance)
            found_instance.insert(path);
        EXPECT_EQ(found_instance, expected_instance) << point << ": the server's folder";
        EXPECT_TRUE(now.server->instance == expected.server->instance) << point << ": the server's files";
        EXPECT_EQ(now.server->default_instance, expected.server->default_instance) << point;
        EXPECT_EQ(now.server->administrator, expected.server->administrator) << point << ": ADMINISTRATOR";
    }
}

// The points one run ends: all of them, or the k-th of n shares that
// VELKARIS_SWEEP_SHARE names as "k/n", for a flow too long for one entry.
struct PointRange {
    size_t first, last;
};

PointRange shared_points(size_t count)
{
    wchar_t text[32] = {};
    unsigned share = 1, shares = 1;
    if (GetEnvironmentVariableW(L"VELKARIS_SWEEP_SHARE", text, 32) &&
        (swscanf(text, L"%u/%u", &share, &shares) != 2 || share < 1 || share > shares)) {
        ADD_FAILURE() << "VELKARIS_SWEEP_SHARE is no share k/n: " << utf8(text);
        share = shares = 1;
    }
    return {(share - 1) * count / shares + 1, share * count / shares};
}

TEST_P(CrashSweep, EveryChangeEndedLeavesWholeFilesAndTheNextRunCompletes)
{
    const SweepFlow& flow = GetParam();
    const Installation start = start_state();
    if (HasFatalFailure())
        return;

    // The unbroken run, by the shipped installer and then by the variant,
    // which notes its changes: the same end both ways.
    lay_down(start, places);
    ASSERT_EQ(run(flow, VELKARIS_SETUP_EXE, false), 0u);
    const Installation end = read();
    expect_unbroken_end(start, end);
    lay_down(start, places);
    ASSERT_EQ(run_variant(flow, 0), 0u);
    const std::vector<std::string> changes = noted_changes();
    expect_same(end, read(), "the variant's unbroken run");
    ASSERT_FALSE(changes.empty());

    const PointRange points = shared_points(changes.size());
    for (size_t point = points.first; point <= points.last; ++point) {
        const std::string name = std::string(flow.name) + ", before change " + changes[point - 1];
        lay_down(start, places);
        ASSERT_EQ(run_variant(flow, point), DWORD(ended_at_change_exit)) << name << ": the run was not ended there";
        const std::vector<std::string> noted = noted_changes();
        ASSERT_EQ(noted.size(), point) << name;
        EXPECT_EQ(noted.back(), changes[point - 1]) << name << ": the same change at the same place";
        const Installation ended = read();
        expect_ended_state_whole(start, end, ended, name);

        // The next run of the same flow, to its end: it clears the setup
        // program's folders that earlier runs left, whether it runs the
        // setup program again or finds the server installed.
        ASSERT_EQ(run(flow, VELKARIS_SETUP_EXE, false), 0u) << name;
        const Installation next = read();
        expect_same(end, next, name + ", then the next run");
        if (ended.server) {
            EXPECT_TRUE(next.server->setup_folders.empty()) << name << ", then the next run: a setup folder left";
        }

        // After a removal, the next installation works.
        if (removes(flow)) {
            EXPECT_EQ(run(installation_of(*flow.kind), VELKARIS_SETUP_EXE, false), 0u) << name;
            const Installation installed = read();
            EXPECT_TRUE(updates(installed, places.directory)) << name << ", then an installation";
            EXPECT_EQ(installed.links.size(), 3u) << name << ", then an installation";
        }
        if (HasFatalFailure())
            return;
    }
    std::printf("%s: %zu points ended and checked (%zu to %zu of %zu)\n", flow.name, points.last + 1 - points.first,
                points.first, points.last, changes.size());
}

std::string flow_name(const testing::TestParamInfo<SweepFlow>& info) { return case_name(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Flows, CrashSweep, testing::ValuesIn(sweep_flows), flow_name);

} // namespace
