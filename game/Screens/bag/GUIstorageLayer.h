#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"
#include "game/Screens/bag/LockRow.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class AniMultipleUIButton;
class AniUIButton;
class StorageBox;

// The storage: the equipment or item bag (a switch chooses) beside the
// limited storage, two scrolling grids with lock rows. A tapped good opens
// the goods popup, which stores a bag's good or takes a stored one out;
// both grids are then rebuilt.
class GUIstorageLayer : public TWUILayer, public GoodsPopupParent, public LockRowScreen {
public:
    static constexpr int kForm = 53;
    static constexpr int kFrame = 1, kBagGrid = 2, kStorageGrid = 3, kBagNextRow = 6, kStorageNextRow = 7,
                         kBagNextColumn = 14, kStorageNextColumn = 15, kBagFirstCell = 18, kStorageFirstCell = 21,
                         kSort = 22, kClose = 23, kSwitch = 24;

    static GUIstorageLayer* create();
    ~GUIstorageLayer() override;

    // ---- the goods popup ----
    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kStorage; }
    std::function<void()> getGUIFunction(BaseGood::GoodOperationType operation) override;
    void showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                      posType place) override;
    // Both grids, on the next scheduler step.
    void refreshGoods() override;

    // ---- lock rows ----
    int32_t getShownPackageType() const override { return packageType_; }
    void refreshLockPrice(bool heroPackage) override;

    void onEnter() override;

    // The bag grid for a package type, and the storage grid; neither
    // scrolls back to the top.
    void refreshPackageList(int32_t packageType);
    void refreshStorageList();
    void onSwitchChanged();
    void onSort();

    // What the player sees, for tests and the gallery.
    int32_t getPackageType() const { return packageType_; }
    pel::UIScrollView* getListView() const { return listView_; }
    pel::UIScrollView* getStorageListView() const { return storageListView_; }
    const std::vector<LockRow*>& getLockRows() const { return lockRows_; }
    const std::vector<LockRow*>& getStorageLockRows() const { return storageLockRows_; }
    std::vector<StorageBox*> getCells(bool storageGrid) const;
    AniMultipleUIButton* getSwitch() const { return switch_; }
    AniUIButton* getSortButton() const { return sortButton_; }
    GUIgoodWikiLayer* getWikiLayer() const { return openPopup(wikiLayer_); }

protected:
    friend struct engine::Creator;
    GUIstorageLayer();

private:
    void rebuildBoth();

    engine::WeakRef<GUIgoodWikiLayer> wikiLayer_;
    // Children of the screen (or of its lists), gone with it.
    std::vector<LockRow*> lockRows_;
    std::vector<LockRow*> storageLockRows_;
    int32_t shownTab_ = 0;
    int32_t packageType_ = 0;
    pel::UIScrollView* listView_ = nullptr;
    pel::UIScrollView* storageListView_ = nullptr;
    AniMultipleUIButton* switch_ = nullptr;
    AniUIButton* sortButton_ = nullptr;
    bool rebuildPosted_ = false;
};

}  // namespace tw
