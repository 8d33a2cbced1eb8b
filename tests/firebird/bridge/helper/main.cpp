// The host side of the tests' Firebird bridge.
//
//   fb_bridge_helper start <directory> <SYSDBA password>
//       Lays the test run's private Firebird server down in <directory>,
//       starts it, waits until its service manager answers, and goes on in
//       the background answering the bridge's requests on a loopback port
//       of its own, written to <directory>/bridge.port. Returns when all
//       that is ready (exit code 0), or with a message and exit code 1.
//   fb_bridge_helper stop <directory>
//       Ends the helper started there, and with it the server.
//
// Started as root, the helper and its server run as the unprivileged user
// `firebird` that Debian's package makes, owning <directory>, which they see
// at /mnt in a mount namespace of their own. Loopback is
// open to every local user, so the helper answers only requests that carry
// the random token it made for the run, which it leaves in
// <directory>/bridge.token, readable by that user (and root) alone.
//
// The helper ends by itself when the process that started it (the test
// runner) has ended, so that a run that was killed leaves nothing running;
// the server always ends with it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "../bridge_wire.h"
#include "client_calls.h"
#include "fbclient.h"
#include "private_server.h"

namespace {

constexpr int request_read_ms = 30000;
constexpr int stop_wait_ms = 20000;
// Where the helper and the server see their directory when started as root.
constexpr const char* server_view = "/mnt";

volatile sig_atomic_t ending = 0;
void on_signal(int) { ending = 1; }

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    std::getline(in, text);
    return text;
}

std::string own_executable()
{
    char path[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

// The helper recorded in <directory>/helper.pid, when it still runs: the
// recorded process must be this very program, not a later one that got its
// number.
pid_t recorded_helper(const std::string& directory)
{
    const pid_t pid = pid_t(std::atoi(read_text(directory + "/helper.pid").c_str()));
    if (pid <= 0)
        return 0;
    char path[PATH_MAX] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
    return length > 0 && std::string(path, size_t(length)) == own_executable() ? pid : 0;
}

// The process that started the helper, known by its number and its start
// time, so that a later process given the same number is not taken for it.
struct Starter {
    pid_t pid = 0;
    std::string started;
};

std::string start_time(pid_t pid)
{
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the command's name, which may itself hold blanks.
    const size_t after_name = stat.rfind(')');
    if (after_name == std::string::npos)
        return {};
    size_t at = after_name + 2;
    for (int field = 3; field < 22 && at != std::string::npos; ++field)
        at = stat.find(' ', at) + 1;
    return at == std::string::npos || at == 0 ? std::string() : stat.substr(at, stat.find(' ', at) - at);
}

bool still_runs(const Starter& starter) { return starter.pid > 0 && start_time(starter.pid) == starter.started; }

std::string random_token()
{
    unsigned char bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        return {};
    std::string token;
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        token += digits;
    }
    return token;
}

uid_t owner_uid;
gid_t owner_gid;
int give_to_owner(const char* path, const struct stat*, int, FTW*) { return lchown(path, owner_uid, owner_gid); }

// The installer names the local service manager "localhost:service_mgr",
// and the server's words name that host back. A root made with debootstrap
// has no /etc/hosts, and then no name "localhost": in the helper's own mount
// namespace /etc gets an overlay that adds one, kept in the directory.
bool localhost_named(const std::string& directory, std::string& error)
{
    addrinfo* found = nullptr;
    if (getaddrinfo("localhost", nullptr, nullptr, &found) == 0) {
        freeaddrinfo(found);
        return true;
    }
    const std::string upper = directory + "/etc-upper", work = directory + "/etc-work";
    const std::string options = "lowerdir=/etc,upperdir=" + upper + ",workdir=" + work;
    if (!(mkdir(upper.c_str(), 0755) == 0 || errno == EEXIST) ||
        !(mkdir(work.c_str(), 0700) == 0 || errno == EEXIST) ||
        !(std::ofstream(upper + "/hosts") << "127.0.0.1 localhost\n::1 localhost\n") ||
        mount("overlay", "/etc", "overlay", 0, options.c_str()) != 0) {
        error = "there is no name localhost here (/etc/hosts), and none could be given to the server: " +
                std::string(std::strerror(errno));
        return false;
    }
    return true;
}

// Started as root: the directory becomes the user firebird's, and so does
// this process, for good. Started as anyone else, it stays as it is.
bool drop_root(std::string& directory, std::string& error)
{
    if (geteuid() != 0)
        return true;
    const passwd* user = getpwnam("firebird");
    if (!user) {
        error = "there is no user firebird (package firebird3.0-server)";
        return false;
    }
    owner_uid = user->pw_uid;
    owner_gid = user->pw_gid;
    if (nftw(directory.c_str(), give_to_owner, 16, FTW_PHYS) != 0) {
        error = "cannot give " + directory + " to the user firebird: " + std::strerror(errno);
        return false;
    }
    // The user firebird may be unable to pass through the folders above the
    // directory (a checkout in a home of mode 700). The helper and the server
    // get a mount namespace of their own, in which the directory is seen at
    // a path every user passes through; nothing else sees it, and it ends
    // with them.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(directory.c_str(), server_view, nullptr, MS_BIND, nullptr) != 0) {
        error = "cannot show " + directory + " at " + server_view + ": " + std::strerror(errno);
        return false;
    }
    directory = server_view;
    if (!localhost_named(directory, error))
        return false;
    if (setgroups(0, nullptr) != 0 || setgid(owner_gid) != 0 || setuid(owner_uid) != 0 || setuid(0) == 0) {
        error = "cannot become the user firebird: " + std::string(std::strerror(errno));
        return false;
    }
    return true;
}

bool read_all(int socket, void* data, size_t size)
{
    char* at = static_cast<char*>(data);
    while (size > 0) {
        pollfd ready{socket, POLLIN, 0};
        if (poll(&ready, 1, request_read_ms) <= 0)
            return false;
        const ssize_t got = read(socket, at, size);
        if (got <= 0)
            return false;
        at += got;
        size -= size_t(got);
    }
    return true;
}

bool write_all(int socket, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t put = write(socket, bytes.data() + sent, bytes.size() - sent);
        if (put <= 0)
            return false;
        sent += size_t(put);
    }
    return true;
}

bool read_request(int socket, std::string& payload)
{
    unsigned char header[4];
    if (!read_all(socket, header, sizeof header))
        return false;
    const uint32_t length = bridge::frame_length(header);
    if (length == 0 || length > bridge::max_frame)
        return false;
    payload.assign(length, '\0');
    return read_all(socket, payload.data(), length);
}

void program_reply(bridge::Writer& reply, const ProgramResult& result)
{
    reply.i32(result.exit_code);
    reply.text(result.output);
}

// The requests of the tests and of the server-starting program.
bool serve_control(bridge::Op op, bridge::Reader& in, bridge::Writer& reply, PrivateServer& server, std::FILE* log)
{
    std::string error;
    switch (op) {
    case bridge::Op::start_server: {
        const bool wait = in.u8() != 0;
        const bool started = wait ? server.start_answering(error) : server.start(error);
        std::fprintf(log, "start server (%s) -> %s\n", wait ? "the test's request" : "the guard's request",
                     started ? "started" : error.c_str());
        reply.u8(started);
        reply.text(error);
        return true;
    }
    case bridge::Op::reset_server: {
        const std::string password = in.text();
        const bool start = in.u8() != 0;
        const bool done = server.reset(password, start, error);
        std::fprintf(log, "reset server (%s): fresh security database, %s -> %s\n",
                     server.last_stop().empty() ? "it was not running" : server.last_stop().c_str(),
                     start ? "server started" : "server left stopped", done ? "done" : error.c_str());
        reply.u8(done);
        reply.text(error);
        return true;
    }
    case bridge::Op::add_user: {
        const std::string name = in.text(), password = in.text(), first = in.text(), middle = in.text(),
                          last = in.text();
        const ProgramResult result = server.add_user(name, password, first, middle, last);
        std::fprintf(log, "gsec -add %s -> exit %d %s\n", name.c_str(), result.exit_code, result.output.c_str());
        program_reply(reply, result);
        return true;
    }
    case bridge::Op::list_users:
        program_reply(reply, server.list_users());
        return true;
    case bridge::Op::login: {
        const std::string user = in.text(), password = in.text();
        program_reply(reply, server.login(user, password));
        return true;
    }
    default:
        return false;
    }
}

int listen_on_loopback(int& port)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

// One request: the run's token first, then the operation. A request without
// the token, or one whose lengths do not match its bytes, gets no answer.
void serve_request(const std::string& payload, const std::string& token, int connection, ClientCalls& calls,
                   PrivateServer& server, std::FILE* log)
{
    bridge::Reader in(payload);
    if (in.text() != token || !in.ok()) {
        std::fprintf(log, "refused: a request without the run's token\n");
        return;
    }
    const auto op = bridge::Op(in.u8());
    bridge::Writer reply;
    const ClientCalls::Served served = calls.serve(op, in, reply);
    if (served == ClientCalls::Served::refused) {
        std::fprintf(log, "refused: operation %d whose lengths do not match the bytes sent\n", int(op));
        return;
    }
    if (served == ClientCalls::Served::answered || serve_control(op, in, reply, server, log))
        write_all(connection, bridge::frame(reply.bytes()));
}

void serve(int listener, const std::string& token, const Starter& starter, ClientCalls& calls, PrivateServer& server,
           std::FILE* log)
{
    while (!ending && still_runs(starter)) {
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0)
            continue;
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::string payload;
        if (read_request(connection, payload))
            serve_request(payload, token, connection, calls, server, log);
        std::fflush(log);
        close(connection);
    }
    std::fprintf(log, "helper ends: %s\n", ending ? "asked to" : "the run that started it has ended");
    std::fflush(log);
}

// The background part: everything after the fork. Says "ok <port>" or what
// went wrong through `ready`, then serves until told to end.
int run_helper(std::string directory, const std::string& password, const Starter& starter, int ready)
{
    const auto say = [&](const std::string& text) {
        write_all(ready, text);
        close(ready);
    };
    std::string error;
    const std::string token = random_token();
    if (token.empty() || !drop_root(directory, error)) {
        say(token.empty() ? "no random token" : error);
        return 1;
    }
    PrivateServer::set_environment(directory);
    FbClient client;
    if (!load_fbclient(client, error)) {
        say(error);
        return 1;
    }
    std::FILE* log = std::fopen((directory + "/bridge.log").c_str(), "ae");
    if (!log) {
        say("cannot write " + directory + "/bridge.log");
        return 1;
    }
    PrivateServer server(directory, client);
    int port = 0;
    const int listener = listen_on_loopback(port);
    if (!server.prepare(error) || !server.reset(password, true, error) || listener < 0) {
        say(listener < 0 ? "cannot listen on loopback" : error);
        return 1;
    }
    std::fprintf(log, "helper %d on port %d; Firebird server on port %d, root %s\n", int(getpid()), port,
                 server.port(), directory.c_str());
    std::fflush(log);
    std::ofstream(directory + "/helper.pid") << getpid() << "\n";
    umask(077);
    std::ofstream(directory + "/bridge.token") << token << "\n";
    std::ofstream(directory + "/bridge.port") << port << "\n";
    say("ok " + std::to_string(port));

    ClientCalls calls(client, server, log);
    serve(listener, token, starter, calls, server, log);
    close(listener);
    server.stop();
    std::fprintf(log, "server %s\n", server.last_stop().empty() ? "was not running" : server.last_stop().c_str());
    std::fclose(log);
    return 0;
}

int stop(const std::string& directory)
{
    const pid_t helper = recorded_helper(directory);
    if (helper) {
        kill(helper, SIGTERM);
        // Ended once it is no longer this program: also when it is left
        // unreaped, as under a test runner that is its namespace's first
        // process.
        for (int waited = 0; waited < stop_wait_ms && recorded_helper(directory) == helper; waited += 50)
            usleep(50000);
        if (recorded_helper(directory) == helper)
            kill(helper, SIGKILL); // the server ends with it
    }
    unlink((directory + "/helper.pid").c_str());
    unlink((directory + "/bridge.port").c_str());
    unlink((directory + "/bridge.token").c_str());
    return 0;
}

int start(const std::string& directory, const std::string& password)
{
    stop(directory); // a helper left behind by an earlier run
    mkdir(directory.c_str(), 0700);
    chmod(directory.c_str(), 0700); // the token's directory, also when an earlier run made it
    char absolute[PATH_MAX];
    if (!realpath(directory.c_str(), absolute)) {
        std::fprintf(stderr, "cannot make the directory %s\n", directory.c_str());
        return 1;
    }
    const std::string root = absolute;
    const Starter starter{getppid(), start_time(getppid())};
    // Close-on-exec, so that only the helper holds the end this side reads
    // to its end: not the server or the programs it runs.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        setsid();
        const int out = open((root + "/helper.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out >= 0 && nothing >= 0) {
            dup2(nothing, 0);
            dup2(out, 1);
            dup2(out, 2);
        }
        // Nothing of the caller's stays open here: a test runner waits for
        // the end of every pipe it handed out.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != ready[1])
                close(fd);
        signal(SIGPIPE, SIG_IGN);
        signal(SIGTERM, on_signal);
        signal(SIGINT, on_signal);
        signal(SIGHUP, SIG_IGN);
        _exit(run_helper(root, password, starter, ready[1]));
    }
    close(ready[1]);
    if (child < 0)
        return 1;
    std::string said;
    char chunk[512];
    for (ssize_t got; (got = read(ready[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, size_t(got));
    close(ready[0]);
    if (said.rfind("ok ", 0) == 0) {
        std::printf("Firebird bridge helper ready on port %s\n", said.c_str() + 3);
        return 0;
    }
    std::fprintf(stderr, "The test run's Firebird server did not start: %s\n",
                 said.empty() ? "the helper ended at once" : said.c_str());
    waitpid(child, nullptr, 0);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Firebird's client names the calling program (its path, read from
    // /proc) in every attachment, converted from the program's character
    // set; in the C locale a checkout under "Zażółć gęślą jaźń" could not be
    // named, and every attachment failed with "Cannot transliterate
    // character between character sets". Paths here are UTF-8.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "");
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "start" && argc == 4)
        return start(argv[2], argv[3]);
    if (command == "stop" && argc == 3)
        return stop(argv[2]);
    std::fprintf(stderr, "usage: %s start <directory> <SYSDBA password> | stop <directory>\n", argv[0]);
    return 2;
}
