#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Create.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/PayRecords.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/goods/GoodsCell.h"
#include "game/Screens/store/IngotOffer.h"
#include "game/Screens/store/OfferScreen.h"

namespace tw {

class AniUIButton;

// The goods cells of the props pack (form 66) and of a relic pack (form
// 64): a frame in the good's quality, its icon, its count from 2 on and
// the glow of qualities 4 and 5 at their form places; a tap, once the list
// took the touch, opens the good in the screen of that tag on the stack.
namespace goodscell {
GoodsCellStyle props();
GoodsCellStyle relic();
}  // namespace goodscell

class PropBox : public GoodsCell {
public:
    static PropBox* create(std::shared_ptr<BaseGood> good);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

// The props pack (table 44 row 0): its text and goods, sold for ingots (a
// shortage tops up with the ingot pack of its pay name, see IngotOffer).
// The game offers it; tag 30.
class GUIpropLayer : public OfferScreen, public GoodsPopupParent {
public:
    static constexpr int kForm = 66;
    enum Element { kClose = 3, kFirstBox = 7, kNextBox = 8, kList = 11, kText = 13, kBuy = 15 };

    static GUIpropLayer* create(const PropPackageInfo& record);
    ~GUIpropLayer() override;

    void onEnter() override;
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                      posType place) override;
    // Closes and resumes what waited on the offer as refused.
    void closeOffer() override;

    void buy();

    const std::string& getPackText() const { return description_; }
    AniUIButton* getBuyButton() const { return buyButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    const std::vector<PropBox*>& getBoxes() const { return boxes_; }
    GUIgoodWikiLayer* getGoodsWiki() const { return openPopup(goodsWiki_); }
    IngotOffer::Outcome lastOutcome() const { return lastOutcome_; }

protected:
    friend struct engine::Creator;
    GUIpropLayer();

private:
    void initGoodsList(const std::vector<std::shared_ptr<BaseGood>>& goods);

    std::string name_;
    std::string description_;
    std::string payName_;
    int32_t payPrice_ = 0;
    MoneyInfo price_;
    std::vector<std::shared_ptr<BaseGood>> goods_;
    IngotOffer::Outcome lastOutcome_ = IngotOffer::Outcome::kBusy;
    engine::WeakRef<GUIgoodWikiLayer> goodsWiki_;
    // Children of the screen (the boxes of its list), gone with it.
    std::vector<PropBox*> boxes_;
    AniUIButton* buyButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
};

}  // namespace tw
