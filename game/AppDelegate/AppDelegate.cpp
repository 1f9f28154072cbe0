#include "game/AppDelegate/AppDelegate.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/label/FontFreeType.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "game/AppDelegate/AppExit.h"
#include "game/AppDelegate/FPSDelay.h"
#include "game/Base/exit/GameLifetime.h"
#include "game/Base/file/DataLoad.h"
#include "game/Base/file/FileManager.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "game/Component/UI/ScreenTable.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameData/SceneKeys.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/GameState/GameStateManager.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/SceneObject/FighterDump.h"
#include "game/Game/Script/StoryLink.h"
#include "game/Screens/ScreenRegistry.h"
#include "game/Screens/frontend/GamePreLoadLayer.h"
#include "game/Screens/frontend/StartupStages.h"

namespace tw {

namespace {

std::atomic<bool> g_quitRequested{false};
std::optional<AppDelegate::LevelRun> g_levelRun;
engine::RefPtr<FPSDelay> g_pacer;
bool g_turbo = false;
void (*g_onStartDiscarded)() = nullptr;

void startPacer() {
    if (g_pacer) return;
    g_pacer = engine::RefPtr<FPSDelay>(
        g_turbo ? FPSDelay::create(FPSDelay::Clock(), [](uint32_t) {}) : FPSDelay::create());
    engine::Director::getInstance()->getScheduler()->schedule(ENGINE_SCHEDULE_SELECTOR(FPSDelay::update),
                                                              g_pacer.get(), 0.0f, false);
    // Goes with the game, before the director it is scheduled on.
    GameLifetime::atShutdown("tw::FPSDelay", [] {
        if (!g_pacer) return;
        engine::Director::getInstance()->getScheduler()->unschedule(ENGINE_SCHEDULE_SELECTOR(FPSDelay::update),
                                                                    g_pacer.get());
        g_pacer = nullptr;
    });
}

// "<file>: <why>" with the file that gave it in front: the data folder's
// encode.bin, the override database or the loose file. An archive's error
// starts with the member at fault ("ani/0.am: ..."), which may come from
// another database than the archive.
std::string withItsSource(const std::string& file, const std::string& why) {
    FileManager& files = FileManager::instance();
    std::string inner = file, rest = why;
    const size_t colon = why.find(": ");
    if (colon != std::string::npos && colon < 256 && why.find(' ') > colon &&
        !files.whereIs(why.substr(0, colon)).empty()) {
        inner = why.substr(0, colon);
        rest = why.substr(colon + 2);
    }
    std::string where = files.whereIs(inner);
    if (where.empty()) {
        // A file that is not there at all: named by itself.
        where = inner;
    } else if (where.size() < inner.size() || where.compare(where.size() - inner.size(), inner.size(), inner) != 0) {
        where += ": " + inner;
    }
    return where + ": " + rest;
}

}  // namespace

AppDelegate::AppDelegate() { g_quitRequested = false; }

void AppDelegate::setTurbo(bool on) { g_turbo = on; }
void AppDelegate::setOnStartDiscarded(void (*hook)()) { g_onStartDiscarded = hook; }
void AppDelegate::setLevelRun(const LevelRun& run) { g_levelRun = run; }
void AppDelegate::clearLevelRun() { g_levelRun.reset(); }
bool AppDelegate::isTurbo() { return g_turbo; }

AppDelegate::~AppDelegate() = default;

bool AppDelegate::checkResources() {
    // The reason the key file gave (its place and line), not the empty
    // settings that stand in for it.
    const std::string& keyError = FileManager::instance().keyError();
    if (!keyError.empty()) {
        launchError_ = "cannot read the database keys: " + keyError;
        return false;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files || !files->isFileExist("encode.bin")) {
        launchError_ = "encode.bin: missing from the data folder";
        return false;
    }
    return true;
}

bool AppDelegate::applicationDidFinishLaunching() {
    launchError_.clear();
    SDKPayHelper::instance().initStepOne();
    if (!checkResources()) return false;
    if (!initGameEngine(launchError_)) return false;
    if (!engine::Director::getInstance()->getOpenGLView()) {
        launchError_ = "no OpenGL ES 2.0 view could be made";
        FileManager::instance().discardStart();
        return false;
    }
    engine::Director::getInstance()->setDisplayStats(showStats_);
    startup::setShellStats(showStats_);
    if (g_levelRun) {
        if (!startLevelRun()) {
            FileManager::instance().discardStart();
            return false;
        }
        SDKPayHelper::instance().initStepTwo();
        return true;
    }
    // The start-up screen loads the game's data in stages after its logo.
    GameStateManager::instance().setGameState(GameStateManager::kPreLoad, true);
    SDKPayHelper::instance().initStepTwo();
    return true;
}

bool AppDelegate::startLevelRun() {
    const LevelRun& run = *g_levelRun;
    // What the start-up screen loads in stages, at once.
    for (int tick : startup::kStageTicks) {
        if (!startup::runStage(tick, launchError_)) {
            const size_t colon = launchError_.find(": ");
            if (colon != std::string::npos)
                launchError_ = withItsSource(launchError_.substr(0, colon), launchError_.substr(colon + 2));
            return false;
        }
    }
    startup::applySettings();
    ContractionMLG::finishInitContractionMLG();

    const int32_t sceneId = scenekeys::find(run.level, launchError_);
    if (sceneId < 0) return false;
    const int32_t scenes = ResourceLoader::globals().sceneCount;
    if (sceneId >= scenes) {
        launchError_ = "no scene " + std::to_string(sceneId) + " (the data has " + std::to_string(scenes) + ")";
        return false;
    }
    const int32_t roles = GameDataManager::instance().getRowCount(tables::kRole);
    if (run.role < 0 || run.role >= roles) {
        launchError_ = "no hero role " + std::to_string(run.role) + " (the data has " + std::to_string(roles) + ")";
        return false;
    }
    GameManager& game = GameManager::instance();
    game.startNewGame(0, run.role);
    // No dungeon entry is passed through: the settlement's boxes and price
    // come from the entry that leads to the scene, as entering would set them.
    game.setLevelRewardsOfScene(sceneId);
    game.setLevelFlowHook([](GameManager::LevelFlow, GameManager::LevelFlow to) {
        std::printf("level %s frame %u\n", GameManager::levelFlowName(to),
                    engine::Director::getInstance()->getTotalFrames());
        std::fflush(stdout);
    });
    // In as every entry goes: through the loading scene into the game scene.
    game.setNextSceneID(sceneId);
    GameStateManager::instance().setGameState(GameStateManager::kLevelLoading, true);
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

bool AppDelegate::initGameEngine(std::string& error) {
    if (!FileManager::instance().init(kGameName, error)) return false;
    // The pay keys ship in the data database just opened; the start-up's
    // last stage and every buy button read them.
    GamePay::instance().init();
    // The UI font: without it every label of the game would be empty.
    if (!engine::FontFreeType::checkFont(kUIFont, kStartTexts, error)) {
        FileManager::instance().discardStart();
        return false;
    }
    linkGameUI();
    linkStoryScripts();
    linkGameStates();
    registerScreens();
    screenTable().exitBox = [] { AppExit::instance().exitBox(); };
    // A start-up data file missing or damaged ends the program as a failed
    // launch does: the file named, what the start made taken away.
    // Bad data met later (a level, its map, a script) ends the program as
    // well, in one line that names the data folder's file and the one
    // inside it; nothing more is written, so a save already made stays as
    // it was.
    dataload::setFailureHandler([](const std::string& file, const std::string& why) {
        const std::string message = withItsSource(file, why);
        std::fflush(stdout);
        std::fprintf(stderr, "vantor2: cannot go on: %s\n", message.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    });
    GamePreLoadLayer::setFailureHandler([](const std::string& message) {
        const size_t colon = message.find(": ");
        const std::string shown =
            colon == std::string::npos ? message : withItsSource(message.substr(0, colon), message.substr(colon + 2));
        std::fflush(stdout);
        std::fprintf(stderr, "vantor2: cannot start the game: %s\n", shown.c_str());
        std::fflush(stderr);
        FileManager::instance().discardStart();
        if (g_onStartDiscarded) g_onStartDiscarded();
        std::_Exit(1);
    });
    engine::Director* director = engine::Director::getInstance();
    director->setDepthTest(true);
    engine::GLContextAttrs attrs;
    attrs.redBits = 5;
    attrs.greenBits = 6;
    attrs.blueBits = 5;
    attrs.alphaBits = 0;
    attrs.depthBits = 16;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
    if (!director->getOpenGLView()) {
        engine::GLViewImpl* made = engine::GLViewImpl::create("BaseEngine");
        if (!made) return true;  // the launch reports it
        director->setOpenGLView(made);
    }
    engine::GLView* view = director->getOpenGLView();
    const engine::Size frame = view->getFrameSize();
    view->setFrameSize(frame.width, frame.height);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::EXACT_FIT);
    director->setDisplayStats(false);
    director->setAnimationInterval(static_cast<double>(kAnimationInterval));
    startPacer();
    return true;
}

void AppDelegate::requestQuit() { g_quitRequested = true; }

bool AppDelegate::isQuitRequested() { return g_quitRequested; }

bool AppDelegate::beforeTick() {
    if (!g_quitRequested.exchange(false)) return false;
    // The fighters as the run leaves them, before the game goes down.
    if (g_levelRun && !g_levelRun->dumpFile.empty()) {
        // Only into a regular file: a pipe put there during the run would
        // otherwise hold the exit until someone reads it.
        std::string error;
        if (!engine::RegularFile::write(g_levelRun->dumpFile, describeFighters(), error))
            std::fprintf(stderr, "vantor2: cannot write the fighters' dump %s\n", error.c_str());
    }
    // One order whatever the way out: the scenes leave while the managers
    // their screens save through are still there, then the managers go, then
    // the engine.
    engine::Director::getInstance()->purgeScenes();
    GameLifetime::shutdown();
    engine::Director::getInstance()->end();
    return true;
}

}  // namespace tw
