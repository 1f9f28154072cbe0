#pragma once

#include "game/Component/UI/TWUILayer.h"

namespace tw {

// An offer the game or the hub opens: its close button and its back key do
// the same (an offer's close resumes what waited on it as refused, so a dead
// hero is never left without his revive). The back key acts only for the
// top screen of the stack, or for an offer on the running scene, and goes
// no further.
class OfferScreen : public TWUILayer {
public:
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;
    // The close button's action.
    virtual void closeOffer() = 0;

protected:
    using TWUILayer::TWUILayer;
};

}  // namespace tw
