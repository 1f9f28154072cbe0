#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "game/Base/id/IDBase.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/goods/GoodsCell.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniUIButton;
class StringUIButton;

// One reward good of the finish screen: a goods cell on form 41 element 9
// with its count (from 2) at element 14's place; a tap inside the strip
// opens the good in the screen's popup.
class FinishBox : public GoodsCell {
public:
    static FinishBox* create(int form, int element, std::shared_ptr<BaseGood> good);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

// The finish screen of a completed mission: its name, experience and
// copper, and a strip of its reward goods. It grants nothing itself. The
// close button or the back key pops it.
class GUIfinishLayer : public TWUILayer, public GoodsPopupParent {
public:
    static constexpr int kForm = 41;
    static constexpr int kBackground = 1, kName = 2, kExpCaption = 3, kCopperValue = 4, kExpValue = 5,
                         kCopperCaption = 6, kExpIcon = 7, kCopperIcon = 8, kFirstBox = 9, kSecondBox = 10,
                         kClose = 11, kStrip = 12, kFlourish = 13, kCountPlace = 14;
    static constexpr int kExpCaptionText = 91;
    static constexpr int kCopperCaptionText = 92;
    // Seconds after entering before the flourish and its sound.
    static constexpr float kFlourishDelay = 0.1f;

    static GUIfinishLayer* create(int32_t missionID);

    void onEnter() override;
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return true; }

    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                      posType place) override {
        showGoodsWiki(kind, good, place);
    }
    void showGoodsWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good, posType place);

    GUIgoodWikiLayer* getGoodsWiki() const { return openPopup(goodsWiki_); }
    pel::UIScrollView* getRewardScroll() const { return rewardScroll_; }
    engine::Node* getWidget(int element) const;

protected:
    friend struct engine::Creator;
    GUIfinishLayer();

private:
    void buildRewardStrip();
    void showFlourish(float);

    IDBase<uint32_t> missionId_;
    engine::WeakRef<GUIgoodWikiLayer> goodsWiki_;
    // Children of the screen, gone with it.
    pel::UIScrollView* rewardScroll_ = nullptr;
    std::map<int, engine::Node*> widgets_;
};

}  // namespace tw
