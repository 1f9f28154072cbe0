#include "game/Game/SceneObject/NetObject.h"

#include <memory>

#include "engine/base/Create.h"
#include "game/Base/exit/Missing.h"

namespace tw {

namespace {
const char* const kMoveToPos = "moveToPos";
}

NetObject* NetObject::create() {
    return engine::createWith<NetObject>([](NetObject* o) { return o->init(); });
}

void NetObject::doLogic() { SceneObject::doLogic(); }

bool NetObject::initByObjDataID(uint32_t id) {
    copyActorStartValues(id);
    aiID_ = kNetAIID;
    initAIByID(aiID_);
    getCurAIMachine().setFirstGroup();
    return true;
}

void NetObject::initAfterCreate() {
    GameObject::initAfterCreate();
    initNetUserIDShow();
}

void NetObject::initObjectData() {
    onReset(true);
    initShadow();
}

void NetObject::onReset(bool) {
    setObjPropertyValue(0, kHitPoints);
    setObjPropertyValue(1, kHitPoints);
    setTargetPos(mapPos_);
}

void NetObject::onExit() { engine::Node::onExit(); }

void NetObject::setTargetPos(const engine::Vec2& p) {
    targetPos_ = p;
    const uint32_t x = static_cast<uint32_t>(static_cast<int32_t>(p.x));
    const uint32_t y = static_cast<uint32_t>(static_cast<int32_t>(p.y));
    const int32_t v = static_cast<int32_t>((x << 16) | y);
    getCurAIMachine().context.set(kMoveToPos, std::make_shared<AIContext::DataInGame>(v));
}

void NetObject::initNetUserIDShow() {
    if (userIDLabel_) return;
    TW_MISSING("engine::Label::createWithTTF");
}

}  // namespace tw
