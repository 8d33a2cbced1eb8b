// The program-wide state: one instance for the whole process.
#pragma once

#include <windows.h>

#include "shell/install_type.h"

constexpr size_t install_dir_capacity = 512; // wide characters, zero included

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

// The caption of every box the dialog owns.
inline constexpr const wchar_t* main_caption = L"Instalator Velkaris - Zodov a Zaded";

// The style of boxes shown outside the dialog's ownership.
inline constexpr UINT unowned_warning_style = MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONWARNING;
