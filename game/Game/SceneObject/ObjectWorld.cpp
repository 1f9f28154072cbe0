/*
 * Keeps one plain pointer to the current world, so whoever installs it must uninstall it before
 * destroying it.
 */
#include "game/Game/SceneObject/ObjectWorld.h"

#include "game/Base/exit/FatalCheck.h"

namespace tw {

namespace {
ObjectWorld* g_world = nullptr;
}

ObjectWorld& ObjectWorld::get() {
    TW_CHECK(g_world != nullptr);
    return *g_world;
}

bool ObjectWorld::installed() { return g_world != nullptr; }

void ObjectWorld::install(ObjectWorld* world) { g_world = world; }

}  // namespace tw
