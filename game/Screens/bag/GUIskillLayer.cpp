/*
 * Builds the skill screen: a scrolling tree of skill cells chosen by the hero's role, a panel of
 * text, costs and a preview animation for the selected skill, and the row of slots that skills are
 * bound to. A tap on a cell goes from SkillGoods::onClicked up to GUIskillLayer::onCellClicked,
 * which changes the selection that the panel, the level-up button and the slots are redrawn from.
 * The selection is a widget index plus a skill id and pointer held by the screen. Cells are not
 * told about changes: each one polls its skill and the selection on every scheduler step. The tree
 * has to be built before the first selection is made, because building it picks the initial
 * widget. Closing queues the save of levels and hero data and updates the two skill hints.
 */
#include "game/Screens/bag/GUIskillLayer.h"

#include <string>

#include "engine/base/EventKeyboard.h"
#include "engine/base/RefPtr.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Fight/UISkillSlot.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Skill/SkillManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/bag/SoulScreenParts.h"

namespace tw {

namespace {

using namespace soulparts;

constexpr int kSkillForm = GUIskillLayer::kForm;
constexpr int kSkillYellow = 0xFCFF00, kSkillGreen = 0x0ED600, kSkillWhite = 0xFFFFFF;
constexpr int kSkillCaptionSize = 20, kSkillCostSize = 24, kSkillPointsSize = 24, kSkillSlotLabelSize = 20;
// Shown over the level plate while the skill's flags say atMaximum; the text is set once at
// creation and afterwards only its visibility changes.
constexpr const char* kSkillMaxLevelText = "满";
// The slot number is appended counting from 1, so slot index 0 reads "技能1".
constexpr const char* kSkillSlotName = "技能";
// The preview's own animation plays once and holds its last frame.
constexpr int kSkillPreviewPercent = 100;

// The cells' parts stand where form 16 puts them around its reference cell.
struct PartOffsets {
    engine::Vec2 glow, lockA, lockB, levelPlate, slotMark;
};

// Measured on every call from form 16's own layout, so a cell placed anywhere in the tree can use
// these offsets as child positions. The braces below fill the struct by position: glow, lockA,
// lockB, levelPlate, slotMark. All five have the same type, so a changed order would still compile
// and put the marks in the wrong places.
PartOffsets partOffsets() {
    const FormID form(kSkillForm);
    auto offset = [&](int element) { return getUIElementOffset(form, element, GUIskillLayer::kReferenceCell); };
    return {offset(GUIskillLayer::kGlow), offset(GUIskillLayer::kLockA), offset(GUIskillLayer::kLockB),
            offset(GUIskillLayer::kLevelPlate), offset(GUIskillLayer::kSlotMark)};
}

int32_t heroValue(heroinfo::Key key) { return GameManager::instance().getHeroInfo(key); }

// The slots use the skill's kIcon action, while the tree cells draw kPicture. A new player node is
// made on each call, and callers check it for null.
AniPlayerUINode* hudIconOf(const Skill& skill) {
    return AniPlayerUINode::createWithInfo(skill.getActionRef(Skill::kIcon), false);
}

}  // namespace

// ---- SkillGoods ----

SkillGoods::SkillGoods(int formId, int widgetIndex)
    : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE), formId_(formId), widget_(widgetIndex) {
    // The form stores the skill id plus one, which leaves values below 1 free for decorations: a
    // widget parameter of 5 names skill 4. When the manager has no such skill, skill_ is null and
    // the cell shows no icon, no marks, and ignores taps.
    skillId_ = UIResourceData::instance().getWidgetParam(formId, widgetIndex) - 1;
    skill_ = SkillManager::instance().getSkill(skillId_);
}

SkillGoods::~SkillGoods() = default;

SkillGoods* SkillGoods::create(int formId, int widgetIndex) {
    return engine::createWith<SkillGoods>([](SkillGoods* cell) { return cell->initCell(); }, formId, widgetIndex);
}

// Parts come from form 16 whichever tree form the cell belongs to. Touch is switched off so that a
// mark lying over the cell does not take the tap meant for frame_. A part that cannot be made
// returns null, and refreshState tests each one before use.
AniUIButton* SkillGoods::addPart(int element, bool loop, const engine::Vec2& offset, bool shown) {
    AniUIButton* part = AniUIButton::create(kSkillForm, element, loop);
    if (!part) return nullptr;
    part->setTouchEnabled(false);
    part->setSwallowTouches(false);
    part->setPosition(offset);
    part->setVisible(shown);
    addChild(part, part->getElementZOrder());
    return part;
}

// The frame is the only part a cell cannot do without; its absence fails the creation, and
// buildSkillTree then skips the widget. Other parts may be null.
bool SkillGoods::initCell() {
    frame_ = AniUIButton::create(formId_, widget_, false);
    if (!frame_) return false;
    // The cell sits inside a scrolling list, so the frame lets the touch pass on instead of
    // keeping it to itself.
    frame_->setSwallowTouches(false);
    frame_->pressFeedback_ = false;
    frame_->setPosition(engine::Vec2::ZERO);
    frame_->setClickCallback([this](engine::Ref*) { onClicked(); });
    addChild(frame_, 1);

    const PartOffsets at = partOffsets();
    levelPlate_ = addPart(GUIskillLayer::kLevelPlate, false, at.levelPlate, true);
    lockMarkB_ = addPart(GUIskillLayer::kLockB, false, at.lockB, false);
    lockMarkA_ = addPart(GUIskillLayer::kLockA, false, at.lockA, false);
    upgradeGlow_ = addPart(GUIskillLayer::kGlow, true, at.glow, false);
    slotMark_ = addPart(GUIskillLayer::kSlotMark, false, at.slotMark, false);
    levelLabel_ = addLabel(this, kSkillForm, GUIskillLayer::kLevelPlate, kSkillMaxLevelText, kSkillWhite, kSkillCaptionSize, kCentred);
    if (levelLabel_) {
        levelLabel_->setPosition(at.levelPlate);
        levelLabel_->setVisible(false);
    }
    // Comes after the parts exist, so that the marks are already right before the first tick.
    refreshState();

    setAnchorPoint(engine::Vec2::ZERO);
    setContentSize(frame_->getContentSize());
    // This is still the position in the tree form; buildSkillTree subtracts the tree's origin from
    // it before adding the cell to the list.
    setPosition(getUIElementPosition(FormID(formId_), widget_));
    addIcon();
    schedule(ENGINE_SCHEDULE_SELECTOR(SkillGoods::tick));
    return true;
}

// Drawn at order 2, above the frame at order 1, and closed to touch so the frame beneath receives
// the tap.
void SkillGoods::addIcon() {
    // A cell naming a skill the hero lacks keeps only its frame (the data
    // checker reports such trees).
    if (!skill_) return;
    skillIcon_ = AniUIButton::createWithInfo(formId_, widget_, skill_->getActionRef(Skill::kPicture), false);
    if (!skillIcon_) return;
    skillIcon_->setTouchEnabled(false);
    skillIcon_->setSwallowTouches(false);
    skillIcon_->setPosition(frame_->getPosition());
    addChild(skillIcon_, 2);
}

// Every mark is derived anew from the skill's flags, so calling this repeatedly is harmless. The
// test of skill_ on each line keeps all marks hidden for a cell without a skill.
void SkillGoods::refreshState() {
    Skill::LevelUpFlags flags;
    if (skill_) flags = skill_->getLevelUpFlags();
    if (slotMark_) slotMark_->setVisible(skill_ && flags.bound);
    if (lockMarkA_) lockMarkA_->setVisible(skill_ && flags.blocked);
    if (lockMarkB_) lockMarkB_->setVisible(skill_ && flags.blocked);
    if (upgradeGlow_) upgradeGlow_->setVisible(skill_ && flags.canAddPoint);
    // An empty text would not replace the mark: it hides instead.
    if (levelLabel_) levelLabel_->setVisible(skill_ && flags.atMaximum);
}

// Walks up from the cell through the list's inner container and the list view to the screen. The
// result is null until the cell has been added to a list that is itself on the screen, as during
// initCell, so callers must test it. Putting another node between these levels would break the
// lookup.
GUIskillLayer* SkillGoods::screen() {
    engine::Node* inner = getParent();
    engine::Node* view = inner ? inner->getParent() : nullptr;
    return view ? dynamic_cast<GUIskillLayer*>(view->getParent()) : nullptr;
}

// Polling here is what makes level-ups and slot bindings show on the tree. It also undoes old
// selections: onCellClicked only marks the new cell, and the previous one finds on its next step
// that its index no longer matches and returns its frame to the normal action.
void SkillGoods::tick(float) {
    refreshState();
    GUIskillLayer* owner = screen();
    if (owner && owner->getSelectedWidget() == widgetIndex_) return;
    if (frame_ && frame_->getAniNode() && frame_->getAniNode()->getAction() != kNormalAction)
        frame_->getAniNode()->setAction(kNormalAction);
}

// The tap counts only when the list reports the touch as a hit, and only for a cell that has a
// skill; otherwise the selection stays as it was.
void SkillGoods::onClicked() {
    GUIskillLayer* owner = screen();
    if (!skill_ || !owner || !owner->getTreeView() || !owner->getTreeView()->isTouchHit()) return;
    owner->onCellClicked(this);
}

// ---- GUIskillLayer ----

const std::vector<int>& GUIskillLayer::usedElements() {
    static const std::vector<int> elements = {
        kReferenceCell, kBackground, kPoints, kPointCostCaption, kPointCost, kCopperCost, kCopperCostCaption,
        kTree, kDecoration, kPortrait, kPreview, kInfo, kClose, kHint, kGlow, kLockB, kLevelPlate, kLockA,
        kLevelUp, kFirstSlot, kSecondSlot, kSlotPage, kSlotLabel, kSlotMark};
    return elements;
}

GUIskillLayer::GUIskillLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {}

GUIskillLayer::~GUIskillLayer() = default;

GUIskillLayer* GUIskillLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIskillLayer>(&GUIskillLayer::init, mode);
}

// The back key is set up on every entry, but the rest is built on the first one only, or a second
// entry would add all children again. The order at the end matters: initSkillList fills the cells
// and picks selectedWidget_, and selectInitialSkill then looks that widget up among them.
void GUIskillLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    // The back key runs the close step: the levels are saved and the hints set.
    setBackKeyCallback([this](engine::Ref*) { close(); });
    if (!firstEnter()) return;

    const FormID form(kSkillForm);
    createAniButton(form, kBackground, this, {.swallow = true, .pressFeedback = true});
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .pressFeedback = true});
    if (closeButton_) {
        closeButton_->createTouchListener(false, false, true, 0);
        closeButton_->setSwallowTouches(false);
        closeButton_->setClickCallback([this](engine::Ref*) { close(); });
    }
    levelUpButton_ =
        createAniButton(form, kLevelUp, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (levelUpButton_) {
        // Hidden until refreshLevelUpButton has a skill to judge; from then on either this button
        // or the hint button shows.
        levelUpButton_->setVisible(false);
        levelUpButton_->setClickCallback([this](engine::Ref*) { onLevelUpClicked(); });
    }
    hintButton_ = createAniButton(form, kHint, this, {.touchEnabled = true, .swallow = true});
    if (hintButton_) hintButton_->setClickCallback([this](engine::Ref*) { showLevelUpHint(); });
    pointsLabel_ = addLabel(this, kSkillForm, kPoints, "", kSkillWhite, kSkillPointsSize, kCentred);
    pointCostCaption_ = addLabel(this, kSkillForm, kPointCostCaption, "消耗技能点", kSkillYellow, kSkillCaptionSize, kLeft);
    pointCostLabel_ = addLabel(this, kSkillForm, kPointCost, "", kSkillGreen, kSkillCostSize, kLeft);
    copperCostCaption_ = addLabel(this, kSkillForm, kCopperCostCaption, "消耗铜板", kSkillYellow, kSkillCaptionSize, kLeft);
    copperCostLabel_ = addLabel(this, kSkillForm, kCopperCost, "", kSkillGreen, kSkillCostSize, kLeft);
    portrait_ = createAniButton(form, kPortrait, this, {.swallow = true, .pressFeedback = true});
    const int32_t role = heroValue(heroinfo::kRole);
    // The role number is used directly as the frame number, so only roles 0 to 2 are accepted; for
    // any other the portrait keeps its default frame.
    if (portrait_ && role >= 0 && role <= 2) setAniButtonFrame(portrait_, role);
    createAniButton(form, kDecoration, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});

    refreshPoints();
    initSkillList();
    initSkillSlot();
    selectInitialSkill();
}

void GUIskillLayer::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
    // Under another screen the key is not this screen's; on top it goes no
    // further once taken.
    if (!isTopScreen(this)) return;
    if (isBackKeyEnabled() && isBackKey(keyCode)) event->stopPropagation();
    TWUILayer::onKeyReleased(keyCode, event);
}

// The id and the pointer must change together, since onSlotClicked works from the id and the panel
// from the pointer. An unknown id leaves skill_ null.
void GUIskillLayer::setSkillId(int32_t id) {
    skillId_ = id;
    skill_ = SkillManager::instance().getSkill(id);
}

// The points left are written even with no skill selected, as on the first call from onEnter; the
// two costs need a skill.
void GUIskillLayer::refreshPoints() {
    if (pointsLabel_) pointsLabel_->setString(std::to_string(heroValue(heroinfo::kSkillPoints)));
    if (!skill_) return;
    if (pointCostLabel_) pointCostLabel_->setString(std::to_string(skill_->getSkillPointCost()));
    if (copperCostLabel_) copperCostLabel_->setString(std::to_string(skill_->getCopperCost()));
}

void GUIskillLayer::initSkillList() {
    const FormID form(kSkillForm);
    treeView_ = createFormList(form, kTree, this, ListAxis::kVertical, ListTouches::kKept);
    if (!treeView_) return;
    // The scroll area takes its size from widget 1 of the first tree form for every role, matching
    // the origin used in buildSkillTree.
    treeView_->setInnerContainerSize(getUIElementSize(FormID(kFirstTreeForm), 1));
    const int32_t role = heroValue(heroinfo::kRole);
    // Tree forms follow one another by role, so role 2 uses kFirstTreeForm + 2. Another role
    // leaves the list empty, and then nothing is selected.
    if (role >= 0 && role <= 2) buildSkillTree(kFirstTreeForm + role);
    treeView_->jumpToTop();
}

// Sorts the form's widgets by parameter: from kFirstNothingParam up they are skipped, below 1 they
// become decorations, and the rest become skill cells. Form positions are turned into list
// positions by subtracting the origin, so a widget at x 120 with the origin at x 20 lands at x
// 100.
void GUIskillLayer::buildSkillTree(int form) {
    const engine::Vec2 origin = getUIElementPosition(FormID(kFirstTreeForm), 1);
    UIResourceData& ui = UIResourceData::instance();
    const int widgets = ui.getWidgetCount(form);
    for (int w = 0; w < widgets; ++w) {
        const int param = ui.getWidgetParam(form, w);
        if (param >= kFirstNothingParam) continue;
        if (param < 1) {
            AniUIButton* decoration = AniUIButton::create(form, w, false);
            if (!decoration) continue;
            decoration->setTouchEnabled(false);
            decoration->setPosition(decoration->getPosition() - origin);
            treeView_->addChild(decoration, decoration->getElementZOrder());
            continue;
        }
        SkillGoods* cell = SkillGoods::create(form, w);
        if (!cell) continue;
        // The form's first cell with a skill is the first selection.
        if (selectedWidget_ < 0 && cell->getSkill()) selectedWidget_ = w;
        // Must be set before the cell first ticks, because tick compares this index with the
        // selected widget.
        cell->setWidgetIndex(w);
        cell->setPosition(cell->getPosition() - origin);
        treeView_->addChild(cell, ui.getWidgetZOrder(form, w));
        skillCells_.pushBack(cell);
    }
}

// Lays the slots out from the distance between the form's first two slot elements. The remainder
// in the position makes each page start again at the first slot's place, so slot kSlotsPerPage
// lies exactly over slot 0 and has to start hidden.
void GUIskillLayer::initSkillSlot() {
    const FormID form(kSkillForm);
    const engine::Vec2 first = getUIElementPosition(form, kFirstSlot);
    const float step = getUIElementPosition(form, kSecondSlot).x - first.x;
    const engine::Vec2 labelOffset = getUIElementOffset(form, kFirstSlot, kSlotLabel);
    SkillManager& skills = SkillManager::instance();
    for (int i = 0; i < kSlots; ++i) {
        UISkillSlot* slot = UISkillSlot::create(kSkillForm, kFirstSlot, -1);
        if (!slot) continue;
        slot->setShowCooldown(false);
        slot->setClickCallback([this, i](engine::Ref*) { onSlotClicked(i); });
        slot->setPosition(first + engine::Vec2(static_cast<float>(i % kSlotsPerPage) * step, 0));
        addChild(slot, slot->getElementZOrder());
        skillSlots_.push_back(slot);

        StringUIButton* label =
            addLabel(this, kSkillForm, kSlotLabel, kSkillSlotName + std::to_string(i + 1), kSkillWhite, kSkillSlotLabelSize, kCentred);
        // The offset was measured from the label to the slot, the reverse of partOffsets, hence
        // the subtraction.
        if (label) label->setPosition(slot->getPosition() - labelOffset);
        // Stored even when null, which is why onPageClicked tests each label.
        slotLabels_.push_back(label);

        if (std::shared_ptr<Skill> bound = skills.getSlotSkill(i))
            if (AniPlayerUINode* icon = hudIconOf(*bound)) slot->setSkillIcon(icon);
        if (i >= kSlotsPerPage) {
            slot->setVisible(false);
            if (label) label->setVisible(false);
        }
    }
    pageButton_ =
        createAniButton(form, kSlotPage, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (pageButton_) pageButton_->setClickCallback([this](engine::Ref*) { onPageClicked(); });
}

// Flips every slot instead of tracking a page number. This relies on initSkillSlot having shown
// the first page and hidden the rest; a second tap restores the first state.
void GUIskillLayer::onPageClicked() {
    for (UISkillSlot* slot : skillSlots_) slot->setVisible(!slot->isVisible());
    for (StringUIButton* label : slotLabels_)
        if (label) label->setVisible(!label->isVisible());
}

void GUIskillLayer::placeInfoPanel() {
    if (infoPanel_) infoPanel_->setPosition(widgetCentre(kSkillForm, kInfo));
}

// Repeats the work of a tap for the widget chosen in buildSkillTree, but leaves the slots as
// initSkillSlot drew them, without marking free ones. No matching cell means an empty panel. The
// skill can be used untested below because only a cell with a skill is ever chosen.
void GUIskillLayer::selectInitialSkill() {
    SkillGoods* cell = nullptr;
    for (SkillGoods* c : skillCells_)
        if (c->getWidgetIndex() == selectedWidget_) cell = c;
    if (!cell) return;
    setSkillId(cell->getSkillId());
    if (cell->getFrame() && cell->getFrame()->getAniNode())
        cell->getFrame()->getAniNode()->setAction(SkillGoods::kSelectedAction);
    showSkillInfo(skill_->getInfoWiki());
    showSkillAnimation();
    refreshLevelUpButton(skill_);
}

void GUIskillLayer::onCellClicked(SkillGoods* cell) {
    selectedWidget_ = cell->getWidgetIndex();
    setSkillId(cell->getSkillId());
    if (!skill_) return;
    // A skill that can be bound lights up the free slots, inviting the next tap to go to
    // onSlotClicked.
    refreshSkillSlots(skill_->canBindToSlot());
    refreshLevelUpButton(skill_);
    if (AniUIButton* frame = cell->getFrame())
        if (frame->getAniNode() && frame->getAniNode()->getAction() == SkillGoods::kNormalAction)
            frame->getAniNode()->setAction(SkillGoods::kSelectedAction);
    showSkillInfo(skill_->getInfoWiki());
    showSkillAnimation();
}

// Redraws all slots from the manager's bindings, so a change to more than one slot is picked up
// too. With showFreeSlots set, the ready effect appears on empty slots only: if slot 0 is bound
// and slot 1 is not, just slot 1 shows it.
void GUIskillLayer::refreshSkillSlots(bool showFreeSlots) {
    SkillManager& skills = SkillManager::instance();
    for (size_t i = 0; i < skillSlots_.size(); ++i) {
        UISkillSlot* slot = skillSlots_[i];
        std::shared_ptr<Skill> bound = skills.getSlotSkill(static_cast<int32_t>(i));
        if (bound) {
            if (AniPlayerUINode* icon = hudIconOf(*bound)) slot->setSkillIcon(icon);
        } else {
            slot->uninstallIcon();
        }
        if (slot->getReadyEffect()) slot->getReadyEffect()->setVisible(showFreeSlots && !bound);
    }
}

// Exactly one of the two buttons is left visible, so a player who cannot level the skill up gets
// the hint button instead. The costs are rewritten because they are read from the skill's present
// state.
void GUIskillLayer::refreshLevelUpButton(const std::shared_ptr<Skill>& skill) {
    if (!skill) return;
    const bool ok = skill->checkLevelUp();
    if (levelUpButton_) levelUpButton_->setVisible(ok);
    if (hintButton_) hintButton_->setVisible(!ok);
    if (pointCostLabel_) pointCostLabel_->setString(std::to_string(skill->getSkillPointCost()));
    if (copperCostLabel_) copperCostLabel_->setString(std::to_string(skill->getCopperCost()));
}

// The panel is made on the first call and given new text afterwards, so there is never a second
// one over the first. It is placed again after either path, and the points and costs are refreshed
// along with the text.
void GUIskillLayer::showSkillInfo(const std::string& markup) {
    const engine::Size size = getUIElementSize(FormID(kSkillForm), kInfo);
    if (!infoPanel_) {
        infoPanel_ = UIWiki::create(static_cast<int>(size.width), static_cast<int>(size.height), markup);
        if (infoPanel_) {
            infoPanel_->draggable_ = false;
            addChild(infoPanel_, getUIElementZOrder(FormID(kSkillForm), kInfo));
        }
    } else {
        infoPanel_->resetWiki(static_cast<int>(size.width), static_cast<int>(size.height), markup);
    }
    placeInfoPanel();
    refreshPoints();
}

void GUIskillLayer::showSkillAnimation() {
    if (!skill_) return;
    // The last of the skill's action references is the preview.
    const CompactFrameID& preview = skill_->getActionRef(Skill::kActionCount - 1);
    const int percent = GameDataManager::instance().getIntData(tables::kSkill, skill_->getRowID(),
                                                               tables::skill::kPreviewScale, kSkillPreviewPercent);
    const int action = preview.actionId.valid() ? static_cast<int>(preview.actionId.raw()) : 0;
    if (!previewPlayer_) {
        previewPlayer_ = AniPlayer::create(preview, engine::Vec2::ZERO);
        if (!previewPlayer_) return;
        previewPlayer_->playFlags_ |= AniPlayer::kHold;
        addChild(previewPlayer_, getUIElementZOrder(FormID(kSkillForm), kPreview));
    } else {
        previewPlayer_->changeAnimation(preview.source, preview.animationId, action, 0);
    }
    previewPlayer_->setPosition(getUIElementPosition(FormID(kSkillForm), kPreview));
    // The table holds a percentage: 150 gives a scale of 1.5, and a skill without an entry falls
    // back to 100, which is full size.
    previewPlayer_->setScale(static_cast<float>(percent) / 100.0f);
}

void GUIskillLayer::refreshSelectedSkill() {
    if (skill_) showSkillInfo(skill_->getInfoWiki());
}

// Binds the selected skill to the tapped slot. Without a selection, or with a skill that cannot be
// bound, the tap does nothing. Passing false afterwards turns off the marks on the free slots.
void GUIskillLayer::onSlotClicked(int slot) {
    std::shared_ptr<Skill> skill = SkillManager::instance().getSkill(skillId_);
    if (!skill || !skill->canBindToSlot()) return;
    SkillManager::instance().setSlotSkill(slot, skillId_);
    refreshSkillSlots(false);
}

// levelUp has to run first, since the calls after it read the new text, costs and remaining points
// from the skill and the hero.
void GUIskillLayer::onLevelUpClicked() {
    if (!skill_) return;
    skill_->levelUp();
    refreshSkillSlots(true);
    refreshLevelUpButton(skill_);
    refreshSelectedSkill();
    refreshPoints();
}

engine::Node* GUIskillLayer::getHintBox() const { return hintBox_.get(); }

// The box is added to the node two levels up, beside the stack that holds this screen, not to the
// screen itself. With no such node there is no hint. Each tap adds a new box, and hintBox_ refers
// to the latest.
void GUIskillLayer::showLevelUpHint() {
    engine::Node* stack = getParent();
    engine::Node* holder = stack ? stack->getParent() : nullptr;
    if (!holder) return;
    PopupLayer* box = PopupLayer::createAutoClose(kBoxImage, kHintWidth, kHintHeight, kHintSeconds);
    if (!box) return;
    if (UIWiki* text = UIWiki::create(0, 0, SkillManager::instance().getLevelUpNotice())) {
        text->draggable_ = false;
        text->alignLinesCenter();
        text->setPosition(kHintWidth / 2, kHintHeight / 2);
        box->addChild(text, 1);
    }
    holder->addChild(box);
    hintBox_ = box;
}

void GUIskillLayer::close() {
    // closeScreen may release the last other reference to this screen; holding one here keeps the
    // object alive until the function returns.
    engine::RefPtr<GUIskillLayer> keep(this);
    // Copper and points were spent at each level-up and go with the next
    // save; the levels must go with it too.
    Tools::pushFunctionToEngineThread([] {
        if (StorageManager::exists() && StorageManager::instance().owners()) StorageManager::instance().saveSkillData();
        GameManager::instance().requestSave();
    });
    closeScreen(this);
    GameManager& game = GameManager::instance();
    const int32_t points = heroValue(heroinfo::kSkillPoints);
    // With no points left both lights go out. With, say, 3 left the town's light is turned on and
    // the fight's light stays as it was.
    if (points <= 0) game.setFightSkillLight(false);
    game.setMainCitySkillLight(points > 0);
}

}  // namespace tw
