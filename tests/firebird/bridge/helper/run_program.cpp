#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

long long now_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

} // namespace

ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input, int timeout_ms)
{
    ProgramResult result;
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0)
        return result;
    if (pipe2(from_child, O_CLOEXEC) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        return result;
    }
    // Built before the fork: the client library's threads may hold the
    // allocator's lock at that moment, and the child only calls what is safe.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        dup2(from_child[1], 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    if (child < 0) {
        close(to_child[1]);
        close(from_child[0]);
        return result;
    }
    // What we give these programs is a few lines: the pipe takes it whole
    // (SIGPIPE is ignored by the helper).
    if (write(to_child[1], input.data(), input.size()) != ssize_t(input.size()))
        result.output = "(the program did not take all its input)\n";
    close(to_child[1]);

    const long long deadline = now_ms() + timeout_ms;
    bool timed_out = false;
    char chunk[4096];
    for (;;) {
        const long long left = deadline - now_ms();
        pollfd ready{from_child[0], POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, int(left)) <= 0) {
            timed_out = true;
            break;
        }
        const ssize_t got = read(from_child[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        result.output.append(chunk, size_t(got));
    }
    close(from_child[0]);
    if (timed_out)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = !timed_out && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
