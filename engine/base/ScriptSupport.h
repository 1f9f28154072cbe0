#pragma once

namespace engine {

class Node;
class Ref;

enum class ScriptType { NONE = 0, JAVASCRIPT = 1, LUA = 2 };

struct BasicScriptData {
    void* nativeObject;
    void* value;
};

enum ScriptEventType { kNodeEvent = 0 };

struct ScriptEvent {
    ScriptEventType type;
    void* data;
};

// What the engine asks of an installed script engine. Nothing installs one in
// this program; the slot exists so that nodes can forward their events.
class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;
    virtual ScriptType getScriptType() const { return ScriptType::NONE; }
    virtual void removeScriptObjectByObject(Ref*) {}
    virtual int sendEvent(ScriptEvent* event) = 0;
    virtual void setCalledFromScript(bool) {}
    virtual bool isCalledFromScript() const { return false; }
};

class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return engine_; }
    void setScriptEngine(ScriptEngineProtocol* engine);
    void removeScriptEngine();

    static bool sendNodeEventToJS(Node* node, int action);
    static bool sendNodeEventToJSExtended(Node* node, int action);
    static int sendNodeEventToLua(Node* node, int action);

    // Called by Ref's destructor: tells the engine, if any, that the object is gone.
    static void sendReleaseNotice(Ref* object);

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();
    ScriptEngineProtocol* engine_ = nullptr;
};

}  // namespace engine
