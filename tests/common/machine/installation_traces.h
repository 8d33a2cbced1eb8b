// What an installation leaves outside its directory -- the registry record,
// the desktop link and the program group: where the links are, and their
// clearing before and after tests.
#pragma once

#include <string>

// The desktop link and the program group's folder.
std::wstring desktop_link();
std::wstring group_folder();

void remove_installation_traces();
