/*
 * Turns a scenario's outcome into a test expectation, with the player's report as the failure
 * message.
 */
#include "common/driver/played.h"

#include <gtest/gtest.h>

#include "common/driver/patient_play.h"

ScenarioRun expect_played(DrivenProcess& program, const Scenario& steps, DWORD patience_ms)
{
    ScenarioRun run = patience_ms ? play_patiently(program, steps, patience_ms) : play_scenario(program, steps);
    EXPECT_TRUE(run.passed) << run.report();
    return run;
}

void expect_played(const Scenario& steps)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    // ASSERT_TRUE returns from the function on failure, which needs a void return type.
    ASSERT_TRUE(installer.started());
    expect_played(installer, steps);
}
