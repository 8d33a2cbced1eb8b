// The module every resource of the program is looked up in.
#pragma once

#include <windows.h>

// The instance handle the entry point received: dialog templates, the icon
// and the packed payload are found in it (tests point it at the built
// executable).
extern HINSTANCE module_instance;
