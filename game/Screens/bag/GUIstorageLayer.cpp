/*
 * Fills two scrolling grids, one from the bag on show and one from the limited storage, and keeps
 * them in step with the goods data. Apart from lock prices nothing is patched in place: a change
 * of tab, a sort or a moved good empties the grid concerned and fills it again from GoodsManager.
 * packageType_ names the bag on show, and the refill, the sort and the price update work on it.
 * onEnter has to create the lists before a refill has anywhere to put cells.
 */
#include "game/Screens/bag/GUIstorageLayer.h"

#include "engine/base/RefPtr.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/bag/GoodsGrid.h"
#include "game/Screens/goods/GoodsCell.h"

namespace tw {

namespace {

constexpr int kStoragePopupZ = 100;

// A grid position travels as a vector with the row in x and the column in y, so row 2, column 5
// becomes (2, 5).
engine::Vec2 cellPosition(int32_t r, int32_t c) { return engine::Vec2(static_cast<float>(r), static_cast<float>(c)); }

}  // namespace

GUIstorageLayer::GUIstorageLayer() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUIstorageLayer::~GUIstorageLayer() = default;

GUIstorageLayer* GUIstorageLayer::create() {
    return engine::createWith<GUIstorageLayer>([](GUIstorageLayer* screen) { return screen->TWUILayer::init(); });
}

void GUIstorageLayer::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    setTag(kTagStorage);
    if (!firstEnter()) return;
    const FormID form(kForm);
    createAniButton(form, kFrame, this, {});
    sortButton_ = createAniButton(form, kSort, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (sortButton_) sortButton_->setClickCallback([this](engine::Ref*) { onSort(); });
    if (AniUIButton* close =
            createAniButton(form, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true}))
        close->setClickCallback([this](engine::Ref*) {
            if (TWUIManageLayer* stack = ui::screenStack()) stack->removeUILayer(this);
        });
    switch_ = AniMultipleUIButton::create(kForm, kSwitch, false, true);
    if (switch_) {
        switch_->setClickCallback([this](engine::Ref*) { onSwitchChanged(); });
        addChild(switch_, switch_->getElementZOrder());
    }
    listView_ = createFormList(form, kBagGrid, this, ListAxis::kVertical, ListTouches::kPassed);
    refreshPackageList(GoodsManager::kEquipmentBag);
    storageListView_ = createFormList(form, kStorageGrid, this, ListAxis::kVertical, ListTouches::kPassed);
    refreshStorageList();
    // Each list shows its first rows.
    if (listView_) listView_->jumpToTop();
    if (storageListView_) storageListView_->jumpToTop();
}

void GUIstorageLayer::refreshPackageList(int32_t packageType) {
    packageType_ = packageType;
    clearGoodsGrid(listView_, lockRows_);
    GoodsManager& goods = GoodsManager::instance();
    GoodsGridFill fill;
    fill.rows = goods.getPackageRowCount(packageType);
    fill.columns = goods.getPackageColumnCount(packageType);
    const auto [unlocked, price] = goods.getPackageUnlockRowPrice(packageType);
    // A negative count means that no row is locked: with 8 rows and -1, unlockedRows becomes 8 and
    // fillGoodsGrid makes no lock row. A count of 5 would lock rows 5 to 7.
    fill.unlockedRows = unlocked < 0 ? fill.rows : unlocked;
    fill.nextRowPrice = price;
    fill.makeCell = [packageType](int32_t r, int32_t c) -> engine::Node* {
        return StorageBox::createPackageCell(cellPosition(r, c), packageType);
    };
    fill.makeLock = [](int32_t r, int32_t rowPrice) -> LockRow* { return PackageLock::create(r, rowPrice, true); };
    fillGoodsGrid(listView_,
                  storageGridLayout(FormID(kForm), kBagGrid, kBagFirstCell, kBagNextColumn, kBagNextRow), fill,
                  lockRows_);
}

void GUIstorageLayer::refreshStorageList() {
    clearGoodsGrid(storageListView_, storageLockRows_);
    GoodsManager& goods = GoodsManager::instance();
    std::shared_ptr<GoodPackage> storage = goods.getLimitedStorage();
    // The grid has been emptied by now, so without a limited storage it stays empty instead of
    // showing old cells.
    if (!storage) return;
    GoodsGridFill fill;
    fill.rows = storage->getRowCount();
    fill.columns = storage->getColumnCount();
    const auto [unlocked, price] = goods.getLimitedPackageUnlockRowPrice();
    fill.unlockedRows = unlocked < 0 ? fill.rows : unlocked;
    fill.nextRowPrice = price;
    // The lambda shares ownership of the storage, so the package stays alive while fillGoodsGrid
    // asks it for goods.
    fill.makeCell = [storage](int32_t r, int32_t c) -> engine::Node* {
        return StorageBox::createStorageCell(cellPosition(r, c), storage->getGood(cellPosition(r, c)));
    };
    fill.makeLock = [](int32_t r, int32_t rowPrice) -> LockRow* { return PackageLock::create(r, rowPrice, false); };
    fillGoodsGrid(storageListView_,
                  storageGridLayout(FormID(kForm), kStorageGrid, kStorageFirstCell, kStorageNextColumn,
                                    kStorageNextRow),
                  fill, storageLockRows_);
}

void GUIstorageLayer::rebuildBoth() {
    refreshPackageList(packageType_);
    refreshStorageList();
}

// Calls that arrive while a rebuild is waiting are dropped, so ten goods changed in a row cost one
// rebuild. The reference held by the posted function keeps the screen alive until it has run, even
// if the screen is closed meanwhile.
void GUIstorageLayer::refreshGoods() {
    if (rebuildPosted_) return;
    rebuildPosted_ = true;
    engine::RefPtr<GUIstorageLayer> self(this);
    Tools::pushFunctionToEngineThread([self] {
        // Cleared before the rebuild, so a refresh asked for during it is posted again and not
        // lost.
        self->rebuildPosted_ = false;
        if (self->listView_) self->rebuildBoth();
    });
}

std::vector<StorageBox*> GUIstorageLayer::getCells(bool storageGrid) const {
    std::vector<StorageBox*> cells;
    pel::UIScrollView* list = storageGrid ? storageListView_ : listView_;
    if (!list) return cells;
    for (engine::Node* child : list->getChildren())
        if (auto* cell = dynamic_cast<StorageBox*>(child)) cells.push_back(cell);
    return cells;
}

// Only the first locked row carries a price, and its index equals the unlocked count: with 5 rows
// open, row 5 is updated. When no row is locked the count is negative and no row matches.
void GUIstorageLayer::refreshLockPrice(bool heroPackage) {
    GoodsManager& goods = GoodsManager::instance();
    const auto [unlocked, price] =
        heroPackage ? goods.getPackageUnlockRowPrice(packageType_) : goods.getLimitedPackageUnlockRowPrice();
    for (LockRow* lock : heroPackage ? lockRows_ : storageLockRows_)
        if (lock->getRow() == unlocked) lock->setPrice(price);
}

void GUIstorageLayer::onSwitchChanged() {
    if (!switch_) return;
    const int32_t state = switch_->getCurrentFrame() == 1 ? 1 : 0;
    if (state == shownTab_) return;
    // The storage grid stays as it is, scrolled where it was.
    refreshPackageList(state == 1 ? GoodsManager::kItemBag : GoodsManager::kEquipmentBag);
    shownTab_ = state;
}

void GUIstorageLayer::onSort() {
    GoodsManager::instance().sortPackage(packageType_);
    refreshPackageList(packageType_);
}

void GUIstorageLayer::showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                   posType place) {
    showGoodsPopup(this, wikiLayer_, kind, good, place, true, true, kStoragePopupZ);
}

// The returned function holds a bare pointer to the screen, so it must not be run after the screen
// is gone. Operations other than storing and taking out get an empty function, which the caller
// has to test before calling.
std::function<void()> GUIstorageLayer::getGUIFunction(BaseGood::GoodOperationType operation) {
    if (operation != BaseGood::eStore && operation != BaseGood::eTakeOut) return {};
    return [this] { rebuildBoth(); };
}

}  // namespace tw
