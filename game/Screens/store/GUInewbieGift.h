#pragma once

#include <memory>
#include <vector>

#include "engine/base/Create.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/PayRecords.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/store/IngotOffer.h"
#include "game/Screens/store/OfferScreen.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniUIButton;
class StringUIButton;

// A good of the newbie or first top-up gift (laid out on form 58): its
// quality frame (a tap opens its information), icon, glow frame, name in
// its quality colour and count.
class NewbieBox : public TWUILayer {
public:
    static constexpr int kForm = 58;
    static NewbieBox* create(int background, const std::shared_ptr<BaseGood>& good);

    AniUIButton* getBackground() const { return background_; }
    AniUIButton* getFrame() const { return frame_; }
    StringUIButton* getCountLabel() const { return countLabel_; }
    const std::shared_ptr<BaseGood>& getGood() const { return good_; }

protected:
    friend struct engine::Creator;
    NewbieBox();
    bool initItem(int background, const std::shared_ptr<BaseGood>& good);

private:
    std::shared_ptr<BaseGood> good_;
    // Children of the box.
    AniUIButton* background_ = nullptr;
    AniUIButton* frame_ = nullptr;
    StringUIButton* countLabel_ = nullptr;
};

// Two offers on one screen: the newbie gift (bought through the store as
// "XinShouLiBao"; the hub opens it) and the first top-up gift (the suit
// pack, table 36 row 1: bought through the store, or for ingots in pack
// mode 1; the game offers it). Tag 25.
class GUInewbieGift : public OfferScreen, public GoodsPopupParent {
public:
    static constexpr int kNewbieForm = 58;
    static constexpr int kFirstTopUpForm = 62;
    static constexpr const char* kNewbiePayPoint = "XinShouLiBao";
    static constexpr const char* kNewbieOwnedText = "新手礼包已购买";
    static constexpr const char* kSuitPackName = "20元套装计费点";

    static GUInewbieGift* create(bool firstTopUp);
    ~GUInewbieGift() override;

    void onEnter() override;
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                      posType place) override;
    // The close button: the newbie gift only closes; the first top-up gift
    // also resumes what waited on it as refused.
    void closeOffer() override;

    void buy();

    bool isFirstTopUp() const { return isShouChong_; }
    AniUIButton* getBuyButton() const { return buyButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    pel::UIScrollView* getScrollView() const { return scrollView_; }
    const std::vector<NewbieBox*>& getBoxes() const { return boxes_; }
    GUIgoodWikiLayer* getGoodsWiki() const { return openPopup(goodsWiki_); }
    IngotOffer::Outcome lastOutcome() const { return lastOutcome_; }

protected:
    friend struct engine::Creator;
    GUInewbieGift();

private:
    void initNewbie();
    void initShouChong2();
    void initGoodsList(int form, const std::vector<std::shared_ptr<BaseGood>>& goods);
    void buyNewbie();
    void buyFirstTopUp();

    bool isShouChong_ = false;
    PayPackageInfo firstTopUp_;
    IngotOffer::Outcome lastOutcome_ = IngotOffer::Outcome::kBusy;
    engine::WeakRef<GUIgoodWikiLayer> goodsWiki_;
    // Children of the screen (the boxes of its list), gone with it.
    pel::UIScrollView* scrollView_ = nullptr;
    std::vector<NewbieBox*> boxes_;
    AniUIButton* buyButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
};

}  // namespace tw
