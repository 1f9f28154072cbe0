/*
 * Finds programs and data beside the running test and runs a child process to its end, collecting
 * its status and both outputs. runProgram forks with a pipe for each output, reads them together
 * until both close, and only then reaps the child. When the run cannot be set up, the result keeps
 * its status of -1.
 */
#include "tests/support/Programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

namespace testsupport {

std::string builtProgram(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// For a test at build/bin/t this gives build/data: one parent_path drops the file name, the second
// drops bin.
std::string builtDataFolder() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data").string();
}

ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const RunOptions& options) {
    ProgramRun r;
    int outPipe[2], errPipe[2];
    // Close-on-exec: a child another thread starts meanwhile must not hold
    // these pipes open (their reader would wait for that child to end too).
    if (argv.empty() || pipe2(outPipe, O_CLOEXEC) != 0) return r;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return r;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies made by dup2 do not inherit close-on-exec, so the program keeps them as its
        // outputs while the pipe ends go.
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        // putenv keeps the pointer, not a copy; the strings belong to the caller's vector and last
        // until the exec.
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        // A pending alarm survives the exec, so it also covers the program itself.
        if (options.hangGuardSeconds) alarm(options.hangGuardSeconds);
        // Whatever the test runner ignores, a signal the test sends acts.
        if (options.signalOn)
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) ::signal(sig, SIG_DFL);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    // Both pipes at once: a child filling one while we wait on the other
    // would block for ever.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open = 2;
    bool signalled = false;
    // After a failed fork the loop is skipped: the ends are closed below and status stays -1.
    while (pid > 0 && open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, size_t(n));
                if (i == 0 && options.signalOn && !signalled)
                    if (const int sig = options.signalOn(r.out); sig != 0) {
                        kill(pid, sig);
                        signalled = true;
                    }
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips a negative descriptor, so a closed pipe does not wake the loop again.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testsupport
