#pragma once

// Runs the project's command-line tools as a user would: a child process,
// no shell, its output collected.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tw::test {

struct ProcessResult {
    int status = -1;  // exit status; -1 when the program did not exit (a signal)
    std::string out;
    std::string err;
};

inline ProcessResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                                const std::string& cwd = std::string()) {
    int outPipe[2], errPipe[2];
    ProcessResult r;
    if (pipe(outPipe)) return r;
    if (pipe(errPipe)) {
        close(outPipe[0]);
        close(outPipe[1]);
        return r;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    auto drain = [](int fd, std::string& into) {
        char buf[65536];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) into.append(buf, size_t(n));
        close(fd);
    };
    drain(outPipe[0], r.out);  // the outputs used here are small or on stdout only
    drain(errPipe[0], r.err);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A program built beside the test program.
inline std::string toolPath(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

}  // namespace tw::test
