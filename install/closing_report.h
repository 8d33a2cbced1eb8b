// The closing message of an installation.
#pragma once

#include "install/file_list.h"
#include "install/program_links.h"

class FlowDialog;

// Success, or the files in `unwritten` that could not be written, followed
// by where the links are; a warning when files are missing, else a
// completion. Nothing at all when every file was written and no link made.
void report_outcome(const FlowDialog& dialog, const LinkResults& links, const FileList& unwritten);
