/*
 * Builds a modal screen's two widgets the first time it is entered, and turns a click on the
 * button into the game manager's return to the main city.
 */
#include "game/Screens/settlement/GUItimeModeFail.h"

#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Game/GameState/GameManager.h"

namespace tw {

const std::vector<int>& GUItimeModeFail::usedElements() {
    static const std::vector<int> elements = {kPanel, kReturn};
    return elements;
}

GUItimeModeFail::GUItimeModeFail() : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE) { swallowTouches_ = true; }

GUItimeModeFail::~GUItimeModeFail() = default;

GUItimeModeFail* GUItimeModeFail::create() {
    return engine::createWith<GUItimeModeFail>([](GUItimeModeFail* s) { return s->init(); });
}

void GUItimeModeFail::onEnter() {
    TWUILayer::onEnter();
    setBackKeyEnabled(true);
    if (!firstEnter()) return;
    createAniButton(FormID(kForm), kPanel, this, {.swallow = true, .pressFeedback = true});
    returnButton_ =
        createAniButton(FormID(kForm), kReturn, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    // The callback captures nothing and reaches the manager through its singleton, so it holds no
    // pointer to this screen. Without a button the back key is still enabled.
    if (returnButton_) returnButton_->setClickCallback([](engine::Ref*) { GameManager::instance().backToMainCity(); });
}

}  // namespace tw
