/*
 * Carries one key's code and whether it went down or up. Both are set by the constructor and have
 * no setters, so every listener that receives the event reads the same values.
 */
#pragma once

#include "engine/base/Event.h"

namespace engine {

// A key pressed or released. The numbers are stable: game code compares them
// directly (escape 6, backspace 7, return 10, letters from 121).
class EventKeyboard : public Event {
public:
    // The numbering has gaps (3 to 6, 29 to 35, 91 to 116 and others), so an integer cast to
    // KeyCode need not match a named key.
    enum class KeyCode {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_SCROLL_LOCK = 2,
        KEY_PRINT = 3,
        KEY_ESCAPE = 6,
        // Equal to KEY_ESCAPE, so a switch cannot have a case for both.
        KEY_BACK = KEY_ESCAPE,  // the phone's back key is escape on the desktop
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_RETURN = 10,
        KEY_CAPS_LOCK = 11,
        KEY_LEFT_SHIFT = 12,
        KEY_RIGHT_SHIFT = 13,
        KEY_LEFT_CTRL = 14,
        KEY_RIGHT_CTRL = 15,
        KEY_LEFT_ALT = 16,
        KEY_RIGHT_ALT = 17,
        KEY_MENU = 18,
        KEY_INSERT = 20,
        KEY_HOME = 21,
        KEY_PG_UP = 22,
        KEY_DELETE = 23,
        KEY_END = 24,
        KEY_PG_DOWN = 25,
        KEY_LEFT_ARROW = 26,
        KEY_RIGHT_ARROW = 27,
        KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29,
        KEY_KP_ENTER = 35,
        // The keys up to KEY_F12 count on from here, 47 + 11 = 58. KEY_SPACE follows directly at
        // 59, so one more entry in this run would silently share its number.
        KEY_F1 = 47,
        KEY_F2,
        KEY_F3,
        KEY_F4,
        KEY_F5,
        KEY_F6,
        KEY_F7,
        KEY_F8,
        KEY_F9,
        KEY_F10,
        KEY_F11,
        KEY_F12,
        KEY_SPACE = 59,
        KEY_APOSTROPHE = 65,
        KEY_COMMA = 70,
        KEY_MINUS = 71,
        KEY_PERIOD = 72,
        KEY_SLASH = 73,
        // Digits run in order: digit n is 76 + n, so KEY_9 is 85.
        KEY_0 = 76,
        KEY_1,
        KEY_2,
        KEY_3,
        KEY_4,
        KEY_5,
        KEY_6,
        KEY_7,
        KEY_8,
        KEY_9,
        KEY_SEMICOLON = 87,
        KEY_EQUAL = 89,
        KEY_LEFT_BRACKET = 117,
        KEY_BACK_SLASH = 118,
        KEY_RIGHT_BRACKET = 119,
        // Letters run in alphabetical order, so KEY_C is 121 + 2 = 123 and KEY_Z is 146.
        KEY_A = 121,
        KEY_B,
        KEY_C,
        KEY_D,
        KEY_E,
        KEY_F,
        KEY_G,
        KEY_H,
        KEY_I,
        KEY_J,
        KEY_K,
        KEY_L,
        KEY_M,
        KEY_N,
        KEY_O,
        KEY_P,
        KEY_Q,
        KEY_R,
        KEY_S,
        KEY_T,
        KEY_U,
        KEY_V,
        KEY_W,
        KEY_X,
        KEY_Y,
        KEY_Z,
        KEY_GRAVE = 160,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed);

    KeyCode getKeyCode() const { return keyCode_; }
    bool isPressed() const { return isPressed_; }

private:
    KeyCode keyCode_;
    // False means the key was released; there is no separate event type for that.
    bool isPressed_;
};

}  // namespace engine
