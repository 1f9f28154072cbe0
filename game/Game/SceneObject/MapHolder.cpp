#include "game/Game/SceneObject/MapHolder.h"

#include "game/Base/tools/Tools.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

MapHolder* MapHolder::create() { return engine::createWith<MapHolder>([](MapHolder* n) { return n->init(); }); }

void MapHolder::setMapZOrder(int32_t z) {
    zOrder_ = z;
    if (z != -1 && getLocalZOrder() != z) setLocalZOrder(z);
}

void MapHolder::refreshPosition() {
    const engine::Vec2 origin = ObjectWorld::get().getViewOrigin();
    const engine::Vec2 p = Tools::ConvertPointToGL(mapPosition);
    setPosition(p.x - origin.x, p.y + origin.y);
    const int32_t z = zOrder_ == -1 ? static_cast<int32_t>(mapPosition.y) : zOrder_;
    if (getLocalZOrder() != z) setLocalZOrder(z);
}

void MapHolder::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    refreshPosition();
    engine::Node::visit(renderer, parentTransform, parentFlags);
}

void dropUnplaced(engine::Node* node) {
    if (!node) return;
    node->stopAllActions();
    for (engine::Node* child : node->getChildren()) dropUnplaced(child);
}

}  // namespace tw
