#pragma once

#include <cstdint>
#include <vector>

namespace tw {

// The fight's keyboard: W, A, S and D steer joystick record 0 and ten letter
// keys press the HUD's keys, as the HUD's key table has it. Key codes are
// the engine's (EventKeyboard::KeyCode). Releasing a direction key steers by
// a direction key still held, or releases the stick when none is.
class FightKeyboard {
public:
    // The HUD key a letter presses; -1 for another code.
    static int32_t keyFor(int32_t keyCode);
    // The stick's angle for W, A, S, D; false for another code.
    static bool directionFor(int32_t keyCode, float& angle);

    void onKeyPressed(int32_t keyCode);
    void onKeyReleased(int32_t keyCode);

private:
    // The direction keys held, oldest first.
    std::vector<int32_t> heldDirections_;
};

}  // namespace tw
