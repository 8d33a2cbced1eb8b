// What every test of a whole server-kind installation shares: the machine
// state it clears before and after, and the plan it gives the stand-in
// Firebird setup program.
#pragma once

#include <string>

// The plan file's lines (payload/demo/firebird_setup_standin.cpp).
struct SetupPlan {
    std::wstring instance;
    std::wstring client; // copied as bin\fbclient.dll
    std::wstring server; // copied as bin\fbserver.exe; empty: the stand-in program
    bool guard = true;
    bool udf = true;
    std::wstring record;     // where the setup notes its run; empty: nowhere
    unsigned close_ms = 100; // how long the setup's window stays up
};
void write_setup_plan(const std::wstring& plan_file, const SetupPlan& plan);

// Deletes the Firebird instance keys, the installation record and the
// application's links.
void clean_server_installation();
