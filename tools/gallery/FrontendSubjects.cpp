// The front end's screens for the gallery: the start-up screen, the menu and
// the boxes over it, the hero selection and the save slots, drawn as the
// program draws them.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/platform/GLHeaders.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/platform/desktop/InputScript.h"
#include "engine/renderer/Renderer.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/AppDelegate/AppExit.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Screens/ScreenRegistry.h"
#include "game/Screens/frontend/GameMainMenu.h"

#include "engine/2d/Scene.h"
#include "game/Base/file/FileManager.h"
#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Pay/SimulatedStore.h"
#include "game/Game/Pay/StoreLedger.h"
#include "game/Game/Storage/StorageManager.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UINodes.h"
#include "game/Screens/frontend/GUIOptionLayer.h"
#include "game/Screens/frontend/GUIabout.h"
#include "game/Screens/frontend/GUIhelp.h"
#include "game/Screens/frontend/GUIsuitShowLayer.h"
#include "game/Screens/frontend/GameHeroSelect.h"
#include "game/Screens/frontend/GameOnfile.h"
#include "game/Screens/frontend/StartupStages.h"
#include "tools/gallery/SubjectParts.h"
#include "tools/gallery/Subjects.h"

namespace tw::gallery {

namespace {

struct SavedGame {
    int slot, role, level, fightValue;
};

// The games given and the open-slot count, written through the game's own
// save code into the save database the storage holds.
bool writeSaves(const std::vector<SavedGame>& games, int openSlots, std::string& error) {
    StorageManager& storage = StorageManager::instance();
    GameManager& game = GameManager::instance();
    for (const SavedGame& g : games) {
        game.setHeroInfo(GameManager::kSlot, g.slot);
        game.setHeroInfo(GameManager::kRole, g.role);
        game.setHeroInfo(GameManager::kLevel, g.level);
        game.setHeroInfo(GameManager::kFightValue, g.fightValue);
        if (!storage.saveRoleData()) return error = "the demo slot " + std::to_string(g.slot) + " was not saved", false;
    }
    game.setSaveFileCount(openSlots);
    if (!storage.saveSaveFileCount()) return error = "the open-slot count was not saved", false;
    return true;
}

// Where a program screen's save lives: a save folder as the program's
// --save-dir, its database opened as the program's start opens it. A
// folder of its own unless one is given; removed after.
std::string keptSaveFolder;

class SaveFolder {
public:
    bool open(std::string& error) {
        std::error_code ec;
        std::string name = (std::filesystem::temp_directory_path(ec) / "vantor2-gallery-XXXXXX").string();
        if (ec || !::mkdtemp(name.data())) return error = std::string("no save folder: ") + std::strerror(errno), false;
        folder_ = name;
        const std::string file = (std::filesystem::path(folder_) / "archives.bin").string();
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return error = file + ": cannot be made: " + std::strerror(errno), false;
        ::close(fd);
        FileManager& files = FileManager::instance();
        if (!files.openSQLite(FileManager::SaveDatabase, file, false))
            return error = file + ": the save database did not open", false;
        StorageManager::instance().setDatabase(files.database(FileManager::SaveDatabase));
        // The store keeps its ledger beside the save, as in the program.
        SimulatedStore::instance().setLedgerPath((std::filesystem::path(folder_) / StoreLedger::kFileName).string());
        return true;
    }
    // The save as it stands, copied to `to` for the program to start on.
    bool keep(const std::string& to, std::string& error) const {
        std::error_code ec;
        std::filesystem::create_directories(to, ec);
        const std::filesystem::path copy = std::filesystem::path(to) / "archives.bin";
        std::filesystem::copy_file(std::filesystem::path(folder_) / "archives.bin", copy,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        using std::filesystem::perms;
        if (!ec) std::filesystem::permissions(copy, perms::owner_read | perms::owner_write, ec);
        if (ec) return error = copy.string() + ": " + ec.message(), false;
        return true;
    }
    ~SaveFolder() {
        if (folder_.empty()) return;
        SimulatedStore::instance().setLedgerPath(std::string());
        const std::shared_ptr<SQLite>& db = FileManager::instance().database(FileManager::SaveDatabase);
        if (db) db->close();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::string folder_;
};

// A tap at a design point, taken as the program takes its input script's
// "tap X Y" line.
bool tap(int x, int y, std::string& error) {
    std::vector<engine::InputScriptEvent> events;
    if (!engine::parseInputScript("1 tap " + std::to_string(x) + " " + std::to_string(y), events, error)) return false;
    engine::InputScriptPlayer(std::move(events)).playFrame(1, engine::Director::getInstance()->getOpenGLView());
    return true;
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

void keepPreparedSave(std::string folder) { keptSaveFolder = std::move(folder); }

bool renderProgramScreen(const ScreenSubject& subject, datafmt::RgbaImage& out, std::string& error,
                         ProgramScreenTimes* times) {
    engine::Director* director = engine::Director::getInstance();
    auto* view = dynamic_cast<engine::GLViewImpl*>(director->getOpenGLView());
    if (!view) return error = "no view to draw into", false;
    // The program's links, as its start makes them: the real UI services,
    // the states' scenes and the exit box.
    linkGameUI();
    linkGameStates();
    registerScreens();
    screenTable().exitBox = [] { AppExit::instance().exitBox(); };
    director->setDepthTest(true);
    director->setProjection(engine::Director::Projection::_3D);
    director->setGLDefaultValues();

    // The screen starts with its state set, or with the last step of its
    // opening (the frames an opening steps through come before it).
    using Clock = std::chrono::steady_clock;
    Clock::time_point started{};
    bool opening = false;
    // The program's frame on its turbo clock: one animation interval a tick.
    double clock = 1000.0;
    engine::Director::setTimeSource([&clock] { return clock; });
    const Frames frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock += AppDelegate::kAnimationInterval;
            director->mainLoop();
        }
        if (opening) started = Clock::now();
    };
    // Frames after the start: the first one drawn that shows the screen
    // (with the scene it switches to, when it switches) is drained with
    // glFinish, and that is when the player sees it.
    engine::Scene* awaited = nullptr;
    bool shown = false;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    int stepped = 0;
    const auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const unsigned drawn = director->getTotalFrames();
            frames(1);
            ++stepped;
            if (shown || director->getTotalFrames() == drawn || (awaited && director->getRunningScene() != awaited))
                continue;
            glFinish();
            shown = true;
            if (times) {
                times->firstFrameMs = ms(Clock::now() - started);
                times->frames = stepped;
            }
        }
    };
    const ScreenSubject::ProgramScreen& program = subject.program;
    // The save, then what the start-up screen loads before the menu (the UI
    // is loaded already): the tables, the heroes' figures' places, the
    // global resource tables, the settings, the pay keys and goods lists,
    // and the save's own sections.
    SaveFolder saves;
    bool ok = saves.open(error) && (!program.prepare || program.prepare(error)) && loadStartupData(error);
    ok = ok && (keptSaveFolder.empty() || saves.keep(keptSaveFolder, error));
    // The menu's motes draw from the one random engine: the same picture on
    // every run.
    engine::RandomHelper::seed(1);
    started = Clock::now();
    ok = ok && GameStateManager::instance().setGameState(program.state, director->getRunningScene() == nullptr);
    if (ok && times && !program.open) times->createdMs = ms(Clock::now() - started);
    // The first tick after a start passes no time and enters nothing.
    engine::Scene* wanted = director->getNextScene();
    awaited = program.open ? nullptr : wanted;
    for (int tick = 0; ok && director->getRunningScene() != wanted && tick < 3; ++tick) {
        if (program.open) frames(1);
        else step(1);
    }
    if (ok && (!wanted || director->getRunningScene() != wanted))
        ok = (error = "the scene of state " + std::to_string(program.state) + " was not entered", false);
    engine::Scene* scene = director->getRunningScene();
    if (ok && program.open) {
        frames(program.openAfter);
        started = Clock::now();
        opening = true;
        ok = program.open(scene, frames, error);
        opening = false;
        if (times) times->createdMs = ms(Clock::now() - started);
        awaited = director->getNextScene();
    } else if (ok) {
        step(program.openAfter);
    }
    if (ok && times) {
        // Timed, the frames after the screen's first are of no use.
        for (int tick = 0; !shown && tick < 3; ++tick) step(1);
        if (!shown) ok = (error = "the screen was never drawn after its start", false);
    } else if (ok) {
        step(std::max(program.drawAfter - 1, 0));
        bool drawn = false;
        view->setFrameCapture([&](int w, int h, const std::vector<uint8_t>& bottomUp) {
            out = datafmt::RgbaImage(w, h);
            for (int y = 0; y < h; ++y)
                std::copy_n(&bottomUp[size_t(h - 1 - y) * size_t(w) * 4], size_t(w) * 4, out.at(0, y));
            for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
            drawn = true;
        });
        step(1);
        view->setFrameCapture(nullptr);
        if (!drawn) ok = (error = "nothing was drawn", false);
        else if (!shown) ok = (error = "the screen was never drawn after its start", false);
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
                  kOpenAfter, kDrawAfter, nullptr}),
        // A saved game: the menu's start leads to the slots.
        program("save_slots_used", "the save slots with a swordsman (chosen) and a damaged slot open, the third locked",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene* scene, const Frames&, std::string& error) {
                      return openFromMenu(scene, GameMainMenuLayer::kStart, error);
                  },
                  kOpenAfter, kDrawAfter,
                  [](std::string& error) {
                      if (!writeSaves({{0, 0, 12, 3456}}, 2, error)) return false;
                      // Slot 1 cannot be read: its row holds no hero values.
                      GameManager::instance().setHeroInfo(GameManager::kSlot, 1);
                      if (!StorageManager::instance().saveRoleData()) return error = "slot 1 was not saved", false;
                      const std::shared_ptr<SQLite>& db = StorageManager::instance().database();
                      SQLiteQuery damage(db, "INSERT OR REPLACE INTO roleData(key, value) VALUES(:1, :2);");
                      damage.bindBlob(1, IntCode::encode(1u));
                      damage.bindBlob(2, std::string("\x00\x09\x01", 3));
                      db->execute(damage);
                      if (!db->good()) return error = "slot 1 could not be damaged", false;
                      return true;
                  }}),
        // The second slot's lock, its question answered yes, the store
        // approving (the program's --store approve).
        program("save_slots_unlocking",
                "the save slots as the second slot's unlock was bought (the demo's keys open both): the effect starts",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene* scene, const Frames& frames, std::string& error) {
                      if (!openFromMenu(scene, GameMainMenuLayer::kStart, error)) return false;
                      frames(kOpenAfter);
                      auto* slots = findNode<GameOnfileLayer>(engine::Director::getInstance()->getRunningScene());
                      AniUIButton* lock = slots && slots->box(1) ? slots->box(1)->getLockButton() : nullptr;
                      if (!lock || !lock->clickCallback_) return error = "no lock on the second slot", false;
                      auto callback = lock->clickCallback_;
                      callback(lock);
                      frames(kOpenAfter);
                      return tap(572, 413, error);  // the question's OK
                  },
                  kOpenAfter, kDrawAfter,
                  [](std::string& error) {
                      SimulatedStore::instance().setSetting({SimulatedStore::Mode::kApprove, 0});
                      return writeSaves({{0, 1, 30, 9120}}, 1, error);
                  }}),
        // The third hero is not open yet: start says so.
        program("hero_closed", "the hero selection refusing the third hero: the kind-31 message box",
                P{GameStateManager::kMainMenu,
                  [](engine::Scene*, const Frames& frames, std::string& error) {
                      if (!openHeroSelect(frames, error)) return false;
                      auto* layer = findNode<GameHeroSelectLayer>(engine::Director::getInstance()->getRunningScene());
                      UICheckBox* third = layer ? layer->getHeroBox(2) : nullptr;
                      if (!third || !third->clickCallback_) return error = "no third hero box", false;
                      auto chosen = third->clickCallback_;
                      chosen(third);
                      frames(kOpenAfter);
                      AniUIButton* start = layer->getStartButton();
                      if (!start || !start->clickCallback_) return error = "no start button", false;
                      auto started = start->clickCallback_;
                      started(start);
                      return true;
                  },
                  kOpenAfter, kDrawAfter, nullptr}),
        // The program's first scene, one second (40 frames) in.
        program("preload_logo", "the start-up screen: the logo on white, one second in",
                P{GameStateManager::kPreLoad, nullptr, 0, 40, nullptr}),
        // 160 frames in: the logo has ended and the loading has reached
        // the UI animations (its stage 69).
        program("preload_status", "the start-up screen loading: the logo ended, the status line of the UI animations",
                P{GameStateManager::kPreLoad, nullptr, 0, 160, nullptr}),
        // No road of the program leads here: its scene, entered as a state.
        program("login", "the login scene: a bare frame that shows nothing",
                P{GameStateManager::kLogin, nullptr, 0, kDrawAfter, nullptr}),
    };
}

}  // namespace tw::gallery
