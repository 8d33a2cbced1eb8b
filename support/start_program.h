// Starting another program of ours or of the Firebird server.
#pragma once

#include "support/scoped.h"

// Starts the program at the full path `path`, with no arguments and the
// installer's own environment, directory and start-up information, without
// waiting. The handle of the started process, or an empty one when it could
// not be started.
ScopedHandle start_program(const wchar_t* path);
