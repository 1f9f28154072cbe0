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

    // The sundry goods a strengthen step consumes and dismantling gives.
    static constexpr int32_t kStrengthenMaterials[3] = {3, 4, 5};
    // The sundry good refining consumes.
    static constexpr int32_t kRefineMaterial = 9;
    // The colour the refine screen shows rare attribute names in.
    static constexpr int32_t kRareNameColour = 0xfcff00;
    // The configuration string a refine with nothing to draw shows.
    static constexpr int32_t kNothingToRefineText = 138;

    // The preview of the next strengthen step: the three materials (each
    // empty when the step needs none of it), how many it needs and how many
    // the hero holds, its copper; at the highest level only the flag is set.
    struct StrengthenInfo {
        std::shared_ptr<BaseGood> material[3];
        int32_t need[3] = {0, 0, 0};
        int32_t held[3] = {0, 0, 0};
        int32_t copper = 0;
        bool atMaximum = false;
    };

    // The inlay screen's preview: the price of inlaying the chosen gem now
    // (0 without a gem or an empty open slot), and per slot 1 to 4 its gem
    // and state (0 empty, 1 filled, 2 locked).
    enum InlaySlotState : int32_t { kSlotEmpty = 0, kSlotFilled = 1, kSlotLocked = 2 };
    struct InlayInfo {
        int32_t copper = 0;
        std::shared_ptr<BaseGood> gem[4];
        int32_t state[4] = {0, 0, 0, 0};
    };

    // The refine screen's preview: the first four rare attributes' names
    // and prices, the names a refine can draw, the material, how much of it
    // the hero holds and one refine needs, and the names' colour.
    struct RefineInfo {
        std::string names[4];
        int32_t price[4] = {0, 0, 0, 0};
        std::vector<std::string> candidates;
        std::shared_ptr<BaseGood> material;
        int32_t held = 0;
        int32_t need = 0;
        int32_t colour = kRareNameColour;
    };
    // A rare attribute a refine can draw: its table-5 row and weight.
    struct RefineCandidate {
        int32_t row;
        int32_t weight;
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

    // ---- strengthening and dismantling ----
    // Copper of the next step; 0 at the highest level.
    int32_t getStrengthenCostMoney();
    // Also drops the goods manager's strengthen material once none of it is
    // held.
    StrengthenInfo getStrengthenInfo();
    // One step paid with copper, the materials and the extra material (the
    // goods manager's selection): 15 to 18 for grades 0 to 3; 12 at the
    // highest level, 13 copper short, 14 materials short (nothing spent).
    int32_t strengthen(const std::shared_ptr<BaseGood>& material);
    // Whether the piece's level has a cell to dismantle by (its level below
    // the levels strengthening knows).
    bool canResolve() const;
    // Empty (and fee 0) for a piece that cannot be dismantled.
    ResolveInfo getResolveInfo();
    // Dismantles a piece that is in its package and not worn: it leaves
    // the package and the materials arrive (0). 13 copper short; 1 with
    // nothing given or taken for a worn or stale piece, or one that cannot
    // be dismantled.
    int32_t resolve();

    // ---- inlaying and refining ----
    // Also keeps the goods manager's four inlay slot goods.
    InlayInfo getInlayInfo();
    // The goods manager's chosen gem into the first empty open slot: 0; 19
    // no gem chosen or held, 13 copper short, 20 no empty open slot.
    int32_t inlay();
    RefineInfo getRefineInfo();
    // The rare attributes a refine can draw, in the row list's order.
    std::vector<RefineCandidate> getRefineCandidates() const;
    // Replaces the rare attribute the goods manager's index names by a
    // weighted draw: 0; 11 no valid index, 21 material short, 13 copper
    // short, 1 nothing to draw (a message); nothing is spent on a refusal.
    int32_t Refine();

    // ---- the growth screens' texts ----
    // The strengthen screen's text: the attribute the next step raises and
    // the range of its gain, or the highest-level message.
    std::string getStrengthenWiki();
    // The inlay screen's text: the inlaid gems' lines, then the chosen gem's.
    std::string getInlayWiki();
    // One gem's line in the given colour, without its line end; empty for
    // no gem.
    std::string getGemWiki(const std::shared_ptr<BaseGood>& gem, int32_t colour);

    const std::vector<StrengthenQuality>& getStrengthenQualities() const { return strengthenQualities_; }
    // The rare attributes' rows, in pool blocks: every dropped piece draws its own.
    using RareList = std::vector<int32_t, PooledAllocator<int32_t>>;
    const RareList& getRareAttributes() const { return rareAttributes_; }

protected:
    // The table-16 row of the step from the current level; a fatal check
    // naming the operation when the level has no table-15 cell.
    int32_t strengthenStepRow(const char* operation) const;
    // Level steps of the hero level needed (property 12): at least 1.
    int32_t levelSteps() const;

    Equipment(int32_t type, int32_t id);
    Equipment(int32_t type, int32_t id, const SavedRow& row);
    // The properties from the data row with the given presets.
    void initFromRow(int32_t type, int32_t id, const Presets& presets);

    std::vector<StrengthenQuality> strengthenQualities_;
    RareList rareAttributes_;
};

}  // namespace tw
