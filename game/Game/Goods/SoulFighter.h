#pragma once

#include "game/Game/Goods/BaseGood.h"

namespace tw {

class SoulSkill;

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
    // Only the storage screens offer anything: the soul screens act on
    // fighters directly.
    std::vector<GoodOperationType> getOperationTypes(GoodOperationGUIType screen) override;
    std::shared_ptr<BaseGood> clone() const override;
    std::shared_ptr<BaseGood> cloneFull() const override;
    int32_t getType() const override { return eSoulFighter; }
    CompactFrameID getIcon() const override;
    std::string getWiki(int32_t detail) override;
    std::string getName() const override;
    std::string getDescription() const override;
    OperationFunction getOperationFunction(GoodOperationGUIType screen, GoodOperationType operation) override;
    void initProperties(int32_t type, int32_t id) override;

    // Rich-text markup of an evolution stage; above the last stage a fixed
    // text.
    virtual std::string getStageWiki(int32_t stage);
    // {1, 7, second value of column 38}: the card on the soul screens.
    virtual CompactFrameID getCardIcon() const;
    // {0, column 37}: the fighter's figure.
    virtual CompactFrameID getFigureAnimation() const;
    float getPropertyAsFloat(int32_t key) const { return static_cast<float>(getProperty(key)); }

    // Makes this fighter the fighting one (the hero's slot 5), refreshes
    // the hero and shows its soul object in a level. Always 0.
    int32_t goToBattle();
    // Empties the hero's slot 5 and hides the soul object. Always 0.
    int32_t leaveBattle();

    // 0 when the fighter rose one level for its copper, 1 otherwise: at the
    // maximum level message 24; short of copper the props pack (pack mode
    // 1) or the box that sells copper.
    int32_t levelUp();
    // The price of the next evolution step; kind -1 past the last step.
    MoneyInfo getEvolutionCost() const;
    // The material (the fighter's scrap) and the count the next step needs.
    GoodsCountInfo getEvolutionMaterial() const;
    // 0 on success, else 1: message 25 at the last stage, 22 / 13 for the
    // money missing, 26 for too little material; a price of another kind
    // refuses silently. Nothing is paid unless money and material suffice.
    int32_t evolve();

    // Its soul skill number index; empty past the list or for an entry of
    // -1.
    std::shared_ptr<SoulSkill> getSkill(unsigned index) const;
    // Property 49 from stage 3 on, else 0.
    int32_t getExtendSoulTime() const;
    bool isStartCharged() const { return startCharged_; }
    bool isEndure() const { return endure_; }
    // The damage-up and damage-down percentages by evolution stage.
    const std::vector<int32_t>& getDamageUps() const { return damageUp_; }
    const std::vector<int32_t>& getDamageDowns() const { return damageDown_; }

    // True for the fighter in battle.
    bool fighting_ = false;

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

private:
    bool startCharged_ = false;
    bool endure_ = false;
    std::vector<int32_t> damageUp_;
    std::vector<int32_t> damageDown_;
    std::vector<int32_t> skillIds_;
    // Built from the row with the fighter (a clone builds its own).
    std::vector<std::shared_ptr<SoulSkill>> skills_;
};

}  // namespace tw
