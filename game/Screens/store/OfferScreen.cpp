#include "game/Screens/store/OfferScreen.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Event.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIServices.h"

namespace tw {

void OfferScreen::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
    using Key = engine::EventKeyboard::KeyCode;
    if (!backKeyEnabled_ || ui::scriptPaused()) return;
    if (keyCode != Key::KEY_ESCAPE && keyCode != Key::KEY_BACKSPACE && keyCode != Key::KEY_RETURN) return;
    auto* stack = dynamic_cast<TWUIManageLayer*>(getParent());
    if (stack && getLocalZOrder() != stack->getTopZOrder()) return;
    // The screen below would take the same key once this one is gone.
    if (event) event->stopPropagation();
    engine::RefPtr<OfferScreen> self(this);
    closeOffer();
}

}  // namespace tw
