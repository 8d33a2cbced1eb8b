// What every test of a whole server-kind installation shares: the machine
// state it clears before and after, the plan it gives the stand-in Firebird
// setup program, playing the scenario, and reading the files it leaves.
#pragma once

#include <string>
#include <vector>

#include "common/process_driver.h"
#include "common/scenario.h"
#include "common/text_files.h"

// The plan file's lines (payload/demo/firebird_setup_standin.cpp).
struct SetupPlan {
    std::wstring instance;
    std::wstring client; // copied as bin\fbclient.dll
    std::wstring server; // copied as bin\fbserver.exe; empty: the stand-in program
    bool guard = true;
    bool udf = true;
    std::wstring record; // where the setup notes its run; empty: nowhere
    unsigned close_ms = 100; // how long the setup's window stays up
};
void write_setup_plan(const std::wstring& plan_file, const SetupPlan& plan);

// Deletes the Firebird instance keys, the installation record and the
// application's links.
void clean_server_installation();

// Plays the steps against the running installer, or against one started for
// them, and reports what was seen when they do not pass.
void play(DrivenProcess& installer, const Scenario& steps);
void play(const Scenario& steps);
