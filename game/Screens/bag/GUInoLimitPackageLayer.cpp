/*
 * Shows the goods of the unlimited storage as a scrolling grid and keeps it in step with
 * GoodsManager. The screen keeps no copy of the goods: refreshList throws the cells away and
 * builds them again from the storage. It runs on the first entry, straight after a good is taken
 * out through the popup, and, by way of refreshGoods, once on the engine thread after goods have
 * changed.
 */
#include "game/Screens/bag/GUInoLimitPackageLayer.h"

#include <cmath>

#include "engine/base/RefPtr.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/bag/GoodsGrid.h"
#include "game/Screens/goods/GoodsCell.h"

namespace tw {

namespace {

constexpr int kUnlimitedCellZ = 100, kUnlimitedPopupZ = 100;

}  // namespace

GUInoLimitPackageLayer::GUInoLimitPackageLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) {
    swallowTouches_ = true;
}

GUInoLimitPackageLayer::~GUInoLimitPackageLayer() = default;

GUInoLimitPackageLayer* GUInoLimitPackageLayer::create() {
    return engine::createWith<GUInoLimitPackageLayer>(
        [](GUInoLimitPackageLayer* screen) { return screen->TWUILayer::init(); });
}

void GUInoLimitPackageLayer::onEnter() {
    TWUILayer::onEnter();
    setTag(kTagUnlimitedPackage);
    setBackKeyEnabled(true);
    if (!firstEnter()) return;
    const FormID form(kForm);
    createAniButton(form, kFrame, this, {});
    if (AniUIButton* close =
            createAniButton(form, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        close->setClickCallback([this](engine::Ref*) {
            // Closing goes through the stack that holds the screen; with any other parent the
            // button does nothing.
            if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent())) stack->removeUILayer(this);
        });
    listView_ = createFormList(form, kList, this, ListAxis::kVertical, ListTouches::kPassed);
    refreshList();
    if (listView_) listView_->jumpToTop();
}

// Deletes the old cells first, so pointers taken from getCells() earlier are no longer valid after
// this call.
void GUInoLimitPackageLayer::refreshList() {
    if (!listView_) return;
    listView_->removeAllChildrenWithCleanup(true);
    const FormID form(kForm);
    // The form gives the grid by example: the first cell sets the origin, and the distances to the
    // next column's and next row's elements set the steps.
    const engine::Vec2 area = getUIElementPosition(form, kList), first = getUIElementPosition(form, kFirstCell);
    const float x0 = first.x - area.x;
    // Negative: the first cell's corner lies below the area's top edge.
    const float y0 = first.y - (area.y + getUIElementSize(form, kList).height);
    const float dx = getUIElementPosition(form, kNextColumn).x - first.x;
    // Negative, since rows go down while y grows upwards; the content height below therefore takes
    // its absolute value.
    const float dy = getUIElementPosition(form, kNextRow).y - first.y;

    const std::vector<std::shared_ptr<BaseGood>> goods = GoodsManager::instance().getNoLimitedStorage();
    // Rounded up to whole rows: 8 goods take 2 rows, 9 take (9 + 3) / 4 = 3, and an empty storage
    // takes none.
    const int rows = (static_cast<int>(goods.size()) + kColumns - 1) / kColumns;
    std::vector<NolimitBox*> cells;
    for (size_t i = 0; i < goods.size(); ++i) {
        NolimitBox* cell = NolimitBox::create(goods[i]);
        if (!cell) continue;
        // The place follows from the index in the storage: good 5 goes to column 1 of row 1, both
        // counted from 0. A cell that couldn't be made leaves its place empty and moves no other.
        const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        cell->setPosition(x0 + dx * static_cast<float>(column), y0 + dy * static_cast<float>(row));
        listView_->addChild(cell, kUnlimitedCellZ);
        cells.push_back(cell);
    }
    listView_->setInnerContainerSize(
        engine::Size(getUIElementSize(form, kList).width, static_cast<float>(rows) * std::fabs(dy)));
    // The content is never lower than the list: the first row goes to its
    // top either way.
    const float height = listView_->getInnerContainerSize().height;
    // Until now y was measured down from the top, while the list's content counts from its bottom.
    // With a height of 400, a cell at -320 ends up at 80.
    for (NolimitBox* cell : cells) cell->setPositionY(cell->getPositionY() + height);
    listView_->initScrollBar();
}

// Several calls before the posted task runs give one rebuild. The flag is cleared before the
// rebuild, so a change reported during it can post another. The task's reference keeps the screen
// alive until it has run, even if the screen is closed meanwhile.
void GUInoLimitPackageLayer::refreshGoods() {
    if (rebuildPosted_) return;
    rebuildPosted_ = true;
    engine::RefPtr<GUInoLimitPackageLayer> self(this);
    Tools::pushFunctionToEngineThread([self] {
        self->rebuildPosted_ = false;
        self->refreshList();
    });
}

std::vector<NolimitBox*> GUInoLimitPackageLayer::getCells() const {
    std::vector<NolimitBox*> cells;
    if (!listView_) return cells;
    for (engine::Node* child : listView_->getChildren())
        if (auto* cell = dynamic_cast<NolimitBox*>(child)) cells.push_back(cell);
    return cells;
}

void GUInoLimitPackageLayer::showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                          posType place) {
    showGoodsPopup(this, wikiLayer_, kind, good, place, true, true, kUnlimitedPopupZ);
}

// Taking out is the one operation this screen follows up. For the others the returned function is
// empty and must be tested before it is called.
std::function<void()> GUInoLimitPackageLayer::getGUIFunction(BaseGood::GoodOperationType operation) {
    if (operation != BaseGood::eTakeOut) return {};
    return [this] { refreshList(); };
}

}  // namespace tw
