// The built installer, loaded as a resource module, so that tests read the
// very templates, icon and payload that the product carries.
#pragma once

#include <windows.h>

// Loads the executable once per test program; never null in a working build.
HMODULE setup_resources();
