#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/bag/LockRow.h"

namespace engine {
class Label;
}
namespace pel {
class UIScrollView;
}

namespace tw {

class AniMultipleUIButton;
class AniUIButton;
class GoodCell;
class StringUIButton;

// The bag: the equipment bag or the item bag as a scrolling grid whose rows
// past the open ones are lock rows, the hero's figure, level and values,
// and the five worn pieces. A tapped good opens the goods popup with the
// bag's operations; sort, the experience pack and, in the town, sell all
// and resolve all act on the bag.
class GUIparcelLayer : public TWUILayer, public GoodsPopupParent, public LockRowScreen {
public:
    static constexpr int kForm = 10;
    static constexpr int kFrame = 1, kDecoration = 2, kFirstCell = 5, kNextRow = 7, kNextColumn = 10,
                         kFigure = 16, kLevelCaption = 17, kLevel = 18, kClose = 19, kRoleName = 38,
                         kNoAction = 46, kSort = 47, kExperiencePack = 48, kResolveAll = 49, kSellAll = 51,
                         kTabSwitch = 52, kGrid = 53, kGridCell = 54, kSlotCell = 61;
    static constexpr int kSlotCount = 5;
    // The empty-slot pictures of worn-equipment slots 0 to 4.
    static constexpr std::array<int, kSlotCount> kSlotPlaceholders = {3, 14, 12, 4, 13};
    // The value elements, in the order of the values shown (attack,
    // defence, hit, dodge, critical, vitality, power, HP, MP).
    static constexpr std::array<int, 9> kValueElements = {30, 29, 25, 28, 24, 27, 26, 22, 23};
    // The figure plays the display pose of the hero's animation.
    static constexpr int kFigureAction = 10;
    // The ingot pack sold as the experience pack in pack mode 1.
    static constexpr int32_t kExperienceIngotPack = 3;

    // What the resolve and compose reactions open (mode 0 resolve, 1
    // compose); tests put a recorder here, null puts the screen back.
    using ResolveScreenMaker = std::function<TWUILayer*(int mode, std::shared_ptr<BaseGood> good)>;
    static void setResolveScreenMaker(ResolveScreenMaker maker);

    static GUIparcelLayer* create(engine::Touch::DispatchMode mode);
    ~GUIparcelLayer() override;

    // ---- the goods popup ----
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kBag; }
    std::function<void()> getGUIFunction(BaseGood::GoodOperationType operation) override;
    void showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                      posType place) override;
    // Goods were sold or rearranged: the grid is rebuilt on the next
    // scheduler step, out of the operation that changed them.
    void refreshGoods() override;

    // ---- lock rows ----
    int32_t getShownPackageType() const override { return packageType_; }
    void refreshLockPrice(bool heroPackage) override;

    void onEnter() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using TWUILayer::visit;
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return true; }

    // Rebuilds the grid of the package shown; the popup closes, since what
    // it shows may have moved. The scroll position stays.
    void refreshPackageList();
    void refreshHeroInfo();
    void refreshEquippedMarks();
    void onTabChanged();
    void onSort();
    void onExperiencePack();

    // What the player sees, for tests and the gallery.
    int32_t getPackageType() const { return packageType_; }
    pel::UIScrollView* getListView() const { return listView_; }
    const std::vector<LockRow*>& getLockRows() const { return lockRows_; }
    std::vector<GoodCell*> getGridCells() const;
    GoodCell* getEquipCell(int slot) const { return equipCells_[static_cast<size_t>(slot)]; }
    AniUIButton* getSlotPlaceholder(int slot) const { return equipSlotButtons_[static_cast<size_t>(slot)]; }
    StringUIButton* getValueLabel(int index) const { return valueLabels_[static_cast<size_t>(index)]; }
    engine::Label* getLevelLabel() const { return levelLabel_; }
    AniMultipleUIButton* getTabSwitch() const { return tabSwitch_; }
    AniUIButton* getSortButton() const { return sortButton_; }
    AniUIButton* getExperiencePackButton() const { return experiencePackButton_; }
    AniUIButton* getSellAllButton() const { return sellAllButton_; }
    AniUIButton* getResolveAllButton() const { return resolveAllButton_; }
    AniUIButton* getFigure() const { return figure_; }
    GUIgoodWikiLayer* getWikiLayer() const { return openPopup(wikiLayer_); }

protected:
    friend struct engine::Creator;
    explicit GUIparcelLayer(engine::Touch::DispatchMode mode);

private:
    void buildButtons();
    void buildSlots();
    static void showRoleOutline(AniUIButton* placeholder, int32_t role);
    void buildHeroPanel();
    void initPackageList();
    void fillPackageList();
    void openResolveScreen(int mode);
    void setBulkButtonsVisible(bool visible);

    engine::WeakRef<GUIgoodWikiLayer> wikiLayer_;
    // Children of the screen (or of its list), gone with it.
    std::vector<LockRow*> lockRows_;
    pel::UIScrollView* listView_ = nullptr;
    std::array<GoodCell*, kSlotCount> equipCells_{};
    AniUIButton* sellAllButton_ = nullptr;
    AniUIButton* resolveAllButton_ = nullptr;
    AniUIButton* sortButton_ = nullptr;
    AniUIButton* experiencePackButton_ = nullptr;
    AniUIButton* figure_ = nullptr;
    std::array<AniUIButton*, kSlotCount> equipSlotButtons_{};
    std::array<StringUIButton*, 9> valueLabels_{};
    engine::Label* levelLabel_ = nullptr;
    AniMultipleUIButton* tabSwitch_ = nullptr;
    int32_t packageType_ = 0;
    int32_t shownTab_ = 0;
    int32_t shownLevel_ = -1;
    bool rebuildPosted_ = false;
};

}  // namespace tw
