// Playing a scenario against a program that runs at emulated speed (the
// 32-bit installer under 32-bit Wine): minutes to start, and minutes for a
// 32-bit program it runs and waits for. The scenario player's own patience
// is for native speed, so each step is played once the program is ready for
// it: the first step once the installer's dialog is up, a box step once a
// message box is shown, the exit step once the program has ended.
#pragma once

#include <windows.h>

#include "common/driver/process_driver.h"
#include "common/driver/scenario.h"

ScenarioRun play_patiently(DrivenProcess& program, const Scenario& steps, DWORD patience_ms);
