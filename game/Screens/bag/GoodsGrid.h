#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Component/UI/UIBuilders.h"

namespace engine {
class Node;
}
namespace pel {
class UIScrollView;
}

namespace tw {

class LockRow;

// Where the cells of a scrolling goods grid go: row 0 at the top of the
// content, each row dy below the one before, the lowest row's corners at
// `top` above the content's bottom.
struct GoodsGridLayout {
    float x0 = 0, top = 0, dx = 0, dy = 0;
    float width = 0;  // the list's

    // The lower-left corner of cell (row, column) of a grid of `rows` rows.
    engine::Vec2 cellAt(int32_t rows, int32_t row, int32_t column) const {
        return engine::Vec2(x0 + static_cast<float>(column) * dx, top + static_cast<float>(rows - 1 - row) * dy);
    }
    // Whole points: the top's, then one row step per row.
    float contentHeight(int32_t rows) const;
};

// The bag's reference elements, measured at their top-left corners: the
// margin is the first cell's distance from the area's top.
GoodsGridLayout bagGridLayout(const FormID& form, int area, int firstCell, int nextColumn, int nextRow);
// The storage's, measured at their lower-left corners: the first cell's
// corner lies `top` below the area's top edge.
GoodsGridLayout storageGridLayout(const FormID& form, int area, int firstCell, int nextColumn, int nextRow);

// The grid of a package: rows x columns cells (z 100) and a lock row (z
// 101) on every row from the first locked one on, the first of them with
// the next row's price, the rest with none; the content size, and the side
// bar (made once). The locks made are appended to `locks`.
struct GoodsGridFill {
    int32_t rows = 0, columns = 0;
    int32_t unlockedRows = 0, nextRowPrice = 0;
    std::function<engine::Node*(int32_t row, int32_t column)> makeCell;
    std::function<LockRow*(int32_t row, int32_t price)> makeLock;
};
void fillGoodsGrid(pel::UIScrollView* list, const GoodsGridLayout& layout, const GoodsGridFill& fill,
                   std::vector<LockRow*>& locks);
// Empties the grid (cells, locks, side bar) without scrolling it.
void clearGoodsGrid(pel::UIScrollView* list, std::vector<LockRow*>& locks);

}  // namespace tw
