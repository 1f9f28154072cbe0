// Declared operations of the goods information panel; each stops the
// program naming itself until the growth screens are built.

#include "game/Game/Scene/GUIgoodWikiLayer.h"

#include "game/Base/exit/Missing.h"

namespace tw {

GUIgoodWikiLayer* GUIgoodWikiLayer::create(BaseGood::GoodOperationGUIType, const std::shared_ptr<BaseGood>&,
                                           const engine::Vec2&, bool, bool) {
    TW_MISSING("tw::GUIgoodWikiLayer::create");
}

void GUIgoodWikiLayer::setGoodAt(BaseGood::GoodOperationGUIType, const std::shared_ptr<BaseGood>&,
                                 const engine::Vec2&) {
    TW_MISSING("tw::GUIgoodWikiLayer::setGoodAt");
}

}  // namespace tw
