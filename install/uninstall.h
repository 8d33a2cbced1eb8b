// Removal of the application: the "Deinstalacja" button.
#pragma once

class FlowDialog;

// Deletes the installed files from `directory`, the program directory the
// dialog shows (asking twice before the company database firma.fdb), then
// the links and the program group, then the registry record, and shows the
// not-installed state. Every box goes through `dialog`. When a listed file
// stays (held open, say), the record, the links and the installed state
// stay too, so that removal can be tried again, and the closing warning
// names the files. The record goes last, so that a removal ended part-way
// (a kill, a power cut) leaves it naming whatever is left, for the next
// removal to find. Does nothing unless `installed`. Refuses, with a
// warning and without touching anything, a directory that is empty, not a
// full path, or too long for its paths, and a removal while the application
// runs. A directory that cannot be reached (a network path not found,
// access denied) is named in the closing warning, and everything stays; one
// that is simply gone is no failure.
void run_uninstall(FlowDialog& dialog, bool installed, const wchar_t* directory);

// Whether a removal of the installation recorded for `directory` would find
// anything to remove: one of the files whose deletion it counts
// (velkaris.exe and the other installed files, firma.fdb; a file or a
// directory of that name), the desktop link or the program group, or no
// directory at all, when only a record is left of an installation whose
// folder has gone.
bool removal_has_work(const wchar_t* directory);
