#include "game/AppDelegate/AppExit.h"

#include "engine/2d/Scene.h"
#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "game/AppDelegate/AppDelegate.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Game/GameInfo/GameInfo.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "game/Game/Wiki/GameInfoManager.h"

namespace tw {

void AppExit::exitBox() {
    inGameScene_ = GameManager::instance().getUIManager() != nullptr;
    if (!inGameScene_) {
        switch (GamePayImpl::getExitChoice(0)) {
            case 0: break;
            case 1: exitNow(); return;
            case 2: return;
            default: TW_CHECK("nerver here" == nullptr);
        }
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // One box at a time: not over the exit box, nor over any other open box.
    if (!scene || scene->getChildByName(kExitBoxName) || isBoxOpen(scene)) return;
    const std::string text = GameInfoManager::instance().makePropertyKindText(GameInfo::kExitQuestion);
    GUIreminderLayer* box = GUIreminderLayer::createWithSureButton(
        text, [this](engine::Ref* clicked) { exitWithCall(clicked); }, engine::Size(400, 200), "k.png");
    if (!box) return;
    box->setName(kExitBoxName);
    scene->addChild(box, 10);
}

void AppExit::exitWithCall(engine::Ref*) {
    if (inGameScene_) {
        GameManager::instance().saveAndExitToMainMenu();
        return;
    }
    exitNow();
}

void AppExit::exitNow() {
    engine::log("tarnwick.appExit");
    // On a desktop the program's end is how a player stops: what was earned
    // since the last scene change would be lost without this.
    if (GameManager::exists()) GameManager::instance().saveOnProgramExit();
    // Callbacks may add callbacks; each runs once.
    while (!callbacks_.empty()) {
        std::function<void()> callback = std::move(callbacks_.front());
        callbacks_.pop_front();
        if (callback) callback();
    }
    AppDelegate::requestQuit();
}

}  // namespace tw
