// The installer ended at each of its changes in turn, in every flow: a first
// installation and an update of each kind, and a removal that keeps or
// deletes the company database. After every ended run, each file, link and
// the record must be absent, whole as before, or whole as the unbroken run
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
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/driver/scenario.h"
#include "common/expected/expected_installation.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "common/harness/case_names.h"
#include "common/machine/disk_view.h"
#include "common/machine/installation_traces.h"
#include "common/machine/registry_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "resources/dialog_ids.h"
#include "support/scoped.h"

#include "change_ending.h"

using namespace expected_texts;
namespace fs = std::filesystem;

namespace {

// ---- What an installation is on this machine --------------------------------

// Everything of an installation that a run can change: the program
// directory's files (by path relative to it) and folders, the link files and
// the group folder, and the record's values.
struct Installation {
    bool directory = false;
    std::map<std::wstring, std::string> files;
    std::set<std::wstring> folders;
    std::map<std::wstring, std::string> links; // full path: bytes
    bool group = false;
    bool record = false;                 // the key, with or without values
    std::optional<std::wstring> katalog; // its directory value
    std::optional<StoredValue> password;
};

std::vector<std::wstring> link_paths()
{
    return {desktop_link(), group_folder() + L"\\Zodov a Zaded.lnk", group_folder() + L"\\Pomoc.lnk"};
}

Installation read_installation(const std::wstring& directory)
{
    Installation found;
    found.directory = exists(directory);
    for (const std::wstring& path : directory_tree(directory)) {
        const fs::path full = fs::path(directory) / path;
        if (fs::is_directory(full))
            found.folders.insert(path);
        else
            found.files[path] = read_whole_file(full);
    }
    for (const std::wstring& link : link_paths())
        if (exists(link))
            found.links[link] = read_whole_file(link);
    found.group = exists(group_folder());
    found.record = key_exists(record_key);
    if (stored_value(record_key, L"Katalog"))
        found.katalog = value_text(record_key, L"Katalog");
    found.password = stored_value(record_key, L"Password");
    return found;
}

// Puts the machine in the state `wanted` describes, whatever stood there.
void lay_down(const Installation& wanted, const std::wstring& directory)
{
    remove_installation_traces();
    std::error_code ignored;
    fs::remove_all(directory, ignored);
    if (wanted.directory)
        fs::create_directories(directory);
    for (const std::wstring& folder : wanted.folders)
        fs::create_directories(fs::path(directory) / folder);
    for (const auto& [path, bytes] : wanted.files)
        ASSERT_TRUE(write_whole_file(fs::path(directory) / path, bytes)) << fs::path(path).string();
    if (wanted.group)
        fs::create_directories(group_folder());
    for (const auto& [path, bytes] : wanted.links)
        ASSERT_TRUE(write_whole_file(path, bytes)) << fs::path(path).string();
    if (!wanted.katalog)
        return;
    ScopedKey record;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, record_key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, record.out(),
                              nullptr),
              ERROR_SUCCESS);
    const std::wstring& katalog = *wanted.katalog;
    RegSetValueExW(record.get(), L"Katalog", 0, REG_SZ, reinterpret_cast<const BYTE*>(katalog.c_str()),
                   DWORD((katalog.size() + 1) * sizeof(wchar_t)));
    if (wanted.password)
        RegSetValueExW(record.get(), L"Password", 0, wanted.password->type, wanted.password->bytes.data(),
                       DWORD(wanted.password->bytes.size()));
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

enum class FlowKind { install, update, removal };

struct SweepFlow {
    const char* name;
    FlowKind flow;
    const InstallKind* kind;
    bool delete_database; // a removal's two answers
};

const SweepFlow sweep_flows[] = {
    {"install test", FlowKind::install, &test_kind, false},
    {"update test", FlowKind::update, &test_kind, false},
    {"removal keeping the database", FlowKind::removal, &test_kind, false},
    {"install server", FlowKind::install, &server_kind, false},
    {"install client", FlowKind::install, &client_kind, false},
    {"update server", FlowKind::update, &server_kind, false},
    {"update client", FlowKind::update, &client_kind, false},
    {"removal deleting the database", FlowKind::removal, &server_kind, true},
};

// A first installation of the kind, as a flow.
SweepFlow installation_of(const InstallKind& kind) { return {"installation", FlowKind::install, &kind, false}; }

void PrintTo(const SweepFlow& flow, std::ostream* out) { *out << flow.name; }

bool large_work_area()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area.right - area.left >= 1200 && area.bottom - area.top >= 720;
}

const std::string company_data = "dane kadrowo-płacowe firmy, których nic nie może zmienić";

// What a person does for the flow, from the state the machine is in. A
// removal is asked for while the record is there (it goes last); without
// it there is nothing left to remove and no run.
Scenario flow_scenario(const SweepFlow& flow, const std::wstring& directory, const Installation& state)
{
    if (flow.flow != FlowKind::removal) {
        const bool update = updates(state, directory);
        Scenario steps = installation(directory, *flow.kind, update, success_both, state.directory);
        if (flow.kind->type == INSTALL_SERVER)
            steps.push_back(owned_box(firebird_question, yes_no, IDNO));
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
        directory = as_typed(L"C:\\Kadry i Płace");
        change_log = scratch + L"\\changes.log";
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(end_at_change_variable, nullptr);
        SetEnvironmentVariableW(change_log_variable, nullptr);
        remove_installation_traces();
        std::error_code ignored;
        fs::remove_all(directory, ignored);
        fs::remove_all(scratch, ignored);
    }

    // Plays `flow` against `executable` from the state the machine is in
    // and gives its exit code; a run that is not to be ended must pass.
    DWORD run(const SweepFlow& flow, const wchar_t* executable, bool may_end)
    {
        const Scenario steps = flow_scenario(flow, directory, read_installation(directory));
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

    // The changes the variant noted, one a line.
    std::vector<std::string> noted_changes() const
    {
        std::vector<std::string> lines;
        std::istringstream text(read_whole_file(change_log));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // The installation the shipped installer leaves for the kind.
    Installation installed_by_unbroken_run(const InstallKind& kind)
    {
        lay_down({}, directory);
        EXPECT_EQ(run(installation_of(kind), VELKARIS_SETUP_EXE, false), 0u);
        return read_installation(directory);
    }

    // The state the flow starts from: nothing, or an installation of the
    // kind holding the company's own data, and for an update files of an
    // older version and the application's own settings.
    Installation start_state()
    {
        const SweepFlow& flow = GetParam();
        if (flow.flow == FlowKind::install)
            return {};
        Installation start = installed_by_unbroken_run(*flow.kind);
        for (auto& [path, bytes] : start.files) {
            if (path == L"firma.fdb")
                bytes = company_data;
            else if (flow.flow == FlowKind::update && path == L"velkaris.cfg")
                bytes[600] ^= 1; // a setting the application changed
            else if (flow.flow == FlowKind::update)
                bytes = "stara wersja " + utf8(path);
        }
        return start;
    }

    void expect_unbroken_end(const Installation& start, const Installation& end) const;
    void expect_ended_state_whole(const Installation& start, const Installation& end, const Installation& now,
                                  const std::string& point) const;
    void expect_same(const Installation& expected, const Installation& now, const std::string& point) const;

    std::wstring scratch, directory, change_log;
};

// What an unbroken run of the flow leaves, against the hand-written
// expectations.
void CrashSweep::expect_unbroken_end(const Installation& start, const Installation& end) const
{
    const SweepFlow& flow = GetParam();
    const InstallType kind = flow.kind->type;
    if (flow.flow == FlowKind::removal) {
        const std::set<std::wstring> kept = {L"firma.fdb"};
        EXPECT_EQ(end.directory, !flow.delete_database);
        std::set<std::wstring> left;
        for (const auto& [path, bytes] : end.files)
            left.insert(path);
        EXPECT_EQ(left, flow.delete_database ? std::set<std::wstring>{} : kept);
        if (!flow.delete_database) {
            EXPECT_TRUE(end.files.at(L"firma.fdb") == company_data);
        }
        EXPECT_TRUE(end.folders.empty());
        EXPECT_TRUE(end.links.empty());
        EXPECT_FALSE(end.group);
        EXPECT_FALSE(end.record);
        return;
    }
    const bool updated = flow.flow == FlowKind::update && kind != INSTALL_TEST;
    EXPECT_EQ(directory_tree(directory), expected_tree(kind, updated));
    for (const ExpectedFile& expected : expected_files(kind)) {
        const std::string& bytes = end.files.at(expected.path);
        if (expected.path == L"firma.fdb" && flow.flow == FlowKind::update) {
            EXPECT_TRUE(bytes == company_data) << "the company database is never written over";
        } else {
            EXPECT_TRUE(bytes == payload_bytes(expected.resource)) << utf8(expected.path);
        }
    }
    if (kind != INSTALL_TEST) {
        const std::string prefix = kind == INSTALL_SERVER ? "localhost:" : "serwer-kadry:";
        const std::string database = kind == INSTALL_SERVER ? "localhost:" + ansi(directory) : "serwer-kadry:D:\\DANE";
        const std::string configuration = expected_configuration(prefix, database, large_work_area());
        EXPECT_TRUE(end.files.at(L"velkaris.cfg") == configuration);
        if (updated) {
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
}

// After a run ended part-way: every file, link and the record absent or
// whole, as before the run or as the unbroken run leaves them; no other
// file but the installer's own temporary ones.
void CrashSweep::expect_ended_state_whole(const Installation& start, const Installation& end,
                                          const Installation& now, const std::string& point) const
{
    for (const auto& [path, bytes] : now.files) {
        const auto before = start.files.find(path);
        const auto after = end.files.find(path);
        const bool whole = (before != start.files.end() && before->second == bytes) ||
                           (after != end.files.end() && after->second == bytes);
        if (whole)
            continue;
        const bool temporary_of_target = fs::path(path).filename().wstring()[0] == L'~';
        EXPECT_TRUE(temporary_of_target) << point << ": " << utf8(path) << " is neither as before nor as after ("
                                         << bytes.size() << " bytes)";
    }
    if (start.files.count(L"firma.fdb") && now.files.count(L"firma.fdb")) {
        EXPECT_TRUE(now.files.at(L"firma.fdb") == start.files.at(L"firma.fdb")) << point << ": firma.fdb changed";
    }
    for (const auto& [path, bytes] : now.links) {
        const bool whole = (start.links.count(path) && start.links.at(path) == bytes) ||
                           link_view(path).find(directory) != std::wstring::npos;
        EXPECT_TRUE(whole) << point << ": a link cut: " << utf8(path);
    }
    if (now.katalog) {
        EXPECT_EQ(*now.katalog, directory) << point;
        const auto application = now.files.find(L"velkaris.exe");
        if (GetParam().flow != FlowKind::removal) {
            EXPECT_TRUE(application != now.files.end() &&
                        ((start.files.count(L"velkaris.exe") && start.files.at(L"velkaris.exe") == application->second) ||
                         end.files.at(L"velkaris.exe") == application->second))
                << point << ": the record names a folder without velkaris.exe whole";
        }
    } else if (!now.record && GetParam().flow == FlowKind::removal) {
        // The record goes last: once it is gone, nothing it stood for is left.
        for (const auto& [path, bytes] : now.files) {
            EXPECT_TRUE(end.files.count(path)) << point << ": " << utf8(path) << " left without the record";
        }
        EXPECT_TRUE(now.links.empty()) << point << ": links left without the record";
    }
}

// The same installation: files and folders, links as the shell reads them,
// the group folder and the record.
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
}

TEST_P(CrashSweep, EveryChangeEndedLeavesWholeFilesAndTheNextRunCompletes)
{
    const SweepFlow& flow = GetParam();
    const Installation start = start_state();
    if (HasFatalFailure())
        return;

    // The unbroken run, by the shipped installer and then by the variant,
    // which notes its changes: the same end both ways.
    lay_down(start, directory);
    ASSERT_EQ(run(flow, VELKARIS_SETUP_EXE, false), 0u);
    const Installation end = read_installation(directory);
    expect_unbroken_end(start, end);
    lay_down(start, directory);
    SetEnvironmentVariableW(change_log_variable, change_log.c_str());
    ASSERT_EQ(run(flow, VELKARIS_SETUP_ENDING_EXE, false), 0u);
    const std::vector<std::string> changes = noted_changes();
    expect_same(end, read_installation(directory), "the variant's unbroken run");
    ASSERT_FALSE(changes.empty());

    for (size_t point = 1; point <= changes.size(); ++point) {
        const std::string name = std::string(flow.name) + ", before change " + changes[point - 1];
        lay_down(start, directory);
        DeleteFileW(change_log.c_str());
        SetEnvironmentVariableW(end_at_change_variable, std::to_wstring(point).c_str());
        const DWORD code = run(flow, VELKARIS_SETUP_ENDING_EXE, true);
        SetEnvironmentVariableW(end_at_change_variable, nullptr);
        ASSERT_EQ(code, DWORD(ended_at_change_exit)) << name << ": the run was not ended there";
        const std::vector<std::string> noted = noted_changes();
        ASSERT_EQ(noted.size(), point) << name;
        EXPECT_EQ(noted.back(), changes[point - 1]) << name << ": the same change at the same place";
        expect_ended_state_whole(start, end, read_installation(directory), name);

        // The next run of the same flow, to its end.
        ASSERT_EQ(run(flow, VELKARIS_SETUP_EXE, false), 0u) << name;
        expect_same(end, read_installation(directory), name + ", then the next run");

        // After a removal, the next installation works.
        if (flow.flow == FlowKind::removal) {
            EXPECT_EQ(run(installation_of(*flow.kind), VELKARIS_SETUP_EXE, false), 0u) << name;
            const Installation installed = read_installation(directory);
            EXPECT_TRUE(updates(installed, directory)) << name << ", then an installation";
            EXPECT_EQ(installed.links.size(), 3u) << name << ", then an installation";
        }
        if (HasFatalFailure())
            return;
    }
    std::printf("%s: %zu points ended and checked\n", flow.name, changes.size());
}

std::string flow_name(const testing::TestParamInfo<SweepFlow>& info) { return case_name(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Flows, CrashSweep, testing::ValuesIn(sweep_flows), flow_name);

} // namespace
