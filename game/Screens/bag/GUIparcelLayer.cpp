/*
 * Runs the bag screen: a grid of the goods of one bag, the slots of worn equipment and a panel
 * with the hero's values. packageType_ decides which bag the grid, the sorting, the row prices and
 * the equipped marks work on, and the tab switch changes it. The grid is rebuilt as a whole from
 * GoodsManager; reported changes reach it through refreshGoods, on the engine thread. Wearing or
 * taking off a good updates just the marks and the panel, and visit watches the hero's level while
 * the screen is drawn.
 */
#include "game/Screens/bag/GUIparcelLayer.h"

#include <string>
#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Goods/Equipment.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Screens/bag/GoodsGrid.h"
#include "game/Screens/goods/GoodsCell.h"
#include "game/Screens/growth/GUIresolverAndCompose.h"

namespace tw {

namespace {

constexpr int kWhite = 0xFFFFFF;
constexpr int kPanelFontSize = 22, kLevelCaptionSize = 30;
constexpr int kLevelCaptionText = 11;
// Caption elements and their strings: attack, defence, hit, dodge,
// critical, vitality, power, maximum HP.
constexpr std::pair<int, int> kCaptions[] = {{36, 44}, {40, 45}, {41, 48}, {42, 49},
                                             {43, 50}, {39, 47}, {37, 46}, {21, 86}};
// The role names of roles 0, 1 and 2.
constexpr int kRoleNames[] = {88, 89, 87};
constexpr const char* kExperiencePayPoint = "JingYanDan";
constexpr const char* kExperiencePackName = "购买经验丹";
constexpr const char* kInvalidPayment = "无效的计费信息";

// Held inside a function, so it exists from the first use on, whatever order the program's statics
// are set up in. It starts out empty, which openResolveScreen takes as a request for the real
// screen.
GUIparcelLayer::ResolveScreenMaker& resolveScreenMaker() {
    static GUIparcelLayer::ResolveScreenMaker maker;
    return maker;
}

// Puts a fixed-size white text on an element of the form. Touches are off so that the text doesn't
// take presses meant for what lies around it. Returns null if the label can't be made, and callers
// that store it have to allow for that.
StringUIButton* panelText(int element, const std::string& text, engine::Node* parent, int alignment) {
    StringUIButton* label = createStringButton(FormID(GUIparcelLayer::kForm), element, text, parent, kWhite,
                                               kPanelFontSize, alignment);
    if (label) {
        label->setTouchEnabled(false);
        label->setPosition(getUIElementPosition(FormID(GUIparcelLayer::kForm), element));
    }
    return label;
}

}  // namespace

// Replaces the way openResolveScreen gets its screen; an empty maker brings the default back.
void GUIparcelLayer::setResolveScreenMaker(ResolveScreenMaker maker) { resolveScreenMaker() = std::move(maker); }

GUIparcelLayer::GUIparcelLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) { swallowTouches_ = false; }

GUIparcelLayer::~GUIparcelLayer() = default;

GUIparcelLayer* GUIparcelLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIparcelLayer>([](GUIparcelLayer* bag) { return bag->TWUILayer::init(); }, mode);
}

// The build steps come before the two refreshes because those write into what was built: the hero
// values go to the panel's labels and the slot cells, and the marks go to the grid's cells. Later
// entries keep the children of the first one.
void GUIparcelLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    setTag(kTagBag);
    if (!firstEnter()) return;
    buildButtons();
    buildSlots();
    buildHeroPanel();
    initPackageList();
    refreshHeroInfo();
    refreshEquippedMarks();
}

void GUIparcelLayer::buildButtons() {
    const FormID form(kForm);
    createAniButton(form, kFrame, this, {});
    if (AniUIButton* close = createAniButton(form, kClose, this, {.touchEnabled = true, .pressFeedback = true})) {
        close->createTouchListener(false, false, true, 0);
        close->setSwallowTouches(false);
        close->setClickCallback([this](engine::Ref*) {
            if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent())) stack->removeUILayer(this);
        });
    }
    // It has no callback: it takes the presses that fall on its area and does nothing with them.
    createAniButton(form, kNoAction, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    sortButton_ = createAniButton(form, kSort, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (sortButton_) sortButton_->setClickCallback([this](engine::Ref*) { onSort(); });
    experiencePackButton_ =
        createAniButton(form, kExperiencePack, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (experiencePackButton_) experiencePackButton_->setClickCallback([this](engine::Ref*) { onExperiencePack(); });
    // Selling or dismantling everything is the town's.
    if (GameManager::instance().getGameMode() == GameManager::kHubMode) {
        // These two buttons stay null in the other game modes, so whatever touches them later has
        // to check first.
        resolveAllButton_ =
            createAniButton(form, kResolveAll, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
        if (resolveAllButton_)
            resolveAllButton_->setClickCallback([this](engine::Ref*) {
                GameManager::instance().resolveAllEquip();
                // The open popup may be showing a good that was just dismantled; the sale below
                // closes it for the same reason.
                if (wikiLayer_) wikiLayer_->close();
            });
        sellAllButton_ =
            createAniButton(form, kSellAll, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
        if (sellAllButton_)
            sellAllButton_->setClickCallback([this](engine::Ref*) {
                // Names the equipment bag outright instead of packageType_; onTabChanged hides the
                // button while the other bag is shown.
                GameManager::instance().sellAllGoodByPackageType(GoodsManager::kEquipmentBag);
                if (wikiLayer_) wikiLayer_->close();
            });
    }
    tabSwitch_ = AniMultipleUIButton::create(kForm, kTabSwitch, false, true);
    if (tabSwitch_) {
        tabSwitch_->setClickCallback([this](engine::Ref*) { onTabChanged(); });
        addChild(tabSwitch_, tabSwitch_->getElementZOrder());
    }
}

// Gives each slot two children at the same place: a placeholder for when nothing is worn and a
// cell for the worn good. refreshHeroInfo shows one or the other. The slot number is also used
// there as the hero's equipment index, so the order of kSlotPlaceholders has to match it.
void GUIparcelLayer::buildSlots() {
    const FormID form(kForm);
    const int32_t role = GameManager::instance().getHeroInfo(GameManager::kRole);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int element = kSlotPlaceholders[static_cast<size_t>(slot)];
        AniUIButton* placeholder = createAniButton(form, element, this, {});
        if (placeholder) showRoleOutline(placeholder, role);
        equipSlotButtons_[static_cast<size_t>(slot)] = placeholder;
        // (-1, -1) stands for no place in the bag; the cells of the grid pass their row and column
        // here.
        GoodCell* cell = GoodCell::create(kForm, kSlotCell, engine::Vec2(-1, -1), GoodsManager::kEquipmentBag, false);
        equipCells_[static_cast<size_t>(slot)] = cell;
        if (!cell) continue;
        const int z = getUIElementZOrder(form, element);
        cell->setPosition(getUIElementPosition(form, element));
        addChild(cell, z);
        // One step below the cell, so the worn good is drawn over the placeholder.
        if (placeholder) placeholder->setLocalZOrder(z - 1);
    }
}

void GUIparcelLayer::showRoleOutline(AniUIButton* placeholder, int32_t role) {
    // An element whose parameter names an action holds one outline per
    // role from that action on (the weapon slot: a sword, a staff, a bow);
    // a role past the art keeps the element's own.
    const int first = placeholder->elementParam_;
    // With a parameter of 10, role 2 tries action 12. The action has to be set before its frames
    // can be counted, so the element's own action is remembered first and put back when the tried
    // one has no frames.
    AniPlayerUINode* node = placeholder->getAniNode();
    if (first <= 0 || role < 0 || !node) return;
    const int own = node->getAction();
    node->setAction(first + role);
    if (node->getActionFrameCount() <= 0) node->setAction(own);
    // Takes over whichever action was kept, so the button and its node agree on it.
    placeholder->baseAction_ = node->getAction();
}

void GUIparcelLayer::buildHeroPanel() {
    const FormID form(kForm);
    const GameDataManager& data = GameDataManager::instance();
    for (const auto& [element, text] : kCaptions) panelText(element, data.getConfigString(text), this, 0);
    const int32_t role = GameManager::instance().getHeroInfo(GameManager::kRole);
    // Only roles 0 to 2 have an entry in kRoleNames; for any other the name is left out, which
    // also keeps the index inside the array.
    if (role >= 0 && role < 3) panelText(kRoleName, data.getConfigString(kRoleNames[role]), this, 0);
    // The zeros stand until refreshHeroInfo fills in the values. It does so by index, so
    // kValueElements and the texts there must keep the same order.
    for (size_t i = 0; i < kValueElements.size(); ++i) valueLabels_[i] = panelText(kValueElements[i], "0", this, 2);

    if (AniUIButton* decoration = createAniButton(form, kDecoration, this, {.loop = true}))
        decoration->setPosition(getUIElementPosition(form, kDecoration));
    // The figure uses the hero's own animation, so without a hero the panel has none.
    if (SceneObject* figureHero = GameManager::instance().getHeroObject()) {
        figure_ = AniUIButton::createWithInfo(kForm, kFigure, CompactFrameID(0, figureHero->animationID(), kFigureAction),
                                              true);
        if (figure_) {
            figure_->setTouchEnabled(false);
            addChild(figure_, figure_->getElementZOrder());
        }
    }
    if (StringUIButton* caption = createStringButton(form, kLevelCaption, data.getConfigString(kLevelCaptionText),
                                                     this, kWhite, kLevelCaptionSize, 1))
        caption->setTouchEnabled(false);
    // The level from the first frame on; visit keeps it up to date.
    SceneObject* hero = GameManager::instance().getHeroObject();
    // Stored together with the label's text, so the first visit doesn't take the starting level
    // for a change.
    shownLevel_ = hero ? hero->getObjPropertyValue(SceneObject::kLevel) : 0;
    levelLabel_ = createNumberLabel(form, kLevel, std::to_string(shownLevel_), this, kWhite, 1);
}

// The bag has to be chosen before the list is filled. Only here is the list sent to its top; a
// later rebuild leaves the scrolling to the list.
void GUIparcelLayer::initPackageList() {
    packageType_ = GoodsManager::kEquipmentBag;
    listView_ = createFormList(FormID(kForm), kGrid, this, ListAxis::kVertical, ListTouches::kPassed);
    fillPackageList();
    if (listView_) listView_->jumpToTop();
}

// Describes the current bag to the shared grid builder: its size, how many rows are open, what the
// next one costs, and how to make a cell or a lock. It only adds, so a list that has been filled
// before must be cleared first.
void GUIparcelLayer::fillPackageList() {
    GoodsManager& goods = GoodsManager::instance();
    GoodsGridFill fill;
    fill.rows = goods.getPackageRowCount(packageType_);
    fill.columns = goods.getPackageColumnCount(packageType_);
    // The first number is both the count of open rows and the number of the next row for sale.
    // With 4 open rows, row 4, counted from 0, is the one that carries the price.
    const auto [unlocked, price] = goods.getPackageUnlockRowPrice(packageType_);
    // (-1, 0): nothing left to buy.
    fill.unlockedRows = unlocked < 0 ? fill.rows : unlocked;
    fill.nextRowPrice = price;
    // A local copy, so the lambda holds the bag's type by value and needs no pointer to the
    // screen.
    const int32_t type = packageType_;
    // The vector carries row and column, not x and y: the cell in row 2, column 3 gets (2, 3).
    fill.makeCell = [type](int32_t r, int32_t c) -> engine::Node* {
        return GoodCell::create(kForm, kGridCell, engine::Vec2(static_cast<float>(r), static_cast<float>(c)), type,
                                true);
    };
    fill.makeLock = [](int32_t r, int32_t rowPrice) -> LockRow* { return BoxLock::create(r, rowPrice, true); };
    // lockRows_ is filled along with the list and emptied by clearGoodsGrid, so its pointers have
    // to change together with the list's children.
    fillGoodsGrid(listView_, bagGridLayout(FormID(kForm), kGrid, kFirstCell, kNextColumn, kNextRow), fill,
                  lockRows_);
}

// Clearing must come before filling, or the old cells would stay beside the new ones. The marks
// come last because they are set on the cells just made.
void GUIparcelLayer::refreshPackageList() {
    // The popup may show a good that moves or goes with this rebuild.
    if (wikiLayer_) wikiLayer_->close();
    clearGoodsGrid(listView_, lockRows_);
    fillPackageList();
    refreshEquippedMarks();
}

// However many changes are reported before the posted task runs, the grid is rebuilt once: three
// calls in a row post one task. Clearing the flag first lets a change reported during the rebuild
// post the next one. The reference in the task keeps the screen alive until then.
void GUIparcelLayer::refreshGoods() {
    if (rebuildPosted_) return;
    rebuildPosted_ = true;
    engine::RefPtr<GUIparcelLayer> self(this);
    Tools::pushFunctionToEngineThread([self] {
        self->rebuildPosted_ = false;
        if (self->listView_) self->refreshPackageList();
    });
}

// Children of the list that aren't goods cells are passed over, so the result can be shorter than
// the list's children. The pointers hold until the next rebuild.
std::vector<GoodCell*> GUIparcelLayer::getGridCells() const {
    std::vector<GoodCell*> cells;
    if (!listView_) return cells;
    for (engine::Node* child : listView_->getChildren())
        if (auto* cell = dynamic_cast<GoodCell*>(child)) cells.push_back(cell);
    return cells;
}

// Changes the price in place and leaves the grid standing. Just the lock of the next row for sale
// is touched; when nothing is left to buy, the row number is -1 and no lock matches. The argument
// isn't used.
void GUIparcelLayer::refreshLockPrice(bool) {
    const auto [unlocked, price] = GoodsManager::instance().getPackageUnlockRowPrice(packageType_);
    for (LockRow* lock : lockRows_)
        if (lock->getRow() == unlocked) lock->setPrice(price);
}

// Updates the panel's numbers and then the worn equipment. Without a hero the numbers keep their
// last text, but the slots are still gone through.
void GUIparcelLayer::refreshHeroInfo() {
    GameManager& game = GameManager::instance();
    if (SceneObject* hero = game.getHeroObject()) {
        using P = SceneObject::Property;
        auto value = [hero](P key) { return hero->getObjPropertyValue(key); };
        // In the order of valueLabels_, which the loop below follows by index, so there must be at
        // least as many texts as labels. The critical value is stored in hundredths of a percent:
        // 1250 is shown as 12.5 with a percent sign. The maximum HP is read as unsigned, so a
        // value past 2147483647 that has turned negative still prints as the large number it
        // stands for.
        const std::string texts[] = {
            std::to_string(value(P::kAttack)),
            std::to_string(value(P::kDefence)),
            std::to_string(value(P::kHit)),
            std::to_string(value(P::kDodge)),
            Tools::toString<float>(static_cast<float>(value(P::kCritical)) / 100.0f) + "%",
            std::to_string(value(P::kVitality)),
            std::to_string(value(P::kPower)),
            std::to_string(static_cast<uint32_t>(value(P::kMaxHP))),
            Tools::toString<float>(static_cast<float>(value(P::kMaxMP))),
        };
        for (size_t i = 0; i < valueLabels_.size(); ++i)
            if (valueLabels_[i]) valueLabels_[i]->setString(texts[i]);
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        GoodCell* cell = equipCells_[static_cast<size_t>(slot)];
        AniUIButton* placeholder = equipSlotButtons_[static_cast<size_t>(slot)];
        std::shared_ptr<BaseGood> worn = game.getHeroEquipmentByDetailType(static_cast<GameManager::HeroEquipInfo>(slot));
        if (cell) {
            // Called with null as well, so a slot that was just emptied doesn't hold on to its
            // last good.
            cell->showGood(worn);
            cell->setVisible(worn != nullptr);
        }
        // The opposite of the cell's state: a slot shows either the worn good or its outline,
        // never both.
        if (placeholder) placeholder->setVisible(worn == nullptr);
    }
}

void GUIparcelLayer::refreshEquippedMarks() {
    // Items of the other bag can't be worn, so there is nothing to mark.
    if (packageType_ != GoodsManager::kEquipmentBag) return;
    for (GoodCell* cell : getGridCells()) {
        // Cells without an icon hold nothing to mark.
        if (!cell->isListCell() || !cell->getIcon()) continue;
        auto* equipment = dynamic_cast<Equipment*>(cell->getGood().get());
        if (equipment) cell->setEquippedMarkVisible(equipment->isEquipped());
    }
}

// Either button may be null, since they are made in the town only.
void GUIparcelLayer::setBulkButtonsVisible(bool visible) {
    if (sellAllButton_) sellAllButton_->setVisible(visible);
    if (resolveAllButton_) resolveAllButton_->setVisible(visible);
}

// Frame 1 of the switch stands for the item bag and any other frame for the equipment bag. A click
// that leaves the same tab showing returns early, without a rebuild. packageType_ has to change
// before the rebuild, which reads it to choose the goods.
void GUIparcelLayer::onTabChanged() {
    if (!tabSwitch_) return;
    const int32_t state = tabSwitch_->getCurrentFrame() == 1 ? 1 : 0;
    if (state == shownTab_) return;
    packageType_ = state == 1 ? GoodsManager::kItemBag : GoodsManager::kEquipmentBag;
    refreshPackageList();
    shownTab_ = state;
    setBulkButtonsVisible(state == 0);
}

// The sorting happens in GoodsManager; the cells on screen still show the old order until they are
// rebuilt.
void GUIparcelLayer::onSort() {
    GoodsManager::instance().sortPackage(packageType_);
    refreshPackageList();
}

// Does nothing while another payment is running, so a second press can't start a second purchase.
// In pack mode 1 the pack is bought by its index in the ingot list, otherwise by its name.
void GUIparcelLayer::onExperiencePack() {
    PayManager& pay = PayManager::instance();
    if (pay.isPaying()) return;
    if (GameManager::instance().getPackMode() == 1) {
        // The experience pack is the fourth ingot pack; a list without it
        // has nothing to sell.
        if (GoodsManager::instance().getIngotPays().size() <= static_cast<size_t>(kExperienceIngotPack)) {
            pay.showPayResult(kInvalidPayment);
            return;
        }
        pay.startPurchase(pay.getPayPointNameByIndex(kExperienceIngotPack), kExperienceIngotPack);
        return;
    }
    pay.startPurchaseByName(kExperiencePayPoint, kExperiencePackName);
}

// Handing over wikiLayer_ lets the screen reach the open popup later, to close it or to ask for
// its good. The popup's depth is that of its own form's frame.
void GUIparcelLayer::showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                  posType place) {
    showGoodsPopup(this, wikiLayer_, kind, good, place, true, true,
                   getUIElementZOrder(FormID(GUIgoodWikiLayer::kForm), GUIgoodWikiLayer::kFrame));
}

// Mode 0 dismantles and 1 composes, as getGUIFunction passes them. Without an open popup there is
// no good to work on and nothing opens.
void GUIparcelLayer::openResolveScreen(int mode) {
    // The popup's own good: the grid may have changed since its cell was
    // tapped.
    std::shared_ptr<BaseGood> good = wikiLayer_ ? wikiLayer_->getGood() : nullptr;
    if (!good) return;
    const ResolveScreenMaker& maker = resolveScreenMaker();
    TWUILayer* screen = maker ? maker(mode, good) : GUIresolverAndCompose::create(mode, good);
    // The new screen goes on the stack that holds the bag; when the bag has another kind of
    // parent, the game's general screen stack is used.
    auto* stack = dynamic_cast<TWUIManageLayer*>(getParent());
    screen::push(stack ? stack : ui::screenStack(), screen);
}

// Returns what the screen does to follow up an operation on a good; nothing happens until the
// caller runs it. The functions hold a bare this, so they may be run only while the bag exists.
std::function<void()> GUIparcelLayer::getGUIFunction(BaseGood::GoodOperationType operation) {
    switch (operation) {
        case BaseGood::eWear:
        case BaseGood::eTakeOff:
            // Wearing or taking off changes what is marked and shown as worn, so the grid doesn't
            // have to be rebuilt.
            return [this] {
                refreshEquippedMarks();
                refreshHeroInfo();
            };
        case BaseGood::eResolve: return [this] { openResolveScreen(0); };
        case BaseGood::eCompose: return [this] { openResolveScreen(1); };
        // The sale broadcasts the goods' change itself.
        case BaseGood::eSell: return [] {};
        // An empty function, unlike the sale's, which can be called and does nothing; a caller has
        // to test for it.
        default: return {};
    }
}

// Runs with each drawn frame, so it compares numbers and touches the labels only when the level
// has changed. Drawing comes first, so a new level appears in the next frame. Without a hero the
// level counts as 0.
void GUIparcelLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    TWUILayer::visit(renderer, parentTransform, parentFlags);
    SceneObject* hero = GameManager::instance().getHeroObject();
    const int32_t level = hero ? hero->getObjPropertyValue(SceneObject::kLevel) : 0;
    if (levelLabel_ && level != shownLevel_) {
        // Remembered before the labels are updated, so a rise from 11 to 12 is handled once and
        // not again in each following frame.
        shownLevel_ = level;
        levelLabel_->setString(std::to_string(level));
        // A new level (the experience pack bought here) changes the values.
        refreshHeroInfo();
    }
}

}  // namespace tw
