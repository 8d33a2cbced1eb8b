// Starting another program of ours or of the Firebird server.
#pragma once

#include "support/scoped.h"

// Starts the program at the full path `path`, with no arguments, the
// installer's own environment and start-up information and the program's
// own folder as its current directory, without waiting. The handle of the
// started process, or an empty one when it could not be started.
ScopedHandle start_program(const wchar_t* path);
