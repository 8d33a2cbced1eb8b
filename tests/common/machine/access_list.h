// A file's access list as tests lay it down and read it back, in SDDL.
#pragma once

#include <string>

// The file's access list as SDDL ("D:..."), or "unreadable".
std::wstring access_list(const std::wstring& path);

// Gives the file the list `sddl` ("D:P(...)"), protected: nothing inherited.
// False when the system refused it.
bool set_own_access_list(const std::wstring& path, const std::wstring& sddl);

// The SID of the user the test runs as, as SDDL names it ("S-1-5-...").
std::wstring current_user_sid();
