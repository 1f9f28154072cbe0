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

class AniPlayer;
class AniUIButton;
class StringUIButton;

// One first-purchase pack's box: the hero dressed in the pack's suit, the
// suit's name, the pack's goods and buy. Its tag is the pack's index (0
// the small pack, 1 the suit pack).
class GiftBox : public TWUILayer {
public:
    static GiftBox* create(int frame, const PayPackageInfo& pack);

    AniUIButton* getBuyButton() const { return buyButton_; }
    // A bought pack's box drops its buy button.
    void showBought(bool bought);
    AniPlayer* getFigure() const { return figure_; }
    StringUIButton* getSetName() const { return setName_; }
    pel::UIScrollView* getGoodsList() const { return goodsList_; }
    // The goods cells' frames, in the pack's order.
    const std::vector<AniUIButton*>& getCells() const { return cells_; }

protected:
    friend struct engine::Creator;
    GiftBox();
    bool initItem(int frame, const PayPackageInfo& pack);
    void initScroll(int frame, const std::vector<std::shared_ptr<BaseGood>>& goods);

private:
    void buy(const PayPackageInfo& pack);

    // Children of the box.
    pel::UIScrollView* goodsList_ = nullptr;
    AniPlayer* figure_ = nullptr;
    StringUIButton* setName_ = nullptr;
    AniUIButton* buyButton_ = nullptr;
    std::vector<AniUIButton*> cells_;
};

// The first-purchase gift: the packs of table 36 side by side, bought
// through the store (pack modes other than 1) or for ingots (a shortage
// tops up with the ingot pack of the pack's pay name, see IngotOffer).
// Every purchase marks its own pack bought and the first purchase made, and
// closes the screen resuming what waited on it. Tag 24.
class GUIfirstGift : public OfferScreen, public GoodsPopupParent {
public:
    static constexpr int kForm = 56;
    static constexpr const char* kSmallPayPoint = "ShouChongLiBao";
    static constexpr const char* kSmallOwnedText = "6元首充礼包已购买";
    static constexpr const char* kSuitPackName = "20元套装计费点";

    static GUIfirstGift* create();
    ~GUIfirstGift() override;

    void onEnter() override;
    void onExit() override;
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                      posType place) override;
    void closeOffer() override;

    static bool isBought(int32_t packIndex);
    // A pack was bought: its flag, the first purchase, variable 49.
    static void markBought(int32_t packIndex);

    const std::vector<GiftBox*>& getBoxes() const { return boxes_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    GUIgoodWikiLayer* getGoodsWiki() const { return openPopup(wikiLayer_); }

protected:
    friend struct engine::Creator;
    GUIfirstGift();

private:
    engine::WeakRef<GUIgoodWikiLayer> wikiLayer_;
    // Children of the screen, gone with it.
    std::vector<GiftBox*> boxes_;
    AniUIButton* closeButton_ = nullptr;
};

}  // namespace tw
