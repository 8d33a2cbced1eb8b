// The Firebird server setup that ends a server-kind installation: the
// server's own setup program, the application's server-side function
// library in the server's udf directory, a server that answers, and the
// application's database user ADMINISTRATOR.
#pragma once

#include <cstddef>

struct InstallerDialog;

// The whole step; does nothing unless the kind is the server kind, and
// leaves an already installed server alone. Every stop has told the user
// why; nothing of the application's installation is undone.
void install_firebird_server(InstallerDialog& dialog);

// Writes the server's setup program (64-bit or 32-bit) into a directory made
// for this run under the user's temporary folder, runs it and waits for it
// without a time limit, then deletes it. 1 when the program ran to its end
// (its exit code is not examined), 0 when it could not be written or started
// (the user has been told) or the wait failed.
int run_firebird_setup(InstallerDialog& dialog, int use_64bit);

constexpr size_t instance_dir_capacity = 512; // wide characters, zero included

// The server's directory from "DefaultInstance" (either registry view), a
// REG_SZ value or an expanded REG_EXPAND_SZ one, without one trailing
// separator, into `instance_dir`. 1 on success; 0 otherwise (a value of
// another type counts as unreadable), after an unowned warning when
// `show_messages` is set.
int read_firebird_instance(int show_messages, wchar_t* instance_dir);

// 1 when the recorded instance holds bin\fbserver.exe or bin\fb_inet_server.exe.
int firebird_server_installed();

// Starts the instance's bin\fbguard.exe without waiting; 1 when it started.
// An instance that is not a full path is not looked for below the current
// directory: 0, as for a missing guard.
int start_firebird_guard();

// 1 when the installer runs on 64-bit Windows (always for the 64-bit build).
int is_wow64();
