#pragma once

namespace engine {

class EventListenerKeyboard;
class GLView;

// Gestures a desktop cannot make, on debug keys: F7 puts seven fingers down
// on the view in one touch event and lifts them again (the gesture that
// opens the game's image viewer). Only the program's debug option installs
// it.
class DebugTouches {
public:
    static constexpr int kFingers = 7;
    // Touch ids of the made-up fingers, clear of the mouse's and SDL's.
    static constexpr long kFirstId = 0x7f000000;

    // Listens for the keys on the director's dispatcher; the listener
    // (returned) belongs to the dispatcher.
    static EventListenerKeyboard* install(GLView* view);
    // Seven fingers down, then up, across the middle of the view.
    static void sevenFingers(GLView* view);
};

}  // namespace engine
