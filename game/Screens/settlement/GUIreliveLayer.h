#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace engine {
struct Creator;
}

namespace tw {

class AniUIButton;

// The box offered when the hero dies in a level: revive on the spot for a
// price in ingots, with three bonus goods, or give up and go back to the
// town. The price rises by one step with every box shown and starts again
// when a dungeon, the tower, a god fight or a challenge is entered. Tag 16;
// it swallows every touch, and the back key gives up as 回城 does.
class GUIreliveLayer : public TWUILayer {
public:
    static constexpr int kForm = 50;
    static constexpr int kTag = 16;
    enum Element {
        kBackground = 1,
        kRelive = 2,
        kGiveUp = 3,
        kTitle = 4,
        kNote = 5,
        kPrice = 6,
        kDecoration = 7,
        kFirstGoodFrame = 8,  // 8 to 10
        kFirstGoodCount = 11,  // 11 to 13
    };
    static const std::vector<int>& usedElements();

    static GUIreliveLayer* create(engine::Touch::DispatchMode mode);
    static GUIreliveLayer* create(int mode) { return create(static_cast<engine::Touch::DispatchMode>(mode)); }
    // The next box costs the first price again.
    static void resetRelivePrice();
    // What the box shown last costs (process-wide, not saved).
    static int32_t getRelivePrice();

    ~GUIreliveLayer() override;
    void onEnter() override;

    AniUIButton* getReliveButton() const { return reliveButton_; }
    AniUIButton* getGiveUpButton() const { return giveUpButton_; }
    const std::vector<std::shared_ptr<BaseGood>>& getBonusGoods() const { return bonusGoods_; }

protected:
    friend struct engine::Creator;
    explicit GUIreliveLayer(engine::Touch::DispatchMode mode);

private:
    void onRelive();
    void onGiveUp();

    // Children of the box.
    AniUIButton* reliveButton_ = nullptr;
    AniUIButton* giveUpButton_ = nullptr;
    std::vector<std::shared_ptr<BaseGood>> bonusGoods_;
};

}  // namespace tw
