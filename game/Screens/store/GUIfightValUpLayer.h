#pragma once

#include "engine/base/Create.h"
#include "game/Component/UI/TWUILayer.h"

namespace tw {

class AniUIButton;

// The hub's power-up screen: links to the first-purchase gift, the store,
// the lottery, experience pills, strengthening and the soul fighters. It
// stays open under what it opens. Tag 20.
class GUIfightValUpLayer : public TWUILayer {
public:
    static constexpr int kForm = 57;
    enum Element {
        kFirstGift = 2,
        kStrengthen = 3,
        kSouls = 4,
        kStore = 6,
        kLottery = 7,
        kPills = 8,
        kClose = 9,
    };
    // The experience pills: their pay point, and the pay name of the gift
    // pack (or, in pack mode 1, of the ingot pack) that carries them.
    static constexpr const char* kPillsPayPoint = "JingYanDan";
    static constexpr const char* kPillsPayName = "购买经验丹";
    static constexpr const char* kNoPillsText = "无效的计费信息";
    static constexpr int32_t kPillsIngotPack = 3;
    static constexpr int kSoulsVariable = 87;

    static GUIfightValUpLayer* create();
    ~GUIfightValUpLayer() override;
    void onEnter() override;

    AniUIButton* getButton(int element) const;

    // The buttons' actions.
    void openFirstGift();
    void openStore();
    void openLottery();
    void buyPills();
    void openStrengthen();
    void openSouls();

protected:
    friend struct engine::Creator;
    GUIfightValUpLayer();

private:
    // Children of the screen.
    AniUIButton* buttons_[10] = {};
};

}  // namespace tw
