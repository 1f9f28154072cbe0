/*
 * Checks the teleport's countdown, its activation and the hint it gives the HUD about where it
 * lies. In the countdown tests the hero stands inside the area and tick() runs one logic step,
 * then collects any digit newly put on the map. After the last digit the hero's prompt marker has
 * to play to its end, which takes drawn frames and not teleport ticks, before a further tick
 * activates the teleport and runs its script. The exit tests place a teleport around the edges of
 * a view and read the hint after a single tick.
 */
#include "game/Game/SceneObject/TeleportObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/label/Label.h"
#include "game/Game/SceneObject/MapHolder.h"
#include "tests/game/Game/SceneObject/DungeonTestData.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"

namespace tw::test {
namespace {

// A teleport whose area is (500, 400) to (700, 600); the hero's prompt
// marker is animation 0's action 1 (two frames).
class TeleportObjectTest : public ObjectTest {
protected:
    // The order matters: the changed table and the level's actor must be loaded before the
    // teleport is built from actor 0. Column 18 becomes type 2 so that it can hold the marker's
    // pair (0, 1).
    TeleportObjectTest() {
        putNumberFont(bundle_);
        std::vector<datafmt::DataTable> t = DungeonTestData::tables();
        t[0].types[18] = 2;
        t[0].rows[0].cells[18] = DungeonTestData::p(0, 1);
        DungeonTestData::load({{0, t[0]}}, {});
        level_.set({{0, 106, 0}}, {actorWords(0, {600, 500}, engine::Rect(500, 400, 200, 200))});
        teleport_ = object(TeleportObject::create()).at({600, 500}).fromActor(0).shown();
        hero_ = object(SceneObject::create()).at(kInside).shown().hero();
    }

    // One tick of the teleport; answers the digit it put up, "" for none.
    std::string tick() {
        teleport_->doLogic();
        // Posted steps run before the children are searched, so a digit added by one still counts
        // for this tick.
        runPosted();
        std::string shown;
        for (engine::Node* child : root_->getChildren()) {
            auto* holder = dynamic_cast<MapHolder*>(child);
            // A holder can remain under the root after its tick; seen_ keeps an old digit from
            // being reported again.
            if (!holder || seen_.count(holder)) continue;
            seen_.insert(holder);
            engine::Node* container = holder->getChildren().at(0);
            // The text sits two levels down, holder then container then label. Holders with
            // something else inside are marked as seen but add nothing, and two digits in one tick
            // would be joined and fail the comparison.
            if (auto* label = dynamic_cast<engine::Label*>(container->getChildren().at(0))) shown += label->getString();
        }
        return shown;
    }
    // The digits of ticks 1.. n: tick number → digit.
    std::map<int, std::string> ticks(int n) {
        std::map<int, std::string> digits;
        // Numbering starts at 1 on each call, whatever ticks ran before. Silent ticks are left
        // out, so comparing the map also proves that no other tick showed a digit.
        for (int k = 1; k <= n; ++k) {
            const std::string d = tick();
            if (!d.empty()) digits[k] = d;
        }
        return digits;
    }
    // The teleport's own script steps (the hero's ticks run theirs too).
    int scriptRuns() const { return int(std::count(world_.triggerRuns.begin(), world_.triggerRuns.end(), teleport_)); }
    // False as well while the hero has no marker at all.
    bool markerShown() const { return hero_->promptMarker() && hero_->promptMarker()->isVisible(); }

    // Inside the area of 500 to 700 by 400 to 600; kOutside keeps the same height and lies 200
    // left of its edge.
    static constexpr engine::Vec2 kInside{650, 550};
    static constexpr engine::Vec2 kOutside{300, 550};
    LevelData level_;
    TeleportObject* teleport_ = nullptr;
    SceneObject* hero_ = nullptr;
    std::set<engine::Node*> seen_;
};

// Digit d appears on tick 1 + 20 * (5 - d): 5 on tick 1, 4 on tick 21, and 0 on tick 101. That is
// why one hundred ticks still lack the zero.
TEST_F(TeleportObjectTest, CountsDownEveryTwentyTicksThenPlaysTheMarker) {
    const std::map<int, std::string> expected = {{1, "5"}, {21, "4"}, {41, "3"}, {61, "2"}, {81, "1"}};
    EXPECT_EQ(ticks(100), expected);
    EXPECT_FALSE(markerShown());
    // Tick 101: the last digit and the marker together.
    EXPECT_EQ(tick(), "0");
    EXPECT_TRUE(markerShown());
    EXPECT_FALSE(teleport_->isActivated());
    EXPECT_EQ(scriptRuns(), 0) << "no script before activation";
    // The digit stands high over the teleport's body.
    const engine::Rect body = teleport_->getBodyBox();
    MapHolder* last = nullptr;
    // The loop keeps the last holder among the children, which is the digit added most recently.
    for (engine::Node* child : root_->getChildren())
        if (auto* h = dynamic_cast<MapHolder*>(child)) last = h;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->mapPosition, engine::Vec2(body.getMidX(), body.getMinY() - 150));
    EXPECT_EQ(last->getChildren().at(0)->getChildren().at(0)->getColor(), engine::Color3B(0, 150, 255));
}

// Leaving sets the count to 0 and does not just stop it. A count frozen at 99 would make the next
// inside tick the hundredth, which is silent, whereas a new start shows 5 again.
TEST_F(TeleportObjectTest, LeavingOnTheHundredthTickStartsAgain) {
    const std::map<int, std::string> firstRun = {{1, "5"}, {21, "4"}, {41, "3"}, {61, "2"}, {81, "1"}};
    EXPECT_EQ(ticks(99), firstRun);
    moveTo(hero_, kOutside);
    EXPECT_EQ(tick(), "");
    EXPECT_EQ(teleport_->getInsideFrames(), 0);
    moveTo(hero_, kInside);
    EXPECT_EQ(tick(), "5");
    EXPECT_FALSE(markerShown());
}

TEST_F(TeleportObjectTest, ActivatesOnceTheMarkerHasPlayedAndRunsItsScript) {
    ticks(101);
    ASSERT_TRUE(markerShown());
    // Drawing the hero is what advances the marker; the limit of 20 keeps the loop from running
    // forever if it does not finish.
    int frames = 0;
    while (!hero_->isPromptMarkerFinished() && frames < 20) drawFrame(hero_), ++frames;
    ASSERT_TRUE(hero_->isPromptMarkerFinished());
    // The end of the marker changes nothing by itself: the teleport notices it on its next tick.
    EXPECT_FALSE(teleport_->isActivated());
    tick();
    EXPECT_TRUE(teleport_->isActivated());
    EXPECT_EQ(scriptRuns(), 1) << "the activating tick runs the script step already";
    tick();
    EXPECT_EQ(scriptRuns(), 2);

    // Leaving ends it all, also after activation.
    moveTo(hero_, kOutside);
    tick();
    EXPECT_FALSE(teleport_->isActivated());
    EXPECT_FALSE(markerShown());
    // A second tick outside confirms that the script count stays at 2 and that nothing starts
    // again.
    tick();
    EXPECT_EQ(scriptRuns(), 2);
}

// The hero is still inside, so thirty ticks would otherwise show digits on ticks 1 and 21.
TEST_F(TeleportObjectTest, WithoutTheVisibleBitNothingCounts) {
    teleport_->removeStateFlags(GameObject::kVisibleFlag);
    EXPECT_TRUE(ticks(30).empty());
    EXPECT_EQ(teleport_->getInsideFrames(), 0);
}

// Where the teleport's body lies against the view (1000, 0) to (2280, 720).
enum class Place { kLeft, kTouchingLeft, kInside, kTouchingRight, kRight, kBelow };

struct ExitCase {
    const char* name;
    Place place;
    int32_t mode;
    // Expected hint: 0 when the body is wholly left of the view, 1 when wholly right, 2 when it
    // touches or overlaps the view's width, and -1 in the case played outside a level.
    int32_t hint;
};
// GoogleTest finds this by its parameter type and prints the case's name in failures in place of
// raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class TeleportExitTest : public ObjectTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(TeleportExitTest, TellsTheHudWhereItLies) {
    const ExitCase& c = GetParam();
    world_.view = engine::Rect(1000, 0, 1280, 720);
    world_.gameMode = c.mode;
    TeleportObject* tp = object(TeleportObject::create()).at({0, 500}).shown();
    // The body's extent around the feet, then the teleport put where the
    // case wants its body.
    const engine::Rect b = tp->getBodyBox();
    ASSERT_GT(b.size.width, 0);
    // Measured with the feet at x = 0, so both edges are offsets that can be taken from any wanted
    // position.
    const float left = b.getMinX(), right = b.getMaxX();
    float x = 1500, y = 500;
    // Subtracting an offset puts that edge on a chosen x. 999 - right ends the body one unit
    // before the view starts at 1000, while 1000 - right just touches it; 2280 and 2281 do the
    // same at the other side.
    switch (c.place) {
        case Place::kLeft: x = 999 - right; break;
        case Place::kTouchingLeft: x = 1000 - right; break;
        case Place::kInside: break;
        case Place::kTouchingRight: x = 2280 - left; break;
        case Place::kRight: x = 2281 - left; break;
        // Far below the view's height of 720 with x unchanged, which shows that the vertical
        // position does not affect the hint.
        case Place::kBelow: y = 2000; break;
    }
    moveTo(tp, {x, y});
    tp->doLogic();
    EXPECT_EQ(world_.hint, c.hint);
}

INSTANTIATE_TEST_SUITE_P(Exits, TeleportExitTest,
                         testing::Values(ExitCase{"Left", Place::kLeft, 0, 0},
                                         ExitCase{"TouchingLeft", Place::kTouchingLeft, 0, 2},
                                         ExitCase{"Inside", Place::kInside, 0, 2},
                                         ExitCase{"TouchingRight", Place::kTouchingRight, 0, 2},
                                         ExitCase{"Right", Place::kRight, 0, 1},
                                         ExitCase{"BelowOnly", Place::kBelow, 0, 2},
                                         ExitCase{"NotInALevel", Place::kRight, 2, -1}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// The cast gives null both when the factory makes nothing and when it makes another class.
TEST_F(ObjectTest, FactoryMakesTeleports) {
    EXPECT_NE(dynamic_cast<TeleportObject*>(createObjectByType(TeleportObject::kObjectType)), nullptr);
}

}  // namespace
}  // namespace tw::test
