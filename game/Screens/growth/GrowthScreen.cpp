/*
 * Handles entering, touches and closing for a family of screens, leaving the list and the stored
 * choices to two virtual methods that the subclasses supply.
 */
#include "game/Screens/growth/GrowthScreen.h"

#include "engine/base/RefPtr.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIManageLayer.h"

namespace tw {

void GrowthScreen::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    setBackKeyCallback([this](engine::Ref*) { close(); });
    setTag(tag_);
}

bool GrowthScreen::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void GrowthScreen::refreshGoods() { refreshPackageList(); }

void GrowthScreen::showGoodWiki(BaseGood::GoodOperationGUIType type, const std::shared_ptr<BaseGood>& good,
                                posType place) {
    showGoodsPopup(this, wikiLayer_, type, good, place, true, true,
                   getUIElementZOrder(FormID(GUIgoodWikiLayer::kForm), GUIgoodWikiLayer::kFrame));
}

void GrowthScreen::close() {
    // dropChoices is called after the removal, which may release the last reference; without keep
    // it could run on a destroyed screen.
    engine::RefPtr<GrowthScreen> keep(this);
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent()))
        stack->removeUILayer(this);
    else
        removeFromParent();
    dropChoices();
}

}  // namespace tw
