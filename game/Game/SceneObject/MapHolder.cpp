#include "game/Game/SceneObject/MapHolder.h"

#include <cmath>

#include "engine/base/RefPtr.h"
#include "game/Base/tools/Tools.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"

namespace tw {

namespace {

constexpr const char* kRisingName = "risingMark";
// Marks whose starts lie closer than this are set one above the other.
constexpr float kClearWidth = 150, kClearHeight = 40, kClearStep = 45;
constexpr int kClearTries = 4;

}  // namespace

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

void keepRisingMarkClear(engine::Node* actors, MapHolder* mark) {
    for (int tries = 0; tries < kClearTries; ++tries) {
        bool clear = true;
        for (engine::Node* child : actors->getChildren()) {
            auto* other = dynamic_cast<MapHolder*>(child);
            if (!other || other == mark || other->getName() != kRisingName) continue;
            if (std::fabs(other->mapPosition.x - mark->mapPosition.x) < kClearWidth &&
                std::fabs(other->mapPosition.y - mark->mapPosition.y) < kClearHeight) {
                clear = false;
                break;
            }
        }
        if (clear) return;
        mark->mapPosition.y -= kClearStep;  // map y grows downwards
    }
}

void addRisingMark(MapHolder* mark) {
    mark->setName(kRisingName);
    engine::RefPtr<MapHolder> held(mark);
    Tools::pushFunctionToEngineThread([held] {
        engine::Node* actors = GameObjectManager::exists() ? GameObjectManager::instance().getActorsNode() : nullptr;
        if (!actors) {
            dropUnplaced(held.get());  // its running fade would keep it for ever
            return;
        }
        keepRisingMarkClear(actors, held.get());
        actors->addChild(held.get());
    });
}

void standOnNumber(engine::Node* word, engine::Node* number) {
    if (!word || !number) return;
    const float top = number->getPositionY() + (1.0f - number->getAnchorPoint().y) * number->getContentSize().height;
    word->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    word->setPosition(number->getPositionX(), top - word->getContentSize().height * 0.25f);
}

}  // namespace tw
