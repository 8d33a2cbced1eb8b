// The Firebird servers installed on this computer, as their own registry
// keys name them: their directories, whether a server program is there,
// starting a server's guard, and whether Windows is 64-bit.
#pragma once

#include <windows.h>

#include <cstddef>

#include "support/path_join.h"

constexpr size_t instance_dir_capacity = path_capacity;
// A server program's path below its directory.
constexpr size_t instance_path_capacity = instance_dir_capacity + name_capacity;

// The registry view read first: a server's setup records its
// "DefaultInstance" in the view of its own bitness, so after a setup just
// run that view names the new server, whatever the other one still holds.
enum class InstanceView { thirty_two_bit_first, sixty_four_bit_first };

// The server's directory from "DefaultInstance" (the view `first`, then the
// other one), a REG_SZ value or an expanded REG_EXPAND_SZ one, without one
// trailing separator, into `instance_dir`. 1 on success; 0 otherwise (a
// value of another type counts as unreadable), after an unowned warning
// when `show_messages` is set.
constexpr int instance_messages_hidden = 0;
constexpr int instance_messages_shown = 1;
int read_firebird_instance(int show_messages, InstanceView first, wchar_t* instance_dir);

// A server found installed: its directory and its server program.
struct InstalledServer {
    wchar_t instance[instance_dir_capacity];
    wchar_t program[instance_path_capacity];
};

// Looks for an installed server in both registry views, this program's own
// first, and takes the first "DefaultInstance" whose directory holds a
// server program: bin\fbserver.exe or bin\fb_inet_server.exe (up to 2.5),
// or firebird.exe (3.0 on). A value naming a directory without one (a
// server removed by hand) is no server. Never a message.
bool firebird_server_installed(InstalledServer& server);

// Starts the guard of the server at `instance`, bin\fbguard.exe (up to 2.5)
// or fbguard.exe (3.0 on), without waiting; 1 when it started. An instance
// that is not a full path is not looked for below the current directory: 0,
// as for a missing guard.
int start_firebird_guard(const wchar_t* instance);

// 1 when the installer runs on 64-bit Windows (always for the 64-bit build).
int is_wow64();
