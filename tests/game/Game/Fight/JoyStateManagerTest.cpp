/*
 * Drives the key and joystick records directly, without a keyboard or a screen. Key records are
 * written by phase and aged by update, whereas a joystick's tap flag ages by the number of writes.
 * Both managers are shared singletons, so the tests call resize or initJoys to start from blank
 * records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Base/exit/GameLifetime.h"
#include "game/Game/Fight/JoyStateManager.h"

namespace tw {
namespace {

class InputRecordTest : public testing::Test {
protected:
    ~InputRecordTest() override { GameLifetime::shutdown(); }
    JoyStateManager& joys = JoyStateManager::instance();
    KeyStateManager& keys = KeyStateManager::instance();
};

// The key's tests 0 to 3 as a string, e.g. "-PRH" pressed, released, held.
std::string tests(const KeyStateManager& keys, int key) {
    std::string s;
    const char names[] = "IPRH";
    // A failed test leaves a dash in its own place, so an idle key reads I--- and a held one ---H.
    for (int t = 0; t < 4; ++t) s += keys.testKeyState(key, t) ? names[t] : '-';
    return s;
}

TEST_F(InputRecordTest, KeyRecordsAgeOverTwoUpdates) {
    struct Step {
        int phase;  // 0: update
        const char* after;
    };
    // A press or release flag survives one update and goes at the second, and the hold ends
    // together with the release flag. In the first case phase 2 gives --RH, one update keeps that,
    // and the next gives I---. In the third case a new press drops the release flag, so the hold
    // goes on.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"press, hold, release",
         {{1, "-P-H"}, {0, "-P-H"}, {0, "---H"}, {3, "---H"}, {2, "--RH"}, {0, "--RH"}, {0, "I---"}}},
        {"press and release between two updates", {{1, "-P-H"}, {2, "-PRH"}, {0, "-PRH"}, {0, "I---"}}},
        {"a press before the release aged out keeps the hold",
         {{1, "-P-H"}, {0, "-P-H"}, {0, "---H"}, {2, "--RH"}, {0, "--RH"}, {1, "-P-H"}, {0, "-P-H"}, {0, "---H"}}},
        {"unknown phases change nothing", {{4, "I---"}, {0, "I---"}, {-1, "I---"}}},
    };
    for (const Case& c : cases) {
        // Resizing blanks the records, so no case inherits flags from the one before.
        keys.resize(10);
        int i = 0;
        for (const Step& s : c.steps) {
            if (s.phase == 0) keys.update();
            else keys.setTouchState(3, s.phase);
            EXPECT_EQ(tests(keys, 3), s.after) << c.name << ", step " << i;
            ++i;
        }
        EXPECT_EQ(tests(keys, 4), "I---") << "other keys stay idle";
    }

    keys.resize(10);
    // With ten records, 10 is the first index past the end. Such a key fails even the idle test,
    // which tells it apart from an existing key at rest.
    for (int key : {-1, 10, 1 << 30}) {
        keys.setTouchState(key, 1);
        EXPECT_FALSE(keys.testKeyState(key, 0)) << key;
        EXPECT_EQ(keys.getTouchState(key), nullptr);
    }
    EXPECT_FALSE(keys.testKeyState(0, 4)) << "a test above 3";
    keys.setTouchState(2, 1);
    keys.resize(13);
    EXPECT_EQ(tests(keys, 2), "I---") << "resizing forgets every key";
}

TEST_F(InputRecordTest, JoystickTapFlagLastsTenWrites) {
    joys.initJoys(1);
    // State 4 is the tap. The flag outlasts the nine writes that follow it and falls at the tenth;
    // the tap's own write is not counted.
    joys.setJoyState(0, 4, 90, 1);
    for (int write = 1; write <= 9; ++write) {
        joys.setJoyState(0, 3, 90, 1);
        EXPECT_TRUE(joys.getJoyState(0).tapFlag) << "write " << write << " after the tap";
    }
    // The write that clears the flag still stores its own state, angle and ratio.
    joys.setJoyState(0, 3, 45, 0.5f);
    EXPECT_FALSE(joys.getJoyState(0).tapFlag) << "the tenth write after the tap clears it";
    EXPECT_EQ(joys.getJoyState(0).tapCount, 0);
    EXPECT_EQ(joys.getJoyState(0).state, 3);
    EXPECT_EQ(joys.getJoyState(0).angle, 45);
    EXPECT_EQ(joys.getJoyState(0).ratio, 0.5f);

    joys.setJoyState(0, 4, 90, 1);
    joys.setJoyState(0, 3, 90, 1);
    joys.setJoyState(0, 2, 0, 0);
    EXPECT_FALSE(joys.getJoyState(0).tapFlag) << "a release clears it at once";
    EXPECT_EQ(joys.getJoyState(0).state, 2);

    // Only index 0 exists here. Reading another index gives a zeroed state, and the write before
    // it leaves no trace there.
    for (int index : {-1, 1, 7}) {
        joys.setJoyState(index, 3, 10, 1);
        const JoyStateManager::JoyState& j = joys.getJoyState(index);
        EXPECT_EQ(j.state, 0) << index;
        EXPECT_EQ(j.angle, 0) << index;
    }
    joys.initJoys(0);
    joys.setJoyState(0, 3, 10, 1);
    EXPECT_EQ(joys.getJoyState(0).state, 0) << "no records: writes are ignored";
    joys.initJoys(1);
    EXPECT_EQ(joys.getJoyState(0).state, 0) << "new records start at zero";
}

}  // namespace
}  // namespace tw
