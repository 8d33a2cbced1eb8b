// A scenario played as a step of a test: a run that does not pass fails the
// test with everything the player saw.
#pragma once

#include <windows.h>

#include "common/driver/process_driver.h"
#include "common/driver/scenario.h"

// Plays the steps against the running program; with a patience, step by step
// at emulated speed (patient_play.h). The run is returned for what it found.
ScenarioRun expect_played(DrivenProcess& program, const Scenario& steps, DWORD patience_ms = 0);
// Plays the steps against an installer started for them.
void expect_played(const Scenario& steps);
