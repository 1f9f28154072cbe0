/*
 * Builds a key event from a code and a pressed state, and checks three key numbers at compile
 * time.
 */
#include "engine/base/EventKeyboard.h"

namespace engine {

// Each checked key ends a run of implicitly numbered ones, so an entry added or dropped inside a
// run stops the build.
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_Z) == 146);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_F12) == 58);
static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_9) == 85);

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD), keyCode_(keyCode), isPressed_(isPressed) {}

}  // namespace engine
