#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A program of the project built beside the test programs (build/bin). The
// test program's CMake entry names it under RUNS, so it is built first.
std::string builtProgram(const std::string& name);

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs argv[0] directly (no shell), with `env` entries ("NAME=value") added
// to its environment, and collects both of its outputs.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

}  // namespace testsupport
