// What an installation leaves outside its directory -- the registry record,
// the desktop link and the program group -- cleared before and after tests.
#pragma once

void remove_installation_traces();
