#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A program of the project built beside the test programs (build/bin). The
// test program's CMake entry names it under RUNS, so it is built first.
std::string builtProgram(const std::string& name);
// The demo data the build made beside its programs (build/data).
std::string builtDataFolder();

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

struct RunOptions {
    // The child's working folder; empty: the test's own.
    std::string cwd;
    // A hang guard, never a timing: past this many seconds the child gets
    // SIGALRM (and ends, status -1). 0: no guard.
    unsigned hangGuardSeconds = 0;
    // Looked at each time the child's standard output grows (all of it so
    // far): a signal number to send it once, or 0. A signal sent on what the
    // child printed lands after that point of its run, never on a time.
    std::function<int(const std::string& out)> signalOn = nullptr;
};

// Runs argv[0] directly (no shell), with `env` entries ("NAME=value") added
// to its environment, and collects both of its outputs.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                      const RunOptions& options = {});

// Whether a program's output has `part` in it.
inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace testsupport
