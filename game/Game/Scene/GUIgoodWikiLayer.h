#pragma once

#include <memory>

#include "engine/math/Vec2.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Game/Goods/BaseGood.h"

namespace tw {

// The goods information panel: a good's text with the operations of the
// screen that opened it. Built with the growth screens; this header
// declares what the reminder boxes call and grows with that issue.
class GUIgoodWikiLayer : public TWUILayer {
public:
    // At place (bottom-left, in the parent's points).
    static GUIgoodWikiLayer* create(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                                    const engine::Vec2& place, bool showOperations, bool showCompare);
    // Shows another good in the open panel.
    void setGoodAt(BaseGood::GoodOperationGUIType kind, const std::shared_ptr<BaseGood>& good,
                   const engine::Vec2& place);

protected:
    using TWUILayer::TWUILayer;
};

}  // namespace tw
