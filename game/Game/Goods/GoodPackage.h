#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vec2.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Game/Goods/BaseGood.h"

namespace tw {

// A grid of goods cells (the two bags, the soul package, the limited
// storage). Only a prefix of the cells, counted row by row, is unlocked;
// goods of one kind and id stack in a cell up to their stack limit. The
// package keeps the number of empty unlocked cells so that callers can test
// for room without a scan. Positions are Vec2 (x row, y column).
class GoodPackage {
public:
    // The no-cell position (-1, -1).
    static const engine::Vec2 kNoCell;

    static std::shared_ptr<GoodPackage> create(int32_t rows, int32_t columns);

    // Stacks the good onto cells of its kind and id, then places the rest
    // into empty cells (the good itself first, clones after it). Answers
    // the units that found no cell (0 when everything was placed).
    int32_t addGood(const std::shared_ptr<BaseGood>& good);
    // Puts the good into that empty unlocked cell (fatal check when it is
    // taken).
    void addGood(int32_t row, int32_t column, const std::shared_ptr<BaseGood>& good);
    std::shared_ptr<BaseGood> getGood(const engine::Vec2& position) const;
    // Empties the cell when it holds a good; a row or column out of range
    // is logged.
    void clearCell(int32_t row, int32_t column);
    // Removes count units of the good's kind and id: unless flag is 1 from
    // the good's own cell first, then from the cells in row-major order.
    // Answers 0, or 1 with nothing changed when the package holds fewer
    // units.
    int32_t removeGood(const std::shared_ptr<BaseGood>& good, int32_t count, int32_t flag);
    // Empties the unlocked cell that holds this very good; false when none
    // does.
    bool removeThisGood(const std::shared_ptr<BaseGood>& good);

    // Capped at rows x columns (logged); the empty cells are recounted.
    void setUnlockCellCount(int32_t count);
    void addUnlockCellCount(int32_t count);
    void refreshEmptyCellCount();

    // Regroups the unlocked cells by kind and compacts them (new goods
    // first, merging stacks). Answers 0.
    int32_t sort();

    // One entry per (kind, id) held with the summed count, by kind then id.
    std::vector<GoodsCountInfo> getGoodsCountInfos() const;
    std::vector<GoodsCountInfo> getGoodsCountInfosByDetailType(int32_t kind, int32_t detailType) const;
    // The good with the total count of its kind and id in this package.
    GoodsCountInfo getGoodCountInfo(const std::shared_ptr<BaseGood>& good) const;
    // Whether the unlocked cells can take the good's whole count.
    bool canAddGood(const std::shared_ptr<BaseGood>& good) const;
    engine::Vec2 getFirstEmptyCell() const;
    // Empties every cell.
    void clear();

    int32_t getRowCount() const { return GoodsBias::get(rows_); }
    int32_t getColumnCount() const { return GoodsBias::get(columns_); }
    int32_t getUnlockCellCount() const { return GoodsBias::get(unlockCellCount_); }
    int32_t getEmptyCellCount() const { return GoodsBias::get(emptyCellCount_); }
    int32_t getCellCount() const { return getRowCount() * getColumnCount(); }

    // Visits every unlocked cell holding a good in row-major order; the
    // visitor answers false to stop.
    template <typename Visit>
    void forEachGood(Visit visit) const {
        const int32_t columns = getColumnCount();
        const int32_t cells = std::min(getUnlockCellCount(), getCellCount());
        for (int32_t i = 0; i < cells; ++i) {
            const std::shared_ptr<BaseGood>& good = cell(i / columns, i % columns);
            if (good && !visit(i / columns, i % columns, good)) return;
        }
    }

private:
    GoodPackage() = default;
    const std::shared_ptr<BaseGood>& cell(int32_t row, int32_t column) const { return package_[row][column]; }
    std::shared_ptr<BaseGood>& cell(int32_t row, int32_t column) { return package_[row][column]; }
    void changeEmptyCellCount(int32_t delta) { GoodsBias::set(emptyCellCount_, GoodsBias::get(emptyCellCount_) + delta); }

    using Row = TWVectorT<std::shared_ptr<BaseGood>>;
    TWVectorT<Row> package_;
    PropertyValue unlockCellCount_;
    PropertyValue rows_;
    PropertyValue columns_;
    PropertyValue emptyCellCount_;
};

}  // namespace tw
