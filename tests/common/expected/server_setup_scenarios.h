// A server-kind installation as a person works through it, written as driver
// scenarios: the application's installation, then the Firebird server's
// questions and messages, each with the exact text the installer must show.
#pragma once

#include <string>

#include "common/driver/scenario.h"
#include "common/expected/installation_scenarios.h"

extern const std::wstring sixty_four_bit_question;
extern const std::wstring server_already_installed;
extern const std::wstring server_installed;
extern const std::wstring guard_not_started;
extern const std::wstring user_not_read;
extern const std::wstring user_not_added;
// An installed server on which ADMINISTRATOR could not be looked up.
extern const std::wstring administrator_not_made_sure;

// From the dialog as it opens, with the server kind chosen: installs that
// kind into a directory that does not exist yet, up to the success message.
Scenario install_application(const std::wstring& program_directory);
// Presses the install button again ("Aktualizacja") over the same directory.
Scenario update_application();
// The server step's own boxes, all owned by the installer's dialog.
Step ask_firebird(int answer);
Step ask_sixty_four_bit(int answer);
// A box with OK only (information or warning: the icon is not read).
Step acknowledge(const std::wstring& text);
// A Firebird error box of the client layer: no owner, "Firebird: <call>".
Step firebird_error(const std::wstring& call, const std::wstring& text);
