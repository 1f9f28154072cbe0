#pragma once

#include <cstdint>

namespace tw {

// A grid of goods cells of which the first ones are unlocked. Built with the
// goods; this header declares what the game manager calls.
class GoodPackage {
public:
    int32_t getRowCount() const;
    int32_t getColumnCount() const;
    int32_t getUnlockCellCount() const;
    // Both cap the count at rows x columns.
    void setUnlockCellCount(int32_t count);
    void addUnlockCellCount(int32_t count);
};

}  // namespace tw
