// The installer dialog: the program's one window, run modally by start-up.
#pragma once

#include <windows.h>

#include "firebird/fb_client_module.h"

// The object behind the dialog. Start-up owns the one instance, creates it
// with every field null and, after the dialog has ended, deletes the font and
// the brush that the dialog stored in it.
struct InstallerDialog {
    HWND window = nullptr;
    HFONT licence_font = nullptr;   // Courier New for the licence edit, or null
    HBRUSH white_brush = nullptr;   // the licence edit's background, or null
    FbClientModule firebird_client; // kept across the server installations of the run
};

// The dialog procedure; the InstallerDialog comes as the creation parameter
// and is found again through the window property table ("MyProp").
INT_PTR CALLBACK installer_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The work of WM_INITDIALOG: title, icon, fields, combo rows, buttons, the
// licence font and text, the server fields. When the licence cannot be shown
// it posts a quit request, which ends the dialog without user action.
void init_installer_dialog(InstallerDialog& dialog);

// Shows controls 401 to 404 while the client workstation's row is
// selected and hides them otherwise; nothing without a selection.
void update_server_fields(const InstallerDialog& dialog);

// Puts the unpacked licence resource "LICENCJA", converted from the ANSI code
// page, into the licence edit of `window`. 1 on success; 0 after a warning box
// owned by the window when the resource cannot be loaded or unpacked, and 0
// without a box of its own when the array layer failed or the text cannot be
// converted.
int load_licence_text(HWND window);

// WM_CTLCOLORSTATIC: the white brush (made on first use, kept in the object)
// for the licence edit; the default answer for every other control.
INT_PTR on_ctlcolor_static(InstallerDialog& dialog, HDC dc, HWND control);
