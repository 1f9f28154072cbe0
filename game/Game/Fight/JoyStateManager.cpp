/*
 * Holds input as state to be polled: writers store the latest stick and key phases, readers test
 * them later. A stick record keeps its last write and a short-lived tap flag, while key records
 * also age, so update must keep running for presses and releases to expire. The records must be
 * sized first, since writes to an index outside them are dropped.
 */
#include "game/Game/Fight/JoyStateManager.h"

namespace tw {

void JoyStateManager::initJoys(int32_t count) { joys_.init(count > 0 ? static_cast<uint32_t>(count) : 0u); }

void JoyStateManager::setJoyState(int32_t index, int32_t state, float angle, float ratio) {
    if (index < 0 || index >= joys_.getSizeInt32()) return;
    JoyState& joy = joys_[static_cast<uint32_t>(index)];
    joy.angle = angle;
    joy.state = state;
    joy.ratio = ratio;
    // State 4 raises the tap flag and is itself the first write counted, so from a count of 0 the
    // flag falls at the eleventh write, or at once on state 2.
    if (state == 4) joy.tapFlag = true;
    if (!joy.tapFlag) return;
    if (state == 2) {
        joy.tapFlag = false;
        joy.tapCount = 0;
    } else if (++joy.tapCount >= 11) {
        joy.tapCount = 0;
        joy.tapFlag = false;
    }
}

const JoyStateManager::JoyState& JoyStateManager::getJoyState(int32_t index) const {
    if (index < 0 || index >= joys_.getSizeInt32()) return defaultJoy_;
    return joys_[static_cast<uint32_t>(index)];
}

bool TouchState::test(int32_t n) const {
    switch (n) {
        case 0: return !down && !up && !held;
        case 1: return down;
        case 2: return up;
        case 3: return held;
        default: return false;
    }
}

void TouchState::age() {
    if (down) {
        // The age is compared before it grows: a press at age 0 outlives this update with age 1
        // and is cleared by the next.
        if (downAge++ >= 1) {
            down = false;
            downAge = 0;
        }
    }
    if (up) {
        if (upAge++ >= 1) {
            up = false;
            upAge = 0;
            // The hold ends here and not when the release arrives, so until then the key tests as
            // both released and held.
            held = false;
            holdCount = 0;
        }
    }
}

void KeyStateManager::resize(int32_t count) {
    keys_.clear();
    keys_.resize(count > 0 ? static_cast<size_t>(count) : 0u);
}

void KeyStateManager::setTouchState(int32_t key, int32_t phase) {
    // A negative key becomes a huge unsigned number, so one comparison rejects both ends.
    if (static_cast<uint32_t>(key) >= keys_.size()) return;
    TouchState& k = keys_[static_cast<uint32_t>(key)];
    switch (phase) {
        case 1:
            k.down = true;
            k.held = true;
            k.downAge = 0;
            k.holdCount = 0;
            // A release still ageing belongs to the previous touch: left
            // pending it would end this one's hold when it ages out.
            k.up = false;
            k.upAge = 0;
            break;
        case 2:
            k.up = true;
            k.upAge = 0;
            break;
        case 3:
            k.held = true;
            ++k.holdCount;
            break;
        default:
            break;
    }
}

bool KeyStateManager::testKeyState(int32_t key, int32_t test) const {
    const TouchState* k = getTouchState(key);
    return k && k->test(test);
}

void KeyStateManager::update() {
    for (TouchState& k : keys_) k.age();
}

const TouchState* KeyStateManager::getTouchState(int32_t key) const {
    if (static_cast<uint32_t>(key) >= keys_.size()) return nullptr;
    return &keys_[static_cast<uint32_t>(key)];
}

}  // namespace tw
