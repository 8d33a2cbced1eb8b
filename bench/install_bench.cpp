// Whole runs of the built installer, worked through its window as a person
// would: the time from pressing "Instalacja" to the success message, for the
// test kind and for the server kind (whose Firebird question is then
// declined), and the time of the removal that follows, from pressing
// "Deinstalacja" to its final message with the company database deleted.
// Every message box on the way is answered by the driver, so its reaction
// time is part of each figure. Beside them, the installer's private bytes
// before "Instalacja" and their peak during the installation.
//
//   install_bench [velkaris-setup.exe]   (default: its own build's installer)
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "common/driver/process_driver.h"
#include "common/driver/scenario.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "common/machine/scratch_directory.h"
#include "install/install_record.h"
#include "install/shortcuts.h"
#include "resources/dialog_ids.h"
#include "support/scoped.h"

namespace {

using namespace expected_texts;

constexpr int rounds = 3;
constexpr double megabyte = 1e6;
// A Wine desktop of the installer's own: on a bare X display Wine waits for
// a window manager, which is not there, each time a window is hidden.
const VirtualDesktop desktop{L"velkaris-bench", 1280, 800};

struct Kind {
    const char* name;
    int row; // of the kind-of-installation combo
    bool test_version;
};
const Kind kinds[] = {{"test", 2, true}, {"server", 0, false}};

// An installation and its removal, in the parts that are timed and the parts
// between them.
struct Run {
    Scenario prepare, install, decline_server, remove, close;
};

Run run_of(const Kind& kind, const std::wstring& directory)
{
    Run run;
    run.prepare = {type(IDC_INSTALL_DIR, directory), select_row(IDC_INSTALL_TYPE, kind.row),
                   tick(IDC_LICENCE_ACCEPTED)};
    run.install = {press(IDC_INSTALL_BUTTON), owned_box(install_question, yes_no, IDYES)};
    if (kind.test_version)
        run.install.push_back(owned_box(test_question, yes_no, IDYES));
    run.install.push_back(owned_box(success_both, {IDOK}, IDOK));
    if (!kind.test_version)
        run.decline_server = {owned_box(firebird_question, yes_no, IDNO)};
    run.decline_server.push_back(expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"));
    run.remove = {press(IDC_UNINSTALL_BUTTON), owned_box(removal_question, yes_no, IDYES),
                  expect_box(L"UWAGA !!!", database_question, yes_no, IDYES, BoxOwner::dialog),
                  expect_box(L"UWAGA !!!", database_confirmation, yes_no, IDYES, BoxOwner::dialog),
                  owned_box(removal_done, {IDOK}, IDOK)};
    run.close = {expect_text(IDC_INSTALL_BUTTON, L"Instalacja"), press(IDC_CLOSE_BUTTON), expect_exit(0)};
    return run;
}

// Plays the steps; nothing on a failure, after its transcript.
bool played(DrivenProcess& installer, const Scenario& steps, double* seconds = nullptr)
{
    LARGE_INTEGER start, end, frequency;
    QueryPerformanceCounter(&start);
    const ScenarioRun run = play_scenario(installer, steps);
    QueryPerformanceCounter(&end);
    QueryPerformanceFrequency(&frequency);
    if (seconds)
        *seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    if (!run.passed)
        std::fprintf(stderr, "%s", run.report().c_str());
    return run.passed;
}

// Whatever an earlier, broken run may have left on the system.
void clean_system()
{
    delete_install_record();
    delete_shortcut(L"", product.c_str(), CSIDL_COMMON_DESKTOPDIRECTORY);
    delete_shortcut(program_group_name, nullptr, CSIDL_COMMON_PROGRAMS);
}

void print_times(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("  %-44s %6.2f s  (runs:", what, times.front());
    for (double time : times)
        std::printf(" %.2f", time);
    std::printf(")\n");
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const wchar_t* setup = argc > 1 ? argv[1] : VELKARIS_SETUP_EXE;
    CoInitialize(nullptr);
    std::printf("whole runs through the window, best of %d:\n", rounds);
    for (const Kind& kind : kinds) {
        std::vector<double> installs, removals;
        uint64_t idle = 0, peak = 0;
        for (int round = 0; round < rounds; ++round) {
            clean_system();
            // The directory field turns what is typed into capitals.
            std::wstring directory = fresh_scratch_directory(L"install-bench") + L"\\KADRY";
            CharUpperW(directory.data());
            const Run run = run_of(kind, directory);
            DrivenProcess installer(setup, desktop);
            double install = 0, removal = 0;
            bool passed = installer.started() && played(installer, run.prepare);
            // On its own desktop, the program is known once its dialog is.
            ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, installer.id()));
            passed = passed && process;
            if (passed) {
                idle = std::max(idle, process_memory(process.get()).private_bytes);
                const PeakPrivateBytes installing(process.get());
                passed = played(installer, run.install, &install);
                peak = std::max(peak, installing.peak());
            }
            if (!passed || !played(installer, run.decline_server) || !played(installer, run.remove, &removal) ||
                !played(installer, run.close)) {
                std::fprintf(stderr, "the %s kind's run failed\n", kind.name);
                clean_system();
                return 1;
            }
            installs.push_back(install);
            removals.push_back(removal);
        }
        const std::string install_line = std::string(kind.name) + " kind: \"Instalacja\" to the success box";
        const std::string removal_line = std::string("removal after the ") + kind.name + " kind";
        print_times(install_line.c_str(), installs);
        std::printf("    the installer's private bytes: %.1f MB before, %.1f MB at the peak\n",
                    double(idle) / megabyte, double(peak) / megabyte);
        print_times(removal_line.c_str(), removals);
    }
    CoUninitialize();
    return 0;
}
