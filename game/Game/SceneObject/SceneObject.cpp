// Declared operations of the scene objects; each stops the program naming
// itself until the objects are built.

#include "game/Game/SceneObject/SceneObject.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/SceneObject/GameObjectManager.h"

namespace tw {

void SceneObject::refreshHeroProperty(bool, bool, bool) { TW_MISSING("tw::SceneObject::refreshHeroProperty"); }
void GameObjectManager::removeAllObjects() { TW_MISSING("tw::GameObjectManager::removeAllObjects"); }

}  // namespace tw
