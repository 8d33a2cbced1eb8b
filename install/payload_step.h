// The installation's files of the chosen kind written out of the payload.
#pragma once

#include <windows.h>

#include "install/file_list.h"
#include "install/install_context.h"
#include "support/box_owner.h"

class ProgramFolders;

// Writes every catalogue row the run's kind takes into its directory (a
// row kept when present is not replaced), each subfolder made, and held in
// `folders`, for its first file. Files that could not be written are noted
// in `unwritten` and the run goes on. False when a resource could not be
// written out or a subfolder is refused; the user has been told through
// `boxes`.
bool write_payload(const MessageBoxOwner& boxes, const InstallContext& run, ProgramFolders& folders,
                   FileList& unwritten);
