/*
 * Passes control to start-up, whose result becomes the exit code.
 */
#include <windows.h>

#include "shell/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return run_setup(instance); }
