#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/goods/GoodsCell.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniUIButton;
class StringUIButton;
class UICheckBox;

// One mission row: its frame (shown while the mission is selected), its
// name (a tap selects it) and its state text. No listener of its own.
class MissionBox : public TWUILayer {
public:
    static MissionBox* create(int form, int element, const MissionManager::MissionListInfo& entry);

    int32_t getMissionId() const { return missionId_; }
    AniUIButton* getSelectionFrame() const { return selectionFrame_; }
    StringUIButton* getNameLabel() const { return nameLabel_; }
    StringUIButton* getStateLabel() const { return stateLabel_; }

protected:
    friend struct engine::Creator;
    MissionBox();
    bool initItem(int form, int element, const MissionManager::MissionListInfo& entry);

private:
    // Children of the row.
    AniUIButton* selectionFrame_ = nullptr;
    StringUIButton* nameLabel_ = nullptr;
    StringUIButton* stateLabel_ = nullptr;
    int32_t missionId_ = -1;
};

// One reward good of the missions screen: a goods cell on form 23 element
// 31 with the good's name in its quality colour and its count from 2.
class AwardBox : public GoodsCell {
public:
    static AwardBox* create(int, int, std::shared_ptr<BaseGood> good);
    StringUIButton* getNameLabel() const { return nameLabel_; }

protected:
    using GoodsCell::GoodsCell;
    friend struct engine::Creator;

private:
    StringUIButton* nameLabel_ = nullptr;  // a child
};

// The missions screen (tag 8): two tabs by mission type, each listing the
// running missions then the completed ones by id; the selected mission's
// description, rewards and reward goods; a trace button.
class GUIassignmentLayer : public TWUILayer, public GoodsPopupParent {
public:
    static constexpr int kForm = 23;
    static constexpr int kBackground = 1, kClose = 3, kRow = 4, kSecondRow = 5, kTab0 = 6, kTab1 = 7, kRowName = 8,
                         kRowState = 10, kDescription = 16, kCellName = 22, kExpValue = 25, kExpCaption = 26,
                         kMoneyValue = 27, kMoneyCaption = 28, kMissionArea = 29, kTrace = 30, kCell = 31,
                         kSecondCell = 32, kAwardArea = 34, kMoneyIcon = 35, kExpIcon = 36, kCellCount = 37;
    static constexpr int kExpCaptionText = 91;
    static constexpr int kMoneyCaptionText = 92;
    static constexpr int kDescriptionColour = 0xF4A701;
    static constexpr int kCompletedState = 100;

    static GUIassignmentLayer* create(engine::Touch::DispatchMode mode);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return true; }

    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kOther; }
    void showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                      posType place) override;

    void showMissionList(int32_t type);
    void showMissionDetail(int32_t id);
    void showAwardList();
    // The rows' frames, a requested rebuild, the trace button.
    void updateItemState(float delta);
    // A row's name was tapped.
    void selectMission(int32_t id);
    // A tab was tapped.
    void switchTab(int32_t type);

    int32_t getSelectedMissionId() const { return selectedMissionId_; }
    int32_t getMissionType() const { return missionType_; }
    pel::UIScrollView* getMissionList() const { return missionList_; }
    pel::UIScrollView* getAwardList() const { return awardList_; }
    std::vector<MissionBox*> getRows() const;
    std::vector<AwardBox*> getAwards() const;
    UICheckBox* getTab(int32_t type) const { return type == 0 ? typeTab0_ : typeTab1_; }
    AniUIButton* getTraceButton() const { return traceButton_; }
    StringUIButton* getDescriptionLabel() const { return descriptionLabel_; }
    StringUIButton* getExpValue() const { return expValue_; }
    StringUIButton* getMoneyValue() const { return moneyValue_; }
    AniUIButton* getExpIcon() const { return expIcon_; }
    AniUIButton* getMoneyIcon() const { return moneyIcon_; }
    GUIgoodWikiLayer* getWikiLayer() const { return openPopup(wikiLayer_); }

protected:
    friend struct engine::Creator;
    explicit GUIassignmentLayer(engine::Touch::DispatchMode mode);

private:
    void initMissionListView();
    void initAwardListView();
    void showValue(int32_t value, AniUIButton* icon, StringUIButton* caption, StringUIButton* label);

    bool listChangeRequested_ = false;
    bool refreshPending_ = false;
    int32_t missionType_ = 0;
    int32_t selectedMissionId_ = -1;
    engine::WeakRef<GUIgoodWikiLayer> wikiLayer_;
    // Children of the screen, gone with it.
    pel::UIScrollView* missionList_ = nullptr;
    pel::UIScrollView* awardList_ = nullptr;
    UICheckBox* typeTab0_ = nullptr;
    UICheckBox* typeTab1_ = nullptr;
    AniUIButton* traceButton_ = nullptr;
    AniUIButton* expIcon_ = nullptr;
    AniUIButton* moneyIcon_ = nullptr;
    StringUIButton* descriptionLabel_ = nullptr;
    StringUIButton* expCaption_ = nullptr;
    StringUIButton* expValue_ = nullptr;
    StringUIButton* moneyCaption_ = nullptr;
    StringUIButton* moneyValue_ = nullptr;
};

}  // namespace tw
