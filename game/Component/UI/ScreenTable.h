#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/WeakRef.h"

namespace tw {

class SceneObject;
class TWUILayer;
class TWUIManageLayer;
struct GoodsCountInfo;
struct TranScript;

// The hooks one open screen gives the game while it is on the stage. The
// screen opens them when it enters and closes them when it leaves; only the
// screen that opened may close (during a scene transition the next scene's
// screen opens before the last one leaves), and a screen freed without
// closing counts as closed.
template <typename Hooks>
class OpenScreen {
public:
    void open(engine::Ref* screen, Hooks hooks) {
        screen_ = screen;
        hooks_ = std::move(hooks);
    }
    void close(engine::Ref* screen) {
        if (screen_.get() != screen) return;
        screen_.reset();
        hooks_ = Hooks();
    }
    bool isOpen() const { return screen_.get() != nullptr; }
    const Hooks& hooks() const { return hooks_; }

private:
    engine::WeakRef<engine::Ref> screen_;
    Hooks hooks_{};
};

// The hub (tag 6) while the game is in the town.
struct HubHooks {
    // Unfolds the growth-button bar when it is folded.
    std::function<void()> unfoldFunctionButtons;
    // The reward and skill highlights; showing one unfolds the bar first.
    std::function<void(bool)> setAwardLightVisible;
    std::function<void(bool)> setSkillLight;
    // The player's joystick-follow option, applied to the hub's stick at once.
    std::function<void(bool)> setJoyStickFollow;
};

// The fight HUD (tag 1) while a level runs.
struct HudHooks {
    // The monster whose head icon and HP the HUD shows (a boss, or the last
    // one the hero hit).
    std::function<void(SceneObject*)> setBossObject;
    // The full-bag mark on the HUD's package buttons.
    std::function<void(bool)> setPackageVisible;
    // The three skill highlights.
    std::function<void(bool)> setSkillLight;
    std::function<void(bool)> setExitButtonVisible;
};

// How the game logic (game/Game: the game manager, the level flow, map
// objects, goods and pay code) reaches the screens a player sees, which live
// above it in game/Screens:
// - creators, set once at launch by registerScreens(): each makes its screen
//   (autoreleased, not yet on the stage) with what the caller has, and the
//   caller puts it on the screen stack or the running scene;
// - the hooks of open screens (the hub, the HUD and the screens a purchase
//   or the goods reach into), set by each screen while it is on the stage.
// A creator nobody registered stops the program naming its screen; so does
// an open screen's hook it left empty. A closed screen's hook does nothing.
// Tests install recording fakes.
struct ScreenTable {
    using Entries = std::shared_ptr<std::vector<TranScript>>;

    // ---- creators ----
    // The level's settlement (stars, combo, reward boxes); the end-of-level
    // effect ends with it.
    std::function<TWUILayer*()> settlement;
    // The finish screen of a completed mission (its rewards).
    std::function<TWUILayer*(int32_t missionID)> finish;
    // The level's timer ran out in a normal level.
    std::function<TWUILayer*()> timeModeFail;
    // The revive offer: the hero died, or the purchase of a revive was
    // cancelled during a level.
    std::function<TWUILayer*()> revive;
    // The newbie-gift screen: its first top-up variant is the offer (the
    // hero died, or offer kind 1); the hub opens the plain one.
    std::function<TWUILayer*(bool firstTopUp)> newbieGift;
    // The first-purchase gift (offer kind 0, a story script, a gate that
    // offers it).
    std::function<TWUILayer*()> firstGift;
    // The relic pack of offer kind 2, 3 or 4.
    std::function<TWUILayer*(int32_t kind)> relicPack;
    // The props pack (offer kind 5; copper short in the ingot pack mode);
    // it reads its record from the goods manager.
    std::function<TWUILayer*()> propsPack;
    // The recharge gift (offer kind 6), put on the running scene.
    std::function<TWUILayer*()> rechargeGift;
    // The store, after an offer whose pending action opens it.
    std::function<TWUILayer*()> store;
    // The hub's power-up screen, asked for on the frame before.
    std::function<TWUILayer*()> powerUpHub;
    // The dungeon selection of a gate on the world map, with its two entry
    // lists (shared with the gate, not copied).
    std::function<TWUILayer*(Entries first, Entries second)> dungeonSelect;
    // The demon tower a tower map item opens: the entry item and count and
    // the tower's scene.
    std::function<TWUILayer*(const GoodsCountInfo& entryItem, int32_t sceneID)> demonTower;
    // The revive offer's price starts again (a dungeon, tower, god fight or
    // level challenge is entered); the price is the revive screen's.
    std::function<void()> resetRevivePrice;
    // The screens the hub, the HUD and the world map open from their buttons
    // (each pushed on the game manager's stack by the opener).
    std::function<TWUILayer*()> bag;               // tw::GUIparcelLayer
    std::function<TWUILayer*()> skills;            // tw::GUIskillLayer
    std::function<TWUILayer*()> soulCardScreen;    // tw::GUIsoulLayer
    std::function<TWUILayer*()> strengthen;        // tw::GUIintencifyLayer
    std::function<TWUILayer*()> inlay;             // tw::GUIinlayLayer
    std::function<TWUILayer*()> refine;            // tw::GUIRefineLayer
    std::function<TWUILayer*()> storage;           // tw::GUIstorageLayer
    std::function<TWUILayer*()> unlimitedPackage;  // tw::GUInoLimitPackageLayer
    std::function<TWUILayer*()> outfit;            // tw::GUIOutfitLayer
    std::function<TWUILayer*()> godFight;          // tw::GUIgodFightLayer
    // The quit confirmation box of the shell's exit (the menus' back key);
    // the shell sets it at launch.
    std::function<void()> exitBox;

    // ---- open screens ----
    OpenScreen<HubHooks> hub;
    OpenScreen<HudHooks> hud;
    // Each enters the entry whose offer was just bought or declined.
    OpenScreen<std::function<void()>> dungeonSelectRetry;
    OpenScreen<std::function<void()>> demonTowerRetry;
    OpenScreen<std::function<void()>> godFightRetry;
    // The soul card screen shows card n (1-based): a soul fighter just
    // gained.
    OpenScreen<std::function<void(int32_t card)>> soulCards;
    // The first-purchase gift closes: its pack was bought.
    OpenScreen<std::function<void()>> firstGiftBought;
    // The soul fighter details: the level-up bought with money.
    OpenScreen<std::function<void()>> soulLevelUpBought;
    // The save-slot screen unlocks the slots a purchase (or a restore) paid.
    OpenScreen<std::function<void()>> slotsBought;
};

// The game's table; registerScreens() fills the creators. A test replaces
// the whole table (and puts an empty one back).
ScreenTable& screenTable();

// The calls, each naming its screen in a fatal check when it is missing.
namespace screen {
// Puts a made screen on the stack as its top screen; false without a stack
// or a screen.
bool push(TWUIManageLayer* stack, TWUILayer* screen);

TWUILayer* settlement();
TWUILayer* finish(int32_t missionID);
TWUILayer* timeModeFail();
TWUILayer* revive();
TWUILayer* newbieGift(bool firstTopUp);
TWUILayer* firstGift();
TWUILayer* relicPack(int32_t kind);
TWUILayer* propsPack();
TWUILayer* rechargeGift();
TWUILayer* store();
TWUILayer* powerUpHub();
TWUILayer* dungeonSelect(ScreenTable::Entries first, ScreenTable::Entries second);
TWUILayer* demonTower(const GoodsCountInfo& entryItem, int32_t sceneID);
TWUILayer* bag();
TWUILayer* skills();
TWUILayer* soulCardScreen();
TWUILayer* strengthen();
TWUILayer* inlay();
TWUILayer* refine();
TWUILayer* storage();
TWUILayer* unlimitedPackage();
TWUILayer* outfit();
TWUILayer* godFight();
void resetRevivePrice();
void exitBox();

// False, and nothing done, when that screen is not open.
bool unfoldHubButtons();
bool setHubAwardLight(bool visible);
bool setHubSkillLight(bool visible);
bool setHubJoyStickFollow(bool follow);
bool setHudBoss(SceneObject* boss);
bool setHudPackageVisible(bool visible);
bool setHudSkillLight(bool visible);
bool setHudExitButtonVisible(bool visible);
bool retryDungeonEntry();
bool retryDemonTower();
bool retryGodFight();
bool selectSoulCard(int32_t card);
bool firstGiftBought();
bool soulLevelUpBought();
bool slotsBought();
}  // namespace screen

}  // namespace tw
