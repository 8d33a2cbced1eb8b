/*
 * Defines the single installer state and the module handle, null until assigned.
 */
#include "support/installer_state.h"

InstallerState installer_state;
HINSTANCE module_instance = nullptr;
