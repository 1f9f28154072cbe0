#include "game/Game/SceneObject/FighterDump.h"

#include <cstdio>

#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

std::string describeFighters() {
    std::string out;
    for (GameObject* o : GameObjectManager::instance().getActorObjects()) {
        if (o->objCategory_ != GameObject::kCategoryScene) continue;
        char line[160];
        std::snprintf(line, sizeof line, "actor %d hp %d mp %d x %.3f y %.3f\n",
                      o->objDataID_.valid() ? static_cast<int>(o->objDataID_.raw()) : -1,
                      o->getObjPropertyValue(SceneObject::kHP), o->getObjPropertyValue(SceneObject::kMP),
                      double(o->mapPos_.x), double(o->mapPos_.y));
        out += line;
    }
    return out;
}

}  // namespace tw
