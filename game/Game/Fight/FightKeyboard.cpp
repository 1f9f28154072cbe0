/*
 * Turns key codes into the records that the on-screen controls write too: direction keys become
 * writes to the main stick, the other mapped letters become press and release phases of a HUD key.
 * Both handlers try the direction map first and then the key map, and a code in neither is
 * ignored. Only the list of held directions is kept between calls, so a press needs its matching
 * release for the steering to stay right.
 */
#include "game/Game/Fight/FightKeyboard.h"

#include <algorithm>

#include "engine/base/EventKeyboard.h"
#include "game/Game/Fight/JoyStateManager.h"

namespace tw {

namespace {

using Code = engine::EventKeyboard::KeyCode;

// A held key steers at half of the stick's full ratio of 1.
constexpr float kKeyboardRatio = 0.5f;
// The HUD's key phases.
constexpr int32_t kPress = 1;
constexpr int32_t kRelease = 2;

int32_t code(Code c) { return static_cast<int32_t>(c); }

}  // namespace

int32_t FightKeyboard::keyFor(int32_t keyCode) {
    static const struct {
        Code code;
        int32_t key;
    } keys[] = {{Code::KEY_H, 5}, {Code::KEY_I, 3}, {Code::KEY_J, 6}, {Code::KEY_K, 7}, {Code::KEY_L, 8},
                {Code::KEY_N, 0}, {Code::KEY_O, 4}, {Code::KEY_Q, 9}, {Code::KEY_U, 2}, {Code::KEY_Y, 1}};
    for (const auto& k : keys)
        if (code(k.code) == keyCode) return k.key;
    return -1;
}

bool FightKeyboard::directionFor(int32_t keyCode, float& angle) {
    if (keyCode == code(Code::KEY_W)) angle = 0;
    else if (keyCode == code(Code::KEY_D)) angle = 90;
    else if (keyCode == code(Code::KEY_S)) angle = 180;
    else if (keyCode == code(Code::KEY_A)) angle = -90;
    else return false;
    return true;
}

void FightKeyboard::onKeyPressed(int32_t keyCode) {
    float angle = 0;
    if (directionFor(keyCode, angle)) {
        // Keeps a code in the list once, newest last, even when presses repeat: W, D, W leaves D,
        // W, and releasing W then steers by D.
        heldDirections_.erase(std::remove(heldDirections_.begin(), heldDirections_.end(), keyCode),
                              heldDirections_.end());
        heldDirections_.push_back(keyCode);
        JoyStateManager::instance().setJoyState(JoyStateManager::kMainStick, JoyStateManager::kStickHeld, angle, kKeyboardRatio);
        return;
    }
    // Key 0 is a real key (N), so only a negative result means no match.
    if (const int32_t key = keyFor(keyCode); key >= 0) KeyStateManager::instance().setTouchState(key, kPress);
}

void FightKeyboard::onKeyReleased(int32_t keyCode) {
    float angle = 0;
    if (directionFor(keyCode, angle)) {
        heldDirections_.erase(std::remove(heldDirections_.begin(), heldDirections_.end(), keyCode),
                              heldDirections_.end());
        // The newest direction still held steers; none releases the stick.
        if (!heldDirections_.empty() && directionFor(heldDirections_.back(), angle))
            JoyStateManager::instance().setJoyState(JoyStateManager::kMainStick, JoyStateManager::kStickHeld, angle, kKeyboardRatio);
        else
            JoyStateManager::instance().setJoyState(JoyStateManager::kMainStick, JoyStateManager::kStickReleased, 0, 0);
        return;
    }
    if (const int32_t key = keyFor(keyCode); key >= 0) KeyStateManager::instance().setTouchState(key, kRelease);
}

}  // namespace tw
