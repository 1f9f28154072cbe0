#pragma once

#include <memory>
#include <vector>

#include "engine/base/Create.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/goods/GoodsCell.h"
#include "game/Screens/store/IngotOffer.h"
#include "game/Screens/store/OfferScreen.h"

namespace tw {

class AniPlayer;
class AniUIButton;

// A good of a relic pack (form 64), the props cell's kind.
class RelicBox : public GoodsCell {
public:
    static RelicBox* create(std::shared_ptr<BaseGood> good);

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;
};

// A relic pack (offer kinds 2 to 4: the record of that id for the hero's
// role, table 42): its name, text, two pictures, the hero wearing its
// goods, and take. Taken for ingots (a shortage tops up with the ingot
// pack of its pay name, see IngotOffer); while a refresh or a revive waits
// on it, taking it also raises the hero to its level and marks it bought.
// Tag 29.
class GUIrelicLayer : public OfferScreen, public GoodsPopupParent {
public:
    static constexpr int kForm = 64;
    enum Element {
        kPicture1 = 5,
        kName = 6,
        kText = 9,
        kPicture2 = 10,
        kFirstBox = 11,
        kNextBox = 12,
        kList = 15,
        kClose = 17,
        kTake = 19,
        kFigure = 22,
    };

    static GUIrelicLayer* create(int artifactId);
    ~GUIrelicLayer() override;

    void onEnter() override;
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                      posType place) override;
    void closeOffer() override;

    void take();

    int getArtifactId() const { return artifactId_; }
    AniUIButton* getTakeButton() const { return takeButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    AniPlayer* getFigure() const { return figure_; }
    const std::vector<RelicBox*>& getBoxes() const { return boxes_; }
    GUIgoodWikiLayer* getGoodsWiki() const { return openPopup(wikiLayer_); }
    IngotOffer::Outcome lastOutcome() const { return lastOutcome_; }

protected:
    friend struct engine::Creator;
    GUIrelicLayer();

private:
    void addGoodsList(const std::vector<std::shared_ptr<BaseGood>>& goods);

    int artifactId_ = 2;
    IngotOffer::Outcome lastOutcome_ = IngotOffer::Outcome::kBusy;
    engine::WeakRef<GUIgoodWikiLayer> wikiLayer_;
    // Children of the screen (the boxes of its list), gone with it.
    std::vector<RelicBox*> boxes_;
    AniPlayer* figure_ = nullptr;
    AniUIButton* takeButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
};

}  // namespace tw
