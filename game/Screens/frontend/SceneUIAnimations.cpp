#include "game/Screens/frontend/SceneUIAnimations.h"

#include <algorithm>
#include <vector>

#include "game/Base/memory/TWVectorT.h"
#include "game/Component/UI/UIResourceData.h"

namespace tw {

void keepSceneUIAnimations(std::initializer_list<int> ids, std::initializer_list<int> forms) {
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

}  // namespace tw
