#pragma once

#include "game/Game/Goods/BaseGood.h"

namespace tw {

// Scraps that compose into a soul fighter: kind 14, a row of data table 14.
// They stack in the item bag.
class SoulScrap : public BaseGood {
public:
    static std::shared_ptr<BaseGood> create(int32_t type, int32_t id);
    static std::shared_ptr<BaseGood> create(int32_t type, int32_t id, const SavedRow& row);

    ~SoulScrap() override;
    std::vector<GoodOperationType> getOperationTypes(GoodOperationGUIType screen) override;
    std::shared_ptr<BaseGood> clone() const override;
    std::shared_ptr<BaseGood> cloneFull() const override;
    int32_t getType() const override { return eSoulScrap; }
    // The card icon of its fighter.
    CompactFrameID getIcon() const override;
    std::string getWiki(int32_t detail) override;
    std::string getName() const override;
    // The description of its fighter.
    std::string getDescription() const override;
    OperationFunction getOperationFunction(GoodOperationGUIType screen, GoodOperationType operation) override;
    void initProperties(int32_t type, int32_t id) override;

    // The row of data table 11 this scrap composes into.
    int32_t getFighterId() const;
    // The card icon and the figure of its fighter.
    CompactFrameID getCardIcon() const { return getIcon(); }
    CompactFrameID getFigureAnimation() const;

    // Property 50 scraps of the item bag become a fighter: 0; 1 with
    // message 26 when too few are held; 7 (message 7) when the soul
    // package has no room. The scraps go only once the fighter is placed.
    int32_t compose();
    // Ingots (column 74 of the fighter's row) that buy the fighter.
    MoneyInfo getBuyFighterCost() const;
    // 0 bought; 1 with message 22 / 13 and the amount missing, or silently
    // for a price of another kind; 7 when the soul package has no room.
    // The money goes only once the fighter is placed; scraps are kept.
    int32_t buyFighter();

protected:
    SoulScrap(int32_t type, int32_t id);
    SoulScrap(int32_t type, int32_t id, const SavedRow& row);
};

}  // namespace tw
