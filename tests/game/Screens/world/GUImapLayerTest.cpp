// The world map's screen on a writer-made form 34 over a camera on a 4000 x
// 720 map: the decaying scroll of a drag and of the arrows, its caps, the
// map's edges, which touches stop at the panels and which reach the gates
// under the layer, the store button and the back key.
#include "game/Screens/world/GUImapLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/RefPtr.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/MapManager.h"
#include "tests/game/Component/UI/ScreenFakes.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tools/datacheck/Requirements.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using R = datafmt::UIWidgetRecord;
using M = GUImapLayer;

constexpr float kMapWidth = 4000;
// The camera keeps the fixed point between these.
constexpr float kLeftmost = 640, kRightmost = kMapWidth - 641;

// Stands for a gate under the screen: a listener as a map item's (the
// scene graph's order, not swallowing) that notes every touch it is offered.
class GateProbe : public engine::Node {
public:
    static GateProbe* create() {
        return engine::createWith<GateProbe>([](GateProbe* p) {
            if (!p->engine::Node::init()) return false;
            auto* listener = engine::EventListenerTouchOneByOne::create();
            listener->setSwallowTouches(false);
            listener->onTouchBegan = [p](engine::Touch*, engine::Event*) { return ++p->touches, true; };
            p->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, p);
            return true;
        });
    }
    int touches = 0;
};

class WorldMapScreenTest : public UITest {
protected:
    WorldMapScreenTest() {
        GameLifetime::shutdown();
        datafmt::UIFormFile file;
        file.forms.resize(M::kForm + 1);
        std::vector<R>& f = file.forms[M::kForm];
        auto button = [](int16_t x, int16_t y, int16_t w, int16_t h) {
            return R::make(R::kButton, 2, -1, 0, 0, 0, x, y, w, h);
        };
        f.assign(M::kScrollRight + 1, R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1));
        f[M::kPanelA] = button(0, 0, 300, 90);
        f[M::kStore] = button(1140, 10, 120, 80);
        f[M::kDecorationA] = button(320, 10, 80, 80);
        f[M::kDecorationB] = button(880, 10, 80, 80);
        f[M::kRewards] = button(20, 620, 100, 90);
        f[M::kPanelB] = button(400, 620, 480, 100);
        f[M::kPanelC] = button(1180, 200, 100, 100);
        f[M::kDecorationC] = button(600, 100, 80, 80);
        f[M::kMissions] = button(130, 620, 100, 90);
        f[M::kOptions] = button(1160, 620, 100, 90);
        f[M::kScrollLeft] = button(10, 320, 64, 80);
        f[M::kScrollRight] = button(1206, 320, 64, 80);
        useForms(file);
        MapManager::mapSize() = engine::Size(kMapWidth, 720);
        gate_ = GateProbe::create();
        scene_->addChild(gate_.get(), -1);
        stack_ = TWUIManageLayer::create();
        scene_->addChild(stack_);
        open();
    }
    ~WorldMapScreenTest() override {
        scene_->removeAllChildren();
        frames(1);
        MapManager::mapSize() = mapBefore_;
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }

    // A fresh screen on the stack, the camera's fixed point at x.
    void open(float x = 1000) {
        if (map_) stack_->removeUILayer(map_.get());
        map_ = M::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        ASSERT_TRUE(screen::push(stack_, map_.get()));
        setCamera(x);
        frames(1);
    }
    static void setCamera(float x) {
        Vec2 point(x, 360);
        CameraManager::instance().setFixedPoint(point, false);
    }
    static float cameraX() { return CameraManager::instance().fixedPoint.x; }
    // The camera's moves frame by frame until the scroll is used up (at
    // most 30 frames).
    std::vector<int> movesUntilStill() {
        std::vector<int> moves;
        for (int i = 0; i < 30 && map_->getDragOffset() != 0; ++i) {
            const float before = cameraX();
            frames(1);
            moves.push_back(static_cast<int>(cameraX() - before));
        }
        return moves;
    }
    // One drag from an empty spot: down, one move per distance (a positive
    // distance to the left), no frame between.
    void drag(const std::vector<int>& distances) {
        Vec2 at(700, 400);
        touchDown(at);
        for (int d : distances) {
            at.x -= static_cast<float>(d);
            touchMove(at);
        }
        touchUp(at);
    }
    Vec2 middleOf(int element) const {
        AniUIButton* b = map_->getButton(element);
        EXPECT_NE(b, nullptr) << "element " << element;
        if (!b) return Vec2(-1, -1);
        const engine::Size size = b->getContentSize();
        return b->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    FakeScreens screens_;
    const engine::Size mapBefore_ = MapManager::mapSize();
    engine::RefPtr<GateProbe> gate_;
    engine::RefPtr<M> map_;
};

// A 30-point drag to the left in one move: half the rest each frame while
// the rest shrinks by 5, 4, 3 and then 2 points a frame.
TEST_F(WorldMapScreenTest, ADragMovesTheViewByADecayingSeries) {
    drag({30});
    EXPECT_EQ(map_->getDragOffset(), 30);
    EXPECT_EQ(map_->getDragStep(), M::kFirstStep);
    const std::vector<int> moves = movesUntilStill();
    EXPECT_EQ(moves, (std::vector<int>{15, 12, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_FLOAT_EQ(cameraX(), 1000 + 82);
    EXPECT_EQ(map_->getDragStep(), M::kLastStep);

    // To the right, the same series the other way.
    drag({-30});
    EXPECT_EQ(movesUntilStill(), (std::vector<int>{-15, -12, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1}));
    EXPECT_FLOAT_EQ(cameraX(), 1000);
}

// Reaching either edge drops what is left at once and starts the step anew.
TEST_F(WorldMapScreenTest, TheMapsEdgeCancelsThePendingScroll) {
    struct Case {
        const char* name;
        float start;
        int distance;
        std::vector<int> moves;
        float end;
    };
    const Case cases[] = {
        {"right edge on the second step", kRightmost - 20, 30, {15, 5}, kRightmost},
        {"right edge on the first step", kRightmost - 10, 30, {10}, kRightmost},
        {"already at the right edge", kRightmost, 30, {0}, kRightmost},
        {"left edge", kLeftmost + 20, -30, {-15, -5}, kLeftmost},
        {"inside the map: the whole series", kLeftmost + 100, -30, {-15, -12, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1},
         kLeftmost + 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCamera(c.start);
        drag({c.distance});
        EXPECT_EQ(movesUntilStill(), c.moves);
        EXPECT_FLOAT_EQ(cameraX(), c.end);
        EXPECT_EQ(map_->getDragOffset(), 0);
        EXPECT_EQ(map_->getDragStep(), c.moves.size() < 12 ? M::kFirstStep : M::kLastStep);
    }
}

// Drag moves add only while less than 50 points are pending; the arrows add
// 25 under the same rule, so a press on 49 pending leaves 74. A press is
// swallowed by its arrow: the layer's step stays as it was.
TEST_F(WorldMapScreenTest, PendingScrollIsCappedAndTheArrowsAddTwentyFive) {
    struct Case {
        const char* name;
        std::vector<int> dragged;
        std::vector<int> presses;  // arrow elements, in order
        int pending;
    };
    const Case cases[] = {
        {"49 pending takes one more move", {49, 10}, {}, 59},
        {"50 pending takes none", {50, 10}, {}, 50},
        {"three moves of 30", {30, 30, 30}, {}, 60},
        {"right arrow pressed three times", {}, {M::kScrollRight, M::kScrollRight, M::kScrollRight}, 50},
        {"a press on 49 pending", {49}, {M::kScrollRight, M::kScrollRight}, 74},
        {"left arrow", {}, {M::kScrollLeft, M::kScrollLeft, M::kScrollLeft}, -50},
        {"a press on -49 pending", {-49}, {M::kScrollLeft}, -74},
        {"the arrows against each other", {}, {M::kScrollRight, M::kScrollLeft}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        if (!c.dragged.empty()) drag(c.dragged);
        const int step = map_->getDragStep();
        sounds_.clear();
        gate_->touches = 0;
        for (int element : c.presses) tap(middleOf(element));
        EXPECT_EQ(map_->getDragOffset(), c.pending);
        EXPECT_EQ(map_->getDragStep(), step) << "the arrows keep the touch to themselves";
        EXPECT_EQ(sounds_, std::vector<int>(c.presses.size(), AniUIButton::kTouchSound));
        EXPECT_EQ(gate_->touches, 0);
    }
}

// What a touch reaches, by where it lands: the panels (1, 6, 7), the arrows
// and the store stop it; the decorations, the three other buttons and the
// open map let it reach the layer (whose drag it starts) and the gate under
// it. A 30-point move after the touch-down adds to the scroll only there;
// the arrows add their own 25 on the touch-down.
TEST_F(WorldMapScreenTest, PanelsStopTouchesAndEverythingElseReachesTheGates) {
    struct Case {
        int element;  // -1: the open map
        bool reaches;
        int pending;
    };
    const Case cases[] = {{M::kPanelA, false, 0},      {M::kPanelB, false, 0},       {M::kPanelC, false, 0},
                          {M::kScrollLeft, false, -25}, {M::kScrollRight, false, 25}, {M::kStore, false, 0},
                          {M::kDecorationA, true, 30},  {M::kDecorationB, true, 30},  {M::kDecorationC, true, 30},
                          {M::kRewards, true, 30},      {M::kMissions, true, 30},     {M::kOptions, true, 30},
                          {-1, true, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE("element " + std::to_string(c.element));
        open();
        gate_->touches = 0;
        ASSERT_EQ(map_->getDragStep(), 0);
        const Vec2 at = c.element < 0 ? Vec2(700, 400) : middleOf(c.element);
        touchDown(at);
        EXPECT_EQ(gate_->touches, c.reaches ? 1 : 0);
        EXPECT_EQ(map_->getDragStep(), c.reaches ? M::kFirstStep : 0);
        touchMove(at - Vec2(30, 0));
        EXPECT_EQ(map_->getDragOffset(), c.pending);
        touchCancel(at - Vec2(30, 0));
        EXPECT_TRUE(screens_.calls.empty()) << "a cancelled touch opens nothing";
    }
}

// The store button pushes what the store's creator makes as the top screen.
TEST_F(WorldMapScreenTest, TheStoreButtonOpensTheStoreOnTheStack) {
    tap(middleOf(M::kStore));
    EXPECT_EQ(screens_.calls, std::vector<std::string>{"store"});
    engine::Node* store = stack_->getChildByName("store");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getLocalZOrder(), stack_->getTopZOrder());
    EXPECT_TRUE(store->isVisible());
    EXPECT_FALSE(map_->isTouchEnabled()) << "the store has the focus";
}

// The back key on the map is the hub's: the exit box, only while the map
// is the top screen; a screen over it takes the press alone.
TEST_F(WorldMapScreenTest, TheBackKeyOpensTheExitBoxOnlyFromTheTop) {
    key(SDLK_ESCAPE);
    EXPECT_EQ(screens_.calls, std::vector<std::string>{"exitBox"});
    tap(middleOf(M::kStore));
    engine::RefPtr<TWUILayer> store(dynamic_cast<TWUILayer*>(stack_->getChildByName("store")));
    ASSERT_NE(store.get(), nullptr);
    key(SDLK_ESCAPE);
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"exitBox", "store"})) << "not under the store";
    store->setBackKeyEnabled(true);
    key(SDLK_ESCAPE);
    EXPECT_EQ(store->getParent(), nullptr);
    EXPECT_EQ(screens_.calls.size(), 2u) << "one press closed the store alone";
    key(SDLK_ESCAPE);
    EXPECT_EQ(screens_.calls.back(), "exitBox");
}

// The data checker asks form 34 for every element the screen builds.
TEST(WorldMapForm, TheCheckerAsksForEveryElementTheScreenUses) {
    int required = 0;
    for (const datacheck::RequiredForm& f : datacheck::requiredForms())
        if (f.form == M::kForm) required = f.widgets;
    for (int element : M::usedElements()) EXPECT_LT(element, required) << "element " << element;
}

}  // namespace
}  // namespace tw::uitest
