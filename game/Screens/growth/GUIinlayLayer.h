#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Screens/growth/GrowthScreen.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniMultipleUIButton;
class AniPlayer;
class AniUIButton;
class Equipment;
class InlayBox;
class StringUIButton;
class UIWiki;

// The inlay screen, the strengthen screen's twin: a piece chosen from the
// equipment bag and a gem from the item bag through the goods popup, the
// piece's four inlay slots with their gems and locks, the price and the
// text of what the gems give, and the inlay button. An inlay plays its
// effect, then the gem flies from the gem slot into the highest filled
// slot, and only when it lands does the preview follow. The choices live
// in the goods manager; closing (the close button or the back key) clears
// them. Tag 5.
class GUIinlayLayer : public GrowthScreen {
public:
    // The inlay widgets; the list, copper, close button and text panel are
    // the strengthen screen's of form 3.
    static constexpr int kForm = 32;
    enum Element {
        kBackground = 1,
        kIdleButton = 11,
        kSortButton = 12,
        kDecorationA = 16,
        kDecorationB = 17,
        kEquipSlot = 18,
        kInlaySlot2 = 19,
        kInlaySlot3 = 20,
        kInlaySlot0 = 21,
        kInlaySlot1 = 22,
        kCost = 23,
        kLock = 24,
        kInlayButton = 26,
        kGemSlot = 30,
        kEffect = 34,
        kTab = 36,
    };
    static constexpr int kListForm = 3;
    enum ListElement { kCopper = 10, kCloseButton = 32, kWikiArea = 34 };
    static constexpr const char* kEquipHint = "添加装备";
    static constexpr const char* kGemHint = "添加宝石";
    static constexpr int kBurstRow = 5;
    static constexpr int kFlyerZ = 100;
    static const std::vector<int>& usedElements();

    static GUIinlayLayer* create(engine::Touch::DispatchMode mode);

    ~GUIinlayLayer() override;
    void onEnter() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using GrowthScreen::visit;

    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kInlay; }
    // Operations 8 and 9 (the piece chosen, cancelled) and 13 and 10 (the
    // gem chosen, cancelled).
    std::function<void()> getGUIFunction(BaseGood::GoodOperationType operation) override;
    void setCurGood(const std::shared_ptr<BaseGood>& good) override { curGood_ = good; }
    void openMaterialList() override;

    // The newest gem's flight into its slot; nothing when the piece was
    // cancelled meanwhile or no slot holds a gem.
    void doInlayAction();
    void closedWikiAndDropList() {}

    void onInlay();
    void onTab();

    // ---- what a test or the gallery reads ----
    int32_t getListPackageType() const { return listPackageType_; }
    pel::UIScrollView* getListView() const { return listView_; }
    std::vector<InlayBox*> getListCells() const;
    InlayBox* getEquipSlot() const { return equipSlot_; }
    InlayBox* getGemSlot() const { return gemSlot_; }
    InlayBox* getInlaySlot(int k) const { return inlaySlots_[static_cast<size_t>(k)]; }
    AniUIButton* getLock(int k) const { return lockMarks_[static_cast<size_t>(k)]; }
    AniUIButton* getEffect() const { return inlayEffect_; }
    StringUIButton* getCostLabel() const { return costLabel_; }
    StringUIButton* getCopperLabel() const { return copperLabel_; }
    UIWiki* getInlayWiki() const { return inlayWiki_; }
    AniMultipleUIButton* getTab() const { return listTab_; }
    AniUIButton* getInlayButton() const { return inlayButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    // The flyer of the last flight (hidden once it landed), or null.
    AniPlayer* getFlyer() const { return flyer_; }
    const std::string& getParticleFile() const { return inlayParticleFile_; }

protected:
    friend struct engine::Creator;
    explicit GUIinlayLayer(engine::Touch::DispatchMode mode);

private:
    AniUIButton* addAniButton(int form, int element, bool touchOn, bool animate);
    void initUIintensify();
    void refreshPackageList() override;
    void dropChoices() override;
    void refreshInlaySlot();
    void refreshInlayWiki();
    void refreshCopper();
    void showInlaySlot(int32_t state, InlayBox* slot, AniUIButton* lock, const std::shared_ptr<BaseGood>& gem);
    void finishFlight();
    Equipment* chosenEquipment() const;

    std::shared_ptr<BaseGood> curGood_;
    std::string inlayParticleFile_;
    int32_t listPackageType_ = 0;
    int32_t listTabSegment_ = 0;
    // Children of the screen.
    pel::UIScrollView* listView_ = nullptr;
    StringUIButton* copperLabel_ = nullptr;
    UIWiki* inlayWiki_ = nullptr;
    InlayBox* equipSlot_ = nullptr;
    InlayBox* gemSlot_ = nullptr;
    std::array<InlayBox*, 4> inlaySlots_{};
    std::array<AniUIButton*, 4> lockMarks_{};
    AniUIButton* inlayEffect_ = nullptr;
    AniMultipleUIButton* listTab_ = nullptr;
    StringUIButton* costLabel_ = nullptr;
    AniUIButton* inlayButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
    AniPlayer* flyer_ = nullptr;
};

}  // namespace tw
