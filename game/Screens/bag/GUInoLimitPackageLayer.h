#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Scene/GUIgoodWikiLayer.h"

namespace pel {
class UIScrollView;
}

namespace tw {

class NolimitBox;

// The unlimited storage: the goods that arrived while their bag was full,
// four to a row in arrival order. A tapped good opens the goods popup,
// which takes it out into its bag; the list then closes up.
class GUInoLimitPackageLayer : public TWUILayer, public GoodsPopupParent {
public:
    static constexpr int kForm = 54;
    static constexpr int kFrame = 1, kList = 2, kFirstCell = 3, kNextColumn = 5, kNextRow = 6, kClose = 10;
    static constexpr int kColumns = 4;

    static GUInoLimitPackageLayer* create();
    ~GUInoLimitPackageLayer() override;

    GoodsScreenKind getGoodsScreenKind() const override { return GoodsScreenKind::kUnlimitedPackage; }
    std::function<void()> getGUIFunction(BaseGood::GoodOperationType operation) override;
    void showGoodWiki(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                      posType place) override;
    // On the next scheduler step.
    void refreshGoods() override;

    void onEnter() override;
    // The list of the storage's goods, the first row at the top; the
    // scroll position stays.
    void refreshList();

    // What the player sees, for tests and the gallery.
    pel::UIScrollView* getListView() const { return listView_; }
    std::vector<NolimitBox*> getCells() const;
    GUIgoodWikiLayer* getWikiLayer() const { return openPopup(wikiLayer_); }

protected:
    friend struct engine::Creator;
    GUInoLimitPackageLayer();

private:
    engine::WeakRef<GUIgoodWikiLayer> wikiLayer_;
    // Children of the screen, gone with it.
    pel::UIScrollView* listView_ = nullptr;
    bool rebuildPosted_ = false;
};

}  // namespace tw
