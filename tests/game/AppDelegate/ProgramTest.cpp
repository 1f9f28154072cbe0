// The program as a user runs it: on a data folder written with the data
// writers, and on folders that are not usable.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <functional>
#include <map>

#include "engine/renderer/Image.h"
#include "game/Screens/frontend/StartupStages.h"
#include "game/Base/storage/SQLite.h"
#include "tests/game/Game/SmallGameData.h"
#include "tests/support/Files.h"
#include "tests/support/GameKeys.h"
#include "tests/support/Programs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string programPath() { return testsupport::builtProgram("vantor2"); }

// A running program with both outputs piped; killed and reaped at the end
// whatever happened. `unset` names variables taken out of its environment,
// `set` entries ("NAME=value") are put in.
class Program {
public:
    Program(const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
            const std::vector<std::string>& set = {}) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool drop = false;
            for (const std::string& name : unset) drop = drop || entry.rfind(name + "=", 0) == 0;
            for (const std::string& given : set) drop = drop || entry.rfind(given.substr(0, given.find('=') + 1), 0) == 0;
            if (!drop) env.push_back(entry);
        }
        env.insert(env.end(), set.begin(), set.end());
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
            ::alarm(600);  // a hang guard only: a program that blocks for ever is ended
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

int run(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr,
        const std::vector<std::string>& set = {}) {
    Program p(args, {}, set);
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
    // The logo is missing from this data: the loading starts at once and
    // its first four stages are done by frame 45.
    ASSERT_EQ(run(args({"--frames", "45", "--stats"}), &out, &err), 0) << err;
    for (const char* file : {"GameDataNew.bin", "questvar.bin", "AIData.bin", "config.bin"})
        EXPECT_NE(out.find(std::string("Load file:") + file + " finish!"), std::string::npos) << file;
    EXPECT_NE(out.find("engine: tarnwick.appExit\n"), std::string::npos);
    const std::regex line(
        R"(stats: frames 45, mean interval [0-9]+\.[0-9]+ ms, neither one nor two refreshes [0-9]+\.[0-9] %, )"
        R"(longest [0-9]+\.[0-9]+ ms, mean busy [0-9]+\.[0-9]+ ms, draw calls [0-9]+, vertices [0-9]+\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, line)) << out;
    EXPECT_EQ((m.prefix().str() + m.suffix().str()).find("stats:"), std::string::npos) << "one stats line";
    EXPECT_TRUE(fs::exists((dir_ / "save/archives.bin"))) << "the save database is in the save folder";
    EXPECT_EQ(fs::status(dir_ / "save/archives.bin").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "the save is the user's alone";
}

// Every path under the folder with what it is (links not followed).
std::map<std::string, fs::file_type> entriesUnder(const std::string& folder) {
    std::map<std::string, fs::file_type> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        entries[it->path().string()] = it->symlink_status().type();
    return entries;
}

// A damaged data database, a broken or hostile key file and hostile files in
// the save folder stop the program before its first frame with exit status
// 1 (never an abort) and a message naming the file to mend; the save
// folder keeps only what was there before.
TEST_F(ProgramTest, ABadFileStopsTheStartNamingItAndLeavesNothingBehind) {
    const std::string data = this->data(), save = dir_ / "save", outside = dir_ / "outside";
    const std::string keys = testsupport::readFile(data + "/vantor2.keys");
    auto keysWith = [&](const std::string& from, const std::string& to) {
        std::string text = keys;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, text.find('\n', at) - at, to);
        std::ofstream(data + "/vantor2.keys", std::ios::binary | std::ios::trunc) << text;
    };
    auto lineOf = [&](const std::string& text) {
        return std::to_string(std::count(keys.begin(), keys.begin() + long(keys.find(text)), '\n') + 1);
    };
    const std::string pipe = dir_ / "pipe.keys";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string outsideFolder = dir_ / "outside-folder";
    fs::create_directories(outsideFolder);
    const std::string gameFolder = save + "/net.tarnwick.game/gameVantor2";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> env;
        std::string message;
        bool atStage = false;  // met by a loading stage, after the first frames
    };
    const Case cases[] = {
        // Found when the start-up screen reads its first file.
        {"truncated data database", [&] { fs::resize_file(data + "/encode.bin", 10000); }, {},
         data + "/encode.bin: ", true},
        {"key file without a passphrase", [&] { keysWith("passphrase", "# none"); }, {},
         "cannot read the database keys: " + data + "/vantor2.keys: the database passphrase is empty"},
        {"key file with bad hex", [&] { keysWith("codec.padding", "codec.padding = hex:zz"); }, {},
         "cannot read the database keys: " + data + "/vantor2.keys:" + lineOf("codec.padding") +
             ": bad hex value for codec.padding"},
        {"key file that is a pipe", [] {}, {"VANTOR_KEYS=" + pipe},
         "cannot read the database keys: " + pipe + ": cannot read the key settings: not a regular file"},
        {"save of other keys",
         [&] {
             tw::SQLite other;
             ASSERT_EQ(other.open(save + "/archives.bin", "another passphrase"), 0);
             other.execute("CREATE TABLE t(x);");
         },
         {}, save + "/archives.bin: file is encrypted or is not a database"},
        {"save as a pipe", [&] { ASSERT_EQ(::mkfifo((save + "/archives.bin").c_str(), 0600), 0); }, {},
         save + "/archives.bin: not a regular file, not opened"},
        {"link at the save's journal", [&] { fs::create_symlink(outside, save + "/archives.bin-journal"); }, {},
         save + "/archives.bin: its journal " + save + "/archives.bin-journal is a symbolic link, not opened"},
        {"link at the game folder", [&] { fs::create_symlink(outsideFolder, save + "/net.tarnwick.game"); }, {},
         save + "/net.tarnwick.game: a symbolic link, not followed"},
        {"dangling link as the override database",
         [&] {
             fs::create_directories(gameFolder);
             fs::create_symlink(outside, gameFolder + "/asserts.bin");
         },
         {}, gameFolder + "/asserts.bin: a symbolic link, not opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(save);
        fs::create_directories(save);
        tw::test::SmallGameData::writeDataFolder(data);
        c.arrange();
        const auto before = entriesUnder(save);
        std::string out, err;
        EXPECT_EQ(run(args({"--frames", c.atStage ? "30" : "3", "--stats"}), &out, &err, c.env), 1) << err;
        EXPECT_NE(err.find("vantor2: cannot start the game: " + c.message), std::string::npos) << err;
        EXPECT_EQ(err.find(": :"), std::string::npos) << err;
        EXPECT_EQ(err.find(save + "/encode.bin"), std::string::npos) << "the copy is not the file to mend";
        EXPECT_EQ(out.find("stats:"), std::string::npos) << "the run did not go on";
        EXPECT_EQ(entriesUnder(save), before);
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << "nothing is made through a link";
        EXPECT_TRUE(fs::is_empty(outsideFolder)) << "nothing is made through a linked folder";
    }
}

TEST_F(ProgramTest, WithoutADataFileItStopsNamingIt) {
    const std::string partial = (dir_ / "partial");
    tw::test::SmallGameData::writeDataFolder(partial, {"AIData.bin"});
    std::string out, err;
    // The start-up screen meets the gap at its stage and ends the program.
    EXPECT_EQ(run({"--headless", "--frames", "60", "--stats", "--data", partial, "--save-dir", (dir_ / "save")}, &out,
                  &err),
              1);
    EXPECT_NE(err.find("vantor2: cannot start the game: AIData.bin: missing"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir_ / "save")) << "the save folder this start made is taken away again";
    EXPECT_NE(out.find("Load file:questvar.bin finish!"), std::string::npos) << "the stages before it ran";
    EXPECT_EQ(out.find("stats:"), std::string::npos) << "the run did not go on";

    // The failed start takes its databases away again.
    EXPECT_EQ(entriesUnder(dir_ / "save"), (std::map<std::string, fs::file_type>{}));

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

// Without a display named, or with one that cannot be opened (no X server
// listens on display 65000), the message says which.
TEST_F(ProgramTest, WithoutADisplayItSaysWhichAndAsksForHeadless) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)"},
        {{"DISPLAY=:65000"}, "no display to open a window on (cannot open DISPLAY=:65000)"},
    };
    for (const auto& [set, message] : cases) {
        SCOPED_TRACE(message);
        Program p({"--frames", "3", "--data", data(), "--save-dir", (dir_ / "save")},
                  {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, set);
        EXPECT_EQ(p.wait(), 1);
        EXPECT_NE(p.err.find(message), std::string::npos) << p.err;
        EXPECT_NE(p.err.find("--headless"), std::string::npos) << p.err;
    }
}

// A screenshot that cannot be written is told before the first frame, and
// the check leaves no file behind.
TEST_F(ProgramTest, AScreenshotThatCannotBeWrittenIsRefusedBeforeTheFirstFrame) {
    const std::string file = dir_ / "a-file";
    std::ofstream(file) << "x";
    const std::string pipe = dir_ / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {dir_ / "nowhere/shot.png", "No such file or directory"},
        {file + "/shot.png", "Not a directory"},
        {dir_.path(), "it is a folder"},
        {pipe, "not a regular file"},
    };
    for (const auto& [shot, reason] : cases) {
        SCOPED_TRACE(shot);
        std::string out, err;
        EXPECT_EQ(run(args({"--frames", "3", "--stats", "--screenshot", shot}), &out, &err), 1);
        EXPECT_NE(err.find("vantor2: cannot write the screenshot " + shot + ": " + reason + "\n"), std::string::npos)
            << err;
        EXPECT_EQ(out.find("stats:"), std::string::npos) << "no frame ran";
        EXPECT_FALSE(fs::exists(dir_ / "save")) << "stopped before the folders are made";
    }

    // A place that takes it passes the check without keeping a file: the
    // start fails later, on an empty data folder.
    const std::string empty = dir_ / "empty";
    fs::create_directories(empty);
    std::string err;
    EXPECT_EQ(run({"--headless", "--data", empty, "--save-dir", (dir_ / "save"), "--screenshot", dir_ / "new.png"},
                  nullptr, &err),
              1);
    EXPECT_NE(err.find("is empty"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir_ / "new.png"));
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

// With the overlay the three statistics lines change the bottom left
// corner of the screen.
TEST_F(ProgramTest, StatsOverlayDrawsAtTheBottomLeft) {
    // The red channel of the last 80 rows, first 200 columns.
    auto corner = [&](bool overlay) {
        const std::string file = (dir_ / (overlay ? "overlay.png" : "plain.png"));
        // On the main menu of the demo set (up from frame 181).
        const fs::path demo = fs::path(programPath()).parent_path().parent_path() / "data";
        std::vector<std::string> all{"--headless", "--turbo", "--frames", "200", "--screenshot", file,
                                     "--data", demo.string(), "--save-dir", dir_ / (overlay ? "save1" : "save2")};
        if (overlay) all.push_back("--stats-overlay");
        std::string err;
        EXPECT_EQ(run(all, nullptr, &err), 0) << err;
        const std::vector<uint8_t> bytes = testsupport::readBytes(file);
        auto* image = new engine::Image();
        std::vector<uint8_t> red;
        if (image->initWithImageData(bytes.data(), ssize_t(bytes.size())) && image->getWidth() == 1280) {
            const unsigned char* px = image->getData();
            const int bpp = int(image->getDataLen() / (1280 * 720));
            for (int y = 720 - 80; y < 720; ++y)
                for (int x = 0; x < 200; ++x) red.push_back(px[(size_t(y) * 1280 + size_t(x)) * size_t(bpp)]);
        }
        image->release();
        return red;
    };
    // The overlay is what differs.
    const std::vector<uint8_t> plain = corner(false), overlay = corner(true);
    ASSERT_EQ(plain.size(), overlay.size());
    ASSERT_FALSE(plain.empty());
    int differ = 0;
    for (size_t i = 0; i < plain.size(); ++i) differ += std::abs(int(plain[i]) - int(overlay[i])) > 60;
    EXPECT_GT(differ, 500);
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
    // The store's mode is said; headless it declines.
    EXPECT_NE(out.find("store: simulated store, mode decline"), std::string::npos) << out;
    EXPECT_EQ(out.find("pay: pay.kv.txt not found"), std::string::npos) << "the demo ships its pay keys";
}

// On the demo set the program starts on the logo (state 6), loads in
// stages after it and reaches the main menu (state 5); --trace-states says
// each switch once.
TEST(DemoDataProgram, TheStartReachesTheMainMenu) {
    const fs::path data = fs::path(programPath()).parent_path().parent_path() / "data";
    ASSERT_TRUE(fs::exists(data / "encode.bin")) << data << ": the demo data set is not built";
    testsupport::TempDir save;
    std::string out, err;
    ASSERT_EQ(run({"--headless", "--frames", "400", "--trace-states", "--data", data.string(), "--save-dir", save / "save"},
                  &out, &err),
              0)
        << err;
    // Line by line: a pattern spanning the whole output recurses once a line
    // in std::regex and runs out of stack on a long log.
    const std::regex traceLine(R"(state ([0-9]+) frame ([0-9]+) ms [0-9]+)");
    std::vector<std::pair<int, int>> switches;  // state, frame
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);)
        if (std::smatch m; std::regex_match(l, m, traceLine)) switches.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    ASSERT_EQ(switches.size(), 2u) << out;
    EXPECT_EQ(switches[0], std::make_pair(6, 0));
    EXPECT_EQ(switches[1].first, 5);
    // The logo's two seconds, then the hundred loading frames.
    EXPECT_GT(switches[1].second, 100);
    EXPECT_NE(out.find("Load file:AIData.bin finish!"), std::string::npos);
    EXPECT_NE(out.find("PreLoad Finish..."), std::string::npos);
}

// A store mode it cannot read stops the program before its first frame,
// naming the mode; a good one is said at the start.
TEST_F(ProgramTest, TheStoreModeIsCheckedBeforeTheFirstFrame) {
    std::string out, err;
    EXPECT_EQ(run(args({"--frames", "2", "--store", "approves"}), &out, &err), 2);
    EXPECT_NE(err.find("store mode 'approves'"), std::string::npos) << err;
    EXPECT_EQ(out.find("store: simulated store"), std::string::npos) << "stopped before anything started";
    EXPECT_EQ(run(args({"--frames", "2", "--store", "delay:30"}), &out, &err), 0) << err;
    EXPECT_NE(out.find("store: simulated store, mode delay:30"), std::string::npos) << out;
}

TEST_F(ProgramTest, BadOptionsExitWithStatus2) {
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--no-such-option"}, {"--frames"}, {"--frames", "x"}, {"--frames", "0"}, {"--seed", "-1"},
             {"--store"}, {"--store", "yes"}, {"--store", "delay:x"}, {"--store", "delay:2000000"}}) {
        SCOPED_TRACE(bad[0] + (bad.size() > 1 ? " " + bad[1] : ""));
        EXPECT_EQ(run(bad), 2);
    }
    std::string out;
    EXPECT_EQ(run({"--help"}, &out), 0);
    for (const char* option :
         {"--headless", "--frames", "--screenshot", "--stats", "--stats-overlay", "--data", "--save-dir", "--seed",
          "--store"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
}

}  // namespace
