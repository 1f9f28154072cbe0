/*
 * Lets the player pick a dungeon entry from one of two tabbed lists, see its value, cost and
 * drops, and enter it. buildList turns the shown list into a grid of cells and a strip of drops,
 * and selectCell later renews the details for a tapped cell. Both work on selected_, an index
 * shared by the list and the grid cells, so it must be settled before the details are refreshed.
 * Drop icons and tab switches are finished by queued functions that hold a reference to the
 * screen, with generation_ marking which build an icon belongs to. The enter button may show a
 * gift or pack offer first; otherwise it goes straight to the entry's enterScene.
 */
#include "game/Screens/world/GUIFuBenLayer.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/ScrollView.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Pay/PayManager.h"

namespace tw {

namespace {

constexpr int kForm = GUIFuBenLayer::kForm;
// Table 0 row 0: the placeholder icon (level set), the main and the side
// mission markers (UI set).
constexpr int kPlaceholderColumn = 2, kMainMarkerColumn = 8, kSideMarkerColumn = 15;
constexpr int kNameWhite = 0xFFFFFF, kNameGrey = 0x555555;

CompactFrameID configAnimation(int column, int source) {
    const std::vector<int>* pair = GameDataManager::instance().getPairData(0, 0, column);
    if (!pair || pair->size() < 2) return CompactFrameID(source, -1, 0);
    // A negative action becomes 0 before the cast to unsigned, which would turn -1 into a huge
    // number.
    return CompactFrameID(source, (*pair)[0], static_cast<unsigned int>((*pair)[1] < 0 ? 0 : (*pair)[1]));
}

AniPlayer* makePlayer(int column, int source) { return AniPlayer::create(configAnimation(column, source), {}); }

void switchPlayer(AniPlayer* player, const CompactFrameID& to) {
    // An animation without its action (a record the data left empty) keeps
    // what the player shows.
    if (player && to.actionId.valid())
        player->changeAnimation(to.source, to.animationId, static_cast<int>(to.actionId.getValue()), 0);
}

void setNameColour(StringUIButton* label, int colour) {
    if (label && label->getLabelNode())
        label->getLabelNode()->setColor(engine::Color3B(static_cast<uint8_t>(colour >> 16),
                                                        static_cast<uint8_t>(colour >> 8),
                                                        static_cast<uint8_t>(colour)));
}

// Element tops, in GL points, as the grid's layout reads them.
float topOf(int element) {
    // An element's position is its lower edge, so its height is added: y 100 with height 40 gives
    // a top of 140.
    return getUIElementPosition(FormID(kForm), element).y + getUIElementSize(FormID(kForm), element).height;
}

}  // namespace

// ---- SceneCell ----

SceneCell* SceneCell::create(int index) {
    return engine::createWith<SceneCell>([](SceneCell* cell) { return cell->initCell(); }, index);
}

// The check box takes the taps and gives the cell its size, so the cell fails without it; the
// other parts may be null and are tested wherever they are used. Drawing goes in layers above the
// form's z: picture, then flag, badge and name, then the mission mark on top.
bool SceneCell::initCell() {
    if (!TWUILayer::init()) return false;
    const FormID form(kForm);
    const engine::Size size = getUIElementSize(form, GUIFuBenLayer::kFirstCell);
    const int z = getUIElementZOrder(form, GUIFuBenLayer::kFirstCell);
    setAnchorPoint(engine::Vec2::ZERO);
    checkBox_ = UICheckBox::create(kForm, GUIFuBenLayer::kFirstCell, false, 1);
    if (!checkBox_) return false;
    checkBox_->setPosition(engine::Vec2::ZERO);
    checkBox_->setSwallowTouches(false);
    checkBox_->setTag(index_);
    addChild(checkBox_);
    picture_ = AniUIButton::create(kForm, GUIFuBenLayer::kFirstCell, false);
    if (picture_) {
        picture_->setPosition(engine::Vec2::ZERO);
        // The picture covers the check box, so its own touch handling is off and the tap is left
        // to the box.
        picture_->setTouchEnabled(false);
        addChild(picture_, z);
    }
    flagMark_ = AniUIButton::create(kForm, GUIFuBenLayer::kFlagMark, true);
    if (flagMark_) {
        flagMark_->setAnchorPoint(engine::Vec2::ZERO);
        flagMark_->setPosition(0, 70);
        flagMark_->setTouchEnabled(false);
        // Flag, badge and mission mark start hidden; refreshSceneCells shows them for the entries
        // that call for them.
        flagMark_->setVisible(false);
        addChild(flagMark_, z + 1);
    }
    badge_ = makePlayer(kPlaceholderColumn, 0);
    if (badge_) {
        badge_->setPosition(165, 66);
        badge_->setVisible(false);
        addChild(badge_, z + 1);
    }
    missionMark_ = makePlayer(kMainMarkerColumn, 1);
    if (missionMark_) {
        missionMark_->setPosition(size.width * 0.5f, size.height * 0.5f - 30);
        missionMark_->setVisible(false);
        addChild(missionMark_, z + 2);
    }
    nameLabel_ = StringUIButton::create(kForm, GUIFuBenLayer::kCellName);
    if (nameLabel_) {
        nameLabel_->setSwallowTouches(false);
        nameLabel_->setPosition(65, 10);
        addChild(nameLabel_, z + 1);
    }
    setContentSize(checkBox_->getContentSize());
    return true;
}

void SceneCell::setName(const std::string& name) {
    if (nameLabel_) nameLabel_->setString(name);
}

// The flag mark is left out: it starts hidden, and refreshSceneCells decides on it. Take care with
// true, which would also show the badge and the mission mark, whatever the entry's state.
void SceneCell::setPartsVisible(bool visible) {
    for (engine::Node* part : std::initializer_list<engine::Node*>{checkBox_, picture_, badge_, missionMark_,
                                                                   nameLabel_})
        if (part) part->setVisible(visible);
}

// ---- DropGoodsCell ----

DropGoodsCell* DropGoodsCell::create() {
    return engine::createWith<DropGoodsCell>([](DropGoodsCell* cell) { return cell->initCell(); });
}

bool DropGoodsCell::initCell() {
    if (!TWUILayer::init()) return false;
    const FormID form(kForm);
    setAnchorPoint(engine::Vec2::ZERO);
    frameButton_ = AniUIButton::create(kForm, GUIFuBenLayer::kFirstDrop, false);
    if (!frameButton_) return false;
    frameButton_->pressFeedback_ = false;
    frameButton_->setSwallowTouches(false);
    frameButton_->setPosition(engine::Vec2::ZERO);
    const int z = getUIElementZOrder(form, GUIFuBenLayer::kFirstDrop);
    addChild(frameButton_, z);
    nameLabel_ = StringUIButton::create(kForm, GUIFuBenLayer::kDropName);
    if (nameLabel_) {
        nameLabel_->setSwallowTouches(false);
        nameLabel_->setString("test");
        nameLabel_->setTextAlignment(1);
        nameLabel_->setPosition(-8, getUIElementOffset(form, GUIFuBenLayer::kDropName, GUIFuBenLayer::kFirstDrop).y);
        addChild(nameLabel_, getUIElementZOrder(form, GUIFuBenLayer::kDropName));
    }
    // The size has to be set before the icon is placed, as the icon is centred by
    // getContentSize().
    setContentSize(frameButton_->getContentSize());
    icon_ = makePlayer(kPlaceholderColumn, 0);
    if (icon_) {
        icon_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(icon_, z + 1);
    }
    return true;
}

void DropGoodsCell::setName(const std::string& name) {
    if (nameLabel_) nameLabel_->setString(name);
}

void DropGoodsCell::setPartsVisible(bool visible) {
    for (engine::Node* part : std::initializer_list<engine::Node*>{frameButton_, nameLabel_, icon_})
        if (part) part->setVisible(visible);
}

// ---- GUIFuBenLayer ----

GUIFuBenLayer::GUIFuBenLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = true; }

// The retry function captures this screen by plain pointer, so it is withdrawn here as well as in
// onExit.
GUIFuBenLayer::~GUIFuBenLayer() { screenTable().dungeonSelectRetry.close(this); }

GUIFuBenLayer* GUIFuBenLayer::create(int dispatchMode) {
    return engine::createWith<GUIFuBenLayer>([](GUIFuBenLayer* screen) { return screen->init(); },
                                             static_cast<engine::Touch::DispatchMode>(dispatchMode));
}

// The lists are copied, so the caller's vectors may change or go. Set them before the screen first
// enters: onEnter builds the grid once, and this call refreshes nothing by itself.
void GUIFuBenLayer::setTranScriptLists(const std::vector<TranScript>& first, const std::vector<TranScript>& second) {
    entriesA_ = first;
    entriesB_ = second;
}

// Returns null when the label is not made, so a caller that keeps the result has to test it before
// use.
StringUIButton* GUIFuBenLayer::createLabel(int element, int fontSize, const std::string& text, int colour) {
    StringUIButton* label = StringUIButton::create(kForm, element);
    if (!label) return nullptr;
    if (label->getLabelNode()) label->getLabelNode()->reSetFontSize(fontSize);
    setNameColour(label, colour);
    label->setString(text);
    label->setSwallowTouches(false);
    addChild(label, getUIElementZOrder(FormID(kForm), element));
    return label;
}

void GUIFuBenLayer::onEnter() {
    TWUILayer::onEnter();
    setTag(kTagDungeonSelect);
    // The back key closes the list as its X does.
    setBackKeyEnabled(true);
    // Opened on each entry, ahead of the first-entry test, because onExit closes it every time.
    screenTable().dungeonSelectRetry.open(this, [this] { refreshCurrentEntry(); });
    if (!firstEnter()) return;
    const FormID form(kForm);
    const GameDataManager& data = GameDataManager::instance();
    GameManager& game = GameManager::instance();

    createAniButton(form, kBackground, this, {.swallow = true});
    createLabel(kValueCaption, 16, data.getConfigString(kValueCaptionText), 0xB272EA);
    // The text is a stand-by: buildList, further down, puts in the selected entry's value or hides
    // the label when the list is empty.
    valueLabel_ = createLabel(kValue, 20, "1500", 0xB272EA);
    createLabel(kHeroCaption, 16, data.getConfigString(kHeroCaptionText), 0xE4B474);
    createLabel(kHeroValue, 20, std::to_string(game.getHeroInfo(heroinfo::kFightValue)), 0xE4B474);
    costLabel_ = createLabel(kCost, 20, "0", 0xFFFFFF);
    if (costLabel_) costLabel_->setTextAlignment(0);

    if (AniUIButton* close = createAniButton(form, kClose, this, {.touchEnabled = true, .pressFeedback = true})) {
        close->createTouchListener(false, false, true, 0);
        close->setSwallowTouches(false);
        close->setClickCallback([this](engine::Ref*) {
            if (TWUIManageLayer* stack = ui::screenStack()) stack->removeUILayer(this);
        });
    }
    tabA_ = createAniButton(form, kTabA, this, {.touchEnabled = true, .swallow = true});
    tabB_ = createAniButton(form, kTabB, this, {.touchEnabled = true, .swallow = true});
    if (tabA_) tabA_->setClickCallback([this](engine::Ref*) { switchList(0); });
    if (tabB_) tabB_->setClickCallback([this](engine::Ref*) { switchList(1); });

    // This view and the drop strip must both exist before buildList, which adds cells to them.
    sceneScroll_ = createFormList(form, kGrid, this, ListAxis::kVertical, ListTouches::kSwallowed);

    costIcon_ = makePlayer(kPlaceholderColumn, 0);
    if (costIcon_) {
        const engine::Vec2 place = getUIElementPosition(form, kCostIcon);
        const engine::Size size = getUIElementSize(form, kCostIcon);
        costIcon_->setPosition(place.x + size.width * 0.5f, place.y + size.height * 0.5f);
        addChild(costIcon_, getUIElementZOrder(form, kGrid));
    }

    dropScroll_ = createFormList(form, kStrip, this, ListAxis::kHorizontal, ListTouches::kPassed);

    createAniButton(form, kDecoration, this, {});
    enterButton_ = createAniButton(form, kEnter, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (enterButton_) enterButton_->setClickCallback([this](engine::Ref*) { onEnterClicked(); });

    // Entry 0 is the fallback; buildList moves the selection when a mission leads to another
    // entry.
    selected_ = 0;
    buildList();
    setTabFrames();

    // Both switches are read once, at the first entry, and onEnterClicked goes by these stored
    // values. Whether the first purchase was made is asked anew each time.
    firstGiftSwitch_ = game.isFirstGiftGate();
    gateOffersFirstGift_ = game.getDungeonEntryFlag();
    if (firstGiftSwitch_ && gateOffersFirstGift_ && !PayManager::instance().isFirstPurchaseBought()) {
        // Queued, so the gift layer opens after this screen has finished entering and not in the
        // middle of it. onExit takes the flag back.
        Tools::pushFunctionToEngineThread([] {
            GameManager::instance().showFirstGiftLayer();
            PayManager::instance().setFirstGiftFromDungeon(true);
        });
    }
}

// The order matters. The new generation comes first, so icons still queued for the old cells are
// dropped. refreshSceneCells may change selected_, which the steps after it read.
// initDropGoodsCells makes the first drop cell, from whose place ensureDropGoodsCells measures the
// others.
void GUIFuBenLayer::buildList() {
    const std::vector<TranScript>& list = shownList();
    ++generation_;
    refreshSceneCells(list);
    initDropGoodsCells();
    ensureDropGoodsCells(list, selected_);
    refresh_curDisplayDropGoods(list, selected_);
    refreshEntryValue(list, selected_);
    refreshEntryCost(list, selected_);
    refreshEntryParts(list);
}

void GUIFuBenLayer::onExit() {
    screenTable().dungeonSelectRetry.close(this);
    TWUILayer::onExit();
    // These vectors hold plain pointers to cells owned by the scroll views. Emptying dropCells_
    // also stops icon functions still queued, since their index then fails the size test.
    sceneCells_.clear();
    dropCells_.clear();
    entriesA_.clear();
    entriesB_.clear();
    PayManager::instance().setFirstGiftFromDungeon(false);
}

// Frame 0 is the look of the active tab and frame 1 that of the other.
void GUIFuBenLayer::setTabFrames() {
    setAniButtonFrame(tabA_, listMode_ == 0 ? 0 : 1);
    setAniButtonFrame(tabB_, listMode_ == 1 ? 0 : 1);
}

// Fills the grid three to a row, then dresses the cells from their entries, settles the selection
// and scrolls to it. It adds to sceneCells_ without clearing, so a rebuild has to empty the vector
// and the view first, as switchList does.
void GUIFuBenLayer::refreshSceneCells(const std::vector<TranScript>& list) {
    const FormID form(kForm);
    const engine::Vec2 p9 = getUIElementPosition(form, kFirstCell);
    const float dx = getUIElementPosition(form, kCellRight).x - p9.x;
    const float dy = topOf(kFirstCell) - topOf(kCellBelow);
    const float x0 = p9.x - getUIElementPosition(form, kGrid).x;
    const float y0 = std::fabs(topOf(kFirstCell) - topOf(kGrid));
    // The height is cut to a whole number at the start and after each row. With y0 12.6, a row
    // step of 100.5 and two rows it runs 12, 112, 212.
    float height = std::trunc(y0);
    const int n = static_cast<int>(list.size());
    // Fewer than four entries still fill two rows of three.
    const int count = n < 4 ? 6 : n;
    // Rounds up to full rows: 7 entries give (7 + 2) / 3 = 3 rows, the last with one cell, and 3
    // entries are first raised to 6 cells, so 2 rows.
    const int rows = (count + 2) / 3;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int i = 3 * r + c;
            if (i >= count) break;
            SceneCell* cell = SceneCell::create(i);
            if (!cell) continue;
            // GL's y grows upwards, so the first row stands highest: with 3 rows it is at y0 + 2 *
            // dy and the last one at y0.
            cell->setPosition(x0 + static_cast<float>(c) * dx, y0 + static_cast<float>(rows - 1 - r) * dy);
            if (i >= n) cell->setPartsVisible(false);
            if (UICheckBox* box = cell->getCheckBox())
                box->setClickCallback([this, i](engine::Ref*) {
                    // The list must have taken the touch itself, so a cell scrolled out of the
                    // view does not react. For a filler cell selectCell refuses the index.
                    if (sceneScroll_ && sceneScroll_->isTouchHit()) selectCell(i);
                });
            sceneScroll_->addChild(cell);
            sceneCells_.push_back(cell);
        }
        height = std::trunc(height + std::fabs(dy));
    }
    sceneScroll_->setInnerContainerSize(engine::Size(getUIElementSize(form, kGrid).width, height));
    sceneScroll_->jumpToTop();
    sceneScroll_->initScrollBar();

    // The first entry a running mission leads to is the default: with two
    // steps of the main road open at once, the later one is the harder.
    int led = -1;
    for (int i = 0; i < n && i < static_cast<int>(sceneCells_.size()); ++i) {
        const TranScript& entry = list[static_cast<size_t>(i)];
        SceneCell* cell = sceneCells_[static_cast<size_t>(i)];
        // An entry without a picture record is passed over whole: it gets no name, state look or
        // marker, and cannot become the default.
        if (entry.listA.size() < 2 || entry.listA[0] < 0) continue;
        if (AniUIButton* picture = cell->getPicture())
            if (AniPlayerUINode* node = picture->getAniNode())
                if (AniPlayer* player = node->getPlayer()) player->changeAnimation(1, entry.listA[0], entry.listA[1], 0);
        const int32_t state = entry.getMissionState();
        // States 1 to 5 get the normal frame and a white name, others frame 1 and grey. State 1
        // has no marker, 2 and 4 the main one, 3 and 5 the side one; 4 and 5 can also become the
        // default selection.
        if (state >= 1 && state <= 5) {
            setAniButtonFrame(cell->getPicture(), 0);
            AniPlayer* mark = cell->getMissionMark();
            if (mark && state >= 2) mark->setVisible(true);
            if ((state == 4 || state == 5) && led < 0) led = i;
            if (state == 3 || state == 5) switchPlayer(mark, configAnimation(kSideMarkerColumn, 1));
            setNameColour(cell->getNameLabel(), kNameWhite);
            if (entry.picture.animationId >= 0 && cell->getBadge()) {
                switchPlayer(cell->getBadge(), entry.picture);
                cell->getBadge()->setVisible(true);
            }
        } else {
            setAniButtonFrame(cell->getPicture(), 1);
            setNameColour(cell->getNameLabel(), kNameGrey);
        }
        cell->setName(entry.name);
        if (entry.flag != 0 && cell->getFlagMark()) cell->getFlagMark()->setVisible(true);
    }
    // With no leading entry the selection stays as the caller set it, which is 0 on the first
    // build and after a tab switch.
    if (led >= 0) selected_ = led;
    refreshCheckStates();
    if (hasSelection(list) && list[static_cast<size_t>(selected_)].getMissionState() != 0)
        setNameColour(sceneCells_[static_cast<size_t>(selected_)]->getNameLabel(), kNameWhite);
    // Must follow the sizing of the container above, since the shift starts from where jumpToTop
    // puts it.
    scrollToSelected();
}

// The check values run opposite to what one might expect: 0 marks the selected cell and 1 the
// rest. On an empty list selected_ is still 0, so hasSelection keeps the filler cell there from
// being marked.
void GUIFuBenLayer::refreshCheckStates() {
    for (size_t i = 0; i < sceneCells_.size(); ++i)
        if (UICheckBox* box = sceneCells_[i]->getCheckBox())
            box->setChecked(static_cast<int>(i) == selected_ && hasSelection(shownList()) ? 0 : 1);
}

void GUIFuBenLayer::scrollToSelected() {
    const int i = selected_ < 0 ? 0 : selected_;
    sceneScroll_->jumpToTop();
    if (i < 6) return;
    // The selected row shows as the second visible one.
    const float rowStep = topOf(kFirstCell) - topOf(kCellBelow);
    engine::Node* inner = sceneScroll_->getInnerContainer();
    // Raising the container moves the content up. Indexes 0 to 5 are in the first two rows and
    // need no shift; index 7 is in row 2, so the shift is 2 - 1 = 1 row step.
    inner->setPositionY(inner->getPositionY() + rowStep * static_cast<float>(i / 3 - 1));
}

// Makes a single hidden cell, even for an entry without drops. The strip grows from it, as
// ensureDropGoodsCells does nothing while dropCells_ is empty.
void GUIFuBenLayer::initDropGoodsCells() {
    const FormID form(kForm);
    const engine::Vec2 q = getUIElementOffset(form, kFirstDrop, kStrip);
    const float step = std::fabs(getUIElementPosition(form, kNextDrop).x - getUIElementPosition(form, kFirstDrop).x);
    DropGoodsCell* cell = DropGoodsCell::create();
    if (!cell) return;
    cell->setPosition(q);
    cell->setPartsVisible(false);
    cell->setTag(0);
    installDropClick(cell);
    dropCells_.push_back(cell);
    dropScroll_->addChild(cell);
    dropScroll_->setInnerContainerSize(engine::Size(std::trunc(step), getUIElementSize(form, kStrip).height));
}

void GUIFuBenLayer::installDropClick(DropGoodsCell* cell) {
    if (AniUIButton* frame = cell->getFrameButton())
        frame->setClickCallback([this, cell](engine::Ref*) {
            // The tag is read at the tap, so the callback can stay on the cell while the goods
            // shown in it change with the selection.
            if (dropScroll_ && dropScroll_->isTouchHit()) showGoodsWiki(cell->getTag());
        });
}

// Only adds cells. Those beyond a shorter entry's goods stay for later use, and
// refresh_curDisplayDropGoods hides them, so it has to run after this.
void GUIFuBenLayer::ensureDropGoodsCells(const std::vector<TranScript>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()) || dropCells_.empty()) return;
    const size_t wanted = list[static_cast<size_t>(index)].dropGoods.size();
    if (wanted <= dropCells_.size()) return;
    const FormID form(kForm);
    const float sx = getUIElementPosition(form, kNextDrop).x - getUIElementPosition(form, kFirstDrop).x;
    const float y = getUIElementOffset(form, kFirstDrop, kStrip).y;
    // Measured once, before the loop. With the last cell at x 10, a step of 90 and three cells to
    // add, they go to 100, 190 and 280.
    const float lastX = dropCells_.back()->getPositionX();
    const size_t k = wanted - dropCells_.size();
    for (size_t j = 0; j < k; ++j) {
        DropGoodsCell* cell = DropGoodsCell::create();
        if (!cell) return;
        cell->setPosition(lastX + static_cast<float>(j + 1) * sx, y);
        // Taken before the push, so the tag equals the cell's index in dropCells_.
        cell->setTag(static_cast<int>(dropCells_.size()));
        installDropClick(cell);
        dropCells_.push_back(cell);
        dropScroll_->addChild(cell);
    }
    float width = 0;
    for (size_t j = 0; j < k; ++j) width = std::trunc(width + std::fabs(sx));
    dropScroll_->setInnerContainerSize(
        engine::Size(width + lastX + sx - 1, getUIElementSize(form, kStrip).height));
}

// An index outside the list counts as no goods, which hides all the cells and makes the content
// width 0.
void GUIFuBenLayer::refresh_curDisplayDropGoods(const std::vector<TranScript>& list, int index) {
    const bool valid = index >= 0 && index < static_cast<int>(list.size());
    const size_t m = valid ? list[static_cast<size_t>(index)].dropGoods.size() : 0;
    const FormID form(kForm);
    const float sx = std::fabs(getUIElementPosition(form, kNextDrop).x - getUIElementPosition(form, kFirstDrop).x);
    float width = 0;
    // Truncated after each step: two goods with a step of 90.5 give 90, then 180. This replaces
    // the width that ensureDropGoodsCells set.
    for (size_t i = 0; i < m && i < dropCells_.size(); ++i) {
        dropCells_[i]->setTag(static_cast<int>(i));
        width = std::trunc(width + sx);
    }
    if (dropScroll_) dropScroll_->setInnerContainerSize(engine::Size(width, getUIElementSize(form, kStrip).height));
    for (size_t i = 0; i < dropCells_.size(); ++i) {
        DropGoodsCell* cell = dropCells_[i];
        if (i >= m) {
            cell->setPartsVisible(false);
            continue;
        }
        const std::shared_ptr<BaseGood>& good = list[static_cast<size_t>(index)].dropGoods[i];
        // An empty slot is hidden but keeps its place in the strip, so tags still match the
        // indexes of dropGoods.
        if (!good) {
            cell->setPartsVisible(false);
            continue;
        }
        // The icon comes on the next tick; the function keeps its own good
        // and drops out when a rebuild came in between.
        engine::RefPtr<GUIFuBenLayer> self(this);
        const uint32_t generation = generation_;
        std::shared_ptr<BaseGood> held = good;
        engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([self, generation, held, i] {
            // buildList moves generation_, selectCell does not, so icons queued before another
            // pick in the same list still run. The index test covers a strip that was emptied on
            // exit.
            if (self->generation_ != generation || i >= self->dropCells_.size()) return;
            DropGoodsCell* target = self->dropCells_[i];
            switchPlayer(target->getIcon(), held->getIcon());
            const int32_t quality = held->getPropertyOr(BaseGood::kQuality, -1);
            if (quality >= 0) setAniButtonFrame(target->getFrameButton(), quality);
        });
        cell->setName(good->getName());
        cell->setPartsVisible(true);
    }
}

void GUIFuBenLayer::refreshEntryValue(const std::vector<TranScript>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()) || !valueLabel_) return;
    valueLabel_->setString(std::to_string(list[static_cast<size_t>(index)].extraValue));
}

void GUIFuBenLayer::refreshEntryCost(const std::vector<TranScript>& list, int index) {
    const bool valid = index >= 0 && index < static_cast<int>(list.size());
    const MoneyInfo price = valid ? list[static_cast<size_t>(index)].entryPrice : MoneyInfo();
    // A free entry, with a price of 0 or less, shows neither the number nor the money icon.
    const bool shown = valid && price.amount > 0;
    if (costLabel_) {
        costLabel_->setVisible(shown);
        if (shown) costLabel_->setString(std::to_string(price.amount));
    }
    if (costIcon_) {
        costIcon_->setVisible(shown);
        if (shown) switchPlayer(costIcon_, price.icon);
    }
}

void GUIFuBenLayer::refreshEntryParts(const std::vector<TranScript>& list) {
    // An empty list leaves nothing selected: no value, cost or drops to
    // show and nothing to enter.
    const bool any = hasSelection(list);
    if (valueLabel_) valueLabel_->setVisible(any);
    if (dropScroll_) dropScroll_->setVisible(any);
    // The cost is only ever hidden here. Whether a selected entry shows one is refreshEntryCost's
    // decision, so nothing is done about it when there is a selection.
    if (!any) {
        if (costLabel_) costLabel_->setVisible(false);
        if (costIcon_) costIcon_->setVisible(false);
    }
    if (enterButton_) enterButton_->setTouchEnabled(any);
}

// The bounds test also turns away the filler cells: with 2 entries the grid has 6 cells, and a tap
// on cells 2 to 5 changes nothing. The drop cells are grown before they are filled, as in
// buildList.
void GUIFuBenLayer::selectCell(int index) {
    const std::vector<TranScript>& list = shownList();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    selected_ = index;
    refreshCheckStates();
    ensureDropGoodsCells(list, selected_);
    refresh_curDisplayDropGoods(list, selected_);
    refreshEntryValue(list, selected_);
    refreshEntryCost(list, selected_);
    refreshEntryParts(list);
}

void GUIFuBenLayer::switchList(int list) {
    if (listMode_ == list) return;
    listMode_ = list;
    selected_ = 0;
    setTabFrames();
    engine::RefPtr<GUIFuBenLayer> self(this);
    // Queued, so the cells are not torn down while the tab's click is still being handled, and
    // self keeps the screen alive until then. The build reads listMode_ when it runs: two quick
    // switches rebuild twice, both times for the tab chosen last.
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([self] {
        if (!self->sceneScroll_ || !self->dropScroll_) return;
        self->sceneScroll_->getInnerContainer()->removeAllChildrenWithCleanup(true);
        self->dropScroll_->getInnerContainer()->removeAllChildrenWithCleanup(true);
        // Removing the children may destroy the cells, so their pointers must go before buildList
        // adds new ones.
        self->sceneCells_.clear();
        self->dropCells_.clear();
        self->buildList();
    });
}

void GUIFuBenLayer::showGoodsWiki(int tag) {
    const std::vector<TranScript>& list = shownList();
    const int entry = selected_ < 0 ? 0 : selected_;
    if (entry >= static_cast<int>(list.size())) return;
    const auto& goods = list[static_cast<size_t>(entry)].dropGoods;
    // The tag must still fit the goods of the entry selected now, and an empty slot opens nothing.
    if (tag < 0 || tag >= static_cast<int>(goods.size()) || !goods[static_cast<size_t>(tag)]) return;
    showGoodsPopup(this, goodsWiki_, BaseGood::eBagGUI, goods[static_cast<size_t>(tag)], kPlaceWide, false, false,
                   getUIElementZOrder(FormID(10), 65));
}

// A locked entry does nothing. With both first-gift switches on, the gift layer comes up until the
// first purchase is made, after which the entry opens directly and the pack offer below is never
// reached. With either switch off, the pack offer is considered.
void GUIFuBenLayer::onEnterClicked() {
    const std::vector<TranScript>& list = shownList();
    if (!hasSelection(list) || list[static_cast<size_t>(selected_)].getMissionState() == TranScript::kLocked) return;
    GameManager& game = GameManager::instance();
    if (firstGiftSwitch_ && gateOffersFirstGift_) {
        if (!PayManager::instance().isFirstPurchaseBought()) {
            game.showFirstGiftLayer();
            return;
        }
        refreshCurrentEntry();
        return;
    }
    const int32_t kind = game.getDungeonOfferKind();
    const bool noPopup = GamePay::instance().getKeyValue("pay.nopopFreq") == "true";
    // The entry opens at once when there is no offer kind, the kind is 7, the pack mode is not 1
    // or the pay setting reads exactly "true".
    if (kind < 0 || kind == 7 || game.getPackMode() != 1 || noPopup) {
        refreshCurrentEntry();
        return;
    }
    // Shown: the pending action enters once the offer is bought or declined.
    if (!game.showPayPackageLayer(kind, 1)) refreshCurrentEntry();
}

// Despite its name this enters the selected entry. The enter button uses it, and so does the retry
// function registered in onEnter.
void GUIFuBenLayer::refreshCurrentEntry() {
    const std::vector<TranScript>& list = shownList();
    if (!hasSelection(list)) return;
    // A copy, because entering may take this screen down, and onExit clears the lists a reference
    // would point into.
    const TranScript entry = list[static_cast<size_t>(selected_)];
    entry.enterScene();
}

}  // namespace tw
