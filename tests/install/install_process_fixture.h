// What the cases that drive the real installer as a separate process share:
// the screens they run on, the installation a person plays through, and a
// fixture that starts each case with no installation and reads back what a
// run left.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "common/driver/process_driver.h"
#include "common/driver/scenario.h"
#include "common/expected/expected_texts.h"
#include "common/expected/installation_scenarios.h"
#include "support/install_type.h"

// Screens of two sizes, each a Wine virtual desktop of its own: the work area
// is at least 1200 x 720 on the large one only. Every scenario runs on one,
// so that no run depends on the size an earlier desktop left behind.
extern const VirtualDesktop large_screen;
extern const VirtualDesktop small_screen;

// A first installation (or an update) answered Yes throughout, up to the
// dialog's installed state; the Firebird server is declined.
Scenario installed(const std::wstring& directory, const InstallKind& kind, bool update = false,
                   const std::wstring& outcome = expected_texts::success_both, bool existing_directory = false);

class InstallProcess : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::wstring file(const wchar_t* name) const { return directory + L"\\" + name; }

    // The record, the three links and the files of a completed installation
    // (or update; `settings_kept`: see expected_tree).
    void expect_installed(InstallType kind, bool settings_kept = false);

    // Record and links gone: what every removal leaves that deleted every
    // listed file, whatever other files stay.
    void expect_removed_from_system();

    // Record and links as an installation into `directory` left them: what
    // a removal that left files keeps, so that it can be tried again.
    void expect_still_recorded();

    std::wstring scratch, directory;
};
