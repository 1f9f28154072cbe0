#pragma once

#include <cstdint>
#include <vector>

#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace tw {

// The virtual joysticks' last writes, as plain records the game world reads:
// the on-screen stick and the keyboard write, the AI conditions and movement
// actions read while objects tick.
class JoyStateManager : public Singleton<JoyStateManager> {
public:
    // The one stick the HUD and the hub write.
    static constexpr int32_t kMainStick = 0;
    enum StickState : int32_t { kStickReleased = 2, kStickHeld = 3, kStickDoubleTap = 4 };

    struct JoyState {
        int32_t state = 0;  // 0 never written, 2 released, 3 held, 4 double tap
        float angle = 0;    // degrees: 0 up, 90 right, -90 left, +-180 down
        float ratio = 0;    // knob distance over the stick's radius, 0 to 1
        bool tapFlag = false;
        int32_t tapCount = 0;
    };

    // Replaces the records by count zero records.
    void initJoys(int32_t count);
    // Ignored for an index outside the records.
    void setJoyState(int32_t index, int32_t state, float angle, float ratio);
    // The all-zero record for an index outside the records.
    const JoyState& getJoyState(int32_t index) const;
    int32_t getJoyCount() const { return joys_.getSizeInt32(); }

private:
    JoyState defaultJoy_;
    TWVectorT<JoyState> joys_;
};

// One virtual key's record.
struct TouchState {
    bool down = false;
    int32_t downAge = 0;
    bool up = false;
    int32_t upAge = 0;
    bool held = false;
    int32_t holdCount = 0;

    // 0 idle, 1 pressed, 2 released, 3 held; anything else is false.
    bool test(int32_t n) const;
    // Once per frame: a press or release survives one update and is gone
    // after the next.
    void age();
};

class KeyStateManager : public Singleton<KeyStateManager> {
public:
    // Forgets every key and makes count idle records.
    void resize(int32_t count);
    // Phase 1 press, 2 release, 3 repeat; other phases and keys are ignored.
    void setTouchState(int32_t key, int32_t phase);
    // False for a key outside the records.
    bool testKeyState(int32_t key, int32_t test) const;
    void update();
    int32_t getKeyCount() const { return static_cast<int32_t>(keys_.size()); }
    // Null for a key outside the records.
    const TouchState* getTouchState(int32_t key) const;

private:
    std::vector<TouchState> keys_;
};

}  // namespace tw
