// The main road played in this process on the built demo data, as a new
// player plays it: only touches and keys reach the game, through the shared
// headless view, on the game's fixed interval and a fixed seed. Each stop
// waits on what the player would see, with a frame cap as a hang guard, and
// is kept as a golden picture; the state switches are traced on the way.
// Only the frames a picture is taken of are drawn into the whole screen;
// the others are drawn into one pixel, so that every frame runs its update,
// visit and draw as in the game while the rasteriser stays idle.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/AppDelegate/AppExit.h"
#include "game/Base/file/FileManager.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Goods/GoodPackage.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/PopupLayer.h"
#include "game/Game/SceneObject/GoodObject.h"
#include "game/Screens/frontend/StartupStages.h"
#include "game/Screens/goods/GUIfinishLayer.h"
#include "game/Screens/goods/GoodsCell.h"
#include "game/Screens/settlement/GUIreliveLayer.h"
#include "game/Screens/settlement/GUIstatementLayer.h"
#include "engine/2d/MenuItem.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/SceneKeys.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/Scene/TeachLayer.h"
#include "game/Game/Script/GUIDilogLayer.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/MapObject.h"
#include "game/Game/SceneObject/SceneObject.h"
#include "game/Game/SceneObject/TeleportObject.h"
#include "game/Screens/frontend/GameHeroSelect.h"
#include "game/Screens/frontend/GameMainMenu.h"
#include "game/Screens/world/GUIFuBenLayer.h"
#include "game/Screens/world/GUIfightLayer.h"
#include "game/Screens/world/GUImapLayer.h"
#include "game/Screens/world/MainCityLayer.h"
#include "tests/demo/DemoRunKit.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/Files.h"
#include "tests/support/GLTest.h"
#include "tests/support/Golden.h"
#include "tests/support/Programs.h"
#include "tests/support/Touches.h"

namespace tw {
namespace road {
namespace {

namespace fs = std::filesystem;

using demorun::demoData;
using demorun::Holdings;
using demorun::holdings;
using demorun::middleOf;

// A form element's middle in world points (forms give the top left corner
// from the top of the screen).
engine::Vec2 elementMiddle(int form, int element) {
    const engine::Rect r = UIResourceData::instance().getWidgetRect(form, element);
    return engine::Vec2(r.getMidX(), 720 - r.getMidY());
}

void tap(engine::Vec2 p) {
    testsupport::touchDown(p);
    testsupport::touchUp(p);
}

// A key as SDL hands it to the view: down and, separately, up, so that a
// key can be held over frames.
void sendKey(SDL_Keycode key, bool down) {
    engine::GLViewImpl* view = testsupport::HeadlessGL::view();
    if (!view) return;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    view->handleEvent(event);
}
void pressKey(SDL_Keycode key) {
    sendKey(key, true);
    sendKey(key, false);
}

template <typename T>
T* findNode(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* found = dynamic_cast<T*>(root)) return found;
    for (engine::Node* child : root->getChildren())
        if (T* found = findNode<T>(child)) return found;
    return nullptr;
}

engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

struct Switch {
    int state;
    int mode;  // the game mode at a switch to the game scene, else -1
    bool operator==(const Switch& o) const { return state == o.state && mode == o.mode; }
};

std::ostream& operator<<(std::ostream& out, const Switch& s) {
    return out << s.state << (s.mode >= 0 ? "(mode " + std::to_string(s.mode) + ")" : std::string());
}

class RoadTest : public ::testing::Test {
protected:
    RoadTest() {
        GameLifetime::shutdown();
        engine::FileUtilsDesktop* files = testsupport::freshFileUtils(demoData());
        files->setWritablePath(save_.path());
        view_ = testsupport::HeadlessGL::viewOnDirector();
        stepper_ = std::make_unique<testsupport::FrameStepper>();
    }
    ~RoadTest() override {
        GameStateManager::setSwitchObserver(nullptr);
        AppDelegate::setTurbo(false);
        GameLifetime::shutdown();
        stepper_.reset();
        engine::FileUtils::destroyInstance();
    }

    // One frame of the game's pacer, drawn into one pixel.
    void frame() {
        glViewport(0, 0, 1, 1);
        stepper_->step(1, AppDelegate::kAnimationInterval);
        ++frames_;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until `done` holds; false when it never does within `cap`.
    bool until(const std::function<bool()>& done, int cap) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // One frame drawn into the whole screen, compared with its golden.
    ::testing::AssertionResult shot(const std::string& name) {
        engine::Director::getInstance()->setViewport();
        stepper_->step(1, AppDelegate::kAnimationInterval);
        ++frames_;
        ++shots_;
        return testsupport::matchesGoldenScreen("road/" + name, 2);
    }

    testsupport::TempDir save_;
    engine::GLViewImpl* view_ = nullptr;
    std::unique_ptr<testsupport::FrameStepper> stepper_;
    int frames_ = 0;
    int shots_ = 0;
};

TEST_F(RoadTest, ANewHeroPlaysFromTheLogoThroughTheCampAndBackToTheMainMenu) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    ASSERT_NE(view_, nullptr);
    const auto started = std::chrono::steady_clock::now();
    engine::RandomHelper::seed(1);
    AppDelegate::setTurbo(true);
    std::vector<Switch> trace;
    GameStateManager::setSwitchObserver([&trace](int state) {
        trace.push_back({state, state == GameStateManager::kGameScene ? GameManager::instance().getGameMode() : -1});
    });
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching()) << app.launchError();
    }
    GameManager& game = GameManager::instance();
    auto state = [] { return GameStateManager::instance().getState(); };

    // The logo, then the main menu.
    frames(20);
    EXPECT_TRUE(shot("logo"));
    ASSERT_TRUE(until([&] { return findNode<GameMainMenuLayer>(runningScene()) != nullptr; }, 400))
        << "no main menu";
    frames(60);  // its entrance
    EXPECT_TRUE(shot("main_menu"));

    // Start: no saved game, so the hero selection; the swordsman, hero 0.
    tap(elementMiddle(GameMainMenuLayer::kForm, GameMainMenuLayer::kStart));
    // The menu's motes draw from the one random engine: the run from here
    // on must not depend on how long the menu was shown.
    engine::RandomHelper::seed(1);
    ASSERT_TRUE(until([&] { return findNode<GameHeroSelectLayer>(runningScene()) != nullptr; }, 60));
    frames(20);
    GameHeroSelectLayer* heroes = findNode<GameHeroSelectLayer>(runningScene());
    ASSERT_NE(heroes, nullptr);
    tap(middleOf(heroes->getHeroBox(0)));
    ASSERT_TRUE(until([&] { return heroes->getSelectedHero() == 0; }, 60));
    frames(40);
    EXPECT_TRUE(shot("hero_select"));
    tap(middleOf(heroes->getStartButton()));

    // The loading scene, then the hub.
    ASSERT_TRUE(until([&] { return state() == GameStateManager::kLevelLoading; }, 10));
    frames(5);
    EXPECT_TRUE(shot("loading"));
    ASSERT_TRUE(until([&] { return state() == GameStateManager::kGameScene; }, 200)) << "the hub never came";
    ASSERT_EQ(game.getGameMode(), GameManager::kHubMode);
    // The fade in ends, the 2 s blocker goes, then the hub takes input.
    ASSERT_TRUE(until([&] { return findNode<MainCityLayer>(runningScene()) != nullptr; }, 40)) << "no hub";
    ASSERT_TRUE(until([&] { return runningScene() && !runningScene()->getChildByTag(kTagInputBlocker) &&
                                   !findNode<TeachLayer>(runningScene()); }, 200)) << "the blocker stayed";
    frames(2);
    EXPECT_EQ(game.getHeroInfo(GameManager::kRole), 0);
    EXPECT_TRUE(shot("hub"));

    // Walk right to the portal; the elder and the healer stop the
    // hero with their lines on the way, each tapped through.
    SceneObject* hero = game.getHeroObject();
    ASSERT_NE(hero, nullptr);
    TeleportObject* portal = nullptr;
    for (GameObject* o : GameObjectManager::instance().getActorObjects())
        if (auto* t = dynamic_cast<TeleportObject*>(o)) portal = t;
    ASSERT_NE(portal, nullptr);
    const engine::Rect inside = portal->getObjDataRect();
    int dialogues = 0;
    bool held = false;
    intptr_t finger = 10;
    float lastX = -1;
    int still = 0;
    // The hub's stick, held to the right with the mouse.
    MainCityLayer* hub = findNode<MainCityLayer>(runningScene());
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->getJoyStick(), nullptr);
    const engine::Vec2 stick = elementMiddle(MainCityLayer::kStickForm, MainCityLayer::kStickElement);
    auto hold = [&](bool on) {
        if (on == held) return;
        // A finger of its own each time: a dialogue may take the lift.
        if (on) {
            ++finger;
            testsupport::touchDown(stick, finger);
            testsupport::touchMove(stick + engine::Vec2(40, 0), finger);
            testsupport::touchMove(stick + engine::Vec2(80, 0), finger);
        } else {
            testsupport::touchUp(stick + engine::Vec2(80, 0), finger);
        }
        held = on;
    };
    ASSERT_TRUE(until([&] {
        if (findNode<GUIDilogLayer>(runningScene())) {
            hold(false);
            ++dialogues;
            tap(engine::Vec2(640, 120));
            return false;
        }
        if (inside.containsPoint(hero->mapPos()) && hero->mapPos().x >= inside.getMidX()) {
            hold(false);
            return true;
        }
        // A press the stick did not take (it takes none while the story's
        // end is still closing) is made again.
        if (held && hero->mapPos().x == lastX && ++still > 10) {
            hold(false);
            still = 0;
        }
        if (hero->mapPos().x != lastX) still = 0;
        lastX = hero->mapPos().x;
        hold(true);
        return false;
    }, 1500)) << "the hero never reached the portal: x " << hero->mapPos().x << ", " << dialogues << " dialogue taps";
    EXPECT_GE(dialogues, 4) << "the elder's three lines and the healer's";
    // Standing in the portal counts down; then it takes him to the world map.
    ASSERT_TRUE(until([&] { return state() == GameStateManager::kLevelLoading; }, 300)) << "the portal never opened";
    ASSERT_TRUE(until([&] { return state() == GameStateManager::kGameScene; }, 200));
    ASSERT_EQ(game.getGameMode(), GameManager::kWorldMapMode);

    // The road's gate, the first of the gates whose missions run, opens its
    // list by itself: closed, then the camp's gate tapped.
    TWUIManageLayer* stack = game.getUIManager();
    ASSERT_NE(stack, nullptr);
    auto selection = [&] { return dynamic_cast<GUIFuBenLayer*>(stack->getChildByTag(kTagDungeonSelect)); };
    ASSERT_TRUE(until([&] { return selection() != nullptr; }, 20));
    ASSERT_TRUE(until([&] { return findNode<GUImapLayer>(runningScene()) != nullptr; }, 40)) << "no world map";
    ASSERT_TRUE(until([&] { return !runningScene()->getChildByTag(kTagInputBlocker) &&
                                   !findNode<TeachLayer>(runningScene()); }, 200));
    while (GUIFuBenLayer* open = selection()) {
        tap(elementMiddle(GUIFuBenLayer::kForm, GUIFuBenLayer::kClose));
        frame();
        ASSERT_NE(selection(), open) << "the close button did not close it";
    }
    frames(2);
    EXPECT_TRUE(shot("world_map"));
    std::string error;
    const int32_t camp = scenekeys::find("camp", error);
    ASSERT_GE(camp, 0) << error;
    MapObject* campGate = nullptr;
    for (GameObject* o : GameObjectManager::instance().getActorObjects())
        if (auto* item = dynamic_cast<MapObject*>(o); item && item->getItemType() == MapObject::kGate &&
                                                       item->getEntries(0) && item->getEntries(0)->size() == 1 &&
                                                       item->getEntries(0)->front().sceneId == camp)
            campGate = item;
    ASSERT_NE(campGate, nullptr) << "no open gate with the camp alone";
    const engine::Vec2 origin = CameraManager::instance().viewOrigin;
    tap(engine::Vec2(campGate->mapPos().x - origin.x, 720 - (campGate->mapPos().y - 60 - origin.y)));
    ASSERT_TRUE(until([&] { return selection() != nullptr; }, 5)) << "the gate's tap opened nothing";
    GUIFuBenLayer* dungeons = selection();
    frames(20);
    ASSERT_FALSE(dungeons->shownList().empty());
    EXPECT_TRUE(shot("dungeon_select"));
    tap(middleOf(dungeons->getEnterButton()));

    // Into the camp: the chief's lines.
    ASSERT_TRUE(until([&] { return state() == GameStateManager::kLevelLoading; }, 10)) << "enter did not load";
    ASSERT_TRUE(until([&] { return state() == GameStateManager::kGameScene; }, 200));
    ASSERT_EQ(game.getGameMode(), GameManager::kLevelMode);
    ASSERT_TRUE(until([&] { return findNode<GUIDilogLayer>(runningScene()) != nullptr; }, 600)) << "no dialogue";
    // The box comes while the level still fades in: the picture after it.
    ASSERT_TRUE(until([&] { return game.getLevelFlow() != GameManager::LevelFlow::kPreparing; }, 200));
    frames(5);
    EXPECT_TRUE(shot("level_dialogue"));
    ASSERT_TRUE(until([&] {
        if (!findNode<GUIDilogLayer>(runningScene())) return true;
        tap(engine::Vec2(640, 120));
        return false;
    }, 400));
    ASSERT_TRUE(until([&] { return game.getLevelFlow() == GameManager::LevelFlow::kPlaying; }, 400));

    // The fight: attacks (N) and a skill (Y) by keys, walking right.
    sendKey(SDLK_d, true);
    frames(30);
    sendKey(SDLK_d, false);
    for (int i = 0; i < 6; ++i) {
        pressKey(SDLK_n);
        frames(19);
    }
    pressKey(SDLK_y);
    frames(10);
    EXPECT_TRUE(shot("fight_hud"));

    // The fight, played as a player plays it: walk at the nearest bandit
    // (W/A/S/D), face him, swing (N), the first skill (Y) now and then.
    SceneObject* fighter = game.getHeroObject();
    ASSERT_NE(fighter, nullptr);
    auto foes = [] {
        std::vector<SceneObject*> out;
        for (GameObject* o : GameObjectManager::instance().getActorObjects())
            if (o->objCategory() == GameObject::kCategoryScene) {
                auto* so = static_cast<SceneObject*>(o);
                if (so->isEnemy() && so->getObjPropertyValue(SceneObject::kHP) > 0) out.push_back(so);
            }
        return out;
    };
    SDL_Keycode steering = 0;
    auto steer = [&](SDL_Keycode key) {
        if (key == steering) return;
        if (steering) sendKey(steering, false);
        if (key) sendKey(key, true);
        steering = key;
    };
    // Toward a point: along the depth first when close, then along the road.
    auto walkTo = [&](engine::Vec2 to, float reach) {
        const float dx = to.x - fighter->mapPos().x, dy = to.y - fighter->mapPos().y;
        if (std::abs(dy) > 20 && std::abs(dx) < 250) steer(dy > 0 ? SDLK_s : SDLK_w);
        else if (std::abs(dx) > reach) steer(dx > 0 ? SDLK_d : SDLK_a);
        else return true;
        return false;
    };
    int tick = 0;
    auto fightFrame = [&] {
        ++tick;
        if (findNode<GUIDilogLayer>(runningScene())) {
            steer(0);
            tap(engine::Vec2(640, 120));
            return;
        }
        SceneObject* target = nullptr;
        auto cost = [&](SceneObject* f) {
            return std::abs(f->mapPos().x - fighter->mapPos().x) + 2 * std::abs(f->mapPos().y - fighter->mapPos().y);
        };
        for (SceneObject* f : foes())
            if (!target || cost(f) < cost(target)) target = f;
        if (!target) {
            steer(0);
            return;
        }
        const bool facing = (target->mapPos().x >= fighter->mapPos().x) == (fighter->faceDirection() == 1);
        if (!walkTo(target->mapPos(), 80)) return;
        if (!facing) {
            steer(target->mapPos().x > fighter->mapPos().x ? SDLK_d : SDLK_a);
            return;
        }
        steer(0);
        if (tick % 6 == 0) pressKey(tick % 60 == 0 ? SDLK_y : SDLK_n);
    };
    using Flow = GameManager::LevelFlow;
    auto fightUntil = [&](const std::function<bool()>& done, int cap) {
        return until([&] {
            if (done()) return true;
            fightFrame();
            return false;
        }, cap);
    };

    const size_t bandits = foes().size();
    ASSERT_TRUE(fightUntil([&] { return foes().size() < bandits; }, 600)) << "the first bandit never fell";

    // The hero's HP lowered (a test step): the next hit kills him. One
    // revive, the ingots for it given.
    fighter->setObjPropertyValue(SceneObject::kHP, 1);
    ASSERT_TRUE(fightUntil([&] { return game.getLevelFlow() == Flow::kHeroDead; }, 3000))
        << "flow " << GameManager::levelFlowName(game.getLevelFlow());
    steer(0);
    auto* revive = dynamic_cast<GUIreliveLayer*>(game.getUIManager()->getChildByTag(GUIreliveLayer::kTag));
    ASSERT_NE(revive, nullptr) << "no revive box";
    game.setHeroInfo(heroinfo::kIngots, GUIreliveLayer::getRelivePrice());
    frames(20);
    EXPECT_TRUE(shot("revive_box"));
    tap(middleOf(revive->getReliveButton()));
    ASSERT_TRUE(until([&] { return game.getLevelFlow() == Flow::kPlaying; }, 60)) << "the revive did not take";
    EXPECT_EQ(game.getHeroInfo(heroinfo::kIngots), 0);
    EXPECT_EQ(fighter->getObjPropertyValue(SceneObject::kHP), fighter->getObjPropertyValue(SceneObject::kMaxHP));

    // The chief beaten: his fall ends the level; the settlement comes.
    ASSERT_TRUE(fightUntil([&] { return game.getLevelFlow() == Flow::kEndEffect ||
                                        game.getLevelFlow() == Flow::kSettlement; }, 4000))
        << "the chief still stands: flow " << GameManager::levelFlowName(game.getLevelFlow()) << ", HP "
        << (foes().empty() ? -1 : foes().back()->getObjPropertyValue(SceneObject::kHP)) << ", "
        << foes().size() << " bandits";
    // What he leaves on the ground is picked up while his fall plays.
    const int32_t copperBefore = game.getHeroInfo(heroinfo::kCopper);
    const Holdings heldBefore = holdings();
    auto dropped = [&] {
        GoodObject* nearest = nullptr;
        std::function<void(engine::Node*)> look = [&](engine::Node* node) {
            if (auto* good = dynamic_cast<GoodObject*>(node); good && !good->isFlying())
                if (!nearest || fighter->mapPos().distance(good->mapPos()) < fighter->mapPos().distance(nearest->mapPos()))
                    nearest = good;
            for (engine::Node* child : node->getChildren()) look(child);
        };
        look(runningScene());
        return nearest;
    };
    const bool pickedUp = until([&] {
        if (game.getHeroInfo(heroinfo::kCopper) > copperBefore || holdings() != heldBefore) return true;
        GoodObject* drop = dropped();
        if (!drop || walkTo(drop->mapPos(), 10)) steer(0);
        return false;
    }, 400);
    steer(0);
    EXPECT_TRUE(pickedUp) << "nothing of the chief's picked up";
    ASSERT_TRUE(until([&] { return game.getLevelFlow() == Flow::kSettlement; }, 700));
    auto* settlement = dynamic_cast<GUIstatementLayer*>(game.getUIManager()->getChildByTag(GUIstatementLayer::kTag));
    ASSERT_NE(settlement, nullptr);
    engine::WeakRef<GUIstatementLayer> watch(settlement);
    ASSERT_TRUE(until([&] { return settlement->isBoxesActive(); }, 400)) << "the boxes never opened to taps";
    // The free openings, one box after the other.
    for (AniUIButton* box : settlement->getSmallBoxes()) {
        if (settlement->getOpeningsLeft() < 1) break;
        tap(middleOf(box));
        ASSERT_TRUE(until([&] { return settlement->getDisplaysRunning() == 0; }, 400));
    }
    Holdings drawn;
    for (engine::Node* child : settlement->getChildren())
        if (auto* cell = dynamic_cast<StatementBox*>(child); cell && cell->getGood())
            ++drawn[{cell->getGood()->getType(), cell->getGood()->getProperty(BaseGood::kId)}];
    EXPECT_FALSE(drawn.empty()) << "the boxes gave nothing";
    frames(10);
    EXPECT_TRUE(shot("settlement"));
    tap(middleOf(settlement->getFinishButton()));
    ASSERT_TRUE(until([&] { return !watch.get(); }, 100)) << "the settlement did not close";

    // The HUD's exit, its yes, and the hub again.
    GUIfightLayer* hud = findNode<GUIfightLayer>(runningScene());
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->getExitButton(), nullptr);
    // The camp's mission is done: its finish box first, closed.
    auto* finish = findNode<GUIfinishLayer>(game.getUIManager());
    ASSERT_NE(finish, nullptr) << "no mission finish box";
    engine::WeakRef<GUIfinishLayer> finishWatch(finish);
    frames(10);
    ASSERT_NE(finish->getWidget(GUIfinishLayer::kClose), nullptr);
    tap(middleOf(finish->getWidget(GUIfinishLayer::kClose)));
    ASSERT_TRUE(until([&] { return !finishWatch.get(); }, 20)) << "the finish box stayed";
    tap(middleOf(hud->getExitButton()));
    frame();
    PopupLayer* leave = findNode<PopupLayer>(hud);
    ASSERT_NE(leave, nullptr) << "no leave question";
    engine::MenuItemImage* yes = nullptr;
    for (engine::MenuItemImage* item : leave->getMenuItems())
        if (item->getTag() == GUIfightLayer::kExitYesTag) yes = item;
    ASSERT_NE(yes, nullptr);
    frames(20);  // its entrance
    tap(middleOf(yes));
    ASSERT_TRUE(until([&] { return state() == GameStateManager::kLevelLoading; }, 20)) << "yes did not leave";
    ASSERT_TRUE(until([&] { return state() == GameStateManager::kGameScene; }, 200));
    ASSERT_EQ(game.getGameMode(), GameManager::kHubMode);
    ASSERT_TRUE(until([&] { return findNode<MainCityLayer>(runningScene()) != nullptr; }, 40)) << "no hub";
    ASSERT_TRUE(until([&] { return !runningScene()->getChildByTag(kTagInputBlocker); }, 200)) << "the blocker stayed";
    frames(80);  // the fade in
    EXPECT_TRUE(shot("hub_return"));
    const int32_t level = game.getHeroInfo(heroinfo::kLevel);
    const Holdings kept = holdings();
    for (const auto& [good, count] : drawn) EXPECT_GE(kept.count(good), 1u) << "a box's good is not in the bags";

    // The back key, the exit box's yes: saved, the main menu.
    pressKey(SDLK_ESCAPE);
    frame();
    auto* exitBox = dynamic_cast<GUIreminderLayer*>(runningScene()->getChildByName(AppExit::kExitBoxName));
    ASSERT_NE(exitBox, nullptr) << "the back key opened no exit box";
    frames(10);
    tap(middleOf(exitBox->getSureButton()));
    ASSERT_TRUE(until([&] { return findNode<GameMainMenuLayer>(runningScene()) != nullptr; }, 200)) << "no main menu";
    frames(60);
    EXPECT_TRUE(shot("main_menu_return"));

    EXPECT_EQ(trace, (std::vector<Switch>{{6, -1}, {5, -1}, {7, -1}, {10, -1}, {11, GameManager::kHubMode},
                                          {10, -1}, {11, GameManager::kWorldMapMode}, {10, -1},
                                          {11, GameManager::kLevelMode}, {10, -1}, {11, GameManager::kHubMode},
                                          {5, -1}}));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("road: %d frames, %d drawn whole, %.2f s of wall time\n", frames_, shots_, seconds);

    // The slot read back: the hero's level and the goods, the boxes' among them.
    GameStateManager::setSwitchObserver(nullptr);
    GameLifetime::shutdown();
    ASSERT_TRUE(FileManager::instance().init(AppDelegate::kGameName, error)) << error;
    ASSERT_TRUE(loadStartupData(error)) << error;
    GameManager::instance().loadSavedGame(0);
    EXPECT_EQ(GameManager::instance().getHeroInfo(heroinfo::kLevel), level);
    EXPECT_GT(level, 1) << "the fights gave no level";
    EXPECT_EQ(holdings(), kept);
}

}  // namespace
}  // namespace road
}  // namespace tw
