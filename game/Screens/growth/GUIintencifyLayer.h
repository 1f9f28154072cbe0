#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Screens/growth/GrowthScreen.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniMultipleUIButton;
class AniPlayer;
class AniUIButton;
class Equipment;
class GoodBox;
class StringUIButton;
class UIWiki;

// The strengthen screen: a piece chosen from the equipment bag's list (and
// a talisman from the item bag's) through the goods popup, the next step's
// materials, counts, copper and gain, a row of up to fifteen stars, and the
// strengthen button. A step made plays the effect of the materials used,
// then the new level's star shrinks onto its place with a burst of its
// grade. The choices live in the goods manager; closing (the close button
// or the back key) clears them. Tag 4.
class GUIintencifyLayer : public GrowthScreen {
public:
    static constexpr int kForm = 3;
    enum Element {
        kBackground = 1,
        kCopper = 10,
        kCost = 11,
        kDecorationAnimated = 20,
        kDecorationLoop = 21,
        kDecorationStill = 22,
        kMaterial2Slot = 23,
        kMaterial1Slot = 24,
        kMaterial3Slot = 25,
        kEquipSlot = 26,
        kTalismanSlot = 27,
        kStrengthenButton = 28,
        kIdleButton = 29,
        kSortButton = 30,
        kCloseButton = 32,
        kWikiArea = 34,
        kMaterial2Effect = 38,
        kMaterial3Effect = 39,
        kTalismanEffect = 40,
        kMaterial1Effect = 41,
        kHeldCount = 42,
        kNeedCount = 43,
        kDecorationCoin = 45,
        kName = 46,
        kStarRow = 48,
        kTab = 51,
    };
    static constexpr int kStarCount = 15;
    // Star actions of the star animation: grades 0 to 3 and the empty star.
    static constexpr int kEmptyStar = 10;
    static constexpr int kFlyingStarAction = 9;
    static constexpr int kSlotHintString = 113;
    static constexpr const char* kTalismanHint = "添加符咒";
    // The particle table's rows of the bursts of grades 0 to 3.
    static constexpr int kBurstRows[4] = {5, 4, 3, 2};
    static const std::vector<int>& usedElements();

    // Null when the layer's init fails.
    static GUIintencifyLayer* create(engine::Touch::DispatchMode mode);

    ~GUIintencifyLayer() override;
    void onEnter() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using GrowthScreen::visit;

    // ---- the goods popup's parent ----
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kStrengthen; }
    // Operations 6 and 7 (the piece chosen, cancelled) and 13 and 10 (the
    // talisman chosen, cancelled); empty for every other.
    std::function<void()> getGUIFunction(BaseGood::GoodOperationType operation) override;
    void setCurGood(const std::shared_ptr<BaseGood>& good) override { curGood_ = good; }
    // An empty slot tapped while a piece is chosen: the talisman list.
    void openMaterialList() override;

    // The new level's star flies onto its place (the step's result 15 to
    // 18); with no piece or no level to show it the screen is ready again.
    void starAction(int32_t result);
    // Nothing of this screen's own to close: the popup closes itself.
    void closedWikiAndDropList() {}

    // ---- what a test or the gallery reads ----
    bool isStrengthenReady() const { return strengthenReady_; }
    int32_t getListPackageType() const { return listPackageType_; }
    int32_t getLastResult() const { return lastResult_; }
    pel::UIScrollView* getListView() const { return listView_; }
    std::vector<GoodBox*> getListCells() const;
    GoodBox* getEquipSlot() const { return equipSlot_; }
    GoodBox* getMaterialSlot(int k) const { return materialSlots_[static_cast<size_t>(k)]; }
    GoodBox* getTalismanSlot() const { return talismanSlot_; }
    StringUIButton* getCopperLabel() const { return copperLabel_; }
    StringUIButton* getCostLabel() const { return costLabel_; }
    StringUIButton* getHeldLabel(int k) const { return heldLabels_[static_cast<size_t>(k)]; }
    StringUIButton* getNeedLabel(int k) const { return needLabels_[static_cast<size_t>(k)]; }
    StringUIButton* getNameLabel() const { return nameLabel_; }
    UIWiki* getStrengthenWiki() const { return strengthenWiki_; }
    // 0 talisman, 1 material 3, 2 material 2, 3 material 1.
    AniUIButton* getEffect(int k) const { return effects_[static_cast<size_t>(k)]; }
    const std::vector<AniPlayer*>& getStars() const { return stars_; }
    const std::vector<engine::Vec2>& getStarPositions() const { return starPositions_; }
    float getStarSpacing() const { return starSpacing_; }
    AniPlayer* getFlyingStar() const { return flyingStar_; }
    AniMultipleUIButton* getTab() const { return listTab_; }
    AniUIButton* getStrengthenButton() const { return strengthenButton_; }
    AniUIButton* getSortButton() const { return sortButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    const std::array<std::string, 4>& getParticleFiles() const { return particleFiles_; }

    // The strengthen button's press, the tab's and the close step.
    void onStrengthen();
    void onTab();

protected:
    friend struct engine::Creator;
    explicit GUIintencifyLayer(engine::Touch::DispatchMode mode);

private:
    AniUIButton* addAniButton(int element, bool touchOn, bool animate);
    StringUIButton* addCountLabel(int element, float dx);
    void initUIintensify();
    void initStars();
    void refreshPackageList() override;
    void dropChoices() override;
    void refreshStrengthenSlot();
    void refreshStrengthenWiki();
    void refreshStars();
    void refreshCopper();
    // Shows the effect of the slots as they were before the step; with no
    // effect to play the star flies at once.
    void playStrengthenEffect();
    void finishStar();
    // The chosen piece as equipment, or null.
    Equipment* chosenEquipment() const;

    std::shared_ptr<BaseGood> curGood_;
    int32_t lastResult_ = 0;
    bool strengthenReady_ = true;
    int32_t listPackageType_ = 0;
    int32_t listTabSegment_ = 0;
    float starSpacing_ = 0;
    std::array<std::string, 4> particleFiles_;
    std::vector<engine::Vec2> starPositions_;
    // Children of the screen (the popup too, while it is open).
    pel::UIScrollView* listView_ = nullptr;
    StringUIButton* copperLabel_ = nullptr;
    UIWiki* strengthenWiki_ = nullptr;
    GoodBox* equipSlot_ = nullptr;
    std::array<GoodBox*, 3> materialSlots_{};
    GoodBox* talismanSlot_ = nullptr;
    StringUIButton* costLabel_ = nullptr;
    std::array<StringUIButton*, 3> heldLabels_{};
    std::array<StringUIButton*, 3> needLabels_{};
    StringUIButton* nameLabel_ = nullptr;
    std::array<AniUIButton*, 4> effects_{};
    AniMultipleUIButton* listTab_ = nullptr;
    AniUIButton* strengthenButton_ = nullptr;
    AniUIButton* sortButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
    std::vector<AniPlayer*> stars_;
    AniPlayer* flyingStar_ = nullptr;
};

}  // namespace tw
