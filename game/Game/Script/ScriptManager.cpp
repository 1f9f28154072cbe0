/*
 * Turns the trigger lists of scene objects into queued script steps and plays that queue frame by
 * frame. An object's triggers are tested first; an entry that holds is parked in pending_, then
 * decoded byte by byte into steps on the game manager's queue. runQueue later takes steps from the
 * front until one asks to wait, and shows the dialogue a step has filled. The decoder works on a
 * single shared set of members, so a list must be prepared and fully decoded before the next one.
 * New triggers are not tested while steps are queued or the scripts are held.
 */
#include "game/Game/Script/ScriptManager.h"

#include <array>

#include "engine/2d/Scene.h"
#include "engine/base/Console.h"
#include "engine/base/Director.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Script/GUIDilogLayer.h"
#include "game/Game/Scene/GUIskip.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/SceneObject/GameObjectManager.h"
#include "game/Game/SceneObject/ObjectWorld.h"
#include "game/Game/Script/ScriptActions.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/GameData/TriggerReader.h"

namespace tw {

namespace {

// testTriggers does nothing unless the running scene carries this tag.
constexpr int kLevelSceneTag = 11;
// Local z order of the skip button among the children of the box layer.
constexpr int kSkipZ = 100;

// Reads one value at the cursor; false (cursor kept) past the list's end.
bool readAt(const ScriptManager::Bytes& bytes, int32_t& cursor, int32_t width, int32_t& value) {
    // A width of 0 stands for a value without bytes: it succeeds as 0 even at the list's end and
    // leaves the cursor where it is.
    if (width <= 0) {
        value = 0;
        return true;
    }
    // This is the bounds check for readValue, which has none of its own.
    if (cursor < 0 || cursor + width > bytes.getSizeInt32()) return false;
    value = ScriptManager::readValue(bytes, cursor, width);
    cursor += width;
    return true;
}

bool levelSceneRunning() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getTag() == kLevelSceneTag;
}

// The value a test compares: 0 mission state, 2 system variable, 6 hero
// value. A mission or variable the data lacks fails the test (logged).
bool actualValue(int32_t type, int32_t id, int32_t& value) {
    // Types other than 0 and 2 fall to the default case, which takes the id as a HeroInfo, so a
    // new kind of test needs its own case here.
    switch (type) {
        case 0:
            if (!MissionManager::instance().hasMission(id)) {
                engine::log("script: a test on mission %d, which does not exist", id);
                return false;
            }
            value = MissionManager::instance().getMissionCompleteTypeByID(id);
            return true;
        case 2:
            if (id < 0 || id >= GameDataManager::instance().getSystemVariateCount()) {
                engine::log("script: a test on system variable %d, which does not exist", id);
                return false;
            }
            value = GameDataManager::instance().getSystemVariateValue(id);
            return true;
        default:
            value = GameManager::instance().getHeroInfo(static_cast<GameManager::HeroInfo>(id));
            return true;
    }
}

}  // namespace

// The row index is the opcode. Columns left out are 0 and end the row; opcode 1 fills all seven
// columns, so there the column limit ends it. Opcode 0 takes 2+2+2+1 = 7 bytes after its opcode
// byte. A wrong width shifts the read position of whatever follows in the same list.
const int8_t ScriptManager::kCommandWidths[kOpcodeCount][kMaxWidths] = {
    {2, 2, 2, 1}, {2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 1}, {2, 2, 2, 1, 2}, {2}, {2, 1, 1, 1, 1}, {2, 1, 2, 2},
    {1, 2, 2}, {1, 2, 2}, {1, 2, 2}, {1, 2, 1, 2, 2}, {2, 2, 1, 2}, {2, 2, 1}, {2, 1}, {1}, {2, 1, 2},
    {2, 1, 2}, {1}, {1}, {1}, {2, 2}, {2, 2, 2}, {1, 2}, {2, 2, 2}, {2}, {2, 2}, {2}, {1}, {2}, {2}, {2},
    {2, 2, 1, 2, 1, 1}, {2, 1}, {2}, {2}, {2}, {1}, {1}, {1}, {1, 2, 2, 2},
};

// A 0 ends a row: type 3 has one 16-bit value, while type 6 takes 2+2+1+2 = 7 bytes.
const int8_t ScriptManager::kTriggerWidths[kTriggerTypeCount][4] = {
    {2, 1, 2, 0}, {2, 1, 2, 0}, {2, 1, 2, 0}, {2, 0, 0, 0}, {2, 1, 2, 0},
    {1, 1, 0, 0}, {2, 2, 1, 2}, {2, 2, 1, 0}, {2, 2, 1, 0}, {2, 2, 0, 0},
};

void ScriptManager::loadSceneScripts(int sceneId) { ScriptData::instance().loadSceneScripts(sceneId); }

// ---- triggers ----

void ScriptManager::runObjectScripts(GameObject* object) {
    // The two calls belong together in this order. Steps decoded here fill the queue, and
    // testTriggers returns early on a filled queue, so an object asking later waits until these
    // steps have run.
    testTriggers(object);
    runPendingCommands(object);
}

// Walks the object's entries from its stored index to the end of the list. An entry fires when the
// condition of its kind and its list of tests both hold. Several entries can fire in one pass,
// because firing does not end the loop.
void ScriptManager::testTriggers(GameObject* object) {
    if (!object || object->scriptIndex() == -1) return;
    if (!levelSceneRunning() || ObjectWorld::get().isLevelSummaryShowing()) return;
    GameManager& game = GameManager::instance();
    // While the scripts are held a fired entry would wait behind the hold
    // with its index already moved on; test again once the hold is over.
    if (!game.scriptQueue().empty() || game.getScriptPause()) return;
    ScriptData& data = ScriptData::instance();
    const int32_t script = object->scriptIndex();
    // The same script index addresses both the triggers and the commands, so it must lie inside
    // both lists.
    if (script < 0 || script >= data.scriptTriggers_.getSizeInt32() || script >= data.scriptCommands_.getSizeInt32())
        return;
    const auto& triggers = data.scriptTriggers_[script];
    const auto& commands = data.scriptCommands_[script];
    // Trigger i belongs to command list i; taking the smaller count leaves out entries that lack a
    // partner.
    const int32_t entries = std::min(triggers.getSizeInt32(), commands.getSizeInt32());
    if (entries == 0) return;
    // The loop does not wrap within a pass, even when the stored index has just gone back to 0.
    for (int32_t i = std::max(0, object->scriptEntry()); i < entries; ++i) {
        const Bytes& trigger = triggers[i];
        if (trigger.getSizeInt32() < 1) continue;
        // Byte 0 is the entry's kind. Kinds 0 and 3 have a condition of their own; other kinds go
        // straight to the tests.
        const int kind = trigger[0];
        // For kind 3 a scene object needs property 0 below 1, and a control field must be hidden
        // by a script. Objects of other categories pass without a condition here.
        if (kind == 3) {
            const int32_t category = object->objCategory();
            const bool defeated = category == GameObject::kCategoryScene && object->getObjPropertyValue(0) < 1;
            const bool hidden = category == GameObject::kCategoryControlField && object->hiddenByScript();
            if (!defeated && !hidden && (category == GameObject::kCategoryScene || category == GameObject::kCategoryControlField))
                continue;
        } else if (kind == 0) {
            // Kind 0 needs level object 0 to stand inside this object's rectangle.
            GameObject* first = GameObjectManager::instance().getLevelObject(0);
            if (!first || !object->getObjDataRect().containsPoint(first->mapPos())) continue;
        }
        // Skips the kind byte, since evalTrigger starts reading at the object's cursor.
        object->setScriptCursor(1);
        if (!evalTrigger(object, trigger)) continue;
        // The next pass starts after the entry that fired last, and wraps: with 3 entries, firing
        // entry 1 stores 2 and firing entry 2 stores 0. Earlier entries that did not hold are
        // passed over until the index wraps.
        object->setScriptEntry((i + 1) % entries);
        object->setScriptPending(true);
        // The weak reference lets runPendingCommands recognise and drop entries whose object has
        // gone.
        pending_.push_back({engine::WeakRef<GameObject>(object), commands[i]});
    }
}

// The list holds a test count, then for each test its type and parameters. The tests are joined by
// "and": the first that fails ends the reading, and a count of 0 holds at once.
bool ScriptManager::evalTrigger(GameObject* object, const Bytes& trigger) {
    // Read through the reader the fighters' marker scan uses, so both agree
    // on widths and on where a cut-short list stops.
    uint32_t cursor = static_cast<uint32_t>(std::max<int32_t>(0, object->scriptCursor()));
    int32_t count = 0;
    bool holds = TriggerReader::readParam(trigger, cursor, 1, count);
    for (int32_t t = 0; holds && t < count; ++t) {
        int32_t type = 0;
        holds = TriggerReader::readParam(trigger, cursor, 1, type);
        if (!holds) break;
        const std::vector<int32_t>& widths = TriggerReader::paramWidths(type);
        if (widths.empty()) continue;  // holds, carries no bytes
        // Slots the type does not fill stay 0. With a single parameter, for a type other than 6,
        // code and value are both 0 and the test becomes actual > 0.
        std::array<int32_t, 4> v{};
        for (size_t i = 0; holds && i < widths.size(); ++i) holds = TriggerReader::readParam(trigger, cursor, widths[i], v[i]);
        if (!holds) break;
        // Type 6 leads with a field it does not use.
        const size_t at = type == 6 ? 1 : 0;
        int32_t actual = 0;
        // The three slots are id, comparison code and value. For type 2 with 5, 1, 3 the test
        // holds when system variable 5 is at least 3. When actualValue fails, the comparison is
        // not made.
        holds = actualValue(type, v[at], actual) && compareByCode(actual, v[at + 1], v[at + 2]);
    }
    // Stored after a failure too, possibly in the middle of the list; testTriggers sets the cursor
    // back to 1 before the next entry.
    object->setScriptCursor(static_cast<int16_t>(cursor));
    return holds;
}

void ScriptManager::runPendingCommands(GameObject* object) {
    if (pending_.empty()) return;
    // Decodes every fired entry of this object, in the order they fired.
    std::vector<Pending> mine;
    // Takes this object's entries out of pending_ before decoding and erases those whose object no
    // longer exists. Entries of other living objects keep their place and order.
    for (auto it = pending_.begin(); it != pending_.end();) {
        GameObject* owner = it->object.get();
        if (!owner || owner == object) {
            if (owner) mine.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // prepareCommands overwrites the shared decoder state, so each list is decoded to its end
    // before the next is prepared.
    for (Pending& p : mine) {
        prepareCommands(object, p.commands);
        decodeCommands();
    }
    if (object) object->setScriptPending(false);
    commands_ = Bytes();
    triggerObject_.reset();
}

// Only looks: the object's entry index and cursor stay unchanged, and nothing is queued. The kind
// byte and the entry's other tests are not considered, so true does not mean that the entry would
// fire.
bool ScriptManager::hasMissionTrigger(GameObject* object, int32_t missionID) {
    if (!object || object->scriptIndex() < 0) return false;
    ScriptData& data = ScriptData::instance();
    if (object->scriptIndex() >= data.scriptTriggers_.getSizeInt32()) return false;
    const auto& triggers = data.scriptTriggers_[object->scriptIndex()];
    std::vector<TriggerReader::Test> tests;
    for (int32_t i = std::max(0, object->scriptEntry()); i < triggers.getSizeInt32(); ++i) {
        // A list cut short is read up to its last whole test.
        TriggerReader::readTests(triggers[i], tests);
        for (const TriggerReader::Test& t : tests) {
            if (t.type != 0 || t.params[0] != missionID) continue;
            int32_t state = 0;
            if (actualValue(0, missionID, state) && compareByCode(state, t.params[1], t.params[2])) return true;
            // Only the first test on this mission counts within an entry; when it fails, the
            // search goes on with the next entry.
            break;
        }
    }
    return false;
}

// ---- the command decoder ----

void ScriptManager::prepareCommands(GameObject* object, const Bytes& commands) {
    // Byte 0 is the number of commands, so reading starts at 1. An empty list gives a count of 0
    // and decodeCommands then does nothing.
    triggerObject_ = object;
    commands_ = commands;
    commandIndex_ = 0;
    cursor_ = 1;
    commandCount_ = commands.getSizeInt32() > 0 ? commands[0] : 0;
}

int ScriptManager::decodeCommands() {
    GameManager& game = GameManager::instance();
    while (commandIndex_ < commandCount_) {
        // Advanced before the reads, so the log below numbers commands from 1.
        ++commandIndex_;
        int32_t opcode = 0;
        if (!readAt(commands_, cursor_, 1, opcode)) {
            engine::log("script: command list ends before its %d commands", commandCount_);
            break;
        }
        std::shared_ptr<scriptAction::ActionScriptBase> step = scriptAction::createStep(opcode);
        bool whole = true;
        // Pushes the group count first, then seven values per group. Two groups give 1 + 14 = 15
        // parameters, read from 2 + 28 = 30 bytes.
        if (opcode == kMultiMove) {
            int32_t groups = 0;
            whole = readAt(commands_, cursor_, kCommandWidths[kMultiMove][0], groups);
            if (whole && step) step->pushData(groups);
            for (int32_t g = 0; whole && g < groups; ++g) {
                for (int32_t v = 0; whole && v < kMoveValues; ++v) {
                    int32_t value = 0;
                    whole = readAt(commands_, cursor_, 2, value);
                    // The last value of a group is stored one lower than in the data, so 1 becomes
                    // 0 and 0 becomes -1.
                    if (whole) step->pushData(v == kMoveValues - 1 ? value - 1 : value);
                }
            }
        } else if (opcode < kOpcodeCount) {
            // Every opcode's row is read, a step or not, so the next opcode
            // is found where the writer put it.
            for (int32_t column = 0; whole && column < kMaxWidths && kCommandWidths[opcode][column] != 0; ++column) {
                int32_t value = 0;
                whole = readAt(commands_, cursor_, kCommandWidths[opcode][column], value);
                // Column 6 of opcode 1 is lowered by one, like the last value of a group above.
                if (whole && step) step->pushData(opcode == 1 && column == 6 ? value - 1 : value);
            }
        }
        // The next opcode can no longer be located, so decoding ends. The unfinished step is not
        // queued, but steps queued before it stay.
        if (!whole) {
            engine::log("script: command %d (opcode %d) is cut short", commandIndex_, opcode);
            break;
        }
        // An opcode without a step leaves no null in the queue, which matters because runQueue
        // calls its front step without a check.
        if (step) game.scriptQueue().push_back(std::move(step));
    }
    return 1;
}

int32_t ScriptManager::readValue(const Bytes& bytes, int32_t position, int32_t width) {
    // The cast gives the sign: bytes 0xFF 0xFE form 0xFFFE and read as -2. The caller must have
    // checked that both bytes exist.
    if (width == 2) return static_cast<int16_t>((bytes[position] << 8) | bytes[position + 1]);
    if (width == 1) return bytes[position];
    return 0;
}

bool ScriptManager::compareByCode(int32_t actual, int32_t code, int32_t value) {
    switch (code) {
        case 0: return actual > value;
        case 1: return actual >= value;
        case 2: return actual == value;
        case 3: return actual <= value;
        case 4: return actual < value;
        case 5: return actual != value;
        default: return false;
    }
}

// ---- the script queue ----

void ScriptManager::addScriptAction(std::shared_ptr<scriptAction::ActionScriptBase> step) {
    // A null step is dropped, as runQueue relies on the queue holding none.
    if (step) GameManager::instance().scriptQueue().push_back(std::move(step));
}

bool ScriptManager::isQueueEmpty() const { return GameManager::instance().scriptQueue().empty(); }

// ---- the frame logic's steps ----

void ScriptManager::runStoryTexts() { GameManager::instance().doShowStoryStringLogic(); }

void ScriptManager::runTutorial() { GameManager::instance().doTeachLogic(); }

// While the scripts are not paused this runs steps; while they are paused it skips them and only
// looks for a dialogue line that is ready.
void ScriptManager::runQueue() {
    GameManager& game = GameManager::instance();
    auto& queue = game.scriptQueue();
    if (!game.getScriptPause()) {
        if (queue.empty()) return;
        // Asked for on every unpaused frame with steps left; an existing button is merely made
        // visible again.
        showSkipButton(skipAction_ ? skipAction_ : [] { GameManager::instance().skipScriptedScene(); });
        while (!queue.empty()) {
            // This reference keeps the step alive while it runs, even if its own work empties the
            // queue.
            std::shared_ptr<scriptAction::ActionScriptBase> step = queue.front();
            const int32_t answer = (*step)();
            // Popped only if it is still at the front, since running it may have changed the
            // queue. This happens before the answer is looked at, so a step that answers
            // kNextFrame is not run again; the next frame starts with its successor.
            if (!queue.empty() && queue.front() == step) queue.pop_front();
            if (answer == scriptAction::ActionScriptBase::kNextFrame) break;
            if (answer == scriptAction::ActionScriptBase::kPause) {
                game.setScriptPaused(true);
                break;
            }
        }
        if (queue.empty()) hideSkipButton();
        // A line filled this frame shows at once.
        if (!game.getDialog().ready || !game.getScriptPause()) return;
    }
    GameManager::DialogRecord& line = game.getDialog();
    if (!line.ready) return;
    // The step that filled the line has already been popped, so the front is what comes after it.
    // The flag must be set before the box is refreshed.
    line.follows = !queue.empty() && queue.front()->kind() == scriptAction::ActionScriptBase::kDialog;
    showDialogLayer();
    refreshDialogLayer();
    // Cleared so that later paused frames do not show and refresh the same line again.
    line.ready = false;
}

GUIDilogLayer* ScriptManager::findDialogLayer() const {
    TWUIManageLayer* stack = GameManager::instance().getUIManager();
    // The cast also gives null when the child with this tag is of another class.
    return stack ? dynamic_cast<GUIDilogLayer*>(stack->getChildByTag(kTagDialogue)) : nullptr;
}

void ScriptManager::showDialogLayer() {
    TWUIManageLayer* stack = GameManager::instance().getUIManager();
    if (!stack) return;
    GUIDilogLayer* box = findDialogLayer();
    if (!box) {
        box = GUIDilogLayer::create(1);
        if (!box) return;
        stack->addUILayer(box);
    }
    stack->showUILayer(box);
    // skip() has the counterpart, restoreVisibility, for when it closes a waiting dialogue.
    stack->saveVisibility(false);
}

void ScriptManager::refreshDialogLayer() {
    if (GUIDilogLayer* box = findDialogLayer()) box->refreshDialog();
}

void ScriptManager::closeDialogLayers() {
    GameManager& game = GameManager::instance();
    engine::Node* boxes = game.getBoxLayer();
    if (boxes) {
        // Children are collected first because removing one while walking the child list would
        // disturb the loop; the RefPtr keeps each alive until it is removed.
        std::vector<engine::RefPtr<engine::Node>> doomed;
        for (engine::Node* child : boxes->getChildren())
            if (child->getTag() == kTagDialogue) doomed.emplace_back(child);
        for (auto& child : doomed) child->removeFromParent();
    }
    if (TWUIManageLayer* stack = game.getUIManager()) {
        std::vector<engine::RefPtr<engine::Node>> doomed;
        for (engine::Node* child : stack->getChildren())
            if (child->getTag() == kTagDialogue) doomed.emplace_back(child);
        // Boxes on the screen stack leave through removeUILayer instead of removeFromParent. The
        // cast relies on children with the dialogue tag being TWUILayer objects.
        for (auto& child : doomed) stack->removeUILayer(static_cast<TWUILayer*>(child.get()));
    }
}

// ---- pause ----

bool ScriptManager::isDialogueWaiting() const { return GameManager::instance().isScriptQueuePaused(); }
bool ScriptManager::isTutorialShowing() const { return GameManager::instance().getTeachLayer() != nullptr; }
bool ScriptManager::hasStoryTexts() const { return !GameManager::instance().getStoryStrings().empty(); }

// ---- skip ----

void ScriptManager::showSkipButton(std::function<void()> action) {
    GameManager& game = GameManager::instance();
    if (GameDataManager::instance().getSystemVariateValue(97) >= 1) return;
    // An existing button keeps the action it was created with; the one passed in is then ignored.
    if (engine::Node* skip = game.getSkipLayer()) {
        if (!skip->isVisible()) skip->setVisible(true);
        return;
    }
    GUIskip* button = GUIskip::create(std::move(action));
    if (!button) return;
    // Registered before it is on any layer, so a further call in the meantime finds it and does
    // not create a second one.
    game.setSkipLayer(button);
    // Held by the posted add until it is on the box layer; dropped (and the
    // pointer cleared) when there is none to add it to.
    skipPending_ = button;
    Tools::pushFunctionToEngineThread([this] {
        // Moving the reference out empties skipPending_. If clearOnSceneStart has reset it
        // meanwhile, there is nothing left to add.
        engine::RefPtr<engine::Node> pending = std::move(skipPending_);
        if (!pending) return;
        GameManager& g = GameManager::instance();
        if (engine::Node* boxes = g.getBoxLayer()) {
            boxes->addChild(pending.get(), kSkipZ);
        } else if (g.getSkipLayer() == pending.get()) {
            g.setSkipLayer(nullptr);
        }
    });
}

void ScriptManager::hideSkipButton() {
    // Hidden, not removed, so showSkipButton can bring the same button back.
    if (engine::Node* skip = GameManager::instance().getSkipLayer()) skip->setVisible(false);
}

// The queue itself is not emptied: lifting the pause lets runQueue carry on with the remaining
// steps under the skipping flag.
void ScriptManager::skip() {
    GameManager& game = GameManager::instance();
    game.setSkipping(true);
    if (game.isScriptQueuePaused()) {
        closeDialogLayers();
        if (TWUIManageLayer* stack = game.getUIManager()) {
            // The screens hidden for the dialogue come back, unless the game manager wants the UI
            // kept hidden.
            if (!game.isKeepUIHidden()) stack->restoreVisibility();
            else stack->saveVisibility(false);
        }
        game.setScriptPaused(false);
    }
    game.getMovingObjs().clear();
    game.getFades().clear();
    game.getObjChangeActions().clear();
    if (game.getScriptDelay() > 0) game.setScriptDelay(0);
    hideSkipButton();
}

bool ScriptManager::isSkipping() const { return GameManager::instance().isSkipping(); }

// ---- scene start ----

void ScriptManager::clearOnSceneStart() {
    GameManager& game = GameManager::instance();
    game.clearStoryForScene();
    // Entries fired in the old scene must not be decoded into the new scene's queue.
    pending_.clear();
    commands_ = Bytes();
    triggerObject_.reset();
    // With index and count both -1 the decode loop has nothing to do until prepareCommands has
    // run.
    commandIndex_ = cursor_ = commandCount_ = -1;
    // Drops a button whose posted add has not run yet, so it does not appear in the new scene.
    // skipAction_ is kept.
    skipPending_.reset();
}

}  // namespace tw
