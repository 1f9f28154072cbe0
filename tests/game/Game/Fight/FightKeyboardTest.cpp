/*
 * Feeds raw key codes to a FightKeyboard and reads the outcome back from two shared managers.
 * Letter keys end up as press and release records in KeyStateManager, while W, A, S and D steer
 * joystick 0 in JoyStateManager. The fixture sizes both managers before a test sends its first
 * event, and its destructor calls the lifetime shutdown after the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/EventKeyboard.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Game/Fight/FightKeyboard.h"
#include "game/Game/Fight/JoyStateManager.h"

namespace tw {
namespace {

using Code = engine::EventKeyboard::KeyCode;

class FightKeyboardTest : public testing::Test {
protected:
    // Joystick 0 and key records 0 to 12 have to exist first, because the managers drop writes to
    // an index without a record.
    FightKeyboardTest() {
        JoyStateManager::instance().initJoys(1);
        KeyStateManager::instance().resize(13);
    }
    ~FightKeyboardTest() override { GameLifetime::shutdown(); }
    void press(Code c) { keyboard.onKeyPressed(static_cast<int32_t>(c)); }
    void release(Code c) { keyboard.onKeyReleased(static_cast<int32_t>(c)); }
    const JoyStateManager::JoyState& stick() const { return JoyStateManager::instance().getJoyState(0); }

    FightKeyboard keyboard;
};

TEST_F(FightKeyboardTest, LettersPressAndReleaseTheHUDsKeys) {
    const struct {
        Code code;
        int key;
    } table[] = {{Code::KEY_H, 5}, {Code::KEY_I, 3}, {Code::KEY_J, 6}, {Code::KEY_K, 7}, {Code::KEY_L, 8},
                 {Code::KEY_N, 0}, {Code::KEY_O, 4}, {Code::KEY_Q, 9}, {Code::KEY_U, 2}, {Code::KEY_Y, 1}};
    KeyStateManager& keys = KeyStateManager::instance();
    for (const auto& row : table) {
        SCOPED_TRACE(row.key);
        press(row.code);
        EXPECT_TRUE(keys.testKeyState(row.key, 1)) << "pressed";
        for (int other = 0; other < 13; ++other)
            if (other != row.key) EXPECT_FALSE(keys.testKeyState(other, 1)) << "key " << other;
        release(row.code);
        EXPECT_TRUE(keys.testKeyState(row.key, 2)) << "released";
        // The first update still keeps the press and release flags and the second clears them.
        // Without both, this row's key would still test as pressed when the next row checks the
        // twelve others.
        keys.update();
        keys.update();
    }
    for (Code other : {Code::KEY_B, Code::KEY_Z, Code::KEY_0, Code::KEY_SPACE}) {
        press(other);
        for (int key = 0; key < 13; ++key) EXPECT_FALSE(keys.testKeyState(key, 1));
    }
    EXPECT_EQ(stick().state, 0) << "letters leave the stick alone";
}

TEST_F(FightKeyboardTest, DirectionKeysSteerAndAReleaseFallsBackToOneStillHeld) {
    struct Step {
        bool down;
        Code code;
        int state;
        float angle, ratio;
    };
    // Up is 0 degrees, right 90, left -90 and down 180, with state 3 while a direction is held.
    // Releasing W while D is held changes nothing, and releasing the last one gives state 2 with
    // angle and ratio 0.
    const Step steps[] = {
        {true, Code::KEY_W, 3, 0, 0.5f},     {true, Code::KEY_D, 3, 90, 0.5f},
        {true, Code::KEY_A, 3, -90, 0.5f},   {false, Code::KEY_A, 3, 90, 0.5f},  // D is the newest held
        {false, Code::KEY_W, 3, 90, 0.5f},   {false, Code::KEY_D, 2, 0, 0},      // none held
        {true, Code::KEY_S, 3, 180, 0.5f},   {false, Code::KEY_H, 3, 180, 0.5f},  // a letter's release
        {false, Code::KEY_S, 2, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.down ? "down " : "up ") << static_cast<int>(s.code));
        s.down ? press(s.code) : release(s.code);
        EXPECT_EQ(stick().state, s.state);
        EXPECT_EQ(stick().angle, s.angle);
        EXPECT_EQ(stick().ratio, s.ratio);
    }
}

}  // namespace
}  // namespace tw
