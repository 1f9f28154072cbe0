#include "game/Screens/frontend/SceneUIAnimations.h"

#include <algorithm>
#include <vector>

#include "game/Base/exit/FatalCheck.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameState/GameStateManager.h"

namespace tw {

namespace {

void keep(const std::vector<int>& ids, const std::vector<int>& forms) {
    UIResourceData& ui = UIResourceData::instance();
    std::vector<int> wanted(ids);
    const int count = ui.uiAnimations().getSizeInt32();
    for (int form : forms) {
        if (form < 0 || form >= ui.getFormCount()) continue;
        for (int widget = 0; widget < ui.getWidgetCount(form); ++widget) {
            const int animation = ui.getWidgetAnimationID(form, widget);
            if (animation >= 0 && animation < count) wanted.push_back(animation);
        }
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    TWVectorT<int> keep;
    keep.init(static_cast<uint32_t>(wanted.size()));
    for (size_t k = 0; k < wanted.size(); ++k) keep[static_cast<uint32_t>(k)] = wanted[k];
    ui.releaseUIAnimationsExcept(keep);
    ui.loadUIAnimations(keep);
}

}  // namespace

void keepSceneUIAnimations(std::initializer_list<int> ids, std::initializer_list<int> forms) {
    keep(std::vector<int>(ids), std::vector<int>(forms));
}

void keepSceneUIAnimations(const SceneUIList& list) { keep(list.ids, list.forms); }

const std::vector<SceneUIList>& frontSceneUIAnimations() {
    // Forms: 6 main menu, 38 options, 59 help, 60 about; 1 hero selection,
    // 52 suit display; 7 save slots; 61 the message boxes' buttons.
    static const std::vector<SceneUIList> lists = {
        {GameStateManager::kMainMenu, "main menu", {2, 14}, {6, 61, 38, 60, 59}},
        {GameStateManager::kHeroSelect, "hero selection", {2, 3, 4}, {1, 61, 52}},
        {GameStateManager::kSaveSlots, "save slots", {3, 4, 8, 2}, {7, 61}},
    };
    return lists;
}

const SceneUIList& frontSceneUIAnimations(int state) {
    for (const SceneUIList& list : frontSceneUIAnimations())
        if (list.state == state) return list;
    TW_CHECK(!"a front scene with a UI animation list");
    return frontSceneUIAnimations().front();
}

}  // namespace tw
