/*
 * Makes a seven-finger tap out of one key press, feeding it to the view as made-up touches.
 */
#include "engine/platform/desktop/DebugTouches.h"

#include <cstdint>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/platform/GLView.h"

namespace engine {

void DebugTouches::sevenFingers(GLView* view) {
    intptr_t ids[kFingers];
    float xs[kFingers], ys[kFingers];
    const Size frame = view->getFrameSize();
    for (int i = 0; i < kFingers; ++i) {
        ids[i] = static_cast<intptr_t>(kFirstId + i);
        // Divides the width into eight, so no finger lands on an edge: 800 wide gives 100, 200 and
        // so on to 700.
        xs[i] = frame.width * static_cast<float>(i + 1) / (kFingers + 1);
        ys[i] = frame.height / 2;
    }
    view->handleTouchesBegin(kFingers, ids, xs, ys);
    view->handleTouchesEnd(kFingers, ids, xs, ys);
}

EventListenerKeyboard* DebugTouches::install(GLView* view) {
    auto* listener = EventListenerKeyboard::create();
    // The listener keeps the bare view pointer, so the view must outlive it.
    listener->onKeyPressed = [view](EventKeyboard::KeyCode code, Event*) {
        if (code == EventKeyboard::KeyCode::KEY_F7) sevenFingers(view);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

}  // namespace engine
