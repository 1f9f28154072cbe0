#pragma once

#include <cstdint>

#include "engine/math/Vec2.h"
#include "game/Game/SceneObject/SceneObject.h"

namespace engine {
class Label;
}

namespace tw {

// A level figure that carries a user id, shows it in a label above itself
// and walks, under its own AI type, to the positions handed to it.
class NetObject : public SceneObject {
public:
    static constexpr int32_t kObjectType = 110;
    static constexpr AIID kNetAIID = 35;
    static constexpr int32_t kHitPoints = 300000;

    static NetObject* create();

    void doLogic() override;
    // As every level object, but always AI type 35.
    bool initByObjDataID(uint32_t id) override;
    void initAfterCreate() override;
    void onReset(bool flag) override;
    bool isHero() override { return false; }
    void initObjectData() override;
    void onExit() override;

    // Stores (trunc x << 16) | trunc y as the walk target "moveToPos" of
    // the current machine.
    void setTargetPos(const engine::Vec2& p);
    void initNetUserIDShow();

    uint32_t userID_ = 0;
    engine::Vec2 targetPos_;
    engine::Label* userIDLabel_ = nullptr;  // a child

protected:
    friend struct engine::Creator;
    NetObject() = default;
};

}  // namespace tw
