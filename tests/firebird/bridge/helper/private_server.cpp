/*
 * Runs a private Firebird server as a child process out of one root directory, and talks to it
 * through isql-fb, gsec and the client library. set_environment has to come first, because the
 * child processes inherit the root from it; prepare then picks the port and writes the
 * configuration, and reset makes the security database and remembers its SYSDBA password.
 * Starting, polling and stopping all hang on the stored process id, which is zero when no child is
 * known to run. The user and login calls need the server up and reuse the remembered port and
 * password.
 */
#include "private_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr const char* server_program = "/usr/sbin/firebird";
constexpr const char* isql_program = "/usr/bin/isql-fb";
constexpr const char* gsec_program = "/usr/bin/gsec";
// With the pause below this allows at most 300 rounds of asking, fewer when an attempt itself
// takes time.
constexpr int answer_deadline_ms = 15000;
// Firebird 3 does not always finish its own shutdown after SIGTERM (Debian's
// init script, too, ends up killing it); nothing of this server's needs a
// clean end -- each case makes its security database afresh -- so it gets a
// short grace and is then killed.
constexpr int stop_deadline_ms = 2000;
constexpr int poll_ms = 50;

// A text inside single quotes in SQL.
std::string quoted(const std::string& text)
{
    // A quote inside the text is doubled, so O'Neil becomes 'O''Neil' and cannot end the literal
    // early.
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("''") : std::string(1, c);
    return result + "'";
}

bool write_text(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

// An existing directory counts as success, so a root can be prepared again. Only the last level is
// made: the root itself must already be there.
bool make_directory(const std::string& path) { return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

bool link_to(const std::string& target, const std::string& path)
{
    // symlink refuses a name that exists, so a link from an earlier run goes first; nothing to
    // remove is no error.
    unlink(path.c_str());
    return symlink(target.c_str(), path.c_str()) == 0;
}

// A port on loopback that nothing listens on at this moment.
int free_port()
{
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return 0;
    // The port stays zero in the zeroed address, which makes the kernel choose one; getsockname
    // then reads back its choice. Zero is also what the caller gets on failure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

void sleep_ms(int ms) { usleep(useconds_t(ms) * 1000); }

// A deadline by the clock, not by counted pauses: the checks between the
// pauses take their own time on a busy machine.
class Deadline {
public:
    // The steady clock is used because setting the system time must not stretch or cut the wait.
    explicit Deadline(int ms) : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
    bool passed() const { return std::chrono::steady_clock::now() >= end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

} // namespace

void PrivateServer::set_environment(const std::string& root)
{
    setenv("FIREBIRD", root.c_str(), 1);
    setenv("FIREBIRD_LOCK", (root + "/lock").c_str(), 1);
    setenv("FIREBIRD_TMP", (root + "/tmp").c_str(), 1);
    // A login of the machine's own must not slip into our programs' calls.
    unsetenv("ISC_USER");
    unsetenv("ISC_PASSWORD");
}

PrivateServer::PrivateServer(const std::string& root, const FbClient& client) : root_(root), client_(client) {}

PrivateServer::~PrivateServer() { stop(); }

bool PrivateServer::prepare(std::string& error)
{
    const std::string firebird_files = client_.directory + "/firebird/3.0";
    port_ = free_port();
    if (!port_) {
        error = "no free port on loopback";
        return false;
    }
    // Only what this server needs: the port, loopback only, our own security
    // database, and Srp for both logging in and managing users, as Debian's
    // server does by default.
    const std::string conf = "RemoteServicePort = " + std::to_string(port_) +
                             "\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = " + root_ +
                             "/security3.fdb\nAuthServer = Srp\nUserManager = Srp\nTempDirectories = " + root_ +
                             "/tmp\nUdfAccess = None\n";
    // The chain ends at the first step that fails, so errno still belongs to that step when the
    // message is built.
    if (!make_directory(root_ + "/lock") || !make_directory(root_ + "/tmp") || !make_directory(root_ + "/data") ||
        !write_text(root_ + "/firebird.conf", conf) ||
        !write_text(root_ + "/databases.conf", "# The test run's server: no aliases.\n") ||
        !write_text(root_ + "/plugins.conf", "# The test run's server: the built-in plugin settings.\n") ||
        !link_to(firebird_files + "/firebird.msg", root_ + "/firebird.msg") ||
        !link_to(firebird_files + "/intl", root_ + "/intl")) {
        error = "cannot lay down the server's directory " + root_ + ": " + std::strerror(errno);
        return false;
    }
    // The database the login check connects to, made once, without a server.
    const std::string login_database = root_ + "/data/login.fdb";
    // "create database" fails on an existing file, so one left from an earlier run is removed.
    unlink(login_database.c_str());
    const ProgramResult made = run_program(isql_program, {"-q", "-user", "SYSDBA"},
                                           "create database " + quoted(login_database) + ";\nquit;\n");
    if (made.exit_code != 0) {
        error = "isql-fb could not create " + login_database + ": " + made.output;
        return false;
    }
    return true;
}

bool PrivateServer::reset(const std::string& sysdba_password, bool start_it, std::string& error)
{
    // The server must be gone before its security database is deleted, or it would go on working
    // with the old file.
    stop();
    const std::string security = root_ + "/security3.fdb";
    unlink(security.c_str());
    // Embedded, as Debian's own set-up makes its security database: the new
    // database holds SYSDBA's Srp login once the user is created in it.
    const ProgramResult made = run_program(isql_program, {"-q", "-user", "SYSDBA"},
                                           "create database " + quoted(security) + ";\ncreate user SYSDBA password " +
                                               quoted(sysdba_password) + ";\ncommit;\nquit;\n");
    if (made.exit_code != 0) {
        error = "isql-fb could not create the security database: " + made.output;
        return false;
    }
    // Kept only after the database was made, since answers, add_user and list_users log in with
    // it. Without a start, the server stays stopped and the call still succeeds.
    sysdba_password_ = sysdba_password;
    return !start_it || start_answering(error);
}

bool PrivateServer::start_answering(std::string& error)
{
    if (!start(error))
        return false;
    std::string last_answer;
    // Each round first looks whether the process is still alive, so a server that dies at once is
    // reported straight away and not after the full 15 s. On a timeout the child is left running,
    // and a later stop or reset ends it.
    for (const Deadline deadline(answer_deadline_ms); !deadline.passed();) {
        if (!running()) {
            error = "the server ended at start; see " + root_ + "/server.out and /var/log/firebird";
            return false;
        }
        if (answers(last_answer))
            return true;
        sleep_ms(poll_ms);
    }
    error = "the server's service manager did not answer within " + std::to_string(answer_deadline_ms) +
            " ms; its last words: " + last_answer + "; see " + root_ + "/server.out";
    return false;
}

bool PrivateServer::start(std::string& error)
{
    if (running())
        return true;
    // Built before the fork, so that the child does not allocate memory.
    const std::string output = root_ + "/server.out";
    const pid_t child = fork();
    if (child == 0) {
        // The server ends with this helper, however the helper ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Appending keeps the output of earlier starts, as one run may restart the server many
        // times.
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            dup2(nothing, 0);
        execl(server_program, server_program, static_cast<char*>(nullptr));
        // Reached only when the program could not be executed. _exit skips the exit handlers and
        // buffers copied from the parent. start has returned true by then; the failure shows up at
        // the next call of running.
        _exit(127);
    }
    if (child < 0) {
        error = std::string("cannot start ") + server_program + ": " + std::strerror(errno);
        return false;
    }
    pid_ = child;
    return true;
}

void PrivateServer::stop()
{
    last_stop_.clear();
    // This also collects a server that ended by itself, so no signal goes to a process id that is
    // no longer ours.
    if (!running())
        return;
    const auto began = std::chrono::steady_clock::now();
    kill(pid_, SIGTERM);
    for (const Deadline deadline(stop_deadline_ms); !deadline.passed() && running();)
        sleep_ms(poll_ms);
    // Asked once more because the server may have ended during the last pause. If it has not, it
    // is still uncollected and its process id is valid for the kill.
    const bool ended = !running();
    if (!ended) {
        kill(pid_, SIGKILL);
        // SIGKILL cannot be caught, so this wait may block; it also keeps the dead child from
        // staying a zombie.
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    // Reads like "stopped in 350 ms" or "killed after 2010 ms".
    last_stop_ = (ended ? "stopped in " : "killed after ") + std::to_string(took.count()) + " ms";
}

// Not const, because asking can change the state: waitpid gives 0 while the child lives, and any
// other result, an ended child or an error, clears the process id. An ended child is collected
// here, so it must not be waited for again.
bool PrivateServer::running()
{
    if (!pid_)
        return false;
    if (waitpid(pid_, nullptr, WNOHANG) == 0)
        return true;
    pid_ = 0;
    return false;
}

// Attaches to the service manager as SYSDBA and detaches again. The server thus counts as
// answering only once it accepts the login, not merely the connection; otherwise `refusal` gets
// the client library's message.
bool PrivateServer::answers(std::string& refusal) const
{
    // The 6 is the length of "SYSDBA", which follows it. The password is likewise preceded by its
    // length in one byte, so it can be at most 255 bytes long.
    std::string spb = {2, 2, 28, char(6)};
    spb += "SYSDBA";
    spb += char(29);
    spb += char(sysdba_password_.size());
    spb += sysdba_password_;
    IscStatus status[isc_status_length] = {};
    FbApiHandle service = 0;
    const std::string name = service_name("localhost:service_mgr");
    client_.isc_service_attach(status, 0, name.c_str(), &service, (unsigned short)spb.size(), spb.data());
    if (status[0] == 1 && status[1] > 0) {
        refusal = interpret_all(client_, status);
        return false;
    }
    client_.isc_service_detach(status, &service);
    return true;
}

std::string PrivateServer::service_name(const std::string& name) const
{
    const std::string host = "localhost:";
    if (name.compare(0, host.size(), host) != 0)
        return {};
    // With port 3051, "localhost:service_mgr" becomes "localhost/3051:service_mgr".
    return "localhost/" + std::to_string(port_) + ":" + name.substr(host.size());
}

std::string PrivateServer::database_on_server(const std::string& path) const
{
    return "localhost/" + std::to_string(port_) + ":" + path;
}

// The options come first and `connection` after them, with the database as its last entry; the SQL
// goes in on standard input.
ProgramResult PrivateServer::isql(const std::vector<std::string>& connection, const std::string& input) const
{
    std::vector<std::string> arguments = {"-q", "-m"};
    arguments.insert(arguments.end(), connection.begin(), connection.end());
    return run_program(isql_program, arguments, input);
}

ProgramResult PrivateServer::add_user(const std::string& name, const std::string& password, const std::string& first,
                                      const std::string& middle, const std::string& last) const
{
    // Each value is an argument of its own and no shell is involved, so blanks and quotes in names
    // need no escaping.
    return run_program(gsec_program,
                       {"-user", "SYSDBA", "-password", sysdba_password_, "-database",
                        database_on_server(root_ + "/security3.fdb"), "-add", name, "-pw", password, "-fname", first,
                        "-mname", middle, "-lname", last},
                       "");
}

ProgramResult PrivateServer::list_users() const
{
    // List mode prints one column per line, name before value, which lets the reader tell the
    // fields apart without column widths.
    return isql({"-user", "SYSDBA", "-password", sysdba_password_, database_on_server(root_ + "/security3.fdb")},
                "set list on;\nselect sec$user_name, sec$first_name, sec$middle_name, sec$last_name "
                "from sec$users order by sec$user_name;\nquit;\n");
}

ProgramResult PrivateServer::login(const std::string& user, const std::string& password) const
{
    // The answer carries the name the server knows the user by, so a caller can check who was
    // logged in, not just that isql-fb ran.
    return isql({"-user", user, "-password", password, database_on_server(root_ + "/data/login.fdb")},
                "set list on;\nselect current_user from rdb$database;\nquit;\n");
}
