// Fresh directories for tests that work on the real file system.
#pragma once

#include <string>

// Deletes whatever stands at <scratch>/<name> and creates it empty: <scratch>
// is the folder VELKARIS_TEST_SCRATCH names, build/scratch when it is unset.
std::wstring fresh_scratch_directory(const wchar_t* name);
