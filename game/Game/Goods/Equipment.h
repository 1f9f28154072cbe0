#pragma once

#include <array>

#include "game/Game/Goods/BaseGood.h"

namespace tw {

// The weapon and armour pieces the hero wears, one per detail type: goods
// of kind 2, rows of data table 2. At creation the nine attributes are
// rolled between bounds of the row, rare attributes are drawn by weight
// from candidates listed with the row, and gem slots may open at random.
class Equipment : public BaseGood {
public:
    // A strengthen step's grade, 0 to 3.
    using StrengthenQuality = int32_t;

    // The equipment creation presets a story script may set (in force at 1
    // or more).
    struct Presets {
        int32_t strengthenLevel = 0;
        int32_t gradeCode = 0;  // 1 to 4 give grades 3, 2, 1, 0
        int32_t gemSlots = 0;
        int32_t rareCount = 0;
    };
    // The game manager's presets.
    static Presets currentPresets();
    // The grade a preset grade code stands for.
    static StrengthenQuality gradeOfPresetCode(int32_t code);

    // The dismantling preview: sundry goods 3, 4 and 5 carrying in property
    // 6 the count dismantling gives (each empty below 1), and the fee.
    struct ResolveInfo {
        std::shared_ptr<BaseGood> materials[3];
        int32_t fee = 0;
    };

    // A new piece: properties from the row, then rare attributes drawn.
    static std::shared_ptr<BaseGood> create(int32_t type, int32_t id);
    // A piece read back from a save: no rare attributes are drawn.
    static std::shared_ptr<BaseGood> create(int32_t type, int32_t id, const SavedRow& row);

    // ---- virtual operations ----
    std::vector<GoodOperationType> getOperationTypes(GoodOperationGUIType screen) override;
    ~Equipment() override;
    // The properties, then the strengthen grades under 0x1000000 | i and the
    // rare attributes under 0x2000000 | i.
    void save(KVStorage2D& table, unsigned row) const override;
    // A fresh piece with every stored property, both lists copied, and the
    // worn and storage flags cleared.
    std::shared_ptr<BaseGood> clone() const override;
    // As clone, with the copy's rare attributes drawn anew.
    std::shared_ptr<BaseGood> cloneFull() const override;
    int32_t getType() const override { return eEquipment; }
    CompactFrameID getIcon() const override;
    std::string getWiki(int32_t detail) override;
    // Column 0, then " +" and the number of strengthen steps when there are
    // any.
    std::string getName() const override;
    std::string getDescription() const override;
    OperationFunction getOperationFunction(GoodOperationGUIType screen, GoodOperationType operation) override;
    void initProperties(int32_t type, int32_t id) override;
    void loadProperties(int32_t type, int32_t id, const SavedRow& row) override;

    // Appends rare attributes drawn by weight from the row's candidates.
    void drawRareAttributes(int32_t type, int32_t id);
    // Stores the fight value in property 67 and answers it.
    int32_t computeFightValue();
    // Sums of the inlaid gems' bonuses: HP, attack, defence, hit, dodge,
    // critical.
    std::array<int32_t, 6> getInlayAttributes() const;

    // Whether the hero's worn map holds this piece under its detail type;
    // whether it holds another piece there.
    bool isEquipped() const;
    bool isOtherEquipped() const;
    // Puts the piece on, or takes it off when it is worn; 0 done, 4 hero
    // level too low, 5 wrong hero.
    int32_t doEquipOperation();
    // The information text of the piece worn in this slot (for a side by
    // side look); empty when none is worn there or it is this piece.
    std::string getEquippedCompareWiki();

    // ---- information text pieces ----
    std::string getHeroRoleText() const;
    std::string getDetailTypeText() const;
    // The compare markup of one property against another piece (empty for
    // none); scale 1, 10 or 100 divides the difference.
    std::string getCompareText(const std::shared_ptr<BaseGood>& other, int32_t key, int32_t scale) const;

    // ---- strengthening, dismantling, inlaying and refining ----
    ResolveInfo getResolveInfo();
    int32_t strengthen(const std::shared_ptr<BaseGood>& material);
    int32_t inlay();
    int32_t Refine();

    const std::vector<StrengthenQuality>& getStrengthenQualities() const { return strengthenQualities_; }
    const std::vector<int32_t>& getRareAttributes() const { return rareAttributes_; }

protected:
    Equipment(int32_t type, int32_t id);
    Equipment(int32_t type, int32_t id, const SavedRow& row);
    // The properties from the data row with the given presets.
    void initFromRow(int32_t type, int32_t id, const Presets& presets);

    std::vector<StrengthenQuality> strengthenQualities_;
    std::vector<int32_t> rareAttributes_;
};

}  // namespace tw
