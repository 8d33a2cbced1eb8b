// The Firebird server setup that ends a server-kind installation: the
// server's own setup program, the application's server-side function
// library in the server's udf directory, a server that answers, and the
// application's database user ADMINISTRATOR.
#pragma once

#include "support/install_type.h"

class FbClientModule;
class FlowDialog;
class WaitNotice;

// The whole step; does nothing unless `kind` is the server kind. An
// already installed server (of any layout, in either registry view) is never
// replaced or joined by another: it gets the function library of its own
// bitness and a missing ADMINISTRATOR, looked up quietly with the build's
// SYSDBA password, and is never started; when ADMINISTRATOR cannot be made
// sure of there, the user is told to create it. Every box goes through
// `dialog`; `notice` tells the user what happens while the server is
// contacted. The client library is loaded into `client` unless it holds one
// already, and released there once ADMINISTRATOR is there; after any other
// outcome it stays for the next installation of the run. Every stop has
// told the user why; nothing of the application's installation is undone.
void install_firebird_server(InstallType kind, FlowDialog& dialog, WaitNotice& notice, FbClientModule& client);

// Removes the private directories that earlier runs left behind, then
// writes the server's setup program (64-bit or 32-bit) into a directory made
// for this run under the user's temporary folder (support/private_directory.h:
// an elevated installer's is for SYSTEM and the Administrators alone), holds
// the directory and the program written whole, runs it from there and waits
// for it without a time limit while the dialog, disabled, keeps answering;
// the program and the directory are deleted through their handles on every
// path (once it has run, 3000 ms after its end, the dialog answering
// meanwhile). 1 when the program ran to its end (its exit code is not examined), 0
// when it could not be written whole, held or started (the user has been
// told through `dialog`) or the wait failed.
int run_firebird_setup(FlowDialog& dialog, int use_64bit);
