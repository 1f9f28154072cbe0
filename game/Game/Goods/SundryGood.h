#pragma once

#include "game/Game/Goods/BaseGood.h"

namespace tw {

// Consumables, materials, gems and the currency goods (copper, ingots,
// experience): goods of kind 1, rows of data table 1.
class SundryGood : public BaseGood {
public:
    // Detail types the goods code acts on.
    enum DetailType : int32_t {
        eComposeMaterial = 1,
        eInlayGem = 1,  // the gems the inlay screen offers
        eTalisman = 5,
        eRefineMaterial = 6,
        eCopper = 7,
        eIngots = 8,
        eExperience = 10,
    };

    static std::shared_ptr<BaseGood> create(int32_t type, int32_t id);
    static std::shared_ptr<BaseGood> create(int32_t type, int32_t id, const SavedRow& row);

    ~SundryGood() override;
    std::vector<GoodOperationType> getOperationTypes(GoodOperationGUIType screen) override;
    std::shared_ptr<BaseGood> clone() const override;
    std::shared_ptr<BaseGood> cloneFull() const override;
    int32_t getType() const override { return eSundry; }
    CompactFrameID getIcon() const override;
    std::string getWiki(int32_t detail) override;
    std::string getName() const override;
    std::string getDescription() const override;
    OperationFunction getOperationFunction(GoodOperationGUIType screen, GoodOperationType operation) override;
    void initProperties(int32_t type, int32_t id) override;

    // A sundry good of detail type 7, 8 or 10: never stored, it becomes
    // copper, ingots or experience.
    bool isCurrency() const;

    // What composing this good takes and gives.
    struct ComposeInfo {
        std::shared_ptr<BaseGood> material;  // this good
        std::shared_ptr<BaseGood> result;
        int32_t copper = 0;
        int32_t ingots = 0;
        int32_t need = 0;   // materials one compose takes
        int32_t owned = 0;  // in this good's package
    };
    // Whether the row names a result (column 26 both 0 or more).
    bool hasRecipe() const;
    // A fatal check for a good without a recipe.
    ComposeInfo getComposeInfo();
    // 0 composed; 13 / 22 short of copper / ingots (message with the amount
    // missing), 30 too few materials. The result is placed first (overflow
    // into the unlimited storage); materials and prices go only once it is.
    int32_t compose();

protected:
    SundryGood(int32_t type, int32_t id);
    SundryGood(int32_t type, int32_t id, const SavedRow& row);
};

}  // namespace tw
