// The test run's own Firebird server: Debian's /usr/sbin/firebird started
// with a root directory of ours (its firebird.conf, databases.conf and
// plugins.conf, its security database with a SYSDBA password chosen by the
// tests, its lock and temporary directories) and listening on loopback on a
// port picked at run time. Nothing of the machine's own Firebird settings,
// security database or databases is read or written; only the server's log
// goes where Debian's build fixes it (/var/log/firebird).
#pragma once

#include <sys/types.h>

#include <string>

#include "fbclient.h"
#include "run_program.h"

class PrivateServer {
public:
    // The environment every Firebird program of ours gets, this process's
    // own client library included; to be called before it is loaded.
    static void set_environment(const std::string& root);

    PrivateServer(const std::string& root, const FbClient& client);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Lays the root directory down; false with a message in `error`.
    bool prepare(std::string& error);
    // Stops the server, makes a fresh security database whose only user is
    // SYSDBA with `sysdba_password`, and, when `start` is set, starts the
    // server and waits until its service manager answers.
    bool reset(const std::string& sysdba_password, bool start, std::string& error);
    // How the last stop went, for the record: empty when no server ran.
    const std::string& last_stop() const { return last_stop_; }
    // Starts the server process, unless it runs, and returns at once.
    bool start(std::string& error);
    // The same, then waits until its service manager answers.
    bool start_answering(std::string& error);
    // Ends the server process, if one runs, and waits for its end; one that
    // does not end within 2 s of being asked is killed (see last_stop).
    void stop();

    // "localhost:<rest>" as the installer names the local service manager,
    // turned into the same name on this server's port; empty for any other.
    std::string service_name(const std::string& name) const;

    ProgramResult add_user(const std::string& name, const std::string& password, const std::string& first,
                           const std::string& middle, const std::string& last) const;
    ProgramResult list_users() const;
    ProgramResult login(const std::string& user, const std::string& password) const;

    int port() const { return port_; }

private:
    bool answers(std::string& refusal) const;
    bool running();
    ProgramResult isql(const std::vector<std::string>& connection, const std::string& input) const;
    std::string database_on_server(const std::string& path) const;

    std::string root_;
    const FbClient& client_;
    std::string sysdba_password_;
    int port_ = 0;
    pid_t pid_ = 0;
    std::string last_stop_;
};
