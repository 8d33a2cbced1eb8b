// Removal of the application: the "Deinstalacja" button.
#pragma once

class FlowDialog;

// Deletes the installed files from `directory`, the program directory the
// dialog shows (asking twice before the company database firma.fdb), then
// the registry record, the links and the program group, and shows the
// not-installed state. Every box goes through `dialog`. When a listed file
// stays (held open, say), the record, the links and the installed state
// stay too, so that removal can be tried again, and the closing warning
// names the files. Does nothing unless `installed`. Refuses, with a
// warning and without touching anything, a directory that is empty, not a
// full path, or too long for its paths.
void run_uninstall(FlowDialog& dialog, bool installed, const wchar_t* directory);

// Whether `directory` holds one of the files whose deletion removal counts
// (velkaris.exe and the other installed files, firma.fdb), a file or a
// directory of that name.
bool removable_files_present(const wchar_t* directory);
