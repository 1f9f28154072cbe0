#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Vec2.h"
#include "game/Component/UI/TWUILayer.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniPlayer;
class AniUIButton;
class Skill;
class StringUIButton;
class UISkillSlot;
class UIWiki;

// One skill of the tree: its frame (the tree form's widget), the skill's
// tree icon, and marks that follow the skill every frame: bound to a slot,
// blocked, can take a point, at its maximum level. Its skill id is the
// widget's parameter - 1.
class SkillGoods : public TWUILayer {
public:
    // The frame's looks: the normal one and the selected one.
    static constexpr int kNormalAction = 5;
    static constexpr int kSelectedAction = 7;

    static SkillGoods* create(int formId, int widgetIndex);
    ~SkillGoods() override;

    // The marks from the skill's level-up flags.
    void refreshState();

    int32_t getSkillId() const { return skillId_; }
    int32_t getWidgetIndex() const { return widgetIndex_; }
    void setWidgetIndex(int32_t index) { widgetIndex_ = index; }
    const std::shared_ptr<Skill>& getSkill() const { return skill_; }

    AniUIButton* getFrame() const { return frame_; }
    AniUIButton* getIcon() const { return skillIcon_; }
    AniUIButton* getUpgradeGlow() const { return upgradeGlow_; }
    AniUIButton* getLockMarkA() const { return lockMarkA_; }
    AniUIButton* getLockMarkB() const { return lockMarkB_; }
    AniUIButton* getSlotMark() const { return slotMark_; }
    StringUIButton* getLevelLabel() const { return levelLabel_; }

protected:
    friend struct engine::Creator;
    SkillGoods(int formId, int widgetIndex);

private:
    bool initCell();
    AniUIButton* addPart(int element, bool loop, const engine::Vec2& offset, bool shown);
    void addIcon();
    void onClicked();
    void tick(float delta);
    class GUIskillLayer* screen();

    int formId_;
    int widget_;
    // Children of the cell.
    AniUIButton* upgradeGlow_ = nullptr;
    AniUIButton* lockMarkA_ = nullptr;
    AniUIButton* lockMarkB_ = nullptr;
    AniUIButton* frame_ = nullptr;
    AniUIButton* levelPlate_ = nullptr;
    AniUIButton* skillIcon_ = nullptr;
    AniUIButton* slotMark_ = nullptr;
    StringUIButton* levelLabel_ = nullptr;
    std::shared_ptr<Skill> skill_;
    int32_t skillId_ = -1;
    int32_t widgetIndex_ = -1;
};

// The hero's skill tree (one UI form per role), the chosen skill's text,
// preview and costs, its level-up, and the eight skill slots of the fight
// HUD in two pages of four. Closing (the button or the back key) saves the
// skill levels, asks for a save and sets the hub's and the HUD's skill
// hints by the points left.
class GUIskillLayer : public TWUILayer {
public:
    static constexpr int kForm = 16;
    // The tree forms of roles 0, 1 and 2; widget 1 of the first gives every
    // tree its origin and size.
    static constexpr int kFirstTreeForm = 24;
    enum Element {
        kReferenceCell = 1,
        kBackground = 2,
        kPoints = 3,
        kPointCostCaption = 11,
        kPointCost = 12,
        kCopperCost = 13,
        kCopperCostCaption = 14,
        kTree = 15,
        kDecoration = 16,
        kPortrait = 17,
        kPreview = 18,
        kInfo = 19,
        kClose = 20,
        kHint = 21,
        kGlow = 31,
        kLockB = 32,
        kLevelPlate = 33,
        kLockA = 34,
        kLevelUp = 36,
        kFirstSlot = 38,
        kSecondSlot = 41,
        kSlotPage = 43,
        kSlotLabel = 44,
        kSlotMark = 45,
    };
    static constexpr int kSlots = 8;
    static constexpr int kSlotsPerPage = 4;
    // Tree widget parameters: below 1 a decoration, up to 999 a skill (id + 1),
    // from 1000 on nothing.
    static constexpr int kFirstNothingParam = 1000;
    // The hint box's size and time on screen.
    static constexpr float kHintWidth = 500, kHintHeight = 250;
    static constexpr int kHintSeconds = 1;
    static const std::vector<int>& usedElements();

    static GUIskillLayer* create(engine::Touch::DispatchMode mode);
    ~GUIskillLayer() override;

    void onEnter() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    void setSkillId(int32_t id);
    int32_t getSelectedWidget() const { return selectedWidget_; }
    int32_t getSkillId() const { return skillId_; }
    const std::shared_ptr<Skill>& getSelectedSkill() const { return skill_; }

    // A cell of the tree was tapped (the touch began inside the tree).
    void onCellClicked(SkillGoods* cell);
    void onSlotClicked(int slot);
    void onLevelUpClicked();
    // Flips the slot pages.
    void onPageClicked();
    // The close step: the skill levels saved on the next scheduler step,
    // a save asked for, the screen popped, the hints set.
    void close();

    pel::UIScrollView* getTreeView() const { return treeView_; }
    const engine::Vector<SkillGoods*>& getSkillCells() const { return skillCells_; }
    const std::vector<UISkillSlot*>& getSkillSlots() const { return skillSlots_; }
    const std::vector<StringUIButton*>& getSlotLabels() const { return slotLabels_; }
    AniUIButton* getLevelUpButton() const { return levelUpButton_; }
    AniUIButton* getHintButton() const { return hintButton_; }
    AniUIButton* getPageButton() const { return pageButton_; }
    AniUIButton* getCloseButton() const { return closeButton_; }
    AniUIButton* getPortrait() const { return portrait_; }
    StringUIButton* getPointsLabel() const { return pointsLabel_; }
    StringUIButton* getPointCostLabel() const { return pointCostLabel_; }
    StringUIButton* getCopperCostLabel() const { return copperCostLabel_; }
    AniPlayer* getPreviewPlayer() const { return previewPlayer_; }
    UIWiki* getInfoPanel() const { return infoPanel_; }
    // The hint box shown last (it closes itself); null before any.
    engine::Node* getHintBox() const;

protected:
    friend struct engine::Creator;
    explicit GUIskillLayer(engine::Touch::DispatchMode mode);

private:
    void refreshPoints();
    void initSkillList();
    void buildSkillTree(int form);
    void initSkillSlot();
    void selectInitialSkill();
    void refreshSkillSlots(bool showFreeSlots);
    void refreshLevelUpButton(const std::shared_ptr<Skill>& skill);
    void showSkillInfo(const std::string& markup);
    void showSkillAnimation();
    void refreshSelectedSkill();
    void showLevelUpHint();
    void placeInfoPanel();

    std::shared_ptr<Skill> skill_;
    // Children of the screen, or of the tree view.
    AniUIButton* levelUpButton_ = nullptr;
    AniUIButton* hintButton_ = nullptr;
    AniUIButton* portrait_ = nullptr;
    AniUIButton* pageButton_ = nullptr;
    AniUIButton* closeButton_ = nullptr;
    StringUIButton* pointsLabel_ = nullptr;
    StringUIButton* pointCostCaption_ = nullptr;
    StringUIButton* pointCostLabel_ = nullptr;
    StringUIButton* copperCostCaption_ = nullptr;
    StringUIButton* copperCostLabel_ = nullptr;
    AniPlayer* previewPlayer_ = nullptr;
    UIWiki* infoPanel_ = nullptr;
    pel::UIScrollView* treeView_ = nullptr;
    engine::Vector<SkillGoods*> skillCells_;
    std::vector<UISkillSlot*> skillSlots_;
    std::vector<StringUIButton*> slotLabels_;
    int32_t selectedWidget_ = -1;
    int32_t skillId_ = -1;
    // The hint box lives on the node above the stack and closes itself.
    engine::WeakRef<engine::Node> hintBox_;
};

}  // namespace tw
