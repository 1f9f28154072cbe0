/*
 * Turns the scene-category actors on the manager's list into text, one line each, so that two
 * states can be compared as strings.
 */
#include "game/Game/SceneObject/FighterDump.h"

#include <cstdio>

#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace tw {

std::string describeFighters() {
    std::string out;
    for (GameObject* o : GameObjectManager::instance().getActorObjects()) {
        if (o->objCategory() != GameObject::kCategoryScene) continue;
        char line[160];
        // A missing HP or MP prints as -1; x 12.5 prints as 12.500.
        std::snprintf(line, sizeof line, "actor %d hp %d mp %d x %.3f y %.3f\n",
                      o->objDataID().valid() ? static_cast<int>(o->objDataID().raw()) : -1,
                      o->getObjPropertyValue(SceneObject::kHP), o->getObjPropertyValue(SceneObject::kMP),
                      double(o->mapPos().x), double(o->mapPos().y));
        out += line;
    }
    return out;
}

}  // namespace tw
