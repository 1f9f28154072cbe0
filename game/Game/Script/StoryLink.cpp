/*
 * Hands the game manager a set of callbacks that forward to the script manager. The lambdas
 * capture nothing and look their manager up when they run, so registering them touches neither the
 * queue nor a running script.
 */
#include "game/Game/Script/StoryLink.h"

#include "game/Game/GameState/GameManager.h"
#include "game/Game/Script/ScriptActions.h"
#include "game/Game/Script/ScriptManager.h"

namespace tw {

void linkStoryScripts() {
    GameManager::StoryHooks hooks;
    hooks.runStoryTexts = [] { ScriptManager::instance().runStoryTexts(); };
    hooks.runTutorial = [] { ScriptManager::instance().runTutorial(); };
    hooks.runQueue = [] { ScriptManager::instance().runQueue(); };
    hooks.runSetActionSteps = [] {
        auto& queue = GameManager::instance().scriptQueue();
        // Runs just the set-action steps at the head of the queue. With set, set, talk, set it
        // runs two and leaves the talk and the last set waiting.
        while (!queue.empty() && queue.front()->kind() == scriptAction::ActionScriptBase::kSetAction) {
            // The step leaves the queue before it runs, so it may change the queue itself; the
            // local pointer keeps it alive during the call.
            std::shared_ptr<scriptAction::ActionScriptBase> step = std::move(queue.front());
            queue.pop_front();
            (*step)();
        }
    };
    hooks.tutorialShowing = [] { return ScriptManager::instance().isTutorialShowing(); };
    hooks.storyTextsWaiting = [] { return ScriptManager::instance().hasStoryTexts(); };
    hooks.showSkipButton = [](std::function<void()> action) {
        ScriptManager::instance().showSkipButton(std::move(action));
    };
    hooks.hideSkipButton = [] { ScriptManager::instance().hideSkipButton(); };
    hooks.skip = [] { ScriptManager::instance().skip(); };
    hooks.clearOnSceneStart = [] { ScriptManager::instance().clearOnSceneStart(); };
    hooks.runObjectScripts = [](GameObject* object) { ScriptManager::instance().runObjectScripts(object); };
    hooks.hasMissionTrigger = [](GameObject* object, int32_t missionID) {
        return ScriptManager::instance().hasMissionTrigger(object, missionID);
    };
    GameManager::setStoryHooks(std::move(hooks));
}

}  // namespace tw
