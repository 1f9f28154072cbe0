// The front end's screens for the gallery: the menu and the boxes over it,
// the hero selection and the save slots, drawn as the program draws them.
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/AppDelegate/AppExit.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Screens/ScreenRegistry.h"
#include "game/Screens/frontend/GameMainMenu.h"

#include "engine/2d/Scene.h"
#include "game/Component/Animation/SkeletonAnimation.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Component/Animation/AniPlayer.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Goods/GoodsManager.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/frontend/GUIabout.h"
#include "game/Screens/frontend/GUIhelp.h"
#include "game/Screens/frontend/GUIsuitShowLayer.h"
#include "game/Screens/frontend/GameHeroSelect.h"
#include "game/Screens/frontend/GameLogin.h"
#include "game/Screens/frontend/GameOnfile.h"
#include "tools/gallery/SubjectParts.h"
#include "tools/gallery/Subjects.h"

namespace tw::gallery {

namespace {

struct SavedGame {
    int slot, role, level, fightValue;
};

// A save database of the subject's own, in memory, holding the games given
// and the open-slot count.
bool useSaves(const std::vector<SavedGame>& games, int openSlots, std::string& error) {
    auto db = std::make_shared<SQLite>();
    if (db->openPlain(":memory:") != 0) return error = "no save database in memory", false;
    StorageManager& storage = StorageManager::instance();
    storage.setDatabase(db);
    GameManager& game = GameManager::instance();
    for (const SavedGame& g : games) {
        game.setHeroInfo(GameManager::kSlot, g.slot);
        game.setHeroInfo(GameManager::kRole, g.role);
        game.setHeroInfo(GameManager::kLevel, g.level);
        game.setHeroInfo(GameManager::kFightValue, g.fightValue);
        if (!storage.saveRoleData()) return error = "the demo slot " + std::to_string(g.slot) + " was not saved", false;
    }
    game.setSaveFileCount(openSlots);
    return true;
}

// The heroes' figures the boxes show, loaded as a level's are.
bool loadHeroFigures(const std::vector<SavedGame>& games, std::string& error) {
    std::vector<int> ids;
    for (const SavedGame& g : games) {
        const std::vector<int>* figure = GameDataManager::instance().getPairData(tables::kRole, g.role, tables::role::kFigure);
        if (!figure || figure->empty()) return error = "role " + std::to_string(g.role) + " has no figure", false;
        ids.push_back((*figure)[0]);
    }
    return loadLevelAnimations(ids, error);
}

GameHeroSelectLayer* addHeroSelect(engine::Scene* scene, std::string& error) {
    GameHeroSelectLayer* layer = GameHeroSelectLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    if (!layer) return error = "the hero selection could not be made", nullptr;
    scene->addChild(layer);
    for (int hero = 0; hero < 3; ++hero)
        if (layer->getSkeleton(hero) && layer->getSkeleton(hero)->isBroken())
            return error = layer->getSkeleton(hero)->failure(), nullptr;
    return layer;
}

GameOnfileLayer* addSlots(engine::Scene* scene, std::string& error) {
    GameOnfileLayer* layer = GameOnfileLayer::create();
    if (!layer) return error = "the save slots could not be made", nullptr;
    scene->addChild(layer);
    return layer;
}


// The first child of `node` of type T, depth first.
template <class T>
T* findNode(engine::Node* node) {
    for (engine::Node* child : node->getChildren()) {
        if (T* found = dynamic_cast<T*>(child)) return found;
        if (T* found = findNode<T>(child)) return found;
    }
    return nullptr;
}

// The button a form's element made under `node`.
UIButtonFEdit* findElement(engine::Node* node, int form, int element) {
    for (engine::Node* child : node->getChildren()) {
        auto* button = dynamic_cast<UIButtonFEdit*>(child);
        if (button && button->getFormId() == form && button->getElementId() == element) return button;
        if (UIButtonFEdit* found = findElement(child, form, element)) return found;
    }
    return nullptr;
}

// What a tap on the element does: its click callback.
bool click(engine::Node* node, int form, int element, std::string& error) {
    UIButtonFEdit* button = findElement(node, form, element);
    if (!button || !button->clickCallback_)
        return error = "no button for element " + std::to_string(element) + " of form " + std::to_string(form), false;
    auto callback = button->clickCallback_;
    callback(button);
    return true;
}

using Frames = ScreenSubject::ProgramScreen::Frames;

}  // namespace

bool renderProgramScreen(const ScreenSubject& subject, datafmt::RgbaImage& out, std::string& error) {
    engine::Director* director = engine::Director::getInstance();
    auto* view = dynamic_cast<engine::GLViewImpl*>(director->getOpenGLView());
    if (!view) return error = "no view to draw into", false;
    // The program's links, as its start makes them: the real UI services,
    // the states' scenes and the exit box.
    linkGameUI();
    linkGameStates();
    registerScreens();
    screenTable().exitBox = [] { AppExit::instance().exitBox(); };
    // What the program's start-up has read by the time of the front end.
    GamePay::instance().init();
    GoodsManager::instance().loadTables();
    // The level animations' tables at the archive's size, as config.bin
    // makes them: the front screens load hero figures into them.
    if (!loadLevelAnimations({}, error)) return false;
    director->setDepthTest(true);
    director->setProjection(engine::Director::Projection::_3D);
    director->setGLDefaultValues();

    // The program's frame on its turbo clock: one animation interval a tick.
    double clock = 1000.0;
    engine::Director::setTimeSource([&clock] { return clock; });
    const Frames frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock += AppDelegate::kAnimationInterval;
            director->mainLoop();
        }
    };
    const ScreenSubject::ProgramScreen& program = subject.program;
    // The menu's motes draw from the one random engine: the same picture on
    // every run.
    engine::RandomHelper::seed(1);
    bool ok = !program.prepare || program.prepare(error);
    ok = ok && GameStateManager::instance().setGameState(program.state, director->getRunningScene() == nullptr);
    // The first tick after a start passes no time and enters nothing.
    engine::Scene* wanted = director->getNextScene();
    for (int tick = 0; ok && director->getRunningScene() != wanted && tick < 3; ++tick) frames(1);
    if (ok && (!wanted || director->getRunningScene() != wanted))
        ok = (error = "the scene of state " + std::to_string(program.state) + " was not entered", false);
    engine::Scene* scene = director->getRunningScene();
    if (ok) {
        frames(program.openAfter);
        ok = !program.open || program.open(scene, frames, error);
    }
    if (ok) {
        frames(std::max(program.drawAfter - 1, 0));
        bool drawn = false;
        view->setFrameCapture([&](int w, int h, const std::vector<uint8_t>& bottomUp) {
            out = datafmt::RgbaImage(w, h);
            for (int y = 0; y < h; ++y)
                std::copy_n(&bottomUp[size_t(h - 1 - y) * size_t(w) * 4], size_t(w) * 4, out.at(0, y));
            for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
            drawn = true;
        });
        frames(1);
        view->setFrameCapture(nullptr);
        if (!drawn) ok = (error = "nothing was drawn", false);
    }
    director->purgeScenes();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::Director::setTimeSource(nullptr);
    return ok;
}

namespace {

// Frames the program's screens are drawn at; the comparison with the
// program (tests/play) reaches each screen with the same counts.
constexpr int kOpenAfter = 20;
constexpr int kDrawAfter = 30;

bool openFromMenu(engine::Scene* scene, int element, std::string& error) {
    return click(scene, GameMainMenuLayer::kForm, element, error);
}

// The menu's start taken (the hero selection entered on the next frame),
// then kOpenAfter frames of it.
bool openHeroSelect(const Frames& frames, std::string& error) {
    if (!openFromMenu(engine::Director::getInstance()->getRunningScene(), GameMainMenuLayer::kStart, error))
        return false;
    frames(kOpenAfter);
    return true;
}

}  // namespace

std::vector<ScreenSubject> frontendSubjects() {
    using P = ScreenSubject::ProgramScreen;
    auto program = [](const char* name, const char* help, P screen) {
        ScreenSubject s{name, "frontend", help, nullptr};
        s.program = std::move(screen);
        return s;
    };
    return {
        program("main_menu", "the main menu: start, options and about over the decorations",
                P{GameStateManager::kMainMenu, nullptr, 0, kDrawAfter, nullptr}),
        program("options", "the options over the main menu (its second button)",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene* scene, const Frames&, std::string& error) {
                      return openFromMenu(scene, GameMainMenuLayer::kOptions, error);
                  },
                  kOpenAfter, kDrawAfter, nullptr}),
        program("about", "the about box over the main menu (its third button)",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene* scene, const Frames&, std::string& error) {
                      return openFromMenu(scene, GameMainMenuLayer::kAbout, error);
                  },
                  kOpenAfter, kDrawAfter, nullptr}),
        program("help", "the help, opened from the options over the main menu",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene* scene, const Frames& frames, std::string& error) {
                      if (!openFromMenu(scene, GameMainMenuLayer::kOptions, error)) return false;
                      frames(kOpenAfter);
                      return click(scene, GUIOptionLayer::kForm, GUIOptionLayer::kHelp, error);
                  },
                  kOpenAfter, kDrawAfter, nullptr}),
        program("quit_box", "the quit box the back key opens over the main menu",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene*, const Frames&, std::string&) {
                      screen::exitBox();  // what the menu's back key calls
                      return true;
                  },
                  kOpenAfter, kDrawAfter, nullptr}),
        // The menu's start with no saved game: the hero selection.
        program("hero_select", "the hero selection as the menu's start opens it: the second hero checked",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene* scene, const Frames&, std::string& error) {
                      return openFromMenu(scene, GameMainMenuLayer::kStart, error);
                  },
                  kOpenAfter, kDrawAfter, nullptr}),
        program("suit_display", "the suit display of the first hero, from the hero selection",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene*, const Frames& frames, std::string& error) {
                      if (!openHeroSelect(frames, error)) return false;
                      engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
                      auto* layer = findNode<GameHeroSelectLayer>(scene);
                      UICheckBox* first = layer ? layer->getHeroBox(0) : nullptr;
                      if (!first || !first->clickCallback_) return error = "no first hero box", false;
                      auto callback = first->clickCallback_;
                      callback(first);
                      frames(kOpenAfter);
                      return click(scene, GameHeroSelectLayer::kForm, GameHeroSelectLayer::kSuits, error);
                  },
                  kOpenAfter, kDrawAfter, nullptr}),
        // No saved game: the hero selection's back leads to the slots.
        program("save_slots_empty", "the save slots of a new installation: slot 0 empty, 1 and 2 locked",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene*, const Frames& frames, std::string& error) {
                      if (!openHeroSelect(frames, error)) return false;
                      return click(engine::Director::getInstance()->getRunningScene(), GameHeroSelectLayer::kForm,
                                   GameHeroSelectLayer::kBack, error);
                  },
                  kOpenAfter, kDrawAfter, [](std::string& error) { return useSaves({}, 1, error); }}),
        {"save_slots_used", "frontend",
         "the save slots with a swordsman (chosen) and a damaged slot open, the third locked",
         [](engine::Scene* scene, std::string& error) {
             const std::vector<SavedGame> games = {{0, 0, 12, 3456}};
             if (!useSaves(games, 2, error) || !loadHeroFigures(games, error)) return false;
             // Slot 1 cannot be read: its row holds no hero values.
             GameManager::instance().setHeroInfo(GameManager::kSlot, 1);
             if (!StorageManager::instance().saveRoleData()) return error = "slot 1 was not saved", false;
             const std::shared_ptr<SQLite>& db = StorageManager::instance().database();
             SQLiteQuery damage(db, "INSERT OR REPLACE INTO roleData(key, value) VALUES(:1, :2);");
             damage.bindBlob(1, IntCode::encode(1u));
             damage.bindBlob(2, std::string("\x00\x09\x01", 3));
             db->execute(damage);
             if (!db->good()) return error = "slot 1 could not be damaged", false;
             return addSlots(scene, error) != nullptr;
         }},
        {"save_slots_unlocking", "frontend", "the save slots as the second slot's unlock was bought: its effect starts",
         [](engine::Scene* scene, std::string& error) {
             const std::vector<SavedGame> games = {{0, 1, 30, 9120}};
             if (!useSaves(games, 1, error) || !loadHeroFigures(games, error)) return false;
             GameOnfileLayer* layer = addSlots(scene, error);
             if (!layer) return false;
             GameManager::instance().setSaveFileCount(2);
             layer->unlockRestoredSlots();
             return true;
         }},
        {"hero_closed", "frontend", "the hero selection refusing the third hero: the kind-31 message box",
         [](engine::Scene* scene, std::string& error) {
             GameHeroSelectLayer* layer = addHeroSelect(scene, error);
             if (!layer) return false;
             // The third box chosen as a tap would, then start.
             UICheckBox* third = layer->getHeroBox(2);
             if (!third) return error = "no third hero box", false;
             // The boxes' animations at rest, as after the frames a tap waits for.
             auto settle = [&] {
                 for (int hero = 0; hero < 3; ++hero) {
                     UICheckBox* box = layer->getHeroBox(hero);
                     if (box && box->getAniNode() && box->getAniNode()->getPlayer())
                         box->getAniNode()->getPlayer()->playFlags_ |= AniPlayer::kFinished;
                 }
             };
             for (int frame = 0; frame < 4; ++frame) {
                 settle();
                 layer->update(0);
             }
             settle();
             third->clickCallback_(third);
             layer->update(0);
             if (layer->getSelectedHero() != 2) return error = "the third hero was not chosen", false;
             AniUIButton* start = layer->getStartButton();
             if (!start) return error = "no start button", false;
             start->clickCallback_(start);
             return true;
         }},
        {"login", "frontend", "the login scene: a bare frame that shows nothing",
         [](engine::Scene* scene, std::string& error) {
             GameLoginSceneLayer* layer = GameLoginSceneLayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
             if (!layer) return error = "the login layer could not be made", false;
             scene->addChild(layer);
             return true;
         }},
    };
}

}  // namespace tw::gallery
