#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Game/GameData/Tables.h"

namespace tw {

class BaseGood;
struct MoneyInfo;

// What the goods ask of the game that holds them: hero values, the worn
// goods, messages, the save request and the running game's switches. The
// game manager installs itself for its lifetime; the goods never include
// it (it includes them).
class GoodsGame {
public:
    // Hero values the goods read or change (role, level, experience, money,
    // bag cells).
    using HeroValue = heroinfo::Key;
    using enum heroinfo::Key;
    // The equipment creation presets of the story scripts.
    enum Preset : int32_t { kStrengthenLevel = 0, kGradeCode = 1, kGemSlots = 2, kRareCount = 3 };

    virtual ~GoodsGame() = default;

    // -1 for a value never written.
    virtual int32_t heroValue(HeroValue key) const = 0;
    // With notify: copper and ingots play the money sound and ask for a save.
    virtual void changeHeroValue(HeroValue key, int32_t delta) = 0;
    // False, with message 13 or 22 and the amount missing, when short.
    virtual bool checkMoneyEnough(const MoneyInfo& price) = 0;
    // The bags' unlocked cells into hero values 30 and 31.
    virtual void syncUnlockedCellCounts() = 0;
    virtual void requestSave() = 0;
    virtual void showMessage(int32_t code, int32_t amount) = 0;
    virtual bool isAutoUseGoods() const = 0;
    virtual bool isInLevel() const = 0;
    virtual int32_t preset(Preset which) const = 0;

    // The hero's worn goods by slot (an equipment's detail type; 5 the soul
    // fighter).
    virtual std::shared_ptr<BaseGood> wornGood(int32_t slot) const = 0;
    // An empty pointer clears the slot.
    virtual void setWornGood(int32_t slot, std::shared_ptr<BaseGood> good) = 0;
    // Every worn good in slot order.
    virtual std::vector<std::shared_ptr<BaseGood>> wornGoods() const = 0;

    // The hero object of the running level, when there is one: experience
    // gained, a figure part's image (0 restores the part's own), and the
    // refresh after its equipment changed.
    virtual void heroGainsExperience(int32_t amount) = 0;
    virtual void setHeroPartImage(int32_t partSlot, int32_t image) = 0;
    virtual void refreshHeroAfterEquip() = 0;

    // The game installed now; a fatal check when none is.
    static GoodsGame& get();
    // Null when none is (tools and data tests make goods without a game).
    static GoodsGame* current();
    static void install(GoodsGame* game);
};

}  // namespace tw
