// The kind of an installation found at start-up, read from what its program
// directory holds, so that an update keeps what it updates.
#pragma once

#include "install/app_config.h"
#include "support/install_type.h"

struct InstalledKind {
    InstallType type = INSTALL_SERVER;
    wchar_t server_name[server_prefix_capacity] = {};       // client kind: as typed, without the ":" added
    wchar_t server_directory[database_path_capacity] = {};  // client kind
};

// Reads the kind of the installation in installer_state.install_dir:
// velkaris.cfg with the prefix "localhost:" is the server kind, with another
// prefix a client workstation (its server name and directory filled in), and
// no velkaris.cfg but every file only the test kind writes is the test kind.
// 0 when that cannot be told with certainty: no file, a malformed one, or
// velkaris.cfg beside a test-kind file. Writes nothing.
int read_installed_kind(InstalledKind& kind);
