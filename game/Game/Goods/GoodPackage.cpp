/*
 * Stores goods in a fixed grid, merging equal ones into stacks and spreading the rest over empty
 * cells. Scans turn a running index into row and column, and mostly stop at the unlocked prefix.
 * The count of empty unlocked cells is stored, not derived, so code that fills or empties a cell
 * must adjust it or recount; getFirstEmptyCell() trusts it and adding relies on that. A new
 * package has no unlocked cells, so setUnlockCellCount() has to come before goods are added.
 * Removal checks the total first and then takes units cell by cell.
 */
#include "game/Game/Goods/GoodPackage.h"

#include <map>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"

namespace tw {

const engine::Vec2 GoodPackage::kNoCell(-1, -1);

namespace {

int32_t countOf(const BaseGood& good) { return good.getProperty(BaseGood::kCount); }
void setCount(BaseGood& good, int32_t count) { good.setProperty(BaseGood::kCount, count); }

// A good without the property counts as not new.
bool isNew(const BaseGood& good) { return good.getPropertyOr(BaseGood::kNew, 0) != 0; }

}  // namespace

std::shared_ptr<GoodPackage> GoodPackage::create(int32_t rows, int32_t columns) {
    std::shared_ptr<GoodPackage> package(new GoodPackage());
    GoodsBias::set(package->unlockCellCount_, 0);
    GoodsBias::set(package->emptyCellCount_, 0);
    GoodsBias::set(package->rows_, 0);
    GoodsBias::set(package->columns_, 0);
    // A negative size still yields an object, not null: a package of 0 x 0 cells whose counters
    // were already set to 0 above.
    if (rows < 0 || columns < 0) {
        engine::log("invalid package size %d x %d!", rows, columns);
        return package;
    }
    package->package_.init(static_cast<uint32_t>(rows));
    for (int32_t r = 0; r < rows; ++r) package->package_[r].init(static_cast<uint32_t>(columns));
    GoodsBias::set(package->rows_, rows);
    GoodsBias::set(package->columns_, columns);
    return package;
}

// Works in two passes: matching stacks are topped up first, then the remainder goes into empty
// cells. The kCount of the incoming good is rewritten only if something remains, so a good
// absorbed whole keeps its old count although it is not in the package.
int32_t GoodPackage::addGood(const std::shared_ptr<BaseGood>& good) {
    int32_t count = countOf(*good);
    const int32_t limit = good->getEffectiveStackLimit();

    if (limit >= 2 && getRowCount() > 0 && getColumnCount() > 0 && getUnlockCellCount() > 0) {
        for (int32_t r = 0; r < getRowCount() && count > 0; ++r) {
            for (int32_t c = 0; c < getColumnCount() && count > 0; ++c) {
                const std::shared_ptr<BaseGood>& held = cell(r, c);
                if (!held || !held->isSameGood(*good)) continue;
                const int32_t k = countOf(*held);
                const int32_t m = held->getEffectiveStackLimit();
                // With a limit of 99, 10 units meeting a stack of 95 fill it to 99 and leave 6; a
                // next stack of 50 takes those and becomes 56. A stack at or over its limit is
                // passed by.
                if (count <= m - k) {
                    setCount(*held, k + count);
                    count = 0;
                } else if (m > k) {
                    setCount(*held, m);
                    count -= m - k;
                }
            }
        }
    }
    // Absorbed whole: the incoming object is not stored.
    if (count == 0) return 0;

    // The remainder is written before getNeedCellCount() is asked, so that the good no longer
    // carries the units already merged.
    setCount(*good, count);
    const int32_t cells = good->getNeedCellCount();
    for (int32_t i = 0; i < cells && count > 0; ++i) {
        const engine::Vec2 position = getFirstEmptyCell();
        if (position == kNoCell) {
            engine::log("invaild package position!");
            // What no cell took goes back to the caller.
            if (i == 0) return count;
            break;
        }
        std::shared_ptr<BaseGood> placed = i == 0 ? good : good->clone();
        TW_CHECK(count>0);
        setCount(*placed, std::min(count, limit));
        cell(static_cast<int32_t>(position.x), static_cast<int32_t>(position.y)) = placed;
        changeEmptyCellCount(-1);
        // The last step may go below zero: 120 units with a limit of 50 fill cells with 50, 50 and
        // 20, while count runs 70, 20, -30. Hence the test for <= 0 below.
        count -= limit;
    }
    if (count <= 0) return 0;
    // The incoming object sits in a cell; what is left is only a number.
    return count;
}

// Does no merging and no range check of its own. The cell must be an unlocked one, because the
// counter lowered here covers only those.
void GoodPackage::addGood(int32_t row, int32_t column, const std::shared_ptr<BaseGood>& good) {
    TW_CHECK(package_[row][column]==nullptr);
    cell(row, column) = good;
    changeEmptyCellCount(-1);
}

// The position must be a real cell; a caller has to sort out kNoCell first, since it would index
// row -1.
std::shared_ptr<BaseGood> GoodPackage::getGood(const engine::Vec2& position) const {
    return cell(static_cast<int32_t>(position.x), static_cast<int32_t>(position.y));
}

void GoodPackage::clearCell(int32_t row, int32_t column) {
    if (row < 0 || row >= getRowCount()) {
        engine::log("invalid package row value %d!", row);
        return;
    }
    if (column < 0 || column >= getColumnCount()) {
        engine::log("invalid package column value %d!", column);
        return;
    }
    std::shared_ptr<BaseGood>& target = cell(row, column);
    // Clearing an empty cell must not raise the counter, or it would promise room that is not
    // there.
    if (!target) return;
    target.reset();
    changeEmptyCellCount(1);
}

// With flag other than 1, taking 8 units of a good holding 5 empties its own cell, and the missing
// 3 come from the next equal stack. If the good itself is not in the package, the second pass
// takes everything from equal ones.
int32_t GoodPackage::removeGood(const std::shared_ptr<BaseGood>& good, int32_t count, int32_t flag) {
    // Nothing is taken unless all of it is there.
    if (getGoodCountInfo(good).count < count) {
        engine::log("package holds fewer than %d units of good %d/%d", count, good->getProperty(BaseGood::kType),
                    good->getProperty(BaseGood::kId));
        return 1;
    }
    int32_t curCount = count;
    if (flag != 1) {
        forEachGood([&](int32_t r, int32_t c, const std::shared_ptr<BaseGood>& held) {
            if (held != good) return true;
            // The count is read before clearCell(), because held refers to the cell itself and is
            // null afterwards.
            const int32_t k = countOf(*held);
            if (k >= curCount) {
                setCount(*held, k - curCount);
                if (k - curCount < 1) clearCell(r, c);
                curCount = 0;
            } else {
                clearCell(r, c);
                curCount -= k;
            }
            return false;
        });
    }
    if (curCount > 0) {
        forEachGood([&](int32_t r, int32_t c, const std::shared_ptr<BaseGood>& held) {
            if (!held->isSameGood(*good)) return true;
            const int32_t k = countOf(*held);
            if (curCount < k) {
                setCount(*held, k - curCount);
                curCount = 0;
            } else {
                clearCell(r, c);
                curCount -= k;
            }
            return curCount > 0;
        });
    }
    // The total above was summed over all cells, while both passes visit only unlocked ones; the
    // check holds as long as no counted good lies in a locked cell.
    TW_CHECK(curCount<=0);
    return 0;
}

// Matches by object identity, not by kind and id, and drops the whole stack whatever its count.
bool GoodPackage::removeThisGood(const std::shared_ptr<BaseGood>& good) {
    bool found = false;
    forEachGood([&](int32_t r, int32_t c, const std::shared_ptr<BaseGood>& held) {
        if (held != good) return true;
        clearCell(r, c);
        found = true;
        return false;
    });
    return found;
}

void GoodPackage::setUnlockCellCount(int32_t count) {
    if (count <= getCellCount()) {
        GoodsBias::set(unlockCellCount_, count);
    } else {
        GoodsBias::set(unlockCellCount_, getCellCount());
        engine::log("invalid unlockCellCount value %d!", count);
    }
    refreshEmptyCellCount();
}

// Going through setUnlockCellCount() applies the cap and the recount here too.
void GoodPackage::addUnlockCellCount(int32_t count) { setUnlockCellCount(getUnlockCellCount() + count); }

void GoodPackage::refreshEmptyCellCount() {
    if (getRowCount() <= 0) {
        GoodsBias::set(emptyCellCount_, 0);
        return;
    }
    const int32_t columns = getColumnCount();
    const int32_t cells = std::min(getUnlockCellCount(), getCellCount());
    int32_t empty = 0;
    // With 5 columns, index 12 is row 2, column 2. With 0 columns there are 0 cells, so the
    // division is never reached.
    for (int32_t i = 0; i < cells; ++i)
        if (!cell(i / columns, i % columns)) ++empty;
    GoodsBias::set(emptyCellCount_, empty);
}

int32_t GoodPackage::sort() {
    if (getRowCount() <= 0 || getUnlockCellCount() <= 0) {
        GoodsBias::set(emptyCellCount_, getUnlockCellCount());
        return 0;
    }
    // Goods grouped by kind, the groups laid out in ascending kind order.
    std::map<int32_t, std::vector<std::shared_ptr<BaseGood>>> groups;
    const int32_t columns = getColumnCount();
    const int32_t cells = std::min(getUnlockCellCount(), getCellCount());
    for (int32_t i = 0; i < cells; ++i) {
        // Moving the pointer out empties the cell, so the layout below starts on cleared unlocked
        // cells.
        std::shared_ptr<BaseGood> good = std::move(cell(i / columns, i % columns));
        if (!good) continue;
        std::vector<std::shared_ptr<BaseGood>>& group = groups[good->getProperty(BaseGood::kType)];
        const int32_t limit = good->getEffectiveStackLimit();
        if (limit < 2) {
            // New or worn goods go to the front of their group, each before those put there
            // earlier, so their order is reversed.
            const bool front = isNew(*good) || good->getPropertyOr(BaseGood::kWorn, 0) == 1;
            group.insert(front ? group.begin() : group.end(), good);
            continue;
        }
        int32_t c = countOf(*good);
        for (const std::shared_ptr<BaseGood>& entry : group) {
            if (c <= 0) break;
            if (!entry->isSameGood(*good)) continue;
            const int32_t m = entry->getEffectiveStackLimit();
            const int32_t k = countOf(*entry);
            // With a limit of 99, an entry of 90 meeting 20 units becomes 99 and leaves 11. An
            // entry over its limit is cut down to it, and the excess is added to c.
            if (m - k < c) {
                setCount(*entry, m);
                c -= m - k;
            } else {
                setCount(*entry, k + c);
                c = 0;
            }
            // The new mark survives a match only when both goods carry it; otherwise both lose it,
            // even if the entry was already full.
            if (!isNew(*entry) || !isNew(*good)) {
                entry->setProperty(BaseGood::kNew, 0);
                good->setProperty(BaseGood::kNew, 0);
            }
        }
        // A good merged away entirely joins no group and so drops out of the package.
        if (c <= 0) continue;
        setCount(*good, c);
        group.insert(isNew(*good) ? group.begin() : group.end(), good);
    }

    int32_t placed = 0;
    int32_t curPosRow = 0;
    int32_t curPosColumn = 0;
    for (auto& [kind, group] : groups) {
        for (std::shared_ptr<BaseGood>& good : group) {
            // Each cell read yields at most one entry, so the groups never need more cells than
            // were emptied.
            TW_CHECK(curPosRow<getRowCount());
            cell(curPosRow, curPosColumn) = std::move(good);
            ++placed;
            if (++curPosColumn >= columns) {
                curPosColumn = 0;
                ++curPosRow;
            }
        }
    }
    GoodsBias::set(emptyCellCount_, getUnlockCellCount() - placed);
    return 0;
}

std::vector<GoodsCountInfo> GoodPackage::getGoodsCountInfos() const {
    std::map<int64_t, GoodsCountInfo> entries;
    for (int32_t r = 0; r < getRowCount(); ++r) {
        for (int32_t c = 0; c < getColumnCount(); ++c) {
            const std::shared_ptr<BaseGood>& good = cell(r, c);
            if (!good) continue;
            // Kind 2 with id 5 gives 131077. Ids have to stay within 0 to 65535, or keys of
            // different kinds could collide and the order by kind then id would break.
            const int64_t key = int64_t(good->getProperty(BaseGood::kType)) * 65536 + good->getProperty(BaseGood::kId);
            auto it = entries.find(key);
            if (it == entries.end())
                entries.emplace(key, GoodsCountInfo(good, countOf(*good)));
            else
                it->second.count += countOf(*good);
        }
    }
    std::vector<GoodsCountInfo> out;
    out.reserve(entries.size());
    // The good in an entry is the first one found; its own kCount is just that stack, while the
    // sum is in the entry's count.
    for (auto& [key, entry] : entries) out.push_back(std::move(entry));
    return out;
}

std::vector<GoodsCountInfo> GoodPackage::getGoodsCountInfosByDetailType(int32_t kind, int32_t detailType) const {
    std::vector<GoodsCountInfo> out;
    for (GoodsCountInfo& entry : getGoodsCountInfos()) {
        // Soul scraps have no detail type: the kind decides first.
        if (entry.good->getProperty(BaseGood::kType) != kind) continue;
        // A good without a detail type matches only a request for -1.
        if (entry.good->getPropertyOr(BaseGood::kDetailType, -1) != detailType) continue;
        out.push_back(std::move(entry));
    }
    return out;
}

// The good need not be in the package: the answer carries the object passed in, with 0 when no
// equal good is held.
GoodsCountInfo GoodPackage::getGoodCountInfo(const std::shared_ptr<BaseGood>& good) const {
    int32_t total = 0;
    for (int32_t r = 0; r < getRowCount(); ++r)
        for (int32_t c = 0; c < getColumnCount(); ++c)
            if (const std::shared_ptr<BaseGood>& held = cell(r, c); held && held->isSameGood(*good))
                total += countOf(*held);
    return GoodsCountInfo(good, total);
}

bool GoodPackage::canAddGood(const std::shared_ptr<BaseGood>& good) const {
    const int32_t count = countOf(*good);
    if (getRowCount() <= 0) return count < 1;
    const int32_t limit = good->getEffectiveStackLimit();
    const int32_t columns = getColumnCount();
    const int32_t cells = std::min(getUnlockCellCount(), getCellCount());
    // Summed in 64 bits, as a large limit times many cells may exceed 32. With a limit of 20, an
    // empty cell gives 20 and a stack of 8 gives 12, so 30 units fit into 32; an overfull stack
    // adds 0 instead of reducing the room.
    int64_t room = 0;
    for (int32_t i = 0; i < cells; ++i) {
        const std::shared_ptr<BaseGood>& held = cell(i / columns, i % columns);
        if (!held)
            room += limit;
        else if (held->isSameGood(*good))
            room += std::max(0, held->getEffectiveStackLimit() - countOf(*held));
    }
    return room >= count;
}

engine::Vec2 GoodPackage::getFirstEmptyCell() const {
    // The stored counter spares the scan of a full package, so a counter that is too low would
    // hide empty cells.
    if (getEmptyCellCount() < 1) return kNoCell;
    const int32_t columns = getColumnCount();
    const int32_t cells = std::min(getUnlockCellCount(), getCellCount());
    for (int32_t i = 0; i < cells; ++i)
        if (!cell(i / columns, i % columns)) return engine::Vec2(float(i / columns), float(i % columns));
    return kNoCell;
}

// Locked cells are emptied as well, but the unlocked count stays, so every unlocked cell counts as
// empty afterwards.
void GoodPackage::clear() {
    for (int32_t r = 0; r < getRowCount(); ++r)
        for (int32_t c = 0; c < getColumnCount(); ++c) cell(r, c).reset();
    GoodsBias::set(emptyCellCount_, std::min(getUnlockCellCount(), getCellCount()));
}

}  // namespace tw
