#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Create.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/store/IngotOffer.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniPlayer;
class AniUIButton;
class StringUIButton;
struct RechargeShopInfo;

// One good of a gift pack: its quality frame (a tap opens its
// information), icon and name.
class LibaoGoodsCell : public TWUILayer {
public:
    static LibaoGoodsCell* create(int form, int bg, int icon, int name);

    void setShow(bool show);
    void fill(const std::shared_ptr<BaseGood>& good);

    AniUIButton* getIconFrame() const { return iconFrame_; }
    StringUIButton* getNameLabel() const { return nameLabel_; }

protected:
    friend struct engine::Creator;
    LibaoGoodsCell();
    bool build(int form, int bg, int icon, int name);

private:
    // Children of the cell.
    AniUIButton* bgButton_ = nullptr;
    AniUIButton* iconFrame_ = nullptr;
    AniPlayer* iconAni_ = nullptr;
    StringUIButton* nameLabel_ = nullptr;
};

// A gift pack of the store: its picture, name, goods and the buy button.
// In pack mode 1 the pack costs ingots (a shortage tops up with the ingot
// pack of the pack's pay name, see IngotOffer); otherwise the pack itself
// is bought through the store. A purchase never closes it; its close
// button does.
class LiBaoPopUpLayer : public TWUILayer, public GoodsPopupParent {
public:
    static constexpr int kForm = 46;
    static constexpr int kStoreForm = 42;
    enum Element {
        kFrame = 1,
        kBuy = 2,
        kList = 3,
        kCell = 4,
        kNextCell = 5,
        kCellIcon = 6,
        kCellName = 8,
        kPicture = 10,
        kName = 11,
        kIngotText = 12,
        kClose = 13,
    };

    static LiBaoPopUpLayer* create(engine::Touch::DispatchMode mode);
    ~LiBaoPopUpLayer() override;

    void onEnter() override;
    void onExit() override;
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                      posType place) override;

    // The pack shown, an index into the gift packs; set before it enters.
    void setPackIndex(int32_t index) { packIndex_ = index; }
    int32_t getPackIndex() const { return packIndex_; }

    // The buy button's click.
    void buy();

    pel::UIScrollView* getScrollView() const { return scrollView_; }
    const std::vector<LibaoGoodsCell*>& getGoodsCells() const { return goodsCells_; }
    AniUIButton* getBuyButton() const { return buyButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    StringUIButton* getIngotText() const { return ingotText_; }
    GUIgoodWikiLayer* getGoodsWiki() const { return openPopup(goodsWiki_); }
    IngotOffer::Outcome lastOutcome() const { return lastOutcome_; }

protected:
    friend struct engine::Creator;
    explicit LiBaoPopUpLayer(engine::Touch::DispatchMode mode);

private:
    void initGoodsList();
    const RechargeShopInfo* pack() const;
    void buyFromStore();

    int32_t packIndex_ = 0;
    IngotOffer::Outcome lastOutcome_ = IngotOffer::Outcome::kBusy;
    // Children of the pop-up (the cells of its list), gone with it.
    pel::UIScrollView* scrollView_ = nullptr;
    std::vector<LibaoGoodsCell*> goodsCells_;
    AniUIButton* buyButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
    StringUIButton* ingotText_ = nullptr;
    engine::WeakRef<GUIgoodWikiLayer> goodsWiki_;
};

}  // namespace tw
