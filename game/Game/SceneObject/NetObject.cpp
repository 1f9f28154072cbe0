/*
 * Sets up a figure driven from outside: it always runs AI type 35, and setTargetPos leaves its
 * destination in the AI context for the machine to read. A reset refills its hit points and makes
 * its own position the target.
 */
#include "game/Game/SceneObject/NetObject.h"

#include <memory>

#include "engine/base/Create.h"
#include "engine/base/Console.h"
#include "engine/label/Label.h"

namespace tw {

namespace {
const char* const kMoveToPos = "moveToPos";
const char* const kUserIDFont = "fonts/msyh.ttf";
}

NetObject* NetObject::create() {
    return engine::createWith<NetObject>([](NetObject* o) { return o->init(); });
}

void NetObject::doLogic() { SceneObject::doLogic(); }

bool NetObject::initByObjDataID(uint32_t id) {
    copyActorStartValues(id);
    // Assigned after the start values are copied, so 35 stands whatever they hold.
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
    createShadow();
}

// The flag is ignored.
void NetObject::onReset(bool) {
    setObjPropertyValue(0, kHitPoints);
    setObjPropertyValue(1, kHitPoints);
    setTargetPos(mapPos_);
}

void NetObject::onExit() { engine::Node::onExit(); }

void NetObject::setTargetPos(const engine::Vec2& p) {
    targetPos_ = p;
    // Truncates and packs both into one integer: (300.7, 120.2) gives 300 * 65536 + 120 =
    // 19660920. y must lie in 0 to 65535 to stay out of x's half.
    const uint32_t x = static_cast<uint32_t>(static_cast<int32_t>(p.x));
    const uint32_t y = static_cast<uint32_t>(static_cast<int32_t>(p.y));
    const int32_t v = static_cast<int32_t>((x << 16) | y);
    getCurAIMachine().context.set(kMoveToPos, std::make_shared<AIContext::DataInGame>(v));
}

void NetObject::initNetUserIDShow() {
    // A repeated call keeps the first label, whose text is not refreshed here, so userID_ must be
    // set beforehand.
    if (userIDLabel_) return;
    engine::Label* label = engine::Label::createWithTTF("", kUserIDFont, 16, engine::Size::ZERO,
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) {
        // The figure still walks; only its number is not shown.
        engine::log("NetObject: no label for the user id, font %s not loaded", kUserIDFont);
        return;
    }
    label->setString(Tools::toString<unsigned int>(userID_));
    addChild(label);
    label->setPosition(0, 100);
    userIDLabel_ = label;
}

}  // namespace tw
