/*
 * Turns readable script text into the bytes the game loads and gives script tests a scene to run
 * them in. The helpers assemble and encode triggers and commands, and loadScripts wraps them in a
 * script file and feeds it through the real loader. A test then makes an object with scripted,
 * runs it through the managers and compares queued with the steps it expects. The fixture must
 * load its variables and missions first, since triggers refer to them by id.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "game/Component/UI/UIServices.h"
#include "game/Game/GameState/GameUILink.h"
#include "game/Game/GameData/GameDataManager.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/Mission/MissionManager.h"
#include "game/Game/Script/StoryLink.h"
#include "game/Game/Script/ScriptActions.h"
#include "game/Game/GameData/ScriptData.h"
#include "game/Game/Script/ScriptManager.h"
#include "tests/game/Game/SceneObject/ObjectTestSupport.h"
#include "tests/support/Files.h"
#include "tools/datafmt/LogicFormats.h"
#include "tools/datafmt/ScriptCode.h"

namespace tw::test {

// One entry of a script in the assembler's words.
struct EntryText {
    // Holds the tests of one trigger joined by semicolons, such as "variable 7 >= 3; hero 8 <
    // 300".
    std::string trigger;
    // Holds one command per line, in the order in which they are to be queued.
    std::string commands;
};

// Script bytes made by the assembler.
inline std::vector<uint8_t> triggerBytes(const std::string& text) {
    int kind = 0;
    std::vector<datafmt::TriggerTest> tests;
    std::vector<uint8_t> out;
    std::string error;
    // EXPECT is used because ASSERT cannot leave a function that returns a value. After a failure
    // the helper still returns whatever bytes it has, and the test is marked as failed.
    EXPECT_TRUE(datafmt::assembleTrigger(text, kind, tests, error)) << text << ": " << error;
    EXPECT_TRUE(datafmt::encodeTrigger(kind, tests, out, error)) << error;
    return out;
}
inline std::vector<uint8_t> commandBytes(const std::string& text) {
    std::vector<datafmt::ScriptCommand> commands;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(datafmt::assembleCommands(text, commands, error)) << text << ": " << error;
    EXPECT_TRUE(datafmt::encodeCommands(commands, out, error)) << error;
    return out;
}
inline ScriptManager::Bytes listOf(const std::vector<uint8_t>& bytes) {
    ScriptManager::Bytes list;
    list.init(static_cast<uint32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) list[static_cast<uint32_t>(i)] = bytes[i];
    return list;
}

// The queue as opcodes with their parameters.
struct QueuedStep {
    int32_t opcode;
    std::vector<int32_t> params;
    // Compares the opcode and the parameters in order, so a missing, extra or swapped parameter
    // makes two steps differ.
    bool operator==(const QueuedStep&) const = default;
};
// GoogleTest finds this by its name and namespace and uses it in failure messages, where a delay
// of 40 reads op26(40).
inline void PrintTo(const QueuedStep& s, std::ostream* os) {
    *os << "op" << s.opcode << "(";
    for (size_t i = 0; i < s.params.size(); ++i) *os << (i ? "," : "") << s.params[i];
    *os << ")";
}
inline std::vector<QueuedStep> queued() {
    std::vector<QueuedStep> out;
    // The parameters are copied into the result, so a list taken earlier stays valid after the
    // queue is cleared.
    for (const auto& step : GameManager::instance().scriptQueue()) out.push_back({step->opcode(), step->params()});
    return out;
}

// A level scene (tag 11) with the object test's world, a hundred system
// variables, missions 1 and 2, and the scene's scripts and dialogue lines
// made by the assembler.
class ScriptTest : public ObjectTest {
protected:
    static constexpr int kVariables = 100;

    ScriptTest() {
        scene_->setTag(11);
        datafmt::QuestVarFile quest;
        // A hundred variables have ids 0 to 99, which is why a test can use 500 as an unknown one.
        quest.kinds.assign(kVariables, 0);
        for (int id = 1; id <= 2; ++id) {
            datafmt::MissionRecord mission;
            mission.id = static_cast<int8_t>(id);
            mission.name = "mission " + std::to_string(id);
            quest.missions.push_back(mission);
        }
        std::string bytes, error;
        // The data is written to bytes and read back by the game's own loader, so the tests run on
        // what that loader accepts.
        EXPECT_TRUE(datafmt::writeQuestVar(quest, bytes, error)) << error;
        EXPECT_TRUE(GameDataManager::instance().loadQuestVar(*testsupport::streamOf(bytes), error)) << error;
        linkGameUI();
        linkStoryScripts();
    }
    ~ScriptTest() override {
        // A tutorial left queued would otherwise be shown by the posted
        // functions the object fixture drains, after the scene has gone.
        GameManager::instance().clearStoryForScene();
        if (engine::Scene* running = director_->getRunningScene()) running->removeAllChildren();
        // An empty set replaces the services linked for this test, so the next test does not start
        // with them.
        setUIServices(UIServices());
    }

    void loadScripts(const std::vector<std::vector<EntryText>>& scripts, std::vector<std::string> lines = {}) {
        datafmt::ScriptFile file;
        // Everything goes into scene 0, the one loaded below. A script's position in the argument
        // is the index that scripted takes.
        file.scenes.resize(1);
        for (const auto& script : scripts) {
            datafmt::Script s;
            for (const EntryText& e : script) s.push_back({triggerBytes(e.trigger), commandBytes(e.commands)});
            file.scenes[0].push_back(std::move(s));
        }
        file.dialogues.resize(1);
        for (std::string& line : lines) file.dialogues[0].push_back({{}, std::move(line)});
        std::string bytes, error;
        ASSERT_TRUE(datafmt::writeScripts(file, bytes, error)) << error;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(ScriptData::instance().loadSceneScripts(*testsupport::streamOf(bytes), 0, error)) << error;
        testing::internal::GetCapturedStdout();
    }

    // An object that runs script `index`.
    GameObject* scripted(int32_t index) {
        GameObject* o = object().noAnimation().runTime();
        o->setScriptIndex(index);
        return o;
    }

    static ScriptManager& scripts() { return ScriptManager::instance(); }
    static GameManager& game() { return GameManager::instance(); }
    static GameDataManager& data() { return GameDataManager::instance(); }
};

}  // namespace tw::test
