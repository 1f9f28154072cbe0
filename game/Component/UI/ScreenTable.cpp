/*
 * Lets game code open screens and reach open ones through a table of callables, without including
 * the screens' own headers. Functions that create a screen need their entry to be registered, and
 * an empty one ends in a fatal check. Functions that talk to an open screen return false when it
 * is closed, so callers can use them at any time after checking nothing first. An open screen with
 * an empty hook is again a fatal check.
 */
#include "game/Component/UI/ScreenTable.h"

#include <string>

#include "game/Base/exit/FatalCheck.h"
#include "game/Component/UI/UIManageLayer.h"

namespace tw {

// The table is built on the first call, so code that registers screens during static
// initialisation can use it whatever the order of the source files.
ScreenTable& screenTable() {
    static ScreenTable table;
    return table;
}

namespace {

ScreenTable& table() { return screenTable(); }

// Returns the callable itself, not its result, which is why the callers below add a second pair of
// brackets with the arguments. The line is passed in so that the failure names the caller's line
// and not this one. An empty finish entry, for example, reports "tw::GUIfinishLayer is registered
// by tw::registerScreens".
template <typename F>
const F& registered(const F& f, const char* screen, int line) {
    if (!f) {
        const std::string what = std::string(screen) + " is registered by tw::registerScreens";
        fatalCheckFailed(what.c_str(), __FILE__, line, screen);
    }
    return f;
}

// An open screen left the hook it was asked for empty.
[[noreturn]] void hookMissing(const char* name, int line) {
    // The function is declared noreturn, so fatalCheckFailed must not come back; ifOpen relies on
    // this and calls the hook straight after its test.
    const std::string what = std::string("the open screen gives ") + name;
    fatalCheckFailed(what.c_str(), __FILE__, line, name);
}

// Calls the open screen's hook; false when that screen is not open.
template <typename Hooks, typename F, typename... Args>
bool ifOpen(const OpenScreen<Hooks>& open, F Hooks::*hook, const char* name, int line, Args&&... args) {
    // Being closed is a normal answer and is tested before the hooks are touched.
    // setHubSkillLight(true) with no hub open returns false and calls nothing.
    if (!open.isOpen()) return false;
    const F& f = open.hooks().*hook;
    if (!f) hookMissing(name, line);
    f(std::forward<Args>(args)...);
    return true;
}

// This form is for screens whose whole hook is one callable, not a struct of them. The second
// argument selects the overload: a member pointer fits only the one above, a name only this one.
template <typename F, typename... Args>
bool ifOpen(const OpenScreen<F>& open, const char* name, int line, Args&&... args) {
    if (!open.isOpen()) return false;
    if (!open.hooks()) hookMissing(name, line);
    open.hooks()(std::forward<Args>(args)...);
    return true;
}

}  // namespace

namespace screen {

// The layer is added to the stack before it is shown. A null stack or screen gives false and
// leaves the stack alone, so the result of a function below can be passed straight in.
bool push(TWUIManageLayer* stack, TWUILayer* screen) {
    if (!stack || !screen) return false;
    stack->addUILayer(screen);
    stack->showUILayer(screen);
    return true;
}

// The functions from here to outfit and godFight only hand back the layer that the registered
// callable returns; showing it is a separate step, done with push.
TWUILayer* settlement() { return registered(table().settlement, "tw::GUIstatementLayer", __LINE__)(); }
TWUILayer* finish(int32_t missionID) { return registered(table().finish, "tw::GUIfinishLayer", __LINE__)(missionID); }
TWUILayer* timeModeFail() { return registered(table().timeModeFail, "tw::GUItimeModeFail", __LINE__)(); }
TWUILayer* revive() { return registered(table().revive, "tw::GUIreliveLayer", __LINE__)(); }
TWUILayer* newbieGift(bool firstTopUp) {
    return registered(table().newbieGift, "tw::GUInewbieGift", __LINE__)(firstTopUp);
}
TWUILayer* firstGift() { return registered(table().firstGift, "tw::GUIfirstGift", __LINE__)(); }
TWUILayer* relicPack(int32_t kind) { return registered(table().relicPack, "tw::GUIrelicLayer", __LINE__)(kind); }
TWUILayer* propsPack() { return registered(table().propsPack, "tw::GUIpropLayer", __LINE__)(); }
TWUILayer* rechargeGift() { return registered(table().rechargeGift, "tw::GUIChongZhiHaoLiLayer", __LINE__)(); }
TWUILayer* store() { return registered(table().store, "tw::GUIstoreLayer", __LINE__)(); }
TWUILayer* powerUpHub() { return registered(table().powerUpHub, "tw::GUIfightValUpLayer", __LINE__)(); }
TWUILayer* dungeonSelect(ScreenTable::Entries first, ScreenTable::Entries second) {
    // Both lists arrive by value and are moved on, so a caller that passes temporaries pays for no
    // extra copy here.
    return registered(table().dungeonSelect, "tw::GUIFuBenLayer", __LINE__)(std::move(first), std::move(second));
}
TWUILayer* demonTower(const GoodsCountInfo& entryItem, int32_t sceneID) {
    return registered(table().demonTower, "tw::GUItownDemonTower", __LINE__)(entryItem, sceneID);
}
TWUILayer* bag() { return registered(table().bag, "tw::GUIparcelLayer", __LINE__)(); }
TWUILayer* skills() { return registered(table().skills, "tw::GUIskillLayer", __LINE__)(); }
TWUILayer* soulCardScreen() { return registered(table().soulCardScreen, "tw::GUIsoulLayer", __LINE__)(); }
TWUILayer* strengthen() { return registered(table().strengthen, "tw::GUIintencifyLayer", __LINE__)(); }
TWUILayer* inlay() { return registered(table().inlay, "tw::GUIinlayLayer", __LINE__)(); }
TWUILayer* refine() { return registered(table().refine, "tw::GUIRefineLayer", __LINE__)(); }
TWUILayer* storage() { return registered(table().storage, "tw::GUIstorageLayer", __LINE__)(); }
TWUILayer* unlimitedPackage() {
    return registered(table().unlimitedPackage, "tw::GUInoLimitPackageLayer", __LINE__)();
}
TWUILayer* outfit() { return registered(table().outfit, "tw::GUIOutfitLayer", __LINE__)(); }
TWUILayer* godFight() { return registered(table().godFight, "tw::GUIgodFightLayer", __LINE__)(); }
// This entry and the next return no layer, but they must be registered like the screens.
void exitBox() { registered(table().exitBox, "tw::AppExit::exitBox", __LINE__)(); }
void resetRevivePrice() { registered(table().resetRevivePrice, "tw::GUIreliveLayer::resetRelivePrice", __LINE__)(); }

// For this and the functions below, true means that the open screen's hook was called, not that
// the hook achieved something.
bool unfoldHubButtons() {
    return ifOpen(table().hub, &HubHooks::unfoldFunctionButtons, "tw::MainCityLayer::unfoldFunctionButtons", __LINE__);
}
bool setHubAwardLight(bool visible) {
    return ifOpen(table().hub, &HubHooks::setAwardLightVisible, "tw::MainCityLayer::setAwardLightVisible", __LINE__,
                  visible);
}
bool setHubSkillLight(bool visible) {
    return ifOpen(table().hub, &HubHooks::setSkillLight, "tw::MainCityLayer::setSkillLight", __LINE__, visible);
}
bool setHubJoyStickFollow(bool follow) {
    return ifOpen(table().hub, &HubHooks::setJoyStickFollow, "tw::MainCityLayer joystick follow", __LINE__, follow);
}
bool setHudBoss(SceneObject* boss) {
    return ifOpen(table().hud, &HudHooks::setBossObject, "tw::GUIfightLayer::setBossObject", __LINE__, boss);
}
bool setHudPackageVisible(bool visible) {
    return ifOpen(table().hud, &HudHooks::setPackageVisible, "tw::GUIfightLayer::setPackagetVisibel", __LINE__,
                  visible);
}
bool setHudSkillLight(bool visible) {
    return ifOpen(table().hud, &HudHooks::setSkillLight, "tw::GUIfightLayer skill highlights", __LINE__, visible);
}
bool setHudExitButtonVisible(bool visible) {
    return ifOpen(table().hud, &HudHooks::setExitButtonVisible, "tw::GUIfightLayer exit button", __LINE__, visible);
}
// The retry functions act only on a screen that is still open; false tells the caller that nothing
// was tried again.
bool retryDungeonEntry() {
    return ifOpen(table().dungeonSelectRetry, "tw::GUIFuBenLayer::refreshCurrentEntry", __LINE__);
}
bool retryDemonTower() { return ifOpen(table().demonTowerRetry, "tw::GUItownDemonTower::enterDemonTower", __LINE__); }
bool retryGodFight() { return ifOpen(table().godFightRetry, "tw::GodFightInfo::startFight", __LINE__); }
// The card number is passed on unchecked, so its valid range is a matter for the hook.
bool selectSoulCard(int32_t card) {
    return ifOpen(table().soulCards, "tw::GUIsoulLayer selected card", __LINE__, card);
}
bool firstGiftBought() { return ifOpen(table().firstGiftBought, "tw::GUIfirstGift close", __LINE__); }
bool soulLevelUpBought() {
    return ifOpen(table().soulLevelUpBought, "tw::IntroduceLayer::onSoulLevelUpBought", __LINE__);
}
bool slotsBought() { return ifOpen(table().slotsBought, "tw::GameOnfileLayer::unlockRestoredSlots", __LINE__); }

}  // namespace screen
}  // namespace tw
