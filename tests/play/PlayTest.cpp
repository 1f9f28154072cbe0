// The program's own road as the test: the real vantor2 binary, headless, on
// the built demo data, in a fresh save folder, driven only by the input
// scripts under tests/data/play/. Each script is a journey; its "shot" lines
// are the stops. A journey runs once per process and every stop of it is
// judged where the program drew it: the exit status, stderr free of check
// and error lines, the game state the trace names at that frame, and the
// screenshot against its golden (at half size). Then the program is ended
// once with each stop's screen open, by --frames or by SIGTERM.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramRun;

// Game states as the trace prints them.
enum State { kMainMenu = 5, kHeroSelect = 7, kSaveSlots = 9, kGame = 11 };

struct Journey {
    const char* name;
    std::vector<std::string> args;  // beyond the common ones
    // The journey whose save folder this one starts from (a copy), or none.
    const char* startsFrom = nullptr;
    // Every frame drawn whole; otherwise only the shots are (--draw-shots-only:
    // the others run whole into one pixel, and the shots come out the same).
    bool everyFrameDrawn = false;
    // The script's name under tests/data/play/, when not the journey's.
    const char* script = nullptr;
    // Done to the save folder before the run (after the copy it starts from).
    void (*arrange)(const std::string& save) = nullptr;
    // A line the run's log must hold.
    const char* says = nullptr;
};

// One bit flipped near the end of the save folder's copy of encode.bin,
// inside a stored file's bytes, where the library's own check never looks.
void flipABitOfTheShippedCopy(const std::string& save) {
    const std::string path = save + "/encode.bin";
    std::string bytes = testsupport::readFile(path);
    ASSERT_GT(bytes.size(), 3000u);
    bytes[bytes.size() - 3000] = static_cast<char>(bytes[bytes.size() - 3000] ^ 0x08);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::vector<Journey>& journeys() {
    static const std::vector<Journey> table = {
        {"frontend", {}, nullptr, true},
        {"reload", {"--store", "approve"}, "growth"},
        {"hub", {}},
        {"growth", {"--store", "approve"}},
        {"bag", {"--store", "approve"}},
        {"map", {}},
        {"lost", {"--store", "approve"}},
        {"settle", {"--store", "approve"}},
        {"gates", {}},
        {"road_exit", {}},
        {"skills_kept", {}, "growth"},
        {"hub_close", {}},
        {"lottery", {}},
        {"store_approve", {"--store", "approve"}, nullptr, false, "store"},
        {"store_decline", {"--store", "decline"}, nullptr, false, "store"},
        {"store_fail", {"--store", "fail"}, nullptr, false, "store"},
        {"store_delay", {"--store", "delay:40"}, nullptr, false, "store"},
        {"store_ask", {"--store", "ask"}},
        {"tower", {"--store", "approve"}},
        {"copy_remade", {}, "frontend", false, nullptr, flipABitOfTheShippedCopy,
         "/encode.bin (damaged); making it again"},
    };
    return table;
}

// Every screen of the table: its journey, its shot (the script's name, the
// golden's under play/JOURNEY/), and the game state the trace names when it is drawn.
// A stop that shows the screen of the stop before it after an action there
// is not ended again (`ends` false): each screen is ended once.
struct Stop {
    const char* journey;
    const char* shot;
    int state;
    bool ends = true;
};
constexpr bool kSameScreen = false;

void PrintTo(const Journey& j, std::ostream* os) { *os << j.name; }
void PrintTo(const Stop& s, std::ostream* os) { *os << s.journey << "/" << s.shot; }

const std::vector<Stop>& stops() {
    static const std::vector<Stop> table = {
        {"frontend", "main_menu", kMainMenu},
        {"frontend", "options", kMainMenu},
        {"frontend", "help", kMainMenu},
        {"frontend", "help_entry", kMainMenu, kSameScreen},
        {"frontend", "about", kMainMenu},
        {"frontend", "quit_box", kMainMenu},
        {"frontend", "hero_select", kHeroSelect},
        {"frontend", "hero_first", kHeroSelect},
        {"frontend", "hero_closed", kHeroSelect},
        {"frontend", "suit_display", kHeroSelect},
        {"frontend", "save_slots_empty", kSaveSlots},
        {"frontend", "hub", kGame},
        {"frontend", "exit_box", kGame},
        {"frontend", "main_menu_saved", kMainMenu},
        {"copy_remade", "save_slots", kSaveSlots},
        {"copy_remade", "hub_loaded", kGame},
        {"reload", "save_slots_used", kSaveSlots},
        {"reload", "delete_box", kSaveSlots},
        {"reload", "hub_loaded", kGame},
        {"reload", "bag_loaded", kGame},
        {"reload", "bag_loaded_items", kGame, kSameScreen},
        {"reload", "buy_slot_confirm", kSaveSlots},
        {"reload", "save_slots_unlocking", kSaveSlots},
        {"reload", "save_slots_unlocked", kSaveSlots},
        {"reload", "restore_box", kSaveSlots},
        {"reload", "save_slots_restored", kSaveSlots},
        {"reload", "save_slots_deleted", kSaveSlots},
        {"hub", "hub", kGame},
        {"hub", "store", kGame},
        {"hub", "rewards", kGame},
        {"hub", "missions", kGame},
        {"hub", "outfit", kGame},
        {"hub", "first_purchase", kGame},
        {"hub", "newbie_gift", kGame},
        {"hub", "power_up", kGame},
        {"hub", "challenge_closed", kGame},
        {"hub", "chief_lines", kGame},
        {"hub", "hub_after_lines", kGame},
        {"hub", "missions_given", kGame},
        {"hub", "hub_missions_closed", kGame},
        {"hub", "hub_walked_left", kGame, kSameScreen},
        {"growth", "buy_confirm", kGame},
        {"growth", "goods_granted", kGame},
        {"growth", "boots_bought", kGame},
        {"growth", "strengthen", kGame},
        {"growth", "strengthen_piece", kGame, kSameScreen},
        {"growth", "refine", kGame},
        {"growth", "refine_piece", kGame, kSameScreen},
        {"growth", "inlay", kGame},
        {"growth", "inlay_piece", kGame, kSameScreen},
        {"growth", "skills", kGame},
        {"growth", "skills_cell", kGame, kSameScreen},
        {"growth", "bag", kGame},
        {"growth", "bag_items", kGame, kSameScreen},
        {"growth", "bag_sorted", kGame, kSameScreen},
        {"growth", "storage", kGame},
        {"growth", "storage_cell", kGame, kSameScreen},
        {"growth", "hub_options", kGame},
        {"growth", "hub_options_switched", kGame, kSameScreen},
        {"growth", "god_fights", kGame},
        {"growth", "soul_closed", kGame},
        {"growth", "compose", kGame},
        {"bag", "bag_mage", kGame},
        {"bag", "bag_cap_popup", kGame, kSameScreen},
        {"bag", "bag_cap_rare", kGame, kSameScreen},
        {"bag", "bag_popup_back", kGame, kSameScreen},
        {"bag", "bag_staff_worn", kGame, kSameScreen},
        {"bag", "bag_exp_gain", kGame, kSameScreen},
        {"bag", "bag_potion", kGame, kSameScreen},
        {"bag", "strengthen_cap_popup", kGame},
        {"hub_close", "store", kGame},
        {"hub_close", "rewards", kGame},
        {"hub_close", "first_purchase", kGame},
        {"hub_close", "power_up", kGame},
        {"hub_close", "missions", kGame},
        {"hub_close", "outfit", kGame},
        {"hub_close", "newbie_gift", kGame},
        {"hub_close", "strengthen", kGame},
        {"hub_close", "skills", kGame},
        {"hub_close", "bag", kGame},
        {"hub_close", "refine", kGame},
        {"hub_close", "inlay", kGame},
        {"hub_close", "storage", kGame},
        {"hub_close", "god_fights", kGame},
        {"hub_close", "options", kGame},
        {"hub_close", "hub_bare", kGame},
        {"lottery", "lottery_closed", kGame},
        {"lottery", "lottery", kGame},
        {"lottery", "power_up_after_lottery", kGame, kSameScreen},
        {"lottery", "challenge", kGame},
        {"map", "portal", kGame},
        {"map", "world_map_selection", kGame},
        {"map", "world_map", kGame},
        {"map", "world_map_exit_box", kGame},
        {"map", "world_map_box_closed", kGame, kSameScreen},
        {"map", "gate_selection", kGame},
        {"map", "gate_selection_tabs", kGame, kSameScreen},
        {"map", "level_story", kGame},
        {"map", "fight_hud", kGame},
        {"map", "level_leave_box", kGame},
        {"map", "left_level", kGame},
        {"gates", "camp_selection", kGame},
        {"gates", "tower_entry", kGame},
        {"gates", "trial_selection", kGame},
        {"gates", "world_map_moved", kGame},
        {"gates", "town_by_signpost", kGame},
        {"road_exit", "road_cleared_line", kGame},
        {"road_exit", "road_box", kGame},
        {"road_exit", "road_box_closed", kGame},
        {"road_exit", "road_exit_portal", kGame},
        {"road_exit", "road_left_hub", kGame},
        {"skills_kept", "town_skill_raised", kGame},
        {"skills_kept", "road_skill_kept", kGame},
        {"lost", "revive_box", kGame},
        {"lost", "revive_offer", kGame},
        {"lost", "revive_buy_confirm", kGame},
        {"lost", "revive_bought", kGame},
        {"lost", "revive_box_ingots", kGame, kSameScreen},
        {"lost", "revived", kGame},
        {"lost", "revive_box_again", kGame},
        {"lost", "lost_hub_offer", kGame},
        {"settle", "settlement", kGame},
        {"settle", "popup", kGame},
        {"settle", "popup_closed", kGame, kSameScreen},
        {"settle", "settlement_kept", kGame, kSameScreen},
        {"settle", "offer", kGame},
        {"settle", "offer_refused", kGame, kSameScreen},
        {"settle", "finish_box", kGame},
        {"settle", "rewards_won", kGame},
        {"settle", "reward_claimed", kGame},
        {"settle", "rewards_after_claim", kGame, kSameScreen},
        {"store_approve", "store", kGame},
        {"store_approve", "pack", kGame},
        {"store_approve", "buy_confirm", kGame},
        {"store_approve", "asked", kGame},
        {"store_approve", "after_answer", kGame},
        {"store_approve", "shop", kGame},
        {"store_decline", "asked", kGame},
        {"store_decline", "answer", kGame},
        {"store_fail", "asked", kGame},
        {"store_fail", "answer", kGame},
        {"store_delay", "asked", kGame},
        {"store_delay", "answer", kGame},
        {"store_ask", "sheet", kGame},
        {"store_ask", "declined", kGame},
        {"store_ask", "sheet_again", kGame, kSameScreen},
        {"store_ask", "approved", kGame},
        {"tower", "tower_items_short", kGame},
        {"tower", "tower_arrived", kGame},
        {"tower", "tower_walked_up", kGame},
        {"tower", "tower_walked_down", kGame},
        {"tower", "tower_guard_hit", kGame},
    };
    return table;
}

std::vector<Stop> endingStops() {
    std::vector<Stop> out;
    for (const Stop& s : stops())
        if (s.ends) out.push_back(s);
    return out;
}

std::string scriptOf(const std::string& journey) { return testsupport::dataPath("play/" + journey + ".txt"); }

// The command line of a journey's run; its shots go to `shots`.
std::vector<std::string> commandOf(const Journey& j, const std::string& save, const std::string& shots,
                                   bool everyFrameDrawn) {
    std::vector<std::string> argv = {testsupport::builtProgram("vantor2"),
                                     "--headless",
                                     "--turbo",
                                     "--seed",
                                     "7",
                                     "--trace-states",
                                     "--data",
                                     (fs::path(testsupport::builtProgram("vantor2")).parent_path().parent_path() / "data")
                                         .string(),
                                     "--save-dir",
                                     save,
                                     "--input-script",
                                     scriptOf(j.script ? j.script : j.name),
                                     "--shots",
                                     shots};
    if (!everyFrameDrawn) argv.push_back("--draw-shots-only");
    argv.insert(argv.end(), {"--stats"});
    argv.insert(argv.end(), j.args.begin(), j.args.end());
    return argv;
}

// One rasteriser thread and no sound card: the runs share a small machine.
const std::vector<std::string> kEnvironment = {"LP_NUM_THREADS=1", "SDL_AUDIODRIVER=dummy"};
constexpr unsigned kHangGuardSeconds = 300;
// A journey whose way out is lost ends here (exit 0 by --frames); the test
// of its run tells it from one its script ended.
constexpr uint64_t kFrameCap = 16000;

// The frames the run drew, from its --stats line; 0 without one.
uint64_t framesRun(const std::string& out) {
    const size_t at = out.rfind("stats: frames ");
    return at == std::string::npos ? 0 : std::strtoull(out.c_str() + at + 14, nullptr, 10);
}

// Lines on stderr that tell of a fault: a failed check, an error, a file
// that could not be read.
std::vector<std::string> faultLines(const std::string& err) {
    static const std::regex fault("check|error|fail|cannot|fatal|abort|unsupport|not built", std::regex::icase);
    std::vector<std::string> found;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, fault)) found.push_back(line);
    return found;
}

// The trace read back: each shot's frame and the state switched to last
// before it.
struct Trace {
    std::map<std::string, uint64_t> shotFrame;
    std::map<std::string, int> stateAtShot;
};

Trace readTrace(const std::string& out) {
    Trace t;
    int state = -1;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, name, frameWord;
        words >> first;
        if (first == "state") {
            words >> state;
        } else if (first == "shot") {
            uint64_t frame = 0;
            words >> name >> frameWord >> frame;
            t.shotFrame[name] = frame;
            t.stateAtShot[name] = state;
        }
    }
    return t;
}

struct JourneyRun {
    std::unique_ptr<testsupport::TempDir> save, shots;
    ProgramRun run;
    Trace trace;
};

const Journey& journeyNamed(const std::string& name) {
    for (const Journey& j : journeys())
        if (name == j.name) return j;
    static const Journey none{"(none)", {}};
    return none;
}

// A journey's one run in this process.
const JourneyRun& journeyRun(const std::string& name) {
    static std::map<std::string, std::unique_ptr<JourneyRun>> runs;
    auto& slot = runs[name];
    if (slot) return *slot;
    slot = std::make_unique<JourneyRun>();
    const Journey& j = journeyNamed(name);
    slot->save = std::make_unique<testsupport::TempDir>();
    slot->shots = std::make_unique<testsupport::TempDir>();
    if (j.startsFrom) {
        const JourneyRun& before = journeyRun(j.startsFrom);
        fs::copy(before.save->path(), slot->save->path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    if (j.arrange) j.arrange(slot->save->path());
    testsupport::RunOptions options;
    options.hangGuardSeconds = kHangGuardSeconds;
    std::vector<std::string> argv = commandOf(j, slot->save->path(), slot->shots->path(), j.everyFrameDrawn);
    argv.insert(argv.end(), {"--frames", std::to_string(kFrameCap)});
    slot->run = testsupport::runProgram(argv, kEnvironment, options);
    slot->trace = readTrace(slot->run.out);
    return *slot;
}

std::string stopName(const Stop& s) { return std::string(s.journey) + "_" + s.shot; }

class PlayStopTest : public ::testing::TestWithParam<Stop> {};

// The stop as the program drew it.
TEST_P(PlayStopTest, IsDrawnAsItsGolden) {
    const Stop& stop = GetParam();
    const JourneyRun& r = journeyRun(stop.journey);
    EXPECT_EQ(r.run.status, 0) << r.run.err.substr(r.run.err.size() > 4000 ? r.run.err.size() - 4000 : 0);
    const std::vector<std::string> faults = faultLines(r.run.err);
    EXPECT_TRUE(faults.empty()) << faults.size() << " fault lines, the first: " << faults.front();
    ASSERT_TRUE(r.trace.shotFrame.count(stop.shot)) << "the run never reached shot " << stop.shot;
    EXPECT_EQ(r.trace.stateAtShot.at(stop.shot), stop.state)
        << "the state at frame " << r.trace.shotFrame.at(stop.shot);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(testsupport::readPNG(*r.shots / (std::string(stop.shot) + ".png"), w, h, rgba));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    EXPECT_TRUE(testsupport::matchesGolden("play/" + std::string(stop.journey) + "/" + stop.shot, w / 2, h / 2,
                                           testsupport::halveImage(w, h, rgba), 12));
}

class PlayJourneyTest : public ::testing::TestWithParam<Journey> {};

// The journey's own run ends by its script's way out (the quit box), before
// the frame cap.
TEST_P(PlayJourneyTest, EndsByItsScript) {
    const JourneyRun& r = journeyRun(GetParam().name);
    EXPECT_EQ(r.run.status, 0);
    const uint64_t frames = framesRun(r.run.out);
    EXPECT_GT(frames, 0u) << "no stats line";
    EXPECT_LT(frames, kFrameCap) << "the script's way out was not taken";
    if (GetParam().says) EXPECT_NE(r.run.out.find(GetParam().says), std::string::npos) << r.run.out;
    // The table of the journey's screens: the script's frame that reaches
    // each, and its golden.
    const Journey& j = GetParam();
    for (const Stop& s : stops()) {
        if (std::string(s.journey) != j.name) continue;
        const auto at = r.trace.shotFrame.find(s.shot);
        std::printf("  %-14s %-22s %-22s frame %-6s golden play/%s/%s.png\n", j.name, s.shot,
                    (std::string("play/") + (j.script ? j.script : j.name) + ".txt").c_str(),
                    at == r.trace.shotFrame.end() ? "-" : std::to_string(at->second).c_str(), j.name, s.shot);
    }
}

INSTANTIATE_TEST_SUITE_P(Journeys, PlayJourneyTest, ::testing::ValuesIn(journeys()),
                         [](const auto& info) { return std::string(info.param.name); });

class PlayExitTest : public ::testing::TestWithParam<Stop> {};

// The program ends with the stop's screen open, every other stop by
// --frames at the shot's frame, the others by SIGTERM sent when the shot is
// printed, the script cut after it. (A journey's own run ends through the exit box and the quit box.)
TEST_P(PlayExitTest, EndsWithTheScreenOpen) {
    const Stop& stop = GetParam();
    const JourneyRun& whole = journeyRun(stop.journey);
    ASSERT_TRUE(whole.trace.shotFrame.count(stop.shot)) << "the journey never reached shot " << stop.shot;
    const Journey& j = journeyNamed(stop.journey);
    testsupport::TempDir save, shots;
    if (j.startsFrom)
        fs::copy(journeyRun(j.startsFrom).save->path(), save.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (j.arrange) j.arrange(save.path());
    std::vector<std::string> argv = commandOf(j, save.path(), shots.path(), false);
    testsupport::RunOptions options;
    options.hangGuardSeconds = kHangGuardSeconds;
    const std::vector<Stop> ending = endingStops();
    size_t index = 0;
    while (index < ending.size() && stopName(ending[index]) != stopName(stop)) ++index;
    const bool bySignal = index % 2 == 1;
    const std::string printed = "shot " + std::string(stop.shot) + " frame";
    if (bySignal) {
        // The script cut after the shot: nothing changes the screen while
        // the signal is on its way, however slow the machine.
        const std::string text = testsupport::readFile(scriptOf(j.script ? j.script : j.name));
        const std::regex shotLine("\\bshot[ \\t]+" + std::string(stop.shot) + "[ \\t]*(#[^\\n]*)?(\\n|$)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, shotLine)) << "no line shot " << stop.shot;
        const std::string cut = shots.write("cut.txt", text.substr(0, size_t(m.position(0) + m.length(0))));
        for (size_t k = 0; k + 1 < argv.size(); ++k)
            if (argv[k] == "--input-script") argv[k + 1] = cut;
        options.signalOn = [printed](const std::string& out) { return testsupport::contains(out, printed) ? SIGTERM : 0; };
    } else
        argv.insert(argv.end(), {"--frames", std::to_string(whole.trace.shotFrame.at(stop.shot))});
    const ProgramRun run = testsupport::runProgram(argv, kEnvironment, options);
    EXPECT_EQ(run.status, 0) << (bySignal ? "SIGTERM" : "--frames") << "\n"
                             << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    EXPECT_TRUE(testsupport::contains(run.out, printed));
    const std::vector<std::string> faults = faultLines(run.err);
    EXPECT_TRUE(faults.empty()) << faults.size() << " fault lines, the first: " << faults.front();
}

INSTANTIATE_TEST_SUITE_P(Stops, PlayStopTest, ::testing::ValuesIn(stops()),
                         [](const auto& info) { return stopName(info.param); });
INSTANTIATE_TEST_SUITE_P(Stops, PlayExitTest, ::testing::ValuesIn(endingStops()),
                         [](const auto& info) { return stopName(info.param); });

// What a level gave is kept when the program ends in the level, whichever
// way it ends: the road's first kills (exp and copper), then the program
// ended by SIGTERM or by the window's close event; started again on the
// same save folder, the slot's hub shows them. Both ways out leave the same
// slot, so both reloads are judged against the same goldens.
struct ExitSaveCase {
    const char* name;
    bool bySignal;
};
void PrintTo(const ExitSaveCase& c, std::ostream* os) { *os << c.name; }

class PlayExitSaveTest : public ::testing::TestWithParam<ExitSaveCase> {};

TEST_P(PlayExitSaveTest, WhatALevelGaveIsThereAfterARestart) {
    const ExitSaveCase& c = GetParam();
    testsupport::TempDir save, shots;
    Journey earn{"earn", {"--level", "road"}};
    std::vector<std::string> argv = commandOf(earn, save.path(), shots.path(), false);
    // The fight's own seed, in place of the journeys' one.
    for (size_t k = 0; k + 1 < argv.size(); ++k)
        if (argv[k] == "--seed") argv[k + 1] = "47";
    testsupport::RunOptions options;
    options.hangGuardSeconds = kHangGuardSeconds;
    const std::string printed = "shot earned frame";
    if (c.bySignal) {
        options.signalOn = [printed](const std::string& out) { return testsupport::contains(out, printed) ? SIGTERM : 0; };
    } else {
        const std::string script = shots.write("close.txt", testsupport::readFile(scriptOf("earn")) + "+1 close\n");
        for (size_t k = 0; k + 1 < argv.size(); ++k)
            if (argv[k] == "--input-script") argv[k + 1] = script;
    }
    // Past the frame cap the run would end by --frames, which saves too:
    // the way out under test must come first.
    argv.insert(argv.end(), {"--frames", std::to_string(kFrameCap)});
    const ProgramRun first = testsupport::runProgram(argv, kEnvironment, options);
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 4000 ? first.err.size() - 4000 : 0);
    ASSERT_TRUE(testsupport::contains(first.out, printed)) << "the fight never reached its shot";
    EXPECT_LT(framesRun(first.out), kFrameCap);
    EXPECT_TRUE(testsupport::contains(first.out, "game: saved at exit"));
    const std::vector<std::string> faults = faultLines(first.err);
    EXPECT_TRUE(faults.empty()) << faults.size() << " fault lines, the first: " << faults.front();

    const Journey reload{"earned_reload", {}};
    testsupport::TempDir reloadShots;
    std::vector<std::string> again = commandOf(reload, save.path(), reloadShots.path(), false);
    again.insert(again.end(), {"--frames", std::to_string(kFrameCap)});
    testsupport::RunOptions guarded;
    guarded.hangGuardSeconds = kHangGuardSeconds;
    const ProgramRun second = testsupport::runProgram(again, kEnvironment, guarded);
    ASSERT_EQ(second.status, 0) << second.err.substr(second.err.size() > 4000 ? second.err.size() - 4000 : 0);
    EXPECT_LT(framesRun(second.out), kFrameCap) << "the reload's way out was not taken";
    for (const char* shot : {"slots", "hub"}) {
        SCOPED_TRACE(shot);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(testsupport::readPNG(reloadShots / (std::string(shot) + ".png"), w, h, rgba));
        ASSERT_EQ(w, 1280);
        ASSERT_EQ(h, 720);
        if (std::string(shot) == "hub") {
            // The hub's experience bar holds what the level gave: yellow
            // from its left end (a new hero's bar is empty, dark).
            const uint8_t* px = &rgba[(size_t(72) * size_t(w) + 200) * 4];
            EXPECT_GT(px[0], 150);
            EXPECT_GT(px[1], 150);
            EXPECT_LT(px[2], 80);
        }
        EXPECT_TRUE(testsupport::matchesGolden("play/exit_save/" + std::string(shot), w / 2, h / 2,
                                               testsupport::halveImage(w, h, rgba), 12));
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, PlayExitSaveTest,
                         ::testing::Values(ExitSaveCase{"sigterm", true}, ExitSaveCase{"window_close", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
