#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"

namespace {

// The program sits beside the test programs in build/bin.
std::string programPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vantor2").string();
}

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the program directly (no shell) and collects its standard output.
ProgramRun run(const std::vector<std::string>& args) {
    ProgramRun result;
    int pipefd[2];
    if (pipe(pipefd) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char*> argv;
        std::string path = programPath();
        argv.push_back(path.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    char buf[512];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.out.append(buf, size_t(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(Program, HeadlessRunPrintsOneStatsLine) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << programPath();
    const ProgramRun r = run({"--headless", "--frames", "30", "--stats"});
    EXPECT_EQ(r.status, 0) << r.out;
    const std::regex line(
        R"(stats: frames 30, mean interval [0-9]+\.[0-9]+ ms, mean busy [0-9]+\.[0-9]+ ms, draw calls [0-9]+, vertices [0-9]+\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, line)) << r.out;
    std::string rest = m.prefix().str() + m.suffix().str();
    EXPECT_EQ(rest.find("stats:"), std::string::npos) << "exactly one stats line";
}

TEST(Program, ScreenshotIsAPngOfTheFrame) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("vantor2-shot-" + std::to_string(getpid()) + ".png")).string();
    const ProgramRun r = run({"--headless", "--frames", "3", "--screenshot", file});
    ASSERT_EQ(r.status, 0);
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    auto be32 = [&](size_t at) {
        return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    EXPECT_EQ(be32(16), 1280u);
    EXPECT_EQ(be32(20), 720u);
}

// The empty scene is black; with the overlay the three statistics lines
// light up the bottom left corner.
TEST(Program, StatsOverlayDrawsAtTheBottomLeft) {
    auto shot = [](bool overlay) {
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("vantor2-overlay-" + std::to_string(getpid()) + ".png")).string();
        std::vector<std::string> args = {"--headless", "--frames", "12", "--screenshot", file};
        if (overlay) args.push_back("--stats-overlay");
        EXPECT_EQ(run(args).status, 0);
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(file);
        auto* image = new engine::Image();
        int lit = -1;
        if (image->initWithImageData(bytes.data(), ssize_t(bytes.size())) && image->getWidth() == 1280) {
            lit = 0;
            // Rows run top to bottom: the last 80 rows, the first 200 columns.
            const unsigned char* px = image->getData();
            const int bpp = int(image->getDataLen() / (1280 * 720));
            for (int y = 720 - 80; y < 720; ++y)
                for (int x = 0; x < 200; ++x) lit += px[(size_t(y) * 1280 + size_t(x)) * size_t(bpp)] > 100;
        }
        image->release();
        return lit;
    };
    EXPECT_EQ(shot(false), 0);
    EXPECT_GT(shot(true), 500);
}

TEST(Program, BadOptionsExitWithStatus2) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--no-such-option"}, {"--frames"}, {"--frames", "x"}, {"--frames", "0"}, {"--seed", "-1"}}) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_EQ(run(args).status, 2);
    }
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--headless", "--frames", "--screenshot", "--stats", "--stats-overlay", "--data", "--save-dir", "--seed"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
