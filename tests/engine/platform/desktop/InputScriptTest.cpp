/*
 * Follows scripted input from its text form to its delivery. parseInputScript turns the lines into
 * a flat list of events with absolute frames, or refuses the whole script with one error.
 * InputScriptPlayer takes that list, and each playFrame call sends the events now due into the
 * view and returns the names of the shots due. The results are read from dispatcher listeners or,
 * for a close, from SDL's own queue. A last test counts the ticks of a free-running display link.
 */
#include "engine/platform/desktop/InputScript.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Touch.h"
#include "engine/platform/desktop/DisplayLink.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "tests/support/SceneTest.h"

namespace {

using engine::InputScriptEvent;

TEST(InputScriptTest, ReadsEveryKindOfLine) {
    const std::string text =
        "# the main menu's start button, then back\n"
        "30 touch 640 360.5\n"
        "31 move 650 362   # dragged a little\n"
        "\n"
        "32 release 650 362\n"
        "40 key escape\r\n"
        "40\tkey f7\n"
        "41 touch 0 720 9\n"
        "42 release 1280 0 9\n"
        "50 key 10\n"
        "51 key q\n";
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(engine::parseInputScript(text, events, error)) << error;
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].frame, 30u);
    EXPECT_EQ(events[0].kind, InputScriptEvent::kTouch);
    EXPECT_FLOAT_EQ(events[0].x, 640);
    EXPECT_FLOAT_EQ(events[0].y, 360.5f);
    EXPECT_EQ(events[0].finger, 0);
    EXPECT_EQ(events[0].line, 2);
    EXPECT_EQ(events[1].kind, InputScriptEvent::kMove);
    EXPECT_EQ(events[2].kind, InputScriptEvent::kRelease);
    EXPECT_EQ(events[2].line, 5);
    EXPECT_EQ(events[3].kind, InputScriptEvent::kKey);
    EXPECT_EQ(events[3].keyCode, int(engine::EventKeyboard::KeyCode::KEY_ESCAPE));
    EXPECT_EQ(events[4].keyCode, int(engine::EventKeyboard::KeyCode::KEY_F7));
    EXPECT_EQ(events[5].finger, 9);
    EXPECT_FLOAT_EQ(events[5].y, 720);
    // A number after "key" is taken as a key code, so 10 must come out as KEY_RETURN.
    EXPECT_EQ(events[7].keyCode, int(engine::EventKeyboard::KeyCode::KEY_RETURN));
    // Letter codes run in order from KEY_A, so q lies 16 above it.
    EXPECT_EQ(events[8].keyCode, int(engine::EventKeyboard::KeyCode::KEY_A) + ('q' - 'a'));
}

// Relative frames count from the line before; a tap is a touch and its
// release in one frame; a shot names the frame's picture.
TEST(InputScriptTest, ReadsRelativeFramesTapsAndShots) {
    const std::string text =
        "+5 tap 640 440    # frame 5\n"
        "+0 shot main_menu\n"
        "+20 tap 10 20 3\n"
        "30 touch 1 1\n"
        "+2 release 1 1\n"
        "+1 shot Hero-select_2\n"
        "+19 tap 5 6 x3\n"
        "+1 key a\n";
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(engine::parseInputScript(text, events, error)) << error;
    // A tap gives two events and a repeated tap two for each round: 2 + 1 + 2 + 1 + 1 + 1 + 6 + 1
    // = 15.
    ASSERT_EQ(events.size(), 15u);
    EXPECT_EQ(events[0].frame, 5u);
    EXPECT_EQ(events[0].kind, InputScriptEvent::kTouch);
    EXPECT_EQ(events[1].frame, 5u);
    EXPECT_EQ(events[1].kind, InputScriptEvent::kRelease);
    EXPECT_FLOAT_EQ(events[1].y, 440);
    EXPECT_EQ(events[2].kind, InputScriptEvent::kShot);
    EXPECT_EQ(events[2].shot, "main_menu");
    EXPECT_EQ(events[2].frame, 5u);
    // The "+0" line stays on frame 5, so "+20" leads to 25. A fixed frame resets the base: after
    // 30, "+2" gives 32 and "+1" gives 33.
    EXPECT_EQ(events[3].frame, 25u);
    EXPECT_EQ(events[4].finger, 3);
    EXPECT_EQ(events[4].kind, InputScriptEvent::kRelease);
    EXPECT_EQ(events[6].frame, 32u);
    EXPECT_EQ(events[7].frame, 33u);
    EXPECT_EQ(events[7].shot, "Hero-select_2");
    // Three taps 19 frames apart, from frame 52; the next line counts from
    // the last of them.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(events[8 + 2 * k].frame, 52u + 19u * unsigned(k));
        EXPECT_EQ(events[8 + 2 * k].kind, InputScriptEvent::kTouch);
        EXPECT_EQ(events[9 + 2 * k].kind, InputScriptEvent::kRelease);
    }
    // The taps fall on frames 52, 71 and 90, so "+1" gives 91 and not 53.
    EXPECT_EQ(events[14].frame, 91u);
}

// One refused script with the complete message it must give. `name` also becomes part of the
// test's name, so it must be unique and hold only letters and digits.
struct BadScript {
    const char* name;
    std::string text;
    const char* error;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BadScript. Without
// it, failures would show the raw bytes of the struct instead of the case's name.
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

class InputScriptRefusalTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScriptRefusalTest, NamesTheLine) {
    // Starts with one event in place, so that clearing the output or adding to it before the
    // refusal would change the size checked below.
    std::vector<InputScriptEvent> events(1);
    std::string error;
    EXPECT_FALSE(engine::parseInputScript(GetParam().text, events, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(events.size(), 1u) << "a refused script leaves the output alone";
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptRefusalTest,
    ::testing::Values(
        BadScript{"FrameZero", "0 key a\n", "line 1: the frame must be a whole number from 1 to 100000000"},
        BadScript{"FramePastTheLimit", "100000001 key a\n", "line 1: the frame must be a whole number from 1 to 100000000"},
        BadScript{"FrameGoesBack", "# start\n10 key a\n9 key b\n", "line 3: frame 9 comes before frame 10 of line 2"},
        BadScript{"NoEvent", "5\n", "line 1: expected touch, move, release, tap, key, shot or close after the frame"},
        BadScript{"RelativeToFrameZero", "+0 key a\n", "line 1: \"+K\" must lead to a frame from 1 to 100000000"},
        BadScript{"RelativePastTheLimit", "100000000 key a\n+1 key b\n",
                  "line 2: \"+K\" must lead to a frame from 1 to 100000000"},
        BadScript{"RelativeNotANumber", "+x key a\n", "line 1: \"+K\" must lead to a frame from 1 to 100000000"},
        BadScript{"TapWhileDown", "1 touch 1 1\n2 tap 1 1\n", "line 2: finger 0 is down already"},
        BadScript{"RepeatedFromAFixedFrame", "5 tap 1 1 x3\n",
                  "line 1: a repeated tap is \"+K tap X Y [FINGER] xN\", N from 1 to 10000"},
        BadScript{"RepeatedTooOften", "+1 tap 1 1 x10001\n",
                  "line 1: a repeated tap is \"+K tap X Y [FINGER] xN\", N from 1 to 10000"},
        BadScript{"RepeatedPastTheLimit", "99999000 key a\n+1000 tap 1 1 x2\n",
                  "line 2: the repeated taps go past frame 100000000"},
        BadScript{"ShotUnnamed", "1 shot\n", "line 1: expected \"FRAME shot NAME\""},
        BadScript{"ShotNameLeavesTheFolder", "1 shot ../x\n",
                  "line 1: a shot's name is at most 64 letters, digits, \"_\" or \"-\""},
        BadScript{"ShotNameTooLong", "1 shot " + std::string(65, 'a') + "\n",
                  "line 1: a shot's name is at most 64 letters, digits, \"_\" or \"-\""},
        BadScript{"UnknownEvent", "5 click 1 2\n", "line 1: unknown event \"click\""},
        BadScript{"UnknownKey", "5 key hyper\n", "line 1: unknown key \"hyper\""},
        BadScript{"KeyCodeTooHigh", "5 key 161\n", "line 1: unknown key \"161\""},
        BadScript{"XOutside", "5 touch 1280.5 1\n", "line 1: X must be from 0 to 1280 and Y from 0 to 720"},
        BadScript{"YNegative", "5 touch 1 -1\n", "line 1: X must be from 0 to 1280 and Y from 0 to 720"},
        BadScript{"NotANumber", "5 touch 1e400 1\n", "line 1: X must be from 0 to 1280 and Y from 0 to 720"},
        BadScript{"FingerTen", "5 touch 1 1 10\n", "line 1: FINGER must be 0 to 9"},
        BadScript{"ReleaseWithoutTouch", "1 touch 1 1\n2 release 1 1\n3 release 1 1\n", "line 3: finger 0 is not down"},
        BadScript{"MoveOfAnotherFinger", "1 touch 1 1\n2 move 1 1 1\n", "line 2: finger 1 is not down"},
        BadScript{"TouchTwice", "1 touch 1 1 2\n2 touch 1 1 2\n", "line 2: finger 2 is down already"},
        BadScript{"ExtraWord", "1 key a b\n", "line 1: expected \"FRAME key NAME\""},
        BadScript{"CloseWithAWord", "1 close now\n", "line 1: expected \"FRAME close\""},
        BadScript{"TooLarge", std::string(engine::InputScriptLimits::kMaxBytes + 1, '#'), "larger than 1048576 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

class InputScriptPlayerTest : public testsupport::SceneTest {};

// Touches land where the script says, in design points from the top-left;
// keys come pressed and released; events of a frame wait for that frame.
TEST_F(InputScriptPlayerTest, PlaysEachFrameIntoTheView) {
    // The touch and key listeners write to this one list, so the checks cover the order between
    // touches and keys as well as the events themselves.
    std::vector<std::string> seen;
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        seen.push_back("began " + std::to_string(int(t->getLocation().x)) + " " + std::to_string(int(t->getLocation().y)));
        return true;
    };
    touches->onTouchMoved = [&](engine::Touch* t, engine::Event*) {
        seen.push_back("moved " + std::to_string(int(t->getLocation().x)) + " " + std::to_string(int(t->getLocation().y)));
    };
    touches->onTouchEnded = [&](engine::Touch*, engine::Event*) { seen.push_back("ended"); };
    director_->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 5);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](engine::EventKeyboard::KeyCode c, engine::Event*) { seen.push_back("down " + std::to_string(int(c))); };
    keys->onKeyReleased = [&](engine::EventKeyboard::KeyCode c, engine::Event*) { seen.push_back("up " + std::to_string(int(c))); };
    director_->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 6);

    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(engine::parseInputScript(
        "2 touch 100 200\n2 move 110 220\n2 shot a\n4 release 110 220\n5 key escape\n5 shot b\n5 shot c\n", events,
        error))
        << error;
    engine::InputScriptPlayer player(events);
    EXPECT_TRUE(player.playFrame(1, view_).empty());
    EXPECT_TRUE(seen.empty());
    // The player only hands back the names of the shots due. The engine's y grows upwards, so 200
    // from the top arrives as 720 - 200 = 520, and 220 as 500.
    EXPECT_EQ(player.playFrame(2, view_), (std::vector<std::string>{"a"}));
    // (100, 200) from the top-left of the 1280 x 720 design screen.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100 520", "moved 110 500"}));
    player.playFrame(3, view_);
    EXPECT_EQ(seen.size(), 2u);
    // Frame 4 is skipped on purpose to show that nothing is lost: playing frame 5 first delivers
    // the release left over from frame 4, then the key. Hence "ended" comes before "down 6" in the
    // list.
    EXPECT_EQ(player.playFrame(5, view_), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100 520", "moved 110 500", "ended", "down 6", "up 6"}));
    EXPECT_TRUE(player.finished());
}

// A close is the window's own close event, put on the platform's queue for
// the view's next look at its input, in the frame the script names.
TEST_F(InputScriptPlayerTest, ACloseComesAsTheWindowsOwnEvent) {
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(engine::parseInputScript("3 close\n", events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputScriptEvent::kClose);
    // Window events queued earlier, for instance when the window was made, would upset the counts
    // below.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    engine::InputScriptPlayer player(events);
    player.playFrame(2, view_);
    // Without a buffer, SDL_PeepEvents only counts the matching events and leaves them on the
    // queue.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 0);
    player.playFrame(3, view_);
    SDL_Event queued{};
    // SDL_GETEVENT takes the event off the queue, so this close does not reach a later test.
    ASSERT_EQ(SDL_PeepEvents(&queued, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1);
    EXPECT_EQ(queued.window.event, SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(queued.window.windowID, SDL_GetWindowID(static_cast<SDL_Window*>(view_->getNativeView())));
    // SDL_GetWindowID answers 0 on failure, so two zeros would pass the comparison above; this
    // rules that out.
    EXPECT_NE(queued.window.windowID, 0u);
    EXPECT_TRUE(player.finished());
}

// Free running, the display link ticks back to back the number of ticks
// asked for.
TEST(DisplayLinkFreeRunningTest, TicksWithoutWaitingForARefresh) {
    engine::DisplayLink* link = engine::DisplayLink::getInstance();
    link->setFreeRunning(true);
    // The tick limit is what ends runUntilStopped, so it is set before the loop starts. With a
    // one-second interval, 30 ticks that waited would take about half a minute.
    link->setMaxTicks(30);
    link->setAnimationInterval(1.0);  // a tick a second, were it waiting
    int ticks = 0, polls = 0;
    link->setTickFunction([&] { ++ticks; });
    link->setPollFunction([&] { ++polls; });
    link->startMainLoop();
    link->runUntilStopped();
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(polls, 30) << "one poll a tick";
    // The link is a singleton; destroying it keeps the free running, the tick limit and the
    // callbacks, which refer to locals of this test, from lasting beyond it.
    engine::DisplayLink::destroyInstance();
}

}  // namespace
