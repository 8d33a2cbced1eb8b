// What an installation of each kind must leave in its program directory and
// in velkaris.cfg, written out here rather than read from the installer's
// tables, so that a wrong row or default there fails the tests.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/install_type.h"

// One installed file: its path in the program directory and the payload
// resource whose bytes it must hold.
struct ExpectedFile {
    std::wstring path;
    std::wstring resource;
};

// The kind's payload files, in the order the installer writes them.
const std::vector<ExpectedFile>& expected_files(InstallType kind);

// Every path the kind leaves in the program directory, as directory_tree
// lists it: the payload files, their subdirectories and, for the server and
// client kinds, velkaris.cfg, and with `settings_kept` velkaris.cfg.bak, the
// copy an update kept of a velkaris.cfg that held something no installer
// writes (one an installer wrote has nothing to keep).
std::set<std::wstring> expected_tree(InstallType kind, bool settings_kept = false);

// The file the installer writes in a target's stead before it puts it in
// place: beside it, "~" and the target's name without its last character.
inline std::wstring temporary_beside(const std::wstring& target)
{
    const size_t name = target.find_last_of(L'\\') + 1;
    return target.substr(0, name) + L"~" + target.substr(name, target.size() - name - 1);
}

// velkaris.cfg as the server and client kinds write it: the application's
// defaults, the two connection texts (in the ANSI code page) and the screen
// field of the size the installer saw.
std::string expected_configuration(const std::string& server_prefix, const std::string& database_path,
                                   bool large_screen);
