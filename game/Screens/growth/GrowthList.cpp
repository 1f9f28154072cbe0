#include "game/Screens/growth/GrowthList.h"

#include <cmath>

#include "engine/2d/particles/ParticleSystemQuad.h"
#include "engine/base/Console.h"
#include "engine/platform/FileUtils.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "game/Game/Goods/GoodsManager.h"

namespace tw::growthlist {

pel::UIScrollView* createView(engine::Node* parent) {
    const FormID form(kForm);
    pel::UIScrollView* view = pel::UIScrollView::create(getUIElementSize(form, kArea));
    if (!view) return nullptr;
    view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view->setAnchorPoint(engine::Vec2::ZERO);
    view->setPosition(getUIElementPosition(form, kArea));
    view->setSwallowTouches(false);
    if (parent) parent->addChild(view, getUIElementZOrder(form, kArea));
    return view;
}

bool listsCell(int32_t packageType, int32_t itemDetailType, const std::shared_ptr<BaseGood>& good) {
    if (packageType != GoodsManager::kItemBag) return true;
    return good && good->getType() == BaseGood::eSundry && good->getDetailTypeOr(-1) == itemDetailType;
}

int fill(pel::UIScrollView* view, int32_t packageType, int32_t itemDetailType, const MakeCell& make) {
    if (!view) return 0;
    view->removeAllChildrenWithCleanup(true);
    UIResourceData& ui = UIResourceData::instance();
    const engine::Vec2 area = ui.getWidgetPosition(kForm, kArea);
    const engine::Vec2 first = ui.getWidgetPosition(kForm, kFirstCell);
    const engine::Vec2 right = ui.getWidgetPosition(kForm, kCellRight);
    const engine::Vec2 below = ui.getWidgetPosition(kForm, kCellBelow);
    const float columnStep = right.x - first.x;
    const float rowStep = first.y - below.y;
    const float margin = std::fabs(first.y - area.y);
    GoodsManager& goods = GoodsManager::instance();
    const int rows = goods.getPackageRowCount(packageType);
    const int columns = goods.getPackageColumnCount(packageType);
    int n = 0;
    float height = std::trunc(margin);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const engine::Vec2 at(static_cast<float>(r), static_cast<float>(c));
            if (!listsCell(packageType, itemDetailType, goods.getGoodAt(packageType, at))) continue;
            TWUILayer* cell = make(at);
            if (!cell) continue;
            cell->setPosition(first.x - area.x + columnStep * static_cast<float>(n % kColumns),
                              margin + static_cast<float>(rows - 1 - n / kColumns) * rowStep);
            view->addChild(cell, kCellZ);
            ++n;
        }
        height = std::trunc(height + std::fabs(rowStep));
    }
    view->setInnerContainerSize(engine::Size(view->getContentSize().width, height));
    view->jumpToTop();
    view->initScrollBar();
    return n;
}

void showLabelText(StringUIButton* label, const std::string& text) {
    if (!label) return;
    if (!text.empty()) label->setString(text);
    label->setVisible(!text.empty());
}

engine::ParticleSystemQuad* addBurst(engine::Node* parent, const std::string& file, const engine::Vec2& at, int z) {
    if (!parent || file.empty()) return nullptr;
    // The name comes from the data and would reach the file layer, which
    // takes an absolute path as it is.
    if (!engine::FileUtils::isResourceRelativePath(file)) {
        engine::log("growth screen: refused particle file \"%s\": not under the resource root", file.c_str());
        return nullptr;
    }
    engine::ParticleSystemQuad* burst = engine::ParticleSystemQuad::create(file);
    if (!burst) return nullptr;
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(at);
    parent->addChild(burst, z);
    return burst;
}

}  // namespace tw::growthlist
