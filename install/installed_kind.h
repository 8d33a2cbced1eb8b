// The kind of an installation found at start-up, read from what its program
// directory holds, so that an update keeps what it updates.
#pragma once

#include "install/app_config.h"
#include "support/install_type.h"

struct InstalledKind {
    InstallType type = INSTALL_CLIENT;
    wchar_t server_name[server_prefix_capacity] = {};      // client kind: as typed, without the ":" added
    wchar_t server_directory[database_path_capacity] = {}; // client kind
};

// Reads the kind of the installation in `directory`:
// - the server kind only when velkaris.cfg names this computer ("localhost:",
//   "127.0.0.1:" or one of its own NetBIOS and DNS names with its ":", in
//   any case of letters) followed by the program directory itself
//   (same_directory), both the stored directory and `directory` full paths;
// - the test kind when every file only the test kind writes is there and no
//   velkaris.cfg;
// - otherwise the client kind, with the server name and directory of a
//   velkaris.cfg that can be read, or with both empty, for the user to fill
//   in: when the file is missing or not a record this installer writes, or
//   lies beside a test-kind file.
// Never the server kind on a guess: an update as the server kind points
// velkaris.cfg at the program directory and lays databases there, while
// empty server fields stop an update before it writes anything. Writes
// nothing.
InstalledKind read_installed_kind(const wchar_t* directory);
