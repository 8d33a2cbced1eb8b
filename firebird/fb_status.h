// Firebird errors shown to the user: one box per failed client call.
#pragma once

#include "firebird/fb_client_api.h"

// Whether the vector holds an error: word 0 is 1 and word 1 is above 0.
bool fb_status_has_error(const IscStatus* status);

// Returns 1 at once when status holds no error (the library is not asked for
// any text). Otherwise collects the error's lines through fb_interpret
// (fb_client_api must be bound), joins them with line feeds and shows them in
// one box -- no owner, unowned_warning_style, caption "Firebird: <operation>"
// -- and returns 0 once it has been closed. For an error raised by a database
// exception only the exception's own message is shown: the text after the
// "exception " line and the exception's name, cut before any "At trigger" or
// "At procedure" line.
int fb_report_status(const wchar_t* operation, const IscStatus* status);
