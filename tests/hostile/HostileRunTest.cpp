// The real program over a table of damaged data: every kind of file the game
// reads (inside the data database, given through the override database, or
// loose in the data folder) missing, empty, cut, with a byte flipped, or
// replaced by a pipe, a link or a folder. However it ends, it ends: exit 0,
// or exit 1 with one line that names the file; never a signal, never a
// wait, and nothing written outside the save folder. Sounds and the
// fighters' dump likewise.
//
// By default a share of the table runs (about a minute of CPU), a different
// share on each seed; VANTOR_HOSTILE_FULL=1 runs all of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/Base/file/KeySettings.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"
#include "tools/datafmt/ResourceDatabase.h"

namespace {

namespace fs = std::filesystem;

// Device: a link to /dev/zero, which reads for ever.
enum class Damage { Missing, Empty, Cut, Flipped, Pipe, Link, Folder, Device };
const char* nameOf(Damage d) {
    static const char* const kNames[] = {"missing", "empty", "cut", "flipped", "pipe", "link", "folder", "device"};
    return kNames[static_cast<int>(d)];
}

// Where a file lives: a row of the data database, the same row given again
// by the override database in the save folder, or a loose file.
enum class Place { Database, Override, Loose };

struct Case {
    std::string file;
    Place place;
    Damage damage;
};

// Every path under root with its size and type: what a run must not change.
std::map<std::string, std::string> listing(const std::string& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::file_status st = it->symlink_status();
        std::string what = std::to_string(static_cast<int>(st.type()));
        if (st.type() == fs::file_type::regular) what += " " + std::to_string(it->file_size());
        out[it->path().string()] = what;
    }
    return out;
}

std::string damaged(const std::string& bytes, Damage d) {
    switch (d) {
        case Damage::Empty: return std::string();
        case Damage::Cut: return bytes.substr(0, bytes.size() * 9 / 10);
        case Damage::Flipped: {
            std::string out = bytes;
            if (!out.empty()) out[out.size() / 2] = static_cast<char>(out[out.size() / 2] ^ 0xFF);
            return out;
        }
        default: return bytes;
    }
}

class HostileRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = testsupport::builtDataFolder();
        std::string error;
        ASSERT_TRUE(tw::KeySettings::loadFile(data_ + "/vantor2.keys", keys_, error, true)) << error;
        ASSERT_TRUE(keys_.applyToCodec());
        // Once per run of the suite: a repeated run starts from no rows.
        rows_.clear();
        std::vector<std::pair<std::string, size_t>> names;
        ASSERT_TRUE(tw::datafmt::listResourceDatabase(data_ + "/encode.bin", keys_.passphrase, names, error)) << error;
        for (const auto& [name, size] : names) {
            if (size == 0) continue;
            std::string value;
            ASSERT_TRUE(tw::datafmt::extractResource(data_ + "/encode.bin", keys_.passphrase, name, value, error));
            rows_.push_back({name, value});
        }
    }

    // The first row whose name starts and ends so (an animation, a map image).
    static std::string firstRow(const std::string& prefix, const std::string& suffix) {
        for (const auto& row : rows_)
            if (row.name.rfind(prefix, 0) == 0 && row.name.size() >= suffix.size() &&
                row.name.compare(row.name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return row.name;
        return std::string();
    }

    // Lays out the case's data folder (a copy of the demo's) and save folder.
    void arrange(const Case& c, const std::string& data, const std::string& save) {
        fs::copy(data_, data, fs::copy_options::recursive);
        for (const char* build : {"CMakeFiles", "CTestTestfile.cmake", "cmake_install.cmake"}) fs::remove_all(fs::path(data) / build);
        std::string error;
        if (c.place == Place::Loose) {
            const std::string path = data + "/" + c.file;
            const std::string bytes = testsupport::readFile(path);
            fs::remove(path);
            switch (c.damage) {
                case Damage::Missing: break;
                case Damage::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
                case Damage::Link: fs::create_symlink(outside_.path() + "/nothing-here", path); break;
                case Damage::Device: fs::create_symlink("/dev/zero", path); break;
                case Damage::Folder: fs::create_directories(path); break;
                default: std::ofstream(path, std::ios::binary) << damaged(bytes, c.damage);
            }
            return;
        }
        std::vector<tw::datafmt::ResourceEntry> rows = rows_;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.name == c.file; });
        ASSERT_NE(row, rows.end()) << c.file;
        if (c.place == Place::Database) {
            if (c.damage == Damage::Missing) rows.erase(row);
            else row->value = damaged(row->value, c.damage);
            ASSERT_TRUE(tw::datafmt::writeResourceDatabase(data + "/encode.bin", rows, keys_.passphrase, error))
                << error;
        } else {
            const std::string folder = save + "/net.tarnwick.game/gameVantor2";
            fs::create_directories(folder);
            ASSERT_EQ(::chmod((save + "/net.tarnwick.game").c_str(), 0700), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
            std::vector<tw::datafmt::ResourceEntry> over{{c.file, damaged(row->value, c.damage)}};
            ASSERT_TRUE(tw::datafmt::writeResourceDatabase(folder + "/asserts.bin", over, keys_.passphrase, error))
                << error;
            ASSERT_EQ(::chmod((folder + "/asserts.bin").c_str(), 0600), 0);
        }
    }

    static std::string data_;
    static tw::KeySettings keys_;
    static std::vector<tw::datafmt::ResourceEntry> rows_;
    testsupport::TempDir outside_;
};

std::string HostileRun::data_;
tw::KeySettings HostileRun::keys_;
std::vector<tw::datafmt::ResourceEntry> HostileRun::rows_;

std::vector<Case> allCases(const std::string& animation, const std::string& mapImage) {
    std::vector<Case> cases;
    const std::vector<std::string> inside = {"ani/ani.a",  animation,    "map/map.mapm", mapImage,
                                             "script.bin", "uiform.bin", "uires.bin",    "string.bin",
                                             "scenes.bin", "config.bin", "AIData.bin",   "GameDataNew.bin",
                                             "xml/string.xml"};
    for (const std::string& file : inside) {
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Cut, Damage::Flipped})
            cases.push_back({file, Place::Database, d});
        // Given again by the override database: read first, so it must be as
        // safe as the shipped one.
        for (Damage d : {Damage::Cut, Damage::Flipped}) cases.push_back({file, Place::Override, d});
    }
    for (const std::string& file : {"fonts/msyh.ttf", "fonts/NumDamage.fnt", "joy_back.png", "k.png", "encode.bin",
                                    "vantor2.keys"})
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Cut, Damage::Flipped, Damage::Pipe, Damage::Link,
                         Damage::Folder})
            cases.push_back({file, Place::Loose, d});
    return cases;
}

TEST_F(HostileRun, DamagedDataEndsCleanlyNamingTheFile) {
    const std::vector<Case> cases = allCases(firstRow("ani/", ".am"), firstRow("map/", ".mapmm"));
    ASSERT_GT(cases.size(), 100u);
    const char* full = std::getenv("VANTOR_HOSTILE_FULL");
    const bool everything = full && *full && std::string(full) != "0";
    // A share of the table: every file kind once, its damage drawn by the
    // test's seed (printed by the runner on a failure).
    std::vector<Case> chosen;
    if (everything) {
        chosen = cases;
    } else {
        std::mt19937 draw(::testing::UnitTest::GetInstance()->random_seed());
        std::map<std::string, std::vector<Case>> byFile;
        for (const Case& c : cases) byFile[c.file + std::to_string(static_cast<int>(c.place))].push_back(c);
        for (auto& [key, list] : byFile) chosen.push_back(list[draw() % list.size()]);
    }
    std::ostringstream table;
    for (const Case& c : chosen) {
        const std::string where = c.place == Place::Database ? "in encode.bin" : c.place == Place::Override ? "in asserts.bin" : "loose";
        SCOPED_TRACE(c.file + " " + where + " " + nameOf(c.damage));
        testsupport::TempDir dir;
        const std::string data = dir / "data", save = dir / "save";
        fs::create_directories(save);
        arrange(c, data, save);
        if (HasFatalFailure()) return;
        const auto dataBefore = listing(data);
        testsupport::ProgramRun run = testsupport::runProgram(
            {testsupport::builtProgram("vantor2"), "--headless", "--turbo", "--frames", "160", "--level", "1",
             "--data", data, "--save-dir", save},
            {}, {"", 120});
        // The last line of what it said on standard error.
        std::string last;
        std::istringstream err(run.err);
        for (std::string line; std::getline(err, line);)
            if (!line.empty()) last = line;
        table << c.file << " | " << where << " | " << nameOf(c.damage) << " | " << run.status << " | "
              << (run.status == 0 ? std::string() : last) << "\n";
        EXPECT_TRUE(run.status == 0 || run.status == 1) << "ended by a signal or a hang: " << run.err;
        if (run.status == 1) {
            EXPECT_EQ(last.rfind("vantor2: cannot ", 0), 0u) << run.err;
            const std::string base = fs::path(c.file).filename().string();
            EXPECT_NE(last.find(base), std::string::npos) << "names the file: " << last;
        }
        EXPECT_EQ(run.err.find("Aborted"), std::string::npos);
        EXPECT_EQ(listing(data), dataBefore) << "the data folder is not written";
        EXPECT_TRUE(fs::is_empty(outside_.path())) << "nothing is written outside the save folder";
    }
    std::printf("file | place | damage | exit | message\n%s", table.str().c_str());
}

// The line names the file to mend: the database that gave the damaged
// file (the override one here, not the shipped one), then the file inside
// it, then what is wrong.
TEST_F(HostileRun, TheLineNamesTheDatabaseThatGaveTheFile) {
    const std::string animation = firstRow("ani/", ".am");
    const std::pair<std::string, std::string> cases[] = {
        {"map/map.mapm", "cannot go on"}, {animation, "cannot go on"}, {"config.bin", "cannot start the game"}};
    for (const auto& [file, stop] : cases) {
        SCOPED_TRACE(file);
        testsupport::TempDir dir;
        const std::string data = dir / "data", save = dir / "save";
        fs::create_directories(save);
        arrange({file, Place::Override, Damage::Cut}, data, save);
        if (HasFatalFailure()) return;
        testsupport::ProgramRun run = testsupport::runProgram(
            {testsupport::builtProgram("vantor2"), "--headless", "--turbo", "--frames", "160", "--level", "1",
             "--data", data, "--save-dir", save},
            {}, {"", 120});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("vantor2: " + stop + ": " + save + "/net.tarnwick.game/gameVantor2/asserts.bin: " +
                               file + ": "),
                  std::string::npos)
            << run.err;
    }
}

// A sound file that is a pipe or a link to a device: the game reaches the
// main menu (its music) and taps a button (its effect) without that sound,
// and says once which file it went without.
TEST_F(HostileRun, SoundsThatAreNotFilesAreLeftOutNamingThem) {
    struct SoundCase {
        const char* file;
        Damage damage;
        const char* kind;
        const char* script;  // empty: no input
    };
    // Options (the main menu's second button) and its close: two taps.
    const char* const taps = "200 tap 640 532\n+30 tap 964 152\n";
    const SoundCase cases[] = {
        {"mainmenu.mp3", Damage::Pipe, "the music", ""},
        {"mainmenu.mp3", Damage::Device, "the music", ""},
        {"button.mp3", Damage::Pipe, "the effect", taps},
        {"button.mp3", Damage::Device, "the effect", taps},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + nameOf(c.damage));
        testsupport::TempDir dir;
        const std::string data = dir / "data", save = dir / "save";
        fs::create_directories(save);
        arrange({c.file, Place::Loose, c.damage}, data, save);
        if (HasFatalFailure()) return;
        std::vector<std::string> argv = {testsupport::builtProgram("vantor2"), "--headless", "--turbo", "--frames",
                                         "260", "--trace-states", "--data", data, "--save-dir", save};
        if (*c.script) {
            argv.push_back("--input-script");
            argv.push_back(dir.write("taps.txt", c.script));
        }
        const testsupport::ProgramRun run = testsupport::runProgram(argv, {}, {"", 120});
        ASSERT_EQ(run.status, 0) << "ended by a signal or a hang, or failed: " << run.err;
        EXPECT_TRUE(testsupport::contains(run.out, "state 5 frame ")) << "the main menu was reached";
        const std::string line = std::string("engine: audio: cannot load ") + c.kind + " " + data + "/" + c.file +
                                 ": not a regular file (a pipe or a device)\n";
        size_t count = 0;
        for (size_t at = run.out.find(line); at != std::string::npos; at = run.out.find(line, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << "named once: " << run.out;
    }
}

// The fighters' dump is written at the exit: onto a pipe or a device it is
// refused before the first frame, never waited on at the end.
TEST_F(HostileRun, AFighterDumpOntoAPipeIsRefusedAtTheStart) {
    testsupport::TempDir dir;
    const std::string save = dir / "save", pipe = dir / "dump.pipe";
    fs::create_directories(save);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& dump : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(dump);
        const testsupport::ProgramRun run = testsupport::runProgram(
            {testsupport::builtProgram("vantor2"), "--headless", "--turbo", "--frames", "40", "--level", "road",
             "--dump-fighters", dump, "--data", data_, "--save-dir", save},
            {}, {"", 120});
        EXPECT_EQ(run.status, 1) << "a hang or a signal is -1: " << run.err;
        EXPECT_EQ(run.err, "vantor2: cannot write the fighters' dump " + dump + ": not a regular file\n");
    }
}

// A bit flipped in a file the game reads whole, where no check of the
// library or the loaders sees it. The save folder's copy of the shipped
// database is compared with the data folder's and made again, naming the
// copy; the start-up font is refused, naming it.
TEST_F(HostileRun, AFlippedBitIsFoundWhereNoLoaderLooks) {
    auto flipBit = [](const std::string& path, size_t fromEnd) {
        std::string bytes = testsupport::readFile(path);
        bytes[bytes.size() - fromEnd] = static_cast<char>(bytes[bytes.size() - fromEnd] ^ 0x08);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    testsupport::TempDir dir;
    const std::string data = dir / "data", save = dir / "save";
    fs::create_directories(save);
    fs::copy(data_, data, fs::copy_options::recursive);
    auto run = [&] {
        return testsupport::runProgram({testsupport::builtProgram("vantor2"), "--headless", "--turbo", "--frames",
                                        "40", "--data", data, "--save-dir", save},
                                       {}, {"", 120});
    };
    ASSERT_EQ(run().status, 0);
    flipBit(save + "/encode.bin", 3000);  // inside the last page's stored bytes
    testsupport::ProgramRun again = run();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("encode.bin: the copy " + save + "/encode.bin differs from " + data +
                             "/encode.bin (damaged); making it again"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(testsupport::readFile(save + "/encode.bin"), testsupport::readFile(data + "/encode.bin"));

    flipBit(data + "/fonts/msyh.ttf", testsupport::readFile(data + "/fonts/msyh.ttf").size() / 2);
    testsupport::ProgramRun refused = run();
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("vantor2: cannot start the game: " + data + "/fonts/msyh.ttf: its table \"glyf\" does "
                               "not match its checksum (damaged)"),
              std::string::npos)
        << refused.err;
}

}  // namespace
