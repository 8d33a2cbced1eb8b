// The checks a request passes before anything is written: the install
// request's, questions included, and the program-directory rule, which
// removal applies too.
#pragma once

#include <string>

#include "install/install_context.h"

class FlowDialog;
struct InstallRequest;

// What an install request that passed its checks fixes for the run. The
// run's directory points into the request, which outlives the run.
struct CheckedInstall {
    InstallContext run;
    std::wstring server_name;      // the client workstation's, ending in ":"
    std::wstring server_directory; // both empty for the other kinds
};

// Checks the licence acceptance, asks the install or update question (and
// the test kind's), checks the program directory, the client's server
// fields and that everything fits where it is written, and has the user
// accept leaving an installation in another directory. True with `checked`
// filled in; false when refused (the user has been told, focus on the field
// at fault) or a question was declined.
bool check_install_request(const InstallRequest& request, FlowDialog& dialog, CheckedInstall& checked);

// Whether removal may work on `directory`: not when it is empty, in a
// device namespace, not a full path or too long for its paths, since the
// removal list could then reach outside a program directory. A refusal has
// been warned of.
bool removal_directory_usable(const FlowDialog& dialog, const wchar_t* directory);
