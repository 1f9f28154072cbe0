#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

// One finger on the screen. Its id is the slot (0..14) the GL view gave it,
// not the platform's id. Points are in view coordinates: design units with
// the origin at the top left.
class Touch : public Ref {
public:
    // How a layer hears touches: all at once (multi-touch handlers) or one
    // by one (single-touch handlers that claim and may swallow).
    enum class DispatchMode { ALL_AT_ONCE = 0, ONE_BY_ONE = 1 };

    Touch() = default;

    // World coordinates (origin at the bottom left), through the director.
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;

    Vec2 getLocationInView() const { return point_; }
    Vec2 getPreviousLocationInView() const { return prevPoint_; }
    Vec2 getStartLocationInView() const { return startPoint_; }

    void setTouchInfo(int id, float x, float y);
    int getId() const { return id_; }

private:
    int id_ = 0;
    bool startPointCaptured_ = false;
    Vec2 startPoint_;
    Vec2 point_;
    Vec2 prevPoint_;
};

}  // namespace engine
