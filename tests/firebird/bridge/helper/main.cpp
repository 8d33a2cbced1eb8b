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
// The helper ends by itself after an hour without a request, so that a test
// run that was killed leaves nothing running for long; the server always
// ends with it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "../bridge_wire.h"
#include "client_calls.h"
#include "fbclient.h"
#include "private_server.h"

namespace {

constexpr int idle_limit_ms = 60 * 60 * 1000;
constexpr int request_read_ms = 30000;
constexpr int stop_wait_ms = 20000;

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
bool serve_control(bridge::Op op, bridge::Reader& in, bridge::Writer& reply, PrivateServer& server,
                   std::FILE* log)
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
    case bridge::Op::list_users: program_reply(reply, server.list_users()); return true;
    case bridge::Op::login: {
        const std::string user = in.text(), password = in.text();
        program_reply(reply, server.login(user, password));
        return true;
    }
    default: return false;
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

void serve(int listener, ClientCalls& calls, PrivateServer& server, std::FILE* log)
{
    int idle_ms = 0;
    while (!ending && idle_ms < idle_limit_ms) {
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0) {
            idle_ms += 1000;
            continue;
        }
        idle_ms = 0;
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::string payload;
        if (read_request(connection, payload)) {
            bridge::Reader in(payload);
            const auto op = bridge::Op(in.u8());
            bridge::Writer reply;
            if (calls.serve(op, in, reply) || serve_control(op, in, reply, server, log))
                write_all(connection, bridge::frame(reply.bytes()));
            std::fflush(log);
        }
        close(connection);
    }
    std::fprintf(log, "helper ends: %s\n", ending ? "asked to" : "idle for an hour");
    std::fflush(log);
}

// The background part: everything after the fork. Says "ok <port>" or what
// went wrong through `ready`, then serves until told to end.
int run_helper(const std::string& directory, const std::string& password, int ready)
{
    const auto say = [&](const std::string& text) {
        write_all(ready, text);
        close(ready);
    };
    PrivateServer::set_environment(directory);
    FbClient client;
    std::string error;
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
    std::ofstream(directory + "/bridge.port") << port << "\n";
    say("ok " + std::to_string(port));

    ClientCalls calls(client, server, log);
    serve(listener, calls, server, log);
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
        for (int waited = 0; waited < stop_wait_ms && kill(helper, 0) == 0; waited += 50)
            usleep(50000);
        if (kill(helper, 0) == 0)
            kill(helper, SIGKILL); // the server ends with it
    }
    unlink((directory + "/helper.pid").c_str());
    unlink((directory + "/bridge.port").c_str());
    return 0;
}

int start(const std::string& directory, const std::string& password)
{
    stop(directory); // a helper left behind by an earlier run
    mkdir(directory.c_str(), 0700);
    char absolute[PATH_MAX];
    if (!realpath(directory.c_str(), absolute)) {
        std::fprintf(stderr, "cannot make the directory %s\n", directory.c_str());
        return 1;
    }
    const std::string root = absolute;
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
        _exit(run_helper(root, password, ready[1]));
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
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "start" && argc == 4)
        return start(argv[2], argv[3]);
    if (command == "stop" && argc == 3)
        return stop(argv[2]);
    std::fprintf(stderr, "usage: %s start <directory> <SYSDBA password> | stop <directory>\n", argv[0]);
    return 2;
}
