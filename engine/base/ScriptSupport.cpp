/*
 * Keeps one lazily created manager that owns at most one script engine, and passes node events and
 * object releases to it. The JS and Lua senders build their event through one shared helper and
 * differ in how they treat the engine's called-from-script flag. With no engine installed they
 * report false or 0.
 */
#include "engine/base/ScriptSupport.h"

#include <new>

#include "engine/base/Ref.h"

namespace engine {

namespace {
ScriptEngineManager* g_scriptManager = nullptr;

int sendNodeEvent(ScriptEngineProtocol* engine, Node* node, int action) {
    // The event points at this call's own parameter, so the pointer is good only until sendEvent
    // returns.
    BasicScriptData data{node, &action};
    ScriptEvent event{kNodeEvent, &data};
    return engine->sendEvent(&event);
}
}  // namespace

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (!g_scriptManager) g_scriptManager = new (std::nothrow) ScriptEngineManager();
    return g_scriptManager;
}

void ScriptEngineManager::destroyInstance() {
    delete g_scriptManager;
    g_scriptManager = nullptr;
}

ScriptEngineManager::~ScriptEngineManager() { removeScriptEngine(); }

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine) {
    // The manager takes ownership. Installing the same pointer again must do nothing, or
    // removeScriptEngine would delete the engine being installed.
    if (engine_ != engine) {
        removeScriptEngine();
        engine_ = engine;
    }
}

void ScriptEngineManager::removeScriptEngine() {
    delete engine_;
    engine_ = nullptr;
}

bool ScriptEngineManager::sendNodeEventToJS(Node* node, int action) {
    ScriptEngineProtocol* engine = getInstance()->engine_;
    if (!engine) return false;
    if (!engine->isCalledFromScript()) return sendNodeEvent(engine, node, action) != 0;
    // Lowers the flag after skipping this event, while sendNodeEventToJSExtended leaves it as it
    // was.
    engine->setCalledFromScript(false);
    return false;
}

bool ScriptEngineManager::sendNodeEventToJSExtended(Node* node, int action) {
    ScriptEngineProtocol* engine = getInstance()->engine_;
    if (!engine || engine->isCalledFromScript()) return false;
    return sendNodeEvent(engine, node, action) != 0;
}

int ScriptEngineManager::sendNodeEventToLua(Node* node, int action) {
    ScriptEngineProtocol* engine = getInstance()->engine_;
    return engine ? sendNodeEvent(engine, node, action) : 0;
}

void ScriptEngineManager::sendReleaseNotice(Ref* object) {
    // No manager means no engine: do not create one from a destructor.
    if (!g_scriptManager || !g_scriptManager->engine_) return;
    ScriptEngineProtocol* engine = g_scriptManager->engine_;
    // A Lua engine hears of every released object, other engines only of those with a nonzero
    // script id.
    if (object->_scriptId != 0 || engine->getScriptType() == ScriptType::LUA)
        engine->removeScriptObjectByObject(object);
}

}  // namespace engine
