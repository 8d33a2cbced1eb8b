// Fresh directories for tests that work on the real file system.
#pragma once

#include <string>

// Deletes whatever stands at build/scratch/<name> and creates it empty.
std::wstring fresh_scratch_directory(const wchar_t* name);
