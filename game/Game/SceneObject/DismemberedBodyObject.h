#pragma once

#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "game/Game/SceneObject/GameObject.h"

namespace engine {
class Action;
class Sprite;
}

namespace tw {

// One body part thrown off a fighter cut apart: it spins, falls, bounces
// off the ground and the level's ends, and once at rest fades to black and
// leaves its parent. Nothing lists it, so leaving the parent ends it; a
// part that ends is kept, with its sprite, holder and actions, for the next
// one (a cut fighter throws several at once).
class DismemberedBodyObject : public GameObject {
public:
    static constexpr int32_t kObjectType = 103;

    static DismemberedBodyObject* create();

    // The sprite its creator draws the part into.
    engine::Sprite* getPartSprite() const { return partSprite_.get(); }
    // What spins and is lifted by the height.
    engine::Node* getHolder() const { return holder_.get(); }
    // The short hold the animation player gives a part it throws.
    void holdBriefly();

    // Throws the part: up 1 or more starts downwards at ten times that
    // speed; every speed is 1.5 times the value given, and the sideways
    // ones add to what the part already has.
    void initFloatingMotion(bool flying, int32_t up, int32_t dx, int32_t dy);

    // ---- overrides ----
    void onExit() override;
    void doLogic() override;
    void initAfterCreate() override;
    void updateScreenPosition() override;
    void initObjectData() override {}
    bool keptForReuse() override;

    // The throw, in map points per tick.
    bool flying_ = false;
    float floatSpeedY_ = 0;  // added to the height; negative is upwards
    float floatAccelY_ = 0;  // added to floatSpeedY_, itself growing
    float hitSpeedX_ = 0;
    float hitSpeedY_ = 0;  // along the depth

protected:
    friend struct engine::Creator;
    // Out of line: the held label and actions are complete only there.
    DismemberedBodyObject();
    ~DismemberedBodyObject() override;

    void doFloatingLogic();
    // The fixed 6 x 6 box around the part, lifted by its height.
    engine::Rect pieceBox() const;
    // The sprite, the holder and the actions, made once for every use.
    void makeParts();

    // Held here too, so that a kept part keeps them: the sprite is a child of
    // the holder, the holder a child of this object while in use.
    engine::RefPtr<engine::Sprite> partSprite_;
    engine::RefPtr<engine::Node> holder_;
    engine::RefPtr<engine::Action> fadeAway_;  // at rest: fade, darken, leave
    engine::RefPtr<engine::Action> hold_;
};

}  // namespace tw
