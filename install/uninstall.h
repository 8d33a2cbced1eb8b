// Removal of the application: the "Deinstalacja" button.
#pragma once

class FlowDialog;

// Deletes the installed files from install_dir (asking twice before the
// company database firma.fdb), the registry record, the links and the
// program group, then shows the not-installed state and says in one message
// whether every file went. Does nothing when nothing is installed. Refuses,
// with a warning and without touching anything, an install_dir that is
// empty, not a full path, or too long for its paths.
void run_uninstall(FlowDialog& dialog);
