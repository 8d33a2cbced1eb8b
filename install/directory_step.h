// The installation's program directory made ready for the first write.
#pragma once

class FlowDialog;

// Creates a missing `directory`, or has the user accept an existing one,
// and creates the program group. The application may have been started
// since the dialog opened: after the last question and before the first
// write it is looked for again. False when a question was declined or
// after a warning (the application runs, the directory cannot be created).
bool directory_ready(const FlowDialog& dialog, const wchar_t* directory);
