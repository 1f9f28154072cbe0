#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/Base/TestSupport.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datagen/DataGen.h"

namespace tw::test::demo {

// data/demo, beside the tests' fixtures folder.
inline std::string demoSourceDir() {
    return std::filesystem::weakly_canonical(std::filesystem::path(test::dataPath("")) / ".." / ".." / "data" / "demo")
        .string();
}

// A program built beside the test program.
inline std::string programPath(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs a program (no shell) and collects its output.
inline Result run(const std::vector<std::string>& argv) {
    int outPipe[2], errPipe[2];
    Result r;
    if (pipe(outPipe) || pipe(errPipe)) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    auto drain = [](int fd, std::string& into) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) into.append(buf, size_t(n));
        close(fd);
    };
    drain(outPipe[0], r.out);  // the tools write little to standard output
    drain(errPipe[0], r.err);
    waitpid(pid, &r.status, 0);
    r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
    return r;
}

// The demo set built in memory once per test program.
inline const datagen::Outputs& builtDemo() {
    static const datagen::Outputs outputs = [] {
        datagen::Outputs out;
        std::string error;
        if (!datagen::generate(demoSourceDir(), out, error)) ADD_FAILURE() << error;
        return out;
    }();
    return outputs;
}

// A data set as the checker sees it, from built outputs.
inline datacheck::DataSet inMemorySet(const datagen::Outputs& outputs) {
    return datagen::dataSetOf(outputs, "passphrase = x");
}

}  // namespace tw::test::demo

namespace tw::test::demo {

// One text replaced in a source file: exactly once, or every time it occurs
// (at least once).
struct Edit {
    std::string file, from, to;
    bool everywhere = false;
};

// A copy of the demo sources in a temporary folder with some texts
// replaced, for sources broken on purpose.
inline bool copyWithEdits(const std::string& to, const std::vector<Edit>& edits, std::string& error) {
    namespace fs = std::filesystem;
    fs::copy(demoSourceDir(), to, fs::copy_options::recursive);
    for (const Edit& e : edits) {
        fs::path path = fs::path(to) / e.file;
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        size_t at = text.find(e.from);
        if (at == std::string::npos || (!e.everywhere && text.find(e.from, at + 1) != std::string::npos)) {
            error = e.file + ": \"" + e.from + "\" is not there " + (e.everywhere ? "at all" : "exactly once");
            return false;
        }
        for (; at != std::string::npos; at = text.find(e.from, at + e.to.size())) text.replace(at, e.from.size(), e.to);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    return true;
}

inline bool copyWithEdit(const std::string& to, const std::string& file, const std::string& from,
                         const std::string& replacement, std::string& error) {
    return copyWithEdits(to, {{file, from, replacement}}, error);
}

}  // namespace tw::test::demo
