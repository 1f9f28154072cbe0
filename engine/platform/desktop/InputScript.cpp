/*
 * Turns script text into a checked, frame-ordered list of events and plays that list into the
 * running program. The parser carries the last frame and the fingers that are down from line to
 * line, so a line is judged against those before it, and taps are expanded into plain touch and
 * release events. The player then walks the finished list with a single cursor and checks nothing
 * again. Touches go straight to the view and keys to the director's dispatcher, while a close goes
 * through SDL's event queue.
 */
#include "engine/platform/desktop/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/GLView.h"

namespace engine {

namespace {

// The end check refuses trailing text such as "12a", and from_chars itself refuses a sign, a
// leading space or a value too big for 64 bits. `out` is written only on success, so a caller's
// default survives a failure.
bool wholeNumber(const std::string& w, uint64_t lo, uint64_t hi, uint64_t& out) {
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Both ends of the range are allowed. from_chars also reads "inf" and "nan", and a NaN would slip
// through both range comparisons, hence the isfinite test.
bool coordinate(const std::string& w, float hi, float& out) {
    float v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v) || v < 0 || v > hi) return false;
    out = v;
    return true;
}

// Names are matched in lower case only, and the order of the tests matters: a single digit is the
// digit key, not an engine code. "5" gives KEY_0 + 5, while "12" gives code 12. -1 means no key
// matched.
int keyCodeOf(const std::string& name) {
    using K = EventKeyboard::KeyCode;
    if (name == "escape" || name == "back") return int(K::KEY_ESCAPE);
    if (name == "backspace") return int(K::KEY_BACKSPACE);
    if (name == "return" || name == "enter") return int(K::KEY_RETURN);
    if (name == "space") return int(K::KEY_SPACE);
    if (name == "tab") return int(K::KEY_TAB);
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return int(K::KEY_A) + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return int(K::KEY_0) + (name[0] - '0');
    uint64_t n = 0;
    // A lone "f" was already taken as the letter. "f12" gives KEY_F1 + 11; "f13" fails here and
    // again as a plain number, so it is unknown.
    if (name.size() >= 2 && name[0] == 'f' && wholeNumber(name.substr(1), 1, 12, n)) return int(K::KEY_F1) + int(n) - 1;
    if (wholeNumber(name, 1, 160, n)) return int(n);
    return -1;
}

}  // namespace

// Events gather in a local list that is moved to `out` only after the last line passes, so a
// refused script hands over nothing. On success `error` is not touched.
bool parseInputScript(const std::string& text, std::vector<InputScriptEvent>& out, std::string& error) {
    if (text.size() > InputScriptLimits::kMaxBytes) {
        error = "larger than " + std::to_string(InputScriptLimits::kMaxBytes) + " bytes";
        return false;
    }
    std::vector<InputScriptEvent> events;
    bool down[InputScriptLimits::kFingers] = {};
    uint64_t lastFrame = 0;
    int lastLine = 0;
    size_t pos = 0;
    int lineNo = 0;
    // Returns false so that a failed check can set the error and leave in one statement; lineNo is
    // captured by reference and so names the current line.
    auto refuse = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The comment is cut first, so "#" ends the line even inside a word, and a NUL byte within
        // a comment is not refused.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\0') != std::string::npos) return refuse("a NUL byte");
        std::vector<std::string> w = engine::StringUtils::splitWords(line);
        if (w.empty()) continue;
        InputScriptEvent e;
        e.line = lineNo;
        // "+K tap X Y xN": N taps, each K frames after the one before.
        uint64_t repeat = 1, gap = 0;
        // The count is taken off the words here, so the checks below see an ordinary tap. It needs
        // the "+K" form because K is also the gap between the taps.
        if (w.size() >= 2 && w[1] == "tap" && w.back().size() > 1 && w.back()[0] == 'x') {
            if (w[0][0] != '+' || !wholeNumber(w.back().substr(1), 1, 10000, repeat))
                return refuse("a repeated tap is \"+K tap X Y [FINGER] xN\", N from 1 to 10000");
            w.pop_back();
        }
        if (w[0][0] == '+') {
            uint64_t after = 0;
            // "+0" means the same frame as the line before, and is refused only while lastFrame is
            // still 0. `after` is bounded first, so the sum cannot overflow.
            if (!wholeNumber(w[0].substr(1), 0, InputScriptLimits::kMaxFrame, after) ||
                lastFrame + after > InputScriptLimits::kMaxFrame || lastFrame + after == 0)
                return refuse("\"+K\" must lead to a frame from 1 to " + std::to_string(InputScriptLimits::kMaxFrame));
            e.frame = lastFrame + after;
            gap = after;
        } else if (!wholeNumber(w[0], 1, InputScriptLimits::kMaxFrame, e.frame)) {
            return refuse("the frame must be a whole number from 1 to " + std::to_string(InputScriptLimits::kMaxFrame));
        }
        // Equal frames are accepted; their events keep the order of the script.
        if (e.frame < lastFrame)
            return refuse("frame " + std::to_string(e.frame) + " comes before frame " + std::to_string(lastFrame) +
                          " of line " + std::to_string(lastLine));
        if (w.size() < 2) return refuse("expected touch, move, release, tap, key, shot or close after the frame");
        const std::string& kind = w[1];
        bool tap = false;
        if (kind == "shot") {
            if (w.size() != 3) return refuse("expected \"FRAME shot NAME\"");
            const bool named = w[2].size() <= 64 && std::all_of(w[2].begin(), w[2].end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-';
            });
            if (!named) return refuse("a shot's name is at most 64 letters, digits, \"_\" or \"-\"");
            e.kind = InputScriptEvent::kShot;
            e.shot = w[2];
        } else if (kind == "close") {
            if (w.size() != 2) return refuse("expected \"FRAME close\"");
            e.kind = InputScriptEvent::kClose;
        } else if (kind == "key") {
            if (w.size() != 3) return refuse("expected \"FRAME key NAME\"");
            e.kind = InputScriptEvent::kKey;
            e.keyCode = keyCodeOf(w[2]);
            if (e.keyCode < 0) return refuse("unknown key \"" + StringUtils::printable(w[2], 32) + "\"");
        } else if (kind == "touch" || kind == "move" || kind == "release" || kind == "tap") {
            if (w.size() != 4 && w.size() != 5) return refuse("expected \"FRAME " + kind + " X Y [FINGER]\"");
            tap = kind == "tap";
            // A tap is checked as a touch, so its finger must be up beforehand.
            e.kind = kind == "touch" || tap ? InputScriptEvent::kTouch
                                     : kind == "move" ? InputScriptEvent::kMove : InputScriptEvent::kRelease;
            if (!coordinate(w[2], InputScriptLimits::kDesignWidth, e.x) ||
                !coordinate(w[3], InputScriptLimits::kDesignHeight, e.y))
                return refuse("X must be from 0 to 1280 and Y from 0 to 720");
            uint64_t finger = 0;
            if (w.size() == 5 && !wholeNumber(w[4], 0, InputScriptLimits::kFingers - 1, finger))
                return refuse("FINGER must be 0 to 9");
            e.finger = int(finger);
            bool& isDown = down[e.finger];
            if (e.kind == InputScriptEvent::kTouch && isDown)
                return refuse("finger " + std::to_string(e.finger) + " is down already");
            if (e.kind != InputScriptEvent::kTouch && !isDown)
                return refuse("finger " + std::to_string(e.finger) + " is not down");
            // A tap leaves its finger up, as its release belongs to the same line; a move leaves
            // it down.
            isDown = e.kind != InputScriptEvent::kRelease && !tap;
        } else {
            return refuse("unknown event \"" + StringUtils::printable(kind, 32) + "\"");
        }
        // Tested before anything is added. A tap counts twice: "x10000" needs room for 20000
        // events.
        if (events.size() + (tap ? 2 : 1) * repeat > InputScriptLimits::kMaxEvents)
            return refuse("more than " + std::to_string(InputScriptLimits::kMaxEvents) + " events");
        // Tests the last tap's frame: after frame 100, "+30 tap 5 5 x4" falls on 130, 160, 190 and
        // 220, which is 130 + 30 * 3.
        if (e.frame + gap * (repeat - 1) > InputScriptLimits::kMaxFrame)
            return refuse("the repeated taps go past frame " + std::to_string(InputScriptLimits::kMaxFrame));
        // Other kinds go round once. lastFrame ends on the last tap, so a following "+K" counts
        // from there.
        for (uint64_t k = 0; k < repeat; ++k, e.frame += gap) {
            lastFrame = e.frame;
            // The round before left the kind as a release, so a tap must become a touch again.
            e.kind = tap ? InputScriptEvent::kTouch : e.kind;
            events.push_back(e);
            if (tap) {
                e.kind = InputScriptEvent::kRelease;
                events.push_back(e);
            }
        }
        lastLine = lineNo;
    }
    out = std::move(events);
    return true;
}

// Events of skipped frames are still delivered, in order, except shots. Without a view, touches
// and closes are used up with no effect, while keys and shots still work.
std::vector<std::string> InputScriptPlayer::playFrame(uint64_t frame, GLView* view) {
    std::vector<std::string> shots;
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        // The cursor moves on before delivery, so an event is used up whichever branch handles it.
        const InputScriptEvent& e = events_[next_++];
        if (e.kind == InputScriptEvent::kShot) {
            // A shot of a frame gone by is not taken: it would show another.
            if (e.frame == frame) shots.push_back(e.shot);
            continue;
        }
        if (e.kind == InputScriptEvent::kKey) {
            auto code = static_cast<EventKeyboard::KeyCode>(e.keyCode);
            EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
            EventKeyboard pressed(code, true);
            dispatcher->dispatchEvent(&pressed);
            EventKeyboard released(code, false);
            dispatcher->dispatchEvent(&released);
            continue;
        }
        if (!view) continue;
        if (e.kind == InputScriptEvent::kClose) {
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            close.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(view->getNativeView()));
            // SDL copies the event into its queue, so the local may go out of scope.
            SDL_PushEvent(&close);
            continue;
        }
        // A finger keeps one id from touch to release: finger 3 is 0x7e000003 throughout.
        intptr_t id = static_cast<intptr_t>(kFirstTouchId + e.finger);
        // Scale and viewport are read at play time, so a resize between frames is followed. With a
        // scale of 1.5 and an origin of 40, design x 100 becomes 190.
        float x = e.x * view->getScaleX() + view->getViewPortRect().origin.x;
        float y = e.y * view->getScaleY() + view->getViewPortRect().origin.y;
        if (e.kind == InputScriptEvent::kTouch)
            view->handleTouchesBegin(1, &id, &x, &y);
        else if (e.kind == InputScriptEvent::kMove)
            view->handleTouchesMove(1, &id, &x, &y);
        else
            view->handleTouchesEnd(1, &id, &x, &y);
    }
    return shots;
}

}  // namespace engine
