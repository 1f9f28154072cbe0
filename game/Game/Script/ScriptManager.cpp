#include "game/Game/Script/ScriptManager.h"

#include "game/Base/exit/Missing.h"
#include "game/Game/Script/ScriptData.h"

namespace tw {

void ScriptManager::loadSceneScripts(int sceneId) { ScriptData::instance().loadSceneScripts(sceneId); }

void ScriptManager::runObjectScripts(GameObject*) { TW_MISSING("tw::ScriptManager::runObjectScripts"); }
void ScriptManager::testTriggers(GameObject*) { TW_MISSING("tw::ScriptManager::testTriggers"); }
bool ScriptManager::evalTrigger(GameObject*, const Bytes&) { TW_MISSING("tw::ScriptManager::evalTrigger"); }
void ScriptManager::runPendingCommands(GameObject*) { TW_MISSING("tw::ScriptManager::runPendingCommands"); }
bool ScriptManager::hasMissionTrigger(GameObject*, int32_t) { TW_MISSING("tw::ScriptManager::hasMissionTrigger"); }
void ScriptManager::prepareCommands(GameObject*, const Bytes&) { TW_MISSING("tw::ScriptManager::prepareCommands"); }
int ScriptManager::decodeCommands() { TW_MISSING("tw::ScriptManager::decodeCommands"); }
int32_t ScriptManager::readValue(const Bytes&, int32_t, int32_t) { TW_MISSING("tw::ScriptManager::readValue"); }
bool ScriptManager::compareByCode(int32_t, int32_t, int32_t) { TW_MISSING("tw::ScriptManager::compareByCode"); }

void ScriptManager::addScriptAction(std::shared_ptr<scriptAction::ActionScriptBase>) {
    TW_MISSING("tw::ScriptManager::addScriptAction");
}
bool ScriptManager::isQueueEmpty() const { TW_MISSING("tw::ScriptManager::isQueueEmpty"); }

void ScriptManager::runStoryTexts() { TW_MISSING("tw::ScriptManager::runStoryTexts"); }
void ScriptManager::runTutorial() { TW_MISSING("tw::ScriptManager::runTutorial"); }
void ScriptManager::runQueue() { TW_MISSING("tw::ScriptManager::runQueue"); }

bool ScriptManager::isDialogueWaiting() const { TW_MISSING("tw::ScriptManager::isDialogueWaiting"); }
bool ScriptManager::isTutorialShowing() const { TW_MISSING("tw::ScriptManager::isTutorialShowing"); }
bool ScriptManager::hasStoryTexts() const { TW_MISSING("tw::ScriptManager::hasStoryTexts"); }

void ScriptManager::showSkipButton(std::function<void()>) { TW_MISSING("tw::ScriptManager::showSkipButton"); }
void ScriptManager::hideSkipButton() { TW_MISSING("tw::ScriptManager::hideSkipButton"); }
void ScriptManager::skip() { TW_MISSING("tw::ScriptManager::skip"); }
bool ScriptManager::isSkipping() const { TW_MISSING("tw::ScriptManager::isSkipping"); }

void ScriptManager::clearOnSceneStart() { TW_MISSING("tw::ScriptManager::clearOnSceneStart"); }

}  // namespace tw
