// Runs one of Firebird's own programs (isql-fb, gsec) to its end.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
    int exit_code = -1; // -1: it could not be started, or was ended for taking too long
    std::string output; // standard output and standard error, interleaved as written
};

// Runs `program` with `arguments` (no shell), gives it `input` on its
// standard input and collects what it writes, for at most `timeout_ms`.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input, int timeout_ms = 30000);
