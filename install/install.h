// Installation and update of the application: the "Instalacja" /
// "Aktualizacja" button.
#pragma once

#include <string>

#include "support/install_type.h"

class FbClientModule;
class FlowDialog;
class WaitNotice;

// What the user chose in the dialog when pressing the button, as typed.
struct InstallRequest {
    InstallType type = INSTALL_SERVER;
    std::wstring directory;        // the program directory
    std::wstring server_name;      // the client workstation's server
    std::wstring server_directory; // and its directory there
    bool licence_accepted = false;
    bool large_screen = false; // the work area is large, which velkaris.cfg records
    // The installation the dialog shows: only its directory is updated.
    bool installed = false;
    std::wstring installed_directory;
};

// Checks the licence acceptance and the fields, asks for confirmation (with
// an installation shown, the update question unless another usable
// directory is typed: that one is an installation beside it, which the
// user accepts before anything is written), creates the program directory
// and group, writes the payload of the chosen kind, the links, velkaris.cfg and the registry record, shows
// the installed state and reports; the server kind then goes on to the
// Firebird server setup, which tells the user through `notice` what happens
// while it contacts the server and keeps the client library it loads in
// `client`. Every box goes through `dialog`. Every stop has told the user
// why (a declined question needs no message); nothing already written is
// rolled back.
void run_install(const InstallRequest& request, FlowDialog& dialog, WaitNotice& notice, FbClientModule& client);
