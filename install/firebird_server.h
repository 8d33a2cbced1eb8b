// The Firebird server setup that ends a server-kind installation.
#pragma once

struct InstallerDialog;

// Installs and prepares the Firebird server after a server-kind
// installation; does nothing for the other kinds.
void install_firebird_server(InstallerDialog& dialog);
