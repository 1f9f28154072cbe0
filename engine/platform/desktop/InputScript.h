#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GLView;

// Touches, releases and keys at given frames, for repeatable scripted runs
// of the desktop program (--input-script). One event a line:
//   FRAME touch X Y [FINGER]    a finger goes down
//   FRAME move X Y [FINGER]     a finger that is down moves
//   FRAME release X Y [FINGER]  a finger that is down lifts
//   FRAME key NAME              a key pressed and released
//   FRAME tap X Y [FINGER]      a finger goes down and lifts in one frame
//   +K tap X Y [FINGER] xN      N such taps, each K frames after the last
//   FRAME shot NAME             the frame drawn is kept as picture NAME
//                               (letters, digits, "_" and "-", at most 64)
//   FRAME close                 the window is closed, as by its close box
// FRAME counts the program's frames from 1 and never goes back; "+K" is K
// frames after the line before (after frame 0 on the first); X and Y are
// design points (0 to 1280, 0 to 720) from the top-left corner, as the UI
// forms give them; FINGER is 0 to 9 (default 0). NAME is escape (the back
// key), backspace, return, space, tab, a to z, 0 to 9, f1 to f12, or an
// engine key code from 1 to 160. "#" starts a comment; blank lines are
// skipped; words are separated by spaces or tabs.
struct InputScriptEvent {
    enum Kind { kTouch, kMove, kRelease, kKey, kShot, kClose };
    uint64_t frame = 0;
    Kind kind = kTouch;
    float x = 0, y = 0;
    int finger = 0;
    int keyCode = 0;
    int line = 0;
    std::string shot;  // kShot: the picture's name
};

struct InputScriptLimits {
    static constexpr size_t kMaxBytes = 1 << 20;
    static constexpr size_t kMaxEvents = 100000;
    static constexpr uint64_t kMaxFrame = 100000000;
    static constexpr float kDesignWidth = 1280, kDesignHeight = 720;
    static constexpr int kFingers = 10;
};

// Reads a script; on failure `out` is unchanged and the error names the
// line ("line 4: ...").
bool parseInputScript(const std::string& text, std::vector<InputScriptEvent>& out, std::string& error);

// Plays a script's events into a view, frame by frame.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(std::vector<InputScriptEvent> events) : events_(std::move(events)) {}
    // Delivers the events of `frame` (and any earlier ones not yet played)
    // to the view as its platform would: touches in the view's pixels, keys
    // through the director's event dispatcher, a close as the window's own
    // event, which the view reads with the next frame's input.
    // Answers the names of the pictures due of that frame.
    std::vector<std::string> playFrame(uint64_t frame, GLView* view);
    bool finished() const { return next_ >= events_.size(); }

    // Touch ids of the script's fingers, clear of the mouse's and SDL's.
    static constexpr long kFirstTouchId = 0x7e000000;

private:
    std::vector<InputScriptEvent> events_;
    size_t next_ = 0;
};

}  // namespace engine
