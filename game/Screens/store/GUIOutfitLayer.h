#pragma once

#include <memory>
#include <vector>

#include "engine/base/Create.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/ShopRecords.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniPlayer;
class AniUIButton;
class StringUIButton;

// One piece of the set shown: its good (a tap opens its information), name,
// price, the hero's money of the price's kind and buy.
class OutfitBox : public TWUILayer {
public:
    static OutfitBox* create(int element, const EquipmentInfo& piece);
    // The hero's money of the price's kind, again.
    void refreshMoney();
    void refreshPriceColor();

    const EquipmentInfo& getInfo() const { return info_; }
    StringUIButton* getOwnedLabel() const { return ownedLabel_; }
    StringUIButton* getPriceLabel() const { return priceLabel_; }
    AniUIButton* getIconFrame() const { return iconFrame_; }
    AniUIButton* getBuyButton() const { return buyButton_; }

protected:
    friend struct engine::Creator;
    OutfitBox();
    bool addItem(int element, const EquipmentInfo& piece);

private:
    EquipmentInfo info_;
    // Children of the box.
    StringUIButton* ownedLabel_ = nullptr;
    StringUIButton* priceLabel_ = nullptr;
    AniUIButton* iconFrame_ = nullptr;
    AniUIButton* buyButton_ = nullptr;
};

// The equipment sets offered to the hero: the hero wears the set shown,
// its pieces are listed and bought one by one; previous and next leaf
// through the sets, wrapping around. A set change empties the list on the
// next scheduler step and refills it in that frame's visit. Without a set
// the screen shows its frame and buttons only. Tag 12.
class GUIOutfitLayer : public TWUILayer, public GoodsPopupParent {
public:
    static constexpr int kForm = 40;
    enum Element {
        kBackground = 1,
        kList = 2,
        kBox = 3,
        kSecondBox = 4,
        kFirstBox = 6,
        kSetName = 15,
        kDecoration = 16,
        kFigure = 17,
        kPrevious = 19,
        kNext = 20,
        kClose = 23,
    };

    static GUIOutfitLayer* create();
    // Showing these sets instead of the hero's (the gallery and tests).
    static GUIOutfitLayer* createWithSets(std::vector<EquipmentSetInfo> sets);
    ~GUIOutfitLayer() override;

    void onEnter() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using TWUILayer::visit;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                      posType place) override {
        showEquipWiki(type, good, place);
    }

    void selectSet(int index);
    void previousSet();
    void nextSet();
    void dressHero(const std::vector<EquipmentInfo>& pieces);
    void showEquipWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good, posType place);
    // Every box's money text again (after a purchase).
    void refreshBoxes();

    const std::vector<EquipmentSetInfo>& getSets() const { return sets_; }
    int getCurrentSet() const { return currentSet_; }
    pel::UIScrollView* getScrollView() const { return scrollView_; }
    std::vector<OutfitBox*> getBoxes() const;
    AniPlayer* getHeroFigure() const { return heroAni_; }
    StringUIButton* getSetNameLabel() const { return setNameLabel_; }
    AniUIButton* getButton(int element) const;
    GUIgoodWikiLayer* getGoodsWiki() const { return openPopup(wikiLayer_); }

protected:
    friend struct engine::Creator;
    GUIOutfitLayer();

private:
    void createScrollView();
    void fillList();

    std::vector<EquipmentSetInfo> sets_;
    bool setsGiven_ = false;
    int32_t currentSet_ = 0;
    bool needRefresh_ = false;
    bool refillPending_ = false;
    engine::WeakRef<GUIgoodWikiLayer> wikiLayer_;
    // Children of the screen, gone with it.
    AniPlayer* heroAni_ = nullptr;
    StringUIButton* setNameLabel_ = nullptr;
    pel::UIScrollView* scrollView_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
    AniUIButton* previousButton_ = nullptr;
    AniUIButton* nextButton_ = nullptr;
};

}  // namespace tw
