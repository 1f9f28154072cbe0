#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/ShopRecords.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/goods/GoodsCell.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniUIButton;
class StringUIButton;

// One good of a reward row: a goods cell on form 39 element 13 with its
// count (from 2) at element 25's place; a tap shows it in the reward
// screen's popup.
class RewardBox : public GoodsCell {
public:
    static RewardBox* create(int, std::shared_ptr<BaseGood> good);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

// One reward row: its title, its goods and one mark by the claim state
// (not yet, the receive button, received).
class Reward : public TWUILayer {
public:
    static Reward* create(int, const RewardInfo& info);

    // The marks by the record's claim state.
    void refreshMarks();
    // The receive button's click: claims only what can be claimed now.
    void receive();

    const RewardInfo& getInfo() const { return *info_; }
    AniUIButton* getReceiveButton() const { return receiveButton_; }
    AniUIButton* getNotReadyMark() const { return notReadyMark_; }
    AniUIButton* getReceivedMark() const { return receivedMark_; }
    std::vector<RewardBox*> getGoods() const;

protected:
    friend struct engine::Creator;
    Reward();
    bool initItem(const RewardInfo& info);

private:
    // In the goods manager's reward list, filled once at start-up.
    const RewardInfo* info_ = nullptr;
    // Children of the row.
    AniUIButton* receiveButton_ = nullptr;
    AniUIButton* notReadyMark_ = nullptr;
    AniUIButton* receivedMark_ = nullptr;
};

// The reward screen (tag 19): three tabs by condition kind (hero level,
// purchase total, system variable), each listing its rewards in reverse
// table order. Its close step (the close button and the back key) takes
// it off the stack, switches the hub's reward light off when nothing is
// left to receive and asks for a save.
class GUIrewardLayer : public TWUILayer, public GoodsPopupParent {
public:
    static constexpr int kForm = 39;
    static constexpr int kBackground = 1, kHighlight = 2, kCaption1 = 3, kCaption2 = 4, kCaption0 = 5, kTab0 = 6,
                         kTab1 = 7, kTab2 = 8, kListArea = 9, kRowBackground = 10, kNextRow = 11, kFirstRow = 12,
                         kCell = 13, kNextCell = 14, kTitle = 17, kReceive = 18, kNotReady = 19, kReceived = 20,
                         kClose = 23, kCount = 25;

    static GUIrewardLayer* create();

    void onEnter() override;

    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                      posType place) override;

    void showRewardList(int kind);
    void switchTab(int kind);
    void close();

    int getShownKind() const { return shownKind_; }
    std::vector<Reward*> getRows() const;
    AniUIButton* getTab(int kind) const { return tabs_[kind]; }
    GUIgoodWikiLayer* getWikiLayer() const { return openPopup(wikiLayer_); }
    pel::UIScrollView* getScrollView() const { return scrollView_; }

protected:
    friend struct engine::Creator;
    GUIrewardLayer();

private:
    void initScrollView();

    engine::WeakRef<GUIgoodWikiLayer> wikiLayer_;
    // Children of the screen.
    pel::UIScrollView* scrollView_ = nullptr;
    AniUIButton* tabs_[3] = {nullptr, nullptr, nullptr};
    AniUIButton* captions_[3] = {nullptr, nullptr, nullptr};
    AniUIButton* highlight_ = nullptr;
    engine::Vec2 highlightOffset_;
    int shownKind_ = -1;
};

}  // namespace tw
