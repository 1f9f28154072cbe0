#include "tools/datacheck/SceneUICheck.h"

#include <set>

#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameState/GameStateManager.h"

namespace tw::datacheck {

namespace {

struct SceneScreens {
    int state;
    std::vector<int> forms;
};
// The forms each front scene's screens draw from: the main menu with its
// options, about and help boxes; the hero selection with the suit display;
// the save slots; each with the message boxes' buttons (form 61); the
// loading scene's form 9.
const SceneScreens kScreens[] = {{GameStateManager::kMainMenu, {6, 38, 59, 60, 61}},
                                 {GameStateManager::kHeroSelect, {1, 52, 61}},
                                 {GameStateManager::kSaveSlots, {7, 61}},
                                 {GameStateManager::kLevelLoading, {9}}};

std::string listed(const SceneUIList& list) {
    std::string out;
    for (int id : list.ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
    return out;
}

}  // namespace

void checkSceneUIAnimations(const UIResourceData& ui, const std::vector<SceneUIList>& lists,
                            const std::function<void(const std::string& where, const std::string& what)>& report) {
    for (const SceneScreens& screens : kScreens)
        for (const SceneUIList& list : lists) {
            if (list.state != screens.state) continue;
            const std::set<int> kept(list.ids.begin(), list.ids.end());
            for (int form : screens.forms)
                for (int w = 0; w < ui.getWidgetCount(form); ++w) {
                    const int animation = ui.getWidgetAnimationID(form, w);
                    if (animation >= 0 && !kept.count(animation))
                        report("form " + std::to_string(form) + " widget " + std::to_string(w),
                               "UI animation " + std::to_string(animation) + " is not loaded by the " + list.scene +
                                   " scene, which keeps " + listed(list));
                }
        }
}

}  // namespace tw::datacheck
