/*
 * Keeps the one installed PayGame pointer, which is neither owned nor deleted here, and attaches
 * purchase boxes to the game's box layer or, failing that, to the running scene. When placement
 * returns false the box has no parent.
 */
#include "game/Game/Pay/PayGame.h"

namespace tw {

namespace {
PayGame* g_game = nullptr;
}  // namespace

PayGame* PayGame::current() { return g_game; }

void PayGame::install(PayGame* game) { g_game = game; }

}  // namespace tw

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"

namespace tw {

bool placePurchaseBox(engine::Node* box, int32_t zOnBoxLayer) {
    if (!box) return false;
    if (PayGame* game = PayGame::current()) {
        if (engine::Node* layer = game->boxLayer()) {
            layer->addChild(box, zOnBoxLayer);
            return true;
        }
    }
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->addChild(box, 100);
        return true;
    }
    return false;
}

}  // namespace tw
