/*
 * Shows the missions of one type as a scrolling list, with the selected one's description,
 * experience, money and reward goods beside it. selectedMissionId_ is the shared state:
 * showMissionList picks a default, a tap on a row's name sets it through selectMission, and the
 * details, rewards, selection frames and trace button follow it. Taking a tab only raises a flag;
 * updateItemState, run every frame, has the old rows removed at the end of the step and builds the
 * new list on a later frame. The list must therefore be filled before the details and rewards are
 * shown.
 */
#include "game/Screens/goods/GUIassignmentLayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/ScrollView.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"

namespace tw {

namespace {

engine::Vec2 topLeft(int element) {
    const FormID form(GUIassignmentLayer::kForm);
    // The position is taken as the lower left corner with y pointing up, so adding the height
    // gives the top edge: y 100 and height 40 give 140.
    const engine::Vec2 at = getUIElementPosition(form, element);
    return engine::Vec2(at.x, at.y + getUIElementSize(form, element).height);
}

StringUIButton* textButton(engine::Node* parent, int element, const std::string& text, int colour, int size) {
    StringUIButton* label = createStringButton(FormID(GUIassignmentLayer::kForm), element, text, parent, colour, size, 1);
    // Touches pass through the label, so a drag that begins on a row's text can still reach the
    // list. The button can be null, which callers have to check.
    if (label) label->setSwallowTouches(false);
    return label;
}

}  // namespace

// ------------------------------------------------------------ rows

MissionBox::MissionBox() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {
    touchEnabled_ = true;
    swallowTouches_ = false;
}

MissionBox* MissionBox::create(int form, int element, const MissionManager::MissionListInfo& entry) {
    // No listener of its own: the name button takes the taps.
    return engine::createWith<MissionBox>(
        [&](MissionBox* row) { return row->engine::Layer::init() && row->initItem(form, element, entry); });
}

bool MissionBox::initItem(int form, int element, const MissionManager::MissionListInfo& entry) {
    missionId_ = entry.id;
    selectionFrame_ = createAniButton(FormID(form), element, this, {});
    // The frame is the one part a row cannot do without, since the row takes its size from it and
    // the screen marks the selection with it. A missing label is only skipped.
    if (!selectionFrame_) return false;
    selectionFrame_->setPosition(engine::Vec2::ZERO);
    selectionFrame_->setVisible(false);
    const engine::Size frameSize = getUIElementSize(FormID(form), element);
    setContentSize(frameSize);
    nameLabel_ = textButton(this, GUIassignmentLayer::kRowName, entry.name, 0xffffff, 24);
    const MissionManager::CompleteDescription state =
        MissionManager::instance().getMissionCompleteDescriptionDataByID(entry.id);
    stateLabel_ = textButton(this, GUIassignmentLayer::kRowState, state.text, state.colour, 24);
    for (auto [label, at] : {std::pair{nameLabel_, int(GUIassignmentLayer::kRowName)},
                             std::pair{stateLabel_, int(GUIassignmentLayer::kRowState)}}) {
        if (!label) continue;
        // The label keeps its form offset from the frame.
        label->setPosition(getUIElementOffset(FormID(form), at, element));
    }
    if (nameLabel_) {
        const int32_t id = missionId_;
        // The callback holds the mission's number and looks the screen up by its tag at the tap,
        // so it keeps no pointer to the screen. If the screen is not on the stack, the tap does
        // nothing.
        nameLabel_->setClickCallback([id](engine::Ref*) {
            TWUIManageLayer* stack = ui::screenStack();
            auto* screen = stack ? dynamic_cast<GUIassignmentLayer*>(stack->getChildByTag(kTagMissions)) : nullptr;
            if (screen) screen->selectMission(id);
        });
    }
    return true;
}

// ------------------------------------------------------------ reward cells

AwardBox* AwardBox::create(int, int, std::shared_ptr<BaseGood> good) {
    if (!good) return nullptr;
    GoodsCellSource source;
    source.good = good;
    AwardBox* box = make<AwardBox>(goodscell::award(GUIassignmentLayer::kForm, GUIassignmentLayer::kCell), source);
    if (!box) return nullptr;
    const FormID form(GUIassignmentLayer::kForm);
    box->nameLabel_ = createStringButton(form, GUIassignmentLayer::kCellName, good->getName(), box,
                                         good->getQualityColor(), 20, 1);
    if (box->nameLabel_) {
        box->nameLabel_->setSwallowTouches(false);
        box->nameLabel_->setPosition(getUIElementOffset(form, GUIassignmentLayer::kCellName, GUIassignmentLayer::kCell));
    }
    return box;
}

// ------------------------------------------------------------ the screen

GUIassignmentLayer::GUIassignmentLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = true; }

GUIassignmentLayer* GUIassignmentLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIassignmentLayer>(&GUIassignmentLayer::init, mode);
}

void GUIassignmentLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    // The rows find this screen by the tag, so without it their taps would select nothing.
    setTag(kTagMissions);
    // A node can enter more than once; building the children again would double them.
    if (!firstEnter()) return;
    const FormID form(kForm);
    createAniButton(form, kBackground, this, {.swallow = true, .pressFeedback = true});
    if (AniUIButton* close =
            createAniButton(form, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true})) {
        close->setClickCallback([this](engine::Ref*) {
            if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent())) stack->removeUILayer(this);
        });
    }
    typeTab0_ = UICheckBox::create(kForm, kTab0, false, 1);
    typeTab1_ = UICheckBox::create(kForm, kTab1, false, 0);
    for (auto [tab, type] : {std::pair{typeTab0_, 0}, std::pair{typeTab1_, 1}}) {
        if (!tab) continue;
        // type is copied into the callback, because the loop's pair is gone by the time of a tap.
        tab->setClickCallback([this, type = type](engine::Ref*) { switchTab(type); });
        addChild(tab, tab->getElementZOrder());
    }
    descriptionLabel_ = textButton(this, kDescription, "", kDescriptionColour, 24);
    traceButton_ = createAniButton(form, kTrace, this, {.touchEnabled = true, .pressFeedback = true});
    if (traceButton_) {
        traceButton_->setClickCallback([this](engine::Ref*) {
            if (selectedMissionId_ < 0) return;
            // Read before the pop, which may free the screen.
            const int32_t mission = selectedMissionId_;
            if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent())) stack->removeUILayer(this);
            GameManager::instance().MissionTrace(mission);
        });
    }
    initMissionListView();
    // This call sets selectedMissionId_, which the rewards just below and the details further down
    // read.
    showMissionList(0);
    initAwardListView();
    showAwardList();
    const GameDataManager& data = GameDataManager::instance();
    expCaption_ = textButton(this, kExpCaption, data.getConfigString(kExpCaptionText), 0xffffff, 24);
    moneyCaption_ = textButton(this, kMoneyCaption, data.getConfigString(kMoneyCaptionText), 0xffffff, 24);
    expIcon_ = createAniButton(form, kExpIcon, this, {.swallow = true});
    moneyIcon_ = createAniButton(form, kMoneyIcon, this, {.swallow = true});
    expValue_ = textButton(this, kExpValue, "", 0xffffff, 24);
    moneyValue_ = textButton(this, kMoneyValue, "", 0xffffff, 24);
    schedule(ENGINE_SCHEDULE_SELECTOR(GUIassignmentLayer::updateItemState));
    // Comes after the icons, captions and values exist: showValue skips null ones, so an earlier
    // call would leave those of a zero reward visible.
    showMissionDetail(selectedMissionId_);
    // Called once by hand so that the selection frame and the trace button are right before the
    // first scheduled call.
    updateItemState(0);
}

void GUIassignmentLayer::onExit() {
    TWUILayer::onExit();
    unschedule(ENGINE_SCHEDULE_SELECTOR(GUIassignmentLayer::updateItemState));
}

void GUIassignmentLayer::initMissionListView() {
    const FormID form(kForm);
    missionList_ = createFormList(form, kMissionArea, this, ListAxis::kVertical, ListTouches::kPassed);
}

void GUIassignmentLayer::initAwardListView() {
    const FormID form(kForm);
    awardList_ = createFormList(form, kAwardArea, this, ListAxis::kHorizontal, ListTouches::kPassed);
}

void GUIassignmentLayer::showMissionList(int32_t type) {
    if (!missionList_) return;
    // With no mission of this type the selection stays at -1, which empties the details and
    // rewards. The rows are added to what the list already holds, so the caller must have emptied
    // it.
    selectedMissionId_ = -1;
    const FormID form(kForm);
    const float rowHeight = getUIElementSize(form, kRow).height;
    // The container's height is not known yet, so rows are first placed relative to its top edge.
    // With the row's top at 500, the area's top at 520 and a row height of 80, y is -20 - 80 =
    // -100.
    const engine::Vec2 first(0, (topLeft(kRow).y - topLeft(kMissionArea).y) - rowHeight);
    // The distance between the form's two sample rows gives the spacing. It points down, so its y
    // is negative and the height below takes its absolute value: three rows with a step of -90
    // need 270.
    const engine::Vec2 step = topLeft(kSecondRow) - topLeft(kRow);
    const MissionManager& missions = MissionManager::instance();
    int rows = 0;
    auto addRows = [&](const std::vector<MissionManager::MissionListInfo>& list) {
        for (const MissionManager::MissionListInfo& entry : list) {
            if (missions.getMissionTypeByID(entry.id) != type) continue;
            // The default is taken before the row is made, so it stands even if that row cannot be
            // created.
            if (selectedMissionId_ < 0) selectedMissionId_ = entry.id;
            MissionBox* row = MissionBox::create(kForm, kRow, entry);
            if (!row) continue;
            row->setPosition(first + step * static_cast<float>(rows));
            missionList_->addChild(row, getUIElementZOrder(form, kRow));
            ++rows;
        }
    };
    // Running missions first (the first of them is the default), then the
    // completed ones.
    addRows(missions.getRunningMissionList());
    addRows(missions.getFinishedMissionList());
    missionList_->setInnerContainerSize(
        engine::Size(missionList_->getContentSize().width, static_cast<float>(rows) * std::fabs(step.y)));
    // The height is read back, not reused from the sum above, because the scroll view can hold its
    // container at its own size when the rows need less. A row at -100 in a container of 400 then
    // moves to 300, and a short list still starts at the top.
    const float height = missionList_->getInnerContainerSize().height;
    for (MissionBox* row : getRows()) row->setPositionY(row->getPositionY() + height);
    missionList_->initScrollBar();
}

std::vector<MissionBox*> GUIassignmentLayer::getRows() const {
    // Rows are collected from the container on each call and not kept in a member, so no pointer
    // to a removed row can remain.
    std::vector<MissionBox*> rows;
    if (!missionList_) return rows;
    for (engine::Node* child : missionList_->getInnerContainer()->getChildren())
        if (auto* row = dynamic_cast<MissionBox*>(child)) rows.push_back(row);
    return rows;
}

std::vector<AwardBox*> GUIassignmentLayer::getAwards() const {
    std::vector<AwardBox*> boxes;
    if (!awardList_) return boxes;
    for (engine::Node* child : awardList_->getInnerContainer()->getChildren())
        if (auto* box = dynamic_cast<AwardBox*>(child)) boxes.push_back(box);
    return boxes;
}

void GUIassignmentLayer::showValue(int32_t value, AniUIButton* icon, StringUIButton* caption, StringUIButton* label) {
    for (engine::Node* node : {static_cast<engine::Node*>(icon), static_cast<engine::Node*>(caption),
                               static_cast<engine::Node*>(label)})
        if (node) node->setVisible(value != 0);
    if (value != 0 && label) label->setString(std::to_string(value));
}

void GUIassignmentLayer::showMissionDetail(int32_t id) {
    // The id passed in also becomes the selection, so the rewards must be shown after this call. A
    // negative id clears the panel.
    selectedMissionId_ = id;
    if (id < 0) {
        if (descriptionLabel_) descriptionLabel_->setVisible(false);
        showValue(0, expIcon_, expCaption_, expValue_);
        showValue(0, moneyIcon_, moneyCaption_, moneyValue_);
        return;
    }
    const MissionManager& missions = MissionManager::instance();
    const std::string& description = missions.getMissionDescriptionByID(id);
    if (descriptionLabel_) {
        descriptionLabel_->setVisible(!description.empty());
        if (!description.empty()) descriptionLabel_->setString(description);
    }
    showValue(missions.getMissionRewardExpByID(id), expIcon_, expCaption_, expValue_);
    showValue(missions.getMissionRewardMoneyByID(id), moneyIcon_, moneyCaption_, moneyValue_);
}

void GUIassignmentLayer::showAwardList() {
    if (!awardList_) return;
    awardList_->getInnerContainer()->removeAllChildrenWithCleanup(true);
    const FormID form(kForm);
    const FormListCells cells = formListCells(form, kAwardArea, kCell, kSecondCell);
    const float cellWidth = getUIElementSize(form, kCell).width;
    // Set back to the visible size before the early return, so a long earlier list leaves no empty
    // stretch to scroll through when the new mission has fewer goods or none.
    awardList_->setInnerContainerSize(awardList_->getContentSize());
    if (selectedMissionId_ < 0) return;
    int placed = 0;
    for (const auto& good : GameManager::instance().getMissionRewardGoods(selectedMissionId_)) {
        AwardBox* box = AwardBox::create(0, 0, good);
        // A good without a box is skipped and not counted, so the next box takes its place and no
        // gap appears.
        if (!box) continue;
        box->setPosition(cells.at(static_cast<size_t>(placed)));
        awardList_->addChild(box);
        ++placed;
    }
    // The width ends at the right edge of the last box: with the first at x 10, a step of 100 and
    // a cell width of 90, three boxes need 10 + 200 + 90 = 300.
    if (placed > 0)
        awardList_->setInnerContainerSize(engine::Size(
            cells.first.x + static_cast<float>(placed - 1) * cells.step.x + cellWidth, getUIElementSize(form, kAwardArea).height));
}

void GUIassignmentLayer::selectMission(int32_t id) {
    // Sets the selection that the two steps after it read. The row's selection frame is not moved
    // here; the next updateItemState does that.
    showMissionDetail(id);
    showAwardList();
    if (traceButton_)
        traceButton_->setVisible(MissionManager::instance().getMissionCompleteTypeByID(id) != kCompletedState);
}

void GUIassignmentLayer::switchTab(int32_t type) {
    UICheckBox* tab = type == 0 ? typeTab0_ : typeTab1_;
    UICheckBox* other = type == 0 ? typeTab1_ : typeTab0_;
    // The tabs work as a pair in which one is on: a tap on the tab already on changes nothing and
    // causes no rebuild.
    if (!tab || tab->getState() != 0) return;
    tab->toggle();
    if (other) other->setChecked(0);
    missionType_ = type;
    // The list is not touched here, inside the tap's callback; updateItemState picks the request
    // up.
    listChangeRequested_ = true;
}

void GUIassignmentLayer::updateItemState(float) {
    // Every row is compared with the selection each frame, so no other method has to clear the old
    // frame when the selection changes.
    for (MissionBox* row : getRows())
        if (row->getSelectionFrame()) row->getSelectionFrame()->setVisible(row->getMissionId() == selectedMissionId_);
    if (listChangeRequested_) {
        // The rows go at the end of this frame's step; the next frame builds
        // the new list.
        engine::RefPtr<GUIassignmentLayer> self(this);
        engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([self] {
            for (MissionBox* row : self->getRows()) row->setVisible(false);
            if (self->missionList_) self->missionList_->getInnerContainer()->removeAllChildrenWithCleanup(true);
            // The two flags change over only once the old rows are gone, so the rebuild below
            // finds an empty container. Raising refreshPending_ together with the request would
            // add the new rows to the old ones.
            self->listChangeRequested_ = false;
            self->refreshPending_ = true;
        });
    }
    if (refreshPending_) {
        // The list goes first because it chooses the new default mission, which the two calls
        // after it show.
        showMissionList(missionType_);
        showMissionDetail(selectedMissionId_);
        showAwardList();
        refreshPending_ = false;
    }
    // Tested each frame because the mission's state can change while the screen is open. Without a
    // selection, or for a completed mission, there is nothing to trace.
    if (traceButton_)
        traceButton_->setVisible(selectedMissionId_ >= 0 && MissionManager::instance().getMissionCompleteTypeByID(
                                                                selectedMissionId_) != kCompletedState);
}

void GUIassignmentLayer::showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                      posType place) {
    // The z-order comes from the frame element of the popup's own form, not from this screen's
    // form.
    showGoodsPopup(this, wikiLayer_, kind, good, place, false, false,
                   getUIElementZOrder(FormID(GUIgoodWikiLayer::kForm), GUIgoodWikiLayer::kFrame));
}

}  // namespace tw
