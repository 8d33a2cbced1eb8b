// The installer dialog: the program's one window, run modally by start-up.
#pragma once

#include <windows.h>

// The object behind the dialog. Start-up owns the one instance, creates it
// with every field null and, after the dialog has ended, deletes the font and
// the brush that the dialog stored in it.
struct InstallerDialog {
    HWND window = nullptr;
    HFONT licence_font = nullptr;
    HBRUSH white_brush = nullptr;
};

// The dialog procedure; the InstallerDialog comes as the creation parameter.
INT_PTR CALLBACK installer_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
