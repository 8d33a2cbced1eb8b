#include "install/firebird_server.h"

#include "shell/installer_dialog.h"
#include "shell/installer_state.h"

void install_firebird_server(InstallerDialog&)
{
    if (installer_state.install_type != INSTALL_SERVER)
        return;
    // The server's own setup is not carried yet: the application is
    // installed and the server is left for the administrator.
}
