#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace tw {

class GameObject;
class GUIDilogLayer;
class GUIskip;
namespace scriptAction {
class ActionScriptBase;
}

// The story scripts of the loaded scene: tests the objects' triggers,
// decodes a fired entry's commands into script steps and runs the game
// manager's script queue frame by frame, with its dialogue box, story texts,
// tutorial and skip button. The state it works on (queue, pause, dialogue,
// story texts, tutorial) is the game manager's story state; this is the one
// place that drives it.
class ScriptManager : public Singleton<ScriptManager> {
public:
    using Bytes = TWVectorT<unsigned char>;

    // Parameter widths of every opcode 0 to 39, read up to the first 0;
    // opcode 30 reads a count, then groups of seven 16-bit values.
    static constexpr int kOpcodeCount = 40;
    static constexpr int kMaxWidths = 7;
    static constexpr int kMultiMove = 30;
    static constexpr int kMoveValues = 7;
    static const int8_t kCommandWidths[kOpcodeCount][kMaxWidths];
    // Parameter widths of the trigger test types 0 to 9.
    static constexpr int kTriggerTypeCount = 10;
    static const int8_t kTriggerWidths[kTriggerTypeCount][4];

    // ---- level loading ----
    // The scene's scripts and dialogue lines from "script.bin".
    void loadSceneScripts(int sceneId);

    // ---- triggers ----
    // What an object asks once per tick: tests its triggers, then decodes
    // every entry that fired, in order. Nothing while the scripts are held.
    void runObjectScripts(GameObject* object);
    // Tests the object's entries from its entry index on; fired entries are
    // kept (in order) until runPendingCommands decodes them.
    void testTriggers(GameObject* object);
    // Reads and tests a trigger list at the object's cursor; a list cut
    // short does not hold.
    bool evalTrigger(GameObject* object, const Bytes& trigger);
    // Decodes the commands of the entries the object fired.
    void runPendingCommands(GameObject* object);
    // Whether an entry from the object's entry index on has a mission test
    // on that mission which holds now.
    bool hasMissionTrigger(GameObject* object, int32_t missionID);

    // ---- the command decoder ----
    void prepareCommands(GameObject* object, const Bytes& commands);
    // Decodes the prepared list into the script queue; answers 1. A
    // command cut short by the list's end is dropped with what follows.
    int decodeCommands();
    // Big-endian value: width 2 signed, width 1 unsigned, 0 (no bytes) else.
    static int32_t readValue(const Bytes& bytes, int32_t position, int32_t width);
    // The comparison codes 0 >, 1 >=, 2 ==, 3 <=, 4 <, 5 !=; false otherwise.
    static bool compareByCode(int32_t actual, int32_t code, int32_t value);

    // ---- the script queue ----
    void addScriptAction(std::shared_ptr<scriptAction::ActionScriptBase> step);
    bool isQueueEmpty() const;

    // ---- the frame logic's steps, in frame order ----
    // The story texts: fade each line in and out, a tap ends it.
    void runStoryTexts();
    // The tutorial: counts a timed step down, keeps the skip button away.
    void runTutorial();
    // The script queue: runs steps until one waits for the next frame or
    // for the dialogue; shows the dialogue a step asked for.
    void runQueue();

    // ---- pause ----
    // The story's own holds on the scripts: a dialogue waits, a tutorial
    // step is shown, story texts wait.
    bool isDialogueWaiting() const;
    bool isTutorialShowing() const;
    bool hasStoryTexts() const;

    // ---- skip ----
    // Puts up the skip button with that action (nothing when system
    // variable 97 is 1 or more); shows it again when it exists.
    void showSkipButton(std::function<void()> action);
    void hideSkipButton();
    // The action of the skip button the queue puts up; the game manager's
    // skip until one is set.
    void setSkipAction(std::function<void()> action) { skipAction_ = std::move(action); }
    // The story's share of the skip button: from now until the next scene
    // every step runs through; the dialogue closes, the scripted moves,
    // fades, animation changes and the delay are dropped, the button hides.
    // The cut scene is the caller's.
    void skip();
    bool isSkipping() const;

    // ---- scene start ----
    // Empties everything of the story that belongs to a scene: queue,
    // pause, dialogue, delay, skipping, moves, fades and animation changes,
    // story texts, tutorial, the skip button. The switches the scripts set
    // and the delayed callback stay.
    void clearOnSceneStart();

    // ---- the dialogue box ----
    // The box tagged 10 on the screen stack, pushed when missing, on top,
    // every other screen hidden.
    void showDialogLayer();
    void refreshDialogLayer();
    void closeDialogLayers();
    GUIDilogLayer* findDialogLayer() const;

private:
    struct Pending {
        engine::WeakRef<GameObject> object;
        Bytes commands;
    };

    // Fired entries waiting to be decoded, in the order they fired.
    std::vector<Pending> pending_;
    Bytes commands_;
    engine::WeakRef<GameObject> triggerObject_;
    int32_t commandIndex_ = -1;
    int32_t cursor_ = -1;
    int32_t commandCount_ = -1;
    std::function<void()> skipAction_;
    // The skip button between its creation and its posted add.
    engine::RefPtr<engine::Node> skipPending_;  // a GUIskip
};

}  // namespace tw
