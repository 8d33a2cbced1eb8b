// The Firebird server installed on this computer, as its own registry key
// names it: its directory, whether its server program is there, starting
// its guard, and whether Windows is 64-bit.
#pragma once

#include <cstddef>

#include "support/path_join.h"

constexpr size_t instance_dir_capacity = path_capacity;

// The server's directory from "DefaultInstance" (this program's registry
// view first, then the 64-bit view), a REG_SZ value or an expanded
// REG_EXPAND_SZ one, without one trailing separator, into `instance_dir`.
// 1 on success; 0 otherwise (a value of another type counts as unreadable),
// after an unowned warning when `show_messages` is set.
int read_firebird_instance(int show_messages, wchar_t* instance_dir);

// 1 when the recorded instance holds bin\fbserver.exe or bin\fb_inet_server.exe.
int firebird_server_installed();

// Starts the instance's bin\fbguard.exe without waiting; 1 when it started.
// An instance that is not a full path is not looked for below the current
// directory: 0, as for a missing guard.
int start_firebird_guard();

// 1 when the installer runs on 64-bit Windows (always for the 64-bit build).
int is_wow64();
