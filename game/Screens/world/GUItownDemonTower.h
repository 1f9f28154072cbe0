#pragma once

#include <cstdint>
#include <vector>

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace engine {
struct Creator;
}

namespace tw {

class AniUIButton;

// The confirmation in front of the demon tower: the entry good and how many
// of it the entry costs, Enter and Close. Entering consumes the goods and
// hands the tower's scene to the game through system variable 1. In pack
// mode 1 the map item's pay-package offer may come first; the offer's
// pending action retries the entry through the screen table. Tag 23; it
// swallows every touch and closes on the back key.
class GUItownDemonTower : public TWUILayer {
public:
    static constexpr int kForm = 61;
    enum Element {
        kFrame = 1,
        kTitle = 2,
        kClose = 3,
        kEnter = 4,
        kCount = 5,
        kIcon = 6,
    };
    // Log line of an entry with no scene to enter.
    static constexpr const char* kInvalidSceneLog = "进入镇妖塔系统变量ID值非法！";
    static const std::vector<int>& usedElements();

    static GUItownDemonTower* create();

    ~GUItownDemonTower() override;
    void onEnter() override;
    void onExit() override;

    // The good and count the entry costs, and the scene it leads to (-1
    // none). Called once by the opener, before the screen is pushed.
    void initRewardItem(const GoodsCountInfo& entryItem, int32_t sceneId);
    // Consumes the entry goods and starts the tower when they are held and
    // the scene is valid; closes the screen in every case.
    void enterDemonTower();

    AniUIButton* getEnterButton() const { return enterButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    const GoodsCountInfo& getEntryItem() const { return entryItem_; }
    int32_t getSceneId() const { return sceneId_; }

protected:
    friend struct engine::Creator;
    GUItownDemonTower();

private:
    // Enter's click: the pay-package offer first when one applies.
    void onEnterClicked();
    void close();

    int32_t sceneId_ = -1;
    GoodsCountInfo entryItem_;
    // Children of the screen.
    AniUIButton* enterButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
};

}  // namespace tw
