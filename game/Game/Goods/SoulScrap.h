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

protected:
    SoulScrap(int32_t type, int32_t id);
    SoulScrap(int32_t type, int32_t id, const SavedRow& row);
};

}  // namespace tw
