#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Create.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniPlayer;
class AniUIButton;
class StringUIButton;
class TWUIManageLayer;

// A pack of the store's grid: its frame (the tap), picture, corner badge
// and name, laid out on the frame element of its form. Gift packs open the
// gift-pack pop-up; ingot packs are bought through the store.
class PackCell : public TWUILayer {
public:
    AniUIButton* getBackground() const { return bgButton_; }
    AniUIButton* getIcon() const { return iconButton_; }
    AniUIButton* getBadge() const { return badgeButton_; }
    StringUIButton* getNameLabel() const { return nameLabel_; }
    // Hides or shows all four children (a grid place with no record).
    void setShow(bool show);
    // The record's picture, badge (an action of -1: none) and name.
    void fill(int32_t index, const CompactFrameID& icon, const CompactFrameID& badge, const std::string& name);

protected:
    friend struct engine::Creator;
    PackCell();
    bool build(int form, int bg, int icon, int badge, int name, int fontSize);
    virtual void onBackgroundClicked() = 0;

    // Children of the cell.
    AniUIButton* bgButton_ = nullptr;
    AniUIButton* iconButton_ = nullptr;
    AniUIButton* badgeButton_ = nullptr;
    StringUIButton* nameLabel_ = nullptr;
};

// A gift pack (tab 0): a tap opens its pop-up, unless it holds no goods.
class LibaoCell : public PackCell {
public:
    static LibaoCell* create(int form, int bg, int icon, int badge, int name);
    int32_t getPackIndex() const { return packIndex_; }

protected:
    friend struct engine::Creator;
    LibaoCell() = default;
    void onBackgroundClicked() override;

private:
    int32_t packIndex_ = 0;
};

// An ingot pack (tab 2, pack mode 1): a tap buys it through the store.
class ChongzhiCell : public PackCell {
public:
    static ChongzhiCell* create(int form, int bg, int icon, int badge, int name);

protected:
    friend struct engine::Creator;
    ChongzhiCell() = default;
    void onBackgroundClicked() override;
};

// An entry of the shop for in-game money (tab 1): the good in its quality
// frame (a tap opens its information), its count, name, price and the buy
// button. Price and money icon shrink while the buy button is held.
class ShangDianCell : public TWUILayer {
public:
    static ShangDianCell* create(int form, int bg, int icon, int count, int name, int buy, int price);

    void setShow(bool show);
    void fill(int32_t index, const std::shared_ptr<BaseGood>& good, int32_t count, const std::string& name,
              const MoneyInfo& price);
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using TWUILayer::visit;

    AniUIButton* getIconFrame() const { return iconFrame_; }
    AniUIButton* getBuyButton() const { return buyButton_; }
    StringUIButton* getCountLabel() const { return countLabel_; }
    StringUIButton* getNameLabel() const { return nameLabel_; }
    StringUIButton* getPriceLabel() const { return priceLabel_; }
    AniPlayer* getMoneyIcon() const { return moneyIcon_; }
    AniPlayer* getGoodIcon() const { return iconAni_; }

protected:
    friend struct engine::Creator;
    ShangDianCell();
    bool build(int form, int bg, int icon, int count, int name, int buy, int price);

private:
    void onIconClicked();
    void onBuyClicked();

    int32_t index_ = -1;
    // Children of the cell.
    AniUIButton* bgButton_ = nullptr;
    AniUIButton* iconFrame_ = nullptr;
    AniPlayer* iconAni_ = nullptr;
    StringUIButton* countLabel_ = nullptr;
    StringUIButton* nameLabel_ = nullptr;
    AniUIButton* buyButton_ = nullptr;
    StringUIButton* priceLabel_ = nullptr;
    AniPlayer* moneyIcon_ = nullptr;
};

// The in-game store: gift packs (tab 0), the shop for in-game money (tab
// 1) and, in pack mode 1, the ingot packs (tab 2), one tab at a time in a
// vertical list. In pack mode 1 it opens on tab 2, otherwise on tab 0
// (tab 2 has no button there). A tab switch rebuilds the list on the next
// scheduler step. The back key closes it.
class GUIstoreLayer : public TWUILayer, public GoodsPopupParent {
public:
    static constexpr int kForm = 42;      // the frame, tabs and pack cells
    static constexpr int kListForm = 43;  // the list area and the shop cells
    static constexpr int kTabForm = 63;   // the ingot packs' tab
    enum Element {
        kFrame = 1,
        kShopTab = 2,
        kPackTab = 4,
        kPackCell = 5,
        kPackIcon = 9,
        kPackName = 10,
        kPackBadge = 11,
        kClose = 12,
    };
    enum ListElement {
        kFirstCell = 5,   // also the shop cell's frame
        kNextRowCell = 6,
        kNextCell = 7,
        kShopIcon = 9,
        kShopBuy = 10,
        kShopName = 11,
        kShopPrice = 12,
        kShopCount = 14,
        kListArea = 15,
    };
    static constexpr int kIngotTab = 3;
    static constexpr int kTag = 10000;

    static GUIstoreLayer* create(engine::Touch::DispatchMode mode);
    ~GUIstoreLayer() override;

    void onEnter() override;
    void onExit() override;

    // GoodsPopupParent: the shop cells' goods.
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                      posType place) override;

    // Switches to tab 0, 1 or 2; the current tab again does nothing. The
    // list is rebuilt on the next scheduler step.
    void switchTab(int tab);
    int getCurTab() const { return curTab_; }

    pel::UIScrollView* getScrollView() const { return scrollView_; }
    const std::vector<LibaoCell*>& getLibaoCells() const { return libaoCells_; }
    const std::vector<ShangDianCell*>& getShangDianCells() const { return shangDianCells_; }
    const std::vector<ChongzhiCell*>& getChongzhiCells() const { return chongzhiCells_; }
    AniUIButton* getTabButton(int tab) const;
    AniUIButton* getCloseButton() const { return closeButton_; }
    GUIgoodWikiLayer* getGoodsWiki() const { return openPopup(goodsWiki_); }

protected:
    friend struct engine::Creator;
    explicit GUIstoreLayer(engine::Touch::DispatchMode mode);

private:
    void initScrollView();
    void fillTab(int tab);
    void showTabFrames();

    int32_t packMode_ = 0;
    int32_t curTab_ = 2;
    // Children of the screen, or of the list's inner container (the cells),
    // gone with it; the cell lists are emptied whenever the list is.
    pel::UIScrollView* scrollView_ = nullptr;
    std::vector<LibaoCell*> libaoCells_;
    std::vector<ShangDianCell*> shangDianCells_;
    std::vector<ChongzhiCell*> chongzhiCells_;
    AniUIButton* libaoTabButton_ = nullptr;
    AniUIButton* shangDianTabButton_ = nullptr;
    AniUIButton* chongzhiTabButton_ = nullptr;  // pack mode 1 only
    AniUIButton* closeButton_ = nullptr;
    engine::WeakRef<GUIgoodWikiLayer> goodsWiki_;
};

}  // namespace tw
