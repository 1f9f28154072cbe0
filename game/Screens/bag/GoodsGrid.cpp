/*
 * Turns a form's reference elements into grid measurements and uses them to place cells and lock
 * rows in a scrolling list. A layout is computed first, then fillGoodsGrid applies it to the
 * counts and factories in GoodsGridFill. Heights are counted up from the content's bottom, so a
 * cell's place depends on the total row count, and a grid whose row count changes has to be
 * cleared and refilled rather than appended to.
 */
#include "game/Screens/bag/GoodsGrid.h"

#include <cmath>

#include "engine/ui/ScrollView.h"
#include "game/Component/UI/UIViews.h"
#include "game/Screens/bag/LockRow.h"

namespace tw {

namespace {

constexpr int kGridCellZ = 100, kGridLockZ = 101;

engine::Vec2 topLeft(const FormID& form, int element) {
    return getUIElementPosition(form, element) + engine::Vec2(0, getUIElementSize(form, element).height);
}

}  // namespace

float GoodsGridLayout::contentHeight(int32_t rows) const {
    // The fraction is dropped after each row, not once at the end: with top 10.6, dy 90.5 and two
    // rows the height goes 10, 100, 190, where a single truncation would give 191.
    float height = std::trunc(top);
    for (int32_t r = 0; r < rows; ++r) height = std::trunc(height + std::fabs(dy));
    return height;
}

GoodsGridLayout bagGridLayout(const FormID& form, int area, int firstCell, int nextColumn, int nextRow) {
    const engine::Vec2 a = topLeft(form, area), f = topLeft(form, firstCell);
    GoodsGridLayout layout;
    layout.top = std::fabs(f.y - a.y);
    layout.x0 = f.x - a.x;
    layout.dx = topLeft(form, nextColumn).x - f.x;
    layout.dy = f.y - topLeft(form, nextRow).y;
    layout.width = getUIElementSize(form, area).width;
    return layout;
}

GoodsGridLayout storageGridLayout(const FormID& form, int area, int firstCell, int nextColumn, int nextRow) {
    const engine::Vec2 a = getUIElementPosition(form, area), f = getUIElementPosition(form, firstCell);
    const engine::Size size = getUIElementSize(form, area);
    GoodsGridLayout layout;
    // With the area at y 100 and 400 high, a first cell at 410 and the next row at 310, top is 90
    // and dy is 100.
    layout.top = std::fabs(f.y - (a.y + size.height));
    layout.x0 = f.x - a.x;
    layout.dx = getUIElementPosition(form, nextColumn).x - f.x;
    layout.dy = f.y - getUIElementPosition(form, nextRow).y;
    layout.width = size.width;
    return layout;
}

void fillGoodsGrid(pel::UIScrollView* list, const GoodsGridLayout& layout, const GoodsGridFill& fill,
                   std::vector<LockRow*>& locks) {
    if (!list) return;
    for (int32_t r = 0; r < fill.rows; ++r) {
        for (int32_t c = 0; c < fill.columns; ++c) {
            engine::Node* cell = fill.makeCell ? fill.makeCell(r, c) : nullptr;
            if (!cell) continue;
            cell->setPosition(layout.cellAt(fill.rows, r, c));
            list->addChild(cell, kGridCellZ);
        }
        if (r < fill.unlockedRows || !fill.makeLock) continue;
        // Only the first locked row is for sale.
        LockRow* lock = fill.makeLock(r, r == fill.unlockedRows ? fill.nextRowPrice : 0);
        if (!lock) continue;
        lock->setPosition(layout.cellAt(fill.rows, r, 0));
        list->addChild(lock, kGridLockZ);
        locks.push_back(lock);
    }
    list->setInnerContainerSize(engine::Size(layout.width, layout.contentHeight(fill.rows)));
    list->initScrollBar();
}

void clearGoodsGrid(pel::UIScrollView* list, std::vector<LockRow*>& locks) {
    locks.clear();
    if (list) list->removeAllChildrenWithCleanup(true);
}

}  // namespace tw
