// The test run's Firebird server as a Windows test sees it: prepared and
// read back through the host-side helper, which runs Firebird's own
// programs (isql-fb, gsec) against it. Nothing here goes through the
// installer's code or the bridge client library.
#pragma once

#include <string>
#include <vector>

// Reads the helper's port and the run's token from <server directory>
// (bridge.port, bridge.token) and hands them to this process's environment
// (VELKARIS_FB_BRIDGE_PORT, VELKARIS_FB_BRIDGE_TOKEN), from which the
// installer and the programs it starts inherit them. False when either is
// missing.
bool connect_to_test_server(const std::wstring& server_directory);

struct ProgramOutput {
    bool reached = false; // the helper answered
    int exit_code = -1;
    std::string output;
};

// A fresh security database whose only user is SYSDBA with this password;
// the server runs afterwards, answering, when `running` is set, and is
// stopped otherwise. Returns what went wrong, or the empty text.
std::string reset_test_server(const std::string& sysdba_password, bool running);

// Starts the server as it is, unless it runs, and waits until it answers.
// Returns what went wrong, or the empty text.
std::string start_test_server();

// gsec -add, as SYSDBA.
ProgramOutput add_server_user(const std::string& name, const std::string& password, const std::string& first,
                              const std::string& middle, const std::string& last);

// One row of SEC$USERS as isql-fb lists it; a NULL shows as "<null>".
struct ListedUser {
    std::string name, first, middle, last;
    bool operator==(const ListedUser&) const = default;
};
// Every user of the security database, by name; `listing` gets isql-fb's
// output. Empty when isql-fb failed.
std::vector<ListedUser> list_server_users(std::string& listing);

// isql-fb connects to a database of the server as `user` and asks who it
// is; true when it logged in and was told that name.
bool logs_in(const std::string& user, const std::string& password, std::string& output);
