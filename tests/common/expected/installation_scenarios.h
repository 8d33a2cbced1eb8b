// What a person does with the installer's dialog to install, update and
// remove the application, as scenario steps for every test that drives the
// real program.
#pragma once

#include <string>
#include <vector>

#include "common/driver/scenario.h"
#include "common/expected/expected_texts.h"
#include "support/install_type.h"

inline const std::vector<int> yes_no = {IDYES, IDNO};

// A directory as the program directory field holds it once typed: the
// field turns what is typed into capitals.
std::wstring as_typed(std::wstring directory);

// A box of the installer's dialog, under its caption, answered.
Step owned_box(const std::wstring& text, std::vector<int> buttons, int answer);

struct InstallKind {
    const char* name;
    int row; // of the kind-of-installation combo
    InstallType type;
    std::wstring server_name; // client workstation only
    std::wstring server_directory;
};
extern const InstallKind server_kind;
extern const InstallKind client_kind; // with the server "serwer-kadry", directory "D:\DANE"
extern const InstallKind test_kind;

// A first installation (or an update): the fields filled, the licence
// accepted, the install button pressed and every question answered Yes, up
// to the closing message `outcome`, acknowledged. An update always finds
// its directory there.
Scenario installation(const std::wstring& directory, const InstallKind& kind, bool update = false,
                      const std::wstring& outcome = expected_texts::success_both, bool existing_directory = false);

// "Deinstalacja" with the answers to the company database's two questions,
// up to the final message and the dialog ready for a new installation, or,
// after a removal that left files, still offering the update and removal.
Scenario removal(const std::vector<int>& database_answers, const std::wstring& final_message);

// Closes the installer, which must end with exit code 0.
Scenario close_installer();
