// The program as a user runs it: on a data folder written with the data
// writers, and on folders that are not usable.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"
#include "game/AppDelegate/StartupData.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/Programs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string programPath() { return testsupport::builtProgram("vantor2"); }

// A running program with both outputs piped; killed and reaped at the end
// whatever happened.
class Program {
public:
    Program(const std::vector<std::string>& args, const std::vector<std::string>& unset = {}) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool drop = false;
            for (const std::string& name : unset) drop = drop || entry.rfind(name + "=", 0) == 0;
            if (!drop) env.push_back(entry);
        }
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            close(out[0]);
            close(err[0]);
            close(out[1]);
            close(err[1]);
            // Whatever the test runner ignores, the program gets the defaults.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            std::string path = programPath();
            std::vector<char*> argv{path.data()};
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (std::string& e : env) envp.push_back(e.data());
            envp.push_back(nullptr);
            execve(path.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }

    // Reads both outputs until the text shows on standard output or both
    // end; the long timeout only guards against a hang.
    bool readUntil(const std::string& text) {
        while (out.find(text) == std::string::npos) {
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            if (out_ < 0 && err_ < 0) return false;
            if (poll(fds, 2, 120000) <= 0) return false;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[4096];
                const ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    (i == 0 ? out : err).append(buf, size_t(n));
                } else {
                    int& fd = i == 0 ? out_ : err_;
                    close(fd);
                    fd = -1;
                }
            }
        }
        return true;
    }
    // Reads to the end and answers the exit status (-1 when it did not exit
    // by itself, e.g. killed by a signal).
    int wait() {
        readUntil(std::string(1, '\0'));  // never printed: reads to the end
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void send(int sig) const { kill(pid_, sig); }

    std::string out, err;

private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
};

int run(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr) {
    Program p(args);
    const int status = p.wait();
    if (out) *out = p.out;
    if (err) *err = p.err;
    return status;
}

// A data folder as the data build makes it: the key file and the resource
// database with the start-up files, less the ones named.
class ProgramTest : public ::testing::Test {
protected:
    std::vector<std::string> args(std::vector<std::string> more = {}) {
        std::vector<std::string> all{"--headless", "--data", data(), "--save-dir", (dir_ / "save")};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
    std::string data() { return (dir_ / "data"); }

    ProgramTest() {
        // The database is written with the keys the key file gives.
        EXPECT_TRUE(testsupport::testKeys().applyToCodec()) << "another test applied other codec keys first";
        tw::test::SmallGameData::writeDataFolder(data());
    }

    testsupport::TempDir dir_;
};

TEST_F(ProgramTest, StartsTheGameOnItsDataAndLeavesThroughTheExit) {
    std::string out, err;
    ASSERT_EQ(run(args({"--frames", "20", "--stats"}), &out, &err), 0) << err;
    for (const char* file : {"GameDataNew.bin", "questvar.bin", "AIData.bin", "config.bin"})
        EXPECT_NE(out.find(std::string("Load file:") + file + " finish!"), std::string::npos) << file;
    EXPECT_NE(out.find("engine: tarnwick.appExit\n"), std::string::npos);
    const std::regex line(
        R"(stats: frames 20, mean interval [0-9]+\.[0-9]+ ms, mean busy [0-9]+\.[0-9]+ ms, draw calls [0-9]+, vertices [0-9]+\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, line)) << out;
    EXPECT_EQ((m.prefix().str() + m.suffix().str()).find("stats:"), std::string::npos) << "one stats line";
    EXPECT_TRUE(fs::exists((dir_ / "save/archives.bin"))) << "the save database is in the save folder";
}

TEST_F(ProgramTest, WithoutADataFileItStopsNamingIt) {
    const std::string partial = (dir_ / "partial");
    tw::test::SmallGameData::writeDataFolder(partial, {"AIData.bin"});
    std::string out, err;
    EXPECT_EQ(run({"--headless", "--frames", "5", "--stats", "--data", partial, "--save-dir", (dir_ / "save")}, &out,
                  &err),
              1);
    EXPECT_NE(err.find("AIData.bin: missing"), std::string::npos) << err;
    EXPECT_EQ(out.find("stats:"), std::string::npos) << "no frame ran";

    fs::remove(partial + "/encode.bin");
    EXPECT_EQ(run({"--headless", "--data", partial, "--save-dir", (dir_ / "save")}, &out, &err), 1);
    EXPECT_NE(err.find("encode.bin: missing"), std::string::npos) << err;
}

TEST_F(ProgramTest, UnusableFoldersAreRefusedBeforeTheFirstFrame) {
    const std::string empty = (dir_ / "empty");
    fs::create_directories(empty);
    const std::string file = (dir_ / "a-file");
    std::ofstream(file) << "x";
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"--data", (dir_ / "nowhere"), "--save-dir", (dir_ / "save")}, "does not exist"},
        {{"--data", empty, "--save-dir", (dir_ / "save")}, "is empty"},
        {{"--data", file, "--save-dir", (dir_ / "save")}, "is not a folder"},
        {{"--data", data(), "--save-dir", file + "/save"}, "cannot be made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[1] + " " + c.options[3]);
        std::vector<std::string> all{"--headless", "--frames", "3", "--stats"};
        all.insert(all.end(), c.options.begin(), c.options.end());
        std::string out, err;
        EXPECT_EQ(run(all, &out, &err), 1);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(out.find("stats:"), std::string::npos) << "no frame ran";
    }
}

TEST_F(ProgramTest, WithoutADisplayItAsksForHeadless) {
    Program p({"--frames", "3", "--data", data(), "--save-dir", (dir_ / "save")},
              {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(p.wait(), 1);
    EXPECT_NE(p.err.find("no display"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("--headless"), std::string::npos) << p.err;
}

// Ctrl+C and SIGTERM end the game the way closing the window does: the last
// frame is written and the program exits by itself.
TEST_F(ProgramTest, SignalsWriteTheScreenshotAndExitCleanly) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        const std::string shot = (dir_ / "shot-" + std::to_string(sig) + ".png");
        Program p(args({"--screenshot", shot, "--stats"}));
        ASSERT_TRUE(p.readUntil("Load file:config.bin finish!")) << p.err;
        p.send(sig);
        EXPECT_EQ(p.wait(), 0) << p.err;
        EXPECT_NE(p.out.find("tarnwick.appExit"), std::string::npos);
        EXPECT_NE(p.out.find("stats: frames"), std::string::npos);
        std::ifstream in(shot, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 24u);
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
    }
}

TEST_F(ProgramTest, ScreenshotIsAPngOfTheFrame) {
    const std::string file = (dir_ / "frame.png");
    ASSERT_EQ(run(args({"--frames", "3", "--screenshot", file})), 0);
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    auto be32 = [&](size_t at) {
        return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) |
               bytes[at + 3];
    };
    EXPECT_EQ(be32(16), 1280u);
    EXPECT_EQ(be32(20), 720u);
}

// The game's first scene is empty and black; with the overlay the three
// statistics lines light up the bottom left corner.
TEST_F(ProgramTest, StatsOverlayDrawsAtTheBottomLeft) {
    auto shot = [&](bool overlay) {
        const std::string file = (dir_ / (overlay ? "overlay.png" : "plain.png"));
        std::vector<std::string> more{"--frames", "12", "--screenshot", file};
        if (overlay) more.push_back("--stats-overlay");
        std::string err;
        EXPECT_EQ(run(args(more), nullptr, &err), 0) << err;
        const std::vector<uint8_t> bytes = testsupport::readBytes(file);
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

// The demo data set the build makes beside the programs (build/data, the
// demo_data target): the program loads every start-up file of it, runs its
// frames and leaves through the game's exit.
TEST(DemoDataProgram, RunsOnTheBuiltDemoSet) {
    const fs::path data = fs::path(programPath()).parent_path().parent_path() / "data";
    ASSERT_TRUE(fs::exists(data / "encode.bin")) << data << ": the demo data set is not built";
    testsupport::TempDir save;
    std::string out, err;
    ASSERT_EQ(run({"--headless", "--frames", "200", "--stats", "--data", data.string(), "--save-dir", save / "save"},
                  &out, &err),
              0)
        << err;
    for (int i = 0; i < tw::kStartupFileCount; ++i) {
        const std::string file = tw::kStartupFiles[i];
        SCOPED_TRACE(file);
        EXPECT_EQ(out.find("LoadFile :" + file + " Failed!"), std::string::npos);
        // The string table has no log line of its own: a run that got past
        // it read it.
        if (file != "xml/string.xml") {
            EXPECT_NE(out.find("Load file:" + file + " finish!"), std::string::npos) << out;
        }
    }
    EXPECT_NE(out.find("stats: frames 200,"), std::string::npos) << out;
    EXPECT_NE(out.find("engine: tarnwick.appExit\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(save / "save/archives.bin"));
}

TEST_F(ProgramTest, BadOptionsExitWithStatus2) {
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--no-such-option"}, {"--frames"}, {"--frames", "x"}, {"--frames", "0"}, {"--seed", "-1"}}) {
        SCOPED_TRACE(bad[0] + (bad.size() > 1 ? " " + bad[1] : ""));
        EXPECT_EQ(run(bad), 2);
    }
    std::string out;
    EXPECT_EQ(run({"--help"}, &out), 0);
    for (const char* option :
         {"--headless", "--frames", "--screenshot", "--stats", "--stats-overlay", "--data", "--save-dir", "--seed"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
}

}  // namespace
