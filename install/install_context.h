// The facts of one installation run, fixed once its request has been
// checked; every step gets them from here as arguments.
#pragma once

#include "support/install_type.h"

struct InstallContext {
    InstallType kind = INSTALL_SERVER;
    const wchar_t* directory = L""; // the program directory, as it is written
    bool large_screen = false;      // velkaris.cfg records the screen
};
