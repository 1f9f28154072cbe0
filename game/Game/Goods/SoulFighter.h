#pragma once

#include "game/Game/Goods/BaseGood.h"

namespace tw {

// A companion soul fighter as a good: kind 11, a row of data table 11. It
// lives in the soul package and in the hero's worn map under slot 5 while
// it fights.
class SoulFighter : public BaseGood {
public:
    // Soul fighters sit in the hero's worn map under this slot.
    static constexpr int32_t kWornSlot = 5;
    static constexpr int32_t kCardIconAnimation = 7;

    static std::shared_ptr<BaseGood> create(int32_t type, int32_t id);
    static std::shared_ptr<BaseGood> create(int32_t type, int32_t id, const SavedRow& row);

    ~SoulFighter() override;
    std::shared_ptr<BaseGood> clone() const override;
    std::shared_ptr<BaseGood> cloneFull() const override;
    int32_t getType() const override { return eSoulFighter; }
    CompactFrameID getIcon() const override;
    std::string getWiki(int32_t detail) override;
    std::string getName() const override;
    std::string getDescription() const override;
    OperationFunction getOperationFunction(GoodOperationGUIType screen, GoodOperationType operation) override;
    void initProperties(int32_t type, int32_t id) override;

    // Makes this fighter the fighting one (the hero's slot 5) and refreshes
    // the hero.
    int32_t goToBattle();

    // Weighted sum of the statistics (the hero's own weights), stored in
    // property 67.
    int32_t computeFightValue();

    // Raises the level by up to ten levels (never beyond property 45), each
    // level growing its statistic; refreshes the hero when this one fights
    // and asks for a save. Always 0.
    int32_t addLevels(int32_t levels);
    static constexpr int32_t kMostLevelsAtOnce = 10;

protected:
    // One level up: the statistic of the growth slot (old level mod 8)
    // grows by the row's growth of that slot.
    void raiseOneLevel();

    SoulFighter(int32_t type, int32_t id);
    SoulFighter(int32_t type, int32_t id, const SavedRow& row);
};

}  // namespace tw
