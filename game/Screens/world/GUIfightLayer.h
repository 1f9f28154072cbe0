#pragma once

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Fight/FightKeyboard.h"

namespace engine {
struct Creator;
}

namespace tw {

// The fight HUD (tag 1): a level's joystick, skill keys, hero panel, combo,
// timer and boss bar, and the fight's keyboard.
class GUIfightLayer : public TWUILayer {
public:
    static GUIfightLayer* create(engine::Touch::DispatchMode mode);

    void onEnter() override;
    void onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

protected:
    friend struct engine::Creator;
    explicit GUIfightLayer(engine::Touch::DispatchMode mode);

private:
    FightKeyboard keyboard_;
};

}  // namespace tw
