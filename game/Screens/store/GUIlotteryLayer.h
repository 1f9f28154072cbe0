#pragma once

#include "engine/base/Create.h"
#include "game/Component/UI/TWUILayer.h"

namespace tw {

// The lottery's place on the screen stack: a screen that shows nothing and
// is left with the back key. Tag 15. The power-up screen opens it only
// once system variable 86 is 1 or more.
class GUIlotteryLayer : public TWUILayer {
public:
    static constexpr int kOpenVariable = 86;

    static GUIlotteryLayer* create();
    ~GUIlotteryLayer() override;
    void onEnter() override;

protected:
    friend struct engine::Creator;
    GUIlotteryLayer();
};

}  // namespace tw
