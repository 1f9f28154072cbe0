/*
 * Holds the table of scene creators by state number and exchanges the running scene through it.
 * Start-up code fills the table and the two hooks. A switch then builds the new scene, runs the
 * store hook, records and tags the state, hands the scene to the director and tells the observer.
 * Table and hooks are function-local statics, built on first use, so setters may be called before
 * any manager instance exists.
 */
#include "game/Game/GameState/GameStateManager.h"

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "game/Base/exit/FatalCheck.h"

namespace tw {

namespace {

// In this order; a later entry of the same state would win the search.
std::array<GameStateManager::Entry, GameStateManager::kEntries>& table() {
    static std::array<GameStateManager::Entry, GameStateManager::kEntries> entries{{
        {GameStateManager::kDeveloperMenu, nullptr},
        {GameStateManager::kMainMenu, nullptr},
        {GameStateManager::kHeroSelect, nullptr},
        {GameStateManager::kLogin, nullptr},
        {GameStateManager::kLevelLoading, nullptr},
        {GameStateManager::kGameScene, nullptr},
        {GameStateManager::kPreLoad, nullptr},
        {GameStateManager::kSaveSlots, nullptr},
    }};
    return entries;
}

std::function<void()>& storeHeroStateHook() {
    static std::function<void()> hook;
    return hook;
}

void storeHeroStateOnLeave() {
    std::function<void()>& hook = storeHeroStateHook();
    // Calling an empty std::function throws, so an unlinked hook is reported by its name first.
    if (!hook)
        fatalCheckFailed("tw::GameManager::storeHeroStateOnLeave is linked", __FILE__, __LINE__,
                         "tw::GameManager::storeHeroStateOnLeave");
    hook();
}

std::function<void(int)>& switchObserver() {
    static std::function<void(int)> observer;
    return observer;
}

}  // namespace

void GameStateManager::setSwitchObserver(std::function<void(int)> observer) { switchObserver() = std::move(observer); }

// Replaces any earlier creator of the state. An empty one is accepted too, and then the next
// switch to that state fails the check for a scene.
bool GameStateManager::setCreator(int state, Creator creator) {
    for (Entry& entry : table()) {
        if (entry.state != state) continue;
        entry.creator = std::move(creator);
        return true;
    }
    return false;
}

void GameStateManager::setStoreHeroStateHook(std::function<void()> hook) { storeHeroStateHook() = std::move(hook); }

bool GameStateManager::setGameState(int state, bool runFirst, const Transition& transition) {
    engine::Scene* newScene = nullptr;
    // The whole table, every match built: the last one wins.
    for (const Entry& entry : table())
        if (entry.state == state && entry.creator) newScene = entry.creator();
    TW_CHECK(newScene);

    // Comes after the check, so a state without a scene is reported before any hero value is
    // stored or state_ changes.
    storeHeroStateOnLeave();
    state_ = state;
    newScene->setTag(state);
    engine::Director* director = engine::Director::getInstance();
    if (runFirst)
        director->runWithScene(newScene);
    else
        director->replaceScene(transition ? transition(newScene) : newScene);
    // Unlike the store hook, the observer is optional.
    if (switchObserver()) switchObserver()(state);
    return true;
}

}  // namespace tw
