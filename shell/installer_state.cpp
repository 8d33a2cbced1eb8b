/*
 * Defines the one process-wide state object, starting from its header's defaults.
 */
#include "shell/installer_state.h"

InstallerState installer_state;
