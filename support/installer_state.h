// The program-wide state: one instance for the whole process.
#pragma once

#include <windows.h>

#include "support/install_type.h"
#include "support/path_join.h"

constexpr size_t install_dir_capacity = path_capacity;

struct InstallerState {
    wchar_t install_dir[install_dir_capacity] = L"C:\\RORURID";
    int installed = 0;
    InstallType install_type = INSTALL_SERVER;
    int large_screen = 0;
    HMODULE fb_client = nullptr;
};

extern InstallerState installer_state;

// Where every resource of the program is looked up: the instance handle the
// entry point received (tests point it at the built executable).
extern HINSTANCE module_instance;
