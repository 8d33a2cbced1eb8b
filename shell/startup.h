// Start-up: the entry point's work, from the single-instance checks to the
// release of what the dialog left behind.
#pragma once

#include <windows.h>

#include "support/my_array.h"

struct InstallerDialog;

// The whole start-up sequence. Always returns 0, the process's exit code.
int run_setup(HINSTANCE instance);

// From here on the libraries that system components load by name come from
// the system directory only, never from beside the installer (a download
// folder, where anyone may have put a library of the same name) or from the
// current directory. For the whole process; run_setup does it first.
void restrict_library_search();

// Fills install_dir from the registry record and sets installed when the
// recorded directory holds velkaris.exe (a file or a directory of that name).
// For a full path also when it holds another file that removal deletes (a
// removal that could not delete them all keeps the record, to be tried
// again), or when the links or the group are there or the directory is gone
// (what a removal ended part-way leaves).
void detect_previous_installation();

// Sets large_screen from the work area (the desktop's client area when the
// work area cannot be had).
void measure_work_area();

// Whether a work area is at least 1200 x 720 pixels.
bool is_large_work_area(const RECT& area);

// Runs INSTALL_DLG modally, on a large screen from a copy patched to 10
// points. 2 without a dialog when `dialog` is null or the copy cannot be made.
INT_PTR run_installer_dialog(InstallerDialog* dialog);

// Copies the INSTALL_DLG resource of `module` into `array` (1-byte elements).
// 0 when the module is null or the resource cannot be found, loaded or
// locked; an empty resource gives 1 and an empty array.
int load_dialog_template(HMODULE module, MyArray& array);

// Finds the point-size word of a classic DS_SETFONT template (title at byte
// 22, after single-word menu and class fields) and turns an 8 into 10.
// False, with the copy unchanged, when the word lies outside the template, the
// title has no terminator inside it, or the size is not 8.
bool patch_template_font(MyArray& template_copy);
