/*
 * Puts one animated button on a layer and runs the caller's function on each click. The button is
 * built when the layer enters the stage, so getButton gives null before that.
 */
#include "game/Game/Scene/GUIskip.h"

#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"

namespace tw {

GUIskip::GUIskip(std::function<void()> onSkip)
    : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE), onSkip_(std::move(onSkip)) {}

GUIskip* GUIskip::create(std::function<void()> onSkip) {
    return engine::createWith<GUIskip>(&GUIskip::init, std::move(onSkip));
}

void GUIskip::onEnter() {
    TWUILayer::onEnter();
    setTag(kTagSkipStory);
    if (button_) return;  // entering again keeps the one button
    button_ = createAniButton(FormID(kForm), kButtonElement, this,
                              {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    if (button_) {
        button_->setClickCallback([this](engine::Ref*) {
            if (onSkip_) {
                // Runs a copy, so the function object stays alive even if the call frees this
                // layer.
                std::function<void()> run = onSkip_;
                run();
            }
        });
    }
}

}  // namespace tw
