#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Game/SceneObject/TranScript.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniPlayer;
class AniUIButton;
class StringUIButton;
class UICheckBox;

// One entry of the dungeon grid: its picture and name, a locked or open
// look, the mission marker, the flag mark and the badge. The check box
// holds the cell's grid index.
class SceneCell : public TWUILayer {
public:
    static SceneCell* create(int index);

    void setName(const std::string& name);
    // The check box, picture, badge, mission marker and name together.
    void setPartsVisible(bool visible);
    int getIndex() const { return index_; }

    UICheckBox* getCheckBox() const { return checkBox_; }
    AniUIButton* getPicture() const { return picture_; }
    AniUIButton* getFlagMark() const { return flagMark_; }
    AniPlayer* getBadge() const { return badge_; }
    AniPlayer* getMissionMark() const { return missionMark_; }
    StringUIButton* getNameLabel() const { return nameLabel_; }

protected:
    friend struct engine::Creator;
    explicit SceneCell(int index) : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE), index_(index) {}
    bool initCell();

private:
    int index_ = 0;
    // Children of the cell, gone with it.
    UICheckBox* checkBox_ = nullptr;
    AniUIButton* picture_ = nullptr;
    AniUIButton* flagMark_ = nullptr;
    AniPlayer* badge_ = nullptr;
    AniPlayer* missionMark_ = nullptr;
    StringUIButton* nameLabel_ = nullptr;
};

// One good of the drop strip: its quality frame, icon and name; the tag is
// its index in the strip.
class DropGoodsCell : public TWUILayer {
public:
    static DropGoodsCell* create();

    void setName(const std::string& name);
    // Frame, label and icon together.
    void setPartsVisible(bool visible);

    AniUIButton* getFrameButton() const { return frameButton_; }
    StringUIButton* getNameLabel() const { return nameLabel_; }
    AniPlayer* getIcon() const { return icon_; }

protected:
    friend struct engine::Creator;
    DropGoodsCell() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {}
    bool initCell();

private:
    AniUIButton* frameButton_ = nullptr;
    StringUIButton* nameLabel_ = nullptr;
    AniPlayer* icon_ = nullptr;
};

// The dungeon selection of a gate on the world map: the two entry lists
// under two tabs, a grid of entries, the selected entry's drops, fight value
// and cost, and Enter, which may first offer the gate's pay package or the
// first-purchase gift.
class GUIFuBenLayer : public TWUILayer {
public:
    static constexpr int kForm = 15;
    static constexpr int kBackground = 1, kClose = 2, kValueCaption = 4, kHeroCaption = 5, kValue = 7,
                         kHeroValue = 8, kFirstCell = 9, kCellBelow = 10, kCellRight = 13, kDecoration = 15,
                         kEnter = 16, kFirstDrop = 18, kNextDrop = 19, kDropName = 20, kCellName = 22,
                         kGrid = 23, kStrip = 25, kTabA = 26, kTabB = 27, kCostIcon = 28, kCost = 29,
                         kFlagMark = 30;
    static constexpr int kValueCaptionText = 102;
    static constexpr int kHeroCaptionText = 103;

    static GUIFuBenLayer* create(int dispatchMode);
    ~GUIFuBenLayer() override;

    void setTranScriptLists(const std::vector<TranScript>& first, const std::vector<TranScript>& second);
    // Enters the selected entry of the shown list (Enter, and the retry
    // after a pay offer ended).
    void refreshCurrentEntry();
    void refresh_curDisplayDropGoods(const std::vector<TranScript>& list, int index);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return true; }

    // What the player sees, for tests and the gallery.
    int getSelected() const { return selected_; }
    int getListMode() const { return listMode_; }
    const std::vector<SceneCell*>& getSceneCells() const { return sceneCells_; }
    const std::vector<DropGoodsCell*>& getDropCells() const { return dropCells_; }
    pel::UIScrollView* getSceneScroll() const { return sceneScroll_; }
    pel::UIScrollView* getDropScroll() const { return dropScroll_; }
    StringUIButton* getValueLabel() const { return valueLabel_; }
    StringUIButton* getCostLabel() const { return costLabel_; }
    AniPlayer* getCostIcon() const { return costIcon_; }
    AniUIButton* getTab(int list) const { return list == 0 ? tabA_ : tabB_; }
    AniUIButton* getEnterButton() const { return enterButton_; }
    GUIgoodWikiLayer* getGoodsWiki() const { return openPopup(goodsWiki_); }
    const std::vector<TranScript>& shownList() const { return listMode_ == 1 ? entriesB_ : entriesA_; }

protected:
    friend struct engine::Creator;
    explicit GUIFuBenLayer(engine::Touch::DispatchMode mode);

private:
    StringUIButton* createLabel(int element, int fontSize, const std::string& text, int colour);
    void buildList();
    void refreshSceneCells(const std::vector<TranScript>& list);
    void initDropGoodsCells();
    void ensureDropGoodsCells(const std::vector<TranScript>& list, int index);
    void refreshEntryValue(const std::vector<TranScript>& list, int index);
    void refreshEntryCost(const std::vector<TranScript>& list, int index);
    // The labels, cost icon, strip and Enter: shown only while an entry is
    // selected (a list may be empty).
    void refreshEntryParts(const std::vector<TranScript>& list);
    void refreshCheckStates();
    void scrollToSelected();
    void selectCell(int index);
    void switchList(int list);
    void onEnterClicked();
    void showGoodsWiki(int tag);
    void installDropClick(DropGoodsCell* cell);
    void setTabFrames();
    bool hasSelection(const std::vector<TranScript>& list) const {
        return selected_ >= 0 && selected_ < static_cast<int>(list.size());
    }

    // Children of the screen, gone with it.
    pel::UIScrollView* sceneScroll_ = nullptr;
    pel::UIScrollView* dropScroll_ = nullptr;
    std::vector<TranScript> entriesA_;
    std::vector<TranScript> entriesB_;
    std::vector<SceneCell*> sceneCells_;
    std::vector<DropGoodsCell*> dropCells_;
    AniPlayer* costIcon_ = nullptr;
    engine::WeakRef<GUIgoodWikiLayer> goodsWiki_;
    int32_t selected_ = 0;
    bool firstGiftSwitch_ = false;
    bool gateOffersFirstGift_ = false;
    AniUIButton* tabA_ = nullptr;
    AniUIButton* tabB_ = nullptr;
    AniUIButton* enterButton_ = nullptr;
    StringUIButton* valueLabel_ = nullptr;
    StringUIButton* costLabel_ = nullptr;
    int32_t listMode_ = 0;
    // Each rebuild's queued drop icons check this, so that one queued before
    // a tab switch leaves the new cells alone.
    uint32_t generation_ = 0;
};

}  // namespace tw
