/*
 * Exercises ScriptManager from single byte reads up to whole object scripts. Text is assembled
 * into bytes, and the tests then either evaluate a trigger or decode a command list directly, or
 * load scripts and let runObjectScripts find the entries whose triggers hold and queue their
 * commands. The outcome is read back from GameManager's script queue as opcodes with parameters.
 * That queue is shared state: decoding adds to it, and steps left in it keep further triggers from
 * firing, so a test clears it before it expects a new firing.
 */
#include <gtest/gtest.h>

#include "tests/game/Game/Script/ScriptTestSupport.h"

namespace tw::test {
namespace {

using V = std::vector<QueuedStep>;

// Adds nothing to ScriptTest but a suite name. GoogleTest builds a new fixture for each test, so
// the scene tag, variables and missions are set up again each time.
class ScriptManagerTest : public ScriptTest {};

TEST(ScriptValues, WidthsAndSigns) {
    // Two bytes are read high byte first as a signed number: FF FE is -2, and FE 01 is 65025 -
    // 65536 = -511. A single byte is unsigned, so FE alone is 254.
    ScriptManager::Bytes bytes = listOf({0xFF, 0xFE, 0xFE, 0x01});
    EXPECT_EQ(ScriptManager::readValue(bytes, 0, 2), -2);
    EXPECT_EQ(ScriptManager::readValue(bytes, 1, 1), 254);
    EXPECT_EQ(ScriptManager::readValue(bytes, 2, 2), -511);
    EXPECT_EQ(ScriptManager::readValue(bytes, 0, 0), 0) << "width 0 reads nothing";
    struct Case {
        int32_t actual, code, value;
        bool holds;
    } cases[] = {{5, 0, 4, true}, {4, 0, 4, false}, {4, 1, 4, true}, {3, 1, 4, false}, {4, 2, 4, true},
                 {5, 2, 4, false}, {4, 3, 4, true}, {5, 3, 4, false}, {3, 4, 4, true}, {4, 4, 4, false},
                 {3, 5, 4, true}, {4, 5, 4, false}, {4, 6, 4, false}, {4, -1, 4, false}};
    // The operands sit right at the limit 4, where a mixed-up bound shows: 4 against 4 fails code
    // 0 and holds for code 1. Codes 6 and -1 lie outside 0 to 5 and fail even on equal values.
    for (const Case& c : cases)
        EXPECT_EQ(ScriptManager::compareByCode(c.actual, c.code, c.value), c.holds)
            << c.actual << " code " << c.code << " " << c.value;
}

// Each trigger on a variable (7 = 3), a hero value (8 = 250) and a mission
// (1 finished, 100), with types that carry no bytes in between.
TEST_F(ScriptManagerTest, TriggerTests) {
    data().setSystemVariateValue(7, 3);
    game().setHeroInfo(GameManager::kCopper, 250);
    MissionManager::instance().setMissionCompleteTypeByID(1, 100, false);
    struct Case {
        const char* trigger;
        bool holds;
    } cases[] = {
        {"kind 1", true},
        {"variable 7 == 3", true},
        {"variable 7 > 3", false},
        {"variable 7 >= 3; hero 8 < 300; mission 1 == 100", true},
        {"variable 7 >= 3; hero 8 > 300", false},
        {"test4; test9; variable 7 != 2", true},
        {"mission 2 == 100", false},
        {"variable 500 == 0", false},
        {"mission 77 == 0", false},
    };
    // Tests joined by semicolons must all hold: with the hero value at 250, adding hero 8 > 300
    // spoils a variable test that holds. An id outside the tables, such as variable 500 of 100 or
    // mission 77, fails even when compared with 0, so an unknown id does not count as zero.
    for (const Case& c : cases) {
        GameObject* o = scripted(0);
        o->setScriptCursor(1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(scripts().evalTrigger(o, listOf(triggerBytes(c.trigger))), c.holds) << c.trigger;
        testing::internal::GetCapturedStdout();
    }
    GameObject* o = scripted(0);
    o->setScriptCursor(1);
    std::vector<uint8_t> cut = triggerBytes("variable 7 == 3");
    // The same trigger holds when whole, as the table above shows, so the missing last byte alone
    // decides this result.
    cut.pop_back();
    EXPECT_FALSE(scripts().evalTrigger(o, listOf(cut))) << "a list cut short does not hold";
}

TEST_F(ScriptManagerTest, DecoderReadsEveryRowAndAdjustsMoves) {
    // Opcode 9 has no step but carries 1, 2, 2; opcode 0 its 2, 2, 2, 1.
    scripts().prepareCommands(nullptr, listOf(commandBytes(
                                           "moveObject 3 0 10 11 4 1 5\n"
                                           "op9 200 -3 7\n"
                                           "delay 40\n"
                                           "op0 1 2 3 4\n"
                                           "moveObjects 1 0 2 3 0 1 9 2 0 4 5 6 0 1\n"
                                           "variable storyText 1 3")));
    // Six commands give four steps: opcodes 9 and 0 queue nothing, but their bytes must be stepped
    // over or the next opcode would be read from the wrong place. The last value of a move is
    // queued one lower, so 5 becomes 4. In moveObjects that happens in each group of seven, 9 to 8
    // and 1 to 0, and the group count 2 is put in front.
    EXPECT_EQ(scripts().decodeCommands(), 1);
    EXPECT_EQ(queued(), (V{{1, {3, 0, 10, 11, 4, 1, 4}},
                           {26, {40}},
                           {30, {2, 1, 0, 2, 3, 0, 1, 8, 2, 0, 4, 5, 6, 0, 0}},
                           {16, {93, 1, 3}}}));
}

TEST_F(ScriptManagerTest, ACutListStopsTheDecoderAndAnEmptyListQueuesNothing) {
    std::vector<uint8_t> bytes = commandBytes("delay 4\nhideObject 2");
    // The byte removed belongs to hideObject, so delay 4 is already queued when the decoder runs
    // out of bytes, reports it and stops.
    bytes.pop_back();
    testing::internal::CaptureStdout();
    scripts().prepareCommands(nullptr, listOf(bytes));
    scripts().decodeCommands();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cut short"), std::string::npos);
    EXPECT_EQ(queued(), (V{{26, {4}}}));
    // The delay from the cut list is still queued and would fail the check for an empty queue
    // below.
    game().scriptQueue().clear();
    scripts().prepareCommands(nullptr, listOf({0}));
    scripts().decodeCommands();
    EXPECT_TRUE(queued().empty());
}

// Entries 0, 1, 2 with n = 0 tests: with the entry index at 1 only 1 and 2
// are tested, both fire in one call and both run in order; then the index
// has wrapped to 0.
TEST_F(ScriptManagerTest, EntriesFromTheCursorFireInOrderAndTheCursorWraps) {
    loadScripts({{{"kind 1", "delay 1"}, {"kind 1", "delay 2"}, {"kind 1", "delay 3"}}});
    GameObject* o = scripted(0);
    o->setScriptEntry(1);
    scripts().runObjectScripts(o);
    EXPECT_EQ(queued(), (V{{26, {2}}, {26, {3}}}));
    EXPECT_EQ(o->scriptEntry(), 0);
    EXPECT_FALSE(o->scriptPending());
    // Waiting steps block new firings, so the queue has to be empty before the second run can
    // start from entry 0.
    game().scriptQueue().clear();
    scripts().runObjectScripts(o);
    EXPECT_EQ(queued(), (V{{26, {1}}, {26, {2}}, {26, {3}}}));
}

// A trigger that holds while the scripts are held waits: nothing fires,
// the entry stays, and once the hold is over its commands are queued.
TEST_F(ScriptManagerTest, NoTriggerFiresWhileTheScriptsAreHeld) {
    loadScripts({{{"variable 7 == 1", "hideObject 4\ndelay 9"}}});
    data().setSystemVariateValue(7, 1);
    GameObject* o = scripted(0);
    game().setScriptPaused(true);
    scripts().runObjectScripts(o);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(o->scriptEntry(), 0) << "the entry did not move on";
    game().setScriptPaused(false);
    // The pause is lifted before the delay is set, so each of the two holds is seen to work alone.
    game().setScriptDelay(3);
    scripts().runObjectScripts(o);
    EXPECT_TRUE(queued().empty()) << "a delay holds too";
    game().setScriptDelay(0);
    scripts().runObjectScripts(o);
    EXPECT_EQ(queued(), (V{{4, {4}}, {26, {9}}}));
    // While those wait in the queue nothing more fires.
    scripts().runObjectScripts(o);
    // Variable 7 is still 1, so a second firing would raise the count from two to four.
    EXPECT_EQ(queued().size(), 2u);
}

TEST_F(ScriptManagerTest, TriggerKindsAndTheLevelScene) {
    loadScripts({{{"kind 3", "delay 1"}}, {{"kind 0", "delay 2"}}});
    GameObject* fighter = scripted(0);
    fighter->setObjCategory(GameObject::kCategoryScene);
    // For an object of the scene category, property 0 decides whether kind 3 holds: 5 keeps the
    // entry waiting, 0 lets it fire.
    fighter->setObjPropertyValue(0, 5);
    scripts().runObjectScripts(fighter);
    EXPECT_TRUE(queued().empty()) << "kind 3 waits until a scene object is defeated";
    fighter->setObjPropertyValue(0, 0);
    scripts().runObjectScripts(fighter);
    EXPECT_EQ(queued(), (V{{26, {1}}}));
    game().scriptQueue().clear();

    // The summary flag and the scene tag are broken one at a time and put back. The same object
    // fires at the end, so the refused runs did not use up its entry.
    world_.summary = true;
    GameObject* other = scripted(0);
    scripts().runObjectScripts(other);
    EXPECT_TRUE(queued().empty()) << "the level has ended";
    world_.summary = false;
    scene_->setTag(0);
    scripts().runObjectScripts(other);
    EXPECT_TRUE(queued().empty()) << "not the level scene";
    scene_->setTag(11);
    scripts().runObjectScripts(other);
    EXPECT_EQ(queued(), (V{{26, {1}}})) << "kind 3 on an object of another category";
}

TEST_F(ScriptManagerTest, MissionTriggerSearch) {
    loadScripts({{{"variable 7 == 9", "delay 1"}, {"hero 8 > 0; mission 2 == 0", "delay 2"}}});
    GameObject* o = scripted(0);
    // The search goes past the first entry, whose trigger does not hold, and finds mission 2 in
    // the second. No trigger names mission 1.
    EXPECT_TRUE(scripts().hasMissionTrigger(o, 2));
    EXPECT_FALSE(scripts().hasMissionTrigger(o, 1));
    MissionManager::instance().setMissionCompleteTypeByID(2, 100, false);
    EXPECT_FALSE(scripts().hasMissionTrigger(o, 2)) << "the test no longer holds";
    // Index -1 means the object has no script, and the search must answer false instead of looking
    // one up.
    GameObject* none = scripted(-1);
    EXPECT_FALSE(scripts().hasMissionTrigger(none, 2));
}

// A list cut anywhere never reads past its end: a trigger cut short does
// not hold, and only the commands that are whole are queued.
TEST_F(ScriptManagerTest, EveryPrefixOfAListReadsSafely) {
    data().setSystemVariateValue(7, 3);
    game().setHeroInfo(GameManager::kCopper, 250);
    const std::vector<uint8_t> trigger = triggerBytes("variable 7 >= 3; hero 8 < 300; test5");
    // Whole commands end at bytes 16 (15 after the count and opcode), 33 and 36.
    const std::vector<uint8_t> commands = commandBytes("moveObject 3 0 10 11 4 1 5\nmoveObjects 1 0 2 3 0 1 9\ndelay 3");
    // The limits 16, 33 and 36 used below are positions in this encoding, so a change of its
    // length stops the test here.
    ASSERT_EQ(commands.size(), 36u);
    testing::internal::CaptureStdout();
    for (size_t n = 0; n <= trigger.size(); ++n) {
        GameObject* o = scripted(0);
        o->setScriptCursor(1);
        EXPECT_EQ(scripts().evalTrigger(o, listOf({trigger.begin(), trigger.begin() + static_cast<long>(n)})),
                  n == trigger.size())
            << n << " bytes";
    }
    for (size_t n = 0; n <= commands.size(); ++n) {
        // Without this the steps of earlier prefixes would add up and the count would say nothing
        // about the present one.
        game().scriptQueue().clear();
        scripts().prepareCommands(nullptr, listOf({commands.begin(), commands.begin() + static_cast<long>(n)}));
        scripts().decodeCommands();
        // A prefix of 15 bytes queues nothing, 32 still one command and 35 still two, although the
        // list announces three.
        const size_t whole = n >= 36 ? 3 : n >= 33 ? 2 : n >= 16 ? 1 : 0;
        EXPECT_EQ(queued().size(), whole) << n << " bytes";
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace tw::test
