/*
 * Holds the UI animation lists of the front scenes and the loading scene, and makes the loaded set
 * match a given list.
 */
#include "game/Screens/frontend/SceneUIAnimations.h"

#include <vector>

#include "game/Base/exit/FatalCheck.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameState/GameStateManager.h"

namespace tw {

void keepSceneUIAnimations(const SceneUIList& list) {
    UIResourceData& ui = UIResourceData::instance();
    TWVectorT<int> keep;
    keep.init(static_cast<uint32_t>(list.ids.size()));
    for (size_t k = 0; k < list.ids.size(); ++k) keep[static_cast<uint32_t>(k)] = list.ids[k];
    // Releasing first keeps the old and the new scene's animations from being held together. From
    // the main menu {2, 14} to the hero selection {2, 3, 4}, 14 goes, 2 stays, and 3 and 4 are
    // loaded.
    ui.releaseUIAnimationsExcept(keep);
    ui.loadUIAnimations(keep);
}

const std::vector<SceneUIList>& frontSceneUIAnimations() {
    static const std::vector<SceneUIList> lists = {
        {GameStateManager::kMainMenu, "main menu", {2, 14}},
        {GameStateManager::kHeroSelect, "hero selection", {2, 3, 4}},
        {GameStateManager::kSaveSlots, "save slots", {3, 4, 8, 2}},
    };
    return lists;
}

const SceneUIList& loadingSceneUIAnimations() {
    static const SceneUIList list = {GameStateManager::kLevelLoading, "loading", {17}};
    return list;
}

const SceneUIList& frontSceneUIAnimations(int state) {
    for (const SceneUIList& list : frontSceneUIAnimations())
        if (list.state == state) return list;
    // A negated string literal is false, so reaching this line fails the check.
    TW_CHECK(!"a front scene with a UI animation list");
    return frontSceneUIAnimations().front();
}

}  // namespace tw
