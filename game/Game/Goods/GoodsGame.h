#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Component/Animation/AniPlayer.h"
#include "game/Game/GameData/Tables.h"

namespace tw {

class BaseGood;
class TWUILayer;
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

    // 1: packs are sold for ingots and shortages open the store's screens.
    virtual int32_t packMode() const = 0;
    // The start role a new game is fixed to; 100 when the player chooses.
    virtual int32_t fixedHeroRole() const = 0;
    // The icon of money kind 0 (copper) or 1 (ingots).
    virtual CompactFrameID moneyIcon(int32_t kind) const = 0;
    // Takes the price without a check (callers check first).
    virtual void spendMoney(const MoneyInfo& price) = 0;
    // A sure box with the good's icon; onSure runs when the player agrees.
    virtual void confirmWithGood(int32_t configString, const CompactFrameID& icon, int32_t count,
                                 std::function<void()> onSure) = 0;
    // A configuration string in a 400 x 200 box, the goods listed under it.
    virtual void showConfigMessage(int32_t configString, const std::vector<std::shared_ptr<BaseGood>>& goods) = 0;
    // Puts a made screen on the running scene's screen stack; false without
    // one.
    virtual bool pushScreen(TWUILayer* screen) = 0;
    // The level-up of a soul fighter the hero cannot pay: the box that
    // sells copper.
    virtual void offerSoulLevelUp(const std::shared_ptr<BaseGood>& fighter) = 0;
    // The soul fighter's object in a running level, when there is one,
    // shown (it fights) or hidden.
    virtual void showSoulObject(bool show) = 0;
    // A fight outside the dungeons (god fight, level challenge): its scene
    // and whether it counts as a challenge; then the loading screen.
    struct LevelStart {
        int32_t sceneID = 0;
        bool challenge = false;
    };
    virtual void startLevel(const LevelStart& start) = 0;

    // The game installed now; a fatal check when none is.
    static GoodsGame& get();
    // Null when none is (tools and data tests make goods without a game).
    static GoodsGame* current();
    static void install(GoodsGame* game);
};

}  // namespace tw
