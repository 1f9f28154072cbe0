/*
 * Builds the announcement's widgets on the first entry, takes the text from a string table and
 * leaves through one override, closeOffer. That method first takes the screen down and then tells
 * the game manager to go on with the action that was waiting, so removing the screen in some other
 * way skips that second step.
 */
#include "game/Screens/store/GUIChongZhiHaoLiLayer.h"

#include <string>

#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Wiki/UIWiki.h"
#include "game/Screens/store/StoreParts.h"

namespace tw {

GUIChongZhiHaoLiLayer::GUIChongZhiHaoLiLayer(engine::Touch::DispatchMode mode) : OfferScreen(mode) {
    swallowTouches_ = true;
}

GUIChongZhiHaoLiLayer::~GUIChongZhiHaoLiLayer() = default;

GUIChongZhiHaoLiLayer* GUIChongZhiHaoLiLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIChongZhiHaoLiLayer>([](GUIChongZhiHaoLiLayer* s) { return s->init(); }, mode);
}

void GUIChongZhiHaoLiLayer::onEnter() {
    OfferScreen::onEnter();
    setBackKeyEnabled(true);
    setTag(kTag);
    if (!firstEnter()) return;
    const FormID form(kForm);
    for (int element : {1, 2, 3, 4}) createAniButton(form, element, this, {.swallow = true, .pressFeedback = true});
    createAniButton(form, 6, this, {.swallow = true, .loop = true, .pressFeedback = true});
    closeButton_ = createAniButton(form, kClose, this, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (closeButton_) closeButton_->setClickCallback([this](engine::Ref*) { closeOffer(); });
    // When the table has no such string the pointer is null and the text stays empty; the frame
    // and the close button are still built.
    const std::string* text = GameDataManager::instance().getStringData(tables::kRechargeGift, 0, 0);
    const engine::Size size = getUIElementSize(form, kText);
    text_ = UIWiki::create(static_cast<int>(size.width), static_cast<int>(size.height), text ? *text : std::string());
    if (text_) {
        text_->draggable_ = false;
        // The element's position plus half its size: an element at (100, 50) of 400 by 200 puts
        // the text at (300, 150).
        text_->setPosition(getUIElementPosition(form, kText) + engine::Vec2(size.width / 2, size.height / 2));
        addChild(text_, getUIElementZOrder(form, kText));
    }
}

void GUIChongZhiHaoLiLayer::closeOffer() {
    // Its parent is the running scene or the stack, whichever took it.
    storeparts::close(this);
    GameManager::instance().resumePendingActionAfterCancel();
}

}  // namespace tw
