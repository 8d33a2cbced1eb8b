// The program's state as the dialog shows it: one instance for the whole
// process. Start-up fills it in and the dialog keeps it as the flows tell
// it; nothing below the shell reads it, each step getting what it needs as
// arguments.
#pragma once

#include "support/install_type.h"
#include "support/path_join.h"

constexpr size_t install_dir_capacity = path_capacity;

struct InstallerState {
    wchar_t install_dir[install_dir_capacity] = L"C:\\RORURID";
    int installed = 0;
    InstallType install_type = INSTALL_SERVER;
    int large_screen = 0;
};

extern InstallerState installer_state;
