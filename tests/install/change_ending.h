// What the installer variant that ends itself at a chosen change and the
// sweep that drives it agree on: the environment that chooses the change,
// the log of changes made, and the exit code that tells an ended run from
// one that went through.
#pragma once

#include <windows.h>

// The number of the change to end the run at (1 for the first); absent: the
// run goes through and only writes the log.
inline constexpr const wchar_t* end_at_change_variable = L"VELKARIS_END_AT_CHANGE";
// A file to which each change is appended as a UTF-8 line "<number> <what>
// <path>", before it is made; the change the run ends at is the last line.
inline constexpr const wchar_t* change_log_variable = L"VELKARIS_CHANGE_LOG";
// The code TerminateProcess gives a run ended at its chosen change.
inline constexpr UINT ended_at_change_exit = 0xC0DE;
