// The front end through the program: a slot bought once and a restore that
// leaves the count alone; an option toggled and the process killed before
// it could save on its way out; every way out with the options open.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace frontendrun {

namespace fs = std::filesystem;

std::string program() { return testsupport::builtProgram("vantor2"); }
std::string demoData() { return (fs::path(program()).parent_path().parent_path() / "data").string(); }

// The rows of a save section, through a deciphered copy of the save.
std::string sectionRows(const std::string& saveDir, const std::string& section, const std::string& columns) {
    const std::string plain = saveDir + "/plain.db";
    fs::remove(plain);
    const testsupport::ProgramRun exported = testsupport::runProgram(
        {testsupport::builtProgram("vantor2-resdb"), "--keys", demoData() + "/vantor2.keys", "export-plain",
         saveDir + "/archives.bin", plain});
    EXPECT_EQ(exported.status, 0) << exported.err;
    const testsupport::ProgramRun rows =
        testsupport::runProgram({"sqlite3", plain, "select " + columns + " from \"" + section + "\""});
    EXPECT_EQ(rows.status, 0) << rows.err;
    return rows.out;
}

std::vector<std::string> runArgs(const std::string& script, const std::string& saveDir, const char* frames) {
    return {program(),  "--headless", "--turbo", "--store", "approve", "--input-script", script, "--frames",
            frames,     "--data",     demoData(), "--save-dir", saveDir};
}

// The walk buys the second slot's lock once; a restore afterwards finds the
// purchase and leaves the record as it was.
TEST(FrontendRun, ASlotIsBoughtOnceAndARestoreKeepsTheCount) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    const std::string save = dir / "save";
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    testsupport::ProgramRun walk =
        testsupport::runProgram(runArgs(testsupport::dataPath("../../scripts/frontend-walk.txt"), save, "560"), {}, guard);
    ASSERT_EQ(walk.status, 0) << walk.err;
    EXPECT_TRUE(testsupport::contains(walk.out, "pay: purchase 1 (CunDangJieSuo): success")) << walk.out;
    const std::string bought = sectionRows(save, "SaveFileCount", "hex(value)");
    // One row; the demo opens every slot with one purchase ("Itunes.include").
    ASSERT_EQ(std::count(bought.begin(), bought.end(), '\n'), 1) << bought;
    EXPECT_EQ(bought.substr(bought.size() - 9), "00000003\n") << bought;

    testsupport::ProgramRun restore = testsupport::runProgram(
        runArgs(testsupport::dataPath("../../scripts/frontend-restore.txt"), save, "600"), {}, guard);
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_TRUE(testsupport::contains(restore.out, "restored")) << restore.out;
    EXPECT_EQ(sectionRows(save, "SaveFileCount", "hex(value)"), bought);
}

// The options box saves each toggle at once: a process killed after the
// toggle (the log line of a later toggle on the next frames proves the first
// one's save has run) keeps it, with no way out that saves.
TEST(FrontendRun, AKilledProgramKeepsTheToggleBeforeIt) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    const std::string save = dir / "save";
    // The main menu's options, the music switch, then the vibration switch.
    const std::string script = dir.write("options.txt", "400 touch 640 532\n402 release 640 532\n"
                                                        "430 touch 808 324\n432 release 808 324\n"
                                                        "460 touch 808 484\n462 release 808 484\n");
    std::vector<std::string> args = runArgs(script, save, "100000");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string seen;
    bool signalled = false;
    char buffer[4096];
    // A hang guard, not a timing: the child signals with its log line.
    pollfd p{out[0], POLLIN, 0};
    while (!signalled && poll(&p, 1, 300000) > 0) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<size_t>(n));
        signalled = testsupport::contains(seen, "vibrate open.");
    }
    kill(child, SIGKILL);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(signalled) << seen.substr(seen.size() > 2000 ? seen.size() - 2000 : 0);
    ASSERT_TRUE(testsupport::contains(seen, "music stop."));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the program left before the kill";
    // Nothing else writes the section: its one row is the toggles' save.
    const std::string rows = sectionRows(save, "GameConfigData", "count(*)");
    EXPECT_EQ(rows, "1\n");
}

// The options' saved values by key, read from the section's one row (pairs
// of a 2-byte length and the bytes; keys and values 4-byte big-endian).
std::map<int, int> savedOptions(const std::string& saveDir) {
    std::map<int, int> values;
    std::string hex = sectionRows(saveDir, "GameConfigData", "hex(value)");
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
    auto field = [&](size_t& at, int& out) {
        if (at + 12 > hex.size() || hex.compare(at, 4, "0004") != 0) return false;
        out = int(std::stoul(hex.substr(at + 4, 8), nullptr, 16));
        at += 12;
        return true;
    };
    for (size_t at = 0; at < hex.size();) {
        int key = 0, value = 0;
        if (!field(at, key) || !field(at, value)) {
            ADD_FAILURE() << "not a row of 4-byte pairs: " << hex;
            break;
        }
        values[key] = value;
    }
    return values;
}

// Every way the program ends with the options open over the main menu (the
// options' quit box, SIGTERM, Ctrl+C, --frames) goes through the one exit:
// the options leave and save while the game is still there, the program
// exits 0 with nothing on its error output, the toggle is kept and the last
// frame is written.
TEST(FrontendRun, EveryWayOutWithTheOptionsOpenEndsCleanly) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    struct Way {
        const char* name;
        const char* script;  // after the options open and the music switch is touched
        const char* frames;
        int signal;
    };
    const Way ways[] = {
        {"quit box", "460 touch 410 558\n462 release 410 558\n480 touch 572 413\n482 release 572 413\n", "100000", 0},
        {"SIGTERM", "", "100000", SIGTERM},
        {"SIGINT", "", "100000", SIGINT},
        {"frames", "", "470", 0},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        testsupport::TempDir dir;
        const std::string save = dir / "save";
        const std::string script = dir.write("options.txt", std::string("400 touch 640 532\n402 release 640 532\n"
                                                                        "430 touch 808 324\n432 release 808 324\n") +
                                                                way.script);
        testsupport::RunOptions options;
        options.hangGuardSeconds = 300;
        if (way.signal) {
            const int signal = way.signal;
            options.signalOn = [signal](const std::string& out) {
                return out.find("music stop.") != std::string::npos ? signal : 0;
            };
        }
        std::vector<std::string> args = runArgs(script, save, way.frames);
        const std::string shot = dir / "last.png";
        args.insert(args.end(), {"--screenshot", shot});
        const testsupport::ProgramRun run = testsupport::runProgram(args, {}, options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(testsupport::contains(run.out, "music stop.")) << "the switch was touched";
        EXPECT_TRUE(testsupport::contains(run.out, "tarnwick.appExit"));
        const std::vector<uint8_t> png = testsupport::readBytes(shot);
        EXPECT_TRUE(png.size() > 24 && std::string(png.begin() + 1, png.begin() + 4) == "PNG") << "the last frame";
        const std::map<int, int> saved = savedOptions(save);
        EXPECT_EQ(saved, (std::map<int, int>{{0, 1}, {1, 0}, {2, 0}, {3, 0}})) << "effects on, music off";
    }
}

// The save slots right after the program starts show the saved hero's
// figure in slot 0's box, though no level has loaded it yet.
TEST(FrontendRun, AFreshStartsSaveSlotsShowTheSavedHero) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    const std::string save = dir / "save", shot = dir / "slots.png";
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const testsupport::ProgramRun town = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--level", "town", "--frames", "150", "--data", demoData(), "--save-dir",
         save},
        {}, guard);
    ASSERT_EQ(town.status, 0) << town.err;
    const std::string script = dir.write("start.txt", "260 touch 640 440\n262 release 640 440\n");
    std::vector<std::string> args = runArgs(script, save, "340");
    args.insert(args.end(), {"--screenshot", shot});
    const testsupport::ProgramRun slots = testsupport::runProgram(args, {}, guard);
    ASSERT_EQ(slots.status, 0) << slots.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testsupport::readPNG(shot, w, h, rgba));
    ASSERT_EQ(w, 1280);
    // The hero's place of slot 0's box: the screen around it is black.
    int lit = 0;
    for (int y = 300; y < 390; ++y)
        for (int x = 180; x < 260; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (p[0] + p[1] + p[2] > 150) ++lit;
        }
    EXPECT_GT(lit, 200) << "no figure in slot 0's box";
}

}  // namespace frontendrun
